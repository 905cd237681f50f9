// CAPIRenderer: the graphics back end the renderer drives: context, frame state, draw calls, read-back and the
// overlay geometry (selection box, light and camera gizmos). COGLRenderer is its one implementation.
#pragma once

#include "RendererRecords.h"
#include "YOLTMathClasses.h"
#include "YOLTglExt.h"

class CYOLTModelMEK;

class CAPIRenderer
{
public:
    virtual ~CAPIRenderer() = default;

    // Creates the context on the drawable, makes it current and loads the entry points; throws
    // std::runtime_error with the back end's message when it cannot, leaving nothing behind.
    virtual SYOLTContext APIInit() = 0;
    // Destroys what APIInit made; the back end can be initialised again afterwards.
    virtual void APIExit() = 0;

    // Reads width x height RGBA pixels of the frame being drawn (rows bottom up, no padding) before it is
    // shown. False, with the buffer zero-filled, when the read fails.
    virtual bool GetScreenshotData(unsigned char *pBuffer, int nWidth, int nHeight) = 0;
    // The 12 edges of a box of 8 corners (YOLTBOUNDINGBOX_TAG order) in red, with the data's projection and
    // world-view matrices.
    virtual void DrawBoundingBox(const YOLTVec3 *pCorners, const SMatrixData *pData) = 0;
    // A gizmo model's nodes 0 and 1, placed by mPlace then mView, scaled by fScale, lit in the colours
    // pfnColour gives for each node; bBillboard drops the rotation of mView * mPlace.
    virtual void DrawInfoObject(CYOLTModelMEK *pModel, YOLTMat4 mPlace, YOLTMat4 mView, YOLTMat4 mProjection,
                                float fScale, YOLTVec4 (*pfnColour)(int), bool bBillboard) = 0;

    // Makes the context current and sets the viewport; first call of every frame.
    virtual void InitRender(int nWidth, int nHeight) = 0;
    // Clears colour (alpha 1) and depth.
    virtual void Clear(float fRed, float fGreen, float fBlue) = 0;
    virtual void EnableDepthTest() = 0;
    virtual void DisableDepthTest() = 0;
    // Back faces are culled; the two differ in which winding is front facing.
    virtual void EnableCullClockwise() = 0;
    virtual void EnableCullCounterClockwise() = 0;
    virtual void DisableCull() = 0;
    virtual void DisableDepthWrite() = 0;
    virtual void EnableDepthWrite() = 0;
    virtual void SwapBuffers() = 0;
    virtual void BeginDraw() = 0;

    // Remembers the object's 16-bit index list for the indexed draw calls (the layout flag is not used).
    virtual void SetVertexBuffers(unsigned nObject, bool bDefaultLayout) = 0;
    // nCount indices (or vertices) from index (or vertex) nFirst.
    virtual void DrawIndexedTriangleLists(int nCount, int nFirst) = 0;
    virtual void DrawTriangleLists(int nCount, int nFirst) = 0;
    virtual void DrawIndexedTriangleStrips(int nCount, int nFirst) = 0;
    virtual void DrawTriangleStrips(int nCount, int nFirst) = 0;
};
