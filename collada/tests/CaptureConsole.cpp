// Capturing console sinks linked into the converter tests: ProgressUpdate and Log add a line feed,
// MyPrintf prints its text as it is, as the program's sinks do on standard output.
#include "CaptureConsole.h"

#include <cstdarg>
#include <cstdio>

#include "X2MHub.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"

namespace
{
    std::string &Captured()
    {
        static std::string s_sText;
        return s_sText;
    }

    void Append(const char *pszFormat, va_list args)
    {
        Captured() += YOLTFormatText(pszFormat, args);
    }
} // namespace

namespace collada_test
{
    void ClearConsoleOutput()
    {
        Captured().clear();
    }

    std::string TakeConsoleOutput()
    {
        std::string s;
        s.swap(Captured());
        return s;
    }
} // namespace collada_test

void ProgressUpdate(int /*nPercent*/, const char *pszFormat, ...)
{
    if (pszFormat)
    {
        va_list args;
        va_start(args, pszFormat);
        Append(pszFormat, args);
        va_end(args);
    }
    Captured() += '\n';
}

void Log(const char *pszText)
{
    if (pszText)
        Captured() += pszText;
    Captured() += '\n';
}

int MyPrintf(const char *pszFormat, ...)
{
    if (!pszFormat)
        return 0;
    const size_t nBefore = Captured().size();
    va_list args;
    va_start(args, pszFormat);
    Append(pszFormat, args);
    va_end(args);
    return int(Captured().size() - nBefore);
}
