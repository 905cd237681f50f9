// Alternative YOLTC decoder: walks 2x2 block groups from (-1, -1), interpolating A and B once per group.
#include "YOLTC/YOLTCAltDecoder.h"

#include <cstddef>
#include <vector>

#include "DravelBlock.h"
#include "MathematicalMod.h"

namespace yoltexlib
{

    // Rebuilds texels from groups of four neighbouring blocks. For each group, setBlocks must run
    // before getPixel, because it fills the interpolated A and B tables that getPixel mixes by the
    // texel's own modulation code. The level decoder reads all blocks first, then slides the group
    // over the image with wrapped block indices and clips the outer groups, so each texel is
    // written once.
    void YOLTCDecomBlock::setBlocks(const YOLTCBlock &topLeft, const YOLTCBlock &topRight, const YOLTCBlock &bottomLeft,
                                    const YOLTCBlock &bottomRight)
    {
        m_blocks[0] = topLeft;
        m_blocks[1] = topRight;
        m_blocks[2] = bottomLeft;
        m_blocks[3] = bottomRight;
        for (int i = 0; i < 4; ++i)
        {
            m_colA[i] = m_blocks[i].getColourA();
            m_colB[i] = m_blocks[i].getColourB();
        }
        interpolate(m_colA, m_interpA);
        interpolate(m_colB, m_interpB);
    }

    namespace
    {

        int Channel(const Pixel<uint8> &p, unsigned int c)
        {
            return c == 0 ? p.Red : c == 1 ? p.Green : c == 2 ? p.Blue : p.Alpha;
        }

        Pixel<uint8> MakePixel(const int v[4])
        {
            return Pixel<uint8>{uint8(v[0]), uint8(v[1]), uint8(v[2]), uint8(v[3])};
        }

    } // namespace

    // Expects widened corners, 0 to 31 for colour and 0 to 15 for alpha; the scaling to 8 bits
    // relies on those ranges.
    void YOLTCDecomBlock::interpolate(const Pixel<uint8> corners[4], Pixel<uint8> out[16])
    {
        int Values[16][4];
        for (unsigned int c = 0; c < 4; ++c)
        {
            const int P = Channel(corners[0], c), Q = Channel(corners[1], c);
            const int R = Channel(corners[2], c), S = Channel(corners[3], c);
            for (int x = 0; x < 4; ++x)
            {
                // L and D are the top and bottom edges at column x, each scaled by 4. The vertical
                // step scales by 4 again, so r is 16 times the interpolated value.
                const int L = 4 * P + x * (Q - P);
                const int D = 4 * R + x * (S - R);
                for (int y = 0; y < 4; ++y)
                {
                    const int r = 4 * L + y * (D - L);
                    if (c < 3)
                    {
                        // Brings the 5-bit scale to 0..255 by repeating the top bits: 31 gives r =
                        // 496, h = 248 and 248 + 7 = 255.
                        const int h = r >> 1;
                        Values[4 * x + y][c] = h + (h >> 5);
                    }
                    else
                    {
                        // Alpha has 4 bits, so r is already on an 8-bit scale: 15 gives 240, and
                        // 240 + 15 = 255.
                        Values[4 * x + y][c] = r + (r >> 4);
                    }
                }
            }
        }
        for (int i = 0; i < 16; ++i)
            out[i] = MakePixel(Values[i]);
    }

    Pixel<uint8> YOLTCDecomBlock::getPixel(unsigned int x, unsigned int y) const
    {
        const Pixel<uint8> &a = m_interpA[4 * x + y];
        const Pixel<uint8> &b = m_interpB[4 * x + y];
        // The central area starts at the middle of the top-left block, so its first two columns
        // and rows belong to the left and top blocks. Texel (3, 1) is texel (1, 3) of the
        // top-right block.
        const YOLTCBlock &block = m_blocks[(y < 2 ? 0 : 2) + (x < 2 ? 0 : 1)];
        const unsigned int m = block.getMod((x + 2) & 3, (y + 2) & 3);
        // The mode comes from the block that owns the texel, even though the colours are blended
        // from all four.
        const bool p = block.getPunchMode();
        if (m == 0)
            return a;
        if (m == 3)
            return b;
        int v[4];
        for (unsigned int c = 0; c < 4; ++c)
        {
            // Punch-through averages for both middle codes; otherwise the weights are 5:3 and 3:5.
            // Between 0 and 255, code 1 gives 95 and code 2 gives 159, while punch-through gives
            // 127.
            const int ca = Channel(a, c), cb = Channel(b, c);
            if (p)
                v[c] = (ca + cb) >> 1;
            else if (m == 1)
                v[c] = (5 * ca + 3 * cb) >> 3;
            else
                v[c] = (3 * ca + 5 * cb) >> 3;
        }
        // Only alpha is cleared; the averaged colour stays in the transparent texel.
        if (p && m == 2)
            v[3] = 0;
        return MakePixel(v);
    }

    unsigned int yoltcDecompressQX(unsigned char *pSrc, Pixel<uint8> *pDst, unsigned int uWidth, unsigned int uHeight)
    {
        if (uWidth < 4 || uHeight < 4 || uWidth > 0x8000 || uHeight > 0x8000 || (uWidth & (uWidth - 1)) != 0 ||
            (uHeight & (uHeight - 1)) != 0)
            return 0;
        const int XB = int(uWidth / 4), YB = int(uHeight / 4);
        std::vector<YOLTCBlock> blocks;
        blocks.reserve(std::size_t(XB) * YB);
        // Blocks are kept in stored order, and the lambda below turns block coordinates into that
        // order at each lookup.
        for (unsigned int i = 0; i < unsigned(XB * YB); ++i)
            blocks.emplace_back(readRawYOLTCBlock(pSrc, i));
        auto at = [&](int bx, int by) -> const YOLTCBlock &
        { return blocks[TwiddleUV(unsigned(YB), unsigned(XB), unsigned(by), unsigned(bx))]; };

        YOLTCDecomBlock group;
        // Starting at -1 takes in the half blocks along the top and left edges, which lie between
        // the last and first blocks of the wrapped image.
        for (int gy = -1; gy < YB; ++gy)
        {
            const int M = mathematicalMod(gy, YB), T = mathematicalMod(gy + 1, YB);
            // The first group draws only its last two rows and the final group only its first two.
            // For gy = -1 that gives rows 4 * -1 + 2 + 2 = 0 and 1, so the index below never goes
            // negative.
            const int y0 = (gy == -1) ? 2 : 0, y1 = (gy == YB - 1) ? 1 : 3;
            for (int gx = -1; gx < XB; ++gx)
            {
                const int K = mathematicalMod(gx, XB), N = mathematicalMod(gx + 1, XB);
                group.setBlocks(at(K, M), at(N, M), at(K, T), at(N, T));
                const int x0 = (gx == -1) ? 2 : 0, x1 = (gx == XB - 1) ? 1 : 3;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        pDst[std::size_t(4 * gy + 2 + y) * uWidth + std::size_t(4 * gx + 2 + x)] =
                            group.getPixel(unsigned(x), unsigned(y));
            }
        }
        return uWidth * uHeight / 2;
    }

} // namespace yoltexlib
