// Stand-in of the 3ds Max SDK's IGame scene interface: the scene, its nodes, properties, the conversion
// manager's coordinate system and the error callback. The host (YOLMaxHost.h) implements it over its
// scene; objects, modifiers and materials are in IGameObject.h, IGameModifier.h and IGameMaterial.h.
//
// What the host gives (its behaviour, documented for the plug-ins):
// - Node, object and material pointers stay valid until ReleaseIGame; an object until its node's
//   ReleaseIGameObject. Indices outside a list give null (or zero values).
// - World and object matrices, vertices and normals are in the conversion manager's coordinate system:
//   the host's own (z up), OpenGL (p' = (x, z, -y)) or DirectX (p' = (x, z, y), a mirror); a matrix M
//   becomes C^-1 * M * C for the basis change C. Faces keep their corner order.
#pragma once

#include "max/Matrix3.h"
#include "max/MaxTypes.h"

namespace yolmax
{
    class IGameMaterial;
    class IGameObject;

    // A 4x4 matrix of the host; the stand-in's is always affine.
    class GMatrix
    {
    public:
        GMatrix() = default;
        explicit GMatrix(const Matrix3 &m) : m_m(m) {}
        Matrix3 ExtractMatrix3() const { return m_m; }

    private:
        Matrix3 m_m;
    };

    // An animatable value of an object or material.
    class IGameProperty
    {
    public:
        virtual ~IGameProperty() = default;
        virtual const TCHAR *GetName() = 0;
        // The value at time t; false when the property is not of that type or cannot be read then.
        virtual bool GetPropertyValue(float &f, TimeValue t) = 0;
        virtual bool GetPropertyValue(Point3 &p, TimeValue t) = 0;
        virtual bool IsPropAnimated() = 0;
    };

    class IGameNode
    {
    public:
        virtual ~IGameNode() = default;
        virtual const TCHAR *GetName() = 0;
        // The host's node ID: unique in the scene, never negative.
        virtual int GetNodeID() = 0;
        // Null for a top-level node.
        virtual IGameNode *GetNodeParent() = 0;
        virtual GMatrix GetWorldTM(TimeValue t) = 0;
        // The node's material as an index into the scene's root materials, -1 for none.
        virtual int GetMaterialIndex() = 0;
        virtual IGameMaterial *GetNodeMaterial() = 0;
        // The node's object, made on the first call; the host may fail (throw) here.
        virtual IGameObject *GetIGameObject() = 0;
        virtual void ReleaseIGameObject() = 0;
        virtual int GetChildCount() = 0;
        virtual IGameNode *GetNodeChild(int nIndex) = 0;
        // Whether the node is another node's target.
        virtual bool IsTarget() = 0;
    };

    class IGameScene
    {
    public:
        virtual ~IGameScene() = default;
        // Builds the node tree of the whole scene or of the selected nodes only (each node's parent
        // and children are then its nearest selected relatives). False when the host has no scene.
        virtual bool InitialiseIGame(bool bSelectedOnly = false) = 0;
        // The frame at which objects are evaluated: mesh data and object matrices are taken at that
        // frame times the ticks per frame.
        virtual void SetStaticFrame(int nFrame) = 0;
        virtual int GetTopLevelNodeCount() = 0;
        virtual IGameNode *GetTopLevelNode(int nIndex) = 0;
        virtual int GetTotalNodeCount() = 0;
        virtual int GetRootMaterialCount() = 0;
        virtual IGameMaterial *GetRootMaterial(int nIndex) = 0;
        virtual TimeValue GetSceneStartTime() = 0;
        virtual TimeValue GetSceneEndTime() = 0;
        // Ticks per frame.
        virtual int GetSceneTicks() = 0;
        virtual const TCHAR *GetSceneFileName() = 0;
        // Drops the node tree and every node, object and material pointer given out.
        virtual void ReleaseIGame() = 0;
    };

    class IGameConversionManager
    {
    public:
        enum CoordSystem
        {
            IGAME_MAX = 0,
            IGAME_D3D = 1,
            IGAME_OGL = 2
        };
        virtual ~IGameConversionManager() = default;
        virtual void SetCoordSystem(CoordSystem eSystem) = 0;
        virtual CoordSystem GetCoordSystem() = 0;
    };

    typedef int IGameError;

    // Called by the host for each error it meets while the plug-in uses IGame.
    class IGameErrorCallBack
    {
    public:
        virtual ~IGameErrorCallBack() = default;
        virtual void ErrorProc(IGameError nError) = 0;
    };

    IGameScene *GetIGameInterface();
    IGameConversionManager *GetConversionManager();
    // The callback for the host's errors; null removes it. The host does not own it.
    void SetErrorCallBack(IGameErrorCallBack *pCallBack);
    // The last error's code (0 none) and text.
    IGameError GetLastIGameError();
    const TCHAR *GetLastIGameErrorText();
} // namespace yolmax
