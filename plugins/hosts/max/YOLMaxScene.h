// The 3ds Max stand-in's scene: nodes with IDs, names, parents and keyed transforms, their objects
// (meshes, patch meshes, cameras, lights, helpers, bones, splines) with modifiers and skins, and the
// materials with their texture maps and bitmaps. Plain data that tests build in code or read from a
// scene file; the host's interfaces (IGame and the classic one) present it to plug-ins.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "max/Matrix3.h"
#include "max/MaxTypes.h"

// One transform key: scale first, then the rotation, then the translation.
struct SMaxTransformKey
{
    TimeValue t = 0;
    Point3 vPos;
    Quat qRot;
    Point3 vScale = Point3(1.0f, 1.0f, 1.0f);
};

// A transform over time: between two keys position and scale are interpolated linearly and the
// rotation spherically; before the first key the first holds, after the last the last. No key: the
// identity.
struct SMaxTransform
{
    std::vector<SMaxTransformKey> vKeys; // in ascending time

    Matrix3 At(TimeValue t) const;
};

// A number over time: the value, or with keys their linear interpolation (held beyond the ends).
struct SMaxFloatTrack
{
    float fValue = 0.0f;
    std::vector<std::pair<TimeValue, float>> vKeys; // in ascending time
    std::vector<TimeValue> vUnreadable;             // times the host cannot read the value at

    bool Animated() const { return !vKeys.empty(); }
    float At(TimeValue t) const;
    bool Readable(TimeValue t) const;
};

struct SMaxFace
{
    std::array<int, 3> anVert = {{0, 0, 0}};
    std::array<int, 3> anNormal = {{-1, -1, -1}};
    std::array<int, 3> anColour = {{-1, -1, -1}};
    int nMatId = 0;
    uint32_t nSmoothing = 1; // smoothing group bits; 0: the face is flat
};

struct SMaxMapChannel
{
    int nChannel = 1;
    std::vector<Point3> vVerts;
    std::vector<std::array<int, 3>> vFaces; // per mesh face; a face beyond the list has none
};

// A mesh in object space.
struct SMaxMesh
{
    std::vector<Point3> vVerts;
    std::vector<Point3> vNormals;
    std::vector<Point3> vColours;
    std::vector<float> vAlphas;
    std::vector<SMaxFace> vFaces;
    std::vector<SMaxMapChannel> vChannels;
};

// A patch of a patch mesh: a triangle (3) uses 3 corners, 6 edge vectors and 3 interior vectors, a
// quadrilateral (4) 4, 8 and 4. Indices are into the patch mesh's vertices, vectors and map vertices
// (texture corners: -1 none).
struct SMaxPatch
{
    int nType = 4;
    std::array<int, 4> anVert = {{0, 0, 0, 0}};
    std::array<int, 8> anVec = {{0, 0, 0, 0, 0, 0, 0, 0}};
    std::array<int, 4> anInterior = {{0, 0, 0, 0}};
    std::array<int, 4> anTexVert = {{-1, -1, -1, -1}};
};

// A patch mesh in object space, with the texture vertices of its map channel 1.
struct SMaxPatchMesh
{
    std::vector<Point3> vVerts;
    std::vector<Point3> vVecs;
    std::vector<SMaxPatch> vPatches;
    int nSteps = 5;
    std::vector<Point3> vMapVerts;
};

struct SMaxCamera
{
    SMaxFloatTrack sFov; // horizontal, radians
    float fNear = 1.0f;
    float fFar = 1000.0f;
    int nTargetId = -1;
};

struct SMaxLight
{
    int nType = 0; // 0 omni, 1 target spot, 2 free directional, 3 free spot, 4 target directional
    std::optional<Point3> vColour;
    int nTargetId = -1;
    int nDecay = 0;                // 0 none, 1 inverse, 2 inverse square
    std::optional<float> fFalloff; // degrees
    float fIntensity = 1.0f;
    float fHotspot = 43.0f; // degrees
};

// The influences on one vertex: (bone node ID, weight) pairs. A rigid vertex has one bone.
struct SMaxSkinVertex
{
    bool bRigid = true;
    std::vector<std::pair<int, float>> vBones;
};

struct SMaxModifier
{
    SMaxModifier() = default;
    SMaxModifier(std::string sModifierName, bool bIsSkin, bool bIsSkinModifier, std::vector<SMaxSkinVertex> vSkinVerts)
        : sName(std::move(sModifierName)), bSkin(bIsSkin), bSkinModifier(bIsSkinModifier), vVerts(std::move(vSkinVerts))
    {
    }

    std::string sName;
    bool bSkin = false;
    bool bSkinModifier = true; // a skin of the host's Skin modifier, else of another kind
    std::vector<SMaxSkinVertex> vVerts;
    // The skin's bone list (node IDs); empty: the bones of the vertices in order of first appearance.
    std::vector<int> vBoneIds;
};

enum class EMaxObject
{
    None, // a plain node (groups, targets)
    Mesh,
    Camera,
    Light,
    Helper,
    Bone,
    Spline,
    Patch
};

struct SMaxObject
{
    EMaxObject eKind = EMaxObject::None;
    bool bSupported = true;                  // false: the host cannot convert it
    Matrix3 mOffset;                         // the object's place in its node
    SMaxMesh sMesh;                          // meshes; helpers and bones show it
    SMaxPatchMesh sPatch;                    // patch meshes
    std::vector<std::vector<Point3>> vLines; // splines: the lines of their polyline form
    SMaxCamera sCamera;
    SMaxLight sLight;
    std::vector<SMaxModifier> vModifiers;
    // An error the host reports when the object's data are read (0: none).
    int nErrorCode = 0;
    std::string sErrorText;
};

struct SMaxNode
{
    int nId = 0;
    std::string sName;
    int nParentId = -1;
    int nMaterial = -1; // index into the scene's materials
    bool bSelected = false;
    bool bCrash = false;      // the host fails (throws) when asked for the node's object
    bool bWorldSpace = false; // the node answers yes to the classic interface's query 0x60
    SMaxTransform sTransform; // relative to the parent
    SMaxObject sObject;
};

// A bitmap: 16 bits per channel, rows from the top.
struct SMaxImage
{
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::array<uint16_t, 3>> vPixels; // red, green, blue
};

// A texture map's UV generator: offsets, tiling and the W angle (radians).
struct SMaxUVGen
{
    float fUOffset = 0.0f, fVOffset = 0.0f;
    float fUTiling = 1.0f, fVTiling = 1.0f;
    float fWAngle = 0.0f;
};

struct SMaxMap
{
    SMaxMap() = default;
    SMaxMap(int nMapSlot, std::string sMapFile, bool bIsSupported)
        : nSlot(nMapSlot), sFile(std::move(sMapFile)), bSupported(bIsSupported)
    {
    }

    int nSlot = 1;
    std::string sFile;
    bool bSupported = true; // IGame can convert it
    bool bBitmap = true;    // a bitmap texture, else a map of another class
    bool bEnabled = true;   // the material's slot is switched on
    bool bInvert = false;   // the texture output's invert setting
    SMaxUVGen sUVGen;
    std::optional<SMaxImage> sImage; // none: the bitmap cannot be loaded
};

struct SMaxMaterial
{
    std::string sName;
    bool bMulti = false;
    bool bStandard = true;   // not multi: a standard material, else one of another class
    bool bEmptySlot = false; // a sub-material slot that holds no material
    int nRoot = -1;          // a sub-material that is root material nRoot (a copy of it stands here)
    std::vector<SMaxMaterial> vSubMaterials;
    std::optional<Point3> vDiffuse, vAmbient, vSpecular;
    std::optional<float> fOpacity, fGlossiness, fSpecularLevel;
    int nShading = 1;
    std::vector<SMaxMap> vMaps;
};

class CMaxScene
{
public:
    std::string sFileName;
    TimeValue tStart = 0;
    TimeValue tEnd = 0;
    int nTicksPerFrame = 160;
    int nFrameRate = 30;
    Point3 vAmbient;
    int nRenderWidth = 640;
    int nRenderHeight = 480;
    std::vector<SMaxMaterial> vMaterials;

    // Adds a node after its parent; false, with the reason, for a negative or repeated ID, a parent
    // that is not yet in the scene, or a material index outside the materials.
    bool AddNode(const SMaxNode &sNode, std::string *psError = nullptr);
    const std::vector<SMaxNode> &Nodes() const { return m_vNodes; }
    // Gives every node the name fn makes of its name.
    template<typename F>
    void RenameNodes(F fn)
    {
        for (SMaxNode &n : m_vNodes)
            n.sName = fn(n.sName);
    }
    // The position of the node with the ID, or -1.
    int Find(int nId) const;
    // The node's matrix in the world (its transform, then its parents') at time t; the identity for a negative
    // index. Kept per node and time, so a deep chain of parents costs one product per node and time.
    Matrix3 WorldTM(int nIndex, TimeValue t) const;

private:
    // The most world matrices kept; the cache starts afresh beyond it.
    static const size_t kMaxCachedWorldTMs = size_t(1) << 18;
    static uint64_t CacheKey(int nIndex, TimeValue t) { return uint64_t(uint32_t(nIndex)) << 32 | uint32_t(t); }

    std::vector<SMaxNode> m_vNodes;
    std::unordered_map<int, int> m_Positions;                   // node ID to position
    mutable std::unordered_map<uint64_t, Matrix3> m_WorldCache; // (position, time) to the world matrix
};
