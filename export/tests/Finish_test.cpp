// Mesh finishing: bone batches, seams, data types, masks and the triangle-order options.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "CaptureSinks.h"
#include "ExportTestUtil.h"
#include "YOLExportMEK.h"
#include "YOLExportPlatform.h"
#include "YOLTFormat.h"
#include "YOLTVertex.h"

namespace
{
    using Position = std::array<float, 3>;
    using Triangle = std::array<Position, 3>;

    // The mesh is node 0 and the bone of ring r is node 1 + r with id 100 + r, each bone the child
    // of the one below. Tests that look up bones by node number rely on this order.
    SContent CylinderScene(int nRings)
    {
        SContent c;
        c.vNodes.push_back(MakeSkinnedCylinder(0, 8, nRings, 100));
        for (int r = 0; r < nRings; ++r)
            c.vNodes.push_back(MakeBone(100 + r, r == 0 ? -1 : 100 + r - 1, float(r)));
        return c;
    }

    // Element i of a vertex channel, separate or interleaved.
    const unsigned char *Element(const SMEKMesh &m, const CMEKData &s, uint32_t i)
    {
        // In the interleaved layout the channel's own data gives an offset into the shared block
        // instead of an address of its own; the stride steps from vertex to vertex in both
        // layouts.
        if (m.pInterleavedData)
            return m.pInterleavedData + YOLTModelMEKDataOffset(s) + size_t(i) * s.nByteStride;
        return s.pData + size_t(i) * s.nByteStride;
    }

    Position PositionOf(const SMEKMesh &m, uint32_t i)
    {
        YOLTVECTOR4f v;
        // Reading through the vertex reader turns whatever type the channel is stored in back into
        // floats, so meshes written with different types and layouts can be compared.
        YOLTVertexRead(v, Element(m, m.sPosition, i), m.sPosition.eDataType, m.sPosition.nComponents);
        return {v.x, v.y, v.z};
    }

    // The drawn triangles as vertex numbers: strips and index lists undone by hand.
    std::vector<std::array<uint32_t, 3>> DrawnTriangles(const SMEKMesh &m)
    {
        std::vector<uint32_t> vIndices;
        const uint32_t nIndices = YOLTModelMEKCountIndices(m);
        // A mesh without an index list draws its vertices in order, so index i is simply i. After
        // this step the indexed and the unindexed form take the same path.
        for (uint32_t i = 0; i < nIndices; ++i)
            vIndices.push_back(m.sFaceIndices.nComponents ? reinterpret_cast<const uint16_t *>(m.sFaceIndices.pData)[i]
                                                          : i);
        std::vector<std::array<uint32_t, 3>> v;
        if (m.nStrips == 0)
        {
            for (uint32_t t = 0; t < m.nFaces; ++t)
                v.push_back({vIndices[3 * t], vIndices[3 * t + 1], vIndices[3 * t + 2]});
            return v;
        }
        uint32_t p = 0;
        for (uint32_t s = 0; s < m.nStrips; ++s)
        {
            // The stored length counts triangles, not indices.
            const uint32_t L = m.pnStripLengths[s];
            for (uint32_t j = 0; j < L; ++j)
            {
                // Each strip triangle starts one index after the previous one, which flips the
                // winding of every second one; swapping its first two corners restores it. Indices
                // 0 1 2 3 4 give (0, 1, 2), (2, 1, 3) and (2, 3, 4).
                const uint32_t *q = &vIndices[p + j];
                if (j % 2)
                    v.push_back({q[1], q[0], q[2]});
                else
                    v.push_back({q[0], q[1], q[2]});
            }
            // L triangles take L + 2 indices, and the next strip starts right after them: a strip
            // of 3 triangles moves p on by 5.
            p += L + 2;
        }
        return v;
    }

    // The drawn triangles by position, each starting at its smallest corner, sorted.
    std::vector<Triangle> TriangleSet(const SMEKMesh &m)
    {
        std::vector<Triangle> v;
        for (const auto &t : DrawnTriangles(m))
        {
            Triangle tri = {PositionOf(m, t[0]), PositionOf(m, t[1]), PositionOf(m, t[2])};
            const auto it = std::min_element(tri.begin(), tri.end());
            // A rotation changes the starting corner but keeps the winding, so a triangle drawn
            // the wrong way round still compares as different. Sorting the three corners would
            // hide that.
            std::rotate(tri.begin(), it, tri.end());
            v.push_back(tri);
        }
        // Triangle order differs between the sort options and between strips and lists, so only a
        // sorted list can be compared. Duplicates stay in, so a triangle drawn twice is noticed
        // too.
        std::sort(v.begin(), v.end());
        return v;
    }

} // namespace

TEST(ExportFinish, skinned_cylinder_is_split_into_batches_within_the_limit)
{
    const int nRings = 6;
    const SContent c = CylinderScene(nRings);
    COptions o;
    // Three is the smallest limit that works here. A triangle between rings 0 and 1 needs bones 0
    // and 1 for its lower corners and 1 and 2 for its upper ones, three in all.
    o.dwBoneLimit = 3;
    CMEK mek;
    ClearConsole();
    ASSERT_TRUE(mek.Process(c, o));
    const SMEKScene &s = *mek.GetScene();
    const SMEKMesh &m = s.psMeshes[0];
    const CYOLTBoneBatches &b = m.sBatches;
    ASSERT_GT(b.nBatchCnt, 1);
    EXPECT_EQ(b.nBatchBoneMax, 3);
    EXPECT_EQ(b.pnBatchOffset[0], 0);
    ASSERT_EQ(m.sBoneIdx.nComponents, 2u);
    uint32_t nChecked = 0;
    for (int32_t nBatch = 0; nBatch < b.nBatchCnt; ++nBatch)
    {
        EXPECT_LE(b.pnBatchBoneCnt[nBatch], 3);
        // Batch offsets count triangles. A batch ends where the next one begins, and the last one
        // ends at the face count.
        const uint32_t nEnd = nBatch + 1 < b.nBatchCnt ? uint32_t(b.pnBatchOffset[nBatch + 1]) : m.nFaces;
        const uint16_t *pw = reinterpret_cast<const uint16_t *>(m.sFaceIndices.pData);
        for (uint32_t t = uint32_t(b.pnBatchOffset[nBatch]); t < nEnd; ++t)
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t v = pw[3 * t + k];
                YOLTVECTOR4f vIdx, vWt;
                YOLTVertexRead(vIdx, Element(m, m.sBoneIdx, v), m.sBoneIdx.eDataType, 2);
                YOLTVertexRead(vWt, Element(m, m.sBoneWeight, v), m.sBoneWeight.eDataType, 2);
                // Ring r lies at height r, so the height of a vertex tells which ring it came
                // from, however the vertices were renumbered. Adding 0.5 rounds to the nearest
                // whole number.
                const int nRing = int(PositionOf(m, v)[1] + 0.5f);
                // Bone nodes follow the mesh node, ring r's bone at node 1 + r.
                const int nMain = 1 + nRing, nOther = 1 + (nRing + 1 < nRings ? nRing + 1 : nRing - 1);
                // The index stored in a vertex is a slot in its batch's bone list, not a node
                // number, so it must stay below the number of bones of that batch.
                ASSERT_LT(int(vIdx.x), b.pnBatchBoneCnt[nBatch]);
                ASSERT_LT(int(vIdx.y), b.pnBatchBoneCnt[nBatch]);
                // Each batch has a row of 3 slots (the bone maximum) in pnBatches, so slot i of
                // batch n is at n * 3 + i. The weight tells which bone to expect there: 0.75
                // belongs to the ring's own bone, 0.25 to its neighbour's.
                EXPECT_EQ(b.pnBatches[nBatch * 3 + int(vIdx.x)], vWt.x == 0.75f ? nMain : nOther);
                EXPECT_EQ(b.pnBatches[nBatch * 3 + int(vIdx.y)], vWt.y == 0.25f ? nOther : nMain);
                ++nChecked;
            }
    }
    // 5 bands of 8 quads, 2 triangles each and 3 corners per triangle make 240 corners, so the
    // batches together cover the whole mesh without gaps or overlaps.
    EXPECT_EQ(nChecked, 3u * 8 * 2 * (nRings - 1));

    // Limit 0 makes no batches.
    o.dwBoneLimit = 0;
    ASSERT_TRUE(mek.Process(c, o));
    EXPECT_EQ(mek.GetScene()->psMeshes[0].sBatches.nBatchCnt, 0);
    EXPECT_EQ(mek.GetScene()->psMeshes[0].sBatches.pnBatches, nullptr);
}

TEST(ExportFinish, more_than_four_bones_per_vertex_fails)
{
    SContent c = CylinderScene(6);
    // Raises every vertex from two to five weight entries. The added ones weigh 0 and name the
    // same bone, and the export must still fail.
    for (SBonedVtx &v : c.vNodes[0].vModifiers[0].vBoned)
        for (int i = 0; i < 3; ++i)
            v.vWeights.push_back(CBoneWeight{102, 0.0f});
    // Runs once without bone batches and once with them, as the limit of four per vertex must hold
    // in both cases.
    for (uint32_t nLimit : {0u, 8u})
    {
        COptions o;
        o.dwBoneLimit = nLimit;
        CMEK mek;
        ClearConsole();
        EXPECT_FALSE(mek.Process(c, o));
        const std::vector<SConsoleLine> &v = ConsoleLines();
        // Lines may come before the two of interest, so they are looked up from the end; the check
        // keeps size() - 2 from wrapping below zero.
        ASSERT_GE(v.size(), 2u);
        EXPECT_EQ(v[v.size() - 2], (SConsoleLine{true, 0, "A maximum of four bones may be used per vertex.\n"}));
        EXPECT_EQ(v.back(), (SConsoleLine{true, 0, "Error: The mesh of 'cylinder' could not be exported."}));
    }
}

TEST(ExportFinish, bone_batch_failure_is_reported_through_the_platform)
{
    const SContent c = CylinderScene(4);
    COptions o;
    o.dwBoneLimit = 1; // every triangle needs two or three bones
    CMEK mek;
    ClearConsole();
    EXPECT_FALSE(mek.Process(c, o));
    const SConsoleLine named = {true, 0, "Error: The mesh of 'cylinder' could not be exported."};
    // The count of 3 belongs to a triangle between the two lowest rings, whose corners use bones
    // 0, 1 and 2.
    const std::string sFailed = "Bone batch generation failed! A triangle of the mesh of 'cylinder' needs 3 bones, "
                                "more than the bone limit of 1 (dwBoneLimit).";
    {
        // Without a platform the reason arrives through ProgressUpdate (bLog false), followed by
        // the Log line that names the mesh.
        const std::vector<SConsoleLine> &v = ConsoleLines();
        ASSERT_GE(v.size(), 2u);
        EXPECT_EQ(v[v.size() - 2], (SConsoleLine{false, 0, sFailed})) << v[v.size() - 2].sText;
        EXPECT_EQ(v.back(), named);
    }

    CExportPlatformStandIn platform;
    // The same object runs again, now with a platform. The console must be cleared first, or the
    // lines of the first run would still be counted.
    mek.SetPlatform(&platform);
    ClearConsole();
    EXPECT_FALSE(mek.Process(c, o));
    const std::vector<SConsoleLine> &v = ConsoleLines();
    ASSERT_GE(v.size(), 3u);
    // With a platform the reason appears twice, first as a Log line and then through
    // ProgressUpdate as before; the line naming the mesh still comes last.
    EXPECT_EQ(v[v.size() - 3], (SConsoleLine{true, 0, sFailed}));
    EXPECT_EQ(v[v.size() - 2], (SConsoleLine{false, 0, sFailed}));
    EXPECT_EQ(v.back(), named);
}

TEST(ExportFinish, textured_quads_weld_except_across_the_uv_seam)
{
    // Two quads side by side; the middle column is shared in position. With a seam the
    // right quad's middle corners take u = 0 while the left quad's take u = 1.
    for (bool bSeam : {false, true})
    {
        CNode n;
        n.nId = 0;
        n.sName = "strip";
        n.eKind = YOLEXPORT_NODE_MESH;
        n.sGeom.vPositions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
        n.sGeom.vNormals = {{0, 0, 1}};
        n.sGeom.vFaces = {SFace{{0, 1, 4}, 0, {0, 0, 0}, {-1, -1, -1}}, SFace{{0, 4, 3}, 0, {0, 0, 0}, {-1, -1, -1}},
                          SFace{{1, 2, 5}, 0, {0, 0, 0}, {-1, -1, -1}}, SFace{{1, 5, 4}, 0, {0, 0, 0}, {-1, -1, -1}}};
        SMappingChannel uv;
        uv.vCoords = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}};
        // Left quad: u 0 .. 1; right quad: u from 0 (seam) or 0.5 (continuous) to 1.
        const int nRightLow = bSeam ? 0 : 4, nRightHigh = bSeam ? 2 : 5;
        // With the seam, position 1 is used with u = 1 on the left and u = 0 on the right, and
        // position 4 likewise. A vertex holds one UV, so both must be doubled.
        uv.vFaceIdx = {CTriIdx{{0, 1, 3}}, CTriIdx{{0, 3, 2}}, CTriIdx{{nRightLow, 1, 3}},
                       CTriIdx{{nRightLow, 3, nRightHigh}}};
        if (!bSeam)
        {
            // Continuous: the left quad's right edge also has u = 0.5.
            uv.vFaceIdx[0] = CTriIdx{{0, 4, 5}};
            uv.vFaceIdx[1] = CTriIdx{{0, 5, 2}};
        }
        n.sGeom.vChannels.push_back(uv);
        SContent c;
        c.vNodes.push_back(n);
        COptions o;
        o.bFlipTextureV = true;
        CMEK mek;
        ASSERT_TRUE(mek.Process(c, o));
        const SMEKMesh &m = mek.GetScene()->psMeshes[0];
        // Six positions share one normal, so only the UVs can split them: 6 vertices when the
        // middle column agrees, 6 + 2 = 8 with the seam.
        EXPECT_EQ(m.nVertices, bSeam ? 8u : 6u);
        EXPECT_EQ(m.nFaces, 4u);
        ASSERT_EQ(m.nUVWSets, 1u);
        ASSERT_EQ(m.psTexCoords[0].nComponents, 2u); // mask 131 keeps u and v
        // Every corner keeps its own coordinates, v flipped.
        const uint16_t *pw = reinterpret_cast<const uint16_t *>(m.sFaceIndices.pData);
        for (uint32_t f = 0; f < 4; ++f)
            for (int k = 0; k < 3; ++k)
            {
                // Compares face f of the result with face f of the input, which relies on the
                // default options keeping the order of the triangles and their corners.
                const CTriIdx &ti = uv.vFaceIdx[f];
                const YOLTVECTOR3f &want = uv.vCoords[size_t(ti.nIdx[k])];
                const float *pf = reinterpret_cast<const float *>(m.psTexCoords[0].pData) + 2 * pw[3 * f + k];
                // Exact comparison works because the coordinates are 0, 0.5 or 1, which floats
                // hold exactly, as they do 1 - v.
                EXPECT_EQ(pf[0], want.x);
                EXPECT_EQ(pf[1], 1.0f - want.y);
            }
    }
}

TEST(ExportFinish, every_order_and_layout_keeps_the_same_triangles)
{
    const SContent c = CylinderScene(6);
    COptions base;
    base.dwBoneLimit = 3;
    CMEK reference;
    ASSERT_TRUE(reference.Process(c, base));
    // The reference set is taken by position, so later runs may number, split or order their
    // vertices differently and still match.
    const std::vector<Triangle> vWanted = TriangleSet(reference.GetScene()->psMeshes[0]);
    // 5 bands of 8 quads with 2 triangles each. Checking the count here keeps an empty reference
    // from matching an empty result in every run below.
    ASSERT_EQ(vWanted.size(), 80u);
    CExportPlatformStandIn platform;
    // Covers 64 combinations: 2 platform settings, 4 sort orders, 2 primitive types, indexed or
    // not, interleaved or not. The bone limit of 3 stays on, so the orders are tried on a mesh
    // that is split into batches.
    for (bool bPlatform : {false, true})
        for (int eTriSort = 0; eTriSort <= 3; ++eTriSort)
            for (int ePrimType = 0; ePrimType <= 1; ++ePrimType)
                for (bool bIndexed : {false, true})
                    for (bool bInterleaved : {false, true})
                    {
                        COptions o = base;
                        o.eTriSort = eTriSort;
                        o.ePrimType = ePrimType;
                        o.bIndexed = bIndexed;
                        o.bInterleaved = bInterleaved;
                        // Vertex sorting is switched together with the platform, so the runs
                        // without one show the triangle orders alone.
                        o.bSortVtx = bPlatform;
                        CMEK mek;
                        if (bPlatform)
                            mek.SetPlatform(&platform);
                        ASSERT_TRUE(mek.Process(c, o));
                        const SMEKMesh &m = mek.GetScene()->psMeshes[0];
                        EXPECT_EQ(m.pInterleavedData != nullptr, bInterleaved);
                        EXPECT_EQ(m.sFaceIndices.nComponents, bIndexed ? 1u : 0u);
                        // Strips must appear exactly when ePrimType is 1; otherwise DrawnTriangles
                        // would read a plain list and the strip path would go untested.
                        EXPECT_EQ(m.nStrips > 0, ePrimType == 1);
                        EXPECT_EQ(TriangleSet(m), vWanted)
                            << "sort " << eTriSort << " prim " << ePrimType << " indexed " << bIndexed
                            << " interleaved " << bInterleaved << " platform " << bPlatform;
                    }
}

TEST(ExportFinish, platform_orders_apply_only_with_a_platform)
{
    const SContent c = CylinderScene(5);
    COptions o;
    // Batches are turned off so that the index lists compared below depend on the ordering options
    // alone.
    o.dwBoneLimit = 0;
    CMEK plain;
    ASSERT_TRUE(plain.Process(c, o));
    const SMEKMesh &p = plain.GetScene()->psMeshes[0];
    const std::vector<uint16_t> vPlain(reinterpret_cast<const uint16_t *>(p.sFaceIndices.pData),
                                       reinterpret_cast<const uint16_t *>(p.sFaceIndices.pData) + 3 * p.nFaces);
    o.eTriSort = 2;
    o.bSortVtx = true;
    CMEK linuxBuild;
    ASSERT_TRUE(linuxBuild.Process(c, o));
    const SMEKMesh &l = linuxBuild.GetScene()->psMeshes[0];
    // Without a platform, asking for sort 2 and vertex sorting must change nothing: the indices
    // equal those of the plain run byte for byte, at 2 bytes per index.
    EXPECT_EQ(memcmp(l.sFaceIndices.pData, vPlain.data(), vPlain.size() * 2), 0);

    CExportPlatformStandIn platform;
    CMEK pluginBuild;
    pluginBuild.SetPlatform(&platform);
    ASSERT_TRUE(pluginBuild.Process(c, o));
    const SMEKMesh &w = pluginBuild.GetScene()->psMeshes[0];
    // Vertices come in order of first use.
    const uint16_t *pw = reinterpret_cast<const uint16_t *>(w.sFaceIndices.pData);
    uint32_t nNext = 0;
    for (uint32_t i = 0; i < 3 * w.nFaces; ++i)
    {
        // nNext is the lowest vertex number not yet seen, so an index may repeat an earlier one or
        // be exactly nNext. The list 0 1 2 1 3 passes; 0 2 fails, as vertex 1 was skipped.
        ASSERT_LE(pw[i], nNext);
        if (pw[i] == nNext)
            ++nNext;
    }
    // Shows that no vertex is left over that the triangles don't use.
    EXPECT_EQ(nNext, w.nVertices);
}

// A colour reads back through the vertex reader as the scene holds it, in every type the options offer: a float
// exactly; every other within one step of its type (the nearest step of a normalised type, the nearest whole
// number of a type of whole numbers, where 1 is full), or the log names the colours of the mesh, the type and how
// many values it cannot hold. A corner without colour reads 0.
TEST(ExportFinish, colours_read_back_within_a_step_of_the_scene_or_are_named_in_every_type)
{
    CNode n = MakeCube(0, "box");
    const YOLTVECTOR4f vScene = {0.25f, 1.5f, 0.75f, 0.5f};
    n.sGeom.vColours = {vScene};
    for (SFace &f : n.sGeom.vFaces)
        f.nColour[0] = f.nColour[1] = f.nColour[2] = 0;
    // This corner shares position and normal with a corner of the second triangle on the same
    // side. Losing its colour splits the two, which turns the cube's 24 vertices into 25.
    n.sGeom.vFaces[0].nColour[0] = 5; // out of range: no colour
    SContent c;
    c.vNodes.push_back(n);
    COptions o;
    o.exportVertexColor = true;
    ASSERT_EQ(o.sVcOptCol.eType, int32_t(EYOLTDataTypeARGB));
    const float kColourStep = 1.0f / 255;
    // The log names, of the 24 corners with the colour: 1.5 beyond a normalised type's range, every value as a
    // fraction in a type of whole numbers, 1.5 and the alpha of 0.5 in DEC3N, which also cannot hold the alpha
    // of 0 of the corner without colour.
    const struct
    {
        EYOLTDataType eType;
        float fStep; // between two values the type reads back
        uint32_t nNamed;
        float fLeast; // the least value named (the greatest is 1.5)
    } asCases[] = {
        {EYOLTDataTypeARGB, kColourStep, 24, 1.5f},
        {EYOLTDataTypeRGBA, kColourStep, 24, 1.5f},
        {EYOLTDataTypeD3DCOLOR, kColourStep, 24, 1.5f},
        {EYOLTDataTypeFloat, 0.0f, 0, 0.0f},
        {EYOLTDataTypeFixed16_16, 1.0f / 65536, 0, 0.0f},
        {EYOLTDataTypeShortNorm, 1.0f / 32767, 24, 1.5f},
        {EYOLTDataTypeByteNorm, 1.0f / 127, 24, 1.5f},
        {EYOLTDataTypeDEC3N, 1.0f / 511, 49, 0.0f},
        {EYOLTDataTypeInt, 1.0f, 96, 0.25f},
        {EYOLTDataTypeUnsignedShort, 1.0f, 96, 0.25f},
        {EYOLTDataTypeUBYTE4, 1.0f, 96, 0.25f},
        {EYOLTDataTypeUnsignedByte, 1.0f, 96, 0.25f},
        {EYOLTDataTypeShort, 1.0f, 96, 0.25f},
        {EYOLTDataTypeByte, 1.0f, 96, 0.25f},
    };
    for (const auto &k : asCases)
    {
        const char *pszType = YOLTModelMEKDataTypeName(k.eType);
        SCOPED_TRACE(pszType);
        o.sVcOptCol.eType = k.eType;
        // The float case alone runs interleaved, so colours are also read back from the shared
        // vertex block.
        o.bInterleaved = k.eType == EYOLTDataTypeFloat;
        CMEK mek;
        ClearConsole();
        ASSERT_TRUE(mek.Process(c, o));
        std::vector<std::string> vNamed;
        // Other lines of the run are ignored; only the warnings about the colours of this mesh are
        // gathered, so a second one for the same mesh would fail the comparison.
        for (const std::string &s : ConsoleTexts())
            if (s.find("of the colours of 'box'") != std::string::npos)
                vNamed.push_back(s);
        if (k.nNamed == 0)
            EXPECT_TRUE(vNamed.empty()) << vNamed[0];
        else
            EXPECT_EQ(vNamed,
                      std::vector<std::string>{
                          CYOLTFormat("Warning: %u values of the colours of 'box' are not among the values type "
                                      "%s holds (from %g to 1.5); each is written as the nearest value the "
                                      "type holds.",
                                      k.nNamed, pszType, double(k.fLeast))
                              .c_str()});

        const SMEKMesh &m = mek.GetScene()->psMeshes[0];
        ASSERT_EQ(m.nVertices, 25u);
        YOLTVECTOR4f v;
        // Vertex 1 has the scene colour. Vertex 0 comes from the first corner of the first face,
        // the one without colour, and is checked further down.
        YOLTVertexRead(v, Element(m, m.sColour, 1), m.sColour.eDataType, m.sColour.nComponents);
        const float afRead[4] = {v.x, v.y, v.z, v.w}, afScene[4] = {vScene.x, vScene.y, vScene.z, vScene.w};
        for (int i = 0; i < 4; ++i)
        {
            // The nearest value the type holds: within half a step inside its range, else its end (1, or DEC3N's
            // alpha of 1; a type of whole numbers takes 1.5 to 2).
            const bool bWhole = k.fStep == 1.0f;
            // std::round takes halves away from zero, so for whole numbers 0.25, 1.5, 0.75 and 0.5
            // become 0, 2, 1 and 1.
            const float fNearest =
                bWhole ? std::round(afScene[i])
                : afScene[i] > 1.0f && k.eType != EYOLTDataTypeFloat && k.eType != EYOLTDataTypeFixed16_16 ? 1.0f
                : k.eType == EYOLTDataTypeDEC3N && i == 3                                                  ? 1.0f
                                                                                                           : afScene[i];
            // The alpha of 0.5 lies exactly between 127/255 and 128/255, so either neighbour is
            // half a step off. The extra 1e-6 absorbs float rounding at that limit; whole numbers
            // must match exactly.
            EXPECT_NEAR(afRead[i], fNearest, bWhole ? 0.0f : k.fStep / 2 + 1e-6f) << "component " << i;
        }
        YOLTVertexRead(v, Element(m, m.sColour, 0), m.sColour.eDataType, m.sColour.nComponents);
        // Alpha is left out because DEC3N can't hold an alpha of 0, as the count of 49 above
        // reflects (24 + 24 + 1).
        EXPECT_TRUE(v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) << v.x << " " << v.y << " " << v.z;
    }
}

TEST(ExportFinish, masks_types_and_set_limits)
{
    CNode n = MakeSkinnedCylinder(0, 6, 3, 0);
    // The skin names bones that this scene has no nodes for, so it is removed.
    n.vModifiers.clear();
    for (int i = 1; i < 10; ++i)
    {
        SMappingChannel s = n.sGeom.vChannels[0];
        // Set i carries i in z, which later shows which source set ended up in which slot.
        for (YOLTVECTOR3f &v : s.vCoords)
            v.z = float(i);
        n.sGeom.vChannels.push_back(s);
    }
    SContent c;
    c.vNodes.push_back(n);
    COptions o;
    o.sVcOptNor.nEnable = 128;   // no component: no normals
    o.psVcOptUVW[0].nEnable = 0; // set 0 removed, later sets move down
    o.psVcOptUVW[1].nEnable = 4; // only z, which holds the set number
    o.psVcOptUVW[1].eType = EYOLTDataTypeShort;
    o.sVcOptPos.eType = EYOLTDataTypeFixed16_16;
    CMEK mek;
    ASSERT_TRUE(mek.Process(c, o));
    const SMEKMesh &m = mek.GetScene()->psMeshes[0];
    EXPECT_EQ(m.sNormal.pData, nullptr);
    EXPECT_EQ(m.sNormal.nComponents, 0u);
    EXPECT_EQ(m.nUVWSets, 7u); // ten sets: two beyond eight dropped, set 0 removed
    EXPECT_EQ(m.psTexCoords[0].eDataType, EYOLTDataTypeShort);
    ASSERT_EQ(m.psTexCoords[0].nComponents, 1u);
    // Source set 1 moved down to slot 0 with only its z kept, so the stored short is 1. A value of
    // 0 would mean that set 0 had stayed.
    EXPECT_EQ(reinterpret_cast<const int16_t *>(m.psTexCoords[0].pData)[0], 1);
    // The last slot holds source set 7, whose options were left at the default and keep u and v.
    EXPECT_EQ(m.psTexCoords[6].nComponents, 2u);
    EXPECT_EQ(m.sPosition.eDataType, EYOLTDataTypeFixed16_16);
    // The first vertex is at angle 0, so its x is 1, which is 65536 in 16.16 fixed point.
    EXPECT_EQ(reinterpret_cast<const int32_t *>(m.sPosition.pData)[0], 65536);

    // Tangents need texture coordinates.
    o = COptions();
    // The options start afresh above, so the masks and types of the first part don't affect the
    // tangents. The same CMEK is processed again, and each check fetches the scene anew.
    o.bTangentSpace = true;
    o.exportMappingChannel = false;
    ASSERT_TRUE(mek.Process(c, o));
    EXPECT_EQ(mek.GetScene()->psMeshes[0].sTangent.nComponents, 0u);
    o.exportMappingChannel = true;
    ASSERT_TRUE(mek.Process(c, o));
    EXPECT_EQ(mek.GetScene()->psMeshes[0].sTangent.nComponents, 3u);
    EXPECT_EQ(mek.GetScene()->psMeshes[0].sBinormal.nComponents, 3u);

    o.bFixedPoint = true;
    ASSERT_TRUE(mek.Process(c, o));
    EXPECT_EQ(mek.GetScene()->dwSceneFlags & MEK_SCENE_FIXED_POINT, uint32_t(MEK_SCENE_FIXED_POINT));
}

TEST(ExportFinish, values_a_type_cannot_hold_are_named_and_written_as_its_nearest)
{
    // One triangle far from the origin with a UV below 0: positions as shorts, the UVs as unsigned bytes,
    // normals as normalised shorts (which hold them).
    CNode n;
    n.nId = 0;
    n.sName = "Far";
    n.eKind = YOLEXPORT_NODE_MESH;
    // A short holds -32768 to 32767, so 40000 and -50000 are the two values to be named, while 7
    // shows that its neighbour in the same vertex is kept.
    n.sGeom.vPositions = {{0, 0, 0}, {40000, 0, 0}, {0, -50000, 7}};
    n.sGeom.vNormals = {{0, 0, 1}};
    n.sGeom.vFaces = {SFace{{0, 1, 2}, 0, {0, 0, 0}, {-1, -1, -1}}};
    SMappingChannel uv;
    uv.vCoords = {{-1.75f, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    uv.vFaceIdx = {CTriIdx{{0, 1, 2}}};
    n.sGeom.vChannels.push_back(uv);
    SContent c;
    c.vNodes.push_back(n);
    COptions o;
    o.bIndexed = true;
    o.sVcOptPos.eType = EYOLTDataTypeShort;
    o.sVcOptNor.eType = EYOLTDataTypeShortNorm;
    o.psVcOptUVW[0].eType = EYOLTDataTypeUnsignedByte;
    CMEK mek;
    ClearConsole();
    ASSERT_TRUE(mek.Process(c, o));
    std::vector<std::string> vWarnings;
    // Picks the range warnings only; comparing the whole list then also proves that the normals
    // caused none.
    for (const std::string &s : ConsoleTexts())
        if (s.find("outside the range") != std::string::npos)
            vWarnings.push_back(s);
    EXPECT_EQ(vWarnings,
              (std::vector<std::string>{
                  "Warning: 2 values of the positions of 'Far' lie outside the range of type Short (from -50000 to "
                  "40000); each is written as the nearest value the type holds.",
                  "Warning: 1 value of the texture coordinates (set 0) of 'Far' lies outside the range of type "
                  "UnsignedByte (from -1.75 to -1.75); each is written as the nearest value the type holds."}));

    // Read back as the model's readers read a vertex: the nearest values, not wrapped ones.
    const SMEKMesh &m = mek.GetScene()->psMeshes[0];
    std::vector<Position> vPositions;
    std::vector<float> vU;
    for (uint32_t i = 0; i < m.nVertices; ++i)
    {
        vPositions.push_back(PositionOf(m, i));
        YOLTVECTOR4f v;
        YOLTVertexRead(v, Element(m, m.psTexCoords[0], i), m.psTexCoords[0].eDataType, m.psTexCoords[0].nComponents);
        vU.push_back(v.x);
    }
    // Sorted because the order of the vertices isn't what this test checks.
    std::sort(vPositions.begin(), vPositions.end());
    std::sort(vU.begin(), vU.end());
    // Wrapping to 16 bits would give -25536 for 40000 and 15536 for -50000; the nearest values are
    // the ends of the range.
    EXPECT_EQ(vPositions, (std::vector<Position>{{0, -32768, 7}, {0, 0, 0}, {32767, 0, 0}}));
    EXPECT_EQ(vU, (std::vector<float>{0, 0, 1})); // -1.75 as 0, not wrapped to 255
}
