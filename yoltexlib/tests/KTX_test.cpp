// KTX texture file: golden header bytes, row padding and image sizes, cube maps with MIP levels,
// key/value data, the RGBA 5551 internal formats, and malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TextureFileTestUtil.h"

using namespace yoltexlib;
using namespace filetest;

namespace
{

    // Saves small textures as KTX, compares the bytes with values worked out by hand and loads
    // them back, often after changing header words or splicing in other data. savedKTX returns a
    // saved file as bytes, loadKTX also checks the count that LoadKTX returns, and loadMessage
    // turns a refused load into its message. The header ends at 64, the writer's single key/value
    // entry ends at kData, and the first image size and its texels follow, so a change to that
    // entry moves the positions in the tests that use kData.
    const char *const kTooSmall = "KTX file too small, may be corrupt.";
    const std::uint8_t kIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    // The writer's key/value data: one KTXorientation entry of 4 + 15 + 8 bytes, padded to 28.
    const unsigned int kKeyValueBytes = 28;
    const unsigned int kData = 64 + kKeyValueBytes; // the first imageSize

    Bytes savedKTX(const CYOLTexture &texture, const std::string &name)
    {
        return savedFile(name, [&](const std::string &path)
                         { return SaveKTX(texture.getHeader(), texture.getData(), CYOLTString(path.c_str())); });
    }

    CYOLTexture loadKTX(const Bytes &bytes)
    {
        CYOLTexture t;
        // The count is of texture data, without header, size words or row padding: the 3 x 2 RGB
        // file below gives 18 although its level takes 24 bytes. A load that throws skips the
        // comparison.
        const unsigned int uLoaded = LoadKTX(t.getHeader(), t.getData(), toArray(bytes));
        EXPECT_EQ(uLoaded, t.getData().getDataSize());
        return t;
    }

    std::string loadMessage(const Bytes &bytes)
    {
        return thrownMessage([&] { loadKTX(bytes); });
    }

} // namespace

TEST(KTXFile, header_is_golden_and_rgba5551_names_its_own_internal_format)
{
    const Bytes f = savedKTX(makeTexture(ePT_OGL_RGBA_5551, 2, 2, 1, 1, false), "golden.ktx");
    ASSERT_GE(f.size(), 64u);
    EXPECT_EQ(std::memcmp(f.data(), kIdentifier, 12), 0);
    // These words sit at offsets 12 to 60. The level count is 2 for a texture with one MIP level,
    // since the file counts the top level and getMipMapCount does not.
    const std::uint32_t expected[13] = {0x04030201, 0x8034, 2, 0x1908, 0x8057, 0x1908, 2, 2, 0, 0, 1, 2, 28};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(word(f, 12 + 4 * i), expected[i]) << "word at " << 12 + 4 * i;
    // The length word 0x17 is 23: 15 bytes of key and 8 of value, both with their NUL. The last \0
    // is padding, as 4 + 23 = 27 rounds up to 28.
    const char keyValue[] = "\x17\0\0\0KTXorientation\0S=r,T=d\0\0";
    EXPECT_EQ(Bytes(f.begin() + 64, f.begin() + kData), Bytes(keyValue, keyValue + kKeyValueBytes));
    // Level 0: imageSize 8 then two rows of 4; level 1: imageSize 4, one row of 2 padded to 4.
    ASSERT_EQ(f.size(), kData + 4 + 8 + 4 + 4);
    EXPECT_EQ(word(f, kData), 8u);
    // The second size word follows the first one's 4 bytes and 8 bytes of texels. Level 1's single
    // texel then takes kData + 16 and 17, leaving two padding bytes that must be zero.
    EXPECT_EQ(word(f, kData + 12), 4u);
    EXPECT_EQ(f[kData + 18], 0);
    EXPECT_EQ(f[kData + 19], 0);
    EXPECT_EQ(loadKTX(f).getHeader().getPixelType(), ePT_OGL_RGBA_5551);

    Bytes older = f; // RGBA4 internal format with the 5551 type, as older files carry it
    // Offset 28 is the internal format and offset 16 the type. With 0x8056 as internal format, the
    // type decides the pixel type: 0x8034 loads as 5551, 0x8033 as 4444.
    setWord(older, 28, 0x8056);
    EXPECT_EQ(loadKTX(older).getHeader().getPixelType(), ePT_OGL_RGBA_5551);
    setWord(older, 16, 0x8033);
    EXPECT_EQ(loadKTX(older).getHeader().getPixelType(), ePT_OGL_RGBA_4444);
}

TEST(KTXFile, rows_are_padded_to_four_bytes_and_blocks_counted_whole)
{
    const CYOLTexture rgb = makeTexture(ePT_OGL_RGB_888, 3, 2, 0, 1, false);
    const Bytes f = savedKTX(rgb, "rgb3.ktx");
    // Three 3-byte texels make 9 bytes, padded to 12, and the image size of 24 counts that
    // padding.
    ASSERT_EQ(f.size(), kData + 4 + 2 * 12);
    EXPECT_EQ(word(f, kData), 24u);
    const Bytes data = dataBytes(rgb.getData());
    EXPECT_EQ(Bytes(f.begin() + kData + 4, f.begin() + kData + 13), Bytes(data.begin(), data.begin() + 9));
    EXPECT_EQ(Bytes(f.begin() + kData + 13, f.begin() + kData + 16), Bytes(3, 0));
    EXPECT_EQ(dataBytes(loadKTX(f).getData()), data);

    const CYOLTexture yoltc = makeTexture(ePT_OGL_YOLTC4, 4, 4, 0, 1, false);
    const Bytes q = savedKTX(yoltc, "yoltc4.ktx");
    // Sixteen texels at 4 bits would need 8 bytes, but the smallest compressed level takes 32, and
    // the size word has to say so.
    ASSERT_EQ(q.size(), kData + 4 + 32);
    EXPECT_EQ(word(q, kData), 32u);
    EXPECT_EQ(dataBytes(loadKTX(q).getData()), dataBytes(yoltc.getData()));
}

TEST(KTXFile, cube_map_with_mip_levels_stores_levels_outermost_and_round_trips)
{
    const CYOLTexture cube = makeTexture(ePT_OGL_RGBA_8888, 4, 4, 2, 6, true);
    const Bytes f = savedKTX(cube, "cube.ktx");
    EXPECT_EQ(word(f, 52), 6u);
    // In memory a face keeps its levels together, so face n starts at n x 84. In the file the six
    // top levels come first, n x 64 behind the size word, so saving and loading both reorder.
    const unsigned int surface = cube.getHeader().getSurfaceSize(); // 64 + 16 + 4
    const Bytes all = dataBytes(cube.getData());
    // Level 0 of faces 0 to 5, then level 1 of each.
    for (unsigned int face = 0; face < 6; ++face)
        EXPECT_EQ(Bytes(f.begin() + kData + 4 + face * 64, f.begin() + kData + 4 + (face + 1) * 64),
                  Bytes(all.begin() + face * surface, all.begin() + face * surface + 64))
            << "level 0 face " << face;
    // The size word counts one face, not six: 2 x 2 texels of 4 bytes are 16, while 96 bytes
    // follow.
    EXPECT_EQ(word(f, kData + 4 + 6 * 64), 16u);
    CYOLTexture loaded = loadKTX(f);
    EXPECT_TRUE(loaded.getHeader().isCubeMap());
    EXPECT_EQ(loaded.getHeader().getMipMapCount(), 2u);
    EXPECT_EQ(dataBytes(loaded.getData()), all);

    // The 2 x 2 and 1 x 1 levels are smaller than a 4 x 4 ETC block and still take a whole 8-byte
    // block.
    const CYOLTexture etc = makeTexture(ePT_ETC_RGB_4BPP, 8, 8, 3, 6, true);
    EXPECT_EQ(dataBytes(loadKTX(savedKTX(etc, "etc.ktx")).getData()), dataBytes(etc.getData()));
}

TEST(KTXFile, key_value_data_is_skipped)
{
    const CYOLTexture texture = makeTexture(ePT_OGL_AI_88, 4, 4, 1, 1, false);
    const Bytes plain = savedKTX(texture, "plain.ktx");
    Bytes withKeys(plain.begin(), plain.begin() + kData);
    // The added bytes are no valid entry: read as a length, their first word is far larger than
    // the 20 bytes there. The image must still be found, at 64 + 48, from this total and not by
    // walking the entries.
    setWord(withKeys, 60, kKeyValueBytes + 20);
    for (int i = 0; i < 20; ++i)
        withKeys.push_back(std::uint8_t('k' + i));
    withKeys.insert(withKeys.end(), plain.begin() + kData, plain.end());
    EXPECT_EQ(dataBytes(loadKTX(withKeys).getData()), dataBytes(texture.getData()));
}

// The rows' orientation is the KTXorientation entry: a flipped texture is stored bottom up and reads back
// flipped, its texels as stored; a file without the entry, or with T=d, reads unflipped as it always did.
TEST(KTXFile, orientation_entry_records_the_flip_and_its_absence_reads_as_before)
{
    CYOLTexture flipped = makeTexture(ePT_OGL_RGB_565, 4, 4, 2, 1, false);
    flipped.getHeader().setFlipped(true);
    const Bytes up = savedKTX(flipped, "up.ktx");
    const char bottomUp[] = "\x17\0\0\0KTXorientation\0S=r,T=u\0\0";
    EXPECT_EQ(Bytes(up.begin() + 64, up.begin() + kData), Bytes(bottomUp, bottomUp + kKeyValueBytes));
    const CYOLTexture back = loadKTX(up);
    EXPECT_TRUE(back.getHeader().isFlipped());
    EXPECT_EQ(dataBytes(back.getData()), dataBytes(flipped.getData()));

    // The flag changes and the texels do not, so the two files may differ in the orientation entry
    // but not from kData on.
    flipped.getHeader().setFlipped(false);
    const Bytes down = savedKTX(flipped, "down.ktx");
    EXPECT_EQ(Bytes(down.begin() + kData, down.end()), Bytes(up.begin() + kData, up.end())) << "same texels";
    EXPECT_FALSE(loadKTX(down).getHeader().isFlipped());

    // Without key/value data: as files of other writers, and of this one before it wrote the entry.
    Bytes bare(up.begin(), up.begin() + 64);
    setWord(bare, 60, 0);
    bare.insert(bare.end(), up.begin() + kData, up.end());
    const CYOLTexture plain = loadKTX(bare);
    EXPECT_FALSE(plain.getHeader().isFlipped());
    EXPECT_EQ(dataBytes(plain.getData()), dataBytes(flipped.getData()));

    // Other entries are passed over; the T component decides whatever else the value holds.
    const auto withEntries = [&](const std::vector<std::string> &entries)
    {
        Bytes keys;
        for (const std::string &entry : entries)
        {
            // The length leaves out itself and the padding: a 15-byte key and a 7-byte value give
            // 22, and 4 + 22 = 26 is then filled up to 28 so that the next entry starts on a
            // 4-byte boundary.
            appendWord(keys, std::uint32_t(entry.size()));
            keys.insert(keys.end(), entry.begin(), entry.end());
            keys.resize((keys.size() + 3) / 4 * 4, 0);
        }
        Bytes f(up.begin(), up.begin() + 64);
        setWord(f, 60, std::uint32_t(keys.size()));
        f.insert(f.end(), keys.begin(), keys.end());
        f.insert(f.end(), up.begin() + kData, up.end());
        return loadKTX(f).getHeader().isFlipped();
    };
    // The explicit length keeps the NUL that ends the key; a string made from the literal alone
    // would stop before it.
    const std::string key("KTXorientation\0", 15);
    EXPECT_TRUE(withEntries({std::string("KTXwriter\0other", 15), key + std::string("S=r,T=u,R=i\0", 12)}));
    EXPECT_TRUE(withEntries({key + "S=r,T=u"})) << "a value without its NUL";
    EXPECT_FALSE(withEntries({key + std::string("S=r,T=d\0", 8)}));
    // The key is one letter short and the value still says T=u, so a loader matching the value or
    // part of the key would report a flip.
    EXPECT_FALSE(withEntries({std::string("KTXorientatio\0S=r,T=u", 21)})) << "another key";
}

TEST(KTXFile, two_faces_load_as_two_surfaces_that_are_not_a_cube_map)
{
    Bytes f = savedKTX(makeTexture(ePT_OGL_A_8, 4, 4, 0, 1, false), "one.ktx");
    setWord(f, 52, 2);
    f.insert(f.end(), f.begin() + kData + 4, f.end());
    CYOLTexture loaded = loadKTX(f);
    EXPECT_EQ(loaded.getHeader().getNumSurfaces(), 2u);
    EXPECT_FALSE(loaded.getHeader().isCubeMap());
    // Saving keeps every surface or nothing.
    EXPECT_EQ(thrownMessage([&] { savedKTX(loaded, "two.ktx"); }), "Format not supported for KTX format.");
}

TEST(KTXFile, zero_mip_levels_read_as_the_top_level)
{
    Bytes f = savedKTX(makeTexture(ePT_OGL_I_8, 4, 4, 0, 1, false), "nomips.ktx");
    // The loaded MIP count is one less than this word, so 0 needs its own handling: a plain
    // subtraction would wrap.
    setWord(f, 56, 0);
    EXPECT_EQ(loadKTX(f).getHeader().getMipMapCount(), 0u);
}

TEST(KTXFile, textures_a_ktx_file_cannot_hold_are_refused_before_writing)
{
    const auto save = [](const CYOLTexture &t, const char *path)
    { return thrownMessage([&] { SaveKTX(t.getHeader(), t.getData(), CYOLTString(path)); }); };
    const std::string path = scratchPath("refused.ktx");
    CYOLTexture volume = makeTexture(ePT_OGL_RGBA_8888, 4, 4, 0, 1, false);
    volume.getHeader().setVolume(true);
    CYOLTexture krbVolume = makeTexture(ePT_A8R8G8B8, 4, 4, 0, 1, false);
    krbVolume.getHeader().setVolume(true);
    EXPECT_EQ(save(makeTexture(ePT_A8R8G8B8, 4, 4, 0, 1, false), path.c_str()), "Format not supported for KTX format.");
    EXPECT_EQ(save(krbVolume, path.c_str()), "Format not supported for KTX format.") << "format checked first";
    EXPECT_EQ(save(volume, path.c_str()), "Volume textures not yet supported for KTX format.");
    EXPECT_EQ(save(makeTexture(ePT_OGL_RGBA_8888, 4, 4, 0, 1, false), "/nonexistent-dir/x.ktx"),
              "Couldn't open file for writing.");
}

TEST(KTXFile, malformed_files_are_rejected_with_their_message)
{
    const Bytes valid = savedKTX(makeTexture(ePT_OGL_RGBA_8888, 4, 2, 1, 1, false), "valid.ktx");
    const auto with = [&](size_t offset, std::uint32_t v) { return withWord(valid, offset, v); };
    Bytes badIdentifier = valid;
    badIdentifier[5] = '2';
    struct Case
    {
        const char *what;
        Bytes file;
        const char *message;
    };
    // Each case spoils the valid file in one way. Some large values would wrap in 32-bit
    // arithmetic and then look harmless: 0xFFFFFFF0 plus the 64-byte header gives 48, inside the
    // file, and width 0x40000000 x 2 rows x 4 bytes is 2^33, which gives 0. Sizes must be computed
    // wider before they are compared.
    const Case cases[] = {
        {"63 bytes", Bytes(valid.begin(), valid.begin() + 63), kTooSmall},
        {"identifier", badIdentifier, "KTX identifier string not found or incorrect."},
        {"big endian", with(12, 0x01020304), "KTX is big endian. Endian conversion currently unsupported."},
        {"unknown format", with(28, 0x1234), "This KTX describes a format unknown to YOLTexLib."},
        {"one byte short", Bytes(valid.begin(), valid.end() - 1), kTooSmall},
        {"key/value data past the end", with(60, 0xFFFFFFF0), kTooSmall},
        {"width 0", with(36, 0), "The texture is empty."},
        {"height 0", with(40, 0), "The texture is empty."},
        {"no faces", with(52, 0), "The texture is empty."},
        {"levels past the data", with(56, 0xFFFFFFFF), "MIP-map count exceeds the levels the texture's sides allow."},
        {"faces past the data", with(52, 0xFFFFFFFF), "Texture size exceeds 4 GB."},
        {"size beyond 32 bits", with(36, 0x40000000), "Texture size exceeds 4 GB."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadMessage(c.file), c.message) << c.what;
}

TEST(KTXFile, truncated_and_corrupted_files_fail_cleanly)
{
    // The sample packs six faces, two levels and padding into 172 bytes: level 1 has one 2-byte
    // texel per face, padded to 4.
    truncationAndCorruptionSweep(
        savedKTX(makeTexture(ePT_OGL_RGB_565, 2, 2, 1, 6, true), "sweep.ktx"),
        [](CYOLTextureHeader &h, CYOLTextureData &d, SafeArray<std::uint8_t> &a) { LoadKTX(h, d, a); }, "KTX");
}
