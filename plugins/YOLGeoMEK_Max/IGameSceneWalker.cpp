// The scene walk: scene header, materials, nodes in depth-first order and their transforms.
#include "IGameSceneWalker.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <climits>
#include <cmath>

#include "IGameExporter.h"
#include "YOLExportConsole.h"
#include "YOLPluginContentCheck.h"
#include "YOLPluginCoordinates.h"
#include "YOLPluginMemory.h"
#include "YOLTFormat.h"
#include "max/Interface.h"

namespace YOLGEOMEK_NAMESPACE
{
    namespace
    {
        const char *const kCoordSystemNames[] = {"3dsmax", "directx", "opengl"};
        // A transform that scale x rotation x translation misses by more than this (relative) holds a shear.
        const float kShearTolerance = 1e-4f;

        // The progress display's cancel query: the export cannot be cancelled.
        DWORD WINAPI NeverCancel(LPVOID)
        {
            return 0;
        }

        // Releases the IGame scene on every way out of the walk.
        class CSceneRelease
        {
        public:
            explicit CSceneRelease(IGameScene *p) : m_p(p) {}
            ~CSceneRelease() { m_p->ReleaseIGame(); }
            CSceneRelease(const CSceneRelease &) = delete;
            CSceneRelease &operator=(const CSceneRelease &) = delete;

        private:
            IGameScene *m_p;
        };

        // Releases a node's object on every way out of its reading.
        class CObjectRelease
        {
        public:
            explicit CObjectRelease(IGameNode &s) : m_s(s) {}
            ~CObjectRelease() { m_s.ReleaseIGameObject(); }
            CObjectRelease(const CObjectRelease &) = delete;
            CObjectRelease &operator=(const CObjectRelease &) = delete;

        private:
            IGameNode &m_s;
        };

        // The content's light type of a host light type.
        int32_t LightType(int nHostType)
        {
            switch (nHostType)
            {
                case 0: return 0; // omni: point
                case 1:
                case 3: return 2;  // spots
                default: return 1; // directional
            }
        }
    } // namespace

    std::string ExportNodeName(const char *pszHostName)
    {
        std::string s;
        if (!pszHostName)
            return s;
        for (size_t i = 0; i < kMaxNodeName && pszHostName[i]; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(pszHostName[i]);
            if (!isspace(c) && !ispunct(c))
                s += char(c);
        }
        return s;
    }

    CSceneWalker::CSceneWalker(const COptions &sOptions, bool bSelectedOnly, SContent &sContent)
        : m_sOptions(sOptions), m_bSelectedOnly(bSelectedOnly), m_sContent(sContent)
    {
    }

    bool CSceneWalker::Walk()
    {
        // Progress display and scene.
        m_nNodeCounter = 0;
        Interface *pCore = GetCOREInterface();
        pCore->ProgressStart("Exporting...", TRUE, NeverCancel, nullptr);
        m_pScene = GetIGameInterface();
        assert(m_sOptions.cS >= 0 && m_sOptions.cS <= 2);
        static const IGameConversionManager::CoordSystem s_aSystems[] = {
            IGameConversionManager::IGAME_MAX, IGameConversionManager::IGAME_D3D, IGameConversionManager::IGAME_OGL};
        const int nSystem = m_sOptions.cS >= 0 && m_sOptions.cS <= 2 ? m_sOptions.cS : 0;
        GetConversionManager()->SetCoordSystem(s_aSystems[nSystem]);
        m_pScene->InitialiseIGame(m_bSelectedOnly);
        CSceneRelease sRelease(m_pScene);
        // One time for everything the model holds: the static frame's, at which the host also gives mesh data.
        m_pScene->SetStaticFrame(m_sOptions.staticFrame);
        m_tStatic = HostStaticTime();
        m_nTotalNodes = m_pScene->GetTotalNodeCount();

        // Header.
        m_sContent.sSceneFileName = m_pScene->GetSceneFileName();
        m_sContent.sCoordSystem = kCoordSystemNames[nSystem];
        const int nTicks = m_pScene->GetSceneTicks();
        m_sContent.nTicksPerFrame = nTicks;
        if (nTicks > 0)
        {
            m_sContent.nFirstFrame = m_pScene->GetSceneStartTime() / nTicks;
            m_sContent.nLastFrame = m_pScene->GetSceneEndTime() / nTicks;
        }
        m_sContent.nFrameRate = GetFrameRate();
        Interval valid;
        const Point3 vAmbient = pCore->GetAmbient(0, valid);
        m_sContent.fAmbient[0] = vAmbient.x;
        m_sContent.fAmbient[1] = vAmbient.y;
        m_sContent.fAmbient[2] = vAmbient.z;

        // Materials.
        if (m_sOptions.exportMaterials)
        {
            const int nMaterials = m_pScene->GetRootMaterialCount();
            m_sContent.vMaterials.resize(size_t(std::max(nMaterials, 0)));
            for (int i = 0; i < nMaterials; ++i)
                if (IGameMaterial *p = m_pScene->GetRootMaterial(i))
                    ReadMaterial(*p, m_sContent.vMaterials[size_t(i)]);
        }

        // The memory of the animation, asked for once before the host is asked for every sample.
        if (m_sOptions.exportControllers)
        {
            const size_t nFrames = FrameTimes().size(), nNodes = size_t(std::max(m_nTotalNodes, 0));
            if (!YOLPluginAnimationFits(nNodes, nFrames, m_sOptions))
            {
                Log((YOLPluginMemoryMessage(nFrames, nNodes) + "\n").c_str());
                return false;
            }
        }

        // The node trees, depth first, a node before its children: on a stack of their own, so that no depth of
        // the scene costs the host's stack.
        m_vPending.clear();
        for (int i = m_pScene->GetTopLevelNodeCount(); i-- > 0;)
            if (IGameNode *p = m_pScene->GetTopLevelNode(i))
                m_vPending.push_back(p);
        while (!m_vPending.empty())
        {
            IGameNode *p = m_vPending.back();
            m_vPending.pop_back();
            m_sContent.vNodes.emplace_back();
            ReadNode(*p, m_sContent.vNodes.size() - 1);
        }
        return true;
    }

    void CSceneWalker::ReadNode(IGameNode &sNode, size_t nIndex)
    {
        // Progress, name, identity and static transform. The content list grows while the children are
        // read, so the node is reached through its index.
        ++m_nNodeCounter;
        ProgressUpdate(m_nTotalNodes > 0 ? m_nNodeCounter * 100 / m_nTotalNodes : 100, "%s", sNode.GetName());
        auto node = [&]() -> CNode & { return m_sContent.vNodes[nIndex]; };
        // A target keeps the host's name (a camera's is its name, a dot and "Target").
        node().sName = sNode.IsTarget()
                           ? std::string(sNode.GetName() ? sNode.GetName() : "").substr(0, kMaxNodeName).c_str()
                           : ExportNodeName(sNode.GetName()).c_str();
        node().nId = sNode.GetNodeID();
        m_HostNames[node().nId] = sNode.GetName() ? sNode.GetName() : "";
        if (sNode.GetMaterialIndex() != -1)
            node().nMaterial = sNode.GetMaterialIndex();

        // The object, by its type. Geometry is relative to the node, its offset from the node included; a mesh
        // in world space (without exportObjectSpace) is placed by the identity instead of its node.
        IGameObject *pObject = sNode.GetIGameObject();
        CObjectRelease sRelease(sNode);
        const Matrix3 mNodeWorld = sNode.GetWorldTM(m_tStatic).ExtractMatrix3();
        node().eKind = -1;
        switch (pObject ? pObject->GetIGameType() : IGameObject::IGAME_UNKNOWN)
        {
            case IGameObject::IGAME_LIGHT:
            {
                IGameLight &sLight = static_cast<IGameLight &>(*pObject);
                node().eKind = YOLEXPORT_NODE_LIGHT;
                if (m_sOptions.cS == kYOLTCoordSystemMax)
                    m_Turned.insert(node().nId);
                KeepObjectOffset(*pObject, node().nId, mNodeWorld);
                node().sLight.eType = LightType(sLight.GetLightType());
                ReadLight(sLight, node().sLight, m_HostNames[node().nId]);
                break;
            }
            case IGameObject::IGAME_MESH:
                if (m_sOptions.exportGeom && ReadMesh(static_cast<IGameMesh &>(*pObject), node().sGeom, mNodeWorld,
                                                      m_sOptions.exportObjectSpace))
                {
                    node().eKind = YOLEXPORT_NODE_MESH;
                    if (!m_sOptions.exportObjectSpace)
                        m_WorldSpace.insert(node().nId);
                }
                break;
            case IGameObject::IGAME_CAMERA:
            {
                IGameCamera &sCamera = static_cast<IGameCamera &>(*pObject);
                node().eKind = YOLEXPORT_NODE_CAMERA;
                if (m_sOptions.cS == kYOLTCoordSystemMax)
                    m_Turned.insert(node().nId);
                KeepObjectOffset(*pObject, node().nId, mNodeWorld);
                node().sCamera.bHasTarget = sCamera.GetCameraTarget() ? 1 : 0;
                ReadCamera(sCamera, node().sCamera, m_HostNames[node().nId]);
                break;
            }
            case IGameObject::IGAME_HELPER:
            case IGameObject::IGAME_BONE:
                // Bones stay where skins and the nodes below them need them: their geometry is always relative.
                node().eKind = YOLEXPORT_NODE_BONE;
                ReadMesh(*static_cast<IGameSupportObject &>(*pObject).GetMeshObject(), node().sGeom, mNodeWorld, true);
                break;
            default: break; // splines and other objects are not exported: a plain node
        }
        if (IGameNode *pParent = ModelParent(sNode))
            node().nParentId = pParent->GetNodeID();
        bool bPlaced = SampleTransform(sNode, node().sTM, m_tStatic);

        // Per-frame transforms.
        if (m_sOptions.exportControllers)
        {
            for (TimeValue t : FrameTimes())
            {
                node().vAnim.emplace_back();
                bPlaced = SampleTransform(sNode, node().vAnim.back(), t) && bPlaced;
            }
            FitToFrames(node().vAnim, node().sTM);
        }
        if (!bPlaced)
            Log(CYOLTFormat("Warning: The transform of '%s' holds a shear, which the model cannot keep; the node is "
                            "placed without it.\n",
                            m_HostNames[node().nId].c_str())
                    .c_str());

        // Modifiers.
        const int nModifiers = pObject ? pObject->GetNumModifiers() : 0;
        if (nModifiers > 0)
        {
            node().vModifiers.resize(size_t(nModifiers));
            if (m_sOptions.exportSkin)
                for (int i = 0; i < nModifiers; ++i)
                {
                    IGameModifier *pModifier = pObject->GetIGameModifier(i);
                    if (!pModifier)
                        continue;
                    SModifier &sModifier = node().vModifiers[size_t(i)];
                    sModifier.sName = pModifier->GetName();
                    sModifier.bEnabled = pModifier->IsSkin();
                    if (sModifier.bEnabled)
                        ReadSkin(static_cast<IGameSkin &>(*pModifier), sModifier);
                }
        }

        // Children, read next, in order.
        for (int i = sNode.GetChildCount(); i-- > 0;)
            if (IGameNode *pChild = sNode.GetNodeChild(i))
                m_vPending.push_back(pChild);
    }

    IGameNode *CSceneWalker::ModelParent(IGameNode &sNode) const
    {
        if (m_WorldSpace.count(sNode.GetNodeID()))
            return nullptr;
        IGameNode *p = sNode.GetNodeParent();
        while (p && m_WorldSpace.count(p->GetNodeID()))
            p = p->GetNodeParent();
        return p;
    }

    Matrix3 CSceneWalker::ExportedWorldTM(IGameNode &sNode, TimeValue t) const
    {
        const int32_t nId = sNode.GetNodeID();
        if (m_WorldSpace.count(nId))
            return Matrix3();
        Matrix3 m = sNode.GetWorldTM(t).ExtractMatrix3();
        // A camera or light stands where its object does: its offset in the node (a moved pivot), then the node.
        const auto itOffset = m_ObjectOffsets.find(nId);
        if (itOffset != m_ObjectOffsets.end())
            m = itOffset->second * m;
        // The model's cameras look down their -y axis with -z up, the host's down -z with y up: in the host's
        // own system the node turns by a quarter about x first. The conversion manager's systems turn them so.
        if (!m_Turned.count(nId))
            return m;
        const YOLTMATRIXf mTurn = YOLTModelCameraLightTurnMatrix();
        const auto row = [&mTurn](int r) { return Point3(mTurn.f[4 * r], mTurn.f[4 * r + 1], mTurn.f[4 * r + 2]); };
        return Matrix3(row(0), row(1), row(2), Point3(0, 0, 0)) * m;
    }

    void CSceneWalker::KeepObjectOffset(IGameObject &sObject, int32_t nId, const Matrix3 &mNodeWorld)
    {
        // The host gives the object's matrix at the static frame; the offset in the node does not change in time.
        m_ObjectOffsets[nId] = sObject.GetIGameObjectTM().ExtractMatrix3() * Inverse(mNodeWorld);
    }

    TimeValue CSceneWalker::HostStaticTime() const
    {
        const int64_t t = int64_t(m_sOptions.staticFrame) * m_pScene->GetSceneTicks();
        return TimeValue(std::min<int64_t>(std::max<int64_t>(t, INT32_MIN), INT32_MAX));
    }

    bool CSceneWalker::SampleTransform(IGameNode &sNode, SNodeTM &sTM, TimeValue t) const
    {
        // The world matrix, relative to the parent's at the same time, both as the model places them.
        Matrix3 m = ExportedWorldTM(sNode, t);
        if (IGameNode *pParent = ModelParent(sNode))
            m = m * Inverse(ExportedWorldTM(*pParent, t));

        // Decomposition, the stretch rotation as axis and angle. The conversion manager has put the matrix in
        // the export's coordinate system already (a mirror for DirectX): its rotation is taken as it is.
        AffineParts ap;
        decomp_affine(m, &ap);
        float fStretchAngle = 0.0f;
        Point3 vStretchAxis;
        AngAxisFromQ(ap.u, &fStretchAngle, vStretchAxis);

        sTM.vPos = YOLTVECTOR3f{ap.t.x, ap.t.y, ap.t.z};
        sTM.qRot = YOLTQUATERNIONf{ap.q.x, ap.q.y, ap.q.z, ap.q.w};
        // The determinant's sign goes with the scale, so that a mirrored node stays mirrored.
        sTM.sScale.vScale = YOLTVECTOR3f{ap.f * ap.k.x, ap.f * ap.k.y, ap.f * ap.k.z};
        sTM.sScale.vStretchAxis = YOLTVECTOR3f{vStretchAxis.x, vStretchAxis.y, vStretchAxis.z};
        sTM.sScale.fStretchAngle = fStretchAngle;
        for (int r = 0; r < 4; ++r)
        {
            const Point3 p = m.GetRow(r);
            sTM.mMatrix.f[4 * r + 0] = p.x;
            sTM.mMatrix.f[4 * r + 1] = p.y;
            sTM.mMatrix.f[4 * r + 2] = p.z;
            sTM.mMatrix.f[4 * r + 3] = r == 3 ? 1.0f : 0.0f;
        }

        // The model places the node by scale x rotation x translation: a shear (or a stretch along other axes)
        // is lost. Judged on the part that scales and turns, against its own size: the translation is the
        // decomposition's own, whatever its distance.
        SNodeTM sPlaced = sTM;
        sPlaced.RebuildMatrix();
        float fSize = 0.0f, fOff = 0.0f;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                fSize = std::max(fSize, std::fabs(sTM.mMatrix.f[4 * r + c]));
                fOff = std::max(fOff, std::fabs(sPlaced.mMatrix.f[4 * r + c] - sTM.mMatrix.f[4 * r + c]));
            }
        // The model file keeps the rotation as the viewer reads it in the export's coordinate system.
        YOLPluginStoreTransform(sTM, m_sOptions.cS);
        return !(fOff > kShearTolerance * fSize);
    }

    std::vector<TimeValue> CSceneWalker::FrameTimes() const
    {
        // Frame f at f times the ticks per frame, also where the scene's range starts or ends between frames.
        std::vector<TimeValue> v;
        const int nTicks = m_pScene->GetSceneTicks();
        if (nTicks <= 0)
            return v;
        for (int64_t f = m_sContent.nFirstFrame; f <= m_sContent.nLastFrame; ++f)
            v.push_back(TimeValue(std::min<int64_t>(std::max<int64_t>(f * nTicks, INT32_MIN), INT32_MAX)));
        return v;
    }

    template<typename T>
    void CSceneWalker::FitToFrames(std::vector<T> &v, const T &sStatic) const
    {
        const int64_t nFrames = int64_t(m_sContent.nLastFrame) - m_sContent.nFirstFrame + 1;
        const size_t nWanted = nFrames > 0 ? size_t(nFrames) : 0;
        const T sLast = v.empty() ? sStatic : v.back();
        v.resize(nWanted, sLast);
    }

    template void CSceneWalker::FitToFrames<float>(std::vector<float> &, const float &) const;

    std::string CSceneWalker::HostName(const CNode &sNode) const
    {
        const auto it = m_HostNames.find(sNode.nId);
        return it == m_HostNames.end() ? std::string(sNode.sName.c_str()) : it->second;
    }

    bool IGameSceneWalker(IGameExporter &sExporter, SContent &sContent)
    {
        CSceneWalker sWalker(sExporter.Options(), sExporter.ExportSelected(), sContent);
        if (!sWalker.Walk())
            return false;
        // What the back end cannot use is left out here, each with a line of the log.
        YOLPluginCheckContent(
            sContent, sExporter.Options(), [&sWalker](const CNode &s) { return sWalker.HostName(s); },
            [](const std::string &s) { Log((s + "\n").c_str()); });
        return true;
    }
} // namespace YOLGEOMEK_NAMESPACE
