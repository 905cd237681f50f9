// The loader's software decoders against the texture library's reference decoders, and the twiddle helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "YOLTCCompressor.h"
#include "YOLTTextureDecode.h"
#include "etc_conversion.h"

namespace
{
    // Random blocks per size: about 10,000 blocks over each table below.
    const int c_nYOLTCRounds = 12;
    const int c_nETCRounds = 22;

    std::vector<unsigned char> RandomBytes(std::mt19937 &rng, size_t n)
    {
        std::vector<unsigned char> v(n);
        for (unsigned char &c : v)
            c = static_cast<unsigned char>(rng());
        return v;
    }

    // Differential ETC1 blocks whose second base colour leaves 0 to 31 are not ETC1: re-roll their deltas.
    void MakeValidETC(std::vector<unsigned char> &vBlocks, std::mt19937 &rng)
    {
        for (size_t b = 0; b < vBlocks.size(); b += 8)
        {
            unsigned char *p = &vBlocks[b];
            if (!(p[3] & 2))
                continue;
            for (int c = 0; c < 3; ++c)
                while (true)
                {
                    const int n5 = p[c] >> 3, d = (p[c] & 4) ? (p[c] & 7) - 8 : (p[c] & 7);
                    if (n5 + d >= 0 && n5 + d <= 31)
                        break;
                    p[c] = static_cast<unsigned char>(rng());
                }
        }
    }

    TEST(TexDecode, YOLTCMatchesTheReferenceDecoder)
    {
        struct SSize
        {
            int w, h;
        };
        const SSize aSizes[] = {{8, 8}, {16, 16}, {32, 32}, {64, 64}, {16, 8}, {32, 16}, {64, 32}, {8, 16}, {32, 64}};
        std::mt19937 rng(1234);
        int nBlocks = 0;
        for (int nTwoBit = 0; nTwoBit < 2; ++nTwoBit)
            for (const SSize &s : aSizes)
                for (int nRound = 0; nRound < c_nYOLTCRounds; ++nRound)
                {
                    const int nMinW = nTwoBit ? 16 : 8;
                    const size_t nBytes = size_t(std::max(s.w, nMinW)) * std::max(s.h, 8) * (nTwoBit ? 2 : 4) / 8;
                    const std::vector<unsigned char> vBlocks = RandomBytes(rng, nBytes);
                    nBlocks += int(nBytes / 8);
                    std::vector<unsigned char> vMine(size_t(s.w) * s.h * 4), vReference(vMine.size());
                    YOLTDecompressYOLTC(vBlocks.data(), nTwoBit, s.w, s.h, vMine.data());
                    ASSERT_EQ(1, YOLTexLibYOLTCDecompress(vReference.data(), vBlocks.data(), s.w, s.h, 0, 0, nTwoBit));
                    ASSERT_EQ(vReference, vMine) << (nTwoBit ? "2" : "4") << " bpp " << s.w << "x" << s.h;
                }
        EXPECT_GE(nBlocks, 10000);
    }

    TEST(TexDecode, ETC1MatchesTheReferenceDecoder)
    {
        const int aSides[][2] = {{4, 4}, {8, 8}, {16, 16}, {32, 32}, {64, 64}, {8, 4}, {64, 32}, {4, 16}};
        std::mt19937 rng(99);
        int nBlocks = 0;
        for (const auto &side : aSides)
            for (int nRound = 0; nRound < c_nETCRounds; ++nRound)
            {
                const int w = side[0], h = side[1];
                std::vector<unsigned char> vBlocks = RandomBytes(rng, size_t(w) * h / 2);
                MakeValidETC(vBlocks, rng);
                nBlocks += int(vBlocks.size() / 8);
                std::vector<unsigned char> vMine(size_t(w) * h * 4), vReference(vMine.size());
                EXPECT_EQ(w * h / 2, YOLTDecompressETC(vBlocks.data(), unsigned(w), unsigned(h), vMine.data(), 0));
                ASSERT_EQ(w * h / 2, yoltexlib::ETCTextureDecompress(vBlocks.data(), w, h, vReference.data(), 0));
                ASSERT_EQ(vReference, vMine) << w << "x" << h;
            }
        EXPECT_GE(nBlocks, 10000);
    }

    TEST(TexDecode, ETC1LevelsBelowTheBlockUseOneBlock)
    {
        std::mt19937 rng(7);
        for (int n = 0; n < 64; ++n)
        {
            std::vector<unsigned char> vBlock = RandomBytes(rng, 8);
            MakeValidETC(vBlock, rng);
            std::vector<unsigned char> vReference(4 * 4 * 4);
            yoltexlib::ETCTextureDecompress(vBlock.data(), 4, 4, vReference.data(), 0);
            for (unsigned nSide : {2u, 1u})
            {
                std::vector<unsigned char> vMine(size_t(nSide) * nSide * 4, 0xCD);
                EXPECT_EQ(8, YOLTDecompressETC(vBlock.data(), nSide, nSide, vMine.data(), 0));
                for (unsigned y = 0; y < nSide; ++y)
                    for (unsigned x = 0; x < nSide * 4; ++x)
                        ASSERT_EQ(vReference[y * 16 + x], vMine[y * nSide * 4 + x]) << nSide;
            }
        }
    }

    TEST(TexDecode, InnerETCDecoderWritesWordsWithFullAlpha)
    {
        // Individual mode, both halves base (0x1, 0x2, 0x3) x 17, table 0, every index 0: +2.
        const unsigned char acBlock[8] = {0x11, 0x22, 0x33, 0x00, 0x00, 0x00, 0x00, 0x00};
        uint32_t anWords[16] = {};
        EXPECT_EQ(8, YOLTViewerTex::ETCTextureDecompress(acBlock, 4, 4, anWords, 0));
        EXPECT_EQ(0xFF132435u, anWords[0]);
        EXPECT_EQ(0xFF132435u, anWords[15]);
    }

    TEST(TexDecode, PunchThroughTexelOf4bppHasNoAlpha)
    {
        // Every block: opaque white and black, mode flag set, every modulation value 2.
        std::vector<unsigned char> vBlocks;
        for (int n = 0; n < 4; ++n)
            for (unsigned char c : {0xAA, 0xAA, 0xAA, 0xAA, 0x01, 0x80, 0xFF, 0xFF})
                vBlocks.push_back(c);
        std::vector<unsigned char> vOut(8 * 8 * 4);
        YOLTDecompressYOLTC(vBlocks.data(), 0, 8, 8, vOut.data());
        for (size_t i = 3; i < vOut.size(); i += 4)
            ASSERT_EQ(0, vOut[i]);
    }

    TEST(TexDecode, TwiddleRoundTripsAndInterleavesTheBits)
    {
        EXPECT_EQ(1u, YOLTTextureTwiddle(0, 0, 1));
        EXPECT_EQ(2u, YOLTTextureTwiddle(0, 1, 0));
        EXPECT_EQ(0xFFFFFFFFu, YOLTTextureTwiddle(0, 0xFFFF, 0xFFFF));
        EXPECT_EQ(0x55555555u, YOLTTextureTwiddle(0, 0x10000, 0xFFFF)); // only 16 bits of each count
        std::mt19937 rng(5);
        for (int n = 0; n < 1000; ++n)
        {
            const unsigned u = rng() & 0xFFFF, v = rng() & 0xFFFF;
            unsigned u2 = 0, v2 = 0;
            YOLTTextureDeTwiddle(&u2, &v2, YOLTTextureTwiddle(0, u, v));
            ASSERT_EQ(u, u2);
            ASSERT_EQ(v, v2);
        }
    }

    TEST(TexDecode, BufferHelpers)
    {
        EXPECT_EQ(32u, YOLTTextureFormatGetBPP(0x1401, 0x1908));
        EXPECT_EQ(16u, YOLTTextureFormatGetBPP(0x8034, 0x1908));
        EXPECT_EQ(4u, YOLTTextureFormatGetBPP(0, 0x8C02));
        EXPECT_EQ(2u, YOLTTextureFormatGetBPP(0, 0x8C01));
        EXPECT_EQ(0xFFFFFFFFu, YOLTTextureFormatGetBPP(0x1401, 0x1907));
        EXPECT_EQ(nullptr, YOLTTextureCreate(0, 4, 1, 1, 32, true));
        EXPECT_EQ(nullptr, YOLTTextureCreate(65536, 65536, 1, 1, 32, true));
        void *p = YOLTTextureCreate(4, 4, 1, 1, 32, true);
        EXPECT_NE(nullptr, p);
        std::free(p);
    }

    TEST(TexDecode, TileRepeatsEveryLevelAndRefusesOtherTypes)
    {
        // A 2 x 2 RGBA 8888 texture with its 1 x 1 level: texels 1 2 / 3 4, then 5.
        std::vector<unsigned char> v(52 + 5 * 4, 0);
        const uint32_t anHeader[13] = {52, 2, 2, 1, 0x112, 20, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 0x214C4F59u, 1};
        for (int i = 0; i < 13; ++i)
            for (int b = 0; b < 4; ++b)
                v[size_t(4 * i + b)] = static_cast<unsigned char>(anHeader[i] >> (8 * b));
        for (int t = 0; t < 5; ++t)
            v[size_t(52 + 4 * t)] = static_cast<unsigned char>(t + 1);
        void *pOut = nullptr;
        ASSERT_TRUE(YOLTTextureTile(&pOut, v.data(), v.size(), 2));
        const unsigned char *p = static_cast<const unsigned char *>(pOut);
        EXPECT_EQ(4, p[4]);  // height
        EXPECT_EQ(4, p[8]);  // width
        EXPECT_EQ(2, p[12]); // levels below the top: 2 x 2 and 1 x 1
        const unsigned char acTop[16] = {1, 2, 1, 2, 3, 4, 3, 4, 1, 2, 1, 2, 3, 4, 3, 4};
        for (int t = 0; t < 16; ++t)
            EXPECT_EQ(acTop[t], p[52 + 4 * t]) << t;
        EXPECT_EQ(5, p[52 + 64]);      // level 1 repeats the 1 x 1 level
        EXPECT_EQ(5, p[52 + 64 + 16]); // and the 1 x 1 level is filled too
        std::free(pOut);

        v[16] = 19; // RGB 565
        EXPECT_FALSE(YOLTTextureTile(&pOut, v.data(), v.size(), 2));
        EXPECT_EQ(nullptr, pOut);
    }
}
