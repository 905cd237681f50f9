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
#include "YOLTPrintable.h"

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

    // A float array written with decimal commas is reported once, naming the mesh it belongs to when a geometry
    // said so (SetOwnerMesh); otherwise a count that differs from the values in the text is reported: the array
    // is not what its writer meant (cut short, or longer than it says).
    bool Init(CDAEObjectManager *pManager) override
    {
        if (m_bDecimalCommas)
        {
            const std::string sMesh =
                m_sOwnerMesh.empty() ? std::string() : " of mesh \"" + YOLTPrintableText(m_sOwnerMesh) + "\"";
            ProgressUpdate(0, "Warning: %s \"%s\"%s uses commas as decimal separators; read as decimals.",
                           ElementName(), YOLTPrintableText(GetID()).c_str(), sMesh.c_str());
        }
        if (m_nDeclared != kNoCount && m_nDeclared != long(m_vValues.size()))
            ProgressUpdate(0, "Warning: %s \"%s\" holds %d values but its count is %ld; %d are used.", ElementName(),
                           YOLTPrintableText(GetID()).c_str(), int(m_vValues.size()), m_nDeclared, m_nCount);
        return CDAEObject::Init(pManager);
    }

    // A float array written with decimal commas ("0,5 1,25", as some exporters write under a comma locale) is
    // read with the commas as decimal points: COLLADA separates values by white space only, so the reading is
    // unambiguous. Other arrays split at white space and commas.
    bool AddValue(const char *pszText) override
    {
        m_bDecimalCommas = eKind == DAE_FLOAT_ARRAY && HasDecimalComma(pszText);
        bool bOk = false;
        if (m_bDecimalCommas)
        {
            std::string sText(pszText);
            std::replace(sText.begin(), sText.end(), ',', '.');
            bOk = ReadBlankSeparated(sText.c_str());
        }
        else
            bOk = X2MStr::ToArray(m_vValues, pszText);
        m_nCount = int(m_vValues.size());
        return bOk;
    }

    // The mesh whose source holds the array, for its messages.
    void SetOwnerMesh(const char *pszMesh) { m_sOwnerMesh = pszMesh ? pszMesh : ""; }

    int GetCount() const { return m_nCount; }
    const T &GetValue(int i) const { return m_vValues[size_t(i)]; }
    const T *GetValues() const { return m_vValues.data(); }

private:
    // Whether a blank-separated token reads as a number with a decimal comma ("0,5": one comma, between digits,
    // and no '.'). A comma that only separates numbers ("1.5,2.5", "1, 2") is not one.
    static bool HasDecimalComma(const char *pszText)
    {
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
                return true;
        }
        return false;
    }

    // Reads the values of a text whose values are separated by white space alone.
    bool ReadBlankSeparated(const char *pszText)
    {
        m_vValues.clear();
        std::string sToken;
        for (const char *p = pszText; *p;)
        {
            while (*p && isspace(static_cast<unsigned char>(*p)))
                ++p;
            const char *pStart = p;
            while (*p && !isspace(static_cast<unsigned char>(*p)))
                ++p;
            if (p == pStart)
                break;
            sToken.assign(pStart, size_t(p - pStart));
            m_vValues.push_back(X2MStr::ConvertString<T>(sToken.c_str()));
        }
        return true;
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
    bool m_bDecimalCommas = false; // a float array written with decimal commas
    std::string m_sOwnerMesh;
};

typedef CEl_Array<std::string, DAE_IDREF_ARRAY> CEl_IDREF_array;
typedef CEl_Array<std::string, DAE_NAME_ARRAY> CEl_Name_array;
typedef CEl_Array<bool, DAE_BOOL_ARRAY> CEl_Bool_array;
typedef CEl_Array<int, DAE_INT_ARRAY> CEl_Int_array;
typedef CEl_Array<float, DAE_FLOAT_ARRAY> CEl_Float_array;

class CP
{
public:
    // Reads the indices; false, with no index kept and sFault saying why, when a token is not an index
    // (X2MStr::ToIndexArray): a list read shifted or wrapped would give wrong geometry.
    bool SetValue(const char *pszText, std::string &sFault)
    {
        return X2MStr::ToIndexArray(m_vIndices, pszText, sFault);
    }
    // 0 beyond the list.
    uint32_t GetValue(uint32_t nIndex) const { return nIndex < m_vIndices.size() ? m_vIndices[nIndex] : 0u; }
    uint32_t GetPCount() const { return uint32_t(m_vIndices.size()); }
    const uint32_t *GetP() const { return m_vIndices.data(); }

private:
    std::vector<uint32_t> m_vIndices;
};
