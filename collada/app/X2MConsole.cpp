// Console sinks of the converter program: every message goes to standard output (standard error where the
// model goes to standard output), formatted without a fixed-size buffer so that long paths are never cut.
#include "X2MConsole.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "X2MHub.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"

namespace
{
    FILE *s_pConsole = stdout;

    int Print(const std::string &s)
    {
        return int(fwrite(s.data(), 1, s.size(), s_pConsole));
    }

    // One line: a text that ends with its own line feed gets no second one.
    void PrintLine(std::string s)
    {
        if (s.empty() || s.back() != '\n')
            s += '\n';
        Print(s);
        fflush(s_pConsole);
    }
} // namespace

void X2MConsoleToStandardError()
{
    fflush(stdout);
    s_pConsole = stderr;
}

void ProgressUpdate(int /*nPercent*/, const char *pszFormat, ...)
{
    std::string s;
    if (pszFormat)
    {
        va_list args;
        va_start(args, pszFormat);
        s = YOLTFormatText(pszFormat, args);
        va_end(args);
    }
    PrintLine(s);
}

void Log(const char *pszText)
{
    PrintLine(pszText ? pszText : "");
}

int MyPrintf(const char *pszFormat, ...)
{
    if (!pszFormat)
        return 0;
    va_list args;
    va_start(args, pszFormat);
    const std::string s = YOLTFormatText(pszFormat, args);
    va_end(args);
    return Print(s);
}
