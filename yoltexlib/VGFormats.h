// OpenVG pixel formats (PixelType 144 to 181). Rows are stored bottom row first, as OpenVG images hold
// them. The s/l (sRGB, linear) and PRE labels carry no arithmetic: such variants produce the same bytes.
#pragma once

#include "PF_DirectTranslate.h"
#include "PF_PackedFields.h"
#include "PixelFormat.h"

namespace yoltexlib
{

    // 16-bit texel of bit fields, rows bottom first.
    template<int... Fields>
    using PF_VGPacked16 = PF_PackedFields<PF_DirectTranslateWithFlip, uint16, Fields...>;

    // One luminance byte per texel, rows bottom first; decodes to an opaque grey.
    class PF_VGLuminance8 : public PF_DirectTranslateWithFlip<uint8, uint8>
    {
    public:
        // The pixel type and names are parameters because two formats share this class and differ
        // in nothing else.
        PF_VGLuminance8(PixelType eType, const char *pszName, const char *pszId);
        // Reads exactly one byte; moving from texel to texel and turning the rows is left to the
        // base class.
        void decodePixel(uint8 *pPacked, Pixel<uint8> *pOut) const override;
        // Writes exactly one byte, the counterpart of decodePixel.
        void encodePixel(const Pixel<uint8> *pIn, uint8 *pPacked) const override;
    };

    // An empty shell around its base template: the constructor supplies the identity, and the type
    // exists so that the format can be registered separately.
    class PF_VG_sRGBX_8888 : public PF_RGBXWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sRGBX_8888();
    };

    class PF_VG_sRGBA_8888 : public PF_RGBAWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sRGBA_8888();
    };

    class PF_VG_sRGBA_8888_PRE : public PF_RGBAWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sRGBA_8888_PRE();
    };

    // Each group of three arguments is a channel, its width in bits and its lowest bit. A full red
    // field is 0xF800, green 0x07E0 and blue 0x001F; together they fill all 16 bits, which leaves
    // none for alpha.
    class PF_VG_sRGB_565 : public PF_VGPacked16<PF_CHANNEL_R, 5, 11, PF_CHANNEL_G, 6, 5, PF_CHANNEL_B, 5, 0>
    {
    public:
        PF_VG_sRGB_565();
    };

    // Green gives up one bit compared with the 565 layout, and that makes room for alpha in bit 0.
    // The full fields are red 0xF800, green 0x07C0, blue 0x003E and alpha 0x0001.
    class PF_VG_sRGBA_5551
        : public PF_VGPacked16<PF_CHANNEL_R, 5, 11, PF_CHANNEL_G, 5, 6, PF_CHANNEL_B, 5, 1, PF_CHANNEL_A, 1, 0>
    {
    public:
        PF_VG_sRGBA_5551();
    };

    // Four bits each, so one hexadecimal digit per channel: 0xF00F has full red and full alpha.
    class PF_VG_sRGBA_4444
        : public PF_VGPacked16<PF_CHANNEL_R, 4, 12, PF_CHANNEL_G, 4, 8, PF_CHANNEL_B, 4, 4, PF_CHANNEL_A, 4, 0>
    {
    public:
        PF_VG_sRGBA_4444();
    };

    // Adds no behaviour to PF_VGLuminance8, which also puts OpenVG in the API list.
    class PF_VG_sL_8 : public PF_VGLuminance8
    {
    public:
        PF_VG_sL_8() : PF_VGLuminance8(ePT_VG_sL_8, "L 8 sRGB", "OVG L 8 sRGB") {}
    };

    class PF_VG_lRGBX_8888 : public PF_RGBXWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lRGBX_8888();
    };

    class PF_VG_lRGBA_8888 : public PF_RGBAWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lRGBA_8888();
    };

    class PF_VG_lRGBA_8888_PRE : public PF_RGBAWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lRGBA_8888_PRE();
    };

    class PF_VG_lL_8 : public PF_VGLuminance8
    {
    public:
        PF_VG_lL_8() : PF_VGLuminance8(ePT_VG_lL_8, "L 8 lRGB", "OVG L 8 lRGB") {}
    };

    // One alpha byte per texel, rows bottom first.
    class PF_VG_A_8 : public PF_Alpha8<PF_DirectTranslateWithFlip>
    {
    public:
        // PF_Alpha8 is shared with other row orders through its template argument, so OpenVG is
        // added here; the luminance formats get that from their base.
        PF_VG_A_8() : PF_Alpha8(ePT_VG_A_8, "A 8", "OVG A 8", "", ePREC_INT8) { m_vecAPIs.push_back(eAPI_OVG); }
    };

    // Eight texels per byte, leftmost texel in the least significant bit, floor(w/8) bytes per row, rows bottom
    // first; a set bit is white. The w mod 8 rightmost texels of each row are not stored and decode opaque black.
    class PF_VG_BW_1 : public PixelFormat
    {
    public:
        PF_VG_BW_1();
        // dst needs floor(w * h / 8) bytes, which can be more than the rows fill. Works on a whole
        // level, as a single texel has no byte address of its own.
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        // src must hold the full level size that encode returns for the same w and h.
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
    };

    class PF_VG_sXRGB_8888 : public PF_XRGBWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sXRGB_8888();
    };

    class PF_VG_sARGB_8888 : public PF_ARGBWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sARGB_8888();
    };

    class PF_VG_sARGB_8888_PRE : public PF_ARGBWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sARGB_8888_PRE();
    };

    // Alpha is bit 15 and the colours follow below it: red 0x7C00, green 0x03E0, blue 0x001F. An
    // opaque full red is 0x8000 + 0x7C00 = 0xFC00.
    class PF_VG_sARGB_1555
        : public PF_VGPacked16<PF_CHANNEL_A, 1, 15, PF_CHANNEL_R, 5, 10, PF_CHANNEL_G, 5, 5, PF_CHANNEL_B, 5, 0>
    {
    public:
        PF_VG_sARGB_1555();
    };

    // Alpha is the highest digit: 0xFF00 is opaque full red, a value that PF_VG_sRGBA_4444 would
    // read as red and green with no alpha.
    class PF_VG_sARGB_4444
        : public PF_VGPacked16<PF_CHANNEL_A, 4, 12, PF_CHANNEL_R, 4, 8, PF_CHANNEL_G, 4, 4, PF_CHANNEL_B, 4, 0>
    {
    public:
        PF_VG_sARGB_4444();
    };

    class PF_VG_lXRGB_8888 : public PF_XRGBWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lXRGB_8888();
    };

    class PF_VG_lARGB_8888 : public PF_ARGBWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lARGB_8888();
    };

    class PF_VG_lARGB_8888_PRE : public PF_ARGBWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lARGB_8888_PRE();
    };

    class PF_VG_sBGRX_8888 : public PF_BGRXWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sBGRX_8888();
    };

    class PF_VG_sBGRA_8888 : public PF_BGRAWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sBGRA_8888();
    };

    class PF_VG_sBGRA_8888_PRE : public PF_BGRAWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sBGRA_8888_PRE();
    };

    // Red and blue trade places compared with PF_VG_sRGB_565: 0xF800 is full blue here and 0x001F
    // full red, while green stays at 0x07E0.
    class PF_VG_sBGR_565 : public PF_VGPacked16<PF_CHANNEL_B, 5, 11, PF_CHANNEL_G, 6, 5, PF_CHANNEL_R, 5, 0>
    {
    public:
        PF_VG_sBGR_565();
    };

    // Blue is on top at 0xF800 and red sits just above the alpha bit at 0x003E.
    class PF_VG_sBGRA_5551
        : public PF_VGPacked16<PF_CHANNEL_B, 5, 11, PF_CHANNEL_G, 5, 6, PF_CHANNEL_R, 5, 1, PF_CHANNEL_A, 1, 0>
    {
    public:
        PF_VG_sBGRA_5551();
    };

    // 0x00FF is opaque full red: red is the third digit and alpha the last.
    class PF_VG_sBGRA_4444
        : public PF_VGPacked16<PF_CHANNEL_B, 4, 12, PF_CHANNEL_G, 4, 8, PF_CHANNEL_R, 4, 4, PF_CHANNEL_A, 4, 0>
    {
    public:
        PF_VG_sBGRA_4444();
    };

    class PF_VG_lBGRX_8888 : public PF_BGRXWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lBGRX_8888();
    };

    class PF_VG_lBGRA_8888 : public PF_BGRAWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lBGRA_8888();
    };

    class PF_VG_lBGRA_8888_PRE : public PF_BGRAWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lBGRA_8888_PRE();
    };

    class PF_VG_sXBGR_8888 : public PF_XBGRWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sXBGR_8888();
    };

    class PF_VG_sABGR_8888 : public PF_ABGRWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sABGR_8888();
    };

    class PF_VG_sABGR_8888_PRE : public PF_ABGRWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_sABGR_8888_PRE();
    };

    // Differs from PF_VG_sARGB_1555 only in that blue takes 0x7C00 and red 0x001F, so opaque full
    // red is 0x801F.
    class PF_VG_sABGR_1555
        : public PF_VGPacked16<PF_CHANNEL_A, 1, 15, PF_CHANNEL_B, 5, 10, PF_CHANNEL_G, 5, 5, PF_CHANNEL_R, 5, 0>
    {
    public:
        PF_VG_sABGR_1555();
    };

    // The digits from high to low are alpha, blue, green and red, so 0xF00F is opaque full red.
    class PF_VG_sABGR_4444
        : public PF_VGPacked16<PF_CHANNEL_A, 4, 12, PF_CHANNEL_B, 4, 8, PF_CHANNEL_G, 4, 4, PF_CHANNEL_R, 4, 0>
    {
    public:
        PF_VG_sABGR_4444();
    };

    class PF_VG_lXBGR_8888 : public PF_XBGRWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lXBGR_8888();
    };

    class PF_VG_lABGR_8888 : public PF_ABGRWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lABGR_8888();
    };

    class PF_VG_lABGR_8888_PRE : public PF_ABGRWithFlipTemplate<uint8, uint8>
    {
    public:
        PF_VG_lABGR_8888_PRE();
    };

} // namespace yoltexlib
