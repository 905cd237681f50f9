// MStringArray of the Maya stand-in: a list of strings.
#pragma once

#include <cassert>
#include <vector>

#include <maya/MString.h>

class MStringArray
{
public:
    unsigned int length() const { return unsigned(m_v.size()); }
    const MString &operator[](unsigned int n) const
    {
        assert(n < m_v.size());
        return m_v[n];
    }
    MString &operator[](unsigned int n)
    {
        assert(n < m_v.size());
        return m_v[n];
    }
    MStatus append(const MString &s)
    {
        m_v.push_back(s);
        return MS::kSuccess;
    }
    MStatus clear()
    {
        m_v.clear();
        return MS::kSuccess;
    }

private:
    std::vector<MString> m_v;
};
