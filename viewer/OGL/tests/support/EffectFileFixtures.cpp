// The effect-file effect test fixtures.
#include "EffectFileFixtures.h"

#include <fstream>

#include "OGLRenderer.h"

namespace effectfile_test
{
    namespace
    {
        const char *KindPrefix(TaskListType::EType eKind)
        {
            switch (eKind)
            {
                case TaskListType::eError: return "error: ";
                case TaskListType::eWarning: return "warning: ";
                case TaskListType::eMessage: return "message: ";
                default: return "heading: ";
            }
        }
    }

    void CTaskListRecorder::TaskListAddItemParseGOBOString(FX::FXString sText, FX::FXString sFile, int nDocType)
    {
        m_vLines.push_back({std::string("log: ") + sText.text(), sFile.text(), nDocType});
    }

    void CTaskListRecorder::TaskListAddItemParseMSFXString(FX::FXString sText, FX::FXString sFile, int nDocType)
    {
        m_vLines.push_back({std::string("msfx: ") + sText.text(), sFile.text(), nDocType});
    }

    void CTaskListRecorder::TaskListAddItem(FX::FXString sText, TaskListType::EType eKind)
    {
        m_vLines.push_back({KindPrefix(eKind) + std::string(sText.text())});
    }

    void CTaskListRecorder::TaskListAddItem(FX::FXString sText, FX::FXString sFile, int nDocType, int nLine,
                                            TaskListType::EType eKind)
    {
        m_vLines.push_back({KindPrefix(eKind) + std::string(sText.text()), sFile.text(), nDocType, nLine});
    }

    std::vector<std::string> CTaskListRecorder::Take()
    {
        std::vector<std::string> v;
        for (const SLine &line : m_vLines)
            v.push_back(line.sText);
        m_vLines.clear();
        return v;
    }

    std::string Lines(const std::vector<std::string> &vLines)
    {
        std::string s;
        for (const std::string &sLine : vLines)
            s += sLine + "\n";
        return s;
    }

    std::string VertexSection(const std::string &sName)
    {
        return Lines({"[VERTEXSHADER]", "NAME " + sName, "[GLSL_CODE]", "attribute vec4 inVertex;", "uniform mat4 WVP;",
                      "void main() { gl_Position = WVP * inVertex; }", "[/GLSL_CODE]", "[/VERTEXSHADER]"});
    }

    std::string FragmentSection(const std::string &sName, const std::vector<std::string> &vCode)
    {
        std::vector<std::string> v = {"[FRAGMENTSHADER]", "NAME " + sName, "[GLSL_CODE]"};
        v.insert(v.end(), vCode.begin(), vCode.end());
        v.push_back("[/GLSL_CODE]");
        v.push_back("[/FRAGMENTSHADER]");
        return Lines(v);
    }

    std::string EffectSection(const std::string &sName, const std::string &sVertex, const std::string &sFragment,
                              const std::vector<std::string> &vExtra)
    {
        std::vector<std::string> v = {"[EFFECT]",
                                      "NAME " + sName,
                                      "ATTRIBUTE inVertex POSITION",
                                      "UNIFORM WVP WORLDVIEWPROJECTION",
                                      "VERTEXSHADER " + sVertex,
                                      "FRAGMENTSHADER " + sFragment};
        v.insert(v.end(), vExtra.begin(), vExtra.end());
        v.push_back("[/EFFECT]");
        return Lines(v);
    }

    void CEffectFileTest::SetUp()
    {
        m_pApp = gl_test::RequireApp();
        ASSERT_NE(m_pApp, nullptr);
        m_pWindow = std::make_unique<gl_test::CCanvasWindow>(m_pApp, kSize, kSize);
        m_Controller.GetTovanData()->SetDrawLightsAndCameras(false);
    }

    void CEffectFileTest::TearDown()
    {
        m_pRenderer.reset();
        m_pScene.reset();
        m_pWindow.reset();
    }

    void CEffectFileTest::OpenScene(const std::vector<EMEKLight> &vLights, bool bNormals)
    {
        CYOLTModelMEK model;
        const uint32_t nLights = uint32_t(vLights.size());
        viewer_test::AllocateScene(model, 1, 1, nLights, 0, 1 + nLights);
        SMEKMesh &mesh = model.psMeshes[0];
        viewer_test::SetMesh(mesh, {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0}, {0, 1, 2, 1, 3, 2});
        if (bNormals)
        {
            const float afNormals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
            viewer_test::SetChannel(mesh.sNormal, EYOLTDataTypeFloat, 3, afNormals, sizeof(afNormals));
        }
        viewer_test::SetNode(model.psNodes[0], "Quad", 0, -1, -1);
        for (uint32_t i = 0; i < nLights; ++i)
        {
            const std::string sName = "Light" + std::to_string(i);
            viewer_test::SetNode(model.psNodes[1 + i], sName.c_str(), int32_t(i), -1, -1, {0, 0, 5});
            model.psLights[i].eLightType = vLights[i];
            model.psLights[i].afColour[0] = model.psLights[i].afColour[1] = model.psLights[i].afColour[2] = 1.0f;
        }
        const std::string sPath = m_Dir / "scene.mek";
        ASSERT_TRUE(viewer_test::WriteModel(model, sPath, 2));
        YOLTModelMEKFreeScene(model);
        m_pScene = Open(sPath);
        m_pScene->SetBackgroundColour(YOLTVec3(0.0f, 0.0f, 0.0f));
    }

    std::string CEffectFileTest::WriteFile(const std::string &sName, const std::string &sText)
    {
        const std::string sPath = m_Dir / sName;
        std::ofstream(sPath, std::ios::binary) << sText;
        return sPath;
    }

    void CEffectFileTest::UseEffect(const std::string &sPath, const std::string &sEffect)
    {
        if (m_nMaterial < 0)
            m_nMaterial = int(m_pScene->AddMaterial("Mat"));
        m_pScene->SetMaterialToUseEffectFile(unsigned(m_nMaterial), sPath.c_str(), sEffect.c_str());
        for (unsigned i = 0; i < m_pScene->NumberOfObjects(); ++i)
            m_pScene->SetObjectMaterial(i, m_nMaterial);
    }

    void CEffectFileTest::StartRenderer()
    {
        m_pRenderer = std::make_unique<CRenderer>(new COGLRenderer(m_pWindow->Canvas(), m_pScene.get(), &m_Output),
                                                  m_pWindow->Canvas(), m_pApp, *m_Controller.GetTovanData(),
                                                  m_pScene.get(), &m_Output);
    }

    gl_test::SFrame CEffectFileTest::Render(ERenderMode eMode)
    {
        SCamera c{};
        c.nIndex = -1;
        c.fFOV = c.fEffectiveFOV = 1.5707964f;
        c.fNear = 0.1f;
        c.fFar = 100.0f;
        c.vFrom = YOLTVec3(0.0f, 0.0f, 2.0f);
        c.vUp = YOLTVec3(0.0f, 1.0f, 0.0f);
        return RenderView(c, eMode);
    }

    gl_test::SFrame CEffectFileTest::RenderView(const SCamera &camera, ERenderMode eMode)
    {
        m_Controller.GetTovanData()->SetRenderingMode(eMode);
        m_pRenderer->DoRender(kSize, kSize, camera, SMouseData{}, {});
        gl_test::SFrame frame;
        frame.nWidth = frame.nHeight = kSize;
        frame.vBytes.resize(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(m_pRenderer->GetScreenshotData(frame.vBytes.data(), kSize, kSize));
        return frame;
    }

    COGLEffectGOBO *CEffectFileTest::EffectFile() const
    {
        auto *pEffect =
            m_pRenderer && m_nMaterial >= 0
                ? dynamic_cast<COGLEffectGOBO *>(m_pRenderer->GetEffectManager()->GetEffect(unsigned(m_nMaterial)))
                : nullptr;
        // The shader kind of the default effect is one too.
        return pEffect && pEffect->GetMaterialNumber() >= 0 ? pEffect : nullptr;
    }
}
