// CCollada2MEK: scene conversion. Joints and plain nodes first, then the library nodes, then the visual scene,
// each node with every instance it holds; last, the nodes that instance_nodes name are copied below their holders.
#include "Collada2MEK.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <string>

#include "CDAEObjectManager.h"
#include "CEl_Camera.h"
#include "CEl_Collada.h"
#include "CEl_Light.h"
#include "CEl_Material.h"
#include "CEl_Node.h"
#include "CEl_Profile_GLSL.h"
#include "CEl_NodeInstances.h"
#include "DAESchema.h"
#include "X2MMaterialNeeds.h"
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

    // The elements of the kind an instance names, as messages call them.
    const char *TargetWords(EElementType eInstance)
    {
        switch (eInstance)
        {
            case DAE_INSTANCE_CAMERA: return "cameras";
            case DAE_INSTANCE_CONTROLLER: return "controllers";
            case DAE_INSTANCE_GEOMETRY: return "geometries";
            case DAE_INSTANCE_LIGHT: return "lights";
            default: return "nodes";
        }
    }

    // The warning that one instance of the node yields nothing, and why.
    void ReportInstanceLeftOut(const char *pszNode, const std::string &sWhy)
    {
        ProgressUpdate(0, "Warning: Node \"%s\": %s; it is left out.", YOLTPrintableText(pszNode).c_str(),
                       sWhy.c_str());
    }

    // The text of an instance's url for a message.
    std::string UrlOf(const CEl_Instance &instance)
    {
        return YOLTPrintableText(instance.GetUrl() ? instance.GetUrl() : "");
    }

    // The warning that the instance's url is the id of several elements.
    void ReportRepeatedId(const char *pszNode, const CEl_Instance &instance)
    {
        if (instance.GetIdMatches() < 2)
            return;
        ProgressUpdate(0, "Warning: Node \"%s\": its %s names \"%s\", the id of %u %s; the first is used.",
                       YOLTPrintableText(pszNode).c_str(), DAEElementName(instance.GetType()), UrlOf(instance).c_str(),
                       unsigned(instance.GetIdMatches()), TargetWords(instance.GetType()));
    }

    // The name of an element for a message: its name, else its id.
    std::string ElementLabel(const CDAEObject &element)
    {
        return YOLTPrintableText(element.GetName() ? element.GetName() : element.GetID() ? element.GetID() : "");
    }

    bool HasChildNodes(const CEl_Node &node)
    {
        for (const CDAEObject *pChild = node.GetFirstChild(); pChild; pChild = pChild->GetNext())
            if (pChild->GetType() == DAE_NODE)
                return true;
        return false;
    }

    bool IsLightOrCamera(const CEl_Instance &instance)
    {
        return instance.GetType() == DAE_INSTANCE_LIGHT || instance.GetType() == DAE_INSTANCE_CAMERA;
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
    m_vPendingCopies.clear();

    // The timeline first: skins are placed at its first frame.
    m_Timeline = X2MTimeline();
    if (options.exportControllers)
        m_Timeline.Build(*pDoc);
    const X2MTimeline::CCurrent current(m_Timeline);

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
        if (pNode->GetMEKID() != -1)
            CheckTarget(pNode);
    }
    // A target that never became a content node leaves the camera without target.
    for (std::vector<CNode> *pList : {&m_pContent->vNodes, &m_vLibraryNodes})
        for (CNode &sNode : *pList)
            if (sNode.eKind == YOLEXPORT_NODE_CAMERA && sNode.sCamera.nTargetId < 0)
                sNode.sCamera.bHasTarget = 0;

    AddFrames();

    // The instance_nodes of the scene, once every node they may name is converted and animated: a copy keeps
    // the frames of the node it copies.
    for (const SPendingCopy &p : m_vPendingCopies)
        AddInstanceNodeTree(p.pHolder, p.pInstance, p.nHolder, m_pContent->vNodes);
    m_vPendingCopies.clear();

    // A DirectX model keeps its rotations conjugated, which the viewer undoes, and its matrices (written with
    // exportMatrices) as they place the node, which the viewer takes as they are.
    if (options.cS == kDirectX)
        for (CNode &sNode : m_pContent->vNodes)
        {
            X2MUtils::PlacingMatrix(sNode.sTM);
            for (SNodeTM &sFrame : sNode.vAnim)
                X2MUtils::PlacingMatrix(sFrame);
        }

    assert(ContentIsLinked(*m_pContent));
    // A material given a mesh without what it needs is written as the document has it, with a warning.
    X2MMaterialNeeds::WarnUnmet(*m_pContent);
    // A mesh the back end leaves out over the vertex limit is an error, as is one that keeps no triangle.
    m_pCMEK.reset(new CMEK);
    m_pCMEK->SetVertexLimitError(true);
    m_pCMEK->SetBoneLimitName("-BoneLimit");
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
        if (pNode->GetName())
            sPrepared.sName = pNode->GetName();
        else if (pNode->GetID())
            sPrepared.sName = pNode->GetID();
        else
            sPrepared.sName = ("MEKNode-" + std::to_string(nIndex)).c_str();
        sPrepared.nId = nIndex;
        sPrepared.nParentId = nParent;
        pNode->SetMEKID(nIndex);
        // Below a light or camera whose object is turned, the node is placed in the document's frame.
        const CEl_Node *pEnclosing = pNode->GetParent();
        sPrepared.sTM =
            CEl_Node::ContentTransform(pNode->GetTransformation(false), pEnclosing && pEnclosing->HasQuarterTurn());
        if (pNode->HoldsShear())
            ProgressUpdate(0,
                           "Warning: Node \"%s\": its transform holds a shear (a scale along axes it turns), which the "
                           "model cannot keep; the node is placed by scale, rotation and translation without it.",
                           YOLTPrintableText(sPrepared.sName.c_str()).c_str());

        CEl_Instance *pOwn = pNode->GetInstancePtr();
        bool bAppended = true;
        if (pNode->GetNodeType() == CEl_Node::NODE_JOINT)
        {
            sPrepared.eKind = YOLEXPORT_NODE_BONE;
            pList->push_back(sPrepared);
        }
        else if (!pOwn || pOwn->GetType() == DAE_INSTANCE_NODE)
        {
            pList->push_back(sPrepared);
        }
        else
        {
            CNode sObject = sPrepared;
            bAppended = AddInstanceObject(pNode, pOwn, sObject, *pList);
            // What hangs below a node whose own object yields nothing keeps its place.
            if (!bAppended && (HasChildNodes(*pNode) || pNode->GetInstances().size() > 1))
            {
                pList->push_back(sPrepared);
                bAppended = true;
            }
        }
        if (bAppended)
        {
            nResult = nIndex;
            AddFurtherInstances(pNode, nIndex, *pList);
        }
        else
        {
            pNode->SetMEKID(-1);
        }
    }

    if (bRecurse)
    {
        CEl_Node *pChildParent = nResult != -1 ? pNode : pParent;
        for (CDAEObject *pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNext())
            AddObject(pChild, pChildParent, true);
    }
    return nResult;
}

bool CCollada2MEK::AddInstanceObject(CEl_Node *pNode, CEl_Instance *pInstance, CNode &sNode, std::vector<CNode> &vNodes)
{
    const char *pszNode = sNode.sName.c_str();
    ReportRepeatedId(pszNode, *pInstance);
    switch (pInstance->GetType())
    {
        case DAE_INSTANCE_GEOMETRY:
            vNodes.push_back(sNode);
            AddMeshInstance(static_cast<CEl_Instance_geometry *>(pInstance), pNode, vNodes);
            return true;
        case DAE_INSTANCE_CONTROLLER:
            vNodes.push_back(sNode);
            AddMeshInstance(static_cast<CEl_Instance_controller *>(pInstance), pNode, vNodes);
            return true;
        case DAE_INSTANCE_LIGHT:
        {
            CEl_Light *pLight = DAECast<CEl_Light>(pInstance->GetInstance(), DAE_LIGHT);
            if (!pLight)
            {
                ReportInstanceLeftOut(pszNode, "its instance_light names no light (\"" + UrlOf(*pInstance) + "\")");
                return false;
            }
            if (AddLight(&sNode, pLight))
            {
                vNodes.push_back(sNode);
                return true;
            }
            // An ambient light sets the scene's ambient colour and needs no node.
            if (pLight->GetLightType() != DAE_AMBIENT)
                ReportInstanceLeftOut(pszNode, "light \"" + ElementLabel(*pLight) +
                                                   "\" has no ambient, directional, point or spot light type");
            return false;
        }
        case DAE_INSTANCE_CAMERA:
        {
            const CEl_Camera *pCamera = DAECast<CEl_Camera>(pInstance->GetInstance(), DAE_CAMERA);
            if (!pCamera)
            {
                ReportInstanceLeftOut(pszNode, "its instance_camera names no camera (\"" + UrlOf(*pInstance) + "\")");
                return false;
            }
            if (!static_cast<CEl_Instance_camera *>(pInstance)->AddToNode(sNode))
            {
                ReportInstanceLeftOut(pszNode, "camera \"" + ElementLabel(*pCamera) +
                                                   "\" has no perspective (orthographic cameras are not converted)");
                return false;
            }
            sNode.eKind = YOLEXPORT_NODE_CAMERA;
            vNodes.push_back(sNode);
            return true;
        }
        default: return false;
    }
}

void CCollada2MEK::AddFurtherInstances(CEl_Node *pNode, int nIndex, std::vector<CNode> &vNodes)
{
    const bool bScene = m_pContent && &vNodes == &m_pContent->vNodes;
    const bool bTurned = pNode->HasQuarterTurn();
    const bool bTurns = X2MUtils::TurnsLightsAndCameras();
    for (CEl_Instance *pInstance : pNode->GetInstances())
    {
        // Library nodes are copied with their instance_nodes when the scene instances them.
        if (pInstance->GetType() == DAE_INSTANCE_NODE)
        {
            if (bScene)
                m_vPendingCopies.push_back({pNode, pInstance, nIndex});
            continue;
        }
        if (pInstance == pNode->GetInstancePtr())
            continue;
        CNode sChild;
        sChild.sName = vNodes[size_t(nIndex)].sName;
        sChild.nId = int(vNodes.size());
        sChild.nParentId = nIndex;
        // In the node's frame; a light or camera turned as its own object would be.
        const bool bOwnTurn = bTurns && IsLightOrCamera(*pInstance);
        if (bOwnTurn != bTurned)
            sChild.sTM = CEl_Node::ContentTransform(bOwnTurn ? CEl_Node::QuarterTurn() : YOLTMat4(), bTurned);
        if (AddInstanceObject(pNode, pInstance, sChild, vNodes))
            pNode->GetInstanceMEKIDs().push_back({pInstance, sChild.nId});
    }
}

int CCollada2MEK::CopyContentNodes(CEl_Node *pNode, int nParent, const SNodeTM *pTransform, std::vector<CNode> &vNodes,
                                   std::vector<std::pair<int, int>> &vCopies)
{
    const std::vector<CNode> *pSourceList = ListOf(pNode);
    if (!ContentOf(pNode) || ListFull(vNodes))
        return -1;
    // Made in this order, each after its parent: the node, then its submesh nodes and its further instances'.
    std::vector<int> vIds = pNode->GetSubmeshMEKIDs();
    for (const auto &p : pNode->GetInstanceMEKIDs())
        vIds.push_back(p.second);
    vIds.push_back(pNode->GetMEKID());
    std::sort(vIds.begin(), vIds.end());
    vIds.erase(std::unique(vIds.begin(), vIds.end()), vIds.end());
    assert(vIds.front() == pNode->GetMEKID());

    vCopies.clear();
    const auto copyOf = [&vCopies](int nSource)
    {
        for (const auto &p : vCopies)
            if (p.first == nSource)
                return p.second;
        return -1;
    };
    for (int nId : vIds)
    {
        if (nId < 0 || size_t(nId) >= pSourceList->size() || ListFull(vNodes))
            continue;
        CNode sCopy = (*pSourceList)[size_t(nId)];
        sCopy.nId = int(vNodes.size());
        if (nId == pNode->GetMEKID())
        {
            sCopy.nParentId = nParent;
            if (pTransform)
                sCopy.sTM = *pTransform;
        }
        else
        {
            sCopy.nParentId = copyOf(sCopy.nParentId);
            if (sCopy.nParentId < 0)
                continue;
        }
        // A camera's target is kept only where it lies in the same list.
        if (sCopy.sCamera.nTargetId >= 0 && pSourceList != &vNodes)
        {
            sCopy.sCamera.nTargetId = -1;
            sCopy.sCamera.bHasTarget = 0;
        }
        vCopies.emplace_back(nId, sCopy.nId);
        vNodes.push_back(sCopy);
    }
    return copyOf(pNode->GetMEKID());
}

void CCollada2MEK::AddInstanceNodeTree(CEl_Node *pHolder, CEl_Instance *pInstance, int nHolder,
                                       std::vector<CNode> &vNodes)
{
    // Depth first, in document order, without recursion: an item copies either the node an instance_node
    // names (pInstance set) or a child node of a copied node. Each carries its chain of instanced nodes.
    struct SChain
    {
        const CEl_Node *pNode;
        int nUp; // the enclosing chain entry, or -1
        size_t nDepth;
    };
    struct SItem
    {
        CEl_Node *pNode; // the holder of pInstance, or the child node to copy
        CEl_Instance *pInstance;
        int nParent;
        int nChain;
    };
    std::vector<SChain> vChains;
    std::vector<SCopied> vCopied;
    std::vector<SItem> vStack = {{pHolder, pInstance, nHolder, -1}};
    while (!vStack.empty())
    {
        const SItem item = vStack.back();
        vStack.pop_back();
        CEl_Node *pNode = item.pNode;
        int nChain = item.nChain;
        SNodeTM sTM;
        const SNodeTM *pTransform = nullptr;
        if (item.pInstance)
        {
            const std::string sHolder = vNodes[size_t(item.nParent)].sName.c_str();
            ReportRepeatedId(sHolder.c_str(), *item.pInstance);
            CEl_Node *pReferenced = DAECast<CEl_Node>(item.pInstance->GetInstance(), DAE_NODE);
            if (!pReferenced)
            {
                ProgressUpdate(0, "Warning: Node \"%s\": its instance_node names no node (\"%s\"); nothing is copied.",
                               YOLTPrintableText(sHolder).c_str(), UrlOf(*item.pInstance).c_str());
                continue;
            }
            bool bCycle = pReferenced == pNode;
            for (int c = nChain; c >= 0 && !bCycle; c = vChains[size_t(c)].nUp)
                bCycle = vChains[size_t(c)].pNode == pReferenced;
            const size_t nDepth = nChain < 0 ? 1 : vChains[size_t(nChain)].nDepth + 1;
            if (bCycle || nDepth > s_nMaxExpansionDepth)
            {
                ProgressUpdate(0, "Warning: Node \"%s\": its instance_node names \"%s\", %s; the copy stops there.",
                               YOLTPrintableText(sHolder).c_str(), UrlOf(*item.pInstance).c_str(),
                               bCycle ? "which holds that instance_node itself"
                                      : "beyond the limit of nested instanced nodes");
                continue;
            }
            vChains.push_back({pReferenced, nChain, nDepth});
            nChain = int(vChains.size()) - 1;
            // The referenced node's own transform, below the holder's.
            sTM = CEl_Node::ContentTransform(pReferenced->GetTransformation(false), pNode->HasQuarterTurn());
            pTransform = &sTM;
            pNode = pReferenced;
        }
        SCopied copied = {pNode, ListOf(pNode), {}};
        const int nCopy = CopyContentNodes(pNode, item.nParent, pTransform, vNodes, copied.vCopies);
        if (nCopy < 0)
            continue;
        vCopied.push_back(std::move(copied));
        // What hangs below the copy, pushed last first: the node's instance_nodes, then its child nodes.
        std::vector<SItem> vBelow;
        for (CEl_Instance *p : pNode->GetInstances())
            if (p->GetType() == DAE_INSTANCE_NODE)
                vBelow.push_back({pNode, p, nCopy, nChain});
        for (CDAEObject *pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNext())
            if (CEl_Node *pChildNode = DAECast<CEl_Node>(pChild, DAE_NODE))
                vBelow.push_back({pChildNode, nullptr, nCopy, nChain});
        vStack.insert(vStack.end(), vBelow.rbegin(), vBelow.rend());
    }
    RebindCopiedSkins(vCopied, vNodes);
}

void CCollada2MEK::RebindCopiedSkins(const std::vector<SCopied> &vCopied, std::vector<CNode> &vNodes)
{
    // The copies of each content node made by this expansion, by the list and index of the node copied.
    std::map<std::pair<const std::vector<CNode> *, int>, std::vector<int>> copies;
    for (const SCopied &c : vCopied)
        for (const auto &p : c.vCopies)
            copies[{c.pSourceList, p.first}].push_back(p.second);
    // How far up from nFrom the chain of nTo's ancestors is met (the lowest common ancestor), -1 when never.
    const auto distance = [&vNodes](int nFrom, int nTo)
    {
        std::vector<int> vUp;
        for (int n = nTo; n >= 0 && vUp.size() <= vNodes.size(); n = vNodes[size_t(n)].nParentId)
            vUp.push_back(n);
        int nSteps = 0;
        for (int n = nFrom; n >= 0 && size_t(nSteps) <= vNodes.size(); n = vNodes[size_t(n)].nParentId, ++nSteps)
            if (std::find(vUp.begin(), vUp.end(), n) != vUp.end())
                return nSteps;
        return -1;
    };

    for (const SCopied &c : vCopied)
    {
        // The joints of the node's skins, each with its content node's list.
        std::vector<const CEl_Node *> vJoints;
        for (const CEl_Instance *pInstance : c.pNode->GetInstances())
            if (pInstance->GetType() == DAE_INSTANCE_CONTROLLER)
                for (const CEl_Node *pJoint : static_cast<const CEl_Instance_controller *>(pInstance)->Joints())
                    if (pJoint && pJoint->GetMEKID() >= 0)
                        vJoints.push_back(pJoint);
        if (vJoints.empty())
            continue;
        for (const auto &p : c.vCopies)
        {
            CNode &sCopy = vNodes[size_t(p.second)];
            // Each bone's index in the copy (-1: left out), worked out once per bone.
            std::map<int, int> target;
            const auto targetOf = [&](int nBone)
            {
                const auto known = target.find(nBone);
                if (known != target.end())
                    return known->second;
                // The bone's joint: the one of its index in the skinned node's list first.
                const CEl_Node *pJoint = nullptr;
                for (const CEl_Node *j : vJoints)
                    if (j->GetMEKID() == nBone && (!pJoint || ListOf(j) == c.pSourceList))
                        pJoint = j;
                int nTarget = nBone;
                const auto found = pJoint ? copies.find({ListOf(pJoint), nBone}) : copies.end();
                if (found != copies.end())
                {
                    // The joint's copy nearest the skin's in the copied tree.
                    int nBestSteps = -1;
                    nTarget = found->second.front();
                    for (int nJointCopy : found->second)
                    {
                        const int nSteps = distance(p.second, nJointCopy);
                        if (nSteps >= 0 && (nBestSteps < 0 || nSteps < nBestSteps))
                        {
                            nTarget = nJointCopy;
                            nBestSteps = nSteps;
                        }
                    }
                }
                else if (pJoint && ListOf(pJoint) != &vNodes)
                {
                    // A joint of the library that this copy does not hold: nothing in the scene moves it.
                    nTarget = -1;
                    ProgressUpdate(0,
                                   "Warning: Node \"%s\": its copy holds no copy of its skin's joint \"%s\"; its "
                                   "influences are left out.",
                                   YOLTPrintableText(sCopy.sName.c_str()).c_str(), ElementLabel(*pJoint).c_str());
                }
                target[nBone] = nTarget;
                return nTarget;
            };
            for (SModifier &m : sCopy.vModifiers)
                for (SBonedVtx &b : m.vBoned)
                {
                    for (CBoneWeight &w : b.vWeights)
                        w.nBone = targetOf(w.nBone);
                    b.vWeights.erase(std::remove_if(b.vWeights.begin(), b.vWeights.end(),
                                                    [](const CBoneWeight &w) { return w.nBone < 0; }),
                                     b.vWeights.end());
                }
        }
    }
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

std::vector<std::pair<CEl_Instance *, int>> CCollada2MEK::CamerasOf(CEl_Node &node)
{
    std::vector<std::pair<CEl_Instance *, int>> vCameras;
    if (node.GetNodeType() == CEl_Node::NODE_CAMERA)
        vCameras.emplace_back(node.GetInstancePtr(), node.GetMEKID());
    for (const auto &p : node.GetInstanceMEKIDs())
        if (p.first->GetType() == DAE_INSTANCE_CAMERA)
            vCameras.push_back(p);
    return vCameras;
}

bool CCollada2MEK::CheckTarget(CEl_Node *pNode)
{
    std::vector<CNode> *pList = ListOf(pNode);
    if (!pList || pNode->GetMEKID() < 0)
        return false;
    bool bSet = false;
    for (const auto &p : CamerasOf(*pNode))
    {
        if (p.second < 0 || size_t(p.second) >= pList->size())
            continue;
        CNode &sContent = (*pList)[size_t(p.second)];
        const CEl_Camera *pCamera = p.first ? DAECast<CEl_Camera>(p.first->GetInstance(), DAE_CAMERA) : nullptr;
        const CEl_Node *pTarget = pCamera ? pCamera->GetTargetNode() : nullptr;
        // The target must have a content node in the same list as the camera.
        if (sContent.eKind != YOLEXPORT_NODE_CAMERA || sContent.sCamera.nTargetId != -1 || !pTarget ||
            pTarget->GetMEKID() < 0 || ListOf(pTarget) != pList)
            continue;
        sContent.sCamera.nTargetId = pTarget->GetMEKID();
        sContent.sCamera.bHasTarget = 1;
        bSet = true;
    }
    return bSet;
}

void CCollada2MEK::AddFrames()
{
    const size_t nFrames = m_Timeline.FrameCount();
    const CEl_Collada *pDoc = X2MHub::inst().GetColladaDoc();
    if (nFrames == 0 || !pDoc || !m_pContent)
        return;
    m_pContent->nFirstFrame = 0;
    m_pContent->nLastFrame = int32_t(nFrames - 1);
    const CDAEObjectManager &manager = const_cast<CEl_Collada *>(pDoc)->GetManager();
    for (auto it = manager.Begin(DAE_NODE); it != manager.End(DAE_NODE); ++it)
    {
        CEl_Node *pNode = static_cast<CEl_Node *>(*it);
        CNode *pContent = ContentOf(pNode);
        if (!pContent)
            continue;
        if (m_Timeline.IsAnimated(*pNode))
        {
            const CEl_Node *pParent = pNode->GetParent();
            const bool bParentTurned = pParent && pParent->HasQuarterTurn();
            // A shear of the static transform is reported with the node; a frame's only once, from the first on.
            bool bShearReported = pNode->HoldsShear();
            pContent->vAnim.clear();
            pContent->vAnim.reserve(nFrames);
            std::vector<CEl_Node_Transformation> vStack;
            CEl_Node::CFrameTransforms transforms(bParentTurned);
            for (size_t f = 0; f < nFrames; ++f)
            {
                m_Timeline.StackAt(*pNode, f, vStack);
                pContent->vAnim.push_back(transforms.Next(CEl_Node::Compose(vStack, pNode->HasQuarterTurn())));
                if (!bShearReported && CEl_Node::HoldsShear(vStack))
                {
                    ProgressUpdate(
                        0,
                        "Warning: Node \"%s\": its animated transform holds a shear from frame %u, which the model "
                        "cannot keep; those frames are placed by scale, rotation and translation without it.",
                        YOLTPrintableText(pContent->sName.c_str()).c_str(), unsigned(f));
                    bShearReported = true;
                }
            }
        }
        std::vector<CNode> *pList = ListOf(pNode);
        for (const auto &p : CamerasOf(*pNode))
        {
            const CEl_Camera *pCamera = p.first ? DAECast<CEl_Camera>(p.first->GetInstance(), DAE_CAMERA) : nullptr;
            if (!pCamera || p.second < 0 || size_t(p.second) >= pList->size())
                continue;
            CNode &sCamera = (*pList)[size_t(p.second)];
            if (sCamera.eKind == YOLEXPORT_NODE_CAMERA)
                sCamera.sCamera.vFOV = m_Timeline.FieldOfView(*pCamera);
        }
    }
}
