// The text of a message box laid out to fit a screen.
#include "BoxText.h"

namespace
{
    bool StartsCharacter(char c)
    {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }

    // One line (no '\n') broken into lines of at most nColumns characters, appended to sOut.
    void WrapLine(const std::string &sLine, size_t nColumns, std::string &sOut)
    {
        size_t nStart = 0;
        while (nStart < sLine.size())
        {
            // The end of the longest piece that fits, and the last place in it a line may break.
            size_t nEnd = nStart, nCount = 0, nSpace = std::string::npos, nSlash = std::string::npos;
            while (nEnd < sLine.size())
            {
                if (StartsCharacter(sLine[nEnd]))
                {
                    if (nCount == nColumns)
                        break;
                    ++nCount;
                }
                if (sLine[nEnd] == ' ')
                    nSpace = nEnd;
                else if (sLine[nEnd] == '/')
                    nSlash = nEnd + 1;
                ++nEnd;
            }
            if (nEnd == sLine.size())
            {
                sOut.append(sLine, nStart, std::string::npos);
                return;
            }
            if (sLine[nEnd] == ' ')
                nSpace = nEnd; // the piece ends just before a space
            size_t nBreak = nEnd, nNext = nEnd;
            if (nSpace != std::string::npos && nSpace > nStart)
            {
                nBreak = nSpace;
                nNext = nSpace + 1;
            }
            else if (nSlash != std::string::npos && nSlash < nEnd)
                nBreak = nNext = nSlash;
            sOut.append(sLine, nStart, nBreak - nStart);
            sOut += '\n';
            nStart = nNext;
        }
    }
} // namespace

std::string WrapBoxText(const std::string &sText, size_t nColumns)
{
    std::string sOut;
    size_t nStart = 0;
    for (;;)
    {
        const size_t nEnd = sText.find('\n', nStart);
        const std::string sLine = sText.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        if (!sLine.empty() && sLine[0] == '\t')
            sOut.append(kBoxWholeLineIndent).append(sLine, 1, std::string::npos);
        else if (nColumns == 0)
            sOut += sLine;
        else
            WrapLine(sLine, nColumns, sOut);
        if (nEnd == std::string::npos)
            return sOut;
        sOut += '\n';
        nStart = nEnd + 1;
    }
}

int BoxRowsOnScreen(int nLines, int nRowHeight, int nOneRowBoxHeight, int nScreenHeight)
{
    if (nLines <= 1 || nRowHeight <= 0)
        return 1;
    const int nFree = nScreenHeight - kBoxScreenMargin - nOneRowBoxHeight;
    const int nMoreRows = nFree > 0 ? nFree / nRowHeight : 0;
    return nMoreRows >= nLines - 1 ? nLines : 1 + nMoreRows;
}
