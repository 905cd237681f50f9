// The OpenGL back end on a shown canvas: context, frame state, read-back, draw calls and overlays.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <iostream>

#include "GLTestHarness.h"
#include "GLTestSeams.h"
#include "OGLUtils.h"
#include "OutputController.h"
#include "ViewerTestSupport.h"
#include "YOLTestProgram.h"

// Last: the X headers define macros (None, Bool) that other headers use as names.
#include <GL/glx.h>

namespace
{
    using gl_test::Near;
    using gl_test::SRGBA;

    // Draws through the renderer on a real canvas and checks the result by reading pixels back or
    // by asking GL for its state. The drawing tests clear, draw and then call ReadFrame before any
    // swap, because the back buffer is undefined afterwards. Derived fixtures add a scene for the
    // indexed calls and a small model for the gizmos. The plain tests cover context life cycle,
    // colours and conversion tables without the shared GL fixture.
    const SRGBA kBlack{0, 0, 0, 255};
    const SRGBA kWhite{255, 255, 255, 255};
    const SRGBA kRed{255, 0, 0, 255};

    class GLBackend : public gl_test::CGLTest
    {
    };

    TEST_F(GLBackend, ClearReadsTheColourEverywhereBeforeTheSwap)
    {
        // In bytes the colour is 63.75, 127.5 and 255, so the expected 64 and 128 are rounded
        // values and need the tolerance of Near.
        m_pRenderer->Clear(0.25f, 0.5f, 1.0f);
        const gl_test::SFrame frame = ReadFrame();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_TRUE(Near(frame.At(x, y), SRGBA{64, 128, 255, 255})) << "at " << x << ", " << y;

        // After the swap GL leaves both buffers undefined: what this driver shows is printed, not relied on.
        m_pRenderer->SwapBuffers();
        // Waits until the swap and all earlier commands are complete, so that the reads below do
        // not race with them.
        glFinish();
        unsigned char acFront[4] = {}, acBack[4] = {};
        glReadBuffer(GL_FRONT);
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, acFront);
        // This also leaves the back buffer selected for reading, which is the default of a
        // double-buffered context.
        glReadBuffer(GL_BACK);
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, acBack);
        std::cout << "after the swap: front " << SRGBA{acFront[0], acFront[1], acFront[2], acFront[3]} << ", back "
                  << SRGBA{acBack[0], acBack[1], acBack[2], acBack[3]} << "\n";
    }

    TEST_F(GLBackend, ContextIsDirectDoubleBufferedWithADepthBuffer)
    {
        GLboolean bDoubleBuffer = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &bDoubleBuffer);
        GLint nDepthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &nDepthBits);
        EXPECT_TRUE(bDoubleBuffer);
        EXPECT_GE(nDepthBits, 16);
        EXPECT_TRUE(glXIsDirect(glXGetCurrentDisplay(), glXGetCurrentContext()));

        // The chosen visual need not be the canvas window's: the context is current all the same.
        Display *pDisplay = static_cast<Display *>(m_pApp->getDisplay());
        XWindowAttributes attributes;
        // Asks the X server about the canvas window itself, as the renderer's visual may be
        // another one.
        XGetWindowAttributes(pDisplay, Window(m_pWindow->Canvas()->id()), &attributes);
        std::cout << "GL visual 0x" << std::hex << m_pRenderer->VisualId() << ", canvas visual 0x"
                  << XVisualIDFromVisual(attributes.visual) << std::dec << "; " << glGetString(GL_VERSION) << "; "
                  << glGetString(GL_RENDERER) << "\n";
        EXPECT_NE(0u, m_pRenderer->VisualId());
    }

    TEST_F(GLBackend, StateOperationsSetTheirGLState)
    {
        const auto enabled = [](GLenum e) { return glIsEnabled(e) == GL_TRUE; };
        const auto integer = [](GLenum e)
        {
            GLint n = 0;
            glGetIntegerv(e, &n);
            return n;
        };
        m_pRenderer->EnableDepthTest();
        EXPECT_TRUE(enabled(GL_DEPTH_TEST));
        m_pRenderer->DisableDepthTest();
        EXPECT_FALSE(enabled(GL_DEPTH_TEST));

        // The name tells which winding is kept, not which is removed: clockwise becomes the front
        // face and GL_BACK is culled, so counter-clockwise triangles vanish.
        m_pRenderer->EnableCullClockwise();
        EXPECT_TRUE(enabled(GL_CULL_FACE));
        EXPECT_EQ(GL_CW, integer(GL_FRONT_FACE));
        EXPECT_EQ(GL_BACK, integer(GL_CULL_FACE_MODE));
        m_pRenderer->EnableCullCounterClockwise();
        EXPECT_TRUE(enabled(GL_CULL_FACE));
        EXPECT_EQ(GL_CCW, integer(GL_FRONT_FACE));
        EXPECT_EQ(GL_BACK, integer(GL_CULL_FACE_MODE));
        m_pRenderer->DisableCull();
        EXPECT_FALSE(enabled(GL_CULL_FACE));

        // Starts at the opposite of the first expected value, so a query that writes nothing
        // cannot pass.
        GLboolean bMask = GL_TRUE;
        m_pRenderer->DisableDepthWrite();
        glGetBooleanv(GL_DEPTH_WRITEMASK, &bMask);
        EXPECT_FALSE(bMask);
        m_pRenderer->EnableDepthWrite();
        glGetBooleanv(GL_DEPTH_WRITEMASK, &bMask);
        EXPECT_TRUE(bMask);

        // Width and height differ, so swapping them would be noticed.
        m_pRenderer->InitRender(32, 16);
        GLint anViewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, anViewport);
        EXPECT_EQ(0, anViewport[0]);
        EXPECT_EQ(0, anViewport[1]);
        EXPECT_EQ(32, anViewport[2]);
        EXPECT_EQ(16, anViewport[3]);
    }

    TEST_F(GLBackend, CullingKeepsTheFrontWindingOfEachPair)
    {
        // A counter-clockwise triangle on the left, a clockwise one on the right.
        const float afTriangles[] = {-0.9f, -0.5f, -0.1f, -0.5f, -0.5f, 0.5f, //
                                     0.1f,  -0.5f, 0.5f,  0.5f,  0.9f,  -0.5f};
        // The positions are client memory and serve directly as normalised device coordinates, two
        // floats per vertex.
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, afTriangles);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        struct SCase
        {
            // A pointer to member lets one loop run all three cull settings over the same drawing.
            void (COGLRenderer::*pfnCull)();
            bool bCCWShown, bCWShown;
        };
        const SCase aCases[] = {{&COGLRenderer::EnableCullCounterClockwise, true, false},
                                {&COGLRenderer::EnableCullClockwise, false, true},
                                {&COGLRenderer::DisableCull, true, true}};
        for (const SCase &c : aCases)
        {
            // Each case starts from black, otherwise a triangle shown by the case before would
            // still be there.
            m_pRenderer->Clear(0.0f, 0.0f, 0.0f);
            (m_pRenderer.get()->*c.pfnCull)();
            m_pRenderer->DrawTriangleLists(6, 0);
            const gl_test::SFrame frame = ReadFrame();
            // At y = -0.2 the left triangle is 0.3 of its height up and spans x from -0.78 to
            // -0.22, so -0.5 is well inside; the right one mirrors it.
            EXPECT_TRUE(Near(frame.AtNDC(-0.5f, -0.2f), c.bCCWShown ? kWhite : kBlack));
            EXPECT_TRUE(Near(frame.AtNDC(0.5f, -0.2f), c.bCWShown ? kWhite : kBlack));
        }
        // The array pointer refers to a local array, so it must not stay enabled once the test
        // returns.
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    TEST_F(GLBackend, ArrayDrawCallsStartAtTheirFirstVertex)
    {
        // A quad of the lower-left quarter as a strip; its triangles are (0, 1, 2) and (1, 2, 3).
        const float afQuad[] = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 0.0f, 0.0f, 0.0f};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, afQuad);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

        m_pRenderer->Clear(0.0f, 0.0f, 0.0f);
        m_pRenderer->DrawTriangleStrips(4, 0);
        gl_test::SFrame frame = ReadFrame();
        // The two triangles meet on the line x + y = -1. The point (-0.8, -0.8) sums to -1.6 and
        // lies in the first, (-0.2, -0.2) sums to -0.4 and lies in the second.
        EXPECT_TRUE(Near(frame.AtNDC(-0.8f, -0.8f), kWhite));
        EXPECT_TRUE(Near(frame.AtNDC(-0.2f, -0.2f), kWhite));

        m_pRenderer->Clear(0.0f, 0.0f, 0.0f);
        // The arguments are count and first vertex: 3 from 1 uses vertices 1, 2 and 3, which
        // leaves only the second triangle.
        m_pRenderer->DrawTriangleStrips(3, 1);
        frame = ReadFrame();
        EXPECT_TRUE(Near(frame.AtNDC(-0.8f, -0.8f), kBlack));
        EXPECT_TRUE(Near(frame.AtNDC(-0.2f, -0.2f), kWhite));

        m_pRenderer->Clear(0.0f, 0.0f, 0.0f);
        m_pRenderer->DrawTriangleLists(3, 0);
        frame = ReadFrame();
        EXPECT_TRUE(Near(frame.AtNDC(-0.8f, -0.8f), kWhite));
        EXPECT_TRUE(Near(frame.AtNDC(-0.2f, -0.2f), kBlack));

        m_pRenderer->Clear(0.0f, 0.0f, 0.0f);
        // Vertices 1, 2, 3 run clockwise here, so this triangle shows only while clockwise ones
        // are not culled.
        m_pRenderer->DrawTriangleLists(3, 1);
        frame = ReadFrame();
        EXPECT_TRUE(Near(frame.AtNDC(-0.8f, -0.8f), kBlack));
        EXPECT_TRUE(Near(frame.AtNDC(-0.2f, -0.2f), kWhite));
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    TEST_F(GLBackend, ScreenshotOfAFailedReadIsZeroFilled)
    {
        // A bound pack buffer too small for the frame makes the read fail.
        const CYOLTglExt &ext = *m_Context.pglExt;
        GLuint nBuffer = 0;
        ext.glGenBuffersARB(1, &nBuffer);
        // While a pack buffer is bound, glReadPixels writes into it and takes the pointer as an
        // offset. Four bytes cannot hold a frame, so GL refuses the read.
        ext.glBindBufferARB(GL_PIXEL_PACK_BUFFER, nBuffer);
        ext.glBufferDataARB(GL_PIXEL_PACK_BUFFER, 4, nullptr, GL_STREAM_READ);
        m_pRenderer->Clear(1.0f, 1.0f, 1.0f);
        glEnable(0xFFFF); // an error left over from drawing is not the read's
        // The filler is neither 0 nor 255, so bytes that the failed call did not touch would stand
        // out.
        std::vector<unsigned char> vBuffer(size_t(kWidth) * kHeight * 4, 0xAB);
        EXPECT_FALSE(m_pRenderer->GetScreenshotData(vBuffer.data(), kWidth, kHeight));
        EXPECT_EQ(std::vector<unsigned char>(vBuffer.size(), 0), vBuffer);
        // The failed read has to consume its own error, or the next GL check would blame an
        // unrelated call.
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        // Unbound before the second read, which must reach client memory again.
        ext.glBindBufferARB(GL_PIXEL_PACK_BUFFER, 0);
        ext.glDeleteBuffersARB(1, &nBuffer);

        // An error pending from before must not turn a good read into a failure. The buffer is all
        // zero by now, so the 255 below comes from this read.
        glEnable(0xFFFF);
        EXPECT_TRUE(m_pRenderer->GetScreenshotData(vBuffer.data(), kWidth, kHeight));
        EXPECT_EQ(255, vBuffer[0]);
    }

    TEST_F(GLBackend, BoundingBoxIsRedAlongTheProjectedEdges)
    {
        // A box of side 1 about the origin, scaled by 1.5 in world-view space and moved right by the projection.
        YOLTVec3 aCorners[8];
        for (int i = 0; i < 8; ++i)
            aCorners[i] = YOLTVec3((i & 4) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 1) ? 0.5f : -0.5f);
        SMatrixData data{};
        // The half side 0.5 becomes 0.75 here, and the shift of 0.1 comes after it unscaled. The
        // vertical edges thus end at -0.65 and 0.85.
        data.mWorldView = YOLTMat4::Scale(1.5f, 1.5f, 1.5f);
        data.mProjection = YOLTMat4::Translation(0.1f, 0.0f, 0.0f);
        m_pRenderer->Clear(0.0f, 0.0f, 0.0f);
        m_pRenderer->DrawBoundingBox(aCorners, &data);
        const gl_test::SFrame frame = ReadFrame();

        // Edges at x = 0.1 +- 0.75 and y = +-0.75; inside and outside stay clear.
        const auto pixel = [](float f) { return int((f + 1.0f) * 0.5f * float(kWidth)); };
        for (float f : {-0.5f, 0.0f, 0.5f})
        {
            // A thin line may land on a neighbouring pixel, so a match near the computed position
            // is enough.
            EXPECT_TRUE(gl_test::SomePixelNear(frame, pixel(-0.65f), pixel(f), kRed)) << "left edge at " << f;
            EXPECT_TRUE(gl_test::SomePixelNear(frame, pixel(0.85f), pixel(f), kRed)) << "right edge at " << f;
            EXPECT_TRUE(gl_test::SomePixelNear(frame, pixel(0.1f + f), pixel(-0.75f), kRed)) << "bottom at " << f;
            EXPECT_TRUE(gl_test::SomePixelNear(frame, pixel(0.1f + f), pixel(0.75f), kRed)) << "top at " << f;
        }
        // The centre stays black because only edges are drawn. Depth does not move a point
        // sideways here, so the front and back faces share one outline.
        EXPECT_TRUE(Near(frame.AtNDC(0.1f, 0.0f), kBlack));
        // Without the projection's shift the left edge would lie exactly here, so black also shows
        // that the projection was applied.
        EXPECT_TRUE(Near(frame.AtNDC(-0.75f, 0.0f), kBlack));
    }

    // ---- Meshes of a scene for the indexed draw calls ----

    class GLBackendScene : public gl_test::CGLTest
    {
    protected:
        // Writes the meshes to a scratch file and loads them through CScene, so the draw calls run
        // on data that took the normal loading path. The fixture keeps ownership through m_pScene;
        // the caller gets a plain pointer.
        CScene *MakeScene() override
        {
            // Object 0: the lower-left quarter as a list (0, 1, 2), (1, 3, 2); object 1: the upper-right quarter
            // as one strip (0, 1, 2, 3).
            CYOLTModelMEK model;
            viewer_test::AllocateScene(model, 2, 2, 0, 0, 2);
            // Vertices 0 to 3 are lower left, lower right, upper left and upper right. Both
            // triangles run counter-clockwise, the second thanks to the order 1, 3, 2.
            viewer_test::SetMesh(model.psMeshes[0], {-1, -1, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0}, {0, 1, 2, 1, 3, 2});
            viewer_test::SetMesh(model.psMeshes[1], {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 3}, {2});
            viewer_test::SetNode(model.psNodes[0], "List", 0, -1, -1);
            viewer_test::SetNode(model.psNodes[1], "Strip", 1, -1, -1);
            const std::string sPath = m_Dir / "quads.mek";
            EXPECT_TRUE(viewer_test::WriteModel(model, sPath, 2));
            // The scene below reads from the file, so the model built in memory can go first.
            YOLTModelMEKFreeScene(model);
            m_pScene.reset(new CScene(&m_Controller, sPath.c_str()));
            m_pScene->Load();
            return m_pScene.get();
        }

        // Points the vertex array at the object's positions, as an effect does.
        void UsePositions(unsigned nObject)
        {
            const SMEKMesh sMesh = m_pScene->GetObjectMesh(nObject);
            // In interleaved data the position channel holds an offset from the start of the
            // block; otherwise it holds the address itself. Either way the pointer is right only
            // while no vertex buffer is bound, since GL would then take it as an offset.
            const unsigned char *p = sMesh.pInterleavedData
                                         ? sMesh.pInterleavedData + YOLTModelMEKDataOffset(sMesh.sPosition)
                                         : sMesh.sPosition.pData;
            glEnableClientState(GL_VERTEX_ARRAY);
            // The stride comes from the mesh, as other channels may lie between two positions.
            glVertexPointer(3, GL_FLOAT, GLsizei(sMesh.sPosition.nByteStride), p);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        }

        yol_test::CScratchDir m_Dir;
        viewer_test::CRecordingController m_Controller;
        // Declared after the controller it was given, so it is destroyed first.
        std::unique_ptr<CScene> m_pScene;
    };

    TEST_F(GLBackendScene, IndexedDrawCallsUseTheObjectsIndicesFromTheFirstIndex)
    {
        struct SCase
        {
            unsigned nObject;
            void (COGLRenderer::*pfnDraw)(int, int);
            int nCount, nFirst;
            float fInFirstX, fInFirstY;   // a point of the first triangle only
            float fInSecondX, fInSecondY; // a point of the second triangle only
            bool bFirstShown, bSecondShown;
        };
        // Count and first are in indices, not triangles or bytes. For the list, 3 from 3 reads
        // indices 1, 3, 2, the second triangle; for the strip, 3 from 1 reads 1, 2, 3. Object 1's
        // triangles meet on x + y = 1, which separates (0.2, 0.2) from (0.8, 0.8).
        const SCase aCases[] = {
            {0, &COGLRenderer::DrawIndexedTriangleLists, 6, 0, -0.8f, -0.8f, -0.2f, -0.2f, true, true},
            {0, &COGLRenderer::DrawIndexedTriangleLists, 3, 0, -0.8f, -0.8f, -0.2f, -0.2f, true, false},
            {0, &COGLRenderer::DrawIndexedTriangleLists, 3, 3, -0.8f, -0.8f, -0.2f, -0.2f, false, true},
            {1, &COGLRenderer::DrawIndexedTriangleStrips, 4, 0, 0.2f, 0.2f, 0.8f, 0.8f, true, true},
            {1, &COGLRenderer::DrawIndexedTriangleStrips, 3, 1, 0.2f, 0.2f, 0.8f, 0.8f, false, true},
        };
        for (const SCase &c : aCases)
        {
            // The draw calls take no object number, so the object whose indices they use has to be
            // selected before each of them.
            m_pRenderer->SetVertexBuffers(c.nObject, true);
            UsePositions(c.nObject);
            m_pRenderer->Clear(0.0f, 0.0f, 0.0f);
            (m_pRenderer.get()->*c.pfnDraw)(c.nCount, c.nFirst);
            const gl_test::SFrame frame = ReadFrame();
            EXPECT_TRUE(Near(frame.AtNDC(c.fInFirstX, c.fInFirstY), c.bFirstShown ? kWhite : kBlack))
                << "object " << c.nObject << ", " << c.nCount << " from " << c.nFirst;
            EXPECT_TRUE(Near(frame.AtNDC(c.fInSecondX, c.fInSecondY), c.bSecondShown ? kWhite : kBlack))
                << "object " << c.nObject << ", " << c.nCount << " from " << c.nFirst;
        }
        // Leaves no array enabled that points at the scene's data.
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    // ---- Gizmos ----

    // A two-node gizmo model: node i draws mesh i, a square of half side 0.3 at x = -0.5 (node 0) or 0.5 (node 1),
    // interleaved float positions and normals facing the gizmo light (+x).
    void BuildGizmo(CYOLTModelMEK &model)
    {
        // The model is an output parameter because ASSERT_EQ needs a function that returns void.
        viewer_test::AllocateScene(model, 2, 2, 0, 0, 2);
        for (int i = 0; i < 2; ++i)
        {
            // Both meshes are centred on the origin; the node translation of -0.5 or 0.5 moves
            // them apart.
            viewer_test::SetMesh(model.psMeshes[i], {-0.3f, -0.3f, 0, 0.3f, -0.3f, 0, -0.3f, 0.3f, 0, 0.3f, 0.3f, 0},
                                 {0, 1, 2, 1, 3, 2});
            // The squares lie in the xy plane, yet their normals point along +x. The normals exist
            // for the lighting sum alone, and facing the light gives the full diffuse term.
            const float afNormals[12] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
            viewer_test::SetChannel(model.psMeshes[i].sNormal, EYOLTDataTypeFloat, 3, afNormals, sizeof(afNormals));
            // Done after both channels are set, so that positions and normals end up in the same
            // block.
            YOLTModelMEKToggleInterleaved(model.psMeshes[i]);
            viewer_test::SetNode(model.psNodes[i], i ? "Pale" : "Bright", i, -1, -1, {i ? 0.5f : -0.5f, 0, 0});
        }
        // A failure here leaves only this function; the calling test goes on.
        ASSERT_EQ(0, model.InitImpl());
        model.FlushCache();
    }

    class GLBackendGizmo : public gl_test::CGLTest
    {
    protected:
        gl_test::SFrame Draw(const YOLTMat4 &mPlace, bool bBillboard)
        {
            glMatrixMode(GL_MODELVIEW);
            // Starts from the identity, so nothing left in the matrix by an earlier draw can shift
            // or turn this one.
            glLoadIdentity();
            m_pRenderer->Clear(0.0f, 0.0f, 0.0f);
            m_pRenderer->DrawInfoObject(&m_Model, mPlace, YOLTMat4(), YOLTMat4(), 1.0f, InfoObjectColourLight,
                                        bBillboard);
            return ReadFrame();
        }

        CYOLTModelMEK m_Model;
    };

    TEST_F(GLBackendGizmo, LightGizmoNodesAreYellowAndPaleYellow)
    {
        BuildGizmo(m_Model);
        const gl_test::SFrame frame = Draw(YOLTMat4(), false);
        // Lit head-on: ambient 0.6 c (0.6 c + 0.2) plus diffuse 0.81 c^2, c = (1, 1, 0.2) and (1, 1, 0.8).
        EXPECT_TRUE(Near(frame.AtNDC(-0.5f, 0.0f), SRGBA{255, 255, 18, 255}, 2));
        // For c = 0.8 the sum is 0.48 * 0.68 + 0.81 * 0.64 = 0.845, or 215. For c = 0.2 it is 0.12
        // * 0.32 + 0.81 * 0.04 = 0.071, or 18. For c = 1 it is 1.29, which is clamped to 255.
        EXPECT_TRUE(Near(frame.AtNDC(0.5f, 0.0f), SRGBA{255, 255, 215, 255}, 2));
        // The squares end at x = -0.2 and start at 0.2, so the middle is background.
        EXPECT_TRUE(Near(frame.AtNDC(0.0f, 0.0f), kBlack));
        // Lighting has to be off again after the gizmo, or it would change the colours of whatever
        // is drawn next with glColor.
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
        GLint nMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &nMode);
        EXPECT_EQ(GL_MODELVIEW, nMode);
    }

    TEST_F(GLBackendGizmo, BillboardIgnoresThePlaceRotation)
    {
        BuildGizmo(m_Model);
        const YOLTMat4 mMove = YOLTMat4::Translation(0.1f, 0.2f, 0.0f);
        // A quarter turn followed by the move: if the rotation counted, the squares would stand
        // one above the other instead of side by side.
        const YOLTMat4 mTurnAndMove = mMove * YOLTMat4::RotationZ(1.5707964f);
        const gl_test::SFrame moved = Draw(mMove, true);
        // The left square's centre (-0.5, 0) moved by (0.1, 0.2).
        EXPECT_TRUE(Near(moved.AtNDC(-0.4f, 0.2f), SRGBA{255, 255, 18, 255}, 2));
        // Whole frames are compared byte by byte: with the billboard flag the turn must change
        // nothing. The next line drops the flag to show that the same turn does matter otherwise.
        EXPECT_EQ(moved.vBytes, Draw(mTurnAndMove, true).vBytes);
        EXPECT_NE(moved.vBytes, Draw(mTurnAndMove, false).vBytes);
    }

    TEST(GLBackendUtils, GizmoColours)
    {
        // The argument is the node number: 0 gives the bright colour and 1 the pale one, whose
        // weak channels rise from 0.2 to 0.8. The fields x, y, z, w hold red, green, blue and
        // alpha.
        const YOLTVec4 vCamera0 = InfoObjectColourCamera(0), vCamera1 = InfoObjectColourCamera(1);
        const YOLTVec4 vLight0 = InfoObjectColourLight(0), vLight1 = InfoObjectColourLight(1);
        EXPECT_FLOAT_EQ(0.2f, vCamera0.x);
        EXPECT_FLOAT_EQ(1.0f, vCamera0.y);
        EXPECT_FLOAT_EQ(0.8f, vCamera1.z);
        EXPECT_FLOAT_EQ(1.0f, vLight0.x);
        EXPECT_FLOAT_EQ(0.2f, vLight0.z);
        EXPECT_FLOAT_EQ(0.8f, vLight1.z);
        EXPECT_FLOAT_EQ(1.0f, vLight1.w);
    }

    // ---- Life cycle ----

    TEST(GLBackendLife, HundredInitExitCyclesLeaveNothingBehind)
    {
        FXApp *pApp = gl_test::RequireApp();
        ASSERT_NE(nullptr, pApp);
        gl_test::CCanvasWindow window(pApp, 32, 32);
        // One renderer serves all the cycles, so APIExit has to bring it back to a state from
        // which APIInit works again.
        COGLRenderer renderer(window.Canvas(), nullptr, COutputControllerNull::Instance());
        for (int i = 0; i < 100; ++i)
        {
            const SYOLTContext context = renderer.APIInit();
            ASSERT_NE(nullptr, context.pglExt);
            renderer.APIExit();
            // Checked in every round, so a context left current is caught at the cycle that leaves
            // it.
            ASSERT_EQ(nullptr, glXGetCurrentContext());
        }
        // Leaks of the back end's own records are reported by the leak checker at exit.
    }

    TEST(GLBackendLife, DisplaylessApplicationGivesTheLineAndTheException)
    {
        // Runs in a process of its own, as the display is chosen through the environment and must
        // not disturb this program's connection.
        yol_test::SRunOptions options;
        options.vEnv = {{"DISPLAY", ":4242"}};
        const yol_test::SRun run = yol_test::RunProgram(GL_NO_DISPLAY_PROBE, {}, options);
        // Status 0 means that the probe ended normally despite the missing display. The plain line
        // goes to standard output and the text naming the display to standard error.
        EXPECT_EQ(0, run.nStatus);
        EXPECT_EQ("Cannot open display\n", run.sOut);
        EXPECT_EQ("Cannot open display :4242\n", run.sErr);
    }

    // ---- OGLUtils tables ----

    TEST(GLBackendUtils, ErrorNames)
    {
        EXPECT_STREQ("GL_INVALID_ENUM", OGLUtils::GetGLErrorString(0x500).text());
        EXPECT_STREQ("GL_INVALID_VALUE", OGLUtils::GetGLErrorString(0x501).text());
        EXPECT_STREQ("GL_INVALID_OPERATION", OGLUtils::GetGLErrorString(0x502).text());
        EXPECT_STREQ("GL_STACK_OVERFLOW", OGLUtils::GetGLErrorString(0x503).text());
        EXPECT_STREQ("GL_STACK_UNDERFLOW", OGLUtils::GetGLErrorString(0x504).text());
        EXPECT_STREQ("GL_OUT_OF_MEMORY", OGLUtils::GetGLErrorString(0x505).text());
        // No error, and a code above the table such as 0x506, both give empty text rather than a
        // null pointer.
        EXPECT_STREQ("", OGLUtils::GetGLErrorString(0).text());
        EXPECT_STREQ("", OGLUtils::GetGLErrorString(0x506).text());
    }

    TEST(GLBackendUtils, BlendConversionsAreIdentitiesOnValidValues)
    {
        // Each value goes through both conversions, though it is valid for at most one. The others
        // sit just outside the valid ranges, such as 0x2FF and 0x309, or in the gap at 0x8009. A
        // result of 0 does not tell GL_ZERO from a refused value.
        const struct
        {
            uint32_t nValue;
            GLenum eFunc, eOp;
        } aCases[] = {
            {0, GL_ZERO, 0},
            {1, GL_ONE, 0},
            {2, 0, 0},
            {3, 0, 0},
            {0x2FF, 0, 0},
            {0x300, GL_SRC_COLOR, 0},
            {0x308, GL_SRC_ALPHA_SATURATE, 0},
            {0x309, 0, 0},
            {0x8001, GL_CONSTANT_COLOR, 0},
            {0x8004, GL_ONE_MINUS_CONSTANT_ALPHA, 0},
            {0x8005, 0, 0},
            {0x8006, 0, GL_FUNC_ADD},
            {0x8007, 0, GL_MIN},
            {0x8008, 0, GL_MAX},
            {0x8009, 0, 0},
            {0x800A, 0, GL_FUNC_SUBTRACT},
            {0x800B, 0, GL_FUNC_REVERSE_SUBTRACT},
            {0x800C, 0, 0},
        };
        for (const auto &c : aCases)
        {
            EXPECT_EQ(c.eFunc, OGLUtils::ConvertBendFuncToGL(EMEKBlendFunc(c.nValue))) << std::hex << c.nValue;
            EXPECT_EQ(c.eOp, OGLUtils::ConvertBendOpToGL(EMEKBlendOp(c.nValue))) << std::hex << c.nValue;
        }
    }

    TEST(GLBackendUtils, DataTypeTable)
    {
        // The GL type alone is not enough: Short and ShortNorm share GL_SHORT and differ only in
        // the second function's answer. Packed colour and fixed-point types give 0, as does the
        // closing Count value.
        const struct
        {
            EYOLTDataType eType;
            GLenum eGLType;
            GLboolean bNormalised;
        } aCases[] = {
            {EYOLTDataTypeNone, 0, GL_FALSE},
            {EYOLTDataTypeFloat, GL_FLOAT, GL_FALSE},
            {EYOLTDataTypeInt, GL_INT, GL_FALSE},
            {EYOLTDataTypeUnsignedShort, GL_UNSIGNED_SHORT, GL_FALSE},
            {EYOLTDataTypeRGBA, 0, GL_FALSE},
            {EYOLTDataTypeARGB, 0, GL_FALSE},
            {EYOLTDataTypeD3DCOLOR, 0, GL_FALSE},
            {EYOLTDataTypeUBYTE4, GL_UNSIGNED_BYTE, GL_FALSE},
            {EYOLTDataTypeDEC3N, 0, GL_FALSE},
            {EYOLTDataTypeFixed16_16, 0, GL_FALSE},
            {EYOLTDataTypeUnsignedByte, GL_UNSIGNED_BYTE, GL_FALSE},
            {EYOLTDataTypeShort, GL_SHORT, GL_FALSE},
            {EYOLTDataTypeShortNorm, GL_SHORT, GL_TRUE},
            {EYOLTDataTypeByte, GL_BYTE, GL_FALSE},
            {EYOLTDataTypeByteNorm, GL_BYTE, GL_TRUE},
            {EYOLTDataTypeCount, 0, GL_FALSE},
        };
        for (const auto &c : aCases)
        {
            EXPECT_EQ(c.eGLType, OGLUtils::GetGLenumTypeFromMEKDataType(c.eType)) << c.eType;
            EXPECT_EQ(c.bNormalised, OGLUtils::GetGLenumNormFromMEKDataType(c.eType)) << c.eType;
        }
    }

    TEST_F(GLBackend, SeparateBlendFunctionsFallBackToTheColourPair)
    {
        // The four blend factors come first, then the alpha equation, the value that shows whether
        // the separate call took effect.
        const auto blendState = []()
        {
            GLint an[5] = {};
            glGetIntegerv(GL_BLEND_SRC_RGB, &an[0]);
            glGetIntegerv(GL_BLEND_DST_RGB, &an[1]);
            glGetIntegerv(GL_BLEND_SRC_ALPHA, &an[2]);
            glGetIntegerv(GL_BLEND_DST_ALPHA, &an[3]);
            glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &an[4]);
            return std::vector<GLint>(an, an + 5);
        };
        OGLUtils::glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        OGLUtils::glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
        EXPECT_EQ((std::vector<GLint>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO, GL_MAX}), blendState());

        {
            // Kept in its own block: the override must be gone before the functions are loaded
            // again below.
            gl_test::CEntryPointOverride lookups;
            lookups.Fake("glBlendFuncSeparate", nullptr).Fake("glBlendEquationSeparate", nullptr);
            // The entry points are looked up here and not at each call, so the faked absence
            // counts only after this reload.
            OGLUtils::LoadBlendFunctions();
            EXPECT_EQ(1, lookups.Lookups("glBlendFuncSeparate"));
            OGLUtils::glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ONE, GL_ONE);
            OGLUtils::glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
            // The alpha arguments are dropped: the factors GL_ONE, GL_ONE become GL_DST_COLOR,
            // GL_ZERO, and GL_MAX becomes GL_FUNC_SUBTRACT.
            EXPECT_EQ((std::vector<GLint>{GL_DST_COLOR, GL_ZERO, GL_DST_COLOR, GL_ZERO, GL_FUNC_SUBTRACT}),
                      blendState());
        }
        // The looked-up functions outlive this test, so without a reload later callers would stay
        // on the fallback.
        OGLUtils::LoadBlendFunctions();

        OGLUtils::glBlendColor(0.25f, 0.5f, 0.75f, 1.0f);
        GLfloat afColour[4] = {};
        glGetFloatv(GL_BLEND_COLOR, afColour);
        EXPECT_FLOAT_EQ(0.5f, afColour[1]);
    }
}
