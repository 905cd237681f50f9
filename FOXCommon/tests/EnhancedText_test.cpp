// The undoable text widget driven by key events and messages: undo records and their merging, block indent and
// outdent, Shift+Backspace, the search, and the commands it disables while read-only.
#include "EnhancedText.h"

#include "FOXTestApp.h"

#include <fxkeys.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Records the message types and ids it receives, and what update handlers answer it.
    class CRecorder : public FXObject
    {
    public:
        long onDefault(FXObject *, FXSelector sel, void *) override
        {
            m_vMessages.push_back(sel);
            return 1;
        }
        int Count(FXuint uType) const
        {
            int n = 0;
            for (FXSelector sel : m_vMessages)
                n += FXSELTYPE(sel) == uType;
            return n;
        }
        std::vector<FXSelector> m_vMessages;
    };

    class EnhancedTextTest : public fox_test::CAppTest
    {
    protected:
        static constexpr FXSelector kOwnerId = 7;

        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            m_pWindow = new FXMainWindow(m_pApp, "Text", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 300);
            m_pText = new CEnhancedText(m_pWindow, &m_owner, kOwnerId, LAYOUT_FILL);
            m_pText->setTabColumns(4);
            m_pText->SetUndoList(&m_undo);
            m_pWindow->create();
            m_pWindow->show();
        }
        void TearDown() override
        {
            delete m_pWindow;
            m_undo.clear();
        }

        void Key(FXuint uCode, FXuint uState = 0, const char *pszText = "")
        {
            FXEvent event;
            event.type = SEL_KEYPRESS;
            event.code = uCode;
            event.state = uState;
            event.text = pszText;
            m_pText->handle(m_pText, FXSEL(SEL_KEYPRESS, 0), &event);
        }
        void Type(const std::string &s)
        {
            for (char c : s)
                Key(FXuint(c), 0, std::string(1, c).c_str());
        }
        void SetText(const char *pszText)
        {
            m_pText->setText(pszText);
            m_undo.clear();
        }
        std::string Text() const { return m_pText->getText().text(); }
        void Command(FXSelector id) { m_pText->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }

        CRecorder m_owner;
        FXUndoList m_undo;
        FXMainWindow *m_pWindow = nullptr;
        CEnhancedText *m_pText = nullptr;
    };
}

TEST_F(EnhancedTextTest, TypingMergesIntoOneUndoStep)
{
    Type("abc");
    EXPECT_EQ(1, m_undo.undoCount());
    EXPECT_EQ("Undo Insert", std::string(m_undo.undoName().text()));
    m_undo.undo();
    EXPECT_EQ("", Text());

    // A third character typed away from the run is a step of its own...
    SetText("");
    Type("ab");
    m_pText->setCursorPos(0);
    Type("c");
    EXPECT_EQ("cab", Text());
    EXPECT_EQ(2, m_undo.undoCount());
    // ...while moving away and back to right behind the run still merges.
    SetText("");
    Type("ab");
    m_pText->setCursorPos(0);
    m_pText->setCursorPos(2);
    Type("c");
    EXPECT_EQ("abc", Text());
    EXPECT_EQ(1, m_undo.undoCount());

    // Overstriking deletes as well as inserts: never merged.
    SetText("abcd");
    m_pText->setCursorPos(0);
    Type("x");
    m_pText->setOverstrike(TRUE);
    Type("y");
    EXPECT_EQ("xybcd", Text());
    EXPECT_EQ(2, m_undo.undoCount());
    EXPECT_EQ("Undo Replace", std::string(m_undo.undoName().text()));
    m_pText->setOverstrike(FALSE);
}

TEST_F(EnhancedTextTest, UndoRedoNotifyTheOwnerWithoutNewRecords)
{
    Type("ab");
    EXPECT_EQ(2, m_owner.Count(SEL_REPLACED)) << "typing replaces nothing by one character";
    for (FXSelector sel : m_owner.m_vMessages)
        EXPECT_EQ(kOwnerId, FXSELID(sel)) << "every notice reaches the owner under its selector";

    m_undo.undo();
    EXPECT_EQ("", Text());
    EXPECT_EQ(0, m_pText->getCursorPos()) << "the cursor goes to the end of the restored text";
    m_undo.redo();
    EXPECT_EQ("ab", Text());
    EXPECT_EQ(2, m_pText->getCursorPos());
    EXPECT_EQ(1, m_undo.undoCount());
    EXPECT_EQ(4, m_owner.Count(SEL_REPLACED)) << "undo and redo reach the owner as ordinary change notices";
}

TEST_F(EnhancedTextTest, OutdentTableAtTabWidthFour)
{
    // two blanks and a tab lose 3; six blanks lose 4; a tab loses 1; a plain x nothing; trailing blanks at the
    // end of the text lose what the scan counted there
    SetText("  \tx\n      x\n\tx\nx\n  ");
    m_pText->setCursorPos(15); // on the fourth line's x
    m_pText->setSelection(0, m_pText->getLength());
    Command(CEnhancedText::ID_OUTDENT);
    EXPECT_EQ("x\n  x\nx\nx\n", Text());
    EXPECT_EQ(7, m_pText->getCursorPos()) << "the cursor stays on its character";
    EXPECT_EQ(1, m_undo.undoCount());
    m_undo.undo();
    EXPECT_EQ("  \tx\n      x\n\tx\nx\n  ", Text());
    EXPECT_EQ(15, m_pText->getCursorPos()) << "a block edit undoes without moving the cursor";
}

TEST_F(EnhancedTextTest, TabKeysOnThreeLines)
{
    SetText("a\nb\nc\nd");
    m_pText->setSelection(0, 6); // ends at column 0 of the fourth line, which stays alone
    Key(KEY_Tab);
    EXPECT_EQ("\ta\n\tb\n\tc\nd", Text());
    Key(KEY_Tab, SHIFTMASK);
    EXPECT_EQ("a\nb\nc\nd", Text());
    Key(KEY_Tab, CONTROLMASK);
    EXPECT_EQ("    a\n    b\n    c\nd", Text());
    Key(KEY_ISO_Left_Tab, SHIFTMASK);
    EXPECT_EQ("a\nb\nc\nd", Text());
    EXPECT_EQ(4, m_undo.undoCount());

    // Without a selection Tab is the text's own: one tab at the cursor.
    m_pText->killSelection();
    m_pText->setCursorPos(1);
    Key(KEY_Tab, 0, "\t");
    EXPECT_EQ("a\t\nb\nc\nd", Text());
}

TEST_F(EnhancedTextTest, ShiftBackspace)
{
    SetText("abcd");
    m_pText->setCursorPos(3);
    Key(KEY_BackSpace, SHIFTMASK);
    EXPECT_EQ("abd", Text());

    // Inside a selection the text deletes the selection, as for Backspace.
    m_pText->setSelection(0, 2);
    m_pText->setCursorPos(1);
    Key(KEY_BackSpace, SHIFTMASK);
    EXPECT_EQ("d", Text());
}

TEST_F(EnhancedTextTest, FindTxtTable)
{
    struct SCase
    {
        const char *pszText;
        const char *pszPattern;
        int nRexMode;
        int nFlags;
        int nPos;
        int nSelBegin, nSelEnd;
        bool bFound;
        int nBegin, nEnd;
        const char *pszReplacement;
    } aCases[] = {
        // the underscore is no delimiter
        {"foo_bar foo", "foo", REX_VERBATIM, 32, 0, 0, 0, true, 8, 11, "r"},
        // wrap finds a match before the position; without wrap nothing
        {"foo abc", "foo", REX_VERBATIM, 2, 4, 0, 0, true, 0, 3, "r"},
        {"foo abc", "foo", REX_VERBATIM, 0, 4, 0, 0, false, -1, -1, ""},
        // backward from the position
        {"foo foo foo", "foo", REX_VERBATIM, 1, 6, 0, 0, true, 4, 7, "r"},
        // captures expand the replacement
        {"xxab", "(a)b", REX_CAPTURE, 8, 0, 0, 0, true, 2, 4, "a"},
        // whole words searched forward: flag 32 must not turn the matcher backward
        {"foo foo", "foo", REX_VERBATIM, 32, 0, 0, 0, true, 0, 3, "r"},
        // within the selection only: not before it, not across its end
        {"foo foo foo", "foo", REX_VERBATIM, 64, 0, 3, 8, true, 4, 7, "r"},
        {"foo foo foo", "foo", REX_VERBATIM, 64, 0, 5, 10, false, -1, -1, ""},
        // flag 64 is no "not at line start" for the matcher: ^ still matches at a line start inside the range
        {"ab\nab", "^ab", REX_NORMAL, 64, 0, 3, 5, true, 3, 5, "r"},
    };
    for (const SCase &c : aCases)
    {
        SetText(c.pszText);
        m_pText->setSelection(c.nSelBegin, c.nSelEnd - c.nSelBegin);
        const FXRex rex(c.pszPattern, c.nRexMode);
        int nBegin = -1, nEnd = -1;
        FXString sOut = "untouched";
        const FXString sReplacement = (c.nFlags & 8) ? "\\1" : "r";
        EXPECT_EQ(c.bFound, m_pText->FindTxt(rex, c.nFlags, nBegin, nEnd, c.nPos, sReplacement, &sOut)) << c.pszText;
        EXPECT_EQ(c.nBegin, nBegin) << c.pszText << " flags " << c.nFlags;
        EXPECT_EQ(c.nEnd, nEnd) << c.pszText << " flags " << c.nFlags;
        EXPECT_EQ(c.bFound ? std::string(c.pszReplacement) : "untouched", sOut.text()) << c.pszText;
    }
}

TEST_F(EnhancedTextTest, ReadOnlyDisablesEditing)
{
    SetText("abc def");
    m_pText->setSelection(0, 3);
    const FXSelector aIds[] = {FXText::ID_CUT_SEL,          FXText::ID_DELETE_SEL, FXText::ID_PASTE_SEL,
                               FXText::ID_UPPER_CASE,       FXText::ID_LOWER_CASE, CEnhancedText::ID_OUTDENT,
                               CEnhancedText::ID_INDENT_TAB};
    for (bool bEditable : {true, false})
    {
        m_pText->setEditable(bEditable);
        for (FXSelector id : aIds)
        {
            CRecorder sender;
            m_pText->handle(&sender, FXSEL(SEL_UPDATE, id), nullptr);
            ASSERT_EQ(1u, sender.m_vMessages.size()) << id;
            EXPECT_EQ(FXSEL(SEL_COMMAND, bEditable ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), sender.m_vMessages[0])
                << "id " << id << (bEditable ? " editable" : " read-only");
        }
    }
    // Read-only: Tab is left to the text, which inserts nothing.
    Key(KEY_Tab);
    EXPECT_EQ("abc def", Text());
}

TEST(EnhancedTextCommand, NamesAndSize)
{
    CTextCommand insert(nullptr, 4, "", "abc", true);
    CTextCommand erase(nullptr, 4, "ab", "", true);
    CTextCommand replace(nullptr, 4, "ab", "c", true);
    EXPECT_STREQ("Undo Insert", insert.undoName().text());
    EXPECT_STREQ("Redo Delete", erase.redoName().text());
    EXPECT_STREQ("Undo Replace", replace.undoName().text());
    EXPECT_EQ(35u, insert.size());
    CReplaceAllCommandGroup group;
    EXPECT_STREQ("Undo Replace All", group.undoName().text());
    EXPECT_STREQ("Redo Replace All", group.redoName().text());

    // Only a one-character insertion right behind a pure insertion merges.
    CTextCommand *pNext = new CTextCommand(nullptr, 7, "", "d", true);
    EXPECT_TRUE(insert.mergeWith(pNext));
    EXPECT_EQ(4, insert.GetInsertedLength());
    delete pNext;
    CTextCommand away(nullptr, 9, "", "e", true);
    CTextCommand two(nullptr, 8, "", "ef", true);
    EXPECT_FALSE(insert.mergeWith(&away));
    EXPECT_FALSE(insert.mergeWith(&two));
    EXPECT_FALSE(replace.mergeWith(&away));
}
