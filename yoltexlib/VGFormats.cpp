// OpenVG pixel formats and their registration.
#include "VGFormats.h"

#include <cstddef>
#include <cstring>

#include "Luminance.h"
#include "PixelFormatFamilies.h"

namespace yoltexlib
{

    // Describes the OpenVG pixel formats as small classes and hands one object of each to a
    // registry. Most constructors give a shared base class the pixel type and names, then add
    // OpenVG to the format's API list; channel order and bit layout come from the base chosen in
    // the header. Only two kinds of format convert pixels here. The luminance base works on one
    // texel at a time, while the one-bit format overrides whole-level encode and decode, because
    // eight of its texels share a byte. Those two methods must agree on row order, bit order and
    // level size.
    PF_VGLuminance8::PF_VGLuminance8(PixelType eType, const char *pszName, const char *pszId)
        : PF_DirectTranslateWithFlip(eType, pszName, pszId, "", ePREC_INT8, 1, 1, true, false)
    {
        // Done once in this shared base, so PF_VG_sL_8 and PF_VG_lL_8 need nothing in their own
        // constructor bodies.
        m_vecAPIs.push_back(eAPI_OVG);
    }

    // The stored byte is copied to all three colour channels: 100 becomes (100, 100, 100, 255).
    // Alpha is the constant 255, since the texel has no room for one.
    void PF_VGLuminance8::decodePixel(uint8 *pPacked, Pixel<uint8> *pOut) const
    {
        *pOut = {*pPacked, *pPacked, *pPacked, 255};
    }

    // Reduces the colour to one byte, so hue is lost, and the pixel's alpha gets no byte of its
    // own. decodePixel therefore gives back a grey with alpha 255, whatever the alpha was before
    // encoding.
    void PF_VGLuminance8::encodePixel(const Pixel<uint8> *pIn, uint8 *pPacked) const
    {
        *pPacked = luminanceOf(*pIn);
    }

    // The base template settles the channel order and does the conversion; this class adds only
    // its identity. The other 8888 constructors in the file follow the same pattern, so changing a
    // channel order means changing the base class in the header as well as the base named here.
    PF_VG_sRGBX_8888::PF_VG_sRGBX_8888()
        : PF_RGBXWithFlipTemplate<uint8, uint8>(ePT_VG_sRGBX_8888, "RGBX 8888 sRGB", "OVG RGBX 8888 sRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sRGBA_8888::PF_VG_sRGBA_8888()
        : PF_RGBAWithFlipTemplate<uint8, uint8>(ePT_VG_sRGBA_8888, "RGBA 8888 sRGB", "OVG RGBA 8888 sRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    // Uses the same base as PF_VG_sRGBA_8888 and overrides nothing, so encoding does not multiply
    // colour by alpha and decoding does not divide it out. Pixels must already be premultiplied
    // when they are encoded if the PRE label is to be true.
    PF_VG_sRGBA_8888_PRE::PF_VG_sRGBA_8888_PRE()
        : PF_RGBAWithFlipTemplate<uint8, uint8>(ePT_VG_sRGBA_8888_PRE, "RGBA 8888 sRGB PRE", "OVG RGBA 8888 sRGB PRE",
                                                "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    // The bit fields are template arguments in the header, reached here through the base's short
    // name, so no layout appears in this call. The trailing values 1, 1, true, false are the same
    // for every packed 16-bit format in the file; keep them alike when adding one.
    PF_VG_sRGB_565::PF_VG_sRGB_565()
        : PF_PackedFields(ePT_VG_sRGB_565, "RGB 565 sRGB", "OVG RGB 565 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sRGBA_5551::PF_VG_sRGBA_5551()
        : PF_PackedFields(ePT_VG_sRGBA_5551, "RGBA 5551 sRGB", "OVG RGBA 5551 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sRGBA_4444::PF_VG_sRGBA_4444()
        : PF_PackedFields(ePT_VG_sRGBA_4444, "RGBA 4444 sRGB", "OVG RGBA 4444 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lRGBX_8888::PF_VG_lRGBX_8888()
        : PF_RGBXWithFlipTemplate<uint8, uint8>(ePT_VG_lRGBX_8888, "RGBX 8888 lRGB", "OVG RGBX 8888 lRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    // No transfer curve is applied for the linear label. Switching a texture between this type and
    // PF_VG_sRGBA_8888 changes how its bytes are labelled, not the bytes.
    PF_VG_lRGBA_8888::PF_VG_lRGBA_8888()
        : PF_RGBAWithFlipTemplate<uint8, uint8>(ePT_VG_lRGBA_8888, "RGBA 8888 lRGB", "OVG RGBA 8888 lRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lRGBA_8888_PRE::PF_VG_lRGBA_8888_PRE()
        : PF_RGBAWithFlipTemplate<uint8, uint8>(ePT_VG_lRGBA_8888_PRE, "RGBA 8888 lRGB PRE", "OVG RGBA 8888 lRGB PRE",
                                                "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    // Always row-major: marked never twiddled, so no header claims twiddled data.
    PF_VG_BW_1::PF_VG_BW_1()
        : PixelFormat(ePT_VG_BW_1, "1 BPP", "OVG 1 BPP", "Black and white, single bit per pixel format", 1, ePREC_INT8,
                      8, 1, false, false, true)
    {
        // This class derives straight from PixelFormat rather than from one of the OpenVG bases,
        // so it adds the API itself.
        m_vecAPIs.push_back(eAPI_OVG);
    }

    // Returns floor(w*h/8), the level size; the bytes behind the stored rows are written zero.
    unsigned int PF_VG_BW_1::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        // src must hold w * h working pixels of 8 bits per channel, top row first and without gaps
        // between rows. Pixels of another channel type would be misread, as the void pointer
        // carries no type to check.
        const Pixel<uint8> *pIn = static_cast<const Pixel<uint8> *>(src);
        uint8 *pOut = static_cast<uint8 *>(dst);
        // Whole bytes only: a width of 12 gives 1 byte per row, which covers texels 0 to 7. A
        // width below 8 gives 0, so no texel of such a level is stored.
        const std::size_t uRowBytes = w / 8;
        // The product is taken over the whole level before dividing, so it can exceed the bytes of
        // the rows. For 12 x 3 it is 36 / 8 = 4, while the rows take only 3. Widening w first
        // keeps the product from wrapping at 32 bits where size_t is 64 bits wide.
        const std::size_t uLevelBytes = std::size_t(w) * h / 8;
        for (std::size_t r = 0; r < h; ++r)
        {
            // Output row 0 comes from the last input row, which turns the image bottom row first.
            // With h = 3 the input rows are read in the order 2, 1, 0. The subtraction cannot
            // wrap, because the loop does not run when h is 0.
            const Pixel<uint8> *pRow = pIn + (std::size_t(h) - 1 - r) * w;
            for (std::size_t x = 0; x < uRowBytes; ++x)
            {
                // Starts from zero so that dark texels need no work. Texel k of the group sets bit
                // k when its luminance is 128 or more: if only texels 0 and 3 are bright, the byte
                // is 1 + 8 = 0x09. The inner loop stays within the row, because x counts only full
                // groups of eight.
                uint8 uByte = 0;
                for (unsigned int k = 0; k < 8; ++k)
                    if (luminanceOf(pRow[8 * x + k]) >= 128)
                        uByte |= static_cast<uint8>(1u << k);
                *pOut++ = uByte;
            }
        }
        // pOut now stands just past the last stored row. The length is never negative, since
        // floor(w / 8) * h cannot exceed floor(w * h / 8). For 12 x 3 it clears 4 - 3 = 1 byte;
        // for 4 x 4 there are no row bytes and both bytes of the level are cleared. Without this
        // the tail would keep whatever the buffer held before.
        std::memset(pOut, 0, uLevelBytes - uRowBytes * h);
        return static_cast<unsigned int>(uLevelBytes);
    }

    // Turns the rows back to top first and expands each bit to a full pixel. The result holds only
    // black and white, so greys that went through encode do not return. dst must have room for w *
    // h pixels, including the columns that have no stored bits.
    unsigned int PF_VG_BW_1::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        const uint8 *pIn = static_cast<const uint8 *>(src);
        Pixel<uint8> *pOut = static_cast<Pixel<uint8> *>(dst);
        const std::size_t uRowBytes = w / 8;
        for (std::size_t y = 0; y < h; ++y)
        {
            // Stored rows lie uRowBytes apart with no padding between them, so the step must match
            // what encode wrote. Any spare bytes sit after the last row and are not read.
            const uint8 *pRow = pIn + (std::size_t(h) - 1 - y) * uRowBytes;
            for (std::size_t x = 0; x < w; ++x)
            {
                // The width test has to come first: it stops the byte read for columns past the
                // stored ones. With w = 12, x = 8 would read pRow[1], which belongs to another row
                // or lies behind the rows. Within the row, x = 3 tests bit 3 of byte 0, the same
                // bit encode set for it.
                const bool bSet = x < 8 * uRowBytes && (pRow[x / 8] & (1u << (x % 8))) != 0;
                pOut[y * w + x] = bSet ? Pixel<uint8>{255, 255, 255, 255} : Pixel<uint8>{0, 0, 0, 255};
            }
        }
        // The same level size encode returns, spare tail bytes included, and not the smaller count
        // of bytes read. For 12 x 3 that is 4, although only 3 bytes were used.
        return static_cast<unsigned int>(std::size_t(w) * h / 8);
    }

    PF_VG_sXRGB_8888::PF_VG_sXRGB_8888()
        : PF_XRGBWithFlipTemplate<uint8, uint8>(ePT_VG_sXRGB_8888, "XRGB 8888 sRGB", "OVG XRGB 8888 sRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sARGB_8888::PF_VG_sARGB_8888()
        : PF_ARGBWithFlipTemplate<uint8, uint8>(ePT_VG_sARGB_8888, "ARGB 8888 sRGB", "OVG ARGB 8888 sRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sARGB_8888_PRE::PF_VG_sARGB_8888_PRE()
        : PF_ARGBWithFlipTemplate<uint8, uint8>(ePT_VG_sARGB_8888_PRE, "ARGB 8888 sRGB PRE", "OVG ARGB 8888 sRGB PRE",
                                                "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    // Alpha takes the top bit here, unlike PF_VG_sRGBA_5551, where it takes the lowest one; the
    // two types cannot be swapped by relabelling.
    PF_VG_sARGB_1555::PF_VG_sARGB_1555()
        : PF_PackedFields(ePT_VG_sARGB_1555, "ARGB 1555 sRGB", "OVG ARGB 1555 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sARGB_4444::PF_VG_sARGB_4444()
        : PF_PackedFields(ePT_VG_sARGB_4444, "ARGB 4444 sRGB", "OVG ARGB 4444 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lXRGB_8888::PF_VG_lXRGB_8888()
        : PF_XRGBWithFlipTemplate<uint8, uint8>(ePT_VG_lXRGB_8888, "XRGB 8888 lRGB", "OVG XRGB 8888 lRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lARGB_8888::PF_VG_lARGB_8888()
        : PF_ARGBWithFlipTemplate<uint8, uint8>(ePT_VG_lARGB_8888, "ARGB 8888 lRGB", "OVG ARGB 8888 lRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lARGB_8888_PRE::PF_VG_lARGB_8888_PRE()
        : PF_ARGBWithFlipTemplate<uint8, uint8>(ePT_VG_lARGB_8888_PRE, "ARGB 8888 lRGB PRE", "OVG ARGB 8888 lRGB PRE",
                                                "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sBGRX_8888::PF_VG_sBGRX_8888()
        : PF_BGRXWithFlipTemplate<uint8, uint8>(ePT_VG_sBGRX_8888, "BGRX 8888 sRGB", "OVG BGRX 8888 sRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sBGRA_8888::PF_VG_sBGRA_8888()
        : PF_BGRAWithFlipTemplate<uint8, uint8>(ePT_VG_sBGRA_8888, "BGRA 8888 sRGB", "OVG BGRA 8888 sRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sBGRA_8888_PRE::PF_VG_sBGRA_8888_PRE()
        : PF_BGRAWithFlipTemplate<uint8, uint8>(ePT_VG_sBGRA_8888_PRE, "BGRA 8888 sRGB PRE", "OVG BGRA 8888 sRGB PRE",
                                                "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sBGR_565::PF_VG_sBGR_565()
        : PF_PackedFields(ePT_VG_sBGR_565, "BGR 565 sRGB", "OVG BGR 565 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sBGRA_5551::PF_VG_sBGRA_5551()
        : PF_PackedFields(ePT_VG_sBGRA_5551, "BGR 5551 sRGB", "OVG BGR 5551 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sBGRA_4444::PF_VG_sBGRA_4444()
        : PF_PackedFields(ePT_VG_sBGRA_4444, "BGRA 4444 sRGB", "OVG BGRA 4444 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lBGRX_8888::PF_VG_lBGRX_8888()
        : PF_BGRXWithFlipTemplate<uint8, uint8>(ePT_VG_lBGRX_8888, "BGRX 8888 lRGB", "OVG BGRX 8888 lRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lBGRA_8888::PF_VG_lBGRA_8888()
        : PF_BGRAWithFlipTemplate<uint8, uint8>(ePT_VG_lBGRA_8888, "BGRA 8888 lRGB", "OVG BGRA 8888 lRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lBGRA_8888_PRE::PF_VG_lBGRA_8888_PRE()
        : PF_BGRAWithFlipTemplate<uint8, uint8>(ePT_VG_lBGRA_8888_PRE, "BGRA 8888 lRGB PRE", "OVG BGRA 8888 lRGB PRE",
                                                "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sXBGR_8888::PF_VG_sXBGR_8888()
        : PF_XBGRWithFlipTemplate<uint8, uint8>(ePT_VG_sXBGR_8888, "XBGR 8888 sRGB", "OVG XBGR 8888 sRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sABGR_8888::PF_VG_sABGR_8888()
        : PF_ABGRWithFlipTemplate<uint8, uint8>(ePT_VG_sABGR_8888, "ABGR 8888 sRGB", "OVG ABGR 8888 sRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sABGR_8888_PRE::PF_VG_sABGR_8888_PRE()
        : PF_ABGRWithFlipTemplate<uint8, uint8>(ePT_VG_sABGR_8888_PRE, "ABGR 8888 sRGB PRE", "OVG ABGR 8888 sRGB PRE",
                                                "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sABGR_1555::PF_VG_sABGR_1555()
        : PF_PackedFields(ePT_VG_sABGR_1555, "ABGR 1555 sRGB", "OVG ABGR 1555 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_sABGR_4444::PF_VG_sABGR_4444()
        : PF_PackedFields(ePT_VG_sABGR_4444, "ABGR 4444 sRGB", "OVG ABGR 4444 sRGB", "", ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lXBGR_8888::PF_VG_lXBGR_8888()
        : PF_XBGRWithFlipTemplate<uint8, uint8>(ePT_VG_lXBGR_8888, "XBGR 8888 lRGB", "OVG XBGR 8888 lRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lABGR_8888::PF_VG_lABGR_8888()
        : PF_ABGRWithFlipTemplate<uint8, uint8>(ePT_VG_lABGR_8888, "ABGR 8888 lRGB", "OVG ABGR 8888 lRGB", "",
                                                ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    PF_VG_lABGR_8888_PRE::PF_VG_lABGR_8888_PRE()
        : PF_ABGRWithFlipTemplate<uint8, uint8>(ePT_VG_lABGR_8888_PRE, "ABGR 8888 lRGB PRE", "OVG ABGR 8888 lRGB PRE",
                                                "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_OVG);
    }

    // Registers one object for each of the 38 OpenVG pixel types. A new format needs a line here
    // besides its class, or the registry does not get it from this function. The objects are
    // created with new and handed over as plain pointers; nothing here keeps or deletes them.
    void registerVGFormats(PixelFormatMap &registry)
    {
        registerFormat(registry, new PF_VG_sRGBX_8888);
        registerFormat(registry, new PF_VG_sRGBA_8888);
        registerFormat(registry, new PF_VG_sRGBA_8888_PRE);
        registerFormat(registry, new PF_VG_sRGB_565);
        registerFormat(registry, new PF_VG_sRGBA_5551);
        registerFormat(registry, new PF_VG_sRGBA_4444);
        // The luminance and alpha formats have their constructors in the header, which is why they
        // appear here without a definition above.
        registerFormat(registry, new PF_VG_sL_8);
        registerFormat(registry, new PF_VG_lRGBX_8888);
        registerFormat(registry, new PF_VG_lRGBA_8888);
        registerFormat(registry, new PF_VG_lRGBA_8888_PRE);
        registerFormat(registry, new PF_VG_lL_8);
        registerFormat(registry, new PF_VG_A_8);
        registerFormat(registry, new PF_VG_BW_1);
        registerFormat(registry, new PF_VG_sXRGB_8888);
        registerFormat(registry, new PF_VG_sARGB_8888);
        registerFormat(registry, new PF_VG_sARGB_8888_PRE);
        registerFormat(registry, new PF_VG_sARGB_1555);
        registerFormat(registry, new PF_VG_sARGB_4444);
        registerFormat(registry, new PF_VG_lXRGB_8888);
        registerFormat(registry, new PF_VG_lARGB_8888);
        registerFormat(registry, new PF_VG_lARGB_8888_PRE);
        registerFormat(registry, new PF_VG_sBGRX_8888);
        registerFormat(registry, new PF_VG_sBGRA_8888);
        registerFormat(registry, new PF_VG_sBGRA_8888_PRE);
        registerFormat(registry, new PF_VG_sBGR_565);
        registerFormat(registry, new PF_VG_sBGRA_5551);
        registerFormat(registry, new PF_VG_sBGRA_4444);
        registerFormat(registry, new PF_VG_lBGRX_8888);
        registerFormat(registry, new PF_VG_lBGRA_8888);
        registerFormat(registry, new PF_VG_lBGRA_8888_PRE);
        registerFormat(registry, new PF_VG_sXBGR_8888);
        registerFormat(registry, new PF_VG_sABGR_8888);
        registerFormat(registry, new PF_VG_sABGR_8888_PRE);
        registerFormat(registry, new PF_VG_sABGR_1555);
        registerFormat(registry, new PF_VG_sABGR_4444);
        registerFormat(registry, new PF_VG_lXBGR_8888);
        registerFormat(registry, new PF_VG_lABGR_8888);
        registerFormat(registry, new PF_VG_lABGR_8888_PRE);
    }

} // namespace yoltexlib
