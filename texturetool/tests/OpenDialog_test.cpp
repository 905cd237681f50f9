// The open-with-alpha dialog by messages: the size checks of each field, clearing, the accept rule, browsing,
// and the main window opening the document it names.
#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "FOXTestModal.h"
#include "MipsmithTestSupport.h"
#include "OpenDialog.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;

namespace
{

    // Fixture that works an OpenDialog by sending its messages straight to handle(), with no event
    // loop turning. The two crops differ in size, 64 x 64 against 128 x 128, so naming one after
    // the other is enough to provoke a size refusal. The messages shown so far are read back
    // through the inherited recorder.
    class OpenDialogTest : public MipsmithTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first, because the crops and the dialog's owner window come
            // from it.
            MipsmithTest::SetUp();
            small = photoCrop("small.png", "fruits.jpg", 0, 0, 64, 64);
            large = photoCrop("large.png", "baboon.jpg", 0, 0, 128, 128);
            dialog = new OpenDialog(window);
            dialog->create();
        }
        void TearDown() override
        {
            // The dialog goes before the base tear-down, while the window it was built on still
            // stands.
            delete dialog;
            MipsmithTest::TearDown();
        }

        // The path typed into a field and confirmed with Enter.
        void name(FXTextField *field, const std::string &path)
        {
            // setText() on its own sends no message to the field's target, so the command that
            // Enter would send follows by hand.
            field->setText(path.c_str());
            dialog->handle(field, FXSEL(SEL_COMMAND, OpenDialog::ID_FBOX), nullptr);
        }

        bool okEnabled()
        {
            // The button's state is refreshed only by an update message, which the toolkit
            // normally sends when idle. Sending it here makes the answer reflect the fields as
            // they are now.
            dialog->handle(dialog->okButton, FXSEL(SEL_UPDATE, FXDialogBox::ID_ACCEPT), nullptr);
            return dialog->okButton->isEnabled();
        }

        std::string lastMessage() const { return messages.Shown().empty() ? "" : messages.Shown().back().sText; }

        std::string small, large;
        OpenDialog *dialog = nullptr;
    };

    TEST_F(OpenDialogTest, TheAlphaFieldKeepsTheColourSizeAndRefusesOtherSizes)
    {
        REQUIRE_PHOTOGRAPHS();
        EXPECT_FALSE(okEnabled());
        name(dialog->rgbField, small);
        EXPECT_STREQ(dialog->sizeLabel->getText().text(), "Size = 64 x 64");
        // The second round proves that a refusal leaves the recorded size alone: had the first one
        // stored 128, the same file would pass the second time.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            name(dialog->alphaField, large);
            EXPECT_EQ(lastMessage(), "RGB mage and Alpha must have the same dimensions.");
            EXPECT_EQ(messages.Shown().back().sCaption, "Load Image");
            EXPECT_TRUE(dialog->alphaField->getText().empty());
            EXPECT_EQ(dialog->width, 64u);
        }
        name(dialog->alphaField, small);
        // Still the two messages of the loop, so the matching 64 x 64 file was taken silently.
        EXPECT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(dialog->getAlphaFile(), FXString(small.c_str()));

        // Clearing the colour keeps the alpha image's size.
        dialog->handle(dialog->rgbClear, FXSEL(SEL_COMMAND, OpenDialog::ID_CLEAR), nullptr);
        EXPECT_TRUE(dialog->getRGBFile().empty());
        EXPECT_TRUE(okEnabled()) << "the alpha field alone";
        // 128 is measured against the 64 kept from the alpha image, so the colour is refused and
        // its field emptied.
        name(dialog->rgbField, large);
        EXPECT_EQ(lastMessage(), "RGB image and Alpha image must have the same dimensions.");
        EXPECT_TRUE(dialog->getRGBFile().empty());
    }

    TEST_F(OpenDialogTest, TheColourFieldAloneForgetsARefusedSizeAndAMissingFileIsNamed)
    {
        REQUIRE_PHOTOGRAPHS();
        name(dialog->rgbField, small);
        // The new colour is compared with the size its own predecessor left, although the alpha
        // field is empty. The refusal then resets the width to 0.
        name(dialog->rgbField, large);
        EXPECT_EQ(lastMessage(), "RGB image and Alpha image must have the same dimensions.");
        EXPECT_EQ(dialog->width, 0u) << "forgotten with the other field empty";
        EXPECT_STREQ(dialog->sizeLabel->getText().text(), "Size = 64 x 64") << "the line stays";
        // With the width at 0 there is nothing to compare against, so the file refused a moment
        // ago is now accepted.
        name(dialog->rgbField, large);
        EXPECT_EQ(messages.Shown().size(), 1u);
        EXPECT_STREQ(dialog->sizeLabel->getText().text(), "Size = 128 x 128");

        const std::string missing = scratch / "missing.png";
        name(dialog->rgbField, missing);
        EXPECT_EQ(lastMessage(), "The specified file doesn't seem to exist.\n'" + missing + "' does not exist.");
        EXPECT_TRUE(dialog->getRGBFile().empty());
        EXPECT_FALSE(okEnabled());
    }

    TEST_F(OpenDialogTest, BrowsingChecksTheChosenFileAndOKOpensTheDocumentWithItsAlpha)
    {
        REQUIRE_PHOTOGRAPHS();
        {
            // The block ends this script before the second one is set up below.
            fox_test::CModalScript script(m_pApp);
            script.Accept([&](FXWindow *chooser) { static_cast<FXFileDialog *>(chooser)->setFilename(large.c_str()); });
            dialog->handle(dialog->alphaBrowse, FXSEL(SEL_COMMAND, OpenDialog::ID_BROWSE), nullptr);
            EXPECT_EQ(script.Ended(), 1);
        }
        EXPECT_EQ(dialog->getAlphaFile(), FXString(large.c_str()));
        EXPECT_STREQ(dialog->sizeLabel->getText().text(), "Size = 128 x 128");

        // Cropped to 128 x 128 to match the alpha file.
        const std::string colour = photoCrop("colour.png", "fruits.jpg", 100, 100, 128, 128);
        const mipsmith_test::Picture alpha = mipsmith_test::cropOf(m_pApp, "baboon.jpg", 0, 0, 128, 128);
        fox_test::CModalScript script(m_pApp);
        script.Accept(
            [&](FXWindow *modal)
            {
                // This is the dialog the main window opens for itself, not the fixture's own. A
                // failed ASSERT here leaves only the lambda, not the test.
                OpenDialog *open = dynamic_cast<OpenDialog *>(modal);
                ASSERT_NE(open, nullptr);
                EXPECT_STREQ(open->getTitle().text(), "Open Texture with Alpha");
                // The texts are set without the Enter command, so accepting has to work from what
                // the fields hold.
                open->rgbField->setText(colour.c_str());
                open->alphaField->setText(large.c_str());
            });
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_OPEN_ALPHA), nullptr);
        EXPECT_EQ(script.Ended(), 1);
        ASSERT_EQ(documents().size(), 1u);
        TexViewWindow *document = documents()[0];
        EXPECT_FALSE(document->alphaFileName.empty());
        const std::uint8_t *texels = document->displayData.getData();
        // 97 shares no factor with the row width of 128, so the samples wander over the columns;
        // 169 texels are checked.
        for (int i = 0; i < 128 * 128; i += 97)
        {
            const FXColor c = alpha.pixels[std::size_t(i)];
            // The expected alpha is the largest of the three channels: a pixel of 10, 200, 30
            // gives 200. Alpha is the fourth byte of a texel, so texel 97 has it at byte 391.
            ASSERT_EQ(texels[i * 4 + 3], std::max({FXREDVAL(c), FXGREENVAL(c), FXBLUEVAL(c)})) << i;
        }
    }

} // namespace
