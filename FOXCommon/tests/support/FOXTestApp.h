// The one FOX application of a GUI test program, made on first use in a clean per-user setting: HOME and
// FOXDIR point to a fresh temporary folder and the display is an Xvfb server of the test program's own.
#pragma once

#include <fx.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fox_test
{
    // The application, created, initialised and created on its display at the first call; null when no X
    // server can be had (no Xvfb on PATH and no DISPLAY). At the end of the test program it is deleted, its
    // server stopped and its folder removed. Tests skip without it:
    //     FXApp *pApp = fox_test::TestApp();
    //     if (!pApp) GTEST_SKIP() << "no X display";
    // Its registry starts empty; ClearRegistry() empties it again between tests that read settings. From the first
    // call on, a message box that no script answers fails the running test (FailUnansweredMessage).
    FXApp *TestApp();

    // Makes the application with fnCreate instead of FXApp("FOXTestApp", "Tessaline Technologies"); for
    // programs with an application class of their own. Call before the first TestApp().
    void SetTestAppFactory(std::function<FXApp *()> fnCreate);

    // The temporary folder that HOME and FOXDIR name (empty before TestApp()).
    const std::string &TestHome();

    // Empties the application's settings registry in memory.
    void ClearRegistry();

    // Base of GUI test fixtures: m_pApp is the test application, its registry emptied; the test is skipped when
    // no display can be had. A fixture with a SetUp of its own calls this one first and returns when skipped:
    //     void SetUp() override
    //     {
    //         fox_test::CAppTest::SetUp();
    //         if (IsSkipped())
    //             return;
    //         ...
    //     }
    class CAppTest : public testing::Test
    {
    protected:
        void SetUp() override;
        FXApp *m_pApp = nullptr;
    };

    // Handles every pending event and repaint of the application and waits for the server to catch up.
    void Settle(FXApp *pApp);
}
