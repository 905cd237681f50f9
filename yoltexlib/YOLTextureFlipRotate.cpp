// Flips and quarter turns of textures in working pixels, and whole-buffer channel operations.
#include <algorithm>

#include "TextureWalk.h"

namespace yoltexlib
{

    // Flips and turns pixels in place by giving walkLevels a lambda that handles one level,
    // together with the surface choice and the error text for other pixel types. The turns add two
    // steps around that walk: checkRotation before it and swapSides after it. The channel
    // operations at the end do not walk levels; they check the buffer against the header and then
    // treat it as a flat run of pixels.
    void YOLTextureUtilities::FlipVertical(CYOLTextureHeader &header, CYOLTextureData &data, int iSurface,
                                           bool bAllLevels)
    {
        walkLevels(header, data, iSurface, bAllLevels, "Cannot vertically flip texture of non-standard pixel type.",
                   [](auto *p, unsigned int w, unsigned int h, unsigned int) { yoltexlib::FlipVertical(p, w, h); });
    }

    // The yoltexlib:: prefix is needed: inside this member the bare name would find the class's
    // own FlipHorizontal. The auto parameter lets one lambda serve pixels of different channel
    // types.
    void YOLTextureUtilities::FlipHorizontal(CYOLTextureHeader &header, CYOLTextureData &data, int iSurface,
                                             bool bAllLevels)
    {
        walkLevels(header, data, iSurface, bAllLevels, "Cannot horizontally flip texture of non-standard pixel type.",
                   [](auto *p, unsigned int w, unsigned int h, unsigned int) { yoltexlib::FlipHorizontal(p, w, h); });
    }

    namespace
    {

        const char *const kRotateNonStandard = "Cannot rotate texture of non-standard pixel type.";

        // Turning one surface of a non-square texture would give it sides that differ from the other surfaces'.
        void checkRotation(const CYOLTextureHeader &header, int iSurface)
        {
            // A negative iSurface passes. With 64 x 32 and six surfaces, turning surface 2 alone
            // would need 32 x 64 for it while the one header still described the other five as 64
            // x 32.
            if (iSurface >= 0 && header.getNumSurfaces() > 1 && header.getWidth() != header.getHeight())
                throw YOLException("Cannot rotate a single surface of a non-square texture with several surfaces.");
        }

        void swapSides(CYOLTextureHeader &header)
        {
            // The width is saved first because setWidth overwrites it: 64 x 32 becomes 32 x 64.
            const unsigned int w = header.getWidth();
            header.setWidth(header.getHeight());
            header.setHeight(w);
        }

    } // namespace

    void YOLTextureUtilities::RotateClockwise(CYOLTextureHeader &header, CYOLTextureData &data, int iSurface,
                                              bool bAllLevels)
    {
        // Checked before the walk, so a refused turn has not moved any pixels.
        checkRotation(header, iSurface);
        walkLevels(header, data, iSurface, bAllLevels, kRotateNonStandard,
                   [](auto *p, unsigned int w, unsigned int h, unsigned int) { yoltexlib::RotateClockwise(p, w, h); });
        // The walk needs the old sides to lay out the pixels, so they are exchanged only
        // afterwards. If the walk throws, the header keeps its sides.
        swapSides(header);
    }

    // Keeps the same order of check, walk and swap as the clockwise turn; the sides change places
    // in the same way for either direction.
    void YOLTextureUtilities::RotateAntiClockwise(CYOLTextureHeader &header, CYOLTextureData &data, int iSurface,
                                                  bool bAllLevels)
    {
        checkRotation(header, iSurface);
        walkLevels(header, data, iSurface, bAllLevels, kRotateNonStandard,
                   [](auto *p, unsigned int w, unsigned int h, unsigned int)
                   { yoltexlib::RotateAntiClockwise(p, w, h); });
        swapSides(header);
    }

    void CYOLTextureData::ClearChannel(const CYOLTextureHeader &header, unsigned int uChannel)
    {
        // Only working pixels have four channels of one width each.
        if (!YOLTextureUtilities::isStandardPixelType(header.getPixelType()))
            logAndThrow("Cannot clear channel of texture of non-standard pixel type.");
        // The index is unsigned, so a negative argument arrives as a large number and is refused
        // too.
        if (uChannel > 3)
            throw YOLException("Channel index must be 0 to 3.");
        const std::size_t total = checkTexture(header, *this);
        // The tag is used for its type only: P is the pixel type and T its channel type. Dividing
        // the byte total by sizeof(P) gives the pixel count, so 64 bytes of four 8-bit channels
        // are 16 pixels.
        withChannelType(header.getPrecMode(),
                        [&](auto *tag)
                        {
                            using P = std::remove_pointer_t<decltype(tag)>;
                            using T = ChannelOf<P>;
                            yoltexlib::ClearChannel<T>(uChannel, ChannelTraits<T>::full(),
                                                       reinterpret_cast<P *>(getData()),
                                                       static_cast<unsigned int>(total / sizeof(P)));
                        });
    }

    // Reads one surface from the start of source and writes the alpha of surface uSurface in this
    // buffer, leaving its colours alone.
    void CYOLTextureData::maxRGBToAlpha(unsigned int uSurface, const CYOLTextureHeader &header,
                                        const CYOLTextureData &source)
    {
        // Both buffers hold 8-bit working texels as the header describes.
        if (header.getPixelType() != ePT_DX10_R8G8B8A8_UNORM)
            logAndThrow("Maximum RGB to alpha requires the 8-bit standard pixel type.");
        checkTexture(header, *this);
        if (uSurface >= header.getNumSurfaces())
            throw YOLException(kNoSuchSurface);
        // The surface size includes the MIP levels, so they are covered as well.
        const std::size_t texels = header.getSurfaceSize() / sizeof(Pixel<uint8>);
        // Source needs to hold just one surface, so it is measured against that and not against
        // the whole texture.
        if (source.getDataSize() < header.getSurfaceSize())
            throw YOLException(kTextureDataTooSmall);
        const Pixel<uint8> *src = reinterpret_cast<const Pixel<uint8> *>(source.getData());
        // The offset counts pixels, not bytes: with 16 texels a surface, surface 2 starts at texel
        // 32.
        Pixel<uint8> *dst = reinterpret_cast<Pixel<uint8> *>(getData()) + uSurface * texels;
        // A texel of 10, 200, 30 gives alpha 200. Channels 0 to 2 are read and only 3 is written,
        // so source may be this same buffer.
        for (std::size_t i = 0; i < texels; ++i)
            dst[i][3] = std::max({src[i][0], src[i][1], src[i][2]});
    }

} // namespace yoltexlib
