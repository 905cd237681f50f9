// The message-box seam: the toolkit's box by default, a scripted answerer while a test has one, and in test
// programs a failure for a box no script answers.
#include "MessageReporter.h"

#include "BoxText.h"

#include "FOXTestApp.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{
    // The texts of the labels inside a window.
    bool HasLabel(FXWindow *pWindow, const FXString &sText)
    {
        for (FXWindow *w = pWindow->getFirst(); w; w = w->getNext())
        {
            if (FXLabel *p = dynamic_cast<FXLabel *>(w); p && p->getText() == sText)
                return true;
            if (HasLabel(w, sText))
                return true;
        }
        return false;
    }

    TEST(ReportMessage, ShowsTheToolkitBoxWithTheTextAsGivenAndReturnsTheButton)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        const FXString sText = "100% of %s done\nsecond line";
        fox_test::CToolkitMessageBoxes toolkit;
        fox_test::CModalScript script(pApp);
        script.Then(FXMessageBox::ID_CLICKED_CANCEL,
                    [&](FXWindow *pModal)
                    {
                        EXPECT_NE(nullptr, dynamic_cast<FXMessageBox *>(pModal));
                        EXPECT_STREQ("Caption", static_cast<FXTopWindow *>(pModal)->getTitle().text());
                        EXPECT_TRUE(HasLabel(pModal, sText));
                    });
        EXPECT_EQ(FXuint(MBOX_CLICKED_CANCEL),
                  ReportMessage(pApp, EMessageKind::Warning, MBOX_OK_CANCEL, "Caption", sText));
        EXPECT_EQ(1, script.Ended());
    }

    // A save's warning names a copy by its whole path and says why in a sentence: the toolkit's box shows it in
    // lines that fit the screen, where the one line given would run past both edges.
    TEST(ReportMessage, TheToolkitBoxBreaksALongLineToFitTheScreen)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        const std::string sFolder = "/home/artist/projects/harbour-scene/models/exported/characters/";
        const FXString sText = ("Removed " + sFolder + "model.mek.~olda8e291-llrq13s6aqhv: a save of " + sFolder +
                                "model.mek through another of its names that ended early kept its old bytes there, "
                                "and the file holds bytes written since, which it keeps.")
                                   .c_str();
        fox_test::CToolkitMessageBoxes toolkit;
        fox_test::CModalScript script(pApp);
        script.Then(FXMessageBox::ID_CLICKED_OK,
                    [&](FXWindow *pModal)
                    {
                        EXPECT_TRUE(HasLabel(pModal, WrapBoxText(sText.text()).c_str()));
                        EXPECT_LE(pModal->getWidth(), pApp->getRootWindow()->getWidth());
                    });
        ReportMessage(pApp, EMessageKind::Warning, MBOX_OK, "Save", sText);
        EXPECT_EQ(1, script.Ended());
    }

    template<class T>
    T *FindChild(FXWindow *pWindow)
    {
        for (FXWindow *w = pWindow->getFirst(); w; w = w->getNext())
        {
            if (T *p = dynamic_cast<T *>(w))
                return p;
            if (T *p = FindChild<T>(w))
                return p;
        }
        return nullptr;
    }

    // A list of hundreds of files would make the toolkit's box taller than the screen, its first lines above the
    // top: the box keeps to the screen and shows the text in an area that scrolls, at its first line, over a
    // window and on its own.
    TEST(ReportMessage, ABoxTallerThanTheScreenScrollsItsTextFromTheFirstLine)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        FXMainWindow window(pApp, "Owner", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 300);
        window.create();
        window.show(PLACEMENT_SCREEN);
        std::string sText =
            "The model was saved in /home/artist/away, and these files it names stay in /home/artist/R&D:";
        for (int i = 0; i < 300; ++i)
            sText += "\n    textures/stone_wall_" + std::to_string(i) + "_diffuse_with_a_long_name.png";
        sText += "\n\nCopy them beside the model to see it with them.";
        const int nScreenHeight = pApp->getRootWindow()->getHeight();
        fox_test::CToolkitMessageBoxes toolkit;
        for (bool bOverWindow : {true, false})
        {
            SCOPED_TRACE(bOverWindow ? "over a window" : "on its own");
            fox_test::CModalScript script(pApp);
            script.Then(FXMessageBox::ID_CLICKED_OK,
                        [&](FXWindow *pModal)
                        {
                            EXPECT_NE(nullptr, dynamic_cast<FXMessageBox *>(pModal));
                            EXPECT_GE(pModal->getY(), 0);
                            EXPECT_LE(pModal->getY() + pModal->getHeight(), nScreenHeight);
                            EXPECT_LE(pModal->getX() + pModal->getWidth(), pApp->getRootWindow()->getWidth());
                            FXText *pText = FindChild<FXText>(pModal);
                            ASSERT_NE(nullptr, pText);
                            EXPECT_EQ(FXString(WrapBoxText(sText).c_str()), pText->getText()) << "the whole text";
                            EXPECT_TRUE(pText->isPosVisible(0));
                            EXPECT_GT(pText->getVisibleRows(), 20);
                            EXPECT_LT(pText->getVisibleRows(), 301);
                            // No line needs the horizontal scroll bar.
                            EXPECT_LE(pText->getContentWidth(), pText->getViewportWidth());
                            EXPECT_FALSE(HasLabel(pModal, sText.c_str()));
                        });
            if (bOverWindow)
                ReportMessage(&window, EMessageKind::Warning, MBOX_OK, "Save File", sText.c_str());
            else
                ReportMessage(pApp, EMessageKind::Warning, MBOX_OK, "Save File", sText.c_str());
            EXPECT_EQ(1, script.Ended());
        }
    }

    // A command to copy, on a line that begins with a tab, is shown on one line: in the label where the box fits the
    // screen, else in an area as wide as the screen that scrolls sideways to its end, every line in view.
    TEST(ReportMessage, ALineThatBeginsWithATabStaysOneLine)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        const int nScreenWidth = pApp->getRootWindow()->getWidth();
        const std::string sFolder = "/home/artist/.local/state/corvane-tools/";
        for (const size_t nFolders : {size_t(0), size_t(12)})
        {
            std::string sFile = "/home/artist/projects/harbour";
            for (size_t i = 0; i < nFolders; ++i)
                sFile += "/models-exported-" + std::to_string(i);
            sFile += "/a.vert";
            const std::string sCommand =
                "cp '" + sFolder + "20261217T145647.409888720Z-65024-10952760-81x8naskk27o.old' '" + sFile + "'";
            const std::string sText =
                sFile + " is torn.\nTo put its old bytes back:\n\t" + sCommand + "\nA save removes them.";
            const bool bFits = nFolders == 0;
            SCOPED_TRACE(bFits ? "the box fits the screen" : "the line is wider than the screen");
            fox_test::CToolkitMessageBoxes toolkit;
            fox_test::CModalScript script(pApp);
            script.Then(FXMessageBox::ID_CLICKED_OK,
                        [&](FXWindow *pModal)
                        {
                            const std::string sShown = WrapBoxText(sText);
                            EXPECT_NE(std::string::npos, sShown.find("\n    " + sCommand + "\n")) << sShown;
                            EXPECT_GE(pModal->getX(), 0);
                            EXPECT_LE(pModal->getX() + pModal->getWidth(), nScreenWidth);
                            FXText *pText = FindChild<FXText>(pModal);
                            EXPECT_EQ(bFits, HasLabel(pModal, sShown.c_str()));
                            ASSERT_EQ(bFits, pText == nullptr);
                            if (bFits)
                                return;
                            EXPECT_EQ(FXString(sShown.c_str()), pText->getText());
                            EXPECT_GT(pText->getContentWidth(), pText->getViewportWidth()) << "it scrolls sideways";
                            EXPECT_GE(pText->getViewportHeight(), pText->getContentHeight()) << "every line in view";
                        });
            ReportMessage(pApp, EMessageKind::Warning, MBOX_OK, "Torn file", sText.c_str());
            EXPECT_EQ(1, script.Ended());
        }
    }

    TEST(ReportMessage, AScriptedAnswererRecordsAndAnswersUntilItGoes)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        FXMainWindow window(pApp, "Owner");
        {
            fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
            messages.Answer(MBOX_CLICKED_YES);
            EXPECT_EQ(FXuint(MBOX_CLICKED_YES),
                      ReportMessage(&window, EMessageKind::Question, MBOX_YES_NO, "Save?", "Save changes?"));
            EXPECT_EQ(FXuint(MBOX_CLICKED_NO), ReportMessage(pApp, EMessageKind::Error, MBOX_YES_NO, "Again", "Text"));
            ASSERT_EQ(2u, messages.Shown().size());
            EXPECT_EQ(EMessageKind::Question, messages.Shown()[0].eKind);
            EXPECT_EQ(FXuint(MBOX_YES_NO), messages.Shown()[0].uButtons);
            EXPECT_EQ("Save?", messages.Shown()[0].sCaption);
            EXPECT_EQ("Save changes?", messages.Shown()[0].sText);
            EXPECT_EQ(EMessageKind::Error, messages.Shown()[1].eKind);
        }
        // Gone: the default is back, here the toolkit's box.
        fox_test::CToolkitMessageBoxes toolkit;
        fox_test::CModalScript script(pApp);
        script.Then(FXMessageBox::ID_CLICKED_OK);
        EXPECT_EQ(FXuint(MBOX_CLICKED_OK), ReportMessage(pApp, EMessageKind::Information, MBOX_OK, "Info", "Done."));
        EXPECT_EQ(1, script.Ended());
    }

    // In a test program a box that no script answers fails the test with its caption and text, at once: it gets
    // the button that changes least and no box waits for a click.
    TEST(ReportMessage, ABoxNoScriptAnswersFailsTheTestNamingIt)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        const struct
        {
            FXuint uButtons, uExpected;
        } cases[] = {
            {MBOX_OK, MBOX_CLICKED_OK},
            {MBOX_YES_NO, MBOX_CLICKED_NO},
            {MBOX_YES_NO_CANCEL, MBOX_CLICKED_CANCEL},
            {MBOX_SAVE_CANCEL_DONTSAVE, MBOX_CLICKED_CANCEL},
        };
        for (const auto &c : cases)
        {
            FXuint uAnswer = 0;
            EXPECT_NONFATAL_FAILURE(
                uAnswer = ReportMessage(pApp, EMessageKind::Error, c.uButtons, "Conversion Failed", "No file."),
                "A message box that no script answers: \"Conversion Failed\": No file.");
            EXPECT_EQ(c.uExpected, uAnswer);
        }
    }
}
