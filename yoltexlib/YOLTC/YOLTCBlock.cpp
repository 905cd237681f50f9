// Block model of the alternative YOLTC coder and decoder: raw block access, widening and colour packing.
#include "YOLTC/YOLTCBlock.h"

#include <cassert>

#include "DravelBlock.h"

namespace yoltexlib
{

    // Converts between 8-byte stored blocks and the editable model of two colours, 16 modulation
    // codes and a mode flag. Reading widens the stored colours to at most 5 bits, while packing
    // expects 8-bit channels, so a block built from stored data does not survive a trip through
    // getColBlock.
    RawYOLTCBlock readRawYOLTCBlock(const unsigned char *pLevel, unsigned int i)
    {
        const unsigned char *p = pLevel + 8u * i;
        return RawYOLTCBlock{DravelReadWord(p), DravelReadWord(p + 4)};
    }

    void writeRawYOLTCBlock(unsigned char *pLevel, unsigned int i, const RawYOLTCBlock &block)
    {
        unsigned char *p = pLevel + 8u * i;
        DravelWriteWord(p, block.uModulation);
        DravelWriteWord(p + 4, block.uColour);
    }

    YOLTCBlock::YOLTCBlock(const RawYOLTCBlock &raw)
        : m_uModulation(raw.uModulation), m_bPunchThrough((raw.uColour & 1u) != 0)
    {
        int a[4], b[4];
        DravelWidenColourA(raw.uColour, a);
        DravelWidenColourB(raw.uColour, b);
        m_colA = Pixel<uint8>{uint8(a[0]), uint8(a[1]), uint8(a[2]), uint8(a[3])};
        m_colB = Pixel<uint8>{uint8(b[0]), uint8(b[1]), uint8(b[2]), uint8(b[3])};
    }

    uint32 YOLTCBlock::getColBlock() const
    {
        // Sets the opaque bit of both halves and leaves bit 0, the mode flag, clear. White for
        // both colours packs to 0xFFFFFFFE.
        uint32 u = 0x80008000u;
        u |= uint32(m_colB.Red >> 3) << 26;
        u |= uint32(m_colB.Green >> 3) << 21;
        u |= uint32(m_colB.Blue >> 3) << 16;
        u |= uint32(m_colA.Red >> 3) << 10;
        u |= uint32(m_colA.Green >> 3) << 5;
        // A's blue keeps only 4 bits because the mode flag takes the lowest one. Low bits are
        // dropped, not rounded.
        u |= uint32(m_colA.Blue >> 4) << 1;
        return u;
    }

    void YOLTCBlock::storeMod(unsigned int x, unsigned int y, unsigned int uValue)
    {
        assert(x < 4 && y < 4);
        // Two bits per texel, row by row: texel (1, 2) is at bit 18. The old code is masked out
        // first, so a texel can be stored again.
        const unsigned int uShift = 2 * (4 * y + x);
        m_uModulation = (m_uModulation & ~(3u << uShift)) | ((uValue & 3u) << uShift);
    }

} // namespace yoltexlib
