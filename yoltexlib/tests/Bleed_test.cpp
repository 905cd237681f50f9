// Colour bleeding: MIP levels that ignore bleed-coloured texels, and four-pass neighbour filling.
#include <gtest/gtest.h>

#include <type_traits>

#include "ImageOps.h"
#include "ImageOpsTestUtil.h"

using namespace yoltexlib;
using namespace texproc_test;

// Runs the filling tests once per channel type. They hand Bleed a base image and a bleed colour
// and read the result back in place, while the BleedMip tests below use fixed types because their
// expected numbers depend on integer rounding.
template<typename T>
class BleedT : public ::testing::Test
{
};
TYPED_TEST_SUITE(BleedT, ChannelTypes);

TYPED_TEST(BleedT, one_used_texel_fills_everything_within_four_steps)
{
    typedef TypeParam T;
    const T full = ChannelTraits<T>::full();
    // Red differs from this bleed colour in blue alone, so a comparison that skipped a colour
    // channel would take the used texel for an unused one.
    const Pixel<T> magenta = px<T>(full, T(0), full, full);
    const Pixel<T> red = px<T>(full, T(0), T(0), full);
    // Non-power-of-two sides: no MIP building, only the filling.
    CYOLTexture t = makeTexture<T>(7, 2, 0, 1,
                                   [&](unsigned int, unsigned int, unsigned int x, unsigned int y)
                                   { return x == 0 && y == 0 ? red : magenta; });
    // The fill grows by one texel a pass: column 1 is reached in the first, column 4 in the
    // fourth, and columns 5 and 6 stay magenta. Texel (4, 1) is five steps away along the axes, so
    // it turns red in time because diagonal neighbours count.
    lib().Bleed<T>(t.getHeader(), t.getData(), magenta);
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 7; ++x)
            EXPECT_PIXEL_EQ(x <= 4 ? red : magenta, (texel<T>(t, 0, 0, x, y))) << x << "," << y;

    CYOLTexture square = makeTexture<T>(4, 4, 0, 1,
                                        [&](unsigned int, unsigned int, unsigned int x, unsigned int y)
                                        { return x == 0 && y == 0 ? red : magenta; });
    lib().Bleed<T>(square.getHeader(), square.getData(), magenta);
    // The far corner is three diagonal steps from the red texel but six along the axes.
    EXPECT_PIXEL_EQ(red, (texel<T>(square, 0, 0, 3, 3)));
}

TYPED_TEST(BleedT, fills_with_the_truncated_mean_of_used_neighbours_and_keeps_alpha)
{
    typedef TypeParam T;
    const bool isFloat = std::is_floating_point<T>::value;
    // Alpha 9 differs from the middle texel's alpha 5, so the match with the bleed colour has to
    // rest on the colour channels.
    const Pixel<T> bleed = px<T>(T(0), T(0), T(0), T(9));
    // Row: used (10), bleed, used (21); the middle texel takes (10 + 21) / 2 and keeps alpha 5.
    CYOLTexture t =
        makeTexture<T>(3, 1, 0, 1,
                       [&](unsigned int, unsigned int, unsigned int x, unsigned int) {
                           return x == 1 ? px<T>(T(0), T(0), T(0), T(5)) : px<T>(T(x == 0 ? 10 : 21), T(1), T(2), T(3));
                       });
    lib().Bleed<T>(t.getHeader(), t.getData(), bleed);
    // Red is 31 / 2, cut to 15 in the integer types. Alpha stays 5, neither the neighbours' 3 nor
    // the bleed colour's 9.
    EXPECT_PIXEL_EQ(px<T>(isFloat ? T(15.5) : T(15), T(1), T(2), T(5)), (texel<T>(t, 0, 0, 1, 0)));
}

TEST(BleedMip, blocks_ignore_bleed_coloured_texels)
{
    const Pixel<uint8> magenta = px<uint8>(255, 0, 255, 255);
    // Bleed-coloured texels are left out of the divisor as well as the sum: the first case gives
    // alpha 255 / 2 = 127, where dividing by all four would give 63.
    struct Case
    {
        Pixel<uint8> in[4];
        Pixel<uint8> out;
    } cases[] = {
        // Opaque and transparent used texels: colour of the opaque one, alpha 255 / 2.
        {{px<uint8>(200, 10, 20, 255), px<uint8>(0, 90, 0, 0), magenta, magenta}, px<uint8>(200, 10, 20, 127)},
        // Both used texels transparent: plain mean, alpha 0.
        {{px<uint8>(200, 0, 0, 0), magenta, px<uint8>(100, 0, 0, 0), magenta}, px<uint8>(150, 0, 0, 0)},
        // Wholly bleed colour (alphas ignored): the bleed colour, fully opaque.
        {{px<uint8>(255, 0, 255, 3), magenta, magenta, px<uint8>(255, 0, 255, 0)}, px<uint8>(255, 0, 255, 255)},
    };
    for (const Case &c : cases)
    {
        Pixel<uint8> out;
        // Stops here on a false return, so out is compared after a successful call.
        ASSERT_TRUE(BleedTextureMIPmap_2x2(c.in, &out, 2, 2, magenta));
        EXPECT_PIXEL_EQ(c.out, out);
    }
    // Four different alphas over one colour still count as wholly bleed, and the result's alpha is
    // full, not the bleed colour's 0.
    Pixel<float32> allBleed[4] = {px<float32>(0.5f, 0.5f, 0.5f, 0.2f), px<float32>(0.5f, 0.5f, 0.5f, 0.0f),
                                  px<float32>(0.5f, 0.5f, 0.5f, 0.3f), px<float32>(0.5f, 0.5f, 0.5f, 0.9f)};
    Pixel<float32> out;
    BleedTextureMIPmap_2x2(allBleed, &out, 2, 2, px<float32>(0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_PIXEL_EQ(px<float32>(0.5f, 0.5f, 0.5f, 1.0f), out);

    // One buffer can serve as source and target because both calls are expected to throw. A zero
    // side has its own message, separate from the power-of-two one.
    Pixel<uint8> dummy[4] = {};
    EXPECT_EQ("BleedTextureMIPmap_2x2: Dimension have to be greater than 0.\n",
              thrownMessage([&] { BleedTextureMIPmap_2x2(dummy, dummy, 2, 0, magenta); }));
    EXPECT_EQ("BleedTextureMIPmap_2x2: dimensions have to be power of 2.\n",
              thrownMessage([&] { BleedTextureMIPmap_2x2(dummy, dummy, 2, 3, magenta); }));
}

TEST(BleedMip, one_wide_chains_count_each_texel_twice_and_are_then_filled)
{
    const Pixel<uint8> magenta = px<uint8>(255, 0, 255, 255);
    // Level 1 comes out as 20, bleed, 100, 7 before any filling, and the checks below follow those
    // four values down the chain.
    const uint8 column[8] = {10, 30, 0, 0, 100, 0, 7, 7}; // 0 marks the bleed colour
    // The lower levels start with red 1, a value that none of the expected results share, so a
    // level left unbuilt would show.
    CYOLTexture t = makeTexture<uint8>(1, 8, 3, 1,
                                       [&](unsigned int, unsigned int l, unsigned int, unsigned int y) {
                                           return l == 0 ? (column[y] == 0 ? magenta : px<uint8>(column[y], 0, 0, 255))
                                                         : px<uint8>(1, 1, 1, 1);
                                       });
    lib().Bleed<uint8>(t.getHeader(), t.getData(), magenta);
    // Counting both texels twice leaves the mean alone: (10 + 10 + 30 + 30) / 4 is also 20.
    EXPECT_EQ(texel<uint8>(t, 0, 1, 0, 0)[0], 20);  // (10 + 30) / 2
    EXPECT_EQ(texel<uint8>(t, 0, 1, 0, 2)[0], 100); // 100 and the bleed colour
    EXPECT_EQ(texel<uint8>(t, 0, 1, 0, 3)[0], 7);
    // Level 1 texel 1 was wholly bleed colour, then filled from its neighbours 20 and 100.
    EXPECT_EQ(texel<uint8>(t, 0, 1, 0, 1)[0], 60);
    // The wholly bleed block was written opaque, and filling then changed its colour but not its
    // alpha.
    EXPECT_EQ(texel<uint8>(t, 0, 1, 0, 1)[3], 255);
    // Levels are built before filling: level 2 ignored that bleed-coloured texel.
    EXPECT_EQ(texel<uint8>(t, 0, 2, 0, 0)[0], 20);
    // Filling level 1 first would not alter this value, but it would make the one before it (20 +
    // 60) / 2 = 40.
    EXPECT_EQ(texel<uint8>(t, 0, 2, 0, 1)[0], 53); // (100 + 7) / 2
    EXPECT_EQ(texel<uint8>(t, 0, 3, 0, 0)[0], 36); // (20 + 53) / 2
    // Level 0 texel 2 took its one used neighbour's colour.
    EXPECT_PIXEL_EQ(px<uint8>(30, 0, 0, 255), (texel<uint8>(t, 0, 0, 0, 2)));
}

TEST(BleedMip, non_power_of_two_textures_keep_their_mip_levels)
{
    const Pixel<uint16> bleed = px<uint16>(1, 2, 3, 4);
    CYOLTexture t =
        makeTexture<uint16>(3, 2, 1, 1,
                            [&](unsigned int, unsigned int l, unsigned int x, unsigned int) {
                                return l == 1 ? px<uint16>(77, 77, 77, 77) : (x == 0 ? px<uint16>(9, 9, 9, 9) : bleed);
                            });
    lib().Bleed<uint16>(t.getHeader(), t.getData(), bleed);
    // Rebuilding the level from the base image would have replaced 77, and the filling passes over
    // it because it is not the bleed colour.
    EXPECT_PIXEL_EQ(px<uint16>(77, 77, 77, 77), (texel<uint16>(t, 0, 1, 0, 0)));
    // Column 2 is two texels from the used column, so it is filled in the second pass. Its alpha 4
    // is its own.
    EXPECT_PIXEL_EQ(px<uint16>(9, 9, 9, 4), (texel<uint16>(t, 0, 0, 2, 1)));

    // The template argument must agree with the header's pixel type: here the texels have 16-bit
    // channels and the call asks for 8-bit ones.
    EXPECT_EQ("Bleed colour does not match the texture's precision.",
              thrownMessage([&] { lib().Bleed<uint8>(t.getHeader(), t.getData(), px<uint8>(0, 0, 0, 0)); }));
}
