// MString of the Maya stand-in: a byte string with the conversions and searches plug-ins use.
#pragma once

#include <string>

#include <maya/MStatus.h>

class MStringArray;

class MString
{
public:
    MString() = default;
    MString(const char *psz) : m_s(psz ? psz : "") {}
    MString(const std::string &s) : m_s(s) {}

    const char *asChar() const { return m_s.c_str(); }
    unsigned int length() const { return unsigned(m_s.size()); }

    // A copy with A-Z made a-z; other bytes stay.
    MString toLowerCase() const;
    // The pieces between the separators, empty ones included: "a  b" split at ' ' gives "a", "", "b".
    MStatus split(char cSeparator, MStringArray &aPieces) const;
    // The decimal integer the text starts with (an optional sign, then digits), else 0; also 0 when
    // the number does not fit an int.
    int asInt(MStatus *pStatus = nullptr) const;
    // Position of the last cChar, or -1.
    int rindex(char cChar) const;
    // Characters nStart to nEnd, both included; empty when the range holds none.
    MString substring(int nStart, int nEnd) const;

    MString &operator+=(const MString &s)
    {
        m_s += s.m_s;
        return *this;
    }
    MString operator+(const MString &s) const { return MString(m_s + s.m_s); }
    bool operator==(const MString &s) const { return m_s == s.m_s; }
    bool operator!=(const MString &s) const { return m_s != s.m_s; }
    bool operator==(const char *psz) const { return m_s == (psz ? psz : ""); }
    bool operator!=(const char *psz) const { return !(*this == psz); }

private:
    std::string m_s;
};
