// The scene of the Maya stand-in: dependency nodes in creation order, the DAG among them (a node may
// have several parents: instances), per-type node data, attribute connections, the active selection
// and the time settings. Full path names ("|group1|pCube1") name DAG paths; short names repeat only
// under different parents. Filled by code or from a scene file (YOLMayaSceneFile.h); the stand-in's
// API classes read it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "YOLMayaObjectRecord.h"

class CMayaScene;

typedef std::array<double, 3> TMayaVec3;

// Three numbers that may be keyed over time: linear between keys, held before the first and after
// the last.
struct SMayaChannel
{
    TMayaVec3 vValue = {0.0, 0.0, 0.0};              // without keys
    std::vector<std::pair<double, TMayaVec3>> vKeys; // (time in frames of the scene, value), by time

    TMayaVec3 At(double fTime) const;
};

// The rows (for row vectors) of the rotation by angles about x, y and z in radians, applied in the order nOrder
// names (MEulerRotation::RotationOrder: 0 xyz, x first, to 5 zyx).
void MayaEulerRows(const TMayaVec3 &vAngles, int nOrder, double m[3][3]);
// The unit quaternion (x, y, z, w) of a rotation given by its rows.
void MayaQuaternionOfRows(const double m[3][3], double q[4]);
// The rows of a unit quaternion's rotation.
void MayaRowsOfQuaternion(const double q[4], double m[3][3]);

// Transforms, joints and look-at groups: scale, then the rotate axis (a rotation about x, y and z), the
// rotation in its rotate order and (joints) the joint orient (about x, y and z), then translation.
struct SMayaTransform
{
    SMayaChannel sTranslate;
    SMayaChannel sRotate; // radians
    SMayaChannel sScale;
    int nRotateOrder = 0;                     // MEulerRotation::RotationOrder
    TMayaVec3 vRotateAxis = {0.0, 0.0, 0.0};  // radians
    TMayaVec3 vJointOrient = {0.0, 0.0, 0.0}; // radians; joints only

    SMayaTransform() { sScale.vValue = {1.0, 1.0, 1.0}; }
    // The local matrix at the time, rows for row vectors (translation in row 3).
    void Matrix(double fTime, double m[4][4]) const;
};

struct SMayaUVSet
{
    std::string sName;
    std::vector<std::array<float, 2>> vUVs; // one per face vertex, or none
};

// A polygon mesh. Face vertices are the polygons' corners, polygon after polygon.
struct SMayaMesh
{
    std::vector<TMayaVec3> vPoints;
    std::vector<int> vFaceVertices;           // vertex index of each face vertex
    std::vector<size_t> vPolygonStarts = {0}; // first face vertex of each polygon, then the count
    std::vector<SMayaUVSet> vUVSets;
    bool bNormalsGiven = false;                 // else every face vertex has its polygon's normal
    std::vector<std::array<float, 3>> vNormals; // one per face vertex, or none (when given)
    std::vector<std::array<float, 4>> vColours; // one per face vertex, or none
    std::vector<bool> vUncoloured;              // per face vertex where some have no colour; else empty
    int nShadingGroup = -1;                     // node index of the shading group of every instance

    size_t PolygonCount() const { return vPolygonStarts.size() - 1; }
    // Appends a polygon of the vertex indices.
    void AddPolygon(const std::vector<int> &vVertices);
    // The normal of the face vertex (given, or its polygon's); false when there is none.
    bool Normal(size_t nFaceVertex, std::array<float, 3> &vNormal) const;
};

struct SMayaCamera
{
    bool bOrthographic = false;
    double fNearClip = 0.1;
    double fFarClip = 10000.0;
    double fHorizontalFieldOfView = 0.6911112; // radians
    double fAspectRatio = 1.5;
};

struct SMayaLight
{
    std::array<float, 3> vColour = {1.0f, 1.0f, 1.0f};
    int nDecayRate = 0;            // non-ambient lights: 0 none, 1 linear, 2 quadratic, 3 cubic
    double fConeAngle = 0.6981317; // spot lights, radians
};

// Lambert, Blinn and Phong shaders.
struct SMayaShader
{
    std::array<float, 3> vColour = {0.5f, 0.5f, 0.5f};
    std::array<float, 3> vAmbientColour = {0.0f, 0.0f, 0.0f};
    std::array<float, 4> vTransparency = {0.0f, 0.0f, 0.0f, 1.0f};
    float fDiffuseCoeff = 0.8f;
    std::array<float, 3> vSpecularColour = {0.5f, 0.5f, 0.5f}; // Blinn and Phong
    float fCosPower = 20.0f;                                   // Phong
};

// A skin cluster deforming one mesh.
struct SMayaSkin
{
    int nGeometry = -1;                        // node index of the mesh shape
    std::vector<std::vector<int>> vInfluences; // DAG paths, node indices from the top
    std::vector<std::vector<double>> vWeights; // per mesh vertex, one weight per influence
};

struct SMayaNode : SMayaObjectRecord
{
    const CMayaScene *pScene = nullptr;
    int nIndex = -1; // position in the scene; -1 for the world
    std::string sName;
    yolmaya::ENodeType eType = yolmaya::ENodeType::Invalid;
    std::vector<int> vParents;  // DAG nodes: none under the world; one per instance
    std::vector<int> vChildren; // DAG nodes, in creation order
    bool bIntermediate = false;

    // The data of the node's type; the others stay at their defaults.
    SMayaTransform sTransform;
    SMayaMesh sMesh;
    SMayaCamera sCamera;
    SMayaLight sLight;
    SMayaShader sShader;
    std::string sFileTextureName;
    SMayaSkin sSkin;

    yolmaya::ENodeType NodeType() const override { return eType; }
    bool IsDag() const;
};

// An attribute connection, from a source plug to a destination plug.
struct SMayaConnection
{
    int nSource;
    std::string sSourceAttribute;
    int nDestination;
    std::string sDestinationAttribute;
};

struct SMayaTime
{
    double fFramesPerSecond = 24.0; // of the scene's time unit
    // In frames of that unit.
    double fPlaybackMin = 1.0;
    double fPlaybackMax = 24.0;
    double fAnimationStart = 1.0;
    double fAnimationEnd = 24.0;
    double fCurrent = 1.0;
};

class CMayaScene
{
public:
    CMayaScene();
    CMayaScene(const CMayaScene &s);
    CMayaScene &operator=(const CMayaScene &s);

    // Adds a node under the parents (none: the world, for DAG nodes) and returns its index; -1, with
    // the reason in *psError, for an empty name, a name holding '|', a type a scene cannot hold, a
    // parent that is not an earlier transform (or any parent of a node outside the DAG), or a name
    // that a sibling (for DAG nodes) or another node outside the DAG has already.
    int AddNode(const std::string &sName, yolmaya::ENodeType eType, const std::vector<int> &vParents,
                std::string *psError = nullptr);
    // The same with the type's scene-file name and at most one parent (-1: the world).
    int AddNode(const std::string &sName, const std::string &sType, int nParent = -1, std::string *psError = nullptr);

    size_t NodeCount() const { return m_vNodes.size(); }
    SMayaNode &Node(int nNode);
    const SMayaNode &Node(int nNode) const;
    const SMayaNode &World() const { return m_World; }
    // The DAG node or the world (-1).
    const SMayaNode &DagNode(int nNode) const { return nNode < 0 ? m_World : Node(nNode); }

    // "|" and the short names from the top down, along first parents.
    std::string FullPathName(int nNode) const;
    // The same for a path, node indices from the top.
    std::string PathName(const std::vector<int> &vPath) const;
    // The path of a full path name, node indices from the top; false when there is none.
    bool FindPath(const std::string &sFullPathName, std::vector<int> &vPath) const;
    // The node at the end of a full path name, or -1.
    int Find(const std::string &sFullPathName) const;
    // The node outside the DAG of that name, or -1.
    int FindNamed(const std::string &sName) const;

    std::vector<SMayaConnection> &Connections() { return m_vConnections; }
    const std::vector<SMayaConnection> &Connections() const { return m_vConnections; }
    // The active selection: DAG paths, node indices from the top.
    std::vector<std::vector<int>> &Selection() { return m_vSelection; }
    const std::vector<std::vector<int>> &Selection() const { return m_vSelection; }
    SMayaTime &Time() { return m_Time; }
    const SMayaTime &Time() const { return m_Time; }

    void Clear();

private:
    void Adopt();

    std::vector<std::unique_ptr<SMayaNode>> m_vNodes;
    SMayaNode m_World;
    std::vector<SMayaConnection> m_vConnections;
    std::vector<std::vector<int>> m_vSelection;
    SMayaTime m_Time;
};
