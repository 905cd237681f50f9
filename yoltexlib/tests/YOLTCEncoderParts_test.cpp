// Building blocks of the YOLTC encoder: float images and scale transforms, colour and modulation
// quantisation, the A/B fit, the eigenvector search, and the compressor's bitmap and utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DravelColourQuant.h"
#include "DravelEncoder.h"
#include "DravelFImage.h"
#include "YOLTCCompressor.h"
#include "simutil_bitmap.h"
#include "simutil_util.h"

namespace
{

    // The tests hold images through this owner, so FreeFImage also runs when a fatal assertion
    // returns early from a test body.
    struct FImageDeleter
    {
        void operator()(FImage *p) const { FreeFImage(p); }
    };
    typedef std::unique_ptr<FImage, FImageDeleter> FImagePtr;

    // The inner loop runs to 4 * W because a row stores four floats per texel, so alpha is set to
    // Value as well. With the default of 0 a test can tell that a 255 in alpha was put there by
    // the code under test.
    FImagePtr MakeImage(int W, int H, float Value = 0.0f)
    {
        FImagePtr p(NewFImage(W, H));
        p->xDim = W;
        p->yDim = H;
        for (int y = 0; y < H; ++y)
            for (int i = 0; i < 4 * W; ++i)
                p->Rows[y][i] = Value;
        return p;
    }

    // Runs one line of 4-channel texels through the transform and returns channel 0.
    std::vector<float> Line(std::vector<float> Values, int Scale, int Filter, int Forward)
    {
        std::vector<float> Texels(4 * Values.size());
        // All four channels get the same number, which is why reading back channel 0 alone is
        // enough.
        for (size_t i = 0; i < Values.size(); ++i)
            for (int c = 0; c < 4; ++c)
                Texels[4 * i + c] = Values[i];
        SingleDimImageScaleTransform(Texels.data(), int(Values.size()), Scale, Filter, DRAVEL_ANCHOR_CENTRE, Forward,
                                     1);
        for (size_t i = 0; i < Values.size(); ++i)
            Values[i] = Texels[4 * i];
        return Values;
    }

} // namespace

// A constant line comes through unchanged only if the filter weights sum to one and the line wraps
// round at its ends. A kernel cut off at the border without renormalising would show up in the
// first or last samples.
TEST(YOLTCEncoderParts, constant_lines_survive_down_and_up)
{
    for (int Filter : {DRAVEL_FILTER_WAVELET, DRAVEL_FILTER_SMOOTH})
        for (int Scale : {2, 4, 8})
        {
            const std::vector<float> Down = Line(std::vector<float>(32, 77.0f), Scale, Filter, 1);
            for (int i = 0; i < 32 / Scale; ++i)
                EXPECT_FLOAT_EQ(77.0f, Down[i]) << "filter " << Filter << " scale " << Scale;
            // The tail is filled with -1 to prove that the upward pass reads just the leading 32 /
            // Scale samples. Any tail entry that leaked into the interpolation would pull a result
            // away from 77.
            std::vector<float> Low(32, -1.0f);
            for (int i = 0; i < 32 / Scale; ++i)
                Low[i] = 77.0f;
            for (float v : Line(Low, Scale, Filter, 0))
                EXPECT_FLOAT_EQ(77.0f, v);
        }
}

TEST(YOLTCEncoderParts, filters_have_the_documented_kernels)
{
    // Impulse at texel t of a 32-texel line: sample k of the result is kernel[t - (4k + 2)] (periodic).
    const float Tent[] = {1, 2, 3, 4, 3, 2, 1};
    const float Wavelet[] = {1, -2, -8, 2, 7, 16, 32, 16, 7, 2, -8, -2, 1};
    for (int t = 0; t < 32; ++t)
    {
        std::vector<float> Impulse(32, 0.0f);
        // The height 64 is the sum of the wavelet weights, so each result is the integer weight
        // itself. The tent weights sum to 16, hence the factor 4 on the smooth expectation below.
        Impulse[t] = 64.0f;
        const std::vector<float> Smooth = Line(Impulse, 4, DRAVEL_FILTER_SMOOTH, 1);
        const std::vector<float> Wave = Line(Impulse, 4, DRAVEL_FILTER_WAVELET, 1);
        for (int k = 0; k < 8; ++k)
        {
            // Signed distance from the sample's centre on a ring of 32. The added 32 is needed
            // because % keeps the sign of a negative operand. Impulse 31 and sample 0 give 29,
            // which becomes -3 below and selects Tent[0], so 4 is expected. Impulse 0 and sample 7
            // give -30, which becomes 2 and selects Tent[5], so 8 is expected.
            int d = ((t - (4 * k + 2)) % 32 + 32) % 32;
            if (d > 16)
                d -= 32;
            // The range test also protects the array index: the tent reaches 3 texels to either
            // side and the wavelet kernel 6, and beyond that the response must be exactly zero.
            const float ExpectedSmooth = (std::abs(d) <= 3) ? Tent[d + 3] * 4.0f : 0.0f;
            const float ExpectedWave = (std::abs(d) <= 6) ? Wavelet[d + 6] : 0.0f;
            EXPECT_FLOAT_EQ(ExpectedSmooth, Smooth[k]) << "impulse " << t << " sample " << k;
            EXPECT_FLOAT_EQ(ExpectedWave, Wave[k]) << "impulse " << t << " sample " << k;
        }
    }
}

// At scale 4 the two samples sit on texels 2 and 6, and the texels between them blend in quarter
// steps.
TEST(YOLTCEncoderParts, going_up_interpolates_linearly_between_anchors)
{
    const float a = 8.0f, b = 24.0f;
    const std::vector<float> Up = Line({a, b, -1, -1, -1, -1, -1, -1}, 4, DRAVEL_FILTER_SMOOTH, 0);
    // With a = 8 and b = 24 this is 16, 12, 8, 12, 16, 20, 24, 20. Texel 0 is already the midpoint
    // because the line is periodic: its left neighbour is b, wrapped round to texel -2.
    const std::vector<float> Expected = {(a + b) / 2, (3 * a + b) / 4, a, (3 * a + b) / 4,
                                         (a + b) / 2, (a + 3 * b) / 4, b, (a + 3 * b) / 4};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(Expected[i], Up[i]) << i;
}

// The sum form works because the weights add up to one: filtering along x turns f into F and
// leaves the g(y) term as it is, and the column pass does the same the other way round. Swapped
// scales or a skipped pass would break the equality.
TEST(YOLTCEncoderParts, image_transform_is_separable_rows_then_columns)
{
    // For f(x) + g(y) the low-resolution corner holds F(k) + G(l), F and G the line transforms of f and g.
    for (int ScaleX : {4, 8})
    {
        const int W = 16, H = 8;
        std::vector<float> f(W), g(H);
        // The squares modulo 23 give an uneven row, so a shifted or mirrored kernel does not pass
        // by symmetry.
        for (int x = 0; x < W; ++x)
            f[x] = float((x * x) % 23);
        for (int y = 0; y < H; ++y)
            g[y] = float(5 * y);
        FImagePtr Img = MakeImage(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < 4; ++c)
                    FImageTexel(Img.get(), x, y)[c] = f[x] + g[y];
        // The vertical scale comes before the horizontal one. ScaleX 8 with the fixed 4 makes the
        // two differ, so exchanging them would be noticed.
        ApplyImageScaleTransform(Img.get(), 4, ScaleX, DRAVEL_FILTER_WAVELET, DRAVEL_ANCHOR_CENTRE, 1, 1);
        // The dimensions stay at full size after going down. The low-resolution image is just the
        // top left corner, here 4 x 2 or 2 x 2 texels, and the caller has to remember that.
        EXPECT_EQ(W, Img->xDim);
        EXPECT_EQ(H, Img->yDim);
        const std::vector<float> F = Line(f, ScaleX, DRAVEL_FILTER_WAVELET, 1);
        const std::vector<float> G = Line(g, 4, DRAVEL_FILTER_WAVELET, 1);
        for (int l = 0; l < H / 4; ++l)
            for (int k = 0; k < W / ScaleX; ++k)
                EXPECT_NEAR(F[k] + G[l], FImageTexel(Img.get(), k, l)[2], 1e-4f) << k << "," << l;

        // Going up interpolates the corner back over the whole image.
        ApplyImageScaleTransform(Img.get(), 4, ScaleX, DRAVEL_FILTER_WAVELET, DRAVEL_ANCHOR_CENTRE, 0, 1);
        std::vector<float> Fl(F.begin(), F.end()), Gl(G.begin(), G.end());
        // The image went up under the wavelet filter while this expectation uses the smooth one,
        // so the test also demands that the upward step does not depend on which filter is named.
        const std::vector<float> FUp = Line(Fl, ScaleX, DRAVEL_FILTER_SMOOTH, 0);
        const std::vector<float> GUp = Line(Gl, 4, DRAVEL_FILTER_SMOOTH, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_NEAR(FUp[x] + GUp[y], FImageTexel(Img.get(), x, y)[0], 1e-4f) << x << "," << y;
    }
}

// The texel at (0, 0) is 300 - 255 = 45 too high. A quarter of that, 11.25, must arrive at the
// right and at the lower neighbour, giving 111.25.
TEST(YOLTCEncoderParts, clamp_with_spreading_pushes_excess_to_neighbours)
{
    FImagePtr Img = MakeImage(4, 4, 100.0f);
    FImageTexel(Img.get(), 0, 0)[0] = 300.0f;
    ClampImage(Img.get(), 0.0f, 255.0f, 1);
    EXPECT_FLOAT_EQ(255.0f, FImageTexel(Img.get(), 0, 0)[0]);
    EXPECT_FLOAT_EQ(111.25f, FImageTexel(Img.get(), 1, 0)[0]);
    EXPECT_FLOAT_EQ(111.25f, FImageTexel(Img.get(), 0, 1)[0]);
    // The diagonal neighbour gets no share, and the next check shows that channels are handled
    // separately: channel 1 of the clamped texel keeps its 100.
    EXPECT_FLOAT_EQ(100.0f, FImageTexel(Img.get(), 1, 1)[0]);
    EXPECT_FLOAT_EQ(100.0f, FImageTexel(Img.get(), 0, 0)[1]);
}

TEST(YOLTCEncoderParts, float_form_ignores_alpha_without_alpha_flag)
{
    std::unique_ptr<DravelImage> Img(new DravelImage);
    Img->xDim = 2;
    Img->yDim = 1;
    // T1 carries alpha 0 so that a copied alpha cannot be mistaken for the forced 255.
    const unsigned char T0[4] = {1, 2, 3, 4}, T1[4] = {250, 251, 252, 0};
    memcpy(Img->Pixels[0][0], T0, 4);
    memcpy(Img->Pixels[0][1], T1, 4);
    FImagePtr F = MakeImage(2, 1);
    ToFloatForm(Img.get(), 0, F.get());
    EXPECT_FLOAT_EQ(255.0f, FImageTexel(F.get(), 0, 0)[3]);
    EXPECT_FLOAT_EQ(255.0f, FImageTexel(F.get(), 1, 0)[3]);
    EXPECT_FLOAT_EQ(251.0f, FImageTexel(F.get(), 1, 0)[1]);
    // The second argument is the alpha flag. Once it is set, the stored alpha of 4 has to come
    // through in the same target image, replacing the 255 from the first call.
    ToFloatForm(Img.get(), 1, F.get());
    EXPECT_FLOAT_EQ(4.0f, FImageTexel(F.get(), 0, 0)[3]);
}

// Colour values expand from five bits by repeating the top bits: 66 is code 8 (64 + 2), 132 is
// code 16 (128 + 4) and 33 is code 4 (32 + 1), so the third case loses nothing. Translucent alpha
// has three-bit codes: code 7 widens to 14 and expands to 14 * 17 = 238. An alpha code of 255
// marks an opaque colour.
TEST(YOLTCEncoderParts, colour_pairs_quantise_as_documented)
{
    struct Case
    {
        float A[4], B[4];
        float QA[4], QB[4];
        unsigned char AlphaCodeA, AlphaCodeB;
    } Cases[] = {
        // Opaque white is exact.
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, 255, 255},
        // Alpha 250 / 250: only (238, opaque) keeps within the span tolerance.
        {{0, 0, 0, 250}, {0, 0, 0, 250}, {0, 0, 0, 238}, {0, 0, 0, 255}, 7, 255},
        // Equal exactly representable values stay.
        {{66, 132, 33, 255}, {66, 132, 33, 255}, {66, 132, 33, 255}, {66, 132, 33, 255}, 255, 255},
    };
    for (const Case &c : Cases)
    {
        float QA[4], QB[4];
        unsigned char CA[4], CB[4], WA[4], WB[4];
        // QA and QB receive the 8-bit results, CA and CB the codes, and WA and WB the codes
        // widened to five bits for colour and four for alpha. The inputs are left alone.
        QuantiseColourPair(c.A, c.B, QA, QB, CA, CB, WA, WB);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(c.QA[k], QA[k]) << "A channel " << k;
            EXPECT_FLOAT_EQ(c.QB[k], QB[k]) << "B channel " << k;
        }
        EXPECT_EQ(c.AlphaCodeA, CA[3]);
        EXPECT_EQ(c.AlphaCodeB, CB[3]);
    }

    // Floor and ceiling of single channels.
    DravelQuantCandidate F[3], C[3];
    const float Opaque4[3] = {4, 4, 4};
    // The value 4 lies between two neighbouring five-bit steps, code 0 at 0 and code 1 at 8, so
    // floor and ceiling must differ.
    QuantiseRGBFloorCeiling(Opaque4, 0, 0, F, C);
    EXPECT_FLOAT_EQ(0.0f, F[0].Value);
    EXPECT_FLOAT_EQ(8.0f, C[0].Value);
    EXPECT_EQ(1, C[0].Code);
    const float TransBlue[3] = {0, 0, 41};
    // With both flags set, blue has three-bit codes. Code 1 widens to 4 and expands to 33, code 2
    // widens to 9 and expands to 74, and the input 41 falls between them.
    QuantiseRGBFloorCeiling(TransBlue, 1, 1, F, C);
    EXPECT_EQ(1, F[2].Code);
    EXPECT_FLOAT_EQ(33.0f, F[2].Value);
    EXPECT_EQ(2, C[2].Code);
    EXPECT_FLOAT_EQ(74.0f, C[2].Value);
}

TEST(YOLTCEncoderParts, quantised_pairs_keep_order_and_match_their_codes)
{
    // Over a grid of pairs: b - a never changes sign, and each value is the 8-bit expansion of its code.
    for (int a = 0; a <= 255; a += 17)
        for (int b = 0; b <= 255; b += 13)
            for (int Alpha : {255, 120})
            {
                // Red and green run in opposite directions, so one pair covers a rising and a
                // falling channel at once. Halving b for blue adds differences that the grid steps
                // alone do not give.
                const float A[4] = {float(a), float(b), float(a), float(Alpha)};
                const float B[4] = {float(b), float(a), float(b) * 0.5f, float(Alpha)};
                float QA[4], QB[4];
                unsigned char CA[4], CB[4], WA[4], WB[4];
                QuantiseColourPair(A, B, QA, QB, CA, CB, WA, WB);
                for (int k = 0; k < 4; ++k)
                {
                    const float d = B[k] - A[k], q = QB[k] - QA[k];
                    // A difference may collapse to zero, since nearby values can share a code.
                    // Only a reversed sign counts as an error.
                    EXPECT_FALSE((d > 0 && q < 0) || (d < 0 && q > 0)) << a << " " << b << " channel " << k;
                    // Rebuilds the 8-bit value from the widened code: colour code 8 gives 66,
                    // alpha code 14 gives 238. Opaque alpha is the exception handled in the next
                    // line, where 255 is expected whatever the widened code holds.
                    const int Expanded = k < 3 ? ((WA[k] << 3) | (WA[k] >> 2)) : ((WA[k] << 4) | WA[k]);
                    EXPECT_FLOAT_EQ(float(CA[3] == 255 && k == 3 ? 255 : Expanded), QA[k]);
                }
            }
}

// Mode 0 offers the levels 0, 3/8, 5/8 and 1, mode 1 offers 0, 1/2 and 1. A uniform 0.5 is exact
// only in mode 1, and 0.375 and 0.625 only in mode 0. For 1.0 and 0.9 both layouts end at 1.0, and
// the tie has to go to mode 0.
TEST(YOLTCEncoderParts, modulation_quantisation_picks_the_cheaper_layout)
{
    const int W = 8, H = 8;
    FImagePtr A = MakeImage(W, H, 0.0f), B = MakeImage(W, H, 200.0f);
    std::vector<float> Vals(W * H);
    std::vector<unsigned char> Flags(W * H, 0);
    // Mod is a view on Vals and does not own it, so the fills below go through Vals and the
    // results are read through Mod. Vals must not be resized while the view is in use.
    ModVals Mod = {W, H, Vals.data()};
    PunchThroughMask Mask = {W, Flags.data()};

    struct Case
    {
        float Value;
        int Mode;
        float Result;
    } Cases[] = {
        {0.5f, 1, 0.5f}, {0.375f, 0, 0.375f}, {0.625f, 0, 0.625f}, {1.0f, 0, 1.0f}, {0.9f, 0, 1.0f},
    };
    for (const Case &c : Cases)
    {
        // Quantisation writes its result back in place, so the line has to be refilled before each
        // case.
        std::fill(Vals.begin(), Vals.end(), c.Value);
        QuantiseModulation(&Mod, A.get(), B.get(), BlkStats, 0, 0, &Mask);
        EXPECT_EQ(c.Mode, BlkStats[0][0].Mode) << c.Value;
        EXPECT_FLOAT_EQ(c.Result, Mod.at(1, 2)) << c.Value;
    }

    // One marked texel forces punch-through: it becomes 0.5, the rest snap to {0, 0.5, 1}.
    std::fill(Vals.begin(), Vals.end(), 0.8f);
    Flags[0] = 1;
    // The 0.8 texels tell the layouts apart. Among the mode 0 levels 0.625 is nearest (0.175 away
    // against 0.2), but with 0, 0.5 and 1 it is 1.0, which is what the unmarked texel (1, 0) must
    // show.
    QuantiseModulation(&Mod, A.get(), B.get(), BlkStats, 0, 1, &Mask);
    EXPECT_EQ(1, BlkStats[0][0].Mode);
    EXPECT_FLOAT_EQ(0.5f, Mod.at(0, 0));
    EXPECT_FLOAT_EQ(1.0f, Mod.at(1, 0));
}

TEST(YOLTCEncoderParts, two_bpp_quantisation_prefers_direct_for_binary_values)
{
    const int W = 16, H = 8;
    FImagePtr A = MakeImage(W, H, 0.0f), B = MakeImage(W, H, 200.0f);
    std::vector<float> Vals(W * H);
    ModVals Mod = {W, H, Vals.data()};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            Mod.at(x, y) = float((x / 3 + y) & 1);
    QuantiseModulation(&Mod, A.get(), B.get(), BlkStats, 1, 0, nullptr);
    EXPECT_EQ(0, BlkStats[0][0].Mode);
    EXPECT_EQ(0, BlkStats[1][1].Mode);

    // A smooth ramp is cheaper in the interpolated layout, whose flag texel stands for 0 or 1 only.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            Mod.at(x, y) = 0.3f + 0.02f * x;
    // The ramp runs from 0.3 to 0.44 across the first block, far from both 0 and 1, so one-bit
    // values would cost much more than the interpolated layout.
    QuantiseModulation(&Mod, A.get(), B.get(), BlkStats, 1, 0, nullptr);
    EXPECT_EQ(1, BlkStats[0][0].Mode);
    EXPECT_TRUE(Mod.at(0, 0) == 0.0f || Mod.at(0, 0) == 1.0f);
}

TEST(YOLTCEncoderParts, least_squares_fit_recovers_known_colours)
{
    // Source = A (1 - m) + B m with varying m: one pass from any start recovers A and B.
    const int W = 16, H = 16;
    FImagePtr Orig = MakeImage(W, H), A = MakeImage(W, H, 128.0f), B = MakeImage(W, H, 128.0f);
    std::vector<float> Vals(W * H);
    ModVals Mod = {W, H, Vals.data()};
    const float TrueA[4] = {40, 80, 20, 255}, TrueB[4] = {200, 160, 220, 255};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // Since 7 is 2 modulo 5, neighbouring texels step through 0, 0.5, 1, 0.25 and 0.75.
            // The fit needs this variety: with a constant m only the blend of A and B would be
            // determined, not the two colours.
            const float m = float((x * 7 + y * 3) % 5) / 4.0f;
            Mod.at(x, y) = m;
            for (int c = 0; c < 4; ++c)
                FImageTexel(Orig.get(), x, y)[c] = TrueA[c] * (1 - m) + TrueB[c] * m;
        }
    // A fatal assertion is used because BlkStats is shared with the tests above, and after a
    // failed fit the loop would compare colours left over from them.
    ASSERT_EQ(0, AdjustABsUsingModulation(Orig.get(), &Mod, 1, A.get(), B.get(), 0, nullptr, 0, 0, BlkStats,
                                          DRAVEL_FILTER_SMOOTH, 4, 1));
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx)
            for (int c = 0; c < 4; ++c)
            {
                EXPECT_NEAR(TrueA[c], BlkStats[by][bx].ColourA[c], 0.5f);
                EXPECT_NEAR(TrueB[c], BlkStats[by][bx].ColourB[c], 0.5f);
            }
}

// Signs are removed with fabs because v and -v are equally valid eigenvectors. In the diagonal
// matrix the largest entry is 9 at index 1, so the axis must be channel 1.
TEST(YOLTCEncoderParts, principal_eigenvector_of_known_matrices)
{
    const float M[16] = {4, 0, 0, 0, 0, 9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2};
    float v[4];
    EXPECT_NEAR(9.0f, FindPrincipalEigenvect(M, v), 1e-4f);
    EXPECT_NEAR(1.0f, std::fabs(v[1]), 1e-4f);
    // Rank one: (1, 2, 2, 0)(1, 2, 2, 0)^T has eigenvalue 9 along (1, 2, 2, 0) / 3.
    const float R[16] = {1, 2, 2, 0, 2, 4, 4, 0, 2, 4, 4, 0, 0, 0, 0, 0};
    EXPECT_NEAR(9.0f, FindPrincipalEigenvect(R, v), 1e-3f);
    EXPECT_NEAR(2.0f / 3.0f, std::fabs(v[1]), 1e-3f);
    // Zero matrix: no axis.
    const float Z[16] = {};
    // The comparison is exact: a zero matrix must not run into a division by a zero length and
    // return NaN. The contents of v are not looked at.
    EXPECT_EQ(0.0f, FindPrincipalEigenvect(Z, v));
}

TEST(YOLTCEncoderParts, bitmap_and_utilities_behave_as_documented)
{
    EXPECT_EQ(nullptr, new_bitmap(0, 4, 1, nullptr));
    EXPECT_EQ(nullptr, new_bitmap(4, -1, 1, nullptr));
    // Without a fill colour the bitmap starts as opaque magenta.
    BITMAP_STRUCT *pBitmap = new_bitmap(1, 1, 0, nullptr);
    ASSERT_NE(nullptr, pBitmap);
    const unsigned char Magenta[4] = {255, 0, 255, 255};
    EXPECT_EQ(0, memcmp(Magenta, pBitmap->Columns[0], 4));
    // Column 1 is outside a one-pixel bitmap. The call must return 0, set error code 4 and leave
    // the pixel untouched.
    EXPECT_EQ(0, bitmap_set_pixel_rgba(pBitmap, 1, 0, 1, 2, 3, 4));
    EXPECT_EQ(4, pBitmap->ErrorCode);
    EXPECT_EQ(0, memcmp(Magenta, pBitmap->Columns[0], 4));
    // Colour goes in as red, green, blue and is stored blue first, so 1, 2, 3 becomes 3, 2, 1. The
    // alpha of 10 turns into 255 because the bitmap was created without alpha, and the success
    // resets the earlier error code.
    EXPECT_EQ(1, bitmap_set_pixel_rgba(pBitmap, 0, 0, 1, 2, 3, 10));
    const unsigned char Written[4] = {3, 2, 1, 255}; // alpha flag clear
    EXPECT_EQ(0, memcmp(Written, pBitmap->Columns[0], 4));
    EXPECT_EQ(0, pBitmap->ErrorCode);
    delete_bitmap(pBitmap);

    const unsigned char Fill[4] = {9, 8, 7, 6};
    pBitmap = new_bitmap(2, 3, 1, Fill);
    ASSERT_NE(nullptr, pBitmap);
    // Storage is by column, with four bytes per pixel: byte 8 of column 1 is row 2, the last pixel
    // of the 2 x 3 bitmap. Its alpha of 6 survives because the alpha flag is set.
    EXPECT_EQ(0, memcmp(Fill, pBitmap->Columns[1] + 8, 4));
    delete_bitmap(pBitmap);

    // Zero needs its own handling, since 0 & -1 is 0 and the usual n & (n - 1) test alone would
    // accept it. One counts as a power of two.
    struct
    {
        int n, Result;
    } Powers[] = {{0, 0}, {3, 0}, {6, 0}, {-4, 0}, {1, 1}, {2, 1}, {2048, 1}};
    for (const auto &p : Powers)
        EXPECT_EQ(p.Result, util_number_is_power_2(p.n)) << p.n;
}
