// The back end's console sinks in the Maya plug-in: progress texts go to standard output, which Maya
// shows in its output window; log texts are dropped.
#include <cstdarg>
#include <cstdio>

#include "YOLExportConsole.h"

// Formatted straight to the stream, so a text of any length arrives whole.
void ProgressUpdate(int, const char *pszFormat, ...)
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

void Log(const char *)
{
}
