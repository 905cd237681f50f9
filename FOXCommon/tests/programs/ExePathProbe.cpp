// Test program: prints the path GetExePath finds for itself.
#include "PathUtils.h"

#include <cstdio>

int main()
{
    std::printf("%s\n", GetExePath().text());
    return 0;
}
