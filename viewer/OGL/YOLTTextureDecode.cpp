// YOLTC and ETC1 software decoders, twiddle helpers and texture buffer helpers of the texture loader.
#include "YOLTTextureDecode.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TextureCheck.h"
#include "YOLTBytes.h"

namespace
{
    // ---- YOLTC ----

    // Modulation weights in eighths: W0 for the standard modes, W1 for 4-bpp punch-through blocks.
    const int c_anWeights0[4] = {0, 3, 5, 8};
    // Values 1 and 2 both weigh 4 eighths, an even mix. Value 2 also makes the texel transparent,
    // which YOLTDecompressYOLTC does separately because the weight alone cannot tell the two
    // apart.
    const int c_anWeights1[4] = {0, 4, 4, 8};

    // Rows and columns of the modulation grid of a four-block neighbourhood: 8 rows, 2 x block width columns.
    const int c_nGridRows = 8;
    // Two blocks of 8 columns side by side at 2 bpp; 4-bpp blocks fill only the first 8 columns.
    const int c_nMaxGridColumns = 16;

    // Texel rows of a YOLTC block.
    const int c_nBlockRows = 4;

    // A colour unpacked to 5-bit red, green and blue and 4-bit alpha.
    struct SColour
    {
        // Red, green and blue run from 0 to 31. Alpha is 15 for an opaque colour and an even
        // number from 0 to 14 otherwise.
        int r, g, b, a;
    };

    // One block's two colours, unpacked.
    struct SBlock
    {
        // Colour a comes from the low half of the block's colour word, which shares its bit 0 with
        // the mode flag; b comes from the high half.
        SColour a, b;
    };

    // The modulation values and modes of a four-block neighbourhood.
    struct SGrid
    {
        // Values 0 to 3, an index into the weight tables. One-bit 2-bpp modulation is stored as 0
        // or 3, so that it selects the weights 0 and 8.
        int anValue[c_nGridRows][c_nMaxGridColumns];
        // At 4 bpp: 0 standard, 1 punch-through. At 2 bpp: 0 when each texel has its own bit, else
        // how the texels without a stored value are averaged: 1 from all four neighbours, 2 from
        // left and right, 3 from above and below.
        int anMode[c_nGridRows][c_nMaxGridColumns];
    };

    // Bit 15 chooses between opaque 5-bit channels and 4-bit channels with 3 bits of alpha. Colour
    // A has one blue bit fewer, as the mode flag takes bit 0, so its blue is widened differently
    // to still reach 31.
    SColour UnpackColour(uint32_t nColour, bool bColourA)
    {
        SColour c;
        if (nColour & 0x8000)
        {
            c.r = int(nColour >> 10) & 31;
            c.g = int(nColour >> 5) & 31;
            c.b = int(nColour) & 31;
            // The missing low bit is filled from the top bit: 30 becomes 31, while 14 stays 14.
            if (bColourA)
                c.b |= c.b >> 4;
            c.a = 15;
        }
        else
        {
            const int r = int(nColour >> 8) & 15, g = int(nColour >> 4) & 15, b = int(nColour) & 15;
            c.r = (r * 2) | ((r * 2) >> 4);
            c.g = (g * 2) | ((g * 2) >> 4);
            // Blue of A has only three significant bits here: 14 doubles to 28, and 28 >> 3 = 3
            // fills the low bits to give 31. The four-bit channels need only their top bit copied:
            // 15 gives 30 | 1 = 31.
            c.b = bColourA ? ((b * 2) | ((b * 2) >> 3)) : ((b * 2) | ((b * 2) >> 4));
            // Three bits doubled, so 7 gives 14, which Interpolate expands to 238. Only the opaque
            // form, with 15, reaches 255.
            c.a = (int(nColour >> 12) & 7) * 2;
        }
        return c;
    }

    // Unpacks a block's colours, and its modulation into the grid quarter from (nRow0, nColumn0).
    void UnpackBlock(const unsigned char *pBlock, bool bTwoBit, SBlock &block, SGrid &grid, int nRow0, int nColumn0)
    {
        uint32_t nModulation = YOLTLoadLE32(pBlock);
        const uint32_t nColour = YOLTLoadLE32(pBlock + 4);
        const bool bModeFlag = (nColour & 1) != 0;
        // The mode flag is masked off first; otherwise it would leak into the blue of colour A.
        block.a = UnpackColour(nColour & 0xFFFE, true);
        block.b = UnpackColour(nColour >> 16, false);

        const int nBlockWidth = bTwoBit ? 8 : 4;
        if (!bTwoBit)
        {
            for (int j = 0; j < c_nBlockRows; ++j)
                for (int i = 0; i < nBlockWidth; ++i)
                {
                    // Two bits a texel, rows first from the lowest bits: column 1 of row 2 is at
                    // bit 2 x (4 x 2 + 1) = 18.
                    grid.anValue[nRow0 + j][nColumn0 + i] = int(nModulation >> (2 * (4 * j + i))) & 3;
                    grid.anMode[nRow0 + j][nColumn0 + i] = bModeFlag ? 1 : 0;
                }
            return;
        }
        if (!bModeFlag)
        {
            for (int j = 0; j < c_nBlockRows; ++j)
                for (int i = 0; i < nBlockWidth; ++i)
                {
                    grid.anValue[nRow0 + j][nColumn0 + i] = ((nModulation >> (8 * j + i)) & 1) ? 3 : 0;
                    grid.anMode[nRow0 + j][nColumn0 + i] = 0;
                }
            return;
        }
        // Interpolated 2-bpp block: the sub-mode is taken from bits 0 and 20, which then carry modulation values.
        int nSubMode = 1;
        // With bit 0 clear the sub-mode stays 1 and bit 20 is ordinary modulation. With it set,
        // bit 20 picks between sub-modes 3 and 2, so its own value has to be restored from bit 21
        // before the values are read out.
        if (nModulation & 1)
        {
            nSubMode = (nModulation & (1u << 20)) ? 3 : 2;
            nModulation = (nModulation & ~(1u << 20)) | (((nModulation >> 21) & 1) << 20);
        }
        // Bit 0 is spent on the sub-mode in every interpolated block, so it takes a copy of bit 1.
        // The first texel can therefore only be 0 or 3.
        nModulation = (nModulation & ~1u) | ((nModulation >> 1) & 1);
        int nBit = 0;
        for (int j = 0; j < c_nBlockRows; ++j)
            for (int i = 0; i < nBlockWidth; ++i)
            {
                grid.anMode[nRow0 + j][nColumn0 + i] = nSubMode;
                grid.anValue[nRow0 + j][nColumn0 + i] = 0;
                // Only the texels with an even i + j are stored, 16 of the 32 at two bits each,
                // which uses up the word. The others keep the value 0 as a placeholder and are
                // averaged from their neighbours when a texel is decoded.
                if (((i + j) & 1) == 0)
                {
                    grid.anValue[nRow0 + j][nColumn0 + i] = int(nModulation >> nBit) & 3;
                    nBit += 2;
                }
            }
    }

    // Index of block (bx, by) of an XD x YD grid (powers of two) in twiddled order.
    uint32_t BlockIndex(uint32_t nXD, uint32_t nYD, uint32_t nBX, uint32_t nBY)
    {
        // The low bits of both coordinates, as many as the smaller side has, are interleaved with
        // y in the even places; the remaining bits of the longer side go on top. In an 8 x 2 grid,
        // block (5, 1) gives 3 from the interleaved bits plus (5 >> 1) << 2 = 8, so index 11.
        const uint32_t nMin = std::min(nXD, nYD);
        int k = 0;
        while ((1u << (k + 1)) <= nMin)
            ++k;
        uint32_t nIndex = 0;
        for (int j = 0; j < k; ++j)
            nIndex |= (((nBY >> j) & 1) << (2 * j)) | (((nBX >> j) & 1) << (2 * j + 1));
        // For a square grid either coordinate will do, since nothing is left of it after the shift
        // by k.
        const uint32_t nLarger = nXD > nYD ? nBX : nBY;
        return nIndex | ((nLarger >> k) << (2 * k));
    }

    // Colour channel at a texel from the four blocks' values, scaled to 8 bits.
    int Interpolate(int p, int q, int r, int s, int u, int v, int nBlockWidth, int nShift, bool bAlpha)
    {
        // Blends along the row first, then down. The sum is scaled by 4 x the block width, 16 or
        // 32, and the caller's shift leaves 8 times a colour or 16 times an alpha. At 4 bpp, red
        // 31 gives 496 >> 1 = 248, and adding 248 >> 5 = 7 makes 255.
        const int t1 = p * nBlockWidth + (q - p) * u;
        const int t2 = r * nBlockWidth + (s - r) * u;
        int c = (t2 - t1) * v + 4 * t1;
        c >>= nShift;
        return bAlpha ? c + (c >> 4) : c + (c >> 5);
    }

    // ---- ETC1 ----

    const int c_anETCModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
    const int c_nETCBlockBytes = 8;
    const int c_nETCBlockSide = 4;

    int Clamp255(int n)
    {
        return n < 0 ? 0 : (n > 255 ? 255 : n);
    }

    // Repeats the four bits so that the range is filled: 15 becomes 255 and 10 becomes 170.
    int Extend4(int n)
    {
        return (n << 4) | n;
    }

    // Fills the low three bits from the top ones: 16 becomes 128 | 4 = 132, and 31 becomes 255.
    int Extend5(int n)
    {
        return (n << 3) | (n >> 2);
    }

    // Reads three bits as two's complement, from -4 to 3: 5 becomes -3.
    int Signed3(int n)
    {
        return (n & 4) ? n - 8 : n;
    }

    // Decodes one block into 16 words 0xFFRRGGBB at pOut with the given row pitch in words.
    void DecodeETCBlock(const unsigned char *pBlock, uint32_t *pOut, int nPitch)
    {
        // Byte 3 holds the block's controls: bit 0 the flip, bit 1 the differential mode, and
        // above them the two three-bit table numbers, the first half's on top.
        const bool bDiff = (pBlock[3] & 2) != 0;
        const bool bFlip = (pBlock[3] & 1) != 0;
        int anBase[2][3];
        for (int c = 0; c < 3; ++c)
        {
            const int n = pBlock[c];
            if (bDiff)
            {
                // Differential: five bits of base, then a signed step to the second base. Byte
                // 0x85 gives 16 and a step of -3, so the bases are 16 and 13, extended to 132 and
                // 107. The mask keeps a sum outside 0 to 31 within five bits.
                const int n5 = n >> 3;
                anBase[0][c] = Extend5(n5);
                anBase[1][c] = Extend5((n5 + Signed3(n & 7)) & 31);
            }
            else
            {
                anBase[0][c] = Extend4(n >> 4);
                anBase[1][c] = Extend4(n & 15);
            }
        }
        const int anTable[2] = {(pBlock[3] >> 5) & 7, (pBlock[3] >> 2) & 7};
        // The index word is big-endian, unlike the little-endian words of a YOLTC block.
        const uint32_t nIndices = (uint32_t(pBlock[4]) << 24) | (uint32_t(pBlock[5]) << 16) |
                                  (uint32_t(pBlock[6]) << 8) | uint32_t(pBlock[7]);
        for (int x = 0; x < c_nETCBlockSide; ++x)
            for (int y = 0; y < c_nETCBlockSide; ++y)
            {
                // With the flip bit the halves lie one above the other, else side by side; each
                // half has its own base colour and table.
                const int nSub = bFlip ? (y >= 2) : (x >= 2);
                // Indices run down the columns, the low bits in the lower 16 and the sign bits in
                // the upper 16. Texel x = 2, y = 1 uses bits 9 and 25.
                const int nBit = x * 4 + y;
                const int nLow = int(nIndices >> nBit) & 1, nHigh = int(nIndices >> (nBit + 16)) & 1;
                const int nMagnitude = c_anETCModifiers[anTable[nSub]][nLow];
                const int nModifier = nHigh ? -nMagnitude : nMagnitude;
                const int r = Clamp255(anBase[nSub][0] + nModifier);
                const int g = Clamp255(anBase[nSub][1] + nModifier);
                const int b = Clamp255(anBase[nSub][2] + nModifier);
                pOut[y * nPitch + x] = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
            }
    }
}

// Each texel lies between the centres of four blocks. Their A colours and their B colours are
// blended by the distance to those centres, and the texel's modulation then mixes the two results
// in eighths.
void YOLTDecompressYOLTC(const void *pBlocks, int nTwoBitMode, int nWidth, int nHeight, unsigned char *pOut)
{
    // Powers of two are needed because the neighbourhood wraps around the level with a mask of
    // side - 1.
    assert(nWidth > 0 && nHeight > 0 && (nWidth & (nWidth - 1)) == 0 && (nHeight & (nHeight - 1)) == 0);
    const bool bTwoBit = nTwoBitMode != 0;
    const int nBlockWidth = bTwoBit ? 8 : 4;
    // Blocks across and down; a level narrower or lower than one block wraps onto its one block column or row.
    const uint32_t nXD = uint32_t(std::max(nWidth / nBlockWidth, 1));
    const uint32_t nYD = uint32_t(std::max(nHeight / c_nBlockRows, 1));
    const unsigned char *pData = static_cast<const unsigned char *>(pBlocks);
    // The shifts undo the block-width factor in Interpolate, which is twice as large at 2 bpp;
    // alpha is shifted one less because it has four bits, not five.
    const int nColourShift = bTwoBit ? 2 : 1;
    const int nAlphaShift = bTwoBit ? 1 : 0;

    SBlock aBlocks[4];
    SGrid grid;
    // No group has the number -1, so the first texel always unpacks its blocks.
    int64_t nLastGroup = -1;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            // The four blocks around the texel, P Q over R S, unpacked again only when they change.
            const uint32_t nBX = uint32_t(((x - nBlockWidth / 2) & (nWidth - 1)) / nBlockWidth);
            const uint32_t nBY = uint32_t(((y - 2) & (nHeight - 1)) / c_nBlockRows);
            const int64_t nGroup = int64_t(nBY) * nXD + nBX;
            if (nGroup != nLastGroup)
            {
                // Wraps at the right and lower edges; with a single column or row the neighbour is
                // the same block again.
                const uint32_t nBX1 = (nBX + 1) % nXD, nBY1 = (nBY + 1) % nYD;
                const uint32_t anIndex[4] = {BlockIndex(nXD, nYD, nBX, nBY), BlockIndex(nXD, nYD, nBX1, nBY),
                                             BlockIndex(nXD, nYD, nBX, nBY1), BlockIndex(nXD, nYD, nBX1, nBY1)};
                // P, Q, R and S fill the upper left, upper right, lower left and lower right
                // quarters of the grid, in the order in which the indices were listed.
                for (int n = 0; n < 4; ++n)
                    UnpackBlock(pData + size_t(anIndex[n]) * 8, bTwoBit, aBlocks[n], grid, (n / 2) * c_nBlockRows,
                                (n % 2) * nBlockWidth);
                nLastGroup = nGroup;
            }

            // Colours A and B at the texel.
            const int u = (x + nBlockWidth / 2) % nBlockWidth, v = (y + 2) % c_nBlockRows;
            const SColour &p0 = aBlocks[0].a, &q0 = aBlocks[1].a, &r0 = aBlocks[2].a, &s0 = aBlocks[3].a;
            const SColour &p1 = aBlocks[0].b, &q1 = aBlocks[1].b, &r1 = aBlocks[2].b, &s1 = aBlocks[3].b;
            const int anA[4] = {Interpolate(p0.r, q0.r, r0.r, s0.r, u, v, nBlockWidth, nColourShift, false),
                                Interpolate(p0.g, q0.g, r0.g, s0.g, u, v, nBlockWidth, nColourShift, false),
                                Interpolate(p0.b, q0.b, r0.b, s0.b, u, v, nBlockWidth, nColourShift, false),
                                Interpolate(p0.a, q0.a, r0.a, s0.a, u, v, nBlockWidth, nAlphaShift, true)};
            const int anB[4] = {Interpolate(p1.r, q1.r, r1.r, s1.r, u, v, nBlockWidth, nColourShift, false),
                                Interpolate(p1.g, q1.g, r1.g, s1.g, u, v, nBlockWidth, nColourShift, false),
                                Interpolate(p1.b, q1.b, r1.b, s1.b, u, v, nBlockWidth, nColourShift, false),
                                Interpolate(p1.a, q1.a, r1.a, s1.a, u, v, nBlockWidth, nAlphaShift, true)};

            // Modulation at the texel's place in the grid.
            static const int c_anRow[4] = {4, 5, 2, 3};
            // The texel is in the lower half of P or Q, or in the upper half of R or S, so the row
            // is 2 to 5. The columns are picked likewise, 4 to 11 at 2 bpp, which keeps the
            // neighbours read below inside the grid.
            const int ly = c_anRow[y % c_nBlockRows];
            const int nInBlock = x % nBlockWidth;
            const int lx = nInBlock < nBlockWidth / 2 ? nInBlock + nBlockWidth : nInBlock;
            const int nValue = grid.anValue[ly][lx], nMode = grid.anMode[ly][lx];
            int m;
            bool bPunch = false;
            if (nMode == 0)
                m = c_anWeights0[nValue];
            else if (!bTwoBit)
            {
                m = c_anWeights1[nValue];
                // Value 2 has the same weight as value 1 but marks the texel as transparent.
                bPunch = nValue == 2;
            }
            else if (((x + y) & 1) == 0)
                m = c_anWeights0[nValue];
            else
            {
                // A neighbour may belong to another block of the four, which is why the whole grid
                // is unpacked beforehand. In an interpolated block the neighbours of an unstored
                // texel are stored ones.
                const int nUp = c_anWeights0[grid.anValue[ly - 1][lx]], nDown = c_anWeights0[grid.anValue[ly + 1][lx]];
                const int nLeft = c_anWeights0[grid.anValue[ly][lx - 1]],
                          nRight = c_anWeights0[grid.anValue[ly][lx + 1]];
                // The averages are rounded: neighbours of 8, 8, 5 and 3 give (24 + 2) / 4 = 6.
                if (nMode == 1)
                    m = (nUp + nDown + nLeft + nRight + 2) / 4;
                else if (nMode == 2)
                    m = (nLeft + nRight + 1) / 2;
                else
                    m = (nUp + nDown + 1) / 2;
            }

            unsigned char *pTexel = pOut + (size_t(y) * size_t(nWidth) + size_t(x)) * 4;
            // Weight 0 returns A exactly and 8 returns B. From A = 0 to B = 255, weight 3 gives
            // 765 >> 3 = 95.
            for (int c = 0; c < 4; ++c)
                pTexel[c] = static_cast<unsigned char>(((anB[c] - anA[c]) * m + 8 * anA[c]) >> 3);
            // Comes after the blend, which writes alpha too; the colour stays as blended.
            if (bPunch)
                pTexel[3] = 0;
        }
}

// The blocks are read one after another, row by row, and each is written into its 4 x 4 square of
// the output, with the image width as the row pitch.
int YOLTViewerTex::ETCTextureDecompress(const void *pBlocks, int nWidth, int nHeight, void *pOut, int /*nMode*/)
{
    assert(nWidth % c_nETCBlockSide == 0 && nHeight % c_nETCBlockSide == 0);
    const unsigned char *pBlock = static_cast<const unsigned char *>(pBlocks);
    uint32_t *pWords = static_cast<uint32_t *>(pOut);
    for (int by = 0; by < nHeight; by += c_nETCBlockSide)
        for (int bx = 0; bx < nWidth; bx += c_nETCBlockSide, pBlock += c_nETCBlockBytes)
            DecodeETCBlock(pBlock, pWords + size_t(by) * size_t(nWidth) + size_t(bx), nWidth);
    // Eight bytes for 16 texels, half a byte each: 8 x 4 texels read 16 bytes.
    return nWidth * nHeight / 2;
}

// Decodes into a temporary image first, since the inner decoder writes whole blocks and would
// overrun the output of a 2 x 2 or 1 x 1 level.
int YOLTDecompressETC(const void *pBlocks, unsigned nWidth, unsigned nHeight, void *pOut, int nMode)
{
    // Raises only sides below 4; any other side must already be a multiple of 4.
    const unsigned nPaddedWidth = std::max(nWidth, unsigned(c_nETCBlockSide));
    const unsigned nPaddedHeight = std::max(nHeight, unsigned(c_nETCBlockSide));
    std::vector<uint32_t> vWords(size_t(nPaddedWidth) * nPaddedHeight);
    const int nRead =
        YOLTViewerTex::ETCTextureDecompress(pBlocks, int(nPaddedWidth), int(nPaddedHeight), vWords.data(), nMode);
    // Words 0xFFRRGGBB to bytes R, G, B, A; a level below the block size keeps its corner.
    unsigned char *pBytes = static_cast<unsigned char *>(pOut);
    for (unsigned y = 0; y < nHeight; ++y)
        for (unsigned x = 0; x < nWidth; ++x, pBytes += 4)
        {
            const uint32_t n = vWords[size_t(y) * nPaddedWidth + x];
            pBytes[0] = static_cast<unsigned char>(n >> 16);
            pBytes[1] = static_cast<unsigned char>(n >> 8);
            pBytes[2] = static_cast<unsigned char>(n);
            pBytes[3] = static_cast<unsigned char>(n >> 24);
        }
    return nRead;
}

uint64_t YOLTViewerTex::LevelBytes(uint32_t nWidth, uint32_t nHeight, uint32_t nBitsPerTexel, uint32_t nMinWidth,
                                   uint32_t nMinHeight)
{
    // The product is taken in 64 bits, as two large sides overflow 32. Bits are rounded up to
    // bytes: 3 texels of 4 bits take 2 bytes.
    const uint64_t nTexels = uint64_t(std::max(nWidth, nMinWidth)) * std::max(nHeight, nMinHeight);
    return (nTexels * nBitsPerTexel + 7) / 8;
}

// For u = 3 and v = 1 the bits of u land on 2 and 8 and that of v on 1, so the index is 11.
unsigned YOLTTextureTwiddle(unsigned /*nIndex*/, unsigned u, unsigned v)
{
    unsigned nIndex = 0;
    for (unsigned k = 0; k < 16; ++k)
        nIndex |= (((v >> k) & 1) << (2 * k)) | (((u >> k) & 1) << (2 * k + 1));
    return nIndex;
}

// Index 11 gives back u = 3 and v = 1.
void YOLTTextureDeTwiddle(unsigned *pU, unsigned *pV, unsigned nIndex)
{
    unsigned u = 0, v = 0;
    for (unsigned k = 0; k < 16; ++k)
    {
        v |= ((nIndex >> (2 * k)) & 1) << k;
        u |= ((nIndex >> (2 * k + 1)) & 1) << k;
    }
    *pU = u;
    *pV = v;
}

unsigned YOLTTextureFormatGetBPP(unsigned nGLType, unsigned nGLFormat)
{
    // The GL values are written out so that no GL header is needed here.
    const unsigned c_nGLRGBA = 0x1908, c_nGLUnsignedByte = 0x1401, c_nGLUnsignedShort5551 = 0x8034;
    if (nGLFormat == c_nGLRGBA && nGLType == c_nGLUnsignedByte)
        return 32;
    if (nGLFormat == c_nGLRGBA && nGLType == c_nGLUnsignedShort5551)
        return 16;
    if (nGLFormat == 0x8C00 || nGLFormat == 0x8C02)
        return 4;
    if (nGLFormat == 0x8C01 || nGLFormat == 0x8C03)
        return 2;
    return 0xFFFFFFFFu;
}

namespace
{
    const size_t c_nHeaderBytes = 52;
    // Bytes a texture buffer may take: the header words hold 32-bit sizes.
    const uint64_t c_nMaxBufferBytes = 0xFFFFFFFFu;

    // Adds up the texels of every level, with small levels raised to the minimum, and converts to
    // bytes once at the end. A 4 x 4 chain at 4 bpp with an 8 x 8 minimum counts 64 texels for
    // each of its three levels, so 96 bytes.
    uint64_t ChainBytes(unsigned nWidth, unsigned nHeight, unsigned nMinWidth, unsigned nMinHeight, unsigned nBPP,
                        bool bMipMaps)
    {
        uint64_t nTexels = 0;
        for (unsigned w = nWidth, h = nHeight;; w = std::max(w / 2, 1u), h = std::max(h / 2, 1u))
        {
            nTexels += uint64_t(std::max(w, nMinWidth)) * std::max(h, nMinHeight);
            if (!bMipMaps || (w == 1 && h == 1))
                break;
        }
        return (nTexels * nBPP + 7) / 8;
    }
}

void *YOLTTextureCreate(unsigned nWidth, unsigned nHeight, unsigned nMinWidth, unsigned nMinHeight, unsigned nBPP,
                        bool bMipMaps)
{
    if (nWidth == 0 || nHeight == 0)
        return nullptr;
    // Compared in 64 bits before the size is narrowed for the allocation.
    const uint64_t nBytes = c_nHeaderBytes + ChainBytes(nWidth, nHeight, nMinWidth, nMinHeight, nBPP, bMipMaps);
    if (nBytes > c_nMaxBufferBytes)
        return nullptr;
    // The buffer starts zeroed, header included; the caller has to fill in the header.
    return std::calloc(1, size_t(nBytes));
}

void YOLTTextureLoadTiled(unsigned char *pDst, unsigned nDstWidth, unsigned nDstHeight, const unsigned char *pSrc,
                          unsigned nSrcWidth, unsigned nSrcHeight, unsigned nElementSize, bool bTwiddled)
{
    const size_t nCount = size_t(nDstWidth) * nDstHeight;
    for (size_t n = 0; n < nCount; ++n)
    {
        // Goes through the destination in storage order, works out which position each element
        // stands for, and wraps that position into the source.
        unsigned x, y;
        if (bTwiddled)
            YOLTTextureDeTwiddle(&x, &y, unsigned(n));
        else
        {
            x = unsigned(n % nDstWidth);
            y = unsigned(n / nDstWidth);
        }
        const unsigned sx = x % nSrcWidth, sy = y % nSrcHeight;
        // With a 2 x 2 source and a 4 x 4 destination, twiddled element 11 is at (3, 1), wraps to
        // (1, 1) and copies source element 3. Row-major, element 11 is at (3, 2), wraps to (1, 0)
        // and copies element 1.
        const size_t nSource = bTwiddled ? YOLTTextureTwiddle(0, sx, sy) : size_t(sy) * nSrcWidth + sx;
        std::memcpy(pDst + n * nElementSize, pSrc + nSource * nElementSize, nElementSize);
    }
}

bool YOLTTextureTile(void **ppOut, const void *pHeader, uint64_t nBytes, int n)
{
    *ppOut = nullptr;
    const unsigned char *pIn = static_cast<const unsigned char *>(pHeader);
    // The byte count is tested before the first header word is read, and that word has to state
    // the 52-byte size.
    if (!pIn || nBytes < c_nHeaderBytes || n < 1 || YOLTLoadLE32(pIn) != c_nHeaderBytes)
        return false;
    const unsigned nHeight = YOLTLoadLE32(pIn + 4), nWidth = YOLTLoadLE32(pIn + 8);
    const uint32_t nFlags = YOLTLoadLE32(pIn + 16);
    // The count word is ignored unless the MIP flag is set; the source then counts as a top level
    // alone.
    const unsigned nSourceMips = (nFlags & 0x100) ? YOLTLoadLE32(pIn + 12) : 0;
    const bool bTwiddled = (nFlags & 0x200) != 0;

    // Element: one texel (17, 18) or one block (24: 8 x 4 texels, 25: 4 x 4), 2 x 2 blocks at least.
    unsigned nElementSize, nBlockWidth = 1, nBlockHeight = 1, nMinBlocks = 1, nBPP;
    switch (nFlags & 0xFF)
    {
        case 17: nElementSize = 2, nBPP = 16; break;
        case 18: nElementSize = 4, nBPP = 32; break;
        case 24: nElementSize = 8, nBlockWidth = 8, nBlockHeight = 4, nMinBlocks = 2, nBPP = 2; break;
        case 25: nElementSize = 8, nBlockWidth = 4, nBlockHeight = 4, nMinBlocks = 2, nBPP = 4; break;
        default: return false;
    }
    const bool bCompressed = nBlockWidth > 1;
    // The limit on side x n, taken in 64 bits, keeps the output side at 32768 or less: 1024
    // repeated 32 times passes, 33 times does not.
    if (nWidth == 0 || nHeight == 0 || nWidth != nHeight || nSourceMips > yoltexlib::maxMipCount(nWidth, nWidth) ||
        (bCompressed && (nWidth & (nWidth - 1)) != 0) || uint64_t(nWidth) * unsigned(n) > 0x8000u)
        return false;

    // Source levels, each in elements, checked against the bytes there.
    struct SLevel
    {
        // Points into the caller's image and is not owned.
        const unsigned char *p;
        unsigned w, h;
    };
    std::vector<SLevel> vSource;
    uint64_t nOffset = c_nHeaderBytes;
    for (unsigned i = 0, w = nWidth; i <= nSourceMips; ++i, w = std::max(w / 2, 1u))
    {
        const unsigned ew = std::max(w / nBlockWidth, nMinBlocks), eh = std::max(w / nBlockHeight, nMinBlocks);
        const uint64_t nLevel = uint64_t(ew) * eh * nElementSize;
        // Tested before the level is recorded, so every recorded level has all its bytes in the
        // image.
        if (nOffset + nLevel > nBytes)
            return false;
        vSource.push_back(SLevel{pIn + nOffset, ew, eh});
        nOffset += nLevel;
    }

    const unsigned nSide = nWidth * unsigned(n);
    // The smallest level in texels, 16 x 8 for type 24 and 8 x 8 for type 25. It has to match the
    // element counts in the loop below, or the buffer would be sized differently from what is
    // written.
    const unsigned nMinSide = bCompressed ? nBlockWidth * nMinBlocks : 1;
    unsigned char *pOut = static_cast<unsigned char *>(
        YOLTTextureCreate(nSide, nSide, nMinSide, bCompressed ? nBlockHeight * nMinBlocks : 1, nBPP, true));
    if (!pOut)
        return false;
    // Carries over all the header fields; the sides, the MIP count and the flags are then
    // overwritten at the end.
    std::memcpy(pOut, pIn, c_nHeaderBytes);
    unsigned char *pLevel = pOut + c_nHeaderBytes;
    unsigned nLevels = 0;
    for (unsigned w = nSide;; w /= 2)
    {
        // Output levels beyond the last source level are filled from that last one.
        const SLevel &src = vSource[std::min<size_t>(nLevels, vSource.size() - 1)];
        const unsigned ew = std::max(w / nBlockWidth, nMinBlocks), eh = std::max(w / nBlockHeight, nMinBlocks);
        YOLTTextureLoadTiled(pLevel, ew, eh, src.p, src.w, src.h, nElementSize, bTwiddled);
        pLevel += size_t(ew) * eh * nElementSize;
        ++nLevels;
        // Tested after the 1 x 1 level is written and before w would halve to 0.
        if (w == 1)
            break;
    }
    YOLTStoreLE32(pOut + 4, nSide);
    YOLTStoreLE32(pOut + 8, nSide);
    // The header counts only the levels below the top: a side of 1024 has 11 levels and stores 10.
    YOLTStoreLE32(pOut + 12, nLevels - 1);
    // The output has a full chain even when the source had none, so the MIP flag is set here.
    YOLTStoreLE32(pOut + 16, nFlags | 0x100);
    *ppOut = pOut;
    return true;
}
