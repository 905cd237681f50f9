// Vertex sharing and the strip builder: the numbering by first appearance, what takes part in the
// comparison, the forward and backward passes, the length bound, the winding of every strip triangle
// on random meshes, cancels and failed allocations.
#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>

#include "ExporterFixture.h"
#include "MeshWorkDetail.h"

using exptest::ExporterTest;
using yolexp::EWorkResult;
using yolexp::SMeshWork;
using yolexp::SShareKeys;

namespace
{
    // Progress that answers a cancel at the n-th question (0 never) and counts the updates.
    class CProgress : public yolexp::IWorkProgress
    {
    public:
        explicit CProgress(int nCancelAt = 0) : m_nCancelAt(nCancelAt) {}
        // The count rises before the comparison, so the first question is number 1 and a cancel at
        // 0 cannot match. Equality gives a single yes: code that asked again after it would be
        // told to go on.
        bool Cancelled() override { return ++m_nAsked == m_nCancelAt; }
        void Update(int nPercent) override { vUpdates.push_back(nPercent); }
        std::vector<int> vUpdates;

    private:
        int m_nCancelAt;
        int m_nAsked = 0;
    };

    struct SVertex
    {
        Point3 p, n;
        float u = 0, v = 0;
        uint32_t nColour = 0;
        int nMaterial = 0;
    };

    // Unshared vertices, three per face, as the mesh writer makes them.
    SMeshWork Work(const std::vector<std::array<SVertex, 3>> &vFaces)
    {
        // The count is set first because AllocateVertices takes its size from it. Corner k of face
        // f becomes vertex 3f + k, so the face indices simply run 0, 1, 2 and so on, with three
        // floats per vertex for position and normal and two for the texture coordinates.
        SMeshWork w;
        w.nVerts = int(3 * vFaces.size());
        EXPECT_TRUE(w.AllocateVertices(size_t(w.nVerts)));
        for (size_t f = 0; f < vFaces.size(); ++f)
            for (size_t k = 0; k < 3; ++k)
            {
                const size_t i = 3 * f + k;
                const SVertex &s = vFaces[f][k];
                for (int c = 0; c < 3; ++c)
                {
                    w.vPositions[3 * i + size_t(c)] = s.p[c];
                    w.vNormals[3 * i + size_t(c)] = s.n[c];
                }
                w.vUV1[2 * i] = s.u;
                w.vUV1[2 * i + 1] = s.v;
                w.vColours[i] = s.nColour;
                w.vMaterials[i] = s.nMaterial;
                w.vFaces.push_back(uint32_t(i));
            }
        return w;
    }

    // The texture coordinates repeat x and y, so vertices at one place agree in them too; a test
    // keeps such vertices apart by normal, colour or material.
    SVertex V(float x, float y, float z, const Point3 &n = Point3(0, 0, 1), uint32_t nColour = 0)
    {
        SVertex s;
        s.p = Point3(x, y, z);
        s.n = n;
        s.u = x;
        s.v = y;
        s.nColour = nColour;
        return s;
    }

    // The vertex arrays stay unfilled, since the strip tests work on indices alone.
    SMeshWork Faces(const std::vector<uint32_t> &vFaces)
    {
        SMeshWork w;
        w.vFaces = vFaces;
        return w;
    }

    // The triangles of the strips, each in the winding its reading gives, rotated to start at its least
    // vertex; and whether every strip has at most the longest length.
    std::multiset<std::array<uint32_t, 3>> StripTriangles(const SMeshWork &w, bool &bBounded)
    {
        std::multiset<std::array<uint32_t, 3>> r;
        size_t nAt = 0;
        bBounded = true;
        for (uint32_t nLength : w.vStripLengths)
        {
            bBounded = bBounded && nLength <= uint32_t(yolexp::kMaxStripTriangles);
            for (uint32_t j = 0; j < nLength; ++j)
            {
                const uint32_t *s = &w.vStrips[nAt + j];
                // Odd triangles of a strip run the other way round, so their first two indices are
                // swapped. The strip 3, 0, 2, 1 gives (3, 0, 2) and then (2, 0, 1), which rotate
                // to (0, 2, 3) and (0, 1, 2).
                std::array<uint32_t, 3> t = j % 2 == 0 ? std::array<uint32_t, 3>{{s[0], s[1], s[2]}}
                                                       : std::array<uint32_t, 3>{{s[1], s[0], s[2]}};
                // Rotation keeps the winding; sorting would make a face equal to its reverse.
                std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
                r.insert(t);
            }
            // A strip of n triangles takes n + 2 indices. The lengths must use up vStrips exactly,
            // which the check after the loop holds them to.
            nAt += nLength + 2;
        }
        EXPECT_EQ(nAt, w.vStrips.size());
        return r;
    }

    std::multiset<std::array<uint32_t, 3>> FaceTriangles(const std::vector<uint32_t> &v)
    {
        std::multiset<std::array<uint32_t, 3>> r;
        for (size_t f = 0; f + 2 < v.size(); f += 3)
        {
            std::array<uint32_t, 3> t = {{v[f], v[f + 1], v[f + 2]}};
            // A face with a repeated corner gets no strip triangle, so it has to be dropped from
            // the expected side as well.
            if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0])
                continue;
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            r.insert(t);
        }
        return r;
    }

    // A band of n triangles as one strip 0, 1, 2, ... reads them: (t, t + 1, t + 2) for even t, else
    // (t + 1, t, t + 2).
    std::vector<uint32_t> Band(uint32_t n)
    {
        // Band(3) gives (0, 1, 2), (2, 1, 3) and (2, 3, 4). The swap on odd t makes neighbours run
        // along their shared edge in opposite directions, without which they could not join in one
        // strip.
        std::vector<uint32_t> v;
        for (uint32_t t = 0; t < n; ++t)
        {
            v.push_back(t % 2 == 0 ? t : t + 1);
            v.push_back(t % 2 == 0 ? t + 1 : t);
            v.push_back(t + 2);
        }
        return v;
    }
} // namespace

TEST(VertexSharing, shared_corners_merge_in_order_of_first_appearance)
{
    // Two triangles sharing the edge (1, 0, 0) - (0, 1, 0).
    SMeshWork w = Work({{{V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}}, {{V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}}});
    CProgress p;
    ASSERT_EQ(yolexp::ShareVertices(w, SShareKeys{true, false, false}, p), EWorkResult::Done);
    EXPECT_EQ(w.nVerts, 4);
    // Of the six incoming corners, 3 equals 1 and 5 equals 2. Corner 4 is new and takes the next
    // number, 3, so its position moves down to floats 9 to 11.
    EXPECT_EQ(w.vFaces, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(w.vPositions[9], 1.0f);
    EXPECT_EQ(w.vPositions[10], 1.0f);
    EXPECT_EQ(p.vUpdates, std::vector<int>());
}

TEST(VertexSharing, a_cube_keeps_24_vertices_with_face_normals_and_8_smoothed)
{
    // The six sides, each two triangles over its four corners.
    const int aSides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (bool bSmooth : {false, true})
    {
        std::vector<std::array<SVertex, 3>> vFaces;
        for (int nSide = 0; nSide < 6; ++nSide)
        {
            // Corner i of the unit cube; its normal the side's (a made-up one per side) or the smoothed one.
            const auto Corner = [&](int i)
            {
                const Point3 p(float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1));
                SVertex v =
                    V(p.x, p.y, p.z, bSmooth ? (p - Point3(0.5f, 0.5f, 0.5f)).Normalize() : Point3(float(nSide), 0, 0));
                v.u = v.v = 0;
                return v;
            };
            const int *s = aSides[nSide];
            vFaces.push_back({{Corner(s[0]), Corner(s[1]), Corner(s[2])}});
            vFaces.push_back({{Corner(s[0]), Corner(s[2]), Corner(s[3])}});
        }
        SMeshWork w = Work(vFaces);
        CProgress p;
        ASSERT_EQ(yolexp::ShareVertices(w, SShareKeys{false, false, false}, p), EWorkResult::Done);
        // 36 vertices come in. The two triangles of a side repeat two corners, so each side keeps
        // four and the cube 24. With smoothed normals the sides meeting at a corner agree there,
        // which leaves 8.
        EXPECT_EQ(w.nVerts, bSmooth ? 8 : 24);
    }
}

TEST(VertexSharing, colours_and_materials_take_part_only_when_written)
{
    const auto Mesh = []
    {
        // Vertices 0 and 3 share a place but differ in colour and, once the material below is set,
        // in material. Vertices 2 and 4 agree throughout and merge in each of the three runs.
        SMeshWork w = Work({{{V(0, 0, 0, Point3(0, 0, 1), 0xff0000), V(1, 0, 0), V(0, 1, 0)}},
                            {{V(0, 0, 0, Point3(0, 0, 1), 0x00ff00), V(0, 1, 0), V(-1, 0, 0)}}});
        w.vMaterials[3] = 7;
        return w;
    };
    CProgress p;
    SMeshWork w = Mesh();
    ASSERT_EQ(yolexp::ShareVertices(w, SShareKeys{true, false, false}, p), EWorkResult::Done);
    EXPECT_EQ(w.nVerts, 4);
    // Merged: the colour and material of the last vertex in vertex order survive.
    EXPECT_EQ(w.vColours[0], 0x00ff00u);
    EXPECT_EQ(w.vMaterials[0], 7);
    // Sharing changes the mesh in place, so each choice of keys starts from a new one.
    w = Mesh();
    ASSERT_EQ(yolexp::ShareVertices(w, SShareKeys{true, true, false}, p), EWorkResult::Done);
    EXPECT_EQ(w.nVerts, 5);
    EXPECT_EQ(w.vFaces, (std::vector<uint32_t>{0, 1, 2, 3, 2, 4}));
    EXPECT_EQ(w.vColours[0], 0xff0000u);
    EXPECT_EQ(w.vColours[3], 0x00ff00u);
    w = Mesh();
    ASSERT_EQ(yolexp::ShareVertices(w, SShareKeys{true, false, true}, p), EWorkResult::Done);
    EXPECT_EQ(w.nVerts, 5);
}

TEST(VertexSharing, minus_zero_equals_zero_and_nan_equals_nothing)
{
    SMeshWork w = Work({{{V(0, 0, 0), V(-0.0f, 0, 1), V(NAN, 0, 0)}}, {{V(-0.0f, 0, 0), V(0, 0, 1), V(NAN, 0, 0)}}});
    // V copies x into u, so without this the NaN would sit in the texture coordinates too and the
    // result would not rest on the position alone.
    w.vUV1.assign(w.vUV1.size(), 0.0f);
    CProgress p;
    ASSERT_EQ(yolexp::ShareVertices(w, SShareKeys{true, false, false}, p), EWorkResult::Done);
    // Corner 3 matches 0 and corner 4 matches 1 across the sign of zero, while corner 5 does not
    // match the NaN of corner 2 and gets number 3. Comparing raw bytes would split the zeros and
    // could merge the NaNs.
    EXPECT_EQ(w.vFaces, (std::vector<uint32_t>{0, 1, 2, 0, 1, 3}));
    EXPECT_EQ(w.nVerts, 4);
}

TEST(VertexSharing, progress_every_1024_vertices_and_a_cancel_leave_the_mesh_alone)
{
    std::vector<std::array<SVertex, 3>> vFaces(1000, {{V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}});
    SMeshWork w = Work(vFaces);
    CProgress p;
    ASSERT_EQ(yolexp::ShareVertices(w, SShareKeys(), p), EWorkResult::Done);
    // There are 3000 vertices, and 1024 of them are about 34 per cent, hence the spacing; a fourth
    // update would lie past the end.
    EXPECT_EQ(p.vUpdates, (std::vector<int>{3, 37, 71}));
    EXPECT_EQ(w.nVerts, 3);

    SMeshWork c = Work(vFaces);
    const SMeshWork sBefore = c;
    // 499 questions are answered no first, so the cancel lands while work is under way and the
    // mesh must still be as it was.
    CProgress q(500);
    EXPECT_EQ(yolexp::ShareVertices(c, SShareKeys(), q), EWorkResult::Cancelled);
    EXPECT_EQ(c.nVerts, sBefore.nVerts);
    EXPECT_EQ(c.vFaces, sBefore.vFaces);

    yolexp::detail::FailAllocations("share");
    EXPECT_EQ(yolexp::ShareVertices(c, SShareKeys(), p), EWorkResult::OutOfMemory);
    yolexp::detail::FailAllocations("");
    EXPECT_EQ(c.vFaces, sBefore.vFaces);
}

TEST(MeshStripper, the_part_cases)
{
    const struct
    {
        const char *pszCase;
        std::vector<uint32_t> vFaces;
        std::vector<uint32_t> vStrips;
        std::vector<uint32_t> vLengths;
    } aCases[] = {
        // A strip of two is set aside forward and built again backward, from the second triangle.
        {"two triangles", {0, 1, 2, 0, 2, 3}, {3, 0, 2, 1}, {2}},
        {"one triangle", {4, 5, 6}, {4, 5, 6}, {1}},
        {"all degenerate", {0, 0, 1, 2, 3, 3, 4, 5, 4}, {}, {}},
        {"a degenerate face between", {0, 1, 2, 5, 5, 6, 7, 8, 9}, {0, 1, 2, 7, 8, 9}, {1, 1}},
        // Three triangles stay one strip in the forward pass.
        {"three in a band", {0, 1, 2, 2, 1, 3, 2, 3, 4}, {0, 1, 2, 3, 4}, {3}},
        // The first triangle's shared edge comes last: here (c, a), so the strip starts b, c, a.
        {"a neighbour across c, a", {0, 1, 2, 3, 0, 2, 0, 3, 4}, {1, 2, 0, 3, 4}, {3}},
        // The wrong winding never joins: two faces over one edge, both from 0 to 1.
        {"opposed faces", {0, 1, 2, 0, 1, 3}, {0, 1, 2, 0, 1, 3}, {1, 1}},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        SMeshWork w = Faces(c.vFaces);
        CProgress p;
        // A mesh with nothing but degenerate faces is also Done: having no strips is not a
        // failure.
        ASSERT_EQ(yolexp::BuildStrips(w, p), EWorkResult::Done);
        EXPECT_EQ(w.vStrips, c.vStrips);
        EXPECT_EQ(w.vStripLengths, c.vLengths);
    }
}

TEST(MeshStripper, a_long_band_is_cut_into_strips_of_at_most_1000_triangles)
{
    SMeshWork w = Faces(Band(2500));
    CProgress p;
    ASSERT_EQ(yolexp::BuildStrips(w, p), EWorkResult::Done);
    EXPECT_EQ(w.vStripLengths, (std::vector<uint32_t>{1000, 1000, 500}));
    bool bBounded = false;
    EXPECT_EQ(StripTriangles(w, bBounded), FaceTriangles(w.vFaces));
    // One update for each 64 triangles begun, rounded up: 2563 / 64 gives 40.
    EXPECT_EQ(p.vUpdates.size(), size_t((2500 + 63) / 64));
}

TEST(MeshStripper, strips_of_random_consistently_wound_meshes_hold_every_face_in_its_winding)
{
    std::mt19937 rng(1234);
    for (int nMesh = 0; nMesh < 60; ++nMesh)
    {
        // A grid of quads, each split along a random diagonal, some faces left out, the vertices
        // renumbered, the faces shuffled and each one's corners rotated.
        const uint32_t nW = 1 + rng() % 12, nH = 1 + rng() % 12;
        std::vector<uint32_t> vNumber((nW + 1) * (nH + 1));
        for (uint32_t i = 0; i < vNumber.size(); ++i)
            vNumber[i] = i;
        std::shuffle(vNumber.begin(), vNumber.end(), rng);
        std::vector<std::array<uint32_t, 3>> vTris;
        for (uint32_t y = 0; y < nH; ++y)
            for (uint32_t x = 0; x < nW; ++x)
            {
                // The corners a, b, c, d go once round the quad. Both splits below follow that
                // order, so two faces that share an edge run along it in opposite directions, as
                // the strip builder needs to join them.
                const uint32_t a = vNumber[y * (nW + 1) + x], b = vNumber[y * (nW + 1) + x + 1],
                               c = vNumber[(y + 1) * (nW + 1) + x + 1], d = vNumber[(y + 1) * (nW + 1) + x];
                const bool bDiagonal = rng() % 2;
                const std::array<uint32_t, 3> aTri[2] = {
                    bDiagonal ? std::array<uint32_t, 3>{{a, b, c}} : std::array<uint32_t, 3>{{a, b, d}},
                    bDiagonal ? std::array<uint32_t, 3>{{a, c, d}} : std::array<uint32_t, 3>{{b, c, d}}};
                // About one face in eight is left out, which makes holes and borders. A small grid
                // may lose both its faces, and then no strips are expected.
                for (const auto &t : aTri)
                    if (rng() % 8 != 0)
                        vTris.push_back(t);
            }
        std::shuffle(vTris.begin(), vTris.end(), rng);
        std::vector<uint32_t> vFaces;
        for (auto t : vTris)
        {
            // Rotating the corners keeps the winding but changes which edge comes first, so joins
            // are tried across different edges.
            std::rotate(t.begin(), t.begin() + rng() % 3, t.end());
            vFaces.insert(vFaces.end(), t.begin(), t.end());
        }
        SMeshWork w = Faces(vFaces);
        CProgress p;
        ASSERT_EQ(yolexp::BuildStrips(w, p), EWorkResult::Done);
        bool bBounded = false;
        ASSERT_EQ(StripTriangles(w, bBounded), FaceTriangles(vFaces)) << "mesh " << nMesh;
        ASSERT_TRUE(bBounded);
    }
}

TEST(MeshStripper, a_cancel_or_a_failed_allocation_leaves_no_strips)
{
    // The cancels range from the first question to late ones. The last needs at least 2500
    // questions to be asked for the 2500 triangles; with fewer, the result would be Done.
    for (int nCancelAt : {1, 2000, 2500})
    {
        SMeshWork w = Faces(Band(2500));
        CProgress p(nCancelAt);
        EXPECT_EQ(yolexp::BuildStrips(w, p), EWorkResult::Cancelled);
        EXPECT_TRUE(w.vStrips.empty() && w.vStripLengths.empty());
    }
    SMeshWork w = Faces(Band(10));
    CProgress p;
    yolexp::detail::FailAllocations("strip");
    EXPECT_EQ(yolexp::BuildStrips(w, p), EWorkResult::OutOfMemory);
    yolexp::detail::FailAllocations("");
    EXPECT_TRUE(w.vStrips.empty() && w.vStripLengths.empty());
}

TEST_F(ExporterTest, a_cancel_in_sharing_or_stripping_sets_the_failed_flag)
{
    SMeshWork w = Faces(Band(100));
    CMaxHost::Get().SetCancelAtPoll(3);
    m_Exporter.MeshStripper(w);
    EXPECT_TRUE(m_Exporter.Failed());
    EXPECT_EQ(m_Exporter.Failure(), yolexp::HeaderExporter::EFailure::Cancelled);
    EXPECT_TRUE(w.vStripLengths.empty());
    // Once failed, nothing more runs.
    CMaxHost::Get().SetCancelAtPoll(0);
    // The host no longer cancels, so this call would produce strips if it ran; the empty lengths
    // show that the earlier failure stops it.
    m_Exporter.MeshStripper(w);
    EXPECT_TRUE(w.vStripLengths.empty());

    // A new exporter is needed because the failed flag of m_Exporter stays set.
    yolexp::HeaderExporter e;
    SMeshWork v = Work({{{V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}}});
    CMaxHost::Get().SetCancelAtPoll(2);
    e.ShareVertices(v, SShareKeys());
    EXPECT_TRUE(e.Failed());
    // The earlier run reached poll 3, so a count of 2 shows that counting began anew and that
    // nothing polled again after the cancel.
    EXPECT_EQ(CMaxHost::Get().CancelPolls(), 2);
}
