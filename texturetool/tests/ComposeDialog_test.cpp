// The compose dialog by messages: the refusals of face and transparency images, the face size, the accept rule,
// and the main window building a cube map whose faces are the named images.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ComposeDialog.h"
#include "DisplayLayout.h"
#include "FOXTestModal.h"
#include "MipsmithTestSupport.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;

namespace
{

    // Each test gets its own dialog on the fixture's main window and drives it by sending it
    // messages directly, without running the dialog modally. The cube map test is the exception:
    // it goes through the main window's command and fills in the dialog which that opens.
    class ComposeDialogTest : public MipsmithTest
    {
    protected:
        void SetUp() override
        {
            // The base comes first because the dialog is built on its window; TearDown goes in the
            // reverse order.
            MipsmithTest::SetUp();
            dialog = new ComposeDialog(window);
            dialog->create();
        }
        void TearDown() override
        {
            delete dialog;
            MipsmithTest::TearDown();
        }

        // Writes a crop from the photograph's top left corner and returns its path. The size is
        // part of the file name, so crops of different sizes can be in use together.
        std::string crop(int width, int height)
        {
            return photoCrop("crop" + std::to_string(width) + "x" + std::to_string(height) + ".png", "baboon.jpg", 0, 0,
                             width, height);
        }

        // Names a file as a user would: the text is set first, then the command is sent with the
        // field as sender. All fields share one message ID, so the sender is what tells them
        // apart.
        void name(FXTextField *field, const std::string &path)
        {
            field->setText(path.c_str());
            dialog->handle(field, FXSEL(SEL_COMMAND, ComposeDialog::ID_FBOX), nullptr);
        }

        bool okEnabled()
        {
            // The enabled state is worked out in the update handler, so that message is sent
            // before the state is read.
            dialog->handle(dialog->okButton, FXSEL(SEL_UPDATE, FXDialogBox::ID_ACCEPT), nullptr);
            return dialog->okButton->isEnabled();
        }

        ComposeDialog *dialog = nullptr;
    };

    TEST_F(ComposeDialogTest, FaceAndTransparencyImagesAreRefusedByShapeAndSize)
    {
        REQUIRE_PHOTOGRAPHS();
        struct Case
        {
            int width, height;
            bool image;
            const char *caption;
            const char *text; // null: accepted
        };
        // In order: a transparency image first is taken at any size, then the faces set and keep the size.
        const Case cases[] = {
            {128, 128, false, nullptr, nullptr},
            {256, 128, true, "Load Image", "Cube map faces must be square."},
            {100, 100, true, "Load Image", "Cube map faces must have power of 2 dimensions."},
            {256, 256, true, nullptr, nullptr},
            {128, 128, true, "Load Image", "Cube map faces must have the same dimensions."},
            {128, 128, false, "Alpha Image", "Image dimensions do not match"},
            {256, 256, false, nullptr, nullptr},
        };
        // Moves on only after an accepted file, so a refused file's row is used again by the next
        // case. The accepted files land in rows 0 (transparency), 1 (face) and 2 (transparency).
        int face = 0;
        for (const Case &c : cases)
        {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
            // Messages accumulate over the whole test, so each case compares the count with the
            // one before it.
            const std::size_t shown = messages.Shown().size();
            FXTextField *field = c.image ? dialog->imageField[face] : dialog->alphaField[face];
            name(field, crop(c.width, c.height));
            if (c.text)
            {
                // Stops the test if no message came, since the next lines read the last one.
                ASSERT_EQ(messages.Shown().size(), shown + 1);
                EXPECT_EQ(messages.Shown().back().sCaption, c.caption);
                EXPECT_EQ(messages.Shown().back().sText, c.text);
                EXPECT_TRUE(field->getText().empty());
            }
            else
            {
                EXPECT_EQ(messages.Shown().size(), shown);
                EXPECT_FALSE(field->getText().empty());
                ++face;
            }
        }
        // The size is that of the accepted 256 x 256 face; neither the earlier 128 x 128
        // transparency image nor the refused files changed it.
        EXPECT_EQ(dialog->faceSize, 256);
        EXPECT_STREQ(dialog->sizeLabel->getText().text(), "Size = 256");

        // A file that does not load is dropped, and named with the reason.
        const std::size_t shown = messages.Shown().size();
        const std::string missing = scratch / "missing.png";
        name(dialog->imageField[5], missing);
        EXPECT_TRUE(dialog->imageField[5]->getText().empty());
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().sCaption, "Load Image");
        EXPECT_EQ(messages.Shown().back().sText,
                  "The specified file doesn't seem to exist.\n'" + missing + "' does not exist.");
        std::string bytes = yol_test::ReadFileBytes(crop(256, 256));
        // The file has to be longer than 200 bytes, or keeping its first 200 would not cut
        // anything off.
        ASSERT_GT(bytes.size(), 200u);
        const std::string cut = scratch / "cut.png";
        yol_test::WriteFileBytes(cut, bytes.substr(0, 200));
        name(dialog->alphaField[5], cut);
        EXPECT_TRUE(dialog->alphaField[5]->getText().empty());
        ASSERT_EQ(messages.Shown().size(), shown + 2);
        EXPECT_EQ(messages.Shown().back().sCaption, "Alpha Image");
        // Finding the text at position 0 makes this a prefix check; whatever follows "is cut
        // short" is left open.
        EXPECT_EQ(messages.Shown().back().sText.rfind(
                      "The specified file doesn't seem to exist.\n'" + cut + "' is cut short", 0),
                  0u)
            << messages.Shown().back().sText;
    }

    // The second file is refused against the size set by the very face it replaces. That leaves no
    // face and so no size, and naming the same 32 x 32 file again then succeeds and sets the size
    // to 32.
    TEST_F(ComposeDialogTest, ReplacingTheOnlyFaceIsRefusedOnceAndOKNeedsAllSixFaces)
    {
        REQUIRE_PHOTOGRAPHS();
        const std::string big = crop(64, 64), other = crop(32, 32);
        name(dialog->imageField[0], big);
        name(dialog->imageField[0], other);
        EXPECT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(dialog->faceSize, 0);
        EXPECT_STREQ(dialog->sizeLabel->getText().text(), "Size = ...");
        name(dialog->imageField[0], other);
        EXPECT_EQ(dialog->faceSize, 32);

        // Sets the text without sending the command, so only the paths present matter to the OK
        // button here. Row 0 already holds its face, which makes five.
        for (int face = 1; face < 5; ++face)
            dialog->imageField[face]->setText(other.c_str());
        EXPECT_FALSE(okEnabled()) << "five faces";
        dialog->alphaField[5]->setText(other.c_str());
        EXPECT_TRUE(okEnabled()) << "a transparency path counts";
    }

    TEST_F(ComposeDialogTest, AcceptedFacesBecomeTheCubeMapsFaces)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<std::string> files;
        std::vector<mipsmith_test::Picture> pictures;
        for (int face = 0; face < ComposeDialog::kFaces; ++face)
        {
            // Each crop starts at a different place, from (0, 0) for face 0 to (250, 100) for face
            // 5, so faces stored in the wrong order would fail the comparison below.
            pictures.push_back(mipsmith_test::cropOf(m_pApp, "fruits.jpg", face * 50, face * 20, 32, 32));
            files.push_back(scratch / ("face" + std::to_string(face) + ".png"));
            // PNG is lossless, so the loaded texels can be compared byte for byte with the
            // picture.
            ASSERT_TRUE(mipsmith_test::savePng(files.back(), pictures.back()));
        }
        // The script is set up before the command is sent, because the dialog is filled in while
        // that command is still being handled.
        fox_test::CModalScript script(m_pApp);
        script.Accept(
            [&](FXWindow *modal)
            {
                ComposeDialog *compose = dynamic_cast<ComposeDialog *>(modal);
                ASSERT_NE(compose, nullptr);
                for (int face = 0; face < ComposeDialog::kFaces; ++face)
                    compose->imageField[face]->setText(files[std::size_t(face)].c_str());
            });
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_OPEN_CUBEMAP), nullptr);
        EXPECT_EQ(script.Ended(), 1);
        ASSERT_EQ(documents().size(), 1u);
        TexViewWindow *cube = documents()[0];
        ASSERT_TRUE(cube->inputHeader.isCubeMap());
        for (unsigned int face = 0; face < 6; ++face)
        {
            DisplayLevel level;
            ASSERT_TRUE(findDisplayLevel(cube->inputHeader, face, 0, cube->displayData.getDataSize(), level));
            // Checked before the comparison, which reads 32 x 32 x 4 = 4096 bytes from the level's
            // start. The level's offset counts texels and is turned into bytes there.
            ASSERT_EQ(level.texels(), 32u * 32u);
            EXPECT_EQ(0, std::memcmp(cube->displayData.getData() + level.offset * kDisplayTexelBytes,
                                     pictures[face].pixels.data(), 32 * 32 * 4))
                << "face " << face;
        }
    }

    // The six rows are labelled with the whole face names, the headings over their fields.
    TEST_F(ComposeDialogTest, EveryFaceNameShowsWhole)
    {
        // Lays the dialog out at its default size first, so that the widths and positions read
        // below are those of a finished layout.
        dialog->resize(dialog->getDefaultWidth(), dialog->getDefaultHeight());
        dialog->layout();
        fox_test::Settle(m_pApp);
        std::vector<std::string> names;
        // A std::function held by reference lets the lambda call itself. It walks the children
        // depth first in their order, so the names are collected in row order.
        std::function<void(FXWindow *)> visit = [&](FXWindow *parent)
        {
            for (FXWindow *child = parent->getFirst(); child; child = child->getNext())
            {
                FXLabel *label = dynamic_cast<FXLabel *>(child);
                // Windows that are not labels get an empty text, which matches none of the names.
                const std::string text = label ? label->getText().text() : "";
                if (text == "FRONT" || text == "BACK" || text == "RIGHT" || text == "LEFT" || text == "TOP" ||
                    text == "BASE")
                {
                    names.push_back(text);
                    // A label narrower than its default width would cut its text off.
                    EXPECT_GE(label->getWidth(), label->getDefaultWidth()) << text;
                }
                if (label && text == "Image:")
                {
                    EXPECT_LE(label->getX(), dialog->imageField[0]->getX()) << "the heading over its field";
                }
                visit(child);
            }
        };
        visit(dialog);
        // Comparing the whole list also catches a name that is missing, repeated or out of order.
        EXPECT_EQ(names, (std::vector<std::string>{"FRONT", "BACK", "RIGHT", "LEFT", "TOP", "BASE"}));
    }

} // namespace
