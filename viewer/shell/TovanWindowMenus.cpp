// The main window's menu bar: File, Edit Scene, Edit Shader, Build, Render, View, Tools and Help, with the recent
// files and the built-in objects bound to the controller.
#include "TovanWindow.h"

#include "EnhancedText.h"
#include "ShaderEditBox.h"
#include "ShaderEditor.h"
#include "TovanAppController.h"

namespace
{
    // The entries of recent files the list fills in.
    constexpr int kRecentFileEntries = 10;

    // Ties a menu label to the file name that travels with its command; the label is only shown
    // and can change freely, while the name is what the controller's message finds as user data.
    struct SBuiltInObject
    {
        const char *pszLabel;
        const char *pszFileName;
    };
    const SBuiltInObject kBuiltInObjects[] = {
        {"Chamfer box", "__chamferboxt.mek"}, {"Plane", "__plane.mek"},   {"Quad", "__quad.mek"},
        {"Sphere", "__sphere.mek"},           {"Teapot", "__teapot.mek"}, {"Torus", "__torus.mek"},
        {"Torus knot", "__torusknot.mek"},
    };

    // The new entry is a child of its pane, and FOX deletes children with their parent, so the
    // entries made by these helpers aren't deleted one by one. The result is returned for the few
    // callers that change the entry afterwards.
    FXMenuCommand *Command(FXMenuPane *pPane, const char *pszLabel, FXObject *pTarget, FXSelector id, FXuint opts = 0)
    {
        return new FXMenuCommand(pPane, pszLabel, nullptr, pTarget, id, opts);
    }

    // No group is set up here: FOX radio entries in a menu take their mark from the target's
    // answer to updates, so exclusivity comes from handlers such as onUpdViewMode comparing with a
    // single current mode.
    void Radio(FXMenuPane *pPane, const char *pszLabel, FXObject *pTarget, FXSelector id)
    {
        new FXMenuRadio(pPane, pszLabel, pTarget, id);
    }

    // The entry flips its own mark before it sends the command, which is what NewCheckState relies
    // on when the window is the target.
    void Check(FXMenuPane *pPane, const char *pszLabel, FXObject *pTarget, FXSelector id)
    {
        new FXMenuCheck(pPane, pszLabel, pTarget, id);
    }

    void Separator(FXMenuPane *pPane)
    {
        new FXMenuSeparator(pPane);
    }
}

void YOLTovanWindow::AppendBuildInObjectMenuCommand(FXMenuPane *pPane, const FXString &sLabel,
                                                    const FXString &sFileName)
{
    FXMenuCommand *pCommand =
        Command(pPane, sLabel.text(), m_pController, CTovanAppController::ID_OPEN_BUILT_IN_OBJECT);
    // User data is a bare pointer that FOX doesn't free, so the string is owned by this window's
    // code, not by the entry. Keeping the command in m_vBuiltInObjectCommands keeps its string
    // within reach.
    pCommand->setUserData(new FXString(sFileName));
    m_vBuiltInObjectCommands.push_back(pCommand);
}

// Builds the panes first and hangs them on the bar at the end. The controller's recent files and
// shader editor must exist before this runs, as both are used without a check.
void YOLTovanWindow::CreateMenubar(FXComposite *pDockSite)
{
    // The shell is where the bar lives when it is dragged off its dock site; the bar's constructor
    // takes both places, so the shell has to come first.
    auto *pShell = new FXToolBarShell(this, FRAME_RAISED, 0, 0, 0, 0, 4, 4);
    m_pMenuBar = new FXMenuBar(pDockSite, pShell, LAYOUT_DOCK_NEXT | LAYOUT_SIDE_TOP | LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3,
                               2, 2, 4, 4);
    new FXToolBarGrip(m_pMenuBar, m_pMenuBar, FXMenuBar::ID_TOOLBARGRIP, TOOLBARGRIP_SINGLE);
    auto Pane = [this]()
    {
        // A menu pane is a popup under the root window with this window only as its owner, so it
        // isn't deleted along with the window's children. m_vMenuPanes holds the pointers for that
        // reason.
        m_vMenuPanes.push_back(new FXMenuPane(this));
        return m_vMenuPanes.back();
    };

    // File, with the recent files and the built-in objects.
    FXMenuPane *pFile = Pane();
    FXRecentFiles *pRecent = m_pController->GetRecentFiles();
    FXMenuPane *pRecentPane = Pane();
    for (int i = 0; i < kRecentFileEntries; ++i)
        Command(pRecentPane, "", pRecent, FXRecentFiles::ID_FILE_1 + i);
    // A click takes two hops: the entry tells the recent-files object, which looks up the name and
    // sends it to this window as ID_FILE_RECENT. Without these two calls the choice would go
    // nowhere.
    pRecent->setTarget(this);
    pRecent->setSelector(ID_FILE_RECENT);
    FXMenuPane *pBuiltIn = Pane();
    for (const SBuiltInObject &object : kBuiltInObjects)
        AppendBuildInObjectMenuCommand(pBuiltIn, object.pszLabel, object.pszFileName);
    // In FOX labels the text after the tab is the accelerator and & marks the hot key. An
    // accelerator has to be unique among the window's menus to reach the intended command.
    Command(pFile, "Open Mek... \tCtrl-O", this, ID_FILE_OPEN);
    // The cascade grays itself while the list is empty.
    auto *pRecentCascade = new FXMenuCascade(pFile, "&Open Recent Mek", nullptr, pRecentPane);
    pRecentCascade->setTarget(pRecent);
    pRecentCascade->setSelector(FXRecentFiles::ID_ANYFILES);
    new FXMenuCascade(pFile, "Open Built-in Object", nullptr, pBuiltIn);
    Command(pFile, "Import File...", this, ID_FILE_IMPORT);
    Command(pFile, "&Save Mek\tCtrl-S", this, ID_FILE_SAVE);
    Command(pFile, "Save Mek &As...", this, ID_FILE_SAVE_AS);
    Command(pFile, "&Close Mek", this, ID_FILE_CLOSE);
    Separator(pFile);
    Command(pFile, "Reload Mek File\tCtrl-R", this, ID_FILE_RELOAD);
    Command(pFile, "Mek Info...", this, ID_SHOW_MEK_INFO);
    Separator(pFile);
    Command(pFile, "New Shader", this, ID_EDITOR_NEW);
    Command(pFile, "Open Shader...", this, ID_EDITOR_OPEN);
    // This entry and the next four are enabled by onUpdateEditorMenuCommands, so their ids must
    // stay in its switch.
    Command(pFile, "Save Shader", this, ID_EDITOR_SAVE);
    Command(pFile, "Save Shader As...", this, ID_EDITOR_SAVE_AS);
    Command(pFile, "Save All Shaders", this, ID_EDITOR_SAVE_ALL);
    Command(pFile, "Close Shader\tCtrl-W", this, ID_EDITOR_CLOSE);
    Command(pFile, "Close All Shaders", this, ID_EDITOR_CLOSE_ALL);
    Separator(pFile);
    // Uses the top window's own close message, so Quit takes the same route as closing the window
    // from its frame.
    Command(pFile, "&Quit\tCtrl-Q", this, FXTopWindow::ID_CLOSE);

    // Edit Scene.
    FXMenuPane *pScene = Pane();
    Command(pScene, "Fit Selected", this, ID_FIT_SELECTED);
    Command(pScene, "Fit All", this, ID_FIT_ALL);
    Command(pScene, "Centre Selected", this, ID_CENTRE_SELECTED);
    Command(pScene, "Current View Properties", this, ID_CAMERA_PROPERTIES);
    Separator(pScene);
    Command(pScene, "Add &Material... \tCtrl-M", this, ID_ADD_MATERIAL);
    Command(pScene, "&Delete Material", this, ID_DELETE_MATERIAL);
    Command(pScene, "Assign Material...", this, ID_ASSIGN_MATERIAL);
    Command(pScene, "Background Colour...", this, ID_BACKGROUND_COLOUR);
    Separator(pScene);
    Command(pScene, "Save Screenshot\tF11", this, ID_SCREENSHOT);
    Separator(pScene);
    Radio(pScene, "Select\tQ", this, ID_MOUSE_SELECT);
    Radio(pScene, "Pan\tW", this, ID_MOUSE_PAN);
    Radio(pScene, "Rotate\tE", this, ID_MOUSE_ROTATE);
    Radio(pScene, "Zoom\tR", this, ID_MOUSE_ZOOM);
    Radio(pScene, "FPS Navigation\tT", this, ID_MOUSE_FPS);
    Separator(pScene);
    Command(pScene, "Play/Pause\tP", this, ID_PLAY_PAUSE);

    // Edit Shader: the editor's delegating targets, which follow its current tab.
    CShaderEditor *pEditor = m_pController->GetShaderEditor();
    // These targets are fetched once, while the menu is built. They stand in for whichever tab is
    // current, so the entries needn't be rebuilt when the user changes tabs.
    FXObject *pUndo = pEditor->GetUndoListTarget();
    FXObject *pText = pEditor->GetTextTarget();
    FXMenuPane *pShader = Pane();
    // MENU_AUTOGRAY greys an entry whose target doesn't handle its update, which is what happens
    // when no tab is there to receive it. The entries aimed at this window omit the flag and
    // depend on its update handlers.
    Command(pShader, "Undo\tCtrl-Z", pUndo, FXUndoList::ID_UNDO, MENU_AUTOGRAY);
    Command(pShader, "Redo\tCtrl-Y", pUndo, FXUndoList::ID_REDO, MENU_AUTOGRAY);
    Separator(pShader);
    Command(pShader, "Cut\tCtrl-X", pText, FXText::ID_CUT_SEL, MENU_AUTOGRAY);
    Command(pShader, "Copy\tCtrl-C", pText, FXText::ID_COPY_SEL, MENU_AUTOGRAY);
    Command(pShader, "Paste\tCtrl-V", pText, FXText::ID_PASTE_SEL, MENU_AUTOGRAY);
    Command(pShader, "Delete\tDel", pText, FXText::ID_DELETE_SEL, MENU_AUTOGRAY);
    Separator(pShader);
    Command(pShader, "Select All\tCtrl-A", pText, FXText::ID_SELECT_ALL, MENU_AUTOGRAY);
    Separator(pShader);
    Command(pShader, "Comment Selection\tCtrl-K", pText, CShaderEditBox::ID_COMMENT_SELECTION, MENU_AUTOGRAY);
    Command(pShader, "Uncomment Selection\tCtrl-U", pText, CShaderEditBox::ID_UNCOMMENT_SELECTION, MENU_AUTOGRAY);
    Command(pShader, "Indent Selection\tTab", pText, CEnhancedText::ID_INDENT_TAB, MENU_AUTOGRAY);
    Command(pShader, "Outdent Selection\tShift-Tab", pText, CEnhancedText::ID_OUTDENT, MENU_AUTOGRAY);
    Separator(pShader);
    Command(pShader, "Find/Replace\tCtrl-F", pEditor, CShaderEditor::ID_SEARCH_BAR, MENU_AUTOGRAY);

    // Build.
    FXMenuPane *pBuild = Pane();
    Command(pBuild, "Apply Shaders\tF5", this, ID_APPLY_SHADERS);
    Command(pBuild, "Rebuild Shaders", this, ID_REBUILD_SHADERS);
    // Goes to the editor's tab-page target, not to this window, so none of the window's handlers
    // sees the toggle.
    Check(pBuild, "Generate cycle counts in background", pEditor->GetTabPageTarget(),
          CShaderTabPage::ID_TOGGLE_BG_COMPILE);

    // Render.
    FXMenuPane *pRender = Pane();
    // The menu order is free, but the ids aren't: onUpdRenderMode computes the mode from each id's
    // distance to ID_RENDER_EFFECTS.
    Radio(pRender, "Effects", this, ID_RENDER_EFFECTS);
    Radio(pRender, "Wireframe", this, ID_RENDER_WIREFRAME);
    Radio(pRender, "Wireframe Disable Effects", this, ID_RENDER_WIREFRAME_NO_EFFECTS);
    Radio(pRender, "Disable Effects", this, ID_RENDER_NO_EFFECTS);
    Radio(pRender, "Depth Complexity", this, ID_RENDER_DEPTH_COMPLEXITY);
    Separator(pRender);
    Check(pRender, "Depth Test", this, ID_DEPTH_TEST);
    Check(pRender, "Backface Culling", this, ID_CULL_BACK);
    Check(pRender, "Frontface Culling", this, ID_CULL_FRONT);

    // View.
    FXMenuPane *pView = Pane();
    Radio(pView, "Dock Windows (Scene)\tShift-F1", this, ID_VIEW_SCENE);
    Radio(pView, "Dock Windows (Editor)\tShift-F2", this, ID_VIEW_EDITOR);
    Radio(pView, "Floating Scene\tShift-F3", this, ID_VIEW_FLOATING_SCENE);
    Radio(pView, "Floating Windows\tShift-F4", this, ID_VIEW_FLOATING_WINDOWS);
    Radio(pView, "Split Window\tShift-F5", this, ID_VIEW_SPLIT);

    // Tools and Help.
    FXMenuPane *pTools = Pane();
    Command(pTools, "Preferences...\tCtrl-P", this, ID_PREFERENCES);
    Command(pTools, "Open In Object Viewer", this, ID_OPEN_OBJECT_VIEWER);
    FXMenuPane *pHelp = Pane();
    Command(pHelp, "&Help...", this, ID_HELP);
    FXMenuCommand *pSemantics = Command(pHelp, "&Show Semantics\tF12", this, ID_SHOW_SEMANTICS);
    Command(pHelp, "&About", this, ID_ABOUT);
    // Decided once, when the menu is built, unlike the shader entries, whose API test is repeated
    // at each update.
    if (m_pController->GetAPIType() == eAPIOGLES1)
        pSemantics->disable();

    // The titles, in menu-bar order.
    new FXMenuTitle(m_pMenuBar, "&File", nullptr, pFile);
    new FXMenuTitle(m_pMenuBar, "Edit &Scene", nullptr, pScene);
    new FXMenuTitle(m_pMenuBar, "Edit S&hader", nullptr, pShader);
    new FXMenuTitle(m_pMenuBar, "&Build", nullptr, pBuild);
    new FXMenuTitle(m_pMenuBar, "&Render", nullptr, pRender);
    new FXMenuTitle(m_pMenuBar, "&View", nullptr, pView);
    new FXMenuTitle(m_pMenuBar, "&Tools", nullptr, pTools);
    new FXMenuTitle(m_pMenuBar, "&Help", nullptr, pHelp);
}
