// COGLRenderer: GLX context on the drawable's window, frame state, draw calls, read-back and overlays.
#include "OGLRenderer.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "OGLUtils.h"
#include "Scene.h"

// The X side of one context: allocated by APIInit, freed by APIExit.
struct SOGLContextData
{
    // Belongs to the drawable's application; APIExit destroys the context but leaves this
    // connection open.
    Display *pDisplay;
    GLXContext pContext;
    int nScreen;
    unsigned long nVisualId;
};

namespace
{
    // Depth sizes tried in turn.
    const int c_anDepthSizes[] = {24, 16};

    // The 12 box edges over corners in YOLTBOUNDINGBOX_TAG order.
    const GLushort c_anBoxEdges[24] = {0, 1, 1, 3, 3, 2, 2, 0, 0, 4, 2, 6, 3, 7, 1, 5, 4, 5, 5, 7, 7, 6, 6, 4};

    // Meshes of a gizmo model drawn by DrawInfoObject: nodes 0 and 1.
    const int c_nInfoObjectNodes = 2;

    // Lets a unique_ptr hold the visual, which Xlib allocates and which must go back through XFree
    // and not delete.
    struct SXFree
    {
        void operator()(XVisualInfo *p) const { XFree(p); }
    };

    XVisualInfo *ChooseVisual(Display *pDisplay, int nScreen)
    {
        for (int nDepth : c_anDepthSizes)
        {
            // The list alternates names and values, except that GLX_RGBA and GLX_DOUBLEBUFFER
            // stand alone, and None ends it. The sizes are minimums, so a visual may have more
            // than 4 bits per colour channel.
            int anAttributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 4,   GLX_GREEN_SIZE, 4, GLX_BLUE_SIZE,
                                  4,        GLX_DEPTH_SIZE,   nDepth,       None};
            if (XVisualInfo *pVisual = glXChooseVisual(pDisplay, nScreen, anAttributes))
                return pVisual;
        }
        // Reached when neither 24 nor 16 bits of depth can be had; APIInit turns it into an
        // exception.
        return nullptr;
    }

    // A channel's first element, in the interleaved block or in its own array.
    const unsigned char *ChannelData(const SMEKMesh &sMesh, const CMEKData &sChannel)
    {
        return sMesh.pInterleavedData ? sMesh.pInterleavedData + YOLTModelMEKDataOffset(sChannel) : sChannel.pData;
    }

    // Replaces the whole matrix, and leaves eMode as the current matrix mode. Callers here load
    // the projection first and the model-view matrix last.
    void LoadMatrix(GLenum eMode, const YOLTMat4 &m)
    {
        glMatrixMode(eMode);
        glLoadMatrixf(m.ptr());
    }
}

COGLRenderer::COGLRenderer(FX::FXDrawable *pDrawable, CScene *pScene, COutputController *pOutput)
    : m_pDrawable(pDrawable), m_pScene(pScene), m_pOutput(pOutput)
{
    assert(pDrawable);
}

// The call resolves to this class's own APIExit, and does nothing if the context was already
// released.
COGLRenderer::~COGLRenderer()
{
    APIExit();
}

// Works on a local record and stores it in m_pContextData only after the last step that can throw.
// A failed start therefore leaves the member null, and APIExit and VisualId behave as if nothing
// had been tried.
SYOLTContext COGLRenderer::APIInit()
{
    assert(!m_pContextData && "APIInit called twice");
    std::unique_ptr<SOGLContextData> pData(new SOGLContextData{});
    pData->pDisplay = static_cast<Display *>(m_pDrawable->getApp()->getDisplay());
    if (!pData->pDisplay)
    {
        std::fprintf(stderr, "Cannot open display %s\n", XDisplayName(nullptr));
        throw std::runtime_error("Cannot open display");
    }
    pData->nScreen = DefaultScreen(pData->pDisplay);

    // Needed only until the context exists; the holder frees it on success and on each throw
    // below.
    std::unique_ptr<XVisualInfo, SXFree> pVisual(ChooseVisual(pData->pDisplay, pData->nScreen));
    if (!pVisual)
        throw std::runtime_error("glXChooseVisual failed");
    pData->nVisualId = pVisual->visualid;

    // No display lists are shared with another context, and True asks for direct rendering.
    pData->pContext = glXCreateContext(pData->pDisplay, pVisual.get(), nullptr, True);
    if (!pData->pContext)
        throw std::runtime_error("glXCreateContext failed");
    if (!glXMakeCurrent(pData->pDisplay, static_cast<GLXDrawable>(m_pDrawable->id()), pData->pContext))
    {
        // The unique_ptr frees only the record, not the GLX context inside it, so the context is
        // destroyed by hand before the throw.
        glXDestroyContext(pData->pDisplay, pData->pContext);
        throw std::runtime_error("glXMakeCurrent failed");
    }

    // Entry points are looked up only now because a context has to be current.
    m_glExt.LoadExtensions();
    OGLUtils::LoadBlendFunctions();
    m_pContextData = pData.release();
    m_pglExt = &m_glExt;
    // The returned record points at m_glExt, a member of this object, so it must not be used after
    // the renderer is gone.
    return SYOLTContext{m_pglExt};
}

void COGLRenderer::APIExit()
{
    if (!m_pContextData)
        return;
    // The GL call below acts on whichever context is current, so this one is selected first.
    MakeCurrent();
    glDisable(GL_TEXTURE_2D);
    // Released before it is destroyed: GLX puts off destroying a context for as long as it is
    // current.
    glXMakeCurrent(m_pContextData->pDisplay, None, nullptr);
    glXDestroyContext(m_pContextData->pDisplay, m_pContextData->pContext);
    delete m_pContextData;
    m_pContextData = nullptr;
    m_pglExt = nullptr;
    // The pointer refers to mesh data of the scene; cleared, it makes the indexed draw calls do
    // nothing.
    m_pIndices = nullptr;
}

unsigned long COGLRenderer::VisualId() const
{
    return m_pContextData ? m_pContextData->nVisualId : 0;
}

// The window id is read from the drawable at each call and not stored. Requires a successful
// APIInit.
void COGLRenderer::MakeCurrent()
{
    assert(m_pContextData);
    glXMakeCurrent(m_pContextData->pDisplay, static_cast<GLXDrawable>(m_pDrawable->id()), m_pContextData->pContext);
}

// Starts a frame: the context is selected here, and the state and draw calls that follow rely on
// it without selecting it again.
void COGLRenderer::InitRender(int nWidth, int nHeight)
{
    MakeCurrent();
    glViewport(0, 0, nWidth, nHeight);
}

// glClear obeys the depth mask, so depth writes must be enabled here or the old depth values stay.
void COGLRenderer::Clear(float fRed, float fGreen, float fBlue)
{
    glClearColor(fRed, fGreen, fBlue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void COGLRenderer::EnableDepthTest()
{
    glEnable(GL_DEPTH_TEST);
}

void COGLRenderer::DisableDepthTest()
{
    glDisable(GL_DEPTH_TEST);
}

// Back faces are what gets culled in both cull calls, and only the winding that counts as front
// changes. Here the counter-clockwise triangles disappear.
void COGLRenderer::EnableCullClockwise()
{
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

void COGLRenderer::EnableCullCounterClockwise()
{
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

void COGLRenderer::DisableCull()
{
    glDisable(GL_CULL_FACE);
}

void COGLRenderer::DisableDepthWrite()
{
    glDepthMask(GL_FALSE);
}

void COGLRenderer::EnableDepthWrite()
{
    glDepthMask(GL_TRUE);
}

void COGLRenderer::SwapBuffers()
{
    assert(m_pContextData);
    glXSwapBuffers(m_pContextData->pDisplay, static_cast<GLXDrawable>(m_pDrawable->id()));
}

// Binds no vertex data; it only remembers where the mesh's indices start. They stay in client
// memory, so the scene's data must outlive the draw calls that follow.
void COGLRenderer::SetVertexBuffers(unsigned nObject, bool /*bDefaultLayout*/)
{
    assert(m_pScene);
    const SMEKMesh sMesh = m_pScene->GetObjectMesh(nObject);
    m_pIndices = reinterpret_cast<const uint16_t *>(sMesh.sFaceIndices.pData);
}

// Both numbers count indices, not triangles or bytes. Two triangles starting at the third are
// nCount 6 and nFirst 6, which moves the 16-bit pointer on by 12 bytes.
void COGLRenderer::DrawIndexedTriangleLists(int nCount, int nFirst)
{
    if (m_pIndices)
        glDrawElements(GL_TRIANGLES, nCount, GL_UNSIGNED_SHORT, m_pIndices + nFirst);
}

void COGLRenderer::DrawTriangleLists(int nCount, int nFirst)
{
    glDrawArrays(GL_TRIANGLES, nFirst, nCount);
}

void COGLRenderer::DrawIndexedTriangleStrips(int nCount, int nFirst)
{
    if (m_pIndices)
        glDrawElements(GL_TRIANGLE_STRIP, nCount, GL_UNSIGNED_SHORT, m_pIndices + nFirst);
}

// nCount is in vertices: a strip of n triangles needs n + 2.
void COGLRenderer::DrawTriangleStrips(int nCount, int nFirst)
{
    glDrawArrays(GL_TRIANGLE_STRIP, nFirst, nCount);
}

bool COGLRenderer::GetScreenshotData(unsigned char *pBuffer, int nWidth, int nHeight)
{
    // Errors left over from drawing are not the read's.
    OGLUtils::PrintGLErrors(nullptr);
    // The frame is read before the swap: after it the back buffer's contents are undefined.
    glReadBuffer(GL_BACK);
    // Rows follow each other without padding, so the buffer must hold width * height * 4 bytes:
    // 1228800 for 640 by 480. OpenGL delivers the bottom row first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, nWidth, nHeight, GL_RGBA, GL_UNSIGNED_BYTE, pBuffer);
    if (glGetError() == GL_NO_ERROR)
        return true;
    // A failed read gives the caller a zeroed buffer, not a partly filled one. The size test keeps
    // a negative size from turning into a huge size_t.
    OGLUtils::PrintGLErrors(nullptr);
    if (nWidth > 0 && nHeight > 0)
        std::memset(pBuffer, 0, size_t(nWidth) * size_t(nHeight) * 4);
    return false;
}

// The corners are in the object's own space, since the world-view matrix is loaded for them, and
// they must be in the order c_anBoxEdges expects. The array is read during the draw call, so it
// may be a local of the caller.
void COGLRenderer::DrawBoundingBox(const YOLTVec3 *pCorners, const SMatrixData *pData)
{
    LoadMatrix(GL_PROJECTION, pData->mProjection);
    LoadMatrix(GL_MODELVIEW, pData->mWorldView);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(YOLTVec3), pCorners);
    glDrawElements(GL_LINES, 24, GL_UNSIGNED_SHORT, c_anBoxEdges);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void COGLRenderer::DrawInfoObject(CYOLTModelMEK *pModel, YOLTMat4 mPlace, YOLTMat4 mView, YOLTMat4 mProjection,
                                  float fScale, YOLTVec4 (*pfnColour)(int), bool bBillboard)
{
    assert(pModel && pModel->nMeshNodes >= c_nInfoObjectNodes && pModel->nMeshes >= c_nInfoObjectNodes);
    LoadMatrix(GL_PROJECTION, mProjection);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);

    // The place in view space; a billboard keeps its position and faces the camera unrotated.
    YOLTMat4 mPlaced = mView * mPlace;
    // Indices 0 to 2, 4 to 6 and 8 to 10 are the 3 by 3 rotation and scale part of the
    // column-major matrix. Of these 0, 5 and 10 divide by 5 and become 1, the others 0; the
    // translation in 12 to 14 is untouched.
    if (bBillboard)
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            mPlaced.f[i] = (i % 5 == 0) ? 1.0f : 0.0f;

    for (int nNode = 0; nNode < c_nInfoObjectNodes; ++nNode)
    {
        // Material and light in the node's colour.
        const YOLTVec4 vColour = pfnColour(nNode);
        const GLfloat afAmbient[4] = {0.6f * vColour.x, 0.6f * vColour.y, 0.6f * vColour.z, 0.6f * vColour.w};
        const GLfloat afDiffuse[4] = {0.9f * vColour.x, 0.9f * vColour.y, 0.9f * vColour.z, 0.9f * vColour.w};
        const GLfloat afSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glMaterialfv(GL_FRONT, GL_AMBIENT, afAmbient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, afDiffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, afSpecular);
        glLightfv(GL_LIGHT1, GL_AMBIENT, afAmbient);
        glLightfv(GL_LIGHT1, GL_DIFFUSE, afDiffuse);
        glLightfv(GL_LIGHT1, GL_SPECULAR, afSpecular);

        // The node by its own matrix, scaled, then placed. The light direction goes through the model-view
        // matrix current before the node's is loaded.
        const YOLTMat4 mNode = mPlaced * (YOLTMat4::Scale(fScale, fScale, fScale) *
                                          YOLTMat4(pModel->GetWorldMatrix(pModel->psNodes[nNode])));
        // With w 0 this is a direction and not a position, so translation does not affect it.
        const GLfloat afLightDirection[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        glLightfv(GL_LIGHT1, GL_POSITION, afLightDirection);
        LoadMatrix(GL_MODELVIEW, mNode);

        // Mesh i: float positions and normals (interleaved in the gizmo models), an indexed triangle list.
        const SMEKMesh &sMesh = pModel->psMeshes[nNode];
        glVertexPointer(GLint(sMesh.sPosition.nComponents), GL_FLOAT, GLsizei(sMesh.sPosition.nByteStride),
                        ChannelData(sMesh, sMesh.sPosition));
        glNormalPointer(GL_FLOAT, GLsizei(sMesh.sNormal.nByteStride), ChannelData(sMesh, sMesh.sNormal));
        glDrawElements(GL_TRIANGLES, GLsizei(3 * sMesh.nFaces), GL_UNSIGNED_SHORT, sMesh.sFaceIndices.pData);
    }

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT1);
}

// Node 0 gives (0.2, 1, 0.2) and node 1 gives (0.8, 1, 0.8).
YOLTVec4 InfoObjectColourCamera(int i)
{
    return YOLTVec4(0.6f * float(i) + 0.2f, 1.0f, 0.6f * float(i) + 0.2f, 1.0f);
}

YOLTVec4 InfoObjectColourLight(int i)
{
    return YOLTVec4(1.0f, 1.0f, 0.6f * float(i) + 0.2f, 1.0f);
}
