// Direct3D 9 pixel formats: constructors, bit-packed texel conversions and registration.
#include "DX9Formats.h"

#include "Luminance.h"
#include "Packed1010102.h"
#include "PixelFormatFamilies.h"

namespace yoltexlib
{

    namespace
    {

        // Shared by the 10:10:10:2 formats below: ten bits for each of three colour fields leave
        // two for alpha.
        const char *const kDesc1010102 =
            "32 bits per pixel format where alpha precision is swapped for colour precision";

    } // namespace

    // ---- 39: LVU 655 ----

    PF_D3D_LVU_655::PF_D3D_LVU_655()
        : PF_DirectTranslate<uint8, uint16>(ePT_D3D_LVU_655, "LVU 655", "LVU 655", "", ePREC_INT8, 1, 1, false, false)
    {
        // No argument of the base constructor names an API, so the body appends it to the
        // inherited list; the other constructors here work the same way.
        m_vecAPIs.push_back(eAPI_DX9);
    }

    void PF_D3D_LVU_655::decodePixel(uint16 *pPacked, Pixel<uint8> *pOut) const
    {
        const uint32 t = *pPacked;
        // L needs no mask, since only its six bits remain after shifting a 16-bit value right by
        // ten. V and U must be cut to five bits to drop the fields above them.
        const uint32 L = t >> 10, V = (t >> 5) & 0x1F, U = t & 0x1F;
        // Copying the top bits of the field into the empty low bits spreads it over the full byte
        // range: L = 63 gives 252 | 3 = 255 and L = 32 gives 128 | 2 = 130. A plain shift would
        // stop at 252.
        pOut->Red = static_cast<uint8>((L << 2) | (L >> 4));
        // Five-bit fields repeat their top three bits: 31 gives 248 | 7 = 255, and 16 gives 128 |
        // 4 = 132.
        pOut->Green = static_cast<uint8>((V << 3) | (V >> 2));
        pOut->Blue = static_cast<uint8>((U << 3) | (U >> 2));
        // The word stores no alpha, so texels decode as opaque.
        pOut->Alpha = 255;
    }

    // Drops the low bits of each channel without rounding and ignores alpha. Red 200, green 100,
    // blue 50 become the fields 50, 12 and 6, packed as 0xC986. A decoded word encodes back to
    // itself, because the bits repeated by decodePixel are the ones shifted out.
    void PF_D3D_LVU_655::encodePixel(const Pixel<uint8> *pIn, uint16 *pPacked) const
    {
        *pPacked = static_cast<uint16>(((pIn->Red >> 2) << 10) | ((pIn->Green >> 3) << 5) | (pIn->Blue >> 3));
    }

    // ---- 40, 41: XLVU 8888, QWVU 8888 ----

    PF_D3D_XLVU_8888::PF_D3D_XLVU_8888()
        : PF_ARGBTemplate<uint8, uint8>(ePT_D3D_XLVU_8888, "XLVU 8888", "D3D XLVU 8888", "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    // Differs from XLVU 8888 just in type and names; both take their conversion from the ARGB
    // template, so Q travels as alpha and W, V, U as red, green, blue.
    PF_D3D_QWVU_8888::PF_D3D_QWVU_8888()
        : PF_ARGBTemplate<uint8, uint8>(ePT_D3D_QWVU_8888, "QWVU 8888", "D3D QWVU 8888", "", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    // ---- 42, 43, 44: 10:10:10:2 ----

    PF_A2B10G10R10::PF_A2B10G10R10()
        : PF_DirectTranslate<uint16, uint32>(ePT_A2B10G10R10, "ABGR 2101010", "DX9 ABGR 2101010", kDesc1010102,
                                             ePREC_INT16, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    // unpack1010102 takes the target of the low field first, so red leads here. encodePixel must
    // list the channels in the same order, or a round trip would exchange them.
    void PF_A2B10G10R10::decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const
    {
        unpack1010102(*pPacked, pOut->Red, pOut->Green, pOut->Blue, pOut->Alpha);
    }

    void PF_A2B10G10R10::encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const
    {
        *pPacked = pack1010102(pIn->Red, pIn->Green, pIn->Blue, pIn->Alpha);
    }

    PF_A2R10G10B10::PF_A2R10G10B10()
        : PF_DirectTranslate<uint16, uint32>(ePT_A2R10G10B10, "ARGB 2101010", "DX9 ARGB 2101010", kDesc1010102,
                                             ePREC_INT16, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    void PF_A2R10G10B10::decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const
    {
        unpack1010102(*pPacked, pOut->Blue, pOut->Green, pOut->Red, pOut->Alpha);
    }

    void PF_A2R10G10B10::encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const
    {
        *pPacked = pack1010102(pIn->Blue, pIn->Green, pIn->Red, pIn->Alpha);
    }

    PF_A2W10V10U10::PF_A2W10V10U10()
        : PF_DirectTranslate<uint16, uint32>(ePT_A2W10V10U10, "AWVU 2101010", "DX9 AWVU 2101010", kDesc1010102,
                                             ePREC_INT16, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    // U lands in blue, V in green and W in red, which makes the argument order the same as in
    // A2R10G10B10.
    void PF_A2W10V10U10::decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const
    {
        unpack1010102(*pPacked, pOut->Blue, pOut->Green, pOut->Red, pOut->Alpha);
    }

    void PF_A2W10V10U10::encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const
    {
        *pPacked = pack1010102(pIn->Blue, pIn->Green, pIn->Red, pIn->Alpha);
    }

    // ---- 45 to 53: channel-order formats ----

    PF_G16R16::PF_G16R16() : PF_RGTemplate<uint16, uint16>(ePT_G16R16, "GR 1616", "DX9 GR 1616", "", ePREC_INT16)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    PF_V16U16::PF_V16U16() : PF_RGTemplate<uint16, uint16>(ePT_V16U16, "VU 1616", "DX9 VU 1616", "", ePREC_INT16)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    PF_A16B16G16R16::PF_A16B16G16R16()
        : PF_ABGRTemplate<uint16, uint16>(ePT_A16B16G16R16, "ABGR 16161616", "DX9 ABGR 16161616", "", ePREC_INT16)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    // The first template argument is the working channel and the second the stored one: half
    // floats are worked on as float32, which is why the precision is ePREC_FLOAT32 and not a
    // 16-bit one.
    PF_R16F::PF_R16F() : PF_RTemplate<float32, float16>(ePT_R16F, "R 16F", "DX9 R 16F", "", ePREC_FLOAT32)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    PF_G16R16F::PF_G16R16F()
        : PF_GRTemplate<float32, float16>(ePT_G16R16F, "GR 1616F", "DX9 GR 1616F", "", ePREC_FLOAT32)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    PF_A16B16G16R16F::PF_A16B16G16R16F()
        : PF_ABGRTemplate<float32, float16>(ePT_A16B16G16R16F, "ABGR 16161616F", "DX9 ABGR 16161616F", "",
                                            ePREC_FLOAT32)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    PF_R32F::PF_R32F() : PF_RTemplate<float32, float32>(ePT_R32F, "R 32F", "DX9 R 32F", "", ePREC_FLOAT32)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    PF_G32R32F::PF_G32R32F()
        : PF_GRTemplate<float32, float32>(ePT_G32R32F, "GR 3232F", "DX9 GR 3232F", "", ePREC_FLOAT32)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    PF_A32B32G32R32F::PF_A32B32G32R32F()
        : PF_ABGRTemplate<float32, float32>(ePT_A32B32G32R32F, "ABGR 32323232F", "DX9 ABGR 32323232F", "",
                                            ePREC_FLOAT32)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    // ---- 64: A 8 ----

    PF_A8::PF_A8()
        : PF_Alpha8(ePT_A8, "A 8", "DX9 A 8", "8 bits per pixel, single channel, alpha texture format", ePREC_INT8)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    // ---- 65: VU 88 ----

    PF_V8U8::PF_V8U8()
        : PF_DirectTranslate<uint8, uint16>(ePT_V8U8, "VU 88", "DX9 VU 88", "16 bits per pixel, two channel format",
                                            ePREC_INT8, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    void PF_V8U8::decodePixel(uint16 *pPacked, Pixel<uint8> *pOut) const
    {
        const uint16 t = *pPacked;
        // Red has no place in the word: it reads as 0, and encodePixel discards it.
        pOut->Red = 0;
        pOut->Green = static_cast<uint8>(t >> 8);
        pOut->Blue = static_cast<uint8>(t & 0xFF);
        pOut->Alpha = 255;
    }

    // Adding works like a bitwise OR because blue is below 256 and cannot carry into the green
    // byte. Red and alpha are lost.
    void PF_V8U8::encodePixel(const Pixel<uint8> *pIn, uint16 *pPacked) const
    {
        *pPacked = static_cast<uint16>((pIn->Green << 8) + pIn->Blue);
    }

    // ---- 66: I 16 ----

    PF_I16::PF_I16()
        : PF_DirectTranslate<uint16, uint16>(ePT_I16, "I 16", "DX9 I 16",
                                             "16 bits per pixel, single channel, intensity texture format", ePREC_INT16,
                                             1, 1, false, false)
    {
        m_vecAPIs.push_back(eAPI_DX9);
    }

    void PF_I16::decodePixel(uint16 *pPacked, Pixel<uint16> *pOut) const
    {
        pOut->Red = pOut->Green = pOut->Blue = *pPacked;
        pOut->Alpha = 65535;
    }

    // Reduces the texel to the single value luminanceOf returns, so a coloured texel comes back
    // from decodePixel as grey with full alpha.
    void PF_I16::encodePixel(const Pixel<uint16> *pIn, uint16 *pPacked) const
    {
        *pPacked = luminanceOf(*pIn);
    }

    // ---- Registration ----

    void registerDX9Formats(PixelFormatMap &registry)
    {
        // Each format is created on the heap and its pointer goes straight to registerFormat; this
        // function keeps none and deletes none. A further format class needs its own line here to
        // be registered with this group.
        registerFormat(registry, new PF_D3D_LVU_655);
        registerFormat(registry, new PF_D3D_XLVU_8888);
        registerFormat(registry, new PF_D3D_QWVU_8888);
        registerFormat(registry, new PF_A2B10G10R10);
        registerFormat(registry, new PF_A2R10G10B10);
        registerFormat(registry, new PF_A2W10V10U10);
        registerFormat(registry, new PF_G16R16);
        registerFormat(registry, new PF_V16U16);
        registerFormat(registry, new PF_A16B16G16R16);
        registerFormat(registry, new PF_R16F);
        registerFormat(registry, new PF_G16R16F);
        registerFormat(registry, new PF_A16B16G16R16F);
        registerFormat(registry, new PF_R32F);
        registerFormat(registry, new PF_G32R32F);
        registerFormat(registry, new PF_A32B32G32R32F);
        registerFormat(registry, new PF_A8);
        registerFormat(registry, new PF_V8U8);
        registerFormat(registry, new PF_I16);
    }

} // namespace yoltexlib
