// The controller by messages: change broadcast order, the animation timer, the title, the compile-log box,
// the wait cursor, mouse modes, and quitting with editor tabs open.
#include "FOXTestMessages.h"
#include "FloatingScene.h"
#include "ShaderEditor.h"
#include "ShellTestSupport.h"
#include "TovanIcons.h"
#include "YOLTestScratch.h"
#include "TreeItem.h"

#include <gtest/gtest.h>

namespace
{
    using shell_test::CShellTest;

    // A tree list that records the change codes it receives.
    class CRecordingTree : public CTovanTreeList
    {
    public:
        // Trees and panels of a test write to one shared log, with entries such as
        // "container:3000". Comparing the whole log therefore checks who received a code and also
        // in which order.
        CRecordingTree(FXComposite *pParent, std::vector<std::string> *pLog, const std::string &sName)
            : CTovanTreeList(pParent, nullptr, 0, nullptr), m_Recorder(pLog, sName)
        {
        }
        long handle(FXObject *pSender, FXSelector sel, void *pData) override
        {
            // FOX sends SEL_UPDATE for its own interface updates too, so the type alone is not
            // enough: ids from 3000 up are recorded and end here, the rest go to the base class.
            if (FXSELTYPE(sel) == SEL_UPDATE && FXSELID(sel) >= 3000)
            {
                m_Recorder.Record(sel);
                return 1;
            }
            return CTovanTreeList::handle(pSender, sel, pData);
        }

    private:
        shell_test::CRecorder m_Recorder;
    };

    class ViewerShellBroadcast : public CShellTest
    {
    };

    TEST_F(ViewerShellBroadcast, CodesReachPanelsThenTreesAndReloadSavesTabsFirst)
    {
        Make();
        std::vector<std::string> vLog;
        // The panels are locals while the controller holds their addresses, so these have to be
        // taken back before the test returns. The two trees are children of the window and are
        // left to it.
        shell_test::CRecordingPanel main(&vLog, "main"), viewer1(&vLog, "viewer1"), viewer2(&vLog, "viewer2");
        auto *pContainer = new CRecordingTree(m_pWindow, &vLog, "container");
        auto *pSceneTree = new CRecordingTree(m_pWindow, &vLog, "scene");

        // Without panels only the trees hear the code.
        m_pController->SetContainerTreePanel(pContainer);
        m_pController->SetSceneTreePanel(pSceneTree);
        m_pController->HandleUpdate(CScene::eUpdateMaterial);
        EXPECT_EQ((std::vector<std::string>{"container:3000", "scene:3000"}), vLog);

        vLog.clear();
        m_pController->SetMainScenePanel(&main);
        m_pController->GetObjectViewerPanels() = {&viewer1, &viewer2};
        // The second code goes out after the first has reached all five receivers: five entries
        // with 3001, then five with 3003, never mixed.
        for (CScene::eUpdateType e : {CScene::eUpdateLight, CScene::eUpdateRedraw})
            m_pController->HandleUpdate(e);
        EXPECT_EQ(
            (std::vector<std::string>{"main:3001", "viewer1:3001", "viewer2:3001", "container:3001", "scene:3001",
                                      "main:3003", "viewer1:3003", "viewer2:3003", "container:3003", "scene:3003"}),
            vLog);

        // Reload: a modified tab with a file is saved before any receiver hears 3004.
        yol_test::CScratchDir dir;
        // The tab is saved once to give it a file and then changed, since reload is expected to
        // save a modified tab that has one.
        CShaderEditor *pEditor = m_pController->GetShaderEditor();
        CShaderTabPage *pTab = pEditor->AddNew(CShaderTabPage::eText);
        pTab->SaveToFile((dir / "a.txt").c_str());
        pTab->GetTextBox()->appendText(FXString("saved before reload"), true);
        // An unmodified tab would make the watcher log "main:saved" without any save having taken
        // place, so the test stops here in that case.
        ASSERT_TRUE(pTab->IsModified());
        vLog.clear();
        // Stands in for the main panel's receiver and reads the tab's state at the moment the code
        // arrives. A check after HandleUpdate would show that the tab was saved, but not that it
        // was saved first.
        struct SWatch : public FXObject
        {
            CShaderTabPage *pTab;
            std::vector<std::string> *pLog;
            long handle(FXObject *, FXSelector, void *) override
            {
                pLog->push_back(pTab->IsModified() ? "main:modified" : "main:saved");
                return 1;
            }
        } watch;
        watch.pTab = pTab;
        watch.pLog = &vLog;
        struct SPanel : public shell_test::CRecordingPanel
        {
            using CRecordingPanel::CRecordingPanel;
            FXObject *pReceiver = nullptr;
            // Redirects the broadcast from the panel to the watcher, so the panel's own name,
            // "unused", does not turn up in the log.
            FXObject *GetUpdateReceiver() override { return pReceiver; }
        } watchingPanel(&vLog, "unused");
        watchingPanel.pReceiver = &watch;
        m_pController->SetMainScenePanel(&watchingPanel);
        m_pController->GetObjectViewerPanels().clear();
        m_pController->HandleUpdate(CScene::eUpdateReload);
        EXPECT_EQ((std::vector<std::string>{"main:saved", "container:3004", "scene:3004"}), vLog);
        // The expected text has 19 characters; cutting there leaves out whatever the text box puts
        // after it, such as a line end.
        EXPECT_EQ("saved before reload", yol_test::ReadFileBytes(dir / "a.txt").substr(0, 19));

        // Both the recording panels and the watcher are about to go out of scope, so the
        // controller must let go of them here.
        m_pController->SetMainScenePanel(nullptr);
        m_pController->GetObjectViewerPanels().clear();
        m_pController->SetContainerTreePanel(nullptr);
        m_pController->SetSceneTreePanel(nullptr);
        pEditor->CloseAll();
    }

    class ViewerShellController : public CShellTest
    {
    };

    TEST_F(ViewerShellController, TitleTimerAndStatus)
    {
        Make();
        EXPECT_EQ(FXString("YOLTovan v1.7  - OpenGLES2"), m_pWindow->getTitle());
        EXPECT_EQ(FXString("YOLTovan v1.7  - OpenGLES2"), m_pController->GetTitle());

        // Play arms the 30 ms timer; a tick without a scene does not arm it again.
        m_pController->Play();
        EXPECT_TRUE(m_pApp->hasTimeout(m_pController, CTovanAppController::ID_ANIMATION));
        // The message sent next stands for the timer firing, and a FOX timeout that has fired is
        // no longer pending. Left in place, the one armed by Play would make the check below fail.
        m_pApp->removeTimeout(m_pController, CTovanAppController::ID_ANIMATION);
        Send(m_pController, SEL_TIMEOUT, CTovanAppController::ID_ANIMATION);
        EXPECT_FALSE(m_pApp->hasTimeout(m_pController, CTovanAppController::ID_ANIMATION));

        m_pController->SetStatus("Loading MEK ... ");
        EXPECT_EQ(FXString("Loading MEK ... "), m_pWindow->GetStatusBar()->getStatusLine()->getText());
    }

    TEST_F(ViewerShellController, ApiGivenToTheControllerIsStoredAndNamesTheTitle)
    {
        Make("DX9");
        EXPECT_EQ(eAPIDX9, m_pController->GetAPIType());
        EXPECT_EQ(FXString("YOLTovan v1.7  - DirectX9"), m_pWindow->getTitle());
        EXPECT_EQ(FXString("DX9"), m_pController->GetTovanData()->GetApiName());
    }

    TEST_F(ViewerShellController, UnknownStoredApiIsKeptAndMeansOpenGLES2)
    {
        // Has to come before Make, which builds the controller that takes the stored name.
        shell_test::SeedRegistry({{"API", "XYZ"}});
        Make();
        EXPECT_EQ(eAPIOGLES2, m_pController->GetAPIType());
        // Only the type falls back. The name stays "XYZ", so an unknown entry is not replaced by
        // the default.
        EXPECT_EQ(FXString("XYZ"), m_pController->GetTovanData()->GetApiName());
    }

    TEST_F(ViewerShellController, CompileLogBoxOnlyForACompileThatCouldNotRun)
    {
        Make();
        fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
        // The word "warning" in a log is not enough for a box.
        FXString sLog = "0:3: warning\nall fine\n";
        Send(m_pController, SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE, &sLog);
        EXPECT_TRUE(messages.Shown().empty());

        sLog = "compiling\nERROR: Failed to execute command line: kompil -x\nmore";
        Send(m_pController, SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE, &sLog);
        ASSERT_EQ(1u, messages.Shown().size());
        EXPECT_EQ("Compiler Error", messages.Shown()[0].sCaption);
        // The box text starts at the ERROR line: "compiling" before it is cut off, "more" after it
        // is kept.
        EXPECT_EQ("ERROR: Failed to execute command line: kompil -x\nmore", messages.Shown()[0].sText);
        // A temporary file that cannot be written stops the compile too.
        sLog = "ERROR: Could not write temp file /t/yolkompil-1.tmp (No such file or directory). Please check temp "
               "dir in Preferences.\n";
        Send(m_pController, SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE, &sLog);
        // The list of shown boxes grows over the test, so this one is the second, at index 1.
        ASSERT_EQ(2u, messages.Shown().size());
        EXPECT_EQ("Compiler Error", messages.Shown()[1].sCaption);
        EXPECT_EQ(std::string(sLog.text()), messages.Shown()[1].sText);
        // The controller is the editor's log receiver, so the strings sent by hand above arrive
        // where the editor's output is directed.
        EXPECT_EQ(m_pController, m_pController->GetShaderEditor()->GetOutputLogReceiver());
    }

    TEST_F(ViewerShellController, ErrorBoxEndsOnlyAWaitCursorTheControllerBegan)
    {
        Make();
        fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
        m_pController->ErrorMesageBox("Error", "no wait cursor");
        // With no cursor begun there is nothing to end: the depth stays 0 and does not drop to -1.
        EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
        {
            CWaitCursorScope scope(m_pController);
            EXPECT_EQ(1, m_pController->GetWaitCursorDepth());
            m_pController->ErrorMesageBox("Error", "ends the operation's cursor");
            EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
        }
        // The box has already ended the cursor that this scope began. The scope's destructor must
        // not end it again, or the depth would be -1 here.
        EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
        {
            CWaitCursorScope outer(m_pController);
            CWaitCursorScope inner(m_pController);
            // Scopes nest by counting, so the inner one's end leaves the outer one's cursor in
            // force until that ends too.
            EXPECT_EQ(2, m_pController->GetWaitCursorDepth());
        }
        EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
        EXPECT_EQ(2u, messages.Shown().size());
    }

    TEST_F(ViewerShellController, MouseModesSetCursorsOnThePanelsThatExist)
    {
        Make();
        // No panel: the mode is recorded, first-person needs a main panel.
        m_pController->SetMouseMode_Rotate();
        EXPECT_EQ(CTovanAppController::eMouseRotate, m_pController->GetMouseMoveMode());
        m_pController->SetMouseMode_Quake();
        // The refused call leaves the earlier mode, Rotate, in place instead of falling back to
        // Select.
        EXPECT_EQ(CTovanAppController::eMouseRotate, m_pController->GetMouseMoveMode());

        std::vector<std::string> vLog;
        shell_test::CRecordingPanel main(&vLog, "main"), viewer(&vLog, "viewer");
        m_pController->SetMainScenePanel(&main);
        m_pController->GetObjectViewerPanels() = {&viewer};
        m_pController->SetMouseMode_Pan();
        EXPECT_EQ(TovanIcons::ppCursor[TovanIcons::eCursorPan], main.m_pCursor);
        EXPECT_EQ(TovanIcons::ppCursor[TovanIcons::eCursorPan], viewer.m_pCursor);
        m_pController->SetMouseMode_Zoom();
        EXPECT_EQ(TovanIcons::ppCursor[TovanIcons::eCursorZoom], viewer.m_pCursor);
        m_pController->SetMouseMode_Quake();
        EXPECT_EQ(CTovanAppController::eMouseFirstPerson, m_pController->GetMouseMoveMode());
        // First-person mode hides the pointer by giving the main panel a blank cursor, and the
        // panel itself is told of the mode, which m_nQuake records.
        EXPECT_EQ(m_pController->GetBlankCursor(), main.m_pCursor);
        EXPECT_EQ(1, main.m_nQuake);
        m_pController->ExitQuakeMode();
        // Leaving first-person goes to Select with the arrow, and not back to Zoom, the mode
        // before it.
        EXPECT_EQ(CTovanAppController::eMouseSelect, m_pController->GetMouseMoveMode());
        EXPECT_EQ(m_pApp->getDefaultCursor(DEF_ARROW_CURSOR), main.m_pCursor);
        EXPECT_EQ(0, main.m_nQuake);
        EXPECT_EQ(1, m_pController->GetBlankCursor()->getWidth());

        // The main window's mouse-mode entries: enabled only with a main panel, checked by mode.
        EXPECT_TRUE(IsCommandEnabled(m_pWindow, YOLTovanWindow::ID_MOUSE_SELECT));
        // Besides disabling the entries, this drops the addresses of two locals.
        m_pController->SetMainScenePanel(nullptr);
        m_pController->GetObjectViewerPanels().clear();
        EXPECT_FALSE(IsCommandEnabled(m_pWindow, YOLTovanWindow::ID_MOUSE_SELECT));
        Command(YOLTovanWindow::ID_MOUSE_ZOOM);
        // The command is sent straight to the window although the entry is disabled, so its
        // handler has to refuse as well. The controller's own SetMouseMode_Rotate, by contrast,
        // worked without a panel at the top of this test.
        EXPECT_EQ(CTovanAppController::eMouseSelect, m_pController->GetMouseMoveMode());
    }

    class ViewerShellQuit : public CShellTest
    {
    };

    TEST_F(ViewerShellQuit, ModifiedUntitledTabAsksAndCancelKeepsTheWindow)
    {
        Make();
        CShaderTabPage *pTab = m_pController->GetShaderEditor()->AddNew(CShaderTabPage::eText);
        // The tab has text but was never saved to a file, so quitting cannot simply write it and
        // has to ask.
        pTab->GetTextBox()->appendText(FXString("unsaved"), true);
        {
            // Each script of answers lives in its own block, so the Cancel given here is gone
            // before the next one answers No, and the count of shown boxes starts again from zero.
            fox_test::CScriptedMessages messages(MBOX_CLICKED_CANCEL);
            EXPECT_FALSE(Quit());
            ASSERT_EQ(1u, messages.Shown().size());
            EXPECT_EQ("Save Changes", messages.Shown()[0].sCaption);
            EXPECT_EQ("Changes to " + std::string(pTab->GetLabel(false).text()) + " have not yet been saved. Save now?",
                      messages.Shown()[0].sText);
            EXPECT_EQ(FXuint(MBOX_SAVE_CANCEL_DONTSAVE), messages.Shown()[0].uButtons);
        }
        // Cancel has to keep the tab as well as the window, or the text would be lost although the
        // quit was called off.
        EXPECT_EQ(1, m_pController->GetShaderEditor()->NumTabs());
        {
            fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
            EXPECT_TRUE(Quit()); // Don't Save closes the tab, then the window
            EXPECT_EQ(1u, messages.Shown().size());
        }
    }
}
