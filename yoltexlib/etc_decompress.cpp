// ETC1 decoders: whole images to RGBA8 (with optional alpha blocks) and single blocks to packed RGB.
#include "etc_conversion.h"

#include "dxt_conversion.h"
#include "etc_block.h"

#include <climits>

namespace yoltexlib
{

    // Shared by the image and single-block decoders below. word1 carries both base colours, two
    // table numbers and the mode and flip bits; word2 carries a 2-bit index per texel. Each texel
    // is its half's base plus one modifier applied to all three channels, clamped to a byte.
    void etc::decodeColourBlock(std::uint32_t word1, std::uint32_t word2, unsigned char rgb[4][4][3])
    {
        int base1[3], base2[3];
        for (int c = 0; c < 3; ++c)
        {
            if (word1 & 2u)
            {
                const int b = static_cast<int>((word1 >> (27 - 8 * c)) & 31);
                // The xor and subtraction sign-extend three bits: 3 stays 3, 4 becomes -4 and 7
                // becomes -1.
                const int delta = static_cast<int>(((word1 >> (24 - 8 * c)) & 7) ^ 4) - 4;
                base1[c] = expand5(b);
                // A sum outside 0..31 has no meaning in the format; clamp it.
                base2[c] = expand5(std::min(31, std::max(0, b + delta)));
            }
            else
            {
                base1[c] = expand4(static_cast<int>((word1 >> (28 - 8 * c)) & 15));
                base2[c] = expand4(static_cast<int>((word1 >> (24 - 8 * c)) & 15));
            }
        }
        const unsigned int table1 = (word1 >> 5) & 7, table2 = (word1 >> 2) & 7;
        const bool flip = (word1 & 1u) != 0;
        for (int x = 0; x < 4; ++x)
        {
            for (int y = 0; y < 4; ++y)
            {
                // Indices run down the columns: the texel at x 1, y 2 is number 6, with its high
                // bit at bit 22 of word2 and its low bit at bit 6.
                const int i = 4 * x + y;
                const unsigned int p = (((word2 >> (16 + i)) & 1u) << 1) | ((word2 >> i) & 1u);
                const bool second = flip ? y >= 2 : x >= 2;
                const int *base = second ? base2 : base1;
                const int m = mod[second ? table2 : table1][p];
                for (int c = 0; c < 3; ++c)
                    rgb[y][x][c] = static_cast<unsigned char>(clamp255(base[c] + m));
            }
        }
    }

    int ETCTextureDecompress(void const *src, int const &width, int const &height, void *dst, int const &alphaKind)
    {
        if (alphaKind < 0 || alphaKind > 2 || width <= 0 || height <= 0)
            return 0;
        // Source size: eight colour bytes per 16 texels, plus eight alpha bytes when present, so 8
        // by 8 gives 32 or 64. The product is formed in long long because it can exceed int, the
        // return type.
        const long long texels = static_cast<long long>(width) * height;
        const long long bytes = alphaKind == 0 ? texels / 2 : texels;
        if (bytes > INT_MAX)
            return 0;

        const unsigned char *in = static_cast<const unsigned char *>(src);
        unsigned char *out = static_cast<unsigned char *>(dst);
        for (int y0 = 0; y0 + 4 <= height; y0 += 4)
        {
            for (int x0 = 0; x0 + 4 <= width; x0 += 4)
            {
                unsigned int alpha[16];
                if (alphaKind == 1)
                {
                    // Explicit alpha holds two texels per byte in row order, low nibble first; 17
                    // stretches 0..15 to 0..255, so 8 becomes 136.
                    for (int k = 0; k < 16; ++k)
                        alpha[k] = ((in[k / 2] >> (4 * (k & 1))) & 15u) * 17;
                    in += 8;
                }
                else if (alphaKind == 2)
                {
                    unsigned int palette[8];
                    interpolatedAlphaPalette(in[0], in[1], palette);
                    std::uint64_t codes = 0;
                    // Puts in[2] lowest, because the 3-bit codes cross byte boundaries: texel 5
                    // uses bits 15 to 17, from in[3] and in[4].
                    for (int i = 5; i >= 0; --i)
                        codes = (codes << 8) | in[2 + i];
                    for (int k = 0; k < 16; ++k)
                        alpha[k] = palette[(codes >> (3 * k)) & 7];
                    in += 8;
                }
                else
                    std::fill(alpha, alpha + 16, 255u);

                unsigned char rgb[4][4][3];
                etc::decodeColourBlock(etc::readBE32(in), etc::readBE32(in + 4), rgb);
                in += 8;
                for (int y = 0; y < 4; ++y)
                {
                    // Widened before multiplying, since four output bytes per texel can take the
                    // offset past int even when the source size fits.
                    unsigned char *row = out + 4 * (static_cast<std::size_t>(y0 + y) * width + x0);
                    for (int x = 0; x < 4; ++x)
                    {
                        row[4 * x + 0] = rgb[y][x][0];
                        row[4 * x + 1] = rgb[y][x][1];
                        row[4 * x + 2] = rgb[y][x][2];
                        row[4 * x + 3] = static_cast<unsigned char>(alpha[4 * y + x]);
                    }
                }
            }
        }
        return static_cast<int>(bytes);
    }

    // Writes three bytes per texel and leaves the rest of the image alone. startx and starty count
    // texels, and all 16 must lie inside the image, as nothing here checks bounds.
    void decompressBlockDiffFlip(unsigned int word1, unsigned int word2, unsigned char *image, int width,
                                 int /*height*/, int startx, int starty)
    {
        unsigned char rgb[4][4][3];
        etc::decodeColourBlock(word1, word2, rgb);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::copy(rgb[y][x], rgb[y][x] + 3, etc::texel(image, width, startx + x, starty + y));
    }

} // namespace yoltexlib
