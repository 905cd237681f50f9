// The view panel's renderer on plain buffers: layouts, pan clamping, functors, the cube view and the blend.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayTexture.h"
#include "ViewPanelCore.h"

using namespace texturetool;
using texturetool_test::DisplayTexture;

namespace
{

    const std::uint8_t kOpaque = 255;

    // Texel (x, y) of a flat test level: its coordinates in red, green and blue, opaque.
    DisplayPixel coordinates(unsigned, unsigned, unsigned x, unsigned y)
    {
        // Red and green keep the low 8 bits of x and y, and blue holds what they lose. Texel
        // (1016, 400) becomes (248, 144, 49), as 1016 = 3 * 256 + 248, 400 = 256 + 144 and 3 * 16
        // + 1 = 49. Without blue, large levels would repeat every 256 texels.
        return {std::uint8_t(x), std::uint8_t(y), std::uint8_t((x >> 8) * 16 + (y >> 8)), kOpaque};
    }

    // Every texel of cube face s: red 10 (s + 1), opaque.
    DisplayPixel faceColour(unsigned s, unsigned, unsigned, unsigned)
    {
        // Gives 10 for face 0 up to 60 for face 5, so no face has a red of 0.
        return {std::uint8_t(10 * (s + 1)), 0, 0, kOpaque};
    }

    // What a probed canvas pixel must show: texel (x, y) of the level, or bare checkerboard of value k.
    struct Probe
    {
        int x, y;
        int texelX, texelY; // -1: checkerboard
        // Read when texelX is -1. Bare checkerboard also has alpha 0, which sets it apart from
        // opaque texels.
        int checker;
    };

    Probe texelAt(int x, int y, int tx, int ty)
    {
        return {x, y, tx, ty, 0};
    }
    Probe checkerAt(int x, int y, int k)
    {
        return {x, y, -1, -1, k};
    }

    std::string describe(const DisplayPixel &p)
    {
        // The channels are bytes, which a stream would print as characters; to_string prints them
        // as numbers.
        return "(" + std::to_string(p.Red) + ", " + std::to_string(p.Green) + ", " + std::to_string(p.Blue) + ", " +
               std::to_string(p.Alpha) + ")";
    }

    void expectPixel(const DisplayPixel &p, int r, int g, int b, int a, const std::string &what)
    {
        // One expectation for all four channels, so a failure prints the whole pixel.
        EXPECT_TRUE(p.Red == r && p.Green == g && p.Blue == b && p.Alpha == a)
            << what << ": " << describe(p) << ", expected (" << r << ", " << g << ", " << b << ", " << a << ")";
    }

    // Each case paints one level, then checks the pan offsets the renderer stored and a few canvas
    // pixels.
    TEST(ViewPanelCoreTest, FlatLayoutsPlaceClampAndSampleTheLevel)
    {
        struct Size
        {
            int width, height;
        };
        struct Case
        {
            const char *name;
            Size level, canvas;
            EViewMode mode;
            float zoom;
            // In the single layout an offset is limited to 0 up to the level's side less the
            // texels the canvas covers: 256 - 200 = 56 at 1:1, and 1024 - 100 * 8 = 224 at 1:8,
            // where 13 also snaps down to 8. A level smaller than the canvas gives 0. The tiled
            // layout keeps offsets as they are.
            Size offsets, stored; // pan offsets before and after the paint
            // The checkerboard has 64-pixel squares, grey 170 where column plus row is even and
            // white 255 where odd: (150, 50) is in square (2, 0), so 170. Tiled texels wrap by the
            // level's sides: offsets (-3, -10) on 256 x 64 start at (253, 54), or at (248, 48)
            // when snapped for 1:8.
            std::vector<Probe> probes;
        };
        // clang-format off
        const Case cases[] = {
            {"64x64 at 1:1 in 200x100: offsets 0, the rest checkerboard",
             {64, 64}, {200, 100}, eViewSingle, 1.0f, {30, 40}, {0, 0},
             {texelAt(0, 0, 0, 0), texelAt(63, 63, 63, 63), checkerAt(64, 0, 255), checkerAt(150, 50, 170),
              checkerAt(10, 80, 255), checkerAt(199, 99, 170)}},
            {"256x256 at 1:1 in 200x100: offsets clamped to 56 and 156, nothing cleared",
             {256, 256}, {200, 100}, eViewSingle, 1.0f, {100, 200}, {56, 156},
             {texelAt(0, 0, 56, 156), texelAt(199, 99, 255, 255)}},
            {"256x256 with negative offsets",
             {256, 256}, {200, 100}, eViewSingle, 1.0f, {-5, -9}, {0, 0},
             {texelAt(0, 0, 0, 0), texelAt(10, 20, 10, 20)}},
            {"64x64 at 2:1 covers 128x128 in 2x2 blocks",
             {64, 64}, {200, 150}, eViewSingle, 2.0f, {0, 0}, {0, 0},
             {texelAt(0, 0, 0, 0), texelAt(1, 1, 0, 0), texelAt(2, 1, 1, 0), texelAt(127, 127, 63, 63),
              checkerAt(128, 0, 170), checkerAt(0, 128, 170)}},
            {"256x256 at 1:8 fills 32x32 with every eighth texel",
             {256, 256}, {200, 100}, eViewSingle, 0.125f, {0, 0}, {0, 0},
             {texelAt(0, 0, 0, 0), texelAt(1, 1, 8, 8), texelAt(31, 31, 248, 248), checkerAt(32, 0, 170),
              checkerAt(0, 32, 170)}},
            {"1024x1024 at 1:8 in 100x50: offsets clamped, then snapped to multiples of 8",
             {1024, 1024}, {100, 50}, eViewSingle, 0.125f, {1000, 13}, {224, 8},
             {texelAt(0, 0, 224, 8), texelAt(99, 49, 224 + 792, 8 + 392)}},
            {"256x64 tiled with negative offsets wraps into the level",
             {256, 64}, {200, 100}, eViewTiled, 1.0f, {-3, -10}, {-3, -10},
             {texelAt(0, 0, 253, 54), texelAt(3, 0, 0, 54), texelAt(0, 10, 253, 0), texelAt(0, 74, 253, 0),
              texelAt(199, 99, 196, 25)}},
            {"256x64 tiled at 1:8: the start snaps to a multiple of 8",
             {256, 64}, {64, 20}, eViewTiled, 0.125f, {-3, -10}, {-3, -10},
             {texelAt(0, 0, 248, 48), texelAt(1, 0, 0, 48), texelAt(0, 2, 248, 0)}},
        };
        // clang-format on
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.name);
            // The third argument is the number of levels below the top, none here.
            DisplayTexture texture(unsigned(c.level.width), unsigned(c.level.height), 0);
            texture.fill(coordinates);
            // The renderer holds pointers to the texture's data and header, so the texture must be
            // declared first and outlive it.
            ViewPanelCore core(&texture.data, &texture.header);
            core.setImageSize(c.canvas.width, c.canvas.height);
            core.zoom = c.zoom;
            core.offsetX = c.offsets.width;
            core.offsetY = c.offsets.height;
            // Mode, level, surface, the four channel toggles and the multiplier for differences.
            core.Render(c.mode, 0, 0, true, true, true, true, 1.0f);
            // Rendering writes the limited offsets back, so the next pan starts from what is
            // really shown.
            EXPECT_EQ(core.offsetX, c.stored.width);
            EXPECT_EQ(core.offsetY, c.stored.height);
            for (const Probe &p : c.probes)
            {
                const std::string at = "pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
                const DisplayPixel &shown = *core.getPixel(p.x, p.y);
                if (p.texelX >= 0)
                {
                    // The expected value comes from the same function that filled the level, so
                    // the probe names a texel, not a colour.
                    const DisplayPixel t = coordinates(0, 0, unsigned(p.texelX), unsigned(p.texelY));
                    expectPixel(shown, t.Red, t.Green, t.Blue, t.Alpha, at);
                }
                else
                    expectPixel(shown, p.checker, p.checker, p.checker, 0, at);
            }
        }
    }

    TEST(ViewPanelCoreTest, TransparencyBlendsOverTheCheckerboard)
    {
        // Texels along a row: alpha 128 red, alpha 0, opaque; the second row lies under the odd square.
        DisplayTexture texture(3, 1, 0);
        texture.texel(0, 0, 0, 0) = {255, 0, 0, 128};
        texture.texel(0, 0, 1, 0) = {90, 90, 90, 0};
        texture.texel(0, 0, 2, 0) = {1, 2, 3, kOpaque};
        ViewPanelCore core(&texture.data, &texture.header);
        // Wide enough to reach the third texel's block at column 128, and high enough to reach the
        // second row of squares at row 64.
        core.setImageSize(130, 70);
        core.zoom = 64.0f; // each texel a 64 x 64 block, the first over the grey square
        core.Render(eViewSingle, 0, 0, true, true, true, true, 1.0f);
        // Red is 255 * 128 / 255 + 170 * 127 / 255 = 128 + 84.67, cut down to 212; green and blue
        // get the grey's share, 84. The stored alpha remains the texel's own 128.
        expectPixel(*core.getPixel(0, 0), 212, 84, 84, 128, "half red over grey");
        // With alpha 0 the texel's grey of 90 must leave no trace.
        expectPixel(*core.getPixel(64, 0), 255, 255, 255, 0, "clear over white");
        expectPixel(*core.getPixel(128, 0), 1, 2, 3, 255, "opaque");
        expectPixel(*core.getPixel(0, 66), 255, 255, 255, 0, "beyond the level, odd square");
    }

    TEST(ViewPanelCoreTest, DifferencesAreScaledAndSaturate)
    {
        DisplayTexture texture(1, 1, 0);
        // In difference mode a texel holds how far each channel is off, so an alpha of 0 means the
        // alphas agree.
        texture.texel(0, 0, 0, 0) = {40, 20, 0, 0};
        ViewPanelCore core(&texture.data, &texture.header);
        core.setImageSize(4, 4);
        core.diffMode = true;
        core.Render(eViewSingle, 0, 0, true, true, true, true, 9.0f);
        // 40 * 9 = 360 is held at 255, while 20 * 9 = 180 fits.
        expectPixel(*core.getPixel(0, 0), 255, 180, 0, 255, "x9, alpha unchanged means opaque");
        core.Render(eViewSingle, 0, 0, false, false, false, true, 9.0f);
        expectPixel(*core.getPixel(0, 0), 0, 0, 0, 255, "alpha difference alone");
        // No new renderer is needed: the next Render reads the changed texel through its pointer.
        texture.texel(0, 0, 0, 0).Alpha = 100;
        core.Render(eViewSingle, 0, 0, true, true, true, false, 2.0f);
        // The alpha difference of 100 is ignored when its toggle is off, so the pixel stays
        // opaque.
        expectPixel(*core.getPixel(0, 0), 80, 40, 0, 255, "x2 without alpha");
        core.Render(eViewSingle, 0, 0, true, true, true, true, 2.0f);
        // Alpha is shown as 255 less the scaled difference: 255 - 2 * 100 = 55.
        EXPECT_EQ(core.getPixel(0, 0)->Alpha, 55);
        core.Render(eViewSingle, 0, 0, true, true, true, true, -3.0f);
        // 40 * -3 = -120 must be held at 0; stored in a byte unchecked it would turn into 136.
        expectPixel(*core.getPixel(0, 0), 0, 0, 0, 255, "a negative multiplier shows nothing, never wraps");
    }

    TEST(ViewPanelCoreTest, ChannelTogglesApplyInEveryLayout)
    {
        // Six surfaces, so that the cube layout has something to draw as well.
        DisplayTexture texture(8, 8, 0, 6);
        // One colour everywhere, so the expected pixel is the same whichever texel a layout
        // samples at (4, 4).
        texture.fill([](unsigned, unsigned, unsigned, unsigned) { return DisplayPixel{200, 100, 50, 255}; });
        ViewPanelCore core(&texture.data, &texture.header);
        core.setImageSize(16, 16);
        // The three layouts have to agree on these toggles; they differ when all are off, which is
        // checked after the loop.
        for (EViewMode mode : {eViewSingle, eViewTiled, eViewCube})
        {
            const std::string name = "layout " + std::to_string(mode);
            core.Render(mode, 0, 0, false, true, false, true, 1.0f);
            expectPixel(*core.getPixel(4, 4), 0, 100, 0, 255, name + ", red and blue off");
            core.Render(mode, 0, 0, true, true, true, false, 1.0f);
            expectPixel(*core.getPixel(4, 4), 200, 100, 50, 255, name + ", alpha off");
            core.Render(mode, 0, 0, false, false, false, true, 1.0f);
            expectPixel(*core.getPixel(4, 4), 255, 255, 255, 255, name + ", alpha alone as grey");
        }
        // With every toggle off the flat layouts show black, the cube view the alpha as grey.
        core.Render(eViewSingle, 0, 0, false, false, false, false, 1.0f);
        expectPixel(*core.getPixel(4, 4), 0, 0, 0, 255, "single, all off");
        core.Render(eViewCube, 0, 0, false, false, false, false, 1.0f);
        expectPixel(*core.getPixel(4, 4), 255, 255, 255, 255, "cube, all off");
    }

    // The pan offsets act as viewing angles here: 256 is a quarter turn, sideways in offsetX and
    // up or down in offsetY.
    TEST(ViewPanelCoreTest, TheCubeViewLooksFromInsideTheCube)
    {
        DisplayTexture cube(16, 16, 2, 6);
        cube.fill(faceColour);
        ViewPanelCore core(&cube.data, &cube.header);
        core.setImageSize(200, 100);
        struct Case
        {
            int offsetX, offsetY;
            int face;
            // The vertical angle stops at straight up or down, and the limited value is written
            // back: 400 becomes 256.
            int storedY;
        };
        const Case cases[] = {
            {0, 0, 0, 0},      // straight ahead: FRONT
            {256, 0, 3, 0},    // a quarter turn: LEFT
            {-256, 0, 2, 0},   // the other way: RIGHT
            {512, 0, 1, 0},    // behind: BACK
            {0, 400, 4, 256},  // beyond straight up acts as straight up: TOP
            {0, -400, 5, -256} // and down: BASE
        };
        for (const Case &c : cases)
        {
            core.offsetX = c.offsetX;
            core.offsetY = c.offsetY;
            core.Render(eViewCube, 1, 0, true, true, true, true, 1.0f);
            // The canvas centre looks along the viewing direction, so its red names the face: 40
            // for face 3.
            EXPECT_EQ(core.getPixel(100, 50)->Red, 10 * (c.face + 1)) << c.offsetX << ", " << c.offsetY;
            EXPECT_EQ(core.offsetY, c.storedY);
        }
        // A texture with fewer than six surfaces shows nothing in the cube view.
        DisplayTexture flat(16, 16, 0);
        ViewPanelCore flatCore(&flat.data, &flat.header);
        flatCore.setImageSize(8, 8);
        flatCore.Render(eViewCube, 0, 0, true, true, true, true, 1.0f);
        // The 8 x 8 canvas lies within the first checkerboard square, so bare background is 170
        // here.
        expectPixel(*flatCore.getPixel(0, 0), 170, 170, 170, 0, "no cube");
    }

    TEST(ViewPanelCoreTest, LevelsThatDoNotExistRenderNothing)
    {
        DisplayTexture texture(8, 8, 1);
        texture.fill(coordinates);
        ViewPanelCore core(&texture.data, &texture.header);
        core.setImageSize(8, 8);
        // The texture has levels 0 and 1, so 2 is the first missing one. Level 40 also exceeds the
        // width of a 32-bit integer, for which a shift by the level would be undefined, so the
        // level has to be checked before its size is computed.
        for (unsigned int level : {2u, 40u})
        {
            core.Render(eViewTiled, level, 0, true, true, true, true, 1.0f);
            expectPixel(*core.getPixel(7, 7), 170, 170, 170, 0, "level " + std::to_string(level));
        }
        // The level exists this time but the texture has one surface, numbered 0.
        core.Render(eViewSingle, 0, 1, true, true, true, true, 1.0f);
        expectPixel(*core.getPixel(0, 0), 170, 170, 170, 0, "surface 1");
    }

    // The reads themselves are under test, so the flat layouts are rendered without looking at the
    // pixels.
    TEST(ViewPanelCoreTest, WheelZoomsNeverReadOutsideTheLevel)
    {
        // Levels of odd sizes at the very end of their buffers, so that one texel too far is reported.
        DisplayTexture flat(37, 23, 0);
        flat.fill(coordinates);
        DisplayTexture cube(9, 9, 0, 6);
        cube.fill(faceColour);
        ViewPanelCore flatCore(&flat.data, &flat.header), cubeCore(&cube.data, &cube.header);
        // No pan, far past the end, before the start, and the last texel of the 37 x 23 level.
        const int offsets[][2] = {{0, 0}, {1000000, 1000000}, {-7, -13}, {36, 22}};
        // The zoom runs from 0.125 at v = 0 through 1 at 30 to 128 at 100; just the multiples of
        // ten give powers of two.
        for (int v = 0; v <= 100; ++v)
        {
            // The wheel's zoom: 2^(v / 10 - 3) with real division, mostly not a power of two.
            const float zoom = std::pow(2.0f, float(v) / 10.0f - 3.0f);
            for (const auto &canvas : {std::pair<int, int>{97, 61}, std::pair<int, int>{41, 29}})
            {
                flatCore.setImageSize(canvas.first, canvas.second);
                flatCore.zoom = zoom;
                for (const auto &o : offsets)
                    for (EViewMode mode : {eViewSingle, eViewTiled})
                    {
                        // Set again for each render, because the previous one may have stored
                        // limited values.
                        flatCore.offsetX = o[0];
                        flatCore.offsetY = o[1];
                        flatCore.Render(mode, 0, 0, true, true, true, true, 1.0f);
                    }
            }
            // The cube view is tried at ten zooms, v = 5, 15 and so on to 95, as each one takes 33
            // * 9 = 297 directions.
            if (v % 10 != 5)
                continue;
            cubeCore.setImageSize(41, 29);
            cubeCore.zoom = zoom;
            // A full turn sideways, with both ends looking straight behind, and from straight down
            // to straight up.
            for (int yaw = -512; yaw <= 512; yaw += 32)
                for (int pitch = -256; pitch <= 256; pitch += 64)
                {
                    cubeCore.offsetX = yaw;
                    cubeCore.offsetY = pitch;
                    cubeCore.Render(eViewCube, 0, 0, true, true, true, true, 1.0f);
                    // The centre of the 41 x 29 canvas. The faces' reds run from 10 to 60, so a 0
                    // would be no texel of theirs.
                    EXPECT_NE(cubeCore.getPixel(20, 14)->Red, 0);
                }
        }
    }

} // namespace
