// Console sinks for the tests: every line the back end shows is kept in order.
#pragma once

#include <string>
#include <vector>

struct SConsoleLine
{
    bool bLog;    // Log, else ProgressUpdate
    int nPercent; // ProgressUpdate only
    std::string sText;

    bool operator==(const SConsoleLine &s) const
    {
        return bLog == s.bLog && nPercent == s.nPercent && sText == s.sText;
    }
};

std::vector<SConsoleLine> &ConsoleLines();
// The texts alone, in order.
std::vector<std::string> ConsoleTexts();
void ClearConsole();
