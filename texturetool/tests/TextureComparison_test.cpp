// Display-layout offsets, the error metrics and the stored difference image.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "DisplayLayout.h"
#include "DisplayTexture.h"
#include "TextureComparison.h"

using namespace texturetool;
using texturetool_test::DisplayTexture;

namespace
{

    // Runs the comparison functions on small textures whose differences are known in advance, and
    // checks the numbers they give. The header and data of an input and an output, with a surface
    // and a level, go into measure(), which calls the metric functions in turn and collects five
    // values for each: four channels and a combined one. A difference is input minus output, so an
    // output that is too bright gives a negative mean. The last test covers computeDifference(),
    // which takes no surface or level and overwrites the output's own bytes.
    const float kInf = std::numeric_limits<float>::infinity();

    struct Five
    {
        // Starting at -1, which no expected result here equals, lets a check for 0 tell a written
        // zero from a value that was left alone.
        float red = -1, green = -1, blue = -1, alpha = -1, all = -1;
    };

    // The statistics window's order: mean, deviation of the means, root-mean-square, decibels of a copy of
    // the root-mean-square values, maximum.
    struct Metrics
    {
        Five mean, deviation, rms, db, max;
    };

    Metrics measure(const ComparedTextures &c)
    {
        Metrics m;
        // One set of variables serves the calls in turn, so each result has to be copied into m
        // before the next call overwrites it.
        Five v;
        getMeanError(c, v.red, v.green, v.blue, v.alpha, v.all);
        m.mean = v;
        getDeviationError(c, v.red, v.green, v.blue, v.alpha, v.all);
        m.deviation = v;
        getSquareError(c, v.red, v.green, v.blue, v.alpha, v.all);
        m.rms = v;
        // getDBError() takes no textures: it turns the root-mean-square values it is handed into
        // decibels in place. It therefore has to run after getSquareError() and on a copy, or
        // m.rms and m.db could not both be kept.
        Five db = v;
        getDBError(db.red, db.green, db.blue, db.alpha, db.all);
        m.db = db;
        getMaxDiffError(c, v.red, v.green, v.blue, v.alpha, v.all);
        m.max = v;
        return m;
    }

    void expectFive(const Five &v, float red, float green, float blue, float alpha, float all, const char *what)
    {
        EXPECT_FLOAT_EQ(v.red, red) << what;
        EXPECT_FLOAT_EQ(v.green, green) << what;
        EXPECT_FLOAT_EQ(v.blue, blue) << what;
        EXPECT_FLOAT_EQ(v.alpha, alpha) << what;
        EXPECT_FLOAT_EQ(v.all, all) << what;
    }

    // Red and green also depend on surface and level, so a texel taken from the wrong place shows
    // up as a difference. On a 16 x 16 surface 0, red runs from 40 to 145, which leaves room to
    // subtract 10 without wrapping below zero.
    DisplayPixel pattern(unsigned int s, unsigned int l, unsigned int x, unsigned int y)
    {
        return {std::uint8_t(40 + x * 7 + s), std::uint8_t(30 + y * 5 + l), std::uint8_t(x ^ y), std::uint8_t(200)};
    }

    TEST(DisplayLayoutTest, LevelsHalveToOneTexelAndSurfacesFollowEachOther)
    {
        // 8 x 2 with levels 8x2, 4x1, 2x1, 1x1: 16 + 4 + 2 + 1 texels per surface.
        DisplayTexture t(8, 2, 3, 6, yoltexlib::ePT_DXT1);
        // The header says DXT1, yet the counts are whole texels rather than compressed blocks: the
        // display layout depends on sizes, levels and surfaces, not on the pixel type.
        EXPECT_EQ(displaySurfaceTexels(t.header), 23u);
        EXPECT_EQ(displayTextureTexels(t.header), 138u);
        struct Case
        {
            unsigned int surface, level;
            std::size_t offset;
            unsigned int width, height;
        };
        // An offset is surface times 23 plus the texels of the larger levels. The last case is 5 *
        // 23 + 16 + 4 + 2 = 137, the final texel of 138.
        const Case cases[] = {{0, 0, 0, 8, 2},  {0, 1, 16, 4, 1}, {0, 2, 20, 2, 1},
                              {0, 3, 22, 1, 1}, {1, 0, 23, 8, 2}, {5, 3, 137, 1, 1}};
        for (const Case &c : cases)
        {
            DisplayLevel l;
            ASSERT_TRUE(findDisplayLevel(t.header, c.surface, c.level, t.data.getDataSize(), l));
            EXPECT_EQ(l.offset, c.offset);
            EXPECT_EQ(l.width, c.width);
            EXPECT_EQ(l.height, c.height);
        }
        // One object is passed to all three failing calls, and its width must still be 0
        // afterwards: a refused lookup leaves the result as it was.
        DisplayLevel untouched;
        EXPECT_FALSE(findDisplayLevel(t.header, 0, 4, t.data.getDataSize(), untouched));     // beyond the MIP count
        EXPECT_FALSE(findDisplayLevel(t.header, 6, 0, t.data.getDataSize(), untouched));     // beyond the surfaces
        EXPECT_FALSE(findDisplayLevel(t.header, 5, 3, t.data.getDataSize() - 1, untouched)); // buffer too short
        EXPECT_EQ(untouched.width, 0u);
        // 4096 is 2^12, so the side reaches 1 at level 12 and stays there. A level of 40 exceeds
        // the width of a 32-bit integer, where a plain shift would be undefined.
        EXPECT_EQ(displayLevelSide(4096, 40), 1u);
    }

    TEST(TextureComparisonTest, IdenticalBuffersHaveNoErrorAndInfiniteSignalToNoise)
    {
        DisplayTexture in(16, 16, 4), out(16, 16, 4);
        in.fill(pattern);
        out.fill(pattern);
        const Metrics m = measure({in.header, in.data, out.header, out.data, 0, 1});
        expectFive(m.mean, 0, 0, 0, 0, 0, "mean");
        expectFive(m.deviation, 0, 0, 0, 0, 0, "deviation");
        expectFive(m.rms, 0, 0, 0, 0, 0, "rms");
        // With no error the ratio 255 / 0 has no finite logarithm, so infinity is the agreed
        // result here, not 0 or a large number.
        expectFive(m.db, kInf, kInf, kInf, kInf, kInf, "dB");
        expectFive(m.max, 0, 0, 0, 0, 0, "max");
    }

    TEST(TextureComparisonTest, AnOutputTenLowerInRedOnly)
    {
        DisplayTexture in(16, 8, 0), out(16, 8, 0);
        in.fill(pattern);
        out.fill(
            [](unsigned s, unsigned l, unsigned x, unsigned y)
            {
                DisplayPixel p = pattern(s, l, x, y);
                p.Red -= 10;
                return p;
            });
        const Metrics m = measure({in.header, in.data, out.header, out.data, 0, 0});
        // The combined mean is the average of the four channels: (10 + 0 + 0 + 0) / 4 = 2.5.
        expectFive(m.mean, 10, 0, 0, 0, 2.5f, "mean");
        expectFive(m.deviation, 0, 0, 0, 0, 0, "deviation");
        // The combined root-mean-square is likewise the average of the channel results. Pooling
        // the squares first would give sqrt(100 / 4) = 5.
        expectFive(m.rms, 10, 0, 0, 0, 2.5f, "rms");
        EXPECT_NEAR(m.db.red, 28.1308f, 1e-4f);
        EXPECT_EQ(m.db.green, kInf);
        // The combined decibels come from the combined error of 2.5, about 40.17. Averaging the
        // channel decibels would give infinity, because three channels have no error.
        EXPECT_NEAR(m.db.all, 20.0f * std::log10(255.0f / 2.5f), 1e-4f);
        expectFive(m.max, 10, 0, 0, 0, 10, "max");
    }

    TEST(TextureComparisonTest, SignedMeansAndDeviationAroundThem)
    {
        // Green differences +6 and -2 (mean 2, deviation 4); alpha: one texel 255 brighter in the output.
        DisplayTexture in(2, 1, 0), out(2, 1, 0);
        in.texel(0, 0, 0, 0) = {0, 106, 0, 0};
        in.texel(0, 0, 1, 0) = {0, 98, 0, 0};
        out.texel(0, 0, 0, 0) = {0, 100, 0, 255};
        out.texel(0, 0, 1, 0) = {0, 100, 0, 0};
        const Metrics m = measure({in.header, in.data, out.header, out.data, 0, 0});
        // Alpha differences are -255 and 0, hence -127.5; the combined value is (2 - 127.5) / 4 =
        // -31.375, so signs may cancel between channels.
        expectFive(m.mean, 0, 2, 0, -127.5f, -31.375f, "mean");
        // The deviation divides by the number of texels, not by one less: green is sqrt((16 + 16)
        // / 2) = 4. Combined, (4 + 127.5) / 4 = 32.875.
        expectFive(m.deviation, 0, 4, 0, 127.5f, 32.875f, "deviation");
        // The maximum ignores the sign, and its combined value is the largest channel, not an
        // average.
        expectFive(m.max, 0, 6, 0, 255, 255, "max");
    }

    TEST(TextureComparisonTest, OnlyTheTexelsOfTheShownLevelAndSurfaceCount)
    {
        // 8 x 2 at level 2 is 2 x 1 texels; every other level and surface differs by a large amount.
        DisplayTexture in(8, 2, 3, 6), out(8, 2, 3, 6);
        in.fill([](unsigned, unsigned, unsigned, unsigned) { return DisplayPixel{200, 200, 200, 200}; });
        out.fill([](unsigned, unsigned, unsigned, unsigned) { return DisplayPixel{0, 0, 0, 0}; });
        for (unsigned int x = 0; x < 2; ++x)
            out.texel(3, 2, x, 0) = {std::uint8_t(200 - 4 - 4 * x), 200, 200, 200}; // red differences 4 and 8
        // The last two values are surface 3 and level 2. A single texel read from elsewhere would
        // bring in a difference of 200 and spoil both mean and maximum.
        const Metrics m = measure({in.header, in.data, out.header, out.data, 3, 2});
        expectFive(m.mean, 6, 0, 0, 0, 1.5f, "mean");
        expectFive(m.max, 8, 0, 0, 0, 8, "max");

        // The deepest level is one texel.
        out.texel(3, 3, 0, 0) = {190, 200, 200, 200};
        expectFive(measure({in.header, in.data, out.header, out.data, 3, 3}).mean, 10, 0, 0, 0, 2.5f, "1x1");
    }

    TEST(TextureComparisonTest, ALargeLevelCountsEveryTexel)
    {
        // 2^25 texels differing by 1 in every channel: single-precision sums would stop at 2^24.
        DisplayTexture in(8192, 4096, 0), out(8192, 4096, 0);
        std::memset(in.data.getData(), 101, in.data.getDataSize());
        std::memset(out.data.getData(), 100, out.data.getDataSize());
        Five v;
        getMeanError({in.header, in.data, out.header, out.data, 0, 0}, v.red, v.green, v.blue, v.alpha, v.all);
        expectFive(v, 1, 1, 1, 1, 1, "mean");
    }

    TEST(TextureComparisonTest, ALevelOnOneSideOnlyIsNeverRead)
    {
        // The input has no MIP levels and its buffer ends after the top level; the output has three.
        DisplayTexture in(16, 16, 0), out(16, 16, 3);
        in.fill(pattern);
        out.fill(pattern);
        // Levels 1 and 3 exist in the output only; level 9 exists on neither side.
        for (unsigned int level : {1u, 3u, 9u})
        {
            const Metrics m = measure({in.header, in.data, out.header, out.data, 0, level});
            expectFive(m.mean, 0, 0, 0, 0, 0, "mean");
            expectFive(m.max, 0, 0, 0, 0, 0, "max");
        }
        // A surface the input lacks, and sides of another size, are skipped as well.
        DisplayTexture cube(16, 16, 3, 6);
        cube.fill(pattern);
        // Surface 4 of the pattern is 4 higher in red than surface 0, so falling back to the
        // input's only surface would give a maximum of 4 instead of 0.
        expectFive(measure({in.header, in.data, cube.header, cube.data, 4, 0}).max, 0, 0, 0, 0, 0, "surface");
        DisplayTexture wide(32, 16, 0);
        expectFive(measure({in.header, in.data, wide.header, wide.data, 0, 0}).max, 0, 0, 0, 0, 0, "size");
    }

    TEST(TextureComparisonTest, WeightedSquareErrorLeavesTheValuesAsTheyAre)
    {
        DisplayTexture in(4, 4, 0), out(4, 4, 0);
        // Five distinct values make any write, or any exchange between channels, visible.
        Five v{1, 2, 3, 4, 5};
        getWeightedSquareError({in.header, in.data, out.header, out.data, 0, 0}, v.red, v.green, v.blue, v.alpha,
                               v.all);
        expectFive(v, 1, 2, 3, 4, 5, "unchanged");
    }

    TEST(TextureDifferenceTest, EveryByteBecomesTheAbsoluteDifferenceOnLevelsBothSidesHold)
    {
        // The input holds 2 levels of 6 faces, the output 3 levels of 6 faces.
        DisplayTexture in(4, 4, 1, 6), out(4, 4, 2, 6);
        in.fill(
            [](unsigned s, unsigned l, unsigned x, unsigned y) {
                return DisplayPixel{std::uint8_t(100 + s), std::uint8_t(50), std::uint8_t(x + y + l), 255};
            });
        out.fill(
            [](unsigned s, unsigned l, unsigned x, unsigned y) {
                return DisplayPixel{std::uint8_t(90), std::uint8_t(60 + s), std::uint8_t(x + y + l), 0};
            });
        computeDifference(in.header, in.data, out.header, out.data);
        for (unsigned int s = 0; s < 6; ++s)
        {
            for (unsigned int l = 0; l <= 1; ++l)
            {
                // For surface 5, red is |105 - 90| = 15 and green is |50 - 65| = 15, so both signs
                // are covered. Blue was 1 + l on both sides and must now be 0, which shows that
                // the output was overwritten.
                const DisplayPixel d = out.texel(s, l, 1, 0);
                EXPECT_EQ(d.Red, 10 + s);
                EXPECT_EQ(d.Green, 10 + s);
                EXPECT_EQ(d.Blue, 0);
                EXPECT_EQ(d.Alpha, 255);
            }
            const DisplayPixel untouched = out.texel(s, 2, 0, 0); // the input has no level 2
            EXPECT_EQ(untouched.Red, 90);
            EXPECT_EQ(untouched.Alpha, 0);
        }
    }

} // namespace
