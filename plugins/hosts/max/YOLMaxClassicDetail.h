// Internals of the 3ds Max stand-in's classic interface: a view of the host's scene (a copy taken when
// the plug-in asks for the root node, its names and paths in the host's ANSI code page) with its nodes,
// their objects and modifiers, and the materials with their texture maps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "YOLMaxScene.h"
#include "max/INode.h"
#include "max/Mtl.h"

namespace yolmaxhost
{
    class CClassicScene;

    class CClassicNode : public INode
    {
    public:
        // The root node (nIndex -1) or the scene's node at nIndex.
        CClassicNode(CClassicScene &sScene, int nIndex);
        ~CClassicNode() override;

        const TCHAR *GetName() override;
        int NumberOfChildren() override { return int(m_vChildren.size()); }
        INode *GetChildNode(int i) override;
        INode *GetParentNode() override { return m_pParent; }
        ObjectState EvalWorldState(TimeValue t, BOOL evalHidden = TRUE) override;
        Object *GetObjectRef() override;
        Mtl *GetMtl() override;
        BOOL IsTarget() override { return m_bTarget ? TRUE : FALSE; }
        INode *GetTarget() override;
        Matrix3 GetNodeTM(TimeValue t, Interval *valid = nullptr) override;
        Matrix3 GetObjectTM(TimeValue t, Interval *valid = nullptr) override;
        Matrix3 GetObjTMAfterWSM(TimeValue t, Interval *valid = nullptr) override;
        BOOL TestAFlag(DWORD dwMask) override;

        // Null for the root.
        const SMaxNode *Data() const;
        CClassicNode *m_pParent = nullptr;
        std::vector<CClassicNode *> m_vChildren;
        bool m_bTarget = false;

    private:
        CClassicScene &m_sScene;
        int m_nIndex;
        std::unique_ptr<Object> m_pObject;  // the node's own object
        std::unique_ptr<Object> m_pDerived; // the derived object over it, when the node has modifiers
    };

    class CClassicScene
    {
    public:
        explicit CClassicScene(const CMaxScene &sScene);
        ~CClassicScene();
        CClassicScene(const CClassicScene &) = delete;
        CClassicScene &operator=(const CClassicScene &) = delete;

        INode *Root() { return m_pRoot.get(); }
        const CMaxScene &Scene() const { return m_sScene; }
        // The node of a host node ID, or null.
        CClassicNode *NodeOfId(int nId);
        // A root material by index, or null.
        Mtl *Material(int nIndex);

    private:
        CMaxScene m_sScene;
        std::unique_ptr<CClassicNode> m_pRoot;
        std::vector<std::unique_ptr<CClassicNode>> m_vNodes; // in scene order
        std::vector<std::unique_ptr<Mtl>> m_vMaterials;
    };

    // A UTF-8 text in the host's ANSI code page (Windows-1252): a character it lacks becomes '?', a byte
    // that starts no valid UTF-8 sequence stays as it is.
    std::string AnsiText(const std::string &sUtf8);

    // A node's own object by the kind of the host's object; null for none.
    std::unique_ptr<Object> MakeClassicObject(CClassicScene &sScene, CClassicNode &sNode, const SMaxNode &sData);
    // The derived object holding the node's modifiers over its object.
    std::unique_ptr<Object> MakeDerivedObject(CClassicScene &sScene, CClassicNode &sNode, const SMaxNode &sData,
                                              Object *pBase);
    // A material; its sub-materials that stand for root materials are those of the scene.
    std::unique_ptr<Mtl> MakeClassicMaterial(CClassicScene &sScene, const SMaxMaterial &sMaterial);
} // namespace yolmaxhost
