// OpenGL pixel formats: golden packed bytes of a fixed image and exact bit layouts.
#include <gtest/gtest.h>

#include "FormatRoundTrip.h"
#include "PackedFormatsTestUtil.h"
#include "YOLException.h"

using namespace yoltexlib;
using namespace packedtest;
using namespace formattest;

namespace
{

    // OpenGL formats are never twiddled: a twiddle request gives row-major data.
    const Golden kOGLGolden[] = {
        {16, "1cf812010000ffff00f0080fff008788", "", kQuant4444},
        {17, "05fc87080000ffff01f8c1073f002184", "", kQuant1555},
        {18, "ff8010c80a141e2800000000ffffffffff00000100ff00800000ffff8080807f", "", kExact},
        {19, "02fca3080000ffff00f8e0071f001084", "", kQuant565},
        {21, "ff80100a141e000000ffffffff000000ff000000ff808080", "", kOpaque},
        {22, "991200ff4c951d80", "", kLuminance},
        {23, "99c812280000ffff4c0195801dff807f", "", kLuminanceAlpha},
        {26, "1080ffc81e140a2800000000ffffffff0000ff0100ff0080ff0000ff8080807f", "", kExact},
        {27, "c82800ff0180ff7f", "", kAlphaOnWhite},
    };

} // namespace

TEST(OGLFormats, fixed_image_packs_to_golden_bytes)
{
    // The checks inside checkGolden are non-fatal and print the type number, so one broken format
    // does not hide the rows after it.
    for (const Golden &g : kOGLGolden)
        checkGolden(g);
}

TEST(OGLFormats, bit_layouts_and_field_widening)
{
    // Red sits in the top nibble and alpha in the lowest. Each channel keeps its high four bits:
    // 255, 128, 16, 200 become F, 8, 1, C.
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_RGBA_4444, {255, 128, 16, 200}), le16(0xF81C));
    // Widening repeats the nibble instead of shifting in zeros: 8 gives 0x88 = 136 and C gives
    // 0xCC = 204, so that F reaches 255.
    expectPixel(decodeOne<uint8>(ePT_OGL_RGBA_4444, le16(0xF81C)), 255, 136, 17, 204, "4444");
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_RGBA_5551, {255, 0, 0, 0}), le16(0xF800));
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_RGBA_5551, {0, 0, 0, 1}), le16(0x0001));
    // The single alpha bit is set for every non-zero alpha, not from 128 upwards. Only alpha 0
    // stays clear.
    for (int a = 1; a < 256; ++a)
        ASSERT_EQ(encodeOne<uint8>(ePT_OGL_RGBA_5551, {255, 255, 255, uint8(a)}), le16(0xFFFF)) << a;
    // Green occupies bits 6 to 10. Five bits widen by refilling the low bits from the top: 16
    // gives 128 + 4 = 132.
    EXPECT_EQ(decodeOne<uint8>(ePT_OGL_RGBA_5551, le16(16 << 6)).Green, 132);
    expectPixel(decodeOne<uint8>(ePT_OGL_RGBA_5551, le16(0xFFFE)), 255, 255, 255, 0, "5551 alpha clear");
    // Green has six bits here, so the refill takes two bits: 32 gives 128 + 2 = 130.
    EXPECT_EQ(decodeOne<uint8>(ePT_OGL_RGB_565, le16(32 << 5)).Green, 130);
    EXPECT_EQ(decodeOne<uint8>(ePT_OGL_RGB_565, le16(63 << 5)).Green, 255);
    // Alpha 40 is the high byte 0x28 and luminance the low byte 0x12. The weighted sum 0.299 * 10
    // + 0.587 * 20 + 0.114 * 30 is 18.15, which is cut to 18.
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_AI_88, {10, 20, 30, 40}), le16(0x2812));
    expectPixel(decodeOne<uint8>(ePT_OGL_AI_88, le16(0x2812)), 18, 18, 18, 40, "AI 88");
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_BGRA_8888, {1, 2, 3, 4}), (std::vector<uint8>{3, 2, 1, 4}));
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_RGBA_8888, {1, 2, 3, 4}), (std::vector<uint8>{1, 2, 3, 4}));
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_A_8, {200, 0, 0, 17}), (std::vector<uint8>{17}));
    // No colour is stored, so decoding fills the three colour channels with white.
    expectPixel(decodeOne<uint8>(ePT_OGL_A_8, {200}), 255, 255, 255, 200, "A 8");
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_I_8, {255, 0, 0, 0}), (std::vector<uint8>{76}));
    EXPECT_EQ(encodeOne<uint8>(ePT_OGL_I_8, {0, 0, 255, 0}), (std::vector<uint8>{29}));
}

TEST(OGLFormats, family_flags_and_apis)
{
    YOLTextureUtilities *pUtil = YOLTextureUtilities::getPointer();
    for (PixelType t : {ePT_OGL_RGBA_4444, ePT_OGL_RGBA_5551, ePT_OGL_RGBA_8888, ePT_OGL_RGB_565, ePT_OGL_RGB_888,
                        ePT_OGL_I_8, ePT_OGL_AI_88, ePT_OGL_BGRA_8888, ePT_OGL_A_8})
    {
        const PixelFormat &f = pUtil->getPixelFormat(t);
        EXPECT_TRUE(f.isNeverTwiddled()) << t;
        EXPECT_FALSE(f.isAlwaysTwiddled()) << t;
        EXPECT_EQ(f.getPrecMode(), ePREC_INT8) << t;
        // BGRA is the one type in this list that the desktop OpenGL query must refuse, while
        // OpenGL ES 1.x accepts all nine.
        EXPECT_EQ(f.isSupportedByAPI(eAPI_OGL), t != ePT_OGL_BGRA_8888) << t;
        EXPECT_TRUE(f.isSupportedByAPI(eAPI_OGLES1)) << t;
    }
    // The enumerator exists with number 20, but no format is registered for it, and
    // findPixelFormat reports that with null.
    EXPECT_EQ(pUtil->findPixelFormat(ePT_OGL_555), nullptr);
    EXPECT_STREQ(pUtil->getPixelTypeId(ePT_OGL_RGBA_5551).c_str(), "OGL RGBA 1555");
    EXPECT_STREQ(pUtil->getPixelFormat(ePT_OGL_RGB_888).getDescription().c_str(), "");
}
