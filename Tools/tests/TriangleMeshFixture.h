// Test meshes of the triangle sorter and stripper: grids, UV spheres, seeded random and shuffled lists,
// and a comparison of two lists as the same triangles with the same winding.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace mesh_fixture
{
    using Tri = std::array<uint16_t, 3>;
    using Indices = std::vector<uint16_t>;

    inline Indices Flatten(const std::vector<Tri> &tris)
    {
        Indices out;
        for (const Tri &t : tris)
            out.insert(out.end(), t.begin(), t.end());
        return out;
    }

    // Triangles as a sorted multiset, each rotated to start at its smallest
    // corner: equal when the same triangles with the same winding are present.
    inline std::vector<Tri> Canonical(const Indices &idx)
    {
        std::vector<Tri> tris;
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
        {
            Tri t = {idx[i], idx[i + 1], idx[i + 2]};
            const size_t m = std::min_element(t.begin(), t.end()) - t.begin();
            std::rotate(t.begin(), t.begin() + m, t.end());
            tris.push_back(t);
        }
        std::sort(tris.begin(), tris.end());
        return tris;
    }

    // w x h quads of (w + 1) x (h + 1) vertices, two triangles each, row by row.
    inline Indices Grid(int w, int h)
    {
        Indices idx;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const uint16_t a = static_cast<uint16_t>(y * (w + 1) + x);
                const uint16_t b = static_cast<uint16_t>(a + 1);
                const uint16_t c = static_cast<uint16_t>(a + w + 1);
                const uint16_t d = static_cast<uint16_t>(c + 1);
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        }
        return idx;
    }

    // The triangles of the list in a seeded random order.
    inline Indices Shuffled(const Indices &idx, unsigned seed)
    {
        std::vector<Tri> tris;
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            tris.push_back({idx[i], idx[i + 1], idx[i + 2]});
        std::mt19937 rng(seed);
        std::shuffle(tris.begin(), tris.end(), rng);
        return Flatten(tris);
    }

    // Vertices of Sphere(rings, segments): the two poles and segments per inner ring.
    inline int SphereVertices(int rings, int segments)
    {
        return 2 + (rings - 1) * segments;
    }

    // A closed UV sphere (poles shared), segment by segment.
    inline Indices Sphere(int rings, int segments)
    {
        Indices idx;
        const uint16_t north = 0, south = static_cast<uint16_t>(SphereVertices(rings, segments) - 1);
        auto ring = [&](int r, int s) { return static_cast<uint16_t>(1 + (r - 1) * segments + (s % segments)); };
        for (int s = 0; s < segments; ++s)
        {
            idx.insert(idx.end(), {north, ring(1, s + 1), ring(1, s)});
            idx.insert(idx.end(), {south, ring(rings - 1, s), ring(rings - 1, s + 1)});
            for (int r = 1; r < rings - 1; ++r)
            {
                idx.insert(idx.end(), {ring(r, s), ring(r, s + 1), ring(r + 1, s)});
                idx.insert(idx.end(), {ring(r, s + 1), ring(r + 1, s + 1), ring(r + 1, s)});
            }
        }
        return idx;
    }

    // nTriangles seeded random triangles over nVertices vertices; without bDegenerates no triangle repeats a vertex.
    inline Indices RandomMesh(int nVertices, int nTriangles, unsigned seed, bool bDegenerates)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> pick(0, nVertices - 1);
        Indices idx;
        for (int t = 0; t < nTriangles; ++t)
        {
            uint16_t a = static_cast<uint16_t>(pick(rng)), b, c;
            do
                b = static_cast<uint16_t>(pick(rng));
            while (!bDegenerates && b == a);
            do
                c = static_cast<uint16_t>(pick(rng));
            while (!bDegenerates && (c == a || c == b));
            idx.insert(idx.end(), {a, b, c});
        }
        return idx;
    }
} // namespace mesh_fixture
