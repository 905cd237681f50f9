// Image decoding: the check, then the toolkit's decoders over a memory stream, the GIF reader or the PNG and JPEG
// libraries.
#include "ImageFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <FXBMPImage.h>
#include <FXPCXImage.h>
#include <FXTGAImage.h>

#include "ImageDecodeDetail.h"
#include "YOLTInputFile.h"

namespace
{
    void StoreLE(std::vector<unsigned char> &vBytes, size_t nOffset, uint32_t nValue, size_t nBytes)
    {
        for (size_t i = 0; i < nBytes; ++i)
            vBytes[nOffset + i] = (unsigned char)(nValue >> (8 * i));
    }

    // The toolkit's decoders for BMP, TGA and PCX, whose reads and writes the check has bounded. Where the check
    // asks for it the decoder gets a copy that decodes larger, right way up or without runs (SImageCheck); the
    // image is then cut out of its result and its rows put in place.
    bool DecodeWithToolkit(const unsigned char *pData, size_t nBytes, EImageFormat eFormat, const SImageCheck &check,
                           CImagePixels &pixels, std::string &sReason)
    {
        std::vector<unsigned char> vCopy;
        const unsigned char *pBytes = pData;
        size_t nCopyBytes = nBytes;
        if (check.bTGAAcrossRows)
            vCopy = ExpandTGARuns(pData, nBytes, check);
        else if (check.nDecodeWidth != check.nWidth || check.nDecodeHeight != check.nHeight || check.bBMPTopDown)
        {
            vCopy.assign(pData, pData + nBytes);
            if (check.nDecodeWidth != check.nWidth)
                StoreLE(vCopy, check.nDecodeWidthOffset, check.nDecodeWidth, 4);
            if (check.nDecodeHeight != check.nHeight || check.bBMPTopDown)
                StoreLE(vCopy, check.nDecodeHeightOffset, check.nDecodeHeight, 4);
        }
        if (!vCopy.empty())
        {
            pBytes = vCopy.data();
            nCopyBytes = vCopy.size();
        }

        FXMemoryStream stream;
        stream.open(FXStreamLoad, FXuval(nCopyBytes), const_cast<FXuchar *>(pBytes));
        FXColor *pDecoded = nullptr;
        FXint nWidth = 0, nHeight = 0;
        bool bLoaded = false;
        switch (eFormat)
        {
            case EImageFormat::BMP: bLoaded = fxloadBMP(stream, pDecoded, nWidth, nHeight); break;
            case EImageFormat::TGA: bLoaded = fxloadTGA(stream, pDecoded, nWidth, nHeight); break;
            case EImageFormat::PCX: bLoaded = fxloadPCX(stream, pDecoded, nWidth, nHeight); break;
            default: break;
        }
        stream.close();
        CImagePixels decoded;
        decoded.Reset(pDecoded, nWidth, nHeight);
        if (!bLoaded || !pDecoded || nWidth != FXint(check.nDecodeWidth) || nHeight != FXint(check.nDecodeHeight))
        {
            sReason = "cannot be decoded";
            return false;
        }
        static_assert(sizeof(FXColor) == sizeof(uint32_t), "toolkit colours are 32-bit");
        if (check.bBMPUnwritten)
            ClearUnwrittenBMPPixels(pData, nBytes, check, reinterpret_cast<uint32_t *>(pDecoded));
        if (check.bBMPTopDown)
        {
            // The decoder put the first row stored at the bottom.
            const size_t nRow = check.nDecodeWidth;
            for (size_t y = 0, z = check.nDecodeHeight - 1; y < z; ++y, --z)
                std::swap_ranges(pDecoded + y * nRow, pDecoded + (y + 1) * nRow, pDecoded + z * nRow);
        }
        if (check.nDecodeWidth == check.nWidth)
        {
            pixels.Reset(decoded.Release(), FXint(check.nWidth), FXint(check.nHeight)); // extra rows stay unused
            return true;
        }

        // The image's rows, each from where the decoder put it.
        const size_t nRow = size_t(check.nWidth) * sizeof(FXColor);
        FXColor *pImage = static_cast<FXColor *>(std::malloc(nRow * check.nHeight));
        if (!pImage)
        {
            sReason = "is too large to decode";
            return false;
        }
        for (size_t i = 0; i < check.nHeight; ++i)
            std::memcpy(pImage + i * check.nWidth, pDecoded + i * check.nDecodeWidth, nRow);
        pixels.Reset(pImage, FXint(check.nWidth), FXint(check.nHeight));
        return true;
    }
}

CImagePixels::~CImagePixels()
{
    std::free(m_pData);
}

void CImagePixels::Reset(FXColor *pData, FXint nWidth, FXint nHeight)
{
    if (pData != m_pData)
        std::free(m_pData);
    m_pData = pData;
    m_nWidth = pData ? nWidth : 0;
    m_nHeight = pData ? nHeight : 0;
}

FXColor *CImagePixels::Release()
{
    FXColor *pData = m_pData;
    m_pData = nullptr;
    m_nWidth = m_nHeight = 0;
    return pData;
}

const char *const kJPEGPatterns = "*.jpg;*.jpeg;*.jpe";

bool ImageFormatOfExtension(const FXString &sExtension, EImageFormat &eFormat)
{
    static const struct
    {
        const char *pszExtension;
        EImageFormat eFormat;
    } kExtensions[] = {
        {"bmp", EImageFormat::BMP},   {"gif", EImageFormat::GIF},  {"tga", EImageFormat::TGA},
        {"pcx", EImageFormat::PCX},   {"png", EImageFormat::PNG},  {"jpg", EImageFormat::JPEG},
        {"jpeg", EImageFormat::JPEG}, {"jpe", EImageFormat::JPEG},
    };
    for (const auto &entry : kExtensions)
        if (comparecase(sExtension, entry.pszExtension) == 0)
        {
            eFormat = entry.eFormat;
            return true;
        }
    return false;
}

bool DecodeImage(const unsigned char *pData, size_t nBytes, EImageFormat eFormat, CImagePixels &pixels,
                 std::string &sReason, uint64_t nMaxPixels)
{
    pixels.Reset(nullptr, 0, 0);
    const SImageCheck check = CheckImageHeader(pData, nBytes, eFormat, nMaxPixels);
    if (!check.bOk)
    {
        sReason = check.sReason;
        return false;
    }
    if (eFormat == EImageFormat::BMP || eFormat == EImageFormat::TGA || eFormat == EImageFormat::PCX)
        return DecodeWithToolkit(pData, nBytes, eFormat, check, pixels, sReason);
    FXColor *pDecoded = nullptr;
    bool bDecoded = false;
    switch (eFormat)
    {
        case EImageFormat::GIF:
            bDecoded = ImageDecodeDetail::DecodeGIF(pData, nBytes, check.nWidth, check.nHeight, &pDecoded, sReason);
            break;
        case EImageFormat::PNG:
            bDecoded = ImageDecodeDetail::DecodePNG(pData, nBytes, check.nWidth, check.nHeight, &pDecoded, sReason);
            break;
        default:
            bDecoded = ImageDecodeDetail::DecodeJPEG(pData, nBytes, check.nWidth, check.nHeight, &pDecoded, sReason);
            break;
    }
    if (bDecoded)
        pixels.Reset(pDecoded, FXint(check.nWidth), FXint(check.nHeight));
    return bDecoded;
}

bool ReadImageFile(const FXString &sPath, CImagePixels &pixels, std::string &sReason)
{
    pixels.Reset(nullptr, 0, 0);
    // What the path names first: a folder or a FIFO is that, whatever its name.
    const EYOLTInputFile eKind = YOLTInputFileKind(sPath.text());
    EImageFormat eFormat;
    if (eKind != EYOLTInputFile::Regular)
    {
        sReason = YOLTInputFileReason(eKind);
        return false;
    }
    if (!ImageFormatOfExtension(FXPath::extension(sPath), eFormat))
    {
        sReason = "is not an image file";
        return false;
    }
    std::vector<unsigned char> vBytes;
    const EYOLTInputFile eRead = YOLTReadInputFile(sPath.text(), vBytes, kMaxImageFileBytes);
    if (eRead != EYOLTInputFile::Regular)
    {
        sReason = YOLTInputFileReason(eRead);
        return false;
    }
    return DecodeImage(vBytes.data(), vBytes.size(), eFormat, pixels, sReason);
}
