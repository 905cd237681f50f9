// The notice of a save that waits for another save of its file, through the output file's lock: in a status line
// and in a window's title while the save waits, gone once the program is idle again; nothing from a save on
// another thread, nor once the notice is destroyed.
#include "SaveWaitNotice.h"

#include "FOXTestApp.h"
#include "YOLTOutputFile.h"
#include "YOLTestHeldLock.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

namespace
{
    class SaveWaitNoticeTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            m_pWindow = new FXMainWindow(m_pApp, "Tool", nullptr, nullptr, DECOR_ALL, 100, 100, 400, 200);
            m_pStatusBar = new FXStatusBar(m_pWindow, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);
            m_pWindow->create();
            m_pWindow->show(PLACEMENT_DEFAULT);
            fox_test::Settle(m_pApp);
            // A file of two names is rewritten in place, under the lock.
            ASSERT_TRUE(yol_test::WriteFileBytes(m_sTarget, "old"));
            ASSERT_EQ(0, link(m_sTarget.c_str(), (m_dir / "other name.mek").c_str()));
        }
        void TearDown() override { delete m_pWindow; }

        // Saves the target while the test holds its lock, on this thread or another; the saves that waited.
        int SaveWhileHeld(bool bOtherThread = false)
        {
            yol_test::CLockHeldUntilASaveWaits lock(m_sTarget);
            EXPECT_TRUE(lock.Held());
            const auto save = [this] { EXPECT_TRUE(YOLTWriteFile(m_sTarget.c_str(), "new", 3)); };
            if (bOtherThread)
                std::thread(save).join();
            else
                save();
            return lock.Waits();
        }
        std::string Notice() const { return "Waiting for another save of " + m_sTarget + " to end ..."; }
        std::string Title() const { return m_pWindow->getTitle().text(); }

        yol_test::CScratchDir m_dir;
        const std::string m_sTarget = m_dir / "model.mek";
        FXMainWindow *m_pWindow = nullptr;
        FXStatusBar *m_pStatusBar = nullptr;
    };

    TEST_F(SaveWaitNoticeTest, AStatusLineShowsItUntilItsNextUpdate)
    {
        FXStatusLine *pLine = m_pStatusBar->getStatusLine();
        pLine->setNormalText("Ready.");
        CSaveWaitNotice notice(pLine);
        ASSERT_EQ(1, SaveWhileHeld());
        EXPECT_EQ(Notice(), pLine->getText().text());
        m_pApp->forceRefresh();
        EXPECT_STREQ("Ready.", pLine->getText().text());

        // A save on another thread leaves the widgets alone.
        ASSERT_EQ(1, SaveWhileHeld(true));
        EXPECT_STREQ("Ready.", pLine->getText().text());
        EXPECT_EQ("new", yol_test::ReadFileBytes(m_dir / "other name.mek"));
    }

    TEST_F(SaveWaitNoticeTest, AWindowTitleShowsItUntilTheProgramIsIdle)
    {
        {
            CSaveWaitNotice notice(m_pWindow);
            ASSERT_EQ(1, SaveWhileHeld());
            EXPECT_EQ("Tool - " + Notice(), Title());
            fox_test::Settle(m_pApp);
            EXPECT_EQ("Tool", Title());

            // A title the program gives the window meanwhile stays.
            ASSERT_EQ(1, SaveWhileHeld());
            m_pWindow->setTitle("Tool: b.yol");
            fox_test::Settle(m_pApp);
            EXPECT_EQ("Tool: b.yol", Title());
        }
        // Gone with its window: the saves tell nobody.
        ASSERT_EQ(1, SaveWhileHeld());
        EXPECT_EQ("Tool: b.yol", Title());
    }
}
