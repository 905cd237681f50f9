// The trees and information windows on real model files: duck.dae (with duckCM.tga beside it) and COLLADA.dae
// from assimp-testmodels, converted at test time. In the shell's window: both trees with the duck's picture, the
// model-file information, the data viewer of the duck mesh and the semantics window; then the real YOLTovan
// started on the duck. Screenshots go to the build tree's artefacts/.
#include "ContainerTreePanel.h"
#include "DemoTestSupport.h"
#include "FOXTestMessages.h"
#include "FOXTestX11.h"
#include "GLTestHarness.h"
#include "SceneTreePanel.h"
#include "ShellTestSupport.h"
#include "TovanIcons.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    const char *const kConverter = YOL_BINARY_DIR "/collada/Collada2MEK";
    const std::string kModels = "/usr/share/assimp/models/Collada/";
    constexpr const char *kClass = "YOLTovan";
    constexpr int kStartMs = 30000;

    bool HaveModels()
    {
        return !yol_test::ReadFileBytes(kModels + "duck.dae").empty();
    }

    // Converts a document of the package into dir; the model file's path, or empty.
    std::string Convert(const yol_test::CScratchDir &dir, const std::string &sDocument, const std::string &sOut)
    {
        const yol_test::SRun r = yol_test::RunProgram(
            kConverter, {"-i=" + kModels + sDocument, "-o=" + dir / sOut, "-cs=ogl"}, {dir.Path(), {}, {}});
        EXPECT_EQ(0, r.nStatus) << r.sOut << r.sErr;
        return r.nStatus == 0 ? dir / sOut : std::string();
    }

    void ExpandAll(FXTreeList *pTree)
    {
        for (FXTreeItem *p = pTree->getFirstItem(); p; p = p->getBelow())
            pTree->expandTree(p, false);
    }

    class SceneTreeDemo : public shell_test::CShellTest
    {
    protected:
        void Shot(const char *pszName)
        {
            fox_test::Settle(m_pApp);
            EXPECT_FALSE(fox_test::SaveScreenshot(std::getenv("DISPLAY"), pszName).empty()) << pszName;
        }
        // One update pass of both trees, all expanded.
        void Refresh()
        {
            for (CTovanTreeList *p : {m_pController->GetSceneTreePanel(), m_pController->GetContainerTreePanel()})
            {
                p->handle(p, FXSEL(SEL_UPDATE, 0), nullptr);
                ExpandAll(p);
            }
        }
    };

    TEST_F(SceneTreeDemo, DuckAndColladaInTheShell)
    {
        if (!HaveModels())
            GTEST_SKIP() << "assimp-testmodels is not installed";
        yol_test::CScratchDir dir;
        const std::string sDuck = Convert(dir, "duck.dae", "duck.mek");
        const std::string sCollada = Convert(dir, "COLLADA.dae", "COLLADA.mek");
        ASSERT_FALSE(sDuck.empty());
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "duckCM.tga", yol_test::ReadFileBytes(kModels + "duckCM.tga")));
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);

        Make();
        m_pWindow->resize(1100, 900);
        m_pController->OpenMek(sDuck.c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        Refresh();
        auto *pScene = dynamic_cast<CSceneTreePanel *>(m_pController->GetSceneTreePanel());
        auto *pContainer = dynamic_cast<CContainerTreePanel *>(m_pController->GetContainerTreePanel());
        ASSERT_TRUE(pScene && pContainer);
        ASSERT_NE(nullptr, pScene->GetItemForObject(0));
        CTreeItem *pTexture = pContainer->GetFirstOfType(CTreeItem::eTexture);
        ASSERT_NE(nullptr, pTexture);
        EXPECT_STREQ("duckCM.tga", pTexture->getText().text());
        EXPECT_NE(TovanIcons::ppIcon16only[TovanIcons::eBlur], pTexture->getOpenIcon()) << "the duck's picture";
        Shot("viewer_trees_duck");

        m_pController->OpenMekInfoDialog();
        Shot("viewer_mek_info_duck");
        static_cast<FXTopWindow *>(m_pController->GetMekInfoDialog())->close(false);

        // A double click on the duck's mesh opens its data viewer.
        m_pController->GetTovanData()->SetSelectedNode(0);
        const FXint nWindows = m_pApp->getRootWindow()->numChildren();
        pScene->handle(pScene, FXSEL(SEL_DOUBLECLICKED, 0), pScene->GetItemForObject(0));
        ASSERT_EQ(nWindows + 1, m_pApp->getRootWindow()->numChildren());
        auto *pDataViewer = static_cast<FXTopWindow *>(m_pApp->getRootWindow()->getLast());
        EXPECT_EQ(FXString("Object Data Viewer - ") + m_pController->GetScene()->GetObjectName(0),
                  pDataViewer->getTitle());
        Shot("viewer_object_data_duck");
        pDataViewer->close(false);

        m_pController->OpenSemanticInfoDialog();
        Shot("viewer_semantics");
        static_cast<FXTopWindow *>(m_pController->GetSemanticInfoDialog())->close(false);

        if (!sCollada.empty())
        {
            m_pController->OpenMek(sCollada.c_str());
            Refresh();
            EXPECT_NE(nullptr, pScene->GetItemForObject(0));
            Shot("viewer_trees_collada");
            m_pController->OpenMekInfoDialog();
            Shot("viewer_mek_info_collada");
            static_cast<FXTopWindow *>(m_pController->GetMekInfoDialog())->close(false);
        }
        fox_test::Settle(m_pApp);
    }

    TEST(SceneTreeDemoProgram, YOLTovanOpensTheDuckWithItsTrees)
    {
        if (!HaveModels() || fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "assimp-testmodels, xdotool or Xvfb missing";
        yol_test::CScratchDir dir, home;
        ASSERT_FALSE(Convert(dir, "duck.dae", "duck.mek").empty());
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "duckCM.tga", yol_test::ReadFileBytes(kModels + "duckCM.tga")));
        fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"duck.mek"},
                                               fox_test::RealGLProgramOptions(dir.Path(), home.Path()));
        ASSERT_TRUE(program.Started());
        const std::string sMain =
            demo_test::PassSplash(program, "YOLTovan v1.7  - OpenGLES2 - duck.mek", demo_test::kStepMs);
        ASSERT_FALSE(sMain.empty()) << program.Stderr();
        // A few update passes fill the trees and draw the duck.
        for (int i = 0; i < 10; ++i)
            program.WaitForWindow(kClass, 300, "no such window");
        EXPECT_FALSE(program.Screenshot("viewer_trees_duck_program").empty());
        // The boxes of the material, the camera, the light and the mesh (bottom up, at the default layout of a
        // display without window manager) open to show the duck's picture and the lines.
        for (const char *pszY : {"467", "429", "391", "167"})
            fox_test::RunOnDisplay(program.Display(), "xdotool", {"mousemove", "127", pszY, "click", "1"});
        program.WaitForWindow(kClass, 500, "no such window");
        EXPECT_FALSE(program.Screenshot("viewer_trees_duck_program_expanded").empty());
        ASSERT_EQ(0,
                  yol_test::RunProgram(X_CLOSE_PROGRAM, {sMain}, {"", {{"DISPLAY", program.Display()}}, ""}).nStatus);
        EXPECT_EQ(0, program.WaitExit(kStartMs)) << program.Stderr();
    }
}
