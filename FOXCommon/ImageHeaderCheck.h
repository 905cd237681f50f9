// The check every image file passes before any decoder sees it: its header and its layout against the bytes
// that are there, for BMP, GIF, TGA, PCX, PNG and JPEG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EImageFormat
{
    BMP,
    GIF,
    TGA,
    PCX,
    PNG,
    JPEG,
};

// The largest image decoded: 2^28 pixels (1 GiB of 32-bit colours), so that every size product of the
// decoders stays well inside 32-bit signed arithmetic.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 28;

// What the check found. When bOk is false, sReason says why as the end of a sentence about the file
// ("is cut short", "is not a BMP image"); the other fields are then undefined.
struct SImageCheck
{
    bool bOk = false;
    std::string sReason;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    // The size to give the toolkit's decoder, at least the image's: a copy of the file whose header says so
    // (the field at nDecodeWidthOffset or nDecodeHeightOffset, little-endian, 4 bytes for BMP) decodes without
    // writing outside the decoder's buffer, and the image is its top-left corner. BMP streams whose runs pass the
    // row end (as some encoders pad them) need it.
    uint32_t nDecodeWidth = 0;
    uint32_t nDecodeHeight = 0;
    size_t nDecodeWidthOffset = 0;
    size_t nDecodeHeightOffset = 0;
    // Where the pixel data starts (BMP and TGA).
    size_t nDataOffset = 0;
    // BMP stored top-down (a negative height at nDecodeHeightOffset): the decoder gets a copy with the height
    // positive and the rows are turned over afterwards.
    bool bBMPTopDown = false;
    // BMP run-length data that leaves pixels unwritten (end of line or of bitmap early, deltas): they are cleared
    // after decoding (ClearUnwrittenBMPPixels).
    bool bBMPUnwritten = false;
    // TGA run-length packets that run across rows: the decoder, which starts every row with a new packet, gets a
    // copy with the runs written out (ExpandTGARuns).
    bool bTGAAcrossRows = false;
};

// Checks the nBytes bytes at pData as an image of eFormat with at most nMaxPixels pixels. For BMP, GIF, TGA and
// PCX the whole layout is walked as the decoder reads it: every byte it reads is there, every pixel it writes
// lies inside the image, palettes fit its tables, and only the depths, compressions and plane layouts that
// decoder handles pass; a GIF's LZW data must give every pixel. For PNG the signature, the IHDR chunk and every
// chunk's length, for JPEG the markers up to the frame header (found as libjpeg finds them, so that the frame
// checked is the one it decodes) are checked; their libraries check the rest while decoding. Before that, a size
// that the bytes cannot hold is refused as "is cut short" (for PNG the most its image data inflates to, for JPEG
// the fewest bits its blocks take, for run-length BMP the longest runs), so that no file costs more memory than
// its bytes justify; a size over nMaxPixels is refused with the limit.
SImageCheck CheckImageHeader(const unsigned char *pData, size_t nBytes, EImageFormat eFormat,
                             uint64_t nMaxPixels = kMaxImagePixels);

// For a run-length BMP that passed the check with bBMPUnwritten: clears (to transparent black) every pixel its
// stream leaves unwritten in pPixels, the toolkit decoder's nDecodeWidth x nDecodeHeight result (the row stored
// first, the image's bottom one, last in memory).
void ClearUnwrittenBMPPixels(const unsigned char *pData, size_t nBytes, const SImageCheck &check, uint32_t *pPixels);

// For a run-length TGA that passed the check: the same file uncompressed (its image type without run-length, its
// header, ID and colour map as they are, every packet written out).
std::vector<unsigned char> ExpandTGARuns(const unsigned char *pData, size_t nBytes, const SImageCheck &check);

// The format's name in messages: "BMP", "GIF", "TGA", "PCX", "PNG", "JPEG".
const char *ImageFormatName(EImageFormat eFormat);
