// Speed and quality of the mesh optimisers on generated meshes and on the meshes of real COLLADA
// documents: the vertex-cache triangle sorter (ACMR of a simulated FIFO cache before and after), the
// triangle stripper (strip count and mean length) and the bone batcher (batches, vertex growth).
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
#include "BenchMeshes.h"
#include "BenchOptions.h"
#include "YOLTBoneBatches.h"
#include "YOLTTriangleSorter.h"
#include "YOLTTriangleStripper.h"

using yolbench::medianSeconds;
using yolbench::Mesh;

namespace
{

    // Average cache miss ratio (misses per triangle) of a FIFO cache of `size` entries.
    template<class Index>
    double acmr(const std::vector<Index> &indices, int vertices, int size)
    {
        // No queue is kept: a vertex is in the cache as long as at most `size` insertions have
        // been counted from its stamp on, its own included.
        std::vector<long> stamp(vertices, -1); // FIFO position at insertion, -1: never cached
        long inserted = 0, misses = 0;
        for (Index v : indices)
        {
            // With 16 entries, a vertex stamped 0 is a hit while inserted is at most 16 and a miss
            // at 17. A hit leaves the stamp alone, which makes this first in, first out and not
            // least recently used.
            if (stamp[v] < 0 || inserted - stamp[v] > size)
            {
                stamp[v] = inserted++;
                ++misses;
            }
        }
        // Triangles 0,1,2 and 2,1,3 miss four times, a ratio of 2.0. An empty list gives 0 instead
        // of dividing by zero.
        return indices.empty() ? 0.0 : double(misses) / double(indices.size() / 3);
    }

    // True when `b` holds the triangles of `a`, each with its corners in the same cyclic order.
    template<class Index>
    bool sameTriangles(const std::vector<Index> &a, const std::vector<Index> &b)
    {
        // Brings a list to a form that ignores what the optimisers may change, the order of
        // triangles and the starting corner, but keeps the winding.
        auto canonical = [](const std::vector<Index> &list)
        {
            std::vector<std::array<Index, 3>> tris(list.size() / 3);
            for (size_t t = 0; t < tris.size(); ++t)
            {
                const Index *w = &list[3 * t];
                // Position of the smallest corner, which is rotated to the front: 5,2,9 becomes
                // 2,9,5. The reversed triangle 9,2,5 becomes 2,5,9 and so stays different.
                const int k = w[0] <= w[1] && w[0] <= w[2] ? 0 : w[1] <= w[2] ? 1 : 2;
                tris[t] = {w[k], w[(k + 1) % 3], w[(k + 2) % 3]};
            }
            std::sort(tris.begin(), tris.end());
            return tris;
        };
        return a.size() == b.size() && canonical(a) == canonical(b);
    }

    // Converts without a range check; bench picks an index type wide enough for the mesh's vertex
    // count.
    template<class Index>
    std::vector<Index> narrow(const std::vector<std::uint32_t> &indices)
    {
        return std::vector<Index>(indices.begin(), indices.end());
    }

    // The batcher finds the fields by stride and byte offset, so changes to the layout must go
    // through the sizeof and offsetof arguments in benchMesh.
    struct SkinnedVertex
    {
        float weights[4];
        std::uint8_t bones[4];
    };

    // Two bones per vertex, blended along x (grid) or z (sphere) over `bones` bones.
    std::vector<SkinnedVertex> skin(const Mesh &m, int bones)
    {
        std::vector<SkinnedVertex> out(m.vertices);
        // Anything not named "grid" is spread along z, the meshes of documents included.
        const bool alongZ = m.name != "grid";
        for (int v = 0; v < m.vertices; ++v)
        {
            // The z range from -1 to 1 is mapped to 0 to 1; the grid's x is used as it is.
            const float c = alongZ ? (m.positions[3 * v + 2] + 1.0f) / 2.0f : m.positions[3 * v];
            // The clamp keeps coordinates outside the expected range, as a document's mesh may
            // have, on the first or last bone.
            const float f = std::min(std::max(c, 0.0f), 1.0f) * float(bones - 1);
            // Stops at the last but one bone, so that b0 + 1 still exists. With 40 bones, c = 0.5
            // gives f = 19.5, bones 19 and 20 at half weight each; c = 1 gives f = 39, bones 38
            // and 39 with the full weight on 39.
            const int b0 = std::min(static_cast<int>(f), bones - 2);
            const float w1 = f - float(b0);
            // The two weights add up to 1, and the last two slots stay at weight 0. Bone numbers
            // are stored in a byte, which limits `bones` to 256.
            out[v] = {{1.0f - w1, w1, 0.0f, 0.0f}, {std::uint8_t(b0), std::uint8_t(b0 + 1), 0, 0}};
        }
        return out;
    }

    // Defaults for a run without arguments. The vertex and triangle limits go to the sorter, the
    // bone limit to the batcher, and `sizes` to the mesh generators as the requested size.
    struct Settings
    {
        int runs = 3;
        int vertexLimit = 32, triangleLimit = 64;
        int bones = 40, boneLimit = 8;
        int threads = 0; // stripper threads, 0: as many as the machine runs at once
        std::vector<size_t> sizes = {10000, 100000, 1000000};
        bool sorter = true, stripper = true, batches = true;
        std::string families = "grid,sphere,layers,documents";
        std::vector<std::string> documents; // none given: the sample package's
        // Plain substring search in the comma-separated list, which works because none of the four
        // family names contains another.
        bool has(const char *family) const { return families.find(family) != std::string::npos; }
    };

    // Runs the chosen optimisers one after another on the same unchanged index list, so none of
    // them sees another's output, and checks the sorter and stripper results against that list.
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
                    // The sorter works in place, so each run starts from the original order;
                    // otherwise the later runs would time sorting a sorted list. This copy is part
                    // of the measured time.
                    sorted = source;
                    ok = YOLTGeometrySort(nullptr, sorted.data(), 0, m.vertices, static_cast<int>(triangles),
                                          settings.vertexLimit, settings.triangleLimit, 3u);
                });
            // The ratios and the comparison use the result of the last run. One million triangles
            // in 0.05 s would print as 50.0 ns/tri.
            std::printf("  sorter   %9.3f s %7.1f ns/tri   ACMR FIFO16 %.3f -> %.3f   FIFO32 %.3f -> %.3f%s\n", seconds,
                        1e9 * seconds / double(triangles), acmr(source, m.vertices, 16), acmr(sorted, m.vertices, 16),
                        acmr(source, m.vertices, 32), acmr(sorted, m.vertices, 32),
                        ok && sameTriangles(source, sorted) ? "" : "   FAILED");
        }
        if (settings.stripper)
        {
            // Start as null so that the frees at the top of the first run do nothing. Later runs
            // release the previous result there, and the last one is kept for the check below.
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
            // The strips lie one after another in a single array. A strip of n triangles takes n +
            // 2 indices, which is how far s moves on per strip.
            const Index *s = strips;
            // Testing ok first keeps the loop away from the arrays when stripping failed.
            for (std::uint32_t k = 0; ok && k < count; s += lengths[k] + 2, ++k)
                for (std::uint32_t j = 0; j < lengths[k]; ++j)
                {
                    const bool odd = (j & 1) != 0;
                    // Strip 0,1,2,3 gives 0,1,2 and then, with the swap, 2,1,3. Without it the odd
                    // triangles would face the other way and the comparison would fail.
                    list.insert(list.end(), {odd ? s[j + 1] : s[j], odd ? s[j] : s[j + 1], s[j + 2]});
                }
            // Besides the corners this compares the list lengths, so a lost or doubled triangle
            // fails too.
            ok = ok && sameTriangles(source, list);
            std::printf("  stripper %9.3f s %7.1f ns/tri   %u strips, mean length %.1f%s\n", seconds,
                        1e9 * seconds / double(triangles), count, count ? double(triangles) / count : 0.0,
                        ok ? "" : "   FAILED");
            std::free(strips);
            std::free(lengths);
        }
        if (settings.batches)
        {
            // An ordinary run-time test, so the code after it is compiled for 32-bit indices as
            // well. Returning is fine because this is the last section.
            if (sizeof(Index) != 2)
            {
                std::printf("  batches  n/a: the bone batcher takes 16-bit indices (at most 65535 vertices)\n");
                return;
            }
            // Made once outside the timing, since the batcher reads the vertices through a const
            // pointer.
            const std::vector<SkinnedVertex> vertices = skin(m, settings.bones);
            int result = -1, newCount = 0, batchCount = 0;
            const double seconds = medianSeconds(
                settings.runs,
                [&]
                {
                    // Create gets a writable index pointer, so each run hands it a fresh copy.
                    // Naming uint16_t here, not Index, also lets the 32-bit instance compile.
                    std::vector<std::uint16_t> indices(source.begin(), source.end());
                    CYOLTBoneBatches batches;
                    unsigned char *newVertices = nullptr;
                    // The final 2 is the number of bones per vertex, matching the two slots that
                    // skin fills with weights.
                    result = batches.Create(&newCount, &newVertices, indices.data(), m.vertices,
                                            reinterpret_cast<const unsigned char *>(vertices.data()),
                                            sizeof(SkinnedVertex), offsetof(SkinnedVertex, weights), EYOLTDataTypeFloat,
                                            offsetof(SkinnedVertex, bones), EYOLTDataTypeUnsignedByte,
                                            static_cast<int>(triangles), settings.boneLimit, 2);
                    // Taken out before the batches object goes out of scope. The new vertices and
                    // its three arrays are then freed by hand, so repeated runs don't pile up
                    // memory.
                    batchCount = batches.nBatchCnt;
                    std::free(newVertices);
                    std::free(batches.pnBatches);
                    std::free(batches.pnBatchBoneCnt);
                    std::free(batches.pnBatchOffset);
                });
            // Zero means success. The growth is relative to the input: 10,000 vertices becoming
            // 10,500 print as +5.0%.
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
        // 65,536 vertices have 65,535 as their top index, which still fits 16 bits.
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
    // Replaces the default list. Reading stops at the first piece that isn't a number:
    // "5000,20000" gives both sizes, "5000,x" just 5000.
    auto sizes = [&](const char *value)
    {
        settings.sizes.clear();
        for (const char *p = value; *p;)
        {
            char *end = nullptr;
            const unsigned long n = std::strtoul(p, &end, 10);
            // strtoul consumed nothing, so going on would loop forever at the same place.
            if (end == p)
                break;
            settings.sizes.push_back(n);
            p = *end == ',' ? end + 1 : end;
        }
        return true;
    };
    // Switches on the optimiser whose name matches exactly and turns the other two off.
    auto only = [&](const char *value)
    {
        const std::string what = value;
        settings.sorter = what == "sorter";
        settings.stripper = what == "stripper";
        settings.batches = what == "batches";
        return true;
    };
    const int status = yolbench::parseCommandLine(
        argc, argv,
        "usage: mesh_bench [--runs N] [--sizes 10000,100000,...] [--only sorter|stripper|batches] [--threads N]\n"
        "                  [--families grid,sphere,layers,documents] [DOCUMENT...]\n"
        "  --threads: threads of the stripper (0, the default: as many as the machine runs at once)\n"
        "  DOCUMENT: COLLADA documents (.dae, or .zae unpacked with unzip), converted by ../collada/Collada2MEK;\n"
        "  without any, the human model, the duck and COLLADA.dae of the package assimp-testmodels\n",
        {yolbench::intOption("--runs", settings.runs, 1, INT_MAX),
         yolbench::intOption("--threads", settings.threads, 0, INT_MAX),
         {"--sizes", sizes},
         {"--only", only},
         {"--families",
          [&](const char *value)
          {
              settings.families = value;
              return true;
          }}},
        &settings.documents, false);
    if (status >= 0)
        return status;
    // Done before the first mesh, so all the stripper timings use the same thread count.
    YOLTTriStripSetThreads(static_cast<unsigned>(settings.threads));
    std::printf(
        "Median of %d runs. Sorter blocks: %d vertices, %d triangles (flags 3). Bone batches: 2 bones per vertex.\n",
        settings.runs, settings.vertexLimit, settings.triangleLimit);
    for (size_t size : settings.sizes)
    {
        if (settings.has("grid"))
            bench(yolbench::makeGrid(size), settings);
        // The constant 1234 is the same for each size and each start of the program, so results
        // from separate runs can be compared.
        if (settings.has("sphere"))
            bench(yolbench::makeShuffledSphere(size, 1234u), settings);
        if (settings.has("layers"))
            bench(yolbench::makeLayeredLattice(size), settings);
    }
    if (!settings.has("documents"))
        return 0;
    // The samples are a fallback: naming one document on the command line replaces them all.
    if (settings.documents.empty())
        settings.documents = yolbench::sampleDocuments();
    int exitStatus = 0;
    for (const std::string &document : settings.documents)
    {
        std::vector<Mesh> meshes;
        std::string error;
        // A document that fails to load is reported and skipped, and the remaining ones are still
        // measured.
        if (!yolbench::loadDocumentMeshes(document, yolbench::buildTreeProgram("collada/Collada2MEK"), meshes, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            exitStatus = 1;
            continue;
        }
        for (const Mesh &m : meshes)
            bench(m, settings);
    }
    // Nonzero when a document could not be loaded; the outcome of the mesh checks is in the
    // printed rows.
    return exitStatus;
}
