// Fixtures of the effect-file effect tests: a task list that records every line with its file, type and line, the
// pieces of small effect files, and a renderer over a one-quad scene whose material names an effect file.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GLTestHarness.h"
#include "OGLEffectGOBO.h"
#include "OutputController.h"
#include "Renderer.h"
#include "ViewerTestSupport.h"

namespace effectfile_test
{
    // One task-list call: "error: ", "warning: ", "message: " or "heading: " and the text for an item; "log: " and
    // the text for TaskListAddItemParseGOBOString; "status file" for StatusLoadingEffectsFile.
    struct SLine
    {
        SLine(std::string sText_, std::string sFile_ = "", int nDocType_ = -1, int nLine_ = -2)
            : sText(std::move(sText_)), sFile(std::move(sFile_)), nDocType(nDocType_), nLine(nLine_)
        {
        }
        std::string sText;
        std::string sFile;
        int nDocType;
        int nLine; // -2: a plain item
    };

    class CTaskListRecorder : public COutputController
    {
    public:
        void TaskListAddItemParseGOBOString(FX::FXString sText, FX::FXString sFile, int nDocType) override;
        void TaskListAddItemParseMSFXString(FX::FXString sText, FX::FXString sFile, int nDocType) override;
        void TaskListAddItem(FX::FXString sText, TaskListType::EType eKind) override;
        void TaskListAddItem(FX::FXString sText, FX::FXString sFile, int nDocType, int nLine,
                             TaskListType::EType eKind) override;
        void TaskListClearAllItems() override {}
        void StatusSet(FX::FXString) override {}
        void StatusLoadingEffects() override {}
        void StatusLoadingEffectsFile(FX::FXString) override { m_vLines.push_back({"status file"}); }
        void StatusReady() override {}

        // The texts of the lines so far, then cleared.
        std::vector<std::string> Take();

        std::vector<SLine> m_vLines;
    };

    // Lines joined by line feeds, one after the last too.
    std::string Lines(const std::vector<std::string> &vLines);
    // A vertex shader section "vs" (8 lines): inVertex times WVP.
    std::string VertexSection(const std::string &sName = "vs");
    // A fragment shader section (5 lines plus the code's) of inline code.
    std::string FragmentSection(const std::string &sName, const std::vector<std::string> &vCode);
    // An effect section binding inVertex to POSITION and WVP to WORLDVIEWPROJECTION, then the extra lines.
    std::string EffectSection(const std::string &sName, const std::string &sVertex, const std::string &sFragment,
                              const std::vector<std::string> &vExtra = {});

    // Fixture: a shown canvas, a scene of one quad (-1..1 in x and y at z = 0, object "Quad") with the given lights,
    // a material "Mat" naming an effect file, and a renderer on the real back end.
    class CEffectFileTest : public viewer_test::CSceneTest
    {
    protected:
        static constexpr int kSize = 64;

        void SetUp() override;
        void TearDown() override;

        // Writes and opens the scene; a light of type 1 is directional. bNormals adds a normal channel.
        void OpenScene(const std::vector<EMEKLight> &vLights = {}, bool bNormals = true);
        // Writes the text to a file of the scratch folder; returns its path.
        std::string WriteFile(const std::string &sName, const std::string &sText);
        // Points material "Mat" (added on the first call) at the effect file and draws every object with it.
        void UseEffect(const std::string &sPath, const std::string &sEffect = "");
        // Makes the renderer, which loads the effects.
        void StartRenderer();
        // The frame from in front of the quad (the eye at z = 2, 90 degrees), or from the camera, in the mode.
        gl_test::SFrame Render(ERenderMode eMode = eRenderModeDefault);
        gl_test::SFrame RenderView(const SCamera &camera, ERenderMode eMode = eRenderModeDefault);
        // The material's effect as an effect-file effect; null when it is another kind or a default effect.
        COGLEffectGOBO *EffectFile() const;

        FXApp *m_pApp = nullptr;
        std::unique_ptr<gl_test::CCanvasWindow> m_pWindow;
        CTaskListRecorder m_Output;
        std::unique_ptr<CScene> m_pScene;
        std::unique_ptr<CRenderer> m_pRenderer;
        int m_nMaterial = -1;
    };
}
