// The animation timer on an injected millisecond clock: rate x elapsed per tick, across the clock's wrap, and
// no new tick without a scene or without play.
#include "ShellTestSupport.h"
#include "TovanUtils.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    int64_t g_nNowMs = 0;

    void FakeClock(int64_t &nSeconds, int64_t &nMicroseconds)
    {
        nSeconds = g_nNowMs / 1000;
        nMicroseconds = (g_nNowMs % 1000) * 1000;
    }

    class ViewerShellAnimation : public shell_test::CShellTest
    {
    protected:
        void TearDown() override
        {
            TovanUtils::SetClock(nullptr);
            shell_test::CShellTest::TearDown();
        }

        // Opens the ten-frame fixture scene in the controller.
        CScene *OpenFixture()
        {
            viewer_test::WriteSceneFixture(m_dir / "anim.mek", 0);
            auto *pScene = new CScene(m_pController, (m_dir / "anim.mek").c_str());
            m_pController->SetScene(pScene);
            return pScene;
        }
        bool Armed() const { return m_pApp->hasTimeout(m_pController, CTovanAppController::ID_ANIMATION); }
        void Tick(int nAfterMs)
        {
            g_nNowMs += nAfterMs;
            m_pApp->removeTimeout(m_pController, CTovanAppController::ID_ANIMATION);
            Send(m_pController, SEL_TIMEOUT, CTovanAppController::ID_ANIMATION);
        }

        yol_test::CScratchDir m_dir;
    };

    TEST_F(ViewerShellAnimation, EachTickAdvancesRateTimesElapsed)
    {
        TovanUtils::SetClock(FakeClock);
        g_nNowMs = 1000000;
        Make();
        CScene *pScene = OpenFixture();
        ASSERT_EQ(10.0f, pScene->GetTotalFrames());
        ASSERT_EQ(10u, m_pController->GetAnimationInterval());
        m_pController->GetTovanData()->SetPlay(true);
        EXPECT_TRUE(Armed());
        EXPECT_EQ(uint32_t(1000000), m_pController->GetLastAnimationTick());

        Tick(30);
        EXPECT_NEAR(0.3f, pScene->GetCurrentFrame(), 1e-5f);
        EXPECT_TRUE(Armed());
        Tick(30);
        EXPECT_NEAR(0.6f, pScene->GetCurrentFrame(), 1e-5f);

        // Play cleared: the next tick changes nothing and arms no further tick.
        m_pController->GetTovanData()->SetPlay(false);
        Tick(30);
        EXPECT_NEAR(0.6f, pScene->GetCurrentFrame(), 1e-5f);
        EXPECT_FALSE(Armed());
    }

    TEST_F(ViewerShellAnimation, ElapsedTimeSurvivesTheClockWrap)
    {
        TovanUtils::SetClock(FakeClock);
        // 4294967 s is 4294967000 ms: 290 ms later the 32-bit clock reads 4294967290, 30 ms after that 24.
        g_nNowMs = 4294967290LL;
        Make();
        CScene *pScene = OpenFixture();
        m_pController->GetTovanData()->SetPlay(true);
        EXPECT_EQ(4294967290u, m_pController->GetLastAnimationTick());
        Tick(30);
        EXPECT_EQ(24u, TovanUtils::GetTimeNow());
        EXPECT_NEAR(0.3f, pScene->GetCurrentFrame(), 1e-5f);
        EXPECT_EQ(24u, m_pController->GetLastAnimationTick());
    }
}
