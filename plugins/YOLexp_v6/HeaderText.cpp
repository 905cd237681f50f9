// The text conventions of the older 3ds Max exporter's C header.
#include "HeaderText.h"

#include "YOLTFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
    // Letter ranges are compared directly, so the locale has no say and a byte from 0x80 up is
    // never a letter.
    bool IsAsciiLetter(unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    bool IsAsciiDigit(unsigned char c)
    {
        return c >= '0' && c <= '9';
    }

    // Works byte by byte, so a multi-byte character turns into several underscores and an empty
    // text gives "_". For example "2nd Box" in upper case becomes "_2ND_BOX": the leading digit
    // brings the extra underscore and the space becomes one.
    std::string Identifier(const std::string &s, bool bUpper)
    {
        std::string r;
        if (s.empty() || !IsAsciiLetter(static_cast<unsigned char>(s[0])))
            r += '_';
        for (char ch : s)
        {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (IsAsciiLetter(c))
                r += bUpper ? char(c >= 'a' ? c - 'a' + 'A' : c) : char(c <= 'Z' ? c - 'A' + 'a' : c);
            else if (IsAsciiDigit(c))
                r += ch;
            else
                r += '_';
        }
        return r;
    }
} // namespace

namespace yolexp
{
    std::string FormatV(const char *pszFormat, va_list args)
    {
        return YOLTFormatText(pszFormat, args);
    }

    std::string Format(const char *pszFormat, ...)
    {
        va_list args;
        va_start(args, pszFormat);
        std::string s = FormatV(pszFormat, args);
        va_end(args);
        return s;
    }

    float CNumberText::Finite(float v)
    {
        if (std::isfinite(v))
            return v;
        // Only the last noted name is compared, which keeps a run of bad numbers from one object
        // down to one entry.
        if (m_vNonFinite.empty() || m_vNonFinite.back() != m_sObject)
            m_vNonFinite.push_back(m_sObject);
        return 0.0f;
    }

    int CNumberText::Fixed(float v)
    {
        // The product is formed in double, where it is exact, so the range can be tested before
        // the cast; converting an out-of-range value to int is undefined. 1.5 gives 98304, while
        // 40000 gives 2621440000 and saturates to 2147483647.
        const double d = double(Finite(v)) * 65536.0;
        if (d >= 2147483648.0 || d <= -2147483649.0)
        {
            ++m_nSaturated;
            return d > 0 ? INT32_MAX : INT32_MIN;
        }
        return int(d);
    }

    // The comma belongs to the text, so callers join elements without separators. 0.5 gives
    // "0.5000f," or, in fixed point, "32768,".
    std::string CNumberText::Element(float v)
    {
        return m_bFixed ? Format("%d,", Fixed(v)) : Format("%.4ff,", double(Finite(v)));
    }

    std::string CNumberText::Scalar(float v)
    {
        return m_bFixed ? Format("%d", Fixed(v)) : Format("%ff", double(Finite(v)));
    }

    // Height moves to the middle: (1, 2, 3) in OpenGL format gives "1.000000f, 3.000000f,
    // -2.000000f". The sign is applied here, so callers pass the host's point unchanged.
    std::string CNumberText::Vector(const Point3 &p)
    {
        const float y = m_fSign * p.y;
        if (m_bFixed)
            return Format("%d, %d, %d", Fixed(p.x), Fixed(p.z), Fixed(y));
        return Format("%ff, %ff, %ff", double(Finite(p.x)), double(Finite(p.z)), double(Finite(y)));
    }

    std::string CNumberText::PointOf(const Point3 &p)
    {
        return m_bFixed ? Vector(p) : " " + Vector(p);
    }

    unsigned ColorByte(float c)
    {
        const float f = c * 255.0f;
        // The negated test also sends NaN to 0, which keeps it away from the cast below.
        if (!(f > 0.0f))
            return 0;
        return f >= 255.0f ? 255u : unsigned(f);
    }

    std::string ColorText(const Color &c)
    {
        return Format("0xff%02x%02x%02x", ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
    }

    std::string QuotedText(const std::string &s)
    {
        std::string r;
        for (char ch : s)
        {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (ch == '"')
                r += '\'';
            else if (ch == '\\')
                r += "\\\\";
            else if (c < 0x20 || c >= 0x80)
                r += '_';
            else
                r += ch;
        }
        return r;
    }

    std::string CommentText(const std::string &s)
    {
        std::string r = QuotedText(s);
        for (size_t n = r.find("*/"); n != std::string::npos; n = r.find("*/", n))
            r.replace(n, 2, "* /");
        return r;
    }

    std::string CStringText(const std::string &s)
    {
        std::string r;
        for (char ch : s)
        {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\' || ch == '?')
                r += std::string("\\") + ch;
            else if (c < 0x20 || c >= 0x7F)
                r += Format("\\%03o", unsigned(c));
            else
                r += ch;
        }
        return r;
    }

    std::string UpperIdentifier(const std::string &s)
    {
        return Identifier(s, true);
    }

    std::string LowerIdentifier(const std::string &s)
    {
        return Identifier(s, false);
    }

    bool IdentifierChanges(const std::string &s)
    {
        const std::string r = LowerIdentifier(s);
        // The length differs only when the leading underscore was added. "Box01" counts as
        // unchanged, "Box 01" as changed.
        if (r.size() != s.size())
            return true;
        for (size_t i = 0; i < s.size(); ++i)
        {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (r[i] != (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : s[i]))
                return true;
        }
        return false;
    }

    std::string FileNamePart(const std::string &sPath)
    {
        const size_t n = sPath.find_last_of("\\/");
        return n == std::string::npos ? sPath : sPath.substr(n + 1);
    }

    // No leading underscore is added, because the tag is appended to names such as NUM_MESHES and
    // never starts one.
    std::string IdTagText(const std::string &s)
    {
        std::string r;
        for (char ch : s)
        {
            const unsigned char c = static_cast<unsigned char>(ch);
            r += IsAsciiLetter(c) || IsAsciiDigit(c) || ch == '_' ? ch : '_';
        }
        return r;
    }

    std::string CIdentifierSet::Claim(const std::string &sStem, const std::string &sIndexedStem,
                                      const std::string &sEnd)
    {
        std::string s = sStem + sEnd;
        if (Holds(s))
            s = sIndexedStem + sEnd;
        // With stems "BOX" and "BOX_1" and no closing text, repeated claims give "BOX", "BOX_1",
        // "BOX_1_2", "BOX_1_3". The loop ends because the set is finite.
        for (int k = 2; Holds(s); ++k)
            s = sIndexedStem + "_" + std::to_string(k) + sEnd;
        m_Held.insert(s);
        return s;
    }
} // namespace yolexp
