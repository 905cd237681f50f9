// The floating windows: geometry kept in the settings, closing by the window manager, and the shortcuts.
#include "FloatingScene.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <fxkeys.h>

namespace
{
    // Adds to the shell fixture a way to press a key: Key hands the event straight to one window's
    // handler, so the press arrives whether or not that window has the keyboard focus.
    class FloatingWindow : public shell_test::CShellTest
    {
    protected:
        void Key(FXWindow *pWindow, FXuint nCode, FXuint nState = 0)
        {
            FXEvent event;
            event.type = SEL_KEYPRESS;
            event.code = nCode;
            event.state = nState;
            pWindow->handle(pWindow, FXSEL(SEL_KEYPRESS, 0), &event);
        }
    };

    TEST_F(FloatingWindow, MaximizedWindowStoresOnlyItsFlag)
    {
        Make();
        CTovanData *pData = m_pController->GetTovanData();
        // With the first flag set, the window counts as maximized and the width stays 650: the 10
        // passed here is not stored.
        StoreFloatingGeometry(pData, FloatingScene::kEditorWindow, true, false, 10, 20, 30, 40);
        int w = 0, h = 0, x = 0, y = 0;
        pData->GetEditorWindowSize(w, h, x, y);
        EXPECT_TRUE(pData->GetEditorWindowMaximized());
        EXPECT_EQ(650, w);
        EXPECT_EQ(480, y);
        // With the second flag set instead, the maximized flag is cleared, yet the width is still
        // 650, so this call does not store its geometry either.
        StoreFloatingGeometry(pData, FloatingScene::kEditorWindow, false, true, 10, 20, 30, 40);
        pData->GetEditorWindowSize(w, h, x, y);
        EXPECT_FALSE(pData->GetEditorWindowMaximized());
        EXPECT_EQ(650, w);
        // With both flags false the numbers are stored in the order given, width 10 first and y 40
        // last. They go to the scene window's settings and leave the editor's flag alone.
        StoreFloatingGeometry(pData, FloatingScene::kSceneWindow, false, false, 10, 20, 30, 40);
        pData->GetSceneWindowSize(w, h, x, y);
        EXPECT_EQ(10, w);
        EXPECT_EQ(40, y);
        EXPECT_FALSE(pData->GetEditorWindowMaximized());
    }

    TEST_F(FloatingWindow, ClosedEditorByTheWindowManagerShowsTheEditorTab)
    {
        Make();
        Command(YOLTovanWindow::ID_VIEW_FLOATING_WINDOWS);
        FloatingScene *pEditor = m_pController->GetFloatingEditor();
        ASSERT_NE(nullptr, pEditor);
        EXPECT_EQ(FloatingScene::kEditorWindow, pEditor->GetKind());
        // Gives the editor a size of its own before it closes, so that the 610 and 420 read back
        // below can come from nowhere but the close.
        pEditor->position(40, 50, 610, 420);
        // FOX sends SEL_CLOSE with id 0 to a top window when the window manager asks it to close.
        pEditor->handle(m_pApp, FXSEL(SEL_CLOSE, 0), nullptr);
        EXPECT_EQ(eViewModeEditor, m_pController->GetViewMode());
        // Closing one of the two floating windows ends the whole mode: the scene window goes too,
        // though nothing closed it directly.
        EXPECT_EQ(nullptr, m_pController->GetFloatingEditor());
        EXPECT_EQ(nullptr, m_pController->GetFloatingScene());
        EXPECT_EQ(m_pWindow->GetEditorTabPage(), m_pController->GetEditorFrame()->getParent());
        int w = 0, h = 0, x = 0, y = 0;
        m_pController->GetTovanData()->GetEditorWindowSize(w, h, x, y);
        EXPECT_EQ(610, w);
        EXPECT_EQ(420, h);

        // The scene window reopens where it was closed.
        Command(YOLTovanWindow::ID_VIEW_FLOATING_SCENE);
        m_pController->GetFloatingScene()->position(70, 80, 333, 222);
        m_pController->GetFloatingScene()->close(true);
        EXPECT_EQ(eViewModeScene, m_pController->GetViewMode());
        Command(YOLTovanWindow::ID_VIEW_FLOATING_SCENE);
        // The size has gone through the settings and back. The position 70, 80 is not compared,
        // since a window manager may place a window elsewhere.
        EXPECT_EQ(333, m_pController->GetFloatingScene()->getWidth());
        EXPECT_EQ(222, m_pController->GetFloatingScene()->getHeight());
    }

    TEST_F(FloatingWindow, ShortcutsWithoutAModelDoNothingAndViewKeysSwitch)
    {
        Make();
        Command(YOLTovanWindow::ID_VIEW_FLOATING_SCENE);
        FloatingScene *pScene = m_pController->GetFloatingScene();
        for (FXuint nKey : {KEY_q, KEY_w, KEY_e, KEY_r, KEY_t})
            Key(pScene, nKey);
        EXPECT_EQ(CTovanAppController::eMouseSelect, m_pController->GetMouseMoveMode());

        Key(pScene, KEY_F4, SHIFTMASK);
        EXPECT_EQ(eViewModeFloatingWindows, m_pController->GetViewMode());
        // The window is fetched again for this press, because the change of view mode may have
        // replaced the one in pScene.
        Key(m_pController->GetFloatingScene(), KEY_F5, SHIFTMASK);
        EXPECT_EQ(eViewModeSceneAndEditor, m_pController->GetViewMode());
        // This mode has no floating scene, so the next key needs a command that opens one first.
        EXPECT_EQ(nullptr, m_pController->GetFloatingScene());
        Command(YOLTovanWindow::ID_VIEW_FLOATING_SCENE);
        Key(m_pController->GetFloatingScene(), KEY_F1, SHIFTMASK);
        EXPECT_EQ(eViewModeScene, m_pController->GetViewMode());
    }

    TEST_F(FloatingWindow, MouseShortcutsReachTheMainWindowWithAPanel)
    {
        Make();
        std::vector<std::string> vLog;
        shell_test::CRecordingPanel panel(&vLog, "main");
        m_pController->SetMainScenePanel(&panel);
        Command(YOLTovanWindow::ID_VIEW_FLOATING_SCENE);
        Key(m_pController->GetFloatingScene(), KEY_e);
        EXPECT_EQ(CTovanAppController::eMouseRotate, m_pController->GetMouseMoveMode());
        Key(m_pController->GetFloatingScene(), KEY_w);
        EXPECT_EQ(CTovanAppController::eMousePan, m_pController->GetMouseMoveMode());
        // The panel lives on this test's stack and the fixture is torn down after the body ends,
        // so the controller must let go of it here.
        m_pController->SetMainScenePanel(nullptr);
    }

    TEST_F(FloatingWindow, CtrlQQuitsFromAFloatingWindow)
    {
        Make();
        Command(YOLTovanWindow::ID_VIEW_FLOATING_WINDOWS);
        // The floating windows go first, then the main window: the fixture must not delete it again.
        YOLTovanWindow *pWindow = m_pWindow;
        m_pWindow = nullptr;
        Key(m_pController->GetFloatingEditor(), KEY_q, CONTROLMASK);
        // The controller outlives the windows it closed, and must hold no pointer to them.
        EXPECT_EQ(nullptr, m_pController->GetFloatingScene());
        EXPECT_EQ(nullptr, m_pController->GetFloatingEditor());
        (void)pWindow;
    }
}
