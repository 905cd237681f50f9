// The GlesInit program: runs the sample, messages to standard output; -h and --help print its help. Exit status 0
// when it ran, 1 when it failed.
#include "GlesInit.h"

#include <iostream>

int main(int argc, char **argv)
{
    yol_embedded::CGlesInit sample(std::cout);
    return yol_embedded::RunSampleProgram(sample, argc, argv);
}
