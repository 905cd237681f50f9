// Field packing and unpacking of ETC1 colour blocks, shared by the decoders and the encoder.
#pragma once

#include <algorithm>
#include <cstdint>

namespace yoltexlib
{
    namespace etc
    {

        inline int expand4(int c)
        {
            return (c << 4) | c;
        }
        inline int expand5(int c)
        {
            return (c << 3) | (c >> 2);
        }
        inline int clamp255(int v)
        {
            return std::min(255, std::max(0, v));
        }

        // Texel (x, y) of a packed RGB image.
        inline unsigned char *texel(unsigned char *image, int width, int x, int y)
        {
            return image + 3 * (static_cast<std::ptrdiff_t>(y) * width + x);
        }

        // Word 1 of a differential block; c1 and c2 are 5-bit colours with c2 - c1 in -4..3.
        inline std::uint32_t packDifferential(const int *c1, const int *c2, unsigned int table1, unsigned int table2,
                                              bool flip)
        {
            std::uint32_t w = 0;
            for (int c = 0; c < 3; ++c)
                w |= (static_cast<std::uint32_t>(c1[c]) << (27 - 8 * c)) |
                     (static_cast<std::uint32_t>((c2[c] - c1[c]) & 7) << (24 - 8 * c));
            return w | (table1 << 5) | (table2 << 2) | 2u | (flip ? 1u : 0u);
        }

        // Word 1 of an individual block; c1 and c2 are 4-bit colours.
        inline std::uint32_t packIndividual(const int *c1, const int *c2, unsigned int table1, unsigned int table2,
                                            bool flip)
        {
            std::uint32_t w = 0;
            for (int c = 0; c < 3; ++c)
                w |= (static_cast<std::uint32_t>(c1[c]) << (28 - 8 * c)) |
                     (static_cast<std::uint32_t>(c2[c]) << (24 - 8 * c));
            return w | (table1 << 5) | (table2 << 2) | (flip ? 1u : 0u);
        }

        // Word 2 from the bit planes of the two halves.
        inline std::uint32_t packIndices(bool flip, std::uint32_t msb1, std::uint32_t lsb1, std::uint32_t msb2,
                                         std::uint32_t lsb2)
        {
            if (flip)
                return (((msb2 << 2) | msb1) << 16) | ((lsb2 << 2) | lsb1);
            return (msb2 << 24) | (msb1 << 16) | (lsb2 << 8) | lsb1;
        }

        // Decodes a colour block; rgb[y][x] receives texel (x, y).
        void decodeColourBlock(std::uint32_t word1, std::uint32_t word2, unsigned char rgb[4][4][3]);

        inline std::uint32_t readBE32(const unsigned char *p)
        {
            return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
                   (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
        }

        inline void writeBE32(unsigned char *p, std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
        }

    } // namespace etc
} // namespace yoltexlib
