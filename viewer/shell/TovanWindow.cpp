// The viewer's main window: message map, construction, the scene and editor frames, create and close, the
// layout step and the view-mode operations, and its preference page.
#include "TovanWindow.h"

#include "CommonIcons.h"
#include "ContainerTreePanel.h"
#include "FloatingScene.h"
#include "SceneTreePanel.h"
#include "ShaderEditor.h"
#include "TovanAppController.h"
#include "TovanIcons.h"
#include "TovanPreferencesPage.h"
#include "TreeItem.h"

// Builds the viewer's main window with FOX and keeps its layout in step with the controller's view
// mode. The table routes widget messages by type and ID, while the constructor builds nested
// splitters and hands the scene and editor frames to the controller. The view-mode operations
// fetch those frames back and reparent them between tab book, split panel and centre panel, so
// their contents survive a layout change. They read the controller's old mode to decide what to
// undo, so they must run before it changes. FOX takes the first matching entry, so the two
// catch-all FXMAPTYPE rows must stay last, and each FXMAPFUNCS range relies on consecutive IDs in
// the header's enum.
FXDEFMAP(YOLTovanWindow)
YOLTovanWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_ABOUT, YOLTovanWindow::onCmdAbout),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_SHOW_SEMANTICS, YOLTovanWindow::onCmdShowSemanticsDialog),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_HELP, YOLTovanWindow::onCmdHelpBox),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FILE_OPEN, YOLTovanWindow::onCmdFopen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FILE_IMPORT, YOLTovanWindow::onCmdImportFile),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FILE_SAVE_AS, YOLTovanWindow::onCmdSaveAs),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_FILE_SAVE_AS, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FILE_SAVE, YOLTovanWindow::onCmdFsave),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_FILE_SAVE, YOLTovanWindow::onUpdFsave),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FILE_CLOSE, YOLTovanWindow::onCmdCloseMek),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_FILE_CLOSE, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FILE_RECENT, YOLTovanWindow::onCmdRecentFile),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_SHOW_MEK_INFO, YOLTovanWindow::onCmdShowMekPropertiesDialog),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_SHOW_MEK_INFO, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FIT_SELECTED, YOLTovanWindow::onCmdZoom),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_FIT_SELECTED, YOLTovanWindow::onUpdZoom),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FIT_ALL, YOLTovanWindow::onCmdZoomAll),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_FIT_ALL, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_CENTRE_SELECTED, YOLTovanWindow::onCmdCentreSelected),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_CENTRE_SELECTED, YOLTovanWindow::onUpdCentreSelected),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_MOUSE_SELECT, YOLTovanWindow::onCmdSelect),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_MOUSE_ROTATE, YOLTovanWindow::onCmdRotate),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_MOUSE_PAN, YOLTovanWindow::onCmdPan),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_MOUSE_ZOOM, YOLTovanWindow::onCmdInout),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_MOUSE_FPS, YOLTovanWindow::onCmdQuakeMode),
    FXMAPFUNCS(SEL_UPDATE, YOLTovanWindow::ID_MOUSE_SELECT, YOLTovanWindow::ID_MOUSE_FPS,
               YOLTovanWindow::onUpdMouseMode),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_PLAY_PAUSE, YOLTovanWindow::onCmdPlayPause),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_PLAY_PAUSE, YOLTovanWindow::onUpdPlayPause),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_FILE_RELOAD, YOLTovanWindow::onCmdReloadMek),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_FILE_RELOAD, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_APPLY_SHADERS, YOLTovanWindow::onCmdApplyShader),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_APPLY_SHADERS, YOLTovanWindow::onUpdApplyShader),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_REBUILD_SHADERS, YOLTovanWindow::onCmdRecompileAllShaders),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_REBUILD_SHADERS, YOLTovanWindow::onUpdRecompileAllShaders),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_BACKGROUND_COLOUR, YOLTovanWindow::onCmdBgColourSelector),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_BACKGROUND_COLOUR, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_CHANGED, YOLTovanWindow::ID_BACKGROUND_COLOUR_CHANGED, YOLTovanWindow::onChgBgColour),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_VIEW_SCENE, YOLTovanWindow::onCmdViewScene),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_VIEW_SPLIT, YOLTovanWindow::onCmdViewSceneAndEditor),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_VIEW_EDITOR, YOLTovanWindow::onCmdViewEditor),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_VIEW_FLOATING_SCENE, YOLTovanWindow::onCmdViewFloatingScene),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_VIEW_FLOATING_WINDOWS, YOLTovanWindow::onCmdViewFloatingWindows),
    FXMAPFUNCS(SEL_UPDATE, YOLTovanWindow::ID_VIEW_SCENE, YOLTovanWindow::ID_VIEW_FLOATING_WINDOWS,
               YOLTovanWindow::onUpdViewMode),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_RENDER_EFFECTS, YOLTovanWindow::onCmdRenderDefault),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_RENDER_WIREFRAME, YOLTovanWindow::onCmdWireframe),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_RENDER_WIREFRAME_NO_EFFECTS, YOLTovanWindow::onCmdWireframeNoEffects),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_RENDER_NO_EFFECTS, YOLTovanWindow::onCmdNoEffects),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_RENDER_DEPTH_COMPLEXITY, YOLTovanWindow::onCmdDepthComplexity),
    FXMAPFUNCS(SEL_UPDATE, YOLTovanWindow::ID_RENDER_EFFECTS, YOLTovanWindow::ID_RENDER_DEPTH_COMPLEXITY,
               YOLTovanWindow::onUpdRenderMode),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_PREFERENCES, YOLTovanWindow::onCmdPreferences),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_OPEN_OBJECT_VIEWER, YOLTovanWindow::onCmdObjectViewer),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_OPEN_OBJECT_VIEWER, YOLTovanWindow::onUpdObjectViewer),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_CAMERA_PROPERTIES, YOLTovanWindow::onCmdCurrentCameraProperties),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_CAMERA_PROPERTIES, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_CAMERA_BOX, YOLTovanWindow::onCmdCameraBox),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_CAMERA_BOX, YOLTovanWindow::onUpdCameraBox),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_ANIMATION_SLIDER, YOLTovanWindow::onUpdAnimationTime),
    FXMAPFUNC(SEL_CHANGED, YOLTovanWindow::ID_ANIMATION_SLIDER, YOLTovanWindow::onCmdAnimationTime),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_ANIMATION_TIME_BOX, YOLTovanWindow::onUpdAnimationTimeBox),
    FXMAPFUNC(SEL_CHANGED, YOLTovanWindow::ID_ANIMATION_TIME_BOX, YOLTovanWindow::onCmdAnimationTimeBox),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_ADD_MATERIAL, YOLTovanWindow::onCmdAddMaterial),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_ADD_MATERIAL, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_DELETE_MATERIAL, YOLTovanWindow::onCmdDelMaterial),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_DELETE_MATERIAL, YOLTovanWindow::onUpdDelMaterial),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_ASSIGN_MATERIAL, YOLTovanWindow::onCmdAssignMaterial),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_ASSIGN_MATERIAL, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_ASSIGN_MATERIAL_TO_OBJECT, YOLTovanWindow::onCmdAssignMaterialToObject),
    FXMAPFUNC(SEL_CLOSE, YOLTovanWindow::ID_SHADER_EDITOR, YOLTovanWindow::onCmdEditorClose),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_EDITOR_OPEN, YOLTovanWindow::onCmdEditorOpen),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_EDITOR_NEW, YOLTovanWindow::onCmdEditorNew),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_EDITOR_SAVE, YOLTovanWindow::onCmdEditorSave),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_EDITOR_SAVE_AS, YOLTovanWindow::onCmdEditorSaveAs),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_EDITOR_SAVE_ALL, YOLTovanWindow::onCmdEditorSaveAll),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_EDITOR_CLOSE, YOLTovanWindow::onCmdEditorClose),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_EDITOR_CLOSE_ALL, YOLTovanWindow::onCmdEditorCloseAll),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_DEPTH_TEST, YOLTovanWindow::onCmdDepthTest),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_DEPTH_TEST, YOLTovanWindow::onUpdDepthTest),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_CULL_BACK, YOLTovanWindow::onCmdCullBack),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_CULL_BACK, YOLTovanWindow::onUpdCullBack),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_CULL_FRONT, YOLTovanWindow::onCmdCullFront),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_CULL_FRONT, YOLTovanWindow::onUpdCullFront),
    FXMAPFUNC(SEL_CHANGED, YOLTovanWindow::ID_TASK_LIST_SPLITTER, YOLTovanWindow::onSlider1Moved),
    FXMAPFUNC(SEL_CHANGED, YOLTovanWindow::ID_SPLIT_WINDOW_SPLITTER, YOLTovanWindow::onSlider3Moved),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_TAB_BOOK, YOLTovanWindow::onTabItemChanged),
    FXMAPFUNC(SEL_DOUBLECLICKED, YOLTovanWindow::ID_TASK_LIST, YOLTovanWindow::onTaskListDoubleClicked),
    FXMAPFUNC(SEL_COMMAND, YOLTovanWindow::ID_SCREENSHOT, YOLTovanWindow::onCmdSaveSceneScreenshot),
    FXMAPFUNC(SEL_UPDATE, YOLTovanWindow::ID_SCREENSHOT, YOLTovanWindow::onUpdEnableSenderIfMekOpen),
    FXMAPTYPE(SEL_PAINT, YOLTovanWindow::onResizeWindow),
    FXMAPTYPE(SEL_UPDATE, YOLTovanWindow::onUpdateEditorMenuCommands),
};

// Messages that match no row of the table go on to FXMainWindow's own map. The macro also needs
// the protected default constructor, which leaves the controller pointer null.
FXIMPLEMENT(YOLTovanWindow, FXMainWindow, YOLTovanWindowMap, ARRAYNUMBER(YOLTovanWindowMap))

namespace
{
    // Every setting read or written here lives in this section, so renaming it would lose the
    // stored geometry.
    constexpr const char *kSection = "Program";
    // Shared by both tree panels, so that they select and draw their branches alike.
    constexpr FXuint kTreeListOptions =
        LAYOUT_FILL | TREELIST_BROWSESELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES;
    // The background of the scene panel dock while no scene panel is in it.
    const FXColor kScenePanelDockColour = FXRGBA(153, 153, 153, 153);
    // Icon of the viewer program and of the shader editor program in the shared set.
    constexpr int kTovanProgramIcon = 2;
    constexpr int kEditorProgramIcon = 1;

    // The eight zeros are position, size and the four paddings, so a child with LAYOUT_FILL
    // reaches the pane's edges.
    FXPacker *Pane(FXComposite *pParent, FXuint opts)
    {
        return new FXPacker(pParent, opts | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    }

    // FOX packs children in the order they are made, each taking its side of the space still free.
    // Top and bottom come first and span the full width; left and right share the height between
    // them. Content that fills the middle must therefore be created after this call.
    void MakeDockSites(FXComposite *pParent, FXDockSite **ppTop = nullptr)
    {
        FXDockSite *pTop = new FXDockSite(pParent, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
        new FXDockSite(pParent, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);
        new FXDockSite(pParent, LAYOUT_SIDE_LEFT | LAYOUT_FILL_Y);
        new FXDockSite(pParent, LAYOUT_SIDE_RIGHT | LAYOUT_FILL_Y);
        if (ppTop)
            *ppTop = pTop;
    }
}

// The order of construction matters. The tab book must exist before the frames that go into its
// pages, splitter positions are set once the panes exist, and the menu bar comes after the editor
// frame because some of its entries bind to the shader editor. No native window exists yet;
// create() makes those.
YOLTovanWindow::YOLTovanWindow(CTovanAppController *pController, COutputController *pOutputController)
    : FXMainWindow(pController->GetApp(), FXString(), nullptr, nullptr, DECOR_ALL, 0, 0, kDefaultWidth, kDefaultHeight),
      m_pController(pController), m_pOutputController(pOutputController), m_pSettings(pController->GetRegistry())
{
    setIcon(CommonIcons::ppIcon16[kTovanProgramIcon]);
    setTitle(pController->GetTitle());
    FXRegistry &r = *m_pSettings;
    // Replaces the default size given to the base class with the stored one. Each read falls back
    // to its default when the key is absent.
    setWidth(r.readIntEntry(kSection, "MainWinWidth", kDefaultWidth));
    setHeight(r.readIntEntry(kSection, "MainWinHeight", kDefaultHeight));
    setX(r.readIntEntry(kSection, "MainWinX", kDefaultX));
    setY(r.readIntEntry(kSection, "MainWinY", kDefaultY));

    // Status line and the four dock sites.
    m_pStatusBar = new FXStatusBar(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);
    FXDockSite *pTopDock = nullptr;
    MakeDockSites(this, &pTopDock);

    // Work area above the task list; tree column beside the centre panel.
    m_pTaskListSplitter =
        new FXSplitter(this, this, ID_TASK_LIST_SPLITTER, SPLITTER_VERTICAL | SPLITTER_TRACKING | LAYOUT_FILL);
    // First child of the vertical splitter, so split 0 of m_pTaskListSplitter is the height of the
    // work area and the task list below takes what is left.
    m_pMainSplitter = new FXSplitter(m_pTaskListSplitter, SPLITTER_HORIZONTAL | SPLITTER_TRACKING | LAYOUT_FILL);
    FXPacker *pTaskListFrame = new FXPacker(m_pTaskListSplitter, FRAME_SUNKEN | LAYOUT_FILL);
    m_pController->SetTaskList(new CShellTaskList(pTaskListFrame, this, ID_TASK_LIST, m_pSettings, LAYOUT_FILL));

    // First child of the main splitter, so split 0 of m_pMainSplitter is the width of the tree
    // column and the centre panel gets the rest.
    m_pTreeSplitter = new FXSplitter(m_pMainSplitter, SPLITTER_VERTICAL | SPLITTER_TRACKING | LAYOUT_FILL);
    FXVerticalFrame *pSceneTreeFrame = new FXVerticalFrame(m_pTreeSplitter, FRAME_SUNKEN | LAYOUT_FILL);
    auto *pSceneTree = new CSceneTreePanel(pSceneTreeFrame, this, 0, m_pController, kTreeListOptions);
    m_pController->SetSceneTreePanel(pSceneTree);
    FXVerticalFrame *pContainerTreeFrame = new FXVerticalFrame(m_pTreeSplitter, FRAME_SUNKEN | LAYOUT_FILL);
    auto *pContainerTree =
        new CContainerTreePanel(pContainerTreeFrame, this, 0, m_pController, m_pOutputController, kTreeListOptions);
    m_pController->SetContainerTreePanel(pContainerTree);
    // Linking needs both panels, so it waits until the second one has been made and registered.
    m_pController->ConnectTreePanels(pSceneTree, pContainerTree);

    m_pCentrePanel = Pane(m_pMainSplitter, 0);
    // Sets the two page pointers that the next two calls use as parents.
    EnableTabBook();
    CreateSceneFrame(m_pSceneTabPage);
    CreateEditorFrame(m_pEditorTabPage);

    // Stored splitter positions.
    m_nTaskListHeight = r.readIntEntry(kSection, "TaskListHeight", kDefaultTaskListHeight);
    // The splitter is told the height of the work area, not of the task list: with the defaults,
    // 700 - 250 = 450.
    m_pTaskListSplitter->setSplit(0, getHeight() - m_nTaskListHeight);
    m_pTreeSplitter->setWidth(r.readIntEntry(kSection, "TreesWidth", kDefaultTreesWidth));
    m_pTreeSplitter->setSplit(0, r.readIntEntry(kSection, "TreesSplit", kDefaultTreesSplit));
    // Only remembered here, as no split panel exists yet; onResizeWindow() applies it once the
    // split layout is in use.
    m_fSplitWindowSplit = float(r.readRealEntry(kSection, "SplitWindowModeSplit", kDefaultSplitWindowModeSplit));

    // Menu bar and main tool bar share the top dock site, the menu bar being added first.
    CreateMenubar(pTopDock);
    CreateMainToolbar(pTopDock, true);
}

YOLTovanWindow::~YOLTovanWindow()
{
    // Null when the object came from the default constructor.
    if (m_pController)
        m_pController->ForgetMainWindow(this);
    // Each command's user data is a heap FXString held as void *, so it needs the cast for its
    // destructor to run. This loop must come before the panes are deleted, because the commands
    // are children of the panes and die with them.
    for (FXMenuCommand *pCommand : m_vBuiltInObjectCommands)
        delete static_cast<FXString *>(pCommand->getUserData());
    // Menu panes are popup shells, not child widgets of this window, so the base destructor would
    // not free them.
    for (FXMenuPane *pPane : m_vMenuPanes)
        delete pPane;
}

// The controller keeps the frame pointer, and the layout operations ask it for the frame when they
// move it. The parent passed here is just the first home.
void YOLTovanWindow::CreateSceneFrame(FXComposite *pParent)
{
    FXPacker *pFrame = Pane(pParent, 0);
    m_pController->SetSceneFrame(pFrame);
    FXDockSite *pTopDock = nullptr;
    MakeDockSites(pFrame, &pTopDock);
    CreateSceneToolbar(pTopDock, false);
    // Made after the dock sites so that it fills the space they leave. Its grey background shows
    // until a scene panel covers it.
    m_pScenePanelDock = Pane(pFrame, 0);
    m_pScenePanelDock->setBackColor(kScenePanelDockColour);
}

// Counterpart of CreateSceneFrame() for the shader editor. The tool bar is made last but still
// appears above the editor, because it goes into a dock site created before the editor panel.
void YOLTovanWindow::CreateEditorFrame(FXComposite *pParent)
{
    FXPacker *pFrame = Pane(pParent, 0);
    m_pController->SetEditorFrame(pFrame);
    FXDockSite *pTopDock = nullptr;
    MakeDockSites(pFrame, &pTopDock);
    // Zero padding as in Pane(), but with the spacing between children given explicitly as 4
    // pixels each way.
    m_pEditorPanel = new FXPacker(pFrame, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // The editor reports to this window under ID_SHADER_EDITOR; its SEL_CLOSE message arrives at
    // onCmdEditorClose().
    auto *pEditor = new CShaderEditor(m_pEditorPanel, this, ID_SHADER_EDITOR, LAYOUT_FILL);
    m_pController->SetShaderEditor(pEditor);
    CreateEditorToolbar(pTopDock, false);
}

void YOLTovanWindow::create()
{
    // Must come first: it realises the native windows of the whole widget tree, which showing and
    // maximizing depend on.
    FXMainWindow::create();
    m_pController->DoStartupEvents();
    // Called directly rather than through a message, which works because the handler ignores its
    // arguments. Running it after the start-up events lets the layout follow whatever view mode
    // they leave.
    onResizeWindow(nullptr, 0, nullptr);
    show(PLACEMENT_DEFAULT);
    // Maximizing comes last, on top of the stored normal size, so that restoring the window
    // returns to that size.
    if (m_pSettings->readBoolEntry(kSection, "MainWinMaximized", false))
        maximize();
}

// The settings are written before the prompts, so they are updated even when the user then refuses
// to close. Returns false on a refusal, otherwise the base class's answer.
FXbool YOLTovanWindow::close(FXbool bNotify)
{
    FXRegistry &r = *m_pSettings;
    // In the floating-windows layout the window has its small floating size. The normal keys were
    // already filled by SetMainWindowSizeFloating() and must not be overwritten with that size.
    if (m_pController->GetViewMode() != eViewModeFloatingWindows)
    {
        r.writeBoolEntry(kSection, "MainWinMaximized", isMaximized());
        // A maximized or minimized window has no useful normal size, so the last stored one is
        // kept.
        if (!isMaximized() && !isMinimized())
        {
            r.writeIntEntry(kSection, "MainWinWidth", getWidth());
            r.writeIntEntry(kSection, "MainWinHeight", getHeight());
            r.writeIntEntry(kSection, "MainWinX", getX());
            r.writeIntEntry(kSection, "MainWinY", getY());
        }
    }
    r.writeIntEntry(kSection, "TaskListHeight", m_nTaskListHeight);
    r.writeIntEntry(kSection, "TreesWidth", m_pTreeSplitter->getWidth());
    r.writeIntEntry(kSection, "TreesSplit", m_pTreeSplitter->getSplit(0));
    r.writeRealEntry(kSection, "SplitWindowModeSplit", m_fSplitWindowSplit);

    // The model file, then every editor tab, each with its own prompt; a refusal keeps the window open.
    if (!m_pController->CloseCurrentMek() || !m_pController->CloseAllShaderTabs())
        return false;
    // Floating windows go only after both prompts have passed, so a refusal leaves the layout as
    // it was.
    m_pController->DissableFloatingScene();
    m_pController->DissableFloatingEditor();
    // The base class may delete the window here, so no member may be used afterwards.
    return FXMainWindow::close(bNotify);
}

// Window height less the task list, for example 700 - 250 = 450. It includes the menu, tool and
// status bars, so it is a reference for splits rather than a pane's exact height. It can reach
// zero or below when the window is shorter than the task list height.
int YOLTovanWindow::WorkHeight() const
{
    return getHeight() - m_nTaskListHeight;
}

// The layout step, run by create() and on each paint message to the window. It re-applies the
// remembered sizes, so when the window is resized the task list keeps its height and the work area
// absorbs the change.
long YOLTovanWindow::onResizeWindow(FXObject *, FXSelector, void *)
{
    const int nWork = WorkHeight();
    m_pTaskListSplitter->setSplit(0, nWork);
    // The ratio is turned back into pixels: 0.5 of a work height of 450 puts the divider at 225.
    // The pointer test covers a mode that says split while the panel is absent.
    if (m_pController->GetViewMode() == eViewModeSceneAndEditor && m_pSplitWindowSplitter)
        m_pSplitWindowSplitter->setSplit(0, int(m_fSplitWindowSplit * float(nWork)));
    // Both frames are in windows of their own in this mode, so the tree column takes the full
    // width.
    if (m_pController->GetViewMode() == eViewModeFloatingWindows)
        m_pMainSplitter->setSplit(0, getWidth());
    // Keeps at least kMinTreePane for the lower tree: with a work height of 450 the split may not
    // exceed 440.
    if (m_pTreeSplitter->getSplit(0) > nWork - kMinTreePane)
        m_pTreeSplitter->setSplit(0, nWork - kMinTreePane);
    // Checked second so that the upper tree wins when there is no room for both: a work height of
    // 15 first gives 5, then this raises it to 10.
    if (m_pTreeSplitter->getSplit(0) < kMinTreePane)
        m_pTreeSplitter->setSplit(0, kMinTreePane);
    // Marks the message as handled, so the base class's paint handler does not run.
    return 1;
}

// Inverse of the sum in onResizeWindow(). Dragging the divider to 500 in a window 700 high stores
// 200, and the next layout step computes 500 again. Without this the divider would jump back at
// the next paint.
long YOLTovanWindow::onSlider1Moved(FXObject *, FXSelector, void *)
{
    m_nTaskListHeight = getHeight() - m_pTaskListSplitter->getSplit(0);
    return 1;
}

// Stores the divider as a share of the work height, so it scales with the window: 300 of 450 gives
// about 0.667, which becomes 400 when the work height grows to 600.
long YOLTovanWindow::onSlider3Moved(FXObject *, FXSelector, void *)
{
    // The last test prevents a division by zero when the task list height equals the window
    // height.
    if (m_pController->GetViewMode() == eViewModeSceneAndEditor && m_pSplitWindowSplitter && WorkHeight() != 0)
        m_fSplitWindowSplit = float(m_pSplitWindowSplitter->getSplit(0)) / float(WorkHeight());
    return 1;
}

// ---- View-mode operations ----

void YOLTovanWindow::EnableTabBook()
{
    // FXTabBook pairs its children by order, a tab item followed by its page. The scene pair must
    // come first, because other methods use tab 0 for the scene and tab 1 for the editor.
    m_pTabBook = new FXTabBook(m_pCentrePanel, this, ID_TAB_BOOK, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pSceneTabItem = new FXTabItem(m_pTabBook, "Scene", TovanIcons::ppIcon16only[TovanIcons::eInternet]);
    m_pSceneTabPage = Pane(m_pTabBook, FRAME_SUNKEN);
    m_pEditorTabItem = new FXTabItem(m_pTabBook, "Editor", CommonIcons::ppIcon16[kEditorProgramIcon]);
    m_pEditorTabPage = Pane(m_pTabBook, FRAME_SUNKEN);
    // A non-zero id means the centre panel is already realised, so widgets added now must be
    // realised by hand. During construction it is zero and create() does this later.
    if (m_pCentrePanel->id())
        m_pTabBook->create();
}

void YOLTovanWindow::DockFramesInTabBook()
{
    // Still the mode being left. In the two tabbed modes the frames are already in their pages, so
    // there is nothing to move.
    const EViewMode eFrom = m_pController->GetViewMode();
    if (eFrom != eViewModeSceneAndEditor && eFrom != eViewModeFloatingScene && eFrom != eViewModeFloatingWindows)
        return;
    // The book is missing if DissableTabBook() removed it for another layout.
    if (!m_pTabBook)
        EnableTabBook();
    m_pController->GetSceneFrame()->reparent(m_pSceneTabPage, nullptr);
    m_pController->GetEditorFrame()->reparent(m_pEditorTabPage, nullptr);
    // The split layout leaves the tree column alone, so its width is kept. After a floating layout
    // it is set to a fixed 200, not to the width it had before.
    if (eFrom != eViewModeSceneAndEditor)
        m_pMainSplitter->setSplit(0, kDockedTreesWidth);
}

void YOLTovanWindow::EnableTabBookScene()
{
    DockFramesInTabBook();
    // Passing false suppresses the tab book's message; otherwise onTabItemChanged() would call
    // SetViewMode() again from within a mode change.
    if (m_pTabBook)
        m_pTabBook->setCurrent(0, false);
}

void YOLTovanWindow::EnableTabBookEditor()
{
    DockFramesInTabBook();
    if (m_pTabBook)
        m_pTabBook->setCurrent(1, false);
}

// Puts the editor frame straight into the centre panel, without tabs or a splitter, and leaves the
// scene frame where it is.
void YOLTovanWindow::EnableDockedEditor()
{
    const EViewMode eFrom = m_pController->GetViewMode();
    if (eFrom == eViewModeFloatingScene || eFrom == eViewModeFloatingWindows)
        m_pMainSplitter->setSplit(0, kDockedTreesWidth);
    m_pController->GetEditorFrame()->reparent(m_pCentrePanel, nullptr);
}

// Builds a fresh panel on every call and overwrites the old pointers, so any earlier split panel
// must have gone through DissableSplitWindow() first.
void YOLTovanWindow::EnableSplitWindow()
{
    m_pSplitWindowPanel = Pane(m_pCentrePanel, 0);
    m_pSplitWindowSplitter = new FXSplitter(m_pSplitWindowPanel, this, ID_SPLIT_WINDOW_SPLITTER,
                                            SPLITTER_VERTICAL | SPLITTER_TRACKING | LAYOUT_FILL);
    m_pSplitTopPanel = Pane(m_pSplitWindowSplitter, FRAME_SUNKEN);
    m_pSplitBottomPanel = Pane(m_pSplitWindowSplitter, FRAME_SUNKEN);
    // The new panes must be realised before the frames move in, because a realised window can only
    // be reparented into another realised one.
    if (m_pCentrePanel->id())
        m_pSplitWindowPanel->create();
    m_pController->GetSceneFrame()->reparent(m_pSplitTopPanel, nullptr);
    m_pController->GetEditorFrame()->reparent(m_pSplitBottomPanel, nullptr);
    const EViewMode eFrom = m_pController->GetViewMode();
    if (eFrom == eViewModeFloatingScene || eFrom == eViewModeFloatingWindows)
        m_pMainSplitter->setSplit(0, kDockedTreesWidth);
    // A provisional position that gives the scene the whole work height. The stored ratio takes
    // effect at the first layout step after the controller's mode has become the split one.
    m_pSplitWindowSplitter->setSplit(0, WorkHeight());
}

// Deleting the book deletes everything inside its pages, so both frames must have been reparented
// elsewhere before this call. Does nothing when there is no book.
void YOLTovanWindow::DissableTabBook()
{
    if (!m_pTabBook)
        return;
    delete m_pTabBook;
    // The pointers are cleared because DockFramesInTabBook() and onTabItemChanged() test them to
    // see whether the book exists.
    m_pTabBook = nullptr;
    m_pSceneTabPage = m_pEditorTabPage = nullptr;
    m_pSceneTabItem = m_pEditorTabItem = nullptr;
}

// As with the tab book, the frames must be moved out first or they are destroyed with the panel.
// Clearing the splitter pointer also makes onResizeWindow() and onSlider3Moved() skip it.
void YOLTovanWindow::DissableSplitWindow()
{
    if (!m_pSplitWindowPanel)
        return;
    delete m_pSplitWindowPanel;
    m_pSplitWindowPanel = nullptr;
    m_pSplitWindowSplitter = nullptr;
    m_pSplitTopPanel = m_pSplitBottomPanel = nullptr;
}

void YOLTovanWindow::SetMainWindowSizeFloating()
{
    // Already floating: going on would store the floating size under the normal keys.
    if (m_pController->GetViewMode() == eViewModeFloatingWindows)
        return;
    FXRegistry &r = *m_pSettings;
    r.writeBoolEntry(kSection, "MainWinMaximized", isMaximized());
    if (!isMaximized() && !isMinimized())
    {
        r.writeIntEntry(kSection, "MainWinWidth", getWidth());
        r.writeIntEntry(kSection, "MainWinHeight", getHeight());
        r.writeIntEntry(kSection, "MainWinX", getX());
        r.writeIntEntry(kSection, "MainWinY", getY());
    }
    // Leaves the maximized or minimized state first, so that the new position applies to a normal
    // window.
    restore();
    // Without stored values the window becomes a 350 by 700 column at 100, 100.
    position(r.readIntEntry(kSection, "MainWinFloatingX", kDefaultX),
             r.readIntEntry(kSection, "MainWinFloatingY", kDefaultY),
             r.readIntEntry(kSection, "MainWinFloatingWidth", kDefaultFloatingWidth),
             r.readIntEntry(kSection, "MainWinFloatingHeight", kDefaultFloatingHeight));
}

// Reverse of SetMainWindowSizeFloating(), also to be called while the controller still holds the
// old mode. It stores the floating geometry, then brings back the normal one.
void YOLTovanWindow::SetMainWindowSizeNormal()
{
    if (m_pController->GetViewMode() != eViewModeFloatingWindows)
        return;
    FXRegistry &r = *m_pSettings;
    if (!isMaximized() && !isMinimized())
    {
        r.writeIntEntry(kSection, "MainWinFloatingWidth", getWidth());
        r.writeIntEntry(kSection, "MainWinFloatingHeight", getHeight());
        r.writeIntEntry(kSection, "MainWinFloatingX", getX());
        r.writeIntEntry(kSection, "MainWinFloatingY", getY());
    }
    restore();
    position(r.readIntEntry(kSection, "MainWinX", kDefaultX), r.readIntEntry(kSection, "MainWinY", kDefaultY),
             r.readIntEntry(kSection, "MainWinWidth", kDefaultWidth),
             r.readIntEntry(kSection, "MainWinHeight", kDefaultHeight));
    // The flag was saved on entering the floating layout. Maximizing after position() keeps the
    // normal size as the one to restore to.
    if (r.readBoolEntry(kSection, "MainWinMaximized", false))
        maximize();
}

long YOLTovanWindow::onTabItemChanged(FXObject *, FXSelector, void *)
{
    if (!m_pTabBook)
        return 1;
    // Children alternate between tab item and page, so the page of tab n is child 2n + 1: tab 0
    // gives child 1, the scene page, and tab 1 gives child 3, the editor page.
    FXWindow *pPage = m_pTabBook->childAtIndex(2 * m_pTabBook->getCurrent() + 1);
    if (pPage && pPage == m_pSceneTabPage)
        m_pController->SetViewMode(eViewModeScene);
    else if (pPage && pPage == m_pEditorTabPage)
        m_pController->SetViewMode(eViewModeEditor);
    return 1;
}

// ---- Access ----

CShellScenePanel *YOLTovanWindow::GetMainScenePanel() const
{
    // Asked of the controller on each call, as are the scene and the data below, so the window
    // holds no copy that could go stale.
    return m_pController->GetMainScenePanel();
}

CScene *YOLTovanWindow::GetScene() const
{
    return m_pController->GetScene();
}

CTovanData *YOLTovanWindow::GetTovanData() const
{
    return m_pController->GetTovanData();
}

// Sets both texts of the FOX status line: the current one shows the message at once, and the
// normal one is what the line falls back to after showing a widget's help.
void YOLTovanWindow::SetStatus(const FXString &sText)
{
    m_pStatusBar->getStatusLine()->setNormalText(sText);
    m_pStatusBar->getStatusLine()->setText(sText);
}

// The index is ignored because GetNumPreferencesPages() reports a single page. The new page
// becomes a child of pParent, which then owns it.
CPreferencesPage *YOLTovanWindow::CreatePreferencesPage(int, FXComposite *pParent)
{
    return new CTovanPreferencesPage(pParent, GetTovanData());
}

FXString YOLTovanWindow::GetPreferencesPageLabel(int)
{
    return "Tovan Preferences";
}
