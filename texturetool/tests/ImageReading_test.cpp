// Reading an image in the texture tool, driven by messages: the wait cursor shows while every image is read,
// whichever command reads it (opening a document, loading a MIP level, the open and compose dialogs' fields), and
// is off again after it; an image read with a warning (a JPEG without its end marker) opens with the warning shown.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComposeDialog.h"
#include "FOXTestModal.h"
#include "ImageReader.h"
#include "MipsmithTestSupport.h"
#include "OpenDialog.h"
#include "WaitCursor.h"
#include "YOLTestScratch.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;

namespace
{

    // Records image reads while commands run, and checks how the wait cursor and the message boxes
    // behave around them. SetUp installs a probe that notes the path and the cursor state of a
    // read; a test then sends window or dialog commands and looks at the recorded list. The
    // fixture holds the earlier probe from SetUp until TearDown, so install and restore must stay
    // paired.
    class ImageReadingTest : public MipsmithTest
    {
    protected:
        void SetUp() override
        {
            MipsmithTest::SetUp();
            // A skip in the base SetUp returns from that function alone, so this one must leave
            // too; otherwise it would go on with no window made.
            if (IsSkipped())
                return;
            previous = setImageReadProbe(
                [this](const FXString &path) {
                    reads.push_back({path.text(), WaitCursor::shown()});
                });
        }
        void TearDown() override
        {
            // The installed lambda holds this fixture's address, so it has to be taken out before
            // the fixture is destroyed.
            setImageReadProbe(previous);
            MipsmithTest::TearDown();
        }

        // An image read as the probe saw it: its path and whether the wait cursor showed.
        struct Read
        {
            std::string path;
            bool busy;
        };
        std::vector<Read> reads;
        ImageReadProbe previous;
    };

    TEST_F(ImageReadingTest, TheWaitCursorShowsWhileEveryImageIsRead)
    {
        REQUIRE_PHOTOGRAPHS();
        const std::string image = photoCrop("image.png", "baboon.jpg", 0, 0, 64, 64);
        const struct
        {
            const char *name;
            std::function<void()> run;
        } cases[] = {
            {"opening a document", [&] { ASSERT_NE(open(image), nullptr); }},
            {"loading a MIP level",
             [&]
             {
                 // The script must exist before the command is sent: the file dialog is modal, and
                 // handle returns after it has closed. The command needs an active document, which
                 // the preceding case leaves open.
                 fox_test::CModalScript script(m_pApp);
                 script.Accept([&](FXWindow *dialog)
                               { static_cast<FXFileDialog *>(dialog)->setFilename(image.c_str()); });
                 window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_MIP_LOAD), nullptr);
                 EXPECT_EQ(script.Ended(), 1);
             }},
            {"the open dialog's colour field",
             [&]
             {
                 OpenDialog dialog(window);
                 dialog.create();
                 dialog.rgbField->setText(image.c_str());
                 dialog.handle(dialog.rgbField, FXSEL(SEL_COMMAND, OpenDialog::ID_FBOX), nullptr);
             }},
            {"the compose dialog's face field",
             [&]
             {
                 ComposeDialog dialog(window);
                 dialog.create();
                 dialog.imageField[0]->setText(image.c_str());
                 dialog.handle(dialog.imageField[0], FXSEL(SEL_COMMAND, ComposeDialog::ID_FBOX), nullptr);
             }},
        };
        for (const auto &c : cases)
        {
            // Drops what earlier cases recorded, so the size of 1 below counts this command's
            // reads alone.
            reads.clear();
            c.run();
            // An ASSERT inside a case's lambda leaves just the lambda; this check is what stops
            // the loop.
            ASSERT_EQ(reads.size(), 1u) << c.name;
            EXPECT_EQ(reads[0].path, image) << c.name;
            EXPECT_TRUE(reads[0].busy) << c.name;
            EXPECT_FALSE(WaitCursor::shown()) << c.name << ": the wait cursor ends with the command";
        }
        EXPECT_TRUE(messages.Shown().empty());
    }

    TEST_F(ImageReadingTest, AJPEGWithoutItsEndMarkerOpensWithAWarning)
    {
        REQUIRE_PHOTOGRAPHS();
        std::string bytes = yol_test::ReadFileBytes(mipsmith_test::photograph("baboon.jpg"));
        // FF D9 is the JPEG end-of-image marker. Checking it first makes sure that the cut below
        // removes the marker and no scan data.
        ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
        bytes.resize(bytes.size() - 2);
        const std::string path = scratch / "noend.jpg";
        ASSERT_TRUE(yol_test::WriteFileBytes(path, bytes));

        TexViewWindow *document = open(path);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->inputHeader.getWidth(), 512u);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].eKind, EMessageKind::Warning);
        EXPECT_EQ(messages.Shown()[0].sCaption, "Load Image");
        EXPECT_EQ(messages.Shown()[0].sText, "The image was read with a warning:\n'" + path +
                                                 "' ends without its end marker; every scan is whole.");
    }

} // namespace
