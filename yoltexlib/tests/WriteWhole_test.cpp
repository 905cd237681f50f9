// Every texture-file writer into a file system that fills up partway: the old file stays byte for byte, no
// temporary file is left, and the failure names the file and the system's reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TextureFileTestUtil.h"
#include "YOLTestFullDisk.h"
#include "YOLTestScratch.h"

namespace
{

    using namespace filetest;

    // What a writer's failure tells: its message, then the path and the reason it carries.
    std::string failureOf(const std::function<void()> &write)
    {
        // The handlers keep the outcomes apart: a write failure gives its message, path and
        // reason, while another library error or a normal return gives a text that matches none of
        // the expected messages, so neither can pass for a full disk.
        try
        {
            write();
        }
        catch (const YOLWriteException &e)
        {
            return std::string(e.what()) + " " + e.path() + ": " + e.reason();
        }
        catch (const YOLException &e)
        {
            return std::string("not a write failure: ") + e.what();
        }
        return "no failure";
    }

    // A 32 x 32 texture with five further levels has 1365 texels, or 5460 bytes at 4 bytes each,
    // so the 1024-byte limit is reached in the middle of writing.
    TEST(WriteWhole, every_writer_keeps_the_old_file_when_the_file_system_fills_up)
    {
        // Each texture is a few KB; files may grow to 1 KB.
        const CYOLTexture rgba = makeTexture(ePT_A8R8G8B8, 32, 32, 5, 1, false);
        const CYOLTexture ogl = makeTexture(ePT_OGL_RGBA_8888, 32, 32, 5, 1, false);
        const CYOLTexture yoltc = makeTexture(ePT_OGL_YOLTC4, 64, 64, 6, 1, false);
        struct Case
        {
            const char *name;
            const char *message;
            std::function<void(const std::string &)> write;
        } cases[] = {
            {"t.yol", "Couldn't write to file.", [&](const std::string &p) { SaveYOL(rgba, CYOLTString(p.c_str())); }},
            {"t.h", "Couldn't write to file.",
             [&](const std::string &p) { writeToIncludeFile(rgba.getHeader(), rgba.getData(), p.c_str(), "t"); }},
            {"t.dds", "Cannot write file",
             [&](const std::string &p) { SaveDDS(rgba.getHeader(), rgba.getData(), p.c_str()); }},
            {"t.ktx", "No data was written to the file.",
             [&](const std::string &p) { SaveKTX(ogl.getHeader(), ogl.getData(), CYOLTString(p.c_str())); }},
            {"t.ngt", "No data was written to the file.",
             [&](const std::string &p) { SaveNGT(yoltc.getHeader(), yoltc.getData(), CYOLTString(p.c_str())); }},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.name);
            const yol_test::CScratchDir dir;
            const std::string path = dir / c.name;
            // The write turns its exception into text, so the helper can hand back a plain string
            // for the check below.
            const std::string failure = yol_test::ExpectFullDiskKeepsTheOldFile(
                {path, 1024, [&] { return failureOf([&] { c.write(path); }); }});
            // rfind with position 0 matches only at the very start. The path that follows the
            // message changes with the scratch directory, so it is left out of the comparison.
            EXPECT_EQ(failure.rfind(std::string(c.message) + " ", 0), 0u) << failure;
        }
    }

    // Both failures happen at opening, for different causes: the parent directory is missing, and
    // the path is itself a directory. The reasons are the system's own error texts, while the YOL
    // and DDS writers each word the message before them in their own way.
    TEST(WriteWhole, a_file_that_cannot_be_made_names_the_path_and_the_reason)
    {
        const yol_test::CScratchDir dir;
        const CYOLTexture texture = makeTexture(ePT_A8R8G8B8, 2, 2, 0, 1, false);
        const std::string missing = dir / "missing/t.yol";
        EXPECT_EQ(failureOf([&] { SaveYOL(texture, CYOLTString(missing.c_str())); }),
                  "Couldn't open file to write to. " + missing + ": No such file or directory");
        EXPECT_EQ(failureOf([&] { SaveDDS(texture.getHeader(), texture.getData(), dir.Path().c_str()); }),
                  "Cannot open file " + dir.Path() + ": Is a directory");
    }

    // The two ways to save by extension fail differently: writeToFile returns 0 and
    // SaveTextureFile throws. A caller of writeToFile therefore has to test the result.
    TEST(WriteWhole, by_extension_a_yol_failure_is_a_result_of_0_or_an_exception)
    {
        const yol_test::CScratchDir dir;
        const CYOLTexture texture = makeTexture(ePT_A8R8G8B8, 32, 32, 5, 1, false);
        const std::string path = dir / "t.yol";
        const std::string result = yol_test::WriteWithFileSizeLimit(
            1024, [&] { return std::to_string(texture.writeToFile(path.c_str(), 0)); });
        EXPECT_EQ(result, "0");
        yol_test::ExpectFullDiskKeepsTheOldFile(
            {path, 1024, [&] { return failureOf([&] { SaveTextureFile(texture, path.c_str()); }); }});

        // Written whole, both give the file's size.
        const unsigned int uSize = 52 + texture.getData().getDataSize();
        EXPECT_EQ(SaveTextureFile(texture, path.c_str()), uSize);
        EXPECT_EQ(readBytes(path).size(), uSize);
        EXPECT_EQ(texture.writeToFile((dir / "u.YOL").c_str(), 0), uSize);
        // SaveTextureFile refuses .h, although such files can be loaded; writing one takes
        // writeToIncludeFile.
        EXPECT_EQ(thrownMessage([&] { SaveTextureFile(texture, (dir / "t.h").c_str()); }),
                  "Unrecognized file extension.");
    }

} // namespace
