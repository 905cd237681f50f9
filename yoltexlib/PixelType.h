// Pixel types, target APIs, working precisions and the pixel records shared by every format.
#pragma once

#include <cassert>
#include <cstdint>

namespace yoltexlib
{

    // Defines the vocabulary that the formats, conversions and checks have in common: fixed-width
    // channel types, numbered pixel types and APIs, and the four working precisions with their
    // pixel records. A precision mode is a runtime value, and the two trait templates tie it to a
    // channel type at compile time, one in each direction. The full value of a channel type stands
    // for 1.0, which is how integer and floating-point pixels are related. Because the records lie
    // over raw texel memory, their sizes are asserted here.
    typedef std::uint8_t uint8;
    typedef std::uint16_t uint16;
    typedef std::uint32_t uint32;
    typedef std::int8_t int8;
    typedef std::int16_t int16;
    typedef std::int32_t int32;
    typedef float float32;

    // Persistent numbers: stored in texture files and settings, keys of the format registry.
    enum PixelType : std::int32_t
    {
        // Lies below the valid numbers, which start at 0, so it cannot collide with a format; the
        // signed underlying type is needed to hold it.
        ePT_NONE = -1,

        // KRB
        ePT_B4G4R4A4 = 0,
        // The values are written out and have gaps, such as 14 and 15, because they are
        // persistent. Give a new type an unused number and never renumber or close a gap, or
        // stored files and settings would select another format.
        ePT_A1R5G5B5 = 1,
        ePT_R5G6B5 = 2,
        ePT_R5G5B5 = 3,
        ePT_R8G8B8 = 4,
        ePT_A8R8G8B8 = 5,
        ePT_A8R3G3B2 = 6,
        ePT_I8 = 7,
        ePT_A8I8 = 8,
        ePT_1BPP = 9,
        ePT_VY1UY0 = 10,
        ePT_Y1VY0U = 11,

        // GPU-native compressed
        ePT_YOLTC2 = 12,
        ePT_YOLTC4 = 13,

        // OpenGL
        ePT_OGL_RGBA_4444 = 16,
        // storesOGLFaceOrder compares these numbers as ranges, 16 to 19 and 21 to 27. Moving a
        // type into or out of a range changes whether its cube map must have exactly six faces.
        ePT_OGL_RGBA_5551 = 17,
        ePT_OGL_RGBA_8888 = 18,
        ePT_OGL_RGB_565 = 19,
        ePT_OGL_555 = 20,
        ePT_OGL_RGB_888 = 21,
        ePT_OGL_I_8 = 22,
        ePT_OGL_AI_88 = 23,
        ePT_OGL_YOLTC2 = 24,
        ePT_OGL_YOLTC4 = 25,
        ePT_OGL_BGRA_8888 = 26,
        ePT_OGL_A_8 = 27,

        // DXT
        ePT_DXT1 = 32,
        ePT_DXT2 = 33,
        ePT_DXT3 = 34,
        ePT_DXT4 = 35,
        ePT_DXT5 = 36,

        // Direct3D 9
        ePT_D3D_LVU_655 = 39,
        ePT_D3D_XLVU_8888 = 40,
        ePT_D3D_QWVU_8888 = 41,
        ePT_A2B10G10R10 = 42,
        ePT_A2R10G10B10 = 43,
        ePT_A2W10V10U10 = 44,
        ePT_G16R16 = 45,
        ePT_V16U16 = 46,
        ePT_A16B16G16R16 = 47,
        ePT_R16F = 48,
        ePT_G16R16F = 49,
        ePT_A16B16G16R16F = 50,
        ePT_R32F = 51,
        ePT_G32R32F = 52,
        ePT_A32B32G32R32F = 53,

        // ETC
        ePT_ETC_RGB_4BPP = 54,

        // Direct3D 9 (continued)
        ePT_A8 = 64,
        ePT_V8U8 = 65,
        ePT_I16 = 66,

        // DirectX 10
        ePT_DX10_R32G32B32A32_FLOAT = 80,
        ePT_DX10_R32G32B32A32_UINT = 81,
        ePT_DX10_R32G32B32A32_SINT = 82,
        ePT_DX10_R32G32B32_FLOAT = 83,
        ePT_DX10_R32G32B32_UINT = 84,
        ePT_DX10_R32G32B32_SINT = 85,
        ePT_DX10_R16G16B16A16_FLOAT = 86,
        ePT_DX10_R16G16B16A16_UNORM = 87,
        ePT_DX10_R16G16B16A16_UINT = 88,
        ePT_DX10_R16G16B16A16_SNORM = 89,
        ePT_DX10_R16G16B16A16_SINT = 90,
        ePT_DX10_R32G32_FLOAT = 91,
        ePT_DX10_R32G32_UINT = 92,
        ePT_DX10_R32G32_SINT = 93,
        ePT_DX10_R10G10B10A2_UNORM = 94,
        ePT_DX10_R10G10B10A2_UINT = 95,
        ePT_DX10_R8G8B8A8_UNORM = 97,
        ePT_DX10_R8G8B8A8_UNORM_SRGB = 98,
        ePT_DX10_R8G8B8A8_UINT = 99,
        ePT_DX10_R8G8B8A8_SNORM = 100,
        ePT_DX10_R8G8B8A8_SINT = 101,
        ePT_DX10_R16G16_FLOAT = 102,
        ePT_DX10_R16G16_UNORM = 103,
        ePT_DX10_R16G16_UINT = 104,
        ePT_DX10_R16G16_SNORM = 105,
        ePT_DX10_R16G16_SINT = 106,
        ePT_DX10_R32_FLOAT = 107,
        ePT_DX10_R32_UINT = 108,
        ePT_DX10_R32_SINT = 109,
        ePT_DX10_R8G8_UNORM = 110,
        ePT_DX10_R8G8_UINT = 111,
        ePT_DX10_R8G8_SNORM = 112,
        ePT_DX10_R8G8_SINT = 113,
        ePT_DX10_R16_FLOAT = 114,
        ePT_DX10_R16_UNORM = 115,
        ePT_DX10_R16_UINT = 116,
        ePT_DX10_R16_SNORM = 117,
        ePT_DX10_R16_SINT = 118,
        ePT_DX10_R8_UNORM = 119,
        ePT_DX10_R8_UINT = 120,
        ePT_DX10_R8_SNORM = 121,
        ePT_DX10_R8_SINT = 122,
        ePT_DX10_A8_UNORM = 123,
        ePT_DX10_R1_UNORM = 124,

        // BC
        ePT_BC1_UNORM = 128,
        ePT_BC1_UNORM_SRGB = 129,
        ePT_BC2_UNORM = 130,
        ePT_BC2_UNORM_SRGB = 131,
        ePT_BC3_UNORM = 132,
        ePT_BC3_UNORM_SRGB = 133,

        // OpenVG
        ePT_VG_sRGBX_8888 = 144,
        ePT_VG_sRGBA_8888 = 145,
        ePT_VG_sRGBA_8888_PRE = 146,
        ePT_VG_sRGB_565 = 147,
        ePT_VG_sRGBA_5551 = 148,
        ePT_VG_sRGBA_4444 = 149,
        ePT_VG_sL_8 = 150,
        ePT_VG_lRGBX_8888 = 151,
        ePT_VG_lRGBA_8888 = 152,
        ePT_VG_lRGBA_8888_PRE = 153,
        ePT_VG_lL_8 = 154,
        ePT_VG_A_8 = 155,
        ePT_VG_BW_1 = 156,
        ePT_VG_sXRGB_8888 = 157,
        ePT_VG_sARGB_8888 = 158,
        ePT_VG_sARGB_8888_PRE = 159,
        ePT_VG_sARGB_1555 = 160,
        ePT_VG_sARGB_4444 = 161,
        ePT_VG_lXRGB_8888 = 162,
        ePT_VG_lARGB_8888 = 163,
        ePT_VG_lARGB_8888_PRE = 164,
        ePT_VG_sBGRX_8888 = 165,
        ePT_VG_sBGRA_8888 = 166,
        ePT_VG_sBGRA_8888_PRE = 167,
        ePT_VG_sBGR_565 = 168,
        ePT_VG_sBGRA_5551 = 169,
        ePT_VG_sBGRA_4444 = 170,
        ePT_VG_lBGRX_8888 = 171,
        ePT_VG_lBGRA_8888 = 172,
        ePT_VG_lBGRA_8888_PRE = 173,
        ePT_VG_sXBGR_8888 = 174,
        ePT_VG_sABGR_8888 = 175,
        ePT_VG_sABGR_8888_PRE = 176,
        ePT_VG_sABGR_1555 = 177,
        ePT_VG_sABGR_4444 = 178,
        ePT_VG_lXBGR_8888 = 179,
        ePT_VG_lABGR_8888 = 180,
        ePT_VG_lABGR_8888_PRE = 181
    };

    // Target APIs, in the order of the API name table.
    enum E_API : std::int32_t
    {
        // The values run from 0 to 8 without a gap, matching positions in the name table; an API
        // inserted in the middle would shift the names of those after it.
        eAPI_ALL = 0,
        eAPI_OGLES1 = 1,
        eAPI_OGLES2 = 2,
        eAPI_D3DM = 3,
        eAPI_OGL = 4,
        eAPI_DX9 = 5,
        eAPI_DX10 = 6,
        eAPI_OVG = 7,
        eAPI_KRB = 8
    };

    // Working precisions; standard pixel types 97, 47, 81 and 53.
    enum E_PRECMODE : std::int32_t
    {
        // The standard types follow the order of the modes: 97 is ePT_DX10_R8G8B8A8_UNORM, 47 is
        // ePT_A16B16G16R16, 81 is ePT_DX10_R32G32B32A32_UINT and 53 is ePT_A32B32G32R32F.
        ePREC_INT8 = 0,
        ePREC_INT16 = 1,
        ePREC_INT32 = 2,
        ePREC_FLOAT32 = 3
    };

    // 16-bit floating-point channel as stored in half-float texels (conversions in PF_DirectTranslate.h).
    struct float16
    {
        // Wrapped in a struct so that templates can tell a half float from a plain uint16.
        // Arithmetic on these raw bits would not give floating-point results: 1.0 is stored as
        // 0x3C00.
        uint16 bits;
    };

    // Four channels in memory order R, G, B, A; the working pixel of a precision.
    template<typename channelType>
    struct Pixel
    {
        // The declaration order is the memory layout and also the order of brace initialisation:
        // {0, 0, 0, 255} sets an opaque black 8-bit pixel.
        channelType Red;
        channelType Green;
        channelType Blue;
        channelType Alpha;

        // Selects the member with a switch, so no pointer arithmetic runs across separate members.
        // PF_PackedFields writes decoded fields through it, with the channel number taken from its
        // field triples.
        channelType &operator[](unsigned int channel)
        {
            assert(channel < 4 && "channel<4");
            switch (channel)
            {
                case 0: return Red;
                case 1: return Green;
                case 2: return Blue;
                // With assertions disabled, an index of 4 or more ends here and silently yields
                // Alpha, so callers must keep the index in 0 to 3.
                default: return Alpha;
            }
        }
        // Lets encoders read channels through a pointer to const, as encodePixel does.
        const channelType &operator[](unsigned int channel) const
        {
            assert(channel < 4 && "channel<4");
            switch (channel)
            {
                case 0: return Red;
                case 1: return Green;
                case 2: return Blue;
                default: return Alpha;
            }
        }
    };

    // Packed two-channel texel; which working channel each slot holds is the format's choice.
    template<typename T>
    struct PixelRG
    {
        T Red;
        T Green;
    };

    // Packed three-channel texel.
    template<typename T>
    struct PixelRGB
    {
        // Three 8-bit channels give a 3-byte texel, so consecutive texels start at offsets 0, 3, 6
        // and not on 4-byte boundaries.
        T Red;
        T Green;
        T Blue;
    };

    // Padding inside a record would shift every following texel in an array, so a platform that
    // adds any fails to compile instead of misreading data.
    static_assert(sizeof(Pixel<uint8>) == 4, "Pixel<uint8> is 4 bytes");
    static_assert(sizeof(Pixel<uint16>) == 8, "Pixel<uint16> is 8 bytes");
    static_assert(sizeof(Pixel<uint32>) == 16, "Pixel<uint32> is 16 bytes");
    static_assert(sizeof(Pixel<float32>) == 16, "Pixel<float32> is 16 bytes");
    static_assert(sizeof(PixelRG<float16>) == 4, "PixelRG<float16> is 4 bytes");
    static_assert(sizeof(PixelRGB<uint8>) == 3, "PixelRGB<uint8> is 3 bytes");

    // Channel type and full value of each precision.
    template<E_PRECMODE>
    struct PrecTraits;
    // The primary template is only declared, so naming the channel of a precision without a
    // specialisation is a compile error. A new precision needs an entry here, one in ChannelTraits
    // and a case in the conversion switches.
    template<>
    struct PrecTraits<ePREC_INT8>
    {
        typedef uint8 channel;
    };
    template<>
    struct PrecTraits<ePREC_INT16>
    {
        typedef uint16 channel;
    };
    template<>
    struct PrecTraits<ePREC_INT32>
    {
        typedef uint32 channel;
    };
    template<>
    struct PrecTraits<ePREC_FLOAT32>
    {
        typedef float32 channel;
    };

    // The inverse of PrecTraits: from a channel type back to its mode, plus its full value. It too
    // has no general definition, so float16, for example, is rejected as a working channel.
    template<typename T>
    struct ChannelTraits;
    template<>
    struct ChannelTraits<uint8>
    {
        static constexpr E_PRECMODE prec = ePREC_INT8;
        // The integer that represents 1.0; floatToInt scales by it and intToFloat divides by it.
        static constexpr uint8 full() { return 0xFFu; }
    };
    template<>
    struct ChannelTraits<uint16>
    {
        static constexpr E_PRECMODE prec = ePREC_INT16;
        static constexpr uint16 full() { return 0xFFFFu; }
    };
    template<>
    struct ChannelTraits<uint32>
    {
        static constexpr E_PRECMODE prec = ePREC_INT32;
        // A float32 cannot hold 4294967295 exactly and would round it to 4294967296, so code that
        // scales by this value needs a wider type.
        static constexpr uint32 full() { return 0xFFFFFFFFu; }
    };
    template<>
    struct ChannelTraits<float32>
    {
        static constexpr E_PRECMODE prec = ePREC_FLOAT32;
        // A nominal full value, not an upper limit: float channels may hold more than 1.0, and the
        // excess is lost only on conversion to an integer precision.
        static constexpr float32 full() { return 1.0f; }
    };

} // namespace yoltexlib
