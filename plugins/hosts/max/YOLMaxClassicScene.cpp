// The 3ds Max stand-in's classic interface: the scene view with its node tree, materials and the
// nodes' transforms and objects.
#include "YOLMaxClassicDetail.h"

namespace yolmaxhost
{
    CClassicNode::CClassicNode(CClassicScene &sScene, int nIndex) : m_sScene(sScene), m_nIndex(nIndex)
    {
    }

    CClassicNode::~CClassicNode() = default;

    // Null marks the root, and the other methods use that to tell it apart. The pointer leads into
    // the scene's own node list, which stays unchanged after construction.
    const SMaxNode *CClassicNode::Data() const
    {
        return m_nIndex < 0 ? nullptr : &m_sScene.Scene().Nodes()[size_t(m_nIndex)];
    }

    const TCHAR *CClassicNode::GetName()
    {
        const SMaxNode *p = Data();
        return p ? p->sName.c_str() : "Scene Root";
    }

    INode *CClassicNode::GetChildNode(int i)
    {
        return i >= 0 && size_t(i) < m_vChildren.size() ? m_vChildren[size_t(i)] : nullptr;
    }

    // Builds the object on the first call and returns the same one from then on, whatever the
    // time. For the root the state holds a null object.
    ObjectState CClassicNode::EvalWorldState(TimeValue, BOOL)
    {
        const SMaxNode *p = Data();
        if (p && !m_pObject)
            m_pObject = MakeClassicObject(m_sScene, *this, *p);
        return ObjectState(m_pObject.get());
    }

    Object *CClassicNode::GetObjectRef()
    {
        // The base object must exist before the derived one, which stores a pointer to it; this
        // call creates it if needed.
        Object *pBase = EvalWorldState(0).obj;
        const SMaxNode *p = Data();
        // Without modifiers the base itself is returned, so a caller has to check whether it got a
        // derived object before asking for modifiers.
        if (!p || p->sObject.vModifiers.empty())
            return pBase;
        if (!m_pDerived)
            m_pDerived = MakeDerivedObject(m_sScene, *this, *p, pBase);
        return m_pDerived.get();
    }

    Mtl *CClassicNode::GetMtl()
    {
        const SMaxNode *p = Data();
        return p ? m_sScene.Material(p->nMaterial) : nullptr;
    }

    // Only cameras and lights can have a target; the ID is looked up anew on each call and gives
    // null when no node has it.
    INode *CClassicNode::GetTarget()
    {
        const SMaxNode *p = Data();
        if (!p)
            return nullptr;
        if (p->sObject.eKind == EMaxObject::Camera)
            return m_sScene.NodeOfId(p->sObject.sCamera.nTargetId);
        if (p->sObject.eKind == EMaxObject::Light)
            return m_sScene.NodeOfId(p->sObject.sLight.nTargetId);
        return nullptr;
    }

    Matrix3 CClassicNode::GetNodeTM(TimeValue t, Interval *valid)
    {
        // Valid for the given instant only, so a caller that respects the interval asks again at
        // another time.
        if (valid)
            valid->Set(t, t);
        return m_nIndex < 0 ? Matrix3() : m_sScene.Scene().WorldTM(m_nIndex, t);
    }

    Matrix3 CClassicNode::GetObjectTM(TimeValue t, Interval *valid)
    {
        const SMaxNode *p = Data();
        const Matrix3 m = GetNodeTM(t, valid);
        // 3ds Max multiplies row vectors, so the left factor applies first: a point goes through
        // the object offset, then through the node's matrix. Swapping the factors would apply the
        // offset in world axes.
        return p ? p->sObject.mOffset * m : m;
    }

    Matrix3 CClassicNode::GetObjTMAfterWSM(TimeValue t, Interval *valid)
    {
        return GetObjectTM(t, valid);
    }

    BOOL CClassicNode::TestAFlag(DWORD dwMask)
    {
        const SMaxNode *p = Data();
        // Compares the whole mask: a request that combines this flag with others answers FALSE.
        return p && dwMask == A_WORLD_SPACE_OBJECT && p->bWorldSpace ? TRUE : FALSE;
    }

    namespace
    {
        // Converts names and map paths in place and descends into sub-materials, which can be
        // nested to any depth.
        void MakeAnsi(SMaxMaterial &m)
        {
            m.sName = AnsiText(m.sName);
            for (SMaxMap &map : m.vMaps)
                map.sFile = AnsiText(map.sFile);
            for (SMaxMaterial &sub : m.vSubMaterials)
                MakeAnsi(sub);
        }

        // The scene with its names and paths as the host's ANSI texts.
        CMaxScene AnsiScene(const CMaxScene &s)
        {
            // Works on a copy, so the caller's scene keeps its UTF-8 texts.
            CMaxScene r = s;
            for (SMaxMaterial &m : r.vMaterials)
                MakeAnsi(m);
            r.sFileName = AnsiText(r.sFileName);
            r.RenameNodes([](const std::string &sName) { return AnsiText(sName); });
            return r;
        }
    } // namespace

    // Copies the scene first, then builds materials, the node tree and the target flags, in that
    // order. Materials, nodes and modifiers point into m_sScene; being declared first, it is
    // destroyed last, and it must not be changed while they exist.
    CClassicScene::CClassicScene(const CMaxScene &sScene) : m_sScene(AnsiScene(sScene))
    {
        for (const SMaxMaterial &m : m_sScene.vMaterials)
            m_vMaterials.push_back(MakeClassicMaterial(*this, m));
        m_pRoot.reset(new CClassicNode(*this, -1));
        const std::vector<SMaxNode> &vNodes = m_sScene.Nodes();
        for (size_t i = 0; i < vNodes.size(); ++i)
        {
            m_vNodes.emplace_back(new CClassicNode(*this, int(i)));
            // A negative parent ID puts the node under the root. The lookup finds only nodes
            // already in m_vNodes, hence the need for parents to come first.
            CClassicNode *pParent = vNodes[i].nParentId < 0 ? m_pRoot.get() : NodeOfId(vNodes[i].nParentId);
            // Parents come before their children in the scene.
            m_vNodes.back()->m_pParent = pParent;
            pParent->m_vChildren.push_back(m_vNodes.back().get());
        }
        // A second pass, because a target may follow its camera in the list: with the camera at 2
        // and the target at 3, the target's node would not yet exist when the camera is added.
        for (const SMaxNode &n : vNodes)
        {
            const int nTarget = n.sObject.eKind == EMaxObject::Camera  ? n.sObject.sCamera.nTargetId
                                : n.sObject.eKind == EMaxObject::Light ? n.sObject.sLight.nTargetId
                                                                       : -1;
            if (CClassicNode *p = NodeOfId(nTarget))
                p->m_bTarget = true;
        }
    }

    CClassicScene::~CClassicScene() = default;

    CClassicNode *CClassicScene::NodeOfId(int nId)
    {
        const int n = m_sScene.Find(nId);
        // Find gives a position in the scene's list, which m_vNodes follows one for one. The upper
        // check matters during construction, when the scene already knows nodes that have no
        // object here yet.
        return n < 0 || size_t(n) >= m_vNodes.size() ? nullptr : m_vNodes[size_t(n)].get();
    }

    Mtl *CClassicScene::Material(int nIndex)
    {
        // A negative index, as for a node without a material, gives null. The scene keeps
        // ownership of what it returns.
        return nIndex >= 0 && size_t(nIndex) < m_vMaterials.size() ? m_vMaterials[size_t(nIndex)].get() : nullptr;
    }
} // namespace yolmaxhost
