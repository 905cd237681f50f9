// A model file an exporter plug-in wrote, read back as the viewer reads it, for the tests that compare it with
// the scene it came from: the viewer's scene (the coordinate system of the file's options, the rotations of a
// DirectX file conjugated as the viewer takes them) gives where nodes, cameras and lights are; the file's
// vertex data (floats, one array a channel, triangle lists) gives what the meshes hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "YOLTModelMEK.h"

class CScene;

namespace plugintest
{
    // A triangle of a mesh node: its corners in the world and the normals stored at them, as the file's
    // coordinate system has them.
    struct SViewedFace
    {
        YOLTVECTOR3f avCorner[3];
        YOLTVECTOR3f avNormal[3];
        bool bNormals = false;

        // Whether the corners turn, by the right hand in the file's own numbers, about every normal stored at
        // them; false without normals.
        bool TurnsAboutItsNormals() const;
    };

    // a - b.
    YOLTVECTOR3f Minus(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b);
    // Whether a and b point the same way: their unit vectors within fTolerance in each component; false when
    // either is zero.
    bool SameDirection(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b, float fTolerance = 1e-4f);

    // A camera as the viewer looks through it (its eye, the point it looks at and its up) or a light (its
    // position and the direction it shines in); bFound false for a node that has none.
    struct SViewedCamera
    {
        bool bFound = false;
        YOLTVECTOR3f vFrom = {0.0f, 0.0f, 0.0f}, vTo = {0.0f, 0.0f, 0.0f}, vUp = {0.0f, 0.0f, 0.0f};
        float fFOV = 0.0f;
    };
    struct SViewedLight
    {
        bool bFound = false;
        YOLTVECTOR3f vPosition = {0.0f, 0.0f, 0.0f}, vDirection = {0.0f, 0.0f, 0.0f};
    };

    class CViewedModel
    {
    public:
        CViewedModel();
        ~CViewedModel();
        CViewedModel(const CViewedModel &) = delete;
        CViewedModel &operator=(const CViewedModel &) = delete;

        // Reads the file as the viewer opens it; false, with the viewer's or the reader's reason, when either
        // refuses it.
        bool Read(const std::string &sPath, std::string &sError);

        // The file's coordinate system as the viewer takes it (0 3ds Max, 1 DirectX, 2 OpenGL).
        int CoordSystem() const;
        // The file's data with floats, separate channels and triangle lists (node indices as the viewer's).
        const CYOLTModelMEK &Model() const { return m_Model; }
        // The index of the first node of that name, or -1.
        int NodeNamed(const char *pszName) const;
        // The viewer's world matrix of the node at the frame (a point is p * M).
        YOLTMATRIXf World(int nNode, float fFrame = 0.0f);
        // The node's world translation at the frame; NaN for a missing node.
        YOLTVECTOR3f Place(const char *pszNode, float fFrame = 0.0f);
        // Where the viewer draws the vertices of the mesh node of that name at the frame; empty without one.
        std::vector<YOLTVECTOR3f> WorldPositions(const char *pszNode, float fFrame = 0.0f);
        // The triangles of the mesh node of that name at frame 0; empty without one.
        std::vector<SViewedFace> Faces(const char *pszNode);
        SViewedCamera Camera(const char *pszNode, float fFrame = 0.0f);
        SViewedLight Light(const char *pszNode, float fFrame = 0.0f);

    private:
        const SMEKMesh *MeshOf(int nNode) const;

        std::unique_ptr<CScene> m_pScene;
        CYOLTModelMEK m_Model;
    };
} // namespace plugintest
