// The one FOX application of a GUI test program, made on first use in a clean per-user setting: HOME and
// FOXDIR point to a fresh temporary folder and the display is an Xvfb server of the test program's own.
#include "FOXTestApp.h"

#include "FOXTestMessages.h"
#include "FOXTestX11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
    struct SState
    {
        std::function<FXApp *()> fnCreate;
        std::string sHome;
        std::unique_ptr<fox_test::CXvfbServer> pServer;
        FXApp *pApp = nullptr;
        bool bTried = false;
    };

    SState &State()
    {
        static SState s;
        return s;
    }

    // Tears everything down after the last test.
    class CAppEnvironment : public testing::Environment
    {
    public:
        void TearDown() override
        {
            SState &s = State();
            delete s.pApp;
            s.pApp = nullptr;
            s.pServer.reset();
            if (!s.sHome.empty())
            {
                std::error_code ec;
                std::filesystem::remove_all(s.sHome, ec);
            }
        }
    };

    testing::Environment *const g_pEnvironment = testing::AddGlobalTestEnvironment(new CAppEnvironment);

    // FXApp keeps the argument vector it was given: it lives as long as the program.
    int g_nArgc = 1;
    char g_szProgram[] = "FOXTestApp";
    char *g_apszArgv[] = {g_szProgram, nullptr};
}

FXApp *fox_test::TestApp()
{
    SState &s = State();
    if (s.bTried)
        return s.pApp;
    s.bTried = true;
    // A box that no script answers fails the test instead of waiting for a click.
    SetDefaultMessageAnswerer(FailUnansweredMessage);

    // A clean per-user and system setting folder.
    std::string sTemplate = testing::TempDir() + "foxtest_XXXXXX";
    if (!mkdtemp(sTemplate.data()))
        return nullptr;
    s.sHome = sTemplate;
    setenv("HOME", s.sHome.c_str(), 1);
    setenv("FOXDIR", s.sHome.c_str(), 1);

    // A display of this test program's own, so tests running side by side never share pointer or focus.
    s.pServer = std::make_unique<CXvfbServer>();
    if (s.pServer->Running())
        setenv("DISPLAY", s.pServer->Display().c_str(), 1);
    else if (!std::getenv("DISPLAY"))
        return nullptr;

    s.pApp = s.fnCreate ? s.fnCreate() : new FXApp("FOXTestApp", "Tessaline Technologies");
    s.pApp->init(g_nArgc, g_apszArgv);
    s.pApp->create();
    (void)g_pEnvironment;
    return s.pApp;
}

void fox_test::SetTestAppFactory(std::function<FXApp *()> fnCreate)
{
    State().fnCreate = std::move(fnCreate);
}

const std::string &fox_test::TestHome()
{
    return State().sHome;
}

void fox_test::ClearRegistry()
{
    if (FXApp *pApp = State().pApp)
        pApp->reg().clear();
}

void fox_test::CAppTest::SetUp()
{
    m_pApp = TestApp();
    if (!m_pApp)
        GTEST_SKIP() << "no X display";
    ClearRegistry();
}

void fox_test::Settle(FXApp *pApp)
{
    pApp->flush(true);
    pApp->runWhileEvents();
    pApp->repaint();
    pApp->flush(true);
}
