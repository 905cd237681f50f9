// The GlesInit program: runs the sample, messages to standard output; exits 0 on every path.
#include "GlesInit.h"

#include <iostream>

int main()
{
    yol_embedded::CGlesInit sample(std::cout);
    yol_embedded::RunSample(sample);
    return 0;
}
