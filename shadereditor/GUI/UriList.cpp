// Decoding a dropped "text/uri-list" into local file paths.
#include "UriList.h"

#include <fxascii.h>

namespace
{
    int HexValue(char c)
    {
        const FXint n = Ascii::digitValue(c);
        return n < 16 ? n : -1;
    }

    // The %XX escapes decoded; false for a broken escape or an escaped NUL.
    bool Unescape(const FXString &s, FXString &sOut)
    {
        sOut.clear();
        for (FXint i = 0; i < s.length(); ++i)
        {
            if (s[i] != '%')
            {
                sOut += s[i];
                continue;
            }
            const int nHigh = i + 2 < s.length() ? HexValue(s[i + 1]) : -1;
            const int nLow = nHigh >= 0 ? HexValue(s[i + 2]) : -1;
            if (nLow < 0 || (nHigh == 0 && nLow == 0))
                return false;
            sOut += char(nHigh * 16 + nLow);
            i += 2;
        }
        return true;
    }

    // The path part of a local file URI: after "file://" and an empty or "localhost" host, or after "file:" when
    // the path follows at once.
    bool LocalPart(const FXString &sUri, FXString &sPath)
    {
        const FXString sScheme = "file:";
        if (comparecase(sUri.text(), sScheme.text(), sScheme.length()) != 0)
            return false;
        FXString sRest = sUri.mid(sScheme.length(), sUri.length());
        if (sRest.left(2) == "//")
        {
            const FXint nSlash = sRest.find('/', 2);
            if (nSlash < 0)
                return false;
            const FXString sHost = sRest.mid(2, nSlash - 2);
            if (!sHost.empty() && comparecase(sHost, "localhost") != 0)
                return false;
            sRest = sRest.mid(nSlash, sRest.length());
        }
        sPath = sRest;
        return true;
    }
}

std::vector<FXString> LocalPathsFromUriList(const FXString &sUriList)
{
    std::vector<FXString> vPaths;
    FXint nStart = 0;
    while (nStart < sUriList.length())
    {
        FXint nEnd = sUriList.find('\n', nStart);
        if (nEnd < 0)
            nEnd = sUriList.length();
        FXString sLine = sUriList.mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (!sLine.empty() && sLine[sLine.length() - 1] == '\r')
            sLine.trunc(sLine.length() - 1);
        FXString sRaw, sPath;
        if (sLine.empty() || sLine[0] == '#' || !LocalPart(sLine, sRaw) || !Unescape(sRaw, sPath))
            continue;
        if (!sPath.empty() && sPath[0] == '/')
            vPaths.push_back(sPath);
    }
    return vPaths;
}
