// The 3ds Max stand-in's scene: nodes with IDs, names, parents and keyed transforms, their objects
// (meshes, cameras, lights, helpers, bones, splines) with modifiers and skins, and the materials with
// their texture maps. Plain data that tests build in code or read from a scene file; the host's
// interfaces (IGame and the classic one) present it to plug-ins.
#pragma once

#include <array>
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
};

// The influences on one vertex: (bone node ID, weight) pairs. A rigid vertex has one bone.
struct SMaxSkinVertex
{
    bool bRigid = true;
    std::vector<std::pair<int, float>> vBones;
};

struct SMaxModifier
{
    std::string sName;
    bool bSkin = false;
    bool bSkinModifier = true; // a skin of the host's Skin modifier, else of another kind
    std::vector<SMaxSkinVertex> vVerts;
};

enum class EMaxObject
{
    None, // a plain node (groups, targets)
    Mesh,
    Camera,
    Light,
    Helper,
    Bone,
    Spline
};

struct SMaxObject
{
    EMaxObject eKind = EMaxObject::None;
    bool bSupported = true; // false: the host cannot convert it
    Matrix3 mOffset;        // the object's place in its node
    SMaxMesh sMesh;         // meshes; helpers and bones show it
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
    SMaxTransform sTransform; // relative to the parent
    SMaxObject sObject;
};

struct SMaxMap
{
    int nSlot = 1;
    std::string sFile;
    bool bSupported = true;
};

struct SMaxMaterial
{
    std::string sName;
    bool bMulti = false;
    std::vector<SMaxMaterial> vSubMaterials;
    std::optional<Point3> vDiffuse, vAmbient, vSpecular;
    std::optional<float> fOpacity, fGlossiness, fSpecularLevel;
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
    // The position of the node with the ID, or -1.
    int Find(int nId) const;
    // The node's matrix in the world (its transform, then its parents') at time t.
    Matrix3 WorldTM(int nIndex, TimeValue t) const;

private:
    std::vector<SMaxNode> m_vNodes;
    std::unordered_map<int, int> m_Positions; // node ID to position
};
