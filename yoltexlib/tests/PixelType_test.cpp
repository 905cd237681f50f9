// Pixel types and working pixels: the persistent numbers and the memory layout of the records.
#include <gtest/gtest.h>

#include <cstring>

#include "PixelType.h"

using namespace yoltexlib;

// Other tests address formats by bare number, in golden rows and key ranges for instance, so a
// renumbered enumerator would make them pick a different format.
TEST(PixelType, enumerators_keep_their_persistent_numbers)
{
    // The numbers are written out and not derived, so inserting an enumerator in the middle of the
    // enum shows up as a mismatch in the rows that shift. Row order carries no meaning: 24 and 25
    // come before 16, and 54 follows 66. The numbers also have gaps, such as 14 and 15 or 96,
    // which must not be closed up.
    const struct
    {
        PixelType type;
        int number;
    } table[] = {
        {ePT_B4G4R4A4, 0},
        {ePT_A1R5G5B5, 1},
        {ePT_R5G6B5, 2},
        {ePT_R5G5B5, 3},
        {ePT_R8G8B8, 4},
        {ePT_A8R8G8B8, 5},
        {ePT_A8R3G3B2, 6},
        {ePT_I8, 7},
        {ePT_A8I8, 8},
        {ePT_1BPP, 9},
        {ePT_VY1UY0, 10},
        {ePT_Y1VY0U, 11},
        {ePT_YOLTC2, 12},
        {ePT_YOLTC4, 13},
        {ePT_OGL_YOLTC2, 24},
        {ePT_OGL_YOLTC4, 25},
        {ePT_OGL_RGBA_4444, 16},
        {ePT_OGL_RGBA_5551, 17},
        {ePT_OGL_RGBA_8888, 18},
        {ePT_OGL_RGB_565, 19},
        {ePT_OGL_555, 20},
        {ePT_OGL_RGB_888, 21},
        {ePT_OGL_I_8, 22},
        {ePT_OGL_AI_88, 23},
        {ePT_OGL_BGRA_8888, 26},
        {ePT_OGL_A_8, 27},
        {ePT_DXT1, 32},
        {ePT_DXT2, 33},
        {ePT_DXT3, 34},
        {ePT_DXT4, 35},
        {ePT_DXT5, 36},
        {ePT_D3D_LVU_655, 39},
        {ePT_D3D_XLVU_8888, 40},
        {ePT_D3D_QWVU_8888, 41},
        {ePT_A2B10G10R10, 42},
        {ePT_A2R10G10B10, 43},
        {ePT_A2W10V10U10, 44},
        {ePT_G16R16, 45},
        {ePT_V16U16, 46},
        {ePT_A16B16G16R16, 47},
        {ePT_R16F, 48},
        {ePT_G16R16F, 49},
        {ePT_A16B16G16R16F, 50},
        {ePT_R32F, 51},
        {ePT_G32R32F, 52},
        {ePT_A32B32G32R32F, 53},
        {ePT_A8, 64},
        {ePT_V8U8, 65},
        {ePT_I16, 66},
        {ePT_ETC_RGB_4BPP, 54},
        {ePT_DX10_R32G32B32A32_FLOAT, 80},
        {ePT_DX10_R32G32B32A32_UINT, 81},
        {ePT_DX10_R32G32B32A32_SINT, 82},
        {ePT_DX10_R32G32B32_FLOAT, 83},
        {ePT_DX10_R32G32B32_UINT, 84},
        {ePT_DX10_R32G32B32_SINT, 85},
        {ePT_DX10_R16G16B16A16_FLOAT, 86},
        {ePT_DX10_R16G16B16A16_UNORM, 87},
        {ePT_DX10_R16G16B16A16_UINT, 88},
        {ePT_DX10_R16G16B16A16_SNORM, 89},
        {ePT_DX10_R16G16B16A16_SINT, 90},
        {ePT_DX10_R32G32_FLOAT, 91},
        {ePT_DX10_R32G32_UINT, 92},
        {ePT_DX10_R32G32_SINT, 93},
        {ePT_DX10_R10G10B10A2_UNORM, 94},
        {ePT_DX10_R10G10B10A2_UINT, 95},
        {ePT_DX10_R8G8B8A8_UNORM, 97},
        {ePT_DX10_R8G8B8A8_UNORM_SRGB, 98},
        {ePT_DX10_R8G8B8A8_UINT, 99},
        {ePT_DX10_R8G8B8A8_SNORM, 100},
        {ePT_DX10_R8G8B8A8_SINT, 101},
        {ePT_DX10_R16G16_FLOAT, 102},
        {ePT_DX10_R16G16_UNORM, 103},
        {ePT_DX10_R16G16_UINT, 104},
        {ePT_DX10_R16G16_SNORM, 105},
        {ePT_DX10_R16G16_SINT, 106},
        {ePT_DX10_R32_FLOAT, 107},
        {ePT_DX10_R32_UINT, 108},
        {ePT_DX10_R32_SINT, 109},
        {ePT_DX10_R8G8_UNORM, 110},
        {ePT_DX10_R8G8_UINT, 111},
        {ePT_DX10_R8G8_SNORM, 112},
        {ePT_DX10_R8G8_SINT, 113},
        {ePT_DX10_R16_FLOAT, 114},
        {ePT_DX10_R16_UNORM, 115},
        {ePT_DX10_R16_UINT, 116},
        {ePT_DX10_R16_SNORM, 117},
        {ePT_DX10_R16_SINT, 118},
        {ePT_DX10_R8_UNORM, 119},
        {ePT_DX10_R8_UINT, 120},
        {ePT_DX10_R8_SNORM, 121},
        {ePT_DX10_R8_SINT, 122},
        {ePT_DX10_A8_UNORM, 123},
        {ePT_DX10_R1_UNORM, 124},
        {ePT_BC1_UNORM, 128},
        {ePT_BC1_UNORM_SRGB, 129},
        {ePT_BC2_UNORM, 130},
        {ePT_BC2_UNORM_SRGB, 131},
        {ePT_BC3_UNORM, 132},
        {ePT_BC3_UNORM_SRGB, 133},
        {ePT_VG_sRGBX_8888, 144},
        {ePT_VG_sRGBA_8888, 145},
        {ePT_VG_sRGBA_8888_PRE, 146},
        {ePT_VG_sRGB_565, 147},
        {ePT_VG_sRGBA_5551, 148},
        {ePT_VG_sRGBA_4444, 149},
        {ePT_VG_sL_8, 150},
        {ePT_VG_lRGBX_8888, 151},
        {ePT_VG_lRGBA_8888, 152},
        {ePT_VG_lRGBA_8888_PRE, 153},
        {ePT_VG_lL_8, 154},
        {ePT_VG_A_8, 155},
        {ePT_VG_BW_1, 156},
        {ePT_VG_sXRGB_8888, 157},
        {ePT_VG_sARGB_8888, 158},
        {ePT_VG_sARGB_8888_PRE, 159},
        {ePT_VG_sARGB_1555, 160},
        {ePT_VG_sARGB_4444, 161},
        {ePT_VG_lXRGB_8888, 162},
        {ePT_VG_lARGB_8888, 163},
        {ePT_VG_lARGB_8888_PRE, 164},
        {ePT_VG_sBGRX_8888, 165},
        {ePT_VG_sBGRA_8888, 166},
        {ePT_VG_sBGRA_8888_PRE, 167},
        {ePT_VG_sBGR_565, 168},
        {ePT_VG_sBGRA_5551, 169},
        {ePT_VG_sBGRA_4444, 170},
        {ePT_VG_lBGRX_8888, 171},
        {ePT_VG_lBGRA_8888, 172},
        {ePT_VG_lBGRA_8888_PRE, 173},
        {ePT_VG_sXBGR_8888, 174},
        {ePT_VG_sABGR_8888, 175},
        {ePT_VG_sABGR_8888_PRE, 176},
        {ePT_VG_sABGR_1555, 177},
        {ePT_VG_sABGR_4444, 178},
        {ePT_VG_lXBGR_8888, 179},
        {ePT_VG_lABGR_8888, 180},
        {ePT_VG_lABGR_8888_PRE, 181},
    };
    // Guards against a row being dropped or added unnoticed. It counts the rows of this table, not
    // the enumerators, so a new pixel type needs both a row here and a higher count.
    EXPECT_EQ(sizeof(table) / sizeof(table[0]), 138u);
    // Non-fatal checks let one run report all the rows that moved.
    for (const auto &entry : table)
        EXPECT_EQ(static_cast<int>(entry.type), entry.number);
    // The "no type" value is negative and so lies outside the table, which means that code using a
    // type as an index has to exclude it first.
    EXPECT_EQ(static_cast<int>(ePT_NONE), -1);
    // The width is pinned together with the values, because a record that embeds a PixelType
    // changes its layout if the enum becomes narrower or wider.
    EXPECT_EQ(sizeof(PixelType), 4u);
}

TEST(PixelType, api_and_precision_numbers)
{
    // Zero stands for no single API: Registry_test requires the APIs listed by a format to be
    // greater than eAPI_ALL. The same numbers index the fixed name table there, so swapping two
    // would also swap their names.
    EXPECT_EQ(eAPI_ALL, 0);
    EXPECT_EQ(eAPI_OGLES1, 1);
    EXPECT_EQ(eAPI_OGLES2, 2);
    EXPECT_EQ(eAPI_D3DM, 3);
    EXPECT_EQ(eAPI_OGL, 4);
    EXPECT_EQ(eAPI_DX9, 5);
    EXPECT_EQ(eAPI_DX10, 6);
    EXPECT_EQ(eAPI_OVG, 7);
    EXPECT_EQ(eAPI_KRB, 8);
    // The modes run from 0 to 3 without a gap. Other tests use 4 and 7 as unknown modes, so a new
    // mode with one of those numbers would turn their failure cases into valid ones.
    EXPECT_EQ(ePREC_INT8, 0);
    EXPECT_EQ(ePREC_INT16, 1);
    EXPECT_EQ(ePREC_INT32, 2);
    EXPECT_EQ(ePREC_FLOAT32, 3);
}

TEST(PixelType, working_pixels_are_packed_rgba)
{
    // The sizes are channel count times channel width: 4 * 2, 3 * 4 and 2 * 2 bytes. Padding would
    // break code that treats a pixel buffer as one flat run of channels.
    EXPECT_EQ(sizeof(Pixel<uint16>), 8u);
    EXPECT_EQ(sizeof(PixelRGB<uint32>), 12u);
    EXPECT_EQ(sizeof(PixelRG<float16>), 4u);
    // Two pixels are used so that the bytes 1 to 8 show both the channel order inside a pixel and
    // that the second pixel starts right at byte 4.
    const Pixel<uint8> pixels[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    unsigned char bytes[8];
    std::memcpy(bytes, pixels, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bytes[i], i + 1);
    Pixel<float32> p = {0.1f, 0.2f, 0.3f, 0.4f};
    // The index operator has to return a reference to the channel itself: writing index 3 must
    // change Alpha, and the neighbours must keep their values.
    p[3] = 1.0f;
    EXPECT_EQ(p.Alpha, 1.0f);
    // Exact comparison is fine here because the floats are only stored and read back, not
    // computed.
    EXPECT_EQ(p[0], 0.1f);
    EXPECT_EQ(p[2], 0.3f);
}

#ifndef NDEBUG
// Built only when NDEBUG is undefined, since assert expands to nothing otherwise and the statement
// would not die. GoogleTest runs suites whose name ends in DeathTest before the others.
TEST(PixelTypeDeathTest, channel_index_beyond_alpha_asserts)
{
    Pixel<uint8> p = {};
    // Index 4 is the first one past Alpha. The statement runs in a child process, and the pattern
    // is matched against its error output, so even different spacing in the asserted expression
    // would fail this test.
    EXPECT_DEATH(p[4] = 1, "channel<4");
}
#endif
