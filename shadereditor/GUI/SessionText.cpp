// Session list text: joining paths with line feeds and cutting them apart again.
#include "SessionText.h"

FXString JoinSession(const std::vector<FXString> &vPaths)
{
    FXString s;
    for (const FXString &sPath : vPaths)
        s += sPath + "\n";
    return s;
}

std::vector<FXString> SplitSession(const FXString &sSession)
{
    std::vector<FXString> vPaths;
    FXint nStart = 0;
    for (FXint nEnd; (nEnd = sSession.find('\n', nStart)) >= 0; nStart = nEnd + 1)
        if (nEnd > nStart)
            vPaths.push_back(sSession.mid(nStart, nEnd - nStart));
    return vPaths;
}
