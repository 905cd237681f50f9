// Crafted texture files opened by path: every refusal names the problem on its first line (the reader's own
// message where it describes the case) and the file with its reason on the second, also for what decoding relies on
// (a MIP chain that fits, twiddled sides that are powers of two, six cube faces, square NGT textures, KTX level
// sizes).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TextureFileTestUtil.h"

using namespace yoltexlib;
using namespace filetest;

namespace
{

    // The first-line messages that several cases share; those used once are written out in their
    // table row. Tests compare the full text, so a change of wording in the library has to be
    // repeated here.
    const char *const kYOL = "Could not read YOL header.";
    const char *const kDDSSize = "Data size from DDS header doesn't match the amount of data in the file.";
    const char *const kKTXSmall = "KTX file too small, may be corrupt.";
    const char *const kNGTSize = "NGT data size incorrect.";
    const char *const kNGTSmall = "NGT file too small, may be corrupt.";
    // What the texture a header declares can have wrong, whatever the file format.
    const char *const kEmpty = "The texture is empty.";
    // 2147483647 is the largest signed 32-bit value. The limit applies to each side separately,
    // before any size is computed from the two.
    const char *const kSide = "Texture side exceeds 2147483647 texels.";
    const char *const kTooLarge = "Texture size exceeds 4 GB.";
    // The levels meant here are those below the top one: 4 x 2 allows two, 2 x 1 and 1 x 1.
    const char *const kLevels = "MIP-map count exceeds the levels the texture's sides allow.";
    const char *const kTwiddled = "Power of two dimensions are required when TWIDDLE is enabled.";
    const char *const kFaces = "A cube map of this format needs 6 faces.";
    const char *const kDataShort = "Texture data is smaller than its header describes.";

    // One crafted file with the two parts of the text its refusal must carry. The path in between
    // is added when the file is opened, since it is not known here.
    struct Refusal
    {
        std::string name; // file name, its extension choosing the reader
        Bytes file;
        std::string message; // the reader's line
        // Holds neither the path nor the closing full stop; expectRefusals adds both.
        std::string reason;  // ends the sentence about the file
    };

    // n must not exceed the size of b, or the end iterator would lie outside it.
    Bytes cut(const Bytes &b, size_t n)
    {
        return Bytes(b.begin(), b.begin() + n);
    }

    // end is the length of the cut file, and needed is the length the reader had to have at that
    // point: the whole header for a cut in the header, the whole file for a cut in the data.
    std::string cutShort(size_t end, size_t needed)
    {
        return "is cut short: it ends at byte " + std::to_string(end) + " where " + std::to_string(needed) +
               " were needed";
    }

    // The file as the writer of its extension writes it.
    Bytes saved(const CYOLTexture &texture, const std::string &name)
    {
        return savedFile(name, [&](const std::string &path) { return SaveTextureFile(texture, path.c_str()); });
    }

    // The header cut at every word (from byte 4), and the data cut in the middle.
    void addCuts(std::vector<Refusal> &cases, const std::string &extension, const Bytes &valid, size_t headerBytes,
                 const std::string &headerMessage, const std::string &dataMessage)
    {
        // Starts at 4 because a file that ends inside its first word may be reported differently,
        // as the "three.yol" case shows. A header of 52 bytes gives the twelve cuts from 4 to 48.
        for (size_t at = 4; at < headerBytes; at += 4)
            cases.push_back(
                {"cut" + std::to_string(at) + extension, cut(valid, at), headerMessage, cutShort(at, headerBytes)});
        // Lies half way through whatever follows the header. For a .yol file of 52 + 32 bytes it
        // is byte 68, so the header is complete and 16 data bytes are missing.
        const size_t middle = (headerBytes + valid.size()) / 2;
        cases.push_back({"cutdata" + extension, cut(valid, middle), dataMessage, cutShort(middle, valid.size())});
    }

    // Most cases start from a valid file and change a word or two, so the refusal can come only
    // from that change. The header has the height at byte 4, the width at 8, the MIP count at 12,
    // type and flags at 16 and the surface count at 48.
    std::vector<Refusal> yolCases()
    {
        const Bytes valid = saved(makeTexture(ePT_A8R8G8B8, 4, 2, 0, 1, false), "valid.yol"); // 52 + 32 bytes
        // The 32-byte header of the other layout, which carries its mark in the first word. The
        // sides of 65536 x 65536 at 4 bytes a texel need 16 GB, beyond what 32-bit sizes can
        // express.
        Bytes v3(32, 0);
        setWord(v3, 0, 0x034C4F59u); // "YOL" then 3
        setWord(v3, 4, 97);
        setWord(v3, 8, 65536);
        setWord(v3, 12, 65536);
        setWord(v3, 20, 1);
        // Adds 32 zero bytes after the header so that the file does not end right behind it; the
        // declared size is then the reason for the refusal.
        v3.resize(64, 0);
        Bytes noMagic = valid;
        // Byte 47 is the "!" of the mark that begins at byte 44, so just the last of its four
        // characters is wrong.
        noMagic[47] = '?';
        const Bytes yoltc = saved(makeTexture(ePT_YOLTC4, 16, 16, 0, 1, false), "yoltc.yol");
        // The order of checks matters where a header breaks several rules. "huge.yol" also exceeds
        // 4 GB but must be refused for its sides, and "mips.yol" must be refused for its level
        // count before a size is computed from it. In "twiddled.yol", 0x200 is the twiddle flag,
        // and in "faces.yol", 0x1000 marks a cube map.
        std::vector<Refusal> cases = {
            {"zero.yol", withWord(withWord(valid, 4, 0), 8, 0), kEmpty, "declares 0 x 0 texels"},
            {"wide.yol", withWord(valid, 8, 0), kEmpty, "declares 0 x 2 texels"},
            {"huge.yol", withWord(withWord(valid, 4, 0x80000000u), 8, 0x80000000u), kSide,
             "declares 2147483648 x 2147483648 texels, more than the 2147483647 a side can have"},
            {"v3.yol", v3, kTooLarge, "declares 65536 x 65536 texels, more than the 4 GB a texture can hold"},
            {"surfaces.yol", withWord(valid, 48, 0xFFFFFFFFu), kTooLarge,
             "declares 4294967295 surfaces of 32 bytes, more than the 4 GB a texture can hold"},
            {"mips.yol", withWord(valid, 12, 0xFFFFFFFFu), kLevels,
             "declares 4294967295 MIP levels; 4 x 2 texels have at most 2"},
            {"first.yol", withWord(valid, 0, 53), kYOL, "does not begin with a YOL header: its first word is 0x35"},
            {"magic.yol", noMagic, "Not a YOL texture.", "lacks the mark \"YOL!\" at byte 44"},
            {"type.yol", withWord(valid, 16, 200), "Could not retrieve PixelFormat object.",
             "names pixel type 200, which is not known"},
            {"three.yol", cut(valid, 3), kYOL, cutShort(3, 4)},
            // What decoding relies on: a MIP chain that fits the sides, twiddled sides that are powers of two, a
            // cube map of six faces where the faces are reordered.
            {"chain.yol", withWord(withWord(valid, 8, 1), 12, 4), kLevels,
             "declares 4 MIP levels; 1 x 2 texels have at most 1"},
            {"twiddled.yol", withWord(withWord(valid, 4, 3), 16, ePT_A8R8G8B8 | 0x200), kTwiddled,
             "declares 4 x 3 texels twiddled, which needs sides that are powers of two"},
            {"yoltc.yol", withWord(yoltc, 8, 12), kTwiddled,
             "declares 12 x 16 texels, but YOLTC 4BPP is twiddled and needs sides that are powers of two"},
            {"faces.yol", withWord(withWord(valid, 16, ePT_OGL_RGBA_8888 | 0x1000), 48, 5), kFaces,
             "is a cube map of 5 faces where 6 are read"},
        };
        // 52 is the header size, which is also the value of the header's first word.
        addCuts(cases, ".yol", valid, 52, kYOL, kDataShort);
        return cases;
    }

    // Offsets count from the start of the file and so include the four bytes "DDS " ahead of the
    // 124-byte header: height at 12, width at 16, MIP count at 28, pixel-format flags at 80,
    // FourCC code at 84 and capabilities at 108.
    std::vector<Refusal> ddsCases()
    {
        const Bytes valid = saved(makeTexture(ePT_A8R8G8B8, 4, 2, 0, 1, false), "valid.dds"); // 128 + 32 bytes
        // 0x21007 adds 0x20000, which says that the MIP count is present. A DDS count includes the
        // top level, so 0xFFFFFFFF is reported as 4294967294 levels below it.
        Bytes mips = withWord(valid, 8, 0x21007);
        setWord(mips, 28, 0xFFFFFFFFu);
        Bytes fourCC = withWord(valid, 80, 0x4);
        // Mixes letters with a control character and a quotation mark. The message has to print
        // the last two as \x01 and \x22, so that bytes from a file can neither garble the text nor
        // end the quoted part early.
        std::memcpy(fourCC.data() + 84, "AB\x01\"", 4);
        Bytes dxt6 = fourCC;
        std::memcpy(dxt6.data() + 84, "DXT6", 4);
        Bytes longer = valid;
        // One byte too many: a DDS file has to match the size its header describes exactly, so 161
        // bytes are refused where 160 are expected.
        longer.push_back(0);
        Bytes noMagic = valid;
        noMagic[3] = 'X';
        // In "notdds.dds" the file is both too short and without its mark: the first line reports
        // the size, while the second names the missing mark as the more telling reason.
        // "layout.dds" keeps the colour masks but drops the alpha flag, and "pitch.dds" adds flag
        // 0x8 while the pitch word stays 0, although 4 texels of 4 bytes take 16.
        std::vector<Refusal> cases = {
            {"zero.dds", withWord(withWord(valid, 12, 0), 16, 0), kEmpty, "declares 0 x 0 texels"},
            {"huge.dds", withWord(withWord(valid, 12, 0x80000000u), 16, 0x80000000u), kSide,
             "declares 2147483648 x 2147483648 texels, more than the 2147483647 a side can have"},
            {"big.dds", withWord(withWord(valid, 12, 65536), 16, 65536), kTooLarge,
             "declares 65536 x 65536 texels, more than the 4 GB a texture can hold"},
            {"mips.dds", mips, kLevels, "declares 4294967294 MIP levels; 4 x 2 texels have at most 2"},
            {"longer.dds", longer, kDDSSize, "holds 161 bytes where its header describes 160"},
            {"magic.dds", noMagic, "Could not find \"DDS \" string at start of file", "does not begin with \"DDS \""},
            {"notdds.dds", cut(noMagic, 40), "DDS file is too small - it may be corrupt or not a real DDS.",
             "does not begin with \"DDS \""},
            {"header.dds", withWord(valid, 4, 128), "Header size is wrong",
             "declares a header of 128 bytes where 124 are read"},
            {"flags.dds", withWord(valid, 8, 0), "Pixel format missing vital flags",
             "has the header flags 0x0, none of 0x1, 0x2, 0x4 and 0x1000"},
            {"volume.dds", withWord(valid, 8, 0x801007), "Volume textures currently not supported",
             "is a volume texture (header flag 0x800000)"},
            {"caps.dds", withWord(valid, 108, 0x8), "Invalid file header",
             "has the capabilities 0x8, without the texture capability 0x1000"},
            {"fourcc.dds", fourCC, "Unknown FourCC code discovered for format",
             "names the FourCC code \"AB\\x01\\x22\""},
            {"dxt6.dds", dxt6, "Could not retrieve PixelFormat object.",
             "names the FourCC code \"DXT6\", which is not read"},
            {"notrgb.dds", withWord(valid, 80, 0x1), "Invalid pixel format: not RGB",
             "has the pixel-format flags 0x1, neither a FourCC code nor RGB texels"},
            {"layout.dds", withWord(valid, 80, 0x40), "Unsupported pixel format",
             "has 32-bit texels with the masks 0xFF0000, 0xFF00, 0xFF and no alpha flag: a layout that is not read"},
            {"pitch.dds", withWord(valid, 8, 0x100F), "Strided textures not supported",
             "declares rows of 0 bytes where its 4 texels take 16"},
        };
        addCuts(cases, ".dds", valid, 128, "DDS file is too small - it may be corrupt or not a real DDS.", kDDSSize);
        return cases;
    }

    // The file has 64 header bytes, 28 bytes of key/value data, a 4-byte imageSize and 32 bytes of
    // texels, 128 in all. The width is at byte 36, the height at 40, the face count at 52, the
    // level count at 56 and the key/value length at 60.
    std::vector<Refusal> ktxCases()
    {
        const Bytes valid = saved(makeTexture(ePT_OGL_RGBA_8888, 4, 2, 0, 1, false), "valid.ktx"); // 64 + 28 + 36
        Bytes noIdentifier = valid;
        // Changes a single letter to lower case, so the identifier has to be compared exactly and
        // not by letters alone.
        noIdentifier[1] = 'k';
        // The level count includes the top level, so 0xFFFFFFFF is reported as 4294967294.
        // "keys.ktx" declares a key/value length that would wrap if it were added to the header
        // size in 32 bits; it has to be measured against the bytes that are there. "imagesize.ktx"
        // changes byte 92, which is 64 + 28.
        std::vector<Refusal> cases = {
            {"zero.ktx", withWord(withWord(valid, 36, 0), 40, 0), kEmpty, "declares 0 x 0 texels"},
            {"huge.ktx", withWord(withWord(valid, 36, 0x80000000u), 40, 0x80000000u), kSide,
             "declares 2147483648 x 2147483648 texels, more than the 2147483647 a side can have"},
            {"faces.ktx", withWord(valid, 52, 0xFFFFFFFFu), kTooLarge,
             "declares 4294967295 faces of 32 bytes, more than the 4 GB a texture can hold"},
            {"nofaces.ktx", withWord(valid, 52, 0), kEmpty, "declares 0 faces"},
            {"levels.ktx", withWord(valid, 56, 0xFFFFFFFFu), kLevels,
             "declares 4294967294 MIP levels; 4 x 2 texels have at most 2"},
            {"keys.ktx", withWord(valid, 60, 0xFFFFFFFFu), kKTXSmall,
             "declares 4294967295 bytes of key/value data but ends at byte 128"},
            {"identifier.ktx", noIdentifier, "KTX identifier string not found or incorrect.",
             "does not begin with the KTX identifier"},
            {"endian.ktx", withWord(valid, 12, 0x01020304),
             "KTX is big endian. Endian conversion currently unsupported.",
             "has the endianness word 0x1020304 where 0x4030201 is read"},
            {"format.ktx", withWord(valid, 28, 0x1234), "This KTX describes a format unknown to YOLTexLib.",
             "names glType 0x1401, glFormat 0x1908 and glInternalFormat 0x1234"},
            // imageSize, after the 28 bytes of the orientation entry.
            {"imagesize.ktx", withWord(valid, 92, 99), "KTX imageSize does not match its level.",
             "declares 99 bytes for level 0 where its rows take 32"},
            {"yoltc.ktx", withWord(saved(makeTexture(ePT_OGL_YOLTC4, 16, 16, 0, 1, false), "yoltc.ktx"), 40, 15),
             kTwiddled, "declares 16 x 15 texels, but YOLTC 4BPP is twiddled and needs sides that are powers of two"},
        };
        // The cut in the data falls at (64 + 128) / 2 = 96, directly behind imageSize, so the
        // level is announced but none of its rows are there.
        addCuts(cases, ".ktx", valid, 64, kKTXSmall, kKTXSmall);
        return cases;
    }

    // 16 x 16 texels at 4 bits take 128 bytes and the 8 x 8 level 32, hence 160 data bytes. The
    // header holds the version at byte 0, width at 4, height at 8, level count at 12, format at
    // 20, data size at 24 and texture target at 28.
    std::vector<Refusal> ngtCases()
    {
        const Bytes valid = saved(makeTexture(ePT_OGL_YOLTC4, 16, 16, 1, 1, false), "valid.ngt"); // 32 + 160 bytes
        // The level count includes the top level, so 0 means there is no texture at all.
        // "onelevel.ngt" lowers the count to 1 but leaves the data size at 160, where one level
        // takes 128. "twiddled.ngt" uses 12 x 12 so that it passes the square check and fails just
        // for not being a power of two.
        std::vector<Refusal> cases = {
            {"zero.ngt", withWord(withWord(valid, 4, 0), 8, 0), kEmpty, "declares 0 x 0 texels"},
            {"huge.ngt", withWord(withWord(valid, 4, 0x80000000u), 8, 0x80000000u), kSide,
             "declares 2147483648 x 2147483648 texels, more than the 2147483647 a side can have"},
            {"levels.ngt", withWord(valid, 12, 0xFFFFFFFFu), kLevels,
             "declares 4294967294 MIP levels; 16 x 16 texels have at most 4"},
            {"nolevels.ngt", withWord(valid, 12, 0), kEmpty, "declares 0 levels"},
            {"size.ngt", withWord(valid, 24, 0xFFFFFFFFu), kNGTSize,
             "declares 4294967295 data bytes where its 16 x 16 texels in 2 levels take 160"},
            {"onelevel.ngt", withWord(valid, 12, 1), kNGTSize,
             "declares 160 data bytes where its 16 x 16 texels in 1 level take 128"},
            {"version.ngt", withWord(valid, 0, 2), "Unrecognised version of NGT.",
             "declares version 2 where 1 is read"},
            {"format.ngt", withWord(valid, 20, 0x8C01), "Format of NGT unrecognised.",
             "names the format 0x8C01 where 0x8C00 or 0x8C02 is read"},
            {"word4.ngt", withWord(valid, 16, 1), "NGT type unrecognised.", "has 0x1 at byte 16 where 0 is read"},
            {"target.ngt", withWord(valid, 28, 0x0DE0), "NGT type unrecognised.",
             "names the texture target 0xDE0 where 0xDE1 (2D) is read"},
            {"square.ngt", withWord(valid, 4, 15), "Texture must be square for NGT format.", "declares 15 x 16 texels"},
            {"twiddled.ngt", withWord(withWord(valid, 4, 12), 8, 12), kTwiddled,
             "declares 12 x 12 texels, but YOLTC 4BPP is twiddled and needs sides that are powers of two"},
        };
        addCuts(cases, ".ngt", valid, 32, kNGTSmall, kNGTSmall);
        return cases;
    }

    // A C-header texture file holding these words.
    Bytes headerText(const std::vector<std::uint32_t> &words, bool closed = true)
    {
        // Imitates a C array definition: one opening line, then the words in hexadecimal, each
        // followed by a comma.
        std::string text = "A32BIT t[] = {\n";
        for (std::uint32_t v : words)
        {
            // "0x", eight digits, the comma and the terminator take 12 characters, so 16 are
            // enough for any 32-bit word.
            char acWord[16];
            std::snprintf(acWord, sizeof(acWord), "0x%08x,", v);
            text += acWord;
        }
        // The final 0 follows the last comma and is not counted as a word: a closed file of 5
        // words is reported as holding 5. Leaving out this line gives the file without an end.
        if (closed)
            text += "0 };\n";
        return Bytes(text.begin(), text.end());
    }

    // The words are those of a .yol header, so word i corresponds to byte 4 * i: the sides are
    // words 1 and 2, the mark is word 11 and the surface count word 12.
    std::vector<Refusal> cHeaderCases()
    {
        // A 2 x 2 texture of type 97 (4 bytes a texel): 13 header words and 4 data words.
        std::vector<std::uint32_t> words = {52, 2, 2, 0, 97, 16, 32, 0, 0, 0, 0, 0x214C4F59u, 1, 1, 2, 3, 4};
        std::vector<std::uint32_t> zero = words;
        zero[1] = zero[2] = 0;
        std::vector<std::uint32_t> surfaces = words;
        surfaces[12] = 0xFFFFFFFFu;
        // "few.h" stops inside the 13 header words, while "short.h" has the whole header and lacks
        // two of the four data words, 15 of 17. The two therefore get different first lines.
        return {
            {"zero.h", headerText(zero), kEmpty, "declares 0 x 0 texels"},
            {"surfaces.h", headerText(surfaces), kTooLarge,
             "declares 4294967295 surfaces of 16 bytes, more than the 4 GB a texture can hold"},
            {"open.h", headerText(words, false), "C-header texture file is cut short.",
             "is cut short: it has no closing \"};\""},
            {"few.h", headerText(std::vector<std::uint32_t>(words.begin(), words.begin() + 5)), kYOL,
             "holds 5 words where the header needs 13"},
            {"short.h", headerText(std::vector<std::uint32_t>(words.begin(), words.end() - 2)), kDataShort,
             "is cut short: it holds 15 words where 17 were needed"},
        };
    }

    // Writes each file under its own name, since the extension selects the reader, and opens it
    // through the path constructor. The whole message is compared, including the quoted path and
    // the full stop.
    void expectRefusals(const std::vector<Refusal> &cases)
    {
        for (const Refusal &c : cases)
        {
            const std::string path = scratchPath(c.name);
            writeBytes(path, c.file);
            // An ordinary expectation, not an ASSERT, so one wrong message does not hide the cases
            // after it; the file name identifies the failing row.
            EXPECT_EQ(thrownMessage([&] { CYOLTexture t(path.c_str()); }),
                      c.message + "\n'" + path + "' " + c.reason + ".")
                << c.name;
        }
    }

} // namespace

TEST(TextureFileRefusals, yol_files_name_the_file_and_the_reason)
{
    expectRefusals(yolCases());
}

// The text is parsed into words before the header is read, so missing data is reported as a number
// of words, where the binary readers give byte positions.
TEST(TextureFileRefusals, c_header_files_name_the_file_and_the_reason_in_words)
{
    expectRefusals(cHeaderCases());
}

TEST(TextureFileRefusals, dds_files_name_the_file_and_the_reason)
{
    expectRefusals(ddsCases());
}

TEST(TextureFileRefusals, ktx_files_name_the_file_and_the_reason)
{
    expectRefusals(ktxCases());
}

TEST(TextureFileRefusals, ngt_files_name_the_file_and_the_reason)
{
    expectRefusals(ngtCases());
}
