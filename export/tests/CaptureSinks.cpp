// Capturing console sinks linked into the tests.
#include "CaptureSinks.h"

#include <cstdarg>

#include "YOLExportConsole.h"
#include "YOLTFormat.h"

std::vector<SConsoleLine> &ConsoleLines()
{
    // Built on the first call and shared by the sinks and the readers, so lines pile up across
    // runs until ClearConsole empties it.
    static std::vector<SConsoleLine> s_vLines;
    return s_vLines;
}

std::vector<std::string> ConsoleTexts()
{
    std::vector<std::string> v;
    for (const SConsoleLine &s : ConsoleLines())
        v.push_back(s.sText);
    return v;
}

void ClearConsole()
{
    ConsoleLines().clear();
}

void ProgressUpdate(int nPercent, const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const CYOLTFormat sText(pszFormat, args);
    va_end(args);
    ConsoleLines().push_back(SConsoleLine{false, nPercent, sText.c_str()});
}

void Log(const char *pszText)
{
    // The percent is fixed at 0, so a test can compare a whole SConsoleLine, such as {true, 0,
    // text}.
    ConsoleLines().push_back(SConsoleLine{true, 0, pszText});
}
