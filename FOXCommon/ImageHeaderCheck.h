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

// The largest picture any reader decodes: 2^27 pixels, 128 megapixels (512 MiB of 32-bit colours; 16384 x 8192,
// or 11585 x 11585 as the largest square), ImageMagick's default limit; every size product of the decoders stays
// well inside 32-bit signed arithmetic. Named in the refusal of a larger picture.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 27;

// How a BMP or TGA file that passed the check stores its pixels, for the project's decoders of those formats
// (ImageBMP.cpp, ImageTGA.cpp); every offset and count lies inside the file's bytes.
struct SRasterLayout
{
    size_t nDataOffset = 0; // where the pixel data starts
    // Bits of a stored pixel: BMP 1, 4, 8, 16, 24 or 32; TGA 8, 15, 16, 24 or 32.
    unsigned nBits = 0;
    bool bRunLength = false;   // BMP RLE4 or RLE8 (by nBits), TGA run-length packets
    bool bTopDown = false;     // the first row stored is the image's top row
    bool bRightToLeft = false; // TGA: each row is stored from its right end
    // The palette (BMP) or colour map (TGA): nPaletteEntries entries of nPaletteEntryBits bits (BMP: 24 in an OS/2
    // file, else 32; TGA: 15, 16, 24 or 32) at nPaletteOffset, the first of them for index nPaletteFirst (TGA).
    // Every index the pixels hold lies inside it.
    size_t nPaletteOffset = 0;
    unsigned nPaletteEntries = 0;
    unsigned nPaletteEntryBits = 0;
    unsigned nPaletteFirst = 0;
    // BMP of 16 and 32 bits: the red, green, blue and alpha masks, each contiguous or 0, none overlapping; an alpha
    // mask of 0 is opaque.
    uint32_t anMasks[4] = {};
    // BMP of 32 bits without masks in a 40-byte header, TGA of 32 bits whose descriptor says 0 alpha bits: the
    // fourth byte, which many writers leave 0 in every pixel, is the alpha only when some pixel's is not 0.
    bool bAlphaUnlessAllZero = false;
    bool bGrey = false;     // TGA: grey levels
    bool bAlphaBit = false; // TGA of 16 bits: the top bit is the alpha
};

// What the check found. When bOk is false, sReason says why as the end of a sentence about the file
// ("is cut short", "is not a BMP image"); the other fields are then undefined.
struct SImageCheck
{
    bool bOk = false;
    std::string sReason;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    SRasterLayout raster; // BMP and TGA
};

// Checks the nBytes bytes at pData as an image of eFormat with at most nMaxPixels pixels. For BMP, GIF, TGA and
// PCX the whole layout is walked as the decoder reads it: every byte it reads is there, every pixel it writes
// lies inside the image, palettes fit its tables, every colour index of a BMP, GIF or TGA lies inside the palette
// in use (else the index and the palette are named, PaletteIndexReason), and only the depths, compressions, colour
// masks (contiguous, apart) and plane layouts that decoder handles pass; a GIF's LZW data must give every pixel.
// For PNG the signature, the IHDR chunk and every chunk's length, the CRCs of IHDR and IDAT, and that the image
// data inflates to every filtered row (counted through a small buffer, up to the rows' size) are checked; for JPEG
// the markers up to the frame header (found as libjpeg finds them, so that the frame checked is the one it
// decodes); their libraries check the rest while decoding. A size that the bytes cannot hold is refused as "is cut
// short" (for JPEG the fewest bits its blocks take, for run-length BMP the longest runs of the data up to its end
// of bitmap), so that no file costs more memory than its bytes justify; a size over nMaxPixels is refused naming
// the limit: "is larger than the 134,217,728 pixels read (W x H pixels)".
SImageCheck CheckImageHeader(const unsigned char *pData, size_t nBytes, EImageFormat eFormat,
                             uint64_t nMaxPixels = kMaxImagePixels);

// The end of a sentence about a file whose pixels hold colour index nIndex outside its palette of nEntries colours,
// the first of them for index nFirst: "has colour index 20, past its palette of 16 colours", "has colour index 3,
// below its palette of 4 colours from index 10".
std::string PaletteIndexReason(unsigned nIndex, unsigned nEntries, unsigned nFirst = 0);

// The format's name in messages: "BMP", "GIF", "TGA", "PCX", "PNG", "JPEG".
const char *ImageFormatName(EImageFormat eFormat);
