// DDS texture file: golden header bytes, round trips of every written format and of cube maps with MIP
// levels, malformed files, and files exchanged with ImageMagick when it is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "TextureFileTestUtil.h"
#include "YOLTextureUtilities.h"

using namespace yoltexlib;
using namespace filetest;

namespace
{

    // Both length cases below expect this message, for a file one byte short and for one a byte
    // long: the payload must match the size computed from the header exactly.
    const char *const kSizeMismatch = "Data size from DDS header doesn't match the amount of data in the file.";

    // Runs the real writer, SaveDDS, on a named file and returns the bytes for inspection or for
    // loadDDS. The texture's own header and data go in unwrapped, so the caller's object is what
    // SaveDDS sees.
    Bytes savedDDS(const CYOLTexture &texture, const std::string &name)
    {
        return savedFile(name, [&](const std::string &path)
                         { return SaveDDS(texture.getHeader(), texture.getData(), path.c_str()); });
    }

    // Parses a file image from memory, which lets tests edit single bytes between savedDDS and the
    // load. Errors leave as exceptions; loadMessage turns them into text.
    CYOLTexture loadDDS(const Bytes &bytes)
    {
        CYOLTexture t;
        SafeArray<std::uint8_t> array = toArray(bytes);
        const unsigned int uLoaded = LoadDDS(t.getHeader(), t.getData(), array);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        // The count LoadDDS returns must equal the size of the data it left behind, and this is
        // checked on each successful load in every test that comes through here.
        EXPECT_EQ(uLoaded, t.getData().getDataSize());
        return t;
    }

    // An empty result means the load succeeded, so tests compare with "" to assert that a file is
    // accepted.
    std::string loadMessage(const Bytes &bytes)
    {
        return thrownMessage([&] { loadDDS(bytes); });
    }

    // A header-only uncompressed file of w x h texels of the given layout, followed by dataBytes bytes.
    Bytes rgbFile(std::uint32_t w, std::uint32_t h, std::uint32_t pfFlags, std::uint32_t bits, std::uint32_t r,
                  std::uint32_t g, std::uint32_t b, std::uint32_t a, size_t dataBytes)
    {
        // Zero filling matters: pitch (20), MIP count (28), FourCC (84) and the cube map word
        // (112) stay 0 unless a test sets them. The 128 bytes are the 4-byte magic plus the
        // 124-byte header whose size is stored at offset 4.
        Bytes f(128, 0);
        std::memcpy(f.data(), "DDS ", 4);
        setWord(f, 4, 124);
        // Capabilities 0x1, height 0x2, width 0x4 and pixel format 0x1000. The pitch bit 0x8 and
        // MIP count bit 0x20000 are left clear; tests add them when they need them.
        setWord(f, 8, 0x1007);
        // Height comes before width in a DDS header, the reverse of this function's parameter
        // order.
        setWord(f, 12, h);
        setWord(f, 16, w);
        setWord(f, 76, 32);
        setWord(f, 80, pfFlags);
        setWord(f, 88, bits);
        setWord(f, 92, r);
        setWord(f, 96, g);
        setWord(f, 100, b);
        setWord(f, 104, a);
        setWord(f, 108, 0x1000);
        // A recognisable pattern that wraps at 256: byte 85 is 255 and byte 86 is 2. Nothing ties
        // dataBytes to w, h and bits, so the caller must pass a matching count for the file to
        // load.
        for (size_t i = 0; i < dataBytes; ++i)
            f.push_back(std::uint8_t(i * 3));
        return f;
    }

    // Reuses rgbFile with pixel format flag 0x4, which says that the FourCC describes the format,
    // and zero bits and masks. The string needs at least four characters, since exactly four are
    // copied and no terminator is stored. dataBytes must again suit the format: 4x4 at 4 bits per
    // texel is 8 bytes, 16x8 at 2 bits is 32.
    Bytes fourCCFile(const char *fourCC, std::uint32_t w, std::uint32_t h, size_t dataBytes)
    {
        Bytes f = rgbFile(w, h, 0x4, 0, 0, 0, 0, 0, dataBytes);
        std::memcpy(f.data() + 84, fourCC, 4);
        return f;
    }

    // The shell returns 0 only if the command was found and ran successfully, so a missing program
    // makes the exchange test skip instead of fail.
    bool haveImageMagick()
    {
        return std::system("convert -version > /dev/null 2>&1") == 0;
    }

    // Brings a texture to plain RGBA bytes so it can be compared with the pixels given to
    // ImageMagick. The result can be longer than one 4x4 image, so callers compare only its
    // beginning.
    Bytes decodedRGBA(CYOLTexture &texture)
    {
        CYOLTexture out;
        YOLTextureUtilities::getPointer()->DecompressYOL(texture, out, 0);
        return dataBytes(out.getData());
    }

} // namespace

TEST(DDSFile, header_of_a_texture_with_mip_levels_is_golden)
{
    const Bytes f = savedDDS(makeTexture(ePT_A8R8G8B8, 8, 4, 2, 1, false), "golden.dds");
    // Levels of 8x4, 4x2 and 2x1 hold 32, 8 and 2 texels at 4 bytes each, 168 bytes after the
    // header. ASSERT stops the test here, because the reads below index into the header.
    ASSERT_EQ(f.size(), 128u + (32 + 8 + 2) * 4);
    EXPECT_EQ(std::memcmp(f.data(), "DDS ", 4), 0);
    // Pairs of byte offset and expected word. The texture has 2 MIP levels below the top one, but
    // the file stores 3 at offset 28 because DDS counts the top level too. Flags 0x21007 are the
    // basic 0x1007 plus the MIP count bit 0x20000; capabilities 0x401008 are texture 0x1000,
    // complex 0x8 and MIP map 0x400000.
    const std::uint32_t expected[][2] = {
        {4, 124},     {8, 0x21007}, {12, 4},           {16, 8},         {20, 0},  {24, 0},
        {28, 3},      {76, 32},     {80, 0x41},        {84, 0},         {88, 32}, {92, 0xFF0000},
        {96, 0xFF00}, {100, 0xFF},  {104, 0xFF000000}, {108, 0x401008}, {112, 0}, {116, 0},
    };
    for (const auto &e : expected)
        EXPECT_EQ(word(f, e[0]), e[1]) << "offset " << e[0];
    for (size_t o = 32; o < 76; o += 4)
        EXPECT_EQ(word(f, o), 0u) << "reserved word " << o;

    // Without MIP levels the count bit is clear and the count is 0, not 1. The complex bit 0x8
    // stays set because of the cube faces, and 0xFE00 is the cube map bit 0x200 with all six face
    // bits, 0x400 to 0x8000.
    const Bytes cube = savedDDS(makeTexture(ePT_DXT1, 8, 8, 0, 6, true), "goldencube.dds");
    EXPECT_EQ(word(cube, 8), 0x1007u);
    EXPECT_EQ(word(cube, 28), 0u);
    EXPECT_EQ(word(cube, 80), 0x4u);
    EXPECT_EQ(std::memcmp(cube.data() + 84, "DXT1", 4), 0);
    EXPECT_EQ(word(cube, 108), 0x1008u);
    EXPECT_EQ(word(cube, 112), 0xFE00u);
}

TEST(DDSFile, every_written_format_round_trips)
{
    // These are the formats SaveDDS is expected to accept. DXT2 and DXT4 are absent because
    // writing them is refused, as tested further down.
    const PixelType types[] = {ePT_B4G4R4A4, ePT_A1R5G5B5, ePT_R5G6B5,      ePT_R5G5B5, ePT_R8G8B8,
                               ePT_A8R8G8B8, ePT_A8R3G3B2, ePT_YOLTC2,      ePT_YOLTC4, ePT_DXT1,
                               ePT_DXT3,     ePT_DXT5,     ePT_ETC_RGB_4BPP};
    for (PixelType t : types)
    {
        const CYOLTexture texture = makeTexture(t, 16, 8, 3, 1, false, unsigned(t));
        CYOLTexture loaded = loadDDS(savedDDS(texture, "format.dds"));
        EXPECT_EQ(loaded.getHeader().getPixelType(), t);
        // Loading must undo the writer's count shift: the file holds 4 levels, the texture reports
        // 3 below the top.
        EXPECT_EQ(loaded.getHeader().getMipMapCount(), 3u) << t;
        EXPECT_EQ(loaded.getHeader().getWidth(), 16u);
        EXPECT_EQ(loaded.getHeader().getHeight(), 8u);
        EXPECT_EQ(dataBytes(loaded.getData()), dataBytes(texture.getData())) << t;
    }
}

TEST(DDSFile, cube_map_faces_are_stored_in_dds_order_and_come_back_in_place)
{
    const CYOLTexture cube = makeTexture(ePT_R5G6B5, 4, 4, 2, 6, true);
    const unsigned int surface = cube.getHeader().getSurfaceSize();
    const Bytes f = savedDDS(cube, "cube.dds");
    ASSERT_EQ(f.size(), 128u + 6 * surface);
    // Entry i is the texture surface stored as file face i. DDS stores +X, -X, +Y, -Y, +Z, -Z,
    // while +Z and -Z are surfaces 0 and 1 here, so file face 4 comes from surface 0. Each face is
    // moved together with its whole MIP chain.
    const unsigned int fileOrder[6] = {2, 3, 4, 5, 0, 1};
    const Bytes all = dataBytes(cube.getData());
    for (unsigned int i = 0; i < 6; ++i)
        EXPECT_EQ(Bytes(f.begin() + 128 + i * surface, f.begin() + 128 + (i + 1) * surface),
                  Bytes(all.begin() + fileOrder[i] * surface, all.begin() + (fileOrder[i] + 1) * surface))
            << "file face " << i;
    CYOLTexture loaded = loadDDS(f);
    EXPECT_TRUE(loaded.getHeader().isCubeMap());
    EXPECT_EQ(loaded.getHeader().getNumSurfaces(), 6u);
    EXPECT_EQ(loaded.getHeader().getMipMapCount(), 2u);
    EXPECT_EQ(dataBytes(loaded.getData()), all);
}

TEST(DDSFile, cube_map_file_without_a_face_loads_that_surface_zeroed)
{
    const CYOLTexture cube = makeTexture(ePT_R5G6B5, 4, 4, 0, 6, true);
    const unsigned int surface = cube.getHeader().getSurfaceSize();
    Bytes f = savedDDS(cube, "cube5.dds");
    setWord(f, 112, 0xFE00 & ~0x4000u); // no +Z face: surface 0
    // Clearing the face bit alone would leave the file too long, so the face's bytes go too. +Z is
    // the fifth face in file order, hence index 4; with 32 bytes a face that is bytes 256 to 287.
    f.erase(f.begin() + 128 + 4 * surface, f.begin() + 128 + 5 * surface);
    CYOLTexture loaded = loadDDS(f);
    const Bytes all = dataBytes(cube.getData());
    const Bytes got = dataBytes(loaded.getData());
    // The gap must be zeros, and the other faces must keep their own places instead of moving up
    // to fill surface 0.
    EXPECT_EQ(Bytes(got.begin(), got.begin() + surface), Bytes(surface, 0));
    EXPECT_EQ(Bytes(got.begin() + surface, got.end()), Bytes(all.begin() + surface, all.end()));
}

TEST(DDSFile, rgb888_is_stored_blue_first_and_the_saved_texture_is_unchanged)
{
    CYOLTextureHeader header(2, 1, 0, 1, false, false, false, false, false, false, false, ePT_R8G8B8, 0.0f);
    const std::uint8_t rgb[6] = {1, 2, 3, 4, 5, 6};
    const CYOLTexture texture(header, CYOLTextureData(rgb, 6));
    const Bytes f = savedDDS(texture, "rgb.dds");
    EXPECT_EQ(Bytes(f.begin() + 128, f.end()), (Bytes{3, 2, 1, 6, 5, 4}));
    // The channel swap for the file must happen on a copy: SaveDDS may not leave the caller's
    // texture with red and blue exchanged.
    EXPECT_EQ(dataBytes(texture.getData()), Bytes(rgb, rgb + 6));
    EXPECT_EQ(dataBytes(loadDDS(f).getData()), Bytes(rgb, rgb + 6));
}

TEST(DDSFile, textures_a_dds_file_cannot_hold_are_refused_before_writing)
{
    const std::string path = scratchPath("refused.dds");
    const auto save = [&](const CYOLTexture &t)
    { return thrownMessage([&] { SaveDDS(t.getHeader(), t.getData(), path.c_str()); }); };
    const char *const kCannot = "Cannot write textures of this format to a DDS file";
    EXPECT_EQ(save(makeTexture(ePT_DXT2, 8, 8, 0, 1, false)), kCannot);
    EXPECT_EQ(save(makeTexture(ePT_DXT4, 8, 8, 0, 1, false)), kCannot);
    EXPECT_EQ(save(makeTexture(ePT_OGL_RGBA_8888, 8, 8, 0, 1, false)), kCannot);
    EXPECT_EQ(save(makeTexture(ePT_A8R8G8B8, 8, 8, 0, 2, false)), kCannot) << "surfaces would be lost";
    EXPECT_EQ(save(makeTexture(ePT_A8R8G8B8, 8, 8, 0, 5, true)), kCannot) << "a cube map needs six faces";
    EXPECT_EQ(thrownMessage(
                  [&]
                  {
                      const CYOLTexture t = makeTexture(ePT_A8R8G8B8, 8, 8, 0, 1, false);
                      SaveDDS(t.getHeader(), t.getData(), "/nonexistent-dir/x.dds");
                  }),
              "Cannot open file");
    CYOLTexture shortData = makeTexture(ePT_A8R8G8B8, 8, 8, 0, 1, false);
    // The header still promises 8 * 8 * 4 = 256 bytes, so one byte is missing.
    shortData.getData().resizeBuffer(255);
    EXPECT_EQ(save(shortData), "Cannot write file") << "data shorter than its header says";
}

TEST(DDSFile, malformed_files_are_rejected_with_their_message)
{
    const Bytes argb = rgbFile(4, 2, 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 32);
    // The unmodified file must load first; otherwise the cases below could fail for a reason other
    // than their single change.
    ASSERT_EQ(loadMessage(argb), "");
    const auto with = [&](size_t offset, std::uint32_t v) { return withWord(argb, offset, v); };
    Bytes badMagic = argb;
    badMagic[3] = 'X';
    Bytes unknownFourCC = fourCCFile("ABCD", 4, 4, 8);
    struct Case
    {
        const char *what;
        Bytes file;
        const char *message;
    };
    // Each file breaks one rule and otherwise stays consistent, so the message identifies the
    // check that fired. The 16-bit case carries the right 4 * 2 * 2 = 16 bytes, leaving only its
    // masks to blame. Stride fails since the pitch bit is set while the pitch is 0 instead of 16.
    // Width 0x40000000 gives 2^30 * 2 * 4 = 2^33 bytes, which would wrap to 0 in 32-bit
    // arithmetic.
    const Case cases[] = {
        {"127 bytes", Bytes(argb.begin(), argb.begin() + 127),
         "DDS file is too small - it may be corrupt or not a real DDS."},
        {"magic", badMagic, "Could not find \"DDS \" string at start of file"},
        {"header size", with(4, 128), "Header size is wrong"},
        {"no vital flags", with(8, 0), "Pixel format missing vital flags"},
        {"depth flag", with(8, 0x801007), "Volume textures currently not supported"},
        {"no texture capability", with(108, 0), "Invalid file header"},
        {"unknown FourCC", unknownFourCC, "Unknown FourCC code discovered for format"},
        {"DXT6", fourCCFile("DXT6", 4, 4, 8), "Could not retrieve PixelFormat object."},
        {"neither FourCC nor RGB", with(80, 0x1), "Invalid pixel format: not RGB"},
        {"32 bits without alpha flag", with(80, 0x40), "Unsupported pixel format"},
        {"16 bits of unknown masks", rgbFile(4, 2, 0x40, 16, 0xF00, 0xF0, 0xF, 0, 16), "Unsupported pixel format"},
        {"stride", with(8, 0x100F), "Strided textures not supported"},
        {"one byte short", Bytes(argb.begin(), argb.end() - 1), kSizeMismatch},
        {"one byte long",
         [&]
         {
             Bytes f = argb;
             f.push_back(0);
             return f;
         }(),
         kSizeMismatch},
        {"width 0", with(16, 0), "The texture is empty."},
        {"size beyond 32 bits", with(16, 0x40000000), "Texture size exceeds 4 GB."},
        {"MIP count past the data",
         [&]
         {
             Bytes f = with(8, 0x21007);
             setWord(f, 28, 0xFFFFFFFF);
             return f;
         }(),
         "MIP-map count exceeds the levels the texture's sides allow."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadMessage(c.file), c.message) << c.what;
}

TEST(DDSFile, header_flag_and_mip_count_variants_that_load)
{
    const Bytes argb = rgbFile(4, 2, 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 32);
    Bytes onlyPixelFormat = argb;
    // Just the pixel format bit is needed in this word: the file loads with the width and height
    // bits clear, whereas a word of 0 is rejected above.
    setWord(onlyPixelFormat, 8, 0x1000);
    EXPECT_EQ(loadMessage(onlyPixelFormat), "");
    Bytes packedPitch = argb;
    setWord(packedPitch, 8, 0x100F);
    setWord(packedPitch, 20, 16); // pitch equals the packed row: as ImageMagick writes
    EXPECT_EQ(loadMessage(packedPitch), "");
    Bytes zeroMipCount = argb;
    // The count bit is set but the count is 0. That must be read as the top level alone;
    // subtracting one for the top level would wrap around.
    setWord(zeroMipCount, 8, 0x21007);
    CYOLTexture single = loadDDS(zeroMipCount);
    EXPECT_EQ(single.getHeader().getMipMapCount(), 0u);
    // The 24-bit layout ignores the alpha flag and mask.
    EXPECT_EQ(loadDDS(rgbFile(2, 2, 0x41, 24, 0xFF0000, 0xFF00, 0xFF, 0x1234, 12)).getHeader().getPixelType(),
              ePT_R8G8B8);
    EXPECT_EQ(loadDDS(fourCCFile("ETC1", 4, 4, 8)).getHeader().getPixelType(), ePT_ETC_RGB_4BPP);
    // DXT2 can be read but not written, so its file has to be built by hand.
    EXPECT_EQ(loadDDS(fourCCFile("DXT2", 4, 4, 16)).getHeader().getPixelType(), ePT_DXT2);
    EXPECT_EQ(loadDDS(fourCCFile("QTC2", 16, 8, 32)).getHeader().getPixelType(), ePT_YOLTC2);
}

TEST(DDSFile, truncated_and_corrupted_files_fail_cleanly)
{
    // One input has a MIP chain and the other, below, six cube faces, so damaged files of both
    // layouts are covered.
    truncationAndCorruptionSweep(
        savedDDS(makeTexture(ePT_R8G8B8, 4, 2, 1, 1, false), "sweep.dds"),
        [](CYOLTextureHeader &h, CYOLTextureData &d, SafeArray<std::uint8_t> &a) { LoadDDS(h, d, a); }, "DDS");
    truncationAndCorruptionSweep(
        savedDDS(makeTexture(ePT_A1R5G5B5, 2, 2, 0, 6, true), "sweepcube.dds"),
        [](CYOLTextureHeader &h, CYOLTextureData &d, SafeArray<std::uint8_t> &a) { LoadDDS(h, d, a); }, "DDS cube");
}

// Uncompressed DDS files made by ImageMagick load with the right texels, and ImageMagick reads ours.
TEST(DDSFile, files_exchanged_with_imagemagick)
{
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    Bytes rgba(4 * 4 * 4);
    // Colour bytes are i * 37 modulo 256. Alpha is 255 in the first two rows and runs from 95 to
    // 123 in the last two, so a lost or misplaced alpha channel shows up.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? std::uint8_t(i < 32 ? 255 : 60 + i) : std::uint8_t(i * 37);
    const std::string raw = scratchPath("im_in.rgba");
    writeBytes(raw, rgba);

    for (const char *mips : {"", " -define dds:mipmaps=0"})
    {
        const std::string dds = scratchPath("im.dds");
        const std::string cmd = "convert -size 4x4 -depth 8 rgba:" + raw + " -define dds:compression=none" + mips +
                                " " + dds + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        CYOLTexture loaded(dds.c_str());
        EXPECT_EQ(loaded.getHeader().getPixelType(), ePT_A8R8G8B8) << mips;
        const Bytes decoded = decodedRGBA(loaded);
        ASSERT_GE(decoded.size(), rgba.size());
        // Only the first 64 bytes, the top level, are compared, since MIP levels may follow it.
        EXPECT_EQ(Bytes(decoded.begin(), decoded.begin() + rgba.size()), rgba) << mips;
    }

    // Opaque RGB: ImageMagick writes 24 bits per texel, blue first.
    Bytes rgb;
    for (size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 != 3)
            rgb.push_back(rgba[i]);
    const std::string rawRGB = scratchPath("im_in.rgb");
    writeBytes(rawRGB, rgb);
    const std::string dds24 = scratchPath("im24.dds");
    ASSERT_EQ(std::system(("convert -size 4x4 -depth 8 rgb:" + rawRGB + " -define dds:compression=none " + dds24 +
                           " 2>/dev/null")
                              .c_str()),
              0);
    CYOLTexture loaded24(dds24.c_str());
    EXPECT_EQ(loaded24.getHeader().getPixelType(), ePT_R8G8B8);
    // The texels must come back red first although the file has blue first, which checks the swap
    // against a writer other than SaveDDS.
    EXPECT_EQ(Bytes(loaded24.getData().getData(), loaded24.getData().getData() + rgb.size()), rgb);

    // Ours, with and without MIP levels, read by ImageMagick.
    for (unsigned int m : {0u, 2u})
    {
        CYOLTexture working(CYOLTextureHeader(4, 4, 0, 1, false, false, false, false, false, false, false,
                                              ePT_DX10_R8G8B8A8_UNORM, 0.0f),
                            CYOLTextureData(rgba.data(), unsigned(rgba.size())));
        CYOLTexture ours;
        // The target header has to be filled in before CompressYOL, as nothing else in the call
        // names A8R8G8B8.
        ours.getHeader() =
            CYOLTextureHeader(4, 4, 0, 1, false, false, false, false, false, false, false, ePT_A8R8G8B8, 0.0f);
        YOLTextureUtilities::getPointer()->CompressYOL(working.getHeader(), working.getData(), ours.getHeader(),
                                                       ours.getData(), 0);
        if (m)
        {
            CYOLTexture withMips = makeTexture(ePT_A8R8G8B8, 4, 4, m, 1, false);
            // Overwrites just the 64 bytes of the top level, which comes first in the data; the 4
            // + 1 texels below it keep makeTexture's content.
            std::memcpy(withMips.getData().getData(), ours.getData().getData(), ours.getData().getDataSize());
            ours = withMips;
        }
        const std::string dds = scratchPath("ours.dds");
        const std::string out = scratchPath("ours_out.rgba");
        ASSERT_GT(ours.writeToFile(dds.c_str(), 0), 0u);
        // [0] selects the first image in the file, the top level, so the output has the size of
        // rgba even with MIP levels. The single quotes keep the shell from treating the brackets
        // as a pattern.
        ASSERT_EQ(std::system(("convert '" + dds + "[0]' rgba:" + out + " 2>/dev/null").c_str()), 0);
        EXPECT_EQ(readBytes(out), rgba) << "MIP levels " << m;
    }
}
