// YOLTC block layout: the 64-bit block, its modulation weights, colour widening and the twiddled block order.
#pragma once

#include <cstdint>

#include "YOLTBytes.h"

// One stored block: word 0 modulation, word 1 colours; both little-endian in memory.
typedef struct DRAVEL_BLOCK_STRUCT
{
    uint32_t PackedData[2];
} DRAVEL_BLOCK_STRUCT;

enum
{
    DRAVEL_BLOCK_BYTES = 8,
    DRAVEL_BLOCK_HEIGHT = 4,
    DRAVEL_MAX_DIM = 2048
};

// Block width in texels: 4 at 4 bpp, 8 at 2 bpp.
inline int DravelBlockWidth(int Do2bitMode)
{
    return Do2bitMode ? 8 : 4;
}

// Modulation weights in eighths from A to B.
extern const int RepVals0[4];
extern const int RepVals1[4];

// Index of block (XPos, YPos) in a level of XSize x YSize blocks (both powers of two): the texture library's
// twiddled (Morton) order, YOLTextureUtilities::krbx_texture_get_twiddle_position.
unsigned TwiddleUV(unsigned YSize, unsigned XSize, unsigned YPos, unsigned XPos);

// Little-endian word access to stored blocks.
inline uint32_t DravelReadWord(const unsigned char *p)
{
    return YOLTLoadLE32(p);
}
inline void DravelWriteWord(unsigned char *p, uint32_t v)
{
    YOLTStoreLE32(p, v);
}

// Colours A (bits 1-15) and B (bits 16-31) of a colour word widened to 5:5:5:4, channel order R, G, B, A.
void DravelWidenColourA(uint32_t ColourWord, int Out[4]);
void DravelWidenColourB(uint32_t ColourWord, int Out[4]);
