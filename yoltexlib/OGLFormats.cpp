// OpenGL and OpenGL ES pixel formats and their registration.
#include "OGLFormats.h"

#include <cstddef>

#include "Luminance.h"
#include "PixelFormatFamilies.h"

namespace yoltexlib
{

    namespace
    {

        // Appends the three API tags that the formats below share, apart from PF_OGL_BGRA_8888. It
        // neither clears the vector nor looks for duplicates, so each constructor calls it once.
        void addOGLAPIs(std::vector<E_API> &apis)
        {
            apis.push_back(eAPI_OGL);
            apis.push_back(eAPI_OGLES1);
            apis.push_back(eAPI_OGLES2);
        }

    } // namespace

    PF_OGL_RGBA_4444::PF_OGL_RGBA_4444()
        : PF_PackedFields(ePT_OGL_RGBA_4444, "RGBA 4444", "OGL RGBA 4444",
                          "16 bit per pixel RGBA format oriented for OpenGL APis", ePREC_INT8, 1, 1, true, false)
    {
        addOGLAPIs(m_vecAPIs);
    }

    PF_OGL_RGBA_5551::PF_OGL_RGBA_5551()
        : PF_PackedFields(ePT_OGL_RGBA_5551, "RGBA 1555", "OGL RGBA 1555", "RGBA 1555 for OpenGL APIs", ePREC_INT8, 1,
                          1, true, false)
    {
        addOGLAPIs(m_vecAPIs);
    }

    // Passes no block size or alpha flag: PF_ChannelOrder fixes 1 by 1 blocks and finds the alpha
    // flag in its channel map, true here because the map holds PF_CHANNEL_A.
    PF_OGL_RGBA_8888::PF_OGL_RGBA_8888()
        : PF_ABGRTemplate<uint8, uint8>(ePT_OGL_RGBA_8888, "RGBA 8888", "OGL RGBA 8888", "", ePREC_INT8)
    {
        addOGLAPIs(m_vecAPIs);
    }

    PF_OGL_RGB_565::PF_OGL_RGB_565()
        : PF_PackedFields(ePT_OGL_RGB_565, "RGB 565", "OGL RGB 565",
                          "16 bits per pixel format for OpenGL platforms. Has no alpha support.", ePREC_INT8, 1, 1,
                          false, false)
    {
        addOGLAPIs(m_vecAPIs);
    }

    PF_OGL_RGB_888::PF_OGL_RGB_888()
        : PF_BGRTemplate<uint8, uint8>(ePT_OGL_RGB_888, "RGB 888", "OGL RGB 888", "", ePREC_INT8)
    {
        addOGLAPIs(m_vecAPIs);
    }

    // Derives from PixelFormat directly, so the 8 bits per pixel are given by hand where the texel
    // templates compute them from the packed type. The last flag, true, marks the format as never
    // twiddled.
    PF_OGL_I_8::PF_OGL_I_8()
        : PixelFormat(ePT_OGL_I_8, "I 8", "OGL I 8", "Luminance only format for OpenGL APIs", 8, ePREC_INT8, 1, 1,
                      false, false, true)
    {
        addOGLAPIs(m_vecAPIs);
    }

    // Returns w*h, which is also the byte count at one byte per texel. Alpha is dropped, and
    // decode sets it to 255.
    unsigned int PF_OGL_I_8::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return encodeLuminance8Level(src, dst, w, h);
    }

    unsigned int PF_OGL_I_8::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return decodeLuminance8Level(src, dst, w, h);
    }

    PF_OGL_AI_88::PF_OGL_AI_88()
        : PF_DirectTranslate(ePT_OGL_AI_88, "AI 88", "OGL AI 88", "Luminance and alpha format for OpenGL APIs",
                             ePREC_INT8, 1, 1, true, false)
    {
        addOGLAPIs(m_vecAPIs);
    }

    void PF_OGL_AI_88::decodePixel(uint16 *pPacked, Pixel<uint8> *pOut) const
    {
        *pOut = unpackLuminanceAlpha88(*pPacked);
    }

    // Pure red with alpha 128 gives luminance 76 (76.245 truncated), so the word is 128 * 256 + 76
    // = 32844. Colour is lost: decodePixel returns the grey 76, 76, 76 with alpha 128.
    void PF_OGL_AI_88::encodePixel(const Pixel<uint8> *pIn, uint16 *pPacked) const
    {
        *pPacked = packLuminanceAlpha88(*pIn);
    }

    PF_OGL_BGRA_8888::PF_OGL_BGRA_8888()
        : PF_ARGBTemplate<uint8, uint8>(
              ePT_OGL_BGRA_8888, "BGRA 8888", "OGL BGRA 8888",
              "32 bit uncompressed format for use with the GL_TSL_texture_format_BGRA8888 extension to OpenGL ES",
              ePREC_INT8)
    {
        // Tagged for OpenGL ES 1 alone, so addOGLAPIs is not used here.
        m_vecAPIs.push_back(eAPI_OGLES1);
    }

    PF_OGL_A_8::PF_OGL_A_8()
        : PF_Alpha8(ePT_OGL_A_8, "A 8", "OGL A 8", "8 bits per pixel, single channel, alpha texture format", ePREC_INT8)
    {
        addOGLAPIs(m_vecAPIs);
    }

    // A format gets into the map through its line here, since its constructor is not handed the
    // registry. A new class needs a line too.
    void registerOGLFormats(PixelFormatMap &registry)
    {
        registerFormat(registry, new PF_OGL_RGBA_4444);
        registerFormat(registry, new PF_OGL_RGBA_5551);
        registerFormat(registry, new PF_OGL_RGBA_8888);
        registerFormat(registry, new PF_OGL_RGB_888);
        registerFormat(registry, new PF_OGL_RGB_565);
        registerFormat(registry, new PF_OGL_I_8);
        registerFormat(registry, new PF_OGL_AI_88);
        registerFormat(registry, new PF_OGL_BGRA_8888);
        registerFormat(registry, new PF_OGL_A_8);
    }

} // namespace yoltexlib
