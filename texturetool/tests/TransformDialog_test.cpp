// The transform dialog run from a document by messages: rotations and flips with their texel mapping, checked
// resize sizes, the MIP chain kept, one face of a cube map, and the setting each kind of texture stores.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayLayout.h"
#include "FOXTestModal.h"
#include "MipsmithApp.h"
#include "MipsmithTestSupport.h"
#include "Preferences.h"
#include "TransformDialog.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;
using yoltexlib::CYOLTextureData;

namespace
{

    // Works the dialog through its command messages while its modal loop runs, and reads the
    // results from the document's header and display copy.
    class TransformDialogTest : public MipsmithTest
    {
    protected:
        // Runs the document's transform command; `steps` works the dialog, which is then closed.
        void transform(TexViewWindow *document, const std::function<void(TransformDialog *)> &steps)
        {
            // The script has to be prepared before the command is sent: the command runs the
            // dialog modally, so control comes back here after the dialog has ended.
            fox_test::CModalScript script(m_pApp);
            // A modal window of another class arrives as null, which press() reports.
            script.Cancel([&](FXWindow *modal) { steps(dynamic_cast<TransformDialog *>(modal)); });
            document->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_TRANSFORM), nullptr);
            // Exactly one modal window must have opened and ended.
            EXPECT_EQ(script.Ended(), 1);
        }

        // Sends the command without a button as sender. The assertion leaves just this function,
        // so the calling steps go on after a failure.
        static void press(TransformDialog *dialog, FXSelector id)
        {
            ASSERT_NE(dialog, nullptr);
            dialog->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
        }

        // The 4-byte texel (x, y) of the top level of `surface` in a document's display copy.
        static std::uint32_t texel(TexViewWindow *document, unsigned int surface, unsigned int x, unsigned int y)
        {
            DisplayLevel level;
            EXPECT_TRUE(
                findDisplayLevel(document->inputHeader, surface, 0, document->displayData.getDataSize(), level));
            // Copied bytewise, because a byte buffer need not be aligned for a 32-bit read.
            std::uint32_t value = 0;
            // The level's offset counts texels, so the multiplication by 4 comes last. With offset
            // 0 and width 256, texel (4, 127) is number 32516, at byte 130064.
            std::memcpy(&value, document->displayData.getData() + (level.offset + std::size_t(y) * level.width + x) * 4,
                        4);
            return value;
        }

        // Lists the texels row by row, so (x, y) is at index y * width + x. The sides come from
        // the current header, so after a rotation the list follows the new shape.
        static std::vector<std::uint32_t> topLevel(TexViewWindow *document, unsigned int surface)
        {
            std::vector<std::uint32_t> texels;
            for (unsigned int y = 0; y < document->inputHeader.getHeight(); ++y)
                for (unsigned int x = 0; x < document->inputHeader.getWidth(); ++x)
                    texels.push_back(texel(document, surface, x, y));
            return texels;
        }
    };

    TEST_F(TransformDialogTest, RotationsAndFlipsMoveTexelsAndUndoAndTheSettingFollow)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("wide.png", "fruits.jpg", 20, 40, 256, 128));
        ASSERT_NE(document, nullptr);
        // The longer side halves eight times, from 256 to 1.
        ASSERT_EQ(document->inputHeader.getMipMapCount(), 8u);
        // Taken before the dialog opens; every later texel check compares with this copy.
        const std::vector<std::uint32_t> original = topLevel(document, 0);
        // Differs from the index 2 chosen at the end, so the value found after closing must come
        // from the dialog.
        preferencesOf(m_pApp).setResizeMode(0);

        transform(document,
                  [&](TransformDialog *dialog)
                  {
                      ASSERT_NE(dialog->widthField, nullptr);
                      EXPECT_STREQ(dialog->widthField->getText().text(), "256");
                      EXPECT_STREQ(dialog->heightField->getText().text(), "128");
                      EXPECT_FALSE(dialog->allSurfaces->shown()) << "one surface";

                      // Clockwise, texel (x, y) of the 256 x 128 original moves to (127 - y, x):
                      // the top left corner goes to (127, 0), the top right one to (127, 255).
                      press(dialog, TransformDialog::ID_ROTATE_CLOCKWISE);
                      ASSERT_EQ(document->inputHeader.getWidth(), 128u);
                      ASSERT_EQ(document->inputHeader.getHeight(), 256u);
                      // A sample of every seventh row and fifth column, compared through that
                      // mapping.
                      for (unsigned int y = 0; y < 128; y += 7)
                          for (unsigned int x = 0; x < 256; x += 5)
                              ASSERT_EQ(texel(document, 0, 127 - y, x), original[y * 256 + x]) << x << "," << y;
                      EXPECT_TRUE(document->surfaceListCurrent) << "the main window rebuilt its list at once";
                      EXPECT_TRUE(document->modified);

                      // The opposite turn must bring back every texel as well as the old sides,
                      // which shows that rotating loses nothing.
                      press(dialog, TransformDialog::ID_ROTATE_ANTICLOCKWISE);
                      EXPECT_EQ(topLevel(document, 0), original);
                      // Mirrored left to right, (0, 3) lands on (255, 3).
                      press(dialog, TransformDialog::ID_FLIP_HORIZONTAL);
                      EXPECT_EQ(texel(document, 0, 255, 3), original[3 * 256]);
                      // Flipping again undoes the first flip, so the vertical flip is tested on
                      // the original picture: (4, 0) lands on (4, 127).
                      press(dialog, TransformDialog::ID_FLIP_HORIZONTAL);
                      press(dialog, TransformDialog::ID_FLIP_VERTICAL);
                      EXPECT_EQ(texel(document, 0, 4, 127), original[4]);
                      press(dialog, TransformDialog::ID_FLIP_VERTICAL);
                      EXPECT_EQ(topLevel(document, 0), original);
                      EXPECT_EQ(document->inputHeader.getMipMapCount(), 8u);
                      // Nothing is pressed after this choice; it is closing the dialog that stores
                      // it.
                      dialog->modeList->setCurrentItem(2);
                  });
        // Six transforms were made in this one run of the dialog, yet the undo state stands at 1,
        // not 6.
        EXPECT_EQ(document->undoState, 1u);
        EXPECT_EQ(preferencesOf(m_pApp).getResizeMode(), 2) << "the list index stored on close";
        EXPECT_FALSE(preferencesOf(m_pApp).getSurfaceCheck());
        EXPECT_TRUE(messages.Shown().empty());
    }

    // A maximised document stays maximised, filling the document area, through a transform that changes its
    // texture's sides; the dialog's "Close" button ends it.
    TEST_F(TransformDialogTest, AMaximisedDocumentStaysMaximisedAndCloseEndsTheDialog)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("wide.png", "fruits.jpg", 20, 40, 256, 128));
        ASSERT_NE(document, nullptr);
        document->maximize(TRUE);
        // Lets pending layout finish, since the sizes read below are not valid before that.
        fox_test::Settle(m_pApp);
        FXWindow *area = document->getParent();
        // The document must fill the area before the transform, or the same check afterwards would
        // prove nothing.
        ASSERT_EQ(document->getWidth(), area->getWidth());

        // Does not use transform(), because that closes the dialog itself, and here the button has
        // to do it.
        fox_test::CModalScript script(m_pApp);
        script.Then(0,
                    [&](FXWindow *modal)
                    {
                        TransformDialog *dialog = dynamic_cast<TransformDialog *>(modal);
                        ASSERT_NE(dialog, nullptr);
                        press(dialog, TransformDialog::ID_ROTATE_CLOCKWISE);
                        ASSERT_NE(dialog->closeButton, nullptr);
                        EXPECT_STREQ(dialog->closeButton->getText().text(), "Close");
                        // Sends what a click would send, to the button's own target with its own
                        // selector, so the wiring of the button is tested too.
                        dialog->closeButton->getTarget()->handle(
                            dialog->closeButton, FXSEL(SEL_COMMAND, dialog->closeButton->getSelector()), nullptr);
                    });
        document->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_TRANSFORM), nullptr);
        EXPECT_EQ(script.Ended(), 1) << "the Close button ended the dialog";
        // The rotation did change the sides, so the checks on the maximised state below mean
        // something.
        EXPECT_EQ(document->inputHeader.getWidth(), 128u);
        fox_test::Settle(m_pApp);
        EXPECT_TRUE(document->isMaximized());
        EXPECT_EQ(document->getX(), 0);
        EXPECT_EQ(document->getY(), 0);
        EXPECT_EQ(document->getWidth(), area->getWidth());
        EXPECT_EQ(document->getHeight(), area->getHeight());
        // Restored, it takes the size fitted to the new sides.
        document->restore(TRUE);
        fox_test::Settle(m_pApp);
        // The texture is now 256 high, which gives 256 + 75 = 331, limited to the room below the
        // document's top edge: in an area 300 high with the document at 0 it would be 300.
        EXPECT_EQ(document->getHeight(), std::min(256 + 75, area->getHeight() - document->getY()));
    }

    // The expected texture is made first by calling the library directly, then the dialog has to
    // produce the same bytes.
    TEST_F(TransformDialogTest, ResizeTakesWholeSidesUpTo16384AndKeepsTheChain)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("wide.png", "fruits.jpg", 20, 40, 256, 128));
        ASSERT_NE(document, nullptr);
        CYOLTextureData top = *document->inputData;
        yoltexlib::CYOLTextureHeader header = document->inputHeader;
        yoltexlib::YOLTextureUtilities &library = *yoltexlib::YOLTextureUtilities::getPointer();
        // Resizing comes before the chain is rebuilt, because the levels derive from the new top
        // level. 64 halves six times to reach 1, hence 6 levels.
        library.Resize(header, top, 64, 64, 0);
        library.RegenerateMIPMaps(header, top, 6, 0);

        transform(document,
                  [&](TransformDialog *dialog)
                  {
                      // No digits, a minus sign, one above the limit, a trailing letter, an
                      // exponent, and a number too large for 64 bits. The whole text must be a
                      // number, so "12x" may not pass as 12.
                      const char *const refused[] = {"abc", "-4", "16385", "12x", "1e3", "99999999999999999999"};
                      for (const char *text : refused)
                      {
                          // The height keeps its valid 128, so each refusal is due to the width
                          // alone.
                          dialog->widthField->setText(text);
                          press(dialog, TransformDialog::ID_RESIZE);
                      }
                      // One message for each refused text; the assertion also protects the access
                      // to the first one.
                      ASSERT_EQ(messages.Shown().size(), std::size(refused));
                      EXPECT_EQ(messages.Shown()[0].sCaption, "Resize");
                      EXPECT_EQ(messages.Shown()[0].sText, "Width and height must be whole numbers from 1 to 16384.");
                      // Zero is outside 1 to 16384 too, but is ignored silently: the message count
                      // stays at six and the texture stays 256 wide and unmodified.
                      dialog->widthField->setText("0");
                      press(dialog, TransformDialog::ID_RESIZE);
                      EXPECT_EQ(messages.Shown().size(), std::size(refused)) << "0 does nothing";
                      EXPECT_EQ(document->inputHeader.getWidth(), 256u);
                      EXPECT_FALSE(document->modified);

                      // The list is not in the library's order: entry 2 stands for mode 0, the one
                      // used for the expected texture.
                      dialog->modeList->setCurrentItem(2); // "Nearest Neighbour": the library's mode 0
                      // Spaces before or after the number are accepted, unlike other extra
                      // characters.
                      dialog->widthField->setText(" 64");
                      dialog->heightField->setText("64 ");
                      press(dialog, TransformDialog::ID_RESIZE);
                  });
        EXPECT_EQ(document->inputHeader.getWidth(), 64u);
        EXPECT_EQ(document->inputHeader.getHeight(), 64u);
        EXPECT_EQ(document->inputHeader.getMipMapCount(), 6u) << "the full chain at the new size";
        ASSERT_EQ(document->inputData->getDataSize(), top.getDataSize());
        // Equal bytes cover the resized top level and all regenerated levels below it.
        EXPECT_EQ(0, std::memcmp(document->inputData->getData(), top.getData(), top.getDataSize()));
    }

    TEST_F(TransformDialogTest, OnACubeMapUntickedChangesOnlyTheShownFaceAndClosingStoresTheTick)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<FXString> faces;
        // The crops start 40 apart and are 32 wide, so no two faces share a part of the photograph
        // and they can be told apart.
        for (int face = 0; face < 6; ++face)
            faces.push_back(
                photoCrop("face" + std::to_string(face) + ".png", "baboon.jpg", face * 40, 30, 32, 32).c_str());
        TexViewWindow *cube = window->openCubeMap(faces, std::vector<FXString>(6));
        ASSERT_NE(cube, nullptr);
        // A value to recognise afterwards: it must still be 1 at the end, as this dialog has no
        // resize mode to store.
        preferencesOf(m_pApp).setResizeMode(1);
        preferencesOf(m_pApp).setSurfaceCheck(false);
        std::vector<std::vector<std::uint32_t>> before;
        for (unsigned int face = 0; face < 6; ++face)
            before.push_back(topLevel(cube, face));
        // The dialog works on the face shown in the document, so this must be set before it opens.
        cube->surface = 2;

        transform(cube,
                  [&](TransformDialog *dialog)
                  {
                      // The fields are not created at all for a cube map, so code using them has
                      // to allow for null.
                      EXPECT_EQ(dialog->widthField, nullptr) << "no resize for cube maps";
                      EXPECT_TRUE(dialog->allSurfaces->shown());
                      press(dialog, TransformDialog::ID_FLIP_VERTICAL);
                      // One comparison checks both sides: face 2 must differ from its copy and the
                      // other five must equal theirs.
                      for (unsigned int face = 0; face < 6; ++face)
                          EXPECT_EQ(topLevel(cube, face) == before[face], face != 2) << "face " << face;
                      // Face 0 is not the shown one, so its change below proves that the tick
                      // extends the flip beyond face 2.
                      dialog->allSurfaces->setCheck(TRUE);
                      press(dialog, TransformDialog::ID_FLIP_HORIZONTAL);
                      EXPECT_NE(topLevel(cube, 0), before[0]);
                  });
        // It was false before the dialog opened, so this is the tick set in the steps.
        EXPECT_TRUE(preferencesOf(m_pApp).getSurfaceCheck());
        EXPECT_EQ(preferencesOf(m_pApp).getResizeMode(), 1) << "not written for a cube map";
    }

} // namespace
