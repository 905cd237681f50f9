// Compress -> decompress round trips of the main YOLTC compressor through its C entry points.
#include <gtest/gtest.h>

#include <cstdio>

#include "YOLTCCompressor.h"
#include "YOLTCTestImages.h"

using namespace yoltctest;

namespace
{

    // An alpha floor of 99 dB amounts to asking for an exact match. In a 32 x 32 image a single
    // alpha value off by one already brings the figure down to about 78 dB.
    struct RoundTripCase
    {
        const char *Name;
        unsigned char (*Make)(int, int, int, int, int);
        int W, H, Is2bpp, HasAlpha, Iterations;
        double MinRgbPsnr, MinAlphaPsnr;
    };

    // The output holds half a byte per texel at 4 bpp and a quarter at 2 bpp, so 512 or 256 bytes
    // for 32 x 32. A failed call is recorded but does not stop the test, and the 0xCD filler then
    // goes on to the decoder.
    Rgba Encode(const Rgba &Src, int W, int H, int Is2bpp, int HasAlpha, int Iterations)
    {
        Rgba Blocks(Is2bpp ? W * H / 4 : W * H / 2, 0xCD);
        EXPECT_EQ(1, YOLTexLibYOLTCCompress(Src.data(), Blocks.data(), W, H, 0, HasAlpha, 0xF1, Is2bpp, Iterations,
                                            Iterations));
        return Blocks;
    }

    // The decoder is not told whether the image was encoded with alpha. It writes four bytes per
    // texel regardless, so alpha can be measured for opaque images too.
    Rgba Decode(const Rgba &Blocks, int W, int H, int Is2bpp)
    {
        Rgba Out(4u * W * H);
        EXPECT_EQ(1, YOLTexLibYOLTCDecompress(Out.data(), Blocks.data(), W, H, 0, 1, Is2bpp));
        return Out;
    }

} // namespace

TEST(YOLTCRoundTrip, psnr_meets_floor_for_synthetic_images_at_both_rates)
{
    // Floors about 1 dB below measured values. Gradients are not periodic: the seam where the decoder
    // wraps around costs them most of the gap to the periodic images.
    const RoundTripCase Cases[] = {
        {"waves 4bpp it0", Waves, 32, 32, 0, 0, 0, 39.0, 99.0},
        {"waves 4bpp it8", Waves, 32, 32, 0, 0, 8, 39.5, 99.0},
        {"waves 2bpp it0", Waves, 32, 32, 1, 0, 0, 32.5, 99.0},
        {"waves 2bpp it8", Waves, 32, 32, 1, 0, 8, 33.5, 99.0},
        {"wavesA 4bpp it8", WavesAlpha, 32, 32, 0, 1, 8, 36.0, 32.5},
        {"wavesA 2bpp it8", WavesAlpha, 32, 32, 1, 1, 8, 31.0, 28.5},
        {"gradient 4bpp", Gradient, 32, 32, 0, 0, 2, 28.5, 99.0},
        {"gradient 2bpp", Gradient, 32, 32, 1, 0, 2, 25.0, 99.0},
        {"checker 4bpp", Checker, 32, 32, 0, 0, 2, 38.5, 99.0},
        {"checker 2bpp", Checker, 32, 32, 1, 0, 2, 37.0, 99.0},
        {"flat 4bpp", Flat, 16, 16, 0, 0, 0, 40.5, 99.0},
        {"flat 2bpp", Flat, 32, 16, 1, 0, 0, 40.5, 99.0},
        {"alpha ramp 4bpp", AlphaRamp, 32, 32, 0, 1, 2, 29.0, 29.0},
        {"alpha ramp 2bpp", AlphaRamp, 32, 32, 1, 1, 2, 25.0, 26.5},
        {"cutout 4bpp", Cutout, 32, 32, 0, 1, 2, 35.0, 32.0},
        {"gradient 4bpp 2:1", Gradient, 64, 32, 0, 0, 1, 30.5, 99.0},
        {"gradient 2bpp 1:2", Gradient, 32, 64, 1, 0, 1, 27.5, 99.0},
    };
    for (const RoundTripCase &c : Cases)
    {
        SCOPED_TRACE(c.Name);
        const Rgba Src = MakeImage(c.W, c.H, c.Make);
        const Rgba Out = Decode(Encode(Src, c.W, c.H, c.Is2bpp, c.HasAlpha, c.Iterations), c.W, c.H, c.Is2bpp);
        const double Rgb = Psnr(Src, Out, 0, 2, 8), Alpha = Psnr(Src, Out, 3, 3);
        // Printing the measured values gives the numbers needed to set the floors again after a
        // change in the encoder.
        printf("%-20s rgb %6.2f alpha %6.2f\n", c.Name, Rgb, Alpha);
        // Colour and alpha have separate, non-fatal checks, so one run reports the shortfalls of
        // the whole table.
        EXPECT_GE(Rgb, c.MinRgbPsnr);
        EXPECT_GE(Alpha, c.MinAlphaPsnr);
    }
}
