// OpenVG pixel formats: golden packed bytes (rows bottom first), exact bit layouts and the one-bit format.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "FormatRoundTrip.h"
#include "PackedFormatsTestUtil.h"

using namespace yoltexlib;
using namespace packedtest;
using namespace formattest;

namespace
{

    // The same eight texels run through the table, so layouts can be compared by eye: red with
    // alpha 1 is 010000ff in type 145 and 01ff0000 in type 166. Channels are cut, not rounded:
    // blue 30 becomes 3 in type 147 (30 >> 3), where rounding 30 * 31 / 255 would give 4. A
    // one-bit alpha is already set by alpha 1, so red packs to 0xF801 in type 148, stored low byte
    // first as 01f8.
    const Golden kVGGolden[] = {
        {144, "ff0000ffff00ff00ffff0000ff808080ff1080ffff1e140aff000000ffffffff", "", kOpaque},
        {145, "010000ff8000ff00ffff00007f808080c81080ff281e140a00000000ffffffff", "", kExact},
        {146, "010000ff8000ff00ffff00007f808080c81080ff281e140a00000000ffffffff", "", kExact},
        {147, "00f8e0071f00108402fca3080000ffff", "", kQuant565},
        {148, "01f8c1073f00218405fc87080000ffff", "", kQuant1555},
        {149, "00f0080fff0087881cf812010000ffff", "", kQuant4444},
        {150, "4c951d80991200ff", "", kLuminance},
        {151, "ff0000ffff00ff00ffff0000ff808080ff1080ffff1e140aff000000ffffffff", "", kOpaque},
        {152, "010000ff8000ff00ffff00007f808080c81080ff281e140a00000000ffffffff", "", kExact},
        {153, "010000ff8000ff00ffff00007f808080c81080ff281e140a00000000ffffffff", "", kExact},
        {154, "4c951d80991200ff", "", kLuminance},
        {155, "0180ff7fc82800ff", "", kAlphaOnWhite},
        {157, "0000ffff00ff00ffff0000ff808080ff1080ffff1e140aff000000ffffffffff", "", kOpaque},
        {158, "0000ff0100ff0080ff0000ff8080807f1080ffc81e140a2800000000ffffffff", "", kExact},
        {159, "0000ff0100ff0080ff0000ff8080807f1080ffc81e140a2800000000ffffffff", "", kExact},
        {160, "00fce0831f8010c202fe43840000ffff", "", kQuant1555},
        {161, "000ff0800ff0887881cf11200000ffff", "", kQuant4444},
        {162, "0000ffff00ff00ffff0000ff808080ff1080ffff1e140aff000000ffffffffff", "", kOpaque},
        {163, "0000ff0100ff0080ff0000ff8080807f1080ffc81e140a2800000000ffffffff", "", kExact},
        {164, "0000ff0100ff0080ff0000ff8080807f1080ffc81e140a2800000000ffffffff", "", kExact},
        {165, "ffff0000ff00ff00ff0000ffff808080ffff8010ff0a141eff000000ffffffff", "", kOpaque},
        {166, "01ff00008000ff00ff0000ff7f808080c8ff8010280a141e00000000ffffffff", "", kExact},
        {167, "01ff00008000ff00ff0000ff7f808080c8ff8010280a141e00000000ffffffff", "", kExact},
        {168, "1f00e00700f810841f14a1180000ffff", "", kQuant565},
        {169, "3f00c10701f821843f1483180000ffff", "", kQuant1555},
        {170, "f000080f0ff08788fc1802110000ffff", "", kQuant4444},
        {171, "ffff0000ff00ff00ff0000ffff808080ffff8010ff0a141eff000000ffffffff", "", kOpaque},
        {172, "01ff00008000ff00ff0000ff7f808080c8ff8010280a141e00000000ffffffff", "", kExact},
        {173, "01ff00008000ff00ff0000ff7f808080c8ff8010280a141e00000000ffffffff", "", kExact},
        {174, "ff0000ff00ff00ff0000ffff808080ffff8010ff0a141eff000000ffffffffff", "", kOpaque},
        {175, "ff00000100ff00800000ffff8080807fff8010c80a141e2800000000ffffffff", "", kExact},
        {176, "ff00000100ff00800000ffff8080807fff8010c80a141e2800000000ffffffff", "", kExact},
        {177, "1f80e08300fc10c21f8a418c0000ffff", "", kQuant1555},
        {178, "0f00f08000ff88788fc110210000ffff", "", kQuant4444},
        {179, "ff0000ff00ff00ff0000ffff808080ffff8010ff0a141eff000000ffffffffff", "", kOpaque},
        {180, "ff00000100ff00800000ffff8080807fff8010c80a141e2800000000ffffffff", "", kExact},
        {181, "ff00000100ff00800000ffff8080807fff8010c80a141e2800000000ffffffff", "", kExact},
    };

} // namespace

TEST(VGFormats, fixed_image_packs_to_golden_bytes_bottom_row_first)
{
    for (const Golden &g : kVGGolden)
        checkGolden(g);
}

// Decoding must stretch the highest field value to 255. A four-bit field n gives n * 17, so 0x1234
// holds 17, 34, 51 and 68, and the places where they land in r, g, b and a tell the layouts apart.
// The six-bit green of 0x0400 is 32, which gives 130 (32 * 255 / 63 = 129.5, rounded up).
TEST(VGFormats, sixteen_bit_layouts_decode_with_full_range)
{
    struct Case
    {
        PixelType type;
        unsigned int word;
        int r, g, b, a;
    };
    // The RGBA_5551 and ARGB_1555 pairs set the alpha bit alone, then the other fifteen bits
    // alone, so an alpha bit read from the wrong end shows up. In 0x801F and 0x003F the five
    // colour bits are red.
    const Case cases[] = {
        {ePT_VG_sRGB_565, 0xFFFF, 255, 255, 255, 255}, {ePT_VG_sRGB_565, 0xF800, 255, 0, 0, 255},
        {ePT_VG_sRGB_565, 0x001F, 0, 0, 255, 255},     {ePT_VG_sRGB_565, 0x0400, 0, 130, 0, 255},
        {ePT_VG_sBGR_565, 0xFFFF, 255, 255, 255, 255}, {ePT_VG_sBGR_565, 0xF800, 0, 0, 255, 255},
        {ePT_VG_sRGBA_5551, 0x0001, 0, 0, 0, 255},     {ePT_VG_sRGBA_5551, 0xFFFE, 255, 255, 255, 0},
        {ePT_VG_sARGB_1555, 0x8000, 0, 0, 0, 255},     {ePT_VG_sARGB_1555, 0x7FFF, 255, 255, 255, 0},
        {ePT_VG_sRGBA_4444, 0x1234, 17, 34, 51, 68},   {ePT_VG_sARGB_4444, 0x1234, 34, 51, 68, 17},
        {ePT_VG_sBGRA_4444, 0x1234, 51, 34, 17, 68},   {ePT_VG_sABGR_4444, 0x1234, 68, 51, 34, 17},
        {ePT_VG_sABGR_1555, 0x801F, 255, 0, 0, 255},   {ePT_VG_sBGRA_5551, 0x003F, 255, 0, 0, 255},
    };
    for (const Case &c : cases)
        expectPixel(decodeOne<uint8>(c.type, le16(c.word)), c.r, c.g, c.b, c.a,
                    std::to_string(c.type) + " word " + std::to_string(c.word));
    // Encoding to 565 drops alpha and does not scale the colour by it: white with alpha 0 still
    // gives 0xFFFF. The alpha-only format does the reverse and ignores the grey.
    EXPECT_EQ(encodeOne<uint8>(ePT_VG_sRGB_565, {255, 255, 255, 0}), le16(0xFFFF));
    EXPECT_EQ(encodeOne<uint8>(ePT_VG_sRGB_565, {255, 0, 0, 0}), le16(0xF800));
    EXPECT_EQ(encodeOne<uint8>(ePT_VG_sRGBA_5551, {255, 255, 255, 1}), le16(0xFFFF));
    EXPECT_EQ(encodeOne<uint8>(ePT_VG_A_8, {128, 128, 128, 0}), (std::vector<uint8>{0}));
}

// Types in one group differ in label only, so the encoder must neither convert nor scale for it.
// The type number is checked too, because types with a shared layout must still report their own
// number.
TEST(VGFormats, colour_space_and_premultiplied_labels_produce_identical_bytes)
{
    const std::vector<std::vector<int>> sameLayout = {{145, 146, 152, 153}, {144, 151},           {158, 159, 163, 164},
                                                      {157, 162},           {166, 167, 172, 173}, {165, 171},
                                                      {175, 176, 180, 181}, {174, 179},           {150, 154}};
    std::mt19937 rng(5);
    std::vector<Pixel<uint8>> image(6 * 5);
    for (auto &p : image)
        p = {uint8(rng()), uint8(rng()), uint8(rng()), uint8(rng())};
    for (const auto &group : sameLayout)
    {
        std::vector<uint8> first;
        for (int t : group)
        {
            PixelFormat &f = formatOf(static_cast<PixelType>(t));
            EXPECT_EQ(f.getPixelType(), t);
            // Room for the whole 6 x 5 level: 120 bytes at 32 bits per texel, 30 at 8 bits.
            std::vector<uint8> bytes(image.size() * f.getBitsPerPixel() / 8);
            ASSERT_EQ(f.encode(image.data(), bytes.data(), 6, 5), bytes.size());
            if (first.empty())
                first = bytes;
            EXPECT_EQ(bytes, first) << t;
        }
    }
}

TEST(VGFormats, one_bit_format_packs_lsb_first_bottom_row_first)
{
    std::vector<Pixel<uint8>> alternating(8);
    // Grey 128 becomes 1 and grey 127 becomes 0. Alpha runs the opposite way, so a threshold on
    // alpha would give 0xAA instead of 0x55.
    for (int i = 0; i < 8; ++i)
        alternating[i] = i % 2 == 0 ? Pixel<uint8>{128, 128, 128, 0} : Pixel<uint8>{127, 127, 127, 255};
    uint8 byte = 0;
    ASSERT_EQ(formatOf(ePT_VG_BW_1).encode(alternating.data(), &byte, 8, 1), 1u);
    EXPECT_EQ(byte, 0x55);

    // 16 x 2: top row all white, bottom row only texel 9 white.
    std::vector<Pixel<uint8>> image(32, Pixel<uint8>{0, 0, 0, 255});
    for (int x = 0; x < 16; ++x)
        image[x] = {255, 255, 255, 255};
    // Row 1 is the bottom row and is stored first. Texel 9 falls in byte 9 / 8 = 1 at bit 9 % 8 =
    // 1, hence 0x02 in the second byte.
    image[16 + 9] = {255, 255, 255, 255};
    std::vector<uint8> bytes(4);
    ASSERT_EQ(formatOf(ePT_VG_BW_1).encode(image.data(), bytes.data(), 16, 2), 4u);
    EXPECT_EQ(bytes, (std::vector<uint8>{0x00, 0x02, 0xFF, 0xFF}));
    std::vector<Pixel<uint8>> decoded(32);
    ASSERT_EQ(formatOf(ePT_VG_BW_1).decode(bytes.data(), decoded.data(), 16, 2), 4u);
    EXPECT_EQ(hex(decoded), hex(image));
}

// The level size comes from the texel count, 24 / 8 = 3, while the row stride is 12 / 8 = 1,
// rounded down. Two rows fill two bytes, so the third carries no texels and must be zero.
TEST(VGFormats, one_bit_rows_not_a_multiple_of_eight_decode_in_place)
{
    // 12 x 2: a stored row is one byte (texels 0 to 7); the level counts 3 bytes.
    std::vector<Pixel<uint8>> image(24, Pixel<uint8>{0, 0, 0, 255});
    image[1] = image[7] = image[12 + 2] = image[10] = {255, 255, 255, 255};
    // The fourth byte is a guard: if it loses 0xCD, encode wrote past the three bytes it reports.
    std::vector<uint8> bytes(4, 0xCD);
    ASSERT_EQ(formatOf(ePT_VG_BW_1).encode(image.data(), bytes.data(), 12, 2), 3u);
    // Top row texels 1 and 7 give 0x02 | 0x80 = 0x82 and bottom row texel 2 gives 0x04; texel 10
    // leaves no trace.
    EXPECT_EQ(bytes, (std::vector<uint8>{0x04, 0x82, 0x00, 0xCD})) << "bottom row, top row, zero tail";
    // Filled with 7s so that a texel which decode skips cannot pass for black; the columns that
    // were not stored must come back as opaque black.
    std::vector<Pixel<uint8>> decoded(24, Pixel<uint8>{7, 7, 7, 7});
    ASSERT_EQ(formatOf(ePT_VG_BW_1).decode(bytes.data(), decoded.data(), 12, 2), 3u);
    image[10] = {0, 0, 0, 255}; // columns 8 to 11 are not stored
    EXPECT_EQ(hex(decoded), hex(image));
}
