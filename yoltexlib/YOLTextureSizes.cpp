// Surface and MIP-level sizes: the layout of a texture's data buffer.
// Sizes are computed in 64 bits and refused when they do not fit the 32-bit size fields.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "PixelFormat.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    namespace
    {

        const char *const kTooLarge = "Texture size exceeds 4 GB.";

        // Walks the levels of one surface: dimensions by the halving rule, texels by the minimum block.
        class LevelWalker
        {
        public:
            LevelWalker(const PixelFormat &format, unsigned int uWidth, unsigned int uHeight)
                : m_uBlockW(format.getMinBlockWidth()), m_uBlockH(format.getMinBlockHeight()), m_uWidth(uWidth),
                  m_uHeight(uHeight)
            {
                // Blocks of at least 1 keep the divisions in texels() valid and stop halving at 1,
                // so a non-zero side never becomes 0.
                assert(m_uBlockW >= 1 && m_uBlockH >= 1);
            }

            // Texels the current level occupies: at least one minimum block; block-compressed
            // formats (blocks wider and higher than one texel) count whole blocks.
            std::uint64_t texels() const
            {
                // Without this test an empty level would be raised to one whole block.
                if (m_uWidth == 0 || m_uHeight == 0)
                    return 0;
                std::uint64_t w, h;
                if (m_uBlockW > 1 && m_uBlockH > 1)
                {
                    // Rounds up to whole blocks, in 64 bits so that adding the block size cannot
                    // wrap. With 4 x 4 blocks a 10 x 6 level counts as 12 x 8, which is 96 texels.
                    w = (std::uint64_t(m_uWidth) + m_uBlockW - 1) / m_uBlockW * m_uBlockW;
                    h = (std::uint64_t(m_uHeight) + m_uBlockH - 1) / m_uBlockH * m_uBlockH;
                }
                else
                {
                    // Here the block is a lower bound and not a multiple: with an 8 x 1 block a
                    // width of 5 counts as 8, but a width of 12 stays 12.
                    w = std::max(m_uWidth, m_uBlockW);
                    h = std::max(m_uHeight, m_uBlockH);
                }
                return w * h;
            }

            // True when no further halving changes the level.
            bool stable() const { return m_uWidth <= m_uBlockW && m_uHeight <= m_uBlockH; }

            void next()
            {
                // The sides stop independently, so 16 x 4 with 4 x 4 blocks goes to 8 x 4 and then
                // 4 x 4. A side can end up under the block size, as 5 halves to 2, and texels()
                // then raises it again.
                if (m_uWidth > m_uBlockW)
                    m_uWidth /= 2;
                if (m_uHeight > m_uBlockH)
                    m_uHeight /= 2;
            }

            unsigned int width() const { return m_uWidth; }
            unsigned int height() const { return m_uHeight; }

        private:
            unsigned int m_uBlockW;
            unsigned int m_uBlockH;
            unsigned int m_uWidth;
            unsigned int m_uHeight;
        };

        // Texels of levels 0 to uLevels - 1.
        std::uint64_t texelsOfLevels(const PixelFormat &format, unsigned int uWidth, unsigned int uHeight,
                                     std::uint64_t uLevels)
        {
            LevelWalker walker(format, uWidth, uHeight);
            std::uint64_t uTexels = 0;
            for (std::uint64_t uLevel = 0; uLevel < uLevels; ++uLevel)
            {
                // Once the size no longer changes, the remaining levels are added by one
                // multiplication, so a huge level count costs no extra passes. Five levels of a 4
                // x 4 image with a 1 x 1 block give 16 + 4 + (5 - 2) * 1 = 23 texels.
                if (walker.stable())
                {
                    uTexels += (uLevels - uLevel) * walker.texels();
                    break;
                }
                uTexels += walker.texels();
                walker.next();
            }
            return uTexels;
        }

        std::uint64_t bytesOfTexels(const PixelFormat &format, std::uint64_t uTexels)
        {
            // The bound is tested before the multiplication, which could otherwise wrap and pass
            // for a small size. It refuses nothing that would fit: even at one bit per texel, 2^40
            // texels take 128 GB.
            if (uTexels > (std::uint64_t(1) << 40))
                throw YOLException(kTooLarge);
            // Multiplying before dividing keeps formats of less than a byte per texel right: 96
            // texels of 4 bits are 48 bytes.
            return uTexels * format.getBitsPerPixel() / 8;
        }

        unsigned int checked32(std::uint64_t u)
        {
            if (u > 0xFFFFFFFFu)
                throw YOLException(kTooLarge);
            return static_cast<unsigned int>(u);
        }

        unsigned int nonNegative(int i)
        {
            return i < 0 ? 0u : static_cast<unsigned int>(i);
        }

    } // namespace

    unsigned int YOLTextureUtilities::SurfaceSize(int iWidth, int iHeight, int iMipMapCount, PixelType eType) const
    {
        const PixelFormat &format = getPixelFormat(eType);
        if (iMipMapCount < 0)
            return 0;
        // The MIP count excludes the top level, hence the + 1, added in 64 bits so that the
        // largest int does not overflow. Negative sides are treated as 0 and give a size of 0.
        const std::uint64_t uTexels =
            texelsOfLevels(format, nonNegative(iWidth), nonNegative(iHeight), std::uint64_t(iMipMapCount) + 1);
        return checked32(bytesOfTexels(format, uTexels));
    }

    unsigned int YOLTextureUtilities::SurfaceSizeInPixels(int iWidth, int iHeight, int iMipMapCount,
                                                          PixelType eType) const
    {
        const PixelFormat &format = getPixelFormat(eType);
        if (iMipMapCount < 0)
            return 0;
        return checked32(
            texelsOfLevels(format, nonNegative(iWidth), nonNegative(iHeight), std::uint64_t(iMipMapCount) + 1));
    }

    void YOLTextureUtilities::MIPMapDimensions(unsigned int &uWidth, unsigned int &uHeight, int iLevel,
                                               PixelType eType) const
    {
        const PixelFormat &format = getPixelFormat(eType);
        LevelWalker walker(format, uWidth, uHeight);
        // Stops early once the size is stable, so a level past the end of the chain yields the
        // smallest size. A level of 0 or less leaves both sides as passed.
        for (int i = 0; i < iLevel && !walker.stable(); ++i)
            walker.next();
        uWidth = walker.width();
        uHeight = walker.height();
    }

    unsigned int YOLTextureUtilities::findStartMipDataOffset(const CYOLTextureHeader &header, unsigned int uLevel,
                                                             unsigned int uSurface) const
    {
        const PixelFormat &format = getPixelFormat(header.getPixelType());
        // Whole surfaces before this one, plus the levels before uLevel within it. For an 8 x 8
        // texture with 4-byte pixels and one MIP level, a surface takes 320 bytes, so level 1 of
        // surface 1 starts at 320 + 256 = 576.
        const std::uint64_t uOffset =
            std::uint64_t(uSurface) * header.getSurfaceSize() +
            bytesOfTexels(format, texelsOfLevels(format, header.getWidth(), header.getHeight(), uLevel));
        return checked32(uOffset);
    }

    unsigned int YOLTextureUtilities::findStartMipDataPixelOffset(const CYOLTextureHeader &header, unsigned int uLevel,
                                                                  unsigned int uSurface) const
    {
        const PixelFormat &format = getPixelFormat(header.getPixelType());
        // The same sum as in findStartMipDataOffset, but in texels, so the surface stride must
        // come from getSurfaceSizeInPixels too.
        const std::uint64_t uOffset = std::uint64_t(uSurface) * header.getSurfaceSizeInPixels() +
                                      texelsOfLevels(format, header.getWidth(), header.getHeight(), uLevel);
        return checked32(uOffset);
    }

    // The surface number has no influence, because all surfaces of a texture share one layout.
    unsigned int YOLTextureUtilities::GetMipDataLength(const CYOLTextureHeader &header, const void * /*pData*/,
                                                       unsigned int uLevel, unsigned int /*uSurface*/) const
    {
        const PixelFormat &format = getPixelFormat(header.getPixelType());
        // Difference of the level starts, so levels tile the surface exactly.
        const std::uint64_t uStart =
            bytesOfTexels(format, texelsOfLevels(format, header.getWidth(), header.getHeight(), uLevel));
        const std::uint64_t uEnd = bytesOfTexels(
            format, texelsOfLevels(format, header.getWidth(), header.getHeight(), std::uint64_t(uLevel) + 1));
        return checked32(uEnd - uStart);
    }

    unsigned int YOLTextureUtilities::CountMipMaps(unsigned int uWidth, unsigned int uHeight)
    {
        // Zero sides also leave here, since isPowerOfTwo(0) is false.
        if (!isPowerOfTwo(uWidth) || !isPowerOfTwo(uHeight))
            return 0;
        unsigned int uCount = 0;
        // Counts the steps down to 1 x 1, holding the shorter side at 1 while the longer one still
        // halves: 8 x 2 goes through 4 x 1, 2 x 1 and 1 x 1, so the result is 3.
        while (uWidth > 1 || uHeight > 1)
        {
            uWidth = std::max(uWidth / 2, 1u);
            uHeight = std::max(uHeight / 2, 1u);
            ++uCount;
        }
        return uCount;
    }

    bool YOLTextureUtilities::canMIPMap(const CYOLTextureHeader &header)
    {
        // A 1 x 1 texture passes as well, although CountMipMaps gives 0 levels for it.
        return isPowerOfTwo(header.getWidth()) && isPowerOfTwo(header.getHeight());
    }

} // namespace yoltexlib
