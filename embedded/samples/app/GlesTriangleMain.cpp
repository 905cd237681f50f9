// The GlesTriangle program: runs the sample, messages to standard output; exits 0 on every path.
#include "GlesTriangle.h"

#include <iostream>

int main()
{
    yol_embedded::CGlesTriangle sample(std::cout);
    yol_embedded::RunSample(sample);
    return 0;
}
