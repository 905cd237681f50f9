// CEl_Array: the typed array elements (idref, name, bool, int and float arrays) and CP,
// the index list of one "p" element.
#pragma once

#include <algorithm>
#include <cctype>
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

    // A float array written with decimal commas is reported as such (its values read wrongly, two for each
    // number); otherwise a count that differs from the values in the text is reported: the array is not what
    // its writer meant (cut short, or longer than it says).
    bool Init(CDAEObjectManager *pManager) override
    {
        if (!m_sCommaToken.empty())
            ProgressUpdate(0,
                           "Warning: %s \"%s\" uses commas as decimal separators (\"%s\"); its values cannot be "
                           "read.",
                           ElementName(), GetID() ? GetID() : "", m_sCommaToken.c_str());
        else if (m_nDeclared != kNoCount && m_nDeclared != long(m_vValues.size()))
            ProgressUpdate(0, "Warning: %s \"%s\" holds %d values but its count is %ld; %d are used.", ElementName(),
                           GetID(), int(m_vValues.size()), m_nDeclared, m_nCount);
        return CDAEObject::Init(pManager);
    }

    bool AddValue(const char *pszText) override
    {
        bool bOk = X2MStr::ToArray(m_vValues, pszText);
        m_nCount = int(m_vValues.size());
        if (eKind == DAE_FLOAT_ARRAY)
            m_sCommaToken = DecimalCommaToken(pszText);
        return bOk;
    }

    int GetCount() const { return m_nCount; }
    const T &GetValue(int i) const { return m_vValues[size_t(i)]; }
    const T *GetValues() const { return m_vValues.data(); }

private:
    // The first blank-separated token that reads as a number with a decimal comma ("0,5": one comma, between
    // digits, and no '.'), cut to a few characters; empty when there is none. A comma that only separates
    // numbers ("1.5,2.5", "1, 2") is not one.
    static std::string DecimalCommaToken(const char *pszText)
    {
        const size_t kShown = 24;
        const auto blank = [](char c) { return isspace(static_cast<unsigned char>(c)) != 0; };
        const auto digit = [](char c) { return isdigit(static_cast<unsigned char>(c)) != 0; };
        for (const char *p = pszText; p && *p;)
        {
            while (*p && blank(*p))
                ++p;
            const char *pStart = p;
            size_t nCommas = 0;
            bool bPoint = false, bBetweenDigits = false;
            for (; *p && !blank(*p); ++p)
            {
                if (*p == ',')
                {
                    ++nCommas;
                    bBetweenDigits = p > pStart && digit(p[-1]) && digit(p[1]);
                }
                bPoint = bPoint || *p == '.';
            }
            if (nCommas == 1 && bBetweenDigits && !bPoint)
                return std::string(pStart, std::min(size_t(p - pStart), kShown));
        }
        return std::string();
    }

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
    std::string m_sCommaToken; // a float array's first number written with a decimal comma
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
