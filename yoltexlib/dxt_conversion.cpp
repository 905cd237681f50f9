// DXT1 to DXT5 codec: block decoder, and a compressor that fits each block's
// colours along their principal axis (power iteration on the colour scatter matrix).
#include "dxt_conversion.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>

#include "YOLTBytes.h"

namespace yoltexlib
{
    namespace
    {

        // Texel numbers k run 0..15 in row order all through this codec: row k / kBlock, column k
        // % kBlock.
        constexpr int kBlock = 4;

        // The value is cut to 32 bits, so this serves fields of at most four bytes; the alpha
        // fields of six and eight bytes go through readLE64.
        std::uint32_t readLE(const unsigned char *p, int bytes)
        {
            return static_cast<std::uint32_t>(YOLTLoadLE(p, bytes));
        }

        void writeLE(unsigned char *p, std::uint32_t v, int bytes)
        {
            YOLTStoreLE(p, v, bytes);
        }

        // Keeps the full 64 bits, which the 48 index bits of an interpolated alpha part and the 64
        // bits of an explicit one need.
        std::uint64_t readLE64(const unsigned char *p, int bytes)
        {
            return YOLTLoadLE(p, bytes);
        }

        // A texel of the source seen as a 32-bit word: R in bits 0-7, A in bits 24-31.
        std::uint32_t texelWord(const std::uint32_t *base, int index)
        {
            std::uint32_t w;
            // The word is copied bytewise because base is cast from a plain byte buffer and need
            // not be aligned for a 32-bit read.
            std::memcpy(&w, reinterpret_cast<const unsigned char *>(base) + 4 * static_cast<std::ptrdiff_t>(index), 4);
            return w;
        }

        // block points at the block's top-left texel inside the whole image, so a step down one
        // row is width texels. With width 64, k = 6 is row 1, column 2, which is word 66.
        unsigned int texelAlpha(const std::uint32_t *block, int width, int k)
        {
            return texelWord(block, (k / kBlock) * width + k % kBlock) >> 24;
        }

        // Shared gate of both codec entry points: on false they return result at once, which is
        // then 0, before touching either buffer.
        bool blockSize(int width, int height, int type, int &result)
        {
            if (width <= 0 || height <= 0 || type < 1 || type > 5)
            {
                result = 0;
                return false;
            }
            // Widened before multiplying, since the product of two valid ints can exceed an int.
            // 65536 x 65536 gives 4294967296 here and is then turned down by the INT_MAX test.
            long long texels = static_cast<long long>(width) * height;
            // A type 1 block spends 8 bytes on 16 texels and the other types spend 16. A 16 x 8
            // image therefore takes 64 or 128 bytes.
            long long bytes = type == 1 ? texels / 2 : texels;
            if (bytes > INT_MAX)
            {
                result = 0;
                return false;
            }
            result = static_cast<int>(bytes);
            return true;
        }

        // Channels are held wider than 8 bits so that the palette's weighted sums fit: 21 * 255 +
        // 11 * 255 is 8160.
        struct Rgb8
        {
            unsigned int r, g, b;
        };

        // The top bits are repeated in the freed low bits, so that the largest code reaches full
        // scale. Red 31 becomes 248 | 7 = 255 and red 16 becomes 128 | 4 = 132, while 0 stays 0.
        Rgb8 expand565(unsigned int c)
        {
            unsigned int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
            return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
        }

        // Red goes to bits 16-23 here, whereas loadBlock takes red from byte 0 of a texel, so
        // decoded words and compressor input have different channel orders on little-endian hosts.
        std::uint32_t packTexel(Rgb8 c, unsigned int alpha)
        {
            return (alpha << 24) | (c.r << 16) | (c.g << 8) | c.b;
        }

        // Low bits are dropped, not rounded, and inputs must be 0..255 or a channel spills into
        // its neighbour. (200, 100, 50) gives 0xC800 | 0x0320 | 6 = 0xCB26.
        std::uint16_t pack565(unsigned int r, unsigned int g, unsigned int b)
        {
            return static_cast<std::uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
        }

        // Builds a four-entry colour palette and, for types 2 to 5, a separate alpha, then looks
        // up each texel by its index bits. In those types the alpha part fills the first 8 bytes
        // and the colour part follows it; type 1 has the colour part alone.
        void decodeBlock(const unsigned char *block, int type, std::uint32_t *texels)
        {
            const bool dxt1 = type == 1;
            const unsigned char *colour = dxt1 ? block : block + 8;
            const unsigned int c0 = readLE(colour, 2), c1 = readLE(colour + 2, 2);
            const std::uint32_t indices = readLE(colour + 4, 4);
            const Rgb8 e0 = expand565(c0), e1 = expand565(c1);
            // Types 2 to 5 leave the palette's alpha byte at 0 because the real alpha is ORed in
            // for each texel below; a 255 here would swallow it.
            const unsigned int opaque = dxt1 ? 255 : 0;

            std::uint32_t palette[4];
            palette[0] = packTexel(e0, opaque);
            palette[1] = packTexel(e1, opaque);
            // The three-colour mode belongs to DXT1; the colour part of DXT2..5 is always four-colour.
            if (c0 > c1 || !dxt1)
            {
                // The weights 21/32 and 11/32 stand close to two thirds and one third and need
                // only a shift. Between 255 and 0 the two inner values are 5355 >> 5 = 167 and
                // 2805 >> 5 = 87.
                palette[2] = packTexel(
                    {(21 * e0.r + 11 * e1.r) >> 5, (21 * e0.g + 11 * e1.g) >> 5, (21 * e0.b + 11 * e1.b) >> 5}, opaque);
                palette[3] = packTexel(
                    {(11 * e0.r + 21 * e1.r) >> 5, (11 * e0.g + 21 * e1.g) >> 5, (11 * e0.b + 21 * e1.b) >> 5}, opaque);
            }
            else
            {
                palette[2] = packTexel({(e0.r + e1.r) >> 1, (e0.g + e1.g) >> 1, (e0.b + e1.b) >> 1}, opaque);
                // Index 3 of the three-colour mode is transparent black, so the alpha byte is
                // cleared along with the colour.
                palette[3] = 0;
            }

            // Filled only for types 4 and 5, and read only for them in the texel loop.
            unsigned int alphaPal[8];
            std::uint64_t alphaBits = 0;
            if (type == 2 || type == 3)
                alphaBits = readLE64(block, 8);
            else if (type == 4 || type == 5)
            {
                // The two end alphas take one byte each; the remaining six bytes hold sixteen
                // 3-bit indices.
                interpolatedAlphaPalette(block[0], block[1], alphaPal);
                alphaBits = readLE64(block + 2, 6);
            }

            for (int k = 0; k < 16; ++k)
            {
                // Texel k has its two index bits at 2k, so texel 0 sits lowest and texel 5 uses
                // bits 10 and 11. Multiplying a 4-bit alpha by 17 spreads 0..15 over 0..255, so 10
                // becomes 170.
                std::uint32_t t = palette[(indices >> (2 * k)) & 3];
                if (type == 2 || type == 3)
                    t |= static_cast<std::uint32_t>(((alphaBits >> (4 * k)) & 15) * 17) << 24;
                else if (type == 4 || type == 5)
                    t |= static_cast<std::uint32_t>(alphaPal[(alphaBits >> (3 * k)) & 7]) << 24;
                texels[k] = t;
            }
        }

        // The 16 texels of one block being compressed.
        struct SourceBlock
        {
            // Colours are floats because centreColours later replaces them with signed offsets
            // from the mean. The alphas keep their 0..255 values throughout.
            float r[16], g[16], b[16];
            unsigned int a[16];
        };

        // x0 and y0 name the block's top-left texel, and the whole 4 x 4 area must lie inside the
        // image; the compressor's loop bounds see to that.
        SourceBlock loadBlock(const unsigned char *src, int width, int x0, int y0)
        {
            SourceBlock blk;
            for (int k = 0; k < 16; ++k)
            {
                const unsigned char *p =
                    src + 4 * (static_cast<std::ptrdiff_t>(y0 + k / kBlock) * width + x0 + k % kBlock);
                blk.r[k] = p[0];
                blk.g[k] = p[1];
                blk.b[k] = p[2];
                blk.a[k] = p[3];
            }
            return blk;
        }

        std::uint16_t packFloat(const float *c)
        {
            // Mean plus projection can fall outside 0..255, so each channel is clamped before the
            // conversion; turning a negative float into an unsigned int is undefined. The fraction
            // is then cut off.
            unsigned int ch[3];
            for (int i = 0; i < 3; ++i)
                ch[i] = static_cast<unsigned int>(std::min(255.0f, std::max(0.0f, c[i])));
            return pack565(ch[0], ch[1], ch[2]);
        }

        // The colour half of a block in stored order. For type 1 the order of c0 and c1 also
        // selects the palette mode, so swapping them means remapping the indices as well.
        struct ColourPart
        {
            std::uint16_t c0 = 0, c1 = 0;
            std::uint32_t indices = 0;
        };

        // Power iteration on the scatter matrix: the number of steps and the change of direction that ends it.
        constexpr int kMaxAxisIterations = 100;
        constexpr float kAxisTolerance = 0.00001f;

        // Covariance: moves the block's colours to their mean (returned in mean) and sums their scatter matrix.
        void centreColours(SourceBlock &blk, float mean[3], float scatter[3][3])
        {
            mean[0] = mean[1] = mean[2] = 0;
            for (int k = 0; k < 16; ++k)
            {
                mean[0] += blk.r[k];
                mean[1] += blk.g[k];
                mean[2] += blk.b[k];
            }
            for (int i = 0; i < 3; ++i)
                mean[i] *= 0.0625f;
            // The subtraction needs the finished mean and overwrites the block. Work that needs
            // the original 0..255 colours, such as countColours, has to run before this.
            float *ch[3] = {blk.r, blk.g, blk.b};
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 16; ++k)
                    ch[c][k] -= mean[c];

            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    scatter[i][j] = 0;
            // The sums are not divided by the texel count: principalAxis normalises its vector at
            // each step, so a common scale does not change the direction.
            for (int k = 0; k < 16; ++k)
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        scatter[i][j] += ch[i][k] * ch[j][k];
        }

        // Principal axis: the scatter matrix's dominant direction as a unit vector. False when the colours give
        // no direction at all; a later step without one keeps the axis found so far.
        bool principalAxis(const float scatter[3][3], float axis[3])
        {
            // The start vector has length sqrt(3), not 1. The first unit vector is thus at least
            // 0.73 away from it, and the tolerance test cannot end the loop before a second pass.
            float v[3] = {1, 1, 1};
            bool hasAxis = false;
            for (int it = 0; it < kMaxAxisIterations; ++it)
            {
                float u[3];
                for (int i = 0; i < 3; ++i)
                    u[i] = scatter[i][0] * v[0] + scatter[i][1] * v[1] + scatter[i][2] * v[2];
                const float len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
                // Written as a negation so that a NaN length stops the loop too. Leaving before
                // the division keeps the last good axis.
                if (!(len > 0.0f) || !std::isfinite(len))
                    break;
                float diff2 = 0;
                for (int i = 0; i < 3; ++i)
                {
                    axis[i] = u[i] / len;
                    diff2 += (axis[i] - v[i]) * (axis[i] - v[i]);
                }
                hasAxis = true;
                // Compares successive directions, not eigenvalues: once a multiplication hardly
                // turns the vector, more steps would gain nothing.
                if (std::sqrt(diff2) < kAxisTolerance)
                    break;
                std::copy(axis, axis + 3, v);
            }
            return hasAxis;
        }

        // End points: the centred colours' farthest projections onto the axis on either side of the mean
        // (the mean itself on a side no colour reaches).
        void axisEndPoints(const SourceBlock &blk, const float axis[3], float vMin[3], float vMax[3])
        {
            const float *ch[3] = {blk.r, blk.g, blk.b};
            // Both extremes start at the mean, and only strictly farther projections write vMin or
            // vMax. The caller must therefore zero both vectors beforehand, as fitColours does.
            float pMax = 0, pMin = 0;
            for (int k = 0; k < 16; ++k)
            {
                // The axis has unit length, so this dot product is the signed distance from the
                // mean, and p * axis is the projected point itself.
                const float p = ch[0][k] * axis[0] + ch[1][k] * axis[1] + ch[2][k] * axis[2];
                if (p > pMax)
                {
                    pMax = p;
                    for (int i = 0; i < 3; ++i)
                        vMax[i] = p * axis[i];
                }
                if (p < pMin)
                {
                    pMin = p;
                    for (int i = 0; i < 3; ++i)
                        vMin[i] = p * axis[i];
                }
            }
        }

        // Indices: each centred colour's nearest step on the line from start to end (four steps, or three in
        // the transparent mode, where alpha 0 takes index 3); all 0 when the line has no length.
        std::uint32_t colourIndices(const SourceBlock &blk, const float start[3], const float end[3],
                                    bool transparentMode, bool distinctEnds)
        {
            // blk must already be centred, with start and end given as offsets from the same mean.
            const float *ch[3] = {blk.r, blk.g, blk.b};
            const float d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
            const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            // distinctEnds is judged on the packed 5:6:5 ends. If both pack to the same value, the
            // line is ignored even when the float ends still differ.
            const bool interpolate = distinctEnds && dd > 0.0f;
            // These maps turn a position along the line into the stored index: the palette keeps
            // its ends at 0 and 1 and the steps between them from 2 on.
            static const unsigned int fourMap[4] = {0, 2, 3, 1};
            static const unsigned int threeMap[3] = {0, 2, 1};
            std::uint32_t indices = 0;
            for (int k = 0; k < 16; ++k)
            {
                unsigned int index = 0;
                // Tested before the interpolation so that alpha 0 texels get index 3 even when the
                // line has no length.
                if (transparentMode && blk.a[k] == 0)
                    index = 3;
                else if (interpolate)
                {
                    // t is 0 at start and 1 at end. In four-colour mode t = 0.4 gives 1.2 + 0.5 =
                    // 1.7, cut to step 1, which is stored as index 2.
                    const float t =
                        ((ch[0][k] - start[0]) * d[0] + (ch[1][k] - start[1]) * d[1] + (ch[2][k] - start[2]) * d[2]) /
                        dd;
                    const int steps = transparentMode ? 2 : 3;
                    const int q = std::clamp(static_cast<int>(static_cast<float>(steps) * t + 0.5f), 0, steps);
                    index = transparentMode ? threeMap[q] : fourMap[q];
                }
                indices |= index << (2 * k);
            }
            return indices;
        }

        // Three or more colours: principal-axis fit.
        ColourPart fitColours(SourceBlock &blk, bool transparentMode)
        {
            // centreColours must come first, as the axis, the end points and the indices all work
            // on offsets from the mean.
            float mean[3], scatter[3][3];
            centreColours(blk, mean, scatter);

            // The zeros matter: if no axis is found, both offsets stay 0, both ends become the
            // mean colour and all non-transparent texels use index 0.
            float axis[3] = {0, 0, 0}, vMin[3] = {0, 0, 0}, vMax[3] = {0, 0, 0};
            if (principalAxis(scatter, axis))
                axisEndPoints(blk, axis, vMin, vMax);
            float eMax[3], eMin[3];
            for (int i = 0; i < 3; ++i)
            {
                eMax[i] = mean[i] + vMax[i];
                eMin[i] = mean[i] + vMin[i];
            }
            const std::uint16_t cMax = packFloat(eMax), cMin = packFloat(eMin);

            // The end that is stored first selects the mode: c0 > c1 gives four colours, c0 <= c1 three.
            ColourPart part;
            // The packed values are compared as plain numbers, which need not follow the axis
            // direction. With cMax 0x07E0 and cMin 0xF800, an opaque block stores cMin first.
            const bool maxFirst = transparentMode ? cMax <= cMin : cMin < cMax;
            part.c0 = maxFirst ? cMax : cMin;
            part.c1 = maxFirst ? cMin : cMax;
            // start has to be the offset whose packed colour went into c0, or the indices would
            // run backwards along the palette.
            part.indices =
                colourIndices(blk, maxFirst ? vMax : vMin, maxFirst ? vMin : vMax, transparentMode, part.c0 != part.c1);
            return part;
        }

        // Picks one of three routes by the number of distinct 5:6:5 colours; one or two are stored
        // without a fit. Counting comes first because fitColours alters blk. Only type 1 can need
        // the transparent mode, since the other types keep alpha in their own part.
        ColourPart compressColours(SourceBlock &blk, int type)
        {
            std::uint16_t colours[2] = {0, 0};
            const int count = countColours(blk.r, blk.g, blk.b, colours);
            const bool transparentMode = type == 1 && hasBlockAlpha(blk.a) != 0;

            ColourPart part;
            if (count == 1)
            {
                // With c0 left at 0 and the colour in c1, c0 <= c1 holds for each possible colour,
                // which selects the three-colour mode. Opaque texels then take index 1 and
                // transparent ones index 3.
                if (transparentMode)
                {
                    part.c1 = colours[0];
                    for (int k = 0; k < 16; ++k)
                        part.indices |= (blk.a[k] == 0 ? 3u : 1u) << (2 * k);
                }
                else
                    part.c0 = colours[0];
                return part;
            }
            if (count == 2)
            {
                // The two colours differ, so lo < hi strictly and the stored order settles the
                // mode.
                const std::uint16_t lo = std::min(colours[0], colours[1]), hi = std::max(colours[0], colours[1]);
                part.c0 = transparentMode ? lo : hi;
                part.c1 = transparentMode ? hi : lo;
                for (int k = 0; k < 16; ++k)
                {
                    // Must pack exactly as countColours does, or c would match neither lo nor hi.
                    const std::uint16_t c =
                        pack565(static_cast<unsigned int>(blk.r[k]), static_cast<unsigned int>(blk.g[k]),
                                static_cast<unsigned int>(blk.b[k]));
                    unsigned int index;
                    if (transparentMode)
                        index = blk.a[k] == 0 ? 3u : (c == hi ? 1u : 0u);
                    else
                        index = c == lo ? 1u : 0u;
                    part.indices |= index << (2 * k);
                }
                return part;
            }
            return fitColours(blk, transparentMode);
        }

    } // namespace

    // Blocks are read one after another, row of blocks by row of blocks. When a side is not a
    // multiple of 4, the texels beyond the last whole block are left untouched in dst.
    int D3DTTextureDecompressDXT(void *src, int width, int height, void *dst, int type)
    {
        int result;
        if (!blockSize(width, height, type, result))
            return result;
        const std::size_t blockBytes = type == 1 ? 8 : 16;
        const unsigned char *in = static_cast<const unsigned char *>(src);
        unsigned char *out = static_cast<unsigned char *>(dst);
        for (int by = 0; by < height / kBlock; ++by)
        {
            for (int bx = 0; bx < width / kBlock; ++bx, in += blockBytes)
            {
                std::uint32_t texels[16];
                decodeBlock(in, type, texels);
                for (int y = 0; y < kBlock; ++y)
                {
                    // Index of the first texel of this block's row y in the full-width output,
                    // widened before multiplying.
                    const std::size_t row = static_cast<std::size_t>(kBlock * by + y) * width + kBlock * bx;
                    std::memcpy(out + 4 * row, texels + kBlock * y, 4 * kBlock);
                }
            }
        }
        return result;
    }

    // Each block is written front to back: the alpha part if the type has one, then the colour
    // part. Alpha is taken from the source image itself, while the colours go through a
    // SourceBlock copy that the fit may alter.
    int D3DTTextureCompressDXT(void *src, void *dst, int width, int height, int type)
    {
        int result;
        if (!blockSize(width, height, type, result))
            return result;
        const unsigned char *in = static_cast<const unsigned char *>(src);
        unsigned char *out = static_cast<unsigned char *>(dst);
        for (int y0 = 0; y0 + kBlock <= height; y0 += kBlock)
        {
            for (int x0 = 0; x0 + kBlock <= width; x0 += kBlock)
            {
                // This pointer is only handed on to the alpha routines, which read through
                // texelWord and so do not rely on its alignment.
                const std::uint32_t *corner =
                    reinterpret_cast<const std::uint32_t *>(in + 4 * (static_cast<std::size_t>(y0) * width + x0));
                if (type == 2 || type == 3)
                {
                    std::uint16_t rows[4];
                    storeAlpha(corner, rows, width);
                    for (int i = 0; i < 4; ++i)
                        writeLE(out + 2 * i, rows[i], 2);
                }
                else if (type == 4 || type == 5)
                {
                    std::uint32_t words[2];
                    storeInterpolatedAlpha(corner, words, width);
                    writeLE(out, words[0], 4);
                    writeLE(out + 4, words[1], 4);
                }
                unsigned char *colour = type == 1 ? out : out + 8;
                SourceBlock blk = loadBlock(in, width, x0, y0);
                const ColourPart part = compressColours(blk, type);
                // c0 goes into the low half so that it lands in the first two bytes, where
                // decodeBlock looks for it.
                writeLE(colour, static_cast<std::uint32_t>(part.c0) | (static_cast<std::uint32_t>(part.c1) << 16), 4);
                writeLE(colour + 4, part.indices, 4);
                out += type == 1 ? 8 : 16;
            }
        }
        return result;
    }

    // Keeps the top four bits of each alpha, with column x at bits 4x of its row word. Alpha 200
    // is stored as 12 and decodes to 12 * 17 = 204.
    void storeAlpha(const std::uint32_t *src, std::uint16_t *dst, int width)
    {
        for (int y = 0; y < kBlock; ++y)
        {
            unsigned int row = 0;
            for (int x = 0; x < kBlock; ++x)
                row |= (texelAlpha(src, width, kBlock * y + x) >> 4) << (4 * x);
            dst[y] = static_cast<std::uint16_t>(row);
        }
    }

    void storeInterpolatedAlpha(const std::uint32_t *src, std::uint32_t *dst, int width)
    {
        unsigned int alpha[16];
        for (int k = 0; k < 16; ++k)
            alpha[k] = texelAlpha(src, width, k);
        // hi is stored first, so whenever the alphas differ a0 > a1 holds and
        // interpolatedAlphaPalette picks its eight-value mode, which the step table below relies
        // on.
        const unsigned int lo = *std::min_element(alpha, alpha + 16), hi = *std::max_element(alpha, alpha + 16);

        // Nearest of the eight values, halves going to the higher one.
        static const unsigned int indexOfStep[8] = {1, 7, 6, 5, 4, 3, 2, 0};
        std::uint64_t bits = 0;
        // With equal alphas the division below would be by zero; leaving all indices 0 selects the
        // first end, which is the exact value.
        if (hi != lo)
        {
            for (int k = 0; k < 16; ++k)
            {
                // For lo 0 and hi 255, alpha 100 gives 2.75, rounded to step 3 and stored as index
                // 5, which decodes to 3 * 255 / 7 = 109.
                const float f = 7.0f * static_cast<float>(alpha[k] - lo) / static_cast<float>(hi - lo);
                const int step = std::min(7, static_cast<int>(f + 0.5f));
                bits |= static_cast<std::uint64_t>(indexOfStep[step]) << (3 * k);
            }
        }
        // 8 + 8 + 48 bits fill the word exactly; bits is 64 bits wide, so the shift by 16 loses
        // nothing.
        const std::uint64_t part = hi | (lo << 8) | (bits << 16);
        dst[0] = static_cast<std::uint32_t>(part);
        dst[1] = static_cast<std::uint32_t>(part >> 32);
    }

    // The weights add up to 7 or 5 and the division truncates. Ends 70 and 0 give 60, 50, 40, 30,
    // 20, 10 in between; ends 0 and 50 give 10, 20, 30, 40, followed by the fixed 0 and 255.
    void interpolatedAlphaPalette(unsigned int a0, unsigned int a1, unsigned int *pal)
    {
        pal[0] = a0;
        pal[1] = a1;
        if (a0 > a1)
        {
            for (unsigned int i = 2; i < 8; ++i)
                pal[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
        }
        else
        {
            for (unsigned int i = 2; i < 6; ++i)
                pal[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
            pal[6] = 0;
            pal[7] = 255;
        }
    }

    // Channel values must be 0..255, so this runs on colours that are not yet centred. Alpha plays
    // no part: the colours of transparent texels count as well.
    int countColours(const float *red, const float *green, const float *blue, std::uint16_t *colours)
    {
        int count = 0;
        for (int k = 0; k < 16; ++k)
        {
            const std::uint16_t c = pack565(static_cast<unsigned int>(red[k]), static_cast<unsigned int>(green[k]),
                                            static_cast<unsigned int>(blue[k]));
            if (std::find(colours, colours + count, c) != colours + count)
                continue;
            // Returning at the third distinct colour keeps the writes within the caller's two
            // slots.
            if (count == 2)
                return 3;
            colours[count++] = c;
        }
        return count;
    }

    // Only an alpha of exactly 0 counts; in a type 1 block an alpha of 1 is still encoded as
    // opaque.
    int hasBlockAlpha(const unsigned int *alphas)
    {
        return std::find(alphas, alphas + 16, 0u) != alphas + 16 ? 1 : 0;
    }

} // namespace yoltexlib
