// Alternative YOLTC coders: farthest-pair block colours from the block (or a 9x9 window) and per-texel
// modulation by distance to the interpolated colours of each 2x2 block group.
#include "YOLTC/YOLTCAltCoder.h"

#include <cstddef>
#include <new>
#include <vector>

#include "DravelBlock.h"
#include "MathematicalMod.h"
#include "YOLException.h"
#include "YOLTC/YOLTCBlock.h"

namespace yoltexlib
{

    namespace
    {

        // Encodes a level in three passes over one shared block array, and their order matters.
        // The first gives every block an A and a B colour taken from source texels. The second
        // interpolates those colours between four neighbouring blocks and stores a 2-bit code for
        // each texel, so it needs all colours to be final. The last packs each block into two
        // words and puts it at its twiddled position. Texel and block coordinates wrap at the
        // edges, so the image is treated as tiling.
        int Brightness(const Pixel<uint8> &p)
        {
            return p.Red * p.Red + p.Green * p.Green + p.Blue * p.Blue;
        }

        // Gives colours of equal brightness a fixed order. Alpha sits in the top byte and so
        // decides first, then blue, green and red.
        uint32 PackedValue(const Pixel<uint8> &p)
        {
            return (uint32(p.Alpha) << 24) | (uint32(p.Blue) << 16) | (uint32(p.Green) << 8) | p.Red;
        }

        struct RGBi
        {
            int c[3];
        };

        RGBi RGB(const Pixel<uint8> &p)
        {
            return RGBi{{p.Red, p.Green, p.Blue}};
        }

        int DistanceSq(const int a[3], const int b[3])
        {
            return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
        }

        class AltCoder
        {
        public:
            // Both sides must already be multiples of 4, which Compress checks, because the block
            // counts come from a plain division.
            AltCoder(const Pixel<uint8> *pSrc, unsigned int uWidth, unsigned int uHeight)
                : m_pSrc(pSrc), m_W(int(uWidth)), m_H(int(uHeight)), m_XB(m_W / 4), m_YB(m_H / 4)
            {
                // The nothrow form returns null on failure, so the caller sees a YOLException
                // instead of std::bad_alloc.
                m_pBlocks = new (std::nothrow) YOLTCBlock[std::size_t(m_XB) * m_YB];
                if (!m_pBlocks)
                    throw YOLException("YOLTC Alt couldn't allocate memory.");
            }
            ~AltCoder() { delete[] m_pBlocks; }
            AltCoder(const AltCoder &) = delete;
            AltCoder &operator=(const AltCoder &) = delete;

            const Pixel<uint8> &texel(int x, int y) const
            {
                // Coordinates may lie outside the image: the window starts at -4 and groups reach
                // past the last block. Wrapping maps them to the opposite edge.
                return m_pSrc[std::size_t(mathematicalMod(y, m_H)) * m_W + mathematicalMod(x, m_W)];
            }
            YOLTCBlock &block(int bx, int by) { return m_pBlocks[std::size_t(by) * m_XB + bx]; }

            void chooseColours(bool bWindow)
            {
                for (int by = 0; by < m_YB; ++by)
                    for (int bx = 0; bx < m_XB; ++bx)
                    {
                        // Sized for the 9x9 window; without the window only the first 16 entries
                        // are filled and n says so.
                        Pixel<uint8> set[81];
                        unsigned int n = 0;
                        if (bWindow)
                        {
                            // Runs from 4 texels before the block's first texel to 4 after it in
                            // each direction. In an image narrower than 9 texels, wrapping makes
                            // the same texel appear more than once.
                            for (int dy = -4; dy <= 4; ++dy)
                                for (int dx = -4; dx <= 4; ++dx)
                                    set[n++] = texel(4 * bx + dx, 4 * by + dy);
                        }
                        else
                        {
                            for (int r = 0; r < 4; ++r)
                                for (int c = 0; c < 4; ++c)
                                    set[n++] = texel(4 * bx + c, 4 * by + r);
                        }
                        Pixel<uint8> a, b;
                        ChooseDistActualColours(set, n, a, b);
                        block(bx, by).setColA(a);
                        block(bx, by).setColB(b);
                    }
            }

            // Modulation of the 16 texels between the centres of the group whose top-left block is (bx, by).
            void CalculateBlocks(const Pixel<uint8> P[4], const Pixel<uint8> Q[4], int bx, int by)
            {
                // The group covers 8x8 texels and this is its central 4x4. Offset 2 is where the
                // top-left block's colour applies unmixed, so u and v count 0 to 3 from there.
                for (int i = 2; i <= 5; ++i)
                    for (int j = 2; j <= 5; ++j)
                    {
                        const int u = j - 2, v = i - 2;
                        int a[3], b[3], t[3];
                        const Pixel<uint8> &src = texel(4 * bx + j, 4 * by + i);
                        const RGBi pa[4] = {RGB(P[0]), RGB(P[1]), RGB(P[2]), RGB(P[3])};
                        const RGBi pb[4] = {RGB(Q[0]), RGB(Q[1]), RGB(Q[2]), RGB(Q[3])};
                        for (int c = 0; c < 3; ++c)
                        {
                            // The four weights add up to 16, hence the shift by 4. With 0 on the
                            // left, 160 on the right, u = 1 and v = 0 the result is (3 * 0 + 160)
                            // * 4 >> 4 = 40.
                            a[c] = (((4 - u) * pa[0].c[c] + u * pa[1].c[c]) * (4 - v) +
                                    ((4 - u) * pa[2].c[c] + u * pa[3].c[c]) * v) >>
                                   4;
                            b[c] = (((4 - u) * pb[0].c[c] + u * pb[1].c[c]) * (4 - v) +
                                    ((4 - u) * pb[2].c[c] + u * pb[3].c[c]) * v) >>
                                   4;
                        }
                        t[0] = src.Red;
                        t[1] = src.Green;
                        t[2] = src.Blue;
                        const int dA = DistanceSq(a, t), dB = DistanceSq(b, t);
                        // Squared form of 3/8 of the distance from A to B, since (3/8)^2 = 9/64;
                        // this avoids a square root. For colours 160 apart it is 9 * 25600 >> 6 =
                        // 3600, the square of 60.
                        const int e = (9 * DistanceSq(a, b)) >> 6;
                        unsigned int uValue;
                        // The nearer end colour is found first, a tie going to A. Within the limit
                        // the texel takes that end, otherwise the mix on its side. With A at 0 and
                        // B at 160 in one channel, a texel at 50 gets 0 and one at 70 gets 1.
                        if (dA > dB)
                            uValue = (dB <= e) ? 3 : 2;
                        else
                            uValue = (dA <= e) ? 0 : 1;
                        // Offsets 4 and 5 belong to the next block: j = 5 is column 1 of block bx
                        // + 1. Each texel is covered by exactly one group, so no code is written
                        // twice.
                        block(mathematicalMod(bx + j / 4, m_XB), mathematicalMod(by + i / 4, m_YB))
                            .storeMod(unsigned(j & 3), unsigned(i & 3), uValue);
                    }
            }

            void chooseModulation()
            {
                for (int by = 0; by < m_YB; ++by)
                    for (int bx = 0; bx < m_XB; ++bx)
                    {
                        // The last column and row pair with the first. When there is a single
                        // block across, it is its own neighbour.
                        const int bx1 = (bx + 1) % m_XB, by1 = (by + 1) % m_YB;
                        const Pixel<uint8> P[4] = {block(bx, by).getColourA(), block(bx1, by).getColourA(),
                                                   block(bx, by1).getColourA(), block(bx1, by1).getColourA()};
                        const Pixel<uint8> Q[4] = {block(bx, by).getColourB(), block(bx1, by).getColourB(),
                                                   block(bx, by1).getColourB(), block(bx1, by1).getColourB()};
                        CalculateBlocks(P, Q, bx, by);
                    }
            }

            void write(unsigned char *pDst)
            {
                // Blocks are visited in raster order but stored in twiddled order, so the output
                // is not filled sequentially.
                for (int by = 0; by < m_YB; ++by)
                    for (int bx = 0; bx < m_XB; ++bx)
                        writeRawYOLTCBlock(pDst, TwiddleUV(unsigned(m_YB), unsigned(m_XB), unsigned(by), unsigned(bx)),
                                           RawYOLTCBlock{block(bx, by).getModBlock(), block(bx, by).getColBlock()});
            }

        private:
            const Pixel<uint8> *m_pSrc;
            // Declaration order matters: the initialiser list computes m_XB and m_YB from m_W and
            // m_H, which must be set first.
            int m_W, m_H, m_XB, m_YB;
            YOLTCBlock *m_pBlocks;
        };

        unsigned int Compress(void *pSrc, void *pDst, unsigned int uWidth, unsigned int uHeight, bool b2bpp,
                              bool bWindow)
        {
            // Tested before the size, so a 2 bpp request throws even when the size would have
            // returned 0.
            if (b2bpp)
                throw YOLException("No 2BPP in YOLTC Alt at this time!!!");
            // Twiddling needs power-of-two block counts. The upper limit also keeps the products
            // in range: 0x8000 * 0x8000 is 2^30, which fits 32 bits.
            if (uWidth < 4 || uHeight < 4 || uWidth > 0x8000 || uHeight > 0x8000 || (uWidth & (uWidth - 1)) != 0 ||
                (uHeight & (uHeight - 1)) != 0)
                return 0;
            AltCoder coder(static_cast<const Pixel<uint8> *>(pSrc), uWidth, uHeight);
            coder.chooseColours(bWindow);
            coder.chooseModulation();
            coder.write(static_cast<unsigned char *>(pDst));
            return uWidth * uHeight / 2;
        }

    } // namespace

    void ChooseDistActualColours(const Pixel<uint8> *pTexels, unsigned int uCount, Pixel<uint8> &colA,
                                 Pixel<uint8> &colB)
    {
        // If all texels have the same RGB, no distance exceeds 0 and both indices stay 0, so A and
        // B are both the first texel.
        unsigned int uBestI = 0, uBestJ = 0;
        int iBest = 0;
        for (unsigned int i = 0; i + 1 < uCount; ++i)
            for (unsigned int j = 1; j < uCount; ++j)
            {
                const int a[3] = {pTexels[i].Red, pTexels[i].Green, pTexels[i].Blue};
                const int b[3] = {pTexels[j].Red, pTexels[j].Green, pTexels[j].Blue};
                const int d = DistanceSq(a, b);
                // The strict comparison keeps the first of several equally distant pairs. Alpha
                // plays no part in the distance.
                if (d > iBest)
                {
                    iBest = d;
                    uBestI = i;
                    uBestJ = j;
                }
            }
        const Pixel<uint8> &pi = pTexels[uBestI];
        const Pixel<uint8> &pj = pTexels[uBestJ];
        // Brightness is the sum of squares, not a weighted luma: pure red 255 gives 65025 and grey
        // 147 gives 64827, so the grey becomes A.
        const int si = Brightness(pi), sj = Brightness(pj);
        bool bIIsA;
        if (si != sj)
            bIIsA = si < sj;
        else
            bIIsA = PackedValue(pi) < PackedValue(pj);
        colA = bIIsA ? pi : pj;
        colB = bIIsA ? pj : pi;
    }

    unsigned int yoltcCompressQX(void *pSrc, void *pDst, unsigned int uWidth, unsigned int uHeight, bool, bool,
                                 bool b2bpp)
    {
        return Compress(pSrc, pDst, uWidth, uHeight, b2bpp, false);
    }

    unsigned int yoltcCompressQX2(void *pSrc, void *pDst, unsigned int uWidth, unsigned int uHeight, bool, bool,
                                  bool b2bpp)
    {
        return Compress(pSrc, pDst, uWidth, uHeight, b2bpp, true);
    }

} // namespace yoltexlib
