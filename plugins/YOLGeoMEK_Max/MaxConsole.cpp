// The back end's console sinks in the 3ds Max plug-in: progress goes through the version gate to the
// host's progress display, formatted; log texts are collected for the message that ends each export.
#include <cstdarg>
#include <cstdio>

#include "IGameVersionGate.h"
#include "YOLExportConsole.h"

namespace
{
    std::string &Log_()
    {
        static std::string s_sLog;
        return s_sLog;
    }
} // namespace

namespace yolgeomek
{
    void ConsoleProgress(int nPercent, const char *pszText)
    {
        GetCOREInterface()->ProgressUpdate(nPercent, FALSE, pszText);
    }

    const std::string &LogText()
    {
        return Log_();
    }

    void ClearLog()
    {
        Log_().clear();
    }
} // namespace yolgeomek

// The text is formatted first, at any length.
void ProgressUpdate(int nPercent, const char *pszFormat, ...)
{
    if (!yolgeomek::IGameVersionGate())
        return;
    std::string sText;
    if (pszFormat)
    {
        va_list args;
        va_start(args, pszFormat);
        va_list copy;
        va_copy(copy, args);
        const int n = vsnprintf(nullptr, 0, pszFormat, copy);
        va_end(copy);
        if (n > 0)
        {
            sText.resize(size_t(n));
            vsnprintf(&sText[0], size_t(n) + 1, pszFormat, args);
        }
        va_end(args);
    }
    yolgeomek::BoundRow()->pfnProgress(nPercent, sText.c_str());
}

// Each text is one line of the log.
void Log(const char *pszText)
{
    if (!pszText || !*pszText)
        return;
    std::string &s = Log_();
    s += pszText;
    if (s.back() != '\n')
        s += '\n';
}
