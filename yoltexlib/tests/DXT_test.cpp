// DXT1 to DXT5 codec: decoded texels of hand-worked blocks, encoded bytes of known
// blocks, and encode/decode round trips of synthetic and real images.
#include "dxt_conversion.h"

#include "DXTETC_mesa_decoder.h"
#include "DXTETC_test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace yoltexlib;
using dxtetc_test::RgbaImage;

namespace
{

    using Block = std::vector<unsigned char>;

    // Colour part: colour 0, colour 1 and the index word, little-endian.
    Block colourPart(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices)
    {
        // colourPart(0xF800, 0x001F, 0) gives 00 F8 1F 00 followed by four zero bytes. Texel 0
        // owns the two lowest bits of byte 4, so each index byte covers one row of four texels.
        Block b(8);
        b[0] = c0 & 0xFF;
        b[1] = c0 >> 8;
        b[2] = c1 & 0xFF;
        b[3] = c1 >> 8;
        for (int i = 0; i < 4; ++i)
            b[4 + i] = static_cast<unsigned char>(indices >> (8 * i));
        return b;
    }

    // The first part is taken by value and extended in place, so a caller's alpha block stays
    // usable for the next call.
    Block concat(Block a, const Block &b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Decodes one 4x4 block; returns the 16 texels as B, G, R, A bytes.
    std::array<std::array<unsigned char, 4>, 16> decodeBlock(Block block, int type)
    {
        // The output starts zeroed, so a texel the decoder skipped would read as transparent
        // black. The size check is an EXPECT because gtest's ASSERT macros need a function
        // returning void.
        std::array<std::array<unsigned char, 4>, 16> out{};
        EXPECT_EQ(D3DTTextureDecompressDXT(block.data(), 4, 4, out.data(), type), type == 1 ? 8 : 16);
        return out;
    }

    using Bgra = std::array<unsigned char, 4>;

    // Index word with texel k taking indices[k].
    std::uint32_t indexWord(std::initializer_list<unsigned int> indices)
    {
        // indexWord({0, 1, 2, 3}) is 0 + (1 << 2) + (2 << 4) + (3 << 6) = 0xE4. Texels past the
        // end of the list keep index 0, and more than 16 entries would not fit the word.
        std::uint32_t w = 0;
        int k = 0;
        for (unsigned int i : indices)
            w |= i << (2 * k++);
        return w;
    }

    // Texel k lies at column k % 4, row k / 4, in R, G, B, A order. The parameter is a plain
    // function pointer, so only lambdas without captures can be passed.
    RgbaImage blockOf(std::array<unsigned char, 4> (*texel)(int k))
    {
        RgbaImage img{4, 4, std::vector<unsigned char>(64)};
        for (int k = 0; k < 16; ++k)
        {
            const auto t = texel(k);
            std::memcpy(&img.texels[4 * k], t.data(), 4);
        }
        return img;
    }

    // The image is taken by value because data() is not const and the tests pass temporaries
    // straight from blockOf.
    Block encode(RgbaImage img, int type)
    {
        Block out(type == 1 ? 8 : 16);
        EXPECT_EQ(D3DTTextureCompressDXT(img.data(), out.data(), 4, 4, type), static_cast<int>(out.size()));
        return out;
    }

} // namespace

// 0xF800 is greater than 0x001F, which selects the four-colour mode. Index 2 weighs colour 0 by
// 21/32 and colour 1 by 11/32: red is 21 * 255 >> 5 = 167 (0xA7) and blue 11 * 255 >> 5 = 87
// (0x57). Index 3 swaps the weights. Results are listed as B, G, R, A.
TEST(DXTDecode, dxt1_four_colour_block_interpolates_thirds)
{
    const auto t = decodeBlock(colourPart(0xF800, 0x001F, indexWord({0, 1, 2, 3})), 1);
    EXPECT_EQ(t[0], (Bgra{0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(t[1], (Bgra{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(t[2], (Bgra{0x57, 0x00, 0xA7, 0xFF}));
    EXPECT_EQ(t[3], (Bgra{0xA7, 0x00, 0x57, 0xFF}));
}

// With colour 0 below colour 1, index 2 is the truncated midpoint, (255 + 0) / 2 = 127, and index
// 3 clears alpha as well as colour.
TEST(DXTDecode, dxt1_three_colour_block_has_midpoint_and_transparent_black)
{
    const auto t = decodeBlock(colourPart(0x001F, 0xF800, indexWord({0, 1, 2, 3})), 1);
    EXPECT_EQ(t[0], (Bgra{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(t[1], (Bgra{0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(t[2], (Bgra{0x7F, 0x00, 0x7F, 0xFF}));
    EXPECT_EQ(t[3], (Bgra{0x00, 0x00, 0x00, 0x00}));

    // Equal colours are three-colour mode too.
    const auto same = decodeBlock(colourPart(0x07E0, 0x07E0, indexWord({0, 1, 2, 3})), 1);
    // The midpoint of two equal colours is that colour again, so only index 3 can differ from the
    // rest.
    EXPECT_EQ(same[0], (Bgra{0x00, 0xFF, 0x00, 0xFF}));
    EXPECT_EQ(same[1], same[0]);
    EXPECT_EQ(same[2], same[0]);
    EXPECT_EQ(same[3], (Bgra{0, 0, 0, 0}));
}

TEST(DXTDecode, dxt3_colour_part_is_always_four_colour_with_explicit_alpha)
{
    // Colour 0 < colour 1 would be three-colour mode in DXT1; here index 3 is the 2/3 interpolant.
    Block alpha(8, 0x33);
    // Alpha byte 0x33 holds two nibbles of 3, and a nibble widens to eight bits as 3 * 17 = 0x33.
    // Index 2 is now mostly blue, since colour 0 is blue here.
    const auto t = decodeBlock(concat(alpha, colourPart(0x001F, 0xF800, indexWord({0, 1, 2, 3}))), 3);
    EXPECT_EQ(t[0], (Bgra{0xFF, 0x00, 0x00, 0x33}));
    EXPECT_EQ(t[1], (Bgra{0x00, 0x00, 0xFF, 0x33}));
    EXPECT_EQ(t[2], (Bgra{0xA7, 0x00, 0x57, 0x33}));
    EXPECT_EQ(t[3], (Bgra{0x57, 0x00, 0xA7, 0x33}));

    // Nibbles 0, A, 5, F in the first row.
    Block nibbles = {0xA0, 0xF5, 0, 0, 0, 0, 0, 0};
    // The low nibble of a byte belongs to the earlier texel: 0xA0 gives texel 0 the value 0 and
    // texel 1 the value 10 * 17 = 170. Passing type 2 here also shows that it reads alpha the way
    // type 3 does.
    const auto n = decodeBlock(concat(nibbles, colourPart(0, 0, 0)), 2);
    EXPECT_EQ(n[0][3], 0);
    EXPECT_EQ(n[1][3], 170);
    EXPECT_EQ(n[2][3], 85);
    EXPECT_EQ(n[3][3], 255);
}

// When alpha 0 is greater than alpha 1, six values are interpolated in sevenths and truncated:
// code 2 of {255, 0} is 6 * 255 / 7 = 218. Otherwise four are interpolated in fifths, and codes 6
// and 7 mean 0 and 255: code 2 of {40, 200} is (4 * 40 + 200) / 5 = 72. Equal end points fall into
// the second mode.
TEST(DXTDecode, dxt5_alpha_palettes_in_eight_and_six_value_modes)
{
    struct Case
    {
        unsigned char a0, a1;
        std::array<int, 8> palette;
    };
    const Case cases[] = {
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
        {40, 200, {40, 200, 72, 104, 136, 168, 0, 255}},
        {100, 100, {100, 100, 100, 100, 100, 100, 0, 255}},
    };
    for (const Case &c : cases)
    {
        // Texel k takes alpha index k for k < 8.
        std::uint64_t codes = 0;
        // Eight 3-bit codes fill the low 24 bits, giving 0xFAC688. The upper half of the 48-bit
        // field stays 0, so texels 8 to 15 take alpha 0 and are not checked.
        for (std::uint64_t k = 0; k < 8; ++k)
            codes |= k << (3 * k);
        Block alpha = {c.a0, c.a1};
        for (int i = 0; i < 6; ++i)
            alpha.push_back(static_cast<unsigned char>(codes >> (8 * i)));
        // Types 4 and 5 must give the same alpha for the same bytes.
        for (int type : {4, 5})
        {
            const auto t = decodeBlock(concat(alpha, colourPart(0xFFFF, 0, 0)), type);
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(t[k][3], c.palette[k]) << "a0 " << int(c.a0) << " a1 " << int(c.a1) << " code " << k;
        }
    }
}

TEST(DXTDecode, returns_block_data_size_and_writes_only_whole_blocks)
{
    // An 8 x 8 image has four blocks, so 64 bytes are enough for the 16-byte types and DXT1 reads
    // just the first half.
    std::vector<unsigned char> blocks(64, 0);
    // The four extra words after the 64 texels are guards; a decoder writing past the image would
    // change them.
    std::vector<std::uint32_t> out(8 * 8 + 4, 0xDEADBEEF);
    EXPECT_EQ(D3DTTextureDecompressDXT(blocks.data(), 8, 8, out.data(), 1), 32);
    for (int type = 2; type <= 5; ++type)
        EXPECT_EQ(D3DTTextureDecompressDXT(blocks.data(), 8, 8, out.data(), type), 64);
    for (int i = 64; i < 68; ++i)
        EXPECT_EQ(out[i], 0xDEADBEEFu);

    // No type outside 1..5 and no empty image is decoded.
    std::vector<std::uint32_t> untouched(16, 0xDEADBEEF);
    // A refused call returns 0 and must leave the destination as it was. The compression call
    // swaps the roles of the buffers, so one comparison after the calls covers both directions.
    EXPECT_EQ(D3DTTextureDecompressDXT(blocks.data(), 4, 4, untouched.data(), 0), 0);
    EXPECT_EQ(D3DTTextureDecompressDXT(blocks.data(), 4, 4, untouched.data(), 6), 0);
    EXPECT_EQ(D3DTTextureCompressDXT(blocks.data(), untouched.data(), 4, 4, 6), 0);
    EXPECT_EQ(D3DTTextureDecompressDXT(blocks.data(), 0, 4, untouched.data(), 1), 0);
    EXPECT_EQ(untouched, std::vector<std::uint32_t>(16, 0xDEADBEEF));

    // 6 x 6: one whole block; the last two columns and rows stay untouched.
    std::vector<std::uint32_t> partial(36, 0xDEADBEEF);
    // An all-zero DXT1 block decodes to opaque black, which differs from the fill pattern, so a
    // texel equal to the pattern was not written. Indexing by 6 * y + x also checks that rows are
    // spaced by the image width, not by the width rounded down to whole blocks.
    D3DTTextureDecompressDXT(blocks.data(), 6, 6, partial.data(), 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(partial[6 * y + x] == 0xDEADBEEFu, x >= 4 || y >= 4) << x << "," << y;
}

TEST(DXTEncode, one_colour_blocks_code_exactly)
{
    // The 5-6-5 fields are the truncated channels: 200 >> 3 = 25, 100 >> 2 = 25 and 50 >> 3 = 6
    // pack to 0xCB26. Colour 1 is 0, the smaller value, which keeps the block in four-colour mode
    // with each index 0.
    const Block opaque = encode(blockOf([](int) { return std::array<unsigned char, 4>{200, 100, 50, 255}; }), 1);
    EXPECT_EQ(opaque, colourPart(0xCB26, 0x0000, 0));

    // Black makes both colours 0, which is three-colour mode. The decode below shows the block
    // still comes out opaque, because index 0 is used and not the transparent index 3.
    const Block black = encode(blockOf([](int) { return std::array<unsigned char, 4>{0, 0, 0, 255}; }), 1);
    EXPECT_EQ(black, colourPart(0, 0, 0));
    const auto decoded = decodeBlock(black, 1);
    for (const auto &t : decoded)
        EXPECT_EQ(t, (Bgra{0, 0, 0, 255}));

    // Transparent texels at 3 and 12 force DXT1 into three-colour mode: the colours swap so that
    // colour 0 is the smaller, opaque texels take index 1 and holes index 3. Byte 0xD5 is 11 01 01
    // 01, texel 3 being the top pair. DXT3 keeps the order 0xCB26, 0 and stores the holes as zero
    // alpha nibbles.
    auto holes = [](int k) {
        return std::array<unsigned char, 4>{200, 100, 50, static_cast<unsigned char>(k == 3 || k == 12 ? 0 : 255)};
    };
    EXPECT_EQ(encode(blockOf(holes), 1), (Block{0x00, 0x00, 0x26, 0xCB, 0xD5, 0x55, 0x55, 0x57}));
    EXPECT_EQ(encode(blockOf(holes), 3),
              concat(Block{0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF}, colourPart(0xCB26, 0x0000, 0)));
}

TEST(DXTEncode, two_colour_blocks_order_colours_by_mode)
{
    // Red (0xF800) must come first to be the greater colour, so blue texel 0 gets index 1 and red
    // texel 1 index 0: binary 00 01 00 01, or 0x11.
    auto alternating = [](int k) {
        return k % 2 ? std::array<unsigned char, 4>{255, 0, 0, 255} : std::array<unsigned char, 4>{0, 0, 255, 255};
    };
    EXPECT_EQ(encode(blockOf(alternating), 1), (Block{0x00, 0xF8, 0x1F, 0x00, 0x11, 0x11, 0x11, 0x11}));

    // A single hole reverses the order: blue becomes colour 0 and red colour 1. The first index
    // byte, 0x4C, is 01 00 11 00, so texel 1 is the hole and texel 3 is red.
    auto oneHole = [](int k)
    {
        return k % 2 ? std::array<unsigned char, 4>{255, 0, 0, static_cast<unsigned char>(k == 1 ? 0 : 255)}
                     : std::array<unsigned char, 4>{0, 0, 255, 255};
    };
    EXPECT_EQ(encode(blockOf(oneHole), 1), (Block{0x1F, 0x00, 0x00, 0xF8, 0x4C, 0x44, 0x44, 0x44}));
}

TEST(DXTEncode, ramps_fit_along_their_axis)
{
    // The red palette is 255, 0, 167, 87 for indices 0 to 3. Value 34 (texel 2) is nearer 0 than
    // 87, while 51 (texel 3) is nearer 87, so the first index byte is 11 01 01 01 = 0xD5. The grey
    // ramp must give the same indices, its channels rising together.
    auto red = [](int k) { return std::array<unsigned char, 4>{static_cast<unsigned char>(17 * k), 0, 0, 255}; };
    EXPECT_EQ(encode(blockOf(red), 1), (Block{0x00, 0xF8, 0x00, 0x00, 0xD5, 0xFF, 0xAA, 0x02}));
    auto grey = [](int k)
    {
        const auto v = static_cast<unsigned char>(17 * k);
        return std::array<unsigned char, 4>{v, v, v, 255};
    };
    EXPECT_EQ(encode(blockOf(grey), 1), (Block{0xFF, 0xFF, 0x00, 0x00, 0xD5, 0xFF, 0xAA, 0x02}));
}

TEST(DXTEncode, block_without_axis_uses_the_mean_for_both_end_points)
{
    // Six texels have red 16, five green 16 and five blue 16, so the mean is 6, 5, 5. Truncated to
    // 5-6-5 that is 0, 1, 0, or 0x0020.
    auto primaries = [](int k)
    {
        std::array<unsigned char, 4> t{0, 0, 0, 255};
        t[k % 3] = 16;
        return t;
    };
    EXPECT_EQ(encode(blockOf(primaries), 1), colourPart(0x0020, 0x0020, 0));
}

TEST(DXTEncode, alpha_parts)
{
    // Alpha spans 0 to 14, so the palette is 14, 0, 12, 10, 8, 6, 4, 2 and each odd value lies
    // halfway between two entries. The expected codes settle these ties upwards: alpha 1 takes
    // code 7 (value 2) and alpha 3 code 6 (value 4).
    auto ramp = [](int k) {
        return std::array<unsigned char, 4>{0, 0, 0, static_cast<unsigned char>(k == 0 ? 0 : k == 1 ? 14 : k - 1)};
    };
    const Block dxt5 = encode(blockOf(ramp), 5);
    EXPECT_EQ(Block(dxt5.begin(), dxt5.begin() + 8), (Block{0x0E, 0x00, 0xC1, 0x6F, 0xB7, 0xE4, 0x26, 0x01}));

    const Block opaque = encode(blockOf([](int) { return std::array<unsigned char, 4>{9, 9, 9, 255}; }), 5);
    EXPECT_EQ(Block(opaque.begin(), opaque.begin() + 8), (Block{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));

    // 0x1F is cut to its high nibble, not rounded: the result is 1, although 31 is nearer to 2 *
    // 17.
    const Block dxt3 = encode(blockOf([](int) { return std::array<unsigned char, 4>{9, 9, 9, 0x1F}; }), 3);
    EXPECT_EQ(Block(dxt3.begin(), dxt3.begin() + 8), Block(8, 0x11));
}

// Both buffers are filled in full before each comparison, so the DXT1 bytes written first into one
// of them do not matter.
TEST(DXTEncode, returns_size_and_premultiplied_types_code_like_their_twins)
{
    RgbaImage img = dxtetc_test::syntheticImage(8, 8);
    std::vector<unsigned char> a(64), b(64);
    EXPECT_EQ(D3DTTextureCompressDXT(img.data(), a.data(), 8, 8, 1), 32);
    EXPECT_EQ(D3DTTextureCompressDXT(img.data(), a.data(), 8, 8, 2), 64);
    EXPECT_EQ(D3DTTextureCompressDXT(img.data(), b.data(), 8, 8, 3), 64);
    EXPECT_EQ(a, b);
    EXPECT_EQ(D3DTTextureCompressDXT(img.data(), a.data(), 8, 8, 4), 64);
    EXPECT_EQ(D3DTTextureCompressDXT(img.data(), b.data(), 8, 8, 5), 64);
    EXPECT_EQ(a, b);
}

namespace
{

    // Encodes and decodes an image; returns the decoded RGBA8 texels.
    std::vector<unsigned char> roundTrip(RgbaImage &img, int type)
    {
        const std::size_t texels = static_cast<std::size_t>(img.width) * img.height;
        // DXT1 takes half a byte per texel and the other types one byte. This equals the codec's
        // size only when width and height are multiples of 4.
        std::vector<unsigned char> blocks(type == 1 ? texels / 2 : texels);
        EXPECT_EQ(D3DTTextureCompressDXT(img.data(), blocks.data(), img.width, img.height, type),
                  static_cast<int>(blocks.size()));
        std::vector<unsigned char> out(4 * texels);
        EXPECT_EQ(D3DTTextureDecompressDXT(blocks.data(), img.width, img.height, out.data(), type),
                  static_cast<int>(blocks.size()));
        for (std::size_t i = 0; i < texels; ++i)
            std::swap(out[4 * i], out[4 * i + 2]); // B, G, R, A -> R, G, B, A
        return out;
    }

} // namespace

TEST(DXTRoundTrip, alpha_follows_each_types_rule)
{
    // Element i is at x + 32y, which is x + 2y modulo 5, and a 4 x 4 block covers all five
    // remainders. So each block gets at least one hole and DXT1 uses its three-colour mode
    // throughout.
    RgbaImage img = dxtetc_test::syntheticImage(32, 32, 7);
    for (int i = 0; i < 32 * 32; i += 5)
        img.texels[4 * i + 3] = 0;
    const std::size_t n = 32 * 32;

    const auto dxt1 = roundTrip(img, 1);
    // Any alpha above 0 becomes 255 in DXT1; only exact zero makes a hole.
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(dxt1[4 * i + 3], img.texels[4 * i + 3] == 0 ? 0 : 255) << i;
    const auto dxt3 = roundTrip(img, 3);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(dxt3[4 * i + 3], (img.texels[4 * i + 3] >> 4) * 17) << i;
    // DXT5: within half a step of the block's eight-value palette, plus the palette's truncation.
    const auto dxt5 = roundTrip(img, 5);
    for (int by = 0; by < 32; by += 4)
        for (int bx = 0; bx < 32; bx += 4)
        {
            // The palette divides lo..hi into seven steps, so rounding to the nearest entry costs
            // at most a fourteenth of the range. For 0..140 the entries are 20 apart and the limit
            // is 10 + 1.
            int lo = 255, hi = 0;
            for (int k = 0; k < 16; ++k)
            {
                lo = std::min<int>(lo, img.at(bx + k % 4, by + k / 4, 3));
                hi = std::max<int>(hi, img.at(bx + k % 4, by + k / 4, 3));
            }
            for (int k = 0; k < 16; ++k)
            {
                const std::size_t i = static_cast<std::size_t>(by + k / 4) * 32 + bx + k % 4;
                ASSERT_LE(std::abs(dxt5[4 * i + 3] - img.texels[4 * i + 3]), (hi - lo) / 14 + 1)
                    << bx << "," << by << " texel " << k;
            }
        }
}

TEST(DXTRoundTrip, images_keep_a_psnr_floor)
{
    struct Case
    {
        const char *name;
        RgbaImage image;
        double floorRgb;
    };
    std::vector<Case> cases;
    cases.push_back({"synthetic", dxtetc_test::syntheticImage(64, 64), 31.0});
    RgbaImage fruits = dxtetc_test::photo("fruits.jpg", 128, 128);
    // A missing photograph just drops its case, so the synthetic image is tested on any machine.
    if (!fruits.texels.empty())
        cases.push_back({"fruits", fruits, 30.0});
    RgbaImage baboon = dxtetc_test::photo("baboon.jpg", 128, 128);
    if (!baboon.texels.empty())
        cases.push_back({"baboon", baboon, 27.0});

    for (Case &c : cases)
    {
        const std::size_t n = static_cast<std::size_t>(c.image.width) * c.image.height;
        for (int type : {1, 3, 5})
        {
            // Opaque copy for DXT1 so that no block goes to the three-colour mode.
            RgbaImage img = c.image;
            // The synthetic alpha ramp can clamp to 0 near its start. Such texels would decode as
            // black in DXT1 and pull the colour PSNR down.
            if (type == 1)
                for (std::size_t i = 0; i < n; ++i)
                    img.texels[4 * i + 3] = 255;
            const auto out = roundTrip(img, type);
            const double rgb = dxtetc_test::psnr(out.data(), img.data(), n, 0, 2);
            EXPECT_GT(rgb, c.floorRgb) << c.name << " type " << type;
            std::printf("[ psnr ] %s DXT%d RGB %.2f dB\n", c.name, type, rgb);
        }
    }
}

TEST(DXTRoundTrip, mesa_decodes_our_blocks_alike)
{
    // Mesa interpolates the thirds exactly, (2 c0 + c1) / 3, where this codec's decoder uses
    // (21 c0 + 11 c1) >> 5: the two differ by up to 3 at full scale.
    RgbaImage img = dxtetc_test::photo("fruits.jpg", 64, 64);
    if (img.texels.empty())
        img = dxtetc_test::syntheticImage(64, 64, 13);
    for (int i = 0; i < 64 * 64; i += 37)
        img.texels[4 * i + 3] = 0; // some DXT1 blocks in the three-colour mode
    const std::size_t n = 64 * 64;
    const struct
    {
        int type;
        GLenum format;
    } cases[] = {{1, dxtetc_test::kGLDXT1RGBA}, {3, dxtetc_test::kGLDXT3}, {5, dxtetc_test::kGLDXT5}};
    for (const auto &c : cases)
    {
        std::vector<unsigned char> blocks(c.type == 1 ? n / 2 : n);
        ASSERT_EQ(D3DTTextureCompressDXT(img.data(), blocks.data(), 64, 64, c.type), static_cast<int>(blocks.size()));
        std::vector<unsigned char> ours(4 * n);
        D3DTTextureDecompressDXT(blocks.data(), 64, 64, ours.data(), c.type);
        const std::vector<unsigned char> mesa = dxtetc_test::mesaDecode(c.format, blocks, 64, 64);
        // The skip returns from the whole test, not just from this format.
        if (mesa.empty())
            GTEST_SKIP() << "Mesa's EGL is not available";
        int worstColour = 0, worstAlpha = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            // The decoder here writes B, G, R, A and Mesa's bytes are R, G, B, A, hence 2 - ch on
            // one side. For full-scale red the two-thirds entry is 21 * 255 >> 5 = 167 against
            // 170, which is the limit of 3 below.
            for (int ch = 0; ch < 3; ++ch)
                worstColour = std::max(worstColour, std::abs(int(ours[4 * i + 2 - ch]) - int(mesa[4 * i + ch])));
            worstAlpha = std::max(worstAlpha, std::abs(int(ours[4 * i + 3]) - int(mesa[4 * i + 3])));
        }
        EXPECT_LE(worstColour, 3) << "DXT" << c.type;
        EXPECT_LE(worstAlpha, c.type == 5 ? 1 : 0) << "DXT" << c.type;
        std::printf("[ mesa ] DXT%d largest difference: colour %d, alpha %d\n", c.type, worstColour, worstAlpha);
    }
}
