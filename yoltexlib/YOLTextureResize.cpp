// Resizing of textures in working pixels: nearest neighbour, bilinear or bicubic resampling of the
// top level of every surface; MIP levels are dropped.
#include "TextureWalk.h"

namespace yoltexlib
{

    void YOLTextureUtilities::Resize(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uNewWidth,
                                     unsigned int uNewHeight, int iMode)
    {
        // Called for its exception alone: an unregistered type is reported as such rather than as
        // a non-standard one.
        getPixelFormat(header.getPixelType());
        if (!isStandardPixelType(header.getPixelType()))
            throw YOLException("Cannot resize texture of non-standard pixel type.");
        if (iMode < 0 || iMode > 2)
            throw YOLException("Unrecognised resize mode.");
        // The upper limit is the largest int, since the sides are cast to int for StretchImage.
        if (uNewWidth == 0 || uNewHeight == 0 || uNewWidth > 0x7FFFFFFFu || uNewHeight > 0x7FFFFFFFu)
            throw YOLException("Cannot resize texture to the requested dimensions.");
        checkTexture(header, data);
        checkNotEmpty(header);

        // The target size is worked out on a copy, so a refusal leaves the caller's header
        // unchanged.
        CYOLTextureHeader next = header;
        next.setWidth(uNewWidth);
        next.setHeight(uNewHeight);
        next.setMipMapCount(0);
        checkTextureSize(next);

        const unsigned int surfaces = header.getNumSurfaces();
        const std::size_t oldSize = header.getSurfaceSize();
        const std::size_t newSize = next.getSurfaceSize();
        // Takes the source sides from header, which therefore must keep its old values until
        // resampling is over. The stride is a parameter because surfaces lie at the new or the old
        // spacing, depending on the branch below.
        auto resample = [&](std::size_t stride)
        {
            // The tag pointer is used for its type, never for data.
            withChannelType(header.getPrecMode(),
                            [&](auto *tag)
                            {
                                using P = std::remove_pointer_t<decltype(tag)>;
                                for (unsigned int s = 0; s < surfaces; ++s)
                                    StretchImage(reinterpret_cast<P *>(data.getData() + s * stride),
                                                 static_cast<int>(header.getWidth()),
                                                 static_cast<int>(header.getHeight()), static_cast<int>(uNewWidth),
                                                 static_cast<int>(uNewHeight), iMode);
                            });
        };
        // Each surface's region holds both the old and the new top level while it is resampled.
        if (newSize > oldSize)
        {
            // When growing, surfaces are spread out first to make room: going from 4 x 4 to 8 x 8
            // with 4-byte pixels and no MIP levels, surface 1 moves from byte 64 to byte 256
            // before it is stretched.
            restrideSurfaces(data, surfaces, oldSize, newSize);
            resample(newSize);
        }
        else
        {
            // When not growing, surfaces are resampled at their old spacing and packed afterwards.
            // The old size includes MIP levels, so a slightly larger top can also come here: 4 x 4
            // with two levels holds 21 pixels, enough for a 5 x 4 result.
            resample(oldSize);
            restrideSurfaces(data, surfaces, oldSize, newSize);
        }
        header.setWidth(uNewWidth);
        header.setHeight(uNewHeight);
        header.setMipMapCount(0);
    }

} // namespace yoltexlib
