// DXT, BC and ETC pixel formats: whole levels handed to the block codecs, with padding
// and cropping for levels whose sides are not multiples of the 4 x 4 block.
#include "DXTETCFormats.h"

#include <climits>
#include <vector>

#include "ImageOps.h"
#include "PixelFormatFamilies.h"
#include "YOLTextureUtilities.h"
#include "dxt_conversion.h"
#include "etc_conversion.h"

namespace yoltexlib
{

    namespace
    {

        constexpr unsigned int kBlockSide = 4;
        // Largest side a codec's int arguments take once rounded up to whole blocks.
        constexpr unsigned int kMaxSide = (INT_MAX / kBlockSide) * kBlockSide;

        // Rounds up to the next multiple of 4: 5 gives 8, and 8 stays 8. The addition wraps for
        // sides close to UINT_MAX, so callers check against kMaxSide first.
        unsigned int roundUpToBlock(unsigned int side)
        {
            return (side + kBlockSide - 1) / kBlockSide * kBlockSide;
        }

        // Zero passes this test, since 0 % 4 is 0; callers have to rule out empty levels
        // themselves.
        bool wholeBlocks(unsigned int w, unsigned int h)
        {
            return w % kBlockSide == 0 && h % kBlockSide == 0;
        }

        // Runs codec(src, dst, width, height) on whole blocks: a level with a partial block is
        // first padded by repeating its texels (x mod w, y mod h), as the library tiles small levels.
        template<typename Codec>
        unsigned int encodeWholeBlocks(void *src, void *dst, unsigned int w, unsigned int h, Codec codec)
        {
            // Empty or oversized levels give 0 and leave dst untouched. kMaxSide is 2147483644 for
            // a 32-bit int; a larger side could round up to 2147483648, which int cannot hold.
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
                return 0;
            if (wholeBlocks(w, h))
                return static_cast<unsigned int>(codec(src, dst, static_cast<int>(w), static_cast<int>(h)));
            // A 6 x 5 level becomes 8 x 8, so dst has to hold the blocks of the rounded size: 32
            // bytes at 4 bits per pixel, where 6 x 5 pixels alone would take 15.
            const unsigned int pw = roundUpToBlock(w), ph = roundUpToBlock(h);
            const Pixel<uint8> *pIn = static_cast<const Pixel<uint8> *>(src);
            std::vector<Pixel<uint8>> padded(std::size_t(pw) * ph);
            // Padded rows are pw texels long and source rows w, so each index uses its own row
            // length. For 6 x 5, padded texel (7, 6) is source texel (1, 1).
            for (unsigned int y = 0; y < ph; ++y)
                for (unsigned int x = 0; x < pw; ++x)
                    padded[std::size_t(y) * pw + x] = pIn[std::size_t(y % h) * w + x % w];
            return static_cast<unsigned int>(codec(padded.data(), dst, static_cast<int>(pw), static_cast<int>(ph)));
        }

        // Runs codec(src, dst, width, height) on whole blocks and leaves exactly w x h working
        // pixels at dst: a level with a partial block is decoded into a temporary and cropped.
        template<typename Codec>
        unsigned int decodeWholeBlocks(void *src, void *dst, unsigned int w, unsigned int h, Codec codec)
        {
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
                return 0;
            if (wholeBlocks(w, h))
                return static_cast<unsigned int>(codec(src, dst, static_cast<int>(w), static_cast<int>(h)));
            // The stored blocks cover the rounded size, so the codec writes pw x ph pixels. Sent
            // straight to dst, they would overrun a buffer of w x h pixels and use the wrong row
            // length.
            const unsigned int pw = roundUpToBlock(w), ph = roundUpToBlock(h);
            std::vector<Pixel<uint8>> whole(std::size_t(pw) * ph);
            const int iRead = codec(src, whole.data(), static_cast<int>(pw), static_cast<int>(ph));
            Pixel<uint8> *pOut = static_cast<Pixel<uint8> *>(dst);
            // Cropping goes row by row since the row lengths differ: for 6 x 5, row 1 starts at
            // pixel 8 of the temporary and lands at pixel 6 of dst.
            for (unsigned int y = 0; y < h; ++y)
                std::copy(whole.begin() + std::ptrdiff_t(y) * pw, whole.begin() + std::ptrdiff_t(y) * pw + w,
                          pOut + std::size_t(y) * w);
            return static_cast<unsigned int>(iRead);
        }

    } // namespace

    // iDXTType selects the codec variant and need not match the number in the format's name: DXT 4
    // and BC 3 pass 5, BC 2 passes 3. The API list is left for the derived constructors to fill.
    PF_DXTBlockFormat::PF_DXTBlockFormat(PixelType ePixelType, const char *pszName, const char *pszId,
                                         const char *pszDescription, unsigned int uBitsPerPixel, int iDXTType)
        : PixelFormat(ePixelType, CYOLTString(pszName, CYOLTString::npos), CYOLTString(pszId, CYOLTString::npos),
                      CYOLTString(pszDescription, CYOLTString::npos), uBitsPerPixel, ePREC_INT8, kBlockSide, kBlockSide,
                      true, false, true),
          m_iDXTType(iDXTType)
    {
    }

    // The lambda adapts the codec's parameter list to the (src, dst, width, height) form and adds
    // the DXT type. It receives the rounded sides bw and bh, which can exceed w and h.
    unsigned int PF_DXTBlockFormat::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return encodeWholeBlocks(src, dst, w, h,
                                 [this](void *s, void *d, int bw, int bh)
                                 { return D3DTTextureCompressDXT(s, d, bw, bh, m_iDXTType); });
    }

    // The decompressor takes the sizes before the destination, unlike the compressor, so the
    // lambda reorders them. Channels are swapped after cropping, which limits the swap to the w x
    // h pixels left in dst; a result of 0 skips it.
    unsigned int PF_DXTBlockFormat::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        const unsigned int uRead = decodeWholeBlocks(src, dst, w, h,
                                                     [this](void *s, void *d, int bw, int bh)
                                                     { return D3DTTextureDecompressDXT(s, bw, bh, d, m_iDXTType); });
        // The codec writes B, G, R, A; working pixels are R, G, B, A.
        if (uRead != 0)
            SwapChannels<uint8>(0, 2, static_cast<Pixel<uint8> *>(dst), w * h);
        return uRead;
    }

    // Stricter than encode and decode, which also accept partial blocks by padding. Powers of two
    // are not required: 12 x 20 is legal, 6 x 8 is not.
    bool PF_DXTBlockFormat::dimensionsAreLegal(unsigned int w, unsigned int h)
    {
        return w != 0 && h != 0 && wholeBlocks(w, h);
    }

// Defines a constructor that hands its settings to PF_DXTBlockFormat and then appends the listed
// APIs in order. At least one API must follow the description, because the loop cannot run over an
// empty brace list.
#define YOL_DXT_FORMAT(cls, type, name, id, bpp, dxtType, description, ...)                                            \
    cls::cls() : PF_DXTBlockFormat(type, name, id, description, bpp, dxtType)                                          \
    {                                                                                                                  \
        for (E_API eAPI : {__VA_ARGS__})                                                                               \
            m_vecAPIs.push_back(eAPI);                                                                                 \
    }

    // At 4 bits per pixel a 4 x 4 block takes 8 bytes, at 8 bits it takes 16. The sRGB entries
    // below pass the same codec number as their UNORM partners, so no colour space conversion
    // happens here.
    YOL_DXT_FORMAT(PF_DXT1, ePT_DXT1, "DXT 1", "DXT 1", 4, 1,
                   "4 bits per pixel S3TC compression with punchthrough alpha", eAPI_DX9, eAPI_D3DM)
    YOL_DXT_FORMAT(PF_DXT2, ePT_DXT2, "DXT 2", "DXT 2", 8, 2,
                   "8 bits per pixel S3TC compression with explicit premultiplied alpha", eAPI_DX9, eAPI_D3DM)
    YOL_DXT_FORMAT(PF_DXT3, ePT_DXT3, "DXT 3", "DXT 3", 8, 3, "8 bits per pixel S3TC compression with explicit alpha",
                   eAPI_DX9, eAPI_D3DM)
    // DXT4 is stored exactly like DXT5: nothing multiplies colours by alpha.
    YOL_DXT_FORMAT(PF_DXT4, ePT_DXT4, "DXT 4", "DXT 4", 8, 5,
                   "8 bits per pixel S3TC compression with interpolated premultiplied alpha", eAPI_DX9, eAPI_D3DM)
    YOL_DXT_FORMAT(PF_DXT5, ePT_DXT5, "DXT 5", "DXT 5", 8, 5,
                   "8 bits per pixel S3TC compression with interpolated alpha", eAPI_DX9, eAPI_D3DM)
    YOL_DXT_FORMAT(PF_BC1_UNORM, ePT_BC1_UNORM, "BC 1", "DX10 BC 1", 4, 1,
                   "4 bits per pixel block compression format with punchthrough alpha support", eAPI_DX10)
    YOL_DXT_FORMAT(PF_BC1_UNORM_SRGB, ePT_BC1_UNORM_SRGB, "BC 1 sRGB", "DX10 BC 1 sRGB", 4, 1,
                   "4 bits per pixel block compression format with punchthrough alpha support for the sRGB colourspace",
                   eAPI_DX10)
    YOL_DXT_FORMAT(PF_BC2_UNORM, ePT_BC2_UNORM, "BC 2", "DX10 BC 2", 8, 3,
                   "8 bits per pixel block compression format with explicit alpha", eAPI_DX10)
    YOL_DXT_FORMAT(PF_BC2_UNORM_SRGB, ePT_BC2_UNORM_SRGB, "BC 2 sRGB", "DX10 BC 2 sRGB", 8, 3,
                   "8 bits per pixel block compression format with explicit alpha for the sRGB colourspace", eAPI_DX10)
    YOL_DXT_FORMAT(PF_BC3_UNORM, ePT_BC3_UNORM, "BC 3", "DX10 BC 3", 8, 5,
                   "8 bits per pixel block compression format with interpolated alpha", eAPI_DX10)
    YOL_DXT_FORMAT(PF_BC3_UNORM_SRGB, ePT_BC3_UNORM_SRGB, "BC 3 sRGB", "DX10 BC 3 sRGB", 8, 5,
                   "8 bits per pixel block compression format with interpolated alpha for the sRGB colourspace",
                   eAPI_DX10)
#undef YOL_DXT_FORMAT

    PF_ETC_RGB_4BPP::PF_ETC_RGB_4BPP()
        : PixelFormat(
              ePT_ETC_RGB_4BPP, CYOLTString("ETC", CYOLTString::npos), CYOLTString("OGL ETC", CYOLTString::npos),
              CYOLTString("Ericsson texture compression for OpenGL APIs. Has no alpha support.", CYOLTString::npos), 4,
              ePREC_INT8, kBlockSide, kBlockSide, false, false, true)
    {
        m_vecAPIs.push_back(eAPI_OGLES2);
    }

    unsigned int PF_ETC_RGB_4BPP::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        // The mode is read from the shared YOLTextureUtilities object on each call and captured by
        // value, so a change made between two levels takes effect with the second.
        const int iMode = YOLTextureUtilities::getPointer()->getMode();
        return encodeWholeBlocks(src, dst, w, h,
                                 [iMode](void *s, void *d, int bw, int bh)
                                 { return ETCTextureCompress(s, d, bw, bh, iMode, 0); });
    }

    unsigned int PF_ETC_RGB_4BPP::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        // Unlike the DXT path, no channel swap follows: pixels stay in the order
        // ETCTextureDecompress writes. The lambda captures nothing because decoding does not use
        // the quality mode.
        return decodeWholeBlocks(src, dst, w, h,
                                 [](void *s, void *d, int bw, int bh)
                                 {
                                     const int iAlphaKind = 0;
                                     return ETCTextureDecompress(s, bw, bh, d, iAlphaKind);
                                 });
    }

    bool PF_ETC_RGB_4BPP::dimensionsAreLegal(unsigned int w, unsigned int h)
    {
        return w != 0 && h != 0 && wholeBlocks(w, h);
    }

    void registerDXTETCFormats(PixelFormatMap &registry)
    {
        // Formats that share a codec number still need separate objects, because type, names and
        // API list belong to the instance.
        registerFormat(registry, new PF_DXT1);
        registerFormat(registry, new PF_DXT2);
        registerFormat(registry, new PF_DXT3);
        registerFormat(registry, new PF_DXT4);
        registerFormat(registry, new PF_DXT5);
        registerFormat(registry, new PF_ETC_RGB_4BPP);
        registerFormat(registry, new PF_BC1_UNORM);
        registerFormat(registry, new PF_BC1_UNORM_SRGB);
        registerFormat(registry, new PF_BC2_UNORM);
        registerFormat(registry, new PF_BC2_UNORM_SRGB);
        registerFormat(registry, new PF_BC3_UNORM);
        registerFormat(registry, new PF_BC3_UNORM_SRGB);
    }

} // namespace yoltexlib
