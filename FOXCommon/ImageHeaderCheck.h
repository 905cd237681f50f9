// The check every image file passes before any decoder sees it: its header and its layout against the bytes
// that are there, for BMP, GIF, TGA, PCX, PNG and JPEG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
    // (the field at nDecodeWidthOffset or nDecodeHeightOffset, little-endian, 4 bytes for BMP and 2 for GIF)
    // decodes without writing outside the decoder's buffer, and the image is its top-left corner. BMP streams
    // whose runs pass the row end (as some encoders pad them) and one-pixel GIFs need it.
    uint32_t nDecodeWidth = 0;
    uint32_t nDecodeHeight = 0;
    size_t nDecodeWidthOffset = 0;
    size_t nDecodeHeightOffset = 0;
    // GIF: the toolkit's decoder writes interlaced rows outside its buffer in images under 5 rows; it is given a
    // copy with the interlace flag (bit 0x40 of the byte at nGIFFlagsOffset) cleared and the rows are put in
    // their places afterwards.
    bool bGIFInterlaced = false;
    size_t nGIFFlagsOffset = 0;
};

// Checks the nBytes bytes at pData as an image of eFormat with at most nMaxPixels pixels. For BMP, GIF, TGA and
// PCX the whole layout is walked as the toolkit's decoder reads it: every byte it reads is there, every pixel
// it writes lies inside the image, palettes fit its tables, and only the depths, compressions and plane layouts
// that decoder handles pass. For PNG the signature, the IHDR chunk and every chunk's length, for JPEG
// the markers up to the frame header are checked; their libraries check the rest while decoding.
SImageCheck CheckImageHeader(const unsigned char *pData, size_t nBytes, EImageFormat eFormat,
                             uint64_t nMaxPixels = kMaxImagePixels);

// The format's name in messages: "BMP", "GIF", "TGA", "PCX", "PNG", "JPEG".
const char *ImageFormatName(EImageFormat eFormat);
