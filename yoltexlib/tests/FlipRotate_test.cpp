// Flips, quarter turns and channel operations: exact texel positions in every precision.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageOps.h"
#include "ImageOpsTestUtil.h"

using namespace yoltexlib;
using namespace texproc_test;

namespace
{

    // The enum is unscoped, so failure messages print an operation as its number: 0 FlipV, 1
    // FlipH, 2 CW, 3 ACW.
    enum Op
    {
        FlipV,
        FlipH,
        CW,
        ACW
    };

    // Gives all four operations one signature, so that tests can loop over them or list them in a
    // table. Header and data go in together because a turn also swaps the width and height in the
    // header. A surface of -1 selects all surfaces. Errors thrown by the library pass through to
    // the caller.
    void apply(Op op, CYOLTexture &t, int surface, bool allLevels)
    {
        switch (op)
        {
            case FlipV: lib().FlipVertical(t.getHeader(), t.getData(), surface, allLevels); break;
            case FlipH: lib().FlipHorizontal(t.getHeader(), t.getData(), surface, allLevels); break;
            case CW: lib().RotateClockwise(t.getHeader(), t.getData(), surface, allLevels); break;
            case ACW: lib().RotateAntiClockwise(t.getHeader(), t.getData(), surface, allLevels); break;
        }
    }

    // Old texel coordinates of new texel (c, r) of a level that was w x h.
    void source(Op op, unsigned int c, unsigned int r, unsigned int w, unsigned int h, unsigned int &x, unsigned int &y)
    {
        // Here w and h are the sizes before the operation. For the two turns, c runs below h and r
        // below w, so the unsigned subtractions cannot wrap.
        switch (op)
        {
            case FlipV:
                x = c;
                y = h - 1 - r;
                break;
            case FlipH:
                x = w - 1 - c;
                y = r;
                break;
            // With row 0 at the top, the left column becomes the top row, read from the bottom up.
            // In a 4x3 level, new texel (0, 0) comes from old (0, 2).
            case CW:
                x = r;
                y = h - 1 - c;
                break;
            // The right column becomes the top row. In a 4x3 level, new texel (0, 0) comes from
            // old (3, 0) and new (2, 3) from old (0, 2).
            case ACW:
                x = w - 1 - r;
                y = c;
                break;
        }
    }

    // The mips field counts the levels below the base, so a shape with mips 0 still has one level
    // to check.
    struct Shape
    {
        unsigned int w, h, mips;
    };

} // namespace

// The fixture holds no state. It exists so that each TYPED_TEST below runs once for every type in
// ChannelTypes.
template<typename T>
class FlipRotate : public ::testing::Test
{
};
TYPED_TEST_SUITE(FlipRotate, ChannelTypes);

// Each texel is filled with a value computed from its surface, level and position. After the
// operation, every new position is compared with the value computed for the old position that
// source names, so a misplaced texel shows up with its coordinates.
TYPED_TEST(FlipRotate, every_level_of_every_surface_moves_to_its_exact_place)
{
    typedef TypeParam T;
    // Odd heights keep their middle row; one-wide and one-high levels are included.
    const Shape shapes[] = {{4, 3, 2}, {16, 4, 4}, {4, 16, 4}, {1, 3, 1}, {4, 2, 0}};
    for (Op op : {FlipV, FlipH, CW, ACW})
    {
        for (const Shape &s : shapes)
        {
            CYOLTexture t = makeTexture<T>(s.w, s.h, s.mips, 2,
                                           [](unsigned int sf, unsigned int l, unsigned int x, unsigned int y)
                                           { return placeTexel<T>(sf, l, x, y); });
            apply(op, t, -1, true);
            const bool turned = op == CW || op == ACW;
            // A wrong size ends the test here, because the loops below derive the coordinates they
            // read from the expected size.
            ASSERT_EQ(t.getHeader().getWidth(), turned ? s.h : s.w);
            ASSERT_EQ(t.getHeader().getHeight(), turned ? s.w : s.h);
            for (unsigned int sf = 0; sf < 2; ++sf)
            {
                // These follow the size of the level before the operation, which is what source
                // and placeTexel need. The size after it is derived per level in nw and nh.
                unsigned int w = s.w, h = s.h;
                for (unsigned int l = 0; l <= s.mips; ++l)
                {
                    const unsigned int nw = turned ? h : w, nh = turned ? w : h;
                    for (unsigned int r = 0; r < nh; ++r)
                        for (unsigned int c = 0; c < nw; ++c)
                        {
                            unsigned int x = 0, y = 0;
                            source(op, c, r, w, h, x, y);
                            EXPECT_PIXEL_EQ(placeTexel<T>(sf, l, x, y), texel<T>(t, sf, l, c, r))
                                << "op " << op << " shape " << s.w << "x" << s.h << " level " << l << " at " << c << ","
                                << r;
                        }
                    // Sides halve rounding down and stop at 1, each on its own. The 16x4 shape
                    // goes through 8x2, 4x1 and 2x1 to 1x1, and 4x3 goes through 2x1 to 1x1.
                    w = w > 1 ? w / 2 : 1;
                    h = h > 1 ? h / 2 : 1;
                }
            }
        }
    }
}

// Checks the turns against each other instead of against source. A non-square texture is used so
// that the swap of width and height has to undo itself as well.
TYPED_TEST(FlipRotate, four_clockwise_turns_and_a_turn_back_restore_the_texture)
{
    typedef TypeParam T;
    auto fill = [](unsigned int sf, unsigned int l, unsigned int x, unsigned int y)
    { return placeTexel<T>(sf, l, x, y); };
    const CYOLTexture original = makeTexture<T>(8, 4, 3, 1, fill);
    CYOLTexture t = original;
    for (int i = 0; i < 4; ++i)
        lib().RotateClockwise(t.getHeader(), t.getData(), -1, true);
    // The size is 8x4 again after four turns, so this pair goes to 4x8 and back. Naming surface 0
    // of a non-square texture is accepted here because it is the only surface.
    lib().RotateClockwise(t.getHeader(), t.getData(), 0, true);
    lib().RotateAntiClockwise(t.getHeader(), t.getData(), 0, true);
    EXPECT_EQ(t.getHeader().getWidth(), 8u);
    EXPECT_EQ(t.getHeader().getHeight(), 4u);
    // The sizes must agree before memcmp, which reads that many bytes from both buffers.
    ASSERT_EQ(t.getData().getDataSize(), original.getData().getDataSize());
    EXPECT_EQ(0, std::memcmp(t.getData().getData(), original.getData().getData(), t.getData().getDataSize()));
}

// Flips surface 1 of three with allLevels off, so just its level 0 may change.
TEST(FlipRotateSelection, only_the_chosen_surface_and_level_change)
{
    auto fill = [](unsigned int sf, unsigned int l, unsigned int x, unsigned int y)
    { return placeTexel<uint16>(sf, l, x, y); };
    const CYOLTexture original = makeTexture<uint16>(4, 4, 2, 3, fill);
    CYOLTexture t = original;
    lib().FlipHorizontal(t.getHeader(), t.getData(), 1, false);
    // The expected texture starts as the original and has only the 16 texels of surface 1, level 0
    // mirrored. Comparing whole buffers then also proves that the other surfaces and the smaller
    // levels kept their bytes.
    CYOLTexture expected = original;
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 4; ++x)
            texel<uint16>(expected, 1, 0, x, y) = placeTexel<uint16>(1, 0, 3 - x, y);
    EXPECT_EQ(0, std::memcmp(t.getData().getData(), expected.getData().getData(), t.getData().getDataSize()));
}

// Each refused call must give its exact message and leave the width and height in the header as
// they were.
TEST(FlipRotateErrors, refuses_what_it_cannot_turn_inside_the_buffer)
{
    auto fill = [](unsigned int, unsigned int, unsigned int, unsigned int) { return px<uint8>(1, 2, 3, 4); };
    CYOLTexture nonSquare = makeTexture<uint8>(8, 4, 0, 2, fill);
    CYOLTexture packed = makeTexture<uint8>(4, 4, 0, 1, fill);
    // Only the type in the header changes; the buffer keeps the size it was made with.
    packed.getHeader().setPixelType(ePT_G16R16);
    CYOLTexture shortData = makeTexture<uint8>(4, 4, 0, 1, fill);
    // A 4x4 level of four 8-bit channels takes 64 bytes, so 60 leaves it one texel short.
    shortData.getData().resizeBuffer(60);

    // The table points at the textures above, and several rows share one, so a row relies on the
    // refused calls before it having left that texture unchanged. For nonSquare, surface 1 is the
    // last valid index and 2 is one past the end.
    struct Case
    {
        CYOLTexture *texture;
        Op op;
        int surface;
        const char *message;
    } cases[] = {
        {&packed, FlipV, -1, "Cannot vertically flip texture of non-standard pixel type."},
        {&packed, FlipH, -1, "Cannot horizontally flip texture of non-standard pixel type."},
        {&packed, CW, -1, "Cannot rotate texture of non-standard pixel type."},
        {&packed, ACW, -1, "Cannot rotate texture of non-standard pixel type."},
        {&nonSquare, CW, 1, "Cannot rotate a single surface of a non-square texture with several surfaces."},
        {&nonSquare, FlipV, 2, "The requested surface does not exist."},
        {&shortData, FlipH, -1, "Texture data is smaller than its header describes."},
    };
    for (const Case &c : cases)
    {
        const CYOLTextureHeader before = c.texture->getHeader();
        EXPECT_EQ(c.message, thrownMessage([&] { apply(c.op, *c.texture, c.surface, true); }));
        EXPECT_EQ(before.getWidth(), c.texture->getHeader().getWidth());
        EXPECT_EQ(before.getHeight(), c.texture->getHeader().getHeight());
    }
}

TEST(ChannelOps, swap_copy_and_clear_address_single_channels)
{
    Pixel<uint8> p[2] = {px<uint8>(1, 2, 3, 4), px<uint8>(5, 6, 7, 8)};
    SwapChannels<uint8>(0, 2, p, 2);
    EXPECT_PIXEL_EQ(px<uint8>(3, 2, 1, 4), p[0]);
    EXPECT_PIXEL_EQ(px<uint8>(7, 6, 5, 8), p[1]);
    SwapChannels<uint8>(7, 9, p, 0); // count 0: indices are never used
    // The first index is the channel read and the second the one written, so alpha goes into
    // green. The second pixel turns from 7, 6, 5, 8 into 7, 8, 5, 8.
    CopyChannel<uint8>(3, 1, p, 2);
    EXPECT_PIXEL_EQ(px<uint8>(3, 4, 1, 4), p[0]);
    // A count of 1 limits the change to the first pixel, which is why p[1] still shows the result
    // of the copy.
    ClearChannel<uint8>(2, 99, p, 1);
    EXPECT_PIXEL_EQ(px<uint8>(3, 4, 99, 4), p[0]);
    EXPECT_PIXEL_EQ(px<uint8>(7, 8, 5, 8), p[1]);
}

TYPED_TEST(FlipRotate, data_clear_channel_sets_full_in_every_surface_and_level)
{
    typedef TypeParam T;
    CYOLTexture t = makeTexture<T>(2, 2, 1, 2,
                                   [](unsigned int, unsigned int, unsigned int, unsigned int)
                                   { return px<T>(T(0), T(0), T(0), T(0)); });
    t.getData().ClearChannel(t.getHeader(), 1);
    const Pixel<T> expected = px<T>(T(0), ChannelTraits<T>::full(), T(0), T(0));
    for (unsigned int s = 0; s < 2; ++s)
    {
        // Samples the last texel of the 2x2 base and the single texel of the 1x1 level, on both
        // surfaces.
        EXPECT_PIXEL_EQ(expected, (texel<T>(t, s, 0, 1, 1)));
        EXPECT_PIXEL_EQ(expected, (texel<T>(t, s, 1, 0, 0)));
    }
}

TEST(ChannelOps, max_rgb_to_alpha_takes_the_brightest_colour_channel)
{
    CYOLTexture source = makeTexture<uint8>(2, 1, 0, 1,
                                            [](unsigned int, unsigned int, unsigned int x, unsigned int)
                                            { return x == 0 ? px<uint8>(10, 200, 30, 7) : px<uint8>(90, 5, 60, 7); });
    CYOLTexture target = makeTexture<uint8>(
        2, 1, 0, 2, [](unsigned int, unsigned int, unsigned int, unsigned int) { return px<uint8>(1, 1, 1, 1); });
    // Writes surface 1 of the target, using the source's red, green and blue. The maxima are 200
    // and 90; the source alpha of 7 plays no part, and surface 0 must stay at 1.
    target.getData().maxRGBToAlpha(1, target.getHeader(), source.getData());
    EXPECT_PIXEL_EQ(px<uint8>(1, 1, 1, 1), (texel<uint8>(target, 0, 0, 0, 0)));
    EXPECT_PIXEL_EQ(px<uint8>(1, 1, 1, 200), (texel<uint8>(target, 1, 0, 0, 0)));
    EXPECT_PIXEL_EQ(px<uint8>(1, 1, 1, 90), (texel<uint8>(target, 1, 0, 1, 0)));

    // The 2x1 source needs 8 bytes, so 4 bytes hold just its first texel and the call must throw.
    source.getData().resizeBuffer(4);
    EXPECT_EQ("Texture data is smaller than its header describes.",
              thrownMessage([&] { target.getData().maxRGBToAlpha(0, target.getHeader(), source.getData()); }));
}

// Flips and turns accept an empty texture without throwing, and a turn still swaps its sides, from
// 0x4 to 4x0. Bleed refuses the same texture with a message.
TEST(FlipRotateSelection, a_texture_with_a_zero_side_has_no_texels_to_move)
{
    CYOLTexture t;
    t.getHeader() =
        CYOLTextureHeader(0, 4, 2, 1, false, false, false, false, false, false, false, ePT_A32B32G32R32F, 0.0f);
    ASSERT_EQ(t.getHeader().getTotalTextureSize(), 0u);
    lib().FlipVertical(t.getHeader(), t.getData(), -1, true);
    lib().RotateClockwise(t.getHeader(), t.getData(), -1, true);
    EXPECT_EQ(
        "The texture is empty.",
        thrownMessage([&] { lib().Bleed<float32>(t.getHeader(), t.getData(), px<float32>(0.0f, 0.0f, 0.0f, 0.0f)); }));
    EXPECT_EQ(t.getHeader().getWidth(), 4u);
    EXPECT_EQ(t.getHeader().getHeight(), 0u);
}
