// Text helpers of the GOBO effect-file reader: message formatting, line reduction, words, numbers,
// blocks of lines and files named by the effect file.
#include <charconv>
#include <cstdio>

#include "YOLTGOBOParserDetail.h"
#include "YOLTResourceFile.h"

namespace GOBODetail
{
    // Formats in two passes, the first to measure and the second to write, so a message of any
    // length fits. A formatting error and an empty result both give an empty string.
    std::string VFormat(const char *pszFormat, va_list args)
    {
        va_list copy;
        // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for
        // the second pass.
        va_copy(copy, args);
        const int nLength = vsnprintf(nullptr, 0, pszFormat, copy);
        va_end(copy);
        if (nLength <= 0)
            return std::string();
        std::string s(size_t(nLength), '\0');
        // The limit counts the terminator, which lands on the string's own: 3 characters need a
        // limit of 4.
        vsnprintf(s.data(), s.size() + 1, pszFormat, args);
        return s;
    }

    std::string Format(const char *pszFormat, ...)
    {
        va_list args;
        va_start(args, pszFormat);
        std::string s = VFormat(pszFormat, args);
        va_end(args);
        return s;
    }

    // Turns "  NAME \t base // x" into "NAME base", the single-blank form that Words relies on.
    // The first "//" cuts the line wherever it stands, even inside a value.
    std::string ReduceWhitespace(std::string_view sLine)
    {
        const size_t nComment = sLine.find("//");
        if (nComment != std::string_view::npos)
            sLine = sLine.substr(0, nComment);
        std::string s;
        s.reserve(sLine.size());
        bool bPendingBlank = false;
        for (const char c : sLine)
        {
            if (c == ' ' || c == '\t')
            {
                // A blank is only noted here and written before the next character, so none leads
                // or trails.
                bPendingBlank = !s.empty();
                continue;
            }
            if (bPendingBlank)
                s += ' ';
            bPendingBlank = false;
            s += c;
        }
        return s;
    }

    // The words are views into the caller's text, which must outlive them. Two blanks in a row
    // would give an empty word.
    std::vector<std::string_view> Words(std::string_view sLine)
    {
        std::vector<std::string_view> v;
        while (!sLine.empty())
        {
            const size_t nBlank = sLine.find(' ');
            v.push_back(sLine.substr(0, nBlank));
            if (nBlank == std::string_view::npos)
                break;
            sLine.remove_prefix(nBlank + 1);
        }
        return v;
    }

    // Gives 12 for "12ab" and 0 for "" or "ab", all with true; "4294967296" exceeds 32 bits and
    // gives false.
    bool ReadLeadingNumber(std::string_view sText, uint32_t &nValue)
    {
        nValue = 0;
        const std::from_chars_result r = std::from_chars(sText.data(), sText.data() + sText.size(), nValue);
        if (r.ec == std::errc::result_out_of_range)
            return false;
        if (r.ec != std::errc())
            nValue = 0;
        return true;
    }

    bool ReadReferencedFile(const std::string &sPath, const char *pszBaseDirectory, std::string &sBytes)
    {
        CYOLTResourceFile file(sPath.c_str(), pszBaseDirectory);
        if (!file.IsOpen())
            return false;
        sBytes.assign(file.StringPtr(), file.Size());
        return true;
    }

    bool ConcatenateLinesUntil(const CYOLTGOBOParserReadContext &ctx, uint32_t nOpen, std::string_view sEndLine,
                               std::string &sText, uint32_t &nEnd)
    {
        nEnd = ctx.FindLine(nOpen + 1, sEndLine);
        if (nEnd == ctx.vLines.size())
            return false;
        sText.clear();
        for (uint32_t i = nOpen + 1; i < nEnd; ++i)
        {
            sText += ctx.vLines[i];
            sText += '\n';
        }
        return true;
    }
} // namespace GOBODetail
