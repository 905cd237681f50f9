// The encoding dialog driven by messages: tabs, MIP-map list, alerts, options, stored settings and the
// DirectX 10 grid.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EncodingDialog.h"
#include "FOXTestApp.h"
#include "FOXTestModal.h"
#include "FormatButton.h"
#include "MipsmithApp.h"
#include "MipsmithTestSupport.h"
#include "YOLTextureHeader.h"

using namespace texturetool;
using yoltexlib::CYOLTextureHeader;
using yoltexlib::E_API;

namespace
{

    // Builds real dialogs on the test application and drives them without a mouse: a test sets
    // preferences, constructs a dialog that reads them, sends it the message a widget would send,
    // and then looks at the dialog's widgets and the stored settings. Most tests never show the
    // dialog; the handlers work on the widget objects alone.
    class EncodingDialogTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            // The dialog reads the program's settings store.
            (void)mipsmith_test::photograph("baboon.jpg");
            fox_test::CAppTest::SetUp();
            // A skip in the base set-up still returns here normally, so without this check the
            // code below would go on without a usable application.
            if (IsSkipped())
                return;
            prefs = &preferencesOf(m_pApp);
            // Choices made in a dialog are written to the settings, so each test starts again from
            // the defaults; several expectations, such as -1 for the MIP-map count, rest on them.
            prefs->setDefaults();
        }

        static CYOLTextureHeader headerOf(unsigned int width, unsigned int height, bool alpha = false)
        {
            // Size and alpha are what the tests vary. The texture's own format stays fixed, so
            // differences in the alerts come from the chosen type, the size and the alpha flag.
            return CYOLTextureHeader(width, height, 0, 1, false, false, false, false, false, alpha, false,
                                     yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        }

        // With preselect at -1 the dialog falls back on the type stored for its current API. The
        // result is held by pointer so that a test can destroy one dialog before it changes
        // settings or opens the next.
        std::unique_ptr<EncodingDialog> dialogFor(const CYOLTextureHeader &header, int preselect = -1)
        {
            return std::make_unique<EncodingDialog>(m_pApp->getRootWindow(), header, yoltexlib::PixelType(preselect));
        }

        // Clicks the current tab's button of `type`.
        static void click(EncodingDialog &dialog, int type)
        {
            // Buttons are kept per API, so the tab must be switched first: a type that exists only
            // on another tab is reported as a failure here. The DirectX 10 grid has its own list,
            // searched by gridButton.
            for (FormatButton *button : dialog.buttons[dialog.currentAPI])
                if (button->pixelType == type)
                {
                    // The button is passed as the sender, as FOX does on a real click; the message
                    // itself carries no pixel type.
                    dialog.handle(button, FXSEL(SEL_COMMAND, EncodingDialog::ID_FORMAT), nullptr);
                    return;
                }
            ADD_FAILURE() << "no button for " << type;
        }

        static DX10FormatButton *gridButton(EncodingDialog &dialog, const char *label)
        {
            for (DX10FormatButton *button : dialog.gridButtons)
                if (button->getText() == label)
                    return button;
            // Records the failure and returns null without stopping the test, as a fatal assertion
            // cannot be used in a function that returns a value.
            ADD_FAILURE() << "no grid button " << label;
            return nullptr;
        }

        // API values start at 1 and tab positions at 0, hence the subtraction: DirectX 9 is API 5
        // on tab 4. TRUE makes the tab book notify its target, so the dialog reacts as it would to
        // a user's click.
        static void switchTo(EncodingDialog &dialog, E_API api) { dialog.tabBook->setCurrent(api - 1, TRUE); }

        // Copies into a std::string because the FXString returned by getText is a temporary, and
        // the pointer from text() would not outlive it.
        static std::string alertText(const EncodingDialog &dialog) { return dialog.alertLabel->getText().text(); }

        static std::vector<std::string> items(const FXListBox *list)
        {
            std::vector<std::string> texts;
            for (int i = 0; i < list->getNumItems(); ++i)
                texts.push_back(list->getItemText(i).text());
            return texts;
        }

        // Filled in by SetUp; stays null when the test is skipped, in which case the test body
        // does not run.
        Preferences *prefs = nullptr;
    };

    // The full text for a 4BPP YOLTC type at 100 x 100. Expand is advised because 128 is both the
    // next power of two up and the nearest one: 28 away, against 36 for 64.
    const char *const kIllegal =
        "The current texture has incompatible dimensions for\n the chosen pixel type and cannot be encoded.\n YOLTC "
        "4BPP needs sides that are powers of two from 8 to 2048;\n this texture is 100 x 100. Preprocess, Expand to "
        "Power of 2 makes it 128 x 128.";
    const char *const kNotSquare = "Tarnel enabled devices do not support YOLTC textures\n that are not square.";
    const char *const kHint = "Choose your target API, a pixel type for your texture and the\n number of MIP-map "
                              "levels you wish to be encoded and hit Encode.";

    TEST_F(EncodingDialogTest, TheTabsLabelsAndMIPMapListFollowTheTexture)
    {
        auto dialog = dialogFor(headerOf(256, 128));
        EXPECT_EQ(dialog->getTitle(), "Encode Texture:");
        const char *const names[] = {"OpenGL ES 1.x", "OpenGL ES 2.0", "Direct3D Mobile", "OpenGL",
                                     "DirectX 9",     "DirectX 10",    "OpenVG"};
        // The dialog's arrays are indexed by API value, so entry 0 is not looked at and the names
        // shift by one.
        for (int api = 1; api <= 7; ++api)
            EXPECT_EQ(std::string(dialog->tabs[api]->getText().text()), names[api - 1]);
        // The eighth API value has a slot but no tab; a dialog that finds it stored has to open on
        // another one.
        EXPECT_EQ(dialog->tabs[8], nullptr);
        EXPECT_EQ(dialog->buttons[1].size(), 11u);
        EXPECT_EQ(std::string(dialog->buttons[1][0]->getText().text()), "RGBA 4444");
        EXPECT_EQ(dialog->buttons[5].size(), 36u);
        EXPECT_EQ(dialog->buttons[7].size(), 38u);
        EXPECT_EQ(dialog->gridButtons.size(), 16u);

        const std::vector<std::string> mips = {
            "Image only - no MIP-map levels", "1", "2", "3", "4", "5", "6", "7", "All MIP-maps"};
        EXPECT_EQ(items(dialog->mipMapList), mips);
        EXPECT_EQ(dialog->getMipMapCount(), 8) << "the setting -1 stands for every level";
        dialog.reset();

        prefs->setNumMIPMaps(3);
        // The setting is read when a dialog is constructed, so a new one is needed to see the 3.
        // This temporary is destroyed at the end of the statement.
        EXPECT_EQ(dialogFor(headerOf(256, 128))->getMipMapCount(), 3);
        auto odd = dialogFor(headerOf(100, 60));
        EXPECT_EQ(items(odd->mipMapList), std::vector<std::string>{"Can't MIP-map"});
        EXPECT_FALSE(odd->mipMapList->isEnabled());
        // The stored 3 is still in force, yet a texture that cannot be MIP-mapped has to report 0
        // levels.
        EXPECT_EQ(odd->getMipMapCount(), 0);
    }

    TEST_F(EncodingDialogTest, AnIllegalSizeDisablesEncodeAndAWarningDoesNot)
    {
        // The preselected type must belong to the current API, or the dialog would ignore it and
        // take the stored type.
        prefs->setCurrentAPI(yoltexlib::eAPI_OGLES2);
        auto dialog = dialogFor(headerOf(100, 100), yoltexlib::ePT_OGL_YOLTC4);
        EXPECT_EQ(dialog->getPixelType(), yoltexlib::ePT_OGL_YOLTC4);
        EXPECT_EQ(alertText(*dialog), kIllegal);
        EXPECT_FALSE(dialog->encodeButton->isEnabled());
        // 100 x 100 is wrong for YOLTC but fine for RGBA 8888, so the same dialog has to clear the
        // error and enable Encode again.
        click(*dialog, yoltexlib::ePT_OGL_RGBA_8888);
        EXPECT_EQ(dialog->getPixelType(), yoltexlib::ePT_OGL_RGBA_8888);
        EXPECT_EQ(alertText(*dialog), kHint);
        EXPECT_TRUE(dialog->encodeButton->isEnabled());
        dialog.reset();

        // The click above stored RGBA 8888 for this API, so this also shows that a preselected
        // type wins over the stored one. 64 x 32 has legal sides and is merely not square, which
        // warns but leaves Encode enabled.
        auto oblong = dialogFor(headerOf(64, 32), yoltexlib::ePT_OGL_YOLTC4);
        EXPECT_EQ(alertText(*oblong), kNotSquare);
        EXPECT_TRUE(oblong->encodeButton->isEnabled());
        EXPECT_TRUE(oblong->yoltcIterationsList->shown()) << "iterations go with the main YOLTC method";
        EXPECT_FALSE(oblong->yoltcMethodList->shown());
    }

    // The dialog is sized when it opens: its alert line holds the largest text it can show for the texture, so a
    // dialog opened on the two-line hint shows every line of the advice a later choice brings, the way out last.
    TEST_F(EncodingDialogTest, OpenedOnTheHintItShowsEveryLineOfTheLongestAdvice)
    {
        prefs->setCurrentAPI(yoltexlib::eAPI_OGLES2);
        // 3000 x 480 brings the longest kind of advice for YOLTC: Resize, plus the reason why
        // Expand would not do. Starting on RGBA 8888 means the dialog is laid out while the short
        // hint is showing.
        auto dialog = dialogFor(headerOf(3000, 480), yoltexlib::ePT_OGL_RGBA_8888);
        ASSERT_EQ(alertText(*dialog), kHint);
        dialog->create();
        fox_test::CModalScript script(m_pApp);
        // Must be set up before execute, which does not return until the dialog closes. The
        // callback runs while the dialog is up, and the script then cancels it.
        script.Cancel(
            [&](FXWindow *)
            {
                for (int type : {yoltexlib::ePT_OGL_YOLTC4, yoltexlib::ePT_OGL_YOLTC2})
                {
                    SCOPED_TRACE(type);
                    click(*dialog, type);
                    fox_test::Settle(m_pApp);
                    // Forces the layout now, so that the positions and sizes read below belong to
                    // the new text and not to the previous one.
                    dialog->layout();
                    const std::string text = alertText(*dialog);
                    // A failed ASSERT leaves just this callback, not the test; the script can
                    // still cancel the dialog, so execute returns.
                    ASSERT_NE(text.find("Transform, Resize to 2048 x 512"), std::string::npos) << text;
                    // Two breaks come from the error's lead text and two from the advice, so there
                    // are at least five lines where the hint had two.
                    ASSERT_GE(std::count(text.begin(), text.end(), '\n'), 4) << text;
                    FXLabel *label = dialog->alertLabel;
                    // The default size is what the label needs for its present text; a smaller
                    // actual size would mean that lines are cut off.
                    EXPECT_GE(label->getHeight(), label->getDefaultHeight());
                    EXPECT_GE(label->getWidth(), label->getDefaultWidth());
                    FXint x = 0, y = 0;
                    // The label's position is relative to its own parent, so it is converted to
                    // the dialog's coordinates before it is compared with the dialog's edges.
                    label->getParent()->translateCoordinatesTo(x, y, dialog.get(), label->getX(), label->getY());
                    EXPECT_LE(y + label->getHeight(), dialog->getHeight() - dialog->getPadBottom());
                    EXPECT_LE(x + label->getWidth(), dialog->getWidth());
                }
                // A dialog made tall enough for every line must still fit on the screen from top
                // to bottom.
                EXPECT_GE(dialog->getY(), 0);
                EXPECT_LE(dialog->getY() + dialog->getHeight(), m_pApp->getRootWindow()->getHeight());
            });
        dialog->execute(PLACEMENT_SCREEN);
        // The checks above sit in a callback, so without this count the test could pass although
        // they had not been run.
        EXPECT_EQ(script.Ended(), 1);
    }

    TEST_F(EncodingDialogTest, LostAlphaAndSlowETCMethodsWarn)
    {
        prefs->setCurrentAPI(yoltexlib::eAPI_OGLES2);
        auto withAlpha = dialogFor(headerOf(64, 64, true), yoltexlib::ePT_OGL_RGB_565);
        EXPECT_EQ(alertText(*withAlpha).rfind("The current texture contains alpha information", 0), 0u);
        EXPECT_TRUE(withAlpha->encodeButton->isEnabled());
        withAlpha.reset();
        EXPECT_EQ(alertText(*dialogFor(headerOf(64, 64), yoltexlib::ePT_OGL_RGB_565)), kHint);

        auto etc = dialogFor(headerOf(64, 64), yoltexlib::ePT_ETC_RGB_4BPP);
        EXPECT_TRUE(etc->etcList->shown());
        for (int method = 0; method < 6; ++method)
        {
            // Setting the item from code sends no message by default, so the next line delivers
            // the one a user's choice would cause.
            etc->etcList->setCurrentItem(method);
            etc->handle(etc->etcList, FXSEL(SEL_COMMAND, EncodingDialog::ID_QUALITY), nullptr);
            EXPECT_EQ(etc->getPixelType(), yoltexlib::ePT_ETC_RGB_4BPP) << "the stored type is chosen again";
            const bool slow = method != 0 && method != 3;
            // Compares two truth values, so a missing warning on a slow method and a stray one on
            // methods 0 and 3 both fail.
            EXPECT_EQ(alertText(*etc).rfind("This quality setting", 0) == 0, slow) << method;
        }
        click(*etc, yoltexlib::ePT_OGL_RGBA_8888);
        EXPECT_FALSE(etc->etcList->shown());
    }

    TEST_F(EncodingDialogTest, SettingsWrittenWhileItRunsStayAfterCancel)
    {
        {
            // The inner block destroys the dialog before the settings are read, so what is found
            // below was stored and is not just the state of a live dialog.
            auto dialog = dialogFor(headerOf(64, 64));
            switchTo(*dialog, yoltexlib::eAPI_DX9);
            click(*dialog, yoltexlib::ePT_DXT5);
            // FALSE suppresses the notification; the message is then sent by hand, once, with the
            // check box already in its new state.
            dialog->flipChecks[yoltexlib::eAPI_DX9]->setCheck(TRUE, FALSE);
            dialog->handle(dialog->flipChecks[yoltexlib::eAPI_DX9], FXSEL(SEL_COMMAND, EncodingDialog::ID_FLIPCHECK),
                           nullptr);
            EXPECT_TRUE(dialog->getFlipped());
            dialog->handle(dialog.get(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }
        // The key is the API's name joined to PixelType, and 36 is DXT 5. The default of 0 differs
        // from the expected value, so a missing entry fails; the same holds for the API below.
        EXPECT_EQ(m_pApp->reg().readIntEntry("Program", "DirectX 9PixelType", 0), 36);
        EXPECT_EQ(m_pApp->reg().readIntEntry("Program", "eCurrentAPI", 0), 5);
        EXPECT_TRUE(prefs->getAPIVerticalFlip(yoltexlib::eAPI_DX9));

        // The next dialog opens on DirectX 9 with DXT 5.
        auto next = dialogFor(headerOf(64, 64));
        EXPECT_EQ(next->tabBook->getCurrent(), 4);
        EXPECT_EQ(next->getPixelType(), yoltexlib::ePT_DXT5);
    }

    TEST_F(EncodingDialogTest, TabsChooseTheirStoredTypesAndOtherAPIsTypesAreNotShown)
    {
        prefs->setCurrentAPI(yoltexlib::eAPI_OGL);
        prefs->setAPIPixelType(yoltexlib::ePT_OGL_RGB_565, yoltexlib::eAPI_OGL);
        // DXT 1 is not a type of the OpenGL tab, so the preselection is passed over and the type
        // stored for that tab is chosen.
        auto dialog = dialogFor(headerOf(64, 64), yoltexlib::ePT_DXT1);
        EXPECT_EQ(dialog->getPixelType(), yoltexlib::ePT_OGL_RGB_565);
        switchTo(*dialog, yoltexlib::eAPI_OGLES1);
        EXPECT_EQ(dialog->getPixelType(), yoltexlib::ePT_OGL_YOLTC4);
        // The click stores the type for this API at once, which is why it is still chosen after
        // the trip to the OpenGL tab and back.
        click(*dialog, yoltexlib::ePT_OGL_I_8);
        switchTo(*dialog, yoltexlib::eAPI_OGL);
        switchTo(*dialog, yoltexlib::eAPI_OGLES1);
        EXPECT_EQ(dialog->getPixelType(), yoltexlib::ePT_OGL_I_8);
        dialog->handle(dialog->tabBook, FXSEL(SEL_COMMAND, EncodingDialog::ID_TAB), nullptr);
        EXPECT_EQ(dialog->getPixelType(), yoltexlib::ePT_OGL_I_8) << "the current tab again changes nothing";
    }

    TEST_F(EncodingDialogTest, AStoredAPIOfEightOpensOnTheFirstTabAndOpenVGHasNoFlip)
    {
        prefs->setCurrentAPI(yoltexlib::eAPI_KRB);
        // Stored on purpose: the OpenVG tab has no check box for the flip, and the dialog must
        // report false there whatever the setting says.
        prefs->setAPIVerticalFlip(true, yoltexlib::eAPI_OVG);
        auto dialog = dialogFor(headerOf(64, 64));
        EXPECT_EQ(dialog->tabBook->getCurrent(), 0);
        EXPECT_EQ(dialog->currentAPI, yoltexlib::eAPI_OGLES1);
        EXPECT_NE(dialog->flipChecks[yoltexlib::eAPI_OGLES1], nullptr);
        EXPECT_EQ(dialog->flipChecks[yoltexlib::eAPI_OVG], nullptr);
        switchTo(*dialog, yoltexlib::eAPI_OVG);
        EXPECT_FALSE(dialog->getFlipped());
        dialog.reset();
        // Opening on the first tab was a fallback; the switch to OpenVG then replaced the stored
        // value that has no tab.
        EXPECT_EQ(prefs->getCurrentAPI(), yoltexlib::eAPI_OVG);
    }

    TEST_F(EncodingDialogTest, TheDirectX10GridChoosesByButtonAndChannelType)
    {
        prefs->setCurrentAPI(yoltexlib::eAPI_DX10);
        // On the grid a type is found by two things, a button and an index into that button's
        // records. Type 98 is record 4 of RGBA 8888, so opening on it must check that button and
        // select the last list entry. The index is kept when another button is pressed.
        prefs->setAPIPixelType(yoltexlib::PixelType(98), yoltexlib::eAPI_DX10);
        auto dialog = dialogFor(headerOf(64, 64));
        DX10FormatButton *rgba = gridButton(*dialog, "RGBA 8888");
        ASSERT_NE(rgba, nullptr);
        EXPECT_TRUE(rgba->getCheck());
        const std::vector<std::string> rgbaNames = {"Unsigned Normalised Integer", "Unsigned Integer",
                                                    "Signed Normalised Integer", "Signed Integer", "sRGB Colourspace"};
        EXPECT_EQ(items(dialog->dx10TypeList), rgbaNames);
        EXPECT_EQ(dialog->dx10TypeList->getCurrentItem(), 4);
        EXPECT_EQ(dialog->getPixelType(), 98);

        // Index 4 on "RG 1616" is its signed integer type.
        dialog->handle(gridButton(*dialog, "RG 1616"), FXSEL(SEL_COMMAND, EncodingDialog::ID_FORMAT), nullptr);
        EXPECT_EQ(dialog->getPixelType(), 106);
        EXPECT_EQ(items(dialog->dx10TypeList).size(), 5u);
        EXPECT_EQ(dialog->dx10TypeList->getCurrentItem(), 4);
        EXPECT_FALSE(rgba->getCheck());

        // "RG 3232" has three records: no type at index 4, so the stored one (now 106) comes back.
        dialog->handle(gridButton(*dialog, "RG 3232"), FXSEL(SEL_COMMAND, EncodingDialog::ID_FORMAT), nullptr);
        EXPECT_EQ(dialog->getPixelType(), 106);
        EXPECT_TRUE(gridButton(*dialog, "RG 1616")->getCheck());

        // "A 8" has one record; a list change picks the current button's record without storing it.
        dialog->handle(gridButton(*dialog, "A 8"), FXSEL(SEL_COMMAND, EncodingDialog::ID_FORMAT), nullptr);
        EXPECT_EQ(dialog->getPixelType(), 106) << "index 4 is beyond A 8's one record";
        // The failed choice of A 8 brought back type 106, so the list again holds the records of
        // RG 1616: index 1 gives 103, where index 4 gave 106.
        dialog->dx10TypeList->setCurrentItem(1);
        dialog->handle(dialog->dx10TypeList, FXSEL(SEL_COMMAND, EncodingDialog::ID_DX10TYPE), nullptr);
        EXPECT_EQ(dialog->getPixelType(), 103);
        // Pressing a grid button stores the type, a change in the list does not, so the stored
        // value is still the one from the button.
        EXPECT_EQ(prefs->getAPIPixelType(yoltexlib::eAPI_DX10), 106);
    }

    TEST_F(EncodingDialogTest, WithoutAGridTypeTheListKeepsItsPlaceholdersAndChoosesNothing)
    {
        prefs->setCurrentAPI(yoltexlib::eAPI_DX10);
        // A type that no grid button offers, so no button is checked and the list is not filled
        // with a button's records.
        prefs->setAPIPixelType(yoltexlib::ePT_OGL_RGBA_8888, yoltexlib::eAPI_DX10);
        auto dialog = dialogFor(headerOf(64, 64));
        const std::vector<std::string> placeholders = {"n/a", "FLOAT", "UNORM", "UINT", "SNORM", "SINT", "SRGB"};
        EXPECT_EQ(items(dialog->dx10TypeList), placeholders);
        EXPECT_EQ(dialog->getPixelType(), -1);
        EXPECT_EQ(alertText(*dialog), "Please choose a pixel type.");
        // Picking an entry finds no type without a current button, so the type stays at -1 and
        // Encode stays disabled.
        dialog->dx10TypeList->setCurrentItem(2);
        dialog->handle(dialog->dx10TypeList, FXSEL(SEL_COMMAND, EncodingDialog::ID_DX10TYPE), nullptr);
        EXPECT_EQ(dialog->getPixelType(), -1);
        EXPECT_FALSE(dialog->encodeButton->isEnabled());
    }

} // namespace
