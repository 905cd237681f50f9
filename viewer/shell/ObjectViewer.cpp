// The object viewer window: construction, its tool bar and the tool bar's handlers.
#include "ObjectViewer.h"

#include "OutputControllers.h"
#include "Scene.h"
#include "ScenePanel.h"
#include "SceneToolbarControls.h"
#include "TovanAppController.h"
#include "TovanData.h"
#include "TovanIcons.h"
#include "TreeItem.h"

#include <cassert>

// Builds a window showing one mesh object of the controller's scene and routes its tool bar's
// messages. Each control sends its id to the window: a command or change reaches a handler that
// alters state, and the toolkit's recurring SEL_UPDATE reaches one that sets the control from that
// state. Mouse mode, play flag and frame are read afresh from the controller, its settings and its
// scene, so a change made elsewhere shows here too. Only fitting acts on the window's own panel.
// Callers check CanShowSelected before constructing, then call create.
FXDEFMAP(CObjectViewer)
ObjectViewerMap[] = {
    FXMAPFUNC(SEL_COMMAND, CObjectViewer::ID_SELECT, CObjectViewer::onCmdSelect),
    FXMAPFUNC(SEL_UPDATE, CObjectViewer::ID_SELECT, CObjectViewer::onUpdMouseMode),
    FXMAPFUNC(SEL_COMMAND, CObjectViewer::ID_ZOOM_SELECTED, CObjectViewer::onCmdZoomSelected),
    FXMAPFUNC(SEL_UPDATE, CObjectViewer::ID_ZOOM_SELECTED, CObjectViewer::onUpdZoomSelected),
    FXMAPFUNC(SEL_COMMAND, CObjectViewer::ID_PAN, CObjectViewer::onCmdPan),
    FXMAPFUNC(SEL_UPDATE, CObjectViewer::ID_PAN, CObjectViewer::onUpdMouseMode),
    FXMAPFUNC(SEL_COMMAND, CObjectViewer::ID_ROTATE, CObjectViewer::onCmdRotate),
    FXMAPFUNC(SEL_UPDATE, CObjectViewer::ID_ROTATE, CObjectViewer::onUpdMouseMode),
    FXMAPFUNC(SEL_COMMAND, CObjectViewer::ID_ZOOM, CObjectViewer::onCmdInout),
    FXMAPFUNC(SEL_UPDATE, CObjectViewer::ID_ZOOM, CObjectViewer::onUpdMouseMode),
    FXMAPFUNC(SEL_COMMAND, CObjectViewer::ID_PLAY_PAUSE, CObjectViewer::onCmdPlayPause),
    FXMAPFUNC(SEL_UPDATE, CObjectViewer::ID_PLAY_PAUSE, CObjectViewer::onUpdPlayPause),
    FXMAPFUNC(SEL_UPDATE, CObjectViewer::ID_ANIMATION_TIME, CObjectViewer::onUpdAnimationTime),
    FXMAPFUNC(SEL_CHANGED, CObjectViewer::ID_ANIMATION_TIME, CObjectViewer::onCmdAnimationTime),
    FXMAPFUNC(SEL_UPDATE, CObjectViewer::ID_ANIMATION_TIME_BOX, CObjectViewer::onUpdAnimationTimeBox),
    FXMAPFUNC(SEL_CHANGED, CObjectViewer::ID_ANIMATION_TIME_BOX, CObjectViewer::onCmdAnimationTimeBox),
};

FXIMPLEMENT(CObjectViewer, FXTopWindow, ObjectViewerMap, ARRAYNUMBER(ObjectViewerMap))

namespace
{
    // The viewer's entry among the title-bar icons.
    constexpr int kTitlebarIcon = 3;
    // Frame and dock layout: the packer's margins and spacing, the tool bar's margins and spacing.
    constexpr int kPackerPad = 4;
    constexpr int kBarPadX = 3, kBarPadY = 2, kBarSpacing = 4;
    // The slider's width and the frame field's columns.
    constexpr int kSliderWidth = 100, kFrameColumns = 7, kFieldPad = 2;

    FXIcon *TitlebarIcon()
    {
        return TovanIcons::ppIconTitlebarBack ? TovanIcons::ppIconTitlebarBack[kTitlebarIcon] : nullptr;
    }
}

// The sign is tested before the cast, because -1 as unsigned would become a huge index. With three
// objects, 0 to 2 pass and 3 does not. The controller and its settings must exist; only the scene
// may be null.
bool CObjectViewer::CanShowSelected(CTovanAppController *pController)
{
    const CScene *pScene = pController->GetScene();
    const int nSelected = pController->GetTovanData()->GetSelectedNode();
    return pScene && nSelected >= 0 && unsigned(nSelected) < pScene->NumberOfObjects();
}

// The selection is read once, here, so the window keeps its object and title when the selection
// moves on later. The base gets no owner window, only the application, which makes this an
// independent top-level window.
CObjectViewer::CObjectViewer(FXObject *pTarget, FXuint nMessage, CTovanAppController *pController)
    : FXTopWindow(pController->GetApp(), "Object Viewer", TitlebarIcon(), nullptr, DECOR_ALL, kX, kY, kWidth, kHeight,
                  0, 0, 0, 0, 0, 0),
      m_pScene(pController->GetScene()), m_pTarget(pTarget), m_nMessage(nMessage), m_pController(pController)
{
    // A build with NDEBUG drops this check, so the caller has to ask CanShowSelected itself.
    assert(CanShowSelected(pController) && "an object viewer shows a selected mesh object");
    const unsigned nObject = unsigned(pController->GetTovanData()->GetSelectedNode());
    setTitle("Object Viewer - " + m_pScene->GetObjectName(nObject));

    // FXPacker gives each child a side of the space its predecessors left. The order therefore
    // counts: the top and bottom sites span the full width, the left and right ones fit between
    // them, and the scene panel, made last, gets the remainder.
    auto *pPacker = new FXPacker(this, LAYOUT_FILL, 0, 0, 0, 0, kPackerPad, kPackerPad, kPackerPad, kPackerPad,
                                 kPackerPad, kPackerPad);
    auto *pTop = new FXDockSite(pPacker, LAYOUT_FILL_X | LAYOUT_SIDE_TOP);
    // This site and the next two start empty; they are places where the tool bar can be docked
    // after being dragged off the top.
    new FXDockSite(pPacker, LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM);
    new FXDockSite(pPacker, LAYOUT_FILL_Y | LAYOUT_SIDE_LEFT);
    new FXDockSite(pPacker, LAYOUT_FILL_Y | LAYOUT_SIDE_RIGHT);
    // All object viewers share this one output controller, which outlives the window and must not
    // be deleted with it.
    m_pScenePanel = new CScenePanel(pPacker, pController, COutputControllerObjectViewer::Instance(pController));
    m_pScenePanel->SetOneMeshNodeVisible(nObject);
    CreateSceneToolbar(pTop, false);
}

// Telling the controller from here covers both ways a viewer ends, by close or by deletion. The
// pointer is null only in an object made by the default constructor, which FOX's class macros
// need.
CObjectViewer::~CObjectViewer()
{
    // The panel and the tool bar are children: the toolkit deletes them with the window.
    if (m_pController)
        m_pController->ForgetObjectViewer(this);
}

// The native window has to exist before it is shown. PLACEMENT_SCREEN then overrides kX and kY.
void CObjectViewer::create()
{
    FXTopWindow::create();
    show(PLACEMENT_SCREEN);
}

// The target hears of the closing whatever bNotify says, and its answer is ignored, so it cannot
// keep the window open. It lives in this class's own field and is not handed to the base as the
// window's target.
FXbool CObjectViewer::close(FXbool bNotify)
{
    if (m_pTarget)
        m_pTarget->tryHandle(this, FXSEL(SEL_CLOSE, m_nMessage), nullptr);
    // The base call may delete this object, so the target is told first and no member may be
    // touched afterwards.
    return FXTopWindow::close(bNotify);
}

void CObjectViewer::CreateSceneToolbar(FXDockSite *pDockSite, bool bLarge)
{
    using namespace SceneToolbarControls;
    // The shell is the floating frame that holds the bar while it is undocked; the bar itself
    // starts in pDockSite.
    auto *pShell = new FXToolBarShell(this, FRAME_RAISED, 0, 0, 0, 0, kBarSpacing, kBarSpacing);
    FXToolBar *pBar = m_pToolbar = new FXToolBar(pDockSite, pShell, LAYOUT_DOCK_NEXT | LAYOUT_FILL_X, 0, 0, 0, 0,
                                                 kBarPadX, kBarPadX, kBarPadY, kBarPadY, kBarSpacing, kBarSpacing);
    new FXToolBarGrip(pBar, pBar, FXToolBar::ID_TOOLBARGRIP, TOOLBARGRIP_SINGLE);
    FXIcon **pp = Icons(bLarge);
    Button(pBar, "Fit Selected", &pp[TovanIcons::eFit], this, ID_ZOOM_SELECTED);
    Separator(pBar);
    Button(pBar, "Select", &pp[TovanIcons::eSelect], this, ID_SELECT);
    Button(pBar, "Pan", &pp[TovanIcons::ePan], this, ID_PAN);
    Button(pBar, "Rotate", &pp[TovanIcons::eRotate], this, ID_ROTATE);
    Button(pBar, "Zoom", &pp[TovanIcons::eZoom], this, ID_ZOOM);
    Separator(pBar);
    Button(pBar, "Play", &pp[TovanIcons::ePlay], this, ID_PLAY_PAUSE);
    // For the slider and the frame field the map takes SEL_CHANGED, not SEL_COMMAND, so the frame
    // follows during the drag and with each edit of the text, without waiting for release or
    // Enter.
    new FXSlider(pBar, this, ID_ANIMATION_TIME, SLIDER_HORIZONTAL | LAYOUT_FIX_WIDTH | LAYOUT_CENTER_Y, 0, 0,
                 kSliderWidth, 0);
    new FXTextField(pBar, kFrameColumns, this, ID_ANIMATION_TIME_BOX, FRAME_SUNKEN | LAYOUT_CENTER_Y, 0, 0, 0, 0,
                    kFieldPad, kFieldPad, kFieldPad, kFieldPad);
}

// ---- Mouse modes: the controller's, for every scene panel ----

long CObjectViewer::onCmdSelect(FXObject *, FXSelector, void *)
{
    m_pController->SetMouseMode_Select();
    return 1;
}

long CObjectViewer::onCmdPan(FXObject *, FXSelector, void *)
{
    m_pController->SetMouseMode_Pan();
    return 1;
}

long CObjectViewer::onCmdRotate(FXObject *, FXSelector, void *)
{
    m_pController->SetMouseMode_Rotate();
    return 1;
}

long CObjectViewer::onCmdInout(FXObject *, FXSelector, void *)
{
    m_pController->SetMouseMode_Zoom();
    return 1;
}

// One handler serves four buttons: the sender's id is turned into its mode and compared with the
// controller's current one, so the button of the active mode shows as checked. All four depend on
// the main window having a scene panel.
long CObjectViewer::onUpdMouseMode(FXObject *pSender, FXSelector sel, void *)
{
    int nMode = -1;
    switch (FXSELID(sel))
    {
        case ID_SELECT: nMode = CTovanAppController::eMouseSelect; break;
        case ID_ROTATE: nMode = CTovanAppController::eMouseRotate; break;
        case ID_PAN: nMode = CTovanAppController::eMousePan; break;
        case ID_ZOOM: nMode = CTovanAppController::eMouseZoom; break;
        default: break;
    }
    SceneToolbarControls::AnswerUpdate(this, pSender, m_pController->GetMainScenePanel() != nullptr,
                                       nMode == int(m_pController->GetMouseMoveMode()));
    return 1;
}

// ---- Fitting: enabled while a mesh is current in the scene tree ----

long CObjectViewer::onCmdZoomSelected(FXObject *, FXSelector, void *)
{
    // Unlike the mouse modes, this moves only this window's camera.
    m_pScenePanel->ZoomSelected();
    return 1;
}

long CObjectViewer::onUpdZoomSelected(FXObject *pSender, FXSelector, void *)
{
    CTovanTreeList *pTree = m_pController->GetSceneTreePanel();
    // The cast is unchecked and relies on the scene tree holding CTreeItem objects only. An empty
    // tree has no current item, which disables the button.
    auto *pItem = pTree ? static_cast<CTreeItem *>(pTree->getCurrentItem()) : nullptr;
    const bool bMesh = m_pController->GetScene() && pItem && pItem->IsMesh();
    SceneToolbarControls::AnswerUpdate(this, pSender, bMesh, false);
    return 1;
}

// ---- Animation: the shared scene's frame and the settings' play flag ----

long CObjectViewer::onCmdPlayPause(FXObject *, FXSelector, void *)
{
    CTovanData *pSettings = m_pController->GetTovanData();
    // The flag belongs to the shared settings, so this starts or stops play for the main window as
    // well.
    pSettings->SetPlay(!pSettings->GetPlay());
    return 1;
}

long CObjectViewer::onUpdPlayPause(FXObject *pSender, FXSelector, void *)
{
    SceneToolbarControls::UpdatePlayPause(this, pSender, m_pController->GetScene(),
                                          m_pController->GetTovanData()->GetPlay());
    return 1;
}

long CObjectViewer::onUpdAnimationTime(FXObject *pSender, FXSelector, void *)
{
    SceneToolbarControls::UpdateSlider(pSender, m_pController->GetScene());
    return 1;
}

long CObjectViewer::onCmdAnimationTime(FXObject *pSender, FXSelector, void *pData)
{
    SceneToolbarControls::SliderMoved(pSender, pData, m_pController->GetScene(), m_pController->GetTovanData());
    return 1;
}

long CObjectViewer::onUpdAnimationTimeBox(FXObject *pSender, FXSelector, void *)
{
    SceneToolbarControls::UpdateFrameBox(pSender, m_pController->GetScene());
    return 1;
}

long CObjectViewer::onCmdAnimationTimeBox(FXObject *pSender, FXSelector, void *)
{
    SceneToolbarControls::FrameTyped(pSender, m_pController->GetScene());
    return 1;
}
