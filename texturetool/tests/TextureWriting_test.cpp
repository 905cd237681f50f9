// Writing a document's files: containers and C headers read back through the library, images through the
// toolkit, and one level's pixels with the channel toggles.
#include <fx.h>

#include <FXPNGImage.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "FOXTestApp.h"
#include "TextureEncoding.h"
#include "TextureWriting.h"
#include "YOLTextureUtilities.h"
#include "YOLTestFullDisk.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"
#include "YOLException.h"
#include "YOLTexture.h"
#include "YOLTextureData.h"
#include "YOLTextureFile.h"
#include "YOLTextureHeader.h"

using namespace texturetool;
using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;

namespace
{

    // A 4 x 2 8-bit RGBA texture with its two levels below the top: texel i of the buffer is (i, 2i, 3i, 200+i).
    void smallTexture(CYOLTextureHeader &header, CYOLTextureData &data)
    {
        // The third argument counts the levels below the top, not all levels: 2 here means 4 x 2,
        // 2 x 1 and 1 x 1.
        header = CYOLTextureHeader(4, 2, 2, 1, false, false, false, false, false, true, false,
                                   yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        // The levels lie back to back, top first: 8 + 2 + 1 = 11 texels of 4 bytes, 44 in all.
        // Level 1 therefore starts at texel 8 and level 2 at texel 10.
        data = CYOLTextureData((8 + 2 + 1) * 4);
        for (unsigned int texel = 0; texel < 11; ++texel)
        {
            // The last texel is (10, 20, 30, 210), so no byte wraps and every texel differs from
            // the others. A wrong offset or a swapped channel changes the result.
            std::uint8_t *p = data.getData() + 4 * texel;
            p[0] = std::uint8_t(texel), p[1] = std::uint8_t(2 * texel), p[2] = std::uint8_t(3 * texel);
            p[3] = std::uint8_t(200 + texel);
        }
    }

    // Reads level 1 instead of the top, because an offset that skipped nothing would return texel
    // 0, (0, 0, 0, 200), and be noticed.
    TEST(TextureWritingTest, LevelPixelsApplyTheChannelToggles)
    {
        CYOLTextureHeader header;
        CYOLTextureData data;
        smallTexture(header, data);
        struct Case
        {
            // In the order red, green, blue, alpha.
            ChannelToggles toggles;
            FXColor first; // texel 8: the first of level 1
        } cases[] = {
            {{true, true, true, true}, FXRGBA(8, 16, 24, 208)},
            {{false, true, true, true}, FXRGBA(0, 16, 24, 208)},
            {{true, false, false, false}, FXRGBA(8, 0, 0, 255)},
            {{false, false, false, true}, FXRGBA(208, 208, 208, 255)},
            {{false, false, false, false}, FXRGBA(0, 0, 0, 255)},
        };
        for (const Case &c : cases)
        {
            std::vector<FXColor> pixels;
            unsigned int width = 0, height = 0;
            // Surface 0, level 1. The assertions stop the test on failure because pixels[0] is
            // read below.
            ASSERT_TRUE(levelPixels(header, data, 0, 1, c.toggles, pixels, width, height));
            EXPECT_EQ(width, 2u);
            EXPECT_EQ(height, 1u);
            ASSERT_EQ(pixels.size(), 2u);
            EXPECT_EQ(pixels[0], c.first);
        }
        std::vector<FXColor> none;
        unsigned int width = 0, height = 0;
        // The levels are numbered 0 to 2, so 3 is the first one missing; the next call asks for
        // surface 1 of a texture that has just surface 0.
        EXPECT_FALSE(levelPixels(header, data, 0, 3, ChannelToggles(), none, width, height));
        EXPECT_FALSE(levelPixels(header, data, 1, 0, ChannelToggles(), none, width, height));
        // 40 bytes hold levels 0 and 1 completely, but level 2 is bytes 40 to 43. The header still
        // promises it, so the call must check the buffer's size as well as the header.
        CYOLTextureData shorter(40);
        EXPECT_FALSE(levelPixels(header, shorter, 0, 2, ChannelToggles(), none, width, height));
    }

    // Each case encodes the same pixels, writes them, opens the file by its path and compares the
    // stored bytes. The first two cases share a type and differ in the file name alone, so the
    // extension has to select the container.
    TEST(TextureWritingTest, ContainersReadBackAsWritten)
    {
        yol_test::CScratchDir scratch;
        // A 16 x 16 gradient encoded to a type each container takes.
        CYOLTextureHeader working(16, 16, 0, 1, false, false, false, false, false, false, false,
                                  yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        CYOLTextureData pixels(16 * 16 * 4);
        // Every fourth byte is an alpha of 255; the others are i * 7 modulo 256, so byte 40 is 280
        // - 256 = 24.
        for (unsigned int i = 0; i < pixels.getDataSize(); ++i)
            pixels.getData()[i] = std::uint8_t(i % 4 == 3 ? 255 : (i * 7) & 0xFF);
        struct Case
        {
            const char *name;
            int type;
        } cases[] = {{"t.yol", 18}, {"t.ktx", 18}, {"t.dds", 36}, {"t.ngt", 25}};
        for (const Case &c : cases)
        {
            EncodeChoice choice;
            choice.pixelType = yoltexlib::PixelType(c.type);
            // Derived from the working header and the choice, so the pixel type must be set first.
            // It describes the encoded data, while `working` goes on describing the source pixels.
            CYOLTextureHeader header = outputHeaderFor(working, choice);
            CYOLTextureData data;
            encodeTexture(*yoltexlib::YOLTextureUtilities::getPointer(), working, pixels, header, data, choice);
            const std::string path = scratch / c.name;
            // The texture writer reports failure by throwing, and without a file there is nothing
            // to read back, hence the assertion.
            ASSERT_NO_THROW(writeTextureFile(header, data, path.c_str())) << c.name;
            const yoltexlib::CYOLTexture back(path.c_str());
            EXPECT_EQ(back.getWidth(), 16u) << c.name;
            EXPECT_EQ(back.getHeader().getPixelType(), c.type) << c.name;
            // The size is asserted before the bytes are compared, since memcmp reads that many
            // bytes from both buffers. Equal bytes show that the container stores the encoded data
            // without changing it.
            ASSERT_EQ(back.getData().getDataSize(), data.getDataSize()) << c.name;
            EXPECT_EQ(0, std::memcmp(back.getData().getData(), data.getData(), data.getDataSize())) << c.name;
        }
    }

    // Checks the written header in two ways: the library parses it back into a texture, and a C
    // compiler accepts a source that uses its array.
    TEST(TextureWritingTest, AHeaderFileReadsBackAndCompilesUnderItsIdentifier)
    {
        yol_test::CScratchDir scratch;
        CYOLTextureHeader header;
        CYOLTextureData data;
        smallTexture(header, data);
        // The hyphen in the second name cannot appear in a C identifier, so that case covers the
        // renaming.
        for (const std::string name : {"tex.h", "my-tex.h"})
        {
            const std::string path = scratch / name;
            ASSERT_NO_THROW(writeHeaderFile(header, data, path.c_str()));
            const std::string text = yol_test::ReadFileBytes(path);
            // Sized to the text exactly, with no terminating zero added for the parser.
            yoltexlib::SafeArray<std::uint8_t> file(unsigned(text.size()));
            std::memcpy(file.data, text.data(), text.size());
            CYOLTextureHeader backHeader;
            CYOLTextureData backData;
            yoltexlib::LoadYOLHeader(backHeader, backData, file);
            EXPECT_EQ(backHeader.getWidth(), 4u);
            EXPECT_EQ(backHeader.getMipMapCount(), 2u);
            EXPECT_EQ(backHeader.getPixelType(), header.getPixelType());
            ASSERT_EQ(backData.getDataSize(), data.getDataSize());
            EXPECT_EQ(0, std::memcmp(backData.getData(), data.getData(), data.getDataSize()));

            // The extension is dropped and the hyphen becomes an underscore.
            const std::string identifier = name == "tex.h" ? "tex" : "my_tex";
            const std::string source = scratch / "use.c";
            // For tex.h the function returns tex[0], so the source compiles only if the header
            // declares something indexable under the expected name.
            yol_test::WriteFileBytes(source, "#include \"" + path + "\"\nunsigned int first(void) { return " +
                                                 identifier + "[0]; }\n");
            // With -Werror a mere warning in the header also fails the test; -c stops before
            // linking, so no main is needed.
            const yol_test::SRun run = yol_test::RunProgram(
                "/usr/bin/gcc", {"-std=c99", "-Wall", "-Werror", "-c", source, "-o", scratch / "use.o"});
            EXPECT_EQ(run.nStatus, 0) << run.sErr;
        }
    }

    // Image files are written and read through toolkit classes that need an application object,
    // which the base fixture supplies as m_pApp.
    class TextureWritingImageTest : public fox_test::CAppTest
    {
    };

    TEST_F(TextureWritingImageTest, APngHoldsThePixelsAndAFailedWriteLeavesNothingBehind)
    {
        yol_test::CScratchDir scratch;
        // Row by row: the first two are the top row, so the pixel at index 2 is (0, 1) in the
        // image.
        const std::vector<FXColor> pixels = {FXRGBA(1, 2, 3, 255), FXRGBA(250, 128, 0, 255), FXRGBA(9, 9, 9, 255),
                                             FXRGBA(0, 0, 255, 255)};
        const std::string path = scratch / "out.png";
        FXString reason;
        ASSERT_TRUE(writeImageFile(m_pApp, path.c_str(), EImageKind::PNG, pixels.data(), 2, 2, reason));
        FXPNGImage image(m_pApp);
        FXFileStream stream;
        ASSERT_TRUE(stream.open(path.c_str(), FXStreamLoad));
        ASSERT_TRUE(image.loadPixels(stream));
        ASSERT_EQ(image.getWidth(), 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(image.getPixel(i % 2, i / 2), pixels[std::size_t(i)]) << i;

        // A target that cannot be replaced (a folder of that name): nothing is written, the folder stays.
        const std::string folder = scratch / "taken.png";
        // The folder gets a file inside, so it can neither be overwritten by a file nor removed as
        // an empty folder.
        std::filesystem::create_directory(folder);
        yol_test::WriteFileBytes(folder + "/inside", "old");
        EXPECT_FALSE(writeImageFile(m_pApp, folder.c_str(), EImageKind::PNG, pixels.data(), 2, 2, reason));
        // The system's text for EISDIR, handed on unchanged as the reason.
        EXPECT_EQ(std::string(reason.text()), "Is a directory");
        EXPECT_EQ(yol_test::ReadFileBytes(folder + "/inside"), "old");
        // Just out.png and taken.png may remain; a temporary file left by the failed write would
        // make three.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 2);
    }

    TEST_F(TextureWritingImageTest, EveryWriteKeepsTheOldFileWhenTheFileSystemFillsUp)
    {
        // A 64 x 64 texture and its top level as an image, each well beyond the 2 KB files may grow to.
        CYOLTextureHeader header(64, 64, 0, 1, false, false, false, false, false, true, false,
                                 yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        // 16384 bytes, eight times the 2048 allowed below.
        CYOLTextureData data(64 * 64 * 4);
        std::vector<FXColor> pixels(64 * 64);
        // i * 37 alone would repeat every 256 bytes; the added i / 253 shifts the pattern, so byte
        // 0 is 0 but byte 256 is 1.
        for (unsigned int i = 0; i < data.getDataSize(); ++i)
            data.getData()[i] = std::uint8_t(i * 37 + i / 253);
        // An FXColor takes 4 bytes, so 64 * 64 of them match the texture's size exactly.
        std::memcpy(pixels.data(), data.getData(), data.getDataSize());
        // What the tool shows for a failed write: the path and the reason.
        const auto failure = [](const std::function<void()> &write)
        {
            try
            {
                write();
            }
            catch (const yoltexlib::YOLWriteException &e)
            {
                return e.path() + ": " + e.reason();
            }
            return std::string("no failure");
        };
        struct Case
        {
            const char *name;
            std::function<std::string(const std::string &)> write;
        } cases[] = {
            {"t.yol",
             [&](const std::string &p) { return failure([&] { writeTextureFile(header, data, p.c_str()); }); }},
            {"t.h", [&](const std::string &p) { return failure([&] { writeHeaderFile(header, data, p.c_str()); }); }},
            {"t.bmp",
             [&](const std::string &p)
             {
                 // The image writer returns false and fills in a reason instead of throwing, so
                 // the same "path: reason" text is put together here.
                 FXString reason;
                 if (writeImageFile(m_pApp, p.c_str(), EImageKind::BMP, pixels.data(), 64, 64, reason))
                     return std::string("no failure");
                 return p + ": " + reason.text();
             }},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.name);
            // A new folder for each case, so that files of one case cannot affect the next.
            yol_test::CScratchDir scratch;
            const std::string path = scratch / c.name;
            // The path, the size limit in bytes and the write to attempt, which returns its
            // failure text to the helper.
            yol_test::ExpectFullDiskKeepsTheOldFile({path, 2048, [&] { return c.write(path); }});
        }
    }

} // namespace
