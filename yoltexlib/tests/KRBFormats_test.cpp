// KRB pixel formats: golden packed bytes (row-major and twiddled), exact bit layouts, the one-bit and YUV
// formats with their tails, twiddled YUV placement, and the level-size bound of every uncompressed format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "FormatRoundTrip.h"
#include "PackedFormatsTestUtil.h"
#include "ThrownMessage.h"
#include "YOLException.h"

using namespace yoltexlib;
using testutil::thrownMessage;
using namespace packedtest;
using formattest::expectPixel;
using formattest::formatOf;
using formattest::le16;

namespace
{

    // The bytes are fixed here and not computed, so an encoder and a decoder that are wrong in the
    // same way, which a round trip would accept, still fail.
    const Golden kKRBGolden[] = {
        {0, "81cf11200000ffff000ff0800ff08878", "81cf000f1120f08000000ff0ffff8878", kQuant4444},
        {1, "02fe43840000ffff00fce0831f8010c2", "02fe00fc4384e08300001f80ffff10c2", kQuant1555},
        {2, "02fca3080000ffff00f8e0071f001084", "02fc00f8a308e00700001f00ffff1084", kQuant565},
        {3, "027e43040000ff7f007ce0031f001042", "027e007c4304e00300001f00ff7f1042", kQuant555},
        {4, "ff80100a141e000000ffffffff000000ff000000ff808080", "ff8010ff00000a141e00ff000000000000ffffffff808080",
         kOpaque},
        {5, "1080ffc81e140a2800000000ffffffff0000ff0100ff0080ff0000ff8080807f",
         "1080ffc80000ff011e140a2800ff008000000000ff0000ffffffffff8080807f", kExact},
        {6, "f0c800280000ffffe0011c8003ff927f", "f0c8e00100281c80000003ffffff927f", kQuant8332},
        {7, "991200ff4c951d80", "", kLuminance},
        {8, "99c812280000ffff4c0195801dff807f", "99c84c011228958000001dffffff807f", kLuminanceAlpha},
        {10, "943c207b1080eb80525a912229f07e80", "943c207b525a91221080eb8029f07e80", kYUV},
        {11, "3c947b20801080eb5a522291f029807e", "3c947b205a522291801080ebf029807e", kYUV},
    };

} // namespace

TEST(KRBFormats, fixed_image_packs_to_golden_bytes_row_major_and_twiddled)
{
    for (const Golden &g : kKRBGolden)
        checkGolden(g);
}

// Checks single texels, so a failure points at one field of one layout. Narrow fields widen by
// repeating their upper bits, which makes the largest field value 255 and not 248 or 252.
TEST(KRBFormats, bit_layouts_and_field_widening)
{
    using formattest::decodeOne;
    using formattest::encodeOne;
    // From the top, the word holds alpha 200 as C, red 255 as F, green 128 as 8 and blue 16 as 1.
    // Decoding multiplies each digit by 17: 12 gives 204, 8 gives 136 and 1 gives 17.
    EXPECT_EQ(encodeOne<uint8>(ePT_B4G4R4A4, {255, 128, 16, 200}), le16(0xCF81));
    expectPixel(decodeOne<uint8>(ePT_B4G4R4A4, le16(0xCF81)), 255, 136, 17, 204, "4444");
    // One bit of alpha: any value but 0 sets it, so even alpha 1 comes back as 255.
    for (int a = 1; a < 256; ++a)
        ASSERT_EQ(encodeOne<uint8>(ePT_A1R5G5B5, {0, 0, 0, uint8(a)}), le16(0x8000)) << a;
    EXPECT_EQ(encodeOne<uint8>(ePT_A1R5G5B5, {255, 255, 255, 0}), le16(0x7FFF));
    expectPixel(decodeOne<uint8>(ePT_A1R5G5B5, le16(0x8000)), 0, 0, 0, 255, "1555 alpha set");
    // Six bits of green: 32 becomes 32 * 4 plus its top two bits, 128 + 2 = 130. Likewise 1 gives
    // 4, and 63 gives 252 + 3 = 255.
    EXPECT_EQ(decodeOne<uint8>(ePT_R5G6B5, le16(32 << 5)).Green, 130);
    EXPECT_EQ(decodeOne<uint8>(ePT_R5G6B5, le16(1 << 5)).Green, 4);
    EXPECT_EQ(decodeOne<uint8>(ePT_R5G6B5, le16(63 << 5)).Green, 255);
    // Five bits of red: 16 * 8 plus its top three bits, 128 + 4 = 132.
    EXPECT_EQ(decodeOne<uint8>(ePT_R5G6B5, le16(16 << 11)).Red, 132);
    // 0x1234 holds red 4, green 17 and blue 20, which widen to 33, 140 and 165. Bit 15 is ignored
    // when decoding: with or without it the colour is the same and alpha is 255.
    expectPixel(decodeOne<uint8>(ePT_R5G5B5, le16(0x8000 | 0x1234)), 33, 140, 165, 255, "555 bit 15");
    expectPixel(decodeOne<uint8>(ePT_R5G5B5, le16(0x1234)), 33, 140, 165, 255, "555");
    // When encoding, bit 15 is written as 0 even for full alpha.
    EXPECT_EQ(encodeOne<uint8>(ePT_R5G5B5, {255, 255, 255, 255}), le16(0x7FFF));
    // Three bits repeat more than twice: 4 is 100, so the byte is 10010010, or 146. The two bits
    // of blue 2 repeat four times to 10101010, or 170.
    EXPECT_EQ(decodeOne<uint8>(ePT_A8R3G3B2, le16(4 << 5)).Red, 146);
    EXPECT_EQ(decodeOne<uint8>(ePT_A8R3G3B2, le16(2)).Blue, 170);
    // These two pin the order in memory: the first stores red, green, blue and drops alpha, the
    // second stores blue, green, red, alpha.
    EXPECT_EQ(encodeOne<uint8>(ePT_R8G8B8, {1, 2, 3, 4}), (std::vector<uint8>{1, 2, 3}));
    EXPECT_EQ(encodeOne<uint8>(ePT_A8R8G8B8, {1, 2, 3, 4}), (std::vector<uint8>{3, 2, 1, 4}));
}

TEST(KRBFormats, luminance_keeps_every_grey_and_weights_primaries)
{
    std::vector<Pixel<uint8>> greys(256);
    for (int v = 0; v < 256; ++v)
        greys[v] = {uint8(v), uint8(v), uint8(v), 0};
    std::vector<uint8> bytes(256);
    ASSERT_EQ(formatOf(ePT_I8).encode(greys.data(), bytes.data(), 16, 16), 256u);
    // A grey must keep its value although it passes through three weights. A weighted sum that
    // lands just below a whole number and is then cut off would lose one here.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(bytes[v], v);
    std::vector<Pixel<uint8>> primaries = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};
    ASSERT_EQ(formatOf(ePT_I8).encode(primaries.data(), bytes.data(), 4, 1), 4u);
    // The weights are those of BT.601: 0.299 * 255 = 76.2, 0.587 * 255 = 149.7 and 0.114 * 255 =
    // 29.1, each cut to a whole number. White must still be 255, so the sum has to be formed
    // before the cut: 76 + 149 + 29 is only 254.
    EXPECT_EQ(bytes[0], 76);
    EXPECT_EQ(bytes[1], 149);
    EXPECT_EQ(bytes[2], 29);
    EXPECT_EQ(bytes[3], 255);
}

TEST(KRBFormats, one_bit_format_packs_msb_first_and_tail_texels_decode_black)
{
    // Red, green, grey 127, grey 128, then white, black, white, black; then a 4-texel tail.
    std::vector<Pixel<uint8>> level = {{255, 0, 0, 255},     {0, 255, 0, 255},     {127, 127, 127, 255},
                                       {128, 128, 128, 255}, {255, 255, 255, 255}, {0, 0, 0, 255},
                                       {255, 255, 255, 0},   {0, 0, 0, 0},         {255, 255, 255, 255},
                                       {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    // Prefilled with a marker, so a byte written beyond the first one can be seen.
    std::vector<uint8> bytes(4, 0xCD);
    // Twelve texels give 12 / 8 = 1 byte; the last four are not stored.
    ASSERT_EQ(formatOf(ePT_1BPP).encode(level.data(), bytes.data(), 12, 1), 1u);
    // The first texel goes to the highest bit. The threshold lies between grey 127 and 128, so
    // red, with a luminance of 76, gives 0 and green, with 149, gives 1. Alpha has no influence:
    // white with alpha 0 still sets its bit.
    EXPECT_EQ(bytes[0], 0x5A); // 0 1 0 1 1 0 1 0
    EXPECT_EQ(bytes[1], 0xCD) << "only whole groups of eight are stored";
    // Prefilled with 7, so the tail check passes only if the decoder writes those texels itself.
    // They were white when encoded, and come back black because no bit was kept for them.
    std::vector<Pixel<uint8>> decoded(12, Pixel<uint8>{7, 7, 7, 7});
    ASSERT_EQ(formatOf(ePT_1BPP).decode(bytes.data(), decoded.data(), 12, 1), 1u);
    expectPixel(decoded[1], 255, 255, 255, 255, "set bit");
    expectPixel(decoded[2], 0, 0, 0, 255, "clear bit");
    for (int i = 8; i < 12; ++i)
        expectPixel(decoded[i], 0, 0, 0, 255, "tail texel");
}

// A pair of texels shares one U and one V in a 4-byte word. Luma runs from 16 for black to 235 for
// white, and 128 is neutral chroma.
TEST(KRBFormats, yuv_pairs_match_bt601_examples)
{
    const std::vector<Pixel<uint8>> blackWhite = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    std::vector<uint8> words(4);
    // The cast is needed because encode takes a pointer to non-const. The vector itself is const,
    // so the encoder must not write to its source.
    ASSERT_EQ(formatOf(ePT_VY1UY0).encode(const_cast<Pixel<uint8> *>(blackWhite.data()), words.data(), 2, 1), 4u);
    EXPECT_EQ(words, (std::vector<uint8>{16, 128, 235, 128}));
    std::vector<Pixel<uint8>> decoded(2);
    ASSERT_EQ(formatOf(ePT_VY1UY0).decode(words.data(), decoded.data(), 2, 1), 4u);
    expectPixel(decoded[0], 0, 0, 0, 255, "black");
    expectPixel(decoded[1], 255, 255, 255, 255, "white");
    ASSERT_EQ(formatOf(ePT_Y1VY0U).encode(const_cast<Pixel<uint8> *>(blackWhite.data()), words.data(), 2, 1), 4u);
    // In this type luma sits in the second and fourth bytes, where the other type has it in the
    // first and third.
    EXPECT_EQ(words, (std::vector<uint8>{128, 16, 128, 235}));

    // The colour to encode, its expected Y, U and V, and the colour that comes back. Red returns
    // with green 1, because the rounded triple 82, 90, 240 gives about 0.65 for green, which
    // rounds up.
    struct Case
    {
        Pixel<uint8> colour;
        uint8 y, u, v;
        Pixel<uint8> back;
    };
    const Case cases[] = {{{255, 0, 0, 255}, 82, 90, 240, {255, 1, 0, 255}},
                          {{0, 0, 255, 255}, 41, 240, 110, {0, 0, 255, 255}}};
    for (const Case &c : cases)
    {
        // Both texels have the same colour, so the shared chroma belongs exactly to that colour,
        // whatever way the pair is combined.
        std::vector<Pixel<uint8>> pair = {c.colour, c.colour};
        ASSERT_EQ(formatOf(ePT_VY1UY0).encode(pair.data(), words.data(), 2, 1), 4u);
        EXPECT_EQ(words, (std::vector<uint8>{c.y, c.u, c.y, c.v}));
        ASSERT_EQ(formatOf(ePT_VY1UY0).decode(words.data(), decoded.data(), 2, 1), 4u);
        expectPixel(decoded[0], c.back.Red, c.back.Green, c.back.Blue, 255, "first");
        expectPixel(decoded[1], c.back.Red, c.back.Green, c.back.Blue, 255, "second");
    }
}

TEST(KRBFormats, twiddled_yuv_words_follow_the_pair_grid)
{
    // 4 x 4: the first texel of pair (x, y) is grey 16 * (2y + x); its Y0 identifies the pair.
    std::vector<Pixel<uint8>> image(16);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 2; ++x)
        {
            const uint8 v = uint8(16 * (2 * y + x));
            image[y * 4 + 2 * x] = {v, v, v, 255};
            // The second texel is black throughout, so only Y0 differs with position in a known
            // way.
            image[y * 4 + 2 * x + 1] = {0, 0, 0, 255};
        }
    CYOLTexture encoded = encodeImage(image, 4, 4, ePT_VY1UY0, true);
    ASSERT_TRUE(encoded.getHeader().isTwiddled());
    // 16 texels at 2 bytes each: 32 bytes, or 8 words of one pair.
    ASSERT_EQ(encoded.getData().getDataSize(), 32u);
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 2; ++x)
        {
            // Twiddling works on words, over a grid 2 pairs wide and 4 high. Within a 2 x 2 block
            // y is the lowest bit and x the next, and the lower block follows the upper one. Pair
            // (1, 2) goes to 2 + 0 + 4 = word 6, at byte 24.
            const unsigned int word = 2 * x + (y & 1) + 4 * (y >> 1);
            const uint8 v = uint8(16 * (2 * y + x));
            // Luma of a grey: 219 / 255 is about 0.859, and 16.5 is the black level plus a half
            // for rounding. Grey 80 gives 85.2, stored as 85.
            EXPECT_EQ(encoded.getData().getData()[4 * word], uint8(0.859 * v + 16.5)) << x << "," << y;
        }
    CYOLTexture plain = encodeImage(image, 4, 4, ePT_VY1UY0, false);
    // YUV loses colour detail, so the reference is the row-major version after the same loss and
    // not the source image.
    EXPECT_EQ(hex(decodeImage(encoded)), hex(decodeImage(plain)));
}

TEST(KRBFormats, twiddled_yuv_levels_of_any_aspect_stay_inside_and_round_trip)
{
    // A fixed seed makes the images the same in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Half the width gives the pair grids 2 x 8, 4 x 4, 1 x 16, 8 x 2 and 1 x 1, so the grid is
    // taller than wide, square, wider than tall, and a single word.
    const unsigned int sizes[][2] = {{4, 8}, {8, 4}, {2, 16}, {16, 2}, {2, 1}};
    for (PixelType eType : {ePT_VY1UY0, ePT_Y1VY0U})
        for (const auto &s : sizes)
        {
            std::vector<Pixel<uint8>> image(s[0] * s[1]);
            for (auto &p : image)
                p = {uint8(rng()), uint8(rng()), uint8(rng()), 255};
            CYOLTexture twiddled = encodeImage(image, s[0], s[1], eType, true);
            CYOLTexture plain = encodeImage(image, s[0], s[1], eType, false);
            ASSERT_EQ(twiddled.getData().getDataSize(), 2 * s[0] * s[1]);
            // Same words, another order: a permutation of the row-major words.
            std::vector<std::uint32_t> a(s[0] * s[1] / 2), b(a.size());
            std::memcpy(a.data(), twiddled.getData().getData(), a.size() * 4);
            std::memcpy(b.data(), plain.getData().getData(), b.size() * 4);
            // Sorting removes the order and leaves the set of words with their repeats, so a word
            // that was lost or written twice makes the lists differ.
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << s[0] << "x" << s[1];
            EXPECT_EQ(hex(decodeImage(twiddled)), hex(decodeImage(plain))) << s[0] << "x" << s[1];
        }
}

TEST(KRBFormats, yuv_level_with_odd_texel_count_writes_zero_tail_and_decodes_it_black)
{
    std::vector<Pixel<uint8>> image(9, Pixel<uint8>{200, 100, 50, 255});
    // Two bytes more than the level needs, to show that nothing is written after it.
    std::vector<uint8> packed(20, 0xCD);
    // Nine texels are four pairs, 16 bytes, and one texel left over, which takes 2 more bytes.
    ASSERT_EQ(formatOf(ePT_Y1VY0U).encode(image.data(), packed.data(), 3, 3), 18u);
    EXPECT_EQ(packed[16], 0);
    EXPECT_EQ(packed[17], 0);
    EXPECT_EQ(packed[18], 0xCD);
    std::vector<Pixel<uint8>> decoded(9, Pixel<uint8>{7, 7, 7, 7});
    ASSERT_EQ(formatOf(ePT_Y1VY0U).decode(packed.data(), decoded.data(), 3, 3), 18u);
    // The colour of the last texel is lost: it went in as (200, 100, 50) and the zero bytes of the
    // tail decode to black. Texel 7 still belongs to a full pair and keeps its colour.
    expectPixel(decoded[8], 0, 0, 0, 255, "unpaired texel");
    EXPECT_EQ(decoded[7].Red, decoded[0].Red);
}

TEST(KRBFormats, twiddled_data_with_sides_not_powers_of_two_is_refused_on_decode)
{
    for (PixelType eType : {ePT_VY1UY0, ePT_B4G4R4A4})
    {
        // Encoded row-major, because 6 is not a power of two; the flag is then set on the finished
        // header. The refusal must therefore come from the decoder's own check of the sides.
        CYOLTexture encoded = encodeImage(std::vector<Pixel<uint8>>(12, Pixel<uint8>{1, 2, 3, 4}), 6, 2, eType, false);
        encoded.getHeader().setTwiddled(true); // as a file may claim
        EXPECT_EQ(thrownMessage([&] { decodeImage(encoded); }), "Cannot decode data.") << "type " << eType;
    }
}

TEST(KRBFormats, row_major_only_formats_are_never_twiddled)
{
    // Twiddling is requested for each of these. Both the format's own answer and the resulting
    // header are checked, since a header that still claimed twiddled data would make a decoder
    // reorder row-major bytes.
    for (PixelType eType : {ePT_I8, ePT_1BPP, ePT_VG_BW_1, ePT_DX10_R1_UNORM})
    {
        EXPECT_TRUE(formatOf(eType).isNeverTwiddled()) << eType;
        CYOLTexture encoded = encodeImage(std::vector<Pixel<uint8>>(64, Pixel<uint8>{9, 9, 9, 9}), 8, 8, eType, true);
        EXPECT_FALSE(encoded.getHeader().isTwiddled()) << eType;
    }
}

// Every registered format that is not block-compressed writes exactly its level size and decodes
// exactly w x h working pixels: the bytes behind both stay untouched.
TEST(PixelFormats, every_uncompressed_format_stays_within_its_level)
{
    const unsigned char kGuard = 0xA5;
    std::mt19937 rng(99);
    const YOLTextureUtilities *pUtil = YOLTextureUtilities::getPointer();
    for (const auto &entry : pUtil->getPixelFormats())
    {
        PixelFormat &f = *entry.second;
        // Skips only formats whose blocks are larger than 1 in both directions. Formats with a
        // minimum of more than 1 along one side stay in the test.
        if (f.getMinBlockWidth() > 1 && f.getMinBlockHeight() > 1)
            continue;
        // 3 x 5 has an odd number of texels and 12 x 3 has 36, four more than a multiple of eight,
        // so pair and one-bit formats have a tail to handle.
        const unsigned int sizes[][2] = {{3, 5}, {8, 2}, {12, 3}, {1, 1}};
        for (const auto &s : sizes)
        {
            // Raises a side to the format's minimum: with a minimum width of 2, the 1 x 1 case
            // runs as 2 x 1.
            const unsigned int w = std::max(s[0], f.getMinBlockWidth());
            const unsigned int h = std::max(s[1], f.getMinBlockHeight());
            const unsigned int levelBytes = pUtil->SurfaceSize(int(w), int(h), 0, f.getPixelType());
            // Size of a working texel: four channels of 1, 2 or 4 bytes.
            const size_t texelBytes = f.getPrecMode() == ePREC_INT8 ? 4 : f.getPrecMode() == ePREC_INT16 ? 8 : 16;
            std::vector<uint8> work(size_t(w) * h * texelBytes + 64, kGuard);
            for (size_t i = 0; i < size_t(w) * h * texelBytes; ++i)
                work[i] = uint8(rng());
            // Random bits read as floats could be NaN, infinite or huge, so float formats get
            // values from 0 to 1 instead.
            if (f.getPrecMode() == ePREC_FLOAT32)
                for (size_t i = 0; i < size_t(w) * h * 4; ++i)
                {
                    const float v = float(rng() % 1000) / 999.0f;
                    std::memcpy(&work[4 * i], &v, 4);
                }
            // The 64 spare bytes keep the guard value, so a write past the level shows up in the
            // loop below and stays within the vector.
            std::vector<uint8> packed(levelBytes + 64, kGuard);
            ASSERT_EQ(f.encode(work.data(), packed.data(), w, h), levelBytes) << entry.first << " " << w << "x" << h;
            for (size_t i = levelBytes; i < packed.size(); ++i)
                ASSERT_EQ(packed[i], kGuard) << entry.first << " wrote past its level at " << w << "x" << h;
            // As large as the working buffer with its spare 64 bytes, so a decoder that writes
            // more than w x h texels changes a guard byte.
            std::vector<uint8> decoded(work.size(), kGuard);
            ASSERT_EQ(f.decode(packed.data(), decoded.data(), w, h), levelBytes) << entry.first;
            for (size_t i = size_t(w) * h * texelBytes; i < decoded.size(); ++i)
                ASSERT_EQ(decoded[i], kGuard) << entry.first << " decoded past its level";
        }
    }
}
