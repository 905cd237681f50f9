// The object viewer windows by their messages: opened only on a selected mesh object (Tools menu and context
// menu), its title, the shared mouse modes and cursors, the animation controls over the shared scene, closing,
// the repaints that reach the remaining panels, and a frame drawn with every other object hidden; then the real
// YOLTovan under Xvfb opening a viewer on the converted duck through the context menu.
#include "CommandTestSupport.h"
#include "CommonIcons.h"
#include "DemoTestSupport.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "FOXTestX11.h"
#include "ObjectViewer.h"
#include "ScenePanel.h"
#include "ToolbarButton.h"
#include "TovanIcons.h"
#include "TreeItem.h"
#include "YOLTestProgram.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>

namespace
{
    using W = YOLTovanWindow;
    using V = CObjectViewer;

    class ObjectViewer : public command_test::CCommandTest
    {
    protected:
        // Selects object nObject and asks the controller for a viewer; the newest viewer, or null when none
        // opened.
        CObjectViewer *OpenViewer(int nObject)
        {
            const size_t nBefore = m_pController->GetObjectViewers().size();
            m_pController->GetTovanData()->SetSelectedNode(nObject);
            Send(m_pController, SEL_COMMAND, CTovanAppController::ID_OBJECT_VIEWER);
            const auto &vViewers = m_pController->GetObjectViewers();
            return vViewers.size() > nBefore ? vViewers.back() : nullptr;
        }
        // Opens the two-quad fixture with nFrames frames.
        CScene *OpenQuads(uint32_t nFrames = 0)
        {
            if (!m_pController)
                Make();
            shell_test::WriteQuadsFixture(m_dir / "quads.mek", false, nFrames);
            fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
            m_pController->OpenMek((m_dir / "quads.mek").c_str());
            return m_pController->GetScene();
        }
        template<class T>
        T *Widget(CObjectViewer *pViewer, FXSelector nId)
        {
            return dynamic_cast<T *>(command_test::FindBySelector(pViewer, pViewer, nId));
        }
        void Update(CObjectViewer *pViewer, FXWindow *pWidget)
        {
            pViewer->handle(pWidget, FXSEL(SEL_UPDATE, pWidget->getSelector()), nullptr);
        }
        void Change(CObjectViewer *pViewer, FXWindow *pWidget)
        {
            pViewer->handle(pWidget, FXSEL(SEL_CHANGED, pWidget->getSelector()), nullptr);
        }
        // The Tools menu entry's state after its update.
        bool ToolsEntryEnabled()
        {
            FXMenuPane pane(m_pWindow);
            auto &entry = *new FXMenuCommand(&pane, "Open In Object Viewer");
            m_pWindow->handle(&entry, FXSEL(SEL_UPDATE, W::ID_OPEN_OBJECT_VIEWER), nullptr);
            return entry.isEnabled() != FALSE;
        }
        FXString Status() const { return m_pWindow->GetStatusBar()->getStatusLine()->getText(); }
    };

    TEST_F(ObjectViewer, OpensOnlyOnASelectedMeshWithItsTitleAndOnlyThatObjectShown)
    {
        Make();
        EXPECT_FALSE(ToolsEntryEnabled()); // no scene
        CScene *pScene = OpenFixture();
        ASSERT_NE(nullptr, pScene);
        ASSERT_EQ(2u, pScene->NumberOfObjects());

        // No selection, or a number that is no mesh object: disabled, and the command opens nothing.
        for (int nSelected : {-1, 2, 99})
        {
            m_pController->GetTovanData()->SetSelectedNode(nSelected);
            EXPECT_FALSE(ToolsEntryEnabled()) << nSelected;
            EXPECT_EQ(nullptr, OpenViewer(nSelected)) << nSelected;
        }

        m_pController->GetTovanData()->SetSelectedNode(1);
        EXPECT_TRUE(ToolsEntryEnabled());
        Command(W::ID_OPEN_OBJECT_VIEWER);
        ASSERT_EQ(1u, m_pController->GetObjectViewers().size());
        CObjectViewer *pViewer = m_pController->GetObjectViewers()[0];
        EXPECT_STREQ("Object Viewer - Box2", pViewer->getTitle().text());
        EXPECT_TRUE(pViewer->shown());
        const CSceneVisibility &visibility = pViewer->GetScenePanel()->GetVisibility();
        EXPECT_TRUE(visibility.SingleObjectView());
        EXPECT_TRUE(visibility.IsHidden(0));
        EXPECT_FALSE(visibility.IsHidden(1));
        EXPECT_FALSE(m_pController->GetMainScenePanel() == nullptr);
        // The selection is cleared; the main panel and the status line are as before.
        EXPECT_EQ(-1, m_pController->GetTovanData()->GetSelectedNode());
        EXPECT_EQ(FXString("Ready."), Status());
        EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
        ASSERT_EQ(1u, m_pController->GetObjectViewerPanels().size());
        EXPECT_EQ(pViewer->GetScenePanel(), m_pController->GetObjectViewerPanels()[0]);
    }

    TEST_F(ObjectViewer, ContextMenuEntryOpensAViewerOnlyWithAMeshSelected)
    {
        CScene *pScene = OpenFixture();
        ASSERT_NE(nullptr, pScene);
        CTovanTreeList *pTree = m_pController->GetSceneTreePanel();

        // Object 0's item current in the scene tree, and the selection then kept or cleared.
        for (int nSelected : {-1, 0})
        {
            CTreeItem *pMesh = SelectInSceneTree(0);
            ASSERT_TRUE(pMesh && pMesh->IsMesh() && pMesh->GetNumber() == 0);
            m_pController->GetTovanData()->SetSelectedNode(nSelected);
            bool bEnabled = false;
            fox_test::CModalScript script(m_pApp);
            script.Then(FXWindow::ID_UNPOST,
                        [&](FXWindow *pModal)
                        {
                            FXWindow *pEntry = command_test::FindWindow(
                                pModal,
                                [](FXWindow *p)
                                {
                                    auto *pCommand = dynamic_cast<FXMenuCommand *>(p);
                                    return pCommand && pCommand->getText() == "Open in Object Viewer";
                                });
                            ASSERT_NE(nullptr, pEntry);
                            bEnabled = pEntry->isEnabled() != FALSE;
                            if (bEnabled)
                                pEntry->getTarget()->handle(pEntry, FXSEL(SEL_COMMAND, pEntry->getSelector()), nullptr);
                        });
            m_pController->RightClickMenu(pTree);
            ASSERT_EQ(1, script.Ended());
            EXPECT_EQ(nSelected >= 0, bEnabled) << nSelected;
            EXPECT_EQ(nSelected >= 0 ? 1u : 0u, m_pController->GetObjectViewers().size()) << nSelected;
        }
        EXPECT_STREQ("Object Viewer - Box", m_pController->GetObjectViewers()[0]->getTitle().text());
    }

    TEST_F(ObjectViewer, ModeButtonsAreTheControllersSharedWithTheMainPanel)
    {
        ASSERT_NE(nullptr, OpenFixture());
        CObjectViewer *pViewer = OpenViewer(0);
        ASSERT_NE(nullptr, pViewer);
        auto *pRotate = Widget<CToolbarButton>(pViewer, V::ID_ROTATE);
        auto *pPan = Widget<CToolbarButton>(pViewer, V::ID_PAN);
        ASSERT_TRUE(pRotate && pPan);

        Command(W::ID_MOUSE_ROTATE);
        Update(pViewer, pRotate);
        Update(pViewer, pPan);
        EXPECT_TRUE(pRotate->isEnabled());
        EXPECT_EQ(STATE_ENGAGED, pRotate->getState());
        EXPECT_EQ(STATE_UP, pPan->getState());

        // The viewer's pan changes the mode and the cursor of the main panel and of the viewer's own.
        pViewer->handle(pPan, FXSEL(SEL_COMMAND, V::ID_PAN), nullptr);
        EXPECT_EQ(CTovanAppController::eMousePan, m_pController->GetMouseMoveMode());
        FXCursor *pPanCursor = TovanIcons::ppCursor[TovanIcons::eCursorPan];
        auto *pMain = dynamic_cast<CScenePanel *>(m_pController->GetMainScenePanel());
        ASSERT_NE(nullptr, pMain);
        EXPECT_EQ(pPanCursor, pMain->GetCanvas()->getDefaultCursor());
        EXPECT_EQ(pPanCursor, pViewer->GetScenePanel()->GetCanvas()->getDefaultCursor());
        Update(pViewer, pRotate);
        EXPECT_EQ(STATE_UP, pRotate->getState());

        // A viewer opened later starts with the cursor of the mode.
        CObjectViewer *pSecond = OpenViewer(1);
        ASSERT_NE(nullptr, pSecond);
        EXPECT_EQ(pPanCursor, pSecond->GetScenePanel()->GetCanvas()->getDefaultCursor());
    }

    TEST_F(ObjectViewer, AnimationControlsFollowTheSharedScene)
    {
        // 101 frames: frame 50 puts the slider at 50; moving it to 25 stops playing and shows frame 25.
        CScene *pScene = OpenQuads(101);
        ASSERT_NE(nullptr, pScene);
        ASSERT_EQ(101.0f, pScene->GetTotalFrames());
        CObjectViewer *pViewer = OpenViewer(0);
        ASSERT_NE(nullptr, pViewer);
        auto *pSlider = Widget<FXSlider>(pViewer, V::ID_ANIMATION_TIME);
        auto *pPlay = Widget<CToolbarButton>(pViewer, V::ID_PLAY_PAUSE);
        ASSERT_TRUE(pSlider && pPlay);
        pScene->SetCurrentFrame(50.0f);
        Update(pViewer, pSlider);
        EXPECT_EQ(50, pSlider->getValue());
        m_pController->GetTovanData()->SetPlay(true);
        Update(pViewer, pPlay);
        EXPECT_EQ(CommonIcons::ppIcon16[TovanIcons::ePause], pPlay->getIcon());
        pSlider->setValue(25);
        Change(pViewer, pSlider);
        EXPECT_FALSE(m_pController->GetTovanData()->GetPlay());
        EXPECT_EQ(25.0f, pScene->GetCurrentFrame());

        // Another model file closes the viewers of the old scene.
        pScene = OpenFixture();
        ASSERT_NE(nullptr, pScene);
        EXPECT_TRUE(m_pController->GetObjectViewers().empty());
        EXPECT_TRUE(m_pController->GetObjectViewerPanels().empty());

        // Ten frames: 12 typed changes nothing; 7 is taken.
        pViewer = OpenViewer(0);
        ASSERT_NE(nullptr, pViewer);
        auto *pField = Widget<FXTextField>(pViewer, V::ID_ANIMATION_TIME_BOX);
        ASSERT_NE(nullptr, pField);
        pScene->SetCurrentFrame(4.5f);
        Update(pViewer, pField);
        EXPECT_STREQ("4.5", pField->getText().text());
        for (const char *psz : {"12", "-1", ""})
        {
            pField->setText(psz);
            Change(pViewer, pField);
            EXPECT_EQ(4.5f, pScene->GetCurrentFrame()) << psz;
        }
        pField->setText("7");
        Change(pViewer, pField);
        EXPECT_EQ(7.0f, pScene->GetCurrentFrame());

        // One frame: the slider stays at 0 and the play button is enabled.
        OpenQuads(1);
        pViewer = OpenViewer(0);
        ASSERT_NE(nullptr, pViewer);
        pSlider = Widget<FXSlider>(pViewer, V::ID_ANIMATION_TIME);
        ASSERT_NE(nullptr, pSlider);
        pSlider->setValue(70);
        Update(pViewer, pSlider);
        EXPECT_EQ(0, pSlider->getValue());
    }

    TEST_F(ObjectViewer, AfterClosingRepaintsReachOnlyTheRemainingPanels)
    {
        ASSERT_NE(nullptr, OpenFixture());
        CObjectViewer *pFirst = OpenViewer(0);
        CObjectViewer *pSecond = OpenViewer(1);
        ASSERT_TRUE(pFirst && pSecond);
        fox_test::Settle(m_pApp);

        pFirst->close(true); // tells the controller, then destroys itself
        ASSERT_EQ(std::vector<CObjectViewer *>{pSecond}, m_pController->GetObjectViewers());
        ASSERT_EQ(1u, m_pController->GetObjectViewerPanels().size());
        EXPECT_EQ(pSecond->GetScenePanel(), m_pController->GetObjectViewerPanels()[0]);

        auto *pMain = dynamic_cast<CScenePanel *>(m_pController->GetMainScenePanel());
        ASSERT_NE(nullptr, pMain);
        const unsigned nMainPaints = pMain->GetPaintCount();
        const unsigned nViewerPaints = pSecond->GetScenePanel()->GetPaintCount();
        m_pController->HandleUpdate(CScene::eUpdateRedraw);
        EXPECT_TRUE(pMain->IsPaintPending());
        EXPECT_TRUE(pSecond->GetScenePanel()->IsPaintPending());
        // One pending repaint is drawn per pass of the event loop.
        for (int i = 0; i < 10 && (pMain->IsPaintPending() || pSecond->GetScenePanel()->IsPaintPending()); ++i)
            fox_test::Settle(m_pApp);
        EXPECT_GT(pMain->GetPaintCount(), nMainPaints);
        EXPECT_GT(pSecond->GetScenePanel()->GetPaintCount(), nViewerPaints);

        // Closing the model file takes the last viewer with it.
        ASSERT_TRUE(m_pController->CloseCurrentMek());
        EXPECT_TRUE(m_pController->GetObjectViewers().empty());
        EXPECT_TRUE(m_pController->GetObjectViewerPanels().empty());
    }

    TEST_F(ObjectViewer, OnlyTheChosenObjectIsDrawn)
    {
        ASSERT_NE(nullptr, OpenQuads());
        auto *pMain = dynamic_cast<CScenePanel *>(m_pController->GetMainScenePanel());
        ASSERT_NE(nullptr, pMain);
        CObjectViewer *pViewer = OpenViewer(0); // the near quad over the top half
        ASSERT_NE(nullptr, pViewer);
        fox_test::Settle(m_pApp);

        // The same view in both panels: the main one's camera and canvas size.
        CScenePanel *pPanel = pViewer->GetScenePanel();
        const SCamera camera = pMain->GetCamera();
        pPanel->SetCamera(&camera);
        auto Shot = [&](CScenePanel *p, const char *pszName)
        {
            p->GetCanvas()->resize(320, 240);
            const std::string sFile = m_dir / pszName;
            EXPECT_TRUE(p->SaveScreenshot(sFile.c_str()));
            auto pImage = std::make_unique<FXBMPImage>(m_pApp);
            FXFileStream stream;
            EXPECT_TRUE(stream.open(sFile.c_str(), FXStreamLoad));
            EXPECT_TRUE(pImage->loadPixels(stream));
            return pImage;
        };
        auto IsBackground = [](FXColor c)
        {
            return std::abs(int(FXREDVAL(c)) - shell_test::kQuadsBackground[0]) <= 1 &&
                   std::abs(int(FXGREENVAL(c)) - shell_test::kQuadsBackground[1]) <= 1 &&
                   std::abs(int(FXBLUEVAL(c)) - shell_test::kQuadsBackground[2]) <= 1;
        };
        const auto pMainShot = Shot(pMain, "main.bmp");
        const auto pViewerShot = Shot(pPanel, "viewer.bmp");
        ASSERT_EQ(320, pViewerShot->getWidth());
        ASSERT_EQ(240, pViewerShot->getHeight());
        // Above the middle the near quad is drawn in both; below it the far quad only in the main panel.
        EXPECT_FALSE(IsBackground(pMainShot->getPixel(160, 90)));
        EXPECT_FALSE(IsBackground(pViewerShot->getPixel(160, 90)));
        EXPECT_FALSE(IsBackground(pMainShot->getPixel(160, 170)));
        EXPECT_TRUE(IsBackground(pViewerShot->getPixel(160, 170)));
    }

    TEST(ObjectViewerDemo, ContextMenuOpensAViewerOnTheDuckWhichDrawsIt)
    {
        if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "xdotool or Xvfb missing";
        const std::vector<std::string> vFiles = {"duck.dae", "duckCM.tga"};
        if (!demo_test::HaveSamples(vFiles))
            GTEST_SKIP() << "assimp-testmodels missing";
        constexpr const char *kClass = "YOLTovan";
        constexpr int kStartMs = 60000;
        yol_test::CScratchDir docs, home;
        ASSERT_TRUE(demo_test::ConvertSamples(docs, vFiles, {"duck"}));

        fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"duck.mek"},
                                               fox_test::RealGLProgramOptions(docs.Path(), home.Path()));
        ASSERT_TRUE(program.Started());
        const std::string &sDisplay = program.Display();
        constexpr const char *kMainTitle = "YOLTovan v1.7  - OpenGLES2 - duck.mek";
        const std::string sMain = demo_test::PassSplash(program, kMainTitle, kStartMs);
        ASSERT_FALSE(sMain.empty()) << program.Stderr();

        // A left click selects the duck's mesh in the scene tree, a right click there opens its context menu, and
        // a click on the menu's second entry opens the viewer.
        const char *pszViewer = "Object Viewer - LOD3sp";
        const auto Xdotool = [&](const std::vector<std::string> &vArgs)
        { fox_test::RunOnDisplay(sDisplay, "xdotool", vArgs); };
        ASSERT_TRUE(demo_test::RepeatUntil(
            [&]
            {
                Xdotool({"mousemove", "--sync", "--window", sMain, "82", "90", "click", "1"});
                Xdotool({"click", "3"});
                usleep(demo_test::kPollMs * 1000);
                Xdotool({"mousemove_relative", "--sync", "60", "30", "click", "1"});
            },
            [&] { return demo_test::Shown(sDisplay, kClass, pszViewer); }))
            << program.Stderr();
        const std::string sViewer = program.WaitForWindow(kClass, demo_test::kStepMs, pszViewer);
        ASSERT_FALSE(sViewer.empty());
        usleep(500 * 1000);
        EXPECT_FALSE(program.Screenshot("viewer_object_viewer_duck").empty());
        // The screen as the viewer first shows, before anything makes it paint again; grabbed three times within
        // three seconds, since its first paint may come late on a busy machine.
        std::vector<std::string> vScreens;
        for (int nWaitMs : {0, 1000, 1500})
        {
            usleep(nWaitMs * 1000);
            vScreens.push_back(docs / ("screen" + std::to_string(vScreens.size()) + ".bmp"));
            fox_test::RunOnDisplay(sDisplay, "import",
                                   {"-window", "root", "-type", "TrueColor", "BMP3:" + vScreens.back()});
        }

        // F11 in the viewer's canvas saves its frame beside the model: the duck on the black background.
        const std::string sShot = docs / "screenshot0000.bmp";
        EXPECT_TRUE(demo_test::RepeatUntil(
            [&]
            {
                Xdotool({"mousemove", "--sync", "--window", sViewer, "20", "60", "click", "1"});
                fox_test::SendKeys(sDisplay, sViewer, {"F11"});
            },
            [&] { return ::access(sShot.c_str(), F_OK) == 0; }))
            << program.Stderr();
        usleep(500 * 1000);
        std::ofstream(fox_test::ArtefactsDir() + "/viewer_object_viewer_duck.bmp", std::ios::binary)
            << yol_test::ReadFileBytes(sShot);
        EXPECT_GT(demo_test::BrightShare(sShot), 0.05);

        // On the screen the canvas showed that frame without being asked again (a first frame must not stay one
        // pixel).
        demo_test::SImage frame;
        ASSERT_TRUE(demo_test::ReadBMP(sShot, frame));
        const std::string sTree = fox_test::RunOnDisplay(sDisplay, "xwininfo", {"-tree", "-id", sViewer}).sOut;
        const std::regex canvas(" " + std::to_string(frame.nWidth) + "x" + std::to_string(frame.nHeight) +
                                "[+-][0-9]+[+-][0-9]+ +\\+(-?[0-9]+)\\+(-?[0-9]+)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(sTree, m, canvas)) << sTree;
        const int nLeft = std::stoi(m[1]), nTop = std::stoi(m[2]);
        double fBest = 1.0;
        for (const std::string &sScreen : vScreens)
        {
            demo_test::SImage screen, shown;
            if (!demo_test::ReadBMP(sScreen, screen) || nLeft < 0 || nTop < 0 || nLeft + frame.nWidth > screen.nWidth ||
                nTop + frame.nHeight > screen.nHeight)
                continue;
            shown.nWidth = frame.nWidth;
            shown.nHeight = frame.nHeight;
            for (int y = 0; y < frame.nHeight; ++y)
                for (int x = 0; x < frame.nWidth; ++x)
                    shown.vPixels.push_back(screen.At(nLeft + x, nTop + y));
            fBest = std::min(fBest, demo_test::DifferentShare(shown, frame));
        }
        EXPECT_LT(fBest, 0.02);

        // Closed as a window manager closes it; then Ctrl-Q ends the program cleanly.
        EXPECT_TRUE(demo_test::RepeatUntil(
            [&] {
                yol_test::RunProgram(X_CLOSE_PROGRAM, {sViewer}, {"", {{"DISPLAY", sDisplay}}, ""});
            },
            [&] { return !demo_test::Shown(sDisplay, kClass, pszViewer); }));
        ASSERT_TRUE(demo_test::KeysUntil(sDisplay, sMain, {"ctrl+q"},
                                         [&] { return !demo_test::Shown(sDisplay, kClass, kMainTitle); }));
        EXPECT_EQ(0, program.WaitExit(kStartMs)) << program.Stderr();
        EXPECT_TRUE(yol_test::SanitizerClean({0, program.Stdout(), program.Stderr()})) << program.Stderr();
    }
}
