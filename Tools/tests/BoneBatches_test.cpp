/*
 * Checks the bone batching of skinned meshes, which splits a triangle list into batches whose
 * bones fit a limit and points each vertex at its batch's palette. A test builds an SMesh, Batch
 * runs Create on a copy of its indices and moves the outcome into an SResult, and the test
 * compares palettes, offsets, indices and vertices. ExpectFaithful checks such an outcome against
 * the input mesh without a fixed expected layout. It reads bones from the byte field, so output
 * written as floats has to be converted first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "YOLTBoneBatches.h"

namespace
{
    // One skinned vertex: an id to trace copies back, four weights, and the
    // bone indices twice, as floats and as unsigned bytes.
    struct SVertex
    {
        // Travels along when a vertex is copied, so an id that appears twice in the output means
        // two copies of one input vertex.
        float fId;
        float afWeights[4];
        float afBones[4];
        uint8_t abBones[4];
    };

    struct SMesh
    {
        std::vector<SVertex> vertices;
        std::vector<uint16_t> indices;

        // Adds a vertex with (bone, weight) pairs; returns its number.
        uint16_t Vertex(std::initializer_list<std::pair<int, float>> bones)
        {
            // Components not listed keep weight 0 and bone 0. The arrays hold four entries, so a
            // list may have at most four pairs.
            SVertex v = {};
            v.fId = static_cast<float>(vertices.size());
            int c = 0;
            for (const auto &b : bones)
            {
                v.afBones[c] = static_cast<float>(b.first);
                // A bone of -1 becomes 255 here and stays -1 only in the float field, which is why
                // the tests of negative bones use the float type.
                v.abBones[c] = static_cast<uint8_t>(b.first);
                v.afWeights[c] = b.second;
                ++c;
            }
            vertices.push_back(v);
            return static_cast<uint16_t>(vertices.size() - 1);
        }
        void Triangle(uint16_t a, uint16_t b, uint16_t c) { indices.insert(indices.end(), {a, b, c}); }
        int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    };

    // What one Create call returned, copied out so that its buffers can be freed before a test
    // looks at it. The -1 start values match no value the tests expect.
    struct SResult
    {
        int nResult = -1;
        std::vector<uint16_t> indices;
        std::vector<SVertex> vertices;
        int nNewVertices = -1;
        bool bNewVerticesNull = false;
        std::vector<std::vector<int>> palettes; // bones of each batch, as many as its count
        // First triangle of each batch, counted in triangles and not in indices: {0, 2} means that
        // the second batch starts at index 6.
        std::vector<int> offsets;
        // Row length of the palette table. It follows the limit, not the largest palette: 8 for a
        // palette of three bones in the first test.
        int nBoneMax = -1;
        bool bTablesNull = false;
    };

    // Asks for the largest number of distinct weighted bones in one triangle; no limit is passed
    // and the mesh stays unchanged. The tests expect -1 for unusable input.
    int MostTriangleBones(const SMesh &mesh, int nBonesPerVertex, EYOLTDataType eIndexType)
    {
        const int nIndexOffset =
            eIndexType == EYOLTDataTypeFloat ? offsetof(SVertex, afBones) : offsetof(SVertex, abBones);
        return YOLTBoneBatchesMostTriangleBones(mesh.indices.data(), static_cast<int>(mesh.vertices.size()),
                                                reinterpret_cast<const unsigned char *>(mesh.vertices.data()),
                                                sizeof(SVertex), offsetof(SVertex, afWeights), EYOLTDataTypeFloat,
                                                nIndexOffset, eIndexType, mesh.TriangleCount(), nBonesPerVertex);
    }

    // Runs Create and returns its outcome in owned vectors. Create rewrites the index list in
    // place, so it gets the copy in the result and the mesh can stay const.
    SResult Batch(const SMesh &mesh, int nLimit, int nBonesPerVertex,
                  EYOLTDataType eIndexType = EYOLTDataTypeUnsignedByte)
    {
        SResult r;
        r.indices = mesh.indices;
        CYOLTBoneBatches batches;
        std::memset(&batches, 0xAB, sizeof batches); // Create must clear whatever was there
        // Both outputs start with values Create has to replace, even on failure: a pointer left as
        // it is would be copied from and freed below.
        int nNew = -7;
        unsigned char *pNew = reinterpret_cast<unsigned char *>(&batches);
        const int nIndexOffset =
            eIndexType == EYOLTDataTypeFloat ? offsetof(SVertex, afBones) : offsetof(SVertex, abBones);
        r.nResult = batches.Create(&nNew, &pNew, r.indices.data(), static_cast<int>(mesh.vertices.size()),
                                   reinterpret_cast<const unsigned char *>(mesh.vertices.data()), sizeof(SVertex),
                                   offsetof(SVertex, afWeights), EYOLTDataTypeFloat, nIndexOffset, eIndexType,
                                   mesh.TriangleCount(), nLimit, nBonesPerVertex);
        r.nNewVertices = nNew;
        r.bNewVerticesNull = pNew == nullptr;
        if (pNew)
        {
            r.vertices.resize(nNew);
            std::memcpy(r.vertices.data(), pNew, nNew * sizeof(SVertex));
        }
        r.nBoneMax = batches.nBatchBoneMax;
        r.bTablesNull =
            !batches.pnBatches && !batches.pnBatchBoneCnt && !batches.pnBatchOffset && batches.nBatchCnt == 0;
        for (int b = 0; b < batches.nBatchCnt; ++b)
        {
            // Rows lie nBatchBoneMax apart whatever their own bone count: with 8, batch 2 starts
            // at entry 16.
            const int32_t *p = batches.pnBatches + b * batches.nBatchBoneMax;
            r.palettes.emplace_back(p, p + batches.pnBatchBoneCnt[b]);
            for (int k = batches.pnBatchBoneCnt[b]; k < batches.nBatchBoneMax; ++k)
                EXPECT_EQ(p[k], 0) << "unused palette entries are zero";
            r.offsets.push_back(batches.pnBatchOffset[b]);
        }
        // The caller owns the new vertices and the three tables and releases them with free, which
        // accepts the nulls a failure leaves.
        std::free(pNew);
        std::free(batches.pnBatches);
        std::free(batches.pnBatchBoneCnt);
        std::free(batches.pnBatchOffset);
        return r;
    }

    std::vector<int> Ids(const SResult &r)
    {
        std::vector<int> ids;
        for (const SVertex &v : r.vertices)
            ids.push_back(static_cast<int>(v.fId));
        return ids;
    }

    std::vector<int> ByteBones(const SVertex &v, int n)
    {
        return std::vector<int>(v.abBones, v.abBones + n);
    }

    // Every output corner names, through its batch's palette, the bones of the
    // input vertex it copies; the triangles (as input vertex ids) are the input's.
    void ExpectFaithful(const SMesh &mesh, const SResult &r, int nLimit, int nBonesPerVertex)
    {
        ASSERT_EQ(r.nResult, 0);
        ASSERT_EQ(r.indices.size(), mesh.indices.size());
        std::vector<std::array<int, 3>> before, after;
        const size_t nTriangles = mesh.indices.size() / 3;
        for (size_t b = 0; b < r.palettes.size(); ++b)
        {
            EXPECT_LE(static_cast<int>(r.palettes[b].size()), nLimit);
            // The last batch has no following offset and runs to the end of the triangle list.
            const size_t nEnd = b + 1 < r.offsets.size() ? r.offsets[b + 1] : nTriangles;
            ASSERT_LE(static_cast<size_t>(r.offsets[b]), nEnd);
            for (size_t t = r.offsets[b]; t < nEnd; ++t)
            {
                std::array<int, 3> tri;
                for (int c = 0; c < 3; ++c)
                {
                    ASSERT_LT(r.indices[3 * t + c], r.vertices.size());
                    const SVertex &out = r.vertices[r.indices[3 * t + c]];
                    const SVertex &in = mesh.vertices[static_cast<size_t>(out.fId)];
                    for (int k = 0; k < nBonesPerVertex; ++k)
                    {
                        EXPECT_EQ(out.afWeights[k], in.afWeights[k]);
                        // A component without weight names no bone, so its index must be 0
                        // whatever the input held. Otherwise the index is a palette position: with
                        // palette {3, 4, 0}, bone 0 must be stored as 2.
                        if (in.afWeights[k] == 0.0f)
                            EXPECT_EQ(out.abBones[k], 0);
                        else
                            EXPECT_EQ(r.palettes[b].at(out.abBones[k]), in.abBones[k]);
                    }
                    tri[c] = static_cast<int>(out.fId);
                }
                after.push_back(tri);
            }
        }
        for (size_t i = 0; i < mesh.indices.size(); i += 3)
            before.push_back({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
        // Batching may reorder triangles, so both lists are sorted. The corners within a triangle
        // are not, so their order, and with it the winding, must survive.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }

    // Triangles on bones {0, 1, 2} and {3, 4, 0} (batch limit 4) around a row of
    // nShared vertices on bone 0, each of which needs one copy per batch; nExtra
    // vertices on bone 2 are used by the first batch only.
    SMesh TwoPaletteMesh(int nShared, int nExtra)
    {
        SMesh m;
        // The helpers come first and take numbers 0 to 3, so the shared vertices start at 4; the
        // second loop and the tests count on that.
        const uint16_t b1 = m.Vertex({{1, 1.0f}}), b2 = m.Vertex({{2, 1.0f}});
        const uint16_t b3 = m.Vertex({{3, 1.0f}}), b4 = m.Vertex({{4, 1.0f}});
        for (int i = 0; i < nShared; ++i)
        {
            const uint16_t v = m.Vertex({{0, 1.0f}});
            // This triangle and the next need five bones together, one more than the limit of 4,
            // so they cannot share a batch.
            m.Triangle(v, b1, b2);
            m.Triangle(b3, b4, v);
        }
        // These triangles use bones 0, 1 and 2 only, so they cause no further copies of shared
        // vertices. nShared must be above 0 when nExtra is, because of the modulo.
        for (int i = 0; i < nExtra; ++i)
            m.Triangle(4 + i % nShared, b1, m.Vertex({{2, 1.0f}}));
        return m;
    }
}

// The palette lists bones as the corners first name them: v2 gives 9 and 7, v0 repeats 7, v1 adds
// 5. Vertices are renumbered in the same way, so v2 becomes 0 and v0 becomes 1.
TEST(BoneBatches, one_batch_in_first_use_order_without_copies)
{
    SMesh m;
    const uint16_t v0 = m.Vertex({{7, 1.0f}});
    const uint16_t v1 = m.Vertex({{5, 1.0f}});
    const uint16_t v2 = m.Vertex({{9, 0.5f}, {7, 0.5f}});
    const uint16_t v3 = m.Vertex({{5, 0.25f}, {9, 0.75f}});
    m.Triangle(v2, v0, v1);
    m.Triangle(v2, v1, v3);

    const SResult r = Batch(m, 8, 2);
    ASSERT_EQ(r.nResult, 0);
    EXPECT_EQ(r.palettes, std::vector<std::vector<int>>({{9, 7, 5}}));
    EXPECT_EQ(r.offsets, std::vector<int>({0}));
    EXPECT_EQ(r.nBoneMax, 8);
    EXPECT_EQ(r.nNewVertices, 4);
    EXPECT_EQ(Ids(r), std::vector<int>({2, 0, 1, 3}));
    EXPECT_EQ(r.indices, std::vector<uint16_t>({0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(ByteBones(r.vertices[0], 2), std::vector<int>({0, 1}));
    EXPECT_EQ(ByteBones(r.vertices[1], 2), std::vector<int>({1, 0}));
    EXPECT_EQ(ByteBones(r.vertices[2], 2), std::vector<int>({2, 0}));
    EXPECT_EQ(ByteBones(r.vertices[3], 2), std::vector<int>({2, 0}));
    ExpectFaithful(m, r, 8, 2);
}

// In the last case {0, 1, 2} lacks one bone of {0, 6}, two of {7, 8} and three of {3, 4, 5}.
// Taking {0, 6} first gives four bones; {7, 8} would then make six, over the limit of 5, so it
// joins {3, 4, 5} instead.
TEST(BoneBatches, bone_sets_are_replaced_merged_and_assigned_in_list_order)
{
    struct
    {
        const char *name;
        int nLimit;
        std::vector<std::vector<int>> triangleBones; // bones of each triangle's three corners
        std::vector<std::vector<int>> palettes;
        std::vector<int> offsets;
        std::vector<int> order; // input triangle of each output triangle
    } cases[] = {
        {"subset_replaced", 8, {{1, 2, 2}, {1, 2, 3}}, {{1, 2, 3}}, {0}, {0, 1}},
        {"covered_set_not_merged", 4, {{0, 1, 2}, {3, 4, 5}, {0, 1, 1}}, {{0, 1, 2}, {3, 4, 5}}, {0, 2}, {0, 2, 1}},
        {"fewest_missing_merged_first",
         5,
         {{0, 1, 2}, {3, 4, 5}, {0, 6, 6}, {7, 8, 8}},
         {{0, 1, 2, 6}, {3, 4, 5, 7, 8}},
         {0, 2},
         {0, 2, 1, 3}},
    };
    for (const auto &c : cases)
    {
        SMesh m;
        for (const auto &bones : c.triangleBones)
        {
            const uint16_t a = m.Vertex({{bones[0], 1.0f}});
            const uint16_t b = m.Vertex({{bones[1], 1.0f}});
            const uint16_t d = m.Vertex({{bones[2], 1.0f}});
            m.Triangle(a, b, d);
        }
        const SResult r = Batch(m, c.nLimit, 1);
        ASSERT_EQ(r.nResult, 0) << c.name;
        EXPECT_EQ(r.palettes, c.palettes) << c.name;
        EXPECT_EQ(r.offsets, c.offsets) << c.name;
        std::vector<int> order;
        // Each triangle has three vertices of its own, so a vertex id divided by 3 gives the input
        // triangle.
        for (size_t i = 0; i < r.indices.size(); i += 3)
            order.push_back(static_cast<int>(r.vertices[r.indices[i]].fId) / 3);
        EXPECT_EQ(order, c.order) << c.name;
        ExpectFaithful(m, r, c.nLimit, 1);
    }
}

// Bone 0 sits at position 0 of the first palette and position 2 of the second, so vertex 4 needs
// two copies. The repeated triangles must reuse them: six vertices serve twelve indices.
TEST(BoneBatches, vertex_is_copied_once_per_distinct_palette_position)
{
    SMesh m = TwoPaletteMesh(1, 0);
    m.Triangle(4, 0, 1); // the shared vertex 4 again with bones 1 and 2: first batch
    m.Triangle(3, 2, 4); // and with bones 4 and 3: second batch
    const SResult r = Batch(m, 4, 1);
    ASSERT_EQ(r.nResult, 0);
    EXPECT_EQ(r.palettes, std::vector<std::vector<int>>({{0, 1, 2}, {3, 4, 0}}));
    EXPECT_EQ(Ids(r), std::vector<int>({4, 0, 1, 2, 3, 4}));
    EXPECT_EQ(r.vertices[0].abBones[0], 0);
    EXPECT_EQ(r.vertices[5].abBones[0], 2);
    EXPECT_EQ(r.indices, std::vector<uint16_t>({0, 1, 2, 0, 1, 2, 3, 4, 5, 4, 3, 5}));
    ExpectFaithful(m, r, 4, 1);
}

// With two bones per vertex the triangle uses only 6 and 8, which just fits the limit of 2;
// counting 200, 50 or 51 as well would exceed it. The zero-weight index is rewritten to 0, while
// components past the count keep their input bytes.
TEST(BoneBatches, zero_weights_and_components_past_the_count_are_ignored)
{
    SMesh m;
    // Weight 0 on bone 200; components 3 and 4 carry weights but lie past the count.
    const uint16_t a = m.Vertex({{6, 1.0f}, {200, 0.0f}, {50, 1.0f}, {60, 1.0f}});
    const uint16_t b = m.Vertex({{8, 1.0f}, {6, 1.0f}, {51, 1.0f}, {61, 1.0f}});
    const uint16_t c = m.Vertex({{6, 1.0f}});
    m.Triangle(a, b, c);
    const SResult r = Batch(m, 2, 2);
    ASSERT_EQ(r.nResult, 0);
    EXPECT_EQ(r.palettes, std::vector<std::vector<int>>({{6, 8}}));
    EXPECT_EQ(ByteBones(r.vertices[0], 4), std::vector<int>({0, 0, 50, 60}));
    EXPECT_EQ(ByteBones(r.vertices[1], 4), std::vector<int>({1, 0, 51, 61}));
    ExpectFaithful(m, r, 2, 2);
}

// A tube of 25 rings along a chain of 25 bones. A triangle between rings r and r + 1 uses at most
// bones r, r + 1 and r + 2, so 3 is the smallest limit that can work for all of them.
TEST(BoneBatches, skinned_cylinder_with_more_bones_than_the_limit)
{
    const int nRings = 24, nSegments = 12;
    SMesh m;
    for (int r = 0; r <= nRings; ++r)
    {
        for (int s = 0; s < nSegments; ++s)
        {
            // The weight moves from bone r to r + 1 around the ring; segment 0 has t = 0, so its
            // second component is a zero weight.
            const float t = static_cast<float>(s) / nSegments;
            if (r < nRings)
                m.Vertex({{r, 1.0f - t}, {r + 1, t}});
            else
                m.Vertex({{r, 1.0f}, {0, 0.0f}});
        }
    }
    for (int r = 0; r < nRings; ++r)
    {
        for (int s = 0; s < nSegments; ++s)
        {
            const uint16_t a = static_cast<uint16_t>(r * nSegments + s);
            const uint16_t b = static_cast<uint16_t>(r * nSegments + (s + 1) % nSegments);
            m.Triangle(a, b, static_cast<uint16_t>(a + nSegments));
            m.Triangle(b, static_cast<uint16_t>(b + nSegments), static_cast<uint16_t>(a + nSegments));
        }
    }
    for (int nLimit : {3, 4, 8})
    {
        for (EYOLTDataType eType : {EYOLTDataTypeUnsignedByte, EYOLTDataTypeUBYTE4, EYOLTDataTypeFloat})
        {
            SResult r = Batch(m, nLimit, 2, eType);
            ASSERT_EQ(r.nResult, 0);
            EXPECT_GT(r.palettes.size(), 1u);
            if (eType == EYOLTDataTypeFloat)
            {
                // Create wrote the palette positions to the float field here, and ExpectFaithful
                // reads the bytes, so they are brought over first.
                for (SVertex &v : r.vertices)
                    for (int k = 0; k < 4; ++k)
                        v.abBones[k] = static_cast<uint8_t>(v.afBones[k]);
            }
            ExpectFaithful(m, r, nLimit, 2);
        }
    }
}

// Each failure in the table must return 1, keep the indices and leave neither vertices nor tables,
// so a caller still has its unbatched mesh.
TEST(BoneBatches, failures_leave_the_index_list_and_clear_the_tables)
{
    SMesh nineBones;
    for (int t = 0; t < 3; ++t)
    {
        const uint16_t a = nineBones.Vertex({{3 * t, 1.0f}});
        const uint16_t b = nineBones.Vertex({{3 * t + 1, 1.0f}});
        const uint16_t c = nineBones.Vertex({{3 * t + 2, 1.0f}});
        nineBones.Triangle(a, b, c);
    }
    // One triangle naming all nine bones.
    SMesh oneTriangle;
    const uint16_t a = oneTriangle.Vertex({{0, 1.0f}, {1, 1.0f}, {2, 1.0f}});
    const uint16_t b = oneTriangle.Vertex({{3, 1.0f}, {4, 1.0f}, {5, 1.0f}});
    const uint16_t c = oneTriangle.Vertex({{6, 1.0f}, {7, 1.0f}, {8, 1.0f}});
    oneTriangle.Triangle(a, b, c);
    SMesh negative;
    negative.Triangle(negative.Vertex({{-1, 1.0f}}), negative.Vertex({{1, 1.0f}}), negative.Vertex({{2, 1.0f}}));
    SMesh badIndex = nineBones;
    // Nine vertices have the numbers 0 to 8, so 9 is the first one out of range.
    badIndex.indices[4] = static_cast<uint16_t>(badIndex.vertices.size());

    // nMost: the most bones a triangle needs, as a failure names it; -1 where the failure has another reason.
    struct
    {
        const char *name;
        const SMesh &mesh;
        int nLimit, nBonesPerVertex;
        EYOLTDataType eIndexType;
        int nMost;
    } cases[] = {
        {"nine_bones_limit_eight", oneTriangle, 8, 3, EYOLTDataTypeUnsignedByte, 9},
        {"bones_per_vertex_0", nineBones, 8, 0, EYOLTDataTypeUnsignedByte, -1},
        {"bones_per_vertex_5", nineBones, 8, 5, EYOLTDataTypeUnsignedByte, -1},
        {"negative_bone", negative, 8, 1, EYOLTDataTypeFloat, -1},
        {"index_past_vertices", badIndex, 8, 1, EYOLTDataTypeUnsignedByte, -1},
        {"limit_0", nineBones, 0, 1, EYOLTDataTypeUnsignedByte, 3},
    };
    for (const auto &f : cases)
    {
        // This count does not depend on the limit: limit_0 still gives 3, and Create fails there
        // because 3 exceeds 0.
        EXPECT_EQ(MostTriangleBones(f.mesh, f.nBonesPerVertex, f.eIndexType), f.nMost) << f.name;
        const SResult r = Batch(f.mesh, f.nLimit, f.nBonesPerVertex, f.eIndexType);
        EXPECT_EQ(r.nResult, 1) << f.name;
        EXPECT_EQ(r.indices, f.mesh.indices) << f.name;
        EXPECT_TRUE(r.bTablesNull) << f.name;
        EXPECT_EQ(r.nBoneMax, 0) << f.name;
        EXPECT_EQ(r.nNewVertices, 0) << f.name;
        EXPECT_TRUE(r.bNewVerticesNull) << f.name;
    }
    // A weight of 0 makes a negative bone harmless.
    SMesh zeroWeight;
    zeroWeight.Triangle(zeroWeight.Vertex({{1, 1.0f}, {-1, 0.0f}}), zeroWeight.Vertex({{1, 1.0f}}),
                        zeroWeight.Vertex({{2, 1.0f}}));
    EXPECT_EQ(Batch(zeroWeight, 8, 2, EYOLTDataTypeFloat).nResult, 0);
    EXPECT_EQ(MostTriangleBones(zeroWeight, 2, EYOLTDataTypeFloat), 2);
    EXPECT_EQ(Batch(zeroWeight, 1, 2, EYOLTDataTypeFloat).nResult, 1);
}

// The first mesh needs 4 + 2 * 32765 + 1 = 65535 vertices and succeeds; the second needs 4 + 2 *
// 32766 = 65536 and gets result 2, not the 1 of the failures above. Its input has only 32770
// vertices: the copies are what pass the bound.
TEST(BoneBatches, more_than_65535_vertices_leaves_caller_data_unchanged)
{
    // 4 helpers + 2 copies of each shared vertex + the extra vertices.
    const SMesh fits = TwoPaletteMesh(32765, 1);
    const SResult ok = Batch(fits, 4, 1);
    ASSERT_EQ(ok.nResult, 0);
    EXPECT_EQ(ok.nNewVertices, 65535);

    const SMesh tooMany = TwoPaletteMesh(32766, 0);
    const SResult r = Batch(tooMany, 4, 1);
    EXPECT_EQ(r.nResult, 2);
    EXPECT_EQ(r.indices, tooMany.indices);
    EXPECT_EQ(r.nNewVertices, 0);
    EXPECT_TRUE(r.bNewVerticesNull);
    EXPECT_TRUE(r.bTablesNull);
}
