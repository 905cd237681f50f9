// The place in a source that a row of the compile log names.
#include "CompileLogPlace.h"

#include <vector>

namespace
{
    const char *const kCompiling = "-- Compiling ";
    // The message rows of one block above its "Line <n>:" row, at most.
    constexpr int kMaxMessageRows = 4;

    std::vector<FXString> Rows(const FXString &sLog)
    {
        std::vector<FXString> v;
        for (FXint nStart = 0; nStart <= sLog.length();)
        {
            FXint nEnd = sLog.find('\n', nStart);
            if (nEnd < 0)
                nEnd = sLog.length();
            v.push_back(sLog.mid(nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
        return v;
    }

    // The n of a row "Line <n>:" (n from 1), else 0.
    FXint LineNumber(const FXString &sRow)
    {
        if (sRow.left(5) != "Line " || sRow.length() < 7 || sRow[sRow.length() - 1] != ':')
            return 0;
        FXint n = 0;
        for (FXint i = 5; i < sRow.length() - 1; ++i)
        {
            if (sRow[i] < '0' || sRow[i] > '9' || n > 100000000)
                return 0;
            n = 10 * n + (sRow[i] - '0');
        }
        return n;
    }

    bool IsCaretRow(const FXString &sRow)
    {
        return sRow.length() > 0 && sRow[sRow.length() - 1] == '^';
    }
}

bool FindCompileLogPlace(const FXString &sLog, FXint nRow, SCompileLogPlace &place)
{
    const std::vector<FXString> vRows = Rows(sLog);
    if (vRows.empty() || vRows[0].left(13) != kCompiling || nRow < 0 || nRow >= FXint(vRows.size()))
        return false;
    auto row = [&](FXint n) { return n >= 0 && n < FXint(vRows.size()) ? vRows[std::size_t(n)] : FXString(); };

    // The "Line <n>:" row, the source row below it, the caret row below that, or a message row above it.
    FXint nLine = LineNumber(row(nRow));
    if (nLine == 0)
        nLine = LineNumber(row(nRow - 1));
    if (nLine == 0 && IsCaretRow(row(nRow)))
        nLine = LineNumber(row(nRow - 2));
    for (FXint n = nRow; nLine == 0 && n < nRow + kMaxMessageRows && !row(n).empty() && !IsCaretRow(row(n)); ++n)
        nLine = LineNumber(row(n + 1));
    if (nLine == 0)
        return false;
    place.sFile = vRows[0].mid(13, vRows[0].length());
    place.nLine = nLine;
    return true;
}
