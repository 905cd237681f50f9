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
    int SameByte(unsigned char c)
    {
        return c;
    }

    int LowerAscii(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    }

    // Compares at most n bytes after folding each; null sorts before any text.
    int Compare(const char *pszA, const char *pszB, size_t n, int (*pfnFold)(unsigned char))
    {
        if (pszA == pszB)
            return 0;
        if (!pszA)
            return -1;
        if (!pszB)
            return 1;
        const unsigned char *a = reinterpret_cast<const unsigned char *>(pszA);
        const unsigned char *b = reinterpret_cast<const unsigned char *>(pszB);
        for (size_t i = 0; i < n; ++i)
        {
            const int d = pfnFold(a[i]) - pfnFold(b[i]);
            if (d != 0 || a[i] == 0)
                return d;
        }
        return 0;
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
        return Compare(pszA, pszB, n > 0 ? size_t(n) : 0, LowerAscii);
    }

    bool SetString(std::string &sTarget, const char *pszSource, const char *pszEnd)
    {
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
        return c == ',' || isspace(static_cast<unsigned char>(c));
    }

    template<>
    float ConvertString<float>(const char *pszText)
    {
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
        errno = 0;
        char *pszEnd = nullptr;
        const long long n = strtoll(pszText, &pszEnd, 10);
        if (pszEnd == pszText || errno == ERANGE)
            return false;
        while (*pszEnd && isspace(static_cast<unsigned char>(*pszEnd)))
            ++pszEnd;
        if (*pszEnd)
            return false;
        nOut = int64_t(n);
        return true;
    }

    bool ToIndexArray(std::vector<uint32_t> &vTarget, const char *pszText, std::string &sFault)
    {
        const size_t kShown = 24;
        vTarget.clear();
        sFault.clear();
        std::string sToken;
        ForEachToken(pszText,
                     [&](const char *p, size_t n)
                     {
                         if (!sFault.empty())
                             return;
                         sToken.assign(p, n);
                         int64_t nValue = 0;
                         if (!ParseWholeInt64(sToken.c_str(), nValue))
                             sFault = "\"" + YOLTPrintableText(sToken.substr(0, kShown)) + "\" is not a number";
                         else if (nValue < 0 || nValue > int64_t(UINT32_MAX))
                             sFault = std::to_string(nValue) + " is out of range";
                         else
                             vTarget.push_back(uint32_t(nValue));
                     });
        if (!sFault.empty())
            vTarget.clear();
        return sFault.empty();
    }

    bool ToBoolArray(std::vector<bool> &vTarget, const char *pszText, std::string &sFault)
    {
        const size_t kShown = 24;
        vTarget.clear();
        sFault.clear();
        std::string sToken;
        ForEachToken(pszText,
                     [&](const char *p, size_t n)
                     {
                         if (!sFault.empty())
                             return;
                         sToken.assign(p, n);
                         if (sToken == "true" || sToken == "1")
                             vTarget.push_back(true);
                         else if (sToken == "false" || sToken == "0")
                             vTarget.push_back(false);
                         else
                             sFault = "\"" + YOLTPrintableText(sToken.substr(0, kShown)) + "\" is not a boolean";
                     });
        if (!sFault.empty())
            vTarget.clear();
        return sFault.empty();
    }
} // namespace X2MStr
