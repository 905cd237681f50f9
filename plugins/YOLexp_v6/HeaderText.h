// The text conventions of the older 3ds Max exporter's C header, shared by all its writers: numbers in
// floating or 16.16 fixed point, points in the output layout (x, z, s*y with s = -1 for OpenGL), colours,
// quoted texts, identifiers made from names, file name parts, the ID tag, and the set of identifiers a
// file already holds.
#pragma once

#include <cstdarg>
#include <set>
#include <string>
#include <vector>

#include "max/Color.h"
#include "max/Matrix3.h"

namespace yolexp
{
    // printf into a text.
    std::string Format(const char *pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    std::string FormatV(const char *pszFormat, va_list args);

    // Numbers and points as the header writes them. In fixed point a number v is trunc(v * 65536),
    // saturated to the 32-bit range; each saturated value is counted. A value that is not a finite number
    // (which C cannot spell) is written as 0, and the object being written (SetObject) is noted.
    class CNumberText
    {
    public:
        CNumberText(bool bFixedPoint, bool bOpenGL) : m_bFixed(bFixedPoint), m_fSign(bOpenGL ? -1.0f : 1.0f) {}

        // The object whose numbers follow, as the artist names it.
        void SetObject(const std::string &sName) { m_sObject = sName; }
        // The objects that had a number written as 0 for not being finite, each once, in order.
        const std::vector<std::string> &NonFiniteObjects() const { return m_vNonFinite; }

        bool FixedPoint() const { return m_bFixed; }
        // s: -1 with OpenGL format, else 1.
        float Sign() const { return m_fSign; }
        int Fixed(float v);
        // ElementText: "%.4ff," or "%d,".
        std::string Element(float v);
        // ScalarText: "%ff" or "%d".
        std::string Scalar(float v);
        // VectorText of a host point: "%ff, %ff, %ff" or "%d, %d, %d" of x, z, s*y.
        std::string Vector(const Point3 &p);
        // PointText of a translation: " %ff, %ff, %ff" or "%d, %d, %d" of x, z, s*y.
        std::string PointOf(const Point3 &p);
        // The fixed-point values saturated so far.
        int Saturated() const { return m_nSaturated; }

    private:
        // v, or 0 with the object noted when v is not finite.
        float Finite(float v);

        bool m_bFixed;
        float m_fSign;
        int m_nSaturated = 0;
        std::string m_sObject;
        std::vector<std::string> m_vNonFinite;
    };

    // PointText without a node.
    const char kNullPointText[] = "_NULL_,  _NULL_,  _NULL_";

    // A colour component (0 to 1) as a byte: trunc(c * 255) clamped to 0..255.
    unsigned ColorByte(float c);
    // ColorText: "0xff%02x%02x%02x" of the three bytes.
    std::string ColorText(const Color &c);
    // QuotedText: '"' becomes '\'', '\\' becomes "\\\\", bytes below 0x20 or from 0x80 up become '_'.
    std::string QuotedText(const std::string &s);
    // QuotedText that also cannot end a C comment: every "*/" becomes "* /".
    std::string CommentText(const std::string &s);
    // The text as the contents of a C string literal that holds exactly its bytes: '"', '\\' and '?' (no
    // trigraph) escaped with a backslash, bytes below 0x20 or from 0x7F up as three-digit octal escapes.
    std::string CStringText(const std::string &s);
    // UpperIdentifier, LowerIdentifier: a leading '_' when the text does not start with an ASCII letter,
    // ASCII letters (in that case) and digits kept, every other byte '_'.
    std::string UpperIdentifier(const std::string &s);
    std::string LowerIdentifier(const std::string &s);
    // Whether the identifiers of the text differ from it other than in letter case.
    bool IdentifierChanges(const std::string &s);
    // FileNamePart: the part after the last '\\' or '/'; the whole path without one.
    std::string FileNamePart(const std::string &sPath);
    // The ID tag from typed text: letters, digits and '_' kept, every other byte '_'.
    std::string IdTagText(const std::string &s);

    // The identifiers a header already holds. Claim answers the first of the candidates not yet held
    // (then held); when all are, the last with "_2", "_3" ... appended before its closing text.
    class CIdentifierSet
    {
    public:
        // sStem + sEnd unless held, else sIndexedStem + sEnd, else sIndexedStem + "_k" + sEnd.
        std::string Claim(const std::string &sStem, const std::string &sIndexedStem, const std::string &sEnd);
        bool Holds(const std::string &s) const { return m_Held.count(s) != 0; }

    private:
        std::set<std::string> m_Held;
    };
} // namespace yolexp
