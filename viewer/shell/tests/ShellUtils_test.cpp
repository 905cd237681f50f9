// The viewer utilities the shell adds (number and colour fields, vector texts, the dialog wrappers), the
// animation step and the screenshot mode's answers.
#include "AnimationStep.h"
#include "FOXTestApp.h"
#include "StderrAnswerer.h"
#include "TovanUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // Most of these tests call free functions with fixed inputs and need no display; the last one
    // uses an application for its text fields and combo box. Each table or literal pins down one
    // edge, such as odd number texts, out-of-range colours, a wrapped clock or a missing slash.
    // The file dialog test swaps the global chooser for a scripted one, which leaves what it was
    // asked in g_LastCall, and removes it again at the end.
    TEST(ViewerShellUtils, ValidFloatAcceptsWholeFiniteNumbersOnly)
    {
        const struct
        {
            const char *pszText;
            // The second flag is the stricter check: it also demands a value from 0 to 1, so
            // "2.5E2" passes only the first.
            bool bValid, bZeroToOne;
        } cases[] = {
            {"", true, true},           {" 0.5", true, true},   {"1e-3", true, true},       {"2.5E2", true, false},
            {"0.5 ", false, false},     {"abc", false, false},  {"1.0000001", true, false}, {"1", true, true},
            {"0", true, true},          {"-0", true, true},     {"-0.1", true, false},      {"inf", false, false},
            {"-INF", false, false},     {"nan", false, false},  {"NaN", false, false},      {"1e999", false, false},
            {"infinity", false, false}, {"0x1p-2", true, true},
        };
        // Notable rows: an empty text is valid, a leading space is accepted but a trailing one is
        // not, "1.0000001" is still above 1 as a float, "1e999" overflows, and the hexadecimal
        // "0x1p-2" is 0.25.
        for (const auto &c : cases)
        {
            EXPECT_EQ(c.bValid, TovanUtils::ValidFloat(c.pszText)) << "'" << c.pszText << "'";
            EXPECT_EQ(c.bZeroToOne, TovanUtils::ValidFloatZeroToOne(c.pszText)) << "'" << c.pszText << "'";
        }
    }

    TEST(ViewerShellUtils, ColourBytesWrapInsteadOfClamping)
    {
        EXPECT_EQ(255, TovanUtils::ColourByte(1.0f));
        // 0.5 times 255 is 127.5, and the fraction is cut off, not rounded.
        EXPECT_EQ(127, TovanUtils::ColourByte(0.5f));
        EXPECT_EQ(0, TovanUtils::ColourByte(0.0f));
        EXPECT_EQ(50, TovanUtils::ColourByte(1.2f)); // 306 & 255
        EXPECT_EQ(0, TovanUtils::ColourByte(std::numeric_limits<float>::quiet_NaN()));
        // -255 keeps only its low byte, which is 1, where clamping would give 0.
        EXPECT_EQ(uint8_t(int16_t(-255) & 0xFF), TovanUtils::ColourByte(-1.0f));
        TovanUtils::ColourByte(1e30f); // defined for any value
    }

    TEST(ViewerShellUtils, VectorTextsUseSixSignificantDigits)
    {
        EXPECT_EQ(FXString("(1, 0.5, 1E-06)"), TovanUtils::AsString(YOLTVec3(1.0f, 0.5f, 0.000001f)));
        YOLTVec4 v;
        v.x = 0.25f;
        v.y = -2.0f;
        // Seven digits or more are rounded to six, so 123456789 prints as 1.23457E+08 with an
        // upper-case exponent.
        v.z = 123456789.0f;
        v.w = 1.0f;
        EXPECT_EQ(FXString("(0.25, -2, 1.23457E+08, 1)"), TovanUtils::AsString(v));
    }

    TEST(ViewerShellUtils, AnimationAdvancesByRateTimesElapsedAcrossTheWrap)
    {
        // The arguments are the current frame, frames per second, the time now and the time
        // before, both in milliseconds: 10 times 0.030 s is 0.3 frames.
        EXPECT_NEAR(0.3f, AdvanceAnimationFrame(0.0f, 10, 1030, 1000), 1e-6f);
        EXPECT_NEAR(5.3f, AdvanceAnimationFrame(5.0f, 10, 30, 0), 1e-6f);
        // The clock wrapped between the two readings: 4294967290 + 30 ms is 24.
        EXPECT_NEAR(0.3f, AdvanceAnimationFrame(0.0f, 10, 24u, 4294967290u), 1e-6f);
        // A rate of 0 holds the frame however much time passes.
        EXPECT_NEAR(2.0f, AdvanceAnimationFrame(2.0f, 0, 500, 0), 1e-6f);
    }

    TEST(ViewerShellUtils, ScreenshotModeAnswersEachBoxWithItsSafeChoice)
    {
        // Cancel is chosen wherever the box offers it, then No, and OK only when it is the sole
        // button.
        EXPECT_EQ(FXuint(MBOX_CLICKED_CANCEL), SafeAnswer(MBOX_SAVE_CANCEL_DONTSAVE));
        EXPECT_EQ(FXuint(MBOX_CLICKED_CANCEL), SafeAnswer(MBOX_OK_CANCEL));
        EXPECT_EQ(FXuint(MBOX_CLICKED_CANCEL), SafeAnswer(MBOX_YES_NO_CANCEL));
        EXPECT_EQ(FXuint(MBOX_CLICKED_NO), SafeAnswer(MBOX_YES_NO));
        EXPECT_EQ(FXuint(MBOX_CLICKED_OK), SafeAnswer(MBOX_OK));

        SMessageRequest request;
        request.uButtons = MBOX_YES_NO;
        request.sCaption = "File not found!";
        request.sText = "Cannot find 'a.gobo'.";
        // Capturing has to start before the call that prints.
        testing::internal::CaptureStderr();
        EXPECT_EQ(FXuint(MBOX_CLICKED_NO), AnswerOnStderr(request));
        // The box becomes one line, caption and text joined by a colon, while the return value
        // carries the answer.
        EXPECT_EQ("File not found!: Cannot find 'a.gobo'.\n", testing::internal::GetCapturedStderr());
    }

    // A scripted chooser: records what it was asked and picks a fixed file.
    struct SChooserCall
    {
        bool bSave = false;
        FXString sDirectory;
        // A global, because the chooser is a plain function pointer and has no object to record
        // into.
        bool bAllFiles = false, bSupported = false;
    } g_LastCall;

    bool ScriptedChooser(bool bSave, const FXString &, FXApp *, const char **, FXString &sFile, FXString &sDirectory,
                         bool bAllFiles, bool bSupportedFormats)
    {
        g_LastCall = {bSave, sDirectory, bAllFiles, bSupportedFormats};
        // Joined without adding a slash, so a directory passed without its final one would show up
        // as "/modelschosen.mek".
        sFile = sDirectory + "chosen.mek";
        return true;
    }

    TEST(ViewerShellUtils, FileDialogsGetADirectoryEndingInASlash)
    {
        TovanUtils::SetFileChooser(ScriptedChooser);
        FXString sFile, sDirectory = "/models";
        EXPECT_TRUE(TovanUtils::GetOpenFilename("Open Mek File", nullptr, nullptr, sFile, sDirectory, true, true));
        EXPECT_EQ(FXString("/models/"), g_LastCall.sDirectory);
        EXPECT_FALSE(g_LastCall.bSave);
        EXPECT_EQ(FXString("/models/chosen.mek"), sFile);
        // A directory that already ends in a slash must arrive unchanged, not with a second one.
        sDirectory = "/keep/";
        EXPECT_TRUE(TovanUtils::GetSaveFilename("Save Mek File", nullptr, nullptr, sFile, sDirectory, false, true));
        EXPECT_EQ(FXString("/keep/"), g_LastCall.sDirectory);
        EXPECT_TRUE(g_LastCall.bSave);
        // Restores the normal dialogs for the tests that follow.
        TovanUtils::SetFileChooser(nullptr);
    }

    class ViewerShellUtilsWidgets : public fox_test::CAppTest
    {
    };

    TEST_F(ViewerShellUtilsWidgets, ColourFieldsComboBoxAndBackground)
    {
        // The widgets are never created on the display; they only hold text, items and colours.
        auto *pWindow = new FXMainWindow(m_pApp, "fields");
        auto *pRed = new FXTextField(pWindow, 5);
        auto *pGreen = new FXTextField(pWindow, 5);
        auto *pBlue = new FXTextField(pWindow, 5);
        auto *pAlpha = new FXTextField(pWindow, 5);
        auto *pCombo = new FXComboBox(pWindow, 5);
        pRed->setText("1");
        pGreen->setText("0.5");
        pBlue->setText("0");
        pAlpha->setText("1.2");
        // A null alpha field means fully opaque, 255.
        EXPECT_EQ(FXRGBA(255, 127, 0, 255), TovanUtils::TextFieldsAsFXColour(pRed, pGreen, pBlue, nullptr));
        // Alpha wraps like the other channels: 1.2 gives 50.
        EXPECT_EQ(FXRGBA(255, 127, 0, 50), TovanUtils::TextFieldsAsFXColour(pRed, pGreen, pBlue, pAlpha));

        pCombo->appendItem("Point");
        pCombo->appendItem("Spot");
        TovanUtils::SetComboBoxItemCurrent(pCombo, "Spot");
        EXPECT_EQ(1, pCombo->getCurrentItem());
        // Index 1 was already current, so this shows only that a text in another case does not
        // move the selection away.
        TovanUtils::SetComboBoxItemCurrent(pCombo, "spot");
        EXPECT_EQ(1, pCombo->getCurrentItem());

        // An invalid field turns light red, a valid one white again.
        TovanUtils::SetValidBackgroundColour(false, pRed);
        EXPECT_EQ(FXRGBA(250, 200, 200, 255), pRed->getBackColor());
        TovanUtils::SetValidBackgroundColour(true, pRed);
        EXPECT_EQ(FXRGBA(255, 255, 255, 255), pRed->getBackColor());
        // Deletes the fields and the combo box with it, as children of the window.
        delete pWindow;
    }
}
