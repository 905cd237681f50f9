// The shader editor program's main window: the tabbed shader editor with menus, tool bar, find bar, compile
// output log and status bar; its settings store, recent files, tab commands, session, compile command and
// preference page.
#pragma once

#include "FOXNumbers.h"
#include "PreferencesPage.h"
#include "ShaderFileFormats.h"

#include <fx.h>

#include <functional>
#include <vector>

class CEnhancedText;
class CReplaceToolbar;
class CShaderEditor;
class CShaderTabPage;

// The program title: the program name, " v", the version and a trailing blank.
FXString KompilEditorTitle();


// The window owns its settings store ("YOLKompilEditor", read at construction, written at destruction), its
// menu panes and its recent-files list (in the application registry). Messages go through ReportMessage,
// file choices through FileChooser. Only the first window of a process is supported at a time (it builds and
// frees the shared icon set). GUI thread only; the compile command holds the window's input (not its painting) while
// compilers run, and its progress box can cancel them.
class CYOLKompilEditorWindow : public FXMainWindow, public CPreferencesPageProvider
{
    FXDECLARE(CYOLKompilEditorWindow)

protected:
    CYOLKompilEditorWindow() = default;

public:
    enum
    {
        ID_EDITOR = FXMainWindow::ID_LAST,
        ID_LOG,
        ID_NEW,
        ID_OPEN,
        ID_OPEN_RECENT,
        ID_SAVE,
        ID_SAVE_AS,
        ID_SAVE_ALL,
        ID_CLOSE_TAB,
        ID_CLOSE_ALL,
        ID_OPEN_DROPPED,
        ID_PREFERENCES = 77,
        ID_COMPILE,
        ID_USAGE,
        ID_ABOUT,
        ID_SPLITTER,
        ID_LAST
    };
    // The smallest height of the editor pane when the window shrinks.
    static constexpr FXint kMinEditorHeight = 40;

    CYOLKompilEditorWindow(FXApp *pApp, const FXString &sTitle);
    ~CYOLKompilEditorWindow() override;

    // Creates the window and its menus, shows it, registers for dropped files, then opens the last session and
    // the program's arguments.
    void create() override;
    // Closes every tab (asking about unsaved ones) and writes the session; false, leaving everything open, when
    // the user cancelled. Otherwise the toolkit closes (and deletes) the window.
    FXbool close(FXbool notify = FALSE) override;

    // Tab commands.
    bool SaveShaderTab(CShaderTabPage *pTab, bool bSaveAs);
    bool CloseCurrentShaderTab();
    void CloseCurrentProfileTabs();
    bool CloseAllShaderTabs(FXString *pSession = nullptr);
    // Opens each path (type from its extension) and adds it to the recent files; the paths that failed, each
    // followed by a line feed, are shown in one "Failed to open" box.
    void OpenFilesAtStart(const std::vector<FXString> &vPaths);

    int GetNumPreferencesPages() override { return 1; }
    CPreferencesPage *CreatePreferencesPage(int nIndex, FXComposite *pParent) override;
    FXString GetPreferencesPageLabel(int nIndex) override;

    // Receives every compile log the output pane shows (the program writes it to standard output); none by default.
    void SetCompileLogSink(std::function<void(const FXString &)> fnSink) { m_fnLogSink = std::move(fnSink); }

    // Parts for tests.
    CShaderEditor *GetEditor() const { return m_pEditor; }
    CEnhancedText *GetLog() const { return m_pLog; }
    FXSplitter *GetSplitter() const { return m_pSplitter; }
    FXRegistry *GetSettings() const { return m_pSettings; }
    FXRecentFiles &GetRecentFiles() { return m_RecentFiles; }
    FXStatusBar *GetStatusBar() const { return m_pStatusBar; }
    FXString GetOpenDir() const { return m_sOpenDir; }
    FXString GetSaveDir() const { return m_sSaveDir; }
    FXint GetLogPaneHeight() const { return m_nLogHeight; }

    void layout() override;

    long onEditorMessage(FXObject *, FXSelector, void *);
    // A double click on a compiler message in the output log selects the line it names in the compiled file.
    long onLogReleased(FXObject *, FXSelector, void *);
    long onCmdNew(FXObject *, FXSelector, void *);
    long onCmdOpen(FXObject *, FXSelector, void *);
    long onCmdOpenRecent(FXObject *, FXSelector, void *);
    long onCmdSave(FXObject *, FXSelector, void *);
    long onCmdSaveAll(FXObject *, FXSelector, void *);
    long onCmdCloseTab(FXObject *, FXSelector, void *);
    long onCmdCloseAll(FXObject *, FXSelector, void *);
    long onCmdOpenDropped(FXObject *, FXSelector, void *);
    long onCmdPreferences(FXObject *, FXSelector, void *);
    long onCmdCompile(FXObject *, FXSelector, void *);
    long onCmdUsage(FXObject *, FXSelector, void *);
    long onCmdAbout(FXObject *, FXSelector, void *);
    long onCmdSplitter(FXObject *, FXSelector, void *);
    long onUpdCommands(FXObject *, FXSelector, void *);
    long onDndMotion(FXObject *, FXSelector, void *);
    long onDndDrop(FXObject *, FXSelector, void *);

private:
    CYOLKompilEditorWindow(const CYOLKompilEditorWindow &) = delete;
    CYOLKompilEditorWindow &operator=(const CYOLKompilEditorWindow &) = delete;

    void BuildStatusBar();
    void BuildMenuBar(FXComposite *pDockSite);
    void BuildToolBar(FXComposite *pDockSite);
    // Opens a file from the Open dialog, the recent files or a drop; an error box on failure.
    void OpenFile(const FXString &sPath);
    // The save operation with its error box; false when declined or failed.
    bool SaveWithReport(CShaderTabPage *pTab, bool bSaveAs);
    // Asks whether to save the tab's changes (Save, Cancel, Don't Save); false when cancelled or not saved.
    bool AskToSave(CShaderTabPage *pTab, const char *pszCaption);
    void ShowTabMenu(FXObject *pSender, const FXEvent *pEvent);
    void RefreshTitle();

    CShaderEditor *m_pEditor = nullptr;
    FXMenuBar *m_pMenuBar = nullptr;
    FXMenuPane *m_pFileMenu = nullptr;
    FXMenuPane *m_pEditMenu = nullptr;
    FXMenuPane *m_pCompileMenu = nullptr;
    FXMenuPane *m_pHelpMenu = nullptr;
    FXMenuPane *m_pRecentMenu = nullptr;
    FXMenuPane *m_pTypeMenu = nullptr;
    FXToolBar *m_pToolBar = nullptr;
    FXStatusBar *m_pStatusBar = nullptr;
    FXSplitter *m_pSplitter = nullptr;
    FXint m_nLogHeight = 0;
    CEnhancedText *m_pLog = nullptr;
    CReplaceToolbar *m_pFindBar = nullptr;
    FXToolTip *m_pToolTip = nullptr;
    FXString m_sOpenDir;
    FXString m_sSaveDir;
    FXString m_sTitle;
    FXRegistry *m_pSettings = nullptr;
    FXRecentFiles m_RecentFiles;
    std::function<void(const FXString &)> m_fnLogSink;
};

FOX_NUMBER(FXMainWindow::ID_LAST, 60);
FOX_NUMBER(CYOLKompilEditorWindow::ID_EDITOR, 60);
FOX_NUMBER(CYOLKompilEditorWindow::ID_LOG, 61);
FOX_NUMBER(CYOLKompilEditorWindow::ID_NEW, 62);
FOX_NUMBER(CYOLKompilEditorWindow::ID_OPEN_RECENT, 64);
FOX_NUMBER(CYOLKompilEditorWindow::ID_CLOSE_ALL, 69);
FOX_NUMBER(CYOLKompilEditorWindow::ID_OPEN_DROPPED, 70);
FOX_NUMBER(CYOLKompilEditorWindow::ID_SPLITTER, 81);
