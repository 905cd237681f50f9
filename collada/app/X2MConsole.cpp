// Console sinks of the converter program: every message goes to standard output, formatted
// without a fixed-size buffer so that long paths are never cut. The sinks note whether a line
// they printed starts with "Error:", which decides the program's exit status.
#include "X2MConsole.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "X2MHub.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"

namespace
{
    const char kErrorPrefix[] = "Error:";

    bool s_bAtLineStart = true;
    bool s_bErrorPrinted = false;

    // Prints the text, noting every line that starts with the error prefix (texts printed in pieces
    // continue the line the previous piece left open).
    int Print(const std::string &s)
    {
        for (size_t i = 0; i < s.size(); ++i)
        {
            if (s_bAtLineStart && s.compare(i, strlen(kErrorPrefix), kErrorPrefix) == 0)
                s_bErrorPrinted = true;
            s_bAtLineStart = s[i] == '\n';
        }
        return int(fwrite(s.data(), 1, s.size(), stdout));
    }
} // namespace

bool X2MConsoleErrorPrinted()
{
    return s_bErrorPrinted;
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
    Print(s + "\n");
    fflush(stdout);
}

void Log(const char *pszText)
{
    Print(std::string(pszText ? pszText : "") + "\n");
    fflush(stdout);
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
