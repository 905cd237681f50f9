// DXT, BC and ETC pixel formats: registry fields, legal sizes, the codecs behind encode
// and decode, and round trips through the library's compress and decompress.
#include "DXTETCFormats.h"

#include "DXTETC_test_images.h"
#include "ThrownMessage.h"
#include "YOLException.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"
#include "dxt_conversion.h"
#include "etc_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace yoltexlib;
using testutil::thrownMessage;

namespace
{

    // One row holds what the registry must report for a type. The tests also derive sizes from
    // bpp: 4 means 8 bytes per 4 x 4 block, 8 means 16.
    struct FormatRow
    {
        PixelType type;
        const char *name, *id, *description;
        unsigned int bpp;
        bool alpha;
        std::vector<E_API> apis;
        int dxtType; // 0 for ETC
    };

    // The rows are built once, on the first call, and shared by the tests through a const
    // reference. A format added here is picked up by every test that loops over the table,
    // including the padding and pipeline ones. The sRGB rows carry the same dxtType as their plain
    // twins, and DXT 4 carries 5, the same as DXT 5.
    const std::vector<FormatRow> &formatTable()
    {
        static const std::vector<FormatRow> rows = {
            {ePT_DXT1,
             "DXT 1",
             "DXT 1",
             "4 bits per pixel S3TC compression with punchthrough alpha",
             4,
             true,
             {eAPI_DX9, eAPI_D3DM},
             1},
            {ePT_DXT2,
             "DXT 2",
             "DXT 2",
             "8 bits per pixel S3TC compression with explicit premultiplied alpha",
             8,
             true,
             {eAPI_DX9, eAPI_D3DM},
             2},
            {ePT_DXT3,
             "DXT 3",
             "DXT 3",
             "8 bits per pixel S3TC compression with explicit alpha",
             8,
             true,
             {eAPI_DX9, eAPI_D3DM},
             3},
            {ePT_DXT4,
             "DXT 4",
             "DXT 4",
             "8 bits per pixel S3TC compression with interpolated premultiplied alpha",
             8,
             true,
             {eAPI_DX9, eAPI_D3DM},
             5},
            {ePT_DXT5,
             "DXT 5",
             "DXT 5",
             "8 bits per pixel S3TC compression with interpolated alpha",
             8,
             true,
             {eAPI_DX9, eAPI_D3DM},
             5},
            {ePT_ETC_RGB_4BPP,
             "ETC",
             "OGL ETC",
             "Ericsson texture compression for OpenGL APIs. Has no alpha support.",
             4,
             false,
             {eAPI_OGLES2},
             0},
            {ePT_BC1_UNORM,
             "BC 1",
             "DX10 BC 1",
             "4 bits per pixel block compression format with punchthrough alpha support",
             4,
             true,
             {eAPI_DX10},
             1},
            {ePT_BC1_UNORM_SRGB,
             "BC 1 sRGB",
             "DX10 BC 1 sRGB",
             "4 bits per pixel block compression format with punchthrough alpha support for the sRGB colourspace",
             4,
             true,
             {eAPI_DX10},
             1},
            {ePT_BC2_UNORM,
             "BC 2",
             "DX10 BC 2",
             "8 bits per pixel block compression format with explicit alpha",
             8,
             true,
             {eAPI_DX10},
             3},
            {ePT_BC2_UNORM_SRGB,
             "BC 2 sRGB",
             "DX10 BC 2 sRGB",
             "8 bits per pixel block compression format with explicit alpha for the sRGB colourspace",
             8,
             true,
             {eAPI_DX10},
             3},
            {ePT_BC3_UNORM,
             "BC 3",
             "DX10 BC 3",
             "8 bits per pixel block compression format with interpolated alpha",
             8,
             true,
             {eAPI_DX10},
             5},
            {ePT_BC3_UNORM_SRGB,
             "BC 3 sRGB",
             "DX10 BC 3 sRGB",
             "8 bits per pixel block compression format with interpolated alpha for the sRGB colourspace",
             8,
             true,
             {eAPI_DX10},
             5},
        };
        return rows;
    }

    PixelFormat &formatOf(PixelType type)
    {
        return YOLTextureUtilities::getPointer()->getPixelFormat(type);
    }

    // Encodes straight through the format object, without the library's legality check, so sides
    // that are not multiples of 4 can be passed. The buffer leaves room for rounding up to whole
    // blocks: 6 x 6 needs 64 bytes at 8 bits per pixel and gets 136. The result is cut to the
    // count encode returned, so comparing two results also compares their sizes.
    std::vector<unsigned char> encodeLevel(PixelType type, dxtetc_test::RgbaImage &img)
    {
        std::vector<unsigned char> out(2u * img.width * img.height + 64, 0xCD);
        const unsigned int n = formatOf(type).encode(img.data(), out.data(), img.width, img.height);
        out.resize(n);
        return out;
    }

} // namespace

TEST(DXTETCFormats, registry_holds_the_twelve_formats)
{
    for (const FormatRow &row : formatTable())
    {
        const PixelFormat &f = formatOf(row.type);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(f.getPixelType(), row.type);
        EXPECT_STREQ(f.getName().c_str(), row.name);
        EXPECT_STREQ(f.getId().c_str(), row.id);
        EXPECT_STREQ(f.getDescription().c_str(), row.description);
        EXPECT_EQ(f.getBitsPerPixel(), row.bpp);
        EXPECT_EQ(f.getPrecMode(), ePREC_INT8);
        EXPECT_EQ(f.getMinBlockWidth(), 4u);
        EXPECT_EQ(f.getMinBlockHeight(), 4u);
        EXPECT_EQ(f.hasAlpha(), row.alpha);
        EXPECT_FALSE(f.isAlwaysTwiddled());
        EXPECT_TRUE(f.isNeverTwiddled());
        EXPECT_EQ(f.getAPIs(), row.apis);
        if (row.dxtType != 0)
        {
            // The cast is to a reference, so a DXT or BC entry of another class throws
            // std::bad_cast and fails the test. ETC rows have dxtType 0 and skip it.
            EXPECT_EQ(dynamic_cast<const PF_DXTBlockFormat &>(f).getDXTType(), row.dxtType);
        }
    }
}

TEST(DXTETCFormats, only_whole_block_sizes_are_legal)
{
    struct Case
    {
        unsigned int w, h;
        bool legal;
    };
    // Both sides must be non-zero multiples of 4: each failing case breaks the rule in one place,
    // and 0 x 4 shows that zero is refused although 4 divides it.
    const Case cases[] = {{12, 8, true}, {4, 4, true}, {6, 8, false}, {8, 2, false}, {0, 4, false}};
    for (const FormatRow &row : formatTable())
        for (const Case &c : cases)
            EXPECT_EQ(formatOf(row.type).dimensionsAreLegal(c.w, c.h), c.legal) << row.name << " " << c.w << "x" << c.h;
}

TEST(DXTETCFormats, encode_returns_level_size_and_twins_store_identical_bytes)
{
    dxtetc_test::RgbaImage img = dxtetc_test::syntheticImage(8, 8, 21);
    // The mode lives in the library's single shared object and outlasts a test, so it is set
    // before encoding instead of relying on what an earlier test left there.
    YOLTextureUtilities::getPointer()->setMode(0);
    // 8 x 8 is four blocks, hence 32 bytes at 8 per block and 64 at 16 per block.
    for (const FormatRow &row : formatTable())
        EXPECT_EQ(encodeLevel(row.type, img).size(), row.bpp == 4 ? 32u : 64u) << row.name;

    // Each pair differs in name or colour space only. Equal bytes mean that encode neither
    // converts to sRGB nor multiplies colour by alpha for DXT 2 and DXT 4; that stays with the
    // caller.
    const PixelType twins[][2] = {{ePT_BC1_UNORM, ePT_BC1_UNORM_SRGB},
                                  {ePT_BC2_UNORM, ePT_BC2_UNORM_SRGB},
                                  {ePT_BC3_UNORM, ePT_BC3_UNORM_SRGB},
                                  {ePT_DXT2, ePT_DXT3},
                                  {ePT_DXT4, ePT_DXT5},
                                  {ePT_DXT1, ePT_BC1_UNORM},
                                  {ePT_DXT3, ePT_BC2_UNORM},
                                  {ePT_DXT5, ePT_BC3_UNORM}};
    for (const auto &pair : twins)
        EXPECT_EQ(encodeLevel(pair[0], img), encodeLevel(pair[1], img)) << pair[0] << " vs " << pair[1];
}

TEST(DXTETCFormats, dxt_decode_gives_working_pixels_in_rgba_order)
{
    // DXT1 block: colour 0 pure red, every index 0.
    const unsigned char block[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    Pixel<uint8> out[16];
    ASSERT_EQ(formatOf(ePT_DXT1).decode(const_cast<unsigned char *>(block), out, 4, 4), 8u);
    // If red and blue were exchanged on the way out, the 255 would turn up in channel 2.
    EXPECT_EQ(out[0][0], 255);
    EXPECT_EQ(out[0][1], 0);
    EXPECT_EQ(out[0][2], 0);
    EXPECT_EQ(out[0][3], 255);
}

TEST(DXTETCFormats, partial_block_levels_are_padded_and_cropped)
{
    // A 6 x 6 level: encoded from a copy repeated to 8 x 8, decoded to exactly 36 pixels.
    dxtetc_test::RgbaImage level{6, 6, std::vector<unsigned char>(144)};
    for (int i = 0; i < 36; ++i)
    {
        // Texels 0 to 17 are rows 0 to 2 and hold 40; rows 3 to 5 hold 200.
        const unsigned char v = static_cast<unsigned char>(i < 18 ? 40 : 200);
        level.texels[4 * i] = level.texels[4 * i + 1] = level.texels[4 * i + 2] = v;
        level.texels[4 * i + 3] = 255;
    }
    dxtetc_test::RgbaImage padded{8, 8, std::vector<unsigned char>(256)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            std::memcpy(&padded.texels[4 * (8 * y + x)], &level.texels[4 * (6 * (y % 6) + x % 6)], 4);

    YOLTextureUtilities::getPointer()->setMode(1);
    for (const FormatRow &row : formatTable())
    {
        SCOPED_TRACE(row.name);
        const std::vector<unsigned char> blocks = encodeLevel(row.type, level);
        // 6 x 6 is rounded up to 8 x 8, four blocks.
        ASSERT_EQ(blocks.size(), row.bpp == 4 ? 32u : 64u);
        EXPECT_EQ(blocks, encodeLevel(row.type, padded));

        // Eight more texels follow the 36 of the level. Decode must crop to 6 x 6 and leave them
        // alone; writing the padded 64 texels would overwrite them.
        std::vector<Pixel<uint8>> out(36 + 8);
        const Pixel<uint8> canary = {1, 2, 3, 4};
        std::fill(out.begin(), out.end(), canary);
        EXPECT_EQ(formatOf(row.type).decode(const_cast<unsigned char *>(blocks.data()), out.data(), 6, 6),
                  blocks.size());
        for (int i = 0; i < 36; ++i)
            EXPECT_NEAR(out[i][0], level.texels[4 * i], 8) << i;
        for (int i = 36; i < 44; ++i)
            EXPECT_EQ(std::memcmp(&out[i], &canary, sizeof canary), 0) << i;
    }
}

namespace
{

    // The mips argument counts the levels below the top one: 16 x 16 with 4 has five levels down
    // to 1 x 1, and 0 means the top level alone. Tests that need another format change the pixel
    // type afterwards.
    CYOLTextureHeader rgbaHeader(unsigned int w, unsigned int h, unsigned int mips)
    {
        return CYOLTextureHeader(w, h, mips, 1, false, false, false, false, false, false, false,
                                 ePT_DX10_R8G8B8A8_UNORM, 0.0f);
    }

    // Fills every level of an 8-bit texture with the synthetic image of its size, opaque.
    CYOLTextureData levelsOf(const CYOLTextureHeader &header)
    {
        CYOLTextureData data(header.getTotalTextureSize());
        unsigned char *p = data.getData();
        unsigned int w = header.getWidth(), h = header.getHeight();
        // The bound is inclusive because the top level is not in the count. Levels lie one after
        // another without gaps, and halving rounds down but stops at 1, as in 24, 12, 6, 3, 1.
        // These sizes must add up to the total the header reported, or the copies would run past
        // the buffer.
        for (unsigned int l = 0; l <= header.getMipMapCount(); ++l)
        {
            // A different last argument per level gives each its own image, so a level read from
            // the wrong offset does not match.
            dxtetc_test::RgbaImage img = dxtetc_test::syntheticImage(static_cast<int>(w), static_cast<int>(h), 30 + l);
            // ETC stores no alpha and DXT 1 can turn transparent texels black, so an opaque source
            // keeps colour comparisons meaningful for every format.
            for (std::size_t i = 3; i < img.texels.size(); i += 4)
                img.texels[i] = 255;
            std::memcpy(p, img.texels.data(), img.texels.size());
            p += img.texels.size();
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
        return data;
    }

} // namespace

TEST(DXTETCFormats, pipeline_round_trips_every_type_with_levels_below_one_block)
{
    YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
    for (const FormatRow &row : formatTable())
    {
        SCOPED_TRACE(row.name);
        // 16 x 16 with levels 8, 4, 2 and 1.
        CYOLTextureHeader inHeader = rgbaHeader(16, 16, 4);
        CYOLTextureData inData = levelsOf(inHeader);
        // Compression receives its input as a non-const object, so the comparison uses a copy
        // taken beforehand.
        const CYOLTextureData original = inData;
        CYOLTextureHeader encodedHeader = rgbaHeader(16, 16, 4);
        encodedHeader.setPixelType(row.type);
        CYOLTextureData encoded;
        ASSERT_NO_THROW(lib.CompressYOL(inHeader, inData, encodedHeader, encoded, 0));
        const unsigned int blockBytes = row.bpp == 4 ? 8 : 16;
        // The levels 16, 8, 4, 2 and 1 take 16, 4, 1, 1 and 1 blocks, 23 in all: 184 bytes at 8
        // per block or 368 at 16. Levels smaller than a block still cost a whole one.
        EXPECT_EQ(encoded.getDataSize(), (16u + 4 + 1 + 1 + 1) * blockBytes);

        // Both outputs start empty; decompression fills in the header and reports the 8-bit RGBA
        // format it decoded to.
        CYOLTextureHeader outHeader;
        CYOLTextureData decoded;
        ASSERT_NO_THROW(lib.DecompressYOL(encodedHeader, encoded, outHeader, decoded, 0));
        EXPECT_EQ(outHeader.getPixelType(), ePT_DX10_R8G8B8A8_UNORM);
        ASSERT_EQ(decoded.getDataSize(), original.getDataSize());
        // The top level within the codec's reach; the 1 x 1 level decodes to its own texel.
        EXPECT_GT(dxtetc_test::psnr(decoded.getData(), original.getData(), 256, 0, 2), 20.0);
        // The 1 x 1 level is the last four bytes. Its padded block has a single colour, so only
        // endpoint rounding separates the result from the source and a narrow tolerance is enough.
        const std::size_t last = original.getDataSize() - 4;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(decoded.getData()[last + c], original.getData()[last + c], 6) << "channel " << c;
    }
}

TEST(DXTETCFormats, etc_encodes_with_the_compress_mode)
{
    YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
    CYOLTextureHeader inHeader = rgbaHeader(8, 8, 0);
    CYOLTextureData inData = levelsOf(inHeader);
    // The pixels are copied before the first compression, so the direct codec call works on the
    // source as it was made.
    std::vector<unsigned char> src(inData.getData(), inData.getData() + inData.getDataSize());
    for (int mode : {1, 3})
    {
        CYOLTextureHeader outHeader = rgbaHeader(8, 8, 0);
        outHeader.setPixelType(ePT_ETC_RGB_4BPP);
        CYOLTextureData encoded;
        lib.CompressYOL(inHeader, inData, outHeader, encoded, mode);
        std::vector<unsigned char> direct(32);
        // The direct call with the same mode is the reference: equal bytes show that the mode
        // given to CompressYOL reaches the ETC codec. 8 x 8 is four blocks of 8 bytes.
        ASSERT_EQ(ETCTextureCompress(src.data(), direct.data(), 8, 8, mode, 0), 32);
        EXPECT_EQ(std::vector<unsigned char>(encoded.getData(), encoded.getData() + encoded.getDataSize()), direct)
            << "mode " << mode;
    }

    CYOLTextureHeader outHeader = rgbaHeader(8, 8, 0);
    outHeader.setPixelType(ePT_ETC_RGB_4BPP);
    CYOLTextureData encoded;
    // Mode 6 makes the encode fail, and the library must report that as an exception instead of
    // handing back an incomplete level.
    EXPECT_EQ(thrownMessage([&] { lib.CompressYOL(inHeader, inData, outHeader, encoded, 6); }),
              "Failed to encode MIP-level");
}

TEST(DXTETCFormats, compress_refuses_sides_that_are_not_whole_blocks)
{
    YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
    // Width 6 is not a multiple of 4. The format's own encode would pad such a level, but the
    // library applies the size rule to the top level and throws; smaller levels of a legal texture
    // are exempt, as the next test shows.
    CYOLTextureHeader inHeader = rgbaHeader(6, 8, 0);
    CYOLTextureData inData = levelsOf(inHeader);
    CYOLTextureHeader outHeader = rgbaHeader(6, 8, 0);
    outHeader.setPixelType(ePT_DXT5);
    CYOLTextureData encoded;
    EXPECT_EQ(thrownMessage([&] { lib.CompressYOL(inHeader, inData, outHeader, encoded, 0); }),
              "The dimensions of this image are illegal for the chosen pixel format.");
}

TEST(DXTETCFormats, levels_that_are_not_whole_blocks_round_trip_through_the_library)
{
    // 24 x 24 has the levels 12, 6 (coded as 8 x 8), 3 and 1 (coded as 4 x 4): each is encoded
    // from a padded copy and decoded back to exactly its own texels.
    YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
    for (PixelType type : {ePT_DXT1, ePT_DXT5, ePT_ETC_RGB_4BPP})
    {
        SCOPED_TRACE(type);
        CYOLTextureHeader inHeader = rgbaHeader(24, 24, 4);
        CYOLTextureData inData = levelsOf(inHeader);
        const CYOLTextureData original = inData;
        CYOLTextureHeader encodedHeader = rgbaHeader(24, 24, 4);
        encodedHeader.setPixelType(type);
        CYOLTextureData encoded;
        ASSERT_NO_THROW(lib.CompressYOL(inHeader, inData, encodedHeader, encoded, 0));
        const unsigned int blockBytes = type == ePT_DXT5 ? 16 : 8;
        // The blocks per side are 6, 3, 2, 1 and 1, so the levels take 36, 9, 4, 1 and 1 blocks,
        // 51 in all: 816 bytes for DXT 5 and 408 for the other two.
        ASSERT_EQ(encoded.getDataSize(), (36u + 9 + 4 + 1 + 1) * blockBytes);

        CYOLTextureHeader outHeader;
        CYOLTextureData decoded;
        ASSERT_NO_THROW(lib.DecompressYOL(encodedHeader, encoded, outHeader, decoded, 0));
        EXPECT_EQ(outHeader.getPixelType(), ePT_DX10_R8G8B8A8_UNORM);
        ASSERT_EQ(decoded.getDataSize(), original.getDataSize());
        const unsigned char *got = decoded.getData();
        const unsigned char *expected = original.getData();
        for (unsigned int side : {24u, 12u, 6u, 3u, 1u})
        {
            const double quality = dxtetc_test::psnr(got, expected, std::size_t(side) * side, 0, 2);
            // The smaller levels get a lower limit, since with so few texels a single poorly
            // matched block weighs heavily in the average.
            EXPECT_GT(quality, side == 24 ? 20.0 : 15.0) << side;
            // Both pointers advance by the level's own size, 4 bytes per texel. If a 6 x 6 level
            // came back as its padded 8 x 8, the levels after it would be compared at the wrong
            // place and fail.
            got += 4u * side * side;
            expected += 4u * side * side;
        }
    }
}
