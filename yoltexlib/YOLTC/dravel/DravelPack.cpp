// Packing of the encoded blocks: colour words from the quantised codes, modulation words from the quantised
// modulation, blocks in twiddled order.
#include <cassert>

#include "DravelColourQuant.h"
#include "DravelEncoder.h"

namespace
{

    // Builds the final 8-byte blocks from per-block codes and modulation values.
    // ProducePackedCompressedData walks the grid and hands each block's twiddled slot to
    // PackBlock, which writes the modulation word first and the colour word at byte 4. Entry.Mode
    // steers both words: it sets the lowest colour bit and picks how modulation codes are chosen
    // and laid out, so the two must come from the same entry.
    void PackBlock(unsigned char *pOut, const BlkStatsEntry &Entry, const ModVals &Mod, const PunchThroughMask &Mask,
                   int bx, int by, int Do2bitMode)
    {
        uint32_t ColourWord = 0;
        uint32_t Packed;
        // Bit 15 tells the layouts apart: set means 5 bits per colour and no alpha, clear means 3
        // bits of alpha and 4 per colour.
        if (Entry.CodesB[3] == DRAVEL_ALPHA_OPAQUE)
            Packed = (Entry.CodesB[0] << 10) | (Entry.CodesB[1] << 5) | Entry.CodesB[2] | 0x8000;
        else
            Packed = (Entry.CodesB[3] << 12) | (Entry.CodesB[0] << 8) | (Entry.CodesB[1] << 4) | Entry.CodesB[2];
        assert(Packed < (1 << 16));
        ColourWord |= Packed << 16;
        // One bit shorter than the other half, since bit 0 of the word holds the mode flag. Opaque
        // codes 31, 31, 15 pack to 0x7FFF and land as 0xFFFE.
        if (Entry.CodesA[3] == DRAVEL_ALPHA_OPAQUE)
            Packed = (Entry.CodesA[0] << 9) | (Entry.CodesA[1] << 4) | Entry.CodesA[2] | 0x4000;
        else
            Packed = (Entry.CodesA[3] << 11) | (Entry.CodesA[0] << 7) | (Entry.CodesA[1] << 3) | Entry.CodesA[2];
        assert(Packed < (1 << 15));
        ColourWord |= Packed << 1;
        if (Entry.Mode > 0)
            ColourWord |= 1;

        const int bw = DravelBlockWidth(Do2bitMode);
        uint32_t ModWord = 0;
        int CurrentBitPos = 0;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < bw; ++c)
            {
                const int x = bw * bx + c, y = 4 * by + r;
                const float m = Mod.at(x, y);
                uint32_t Code = (m <= Separators[0]) ? 0 : (m <= 0.5f) ? 1 : (m <= Separators[1]) ? 2 : 3;
                if (!Do2bitMode)
                {
                    // Code 2 is kept for masked texels, so the others share three codes: 0.5 gives
                    // 1, 0.8 gives 3.
                    if (Entry.Mode == 1)
                        Code = Mask.at(x, y) ? 2 : (m <= 0.25f) ? 0 : (m <= 0.75f) ? 1 : 3;
                    ModWord |= Code << CurrentBitPos;
                    CurrentBitPos += 2;
                }
                else if (Entry.Mode == 0)
                {
                    ModWord |= (Code >> 1) << CurrentBitPos;
                    CurrentBitPos += 1;
                }
                else if (((r + c) & 1) == 0)
                {
                    // Two low bits carry the mode instead of modulation: mode 1 stores 0 here,
                    // mode 2 stores 1 here and 0 at row 2, column 4, higher modes store 1 in both.
                    if (r == 0 && c == 0)
                        Code = (Code & 2) | (Entry.Mode == 1 ? 0 : 1);
                    else if (r == 2 && c == 4 && Entry.Mode >= 2)
                        Code = (Code & 2) | (Entry.Mode == 2 ? 0 : 1);
                    ModWord |= Code << CurrentBitPos;
                    CurrentBitPos += 2;
                }
            }
        assert(CurrentBitPos == 32);
        (void)CurrentBitPos;
        DravelWriteWord(pOut, ModWord);
        DravelWriteWord(pOut + 4, ColourWord);
    }

} // namespace

void ProducePackedCompressedData(void *pDst, int XB, int YB, BlkStatsTable Stats, const ModVals &Mod,
                                 const PunchThroughMask &Mask, int Do2bitMode)
{
    unsigned char *pOut = static_cast<unsigned char *>(pDst);
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx)
            PackBlock(pOut + DRAVEL_BLOCK_BYTES * static_cast<size_t>(TwiddleUV(YB, XB, by, bx)), Stats[by][bx], Mod,
                      Mask, bx, by, Do2bitMode);
}
