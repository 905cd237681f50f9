// Skins: joints and their skinning matrices at the first frame, and the weighting of each triangle corner into its
// place there with at most four normalised influences.
#include "CEl_Skin.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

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
    // The number of influences ApplyVertexWeights keeps for a corner and the size of its slot
    // array. Further influences compete by weight with the ones already held.
    const unsigned int kMaxInfluences = 4;

    // The point p (row vector) through the matrix, with or without its translation.
    YOLTVec3 Transform(const YOLTMat4 &m, const YOLTVec3 &p, bool bTranslate)
    {
        // Elements 12 to 14 hold the translation. With f[12] = 10 and otherwise identity, the
        // point (1, 2, 3) becomes (11, 2, 3), while the same values passed as a direction stay (1,
        // 2, 3), which is what normals need.
        const float *f = m.f;
        const float w = bTranslate ? 1.0f : 0.0f;
        return YOLTVec3(p.x * f[0] + p.y * f[4] + p.z * f[8] + w * f[12],
                        p.x * f[1] + p.y * f[5] + p.z * f[9] + w * f[13],
                        p.x * f[2] + p.y * f[6] + p.z * f[10] + w * f[14]);
    }

    // Whether two skinning matrices move a point apart by more than a thousandth of their size.
    bool PosedApart(const YOLTMat4 &a, const YOLTMat4 &b)
    {
        // Rotation and scale elements are compared within 0.001. Translations use 0.001 of the
        // largest translation component of either matrix, but at least 0.001: with a component of
        // 500 the tolerance is 0.5.
        float fSize = 1.0f;
        for (int i = 12; i < 15; ++i)
            fSize = std::max({fSize, std::fabs(a.f[i]), std::fabs(b.f[i])});
        // The test is written as "not within tolerance", so that a NaN difference, for which every
        // comparison is false, counts as apart.
        for (int i = 0; i < 16; ++i)
            if (!(std::fabs(a.f[i] - b.f[i]) <= 1e-3f * (i >= 12 ? fSize : 1.0f)))
                return true;
        return false;
    }

    // The joint texts of a name_array or idref_array, null for other arrays.
    const std::string *JointText(const CDAEObject *pArray, unsigned int i)
    {
        // The result points into the array's own storage, so it is usable only while the array
        // lives and is unchanged. An index past the end gives null rather than a read outside the
        // array.
        if (const CEl_Name_array *p = DAECast<CEl_Name_array>(const_cast<CDAEObject *>(pArray), DAE_NAME_ARRAY))
            return i < unsigned(p->GetCount()) ? &p->GetValue(int(i)) : nullptr;
        if (const CEl_IDREF_array *p = DAECast<CEl_IDREF_array>(const_cast<CDAEObject *>(pArray), DAE_IDREF_ARRAY))
            return i < unsigned(p->GetCount()) ? &p->GetValue(int(i)) : nullptr;
        return nullptr;
    }

    // A node as a warning names it: its name and its id, those it has.
    std::string NodeLabel(const CEl_Node &node)
    {
        // A node with both reads as: node "Hip", id "hip1". An empty name or id counts as absent.
        const std::string sName =
            node.GetName() && *node.GetName() ? "node \"" + YOLTPrintableText(node.GetName()) + "\"" : "";
        const std::string sId = node.GetID() && *node.GetID() ? "id \"" + YOLTPrintableText(node.GetID()) + "\"" : "";
        if (sName.empty() && sId.empty())
            return "a node with neither name nor id";
        return sName + (sName.empty() || sId.empty() ? "" : ", ") + sId;
    }

    // The nodes below a skeleton's roots (each root included), each visited once, by sid, id and name: the first
    // in document order, the roots taken in turn.
    class CNodeIndex
    {
    public:
        enum EKey
        {
            SID,
            ID,
            NAME,
            // Not a key: it sizes the array of maps and has to stay last.
            KEY_COUNT
        };

        // Walks depth first with its own stack instead of recursion, so the depth of the node
        // hierarchy does not use up the call stack.
        explicit CNodeIndex(const std::vector<CEl_Node *> &vRoots)
        {
            // Shared by all the roots: a root that lies below another root is indexed once, so its
            // joints are not counted twice and reported as ambiguous.
            std::unordered_set<const CEl_Node *> visited;
            for (CEl_Node *pRoot : vRoots)
            {
                std::vector<CEl_Node *> vStack = {pRoot};
                while (!vStack.empty())
                {
                    CEl_Node *pNode = vStack.back();
                    vStack.pop_back();
                    if (!pNode || !visited.insert(pNode).second)
                        continue;
                    Add(SID, pNode->GetSID(), pNode);
                    Add(ID, pNode->GetID(), pNode);
                    Add(NAME, pNode->GetName(), pNode);
                    // Children pushed last first, so that they are visited in document order.
                    const size_t nAt = vStack.size();
                    for (CDAEObject *pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNext())
                        if (CEl_Node *pChildNode = DAECast<CEl_Node>(pChild, DAE_NODE))
                            vStack.push_back(pChildNode);
                    // Children A, B, C are pushed in that order and turned into C, B, A, so A and
                    // everything below it is popped before B. Only the entries from nAt on are
                    // reversed; the nodes waiting from higher levels keep their order.
                    std::reverse(vStack.begin() + std::ptrdiff_t(nAt), vStack.end());
                }
            }
            // True without roots and also when every root is null; FindJoints then uses the
            // results for the whole document.
            m_bEmpty = visited.empty();
        }

        bool Empty() const { return m_bEmpty; }

        // The first node whose text of that key is the text (after one optional leading '#'), or null; pnNodes
        // (when given) receives how many nodes carry it.
        CEl_Node *Find(EKey eKey, const std::string &sText, size_t *pnNodes = nullptr) const
        {
            // One '#' is removed from the text looked for, not from the keys: "#hip" finds the
            // node stored under "hip".
            const auto it = m_aMaps[eKey].find(!sText.empty() && sText[0] == '#' ? sText.substr(1) : sText);
            const bool bFound = it != m_aMaps[eKey].end();
            if (pnNodes)
                *pnNodes = bFound ? it->second.second : 0;
            return bFound ? it->second.first : nullptr;
        }

    private:
        void Add(EKey eKey, const char *pszText, CEl_Node *pNode)
        {
            // emplace leaves an existing entry alone, so the first node visited stays while the
            // count rises. Three nodes with the sid "hip" give the first of them and the count 3.
            // A null text is not indexed.
            if (pszText)
                ++m_aMaps[eKey].emplace(pszText, std::make_pair(pNode, size_t(0))).first->second.second;
        }

        // One map per key, each from the text to the first node carrying it and the number of
        // nodes that do.
        std::unordered_map<std::string, std::pair<CEl_Node *, size_t>> m_aMaps[KEY_COUNT];
        bool m_bEmpty = true;
    };
} // namespace

// Keeps one morph and one skin; a later child of the same type replaces the earlier pointer. The
// type test is what makes the static_cast valid.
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

// The reference is kept as text and resolved in Init, so the geometry need not have been read
// before the skin.
bool CEl_Skin::AddAttribute(const char *pszName, const char *pszValue)
{
    return AddAttributeOr(pszName, pszValue, "source", m_sSource);
}

// Sources are accepted without being stored, because Init reaches their arrays through the
// accessors of the two inputs. Inputs with other semantics are accepted and ignored.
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
            // Anything but 16 readable numbers refuses the child and leaves the bind shape matrix
            // as it was.
            if (!DAEReadFloats(*pChild, pChild->GetValue(), X2MStr::SValueCount::Exactly(16), r))
                return false;
            m_mBindShape = X2MUtils::GetYOLTMatrixFromDAEMatrix(r.vFloats.data());
            return true;
        }
        case DAE_VERTEX_WEIGHTS: m_pWeights = static_cast<CEl_Vertex_weights *>(pChild); return true;
        default: return false;
    }
}

// Starts by clearing what an earlier run resolved. Unusable joints or matrices do not make it
// fail: it returns true with the joint texts empty, and Fault later turns that into a message. The
// matrices have to be read before the joint texts, whose count is checked against them.
bool CEl_Skin::Init(CDAEObjectManager *pManager)
{
    m_vInvBind.clear();
    m_vJointTexts.clear();
    m_vDocumentJoints.clear();
    m_vDocumentShared.clear();
    m_vJointsById.clear();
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
        // 48 values give three matrices; 50 give none, which in turn leaves the skin without
        // joints.
        if (pArray && nValues >= 16 && nValues % 16 == 0)
        {
            m_vInvBind.resize(nValues / 16);
            // An unreadable matrix is replaced rather than skipped, so that matrix i still belongs
            // to joint i.
            for (unsigned int i = 0; i < m_vInvBind.size(); ++i)
                if (!X2MUtils::GetMatrixFromArray(16 * i, pArray, m_vInvBind[i]))
                    m_vInvBind[i] = YOLTMat4();
        }
    }

    // Joint texts: a name_array's (sids) or an idref_array's (ids), one per inverse bind matrix.
    if (!m_pJointInput)
        return true;
    m_pJointInput->Init(pManager);
    CEl_Accessor *pAccessor = m_pJointInput->GetInitialisedAccessor(pManager);
    const CDAEObject *pArray = pAccessor ? pAccessor->GetArray() : nullptr;
    if (!pArray || (pArray->GetType() != DAE_NAME_ARRAY && pArray->GetType() != DAE_IDREF_ARRAY))
        return true;
    const unsigned int nJoints = pAccessor->GetArrayValueCount();
    // Joint i uses matrix i throughout, so lists of different lengths cannot be paired and none of
    // the joints are taken.
    if (nJoints == 0 || nJoints != m_vInvBind.size())
        return true;
    m_bJointsByName = pArray->GetType() == DAE_NAME_ARRAY;
    for (unsigned int i = 0; i < nJoints; ++i)
    {
        const std::string *psText = JointText(pArray, i);
        // A text that cannot be read is stored as an empty string to keep the indices in step with
        // the matrices.
        m_vJointTexts.push_back(psText ? *psText : std::string());
    }

    // In the whole document, for instances without a skeleton: the first node in document order.
    for (const std::string &sText : m_vJointTexts)
    {
        const char *pszText = sText.c_str();
        // The id lookup is made for both array types: it is the second choice for sids and the
        // first for idrefs, and FindJoints reuses its result for idrefs. The name is the last
        // resort for both.
        CDAEObject *pById = pManager->Search(pszText, DAE_SEARCH_ID, DAE_NODE);
        CDAEObject *pFound = m_bJointsByName ? pManager->Search(pszText, DAE_SEARCH_SID, DAE_NODE) : nullptr;
        size_t nMatches = pFound ? pManager->Count(pszText, DAE_SEARCH_SID, DAE_NODE) : 0;
        if (!pFound && pById)
        {
            pFound = pById;
            // An id is taken to be unique, so a joint found this way is not reported as shared.
            nMatches = 1;
        }
        if (!pFound)
        {
            pFound = pManager->Search(pszText, DAE_SEARCH_NAME, DAE_NODE);
            nMatches = pFound ? pManager->Count(pszText, DAE_SEARCH_NAME, DAE_NODE) : 0;
        }
        // These three lists grow together, one entry per joint text, with null for a joint that
        // was not found.
        m_vJointsById.push_back(DAECast<CEl_Node>(pById, DAE_NODE));
        m_vDocumentJoints.push_back(DAECast<CEl_Node>(pFound, DAE_NODE));
        m_vDocumentShared.push_back(nMatches > 1);
    }
    return true;
}

// Returns one entry per joint text, null where nothing matches, and fills pvShared in parallel.
// Searching below the roots matters when two characters in a document both have a joint with the
// sid "hip": each instance then gets the one of its own skeleton.
std::vector<CEl_Node *> CEl_Skin::FindJoints(const std::vector<CEl_Node *> &vRoots, std::vector<bool> *pvShared) const
{
    const CNodeIndex index(vRoots);
    if (index.Empty())
    {
        if (pvShared)
            *pvShared = m_vDocumentShared;
        return m_vDocumentJoints;
    }
    std::vector<CEl_Node *> vJoints;
    if (pvShared)
        pvShared->clear();
    for (size_t i = 0; i < m_vJointTexts.size(); ++i)
    {
        const std::string &sText = m_vJointTexts[i];
        size_t nNodes = 0;
        // An idref was already resolved by Init over the whole document, so it is accepted even
        // when the node lies outside the skeleton, and its count of 0 means not shared. A sid is
        // looked up below the roots only.
        CEl_Node *pFound = m_bJointsByName ? index.Find(CNodeIndex::SID, sText, &nNodes) : m_vJointsById[i];
        if (!pFound && m_bJointsByName)
            pFound = index.Find(CNodeIndex::ID, sText, &nNodes);
        if (!pFound)
            pFound = index.Find(CNodeIndex::NAME, sText, &nNodes);
        vJoints.push_back(pFound);
        // Each Find overwrites nNodes, with 0 when it fails, so the count belongs to the lookup
        // that succeeded or to the last one tried.
        if (pvShared)
            pvShared->push_back(nNodes > 1);
    }
    return vJoints;
}

// An empty string means the skin can be used. AddToNode relies on these checks: afterwards the
// geometry and weights exist, and the joint texts, inverse bind matrices and weight joints are
// equal in number.
std::string CEl_Skin::Fault() const
{
    if (!m_pGeometry)
        return CYOLTFormat("its skin names no geometry (\"%s\")", m_sSource ? m_sSource->c_str() : "").c_str();
    if (m_vJointTexts.empty())
        return "its skin has no joints with one inverse bind matrix each";
    if (!m_pWeights)
        return "its skin has no vertex_weights";
    // ApplyVertexWeights checks joint indices against the count of vertex_weights, yet indexes
    // arrays sized by the skin's joints. Equal counts keep those reads inside the arrays.
    if (m_pWeights->GetJointCount() != m_vJointTexts.size())
        return CYOLTFormat("its vertex_weights name %u joints, its skin has %u", m_pWeights->GetJointCount(),
                           unsigned(m_vJointTexts.size()))
            .c_str();
    return std::string();
}

// Adds the warnings to what FindJoints returns; the result still has a null for each joint not
// found, so its indices match those in the weights.
std::vector<CEl_Node *> CEl_Skin::InstanceJoints(const std::string &sNode, const SSkeleton &sSkeleton) const
{
    // The skeleton's roots; where it names none, the whole document.
    std::vector<CEl_Node *> vRoots;
    std::string sRoots;
    for (size_t k = 0; k < sSkeleton.vTexts.size(); ++k)
    {
        const std::string sText = YOLTPrintableText(sSkeleton.vTexts[k]);
        // The roots run parallel to the texts; a text beyond the end of the roots is treated as
        // one that names no node.
        CEl_Node *pRoot = k < sSkeleton.vRoots.size() ? sSkeleton.vRoots[k] : nullptr;
        if (pRoot)
        {
            vRoots.push_back(pRoot);
            sRoots += (sRoots.empty() ? "\"" : ", \"") + sText + "\"";
        }
        else
            ProgressUpdate(0, "Warning: Node \"%s\": its skeleton \"%s\" names no node; it is left out.", sNode.c_str(),
                           sText.c_str());
    }
    // Said only when skeletons were named and none could be used. An instance that names none
    // searches the whole document without this warning.
    if (vRoots.empty() && !sSkeleton.vTexts.empty())
        ProgressUpdate(0, "Warning: Node \"%s\": its skin's joints are looked for in the whole document.",
                       sNode.c_str());

    // Each joint not found, and the joints that several nodes below the roots (or of the document) carry.
    std::vector<bool> vFoundOnSeveral;
    const std::vector<CEl_Node *> vJoints = FindJoints(vRoots, &vFoundOnSeveral);
    // Shared joints are collected so that one warning covers them: with five of them it names the
    // first and adds " (and 4 more)".
    std::vector<std::string> vShared;
    const CEl_Node *pFirstShared = nullptr;
    for (size_t j = 0; j < vJoints.size(); ++j)
    {
        const std::string sJoint = YOLTPrintableText(m_vJointTexts[j]);
        if (!vJoints[j] && vRoots.empty())
            ProgressUpdate(0,
                           "Warning: Node \"%s\": its skin's joint \"%s\" names no node by sid, id or name; its "
                           "influences are left out.",
                           sNode.c_str(), sJoint.c_str());
        else if (!vJoints[j])
            ProgressUpdate(0,
                           "Warning: Node \"%s\": its skin's joint \"%s\" names no node by sid, id or name below "
                           "its skeleton %s; its influences are left out.",
                           sNode.c_str(), sJoint.c_str(), sRoots.c_str());
        else if (vFoundOnSeveral[j])
        {
            vShared.push_back(sJoint);
            // Set together with the first entry of vShared and only for a joint that was found, so
            // it can be dereferenced whenever vShared is not empty.
            pFirstShared = pFirstShared ? pFirstShared : vJoints[j];
        }
    }
    if (!vShared.empty() && !vRoots.empty())
        ProgressUpdate(0,
                       "Warning: Node \"%s\": its skin's joint \"%s\"%s names several nodes below its skeleton %s; the "
                       "first in the document is used (\"%s\": %s).",
                       sNode.c_str(), vShared[0].c_str(),
                       vShared.size() > 1 ? CYOLTFormat(" (and %u more)", unsigned(vShared.size() - 1)).c_str() : "",
                       sRoots.c_str(), vShared[0].c_str(), NodeLabel(*pFirstShared).c_str());
    else if (!vShared.empty())
        ProgressUpdate(0,
                       "Warning: Node \"%s\": its skin's joint \"%s\"%s names several nodes and no skeleton says "
                       "below which to look; the first in the document is used.",
                       sNode.c_str(), vShared[0].c_str(),
                       vShared.size() > 1 ? CYOLTFormat(" (and %u more)", unsigned(vShared.size() - 1)).c_str() : "");
    return vJoints;
}

// Finds the joints, computes a matrix for each at frame 0, and lends these to the weights while
// the geometry is added. Returns false without changing the node if Fault has anything to report;
// otherwise the result is that of the geometry.
bool CEl_Skin::AddToNode(CNode *pNode, CEl_Node *pElement, std::vector<CNode> *pNodes, CDAEObject *pFirstMaterial,
                         const SSkeleton &sSkeleton)
{
    if (!Fault().empty())
        return false;
    const std::string sNode = YOLTPrintableText(pNode ? pNode->sName.c_str() : "");
    const std::vector<CEl_Node *> vJoints = InstanceJoints(sNode, sSkeleton);

    // The corners where the skin puts them at the first frame, in the frame of the skinned node then.
    const X2MTimeline &timeline = X2MTimeline::Current();
    // The inverse of the node's world matrix brings skinned positions from world space back into
    // the node's own frame. Without an element they stay in world space.
    const YOLTMat4 mPlace = pElement ? timeline.WorldAt(*pElement, 0).inverse() : YOLTMat4();
    std::vector<YOLTMat4> vBind(vJoints.size()), vFirstFrame(vJoints.size());
    for (size_t j = 0; j < vJoints.size(); ++j)
        if (vJoints[j])
        {
            // Read from right to left: the bind shape, then into the joint's space at bind time,
            // then out with the joint's world matrix at frame 0. If the joint still stands in its
            // bind pose, the last two cancel and only the bind shape remains. Joints not found
            // keep a default matrix that is not read.
            vFirstFrame[j] = timeline.WorldAt(*vJoints[j], 0) * m_vInvBind[j] * m_mBindShape;
            vBind[j] = mPlace * vFirstFrame[j];
        }
    // The weights keep pointers into these local vectors, so the vectors must not be resized or go
    // out of scope before Unbind.
    m_pWeights->Bind(vJoints.data(), vBind.data(), vFirstFrame.data(), mPlace * m_mBindShape);
    const bool bAdded = m_pGeometry->AddToNode(pNode, pElement, pNodes, pFirstMaterial, m_pWeights);
    // Read only after the geometry was added, because the pair is found while the corners are
    // being placed.
    const std::pair<int, int> apart = m_pWeights->JointsPosedApart();
    m_pWeights->Unbind();
    // With a single frame nothing moves after the first, so there is no approximation to warn
    // about.
    if (apart.first >= 0 && timeline.FrameCount() > 1)
    {
        const auto label = [&vJoints](int j)
        {
            // Only joints that have a node are compared, so this pointer is not null.
            const CEl_Node *p = vJoints[size_t(j)];
            return YOLTPrintableText(p->GetName() ? p->GetName() : p->GetID() ? p->GetID() : "");
        };
        ProgressUpdate(0,
                       "Warning: Node \"%s\": at the first frame its skin's joints \"%s\" and \"%s\" are not posed "
                       "alike against their bind pose; the model moves skinned vertices from that frame, so vertices "
                       "weighted to both follow them only approximately.",
                       sNode.c_str(), label(apart.first).c_str(), label(apart.second).c_str());
    }
    return bAdded;
}

// Stores the pointers without copying, so the caller's arrays must hold an entry for each of the
// m_nJointCount joints and last until Unbind.
void CEl_Vertex_weights::Bind(CEl_Node *const *ppJointNodes, const YOLTMat4 *pBindMatrices, const YOLTMat4 *pFirstFrame,
                              const YOLTMat4 &mBindShape)
{
    m_ppJointNodes = ppJointNodes;
    m_pBindMatrices = pBindMatrices;
    m_pFirstFrame = pFirstFrame;
    m_mBindShape = mBindShape;
    // A first value of -1 means that no pair posed apart has been met in this binding.
    m_JointsApart = {-1, -1};
    // Joints without a node in the model are reported once per binding, so a later instance of the
    // same skin warns again.
    m_vReported.assign(m_nJointCount, false);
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
            // Every input counts, also one with another semantic, since each takes up one number
            // per influence in v. The total is the stride Init and ApplyVertexWeights step by.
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
            // After a failed read the matching flag is false; Init then builds no start positions
            // and no corner is weighted.
            const bool bRead = DAEReadInts(*pChild, pChild->GetValue(), X2MStr::SValueCount::Any(), r, false);
            (pChild->GetType() == DAE_VCOUNT ? m_vVCount : m_vV) = r.vInts;
            (pChild->GetType() == DAE_VCOUNT ? m_bHasVCount : m_bHasV) = bRead;
            return bRead;
        }
        default: return false;
    }
}

// Turns the counts per vertex into start positions in v, so that a corner can be looked up
// directly. Counts of 2, 1, 3 with two inputs give the starts 0, 4, 6 and need 12 numbers.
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
            // A negative count is treated as 0, and the sum is kept in 64 bits so that large
            // counts cannot wrap and pass the length check.
            m_vStart.push_back(nTotal);
            nTotal += uint64_t(std::max(n, 0)) * m_nInputs;
        }
        // If v is too short, all starts are dropped and no vertex is weighted, not just the last
        // ones. Surplus numbers are ignored.
        if (m_vV.size() < nTotal)
            m_vStart.clear();
    }
    if (m_pWeightInput)
    {
        m_pWeightInput->Init(pManager);
        CEl_Accessor *pAccessor = m_pWeightInput->GetInitialisedAccessor(pManager);
        // ApplyVertexWeights casts this pointer without a check, so only a float_array may be
        // stored.
        if (pAccessor && pAccessor->GetArrayType() == DAE_FLOAT_ARRAY)
            m_pWeightArray = pAccessor->GetArray();
    }
    if (m_pJointInput)
    {
        m_pJointInput->Init(pManager);
        CEl_Accessor *pAccessor = m_pJointInput->GetInitialisedAccessor(pManager);
        // With another array type the count stays 0, which Fault reports as a mismatch with the
        // skin's joints.
        if (pAccessor && (pAccessor->GetArrayType() == DAE_NAME_ARRAY || pAccessor->GetArrayType() == DAE_IDREF_ARRAY))
            m_nJointCount = pAccessor->GetArrayValueCount();
    }
    m_vReported.assign(m_nJointCount, false);
    return true;
}

// Picks the influences of vertex nIndex, moves the corner to its place at the first frame and
// appends its bone weights to the modifier. mPlaced receives the blended matrix that was used. On
// false the vertex and the modifier are unchanged and mPlaced is a default matrix. Needs Init and
// a current Bind.
bool CEl_Vertex_weights::ApplyVertexWeights(int nIndex, SVertex &sVertex, SModifier &sModifier, YOLTMat4 &mPlaced)
{
    mPlaced = YOLTMat4();
    if (nIndex < 0 || size_t(nIndex) >= m_vVCount.size() || !m_bHasVCount || m_vStart.empty() || !m_pWeightArray ||
        !m_pJointInput || !m_pBindMatrices || !m_ppJointNodes)
        return false;
    // With neither position nor normal there is nothing to place, and the modifier gets no entry.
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
        // With the starts 0, 4, 6 and two inputs, influence 1 of vertex 2 has its base at 6 + 2 =
        // 8; offsets 0 and 1 then read the joint from v[8] and the weight index from v[9].
        const int64_t nBase = int64_t(m_vStart[size_t(nIndex)]) + int64_t(k) * m_nInputs;
        const int64_t nJointAt = nBase + nJointOffset, nWeightAt = nBase + nWeightOffset;
        // Offsets come from the file: an influence outside v is skipped.
        if (nJointAt < 0 || nJointAt >= int64_t(m_vV.size()) || nWeightAt < 0 || nWeightAt >= int64_t(m_vV.size()))
            continue;
        // A weight index outside the array gives the weight 0 instead of dropping the influence.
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
        // Added before the slots are considered, so that the total includes influences that are
        // later displaced.
        fTotal += double(s.fWeight);
        if (nSlots < kMaxInfluences)
        {
            asSlots[nSlots++] = s;
            continue;
        }
        // The newcomer replaces the lightest slot only if it is strictly heavier; on a tie the
        // earlier influence stays. Slots are therefore not sorted by weight.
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
    // Weights 0.4, 0.3, 0.2, 0.1, 0.1 total 1.1 and the four kept sum to 1.0, so the scale is 1.1
    // and the model gets 0.44, 0.33, 0.22, 0.11. A sum near zero is not divided by.
    if (fSum >= 0.00001 && fTotal != fSum)
    {
        fScale = float(fTotal / fSum);
        // Weights left out whose share is too small to change a kept one are not said to be rescaled.
        if (fScale != 1.0f)
            X2MHub::inst().DisplayMessage(MSG_RESCALING_BONE_WEIGHTS);
    }
    // Normalised over the influences that move the corner (a joint left out of the model moves nothing).
    double fMoving = 0.0;
    // The conditions here must match those that skip a joint in the loop below; otherwise the
    // shares used for placing would no longer add up to 1.
    for (unsigned int j = 0; j < nSlots; ++j)
    {
        const int nJoint = asSlots[j].nJoint;
        if (nJoint >= 0 && unsigned(nJoint) < m_nJointCount && m_ppJointNodes[nJoint] &&
            m_ppJointNodes[nJoint]->GetMEKID() >= 0)
            fMoving += double(asSlots[j].fWeight);
    }
    // Of the weights 0.6, 0.2 and 0.2, with the last joint absent from the model, 0.8 moves the
    // corner. The factor 1.25 places it by 0.75 and 0.25, while the model still stores 0.6 and
    // 0.2.
    const float fNormalise = std::fabs(fMoving) >= 0.00001 ? float(1.0 / fMoving) : 1.0f;

    SBonedVtx sBoned;
    YOLTVec3 vPos, vNormal;
    YOLTMat4 mBlend;
    // The blend is a sum of weighted matrices, so it has to start from all zeros.
    std::fill(std::begin(mBlend.f), std::end(mBlend.f), 0.0f);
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
        // Two weights per influence: w goes into the model and keeps the document's total, fPlace
        // adds up to 1 and only moves the corner.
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
        // Sums the same shares into one matrix, so the caller gets the transform that matches the
        // position computed here.
        for (int i = 0; i < 16; ++i)
            mBlend.f[i] += m.f[i] * fPlace;
    }

    if (sBoned.vWeights.empty())
    {
        // Nothing moved the corner: it keeps its bind-shape position rather than the origin.
        vPos = Transform(m_mBindShape, sVertex.vPos, true);
        vNormal = Transform(m_mBindShape, sVertex.vNormal, false);
        mBlend = m_mBindShape;
    }
    mPlaced = mBlend;
    // Written back only now, since every influence has to start from the original position and
    // normal.
    if (sVertex.bHasPos)
        sVertex.vPos = vPos;
    if (sVertex.bHasNormal)
        sVertex.vNormal = vNormal;
    // Appended even with no weights in it, so that each corner handled this way has its own entry.
    sModifier.vBoned.push_back(sBoned);
    return true;
}
