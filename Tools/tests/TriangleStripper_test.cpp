/*
 * Turns triangle lists into strips and back and checks that no triangle is lost, doubled or
 * flipped. Strip takes the strips and their lengths from YOLTTriStrip, Decode expands them into
 * the triangles they draw, and Canonical makes the two lists comparable whatever their order.
 * StripList covers the variant that rewrites a list in place. Further tests hold the hashed
 * adjacency against a scan, and the result against index width, thread count and mesh size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "YOLTTriangleStripper.h"
#include "TriangleMeshFixture.h"
#include "YOLTTriangleStripperDetail.h"

namespace
{
    using namespace mesh_fixture;

    // Strips laid end to end with no separator. A length counts triangles, and a strip of n
    // triangles takes n + 2 indices, so lengths 2 and 1 cover 4 + 3 = 7 indices.
    struct SStrips
    {
        Indices indices;
        std::vector<uint32_t> lengths;
    };

    // Copies the strips into vectors and releases the two arrays, which belong to the caller and
    // are freed with std::free.
    SStrips Strip(const Indices &idx)
    {
        uint16_t *pwStrips = nullptr;
        uint32_t *pnLengths = nullptr;
        uint32_t nStrips = 0;
        EXPECT_TRUE(YOLTTriStrip(&pwStrips, &pnLengths, &nStrips, idx.data(), static_cast<uint32_t>(idx.size() / 3)));
        SStrips s;
        s.lengths.assign(pnLengths, pnLengths + nStrips);
        // The stripper does not return the total number of indices, so it is summed from the
        // lengths before the copy.
        size_t nIndices = 0;
        for (uint32_t n : s.lengths)
            nIndices += n + 2;
        s.indices.assign(pwStrips, pwStrips + nIndices);
        std::free(pwStrips);
        std::free(pnLengths);
        return s;
    }

    // Takes the list by value because the call rewrites it in place, at the same size; the
    // caller's input stays for comparison.
    Indices StripList(Indices idx)
    {
        EXPECT_TRUE(YOLTTriStripList(idx.data(), static_cast<uint32_t>(idx.size() / 3)));
        return idx;
    }

    // Every strip decoded triangle by triangle, odd ones with their first two
    // corners swapped: the triangles the strips draw.
    Indices Decode(const SStrips &s)
    {
        Indices out;
        size_t base = 0;
        for (uint32_t n : s.lengths)
        {
            for (uint32_t j = 0; j < n; ++j)
            {
                // Strip 0 1 2 3 gives 0 1 2 at j = 0, then a, b, c = 1, 2, 3 at j = 1, written as
                // 2 1 3. The parity starts afresh with each strip, as j does.
                const uint16_t a = s.indices[base + j], b = s.indices[base + j + 1], c = s.indices[base + j + 2];
                if (j & 1)
                    out.insert(out.end(), {b, a, c});
                else
                    out.insert(out.end(), {a, b, c});
            }
            base += n + 2;
        }
        return out;
    }
}

TEST(TriangleStripper, small_cases_give_the_expected_strips)
{
    // Neighbours join when they run their common side in opposite directions. In shared_edge it is
    // 1-2 against 2-1, which makes one strip; in inconsistent_winding both run 1-2, so they stay
    // apart. In degenerate_alone the triangle 2 1 1 moves behind the strip that its neighbours
    // form.
    struct
    {
        const char *name;
        Indices input;
        Indices strips;
        std::vector<uint32_t> lengths;
        Indices list;
    } cases[] = {
        {"single", {4, 9, 2}, {4, 9, 2}, {1}, {4, 9, 2}},
        {"shared_edge", {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3}, {2}, {0, 1, 2, 2, 1, 3}},
        {"inconsistent_winding", {0, 1, 2, 1, 2, 3}, {0, 1, 2, 1, 2, 3}, {1, 1}, {0, 1, 2, 1, 2, 3}},
        {"degenerate_alone", {0, 1, 2, 2, 1, 1, 2, 1, 3}, {0, 1, 2, 3, 2, 1, 1}, {2, 1}, {0, 1, 2, 2, 1, 3, 2, 1, 1}},
    };
    for (const auto &c : cases)
    {
        const SStrips s = Strip(c.input);
        EXPECT_EQ(s.indices, c.strips) << c.name;
        EXPECT_EQ(s.lengths, c.lengths) << c.name;
        EXPECT_EQ(StripList(c.input), c.list) << c.name;
    }
}

TEST(TriangleStripper, strips_keep_every_triangle_once_with_its_winding)
{
    // The last mesh holds triangle 0 1 2 again as 1 2 0 and flipped as 0 2 1. Canonical keeps
    // repeats and winding, so dropping or turning one of them shows.
    struct
    {
        const char *name;
        Indices idx;
    } meshes[] = {
        {"grid", Grid(24, 12)},
        {"shuffled_sphere", Shuffled(Sphere(10, 14), 9)},
        {"large_shuffled_sphere", Shuffled(Sphere(20, 40), 5)},
        {"non_manifold", RandomMesh(25, 160, 2, false)},
        {"with_degenerates", RandomMesh(20, 120, 8, true)},
        {"fan_and_flipped_duplicates", {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 2, 1, 1, 2, 0, 0, 4, 3}},
    };
    for (const auto &m : meshes)
    {
        const size_t nTriangles = m.idx.size() / 3;
        const SStrips s = Strip(m.idx);
        uint64_t nSum = 0;
        for (uint32_t n : s.lengths)
        {
            EXPECT_GE(n, 1u) << m.name;
            nSum += n;
        }
        EXPECT_EQ(nSum, nTriangles) << m.name;
        EXPECT_EQ(s.indices.size(), nTriangles + 2 * s.lengths.size()) << m.name;
        EXPECT_EQ(Canonical(Decode(s)), Canonical(m.idx)) << m.name;
        const Indices list = StripList(m.idx);
        EXPECT_EQ(list.size(), m.idx.size()) << m.name;
        EXPECT_EQ(Canonical(list), Canonical(m.idx)) << m.name;

        // Same result on every run.
        const SStrips again = Strip(m.idx);
        EXPECT_EQ(again.indices, s.indices) << m.name;
        EXPECT_EQ(again.lengths, s.lengths) << m.name;
    }
}

TEST(TriangleStripper, degenerate_triangles_are_strips_of_their_own)
{
    const Indices idx = RandomMesh(12, 80, 4, true);
    const SStrips s = Strip(idx);
    size_t nDegenerate = 0;
    for (size_t i = 0; i < idx.size(); i += 3)
        nDegenerate += idx[i] == idx[i + 1] || idx[i + 1] == idx[i + 2] || idx[i] == idx[i + 2];
    // Without a degenerate triangle in the random mesh the final count would match trivially as 0
    // = 0.
    ASSERT_GT(nDegenerate, 0u);

    size_t base = 0, nAlone = 0;
    for (uint32_t n : s.lengths)
    {
        const uint16_t *p = &s.indices[base];
        bool bRepeats = false;
        // Compares indices at most two apart, since those share a triangle. A vertex may return
        // further on without any degenerate triangle: 0 1 2 0 draws 0 1 2 and 2 1 0.
        for (uint32_t k = 0; k < n + 2 && !bRepeats; ++k)
            for (uint32_t j = k + 1; j < std::min(n + 2, k + 3) && !bRepeats; ++j)
                bRepeats = p[k] == p[j];
        if (bRepeats)
        {
            EXPECT_EQ(n, 1u);
            ++nAlone;
        }
        base += n + 2;
    }
    EXPECT_EQ(nAlone, nDegenerate);
}

TEST(TriangleStripper, grid_needs_few_strips)
{
    // 40 rows of 40 quads hold 80 triangles each, and a row can run as a single strip, so 40
    // strips would do; the bound leaves room for four more.
    const Indices grid = Grid(40, 40);
    const SStrips s = Strip(grid);
    EXPECT_LE(s.lengths.size(), 44u); // about one strip per row
}

TEST(TriangleStripper, adjacency_pairs_opposite_sides_earliest_first)
{
    // Side 1-2 is shared by three triangles: only the first two pair up.
    const Indices shared = {0, 1, 2, 2, 1, 3, 2, 1, 4};
    // Entry 3 * t + k is the triangle across side k of triangle t, the side from corner k to the
    // next, or -1 for none. Entry 1 is 1 and entry 3 is 0: triangles 0 and 1 pair up over side
    // 1-2, and triangle 2 finds it taken.
    const std::vector<int> nbr = YOLTTriStripDetail::BuildAdjacencyHashed(shared.data(), 3);
    EXPECT_EQ(nbr, std::vector<int>({-1, 1, -1, 0, -1, -1, -1, -1, -1}));
}

TEST(TriangleStripper, hashed_adjacency_matches_scan_of_earlier_triangles)
{
    for (unsigned seed = 0; seed < 24; ++seed)
    {
        // Sizes run from 1 triangle at seed 0 to 139 at seed 23, on 3 to 12 vertices, so many
        // sides compete for the same partner and the earliest-first rule decides.
        const Indices idx = RandomMesh(3 + seed % 10, 1 + seed * 6, seed, seed % 3 == 0);
        const uint32_t n = static_cast<uint32_t>(idx.size() / 3);
        EXPECT_EQ(YOLTTriStripDetail::BuildAdjacencyHashed(idx.data(), n),
                  YOLTTriStripDetail::BuildAdjacencyScan(idx.data(), n))
            << seed;
    }
    // The closed sphere is the opposite case: each side has exactly one partner.
    const Indices sphere = Shuffled(Sphere(6, 8), 3);
    const uint32_t n = static_cast<uint32_t>(sphere.size() / 3);
    EXPECT_EQ(YOLTTriStripDetail::BuildAdjacencyHashed(sphere.data(), n),
              YOLTTriStripDetail::BuildAdjacencyScan(sphere.data(), n));
}

TEST(TriangleStripper, empty_list_gives_no_strips)
{
    // Starting values that an empty result cannot have, so the checks show that the call sets all
    // three outputs even when there is nothing to strip.
    uint16_t *pwStrips = reinterpret_cast<uint16_t *>(1);
    uint32_t *pnLengths = reinterpret_cast<uint32_t *>(1);
    uint32_t nStrips = 7;
    EXPECT_TRUE(YOLTTriStrip(&pwStrips, &pnLengths, &nStrips, nullptr, 0));
    EXPECT_EQ(pwStrips, nullptr);
    EXPECT_EQ(pnLengths, nullptr);
    EXPECT_EQ(nStrips, 0u);
}

TEST(TriangleStripper, wide_indices_strip_as_narrow_ones)
{
    const Indices narrow = Shuffled(Sphere(12, 16), 4);
    const std::vector<uint32_t> wide(narrow.begin(), narrow.end());
    const SStrips expected = Strip(narrow);
    uint32_t *pnStrips = nullptr;
    uint32_t *pnLengths = nullptr;
    uint32_t nStrips = 0;
    ASSERT_TRUE(YOLTTriStrip(&pnStrips, &pnLengths, &nStrips, wide.data(), static_cast<uint32_t>(wide.size() / 3)));
    EXPECT_EQ(std::vector<uint32_t>(pnLengths, pnLengths + nStrips), expected.lengths);
    // Equal lengths mean equal index totals, so the narrow result also gives the number of wide
    // indices to compare.
    EXPECT_TRUE(std::equal(expected.indices.begin(), expected.indices.end(), pnStrips));
    std::free(pnStrips);
    std::free(pnLengths);
}

TEST(TriangleStripper, strips_do_not_depend_on_the_thread_count)
{
    const Indices sphere = Shuffled(Sphere(16, 20), 5);
    // The single-threaded result is the reference. The setting holds for the calls that follow,
    // not for one strip, so it is made before each run and the last value, 0, stays in force after
    // this test.
    YOLTTriStripSetThreads(1);
    const SStrips alone = Strip(sphere);
    for (unsigned nThreads : {2u, 5u, 0u})
    {
        YOLTTriStripSetThreads(nThreads);
        const SStrips shared = Strip(sphere);
        EXPECT_EQ(shared.lengths, alone.lengths) << nThreads;
        EXPECT_EQ(shared.indices, alone.indices) << nThreads;
    }
}

// The grid has 2 * 258 * 128 = 66048 triangles, just past the bound, while its 259 * 129 = 33411
// vertices still fit 16-bit indices.
TEST(TriangleStripper, meshes_too_large_for_one_random_order_keep_every_triangle_once)
{
    // Above 65536 triangles the improvement passes take their starts window by window.
    const Indices idx = Grid(258, 128);
    const SStrips s = Strip(idx);
    EXPECT_EQ(s.indices.size(), idx.size() / 3 + 2 * s.lengths.size());
    EXPECT_EQ(Canonical(Decode(s)), Canonical(idx));
    // 66048 / 100 rounds down to 660, so there must be fewer than 660 strips.
    EXPECT_LT(s.lengths.size(), idx.size() / 3 / 100); // strips of a hundred triangles and more
}
