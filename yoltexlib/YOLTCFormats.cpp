// GPU-native compressed pixel formats: hand whole levels to the main or alternative YOLTC coders and decoders.
#include "YOLTCFormats.h"

#include <string>

#include "DravelBlock.h"
#include "PFParams.h"
#include "PixelFormatFamilies.h"
#include "YOLException.h"
#include "YOLTC/YOLTCAltCoder.h"
#include "YOLTC/YOLTCAltDecoder.h"
#include "YOLTCCompressor.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    namespace
    {

        // Connects four pixel formats to the YOLTC coders and decoders. Each class passes its
        // buffers, sizes and bit rate to the shared YOLTCEncode or YOLTCDecode, so the classes
        // differ only in that bit rate and in what their constructors describe. The active encoder
        // parameters choose the compressor, and the mode of the utilities chooses the decoder for
        // 4-bit data. Both directions return the compressed bytes of the level, by which
        // CompressYOL and DecompressYOL step to the next one; a return of 0 makes them throw.
        const char *const kUnknownMode = "YOLTC compressor invoked with unknown mode";

        // Main decoder for both rates; the alternative decoder serves 4-bit data when the mode is 1. The main
        // decoder's side limit is named with the level's size (the top level is decoded first).
        unsigned int YOLTCDecode(void *src, void *dst, unsigned int w, unsigned int h, const PixelFormat &format,
                                 bool is2bpp)
        {
            YOLTextureUtilities *pUtils = YOLTextureUtilities::getPointer();
            // Mode 1 has no effect on 2-bit data, which goes on to the main decoder. The
            // alternative decoder's own return value becomes the byte count.
            if (!is2bpp && pUtils->getMode() == 1)
                return yoltcDecompressQX(static_cast<unsigned char *>(src), static_cast<Pixel<uint8> *>(dst), w, h);
            if (w > DRAVEL_MAX_DIM || h > DRAVEL_MAX_DIM)
            {
                const std::string message = "Cannot decode data: " + std::string(format.getName().c_str()) +
                                            " is decoded up to " + std::to_string(DRAVEL_MAX_DIM) +
                                            " texels a side, and this texture is " + std::to_string(w) + " x " +
                                            std::to_string(h) + ".";
                pUtils->log("%s", message.c_str());
                throw YOLException(message);
            }
            // A failed decode is reported as 0 bytes read, which DecompressYOL turns into its own
            // error.
            if (!YOLTexLibYOLTCDecompress(dst, src, int(w), int(h), 0, 1, is2bpp ? 1 : 0))
                return 0;
            // These are compressed bytes consumed, not bytes written: a 16 x 8 level takes 128 / 4
            // = 32 bytes at 2 bits a texel and 128 / 2 = 64 at 4 bits.
            return is2bpp ? w * h / 4 : w * h / 2;
        }

        // The sides are tested separately, so 64 x 16 is legal and 48 x 48 is not. CompressYOL
        // asks this before it encodes the first level.
        bool YOLTCDimensionsAreLegal(unsigned int w, unsigned int h)
        {
            return YOLTextureUtilities::isPowerOfTwo(w) && YOLTextureUtilities::isPowerOfTwo(h);
        }

    } // namespace

    unsigned int YOLTCEncode(void *src, void *dst, unsigned int w, unsigned int h, PixelFormat *format, bool is2bpp)
    {
        YOLTextureUtilities *pUtils = YOLTextureUtilities::getPointer();
        // The normal compressor with 8 iterations stands when no fitting parameters are set.
        E_YOLTC_ENCODING_MODE eMethod = eYOLTC_NORMAL;
        int iIterations = 8;
        // The cast gives null when no parameters are set or when they are of another class. The
        // pixel type must match as well, so settings made for ePT_YOLTC2 are ignored when
        // ePT_OGL_YOLTC2 is encoded.
        const YOLTCPFParams *pParams = dynamic_cast<const YOLTCPFParams *>(pUtils->getPFParams());
        if (pParams && pParams->m_ePixelType == format->getPixelType())
        {
            eMethod = pParams->m_eMethod;
            iIterations = pParams->m_iIterations;
        }

        switch (eMethod)
        {
            // The alternative compressors return their own byte count; a 0 is not tested here but
            // makes CompressYOL throw.
            case eYOLTC_ALT: return yoltcCompressQX(src, dst, w, h, true, true, is2bpp);
            case eYOLTC_ALT2: return yoltcCompressQX2(src, dst, w, h, true, true, is2bpp);
            case eYOLTC_NORMAL:
            {
                // CompressYOL sets this flag by scanning the texels of the whole texture
                // beforehand. Without a header the alpha argument is 0.
                const CYOLTextureHeader *pInput = pUtils->getInputHeader();
                const int iAlpha = (pInput && pInput->hasAlpha()) ? 1 : 0;
                if (!YOLTexLibYOLTCCompress(src, dst, int(w), int(h), 0, iAlpha, 0xF1, is2bpp ? 1 : 0, iIterations,
                                            iIterations))
                {
                    // The size of the level goes to the log because the exception carries only a
                    // fixed text.
                    pUtils->log("YOLTC compressor failed on a %u x %u level (sides must be powers of two up to 2048)",
                                w, h);
                    throw YOLException(kUnknownMode);
                }
                return is2bpp ? w * h / 4 : w * h / 2;
            }
            default: throw YOLException(kUnknownMode);
        }
    }

    PF_YOLTC2::PF_YOLTC2()
        : PixelFormat(ePT_YOLTC2, "YOLTC 2BPP", "YOLTC 2",
                      "2 bits per pixel format compressed using CORVANE Texture Compression that supports an alpha "
                      "channel",
                      2, ePREC_INT8, 16, 8, true, true, false)
    {
        // The OpenGL APIs are absent from this list; they belong to the PF_OGL_ classes, which
        // encode and decode through the same functions.
        m_vecAPIs = {eAPI_D3DM, eAPI_DX9, eAPI_DX10, eAPI_OVG, eAPI_KRB};
    }
    unsigned int PF_YOLTC2::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return YOLTCEncode(src, dst, w, h, this, true);
    }
    unsigned int PF_YOLTC2::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return YOLTCDecode(src, dst, w, h, *this, true);
    }
    bool PF_YOLTC2::dimensionsAreLegal(unsigned int w, unsigned int h)
    {
        return YOLTCDimensionsAreLegal(w, h);
    }

    // Apart from names and type, this differs from PF_YOLTC2 in its 4 bits per pixel, its 8 in
    // place of 16, and the false it passes for is2bpp, which also makes the alternative decoder
    // reachable.
    PF_YOLTC4::PF_YOLTC4()
        : PixelFormat(ePT_YOLTC4, "YOLTC 4BPP", "YOLTC 4",
                      "4 bits per pixel format compressed using CORVANE Texture Compression that supports an alpha "
                      "channel",
                      4, ePREC_INT8, 8, 8, true, true, false)
    {
        m_vecAPIs = {eAPI_D3DM, eAPI_DX9, eAPI_DX10, eAPI_OVG, eAPI_KRB};
    }
    unsigned int PF_YOLTC4::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return YOLTCEncode(src, dst, w, h, this, false);
    }
    unsigned int PF_YOLTC4::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return YOLTCDecode(src, dst, w, h, *this, false);
    }
    bool PF_YOLTC4::dimensionsAreLegal(unsigned int w, unsigned int h)
    {
        return YOLTCDimensionsAreLegal(w, h);
    }

    // Shares its coding with PF_YOLTC2, but the separate pixel type matters: encoder parameters
    // are matched against it, and CompressYOL passes the type to storesOGLFaceOrder to decide
    // whether cube faces are reordered.
    PF_OGL_YOLTC2::PF_OGL_YOLTC2()
        : PixelFormat(ePT_OGL_YOLTC2, "YOLTC 2BPP", "OGL YOLTC 2BPP",
                      "2 bits per pixel format compressed using CORVANE Texture Compression that supports an alpha "
                      "channel orientated for OpenGL APIs",
                      2, ePREC_INT8, 16, 8, true, true, false)
    {
        m_vecAPIs = {eAPI_OGL, eAPI_OGLES1, eAPI_OGLES2};
    }
    unsigned int PF_OGL_YOLTC2::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return YOLTCEncode(src, dst, w, h, this, true);
    }
    unsigned int PF_OGL_YOLTC2::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return YOLTCDecode(src, dst, w, h, *this, true);
    }
    bool PF_OGL_YOLTC2::dimensionsAreLegal(unsigned int w, unsigned int h)
    {
        return YOLTCDimensionsAreLegal(w, h);
    }

    PF_OGL_YOLTC4::PF_OGL_YOLTC4()
        : PixelFormat(ePT_OGL_YOLTC4, "YOLTC 4BPP", "OGL YOLTC 4",
                      "4 bits per pixel format compressed using CORVANE Texture Compression that supports an alpha "
                      "channel orientated for OpenGL APIs",
                      4, ePREC_INT8, 8, 8, true, true, false)
    {
        m_vecAPIs = {eAPI_OGL, eAPI_OGLES1, eAPI_OGLES2};
    }
    unsigned int PF_OGL_YOLTC4::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return YOLTCEncode(src, dst, w, h, this, false);
    }
    unsigned int PF_OGL_YOLTC4::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return YOLTCDecode(src, dst, w, h, *this, false);
    }
    bool PF_OGL_YOLTC4::dimensionsAreLegal(unsigned int w, unsigned int h)
    {
        return YOLTCDimensionsAreLegal(w, h);
    }

    // Creates one object per format and hands it to the registry without keeping a pointer.
    // CompressYOL and DecompressYOL look formats up by pixel type and throw when the lookup gives
    // null.
    void registerYOLTCFormats(PixelFormatMap &registry)
    {
        registerFormat(registry, new PF_YOLTC2);
        registerFormat(registry, new PF_YOLTC4);
        registerFormat(registry, new PF_OGL_YOLTC2);
        registerFormat(registry, new PF_OGL_YOLTC4);
    }

} // namespace yoltexlib
