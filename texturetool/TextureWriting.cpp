// Writing a document's files through the library's writers and SaveImageFile, and one level's pixels for an image.
#include "TextureWriting.h"

#include <FXBMPImage.h>
#include <FXGIFImage.h>
#include <FXJPGImage.h>
#include <FXPCXImage.h>
#include <FXPNGImage.h>
#include <FXTGAImage.h>

#include <cassert>
#include <memory>

#include "DisplayLayout.h"
#include "ImageFileOutput.h"
#include "YOLTexture.h"
#include "YOLTextureFile.h"

namespace texturetool
{

    namespace
    {
        // Hands a header and its data to the library's writers, and colour arrays to a toolkit
        // image class picked by kind, which is then saved. levelPixels can feed that image path:
        // it copies one level out of a display buffer, applies the channel toggles and gives back
        // colours and a size in the form writeImageFile takes. Nothing is remembered between
        // calls. The two library writers report failure by exception, the image path by returning
        // false.
        const int kJPEGQuality = 75;

        // The toolkit's image of a format over borrowed pixels (no IMAGE_OWNED: deleting it frees nothing).
        // The format classes' constructors read file bytes, so the pixels are handed over afterwards.
        std::unique_ptr<FXImage> imageOf(FXApp *app, EImageKind kind, FXColor *pixels, int width, int height)
        {
            std::unique_ptr<FXImage> image;
            switch (kind)
            {
                case EImageKind::BMP: image = std::make_unique<FXBMPImage>(app); break;
                case EImageKind::GIF: image = std::make_unique<FXGIFImage>(app); break;
                case EImageKind::TGA: image = std::make_unique<FXTGAImage>(app); break;
                case EImageKind::PCX: image = std::make_unique<FXPCXImage>(app); break;
                // The 1 x 1 size is only a start value, replaced by setData below; the quality is
                // passed here because the constructor takes it.
                case EImageKind::JPEG: image = std::make_unique<FXJPGImage>(app, nullptr, 0, 1, 1, kJPEGQuality); break;
                case EImageKind::PNG: image = std::make_unique<FXPNGImage>(app); break;
                case EImageKind::Other: return nullptr;
            }
            image->setData(pixels, 0, width, height);
            return image;
        }
    } // namespace

    void writeTextureFile(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &data,
                          const FXString &path)
    {
        // The library takes one texture object, so header and data are joined in a temporary that
        // lives until the save returns.
        yoltexlib::SaveTextureFile(yoltexlib::CYOLTexture(header, data), path.text());
    }

    void writeHeaderFile(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &data,
                         const FXString &path)
    {
        // The array name is a temporary string; its text stays valid until this full call ends.
        yoltexlib::writeToIncludeFile(header, data, path.text(), arrayNameOf(path).text());
    }

    bool writeImageFile(FXApp *app, const FXString &path, EImageKind kind, const FXColor *pixels, unsigned int width,
                        unsigned int height, FXString &reason)
    {
        // The savers only read the pixels.
        const std::unique_ptr<FXImage> image =
            imageOf(app, kind, const_cast<FXColor *>(pixels), int(width), int(height));
        assert(image && "an image kind names a toolkit image class");
        return image && SaveImageFile(*image, path, reason);
    }

    bool levelPixels(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &display,
                     unsigned int surface, unsigned int level, const ChannelToggles &toggles,
                     std::vector<FXColor> &pixels, unsigned int &width, unsigned int &height)
    {
        DisplayLevel found;
        if (!display.getData() || !findDisplayLevel(header, surface, level, display.getDataSize(), found))
            return false;
        // Working in a local vector means a failed allocation leaves the caller's pixels and size
        // as they were.
        std::vector<FXColor> copy(found.texels());
        const std::uint8_t *texel = display.getData() + found.byteOffset();
        // With all four toggles off this is false, and the other branch then gives opaque black.
        const bool alphaAsGrey = !toggles.red && !toggles.green && !toggles.blue && toggles.alpha;
        for (FXColor &colour : copy)
        {
            FXuchar r = texel[0], g = texel[1], b = texel[2], a = texel[3];
            if (alphaAsGrey)
            {
                // A texel of 10, 20, 30, 128 becomes 128, 128, 128, 255.
                r = g = b = a;
                a = 255;
            }
            else
            {
                // With only green off, 10, 20, 30, 128 becomes 10, 0, 30, 128.
                r = toggles.red ? r : 0;
                g = toggles.green ? g : 0;
                b = toggles.blue ? b : 0;
                a = toggles.alpha ? a : 255;
            }
            colour = FXRGBA(r, g, b, a);
            texel += kDisplayTexelBytes;
        }
        // The swap cannot throw, so the three outputs change together.
        pixels.swap(copy);
        width = found.width;
        height = found.height;
        return true;
    }

} // namespace texturetool
