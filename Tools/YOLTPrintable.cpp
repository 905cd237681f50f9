// Controls, bidirectional-text controls and bytes that are not UTF-8 of printed names as escapes.
#include "YOLTPrintable.h"

#include <cstdio>
#include <cstring>

namespace
{
    // The length of the well-formed UTF-8 sequence at p (at most nLeft bytes) and its code point; 0 when the
    // bytes there are not one.
    std::size_t DecodeUTF8(const unsigned char *p, std::size_t nLeft, unsigned &nCode)
    {
        const unsigned c = p[0];
        std::size_t nBytes = 0;
        unsigned nMin = 0;
        // The lead bytes 0xc0 and 0xc1 could start only overlong forms and those from 0xf5 only
        // values above U+10FFFF, so they fall through to 0. nMin is the smallest code point that
        // needs the chosen length.
        if (c >= 0xc2 && c <= 0xdf)
            nBytes = 2, nCode = c & 0x1f, nMin = 0x80;
        else if (c >= 0xe0 && c <= 0xef)
            nBytes = 3, nCode = c & 0x0f, nMin = 0x800;
        else if (c >= 0xf0 && c <= 0xf4)
            nBytes = 4, nCode = c & 0x07, nMin = 0x10000;
        else
            return 0;
        // Tested before the loop, so that a sequence cut by the end of the text is not read past
        // it.
        if (nBytes > nLeft)
            return 0;
        for (std::size_t i = 1; i < nBytes; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return 0;
            // Six payload bits come in per byte: e2 80 ae gives 0x2, then 0x80, then 0x202e.
            nCode = (nCode << 6) | (p[i] & 0x3f);
        }
        const bool bSurrogate = nCode >= 0xd800 && nCode <= 0xdfff;
        // The lead byte alone does not rule out overlong forms of three or four bytes: e0 80 af
        // decodes to 0x2f, below 0x800, and gives 0.
        return nCode < nMin || nCode > 0x10ffff || bSurrogate ? 0 : nBytes;
    }

    // C1 controls and the controls of bidirectional text.
    bool IsHiddenControl(unsigned nCode)
    {
        return (nCode >= 0x80 && nCode <= 0x9f) || nCode == 0x061c || nCode == 0x200e || nCode == 0x200f ||
               (nCode >= 0x202a && nCode <= 0x202e) || (nCode >= 0x2066 && nCode <= 0x2069);
    }

    void AppendEscape(std::string &s, const char *pszFormat, unsigned nValue)
    {
        char ac[12];
        std::snprintf(ac, sizeof(ac), pszFormat, nValue);
        s += ac;
    }
}

std::string YOLTPrintableText(const char *pText, std::size_t nLength)
{
    std::string s;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(pText);
    // A null text skips the loop and gives "", whatever nLength says.
    for (std::size_t i = 0; p && i < nLength;)
    {
        const unsigned char c = p[i];
        if (c < 0x80)
        {
            if (c == '\n')
                s += "\\n";
            else if (c == '\r')
                s += "\\r";
            else if (c == '\t')
                s += "\\t";
            else if (c < 0x20 || c == 0x7f)
                AppendEscape(s, "\\x%02x", c);
            else
                s += char(c);
            ++i;
            continue;
        }
        unsigned nCode = 0;
        const std::size_t nBytes = DecodeUTF8(p + i, nLength - i, nCode);
        if (nBytes == 0)
        {
            // Only this one byte is consumed, so that a good character after a broken sequence
            // survives: e2 82 41 gives \xe2\x82A.
            AppendEscape(s, "\\x%02x", c);
            ++i;
            continue;
        }
        if (IsHiddenControl(nCode))
            AppendEscape(s, "\\u%04x", nCode);
        else
            s.append(pText + i, nBytes);
        i += nBytes;
    }
    return s;
}

std::string YOLTPrintableText(const char *pszText)
{
    return pszText ? YOLTPrintableText(pszText, std::strlen(pszText)) : std::string();
}
