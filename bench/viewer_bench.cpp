// Speed of the viewer's scene: the open time (construction and Load: read, checks, extensions, boxes from a
// walk of every triangle) of a model file of about 50 MB, and the triangle walk of a skinned mesh of 200,000
// triangles in four bone batches and of 1,000,000 plain triangles (a pick over a large scene).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "BenchImage.h"
#include "BenchModel.h"
#include "PolyGrabber.h"
#include "Scene.h"
#include "YOLTModelMEK.h"

namespace
{
    const int kRuns = 5;
    const uint32_t kSide = 255;      // grid vertices per side: 65,025, within 16-bit indices
    const uint32_t kOpenMeshes = 12; // x about 4.4 MB of interleaved vertices and indices
    const uint32_t kSkinnedTriangles = 200000;
    const uint32_t kPickTriangles = 1000000;
    const uint32_t kBones = 32, kBatchBones = 8;
    const uint32_t kFrames = 3;

    using yolbench::Alloc;
    using yolbench::Channel;

    // A kSide x kSide grid with interleaved position, normal, tangent, binormal and texture coordinates
    // (56 bytes), and with bSkinned four bone slots and weights (76 bytes); nTriangles triangles from the
    // grid's cells, repeated when there are more triangles than cells.
    void BuildMesh(SMEKMesh &m, uint32_t nTriangles, bool bSkinned)
    {
        const uint32_t nVertices = kSide * kSide, nStride = bSkinned ? 76 : 56;
        unsigned char *pBlock = Alloc<unsigned char>(size_t(nVertices) * nStride);
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x)
            {
                const uint32_t i = y * kSide + x;
                const float u = float(x) / float(kSide - 1), v = float(y) / float(kSide - 1);
                const float af[14] = {
                    100 * u, 10 * std::sin(6 * u) * std::cos(6 * v), 100 * v, 0, 1, 0, 1, 0, 0, 0, 0, 1, u, v};
                memcpy(pBlock + size_t(i) * nStride, af, sizeof(af));
                if (bSkinned)
                {
                    const unsigned char abBones[4] = {uint8_t(x % kBatchBones), uint8_t((x + 1) % kBatchBones),
                                                      uint8_t(y % kBatchBones), uint8_t((y + 3) % kBatchBones)};
                    const float afWeights[4] = {0.4f, 0.3f, 0.2f, 0.1f};
                    // Indices before weights, as the interleaved order has them.
                    memcpy(pBlock + size_t(i) * nStride + 56, abBones, 4);
                    memcpy(pBlock + size_t(i) * nStride + 60, afWeights, 16);
                }
            }
        m.nVertices = nVertices;
        m.nFaces = nTriangles;
        m.pInterleavedData = pBlock;
        Channel(m.sPosition, EYOLTDataTypeFloat, 3, 0, nStride);
        Channel(m.sNormal, EYOLTDataTypeFloat, 3, 12, nStride);
        Channel(m.sTangent, EYOLTDataTypeFloat, 3, 24, nStride);
        Channel(m.sBinormal, EYOLTDataTypeFloat, 3, 36, nStride);
        m.nUVWSets = 1;
        m.psTexCoords = Alloc<CMEKData>(1);
        Channel(m.psTexCoords[0], EYOLTDataTypeFloat, 2, 48, nStride);

        uint16_t *pIndices = Alloc<uint16_t>(size_t(nTriangles) * 3);
        const uint32_t nCells = (kSide - 1) * (kSide - 1);
        for (uint32_t t = 0; t < nTriangles; ++t)
        {
            const uint32_t nCell = (t / 2) % nCells, x = nCell % (kSide - 1), y = nCell / (kSide - 1);
            const uint16_t a = uint16_t(y * kSide + x), b = uint16_t(a + 1), c = uint16_t(a + kSide),
                           d = uint16_t(c + 1);
            const uint16_t an[6] = {a, c, b, b, c, d};
            memcpy(pIndices + size_t(t) * 3, an + (t % 2) * 3, 6);
        }
        m.sFaceIndices.eDataType = EYOLTDataTypeUnsignedShort;
        m.sFaceIndices.nComponents = 1;
        m.sFaceIndices.nByteStride = 2;
        m.sFaceIndices.pData = reinterpret_cast<unsigned char *>(pIndices);

        if (!bSkinned)
            return;
        Channel(m.sBoneIdx, EYOLTDataTypeUnsignedByte, 4, 56, nStride);
        Channel(m.sBoneWeight, EYOLTDataTypeFloat, 4, 60, nStride);
        // Four batches of eight bones over equal ranges of triangles.
        CYOLTBoneBatches &b = m.sBatches;
        b.nBatchCnt = int32_t(kBones / kBatchBones);
        b.nBatchBoneMax = int32_t(kBatchBones);
        b.pnBatches = Alloc<int32_t>(kBones);
        b.pnBatchBoneCnt = Alloc<int32_t>(size_t(b.nBatchCnt));
        b.pnBatchOffset = Alloc<int32_t>(size_t(b.nBatchCnt));
        for (int32_t i = 0; i < b.nBatchCnt; ++i)
        {
            b.pnBatchBoneCnt[i] = int32_t(kBatchBones);
            b.pnBatchOffset[i] = int32_t(uint64_t(nTriangles) * uint32_t(i) / uint32_t(b.nBatchCnt));
            for (uint32_t k = 0; k < kBatchBones; ++k)
                b.pnBatches[uint32_t(i) * kBatchBones + k] = int32_t(1 + uint32_t(i) * kBatchBones + k);
        }
    }

    // Position, rotation and scale keys; with bAnimated a position key per frame.
    void BuildNode(SMEKNode &n, const std::string &sName, int32_t nObject, int32_t nParent, bool bAnimated, float fX)
    {
        n.pszNodeName = strdup(sName.c_str());
        n.nObject = nObject;
        n.nMaterial = -1;
        n.nParent = nParent;
        const uint32_t nKeys = bAnimated ? kFrames : 1;
        n.pfPositionKeys = Alloc<float>(size_t(nKeys) * 3);
        for (uint32_t k = 0; k < nKeys; ++k)
            n.pfPositionKeys[k * 3] = fX + float(k);
        n.dwAnimFlags = bAnimated ? uint32_t(MEK_ANIM_POSITION) : 0u;
        n.pfRotationKeys = Alloc<float>(4);
        n.pfRotationKeys[3] = 1.0f;
        n.pfScaleKeys = Alloc<float>(7);
        n.pfScaleKeys[0] = n.pfScaleKeys[1] = n.pfScaleKeys[2] = 1.0f;
    }

    // A model of nMeshes meshes of nTriangles each (with bSkinned one skinned mesh and its bones), written
    // to the path.
    void WriteModel(const std::string &sPath, uint32_t nMeshes, uint32_t nTriangles, bool bSkinned)
    {
        CYOLTModelMEK model;
        model.nFrames = bSkinned ? kFrames : 0;
        model.nMeshes = model.nMeshNodes = nMeshes;
        model.nNodes = nMeshes + (bSkinned ? kBones : 0);
        model.psMeshes = Alloc<SMEKMesh>(nMeshes);
        model.psNodes = Alloc<SMEKNode>(model.nNodes);
        for (uint32_t i = 0; i < nMeshes; ++i)
        {
            BuildMesh(model.psMeshes[i], nTriangles, bSkinned);
            BuildNode(model.psNodes[i], "Mesh" + std::to_string(i), int32_t(i), -1, false, 0.0f);
        }
        for (uint32_t i = nMeshes; i < model.nNodes; ++i)
            BuildNode(model.psNodes[i], "Bone" + std::to_string(i), -1, i > nMeshes ? int32_t(i - 1) : -1, true,
                      float(i));
        if (model.InitImpl() != 0 || model.SaveMEK(sPath.c_str(), "cS=2\n", nullptr) != 0)
        {
            fprintf(stderr, "cannot write %s\n", sPath.c_str());
            exit(1);
        }
    }

    // Walks every triangle of every object; returns the triangle count.
    uint64_t WalkAll(CScene &scene)
    {
        uint64_t n = 0;
        for (unsigned i = 0; i < scene.NumberOfObjects(); ++i)
        {
            PolyGrabber walker(&scene, i);
            YOLTVec4 av[3];
            while (walker.NextPoly(av))
                ++n;
        }
        return n;
    }
}

int main()
{
    std::string sTemplate = (std::filesystem::temp_directory_path() / "viewer_bench_XXXXXX").string();
    if (!mkdtemp(sTemplate.data()))
    {
        fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::string sDir = sTemplate;

    // Open: construction (read, checks) and Load (extensions, boxes from every triangle, centre).
    const std::string sLarge = sDir + "/large.mek";
    WriteModel(sLarge, kOpenMeshes, 2 * (kSide - 1) * (kSide - 1), false);
    const double fMB = double(std::filesystem::file_size(sLarge)) / 1e6;
    const double fOpen = yolbench::medianSeconds(kRuns,
                                                 [&]
                                                 {
                                                     CScene scene(nullptr, sLarge.c_str());
                                                     scene.Load();
                                                 });
    printf("open (construct + Load) of %.1f MB, %u meshes: %.1f ms (median of %d)\n", fMB, kOpenMeshes, fOpen * 1e3,
           kRuns);

    // Skinned walk: four batches of eight animated bones, at frame 1.
    const std::string sSkinned = sDir + "/skinned.mek";
    WriteModel(sSkinned, 1, kSkinnedTriangles, true);
    CScene skinned(nullptr, sSkinned.c_str());
    skinned.Load();
    skinned.SetCurrentFrame(1.0f);
    uint64_t nWalked = 0;
    const double fSkinned = yolbench::medianSeconds(kRuns, [&] { nWalked = WalkAll(skinned); });
    printf("walk of a skinned mesh, %llu triangles in 4 batches: %.1f ms (%.1f M triangles/s)\n",
           static_cast<unsigned long long>(nWalked), fSkinned * 1e3, double(nWalked) / fSkinned / 1e6);

    // Pick: every triangle of a large plain mesh.
    const std::string sPick = sDir + "/pick.mek";
    WriteModel(sPick, 1, kPickTriangles, false);
    CScene pick(nullptr, sPick.c_str());
    pick.Load();
    const double fPick = yolbench::medianSeconds(kRuns, [&] { nWalked = WalkAll(pick); });
    printf("walk of %llu plain triangles: %.1f ms (%.1f M triangles/s)\n", static_cast<unsigned long long>(nWalked),
           fPick * 1e3, double(nWalked) / fPick / 1e6);

    std::error_code ec;
    std::filesystem::remove_all(sDir, ec);
    return 0;
}
