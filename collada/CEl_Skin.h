// Skin controllers: the controller, its skin (geometry, bind-shape matrix, joints and
// inverse bind matrices) and the vertex weights that skin every triangle corner.
#pragma once

#include <string>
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
    // Resolves the geometry, the inverse bind matrices and the joints; computes the bind matrices.
    bool Init(CDAEObjectManager *pManager) override;

    CEl_Geometry *GetGeometry() const { return m_pGeometry; }
    const YOLTMat4 &GetBindShapeMatrix() const { return m_mBindShape; }
    unsigned int GetJointCount() const { return unsigned(m_vJointNodes.size()); }
    CEl_Node *GetJointNode(unsigned int i) const { return i < m_vJointNodes.size() ? m_vJointNodes[i] : nullptr; }
    const YOLTMat4 *GetBindMatrix(unsigned int i) const { return i < m_vBind.size() ? &m_vBind[i] : nullptr; }

    // Why AddToNode cannot apply the skin (no geometry, joints or weights); empty when it can.
    std::string Fault() const;
    // Converts the geometry into the node with the vertex weights; false when incomplete.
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
