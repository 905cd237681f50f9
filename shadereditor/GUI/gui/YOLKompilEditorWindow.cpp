// The shader editor program's main window: construction, menus and tool bar, command states and title, the
// output pane's height, dropped files, and the about, usage and preferences commands.
#include "YOLKompilEditorWindow.h"

#include "AboutBoxKarst.h"
#include "CommonIcons.h"
#include "CommonRes.h"
#include "EnhancedText.h"
#include "KompilEditorSettings.h"
#include "OpenDocs.h"
#include "PreferencesDialog.h"
#include "ReplaceToolbar.h"
#include "SessionText.h"
#include "ShaderEditor.h"
#include "ToolbarButton.h"
#include "UriList.h"
#include "YOLApp.h"

// clang-format off
FXDEFMAP(CYOLKompilEditorWindow) CYOLKompilEditorWindowMap[] = {
    FXMAPFUNC(SEL_CLOSE, CYOLKompilEditorWindow::ID_EDITOR, CYOLKompilEditorWindow::onEditorMessage),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, CYOLKompilEditorWindow::ID_EDITOR, CYOLKompilEditorWindow::onEditorMessage),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, CYOLKompilEditorWindow::ID_EDITOR, CYOLKompilEditorWindow::onEditorMessage),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, CYOLKompilEditorWindow::ID_LOG, CYOLKompilEditorWindow::onLogReleased),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_NEW, CYOLKompilEditorWindow::onCmdNew),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_OPEN, CYOLKompilEditorWindow::onCmdOpen),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_OPEN_RECENT, CYOLKompilEditorWindow::onCmdOpenRecent),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE, CYOLKompilEditorWindow::onCmdSave),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE_AS, CYOLKompilEditorWindow::onCmdSave),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE_ALL, CYOLKompilEditorWindow::onCmdSaveAll),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_CLOSE_TAB, CYOLKompilEditorWindow::onCmdCloseTab),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_CLOSE_ALL, CYOLKompilEditorWindow::onCmdCloseAll),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_OPEN_DROPPED, CYOLKompilEditorWindow::onCmdOpenDropped),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_PREFERENCES, CYOLKompilEditorWindow::onCmdPreferences),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_COMPILE, CYOLKompilEditorWindow::onCmdCompile),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_USAGE, CYOLKompilEditorWindow::onCmdUsage),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_ABOUT, CYOLKompilEditorWindow::onCmdAbout),
    FXMAPFUNC(SEL_COMMAND, CYOLKompilEditorWindow::ID_SPLITTER, CYOLKompilEditorWindow::onCmdSplitter),
    FXMAPFUNCS(SEL_UPDATE, CYOLKompilEditorWindow::ID_EDITOR, CYOLKompilEditorWindow::ID_SPLITTER,
               CYOLKompilEditorWindow::onUpdCommands),
    FXMAPFUNC(SEL_DND_MOTION, 0, CYOLKompilEditorWindow::onDndMotion),
    FXMAPFUNC(SEL_DND_DROP, 0, CYOLKompilEditorWindow::onDndDrop),
};
// clang-format on

FXIMPLEMENT(CYOLKompilEditorWindow, FXMainWindow, CYOLKompilEditorWindowMap, ARRAYNUMBER(CYOLKompilEditorWindowMap))

using namespace KompilEditorSettings;

namespace
{
    // KompilEditorTitle joins these two numbers with a dot, so 1 and 3 appear as "v1.3" in the
    // title.
    constexpr int kMajorVersion = 1;
    constexpr int kMinorVersion = 3;
    // Window height less the editor pane's at construction: the output pane shows a dozen lines of compiler
    // output, so an error line after the command line and the compiler's messages is in view.
    constexpr FXint kLogPaneReserve = 340;
    // Used twice and has to agree with itself: it caps the stored list in the constructor and sets
    // how many menu slots BuildMenuBar makes. With fewer slots than files, the oldest entries
    // could not be reached from the menu.
    constexpr FXint kNumRecentFiles = 10;
    const char *const kSplashTitle = "YOLKompil Editor";
    const char *const kManualPattern = "YOLKompil Editor.User Manual.*.External.pdf";
    const char *const kManualFolder = "../Documentation/";

    // Indexes CommonIcons::ppIcon16, a different array from the one the tool bar's numbers index,
    // so the two sets of values cannot be mixed.
    enum
    {
        eIconWindow = 1
    };
    // 24-pixel icon triples of the tool bar.
    enum
    {
        // Each value is the index of the first icon of a triple in CommonIcons::ppIcon24, so the
        // values are multiples of three. Copy at 6 covers icons 6 to 8 and Cut starts at 9; a
        // value between two such starts would mix the pictures of two commands.
        eIconCopy = 6,
        eIconCut = 9,
        eIconNew = 15,
        eIconOpen = 18,
        eIconPaste = 21,
        eIconRedo = 24,
        eIconSave = 30,
        eIconFind = 33,
        eIconUndo = 36,
        eIconSaveAll = 39,
        eIconPreferences = 45,
        eIconCompile = 57,
        eIconBgCompile = 60
    };
}

FXString KompilEditorTitle()
{
    return FXStringFormat("%s v%i.%i %s", kApplication, kMajorVersion, kMinorVersion, "");
}

// The order of construction matters. The editor must exist before the status bar, menus and tool
// bar, because their builders ask it for message targets, and the output pane must exist before it
// is handed to the editor as log receiver. The find bar needs the editor, the top dock and the
// status line, so it comes last. Files are not opened here but in create(), when the window can be
// shown.
CYOLKompilEditorWindow::CYOLKompilEditorWindow(FXApp *pApp, const FXString &sTitle)
    : FXMainWindow(pApp, sTitle, nullptr, nullptr, DECOR_ALL, 100, 100, 800, 600), m_sTitle(sTitle),
      m_RecentFiles(pApp, "Recent Files", this, ID_OPEN_RECENT)
{
    m_RecentFiles.setMaxFiles(kNumRecentFiles);
    // A registry of the window's own, apart from the application's, which holds the recent files.
    // It must be read before the two folders below are fetched, or they would always get their
    // fallback.
    m_pSettings = new FXRegistry(kApplication, kVendor);
    m_pSettings->read();
    const FXString sCwd = FXSystem::getCurrentDirectory();
    // Without a stored entry, as on a first run, both file folders start at the current directory.
    m_sOpenDir = m_pSettings->readStringEntry(kProgram, kOpenDir, sCwd.text());
    m_sSaveDir = m_pSettings->readStringEntry(kProgram, kSaveDir, sCwd.text());

    // The toolkit gives edge space to children in the order they are made. Made before the dock
    // sites, the status bar keeps the whole bottom edge, and bars docked at the bottom sit above
    // it.
    m_pStatusBar = new FXStatusBar(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 0);
    // Must precede setIcon and BuildToolBar, which both take pointers out of the shared icon
    // arrays.
    CommonIcons::Init(getApp());
    setIcon(CommonIcons::ppIcon16[eIconWindow]);
    m_pToolTip = new FXToolTip(getApp());

    // The menu, tool and find bars start in the top site. The other three sites start empty and
    // give the user further edges to dock a dragged bar at; as child windows they need no pointer
    // kept here.
    FXDockSite *pTopDock = new FXDockSite(this, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
    new FXDockSite(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);
    new FXDockSite(this, LAYOUT_SIDE_LEFT | LAYOUT_FILL_Y);
    new FXDockSite(this, LAYOUT_SIDE_RIGHT | LAYOUT_FILL_Y);

    // The editor above the output pane.
    m_pSplitter = new FXSplitter(this, this, ID_SPLITTER, SPLITTER_VERTICAL | LAYOUT_FILL);
    // The editor pane has to be the splitter's first child and the output pane the second:
    // create(), layout() and onCmdSplitter find them by index 0 and 1.
    FXVerticalFrame *pEditorPane =
        new FXVerticalFrame(m_pSplitter, FRAME_SUNKEN | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pEditor = new CShaderEditor(pEditorPane, this, ID_EDITOR, LAYOUT_FILL);
    // The splitter takes the first pane's height as set and gives the rest to the last pane. With
    // the initial window height of 600 the editor pane starts at 600 - 340 = 260.
    pEditorPane->setHeight(getHeight() - kLogPaneReserve);
    FXVerticalFrame *pLogPane =
        new FXVerticalFrame(m_pSplitter, FRAME_SUNKEN | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    FXLabel *pLogLabel =
        new FXLabel(pLogPane, "Compile output", nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    pLogLabel->setBackColor(FXRGB(168, 168, 168));
    m_pLog = new CEnhancedText(pLogPane, this, ID_LOG, TEXT_READONLY | TEXT_AUTOINDENT | LAYOUT_FILL, 0, 0, 0, 0, 3, 3,
                               2, 2);
    m_pEditor->SetOutputLogReceiver(m_pLog);

    BuildStatusBar();
    BuildMenuBar(pTopDock);
    BuildToolBar(pTopDock);
    // Made after the tool bar so that it docks behind it, and hidden until the Find command shows
    // it.
    m_pFindBar = new CReplaceToolbar(m_pEditor, pTopDock, m_pStatusBar->getStatusLine());
    m_pFindBar->hide();
}

// Menu panes and the tooltip are popup shells that the toolkit does not treat as children of this
// window, so they are deleted by hand; the bars, panes and editor go with the window itself. The
// settings object must outlive the writes of the two folders.
CYOLKompilEditorWindow::~CYOLKompilEditorWindow()
{
    delete m_pFileMenu;
    delete m_pEditMenu;
    delete m_pCompileMenu;
    delete m_pHelpMenu;
    delete m_pRecentMenu;
    delete m_pTypeMenu;
    delete m_pToolTip;
    // Pairs with CommonIcons::Init in the constructor. The set is shared by the process, so a
    // second window still open would lose its icons here.
    CommonIcons::Destroy();
    m_pSettings->writeStringEntry(kProgram, kOpenDir, m_sOpenDir.text());
    m_pSettings->writeStringEntry(kProgram, kSaveDir, m_sSaveDir.text());
    // The entries above only change the registry in memory; this call stores them, so it has to
    // come after them and before the delete.
    m_pSettings->write();
    delete m_pSettings;
}

// The fields hold no state of their own. They have a target and a selector, and the toolkit's
// periodic update messages ask the editor or its text for the current value, so no code here has
// to push cursor moves into them.
void CYOLKompilEditorWindow::BuildStatusBar()
{
    // Packed from the right edge: the user reads "Line:", row, "Col:", column, mode.
    FXLabel *pMode = new FXLabel(m_pStatusBar, FXString::null, nullptr, LAYOUT_RIGHT | LAYOUT_CENTER_Y);
    pMode->setTarget(m_pEditor);
    pMode->setSelector(CShaderEditor::ID_OVERSTRIKE);
    // Column comes before row because right-aligned children are packed from the edge inwards. For
    // the same reason the loop makes each field before its label, which puts the label on the
    // field's left.
    const struct
    {
        FXSelector sel;
        const char *pszLabel;
    } aFields[] = {{FXText::ID_CURSOR_COLUMN, "Col:"}, {FXText::ID_CURSOR_ROW, "Line:"}};
    for (const auto &field : aFields)
    {
        FXTextField *pField =
            new FXTextField(m_pStatusBar, 5, m_pEditor->GetTextTarget(), field.sel,
                            FRAME_SUNKEN | JUSTIFY_RIGHT | LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 1, 1);
        pField->setBackColor(m_pStatusBar->getBackColor());
        new FXLabel(m_pStatusBar, field.pszLabel, nullptr, LAYOUT_RIGHT | LAYOUT_CENTER_Y);
    }
}

// Menus are wired once, before a tab has been opened, so entries that act on a page are sent to
// the target objects the editor supplies and not to a particular tab. Entries aimed at this window
// are enabled and greyed by onUpdCommands.
void CYOLKompilEditorWindow::BuildMenuBar(FXComposite *pDockSite)
{
    // The shell is the floating frame that holds the bar while the user has it undocked.
    m_pMenuBar = new FXMenuBar(pDockSite, new FXToolBarShell(this, FRAME_RAISED),
                               LAYOUT_DOCK_NEXT | LAYOUT_SIDE_TOP | LAYOUT_FILL_X | FRAME_RAISED);
    new FXToolBarGrip(m_pMenuBar, m_pMenuBar, FXMenuBar::ID_TOOLBARGRIP, TOOLBARGRIP_DOUBLE);
    FXObject *pText = m_pEditor->GetTextTarget();
    FXObject *pUndo = m_pEditor->GetUndoListTarget();
    FXObject *pTab = m_pEditor->GetTabPageTarget();
    // An entry with this flag greys itself when its target leaves the update message unanswered,
    // for example when there is no text to edit.
    constexpr FXuint kGrey = MENU_AUTOGRAY;

    m_pFileMenu = new FXMenuPane(this);
    new FXMenuTitle(m_pMenuBar, "&File", nullptr, m_pFileMenu);
    new FXMenuCommand(m_pFileMenu, "&New", nullptr, this, ID_NEW);
    new FXMenuCommand(m_pFileMenu, "&Open...", nullptr, this, ID_OPEN);
    m_pRecentMenu = new FXMenuPane(this);
    // The captions stay empty here: the recent-files object fills in each slot's file name when
    // the menu updates, and hides the slots it has no file for.
    for (int i = 0; i < kNumRecentFiles; ++i)
        new FXMenuCommand(m_pRecentMenu, FXString::null, nullptr, &m_RecentFiles, FXRecentFiles::ID_FILE_1 + i);
    FXMenuCascade *pRecent = new FXMenuCascade(m_pFileMenu, "Open Recent", nullptr, m_pRecentMenu);
    // With this target and selector the cascade is hidden while the recent-files list is empty.
    pRecent->setTarget(&m_RecentFiles);
    pRecent->setSelector(FXRecentFiles::ID_ANYFILES);
    new FXMenuCommand(m_pFileMenu, "&Save", nullptr, this, ID_SAVE);
    new FXMenuCommand(m_pFileMenu, "Save &As...", nullptr, this, ID_SAVE_AS);
    new FXMenuCommand(m_pFileMenu, "Save All", nullptr, this, ID_SAVE_ALL);
    new FXMenuCommand(m_pFileMenu, "&Close", nullptr, this, ID_CLOSE_TAB);
    new FXMenuCommand(m_pFileMenu, "Close All", nullptr, this, ID_CLOSE_ALL);
    new FXMenuSeparator(m_pFileMenu);
    // Goes through the toolkit's own close command and so reaches close(), just as the window
    // frame's close button does; unsaved tabs are asked about either way.
    new FXMenuCommand(m_pFileMenu, "&Quit\tCtrl-Q", nullptr, this, FXTopWindow::ID_CLOSE);

    m_pEditMenu = new FXMenuPane(this);
    new FXMenuTitle(m_pMenuBar, "&Edit", nullptr, m_pEditMenu);
    new FXMenuCommand(m_pEditMenu, "Undo\tCtrl-Z", nullptr, pUndo, FXUndoList::ID_UNDO, kGrey);
    new FXMenuCommand(m_pEditMenu, "Redo\tCtrl-Y", nullptr, pUndo, FXUndoList::ID_REDO, kGrey);
    new FXMenuSeparator(m_pEditMenu);
    new FXMenuCommand(m_pEditMenu, "Cut\tCtrl-X", nullptr, pText, FXText::ID_CUT_SEL, kGrey);
    new FXMenuCommand(m_pEditMenu, "Copy\tCtrl-C", nullptr, pText, FXText::ID_COPY_SEL, kGrey);
    new FXMenuCommand(m_pEditMenu, "Paste\tCtrl-V", nullptr, pText, FXText::ID_PASTE_SEL, kGrey);
    new FXMenuCommand(m_pEditMenu, "Delete\tDel", nullptr, pText, FXText::ID_DELETE_SEL, kGrey);
    new FXMenuSeparator(m_pEditMenu);
    new FXMenuCommand(m_pEditMenu, "Select All\tCtrl-A", nullptr, pText, FXText::ID_SELECT_ALL, kGrey);
    new FXMenuSeparator(m_pEditMenu);
    new FXMenuCommand(m_pEditMenu, "Comment Selection\tCtrl-K", nullptr, pText, CShaderEditBox::ID_COMMENT_SELECTION,
                      kGrey);
    new FXMenuCommand(m_pEditMenu, "Uncomment Selection\tCtrl-U", nullptr, pText,
                      CShaderEditBox::ID_UNCOMMENT_SELECTION, kGrey);
    new FXMenuCommand(m_pEditMenu, "Indent Selection\tTab", nullptr, pText, CEnhancedText::ID_INDENT_TAB, kGrey);
    new FXMenuCommand(m_pEditMenu, "Outdent Selection\tShift-Tab", nullptr, pText, CEnhancedText::ID_OUTDENT, kGrey);
    new FXMenuSeparator(m_pEditMenu);
    new FXMenuCommand(m_pEditMenu, "Find/Replace\tCtrl-F", nullptr, m_pEditor, CShaderEditor::ID_SEARCH_BAR, kGrey);
    new FXMenuSeparator(m_pEditMenu);
    new FXMenuCommand(m_pEditMenu, "Preferences...\tCtrl-P", nullptr, this, ID_PREFERENCES);

    m_pCompileMenu = new FXMenuPane(this);
    new FXMenuTitle(m_pMenuBar, "&Compile", nullptr, m_pCompileMenu);
    // Ctrl-O belongs to this command, which is why File/Open above has no accelerator. Giving Open
    // the same key would make the two compete for it.
    new FXMenuCommand(m_pCompileMenu, "&Compile...\tCtrl-O", nullptr, this, ID_COMPILE, kGrey);
    new FXMenuCheck(m_pCompileMenu, "Generate cycle counts in background", pTab, CShaderTabPage::ID_TOGGLE_BG_COMPILE);
    m_pTypeMenu = new FXMenuPane(this);
    // The position in aTypes is also the offset of the message: entry 0 sends ID_SET_TYPE, entry 2
    // sends ID_SET_TYPE + 2. The tab page must therefore keep eNumTypes consecutive ids in the
    // order of the table.
    for (int i = 0; i < CShaderTabPage::eNumTypes; ++i)
        new FXMenuRadio(m_pTypeMenu, CShaderTabPage::aTypes[i].pszName, pTab, CShaderTabPage::ID_SET_TYPE + i, kGrey);
    // Greyed without a tab and for a profile page, as the tab answers its set-type updates.
    FXMenuCascade *pTypes = new FXMenuCascade(m_pCompileMenu, "Set File Type", nullptr, m_pTypeMenu, kGrey);
    pTypes->setTarget(pTab);
    pTypes->setSelector(CShaderTabPage::ID_SET_TYPE);

    m_pHelpMenu = new FXMenuPane(this);
    new FXMenuTitle(m_pMenuBar, "&Help", nullptr, m_pHelpMenu);
    new FXMenuCommand(m_pHelpMenu, "&Usage...", nullptr, this, ID_USAGE);
    new FXMenuCommand(m_pHelpMenu, "&About...", nullptr, this, ID_ABOUT);
}

// The buttons send the same messages to the same targets as the matching menu entries, so both run
// one handler and are greyed by the same update answers.
void CYOLKompilEditorWindow::BuildToolBar(FXComposite *pDockSite)
{
    m_pToolBar =
        new FXToolBar(pDockSite, new FXToolBarShell(this, FRAME_RAISED),
                      LAYOUT_DOCK_NEXT | LAYOUT_SIDE_TOP | LAYOUT_FILL_X | FRAME_RAISED, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
    new FXToolBarGrip(m_pToolBar, m_pToolBar, FXToolBar::ID_TOOLBARGRIP, TOOLBARGRIP_DOUBLE);
    FXIcon **ppIcons = CommonIcons::ppIcon24;
    FXObject *pText = m_pEditor->GetTextTarget();
    FXObject *pUndo = m_pEditor->GetUndoListTarget();
    constexpr FXuint kGrey = BUTTON_AUTOGRAY;
    // Passes the address of the first icon of a triple, not the icon itself: Save, at 30, hands
    // over the pointers at 30 to 32. The captions start with a tab because the toolkit splits them
    // there: nothing before it means no text on the button, and what follows is the tooltip.
    auto button = [&](const char *pszTip, int nIcon, FXObject *pTarget, FXSelector sel, FXuint opts)
    { new CToolbarButton(m_pToolBar, pszTip, ppIcons + nIcon, pTarget, sel, opts); };
    auto separator = [this] { new FXSeparator(m_pToolBar, SEPARATOR_GROOVE | LAYOUT_FILL_Y); };

    // No automatic greying for these: onUpdCommands leaves the updates of ID_NEW and ID_OPEN
    // unanswered, which with BUTTON_AUTOGRAY would grey both buttons for good.
    button("\tCreate a new shader", eIconNew, this, ID_NEW, 0);
    button("\tOpen a shader file", eIconOpen, this, ID_OPEN, 0);
    button("\tSave the current tab", eIconSave, this, ID_SAVE, 0);
    button("\tSave all open tabs", eIconSaveAll, this, ID_SAVE_ALL, 0);
    separator();
    button("\tCut", eIconCut, pText, FXText::ID_CUT_SEL, kGrey);
    button("\tCopy", eIconCopy, pText, FXText::ID_COPY_SEL, kGrey);
    button("\tPaste", eIconPaste, pText, FXText::ID_PASTE_SEL, kGrey);
    separator();
    new CToolbarToggleButton(m_pToolBar, "\tFind", ppIcons + eIconFind, m_pEditor, CShaderEditor::ID_TOGGLE_SEARCH_BAR,
                             TOGGLEBUTTON_AUTOGRAY);
    separator();
    button("\tPreferences", eIconPreferences, this, ID_PREFERENCES, 0);
    separator();
    button("\tUndo", eIconUndo, pUndo, FXUndoList::ID_UNDO, kGrey);
    button("\tRedo", eIconRedo, pUndo, FXUndoList::ID_REDO, kGrey);
    separator();
    new CToolbarToggleButton(m_pToolBar, "\tGenerate cycle counts in background", ppIcons + eIconBgCompile,
                             m_pEditor->GetTabPageTarget(), CShaderTabPage::ID_TOGGLE_BG_COMPILE, 0);
    button("\tCompile the current shader", eIconCompile, this, ID_COMPILE, kGrey);
}

// The steps depend on each other: the window is shown and laid out before the output pane is
// measured, and files are opened last, so that a box about files that failed appears over a
// visible window.
void CYOLKompilEditorWindow::create()
{
    FXMainWindow::create();
    // The panes are not children of the window, so FXMainWindow::create() does not reach them.
    for (FXMenuPane *pPane : {m_pFileMenu, m_pEditMenu, m_pCompileMenu, m_pHelpMenu, m_pRecentMenu, m_pTypeMenu})
        pPane->create();
    m_pToolTip->create();
    show(PLACEMENT_SCREEN);
    layout();
    // Until here m_nLogHeight is 0 and layout() leaves the panes alone, so this measures the
    // height that the constructor's split produced. From now on layout() holds the pane to it.
    m_nLogHeight = m_pSplitter->childAtIndex(1)->getHeight();
    // An application of another class has no drop target to set; onDndDrop makes the same test and
    // then opens nothing.
    if (CYOLApp *pApp = dynamic_cast<CYOLApp *>(getApp()))
        pApp->SetFileDropTarget(this, this, ID_OPEN_DROPPED);
    dropEnable();

    // The last session, then the program's arguments.
    std::vector<FXString> vPaths;
    // Off unless the setting is stored. The session's paths go in first, so files named on the
    // command line are opened after them.
    if (m_pSettings->readBoolEntry(kGeneral, kOpenLastSession, false))
        vPaths = SplitSession(m_pSettings->readStringEntry(kGeneral, kLastSession, ""));
    // Full paths, so that the title, the session and the compilers see the same file wherever they start.
    for (int i = 1; i < getApp()->getArgc(); ++i)
        vPaths.push_back(FXPath::absolute(getApp()->getArgv()[i]));
    OpenFilesAtStart(vPaths);
}

// Worked example with a bar of 4 and an output pane of 300: a splitter 500 high gives the editor
// 196. At 320 only 16 would be left, so the editor gets 40 and the output pane shrinks to 276.
// m_nLogHeight stays 300, so the output pane regains its height when the window grows again.
void CYOLKompilEditorWindow::layout()
{
    // Runs first because the sum below needs the splitter's new height.
    FXMainWindow::layout();
    // The output pane keeps its height; the editor takes the rest, never less than kMinEditorHeight.
    FXWindow *pEditorPane = m_pSplitter ? m_pSplitter->childAtIndex(0) : nullptr;
    // Layout can be asked for before the splitter exists or before create() has measured the
    // output pane.
    if (!pEditorPane || m_nLogHeight <= 0)
        return;
    const FXint nHeight = FXMAX(m_pSplitter->getHeight() - m_pSplitter->getBarSize() - m_nLogHeight, kMinEditorHeight);
    // Setting a height marks the parent for another layout, so doing it without this test would
    // keep asking for new layouts. The direct splitter layout then applies the new height at once.
    if (pEditorPane->getHeight() != nHeight)
    {
        pEditorPane->setHeight(nHeight);
        m_pSplitter->layout();
    }
}

// Without this, the next layout() would put the bar back where it was. In a splitter 500 high with
// a bar of 4, an editor pane dragged to 250 leaves 246 to remember.
long CYOLKompilEditorWindow::onCmdSplitter(FXObject *, FXSelector, void *)
{
    // The bar moved the editor pane; the output pane has the rest.
    m_nLogHeight = m_pSplitter->getHeight() - m_pSplitter->getBarSize() - m_pSplitter->childAtIndex(0)->getHeight();
    return 1;
}

// Called for the update messages of all ids from ID_EDITOR to ID_SPLITTER, so new ids placed
// between them arrive here as well. The title is refreshed on the way, which makes it follow tab
// switches and saves without a call from those commands.
long CYOLKompilEditorWindow::onUpdCommands(FXObject *pSender, FXSelector sel, void *)
{
    RefreshTitle();
    CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    bool bEnable;
    switch (FXSELID(sel))
    {
        case ID_SAVE:
        case ID_SAVE_AS:
        // A profile page can be neither saved nor compiled, but the group below still lets it be
        // closed. The null test has to come first.
        case ID_COMPILE: bEnable = pTab && !pTab->IsProfilePage(); break;
        case ID_SAVE_ALL:
        case ID_CLOSE_TAB:
        case ID_CLOSE_ALL: bEnable = pTab != nullptr; break;
        // Unanswered: senders without automatic greying, such as New or Preferences, stay as they
        // are.
        default: return 0;
    }
    // The state goes back as a message to the asking widget, so menu entries and tool bar buttons
    // need no separate code.
    pSender->handle(this, FXSEL(SEL_COMMAND, bEnable ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// Builds the title from the stored base each time, so paths never pile up: a tab with the file
// /s/a.vsh gives the base, " - " and that path, while a new tab without a file gives the base
// alone. The comparison matters because this runs on every update message.
void CYOLKompilEditorWindow::RefreshTitle()
{
    CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    const FXString sTitle = pTab && pTab->HasFile() ? m_sTitle + " - " + pTab->GetPath() : m_sTitle;
    if (getTitle() != sTitle)
        setTitle(sTitle);
}

// The base class goes first and may claim the drag. Otherwise only a list of URIs is accepted, and
// as a copy, so the source is not told to move its files.
long CYOLKompilEditorWindow::onDndMotion(FXObject *pSender, FXSelector sel, void *ptr)
{
    if (FXMainWindow::onDNDMotion(pSender, sel, ptr))
        return 1;
    if (offeredDNDType(FROM_DRAGNDROP, urilistType))
    {
        acceptDrop(DRAG_COPY);
        return 1;
    }
    return 0;
}

long CYOLKompilEditorWindow::onDndDrop(FXObject *pSender, FXSelector sel, void *ptr)
{
    if (FXMainWindow::onDNDDrop(pSender, sel, ptr))
        return 1;
    FXString sUris;
    // The data must be fetched before dropFinished, which tells the source that the exchange is
    // over. The files are opened after that, so the source does not wait while they load or an
    // error box is up.
    if (!getDNDData(FROM_DRAGNDROP, urilistType, sUris))
        return 0;
    dropFinished(DRAG_COPY);
    CYOLApp *pApp = dynamic_cast<CYOLApp *>(getApp());
    if (!pApp || !pApp->GetFileDropTarget())
        return 1;
    // Files take the route registered with the application in create(), one message per path. The
    // pointer sent is into sPath and is good only during the call, so a receiver that needs the
    // path later has to copy it.
    for (const FXString &sPath : LocalPathsFromUriList(sUris))
        pApp->GetFileDropTarget()->handle(this, FXSEL(SEL_COMMAND, pApp->GetFileDropSelector()), (void *)sPath.text());
    return 1;
}

// The box is built anew for each command and deleted here once ExecuteDialog returns. It is handed
// the window's settings object but does not own it; the destructor still needs that.
long CYOLKompilEditorWindow::onCmdAbout(FXObject *, FXSelector sel, void *)
{
    AboutBoxKarst *pBox =
        new AboutBoxKarst(this, kSplashTitle, FXRGBA(255, 255, 255, 255), CommonRes::SplashYOLKompilEditor,
                          FXint(FXSELID(sel)), m_pSettings, kAboutYOLKompilEditor);
    pBox->create();
    pBox->ExecuteDialog(PLACEMENT_OWNER);
    delete pBox;
    return 1;
}

long CYOLKompilEditorWindow::onCmdUsage(FXObject *, FXSelector, void *)
{
    OpenDocs(getApp(), kManualPattern, kManualFolder, "");
    return 1;
}

// The window and the editor both act as page providers, so the dialog shows the pages of each. It
// can live on the stack because execute() returns only when the dialog has closed.
long CYOLKompilEditorWindow::onCmdPreferences(FXObject *, FXSelector, void *)
{
    CPreferencesDialog dialog(this, {this, m_pEditor});
    dialog.execute(PLACEMENT_CURSOR);
    return 1;
}
