// The viewer's main window: status line, dock sites, tree column, task list, the centre that holds the scene
// and editor frames in the five layouts, the tool bars, and the geometry kept in the viewer's settings.
#pragma once

#include "FOXNumbers.h"
#include "PreferencesPage.h"
#include "ShellTaskList.h"
#include "TovanTypes.h"

#include <fx.h>

#include <vector>

class CScene;
class CShaderEditor;
class CShellScenePanel;
class COutputController;
class CTovanAppController;
class CTovanData;
class CTovanTreeList;
class CTreeItem;

// Owned by the application (made by the controller); every widget belongs to its parent. The layout operations
// are called by the controller while its view mode still holds the old mode. GUI thread only.
class YOLTovanWindow : public FXMainWindow, public CPreferencesPageProvider
{
    FXDECLARE(YOLTovanWindow)

protected:
    YOLTovanWindow() = default;

public:
    enum
    {
        ID_FILE_OPEN = FXMainWindow::ID_LAST,
        ID_FILE_IMPORT,
        ID_FILE_RECENT,
        ID_FILE_SAVE,
        ID_FILE_CLOSE,
        ID_FILE_SAVE_AS,
        ID_ABOUT,
        ID_HELP,
        ID_SHOW_SEMANTICS,
        ID_PREFERENCES,
        ID_CAMERA_BOX,
        ID_CAMERA_PROPERTIES,
        ID_PLAY_PAUSE,
        ID_ANIMATION_SLIDER,
        ID_ANIMATION_TIME_BOX,
        ID_FILE_RELOAD,
        ID_FIT_SELECTED,
        ID_FIT_ALL,
        ID_CENTRE_SELECTED,
        ID_MOUSE_SELECT,
        ID_MOUSE_ROTATE,
        ID_MOUSE_PAN,
        ID_MOUSE_ZOOM,
        ID_MOUSE_FPS,
        ID_APPLY_SHADERS,
        ID_REBUILD_SHADERS,
        ID_VIEW_SCENE,
        ID_VIEW_SPLIT,
        ID_VIEW_EDITOR,
        ID_VIEW_FLOATING_SCENE,
        ID_VIEW_FLOATING_WINDOWS,
        ID_BACKGROUND_COLOUR,
        ID_BACKGROUND_COLOUR_CHANGED,
        ID_RENDER_EFFECTS,
        ID_RENDER_WIREFRAME,
        ID_RENDER_WIREFRAME_NO_EFFECTS,
        ID_RENDER_NO_EFFECTS,
        ID_RENDER_DEPTH_COMPLEXITY,
        ID_ADD_MATERIAL,
        ID_DELETE_MATERIAL,
        ID_ASSIGN_MATERIAL,
        ID_ASSIGN_MATERIAL_TO_OBJECT,
        ID_OPEN_OBJECT_VIEWER,
        ID_EDITOR_NEW,
        ID_EDITOR_OPEN,
        ID_EDITOR_SAVE,
        ID_EDITOR_SAVE_AS,
        ID_EDITOR_SAVE_ALL,
        ID_EDITOR_CLOSE,
        ID_EDITOR_CLOSE_ALL,
        ID_TAB_BOOK,
        ID_TASK_LIST,
        ID_DEPTH_TEST,
        ID_CULL_BACK,
        ID_CULL_FRONT,
        ID_SHOW_MEK_INFO,
        ID_SCREENSHOT,
        ID_TASK_LIST_SPLITTER,
        ID_SPLIT_WINDOW_SPLITTER,
        ID_SHADER_EDITOR,
        ID_LAST
    };

    // Settings keys of the window (section "Program" of the viewer's registry) and their defaults.
    static constexpr int kDefaultWidth = 900, kDefaultHeight = 700, kDefaultX = 100, kDefaultY = 100;
    static constexpr int kDefaultFloatingWidth = 350, kDefaultFloatingHeight = 700;
    static constexpr int kDefaultTaskListHeight = 250, kDefaultTreesWidth = 250, kDefaultTreesSplit = 220;
    static constexpr double kDefaultSplitWindowModeSplit = 0.5;
    // The tree column's width after a floating layout, and the least height of each tree pane.
    static constexpr int kDockedTreesWidth = 200;
    static constexpr int kMinTreePane = 10;

    YOLTovanWindow(CTovanAppController *pController, COutputController *pOutputController);
    ~YOLTovanWindow() override;

    // Creates the window, runs the start-up events, lays out and shows it (maximized when stored so).
    void create() override;
    // Saves the geometry, closes the model file and every editor tab (each may be refused: 0, the window stays),
    // closes the floating windows and the window itself.
    FXbool close(FXbool bNotify = false) override;

    // ---- Frames and layouts ----
    void CreateSceneFrame(FXComposite *pParent);
    void CreateEditorFrame(FXComposite *pParent);
    void EnableTabBook();
    void EnableTabBookScene();
    void EnableTabBookEditor();
    void EnableDockedEditor();
    void EnableSplitWindow();
    void DissableTabBook();
    void DissableSplitWindow();
    void SetMainWindowSizeFloating();
    void SetMainWindowSizeNormal();

    // ---- Menus and tool bars ----
    // The menu bar with its eight menus; the Edit Shader and Build entries bind to the shader editor's targets.
    void CreateMenubar(FXComposite *pDockSite);
    // A command of the built-in object menu carrying a heap copy of sFileName (freed by the window).
    void AppendBuildInObjectMenuCommand(FXMenuPane *pPane, const FXString &sLabel, const FXString &sFileName);
    FXMenuBar *GetMenuBar() const { return m_pMenuBar; }
    void CreateMainToolbar(FXComposite *pDockSite, bool bLargeIcons);
    void CreateSceneToolbar(FXComposite *pDockSite, bool bLargeIcons);
    void CreateEditorToolbar(FXComposite *pDockSite, bool bLargeIcons);

    // ---- Access ----
    CShellScenePanel *GetMainScenePanel() const;
    CScene *GetScene() const;
    CTovanData *GetTovanData() const;
    FXPacker *GetScenePanelDock() const { return m_pScenePanelDock; }
    void SetStatus(const FXString &sText);
    FXStatusBar *GetStatusBar() const { return m_pStatusBar; }
    FXTabBook *GetTabBook() const { return m_pTabBook; }
    FXPacker *GetCentrePanel() const { return m_pCentrePanel; }
    FXPacker *GetSplitTopPanel() const { return m_pSplitTopPanel; }
    FXPacker *GetSplitBottomPanel() const { return m_pSplitBottomPanel; }
    FXPacker *GetSceneTabPage() const { return m_pSceneTabPage; }
    FXPacker *GetEditorTabPage() const { return m_pEditorTabPage; }
    FXSplitter *GetTaskListSplitter() const { return m_pTaskListSplitter; }
    FXSplitter *GetMainSplitter() const { return m_pMainSplitter; }
    FXSplitter *GetTreeSplitter() const { return m_pTreeSplitter; }
    FXSplitter *GetSplitWindowSplitter() const { return m_pSplitWindowSplitter; }
    FXToolBar *GetMainToolbar() const { return m_pMainToolbar; }
    FXToolBar *GetSceneToolbar() const { return m_pSceneToolbar; }
    FXToolBar *GetEditorToolbar() const { return m_pEditorToolbar; }
    int GetTaskListHeight() const { return m_nTaskListHeight; }
    float GetSplitWindowSplit() const { return m_fSplitWindowSplit; }

    // ---- Preference pages ----
    int GetNumPreferencesPages() override { return 1; }
    CPreferencesPage *CreatePreferencesPage(int nIndex, FXComposite *pParent) override;
    FXString GetPreferencesPageLabel(int nIndex) override;

    // ---- Layout handlers ----
    long onResizeWindow(FXObject *, FXSelector, void *);
    long onTabItemChanged(FXObject *, FXSelector, void *);
    long onSlider1Moved(FXObject *, FXSelector, void *);
    long onSlider3Moved(FXObject *, FXSelector, void *);

    // ---- View, mouse and render modes; the catch-all update ----
    long onCmdViewScene(FXObject *, FXSelector, void *);
    long onCmdViewEditor(FXObject *, FXSelector, void *);
    long onCmdViewSceneAndEditor(FXObject *, FXSelector, void *);
    long onCmdViewFloatingScene(FXObject *, FXSelector, void *);
    long onCmdViewFloatingWindows(FXObject *, FXSelector, void *);
    long onUpdViewMode(FXObject *, FXSelector, void *);
    long onCmdSelect(FXObject *, FXSelector, void *);
    long onCmdRotate(FXObject *, FXSelector, void *);
    long onCmdPan(FXObject *, FXSelector, void *);
    long onCmdInout(FXObject *, FXSelector, void *);
    long onCmdQuakeMode(FXObject *, FXSelector, void *);
    long onUpdMouseMode(FXObject *, FXSelector, void *);
    long onCmdRenderDefault(FXObject *, FXSelector, void *);
    long onCmdWireframe(FXObject *, FXSelector, void *);
    long onCmdWireframeNoEffects(FXObject *, FXSelector, void *);
    long onCmdNoEffects(FXObject *, FXSelector, void *);
    long onCmdDepthComplexity(FXObject *, FXSelector, void *);
    long onUpdRenderMode(FXObject *, FXSelector, void *);
    long onUpdateEditorMenuCommands(FXObject *, FXSelector, void *);

    // ---- File, help and tools commands ----
    long onCmdAbout(FXObject *, FXSelector, void *);
    long onCmdShowSemanticsDialog(FXObject *, FXSelector, void *);
    long onCmdHelpBox(FXObject *, FXSelector, void *);
    long onCmdFopen(FXObject *, FXSelector, void *);
    long onCmdImportFile(FXObject *, FXSelector, void *);
    long onCmdSaveAs(FXObject *, FXSelector, void *);
    long onCmdFsave(FXObject *, FXSelector, void *);
    long onUpdFsave(FXObject *, FXSelector, void *);
    long onCmdCloseMek(FXObject *, FXSelector, void *);
    long onCmdRecentFile(FXObject *, FXSelector, void *);
    long onCmdReloadMek(FXObject *, FXSelector, void *);
    long onCmdShowMekPropertiesDialog(FXObject *, FXSelector, void *);
    long onUpdEnableSenderIfMekOpen(FXObject *, FXSelector, void *);
    long onCmdPreferences(FXObject *, FXSelector, void *);
    long onCmdObjectViewer(FXObject *, FXSelector, void *);
    long onUpdObjectViewer(FXObject *, FXSelector, void *);

    // ---- Scene commands: fitting, cameras, animation, background, render switches, screenshots ----
    long onCmdZoom(FXObject *, FXSelector, void *);
    long onUpdZoom(FXObject *, FXSelector, void *);
    long onCmdZoomAll(FXObject *, FXSelector, void *);
    long onCmdCentreSelected(FXObject *, FXSelector, void *);
    long onUpdCentreSelected(FXObject *, FXSelector, void *);
    long onCmdCameraBox(FXObject *, FXSelector, void *);
    long onUpdCameraBox(FXObject *, FXSelector, void *);
    long onCmdCurrentCameraProperties(FXObject *, FXSelector, void *);
    long onCmdPlayPause(FXObject *, FXSelector, void *);
    long onUpdPlayPause(FXObject *, FXSelector, void *);
    long onCmdAnimationTime(FXObject *, FXSelector, void *);
    long onUpdAnimationTime(FXObject *, FXSelector, void *);
    long onCmdAnimationTimeBox(FXObject *, FXSelector, void *);
    long onUpdAnimationTimeBox(FXObject *, FXSelector, void *);
    long onCmdBgColourSelector(FXObject *, FXSelector, void *);
    long onChgBgColour(FXObject *, FXSelector, void *);
    long onCmdDepthTest(FXObject *, FXSelector, void *);
    long onUpdDepthTest(FXObject *, FXSelector, void *);
    long onCmdCullBack(FXObject *, FXSelector, void *);
    long onUpdCullBack(FXObject *, FXSelector, void *);
    long onCmdCullFront(FXObject *, FXSelector, void *);
    long onUpdCullFront(FXObject *, FXSelector, void *);
    long onCmdSaveSceneScreenshot(FXObject *, FXSelector, void *);
    long onCmdApplyShader(FXObject *, FXSelector, void *);
    long onUpdApplyShader(FXObject *, FXSelector, void *);
    long onCmdRecompileAllShaders(FXObject *, FXSelector, void *);
    long onUpdRecompileAllShaders(FXObject *, FXSelector, void *);

    // ---- Materials ----
    long onCmdAddMaterial(FXObject *, FXSelector, void *);
    long onCmdDelMaterial(FXObject *, FXSelector, void *);
    long onUpdDelMaterial(FXObject *, FXSelector, void *);
    long onCmdAssignMaterial(FXObject *, FXSelector, void *);
    long onCmdAssignMaterialToObject(FXObject *, FXSelector, void *);

    // ---- Editor commands and the task list ----
    long onCmdEditorOpen(FXObject *, FXSelector, void *);
    long onCmdEditorNew(FXObject *, FXSelector, void *);
    long onCmdEditorSave(FXObject *, FXSelector, void *);
    long onCmdEditorSaveAs(FXObject *, FXSelector, void *);
    long onCmdEditorSaveAll(FXObject *, FXSelector, void *);
    long onCmdEditorClose(FXObject *, FXSelector, void *);
    long onCmdEditorCloseAll(FXObject *, FXSelector, void *);
    long onTaskListDoubleClicked(FXObject *, FXSelector, void *);

private:
    YOLTovanWindow(const YOLTovanWindow &) = delete;
    YOLTovanWindow &operator=(const YOLTovanWindow &) = delete;

    // A tool bar in its own floating shell on a new row of the dock site, with a grip.
    FXToolBar *CreateToolbar(FXComposite *pDockSite);
    // Moves both frames into the tab book (built when missing) after a split or floating layout, and narrows
    // the tree column after a floating one.
    void DockFramesInTabBook();
    // Tells the sender its state: enabled or not, and checked where it is a check or radio entry or a toolbar
    // button.
    void AnswerUpdate(FXObject *pSender, bool bEnabled, bool bChecked) const;
    int WorkHeight() const;
    // The scene tree's current item when it is a mesh item, else null.
    CTreeItem *CurrentMeshItem() const;

    CTovanAppController *m_pController = nullptr;
    COutputController *m_pOutputController = nullptr;
    FXRegistry *m_pSettings = nullptr;
    FXStatusBar *m_pStatusBar = nullptr;
    FXToolBar *m_pMainToolbar = nullptr;
    FXToolBar *m_pEditorToolbar = nullptr;
    FXToolBar *m_pSceneToolbar = nullptr;
    FXPacker *m_pScenePanelDock = nullptr;
    FXPacker *m_pEditorPanel = nullptr;
    int m_nTaskListHeight = kDefaultTaskListHeight;
    float m_fSplitWindowSplit = 0.0f;
    FXMenuBar *m_pMenuBar = nullptr;
    std::vector<FXMenuPane *> m_vMenuPanes;
    std::vector<FXMenuCommand *> m_vBuiltInObjectCommands;
    FXSplitter *m_pTaskListSplitter = nullptr;
    FXSplitter *m_pMainSplitter = nullptr;
    FXSplitter *m_pTreeSplitter = nullptr;
    FXPacker *m_pCentrePanel = nullptr;
    FXPacker *m_pSplitWindowPanel = nullptr;
    FXSplitter *m_pSplitWindowSplitter = nullptr;
    FXPacker *m_pSplitTopPanel = nullptr;
    FXPacker *m_pSplitBottomPanel = nullptr;
    FXTabBook *m_pTabBook = nullptr;
    FXPacker *m_pSceneTabPage = nullptr;
    FXPacker *m_pEditorTabPage = nullptr;
    FXTabItem *m_pSceneTabItem = nullptr;
    FXTabItem *m_pEditorTabItem = nullptr;
};
