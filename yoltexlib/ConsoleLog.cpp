// ConsoleLog: timestamped lines, recorded only while enabled.
#include "ConsoleLog.h"

#include <cstdio>

#include "yol_utils.h"

namespace yoltexlib
{

    ConsoleLog::ConsoleLog() : m_bEnabled(false), m_strOutputFile("log.txt")
    {
    }

    void ConsoleLog::log(const char *pszFormat, va_list args)
    {
        if (!m_bEnabled)
            return;
        char szStamp[112];
        std::snprintf(szStamp, sizeof(szStamp), "\n%d : ", static_cast<int>(getTime()));
        // Longer messages are cut to the buffer.
        char szText[4096];
        std::vsnprintf(szText, sizeof(szText), pszFormat, args);
        m_vecLines.push_back(CYOLTString(szStamp));
        m_vecLines.push_back(CYOLTString(szText));
    }

} // namespace yoltexlib
