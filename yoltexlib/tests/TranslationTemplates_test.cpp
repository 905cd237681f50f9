// Translation templates: plain, flipped and twiddled level order, channel orders, and half floats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Float16.h"
#include "PF_DirectTranslate.h"
#include "YOLTextureHeader.h"

using namespace yoltexlib;

namespace
{

    // Test formats; their pixel types are never registered.
    struct Flip8 : PF_ABGRWithFlipTemplate<uint8, uint8>
    {
        Flip8() : PF_ABGRWithFlipTemplate<uint8, uint8>(ePT_VG_sABGR_8888, "flip", "flip", "", ePREC_INT8) {}
    };

    // One byte per texel holding red, twiddled on demand.
    struct TwiddleR8 : PF_DirectTranslateWithTwiddle<uint8, uint8>
    {
        TwiddleR8() : PF_DirectTranslateWithTwiddle<uint8, uint8>(ePT_I8, "tw", "tw", "", ePREC_INT8, false) {}
        // Only red is stored, so decoding fills in 0, 0 and 255. The pixels built by reds() use
        // the same values.
        void decodePixel(uint8 *p, Pixel<uint8> *out) const override { *out = Pixel<uint8>{*p, 0, 0, 255}; }
        void encodePixel(const Pixel<uint8> *in, uint8 *p) const override { *p = in->Red; }
    };

    template<template<typename, typename> class Tmpl, typename T, typename P>
    struct Fmt : Tmpl<T, P>
    {
        // Gives a translation template a default constructor, so a test can name just the
        // template, the channel type T and the stored type P. The precision follows T, not P.
        Fmt() : Tmpl<T, P>(ePT_NONE, "t", "t", "", ChannelTraits<T>::prec) {}
    };

    std::vector<Pixel<uint8>> reds(const std::string &letters)
    {
        std::vector<Pixel<uint8>> v;
        for (char c : letters)
            v.push_back(Pixel<uint8>{uint8(c), 0, 0, 255});
        return v;
    }

    std::string redsOf(const std::vector<Pixel<uint8>> &v)
    {
        std::string s;
        for (const auto &p : v)
            s += char(p.Red);
        return s;
    }

    // Encodes a level with the output header twiddled or not and returns the packed bytes as letters.
    std::string twiddleEncode(const std::string &letters, unsigned int w, unsigned int h, bool bTwiddled)
    {
        // The format reads the twiddle flag from the output header held by the shared utilities
        // object, so the header must be set before encoding and stay alive until decoding is done.
        CYOLTextureHeader header;
        header.setTwiddled(bTwiddled);
        YOLTextureUtilities::getPointer()->setOutputHeader(&header);
        TwiddleR8 f;
        std::vector<Pixel<uint8>> src = reds(letters);
        std::string packed(letters.size(), '?');
        const unsigned int n = f.encode(src.data(), &packed[0], w, h);
        std::vector<Pixel<uint8>> back(letters.size());
        const unsigned int m = f.decode(&packed[0], back.data(), w, h);
        // Clears the shared pointer before the local header goes out of scope. It would dangle
        // otherwise, and the test that expects no output header would fail.
        YOLTextureUtilities::getPointer()->setOutputHeader(nullptr);
        EXPECT_EQ(n, m);
        // Zero means the level was refused. The comparison above has already checked that decoding
        // refused it too.
        if (n == 0)
            return "";
        EXPECT_EQ(n, letters.size());
        EXPECT_EQ(redsOf(back), letters);
        return packed;
    }

    // Works on raw bits, so tests can tell apart values that compare equal, such as 0x0000 and
    // 0x8000.
    uint16 half(float f)
    {
        return float16FromFloat32(f).bits;
    }

    float single(uint16 h)
    {
        float16 v;
        v.bits = h;
        return float32FromFloat16(v);
    }

} // namespace

TEST(TranslationTemplates, flip_stores_rows_bottom_first)
{
    // Rows ab, cd, ef are stored as ef, cd, ab: row order reverses while texels within a row keep
    // theirs. The result counts bytes, 6 texels of 4 bytes, and a single row comes out unchanged.
    Flip8 f;
    std::vector<Pixel<uint8>> src = reds("abcdef");
    std::vector<Pixel<uint8>> packed(6);
    ASSERT_EQ(f.encode(src.data(), packed.data(), 2, 3), 24u);
    EXPECT_EQ(redsOf(packed), "efcdab");
    std::vector<Pixel<uint8>> back(6);
    ASSERT_EQ(f.decode(packed.data(), back.data(), 2, 3), 24u);
    EXPECT_EQ(redsOf(back), "abcdef");
    ASSERT_EQ(f.encode(src.data(), packed.data(), 6, 1), 24u);
    EXPECT_EQ(redsOf(packed), "abcdef");
    EXPECT_EQ(f.encode(src.data(), packed.data(), 0, 3), 0u);
}

TEST(TranslationTemplates, twiddle_follows_the_output_header)
{
    // The lowest bit of a twiddled index comes from y and the next from x, so rows ab, cd are
    // stored a, c, b, d. When one side is longer, its extra bits go on top: 4x2 stores the left
    // 2x2 block aebf, then the right one cgdh.
    EXPECT_EQ(twiddleEncode("abcd", 2, 2, true), "acbd");
    EXPECT_EQ(twiddleEncode("abcdefgh", 4, 2, true), "aebfcgdh");
    EXPECT_EQ(twiddleEncode("abcdefgh", 2, 4, true), "acbdegfh");
    EXPECT_EQ(twiddleEncode("abcd", 4, 1, true), "abcd");
    EXPECT_EQ(twiddleEncode("abcdefgh", 4, 2, false), "abcdefgh");
    EXPECT_EQ(twiddleEncode("a", 1, 1, true), "a");
}

TEST(TranslationTemplates, twiddled_level_with_non_power_of_two_sides_is_refused)
{
    EXPECT_EQ(twiddleEncode("abcdef", 3, 2, true), "");
    // Untwiddled, any size converts.
    EXPECT_EQ(twiddleEncode("abcdef", 3, 2, false), "abcdef");
}

TEST(TranslationTemplates, twiddle_format_outside_an_operation_is_row_major)
{
    // Depends on earlier users of the shared utilities object having cleared their header.
    ASSERT_EQ(YOLTextureUtilities::getPointer()->getOutputHeader(), nullptr);
    TwiddleR8 f;
    std::vector<Pixel<uint8>> src = reds("abcd");
    std::string packed(4, '?');
    ASSERT_EQ(f.encode(src.data(), &packed[0], 2, 2), 4u);
    EXPECT_EQ(packed, "abcd");
    EXPECT_FALSE(f.isAlwaysTwiddled());
    EXPECT_FALSE(f.isNeverTwiddled());
}

TEST(TranslationTemplates, x_channels_write_full_and_decode_full_alpha)
{
    Fmt<PF_XRGBWithFlipTemplate, uint8, uint8> xrgb;
    Fmt<PF_RGBXWithFlipTemplate, uint8, uint8> rgbx;
    Pixel<uint8> in = {1, 2, 3, 4};
    Pixel<uint8> packed;
    // Blue goes to byte 0 and the unused byte 3 is written as 255, dropping the input alpha of 4.
    // The other format puts the unused byte first.
    xrgb.encode(&in, &packed, 1, 1);
    EXPECT_EQ(packed[0], 3);
    EXPECT_EQ(packed[3], 255);
    rgbx.encode(&in, &packed, 1, 1);
    EXPECT_EQ(packed[0], 255);
    EXPECT_EQ(packed[3], 1);
    Pixel<uint8> stored = {9, 8, 7, 6}, out;
    // The stored 6 in the unused byte is ignored and alpha reads as 255.
    xrgb.decode(&stored, &out, 1, 1);
    EXPECT_EQ(out.Red, 7);
    EXPECT_EQ(out.Blue, 9);
    EXPECT_EQ(out.Alpha, 255);
    EXPECT_FALSE(xrgb.hasAlpha());
    EXPECT_TRUE(xrgb.isNeverTwiddled());
}

TEST(TranslationTemplates, four_channel_orders)
{
    const Pixel<uint8> in = {'R', 'G', 'B', 'A'};
    // Takes an rvalue reference so each format can be passed as a temporary. With a single texel,
    // row flipping has no effect and only the channel order shows.
    auto pack = [&in](PixelFormat &&f)
    {
        std::string s(4, '?');
        f.encode(const_cast<Pixel<uint8> *>(&in), &s[0], 1, 1);
        return s;
    };
    // The names list channels from the last byte to the first: ABGR puts R in byte 0 and A in byte
    // 3.
    EXPECT_EQ(pack(Fmt<PF_ABGRTemplate, uint8, uint8>()), "RGBA");
    EXPECT_EQ(pack(Fmt<PF_ARGBTemplate, uint8, uint8>()), "BGRA");
    EXPECT_EQ(pack(Fmt<PF_RGBAWithFlipTemplate, uint8, uint8>()), "ABGR");
    EXPECT_EQ(pack(Fmt<PF_ARGBWithFlipTemplate, uint8, uint8>()), "BGRA");
    EXPECT_EQ(pack(Fmt<PF_BGRAWithFlipTemplate, uint8, uint8>()), "ARGB");
    EXPECT_EQ(pack(Fmt<PF_ABGRWithFlipTemplate, uint8, uint8>()), "RGBA");
    EXPECT_EQ(pack(Fmt<PF_XBGRWithFlipTemplate, uint8, uint8>()), "RGB\xff");
    EXPECT_EQ(pack(Fmt<PF_BGRXWithFlipTemplate, uint8, uint8>()), "\xffRGB");
}

TEST(TranslationTemplates, one_and_two_channel_decodes)
{
    Fmt<PF_RTemplate, uint16, uint16> r16;
    uint16 word = 0x1234;
    Pixel<uint16> out16;
    // The channels that are not stored decode as 0, and alpha as full scale for the channel type:
    // 65535 here, 1.0 for floats below.
    ASSERT_EQ(r16.decode(&word, &out16, 1, 1), 2u);
    EXPECT_EQ(out16.Red, 0x1234);
    EXPECT_EQ(out16.Green, 0);
    EXPECT_EQ(out16.Blue, 0);
    EXPECT_EQ(out16.Alpha, 65535);
    EXPECT_EQ(r16.getBitsPerPixel(), 16u);

    Fmt<PF_GRTemplate, float32, float32> gr;
    PixelRG<float32> pair = {0.25f, 0.75f};
    Pixel<float32> outf;
    ASSERT_EQ(gr.decode(&pair, &outf, 1, 1), 8u);
    // The first value of the pair, 0.25, lands in green and the second in red.
    EXPECT_EQ(outf.Red, 0.75f);
    EXPECT_EQ(outf.Green, 0.25f);
    EXPECT_EQ(outf.Blue, 0.0f);
    EXPECT_EQ(outf.Alpha, 1.0f);

    // Stored bytes are signed while the channels are unsigned: 200 is kept as the bit pattern 0xC8
    // and must come back as 200, not as a negative or clamped value.
    Fmt<PF_RGTemplate, uint8, int8> rg8;
    Pixel<uint8> in8 = {200, 1, 2, 3};
    uint8 bytes[2];
    rg8.encode(&in8, bytes, 1, 1);
    EXPECT_EQ(bytes[0], 0xC8);
    Pixel<uint8> out8;
    rg8.decode(bytes, &out8, 1, 1);
    EXPECT_EQ(out8.Red, 200);
    EXPECT_EQ(out8.Green, 1);
    EXPECT_EQ(out8.Alpha, 255);

    Fmt<PF_BGRTemplate, uint8, uint8> rgb8;
    EXPECT_EQ(rgb8.getBitsPerPixel(), 24u);
    EXPECT_FALSE(rgb8.hasAlpha());
}

TEST(Float16, encodes_with_ieee_truncation)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float in;
        uint16 out;
    } cases[] = {{1.0f, 0x3C00},
                 {0.5f, 0x3800},
                 {65504.0f, 0x7BFF},
                 {-2.0f, 0xC000},
                 {0.0f, 0x0000},
                 {-0.0f, 0x8000},
                 {65536.0f, 0x7BFF},
                 {100000.0f, 0x7BFF},
                 {-1e9f, 0xFBFF},
                 {inf, 0x7C00},
                 {-inf, 0xFC00},
                 {std::ldexp(1.0f, -14), 0x0400},
                 {std::ldexp(1.0f, -15), 0x0200},
                 {std::ldexp(1.0f, -24), 0x0001},
                 {std::ldexp(1.0f, -25), 0x0000},
                 {1.0f + std::ldexp(1.0f, -11), 0x3C00},
                 {65519.0f, 0x7BFF}};
    // Finite values beyond 65504 clamp to the largest half, 0x7BFF, with their sign, and only a
    // real infinity gives 0x7C00. Below 2^-14 results become subnormal, down to 0x0001 for 2^-24;
    // 2^-25 gives zero.
    for (const auto &c : cases)
        EXPECT_EQ(half(c.in), c.out) << c.in;
    // The sign bit is masked off so that only the quiet NaN pattern is compared.
    EXPECT_EQ(half(std::numeric_limits<float>::quiet_NaN()) & 0x7FFF, 0x7E00);
}

TEST(Float16, decodes_exactly)
{
    EXPECT_EQ(single(0x3C00), 1.0f);
    EXPECT_EQ(single(0xBC00), -1.0f);
    // Exponent field 20 less the bias of 15 gives 2^5 = 32.
    EXPECT_EQ(single(0x5000), 32.0f);
    EXPECT_EQ(single(0x0000), 0.0f);
    // Negative zero compares equal to zero, so its sign has to be tested directly.
    EXPECT_TRUE(std::signbit(single(0x8000)));
    EXPECT_EQ(single(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(single(0x03FF), 1023 * std::ldexp(1.0f, -24));
    EXPECT_EQ(single(0x7BFF), 65504.0f);
    EXPECT_TRUE(std::isinf(single(0x7C00)));
    EXPECT_TRUE(std::isnan(single(0x7E00)));
}

TEST(Float16, every_half_survives_a_round_trip)
{
    // The counter is wider than 16 bits because a uint16 would wrap to 0 after 0xFFFF and the loop
    // would not end.
    for (unsigned int h = 0; h < 0x10000; ++h)
    {
        const float f = single(uint16(h));
        const unsigned int exponent = (h >> 10) & 0x1F;
        // Field 0 holds zeros and subnormals and field 31 holds infinities and NaNs, so the direct
        // field mapping does not fit them.
        if (exponent >= 1 && exponent <= 30)
        {
            // Normal halves decode as the stored fields say: exponent + 112, mantissa << 13.
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            // 112 is the difference between the biases 127 and 15. For 0x3C00 the exponent 15
            // becomes 127, giving 0x3F800000, which is 1.0f.
            ASSERT_EQ(bits, ((h & 0x8000u) << 16) | ((exponent + 112) << 23) | ((h & 0x3FFu) << 13)) << h;
        }
        // NaN payloads are not kept: 0xFC01 comes back as 0xFE00, with just its sign preserved.
        // All other patterns, infinities included, must return bit for bit.
        if (std::isnan(f))
            ASSERT_EQ(half(f), (h & 0x8000) | 0x7E00) << h;
        else
            ASSERT_EQ(half(f), h) << h;
    }
}
