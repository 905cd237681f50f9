// Reader of flat MEL statement lists.
#include "YOLMelReader.h"

#include <cstring>

namespace
{
    // Characters that belong to MEL syntax beyond flat statements.
    const char kOtherSyntax[] = "{}()[]$`=+*/<>,!?&|%^~'";

    bool IsSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    std::string At(size_t n)
    {
        return " at byte " + std::to_string(n);
    }

    // Decodes the string literal whose opening quote is at n; leaves n after the closing quote.
    bool ReadString(const std::string &s, size_t &n, std::string &sOut, std::string &sError)
    {
        // The opening quote's position is kept because n moves on, and an unclosed string is
        // reported where it began, not where the text ran out.
        const size_t nStart = n++;
        sOut.clear();
        while (n < s.size())
        {
            const char c = s[n];
            if (c == '"')
            {
                ++n;
                return true;
            }
            // A string cannot span lines: a raw line end leaves the loop for the "not closed"
            // error, while the two characters \n are decoded below.
            if (c == '\n' || c == '\r')
                break;
            if (c == '\\')
            {
                if (n + 1 >= s.size())
                    break;
                const char e = s[n + 1];
                const char *pszFrom = "\\\"nrt";
                const char *pszTo = "\\\"\n\r\t";
                // The two tables run in parallel: 'n' is at index 2 of pszFrom, so it becomes
                // pszTo[2], a line feed. A zero byte is excluded first because strchr would match
                // the table's terminator.
                const char *p = e ? strchr(pszFrom, e) : nullptr;
                if (!p)
                {
                    sError = "unknown escape \\" + std::string(1, e) + At(n);
                    return false;
                }
                sOut += pszTo[p - pszFrom];
                n += 2;
                continue;
            }
            sOut += c;
            ++n;
        }
        sError = "string not closed" + At(nStart);
        return false;
    }
} // namespace

// One pass over the bytes, each branch consuming at least one, with sCurrent gathering words until
// ';' moves it to the list. For example, the text a "b c"; gives one statement of two words, the
// second marked as a string. On failure vStatements keeps the statements completed before the
// fault.
bool ReadMelStatements(const std::string &s, std::vector<SMelStatement> &vStatements, std::string &sError)
{
    vStatements.clear();
    sError.clear();
    SMelStatement sCurrent;
    size_t n = 0;
    while (n < s.size())
    {
        const char c = s[n];
        if (IsSpace(c))
        {
            ++n;
        }
        else if (c == ';')
        {
            if (!sCurrent.empty())
                vStatements.push_back(sCurrent);
            sCurrent.clear();
            ++n;
        }
        else if (c == '/' && n + 1 < s.size() && s[n + 1] == '/')
        {
            // Stops at the line feed, which the next round skips as white space. A comment
            // therefore doesn't end a statement, which may go on in the line below.
            while (n < s.size() && s[n] != '\n')
                ++n;
        }
        else if (c == '"')
        {
            SMelWord sWord;
            sWord.bString = true;
            if (!ReadString(s, n, sWord.sText, sError))
                return false;
            sCurrent.push_back(sWord);
        }
        else if (strchr(kOtherSyntax, c))
        {
            sError = "'" + std::string(1, c) + "' is not part of a flat statement" + At(n);
            return false;
        }
        else
        {
            SMelWord sWord;
            // The first character has passed every test above, so the word is never empty. It may
            // end without white space: a"b" gives two words.
            while (n < s.size() && !IsSpace(s[n]) && s[n] != ';' && s[n] != '"' && !strchr(kOtherSyntax, s[n]))
                sWord.sText += s[n++];
            sCurrent.push_back(sWord);
        }
    }
    if (!sCurrent.empty())
    {
        sError = "statement without ';' at the end";
        return false;
    }
    return true;
}
