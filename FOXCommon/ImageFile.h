// Image files decoded into 32-bit colours without trusting their bytes: the header check first, then the project's
// BMP, TGA and GIF readers, the toolkit's decoder (PCX) or libpng and libjpeg (PNG, JPEG).
#pragma once

#include <fx.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ImageHeaderCheck.h"

// The largest image file read: the largest image's 32-bit pixels with room for a header and a palette.
constexpr uint64_t kMaxImageFileBytes = 4 * kMaxImagePixels + (uint64_t(1) << 20);

// Decoded pixels: width x height toolkit colours (red in the lowest byte), the top row first. Owns them; they
// are allocated as the toolkit allocates, so Release can hand them to an image made with IMAGE_OWNED. With them,
// what the decoder found wrong with a file it read all the same.
class CImagePixels
{
public:
    CImagePixels() = default;
    ~CImagePixels();
    CImagePixels(const CImagePixels &) = delete;
    CImagePixels &operator=(const CImagePixels &) = delete;

    // Takes ownership of pData (malloc'd, or null) and forgets the warning.
    void Reset(FXColor *pData, FXint nWidth, FXint nHeight);
    FXColor *Data() const { return m_pData; }
    FXint Width() const { return m_nWidth; }
    FXint Height() const { return m_nHeight; }
    // Gives the pixels up to the caller, who frees them with FXFREE or an IMAGE_OWNED image; the warning stays.
    FXColor *Release();

    // The end of a sentence about a file that was read with something wrong ("ends without its end marker; every
    // scan is whole"); empty for a file read without a word.
    const std::string &Warning() const { return m_sWarning; }
    void SetWarning(const std::string &sWarning) { m_sWarning = sWarning; }

private:
    FXColor *m_pData = nullptr;
    FXint m_nWidth = 0;
    FXint m_nHeight = 0;
    std::string m_sWarning;
};

// The format of a file name extension (without the dot), in any case: "bmp", "gif", "tga", "pcx", "png", and
// "jpg", "jpeg" and "jpe" for JPEG. Every place that decides a format by its extension asks here.
bool ImageFormatOfExtension(const FXString &sExtension, EImageFormat &eFormat);

// The {pattern, description} pairs of the six image formats for a file dialog's table (FileDialogs.h), in the order
// BMP, GIF, TGA, PCX, JPEG (its three extensions), PNG: for the tables that list them all.
#define IMAGE_FILE_PATTERN_PAIRS                                                                                       \
    "*.bmp", "Bitmap files", "*.gif", "GIF files", "*.tga", "TARGA files", "*.pcx", "PCX files", "*.jpg;*.jpeg;*.jpe", \
        "JPEG files", "*.png", "PNG files"

// Decodes the nBytes bytes at pData as eFormat. Everything is checked first (CheckImageHeader); PNG and JPEG
// are decoded by their libraries, which stop at the first damaged or missing byte. On failure returns false,
// pixels empty, and sReason ends a sentence about the file: "is cut short", "is not a GIF image", ... A JPEG whose
// scans are whole but which lacks its end marker is read, with pixels.Warning() saying so. Prints nothing.
bool DecodeImage(const unsigned char *pData, size_t nBytes, EImageFormat eFormat, CImagePixels &pixels,
                 std::string &sReason, uint64_t nMaxPixels = kMaxImagePixels);

// Reads the file at sPath, which must be a regular file (a FIFO or a device is refused without being waited
// for), and decodes it in the format its extension names. Failure as DecodeImage, with the file's reasons too
// ("does not exist", "is a folder, not a file", "is not a regular file", "is not an image file").
bool ReadImageFile(const FXString &sPath, CImagePixels &pixels, std::string &sReason);
