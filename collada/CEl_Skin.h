// Skin controllers: the controller, its skin (geometry, bind-shape matrix, joints and
// inverse bind matrices) and the vertex weights that skin every triangle corner.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CDAEObject.h"
#include "YOLExportContent.h"
#include "YOLTMathClasses.h"

class CEl_Geometry;
class CEl_Input;
class CEl_Morph;
class CEl_Node;
class CEl_Skin;
struct SVertex;

class CEl_Vertex_weights : public CDAEObject
{
public:
    CEl_Vertex_weights() : CDAEObject(DAE_VERTEX_WEIGHTS) {}

    // Inputs (JOINT and WEIGHT are kept), sources, vcount and v.
    bool AddChild(CDAEObject *pChild) override;
    // Builds the start table and resolves the weight array and the joint count.
    bool Init(CDAEObjectManager *pManager) override;

    unsigned int GetJointCount() const { return m_nJointCount; }
    // Borrowed from the skin; one entry per joint.
    void SetBindMatrices(const YOLTMat4 *pBindMatrices) { m_pBindMatrices = pBindMatrices; }
    void SetJointNodes(CEl_Node *const *ppJointNodes) { m_ppJointNodes = ppJointNodes; }
    void SetBindShapeMatrix(const YOLTMat4 &m) { m_mBindShape = m; }
    // Each joint's skinning matrix at the first frame (its world x inverse bind x bind shape), by which vertices
    // weighted to joints posed apart are found.
    void SetFirstFrameMatrices(const YOLTMat4 *pMatrices) { m_pFirstFrame = pMatrices; }
    // Two joints that one vertex is weighted to and whose first-frame skinning matrices differ; -1 for none.
    std::pair<int, int> JointsPosedApart() const { return m_JointsApart; }

    // Skins one corner of skin vertex nIndex and appends its bone weights to the modifier;
    // false (nothing changed) when the index or the data is unusable.
    bool ApplyVertexWeights(int nIndex, SVertex &sVertex, SModifier &sModifier);

private:
    unsigned int m_nInputs = 0;
    CEl_Input *m_pJointInput = nullptr;
    CEl_Input *m_pWeightInput = nullptr;
    CDAEObject *m_pWeightArray = nullptr;
    unsigned int m_nJointCount = 0;
    std::vector<int> m_vVCount;
    bool m_bHasVCount = false;
    std::vector<int> m_vV;
    bool m_bHasV = false;
    std::vector<uint64_t> m_vStart;
    const YOLTMat4 *m_pBindMatrices = nullptr;
    CEl_Node *const *m_ppJointNodes = nullptr;
    YOLTMat4 m_mBindShape;
    const YOLTMat4 *m_pFirstFrame = nullptr;
    std::pair<int, int> m_JointsApart = {-1, -1};
    // Joints already reported as having no node in the model.
    std::vector<bool> m_vReported;
    // Whether a weight that is not a finite number was reported.
    bool m_bReportedNotFinite = false;
};

class CEl_Skin : public CDAEObject
{
public:
    CEl_Skin() : CDAEObject(DAE_SKIN) {}

    bool AddAttribute(const char *pszName, const char *pszValue) override;
    bool AddChild(CDAEObject *pChild) override;
    // Resolves the geometry, the inverse bind matrices and the joints: a name_array's by sid, then by id, an
    // idref_array's by id, and either, failing those, by node name.
    bool Init(CDAEObjectManager *pManager) override;

    CEl_Geometry *GetGeometry() const { return m_pGeometry; }
    const YOLTMat4 &GetBindShapeMatrix() const { return m_mBindShape; }
    unsigned int GetJointCount() const { return unsigned(m_vJointNodes.size()); }
    CEl_Node *GetJointNode(unsigned int i) const { return i < m_vJointNodes.size() ? m_vJointNodes[i] : nullptr; }
    // The joint texts that name no node.
    const std::vector<std::string> &GetMissingJoints() const { return m_vMissing; }

    // Why AddToNode cannot apply the skin (no geometry, joints or weights); empty when it can.
    std::string Fault() const;
    // Converts the geometry into the node with the vertex weights; false when incomplete. Each corner is placed
    // where the skin puts it at the timeline's first frame (X2MTimeline::Current), in the frame of pElement at that
    // frame: the model moves it from there with its joints.
    bool AddToNode(CNode *pNode, CEl_Node *pElement, std::vector<CNode> *pNodes, CDAEObject *pFirstMaterial);

private:
    OText m_sSource;
    YOLTMat4 m_mBindShape;
    CEl_Input *m_pJointInput = nullptr;
    CEl_Input *m_pInvBindInput = nullptr;
    CEl_Vertex_weights *m_pWeights = nullptr;
    CEl_Geometry *m_pGeometry = nullptr;
    std::vector<YOLTMat4> m_vInvBind;
    std::vector<CEl_Node *> m_vJointNodes;
    std::vector<YOLTMat4> m_vBind;
    std::vector<YOLTMat4> m_vFirstFrame;
    std::vector<std::string> m_vMissing;
    bool m_bReportedMissing = false;
};

class CEl_Controller : public CDAEObject
{
public:
    CEl_Controller() : CDAEObject(DAE_CONTROLLER) {}
    // Keeps the last skin and the last morph; other children are refused.
    bool AddChild(CDAEObject *pChild) override;
    CEl_Skin *GetSkin() const { return m_pSkin; }
    CEl_Morph *GetMorph() const { return m_pMorph; }

private:
    CEl_Skin *m_pSkin = nullptr;
    CEl_Morph *m_pMorph = nullptr;
};
