// CMEK: the back end's entry point. Builds a model scene from scene content and export
// options (Process) and writes it as a model file, C header or C++ source (Write).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "YOLExportContent.h"
#include "YOLExportOptions.h"
#include "YOLTModelMEK.h"
#include "YOLTString.h"

class CExportPlatform;

// One welded vertex.
struct SOneVertex
{
    YOLTVECTOR3f vPos = {0.0f, 0.0f, 0.0f};
    int32_t nFaceTag = 0;
    YOLTVECTOR3f vNormal = {0.0f, 0.0f, 0.0f};
    std::vector<YOLTVECTOR3f> vUVW;    // one per texture-coordinate set
    std::vector<YOLTVECTOR4f> vColour; // empty or one colour r, g, b, a as the scene gives it
    std::vector<int32_t> vBones;       // bone node identifiers
    std::vector<float> vWeights;       // parallel to vBones

    // Welding equality: bones and weights take no part.
    bool Welds(const SOneVertex &s) const;
};

// The vertex welder: vertices in order of first appearance, hashed by position bytes.
class CVertex
{
public:
    std::vector<SOneVertex> vVertices;
    std::vector<uint32_t> vBuckets[256];

    uint32_t FindOrCreate(const SOneVertex &sVertex, bool bHashing);
    static uint32_t GetHashValue(const SOneVertex &sVertex);
};

// The welded triangle list; a triangle equal to a stored one up to rotation is dropped.
class CTris
{
public:
    struct STri
    {
        uint32_t n[3];
    };
    std::vector<STri> vTris;

    void Init(size_t nCapacity);
    void FindOrCreate(uint32_t a, uint32_t b, uint32_t c);

private:
    std::unordered_set<uint64_t> m_Keys; // the stored triangles, each from its smallest index
};

// A mesh being built: the model record plus its welding data. It owns the record's
// arrays until they are handed to the scene.
class CMEKMeshEx : public SMEKMesh
{
public:
    CVertex sVertex;
    CTris sTris;

    CMEKMeshEx();
    ~CMEKMeshEx();
    CMEKMeshEx(CMEKMeshEx &&s) noexcept;
    CMEKMeshEx(const CMEKMeshEx &) = delete;
    CMEKMeshEx &operator=(const CMEKMeshEx &) = delete;

    // Builds from geometry and an optional skin; false when out of memory. Faces with a
    // position index out of range are dropped and counted in nDroppedFaces.
    bool Gen(const SGeomData &sGeom, const SModifier *pSkin, const COptions &sOptions, uint32_t &nDroppedFaces);
    bool Compare(const CMEKMeshEx &s) const;
    // Frees every array and empties the welding data.
    void Reset();
    // Hands the record's arrays over: this mesh keeps none of them.
    SMEKMesh Release();

    void GetVertex(CMEKData &sData) const;
    void GetNormals(CMEKData &sData, uint32_t nComponents) const;
    void GetUVW(CMEKData &sData, uint32_t nSet, bool bFlip) const;
    void GetVtxColours(CMEKData &sData) const;
    void GetBoneIdxs(CMEKData &sData, uint32_t nCount) const;
    void GetBoneWeights(CMEKData &sData, uint32_t nCount) const;
    void GetFaces(CMEKData &sData) const;
};

// A node being built: the model record plus its identifier and static transform.
class CMEKNodeEx : public SMEKNode
{
public:
    int32_t nId = -1;
    float fStaticPos[3] = {0.0f, 0.0f, 0.0f};
    float qStaticRot[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float sStaticScale[7] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float mStaticMatrix[16] = {};

    CMEKNodeEx();
    ~CMEKNodeEx();
    CMEKNodeEx(CMEKNodeEx &&s) noexcept;
    CMEKNodeEx(const CMEKNodeEx &) = delete;
    CMEKNodeEx &operator=(const CMEKNodeEx &) = delete;

    // False when out of memory or when a non-empty animation list is shorter than nFrames.
    bool Gen(const CNode &sNode, uint32_t nFrames, const COptions &sOptions);
    SMEKNode Release();
};

class CMEKLightEx : public SMEKLight
{
public:
    CMEKLightEx();
    void Gen(const SLightData &sLight);
};

class CMEKCameraEx : public SMEKCamera
{
public:
    CMEKCameraEx();
    ~CMEKCameraEx();
    CMEKCameraEx(CMEKCameraEx &&s) noexcept;
    CMEKCameraEx(const CMEKCameraEx &) = delete;
    CMEKCameraEx &operator=(const CMEKCameraEx &) = delete;

    bool Gen(const SCameraData &sCamera, uint32_t nFrames);
    SMEKCamera Release();
};

class CMEKMaterialEx : public SMEKMaterial
{
public:
    CMEKMaterialEx();
    ~CMEKMaterialEx();
    CMEKMaterialEx(CMEKMaterialEx &&s) noexcept;
    CMEKMaterialEx(const CMEKMaterialEx &) = delete;
    CMEKMaterialEx &operator=(const CMEKMaterialEx &) = delete;

    SMEKMaterial Release();
};

// The model scene with the builder lists that collect records until GenC.
class CMEKSceneEx : public CYOLTModelMEK
{
public:
    std::vector<CMEKCameraEx> vCamerasEx;
    std::vector<CMEKLightEx> vLightsEx;
    std::vector<CMEKMeshEx> vMeshesEx;
    std::vector<CMEKNodeEx> vNodesEx;
    std::vector<CMEKMaterialEx> vMaterialsEx;
    std::vector<CYOLTString> vTexturesEx;

    // Most vertices of an exported mesh: its faces hold 16-bit indices.
    static constexpr uint32_t s_nMaxMeshVertices = 65535;
    // Whether a mesh left out over the vertex limit is reported as an error rather than a warning.
    bool bVertexLimitError = false;
    // The bone limit as the front end's user sets it, for the messages that name it.
    std::string sBoneLimitName = "dwBoneLimit";
    // The meshes GenA left out over the vertex limit.
    uint32_t nOverVertexLimit = 0;

    explicit CMEKSceneEx(CExportPlatform *pPlatform = nullptr);
    ~CMEKSceneEx();

    // Nodes, meshes, lights, cameras and materials into the builder lists: mesh nodes first (nMeshNodes of
    // them, each naming a mesh of the list), then lights, cameras and the others. A mesh of more than
    // s_nMaxMeshVertices vertices is emptied and counted in nOverVertexLimit, with a warning (an error with
    // bVertexLimitError).
    bool GenA(const SContent &sContent, const COptions &sOptions);
    // Counts equal to the lists, and node identifiers to node indices (-1 with a warning when none matches);
    // afterwards every parent and material names an entry of its list, or is -1.
    void GenB(const COptions &sOptions);
    // Drops unchanging animation and moves the lists into the scene's arrays.
    bool GenC(const COptions &sOptions);
    // Finishes every mesh of the scene's array; false at the first that fails.
    bool GenD(const COptions &sOptions);

    // Index of an equal mesh already stored (the new one is then emptied), else of the
    // mesh moved to the end of the list.
    int32_t FindOrCreate(CMEKMeshEx &sMesh);
    // Index of the texture name, added when new; -1 for an empty name.
    int32_t FindOrCreate(const CYOLTString &sTexture);

private:
    CExportPlatform *m_pPlatform;

    // Finishes one mesh; sNames names it by the nodes that use it (MeshNodeNames), for its messages.
    bool FinishMesh(SMEKMesh &sMesh, const COptions &sOptions, const std::string &sNames);
    // The names of the nodes that use mesh nMesh, each quoted, separated by commas; empty for none.
    std::string MeshNodeNames(uint32_t nMesh) const;
    void Report(const char *pszText);
};

class CMEK
{
public:
    CMEK();
    ~CMEK();
    CMEK(const CMEK &) = delete;
    CMEK &operator=(const CMEK &) = delete;

    // Builds the scene, replacing any scene built before. Progress and failures go
    // through the console sinks.
    bool Process(const SContent &sContent, const COptions &sOptions);
    // Writes the scene of the last successful Process in the form nExportFormat names. A failure shows
    // "File write failed!" and then "Error: " with the path and the reason.
    bool Write(const char *pszPath, const COptions &sOptions, const char *pszHistory);
    // The scene of the last successful Process, or null.
    CYOLTModelMEK *GetScene() { return m_bBuilt ? m_pScene : nullptr; }
    // With bError, Process reports a mesh it leaves out over the vertex limit as an error ("Error: ..."), for a
    // front end that fails such an export; a warning by default.
    void SetVertexLimitError(bool bError) { m_bVertexLimitError = bError; }
    // The name under which the front end's user sets the bone limit ("-BoneLimit" on a command line), for the
    // messages that name it; "dwBoneLimit", the option's key, by default.
    void SetBoneLimitName(const char *pszName) { m_sBoneLimitName = pszName; }
    // The meshes the last Process left out over the vertex limit.
    uint32_t GetMeshesOverVertexLimit() const { return m_pScene ? m_pScene->nOverVertexLimit : 0; }

    // The platform services of the plug-in builds (error box, face and vertex
    // optimisers); none by default. The object must outlive every Process.
    void SetPlatform(CExportPlatform *pPlatform) { m_pPlatform = pPlatform; }

private:
    CMEKSceneEx *m_pScene;
    CExportPlatform *m_pPlatform;
    bool m_bBuilt;
    bool m_bVertexLimitError = false;
    std::string m_sBoneLimitName = "dwBoneLimit";
};

// Output of the wrapped forms. Flags: 1 header form, 4 one more word at the end,
// 8 words byte-swapped.
enum : uint32_t
{
    TUCKLET_HEADER = 1u,
    TUCKLET_EXTRA_WORD = 4u,
    TUCKLET_BIG_ENDIAN = 8u
};

// Writes the model file's C header (nExportFormat 1) or C++ source form; the model's bytes are made in
// memory and the path receives only the finished text, through CYOLTOutputFile. 0 on success, else 1 with
// errno set.
int WriteWithTucklet(const char *pszPath, const COptions &sOptions, const char *pszHistory,
                     const CYOLTModelMEK &sScene);
void WriteHeader(std::string &sOut, uint32_t dwFlags);
// The part of the path after its last slash or backslash.
std::string BaseName(const std::string &sPath);
// "_" followed by the name with every character but letters and digits made "_".
std::string FileToVarName(const std::string &sFileName);
void WriteBinary(std::string &sOut, const std::vector<unsigned char> &vFile, const std::string &sFileName,
                 const std::string &sVarName, uint32_t dwFlags);
void WriteDataFooter(std::string &sOut, size_t nByteSize, const std::string &sFileName, const std::string &sVarName,
                     uint32_t dwFlags);
uint32_t SwapBytes(uint32_t n);
