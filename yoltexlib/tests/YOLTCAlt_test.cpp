// Alternative YOLTC coders and decoder: agreement with the reference decoder, block colours and words.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "YOLException.h"
#include "YOLTC/YOLTCAltCoder.h"
#include "YOLTC/YOLTCAltDecoder.h"
#include "YOLTCCompressor.h"
#include "YOLTCTestImages.h"

using namespace yoltctest;
using yoltexlib::Pixel;
using yoltexlib::uint8;

namespace
{

    Rgba ReferenceDecode(Rgba &Blocks, int W, int H)
    {
        Rgba Out(4u * W * H);
        EXPECT_EQ(1, YOLTexLibYOLTCDecompress(Out.data(), Blocks.data(), W, H, 0, 1, 0));
        return Out;
    }

    Rgba AltDecode(Rgba &Blocks, int W, int H)
    {
        // The 0x5A fill differs from the zeros that ReferenceDecode starts with, so texels that
        // this decoder leaves unwritten show up when the two images are compared.
        Rgba Out(4u * W * H, 0x5A);
        EXPECT_EQ(unsigned(W * H / 2),
                  yoltexlib::yoltcDecompressQX(Blocks.data(), reinterpret_cast<Pixel<uint8> *>(Out.data()), W, H));
        return Out;
    }

    // Both coders share this shape, so a test can run either one. The last flag asks for 2 bits
    // per texel, which both refuse by throwing.
    typedef unsigned int (*AltCoderFn)(void *, void *, unsigned int, unsigned int, bool, bool, bool);

    // Src is taken by value because the coders want a non-const pointer; the caller's image stays
    // as it was, whatever the coder does with the copy.
    Rgba AltEncode(AltCoderFn Coder, Rgba Src, int W, int H)
    {
        Rgba Blocks(W * H / 2, 0xEE);
        EXPECT_EQ(unsigned(W * H / 2), Coder(Src.data(), Blocks.data(), W, H, true, true, false));
        return Blocks;
    }

    // Reads a little-endian word of an 8-byte block: w = 0 is the modulation, w = 1 the colours.
    // The top byte is made unsigned before the shift, as 24 places would push a set bit 7 into the
    // sign of an int.
    unsigned Word(const Rgba &Blocks, unsigned Block, int w)
    {
        const unsigned char *p = &Blocks[8 * Block + 4 * w];
        return p[0] | (p[1] << 8) | (p[2] << 16) | (unsigned(p[3]) << 24);
    }

    Pixel<uint8> Px(uint8 r, uint8 g, uint8 b, uint8 a = 255)
    {
        return Pixel<uint8>{r, g, b, a};
    }

    bool Same(const Pixel<uint8> &a, const Pixel<uint8> &b)
    {
        return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Alpha == b.Alpha;
    }

} // namespace

TEST(YOLTCAlt, alternative_decoder_matches_reference_decoder_on_random_blocks)
{
    // The fixed seed makes each run use the same blocks. The sizes cover a single block, squares
    // and both long directions, because the block order treats the longer side separately.
    std::mt19937 Rng(77);
    struct Size
    {
        int W, H;
    } Sizes[] = {{4, 4}, {8, 8}, {16, 16}, {64, 64}, {32, 16}, {16, 32}, {64, 8}};
    for (const Size &s : Sizes)
        for (int Trial = 0; Trial < 3; ++Trial)
        {
            SCOPED_TRACE(testing::Message() << s.W << "x" << s.H);
            Rgba Blocks(s.W * s.H / 2);
            for (unsigned char &b : Blocks)
                b = static_cast<unsigned char>(Rng());
            EXPECT_EQ(ReferenceDecode(Blocks, s.W, s.H), AltDecode(Blocks, s.W, s.H));
        }
}

TEST(YOLTCAlt, coder_output_decodes_alike_and_meets_quality_floor)
{
    struct Case
    {
        const char *Name;
        AltCoderFn Coder;
        unsigned char (*Make)(int, int, int, int, int);
        int W, H;
        double MinPsnr;
    } Cases[] = {
        // Floors a little below the measured values: these coders are simple by design.
        {"QX waves", yoltexlib::yoltcCompressQX, Waves, 32, 32, 24.5},
        {"QX2 waves", yoltexlib::yoltcCompressQX2, Waves, 32, 32, 18.5},
        {"QX checker", yoltexlib::yoltcCompressQX, Checker, 32, 32, 12.0},
        {"QX2 gradient 2:1", yoltexlib::yoltcCompressQX2, Gradient, 64, 32, 21.5},
    };
    for (const Case &c : Cases)
    {
        SCOPED_TRACE(c.Name);
        const Rgba Src = MakeImage(c.W, c.H, c.Make);
        Rgba Blocks = AltEncode(c.Coder, Src, c.W, c.H);
        const Rgba Ref = ReferenceDecode(Blocks, c.W, c.H);
        EXPECT_EQ(Ref, AltDecode(Blocks, c.W, c.H));
        const double Rgb = Psnr(Src, Ref, 0, 2);
        printf("%-18s rgb %6.2f\n", c.Name, Rgb);
        EXPECT_GE(Rgb, c.MinPsnr);
        // Colours are stored opaque: bits 31 and 15 set, mode flag clear.
        for (unsigned b = 0; b < Blocks.size() / 8; ++b)
            EXPECT_EQ(0x80008000u, Word(Blocks, b, 1) & 0x80008001u) << "block " << b;
    }
}

TEST(YOLTCAlt, uniform_image_gives_equal_colours_and_zero_modulation)
{
    // All texels are (200, 120, 40), so both endpoints are the same colour and differ only by A's
    // shorter blue: 40 >> 3 = 5 for B, 40 >> 4 = 2 for A.
    const Rgba Src = MakeImage(8, 8, Flat);
    Rgba Blocks = AltEncode(yoltexlib::yoltcCompressQX, Src, 8, 8);
    for (unsigned b = 0; b < 4; ++b)
    {
        EXPECT_EQ(0u, Word(Blocks, b, 0));
        // (200, 120, 40): B = 25 15 5, A = 25 15 2 (4-bit blue).
        EXPECT_EQ(0x80008000u | (25u << 26) | (15u << 21) | (5u << 16) | (25u << 10) | (15u << 5) | (2u << 1),
                  Word(Blocks, b, 1));
    }
}

TEST(YOLTCAlt, translucent_texels_are_encoded_opaque)
{
    const Rgba Src = MakeImage(16, 16, WavesAlpha);
    Rgba Blocks = AltEncode(yoltexlib::yoltcCompressQX2, Src, 16, 16);
    const Rgba Out = AltDecode(Blocks, 16, 16);
    // Starts at byte 3 and steps by 4 to visit the alpha bytes. Opaque endpoints carry full alpha,
    // so a blend of them stays at 255.
    for (size_t i = 3; i < Out.size(); i += 4)
        ASSERT_EQ(255, Out[i]);
}

TEST(YOLTCAlt, farthest_pair_is_ordered_dark_to_bright)
{
    Pixel<uint8> A, B;
    // All equal: pair (0, 0).
    Pixel<uint8> Equal[16];
    for (auto &p : Equal)
        p = Px(10, 20, 30, 40);
    yoltexlib::ChooseDistActualColours(Equal, A, B);
    EXPECT_TRUE(Same(A, Px(10, 20, 30, 40)) && Same(B, Px(10, 20, 30, 40)));

    // The farthest pair wins whatever its order; the darker becomes A; alpha plays no part in the distance.
    Pixel<uint8> Set[16];
    for (auto &p : Set)
        p = Px(100, 100, 100, 0);
    // The bright texel sits before the dark one, so taking the pair in index order would give the
    // wrong A.
    Set[3] = Px(250, 250, 250);
    Set[9] = Px(5, 5, 5);
    Set[12] = Px(100, 100, 100, 255);
    yoltexlib::ChooseDistActualColours(Set, A, B);
    EXPECT_TRUE(Same(A, Px(5, 5, 5)));
    EXPECT_TRUE(Same(B, Px(250, 250, 250)));

    // Equal brightness: the smaller packed value (alpha, blue, green, red from the top) is A.
    for (auto &p : Set)
        p = Px(0, 0, 0);
    // Red and blue differ by 200 in two channels but from black in only one, so they are the
    // farthest pair. With alpha 255 red packs to 0xFF0000C8 and blue to 0xFFC80000, which makes
    // red A although blue has the lower index.
    Set[1] = Px(0, 0, 200);
    Set[2] = Px(200, 0, 0);
    yoltexlib::ChooseDistActualColours(Set, A, B);
    EXPECT_TRUE(Same(A, Px(200, 0, 0)));
    EXPECT_TRUE(Same(B, Px(0, 0, 200)));
}

TEST(YOLTCAlt, second_coder_window_wraps_to_the_far_edges)
{
    // Grey image with a red last column: only the 9 x 9 window of block (0, 0) reaches it (by wrapping).
    Rgba Src = MakeImage(16, 16, Flat);
    for (int y = 0; y < 16; ++y)
    {
        unsigned char *p = &Src[4u * (y * 16 + 15)];
        p[0] = 255;
        p[1] = p[2] = 0;
    }
    const Rgba One = AltEncode(yoltexlib::yoltcCompressQX, Src, 16, 16);
    const Rgba Two = AltEncode(yoltexlib::yoltcCompressQX2, Src, 16, 16);
    // 0xE5E5 is the opaque bit 0x8000 plus 25 << 10, 15 << 5 and 5, the flat (200, 120, 40) as
    // colour B.
    EXPECT_EQ(0xE5E5u, Word(One, 0, 1) >> 16);           // block (0, 0) alone: only the flat colour
    // The shift binds tighter than the mask, so the upper half is taken first; 0xFFE0 then drops
    // the five blue bits and leaves 0x8000 + (31 << 10) = 0xFC00.
    EXPECT_EQ(0xFC00u, Word(Two, 0, 1) >> 16 & 0xFFE0u); // window: red 31, green 0 as colour B
}

TEST(YOLTCAlt, two_bpp_request_throws_before_writing)
{
    const Rgba Src = MakeImage(16, 16, Flat);
    for (AltCoderFn Coder : {yoltexlib::yoltcCompressQX, yoltexlib::yoltcCompressQX2})
    {
        // 64 bytes is what 16 x 16 texels take at 2 bits each; the fill lets the check after the
        // catch show that none of them was changed.
        Rgba Dst(64, 0xEE);
        try
        {
            Coder(const_cast<unsigned char *>(Src.data()), Dst.data(), 16, 16, true, true, true);
            ADD_FAILURE() << "no exception";
        }
        catch (const yoltexlib::YOLException &e)
        {
            EXPECT_STREQ("No 2BPP in YOLTC Alt at this time!!!", e.what());
        }
        EXPECT_EQ(Rgba(64, 0xEE), Dst);
    }
}

TEST(YOLTCAlt, sizes_that_are_not_powers_of_two_are_refused)
{
    Rgba Src(4 * 64, 0), Dst(64, 0);
    EXPECT_EQ(0u, yoltexlib::yoltcCompressQX(Src.data(), Dst.data(), 12, 4, true, true, false));
    // 2 x 2 is a power of two each way but smaller than one 4 x 4 block, and it is refused as
    // well.
    EXPECT_EQ(0u, yoltexlib::yoltcCompressQX2(Src.data(), Dst.data(), 2, 2, true, true, false));
    EXPECT_EQ(0u, yoltexlib::yoltcDecompressQX(Dst.data(), reinterpret_cast<Pixel<uint8> *>(Src.data()), 8, 6));
}
