// Image decoding: the check, then the BMP, TGA and GIF readers, the toolkit's PCX decoder over a memory stream or
// the PNG and JPEG libraries.
#include "ImageFile.h"

#include <cstdlib>
#include <vector>

#include <FXPCXImage.h>

#include "ImageDecodeDetail.h"
#include "YOLTInputFile.h"

namespace
{
    // PCX through the toolkit's decoder, whose reads and writes the check has bounded.
    bool DecodePCX(const unsigned char *pData, size_t nBytes, const SImageCheck &check, CImagePixels &pixels,
                   std::string &sReason)
    {
        FXMemoryStream stream;
        // The cast only satisfies the stream's parameter type: a stream opened for loading reads
        // from these bytes and does not write to them.
        stream.open(FXStreamLoad, FXuval(nBytes), const_cast<FXuchar *>(pData));
        FXColor *pDecoded = nullptr;
        FXint nWidth = 0, nHeight = 0;
        const bool bLoaded = fxloadPCX(stream, pDecoded, nWidth, nHeight);
        stream.close();
        // Ownership passes to pixels before the result is judged, so whatever the decoder
        // allocated is freed by the Reset in the failure branch, even when it reported failure.
        pixels.Reset(pDecoded, nWidth, nHeight);
        // The decoder works out the size from the bytes itself. It must agree with the size the
        // check approved, since callers index the pixels by width and height.
        if (!bLoaded || !pDecoded || nWidth != FXint(check.nWidth) || nHeight != FXint(check.nHeight))
        {
            pixels.Reset(nullptr, 0, 0);
            sReason = "cannot be decoded";
            return false;
        }
        return true;
    }
}

CImagePixels::~CImagePixels()
{
    std::free(m_pData);
}

void CImagePixels::Reset(FXColor *pData, FXint nWidth, FXint nHeight)
{
    // Resetting to the pointer already held keeps the buffer and changes only its size; freeing it
    // here would leave m_pData dangling.
    if (pData != m_pData)
        std::free(m_pData);
    m_pData = pData;
    // Null data forces both dimensions to 0, whatever was passed, so an empty object never reports
    // a size.
    m_nWidth = pData ? nWidth : 0;
    m_nHeight = pData ? nHeight : 0;
    m_sWarning.clear();
}

FXColor *CImagePixels::Release()
{
    FXColor *pData = m_pData;
    // Clearing the pointer keeps the destructor and a later Reset from freeing pixels the caller
    // now owns.
    m_pData = nullptr;
    m_nWidth = m_nHeight = 0;
    return pData;
}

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
    // The comparison ignores case, so "JPG" gives JPEG. With no match eFormat is left untouched,
    // and the caller may use it only after true.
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
    // Emptied before anything can fail, so an image from an earlier call does not survive a failed
    // one.
    pixels.Reset(nullptr, 0, 0);
    const SImageCheck check = CheckImageHeader(pData, nBytes, eFormat, nMaxPixels);
    if (!check.bOk)
    {
        sReason = check.sReason;
        return false;
    }
    // PCX leaves early because its helper fills pixels itself, while the decoders below hand back
    // a raw buffer that is adopted after the switch.
    if (eFormat == EImageFormat::PCX)
        return DecodePCX(pData, nBytes, check, pixels, sReason);
    FXColor *pDecoded = nullptr;
    bool bDecoded = false;
    std::string sWarning;
    switch (eFormat)
    {
        case EImageFormat::BMP:
            bDecoded = ImageDecodeDetail::DecodeBMP(pData, nBytes, check, &pDecoded, sReason);
            break;
        case EImageFormat::TGA:
            bDecoded = ImageDecodeDetail::DecodeTGA(pData, nBytes, check, &pDecoded, sReason);
            break;
        case EImageFormat::GIF:
            bDecoded = ImageDecodeDetail::DecodeGIF(pData, nBytes, check.nWidth, check.nHeight, &pDecoded, sReason);
            break;
        case EImageFormat::PNG:
            bDecoded = ImageDecodeDetail::DecodePNG(pData, nBytes, check.nWidth, check.nHeight, &pDecoded, sReason);
            break;
        // JPEG is the only format expected here, as PCX has already returned; a format added to
        // the enum without its own case would also land here.
        default:
            // A JPEG it read with something wrong gives its warning in the reason's place.
            bDecoded = ImageDecodeDetail::DecodeJPEG(pData, nBytes, check.nWidth, check.nHeight, &pDecoded, sWarning);
            if (!bDecoded)
                sReason.swap(sWarning);
            break;
    }
    if (bDecoded)
    {
        // Reset clears the warning, so SetWarning has to come after it. For formats other than
        // JPEG the warning set is empty.
        pixels.Reset(pDecoded, FXint(check.nWidth), FXint(check.nHeight));
        pixels.SetWarning(sWarning);
    }
    return bDecoded;
}

bool ReadImageFile(const FXString &sPath, CImagePixels &pixels, std::string &sReason)
{
    pixels.Reset(nullptr, 0, 0);
    // What the path names first: a folder or a FIFO is that, whatever its name.
    const EYOLTInputFile eKind = YOLTInputFileKind(sPath.text());
    // Has no value until ImageFormatOfExtension returns true; the paths before that return without
    // reading it.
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
    // The read reports a kind of its own, tested again because the path can change after the first
    // look, for instance when the file is deleted in between.
    const EYOLTInputFile eRead = YOLTReadInputFile(sPath.text(), vBytes, kMaxImageFileBytes);
    if (eRead != EYOLTInputFile::Regular)
    {
        sReason = YOLTInputFileReason(eRead);
        return false;
    }
    return DecodeImage(vBytes.data(), vBytes.size(), eFormat, pixels, sReason);
}
