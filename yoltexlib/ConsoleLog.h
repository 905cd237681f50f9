// ConsoleLog: the library's in-memory log of timestamped lines; created disabled.
#pragma once

#include <cstdarg>
#include <vector>

#include "YOLTString.h"

namespace yoltexlib
{

    class ConsoleLog
    {
    public:
        ConsoleLog();

        // When enabled, appends "\n<time> : " and the formatted text as two elements.
        void log(const char *pszFormat, va_list args);

        std::vector<CYOLTString> &getLog() { return m_vecLines; }
        void clearLog() { m_vecLines.clear(); }
        void setEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
        bool getEnabled() const { return m_bEnabled; }
        const CYOLTString &getOutputFileName() const { return m_strOutputFile; }

    private:
        std::vector<CYOLTString> m_vecLines;
        bool m_bEnabled;
        CYOLTString m_strOutputFile;
    };

} // namespace yoltexlib
