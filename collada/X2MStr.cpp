// X2MStr: text helpers of the converter's element classes.
#include "X2MStr.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "YOLTPrintable.h"

namespace
{
    // Compares, converts and splits the text of documents. SameByte and LowerAscii are the two
    // foldings that cmp and icmp hand to the shared Compare. The number forms of ConvertString
    // take what they can read from the start of a text, while ParseWholeInt64 and the array
    // readers refuse a token that is not a value as a whole. ToIndexArray and ToBoolArray supply
    // only the reading of one token; ReadEachToken keeps their common rule that a fault leaves an
    // empty list.
    int SameByte(unsigned char c)
    {
        return c;
    }

    // Folds A to Z only, whatever the locale; bytes above 127 pass unchanged.
    int LowerAscii(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    }

    // Compares at most n bytes after folding each; null sorts before any text.
    int Compare(const char *pszA, const char *pszB, size_t n, int (*pfnFold)(unsigned char))
    {
        // Also covers two null pointers, which compare equal.
        if (pszA == pszB)
            return 0;
        if (!pszA)
            return -1;
        if (!pszB)
            return 1;
        // Unsigned bytes make those above 127 sort after ASCII, even where char is signed.
        const unsigned char *a = reinterpret_cast<const unsigned char *>(pszA);
        const unsigned char *b = reinterpret_cast<const unsigned char *>(pszB);
        for (size_t i = 0; i < n; ++i)
        {
            const int d = pfnFold(a[i]) - pfnFold(b[i]);
            // Stopping at the end of a is enough for both texts: if b ends first, d is already
            // nonzero. "ab" against "abc" ends at the third byte with 0 - 99 = -99.
            if (d != 0 || a[i] == 0)
                return d;
        }
        return 0;
    }
    // The start of a token as faults quote it.
    std::string Quoted(const std::string &sToken)
    {
        const size_t kShown = 24;
        return "\"" + YOLTPrintableText(sToken.substr(0, kShown)) + "\"";
    }

    // Each token of the text (X2MStr::ForEachToken) through fnRead (token, value, fault), which is false with the
    // fault set for a token that is no value; the first fault ends the reading and empties the list.
    template<typename T, typename F>
    bool ReadEachToken(std::vector<T> &vTarget, const char *pszText, std::string &sFault, F fnRead)
    {
        vTarget.clear();
        sFault.clear();
        std::string sToken;
        X2MStr::ForEachToken(pszText,
                             [&](const char *p, size_t n)
                             {
                                 T value{};
                                 sToken.assign(p, n);
                                 // The walk goes on after a fault, but this test skips the
                                 // remaining tokens and so keeps the first fault's text.
                                 if (sFault.empty() && fnRead(sToken, value, sFault))
                                     vTarget.push_back(value);
                             });
        // Drops the values read before the fault: "1 x 3" as indices gives an empty list, not 1.
        if (!sFault.empty())
            vTarget.clear();
        return sFault.empty();
    }
} // namespace

namespace X2MStr
{
    int cmp(const char *pszA, const char *pszB)
    {
        return Compare(pszA, pszB, SIZE_MAX, SameByte);
    }

    int icmp(const char *pszA, const char *pszB, int n)
    {
        // With n of 0 or less no byte is compared, so two texts that are not null count as equal.
        return Compare(pszA, pszB, n > 0 ? size_t(n) : 0, LowerAscii);
    }

    bool SetString(std::string &sTarget, const char *pszSource, const char *pszEnd)
    {
        // Cleared before the source is read, so pszSource must not point into sTarget.
        sTarget.clear();
        if (!pszSource)
            return false;
        if (pszEnd)
            sTarget.assign(pszSource, size_t(pszEnd - pszSource));
        else
            sTarget.assign(pszSource);
        return true;
    }

    bool SetString(CYOLTString &sTarget, const char *pszSource)
    {
        sTarget = pszSource ? pszSource : "";
        return pszSource != nullptr;
    }

    bool IsSeparator(char c)
    {
        // isspace is undefined for negative values other than EOF, hence the cast for bytes above
        // 127.
        return c == ',' || isspace(static_cast<unsigned char>(c));
    }

    template<>
    float ConvertString<float>(const char *pszText)
    {
        // Reads the leading number and ignores the rest: "1.5abc" gives 1.5, "abc" gives 0.
        return pszText ? strtof(pszText, nullptr) : 0.0f;
    }

    template<>
    int ConvertString<int>(const char *pszText)
    {
        // Wraps like the 32-bit conversion of strtol; users check ranges themselves.
        return pszText ? int(static_cast<unsigned int>(strtol(pszText, nullptr, 10))) : 0;
    }

    template<>
    unsigned int ConvertString<unsigned int>(const char *pszText)
    {
        return pszText ? static_cast<unsigned int>(strtol(pszText, nullptr, 10)) : 0u;
    }

    template<>
    bool ConvertString<bool>(const char *pszText)
    {
        return pszText ? icmp(pszText, "false") != 0 : false;
    }

    template<>
    std::string ConvertString<std::string>(const char *pszText)
    {
        return pszText ? std::string(pszText) : std::string();
    }

    bool ParseWholeInt64(const char *pszText, int64_t &nOut)
    {
        nOut = 0;
        if (!pszText)
            return false;
        // strtoll sets errno on overflow but never clears it, so an old ERANGE would make a good
        // number fail.
        errno = 0;
        char *pszEnd = nullptr;
        const long long n = strtoll(pszText, &pszEnd, 10);
        // An end pointer that has not moved means no digits were found.
        if (pszEnd == pszText || errno == ERANGE)
            return false;
        // White space may follow the number, nothing else: "12 " gives 12, while "12.5" fails and
        // leaves nOut at 0.
        while (*pszEnd && isspace(static_cast<unsigned char>(*pszEnd)))
            ++pszEnd;
        if (*pszEnd)
            return false;
        nOut = int64_t(n);
        return true;
    }

    const char *WholeNumberFault(bool bNumber, int64_t n)
    {
        // Meant for a value already found unfit: the last text is what remains for a number that
        // is not negative, with no test of its size.
        return !bNumber ? "is not a number" : n < 0 ? "is negative" : "is past 4294967295";
    }

    bool ToIndexArray(std::vector<uint32_t> &vTarget, const char *pszText, std::string &sFault)
    {
        return ReadEachToken(vTarget, pszText, sFault,
                             [](const std::string &sToken, uint32_t &nOut, std::string &sWhy)
                             {
                                 // Held in 64 bits so that -1 and 4294967296 are seen as out of
                                 // range instead of wrapping to a valid index.
                                 int64_t nValue = 0;
                                 if (!ParseWholeInt64(sToken.c_str(), nValue))
                                     sWhy = Quoted(sToken) + " is not a number";
                                 else if (nValue < 0 || nValue > int64_t(UINT32_MAX))
                                     sWhy = std::to_string(nValue) + " is out of range";
                                 else
                                     nOut = uint32_t(nValue);
                                 return sWhy.empty();
                             });
    }

    bool ToBoolArray(std::vector<bool> &vTarget, const char *pszText, std::string &sFault)
    {
        return ReadEachToken(vTarget, pszText, sFault,
                             [](const std::string &sToken, bool &bOut, std::string &sWhy)
                             {
                                 // Letter case counts here: "TRUE" is a fault.
                                 bOut = sToken == "true" || sToken == "1";
                                 if (!bOut && sToken != "false" && sToken != "0")
                                     sWhy = Quoted(sToken) + " is not a boolean";
                                 return sWhy.empty();
                             });
    }
} // namespace X2MStr
