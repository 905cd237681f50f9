// The dialog of a save that waits for another save of its file (the test holds the suite's lock on a file of two
// names, which a save rewrites in place): it shows the file, handles the program's events while the save waits (a
// window uncovered meanwhile is painted again as an idle program's is), and Cancel gives the save up with the file
// as it was; a save let through goes on and the dialog goes once the program is idle; a save on another thread, or
// after the dialog is gone, asks nobody.
#include "SaveWaitDialog.h"

#include "FOXTestApp.h"
#include "FOXTestLoop.h"
#include "FOXTestModal.h"
#include "FOXTestOtherClient.h"
#include "YOLTOutputFile.h"
#include "YOLTestHeldLock.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace
{
    // How long a loop may run for the program to become idle: a bound for a run that fails, never reached
    // otherwise.
    constexpr FXuint kIdleMs = 10000;

    class SaveWaitDialogTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            m_pWindow = new FXMainWindow(m_pApp, "Tool", nullptr, nullptr, DECOR_ALL, 100, 100, 400, 200);
            m_pWindow->create();
            m_pWindow->show(PLACEMENT_DEFAULT);
            fox_test::Settle(m_pApp);
            ASSERT_TRUE(yol_test::WriteFileBytes(m_sTarget, "old"));
            ASSERT_EQ(0, link(m_sTarget.c_str(), m_sOtherName.c_str()));
        }
        void TearDown() override { delete m_pWindow; }

        // Saves "new" over the target: its errno, 0 on success.
        static int Save(const std::string &sPath)
        {
            errno = 0;
            return YOLTWriteFile(sPath.c_str(), "new", 3) ? 0 : errno;
        }

        yol_test::CScratchDir m_dir;
        const std::string m_sTarget = m_dir / "model\x1b[31m.mek";
        const std::string m_sOtherName = m_dir / "other name.mek";
        FXMainWindow *m_pWindow = nullptr;
    };

    TEST_F(SaveWaitDialogTest, CancelGivesTheSaveUpAndTheFileStaysAsItWas)
    {
        CSaveWaitDialog wait(m_pApp);
        yol_test::CHeldLock lock(m_sTarget);
        ASSERT_TRUE(lock.Held());
        FXString sText, sTitle;
        bool bModal = false;
        fox_test::CModalScript script(m_pApp);
        script.Cancel(
            [&](FXWindow *pModal)
            {
                bModal = pModal == wait.Dialog();
                sTitle = static_cast<FXTopWindow *>(pModal)->getTitle();
                if (FXLabel *pLabel = dynamic_cast<FXLabel *>(pModal->getFirst()))
                    sText = pLabel->getText();
            });
        EXPECT_EQ(ECANCELED, Save(m_sTarget));
        EXPECT_EQ(1, script.Ended()) << "the script's timeout ran while the save waited";
        EXPECT_TRUE(bModal);
        EXPECT_EQ("Waiting for another save", sTitle);
        // The name escaped, as every program prints it.
        const std::string sShown = m_dir / "model\\x1b[31m.mek";
        EXPECT_EQ("Waiting for another save of " + sShown + " to end ...", std::string(sText.text()));
        EXPECT_EQ(nullptr, wait.Dialog());
        EXPECT_EQ("old", yol_test::ReadFileBytes(m_sTarget));
        EXPECT_EQ("old", yol_test::ReadFileBytes(m_sOtherName));
        EXPECT_STREQ("the save was cancelled", SaveFailureReason(ECANCELED));
        EXPECT_STREQ(std::strerror(EACCES), SaveFailureReason(EACCES));
    }

    TEST_F(SaveWaitDialogTest, ASaveLetThroughGoesOnAndTheDialogGoesOnceTheProgramIsIdle)
    {
        CSaveWaitDialog wait(m_pApp);
        yol_test::CHeldLock lock(m_sTarget);
        ASSERT_TRUE(lock.Held());
        fox_test::CModalScript script(m_pApp);
        // The other save ends while the dialog is up; the step's command leaves the dialog as it is.
        script.Then(FXWindow::ID_SHOW, [&](FXWindow *) { lock.Release(); });
        EXPECT_EQ(0, Save(m_sTarget));
        EXPECT_EQ(1, script.Ended());
        EXPECT_EQ("new", yol_test::ReadFileBytes(m_sOtherName));
        ASSERT_NE(nullptr, wait.Dialog());
        // Idle: the loop runs until the dialog is gone, at most kIdleMs.
        EXPECT_TRUE(fox_test::RunUntil(
            m_pApp, [&] { return wait.Dialog() == nullptr; }, kIdleMs));
    }

    // A window that is uncovered, or whose content changes, while its save waits for another save is painted and
    // laid out by the end of that ask, as an idle program's would be: nothing is left for later asks.
    TEST_F(SaveWaitDialogTest, AWindowUncoveredWhileItsSaveWaitsIsPaintedAtOnce)
    {
        // A window of many widgets, each an X window of its own with a repaint of its own, and a label whose text
        // changes while the save waits.
        FXVerticalFrame *pColumn = new FXVerticalFrame(m_pWindow, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        FXMatrix *pGrid = new FXMatrix(pColumn, 12, MATRIX_BY_COLUMNS | LAYOUT_FILL_X);
        for (int i = 0; i < 120; ++i)
            new FXButton(pGrid, FXStringFormat("B%d", i));
        FXLabel *pChanged = new FXLabel(pColumn, "short");
        pColumn->create();
        m_pWindow->resize(640, 360);
        fox_test::Settle(m_pApp);
        fox_test::COtherClient other;
        ASSERT_TRUE(other.Connected());
        const fox_test::SPixels before = other.Read(pGrid->id());
        ASSERT_GT(before.nWidth, 0);

        CSaveWaitDialog wait(m_pApp);
        yol_test::CHeldLock lock(m_sTarget);
        ASSERT_TRUE(lock.Held());
        bool bCovered = false, bStale = false;
        fox_test::CModalScript script(m_pApp);
        script.Then(FXWindow::ID_SHOW,
                    [&](FXWindow *)
                    {
                        // Another program's window over the whole grid, then gone: the grid shows it until it is
                        // painted again. Then the label changes, which asks for a layout.
                        FXint x = 0, y = 0;
                        pGrid->translateCoordinatesTo(x, y, m_pApp->getRootWindow(), 0, 0);
                        other.Cover(x, y, pGrid->getWidth(), pGrid->getHeight(), FXRGB(255, 0, 255));
                        bCovered = other.Read(pGrid->id()).At(1, 1) == FXRGB(255, 0, 255);
                        other.Uncover();
                        bStale = other.Read(pGrid->id()) != before;
                        pChanged->setText("a much longer text than before");
                        lock.Release();
                    });
        EXPECT_EQ(0, Save(m_sTarget));
        EXPECT_EQ(1, script.Ended());
        ASSERT_TRUE(bCovered && bStale) << "the covering window did not reach the grid";

        // The dialog stands over the middle of the window: the rest of the grid shows what it showed before.
        ASSERT_NE(nullptr, wait.Dialog());
        FXint nDialogX = 0, nDialogY = 0;
        wait.Dialog()->translateCoordinatesTo(nDialogX, nDialogY, pGrid, 0, 0);
        const fox_test::SPixels after = other.Read(pGrid->id());
        ASSERT_EQ(before.nWidth, after.nWidth);
        ASSERT_EQ(before.nHeight, after.nHeight);
        int nCompared = 0, nStale = 0;
        for (int y = 0; y < after.nHeight; ++y)
            for (int x = 0; x < after.nWidth; ++x)
            {
                if (x >= nDialogX && x < nDialogX + wait.Dialog()->getWidth() && y >= nDialogY &&
                    y < nDialogY + wait.Dialog()->getHeight())
                    continue;
                ++nCompared;
                nStale += after.At(x, y) != before.At(x, y) ? 1 : 0;
            }
        EXPECT_GT(nCompared, after.nWidth * after.nHeight / 2);
        EXPECT_EQ(0, nStale) << "pixels of the grid not painted again while the save waited";
        EXPECT_EQ(pChanged->getDefaultWidth(), pChanged->getWidth()) << "the changed label was not laid out";
    }

    TEST_F(SaveWaitDialogTest, ASaveOnAnotherThreadOrAfterTheDialogIsGoneAsksNobody)
    {
        {
            CSaveWaitDialog wait(m_pApp);
            yol_test::CLockHeldUntilASaveWaits lock(m_sTarget);
            ASSERT_TRUE(lock.Held());
            int nError = -1;
            std::thread([&] { nError = Save(m_sTarget); }).join();
            EXPECT_EQ(0, nError);
            EXPECT_EQ(1, lock.Waits());
            EXPECT_EQ(nullptr, wait.Dialog());
        }
        ASSERT_TRUE(yol_test::WriteFileBytes(m_sOtherName, "old"));
        yol_test::CLockHeldUntilASaveWaits lock(m_sTarget);
        ASSERT_TRUE(lock.Held());
        EXPECT_EQ(0, Save(m_sTarget));
        EXPECT_EQ(1, lock.Waits());
        EXPECT_EQ("new", yol_test::ReadFileBytes(m_sOtherName));
        EXPECT_EQ(nullptr, m_pApp->getModalWindow());
    }
}
