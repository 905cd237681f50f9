// NGT texture file: golden header words, the accepted and refused textures, and malformed files.
#include <gtest/gtest.h>

#include <string>

#include "TextureFileTestUtil.h"

using namespace yoltexlib;
using namespace filetest;

namespace
{

    // Saves YOLTC 4 bpp textures as NGT, compares the header's eight words with fixed values, and
    // loads the bytes back, intact or with words changed. A file is a 32-byte header followed by
    // one surface's levels, largest first. savedNGT and loadNGT carry the bytes between the tests
    // and the library, and loadMessage gives the text of a refused load. The last test goes
    // through the texture class itself, which picks the format by file name.
    Bytes savedNGT(const CYOLTexture &texture, const std::string &name)
    {
        return savedFile(name, [&](const std::string &path)
                         { return SaveNGT(texture.getHeader(), texture.getData(), CYOLTString(path.c_str())); });
    }

    CYOLTexture loadNGT(const Bytes &bytes)
    {
        CYOLTexture t;
        SafeArray<std::uint8_t> array = toArray(bytes);
        // A successful load is expected to return 2 whatever the texture's size, so the result is
        // no byte count.
        EXPECT_EQ(LoadNGT(t.getHeader(), t.getData(), array), 2);
        return t;
    }

    std::string loadMessage(const Bytes &bytes)
    {
        return thrownMessage([&] { loadNGT(bytes); });
    }

} // namespace

TEST(NGTFile, header_of_a_full_mip_chain_is_golden_and_round_trips)
{
    const CYOLTexture texture = makeTexture(ePT_OGL_YOLTC4, 64, 64, 6, 1, false);
    const Bytes f = savedNGT(texture, "golden.ngt");
    ASSERT_EQ(f.size(), 32u + 2816u);
    // Word 3 counts the top level too, hence 7 for six MIP levels. Word 6 is the data size: 2048 +
    // 512 + 128 for sides 64, 32 and 16, then 32 each for 8, 4, 2 and 1, as no level takes less
    // than 32 bytes; together 2816.
    const std::uint32_t expected[8] = {1, 64, 64, 7, 0, 0x8C00, 2816, 0x0DE1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(word(f, 4 * i), expected[i]) << "word " << i;
    CYOLTexture loaded = loadNGT(f);
    EXPECT_EQ(loaded.getHeader().getPixelType(), ePT_OGL_YOLTC4);
    EXPECT_EQ(loaded.getHeader().getMipMapCount(), 6u);
    EXPECT_EQ(dataBytes(loaded.getData()), dataBytes(texture.getData()));

    // The KRB YOLTC 4 bpp type writes the same header and loads back as the OpenGL one.
    const Bytes krb = savedNGT(makeTexture(ePT_YOLTC4, 64, 64, 6, 1, false), "krb.ngt");
    EXPECT_EQ(Bytes(krb.begin(), krb.begin() + 32), Bytes(f.begin(), f.begin() + 32));
    EXPECT_EQ(loadNGT(krb).getHeader().getPixelType(), ePT_OGL_YOLTC4);

    Bytes rgba = f;
    // 0x8C02 is accepted beside 0x8C00 and loads without the alpha flag.
    setWord(rgba, 20, 0x8C02);
    EXPECT_FALSE(loadNGT(rgba).getHeader().hasAlpha());
}

TEST(NGTFile, textures_an_ngt_file_cannot_hold_are_refused)
{
    const std::string path = scratchPath("refused.ngt");
    const auto save = [&](const CYOLTexture &t)
    { return thrownMessage([&] { SaveNGT(t.getHeader(), t.getData(), CYOLTString(path.c_str())); }); };
    // Type, sides and surface count would all be accepted, so the flag alone causes the refusal.
    CYOLTexture alpha = makeTexture(ePT_OGL_YOLTC4, 16, 16, 0, 1, false);
    alpha.getHeader().setAlpha(true);
    EXPECT_EQ(save(makeTexture(ePT_OGL_YOLTC2, 16, 16, 0, 1, false)),
              "Format needs to be YOLTC 4bpp for NOKIA .NGT format.");
    EXPECT_EQ(save(makeTexture(ePT_OGL_YOLTC4, 16, 16, 0, 6, true)),
              "Surface count needs to be 1 for NOKIA .NGT format.");
    EXPECT_EQ(save(makeTexture(ePT_OGL_YOLTC4, 64, 32, 0, 1, false)), "Texture must be square for NGT format.");
    EXPECT_EQ(save(alpha), "Only textures without an alpha channel may be used as NOKIA .ngt textures.");
    EXPECT_EQ(thrownMessage(
                  []
                  {
                      const CYOLTexture t = makeTexture(ePT_OGL_YOLTC4, 16, 16, 0, 1, false);
                      SaveNGT(t.getHeader(), t.getData(), CYOLTString("/nonexistent-dir/x.ngt"));
                  }),
              "Couldn't open file for writing.");
}

TEST(NGTFile, malformed_files_are_rejected_with_their_message)
{
    // The data is 128 + 32 = 160 bytes, which is also the size word, and the file has 192.
    const Bytes valid = savedNGT(makeTexture(ePT_OGL_YOLTC4, 16, 16, 1, 1, false), "valid.ngt");
    const auto with = [&](size_t offset, std::uint32_t v) { return withWord(valid, offset, v); };
    const char *const kSize = "NGT data size incorrect.";
    const char *const kSmall = "NGT file too small, may be corrupt.";
    const char *const kEmpty = "The texture is empty.";
    struct Case
    {
        const char *what;
        Bytes file;
        const char *message;
    };
    // The messages also fix the order of the checks. Width 0 is not square either but counts as
    // empty first, and width 32 is refused for its shape although the size word of 160 no longer
    // fits. Two sides of 0x40000000 need 2^59 bytes, whose low 32 bits are 0, so the size must be
    // computed wider.
    const Case cases[] = {
        {"empty", {}, kSmall},
        {"version", with(0, 2), "Unrecognised version of NGT."},
        {"format", with(20, 0x8C01), "Format of NGT unrecognised."},
        {"word 4", with(16, 1), "NGT type unrecognised."},
        {"target", with(28, 0x0DE0), "NGT type unrecognised."},
        {"size word", with(24, 127), kSize},
        {"data one byte short", Bytes(valid.begin(), valid.end() - 1), kSmall},
        {"header only", Bytes(valid.begin(), valid.begin() + 32), kSmall},
        {"no levels", with(12, 0), kEmpty},
        {"width 0", with(4, 0), kEmpty},
        {"size beyond 32 bits", withWord(with(4, 0x40000000), 8, 0x40000000), "Texture size exceeds 4 GB."},
        {"not square", with(4, 32), "Texture must be square for NGT format."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadMessage(c.file), c.message) << c.what;
}

TEST(NGTFile, truncated_and_corrupted_files_fail_cleanly)
{
    // Both levels take the minimum of 32 bytes, so the file has 96.
    truncationAndCorruptionSweep(
        savedNGT(makeTexture(ePT_OGL_YOLTC4, 8, 8, 1, 1, false), "sweep.ngt"),
        [](CYOLTextureHeader &h, CYOLTextureData &d, SafeArray<std::uint8_t> &a) { LoadNGT(h, d, a); }, "NGT");
}

TEST(NGTFile, by_extension)
{
    const CYOLTexture texture = makeTexture(ePT_OGL_YOLTC4, 32, 32, 5, 1, false);
    // The capitals matter: the extension has to be recognised whatever its case, for writing and
    // for reading.
    const std::string path = scratchPath("ext.NGT");
    // The return value counts the whole file, header included: 32 + 768 here. Without a written
    // file the load below would mean nothing, so a mismatch ends the test.
    ASSERT_EQ(texture.writeToFile(path.c_str(), 0), 32u + texture.getData().getDataSize());
    CYOLTexture loaded(path.c_str());
    EXPECT_EQ(dataBytes(loaded.getData()), dataBytes(texture.getData()));
}
