// MArgList of the Maya stand-in: the arguments of a command call, as strings.
#pragma once

#include <vector>

#include <maya/MString.h>

class MArgList
{
public:
    // For the host: appends one argument.
    MStatus addArg(const MString &s)
    {
        m_v.push_back(s);
        return MS::kSuccess;
    }
    unsigned int length(MStatus *pStatus = nullptr) const
    {
        if (pStatus)
            *pStatus = MS::kSuccess;
        return unsigned(m_v.size());
    }
    // The argument at nIndex; empty with kInvalidParameter beyond the last.
    MString asString(unsigned int nIndex, MStatus *pStatus = nullptr) const
    {
        const bool bValid = nIndex < m_v.size();
        if (pStatus)
            *pStatus = bValid ? MS::kSuccess : MS::kInvalidParameter;
        return bValid ? m_v[nIndex] : MString();
    }

private:
    std::vector<MString> m_v;
};
