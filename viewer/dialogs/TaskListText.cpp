// Compiler-log parsing into task-list rows, the Description column's text, and path shortening.
#include "TaskListText.h"

#include <cstring>

namespace
{
    constexpr int kNarrowEnough = 50; // pixels: a path this narrow is not shortened further

    // A text shorter than the prefix never matches, because left() then gives the whole shorter
    // text and the comparison fails. The comparison is case-sensitive, and an empty prefix matches
    // any text.
    bool StartsWith(const FXString &s, const char *pszPrefix)
    {
        return s.left(FXint(strlen(pszPrefix))) == pszPrefix;
    }

    // The log's lines without leading spaces, tabs and carriage returns; empty lines left out.
    std::vector<FXString> Lines(const FXString &sLog)
    {
        std::vector<FXString> v;
        FXint nStart = 0;
        // The test is <= so that an empty rest after the last line feed gets one harmless pass.
        // The loop still ends, because nStart moves past the length once no further line feed is
        // found.
        while (nStart <= sLog.length())
        {
            FXint nEnd = sLog.find('\n', nStart);
            if (nEnd < 0)
                nEnd = sLog.length();
            // Only the start of the line is trimmed. In a log with "\r\n" line ends the "\r" stays
            // at the end of each line, and DescriptionColumnText drops it later for the column.
            FXint nFirst = nStart;
            while (nFirst < nEnd && (sLog[nFirst] == ' ' || sLog[nFirst] == '\t' || sLog[nFirst] == '\r'))
                ++nFirst;
            if (nFirst < nEnd)
                v.push_back(sLog.mid(nFirst, nEnd - nFirst));
            nStart = nEnd + 1;
        }
        return v;
    }

    // Kind, line and description stay at the defaults of TaskListItem (eError, -1, empty). The
    // parsers rely on this and set only what a line tells them.
    TaskListItem Row(const FXString &sLine, const FXString &sFile, CShaderTabPage::eTypes eTabType)
    {
        TaskListItem item;
        item.sText = sLine;
        item.sFile = sFile;
        item.eTabType = eTabType;
        return item;
    }

    // Kind and description by the line's prefix.
    void Classify(TaskListItem &item, const FXString &sLine)
    {
        // No prefix here is the start of another, so the order of the table does not matter.
        // "ERROR: 0:12: bad" becomes an error with the description "0:12: bad"; a line without a
        // known prefix is an error with its whole text.
        const struct
        {
            const char *pszPrefix;
            TaskListType::EType eKind;
        } aPrefixes[] = {{"WARNING: ", TaskListType::eWarning},
                         {"ERROR: ", TaskListType::eError},
                         {"error ", TaskListType::eError},
                         {"warning ", TaskListType::eWarning}};
        for (const auto &prefix : aPrefixes)
            if (StartsWith(sLine, prefix.pszPrefix))
            {
                item.eKind = prefix.eKind;
                item.sDescription = sLine.mid(FXint(strlen(prefix.pszPrefix)), sLine.length());
                return;
            }
        item.eKind = TaskListType::eError;
        item.sDescription = sLine;
    }
}

std::vector<TaskListItem> ParseGOBOLog(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType)
{
    std::vector<TaskListItem> vItems;
    // The line is taken by value because a leading position is cut from it below.
    for (FXString sLine : Lines(sLog))
    {
        if (StartsWith(sLine, "Vertex Shader compile error in file") ||
            StartsWith(sLine, "Fragment Shader compile error in file") || StartsWith(sLine, "Compile failed."))
            continue;
        // The row is made before anything is cut from sLine, so sText keeps the whole log line.
        TaskListItem item = Row(sLine, sFile, eTabType);

        // The line number: after "line ", then overridden by a position prefix.
        const FXint nLineWord = sLine.find("line ");
        if (nLineWord >= 0 && FXIntVal(sLine.mid(nLineWord + 5, sLine.length())) > 0)
            item.nLine = FXIntVal(sLine.mid(nLineWord + 5, sLine.length()));
        for (const char *pszPrefix : {"ERROR: 0:", "WARNING: 0:", "("})
        {
            if (!StartsWith(sLine, pszPrefix))
                continue;
            const FXint nValue = FXIntVal(sLine.mid(FXint(strlen(pszPrefix)), sLine.length()));
            if (nValue > 0)
                item.nLine = nValue;
            if (*pszPrefix == '(')
            {
                const FXString sPosition = "(" + FXStringVal(nValue) + ") : ";
                if (StartsWith(sLine, sPosition.text()))
                    sLine = sLine.mid(sPosition.length(), sLine.length());
            }
            break;
        }
        Classify(item, sLine);
        vItems.push_back(item);
    }
    return vItems;
}

std::vector<TaskListItem> ParseMSFXLog(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType)
{
    std::vector<TaskListItem> vItems;
    for (const FXString &sLine : Lines(sLog))
    {
        TaskListItem item = Row(sLine, sFile, eTabType);
        // Every line starts with an empty name, so without the first test an empty sFile would
        // send all lines into this branch and none could become a warning.
        if (!sFile.empty() && StartsWith(sLine, sFile.text()))
        {
            // "F(N): [error ]text" or "F(N,C): ... error text"; anything else keeps its text and no line.
            item.eKind = TaskListType::eError;
            item.sDescription = sLine.mid(sFile.length(), sLine.length());
            // This is a reference to the description itself, not a copy. Whatever is needed from
            // the old text must be taken, as sAfter is, before the description is assigned below.
            const FXString &sRest = item.sDescription;
            if (StartsWith(sRest, "("))
            {
                const FXuint nLine = FXUIntVal(sRest.mid(1, sRest.length()));
                // The digits are skipped by the length of the number printed back: "(12,5): error
                // bad" gives nLine 12 and sAfter ",5): error bad".
                const FXString sAfter = sRest.mid(1 + FXStringVal(nLine).length(), sRest.length());
                const FXint nError = sAfter.find("error ");
                if (StartsWith(sAfter, "): "))
                {
                    item.sDescription = sAfter.mid(3, sAfter.length());
                    item.nLine = FXint(nLine);
                    if (StartsWith(item.sDescription, "error "))
                        item.sDescription = item.sDescription.mid(6, item.sDescription.length());
                }
                else if (nError > 0)
                {
                    // The 6 is the length of "error ". In ",5): error bad" the word is found at 5,
                    // so the description starts at 11 and is "bad".
                    item.sDescription = sAfter.mid(nError + 6, sAfter.length());
                    item.nLine = FXint(nLine);
                }
            }
        }
        else if (StartsWith(sLine, "warning "))
        {
            item.eKind = TaskListType::eWarning;
            item.sDescription = sLine.mid(8, sLine.length());
        }
        else if (StartsWith(sLine, "error "))
            item.sDescription = sLine.mid(6, sLine.length());
        else
            item.sDescription = sLine;
        vItems.push_back(item);
    }
    return vItems;
}

FXString DescriptionColumnText(const TaskListItem &item)
{
    // A message of several lines (a refusal and its reason) keeps them: its row is as high as its lines, so the
    // reason shows whole however long the first line is.
    FXString sDescription = item.sDescription;
    // "\r\n" must be replaced first. The other way round each pair would become two line ends and
    // show as an empty line.
    sDescription.substitute("\r\n", "\n").substitute('\r', '\n');
    FXint nEnd = sDescription.length();
    while (nEnd > 0 && sDescription[nEnd - 1] == '\n')
        --nEnd;
    sDescription.trunc(nEnd);
    switch (item.eKind)
    {
        case TaskListType::eError: return "error: " + sDescription;
        case TaskListType::eWarning: return "warning: " + sDescription;
        default: return sDescription;
    }
}

FXString ReduceLength(const FXString &sPath)
{
    const FXString sRoot = FXPath::root(sPath);
    const FXString sName = FXPath::title(sPath) + "." + FXPath::extension(sPath);
    const FXString sDirectory = FXPath::directory(sPath);
    // Position of the third "/" in the directory, -1 when there are fewer. In
    // "/home/user/project/shaders" the slashes are at 0, 5 and 10, so "/project/shaders" is kept
    // and "/home/user" gives way to "...".
    FXint nThird = -1;
    for (FXint i = 0, nSlashes = 0; i < sDirectory.length() && nThird < 0; ++i)
        if (sDirectory[i] == '/' && ++nSlashes == 3)
            nThird = i;
    FXString sResult =
        sRoot + "..." + (nThird < 1 ? FXString() : sDirectory.mid(nThird, sDirectory.length())) + "/" + sName;
    if (sResult.length() >= sPath.length())
        sResult = ".../" + sName;
    // Reached when neither form is shorter than the input. For ".../basic.vert" both come out as
    // the same 14 characters, so the result is "...vert".
    if (sResult.length() >= sPath.length())
        sResult = "..." + FXPath::extension(sPath);
    return sResult;
}

FXString FitPath(const FXString &sPath, int nWidth, const std::function<int(const FXString &)> &fnWidth)
{
    FXString s = sPath;
    // Either test ends the loop, so the result can be wider than the column: with nWidth 30 a text
    // 45 pixels wide is returned as it is.
    while (fnWidth(s) > nWidth && fnWidth(s) > kNarrowEnough)
    {
        const FXString sShorter = ReduceLength(s);
        // Each round must make the text strictly shorter, which is what guarantees that the loop
        // ends.
        if (sShorter.length() >= s.length())
            break; // nothing gained: the text stays as wide as it is
        s = sShorter;
    }
    return s;
}
