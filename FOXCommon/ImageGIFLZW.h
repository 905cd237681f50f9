// GIF image data: the LZW codes of an image's data sub-blocks turned into colour indexes, or only counted.
#pragma once

#include <cstddef>
#include <cstdint>

enum class EGIFLZW
{
    Complete,  // every pixel of the image was decoded
    CutShort,  // the end code or the end of the data came before the last pixel
    Damaged,   // a code that no decoder can follow: past the next free code, or not a root right after a clear code
    PastTable, // a colour index at or past the colour table's entries
};

// Decodes the sub-blocks that start at byte nOffset of the nBytes bytes at pData (a chain of size bytes and data
// that ends with an empty one or with the data), with the initial code size nCodeSize (2 to 8), until nPixels
// colour indexes are out. Writes them to pIndexes (nPixels bytes) in the order they are stored, or only counts
// them when pIndexes is null: the check every GIF passes before its pixels are allocated. Every index is checked
// against a colour table of nColours entries: the first at or past it stops the decoding (PastTable) and is
// nPastTable. Reads only inside the bytes given; costs time in proportion to the pixels written, or to the codes
// read when counting.
EGIFLZW DecodeGIFLZW(const unsigned char *pData, size_t nBytes, size_t nOffset, unsigned nCodeSize, unsigned nColours,
                     uint64_t nPixels, unsigned char *pIndexes, unsigned &nPastTable);
