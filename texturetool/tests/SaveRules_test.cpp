// The save-path rules.
#include <gtest/gtest.h>

#include "SaveRules.h"

using namespace texturetool;

namespace
{

    // Extensions go in bare, without the dot, and mixed spellings such as Dds and Jpe must land
    // with their lower-case forms. An extension outside the known sets, tif here, and an empty one
    // both fall to Other.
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
            {"jpeg", ESaveKind::Image},    {"Jpe", ESaveKind::Image},     {"tif", ESaveKind::Other},
            {"", ESaveKind::Other},
        };
        for (const Case &c : cases)
            EXPECT_EQ(saveKindOf(c.extension), c.kind) << c.extension;
        EXPECT_EQ(imageKindOf("JPG"), EImageKind::JPEG);
        EXPECT_EQ(imageKindOf("jpeg"), EImageKind::JPEG);
        EXPECT_EQ(imageKindOf("JPE"), EImageKind::JPEG);
        EXPECT_EQ(imageKindOf("yol"), EImageKind::Other);
    }

    // A whole path goes in here, not an extension. The last case has its dot in the directory, so
    // the file itself has no extension and the dialog is needed.
    TEST(SaveRulesTest, OnlyAContainerIsSavedWithoutTheDialog)
    {
        EXPECT_FALSE(needsSaveDialog("/t/sky.YOL"));
        EXPECT_FALSE(needsSaveDialog("/t/sky.dds"));
        EXPECT_TRUE(needsSaveDialog(""));
        EXPECT_TRUE(needsSaveDialog("/t/photo.png"));
        EXPECT_TRUE(needsSaveDialog("/t/tex.h"));
        EXPECT_TRUE(needsSaveDialog("/t.d/tex"));
    }

    // Directory and extension are dropped, then each byte that is no letter, digit or underscore
    // becomes an underscore, and a leading digit gets one in front. The accented letter is two
    // bytes in UTF-8, so it leaves two underscores.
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

    // The face's name follows the document's stem directly, and the space before .bmp is part of
    // the file name. Directory kept, .yol dropped: face 0 of /t/sky.yol gives "/t/skyFRONT .bmp".
    TEST(SaveRulesTest, CubeFacesAreNamedAfterTheDocumentInFaceOrder)
    {
        const char *const expected[] = {"/t/skyFRONT .bmp", "/t/skyBACK .bmp", "/t/skyRIGHT .bmp",
                                        "/t/skyLEFT .bmp",  "/t/skyTOP .bmp",  "/t/skyBASE .bmp"};
        for (int face = 0; face < 6; ++face)
            EXPECT_EQ(std::string(cubeFaceFileName("/t/sky.yol", face).text()), expected[face]);
    }

} // namespace
