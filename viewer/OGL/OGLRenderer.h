// COGLRenderer: the graphics back end over desktop OpenGL 1.x and GLX on the X window of a toolkit drawable.
#pragma once

#include <cstdint>

#include <fx.h>

#include "APIRenderer.h"
#include "YOLTglExt.h"

class CScene;
class COutputController;
struct SOGLContextData;

class COGLRenderer : public CAPIRenderer
{
public:
    // Keeps the three pointers (none owned); makes no GL call. The scene may be null when no mesh is drawn
    // through SetVertexBuffers.
    COGLRenderer(FX::FXDrawable *pDrawable, CScene *pScene, COutputController *pOutput);
    ~COGLRenderer() override;
    COGLRenderer(const COGLRenderer &) = delete;
    COGLRenderer &operator=(const COGLRenderer &) = delete;

    // On the display of the drawable's application: a direct, double-buffered RGBA visual with a 24-bit depth
    // buffer (16 when there is none), a context made current on the drawable's window, the entry points and
    // the separate blend functions loaded. Throws std::runtime_error: "Cannot open display" (after the line
    // "Cannot open display <XDisplayName>" on standard error), "glXChooseVisual failed", "glXCreateContext
    // failed", "glXMakeCurrent failed"; nothing it made is kept then.
    SYOLTContext APIInit() override;
    // Releases and destroys the context; does nothing when APIInit has not succeeded.
    void APIExit() override;

    bool GetScreenshotData(unsigned char *pBuffer, int nWidth, int nHeight) override;
    void DrawBoundingBox(const YOLTVec3 *pCorners, const SMatrixData *pData) override;
    void DrawInfoObject(CYOLTModelMEK *pModel, YOLTMat4 mPlace, YOLTMat4 mView, YOLTMat4 mProjection, float fScale,
                        YOLTVec4 (*pfnColour)(int), bool bBillboard) override;

    void InitRender(int nWidth, int nHeight) override;
    void Clear(float fRed, float fGreen, float fBlue) override;
    void EnableDepthTest() override;
    void DisableDepthTest() override;
    void EnableCullClockwise() override;
    void EnableCullCounterClockwise() override;
    void DisableCull() override;
    void DisableDepthWrite() override;
    void EnableDepthWrite() override;
    void SwapBuffers() override;
    void BeginDraw() override {}

    void SetVertexBuffers(unsigned nObject, bool bDefaultLayout) override;
    // The indexed calls draw nothing before SetVertexBuffers names a mesh with indices.
    void DrawIndexedTriangleLists(int nCount, int nFirst) override;
    void DrawTriangleLists(int nCount, int nFirst) override;
    void DrawIndexedTriangleStrips(int nCount, int nFirst) override;
    void DrawTriangleStrips(int nCount, int nFirst) override;

    // The GLX visual id of the context; 0 before APIInit.
    unsigned long VisualId() const;

private:
    void MakeCurrent();

    FX::FXDrawable *m_pDrawable;
    CScene *m_pScene;
    COutputController *m_pOutput; // kept for the renderer; the back end reports nothing
    CYOLTglExt *m_pglExt = nullptr;
    SOGLContextData *m_pContextData = nullptr;
    CYOLTglExt m_glExt;
    const uint16_t *m_pIndices = nullptr; // the scene's index list of the last SetVertexBuffers
};

// Gizmo colours of node i (0 or 1): green and pale green for cameras, yellow and pale yellow for lights.
YOLTVec4 InfoObjectColourCamera(int i);
YOLTVec4 InfoObjectColourLight(int i);
