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
    // The joints of one instance of the skin, borrowed from the skin until Unbind; one entry per joint. The bind
    // matrices place each joint's vertices, the first-frame matrices (each joint's world x inverse bind x bind
    // shape at the first frame) find vertices weighted to joints posed apart. Starts the instance's reports anew.
    void Bind(CEl_Node *const *ppJointNodes, const YOLTMat4 *pBindMatrices, const YOLTMat4 *pFirstFrame,
              const YOLTMat4 &mBindShape);
    void Unbind() { Bind(nullptr, nullptr, nullptr, YOLTMat4()); }
    // Two joints that one vertex is weighted to and whose first-frame skinning matrices differ; -1 for none.
    std::pair<int, int> JointsPosedApart() const { return m_JointsApart; }

    // Skins one corner of skin vertex nIndex and appends its bone weights to the modifier; mPlaced becomes the
    // matrix that took the corner from the document's numbers to where it is written (the blend of its joints'
    // bind matrices, the bind shape where no joint moves it), which decides the turn of its triangle's corners.
    // False (nothing changed, mPlaced the identity) when the index or the data is unusable.
    bool ApplyVertexWeights(int nIndex, SVertex &sVertex, SModifier &sModifier, YOLTMat4 &mPlaced);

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
    // Joints of the bound instance already reported as having no node in the model.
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
    // Resolves the geometry, the inverse bind matrices and the joint texts, and finds the joints in the whole
    // document for instances that name no skeleton.
    bool Init(CDAEObjectManager *pManager) override;

    CEl_Geometry *GetGeometry() const { return m_pGeometry; }
    const YOLTMat4 &GetBindShapeMatrix() const { return m_mBindShape; }

    // The skeleton an instance of the skin names: its skeleton texts and the node each names (null for none).
    struct SSkeleton
    {
        const std::vector<std::string> &vTexts;
        const std::vector<CEl_Node *> &vRoots;
    };
    // The joints of an instance: each joint text looked for below the roots its skeleton names (null entries
    // aside; each node once), a name_array's by sid, then by id, then by name, an idref_array's by id (ids are the
    // document's), then by name; in the whole document where the skeleton names no node. Null where none is found.
    // Where several nodes carry a joint's text, the first in document order is taken; pvShared (when given) marks
    // those joints.
    std::vector<CEl_Node *> FindJoints(const std::vector<CEl_Node *> &vRoots,
                                       std::vector<bool> *pvShared = nullptr) const;

    // Why AddToNode cannot apply the skin (no geometry, joints or weights); empty when it can.
    std::string Fault() const;
    // Converts the geometry into the node with the vertex weights, on the joints the instance's skeleton holds
    // (FindJoints); false when incomplete. A skeleton text that names no node, a joint found by none and joints
    // that several nodes carry (below the skeleton, with the node used) are named in warnings. Each corner is
    // placed where the skin puts it at the timeline's first frame (X2MTimeline::Current), in the frame of pElement
    // at that frame: the model moves it from there with its joints.
    bool AddToNode(CNode *pNode, CEl_Node *pElement, std::vector<CNode> *pNodes, CDAEObject *pFirstMaterial,
                   const SSkeleton &sSkeleton);

private:
    // FindJoints on the roots the skeleton names, with the warnings of AddToNode for the node named sNode.
    std::vector<CEl_Node *> InstanceJoints(const std::string &sNode, const SSkeleton &sSkeleton) const;

    OText m_sSource;
    YOLTMat4 m_mBindShape;
    CEl_Input *m_pJointInput = nullptr;
    CEl_Input *m_pInvBindInput = nullptr;
    CEl_Vertex_weights *m_pWeights = nullptr;
    CEl_Geometry *m_pGeometry = nullptr;
    std::vector<YOLTMat4> m_vInvBind;
    // One text per inverse bind matrix, as the joint array holds it; empty when they differ in number.
    std::vector<std::string> m_vJointTexts;
    bool m_bJointsByName = false; // a name_array's texts, else an idref_array's
    // Each joint in the whole document: the first node in document order, and whether other nodes carry the text
    // by which it was found (its sid or name; an id is the document's own).
    std::vector<CEl_Node *> m_vDocumentJoints;
    std::vector<bool> m_vDocumentShared;
    // Each idref_array text by id in the whole document.
    std::vector<CEl_Node *> m_vJointsById;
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
