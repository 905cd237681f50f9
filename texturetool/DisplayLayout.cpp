// Display-layout offsets, computed in 64 bits from the header's size, MIP count and surface count.
#include "DisplayLayout.h"

#include <algorithm>

#include "YOLTextureHeader.h"

namespace texturetool
{

    namespace
    {

        // Shifting a 32-bit side by this many places or more leaves nothing.
        const unsigned int kSideBits = 32;

        // Texels of levels 0 to count - 1 of one surface.
        std::uint64_t texelsOfLevels(unsigned int width, unsigned int height, std::uint64_t count)
        {
            std::uint64_t texels = 0;
            for (std::uint64_t level = 0; level < count; ++level)
            {
                const unsigned int w = displayLevelSide(width, unsigned(level));
                const unsigned int h = displayLevelSide(height, unsigned(level));
                if (w == 1 && h == 1)
                    return texels + (count - level); // every further level is one texel
                texels += std::uint64_t(w) * h;
            }
            return texels;
        }

        // a x b, or the largest value when the product does not fit.
        std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b)
        {
            return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
        }

    } // namespace

    unsigned int displayLevelSide(unsigned int side, unsigned int level)
    {
        return level >= kSideBits ? 1u : std::max(1u, side >> level);
    }

    unsigned int displaySurfaces(const yoltexlib::CYOLTextureHeader &header)
    {
        return std::max(1u, header.getNumSurfaces());
    }

    std::uint64_t displaySurfaceTexels(const yoltexlib::CYOLTextureHeader &header)
    {
        if (header.getWidth() == 0 || header.getHeight() == 0)
            return 0;
        return texelsOfLevels(header.getWidth(), header.getHeight(), std::uint64_t(header.getMipMapCount()) + 1);
    }

    std::uint64_t displayTextureTexels(const yoltexlib::CYOLTextureHeader &header)
    {
        return saturatingProduct(displaySurfaceTexels(header), displaySurfaces(header));
    }

    bool findDisplayLevel(const yoltexlib::CYOLTextureHeader &header, unsigned int surface, unsigned int level,
                          std::size_t bufferBytes, DisplayLevel &out)
    {
        if (header.getWidth() == 0 || header.getHeight() == 0 || surface >= displaySurfaces(header) ||
            level > header.getMipMapCount())
            return false;
        // Every level lies at or after the top level of surface 0, so a buffer without room for that top
        // level holds no level at all; past this test the sums below stay far from overflowing.
        const std::uint64_t bufferTexels = bufferBytes / kDisplayTexelBytes;
        if (std::uint64_t(header.getWidth()) * header.getHeight() > bufferTexels)
            return false;
        const std::uint64_t surfaceStart = saturatingProduct(displaySurfaceTexels(header), surface);
        if (surfaceStart > bufferTexels)
            return false;
        const std::uint64_t first = surfaceStart + texelsOfLevels(header.getWidth(), header.getHeight(), level);
        const unsigned int width = displayLevelSide(header.getWidth(), level);
        const unsigned int height = displayLevelSide(header.getHeight(), level);
        if (first + std::uint64_t(width) * height > bufferTexels)
            return false;
        out.offset = static_cast<std::size_t>(first);
        out.width = width;
        out.height = height;
        return true;
    }

} // namespace texturetool
