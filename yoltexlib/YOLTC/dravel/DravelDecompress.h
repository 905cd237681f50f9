// Reference YOLTC decoder: the definition of what every block means.
#pragma once

#include "simutil_bitmap.h"

// Unpacked modulation of one 2x2 block group: 8 rows by 16 columns of 2-bit values and block modes.
struct DravelModulationGrid
{
    int Values[8][16];
    int Modes[8][16];
};

// Decodes a level of XDim x YDim texels (powers of two) from blocks in twiddled order into the bitmap.
void Decompress(const void *pCompressedData, int Do2bitMode, int XDim, int YDim, BITMAP_STRUCT *pBitmap);

// Weight 0..8 of texel (x, y) of the level against the group's grids; sets *pDoPT for punch-through.
int GetModulationValue(int x, int y, int Do2bitMode, const DravelModulationGrid &Grid, int *pDoPT);
