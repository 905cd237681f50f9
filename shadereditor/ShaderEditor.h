// The tabbed shader editor of the viewer and the shader editor program: document tabs, the component's settings
// ("YOLShaderEditor"), the shared font and highlight styles, cross-tab search and its two preference pages.
#pragma once

#include "PreferencesPage.h"
#include "ShaderEditStrings.h"
#include "ShaderTabPage.h"
#include "TabBook.h"

// CShaderEditor owns its settings store (application "YOLShaderEditor", vendor "Tessaline Technologies", written
// by every setter, every style commit and at destruction), the editor font and the 27 highlight styles shared by
// every tab, and three delegating targets that always point at the current tab's undo list, text box and tab.
// Open throws the FXString of CShaderTabPage::FromFile. Page indices other than 0 and 1 are a programming error.
// GUI thread only.
class CShaderEditor : public CTabBook, public CPreferencesPageProvider
{
    FXDECLARE(CShaderEditor)

protected:
    CShaderEditor();

public:
    enum
    {
        ID_TAB_SELECTED = CTabBook::ID_LAST,
        ID_OVERSTRIKE,
        ID_SEARCH_BAR,
        ID_TOGGLE_SEARCH_BAR,
        ID_COMPILE_WAKE, // the background compiles' wake-up pipe
        ID_LAST
    };
    // The find bar's find-next command, which F3 sends.
    static constexpr FXSelector kFindBarFindId = 67;
    // Search flags beyond the text's own: continue into the other tabs.
    static constexpr int kFindAllTabs = 128;

    CShaderEditor(FXComposite *pParent, FXObject *pTarget = nullptr, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
                  FXint y = 0, FXint w = 0, FXint h = 0);
    ~CShaderEditor() override;

    // Selects the non-profile tab of that path, or opens the file (type -1: from the extension) and, where a save
    // that ended early left it torn, says so over the new tab (ReportTornFile).
    void Open(const FXString &sPath, int nType);
    // The type of a file name's extension (lower-cased): glsl, vsh, vert 1; fsh, frag 2; vp 11; gobo 9; hlsl, vs
    // 5; ps 6; gs 7; fx 8; anything else 0.
    static CShaderTabPage::eTypes TypeFromExtension(const FXString &sPath);
    CShaderTabPage *AddNew(CShaderTabPage::eTypes eType);
    // The document tab other than pExcept bound to sPath (the same path text, or the same file), or null: one
    // file is edited in one tab.
    CShaderTabPage *FindFileTab(const FXString &sPath, const CShaderTabPage *pExcept) const;
    CShaderTabPage *AddProfileTab(CShaderTabPage *pSource, std::vector<int> &vCycles, int nTotalCycles,
                                  int nGeneratedCycles, int nShaderCount);
    CShaderTabPage *GetCurrentTab() const { return static_cast<CShaderTabPage *>(CTabBook::GetCurrentTab()); }
    CShaderTabPage *GetTab(int nIndex) const { return static_cast<CShaderTabPage *>(CTabBook::GetTab(nIndex)); }
    void CloseCurrent();
    void CloseAll();
    void SetFocus();
    void KillTextSelection();
    bool HasTextSelection() const;
    FXString GetSelectionOrWord(bool bWordIfNone) const;
    bool FindNext(const FXRex &rex, int nFlags);
    bool ReplaceSelection(const FXString &sText);
    bool ReplaceSelection(const FXRex &rex, int nFlags, const FXString &sReplacement);
    int ReplaceAll(const FXRex &rex, int nFlags, const FXString &sReplacement, int);
    // A new menu pane (owned by the caller) with Undo, Redo, Cut, Copy, Paste, Delete and Select All.
    FXMenuPane *CreateContextMenu();

    FXHiliteStyle *GetHiliteStyles() { return m_aStyles; }
    FXFont *GetEditorFont() const { return m_pFont; }
    FXRegistry *GetSettings() const { return m_pSettings; }
    void InitHiliteStyles();
    void CommitStyleChanges();

    FXObject *GetUndoListTarget() { return &m_UndoTarget; }
    FXObject *GetTextTarget() { return &m_TextTarget; }
    FXObject *GetTabPageTarget() { return &m_TabTarget; }
    void SetOutputLogReceiver(FXObject *pReceiver) { m_pLogReceiver = pReceiver; }
    // The write end of a pipe that the editor watches in the event loop: a worker writes a byte to it after
    // posting a chore, so the GUI thread runs the chore at once (-1 when the pipe could not be made).
    int GetCompileWakeFd() const { return m_aWakePipe[1]; }
    FXObject *GetOutputLogReceiver() const { return m_pLogReceiver; }
    // The find and replace bar registers itself here (not owned).
    void SetFindBar(FXToolBar *pBar) { m_pFindBar = pBar; }
    FXToolBar *GetFindBar() const { return m_pFindBar; }

    FXString GetGlCompilerPath() const;
    FXString GetEsCompilerPath() const;
    FXString GetXvuCompilerPath() const;
    FXString GetTempDir() const;
    void SetGlCompilerPath(const FXString &s);
    void SetEsCompilerPath(const FXString &s);
    void SetXvuCompilerPath(const FXString &s);
    void SetTempDir(const FXString &s);
    // The compiler to run, as the suite's programs are found (FindSuiteProgram): the setting, else its default,
    // else the program of that name ("YOLKompil", "XVUCompiler") in the running program's own folder, in the
    // build tree's folder for it, or on PATH. Relative settings count from the running program's folder (GLSL
    // ES) or from its file path (vertex programs), as their compiles resolve them. A found compiler that the
    // setting does not name becomes the setting. Empty when none is found.
    FXString FindEsCompiler();
    FXString FindXvuCompiler();
    // What FindEsCompiler and FindXvuCompiler find, the settings left as they are; and the desktop GLSL compiler,
    // which is taken from its setting alone (relative to the running program's folder). Empty when none is found.
    FXString LookUpEsCompiler() const;
    FXString LookUpXvuCompiler() const;
    FXString LookUpGlCompiler() const;
    // The note that ends the log of a compile of document type nType whose compiler could not be run and was
    // found nowhere: no compiler at sTried (the path the compile ran), and where one comes from. Empty when the
    // type's compiler is found (the GLSL ES and vertex-program compilers wherever FindEsCompiler and
    // FindXvuCompiler look, the GLSL compiler at its setting) or the type runs no compiler of the settings.
    FXString CompilerMissingNote(int nType, const FXString &sTried);
    // After a compile of document type nType that ran sTried: when sLog shows that the program could not be run,
    // sLog ends with CompilerMissingNote.
    void AddMissingCompilerNote(int nType, const FXString &sTried, FXString &sLog);

    void TabSelected(bool bNotify) override;
    int GetNumPreferencesPages() override { return 2; }
    CPreferencesPage *CreatePreferencesPage(int nIndex, FXComposite *pParent) override;
    FXString GetPreferencesPageLabel(int nIndex) override;

    long onCmdTabSelected(FXObject *, FXSelector, void *);
    long onUpdOverstrike(FXObject *, FXSelector, void *);
    long onCmdSearchBar(FXObject *, FXSelector, void *);
    long onCmdToggleSearchBar(FXObject *, FXSelector, void *);
    long onUpdSearchBar(FXObject *, FXSelector, void *);
    long onUpdToggleSearchBar(FXObject *, FXSelector, void *);
    long onTabBtnRelease(FXObject *, FXSelector, void *);
    long onCmdHotKey(FXObject *, FXSelector, void *);
    long onCompileWake(FXObject *, FXSelector, void *);

private:
    CShaderEditor(const CShaderEditor &) = delete;
    CShaderEditor &operator=(const CShaderEditor &) = delete;

    void SetSetting(const char *pszKey, const FXString &s);
    // Where a compiler is looked for: its setting with the default, the base of a relative one, its name.
    struct SCompilerPlace;
    static const SCompilerPlace s_EsCompiler, s_XvuCompiler;
    FXString LookUpCompiler(const SCompilerPlace &place) const;
    // LookUpCompiler, and what it finds becomes the setting when the setting names no program.
    FXString FindCompiler(const SCompilerPlace &place);
    // Selects nBegin..nEnd in the current tab with the cursor at its start (backward) or end, made visible.
    void ShowMatch(int nBegin, int nEnd, bool bBackward);

    FXRegistry *m_pSettings = nullptr;
    FXToolBar *m_pFindBar = nullptr;
    FXDelegator m_UndoTarget;
    FXDelegator m_TextTarget;
    FXDelegator m_TabTarget;
    FXObject *m_pLogReceiver = nullptr;
    int m_nNewTabs = 0;
    FXHiliteStyle m_aStyles[Strings::ShaderEditComponent::Key::kNumStyles];
    FXFont *m_pFont = nullptr;
    int m_aWakePipe[2] = {-1, -1};
};

FOX_NUMBER(CShaderEditor::ID_TAB_SELECTED, 60);
FOX_NUMBER(CShaderEditor::ID_OVERSTRIKE, 61);
FOX_NUMBER(CShaderEditor::ID_SEARCH_BAR, 62);
FOX_NUMBER(CShaderEditor::ID_TOGGLE_SEARCH_BAR, 63);
FOX_NUMBER(FXToolBar::ID_LAST, 62);
FOX_NUMBER(FXWindow::ID_SETSTRINGVALUE, 21);
