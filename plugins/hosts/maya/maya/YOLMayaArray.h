// The array classes of the Maya stand-in (MIntArray, MPointArray, ...) share this base: a list with
// Maya's unsigned indexing. Indexing past the end is a programming error (asserted).
#pragma once

#include <cassert>
#include <vector>

#include <maya/MStatus.h>

template<typename T>
class CMayaArray
{
public:
    CMayaArray() = default;
    explicit CMayaArray(unsigned int nLength, const T &sValue = T()) : m_v(nLength, sValue) {}

    unsigned int length() const { return unsigned(m_v.size()); }
    const T &operator[](unsigned int n) const
    {
        assert(n < m_v.size());
        return m_v[n];
    }
    T &operator[](unsigned int n)
    {
        assert(n < m_v.size());
        return m_v[n];
    }
    MStatus append(const T &s)
    {
        m_v.push_back(s);
        return MS::kSuccess;
    }
    MStatus setLength(unsigned int nLength)
    {
        m_v.resize(nLength);
        return MS::kSuccess;
    }
    MStatus clear()
    {
        m_v.clear();
        return MS::kSuccess;
    }

private:
    std::vector<T> m_v;
};
