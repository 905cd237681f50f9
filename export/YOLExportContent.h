// Scene content: the neutral description of a scene that a front end fills for CMEK::Process.
#pragma once

#include <cstdint>
#include <vector>

#include "YOLTMaths.h"
#include "YOLTModelMEK.h"
#include "YOLTString.h"

// Seven floats, stored unchanged as one scale key of the model file.
struct SScale
{
    YOLTVECTOR3f vScale;       // scale factors
    YOLTVECTOR3f vStretchAxis; // axis of the stretch rotation
    float fStretchAngle;       // its angle, radians
};

// One transform sample; the defaults are the identity in all four fields.
struct SNodeTM
{
    YOLTVECTOR3f vPos;
    YOLTQUATERNIONf qRot;
    SScale sScale;
    YOLTMATRIXf mMatrix;

    SNodeTM();
    // Sets the matrix to scaling(scale) x rotation(rotation) x translation(position), applied in that
    // order; the stretch takes no part.
    void RebuildMatrix();
};

// One triangle; corner order is the winding. A negative colour index means no colour.
struct SFace
{
    int32_t nPos[3];
    int32_t nFaceTag; // vertices of faces with different tags are never merged
    int32_t nNormal[3];
    int32_t nColour[3];
};

// Three indices into a mapping channel's coordinates, one per face corner.
struct CTriIdx
{
    int32_t nIdx[3];
};

// One texture-coordinate set: coordinates and one CTriIdx per face.
struct SMappingChannel
{
    std::vector<YOLTVECTOR3f> vCoords;
    std::vector<CTriIdx> vFaceIdx;
};

struct SGeomData
{
    std::vector<YOLTVECTOR3f> vPositions;
    std::vector<YOLTVECTOR3f> vNormals;
    std::vector<YOLTVECTOR4f> vColours; // r, g, b, a in 0..1
    std::vector<SFace> vFaces;
    std::vector<SMappingChannel> vChannels;
};

// Whether a face whose position indices lie in the geometry has two corners at one position (the same index or
// equal coordinates): the back end leaves such a face out of the mesh.
bool YOLExportFaceIsDegenerate(const SGeomData &sGeom, const SFace &sFace);

struct CBoneWeight
{
    int32_t nBone = -1; // nId of the bone node
    float fWeight = 1.0f;
};

// The influences on one position, in the order the model file stores them.
struct SBonedVtx
{
    std::vector<CBoneWeight> vWeights;
};

// A deformer; it is the node's skin when enabled, named "Skin" and nReserved is 0.
struct SModifier
{
    CYOLTString sName;
    int32_t nReserved = 0;
    bool bEnabled = false;
    std::vector<SBonedVtx> vBoned; // one per position of the node
};

struct SLightData
{
    int32_t eType = 0; // 0 point, 1 directional, 2 spot
    float fColour[3] = {0.0f, 0.0f, 0.0f};
    int32_t nTargetId = -1;
    float fConstantAtt = 1.0f;
    float fLinearAtt = 0.0f;
    float fQuadraticAtt = 0.0f;
    float fFalloffAngle = 3.1415927f;
    float fFalloffExponent = 0.0f;
};

struct SCameraData
{
    int32_t bHasTarget = 0;
    float fFOV = 0.0f; // radians
    float fFar = 0.0f;
    float fNear = 0.0f;
    int32_t nTargetId = -1;
    std::vector<float> vFOV; // per exported frame, optional
};

// Kinds of CNode::eKind; any other value is a plain transform node.
enum : int32_t
{
    YOLEXPORT_NODE_MESH = 0,
    YOLEXPORT_NODE_CAMERA = 1,
    YOLEXPORT_NODE_LIGHT = 2,
    YOLEXPORT_NODE_BONE = 3
};

struct CNode
{
    int32_t nId = -1; // parents, targets and bones refer to nodes by it
    int32_t nParentId = -1;
    int32_t nMaterial = -1; // index into SContent::vMaterials
    CYOLTString sName;
    int32_t eKind = -1; // front ends always set it; -1 is a plain transform
    SNodeTM sTM;
    SGeomData sGeom;
    std::vector<SNodeTM> vAnim; // one per exported frame, frame 0 first
    SLightData sLight;
    SCameraData sCamera;
    std::vector<SModifier> vModifiers;
};

struct SMaterial
{
    CYOLTString sName;
    CYOLTString sTexture[MEK_MATERIAL_TEXTURE_SLOTS]; // empty: no texture
    float fDiffuse[3] = {0.0f, 0.0f, 0.0f};
    float fAmbient[3] = {0.0f, 0.0f, 0.0f};
    float fSpecular[3] = {0.0f, 0.0f, 0.0f};
    float fOpacity = 0.0f; // exactly 1.0 is opaque
    float fShininess = 0.0f;
    float fShininessStrength = 0.0f; // front ends only
    CYOLTString sEffectFile;
    CYOLTString sEffectName;
    int32_t eBlendSrcRGB = 1; // graphics-API blend enumerants
    int32_t eBlendSrcA = 1;
    int32_t eBlendDstRGB = 0;
    int32_t eBlendDstA = 0;
    int32_t eBlendOpRGB = 0x8006;
    int32_t eBlendOpA = 0x8006;
    float fBlendColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float fBlendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t nFlags = 0; // bit 0: blending enabled

    SMaterial() = default;
    SMaterial(const SMaterial &) = default;
    SMaterial &operator=(const SMaterial &) = default;
    virtual ~SMaterial() = default;
};

struct SContent
{
    int32_t nFirstFrame = 0;
    int32_t nLastFrame = 0;
    float fAmbient[3] = {0.0f, 0.0f, 0.0f};
    std::vector<CNode> vNodes;
    std::vector<SMaterial> vMaterials;
    // Front ends only; the back end does not read them.
    int32_t nFrameRate = 0; // frames per second
    int32_t nTicksPerFrame = 0;
    CYOLTString sSceneFileName;
    CYOLTString sCoordSystem; // "3dsmax", "directx" or "opengl"
};
