// X2MStr: byte-string comparison, owned-text assignment, number conversion and
// tokenising into typed arrays, shared by every element class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "YOLTString.h"

namespace X2MStr
{
    // Length used to compare whole texts with icmp.
    const int nWhole = 99999999;

    // Exact byte comparison; null sorts before any text.
    int cmp(const char *pszA, const char *pszB);
    // The same with ASCII letters folded to lower case; equal once n characters matched.
    int icmp(const char *pszA, const char *pszB, int n = nWhole);

    // Replaces the owned text with a copy of [pszSource, pszEnd) (or the whole source).
    // False for a null source; an empty source leaves the target without text.
    bool SetString(std::string &sTarget, const char *pszSource, const char *pszEnd = nullptr);
    bool SetString(CYOLTString &sTarget, const char *pszSource);

    // Number conversion of one token; a null text gives 0 or false.
    template<typename T>
    T ConvertString(const char *pszText);
    template<>
    float ConvertString<float>(const char *pszText);
    template<>
    int ConvertString<int>(const char *pszText);
    template<>
    unsigned int ConvertString<unsigned int>(const char *pszText);
    template<>
    bool ConvertString<bool>(const char *pszText);
    template<>
    std::string ConvertString<std::string>(const char *pszText);

    // White space (isspace) or ','.
    bool IsSeparator(char c);

    // Calls f(token, length) for every run of characters that are neither white space nor ','.
    template<typename F>
    void ForEachToken(const char *pszText, F &&f)
    {
        if (!pszText)
            return;
        const char *p = pszText;
        for (;;)
        {
            while (*p && IsSeparator(*p))
                ++p;
            if (!*p)
                return;
            const char *pStart = p;
            while (*p && !IsSeparator(*p))
                ++p;
            f(pStart, size_t(p - pStart));
        }
    }

    // Splits the text into tokens and converts each; false for a null text.
    template<typename T>
    bool ToArray(std::vector<T> &vTarget, const char *pszText)
    {
        vTarget.clear();
        if (!pszText)
            return false;
        std::string sToken;
        ForEachToken(pszText,
                     [&](const char *p, size_t n)
                     {
                         sToken.assign(p, n);
                         vTarget.push_back(ConvertString<T>(sToken.c_str()));
                     });
        return true;
    }

    // Splits the text into tokens (as ToArray) that must each be a whole decimal integer from 0 to 4294967295:
    // an index list or a count list. False, with vTarget empty and sFault saying why ("\"x\" is not a number",
    // "-1 is out of range"), when a token is not; true otherwise (also for no tokens).
    bool ToIndexArray(std::vector<uint32_t> &vTarget, const char *pszText, std::string &sFault);

    // Reads a whole text as a decimal integer (blanks around it allowed); false when it holds anything else.
    bool ParseWholeInt64(const char *pszText, int64_t &nOut);

    // Reads a leading decimal integer as strtol does (text after the digits is ignored); false, with 0,
    // when the text starts with no number or the value lies outside the 32-bit int range.
    bool ParseLeadingInt(const char *pszText, int &nOut);
} // namespace X2MStr
