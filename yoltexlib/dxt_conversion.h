// DXT1 to DXT5 (BC1 to BC3) block codec on caller-owned buffers.
#pragma once

#include <cstdint>

namespace yoltexlib
{

    // Decodes width x height texels of DXT type 1..5 into 32-bit words
    // A<<24 | R<<16 | G<<8 | B (bytes B, G, R, A on little-endian hosts).
    // Only whole blocks are decoded. Returns the size of the block data:
    // width*height/2 for type 1, width*height for the others; 0, with nothing written, for
    // another type, an empty image or a size that does not fit an int.
    int D3DTTextureDecompressDXT(void *src, int width, int height, void *dst, int type);

    // Encodes width x height texels of bytes R, G, B, A into DXT type 1..5 blocks.
    // Only whole blocks are encoded. Returns the size of the block data as the decoder does.
    int D3DTTextureCompressDXT(void *src, void *dst, int width, int height, int type);

    // Explicit alpha part of one block: four 16-bit row words. src is the block's
    // top-left texel, width the source row length in texels.
    void storeAlpha(const std::uint32_t *src, std::uint16_t *dst, int width);

    // Interpolated alpha part of one block: two 32-bit words (alpha 0, alpha 1, 48 index bits).
    void storeInterpolatedAlpha(const std::uint32_t *src, std::uint32_t *dst, int width);

    // Eight-entry palette of an interpolated alpha part (eight-value mode when a0 > a1).
    void interpolatedAlphaPalette(unsigned int a0, unsigned int a1, unsigned int *palette);

    // Counts distinct 5:6:5 colours of 16 texels: 1, 2 or 3 (three or more); the first
    // one or two are left in colours[0..1].
    int countColours(const float *red, const float *green, const float *blue, std::uint16_t *colours);

    // 1 when any of the 16 alphas is 0, else 0.
    int hasBlockAlpha(const unsigned int *alphas);

} // namespace yoltexlib
