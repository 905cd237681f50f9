// The find and replace bar: building it, compiling the find text, histories, find, replace and replace all
// through the editor, the "Search in" choice, enabling, and the timed status messages.
#include "ReplaceToolbar.h"

#include "ShaderEditor.h"

#include <fxkeys.h>

// clang-format off
FXDEFMAP(CReplaceToolbar) CReplaceToolbarMap[] = {
    FXMAPFUNC(SEL_COMMAND, CReplaceToolbar::ID_OPTIONS, CReplaceToolbar::onCmdReparseRex),
    FXMAPFUNC(SEL_CHANGED, CReplaceToolbar::ID_OPTIONS, CReplaceToolbar::onCmdReparseRex),
    FXMAPFUNC(SEL_CHANGED, CReplaceToolbar::ID_FIND_TEXT, CReplaceToolbar::onCmdReparseRex),
    FXMAPFUNC(SEL_KEYPRESS, CReplaceToolbar::ID_FIND_TEXT, CReplaceToolbar::onKeyPressCombo),
    FXMAPFUNC(SEL_COMMAND, CReplaceToolbar::ID_REPLACE_TEXT, CReplaceToolbar::onKeyPressCombo),
    FXMAPFUNC(SEL_TIMEOUT, CReplaceToolbar::ID_STATUS_BLINK, CReplaceToolbar::onStatusBlink),
    FXMAPFUNC(SEL_TIMEOUT, CReplaceToolbar::ID_STATUS_CLEAR, CReplaceToolbar::onStatusClear),
    FXMAPFUNC(SEL_COMMAND, CReplaceToolbar::ID_FIND, CReplaceToolbar::onCmdFind),
    FXMAPFUNC(SEL_COMMAND, CReplaceToolbar::ID_REPLACE, CReplaceToolbar::onCmdReplace),
    FXMAPFUNC(SEL_COMMAND, CReplaceToolbar::ID_REPLACE_ALL, CReplaceToolbar::onCmdReplaceAll),
    FXMAPFUNC(SEL_UPDATE, CReplaceToolbar::ID_FIND, CReplaceToolbar::onUpdFind),
    FXMAPFUNC(SEL_UPDATE, CReplaceToolbar::ID_REPLACE, CReplaceToolbar::onUpdReplace),
    FXMAPFUNC(SEL_UPDATE, CReplaceToolbar::ID_REPLACE_ALL, CReplaceToolbar::onUpdReplaceAll),
    FXMAPFUNC(SEL_COMMAND, CReplaceToolbar::ID_SEARCH_IN, CReplaceToolbar::onCmdSearchIn),
    FXMAPFUNC(SEL_CHANGED, CReplaceToolbar::ID_SEARCH_IN, CReplaceToolbar::onCmdSearchIn),
    FXMAPFUNC(SEL_UPDATE, CReplaceToolbar::ID_SEARCH_IN, CReplaceToolbar::onUpdSearchIn),
};
// clang-format on

FXIMPLEMENT(CReplaceToolbar, FXToolBar, CReplaceToolbarMap, ARRAYNUMBER(CReplaceToolbarMap))

namespace
{
    // Background of the find field while its text does not compile; ReparseRex puts the normal
    // colour back once it does.
    const FXColor kInvalidFindColor = FXRGB(255, 192, 192);
    // The list index is stored as the search choice, so this order must match eCurrentTab,
    // eAllTabs and eSelection. "Selection" has to stay last, because onUpdSearchIn appends and
    // removes it at the end of the list.
    const char *const kSearchIn[] = {"Current tab", "All tabs", "Selection"};
    constexpr FXuint kButton = BUTTON_NORMAL | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN;

    // The matrix fills row by row, so the order in which children are created is the layout: a
    // label followed by its field makes one row, and four check boxes make two rows of two.
    FXMatrix *TwoColumns(FXComposite *pParent, FXint nSpacing)
    {
        return new FXMatrix(pParent, 2, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, nSpacing, nSpacing);
    }

    // Answers a SEL_UPDATE request by sending the asking widget an enable or disable command, so
    // it works for any window without knowing its class.
    void Enable(FXObject *pSender, FXObject *pFrom, bool bOn)
    {
        pSender->handle(pFrom, FXSEL(SEL_COMMAND, bOn ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
    }
}

// The data targets tie the option and text members to their widgets, and most of them also notify
// this bar so that the expression is compiled again. "Search up" sends no notice: the direction is
// not part of the pattern, and GetSearchFlags reads it when a search starts.
CReplaceToolbar::CReplaceToolbar(CShaderEditor *pEditor, FXComposite *pDockSite, FXStatusLine *pStatus)
    : FXToolBar(pDockSite, new FXToolBarShell(pEditor, 0, 0, 0, 0, 0, 4, 4),
                FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_DOCK_NEXT | LAYOUT_SIDE_TOP, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4),
      m_pEditor(pEditor), m_pStatus(pStatus), m_findTarget(m_sFind, this, ID_FIND_TEXT),
      m_replaceTarget(m_sReplace, this, ID_REPLACE_TEXT), m_searchUpTarget(m_nSearchUp),
      m_wholeWordTarget(m_nWholeWord, this, ID_OPTIONS), m_matchCaseTarget(m_nMatchCase, this, ID_OPTIONS),
      m_expressionTarget(m_nExpression, this, ID_OPTIONS)
{
    // The wet dock is the shell created in the base initialiser above. It is kept because the
    // destructor has to decide whether to delete it.
    m_pShell = static_cast<FXToolBarShell *>(getWetDock());
    allowedSides(ALLOW_HORIZONTAL);
    pEditor->SetFindBar(this);
    new FXToolBarGrip(this, this, FXToolBar::ID_TOOLBARGRIP, TOOLBARGRIP_SINGLE);

    // Find and replace fields.
    FXMatrix *pFields = TwoColumns(this, 4);
    new FXLabel(pFields, "Find");
    m_pFindField = new CComboBox(pFields, 25, &m_findTarget, FXDataTarget::ID_VALUE, COMBOBOX_NORMAL | FRAME_SUNKEN, 0,
                                 0, 0, 0, 2, 2, 2, 2);
    new FXLabel(pFields, "Replace with");
    m_pReplaceField = new CComboBox(pFields, 25, &m_replaceTarget, FXDataTarget::ID_VALUE,
                                    COMBOBOX_NORMAL | FRAME_SUNKEN, 0, 0, 0, 0, 2, 2, 2, 2);

    // Where to search.
    new FXSeparator(this, SEPARATOR_GROOVE);
    FXVerticalFrame *pWhere = new FXVerticalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(pWhere, "Search in");
    // Unlike the options, the list box talks to the bar directly: onCmdSearchIn stores the choice,
    // and onUpdSearchIn keeps the items and the shown entry in step with the editor.
    m_pSearchIn = new FXListBox(pWhere, this, ID_SEARCH_IN, FRAME_SUNKEN | LISTBOX_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    // All three places go in at first; the first update without a selected text takes "Selection"
    // out again.
    for (const char *pszPlace : kSearchIn)
        m_pSearchIn->appendItem(pszPlace);
    m_pSearchIn->setNumVisible(3);

    // Options.
    new FXSeparator(this, SEPARATOR_GROOVE);
    FXMatrix *pOptions = TwoColumns(this, 4);
    new FXCheckButton(pOptions, "Search up", &m_searchUpTarget, FXDataTarget::ID_VALUE);
    new FXCheckButton(pOptions, "Whole word", &m_wholeWordTarget, FXDataTarget::ID_VALUE);
    new FXCheckButton(pOptions, "Match case", &m_matchCaseTarget, FXDataTarget::ID_VALUE);
    new FXCheckButton(pOptions, "Expression", &m_expressionTarget, FXDataTarget::ID_VALUE);

    // Commands.
    new FXSeparator(this, SEPARATOR_GROOVE);
    FXMatrix *pCommands = TwoColumns(this, 1);
    new FXButton(pCommands, "Find next (F3)", nullptr, this, ID_FIND, kButton, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXButton(pCommands, "Replace", nullptr, this, ID_REPLACE, kButton, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXButton(pCommands, "Replace all", nullptr, this, ID_REPLACE_ALL, kButton, 0, 0, 0, 0, 2, 2, 2, 2);
    // The hide command goes to the bar itself, so closing keeps the find text, options and
    // histories for the next show().
    new FXButton(pCommands, "Close", nullptr, this, FXWindow::ID_HIDE, kButton, 0, 0, 0, 0, 2, 2, 2, 2);

    // Must come after the fields are built, since it sets the tip and colour of the find field. It
    // also gives m_nRexError the value that CanSearch relies on.
    ReparseRex();
}

// Pending timeouts refer to this object and would otherwise be delivered after it is gone.
CReplaceToolbar::~CReplaceToolbar()
{
    getApp()->removeTimeout(this, ID_STATUS_BLINK);
    getApp()->removeTimeout(this, ID_STATUS_CLEAR);
    // The floating shell, unless the bar floats in it now (the shell then goes with the application).
    if (m_pShell && getParent() != m_pShell)
        delete m_pShell;
}

// Opens the bar with the editor's selection or word as the find text. An empty or multi-line text
// is ignored, and the previous find text stays.
void CReplaceToolbar::show()
{
    const FXString sWord = m_pEditor->GetSelectionOrWord(true);
    if (!sWord.empty() && sWord.find('\n') < 0)
    {
        m_sFind = sWord;
        // Assigning the member sends no change notice, so the expression has to be compiled here
        // by hand.
        ReparseRex();
        m_pFindField->setText(m_sFind);
    }
    // The id is zero until the window has been created, and only a created window can take the
    // focus.
    if (m_pFindField->id())
        m_pFindField->SetFocus();
    FXToolBar::show();
}

// ---- The find text and the histories -------------------------------------------------------------------------

void CReplaceToolbar::ReparseRex()
{
    // Without "Expression" the text is taken literally, so "a.b" finds only those three
    // characters; with it, the dot matches other characters too and groups are captured. "Whole
    // word" is not compiled in but passed as a search flag.
    const FXint nMode = (m_nMatchCase ? 0 : REX_ICASE) | (m_nExpression ? REX_CAPTURE : REX_VERBATIM);
    m_nRexError = m_rex.parse(m_sFind, nMode);
    m_pFindField->setTipText(FXRex::getError(m_nRexError));
    m_pFindField->setBackColor(m_nRexError == REGERR_OK ? getApp()->getBackColor() : kInvalidFindColor);
}

long CReplaceToolbar::onCmdReparseRex(FXObject *, FXSelector, void *)
{
    ReparseRex();
    return 1;
}

// Keeps a history with the latest text first and no duplicates. With the items a, b, c, adding c
// finds it at index 2, removes it and inserts it at the front, giving c, a, b.
void CReplaceToolbar::AddString(eSearchReplace eWhich, const FXString &sText)
{
    CComboBox *pField = eWhich == eSearch ? m_pFindField : m_pReplaceField;
    int nFound = -1;
    for (int i = 0; i < pField->getNumItems() && nFound < 0; ++i)
        if (pField->getItemText(i) == sText)
            nFound = i;
    if (nFound == 0)
        return;
    // A repeated text frees its own place, so the oldest item is dropped only for a new text in a
    // full list. Either way the list does not grow past kMaxHistory here.
    if (nFound > 0)
        pField->removeItem(nFound);
    else if (pField->getNumItems() >= kMaxHistory)
        pField->removeItem(pField->getNumItems() - 1);
    pField->insertItem(0, sText);
    pField->setNumVisible(FXMIN(pField->getNumItems(), kHistoryRows));
    // Shows the bound string again, whatever the list changes did to the field's text.
    pField->setText(eWhich == eSearch ? m_sFind : m_sReplace);
}

// Case matching is missing here because it is already compiled into m_rex.
int CReplaceToolbar::GetSearchFlags() const
{
    int nFlags = 0;
    if (m_nSearchUp)
        nFlags |= CEnhancedText::eFindBackward;
    if (m_nExpression)
        nFlags |= CEnhancedText::eFindRegex;
    if (m_nWholeWord)
        nFlags |= CEnhancedText::eFindWholeWord;
    // Exactly one scope flag is set, and only a search in the current tab wraps. "Whole word" in
    // the current tab, for example, gives eFindWholeWord with eFindWrap.
    if (m_nSearchInChoice == eSelection)
        nFlags |= CEnhancedText::eFindInSelection;
    else if (m_nSearchInChoice == eCurrentTab)
        nFlags |= CEnhancedText::eFindWrap;
    else
        nFlags |= CShaderEditor::kFindAllTabs;
    return nFlags;
}

// ---- Commands ------------------------------------------------------------------------------------------------

bool CReplaceToolbar::CanSearch() const
{
    // The commands check this themselves as well as the update handlers, because Enter in the find
    // field sends ID_FIND without passing through the button and its disabled state.
    return m_pEditor->NumTabs() > 0 && m_nRexError == REGERR_OK;
}

void CReplaceToolbar::ShowStatus(const FXString &sText)
{
    if (!m_pStatus)
        return;
    m_pStatus->setNormalText(sText);
    m_pStatus->setBackColor(getApp()->getSelbackColor());
    // Both timers start anew, so a message that follows another quickly still gets its full
    // highlight and display time.
    for (FXSelector id : {FXSelector(ID_STATUS_BLINK), FXSelector(ID_STATUS_CLEAR)})
        getApp()->removeTimeout(this, id);
    getApp()->addTimeout(this, ID_STATUS_BLINK, kBlinkMs);
    getApp()->addTimeout(this, ID_STATUS_CLEAR, kClearMs);
}

long CReplaceToolbar::onCmdFind(FXObject *, FXSelector, void *)
{
    if (!CanSearch() || m_nSearchInChoice == eSelection)
        return 1;
    AddString(eSearch, m_sFind);
    if (!m_pEditor->FindNext(m_rex, GetSearchFlags()))
    {
        // Clears the old selection, so that it is not mistaken for a hit of the failed search.
        m_pEditor->KillTextSelection();
        ShowStatus(FXString().format("Could not find '%s'", m_sFind.text()));
    }
    m_pEditor->SetFocus();
    return 1;
}

// The replacement comes before the search, because finding the next hit moves the selection away
// from the one to replace. Repeated presses thus walk through the hits, and onCmdFind also takes
// care of the find history, the failure message and the focus.
long CReplaceToolbar::onCmdReplace(FXObject *pSender, FXSelector sel, void *ptr)
{
    if (!CanSearch() || m_nSearchInChoice == eSelection)
        return 1;
    AddString(eReplace, m_sReplace);
    m_pEditor->ReplaceSelection(m_rex, GetSearchFlags(), m_sReplace);
    return onCmdFind(pSender, sel, ptr);
}

// The one command that also runs with "Selection" chosen; GetSearchFlags then limits it to the
// selected text.
long CReplaceToolbar::onCmdReplaceAll(FXObject *, FXSelector, void *)
{
    if (!CanSearch())
        return 1;
    AddString(eSearch, m_sFind);
    AddString(eReplace, m_sReplace);
    const int nCount = m_pEditor->ReplaceAll(m_rex, GetSearchFlags(), m_sReplace, -1);
    ShowStatus(FXString().format("Replaced %i occurrences of '%s'", nCount, m_sFind.text()));
    return 1;
}

// Return or keypad Enter in the find field starts a search; the field still gets the key. The replace field's
// commit notice carries its text, not a key event: it starts nothing.
long CReplaceToolbar::onKeyPressCombo(FXObject *, FXSelector sel, void *ptr)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(ptr);
    // The message type is tested first, since the pointer may be read as an event only for a key
    // press.
    if (FXSELTYPE(sel) == SEL_KEYPRESS && pEvent && (pEvent->code == KEY_Return || pEvent->code == KEY_KP_Enter))
        handle(this, FXSEL(SEL_COMMAND, ID_FIND), nullptr);
    return 0;
}

long CReplaceToolbar::onStatusBlink(FXObject *, FXSelector, void *)
{
    if (m_pStatus)
        m_pStatus->setBackColor(getApp()->getBaseColor());
    return 1;
}

long CReplaceToolbar::onStatusClear(FXObject *, FXSelector, void *)
{
    if (m_pStatus)
        m_pStatus->setNormalText("Ready");
    return 1;
}

// ---- "Search in" and enabling --------------------------------------------------------------------------------

long CReplaceToolbar::onCmdSearchIn(FXObject *, FXSelector, void *)
{
    m_nSearchInChoice = m_pSearchIn->getCurrentItem();
    return 1;
}

// The item count, 2 or 3, tells whether "Selection" is listed, so the list is rebuilt only when
// the editor's selection appears or disappears.
long CReplaceToolbar::onUpdSearchIn(FXObject *, FXSelector, void *)
{
    const bool bSelection = m_pEditor->HasTextSelection();
    if (bSelection && m_pSearchIn->getNumItems() == 2)
    {
        m_pSearchIn->appendItem(kSearchIn[eSelection]);
        m_pSearchIn->setNumVisible(3);
    }
    else if (!bSelection && m_pSearchIn->getNumItems() == 3)
    {
        m_pSearchIn->removeItem(eSelection);
        m_pSearchIn->setNumVisible(2);
        // The choice must not point at the item just removed, so it falls back to the current tab.
        if (m_nSearchInChoice == eSelection)
            m_nSearchInChoice = eCurrentTab;
    }
    m_pSearchIn->setCurrentItem(m_nSearchInChoice);
    return 1;
}

long CReplaceToolbar::onUpdFind(FXObject *pSender, FXSelector, void *)
{
    Enable(pSender, this, CanSearch() && m_nSearchInChoice != eSelection);
    return 1;
}

long CReplaceToolbar::onUpdReplace(FXObject *pSender, FXSelector, void *)
{
    const CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    // A profile page blocks replacing only when it is itself the place to search; with "All tabs"
    // the button stays enabled.
    const bool bReadOnlyHere = m_nSearchInChoice == eCurrentTab && pTab && pTab->IsProfilePage();
    Enable(pSender, this, CanSearch() && m_nSearchInChoice != eSelection && !bReadOnlyHere);
    return 1;
}

long CReplaceToolbar::onUpdReplaceAll(FXObject *pSender, FXSelector, void *)
{
    const CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    // "All tabs" is allowed whatever page is in front, while the current tab and the selection
    // both need a page that is not a profile page.
    Enable(pSender, this, CanSearch() && (m_nSearchInChoice == eAllTabs || !(pTab && pTab->IsProfilePage())));
    return 1;
}
