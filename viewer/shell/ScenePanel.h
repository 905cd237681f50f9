// CScenePanel: the scene view widget: one canvas drawn by the panel's own renderer, with the panel's camera, mouse
// state and hidden flags, the navigation and picking handlers, and screenshots. The main window shows one, each
// object viewer another.
#pragma once

#include "SceneRecords.h"
#include "SceneVisibility.h"
#include "ShellScenePanel.h"

#include "RendererRecords.h"
#include "YOLTGeometry.h"

#include <fx.h>

#include <memory>
#include <vector>

class CRenderer;
class CScene;
class CTovanAppController;
class CTovanData;
class COutputController;
class TovanController;

// A child of its parent composite (the toolkit deletes it with the parent, or the controller deletes it when the
// model file closes). It keeps the controller's scene of the moment of construction for its whole life: the
// scene must outlive the panel. The renderer is owned. GUI thread only; no exception leaves a handler.
class CScenePanel : public FXPacker, public CShellScenePanel
{
    FXDECLARE(CScenePanel)

protected:
    CScenePanel() = default;

public:
    // The chore that draws a requested repaint once per pass of the event loop.
    enum
    {
        ID_PAINT_PENDING = ID_ZOOM_SELECTED + 1
    };

    // The canvas's size in screenshot mode, so every command-line picture has it.
    static constexpr int kScreenshotWidth = 320, kScreenshotHeight = 240;
    // The free view a scene without cameras starts from (then fitted to the scene).
    static constexpr float kDefaultFOV = 0.7855f, kDefaultNear = 4.0f, kDefaultFar = 5000.0f, kDefaultDistance = 100.0f;
    // Key steps: in and out, pan, and look-around pixels.
    static constexpr int kKeyInOut = 20, kKeyPan = 20, kKeyLook = 40;

    // What makes the renderer; CRenderer::Factory unless a test sets another (null restores it).
    using FRendererFactory = CRenderer *(*)(TovanController *, FXDrawable *, COutputController *);
    static void SetRendererFactoryForTest(FRendererFactory fnFactory);

    // Builds the panel and its canvas in pParent over the controller's current scene (which must exist); restarts
    // the settings' start time. pOutput (not owned) receives the renderer's messages and the screenshot status.
    CScenePanel(FXComposite *pParent, CTovanAppController *pController, COutputController *pOutput);
    ~CScenePanel() override;

    // Creates the window, the renderer and the starting camera: scene camera 0, else the free view fitted to
    // the scene.
    void create() override;

    // Replaces the renderer by a new one; a failure shows one "Error" box and leaves the panel blank.
    void CreateRenderer();

    // ---- CShellScenePanel ----
    SCamera GetCamera() const override { return m_Camera; }
    void SetCamera(const SCamera *pCamera) override;
    void SetCameraNumber(int nCamera) override { m_Camera.nIndex = nCamera; }
    FXObject *GetUpdateReceiver() override { return this; }
    void SetCursor(FXCursor *pCursor) override;
    void SetQuakeMode() override;
    void ExitQuakeMode() override;
    void ZoomAll() override;
    void ZoomSelected() override;
    void CentreSelected() override;
    void PaintNow() override { Paint(); }
    bool SaveScreenshot(const FXString &sFile) override;
    bool SaveScreenshot() override;
    void ReloadRenderer() override;
    void GetShaderEffectDetails(unsigned nMaterial, std::vector<FXString> *pVertexShaderFiles,
                                std::vector<FXString> *pFragmentShaderFiles,
                                std::vector<FXString> *pTextureFiles) override;
    void SetMeshNodeHidden(unsigned n) override { m_Visibility.SetHidden(n); }
    void RemoveMeshNodeHidden(unsigned n) override { m_Visibility.RemoveHidden(n); }
    void SetOneMeshNodeVisible(unsigned n) override { m_Visibility.SetOneVisible(n); }

    // ---- Navigation: camera steps (deltas are previous minus current pointer position) ----
    void RotateScene(int nDX, int nDY);
    void RotateAboutCamera(int nDX, int nDY);
    void PanScene(int nDX, int nDY);
    void InOutScene(int nD);
    void ZoomBoundingBox(const YOLTBOUNDINGBOX_TAG &box);

    // The canvas's position on the screen, and conversions between canvas and screen coordinates.
    int GetCanvasInRootSpaceX() const;
    int GetCanvasInRootSpaceY() const;
    int ToCanvasSpaceX(int nX) const { return nX - GetCanvasInRootSpaceX(); }
    int ToCanvasSpaceY(int nY) const { return nY - GetCanvasInRootSpaceY(); }
    int ToRootWindowSpaceX(int nX) const { return nX + GetCanvasInRootSpaceX(); }
    int ToRootWindowSpaceY(int nY) const { return nY + GetCanvasInRootSpaceY(); }

    // ---- Picking ----
    // The nearest object under canvas pixel (x, y), or -1.
    int GetNodeSelected(int nX, int nY);

    // ---- State for the controller, the object viewer and tests ----
    FXCanvas *GetCanvas() const { return m_pCanvas; }
    CRenderer *GetRenderer() const { return m_pRenderer.get(); }
    bool IsRendererReady() const { return m_bRendererReady; }
    const SMouseData &GetMouseData() const { return m_Mouse; }
    const CSceneVisibility &GetVisibility() const { return m_Visibility; }
    // Frames drawn so far, and whether a repaint waits for the next pass of the event loop.
    unsigned GetPaintCount() const { return m_nPaints; }
    bool IsPaintPending() const { return m_bPaintPending; }
    // Repaints requested while one is pending are drawn once (the default); without it each draws at once.
    void SetCoalescePaints(bool b) { m_bCoalesce = b; }
    // Picks made by clicks (a release without motion reuses its press's pick when nothing changed).
    unsigned GetPickCount() const { return m_nPicks; }

    long onPaintCanvas(FXObject *, FXSelector, void *);
    long onUpdCanvas(FXObject *, FXSelector, void *);
    long onLeftMouseDown(FXObject *, FXSelector, void *);
    long onLeftMouseUp(FXObject *, FXSelector, void *);
    long onRightMouseDown(FXObject *, FXSelector, void *);
    long onRightMouseUp(FXObject *, FXSelector, void *);
    long onMouseMove(FXObject *, FXSelector, void *);
    long onMouseWheel(FXObject *, FXSelector, void *);
    long onKeyPress(FXObject *, FXSelector, void *);
    long onCmdZoomSelected(FXObject *, FXSelector, void *);
    long onUpdZoomSelected(FXObject *, FXSelector, void *);
    long onUpdPaint(FXObject *, FXSelector, void *);
    long onUpdLoad(FXObject *, FXSelector, void *);
    long onChorePaint(FXObject *, FXSelector, void *);

private:
    CScenePanel(const CScenePanel &) = delete;
    CScenePanel &operator=(const CScenePanel &) = delete;

    // Draws one frame now (follows the scene camera or the selection first); nothing while the renderer is not
    // ready. A drawing error shows one box and stops painting until the renderer is made again.
    void Paint();
    // A repaint in the next pass of the event loop (at once when not coalescing).
    void RequestPaint();
    // The selected object's box in world space; false when no valid object is selected.
    bool SelectedBox(YOLTBOUNDINGBOX_TAG &box) const;
    YOLTBOUNDINGBOX_TAG ObjectBox(int nObject) const;
    // The pick of a click at (x, y); the release of a click without motion reuses the press's.
    int ClickPick(int nX, int nY, bool bRelease);
    // The selection from a click at (x, y), then a broadcast repaint.
    void SelectAt(int nX, int nY, bool bRelease);
    void FirstPersonMotion(int nX, int nY);

    // What a pick depends on besides the scene's geometry at its frame.
    struct SPickKey
    {
        SCamera camera;
        float fFrame;
        int nWidth, nHeight, nX, nY;
        bool operator==(const SPickKey &o) const;
    };
    SPickKey PickKey(int nX, int nY) const;

    CTovanData *m_pSettings = nullptr;
    SCamera m_Camera{};
    SMouseData m_Mouse{};
    CScene *m_pScene = nullptr;
    CSceneVisibility m_Visibility;
    bool m_bMoved = false;
    int m_nAnchorX = 0, m_nAnchorY = 0;
    FXCanvas *m_pCanvas = nullptr;
    std::unique_ptr<CRenderer> m_pRenderer;
    CTovanAppController *m_pController = nullptr;
    COutputController *m_pOutput = nullptr;
    bool m_bRendererReady = false;
    bool m_bFirstFrame = false; // the renderer has not drawn yet

    bool m_bCoalesce = true;
    bool m_bPaintPending = false;
    unsigned m_nPaints = 0;
    int m_nPaintedWidth = 0, m_nPaintedHeight = 0; // the size of the last frame drawn
    unsigned m_nPicks = 0;
    bool m_bPressPickValid = false;
    SPickKey m_PressKey{};
    int m_nPressPick = -1;
};
