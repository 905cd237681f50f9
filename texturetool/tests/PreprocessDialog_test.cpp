// The preprocess dialog by messages: its enable rules, expand, the bleed colour per precision with its parsing
// and clamps, the bleed itself, a pick on a cube map, and the settings written on close.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BleedColour.h"
#include "FOXTestModal.h"
#include "MipsmithApp.h"
#include "MipsmithTestSupport.h"
#include "Preferences.h"
#include "PreprocessDialog.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;

namespace
{

    // Twelve keys, three channels for each of four precisions. The bleed helper deletes them all
    // before a run and checks each afterwards, so a key missing from this list would be neither
    // cleared nor checked.
    const char *const kBleedKeys[] = {"BleedRedUint8",    "BleedGreenUint8", "BleedBlueUint8",    "BleedRedUint16",
                                      "BleedGreenUint16", "BleedBlueUint16", "BleedRedUint32",    "BleedGreenUint32",
                                      "BleedBlueUint32",  "BleedRedFloat32", "BleedGreenFloat32", "BleedBlueFloat32"};

    // Drives the dialog by sending FOX selectors to its handler instead of real mouse or key
    // input. The dialog is modal, so a test queues its steps in a script first and then sends the
    // document the command; the steps run while that command is still being handled.
    class PreprocessDialogTest : public MipsmithTest
    {
    protected:
        // Runs the document's preprocess command; `steps` works the dialog, which is then closed unless a step
        // ended it.
        void preprocess(TexViewWindow *document, const std::function<void(PreprocessDialog *)> &steps)
        {
            // Must exist before the command below: handle() returns only once the modal dialog has
            // ended, so nothing after it could work the dialog.
            fox_test::CModalScript script(m_pApp);
            // A modal window that is no PreprocessDialog reaches the steps as null, which is why
            // some of them assert on the pointer first. Capturing by reference is sound because
            // the step runs before this function returns.
            script.Cancel([&](FXWindow *modal) { steps(dynamic_cast<PreprocessDialog *>(modal)); });
            document->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_PREPROCESS), nullptr);
            // Exactly one modal window must have ended: 0 would mean that no dialog was worked, 2
            // that another one opened.
            EXPECT_EQ(script.Ended(), 1);
        }

        // Returns the state the dialog's own update handler gives the control. The control is
        // passed as sender, as FOX does it, so the handler can answer by enabling or disabling it.
        static bool enabled(PreprocessDialog *dialog, FXWindow *control, FXSelector id)
        {
            // Sent by hand, so the result doesn't depend on whether FOX has already run its
            // idle-time GUI update.
            dialog->handle(control, FXSEL(SEL_UPDATE, id), nullptr);
            return control->isEnabled();
        }

        // The texts shown after typing into the red field.
        static std::string typedRed(PreprocessDialog *dialog, const char *text)
        {
            // setText() by itself notifies no target in FOX, so the command has to follow for the
            // dialog to take the text in.
            dialog->colourField[0]->setText(text);
            dialog->handle(dialog->colourField[0], FXSEL(SEL_COMMAND, PreprocessDialog::ID_RED), nullptr);
            // The update puts the stored value back into the field. Without it the raw text could
            // still be there, for example "300" instead of the clamped "255".
            dialog->handle(dialog->colourField[0], FXSEL(SEL_UPDATE, PreprocessDialog::ID_RED), nullptr);
            return dialog->colourField[0]->getText().text();
        }

        // Crops the photograph at (30, 30), converts it to the wanted precision, saves it under
        // the scratch directory and opens that file. The document therefore arrives by the normal
        // loading path; callers check the result for null.
        TexViewWindow *openWide(const char *name, int width, int height, yoltexlib::E_PRECMODE precision)
        {
            const mipsmith_test::Picture picture = mipsmith_test::cropOf(m_pApp, "fruits.jpg", 30, 30, width, height);
            yoltexlib::CYOLTextureHeader header;
            yoltexlib::CYOLTextureData data;
            mipsmith_test::textureOf(picture, header, data);
            // The crop starts out with 8-bit channels, so only the other precisions need
            // converting. The header goes through the conversion together with the data, since
            // both are saved as a pair.
            if (precision != yoltexlib::ePREC_INT8)
                data.convertToPrecMode(precision, header);
            const std::string path = scratch / name;
            // An EXPECT, because the ASSERT macros return without a value and can't be used in a
            // function that returns a pointer.
            EXPECT_GT(yoltexlib::SaveYOL(header, data, CYOLTString(path.c_str())), 0u);
            return open(path);
        }

        // A bleed with black as key colour on a texture of channel type T with holes painted black: the document's
        // texture is the library's bleed of it, and closing writes the normal-map scale, the border type and the
        // bleed keys whose names end in `suffix`, none of another precision.
        template<typename T>
        void bleedsTheKeyColour(TexViewWindow *document, const char *suffix)
        {
            FXRegistry &registry = m_pApp->reg();
            // Calls within one test share the application's registry. Without this, the Uint8 keys
            // of an earlier run would still exist when the Uint16 run checks that they are absent.
            for (const char *key : kBleedKeys)
                registry.deleteEntry("Program", key);
            // T has to match the precision the document was opened with, and the texels must have
            // four channels, or the indices below would hit the wrong bytes.
            T *texels = reinterpret_cast<T *>(document->inputData->getData());
            // Blackens the first four texels: i = 1 writes elements 4, 5 and 6 and leaves alpha at
            // 7 alone.
            for (int i = 0; i < 4; ++i)
                texels[i * 4 + 0] = texels[i * 4 + 1] = texels[i * 4 + 2] = T(0);
            // Taken after the holes are painted and before the dialog runs, so the library call
            // and the dialog start from the same texels.
            yoltexlib::CYOLTextureHeader header = document->inputHeader;
            yoltexlib::CYOLTextureData expected = *document->inputData;
            const yoltexlib::Pixel<T> black{T(0), T(0), T(0), bleedChannelMax<T>()};
            // Works in place: from here on `expected` holds the bled texture.
            yoltexlib::YOLTextureUtilities::getPointer()->Bleed<T>(header, expected, black);

            fox_test::CModalScript script(m_pApp);
            // Unlike the Cancel steps elsewhere, this one leaves the closing to the dialog: the
            // bleeding command at its end finishes the modal loop.
            script.Then(
                0,
                [&](FXWindow *modal)
                {
                    PreprocessDialog *dialog = dynamic_cast<PreprocessDialog *>(modal);
                    for (int channel = 0; channel < 3; ++channel)
                        dialog->colourField[channel]->setText("0");
                    dialog->handle(dialog->colourField[0], FXSEL(SEL_COMMAND, PreprocessDialog::ID_RED), nullptr);
                    dialog->handle(dialog->colourField[1], FXSEL(SEL_COMMAND, PreprocessDialog::ID_GREEN), nullptr);
                    dialog->handle(dialog->colourField[2], FXSEL(SEL_COMMAND, PreprocessDialog::ID_BLUE), nullptr);
                    // An exact binary fraction, read back from the preferences below as 2.5.
                    dialog->scaleField->setText("2.5");
                    dialog->handle(dialog->scaleField, FXSEL(SEL_COMMAND, PreprocessDialog::ID_NORMAL_SCALE), nullptr);
                    // The second radio button, index 1, has to come back from the preferences as
                    // border type 1.
                    dialog->handle(dialog->borderRadio[1], FXSEL(SEL_COMMAND, PreprocessDialog::ID_BORDER_RADIO),
                                   nullptr);
                    // Has to be the last message, since it bleeds and ends the dialog; colour,
                    // scale and border must be set by then.
                    dialog->handle(nullptr, FXSEL(SEL_COMMAND, PreprocessDialog::ID_BLEEDING), nullptr);
                });
            document->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_PREPROCESS), nullptr);
            EXPECT_EQ(script.Ended(), 1);
            EXPECT_EQ(document->undoState, 1u);
            // Asserted before the comparison, because memcmp would read past the shorter buffer if
            // the sizes differed.
            ASSERT_EQ(document->inputData->getDataSize(), expected.getDataSize());
            EXPECT_EQ(0, std::memcmp(document->inputData->getData(), expected.getData(), expected.getDataSize()));
            EXPECT_FLOAT_EQ(preferencesOf(m_pApp).getBumpMapValue(), 2.5f);
            EXPECT_EQ(preferencesOf(m_pApp).getBorderType(), 1);
            // Each key must exist exactly when it contains the suffix. With "Uint8", BleedRedUint8
            // must be there and BleedRedUint16 must not, so 3 of the 12 exist. The cast makes both
            // sides a bool, as FOX returns its own integer type.
            for (const char *key : kBleedKeys)
                EXPECT_EQ(bool(registry.existingEntry("Program", key)), std::strstr(key, suffix) != nullptr) << key;
        }
    };

    TEST_F(PreprocessDialogTest, ExpandBorderAndColouredLevelsAreEnabledByShape)
    {
        REQUIRE_PHOTOGRAPHS();
        // A picture size and the enabled states expected of the three controls for it.
        struct Case
        {
            int width, height;
            bool expand, radios, mipColour;
        };
        // One side that is no power of two is enough to switch the rules: 100 x 64 can be expanded
        // but has no borders or coloured levels, although 64 alone would do.
        const Case cases[] = {{256, 128, false, true, true}, {100, 64, true, false, false}};
        for (const Case &c : cases)
        {
            // The width in the name gives each case a file of its own, c256.png and c100.png.
            TexViewWindow *document =
                open(photoCrop("c" + std::to_string(c.width) + ".png", "baboon.jpg", 0, 0, c.width, c.height));
            ASSERT_NE(document, nullptr);
            preprocess(
                document,
                [&](PreprocessDialog *dialog)
                {
                    // A failed ASSERT leaves only this lambda; the script still closes the dialog
                    // and the test goes on.
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_EQ(enabled(dialog, dialog->expandButton, PreprocessDialog::ID_EXPAND), c.expand);
                    EXPECT_EQ(enabled(dialog, dialog->borderRadio[0], PreprocessDialog::ID_BORDER_RADIO), c.radios);
                    EXPECT_EQ(enabled(dialog, dialog->mipColourButton, PreprocessDialog::ID_MIPCOL), c.mipColour);
                });
        }
        // Power-of-two sides without MIP levels: borders, but nothing to colour.
        TexViewWindow *single = openWide("single.yol", 64, 32, yoltexlib::ePREC_INT8);
        ASSERT_NE(single, nullptr);
        // Guards the premise of this case. The count leaves out the top level, so 0 means the
        // image stands alone.
        ASSERT_EQ(single->inputHeader.getMipMapCount(), 0u);
        preprocess(single,
                   [&](PreprocessDialog *dialog)
                   {
                       EXPECT_FALSE(enabled(dialog, dialog->expandButton, PreprocessDialog::ID_EXPAND));
                       EXPECT_TRUE(enabled(dialog, dialog->borderRadio[0], PreprocessDialog::ID_BORDER_RADIO));
                       EXPECT_FALSE(enabled(dialog, dialog->mipColourButton, PreprocessDialog::ID_MIPCOL));
                   });
        // The faces are 32 x 32, a power of two, so it is the cube map and not the size that
        // disables the border buttons below.
        std::vector<FXString> faces;
        for (int face = 0; face < 6; ++face)
            faces.push_back(photoCrop("f" + std::to_string(face) + ".png", "baboon.jpg", face * 30, 0, 32, 32).c_str());
        TexViewWindow *cube = window->openCubeMap(faces, std::vector<FXString>(6));
        ASSERT_NE(cube, nullptr);
        preprocess(cube,
                   [&](PreprocessDialog *dialog)
                   {
                       EXPECT_FALSE(enabled(dialog, dialog->expandButton, PreprocessDialog::ID_EXPAND));
                       EXPECT_FALSE(enabled(dialog, dialog->borderRadio[1], PreprocessDialog::ID_BORDER_RADIO));
                   });
    }

    TEST_F(PreprocessDialogTest, ExpandGrowsToPowersOfTwoWithTheChosenFilterAndCloses)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("odd.png", "fruits.jpg", 0, 0, 100, 60));
        ASSERT_NE(document, nullptr);
        // Copies made before the command, since the dialog changes the document's own header and
        // data.
        yoltexlib::CYOLTextureHeader header = document->inputHeader;
        yoltexlib::CYOLTextureData expected = *document->inputData;
        // The next powers of two: 100 grows to 128 and 60 to 64. The last argument is the
        // library's filter mode.
        yoltexlib::YOLTextureUtilities::getPointer()->Resize(header, expected, 128, 64, 0);

        fox_test::CModalScript script(m_pApp);
        script.Then(0, // ended by "Go"
                    [&](FXWindow *modal)
                    {
                        PreprocessDialog *dialog = dynamic_cast<PreprocessDialog *>(modal);
                        // The list's order is not the library's numbering: item 2 must arrive as
                        // mode 0. Passing the index on unchanged would select another filter and
                        // the byte comparison below would catch it.
                        dialog->modeList->setCurrentItem(2);
                        // Set explicitly, because a ticked box would give 128 x 128 instead of 128
                        // x 64.
                        dialog->squareCheck->setCheck(FALSE);
                        dialog->handle(nullptr, FXSEL(SEL_COMMAND, PreprocessDialog::ID_EXPAND), nullptr);
                    });
        document->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_PREPROCESS), nullptr);
        EXPECT_EQ(document->inputHeader.getWidth(), 128u);
        EXPECT_EQ(document->inputHeader.getHeight(), 64u);
        ASSERT_EQ(document->inputData->getDataSize(), expected.getDataSize());
        EXPECT_EQ(0, std::memcmp(document->inputData->getData(), expected.getData(), expected.getDataSize()))
            << "Nearest Neighbour is the library's mode 0";

        // "Make Square" ticked: both sides grow to the larger power of two.
        TexViewWindow *squared = open(photoCrop("odd2.png", "fruits.jpg", 0, 0, 100, 60));
        ASSERT_NE(squared, nullptr);
        // The same script takes a further step for the second dialog, so its count of ended
        // windows runs on.
        script.Then(0,
                    [&](FXWindow *modal)
                    {
                        PreprocessDialog *dialog = dynamic_cast<PreprocessDialog *>(modal);
                        dialog->squareCheck->setCheck(TRUE);
                        dialog->handle(nullptr, FXSEL(SEL_COMMAND, PreprocessDialog::ID_EXPAND), nullptr);
                    });
        squared->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_PREPROCESS), nullptr);
        // Covers both dialogs of this test, the first one included.
        EXPECT_EQ(script.Ended(), 2);
        // 100 needs 128 and 60 only 64; the square takes the larger for both sides.
        EXPECT_EQ(squared->inputHeader.getWidth(), 128u);
        EXPECT_EQ(squared->inputHeader.getHeight(), 128u);
    }

    TEST_F(PreprocessDialogTest, TypedBleedColoursAreClampedToTheirChannel)
    {
        REQUIRE_PHOTOGRAPHS();
        struct Case
        {
            yoltexlib::E_PRECMODE precision;
            const char *typed;
            const char *shown;
        };
        // -1 stands for the channel's maximum, so it shows 255 at 8 bits, while -7 is clamped to
        // 0. At 32 bits the maximum itself is shown as -1, which is also where 99999999999, above
        // 4294967295, ends up. Floats are held between 0 and 1 and shown with two decimals.
        const Case cases[] = {
            {yoltexlib::ePREC_INT8, "300", "255"},       {yoltexlib::ePREC_INT8, "-1", "255"},
            {yoltexlib::ePREC_INT8, "-7", "0"},          {yoltexlib::ePREC_INT8, "abc", "0"},
            {yoltexlib::ePREC_INT16, "70000", "65535"},  {yoltexlib::ePREC_INT16, "-1", "65535"},
            {yoltexlib::ePREC_INT32, "-1", "-1"},        {yoltexlib::ePREC_INT32, "99999999999", "-1"},
            {yoltexlib::ePREC_FLOAT32, "1.5", "1.00"},   {yoltexlib::ePREC_FLOAT32, "-0.5", "0.00"},
            {yoltexlib::ePREC_FLOAT32, "0.333", "0.33"},
        };
        // Numbers the files t0.yol to t10.yol, so no case overwrites the file of a document opened
        // earlier.
        int index = 0;
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.typed);
            TexViewWindow *document = openWide(("t" + std::to_string(index++) + ".yol").c_str(), 8, 8, c.precision);
            ASSERT_NE(document, nullptr);
            preprocess(document, [&](PreprocessDialog *dialog) { EXPECT_EQ(typedRed(dialog, c.typed), c.shown); });
        }
        // A value no parse of "x1" would give: it shows that a failed parse leaves the output
        // untouched and doesn't pick up the digit after the letter.
        std::uint8_t kept = 9;
        EXPECT_FALSE(parseBleedChannel(FXString("x1"), kept));
        EXPECT_EQ(kept, 9);
    }

    TEST_F(PreprocessDialogTest, BleedFillsTheKeyColourAndClosingWritesThatPrecisionsKeysOnly)
    {
        REQUIRE_PHOTOGRAPHS();
        {
            // The template argument must go with the precision in each block. The 32-bit integer
            // keys are in the checked list too, so each run also shows that they stay unwritten.
            SCOPED_TRACE("8 bits");
            TexViewWindow *document = openWide("int8.yol", 16, 16, yoltexlib::ePREC_INT8);
            ASSERT_NE(document, nullptr);
            bleedsTheKeyColour<unsigned char>(document, "Uint8");
        }
        {
            SCOPED_TRACE("16 bits");
            TexViewWindow *document = openWide("int16.yol", 16, 16, yoltexlib::ePREC_INT16);
            ASSERT_NE(document, nullptr);
            bleedsTheKeyColour<unsigned short>(document, "Uint16");
        }
        {
            SCOPED_TRACE("float");
            TexViewWindow *document = openWide("float.yol", 16, 16, yoltexlib::ePREC_FLOAT32);
            ASSERT_NE(document, nullptr);
            bleedsTheKeyColour<float>(document, "Float32");
        }
    }

    TEST_F(PreprocessDialogTest, APickOnACubeMapReadsTheShownFacesTopLevel)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<FXString> faces;
        // Kept beside the files, so the expected colour comes from the source picture and not from
        // the document under test. PNG is lossless, which allows an exact comparison.
        std::vector<mipsmith_test::Picture> pictures;
        for (int face = 0; face < 6; ++face)
        {
            pictures.push_back(mipsmith_test::cropOf(m_pApp, "fruits.jpg", face * 40, 20, 32, 32));
            faces.push_back((scratch / ("f" + std::to_string(face) + ".png")).c_str());
            ASSERT_TRUE(mipsmith_test::savePng(faces.back().text(), pictures.back()));
        }
        TexViewWindow *cube = window->openCubeMap(faces, std::vector<FXString>(6));
        ASSERT_NE(cube, nullptr);
        // Surface and level are both moved off 0: the pick has to follow the face but ignore the
        // level. Level 2 of a 32 x 32 face is 8 x 8, so (5, 7) exists there too and would be a
        // different texel.
        cube->surface = 3;
        cube->mipLevel = 2;
        const FXColor expected = pictures[3].at(5, 7);

        // Only red, green and blue come from the picture; the bleed colour is expected with full
        // alpha.
        const FXColor opaque = expected | FXRGBA(0, 0, 0, 255);
        fox_test::CModalScript script(m_pApp);
        // Two modal windows, one inside the other: the first step works the dialog and opens the
        // picker, the second works the picker while the first is still waiting.
        script
            .Cancel(
                [&](FXWindow *modal)
                {
                    PreprocessDialog *dialog = dynamic_cast<PreprocessDialog *>(modal);
                    ASSERT_NE(dialog, nullptr);
                    // The picker runs inside this step: the script must poll meanwhile.
                    m_pApp->addTimeout(&script, fox_test::CModalScript::ID_POLL, 10);
                    FXEvent press;
                    // Returns only after the picker has closed, so the check that follows sees the
                    // colour the second step left behind.
                    dialog->handle(dialog->colourSquare, FXSEL(SEL_LEFTBUTTONPRESS, PreprocessDialog::ID_SQUARE),
                                   &press);
                    EXPECT_EQ(dialog->bleed->getBleedColour(), opaque) << "the pick outlives the picker";
                })
            .Accept(
                [&](FXWindow *picker)
                {
                    EXPECT_STREQ(static_cast<FXTopWindow *>(picker)->getTitle().text(), "Select Colour:");
                    // This step is handed the picker, so the dialog has to be reached through the
                    // picker's owner.
                    PreprocessDialog *dialog = dynamic_cast<PreprocessDialog *>(picker->getOwner());
                    ASSERT_NE(dialog, nullptr);
                    FXEvent event;
                    // x = 300 lies outside the 32-texel face while y = 7 is inside. The window and
                    // last positions are kept equal, so it doesn't matter which pair the handler
                    // reads.
                    event.win_x = event.last_x = 300;
                    event.win_y = event.last_y = 7;
                    const FXSelector press = FXSEL(SEL_LEFTBUTTONPRESS, PreprocessDialog::ID_CANVAS);
                    const FXSelector release = FXSEL(SEL_LEFTBUTTONRELEASE, PreprocessDialog::ID_CANVAS);
                    dialog->handle(dialog->pickerCanvas, press, &event);
                    // Checked before the release: the press alone already sets the colour.
                    EXPECT_EQ(dialog->bleed->getBleedColour(), FXRGBA(0, 0, 0, 255)) << "outside: cleared";
                    dialog->handle(dialog->pickerCanvas, release, &event);
                    // Only x changes; with y still 7 this is the texel (5, 7) read from the
                    // picture above.
                    event.win_x = event.last_x = 5;
                    dialog->handle(dialog->pickerCanvas, press, &event);
                    dialog->handle(dialog->pickerCanvas, release, &event);
                    EXPECT_EQ(dialog->bleed->getBleedColour(), opaque);
                });
        cube->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_PREPROCESS), nullptr);
        // The picker and the dialog that opened it.
        EXPECT_EQ(script.Ended(), 2);
    }

} // namespace
