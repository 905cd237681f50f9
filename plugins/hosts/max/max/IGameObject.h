// Stand-in of the 3ds Max SDK's IGame objects: the object of a node with its type, modifiers and object
// matrix; meshes, cameras, lights, and helpers and bones with the mesh they present.
#pragma once

#include <vector>

#include "max/IGame.h"

namespace yolmax
{
    class IGameModifier;

    class IGameObject
    {
    public:
        // The object types the host tells apart.
        enum ObjectTypes
        {
            IGAME_UNKNOWN = 0,
            IGAME_LIGHT = 1,
            IGAME_MESH = 2,
            IGAME_SPLINE = 3,
            IGAME_CAMERA = 4,
            IGAME_HELPER = 5,
            IGAME_BONE = 6
        };

        virtual ~IGameObject() = default;
        virtual ObjectTypes GetIGameType() = 0;
        // Reads the object's data from the host; false for an object the host cannot convert. Errors
        // met here go to the error callback.
        virtual bool InitializeData() = 0;
        virtual int GetNumModifiers() = 0;
        virtual IGameModifier *GetIGameModifier(int nIndex) = 0;
        // The object's own matrix (its offset from the node, then the node's world matrix) at the
        // static frame.
        virtual GMatrix GetIGameObjectTM() = 0;
    };

    // One face: indices into the vertices, normals and colour vertices (alpha vertices share the
    // colour indices), -1 where the mesh has none, and the face's material ID.
    struct FaceEx
    {
        int vert[3];
        int norm[3];
        int color[3];
        int matID;
    };

    // Vertices and normals are given in world space at the static frame: vertices through the object
    // matrix, normals through its inverse transpose, made unit.
    class IGameMesh : public IGameObject
    {
    public:
        virtual int GetNumberOfVerts() = 0;
        virtual Point3 GetVertex(int nIndex) = 0;
        virtual int GetNumberOfNormals() = 0;
        virtual Point3 GetNormal(int nIndex) = 0;
        virtual int GetNumberOfColorVerts() = 0;
        // False, changing nothing, where the mesh has no such vertex.
        virtual bool GetColorVertex(int nIndex, Point3 &vColour) = 0;
        virtual int GetNumberOfAlphaVerts() = 0;
        virtual bool GetAlphaVertex(int nIndex, float &fAlpha) = 0;
        virtual int GetNumberOfFaces() = 0;
        // Null outside the faces.
        virtual FaceEx *GetFace(int nIndex) = 0;
        // The map channels in use, in the host's order.
        virtual std::vector<int> GetActiveMapChannelNum() = 0;
        virtual int GetNumberOfMapVerts(int nChannel) = 0;
        virtual Point3 GetMapVertex(int nChannel, int nIndex) = 0;
        // The three map indices of a face; false where the channel has none for it.
        virtual bool GetMapFaceIndex(int nChannel, int nFace, int *pnIndex) = 0;
    };

    class IGameCamera : public IGameObject
    {
    public:
        // The field of view, horizontal, in radians.
        virtual IGameProperty *GetCameraFOV() = 0;
        virtual IGameProperty *GetCameraNearClip() = 0;
        virtual IGameProperty *GetCameraFarClip() = 0;
        // Null for a free camera.
        virtual IGameNode *GetCameraTarget() = 0;
    };

    class IGameLight : public IGameObject
    {
    public:
        // 0 omni, 1 target spot, 2 free directional, 3 free spot, 4 target directional.
        virtual int GetLightType() = 0;
        virtual IGameProperty *GetLightColor() = 0;
        // Null for a light without a target.
        virtual IGameNode *GetLightTarget() = 0;
        // 0 none, 1 inverse, 2 inverse square.
        virtual int GetLightDecayType() = 0;
        // The falloff cone's angle in degrees.
        virtual IGameProperty *GetLightFallOff() = 0;
    };

    // Helpers and bones (types 5 and 6).
    class IGameSupportObject : public IGameObject
    {
    public:
        // The mesh the object presents in the viewports; empty when it shows none. Never null.
        virtual IGameMesh *GetMeshObject() = 0;
    };
} // namespace yolmax
