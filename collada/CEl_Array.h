// CEl_Array: the typed array elements (idref, name, bool, int and float arrays) and CP,
// the index list of one "p" element.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CDAEObject.h"
#include "X2MStr.h"
#include "YOLExportConsole.h"

template<typename T, EElementType eKind>
class CEl_Array : public CDAEObject
{
public:
    CEl_Array() : CDAEObject(eKind) {}

    // "count" can only shorten the array: it never exceeds the values read, nor goes below 0.
    bool AddAttribute(const char *pszName, const char *pszValue) override
    {
        if (CDAEObject::AddAttribute(pszName, pszValue))
            return true;
        if (X2MStr::icmp(pszName, "count") != 0)
            return false;
        long n = pszValue ? strtol(pszValue, nullptr, 10) : 0;
        m_nDeclared = n;
        if (n < 0)
            n = 0;
        m_nCount = int(std::min<long>(n, long(m_vValues.size())));
        return true;
    }

    // A count that differs from the values in the text is reported: the array is not what its writer meant
    // (cut short, or numbers written with decimal commas, which read as two values each).
    bool Init(CDAEObjectManager *pManager) override
    {
        if (m_nDeclared != kNoCount && m_nDeclared != long(m_vValues.size()))
            ProgressUpdate(0, "Warning: %s \"%s\" holds %d values but its count is %ld; %d are used.", ElementName(),
                           GetID(), int(m_vValues.size()), m_nDeclared, m_nCount);
        return CDAEObject::Init(pManager);
    }

    bool AddValue(const char *pszText) override
    {
        bool bOk = X2MStr::ToArray(m_vValues, pszText);
        m_nCount = int(m_vValues.size());
        return bOk;
    }

    int GetCount() const { return m_nCount; }
    const T &GetValue(int i) const { return m_vValues[size_t(i)]; }
    const T *GetValues() const { return m_vValues.data(); }

private:
    static const char *ElementName()
    {
        switch (eKind)
        {
            case DAE_IDREF_ARRAY: return "idref_array";
            case DAE_NAME_ARRAY: return "name_array";
            case DAE_BOOL_ARRAY: return "bool_array";
            case DAE_INT_ARRAY: return "int_array";
            default: return "float_array";
        }
    }

    static constexpr long kNoCount = LONG_MIN;
    int m_nCount = 0;
    long m_nDeclared = kNoCount; // the count attribute, kNoCount without one
    std::vector<T> m_vValues;
};

typedef CEl_Array<std::string, DAE_IDREF_ARRAY> CEl_IDREF_array;
typedef CEl_Array<std::string, DAE_NAME_ARRAY> CEl_Name_array;
typedef CEl_Array<bool, DAE_BOOL_ARRAY> CEl_Bool_array;
typedef CEl_Array<int, DAE_INT_ARRAY> CEl_Int_array;
typedef CEl_Array<float, DAE_FLOAT_ARRAY> CEl_Float_array;

class CP
{
public:
    bool SetValue(const char *pszText) { return X2MStr::ToArray(m_vIndices, pszText); }
    // 0 beyond the list.
    uint32_t GetValue(uint32_t nIndex) const { return nIndex < m_vIndices.size() ? m_vIndices[nIndex] : 0u; }
    uint32_t GetPCount() const { return uint32_t(m_vIndices.size()); }
    const uint32_t *GetP() const { return m_vIndices.data(); }

private:
    std::vector<unsigned int> m_vIndices;
};
