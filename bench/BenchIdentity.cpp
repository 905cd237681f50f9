// Hashes of the codecs' and mesh optimisers' results.
#include "BenchIdentity.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "YOLTCCompressor.h"
#include "YOLTTriangleSorter.h"
#include "YOLTTriangleStripper.h"
#include "YOLTestHash.h"
#include "etc_conversion.h"

namespace yolbench
{
    namespace
    {
        // Sorts private copies of the mesh, because the sorter permutes the arrays it is given and
        // the caller's mesh is const. The hash is taken over those copies even when the sorter
        // refuses, so a caller must look at refused before comparing it.
        template<class Index>
        std::uint64_t sorterAs(const Mesh &mesh, unsigned int flags, bool &refused)
        {
            std::vector<Index> indices(mesh.indices.begin(), mesh.indices.end());
            std::vector<float> positions = mesh.positions;
            // Bit value 2 in flags leaves the vertices out: flags 3 gives 3 & 2 = 2, so a null
            // pointer and stride 0 are passed, while flags 0 passes the positions with a stride of
            // 12 bytes, three floats.
            const bool withVertices = (flags & 2u) == 0;
            refused =
                !YOLTGeometrySort(withVertices ? positions.data() : nullptr, indices.data(), withVertices ? 12 : 0,
                                  mesh.vertices, static_cast<int>(mesh.Triangles()), 32, 64, flags);
            std::uint64_t hash = yol_test::Fnv1a64(indices.data(), indices.size() * sizeof(Index));
            // The index hash seeds this one, so a single value covers both arrays and depends on
            // their order.
            if (withVertices)
                hash = yol_test::Fnv1a64(positions.data(), positions.size() * sizeof(float), hash);
            return hash;
        }

        template<class Index>
        std::uint64_t stripperAs(const Mesh &mesh, std::uint32_t &count, bool &refused)
        {
            const std::vector<Index> indices(mesh.indices.begin(), mesh.indices.end());
            Index *strips = nullptr;
            std::uint32_t *lengths = nullptr;
            // The count is hashed even after a refusal, so it needs a defined value before the
            // call.
            count = 0;
            refused =
                !YOLTTriStrip(&strips, &lengths, &count, indices.data(), static_cast<std::uint32_t>(mesh.Triangles()));
            std::uint64_t hash = yol_test::Fnv1a64(&count, sizeof count);
            if (!refused)
            {
                // A strip of n triangles takes n + 2 indices and the strips lie end to end:
                // lengths 4 and 1 give 6 + 3 = 9 indices.
                size_t total = 0;
                for (std::uint32_t k = 0; k < count; ++k)
                    total += lengths[k] + 2;
                hash = yol_test::Fnv1a64(lengths, count * sizeof(std::uint32_t), hash);
                hash = yol_test::Fnv1a64(strips, total * sizeof(Index), hash);
            }
            // Both arrays belong to this function after the call; free accepts null, so a pointer
            // still null needs no test.
            std::free(strips);
            std::free(lengths);
            return hash;
        }
    } // namespace

    std::uint64_t hashETC(const BenchImage &image, int mode, int alphaKind, unsigned int threads)
    {
        std::vector<std::uint8_t> input = image.rgba, blocks(image.rgba.size());
        const int bytes = yoltexlib::ETCTextureCompress(input.data(), blocks.data(), image.width, image.height, mode,
                                                        alphaKind, threads);
        // A negative result is raised to 0 before the cast, which would otherwise turn it into a
        // huge length.
        return yol_test::Fnv1a64(blocks.data(), static_cast<size_t>(std::max(bytes, 0)));
    }

    std::uint64_t hashYOLTC(const BenchImage &image, bool is2bpp, int iterations, bool chain, bool &refused)
    {
        size_t bytes = 0;
        // Only the width is read, so the image must be square. A side of 8 with chain adds up
        // levels 8, 4, 2 and 1; halving 1 gives 0 and ends the loop.
        for (int side = image.width; side >= 1; side /= 2)
        {
            bytes += static_cast<size_t>(YOLTCLevelSize(side, side, is2bpp ? 1 : 0));
            if (!chain)
                break;
        }
        std::vector<std::uint8_t> blocks(bytes);
        refused = YOLTexLibYOLTCCompress(image.rgba.data(), blocks.data(), image.width, image.height, chain ? 1 : 0,
                                         image.hasAlpha ? 1 : 0, 0, is2bpp ? 1 : 0, iterations, iterations) != 1;
        return yol_test::Fnv1a64(blocks.data(), blocks.size());
    }

    std::uint64_t hashSorter(const Mesh &mesh, unsigned int flags, bool &refused)
    {
        // With 65536 vertices the highest index is 65535, the last that fits 16 bits. The index
        // width changes the bytes hashed, so moving this limit changes the hashes of meshes near
        // it.
        return mesh.vertices <= 65536 ? sorterAs<std::uint16_t>(mesh, flags, refused)
                                      : sorterAs<std::uint32_t>(mesh, flags, refused);
    }

    std::uint64_t hashStripper(const Mesh &mesh, std::uint32_t &strips, bool &refused)
    {
        return mesh.vertices <= 65536 ? stripperAs<std::uint16_t>(mesh, strips, refused)
                                      : stripperAs<std::uint32_t>(mesh, strips, refused);
    }

} // namespace yolbench
