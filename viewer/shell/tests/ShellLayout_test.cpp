// The five layouts by messages: where the frames live, the tab book, the tree column, the splitters, and the
// geometry the window keeps.
#include "FloatingScene.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // View commands are sent to the main window as messages, and the results are read back from
    // the controller (mode, floating windows) and from the window (tab book, panels, splitters).
    // The scene and editor frames are moved between containers when the layout changes, so the
    // tests find a layout by asking for each frame's parent. Tests of start-up behaviour seed the
    // registry before Make, and tests of stored geometry quit, delete the controller and then read
    // the registry file.
    class ViewerShellLayout : public shell_test::CShellTest
    {
    protected:
        // Asked afresh on every call, because a parent kept from before a mode change may already
        // have been destroyed.
        FXWindow *SceneParent() const { return m_pController->GetSceneFrame()->getParent(); }
        FXWindow *EditorParent() const { return m_pController->GetEditorFrame()->getParent(); }
    };

    // The commands run in sequence, so each layout is built from the one before it, and the last
    // step checks the way back from two floating windows to the tabs.
    TEST_F(ViewerShellLayout, FramesMoveWithEachViewMode)
    {
        Make();
        EXPECT_EQ(eViewModeScene, m_pController->GetViewMode());
        EXPECT_EQ(m_pWindow->GetSceneTabPage(), SceneParent());
        EXPECT_EQ(m_pWindow->GetEditorTabPage(), EditorParent());
        EXPECT_EQ(0, m_pWindow->GetTabBook()->getCurrent());

        Command(YOLTovanWindow::ID_VIEW_EDITOR);
        EXPECT_EQ(eViewModeEditor, m_pController->GetViewMode());
        // Modes 0 and 1 share the tab book and differ only in the current tab.
        EXPECT_EQ(1, m_pWindow->GetTabBook()->getCurrent());
        EXPECT_EQ(m_pWindow->GetEditorTabPage(), EditorParent());

        Command(YOLTovanWindow::ID_VIEW_SPLIT);
        EXPECT_EQ(eViewModeSceneAndEditor, m_pController->GetViewMode());
        // Split mode has no tab book; its getter must give null instead of a stale pointer.
        EXPECT_EQ(nullptr, m_pWindow->GetTabBook());
        EXPECT_EQ(m_pWindow->GetSplitTopPanel(), SceneParent());
        EXPECT_EQ(m_pWindow->GetSplitBottomPanel(), EditorParent());

        Command(YOLTovanWindow::ID_VIEW_FLOATING_SCENE);
        EXPECT_EQ(eViewModeFloatingScene, m_pController->GetViewMode());
        ASSERT_NE(nullptr, m_pController->GetFloatingScene());
        EXPECT_EQ(nullptr, m_pController->GetFloatingEditor());
        EXPECT_EQ(m_pController->GetFloatingScene(), SceneParent());
        // With the scene floating, the editor has the centre of the main window to itself.
        EXPECT_EQ(m_pWindow->GetCentrePanel(), EditorParent());
        EXPECT_EQ(nullptr, m_pWindow->GetSplitTopPanel());
        EXPECT_EQ(FXString("YOLTovan - 3D Scene Window"), m_pController->GetFloatingScene()->getTitle());

        Command(YOLTovanWindow::ID_VIEW_FLOATING_WINDOWS);
        EXPECT_EQ(eViewModeFloatingWindows, m_pController->GetViewMode());
        ASSERT_NE(nullptr, m_pController->GetFloatingEditor());
        // Going from mode 3 to mode 4 adds the editor window and leaves the scene in its floating
        // one.
        EXPECT_EQ(m_pController->GetFloatingScene(), SceneParent());
        EXPECT_EQ(m_pController->GetFloatingEditor(), EditorParent());
        EXPECT_EQ(FXString("YOLTovan - Editor Window"), m_pController->GetFloatingEditor()->getTitle());
        // With both frames floating, the main window shrinks to a narrow column; going back to
        // mode 0 below widens it to 900 again.
        EXPECT_EQ(350, m_pWindow->getWidth());

        Command(YOLTovanWindow::ID_VIEW_SCENE);
        EXPECT_EQ(eViewModeScene, m_pController->GetViewMode());
        EXPECT_EQ(nullptr, m_pController->GetFloatingScene());
        EXPECT_EQ(nullptr, m_pController->GetFloatingEditor());
        EXPECT_EQ(m_pWindow->GetSceneTabPage(), SceneParent());
        EXPECT_EQ(m_pWindow->GetEditorTabPage(), EditorParent());
        EXPECT_EQ(900, m_pWindow->getWidth());
        // The splitter position is read only after pending layout work has been processed.
        fox_test::Settle(m_pApp);
        EXPECT_EQ(YOLTovanWindow::kDockedTreesWidth, m_pWindow->GetMainSplitter()->getSplit(0));
    }

    // Pointer equality is the test: a rebuild would put a new floating window or tab book in place
    // of the old one.
    TEST_F(ViewerShellLayout, SameModeAgainChangesNothing)
    {
        Make();
        Command(YOLTovanWindow::ID_VIEW_FLOATING_SCENE);
        FloatingScene *pWindow = m_pController->GetFloatingScene();
        Command(YOLTovanWindow::ID_VIEW_FLOATING_SCENE);
        EXPECT_EQ(pWindow, m_pController->GetFloatingScene());
        FXTabBook *pBook = nullptr;
        Command(YOLTovanWindow::ID_VIEW_SCENE);
        pBook = m_pWindow->GetTabBook();
        Command(YOLTovanWindow::ID_VIEW_SCENE);
        EXPECT_EQ(pBook, m_pWindow->GetTabBook());
    }

    TEST_F(ViewerShellLayout, ClickingTheEditorTabRecordsModeOneWithoutRebuilding)
    {
        Make();
        FXTabBook *pBook = m_pWindow->GetTabBook();
        FXWindow *pScene = SceneParent();
        // The second argument makes FOX notify the tab book's target as a mouse click would;
        // without it the controller would not hear of the change.
        pBook->setCurrent(1, true);
        EXPECT_EQ(eViewModeEditor, m_pController->GetViewMode());
        EXPECT_EQ(pBook, m_pWindow->GetTabBook());
        // The scene frame still has its old parent, so the click recorded a mode without moving
        // any frame.
        EXPECT_EQ(pScene, SceneParent());
        pBook->setCurrent(0, true);
        EXPECT_EQ(eViewModeScene, m_pController->GetViewMode());
    }

    TEST_F(ViewerShellLayout, ViewEntriesAreCheckedByMode)
    {
        Make();
        EXPECT_TRUE(IsCommandEnabled(m_pWindow, YOLTovanWindow::ID_VIEW_FLOATING_WINDOWS));
        // The radio entry stands in for the menu's own entry, so that the update handler has a
        // sender to check or uncheck.
        auto *pPane = new FXMenuPane(m_pWindow);
        auto *pRadio = new FXMenuRadio(pPane, "Split Window", m_pWindow, YOLTovanWindow::ID_VIEW_SPLIT);
        // FOX sends updates like this when idle; sending one by hand makes the result immediate.
        m_pWindow->handle(pRadio, FXSEL(SEL_UPDATE, YOLTovanWindow::ID_VIEW_SPLIT), nullptr);
        EXPECT_FALSE(pRadio->getCheck());
        Command(YOLTovanWindow::ID_VIEW_SPLIT);
        m_pWindow->handle(pRadio, FXSEL(SEL_UPDATE, YOLTovanWindow::ID_VIEW_SPLIT), nullptr);
        EXPECT_TRUE(pRadio->getCheck());
        // Deletes the radio entry too, since a FOX window owns its children.
        delete pPane;
    }

    TEST_F(ViewerShellLayout, RenderModesNeedAScene)
    {
        Make();
        EXPECT_FALSE(IsCommandEnabled(m_pWindow, YOLTovanWindow::ID_RENDER_WIREFRAME));
        // The command is sent although its entry is disabled, to show that the handler itself
        // ignores it without a scene.
        Command(YOLTovanWindow::ID_RENDER_WIREFRAME);
        EXPECT_EQ(eRenderModeDefault, m_pController->GetTovanData()->GetRenderingMode());
        // An update for an id without a handler of its own is left to its sender.
        EXPECT_EQ(0, m_pWindow->handle(nullptr, FXSEL(SEL_UPDATE, YOLTovanWindow::ID_FILE_IMPORT), nullptr));
        EXPECT_FALSE(IsCommandEnabled(m_pWindow, YOLTovanWindow::ID_EDITOR_CLOSE));
    }

    TEST_F(ViewerShellLayout, TreeSplitStaysWithinTheWorkArea)
    {
        Make();
        const int nTask = m_pWindow->GetTaskListHeight();
        EXPECT_EQ(YOLTovanWindow::kDefaultTaskListHeight, nTask);
        // Leaves a work area of just 20 pixels above the task list, less than the tree splitter
        // would like.
        m_pWindow->resize(m_pWindow->getWidth(), nTask + 20);
        // Called directly so that the splits are recalculated at once, without waiting for a
        // resize event.
        m_pWindow->onResizeWindow(nullptr, 0, nullptr);
        // The upper tree pane stops at its minimum height, while the outer splitter takes the 20
        // pixels that are really there.
        EXPECT_EQ(YOLTovanWindow::kMinTreePane, m_pWindow->GetTreeSplitter()->getSplit(0));
        EXPECT_EQ(20, m_pWindow->GetTaskListSplitter()->getSplit(0));
    }

    TEST_F(ViewerShellLayout, SplitShareFollowsTheSplitter)
    {
        Make();
        Command(YOLTovanWindow::ID_VIEW_SPLIT);
        fox_test::Settle(m_pApp);
        // The share is measured against the height without the task list, not against the whole
        // window.
        const int nWork = m_pWindow->getHeight() - m_pWindow->GetTaskListHeight();
        // The conversion cuts off the fraction: a work height of 701 gives 350.
        EXPECT_EQ(int(0.5f * float(nWork)), m_pWindow->GetSplitWindowSplitter()->getSplit(0));
        m_pWindow->GetSplitWindowSplitter()->setSplit(0, nWork / 4);
        // setSplit moves the pane without notifying the target, so the message of a user's drag is
        // sent by hand.
        Send(m_pWindow, SEL_CHANGED, YOLTovanWindow::ID_SPLIT_WINDOW_SPLITTER);
        // The tolerance covers the integer division: a height of 702 gives 175 pixels, a share of
        // about 0.2493.
        EXPECT_NEAR(0.25f, m_pWindow->GetSplitWindowSplit(), 0.01f);
    }

    TEST_F(ViewerShellLayout, SeededModeIsRestoredAtStart)
    {
        // Has to come before Make, which builds the controller and runs the start-up events.
        shell_test::SeedRegistry({{"ViewMode", "3"}});
        Make();
        EXPECT_EQ(eViewModeFloatingScene, m_pController->GetViewMode());
        EXPECT_NE(nullptr, m_pController->GetFloatingScene());
    }

    // Stored modes run from 0 to 4; with 7 the viewer starts in mode 0 as if nothing had been
    // stored.
    TEST_F(ViewerShellLayout, OutOfRangeSeededModeChangesNothing)
    {
        shell_test::SeedRegistry({{"ViewMode", "7"}});
        Make();
        EXPECT_EQ(eViewModeScene, m_pController->GetViewMode());
    }

    TEST_F(ViewerShellLayout, QuittingInModeFourWritesNoMainWindowGeometry)
    {
        Make();
        Command(YOLTovanWindow::ID_VIEW_FLOATING_WINDOWS);
        // Entering mode 4 kept the normal geometry; mark it to see whether quitting writes it again.
        FXRegistry *pRegistry = m_pController->GetRegistry();
        // The value 1234 matches no real width here, so finding it afterwards proves that quitting
        // left the entry alone; the deleted entry shows the same by staying absent.
        pRegistry->writeIntEntry("Program", "MainWinWidth", 1234);
        pRegistry->deleteEntry("Program", "MainWinMaximized");
        // If quitting did store the geometry, 400 would replace the marker.
        m_pWindow->resize(400, 600);
        ASSERT_TRUE(Quit());
        delete m_pController;
        // Cleared so that TearDown does not delete the controller a second time.
        m_pController = nullptr;
        EXPECT_EQ(1234, shell_test::ReadInt("MainWinWidth", 0));
        EXPECT_FALSE(shell_test::HasEntry("MainWinMaximized"));
        EXPECT_FALSE(shell_test::HasEntry("MainWinFloatingWidth"));
        // Only the main window's geometry is held back: the mode, the task list height and the
        // scene window's size are still written.
        EXPECT_EQ(4, shell_test::ReadInt("ViewMode", -1));
        EXPECT_TRUE(shell_test::HasEntry("TaskListHeight"));
        EXPECT_TRUE(shell_test::HasEntry("SceneWinWidth"));
    }

    // The counterpart of the mode 4 test: with docked frames, the size at quitting is the one
    // stored.
    TEST_F(ViewerShellLayout, QuittingInModeZeroWritesTheGeometry)
    {
        Make();
        m_pWindow->resize(777, 650);
        ASSERT_TRUE(Quit());
        delete m_pController;
        m_pController = nullptr;
        EXPECT_EQ(777, shell_test::ReadInt("MainWinWidth", 0));
        EXPECT_EQ(650, shell_test::ReadInt("MainWinHeight", 0));
        EXPECT_TRUE(shell_test::HasEntry("MainWinMaximized"));
        EXPECT_EQ(YOLTovanWindow::kDefaultTaskListHeight, shell_test::ReadInt("TaskListHeight", 0));
    }
}
