// X2MStr: byte-string comparison, owned-text assignment, number conversion and
// tokenising into typed arrays, shared by every element class.
#pragma once

#include <cctype>
#include <cstddef>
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

    // Calls f(token, length) for every run of characters for which bSeparator(c) is false.
    template<typename S, typename F>
    void ForEachRun(const char *pszText, S &&bSeparator, F &&f)
    {
        for (const char *p = pszText; p && *p;)
        {
            while (*p && bSeparator(*p))
                ++p;
            const char *pStart = p;
            while (*p && !bSeparator(*p))
                ++p;
            if (p > pStart)
                f(pStart, size_t(p - pStart));
        }
    }

    // Calls f(token, length) for every run of characters that are neither white space nor ','.
    template<typename F>
    void ForEachToken(const char *pszText, F &&f)
    {
        ForEachRun(pszText, IsSeparator, f);
    }

    // Calls f(token, length) for every run of characters that are not white space.
    template<typename F>
    void ForEachBlankToken(const char *pszText, F &&f)
    {
        ForEachRun(
            pszText, [](char c) { return isspace(static_cast<unsigned char>(c)) != 0; }, f);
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

    // How many values an element's text must hold: nMin to nMax; with bMoreAllowed also more than nMax (the
    // caller then uses the first nMax). A count the element does not fix is 0 to SIZE_MAX.
    struct SValueCount
    {
        size_t nMin = 0;
        size_t nMax = SIZE_MAX;
        bool bMoreAllowed = false;

        static SValueCount Exactly(size_t n) { return {n, n, false}; }
        static SValueCount Between(size_t nMin, size_t nMax) { return {nMin, nMax, false}; }
        static SValueCount AtLeast(size_t n) { return {n, n, true}; }
        static SValueCount Any() { return {}; }
        bool Fixed() const { return nMax != SIZE_MAX; }
        bool Fits(size_t n) const { return n >= nMin && (n <= nMax || bMoreAllowed); }
    };

    // How the commas between digits of a text were read.
    enum ECommas
    {
        COMMAS_NONE,      // the text has none, or holds no number
        COMMAS_DECIMAL,   // as decimal points: only that reading meets the count
        COMMAS_SEPARATOR, // as separators: only that reading meets the count
        COMMAS_EITHER,    // both readings meet the count: the text decided for now, the document decides
    };

    // The numbers of an element's text and how they were read.
    struct SNumbers
    {
        std::vector<float> vFloats;       // ReadFloats
        std::vector<int32_t> vInts;       // ReadInts
        std::vector<std::string> vTokens; // with bTokens, each value's text as read, a decimal comma as a point
        bool bDecimalCommas = false;      // commas between digits were read as decimal points
        std::string sFault;               // why the text cannot be read to its count; empty when it is read
        ECommas eCommas = COMMAS_NONE;
        // With COMMAS_EITHER: the reading not taken (values and texts), and how many values each reading gives.
        std::vector<float> vOther;
        std::vector<std::string> vOtherTokens;
        size_t nSeparated = 0;
        size_t nDecimal = 0;
        bool bDeferred = false; // the document decides once it is read (DAESettleCommas)
    };

    // Reads the numbers of an element's text. White space separates values. A comma separates values too,
    // except that a comma between two digits is read as a decimal point when that reading gives the count and
    // reading it as a separator does not (COMMAS_DECIMAL; the other way round COMMAS_SEPARATOR). Where both
    // readings give the count (a range such as 3 or 4 values), or neither gives it exactly but both fit a count
    // that allows more, or the element fixes no count (SValueCount::Any), the reading is COMMAS_EITHER: the text
    // decides for now (within a fixed count that the separating reading meets, that one; otherwise the decimal one
    // when every comma of the text stands between digits), and vOther holds the other reading for the document to
    // decide. Each value must be a whole number: a decimal (sign, digits, point, exponent), "nan" or
    // "inf"/"infinity" in any case, or the C runtime spellings "1.#QNAN", "1.#SNAN", "1.#IND" and "1.#INF" with a
    // sign and trailing digits (non-finite values; a comma before the '#' is a decimal comma too). Hexadecimal
    // numbers are not COLLADA numbers. False, with sFault saying why ("\"abc\" is not a number", "it holds 2
    // values, not 3"), when the text cannot be read to the count: no value is then kept.
    bool ReadFloats(const char *pszText, const SValueCount &count, SNumbers &r, bool bTokens = true);
    // The same for whole decimal numbers of 32 bits ("1.5" and "99999999999" are refused); commas separate.
    bool ReadInts(const char *pszText, const SValueCount &count, SNumbers &r, bool bTokens = true);
    // One value of ReadFloats: the whole of [p, p + n) as a number; false when it is not one.
    bool ParseFloat(const char *p, size_t n, float &f);

    // The numbers of a text as ReadFloats takes them (bDecimalCommas: commas between digits read as decimal
    // points), at most nMax, in double precision, each with half a unit of its writer's last digit: how far the value
    // the writer meant may lie from it. A number of six significant digits or more ends where its writer stopped. A
    // shorter one may have lost trailing zeros: it is read to the coarsest place, no coarser than its own last digit,
    // at which the text's long numbers end, those of six digits or more and the finest of those with the most digits
    // ("0.1" or "600" among "%.6f" times, or among "str(round(t, 6))"'s, is within 5e-7; "1.25" among "0.958" within
    // 5e-4), or to the most significant digits any number has, at least the six of "%g" ("0.5" among "%g"
    // times under a second is within 5e-7), whichever is looser. Numbers that all end at one place hold their own
    // last digit; whole numbers only are read as "%g" writes them, 0 exact. A value that is not a decimal ("inf",
    // "nan") has a half unit of 0. pvOwnHalfUnits, where given, receives the loosest of these readings: each number to
    // its own last written digit ("1.667" among "%.6f" times within 5e-4: a key of a coarser format mixed in), a whole
    // number among numbers with a fraction to the coarsest place those end at ("0" among "0.5" within 0.05).
    // pvShortestFloats, where given, receives for each number whether its text is, character for character, the
    // shortest text that reads back as the single-precision value of the number, in fixed or scientific notation
    // ("0.1", "86400.31", "1e-05"; not "0.100000", "86400.310000" or "+0.1").
    void ReadWrittenNumbers(const char *pszText, bool bDecimalCommas, size_t nMax, std::vector<double> &vValues,
                            std::vector<double> &vHalfUnits, std::vector<double> *pvOwnHalfUnits = nullptr,
                            std::vector<bool> *pvShortestFloats = nullptr);

    // Splits the text into tokens (as ToArray) that must each be a boolean ("true", "false", "1" or "0"). False,
    // with vTarget empty and sFault saying why ("\"12abc\" is not a boolean"), when a token is not.
    bool ToBoolArray(std::vector<bool> &vTarget, const char *pszText, std::string &sFault);

    // Reads a whole text as a decimal integer (blanks around it allowed); false when it holds anything else.
    bool ParseWholeInt64(const char *pszText, int64_t &nOut);

    // Why a count or index read by ParseWholeInt64 cannot be taken as one: "is not a number", "is negative" or
    // "is past 4294967295".
    const char *WholeNumberFault(bool bNumber, int64_t n);

} // namespace X2MStr
