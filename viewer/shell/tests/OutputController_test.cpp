// The three output controllers: every call of each kind, against the task list and the status line.
#include "OutputControllers.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    // Status and Rows read the status line and the task list directly, not through the controller
    // under test, so a dropped call shows up as unchanged text or as no new row. Each test calls
    // Make() before it uses them.
    class OutputController : public shell_test::CShellTest
    {
    protected:
        FXString Status() const { return m_pWindow->GetStatusBar()->getStatusLine()->getText(); }
        size_t Rows() const { return m_pController->GetTaskList()->GetItems().size(); }

        // Every call once, as the scene model makes them.
        void CallAll(COutputController *pOut)
        {
            // Two messages in one string become two rows, and the trailing newline adds none. With
            // one row from each of the three calls below, the total is 2 + 1 + 1 + 1 = 5.
            pOut->TaskListAddItemParseGOBOString("ERROR: 0:3: x\nWARNING: y\n", "a.gobo", 9);
            pOut->TaskListAddItemParseMSFXString("a.fx(2): error z", "a.fx", 8);
            pOut->TaskListAddItem("plain", TaskListType::eWarning);
            pOut->TaskListAddItem("about a file", "b.vert", 1, 12, TaskListType::eError);
        }
    };

    TEST_F(OutputController, MainWindowsControllerFillsTheTaskListAndStatusLine)
    {
        Make();
        COutputController *pOut = m_pController->GetOutputController();
        CallAll(pOut);
        const auto &vItems = m_pController->GetTaskList()->GetItems();
        // An ASSERT, because the checks below index up to vItems[4] and must not run on a shorter
        // list.
        ASSERT_EQ(5u, vItems.size());
        EXPECT_EQ(FXString("a.gobo"), vItems[0].sFile);
        EXPECT_EQ(FXString("plain"), vItems[3].sText);
        EXPECT_EQ(TaskListType::eWarning, vItems[3].eKind);
        EXPECT_EQ(FXString("b.vert"), vItems[4].sFile);
        EXPECT_EQ(12, vItems[4].nLine);
        EXPECT_EQ(CShaderTabPage::eGLSLESVertex, vItems[4].eTabType);
        // vItems refers to the list's own rows, so they are read before this call empties it.
        pOut->TaskListClearAllItems();
        EXPECT_EQ(0u, Rows());

        pOut->StatusSet("Working");
        EXPECT_EQ(FXString("Working"), Status());
        pOut->StatusLoadingEffects();
        EXPECT_EQ(FXString("Loading Effects ... "), Status());
        pOut->StatusLoadingEffectsFile("/abs/e.gobo");
        EXPECT_EQ(FXString("Loading Effects ... /abs/e.gobo"), Status());
        // A relative path is shown with the current directory and a slash in front; the absolute
        // one above is shown unchanged.
        pOut->StatusLoadingEffectsFile("rel.gobo");
        EXPECT_EQ("Loading Effects ... " + FXSystem::getCurrentDirectory() + "/rel.gobo", Status());
        pOut->StatusReady();
        EXPECT_EQ(FXString("Ready."), Status());
    }

    TEST_F(OutputController, ObjectViewerShowsOnlyFixedStatusTexts)
    {
        Make();
        COutputController *pOut = COutputControllerObjectViewer::Instance(m_pController);
        // Passing null still returns the one shared instance, and the status checks below need it
        // to go on using the controller from the first call.
        EXPECT_EQ(pOut, COutputControllerObjectViewer::Instance(nullptr));
        m_pController->SetStatus("before");
        CallAll(pOut);
        pOut->TaskListClearAllItems();
        pOut->StatusSet("ignored");
        EXPECT_EQ(0u, Rows());
        EXPECT_EQ(FXString("before"), Status());
        pOut->StatusLoadingEffectsFile("x.gobo");
        EXPECT_EQ(FXString("Loading Object Viewer."), Status());
        // The marker text is set again because the previous call left the same text that the next
        // one must write; without it the check could not tell whether StatusLoadingEffects did
        // anything.
        m_pController->SetStatus("before");
        pOut->StatusLoadingEffects();
        EXPECT_EQ(FXString("Loading Object Viewer."), Status());
        pOut->StatusReady();
        EXPECT_EQ(FXString("Ready."), Status());
    }

    TEST_F(OutputController, NullDropsEverything)
    {
        Make();
        COutputController *pOut = COutputControllerNull::Instance();
        EXPECT_EQ(pOut, COutputControllerNull::Instance());
        // The marker must survive every call below, including StatusReady, which replaces the text
        // in the other two controllers.
        m_pController->SetStatus("before");
        CallAll(pOut);
        pOut->StatusSet("x");
        pOut->StatusLoadingEffects();
        pOut->StatusLoadingEffectsFile("x");
        pOut->StatusReady();
        pOut->TaskListClearAllItems();
        EXPECT_EQ(0u, Rows());
        EXPECT_EQ(FXString("before"), Status());
    }
}
