// Internals of the 3ds Max stand-in's IGame: the session (the IGame scene over the host's scene), its
// nodes, objects, modifiers, properties and materials, and the coordinate conversion.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "YOLMaxScene.h"
#include "max/IGame.h"
#include "max/IGameMaterial.h"
#include "max/IGameModifier.h"
#include "max/IGameObject.h"

namespace yolmaxhost
{
    class CSession;

    // The basis change of a coordinate system: a point p of the host becomes p * C.
    Matrix3 Basis(IGameConversionManager::CoordSystem eSystem);

    // A constant or keyed value.
    class CProperty : public IGameProperty
    {
    public:
        CProperty(std::string sName, SMaxFloatTrack sTrack);
        CProperty(std::string sName, Point3 vValue);
        const TCHAR *GetName() override { return m_sName.c_str(); }
        bool GetPropertyValue(float &f, TimeValue t) override;
        bool GetPropertyValue(Point3 &p, TimeValue t) override;
        bool IsPropAnimated() override { return m_bFloat && m_sTrack.Animated(); }

    private:
        std::string m_sName;
        bool m_bFloat;
        SMaxFloatTrack m_sTrack;
        Point3 m_vValue;
    };

    class CNode : public IGameNode
    {
    public:
        CNode(CSession &sSession, int nIndex) : m_sSession(sSession), m_nIndex(nIndex) {}
        const TCHAR *GetName() override;
        int GetNodeID() override;
        IGameNode *GetNodeParent() override { return m_pParent; }
        GMatrix GetWorldTM(TimeValue t) override;
        int GetMaterialIndex() override;
        IGameMaterial *GetNodeMaterial() override;
        IGameObject *GetIGameObject() override;
        void ReleaseIGameObject() override { m_pObject.reset(); }
        int GetChildCount() override { return int(m_vChildren.size()); }
        IGameNode *GetNodeChild(int nIndex) override;
        bool IsTarget() override;

        const SMaxNode &Data() const;
        CNode *m_pParent = nullptr;
        std::vector<CNode *> m_vChildren;

    private:
        CSession &m_sSession;
        int m_nIndex; // position in the host's scene
        std::unique_ptr<IGameObject> m_pObject;
    };

    class CMaterial;

    class CSession : public IGameScene, public IGameConversionManager
    {
    public:
        // IGameScene.
        bool InitialiseIGame(bool bSelectedOnly) override;
        void SetStaticFrame(int nFrame) override;
        int GetTopLevelNodeCount() override { return int(m_vTopLevel.size()); }
        IGameNode *GetTopLevelNode(int nIndex) override;
        int GetTotalNodeCount() override { return int(m_vNodes.size()); }
        int GetRootMaterialCount() override { return int(m_vMaterials.size()); }
        IGameMaterial *GetRootMaterial(int nIndex) override;
        TimeValue GetSceneStartTime() override;
        TimeValue GetSceneEndTime() override;
        int GetSceneTicks() override;
        const TCHAR *GetSceneFileName() override;
        void ReleaseIGame() override;
        // IGameConversionManager.
        void SetCoordSystem(CoordSystem eSystem) override;
        CoordSystem GetCoordSystem() override { return m_eSystem; }

        // Forgets everything, the coordinate system included.
        void Reset();
        const CMaxScene &Scene() const;
        TimeValue StaticTime() const;
        // A host matrix and point in the current coordinate system.
        Matrix3 Convert(const Matrix3 &m) const;
        Point3 ConvertPoint(const Point3 &p) const;
        // The node of a host node ID in the current tree, or null.
        CNode *NodeOfId(int nId) const;
        // Whether a camera or light of the scene aims at the node with the host node ID.
        bool IsTargetId(int nId) const { return m_Targets.count(nId) != 0; }
        IGameMaterial *Material(int nIndex) const;
        // Makes the error the last one and calls the callback.
        void RaiseError(int nCode, const std::string &sText);

        IGameErrorCallBack *m_pCallBack = nullptr;
        IGameError m_nLastError = 0;
        std::string m_sLastErrorText;

    private:
        std::vector<std::unique_ptr<CNode>> m_vNodes; // in scene order
        std::vector<CNode *> m_vTopLevel;
        std::vector<std::unique_ptr<CMaterial>> m_vMaterials;
        std::set<int> m_Targets; // node IDs the scene's cameras and lights aim at
        CoordSystem m_eSystem = IGAME_MAX;
        int m_nStaticFrame = 0;
    };

    CSession &Session();

    // The object of a node, by the kind of the host's object.
    std::unique_ptr<IGameObject> MakeObject(CSession &sSession, const SMaxNode &sNode);

    class CMaterial : public IGameMaterial
    {
    public:
        explicit CMaterial(const SMaxMaterial &s);
        const TCHAR *GetMaterialName() override { return m_s.sName.c_str(); }
        bool IsMultiType() override { return m_s.bMulti; }
        int GetSubMaterialCount() override { return int(m_vSub.size()); }
        IGameMaterial *GetSubMaterial(int nIndex) override;
        IGameProperty *GetDiffuseData() override { return m_pDiffuse.get(); }
        IGameProperty *GetAmbientData() override { return m_pAmbient.get(); }
        IGameProperty *GetSpecularData() override { return m_pSpecular.get(); }
        IGameProperty *GetOpacityData() override { return m_pOpacity.get(); }
        IGameProperty *GetGlossinessData() override { return m_pGlossiness.get(); }
        IGameProperty *GetSpecularLevelData() override { return m_pSpecularLevel.get(); }
        int GetNumberOfTextureMaps() override { return int(m_vMaps.size()); }
        IGameTextureMap *GetIGameTextureMap(int nIndex) override;

    private:
        SMaxMaterial m_s;
        std::vector<std::unique_ptr<CMaterial>> m_vSub;
        std::unique_ptr<IGameProperty> m_pDiffuse, m_pAmbient, m_pSpecular, m_pOpacity, m_pGlossiness, m_pSpecularLevel;
        std::vector<std::unique_ptr<IGameTextureMap>> m_vMaps;
    };
} // namespace yolmaxhost
