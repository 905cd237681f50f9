// The VgInit program: runs the sample, messages to standard output; exits 0 on every path.
#include "VgInit.h"

#include <iostream>

int main()
{
    yol_embedded::CVgInit sample(std::cout);
    yol_embedded::RunSample(sample);
    return 0;
}
