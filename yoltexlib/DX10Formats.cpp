// DirectX 10 uncompressed pixel formats: constructors, the 10:10:10:2 and 1-bit conversions, registration.
#include "DX10Formats.h"

#include <cstddef>

#include "Luminance.h"
#include "Packed1010102.h"
#include "PixelFormatFamilies.h"

namespace yoltexlib
{

// Supplies the constructors of the DirectX 10 formats, the conversions of the hand-written ones,
// and the function that registers an instance of each. The row list from the header is expanded
// here twice, once into constructors and once into registrations, so a row cannot have one without
// the other. Channel-order formats inherit their conversions from the base named in the row. The
// 10:10:10:2 pair shares the pack1010102 helpers, and the 1-bit format hands whole surfaces to the
// monochrome helpers.
#define YOL_DX10_DEFINE_CHANNEL_FORMAT(suffix, name, prec, ...)                                                        \
    PF_DX10_##suffix::PF_DX10_##suffix() : __VA_ARGS__(ePT_DX10_##suffix, name, "DX10 " name, "", prec)                \
    {                                                                                                                  \
        m_vecAPIs.push_back(eAPI_DX10);                                                                                \
    }
    // The name must be a string literal, because "DX10 " is joined to it at compile time: "R8G8
    // UINT" becomes the id "DX10 R8G8 UINT".
    YOL_DX10_CHANNEL_FORMATS(YOL_DX10_DEFINE_CHANNEL_FORMAT)
#undef YOL_DX10_DEFINE_CHANNEL_FORMAT

    namespace
    {
        const char *const kDesc1010102 =
            "32 bits per pixel format where alpha precision is swapped for colour precision";
    }

    PF_DX10_R10G10B10A2_UNORM::PF_DX10_R10G10B10A2_UNORM()
        : PF_DirectTranslate<uint16, uint32>(ePT_DX10_R10G10B10A2_UNORM, "R10G10B10A2 UNORM", "DX10 R10G10B10A2 UNORM",
                                             kDesc1010102, ePREC_INT16, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_DX10);
    }

    void PF_DX10_R10G10B10A2_UNORM::decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const
    {
        // One 32-bit word becomes four 16-bit channels; encodePixel goes the other way with the
        // matching helper, so the two must agree on the layout.
        unpack1010102(*pPacked, pOut->Red, pOut->Green, pOut->Blue, pOut->Alpha);
    }

    void PF_DX10_R10G10B10A2_UNORM::encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const
    {
        *pPacked = pack1010102(pIn->Red, pIn->Green, pIn->Blue, pIn->Alpha);
    }

    PF_DX10_R10G10B10A2_UINT::PF_DX10_R10G10B10A2_UINT()
        : PF_DirectTranslate<uint16, uint32>(ePT_DX10_R10G10B10A2_UINT, "R10G10B10A2 UINT", "DX10 R10G10B10A2 UINT",
                                             kDesc1010102, ePREC_INT16, 1, 1, true, false)
    {
        m_vecAPIs.push_back(eAPI_DX10);
    }

    void PF_DX10_R10G10B10A2_UINT::decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const
    {
        unpack1010102(*pPacked, pOut->Red, pOut->Green, pOut->Blue, pOut->Alpha);
    }

    void PF_DX10_R10G10B10A2_UINT::encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const
    {
        *pPacked = pack1010102(pIn->Red, pIn->Green, pIn->Blue, pIn->Alpha);
    }

    // Never twiddled: its data is always row-major, so a header must not claim otherwise.
    PF_DX10_R1_UNORM::PF_DX10_R1_UNORM()
        : PixelFormat(ePT_DX10_R1_UNORM, "1 BPP", "DX10 R1 UNORM", "Black and white, single bit per pixel format", 1,
                      ePREC_INT8, 8, 1, false, false, true)
    {
        m_vecAPIs.push_back(eAPI_DX10);
    }

    unsigned int PF_DX10_R1_UNORM::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        // The helper's result is returned unchanged, as in decode.
        return encodeMonochromeLevel(src, dst, w, h);
    }

    unsigned int PF_DX10_R1_UNORM::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return decodeMonochromeLevel(src, dst, w, h);
    }

    void registerDX10Formats(PixelFormatMap &registry)
    {
// The macro body ends in its own semicolon, so rows expand to complete statements; precision and
// base are accepted but unused here.
#define YOL_DX10_REGISTER_CHANNEL_FORMAT(suffix, name, prec, ...) registerFormat(registry, new PF_DX10_##suffix);
        YOL_DX10_CHANNEL_FORMATS(YOL_DX10_REGISTER_CHANNEL_FORMAT)
#undef YOL_DX10_REGISTER_CHANNEL_FORMAT
        registerFormat(registry, new PF_DX10_R10G10B10A2_UNORM);
        // Formats outside the row list need a line of their own here; without it the class
        // compiles but is not registered by this function.
        registerFormat(registry, new PF_DX10_R10G10B10A2_UINT);
        registerFormat(registry, new PF_DX10_R1_UNORM);
    }

} // namespace yoltexlib
