// Resizing: the three filters, the corner-aligned shrink, and the wrap-around modulo.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "ImageOps.h"
#include "ImageOpsTestUtil.h"
#include "MathematicalMod.h"

using namespace yoltexlib;
using namespace texproc_test;

// The result has to lie in 0 .. modulus - 1 even for a negative value, unlike the C++ % operator,
// for which -1 % 5 is -1. A wrap-around neighbour lookup depends on this: index -1 in a row of 5
// has to become 4.
TEST(MathematicalMod, wraps_negative_and_large_values_into_range)
{
    // -11 lies 4 above -15, the next lower multiple of 5, so 4 is expected; -1000001 lies 999
    // above -1001000. The pair {5, 5} pins the upper end, where the result falls back to 0.
    const struct
    {
        int value, modulus, result;
    } cases[] = {{-1, 5, 4}, {7, 5, 2}, {-11, 5, 4}, {5, 5, 0}, {0, 1, 0}, {-1000001, 1000, 999}, {3, 5, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(c.result, mathematicalMod(c.value, c.modulus)) << c.value << " mod " << c.modulus;
}

// Holds no state: typed tests need a class template as fixture, and its parameter is what gives
// each test body its TypeParam.
template<typename T>
class ResizeT : public ::testing::Test
{
};
TYPED_TEST_SUITE(ResizeT, ChannelTypes);

// Resizing to the same size still runs the filter, so this pins that sampling exactly on a texel
// returns that texel. The one permitted change is the bicubic limit of 1.0 on float channels.
TYPED_TEST(ResizeT, same_size_keeps_every_texel_except_the_bicubic_float_clamp)
{
    typedef TypeParam T;
    const bool isFloat = std::is_floating_point<T>::value;
    // The modes are 0 for nearest, 1 for bilinear and 2 for bicubic. The texture is rebuilt in
    // each round because Resize changes the header and data it is given.
    for (int mode = 0; mode < 3; ++mode)
    {
        // Float texels above 1.0 survive nearest and bilinear; bicubic clamps them.
        CYOLTexture t =
            makeTexture<T>(5, 3, 0, 1,
                           [](unsigned int, unsigned int, unsigned int x, unsigned int y)
                           { return px<T>(T(x), T(y), T(x * y), std::is_floating_point<T>::value ? T(1.5) : T(7)); });
        lib().Resize(t.getHeader(), t.getData(), 5, 3, mode);
        for (unsigned int y = 0; y < 3; ++y)
            for (unsigned int x = 0; x < 5; ++x)
            {
                const bool clamped = isFloat && mode == 2;
                // Rebuilds the source texel and applies the clamp by hand. For float and bicubic,
                // the source (3, 2, 6, 1.5) at x = 3, y = 2 becomes (1, 1, 1, 1), while a
                // coordinate of 0 or 1 passes unchanged, hence the comparisons with > 1. Integer
                // channels keep their values in all three modes, with 7 as alpha.
                const T expected[4] = {clamped && x > 1 ? T(1) : T(x), clamped && y > 1 ? T(1) : T(y),
                                       clamped && x * y > 1 ? T(1) : T(x * y), isFloat ? T(clamped ? 1 : 1.5) : T(7)};
                EXPECT_PIXEL_EQ(px<T>(expected[0], expected[1], expected[2], expected[3]), (texel<T>(t, 0, 0, x, y)))
                    << "mode " << mode << " at " << x << "," << y;
            }
    }
}

// Output column x samples the source at x / 2, so the four columns read positions 0, 0.5, 1 and
// 1.5. The last lies between source column 1 and column 2, which wraps round to column 0, so it
// has to equal the blend in output column 1.
TYPED_TEST(ResizeT, bilinear_enlargement_blends_and_wraps_at_the_right_edge)
{
    typedef TypeParam T;
    const bool isFloat = std::is_floating_point<T>::value;
    CYOLTexture t =
        makeTexture<T>(2, 1, 0, 1,
                       [](unsigned int, unsigned int, unsigned int x, unsigned int)
                       { return x == 0 ? px<T>(T(10), T(0), T(100), T(4)) : px<T>(T(21), T(9), T(100), T(4)); });
    lib().Resize(t.getHeader(), t.getData(), 4, 1, 1);
    // Red is (10 + 21) / 2 = 15.5 and green (0 + 9) / 2 = 4.5. The odd sums are deliberate:
    // integer channels must drop the half and give 15 and 4, so a filter that rounds to nearest
    // would fail here.
    const T mid = isFloat ? T(15.5) : T(15), midG = isFloat ? T(4.5) : T(4);
    EXPECT_PIXEL_EQ(px<T>(T(10), T(0), T(100), T(4)), (texel<T>(t, 0, 0, 0, 0)));
    EXPECT_PIXEL_EQ(px<T>(mid, midG, T(100), T(4)), (texel<T>(t, 0, 0, 1, 0)));
    EXPECT_PIXEL_EQ(px<T>(T(21), T(9), T(100), T(4)), (texel<T>(t, 0, 0, 2, 0)));
    EXPECT_PIXEL_EQ(px<T>(mid, midG, T(100), T(4)), (texel<T>(t, 0, 0, 3, 0)));
}

TYPED_TEST(ResizeT, two_by_two_to_four_by_four_and_back_in_every_mode)
{
    typedef TypeParam T;
    // Float texels stay inside 0 .. 1 so that the bicubic clamp plays no part.
    const T scale = std::is_floating_point<T>::value ? T(1) / T(128) : T(1);
    // Powers of two keep the arithmetic exact: each average below is a whole, even number, so
    // halving it for blue loses nothing either. For float the largest value is 64 / 128 = 0.5, and
    // green, at twice that, just reaches 1.
    const T v[4] = {T(8 * scale), T(16 * scale), T(32 * scale), T(64 * scale)};
    auto fill = [&](unsigned int, unsigned int, unsigned int x, unsigned int y)
    {
        // The channels are a, 2a, a / 2 and a again. Having different multiples of one value
        // exposes swapped channels, while the blend of each channel can still be derived from the
        // blend of a.
        const T a = v[y * 2 + x];
        return px<T>(a, T(2 * a), T(a / 2), T(a));
    };
    for (int mode = 0; mode < 3; ++mode)
    {
        CYOLTexture t = makeTexture<T>(2, 2, 0, 1, fill);
        lib().Resize(t.getHeader(), t.getData(), 4, 4, mode);
        ASSERT_EQ(t.getData().getDataSize(), 16 * sizeof(Pixel<T>));
        for (unsigned int y = 0; y < 4; ++y)
            for (unsigned int x = 0; x < 4; ++x)
            {
                // Nearest repeats each texel as a 2 x 2 block; the smooth filters blend neighbours
                // half way (wrapping around), the bicubic weights -1/16, 9/16, 9/16, -1/16 included.
                T a;
                // In the smooth modes, even output coordinates fall exactly on a source texel.
                // Otherwise (1, 0) gives (8 + 16) / 2 = 12, (0, 1) gives (8 + 32) / 2 = 20 and (1,
                // 1) gives 120 / 4 = 30. Bicubic agrees with bilinear because in a two-texel row
                // the outer neighbours wrap onto the same two texels: each ends up with 9/16 -
                // 1/16 = 1/2.
                if (mode == 0 || (x % 2 == 0 && y % 2 == 0))
                    a = v[(y / 2) * 2 + x / 2];
                else if (y % 2 == 0)
                    a = T((v[(y / 2) * 2] + v[(y / 2) * 2 + 1]) / 2);
                else if (x % 2 == 0)
                    a = T((v[x / 2] + v[2 + x / 2]) / 2);
                else
                    a = T((v[0] + v[1] + v[2] + v[3]) / 4);
                EXPECT_PIXEL_EQ(px<T>(a, T(2 * a), T(a / 2), T(a)), (texel<T>(t, 0, 0, x, y)))
                    << "mode " << mode << " at " << x << "," << y;
            }
        // Halving the size samples the even rows and columns, which hold the unblended source
        // texels, so the round trip has to restore the original in each mode.
        lib().Resize(t.getHeader(), t.getData(), 2, 2, mode);
        const CYOLTexture original = makeTexture<T>(2, 2, 0, 1, fill);
        // This has to be an ASSERT: memcmp reads as many bytes as t holds from both buffers, so a
        // size mismatch must stop the test first.
        ASSERT_EQ(t.getData().getDataSize(), original.getData().getDataSize());
        EXPECT_EQ(0, std::memcmp(t.getData().getData(), original.getData().getData(), t.getData().getDataSize()))
            << "mode " << mode;
    }
}

// The source row is 0, 0, full, full. Output column 1 samples position 0.5, where both outer
// neighbours are full: -1/16 - 1/16 gives -full / 8, which must become 0. Output column 5 samples
// position 2.5 and gets 18/16 of full, which must become full. Without the clamp an integer
// channel could not hold either value.
TYPED_TEST(ResizeT, bicubic_overshoot_is_clamped_to_the_channel_range)
{
    typedef TypeParam T;
    const T full = ChannelTraits<T>::full();
    CYOLTexture t = makeTexture<T>(4, 1, 0, 1,
                                   [full](unsigned int, unsigned int, unsigned int x, unsigned int)
                                   {
                                       const T v = x < 2 ? T(0) : full;
                                       return px<T>(v, v, v, full);
                                   });
    lib().Resize(t.getHeader(), t.getData(), 8, 1, 2);
    // Half way between the two black texels the white wrap-around neighbour pulls below 0; half
    // way between the two white ones the black neighbours push above full.
    EXPECT_EQ(texel<T>(t, 0, 0, 1, 0)[0], T(0));
    EXPECT_EQ(texel<T>(t, 0, 0, 5, 0)[0], full);
    // Position 1.5 has the texels 0, 0, full, full around it, so the weights give 9/16 - 1/16 =
    // 1/2 of full. No clamping takes part, and an integer channel truncates: a full of 255 gives
    // 127.
    EXPECT_EQ(texel<T>(t, 0, 0, 3, 0)[0], T(full / 2));
}

TEST(Resize, drops_mip_levels_and_resamples_every_surface)
{
    // Two surfaces of 16 x 16 with four levels below the top one. The second surface starts after
    // the whole MIP chain of the first, so a resize that ignored the old levels would read it from
    // the wrong place.
    CYOLTexture t = makeTexture<uint8>(16, 16, 4, 2,
                                       [](unsigned int s, unsigned int l, unsigned int x, unsigned int y)
                                       { return placeTexel<uint8>(s, l, x, y); });
    lib().Resize(t.getHeader(), t.getData(), 8, 8, 0);
    EXPECT_EQ(t.getHeader().getMipMapCount(), 0u);
    EXPECT_EQ(t.getData().getDataSize(), 8u * 8 * 4 * 2);
    // Nearest sampling maps output (7, 3) to source (14, 6), twice each coordinate. The expected
    // texel is built from surface, level and position, so a texel taken from another place shows
    // up as a difference.
    for (unsigned int s = 0; s < 2; ++s)
        EXPECT_PIXEL_EQ(placeTexel<uint8>(s, 0, 14, 6), (texel<uint8>(t, s, 0, 7, 3)));

    CYOLTexture grown = makeTexture<uint16>(2, 2, 0, 3,
                                            [](unsigned int s, unsigned int, unsigned int x, unsigned int y)
                                            { return placeTexel<uint16>(s, 0, x, y); });
    // The two axes scale differently: output (3, 5) maps to 3 * 2 / 4 and 5 * 2 / 6, both
    // truncated to 1, the last texel of the 2 x 2 source. A uint16 texel takes 8 bytes, hence the
    // 8 in the size.
    lib().Resize(grown.getHeader(), grown.getData(), 4, 6, 0);
    EXPECT_EQ(grown.getData().getDataSize(), 4u * 6 * 8 * 3);
    for (unsigned int s = 0; s < 3; ++s)
        EXPECT_PIXEL_EQ(placeTexel<uint16>(s, 0, 1, 1), (texel<uint16>(grown, s, 0, 3, 5)));
}

// Resize has to check its arguments before it changes anything, so that a caller who catches the
// exception still holds a usable texture. Header and data are therefore both compared with their
// state before the call.
TEST(Resize, refuses_bad_requests_before_touching_the_texture)
{
    auto fill = [](unsigned int, unsigned int, unsigned int x, unsigned int y)
    { return placeTexel<uint8>(0, 0, x, y); };
    struct Case
    {
        PixelType type;
        unsigned int w, h;
        int mode;
        const char *message;
    } cases[] = {
        {ePT_DX10_R8G8B8A8_UNORM, 8, 8, 3, "Unrecognised resize mode."},
        {ePT_DX10_R8G8B8A8_UNORM, 8, 8, -1, "Unrecognised resize mode."},
        {ePT_DX10_R8G8B8A8_UNORM, 0, 8, 1, "Cannot resize texture to the requested dimensions."},
        {ePT_DX10_R8G8B8A8_UNORM, 8, 0, 1, "Cannot resize texture to the requested dimensions."},
        {ePT_G16R16, 8, 8, 1, "Cannot resize texture of non-standard pixel type."},
        {ePT_NONE, 8, 8, 1, "Could not retrieve PixelFormat object."},
    };
    for (const Case &c : cases)
    {
        CYOLTexture t = makeTexture<uint8>(4, 4, 2, 1, fill);
        // The type is replaced after the texels are laid out, so in the last two cases the header
        // no longer matches the data. That is harmless as long as Resize refuses the type before
        // it reads a texel.
        t.getHeader().setPixelType(c.type);
        const CYOLTexture before = t;
        EXPECT_EQ(c.message, thrownMessage([&] { lib().Resize(t.getHeader(), t.getData(), c.w, c.h, c.mode); }));
        EXPECT_EQ(t.getHeader().getWidth(), 4u);
        EXPECT_EQ(t.getHeader().getMipMapCount(), 2u);
        ASSERT_EQ(t.getData().getDataSize(), before.getData().getDataSize());
        EXPECT_EQ(0, std::memcmp(t.getData().getData(), before.getData().getData(), t.getData().getDataSize()));
    }
}

// The result is written in place into the top-left corner, and rows keep the source's stride.
// Output row y therefore starts at img[y * 16], not at img[y * 8].
TEST(DownSizeImage, shrinks_a_square_corner_to_corner_into_the_top_left)
{
    std::vector<Pixel<float32>> img(16 * 16);
    // Red and green hold the texel's own coordinates. Blending along such a ramp gives the sampled
    // position itself, so the checks below read positions straight from the colours.
    for (unsigned int y = 0; y < 16; ++y)
        for (unsigned int x = 0; x < 16; ++x)
            img[y * 16 + x] = px<float32>(float(x), float(y), 0.5f, 1.0f);
    // Corner alignment makes the step (16 - 1) / (8 - 1) = 15 / 7, about 2.143, instead of 2.
    // Column 7 then lands on column 15, within the small float error that EXPECT_NEAR allows.
    ASSERT_TRUE(DownSizeImage(img.data(), 16, 16, 8, 8));
    EXPECT_PIXEL_EQ(px<float32>(0.0f, 0.0f, 0.5f, 1.0f), img[0]);
    EXPECT_NEAR(img[7][0], 15.0f, 1e-4); // last column lands on source column 15
    EXPECT_NEAR(img[7 * 16 + 7][1], 15.0f, 1e-4);
    EXPECT_NEAR(img[16 + 1][0], 15.0f / 7.0f, 1e-4);
    EXPECT_PIXEL_EQ(px<float32>(8.0f, 0.0f, 0.5f, 1.0f), img[8]); // outside the corner: untouched

    // 256 -> 248: the running position passes 255 but nothing beyond the image is read.
    std::vector<Pixel<uint8>> big(256 * 256, px<uint8>(9, 9, 9, 9));
    ASSERT_TRUE(DownSizeImage(big.data(), 256, 256, 248, 248));
    EXPECT_PIXEL_EQ(px<uint8>(9, 9, 9, 9), big[247 * 256 + 247]);

    std::vector<Pixel<uint8>> one = {px<uint8>(1, 2, 3, 4), px<uint8>(5, 6, 7, 8), px<uint8>(9, 9, 9, 9),
                                     px<uint8>(9, 9, 9, 9)};
    // A single output texel has no second corner to align, as the step would be (2 - 1) / (1 - 1).
    // The expected result is the top-left source texel.
    ASSERT_TRUE(DownSizeImage(one.data(), 2, 2, 1, 1));
    EXPECT_PIXEL_EQ(px<uint8>(1, 2, 3, 4), one[0]);
}

TEST(DownSizeImage, refuses_non_square_images_and_sizes_that_do_not_shrink)
{
    std::vector<Pixel<uint16>> img(16 * 16, px<uint16>(1, 2, 3, 4));
    // One differing texel breaks the uniform image, since resampling equal texels would leave the
    // same bytes and a wrongly accepted request could go unnoticed.
    img[5] = px<uint16>(7, 7, 7, 7);
    const std::vector<Pixel<uint16>> before = img;
    // The three refusals are a source that is not square, a width that stays at 16 and a target
    // height of zero. Each has to return false and leave the buffer as it was.
    EXPECT_FALSE(DownSizeImage(img.data(), 16, 8, 8, 4));
    EXPECT_FALSE(DownSizeImage(img.data(), 16, 16, 16, 8));
    EXPECT_FALSE(DownSizeImage(img.data(), 16, 16, 8, 0));
    EXPECT_EQ(0, std::memcmp(img.data(), before.data(), img.size() * sizeof(img[0])));
}

// The weights need not add up to 1: 3 and 1 count as 0.75 and 0.25, so red is 100 * 0.75 = 75,
// green 100 * 0.25 = 25 and blue 12 * 0.25 = 3. Alpha is the same on both sides and has to stay at
// 255.
TEST(InterpolateColors, blends_with_normalised_weights_and_truncates_integers)
{
    EXPECT_PIXEL_EQ(px<uint8>(75, 25, 3, 255),
                    InterpolateColors(px<uint8>(100, 0, 0, 255), 3.0f, px<uint8>(0, 100, 12, 255), 1.0f));
    EXPECT_PIXEL_EQ(
        px<float32>(0.25f, 0.75f, 0.0f, 1.0f),
        InterpolateColors(px<float32>(0.0f, 1.0f, 0.0f, 1.0f), 0.5f, px<float32>(0.5f, 0.5f, 0.0f, 1.0f), 0.5f));
}
