// The scene panel's navigation: mouse buttons, motion, wheel and keys; the camera steps over the widget-free
// navigation maths; fitting and centring; first-person pointer capture; canvas and screen coordinates.
#include "ScenePanel.h"

#include "Scene.h"
#include "SceneNavigation.h"
#include "TovanAppController.h"
#include "TovanData.h"
#include "TovanUtils.h"
#include "TovanWindow.h"

#include <fxkeys.h>

// ---- Camera steps ----

void CScenePanel::RotateScene(int nDX, int nDY)
{
    // Adjusts the deltas in place for the scene's coordinate system; the camera maths expects them
    // already adjusted.
    m_pScene->TransformMouseMovementForRotation(nDX, nDY);
    bool bAround = m_pSettings->GetRotateAroundSelected();
    int nSelected = m_pSettings->GetSelectedNode();
    // The single-object view always turns about the object it shows.
    if (m_Visibility.SingleObjectView())
    {
        // Overrides the setting. If no object is visible, the selected one is still used.
        bAround = true;
        if (m_Visibility.FirstVisible() >= 0)
            nSelected = m_Visibility.FirstVisible();
    }
    // The scene's centre stands in when turning about the selection is off, nothing is selected,
    // or the number is past the last object.
    YOLTVec3 vCentre = m_pScene->GetSceneCentre();
    if (bAround && nSelected > -1 && unsigned(nSelected) < m_pScene->NumberOfObjects())
        vCentre = BoundingBoxCentre(ObjectBox(nSelected));
    SceneNavigation::RotateScene(m_Camera, vCentre, nDX, nDY);
}

void CScenePanel::RotateAboutCamera(int nDX, int nDY)
{
    m_pScene->TransformMouseMovementForRotation(nDX, nDY);
    SceneNavigation::RotateAboutCamera(m_Camera, nDX, nDY, m_pSettings->GetInvertMouse());
}

void CScenePanel::PanScene(int nDX, int nDY)
{
    // Panning has its own adjustment; the one for rotation must not be used in its place.
    m_pScene->TransformMouseMovementForPan(nDX, nDY);
    SceneNavigation::PanScene(m_Camera, nDX, nDY, float(m_pSettings->GetMouseSensitivity()));
}

void CScenePanel::InOutScene(int nD)
{
    SceneNavigation::InOutScene(m_Camera, nD, float(m_pSettings->GetMouseSensitivity()));
}

void CScenePanel::ZoomBoundingBox(const YOLTBOUNDINGBOX_TAG &box)
{
    SceneNavigation::ZoomBoundingBox(m_Camera, box);
}

YOLTBOUNDINGBOX_TAG CScenePanel::ObjectBox(int nObject) const
{
    YOLTBOUNDINGBOX_TAG box;
    // Uses the object's present world matrix, so the box follows an animated object. The number
    // must be valid: the callers test it first, since -1 cast to unsigned would become a huge
    // index.
    BoundingBoxTransform(box, m_pScene->GetObjectBoundingBox(unsigned(nObject)),
                         m_pScene->GetObjectWorldMatrix(unsigned(nObject)));
    return box;
}

bool CScenePanel::SelectedBox(YOLTBOUNDINGBOX_TAG &box) const
{
    const int nSelected = m_pSettings->GetSelectedNode();
    // The sign is tested before the cast. On false the caller's box is left unset and must not be
    // read.
    if (nSelected < 0 || unsigned(nSelected) >= m_pScene->NumberOfObjects())
        return false;
    box = ObjectBox(nSelected);
    return true;
}

void CScenePanel::ZoomAll()
{
    // The fit also turns a scene camera's number into -1; otherwise the next Paint would read that
    // camera back and lose the fit.
    ZoomBoundingBox(m_pScene->GetSceneBoundingBox());
    RequestPaint();
}

void CScenePanel::ZoomSelected()
{
    YOLTBOUNDINGBOX_TAG box;
    if (!SelectedBox(box))
    {
        // Without a valid selection the whole scene is fitted; ZoomAll requests the repaint
        // itself.
        ZoomAll();
        return;
    }
    ZoomBoundingBox(box);
    RequestPaint();
}

void CScenePanel::CentreSelected()
{
    YOLTBOUNDINGBOX_TAG box;
    if (!SelectedBox(box))
        return;
    SceneNavigation::CentreOn(m_Camera, BoundingBoxCentre(box));
    RequestPaint();
}

long CScenePanel::onCmdZoomSelected(FXObject *, FXSelector, void *)
{
    ZoomSelected();
    return 1;
}

long CScenePanel::onUpdZoomSelected(FXObject *pSender, FXSelector, void *)
{
    // Tests only the sign. For a number past the last object the command stays enabled and
    // ZoomSelected fits the whole scene.
    const bool bSelected = m_pSettings->GetSelectedNode() >= 0;
    pSender->handle(this, FXSEL(SEL_COMMAND, bSelected ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
    return 1;
}

// ---- Mouse buttons ----

void CScenePanel::SelectAt(int nX, int nY, bool bRelease)
{
    // The pick is stored as it comes, so a click that hits nothing (-1) clears the selection.
    m_pSettings->SetSelectedNode(ClickPick(nX, nY, bRelease));
}

long CScenePanel::onLeftMouseDown(FXObject *, FXSelector, void *pData)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(pData);
    // Keys reach the panel once it was clicked.
    m_pCanvas->setFocus();
    m_Mouse.bLeftDown = true;
    // Starts a new click: onMouseMove sets this on the first real movement, and the release reads
    // it to tell a drag from a click.
    m_bMoved = false;
    const CTovanAppController::EMouseMoveMode eMode = m_pController->GetMouseMoveMode();
    // Select mode picks on the press already; the other modes wait for a release without movement.
    if (eMode == CTovanAppController::eMouseSelect && pEvent)
        SelectAt(pEvent->win_x, pEvent->win_y, false);
    m_Mouse.nLeftDownTime = int(TovanUtils::GetTimeNow() - m_pSettings->GetStartTime());
    if (eMode == CTovanAppController::eMouseFirstPerson)
        m_pController->ExitQuakeMode();
    m_pController->HandleUpdate(CScene::eUpdateRedraw);
    return 1;
}

long CScenePanel::onLeftMouseUp(FXObject *, FXSelector, void *pData)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(pData);
    m_Mouse.bLeftDown = false;
    m_Mouse.nLeftDownTime = 0;
    // A drag keeps the selection. After a press in select mode, ClickPick may reuse that press's
    // result instead of picking again.
    if (!m_bMoved && pEvent)
        SelectAt(pEvent->win_x, pEvent->win_y, true);
    // The remembered pick serves one press and its release, so it is dropped after a drag too.
    m_bPressPickValid = false;
    m_pController->HandleUpdate(CScene::eUpdateRedraw);
    return 1;
}

long CScenePanel::onRightMouseDown(FXObject *, FXSelector, void *)
{
    m_Mouse.bRightDown = true;
    m_Mouse.nRightDownTime = int(TovanUtils::GetTimeNow() - m_pSettings->GetStartTime());
    m_pController->HandleUpdate(CScene::eUpdateRedraw);
    return 1;
}

long CScenePanel::onRightMouseUp(FXObject *, FXSelector, void *)
{
    m_Mouse.bRightDown = false;
    m_Mouse.nRightDownTime = 0;
    m_pController->HandleUpdate(CScene::eUpdateRedraw);
    // Comes last, so the button is no longer recorded as held while the menu is open.
    m_pController->RightClickMenu(this);
    return 1;
}

// ---- Motion, wheel and keys ----

long CScenePanel::onMouseMove(FXObject *, FXSelector, void *pData)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(pData);
    if (!pEvent)
        return 1;
    // Stored before the modes part, because the renderer is handed m_Mouse with each frame.
    m_Mouse.nX = pEvent->win_x;
    m_Mouse.nY = pEvent->win_y;
    const CTovanAppController::EMouseMoveMode eMode = m_pController->GetMouseMoveMode();
    if (eMode == CTovanAppController::eMouseFirstPerson)
    {
        // This mode turns without a button and measures from its own anchor, not from the event's
        // last position. It broadcasts its own redraw, hence the return.
        FirstPersonMotion(pEvent->win_x, pEvent->win_y);
        return 1;
    }
    if (m_Mouse.bLeftDown)
    {
        // Makes the view free before it is changed; with a scene camera's number Paint would
        // overwrite the step.
        m_Camera.nIndex = -1;
        // Moving from x = 100 to 110 gives -10; if the scene leaves that unchanged, an orbit turns
        // by -0.01 x -10 = 0.1 rad about Y.
        const int nDX = pEvent->last_x - pEvent->win_x, nDY = pEvent->last_y - pEvent->win_y;
        // An event without movement leaves m_bMoved unset, so the release still counts as a click.
        if (nDX == 0 && nDY == 0)
            return 1;
        m_bMoved = true;
        switch (eMode)
        {
            case CTovanAppController::eMouseRotate: RotateScene(nDX, nDY); break;
            case CTovanAppController::eMousePan: PanScene(nDX, nDY); break;
            // Only vertical movement counts: 10 pixels up gives nDY = 10, which at sensitivity 1
            // moves 5 units towards the target.
            case CTovanAppController::eMouseZoom: InOutScene(nDY); break;
            // In select mode a drag moves no camera, but m_bMoved is set, so the release does not
            // pick again.
            default: break;
        }
    }
    // Also without a button: effects that read the pointer see it move.
    RequestPaint();
    return 1;
}

void CScenePanel::FirstPersonMotion(int nX, int nY)
{
    SceneNavigation::SPointerWrapIn in{};
    in.nWidth = m_pCanvas->getWidth();
    in.nHeight = m_pCanvas->getHeight();
    in.nRootX = GetCanvasInRootSpaceX();
    in.nRootY = GetCanvasInRootSpaceY();
    in.nRootWidth = getRoot()->getWidth();
    in.nRootHeight = getRoot()->getHeight();
    in.nX = nX;
    in.nY = nY;
    in.nAnchorX = m_nAnchorX;
    in.nAnchorY = m_nAnchorY;
    // Pointer and anchor are canvas coordinates; the root values let the wrap bounds stay on the
    // screen.
    const SceneNavigation::SPointerWrapOut out = SceneNavigation::WrapPointer(in);
    if (out.bWarp)
        m_pCanvas->setCursorPosition(out.nX, out.nY);
    m_Camera.nIndex = -1;
    RotateAboutCamera(out.nTurnX, out.nTurnY);
    // The next event measures from this anchor. It jumped by the same span as the pointer, so the
    // motion event caused by the jump does not turn the camera.
    m_nAnchorX = out.nAnchorX;
    m_nAnchorY = out.nAnchorY;
    m_pController->HandleUpdate(CScene::eUpdateRedraw);
}

long CScenePanel::onMouseWheel(FXObject *, FXSelector, void *pData)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(pData);
    // Sensitivity counts in the notch and again in the move: at 2 the step is 5 x 2 = 10, and
    // InOutScene makes it 2 x 2 x 0.5 x 10 = 20 units.
    m_Camera.nIndex = -1;
    if (pEvent)
        InOutScene(SceneNavigation::WheelStep(float(m_pSettings->GetMouseSensitivity()), pEvent->code < 0));
    RequestPaint();
    return 1;
}

long CScenePanel::onKeyPress(FXObject *, FXSelector, void *pData)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(pData);
    m_Camera.nIndex = -1;
    // With Control or Alt a key is the window's accelerator, not the panel's.
    const bool bPlain = pEvent && (pEvent->state & (CONTROLMASK | ALTMASK)) == 0;
    bool bHandled = bPlain;
    // Code 0 matches no key, so an event with Control or Alt, or no event, ends in the default
    // case as not handled.
    switch (bPlain ? pEvent->code : 0)
    {
        // At sensitivity 1 the 20 steps move 10 units, at sensitivity 2 they move 40.
        case KEY_w: InOutScene(kKeyInOut); break;
        case KEY_s: InOutScene(-kKeyInOut); break;
        case KEY_a: PanScene(-kKeyPan, 0); break;
        case KEY_d: PanScene(kKeyPan, 0); break;
        // Turns by 40 x 0.002 = 0.08 rad, with the sign of a pointer moved left, since deltas are
        // previous minus current.
        case KEY_Left: RotateAboutCamera(kKeyLook, 0); break;
        case KEY_Right: RotateAboutCamera(-kKeyLook, 0); break;
        case KEY_Up: RotateAboutCamera(0, kKeyLook); break;
        case KEY_Down: RotateAboutCamera(0, -kKeyLook); break;
        case KEY_p:
            // Sent as the window's own command, so that the window alone decides between play and
            // pause; without a window the key does nothing more.
            if (YOLTovanWindow *pWindow = m_pController->GetTovanWindow())
                pWindow->handle(this, FXSEL(SEL_COMMAND, YOLTovanWindow::ID_PLAY_PAUSE), nullptr);
            break;
        case KEY_F11: SaveScreenshot(); break;
        case KEY_Escape:
            if (m_pController->GetMouseMoveMode() == CTovanAppController::eMouseFirstPerson)
                m_pController->ExitQuakeMode();
            break;
        default: bHandled = false; break;
    }
    RequestPaint();
    // 0 tells the toolkit that the key was not used, so combinations with Control or Alt can still
    // reach the window's accelerators.
    return bHandled ? 1 : 0;
}

// ---- First-person capture ----

void CScenePanel::SetQuakeMode()
{
    // Anchor and pointer start on the same pixel, so entering the mode does not turn the camera.
    m_nAnchorX = m_pCanvas->getWidth() / 2;
    m_nAnchorY = m_pCanvas->getHeight() / 2;
    m_pCanvas->setCursorPosition(m_nAnchorX, m_nAnchorY);
    // With the grab, motion reaches the canvas even when the pointer is outside it.
    m_pCanvas->grab();
    m_pCanvas->setFocus();
}

void CScenePanel::ExitQuakeMode()
{
    m_pCanvas->ungrab();
    setFocus();
    // Wrapping may have left the pointer near an edge; it is handed back at the centre, after the
    // grab has ended.
    m_pCanvas->setCursorPosition(m_pCanvas->getWidth() / 2, m_pCanvas->getHeight() / 2);
}

// ---- Coordinates ----

int CScenePanel::GetCanvasInRootSpaceX() const
{
    // Adds each window's offset in its parent, stopping before the root: a canvas at 5 in a panel
    // at 200 in a window at 100 gives 305.
    int nX = 0;
    for (const FXWindow *pWindow = m_pCanvas; pWindow && pWindow != getRoot(); pWindow = pWindow->getParent())
        nX += pWindow->getX();
    return nX;
}

int CScenePanel::GetCanvasInRootSpaceY() const
{
    // Summed anew on each call, because moving the window or a new layout changes the offsets.
    int nY = 0;
    for (const FXWindow *pWindow = m_pCanvas; pWindow && pWindow != getRoot(); pWindow = pWindow->getParent())
        nY += pWindow->getY();
    return nY;
}
