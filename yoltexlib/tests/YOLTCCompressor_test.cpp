// C entry points of the YOLTC compressor: input checks, MIP chains, determinism, level decoding, version.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "DravelFImage.h"
#include "YOLTCCompressor.h"
#include "YOLTCTestImages.h"
#include "simutil_util.h"

using namespace yoltctest;

namespace
{

    // Captures the compressor's debug stream for the length of a test.
    class DebugCapture
    {
    public:
        // The stream is handed over through the global GlobDebugOutput, so only one capture can be
        // active at a time.
        DebugCapture() : m_pFile(tmpfile()) { GlobDebugOutput = m_pFile; }
        ~DebugCapture()
        {
            // The global is cleared before the file is closed, so the compressor is not left with
            // a pointer to a closed stream.
            GlobDebugOutput = nullptr;
            fclose(m_pFile);
        }
        std::string text()
        {
            // Flushes pending output, then reads the file from the start. Reading on to EOF leaves
            // the position at the end, so later output is appended and the text can be fetched
            // again.
            fflush(m_pFile);
            std::string s;
            rewind(m_pFile);
            // c is an int so that EOF stays distinct from a byte of value 0xFF.
            for (int c; (c = fgetc(m_pFile)) != EOF;)
                s += char(c);
            return s;
        }

    private:
        FILE *m_pFile;
    };

    // Shorthand for the tests: one count It serves as both iteration arguments. Flags 1 builds a
    // MIP chain, 2 takes the levels from the source, and 4 together with 1 paints the generated
    // levels in debug colours.
    int Compress(const Rgba &Src, Rgba &Dst, int W, int H, int Flags = 0, int HasAlpha = 0, int Mode = 0xF1,
                 int Is2bpp = 0, int It = 0)
    {
        return YOLTexLibYOLTCCompress(Src.data(), Dst.data(), W, H, Flags, HasAlpha, Mode, Is2bpp, It, It);
    }

    // Box-filtered next level ((sum + 2) / 4 per channel).
    Rgba BoxHalve(const Rgba &Src, int W, int H)
    {
        // W and H must be even, as each output texel reads a full 2 x 2 group; a side of 1 would
        // give an empty image. The caller therefore tiles small levels up first. Example: 1, 2, 2,
        // 2 gives (7 + 2) / 4 = 2.
        Rgba Out(4u * (W / 2) * (H / 2));
        for (int y = 0; y < H / 2; ++y)
            for (int x = 0; x < W / 2; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    auto p = [&](int xx, int yy) { return int(Src[4u * (yy * W + xx) + c]); };
                    Out[4u * (y * (W / 2) + x) + c] =
                        (unsigned char)((p(2 * x, 2 * y) + p(2 * x + 1, 2 * y) + p(2 * x, 2 * y + 1) +
                                         p(2 * x + 1, 2 * y + 1) + 2) /
                                        4);
                }
        return Out;
    }

    // Repeats an image to at least MinW x MinH texels.
    Rgba Tile(const Rgba &Src, int W, int H, int MinW, int MinH, int *pW, int *pH)
    {
        *pW = std::max(W, MinW);
        *pH = std::max(H, MinH);
        // Each side grows on its own, and coordinates are taken modulo the source size: 16 x 4
        // with a minimum of 16 x 8 becomes two copies, one above the other. An image that is
        // already large enough comes back unchanged.
        Rgba Out(4u * *pW * *pH);
        for (int y = 0; y < *pH; ++y)
            for (int x = 0; x < *pW; ++x)
                memcpy(&Out[4u * (y * *pW + x)], &Src[4u * ((y % H) * W + (x % W))], 4);
        return Out;
    }

} // namespace

TEST(YOLTCCompressor, entry_point_rejects_bad_sizes_with_its_message)
{
    struct Case
    {
        // The same 64 x 32 size fails with mode 0x01 and passes with 0xF1, so the mode decides
        // whether a non-square texture is allowed.
        int W, H, Mode, Is2bpp;
        int Result;
        const char *Message;
    } Cases[] = {
        {4096, 4, 0xF1, 0, 0, "Texture too big. Maximum dimension is 2048."},
        {0, 0, 0xF1, 0, 0, "Texture dimensions are not power of two."},
        {-16, 16, 0xF1, 0, 0, "Texture dimensions are not power of two."},
        {48, 32, 0xF1, 0, 0, "Texture dimensions are not power of two."},
        {64, 32, 0x01, 0, 0, "Only square textures supported."},
        {64, 32, 0xF1, 0, 1, "Compressing top map (64 * 32)"},
        {32, 64, 0xF0, 1, 1, "Compressing top map (32 * 64)"},
        // Levels below two blocks each way cannot be filtered.
        {4, 4, 0xF1, 0, 0, "Compressing top map (4 * 4)"},
        {16, 4, 0xF1, 1, 0, "Compressing top map (16 * 4)"},
    };
    for (const Case &c : Cases)
    {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " mode " << c.Mode);
        DebugCapture Capture;
        const int Pixels = std::max(c.W * c.H, 1);
        Rgba Src(4u * Pixels, 128), Dst(Pixels + 64, 0xEE);
        EXPECT_EQ(c.Result, YOLTexLibYOLTCCompress(Src.data(), Dst.data(), c.W, c.H, 0, 0, c.Mode, c.Is2bpp, 0, 0));
        EXPECT_NE(std::string::npos, Capture.text().find(c.Message)) << Capture.text();
        // The 4 x 4 and 16 x 4 cases fail only after the top map message, so they are left out of
        // the check that Dst is untouched.
        if (!c.Result && c.W != 4 && c.W != 16)
        {
            EXPECT_EQ(Rgba(Dst.size(), 0xEE), Dst) << "nothing is written on rejection";
        }
    }
}

TEST(YOLTCCompressor, decompress_rejects_sizes_that_are_not_powers_of_two)
{
    Rgba Blocks(4096, 0), Out(4 * 64 * 64);
    EXPECT_EQ(0, YOLTexLibYOLTCDecompress(Out.data(), Blocks.data(), 12, 8, 0, 1, 0));
    EXPECT_EQ(0, YOLTexLibYOLTCDecompress(Out.data(), Blocks.data(), 0, 8, 0, 1, 0));
    // 4096 x 8 has power-of-two sides and is refused all the same. The refusal must come before
    // the blocks are read: at 2 bits per texel this size would need 8192 bytes, and Blocks has
    // 4096.
    EXPECT_EQ(0, YOLTexLibYOLTCDecompress(Out.data(), Blocks.data(), 4096, 8, 0, 1, 1));
    EXPECT_EQ(1, YOLTexLibYOLTCDecompress(Out.data(), Blocks.data(), 8, 8, 0, 1, 0));
}

TEST(YOLTCCompressor, output_is_deterministic_across_calls)
{
    const Rgba A = MakeImage(32, 32, Waves), B = MakeImage(32, 32, Checker);
    Rgba First(512), Other(512), Second(512);
    ASSERT_EQ(1, Compress(A, First, 32, 32, 0, 0, 0xF1, 0, 2));
    // A different image with alpha on runs in between, so state left over from one call would show
    // in Second.
    ASSERT_EQ(1, Compress(B, Other, 32, 32, 0, 1, 0xF1, 0, 2));
    ASSERT_EQ(1, Compress(A, Second, 32, 32, 0, 0, 0xF1, 0, 2));
    EXPECT_EQ(First, Second);
}

TEST(YOLTCCompressor, opaque_images_give_opaque_colour_words)
{
    const Rgba Src = MakeImage(32, 32, Waves);
    for (int Is2bpp = 0; Is2bpp <= 1; ++Is2bpp)
    {
        Rgba Dst(Is2bpp ? 256 : 512);
        ASSERT_EQ(1, Compress(Src, Dst, 32, 32, 0, 0, 0xF1, Is2bpp, 1));
        for (size_t i = 0; i < Dst.size(); i += 8)
        {
            const unsigned Colour = Dst[i + 4] | (Dst[i + 5] << 8) | (Dst[i + 6] << 16) | (unsigned(Dst[i + 7]) << 24);
            // Bit 31 marks B as opaque and bit 15 marks A. Bit 0, the modulation mode, is left out
            // of the mask because this test does not fix it.
            EXPECT_EQ(0x80008000u, Colour & 0x80008000u) << "block " << i / 8;
        }
    }
}

TEST(YOLTCCompressor, iteration_extremes_still_pack_every_block)
{
    // No refinement at all (iterationsA 0, iterationsB -1) and more passes than the countdown needs.
    const Rgba Src = MakeImage(16, 16, Waves);
    for (int ItB : {-1, 10})
    {
        Rgba Dst(128, 0xEE), Out(4 * 16 * 16);
        ASSERT_EQ(1, YOLTexLibYOLTCCompress(Src.data(), Dst.data(), 16, 16, 0, 0, 0xF1, 0, 0, ItB));
        ASSERT_EQ(1, YOLTexLibYOLTCDecompress(Out.data(), Dst.data(), 16, 16, 0, 1, 0));
        EXPECT_GT(Psnr(Src, Out, 0, 2), 25.0) << "iterationsB " << ItB;
    }
}

TEST(YOLTCCompressor, mip_chain_levels_follow_each_other_at_their_encoded_sizes)
{
    struct Case
    {
        int W, H, Is2bpp;
        // 32 x 32 at 4 bits takes 512 bytes, 16 x 16 takes 128 and 8 x 8 takes 32. The 4 x 4, 2 x
        // 2 and 1 x 1 levels also take 32, since they are stored tiled up to 8 x 8. At 2 bits the
        // smallest stored level is 16 x 8, again 32 bytes.
        std::vector<int> LevelBytes;
    } Cases[] = {
        {32, 32, 0, {512, 128, 32, 32, 32, 32}},
        {64, 16, 1, {256, 64, 32, 32, 32, 32, 32}},
    };
    for (const Case &c : Cases)
    {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << (c.Is2bpp ? " 2bpp" : " 4bpp"));
        const int MinW = c.Is2bpp ? 16 : 8;
        int Total = 0;
        for (int b : c.LevelBytes)
            Total += b;
        const Rgba Src = MakeImage(c.W, c.H, Waves);
        Rgba Chain(Total + 16, 0xEE);
        ASSERT_EQ(1, Compress(Src, Chain, c.W, c.H, 1, 0, 0xF1, c.Is2bpp, 1));
        EXPECT_EQ(Rgba(16, 0xEE), Rgba(Chain.end() - 16, Chain.end())) << "nothing past the last level";

        // Each level equals a separate encode of the box-filtered level, tiled up to the smallest level;
        // the same levels given in the source (MIP mode 2) give the same chain.
        Rgba Level = Src, Supplied = Src;
        int w = c.W, h = c.H, Offset = 0;
        for (size_t k = 0; k < c.LevelBytes.size(); ++k)
        {
            int ew, eh;
            const Rgba Encoded = Tile(Level, w, h, MinW, 8, &ew, &eh);
            // Supplied starts as the top level, so only later levels are appended, in their tiled
            // size.
            if (k > 0)
                Supplied.insert(Supplied.end(), Encoded.begin(), Encoded.end());
            ASSERT_EQ(c.LevelBytes[k], c.Is2bpp ? ew * eh / 4 : ew * eh / 2);
            Rgba Single(c.LevelBytes[k]);
            ASSERT_EQ(1, Compress(Encoded, Single, ew, eh, 0, 0, 0xF1, c.Is2bpp, 1));
            EXPECT_EQ(Single, Rgba(Chain.begin() + Offset, Chain.begin() + Offset + c.LevelBytes[k])) << "level " << k;
            Offset += c.LevelBytes[k];
            // The driver tiles the encoded level up to twice the smallest size before halving it.
            int tw, th;
            // From 8 x 8 down the 4 bpp levels stand still in size: 8 x 8 is repeated to 16 x 16
            // and halved to 8 x 8, which holds the 4 x 4 level four times.
            const Rgba Doubled = Tile(Encoded, ew, eh, 2 * MinW, 16, &tw, &th);
            Level = BoxHalve(Doubled, tw, th);
            w = tw / 2;
            h = th / 2;
        }
        Rgba FromSource(Total + 16, 0xEE);
        ASSERT_EQ(1, Compress(Supplied, FromSource, c.W, c.H, 2, 0, 0xF1, c.Is2bpp, 1));
        EXPECT_EQ(Chain, FromSource);
    }
}

TEST(YOLTCCompressor, debug_colours_mark_generated_levels)
{
    const Rgba Src = MakeImage(16, 16, Waves);
    Rgba Chain(128 + 4 * 32);
    ASSERT_EQ(1, Compress(Src, Chain, 16, 16, 1 | 4, 1, 0xF1, 0, 0));
    const int Expected[4][3] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}};
    for (int k = 1; k <= 4; ++k)
    {
        const int Side = std::max(16 >> k, 1);
        Rgba Out(4u * Side * Side);
        // The level argument is k + 1 because 0 and 1 both select the top level.
        ASSERT_EQ(1, YOLTexLibYOLTCDecompress(Out.data(), Chain.data(), 16, 16, k + 1, 1, 0));
        // Checks the first texel with a tolerance of 8, as the stored endpoints have at most 5
        // bits per channel.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Expected[k - 1][c], Out[c], 8) << "level " << k << " channel " << c;
        EXPECT_EQ(255, Out[3]);
    }
}

TEST(YOLTCCompressor, decompress_levels_zero_and_one_are_the_top_level)
{
    const Rgba Src = MakeImage(16, 16, Waves);
    Rgba Chain(128 + 32 * 4);
    ASSERT_EQ(1, Compress(Src, Chain, 16, 16, 1, 0, 0xF1, 0, 1));
    Rgba L0(4 * 256), L1(4 * 256), L2(4 * 64, 0xEE), Direct(4 * 64);
    ASSERT_EQ(1, YOLTexLibYOLTCDecompress(L0.data(), Chain.data(), 16, 16, 0, 1, 0));
    ASSERT_EQ(1, YOLTexLibYOLTCDecompress(L1.data(), Chain.data(), 16, 16, 1, 1, 0));
    EXPECT_EQ(L0, L1);
    // Level 2 (8 x 8) starts at byte 128 and only its own texels are written.
    Rgba Big(4 * 256, 0xEE);
    ASSERT_EQ(1, YOLTexLibYOLTCDecompress(Big.data(), Chain.data(), 16, 16, 2, 1, 0));
    ASSERT_EQ(1, YOLTexLibYOLTCDecompress(Direct.data(), Chain.data() + 128, 8, 8, 0, 1, 0));
    EXPECT_EQ(Direct, Rgba(Big.begin(), Big.begin() + 4 * 64));
    EXPECT_EQ(Rgba(4 * 192, 0xEE), Rgba(Big.begin() + 4 * 64, Big.end()));
}

TEST(YOLTCCompressor, punch_through_keeps_transparent_texels_transparent)
{
    const Rgba Src = MakeImage(32, 32, Cutout);
    Rgba Dst(512), Out(4 * 32 * 32);
    ASSERT_EQ(1, Compress(Src, Dst, 32, 32, 0, 1, 0xF1, 0, 2));
    ASSERT_EQ(1, YOLTexLibYOLTCDecompress(Out.data(), Dst.data(), 32, 32, 0, 1, 0));
    int Transparent = 0, Kept = 0;
    for (size_t i = 0; i < Src.size(); i += 4)
        if (Src[i + 3] == 0)
        {
            ++Transparent;
            Kept += Out[i + 3] == 0;
        }
    // Enough transparent texels must exist for the ratio to mean something; with 200 of them, more
    // than 180 must come out at alpha 0.
    ASSERT_GT(Transparent, 100);
    EXPECT_GT(Kept, Transparent * 9 / 10);
    EXPECT_GT(Psnr(Src, Out, 0, 2, 8), 30.0);
}

TEST(YOLTCCompressor, punch_through_prepass_fills_transparent_texels_from_neighbours)
{
    std::unique_ptr<DravelImage> Img(new DravelImage);
    Img->xDim = Img->yDim = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            unsigned char *p = Img->Pixels[y][x];
            p[0] = p[1] = p[2] = 100;
            p[3] = 215; // weight 1
        }
    const unsigned char Heavy[4] = {200, 0, 0, 216}; // weight 10, reached through the wrap-around corner
    memcpy(Img->Pixels[3][3], Heavy, 4);
    Img->Pixels[0][0][3] = 8; // rewritten
    // Column 2 lies outside the wrapped neighbourhood of (0, 0), which is columns 3, 0 and 1, so
    // this alpha does not disturb the sum there. The heavy texel does touch (2, 0), so a rewrite
    // would move its colour away from 100.
    Img->Pixels[0][2][3] = 9; // left alone
    PTPreprocess(Img.get(), 1);
    // (7 x 100 + 10 x 200 + 17 / 2) / 17 and (7 x 100 + 8) / 17.
    const unsigned char Filled[4] = {159, 41, 41, 0}, Kept[4] = {100, 100, 100, 9};
    // Red is 2708 / 17 = 159, green and blue are 708 / 17 = 41; the alpha that was 8 becomes 0.
    EXPECT_EQ(0, memcmp(Filled, Img->Pixels[0][0], 4));
    EXPECT_EQ(0, memcmp(Kept, Img->Pixels[0][2], 4));
}

TEST(YOLTCCompressor, version_is_1_106_0_0)
{
    int v[4] = {-1, -1, -1, -1};
    yoltc_get_version(&v[0], &v[1], &v[2], &v[3]);
    EXPECT_EQ(1, v[0]);
    EXPECT_EQ(106, v[1]);
    EXPECT_EQ(0, v[2]);
    EXPECT_EQ(0, v[3]);
}
