// Sources, accessors and inputs: reading typed values out of the document's arrays.
#include "CEl_Source.h"

#include <climits>
#include <cstdint>

#include "CDAEObjectManager.h"
#include "CEl_Array.h"
#include "DAEElementReport.h"
#include "X2MStr.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"
#include "YOLTPrintable.h"

// Turns source, accessor and input elements into bounded float reads. Attributes are parsed as
// they arrive, and numbers that cannot be used are kept as text, so that a later message can quote
// them. Init then resolves ids to elements: an input finds its source, an accessor its array.
// GetInitialisedAccessor joins both steps, and GetFloat reads nothing until the accessor's Init
// has found a float array. ReadFault retraces the conditions of GetFloat to say why a read gave
// nothing.
const SSemantic g_psSemantics[23] = {
    {SEM_BINORMAL, "BINORMAL", false},
    {SEM_COLOR, "COLOR", true},
    {SEM_CONTINUITY, "CONTINUITY", false},
    {SEM_IMAGE, "IMAGE", false},
    {SEM_INPUT, "INPUT", true},
    {SEM_IN_TANGENT, "IN_TANGENT", true},
    {SEM_INTERPOLATION, "INTERPOLATION", true},
    {SEM_INV_BIND_MATRIX, "INV_BIND_MATRIX", true},
    {SEM_JOINT, "JOINT", true},
    {SEM_LINEAR_STEPS, "LINEAR_STEPS", false},
    {SEM_MORPH_TARGET, "MORPH_TARGET", false},
    {SEM_MORPH_WEIGHT, "MORPH_WEIGHT", false},
    {SEM_NORMAL, "NORMAL", true},
    {SEM_OUTPUT, "OUTPUT", true},
    {SEM_OUT_TANGENT, "OUT_TANGENT", true},
    {SEM_POSITION, "POSITION", true},
    {SEM_TANGENT, "TANGENT", false},
    {SEM_TEXTANGENT, "TEXTANGENT", false},
    {SEM_TEXBINORMAL, "TEXBINORMAL", false},
    {SEM_TEXCOORD, "TEXCOORD", true},
    {SEM_UV, "UV", true},
    {SEM_VERTEX, "VERTEX", true},
    {SEM_WEIGHT, "WEIGHT", true},
};

bool CEl_Accessor::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    unsigned int *pnTarget = nullptr;
    if (X2MStr::icmp(pszName, "count") == 0)
    {
        pnTarget = &m_nCount;
        // Set before the number is parsed, so HasCount is true for an unusable count too;
        // AttributeFault tells the two apart.
        m_bCount = true;
    }
    else if (X2MStr::icmp(pszName, "stride") == 0)
        pnTarget = &m_nStride;
    else if (X2MStr::icmp(pszName, "offset") == 0)
        pnTarget = &m_nOffset;
    else if (X2MStr::icmp(pszName, "source") == 0)
        return Assign(m_sSource, pszValue);
    else
        return false;
    // A number that cannot be read leaves the accessor reading nothing, and says why.
    int64_t n = 0;
    const bool bNumber = X2MStr::ParseWholeInt64(pszValue, n);
    // The range check keeps the cast lossless: "-1" may parse as a number but is refused here. The
    // target then keeps the value it had, and only the first fault is kept.
    if (bNumber && n >= 0 && n <= int64_t(UINT32_MAX))
        *pnTarget = unsigned(n);
    else if (m_sAttributeFault.empty())
        m_sAttributeFault =
            CYOLTFormat("its %s \"%.24s\" %s", pszName, YOLTPrintableText(pszValue ? pszValue : "").c_str(),
                        X2MStr::WholeNumberFault(bNumber, n))
                .c_str();
    // True even for a bad number, because the attribute was recognised; the stored fault is what
    // stops GetFloat.
    return true;
}

bool CEl_Accessor::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_PARAM)
        return false;
    // Params stay linked as children, because GetFloat walks them to decide which values of an
    // element to read.
    ++m_nParamCount;
    return CDAEObject::AddChild(pChild);
}

bool CEl_Accessor::Init(CDAEObjectManager *pManager)
{
    CDAEObject::Init(pManager);
    // Init can run again through GetInitialisedAccessor, so the old result is cleared first and a
    // failed search leaves no stale array.
    m_pArray = nullptr;
    m_nArrayValueCount = 0;
    if (!pManager || !m_sSource)
        return false;
    CDAEObject *pArray = pManager->Search(m_sSource->c_str(), DAE_SEARCH_ID, DAE_KEY_ARRAYS);
    if (!pArray)
        return false;
    m_pArray = pArray;
    // An array of another type leaves the value count at 0, though the array itself stays
    // resolved.
    switch (pArray->GetType())
    {
        case DAE_IDREF_ARRAY: m_nArrayValueCount = unsigned(static_cast<CEl_IDREF_array *>(pArray)->GetCount()); break;
        case DAE_NAME_ARRAY: m_nArrayValueCount = unsigned(static_cast<CEl_Name_array *>(pArray)->GetCount()); break;
        case DAE_FLOAT_ARRAY: m_nArrayValueCount = unsigned(static_cast<CEl_Float_array *>(pArray)->GetCount()); break;
        default: break;
    }
    return true;
}

unsigned int CEl_Accessor::GetFloat(unsigned int nElement, float *pfOut, unsigned int nMax) const
{
    const CEl_Float_array *pArray = DAECast<CEl_Float_array>(m_pArray, DAE_FLOAT_ARRAY);
    // Without a count attribute m_nCount is 0, so every element is refused.
    if (!pArray || nMax == 0 || !pfOut || nElement >= m_nCount || !m_sAttributeFault.empty())
        return 0;
    // Worked out in 64 bits, where two 32-bit factors plus a 32-bit offset cannot overflow.
    // Element 2 with stride 3 and offset 1 starts at value 7.
    uint64_t k = uint64_t(nElement) * m_nStride + m_nOffset;
    const uint64_t nValues = uint64_t(pArray->GetCount());
    unsigned int nRead = 0;
    // The position advances with each param, named or not, while the output advances only with
    // named ones. Starting at value 7, a named, an unnamed and a named param read values 7 and 9
    // into pfOut[0] and pfOut[1].
    for (CDAEObject *pParam = GetFirstChild(); pParam; pParam = pParam->GetNext(), ++k)
    {
        if (!pParam->GetName())
            continue; // an unnamed param skips a value
        // Ending early returns a partial count; the rest of pfOut is left as the caller set it.
        if (nRead >= nMax || k >= m_nArrayValueCount)
            break;
        pfOut[nRead++] = k < nValues ? pArray->GetValue(int(k)) : 0.0f;
    }
    return nRead;
}

std::string CEl_Accessor::ReadFault(unsigned int nElement, const char *pszSource) const
{
    float f;
    // The real read is the test, so the explanation cannot disagree with GetFloat. The checks
    // below run from the attributes to the array to the element, and the first that applies is
    // reported.
    if (GetFloat(nElement, &f, 1) != 0)
        return std::string();
    const char *pszName = pszSource ? pszSource : "";
    if (!m_sAttributeFault.empty())
        return CYOLTFormat("the accessor of source \"%s\": %s", pszName, m_sAttributeFault.c_str()).c_str();
    if (!m_pArray)
        return CYOLTFormat("the accessor of source \"%s\" names no array (\"%s\")", pszName,
                           m_sSource ? m_sSource->c_str() : "")
            .c_str();
    if (m_pArray->GetType() != DAE_FLOAT_ARRAY)
        return CYOLTFormat("the accessor of source \"%s\" reads no float_array", pszName).c_str();
    const CEl_Float_array *pFloats = static_cast<const CEl_Float_array *>(m_pArray);
    if (!pFloats->GetFault().empty())
        return CYOLTFormat("float_array \"%s\" of source \"%s\" is left out: %s",
                           pFloats->GetID() ? pFloats->GetID() : "", pszName, pFloats->GetFault().c_str())
            .c_str();
    if (nElement >= m_nCount)
        return CYOLTFormat("index %u is out of range (source \"%s\" has %u elements)", nElement, pszName, m_nCount)
            .c_str();
    bool bNamed = false;
    for (CDAEObject *pParam = GetFirstChild(); pParam; pParam = pParam->GetNext())
        bNamed = bNamed || pParam->GetName();
    if (!bNamed)
        return CYOLTFormat("the accessor of source \"%s\" has no named param", pszName).c_str();
    // A named param exists at this point, so the first one lies past the array's end: element 2
    // with stride 3 needs value 6, which an array of 6 values lacks.
    return CYOLTFormat("element %u of source \"%s\" lies beyond the %u values of its array", nElement, pszName,
                       m_nArrayValueCount)
        .c_str();
}

bool CEl_Source::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    // With several accessors the last one is used.
    if (pChild->GetType() == DAE_ACCESSOR)
        m_pAccessor = static_cast<CEl_Accessor *>(pChild);
    return CDAEObject::AddChild(pChild);
}

bool CEl_Input::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (X2MStr::icmp(pszName, "set") == 0)
    {
        // A set that is no whole number is named in Init, and not used.
        int64_t nSet = 0;
        m_sBadSet.clear();
        m_nSet = 0;
        if (X2MStr::ParseWholeInt64(pszValue, nSet) && nSet >= 0 && nSet <= INT_MAX)
            m_nSet = int(nSet);
        else
            m_sBadSet = pszValue ? pszValue : "";
    }
    else if (X2MStr::icmp(pszName, "offset") == 0)
    {
        m_nOffset = X2MStr::ConvertString<int>(pszValue);
        // The text is kept beside the converted number, so that GetOffset(int64_t &) can tell a
        // real 0 from text that is no number.
        m_sOffset = pszValue ? pszValue : "";
        m_bHasOffset = true;
    }
    else if (X2MStr::icmp(pszName, "source") == 0)
    {
        return Assign(m_sSource, pszValue);
    }
    else if (X2MStr::icmp(pszName, "semantic") == 0)
    {
        m_sSemantic = pszValue ? pszValue : "";
        for (const SSemantic &s : g_psSemantics)
        {
            if (X2MStr::icmp(pszValue, s.pszName) == 0)
            {
                // A known but unsupported name is refused with false, yet the input remembers
                // SEM_UNSUPPORTED.
                m_nSemantic = s.bSupported ? s.nValue : int(SEM_UNSUPPORTED);
                return s.bSupported;
            }
        }
        // A name outside the table is accepted, but m_nSemantic is left alone, which is SEM_NONE
        // on a new input.
        return true;
    }
    else
    {
        return false;
    }
    return true;
}

bool CEl_Input::GetOffset(int64_t &nOffset) const
{
    nOffset = 0;
    return !m_bHasOffset || X2MStr::ParseWholeInt64(m_sOffset.c_str(), nOffset);
}

bool CEl_Input::Init(CDAEObjectManager *pManager)
{
    CDAEObject::Init(pManager);
    // The flag limits the warning to one per input, however often Init runs.
    if (!m_sBadSet.empty() && !m_bSetReported)
    {
        m_bSetReported = true;
        ProgressUpdate(0, "Warning: %s (semantic %s): its set \"%s\" is not a whole number; it is not used.",
                       DAEDescribe(*this).c_str(), YOLTPrintableText(m_sSemantic).c_str(),
                       YOLTPrintableText(m_sBadSet.substr(0, 24)).c_str());
    }
    m_pSource = nullptr;
    // A missing source is no failure here; m_pSource stays null and users of the input must check
    // for it.
    if (!pManager || !m_sSource)
        return true;
    m_pSource = pManager->Search(m_sSource->c_str(), DAE_SEARCH_ID, DAE_KEY_SOURCES);
    return true;
}

CEl_Accessor *CEl_Input::GetInitialisedAccessor(CDAEObjectManager *pManager) const
{
    CEl_Source *pSource = GetSourceElement();
    if (!pSource)
        return nullptr;
    pSource->Init(pManager);
    CEl_Accessor *pAccessor = pSource->GetAccessor();
    // The result is not passed on: an accessor without an array is still returned, and its
    // ReadFault explains the empty reads.
    if (pAccessor)
        pAccessor->Init(pManager);
    return pAccessor;
}
