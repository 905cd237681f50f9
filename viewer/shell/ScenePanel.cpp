// The scene panel's message map, construction, renderer, painting, change codes, camera access and screenshots.
#include "ScenePanel.h"

#include "OutputController.h"
#include "Renderer.h"
#include "Scene.h"
#include "SceneNavigation.h"
#include "ScreenshotFile.h"
#include "TovanAppController.h"
#include "TovanData.h"
#include "TovanUtils.h"
#include "YOLTModelConventions.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

// Keeps one canvas showing the scene and holds the camera it is drawn with. The path starts in
// create(), which makes the renderer on the canvas's window and then chooses the first camera.
// Redraw codes go through RequestPaint, which queues at most one chore; the chore, like the
// canvas's own paint event, ends in Paint. Paint settles camera, canvas width and field of view in
// that order, then renders, and a rendering error switches painting off until CreateRenderer
// succeeds. Screenshots read the frame back from the same renderer.
FXDEFMAP(CScenePanel)
ScenePanelMap[] = {
    FXMAPFUNC(SEL_PAINT, CScenePanel::ID_CANVAS, CScenePanel::onPaintCanvas),
    FXMAPFUNC(SEL_UPDATE, CScenePanel::ID_CANVAS, CScenePanel::onUpdCanvas),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, CScenePanel::ID_CANVAS, CScenePanel::onLeftMouseDown),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, CScenePanel::ID_CANVAS, CScenePanel::onLeftMouseUp),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, CScenePanel::ID_CANVAS, CScenePanel::onRightMouseDown),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, CScenePanel::ID_CANVAS, CScenePanel::onRightMouseUp),
    FXMAPFUNC(SEL_MOTION, CScenePanel::ID_CANVAS, CScenePanel::onMouseMove),
    FXMAPFUNC(SEL_MOUSEWHEEL, CScenePanel::ID_CANVAS, CScenePanel::onMouseWheel),
    FXMAPFUNC(SEL_KEYPRESS, CScenePanel::ID_CANVAS, CScenePanel::onKeyPress),
    FXMAPFUNC(SEL_COMMAND, CScenePanel::ID_ZOOM_SELECTED, CScenePanel::onCmdZoomSelected),
    FXMAPFUNC(SEL_UPDATE, CScenePanel::ID_ZOOM_SELECTED, CScenePanel::onUpdZoomSelected),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateRedraw, CScenePanel::onUpdPaint),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateReload, CScenePanel::onUpdLoad),
    FXMAPFUNC(SEL_CHORE, CScenePanel::ID_PAINT_PENDING, CScenePanel::onChorePaint),
};

FXIMPLEMENT(CScenePanel, FXPacker, ScenePanelMap, ARRAYNUMBER(ScenePanelMap))

namespace
{
    // Shared by the panels of the process; a change here reaches only renderers made afterwards.
    CScenePanel::FRendererFactory s_fnRendererFactory = &CRenderer::Factory;
}

void CScenePanel::SetRendererFactoryForTest(FRendererFactory fnFactory)
{
    s_fnRendererFactory = fnFactory ? fnFactory : &CRenderer::Factory;
}

CScenePanel::CScenePanel(FXComposite *pParent, CTovanAppController *pController, COutputController *pOutput)
    : FXPacker(pParent, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), m_pSettings(pController->GetTovanData()),
      m_pScene(pController->GetScene()), m_pController(pController), m_pOutput(pOutput)
{
    assert(m_pScene && "a scene panel needs the controller's scene");
    // One set of flags for the objects of the scene kept at construction; the object numbers used
    // later refer to that same scene.
    m_Visibility = CSceneVisibility(m_pScene->NumberOfObjects());
    // Button press times are stored as the time since this moment, so a new panel moves their zero
    // point.
    m_pSettings->SetStartTime(TovanUtils::GetTimeNow());
    // In screenshot mode the explicit layout holds the canvas at 320 x 240, whatever size the
    // panel gets.
    if (pController->GetScreenshot())
        m_pCanvas = new FXCanvas(this, this, ID_CANVAS, LAYOUT_EXPLICIT, 0, 0, kScreenshotWidth, kScreenshotHeight);
    else
        m_pCanvas = new FXCanvas(this, this, ID_CANVAS, LAYOUT_FILL);
}

CScenePanel::~CScenePanel()
{
    // The queued chore points at this panel, so it must go first, or the event loop would call a
    // destroyed object.
    if (getApp())
        getApp()->removeChore(this, ID_PAINT_PENDING);
    // The renderer was made on m_pCanvas, a child window that the base class deletes after this
    // body. Releasing the renderer here means its canvas still exists.
    m_pRenderer.reset();
    // An object viewer's panel must leave the main panel's registration alone.
    if (m_pController && m_pController->GetMainScenePanel() == this)
        m_pController->SetMainScenePanel(nullptr);
}

void CScenePanel::create()
{
    // The base class creates the canvas's window, which has to exist before a renderer is made on
    // it.
    FXPacker::create();
    recalc();
    CreateRenderer();
    if (m_pScene->NumberOfCameras() > 0)
    {
        m_Camera = m_pScene->GetCamera(0);
        return;
    }
    m_Camera = SCamera{};
    m_Camera.nIndex = -1;
    m_Camera.fFOV = m_Camera.fEffectiveFOV = kDefaultFOV;
    m_Camera.fNear = kDefaultNear;
    m_Camera.fFar = kDefaultFar;
    // The fit below keeps the viewing direction, so this sign decides from which side the scene is
    // first seen: z = 100 for an OpenGL scene, z = -100 otherwise.
    m_Camera.vFrom = YOLTVec3(
        0.0f, 0.0f, m_pScene->GetCoordSystem() == kYOLTCoordSystemOpenGL ? kDefaultDistance : -kDefaultDistance);
    m_Camera.vTo = YOLTVec3(0.0f, 0.0f, 0.0f);
    m_Camera.vUp = YOLTVec3(0.0f, 1.0f, 0.0f);
    // The fit reads the direction and the effective field of view, so both are set above, before
    // the first Paint works out the latter.
    ZoomBoundingBox(m_pScene->GetSceneBoundingBox());
    RequestPaint();
}

void CScenePanel::CreateRenderer()
{
    try
    {
        std::unique_ptr<CRenderer> pNew(s_fnRendererFactory(m_pController, m_pCanvas, m_pOutput));
        // The old renderer lives until its successor is complete; if the factory throws,
        // m_pRenderer still holds the old one.
        if (pNew.get() != m_pRenderer.get())
            m_pRenderer = std::move(pNew);
        m_bRendererReady = true;
        m_bFirstFrame = true;
    }
    catch (const std::runtime_error &e)
    {
        // An old renderer may still be held, so this flag, not the pointer, is what stops Paint
        // from using it.
        m_bRendererReady = false;
        m_pController->ErrorMesageBox("Error", e.what());
        m_pOutput->StatusReady();
    }
    catch (...)
    {
        m_pController->ErrorMesageBox("Error", "Uncaught exception in 3D setup.");
        m_pOutput->StatusReady();
    }
}

void CScenePanel::ReloadRenderer()
{
    CreateRenderer();
    Paint();
}

void CScenePanel::Paint()
{
    // This frame answers the pending request; leaving the chore queued would draw the same view
    // again. A request met while the renderer is not ready is dropped, not kept.
    if (m_bPaintPending)
    {
        m_bPaintPending = false;
        getApp()->removeChore(this, ID_PAINT_PENDING);
    }
    if (!m_bRendererReady || !m_pRenderer)
        return;

    // The camera: a scene camera followed frame by frame, or the selection kept fitted.
    if (m_Camera.nIndex >= 0)
    {
        // Reading the camera anew for each frame lets an animated one move. A number past the last
        // camera, such as 3 with two cameras, leaves the present view.
        if (unsigned(m_Camera.nIndex) < m_pScene->NumberOfCameras())
            m_Camera = m_pScene->GetCamera(unsigned(m_Camera.nIndex));
    }
    else if (m_Camera.nIndex == -2)
    {
        // Number -2 is not changed by the fit, so the fit repeats in each frame and follows a
        // moving object. Without a valid selection the view stays as it is.
        YOLTBOUNDINGBOX_TAG box;
        if (SelectedBox(box))
            SceneNavigation::ZoomBoundingBox(m_Camera, box);
    }

    // The split view keeps the scene at most 1.5 times as wide as high.
    int nWidth = m_pCanvas->getWidth();
    const int nHeight = m_pCanvas->getHeight();
    if (m_pController->GetViewMode() == eViewModeSceneAndEditor)
    {
        // A canvas of 1000 x 400 is cut to 600 x 400. nWidth must follow, because the field of
        // view and the frame below use it.
        const int nAllowed = SceneNavigation::SplitViewWidth(nWidth, nHeight);
        if (nAllowed != nWidth)
        {
            m_pCanvas->resize(nAllowed, nHeight);
            nWidth = nAllowed;
        }
    }
    // Comes after the resize, as it depends on the final width: 0.7855 on 1600 x 800 gives 1.33 x
    // 0.7855 x 0.5, about 0.522.
    m_Camera.fEffectiveFOV = SceneNavigation::EffectiveFOV(m_Camera.fFOV, nWidth, nHeight);

    // A box may run an event loop that paints again: painting is off before it shows.
    try
    {
        m_pRenderer->DoRender(nWidth, nHeight, m_Camera, m_Mouse, m_Visibility.Flags());
        // Software GL keeps the window size of the context's first make-current (the canvas still 1 x 1) until
        // the first swap, so a new context's first frame would show as one pixel: it is drawn once more.
        if (m_bFirstFrame)
        {
            m_bFirstFrame = false;
            m_pRenderer->DoRender(nWidth, nHeight, m_Camera, m_Mouse, m_Visibility.Flags());
        }
        // Reached only when no drawing call threw, so the recorded size belongs to a finished
        // frame; SaveScreenshot compares against it.
        ++m_nPaints;
        m_nPaintedWidth = nWidth;
        m_nPaintedHeight = nHeight;
    }
    catch (const std::runtime_error &e)
    {
        m_bRendererReady = false;
        m_pController->ErrorMesageBox("Error", e.what());
    }
    catch (...)
    {
        m_bRendererReady = false;
        m_pController->ErrorMesageBox("Error", "Error in render loop.");
    }
}

void CScenePanel::RequestPaint()
{
    if (!m_bCoalesce)
    {
        Paint();
        return;
    }
    // Five requests before the chore runs give one frame, drawn with the camera as the last of
    // them left it.
    if (m_bPaintPending)
        return;
    m_bPaintPending = true;
    getApp()->addChore(this, ID_PAINT_PENDING);
}

long CScenePanel::onChorePaint(FXObject *, FXSelector, void *)
{
    // The toolkit has already taken this chore off its list. With the flag cleared, Paint has
    // nothing to remove, and a request made while drawing queues a new chore.
    m_bPaintPending = false;
    Paint();
    return 1;
}

long CScenePanel::onPaintCanvas(FXObject *, FXSelector, void *)
{
    Paint();
    return 1;
}

long CScenePanel::onUpdCanvas(FXObject *, FXSelector, void *)
{
    // Idle updates of the canvas are answered without painting; a repaint here would keep the
    // panel drawing continuously.
    return 1;
}

long CScenePanel::onUpdPaint(FXObject *, FXSelector, void *)
{
    RequestPaint();
    return 1;
}

long CScenePanel::onUpdLoad(FXObject *, FXSelector, void *)
{
    // A panel whose renderer never came up has nothing to reload.
    if (!m_pRenderer)
        return 1;
    m_pRenderer->LoadEffects();
    Paint();
    return 1;
}

void CScenePanel::SetCamera(const SCamera *pCamera)
{
    m_Camera.fFOV = pCamera->fFOV;
    m_Camera.fNear = pCamera->fNear;
    m_Camera.fFar = pCamera->fFar;
    m_Camera.fEffectiveFOV = pCamera->fEffectiveFOV;
    m_Camera.vFrom = pCamera->vFrom;
    m_Camera.vTo = pCamera->vTo;
    m_Camera.vUp = pCamera->vUp;
    // The source's number is not copied: with a scene camera's number the next Paint would replace
    // the view just set.
    m_Camera.nIndex = -1;
}

void CScenePanel::SetCursor(FXCursor *pCursor)
{
    // The toolkit shows the drag cursor while the pointer is grabbed, as in first-person mode, so
    // both get the same shape.
    m_pCanvas->setDefaultCursor(pCursor);
    m_pCanvas->setDragCursor(pCursor);
}

void CScenePanel::GetShaderEffectDetails(unsigned nMaterial, std::vector<FXString> *pVertexShaderFiles,
                                         std::vector<FXString> *pFragmentShaderFiles,
                                         std::vector<FXString> *pTextureFiles)
{
    if (m_pRenderer)
        m_pRenderer->GetShaderEffectDetails(nMaterial, pVertexShaderFiles, pFragmentShaderFiles, pTextureFiles);
}

bool CScenePanel::SaveScreenshot(const FXString &sFile)
{
    // The picture the user expects: a pending repaint, or the canvas at its present size, is drawn first.
    if (m_bPaintPending || m_pCanvas->getWidth() != m_nPaintedWidth || m_pCanvas->getHeight() != m_nPaintedHeight)
        Paint();
    // Read after Paint, which may have narrowed the canvas for the split view.
    const int nWidth = m_pCanvas->getWidth(), nHeight = m_pCanvas->getHeight();
    bool bSaved = false;
    FXString sReason = "no frame was read";
    if (m_pRenderer && nWidth > 0 && nHeight > 0)
    {
        // The buffer takes 4 bytes a pixel, 307,200 for 320 x 240. The sides are widened to size_t
        // before multiplying, so a large canvas does not overflow int.
        try
        {
            // Zeroed, and written only when the renderer really read the frame.
            std::vector<FXColor> vPixels(size_t(nWidth) * size_t(nHeight), 0);
            static_assert(sizeof(FXColor) == 4, "one RGBA pixel per colour");
            // If the frame cannot be read, Save is not called and sReason keeps its first text.
            bSaved =
                m_pRenderer->GetScreenshotData(reinterpret_cast<unsigned char *>(vPixels.data()), nWidth, nHeight) &&
                ScreenshotFile::Save(getApp(), sFile.text(), nWidth, nHeight, vPixels, sReason);
        }
        catch (const std::bad_alloc &)
        {
            bSaved = false;
            sReason = std::strerror(ENOMEM);
        }
    }
    if (!bSaved)
        m_pOutput->StatusSet("Cannot save screenshot: " + sFile + ": " + sReason);
    return bSaved;
}

bool CScenePanel::SaveScreenshot()
{
    const FXString sDirectory = m_pSettings->GetMekDirectory();
    const std::string sName = ScreenshotFile::NextAutomaticName(sDirectory.text());
    // An empty name ends the attempt here, before anything is drawn or read; the status shows the
    // base name instead.
    if (sName.empty())
    {
        m_pOutput->StatusSet("Cannot save screenshot: " + sDirectory + "/screenshot.bmp");
        return false;
    }
    return SaveScreenshot(FXString(sName.c_str()));
}
