// Console sinks of the converter tests: the text the program would print, kept in memory instead.
#pragma once

#include <string>

namespace collada_test
{
    // Forgets what was printed so far.
    void ClearConsoleOutput();
    // Everything printed since the last clear or take, in order; clears it.
    std::string TakeConsoleOutput();
} // namespace collada_test
