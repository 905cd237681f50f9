// Direct3D 9 formats: round trips of random textures of every precision, and exact bit layouts.
#include <gtest/gtest.h>

#include "FormatRoundTrip.h"

using namespace yoltexlib;
using namespace formattest;

namespace
{

    // The type numbers are cast to PixelType, as the empty-level test below does, so they must
    // follow the enum's values.
    const FormatModel kDX9Models[] = {
        {39, "B6 B5 B5 F"},     {40, "K K K K"}, {41, "K K K K"}, {42, "B10 B10 B10 B2"}, {43, "B10 B10 B10 B2"},
        {44, "B10 B10 B10 B2"}, {45, "K K 0 F"}, {46, "K K 0 F"}, {47, "K K K K"},        {48, "H 0 0 F"},
        {49, "H H 0 F"},        {50, "H H H H"}, {51, "K 0 0 F"}, {52, "K K 0 F"},        {53, "K K K K"},
        {64, "F F F K"},        {65, "0 K K F"}, {66, "L L L F"},
    };

} // namespace

TEST(DX9Formats, random_textures_of_every_precision_round_trip_within_quantisation)
{
    for (const FormatModel &model : kDX9Models)
        roundTripAllPrecisions(model);
}

TEST(DX9Formats, odd_sized_levels_round_trip)
{
    for (const FormatModel &model : kDX9Models)
        roundTripAllPrecisions(model, 3, 5);
}

TEST(DX9Formats, lvu_655_bit_layout)
{
    // Six bits keep 128 >> 2 = 32 and five bits keep 128 >> 3 = 16, with red in the top six bits.
    // Alpha 7 has no bits and is lost.
    EXPECT_EQ(encodeOne<uint8>(ePT_D3D_LVU_655, {128, 128, 128, 7}), le16((32u << 10) | (16u << 5) | 16u));
    const Pixel<uint8> back = roundTripOne<uint8>(ePT_D3D_LVU_655, {128, 128, 128, 0});
    // The codes are stretched to the full byte range: 32 of 63 becomes 130 and 16 of 31 becomes
    // 132. Truncating on encode and stretching on decode is why 128 does not return exactly, while
    // code 0xFFFF gives 255 everywhere.
    EXPECT_EQ(back[0], 130);
    EXPECT_EQ(back[1], 132);
    EXPECT_EQ(back[2], 132);
    EXPECT_EQ(back[3], 255);
    const Pixel<uint8> white = decodeOne<uint8>(ePT_D3D_LVU_655, le16(0xFFFF));
    EXPECT_EQ(white.Red, 255);
    EXPECT_EQ(white.Green, 255);
    EXPECT_EQ(white.Blue, 255);
    EXPECT_EQ(white.Alpha, 255);
}

TEST(DX9Formats, argb_bump_layouts_store_b_g_r_a)
{
    // Four distinct values show the order: blue is the first byte, then green, red and alpha.
    EXPECT_EQ(encodeOne<uint8>(ePT_D3D_XLVU_8888, {1, 2, 3, 4}), (std::vector<uint8>{3, 2, 1, 4}));
    EXPECT_EQ(encodeOne<uint8>(ePT_D3D_QWVU_8888, {1, 2, 3, 4}), (std::vector<uint8>{3, 2, 1, 4}));
}

TEST(DX9Formats, ten_ten_ten_two_layouts)
{
    // After dropping the low six bits the colour codes are 1, 0x200 and 0x3FF, and alpha 0x4000 >>
    // 14 is 1. Different codes in red and blue make an exchange of the two visible.
    const Pixel<uint16> p = {0x0040, 0x8000, 0xFFC0, 0x4000};
    // R low for ABGR, B low for ARGB and AWVU: bits 0-9 and 20-29 exchanged.
    EXPECT_EQ(encodeOne<uint16>(ePT_A2B10G10R10, p), le32(0x001u | (0x200u << 10) | (0x3FFu << 20) | (1u << 30)));
    EXPECT_EQ(encodeOne<uint16>(ePT_A2R10G10B10, p), le32(0x3FFu | (0x200u << 10) | (0x001u << 20) | (1u << 30)));
    EXPECT_EQ(encodeOne<uint16>(ePT_A2W10V10U10, p), encodeOne<uint16>(ePT_A2R10G10B10, p));

    const struct
    {
        // Alpha is truncated to two bits, not rounded: 0x3FFF falls to code 0 and 0xBFFF stays at
        // code 2. The codes 0 to 3 decode in steps of 0x5555.
        uint16 in, out;
    } alpha[] = {{0, 0}, {0x3FFF, 0}, {0x4000, 0x5555}, {0x8000, 0xAAAA}, {0xBFFF, 0xAAAA}, {0xFFFF, 0xFFFF}};
    for (int type : {42, 43, 44})
        for (const auto &a : alpha)
        {
            const Pixel<uint16> back = roundTripOne<uint16>(static_cast<PixelType>(type), {0x0040, 0xFFFF, 0, a.in});
            EXPECT_EQ(back.Alpha, a.out) << type << " " << a.in;
            EXPECT_EQ(back.Red, 0x0040);
            EXPECT_EQ(back.Green, 0xFFFF);
            EXPECT_EQ(back.Blue, 0);
        }
}

TEST(DX9Formats, two_channel_orders)
{
    // GR 1616F stores G first, GR 1616 stores R first.
    const std::vector<uint8> gr16f = encodeOne<float32>(ePT_G16R16F, {1.0f, 0.5f, 0.25f, 0.0f});
    // As half floats 1.0 is 0x3C00 and 0.5 is 0x3800, stored low byte first, so the leading 0x00,
    // 0x38 is green.
    EXPECT_EQ(gr16f, (std::vector<uint8>{0x00, 0x38, 0x00, 0x3C}));
    EXPECT_EQ(encodeOne<uint16>(ePT_G16R16, {0x1234, 0xABCD, 1, 2}), (std::vector<uint8>{0x34, 0x12, 0xCD, 0xAB}));
    const std::vector<uint8> gr32f = encodeOne<float32>(ePT_G32R32F, {1.0f, 0.5f, 0.0f, 0.0f});
    float first;
    std::memcpy(&first, gr32f.data(), 4);
    EXPECT_EQ(first, 0.5f);
    const Pixel<float32> r16f = decodeOne<float32>(ePT_R16F, {0x00, 0x3C});
    EXPECT_EQ(r16f.Red, 1.0f);
    EXPECT_EQ(r16f.Green, 0.0f);
    EXPECT_EQ(r16f.Alpha, 1.0f);
}

TEST(DX9Formats, alpha_and_intensity_layouts)
{
    const Pixel<uint8> a8 = decodeOne<uint8>(ePT_A8, {0x80});
    EXPECT_EQ(a8.Red, 255);
    EXPECT_EQ(a8.Green, 255);
    EXPECT_EQ(a8.Blue, 255);
    EXPECT_EQ(a8.Alpha, 0x80);
    EXPECT_EQ(encodeOne<uint8>(ePT_A8, {1, 2, 3, 0x44}), std::vector<uint8>{0x44});

    // Green takes the high byte and blue the low one; the 9s in red and alpha are discarded. Red
    // therefore decodes to 0 even from all ones.
    EXPECT_EQ(encodeOne<uint8>(ePT_V8U8, {9, 0x12, 0x34, 9}), le16(0x1234));
    const Pixel<uint8> vu = decodeOne<uint8>(ePT_V8U8, le16(0xFFFF));
    EXPECT_EQ(vu.Red, 0);
    EXPECT_EQ(vu.Green, 255);
    EXPECT_EQ(vu.Blue, 255);
    EXPECT_EQ(vu.Alpha, 255);

    const struct
    {
        Pixel<uint16> in;
        unsigned int out;
    } i16[] = {{{65535, 0, 0, 0}, 19594},
               {{0, 65535, 0, 0}, 38469},
               {{0, 0, 65535, 0}, 7470},
               {{65535, 65535, 65535, 0}, 65535}};
    for (const auto &c : i16)
        EXPECT_EQ(encodeOne<uint16>(ePT_I16, c.in), le16(c.out));
    // Every grey keeps its value.
    for (unsigned int v = 0; v < 65536; ++v)
    {
        const Pixel<uint16> grey = {uint16(v), uint16(v), uint16(v), 0};
        ASSERT_EQ(encodeOne<uint16>(ePT_I16, grey), le16(v)) << v;
    }
    const Pixel<uint16> i = decodeOne<uint16>(ePT_I16, le16(0x1234));
    EXPECT_EQ(i.Red, 0x1234);
    EXPECT_EQ(i.Green, 0x1234);
    EXPECT_EQ(i.Blue, 0x1234);
    EXPECT_EQ(i.Alpha, 65535);
}

TEST(DX9Formats, empty_levels_convert_nothing)
{
    // One buffer can be both source and destination because a zero width or height must return
    // before any texel is converted.
    uint8 buffer[16] = {};
    for (const FormatModel &model : kDX9Models)
    {
        PixelFormat &f = YOLTextureUtilities::getPointer()->getPixelFormat(static_cast<PixelType>(model.type));
        EXPECT_EQ(f.encode(buffer, buffer, 0, 4), 0u);
        EXPECT_EQ(f.decode(buffer, buffer, 4, 0), 0u);
    }
}
