// The checks every image operation makes before it touches a texture's data.
#include "TextureCheck.h"

#include "PixelFormat.h"
#include "YOLException.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    // Rejects headers and buffers that the size arithmetic or the decoders could not handle,
    // before any texel is read. Size checks build on one another: checkTexture first has the
    // header validated and then compares the buffer with the resulting total. Failures there are
    // thrown with the shared messages, whereas undecodableReason returns its finding as text so
    // that the caller can name the file. Tests for empty textures and scratch buffers are separate
    // and must be called where an operation needs them.
    const char *const kTextureTooLarge = "Texture size exceeds 4 GB.";
    const char *const kTextureDataTooSmall = "Texture data is smaller than its header describes.";
    const char *const kTextureEmpty = "The texture is empty.";
    const char *const kTextureTooManyLevels = "MIP-map count exceeds the levels the texture's sides allow.";
    const char *const kTwiddledNeedsPowersOfTwo = "Power of two dimensions are required when TWIDDLE is enabled.";
    const char *const kCubeMapNeedsSixFaces = "A cube map of this format needs 6 faces.";

    namespace
    {

        // The size arithmetic takes sides as int.
        const unsigned int kMaxSide = 0x7FFFFFFFu;

    } // namespace

    unsigned int maxMipCount(unsigned int uWidth, unsigned int uHeight)
    {
        // The larger side alone decides, since the smaller reaches 1 no later. For 5 x 3 the
        // halvings are 5, 2, 1, which gives 2 levels below the top.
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
        // Sides are limited before the total is computed, because that arithmetic takes them as
        // int.
        if (header.getWidth() > kMaxSide || header.getHeight() > kMaxSide)
            throw YOLException(kTextureTooLarge);
        if (header.getMipMapCount() > maxMipCount(header.getWidth(), header.getHeight()))
            throw YOLException(kTextureTooManyLevels);
        return header.getTotalTextureSize(); // 64-bit product, refused beyond 32 bits
    }

    unsigned int checkTexture(const CYOLTextureHeader &header, const CYOLTextureData &data)
    {
        const unsigned int uTotal = checkTextureSize(header);
        // Only too little data is refused; extra bytes after the last surface are accepted.
        if (data.getDataSize() < uTotal)
            throw YOLException(kTextureDataTooSmall);
        return uTotal;
    }

    void checkNotEmpty(const CYOLTextureHeader &header)
    {
        // A zero side passes the side limit and the MIP test of checkTextureSize, so an operation
        // that needs at least one texel needs this test as well.
        if (header.getWidth() == 0 || header.getHeight() == 0 || header.getNumSurfaces() == 0)
            throw YOLException(kTextureEmpty);
    }

    void checkScratchSize(std::uint64_t uBytes)
    {
        // The caller must multiply in 64 bits: 65536 x 65536 x 4 computed in 32 bits wraps to 0
        // and would pass. Exactly 0xFFFFFFFF bytes is still allowed.
        if (uBytes > 0xFFFFFFFFu)
            throw YOLException(kTextureTooLarge);
    }

    bool storesOGLFaceOrder(PixelType eType)
    {
        // Relies on the numeric order of PixelType, so check these bounds whenever a number near
        // them is assigned.
        return (eType >= ePT_OGL_RGBA_4444 && eType <= ePT_OGL_RGB_565) ||
               (eType >= ePT_OGL_RGB_888 && eType <= ePT_OGL_A_8) || eType == ePT_ETC_RGB_4BPP;
    }

    std::string undecodableReason(const CYOLTextureHeader &header, const char **ppszMessage)
    {
        const PixelFormat &format = YOLTextureUtilities::getPointer()->getPixelFormat(header.getPixelType());
        const unsigned int w = header.getWidth(), h = header.getHeight();
        const bool bPowersOfTwo = YOLTextureUtilities::isPowerOfTwo(w) && YOLTextureUtilities::isPowerOfTwo(h);
        const std::string sides = std::to_string(w) + " x " + std::to_string(h) + " texels";
        const char *pszMessage = nullptr;
        std::string reason;
        // Only the first problem found is reported. The format's own rule comes before the header
        // flag, so a format that is always twiddled is named in the text even when the flag is set
        // too.
        if (format.isAlwaysTwiddled() && !bPowersOfTwo)
        {
            pszMessage = kTwiddledNeedsPowersOfTwo;
            reason = "declares " + sides + ", but " + format.getName().c_str() +
                     " is twiddled and needs sides that are powers of two";
        }
        else if (header.isTwiddled() && !bPowersOfTwo)
        {
            pszMessage = kTwiddledNeedsPowersOfTwo;
            reason = "declares " + sides + " twiddled, which needs sides that are powers of two";
        }
        else if (header.isCubeMap() && storesOGLFaceOrder(header.getPixelType()) && header.getNumSurfaces() != 6)
        {
            pszMessage = kCubeMapNeedsSixFaces;
            reason = "is a cube map of " + std::to_string(header.getNumSurfaces()) + " faces where 6 are read";
        }
        // Written on success as well, so a message left from an earlier call is cleared to null.
        if (ppszMessage)
            *ppszMessage = pszMessage;
        return reason;
    }

} // namespace yoltexlib
