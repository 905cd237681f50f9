// Texture thumbnails and their cache.
#include "TextureThumbnail.h"

#include "ImageFile.h"
#include "YOLTexture.h"
#include "YOLTextureUtilities.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
    // One byte each for R, G, B and A, the size of an FXColor, so decoded texels can be copied
    // straight into a pixel buffer.
    constexpr unsigned kBytesPerTexel = 4;
}

bool TextureThumbnail::DecodeYOL(const char *pszPath, std::vector<FX::FXColor> &vPixels, unsigned &nWidth,
                                 unsigned &nHeight)
{
    try
    {
        yoltexlib::CYOLTexture input(pszPath);
        yoltexlib::CYOLTexture output;
        yoltexlib::YOLTextureUtilities::getPointer()->DecompressYOL(input, output, 0);
        const unsigned w = output.getWidth(), h = output.getHeight();
        // Computed in 64 bits: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits and
        // pass the size check below.
        const uint64_t nBytes = uint64_t(w) * h * kBytesPerTexel;
        if (w == 0 || h == 0 || output.getHeader().getBitsPerPixel() != 8 * kBytesPerTexel ||
            output.getData().getDataSize() < nBytes || !output.getData().getData())
            return false;
        vPixels.resize(size_t(w) * h);
        std::memcpy(vPixels.data(), output.getData().getData(), size_t(nBytes));
        // The sizes are set last, so a failed allocation above leaves them untouched.
        nWidth = w;
        nHeight = h;
        return true;
    }
    catch (...)
    {
        // Whatever the library refuses (its exceptions, memory) gives no picture.
        return false;
    }
}

CThumbnailCache::~CThumbnailCache()
{
    for (auto &entry : m_Icons)
        delete entry.second;
}

// Looks up the absolute path as plain text and calls Load only on a miss. Two spellings of one
// path get two pictures, and a picture once made is returned without looking at the file again.
FXIcon *CThumbnailCache::GetImageIcon(const FXString &sPath, const FXString &sModelDirectory, FXIcon *pDefault)
{
    const FXString sAbsolute = FXPath::isAbsolute(sPath) ? sPath : sModelDirectory + "/" + sPath;
    const std::string sKey(sAbsolute.text(), size_t(sAbsolute.length()));
    const auto found = m_Icons.find(sKey);
    if (found != m_Icons.end())
        return found->second;
    FXIcon *pIcon = Load(sAbsolute);
    // The default belongs to the caller; stored in the map, it would be deleted by the destructor.
    if (!pIcon)
        return pDefault;
    m_Icons.emplace(sKey, pIcon);
    return pIcon;
}

FXIcon *CThumbnailCache::Load(const FXString &sPath)
{
    if (!FXStat::isFile(sPath) || !FXStat::isReadable(sPath))
        return nullptr;
    const FXString sExt = FXPath::extension(sPath).lower();
    std::unique_ptr<FXIcon> pIcon;
    if (sExt == "yol")
    {
        // Counted before decoding, so failed attempts count too.
        ++m_nLoads;
        std::vector<FXColor> vPixels;
        unsigned w = 0, h = 0;
        if (!TextureThumbnail::DecodeYOL(sPath.text(), vPixels, w, h))
            return nullptr;
        pIcon.reset(new FXIcon(m_pApp, nullptr, 0, IMAGE_OWNED, FXint(w), FXint(h)));
        std::memcpy(pIcon->getData(), vPixels.data(), vPixels.size() * sizeof(FXColor));
    }
    else
    {
        // Images are checked before they are decoded (ImageFile.h).
        EImageFormat eFormat;
        if (!ImageFormatOfExtension(sExt, eFormat))
            return nullptr;
        ++m_nLoads;
        CImagePixels pixels;
        std::string sReason;
        if (!ReadImageFile(sPath, pixels, sReason))
            return nullptr;
        const FXint w = pixels.Width(), h = pixels.Height();
        // The sizes are read before Release hands the pixels over to the icon, which frees them as
        // their owner (IMAGE_OWNED).
        pIcon.reset(new FXIcon(m_pApp, pixels.Release(), 0, IMAGE_OWNED, w, h));
    }
    // Scaling needs the pixels in memory, which create gives up once they are uploaded, so it
    // comes first. The proportions are not kept: 256x64 also becomes 16x16.
    pIcon->scale(TextureThumbnail::kSide, TextureThumbnail::kSide, 0);
    pIcon->create();
    return pIcon.release();
}
