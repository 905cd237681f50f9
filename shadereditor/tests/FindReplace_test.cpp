// The find and replace bar driven through its fields, check boxes and commands: the expression check, histories,
// the timed status messages, Return in each field, "Search in" and replace all across tabs.
#include "ReplaceToolbar.h"
#include "ShaderEditor.h"

#include "FOXTestApp.h"

#include <gtest/gtest.h>

#include <fxkeys.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace
{
    // Fixture holding a live main window with a status line, a dock site, an editor and the bar
    // under test. Tests drive the bar through FOX messages sent straight to handle(), so no event
    // loop has to run between an action and its check.
    class FindReplace : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            // A skip in the base SetUp only returns from that function, so it has to be tested
            // here too. TearDown still runs after a skip.
            if (IsSkipped())
                return;
            m_pWindow = new FXMainWindow(m_pApp, "Find", nullptr, nullptr, DECOR_ALL, 0, 0, 1000, 600);
            m_pStatus = (new FXStatusBar(m_pWindow, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X))->getStatusLine();
            FXDockSite *pDock = new FXDockSite(m_pWindow, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
            m_pEditor = new CShaderEditor(m_pWindow, nullptr, 0, LAYOUT_FILL);
            m_pBar = new CReplaceToolbar(m_pEditor, pDock, m_pStatus);
            // Stands in as the sender of update messages; see Enabled().
            m_pProbe = new FXButton(m_pWindow, "probe");
            m_pWindow->create();
            m_pWindow->show();
            fox_test::Settle(m_pApp);
        }
        void TearDown() override
        {
            // Deleting the main window deletes its child windows, the editor and the bar's dock
            // site among them. After a skipped SetUp the pointer is still null and the delete does
            // nothing.
            delete m_pWindow;
            // Removed after each test so that settings stored by one cannot change the starting
            // state of the next.
            std::remove((fox_test::TestHome() + "/.foxrc/Tessaline Technologies/YOLShaderEditor").c_str());
        }

        // Adds a fragment shader tab with the given text. The cursor goes to 0 so that a following
        // search starts at the top.
        CShaderTabPage *Tab(const char *pszText)
        {
            CShaderTabPage *pTab = m_pEditor->AddNew(CShaderTabPage::eGLSLESFragment);
            pTab->GetTextBox()->setText(FXString(pszText));
            pTab->GetTextBox()->setCursorPos(0);
            return pTab;
        }
        // Types into a field key by key, as a user would: the data target takes each change, the bar recompiles.
        void Type(CComboBox *pField, const char *pszText)
        {
            // setText without its notify argument sends no change message, so the bar first hears
            // of a change with the first key. An empty pszText would clear the field silently.
            pField->GetTextField()->setText("");
            for (const char *p = pszText; *p; ++p)
            {
                const char aText[2] = {*p, 0};
                FXEvent event{};
                event.type = SEL_KEYPRESS;
                // Going through FXuchar keeps a character above 127 from being sign-extended: 0xE9
                // stays 0xE9 and does not become 0xFFFFFFE9 where char is signed.
                event.code = FXuint(FXuchar(*p));
                event.text = aText;
                pField->GetTextField()->handle(nullptr, FXSEL(SEL_KEYPRESS, 0), &event);
            }
        }
        void TypeFind(const char *pszText) { Type(m_pBar->GetFindField(), pszText); }
        void TypeReplace(const char *pszText) { Type(m_pBar->GetReplaceField(), pszText); }
        // Looks exactly two levels down, at the children of the bar's children, and compares the
        // whole label. A label that matches nothing is ignored without a failure, so a renamed
        // check box shows up only in later expectations. TRUE makes setCheck notify the target, as
        // a click would.
        void Check(const char *pszLabel, bool bOn)
        {
            for (FXWindow *p = m_pBar->getFirst(); p; p = p->getNext())
                for (FXWindow *q = p->getFirst(); q; q = q->getNext())
                    if (FXCheckButton *pBox = dynamic_cast<FXCheckButton *>(q))
                        if (pBox->getText() == pszLabel)
                            pBox->setCheck(bOn, TRUE);
        }
        // Asks the bar for a command's state the way FOX's GUI update does: the handler answers by
        // enabling or disabling the sender, here the probe. The probe keeps its last state, so an
        // id that gets no answer would report the result of the previous call.
        bool Enabled(FXSelector id)
        {
            m_pBar->handle(m_pProbe, FXSEL(SEL_UPDATE, id), nullptr);
            return m_pProbe->isEnabled();
        }
        void Command(FXSelector id) { m_pBar->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
        // Sends a key by its code alone, without text, for keys that act instead of inserting a
        // character.
        void Key(FXTextField *pField, FXuint code)
        {
            FXEvent event{};
            event.type = SEL_KEYPRESS;
            event.code = code;
            pField->handle(nullptr, FXSEL(SEL_KEYPRESS, 0), &event);
        }
        // False turns off the fallback to the word at the cursor, so an empty string means that
        // nothing is selected.
        FXString Selected() { return m_pEditor->GetSelectionOrWord(false); }

        FXMainWindow *m_pWindow = nullptr;
        FXStatusLine *m_pStatus = nullptr;
        CShaderEditor *m_pEditor = nullptr;
        CReplaceToolbar *m_pBar = nullptr;
        FXButton *m_pProbe = nullptr;
        std::vector<int> m_vCounts{1}; // a profile tab's counts
    };
}

TEST_F(FindReplace, ExpressionErrorsColourTheFieldAndDisableTheCommands)
{
    Tab("a(b)\n");
    EXPECT_FALSE(Enabled(CReplaceToolbar::ID_FIND)) << "an empty find text does not compile";
    Check("Expression", true);
    TypeFind("(");
    EXPECT_FALSE(m_pBar->IsRexValid());
    EXPECT_EQ(FXRGB(255, 192, 192), m_pBar->GetFindField()->getBackColor());
    EXPECT_STREQ(FXRex::getError(REGERR_PAREN), m_pBar->GetFindField()->getTipText().text());
    for (FXSelector id : {CReplaceToolbar::ID_FIND, CReplaceToolbar::ID_REPLACE, CReplaceToolbar::ID_REPLACE_ALL})
        EXPECT_FALSE(Enabled(id)) << id;

    // The text is not typed again, so the check box alone must trigger the recompile.
    Check("Expression", false); // verbatim: "(" is an ordinary character
    EXPECT_TRUE(m_pBar->IsRexValid());
    EXPECT_EQ(m_pApp->getBackColor(), m_pBar->GetFindField()->getBackColor());
    EXPECT_STREQ(FXRex::getError(REGERR_OK), m_pBar->GetFindField()->getTipText().text());
    for (FXSelector id : {CReplaceToolbar::ID_FIND, CReplaceToolbar::ID_REPLACE, CReplaceToolbar::ID_REPLACE_ALL})
        EXPECT_TRUE(Enabled(id)) << id;
    Command(CReplaceToolbar::ID_FIND);
    EXPECT_STREQ("(", Selected().text());

    // Without "Match case" Foo finds foo; with it, not.
    Tab("x foo\n");
    TypeFind("Foo");
    EXPECT_EQ(CEnhancedText::eFindWrap, m_pBar->GetSearchFlags());
    Command(CReplaceToolbar::ID_FIND);
    EXPECT_STREQ("foo", Selected().text());
    Check("Match case", true);
    // The earlier hit is still selected. Without clearing it, a search that finds nothing would
    // leave "foo" to be read as a match.
    m_pEditor->GetCurrentTab()->GetTextBox()->setCursorPos(0);
    m_pEditor->KillTextSelection();
    Command(CReplaceToolbar::ID_FIND);
    EXPECT_STREQ("", Selected().text());
}

TEST_F(FindReplace, Histories)
{
    // The list goes from a to b, a and then to a, b: the repeated "a" moves up and adds no third
    // entry.
    for (const char *psz : {"a", "b", "a"})
        m_pBar->AddString(CReplaceToolbar::eSearch, psz);
    CComboBox *pFind = m_pBar->GetFindField();
    ASSERT_EQ(2, pFind->getNumItems());
    EXPECT_STREQ("a", pFind->getItemText(0).text()) << "found further down: moved to the top";
    EXPECT_STREQ("b", pFind->getItemText(1).text());
    m_pBar->AddString(CReplaceToolbar::eSearch, "A");
    EXPECT_EQ(3, pFind->getNumItems()) << "case-sensitive";
    // Three entries plus 25 new ones make 28, cut to 20. The newest is on top, so the list runs
    // from 24 down to 5, and 0 to 4 are dropped along with "A", "a" and "b".
    for (int i = 0; i < 25; ++i)
        m_pBar->AddString(CReplaceToolbar::eSearch, FXStringVal(i));
    EXPECT_EQ(20, pFind->getNumItems());
    EXPECT_STREQ("24", pFind->getItemText(0).text());
    EXPECT_STREQ("5", pFind->getItemText(19).text()) << "the oldest went";
    EXPECT_EQ(8, pFind->getNumVisible());
    EXPECT_EQ(0, m_pBar->GetReplaceField()->getNumItems()) << "each field its own history";
}

TEST_F(FindReplace, TimedStatusTexts)
{
    Tab("abc\n");
    TypeFind("zzz");
    Command(CReplaceToolbar::ID_FIND);
    EXPECT_STREQ("Could not find 'zzz'", m_pStatus->getNormalText().text());
    EXPECT_EQ(m_pApp->getSelbackColor(), m_pStatus->getBackColor());
    // Shorter than the 500 ms highlight, so the first timeout is still pending with about 200 ms
    // left. Had the second failure not restarted it, the check on nBlink would fail.
    usleep(300000);
    // A second failure restarts both timeouts: each has its whole time left, less what has passed since.
    const auto tRestart = std::chrono::steady_clock::now();
    Command(CReplaceToolbar::ID_FIND);
    const FXuint nClear = m_pApp->remainingTimeout(m_pBar, CReplaceToolbar::ID_STATUS_CLEAR);
    const FXuint nBlink = m_pApp->remainingTimeout(m_pBar, CReplaceToolbar::ID_STATUS_BLINK);
    // Measured after both reads and rounded up, plus 1 ms, so it is never less than the time that
    // passed before them. Adding it to the remaining time also avoids an unsigned subtraction: 480
    // left and 21 passed satisfy a limit of 500.
    const FXuint nPassed =
        FXuint(std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tRestart).count()) + 1;
    EXPECT_GE(nClear + nPassed, CReplaceToolbar::kClearMs);
    EXPECT_GE(nBlink + nPassed, CReplaceToolbar::kBlinkMs);

    // Longer than the highlight, which is therefore due when runWhileEvents runs the expired
    // timeouts. The text has its own, later timeout and must still be there.
    usleep(600000);
    m_pApp->runWhileEvents();
    EXPECT_EQ(m_pApp->getBaseColor(), m_pStatus->getBackColor()) << "the highlight ends after 500 ms";
    EXPECT_STREQ("Could not find 'zzz'", m_pStatus->getNormalText().text());
    // Delivered by hand to spare the test the full wait.
    m_pBar->handle(nullptr, FXSEL(SEL_TIMEOUT, CReplaceToolbar::ID_STATUS_CLEAR), nullptr);
    EXPECT_STREQ("Ready", m_pStatus->getNormalText().text());
}

TEST_F(FindReplace, ReturnInEachField)
{
    Tab("foo bar foo\n");
    TypeFind("foo");
    TypeReplace("baz");
    Key(m_pBar->GetReplaceField()->GetTextField(), KEY_Return);
    EXPECT_STREQ("", Selected().text()) << "Return in the replace field starts nothing";
    EXPECT_STREQ("foo bar foo\n", m_pEditor->GetCurrentTab()->GetText().text());

    Key(m_pBar->GetFindField()->GetTextField(), KEY_Return);
    EXPECT_STREQ("foo", Selected().text());
    // The first "foo" ends at 3. Had one Return been handled twice, the cursor would be at 11, the
    // end of the second.
    EXPECT_EQ(3, m_pEditor->GetCurrentTab()->GetTextBox()->getCursorPos()) << "one search, from the start";
    Key(m_pBar->GetFindField()->GetTextField(), KEY_KP_Enter);
    EXPECT_EQ(11, m_pEditor->GetCurrentTab()->GetTextBox()->getCursorPos());
    // Both searches used the same text, which the history keeps once.
    EXPECT_EQ(1, m_pBar->GetFindField()->getNumItems());

    // Coming back to a field selects its text, so typing replaces it; its arrow never takes the focus.
    FXTextField *pField = m_pBar->GetFindField()->GetTextField();
    // Dropped first, so that a selection seen afterwards can only come from the focus message.
    pField->killSelection();
    FXEvent event{};
    pField->handle(nullptr, FXSEL(SEL_FOCUSIN, 0), &event);
    EXPECT_TRUE(pField->hasSelection());
    // Counted because the loop would pass without checking anything if no arrow button were found.
    int nArrows = 0;
    for (FXWindow *p = m_pBar->GetFindField()->getFirst(); p; p = p->getNext())
        if (dynamic_cast<FXMenuButton *>(p))
        {
            ++nArrows;
            EXPECT_FALSE(p->canFocus());
        }
    EXPECT_EQ(1, nArrows);
}

TEST_F(FindReplace, SearchInSelectionAndReplaceAllAcrossTabs)
{
    CShaderTabPage *pFirst = Tab("int x;\n");
    Tab("x = 1;\n");
    CShaderTabPage *pThird = Tab("y = x;\n");
    // The profile tab comes after the three documents, at index 3, and shows the text of pThird,
    // so it holds an "x" that must survive.
    m_pEditor->AddProfileTab(pThird, m_vCounts, 1, 0, 0);
    m_pEditor->SetCurrent(pFirst, true);

    // A selection offers "Selection", where only Replace all works; without one the choice falls back.
    pFirst->GetTextBox()->setSelection(0, 3);
    // The update message makes the bar rebuild the choices to suit the current selection. It is
    // sent by hand, as the item count is read right away.
    m_pBar->handle(m_pBar->GetSearchInList(), FXSEL(SEL_UPDATE, CReplaceToolbar::ID_SEARCH_IN), nullptr);
    ASSERT_EQ(3, m_pBar->GetSearchInList()->getNumItems());
    m_pBar->GetSearchInList()->setCurrentItem(CReplaceToolbar::eSelection, TRUE);
    TypeFind("x");
    EXPECT_EQ(CEnhancedText::eFindInSelection, m_pBar->GetSearchFlags());
    EXPECT_FALSE(Enabled(CReplaceToolbar::ID_FIND));
    EXPECT_FALSE(Enabled(CReplaceToolbar::ID_REPLACE));
    EXPECT_TRUE(Enabled(CReplaceToolbar::ID_REPLACE_ALL));
    m_pEditor->KillTextSelection();
    m_pBar->handle(m_pBar->GetSearchInList(), FXSEL(SEL_UPDATE, CReplaceToolbar::ID_SEARCH_IN), nullptr);
    EXPECT_EQ(2, m_pBar->GetSearchInList()->getNumItems());
    EXPECT_EQ(CEnhancedText::eFindWrap, m_pBar->GetSearchFlags()) << "back to the current tab";

    // Replace all over the three document tabs; the profile tab is read-only and left alone.
    m_pBar->GetSearchInList()->setCurrentItem(CReplaceToolbar::eAllTabs, TRUE);
    EXPECT_EQ(CShaderEditor::kFindAllTabs, m_pBar->GetSearchFlags());
    TypeReplace("z");
    Command(CReplaceToolbar::ID_REPLACE_ALL);
    // One "x" in each document tab gives 3. The fourth, in the profile tab, is neither replaced
    // nor counted, which is also why the second run reports 0.
    EXPECT_STREQ("Replaced 3 occurrences of 'x'", m_pStatus->getNormalText().text());
    EXPECT_STREQ("y = z;\n", pThird->GetText().text());
    EXPECT_STREQ("y = x;\n", m_pEditor->GetTab(3)->GetText().text());
    Command(CReplaceToolbar::ID_REPLACE_ALL);
    EXPECT_STREQ("Replaced 0 occurrences of 'x'", m_pStatus->getNormalText().text());
}

TEST_F(FindReplace, ShowTakesAOneLineSelectionOrTheWord)
{
    CShaderTabPage *pTab = Tab("alpha beta\ngamma\n");
    m_pBar->hide();
    // "beta" covers positions 6 to 9, so 7 lies inside the word.
    pTab->GetTextBox()->setCursorPos(7); // in "beta"
    m_pBar->show();
    EXPECT_STREQ("beta", m_pBar->GetFindField()->getText().text());
    EXPECT_TRUE(m_pBar->shown());
    // The first line takes 11 characters with its newline, so 14 reaches into "gamma". Such a
    // selection is not taken over and the field keeps its text.
    pTab->GetTextBox()->setSelection(0, 14); // two lines
    m_pBar->show();
    EXPECT_STREQ("beta", m_pBar->GetFindField()->getText().text());
    pTab->GetTextBox()->setSelection(11, 3);
    m_pBar->show();
    EXPECT_STREQ("gam", m_pBar->GetFindField()->getText().text());
    // Nothing was typed in this test, so the expression can only have been compiled from the text
    // that show() put in the field.
    EXPECT_TRUE(m_pBar->IsRexValid());

    // The editor hides the bar with its last tab.
    m_pEditor->CloseAll();
    EXPECT_FALSE(m_pBar->shown());
}
