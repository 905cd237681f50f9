// The renderer over a recording back end on a shown canvas: the frame's steps, the projections, hidden and
// deferred objects, bone batches and strips, gizmos; and the real frames it draws.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "GLTestHarness.h"
#include "OGLRenderer.h"
#include "Renderer.h"
#include "TovanData.h"
#include "TovanUtils.h"
#include "ViewerTestSupport.h"

namespace
{
    using gl_test::Near;
    using gl_test::SRGBA;

    const SRGBA kBlack{0, 0, 0, 255};
    const SRGBA kWhite{255, 255, 255, 255};
    constexpr float kPi = 3.14159265358979f;

    // Forwards to a real back end and records each call (draw calls with their arguments).
    class CRecordingBackEnd : public CAPIRenderer
    {
    public:
        // vCalls is held by reference and belongs to the caller, so it must outlive this object.
        // Tests can then read the log after handing the back end over to CRenderer.
        CRecordingBackEnd(FX::FXDrawable *pDrawable, CScene *pScene, std::vector<std::string> &vCalls)
            : m_Real(pDrawable, pScene, nullptr), m_vCalls(vCalls)
        {
        }
        // APIInit, APIExit and GetScreenshotData pass straight through without a log entry, so the
        // expected lists in the tests name frame steps and draws alone.
        SYOLTContext APIInit() override { return m_Real.APIInit(); }
        void APIExit() override { m_Real.APIExit(); }
        bool GetScreenshotData(unsigned char *p, int w, int h) override { return m_Real.GetScreenshotData(p, w, h); }
        void DrawBoundingBox(const YOLTVec3 *pCorners, const SMatrixData *pData) override
        {
            Add("DrawBoundingBox");
            m_Real.DrawBoundingBox(pCorners, pData);
        }
        void DrawInfoObject(CYOLTModelMEK *pModel, YOLTMat4 mPlace, YOLTMat4 mView, YOLTMat4 mProjection, float fScale,
                            YOLTVec4 (*pfnColour)(int), bool bBillboard) override
        {
            // The colour function is what tells the two gizmos apart: InfoObjectColourLight is
            // logged as "light", and any other function as "camera".
            Add(std::string("DrawInfoObject ") + (pfnColour == &InfoObjectColourLight ? "light" : "camera"));
            m_Real.DrawInfoObject(pModel, mPlace, mView, mProjection, fScale, pfnColour, bBillboard);
        }
        void InitRender(int w, int h) override
        {
            Add("InitRender");
            m_Real.InitRender(w, h);
        }
        void Clear(float r, float g, float b) override
        {
            Add("Clear");
            m_Real.Clear(r, g, b);
        }
        // The comma makes one statement of two calls, evaluated left to right: the entry is logged
        // first, so it is there even if the real call throws.
        void EnableDepthTest() override { Add("EnableDepthTest"), m_Real.EnableDepthTest(); }
        void DisableDepthTest() override { Add("DisableDepthTest"), m_Real.DisableDepthTest(); }
        void EnableCullClockwise() override { Add("EnableCullClockwise"), m_Real.EnableCullClockwise(); }
        void EnableCullCounterClockwise() override
        {
            Add("EnableCullCounterClockwise"), m_Real.EnableCullCounterClockwise();
        }
        void DisableCull() override { Add("DisableCull"), m_Real.DisableCull(); }
        void DisableDepthWrite() override { Add("DisableDepthWrite"), m_Real.DisableDepthWrite(); }
        void EnableDepthWrite() override { Add("EnableDepthWrite"), m_Real.EnableDepthWrite(); }
        void SwapBuffers() override { Add("SwapBuffers"), m_Real.SwapBuffers(); }
        // Leaves a marker in the log and does not call m_Real.
        void BeginDraw() override { Add("BeginDraw"); }
        void SetVertexBuffers(unsigned nObject, bool b) override
        {
            Add("SetVertexBuffers " + std::to_string(nObject)), m_Real.SetVertexBuffers(nObject, b);
        }
        void DrawIndexedTriangleLists(int n, int f) override
        {
            Add("IndexedLists", n, f), m_Real.DrawIndexedTriangleLists(n, f);
        }
        void DrawTriangleLists(int n, int f) override { Add("Lists", n, f), m_Real.DrawTriangleLists(n, f); }
        void DrawIndexedTriangleStrips(int n, int f) override
        {
            Add("IndexedStrips", n, f), m_Real.DrawIndexedTriangleStrips(n, f);
        }
        void DrawTriangleStrips(int n, int f) override { Add("Strips", n, f), m_Real.DrawTriangleStrips(n, f); }

    private:
        void Add(const std::string &s) { m_vCalls.push_back(s); }
        // Gives entries such as "IndexedLists 6 0": the number of indices or vertices first, then
        // where the draw starts. Tests compare these strings exactly, so a change of format here
        // means changing the expected lists too.
        void Add(const std::string &s, int n, int f)
        {
            m_vCalls.push_back(s + " " + std::to_string(n) + " " + std::to_string(f));
        }
        COGLRenderer m_Real;
        std::vector<std::string> &m_vCalls;
    };

    // A quad in the z plane, counter-clockwise seen from +z unless bClockwise.
    struct SQuad
    {
        // Two opposite corners. The winding described above holds when x0 < x1 and y0 < y1;
        // swapping one pair would reverse it.
        float x0, y0, x1, y1, z;
        bool bClockwise = false;
    };

    void SetQuad(SMEKMesh &mesh, const SQuad &q)
    {
        // Vertices are numbered 0 (x0, y0), 1 (x1, y0), 2 (x0, y1), 3 (x1, y1). Triangle 0, 1, 2
        // goes right and then up, which is counter-clockwise from +z; 0, 2, 1 is its reverse. Both
        // windings share the diagonal from vertex 1 to vertex 2, which the wireframe test has to
        // avoid when it samples the inside.
        const std::vector<uint16_t> vIndices =
            q.bClockwise ? std::vector<uint16_t>{0, 2, 1, 1, 2, 3} : std::vector<uint16_t>{0, 1, 2, 1, 3, 2};
        viewer_test::SetMesh(mesh, {q.x0, q.y0, q.z, q.x1, q.y0, q.z, q.x0, q.y1, q.z, q.x1, q.y1, q.z}, vIndices);
    }

    class RendererTest : public viewer_test::CSceneTest
    {
    protected:
        // Canvas and frames have this one size, so the aspect ratio is 1 and an NDC x maps to
        // pixel (x + 1) / 2 * 64: -0.5 gives 16.
        static constexpr int kSize = 64;

        void SetUp() override
        {
            m_pApp = gl_test::RequireApp();
            ASSERT_NE(m_pApp, nullptr);
            m_pWindow = std::make_unique<gl_test::CCanvasWindow>(m_pApp, kSize, kSize);
            // Gizmos are off by default so that the call lists and sampled pixels come from the
            // objects; tests about gizmos switch them on again.
            m_Controller.GetTovanData()->SetDrawLightsAndCameras(false);
        }
        // The renderer was given raw pointers to the scene and the canvas, so it goes first, then
        // the scene, and the window with its canvas last.
        void TearDown() override
        {
            m_pRenderer.reset();
            m_pScene.reset();
            m_pWindow.reset();
        }

        // Opens the model and makes the renderer over it.
        void Start(const CYOLTModelMEK &model, int nCoordSystem = 2)
        {
            const std::string sPath = m_Dir / "scene.mek";
            ASSERT_TRUE(viewer_test::WriteModel(model, sPath, nCoordSystem));
            StartFile(sPath);
        }
        // Needs the window from SetUp. The black background is what the comparisons with kBlack
        // rely on; a test that wants another colour sets it after this call.
        void StartFile(const std::string &sPath)
        {
            m_pScene = Open(sPath);
            m_pScene->SetBackgroundColour(YOLTVec3(0.0f, 0.0f, 0.0f));
            m_pRenderer = std::make_unique<CRenderer>(
                new CRecordingBackEnd(m_pWindow->Canvas(), m_pScene.get(), m_vCalls), m_pWindow->Canvas(), m_pApp,
                *m_Controller.GetTovanData(), m_pScene.get(), &m_Output);
            // Drops whatever was logged while the renderer was being made, so the first entry a
            // test sees belongs to its first frame.
            m_vCalls.clear();
        }
        // Node i uses mesh i, so a quad's position in vQuads is also its object number in the log,
        // in the hidden flags and in SetObjectMaterial. An empty list gives a scene with no
        // objects.
        void StartQuads(const std::vector<SQuad> &vQuads)
        {
            CYOLTModelMEK model;
            const uint32_t n = uint32_t(vQuads.size());
            viewer_test::AllocateScene(model, n, n, 0, 0, n);
            for (uint32_t i = 0; i < n; ++i)
            {
                SetQuad(model.psMeshes[i], vQuads[i]);
                viewer_test::SetNode(model.psNodes[i], ("Quad" + std::to_string(i)).c_str(), int32_t(i), -1, -1);
            }
            Start(model);
            // The scene was opened from the written file and not from this model, so the model can
            // be freed as soon as Start returns.
            YOLTModelMEKFreeScene(model);
        }

        // Eye on +z looking at the origin; a 90 degree view shows x and y from -eye to eye.
        static SCamera Camera(float fEye = 2.0f)
        {
            SCamera c{};
            c.nIndex = -1;
            // Both angles get the same value.
            // HiddenObjectsAreSkippedAndDeferredOnesDrawFarthestFirst expects a projection built
            // from exactly this angle and the near and far distances below.
            c.fFOV = c.fEffectiveFOV = kPi / 2;
            c.fNear = 0.1f;
            c.fFar = 100.0f;
            c.vFrom = YOLTVec3(0.0f, 0.0f, fEye);
            c.vTo = YOLTVec3(0.0f, 0.0f, 0.0f);
            c.vUp = YOLTVec3(0.0f, 1.0f, 0.0f);
            return c;
        }

        // Draws the frame twice: once in DoRender and again when the screenshot is taken. A test
        // that compares the whole log after Render must therefore expect the steps two times;
        // tests that want a single run call DoRender directly.
        gl_test::SFrame Render(const std::vector<bool> &vHidden = {}, const SCamera &camera = Camera())
        {
            m_pRenderer->DoRender(kSize, kSize, camera, SMouseData{}, vHidden);
            gl_test::SFrame frame;
            frame.nWidth = frame.nHeight = kSize;
            // Four bytes per pixel: 64 * 64 * 4 = 16384. GetScreenshotData gets a bare pointer, so
            // the buffer must have its full size before the call.
            frame.vBytes.resize(size_t(kSize) * kSize * 4);
            EXPECT_TRUE(m_pRenderer->GetScreenshotData(frame.vBytes.data(), kSize, kSize));
            return frame;
        }

        FXApp *m_pApp = nullptr;
        std::unique_ptr<gl_test::CCanvasWindow> m_pWindow;
        effect_test::CRecordingOutput m_Output;
        // Declared before the renderer, like m_Output, because both are handed to it by reference
        // or pointer and members are destroyed in reverse order.
        std::vector<std::string> m_vCalls;
        std::unique_ptr<CScene> m_pScene;
        std::unique_ptr<CRenderer> m_pRenderer;
    };

    TEST_F(RendererTest, FrameStepsInOrderAndTheObjectIsDrawn)
    {
        // With the eye at distance 2 and a 90 degree view, the edges at -1 and 1 land at -0.5 and
        // 0.5 in NDC, so the sample at 0.8 is well outside the quad.
        StartQuads({{-1, -1, 1, 1, 0}});
        const gl_test::SFrame frame = Render();
        EXPECT_EQ(m_vCalls,
                  (std::vector<std::string>{"InitRender", "Clear", "EnableDepthTest", "EnableCullCounterClockwise",
                                            "BeginDraw", "SetVertexBuffers 0", "IndexedLists 6 0", "DisableDepthWrite",
                                            "EnableDepthWrite", "SwapBuffers",
                                            // the screenshot's redraw, read before its swap
                                            "InitRender", "Clear", "EnableDepthTest", "EnableCullCounterClockwise",
                                            "BeginDraw", "SetVertexBuffers 0", "IndexedLists 6 0", "DisableDepthWrite",
                                            "EnableDepthWrite", "SwapBuffers"}));
        // Lit grey inside the quad (x and y from -0.5 to 0.5), background outside.
        const SRGBA inside = frame.AtNDC(0.0f, 0.0f);
        // The exact shade depends on the lighting, so the test asks for clearly brighter than the
        // background and for equal red and green instead of a fixed value.
        EXPECT_GT(inside.r, 60);
        EXPECT_EQ(inside.r, inside.g);
        EXPECT_TRUE(Near(frame.AtNDC(0.8f, 0.8f), kBlack));
    }

    TEST_F(RendererTest, EmptySceneClearsAndSwaps)
    {
        StartQuads({});
        // With depth test and culling off, the log must show the matching Disable calls: the state
        // is set explicitly in each frame, even with nothing to draw.
        m_Controller.GetTovanData()->SetDepthTest(false);
        m_Controller.GetTovanData()->SetCullBack(false);
        m_pScene->SetBackgroundColour(YOLTVec3(0.2f, 0.4f, 0.6f));
        const gl_test::SFrame frame = Render();
        EXPECT_EQ(m_vCalls,
                  (std::vector<std::string>{"InitRender", "Clear", "DisableDepthTest", "DisableCull", "BeginDraw",
                                            "DisableDepthWrite", "EnableDepthWrite", "SwapBuffers", "InitRender",
                                            "Clear", "DisableDepthTest", "DisableCull", "BeginDraw",
                                            "DisableDepthWrite", "EnableDepthWrite", "SwapBuffers"}));
        // The background is 0.2, 0.4, 0.6 times 255, which is 51, 102, 153. ASSERT stops at the
        // first wrong pixel; EXPECT could report up to 4096 of them.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                ASSERT_TRUE(Near(frame.At(x, y), SRGBA{51, 102, 153, 255})) << x << ", " << y;
    }

    TEST_F(RendererTest, SceneWithoutObjectsStillDrawsItsGizmos)
    {
        CYOLTModelMEK model;
        viewer_test::AllocateScene(model, 0, 0, 1, 1, 2);
        // Both nodes have index 0 because lights and cameras are numbered separately: the first
        // refers to psLights[0], the second to psCameras[0]. They sit one unit above and below the
        // origin.
        viewer_test::SetNode(model.psNodes[0], "Lamp", 0, -1, -1, {0, 1, 0});
        viewer_test::SetNode(model.psNodes[1], "Camera", 0, -1, -1, {0, -1, 0});
        model.psLights[0].eLightType = EMEKLightPoint;
        model.psCameras[0].fFov = 0.8f;
        Start(model);
        YOLTModelMEKFreeScene(model);
        m_Controller.GetTovanData()->SetDrawLightsAndCameras(true);
        m_pRenderer->DoRender(kSize, kSize, Camera(), SMouseData{}, {});
        // There is no SetVertexBuffers, as no object exists. The gizmos come after depth writing
        // is back on and before the swap.
        EXPECT_EQ(m_vCalls,
                  (std::vector<std::string>{"InitRender", "Clear", "EnableDepthTest", "EnableCullCounterClockwise",
                                            "BeginDraw", "DisableDepthWrite", "EnableDepthWrite",
                                            "DrawInfoObject light", "DrawInfoObject camera", "SwapBuffers"}));
    }

    TEST_F(RendererTest, ProjectionsFollowTheCoordinateSystem)
    {
        // t is the tangent of half the field of view, here tan(0.5), about 0.546. So element 5 is
        // about 1.83, and element 0 is that divided by the aspect ratio 1.5, about 1.22.
        const float n = 0.5f, f = 50.0f, fFOV = 1.0f, a = 1.5f, t = std::tan(0.5f);
        struct SCase
        {
            int nCoordSystem;
            float f10, f11, f14;
        };
        // Systems 0 and 1 map near and far to depth 0 and 1; system 2 maps them to -1 and 1. In
        // system 2, z = -0.5 gives -0.5 with w = 0.5, so depth -1. Element 11 carries the viewing
        // direction: -1 looks along -z, 1 along +z. The last row checks that 7 is treated like 2.
        const SCase aCases[] = {{0, f / (n - f), -1, n * f / (n - f)},
                                {1, f / (f - n), 1, n * f / (n - f)},
                                {2, (n + f) / (n - f), -1, 2 * n * f / (n - f)},
                                {7, (n + f) / (n - f), -1, 2 * n * f / (n - f)}};
        for (const SCase &c : aCases)
        {
            const YOLTMat4 m = CRenderer::Projection(c.nCoordSystem, fFOV, a, n, f);
            for (int i = 0; i < 16; ++i)
            {
                float fExpected = 0.0f;
                if (i == 0)
                    fExpected = 1.0f / (t * a);
                else if (i == 5)
                    fExpected = 1.0f / t;
                else if (i == 10)
                    fExpected = c.f10;
                else if (i == 11)
                    fExpected = c.f11;
                else if (i == 14)
                    fExpected = c.f14;
                // The tolerance grows with the expected value above 1 and stays at 1e-6 below it,
                // so elements expected to be zero are not held to a tolerance of zero.
                EXPECT_NEAR(m.f[i], fExpected, 1e-6f * std::max(1.0f, std::fabs(fExpected)))
                    << "cS " << c.nCoordSystem << " element " << i;
            }
        }
    }

    TEST_F(RendererTest, ViewMatrixHasNoNaNForDegenerateCameras)
    {
        const YOLTVec3 e(1, 2, 3);
        // Each case leaves a cross product with zero length, which a plain normalise would divide
        // by: the eye equals the target, the view direction (0, 3, 0) is parallel to up, and up
        // itself is zero.
        const YOLTMat4 aViews[] = {CRenderer::View(2, e, e, YOLTVec3(0, 1, 0)),
                                   CRenderer::View(0, e, YOLTVec3(1, 5, 3), YOLTVec3(0, 1, 0)),
                                   CRenderer::View(1, e, YOLTVec3(1, 2, 0), YOLTVec3(0, 0, 0))};
        for (const YOLTMat4 &m : aViews)
            for (float v : m.f)
                EXPECT_TRUE(std::isfinite(v));
        // The regular case is LookAt's matrix.
        EXPECT_EQ(CRenderer::View(1, e, YOLTVec3(0, 0, 0), YOLTVec3(0, 1, 0)),
                  YOLTMat4::LookAt(e, YOLTVec3(0, 0, 0), YOLTVec3(0, 1, 0), false));
    }

    TEST_F(RendererTest, HiddenObjectsAreSkippedAndDeferredOnesDrawFarthestFirst)
    {
        effect_test::CFakeFactories fakes;
        // Makes the fake effects report alpha, which is what defers the objects. Without it they
        // would not be drawn by distance.
        effect_test::Log().bAlpha = true;
        // The eye is at z = 2, so the quads are 2, 3, 4 and 5 units away. Farthest first is the
        // reverse of their numbers, so plain scene order could not pass by chance.
        StartQuads({{-1, -1, 1, 1, 0}, {-1, -1, 1, 1, -1}, {-1, -1, 1, 1, -2}, {-1, -1, 1, 1, -3}});
        m_pScene->AddMaterial("Translucent");
        for (unsigned i = 0; i < 4; ++i)
            m_pScene->SetObjectMaterial(i, 0);
        m_pRenderer->LoadEffects();
        // Loading the effects writes to the same log; clearing it leaves the calls of the one
        // frame that follows.
        effect_test::Log().vCalls.clear();

        // Flags for three objects only: the fourth is visible.
        m_pRenderer->DoRender(kSize, kSize, Camera(), SMouseData{}, {false, true, false});
        std::vector<std::string> vNodes;
        // rfind with position 0 can match just at the start of the string, so this is a test for
        // the prefix "node".
        for (const std::string &s : effect_test::Log().vCalls)
            if (s.rfind("node", 0) == 0)
                vNodes.push_back(s);
        auto node = [&](unsigned i)
        { return "node " + std::to_string(i) + " " + std::to_string(m_pScene->GetObjectRandomNumber(i)); };
        EXPECT_EQ(vNodes, (std::vector<std::string>{node(3), node(2), node(0)}));

        // The frame's matrices reach the effect.
        const SMatrixData &data = effect_test::Log().vNodeData.back();
        // The aspect ratio is 1 as the frame is square, and coordinate system 2 is the default
        // that Start wrote to the file. The last recorded node is object 0, the nearest.
        EXPECT_EQ(data.mProjection, CRenderer::Projection(2, kPi / 2, 1.0f, 0.1f, 100.0f));
        // The view is applied first, so it stands on the right of the product.
        EXPECT_EQ(data.mViewProjection, data.mProjection * data.mView);
        EXPECT_EQ(data.nWidth, kSize);
    }

    TEST_F(RendererTest, BatchesRunStripsOnAndStartListsAtTheirFirstTriangle)
    {
        CYOLTModelMEK model;
        // Three nodes for two meshes: the third, "Bone", has no mesh and is there for the batches'
        // bone lists, which name it by its number, 2.
        viewer_test::AllocateScene(model, 2, 2, 0, 0, 3);
        // Six triangles as three strips of two; batches from triangles 0 and 4.
        std::vector<float> vPositions(8 * 3, 0.0f);
        // A strip of two triangles takes four indices, so the twelve indices form strips starting
        // at 0, 4 and 8. The positions can all be zero, since the test looks at the calls and not
        // at pixels.
        viewer_test::SetMesh(model.psMeshes[0], vPositions, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3}, {2, 2, 2});
        viewer_test::SetSkin(model.psMeshes[0], std::vector<std::array<uint8_t, 4>>(8, {0, 0, 0, 0}),
                             std::vector<std::array<float, 4>>(8, {1, 0, 0, 0}), {{2}, {2}}, {0, 4});
        // Six triangles as a list; batches from triangles 0 and 4.
        viewer_test::SetMesh(model.psMeshes[1], vPositions, {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5, 4, 5, 6, 5, 6, 7});
        viewer_test::SetSkin(model.psMeshes[1], std::vector<std::array<uint8_t, 4>>(8, {0, 0, 0, 0}),
                             std::vector<std::array<float, 4>>(8, {1, 0, 0, 0}), {{2}, {2}}, {0, 4});
        viewer_test::SetNode(model.psNodes[0], "Strips", 0, -1, -1);
        viewer_test::SetNode(model.psNodes[1], "Lists", 1, -1, -1);
        viewer_test::SetNode(model.psNodes[2], "Bone", -1, -1, -1);
        Start(model);
        YOLTModelMEKFreeScene(model);

        m_pRenderer->DoRender(kSize, kSize, Camera(), SMouseData{}, {});
        std::vector<std::string> vDraws;
        for (const std::string &s : m_vCalls)
            if (s.rfind("Indexed", 0) == 0)
                vDraws.push_back(s);
        // The first strip batch holds triangles 0 to 3, so two strips; the second goes on at index
        // 8, where the first stopped. For the list, the batch from triangle 4 starts at index 4 *
        // 3 = 12, with 12 indices before it and 6 in it.
        EXPECT_EQ(vDraws, (std::vector<std::string>{"IndexedStrips 4 0", "IndexedStrips 4 4", "IndexedStrips 4 8",
                                                    "IndexedLists 12 0", "IndexedLists 6 12"}));
    }

    TEST_F(RendererTest, CullingKeepsTheFrontWinding)
    {
        // Left: counter-clockwise; right: clockwise.
        StartQuads({{-1.8f, -1, -0.2f, 1, 0}, {0.2f, -1, 1.8f, 1, 0, true}});
        struct SCase
        {
            bool bCullBack, bCullFront, bLeft, bRight;
        };
        // With back culling the counter-clockwise quad remains, with front culling the clockwise
        // one, and without culling both, so a back face must be lit brightly enough to pass the
        // threshold as well.
        const SCase aCases[] = {{true, false, true, false}, {false, true, false, true}, {false, false, true, true}};
        for (const SCase &c : aCases)
        {
            m_Controller.GetTovanData()->SetCullBack(c.bCullBack);
            m_Controller.GetTovanData()->SetCullFront(c.bCullFront);
            const gl_test::SFrame frame = Render();
            // Seen from distance 2, the quads cover -0.9 to -0.1 and 0.1 to 0.9 in NDC, so the
            // samples at -0.5 and 0.5 are their centres. The streamed flags tell which case
            // failed.
            EXPECT_EQ(frame.AtNDC(-0.5f, 0.0f).r > 30, c.bLeft) << c.bCullBack << c.bCullFront;
            EXPECT_EQ(frame.AtNDC(0.5f, 0.0f).r > 30, c.bRight) << c.bCullBack << c.bCullFront;
        }
    }

    TEST_F(RendererTest, WireframeWithoutEffectsDrawsWhiteLines)
    {
        StartQuads({{-1, -1, 1, 1, 0}});
        m_Controller.GetTovanData()->SetRenderingMode(eRenderModeWireframeNoEffects);
        const gl_test::SFrame frame = Render();
        // The left edge at x = -0.5 (pixel 16); the inside off the diagonal stays black.
        EXPECT_TRUE(gl_test::SomePixelNear(frame, 16, 24, kWhite, 1, 2));
        // The diagonal runs from the lower right to the upper left corner, so at x = -0.3 it
        // passes y = 0.3, far from this sample at y = -0.1.
        EXPECT_TRUE(Near(frame.AtNDC(-0.3f, -0.1f), kBlack));
    }

    TEST_F(RendererTest, DepthComplexityAddsAGreyPerLayer)
    {
        // The first quad covers x from -0.8 to 0.2 in NDC. The second is 2.5 units away, so it
        // covers -0.16 to 0.64. At -0.6 there is one layer, at 0 there are two, and at 0.9 none.
        // The second quad lies behind the first and still has to count where they overlap.
        StartQuads({{-1.6f, -1, 0.4f, 1, 0}, {-0.4f, -1, 1.6f, 1, -0.5f}});
        m_Controller.GetTovanData()->SetRenderingMode(eRenderModeDepthComplexity);
        const gl_test::SFrame frame = Render();
        EXPECT_TRUE(Near(frame.AtNDC(-0.6f, 0.0f), SRGBA{38, 38, 38, 255}, 2));
        // Two layers of about 0.15 each: 0.15 * 255 is 38, and 0.3 * 255 is 76.5, which rounds to
        // 77.
        EXPECT_TRUE(Near(frame.AtNDC(0.0f, 0.0f), SRGBA{77, 77, 77, 255}, 2));
        EXPECT_TRUE(Near(frame.AtNDC(0.9f, 0.0f), kBlack));
    }

    TEST_F(RendererTest, ScreenshotNeedsAFrameOfTheSameSize)
    {
        StartQuads({{-1, -1, 1, 1, 0}});
        // The buffer starts as 0xAB so that the zeros checked below must have been written by the
        // failing call: on failure the caller gets a cleared image, not its old bytes.
        std::vector<unsigned char> v(size_t(kSize) * kSize * 4, 0xAB);
        EXPECT_FALSE(m_pRenderer->GetScreenshotData(v.data(), kSize, kSize));
        EXPECT_EQ(v, std::vector<unsigned char>(v.size(), 0));
        m_pRenderer->DoRender(kSize, kSize, Camera(), SMouseData{}, {});
        // A frame exists by now, but of 64 by 64 pixels, so a request for 16 by 16 must fail and
        // clear the buffer just the same.
        std::vector<unsigned char> vSmall(16 * 16 * 4, 0xAB);
        EXPECT_FALSE(m_pRenderer->GetScreenshotData(vSmall.data(), 16, 16));
        EXPECT_EQ(vSmall, std::vector<unsigned char>(vSmall.size(), 0));

        // Each screenshot is the frame just drawn, hidden flags and all.
        EXPECT_TRUE(Near(Render({true}).AtNDC(0.0f, 0.0f), kBlack));
        EXPECT_GT(Render({false}).AtNDC(0.0f, 0.0f).r, 60);
        EXPECT_TRUE(Near(Render({true}).AtNDC(0.0f, 0.0f), kBlack));
    }

    TEST_F(RendererTest, GizmosFollowTheSettingLightsFirst)
    {
        const std::string sPath = m_Dir / "fixture.mek";
        viewer_test::WriteSceneFixture(sPath, 2); // a point light and a camera
        StartFile(sPath);
        // Picks the gizmo entries out of the log and then empties it, so each call reports what
        // was drawn since the one before.
        auto gizmos = [&]
        {
            std::vector<std::string> v;
            for (const std::string &s : m_vCalls)
                if (s.rfind("DrawInfoObject", 0) == 0)
                    v.push_back(s);
            m_vCalls.clear();
            return v;
        };
        m_pRenderer->DoRender(kSize, kSize, Camera(50.0f), SMouseData{}, {});
        EXPECT_TRUE(gizmos().empty());
        // Changed on a running renderer: the setting is read for each frame, so no restart is
        // needed.
        m_Controller.GetTovanData()->SetDrawLightsAndCameras(true);
        m_pRenderer->DoRender(kSize, kSize, Camera(50.0f), SMouseData{}, {});
        EXPECT_EQ(gizmos(), (std::vector<std::string>{"DrawInfoObject light", "DrawInfoObject camera"}));
    }

    // True when a pixel near the middle passes the colour test (the frame looks at a gizmo's origin through a
    // narrow field of view, so the gizmo spans some pixels).
    bool GizmoColourAtMiddle(const gl_test::SFrame &frame, bool (*pfnColour)(const SRGBA &))
    {
        // Searches a square of 9 by 9 pixels around the centre, x and y from 28 to 36 in a 64
        // pixel frame, and stops at the first match.
        constexpr int kRadius = 4;
        for (int y = frame.nHeight / 2 - kRadius; y <= frame.nHeight / 2 + kRadius; ++y)
            for (int x = frame.nWidth / 2 - kRadius; x <= frame.nWidth / 2 + kRadius; ++x)
                if (pfnColour(frame.At(x, y)))
                    return true;
        return false;
    }

    // The lit gizmo colours: red and green alike above blue; green above red and blue alike.
    bool Yellow(const SRGBA &c)
    {
        // For example (200, 196, 120) passes: red and green differ by 4, and blue is below 170. A
        // grey (200, 200, 200) fails on blue, and the black background on the first test.
        return c.r > 80 && std::abs(c.r - c.g) <= 8 && c.b <= c.r - 30;
    }

    bool Green(const SRGBA &c)
    {
        return c.g > 80 && std::abs(c.r - c.b) <= 8 && c.r <= c.g - 30;
    }

    TEST_F(RendererTest, GizmosAreYellowForALightAndGreenForACamera)
    {
        const std::string sPath = m_Dir / "fixture.mek";
        viewer_test::WriteSceneFixture(sPath, 2); // a point light and a camera
        StartFile(sPath);
        // Puts the eye 40 units along +z from the matrix's translation, elements 12 to 14. A view
        // of 0.1 radians is about 4 units high at that distance, so one unit spans some 16 pixels.
        auto view = [](const YOLTMat4 &mPlace)
        {
            const YOLTVec3 vAt(mPlace.f[12], mPlace.f[13], mPlace.f[14]);
            SCamera c = Camera();
            c.vTo = vAt;
            c.vFrom = vAt + YOLTVec3(0.0f, 0.0f, 40.0f);
            c.fFOV = c.fEffectiveFOV = 0.1f;
            return c;
        };
        const SCamera light = view(m_pScene->GetLightWorldMatrix(0));
        // The translation stands on the right, so the aim moves 10 units along the camera's own y
        // axis, whichever way the camera is turned.
        const SCamera camera = view(m_pScene->GetCameraWorldMatrix(0) * YOLTMat4::Translation(0.0f, 10.0f, 0.0f));

        // With the gizmos off neither colour may be there; otherwise the checks after the setting
        // is switched on would prove nothing.
        EXPECT_FALSE(GizmoColourAtMiddle(Render({}, light), &Yellow));
        EXPECT_FALSE(GizmoColourAtMiddle(Render({}, camera), &Green));
        m_Controller.GetTovanData()->SetDrawLightsAndCameras(true);
        EXPECT_TRUE(GizmoColourAtMiddle(Render({}, light), &Yellow));
        EXPECT_TRUE(GizmoColourAtMiddle(Render({}, camera), &Green));
    }

    TEST_F(RendererTest, IndicesOfAnotherTypeStopTheFrameWithTheirName)
    {
        effect_test::CFakeFactories fakes;
        StartQuads({{-1, -1, 1, 1, 0}});
        m_pScene->AddMaterial("Plain");
        m_pScene->SetObjectMaterial(0, 0);
        m_pRenderer->LoadEffects();
        CYOLTModelMEK &model = CSceneTestAccess::Model(*m_pScene);
        CMEKData &sIndices = model.psMeshes[0].sFaceIndices;
        // The type is changed directly in the loaded model, so the stored value is kept to put the
        // scene back in order for the last frame.
        const EYOLTDataType eStored = sIndices.eDataType;
        const struct
        {
            EYOLTDataType eType;
            const char *pszText;
        } aCases[] = {{EYOLTDataTypeInt, "YOLTovan does not handle index data of type: Int"},
                      {EYOLTDataTypeUnsignedByte, "YOLTovan does not handle index data of type: UnsignedByte"},
                      {EYOLTDataType(77), "YOLTovan does not handle index data of type: 77"}};
        for (const auto &c : aCases)
        {
            sIndices.eDataType = c.eType;
            m_vCalls.clear();
            effect_test::Log().vCalls.clear();
            try
            {
                m_pRenderer->DoRender(kSize, kSize, Camera(), SMouseData{}, {});
                // Reached when DoRender returns normally; without it a missing exception would go
                // unnoticed.
                ADD_FAILURE() << "no error for " << c.pszText;
            }
            catch (const std::runtime_error &e)
            {
                EXPECT_STREQ(e.what(), c.pszText);
            }
            // Nothing is drawn or shown, and the object's effect is switched off.
            EXPECT_EQ(m_vCalls, (std::vector<std::string>{"InitRender", "Clear", "EnableDepthTest",
                                                          "EnableCullCounterClockwise", "BeginDraw"}));
            // ASSERT and not EXPECT, because back() on an empty vector is undefined.
            ASSERT_FALSE(effect_test::Log().vCalls.empty());
            EXPECT_EQ(effect_test::Log().vCalls.back(), "disable");
        }
        sIndices.eDataType = eStored;
        m_vCalls.clear();
        // The same renderer must complete a frame once the indices are valid again, so the
        // exceptions may not leave it in a state that blocks drawing.
        m_pRenderer->DoRender(kSize, kSize, Camera(), SMouseData{}, {});
        EXPECT_EQ(m_vCalls.back(), "SwapBuffers");
    }

    TEST(RendererGizmo, ScaleFactorDoublesWithTheDistance)
    {
        // The expected distance is 10 and not 10.5, which fits measuring from the point (0.5, 0.5,
        // 0.5): the matrix takes it to (0, 0, -10). The factor is then 0.0002 * 10 = 0.002, and
        // 0.004 at distance 20.
        const float f1 = CRenderer::ScaleFactor(YOLTMat4::Translation(-0.5f, -0.5f, -10.5f));
        const float f2 = CRenderer::ScaleFactor(YOLTMat4::Translation(-0.5f, -0.5f, -20.5f));
        EXPECT_NEAR(f1, 0.0002f * 10.0f, 1e-7f);
        EXPECT_NEAR(f2, 2.0f * f1, 1e-7f);
    }
}
