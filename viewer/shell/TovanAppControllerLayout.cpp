// The controller's run-time operations: the five layouts and the floating windows, the mouse modes and their
// cursors, the change broadcast and the animation timer.
#include "TovanAppController.h"

#include "AnimationStep.h"
#include "CommonIcons.h"
#include "FloatingScene.h"
#include "TovanIcons.h"
#include "TovanUtils.h"
#include "TovanWindow.h"
#include "TreeItem.h"

namespace
{
    constexpr const char *kFloatingSceneTitle = "YOLTovan - 3D Scene Window";
    constexpr const char *kFloatingEditorTitle = "YOLTovan - Editor Window";
}

// ---- Layouts ----

void CTovanAppController::FinishDockedLayout(EViewMode eMode)
{
    // Shared end of the two tab layouts. The callers switch the tab book on first; this then
    // removes the floating windows and the split, and records the mode last.
    DissableFloatingScene();
    DissableFloatingEditor();
    m_pMainWindow->DissableSplitWindow();
    m_pMainWindow->SetMainWindowSizeNormal();
    m_eViewMode = eMode;
}

void CTovanAppController::SetViewMode_Scene()
{
    // Asking for the layout already in force does nothing, so the windows are not rebuilt or
    // resized.
    if (m_eViewMode == eViewModeScene)
        return;
    m_pMainWindow->EnableTabBookScene();
    FinishDockedLayout(eViewModeScene);
}

void CTovanAppController::SetViewMode_Editor()
{
    if (m_eViewMode == eViewModeEditor)
        return;
    m_pMainWindow->EnableTabBookEditor();
    FinishDockedLayout(eViewModeEditor);
}

void CTovanAppController::SetViewMode_SceneAndEditor()
{
    if (m_eViewMode == eViewModeSceneAndEditor)
        return;
    m_pMainWindow->EnableSplitWindow();
    m_pMainWindow->DissableTabBook();
    DissableFloatingScene();
    DissableFloatingEditor();
    m_pMainWindow->SetMainWindowSizeNormal();
    m_eViewMode = eViewModeSceneAndEditor;
    // Called by hand with empty arguments, since no resize event needs to have come from the
    // window system; it lets the main window lay out again with the split in place.
    m_pMainWindow->onResizeWindow(nullptr, 0, nullptr);
}

void CTovanAppController::SetViewMode_FloatingScene()
{
    if (m_eViewMode == eViewModeFloatingScene)
        return;
    // Goes first because setFocus below uses m_pFloatingScene, which is set once this returns.
    EnableFloatingScene();
    m_pMainWindow->EnableDockedEditor();
    m_pMainWindow->DissableTabBook();
    // Matters when coming from the layout with two floating windows: the scene window is kept and
    // only the editor window closes.
    DissableFloatingEditor();
    m_pMainWindow->DissableSplitWindow();
    m_pMainWindow->SetMainWindowSizeNormal();
    m_pFloatingScene->setFocus();
    m_eViewMode = eViewModeFloatingScene;
}

void CTovanAppController::SetViewMode_FloatingWindows()
{
    if (m_eViewMode == eViewModeFloatingWindows)
        return;
    // An open window is reused: coming from the floating scene layout, this call returns at once
    // and only the editor window is created.
    EnableFloatingScene();
    EnableFloatingEditor();
    m_pMainWindow->DissableTabBook();
    m_pMainWindow->DissableSplitWindow();
    m_pMainWindow->SetMainWindowSizeFloating();
    m_pFloatingScene->setFocus();
    m_eViewMode = eViewModeFloatingWindows;
}

// The number is an EViewMode value; one that matches no layout changes nothing.
void CTovanAppController::SetViewModeByNumber(int nMode)
{
    switch (nMode)
    {
        case eViewModeScene: SetViewMode_Scene(); break;
        case eViewModeEditor: SetViewMode_Editor(); break;
        case eViewModeSceneAndEditor: SetViewMode_SceneAndEditor(); break;
        case eViewModeFloatingScene: SetViewMode_FloatingScene(); break;
        case eViewModeFloatingWindows: SetViewMode_FloatingWindows(); break;
        default: break;
    }
}

// Takes the field by reference, so one routine serves both windows and stores the new window
// straight into the controller. A field already set is left alone.
void CTovanAppController::EnableFloating(FloatingScene *&pWindow, bool bScene)
{
    if (pWindow)
        return;
    pWindow =
        new FloatingScene(this, bScene ? kFloatingSceneTitle : kFloatingEditorTitle, TovanIcons::ppIconTitlebarBack[3],
                          bScene ? FloatingScene::kSceneWindow : FloatingScene::kEditorWindow);
    int nWidth = 0, nHeight = 0, nX = 0, nY = 0;
    if (bScene)
        m_pTovanData->GetSceneWindowSize(nWidth, nHeight, nX, nY);
    else
        m_pTovanData->GetEditorWindowSize(nWidth, nHeight, nX, nY);
    // The stored size and position are set before create, so the window appears in its place;
    // maximising follows once it exists.
    pWindow->setWidth(nWidth);
    pWindow->setHeight(nHeight);
    pWindow->setX(nX);
    pWindow->setY(nY);
    pWindow->create();
    if (bScene ? m_pTovanData->GetSceneWindowMaximized() : m_pTovanData->GetEditorWindowMaximized())
        pWindow->maximize();
    // The existing frame is moved into the window, not rebuilt, so its contents come along. A
    // missing frame leaves the window empty.
    FXPacker *pFrame = bScene ? m_pSceneFrame : m_pEditorFrame;
    if (pFrame)
        pFrame->reparent(pWindow, nullptr);
}

void CTovanAppController::EnableFloatingScene()
{
    EnableFloating(m_pFloatingScene, true);
}

void CTovanAppController::EnableFloatingEditor()
{
    EnableFloating(m_pFloatingEditor, false);
}

void CTovanAppController::CloseFloating(FloatingScene *&pWindow)
{
    if (!pWindow)
        return;
    // The copy is needed because pWindow refers to the field itself, which close may set to null.
    FloatingScene *pClosing = pWindow;
    pClosing->close(false); // clears the field and destroys the window
    // Only the pointers are compared, since the window may be gone by now. If the field was
    // cleared, there is nothing left to free; if it still holds the same window, it is deleted
    // here, which avoids a double delete.
    if (pWindow == pClosing)
    {
        delete pClosing;
        pWindow = nullptr;
    }
}

void CTovanAppController::DissableFloatingScene()
{
    CloseFloating(m_pFloatingScene);
}

void CTovanAppController::DissableFloatingEditor()
{
    CloseFloating(m_pFloatingEditor);
}

long CTovanAppController::onFloatingSceneClosed(FXObject *, FXSelector, void *)
{
    // Cleared first, so that a later DissableFloatingScene finds null and does not touch the
    // closed window.
    m_pFloatingScene = nullptr;
    if (m_eViewMode == eViewModeScene)
        return 1;
    // Losing the scene window brings the scene back as a tab in the main window. In the layout
    // with two floating windows the editor window closes as well.
    m_pMainWindow->EnableTabBookScene();
    DissableFloatingEditor();
    m_pMainWindow->DissableSplitWindow();
    m_pMainWindow->SetMainWindowSizeNormal();
    m_eViewMode = eViewModeScene;
    return 1;
}

long CTovanAppController::onFloatingEditorClosed(FXObject *, FXSelector, void *)
{
    m_pFloatingEditor = nullptr;
    if (m_eViewMode == eViewModeEditor)
        return 1;
    // The mirror of the scene handler: the editor returns as a tab and the floating scene window
    // closes too.
    m_pMainWindow->EnableTabBookEditor();
    DissableFloatingScene();
    m_pMainWindow->DissableSplitWindow();
    m_pMainWindow->SetMainWindowSizeNormal();
    m_eViewMode = eViewModeEditor;
    return 1;
}

// ---- Mouse modes ----

void CTovanAppController::SetCursorForScene(FXCursor *pCursor)
{
    if (m_pMainScenePanel)
        m_pMainScenePanel->SetCursor(pCursor);
    // The object viewers have their own panels, so they get the cursor even when there is no main
    // panel.
    for (CShellScenePanel *pPanel : m_vObjectViewerPanels)
        pPanel->SetCursor(pCursor);
}

// The mode setters come through here, which keeps the cursor shown and the recorded mode in step.
void CTovanAppController::SetMouseModeCursor(EMouseMoveMode eMode)
{
    SetCursorForScene(MouseModeCursor(eMode));
    m_eMouseMoveMode = eMode;
}

// The switch has no default, so a compiler can warn about a new mode without a case. Select, and a
// value outside the enumeration, end at the arrow cursor.
FXCursor *CTovanAppController::MouseModeCursor(EMouseMoveMode eMode) const
{
    switch (eMode)
    {
        case eMouseRotate: return TovanIcons::ppCursor[TovanIcons::eCursorRotate];
        case eMousePan: return TovanIcons::ppCursor[TovanIcons::eCursorPan];
        case eMouseZoom: return TovanIcons::ppCursor[TovanIcons::eCursorZoom];
        case eMouseFirstPerson: return m_pBlankCursor;
        case eMouseSelect: break;
    }
    return m_pApp->getDefaultCursor(DEF_ARROW_CURSOR);
}

void CTovanAppController::SetMouseMode_Select()
{
    SetMouseModeCursor(eMouseSelect);
}

void CTovanAppController::SetMouseMode_Rotate()
{
    SetMouseModeCursor(eMouseRotate);
}

void CTovanAppController::SetMouseMode_Pan()
{
    SetMouseModeCursor(eMousePan);
}

void CTovanAppController::SetMouseMode_Zoom()
{
    SetMouseModeCursor(eMouseZoom);
}

void CTovanAppController::SetMouseMode_Quake()
{
    // Without a main panel the call has no effect: cursor and mode stay as they were.
    if (!m_pMainScenePanel)
        return;
    SetMouseModeCursor(eMouseFirstPerson);
    m_pMainScenePanel->SetQuakeMode();
}

void CTovanAppController::ExitQuakeMode()
{
    // Goes back to select, not to the mode used before. Cursor and mode are reset even if the main
    // panel has gone meanwhile.
    SetMouseModeCursor(eMouseSelect);
    if (m_pMainScenePanel)
        m_pMainScenePanel->ExitQuakeMode();
}

// ---- Change broadcast ----

void CTovanAppController::HandleUpdate(CScene::eUpdateType eUpdate)
{
    // Runs before the broadcast, so a receiver that reads the shader files again finds the edited
    // text on disk. The result is not used: the reload goes out even after a cancelled save.
    if (eUpdate == CScene::eUpdateReload)
        SaveAllShaderTabs();
    // The upper half of the selector holds the message type and the lower 16 bits the kind of
    // change, which receivers get back with FXSELID. The data pointer is null, so that number is
    // all they are told.
    const FXSelector sel = FXSEL(SEL_UPDATE, FXuint(eUpdate));
    if (m_pMainScenePanel)
        m_pMainScenePanel->GetUpdateReceiver()->handle(this, sel, nullptr);
    for (CShellScenePanel *pPanel : m_vObjectViewerPanels)
        pPanel->GetUpdateReceiver()->handle(this, sel, nullptr);
    if (m_pContainerTreePanel)
        m_pContainerTreePanel->handle(this, sel, nullptr);
    if (m_pSceneTreePanel)
        m_pSceneTreePanel->handle(this, sel, nullptr);
}

// ---- Animation ----

void CTovanAppController::Play()
{
    // Set before the timer starts, so the first step counts from now and not from the tick where
    // an earlier run stopped.
    m_nLastTick = TovanUtils::GetTimeNow();
    m_pApp->addTimeout(this, ID_ANIMATION, kAnimationPeriodMs);
}

long CTovanAppController::onAnimationTimeout(FXObject *, FXSelector, void *)
{
    // A timeout fires once. Returning without adding another ends the animation, and it takes a
    // new Play to start it again.
    if (!m_pScene || !m_pTovanData->GetPlay())
        return 1;
    const float fFrame = AdvanceAnimationFrame(m_pScene->GetCurrentFrame(), m_pTovanData->GetAnimationInterval(),
                                               TovanUtils::GetTimeNow(), m_nLastTick);
    m_pScene->SetCurrentFrame(fFrame);
    // Read again after the frame is set, so the next step does not count the time SetCurrentFrame
    // took: 5 ms spent there are left out.
    m_nLastTick = TovanUtils::GetTimeNow();
    m_pApp->addTimeout(this, ID_ANIMATION, kAnimationPeriodMs);
    return 1;
}
