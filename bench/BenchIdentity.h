// Hashes of the codecs' and mesh optimisers' results, by which the benchmarks and the tests check that an
// input still gives the recorded output byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "BenchImage.h"
#include "BenchMeshes.h"

namespace yolbench
{

    // ETC1 blocks of an image (sides multiples of 4) in `mode` with `alphaKind`, encoded on `threads` threads.
    std::uint64_t hashETC(const BenchImage &image, int mode, int alphaKind, unsigned int threads);

    // YOLTC blocks of a square power-of-two image: the level alone, or with `chain` the whole box-filtered MIP
    // chain in one call. `refused` tells whether the compressor declined (the hash is then of zeros).
    std::uint64_t hashYOLTC(const BenchImage &image, bool is2bpp, int iterations, bool chain, bool &refused);

    // The sorter's result with blocks of 32 vertices and 64 triangles: the index list with flags 3, the index list
    // and the permuted vertex positions with flags 0 (16-bit indices up to 65536 vertices, 32-bit above).
    std::uint64_t hashSorter(const Mesh &mesh, unsigned int flags, bool &refused);

    // The stripper's result: strip count, lengths and strip indices; `strips` receives the count.
    std::uint64_t hashStripper(const Mesh &mesh, std::uint32_t &strips, bool &refused);

} // namespace yolbench
