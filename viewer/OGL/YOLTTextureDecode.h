// Software decoders of the texture loader (YOLTC 2 and 4 bpp, ETC1) into 8-bit RGBA, the twiddle index helpers,
// and the texture buffer helpers (sizing, tiling). No OpenGL: the fuzz target and the tests run them without a
// context. Callers check sizes first (YOLTTextureCheck.h); the decoders trust the sizes they are given.
#pragma once

#include <cstdint>

// Decodes one YOLTC level of width x height texels (both powers of two) from its blocks (in twiddled block order;
// the level's data holds at least 2 x 2 blocks, of which a level narrower or lower than one block uses one column or
// row) into width x height RGBA texels, rows from row 0. A non-zero nTwoBitMode selects 2 bpp (8 x 4 texel blocks),
// else 4 bpp (4 x 4).
void YOLTDecompressYOLTC(const void *pBlocks, int nTwoBitMode, int nWidth, int nHeight, unsigned char *pOut);

// Decodes one ETC1 level (sides multiples of 4, or below 4) into width x height RGBA texels with alpha 255.
// Returns the bytes of blocks read: 8 for each 4 x 4 block of the level padded to whole blocks. nMode has no effect.
int YOLTDecompressETC(const void *pBlocks, unsigned nWidth, unsigned nHeight, void *pOut, int nMode);

namespace YOLTViewerTex
{
    // The inner ETC1 decoder: width x height texels (multiples of 4) in row-major 8-byte blocks, each texel written
    // as the 32-bit word 0xFFRRGGBB. Returns width x height / 2.
    int ETCTextureDecompress(const void *pBlocks, int nWidth, int nHeight, void *pOut, int nMode);

    // Bytes of one level: max(w, minW) x max(h, minH) x bpp / 8 for a compressed type with a minimum block,
    // (w x h x bpp + 7) / 8 otherwise (minW = minH = 1).
    uint64_t LevelBytes(uint32_t nWidth, uint32_t nHeight, uint32_t nBitsPerTexel, uint32_t nMinWidth,
                        uint32_t nMinHeight);
}

// Bit k of v to bit 2k and bit k of u to bit 2k + 1 (low 16 bits of each); the first argument is unused.
unsigned YOLTTextureTwiddle(unsigned nIndex, unsigned u, unsigned v);
// The inverse: *pU and *pV from a twiddled index.
void YOLTTextureDeTwiddle(unsigned *pU, unsigned *pV, unsigned nIndex);

// Bits per texel of a GL type and format pair (32 for RGBA bytes, 16 for RGBA 5551) or of a YOLTC internal format
// (4 for 0x8C00 and 0x8C02, 2 for 0x8C01 and 0x8C03); 0xFFFFFFFF otherwise.
unsigned YOLTTextureFormatGetBPP(unsigned nGLType, unsigned nGLFormat);

// A malloc'd buffer of a 52-byte header plus bpp / 8 x the texels of every level (each side at least its minimum),
// from width x height halving until both are 1, or of the top level only. Null when the size does not fit or the
// allocation fails. Freed with free().
void *YOLTTextureCreate(unsigned nWidth, unsigned nHeight, unsigned nMinWidth, unsigned nMinHeight, unsigned nBPP,
                        bool bMipMaps);

// Fills dst (dstWidth x dstHeight elements of elementSize bytes) with src repeated, both addressed twiddled or
// row-major.
void YOLTTextureLoadTiled(unsigned char *pDst, unsigned nDstWidth, unsigned nDstHeight, const unsigned char *pSrc,
                          unsigned nSrcWidth, unsigned nSrcHeight, unsigned nElementSize, bool bTwiddled);

// Repeats a 52-byte-header texture of type 17, 18 (one texel an element), 24 or 25 (one block an element) n times
// across into a square MIP-mapped texture *ppOut (malloc'd, header first, freed with free()), every level filled.
// False, with *ppOut null, for another type, a non-square or empty source, n below 1, or a size that does not fit.
// nBytes is the bytes at pHeader.
bool YOLTTextureTile(void **ppOut, const void *pHeader, uint64_t nBytes, int n);
