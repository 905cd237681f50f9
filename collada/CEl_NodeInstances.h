// The instance elements a node holds beside the generic one: camera, geometry and controller.
#pragma once

#include <string>
#include <vector>

#include "CEl_Instance.h"
#include "YOLExportContent.h"

class CEl_Node;

class CEl_Instance_camera : public CEl_Instance
{
public:
    CEl_Instance_camera() : CEl_Instance(DAE_INSTANCE_CAMERA) {}
    bool AddChild(CDAEObject *) override { return false; }
    // Fills the node's camera record; false when the url named no camera.
    bool AddToNode(CNode &sNode) const;
};

class CEl_Instance_geometry : public CEl_Instance
{
public:
    CEl_Instance_geometry() : CEl_Instance(DAE_INSTANCE_GEOMETRY) {}
    // Takes instance_material children.
    bool AddChild(CDAEObject *pChild) override;
    CDAEObject *GetFirstMaterial() const { return m_pFirstMaterial; }
    // Primitive groups of the resolved geometry, 0 without one.
    int GetPrimitiveNo() const;
    // Why the instance yields no geometry (its url names none); empty when it names one.
    std::string Fault() const;
    // Fills the node's geometry; further submesh nodes are appended to the list.
    bool AddToNode(CNode &sNode, CEl_Node *pNode, std::vector<CNode> &vNodes) const;

private:
    CDAEObject *m_pFirstMaterial = nullptr;
    CDAEObject *m_pLastMaterial = nullptr;
};

class CEl_Instance_controller : public CEl_Instance
{
public:
    CEl_Instance_controller() : CEl_Instance(DAE_INSTANCE_CONTROLLER) {}
    // Takes instance_material children and the texts of skeleton children.
    bool AddChild(CDAEObject *pChild) override;
    // Resolves the url, then every skeleton text among the nodes.
    bool Init(CDAEObjectManager *pManager) override;
    CDAEObject *GetFirstMaterial() const { return m_pFirstMaterial; }
    const std::vector<CEl_Node *> &GetSkeletonNodes() const { return m_vSkeletonNodes; }
    // Primitive groups of the skin's geometry, 0 without one.
    int GetPrimitiveNo() const;
    // Why the instance yields no geometry (no controller, no skin, or a skin that cannot be applied); empty
    // when it yields some.
    std::string Fault() const;
    // The joints of the controller's skin for this instance (CEl_Skin::FindJoints on its skeleton); empty without
    // a skin.
    std::vector<CEl_Node *> Joints() const;
    // Fills the node's skinned geometry through the controller's skin, on the joints below the roots its skeleton
    // texts name.
    bool AddToNode(CNode &sNode, CEl_Node *pNode, std::vector<CNode> &vNodes) const;

private:
    CDAEObject *m_pFirstMaterial = nullptr;
    CDAEObject *m_pLastMaterial = nullptr;
    std::vector<std::string> m_vSkeletonTexts;
    std::vector<CEl_Node *> m_vSkeletonNodes;
};
