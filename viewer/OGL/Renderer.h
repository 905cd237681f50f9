// CRenderer: draws one scene into one scene panel's canvas frame by frame, through a graphics back end and an
// effect per object: opaque objects in scene order, then those whose effect has alpha farthest first, then the
// light and camera gizmos.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <fx.h>
#include "APIRenderer.h"
#include "EffectManager.h"

class CScene;
class CTovanData;
class COutputController;
class TovanController;

class CRenderer
{
public:
    // A COGLRenderer on the drawable, with the controller's scene, settings and application.
    static CRenderer *Factory(TovanController *pController, FX::FXDrawable *pDrawable, COutputController *pOutput);

    // Takes the back end (owned, deleted on failure too). Throws std::runtime_error for fixed-point model data
    // ("YOLTovan does not support MEK files with fixed point data.", before any GL work), for a back end that
    // cannot start, and "Reading the file failed." for a gizmo model; nothing it made is kept then.
    CRenderer(CAPIRenderer *pBackEnd, FX::FXDrawable *pDrawable, FX::FXApp *pApp, CTovanData &settings, CScene *pScene,
              COutputController *pOutput);
    virtual ~CRenderer();
    CRenderer(const CRenderer &) = delete;
    CRenderer &operator=(const CRenderer &) = delete;

    // Draws one frame and shows it; returns 1. A flag per object hides it (missing flags mean visible). Throws
    // std::runtime_error for a mesh whose indices are not 16-bit ("YOLTovan does not handle index data of type:
    // <name>").
    virtual int DoRender(int nWidth, int nHeight, const SCamera &camera, const SMouseData &mouse,
                         const std::vector<bool> &vHidden);
    // Draws the last frame again and reads it (RGBA rows bottom up) before it is shown. False, with the buffer
    // zero-filled, before any frame or for a size other than the last frame's.
    virtual bool GetScreenshotData(unsigned char *pBuffer, int nWidth, int nHeight);

    // Reloads every effect under the wait cursor.
    void LoadEffects();
    CEffect *GetEffectForObject(unsigned nObject) { return m_pEffectManager->GetEffectForObject(nObject); }
    void GetShaderEffectDetails(unsigned nMaterial, std::vector<FX::FXString> *pVertexShaderFiles,
                                std::vector<FX::FXString> *pFragmentShaderFiles,
                                std::vector<FX::FXString> *pTextureFiles)
    {
        m_pEffectManager->GetShaderEffectDetails(nMaterial, pVertexShaderFiles, pFragmentShaderFiles, pTextureFiles);
    }
    CEffectManager *GetEffectManager() const { return m_pEffectManager.get(); }

    // The gizmo scale of a placement whose view-space transform is mPlaceToEye: 0.0002 x the eye distance of
    // the image of (0.5, 0.5, 0.5).
    static float ScaleFactor(const YOLTMat4 &mPlaceToEye);
    // The projection of the coordinate system (0 3ds Max, 1 Direct3D, 2 OpenGL; others as 2) for a vertical
    // field of view in radians.
    static YOLTMat4 Projection(int nCoordSystem, float fFOV, float fAspect, float fNear, float fFar);
    // Orders the objects farthest first by the squared distance from the eye to the centre of each object's box at
    // its world placement (each computed once); equal distances keep no defined order.
    static void SortFarthestFirst(CScene &scene, const YOLTVec3 &vEye, std::vector<unsigned> &vObjects);
    // The view matrix from eye, target and up; a degenerate view direction or up vector takes another axis, so
    // the matrix never holds NaN.
    static YOLTMat4 View(int nCoordSystem, const YOLTVec3 &vEye, const YOLTVec3 &vTarget, const YOLTVec3 &vUp);

private:
    struct SFrameArgs
    {
        int nWidth = 0, nHeight = 0;
        SCamera camera{};
        SMouseData mouse{};
        std::vector<bool> vHidden;
        uint32_t nTime = 0;
    };
    void DrawFrame(const SFrameArgs &args, bool bSwap);
    void RenderObject(unsigned nObject, SMatrixData *pData, CEffect *pEffect);
    // The culling of the settings for a node whose front turns clockwise (bClockwise) or counter-clockwise.
    void SetCulling(bool bClockwise);
    // Draws one bone batch; pvFronts, when given, holds which way each triangle of the object shows its front
    // (TriangleFrontsClockwise), and the triangles are drawn in runs that show it the same way, each run with its
    // culling. Without it, the culling set for the whole object holds.
    void DrawMesh(unsigned nObject, int nBatch, int nBatchCount, int *pnStrip, int *pnFirstIndex, bool bDefaultLayout,
                  const std::vector<bool> *pvFronts);
    void DrawLightNodes(const SMatrixData *pData);
    void DrawCameraNodes(const SMatrixData *pData);

    FX::FXDrawable *m_pDrawable;
    CTovanData &m_Settings;
    CScene *m_pScene;
    FX::FXApp *m_pApp;
    std::unique_ptr<CAPIRenderer> m_pBackEnd;
    std::unique_ptr<CEffectManager> m_pEffectManager;
    COutputController *m_pOutput;
    SYOLTContext m_Context{nullptr};
    bool m_bInitialised = false;
    uint32_t m_nLastTime = 0;
    std::unique_ptr<CYOLTModelMEK> m_pLightDirection, m_pLightPosition, m_pCamera;
    bool m_bHaveFrame = false;
    SFrameArgs m_LastFrame;
};
