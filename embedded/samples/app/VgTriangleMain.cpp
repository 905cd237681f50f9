// The VgTriangle program: runs the sample, messages to standard output; exits 0 on every path.
#include "VgTriangle.h"

#include <iostream>

int main()
{
    yol_embedded::CVgTriangle sample(std::cout);
    yol_embedded::RunSample(sample);
    return 0;
}
