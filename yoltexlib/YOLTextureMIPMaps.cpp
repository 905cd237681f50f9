// MIP chains of textures in working pixels: alpha-weighted 2 x 2 box filter, and tinted levels.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "TextureWalk.h"

namespace yoltexlib
{

    namespace
    {

        const char *const kNoScratch = "Could not allocate memory for expanding lower MIP-maps.";

        // Level below a w x h level (both powers of two, not both 1); one-wide and one-high levels are
        // doubled first.
        template<typename T>
        void makeLowerLevel(const Pixel<T> *src, Pixel<T> *dst, unsigned int w, unsigned int h)
        {
            // A 1 x 1 level has nothing below it, so callers must stop at the end of the chain.
            assert(w > 1 || h > 1);
            // The 2 x 2 filter needs two columns to read. Doubling the single column makes both
            // texels of a pair equal, so the result is a purely vertical average: a 1 x 4 level
            // becomes 2 x 4 and is filtered down to 1 x 2.
            if (w == 1)
            {
                std::vector<Pixel<T>> wide = allocScratch<Pixel<T>>(std::size_t(2) * h, kNoScratch);
                for (unsigned int r = 0; r < h; ++r)
                    wide[2 * r] = wide[2 * r + 1] = src[r];
                TextureMipmap2x2(wide.data(), dst, 2, h);
            }
            else if (h == 1)
            {
                std::vector<Pixel<T>> tall = allocScratch<Pixel<T>>(std::size_t(2) * w, kNoScratch);
                std::copy(src, src + w, tall.begin());
                // The second copy is the missing second row. It starts at offset w because rows
                // are stored one after another without padding, which turns an 8 x 1 level into 8
                // x 2 and then 4 x 1.
                std::copy(src, src + w, tall.begin() + w);
                TextureMipmap2x2(tall.data(), dst, w, 2);
            }
            else
            {
                TextureMipmap2x2(src, dst, w, h);
            }
        }

        // Rebuilds the chain of each surface in place. uFirst is compared with an index that
        // starts at 0 for the first level below the top, so uFirst = 0 remakes the whole chain and
        // uFirst = 1 keeps the existing half-size level.
        template<typename T>
        void regenerateMIPMaps(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uCount,
                               unsigned int uFirst)
        {
            typedef Pixel<T> P;
            const unsigned int width = header.getWidth(), height = header.getHeight();
            const unsigned int surfaces = header.getNumSurfaces();
            checkTexture(header, data);
            checkNotEmpty(header);
            // The caller's count is checked as a header's would be before any buffer is sized.
            CYOLTextureHeader next = header;
            // The new count goes into a copy, so a check that throws here leaves the caller's
            // header and data as they were.
            next.setMipMapCount(uCount);
            checkTextureSize(next);
            checkScratchSize(doubledLineBytes(width, height, uCount, sizeof(P)));
            // The old count and size are taken before the header changes: getSurfaceSize follows
            // the header's MIP count, and restriding needs the stride that the data has now.
            const unsigned int oldCount = header.getMipMapCount();
            const std::size_t oldSize = header.getSurfaceSize();

            // A count of 0 is accepted for any sides, because it merely drops levels and filters
            // nothing.
            if (uCount > 0 && !(YOLTextureUtilities::isPowerOfTwo(width) && YOLTextureUtilities::isPowerOfTwo(height)))
            {
                // Keep data and header in step: drop the levels the header no longer describes.
                header.setMipMapCount(0);
                restrideSurfaces(data, surfaces, oldSize, header.getSurfaceSize());
                throw YOLException("Cannot generate MIP-maps for non-power of two textures.");
            }

            const std::size_t newSize = next.getSurfaceSize();
            // Moving the surfaces to the new stride comes before any filtering. Otherwise the
            // longer chain of one surface would be written over the top level of the next.
            restrideSurfaces(data, surfaces, oldSize, newSize);

            for (unsigned int s = 0; s < surfaces; ++s)
            {
                P *src = reinterpret_cast<P *>(data.getData() + s * newSize);
                unsigned int w = width, h = height;
                for (unsigned int j = 0; j < uCount; ++j)
                {
                    // Levels lie back to back, so the next one starts w * h pixels on. For an 8 x
                    // 4 top level the lower levels start at pixels 32 (4 x 2), 40 (2 x 1) and 42
                    // (1 x 1).
                    P *dst = src + static_cast<std::size_t>(w) * h;
                    // Levels the buffer did not hold before are always made.
                    if (j >= uFirst || j >= oldCount)
                        makeLowerLevel(src, dst, w, h);
                    src = dst;
                    w = halveSide(w);
                    h = halveSide(h);
                }
            }
            header.setMipMapCount(uCount);
        }

    } // namespace

    void YOLTextureUtilities::RegenerateMIPMaps(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uCount,
                                                unsigned int uFirst)
    {
        // The pixel type selects the channel type the data is reinterpreted as, so a type without
        // a case is refused before the buffer is touched.
        switch (header.getPixelType())
        {
            case ePT_DX10_R8G8B8A8_UNORM: regenerateMIPMaps<uint8>(header, data, uCount, uFirst); break;
            case ePT_A16B16G16R16: regenerateMIPMaps<uint16>(header, data, uCount, uFirst); break;
            case ePT_DX10_R32G32B32A32_UINT: regenerateMIPMaps<uint32>(header, data, uCount, uFirst); break;
            case ePT_A32B32G32R32F: regenerateMIPMaps<float32>(header, data, uCount, uFirst); break;
            default: logAndThrow("Regenerate MIP-maps requested for non-standard pixel type.");
        }
    }

    void YOLTextureUtilities::ColourMipmaps(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uFirst)
    {
        walkLevels(header, data, -1, true, "Cannot colour MIP-maps of non-standard pixel type.",
                   [uFirst](auto *p, unsigned int w, unsigned int h, unsigned int level)
                   {
                       // Source and destination are the same pointer, so the tint is applied in
                       // place. Levels under uFirst are visited but left unchanged.
                       if (level >= uFirst)
                           ColourMipmap(p, p, w, h, level);
                   });
    }

} // namespace yoltexlib
