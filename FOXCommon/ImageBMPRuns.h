// BMP run-length data (RLE8 and RLE4): the stream of runs, literal stretches, ends of line, deltas and the end of
// the bitmap turned into colours, or only walked.
#pragma once

#include <cstddef>
#include <cstdint>

enum class EBMPRuns
{
    Complete,    // the end of the bitmap, or the end of the last row
    CutShort,    // the data ends first
    PastImage,   // a row's runs pass its end by more than they may
    PastPalette, // a pixel inside the image has an index at or past the palette's entries
};

// Where a walk ended: the position after the end-of-bitmap code, or after the last row's data (Complete: the bytes
// the image was given); the index past the palette (PastPalette).
struct SBMPRunsEnd
{
    size_t nPos = 0;
    unsigned nIndex = 0;
};

// Runs may pass a row's end by this many pixels, one run's worth, as some encoders pad their rows; the pixels
// past the end are dropped.
constexpr uint32_t kBMPMaxPastRow = 255;

// Walks the run-length data that starts at byte nOffset of the nBytes bytes at pData, for an image of nWidth x
// nHeight whose rows are stored from the bottom, with a palette of nPaletteEntries colours; RLE4 when bRLE4, else
// RLE8. With pPixels (nWidth x nHeight colours, the top row first) every pixel the data gives inside the image gets
// the colour of its index in pPalette (nPaletteEntries entries); pixels the data passes over keep theirs. Without
// it, only walks: the check every BMP passes. Stops at the first index past the palette of a pixel inside the
// image. Reads only inside the bytes given; costs time in proportion to the bytes read and the pixels written.
EBMPRuns DecodeBMPRuns(const unsigned char *pData, size_t nBytes, size_t nOffset, bool bRLE4, uint32_t nWidth,
                       uint32_t nHeight, unsigned nPaletteEntries, const uint32_t *pPalette, uint32_t *pPixels,
                       SBMPRunsEnd &end);
