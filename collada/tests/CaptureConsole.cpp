// Capturing console sinks linked into the converter tests: ProgressUpdate and Log end a line (a text that ends
// with its own line feed gets no second one), MyPrintf prints its text as it is, as the program's sinks do on
// standard output.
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

    // Ends the line begun at nStart.
    void EndLine(size_t nStart)
    {
        if (Captured().size() == nStart || Captured().back() != '\n')
            Captured() += '\n';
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
    const size_t nStart = Captured().size();
    if (pszFormat)
    {
        va_list args;
        va_start(args, pszFormat);
        Append(pszFormat, args);
        va_end(args);
    }
    EndLine(nStart);
}

void Log(const char *pszText)
{
    const size_t nStart = Captured().size();
    if (pszText)
        Captured() += pszText;
    EndLine(nStart);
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
