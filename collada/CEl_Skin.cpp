// Skins: joints and their skinning matrices at the first frame, and the weighting of each triangle corner into its
// place there with at most four normalised influences.
#include "CEl_Skin.h"

#include <algorithm>
#include <cmath>

#include "CDAEObjectManager.h"
#include "CEl_Array.h"
#include "CEl_Geometry.h"
#include "CEl_Morph.h"
#include "CEl_Node.h"
#include "CEl_Source.h"
#include "CEl_Triangles.h"
#include "DAEElementReport.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "X2MTimeline.h"
#include "X2MUtils.h"
#include "YOLTFormat.h"
#include "YOLExportConsole.h"
#include "YOLTPrintable.h"

namespace
{
    const unsigned int kMaxInfluences = 4;

    // The point p (row vector) through the matrix, with or without its translation.
    YOLTVec3 Transform(const YOLTMat4 &m, const YOLTVec3 &p, bool bTranslate)
    {
        const float *f = m.f;
        const float w = bTranslate ? 1.0f : 0.0f;
        return YOLTVec3(p.x * f[0] + p.y * f[4] + p.z * f[8] + w * f[12],
                        p.x * f[1] + p.y * f[5] + p.z * f[9] + w * f[13],
                        p.x * f[2] + p.y * f[6] + p.z * f[10] + w * f[14]);
    }

    // Whether two skinning matrices move a point apart by more than a thousandth of their size.
    bool PosedApart(const YOLTMat4 &a, const YOLTMat4 &b)
    {
        float fSize = 1.0f;
        for (int i = 12; i < 15; ++i)
            fSize = std::max({fSize, std::fabs(a.f[i]), std::fabs(b.f[i])});
        for (int i = 0; i < 16; ++i)
            if (!(std::fabs(a.f[i] - b.f[i]) <= 1e-3f * (i >= 12 ? fSize : 1.0f)))
                return true;
        return false;
    }

    // The joint texts of a name_array or idref_array, null for other arrays.
    const std::string *JointText(const CDAEObject *pArray, unsigned int i)
    {
        if (const CEl_Name_array *p = DAECast<CEl_Name_array>(const_cast<CDAEObject *>(pArray), DAE_NAME_ARRAY))
            return i < unsigned(p->GetCount()) ? &p->GetValue(int(i)) : nullptr;
        if (const CEl_IDREF_array *p = DAECast<CEl_IDREF_array>(const_cast<CDAEObject *>(pArray), DAE_IDREF_ARRAY))
            return i < unsigned(p->GetCount()) ? &p->GetValue(int(i)) : nullptr;
        return nullptr;
    }
} // namespace

bool CEl_Controller::AddChild(CDAEObject *pChild)
{
    if (pChild && pChild->GetType() == DAE_MORPH)
    {
        m_pMorph = static_cast<CEl_Morph *>(pChild);
        return true;
    }
    if (!pChild || pChild->GetType() != DAE_SKIN)
        return false;
    m_pSkin = static_cast<CEl_Skin *>(pChild);
    return true;
}

bool CEl_Skin::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "source", m_sSource);
}

bool CEl_Skin::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_INPUT:
        {
            CEl_Input *pInput = static_cast<CEl_Input *>(pChild);
            if (pInput->GetSemantic() == SEM_INV_BIND_MATRIX)
                m_pInvBindInput = pInput;
            else if (pInput->GetSemantic() == SEM_JOINT)
                m_pJointInput = pInput;
            return true;
        }
        case DAE_SOURCE: return true;
        case DAE_BIND_SHAPE_MATRIX:
        {
            X2MStr::SNumbers r;
            if (!DAEReadFloats(*pChild, pChild->GetValue(), X2MStr::SValueCount::Exactly(16), r))
                return false;
            m_mBindShape = X2MUtils::GetYOLTMatrixFromDAEMatrix(r.vFloats.data());
            return true;
        }
        case DAE_VERTEX_WEIGHTS: m_pWeights = static_cast<CEl_Vertex_weights *>(pChild); return true;
        default: return false;
    }
}

bool CEl_Skin::Init(CDAEObjectManager *pManager)
{
    m_vInvBind.clear();
    m_vJointNodes.clear();
    m_vBind.clear();
    m_pGeometry = nullptr;
    if (!CDAEObject::Init(pManager))
        return false;
    if (m_sSource)
        m_pGeometry =
            DAECast<CEl_Geometry>(pManager->Search(m_sSource->c_str(), DAE_SEARCH_ANY, DAE_GEOMETRY), DAE_GEOMETRY);

    // Inverse bind matrices: a float_array of 16 x m values.
    if (m_pInvBindInput)
    {
        m_pInvBindInput->Init(pManager);
        CEl_Accessor *pAccessor = m_pInvBindInput->GetInitialisedAccessor(pManager);
        const CEl_Float_array *pArray =
            pAccessor ? DAECast<CEl_Float_array>(pAccessor->GetArray(), DAE_FLOAT_ARRAY) : nullptr;
        const unsigned int nValues = pAccessor ? pAccessor->GetArrayValueCount() : 0;
        if (pArray && nValues >= 16 && nValues % 16 == 0)
        {
            m_vInvBind.resize(nValues / 16);
            for (unsigned int i = 0; i < m_vInvBind.size(); ++i)
                if (!X2MUtils::GetMatrixFromArray(16 * i, pArray, m_vInvBind[i]))
                    m_vInvBind[i] = YOLTMat4();
        }
    }

    // Joints: a name_array (by sid, then id) or an idref_array (by id), one per inverse bind matrix.
    if (!m_pJointInput)
        return true;
    m_pJointInput->Init(pManager);
    CEl_Accessor *pAccessor = m_pJointInput->GetInitialisedAccessor(pManager);
    const CDAEObject *pArray = pAccessor ? pAccessor->GetArray() : nullptr;
    if (!pArray || (pArray->GetType() != DAE_NAME_ARRAY && pArray->GetType() != DAE_IDREF_ARRAY))
        return true;
    const unsigned int nJoints = pAccessor->GetArrayValueCount();
    if (nJoints == 0 || nJoints != m_vInvBind.size())
        return true;
    const bool bByName = pArray->GetType() == DAE_NAME_ARRAY;
    m_vJointNodes.assign(nJoints, nullptr);
    m_vBind.assign(nJoints, YOLTMat4());
    m_vFirstFrame.assign(nJoints, YOLTMat4());
    m_vMissing.clear();
    m_bReportedMissing = false;
    for (unsigned int i = 0; i < nJoints; ++i)
    {
        const std::string *psText = JointText(pArray, i);
        if (!psText)
            continue;
        CDAEObject *pFound = nullptr;
        if (bByName)
            pFound = pManager->Search(psText->c_str(), DAE_SEARCH_SID, DAE_NODE);
        if (!pFound)
            pFound = pManager->Search(psText->c_str(), DAE_SEARCH_ID, DAE_NODE);
        if (!pFound)
            pFound = pManager->Search(psText->c_str(), DAE_SEARCH_NAME, DAE_NODE);
        m_vJointNodes[i] = DAECast<CEl_Node>(pFound, DAE_NODE);
        if (!m_vJointNodes[i])
            m_vMissing.push_back(*psText);
    }
    return true;
}

std::string CEl_Skin::Fault() const
{
    if (!m_pGeometry)
        return CYOLTFormat("its skin names no geometry (\"%s\")", m_sSource ? m_sSource->c_str() : "").c_str();
    if (m_vBind.empty() || m_vJointNodes.empty())
        return "its skin has no joints with one inverse bind matrix each";
    if (!m_pWeights)
        return "its skin has no vertex_weights";
    if (m_pWeights->GetJointCount() != m_vJointNodes.size())
        return CYOLTFormat("its vertex_weights name %u joints, its skin has %u", m_pWeights->GetJointCount(),
                           unsigned(m_vJointNodes.size()))
            .c_str();
    return std::string();
}

bool CEl_Skin::AddToNode(CNode *pNode, CEl_Node *pElement, std::vector<CNode> *pNodes, CDAEObject *pFirstMaterial)
{
    if (!Fault().empty())
        return false;
    const char *pszNode = pNode ? pNode->sName.c_str() : "";
    if (!m_bReportedMissing)
        for (const std::string &s : m_vMissing)
            ProgressUpdate(0,
                           "Warning: Node \"%s\": its skin's joint \"%s\" names no node by sid, id or name; its "
                           "influences are left out.",
                           YOLTPrintableText(pszNode).c_str(), YOLTPrintableText(s).c_str());
    m_bReportedMissing = true;
    // The corners where the skin puts them at the first frame, in the frame of the skinned node then.
    const X2MTimeline &timeline = X2MTimeline::Current();
    const YOLTMat4 mPlace = pElement ? timeline.WorldAt(*pElement, 0).inverse() : YOLTMat4();
    for (size_t j = 0; j < m_vJointNodes.size(); ++j)
        if (m_vJointNodes[j])
        {
            m_vFirstFrame[j] = timeline.WorldAt(*m_vJointNodes[j], 0) * m_vInvBind[j] * m_mBindShape;
            m_vBind[j] = mPlace * m_vFirstFrame[j];
        }
    m_pWeights->SetBindMatrices(m_vBind.data());
    m_pWeights->SetFirstFrameMatrices(m_vFirstFrame.data());
    m_pWeights->SetJointNodes(m_vJointNodes.data());
    m_pWeights->SetBindShapeMatrix(mPlace * m_mBindShape);
    const bool bAdded = m_pGeometry->AddToNode(pNode, pElement, pNodes, pFirstMaterial, m_pWeights);
    const std::pair<int, int> apart = m_pWeights->JointsPosedApart();
    if (apart.first >= 0 && timeline.FrameCount() > 1)
    {
        const auto label = [this](int j)
        {
            const CEl_Node *p = m_vJointNodes[size_t(j)];
            return YOLTPrintableText(p->GetName() ? p->GetName() : p->GetID() ? p->GetID() : "");
        };
        ProgressUpdate(0,
                       "Warning: Node \"%s\": at the first frame its skin's joints \"%s\" and \"%s\" are not posed "
                       "alike against their bind pose; the model moves skinned vertices from that frame, so vertices "
                       "weighted to both follow them only approximately.",
                       YOLTPrintableText(pszNode).c_str(), label(apart.first).c_str(), label(apart.second).c_str());
    }
    return bAdded;
}

bool CEl_Vertex_weights::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_INPUT:
        {
            CEl_Input *pInput = static_cast<CEl_Input *>(pChild);
            ++m_nInputs;
            if (pInput->GetSemantic() == SEM_JOINT)
                m_pJointInput = pInput;
            else if (pInput->GetSemantic() == SEM_WEIGHT)
                m_pWeightInput = pInput;
            return true;
        }
        case DAE_SOURCE: return true;
        case DAE_VCOUNT:
        case DAE_V:
        {
            // Whole numbers only: a list read shifted would weight the wrong vertices.
            X2MStr::SNumbers r;
            const bool bRead = DAEReadInts(*pChild, pChild->GetValue(), X2MStr::SValueCount::Any(), r, false);
            (pChild->GetType() == DAE_VCOUNT ? m_vVCount : m_vV) = r.vInts;
            (pChild->GetType() == DAE_VCOUNT ? m_bHasVCount : m_bHasV) = bRead;
            return bRead;
        }
        default: return false;
    }
}

bool CEl_Vertex_weights::Init(CDAEObjectManager *pManager)
{
    m_vStart.clear();
    m_pWeightArray = nullptr;
    m_nJointCount = 0;
    if (!CDAEObject::Init(pManager))
        return false;
    if (m_bHasVCount && m_bHasV)
    {
        uint64_t nTotal = 0;
        m_vStart.reserve(m_vVCount.size());
        for (int n : m_vVCount)
        {
            m_vStart.push_back(nTotal);
            nTotal += uint64_t(std::max(n, 0)) * m_nInputs;
        }
        if (m_vV.size() < nTotal)
            m_vStart.clear();
    }
    if (m_pWeightInput)
    {
        m_pWeightInput->Init(pManager);
        CEl_Accessor *pAccessor = m_pWeightInput->GetInitialisedAccessor(pManager);
        if (pAccessor && pAccessor->GetArrayType() == DAE_FLOAT_ARRAY)
            m_pWeightArray = pAccessor->GetArray();
    }
    if (m_pJointInput)
    {
        m_pJointInput->Init(pManager);
        CEl_Accessor *pAccessor = m_pJointInput->GetInitialisedAccessor(pManager);
        if (pAccessor && (pAccessor->GetArrayType() == DAE_NAME_ARRAY || pAccessor->GetArrayType() == DAE_IDREF_ARRAY))
            m_nJointCount = pAccessor->GetArrayValueCount();
    }
    m_vReported.assign(m_nJointCount, false);
    return true;
}

bool CEl_Vertex_weights::ApplyVertexWeights(int nIndex, SVertex &sVertex, SModifier &sModifier)
{
    if (nIndex < 0 || size_t(nIndex) >= m_vVCount.size() || !m_bHasVCount || m_vStart.empty() || !m_pWeightArray ||
        !m_pJointInput || !m_pBindMatrices || !m_ppJointNodes)
        return false;
    if (!sVertex.bHasPos && !sVertex.bHasNormal)
        return true;
    const CEl_Float_array *pWeights = static_cast<const CEl_Float_array *>(m_pWeightArray);

    struct SInfluence
    {
        int nJoint;
        float fWeight;
    };
    SInfluence asSlots[kMaxInfluences];
    unsigned int nSlots = 0;
    // The weight of every influence read, the ones beyond the four kept included.
    double fTotal = 0.0;
    const int nInfluences = std::max(m_vVCount[size_t(nIndex)], 0);
    const int nJointOffset = m_pJointInput->GetOffset();
    const int nWeightOffset = m_pWeightInput ? m_pWeightInput->GetOffset() : -1;
    for (int k = 0; k < nInfluences; ++k)
    {
        const int64_t nBase = int64_t(m_vStart[size_t(nIndex)]) + int64_t(k) * m_nInputs;
        const int64_t nJointAt = nBase + nJointOffset, nWeightAt = nBase + nWeightOffset;
        // Offsets come from the file: an influence outside v is skipped.
        if (nJointAt < 0 || nJointAt >= int64_t(m_vV.size()) || nWeightAt < 0 || nWeightAt >= int64_t(m_vV.size()))
            continue;
        const int nWeightIndex = m_vV[size_t(nWeightAt)];
        SInfluence s = {m_vV[size_t(nJointAt)], (nWeightIndex >= 0 && nWeightIndex < pWeights->GetCount())
                                                    ? pWeights->GetValue(nWeightIndex)
                                                    : 0.0f};
        // A weight that is not a finite number would reach the model file: the influence is left out.
        if (!std::isfinite(s.fWeight))
        {
            if (!m_bReportedNotFinite)
            {
                m_bReportedNotFinite = true;
                const char *pszArray = pWeights->GetID() ? pWeights->GetID() : "";
                ProgressUpdate(0,
                               "Warning: float_array \"%s\" holds a skin weight that is not a finite number; the "
                               "influences with such a weight are ignored.",
                               YOLTPrintableText(pszArray).c_str());
            }
            continue;
        }
        fTotal += double(s.fWeight);
        if (nSlots < kMaxInfluences)
        {
            asSlots[nSlots++] = s;
            continue;
        }
        unsigned int nLightest = 0;
        for (unsigned int j = 1; j < kMaxInfluences; ++j)
            if (asSlots[j].fWeight < asSlots[nLightest].fWeight)
                nLightest = j;
        if (s.fWeight > asSlots[nLightest].fWeight)
            asSlots[nLightest] = s;
        X2MHub::inst().DisplayMessage(MSG_TOO_MANY_BONES);
    }

    // The model keeps the document's weights, the four kept rescaled to the sum of all when some were dropped.
    // The corner is placed by its weights normalised: the model's blend of its joints, weighted as the document
    // weights them, then puts it where the skin does, also where the weights do not sum to 1.
    double fSum = 0.0;
    for (unsigned int j = 0; j < nSlots; ++j)
        fSum += double(asSlots[j].fWeight);
    float fScale = 1.0f;
    if (fSum >= 0.00001 && fTotal != fSum)
    {
        fScale = float(fTotal / fSum);
        // Weights left out whose share is too small to change a kept one are not said to be rescaled.
        if (fScale != 1.0f)
            X2MHub::inst().DisplayMessage(MSG_RESCALING_BONE_WEIGHTS);
    }
    // Normalised over the influences that move the corner (a joint left out of the model moves nothing).
    double fMoving = 0.0;
    for (unsigned int j = 0; j < nSlots; ++j)
    {
        const int nJoint = asSlots[j].nJoint;
        if (nJoint >= 0 && unsigned(nJoint) < m_nJointCount && m_ppJointNodes[nJoint] &&
            m_ppJointNodes[nJoint]->GetMEKID() >= 0)
            fMoving += double(asSlots[j].fWeight);
    }
    const float fNormalise = std::fabs(fMoving) >= 0.00001 ? float(1.0 / fMoving) : 1.0f;

    SBonedVtx sBoned;
    YOLTVec3 vPos, vNormal;
    int nFirstJoint = -1;
    for (unsigned int j = 0; j < nSlots; ++j)
    {
        const int nJoint = asSlots[j].nJoint;
        if (nJoint < 0 || unsigned(nJoint) >= m_nJointCount || !m_ppJointNodes[nJoint])
            continue;
        const CEl_Node *pJoint = m_ppJointNodes[nJoint];
        if (pJoint->GetMEKID() < 0)
        {
            // A bone index of -1 would reach the model file: the influence is left out.
            if (!m_vReported[size_t(nJoint)])
            {
                m_vReported[size_t(nJoint)] = true;
                const char *pszJoint = pJoint->GetName() ? pJoint->GetName() : pJoint->GetID();
                ProgressUpdate(0, "Warning: Joint '%s' has no node in the model; its influences are ignored.",
                               YOLTPrintableText(pszJoint).c_str());
            }
            continue;
        }
        const float w = asSlots[j].fWeight * fScale;
        const float fPlace = asSlots[j].fWeight * fNormalise;
        // The model blends joints from the first frame: exact where the joints of a vertex are posed alike there.
        if (m_pFirstFrame && w != 0.0f && m_JointsApart.first < 0)
        {
            if (nFirstJoint < 0)
                nFirstJoint = nJoint;
            else if (PosedApart(m_pFirstFrame[nFirstJoint], m_pFirstFrame[nJoint]))
                m_JointsApart = {nFirstJoint, nJoint};
        }
        CBoneWeight sWeight;
        sWeight.nBone = pJoint->GetMEKID();
        sWeight.fWeight = w;
        sBoned.vWeights.push_back(sWeight);
        const YOLTMat4 &m = m_pBindMatrices[nJoint];
        if (sVertex.bHasPos)
            vPos += Transform(m, sVertex.vPos, true) * fPlace;
        if (sVertex.bHasNormal)
            vNormal += Transform(m, sVertex.vNormal, false) * fPlace;
    }

    if (sBoned.vWeights.empty())
    {
        // Nothing moved the corner: it keeps its bind-shape position rather than the origin.
        vPos = Transform(m_mBindShape, sVertex.vPos, true);
        vNormal = Transform(m_mBindShape, sVertex.vNormal, false);
    }
    if (sVertex.bHasPos)
        sVertex.vPos = vPos;
    if (sVertex.bHasNormal)
        sVertex.vNormal = vNormal;
    sModifier.vBoned.push_back(sBoned);
    return true;
}
