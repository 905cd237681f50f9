// DirectX 10 uncompressed pixel formats (types 80 to 95 and 97 to 124).
#pragma once

#include "PF_DirectTranslate.h"

namespace yoltexlib
{

// The channel-order formats: X(suffix, name, precision, base). Class PF_DX10_<suffix>, pixel type
// ePT_DX10_<suffix>, id "DX10 " + name, minimum block 1 x 1, never twiddled, offered for DirectX 10.
// UNORM/UINT/SNORM/SINT are bit copies; sRGB is a label. A8 UNORM stores alpha.
#define YOL_DX10_CHANNEL_FORMATS(X)                                                                                    \
    X(R32G32B32A32_FLOAT, "R32G32B32A32 FLOAT", ePREC_FLOAT32, PF_ABGRTemplate<float32, float32>)                      \
    X(R32G32B32A32_UINT, "R32G32B32A32 UINT", ePREC_INT32, PF_ABGRTemplate<uint32, uint32>)                            \
    X(R32G32B32A32_SINT, "R32G32B32A32 SINT", ePREC_INT32, PF_ABGRTemplate<uint32, int32>)                             \
    X(R32G32B32_FLOAT, "R32G32B32 FLOAT", ePREC_FLOAT32, PF_BGRTemplate<float32, float32>)                             \
    X(R32G32B32_UINT, "R32G32B32 UINT", ePREC_INT32, PF_BGRTemplate<uint32, uint32>)                                   \
    X(R32G32B32_SINT, "R32G32B32 SINT", ePREC_INT32, PF_BGRTemplate<uint32, int32>)                                    \
    X(R16G16B16A16_FLOAT, "R16G16B16A16 FLOAT", ePREC_FLOAT32, PF_ABGRTemplate<float32, float16>)                      \
    X(R16G16B16A16_UNORM, "R16G16B16A16 UNORM", ePREC_INT16, PF_ABGRTemplate<uint16, uint16>)                          \
    X(R16G16B16A16_UINT, "R16G16B16A16 UINT", ePREC_INT16, PF_ABGRTemplate<uint16, uint16>)                            \
    X(R16G16B16A16_SNORM, "R16G16B16A16 SNORM", ePREC_INT16, PF_ABGRTemplate<uint16, int16>)                           \
    X(R16G16B16A16_SINT, "R16G16B16A16 SINT", ePREC_INT16, PF_ABGRTemplate<uint16, int16>)                             \
    X(R32G32_FLOAT, "R32G32 FLOAT", ePREC_FLOAT32, PF_RGTemplate<float32, float32>)                                    \
    X(R32G32_UINT, "R32G32 UINT", ePREC_INT32, PF_RGTemplate<uint32, uint32>)                                          \
    X(R32G32_SINT, "R32G32 SINT", ePREC_INT32, PF_RGTemplate<uint32, int32>)                                           \
    X(R8G8B8A8_UNORM, "R8G8B8A8 UNORM", ePREC_INT8, PF_ABGRTemplate<uint8, uint8>)                                     \
    X(R8G8B8A8_UNORM_SRGB, "R8G8B8A8 UNORM sRGB", ePREC_INT8, PF_ABGRTemplate<uint8, uint8>)                           \
    X(R8G8B8A8_UINT, "R8G8B8A8 UINT", ePREC_INT8, PF_ABGRTemplate<uint8, uint8>)                                       \
    X(R8G8B8A8_SNORM, "R8G8B8A8 SNORM", ePREC_INT8, PF_ABGRTemplate<uint8, int8>)                                      \
    X(R8G8B8A8_SINT, "R8G8B8A8 SINT", ePREC_INT8, PF_ABGRTemplate<uint8, int8>)                                        \
    X(R16G16_FLOAT, "R16G16 FLOAT", ePREC_FLOAT32, PF_RGTemplate<float32, float16>)                                    \
    X(R16G16_UNORM, "R16G16 UNORM", ePREC_INT16, PF_RGTemplate<uint16, uint16>)                                        \
    X(R16G16_UINT, "R16G16 UINT", ePREC_INT16, PF_RGTemplate<uint16, uint16>)                                          \
    X(R16G16_SNORM, "R16G16 SNORM", ePREC_INT16, PF_RGTemplate<uint16, int16>)                                         \
    X(R16G16_SINT, "R16G16 SINT", ePREC_INT16, PF_RGTemplate<uint16, int16>)                                           \
    X(R32_FLOAT, "R32 FLOAT", ePREC_FLOAT32, PF_RTemplate<float32, float32>)                                           \
    X(R32_UINT, "R32 UINT", ePREC_INT32, PF_RTemplate<uint32, uint32>)                                                 \
    X(R32_SINT, "R32 SINT", ePREC_INT32, PF_RTemplate<uint32, int32>)                                                  \
    X(R8G8_UNORM, "R8G8 UNORM", ePREC_INT8, PF_RGTemplate<uint8, int8>)                                                \
    X(R8G8_UINT, "R8G8 UINT", ePREC_INT8, PF_RGTemplate<uint8, int8>)                                                  \
    X(R8G8_SNORM, "R8G8 SNORM", ePREC_INT8, PF_RGTemplate<uint8, int8>)                                                \
    X(R8G8_SINT, "R8G8 SINT", ePREC_INT8, PF_RGTemplate<uint8, int8>)                                                  \
    X(R16_FLOAT, "R16 FLOAT", ePREC_FLOAT32, PF_RTemplate<float32, float16>)                                           \
    X(R16_UNORM, "R16 UNORM", ePREC_INT16, PF_RTemplate<uint16, uint16>)                                               \
    X(R16_UINT, "R16 UINT", ePREC_INT16, PF_RTemplate<uint16, uint16>)                                                 \
    X(R16_SNORM, "R16 SNORM", ePREC_INT16, PF_RTemplate<uint16, int16>)                                                \
    X(R16_SINT, "R16 SINT", ePREC_INT16, PF_RTemplate<uint16, int16>)                                                  \
    X(R8_UNORM, "R8 UNORM", ePREC_INT8, PF_RTemplate<uint8, uint8>)                                                    \
    X(R8_UINT, "R8 UINT", ePREC_INT8, PF_RTemplate<uint8, uint8>)                                                      \
    X(R8_SNORM, "R8 SNORM", ePREC_INT8, PF_RTemplate<uint8, int8>)                                                     \
    X(R8_SINT, "R8 SINT", ePREC_INT8, PF_RTemplate<uint8, int8>)                                                       \
    X(A8_UNORM, "A8 UNORM", ePREC_INT8, PF_Alpha8<PF_DirectTranslate>)

// Turns one row of the list into a class that adds nothing to its base but a constructor, so the
// row's base decides how pixels are converted. The base comes last and is taken as variadic
// arguments because the preprocessor splits at the comma inside template brackets:
// PF_RGTemplate<uint16, uint16> arrives as two arguments, and __VA_ARGS__ puts them back together
// with the comma. A named fourth parameter would fail for such rows.
#define YOL_DX10_DECLARE_CHANNEL_FORMAT(suffix, name, prec, ...)                                                       \
    class PF_DX10_##suffix : public __VA_ARGS__                                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        PF_DX10_##suffix();                                                                                            \
    };
    // The row R16_FLOAT, for example, becomes class PF_DX10_R16_FLOAT derived from
    // PF_RTemplate<float32, float16>. A new row needs a matching ePT_DX10_ enumerator; its
    // declaration, constructor and registration then follow from the row. The macro is undefined
    // straight after use, so it does not leak into files that include this header.
    YOL_DX10_CHANNEL_FORMATS(YOL_DX10_DECLARE_CHANNEL_FORMAT)
#undef YOL_DX10_DECLARE_CHANNEL_FORMAT

    // R in bits 0-9, G in 10-19, B in 20-29, alpha in 30-31; UNORM and UINT convert identically.
    class PF_DX10_R10G10B10A2_UNORM : public PF_DirectTranslate<uint16, uint32>
    {
    public:
        // Channels are held as uint16 because ten bits do not fit in eight, while the packed side
        // is a single uint32 per pixel.
        PF_DX10_R10G10B10A2_UNORM();
        // Splits one packed word into its four fields. The word 0x40300801, for instance, holds 1
        // in the red field, 2 in green, 3 in blue and 1 in alpha.
        void decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const override;
        // Builds the whole word from the four channels. Two bits leave alpha only four levels, so
        // a 16-bit alpha does not in general survive an encode followed by a decode.
        void encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const override;
    };

    // A class of its own, although the conversions match, because the pixel type and id passed to
    // the base constructor are what tell the two formats apart.
    class PF_DX10_R10G10B10A2_UINT : public PF_DirectTranslate<uint16, uint32>
    {
    public:
        PF_DX10_R10G10B10A2_UINT();
        // Uses the same unpacking helper as the UNORM class, so a change to that helper affects
        // both formats.
        void decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const override;
        // Must stay the inverse layout of decodePixel above; changing the field order in one alone
        // would swap channels on a round trip.
        void encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const override;
    };

    // One bit per texel, eight texels per byte in row-major order, first texel in the most significant bit;
    // a bit is set when the luminance is at least 128. Texels after the last whole byte are not stored.
    class PF_DX10_R1_UNORM : public PixelFormat
    {
    public:
        // Derives from PixelFormat directly, since a texel smaller than a byte has no packed
        // element of its own for a per-pixel conversion to work on.
        PF_DX10_R1_UNORM();
        // Works on a whole surface of w by h texels. Eight texels with luminance 200, 0, 0, 0, 0,
        // 0, 0, 128 give the byte 0x81, while 127 in the last place would give 0x80. A 12 by 1
        // surface stores one byte, and its last four texels are dropped, so sizes should give a
        // multiple of eight texels.
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        // Expands bits back to texels, reading the most significant bit first as encode wrote it.
        // The threshold cannot be undone: each texel comes back as one of two levels, whatever
        // grey it had before.
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
    };

} // namespace yoltexlib
