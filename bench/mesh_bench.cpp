// Speed and quality of the mesh optimisers on generated meshes: the vertex-cache
// triangle sorter (ACMR of a simulated FIFO cache before and after), the triangle
// stripper (strip count and mean length) and the bone batcher (batches, vertex growth).
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchImage.h"
#include "BenchOptions.h"
#include "YOLTBoneBatches.h"
#include "YOLTTriangleSorter.h"
#include "YOLTTriangleStripper.h"

using yolbench::medianSeconds;

namespace
{

    struct Mesh
    {
        std::string name;
        int vertices = 0;
        std::vector<float> positions;       // x, y, z per vertex
        std::vector<std::uint32_t> indices; // 3 per triangle
        size_t Triangles() const { return indices.size() / 3; }
    };

    // A side x side vertex grid in the xy plane, two triangles per cell, row by row.
    Mesh makeGrid(size_t targetTriangles)
    {
        const int side = static_cast<int>(std::lround(std::sqrt(double(targetTriangles) / 2.0))) + 1;
        Mesh m;
        m.name = "grid";
        m.vertices = side * side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                m.positions.insert(m.positions.end(), {float(x) / float(side - 1), float(y) / float(side - 1), 0.0f});
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x)
            {
                const std::uint32_t a = y * side + x, b = a + 1, c = a + side, d = c + 1;
                m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
            }
        return m;
    }

    // A cube sphere (each face an n x n grid, projected onto the unit sphere; every
    // vertex has at most six triangles) whose triangle order and vertex numbers are shuffled.
    Mesh makeShuffledSphere(size_t targetTriangles, unsigned seed)
    {
        const int n = std::max(1, static_cast<int>(std::lround(std::sqrt(double(targetTriangles) / 12.0))));
        struct Face
        {
            int origin[3], du[3], dv[3]; // lattice corner and axes, du x dv pointing outwards
        };
        const Face faces[6] = {{{n, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, n, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                               {{0, 0, n}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}};
        Mesh m;
        m.name = "shuffled sphere";
        std::unordered_map<std::uint64_t, std::uint32_t> lattice;
        auto vertex = [&](const Face &f, int u, int v)
        {
            int p[3];
            for (int a = 0; a < 3; ++a)
                p[a] = f.origin[a] + u * f.du[a] + v * f.dv[a];
            const std::uint64_t key = (std::uint64_t(p[0]) << 40) | (std::uint64_t(p[1]) << 20) | std::uint64_t(p[2]);
            auto found = lattice.emplace(key, static_cast<std::uint32_t>(m.positions.size() / 3));
            if (found.second)
            {
                double x = 2.0 * p[0] / n - 1.0, y = 2.0 * p[1] / n - 1.0, z = 2.0 * p[2] / n - 1.0;
                const double length = std::sqrt(x * x + y * y + z * z);
                m.positions.insert(m.positions.end(), {float(x / length), float(y / length), float(z / length)});
            }
            return found.first->second;
        };
        for (const Face &f : faces)
            for (int v = 0; v < n; ++v)
                for (int u = 0; u < n; ++u)
                {
                    const std::uint32_t a = vertex(f, u, v), b = vertex(f, u + 1, v), c = vertex(f, u, v + 1),
                                        d = vertex(f, u + 1, v + 1);
                    m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
                }
        m.vertices = static_cast<int>(m.positions.size() / 3);

        std::mt19937 random(seed);
        std::vector<std::uint32_t> order(m.Triangles());
        for (size_t t = 0; t < order.size(); ++t)
            order[t] = static_cast<std::uint32_t>(t);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<std::uint32_t> rename(m.vertices);
        for (int v = 0; v < m.vertices; ++v)
            rename[v] = static_cast<std::uint32_t>(v);
        std::shuffle(rename.begin(), rename.end(), random);
        std::vector<std::uint32_t> indices(m.indices.size());
        std::vector<float> positions(m.positions.size());
        for (size_t t = 0; t < order.size(); ++t)
            for (int c = 0; c < 3; ++c)
                indices[3 * t + c] = rename[m.indices[3 * order[t] + c]];
        for (int v = 0; v < m.vertices; ++v)
            std::memcpy(&positions[3 * rename[v]], &m.positions[3 * v], 3 * sizeof(float));
        m.indices.swap(indices);
        m.positions.swap(positions);
        return m;
    }

    // Average cache miss ratio (misses per triangle) of a FIFO cache of `size` entries.
    template<class Index>
    double acmr(const std::vector<Index> &indices, int vertices, int size)
    {
        std::vector<long> stamp(vertices, -1); // FIFO position at insertion, -1: never cached
        long inserted = 0, misses = 0;
        for (Index v : indices)
        {
            if (stamp[v] < 0 || inserted - stamp[v] > size)
            {
                stamp[v] = inserted++;
                ++misses;
            }
        }
        return indices.empty() ? 0.0 : double(misses) / double(indices.size() / 3);
    }

    // True when `b` holds the triangles of `a`, each with its corners in the same cyclic order.
    template<class Index>
    bool sameTriangles(const std::vector<Index> &a, const std::vector<Index> &b)
    {
        auto canonical = [](const std::vector<Index> &list)
        {
            std::vector<std::array<Index, 3>> tris(list.size() / 3);
            for (size_t t = 0; t < tris.size(); ++t)
            {
                const Index *w = &list[3 * t];
                const int k = w[0] <= w[1] && w[0] <= w[2] ? 0 : w[1] <= w[2] ? 1 : 2;
                tris[t] = {w[k], w[(k + 1) % 3], w[(k + 2) % 3]};
            }
            std::sort(tris.begin(), tris.end());
            return tris;
        };
        return a.size() == b.size() && canonical(a) == canonical(b);
    }

    template<class Index>
    std::vector<Index> narrow(const std::vector<std::uint32_t> &indices)
    {
        return std::vector<Index>(indices.begin(), indices.end());
    }

    struct SkinnedVertex
    {
        float weights[4];
        std::uint8_t bones[4];
    };

    // Two bones per vertex, blended along x (grid) or z (sphere) over `bones` bones.
    std::vector<SkinnedVertex> skin(const Mesh &m, int bones)
    {
        std::vector<SkinnedVertex> out(m.vertices);
        const bool alongZ = m.name != "grid";
        for (int v = 0; v < m.vertices; ++v)
        {
            const float c = alongZ ? (m.positions[3 * v + 2] + 1.0f) / 2.0f : m.positions[3 * v];
            const float f = std::min(std::max(c, 0.0f), 1.0f) * float(bones - 1);
            const int b0 = std::min(static_cast<int>(f), bones - 2);
            const float w1 = f - float(b0);
            out[v] = {{1.0f - w1, w1, 0.0f, 0.0f}, {std::uint8_t(b0), std::uint8_t(b0 + 1), 0, 0}};
        }
        return out;
    }

    struct Settings
    {
        int runs = 3;
        int vertexLimit = 32, triangleLimit = 64;
        int bones = 40, boneLimit = 8;
        std::vector<size_t> sizes = {10000, 100000, 1000000};
        bool sorter = true, stripper = true, batches = true;
    };

    template<class Index>
    void benchMesh(const Mesh &m, const Settings &settings)
    {
        const std::vector<Index> source = narrow<Index>(m.indices);
        const size_t triangles = m.Triangles();
        std::printf("%s: %zu triangles, %d vertices, %s indices\n", m.name.c_str(), triangles, m.vertices,
                    sizeof(Index) == 2 ? "16-bit" : "32-bit");

        if (settings.sorter)
        {
            std::vector<Index> sorted;
            bool ok = true;
            const double seconds = medianSeconds(
                settings.runs,
                [&]
                {
                    sorted = source;
                    ok = YOLTGeometrySort(nullptr, sorted.data(), 0, m.vertices, static_cast<int>(triangles),
                                          settings.vertexLimit, settings.triangleLimit, 3u);
                });
            std::printf("  sorter   %9.3f s   ACMR FIFO16 %.3f -> %.3f   FIFO32 %.3f -> %.3f%s\n", seconds,
                        acmr(source, m.vertices, 16), acmr(sorted, m.vertices, 16), acmr(source, m.vertices, 32),
                        acmr(sorted, m.vertices, 32), ok && sameTriangles(source, sorted) ? "" : "   FAILED");
        }
        if (settings.stripper)
        {
            Index *strips = nullptr;
            std::uint32_t *lengths = nullptr;
            std::uint32_t count = 0;
            bool ok = true;
            const double seconds = medianSeconds(settings.runs,
                                                 [&]
                                                 {
                                                     std::free(strips);
                                                     std::free(lengths);
                                                     ok = YOLTTriStrip(&strips, &lengths, &count, source.data(),
                                                                       static_cast<std::uint32_t>(triangles));
                                                 });
            // Back to a list (odd triangles of a strip swap their first two corners) to check the result.
            std::vector<Index> list;
            const Index *s = strips;
            for (std::uint32_t k = 0; ok && k < count; s += lengths[k] + 2, ++k)
                for (std::uint32_t j = 0; j < lengths[k]; ++j)
                {
                    const bool odd = (j & 1) != 0;
                    list.insert(list.end(), {odd ? s[j + 1] : s[j], odd ? s[j] : s[j + 1], s[j + 2]});
                }
            ok = ok && sameTriangles(source, list);
            std::printf("  stripper %9.3f s   %u strips, mean length %.1f%s\n", seconds, count,
                        count ? double(triangles) / count : 0.0, ok ? "" : "   FAILED");
            std::free(strips);
            std::free(lengths);
        }
        if (settings.batches)
        {
            if (sizeof(Index) != 2)
            {
                std::printf("  batches  n/a: the bone batcher takes 16-bit indices (at most 65535 vertices)\n");
                return;
            }
            const std::vector<SkinnedVertex> vertices = skin(m, settings.bones);
            int result = -1, newCount = 0, batchCount = 0;
            const double seconds = medianSeconds(
                settings.runs,
                [&]
                {
                    std::vector<std::uint16_t> indices(source.begin(), source.end());
                    CYOLTBoneBatches batches;
                    unsigned char *newVertices = nullptr;
                    result = batches.Create(&newCount, &newVertices, indices.data(), m.vertices,
                                            reinterpret_cast<const unsigned char *>(vertices.data()),
                                            sizeof(SkinnedVertex), offsetof(SkinnedVertex, weights), EYOLTDataTypeFloat,
                                            offsetof(SkinnedVertex, bones), EYOLTDataTypeUnsignedByte,
                                            static_cast<int>(triangles), settings.boneLimit, 2);
                    batchCount = batches.nBatchCnt;
                    std::free(newVertices);
                    std::free(batches.pnBatches);
                    std::free(batches.pnBatchBoneCnt);
                    std::free(batches.pnBatchOffset);
                });
            if (result == 0)
                std::printf("  batches  %9.3f s   %d bones, limit %d: %d batches, vertices %d -> %d (+%.1f%%)\n",
                            seconds, settings.bones, settings.boneLimit, batchCount, m.vertices, newCount,
                            100.0 * (newCount - m.vertices) / m.vertices);
            else
                std::printf("  batches  %9.3f s   result %d\n", seconds, result);
        }
    }

    void bench(const Mesh &m, const Settings &settings)
    {
        if (m.vertices <= 65536)
            benchMesh<std::uint16_t>(m, settings);
        else
            benchMesh<std::uint32_t>(m, settings);
        std::fflush(stdout);
    }

} // namespace

int main(int argc, char **argv)
{
    Settings settings;
    auto sizes = [&](const char *value)
    {
        settings.sizes.clear();
        for (const char *p = value; *p;)
        {
            char *end = nullptr;
            const unsigned long n = std::strtoul(p, &end, 10);
            if (end == p)
                break;
            settings.sizes.push_back(n);
            p = *end == ',' ? end + 1 : end;
        }
        return true;
    };
    auto only = [&](const char *value)
    {
        const std::string what = value;
        settings.sorter = what == "sorter";
        settings.stripper = what == "stripper";
        settings.batches = what == "batches";
        return true;
    };
    const int status = yolbench::parseCommandLine(
        argc, argv, "usage: mesh_bench [--runs N] [--sizes 10000,100000,...] [--only sorter|stripper|batches]\n",
        {yolbench::intOption("--runs", settings.runs, 1, INT_MAX), {"--sizes", sizes}, {"--only", only}});
    if (status >= 0)
        return status;
    std::printf(
        "Median of %d runs. Sorter blocks: %d vertices, %d triangles (flags 3). Bone batches: 2 bones per vertex.\n",
        settings.runs, settings.vertexLimit, settings.triangleLimit);
    for (size_t size : settings.sizes)
    {
        bench(makeGrid(size), settings);
        bench(makeShuffledSphere(size, 1234u), settings);
    }
    return 0;
}
