// The message-box seam: the toolkit's box by default, a scripted answerer while a test has one.
#include "MessageReporter.h"

#include "FOXTestApp.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"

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
        // Gone: the toolkit's box is back.
        fox_test::CModalScript script(pApp);
        script.Then(FXMessageBox::ID_CLICKED_OK);
        EXPECT_EQ(FXuint(MBOX_CLICKED_OK), ReportMessage(pApp, EMessageKind::Information, MBOX_OK, "Info", "Done."));
        EXPECT_EQ(1, script.Ended());
    }
}
