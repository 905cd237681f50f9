// Normal maps from the blue-channel heights of float textures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ImageOps.h"
#include "ImageOpsTestUtil.h"

using namespace yoltexlib;
using namespace texproc_test;

namespace
{

    // Turns heights in the blue channel of float textures into normals and compares them with
    // values worked out by hand. A texel's slopes come from its right neighbour and the one above,
    // wrapping at the edges; the normal has green as its upward axis and is stored as n x 0.5 +
    // 0.5. Most inputs come from heights, and lib().NormalMap converts them in place, while one
    // test calls TextureBumpmap directly to compare separate and shared buffers.
    void expectNear(const Pixel<float32> &expected, const Pixel<float32> &actual)
    {
        for (unsigned int k = 0; k < 4; ++k)
            EXPECT_NEAR(expected[k], actual[k], 1e-6) << "channel " << k;
    }

    CYOLTexture heights(unsigned int w, unsigned int h, float (*height)(unsigned int x, unsigned int y),
                        unsigned int mips = 0, unsigned int surfaces = 1)
    {
        // Red, green and alpha hold values that are no heights, so reading the wrong channel
        // shows. The offset of 0.01 per surface cancels out in differences, so equal slopes give
        // equal normals on every surface.
        return makeTexture<float32>(
            w, h, mips, surfaces,
            [height](unsigned int s, unsigned int l, unsigned int x, unsigned int y)
            { return px<float32>(0.3f, float(l), height(x, y) + 0.01f * float(s), 0.2f); },
            surfaces == 6);
    }

} // namespace

TEST(NormalMap, flat_fields_point_straight_up_in_green)
{
    const Pixel<float32> up = px<float32>(0.5f, 1.0f, 0.5f, 1.0f);
    CYOLTexture flat = heights(3, 2, [](unsigned int, unsigned int) { return 0.7f; });
    lib().NormalMap(flat.getHeader(), flat.getData(), 5.0f);
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 3; ++x)
            expectNear(up, texel<float32>(flat, 0, 0, x, y));

    CYOLTexture unscaled = heights(2, 2, [](unsigned int x, unsigned int y) { return 0.25f * float(x + 2 * y); });
    // A scale of 0 flattens any slope, so these uneven heights must also give the upright normal.
    lib().NormalMap(unscaled.getHeader(), unscaled.getData(), 0.0f);
    expectNear(up, texel<float32>(unscaled, 0, 0, 1, 1));

    CYOLTexture single = heights(1, 1, [](unsigned int, unsigned int) { return 0.9f; });
    // With a single texel both neighbours wrap to the texel itself, so the differences are 0.
    lib().NormalMap(single.getHeader(), single.getData(), 3.0f);
    expectNear(up, texel<float32>(single, 0, 0, 0, 0));
}

TEST(NormalMap, slopes_tilt_the_normal_and_wrap_at_the_edges)
{
    // Texel 0 rises by 0.1 to the right, which the expected values double to a slope of 0.2. Green
    // is 0.5 + 0.5 / sqrt(1.04) = 0.990290 and blue 0.5 - 0.5 x 0.2 / sqrt(1.04) = 0.401942.
    CYOLTexture ramp = heights(4, 3, [](unsigned int x, unsigned int) { return 0.1f * float(x); });
    lib().NormalMap(ramp.getHeader(), ramp.getData(), 1.0f);
    for (unsigned int y = 0; y < 3; ++y)
    {
        const Pixel<float32> &first = texel<float32>(ramp, 0, 0, 0, y);
        EXPECT_NEAR(first[0], 0.5f, 1e-6);
        EXPECT_NEAR(first[1], 0.990290f, 1e-6);
        EXPECT_NEAR(first[2], 0.401942f, 1e-6);
        // The last texel's right neighbour is texel 0: dx = -0.3.
        const Pixel<float32> &last = texel<float32>(ramp, 0, 0, 3, y);
        EXPECT_NEAR(last[1], 0.928746f, 1e-6);
        EXPECT_NEAR(last[2], 0.757248f, 1e-6);
    }

    // A step of 0.5 into the row above; row 0 wraps to the last row.
    CYOLTexture step = heights(2, 2, [](unsigned int, unsigned int y) { return y == 0 ? 0.5f : 0.0f; });
    lib().NormalMap(step.getHeader(), step.getData(), 1.0f);
    // The doubled step is a slope of 1, so red and green are both 0.5 + 0.5 / sqrt(2) = 0.853553.
    // In row 0 the step is downwards and red mirrors to 0.146447.
    expectNear(px<float32>(0.853553f, 0.853553f, 0.5f, 1.0f), texel<float32>(step, 0, 0, 1, 1));
    expectNear(px<float32>(0.146447f, 0.853553f, 0.5f, 1.0f), texel<float32>(step, 0, 0, 0, 0));
}

TEST(NormalMap, in_place_result_equals_a_separate_output)
{
    std::vector<Pixel<float32>> src(7 * 5);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = px<float32>(0.0f, 0.0f, float((i * 37) % 11) / 11.0f, 0.0f);
    std::vector<Pixel<float32>> separate(src.size());
    std::vector<Pixel<float32>> inPlace = src;
    ASSERT_TRUE(TextureBumpmap(src.data(), separate.data(), 7, 5, 2.5f));
    // Neighbours are still needed as heights after their own texels are converted, above all
    // across the wrapped edges, so an in-place run must not read back a normal it has just
    // written.
    ASSERT_TRUE(TextureBumpmap(inPlace.data(), inPlace.data(), 7, 5, 2.5f));
    EXPECT_EQ(0, std::memcmp(separate.data(), inPlace.data(), src.size() * sizeof(src[0])));
}

TEST(NormalMap, each_cube_face_top_level_is_converted_and_mip_levels_are_kept)
{
    CYOLTexture cube = heights(
        4, 4, [](unsigned int x, unsigned int) { return 0.1f * float(x); }, 1, 6);
    const CYOLTexture before = cube;
    lib().NormalMap(cube.getHeader(), cube.getData(), 1.0f);
    for (unsigned int s = 0; s < 6; ++s)
    {
        // Each face must give the value of the plain ramp, and level 1 must keep its input.
        EXPECT_NEAR(texel<float32>(cube, s, 0, 0, 2)[2], 0.401942f, 1e-6) << "face " << s;
        EXPECT_PIXEL_EQ((texel<float32>(const_cast<CYOLTexture &>(before), s, 1, 1, 1)),
                        (texel<float32>(cube, s, 1, 1, 1)));
    }
}

TEST(NormalMap, refuses_data_that_is_not_float)
{
    CYOLTexture t = makeTexture<uint8>(
        4, 4, 0, 1, [](unsigned int, unsigned int, unsigned int, unsigned int) { return px<uint8>(1, 2, 3, 4); });
    EXPECT_EQ("Normal map generation requires float precision data.",
              thrownMessage([&] { lib().NormalMap(t.getHeader(), t.getData(), 1.0f); }));
    EXPECT_PIXEL_EQ(px<uint8>(1, 2, 3, 4), (texel<uint8>(t, 0, 0, 3, 3)));
}
