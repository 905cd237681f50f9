// CCollada2MEK: scene conversion. Joints and plain nodes first, then the library nodes,
// then the visual scene; instance_node subtrees are copied from the library node list.
#include "Collada2MEK.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "CDAEObjectManager.h"
#include "CEl_Animation.h"
#include "CEl_Camera.h"
#include "CEl_Collada.h"
#include "CEl_Light.h"
#include "CEl_Material.h"
#include "CEl_Node.h"
#include "CEl_Profile_GLSL.h"
#include "CEl_NodeInstances.h"
#include "X2MEffectFiles.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "X2MUtils.h"
#include "YOLExportConsole.h"
#include "YOLTPrintable.h"

namespace
{
    // Fills the node just appended from a geometry or controller instance; an instance that yields no
    // geometry is reported.
    template<typename TInstance>
    void AddMeshInstance(const TInstance *pInstance, CEl_Node *pNode, std::vector<CNode> &vNodes)
    {
        if (!pInstance)
            return;
        const std::string sFault = pInstance->Fault();
        if (!sFault.empty())
        {
            ProgressUpdate(0, "Warning: Node \"%s\": %s; it has no mesh.",
                           YOLTPrintableText(vNodes.back().sName.c_str()).c_str(), YOLTPrintableText(sFault).c_str());
            return;
        }
        // Room for the submesh nodes, so that the node stays in place while they are appended.
        const int nPrimitives = pInstance->GetPrimitiveNo();
        if (nPrimitives > 1)
            vNodes.reserve(vNodes.size() + size_t(nPrimitives));
        pInstance->AddToNode(vNodes.back(), pNode, vNodes);
    }

    void ReportUnresolvedInstanceNode(const CEl_Node *pNode, const char *pszName)
    {
        const CEl_Instance *pInstance = pNode->GetInstancePtr();
        ProgressUpdate(0, "Warning: Node \"%s\": its instance_node names no node (\"%s\"); nothing is copied.",
                       YOLTPrintableText(pszName).c_str(),
                       YOLTPrintableText(pInstance ? pInstance->GetUrl() : nullptr).c_str());
    }

    // Why the document has no visual scene to convert, for its error line.
    std::string MissingVisualScene(const CEl_Collada &doc)
    {
        const CEl_Scene *pScene = doc.GetScene();
        if (!pScene)
            return "the document has no <scene>";
        const CEl_Instance *pInstance = pScene->GetVisualSceneInstance();
        if (!pInstance)
            return "its <scene> has no <instance_visual_scene>";
        return "the scene names the visual scene \"" + YOLTPrintableText(pInstance->GetUrl()) +
               "\", which does not exist";
    }

    // What the node and material passes promise the back end, whatever the document held: every node's
    // identifier is its place in the list, and its parent and material name a node and a material of the
    // content, or nothing (-1).
    [[maybe_unused]] bool ContentIsLinked(const SContent &s)
    {
        for (size_t i = 0; i < s.vNodes.size(); ++i)
        {
            const CNode &n = s.vNodes[i];
            if (n.nId != int32_t(i) || n.nParentId < -1 || n.nParentId >= int32_t(s.vNodes.size()) ||
                n.nMaterial < -1 || n.nMaterial >= int32_t(s.vMaterials.size()))
                return false;
        }
        return true;
    }
} // namespace

CCollada2MEK::CCollada2MEK() = default;
CCollada2MEK::~CCollada2MEK() = default;

std::vector<CNode> *CCollada2MEK::ListOf(const CEl_Node *pNode)
{
    if (!pNode)
        return nullptr;
    if (pNode->GetBelongsTo() == DAE_VISUAL_SCENE)
        return m_pContent ? &m_pContent->vNodes : nullptr;
    if (pNode->GetBelongsTo() == DAE_LIBRARY_NODES)
        return &m_vLibraryNodes;
    return nullptr;
}

CNode *CCollada2MEK::ContentOf(const CEl_Node *pNode)
{
    std::vector<CNode> *pList = ListOf(pNode);
    if (!pList || pNode->GetMEKID() < 0 || size_t(pNode->GetMEKID()) >= pList->size())
        return nullptr;
    return &(*pList)[size_t(pNode->GetMEKID())];
}

bool CCollada2MEK::ListFull(const std::vector<CNode> &vNodes)
{
    if (vNodes.size() < s_nMaxNodes)
        return false;
    if (!m_bReportedFull)
    {
        X2MHub::inst().ReportError("Too many instanced nodes; stopped copying at %u nodes.", unsigned(s_nMaxNodes));
        m_bReportedFull = true;
    }
    return true;
}

CYOLTModelMEK *CCollada2MEK::GetMEKScene()
{
    X2MHub &hub = X2MHub::inst();
    hub.InitExportOptionsCopy();
    hub.Reset();
    GOBOFileNames::Reset();
    X2MEffectFiles::Reset();
    X2MOptions &options = hub.GetExportOptionsCopy();
    hub.CalcSystemConversion(options);

    CEl_Collada *pDoc = hub.GetColladaDoc();
    CEl_Scene *pScene = pDoc ? pDoc->GetScene() : nullptr;
    CDAEObject *pVisualScene = pScene ? pScene->GetVisualScene() : nullptr;
    if (!pVisualScene)
    {
        if (pDoc)
            hub.ReportError("No visual scene to convert: %s.", MissingVisualScene(*pDoc).c_str());
        return nullptr;
    }

    m_pContent.reset(new SContent);
    m_bReportedFull = false;

    for (CDAEObject *pLibrary = pDoc->GetLibrary(DAE_LIBRARY_MATERIALS); pLibrary; pLibrary = pLibrary->GetNext())
        for (CDAEObject *pChild = pLibrary->GetFirstChild(); pChild; pChild = pChild->GetNext())
            AddMaterial(pChild);

    m_vLibraryNodes.clear();

    // Pass 1: joints and plain nodes take the lowest indices; parents come later.
    const CDAEObjectManager &manager = pDoc->GetManager();
    for (auto it = manager.Begin(DAE_NODE); it != manager.End(DAE_NODE); ++it)
    {
        CEl_Node *pNode = static_cast<CEl_Node *>(*it);
        if ((pNode->GetNodeType() == CEl_Node::NODE_JOINT || pNode->GetNodeType() == CEl_Node::NODE_PLAIN) &&
            pNode->GetMEKID() == -1)
            AddObject(pNode, nullptr, false);
    }

    // Pass 2: the first library_nodes only.
    if (CDAEObject *pLibrary = pDoc->GetLibrary(DAE_LIBRARY_NODES))
        for (CDAEObject *pChild = pLibrary->GetFirstChild(); pChild; pChild = pChild->GetNext())
            AddObject(pChild, nullptr, true);

    // Pass 3: the instanced visual scene.
    bool bNodes = false;
    for (CDAEObject *pChild = pVisualScene->GetFirstChild(); pChild; pChild = pChild->GetNext())
    {
        bNodes = bNodes || pChild->GetType() == DAE_NODE;
        AddObject(pChild, nullptr, true);
    }
    if (!bNodes)
        ProgressUpdate(
            0, "Warning: The visual scene \"%s\" holds no node.",
            YOLTPrintableText(pVisualScene->GetName() ? pVisualScene->GetName() : pVisualScene->GetID()).c_str());

    // Pass 4: camera targets converted after their camera.
    for (auto it = manager.Begin(DAE_NODE); it != manager.End(DAE_NODE); ++it)
    {
        CEl_Node *pNode = static_cast<CEl_Node *>(*it);
        if (pNode->GetNodeType() == CEl_Node::NODE_CAMERA && pNode->GetMEKID() != -1)
            CheckTarget(pNode);
    }
    // A target that never became a content node leaves the camera without target.
    for (std::vector<CNode> *pList : {&m_pContent->vNodes, &m_vLibraryNodes})
        for (CNode &sNode : *pList)
            if (sNode.eKind == YOLEXPORT_NODE_CAMERA && sNode.sCamera.nTargetId < 0)
                sNode.sCamera.bHasTarget = 0;

    // Animation: channel sampling fills the frame lists before the joints are recomputed.
    if (options.exportControllers && pDoc->GetLibrary(DAE_LIBRARY_ANIMATIONS))
    {
        if (CEl_Library_Animations *pLibrary =
                DAECast<CEl_Library_Animations>(pDoc->GetLibrary(DAE_LIBRARY_ANIMATIONS), DAE_LIBRARY_ANIMATIONS))
            pLibrary->AddToNodes(&pDoc->GetManager(), m_pContent.get());
        ProcessBoneAnimations();
    }

    assert(ContentIsLinked(*m_pContent));
    // A mesh the back end leaves out over the vertex limit is an error, as is one that keeps no triangle.
    m_pCMEK.reset(new CMEK);
    m_pCMEK->SetVertexLimitError(true);
    m_pCMEK->Process(*m_pContent, options);
    X2MHub::inst().CountBackEndErrors(m_pCMEK->GetMeshesOverVertexLimit());
    return m_pCMEK->GetScene();
}

int CCollada2MEK::AddMaterial(CDAEObject *pMaterial)
{
    if (!pMaterial || pMaterial->GetType() != DAE_MATERIAL)
        return -1;
    const char *pszName = pMaterial->GetName() ? pMaterial->GetName() : pMaterial->GetID();
    if (!pszName)
        return -1;
    SMaterial sMaterial;
    sMaterial.sName = pszName;
    CEl_Material *pElement = static_cast<CEl_Material *>(pMaterial);
    if (CEl_Effect *pEffect = pElement->GetEffect())
        pEffect->AddToMaterial(sMaterial, pElement);
    m_pContent->vMaterials.push_back(sMaterial);
    pElement->SetMEKID(int(m_pContent->vMaterials.size()) - 1);
    return int(m_pContent->vMaterials.size()) - 1;
}

int CCollada2MEK::AddObject(CDAEObject *pElement, CDAEObject *pParent, bool bRecurse)
{
    CEl_Node *pNode = DAECast<CEl_Node>(pElement, DAE_NODE);
    if (!pNode)
        return -1;
    return AddNode(pNode, DAECast<CEl_Node>(pParent, DAE_NODE), bRecurse);
}

int CCollada2MEK::AddNode(CEl_Node *pNode, CEl_Node *pParent, bool bRecurse)
{
    std::vector<CNode> *pList = ListOf(pNode);
    if (!pList)
        return -1;
    const int nParent = pParent ? pParent->GetMEKID() : -1;
    int nResult = -1;

    if (pNode->GetMEKID() != -1)
    {
        // Numbered in pass 1: only the parent is filled in now.
        CNode *pContent = ContentOf(pNode);
        if (pContent && pParent)
            pContent->nParentId = nParent;
        nResult = pNode->GetMEKID();
    }
    else
    {
        const int nIndex = int(pList->size());
        CNode sPrepared;
        CEl_Node *pReferenced = nullptr;
        if (pNode->GetNodeType() == CEl_Node::NODE_INSTANCE_NODE)
        {
            pReferenced = DAECast<CEl_Node>(pNode->GetInstance(), DAE_NODE);
            if (const CNode *pSource = ContentOf(pReferenced))
                sPrepared = *pSource;
        }
        if (pNode->GetName())
            sPrepared.sName = pNode->GetName();
        else if (pNode->GetID())
            sPrepared.sName = pNode->GetID();
        else
            sPrepared.sName = ("MEKNode-" + std::to_string(nIndex)).c_str();
        sPrepared.nId = nIndex;
        sPrepared.nParentId = nParent;
        pNode->SetMEKID(nIndex);

        const YOLTMat4 mLocal = pNode->GetTransformation(false);
        X2MUtils::CopyTransform(&sPrepared.sTM, &mLocal);
        X2MUtils::ConvertSpace(sPrepared.sTM.vPos);
        X2MUtils::ConvertSpace(sPrepared.sTM.qRot);
        X2MUtils::ConvertSpace(sPrepared.sTM.sScale);
        X2MUtils::RebuildMatrix(sPrepared.sTM);

        bool bAppended = false;
        switch (pNode->GetNodeType())
        {
            case CEl_Node::NODE_PLAIN:
                pList->push_back(sPrepared);
                bAppended = true;
                break;
            case CEl_Node::NODE_GEOMETRY:
                pList->push_back(sPrepared);
                bAppended = true;
                AddMeshInstance(static_cast<CEl_Instance_geometry *>(pNode->GetInstancePtr()), pNode, *pList);
                break;
            case CEl_Node::NODE_CONTROLLER:
                pList->push_back(sPrepared);
                bAppended = true;
                AddMeshInstance(static_cast<CEl_Instance_controller *>(pNode->GetInstancePtr()), pNode, *pList);
                break;
            case CEl_Node::NODE_JOINT:
                sPrepared.eKind = YOLEXPORT_NODE_BONE;
                pList->push_back(sPrepared);
                bAppended = true;
                break;
            case CEl_Node::NODE_LIGHT:
                if (AddLight(&sPrepared, DAECast<CEl_Light>(pNode->GetInstance(), DAE_LIGHT)))
                {
                    pList->push_back(sPrepared);
                    bAppended = true;
                }
                break;
            case CEl_Node::NODE_CAMERA:
            {
                CEl_Instance_camera *pInstance = static_cast<CEl_Instance_camera *>(pNode->GetInstancePtr());
                if (pInstance && pInstance->AddToNode(sPrepared))
                {
                    sPrepared.eKind = YOLEXPORT_NODE_CAMERA;
                    pList->push_back(sPrepared);
                    bAppended = true;
                }
                break;
            }
            case CEl_Node::NODE_INSTANCE_NODE:
                if (!pReferenced)
                {
                    ReportUnresolvedInstanceNode(pNode, sPrepared.sName.c_str());
                    break;
                }
                pList->push_back(sPrepared);
                bAppended = true;
                if (pNode->GetBelongsTo() != DAE_LIBRARY_NODES)
                    AddInstanceNodeTree(pReferenced, nIndex, *pList);
                break;
            default: break;
        }
        if (bAppended)
            nResult = nIndex;
        else
            pNode->SetMEKID(-1);
    }

    if (bRecurse)
    {
        CEl_Node *pChildParent = nResult != -1 ? pNode : pParent;
        for (CDAEObject *pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNext())
            AddObject(pChild, pChildParent, true);
    }
    return nResult;
}

void CCollada2MEK::AddInstanceNodeTree(CEl_Node *pLibraryNode, int nParent, std::vector<CNode> &vNodes)
{
    if (!pLibraryNode || m_vExpanding.size() >= s_nMaxExpansionDepth ||
        std::find(m_vExpanding.begin(), m_vExpanding.end(), pLibraryNode) != m_vExpanding.end())
        return;
    m_vExpanding.push_back(pLibraryNode);
    for (CDAEObject *pChild = pLibraryNode->GetFirstChild(); pChild; pChild = pChild->GetNext())
        AddInstanceNodeTreeMain(DAECast<CEl_Node>(pChild, DAE_NODE), nParent, vNodes);
    if (pLibraryNode->GetNodeType() == CEl_Node::NODE_INSTANCE_NODE)
    {
        CEl_Node *pReferenced = DAECast<CEl_Node>(pLibraryNode->GetInstance(), DAE_NODE);
        if (pReferenced && std::find(m_vExpanding.begin(), m_vExpanding.end(), pReferenced) == m_vExpanding.end())
            for (CDAEObject *pChild = pReferenced->GetFirstChild(); pChild; pChild = pChild->GetNext())
                AddInstanceNodeTreeMain(DAECast<CEl_Node>(pChild, DAE_NODE), nParent, vNodes);
    }
    m_vExpanding.pop_back();
}

void CCollada2MEK::AddInstanceNodeTreeMain(CEl_Node *pLibraryNode, int nParent, std::vector<CNode> &vNodes)
{
    const CNode *pSource = ContentOf(pLibraryNode);
    if (!pSource || ListFull(vNodes))
        return;
    const std::vector<CNode> &vSourceList = *ListOf(pLibraryNode);
    CNode sCopy = *pSource;
    const int nCopy = int(vNodes.size());
    sCopy.nId = nCopy;
    sCopy.nParentId = nParent;
    vNodes.push_back(sCopy);
    for (int nSubmesh : pLibraryNode->GetSubmeshMEKIDs())
    {
        if (nSubmesh < 0 || size_t(nSubmesh) >= vSourceList.size() || ListFull(vNodes))
            continue;
        CNode sSubmesh = vSourceList[size_t(nSubmesh)];
        sSubmesh.nId = int(vNodes.size());
        sSubmesh.nParentId = nCopy;
        vNodes.push_back(sSubmesh);
    }
    AddInstanceNodeTree(pLibraryNode, nCopy, vNodes);
}

bool CCollada2MEK::AddLight(CNode *pNode, CEl_Light *pLight)
{
    if (!pLight || !pNode)
        return false;
    pNode->eKind = YOLEXPORT_NODE_LIGHT;
    if (pLight->GetLightType() == DAE_AMBIENT)
    {
        const YOLTVec4 vColour = pLight->GetColour();
        m_pContent->fAmbient[0] = vColour.x;
        m_pContent->fAmbient[1] = vColour.y;
        m_pContent->fAmbient[2] = vColour.z;
        return false;
    }
    return pLight->AddToLightData(pNode->sLight);
}

bool CCollada2MEK::CheckTarget(CEl_Node *pNode)
{
    if (!pNode || pNode->GetNodeType() != CEl_Node::NODE_CAMERA)
        return false;
    CNode *pContent = ContentOf(pNode);
    if (!pContent || pContent->sCamera.nTargetId != -1)
        return false;
    const CEl_Camera *pCamera = DAECast<CEl_Camera>(pNode->GetInstance(), DAE_CAMERA);
    const CEl_Node *pTarget = pCamera ? pCamera->GetTargetNode() : nullptr;
    // The target must have a content node in the same list as the camera.
    if (!pTarget || pTarget->GetMEKID() < 0 || ListOf(pTarget) != ListOf(pNode))
        return false;
    pContent->sCamera.nTargetId = pTarget->GetMEKID();
    pContent->sCamera.bHasTarget = 1;
    return true;
}

bool CCollada2MEK::ProcessBoneAnimations()
{
    if (!m_pContent)
        return false;
    const CEl_Collada *pDoc = X2MHub::inst().GetColladaDoc();
    if (!pDoc)
        return false;
    const int64_t nFirst = m_pContent->nFirstFrame, nLast = m_pContent->nLastFrame;
    const int64_t nFrames = (nFirst == nLast || nLast < nFirst) ? 0 : nLast - nFirst + 1;
    const CDAEObjectManager &manager = const_cast<CEl_Collada *>(pDoc)->GetManager();
    for (auto it = manager.Begin(DAE_NODE); it != manager.End(DAE_NODE); ++it)
    {
        CEl_Node *pNode = static_cast<CEl_Node *>(*it);
        if (pNode->GetNodeType() != CEl_Node::NODE_JOINT || pNode->GetMEKID() == -1 || pNode->GetParent())
            continue;
        for (int64_t f = 0; f < nFrames; ++f)
            ProcessBoneAnimations(pNode, unsigned(f), YOLTMat4(), YOLTMat4());
    }
    return true;
}

bool CCollada2MEK::ProcessBoneAnimations(CEl_Node *pNode, unsigned int nFrame, YOLTMat4 mParentWorld,
                                         YOLTMat4 mParentSkin)
{
    CNode *pContent = ContentOf(pNode);
    if (!pContent)
        return false;
    while (pContent->vAnim.size() <= nFrame)
        pContent->vAnim.push_back(pContent->sTM);
    SNodeTM &sFrame = pContent->vAnim[nFrame];

    YOLTMat4 mWorld;
    YOLTMatrixMultiplyF(mWorld, sFrame.mMatrix, mParentWorld);
    const YOLTMat4 mSkin = mWorld * pNode->GetInvBindMatrix() * pNode->GetBindShapeMatrix();
    const YOLTMat4 mLocal = mParentSkin.inverse() * mSkin;
    X2MUtils::CopyTransform(&sFrame, &mLocal);
    const CEl_Collada *pDoc = X2MHub::inst().GetColladaDoc();
    if (pDoc && pDoc->GetUpAxis() == DAE_Z_UP && pDoc->GetAsset())
        sFrame.qRot.w = -sFrame.qRot.w;

    for (CDAEObject *pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNext())
        if (CEl_Node *pChildNode = DAECast<CEl_Node>(pChild, DAE_NODE))
            ProcessBoneAnimations(pChildNode, nFrame, mWorld, mSkin);
    return true;
}
