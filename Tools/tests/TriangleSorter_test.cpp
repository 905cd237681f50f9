/*
 * Reorders triangle lists through YOLTGeometrySort and checks them against orders worked out by
 * hand, against the input taken as a multiset of wound triangles, and by the misses of a simulated
 * vertex cache. The sorter rewrites the list in place, so a test that compares with its input
 * sorts a copy. Tests of order alone go through the Sort helper, which passes no vertex data;
 * those of renumbering call the sorter directly with vertices whose values tell their old numbers.
 * The hashed edge builder is also held against a plain scan that must give identical tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "YOLTTriangleSorter.h"
#include "TriangleMeshFixture.h"
#include "YOLTTriangleSorterDetail.h"

namespace
{
    using namespace mesh_fixture;

    // Sorts idx in place and returns the sorter's verdict. The default flags 3 reorder triangles
    // but leave vertex numbers alone, which is why null vertex data will do and why results can be
    // compared with the input index by index.
    bool Sort(Indices &idx, int nVertices, int nVertexLimit, int nTriangleLimit, uint32_t flags = 3)
    {
        return YOLTGeometrySort(nullptr, idx.data(), 4, nVertices, static_cast<int>(idx.size() / 3), nVertexLimit,
                                nTriangleLimit, flags);
    }

    // A closed UV sphere with its triangles in random order.
    Indices ShuffledSphere(int rings, int segments, unsigned seed, int &nVertices)
    {
        // Handed back because the sorter needs the count to check indices, and the shuffled list
        // alone does not give it.
        nVertices = SphereVertices(rings, segments);
        return Shuffled(Sphere(rings, segments), seed);
    }

    // Average cache misses per triangle on a simulated FIFO cache.
    double Acmr(const Indices &idx, size_t nCache)
    {
        // A hit leaves the queue as it is: a vertex ages from when it was loaded, not from its
        // last use, so this is not an LRU cache.
        std::deque<unsigned short> fifo;
        size_t nMisses = 0;
        for (unsigned short v : idx)
        {
            if (std::find(fifo.begin(), fifo.end(), v) != fifo.end())
                continue;
            ++nMisses;
            fifo.push_back(v);
            if (fifo.size() > nCache)
                fifo.pop_front();
        }
        // The result lies between 0 and 3 misses per triangle. The list must hold at least one
        // triangle, or this divides zero by zero.
        return static_cast<double>(nMisses) / (idx.size() / 3);
    }

    // The expected list is compared index by index, not through Canonical, so both the order of
    // the triangles and the corner each one starts at count.
    struct SExactCase
    {
        const char *name;
        std::vector<Tri> input;
        int nVertices, nVertexLimit, nTriangleLimit;
        std::vector<Tri> expected;
    };
}

// Worked by hand through the block growth: the two-row strip given in reverse
// comes out as blocks seeded at the lone-triangle corner vertex 0 first; the
// separate pieces are packed whole, the 4-vertex piece first, then the last
// 3-vertex piece before the first.
TEST(TriangleSorter, sorts_hand_worked_meshes_exactly)
{
    // In separate_pieces the limit of 6 vertices keeps the 4-vertex piece from sharing a block
    // with a 3-vertex one (4 + 3 = 7), while the two 3-vertex pieces fill a block exactly.
    const SExactCase cases[] = {
        {"strip_reversed",
         {{2, 4, 5}, {1, 4, 2}, {1, 3, 4}, {0, 3, 1}},
         6,
         4,
         64,
         {{0, 3, 1}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}}},
        {"separate_pieces",
         {{0, 1, 2}, {3, 4, 5}, {3, 5, 6}, {7, 8, 9}},
         10,
         6,
         64,
         {{3, 4, 5}, {3, 5, 6}, {7, 8, 9}, {0, 1, 2}}},
    };
    for (const SExactCase &c : cases)
    {
        Indices idx = Flatten(c.input);
        ASSERT_TRUE(Sort(idx, c.nVertices, c.nVertexLimit, c.nTriangleLimit)) << c.name;
        EXPECT_EQ(idx, Flatten(c.expected)) << c.name;
    }
}

TEST(TriangleSorter, keeps_every_triangle_and_winding_on_generated_meshes)
{
    int nSphereVertices = 0;
    const Indices sphere = ShuffledSphere(12, 16, 7, nSphereVertices);
    const Indices shuffledGrid = Shuffled(Grid(20, 20), 3);

    // nVertices is the size of the vertex range, not the number of vertices used: a random mesh
    // may never draw some of its 40. The grid of 30 x 17 quads has 31 x 18 = 558.
    struct
    {
        const char *name;
        Indices idx;
        int nVertices;
    } meshes[] = {
        {"grid", Grid(30, 17), 31 * 18},
        {"shuffled_grid", shuffledGrid, 21 * 21},
        {"shuffled_sphere", sphere, nSphereVertices},
        {"non_manifold", RandomMesh(40, 300, 11, false), 40},
        {"with_degenerates", RandomMesh(30, 200, 5, true), 30},
    };
    for (auto &m : meshes)
    {
        // Pairs of vertex limit and triangle limit. 3 and 1 are the smallest the sorter accepts
        // and make each block a single triangle.
        for (const auto &limits : {std::array<int, 2>{32, 64}, std::array<int, 2>{3, 1}, std::array<int, 2>{8, 5}})
        {
            Indices idx = m.idx;
            ASSERT_TRUE(Sort(idx, m.nVertices, limits[0], limits[1])) << m.name;
            EXPECT_EQ(Canonical(idx), Canonical(m.idx)) << m.name << " limits " << limits[0] << "/" << limits[1];
        }
    }
}

TEST(TriangleSorter, lowers_fifo_cache_misses_of_shuffled_meshes)
{
    // 40 rings of 48 segments give 2 + 39 * 48 = 1874 vertices and 3744 triangles. Each vertex
    // must miss at least once, so no order can go below 1874 / 3744, about 0.5.
    int nVertices = 0;
    Indices sphere = ShuffledSphere(40, 48, 1, nVertices);
    // Makes sure the shuffle left a poor order, without which the bound after sorting would prove
    // little.
    EXPECT_GT(Acmr(sphere, 32), 2.5);
    ASSERT_TRUE(Sort(sphere, nVertices, 32, 64));
    EXPECT_LT(Acmr(sphere, 32), 0.75); // ring by ring order gives about 1.04
}

TEST(TriangleSorter, appends_degenerate_triangles_unchanged_after_the_blocks)
{
    // The expected order comes from sorting the valid triangles alone, so the test also shows that
    // degenerate ones do not disturb the order of the rest. They follow in input order with their
    // corners as given.
    const std::vector<Tri> valid = {{2, 4, 5}, {1, 4, 2}, {1, 3, 4}, {0, 3, 1}};
    const std::vector<Tri> withDegenerates = {{2, 4, 5}, {3, 3, 0}, {1, 4, 2}, {1, 3, 4}, {5, 2, 5}, {0, 3, 1}};
    Indices expected = Flatten(valid);
    ASSERT_TRUE(Sort(expected, 6, 4, 64));
    expected.insert(expected.end(), {3, 3, 0, 5, 2, 5});

    Indices idx = Flatten(withDegenerates);
    ASSERT_TRUE(Sort(idx, 6, 4, 64));
    EXPECT_EQ(idx, expected);
}

// Pieces smaller than the vertex limit that carry more triangles than a block
// holds (repeated and non-manifold triangles) are taken in several blocks.
TEST(TriangleSorter, splits_small_pieces_with_more_triangles_than_a_block)
{
    // Ten copies of one triangle use 3 vertices, far below the limit of 32, yet at 4 triangles a
    // block they need at least three blocks.
    Indices repeated;
    for (int i = 0; i < 10; ++i)
        repeated.insert(repeated.end(), {0, 1, 2});
    Indices dense; // every triple of 9 vertices: 84 triangles
    for (unsigned short a = 0; a < 9; ++a)
        for (unsigned short b = a + 1; b < 9; ++b)
            for (unsigned short c = b + 1; c < 9; ++c)
                dense.insert(dense.end(), {a, b, c});

    // The 84 dense triangles need at least two blocks at 64 triangles each and at least twelve at
    // 7.
    struct
    {
        Indices idx;
        int nVertices, nVertexLimit, nTriangleLimit;
    } cases[] = {{repeated, 3, 32, 4}, {dense, 9, 32, 64}, {dense, 9, 12, 7}};
    for (auto &c : cases)
    {
        Indices idx = c.idx;
        ASSERT_TRUE(Sort(idx, c.nVertices, c.nVertexLimit, c.nTriangleLimit));
        EXPECT_EQ(Canonical(idx), Canonical(c.idx));
    }
}

TEST(TriangleSorter, rejects_index_at_or_beyond_vertex_count_and_bad_limits)
{
    const Indices input = {0, 1, 2, 2, 1, 3};
    std::vector<float> vertices = {10, 11, 12, 13};
    const std::vector<float> original = vertices;
    // The input uses vertex 3, so a count of 3 is one too few, whether the flags ask for sorting
    // (3) or renumbering (0). The other cases have a vertex limit too small for a triangle, a
    // triangle limit of zero and a negative count. A refusal must leave both arrays untouched.
    struct
    {
        int nVertices, nVertexLimit, nTriangleLimit;
        uint32_t flags;
    } cases[] = {{3, 32, 64, 3}, {3, 32, 64, 0}, {4, 2, 64, 1}, {4, 32, 0, 1}, {-1, 32, 64, 3}};
    for (const auto &c : cases)
    {
        Indices idx = input;
        EXPECT_FALSE(YOLTGeometrySort(vertices.data(), idx.data(), sizeof(float), c.nVertices, 2, c.nVertexLimit,
                                      c.nTriangleLimit, c.flags));
        EXPECT_EQ(idx, input);
        EXPECT_EQ(vertices, original);
    }
}

TEST(TriangleSorter, flags_select_sorting_and_renumbering)
{
    const Indices input = {4, 2, 5, 5, 2, 0, 0, 2, 3};
    const std::vector<float> data = {0, 1, 2, 3, 4, 5, 6}; // vertex i holds i; 1 and 6 unused

    // Flags 2: nothing changes.
    Indices idx = input;
    std::vector<float> v = data;
    ASSERT_TRUE(YOLTGeometrySort(v.data(), idx.data(), sizeof(float), 7, 3, 32, 64, 2));
    EXPECT_EQ(idx, input);
    EXPECT_EQ(v, data);

    // Flags 0: triangle order stays, vertices renumbered by first use; unused
    // vertices follow in their old order.
    ASSERT_TRUE(YOLTGeometrySort(v.data(), idx.data(), sizeof(float), 7, 3, 32, 64, 0));
    // By first use 4, 2, 5, 0, 3 become 0 to 4, then the unused 1 and 6 become 5 and 6. The second
    // triangle 5 2 0 thus turns into 2 1 3.
    EXPECT_EQ(idx, Indices({0, 1, 2, 2, 1, 3, 3, 1, 4}));
    EXPECT_EQ(v, std::vector<float>({4, 2, 5, 0, 3, 1, 6}));
    for (size_t i = 0; i < idx.size(); ++i)
        EXPECT_EQ(v[idx[i]], data[input[i]]);

    // No triangles: list and vertices unchanged whatever the flags.
    v = data;
    // The cast gives the index type, which a bare nullptr leaves open. A null list is accepted
    // here because the triangle count is 0.
    EXPECT_TRUE(YOLTGeometrySort(v.data(), static_cast<unsigned short *>(nullptr), sizeof(float), 7, 0, 32, 64, 1));
    EXPECT_TRUE(YOLTGeometrySort(v.data(), static_cast<unsigned short *>(nullptr), sizeof(float), 7, 0, 32, 64, 0));
    EXPECT_EQ(v, data);
}

TEST(TriangleSorter, sorts_and_renumbers_together_keeping_vertex_data_with_corners)
{
    int nVertices = 0;
    const Indices input = ShuffledSphere(8, 10, 4, nVertices);
    std::vector<float> data(nVertices);
    // Each vertex holds its own number, so after renumbering v[i] tells which old vertex now sits
    // at i.
    for (int i = 0; i < nVertices; ++i)
        data[i] = static_cast<float>(i);
    Indices idx = input;
    std::vector<float> v = data;
    ASSERT_TRUE(
        YOLTGeometrySort(v.data(), idx.data(), sizeof(float), nVertices, static_cast<int>(idx.size() / 3), 32, 64, 1));
    // Numbers are given by first use in the sorted order, so the first triangle must read 0 1 2; a
    // sphere has no degenerate triangle to upset this.
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 1);
    EXPECT_EQ(idx[2], 2);
    // Maps the renumbered corners back to old numbers, since only those can be compared with the
    // input.
    Indices original;
    for (unsigned short i : idx)
        original.push_back(static_cast<unsigned short>(v[i]));
    EXPECT_EQ(Canonical(original), Canonical(input));
}

TEST(TriangleSorter, hashed_edge_lookup_matches_newest_first_scan)
{
    for (unsigned seed = 0; seed < 20; ++seed)
    {
        // Few vertices and many triangles make heavily shared edges: seed 13 puts 92 triangles on
        // 4 vertices, so 276 sides fall on at most 6 edges. The count starts at 3 because
        // RandomMesh without degenerates would loop forever with fewer. Every third seed allows
        // repeated corners.
        const Indices idx = RandomMesh(3 + seed % 12, 1 + seed * 7, seed, seed % 3 == 0);
        const int nTriangles = static_cast<int>(idx.size() / 3);
        const auto hashed = YOLTGeometrySortDetail::BuildEdgesHashed(idx.data(), nTriangles);
        const auto scanned = YOLTGeometrySortDetail::BuildEdgesScan(idx.data(), nTriangles);
        // The edge numbering itself must agree, not just the set of edges, so both builders have
        // to meet new edges in the same order.
        EXPECT_EQ(hashed.pnEdgeOfSide, scanned.pnEdgeOfSide) << seed;
        EXPECT_EQ(hashed.pnEdgeCount, scanned.pnEdgeCount) << seed;
        EXPECT_EQ(hashed.psEdgeVertices, scanned.psEdgeVertices) << seed;
    }
}

TEST(TriangleSorter, wide_indices_sort_as_narrow_ones)
{
    int nVertices = 0;
    Indices narrow = ShuffledSphere(20, 24, 9, nVertices);
    std::vector<uint32_t> wide(narrow.begin(), narrow.end());
    ASSERT_TRUE(Sort(narrow, nVertices, 32, 64));
    ASSERT_TRUE(YOLTGeometrySort(nullptr, wide.data(), 4, nVertices, static_cast<int>(wide.size() / 3), 32, 64, 3));
    EXPECT_TRUE(std::equal(wide.begin(), wide.end(), narrow.begin(), narrow.end()));

    // Valid indices end at 69999. Cut to 16 bits, 70000 would become 4464 and pass the range
    // check, so the check has to see the full width.
    std::vector<uint32_t> outOfRange = {0, 1, 70000};
    EXPECT_FALSE(YOLTGeometrySort(nullptr, outOfRange.data(), 4, 70000, 1, 32, 64, 3));
}
