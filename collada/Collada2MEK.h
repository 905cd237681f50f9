// CCollada2MEK: turns the parsed COLLADA document into scene content and has the export
// back end build the model from it.
#pragma once

#include <memory>
#include <vector>

#include "YOLExportContent.h"
#include "YOLExportMEK.h"
#include "YOLTMathClasses.h"

class CDAEObject;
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
    int AddNode(CEl_Node *pNode, CEl_Node *pParent, bool bRecurse);
    bool AddLight(CNode *pNode, CEl_Light *pLight);
    bool CheckTarget(CEl_Node *pNode);
    // Copy an instanced library subtree below the content node at nParent of the list.
    void AddInstanceNodeTree(CEl_Node *pLibraryNode, int nParent, std::vector<CNode> &vNodes);
    void AddInstanceNodeTreeMain(CEl_Node *pLibraryNode, int nParent, std::vector<CNode> &vNodes);
    bool ProcessBoneAnimations();
    bool ProcessBoneAnimations(CEl_Node *pNode, unsigned int nFrame, YOLTMat4 mParentWorld, YOLTMat4 mParentSkin);

    // Copies of instanced subtrees stop once a list holds this many nodes.
    static const size_t s_nMaxNodes = 1u << 16;
    // Nested instance_node expansions deeper than this are not followed.
    static const size_t s_nMaxExpansionDepth = 256;

private:
    // The list that holds the node's content node (scene or library), or null.
    std::vector<CNode> *ListOf(const CEl_Node *pNode);
    // The node's content node, or null when it has none.
    CNode *ContentOf(const CEl_Node *pNode);
    bool ListFull(const std::vector<CNode> &vNodes);

    std::unique_ptr<SContent> m_pContent;
    std::unique_ptr<CMEK> m_pCMEK;
    std::vector<CNode> m_vLibraryNodes;
    // Library nodes being expanded, against instance_node cycles.
    std::vector<const CEl_Node *> m_vExpanding;
    bool m_bReportedFull = false;
};
