// Reference YOLTC decoder: bilinear A and B images over 2x2 block groups, per-texel modulation blend.
#include "DravelDecompress.h"

#include <cstring>

#include "DravelBlock.h"

namespace
{

    // Holds the widened 5:5:5:4 corners, not 8-bit colours; the expansion to 8 bits happens after
    // interpolation.
    struct GroupColours
    {
        int A[4][4]; // [block P, Q, R, S][channel]
        int B[4][4];
    };

    // Expands one block's modulation word into the group's grids at (RowOffset, ColOffset).
    void UnpackModulations(uint32_t ModWord, uint32_t ColourWord, int Do2bitMode, int RowOffset, int ColOffset,
                           DravelModulationGrid &Grid)
    {
        const int ModeFlag = static_cast<int>(ColourWord & 1);
        if (!Do2bitMode)
        {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    // Two bits per texel, row by row from the low end: texel (1, 2) sits at bit 2
                    // * 9 = 18.
                    Grid.Values[RowOffset + y][ColOffset + x] = static_cast<int>((ModWord >> (2 * (4 * y + x))) & 3);
                    Grid.Modes[RowOffset + y][ColOffset + x] = ModeFlag;
                }
            return;
        }
        if (!ModeFlag)
        {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                {
                    // One bit per texel is mapped to 0 or 3, the end entries of the weight table,
                    // so GetModulationValue can treat these values like 2-bit ones.
                    Grid.Values[RowOffset + y][ColOffset + x] = ((ModWord >> (8 * y + x)) & 1) ? 3 : 0;
                    Grid.Modes[RowOffset + y][ColOffset + x] = 0;
                }
            return;
        }
        int Mode;
        // Bit 0 is the low bit of field 0 and bit 20 the low bit of field 10. Mode 1 averages four
        // neighbours, mode 2 the left and right ones, mode 3 the upper and lower ones.
        if ((ModWord & 1) == 0)
            Mode = 1;
        else
            Mode = ((ModWord >> 20) & 1) ? 3 : 2;

        int Field = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
            {
                Grid.Modes[RowOffset + y][ColOffset + x] = Mode;
                // 16 fields serve 32 texels, so only the texels with x + y even are stored. The
                // others are left unwritten, and GetModulationValue derives them from their
                // neighbours.
                if (((x + y) & 1) != 0)
                    continue;
                // Field 10 belongs to texel (4, 2), as each row stores four fields. Copying the
                // high bit over the flag bit turns 2 into 3 and 1 into 0, so the flag does not
                // leak into the weight.
                int v = static_cast<int>((ModWord >> (2 * Field)) & 3);
                // Fields carrying a layout flag only keep their high bit.
                if (Field == 0 || (Field == 10 && Mode != 1))
                    v = (v & 2) | (v >> 1);
                Grid.Values[RowOffset + y][ColOffset + x] = v;
                ++Field;
            }
    }

    // Bilinear blend without division: the result is 4 * s times the channel value, 16 times at 4
    // bpp and 32 times at 2 bpp.
    int Interpolate(int Pc, int Qc, int Rc, int Sc, int u, int v, int s)
    {
        const int t1 = Pc * s + u * (Qc - Pc);
        const int t2 = Rc * s + u * (Sc - Rc);
        return 4 * t1 + v * (t2 - t1);
    }

    // One colour (A or B) at group offset (u, v), widened to 8 bits.
    void InterpolateColours(const int Corner[4][4], int u, int v, int Do2bitMode, int Out[4])
    {
        const int s = Do2bitMode ? 8 : 4;
        for (int c = 0; c < 4; ++c)
        {
            int r = Interpolate(Corner[0][c], Corner[1][c], Corner[2][c], Corner[3][c], u, v, s);
            if (c < 3)
            {
                // Both shifts leave 8 times the 5-bit value, and adding r >> 5 replicates its top
                // bits: 31 at 4 bpp gives 496, then 248, then 255. Alpha is brought to 16 times
                // its 4-bit value instead, so 15 gives 240 + 15 = 255.
                r = Do2bitMode ? (r >> 2) : (r >> 1);
                Out[c] = r + (r >> 5);
            }
            else
            {
                r = Do2bitMode ? (r >> 1) : r;
                Out[c] = r + (r >> 4);
            }
        }
    }

    // Position of texel (x, y) in the modulation grid of its block group (2 x 2 blocks around it).
    int GridX(int x, int Do2bitMode)
    {
        // Maps x to columns 2..5 at 4 bpp (x = 0, 1, 2, 3 gives 4, 5, 2, 3) and to 4..11 at 2 bpp.
        // The result stays clear of the grid's edge, so a neighbour on either side can be read.
        return Do2bitMode ? (x & 7) | ((~x & 4) << 1) : (x & 3) | ((~x & 2) << 1);
    }

    int GridY(int y)
    {
        return (y & 3) | ((~y & 2) << 1);
    }

} // namespace

int GetModulationValue(int x, int y, int Do2bitMode, const DravelModulationGrid &Grid, int *pDoPT)
{
    const int lx = GridX(x, Do2bitMode);
    const int ly = GridY(y);

    *pDoPT = 0;
    const int Mode = Grid.Modes[ly][lx];
    const int Value = Grid.Values[ly][lx];
    if (Mode == 0)
        return RepVals0[Value];
    if (!Do2bitMode)
    {
        *pDoPT = (Value == 2);
        return RepVals1[Value];
    }
    // Block offsets in the grid are even, so parity here equals parity inside the block, and even
    // texels have a stored value.
    if (((lx ^ ly) & 1) == 0)
        return RepVals0[Value];

    // The four neighbours of an odd texel are even ones, stored whatever mode their own block has.
    // Weights are averaged rather than raw values, with rounding: a sum of 14 gives (14 + 2) / 4 =
    // 4.
    const int Up = RepVals0[Grid.Values[ly - 1][lx]];
    const int Down = RepVals0[Grid.Values[ly + 1][lx]];
    const int Left = RepVals0[Grid.Values[ly][lx - 1]];
    const int Right = RepVals0[Grid.Values[ly][lx + 1]];
    if (Mode == 1)
        return (Up + Down + Left + Right + 2) / 4;
    if (Mode == 2)
        return (Left + Right + 1) / 2;
    return (Up + Down + 1) / 2;
}

void Decompress(const void *pCompressedData, int Do2bitMode, int XDim, int YDim, BITMAP_STRUCT *pBitmap)
{
    const unsigned char *pData = static_cast<const unsigned char *>(pCompressedData);
    const int bw = DravelBlockWidth(Do2bitMode);
    int XBlocks = XDim / bw;
    int YBlocks = YDim / 4;
    // A level smaller than a block still occupies one, and the wrap masks below need a count of at
    // least 1.
    if (XBlocks < 1)
        XBlocks = 1;
    if (YBlocks < 1)
        YBlocks = 1;

    DravelModulationGrid Grid;
    memset(&Grid, 0, sizeof(Grid));
    GroupColours Colours;
    unsigned LastBlocks[4] = {0, 0, 0, 0};
    bool HaveGroup = false;

    for (int y = 0; y < YDim; ++y)
    {
        for (int x = 0; x < XDim; ++x)
        {
            // Shifts by half a block, since a block's colours apply in full at its centre. The
            // mask wraps negative positions and needs power-of-two sizes: with XDim 8 and 4-texel
            // blocks, x = 0 gives 6, so block 1 is paired with block 0.
            const int xs = (x - bw / 2) & (XDim - 1);
            const int ys = (y - 2) & (YDim - 1);
            const int bx = xs / bw;
            const int by = ys / 4;
            const int bx1 = (bx + 1) & (XBlocks - 1);
            const int by1 = (by + 1) & (YBlocks - 1);
            const unsigned Blocks[4] = {TwiddleUV(YBlocks, XBlocks, by, bx), TwiddleUV(YBlocks, XBlocks, by, bx1),
                                        TwiddleUV(YBlocks, XBlocks, by1, bx), TwiddleUV(YBlocks, XBlocks, by1, bx1)};

            // Neighbouring texels mostly share a group, so blocks are unpacked again only when the
            // indices change. HaveGroup forces the first unpack, as a group made only of block 0
            // would match the initial zeros.
            if (!HaveGroup || memcmp(Blocks, LastBlocks, sizeof(Blocks)) != 0)
            {
                static const int RowOffset[4] = {0, 0, 4, 4};
                for (int i = 0; i < 4; ++i)
                {
                    const unsigned char *pBlock = pData + static_cast<size_t>(Blocks[i]) * DRAVEL_BLOCK_BYTES;
                    const uint32_t ModWord = DravelReadWord(pBlock);
                    const uint32_t ColourWord = DravelReadWord(pBlock + 4);
                    DravelWidenColourA(ColourWord, Colours.A[i]);
                    DravelWidenColourB(ColourWord, Colours.B[i]);
                    UnpackModulations(ModWord, ColourWord, Do2bitMode, RowOffset[i], (i & 1) ? bw : 0, Grid);
                }
                memcpy(LastBlocks, Blocks, sizeof(Blocks));
                HaveGroup = true;
            }

            const int lx = GridX(x, Do2bitMode);
            const int ly = GridY(y);
            const int u = lx - bw / 2;
            const int v = ly - 2;

            int ColA[4], ColB[4];
            InterpolateColours(Colours.A, u, v, Do2bitMode, ColA);
            InterpolateColours(Colours.B, u, v, Do2bitMode, ColB);

            int DoPT = 0;
            const int Weight = GetModulationValue(x, y, Do2bitMode, Grid, &DoPT);
            int Out[4];
            // Weight 0 gives A and weight 8 gives B exactly: A = 100, B = 200, weight 3 gives (300
            // + 800) >> 3 = 137. Punch-through then clears alpha and leaves the blended colour.
            for (int c = 0; c < 4; ++c)
                Out[c] = ((ColB[c] - ColA[c]) * Weight + 8 * ColA[c]) >> 3;
            if (DoPT)
                Out[3] = 0;
            bitmap_set_pixel_rgba(pBitmap, x, y, Out[0] & 0xFF, Out[1] & 0xFF, Out[2] & 0xFF, Out[3] & 0xFF);
        }
    }
}
