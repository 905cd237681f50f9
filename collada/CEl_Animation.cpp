// Animation channels: target parsing, and the value of a channel's keys at any time by their interpolation
// (STEP, LINEAR, BEZIER and HERMITE).
#include "CEl_Animation.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>

#include "CDAEObjectManager.h"
#include "CEl_Array.h"
#include "CEl_Source.h"
#include "X2MStr.h"
#include "YOLTFormat.h"

namespace
{
    // Null covers both a missing accessor and one whose array is of another kind. The readers
    // below take it as "no float data" and test it before use, or pass it to ValueAt, which gives
    // 0.
    const CEl_Float_array *FloatArrayOf(const CEl_Accessor *pAccessor)
    {
        return pAccessor ? DAECast<CEl_Float_array>(pAccessor->GetArray(), DAE_FLOAT_ARRAY) : nullptr;
    }

    // Interpolation names come from a name_array or an idref_array.
    const std::string *NameAt(const CEl_Accessor *pAccessor, unsigned int i)
    {
        const CDAEObject *pArray = pAccessor ? pAccessor->GetArray() : nullptr;
        if (!pArray)
            return nullptr;
        // Worked out in 64 bits, so that a large index times a large stride cannot wrap round to a
        // valid place. A stride of 0 counts as 1. With offset 2 and stride 3, name 4 is at 2 + 4 *
        // 3 = 14.
        const uint64_t k = uint64_t(pAccessor->GetOffset()) + uint64_t(i) * std::max(pAccessor->GetStride(), 1u);
        if (pArray->GetType() == DAE_NAME_ARRAY)
        {
            const CEl_Name_array *p = static_cast<const CEl_Name_array *>(pArray);
            // A negative count is raised to 0 before the cast; as an unsigned number it would
            // become a huge bound and let every index through.
            return k < uint64_t(std::max(p->GetCount(), 0)) ? &p->GetValue(int(k)) : nullptr;
        }
        if (pArray->GetType() == DAE_IDREF_ARRAY)
        {
            const CEl_IDREF_array *p = static_cast<const CEl_IDREF_array *>(pArray);
            return k < uint64_t(std::max(p->GetCount(), 0)) ? &p->GetValue(int(k)) : nullptr;
        }
        return nullptr;
    }

    // The value at index k of the accessor's array (its offset and stride applied by the caller), 0 beyond it.
    float ValueAt(const CEl_Float_array *pArray, uint64_t k)
    {
        return (pArray && k < uint64_t(std::max(pArray->GetCount(), 0))) ? pArray->GetValue(int(k)) : 0.0f;
    }

    char LowerLast(const std::string &s)
    {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values, which bytes above 127 can be. The '\0' of an empty text is no axis letter for
        // AxisType.
        return s.empty() ? '\0' : char(tolower(static_cast<unsigned char>(s.back())));
    }

    // Expects a lower-case letter and writes nOut only for x, y or z; for another letter it
    // returns 0 and leaves nOut as it was, so callers can use the result as a test. It relies on
    // the X, Y and Z values of ETransformationType following one another: 'z' with TT_ROTATE_X (5)
    // gives 7, TT_ROTATE_Z.
    char AxisType(char c, unsigned int nX, unsigned int &nOut)
    {
        switch (c)
        {
            case 'x': nOut = nX; break;
            case 'y': nOut = nX + 1; break;
            case 'z': nOut = nX + 2; break;
            default: return 0;
        }
        return c;
    }

    // The cubic Bezier of control values a, b, c, d at s in [0, 1].
    double Bezier(double a, double b, double c, double d, double s)
    {
        // The four weights add up to 1, and the curve starts at a and ends at d. For 0, 1, 2, 3 at
        // s = 0.5 it gives 0.375 * 1 + 0.375 * 2 + 0.125 * 3 = 1.5.
        const double r = 1.0 - s;
        return r * r * r * a + 3.0 * r * r * s * b + 3.0 * r * s * s * c + s * s * s * d;
    }
} // namespace

bool CEl_Sampler::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_INPUT)
        return false;
    return CDAEObject::AddChild(pChild);
}

bool CEl_Channel::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (!pszName || !pszValue)
        return false;
    if (X2MStr::icmp(pszName, "source") == 0)
        return Assign(m_sSource, pszValue);
    if (X2MStr::icmp(pszName, "target") == 0)
    {
        // The target is taken apart once, here, and each setter reads the whole text by itself.
        // "node1/translate.X" gives the type TT_TRANSLATE_X, the node "node1", the sid "translate"
        // and the member ".X".
        SetTransformationType(pszValue);
        SetNode(pszValue);
        SetTargetElement(pszValue);
        return Assign(m_sTarget, pszValue);
    }
    return false;
}

void CEl_Channel::SetNode(const char *pszTarget)
{
    const std::string s = pszTarget ? pszTarget : "";
    // A target without a slash becomes the node as a whole, since find then returns npos and
    // substr takes everything.
    m_sNode = s.substr(0, s.find('/'));
}

void CEl_Channel::SetTargetElement(const char *pszTarget)
{
    // Cleared before any return, so that a target naming no element leaves both texts empty and
    // nothing stays from an earlier call.
    m_sTargetSid.clear();
    m_sTargetMember.clear();
    const std::string s = pszTarget ? pszTarget : "";
    const size_t nSlash = s.find('/');
    if (nSlash == std::string::npos)
        return;
    const std::string sPath = s.substr(nSlash + 1);
    // The first of the three characters decides. In "a/rotateZ.ANGLE" the dot ends the sid
    // "rotateZ" and starts the member ".ANGLE"; in "a/matrix(2)(3)" the bracket does the same for
    // "matrix" and "(2)(3)". When a slash comes first, as in "a/b/c", the target lies deeper down
    // and both texts stay empty.
    const size_t nEnd = sPath.find_first_of("/.(");
    if (nEnd != std::string::npos && sPath[nEnd] == '/')
        return;
    m_sTargetSid = sPath.substr(0, nEnd);
    if (nEnd != std::string::npos)
        m_sTargetMember = sPath.substr(nEnd);
}

void CEl_Channel::SetTransformationType(const char *pszTarget)
{
    m_eType = TT_NONE;
    const std::string sFull = pszTarget ? pszTarget : "";
    // The last slash counts here, not the first as in SetTargetElement, so a target deeper down
    // still gets a type from its last part.
    const size_t nSlash = sFull.rfind('/');
    const std::string s = nSlash == std::string::npos ? sFull : sFull.substr(nSlash + 1);
    if (s.empty())
        return;
    const char cLast = LowerLast(s);
    unsigned int nType = TT_NONE;
    switch (tolower(static_cast<unsigned char>(s[0])))
    {
        case 't':
            // "transform" has to be tested before "trans", which it also starts with; in the other
            // order a matrix target would be taken for a translation. The axis is the last letter:
            // "translate.X" gives TT_TRANSLATE_X, and "translate", ending in 'e', gives
            // TT_TRANSLATE.
            if (X2MStr::icmp(s.c_str(), "transform", 9) == 0)
                nType = TT_MATRIX;
            else if (X2MStr::icmp(s.c_str(), "trans", 5) == 0 && !AxisType(cLast, TT_TRANSLATE_X, nType))
                nType = TT_TRANSLATE;
            break;
        case 'r':
            // Handles names that end in their axis, such as "rotX" or "rotate.X". A rotation
            // without an axis has no type of its own, so it stays TT_NONE, unlike a translation or
            // scale.
            if (X2MStr::icmp(s.c_str(), "rot", 3) == 0 && AxisType(cLast, TT_ROTATE_X, nType))
                break;
            {
                // rotateX.ANGLE: the character before the last '.' names the axis.
                const size_t nDot = s.rfind('.');
                // For "rotateX.ANGLE" the letter before the dot is 'X', which gives TT_ROTATE_X.
                // AxisType's result is not needed: another letter leaves nType at TT_NONE.
                if (nDot != std::string::npos && nDot > 0)
                    AxisType(char(tolower(static_cast<unsigned char>(s[nDot - 1]))), TT_ROTATE_X, nType);
            }
            break;
        case 's':
            if (X2MStr::icmp(s.c_str(), "scale", 5) == 0 && !AxisType(cLast, TT_SCALE_X, nType))
                nType = TT_SCALE;
            break;
        default: break;
    }
    m_eType = ETransformationType(nType);
}

bool CEl_Channel::Init(CDAEObjectManager *pManager)
{
    if (!CDAEObject::Init(pManager) || !m_sSource)
        return false;
    // All cached results depend on the inputs resolved below, so each is marked unknown first. A
    // new cache has to be reset here as well, or it would keep answering for the former inputs.
    m_bFaultKnown = false;
    m_abTimesKnown[0] = m_abTimesKnown[1] = false;
    m_bKeyTimesKnown = false;
    m_bCurvesKnown = false;
    // The search takes an element of any kind, and the cast then admits a sampler only, so a
    // source that names something else ends in the same failure as one that names nothing.
    m_pSampler = DAECast<CDAEObject>(pManager->Search(m_sSource->c_str(), DAE_SEARCH_ANY, DAE_NONE), DAE_SAMPLER);
    if (!m_pSampler)
        return false;
    // Inputs of other semantics are skipped. When a semantic occurs twice, the later input
    // replaces the earlier one in its slot.
    for (CDAEObject *p = m_pSampler->GetFirstChild(); p; p = p->GetNext())
    {
        CEl_Input *pInput = DAECast<CEl_Input>(p, DAE_INPUT);
        if (!pInput)
            continue;
        int nSlot = -1;
        switch (pInput->GetSemantic())
        {
            case SEM_INPUT: nSlot = CH_INPUT; break;
            case SEM_INTERPOLATION: nSlot = CH_INTERPOLATION; break;
            case SEM_OUTPUT: nSlot = CH_OUTPUT; break;
            case SEM_OUT_TANGENT: nSlot = CH_OUT_TANGENT; break;
            case SEM_IN_TANGENT: nSlot = CH_IN_TANGENT; break;
            default: continue;
        }
        pInput->Init(pManager);
        m_apInputs[nSlot] = pInput;
        m_apAccessors[nSlot] = pInput->GetInitialisedAccessor(pManager);
    }
    // Success means only that a sampler was found. Missing or unusable inputs do not fail here;
    // Fault and TangentFault report them when asked.
    return true;
}

unsigned int CEl_Channel::GetParamCount() const
{
    // A stride of 0 counts as one value per key. The result is 0 only without an OUTPUT accessor.
    const CEl_Accessor *pOut = m_apAccessors[CH_OUTPUT];
    return pOut ? std::max(pOut->GetStride(), 1u) : 0;
}

namespace
{
    // The whole elements of nWidth values that an accessor's array of nValues holds from its offset, one every
    // stride.
    uint64_t ElementsHeld(const CEl_Accessor &accessor, int nValues, uint64_t nWidth)
    {
        // The last element needs only its own nWidth values, not a full stride. With 10 values,
        // offset 1, width 3 and stride 3 the result is (10 - 1 - 3) / 3 + 1 = 3, the elements at
        // 1, 4 and 7. The comparison comes first because the unsigned subtraction would wrap for
        // an array too short for one element.
        const uint64_t nHeld = uint64_t(std::max(nValues, 0)), nFrom = accessor.GetOffset();
        return nHeld >= nFrom + nWidth ? (nHeld - nFrom - nWidth) / std::max(accessor.GetStride(), 1u) + 1 : 0;
    }

    uint64_t ElementsHeld(const CEl_Accessor &accessor, const CEl_Float_array &array, uint64_t nWidth)
    {
        return ElementsHeld(accessor, array.GetCount(), nWidth);
    }

    // The names an accessor's name_array or idref_array holds; -1 for an array of another kind, or none.
    int64_t NamesHeld(const CEl_Accessor &accessor)
    {
        const CDAEObject *pArray = accessor.GetArray();
        if (!pArray)
            return -1;
        if (pArray->GetType() == DAE_NAME_ARRAY)
            return int64_t(ElementsHeld(accessor, static_cast<const CEl_Name_array *>(pArray)->GetCount(), 1));
        if (pArray->GetType() == DAE_IDREF_ARRAY)
            return int64_t(ElementsHeld(accessor, static_cast<const CEl_IDREF_array *>(pArray)->GetCount(), 1));
        return -1;
    }

    std::string Counted(uint64_t n, const char *pszOne, const char *pszMany)
    {
        return std::to_string(n) + " " + (n == 1 ? pszOne : pszMany);
    }
} // namespace

unsigned int CEl_Channel::KeyCount() const
{
    const CEl_Accessor *pIn = m_apAccessors[CH_INPUT];
    const CEl_Float_array *pTimes = FloatArrayOf(pIn);
    if (!pTimes)
        return 0;
    // The smaller of the accessor's count and what the array really holds, so that each key below
    // this count has a time in the array: a count of 5 over 3 times gives 3 keys.
    return unsigned(std::min<uint64_t>(pIn->GetCount(), ElementsHeld(*pIn, *pTimes, 1)));
}

const std::string &CEl_Channel::Fault() const
{
    // Both faults are found in one go and kept until Init resets the flag. The tangents are
    // examined only for a channel without another fault, because FindTangentFault relies on at
    // least one key and a usable OUTPUT.
    if (!m_bFaultKnown)
    {
        m_sFault = FindFault();
        m_sTangentFault = m_sFault.empty() ? FindTangentFault() : std::string();
        m_bFaultKnown = true;
    }
    return m_sFault;
}

const std::string &CEl_Channel::TangentFault() const
{
    // Called for its side effect: it fills m_sTangentFault if that has not been done yet.
    Fault();
    return m_sTangentFault;
}

std::string CEl_Channel::FindFault() const
{
    // The order of the checks matters, each relying on those before it: CountFault uses both float
    // arrays without testing them, and the later loops need a key count that is above zero and
    // agrees with the OUTPUT. Only the first fault found is reported. Nothing called from here may
    // ask for Fault, which is not yet known and would start this search again.
    if (!m_pSampler)
        return "it has no sampler";
    if (!m_apInputs[CH_INPUT] || !FloatArrayOf(m_apAccessors[CH_INPUT]))
        return "its sampler has no INPUT of float times";
    if (!m_apInputs[CH_OUTPUT] || !FloatArrayOf(m_apAccessors[CH_OUTPUT]))
        return "its sampler has no OUTPUT of float values";
    for (EChannelInput e : {CH_INPUT, CH_OUTPUT})
    {
        const std::string s = CountFault(e);
        if (!s.empty())
            return s;
    }
    const unsigned int nKeys = KeyCount();
    if (nKeys == 0)
        return "its sampler has no key";
    const CEl_Accessor *pOut = m_apAccessors[CH_OUTPUT];
    if (pOut->GetCount() != nKeys)
        return "its INPUT holds " + Counted(nKeys, "key time", "key times") + " and its OUTPUT " +
               Counted(pOut->GetCount(), "value", "values");
    const std::string sInterpolation = InterpolationFault(nKeys);
    if (!sInterpolation.empty())
        return sInterpolation;
    // NaN and infinity are ruled out before the order is checked, so that they get a message of
    // their own. The message counts keys from 1.
    for (unsigned int k = 0; k < nKeys; ++k)
        if (!std::isfinite(KeyTime(k)))
            return "its key time " + std::to_string(k + 1) + " of " + std::to_string(nKeys) + " is " +
                   (std::isnan(KeyTime(k)) ? "NaN" : "infinite");
    // Equal neighbouring times are accepted: 0, 1, 1, 2 passes and 0, 2, 1 does not. Sample's
    // search depends on this order.
    for (unsigned int k = 1; k < nKeys; ++k)
        if (!(KeyTime(k) >= KeyTime(k - 1)))
            return "its key times do not rise";
    // Two finite times can still have an infinite difference: from -1e308 to 1e308 is 2e308, more
    // than a double holds. As the times rise, the first and last key are the furthest apart, so
    // this one test covers every interval.
    if (!std::isfinite(KeyTime(nKeys - 1) - KeyTime(0)))
        return CYOLTFormat("its key times, from %g s to %g s, lie further apart than a number of seconds holds",
                           KeyTime(0), KeyTime(nKeys - 1))
            .c_str();
    for (unsigned int k = 0; k < nKeys; ++k)
        for (unsigned int c = 0; c < GetParamCount(); ++c)
            if (!std::isfinite(Output(k, c)))
                return "its OUTPUT value of key " + std::to_string(k + 1) + " is " +
                       (std::isnan(Output(k, c)) ? "NaN" : "infinite");
    return std::string();
}

std::string CEl_Channel::CountFault(EChannelInput eInput) const
{
    // The caller must have made sure that the accessor and its float array exist. For an OUTPUT
    // with stride 3 and 10 values from offset 0, the array holds 3 elements: a count of 2 or 3
    // passes, a count of 4 or 0 is a fault.
    const CEl_Accessor *p = m_apAccessors[eInput];
    const bool bTimes = eInput == CH_INPUT;
    const char *pszInput = bTimes ? "INPUT" : "OUTPUT", *pszOne = bTimes ? "key time" : "value",
               *pszMany = bTimes ? "key times" : "values";
    if (!p->AttributeFault().empty())
        return std::string("the accessor of its ") + pszInput + ": " + p->AttributeFault();
    // An OUTPUT's element is its stride of values, one per parameter.
    const uint64_t nHeld = ElementsHeld(*p, *FloatArrayOf(p), bTimes ? 1 : GetParamCount());
    if (!p->HasCount())
        return std::string("its ") + pszInput + " gives no count, its array holds " + Counted(nHeld, pszOne, pszMany);
    // A count below what the array holds reads the first elements (an accessor may read part of its array); none of
    // them, or more than there are, is no channel's data.
    if ((p->GetCount() == 0 && nHeld > 0) || p->GetCount() > nHeld)
        return std::string("its ") + pszInput + " counts " + Counted(p->GetCount(), pszOne, pszMany) +
               ", its array holds " + std::to_string(nHeld);
    return std::string();
}

std::string CEl_Channel::InterpolationFault(unsigned int nKeys) const
{
    const CEl_Accessor *p = m_apAccessors[CH_INTERPOLATION];
    // A channel without interpolation names is no fault; its keys are then joined linearly, as
    // FindCurve and InterpolationName take "LINEAR" for a missing name.
    if (!m_apInputs[CH_INTERPOLATION] || !p)
        return std::string();
    if (!p->AttributeFault().empty())
        return "the accessor of its INTERPOLATION: " + p->AttributeFault();
    const int64_t nHeld = NamesHeld(*p);
    // An array that holds no names passes too, for NameAt finds nothing in it and the keys again
    // count as LINEAR.
    if (nHeld < 0)
        return std::string();
    // One name for each key, as the accessor counts them (an accessor that counts fewer than its array holds reads
    // the first of them), or as the array holds them where it gives no count: fewer leave keys without their
    // interpolation, more are names of keys the channel does not have.
    if (!p->HasCount())
        return uint64_t(nHeld) == nKeys
                   ? std::string()
                   : "its INTERPOLATION gives no count, its array holds " + Counted(uint64_t(nHeld), "name", "names");
    if (p->GetCount() > uint64_t(nHeld))
        return "its INTERPOLATION counts " + Counted(p->GetCount(), "name", "names") + ", its array holds " +
               std::to_string(nHeld);
    if (p->GetCount() != nKeys)
        return "its INPUT holds " + Counted(nKeys, "key time", "key times") + " and its INTERPOLATION " +
               Counted(p->GetCount(), "name", "names");
    return std::string();
}

std::string CEl_Channel::FindTangentFault() const
{
    const unsigned int nKeys = KeyCount();
    bool bCurve = false;
    // The last key is left out, since it has no next key to be joined to and its interpolation
    // needs no tangents. The names are read through InterpolationName, not Curve: Curve asks for
    // Fault, which is still being worked out at this point, and the calls would never end.
    for (unsigned int k = 0; k + 1 < nKeys && !bCurve; ++k)
    {
        const std::string s = InterpolationName(k);
        bCurve = X2MStr::icmp(s.c_str(), "bezier") == 0 || X2MStr::icmp(s.c_str(), "hermite") == 0;
    }
    if (!bCurve)
        return std::string();
    const unsigned int nParams = GetParamCount();
    for (EChannelInput e : {CH_OUT_TANGENT, CH_IN_TANGENT})
    {
        // A missing tangent input is not reported here; FindCurve turns such curves into
        // CURVE_SIMPLIFIED.
        if (!m_apInputs[e])
            continue;
        const char *pszInput = e == CH_OUT_TANGENT ? "OUT_TANGENT" : "IN_TANGENT";
        const CEl_Accessor *p = m_apAccessors[e];
        const CEl_Float_array *pArray = FloatArrayOf(p);
        if (!pArray)
            return std::string("its ") + pszInput + " holds no float values";
        const unsigned int nStride = std::max(p->GetStride(), 1u);
        if (nStride < nParams)
            return std::string("its ") + pszInput + " holds " + std::to_string(nStride) +
                   (nStride == 1 ? " value" : " values") + " per key, fewer than the " + std::to_string(nParams) +
                   " of its OUTPUT";
        // A control point (time, value) per component, or a value alone.
        const uint64_t nWidth = nStride >= 2 * uint64_t(nParams) ? 2 * uint64_t(nParams) : nParams;
        // The end of the last key's tangent, counted from the start of the array. Three keys of
        // one component with stride 2 and offset 0 need 2 * 2 + 2 = 6 values. nKeys - 1 cannot
        // wrap, as a channel without keys has a Fault and does not get here.
        const uint64_t nNeeded = uint64_t(p->GetOffset()) + uint64_t(nKeys - 1) * nStride + nWidth;
        // A count of 0 is not held against the input; the length of the array alone then decides.
        if ((p->GetCount() && p->GetCount() < nKeys) || nNeeded > uint64_t(std::max(pArray->GetCount(), 0)))
            return std::string("its ") + pszInput + " holds fewer values than its " + std::to_string(nKeys) +
                   " keys need";
        if (p->GetCount() > nKeys)
            return std::string("its INPUT holds ") + std::to_string(nKeys) + " key times and its " + pszInput + " " +
                   std::to_string(p->GetCount()) + " tangents";
        // The whole range is checked, including values between two keys' tangents that a wide
        // stride skips. NaN matters twice here, because Tangent uses it to say that a tangent has
        // no time of its own.
        for (uint64_t k = p->GetOffset(); k < nNeeded; ++k)
            if (!std::isfinite(pArray->GetValue(int(k))))
                return std::string("its ") + pszInput + " holds a value that is " +
                       (std::isnan(pArray->GetValue(int(k))) ? "NaN" : "infinite");
    }
    return std::string();
}

namespace
{
    // v, filled once (bKnown): fnOf of each key of the channel.
    template<typename T>
    const std::vector<T> &OfEachKey(const CEl_Channel &channel, bool &bKnown, std::vector<T> &v,
                                    T (CEl_Channel::*fnOf)(unsigned int) const)
    {
        // fnOf must read its value directly. If it went through the cache being filled, the flag
        // would still be false and the filling would start over.
        if (!bKnown)
        {
            v.resize(channel.KeyCount());
            for (unsigned int k = 0; k < v.size(); ++k)
                v[k] = (channel.*fnOf)(k);
            bKnown = true;
        }
        return v;
    }
} // namespace

const std::vector<double> &CEl_Channel::KeyTimes() const
{
    return OfEachKey(*this, m_bKeyTimesKnown, m_vKeyTimes, &CEl_Channel::ReadKeyTime);
}

double CEl_Channel::KeyTime(unsigned int nKey) const
{
    const std::vector<double> &v = KeyTimes();
    // An index past the last key is not in the cache and is read directly, which gives 0 beyond
    // the end of the array.
    return nKey < v.size() ? v[nKey] : ReadKeyTime(nKey);
}

std::vector<double> CEl_Channel::KeyFrames(const X2MFrameGrid &grid) const
{
    std::vector<double> v;
    v.reserve(KeyTimes().size());
    for (double fTime : KeyTimes())
        v.push_back(grid.KeyFrame(fTime));
    return v;
}

double CEl_Channel::ReadKeyTime(unsigned int nKey) const
{
    const CEl_Accessor *pIn = m_apAccessors[CH_INPUT];
    const CEl_Float_array *pTimes = FloatArrayOf(pIn);
    if (!pTimes)
        return 0.0;
    const uint64_t k = uint64_t(pIn->GetOffset()) + uint64_t(nKey) * std::max(pIn->GetStride(), 1u);
    // The times are taken from the array's doubles, not from its float values, and the index is
    // checked against the length of that list.
    const std::vector<double> &v = pTimes->GetWritten();
    return k < v.size() ? v[size_t(k)] : 0.0;
}

const std::vector<X2MFrameGrid::SKeyTime> &CEl_Channel::WrittenKeyTimes(bool bOwnDigits) const
{
    // The flag serves as the index, 0 or 1, so the two readings are kept side by side and asking
    // for one does not discard the other.
    std::vector<X2MFrameGrid::SKeyTime> &vWritten = m_avWrittenTimes[bOwnDigits];
    if (m_abTimesKnown[bOwnDigits])
        return vWritten;
    const CEl_Accessor *pIn = m_apAccessors[CH_INPUT];
    const CEl_Float_array *pTimes = FloatArrayOf(pIn);
    std::vector<double> vTimes, vHalfUnits;
    std::vector<bool> vShortestFloats;
    // The three lists are filled in step, one entry per key, so that the same index means the same
    // key in each. A key without a half unit or a float mark gets 0 and false. Without float times
    // the lists stay empty.
    for (unsigned int n = 0; pTimes && n < KeyCount(); ++n)
    {
        const uint64_t k = uint64_t(pIn->GetOffset()) + uint64_t(n) * std::max(pIn->GetStride(), 1u);
        const std::vector<double> &v = pTimes->GetHalfUnits(bOwnDigits);
        const std::vector<bool> &vShortest = pTimes->GetShortestFloats();
        vTimes.push_back(KeyTime(n));
        vHalfUnits.push_back(k < v.size() ? v[size_t(k)] : 0.0);
        vShortestFloats.push_back(k < vShortest.size() && vShortest[size_t(k)]);
    }
    vWritten = X2MFrameGrid::Written(vTimes, vHalfUnits, vShortestFloats);
    m_abTimesKnown[bOwnDigits] = true;
    return vWritten;
}

float CEl_Channel::Output(unsigned int nKey, unsigned int nComponent) const
{
    const CEl_Accessor *pOut = m_apAccessors[CH_OUTPUT];
    if (!pOut)
        return 0.0f;
    // GetParamCount doubles as the stride. With stride 3 and offset 0, component 1 of key 2 is
    // value 2 * 3 + 1 = 7. nComponent must stay below GetParamCount, or the value of a following
    // key is read.
    return ValueAt(FloatArrayOf(pOut), uint64_t(pOut->GetOffset()) + uint64_t(nKey) * GetParamCount() + nComponent);
}

std::string CEl_Channel::InterpolationName(unsigned int nKey) const
{
    const std::string *ps = NameAt(m_apAccessors[CH_INTERPOLATION], nKey);
    return ps ? *ps : std::string("LINEAR");
}

bool CEl_Channel::Tangent(EChannelInput eInput, unsigned int nKey, unsigned int nComponent, double &fTime,
                          double &fValue) const
{
    const CEl_Accessor *p = m_apAccessors[eInput];
    const CEl_Float_array *pArray = FloatArrayOf(p);
    if (!pArray)
        return false;
    const unsigned int nParams = GetParamCount();
    const uint64_t nStride = std::max(p->GetStride(), 1u);
    const uint64_t nBase = uint64_t(p->GetOffset()) + uint64_t(nKey) * nStride;
    const uint64_t nCount = uint64_t(std::max(pArray->GetCount(), 0));
    // The stride tells the two layouts apart. With 3 components and stride 6, component 2 of key 1
    // has its time at 6 + 4 = 10 and its value at 11. With stride 3 there are values only, and the
    // same component is at 3 + 2 = 5.
    if (nStride >= 2 * uint64_t(nParams))
    {
        // A control point (time, value) per component.
        const uint64_t k = nBase + 2 * uint64_t(nComponent);
        if (k + 1 >= nCount)
            return false;
        fTime = pArray->GetWritten()[size_t(k)];
        fValue = pArray->GetValue(int(k + 1));
        return true;
    }
    // A value alone: its time a third of the interval from the key (set by the caller).
    const uint64_t k = nBase + nComponent;
    if (k >= nCount)
        return false;
    // NaN marks the missing time. Sample replaces it for a BEZIER key and does not use the time
    // for a HERMITE key.
    fTime = std::nan("");
    fValue = pArray->GetValue(int(k));
    return true;
}

CEl_Channel::ECurve CEl_Channel::Curve(unsigned int nKey) const
{
    const std::vector<ECurve> &v = OfEachKey(*this, m_bCurvesKnown, m_vCurves, &CEl_Channel::FindCurve);
    return nKey < v.size() ? v[nKey] : FindCurve(nKey);
}

CEl_Channel::ECurve CEl_Channel::FindCurve(unsigned int nKey) const
{
    const std::string *ps = NameAt(m_apAccessors[CH_INTERPOLATION], nKey);
    const char *psz = ps ? ps->c_str() : "LINEAR";
    if (X2MStr::icmp(psz, "step") == 0)
        return CURVE_STEP;
    if (X2MStr::icmp(psz, "linear") == 0)
        return CURVE_LINEAR;
    const bool bBezier = X2MStr::icmp(psz, "bezier") == 0;
    if (!bBezier && X2MStr::icmp(psz, "hermite") != 0)
        return CURVE_SIMPLIFIED;
    // The last key has no next one, so there is no interval to curve and no tangent at nKey + 1 to
    // read.
    if (nKey + 1 >= KeyCount())
        return CURVE_LINEAR;
    const bool bTangents = FloatArrayOf(m_apAccessors[CH_OUT_TANGENT]) && FloatArrayOf(m_apAccessors[CH_IN_TANGENT]);
    // A curve needs both tangent inputs and a channel free of faults; otherwise it is joined
    // linearly but keeps a value of its own, so callers can tell it from a key written as LINEAR.
    if (!bTangents || !Fault().empty() || !TangentFault().empty())
        return CURVE_SIMPLIFIED;
    return bBezier ? CURVE_BEZIER : CURVE_HERMITE;
}

double CEl_Channel::Sample(const std::vector<double> &vKeyFrames, double fFrame, unsigned int nComponent, bool bBefore,
                           unsigned int *pnInterval) const
{
    // Everything below relies on this test: at least one key, finite times that rise and an OUTPUT
    // with a value for each key, whose accessor is used further down without a test for null.
    if (!Fault().empty())
        return 0.0;
    const std::vector<double> &vTimes = KeyTimes();
    const unsigned int nKeys = unsigned(vTimes.size());
    assert(vKeyFrames.size() == nKeys);
    const auto frameOf = [&](unsigned int k) { return vKeyFrames[k]; };
    // Whether key k's frame lies before the frame sampled (bBefore), or at or before it.
    const auto reached = [&](unsigned int k) { return bBefore ? frameOf(k) < fFrame : frameOf(k) <= fFrame; };
    // With bBefore, a frame exactly on the first key has not reached it and also gets the first
    // value.
    if (nKeys == 1 || !reached(0))
        return Output(0, nComponent);
    if (reached(nKeys - 1))
        return Output(nKeys - 1, nComponent);
    // The interval [k, k + 1] that reaches the frame: the last key reached (the keys' frames rise), the one given
    // when it is that.
    unsigned int k = pnInterval ? *pnInterval : 0;
    // The given interval is used only if it really encloses the frame, so an outdated or too large
    // index costs a search but never changes the result.
    if (!(k + 1 < nKeys && reached(k) && !reached(k + 1)))
    {
        // Key nLow is always reached and key nHigh never is, which the two returns above ensure at
        // the start. For keys at frames 0, 10, 10, 20 and frame 10 this ends at k = 2, the later
        // of the two keys at 10. With bBefore it ends at k = 0, whose interval closes with the
        // earlier one.
        unsigned int nLow = 0, nHigh = nKeys - 1;
        while (nHigh - nLow > 1)
        {
            const unsigned int nMid = nLow + (nHigh - nLow) / 2;
            (reached(nMid) ? nLow : nHigh) = nMid;
        }
        k = nLow;
    }
    if (pnInterval)
        *pnInterval = k;
    const double f0 = frameOf(k), f1 = frameOf(k + 1);
    // The share of the interval passed, measured in frames and not in seconds: halfway from frame
    // 10 to 20 is s = 0.5, whatever the exact key times are.
    const double s = f1 > f0 ? (fFrame - f0) / (f1 - f0) : 1.0;
    const double t0 = vTimes[k], t1 = vTimes[k + 1];
    // The two keys' values (Output), their array looked up once.
    const CEl_Accessor *pOut = m_apAccessors[CH_OUTPUT];
    const CEl_Float_array *pValues = FloatArrayOf(pOut);
    const uint64_t nAt = uint64_t(pOut->GetOffset()) + uint64_t(k) * GetParamCount() + nComponent;
    const double v0 = ValueAt(pValues, nAt), v1 = ValueAt(pValues, nAt + GetParamCount());
    switch (Curve(k))
    {
        case CURVE_STEP: return v0;
        case CURVE_HERMITE:
        {
            // The tangents' times are read into t and not used. The tangent values go into the
            // formula as they are, with no factor for the length of the interval.
            double t = 0.0, m0 = 0.0, m1 = 0.0;
            // A tangent that cannot be read leaves the switch, and the linear join at the end
            // gives the value. The BEZIER case does the same.
            if (!Tangent(CH_OUT_TANGENT, k, nComponent, t, m0) || !Tangent(CH_IN_TANGENT, k + 1, nComponent, t, m1))
                break;
            const double s2 = s * s, s3 = s2 * s;
            return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * m1;
        }
        case CURVE_BEZIER:
        {
            double c0t = 0.0, c0v = 0.0, c1t = 0.0, c1v = 0.0;
            if (!Tangent(CH_OUT_TANGENT, k, nComponent, c0t, c0v) ||
                !Tangent(CH_IN_TANGENT, k + 1, nComponent, c1t, c1v))
                break;
            // Control times a third of the way when the tangents give values only; kept inside the interval, so
            // that the curve's time rises and one parameter meets the time.
            if (std::isnan(c0t))
                c0t = t0 + (t1 - t0) / 3;
            if (std::isnan(c1t))
                c1t = t1 - (t1 - t0) / 3;
            c0t = std::min(std::max(c0t, t0), t1);
            c1t = std::min(std::max(c1t, t0), t1);
            // The share in frames is carried over to the keys' own seconds, since the control
            // points' times are in seconds.
            const double fTime = t0 + s * (t1 - t0);
            double lo = 0.0, hi = 1.0;
            // Halves the range of the curve parameter until its time meets fTime; 60 halvings go
            // beyond what a double can tell apart near 1. With times 0, 1, 2, 3 the curve's time
            // is 3m, so fTime = 1.5 leads to m = 0.5. The value is then taken from the second
            // curve at that same parameter.
            for (int i = 0; i < 60; ++i)
            {
                const double m = 0.5 * (lo + hi);
                (Bezier(t0, c0t, c1t, t1, m) < fTime ? lo : hi) = m;
            }
            return Bezier(v0, c0v, c1v, v1, 0.5 * (lo + hi));
        }
        default: break;
    }
    // Reached by linear and simplified joins and by curves without a readable tangent: from 10 to
    // 20 at s = 0.25 it gives 12.5.
    return v0 + (v1 - v0) * s;
}

bool CEl_Animation::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_ANIMATION:
            DAEAppend(static_cast<CEl_Animation *>(pChild), m_pFirstAnimation, m_pLastAnimation);
            return true;
        case DAE_CHANNEL: DAEAppend(static_cast<CEl_Channel *>(pChild), m_pFirstChannel, m_pLastChannel); return true;
        // Accepted but not linked into a list here: a channel finds its sampler through the object
        // manager in Init, not through its animation.
        case DAE_SOURCE:
        case DAE_INPUT:
        case DAE_SAMPLER: return true;
        default: return false;
    }
}

bool CEl_Animation_clip::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (X2MStr::icmp(pszName, "start") == 0)
        return Assign(m_sStart, pszValue);
    return X2MStr::icmp(pszName, "end") == 0 && Assign(m_sEnd, pszValue);
}

bool CEl_Library_Animations::AddChild(CDAEObject *pChild)
{
    // The type test has to come before the cast below, which does no check of its own.
    if (!pChild || pChild->GetType() != DAE_ANIMATION)
        return false;
    DAEAppend(static_cast<CEl_Animation *>(pChild), m_pFirstAnimation, m_pLastAnimation);
    return true;
}
