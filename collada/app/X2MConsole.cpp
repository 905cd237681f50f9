// Console sinks of the converter program: every message goes to standard output, formatted
// without a fixed-size buffer so that long paths are never cut.
#include <cstdarg>
#include <cstdio>

#include "X2MHub.h"
#include "YOLExportConsole.h"

void ProgressUpdate(int /*nPercent*/, const char *pszFormat, ...)
{
    if (pszFormat)
    {
        va_list args;
        va_start(args, pszFormat);
        vprintf(pszFormat, args);
        va_end(args);
    }
    fputc('\n', stdout);
    fflush(stdout);
}

void Log(const char *pszText)
{
    if (pszText)
        fputs(pszText, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

int MyPrintf(const char *pszFormat, ...)
{
    if (!pszFormat)
        return 0;
    va_list args;
    va_start(args, pszFormat);
    int n = vprintf(pszFormat, args);
    va_end(args);
    return n;
}
