// The dockable find and replace bar of the shader editor: find and replace fields with histories, where to
// search, four options, and Find next, Replace, Replace all and Close, reporting in an optional status line.
#pragma once

#include "ComboBox.h"
#include "DataTarget.h"
#include "FOXNumbers.h"

#include <fx.h>

class CShaderEditor;

// The bar belongs to one editor, which it registers with at construction, and runs every search through the
// editor's search operations. Messages go to the status line when there is one: "Could not find '%s'" and
// "Replaced %i occurrences of '%s'", highlighted for 500 ms and replaced by "Ready" 3 s after the last one. A find
// text that does not compile (the empty text included) colours the find field red, puts the expression error in
// its tooltip and disables the search commands. Nothing is stored in the settings. GUI thread only.
class CReplaceToolbar : public FXToolBar
{
    FXDECLARE(CReplaceToolbar)

protected:
    CReplaceToolbar() = default;

public:
    enum eSearchReplace
    {
        eSearch = 0,
        eReplace = 1
    };
    // Where to search.
    enum
    {
        eCurrentTab = 0,
        eAllTabs = 1,
        eSelection = 2
    };
    enum
    {
        ID_FIND_TEXT = FXToolBar::ID_LAST,
        ID_REPLACE_TEXT,
        ID_OPTIONS,
        ID_SEARCH_IN = ID_OPTIONS + 2,
        ID_FIND,
        ID_REPLACE,
        ID_REPLACE_ALL,
        ID_STATUS_BLINK,
        ID_STATUS_CLEAR,
        ID_LAST
    };
    // The histories' length, and the rows a history shows at most when it drops down.
    static constexpr int kMaxHistory = 20;
    static constexpr int kHistoryRows = 8;
    static constexpr FXuint kBlinkMs = 500;
    static constexpr FXuint kClearMs = 3000;

    // A bar in the dock site (docking at the top or the bottom only), with a floating shell owned by the editor.
    CReplaceToolbar(CShaderEditor *pEditor, FXComposite *pDockSite, FXStatusLine *pStatus);
    ~CReplaceToolbar() override;

    // Takes a one-line selection or the word at the cursor as the find text, focuses the find field, shows the bar.
    void show() override;
    // Puts the text on top of a history: an entry already there moves up, the oldest beyond 20 goes.
    void AddString(eSearchReplace eWhich, const FXString &sText);
    // 1 search up, 8 expression, 32 whole word, 64 within the selection, 2 wrap in the current tab, 128 all tabs.
    int GetSearchFlags() const;
    // Compiles the find text: case-insensitive unless "Match case"; capturing with "Expression", else verbatim.
    void ReparseRex();

    CComboBox *GetFindField() const { return m_pFindField; }
    CComboBox *GetReplaceField() const { return m_pReplaceField; }
    FXListBox *GetSearchInList() const { return m_pSearchIn; }
    const FXRex &GetRex() const { return m_rex; }
    bool IsRexValid() const { return m_nRexError == REGERR_OK; }

    long onCmdReparseRex(FXObject *, FXSelector, void *);
    long onKeyPressCombo(FXObject *, FXSelector, void *);
    long onStatusBlink(FXObject *, FXSelector, void *);
    long onStatusClear(FXObject *, FXSelector, void *);
    long onCmdFind(FXObject *, FXSelector, void *);
    long onCmdReplace(FXObject *, FXSelector, void *);
    long onCmdReplaceAll(FXObject *, FXSelector, void *);
    long onUpdFind(FXObject *, FXSelector, void *);
    long onUpdReplace(FXObject *, FXSelector, void *);
    long onUpdReplaceAll(FXObject *, FXSelector, void *);
    long onCmdSearchIn(FXObject *, FXSelector, void *);
    long onUpdSearchIn(FXObject *, FXSelector, void *);

private:
    CReplaceToolbar(const CReplaceToolbar &) = delete;
    CReplaceToolbar &operator=(const CReplaceToolbar &) = delete;

    bool CanSearch() const;
    // The message in the status line, highlighted, with both timeouts started again.
    void ShowStatus(const FXString &sText);

    CShaderEditor *m_pEditor = nullptr;
    FXStatusLine *m_pStatus = nullptr;
    FXString m_sFind;
    FXString m_sReplace;
    FXint m_nSearchUp = 0;
    FXint m_nWholeWord = 0;
    FXint m_nMatchCase = 0;
    FXint m_nExpression = 0;
    FXint m_nSearchInChoice = eCurrentTab;
    FXRex m_rex;
    FXRexError m_nRexError = REGERR_EMPTY;
    CComboBox *m_pFindField = nullptr;
    CComboBox *m_pReplaceField = nullptr;
    FXListBox *m_pSearchIn = nullptr;
    FXToolBarShell *m_pShell = nullptr;
    CDataTarget m_findTarget;
    CDataTarget m_replaceTarget;
    FXDataTarget m_searchUpTarget;
    FXDataTarget m_wholeWordTarget;
    FXDataTarget m_matchCaseTarget;
    FXDataTarget m_expressionTarget;
};

FOX_NUMBER(CReplaceToolbar::ID_FIND_TEXT, 62);
FOX_NUMBER(CReplaceToolbar::ID_REPLACE_TEXT, 63);
FOX_NUMBER(CReplaceToolbar::ID_OPTIONS, 64);
FOX_NUMBER(CReplaceToolbar::ID_SEARCH_IN, 66);
FOX_NUMBER(CReplaceToolbar::ID_FIND, 67);
FOX_NUMBER(CReplaceToolbar::ID_REPLACE, 68);
FOX_NUMBER(CReplaceToolbar::ID_REPLACE_ALL, 69);
FOX_NUMBER(CReplaceToolbar::ID_STATUS_BLINK, 70);
FOX_NUMBER(CReplaceToolbar::ID_STATUS_CLEAR, 71);
FOX_NUMBER(FXComboBox::ID_TEXT, 55);
