// The viewer's application controller: it owns the settings, the open scene, the floating windows, the output
// controller, the recent-file list and the blank cursor, switches the main window among its five layouts, sets
// the mouse modes, spreads the change codes and runs the animation timer.
#pragma once

#include "FOXNumbers.h"
#include "ShellScenePanel.h"
#include "ShellTaskList.h"
#include "TovanController.h"
#include "TovanData.h"

#include <fx.h>

#include <cassert>
#include <memory>
#include <string>
#include <vector>

namespace ModelFileImport
{
    class CConversionFolder;
}
class CContainerTreePanel;
class CObjectViewer;
class CSceneTreePanel;
class CShaderEditor;
class CShaderTabPage;
class CTreeItem;
class CTovanTreeList;
class COutputController;
class FloatingScene;
class YOLTovanWindow;

// Lives on main's stack for the whole run: constructed before the application's windows are created (it builds
// the main window, which the application owns and deletes), destroyed after the event loop ends. Every window
// and dialog of the viewer holds a pointer to it. GUI thread only.
class CTovanAppController : public FXObject, public TovanController
{
    FXDECLARE(CTovanAppController)

protected:
    CTovanAppController() = default;

public:
    // Message ids; the windows that send them rely on these numbers.
    enum
    {
        ID_SEMANTIC_INFO = 0,
        ID_MEK_INFO = 1,
        ID_FLOATING_SCENE = 2,
        ID_FLOATING_EDITOR = 3,
        ID_OBJECT_VIEWER = 4,
        ID_ANIMATION = 5,
        ID_OBJECT_DATA_VIEWER = 6,
        ID_OPEN_BUILT_IN_OBJECT = 7,
        ID_SCREENSHOT_DONE // closes the main window after the screenshot, outside the update pass that asked
    };

    // Mouse modes of the scene panels.
    enum EMouseMoveMode
    {
        eMouseSelect = 0,
        eMouseRotate = 1,
        eMousePan = 2,
        eMouseZoom = 3,
        eMouseFirstPerson = 4
    };

    // Period of the one-shot animation timeout.
    static constexpr FXuint kAnimationPeriodMs = 30;
    // The start-up mode of the about box (the splash).
    static constexpr FXint kSplashMode = 0xB0B0;
    // The compile-log texts that mark a compile that could not run: a compiler that could not be started, a
    // temporary file that could not be written.
    static constexpr const char *kCompilerStartFailure = "ERROR: Failed to execute command line";
    static constexpr const char *kTempFileFailure = "ERROR: Could not write temp file";

    // Builds the settings (registry named sTitle), parses the application's command line, makes the output
    // controller, the blank cursor and the main window. An empty sApiName takes the settings' "API"; another
    // is stored there. The application must be initialised (init) and not yet created.
    CTovanAppController(FXApp *pApp, const FXString &sTitle, const FXString &sApiName);
    // Removes the timeout, closes the floating windows, frees what it owns and writes the settings.
    ~CTovanAppController() override;

    // ---- Start-up (the main window's create calls DoStartupEvents) ----
    // Sets the screenshot fields and returns the start file of the application's argument list.
    void ParseCommandLineArgs(FXString &sStartFile);
    void DoStartupEvents();
    // In screenshot mode: saves one frame of the main scene panel and closes the main window. Without a panel
    // (no model file open) "No model file to render", and a frame that cannot be saved "Cannot save screenshot:
    // <file>", go to stderr; nothing is written and the exit status becomes 1.
    void GetScreenshotAndExit();
    // Before anything is created or drawn: in screenshot mode, false after "Cannot save screenshot: <file>: the
    // file name must end in .bmp or .png" on stderr when the file's extension chooses no image format
    // (ScreenshotFile::FormatOf); true otherwise.
    bool CheckScreenshotFile() const;
    bool GetScreenshot() const { return m_bScreenshot; }
    const FXString &GetScreenshotFile() const { return m_sScreenshotFile; }
    // What main returns: the event loop's result, or 1 in screenshot mode when no frame was saved.
    int GetExitStatus(int nLoopResult) const;
    void ShowAboutDialog(FXint nMode);
    void ShowSplashScreen();

    // ---- The scene model's services ----
    void HandleUpdate(CScene::eUpdateType eUpdate) override;
    CTovanData *GetTovanData() override { return m_pTovanData; }
    CScene *GetScene() override { return m_pScene; }
    FXApp *GetApp() override { return m_pApp; }
    EViewMode GetViewMode() override { return m_eViewMode; }
    EAPIType GetAPIType() override { return m_eAPIType; }
    CShellScenePanel *GetMainScenePanel() override { return m_pMainScenePanel; }
    void Play() override;
    void Pause() override {}

    // ---- Layout ----
    void SetViewMode(EViewMode eMode) { m_eViewMode = eMode; }
    void SetViewMode_Scene();
    void SetViewMode_Editor();
    void SetViewMode_SceneAndEditor();
    void SetViewMode_FloatingScene();
    void SetViewMode_FloatingWindows();
    // By number: 0 to 4 run the operation of that mode; other values change nothing.
    void SetViewModeByNumber(int nMode);
    void EnableFloatingScene();
    void EnableFloatingEditor();
    // Close that window, if open, without notification.
    void DissableFloatingScene();
    void DissableFloatingEditor();
    FloatingScene *GetFloatingScene() const { return m_pFloatingScene; }
    void SetFloatingScene(FloatingScene *p) { m_pFloatingScene = p; }
    FloatingScene *GetFloatingEditor() const { return m_pFloatingEditor; }
    void SetFloatingEditor(FloatingScene *p) { m_pFloatingEditor = p; }
    FXPacker *GetSceneFrame() const { return m_pSceneFrame; }
    void SetSceneFrame(FXPacker *p) { m_pSceneFrame = p; }
    FXPacker *GetEditorFrame() const { return m_pEditorFrame; }
    void SetEditorFrame(FXPacker *p) { m_pEditorFrame = p; }
    void MacReloadAfterReparentScene() {}

    // ---- Mouse modes: cursors go to the panels that exist; the mode is recorded ----
    void SetMouseMode_Select();
    void SetMouseMode_Rotate();
    void SetMouseMode_Pan();
    void SetMouseMode_Zoom();
    // Needs a main scene panel; without one nothing changes.
    void SetMouseMode_Quake();
    void ExitQuakeMode();
    EMouseMoveMode GetMouseMoveMode() const { return m_eMouseMoveMode; }
    void SetMouseMoveMode(EMouseMoveMode e) { m_eMouseMoveMode = e; }
    void SetCursorForScene(FXCursor *pCursor);
    FXCursor *GetBlankCursor() const { return m_pBlankCursor; }

    // ---- Animation ----
    unsigned GetAnimationInterval() const { return m_pTovanData->GetAnimationInterval(); }
    void SetAnimationInterval(unsigned n) { m_pTovanData->SetAnimationInterval(n); }
    uint32_t GetLastAnimationTick() const { return m_nLastTick; }

    // ---- Title, status, boxes ----
    // The versioned name followed by the API's suffix.
    FXString GetTitle() const;
    void SetStatus(const FXString &sText);
    // A modal error box (OK) over the main window; then ends one wait cursor if the controller began one.
    void ErrorMesageBox(const FXString &sTitle, const FXString &sText);
    // The controller's wait cursor: every Begin is paired with one End; an End without a Begin does nothing.
    void BeginWaitCursor();
    void EndWaitCursor();
    int GetWaitCursorDepth() const { return m_nWaitCursors; }

    // ---- Model file ----
    // Opens a model file (extension "mek", any case; a relative path is taken from the start-up folder); every
    // failure is reported in a box and leaves the open scene as it was. A model file, or an effect file of its
    // materials, that a save which ended early left torn is said in a box of its own (ReportTornFile).
    void OpenMek(const FXString &sPath);
    // Converts a COLLADA document with Collada2MEK (in the document's folder) and opens what it wrote.
    void ImportCollada(const FXString &sPath);
    // Opens a built-in object ("__teapot.mek", ...) from the in-memory file table; failures are silent.
    void OpenBuiltInMek(const FXString &sName);
    // Loads the new scene, then closes the old one; false (new scene discarded) when the user kept the old one.
    // The open scene's own file is read only after its save prompt, so what Save writes is what is read; the
    // old scene stays open when that read fails. The loader's errors pass to the caller.
    bool DoOpenNewMekAndCloseOld(const FXString &sPath);
    // True when no scene is open any more; false when the user cancelled the save prompt or a save failed.
    bool CloseCurrentMek();
    // Prepares the newly loaded scene for display.
    void DoInitNewMek();
    // Asks about every missing effect or texture file of the materials; a Yes opens the material's dialog.
    void CheckForRequiredFiles();
    // Shows the material's item in the container tree and runs its properties dialog modally.
    void EditMaterialProperties(unsigned nMaterial);
    // Saves the scene to sPath; false after the "Save File" box.
    bool SaveMek(const FXString &sPath);
    // Saves the editor tabs, then rebuilds the renderer of every scene panel (nothing when a tab stays unsaved).
    void RecompileAllScenePanels();
    // Makes pScene (owned from now on) the open scene; the current one must have been closed.
    void SetScene(CScene *pScene)
    {
        assert(!m_pScene);
        m_pScene = pScene;
    }

    // ---- Editor tabs ----
    // True when the shader editor has a tab (modified or not).
    bool EditorFileModified() const;
    // True when the tab is saved or needs no saving; false when the file dialog was cancelled. A failed write
    // throws the tab's FXString.
    bool SaveShaderTab(CShaderTabPage *pTab, bool bSaveAs);
    // Asks about a modified current tab ("Save Changes"); true when it was closed. Errors pass to the caller.
    bool CloseCurrentShaderTab();
    // Closes every tab with its prompt; false when one stays (errors are shown as "Error while saving file").
    bool CloseAllShaderTabs();
    // Saves every modified tab; false at the first one not saved.
    bool SaveAllShaderTabs();

    // ---- Commands of the menus, the context menu and the tree panels (TovanAppControllerCommands.cpp) ----
    // Opens the file in a new editor tab (nType -1: by its extension) and shows the editor; an error goes to the
    // "Error while opening file" box and the layout stays.
    void OpenInEditor(const FXString &sPath, int nType);
    // Runs the texture tool on the texture and waits for it: argv {tool, absolute texture path}, no shell. A
    // relative name is taken in the model's folder. Without a tool the user is asked for one.
    void OpenInYOLMipsmith(const FXString &sTexture);
    // Pops up the selected mesh's context menu at the pointer over pOwner and runs it; nothing without a scene or
    // when the scene tree's current item is no mesh.
    void RightClickMenu(FXWindow *pOwner);
    // Deletes the material of the item.
    void DeleteMaterial(CTreeItem *pMaterialItem);
    // Opens the current model file again: from disk, or the built-in object by its name.
    void ReloadMek();

    // ---- Object viewers (TovanAppControllerCommands.cpp) ----
    // Opens a viewer on the selected object, with the main panel's camera fitted to it, then clears the
    // selection; nothing unless a mesh object of the open scene is selected.
    void CreateObjectViewer();
    // Deletes every viewer window (before the scene they show closes).
    void DeleteObjectViewers();
    // Drops the viewer and its panel from the lists (a viewer calls it as it goes).
    void ForgetObjectViewer(CObjectViewer *pViewer);
    const std::vector<CObjectViewer *> &GetObjectViewers() const { return m_vObjectViewers; }
    long onCmdObjectViewerCreate(FXObject *, FXSelector, void *);
    long onCmdObjectViewerClosed(FXObject *, FXSelector, void *);

    // ---- Fields the main window fills in ----
    YOLTovanWindow *GetTovanWindow() const { return m_pMainWindow; }
    // Called by the main window as it goes, however it was closed.
    void ForgetMainWindow(const YOLTovanWindow *pWindow)
    {
        if (m_pMainWindow == pWindow)
            m_pMainWindow = nullptr;
    }
    CShaderEditor *GetShaderEditor() const { return m_pShaderEditor; }
    void SetShaderEditor(CShaderEditor *p) { m_pShaderEditor = p; }
    CShellTaskList *GetTaskList() const { return m_pTaskList; }
    void SetTaskList(CShellTaskList *p) { m_pTaskList = p; }
    CTovanTreeList *GetContainerTreePanel() const { return m_pContainerTreePanel; }
    void SetContainerTreePanel(CTovanTreeList *p) { m_pContainerTreePanel = p; }
    CTovanTreeList *GetSceneTreePanel() const { return m_pSceneTreePanel; }
    void SetSceneTreePanel(CTovanTreeList *p) { m_pSceneTreePanel = p; }
    void SetMainScenePanel(CShellScenePanel *p) { m_pMainScenePanel = p; }
    // The object viewers' scene panels in opening order (not owned).
    std::vector<CShellScenePanel *> &GetObjectViewerPanels() { return m_vObjectViewerPanels; }
    void SetAPIType(EAPIType e) { m_eAPIType = e; }
    FXRegistry *GetRegistry() { return m_pTovanData->GetRegistry(); }
    FXRecentFiles *GetRecentFiles() const { return m_pRecentFiles; }
    FXString GetStartupDirectory() const { return m_pTovanData->GetStartupDirectory(); }
    COutputController *GetOutputController() const { return m_pOutputController; }

    // ---- Information windows and the tree panels (TovanAppControllerInfo.cpp) ----
    // Focus the open window, or open one (the model-file information only while a scene is open).
    void OpenSemanticInfoDialog();
    void OpenMekInfoDialog();
    FXObject *GetSemanticInfoDialog() const { return m_pSemanticInfoDialog; }
    FXObject *GetMekInfoDialog() const { return m_pMekInfoDialog; }
    // Makes the container tree show the item matching a scene tree item.
    void SetContainterTreeCurrentItem(CTreeItem *pItem);
    // Fills the hooks of the main window's two tree panels with this controller's actions.
    void ConnectTreePanels(CSceneTreePanel *pSceneTree, CContainerTreePanel *pContainerTree);
    // Opens the object data viewer on the selected node; nothing when no mesh node is selected.
    long onCmdObjectDataViewerCreate(FXObject *, FXSelector, void *);

    long onCloseSemanticInfoDialog(FXObject *, FXSelector, void *);
    long onCloseMekInfoDialog(FXObject *, FXSelector, void *);
    long onFloatingSceneClosed(FXObject *, FXSelector, void *);
    long onFloatingEditorClosed(FXObject *, FXSelector, void *);
    long onAnimationTimeout(FXObject *, FXSelector, void *);
    long onCmdShaderComilerLog(FXObject *, FXSelector, void *);
    long onChoreScreenshotDone(FXObject *, FXSelector, void *);
    // A built-in object's menu entry (an FXMenuCaption whose user data is the FXString file name); other
    // senders are ignored.
    long onCmdOpenBuiltInObject(FXObject *, FXSelector, void *);

private:
    CTovanAppController(const CTovanAppController &) = delete;
    CTovanAppController &operator=(const CTovanAppController &) = delete;

    // The screenshot file, a relative name taken from the start-up directory.
    FXString ScreenshotPath() const;
    // Opens a floating window of the kind (scene or editor) holding pFrame, unless ppWindow already holds one.
    void EnableFloating(FloatingScene *&pWindow, bool bScene);
    void CloseFloating(FloatingScene *&pWindow);
    // The common tail of the docked layouts after the main window has rebuilt its centre.
    void FinishDockedLayout(EViewMode eMode);
    // Records the mode and gives every scene panel its cursor.
    void SetMouseModeCursor(EMouseMoveMode eMode);
    // The scene panels' cursor in a mouse mode.
    FXCursor *MouseModeCursor(EMouseMoveMode eMode) const;
    // The save prompt of a modified scene: true to go on (saved, or Don't Save), false when cancelled or the
    // save failed.
    bool OfferToSaveCurrentMek();
    // CloseCurrentMek after its save prompt: the scene, its panels, lists and trees, then every editor tab.
    bool DiscardCurrentMek();
    // The import's Save As dialog, starting in sDirectory: sOutput becomes the chosen file (".mek" added) when the
    // user chose one that may be written (a regular file, and one that exists only when the user agreed to
    // replace it); false when cancelled or refused.
    bool ChooseImportOutput(const FXString &sDirectory, FXString &sOutput);

    YOLTovanWindow *m_pMainWindow = nullptr;
    FXApp *m_pApp = nullptr;
    CScene *m_pScene = nullptr;
    EViewMode m_eViewMode = eViewModeScene;
    CShaderEditor *m_pShaderEditor = nullptr;
    FloatingScene *m_pFloatingScene = nullptr;
    FloatingScene *m_pFloatingEditor = nullptr;
    CShellTaskList *m_pTaskList = nullptr;
    CTovanTreeList *m_pContainerTreePanel = nullptr;
    CTovanTreeList *m_pSceneTreePanel = nullptr;
    CShellScenePanel *m_pMainScenePanel = nullptr;
    EMouseMoveMode m_eMouseMoveMode = eMouseSelect;
    EAPIType m_eAPIType = eAPIOGLES2;
    FXString m_sTitle;
    std::vector<CShellScenePanel *> m_vObjectViewerPanels;
    std::vector<CObjectViewer *> m_vObjectViewers;
    FXObject *m_pMekInfoDialog = nullptr;
    FXObject *m_pSemanticInfoDialog = nullptr;
    FXPacker *m_pSceneFrame = nullptr;
    FXPacker *m_pEditorFrame = nullptr;
    FXCursor *m_pBlankCursor = nullptr;
    FXString m_sScreenshotFile;
    bool m_bScreenshot = false;
    bool m_bScreenshotSaved = false;
    bool m_bScreenshotTaken = false;
    // The screenshot run's conversion folder, removed with the controller.
    std::unique_ptr<ModelFileImport::CConversionFolder> m_pConversionFolder;
    FXRecentFiles *m_pRecentFiles = nullptr;
    uint32_t m_nLastTick = 0;
    COutputController *m_pOutputController = nullptr;
    CTovanData *m_pTovanData = nullptr;
    int m_nWaitCursors = 0;
    bool m_bAnswerOnStderr = false;
    // The built-in object that is open ("__teapot.mek"); empty for a file from disk.
    FXString m_sBuiltInName;
};

// The wait cursor of one operation: begun on construction, ended on destruction unless an error box ended it.
class CWaitCursorScope
{
public:
    explicit CWaitCursorScope(CTovanAppController *pController);
    ~CWaitCursorScope();
    CWaitCursorScope(const CWaitCursorScope &) = delete;
    CWaitCursorScope &operator=(const CWaitCursorScope &) = delete;

private:
    CTovanAppController *m_pController;
    int m_nDepth;
};

FOX_NUMBER(CTovanAppController::ID_SEMANTIC_INFO, 0);
FOX_NUMBER(CTovanAppController::ID_MEK_INFO, 1);
FOX_NUMBER(CTovanAppController::ID_FLOATING_SCENE, 2);
FOX_NUMBER(CTovanAppController::ID_FLOATING_EDITOR, 3);
FOX_NUMBER(CTovanAppController::ID_OBJECT_VIEWER, 4);
FOX_NUMBER(CTovanAppController::ID_ANIMATION, 5);
FOX_NUMBER(CTovanAppController::ID_OBJECT_DATA_VIEWER, 6);
FOX_NUMBER(CTovanAppController::ID_OPEN_BUILT_IN_OBJECT, 7);
FOX_NUMBER(CScene::eUpdateMaterial, 3000);
FOX_NUMBER(CScene::eUpdateLight, 3001);
FOX_NUMBER(CScene::eUpdateCamera, 3002);
FOX_NUMBER(CScene::eUpdateRedraw, 3003);
FOX_NUMBER(CScene::eUpdateReload, 3004);
