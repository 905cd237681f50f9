// The material properties dialog on the duck (duck.dae from assimp-testmodels with duckCM.tga beside it, converted
// at test time): opened by the container tree's double click in the shell's window, "Translucent", Accept; then
// the real YOLTovan, where a double click on the material's item opens the dialog. Screenshots go to the build
// tree's artefacts/.
#include "ContainerTreePanel.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "DemoTestSupport.h"
#include "FOXTestX11.h"
#include "MaterialPropertiesDialog.h"
#include "ShellTestSupport.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
    const char *const kConverter = YOL_BINARY_DIR "/collada/Collada2MEK";
    const std::string kModels = "/usr/share/assimp/models/Collada/";
    constexpr const char *kClass = "YOLTovan";

    // The duck converted into dir with its texture beside it; false without the package.
    bool DuckIn(const yol_test::CScratchDir &dir)
    {
        if (yol_test::ReadFileBytes(kModels + "duck.dae").empty())
            return false;
        const yol_test::SRun r = yol_test::RunProgram(
            kConverter, {"-i=" + kModels + "duck.dae", "-o=" + dir / "duck.mek", "-cs=ogl"}, {dir.Path(), {}, {}});
        EXPECT_EQ(0, r.nStatus) << r.sOut << r.sErr;
        EXPECT_TRUE(yol_test::WriteFileBytes(dir / "duckCM.tga", yol_test::ReadFileBytes(kModels + "duckCM.tga")));
        return r.nStatus == 0;
    }

    class MaterialDialogDemo : public shell_test::CShellTest
    {
    };

    TEST_F(MaterialDialogDemo, DoubleClickTranslucentAcceptInTheShell)
    {
        yol_test::CScratchDir dir;
        if (!DuckIn(dir))
            GTEST_SKIP() << "assimp-testmodels is not installed";
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        Make();
        m_pWindow->resize(1100, 900);
        m_pController->OpenMek((dir / "duck.mek").c_str());
        CScene *pScene = m_pController->GetScene();
        ASSERT_NE(nullptr, pScene);
        auto *pTree = dynamic_cast<CContainerTreePanel *>(m_pController->GetContainerTreePanel());
        ASSERT_NE(nullptr, pTree);
        pTree->handle(pTree, FXSEL(SEL_UPDATE, 0), nullptr);
        CTreeItem *pMaterial = pTree->GetFirstOfType(CTreeItem::eMaterial);
        ASSERT_NE(nullptr, pMaterial);
        const FXString sName = pScene->GetMaterialName(0);

        using Dialog = CMaterialPropertiesDialog;
        fox_test::CModalScript script(m_pApp);
        script.Then(FXWindow::ID_NONE,
                    [&](FXWindow *pModal)
                    {
                        EXPECT_EQ("Material Properties: " + sName, static_cast<FXDialogBox *>(pModal)->getTitle());
                        FXRadioButton *pTranslucent = nullptr;
                        std::function<void(FXWindow *)> find = [&](FXWindow *p)
                        {
                            if (p->isMemberOf(FXMETACLASS(FXRadioButton)) &&
                                static_cast<FXRadioButton *>(p)->getText() == "Translucent")
                                pTranslucent = static_cast<FXRadioButton *>(p);
                            for (FXWindow *c = p->getFirst(); c; c = c->getNext())
                                find(c);
                        };
                        find(pModal);
                        ASSERT_NE(nullptr, pTranslucent);
                        // The dialog object is the radio's target.
                        FXObject *pDialog = pTranslucent->getTarget();
                        pTranslucent->setCheck(TRUE);
                        pDialog->handle(pTranslucent, FXSEL(SEL_COMMAND, Dialog::ID_BLEND_PRESET), nullptr);
                        m_pApp->forceRefresh();
                        fox_test::Settle(m_pApp);
                        EXPECT_FALSE(
                            fox_test::SaveScreenshot(std::getenv("DISPLAY"), "viewer_material_dialog_duck").empty());
                        pDialog->handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_OK), nullptr);
                    });
        pTree->handle(pTree, FXSEL(SEL_DOUBLECLICKED, 0), pMaterial);
        EXPECT_EQ(1, script.Ended());
        EXPECT_EQ(eBlendModeTranslucent, pScene->GetMaterialBlendMode(0));
        EXPECT_EQ(EMEKBlendFuncSrcAlpha, pScene->GetMaterialBlendSourceRGB(0));
        EXPECT_TRUE(pScene->GetModified());
        fox_test::Settle(m_pApp);
    }

    TEST(MaterialDialogDemoProgram, YOLTovanOpensTheDucksMaterialByDoubleClick)
    {
        if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "xdotool or Xvfb missing";
        yol_test::CScratchDir dir, home;
        if (!DuckIn(dir))
            GTEST_SKIP() << "assimp-testmodels is not installed";
        fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"duck.mek"},
                                               fox_test::RealGLProgramOptions(dir.Path(), home.Path()));
        ASSERT_TRUE(program.Started());
        const std::string sMain =
            demo_test::PassSplash(program, "YOLTovan v1.7  - OpenGLES2 - duck.mek", demo_test::kStepMs);
        ASSERT_FALSE(sMain.empty()) << program.Stderr();
        for (int i = 0; i < 10; ++i)
            program.WaitForWindow(kClass, 300, "no such window");
        // A double click on the material's item (at the default layout of a display without window manager) opens
        // its dialog; clicks can be lost on a busy machine, so they are repeated until it shows.
        const std::string sTitle = "Material Properties: blinn3";
        std::string sDialog;
        for (int i = 0; i < 5 && sDialog.empty(); ++i)
        {
            fox_test::RunOnDisplay(program.Display(), "xdotool",
                                   {"mousemove", "177", "490", "click", "--repeat", "2", "--delay", "80", "1"});
            sDialog = program.WaitForWindow(kClass, 3000, sTitle.c_str());
        }
        ASSERT_FALSE(sDialog.empty()) << program.Stderr();
        program.WaitForWindow(kClass, 500, "no such window");
        EXPECT_FALSE(program.Screenshot("viewer_material_dialog_program").empty());
        // Escape cancels it; nothing was edited, so Ctrl-Q, pressed while the tree still has the focus, quits
        // without asking to save.
        bool bClosed = false;
        for (int i = 0; i < 5 && !bClosed; ++i)
        {
            program.SendKeys(sDialog, {"Escape"});
            bClosed = program.WaitForWindow(kClass, 2000, sTitle.c_str()).empty();
        }
        EXPECT_TRUE(bClosed);
        int nStatus = -1;
        for (int i = 0; i < 5 && nStatus == -1; ++i)
        {
            program.SendKeys(sMain, {"ctrl+q"});
            nStatus = program.WaitExit(3000);
        }
        EXPECT_EQ(0, nStatus) << program.Stderr();
    }
}
