// Borders: shrunk images mirrored into their margin, cube faces bordered from their neighbours,
// and non-power-of-two textures extended with a centred mirrored margin.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ImageOps.h"
#include "ImageOpsTestUtil.h"

using namespace yoltexlib;
using namespace texproc_test;

namespace
{

    // Gives a writable reference to a texel of the base level, the level these tests mostly look
    // at. They build a texture whose texel values name their own position, run Border on it in
    // place, and then compare a margin texel with the image texel it should mirror.
    template<typename T>
    Pixel<T> &at(CYOLTexture &t, unsigned int x, unsigned int y, unsigned int surface = 0)
    {
        return texel<T>(t, surface, 0, x, y);
    }

    // Walks the full height, margin rows included, so the corners are compared too.
    template<typename T>
    void expectColumnsEqual(CYOLTexture &t, unsigned int a, unsigned int b, unsigned int surface = 0)
    {
        for (unsigned int y = 0; y < t.getHeader().getHeight(); ++y)
            EXPECT_PIXEL_EQ(at<T>(t, a, y, surface), at<T>(t, b, y, surface))
                << "columns " << a << ", " << b << " row " << y;
    }

    template<typename T>
    void expectRowsEqual(CYOLTexture &t, unsigned int a, unsigned int b, unsigned int surface = 0)
    {
        for (unsigned int x = 0; x < t.getHeader().getWidth(); ++x)
            EXPECT_PIXEL_EQ(at<T>(t, x, a, surface), at<T>(t, x, b, surface))
                << "rows " << a << ", " << b << " column " << x;
    }

    // Red holds the column, green the row and blue the surface. After a border has been made, a
    // texel's value therefore tells which place and which face it was taken from, even when
    // shrinking has blended neighbouring columns.
    CYOLTexture ramp(unsigned int w, unsigned int h, unsigned int surfaces = 1, bool cube = false)
    {
        return makeTexture<float32>(
            w, h, 0, surfaces,
            [](unsigned int s, unsigned int, unsigned int x, unsigned int y)
            { return px<float32>(float(x), float(y), float(s), 1.0f); },
            cube);
    }

} // namespace

TEST(Border, sixteen_square_with_width_four_mirrors_the_shrunk_image)
{
    CYOLTexture t = ramp(16, 16);
    // Four texels go to the margin on each side, which leaves 16 - 8 = 8 for the image. The
    // texture keeps its size, so the image has to shrink.
    lib().Border(t.getHeader(), t.getData(), 4);
    EXPECT_TRUE(t.getHeader().isBordered());
    EXPECT_EQ(t.getHeader().getWidth(), 16u);
    // The 8 x 8 shrunk image spans texels 4 to 11, corner to corner.
    EXPECT_PIXEL_EQ(px<float32>(0.0f, 0.0f, 0.0f, 1.0f), (at<float32>(t, 4, 4)));
    // The eight image columns span source columns 0 to 15 in steps of 15 / 7, so the last one
    // reaches 15 within float rounding.
    EXPECT_NEAR(at<float32>(t, 11, 11)[0], 15.0f, 1e-4);
    EXPECT_NEAR(at<float32>(t, 11, 11)[1], 15.0f, 1e-4);
    // The mirror repeats the edge texel: on the left, paired columns add up to 7 (3 with 4, 0 with
    // 7). At the bottom, paired rows add up to 23 (12 with 11, 15 with 8).
    expectColumnsEqual<float32>(t, 3, 4);
    expectColumnsEqual<float32>(t, 0, 7);
    expectRowsEqual<float32>(t, 12, 11);
    expectRowsEqual<float32>(t, 15, 8);
    // A corner is mirrored in both directions at once, so (0, 0) takes (7, 7).
    EXPECT_PIXEL_EQ(at<float32>(t, 7, 7), at<float32>(t, 0, 0));
}

TEST(Border, width_eight_keeps_a_four_row_vertical_border)
{
    CYOLTexture t = ramp(32, 32);
    lib().Border(t.getHeader(), t.getData(), 8);
    // Image 16 x 24 at columns 8..23, rows 4..27.
    EXPECT_PIXEL_EQ(px<float32>(0.0f, 0.0f, 0.0f, 1.0f), (at<float32>(t, 8, 4)));
    EXPECT_NEAR(at<float32>(t, 23, 27)[0], 31.0f, 1e-3);
    EXPECT_NEAR(at<float32>(t, 23, 27)[1], 31.0f, 1e-3);
    // With an eight-column margin the left pairs add up to 15 and the right pairs to 47, as in 24
    // with 23 and 31 with 16.
    expectColumnsEqual<float32>(t, 7, 8);
    expectColumnsEqual<float32>(t, 0, 15);
    expectColumnsEqual<float32>(t, 24, 23);
    expectColumnsEqual<float32>(t, 31, 16);
    // The rows keep a margin of four, so these pairs add up to 7 at the top and 55 at the bottom.
    expectRowsEqual<float32>(t, 3, 4);
    expectRowsEqual<float32>(t, 28, 27);
}

TEST(Border, non_square_textures_are_shrunk_whole)
{
    CYOLTexture t = ramp(32, 16, 2);
    lib().Border(t.getHeader(), t.getData(), 4);
    // The image is 24 x 8 at columns 4 to 27 and rows 4 to 11. Blue must equal s, which shows that
    // the surfaces were not mixed.
    for (unsigned int s = 0; s < 2; ++s)
    {
        EXPECT_PIXEL_EQ(px<float32>(0.0f, 0.0f, float(s), 1.0f), (at<float32>(t, 4, 4, s)));
        EXPECT_NEAR(at<float32>(t, 27, 11, s)[0], 31.0f, 1e-3);
        EXPECT_NEAR(at<float32>(t, 27, 11, s)[1], 15.0f, 1e-3);
        expectRowsEqual<float32>(t, 12, 11, s);
    }
}

template<typename T>
class BorderExtend : public ::testing::Test
{
};
TYPED_TEST_SUITE(BorderExtend, ChannelTypes);

TYPED_TEST(BorderExtend, five_by_three_is_centred_in_eight_by_four_in_every_surface)
{
    typedef TypeParam T;
    CYOLTexture t = makeTexture<T>(5, 3, 0, 2,
                                   [](unsigned int s, unsigned int, unsigned int x, unsigned int y)
                                   { return placeTexel<T>(s, 0, x, y); });
    // The sides grow to the next powers of two instead of the image shrinking. Three extra columns
    // split as 3 / 2 = 1 on the left and 2 on the right, and the one extra row goes 0 above and 1
    // below.
    lib().Border(t.getHeader(), t.getData(), 4);
    ASSERT_EQ(t.getHeader().getWidth(), 8u);
    ASSERT_EQ(t.getHeader().getHeight(), 4u);
    EXPECT_TRUE(t.getHeader().isBordered());
    ASSERT_EQ(t.getData().getDataSize(), 2 * 8 * 4 * sizeof(Pixel<T>));
    // One column on the left, two on the right, one row at the bottom.
    const unsigned int imageColumn[8] = {0, 0, 1, 2, 3, 4, 4, 3};
    // The tables give the source texel for each output place. Output column 7 mirrors back to
    // image column 3, and output row 3 repeats image row 2.
    const unsigned int imageRow[4] = {0, 1, 2, 2};
    for (unsigned int s = 0; s < 2; ++s)
        for (unsigned int y = 0; y < 4; ++y)
            for (unsigned int x = 0; x < 8; ++x)
                EXPECT_PIXEL_EQ(placeTexel<T>(s, 0, imageColumn[x], imageRow[y]), (at<T>(t, x, y, s)))
                    << "surface " << s << " at " << x << "," << y;
}

TEST(BorderCube, edge_strips_come_from_the_adjoining_faces)
{
    CYOLTexture t = ramp(16, 16, 6, true);
    lib().Border(t.getHeader(), t.getData(), 8); // cube maps always get 4 texels
    EXPECT_TRUE(t.getHeader().isBordered());
    // The image of each face is 8 x 8 at texels 4 to 11, and u runs along the shared edge.
    for (unsigned int u = 0; u < 8; ++u)
    {
        // Face 0's right border: column 12 is face 2's shrunk column 0, column 15 its column 3.
        EXPECT_PIXEL_EQ(at<float32>(t, 4, 4 + u, 2), at<float32>(t, 12, 4 + u, 0));
        // Three texels deeper into the margin means three texels deeper into the neighbouring
        // face, so the strip continues that face and is not a mirror of it.
        EXPECT_PIXEL_EQ(at<float32>(t, 7, 4 + u, 2), at<float32>(t, 15, 4 + u, 0));
        // Face 3's top row 3 is face 4's shrunk column 0, top to bottom.
        EXPECT_PIXEL_EQ(at<float32>(t, 4, 4 + u, 4), at<float32>(t, 4 + u, 3, 3));
        // Face 0's top row 3 is face 4's bottom image row.
        EXPECT_PIXEL_EQ(at<float32>(t, 4 + u, 11, 4), at<float32>(t, 4 + u, 3, 0));
    }
    // Corners keep their own mirrored texels.
    EXPECT_PIXEL_EQ(at<float32>(t, 7, 7, 1), at<float32>(t, 0, 0, 1));
    // Blue is the face number, so this corner did come from face 1.
    EXPECT_EQ(at<float32>(t, 0, 0, 1)[2], 1.0f);
}

TEST(BorderCube, non_power_of_two_cube_maps_are_left_alone)
{
    CYOLTexture t = ramp(12, 12, 6, true);
    // Border works in place, so the comparison needs a copy taken beforehand. A plain 12 x 12
    // texture would be extended, but for a cube map the call returns without an error and without
    // a change.
    const CYOLTexture before = t;
    lib().Border(t.getHeader(), t.getData(), 4);
    EXPECT_FALSE(t.getHeader().isBordered());
    EXPECT_EQ(t.getHeader().getWidth(), 12u);
    EXPECT_EQ(0, std::memcmp(t.getData().getData(), before.getData().getData(), t.getData().getDataSize()));
}

TEST(TileImage, zero_borders_change_nothing)
{
    std::vector<Pixel<uint8>> img = {px<uint8>(1, 2, 3, 4), px<uint8>(5, 6, 7, 8), px<uint8>(9, 10, 11, 12),
                                     px<uint8>(13, 14, 15, 16)};
    const std::vector<Pixel<uint8>> before = img;
    // With both borders zero the call still reports success.
    EXPECT_TRUE(TileImage(img.data(), 2, 2, 0, 0, false, false));
    EXPECT_EQ(0, std::memcmp(img.data(), before.data(), img.size() * sizeof(img[0])));
}

TEST(BorderErrors, refuses_textures_it_would_read_outside_of)
{
    // In the first four cases twice the margin uses up a whole side: 8 - 2 * 4 = 0, and for width
    // 8 the 16 columns give 16 - 2 * 8 = 0. The other two fail on the face count and on the pixel
    // type.
    struct Case
    {
        unsigned int w, h, surfaces, width;
        bool cube;
        PixelType type;
        const char *message;
    } cases[] = {
        {8, 8, 1, 4, false, ePT_A32B32G32R32F, "Texture is too small for a border of this width."},
        {16, 16, 1, 8, false, ePT_A32B32G32R32F, "Texture is too small for a border of this width."},
        {32, 8, 1, 4, false, ePT_A32B32G32R32F, "Texture is too small for a border of this width."},
        {8, 8, 6, 4, true, ePT_A32B32G32R32F, "Texture is too small for a border of this width."},
        {16, 16, 5, 4, true, ePT_A32B32G32R32F, "Cube map border requires six square faces."},
        {16, 16, 1, 4, false, ePT_G16R16, "Unrecognised precision mode for Border calculation."},
    };
    for (const Case &c : cases)
    {
        CYOLTexture t = ramp(c.w, c.h, c.surfaces, c.cube);
        // Changes the header's type and leaves the float texels as they were.
        t.getHeader().setPixelType(c.type);
        const CYOLTexture before = t;
        EXPECT_EQ(c.message, thrownMessage([&] { lib().Border(t.getHeader(), t.getData(), c.width); }))
            << c.w << "x" << c.h;
        // A refused call must leave both the flag and the texels alone, so the checks have to come
        // before any write.
        EXPECT_FALSE(t.getHeader().isBordered());
        EXPECT_EQ(0, std::memcmp(t.getData().getData(), before.getData().getData(), t.getData().getDataSize()));
    }
}

TEST(BorderExtend, the_extended_texture_keeps_room_for_its_mip_levels)
{
    CYOLTexture t = makeTexture<float32>(5, 3, 2, 2,
                                         [](unsigned int s, unsigned int, unsigned int x, unsigned int y)
                                         { return px<float32>(float(x), float(y), float(s), 1.0f); });
    lib().Border(t.getHeader(), t.getData(), 4);
    EXPECT_EQ(t.getHeader().getMipMapCount(), 2u);
    EXPECT_EQ(t.getData().getDataSize(), t.getHeader().getTotalTextureSize());
    // Two surfaces, each with levels of 8 x 4, 4 x 2 and 2 x 1 texels at 16 bytes a texel, make
    // 1344 bytes.
    EXPECT_EQ(t.getData().getDataSize(), 2u * (32 + 8 + 2) * 16);
    // Column 5 holds image column 4 because of the one-column left margin. Finding it in surface 1
    // shows that the second surface starts after the room kept for the first one's levels.
    EXPECT_PIXEL_EQ(px<float32>(4.0f, 2.0f, 1.0f, 1.0f), (at<float32>(t, 5, 2, 1)));
    // Building the levels afterwards must fit the room already there, so the size stays equal to
    // the header's.
    lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 2, 0);
    EXPECT_EQ(t.getData().getDataSize(), t.getHeader().getTotalTextureSize());
}
