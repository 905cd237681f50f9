// The 3ds Max stand-in's IGame session: the node tree over the host's scene, the coordinate system,
// properties and the error callback.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "YOLMaxHost.h"
#include "YOLMaxIGameDetail.h"

namespace yolmaxhost
{
    // The rows are the images of Max's x, y and z axes, so a row vector times this matrix is in
    // the chosen system. The point (1, 2, 3) becomes (1, 3, -2) for IGAME_OGL and (1, 3, 2) for
    // IGAME_D3D. The second is a plain swap of y and z, which also flips the handedness.
    Matrix3 Basis(IGameConversionManager::CoordSystem eSystem)
    {
        switch (eSystem)
        {
            case IGameConversionManager::IGAME_OGL:
                return Matrix3(Point3(1, 0, 0), Point3(0, 0, -1), Point3(0, 1, 0), Point3(0, 0, 0));
            case IGameConversionManager::IGAME_D3D:
                return Matrix3(Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, 1, 0), Point3(0, 0, 0));
            // The identity, so Convert and ConvertPoint leave values in Max's own axes.
            default: return Matrix3();
        }
    }

    CProperty::CProperty(std::string sName, SMaxFloatTrack sTrack)
        : m_sName(std::move(sName)), m_bFloat(true), m_sTrack(std::move(sTrack))
    {
    }

    CProperty::CProperty(std::string sName, Point3 vValue)
        : m_sName(std::move(sName)), m_bFloat(false), m_vValue(vValue)
    {
    }

    // The flag set by the constructor decides which overload answers. On false the caller's
    // variable is left as it was, both for a point property and for a time listed as unreadable.
    bool CProperty::GetPropertyValue(float &f, TimeValue t)
    {
        if (!m_bFloat || !m_sTrack.Readable(t))
            return false;
        f = m_sTrack.At(t);
        return true;
    }

    // A point property is constant, so the time is ignored.
    bool CProperty::GetPropertyValue(Point3 &p, TimeValue)
    {
        if (m_bFloat)
            return false;
        p = m_vValue;
        return true;
    }

    // The node keeps a position and looks its data up at each call, so the order of the scene's
    // nodes must not change while the session holds nodes.
    const SMaxNode &CNode::Data() const
    {
        return m_sSession.Scene().Nodes()[size_t(m_nIndex)];
    }

    const TCHAR *CNode::GetName()
    {
        return Data().sName.c_str();
    }

    int CNode::GetNodeID()
    {
        return Data().nId;
    }

    GMatrix CNode::GetWorldTM(TimeValue t)
    {
        // The scene's matrix is in Max's axes; the session's current system is applied at each
        // call, so a later SetCoordSystem changes the result.
        return GMatrix(m_sSession.Convert(m_sSession.Scene().WorldTM(m_nIndex, t)));
    }

    int CNode::GetMaterialIndex()
    {
        return Data().nMaterial;
    }

    IGameMaterial *CNode::GetNodeMaterial()
    {
        return m_sSession.Material(Data().nMaterial);
    }

    IGameObject *CNode::GetIGameObject()
    {
        // Tested before the kept object is looked at, so a node marked this way fails at each
        // request and not just at the first.
        if (Data().bCrash)
            throw CMaxHostFault("the host failed while making the object of node \"" + Data().sName + "\"");
        // Made at the first request and owned by the node; later calls return the same pointer.
        if (!m_pObject)
            m_pObject = MakeObject(m_sSession, Data());
        return m_pObject.get();
    }

    IGameNode *CNode::GetNodeChild(int nIndex)
    {
        return nIndex >= 0 && size_t(nIndex) < m_vChildren.size() ? m_vChildren[size_t(nIndex)] : nullptr;
    }

    bool CNode::IsTarget()
    {
        return m_sSession.IsTargetId(Data().nId);
    }

    bool CSession::InitialiseIGame(bool bSelectedOnly)
    {
        // Without this a second call would append its nodes and materials to those of the first.
        ReleaseIGame();
        CMaxHost::Get().RecordCall(std::string("InitialiseIGame ") + (bSelectedOnly ? "selected" : "all"));
        const std::vector<SMaxNode> &vScene = Scene().Nodes();
        // Position in the host's scene to the session's node, null when left out.
        std::vector<CNode *> vOf(vScene.size(), nullptr);
        for (size_t i = 0; i < vScene.size(); ++i)
        {
            // The null left in vOf marks the gap for the descendants of a skipped node.
            if (bSelectedOnly && !vScene[i].bSelected)
                continue;
            m_vNodes.emplace_back(new CNode(*this, int(i)));
            CNode *p = m_vNodes.back().get();
            // The walk below can rely on vOf because a parent stands before its children in the
            // scene. If A and C are selected but B between them is not, C finds null at B, goes on
            // and becomes a child of A. It ends at the root, where Find(-1) gives -1.
            vOf[i] = p;
            // The nearest ancestor in the tree is the parent.
            for (int nUp = Scene().Find(vScene[i].nParentId); nUp >= 0 && !p->m_pParent;
                 nUp = Scene().Find(vScene[size_t(nUp)].nParentId))
                p->m_pParent = vOf[size_t(nUp)];
            if (p->m_pParent)
                p->m_pParent->m_vChildren.push_back(p);
            else
                m_vTopLevel.push_back(p);
        }
        // Taken whole and in scene order, whatever the selection, so that a node's nMaterial
        // indexes this list directly.
        for (const SMaxMaterial &m : Scene().vMaterials)
            m_vMaterials.emplace_back(new CMaterial(m));
        // Goes over the whole scene, so a target is known as one even when its camera or light was
        // left out by the selection. Zero is a valid node ID, hence the test against -1.
        for (const SMaxNode &n : vScene)
            if (n.sObject.eKind == EMaxObject::Camera && n.sObject.sCamera.nTargetId >= 0)
                m_Targets.insert(n.sObject.sCamera.nTargetId);
            else if (n.sObject.eKind == EMaxObject::Light && n.sObject.sLight.nTargetId >= 0)
                m_Targets.insert(n.sObject.sLight.nTargetId);
        return true;
    }

    void CSession::SetStaticFrame(int nFrame)
    {
        CMaxHost::Get().RecordCall("SetStaticFrame " + std::to_string(nFrame));
        m_nStaticFrame = nFrame;
    }

    IGameNode *CSession::GetTopLevelNode(int nIndex)
    {
        return nIndex >= 0 && size_t(nIndex) < m_vTopLevel.size() ? m_vTopLevel[size_t(nIndex)] : nullptr;
    }

    IGameMaterial *CSession::GetRootMaterial(int nIndex)
    {
        return Material(nIndex);
    }

    TimeValue CSession::GetSceneStartTime()
    {
        return Scene().tStart;
    }

    TimeValue CSession::GetSceneEndTime()
    {
        return Scene().tEnd;
    }

    int CSession::GetSceneTicks()
    {
        return Scene().nTicksPerFrame;
    }

    const TCHAR *CSession::GetSceneFileName()
    {
        return Scene().sFileName.c_str();
    }

    // The coordinate system, static frame and callback survive this call; Reset puts those back
    // too, and records nothing.
    void CSession::ReleaseIGame()
    {
        // An empty session records no call, so the first InitialiseIGame does not log a release.
        if (!m_vNodes.empty() || !m_vMaterials.empty())
            CMaxHost::Get().RecordCall("ReleaseIGame");
        m_vTopLevel.clear();
        m_vNodes.clear();
        m_vMaterials.clear();
        m_Targets.clear();
    }

    void CSession::SetCoordSystem(CoordSystem eSystem)
    {
        static const char *const s_apszNames[] = {"max", "D3D", "OpenGL"};
        const bool bKnown = eSystem >= IGAME_MAX && eSystem <= IGAME_OGL;
        // The temporary from to_string lives to the end of the full statement, which keeps its
        // c_str() valid here; storing that pointer first would leave it dangling.
        CMaxHost::Get().RecordCall(std::string("SetCoordSystem ") +
                                   (bKnown ? s_apszNames[eSystem] : std::to_string(int(eSystem)).c_str()));
        // The host keeps its own system for a value it does not know.
        m_eSystem = bKnown ? eSystem : IGAME_MAX;
    }

    void CSession::Reset()
    {
        m_vTopLevel.clear();
        m_vNodes.clear();
        m_vMaterials.clear();
        m_eSystem = IGAME_MAX;
        m_nStaticFrame = 0;
        m_pCallBack = nullptr;
        m_nLastError = 0;
        m_sLastErrorText.clear();
    }

    const CMaxScene &CSession::Scene() const
    {
        return CMaxHost::Get().Scene();
    }

    TimeValue CSession::StaticTime() const
    {
        // In 64 bits, kept to the times there are.
        const int64_t t = int64_t(m_nStaticFrame) * Scene().nTicksPerFrame;
        // Frame 10 at 160 ticks gives 1600; frame 2000000000 would give 320000000000 and is held
        // at 2147483647. The template argument is spelled out because the limits are not of type
        // int64_t.
        return TimeValue(std::min<int64_t>(std::max<int64_t>(t, INT32_MIN), INT32_MAX));
    }

    Matrix3 CSession::Convert(const Matrix3 &m) const
    {
        const Matrix3 c = Basis(m_eSystem);
        // Read from the left: out of the chosen system, through m in Max's axes, then back. A move
        // by (0, 0, 5) becomes a move by (0, 5, 0) for IGAME_OGL.
        return Inverse(c) * m * c;
    }

    Point3 CSession::ConvertPoint(const Point3 &p) const
    {
        return p * Basis(m_eSystem);
    }

    // Searches the session's nodes, not the scene's, so a node left out by the selection gives
    // null.
    CNode *CSession::NodeOfId(int nId) const
    {
        for (const auto &p : m_vNodes)
            if (p->Data().nId == nId)
                return p.get();
        return nullptr;
    }

    IGameMaterial *CSession::Material(int nIndex) const
    {
        return nIndex >= 0 && size_t(nIndex) < m_vMaterials.size() ? m_vMaterials[size_t(nIndex)].get() : nullptr;
    }

    void CSession::RaiseError(int nCode, const std::string &sText)
    {
        // Stored before the callback runs, so that ErrorProc can already ask for the last error
        // and its text.
        m_nLastError = nCode;
        m_sLastErrorText = sText;
        if (m_pCallBack)
            m_pCallBack->ErrorProc(nCode);
    }

    CSession &Session()
    {
        // One object serves as both the scene and the conversion manager, so a system set through
        // one is what the other's matrices come out in.
        static CSession s_Session;
        return s_Session;
    }
} // namespace yolmaxhost

namespace yolmax
{
    IGameScene *GetIGameInterface()
    {
        return &yolmaxhost::Session();
    }

    IGameConversionManager *GetConversionManager()
    {
        return &yolmaxhost::Session();
    }

    void SetErrorCallBack(IGameErrorCallBack *pCallBack)
    {
        // The pointer is kept without taking ownership: the callback must outlive its use, and
        // null switches it off.
        yolmaxhost::Session().m_pCallBack = pCallBack;
    }

    IGameError GetLastIGameError()
    {
        return yolmaxhost::Session().m_nLastError;
    }

    const TCHAR *GetLastIGameErrorText()
    {
        // Points into the session's own string, so it holds until the next error or Reset.
        return yolmaxhost::Session().m_sLastErrorText.c_str();
    }
} // namespace yolmax
