// MString of the Maya stand-in.
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <climits>

// Changes only the letters A to Z; other bytes, including those of multi-byte characters, stay as
// they are.
MString MString::toLowerCase() const
{
    std::string s = m_s;
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return MString(s);
}

// Empty pieces are kept: "a;;b" split at ';' gives "a", "" and "b", and an empty string gives one
// empty piece.
MStatus MString::split(char cSeparator, MStringArray &aPieces) const
{
    aPieces.clear();
    size_t nStart = 0;
    for (;;)
    {
        const size_t nEnd = m_s.find(cSeparator, nStart);
        aPieces.append(MString(m_s.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart)));
        if (nEnd == std::string::npos)
            return MS::kSuccess;
        nStart = nEnd + 1;
    }
}

// Reads an optional sign and the digits after it and ignores the rest, so "12abc" gives 12.
// Without a digit, or out of range, it fails and returns 0.
int MString::asInt(MStatus *pStatus) const
{
    size_t n = 0;
    const bool bNegative = n < m_s.size() && m_s[n] == '-';
    if (n < m_s.size() && (m_s[n] == '-' || m_s[n] == '+'))
        ++n;
    const size_t nDigits = n;
    long long nValue = 0;
    for (; n < m_s.size() && m_s[n] >= '0' && m_s[n] <= '9'; ++n)
    {
        nValue = nValue * 10 + (m_s[n] - '0');
        // Stops long before the wider type could overflow. The limit is one above INT_MAX because
        // 2147483648 is still valid after a minus sign.
        if (nValue > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    const long long nSigned = bNegative ? -nValue : nValue;
    const bool bNumber = n > nDigits && nSigned >= INT_MIN && nSigned <= INT_MAX;
    if (pStatus)
        *pStatus = bNumber ? MS::kSuccess : MS::kFailure;
    return bNumber ? int(nSigned) : 0;
}

int MString::rindex(char cChar) const
{
    const size_t n = m_s.rfind(cChar);
    return n == std::string::npos ? -1 : int(n);
}

// Both ends are inclusive and clamped to the string: 1 to 3 of "abcdef" gives "bcd". For an empty
// string the end becomes -1, which the next test turns into an empty result.
MString MString::substring(int nStart, int nEnd) const
{
    if (nStart < 0)
        nStart = 0;
    if (nEnd >= int(m_s.size()))
        nEnd = int(m_s.size()) - 1;
    if (nEnd < nStart)
        return MString();
    return MString(m_s.substr(size_t(nStart), size_t(nEnd - nStart + 1)));
}
