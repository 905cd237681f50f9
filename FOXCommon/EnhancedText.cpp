// The undoable text widget: change records and their merging, key handling, block indent and outdent, search,
// gutter and cursor drawing.
#include "EnhancedText.h"

#include <fxkeys.h>

#include <cstdio>
#include <cstring>
#include <string>

// clang-format off
FXDEFMAP(CEnhancedText) CEnhancedTextMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CEnhancedText::onPaint),
    FXMAPFUNC(SEL_TIMEOUT, FXText::ID_BLINK, CEnhancedText::onBlink),
    FXMAPFUNC(SEL_SELECTION_LOST, 0, FXWindow::onSelectionLost),
    FXMAPFUNC(SEL_KEYPRESS, CEnhancedText::ID_TEXT, CEnhancedText::onKeyPress),
    FXMAPFUNC(SEL_INSERTED, CEnhancedText::ID_TEXT, CEnhancedText::onTextReplaced),
    FXMAPFUNC(SEL_REPLACED, CEnhancedText::ID_TEXT, CEnhancedText::onTextReplaced),
    FXMAPFUNC(SEL_DELETED, CEnhancedText::ID_TEXT, CEnhancedText::onTextReplaced),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_CUT_SEL, CEnhancedText::onUpdHaveEditableSelection),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_DELETE_SEL, CEnhancedText::onUpdHaveEditableSelection),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_UPPER_CASE, CEnhancedText::onUpdHaveEditableSelection),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_LOWER_CASE, CEnhancedText::onUpdHaveEditableSelection),
    FXMAPFUNC(SEL_UPDATE, FXText::ID_PASTE_SEL, CEnhancedText::onUpdIsEditable),
    FXMAPFUNC(SEL_COMMAND, CEnhancedText::ID_OUTDENT, CEnhancedText::onCmdOutdent),
    FXMAPFUNC(SEL_COMMAND, CEnhancedText::ID_INDENT_SPACES, CEnhancedText::onCmdIndentWithSpaces),
    FXMAPFUNC(SEL_COMMAND, CEnhancedText::ID_INDENT_TAB, CEnhancedText::onCmdIndentWithTab),
    FXMAPFUNCS(SEL_UPDATE, CEnhancedText::ID_OUTDENT, CEnhancedText::ID_INDENT_TAB,
               CEnhancedText::onUpdHaveEditableSelection),
};
// clang-format on

FXIMPLEMENT(CEnhancedText, FXText, CEnhancedTextMap, ARRAYNUMBER(CEnhancedTextMap))
FXIMPLEMENT(CTextCommand, FXCommand, nullptr, 0)
FXIMPLEMENT(CReplaceAllCommandGroup, FXCommandGroup, nullptr, 0)

namespace
{
    // Characters that end a whole word; the underscore, letters and digits are no delimiters.
    bool IsWordDelimiter(char c)
    {
        // The acute accent is written as the single byte 0xB4. The zero byte is ruled out first
        // below, because strchr also finds the terminator of the list and would call it a
        // delimiter.
        static const char szDelimiters[] = " \t\r\n\"\\.:,;-+*!%&/()=?\xB4`'#~|<>[]{}";
        static_assert(sizeof(szDelimiters) - 1 == 33, "33 delimiters");
        return c != '\0' && std::strchr(szDelimiters, c) != nullptr;
    }

    // Size of the capture arrays in FindTxt: entry 0 is the whole match, entries 1 to 9 are the
    // groups of a regular expression.
    constexpr int kMaxCaptures = 10;
}

// The caller's target and selector are kept aside in m_pTarget and m_Selector; the base class gets
// no target and ID_TEXT as its message.
CEnhancedText::CEnhancedText(FXComposite *pParent, FXObject *pTarget, FXSelector sel, FXuint opts, FXint x, FXint y,
                             FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXText(pParent, nullptr, ID_TEXT, opts, x, y, w, h, pl, pr, pt, pb), m_pTarget(pTarget), m_Selector(sel)
{
    // The widget is its own target, so its notifications come back with ID_TEXT and pass through
    // the message map before m_pTarget hears of them. Without this no change would reach
    // onTextReplaced.
    setTarget(this);
}

// Messages without an entry in the map end here and go on to the real target, with their type kept
// and the id replaced by m_Selector.
long CEnhancedText::onDefault(FXObject *, FXSelector sel, void *ptr)
{
    return m_pTarget ? m_pTarget->tryHandle(this, FXSEL(FXSELTYPE(sel), m_Selector), ptr) : 0;
}

// ---- Recording -----------------------------------------------------------------------------------------------

long CEnhancedText::onTextReplaced(FXObject *, FXSelector sel, void *ptr)
{
    const FXTextChange *pChange = static_cast<const FXTextChange *>(ptr);
    // busy() is true while the list runs an undo or redo. Those call replaceText with notification
    // on and so arrive here too; recording them would add a new record for the very change being
    // undone. The text has already changed, so add() is told not to execute the command, but to
    // try merging it with the last one.
    if (m_pUndoList && !m_pUndoList->busy() && (pChange->nins > 0 || pChange->ndel > 0))
        m_pUndoList->add(new CTextCommand(this, pChange, m_bUndoMoveCursor), false, true);
    // The target is told after the change is recorded, and also for the changes made by undo and
    // redo.
    if (m_pTarget)
        m_pTarget->tryHandle(this, FXSEL(FXSELTYPE(sel), m_Selector), ptr);
    return 1;
}

// Changes recorded until EndCompoundEdit land in one group and are undone in a single step. Pairs
// must not be nested, since one flag stands for the open group, and the undo list must stay the
// same in between.
void CEnhancedText::BeginCompoundEdit()
{
    m_bGroupOpen = m_pUndoList != nullptr;
    if (m_bGroupOpen)
        m_pUndoList->begin(new FXCommandGroup);
    // Each record copies this flag when it is made, so undoing or redoing the group does not drag
    // the cursor from edit to edit.
    m_bUndoMoveCursor = false;
}

void CEnhancedText::EndCompoundEdit()
{
    // Closes a group only if BeginCompoundEdit opened one; without an undo list there is nothing
    // to end.
    if (m_bGroupOpen)
        m_pUndoList->end();
    m_bGroupOpen = false;
    m_bUndoMoveCursor = true;
}

CTextCommand::CTextCommand(FXText *pText, const FXTextChange *pChange, bool bMoveCursor)
    : m_pText(pText), m_bMoveCursor(bMoveCursor)
{
    Init(pChange->pos, pChange->ndel, pChange->del, pChange->nins, pChange->ins);
}

CTextCommand::CTextCommand(FXText *pText, int nPos, const FXString &sDeleted, const FXString &sInserted,
                           bool bMoveCursor)
    : m_pText(pText), m_bMoveCursor(bMoveCursor)
{
    Init(nPos, sDeleted.length(), sDeleted.text(), sInserted.length(), sInserted.text());
}

CTextCommand::CTextCommand(FXText *pText, int nPos, int nDeleted, const char *pDeleted, int nInserted,
                           const char *pInserted, bool bMoveCursor)
    : m_pText(pText), m_bMoveCursor(bMoveCursor)
{
    Init(nPos, nDeleted, pDeleted, nInserted, pInserted);
}

CTextCommand::~CTextCommand()
{
    delete[] m_pBuffer;
}

// Both texts share one buffer, the deleted bytes first and the inserted ones behind them.
// Replacing "ab" by "xyz" at 10 stores "abxyz" with counts 2 and 3: undo puts the first 2 bytes
// over 3 bytes at 10, redo puts the 3 bytes from offset 2 over 2 bytes at 10. The counts rule, as
// no terminator is written.
void CTextCommand::Init(int nPos, int nDeleted, const char *pDeleted, int nInserted, const char *pInserted)
{
    FXASSERT(nDeleted >= 0 && nInserted >= 0);
    m_nPos = nPos;
    m_nDeleted = nDeleted;
    m_nInserted = nInserted;
    m_pBuffer = new char[std::size_t(nDeleted + nInserted) + 1];
    // A count of zero may come with a null pointer, which memcpy must not be given.
    if (nDeleted > 0)
        std::memcpy(m_pBuffer, pDeleted, std::size_t(nDeleted));
    if (nInserted > 0)
        std::memcpy(m_pBuffer + nDeleted, pInserted, std::size_t(nInserted));
}

void CTextCommand::undo()
{
    // Notification is on so that the target learns of the change; onTextReplaced does not record
    // it, as the undo list is busy.
    m_pText->replaceText(m_nPos, m_nInserted, m_pBuffer, m_nDeleted, TRUE);
    if (m_bMoveCursor)
    {
        // The cursor goes behind the restored text, or to m_nPos itself when the change was a pure
        // insertion.
        m_pText->setCursorPos(m_nPos + m_nDeleted);
        m_pText->makePositionVisible(m_nPos + m_nDeleted);
    }
}

void CTextCommand::redo()
{
    m_pText->replaceText(m_nPos, m_nDeleted, m_pBuffer + m_nDeleted, m_nInserted, TRUE);
    if (m_bMoveCursor)
    {
        m_pText->setCursorPos(m_nPos + m_nInserted);
        m_pText->makePositionVisible(m_nPos + m_nInserted);
    }
}

FXuint CTextCommand::size() const
{
    // The bytes held plus a flat 32 for the record itself, so even a one-byte change has a
    // noticeable weight in the undo list.
    return FXuint(m_nDeleted + m_nInserted + 32);
}

FXString CTextCommand::undoName() const
{
    if (m_nDeleted <= 0)
        return "Undo Insert";
    return m_nInserted <= 0 ? "Undo Delete" : "Undo Replace";
}

FXString CTextCommand::redoName() const
{
    if (m_nDeleted <= 0)
        return "Redo Insert";
    return m_nInserted <= 0 ? "Redo Delete" : "Redo Replace";
}

// Joins typing into one undo step: "ca" inserted at 5 followed by "t" at 7 becomes "cat" at 5.
// Returning true means this record now covers the newer one as well; on false both stay separate
// and this one is unchanged.
bool CTextCommand::mergeWith(FXCommand *pCommand)
{
    // The list may hand over other kinds of command, such as a group, for which the cast below
    // would be invalid.
    if (!pCommand->isMemberOf(getMetaClass()))
        return false;
    const CTextCommand *pNewer = static_cast<const CTextCommand *>(pCommand);
    const bool bTypingRun = m_nInserted >= 1 && m_nDeleted == 0;
    // Lengths count bytes, so a character of several UTF-8 bytes does not pass this test and
    // starts a record of its own.
    const bool bOneCharacter = pNewer->m_nDeleted == 0 && pNewer->m_nInserted == 1;
    if (!bTypingRun || !bOneCharacter || pNewer->m_nPos != m_nPos + m_nInserted)
        return false;
    char *pBuffer = new char[std::size_t(m_nInserted + 1) + 1];
    // With nothing deleted, the inserted text starts at offset 0 of the buffer, so the whole of it
    // can be copied from there.
    std::memcpy(pBuffer, m_pBuffer, std::size_t(m_nInserted));
    pBuffer[m_nInserted] = pNewer->m_pBuffer[0];
    delete[] m_pBuffer;
    m_pBuffer = pBuffer;
    ++m_nInserted;
    return true;
}

// ---- Keys and block edits ------------------------------------------------------------------------------------

long CEnhancedText::onKeyPress(FXObject *, FXSelector, void *ptr)
{
    // FXText offers the key to its target, this widget, before acting on it. Returning 0 leaves
    // the key to FXText's own handling, returning 1 ends it.
    const FXEvent *pEvent = static_cast<const FXEvent *>(ptr);
    if (!isEnabled())
        return 0;
    flags &= ~FLAG_UPDATE;
    const bool bShift = (pEvent->state & SHIFTMASK) != 0;
    const bool bControl = (pEvent->state & CONTROLMASK) != 0;
    switch (pEvent->code)
    {
        case KEY_BackSpace:
        {
            // A cursor at either end of the selection counts as inside it.
            const bool bInSelection = HasTextSelection() && selstartpos <= cursorpos && cursorpos <= selendpos;
            if (bInSelection || bControl || !bShift)
                return 0;
            // Shift+Backspace away from the selection: the selection is dropped first, then one
            // ordinary backspace is done at the cursor.
            handle(this, FXSEL(SEL_COMMAND, FXText::ID_DESELECT_ALL), nullptr);
            handle(this, FXSEL(SEL_COMMAND, FXText::ID_BACKSPACE), nullptr);
            return 1;
        }
        case KEY_Tab:
        case KEY_KP_Tab:
        case KEY_ISO_Left_Tab: // what X sends for Shift+Tab
        {
            // With no selection Tab is left to FXText; with one it shifts the selected lines
            // instead of replacing them.
            if (!isEditable() || !HasTextSelection())
                return 0;
            // Shift decides first, so Shift+Control+Tab outdents; only then does Control, or the
            // TEXT_NO_TABS option, choose spaces over a tab character.
            FXSelector id = ID_INDENT_TAB;
            if (bShift || pEvent->code == KEY_ISO_Left_Tab)
                id = ID_OUTDENT;
            else if ((options & TEXT_NO_TABS) || bControl)
                id = ID_INDENT_SPACES;
            handle(this, FXSEL(SEL_COMMAND, id), nullptr);
            makePositionVisible(cursorpos);
            // FXText does no more with this key, so the change is marked here.
            flags |= FLAG_CHANGED;
            setModified(TRUE);
            return 1;
        }
        default: return 0;
    }
}

long CEnhancedText::onCmdOutdent(FXObject *, FXSelector, void *)
{
    EditBlock(EBlockEdit::Outdent);
    return 1;
}

long CEnhancedText::onCmdIndentWithSpaces(FXObject *, FXSelector, void *)
{
    EditBlock(EBlockEdit::IndentSpaces);
    return 1;
}

long CEnhancedText::onCmdIndentWithTab(FXObject *, FXSelector, void *)
{
    EditBlock(EBlockEdit::IndentTab);
    return 1;
}

// Edits line by line with notification on, so onTextReplaced records each insertion or removal,
// and the compound edit makes them one undo step.
void CEnhancedText::EditBlock(EBlockEdit eEdit)
{
    // Without a selection the block is the cursor's line, and only when the cursor is not at its start.
    if (!HasTextSelection())
        selstartpos = selendpos = cursorpos;
    const int nStart = selstartpos;
    const std::string sSpaces(std::size_t(tabcolumns), ' ');

    BeginCompoundEdit();
    // The selection end is read anew after each edit: the text shifts it.
    for (int nLine = lineStart(nStart); nLine < selendpos; nLine = nextLine(nLine))
    {
        switch (eEdit)
        {
            case EBlockEdit::IndentTab: insertText(nLine, "\t", 1, TRUE); break;
            case EBlockEdit::IndentSpaces: insertText(nLine, sSpaces.c_str(), int(sSpaces.size()), TRUE); break;
            case EBlockEdit::Outdent:
            {
                // Leading spaces up to the tab width, or up to and including the first tab; the scan stops at
                // the end of the text and removes what it counted there.
                int nCount = 0;
                // With a tab width of 4, six leading spaces lose 4, two spaces and a tab lose all
                // 3 characters, and a line starting with text loses none. A line break stops the
                // scan like any other character, so lines are never joined.
                while (nCount < tabcolumns && nLine + nCount < length)
                {
                    const char c = getByte(nLine + nCount);
                    if (c == ' ')
                        ++nCount;
                    else
                    {
                        if (c == '\t')
                            ++nCount;
                        break;
                    }
                }
                if (nCount > 0)
                    removeText(nLine, nCount, TRUE);
                break;
            }
        }
    }
    EndCompoundEdit();
}

long CEnhancedText::onUpdHaveEditableSelection(FXObject *pSender, FXSelector, void *)
{
    const bool bEnable = HasTextSelection() && isEditable();
    // The sender is the menu item or button asking for its state; it is enabled or disabled by a
    // message, so its class need not be known here.
    pSender->handle(this, FXSEL(SEL_COMMAND, bEnable ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long CEnhancedText::onUpdIsEditable(FXObject *pSender, FXSelector, void *)
{
    pSender->handle(this, FXSEL(SEL_COMMAND, isEditable() ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// ---- Replace-all undo group ----------------------------------------------------------------------------------

int CReplaceAllCommandGroup::PositionAfter(int nPos) const
{
    // Maps a position in the text before the replacements to the text after them. m_vMatches must
    // be in ascending order without overlaps, with nBegin and nEnd counted in the old text. With
    // 4-7 and 10-13 each replaced by 5 characters, 7 becomes 9 and 13 becomes 17, while 11, inside
    // the second match, moves to its new start, 12.
    int nShift = 0;
    for (const SMatch &m : m_vMatches)
    {
        if (nPos < m.nEnd)
            return nPos <= m.nBegin ? nPos + nShift : m.nBegin + nShift;
        nShift += m.nLength - (m.nEnd - m.nBegin);
    }
    return nPos + nShift;
}

int CReplaceAllCommandGroup::PositionBefore(int nPos) const
{
    // The reverse mapping: each match is first shifted to where its replacement stands. In the
    // same example 9 goes back to 7, and 14, inside the second replacement, to 10. Where 4-7 was
    // replaced by nothing, position 4 comes back as 7, behind the restored text.
    int nShift = 0;
    for (const SMatch &m : m_vMatches)
    {
        const int nBegin = m.nBegin + nShift;
        if (nPos < nBegin + m.nLength)
            return nPos <= nBegin ? nPos - nShift : m.nBegin;
        nShift += m.nLength - (m.nEnd - m.nBegin);
    }
    return nPos - nShift;
}

void CReplaceAllCommandGroup::KeepPlaces(int nCursor, int nAnchor, int nSelStart, int nSelEnd, bool bForward) const
{
    const auto fnMove = [&](int nPos) { return bForward ? PositionAfter(nPos) : PositionBefore(nPos); };
    m_pText->setAnchorPos(fnMove(nAnchor));
    m_pText->setCursorPos(fnMove(nCursor));
    if (nSelStart < nSelEnd)
    {
        // Both ends are mapped separately because the length may change; a selection lying wholly
        // inside one match shrinks to length 0.
        const int nStart = fnMove(nSelStart);
        m_pText->setSelection(nStart, fnMove(nSelEnd) - nStart);
    }
}

void CReplaceAllCommandGroup::undo()
{
    // Without a text widget there are no places to keep, and this is a plain command group.
    if (!m_pText)
        return FXCommandGroup::undo();
    // Read before the group runs, since its replacements shift the cursor and the selection. They
    // are positions in the replaced text, hence the backward mapping below.
    const int nCursor = m_pText->getCursorPos(), nAnchor = m_pText->getAnchorPos();
    const int nSelStart = m_pText->getSelStartPos(), nSelEnd = m_pText->getSelEndPos();
    FXCommandGroup::undo();
    KeepPlaces(nCursor, nAnchor, nSelStart, nSelEnd, false);
}

void CReplaceAllCommandGroup::redo()
{
    if (!m_pText)
        return FXCommandGroup::redo();
    // Here the positions belong to the text before the replacements, so they are mapped forward.
    const int nCursor = m_pText->getCursorPos(), nAnchor = m_pText->getAnchorPos();
    const int nSelStart = m_pText->getSelStartPos(), nSelEnd = m_pText->getSelEndPos();
    FXCommandGroup::redo();
    KeepPlaces(nCursor, nAnchor, nSelStart, nSelEnd, true);
}

// ---- Search --------------------------------------------------------------------------------------------------

bool CEnhancedText::FindTxt(const FXRex &rex, int nFlags, int &nBegin, int &nEnd, int nPos,
                            const FXString &sReplacement, FXString *pReplacementOut)
{
    squeezegap(); // the matcher needs the text in one piece
    // Taken only after the squeeze, which may move the buffer.
    const char *pText = buffer;
    const int nCaptures = (nFlags & eFindRegex) ? kMaxCaptures : 1;
    const bool bBackward = (nFlags & eFindBackward) != 0;
    // Empty matches are excluded, so going on from the end of a rejected match always advances and
    // the loop below cannot stand still.
    const int nMode = (bBackward ? REX_BACKWARD : REX_FORWARD) | REX_NOT_EMPTY;
    const bool bInSelection = (nFlags & eFindInSelection) != 0;

    // One pass over the start positions [nFrom, nTo]; a match that fails the word or selection test is skipped.
    int aBegin[kMaxCaptures], aEnd[kMaxCaptures];
    auto searchRange = [&](int nFrom, int nTo)
    {
        nFrom = FXCLAMP(0, nFrom, length);
        nTo = FXCLAMP(0, nTo, length);
        // A backward search that rejects a match at 0 sets nTo to -1, and the first condition then
        // ends the loop.
        while (nFrom <= nTo && rex.match(pText, length, aBegin, aEnd, nMode, nCaptures, nFrom, nTo))
        {
            bool bAccept = true;
            // The edges of the text count as word boundaries. "cat" is accepted in "a cat." but
            // not in "cat_1", as the underscore is no delimiter.
            if (nFlags & eFindWholeWord)
                bAccept = (aBegin[0] == 0 || IsWordDelimiter(pText[aBegin[0] - 1])) &&
                          (aEnd[0] == length || IsWordDelimiter(pText[aEnd[0]]));
            // The range limits where a match starts, not where it ends, so one that runs past the
            // selection has to be rejected here.
            if (bInSelection && aEnd[0] > selendpos)
                bAccept = false;
            if (bAccept)
                return true;
            if (bBackward)
                nTo = aBegin[0] - 1;
            else
                nFrom = aEnd[0];
        }
        return false;
    };

    bool bFound;
    if (bInSelection)
        bFound = searchRange(bBackward ? selstartpos : FXMAX(selstartpos, nPos), selendpos);
    else
        bFound = bBackward ? searchRange(0, nPos) : searchRange(nPos, length);
    // The second pass covers the whole text, not just the part left out: a forward search from 8
    // finds an occurrence at 5 this way.
    if (!bFound && (nFlags & eFindWrap))
        bFound = searchRange(0, length);
    // On failure nBegin, nEnd and the replacement are left as the caller set them.
    if (!bFound)
        return false;

    nBegin = aBegin[0];
    nEnd = aEnd[0];
    // Group references are expanded for a regular expression only; a plain search fills just entry
    // 0 of the arrays, and its replacement is taken literally.
    if (pReplacementOut)
        *pReplacementOut = (nFlags & eFindRegex)
                               ? FXRex::substitute(pText, length, aBegin, aEnd, sReplacement, kMaxCaptures)
                               : sReplacement;
    return true;
}

// ---- Drawing -------------------------------------------------------------------------------------------------

long CEnhancedText::onPaint(FXObject *pSender, FXSelector sel, void *ptr)
{
    // A repaint that starts right of the gutter repaints the gutter as well.
    FXEvent event = *static_cast<const FXEvent *>(ptr);
    if (event.rect.x == barwidth)
    {
        // Widens the copied rectangle to the left with its right edge kept: with a gutter of 40, x
        // 40 and width 100 become 0 and 140.
        event.rect.x = 0;
        event.rect.w += barwidth;
    }
    return FXText::onPaint(pSender, sel, &event);
}

long CEnhancedText::onBlink(FXObject *, FXSelector, void *)
{
    // Asking for the opposite of the present state makes drawCursor toggle the caret; in a
    // read-only text it does not blink.
    if (isEditable())
        drawCursor(flags ^ FLAG_CARET);
    // A FOX timeout fires once, so it is set again each time, also while read-only, and blinking
    // resumes when the text becomes editable.
    getApp()->addTimeout(this, FXText::ID_BLINK, getApp()->getBlinkSpeed());
    return 0;
}

void CEnhancedText::drawNumbers(FXDCWindow &dc, FXint x, FXint y, FXint w, FXint h) const
{
    const FXint nLine = font->getFontHeight();
    const FXint nTop = pos_y + margintop + toprow * nLine;
    // Rows are counted from toprow and limited to the rectangle, the visible rows and the rows of
    // the text. With rows 16 high, nTop 0, y 40 and h 50, rows 2 to 5 are drawn; with toprow 10
    // they show 13 to 16.
    const FXint nFirst = FXMAX(0, (y - nTop) / nLine);
    const FXint nLast = FXMIN(FXMIN((y + h - nTop) / nLine, nvisrows - 1), nrows - toprow - 1);
    dc.setForeground(barColor);
    dc.fillRectangle(x, y, w, h);
    dc.setForeground(numberColor);
    char szNumber[20];
    for (FXint r = nFirst; r <= nLast; ++r)
    {
        const int n = std::snprintf(szNumber, sizeof(szNumber), "%d", r + toprow + 1);
        // Right-aligned against the gutter's edge; drawText takes the baseline, hence the ascent.
        dc.drawText(barwidth - font->getTextWidth(szNumber, n), nTop + r * nLine + font->getFontAscent(), szNumber, n);
    }
}

void CEnhancedText::drawCursor(FXuint state)
{
    // Nothing to do when the caret is already in the state asked for.
    if (!((state ^ flags) & FLAG_CARET))
        return;
    if (xid)
    {
        FXASSERT(0 <= cursorpos && cursorpos <= length);
        FXASSERT(0 <= cursorrow && cursorrow <= nrows);
        if (toprow <= cursorrow && cursorrow < toprow + nvisrows)
        {
            const FXint x = pos_x + marginleft + barwidth + lineWidth(cursorstart, cursorpos - cursorstart) - 1;
            // Tests the strip from x - 2 to x + 3, the one erased below, so a caret partly in view
            // is still handled.
            if (barwidth <= x + 3 && x - 2 < viewport_w)
            {
                FXDCWindow dc(this);
                const FXint h = font->getFontHeight();
                const FXint yTop = pos_y + margintop + cursorrow * h;
                // Keeps the caret from being painted over the line numbers.
                dc.setClipRectangle(barwidth, 0, viewport_w - barwidth, viewport_h);
                if (state & FLAG_CARET)
                {
                    // A bar while editable; two short marks (top and bottom third) while read-only.
                    dc.setForeground(cursorColor);
                    if (isEditable())
                        dc.fillRectangle(x, yTop, 1, h - 1);
                    else
                    {
                        // With a row height of 18 the marks cover pixel rows 0 to 5 and 12 to 17.
                        dc.fillRectangle(x, yTop, 2, h / 3);
                        dc.fillRectangle(x, yTop + h - h / 3, 2, h / 3);
                    }
                }
                else
                {
                    dc.setForeground(backColor);
                    // Wipes a strip wider than either caret shape, which also removes parts of the
                    // neighbouring characters; the text drawn below restores them.
                    dc.fillRectangle(x - 2, yTop, 6, h);
                    const FXint xLow = FXMAX(x - 2, marginleft + barwidth);
                    const FXint xHigh = FXMIN(x + 4, viewport_w - marginright);
                    // Limits the redrawn text to the strip just wiped and to the area inside the
                    // margins.
                    dc.setClipRectangle(xLow, margintop, xHigh - xLow, viewport_h - margintop - marginbottom);
                    dc.setFont(font);
                    drawTextRow(dc, cursorrow - toprow, x - 3, x + 4);
                }
            }
        }
    }
    // The states differed at the top, so flipping the bit stores the one asked for. This also
    // happens when the window does not exist yet or the row is out of view, which keeps the flag
    // in step with the blinking.
    flags ^= FLAG_CARET;
}
