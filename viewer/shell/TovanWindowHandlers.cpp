// The main window's view-, mouse- and render-mode handlers and the catch-all update of the editor file commands.
#include "TovanWindow.h"

#include "SceneToolbarControls.h"
#include "ShaderEditor.h"
#include "TovanAppController.h"

// The update handlers come through here to set a sender's enabled and checked state in one way.
// The method is const, but the shared helper takes a non-const window as the message source, hence
// the cast.
void YOLTovanWindow::AnswerUpdate(FXObject *pSender, bool bEnabled, bool bChecked) const
{
    SceneToolbarControls::AnswerUpdate(const_cast<YOLTovanWindow *>(this), pSender, bEnabled, bChecked);
}

// ---- View modes ----

long YOLTovanWindow::onCmdViewScene(FXObject *, FXSelector, void *)
{
    m_pController->SetViewMode_Scene();
    return 1;
}

long YOLTovanWindow::onCmdViewEditor(FXObject *, FXSelector, void *)
{
    m_pController->SetViewMode_Editor();
    return 1;
}

long YOLTovanWindow::onCmdViewSceneAndEditor(FXObject *, FXSelector, void *)
{
    m_pController->SetViewMode_SceneAndEditor();
    return 1;
}

long YOLTovanWindow::onCmdViewFloatingScene(FXObject *, FXSelector, void *)
{
    m_pController->SetViewMode_FloatingScene();
    return 1;
}

long YOLTovanWindow::onCmdViewFloatingWindows(FXObject *, FXSelector, void *)
{
    m_pController->SetViewMode_FloatingWindows();
    return 1;
}

// One handler serves all the view-mode entries: the message id is turned into the mode it stands
// for and compared with the current one. Entries are always enabled, and since one mode is
// current, at most one of them is marked.
long YOLTovanWindow::onUpdViewMode(FXObject *pSender, FXSelector sel, void *)
{
    EViewMode eMode = eViewModeScene;
    switch (FXSELID(sel))
    {
        case ID_VIEW_EDITOR: eMode = eViewModeEditor; break;
        case ID_VIEW_SPLIT: eMode = eViewModeSceneAndEditor; break;
        case ID_VIEW_FLOATING_SCENE: eMode = eViewModeFloatingScene; break;
        case ID_VIEW_FLOATING_WINDOWS: eMode = eViewModeFloatingWindows; break;
        // ID_VIEW_SCENE has no case of its own and keeps the initial eViewModeScene. A new view id
        // mapped here without a case would therefore be marked as if it were the scene view.
        default: break;
    }
    AnswerUpdate(pSender, true, m_pController->GetViewMode() == eMode);
    return 1;
}

// ---- Mouse modes: only with a main scene panel, as their update says ----

long YOLTovanWindow::onCmdSelect(FXObject *, FXSelector, void *)
{
    // Checked here as well as in the update, because a command can arrive without a fresh update
    // having greyed its sender. The other mouse modes repeat the test.
    if (GetMainScenePanel())
        m_pController->SetMouseMode_Select();
    return 1;
}

long YOLTovanWindow::onCmdRotate(FXObject *, FXSelector, void *)
{
    if (GetMainScenePanel())
        m_pController->SetMouseMode_Rotate();
    return 1;
}

long YOLTovanWindow::onCmdPan(FXObject *, FXSelector, void *)
{
    if (GetMainScenePanel())
        m_pController->SetMouseMode_Pan();
    return 1;
}

long YOLTovanWindow::onCmdInout(FXObject *, FXSelector, void *)
{
    if (GetMainScenePanel())
        m_pController->SetMouseMode_Zoom();
    return 1;
}

long YOLTovanWindow::onCmdQuakeMode(FXObject *, FXSelector, void *)
{
    if (GetMainScenePanel())
        m_pController->SetMouseMode_Quake();
    return 1;
}

// Works like onUpdViewMode, with eMouseSelect as the mode for an id without a case. The sender is
// greyed without a main scene panel but still shows the current mode's mark.
long YOLTovanWindow::onUpdMouseMode(FXObject *pSender, FXSelector sel, void *)
{
    CTovanAppController::EMouseMoveMode eMode = CTovanAppController::eMouseSelect;
    switch (FXSELID(sel))
    {
        case ID_MOUSE_ROTATE: eMode = CTovanAppController::eMouseRotate; break;
        case ID_MOUSE_PAN: eMode = CTovanAppController::eMousePan; break;
        case ID_MOUSE_ZOOM: eMode = CTovanAppController::eMouseZoom; break;
        case ID_MOUSE_FPS: eMode = CTovanAppController::eMouseFirstPerson; break;
        default: break;
    }
    AnswerUpdate(pSender, GetMainScenePanel() != nullptr, m_pController->GetMouseMoveMode() == eMode);
    return 1;
}

// ---- Render modes: only with a scene ----

namespace
{
    // The one place that holds the scene condition for the five render commands; without a scene
    // the mode stays as it was and the commands still count as handled.
    void SetRenderMode(CTovanAppController *pController, ERenderMode eMode)
    {
        if (pController->GetScene())
            pController->GetTovanData()->SetRenderingMode(eMode);
    }
}

long YOLTovanWindow::onCmdRenderDefault(FXObject *, FXSelector, void *)
{
    SetRenderMode(m_pController, eRenderModeDefault);
    return 1;
}

long YOLTovanWindow::onCmdWireframe(FXObject *, FXSelector, void *)
{
    SetRenderMode(m_pController, eRenderModeWireframe);
    return 1;
}

long YOLTovanWindow::onCmdWireframeNoEffects(FXObject *, FXSelector, void *)
{
    SetRenderMode(m_pController, eRenderModeWireframeNoEffects);
    return 1;
}

long YOLTovanWindow::onCmdNoEffects(FXObject *, FXSelector, void *)
{
    SetRenderMode(m_pController, eRenderModeNoEffects);
    return 1;
}

long YOLTovanWindow::onCmdDepthComplexity(FXObject *, FXSelector, void *)
{
    SetRenderMode(m_pController, eRenderModeDepthComplexity);
    return 1;
}

long YOLTovanWindow::onUpdRenderMode(FXObject *pSender, FXSelector sel, void *)
{
    // No switch here: the mode is the id's distance from ID_RENDER_EFFECTS, so that id gives value
    // 0 and the id two places on gives value 2. The render ids must be consecutive and in the
    // order of ERenderMode, or the wrong entry is marked.
    const ERenderMode eMode = ERenderMode(FXSELID(sel) - ID_RENDER_EFFECTS);
    AnswerUpdate(pSender, GetScene() != nullptr, GetTovanData()->GetRenderingMode() == eMode);
    return 1;
}

// ---- The editor file commands; every other update is left to its sender ----

long YOLTovanWindow::onUpdateEditorMenuCommands(FXObject *pSender, FXSelector sel, void *)
{
    CShaderEditor *pEditor = m_pController->GetShaderEditor();
    // Also covers a missing editor: the later uses of pEditor come after bHasTabs in the && chain,
    // so a null pointer is never followed.
    const bool bHasTabs = pEditor && pEditor->NumTabs() > 0;
    switch (FXSELID(sel))
    {
        case ID_EDITOR_SAVE:
            AnswerUpdate(pSender, bHasTabs && pEditor->GetCurrentTab() && pEditor->GetCurrentTab()->HasFile(), false);
            break;
        case ID_EDITOR_SAVE_AS:
        case ID_EDITOR_SAVE_ALL:
        case ID_EDITOR_CLOSE:
        case ID_EDITOR_CLOSE_ALL: AnswerUpdate(pSender, bHasTabs, false); break;
        // Returning 0 tells FOX that the update wasn't handled. Returning 1 would claim ids this
        // handler knows nothing about.
        default: return 0;
    }
    // Called on each handled editor update, whether the entry was enabled or not, so the toolkit's
    // repeated updates drive it. Ids that take the default branch return before reaching it.
    m_pController->GetScreenshotAndExit();
    return 1;
}
