// A model file read back as the viewer reads it, for the tests of every program that writes one (the converter and
// the exporter plug-ins): the viewer's scene (the coordinate system of the file's options, the rotations of a
// DirectX file conjugated, a camera's up as the viewer takes it, skinned corners blended through their bones as
// the viewer walks them) gives where nodes, corners, cameras and lights are; the file's vertex data (floats, one
// array a channel, triangle lists) gives what the meshes hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "YOLTModelMEK.h"

class CScene;

namespace yol_test
{
    // A triangle of a mesh node as the viewer draws it: its corners in the world, the normals stored at them (in
    // the file's numbers), the vertex numbers they come from and the matrix that placed each corner (its bones'
    // blend, then the node's world matrix; a point is p * M).
    struct SViewedFace
    {
        YOLTVECTOR3f avCorner[3];
        YOLTVECTOR3f avNormal[3];
        uint32_t anVertex[3] = {0, 0, 0};
        YOLTMATRIXf amPlace[3];
        bool bNormals = false;

        // Whether the corners turn, by the right hand in the file's own numbers, about every normal stored at
        // them; false without normals.
        bool TurnsAboutItsNormals() const;
        // Whether the viewer draws the face from outside: the side it shows as the front, by its front rule for the
        // matrices that placed the corners (YOLTModelTriangleFrontIsClockwise) in the file's coordinate system,
        // is the side every normal points to, placed as the viewer places normals (through the inverse transpose
        // of the corner's matrix); false without normals or where a matrix is singular.
        bool DrawnFromOutside(int nCoordSystem) const;
        // The normal stored at corner k as the viewer places it (through the inverse transpose of the corner's
        // matrix), not made unit; false where the matrix is singular.
        bool PlacedNormal(int k, YOLTVECTOR3f &vOut) const;
    };

    // a - b.
    YOLTVECTOR3f Minus(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b);
    // Whether a and b point the same way: their unit vectors within fTolerance in each component; false when
    // either is zero.
    bool SameDirection(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b, float fTolerance = 1e-4f);

    // Whether every vertex colour of the mesh (separate channels) reads back through the vertex reader, as the
    // viewer reads it, within one step of its type of vColour (a float exactly, a type of whole numbers within 1),
    // or bNamed, where the log names the mesh's colours.
    bool ColoursReadBack(const SMEKMesh &m, const YOLTVECTOR4f &vColour, bool bNamed);

    // Whether every vertex colour of the mesh (separate channels) follows the model writers' one colour-type rule
    // for a set colour vColour, where bNamed tells whether the log names the mesh's colours: a float keeps it
    // exactly, unnamed; a packed colour (RGBA, ARGB, D3DCOLOR) holds it within one step of its nearest in 0 to 1,
    // named when a channel lies outside; any other type within one step, or named. False with the reason in sWhy.
    bool ColoursFollowTheirType(const SMEKMesh &m, const YOLTVECTOR4f &vColour, bool bNamed, std::string &sWhy);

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

    // Whether the viewer, reading the model file at sPath, looks through the camera of node pszCamera with the field
    // of view of the camera of node pszNew (bAsNew), else with a wider one; false with the reason in sWhy.
    bool CameraSeesAsNew(const std::string &sPath, const char *pszCamera, const char *pszNew, bool bAsNew,
                         std::string &sWhy);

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
        // Where the viewer draws the corners of the mesh node of that name at the frame, triangle after triangle;
        // empty without one.
        std::vector<YOLTVECTOR3f> WorldPositions(const char *pszNode, float fFrame = 0.0f);
        // The triangles of the mesh node (by name or index) at the frame; empty without one.
        std::vector<SViewedFace> Faces(const char *pszNode, float fFrame = 0.0f);
        std::vector<SViewedFace> Faces(int nNode, float fFrame = 0.0f);
        // A camera or light by its node's name, or by its number among the model's cameras or lights.
        SViewedCamera Camera(const char *pszNode, float fFrame = 0.0f);
        SViewedCamera Camera(unsigned nCamera, float fFrame = 0.0f);
        SViewedLight Light(const char *pszNode, float fFrame = 0.0f);
        SViewedLight Light(unsigned nLight, float fFrame = 0.0f);

    private:
        const SMEKMesh *MeshOf(int nNode) const;
        // The scene at the frame, as its timeline shows it.
        void SetFrame(float fFrame);

        std::unique_ptr<CScene> m_pScene;
        CYOLTModelMEK m_Model;
    };
} // namespace yol_test
