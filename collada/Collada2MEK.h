// CCollada2MEK: turns the parsed COLLADA document into scene content and has the export
// back end build the model from it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "YOLExportContent.h"
#include "YOLExportMEK.h"
#include "X2MTimeline.h"
#include "YOLTMathClasses.h"

class CDAEObject;
class CEl_Instance;
class CEl_Light;
class CEl_Node;

class CCollada2MEK
{
public:
    CCollada2MEK();
    ~CCollada2MEK();
    CCollada2MEK(const CCollada2MEK &) = delete;
    CCollada2MEK &operator=(const CCollada2MEK &) = delete;

    // Converts the hub's document; the built scene stays owned by the back end object. A document without a
    // visual scene to convert reports an error naming what is missing and gives null.
    CYOLTModelMEK *GetMEKScene();
    CMEK *GetCMEK() { return m_pCMEK.get(); }
    // The content of the last conversion, or null.
    const SContent *GetContent() const { return m_pContent.get(); }
    const std::vector<CNode> &GetLibraryNodes() const { return m_vLibraryNodes; }

    // Appends one material; its position or -1.
    int AddMaterial(CDAEObject *pMaterial);
    int AddObject(CDAEObject *pElement, CDAEObject *pParent, bool bRecurse);
    // Gives the node its content node: its own instance's object (a node without object when it has none, or
    // when that yields nothing while something hangs below the node), then one child content node named after
    // the node, with no transform of its own, per further instance that yields an object. The node's
    // instance_nodes are copied once the visual scene is converted (AddInstanceNodeTree).
    int AddNode(CEl_Node *pNode, CEl_Node *pParent, bool bRecurse);
    bool AddLight(CNode *pNode, CEl_Light *pLight);
    // Fills in the targets of the node's cameras converted before their target; true when it set one.
    bool CheckTarget(CEl_Node *pNode);
    // Copies the node that the holder's instance_node names, with its own transform below the holder's
    // content node at nHolder, and its subtree with it: the nodes its own instance_nodes name, at every level.
    // A node that contains the instance_node itself, a chain deeper than s_nMaxExpansionDepth and a list of
    // s_nMaxNodes nodes end the copy, each with its message.
    void AddInstanceNodeTree(CEl_Node *pHolder, CEl_Instance *pInstance, int nHolder, std::vector<CNode> &vNodes);
    // The timeline of the last conversion.
    const X2MTimeline &GetTimeline() const { return m_Timeline; }

    // Copies of instanced subtrees stop once a list holds this many nodes.
    static const size_t s_nMaxNodes = 1u << 16;
    // Nested instance_node expansions deeper than this are not followed.
    static const size_t s_nMaxExpansionDepth = 256;

private:
    // One instance_node of a converted node of the visual scene, copied once the scene is converted.
    struct SPendingCopy
    {
        CEl_Node *pHolder;
        CEl_Instance *pInstance;
        int nHolder;
    };

    // The object of one instance of the node (its own or a further one) in sNode, which is then appended to
    // the list; false, with the reason in a warning unless it is an ambient light, when it yields none.
    bool AddInstanceObject(CEl_Node *pNode, CEl_Instance *pInstance, CNode &sNode, std::vector<CNode> &vNodes);
    // The content nodes of the node's instances other than its own, below its content node at nIndex.
    void AddFurtherInstances(CEl_Node *pNode, int nIndex, std::vector<CNode> &vNodes);
    // Appends copies of the node's content nodes (its node, its submesh nodes, its further instances' nodes)
    // below nParent, the first with sTM as transform when given; the index of that copy, or -1. vCopies: each
    // content node copied, by its index in its list and its copy's.
    int CopyContentNodes(CEl_Node *pNode, int nParent, const SNodeTM *pTransform, std::vector<CNode> &vNodes,
                         std::vector<std::pair<int, int>> &vCopies);
    // A node copied by one expansion of an instance_node: the list of its content nodes and each one's copy.
    struct SCopied
    {
        CEl_Node *pNode;
        const std::vector<CNode> *pSourceList;
        std::vector<std::pair<int, int>> vCopies;
    };
    // Binds the skins of the copies to the copies of their joints the same expansion made (the one nearest in
    // the copied tree); a joint of the library that it did not copy is left out of the copy's skin, named.
    void RebindCopiedSkins(const std::vector<SCopied> &vCopied, std::vector<CNode> &vNodes);
    // The node's cameras, its own and its further instances', each with the index of its content node.
    static std::vector<std::pair<CEl_Instance *, int>> CamerasOf(CEl_Node &node);
    // The list that holds the node's content node (scene or library), or null.
    std::vector<CNode> *ListOf(const CEl_Node *pNode);
    // The node's content node, or null when it has none.
    CNode *ContentOf(const CEl_Node *pNode);
    bool ListFull(const std::vector<CNode> &vNodes);
    // One transform per frame of the timeline for the content node of every animated node, and the field of view
    // per frame of every camera whose field of view is animated.
    void AddFrames();

    X2MTimeline m_Timeline;
    std::unique_ptr<SContent> m_pContent;
    std::unique_ptr<CMEK> m_pCMEK;
    std::vector<CNode> m_vLibraryNodes;
    std::vector<SPendingCopy> m_vPendingCopies;
    bool m_bReportedFull = false;
};
