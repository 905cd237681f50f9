// The dialog of a save that waits for another save of its file (the test holds the suite's lock on a file of two
// names, which a save rewrites in place): it shows the file, handles the program's events while the save waits,
// and Cancel gives the save up with the file as it was; a save let through goes on and the dialog goes once the
// program is idle; a save on another thread, or after the dialog is gone, asks nobody.
#include "SaveWaitDialog.h"

#include "FOXTestApp.h"
#include "FOXTestLoop.h"
#include "FOXTestModal.h"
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
