// The back end's console sinks in the Maya plug-in: progress texts go to standard output, which Maya
// shows in its output window; log texts (the back end's warnings and errors about the scene) go to Maya's
// script output as warnings or errors.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <maya/MGlobal.h>

#include "YOLExportConsole.h"

namespace
{
    const char kWarningLabel[] = "Warning: ";
    const char kErrorLabel[] = "Error: ";

    bool StartsWith(const std::string &s, const char *pszLabel)
    {
        return s.compare(0, strlen(pszLabel), pszLabel) == 0;
    }
} // namespace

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

// Maya labels the line itself, so the text's own "Warning: " or "Error: " and its line ends are left off.
// A text that says it is a warning is one; every other text tells of a failure.
void Log(const char *pszText)
{
    if (!pszText || !*pszText)
        return;
    std::string s = pszText;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    if (StartsWith(s, kWarningLabel))
        MGlobal::displayWarning(s.substr(strlen(kWarningLabel)).c_str());
    else if (StartsWith(s, kErrorLabel))
        MGlobal::displayError(s.substr(strlen(kErrorLabel)).c_str());
    else
        MGlobal::displayError(s.c_str());
}
