// The default effect: the shader kind when the context runs shaders, the fixed-function kind otherwise; both light
// the side facing the light, cover the same pixels and add one grey layer per surface in depth complexity.
#include <algorithm>
#include <array>
#include <memory>

#include "EffectFileFixtures.h"
#include "GLTestSeams.h"
#include "OGLEffectDefault.h"
#include "OGLEffectDefaultShaders.h"

namespace
{
    using namespace effectfile_test;
    using gl_test::SRGBA;

    constexpr int kFloor = int(0.2 * 0.9 * 255); // the shader's darkest grey, 45
    constexpr int kOneLayer = 38;                // 0.15 of 255

    // A quad parallel to the screen, x0..x1 by y0..y1 at depth z, with one normal for its four corners.
    struct SQuad
    {
        float x0, x1, y0, y1, z;
        YOLTVec3 vNormal;
    };

    class DefaultEffect : public CEffectFileTest
    {
    protected:
        // Writes and opens a scene of one object without a material: a mesh of the quads, with a normal channel
        // when bNormals is set. With weights, the mesh is skinned to one bone at rest, every vertex giving the
        // weights to bone slot 0.
        void OpenQuads(const std::vector<SQuad> &vQuads, bool bNormals = true,
                       const std::array<float, 4> *pWeights = nullptr)
        {
            m_pRenderer.reset(); // before the scene it draws
            CYOLTModelMEK model;
            viewer_test::AllocateScene(model, 1, 1, 0, 0, 2);
            std::vector<float> vPositions, vNormals;
            std::vector<uint16_t> vIndices;
            for (const SQuad &q : vQuads)
            {
                const uint16_t n = uint16_t(vPositions.size() / 3);
                for (float y : {q.y0, q.y1})
                    for (float x : {q.x0, q.x1})
                    {
                        vPositions.insert(vPositions.end(), {x, y, q.z});
                        const YOLTVec3 v = q.vNormal.normalized();
                        vNormals.insert(vNormals.end(), {v.x, v.y, v.z});
                    }
                vIndices.insert(vIndices.end(), {n, uint16_t(n + 1), uint16_t(n + 2), uint16_t(n + 1), uint16_t(n + 3),
                                                 uint16_t(n + 2)});
            }
            SMEKMesh &mesh = model.psMeshes[0];
            viewer_test::SetMesh(mesh, vPositions, vIndices);
            if (bNormals)
                viewer_test::SetChannel(mesh.sNormal, EYOLTDataTypeFloat, 3, vNormals.data(),
                                        vNormals.size() * sizeof(float));
            if (pWeights)
                viewer_test::SetSkin(mesh, std::vector<std::array<uint8_t, 4>>(mesh.nVertices, {0, 0, 0, 0}),
                                     std::vector<std::array<float, 4>>(mesh.nVertices, *pWeights), {{1}}, {0});
            viewer_test::SetNode(model.psNodes[0], "Quads", 0, -1, -1);
            viewer_test::SetNode(model.psNodes[1], "Bone", -1, -1, -1);
            const std::string sPath = m_Dir / "quads.mek";
            ASSERT_TRUE(viewer_test::WriteModel(model, sPath, 2));
            YOLTModelMEKFreeScene(model);
            m_pScene = Open(sPath);
            m_pScene->SetBackgroundColour(YOLTVec3(0.0f, 0.0f, 0.0f));
        }

        // A new renderer whose default effect is the shader kind, or the fixed-function kind when the context is
        // made to deny vertex shaders.
        void StartRenderer(bool bShaders)
        {
            m_pRenderer.reset();
            std::unique_ptr<gl_test::CExtensionOverride> pDeny;
            if (!bShaders)
                pDeny = std::make_unique<gl_test::CExtensionOverride>(std::vector<std::string>{},
                                                                      std::vector<std::string>{"GL_ARB_vertex_shader"});
            CEffectFileTest::StartRenderer();
        }

        CEffect *Default() const { return m_pRenderer->GetEffectManager()->GetDefaultEffect(); }
    };

    // Facing the default light direction (1, 1, 1) and facing away from it, side by side.
    // (The camera at (0, 0, 2) with a field of view of 90 degrees halves x and y at depth 0.)
    const std::vector<SQuad> kLitAndBack = {{-1.8f, -0.2f, -1.0f, 1.0f, 0.0f, YOLTVec3(1.0f, 1.0f, 1.0f)},
                                            {0.2f, 1.8f, -1.0f, 1.0f, 0.0f, YOLTVec3(-1.0f, -1.0f, 1.0f)}};

    TEST_F(DefaultEffect, ShaderKindLinksEveryVariantAndLightsTheSideFacingTheLight)
    {
        OpenQuads(kLitAndBack);
        StartRenderer(true);
        auto *pEffect = dynamic_cast<COGLEffectDefaultShaders *>(Default());
        ASSERT_NE(pEffect, nullptr);
        EXPECT_EQ(pEffect->GetMaterialNumber(), -1);
        EXPECT_FALSE(pEffect->CorrectType());
        // The loading heading alone: the default effect reports nothing.
        EXPECT_EQ(m_Output.Take(), std::vector<std::string>{"heading: --- Loading Effects ---"});

        // The built-in file binds its own effect, and the white and depth-complexity variants of it.
        const gl_test::SFrame frame = Render();
        std::vector<GLuint> vPrograms;
        for (ERenderMode eMode : {eRenderModeDefault, eRenderModeWireframeNoEffects, eRenderModeDepthComplexity})
        {
            Render(eMode);
            vPrograms.push_back(pEffect->GetShaderProgram());
            EXPECT_NE(vPrograms.back(), 0u) << eMode;
        }
        EXPECT_NE(vPrograms[0], vPrograms[1]);
        EXPECT_NE(vPrograms[1], vPrograms[2]);

        // Lit face: 0.9 x the full cosine; far side: the floor of 0.2.
        const SRGBA lit = frame.AtNDC(-0.5f, 0.0f), back = frame.AtNDC(0.5f, 0.0f);
        EXPECT_TRUE(gl_test::Near(lit, SRGBA{230, 230, 230, 255}, 2)) << lit;
        EXPECT_TRUE(gl_test::Near(back, SRGBA{kFloor, kFloor, kFloor, 255}, 2)) << back;
        int nCovered = 0, nDarker = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const SRGBA c = frame.At(x, y);
                const int nDarkest = std::min({c.r, c.g, c.b});
                nCovered += nDarkest > 0;
                nDarker += nDarkest > 0 && nDarkest < kFloor;
            }
        EXPECT_GT(nCovered, kSize * kSize / 4);
        EXPECT_EQ(nDarker, 0);
    }

    TEST_F(DefaultEffect, ShaderAndFixedFunctionKindsCoverTheSamePixelsLitFromTheSameSide)
    {
        OpenQuads(kLitAndBack);
        gl_test::SFrame aFrames[2];
        for (bool bShaders : {true, false})
        {
            StartRenderer(bShaders);
            if (bShaders)
                ASSERT_NE(dynamic_cast<COGLEffectDefaultShaders *>(Default()), nullptr);
            else
                ASSERT_NE(dynamic_cast<COGLEffectDefault *>(Default()), nullptr);
            aFrames[bShaders ? 0 : 1] = Render();
        }
        for (const gl_test::SFrame &frame : aFrames)
            EXPECT_GT(frame.AtNDC(-0.5f, 0.0f).r, frame.AtNDC(0.5f, 0.0f).r + 100);
        int nDiffering = 0, nCovered = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const bool bShader = aFrames[0].At(x, y).r != 0, bFixed = aFrames[1].At(x, y).r != 0;
                nCovered += bShader;
                nDiffering += bShader != bFixed;
            }
        EXPECT_GT(nCovered, 0);
        EXPECT_EQ(nDiffering, 0);

        // Without normals both light the mesh as facing the eye.
        OpenQuads(kLitAndBack, false);
        for (bool bShaders : {true, false})
        {
            StartRenderer(bShaders);
            EXPECT_GT(Render().AtNDC(0.5f, 0.0f).r, kFloor + 50) << bShaders;
        }
    }

    TEST_F(DefaultEffect, UseDirLightIsZeroOnlyWhenTheFirstLightIsAPointLight)
    {
        struct SCase
        {
            std::vector<EMEKLight> vLights;
            int nExpected;
        };
        const SCase aCases[] = {{{}, 1},
                                {{EMEKLightPoint}, 0},
                                {{EMEKLightDirectional}, 1},
                                {{EMEKLightSpot}, 1},
                                {{EMEKLightPoint, EMEKLightDirectional}, 0},
                                {{EMEKLightDirectional, EMEKLightPoint}, 1}};
        for (const SCase &c : aCases)
        {
            const std::string sCase = ::testing::PrintToString(c.vLights.size()) + " lights, first " +
                                      (c.vLights.empty() ? "none" : std::to_string(int(c.vLights[0])));
            m_pRenderer.reset();
            OpenScene(c.vLights);
            StartRenderer(true);
            auto *pEffect = dynamic_cast<COGLEffectDefaultShaders *>(Default());
            ASSERT_NE(pEffect, nullptr) << sCase;
            EXPECT_GE(Render().AtNDC(0.0f, 0.0f).r, kFloor - 1) << sCase;
            const auto pfnLocation = gl_test::Real<PFNGLGETUNIFORMLOCATIONARBPROC>("glGetUniformLocationARB");
            const auto pfnValue = gl_test::Real<PFNGLGETUNIFORMIVARBPROC>("glGetUniformivARB");
            const GLuint nProgram = pEffect->GetShaderProgram();
            GLint nValue = -1;
            pfnValue(nProgram, pfnLocation(nProgram, "UseDirLight"), &nValue);
            EXPECT_EQ(nValue, c.nExpected) << sCase;
        }
    }

    TEST_F(DefaultEffect, DepthComplexityAddsOneGreyLayerPerSurfaceInBothKinds)
    {
        // On screen the farther quad spans x -0.8 to 0.4, the nearer one 0 to 0.8.
        OpenQuads({{-1.6f, 0.8f, -1.0f, 1.0f, 0.0f, YOLTVec3(0.0f, 0.0f, 1.0f)},
                   {0.0f, 1.2f, -1.0f, 1.0f, 0.5f, YOLTVec3(0.0f, 0.0f, 1.0f)}});
        for (bool bShaders : {true, false})
        {
            StartRenderer(bShaders);
            const gl_test::SFrame frame = Render(eRenderModeDepthComplexity);
            const char *pszKind = bShaders ? "shaders" : "fixed function";
            EXPECT_TRUE(gl_test::Near(frame.AtNDC(-0.4f, 0.0f), SRGBA{kOneLayer, kOneLayer, kOneLayer, 255}, 2))
                << pszKind;
            EXPECT_TRUE(
                gl_test::Near(frame.AtNDC(0.2f, 0.0f), SRGBA{2 * kOneLayer, 2 * kOneLayer, 2 * kOneLayer, 255}, 2))
                << pszKind;
            EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.0f, 0.9f), SRGBA{0, 0, 0, 255})) << pszKind;
        }
    }

    TEST_F(DefaultEffect, SkinnedMeshesBlendAtMostThreeBones)
    {
        // A bone at rest moves nothing. Weights beyond the third are dropped: a mesh weighing only on the fourth
        // slot collapses and draws nothing.
        const SQuad quad{-1.0f, 1.0f, -1.0f, 1.0f, 0.0f, YOLTVec3(0.0f, 0.0f, 1.0f)};
        const std::array<float, 4> aFirst = {1.0f, 0.0f, 0.0f, 0.0f}, aFourth = {0.0f, 0.0f, 0.0f, 1.0f};
        OpenQuads({quad}, true, &aFirst);
        StartRenderer(true);
        gl_test::SFrame frame = Render();
        EXPECT_GT(frame.AtNDC(0.4f, 0.0f).r, kFloor + 50);
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.6f, 0.0f), SRGBA{0, 0, 0, 255}));

        OpenQuads({quad}, true, &aFourth);
        StartRenderer(true);
        frame = Render();
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.0f, 0.0f), SRGBA{0, 0, 0, 255}));
        EXPECT_TRUE(gl_test::Near(frame.AtNDC(0.4f, 0.0f), SRGBA{0, 0, 0, 255}));
    }
}
