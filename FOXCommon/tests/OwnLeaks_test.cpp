// The leak check of a sanitizer build sees a GUI program's own leak where its code runs beneath the toolkit: in a
// handler the event loop calls and in a toolkit thread. A program that loses nothing passes under the same
// suppressions, whatever the toolkit, the X libraries and the fonts keep.
#include "FOXTestX11.h"
#include "YOLTestProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

TEST(GuiLeakCheck, a_programs_own_leak_in_a_handler_or_a_toolkit_thread_fails_the_run_and_none_passes)
{
#ifndef FOXCOMMON_OWN_LEAKS
    GTEST_SKIP() << "the leak check runs in sanitizer builds";
#else
    const char *const kLeaks = "ERROR: LeakSanitizer: detected memory leaks";
    const struct
    {
        const char *pszMode;
        int nStatus;
        std::vector<const char *> vInReport; // a passing run has nothing on standard error
    } aCases[] = {
        {"handler",
         1,
         {kLeaks, "Direct leak of 77 byte(s)", "in LoseInHandler", "SUMMARY: AddressSanitizer: 77 byte(s)"}},
        {"thread",
         1,
         {kLeaks, "Direct leak of 66 byte(s)", "in LoseInThread", "SUMMARY: AddressSanitizer: 66 byte(s)"}},
        {"none", 0, {}},
    };
    // The tests' environment: the suppressions and options scripts/test-env.sh gives.
    const char *pszAsan = std::getenv("ASAN_OPTIONS");
    yol_test::SRunOptions opt;
    opt.vEnv = {{"ASAN_OPTIONS", std::string(pszAsan ? pszAsan : "") + ":detect_leaks=1"},
                {"LSAN_OPTIONS", "suppressions=" YOL_LSAN_SUPPRESSIONS ":print_suppressions=0"}};
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszMode);
        fox_test::CProgramOnOwnDisplay program(FOXCOMMON_OWN_LEAKS, {c.pszMode}, opt);
        if (!program.Started())
            GTEST_SKIP() << "no Xvfb";
        EXPECT_EQ(program.WaitExit(60000), c.nStatus) << program.Stderr();
        if (c.nStatus == 0)
        {
            EXPECT_EQ(program.Stderr(), "");
        }
        for (const char *psz : c.vInReport)
            EXPECT_NE(program.Stderr().find(psz), std::string::npos) << psz << "\n" << program.Stderr();
    }
#endif
}
