// The checks every image operation makes before it touches a texture's data.
#include "TextureCheck.h"

#include "YOLException.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace yoltexlib
{

    const char *const kTextureTooLarge = "Texture size exceeds 4 GB.";
    const char *const kTextureDataTooSmall = "Texture data is smaller than its header describes.";
    const char *const kTextureEmpty = "The texture is empty.";
    const char *const kTextureTooManyLevels = "MIP-map count exceeds the levels the texture's sides allow.";

    namespace
    {

        // The size arithmetic takes sides as int.
        const unsigned int kMaxSide = 0x7FFFFFFFu;

    } // namespace

    unsigned int maxMipCount(unsigned int uWidth, unsigned int uHeight)
    {
        unsigned int uLarger = uWidth > uHeight ? uWidth : uHeight;
        unsigned int uCount = 0;
        while (uLarger > 1)
        {
            uLarger /= 2;
            ++uCount;
        }
        return uCount;
    }

    unsigned int checkTextureSize(const CYOLTextureHeader &header)
    {
        header.getBitsPerPixel(); // the registry's message for an unregistered type comes first
        if (header.getWidth() > kMaxSide || header.getHeight() > kMaxSide)
            throw YOLException(kTextureTooLarge);
        if (header.getMipMapCount() > maxMipCount(header.getWidth(), header.getHeight()))
            throw YOLException(kTextureTooManyLevels);
        return header.getTotalTextureSize(); // 64-bit product, refused beyond 32 bits
    }

    unsigned int checkTexture(const CYOLTextureHeader &header, const CYOLTextureData &data)
    {
        const unsigned int uTotal = checkTextureSize(header);
        if (data.getDataSize() < uTotal)
            throw YOLException(kTextureDataTooSmall);
        return uTotal;
    }

    void checkNotEmpty(const CYOLTextureHeader &header)
    {
        if (header.getWidth() == 0 || header.getHeight() == 0 || header.getNumSurfaces() == 0)
            throw YOLException(kTextureEmpty);
    }

    void checkScratchSize(std::uint64_t uBytes)
    {
        if (uBytes > 0xFFFFFFFFu)
            throw YOLException(kTextureTooLarge);
    }

} // namespace yoltexlib
