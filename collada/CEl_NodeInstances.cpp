// Camera, geometry and controller instances of a node.
#include "CEl_NodeInstances.h"

#include "CDAEObjectManager.h"
#include "CEl_Camera.h"
#include "CEl_Geometry.h"
#include "CEl_Morph.h"
#include "CEl_Node.h"
#include "CEl_Skin.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"
#include "YOLTPrintable.h"

// Turns the camera, geometry and controller references under a node into calls on the elements
// they name. The AddToNode methods fetch the target with GetInstance, check its type and let the
// target fill the node. Material and skeleton children must be added first; the controller's Init
// then resolves the skeleton texts, and Joints and AddToNode read that result. Fault follows the
// same choices as AddToNode, so it can explain why an instance gave no geometry.
bool CEl_Instance_camera::AddToNode(CNode &sNode) const
{
    CEl_Camera *pCamera = DAECast<CEl_Camera>(GetInstance(), DAE_CAMERA);
    return pCamera && pCamera->AddToNode(sNode);
}

bool CEl_Instance_geometry::AddChild(CDAEObject *pChild)
{
    if (!pChild || pChild->GetType() != DAE_INSTANCE_MATERIAL)
        return false;
    // The list is held by its two ends; AddToNode passes m_pFirstMaterial on as the way into it.
    DAEAppend(pChild, m_pFirstMaterial, m_pLastMaterial);
    return true;
}

int CEl_Instance_geometry::GetPrimitiveNo() const
{
    const CEl_Geometry *pGeometry = DAECast<CEl_Geometry>(GetInstance(), DAE_GEOMETRY);
    return pGeometry ? pGeometry->GetPrimitiveNo() : 0;
}

std::string CEl_Instance_geometry::Fault() const
{
    if (DAECast<CEl_Geometry>(GetInstance(), DAE_GEOMETRY))
        return std::string();
    // A null url is printed as empty text, since %s needs a valid string. The returned std::string
    // copies the characters before the temporary format object is destroyed.
    return CYOLTFormat("its instance_geometry names no geometry (\"%s\")", GetUrl() ? GetUrl() : "").c_str();
}

bool CEl_Instance_geometry::AddToNode(CNode &sNode, CEl_Node *pNode, std::vector<CNode> &vNodes) const
{
    CEl_Geometry *pGeometry = DAECast<CEl_Geometry>(GetInstance(), DAE_GEOMETRY);
    return pGeometry && pGeometry->AddToNode(&sNode, pNode, &vNodes, m_pFirstMaterial, nullptr);
}

bool CEl_Instance_controller::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_INSTANCE_MATERIAL)
    {
        DAEAppend(pChild, m_pFirstMaterial, m_pLastMaterial);
        return true;
    }
    // A skeleton without text names no root, so it is refused rather than stored.
    if (pChild->GetType() == DAE_SKELETON && pChild->GetValue())
    {
        m_vSkeletonTexts.emplace_back(pChild->GetValue());
        return true;
    }
    return false;
}

// Emptying m_vSkeletonNodes first keeps a second call from doubling it. One entry is pushed per
// text, null when no node is found or there is no manager, so both vectors share their indices:
// two texts of which the second is unknown give {node, null}. An unresolved controller url does
// not make this return false; Fault reports it later.
bool CEl_Instance_controller::Init(CDAEObjectManager *pManager)
{
    CEl_Instance::Init(pManager);
    m_vSkeletonNodes.clear();
    for (const std::string &s : m_vSkeletonTexts)
        m_vSkeletonNodes.push_back(
            pManager ? DAECast<CEl_Node>(pManager->Search(s.c_str(), DAE_SEARCH_ANY, DAE_NODE), DAE_NODE) : nullptr);
    return true;
}

namespace
{
    // The mesh a controller deforms: its skin's, else its morph's base mesh.
    const CEl_Geometry *ControlledGeometry(const CEl_Controller *pController)
    {
        if (!pController)
            return nullptr;
        // A skin decides alone: if it has no geometry the result is null, with no fallback to the
        // morph.
        if (const CEl_Skin *pSkin = pController->GetSkin())
            return pSkin->GetGeometry();
        return pController->GetMorph() ? pController->GetMorph()->GetGeometry() : nullptr;
    }
}

int CEl_Instance_controller::GetPrimitiveNo() const
{
    const CEl_Geometry *pGeometry = ControlledGeometry(DAECast<CEl_Controller>(GetInstance(), DAE_CONTROLLER));
    return pGeometry ? pGeometry->GetPrimitiveNo() : 0;
}

// Checks run from the outside in: controller, then morph or skin, then the skin's own fault. A
// morph counts only where there is no skin, as in AddToNode.
std::string CEl_Instance_controller::Fault() const
{
    const CEl_Controller *pController = DAECast<CEl_Controller>(GetInstance(), DAE_CONTROLLER);
    if (!pController)
        return CYOLTFormat("its instance_controller names no controller (\"%s\")", GetUrl() ? GetUrl() : "").c_str();
    const char *pszController = pController->GetID() ? pController->GetID() : "";
    if (!pController->GetSkin() && pController->GetMorph())
        return pController->GetMorph()->GetGeometry()
                   ? std::string()
                   : CYOLTFormat("controller \"%s\" morphs no geometry (\"%s\")", pszController,
                                 pController->GetMorph()->GetSource() ? pController->GetMorph()->GetSource() : "")
                         .c_str();
    if (!pController->GetSkin())
        return CYOLTFormat("controller \"%s\" has no skin", pszController).c_str();
    const std::string sFault = pController->GetSkin()->Fault();
    // An empty fault has to stay empty because that means success, so the controller prefix goes
    // only onto a real message.
    return sFault.empty() ? sFault : CYOLTFormat("controller \"%s\": %s", pszController, sFault.c_str()).c_str();
}

std::vector<CEl_Node *> CEl_Instance_controller::Joints() const
{
    const CEl_Controller *pController = DAECast<CEl_Controller>(GetInstance(), DAE_CONTROLLER);
    const CEl_Skin *pSkin = pController ? pController->GetSkin() : nullptr;
    return pSkin ? pSkin->FindJoints(m_vSkeletonNodes) : std::vector<CEl_Node *>();
}

bool CEl_Instance_controller::AddToNode(CNode &sNode, CEl_Node *pNode, std::vector<CNode> &vNodes) const
{
    CEl_Controller *pController = DAECast<CEl_Controller>(GetInstance(), DAE_CONTROLLER);
    CEl_Skin *pSkin = pController ? pController->GetSkin() : nullptr;
    // A morph without a base mesh skips this branch and ends at the last return, where the null
    // pSkin gives false.
    if (!pSkin && pController && pController->GetMorph() && pController->GetMorph()->GetGeometry())
    {
        // The model holds no morph targets: the base mesh stands as the document shows it before any morph.
        CEl_Geometry *pBase = pController->GetMorph()->GetGeometry();
        ProgressUpdate(0,
                       "Warning: Node \"%s\": controller \"%s\" morphs mesh \"%s\"; its base mesh is converted, its "
                       "morph targets are left out.",
                       YOLTPrintableText(sNode.sName.c_str()).c_str(),
                       YOLTPrintableText(pController->GetID() ? pController->GetID() : "").c_str(),
                       YOLTPrintableText(pBase->MeshName()).c_str());
        return pBase->AddToNode(&sNode, pNode, &vNodes, m_pFirstMaterial, nullptr);
    }
    // Texts and nodes match by index, so the skin still has the text of a root whose node is null.
    return pSkin && pSkin->AddToNode(&sNode, pNode, &vNodes, m_pFirstMaterial, {m_vSkeletonTexts, m_vSkeletonNodes});
}
