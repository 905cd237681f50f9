// The four file choosers on the test application's display: captions, pattern lists and remembered files.
#include <string>

#include <gtest/gtest.h>

#include "FOXTestApp.h"
#include "FOXTestModal.h"
#include "FileChoosers.h"
#include "YOLTestScratch.h"

using namespace texturetool;

namespace
{

    using Chooser = bool (*)(FXString &, FXApp *);

    // What a chooser's dialog showed when it opened.
    struct Shown
    {
        std::string caption, patterns, directory, file;
    };

    // Runs `chooser` once; its dialog records what it shows, takes `choice` when given (else is cancelled).
    bool runChooser(FXApp *app, Chooser chooser, FXString &path, Shown &shown, const std::string &choice = "")
    {
        fox_test::CModalScript script(app);
        auto look = [&](FXWindow *modal)
        {
            FXFileDialog *dialog = static_cast<FXFileDialog *>(modal);
            shown = {dialog->getTitle().text(), dialog->getPatternList().text(), dialog->getDirectory().text(),
                     dialog->getFilename().text()};
            if (!choice.empty())
                dialog->setFilename(choice.c_str());
        };
        if (choice.empty())
            script.Cancel(look);
        else
            script.Accept(look);
        const bool result = chooser(path, app);
        EXPECT_EQ(script.Ended(), 1);
        return result;
    }

    std::string setting(FXApp *app, const char *key)
    {
        return app->reg().readStringEntry("Program", key, "");
    }

    class FileChoosersTest : public fox_test::CAppTest
    {
    };

    TEST_F(FileChoosersTest, EachChooserHasItsCaptionAndPatternList)
    {
        const std::string images = "Bitmap files (*.bmp)\nGIF files (*.gif)\nTARGA files (*.tga)\nPCX files (*.pcx)\n"
                                   "JPEG files (*.jpg,*.jpeg,*.jpe)\nPNG files (*.png)";
        struct Case
        {
            Chooser chooser;
            const char *caption;
            std::string patterns;
        };
        const Case cases[] = {
            {OpenImage, "Open Image File",
             "Supported Formats (*.bmp,*.gif,*.tga,*.pcx,*.jpg,*.jpeg,*.jpe,*.png)\n" + images},
            {OpenTexture, "Open Texture File",
             "Supported Formats (*.yol,*.ktx,*.dds,*.ngt,*.bmp,*.gif,*.tga,*.pcx,*.jpg,*.jpeg,*.jpe,*.png)\n"
             "Corvane Texture files (*.yol)\nKhronos Texture Format files (*.ktx)\n"
             "Microsoft Direct Draw Surface files (*.dds)\nNokia NGAGE texture files (*.ngt)\n" +
                 images},
            {SaveImage, "Save Image File", images + "\nAll Files (*)"},
            {SaveTexture, "Save Texture File",
             "Corvane Texture files (*.yol)\nKhronos texture files (*.ktx)\nNokia NGAGE texture files (*.ngt)\n"
             "Microsoft Direct Draw Surface files (*.dds)\nC++ header files (*.h)\nAll Files (*)"},
        };
        for (const Case &c : cases)
        {
            FXString path = "untouched";
            Shown shown;
            EXPECT_FALSE(runChooser(m_pApp, c.chooser, path, shown)) << c.caption;
            EXPECT_EQ(shown.caption, c.caption);
            // The dialog's list: one entry per line.
            EXPECT_EQ(shown.patterns, c.patterns) << c.caption;
            EXPECT_STREQ(path.text(), "untouched") << "a cancelled chooser changes nothing";
            // Nothing remembered: the working folder itself, the name field empty (not the folder's name).
            EXPECT_EQ(shown.directory, FXSystem::getCurrentDirectory().text()) << c.caption;
            EXPECT_EQ(shown.file, "") << c.caption;
        }
        EXPECT_EQ(setting(m_pApp, "loadDir"), "");
        EXPECT_EQ(setting(m_pApp, "saveDir"), "");
    }

    TEST_F(FileChoosersTest, AChosenFileIsRememberedAndTheNextDialogOfItsKindStartsAtIt)
    {
        yol_test::CScratchDir folder;
        const std::string opened = folder / "a.png", saved = folder / "out.yol";
        ASSERT_TRUE(yol_test::WriteFileBytes(opened, "x"));

        FXString path;
        Shown shown;
        ASSERT_TRUE(runChooser(m_pApp, OpenTexture, path, shown, opened));
        EXPECT_EQ(std::string(path.text()), opened);
        EXPECT_EQ(setting(m_pApp, "loadDir"), opened);

        // The image chooser shares the remembered open file: it starts in its folder with it selected.
        FXString unchanged = "kept";
        EXPECT_FALSE(runChooser(m_pApp, OpenImage, unchanged, shown));
        EXPECT_EQ(shown.directory, folder.Path());
        EXPECT_EQ(shown.file, opened);
        EXPECT_STREQ(unchanged.text(), "kept");

        ASSERT_TRUE(runChooser(m_pApp, SaveTexture, path, shown, saved));
        EXPECT_EQ(std::string(path.text()), saved);
        EXPECT_EQ(setting(m_pApp, "saveDir"), saved);
        EXPECT_EQ(setting(m_pApp, "loadDir"), opened);
        // A save starts in the folder of the file last saved with an empty name, so OK never picks that file.
        EXPECT_FALSE(runChooser(m_pApp, SaveImage, unchanged, shown));
        EXPECT_EQ(shown.directory, folder.Path());
        EXPECT_EQ(shown.file, "");
    }

} // namespace
