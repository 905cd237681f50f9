// MFileObject of the Maya stand-in: the name of a file the host hands to a translator.
#pragma once

#include <maya/MString.h>

class MFileObject
{
public:
    // For the host: the file's full name, folders separated by '/'.
    MStatus setRawFullName(const MString &sFullName)
    {
        m_sFullName = sFullName;
        return MS::kSuccess;
    }
    MString rawFullName() const { return m_sFullName; }
    MString fullName() const { return m_sFullName; }
    // The full name after its last '/' or '\'.
    MString name() const
    {
        const int nSlash = m_sFullName.rindex('/');
        const int nBackslash = m_sFullName.rindex('\\');
        const int nLast = nSlash > nBackslash ? nSlash : nBackslash;
        return m_sFullName.substring(nLast + 1, int(m_sFullName.length()) - 1);
    }

private:
    MString m_sFullName;
};
