// Colour bleeding: texels of a reserved colour are empty; MIP levels are built without them and
// every level's empty texels are filled from their used neighbours.
#include <algorithm>

#include "TextureWalk.h"

namespace yoltexlib
{

    // Rebuilds the MIP chain of a texture in which one reserved colour marks empty texels, then
    // fills the empty texels of each level, in place and surface by surface. The two passes must
    // stay in this order: filling first would remove the colour by which the reduction tells empty
    // texels from used ones. The channel type of the colour must match the texture's precision,
    // and the instantiations at the end provide the four types.
    template<typename T>
    void YOLTextureUtilities::Bleed(CYOLTextureHeader &header, CYOLTextureData &data, Pixel<T> colour)
    {
        if (header.getPixelType() != getStandardPixelType(ChannelTraits<T>::prec))
            throw YOLException("Bleed colour does not match the texture's precision.");
        checkTexture(header, data);
        checkNotEmpty(header);
        // The widened copies of levels one texel wide or high are the scratch memory used here,
        // and their size is checked before a texel changes.
        if (canMIPMap(header))
            checkScratchSize(
                doubledLineBytes(header.getWidth(), header.getHeight(), header.getMipMapCount(), sizeof(Pixel<T>)));
        const std::size_t surfaceSize = header.getSurfaceSize();
        const unsigned int levels = header.getMipMapCount() + 1;

        for (unsigned int s = 0; s < header.getNumSurfaces(); ++s)
        {
            Pixel<T> *const top = reinterpret_cast<Pixel<T> *>(data.getData() + s * surfaceSize);
            if (canMIPMap(header))
            {
                Pixel<T> *src = top;
                unsigned int w = header.getWidth(), h = header.getHeight();
                for (unsigned int l = 0; l + 1 < levels; ++l)
                {
                    // Levels lie back to back, so a 4 x 2 level puts the next one 8 texels further
                    // on.
                    Pixel<T> *dst = src + static_cast<std::size_t>(w) * h;
                    // The 2 x 2 reduction needs two texels in each direction: a 1 x 4 level is
                    // passed as 2 x 4 and a 4 x 1 level as 4 x 2.
                    if (w == 1 || h == 1)
                    {
                        // Widen to two columns (each texel beside itself) or two rows (the row repeated).
                        const unsigned int ww = w == 1 ? 2 : w, wh = w == 1 ? h : 2;
                        std::vector<Pixel<T>> wide = allocScratch<Pixel<T>>(
                            static_cast<std::size_t>(ww) * wh, "Could not allocate data for bleed operation.");
                        for (unsigned int y = 0; y < wh; ++y)
                            for (unsigned int x = 0; x < ww; ++x)
                                wide[static_cast<std::size_t>(y) * ww + x] = w == 1 ? src[y] : src[x];
                        BleedTextureMIPmap_2x2(wide.data(), dst, ww, wh, colour);
                    }
                    else
                    {
                        BleedTextureMIPmap_2x2(src, dst, w, h, colour);
                    }
                    src = dst;
                    w = halveSide(w);
                    h = halveSide(h);
                }
            }
            // This pass also runs when the texture cannot be MIP-mapped, and then fills the levels
            // it already has.
            Pixel<T> *level = top;
            unsigned int w = header.getWidth(), h = header.getHeight();
            for (unsigned int l = 0; l < levels; ++l)
            {
                // The alpha of the reserved colour is not passed on, so it plays no part in the
                // fill.
                BleedImage(level, static_cast<int>(w), static_cast<int>(h), colour[0], colour[1], colour[2]);
                level += static_cast<std::size_t>(w) * h;
                w = halveSide(w);
                h = halveSide(h);
            }
        }
    }

    template void YOLTextureUtilities::Bleed<uint8>(CYOLTextureHeader &, CYOLTextureData &, Pixel<uint8>);
    template void YOLTextureUtilities::Bleed<uint16>(CYOLTextureHeader &, CYOLTextureData &, Pixel<uint16>);
    template void YOLTextureUtilities::Bleed<uint32>(CYOLTextureHeader &, CYOLTextureData &, Pixel<uint32>);
    template void YOLTextureUtilities::Bleed<float32>(CYOLTextureHeader &, CYOLTextureData &, Pixel<float32>);

} // namespace yoltexlib
