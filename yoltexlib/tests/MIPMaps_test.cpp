// MIP-chain generation (alpha-weighted 2 x 2 box filter) and tinted MIP levels.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "ImageOps.h"
#include "ImageOpsTestUtil.h"

using namespace yoltexlib;
using namespace texproc_test;

// Checks how MIP levels are made and tinted, first on bare texel arrays through TextureMipmap2x2
// and ColourMipmap, then on whole textures through RegenerateMIPMaps and ColourMipmaps. Textures
// are filled by a function of surface, level, x and y, so a texel read from the wrong place shows
// up as a wrong value. RegenerateMIPMaps takes the number of levels below the top one and then the
// last level whose existing texels are to stay. Several tests also compare header and data size
// afterwards, because changing the level count moves the surfaces.
TEST(MipFilter, weights_colour_by_alpha_and_truncates)
{
    // Colour is the sum of colour times alpha over the sum of alphas. In the first case red is 255
    // x 255 / 510 = 127.5, cut to 127, where a plain mean over four texels would give 63; alpha is
    // the plain mean, 510 / 4, also cut to 127.
    struct Case
    {
        Pixel<uint8> in[4];
        Pixel<uint8> out;
    } cases[] = {
        // The transparent pair adds no colour.
        {{px<uint8>(255, 0, 0, 255), px<uint8>(0, 0, 255, 255), px<uint8>(0, 0, 0, 0), px<uint8>(0, 0, 0, 0)},
         px<uint8>(127, 0, 127, 127)},
        // All transparent: plain mean, alpha 0.
        {{px<uint8>(10, 20, 30, 0), px<uint8>(10, 20, 30, 0), px<uint8>(10, 20, 30, 0), px<uint8>(10, 20, 30, 0)},
         px<uint8>(10, 20, 30, 0)},
        // Truncation: equal texels of colour 1 and alpha 41 come out one lower.
        {{px<uint8>(1, 1, 1, 41), px<uint8>(1, 1, 1, 41), px<uint8>(1, 1, 1, 41), px<uint8>(1, 1, 1, 41)},
         px<uint8>(0, 0, 0, 41)},
    };
    for (const Case &c : cases)
    {
        Pixel<uint8> out;
        TextureMipmap2x2(c.in, &out, 2, 2);
        EXPECT_PIXEL_EQ(c.out, out);
    }
    // Two texels are fewer than the 3 x 2 asked for below, so the sizes have to be checked before
    // any texel is read.
    Pixel<uint8> dummy[2] = {};
    EXPECT_EQ("Dimensions have to be greater than 0 when generating MIP-map levels.\n",
              thrownMessage([&] { TextureMipmap2x2(dummy, dummy, 0, 2); }));
    EXPECT_EQ("Dimensions have to be powers of 2 when generating MIP-map levels.\n",
              thrownMessage([&] { TextureMipmap2x2(dummy, dummy, 3, 2); }));
}

template<typename T>
class MipChain : public ::testing::Test
{
};
TYPED_TEST_SUITE(MipChain, ChannelTypes);

// One-high and one-wide chains double their line before filtering, so opaque parents give their
// plain average: truncated in integer channels, exact in float.
TYPED_TEST(MipChain, one_texel_wide_and_high_levels_average_their_two_parents)
{
    typedef TypeParam T;
    const bool isFloat = std::is_floating_point<T>::value;
    const T full = ChannelTraits<T>::full();
    // The four values pair up to odd sums, 10 + 21 = 31 and 40 + 61 = 101, so truncation shows in
    // integer channels. Full alpha gives both parents the same weight.
    auto line = [full](unsigned int i)
    {
        const T v[4] = {T(10), T(21), T(40), T(61)};
        return px<T>(v[i], T(v[i] + 1), T(0), full);
    };
    // Expected value: truncated in integer channels, exact in float.
    auto e = [isFloat](double intValue, double floatValue) { return T(isFloat ? floatValue : intValue); };
    for (bool wide : {true, false})
    {
        CYOLTexture t = makeTexture<T>(wide ? 4 : 1, wide ? 1 : 4, 0, 1,
                                       [&](unsigned int, unsigned int, unsigned int x, unsigned int y)
                                       { return line(wide ? x : y); });
        lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 2, 0);
        ASSERT_EQ(t.getHeader().getMipMapCount(), 2u);
        // Four, two and one texels make 7.
        ASSERT_EQ(t.getData().getDataSize(), 7 * sizeof(Pixel<T>));
        EXPECT_PIXEL_EQ(px<T>(e(15, 15.5), e(16, 16.5), T(0), full), (texel<T>(t, 0, 1, 0, 0)));
        EXPECT_PIXEL_EQ(px<T>(e(50, 50.5), e(51, 51.5), T(0), full), (texel<T>(t, 0, 1, wide ? 1 : 0, wide ? 0 : 1)));
        // Level 2 is made from the stored level 1, not from the top level. Integers give (15 + 50)
        // / 2 = 32.5, cut to 32, while the mean of 10, 21, 40 and 61 is 33, which float reaches.
        EXPECT_PIXEL_EQ(px<T>(e(32, 33), e(33, 34), T(0), full), (texel<T>(t, 0, 2, 0, 0)));
    }
}

TYPED_TEST(MipChain, counts_past_the_one_by_one_level_are_refused)
{
    typedef TypeParam T;
    CYOLTexture t = makeTexture<T>(2, 2, 0, 2,
                                   [](unsigned int s, unsigned int, unsigned int, unsigned int)
                                   { return px<T>(T(4 + s), T(8), T(12), ChannelTraits<T>::full()); });
    // A 2 x 2 texture allows one level below the top, so asking for 3 must be refused before the
    // header or data change; this copy is what they are compared with.
    const CYOLTexture before = t;
    EXPECT_EQ("MIP-map count exceeds the levels the texture's sides allow.",
              thrownMessage([&] { lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 3, 0); }));
    EXPECT_EQ(t.getHeader().getMipMapCount(), 0u);
    ASSERT_EQ(t.getData().getDataSize(), before.getData().getDataSize());
    EXPECT_EQ(0, std::memcmp(t.getData().getData(), before.getData().getData(), t.getData().getDataSize()));
}

TEST(MipChainSurfaces, each_surface_keeps_its_top_level_and_gets_its_own_chain)
{
    CYOLTexture t = makeTexture<uint16>(4, 4, 0, 3,
                                        [](unsigned int s, unsigned int, unsigned int x, unsigned int y)
                                        { return px<uint16>(uint16(100 * s + 4 * y + x), 0, 0, 65535); });
    // Each surface grows from 16 to 16 + 4 + 1 = 21 texels, so surface 1 moves from texel 16 to
    // texel 21 and its top level has to be copied to the new place.
    const CYOLTexture original = t;
    lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 2, 0);
    ASSERT_EQ(t.getData().getDataSize(), 3 * 21 * sizeof(Pixel<uint16>));
    for (unsigned int s = 0; s < 3; ++s)
    {
        for (unsigned int y = 0; y < 4; ++y)
            for (unsigned int x = 0; x < 4; ++x)
                EXPECT_PIXEL_EQ((texel<uint16>(const_cast<CYOLTexture &>(original), s, 0, x, y)),
                                (texel<uint16>(t, s, 0, x, y)));
        // Mean of 0, 1, 4, 5 (plus the surface's offset) is 2.5.
        EXPECT_EQ(texel<uint16>(t, s, 1, 0, 0)[0], 100 * s + 2);
        EXPECT_EQ(texel<uint16>(t, s, 2, 0, 0)[0], 100 * s + 7); // mean of 2, 4, 10, 12 = 7
    }
}

TEST(MipChainFirst, levels_above_first_keep_their_texels_and_missing_levels_are_made)
{
    CYOLTexture t = makeTexture<uint8>(4, 4, 2, 1,
                                       [](unsigned int, unsigned int l, unsigned int, unsigned int)
                                       { return px<uint8>(uint8(50 * l + 10), 0, 0, 255); });
    // Levels start as 10, 60 and 110. With 1 as the last argument level 1 keeps its 60 and level 2
    // is remade from it; starting from level 0 would have made both 10.
    lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 2, 1);
    EXPECT_EQ(texel<uint8>(t, 0, 1, 0, 0)[0], 60); // kept
    EXPECT_EQ(texel<uint8>(t, 0, 2, 0, 0)[0], 60); // made from level 1

    CYOLTexture grown = makeTexture<uint8>(
        4, 4, 0, 1, [](unsigned int, unsigned int, unsigned int, unsigned int) { return px<uint8>(30, 0, 0, 255); });
    // The last argument asks to keep levels up to 2, but the texture has none below the top, so
    // levels 1 and 2 must be made all the same.
    lib().RegenerateMIPMaps(grown.getHeader(), grown.getData(), 2, 2);
    EXPECT_EQ(texel<uint8>(grown, 0, 1, 0, 0)[0], 30);
    EXPECT_EQ(texel<uint8>(grown, 0, 2, 0, 0)[0], 30);
}

TEST(MipChainErrors, non_power_of_two_textures_only_lose_their_levels)
{
    auto fill = [](unsigned int s, unsigned int l, unsigned int x, unsigned int y)
    { return placeTexel<uint8>(s, l, x % 200, y); };
    CYOLTexture dropped = makeTexture<uint8>(100, 60, 2, 2, fill);
    // Dropping levels needs no filtering, so sides of 100 and 60 are accepted when the count is 0.
    lib().RegenerateMIPMaps(dropped.getHeader(), dropped.getData(), 0, 0);
    EXPECT_EQ(dropped.getHeader().getMipMapCount(), 0u);
    EXPECT_EQ(dropped.getData().getDataSize(), 2u * 100 * 60 * 4);
    EXPECT_PIXEL_EQ(placeTexel<uint8>(1, 0, 99, 59), (texel<uint8>(dropped, 1, 0, 99, 59)));

    CYOLTexture refused = makeTexture<uint8>(100, 60, 2, 2, fill);
    // The request fails, yet the old levels are gone afterwards: the count is 0 and surface 1 has
    // moved up behind the top level of surface 0.
    EXPECT_EQ("Cannot generate MIP-maps for non-power of two textures.",
              thrownMessage([&] { lib().RegenerateMIPMaps(refused.getHeader(), refused.getData(), 1, 0); }));
    // Header and data agree: surface 1 is still found where the header says.
    EXPECT_EQ(refused.getHeader().getMipMapCount(), 0u);
    EXPECT_EQ(refused.getData().getDataSize(), refused.getHeader().getTotalTextureSize());
    EXPECT_PIXEL_EQ(placeTexel<uint8>(1, 0, 7, 3), (texel<uint8>(refused, 1, 0, 7, 3)));

    CYOLTexture packed = makeTexture<uint8>(4, 4, 0, 1, fill);
    packed.getHeader().setPixelType(ePT_G16R16);
    EXPECT_EQ("Regenerate MIP-maps requested for non-standard pixel type.",
              thrownMessage([&] { lib().RegenerateMIPMaps(packed.getHeader(), packed.getData(), 1, 0); }));
}

TEST(ColourMip, tints_by_level_with_a_grey_that_cannot_overflow)
{
    // The grey is 135, which equals (100 + 2 x 200 + 40) / 4, and the level picks the channels
    // that receive it; the others become 0 and alpha stays. Level 0 is untouched, and the six
    // tints repeat, so level 7 looks like level 1.
    struct Case
    {
        unsigned int level;
        Pixel<uint8> out;
    } cases[] = {
        {0, px<uint8>(100, 200, 40, 77)}, {1, px<uint8>(0, 135, 0, 77)},   {2, px<uint8>(0, 0, 135, 77)},
        {3, px<uint8>(0, 135, 135, 77)},  {4, px<uint8>(135, 0, 135, 77)}, {5, px<uint8>(135, 135, 0, 77)},
        {6, px<uint8>(135, 0, 0, 77)},    {7, px<uint8>(0, 135, 0, 77)},
    };
    for (const Case &c : cases)
    {
        Pixel<uint8> p = px<uint8>(100, 200, 40, 77);
        ColourMipmap(&p, &p, 1, 1, c.level);
        EXPECT_PIXEL_EQ(c.out, p) << "level " << c.level;
    }
    // Adding these channels in 32 bits would wrap, yet the grey of three full channels must be
    // full again.
    Pixel<uint32> big = px<uint32>(4294967295u, 4294967295u, 4294967295u, 9);
    ColourMipmap(&big, &big, 1, 1, 1);
    EXPECT_PIXEL_EQ(px<uint32>(0, 4294967295u, 0, 9), big);
}

TEST(ColourMip, colours_levels_from_first_on_in_every_surface)
{
    CYOLTexture t = makeTexture<float32>(4, 4, 2, 2,
                                         [](unsigned int, unsigned int, unsigned int, unsigned int)
                                         { return px<float32>(0.5f, 0.5f, 0.5f, 1.0f); });
    // Colouring starts at level 2 here, and the tint follows the level's own number: level 2 turns
    // blue, not green as the first tint would be.
    lib().ColourMipmaps(t.getHeader(), t.getData(), 2);
    for (unsigned int s = 0; s < 2; ++s)
    {
        EXPECT_PIXEL_EQ(px<float32>(0.5f, 0.5f, 0.5f, 1.0f), (texel<float32>(t, s, 0, 3, 3)));
        EXPECT_PIXEL_EQ(px<float32>(0.5f, 0.5f, 0.5f, 1.0f), (texel<float32>(t, s, 1, 1, 1)));
        EXPECT_PIXEL_EQ(px<float32>(0.0f, 0.0f, 0.5f, 1.0f), (texel<float32>(t, s, 2, 0, 0)));
    }
}
