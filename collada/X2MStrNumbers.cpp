// X2MStr: the numbers of an element's text, a decimal comma told from a separating comma by the count the element
// must hold, or left to the document where both readings hold it.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "X2MStr.h"
#include "YOLTFormat.h"
#include "YOLTPrintable.h"

namespace
{
    // The longest part of a token quoted in a fault.
    const size_t kShown = 24;

    bool Digit(char c)
    {
        return c >= '0' && c <= '9';
    }

    bool Blank(char c)
    {
        return isspace(static_cast<unsigned char>(c)) != 0;
    }

    // [p, p + n) is the word, compared without regard to ASCII case.
    bool IsWord(const char *p, size_t n, const char *pszWord)
    {
        size_t i = 0;
        for (; i < n && pszWord[i]; ++i)
            if (tolower(static_cast<unsigned char>(p[i])) != pszWord[i])
                return false;
        return i == n && !pszWord[i];
    }

    // Whether the comma at p stands between two digits, or between a digit and the '#' of a C runtime spelling
    // ("1,#QNAN" under a comma locale).
    bool DecimalComma(const char *pszText, const char *p)
    {
        return *p == ',' && p > pszText && Digit(p[-1]) && (Digit(p[1]) || p[1] == '#');
    }

    // Calls f(token) for each token of the text, in order, while it returns true: white space and commas separate
    // tokens, except that with bDecimalCommas a comma between digits is a decimal point.
    template<typename F>
    void ForEachToken(const char *pszText, bool bDecimalCommas, F &&f)
    {
        std::string s;
        for (const char *p = pszText;; ++p)
        {
            if (bDecimalCommas && DecimalComma(pszText, p))
            {
                s += '.';
                continue;
            }
            if (*p && *p != ',' && !Blank(*p))
            {
                s += *p;
                continue;
            }
            if (!s.empty() && !f(s))
                return;
            s.clear();
            if (!*p)
                return;
        }
    }

    // nan, optionally with the parenthesised text the C library writes ("nan(ind)").
    bool IsNaNWord(const char *p, size_t n)
    {
        if (n < 3 || !IsWord(p, 3, "nan"))
            return false;
        if (n == 3)
            return true;
        if (p[3] != '(' || p[n - 1] != ')')
            return false;
        for (size_t i = 4; i + 1 < n; ++i)
            if (!isalnum(static_cast<unsigned char>(p[i])) && p[i] != '_')
                return false;
        return true;
    }

    // The non-finite spellings of the Microsoft C runtime: digits, ".#", a word and trailing digits
    // ("1.#QNAN", "1.#IND00", "1.#INF").
    bool ParseRuntimeSpecial(const char *p, size_t n, bool bNegative, float &f)
    {
        size_t i = 0;
        while (i < n && Digit(p[i]))
            ++i;
        if (i == 0 || i + 2 >= n || p[i] != '.' || p[i + 1] != '#')
            return false;
        const size_t nWord = i + 2;
        size_t nEnd = nWord;
        while (nEnd < n && isalpha(static_cast<unsigned char>(p[nEnd])))
            ++nEnd;
        for (size_t k = nEnd; k < n; ++k)
            if (!Digit(p[k]))
                return false;
        const char *pWord = p + nWord;
        const size_t nLength = nEnd - nWord;
        if (IsWord(pWord, nLength, "qnan") || IsWord(pWord, nLength, "snan") || IsWord(pWord, nLength, "ind"))
            f = std::numeric_limits<float>::quiet_NaN();
        else if (IsWord(pWord, nLength, "inf"))
            f = bNegative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }

    // Digits with an optional point and exponent, nothing else.
    bool IsDecimal(const char *p, size_t n)
    {
        size_t i = 0;
        while (i < n && Digit(p[i]))
            ++i;
        bool bDigits = i > 0;
        if (i < n && p[i] == '.')
        {
            const size_t nStart = ++i;
            while (i < n && Digit(p[i]))
                ++i;
            bDigits = bDigits || i > nStart;
        }
        if (!bDigits)
            return false;
        if (i < n && (p[i] == 'e' || p[i] == 'E'))
        {
            ++i;
            if (i < n && (p[i] == '+' || p[i] == '-'))
                ++i;
            const size_t nStart = i;
            while (i < n && Digit(p[i]))
                ++i;
            if (i == nStart)
                return false;
        }
        return i == n;
    }

    // A sign and digits.
    bool IsWholeNumber(const std::string &s)
    {
        const size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
        if (i == s.size())
            return false;
        for (size_t k = i; k < s.size(); ++k)
            if (!Digit(s[k]))
                return false;
        return true;
    }

    bool ParseInt(const std::string &s, int32_t &n)
    {
        if (!IsWholeNumber(s))
            return false;
        errno = 0;
        const long long nValue = strtoll(s.c_str(), nullptr, 10);
        if (errno == ERANGE || nValue < INT32_MIN || nValue > INT32_MAX)
            return false;
        n = int32_t(nValue);
        return true;
    }

    // A decimal as its text writes it: the powers of ten of its first significant digit and of its last written
    // digit; bZero for a value without significant digit.
    struct SWritten
    {
        int nLead = 0;
        int nLast = 0;
        bool bZero = true;
    };

    // The digits of a decimal (sign, digits, point, exponent); false for any other text.
    bool WrittenDigits(const std::string &s, SWritten &w)
    {
        size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
        if (!IsDecimal(s.data() + i, s.size() - i))
            return false;
        // Digits before and after the point, and where the first significant one stands.
        long nInteger = 0, nFraction = 0, nFirst = -1, nDigit = 0;
        bool bPoint = false;
        for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i)
        {
            if (s[i] == '.')
            {
                bPoint = true;
                continue;
            }
            ++(bPoint ? nFraction : nInteger);
            if (nFirst < 0 && s[i] != '0')
                nFirst = nDigit;
            ++nDigit;
        }
        long nExponent = 0;
        if (i < s.size())
            nExponent = std::max(-100000L, std::min(100000L, strtol(s.c_str() + i + 1, nullptr, 10)));
        w.bZero = nFirst < 0;
        w.nLast = int(nExponent - nFraction);
        w.nLead = w.bZero ? w.nLast : int(nExponent + nInteger - 1 - nFirst);
        return true;
    }

    // Whether the decimal text is the shortest text that reads back as the float of its value, as a float's shortest
    // round-trip formatting writes it, in fixed or in scientific notation: its characters those of that text ("0.1",
    // "86400.31", "1e-05", "0.0001"; not "0.100000", "86400.310000", "+0.1" or "00.1"), the exponent's spelling
    // aside ("1E-05", "1e-5"). A text of more digits says its writer kept them: it is no float's shortest text.
    bool ShortestFloatText(const std::string &s, double fValue)
    {
        if (!(std::fabs(fValue) <= double(FLT_MAX)))
            return false;
        const float f = float(fValue);
        const std::string_view sText(s);
        const size_t nExponent = sText.find_first_of("eE");
        for (std::chars_format e : {std::chars_format::fixed, std::chars_format::scientific})
        {
            char ac[64];
            const std::to_chars_result r = std::to_chars(ac, ac + sizeof(ac) - 1, f, e);
            if (r.ec != std::errc())
                continue;
            *r.ptr = '\0';
            const std::string_view sShortest(ac, size_t(r.ptr - ac));
            const size_t nShortestExponent = sShortest.find('e');
            if (sText.substr(0, nExponent) != sShortest.substr(0, nShortestExponent))
                continue;
            if (nExponent == std::string_view::npos && nShortestExponent == std::string_view::npos)
                return true;
            if (nExponent != std::string_view::npos && nShortestExponent != std::string_view::npos &&
                strtol(s.c_str() + nExponent + 1, nullptr, 10) == strtol(ac + nShortestExponent + 1, nullptr, 10))
                return true;
        }
        return false;
    }

    std::string Quoted(const std::string &sToken)
    {
        return "\"" + YOLTPrintableText(sToken.substr(0, kShown)) + "\"";
    }

    // One way of reading a text.
    struct SReading
    {
        std::vector<std::string> vTokens; // with bTokens only
        std::vector<float> vFloats;
        std::vector<int32_t> vInts;
        std::string sBad; // the first token that is no number, as a fault
    };

    SReading Read(const char *pszText, bool bDecimalCommas, bool bInts, bool bTokens)
    {
        SReading r;
        ForEachToken(pszText, bDecimalCommas,
                     [&](const std::string &s)
                     {
                         float f = 0.0f;
                         int32_t n = 0;
                         if (bInts && ParseInt(s, n))
                             r.vInts.push_back(n);
                         else if (!bInts && X2MStr::ParseFloat(s.data(), s.size(), f))
                             r.vFloats.push_back(f);
                         else
                         {
                             r.sBad = Quoted(s) + (!bInts             ? " is not a number"
                                                   : IsWholeNumber(s) ? " is out of range"
                                                                      : " is not a whole number");
                             return false;
                         }
                         if (bTokens)
                             r.vTokens.push_back(s);
                         return true;
                     });
        return r;
    }

    std::string CountFault(size_t nHeld, const X2MStr::SValueCount &count)
    {
        const std::string sHeld =
            nHeld == 0 ? "no value" : CYOLTFormat("%zu value%s", nHeld, nHeld == 1 ? "" : "s").c_str();
        if (count.bMoreAllowed)
            return "it holds " + sHeld + CYOLTFormat(", fewer than %zu", count.nMin).c_str();
        if (count.nMin == count.nMax)
            return "it holds " + sHeld + CYOLTFormat(", not %zu", count.nMin).c_str();
        return "it holds " + sHeld +
               CYOLTFormat(count.nMax == count.nMin + 1 ? ", not %zu or %zu" : ", not %zu to %zu", count.nMin,
                           count.nMax)
                   .c_str();
    }

    bool ReadNumbers(const char *pszText, const X2MStr::SValueCount &count, bool bInts, bool bTokens,
                     X2MStr::SNumbers &r)
    {
        r = X2MStr::SNumbers();
        if (!pszText)
            pszText = "";
        bool bDecimalCommas = false, bSeparatingCommas = false;
        for (const char *p = pszText; *p; ++p)
        {
            if (*p != ',')
                continue;
            if (DecimalComma(pszText, p))
                bDecimalCommas = true;
            else
                bSeparatingCommas = true;
        }
        const SReading a = Read(pszText, false, bInts, bTokens);
        const size_t nA = bInts ? a.vInts.size() : a.vFloats.size();
        const auto exact = [&](size_t n) { return n >= count.nMin && n <= count.nMax; };
        if (!bInts && bDecimalCommas)
        {
            const SReading b = Read(pszText, true, false, bTokens);
            const size_t nB = b.vFloats.size();
            const bool bExactA = a.sBad.empty() && exact(nA), bExactB = b.sBad.empty() && exact(nB);
            const bool bFitA = a.sBad.empty() && count.Fits(nA), bFitB = b.sBad.empty() && count.Fits(nB);
            // The reading that alone gives the count wins. Where both give it, or both fit without giving it, the
            // text decides for now: a fixed count that the separating reading gives keeps it, otherwise the
            // decimal reading is taken when every comma stands between digits.
            const bool bEither = bExactA == bExactB && bFitA && bFitB;
            const bool bDecimal =
                bEither ? !(count.Fixed() && bExactA) && !bSeparatingCommas : bExactB || (!bExactA && bFitB && !bFitA);
            r.eCommas = bEither ? X2MStr::COMMAS_EITHER : bDecimal ? X2MStr::COMMAS_DECIMAL : X2MStr::COMMAS_SEPARATOR;
            if (bEither)
            {
                const SReading &other = bDecimal ? a : b;
                r.vOther = other.vFloats;
                r.vOtherTokens = other.vTokens;
                r.nSeparated = nA;
                r.nDecimal = nB;
            }
            if (bDecimal)
            {
                r.vFloats = b.vFloats;
                r.vTokens = b.vTokens;
                r.bDecimalCommas = true;
                return true;
            }
        }
        if (!a.sBad.empty() || !count.Fits(nA))
        {
            r = X2MStr::SNumbers();
            r.sFault = a.sBad.empty() ? CountFault(nA, count) : a.sBad;
            return false;
        }
        r.vFloats = a.vFloats;
        r.vInts = a.vInts;
        r.vTokens = a.vTokens;
        return true;
    }
} // namespace

namespace X2MStr
{
    bool ParseFloat(const char *p, size_t n, float &f)
    {
        f = 0.0f;
        bool bNegative = false;
        const char *q = p;
        size_t m = n;
        if (m > 0 && (*q == '+' || *q == '-'))
        {
            bNegative = *q == '-';
            ++q;
            --m;
        }
        if (IsWord(q, m, "inf") || IsWord(q, m, "infinity"))
        {
            f = bNegative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
            return true;
        }
        if (IsNaNWord(q, m))
        {
            f = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (ParseRuntimeSpecial(q, m, bNegative, f))
            return true;
        if (!IsDecimal(q, m))
            return false;
        // Out of range reads as infinity (or 0), which the geometry reports as not finite.
        const std::string s(p, n);
        f = strtof(s.c_str(), nullptr);
        return true;
    }

    void ReadWrittenNumbers(const char *pszText, bool bDecimalCommas, size_t nMax, std::vector<double> &vValues,
                            std::vector<double> &vHalfUnits, std::vector<double> *pvOwnHalfUnits,
                            std::vector<bool> *pvShortestFloats)
    {
        vValues.clear();
        vHalfUnits.clear();
        if (pvOwnHalfUnits)
            pvOwnHalfUnits->clear();
        if (pvShortestFloats)
            pvShortestFloats->clear();
        std::vector<SWritten> vWritten;
        std::vector<bool> vDecimal;
        ::ForEachToken(pszText ? pszText : "", bDecimalCommas,
                       [&](const std::string &s)
                       {
                           if (vValues.size() >= nMax)
                               return false;
                           SWritten w;
                           const bool bDecimal = WrittenDigits(s, w);
                           float f = 0.0f;
                           vValues.push_back(bDecimal                                    ? strtod(s.c_str(), nullptr)
                                             : X2MStr::ParseFloat(s.data(), s.size(), f) ? double(f)
                                                                                         : 0.0);
                           vWritten.push_back(w);
                           vDecimal.push_back(bDecimal);
                           if (pvShortestFloats)
                               pvShortestFloats->push_back(bDecimal && ShortestFloatText(s, vValues.back()));
                           return true;
                       });
        // Each number to its writer's last digit. A writer stops at a fixed decimal place ("%.6f", and those that
        // then drop trailing zeros: "0.1" for 0.100000) or after a number of significant digits ("%g", "%.9g"). A
        // number of six digits or more shows where its writer stopped: at its own last digit. A shorter number may be
        // one whose zeros were dropped: it holds the digits its writer kept, read as the looser of the two writers
        // it may come from, and never looser than its own last digit:
        // - a fixed place: the coarsest place, no coarser than its own last digit, at which the text's long numbers
        //   end (six digits or more, and the finest place a number of the most digits any has ends at: such a writer
        //   keeps "0.958" and drops a zero of "1.250");
        // - significant digits: the most any number has, at least the six of "%g" (0 is then exact).
        // Numbers that all end at one place hold their own last digit ("0.0 10.0" within 0.05); whole numbers only are
        // "%g"'s: "1" among them is 1 within 5e-6, and 0 is exact.
        const int kLeastDigits = 6;
        const auto digits = [](const SWritten &w) { return w.bZero ? 0 : w.nLead - w.nLast + 1; };
        int nMost = 0, nFinest = INT_MAX, nCoarsest = INT_MIN, nCoarsestFraction = INT_MIN;
        for (size_t i = 0; i < vWritten.size(); ++i)
            if (vDecimal[i])
            {
                nMost = std::max(nMost, digits(vWritten[i]));
                nFinest = std::min(nFinest, vWritten[i].nLast);
                nCoarsest = std::max(nCoarsest, vWritten[i].nLast);
                if (vWritten[i].nLast < 0)
                    nCoarsestFraction = std::max(nCoarsestFraction, vWritten[i].nLast);
            }
        const bool bWhole = nFinest >= 0, bOnePlace = nFinest == nCoarsest && !bWhole;
        const int nDigits = std::max(nMost, kLeastDigits);
        std::vector<int> vPlaces;
        int nMostPlace = INT_MAX;
        for (size_t i = 0; i < vWritten.size(); ++i)
        {
            const SWritten &w = vWritten[i];
            if (!vDecimal[i] || w.bZero)
                continue;
            if (digits(w) >= kLeastDigits)
                vPlaces.push_back(w.nLast);
            if (digits(w) == nMost)
                nMostPlace = std::min(nMostPlace, w.nLast);
        }
        if (nMostPlace != INT_MAX)
            vPlaces.push_back(nMostPlace);
        std::sort(vPlaces.begin(), vPlaces.end());
        vPlaces.erase(std::unique(vPlaces.begin(), vPlaces.end()), vPlaces.end());
        const auto halfUnit = [](int nLast) { return nLast == INT_MIN ? 0.0 : 0.5 * std::pow(10.0, double(nLast)); };
        for (size_t i = 0; i < vWritten.size(); ++i)
        {
            const SWritten &w = vWritten[i];
            if (!vDecimal[i])
            {
                vHalfUnits.push_back(0.0);
                if (pvOwnHalfUnits)
                    pvOwnHalfUnits->push_back(0.0);
                continue;
            }
            // The last digit's power of ten by each reading; INT_MIN where a reading gives none (exact).
            int nPlace = bOnePlace ? w.nLast : INT_MIN;
            if (!bWhole && !bOnePlace)
            {
                const auto it = std::upper_bound(vPlaces.begin(), vPlaces.end(), w.nLast);
                if (it != vPlaces.begin())
                    nPlace = *(it - 1);
            }
            const int nSignificant = w.bZero ? INT_MIN : w.nLead - nDigits + 1;
            const int nLast = std::min(w.nLast, std::max(nPlace, nSignificant));
            vHalfUnits.push_back(halfUnit(nLast));
            // Its own last digit; a whole number among numbers with fractions is of their formats, the coarsest.
            if (pvOwnHalfUnits)
                pvOwnHalfUnits->push_back(halfUnit(
                    std::max(nLast, w.nLast >= 0 && nCoarsestFraction != INT_MIN ? nCoarsestFraction : w.nLast)));
        }
    }

    bool ReadFloats(const char *pszText, const SValueCount &count, SNumbers &r, bool bTokens)
    {
        return ReadNumbers(pszText, count, false, bTokens, r);
    }

    bool ReadInts(const char *pszText, const SValueCount &count, SNumbers &r, bool bTokens)
    {
        return ReadNumbers(pszText, count, true, bTokens, r);
    }
} // namespace X2MStr
