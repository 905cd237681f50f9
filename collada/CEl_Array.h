// CEl_Array: the typed array elements (idref, name, bool, int and float arrays) and CP,
// the index list of one "p" element.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "CDAEObject.h"
#include "DAEElementReport.h"
#include "X2MStr.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"
#include "YOLTPrintable.h"

template<typename T, EElementType eKind>
class CEl_Array : public CDAEObject
{
    static constexpr bool kFloats = std::is_same<T, float>::value;

public:
    CEl_Array() : CDAEObject(eKind) {}

    bool AddAttribute(const char *pszName, const char *pszValue) override
    {
        if (CDAEObject::AddAttribute(pszName, pszValue))
            return true;
        if (X2MStr::icmp(pszName, "count") != 0)
            return false;
        m_bHasCount = true;
        m_sCount = pszValue ? pszValue : "";
        m_bRead = false;
        return true;
    }

    // The text is read once the count is known (the reader applies the text before the attributes).
    bool AddValue(const char *pszText) override
    {
        m_sText = pszText ? pszText : "";
        m_bRead = false;
        return pszText != nullptr;
    }

    // Reports, once, how the values were read: a float array written with decimal commas, an array left out
    // because its text does not hold its count of values (or its count is no number, or a value is not a number
    // of its kind), and values beyond the count, which are not used.
    bool Init(CDAEObjectManager *pManager) override
    {
        Read();
        if (!m_bReported)
        {
            m_bReported = true;
            if (!m_sFault.empty())
                DAEReportLeftOut(*this, m_sFault);
            else if (m_bDecimalCommas)
                DAEReportDecimalCommas(DAEDescribe(*this));
            if (m_nUnused > 0)
                ProgressUpdate(0, "Warning: %s holds %zu values but its count is %zu; %zu are used.",
                               DAEDescribe(*this).c_str(), m_vValues.size() + m_nUnused, m_vValues.size(),
                               m_vValues.size());
        }
        return CDAEObject::Init(pManager);
    }

    int GetCount() const
    {
        Read();
        return int(m_vValues.size());
    }
    const T &GetValue(int i) const
    {
        Read();
        return m_vValues[size_t(i)];
    }
    const T *GetValues() const
    {
        Read();
        return m_vValues.data();
    }
    // Why the array holds no value although its text has some, empty otherwise.
    const std::string &GetFault() const
    {
        Read();
        return m_sFault;
    }
    // Reads the values now: float arrays settle their commas with the document while it is read.
    void ReadNow() const { Read(); }

    // Float arrays: the values as their text writes them, in double precision, and half a unit of each one's last
    // written digit (X2MStr::ReadWrittenNumbers: as its writer kept them, or with bOwnDigits each number's own), as
    // many as GetCount.
    const std::vector<double> &GetWritten() const
    {
        ReadWritten();
        return m_vWritten;
    }
    const std::vector<double> &GetHalfUnits(bool bOwnDigits = false) const
    {
        ReadWritten();
        return bOwnDigits ? m_vOwnHalfUnits : m_vHalfUnits;
    }
    // Float arrays: whether each value's text is the shortest text of its single-precision value, character for
    // character ("0.1", not "0.100000"), as many as GetCount.
    const std::vector<bool> &GetShortestFloats() const
    {
        ReadWritten();
        return m_vShortestFloats;
    }

private:
    // Float arrays: every value a number (X2MStr::ReadFloats; commas that either reading fits are settled with the
    // document, DAESettleCommas), int and bool arrays every value a whole number or a boolean; as many as the count
    // says, and the values beyond it are not used. Name and idref arrays: the tokens, at most count of them.
    void Read() const
    {
        if (m_bRead)
            return;
        m_bRead = true;
        m_vValues.clear();
        m_sFault.clear();
        m_bDecimalCommas = false;
        m_nUnused = 0;
        m_nCount = -1;
        if (m_bHasCount && (!X2MStr::ParseWholeInt64(m_sCount.c_str(), m_nCount) || m_nCount < 0 || m_nCount > INT_MAX))
        {
            m_sFault = "its count \"" + YOLTPrintableText(m_sCount.substr(0, 24)) + "\" is not a number of values";
            return;
        }
        const X2MStr::SValueCount count =
            m_nCount < 0 ? X2MStr::SValueCount::Any() : X2MStr::SValueCount::AtLeast(size_t(m_nCount));
        std::vector<T> vValues;
        if constexpr (kFloats)
        {
            X2MStr::SNumbers r;
            if (!X2MStr::ReadFloats(m_sText.c_str(), count, r, false))
            {
                m_sFault = r.sFault;
                return;
            }
            // A reading the document decides later replaces the values; the document names it.
            DAESettleCommas(*this, r, count, [this](const std::vector<float> &v) { Take(v, false, true); });
            Take(r.vFloats, r.bDecimalCommas && !r.bDeferred, r.bDecimalCommas);
            return;
        }
        else if constexpr (std::is_same<T, int>::value)
        {
            X2MStr::SNumbers r;
            if (!X2MStr::ReadInts(m_sText.c_str(), count, r, false))
            {
                m_sFault = r.sFault;
                return;
            }
            vValues.assign(r.vInts.begin(), r.vInts.end());
        }
        else if constexpr (std::is_same<T, bool>::value)
        {
            if (!X2MStr::ToBoolArray(vValues, m_sText.c_str(), m_sFault))
                return;
        }
        else
        {
            X2MStr::ToArray(vValues, m_sText.c_str());
        }
        Take(vValues, false);
    }

    void ReadWritten() const
    {
        static_assert(kFloats, "only float arrays keep their values as written");
        Read();
        if (m_bWrittenRead)
            return;
        m_bWrittenRead = true;
        X2MStr::ReadWrittenNumbers(m_sText.c_str(), m_bPointCommas, m_vValues.size(), m_vWritten, m_vHalfUnits,
                                   &m_vOwnHalfUnits, &m_vShortestFloats);
        // The reading that gave the values gives them again; anything else keeps the values read.
        if (m_vWritten.size() != m_vValues.size())
        {
            m_vWritten.assign(m_vValues.begin(), m_vValues.end());
            m_vHalfUnits.assign(m_vValues.size(), 0.0);
            m_vOwnHalfUnits = m_vHalfUnits;
            m_vShortestFloats.assign(m_vValues.size(), false);
        }
    }

    // The values read, cut to the count; fewer than the count leave the array empty with the fault. bPointCommas:
    // the reading took commas between digits as decimal points.
    void Take(const std::vector<T> &vValues, bool bDecimalCommas, bool bPointCommas = false) const
    {
        m_bPointCommas = bPointCommas;
        m_bWrittenRead = false;
        m_vValues = vValues;
        m_bDecimalCommas = bDecimalCommas;
        m_nUnused = 0;
        if (m_nCount >= 0 && m_vValues.size() > size_t(m_nCount))
        {
            m_nUnused = m_vValues.size() - size_t(m_nCount);
            m_vValues.resize(size_t(m_nCount));
        }
        else if (m_nCount >= 0 && m_vValues.size() < size_t(m_nCount))
        {
            m_sFault =
                CYOLTFormat("it holds %zu values, fewer than %lld", m_vValues.size(), static_cast<long long>(m_nCount))
                    .c_str();
            m_vValues.clear();
        }
    }

    std::string m_sText;
    std::string m_sCount;
    bool m_bHasCount = false;
    bool m_bReported = false;
    mutable bool m_bRead = true;
    mutable std::vector<T> m_vValues;
    mutable std::string m_sFault;
    mutable bool m_bDecimalCommas = false;
    mutable size_t m_nUnused = 0;
    mutable int64_t m_nCount = -1; // the count attribute, -1 without one
    mutable bool m_bPointCommas = false;
    mutable bool m_bWrittenRead = false;
    mutable std::vector<double> m_vWritten;
    mutable std::vector<double> m_vHalfUnits;
    mutable std::vector<double> m_vOwnHalfUnits;
    mutable std::vector<bool> m_vShortestFloats;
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
