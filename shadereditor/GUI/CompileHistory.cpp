// The compile dialog's histories: reordering on accept and the numbered settings entries.
#include "CompileHistory.h"

#include <algorithm>

// Keeps most-recent-first lists in numbered settings entries: the old list is read, the accepted
// text is pushed to its front and the result is written back. With A, B, C stored, accepting B
// gives B, A, C, and the size check drops the oldest entry of a full list.
std::vector<FXString> PushHistory(const FXString &sCurrent, const std::vector<FXString> &vOld)
{
    std::vector<FXString> vNew = {sCurrent};
    for (const FXString &s : vOld)
        if (s != sCurrent && int(vNew.size()) < kHistorySize)
            vNew.push_back(s);
    return vNew;
}

std::vector<FXString> ReadHistory(FXSettings &settings, const char *pszSection, const char *pszFormat)
{
    std::vector<FXString> vHistory;
    for (int i = 0; i < kHistorySize; ++i)
    {
        const FXString sKey = FXStringFormat(pszFormat, i);
        // The check tells a missing key, which ends the list, from an entry holding an empty text,
        // which is kept.
        if (!settings.existingEntry(pszSection, sKey.text()))
            break;
        vHistory.push_back(settings.readStringEntry(pszSection, sKey.text(), ""));
    }
    return vHistory;
}

void WriteHistory(FXSettings &settings, const char *pszSection, const char *pszFormat,
                  const std::vector<FXString> &vHistory)
{
    const int nCount = std::min(int(vHistory.size()), kHistorySize);
    for (int i = 0; i < nCount; ++i)
        settings.writeStringEntry(pszSection, FXStringFormat(pszFormat, i).text(), vHistory[std::size_t(i)].text());
}
