// ETC1 codec: decoded texels of hand-worked blocks, the encoder primitives, the words
// of the fast, medium and slow block searches on known blocks, the driver's layout,
// and encode/decode round trips of synthetic and real images in all six modes.
#include "etc_conversion.h"

#include "DXTETC_mesa_decoder.h"
#include "DXTETC_test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

using namespace yoltexlib;
using dxtetc_test::RgbaImage;

namespace
{

    using Bytes = std::vector<unsigned char>;

    // wordsBE(0xF8F8F802, 0) starts F8 F8 F8 02: bits 31..24 of the first word become byte 0. The
    // tests use it to compare the searches' word pairs with the bytes of a block.
    Bytes wordsBE(std::uint32_t word1, std::uint32_t word2)
    {
        Bytes b;
        for (std::uint32_t w : {word1, word2})
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<unsigned char>(w >> (24 - 8 * i)));
        return b;
    }

    // Decodes one 4x4 unit; returns RGBA8 texels, texel (x, y) at 4 * (4y + x).
    Bytes decodeUnit(const Bytes &unit, int alphaKind)
    {
        // The buffer is filled with 0xEE so that texels the decoder missed do not pass as black. A
        // unit is 8 bytes without alpha and 16 with an alpha half.
        Bytes out(64, 0xEE);
        EXPECT_EQ(ETCTextureDecompress(unit.data(), 4, 4, out.data(), alphaKind), alphaKind == 0 ? 8 : 16);
        return out;
    }

    // The row length is fixed at four texels, so this suits only the output of decodeUnit.
    std::array<int, 4> texelOf(const Bytes &rgba, int x, int y)
    {
        const unsigned char *p = &rgba[4 * (4 * y + x)];
        return {p[0], p[1], p[2], p[3]};
    }

    // Packed RGB image of w x h texels with colour(x, y).
    Bytes rgbImage(int w, int h, const std::function<std::array<int, 3>(int, int)> &colour)
    {
        // Rows are packed with no padding, three bytes per texel, which is the layout handed to
        // the block searches. Colours must be within 0..255, since the cast would wrap other
        // values.
        Bytes img(3 * w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = colour(x, y);
                for (int i = 0; i < 3; ++i)
                    img[3 * (y * w + x) + i] = static_cast<unsigned char>(c[i]);
            }
        return img;
    }

    std::array<int, 3> grey(int v)
    {
        return {v, v, v};
    }

} // namespace

// ---------------------------------------------------------------- decoder

TEST(ETCDecode, hand_worked_colour_blocks)
{
    struct Case
    {
        const char *what;
        Bytes block;
        std::function<std::array<int, 3>(int x, int y)> expected;
    };
    // Byte 3 holds two 3-bit codewords, the differential bit (value 2) and the flip bit (value 1):
    // 0xE2 is 111 000 1 0. Four-bit bases widen by 17, so 7 becomes 119, and index 0 of codeword 0
    // adds 2 to give 121. Five-bit bases widen as (v << 3) | (v >> 2), so 16 becomes 132. Sums are
    // clamped to 0..255.
    const Case cases[] = {
        {"differential base 0, every index 3 clamps to black",
         {0x00, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFF},
         [](int, int) { return grey(0); }},
        {"individual 7, index 0 adds the small modifier",
         {0x77, 0x77, 0x77, 0x00, 0, 0, 0, 0},
         [](int, int) { return grey(121); }},
        {"differential 31, codewords 7 and 0, clamps high",
         {0xF8, 0xF8, 0xF8, 0xE2, 0, 0, 0, 0},
         [](int, int) { return grey(255); }},
        // Individual R1=1, R2=8 (17 and 136), G and B 8 and 8, codewords 0 and 1.
        {"flip 0 splits columns",
         {0x18, 0x88, 0x88, 0x04, 0, 0, 0, 0},
         [](int x, int) {
             return x < 2 ? std::array<int, 3>{19, 138, 138} : std::array<int, 3>{141, 141, 141};
         }},
        {"flip 1 splits rows",
         {0x18, 0x88, 0x88, 0x05, 0, 0, 0, 0},
         [](int, int y) {
             return y < 2 ? std::array<int, 3>{19, 138, 138} : std::array<int, 3>{141, 141, 141};
         }},
        // Differential R 16 (132) with delta -4 (12: 99); G and B 16 with delta 0.
        {"negative delta",
         {0x84, 0x80, 0x80, 0x02, 0, 0, 0, 0},
         [](int x, int) {
             return x < 2 ? std::array<int, 3>{134, 134, 134} : std::array<int, 3>{101, 134, 134};
         }},
        // Pixel index 1 (+8) only at texel (1, 0): LSB at bit 4 of word 2; index 2 (-2) at (3, 2): MSB at bit 16 + 14.
        {"pixel index bits count down the columns",
         {0x88, 0x88, 0x88, 0x00, 0x40, 0x00, 0x00, 0x10},
         [](int x, int y) {
             return grey(x == 1 && y == 0 ? 144 : x == 3 && y == 2 ? 134 : 138);
         }},
    };
    for (const Case &c : cases)
    {
        // Alpha kind 0 stores no alpha, so each texel is expected to be opaque.
        const Bytes out = decodeUnit(c.block, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const auto e = c.expected(x, y);
                EXPECT_EQ(texelOf(out, x, y), (std::array<int, 4>{e[0], e[1], e[2], 255}))
                    << c.what << " at " << x << "," << y;
            }
    }
}

TEST(ETCDecode, alpha_blocks)
{
    const Bytes colour = {0x77, 0x77, 0x77, 0x00, 0, 0, 0, 0};
    // The alpha half comes first in a 16-byte unit, followed by the usual 8-byte colour block.
    auto unit = [&](Bytes alpha)
    {
        alpha.insert(alpha.end(), colour.begin(), colour.end());
        return alpha;
    };
    EXPECT_EQ(texelOf(decodeUnit(unit(Bytes(8, 0xFF)), 1), 2, 3)[3], 255);
    // Texel (1, 0) is the high nibble of byte 0, texel (0, 1) the low nibble of byte 2.
    const Bytes explicitAlpha = decodeUnit(unit({0x80, 0, 0x08, 0, 0, 0, 0, 0}), 1);
    // Explicit alpha counts along rows, unlike the colour indices, which count down columns.
    // Nibble 8 widens to 8 * 17 = 136. The colour of texel (0, 0) is still 121, so the alpha half
    // does not disturb it.
    EXPECT_EQ(texelOf(explicitAlpha, 1, 0)[3], 136);
    EXPECT_EQ(texelOf(explicitAlpha, 0, 1)[3], 136);
    EXPECT_EQ(texelOf(explicitAlpha, 0, 0)[3], 0);
    EXPECT_EQ(texelOf(explicitAlpha, 0, 0)[0], 121);

    // Codes: texel 0 -> 6, texel 1 -> 7, texel 2 -> 2.
    const std::uint64_t codes = 6u | (7u << 3) | (2u << 6);
    // Passing the end points in lets the same codes be read in both palette modes, which are
    // chosen by whether a0 is greater than a1.
    auto interpolated = [&](unsigned char a0, unsigned char a1)
    {
        Bytes alpha = {a0, a1};
        for (int i = 0; i < 6; ++i)
            alpha.push_back(static_cast<unsigned char>(codes >> (8 * i)));
        return decodeUnit(unit(alpha), 2);
    };
    // Equal end points select the six-value mode, where codes 6 and 7 are the constants 0 and 255.
    // With 255 and 0 the same code 7 is the last interpolated value, 255 / 7 = 36, and code 2 is 6
    // * 255 / 7 = 218.
    const Bytes six = interpolated(90, 90);
    EXPECT_EQ(texelOf(six, 0, 0)[3], 0);
    EXPECT_EQ(texelOf(six, 1, 0)[3], 255);
    const Bytes eight = interpolated(255, 0);
    EXPECT_EQ(texelOf(eight, 2, 0)[3], 218);
    EXPECT_EQ(texelOf(eight, 1, 0)[3], 36);
    EXPECT_EQ(texelOf(eight, 3, 3)[3], 255); // code 0
}

TEST(ETCDecode, sizes_and_unknown_alpha_kind)
{
    // 64 x 64 texels are 256 blocks, so 4096 source bytes cover the 16-byte units and the
    // colour-only call reads half of them.
    Bytes src(64 * 64, 0);
    Bytes dst(4 * 64 * 64, 0xEE);
    EXPECT_EQ(ETCTextureDecompress(src.data(), 64, 64, dst.data(), 0), 2048);
    EXPECT_EQ(ETCTextureDecompress(src.data(), 64, 64, dst.data(), 1), 4096);
    EXPECT_EQ(ETCTextureDecompress(src.data(), 64, 64, dst.data(), 2), 4096);
    Bytes untouched(64, 0xEE);
    EXPECT_EQ(ETCTextureDecompress(src.data(), 4, 4, untouched.data(), 3), 0);
    EXPECT_EQ(untouched, Bytes(64, 0xEE));
    EXPECT_EQ(ETCTextureDecompress(src.data(), 0, 4, untouched.data(), 0), 0);
}

// The encoder looks modifiers up in compressParams and the decoder in mod, so the two must agree
// or blocks would decode to other colours than the search measured. Rows 2t and 2t + 1 both hold
// codeword t's modifiers, with pixel index p in column unscramble[p]; scramble leads from a column
// back to its index.
TEST(ETCDecode, tables_agree_and_block_decoder_matches_image_decoder)
{
    for (int t = 0; t < 8; ++t)
        for (int p = 0; p < 4; ++p)
        {
            EXPECT_EQ(compressParams[2 * t][unscramble[p]], mod[t][p]);
            EXPECT_EQ(compressParams[2 * t + 1][unscramble[p]], mod[t][p]);
            EXPECT_EQ(unscramble[scramble[p]], p);
        }
    EXPECT_EQ(reverseByte[0x01], 0x80);
    // 0xB4 is 10110100, and read backwards 00101101, or 0x2D.
    EXPECT_EQ(reverseByte[0xB4], 0x2D);

    // The seed is fixed, and a failing assertion prints both words, so a bad block can be tried
    // alone.
    unsigned int state = 12345;
    auto next = [&]()
    {
        state = state * 1103515245u + 12345u;
        return state;
    };
    for (int n = 0; n < 2000; ++n)
    {
        std::uint32_t word1 = next() ^ (next() << 16), word2 = next() ^ (next() << 16);
        if (word1 & 2u) // keep base + delta inside 0..31
            for (int c = 0; c < 3; ++c)
            {
                const int base = (word1 >> (27 - 8 * c)) & 31;
                // Flipping the top bit and subtracting 4 sign-extends the 3-bit field: 7 becomes 3
                // - 4 = -1, 4 becomes -4, and 3 stays 3.
                const int delta = static_cast<int>(((word1 >> (24 - 8 * c)) & 7) ^ 4) - 4;
                // A sum outside 0..31 is not a valid ETC1 colour, so the two decoders need not
                // agree on it. Base 30 with delta 3 would give 33; clearing the delta bits leaves
                // 30 for both halves.
                if (base + delta < 0 || base + delta > 31)
                    word1 &= ~(7u << (24 - 8 * c)); // delta 0
            }
        const Bytes rgba = decodeUnit(wordsBE(word1, word2), 0);
        Bytes rgb(48);
        decompressBlockDiffFlip(word1, word2, rgb.data(), 4, 4, 0, 0);
        // The block decoder writes three bytes per texel and the image decoder four, hence the two
        // strides. Alpha is not compared.
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(rgb[3 * i + c], rgba[4 * i + c]) << std::hex << word1 << " " << word2;
    }
}

// ---------------------------------------------------------------- primitives

TEST(ETCPrimitives, table_search_of_exact_halves)
{
    // The flat images are base + 2 and base - 8 in each channel, which codeword 0 reaches exactly
    // with pixel indices 0 and 3. The error must therefore be 0, with both bit planes clear in the
    // first case and set in the second. The start value 99 is none of the expected results, so an
    // output left unwritten is noticed.
    unsigned char base[3] = {100, 120, 140};
    const Bytes plus2 = rgbImage(4, 4, [](int, int) { return std::array<int, 3>{102, 122, 142}; });
    const Bytes minus8 = rgbImage(4, 4, [](int, int) { return std::array<int, 3>{92, 112, 132}; });
    unsigned int table = 99, msb = 99, lsb = 99;
    EXPECT_EQ(tryalltables_3bittable2x4(const_cast<unsigned char *>(plus2.data()), 4, 4, 0, 0, base, table, msb, lsb),
              0);
    EXPECT_EQ(table, 0u);
    EXPECT_EQ(msb, 0u);
    EXPECT_EQ(lsb, 0u);
    EXPECT_EQ(
        tryalltables_3bittable4x2percep(const_cast<unsigned char *>(minus8.data()), 4, 4, 0, 2, base, table, msb, lsb),
        0);
    EXPECT_EQ(table, 0u);
    // The search starts at row 2, yet its bits are in rows 0 and 1 of each 4-bit column. Planes
    // are relative to the half, and whoever builds the block must shift those of the lower half by
    // 2.
    EXPECT_EQ(msb, 0x3333u); // bits 0, 1, 4, 5, 8, 9, 12, 13
    EXPECT_EQ(lsb, 0x3333u);

    // Halfway between base - 2 and base + 2: the earlier column, -a (index 2), wins.
    unsigned char mid[3] = {100, 100, 100};
    const Bytes flat = rgbImage(4, 4, [](int, int) { return grey(100); });
    // Eight texels miss by 2 in three channels, so the error is 8 * 3 * 4 = 96. Index 2 has its
    // high bit set and its low bit clear, hence 0xFF and 0.
    EXPECT_EQ(compressBlockWithTable2x4(const_cast<unsigned char *>(flat.data()), 4, 4, 2, 0, mid, 0, &msb, &lsb),
              8 * 12);
    EXPECT_EQ(msb, 0xFFu);
    EXPECT_EQ(lsb, 0u);
}

TEST(ETCPrimitives, quantisers)
{
    struct Case
    {
        void (*quantize)(const float *, int *);
        std::array<float, 3> avg;
        std::array<int, 3> expected;
    };
    // Levels are multiples of 17 for 444, so 8.5 is halfway between 0 and 17. The last row shows
    // that evenness counts for more than closeness: 5-bit level 1 is exactly 8, yet red and green
    // stay at 0, because {0, 0, 1} leaves errors of 8, 8 and 7, which differ by at most 1.
    const Case cases[] = {
        {quantize444ColorCombined, {8.5f, 8.5f, 8.5f}, {1, 1, 1}},
        {quantize444ColorCombined, {8.0f, 8.0f, 8.0f}, {0, 0, 0}},
        {quantize444ColorCombinedPerceptual, {8.5f, 8.5f, 8.5f}, {0, 0, 0}}, // no grey rule: the first tie wins
        {quantize555ColorCombined, {255.0f, 255.0f, 255.0f}, {31, 31, 31}},
        {quantize555ColorCombinedPerceptual, {255.0f, 255.0f, 255.0f}, {31, 31, 31}},
        // Red and green sit just above a level, blue just below the next: lifting blue alone evens the errors.
        {quantize444ColorCombined, {35.0f, 35.0f, 50.0f}, {2, 2, 3}},
        {quantize555ColorCombined, {8.0f, 8.0f, 15.0f}, {0, 0, 1}},
    };
    for (const Case &c : cases)
    {
        // -1 is no valid level, so a channel the quantiser left alone would fail the comparison.
        int levels[3] = {-1, -1, -1};
        c.quantize(c.avg.data(), levels);
        EXPECT_EQ((std::array<int, 3>{levels[0], levels[1], levels[2]}), c.expected)
            << c.avg[0] << " " << c.avg[1] << " " << c.avg[2];
    }
}

TEST(ETCPrimitives, table_search_errors_match_decoded_blocks)
{
    // Pack the table searches' planes by hand into individual blocks of both orientations;
    // the decoded block's error must equal the sum of the two searches.
    RgbaImage src = dxtetc_test::syntheticImage(16, 16, 3);
    // The searches read packed RGB, so alpha is dropped from the synthetic image.
    Bytes img(3 * 256), decoded(3 * 256);
    for (int i = 0; i < 256; ++i)
        std::memcpy(&img[3 * i], &src.texels[4 * i], 3);
    for (int by = 0; by < 16; by += 4)
        for (int bx = 0; bx < 16; bx += 4)
            for (int flip = 0; flip < 2; ++flip)
            {
                // The base colours are multiples of 17, so dividing by 17 below gives 4-bit levels
                // that decode to the same values. With other bases the decoded error could not
                // equal the searched one.
                unsigned char base[2][3] = {{68, 119, 204}, {153, 34, 85}};
                unsigned int table[2], msb[2], lsb[2];
                int error = 0;
                // With flip the halves are 4 x 2 and stacked; without it they are 2 x 4 and side
                // by side. Each half is searched from its own top left texel.
                for (int half = 0; half < 2; ++half)
                    error += flip ? tryalltables_3bittable4x2(img.data(), 16, 16, bx, by + 2 * half, base[half],
                                                              table[half], msb[half], lsb[half])
                                  : tryalltables_3bittable2x4(img.data(), 16, 16, bx + 2 * half, by, base[half],
                                                              table[half], msb[half], lsb[half]);
                // Red, green and blue each take one byte, with the first half's level in the high
                // nibble. The codewords go to bits 5 and 2, and bit 1 stays 0, which marks
                // individual mode.
                std::uint32_t word1 = 0;
                for (int c = 0; c < 3; ++c)
                    word1 |= (static_cast<std::uint32_t>(base[0][c] / 17) << (28 - 8 * c)) |
                             (static_cast<std::uint32_t>(base[1][c] / 17) << (24 - 8 * c));
                word1 |= (table[0] << 5) | (table[1] << 2) | static_cast<std::uint32_t>(flip);
                // Indices count down the columns, four bits each. The lower half therefore
                // interleaves with the upper, two bits further up in each column, while the right
                // half occupies the next eight bits.
                const std::uint32_t word2 = flip ? (((msb[1] << 2) | msb[0]) << 16) | ((lsb[1] << 2) | lsb[0])
                                                 : (msb[1] << 24) | (msb[0] << 16) | (lsb[1] << 8) | lsb[0];
                decompressBlockDiffFlip(word1, word2, decoded.data(), 16, 16, bx, by);
                EXPECT_EQ(calcBlockErrorRGB(img.data(), decoded.data(), 16, 16, bx, by), error)
                    << bx << "," << by << " flip " << flip;
            }
}

// ---------------------------------------------------------------- block searches

namespace
{

    using Search = void (*)(unsigned char *, int, int, int, int, unsigned int &, unsigned int &);

    // The two names are short forms for the case tables; the plain and perceptual versions share
    // one signature and so can stand in the same array.
    const Search fastPlain = compressBlockDiffFlipFast;
    const Search fastPerceptual = compressBlockDiffFlipFastPerceptual;

    struct SearchCase
    {
        const char *block;
        Search search;
        std::uint32_t word1, word2;
    };

    std::array<int, 3> blockColour(const char *block, int x, int y)
    {
        // Comparing as std::string tests the text; comparing two const char pointers would test
        // addresses. A name not listed here yields the red and blue block.
        const std::string b = block;
        if (b == "white")
            return grey(255);
        if (b == "black")
            return grey(0);
        if (b == "grey")
            return grey(128);
        if (b == "columns")
            return grey(x < 2 ? 0 : 255);
        if (b == "rows")
            return grey(y < 2 ? 0 : 255);
        return x < 2 ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 0, 255}; // red|blue
    }

} // namespace

TEST(ETCSearch, known_blocks_encode_to_known_words)
{
    // Several words can describe one colour exactly, so these pin the choice each search makes and
    // not just its quality. For grey 128, the average search stores level 16 (132) with modifier
    // -5 and gets 127. The combined one stores level 15 (123) with +5 and is exact, and the fast
    // search keeps that result. The medium search writes level 14 (115) with +13 and the slow one
    // level 12 (99) with +29, both exact too.
    const SearchCase cases[] = {
        {"white", compressBlockDiffFlipAverage, 0xF8F8F802, 0x00000000},
        {"white", compressBlockDiffFlipCombined, 0xF8F8F802, 0x00000000},
        {"white", fastPlain, 0xF8F8F802, 0x00000000},
        {"white", fastPerceptual, 0xF8F8F802, 0x00000000},
        {"black", fastPlain, 0x00000002, 0xFFFFFFFF},
        {"black", fastPerceptual, 0x00000002, 0xFFFFFFFF},
        {"grey", compressBlockDiffFlipAverage, 0x80808026, 0xFFFF0000},
        {"grey", compressBlockDiffFlipCombined, 0x78787826, 0x00000000},
        {"grey", fastPlain, 0x78787826, 0x00000000},
        {"columns", fastPlain, 0x0F0F0F00, 0x00FF00FF},
        {"rows", compressBlockDiffFlipAverage, 0x808080FE, 0x3333FFFF},
        {"rows", compressBlockDiffFlipCombined, 0x787878FE, 0x3333FFFF},
        {"rows", fastPlain, 0x808080FE, 0x3333FFFF},
        {"redblue", fastPlain, 0xF0000F00, 0xFFFF0000},

        {"white", compressBlockDiffFlipMedium, 0xE0E0E04A, 0x0000FFFF},
        {"white", compressBlockDiffFlipMediumPerceptual, 0xE0E0E04A, 0x0000FFFF},
        {"black", compressBlockDiffFlipMedium, 0x00000002, 0xFFFFFFFF},
        {"black", compressBlockDiffFlipMediumPerceptual, 0x00000002, 0xFFFFFFFF},
        {"grey", compressBlockDiffFlipMedium, 0x7070706E, 0x00000000},
        {"columns", compressBlockDiffFlipMedium, 0x0505051C, 0x00FFFFFF},
        {"rows", compressBlockDiffFlipMedium, 0x686868FE, 0x3333FFFF},

        {"white", compressBlockDiffFlipSlow, 0xD0D0D06E, 0x0000FFFF},
        {"black", compressBlockDiffFlipSlow, 0x00000002, 0xFFFFFFFF},
        {"black", compressBlockDiffFlipSlowPerceptual, 0x00000002, 0xFFFFFFFF},
        {"grey", compressBlockDiffFlipSlow, 0x6060604A, 0x0000FFFF},
        {"columns", compressBlockDiffFlipSlow, 0x0505051C, 0x00FFFFFF},
        {"rows", compressBlockDiffFlipSlow, 0x585858FE, 0x3333FFFF},
    };
    for (const SearchCase &c : cases)
    {
        Bytes img = rgbImage(4, 4, [&](int x, int y) { return blockColour(c.block, x, y); });
        unsigned int word1 = 0, word2 = 0;
        c.search(img.data(), 4, 4, 0, 0, word1, word2);
        // The position in the table is printed because block names recur for different searches.
        EXPECT_EQ(word1, c.word1) << c.block << " case " << (&c - cases) << std::hex << " got " << word1;
        EXPECT_EQ(word2, c.word2) << c.block << " case " << (&c - cases) << std::hex << " got " << word2;
    }
}

TEST(ETCSearch, mode_decision_follows_the_five_bit_level_difference)
{
    // Left half red at 5-bit level 12, right half at 12 + d; green and blue flat.
    struct Case
    {
        Search search;
        int d;
        bool differential;
    };
    // A stored delta has three signed bits, -4 to 3, and these are the fast search's limits. The
    // medium search stays differential three steps further on each side. A difference of 6 cannot
    // be stored, so the base levels it writes must lie closer together than those of the two
    // halves.
    const Case cases[] = {
        {fastPlain, 3, true},
        {fastPlain, -4, true},
        {fastPlain, 4, false},
        {fastPlain, -5, false},
        {compressBlockDiffFlipMedium, 6, true},
        {compressBlockDiffFlipMedium, -7, true},
        {compressBlockDiffFlipMedium, 7, false},
        {compressBlockDiffFlipMedium, -8, false},
    };
    // This widens a 5-bit level to eight bits by repeating its top bits: 12 becomes 96 + 3 = 99.
    // The halves then lie exactly on 5-bit levels and d is their true difference.
    auto level = [](int q) { return (q << 3) | (q >> 2); };
    for (const Case &c : cases)
    {
        Bytes img = rgbImage(4, 4,
                             [&](int x, int) {
                                 return std::array<int, 3>{level(x < 2 ? 12 : 12 + c.d), 128, 128};
                             });
        unsigned int word1 = 0, word2 = 0;
        c.search(img.data(), 4, 4, 0, 0, word1, word2);
        EXPECT_EQ((word1 & 2u) != 0, c.differential) << "d " << c.d << std::hex << " word1 " << word1;
        // The colour edge runs between columns 1 and 2, so splitting into left and right halves is
        // expected in each case.
        EXPECT_EQ(word1 & 1u, 0u) << "d " << c.d;
    }
}

TEST(ETCSearch, slow_writes_individual_mode_when_it_is_strictly_better)
{
    // Both halves are 4-bit colours plus 2, which no differential pair reaches exactly, and
    // their 5-bit levels (13, 13, 13) and (17, 9, 17) are within the differential search's reach.
    Bytes img = rgbImage(4, 4, [](int x, int) { return x < 2 ? grey(104) : std::array<int, 3>{138, 70, 138}; });
    // 104 is 6 * 17 + 2, and 138, 70, 138 are 8, 4, 8 times 17 plus 2, so individual mode with
    // codeword 0 and index 0 has no error. The decode at the end confirms that the words reach it.
    unsigned int word1 = 0, word2 = 0;
    compressBlockDiffFlipSlow(img.data(), 4, 4, 0, 0, word1, word2);
    EXPECT_EQ(word1 & 2u, 0u) << std::hex << word1;
    Bytes decoded(48);
    decompressBlockDiffFlip(word1, word2, decoded.data(), 4, 4, 0, 0);
    EXPECT_EQ(calcBlockErrorRGB(img.data(), decoded.data(), 4, 4, 0, 0), 0.0);
}

// ---------------------------------------------------------------- driver

TEST(ETCCompress, sizes_and_refusals)
{
    // After width and height come the mode and then the alpha kind. An alpha half doubles the 8
    // bytes of each of the 256 blocks.
    RgbaImage img = dxtetc_test::syntheticImage(64, 64);
    Bytes dst(64 * 64, 0xAB);
    EXPECT_EQ(ETCTextureCompress(img.data(), dst.data(), 64, 64, 0, 0), 2048);
    EXPECT_EQ(ETCTextureCompress(img.data(), dst.data(), 64, 64, 3, 1), 4096);
    EXPECT_EQ(ETCTextureCompress(img.data(), dst.data(), 64, 64, 0, 2), 4096);

    // The refusals share one buffer, and the last line checks that none of them wrote to it. They
    // cover modes on both sides of 0..5, an unknown alpha kind, and a zero width or height.
    Bytes untouched(64 * 64, 0xAB);
    for (int mode : {6, -1})
        EXPECT_EQ(ETCTextureCompress(img.data(), untouched.data(), 64, 64, mode, 0), 0);
    EXPECT_EQ(ETCTextureCompress(img.data(), untouched.data(), 64, 64, 0, 3), 0);
    EXPECT_EQ(ETCTextureCompress(img.data(), untouched.data(), 0, 64, 0, 0), 0);
    EXPECT_EQ(ETCTextureCompress(img.data(), untouched.data(), 64, 0, 6, 0), 0);
    EXPECT_EQ(untouched, Bytes(64 * 64, 0xAB));
}

TEST(ETCCompress, alpha_blocks_precede_colour_blocks)
{
    // Each byte is 0x37, so the explicit alpha is nibble 3 throughout, or 0x33 per byte, while the
    // colour is flat.
    RgbaImage img{4, 4, Bytes(64, 0x37)};
    Bytes dst(16);
    ASSERT_EQ(ETCTextureCompress(img.data(), dst.data(), 4, 4, 0, 1), 16);
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + 8), Bytes(8, 0x33));
    unsigned int word1, word2;
    Bytes rgb(48, 0x37);
    // Mode 0 must store exactly what the fast search returns for the same texels. The alpha half
    // moves the colour words to byte 8 but does not change them.
    compressBlockDiffFlipFast(rgb.data(), 4, 4, 0, 0, word1, word2);
    EXPECT_EQ(Bytes(dst.begin() + 8, dst.end()), wordsBE(word1, word2));

    // Distinct nibbles show the order within a byte: texels 0 and 1 hold 1 and 2 and give 0x21, so
    // the earlier texel is in the low half.
    const unsigned char firstRow[4] = {0x10, 0x20, 0x30, 0x40};
    for (int x = 0; x < 4; ++x)
        img.at(x, 0, 3) = firstRow[x];
    ASSERT_EQ(ETCTextureCompress(img.data(), dst.data(), 4, 4, 0, 1), 16);
    EXPECT_EQ(dst[0], 0x21);
    EXPECT_EQ(dst[1], 0x43);

    // Alpha kind 2 writes the interpolated alpha half, which decodes back.
    RgbaImage ramp = dxtetc_test::syntheticImage(16, 16, 5);
    Bytes blocks(256), out(1024);
    ASSERT_EQ(ETCTextureCompress(ramp.data(), blocks.data(), 16, 16, 0, 2), 256);
    ASSERT_EQ(ETCTextureDecompress(blocks.data(), 16, 16, out.data(), 2), 256);
    // Only channel 3 is measured, so colour loss has no influence on this figure.
    EXPECT_GT(dxtetc_test::psnr(out.data(), ramp.data(), 256, 3, 3), 35.0);
}

namespace
{

    struct Encoded
    {
        Bytes blocks, decoded;
    };

    // Alpha kind 0 is used throughout, so the blocks take half a byte per texel. The ETC decoder
    // writes R, G, B, A, so its output can be compared with the source without swapping channels.
    // Sides must be multiples of 4 for the sizes to hold.
    Encoded encodeDecode(RgbaImage &img, int mode, unsigned int threads)
    {
        const std::size_t n = static_cast<std::size_t>(img.width) * img.height;
        Encoded e{Bytes(n / 2), Bytes(4 * n)};
        EXPECT_EQ(ETCTextureCompress(img.data(), e.blocks.data(), img.width, img.height, mode, 0, threads),
                  static_cast<int>(n / 2));
        EXPECT_EQ(ETCTextureDecompress(e.blocks.data(), img.width, img.height, e.decoded.data(), 0),
                  static_cast<int>(n / 2));
        return e;
    }

    // This sums squared colour differences over one 4 x 4 block, with each channel weighted by the
    // encoder's own constants if asked. The same measure must be used as in the search under test,
    // or a better block could seem worse.
    double blockError(RgbaImage &img, const Bytes &decoded, int bx, int by, bool perceptual)
    {
        double sum = 0;
        for (int y = by; y < by + 4; ++y)
            for (int x = bx; x < bx + 4; ++x)
            {
                const std::size_t i = static_cast<std::size_t>(y) * img.width + x;
                const double w[3] = {perceptual ? wR2 : 1, perceptual ? wG2 : 1, perceptual ? wB2 : 1};
                for (int c = 0; c < 3; ++c)
                {
                    const double d = static_cast<double>(img.texels[4 * i + c]) - decoded[4 * i + c];
                    sum += w[c] * d * d;
                }
            }
        return sum;
    }

} // namespace

TEST(ETCCompress, first_block_holds_the_searchs_words_big_endian)
{
    RgbaImage img = dxtetc_test::syntheticImage(4, 4, 9);
    Bytes rgb(3 * 16);
    for (int i = 0; i < 16; ++i)
        std::memcpy(&rgb[3 * i], &img.texels[4 * i], 3);
    // The array is in mode order: fast, medium and slow, then the perceptual versions of the same
    // three. The loop index is passed to the driver as the mode, so reordering the entries would
    // break the test.
    const Search searches[] = {
        fastPlain,      compressBlockDiffFlipMedium,           compressBlockDiffFlipSlow,
        fastPerceptual, compressBlockDiffFlipMediumPerceptual, compressBlockDiffFlipSlowPerceptual};
    for (int mode = 0; mode < 6; ++mode)
    {
        unsigned int word1, word2;
        searches[mode](rgb.data(), 4, 4, 0, 0, word1, word2);
        // The driver gets RGBA texels and the direct call packed RGB, so equal bytes also show
        // that the driver's conversion keeps the colours.
        const Encoded e = encodeDecode(img, mode, 1);
        EXPECT_EQ(Bytes(e.blocks.begin(), e.blocks.begin() + 8), wordsBE(word1, word2)) << "mode " << mode;
    }
}

TEST(ETCCompress, thorough_modes_are_thread_independent_and_never_worse)
{
    // 16 x 16 keeps the slow searches affordable under the sanitizers.
    RgbaImage img = dxtetc_test::syntheticImage(16, 16, 11);
    // The single-thread results of all six modes are kept, since the comparison at the end needs
    // pairs of them.
    Encoded results[6];
    for (int mode = 0; mode < 6; ++mode)
    {
        results[mode] = encodeDecode(img, mode, 1);
        // Four threads must give the same bytes as one: how the blocks are shared out may not
        // affect what is written.
        EXPECT_EQ(encodeDecode(img, mode, 4).blocks, results[mode].blocks) << "mode " << mode;
        // PSNR weighs the channels equally, in the perceptual modes too, so one low floor serves
        // for all six.
        const double value = dxtetc_test::psnr(results[mode].decoded.data(), img.data(), 256, 0, 2);
        EXPECT_GT(value, 24.0) << "mode " << mode;
        std::printf("[ psnr ] synthetic 16x16 ETC mode %d (%s) RGB %.2f dB\n", mode, kstrETCEncodingMode[mode], value);
    }
    // The slow search's candidates include the medium search's; perceptual errors are
    // compared after truncating each half's error, so allow that rounding.
    for (int by = 0; by < 16; by += 4)
        for (int bx = 0; bx < 16; bx += 4)
        {
            // The comparison is per block because each block is searched separately; a total over
            // the image could hide one that got worse. Modes 2 and 1 are compared by plain error
            // and modes 5 and 4 by weighted error. Truncating loses less than 1 in each of two
            // halves, hence the allowance of 2.
            EXPECT_LE(blockError(img, results[2].decoded, bx, by, false),
                      blockError(img, results[1].decoded, bx, by, false));
            EXPECT_LE(blockError(img, results[5].decoded, bx, by, true),
                      blockError(img, results[4].decoded, bx, by, true) + 2.0);
        }
}

TEST(ETCCompress, photographs_keep_a_psnr_floor)
{
    struct Case
    {
        const char *name;
        int side;
        double floorFast, floorMedium;
    };
    for (const Case &c : {Case{"fruits.jpg", 32, 29.0, 29.5}, Case{"baboon.jpg", 32, 24.0, 24.5}})
    {
        // A missing photograph ends the test as skipped, including any case still to come.
        RgbaImage img = dxtetc_test::photo(c.name, c.side, c.side);
        if (img.texels.empty())
            GTEST_SKIP() << "opencv-doc photographs or ImageMagick not installed";
        const std::size_t n = static_cast<std::size_t>(c.side) * c.side;
        // Modes 0 and 3 are the fast searches and 1 and 4 the medium ones, which is what mode % 3
        // tells apart when the floor is chosen. The slow modes 2 and 5 are left out.
        for (int mode : {0, 1, 3, 4})
        {
            const Encoded e = encodeDecode(img, mode, 4);
            const double value = dxtetc_test::psnr(e.decoded.data(), img.data(), n, 0, 2);
            EXPECT_GT(value, mode % 3 == 0 ? c.floorFast : c.floorMedium) << c.name << " mode " << mode;
            std::printf("[ psnr ] %s %dx%d ETC mode %d RGB %.2f dB\n", c.name, c.side, c.side, mode, value);
        }
    }
}

TEST(ETCCompress, mesa_decodes_our_blocks_identically)
{
    // The thorough modes on an 8 x 8 image, the fast ones on 64 x 64.
    for (int mode = 0; mode < 6; ++mode)
    {
        // Modes 0 and 3 give remainder 0 and get 256 blocks to compare; the slower four get 4
        // blocks each.
        const int side = mode % 3 == 0 ? 64 : 8;
        RgbaImage img = dxtetc_test::photo("baboon.jpg", side, side);
        if (img.texels.empty())
            img = dxtetc_test::syntheticImage(side, side, 17);
        const Encoded e = encodeDecode(img, mode, 4);
        // Mesa is given the blocks as ETC2 RGB8. ETC2 decodes valid ETC1 blocks unchanged, but
        // reads a differential sum outside 0..31 as one of its own modes, so an encoder writing
        // such a sum would show up here.
        const std::vector<unsigned char> mesa = dxtetc_test::mesaDecode(dxtetc_test::kGLETC2RGB8, e.blocks, side, side);
        if (mesa.empty())
            GTEST_SKIP() << "Mesa's EGL is not available";
        // No tolerance is needed, unlike for DXT, because ETC1 decoding is exact integer
        // arithmetic. The comparison includes alpha, which is 255 in blocks without an alpha half.
        EXPECT_EQ(mesa, e.decoded) << "mode " << mode;
    }
}
