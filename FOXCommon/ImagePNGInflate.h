// PNG image data: the zlib stream of a file's IDAT chunks inflated through a small buffer and only counted, so that
// a file whose data cannot fill its rows is refused before its pixels are allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class EPNGInflate
{
    Complete, // the data gives at least the bytes asked for
    CutShort, // the stream, or the IDAT chunks, end first
    Damaged,  // the data is no zlib stream: sMessage says why, in zlib's words
};

// Inflates the data of the IDAT chunks among the chunks that start at byte nOffset of the nBytes bytes at pData
// (each inside the bytes, up to IEND: as the check walked them) until nNeeded bytes are out, counting them and
// keeping none. Reads only inside the bytes given; allocates zlib's state and a buffer of a few kilobytes; costs
// time in proportion to the bytes inflated, at most nNeeded.
EPNGInflate CountPNGImageData(const unsigned char *pData, size_t nBytes, size_t nOffset, uint64_t nNeeded,
                              std::string &sMessage);
