// DirectX 10 uncompressed formats: round trips of random textures of every precision, exact bit layouts,
// and the 1-bit format.
#include <gtest/gtest.h>

#include "FormatRoundTrip.h"

using namespace yoltexlib;
using namespace formattest;

namespace
{

    // Each row pairs the number of a PixelType with one entry per channel, in red, green, blue,
    // alpha order. The numbers are raw, so renumbering the enum would pair these models with other
    // formats without a compile error.
    const FormatModel kDX10Models[] = {
        {80, "K K K K"},        {81, "K K K K"},  {82, "K K K K"},  {83, "K K K F"},  {84, "K K K F"},
        {85, "K K K F"},        {86, "H H H H"},  {87, "K K K K"},  {88, "K K K K"},  {89, "K K K K"},
        {90, "K K K K"},        {91, "K K 0 F"},  {92, "K K 0 F"},  {93, "K K 0 F"},  {94, "B10 B10 B10 B2"},
        {95, "B10 B10 B10 B2"}, {97, "K K K K"},  {98, "K K K K"},  {99, "K K K K"},  {100, "K K K K"},
        {101, "K K K K"},       {102, "H H 0 F"}, {103, "K K 0 F"}, {104, "K K 0 F"}, {105, "K K 0 F"},
        {106, "K K 0 F"},       {107, "K 0 0 F"}, {108, "K 0 0 F"}, {109, "K 0 0 F"}, {110, "K K 0 F"},
        {111, "K K 0 F"},       {112, "K K 0 F"}, {113, "K K 0 F"}, {114, "H 0 0 F"}, {115, "K 0 0 F"},
        {116, "K 0 0 F"},       {117, "K 0 0 F"}, {118, "K 0 0 F"}, {119, "K 0 0 F"}, {120, "K 0 0 F"},
        {121, "K 0 0 F"},       {122, "K 0 0 F"}, {123, "F F F K"},
    };

} // namespace

TEST(DX10Formats, random_textures_of_every_precision_round_trip_within_quantisation)
{
    for (const FormatModel &model : kDX10Models)
        roundTripAllPrecisions(model);
}

// Sides of 5 and 3 give 15 texels, which no group of two, four or eight divides, so a converter
// that drops or overruns a remainder fails here.
TEST(DX10Formats, odd_sized_levels_round_trip)
{
    for (const FormatModel &model : kDX10Models)
        roundTripAllPrecisions(model, 5, 3);
}

TEST(DX10Formats, standard_types_store_working_pixels_unchanged)
{
    const Pixel<uint8> p8 = {1, 2, 3, 4};
    EXPECT_EQ(encodeOne<uint8>(ePT_DX10_R8G8B8A8_UNORM, p8), (std::vector<uint8>{1, 2, 3, 4}));
    EXPECT_EQ(encodeOne<uint8>(ePT_DX10_R8G8B8A8_UNORM_SRGB, p8), (std::vector<uint8>{1, 2, 3, 4}));
    // 0xFFFFFFFF has no exact float32 value, so a detour through float would change it. The
    // expected bytes are copied from the pixel itself, which makes the check independent of byte
    // order but relies on Pixel<uint32> being 16 bytes without padding.
    const Pixel<uint32> p32 = {0x01020304u, 0xFFFFFFFFu, 0, 0x80000000u};
    std::vector<uint8> raw(16);
    std::memcpy(raw.data(), &p32, 16);
    EXPECT_EQ(encodeOne<uint32>(ePT_DX10_R32G32B32A32_UINT, p32), raw);
}

TEST(DX10Formats, signed_formats_are_bit_copies)
{
    // 200, 100 and 50 are 0xC8, 0x64 and 0x32: the stored byte is the working byte, with no shift
    // or rescale into a signed range.
    EXPECT_EQ(encodeOne<uint8>(ePT_DX10_R8G8B8A8_SNORM, {200, 100, 50, 255}),
              (std::vector<uint8>{0xC8, 0x64, 0x32, 0xFF}));
    EXPECT_EQ(encodeOne<uint8>(ePT_DX10_R8G8B8A8_SINT, {200, 100, 50, 255}),
              (std::vector<uint8>{0xC8, 0x64, 0x32, 0xFF}));
    const Pixel<uint8> back = roundTripOne<uint8>(ePT_DX10_R8G8B8A8_SNORM, {200, 100, 50, 255});
    EXPECT_EQ(back.Red, 200);
    // 0xFFFF would be -1 if read as signed; the working pixel keeps the bits and holds 65535. The
    // channels that are not stored come back as 0, and alpha as the full 65535.
    const Pixel<uint16> r16 = decodeOne<uint16>(ePT_DX10_R16_SINT, {0xFF, 0xFF});
    EXPECT_EQ(r16.Red, 65535);
    EXPECT_EQ(r16.Green, 0);
    EXPECT_EQ(r16.Blue, 0);
    EXPECT_EQ(r16.Alpha, 65535);
    // 0x80 and 0x7F are the two ends of the signed byte range, where clamping or an offset would
    // show. Blue and alpha have no place in the two bytes and are dropped.
    EXPECT_EQ(encodeOne<uint8>(ePT_DX10_R8G8_SNORM, {0x80, 0x7F, 1, 2}), (std::vector<uint8>{0x80, 0x7F}));
}

TEST(DX10Formats, missing_channels_decode_to_zero_and_full_alpha)
{
    std::vector<uint8> twelve(12, 0x11);
    const Pixel<uint32> u = decodeOne<uint32>(ePT_DX10_R32G32B32_UINT, twelve);
    EXPECT_EQ(u.Red, 0x11111111u);
    // Full alpha depends on the precision: the largest integer, 2^32 - 1, for uint32 and 1.0 for
    // float32.
    EXPECT_EQ(u.Alpha, 4294967295u);
    float f = 0.75f;
    std::vector<uint8> floats(12);
    // Only red is set; the vector starts zeroed, so the other two channels are 0.0.
    std::memcpy(floats.data(), &f, 4);
    const Pixel<float32> rgb = decodeOne<float32>(ePT_DX10_R32G32B32_FLOAT, floats);
    EXPECT_EQ(rgb.Red, 0.75f);
    EXPECT_EQ(rgb.Alpha, 1.0f);
    EXPECT_EQ(formatOf(ePT_DX10_R32G32B32_FLOAT).getBitsPerPixel(), 96u);

    // A8 UNORM keeps alpha, as every "A 8" does, and decodes to white with it.
    EXPECT_EQ(encodeOne<uint8>(ePT_DX10_A8_UNORM, {10, 20, 30, 40}), std::vector<uint8>{40});
    const Pixel<uint8> a8 = decodeOne<uint8>(ePT_DX10_A8_UNORM, {10});
    EXPECT_EQ(a8.Red, 255);
    EXPECT_EQ(a8.Green, 255);
    EXPECT_EQ(a8.Blue, 255);
    EXPECT_EQ(a8.Alpha, 10);
    EXPECT_TRUE(formatOf(ePT_DX10_A8_UNORM).hasAlpha());
}

TEST(DX10Formats, r10g10b10a2_layout_matches_abgr_2101010)
{
    // A 10-bit field keeps the top ten bits of a 16-bit channel and alpha keeps the top two:
    // 0x0040 becomes 1, 0x8000 becomes 0x200, and alpha 0x3FFF becomes 0. The second format serves
    // as the reference; its exact bits are pinned in the Direct3D 9 tests.
    const Pixel<uint16> pixels[] = {{0x0040, 0x8000, 0xFFC0, 0x4000}, {0xFFFF, 0, 0x1234, 0xFFFF}, {0, 0, 0, 0x3FFF}};
    for (const Pixel<uint16> &p : pixels)
    {
        EXPECT_EQ(encodeOne<uint16>(ePT_DX10_R10G10B10A2_UNORM, p), encodeOne<uint16>(ePT_A2B10G10R10, p));
        EXPECT_EQ(encodeOne<uint16>(ePT_DX10_R10G10B10A2_UINT, p), encodeOne<uint16>(ePT_A2B10G10R10, p));
    }
    // Code 1 expands back to 0x0040 and code 0x3FF to 0xFFFF, so the full range is reached. Alpha
    // 0x4000 is code 1 of 3, and 65535 / 3 is 0x5555.
    const Pixel<uint16> back = roundTripOne<uint16>(ePT_DX10_R10G10B10A2_UNORM, {0x0040, 0xFFFF, 0, 0x4000});
    EXPECT_EQ(back.Red, 0x0040);
    EXPECT_EQ(back.Green, 0xFFFF);
    EXPECT_EQ(back.Alpha, 0x5555);
}

TEST(DX10Formats, one_bit_threshold_on_luminance)
{
    // Green alone weighs 0.587 * 255 = 149 and passes 128; red alone gives 76 and blue 29. The
    // white cases have alpha 0 and the black ones alpha 255, so a result taken from alpha would
    // fail every case.
    const struct
    {
        Pixel<uint8> in;
        bool bit;
    } cases[] = {{{128, 128, 128, 0}, true}, {{127, 127, 127, 255}, false}, {{0, 255, 0, 0}, true},
                 {{255, 0, 0, 255}, false},  {{0, 0, 255, 255}, false},     {{255, 255, 255, 0}, true}};
    for (const auto &c : cases)
    {
        // A group is eight texels, so the texel under test sits among seven black ones. Index 2
        // counted from the top bit is 0x80 >> 2 = 0x20.
        std::vector<Pixel<uint8>> level(8, Pixel<uint8>{0, 0, 0, 255});
        level[2] = c.in;
        uint8 byte = 0xEE;
        ASSERT_EQ(formatOf(ePT_DX10_R1_UNORM).encode(level.data(), &byte, 8, 1), 1u);
        EXPECT_EQ(byte, c.bit ? 0x20 : 0x00) << +c.in.Red << "," << +c.in.Green << "," << +c.in.Blue;
    }
}

TEST(DX10Formats, one_bit_packs_msb_first_and_leaves_partial_groups)
{
    PixelFormat &f = formatOf(ePT_DX10_R1_UNORM);
    const Pixel<uint8> white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
    std::vector<Pixel<uint8>> level;
    // White at the even indices gives the bits 10101010, which is 0xAA when the first texel is the
    // top bit.
    for (int i = 0; i < 12; ++i)
        level.push_back(i % 2 ? black : white);
    uint8 bytes[2] = {0xEE, 0xEE};
    ASSERT_EQ(f.encode(level.data(), bytes, 12, 1), 1u);
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[1], 0xEE); // texels 8-11 are not stored

    // The filler differs from black, so the checks on texels 8 to 11 prove that decode writes the
    // tail instead of leaving it alone.
    std::vector<Pixel<uint8>> decoded(12, Pixel<uint8>{1, 2, 3, 4});
    ASSERT_EQ(f.decode(bytes, decoded.data(), 12, 1), 1u);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(decoded[i].Red, i % 2 ? 0 : 255) << i;
        EXPECT_EQ(decoded[i].Alpha, 255) << i;
    }
    for (int i = 8; i < 12; ++i)
    {
        EXPECT_EQ(decoded[i].Red, 0) << "tail texels decode as opaque black";
        EXPECT_EQ(decoded[i].Alpha, 255);
    }
    // Seven texels do not fill one group: both calls return 0 bytes, and encode leaves its output
    // as it was.
    uint8 untouched = 0x5A;
    EXPECT_EQ(f.encode(level.data(), &untouched, 7, 1), 0u);
    EXPECT_EQ(untouched, 0x5A);
    EXPECT_EQ(f.decode(&untouched, decoded.data(), 7, 1), 0u);
}

TEST(DX10Formats, one_bit_random_round_trip_thresholds_each_texel)
{
    std::mt19937 rng(7);
    const std::vector<Pixel<uint8>> level = randomPixels<uint8>(64, rng);
    std::vector<uint8> bytes(8);
    std::vector<Pixel<uint8>> decoded(64);
    PixelFormat &f = formatOf(ePT_DX10_R1_UNORM);
    ASSERT_EQ(f.encode(const_cast<Pixel<uint8> *>(level.data()), bytes.data(), 16, 4), 8u);
    ASSERT_EQ(f.decode(bytes.data(), decoded.data(), 16, 4), 8u);
    for (size_t i = 0; i < level.size(); ++i)
    {
        // The three float weights add up to just over 1 when widened to double, so grey 128 gives
        // slightly more than 128 and stays on the white side after truncation.
        const double l =
            double(0.299f) * level[i].Red + double(0.587f) * level[i].Green + double(0.114f) * level[i].Blue;
        const uint8 v = unsigned(l) >= 128 ? 255 : 0;
        EXPECT_EQ(decoded[i].Red, v) << i;
        EXPECT_EQ(decoded[i].Green, v);
        EXPECT_EQ(decoded[i].Blue, v);
        EXPECT_EQ(decoded[i].Alpha, 255);
    }
}
