// Animation channels: target parsing, key lookup, STEP and LINEAR sampling, the common
// frame range of all channels and one transform per frame for every animated node.
#include "CEl_Animation.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "CDAEObjectManager.h"
#include "CEl_Array.h"
#include "CEl_Node.h"
#include "CEl_Source.h"
#include "DAEElementReport.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "X2MUtils.h"
#include "YOLExportConsole.h"
#include "YOLTPrintable.h"

namespace
{
    const CEl_Float_array *FloatArrayOf(const CEl_Accessor *pAccessor)
    {
        return pAccessor ? DAECast<CEl_Float_array>(pAccessor->GetArray(), DAE_FLOAT_ARRAY) : nullptr;
    }

    // Interpolation names come from a name_array or an idref_array.
    int NameCount(const CEl_Accessor *pAccessor)
    {
        const CDAEObject *pArray = pAccessor ? pAccessor->GetArray() : nullptr;
        if (!pArray)
            return -1;
        if (pArray->GetType() == DAE_NAME_ARRAY)
            return static_cast<const CEl_Name_array *>(pArray)->GetCount();
        if (pArray->GetType() == DAE_IDREF_ARRAY)
            return static_cast<const CEl_IDREF_array *>(pArray)->GetCount();
        return -1;
    }

    const std::string *NameAt(const CEl_Accessor *pAccessor, unsigned int i)
    {
        if (int(i) < 0 || int(i) >= NameCount(pAccessor))
            return nullptr;
        const CDAEObject *pArray = pAccessor->GetArray();
        if (pArray->GetType() == DAE_NAME_ARRAY)
            return &static_cast<const CEl_Name_array *>(pArray)->GetValue(int(i));
        return &static_cast<const CEl_IDREF_array *>(pArray)->GetValue(int(i));
    }

    float ValueAt(const CEl_Float_array *pArray, uint64_t k)
    {
        return (pArray && k < uint64_t(pArray->GetCount())) ? pArray->GetValue(int(k)) : 0.0f;
    }

    bool Is(const std::string *ps, const char *pszName)
    {
        return ps && X2MStr::icmp(ps->c_str(), pszName) == 0;
    }

    char LowerLast(const std::string &s)
    {
        return s.empty() ? '\0' : char(tolower(static_cast<unsigned char>(s.back())));
    }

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

    // Undoes X2MUtils::ConvertSpace for a position, so that a sampled component can be
    // written over a base that is already converted.
    void UnconvertSpace(YOLTVECTOR3f &v, int nCode)
    {
        switch (nCode)
        {
            case 2: v = {v.x, v.y, -v.z}; break;
            case 3: v = {v.x, -v.z, v.y}; break;
            case 4: v = {v.x, v.z, v.y}; break;
            case 5: v = {v.y, -v.x, v.z}; break;
            case 6: v = {v.y, -v.x, -v.z}; break;
            default: break;
        }
    }

    // The value of a transform that a target's member part names (".X", ".ANGLE", "(1)", a matrix's "(0)(3)"):
    // its index, -1 for the whole transform (no member part), -2 for a member the transform does not have.
    int MemberValue(const CEl_Node_Transformation &s, const std::string &sMember)
    {
        if (sMember.empty())
            return -1;
        const bool bRotation = s.IsRotation();
        if (sMember[0] == '.')
        {
            const char *pszName = sMember.c_str() + 1;
            static const char *const kAxes[] = {"X", "Y", "Z"};
            const bool bVector =
                bRotation || s.nKind == CEl_Node_Transformation::TRANSLATE || s.nKind == CEl_Node_Transformation::SCALE;
            for (int i = 0; i < 3 && bVector; ++i)
                if (X2MStr::icmp(pszName, kAxes[i]) == 0)
                    return i;
            return bRotation && X2MStr::icmp(pszName, "ANGLE") == 0 ? 3 : -2;
        }
        std::vector<size_t> vIndices;
        for (size_t i = 0; i < sMember.size();)
        {
            const size_t nClose = sMember.find(')', i);
            if (sMember[i] != '(' || nClose == std::string::npos || nClose == i + 1 || nClose > i + 3)
                return -2;
            size_t n = 0;
            for (size_t k = i + 1; k < nClose; ++k)
            {
                if (!isdigit(static_cast<unsigned char>(sMember[k])))
                    return -2;
                n = 10 * n + size_t(sMember[k] - '0');
            }
            vIndices.push_back(n);
            i = nClose + 1;
        }
        const size_t nCount = s.vValues.size();
        if (s.nKind == CEl_Node_Transformation::MATRIX)
            return vIndices.size() == 2 && vIndices[0] < 4 && vIndices[1] < 4 ? int(4 * vIndices[0] + vIndices[1]) : -2;
        return vIndices.size() == 1 && vIndices[0] < nCount ? int(vIndices[0]) : -2;
    }

    // Whether AddFrame composes the frame of the bound channels as the transform stack does. AddFrame writes a
    // matrix channel over the whole transform, and keeps of the static transform only its translation and
    // scale, turning by the sum of the angles of each axis X, then Y, then Z, as the targets' names give the
    // axes (rotateX.ANGLE). So: every channel of the node is bound, its parent turns nothing, and either matrix
    // channels animate the node's one transform, a matrix, or the channels animate angles of rotates about the
    // axes their names give, on a node whose transforms are a translate, rotates about Z, Y and X and a scale by
    // positive factors, each at most once and in this order, with every rotate that turns statically sampled
    // in the frame, or none.
    bool AddFrameComposesStack(const CNodeAnimation &animation, const std::vector<SBoundChannel> &vBound,
                               const CEl_Node &element, const std::vector<std::vector<bool>> &vSampled)
    {
        typedef CEl_Node_Transformation T;
        size_t nChannels = 0;
        for (const CEl_Channel *p = animation.GetFirstChannel(); p; p = p->GetNextOfNode())
            ++nChannels;
        const CEl_Node *pParent = element.GetParent();
        if (nChannels != vBound.size() || (pParent && pParent->HasQuarterTurn()))
            return false;
        const std::vector<T> &v = element.GetTransformStack();
        if (v.size() == 1 && v[0].nKind == T::MATRIX)
            return std::all_of(vBound.begin(), vBound.end(),
                               [](const SBoundChannel &b)
                               { return b.nValue < 0 && b.pChannel->GetTransformationType() == TT_MATRIX; });
        for (const SBoundChannel &b : vBound)
        {
            const int nKind = v[b.nEntry].nKind;
            if (nKind < T::ROTATE_X || nKind > T::ROTATE_Z || b.nValue != 3 ||
                unsigned(b.pChannel->GetTransformationType()) != unsigned(TT_ROTATE_X + (nKind - T::ROTATE_X)))
                return false;
        }
        size_t i = 0;
        if (i < v.size() && v[i].nKind == T::TRANSLATE)
            ++i;
        bool bEveryTurnSampled = true, bNoneSampled = true;
        for (int nAbove = T::ROTATE_Z + 1; i < v.size() && v[i].nKind >= T::ROTATE_X && v[i].nKind < nAbove; ++i)
        {
            nAbove = v[i].nKind;
            bNoneSampled = bNoneSampled && !vSampled[i][3];
            bEveryTurnSampled = bEveryTurnSampled && (v[i].TurnsNothing() || vSampled[i][3]);
        }
        if (i < v.size() && v[i].nKind == T::SCALE &&
            std::all_of(v[i].vValues.begin(), v[i].vValues.end(), [](float f) { return f > 0.0f; }))
            ++i;
        return i == v.size() && (bEveryTurnSampled || bNoneSampled);
    }

    void RebuildMatrix(SNodeTM &sTM)
    {
        YOLTMATRIXf mRot, mTrans;
        YOLTMatrixScalingF(sTM.mMatrix, sTM.sScale.vScale.x, sTM.sScale.vScale.y, sTM.sScale.vScale.z);
        X2MUtils::MatrixRotationQuaternion(mRot, sTM.qRot);
        YOLTMatrixMultiplyF(sTM.mMatrix, sTM.mMatrix, mRot);
        YOLTMatrixTranslationF(mTrans, sTM.vPos.x, sTM.vPos.y, sTM.vPos.z);
        YOLTMatrixMultiplyF(sTM.mMatrix, sTM.mMatrix, mTrans);
    }
} // namespace

bool EulerToQuat(YOLTQUATERNIONf &q, float fX, float fY, float fZ)
{
    const float hx = fX / 180.0f * 3.1415927f * 0.5f;
    const float hy = fY / 180.0f * 3.1415927f * 0.5f;
    const float hz = fZ / 180.0f * 3.1415927f * 0.5f;
    const YOLTQUATERNIONf qX = {-sinf(hx), 0.0f, 0.0f, cosf(hx)};
    const YOLTQUATERNIONf qY = {0.0f, -sinf(hy), 0.0f, cosf(hy)};
    const YOLTQUATERNIONf qZ = {0.0f, 0.0f, -sinf(hz), cosf(hz)};
    YOLTMatrixQuaternionMultiplyF(q, qX, qY);
    YOLTMatrixQuaternionMultiplyF(q, q, qZ);
    YOLTMatrixQuaternionNormalizeF(q);
    return true;
}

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
    m_sNode = s.substr(0, s.find('/'));
}

void CEl_Channel::SetTargetElement(const char *pszTarget)
{
    m_sTargetSid.clear();
    m_sTargetMember.clear();
    const std::string s = pszTarget ? pszTarget : "";
    const size_t nSlash = s.find('/');
    if (nSlash == std::string::npos)
        return;
    const std::string sPath = s.substr(nSlash + 1);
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
    const size_t nSlash = sFull.rfind('/');
    const std::string s = nSlash == std::string::npos ? sFull : sFull.substr(nSlash + 1);
    if (s.empty())
        return;
    const char cLast = LowerLast(s);
    unsigned int nType = TT_NONE;
    switch (tolower(static_cast<unsigned char>(s[0])))
    {
        case 't':
            if (X2MStr::icmp(s.c_str(), "transform", 9) == 0)
                nType = TT_MATRIX;
            else if (X2MStr::icmp(s.c_str(), "trans", 5) == 0 && !AxisType(cLast, TT_TRANSLATE_X, nType))
                nType = TT_TRANSLATE;
            break;
        case 'r':
            if (X2MStr::icmp(s.c_str(), "rot", 3) == 0 && AxisType(cLast, TT_ROTATE_X, nType))
                break;
            {
                // rotateX.ANGLE: the character before the last '.' names the axis.
                const size_t nDot = s.rfind('.');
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
    m_pSampler = DAECast<CDAEObject>(pManager->Search(m_sSource->c_str(), DAE_SEARCH_ANY, DAE_NONE), DAE_SAMPLER);
    if (!m_pSampler)
        return false;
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
    return true;
}

unsigned int CEl_Channel::GetParamCount() const
{
    return m_apAccessors[CH_OUTPUT] ? m_apAccessors[CH_OUTPUT]->GetParamCount() : 0;
}

bool CEl_Channel::GetInputs(float fTime, unsigned int &nKey0, unsigned int &nKey1) const
{
    nKey1 = 0;
    const CEl_Float_array *pTimes = FloatArrayOf(m_apAccessors[CH_INPUT]);
    if (!pTimes || pTimes->GetCount() <= 0)
        return false;
    const unsigned int nCount = unsigned(pTimes->GetCount());
    // Outside the keys the channel holds its first or last key.
    if (fTime < pTimes->GetValue(0))
    {
        nKey0 = nKey1 = 0;
        return true;
    }
    if (fTime >= pTimes->GetValue(int(nCount - 1)))
    {
        nKey0 = nKey1 = nCount - 1;
        return true;
    }
    while (nKey1 < nCount && pTimes->GetValue(int(nKey1)) < fTime)
        ++nKey1;
    if (fTime == pTimes->GetValue(int(nKey1)) && nKey1 < nCount - 1)
        ++nKey1;
    nKey0 = nKey1 - 1;
    return true;
}

bool CEl_Channel::Keys(unsigned int nKey0, unsigned int nKey1, const std::string *&ps0, const std::string *&ps1) const
{
    if (!m_apInputs[CH_INPUT] || !m_apInputs[CH_INTERPOLATION] || !m_apInputs[CH_OUTPUT] ||
        !FloatArrayOf(m_apAccessors[CH_INPUT]) || !FloatArrayOf(m_apAccessors[CH_OUTPUT]))
        return false;
    ps0 = NameAt(m_apAccessors[CH_INTERPOLATION], nKey0);
    ps1 = NameAt(m_apAccessors[CH_INTERPOLATION], nKey1);
    return ps0 && ps1;
}

float CEl_Channel::KeyTime(unsigned int nKey) const
{
    return ValueAt(FloatArrayOf(m_apAccessors[CH_INPUT]), nKey);
}

float CEl_Channel::Fraction(float fTime, unsigned int nKey0, unsigned int nKey1) const
{
    const float t0 = KeyTime(nKey0), t1 = KeyTime(nKey1);
    return t1 == t0 ? 0.0f : (fTime - t0) / (t1 - t0);
}

float CEl_Channel::GetValue(float fTime, unsigned int nKey0, unsigned int nKey1, unsigned int nComponent) const
{
    const std::string *ps0 = nullptr, *ps1 = nullptr;
    if (!Keys(nKey0, nKey1, ps0, ps1))
        return 0.0f;
    const CEl_Float_array *pOut = FloatArrayOf(m_apAccessors[CH_OUTPUT]);
    const uint64_t nStride = m_apAccessors[CH_OUTPUT]->GetStride();
    const float a = ValueAt(pOut, nKey0 * nStride + nComponent);
    if (Is(ps0, "step"))
        return a;
    if (X2MStr::icmp(ps0->c_str(), ps1->c_str()) != 0)
        X2MHub::inst().DisplayMessage(MSG_MIXED_INTERPOLATION);
    const float b = ValueAt(pOut, nKey1 * nStride + nComponent);
    if (Is(ps0, "linear"))
        return a + (b - a) * Fraction(fTime, nKey0, nKey1);
    X2MHub::inst().DisplayMessage(MSG_UNSUPPORTED_INTERPOLATION);
    return 0.0f;
}

YOLTMat4 CEl_Channel::GetValue(float fTime, unsigned int nKey0, unsigned int nKey1) const
{
    const std::string *ps0 = nullptr, *ps1 = nullptr;
    if (!Keys(nKey0, nKey1, ps0, ps1))
        return YOLTMat4();
    const CEl_Float_array *pOut = FloatArrayOf(m_apAccessors[CH_OUTPUT]);
    const uint64_t nStride = m_apAccessors[CH_OUTPUT]->GetStride();
    YOLTMat4 m0, m1;
    if (nKey0 * nStride > UINT_MAX || !X2MUtils::GetMatrixFromArray(unsigned(nKey0 * nStride), pOut, m0))
        return YOLTMat4();
    if (Is(ps0, "step"))
        return m0;
    if (X2MStr::icmp(ps0->c_str(), ps1->c_str()) != 0)
        X2MHub::inst().DisplayMessage(MSG_MIXED_INTERPOLATION);
    if (nKey1 * nStride > UINT_MAX || !X2MUtils::GetMatrixFromArray(unsigned(nKey1 * nStride), pOut, m1))
        return m0;
    if (Is(ps0, "linear"))
        return Fraction(fTime, nKey0, nKey1) < 0.5f ? m0 : m1;
    return YOLTMat4();
}

bool CEl_Channel::GetAnimationInfo(float &fStart, float &fEnd, float &fStep) const
{
    fStart = fEnd = fStep = 0.0f;
    const CEl_Float_array *pTimes = FloatArrayOf(m_apAccessors[CH_INPUT]);
    if (!m_apAccessors[CH_INTERPOLATION] || m_apAccessors[CH_INTERPOLATION]->GetCount() == 0 || !pTimes ||
        pTimes->GetCount() <= 1)
        return false;
    fStart = pTimes->GetValue(0);
    fEnd = pTimes->GetValue(pTimes->GetCount() - 1);
    fStep = pTimes->GetValue(1) - pTimes->GetValue(0);
    const std::string *psFirst = NameAt(m_apAccessors[CH_INTERPOLATION], 0);
    if (!Is(psFirst, "linear") && !Is(psFirst, "step"))
        fStep = 0.0f;
    return true;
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
        case DAE_SOURCE:
        case DAE_INPUT:
        case DAE_SAMPLER: return true;
        default: return false;
    }
}

bool CEl_Animation::GetAnimationInfo(float &fStart, float &fEnd, float &fStep) const
{
    fStart = 1e9f;
    fEnd = 0.0f;
    bool bAny = false;
    auto take = [&](float s, float e, float st)
    {
        fStart = std::min(fStart, s);
        fEnd = std::max(fEnd, e);
        fStep = st;
        bAny = true;
    };
    float s, e, st;
    for (CDAEObject *p = m_pFirstChannel; p; p = p->GetNext())
        if (static_cast<CEl_Channel *>(p)->GetAnimationInfo(s, e, st))
            take(s, e, st);
    for (CDAEObject *p = m_pFirstAnimation; p; p = p->GetNext())
        if (static_cast<CEl_Animation *>(p)->GetAnimationInfo(s, e, st))
            take(s, e, st);
    return bAny;
}

void CNodeAnimation::AddChannel(CEl_Channel *pChannel)
{
    if (!pChannel)
        return;
    DAEAppend(pChannel, m_pFirstChannel, m_pLastChannel, &CEl_Channel::SetNextOfNode);
}

CEl_Library_Animations::~CEl_Library_Animations()
{
    while (m_pFirstNodeAnimation)
    {
        CNodeAnimation *pNext = m_pFirstNodeAnimation->GetNext();
        delete m_pFirstNodeAnimation;
        m_pFirstNodeAnimation = pNext;
    }
    m_pLastNodeAnimation = nullptr;
}

bool CEl_Library_Animations::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_ANIMATION)
        return false;
    DAEAppend(static_cast<CEl_Animation *>(pChild), m_pFirstAnimation, m_pLastAnimation);
    return true;
}

CNodeAnimation *CEl_Library_Animations::FindNodeAnimation(const char *pszName) const
{
    if (!pszName)
        return nullptr;
    for (CNodeAnimation *p = m_pFirstNodeAnimation; p; p = p->GetNext())
        if (X2MStr::icmp(p->GetName(), pszName) == 0)
            return p;
    return nullptr;
}

bool CEl_Library_Animations::DoInitForAnimation(CEl_Animation *pAnimation)
{
    if (!pAnimation)
        return false;
    for (CDAEObject *p = pAnimation->GetFirstAnimation(); p; p = p->GetNext())
        DoInitForAnimation(static_cast<CEl_Animation *>(p));
    for (CDAEObject *p = pAnimation->GetFirstChannel(); p; p = p->GetNext())
    {
        CEl_Channel *pChannel = static_cast<CEl_Channel *>(p);
        const char *pszNode = pChannel->GetNode() ? pChannel->GetNode() : "";
        CNodeAnimation *pNodeAnimation = FindNodeAnimation(pszNode);
        if (!pNodeAnimation)
        {
            pNodeAnimation = new CNodeAnimation;
            pNodeAnimation->SetName(pszNode);
            DAEAppend(pNodeAnimation, m_pFirstNodeAnimation, m_pLastNodeAnimation);
        }
        pNodeAnimation->AddChannel(pChannel);
    }
    return true;
}

bool CEl_Library_Animations::InitNodeAnimationsStructure()
{
    if (m_pFirstNodeAnimation)
        return true;
    for (CDAEObject *p = m_pFirstAnimation; p; p = p->GetNext())
        DoInitForAnimation(static_cast<CEl_Animation *>(p));
    return true;
}

CEl_Node *CEl_Library_Animations::GetElNode(const CDAEObjectManager *pManager, const CNode *pNode)
{
    if (!pManager || !pNode)
        return nullptr;
    // Only nodes of the visual scene own scene-content nodes; library nodes number another list.
    for (auto it = pManager->Begin(DAE_NODE); it != pManager->End(DAE_NODE); ++it)
    {
        CEl_Node *pElement = static_cast<CEl_Node *>(*it);
        if (pElement->GetMEKID() == pNode->nId && pElement->GetBelongsTo() == DAE_VISUAL_SCENE)
            return pElement;
    }
    return nullptr;
}

bool CEl_Library_Animations::AddToNodes(CDAEObjectManager *pManager, SContent *pContent)
{
    if (!pManager || !pContent)
        return false;
    InitNodeAnimationsStructure();
    float fStart = 1e8f, fEnd = 0.0f;
    bool bAny = false;
    for (CDAEObject *p = m_pFirstAnimation; p; p = p->GetNext())
    {
        float s, e;
        if (static_cast<CEl_Animation *>(p)->GetAnimationInfo(s, e, m_fFrameStep))
        {
            fStart = std::min(fStart, s);
            fEnd = std::max(fEnd, e);
            bAny = true;
        }
    }
    if (m_fFrameStep == 0.0f)
        m_fFrameStep = 0.033333f;
    m_nFirstFrame = m_nLastFrame = 0;
    if (bAny)
    {
        const double fFirst = std::floor(double(fStart / m_fFrameStep));
        const double fLast = std::floor(double(fEnd / m_fFrameStep));
        if (!(fLast - fFirst + 1.0 <= double(s_nMaxFrames)) || !std::isfinite(fFirst) || !std::isfinite(fLast) ||
            std::fabs(fFirst) > 1e15)
        {
            X2MHub::inst().ReportError("The animation needs more than %d frames (step %g s); it is not exported.",
                                       int(s_nMaxFrames), double(m_fFrameStep));
            m_fFrameStep = 0.0f;
        }
        else
        {
            m_nFirstFrame = int64_t(fFirst);
            m_nLastFrame = int64_t(fLast);
        }
    }
    else
    {
        m_fFrameStep = 0.0f;
    }
    for (CNode &sNode : pContent->vNodes)
        AddFramesToNode(GetElNode(pManager, &sNode), &sNode);
    // The back end counts last - first + 1 frames; frames before 0 or beyond the 32-bit
    // range are shifted to start at 0.
    if (m_nFirstFrame >= 0 && m_nLastFrame <= INT32_MAX)
    {
        pContent->nFirstFrame = int32_t(m_nFirstFrame);
        pContent->nLastFrame = int32_t(m_nLastFrame);
    }
    else
    {
        pContent->nFirstFrame = 0;
        pContent->nLastFrame = int32_t(m_nLastFrame - m_nFirstFrame);
    }
    return true;
}

bool CEl_Library_Animations::AddFramesToNode(CEl_Node *pElement, CNode *pNode)
{
    if (!pElement || !pNode || m_fFrameStep == 0.0f)
        return false;
    const CNodeAnimation *pAnimation = FindNodeAnimation(pElement->GetName());
    if (!pAnimation)
        pAnimation = FindNodeAnimation(pElement->GetID());
    if (!pAnimation || m_nLastFrame < m_nFirstFrame)
        return true;
    const bool bLightOrCamera =
        pElement->GetNodeType() == CEl_Node::NODE_LIGHT || pElement->GetNodeType() == CEl_Node::NODE_CAMERA;
    std::vector<SBoundChannel> vBound;
    const bool bBound = BindChannels(*pAnimation, *pElement, vBound);
    SNodeTM sFrame;
    // A shear of the static transform is reported with the node; a frame's only once, from the first frame on.
    bool bShearReported = pElement->HoldsShear();
    for (int64_t f = m_nFirstFrame; f <= m_nLastFrame; ++f)
    {
        bool bShear = false;
        if (bBound ? AddStackFrame(pAnimation, vBound, *pElement, f, sFrame, &pNode->sTM, bLightOrCamera, &bShear)
                   : AddFrame(pAnimation, f, sFrame, &pNode->sTM, bLightOrCamera, &bShear))
            pNode->vAnim.push_back(sFrame);
        if (bShear && !bShearReported)
        {
            ProgressUpdate(0,
                           "Warning: Node \"%s\": its animated transform holds a shear from frame %lld, which the "
                           "model cannot keep; those frames are placed by scale, rotation and translation without it.",
                           YOLTPrintableText(pNode->sName.c_str()).c_str(), static_cast<long long>(f));
            bShearReported = true;
        }
    }
    return true;
}

bool CEl_Library_Animations::BindChannels(const CNodeAnimation &animation, const CEl_Node &element,
                                          std::vector<SBoundChannel> &vBound)
{
    vBound.clear();
    std::vector<const CEl_Channel *> vUnbound;
    const std::vector<CEl_Node_Transformation> &vStack = element.GetTransformStack();
    for (const CEl_Channel *p = animation.GetFirstChannel(); p; p = p->GetNextOfNode())
    {
        const int nEntry = element.FindTransform(p->GetTargetSid().c_str());
        const int nValue = nEntry < 0 ? -2 : MemberValue(vStack[size_t(nEntry)], p->GetTargetMember());
        if (nValue < -1)
            vUnbound.push_back(p);
        else
            vBound.push_back({p, size_t(nEntry), nValue});
    }
    if (vBound.empty())
        return false;
    for (const CEl_Channel *p : vUnbound)
        DAEReportLeftOut(*p, "its target \"" + YOLTPrintableText(p->GetTarget() ? p->GetTarget() : "") +
                                 "\" names no transform of its node, nor a value of one");
    return true;
}

bool CEl_Library_Animations::AddStackFrame(const CNodeAnimation *pAnimation, const std::vector<SBoundChannel> &vBound,
                                           const CEl_Node &element, int64_t nFrame, SNodeTM &sOut, const SNodeTM *pBase,
                                           bool bLightOrCamera, bool *pShear) const
{
    if (!pAnimation)
        return false;
    // The samples, in document space, over the static values.
    std::vector<CEl_Node_Transformation> vStack = element.GetTransformStack();
    std::vector<std::vector<bool>> vSampled(vStack.size());
    for (size_t i = 0; i < vStack.size(); ++i)
        vSampled[i].assign(vStack[i].vValues.size(), false);
    const float fTime = float(nFrame) * m_fFrameStep;
    for (const SBoundChannel &b : vBound)
    {
        unsigned int nKey0, nKey1;
        if (!b.pChannel->GetInputs(fTime, nKey0, nKey1))
            continue;
        CEl_Node_Transformation &s = vStack[b.nEntry];
        const auto put = [&](size_t k, float f)
        {
            const bool bAdd = s.IsRotation() && k == 3 && vSampled[b.nEntry][k];
            s.vValues[k] = bAdd ? s.vValues[k] + f : f;
            vSampled[b.nEntry][k] = true;
        };
        if (b.nValue >= 0)
            put(size_t(b.nValue), b.pChannel->GetValue(fTime, nKey0, nKey1, 0));
        else if (s.nKind == CEl_Node_Transformation::MATRIX)
        {
            // The matrix sample is stored for points as columns: its transpose is the document's row order.
            const YOLTMat4 m = b.pChannel->GetValue(fTime, nKey0, nKey1);
            for (size_t k = 0; k < 16; ++k)
                put(k, m.f[4 * (k % 4) + k / 4]);
        }
        else
            for (unsigned int p = 0; p < b.pChannel->GetParamCount() && p < s.vValues.size(); ++p)
                put(p, b.pChannel->GetValue(fTime, nKey0, nKey1, p));
    }
    for (size_t i = 0; i < vStack.size(); ++i)
        if (std::find(vSampled[i].begin(), vSampled[i].end(), true) != vSampled[i].end())
            vStack[i].BuildMatrix();
    if (pShear)
        *pShear = CEl_Node::HoldsShear(vStack);
    if (AddFrameComposesStack(*pAnimation, vBound, element, vSampled))
        return AddFrame(pAnimation, nFrame, sOut, pBase, bLightOrCamera);

    // The stack composed as the node's static transform is.
    const CEl_Node *pParent = element.GetParent();
    sOut = CEl_Node::ContentTransform(CEl_Node::Compose(vStack, element.HasQuarterTurn()),
                                      pParent && pParent->HasQuarterTurn());
    return true;
}

bool CEl_Library_Animations::AddFrame(const CNodeAnimation *pAnimation, int64_t nFrame, SNodeTM &sOut,
                                      const SNodeTM *pBase, bool bLightOrCamera, bool *pShear) const
{
    if (!pAnimation)
        return false;
    float afEuler[3] = {0.0f, 0.0f, 0.0f};
    bool bMatrix = false, bScale = false, bTranslation = false, bRotation = false;
    sOut = pBase ? *pBase : SNodeTM();
    const int nCode = X2MHub::inst().GetSystemConversion();
    // Samples are in document space: components that a channel leaves alone are taken
    // back to it before the whole vector is converted again.
    YOLTVECTOR3f vPos = sOut.vPos;
    UnconvertSpace(vPos, nCode);
    SScale sScale = sOut.sScale;
    X2MUtils::ConvertSpace(sScale, nCode);
    YOLTMat4 mMatrix;

    const float fTime = float(nFrame) * m_fFrameStep;
    for (const CEl_Channel *pChannel = pAnimation->GetFirstChannel(); pChannel; pChannel = pChannel->GetNextOfNode())
    {
        unsigned int nKey0, nKey1;
        if (!pChannel->GetInputs(fTime, nKey0, nKey1))
            continue;
        const ETransformationType eType = pChannel->GetTransformationType();
        const unsigned int nParams = pChannel->GetParamCount();
        for (unsigned int p = 0; p < nParams; ++p)
        {
            if (eType == TT_MATRIX)
            {
                mMatrix = pChannel->GetValue(fTime, nKey0, nKey1);
                bMatrix = true;
                continue;
            }
            const float v = pChannel->GetValue(fTime, nKey0, nKey1, p);
            switch (eType)
            {
                case TT_TRANSLATE_X:
                    vPos.x = v;
                    bTranslation = true;
                    break;
                case TT_TRANSLATE_Y:
                    vPos.y = v;
                    bTranslation = true;
                    break;
                case TT_TRANSLATE_Z:
                    vPos.z = v;
                    bTranslation = true;
                    break;
                case TT_TRANSLATE:
                    if (p < 3)
                    {
                        (&vPos.x)[p] = v;
                        bTranslation = true;
                    }
                    break;
                case TT_ROTATE_X:
                case TT_ROTATE_Y:
                case TT_ROTATE_Z:
                    afEuler[eType - TT_ROTATE_X] += v;
                    bRotation = true;
                    break;
                case TT_SCALE_X:
                    sScale.vScale.x = v;
                    bScale = true;
                    break;
                case TT_SCALE_Y:
                    sScale.vScale.y = v;
                    bScale = true;
                    break;
                case TT_SCALE_Z:
                    sScale.vScale.z = v;
                    bScale = true;
                    break;
                case TT_SCALE:
                    if (p < 3)
                    {
                        (&sScale.vScale.x)[p] = v;
                        bScale = true;
                    }
                    break;
                default: break;
            }
        }
    }

    if (bMatrix)
    {
        // A light or camera is turned as its static transform is (CEl_Node::Compose).
        if (pShear)
            *pShear = X2MUtils::HoldsShear(mMatrix);
        if (bLightOrCamera && X2MUtils::TurnsLightsAndCameras())
            mMatrix = mMatrix * CEl_Node::QuarterTurn();
        X2MUtils::CopyTransform(&sOut, &mMatrix);
        X2MUtils::ConvertSpace(sOut.vPos);
        X2MUtils::ConvertSpace(sOut.qRot);
        X2MUtils::ConvertSpace(sOut.sScale);
    }
    else
    {
        if (!bScale && !bTranslation && !bRotation)
            return true;
        if (bScale)
        {
            sOut.sScale = sScale;
            X2MUtils::ConvertSpace(sOut.sScale);
        }
        if (bTranslation)
        {
            sOut.vPos = vPos;
            X2MUtils::ConvertSpace(sOut.vPos);
        }
        if (bRotation)
        {
            EulerToQuat(sOut.qRot, afEuler[0], afEuler[1], afEuler[2]);
            X2MUtils::ConvertSpace(sOut.qRot);
            if (bLightOrCamera)
                X2MUtils::ModifyRotation(sOut);
        }
    }
    RebuildMatrix(sOut);
    return true;
}
