// Camera, geometry and controller instances of a node.
#include "CEl_NodeInstances.h"

#include "CDAEObjectManager.h"
#include "CEl_Camera.h"
#include "CEl_Node.h"

namespace
{
// Chains an instance_material through the next-sibling links.
bool AppendMaterial(CDAEObject *pChild, CDAEObject *&pFirst, CDAEObject *&pLast)
{
    pChild->SetNext(nullptr);
    if (pLast)
        pLast->SetNext(pChild);
    else
        pFirst = pChild;
    pLast = pChild;
    return true;
}
} // namespace

bool CEl_Instance_camera::AddToNode(CNode &sNode) const
{
    CEl_Camera *pCamera = DAECast<CEl_Camera>(GetInstance(), DAE_CAMERA);
    return pCamera && pCamera->AddToNode(sNode);
}

bool CEl_Instance_geometry::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_INSTANCE_MATERIAL)
        return false;
    return AppendMaterial(pChild, m_pFirstMaterial, m_pLastMaterial);
}

int CEl_Instance_geometry::GetPrimitiveNo() const
{
    // Geometry conversion is not part of this converter build yet.
    return 0;
}

bool CEl_Instance_geometry::AddToNode(CNode &, CEl_Node *, std::vector<CNode> &) const
{
    // Geometry conversion is not part of this converter build yet.
    return false;
}

bool CEl_Instance_controller::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_INSTANCE_MATERIAL)
        return AppendMaterial(pChild, m_pFirstMaterial, m_pLastMaterial);
    if (pChild->GetType() == DAE_SKELETON && pChild->GetValue()) {
        m_vSkeletonTexts.emplace_back(pChild->GetValue());
        return true;
    }
    return false;
}

bool CEl_Instance_controller::Init(CDAEObjectManager *pManager)
{
    CEl_Instance::Init(pManager);
    m_vSkeletonNodes.clear();
    for (const std::string &s : m_vSkeletonTexts)
        m_vSkeletonNodes.push_back(
            pManager ? static_cast<CEl_Node *>(pManager->Search(s.c_str(), DAE_SEARCH_ANY, DAE_NODE)) : nullptr);
    return true;
}

int CEl_Instance_controller::GetPrimitiveNo() const
{
    // Skin conversion is not part of this converter build yet.
    return 0;
}

bool CEl_Instance_controller::AddToNode(CNode &, CEl_Node *, std::vector<CNode> &) const
{
    // Skin conversion is not part of this converter build yet.
    return false;
}
