// MEK model file: the in-memory scene records, their reader, writer, per-frame
// queries and the mesh data utilities that reshape them in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "YOLTMaths.h"

// Type of one vertex or index value. The number is stored in model files, so the
// underlying type is fixed: any value a file holds is representable and checked.
enum EYOLTDataType : uint32_t
{
    EYOLTDataTypeNone = 0,
    EYOLTDataTypeFloat = 1,
    EYOLTDataTypeInt = 2,
    EYOLTDataTypeUnsignedShort = 3,
    EYOLTDataTypeRGBA = 4,
    EYOLTDataTypeARGB = 5,
    EYOLTDataTypeD3DCOLOR = 6,
    EYOLTDataTypeUBYTE4 = 7,
    EYOLTDataTypeDEC3N = 8,
    EYOLTDataTypeFixed16_16 = 9,
    EYOLTDataTypeUnsignedByte = 10,
    EYOLTDataTypeShort = 11,
    EYOLTDataTypeShortNorm = 12,
    EYOLTDataTypeByte = 13,
    EYOLTDataTypeByteNorm = 14,
    EYOLTDataTypeCount = 15
};

// Light types of the model file.
enum EMEKLight : uint32_t
{
    EMEKLightPoint = 0,
    EMEKLightDirectional = 1,
    EMEKLightSpot = 2
};

// Blend factors; 768 and up are the OpenGL blend-factor enumerants.
enum EMEKBlendFunc : uint32_t
{
    EMEKBlendFuncZero = 0,
    EMEKBlendFuncOne = 1,
    EMEKBlendFuncBlendFactor = 2,
    EMEKBlendFuncOneMinusBlendFactor = 3,
    EMEKBlendFuncSrcColor = 768,
    EMEKBlendFuncOneMinusSrcColor = 769,
    EMEKBlendFuncSrcAlpha = 770,
    EMEKBlendFuncOneMinusSrcAlpha = 771,
    EMEKBlendFuncDstAlpha = 772,
    EMEKBlendFuncOneMinusDstAlpha = 773,
    EMEKBlendFuncDstColor = 774,
    EMEKBlendFuncOneMinusDstColor = 775,
    EMEKBlendFuncSrcAlphaSaturate = 776,
    EMEKBlendFuncConstantColor = 32769,
    EMEKBlendFuncOneMinusConstantColor = 32770,
    EMEKBlendFuncConstantAlpha = 32771,
    EMEKBlendFuncOneMinusConstantAlpha = 32772
};

// Blend equations, the OpenGL enumerants.
enum EMEKBlendOp : uint32_t
{
    EMEKBlendOpAdd = 32774,
    EMEKBlendOpMin = 32775,
    EMEKBlendOpMax = 32776,
    EMEKBlendOpSubtract = 32778,
    EMEKBlendOpReverseSubtract = 32779
};

// Bits of SMEKNode::dwAnimFlags.
enum : uint32_t
{
    MEK_ANIM_POSITION = 1u << 0,
    MEK_ANIM_ROTATION = 1u << 1,
    MEK_ANIM_SCALE = 1u << 2,
    MEK_ANIM_MATRIX = 1u << 3
};

// Bit of SMEKScene::dwSceneFlags: float values are held as 16.16 fixed point.
enum : uint32_t
{
    MEK_SCENE_FIXED_POINT = 1u << 0
};

// Bit of SMEKMaterial::dwMaterialFlags.
enum : uint32_t
{
    MEK_MATERIAL_BLEND_ENABLED = 1u << 0
};

enum
{
    MEK_MATERIAL_TEXTURE_SLOTS = 10
};

// Block tags of the model file. A block is {tag, length}, its data, then the end
// marker {tag | MEK_END, 0}; a container's data are further blocks.
enum : uint32_t
{
    MEK_END = 0x80000000u,
    MEK_VERSION_SWAPPED = 0xE8030000u, // 1000 stored big-endian

    MEK_VERSION = 1000,
    MEK_SCENE = 1001,
    MEK_OPTIONS = 1002,
    MEK_HISTORY = 1003,

    MEK_SCENE_BACKGROUND = 2000,
    MEK_SCENE_AMBIENT = 2001,
    MEK_SCENE_CAMERA_COUNT = 2002,
    MEK_SCENE_LIGHT_COUNT = 2003,
    MEK_SCENE_MESH_COUNT = 2004,
    MEK_SCENE_NODE_COUNT = 2005,
    MEK_SCENE_MESH_NODE_COUNT = 2006,
    MEK_SCENE_TEXTURE_COUNT = 2007,
    MEK_SCENE_MATERIAL_COUNT = 2008,
    MEK_SCENE_FRAMES = 2009,
    MEK_CAMERA = 2010,
    MEK_LIGHT = 2011,
    MEK_MESH = 2012,
    MEK_NODE = 2013,
    MEK_TEXTURE = 2014,
    MEK_MATERIAL = 2015,
    MEK_SCENE_FLAGS = 2016,

    MEK_MAT_NAME = 3000,
    MEK_MAT_TEXTURE_0 = 3001,
    MEK_MAT_OPACITY = 3002,
    MEK_MAT_AMBIENT = 3003,
    MEK_MAT_DIFFUSE = 3004,
    MEK_MAT_SPECULAR = 3005,
    MEK_MAT_SHININESS = 3006,
    MEK_MAT_EFFECT_FILE = 3007,
    MEK_MAT_EFFECT_NAME = 3008,
    MEK_MAT_TEXTURE_1 = 3009, // slots 1 to 9: 3009 to 3017
    MEK_MAT_SRC_COLOUR = 3018,
    MEK_MAT_SRC_ALPHA = 3019,
    MEK_MAT_DST_COLOUR = 3020,
    MEK_MAT_DST_ALPHA = 3021,
    MEK_MAT_COLOUR_OP = 3022,
    MEK_MAT_ALPHA_OP = 3023,
    MEK_MAT_BLEND_COLOUR = 3024,
    MEK_MAT_BLEND_FACTOR = 3025,
    MEK_MAT_FLAGS = 3026,

    MEK_TEXTURE_FILE = 4000,

    MEK_NODE_OBJECT = 5000,
    MEK_NODE_NAME = 5001,
    MEK_NODE_MATERIAL = 5002,
    MEK_NODE_PARENT = 5003,
    MEK_NODE_STATIC_POSITION = 5004, // older node form, read only
    MEK_NODE_STATIC_ROTATION = 5005,
    MEK_NODE_STATIC_SCALE = 5006,
    MEK_NODE_POSITION_KEYS = 5007,
    MEK_NODE_ROTATION_KEYS = 5008,
    MEK_NODE_SCALE_KEYS = 5009,
    MEK_NODE_MATRIX_KEYS = 5011,
    MEK_NODE_ANIM_FLAGS = 5012,

    MEK_MESH_VERTICES = 6000,
    MEK_MESH_FACES = 6001,
    MEK_MESH_UVW_SETS = 6002,
    MEK_MESH_INDICES = 6003,
    MEK_MESH_STRIP_LENGTHS = 6004,
    MEK_MESH_STRIP_COUNT = 6005,
    MEK_MESH_POSITION = 6006,
    MEK_MESH_NORMAL = 6007,
    MEK_MESH_TANGENT = 6008,
    MEK_MESH_BINORMAL = 6009,
    MEK_MESH_TEXCOORDS = 6010,
    MEK_MESH_COLOUR = 6011,
    MEK_MESH_BONE_INDICES = 6012,
    MEK_MESH_BONE_WEIGHTS = 6013,
    MEK_MESH_INTERLEAVED = 6014,
    MEK_MESH_BATCH_BONES = 6015,
    MEK_MESH_BATCH_BONE_COUNTS = 6016,
    MEK_MESH_BATCH_OFFSETS = 6017,
    MEK_MESH_BATCH_BONE_MAX = 6018,
    MEK_MESH_BATCH_COUNT = 6019,

    MEK_LIGHT_TARGET = 7000,
    MEK_LIGHT_COLOUR = 7001,
    MEK_LIGHT_TYPE = 7002,
    MEK_LIGHT_CONSTANT_ATT = 7003,
    MEK_LIGHT_LINEAR_ATT = 7004,
    MEK_LIGHT_QUADRATIC_ATT = 7005,
    MEK_LIGHT_FALLOFF_ANGLE = 7006,
    MEK_LIGHT_FALLOFF_EXPONENT = 7007,

    MEK_CAMERA_TARGET = 8000,
    MEK_CAMERA_FOV = 8001,
    MEK_CAMERA_FAR = 8002,
    MEK_CAMERA_NEAR = 8003,
    MEK_CAMERA_FOV_KEYS = 8004,

    MEK_DATA_TYPE = 9000,
    MEK_DATA_COMPONENTS = 9001,
    MEK_DATA_STRIDE = 9002,
    MEK_DATA_DATA = 9003
};

// One data channel: a vertex attribute or the index list. In an interleaved mesh
// pData holds the channel's byte offset inside the interleaved block.
struct CMEKData
{
    EYOLTDataType eDataType;
    uint32_t nComponents; // 0: channel absent
    uint32_t nByteStride;
    unsigned char *pData;

    // Type 0, no components, stride 0; frees the data block.
    void Reset();
};

// A mesh's bone-batch tables (filled by Create, the bone batcher).
struct CYOLTBoneBatches
{
    int32_t *pnBatches;      // batch count x bone limit node indices
    int32_t *pnBatchBoneCnt; // bones used by each batch
    int32_t *pnBatchOffset;  // first triangle of each batch
    int32_t nBatchBoneMax;   // batch bone limit
    int32_t nBatchCnt;       // batch count

    // Splits a skinned mesh into bone batches: 0 success, 1 failure, 2 more than
    // 65535 vertices. Defined by the bone batcher.
    int Create(int *pnNewVertexCount, unsigned char **ppNewVertexData, uint16_t *pwIndices, int nVertices,
               const unsigned char *pVertexData, int nStride, int nWeightOffset, EYOLTDataType eWeightType,
               int nIndexOffset, EYOLTDataType eIndexType, int nTriangles, int nBatchBoneMax, int nBonesPerVertex);
};

struct SMEKMesh
{
    uint32_t nVertices;
    uint32_t nFaces;
    uint32_t nUVWSets;
    CMEKData sFaceIndices;    // never interleaved
    uint32_t *pnStripLengths; // triangles per strip
    uint32_t nStrips;         // 0: plain triangle list
    CMEKData sPosition;
    CMEKData sNormal;
    CMEKData sTangent;
    CMEKData sBinormal;
    CMEKData *psTexCoords; // nUVWSets channels
    CMEKData sColour;
    CMEKData sBoneIdx;
    CMEKData sBoneWeight;
    unsigned char *pInterleavedData;
    CYOLTBoneBatches sBatches;
    int32_t ePrimitive; // 0 triangles, 1 lines; not stored in the file
};

struct SMEKNode
{
    int32_t nObject;
    char *pszNodeName;
    int32_t nMaterial; // negative: no material
    int32_t nParent;   // negative: root
    uint32_t dwAnimFlags;
    float *pfPositionKeys; // 3 floats per key
    float *pfRotationKeys; // 4 floats per key (x, y, z, w)
    float *pfScaleKeys;    // 7 floats per key; the queries use the first 3
    float *pfMatrixKeys;   // 16 floats per key
};

struct SMEKCamera
{
    int32_t nTarget;
    float fFov;
    float fFarPlane;
    float fNearPlane;
    float *pfFovKeys; // nFrames values, or null
};

struct SMEKLight
{
    int32_t nTarget;
    float afColour[3];
    EMEKLight eLightType;
    float fConstantAttenuation;
    float fLinearAttenuation;
    float fQuadraticAttenuation;
    float fFalloffAngle;
    float fFalloffExponent;
};

struct SMEKTexture
{
    char *pszFile;
};

struct SMEKMaterial
{
    char *pszMaterialName;
    int32_t anTextures[MEK_MATERIAL_TEXTURE_SLOTS]; // -1: empty slot
    float fOpacity;
    float afMatAmbient[3];
    float afMatDiffuse[3];
    float afMatSpecular[3];
    float fShininess;
    char *pszEffectFileName;
    char *pszEffectEntryName;
    EMEKBlendFunc eSrcColourBlend;
    EMEKBlendFunc eSrcAlphaBlend;
    EMEKBlendFunc eDstColourBlend;
    EMEKBlendFunc eDstAlphaBlend;
    EMEKBlendOp eColourBlendOp;
    EMEKBlendOp eAlphaBlendOp;
    float afBlendColour[4];
    float afBlendFactor[4];
    uint32_t dwMaterialFlags;
};

struct SMEKScene
{
    float afBackgroundColour[3];
    float afAmbientColour[3];
    uint32_t nCameras;
    SMEKCamera *psCameras;
    uint32_t nLights;
    SMEKLight *psLights;
    uint32_t nMeshes;
    SMEKMesh *psMeshes;
    uint32_t nNodes;
    uint32_t nMeshNodes;
    SMEKNode *psNodes;
    uint32_t nTextures;
    SMEKTexture *psTextures;
    uint32_t nMaterials;
    SMEKMaterial *psMaterials;
    uint32_t nFrames;
    uint32_t dwSceneFlags;
};

// Why a read failed, for the user's message (YOLTModelMEKReadFailureText).
struct SMEKReadFailure
{
    enum EKind
    {
        eNone,         // the read succeeded, or failed for no reason recorded below
        eNotMEK,       // the file does not begin with a block of the format
        eVersion,      // a version block of another version: sVersion holds it ("3.0")
        eCutShort,     // a block runs past the end: the file ends at byte nEnd where nNeeded were needed
        eByteOrder,    // written with the other byte order
        eInconsistent, // counts, indexes or lengths that do not agree
    };
    EKind eKind = eNone;
    std::string sVersion;
    uint64_t nEnd = 0;
    uint64_t nNeeded = 0;
};

// A text block of a model file read whole: the export options (MEK_OPTIONS) or the history (MEK_HISTORY).
struct SMEKTextBlock
{
    bool bFound = false;  // the file has the block
    uint32_t nLength = 0; // its length as the file gives it (a writer's text and the zero byte that ends it)
    std::string sBytes;   // its bytes, when the block is no longer than the read takes; else empty
};

// Reads the block of that tag (the first one) from a model file's bytes, whole where it is at most nMaxLength bytes
// long, with the model read as ReadFromMemory reads it (and freed). 0 success (bFound false where the file has no
// such block), 1 for bytes the model's reading refuses (no model file, cut short, lengths that do not agree, ...) or
// another tag (pFailure, when given, says why; sOut is then empty).
int YOLTModelMEKReadTextBlock(const void *pData, size_t nBytes, uint32_t nTag, uint32_t nMaxLength, SMEKTextBlock &sOut,
                              SMEKReadFailure *pFailure = nullptr);

// Whether bytes, the first of a file (8 of them tell), begin as a model file does, as the model's reading tells a
// model file from other bytes: a damaged model file is one, a text is not.
bool YOLTModelMEKBegins(const void *pData, size_t nBytes);

// The reason as a sentence: "Not a MEK file.", "MEK version 3.0 is newer than this viewer reads.", "The file ends
// at byte 120 where 200 were needed.", ...; empty for eNone.
std::string YOLTModelMEKReadFailureText(const SMEKReadFailure &sFailure);

// Per-frame cache of the scene queries, one entry per node.
struct SMEKFrameCache
{
    float fCurrentFrame;
    float fFrameFraction;
    int32_t nFrameIndex;
    float *pfStampFrames;
    YOLTMATRIXf *psWorldCache;
    YOLTMATRIXf *psWorldAtZero;
};

// The model: a scene plus the frame cache of the per-frame queries.
class CYOLTModelMEK : public SMEKScene
{
public:
    SMEKFrameCache *psFrameCache;

    CYOLTModelMEK();
    ~CYOLTModelMEK();
    CYOLTModelMEK(const CYOLTModelMEK &) = delete;
    CYOLTModelMEK &operator=(const CYOLTModelMEK &) = delete;

    // 0 success, 1 failure. With either buffer given only those texts are read. pFailure, when given, receives
    // why a read of the bytes failed (eNone when the file could not be opened).
    int ReadFromFile(const char *pszFileName, char *pszOptions = nullptr, size_t nOptionsSize = 0,
                     char *pszHistory = nullptr, size_t nHistorySize = 0, SMEKReadFailure *pFailure = nullptr);
    // The same over bytes in memory (not copied; kept alive by the caller).
    int ReadFromMemory(const void *pData, size_t nBytes, char *pszOptions = nullptr, size_t nOptionsSize = 0,
                       char *pszHistory = nullptr, size_t nHistorySize = 0, SMEKReadFailure *pFailure = nullptr);
    // 0 success, 1 failure (errno says why). Written through CYOLTOutputFile: an existing file is replaced only
    // on success, a symbolic link is followed, a device or FIFO is written in place.
    int SaveMEK(const char *pszFileName, const char *pszOptions, const char *pszHistory) const;
    // The bytes SaveMEK writes, into vBytes; 0 success, 1 failure (vBytes then empty).
    int SaveMEKToMemory(std::vector<unsigned char> &vBytes, const char *pszOptions, const char *pszHistory) const;

    // Scene queries at the current frame. A node is a record of psNodes.
    void SetFrame(float fFrame);
    void GetRotationMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const;
    YOLTMATRIXf GetRotationMatrix(const SMEKNode &sNode) const;
    void GetScalingMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const;
    YOLTMATRIXf GetScalingMatrix(const SMEKNode &sNode) const;
    void GetTranslationMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const;
    YOLTMATRIXf GetTranslationMatrix(const SMEKNode &sNode) const;
    void GetTransformationMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const;
    // The node's own matrix: its matrix key, else scaling x rotation x translation.
    void GetLocalMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const;
    // From scratch: the whole chain up to the root, whatever was asked before.
    void GetWorldMatrixNoCache(YOLTMATRIXf &mOut, const SMEKNode &sNode) const;
    // Through the frame cache, bit for bit the value from scratch: each node is computed once per frame value,
    // from its parent's world matrix at that frame, so asking for every node costs time linear in the nodes.
    void GetWorldMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode);
    YOLTMATRIXf GetWorldMatrix(const SMEKNode &sNode);
    void GetBoneWorldMatrix(YOLTMATRIXf &mOut, const SMEKNode &sMeshNode, const SMEKNode &sBoneNode);
    YOLTMATRIXf GetBoneWorldMatrix(const SMEKNode &sMeshNode, const SMEKNode &sBoneNode);
    // Returns the field of view in radians.
    float GetCamera(YOLTVECTOR3f &vFrom, YOLTVECTOR3f &vTo, YOLTVECTOR3f &vUp, uint32_t nIdx);
    void GetLight(YOLTVECTOR3f &vPos, YOLTVECTOR3f &vDir, uint32_t nIdx);
    YOLTVECTOR4f GetLightPosition(uint32_t nIdx);
    YOLTVECTOR4f GetLightDirection(uint32_t nIdx);

    // Frame cache: 0 success, 1 when it cannot be allocated.
    int InitImpl();
    void DestroyImpl();
    void FlushCache();
    void Destroy();

private:
    // Fills and stamps the cache of the node, at the current frame, and of its ancestors not yet computed there.
    void ComputeWorldAtFrame(uint32_t nNode);
};

// Allocation of model arrays: zero-filled heap blocks of the C allocator.
// A count of 0 leaves the pointer unchanged and succeeds.
template<typename T>
bool SafeAlloc(T *&p, size_t nCount)
{
    if (nCount == 0)
        return true;
    p = static_cast<T *>(calloc(nCount, sizeof(T)));
    return p != nullptr;
}

// Frees every array and text of the scene (cache or not) and zero-fills it.
void YOLTModelMEKFreeScene(SMEKScene &sScene);

// Frees every array of the mesh (indices, strips, channel data or the interleaved block,
// texture-coordinate sets, batch tables) and zero-fills it.
void YOLTModelMEKFreeMesh(SMEKMesh &sMesh);

// Resizes a byte block; a failed resize keeps the old block.
bool SafeRealloc(unsigned char *&p, size_t nBytes);

// Mesh data utilities.
uint32_t YOLTModelMEKDataTypeSize(EYOLTDataType eType);
uint32_t YOLTModelMEKDataTypeComponentCount(EYOLTDataType eType);
const char *YOLTModelMEKDataTypeName(EYOLTDataType eType);  // "None", "Float", ...; null when unknown
const char *YOLTModelMEKLightTypeName(EMEKLight eType);     // "Point", ...; null when unknown
const char *YOLTModelMEKBlendFuncName(EMEKBlendFunc eFunc); // "ZERO", ...; null when unknown
const char *YOLTModelMEKBlendOpName(EMEKBlendOp eOp);       // "ADD", ...; null when unknown
uint32_t YOLTModelMEKDataStride(const CMEKData &sData);
uint32_t YOLTModelMEKCountIndices(const SMEKMesh &sMesh);

// How a conversion makes a value an integer of its type: truncated toward zero (the conversions' own way), or the
// nearest (halves away from zero), as colours are written.
enum EYOLTRounding
{
    EYOLTRoundingTruncate = 0,
    EYOLTRoundingNearest = 1
};

void YOLTModelMEKDataConvert(CMEKData &sData, uint32_t nElements, EYOLTDataType eNewType,
                             EYOLTRounding eRounding = EYOLTRoundingTruncate);

// The values of a channel that a conversion to eNewType does not keep, among the components mask dwMask keeps
// (bit k component k): their count, how many of them are NaN, and the least and greatest of the others (0 when
// there are none). Nothing for a channel already of that type. Truncating, those the conversion saturates among
// the components it writes (YOLTVertexHolds). Rounding to the nearest, every value the type reads back as
// another beyond its precision (YOLTVertexPrecision): beyond its range, a fraction in a type of whole numbers,
// or a component it has no room for (DEC3N's fourth) that does not read as its default.
struct SYOLTUnheldValues
{
    uint32_t nCount = 0;
    uint32_t nNaN = 0;
    float fMin = 0.0f;
    float fMax = 0.0f;
};
SYOLTUnheldValues YOLTModelMEKDataUnheld(const CMEKData &sData, uint32_t nElements, EYOLTDataType eNewType,
                                         uint32_t dwMask, EYOLTRounding eRounding = EYOLTRoundingTruncate);
void YOLTModelMEKDataShred(CMEKData &sData, uint32_t nElements, uint32_t dwMask);
void YOLTModelMEKToggleInterleaved(SMEKMesh &sMesh);
void YOLTModelMEKDeIndex(SMEKMesh &sMesh);
void YOLTModelMEKToggleStrips(SMEKMesh &sMesh);
void FloatToFixed(int32_t *pnOut, const float *pfIn, size_t nCount);
void FixedToFloat(float *pfOut, const int32_t *pnIn, size_t nCount);
void YOLTModelMEKToggleFixedPoint(SMEKScene &sScene);
void YOLTFixInterleavedEndianness(SMEKMesh &sMesh);
void YOLTFixInterleavedEndiannessUsingCMEKData(unsigned char *pInterleaved, const CMEKData &sData, uint32_t nVertices);
bool YOLTIsLittleEndian();

// Calls f(channel) for every vertex channel in interleaved order: position, normal,
// tangent, binormal, colour, texture-coordinate sets, bone indices, bone weights.
template<typename Mesh, typename F>
void YOLTModelMEKForEachVertexChannel(Mesh &sMesh, F f)
{
    f(sMesh.sPosition);
    f(sMesh.sNormal);
    f(sMesh.sTangent);
    f(sMesh.sBinormal);
    f(sMesh.sColour);
    for (uint32_t i = 0; i < sMesh.nUVWSets && sMesh.psTexCoords; ++i)
        f(sMesh.psTexCoords[i]);
    f(sMesh.sBoneIdx);
    f(sMesh.sBoneWeight);
}

// Keys held by a node's key array: nFrames when its animation bit is set and the
// scene has frames, else 1.
uint32_t YOLTModelMEKKeyCount(const SMEKScene &sScene, const SMEKNode &sNode, uint32_t dwAnimBit);

// Size of one interleaved vertex: the element sizes of all vertex channels.
uint32_t YOLTModelMEKInterleavedVertexSize(const SMEKMesh &sMesh);

// Offset of a channel inside its mesh's interleaved block.
inline size_t YOLTModelMEKDataOffset(const CMEKData &sData)
{
    return reinterpret_cast<uintptr_t>(sData.pData);
}
inline void YOLTModelMEKSetDataOffset(CMEKData &sData, size_t nOffset)
{
    sData.pData = reinterpret_cast<unsigned char *>(static_cast<uintptr_t>(nOffset));
}
