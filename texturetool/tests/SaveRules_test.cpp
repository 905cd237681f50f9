// The save-path rules and the replacing file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "ReplacingFile.h"
#include "SaveRules.h"
#include "YOLTestScratch.h"

using namespace texturetool;

namespace
{

    TEST(SaveRulesTest, ExtensionsAreComparedWithoutCase)
    {
        struct Case
        {
            const char *extension;
            ESaveKind kind;
        } cases[] = {
            {"yol", ESaveKind::Container}, {"KTX", ESaveKind::Container}, {"Dds", ESaveKind::Container},
            {"ngt", ESaveKind::Container}, {"h", ESaveKind::CHeader},     {"H", ESaveKind::CHeader},
            {"png", ESaveKind::Image},     {"JPG", ESaveKind::Image},     {"bmp", ESaveKind::Image},
            {"tga", ESaveKind::Image},     {"pcx", ESaveKind::Image},     {"gif", ESaveKind::Image},
            {"tif", ESaveKind::Other},     {"jpeg", ESaveKind::Other},    {"", ESaveKind::Other},
        };
        for (const Case &c : cases)
            EXPECT_EQ(saveKindOf(c.extension), c.kind) << c.extension;
        EXPECT_EQ(imageKindOf("JPG"), EImageKind::JPEG);
        EXPECT_EQ(imageKindOf("yol"), EImageKind::Other);
    }

    TEST(SaveRulesTest, OnlyAContainerIsSavedWithoutTheDialog)
    {
        EXPECT_FALSE(needsSaveDialog("/t/sky.YOL"));
        EXPECT_FALSE(needsSaveDialog("/t/sky.dds"));
        EXPECT_TRUE(needsSaveDialog(""));
        EXPECT_TRUE(needsSaveDialog("/t/photo.png"));
        EXPECT_TRUE(needsSaveDialog("/t/tex.h"));
        EXPECT_TRUE(needsSaveDialog("/t.d/tex"));
    }

    TEST(SaveRulesTest, TheArrayNameIsACIdentifier)
    {
        struct Case
        {
            const char *path, *name;
        } cases[] = {
            {"/t/tex.h", "tex"},       {"/t/my-tex.h", "my_tex"}, {"/t/9lives.h", "_9lives"},
            {"/a.b/x y+z.h", "x_y_z"}, {"rel/_ok_1.h", "_ok_1"},  {"/t/caf\xc3\xa9.h", "caf__"},
        };
        for (const Case &c : cases)
            EXPECT_EQ(std::string(arrayNameOf(c.path).text()), c.name) << c.path;
    }

    TEST(SaveRulesTest, CubeFacesAreNamedAfterTheDocumentInFaceOrder)
    {
        const char *const expected[] = {"/t/skyFRONT .bmp", "/t/skyBACK .bmp", "/t/skyRIGHT .bmp",
                                        "/t/skyLEFT .bmp",  "/t/skyTOP .bmp",  "/t/skyBASE .bmp"};
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(std::string(cubeFaceFileName("/t/sky.yol", face).text()), expected[face]);
    }

    TEST(ReplacingFileTest, TheTargetIsReplacedOnlyByACommit)
    {
        yol_test::CScratchDir scratch;
        const std::string target = scratch / "tex.yol";
        yol_test::WriteFileBytes(target, "old");
        {
            ReplacingFile file(target.c_str());
            ASSERT_TRUE(file.isOpen());
            EXPECT_EQ(std::string(FXPath::directory(file.path()).text()), scratch.Path());
            EXPECT_EQ(std::string(FXPath::extension(file.path()).text()), "yol");
            yol_test::WriteFileBytes(file.path().text(), "half");
            // Abandoned: the old file stays and the temporary goes.
        }
        EXPECT_EQ(yol_test::ReadFileBytes(target), "old");

        chmod(target.c_str(), 0640);
        FXString temporary;
        {
            ReplacingFile file(target.c_str());
            temporary = file.path();
            yol_test::WriteFileBytes(file.path().text(), "new");
            EXPECT_TRUE(file.commit());
        }
        EXPECT_EQ(yol_test::ReadFileBytes(target), "new");
        EXPECT_FALSE(FXStat::exists(temporary));
        struct stat info;
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1);
    }

    TEST(ReplacingFileTest, ALinkStaysALinkAndAnUnwritableFolderGivesNoFile)
    {
        yol_test::CScratchDir scratch;
        const std::string real = scratch / "real.png", link = scratch / "link.png";
        yol_test::WriteFileBytes(real, "old");
        ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
        {
            ReplacingFile file(link.c_str());
            yol_test::WriteFileBytes(file.path().text(), "new");
            EXPECT_TRUE(file.commit());
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(yol_test::ReadFileBytes(real), "new");

        ReplacingFile missing((scratch / "no-such-folder/x.png").c_str());
        EXPECT_FALSE(missing.isOpen());
        EXPECT_FALSE(missing.commit());
    }

} // namespace
