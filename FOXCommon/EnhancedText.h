// The multi-line text widget of the shader editor and the task list: an FXText whose changes become undo records,
// with block indent and outdent, a line-number gutter, its own cursor and a regular-expression search.
#pragma once

#include "FOXNumbers.h"

#include <fx.h>

#include <vector>

// CEnhancedText is the target of its own FXText part (selector ID_TEXT): key presses end in onKeyPress, change
// notices are recorded for undo and passed on, every other notice is passed on unchanged; the owner's target
// always receives them under the owner's selector. The undo list is borrowed (the owner binds it and keeps it
// alive longer than the widget); without one every edit works and nothing is recorded. GUI thread only.
class CEnhancedText : public FXText
{
    FXDECLARE(CEnhancedText)

protected:
    CEnhancedText() = default;

public:
    // Fixed values: menus and the derived shader edit box send them by number.
    enum
    {
        ID_TEXT = FXText::ID_LAST,
        ID_OUTDENT,
        ID_INDENT_SPACES,
        ID_INDENT_TAB,
        ID_LAST
    };

    // Flags of FindTxt; other bits are ignored.
    enum
    {
        eFindBackward = 1,
        eFindWrap = 2,
        eFindRegex = 8,
        eFindWholeWord = 32,
        eFindInSelection = 64
    };

    CEnhancedText(FXComposite *pParent, FXObject *pTarget = nullptr, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
                  FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 3, FXint pr = 3, FXint pt = 2, FXint pb = 2);

    // The selection start lies before its end.
    bool HasTextSelection() const { return selstartpos < selendpos; }

    // Binds the undo list that receives change records (null stops recording).
    void SetUndoList(FXUndoList *pUndoList) { m_pUndoList = pUndoList; }
    FXUndoList *GetUndoList() const { return m_pUndoList; }
    // Whether undo and redo of the records created from now on move the cursor.
    void SetUndoMoveCursor(bool bMoveCursor) { m_bUndoMoveCursor = bMoveCursor; }

    // Searches the text for a non-empty match of rex from nPos: forward over [nPos, length], backward over
    // [0, nPos], or over the selection with eFindInSelection (forward from nPos when it lies inside; a match must
    // lie within the selection). Whole-word matches need a delimiter or the text's edge on both sides; a rejected
    // match is skipped. With eFindWrap a failed search is repeated over the whole text. On success nBegin and nEnd
    // receive the match and pReplacementOut (when given) the replacement, expanded against the captures with
    // eFindRegex. On failure the outputs are untouched and the result is false. Only eFindBackward reaches the matcher
    // (as its backward mode); case sensitivity is compiled into rex.
    bool FindTxt(const FXRex &rex, int nFlags, int &nBegin, int &nEnd, int nPos, const FXString &sReplacement,
                 FXString *pReplacementOut = nullptr);

    long onDefault(FXObject *, FXSelector, void *) override;
    long onPaint(FXObject *, FXSelector, void *);
    long onBlink(FXObject *, FXSelector, void *);
    long onKeyPress(FXObject *, FXSelector, void *);
    long onTextReplaced(FXObject *, FXSelector, void *);
    long onUpdHaveEditableSelection(FXObject *, FXSelector, void *);
    long onUpdIsEditable(FXObject *, FXSelector, void *);
    long onCmdOutdent(FXObject *, FXSelector, void *);
    long onCmdIndentWithSpaces(FXObject *, FXSelector, void *);
    long onCmdIndentWithTab(FXObject *, FXSelector, void *);

protected:
    void drawCursor(FXuint state) override;
    void drawNumbers(FXDCWindow &dc, FXint x, FXint y, FXint w, FXint h) const override;

    // Runs an edit of several changes as one undo step that leaves the cursor alone.
    void BeginCompoundEdit();
    void EndCompoundEdit();

    FXObject *GetOwnerTarget() const { return m_pTarget; }
    FXSelector GetOwnerSelector() const { return m_Selector; }

private:
    CEnhancedText(const CEnhancedText &) = delete;
    CEnhancedText &operator=(const CEnhancedText &) = delete;

    enum class EBlockEdit
    {
        Outdent,
        IndentSpaces,
        IndentTab
    };
    void EditBlock(EBlockEdit eEdit);

    FXUndoList *m_pUndoList = nullptr;
    bool m_bUndoMoveCursor = true;
    bool m_bGroupOpen = false;
    FXObject *m_pTarget = nullptr;
    FXSelector m_Selector = 0;
};

// One undo record of one text change: the deleted text followed by the inserted text, at a position.
class CTextCommand : public FXCommand
{
    FXDECLARE(CTextCommand)

protected:
    CTextCommand() = default;

public:
    CTextCommand(FXText *pText, const FXTextChange *pChange, bool bMoveCursor);
    CTextCommand(FXText *pText, int nPos, const FXString &sDeleted, const FXString &sInserted, bool bMoveCursor);
    CTextCommand(FXText *pText, int nPos, int nDeleted, const char *pDeleted, int nInserted, const char *pInserted,
                 bool bMoveCursor);
    ~CTextCommand() override;

    void undo() override;
    void redo() override;
    FXuint size() const override;
    FXString undoName() const override;
    FXString redoName() const override;
    bool canMerge() const override { return true; }
    // Merges a newer single character typed right behind this pure insertion.
    bool mergeWith(FXCommand *pCommand) override;

    int GetPos() const { return m_nPos; }
    int GetDeletedLength() const { return m_nDeleted; }
    int GetInsertedLength() const { return m_nInserted; }

private:
    CTextCommand(const CTextCommand &) = delete;
    CTextCommand &operator=(const CTextCommand &) = delete;

    void Init(int nPos, int nDeleted, const char *pDeleted, int nInserted, const char *pInserted);

    FXText *m_pText = nullptr;
    char *m_pBuffer = nullptr; // deleted then inserted characters, exactly m_nDeleted + m_nInserted of them
    int m_nPos = 0;
    int m_nDeleted = 0;
    int m_nInserted = 0;
    bool m_bMoveCursor = true;
};

// The undo group under which a replace-all runs. Given the text and the matches, its undo and redo leave the
// cursor, the anchor and the selection at their places in the text around the matches (a place inside a match
// goes to its start), however the records change the text.
class CReplaceAllCommandGroup : public FXCommandGroup
{
    FXDECLARE(CReplaceAllCommandGroup)

public:
    // One match in the text before the replace-all, and the length of what replaced it; in text order.
    struct SMatch
    {
        int nBegin, nEnd, nLength;
    };

    CReplaceAllCommandGroup() = default;
    CReplaceAllCommandGroup(FXText *pText, std::vector<SMatch> vMatches)
        : m_pText(pText), m_vMatches(std::move(vMatches))
    {
    }
    FXString undoName() const override { return "Undo Replace All"; }
    FXString redoName() const override { return "Redo Replace All"; }
    void undo() override;
    void redo() override;

    // A position of the text before the replace-all in the text after it, and back.
    int PositionAfter(int nPos) const;
    int PositionBefore(int nPos) const;
    // Puts the text's cursor, anchor and selection (given in the other text) at their places in this one.
    void KeepPlaces(int nCursor, int nAnchor, int nSelStart, int nSelEnd, bool bForward) const;

private:
    FXText *m_pText = nullptr;
    std::vector<SMatch> m_vMatches;
};

// Menus of the viewer send these by number.
FOX_NUMBER(CEnhancedText::ID_TEXT, 134);
FOX_NUMBER(CEnhancedText::ID_OUTDENT, 135);
FOX_NUMBER(CEnhancedText::ID_INDENT_SPACES, 136);
FOX_NUMBER(CEnhancedText::ID_INDENT_TAB, 137);
