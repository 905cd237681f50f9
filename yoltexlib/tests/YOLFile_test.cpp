// YOL texture file (versions 1 to 3 read, 2 written), the C-header texture file, and loading and saving
// by file extension.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TextureFileTestUtil.h"
#include "YOLTestScratch.h"
#include "YOLTextureUtilities.h"

using namespace yoltexlib;
using namespace filetest;

namespace
{

    // Stored low byte first, so the characters stand in reading order in the file. In version 2
    // this word is at byte 44, near the end of the header. The loader goes by the first word
    // before that: 52 for version 2, 44 for version 1 and kMagicV3 for version 3.
    const std::uint32_t kMagicV2 = 0x214C4F59u; // "YOL!"
    const std::uint32_t kMagicV3 = 0x034C4F59u; // "YOL" then 3

    Bytes savedYOL(const CYOLTexture &texture, const std::string &name)
    {
        return savedFile(name, [&](const std::string &path) { return SaveYOL(texture, CYOLTString(path.c_str())); });
    }

    // Returns LoadYOL's result, the version number found in the file, which the tests compare with
    // 1, 2 or 3.
    int load(const Bytes &bytes, CYOLTextureHeader &header, CYOLTextureData &data)
    {
        SafeArray<std::uint8_t> array = toArray(bytes);
        return LoadYOL(header, data, array);
    }

    std::string loadMessage(const Bytes &bytes)
    {
        return thrownMessage(
            [&]
            {
                CYOLTextureHeader header;
                CYOLTextureData data;
                load(bytes, header, data);
            });
    }

    // A version-2 header of type 97 with the given words, followed by its data.
    Bytes v2File(unsigned int w, unsigned int h, unsigned int mips, std::uint32_t flags, std::uint32_t surfaces,
                 size_t dataBytes)
    {
        Bytes b;
        // Height comes before width, although the parameters are w, h. The data size in word 5
        // stays 0 whatever dataBytes is, and such files still load, so LoadYOL must work out the
        // size from the sides, type, levels and surfaces.
        for (std::uint32_t v : {52u, h, w, mips, flags, 0u, 32u, 0u, 0u, 0u, 0u, kMagicV2, surfaces})
            appendWord(b, v);
        for (size_t i = 0; i < dataBytes; ++i)
            b.push_back(std::uint8_t(i));
        return b;
    }

    // Compares sides, levels, surfaces, type, cube map and the raw texel bytes. Alpha, flip,
    // border and normal map are left out, so a test that depends on them has to check them itself.
    void expectSameTexture(const CYOLTexture &a, const CYOLTextureHeader &h, const CYOLTextureData &d)
    {
        const CYOLTextureHeader &e = a.getHeader();
        EXPECT_EQ(h.getWidth(), e.getWidth());
        EXPECT_EQ(h.getHeight(), e.getHeight());
        EXPECT_EQ(h.getMipMapCount(), e.getMipMapCount());
        EXPECT_EQ(h.getNumSurfaces(), e.getNumSurfaces());
        EXPECT_EQ(h.getPixelType(), e.getPixelType());
        EXPECT_EQ(h.isCubeMap(), e.isCubeMap());
        EXPECT_EQ(dataBytes(d), dataBytes(a.getData()));
    }

} // namespace

TEST(YOLFile, version_2_header_words_are_written_as_specified)
{
    CYOLTexture texture = makeTexture(ePT_A8R8G8B8, 4, 2, 1, 1, false);
    CYOLTextureHeader &h = texture.getHeader();
    h.setTwiddled(true);
    h.setAlpha(true);
    h.setFlipped(true);
    h.setVolume(true);
    h.setFalseMips(true);
    h.setNormalMap(2.5f);
    const Bytes file = savedYOL(texture, "header.yol");
    ASSERT_EQ(file.size(), 52u + 40u);
    // Word 1 is the height, 2, and word 2 the width, 4. Word 4 carries the pixel type, 5, in its
    // low byte with the flags above it. Word 5 is the data size: (4 * 2 + 2 * 1) texels * 4 bytes
    // = 40.
    const std::uint32_t expected[13] = {
        52,         2,        4,        1,      5 | 0x100 | 0x200 | 0x400 | 0x2000 | 0x4000 | 0x8000 | 0x10000,
        40,         32,       0xFF0000, 0xFF00, 0xFF,
        0xFF000000, kMagicV2, 1};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(word(file, 4 * i), expected[i]) << "word " << i;
    EXPECT_EQ(std::memcmp(file.data() + 44, "YOL!", 4), 0);
    EXPECT_EQ(Bytes(file.begin() + 52, file.end()), dataBytes(texture.getData()));

    // Now the flags change over: no levels and a scale of 0 clear 0x100 and 0x400, while border
    // and cube map bring in 0x800 and 0x1000.
    h.setMipMapCount(0);
    h.setNormalMap(0.0f);
    h.setBorder(true);
    h.setCubeMap(true);
    unsigned char bytes[52];
    ASSERT_EQ(h.writeToPointer(bytes), 52u);
    EXPECT_EQ(word(Bytes(bytes, bytes + 52), 16), 5u | 0x200 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10000);
}

TEST(YOLFile, colour_masks_follow_the_pixel_type)
{
    struct Case
    {
        PixelType type;
        bool alpha;
        std::uint32_t r, g, b, a;
    };
    // For packed types the masks follow the layout and not the alpha flag, so B4G4R4A4 has alpha
    // mask 0xF000 with the flag off. A8R3G3B2 splits its low byte into 3, 3 and 2 bits: 0xE0, 0x1C
    // and 0x03. In the YOLTC and DX10 rows the alpha word is no mask but the flag itself, 0 or 1.
    const Case cases[] = {
        {ePT_B4G4R4A4, false, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {ePT_A8R3G3B2, false, 0xE0, 0x1C, 0x03, 0xFF00},
        {ePT_1BPP, false, 0xFF, 0xFF, 0xFF, 0xFF},
        {ePT_Y1VY0U, false, 0x0F00, 0xF000, 0x000F, 0x00F0},
        {ePT_YOLTC4, true, 0, 0, 0, 1},
        {ePT_OGL_YOLTC2, false, 0, 0, 0, 0},
        {ePT_OGL_RGBA_5551, false, 0xF800, 0x07C0, 0x003E, 0x0001},
        {ePT_OGL_RGBA_8888, false, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u},
        {ePT_DX10_R8G8B8A8_UNORM, true, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 1},
    };
    for (const Case &c : cases)
    {
        CYOLTextureHeader h(8, 8, 0, 1, false, false, false, false, false, c.alpha, false, c.type, 0.0f);
        YOL_Texture_Header record{};
        h.DoBitMasks(record, c.alpha);
        EXPECT_EQ(record.dwRBitMask, c.r) << c.type;
        EXPECT_EQ(record.dwGBitMask, c.g) << c.type;
        EXPECT_EQ(record.dwBBitMask, c.b) << c.type;
        EXPECT_EQ(record.dwAlphaBitMask, c.a) << c.type;
    }
}

TEST(YOLFile, save_then_load_keeps_header_and_texels)
{
    CYOLTexture cube = makeTexture(ePT_DX10_R8G8B8A8_UNORM, 8, 8, 3, 6, true);
    cube.getHeader().setAlpha(true);
    cube.getHeader().setFlipped(true);
    cube.getHeader().setFalseMips(true);
    cube.getHeader().setBorder(true); // not a YOLTC type: not kept
    CYOLTexture yoltc = makeTexture(ePT_YOLTC4, 16, 8, 1, 1, false);
    yoltc.getHeader().setBorder(true);
    yoltc.getHeader().setTwiddled(true);
    // 5 x 3 texels of three bytes make 45 bytes, so padding rows or data to a multiple of four
    // would show up as a difference.
    CYOLTexture plain = makeTexture(ePT_R8G8B8, 5, 3, 0, 1, false);

    for (CYOLTexture *t : {&cube, &yoltc, &plain})
    {
        CYOLTextureHeader h;
        CYOLTextureData d;
        ASSERT_EQ(load(savedYOL(*t, "roundtrip.yol"), h, d), 2);
        expectSameTexture(*t, h, d);
        EXPECT_EQ(h.getOriginalVersionNumber(), 2u);
        EXPECT_EQ(h.hasAlpha(), t->getHeader().hasAlpha());
        EXPECT_EQ(h.isFlipped(), t->getHeader().isFlipped());
        EXPECT_EQ(h.hasFalseMips(), t->getHeader().hasFalseMips());
        EXPECT_EQ(h.isTwiddled(), t->getHeader().isTwiddled());
        // The cube map had its border set too, but the border comes back for the YOLTC texture
        // alone.
        EXPECT_EQ(h.isBordered(), t == &yoltc);
    }
}

// A version 2 header has a flag for a normal map but no word for its scale, so 0.25 goes in and 1
// comes out. Version 3 stores the scale and keeps it.
TEST(YOLFile, normal_map_scale_reads_back_as_one)
{
    CYOLTexture texture = makeTexture(ePT_DX10_R8G8B8A8_UNORM, 2, 2, 0, 1, false);
    texture.getHeader().setNormalMap(0.25f);
    CYOLTextureHeader h;
    CYOLTextureData d;
    load(savedYOL(texture, "normal.yol"), h, d);
    EXPECT_EQ(h.getNormalMap(), 1.0f);
}

// A face of 2 x 2 texels takes 16 bytes, so the cube map needs 6 * 16 = 96. The count in the file
// is 0 both times, and the flag 0x1000 alone makes the difference.
TEST(YOLFile, version_2_surface_count_zero_means_six_for_a_cube_map_else_one)
{
    CYOLTextureHeader h;
    CYOLTextureData d;
    ASSERT_EQ(load(v2File(2, 2, 0, 97 | 0x1000, 0, 6 * 16), h, d), 2);
    EXPECT_EQ(h.getNumSurfaces(), 6u);
    EXPECT_TRUE(h.isCubeMap());
    ASSERT_EQ(load(v2File(2, 2, 0, 97, 0, 16), h, d), 2);
    EXPECT_EQ(h.getNumSurfaces(), 1u);
}

TEST(YOLFile, version_1_fixture_loads_without_alpha_and_flip)
{
    Bytes file;
    // The version 1 header is 11 words long and has no surface count, so one surface is assumed.
    // The flags word sets more than this load honours: 0x800, 0x8000 and 0x10000 are present, yet
    // border, alpha and flip read back as false.
    for (std::uint32_t v : {44u, 2u, 4u, 1u, 97u | 0x100 | 0x200 | 0x400 | 0x800 | 0x8000 | 0x10000})
        appendWord(file, v);
    file.resize(44, 0xEE); // words 5 to 10 are not read
    // Two levels, 4 x 2 and 2 x 1, at 4 bytes a texel: 40 bytes after the header.
    for (int i = 0; i < (8 + 2) * 4; ++i)
        file.push_back(std::uint8_t(i));
    CYOLTextureHeader h;
    CYOLTextureData d;
    ASSERT_EQ(load(file, h, d), 1);
    EXPECT_EQ(h.getWidth(), 4u);
    EXPECT_EQ(h.getHeight(), 2u);
    EXPECT_EQ(h.getMipMapCount(), 1u);
    EXPECT_EQ(h.getNumSurfaces(), 1u);
    EXPECT_EQ(h.getPixelType(), ePT_DX10_R8G8B8A8_UNORM);
    EXPECT_TRUE(h.isTwiddled());
    EXPECT_EQ(h.getNormalMap(), 1.0f);
    EXPECT_FALSE(h.isBordered());
    EXPECT_FALSE(h.hasAlpha());
    EXPECT_FALSE(h.isFlipped());
    EXPECT_EQ(h.getOriginalVersionNumber(), 1u);
    EXPECT_EQ(dataBytes(d), Bytes(file.begin() + 44, file.end()));
}

TEST(YOLFile, version_3_fixture_loads_type_scale_and_surfaces)
{
    Bytes file;
    float scale = 0.75f;
    std::uint32_t scaleBits;
    // memcpy moves the bits of the float into the word; a plain conversion would turn 0.75 into 0.
    std::memcpy(&scaleBits, &scale, 4);
    // The eight words are magic, pixel type, height, width, levels, surfaces, flags and scale. The
    // type has a word of its own, so it no longer shares one with the flags.
    for (std::uint32_t v : {kMagicV3, 13u, 8u, 16u, 0u, 2u, 0x800u | 0x1000 | 0x8000 | 0x10000, scaleBits})
        appendWord(file, v);
    for (int i = 0; i < 2 * 64; ++i)
        file.push_back(std::uint8_t(255 - i));
    CYOLTextureHeader h;
    CYOLTextureData d;
    ASSERT_EQ(load(file, h, d), 3);
    EXPECT_EQ(std::memcmp(file.data(), "YOL\x03", 4), 0);
    EXPECT_EQ(h.getPixelType(), ePT_YOLTC4);
    EXPECT_EQ(h.getWidth(), 16u);
    EXPECT_EQ(h.getHeight(), 8u);
    // The cube map flag does not force six surfaces when the file gives a count: 2 stays 2.
    EXPECT_EQ(h.getNumSurfaces(), 2u);
    EXPECT_EQ(h.getNormalMap(), 0.75f);
    EXPECT_TRUE(h.isBordered());
    EXPECT_TRUE(h.isCubeMap());
    EXPECT_TRUE(h.hasAlpha());
    // Bits 0x8000 and 0x10000 are both set, but the version 3 file still reads as not flipped.
    EXPECT_FALSE(h.isFlipped());
    EXPECT_EQ(h.getOriginalVersionNumber(), 3u);
    EXPECT_EQ(dataBytes(d), Bytes(file.begin() + 32, file.end()));
}

TEST(YOLFile, malformed_files_are_rejected_with_their_message)
{
    const char *const kCannotRead = "Could not read YOL header.";
    const char *const kEmpty = "The texture is empty.";
    const char *const kTooLarge = "Texture size exceeds 4 GB.";
    const char *const kLevels = "MIP-map count exceeds the levels the texture's sides allow.";
    Bytes noMagic = v2File(2, 2, 0, 97, 1, 16);
    // Changes the first character of the magic: the first word still says version 2, and the check
    // at byte 44 is the one that fails.
    setWord(noMagic, 44, 0x214C4F58);
    Bytes v3NoSurfaces;
    for (std::uint32_t v : {kMagicV3, 97u, 2u, 2u, 0u, 0u, 0u, 0u})
        appendWord(v3NoSurfaces, v);
    // Adds 16 zero bytes, enough texels for 2 x 2, so that the surface count of 0 is the only
    // fault.
    v3NoSurfaces.resize(32 + 16);
    Bytes unknownFirstWord = v2File(2, 2, 0, 97, 1, 16);
    setWord(unknownFirstWord, 0, 53);
    const Bytes full = v2File(2, 2, 0, 97, 1, 16);
    Bytes v3NoType = v3NoSurfaces;
    setWord(v3NoType, 4, 0xFFFFFFFF);
    // Byte 20 is the surface count. Setting it to 1 removes that fault, so the pixel type is what
    // gets reported.
    setWord(v3NoType, 20, 1);
    struct Case
    {
        const char *what;
        Bytes file;
        const char *message;
    };
    // The rows aim at one check each, and the message shows which one answered. 0x10000 x 0x10000
    // texels of 4 bytes are 2^34 bytes, which would wrap to 0 in 32 bits and look harmless, so the
    // size has to be worked out in a wider type. A 2 x 2 texture allows one level below the base,
    // so counts of 1000 and 0xFFFFFFFF are refused before any level is read.
    const Case cases[] = {
        {"empty", {}, kCannotRead},
        {"three bytes", {52, 0, 0}, kCannotRead},
        {"unknown first word", unknownFirstWord, kCannotRead},
        {"header cut short", Bytes(full.begin(), full.begin() + 40), kCannotRead},
        {"no magic", noMagic, "Not a YOL texture."},
        {"data one byte short", v2File(2, 2, 0, 97, 1, 15), "Texture data is smaller than its header describes."},
        {"width 0", v2File(0, 2, 0, 97, 1, 16), kEmpty},
        {"size beyond 32 bits", v2File(0x10000, 0x10000, 0, 97, 1, 16), kTooLarge},
        {"MIP count -1", v2File(2, 2, 0xFFFFFFFF, 97, 1, 16), kLevels},
        {"MIP count past the data", v2File(2, 2, 1000, 97, 1, 16), kLevels},
        {"surfaces past the data", v2File(2, 2, 0, 97, 0xFFFFFFFF, 16), kTooLarge},
        {"unregistered pixel type", v2File(2, 2, 0, 20, 1, 16), "Could not retrieve PixelFormat object."},
        {"version 3 without surfaces", v3NoSurfaces, kEmpty},
        {"version 3 pixel type -1", v3NoType, "Could not retrieve PixelFormat object."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadMessage(c.file), c.message) << c.what;
}

TEST(YOLFile, failed_load_leaves_header_and_data_unchanged)
{
    CYOLTexture keep = makeTexture(ePT_R5G6B5, 4, 4, 0, 1, false);
    CYOLTextureHeader h = keep.getHeader();
    CYOLTextureData d = keep.getData();
    SafeArray<std::uint8_t> array = toArray(v2File(2, 2, 0, 97, 1, 15));
    // The file is one byte short, which shows only once its header has been understood. The
    // results must therefore be handed over after the last check, or h would now describe the 2 x
    // 2 texture.
    EXPECT_THROW(LoadYOL(h, d, array), YOLException);
    expectSameTexture(keep, h, d);
}

TEST(YOLFile, truncated_and_corrupted_files_fail_cleanly)
{
    const Bytes valid = savedYOL(makeTexture(ePT_DX10_R8G8B8A8_UNORM, 4, 2, 2, 2, false), "sweep.yol");
    truncationAndCorruptionSweep(
        valid, [](CYOLTextureHeader &h, CYOLTextureData &d, SafeArray<std::uint8_t> &a) { LoadYOL(h, d, a); }, "YOL");
}

TEST(YOLFile, saving_to_an_unopenable_path_throws)
{
    const CYOLTexture texture = makeTexture(ePT_R5G6B5, 2, 2, 0, 1, false);
    EXPECT_EQ(thrownMessage([&] { SaveYOL(texture, CYOLTString("/nonexistent-dir/x.yol")); }),
              "Couldn't open file to write to.");
}

// ---- C-header texture file ----

TEST(CHeaderFile, text_is_golden_and_last_partial_word_is_zero_padded)
{
    // I 8, 3 x 3: 9 data bytes, written as three words, the last one padded with zeros.
    CYOLTextureHeader header(3, 3, 0, 1, false, false, false, false, false, false, false, ePT_I8, 0.0f);
    const std::uint8_t texels[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const CYOLTextureData data(texels, 9);
    const std::string path = scratchPath("golden.h");
    // The result is a mixed count and not the length of the text: 52 header bytes plus 3 data
    // words.
    EXPECT_EQ(writeToIncludeFile(header, data, path.c_str(), "myTexture"), 52u + 3u);
    const Bytes text = readBytes(path);
    // The whole text is compared, so trailing spaces, tabs and line breaks count. Words are
    // little-endian: bytes 1, 2, 3, 4 print as 0x04030201 and the lone ninth byte as 0x00000009.
    // The size word stays 9, which lets the loader drop the three padding bytes.
    const std::string expected = "/********************************************************** \n"
                                 " * YOLMipsmith v 3.10 \n"
                                 " * YOLTC Library   v 1.106. 0. 0 Beta\n"
                                 " **********************************************************/\n\n"
                                 "#ifndef A32BIT \n"
                                 " #define A32BIT static const unsigned int\n"
                                 "#endif\n\n"
                                 "A32BIT myTexture[] = {\n"
                                 "\n/* Header */\n"
                                 "0x00000034,\t\t/* dwHeaderSize */\n"
                                 "0x00000003,\t\t/* dwHeight */\n"
                                 "0x00000003,\t\t/* dwWidth */\n"
                                 "0x00000000,\t\t/* dwMipMapCount */\n"
                                 "0x00000007,\t\t/* dwpfFlags */\n"
                                 "0x00000009,\t\t/* dwDataSize */\n"
                                 "0x00000008,\t\t/* dwBitCount */\n"
                                 "0x000000ff,\t\t/* dwRBitMask */\n"
                                 "0x000000ff,\t\t/* dwGBitMask */\n"
                                 "0x000000ff,\t\t/* dwBBitMask */\n"
                                 "0x00000000,\t\t/* dwAlphaBitMask */\n"
                                 "0x214c4f59,\t\t/* dwYOL */\n"
                                 "0x00000001,\t\t/* dwNumSurfs */\n"
                                 "\n/* Data */\n"
                                 "0x04030201,0x08070605,0x00000009,0 };\n";
    EXPECT_EQ(std::string(text.begin(), text.end()), expected);

    CYOLTextureHeader h;
    CYOLTextureData d;
    SafeArray<std::uint8_t> array = toArray(text);
    EXPECT_EQ(LoadYOLHeader(h, d, array), 2);
    EXPECT_EQ(dataBytes(d), Bytes(texels, texels + 9));
    EXPECT_EQ(h.getPixelType(), ePT_I8);
}

TEST(CHeaderFile, thirty_two_words_end_with_a_line_then_the_terminator)
{
    CYOLTexture texture = makeTexture(ePT_DX10_R8G8B8A8_UNORM, 8, 4, 0, 1, false);
    const std::string path = scratchPath("words32.h");
    EXPECT_EQ(writeToIncludeFile(texture.getHeader(), texture.getData(), path.c_str(), "t"), 52u + 32u);
    const Bytes text = readBytes(path);
    const std::string s(text.begin(), text.end());
    // 8 x 4 texels of 4 bytes are exactly 32 words, so the data ends together with a full line.
    // The tail is the 10 characters of the last word plus 7 more: comma, line break, the four of
    // the terminator and the final line break.
    const std::string tail = s.substr(s.size() - 17);
    EXPECT_EQ(tail.substr(0, 2), "0x");
    EXPECT_EQ(tail.substr(10), ",\n0 };\n");
}

TEST(CHeaderFile, round_trip_through_the_text_keeps_cube_map_and_levels)
{
    CYOLTexture cube = makeTexture(ePT_OGL_RGB_888, 4, 4, 2, 6, true);
    const std::string path = scratchPath("cube.h");
    writeToIncludeFile(cube.getHeader(), cube.getData(), path.c_str(), "cube");
    CYOLTexture loaded(path.c_str());
    expectSameTexture(cube, loaded.getHeader(), loaded.getData());
}

TEST(CHeaderFile, text_without_the_last_partial_word_loads_with_zero_tail)
{
    // As written by a writer that kept whole words only: 9 data bytes, two words.
    std::string text = "A32BIT x[] = {\n";
    // The size word says 9 but only 8 data bytes follow. A gap smaller than one word is accepted
    // and filled with zeros.
    for (std::uint32_t v :
         {52u, 3u, 3u, 0u, 7u, 9u, 8u, 0xFFu, 0xFFu, 0xFFu, 0u, kMagicV2, 1u, 0x04030201u, 0x08070605u})
    {
        char buf[16];
        std::snprintf(buf, sizeof(buf), "0x%08x,", v);
        text += buf;
    }
    text += "0 };\n";
    CYOLTextureHeader h;
    CYOLTextureData d;
    SafeArray<std::uint8_t> array = toArray(Bytes(text.begin(), text.end()));
    ASSERT_EQ(LoadYOLHeader(h, d, array), 2);
    EXPECT_EQ(dataBytes(d), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0}));
}

TEST(CHeaderFile, a_text_cut_at_any_byte_loads_only_when_complete)
{
    // 27 data bytes: the writer pads the last partial word; an older writer left it out.
    const CYOLTexture texture = makeTexture(ePT_R8G8B8, 3, 3, 0, 1, false);
    const yol_test::CScratchDir dir;
    writeToIncludeFile(texture.getHeader(), texture.getData(), (dir / "cut.h").c_str(), "cut");
    const std::string written = yol_test::ReadFileBytes(dir / "cut.h");
    const std::size_t terminator = written.rfind("0 };");
    ASSERT_NE(terminator, std::string::npos);
    std::string older = written;
    older.erase(terminator - 11, 11); // the last data word, "0x%08x,"
    Bytes olderData = dataBytes(texture.getData());
    // 27 bytes are six whole words and three bytes, so leaving out the seventh word turns exactly
    // the last three bytes to zero.
    std::fill(olderData.end() - 3, olderData.end(), 0);

    for (const auto &[text, expected] :
         {std::make_pair(written, dataBytes(texture.getData())), std::make_pair(older, olderData)})
    {
        const std::size_t complete = text.find("};") + 2; // the shortest prefix holding the closing brace
        // The shortest prefix holding the 13 header words: its last "0x" begun.
        std::size_t header = 0;
        // Each pass steps over one 0x, so in the end header is the length of a prefix that stops
        // right behind the thirteenth. The loader counts a word as soon as its 0x is there, digits
        // or not, which is why the expected message changes at this length.
        for (int word = 0; word < 13; ++word)
            header = text.find("0x", header) + 2;
        // Runs from the empty text to the full one, inclusive. Past complete only the final line
        // break can be missing, and that must not matter.
        for (std::size_t n = 0; n <= text.size(); ++n)
        {
            CYOLTextureHeader h;
            CYOLTextureData d;
            SafeArray<std::uint8_t> array = toArray(Bytes(text.begin(), text.begin() + n));
            const std::string message = thrownMessage([&] { LoadYOLHeader(h, d, array); });
            if (n < complete)
            {
                ASSERT_EQ(message, n < header ? "Could not read YOL header." : "C-header texture file is cut short.")
                    << "a text cut after " << n << " bytes loaded";
                EXPECT_EQ(h.getPixelType(), ePT_NONE);
                EXPECT_EQ(d.getDataSize(), 0u);
            }
            else
            {
                ASSERT_EQ(message, "") << "the complete text of " << n << " bytes";
                EXPECT_EQ(h.getWidth(), 3u);
                EXPECT_EQ(dataBytes(d), expected);
            }
        }
    }
}

TEST(CHeaderFile, short_or_overlong_texts_are_bounded)
{
    const auto loadText = [](const std::string &text)
    {
        return thrownMessage(
            [&]
            {
                CYOLTextureHeader h;
                CYOLTextureData d;
                SafeArray<std::uint8_t> array = toArray(Bytes(text.begin(), text.end()));
                LoadYOLHeader(h, d, array);
            });
    };
    EXPECT_EQ(loadText("0x00000034,0x00000002,"), "Could not read YOL header.");
    EXPECT_EQ(loadText("no words at all"), "Could not read YOL header.");
    // A bare 0x counts as one word, which is still twelve short of a header.
    EXPECT_EQ(loadText("0x"), "Could not read YOL header.");
    // More data words than the header announces: the rest is ignored.
    std::string text;
    // The header announces a single texel of 4 bytes, which 0x11223344 fills; 5, 6 and 7 are the
    // surplus.
    for (std::uint32_t v : {52u, 1u, 1u, 0u, 97u, 4u, 32u, 0u, 0u, 0u, 0u, kMagicV2, 1u, 0x11223344u, 5u, 6u, 7u})
    {
        char buf[16];
        std::snprintf(buf, sizeof(buf), "0x%08x,", v);
        text += buf;
    }
    EXPECT_EQ(loadText(text + "0 };"), "");
    // Words after the first "};" are not part of the array.
    EXPECT_EQ(loadText("0x00000034,};0x00000002"), "Could not read YOL header.");
}

TEST(CHeaderFile, truncated_and_corrupted_texts_fail_cleanly)
{
    CYOLTexture texture = makeTexture(ePT_R5G6B5, 4, 2, 1, 1, false);
    const std::string path = scratchPath("sweep.h");
    writeToIncludeFile(texture.getHeader(), texture.getData(), path.c_str(), "sweep");
    truncationAndCorruptionSweep(
        readBytes(path),
        [](CYOLTextureHeader &h, CYOLTextureData &d, SafeArray<std::uint8_t> &a) { LoadYOLHeader(h, d, a); },
        "C header", false);
}

// ---- Loading and saving by extension ----

TEST(TextureByExtension, extension_picks_the_loader_case_insensitively)
{
    const CYOLTexture texture = makeTexture(ePT_A8R8G8B8, 4, 4, 2, 1, false);
    for (const char *name : {"a.yol", "b.YOL", "c.Yol"})
    {
        const std::string path = scratchPath(name);
        ASSERT_EQ(texture.writeToFile(path.c_str(), 0), 52u + texture.getData().getDataSize()) << name;
        CYOLTexture loaded(path.c_str());
        expectSameTexture(texture, loaded.getHeader(), loaded.getData());
    }
    const std::string header = scratchPath("d.H");
    // writeToFile does not write .h files, so the text is made with writeToIncludeFile. Loading
    // must then accept the capital H.
    writeToIncludeFile(texture.getHeader(), texture.getData(), header.c_str(), "d");
    CYOLTexture fromHeader(header.c_str());
    expectSameTexture(texture, fromHeader.getHeader(), fromHeader.getData());

    const CYOLTexture ogl = makeTexture(ePT_OGL_RGBA_8888, 4, 4, 2, 1, false);
    for (const char *name : {"e.ktx", "f.DDS"})
    {
        const CYOLTexture &t = name[0] == 'e' ? ogl : texture;
        const std::string path = scratchPath(name);
        ASSERT_GT(t.writeToFile(path.c_str(), 0), 0u) << name;
        CYOLTexture loaded(path.c_str());
        expectSameTexture(t, loaded.getHeader(), loaded.getData());
    }
}

TEST(TextureByExtension, unknown_extensions_and_missing_files)
{
    const CYOLTexture texture = makeTexture(ePT_A8R8G8B8, 2, 2, 0, 1, false);
    const std::string bak = scratchPath("x.yol.bak");
    const std::string noDot = scratchPath("nodot");
    // Both files exist and hold bytes, so the ending is the only reason to refuse them. In
    // x.yol.bak the last ending counts, not the .yol before it.
    writeBytes(bak, {1, 2, 3});
    writeBytes(noDot, {1, 2, 3});
    for (const std::string &path : {bak, noDot})
        EXPECT_EQ(thrownMessage([&] { CYOLTexture t(path.c_str()); }),
                  "Unrecognized file extension.\n'" + path + "' does not end in .yol, .ngt, .dds, .ktx or .h.");
    const std::string missing = scratchPath("missing.yol");
    EXPECT_EQ(thrownMessage([&] { CYOLTexture t(missing.c_str()); }),
              "Couldn't open file to load.\n'" + missing + "' does not exist.");
    const std::string empty = scratchPath("empty.dds");
    writeBytes(empty, {});
    EXPECT_EQ(thrownMessage([&] { CYOLTexture t(empty.c_str()); }),
              "File appears to be empty.\n'" + empty + "' is empty.");

    const std::string h = scratchPath("out.h");
    // Clears away a file from an earlier run, which would make the check for its absence fail;
    // remove does not mind if there is none.
    std::filesystem::remove(h);
    // For .h the answer is 0 with no exception and no file left behind; a missing directory gives
    // 0 as well.
    EXPECT_EQ(texture.writeToFile(h.c_str(), 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(h));
    EXPECT_EQ(texture.writeToFile("/nonexistent-dir/x.yol", 0), 0u);
}

TEST(TextureByExtension, cube_map_and_plain_texture_survive_every_container_that_holds_them)
{
    struct Case
    {
        const char *extension;
        PixelType type;
        bool cube;
    };
    const Case cases[] = {
        {".yol", ePT_A8R3G3B2, true},    {".yol", ePT_VY1UY0, false},     {".dds", ePT_A8R8G8B8, true},
        {".dds", ePT_DXT5, false},       {".ktx", ePT_OGL_RGB_565, true}, {".ktx", ePT_OGL_YOLTC2, false},
        {".h", ePT_OGL_BGRA_8888, true}, {".h", ePT_R8G8B8, false},       {".ngt", ePT_OGL_YOLTC4, false},
    };
    for (const Case &c : cases)
    {
        // Sides of 16 with 4 further levels go down to 1 x 1, so DXT5 also passes through levels
        // smaller than its 4 x 4 block.
        const CYOLTexture texture = makeTexture(c.type, 16, 16, 4, c.cube ? 6 : 1, c.cube, unsigned(c.type));
        // Cases with the same extension share a path, so the later one overwrites the earlier file
        // and the load has to see the new content.
        const std::string path = scratchPath(std::string("every") + c.extension);
        if (std::string(c.extension) == ".h")
            writeToIncludeFile(texture.getHeader(), texture.getData(), path.c_str(), "every");
        else
            ASSERT_GT(texture.writeToFile(path.c_str(), 0), 0u) << c.extension;
        CYOLTexture loaded(path.c_str());
        expectSameTexture(texture, loaded.getHeader(), loaded.getData());
        EXPECT_EQ(loaded.getHeader().getMipMapCount(), 4u) << c.extension;
    }
}
