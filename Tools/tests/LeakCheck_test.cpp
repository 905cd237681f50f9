// The leak check of a sanitizer build judges a program's own memory whatever the libraries it loads keep: a library
// it unloads (dlclose) stays mapped to the end, so the blocks its globals reach are still reached and its frames keep
// their module name, which a suppression by library name matches.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

TEST(LeakCheck, a_library_unloaded_before_the_check_is_judged_by_its_name_and_the_programs_leak_still_fails_it)
{
#ifndef YOL_KEPT_BLOCK_HOST
    GTEST_SKIP() << "the leak check runs in sanitizer builds";
#else
    const yol_test::CScratchDir dir;
    // The tests' suppressions (those scripts/test-env.sh names), alone and with the test library's name.
    const std::string sSystem = yol_test::ReadFileBytes(YOL_LSAN_SUPPRESSIONS);
    ASSERT_NE(sSystem.find("leak:libxcb.so"), std::string::npos);
    const std::string sWith = dir / "with.txt", sWithout = dir / "without.txt";
    ASSERT_TRUE(yol_test::WriteFileBytes(sWith, sSystem + "leak:libYOLTestKeptBlock.so\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sWithout, sSystem));

    const char *const kLeaks = "ERROR: LeakSanitizer: detected memory leaks";
    const struct
    {
        const char *pszCase;
        bool bNamed;   // the library's name among the suppressions
        bool bOwnLeak; // the program loses a block of its own (--leak)
        int nStatus;
        std::vector<const char *> vInReport, vNotInReport; // a passing run has nothing on standard error
    } aCases[] = {
        {"the library's blocks, its lost one suppressed by name", true, false, 0, {}, {}},
        {"the program's own leak", true, true, 1, {kLeaks, "Direct leak of 32 byte(s)", "LoseABlock"}, {"64 byte"}},
        {"the library's lost block unsuppressed, named",
         false,
         false,
         1,
         {kLeaks, "Direct leak of 64 byte(s)", "in YOLTestKeepBlocks"},
         {"128 byte", "<unknown module>"}},
    };
    const char *pszAsan = std::getenv("ASAN_OPTIONS");
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        std::vector<std::string> vArgs = {YOL_KEPT_BLOCK_LIBRARY};
        if (c.bOwnLeak)
            vArgs.push_back("--leak");
        const yol_test::SRun run = yol_test::RunProgram(
            YOL_KEPT_BLOCK_HOST, vArgs,
            {dir.Path(),
             {{"ASAN_OPTIONS", std::string(pszAsan ? pszAsan : "") + ":detect_leaks=1"},
              {"LSAN_OPTIONS", "suppressions=" + (c.bNamed ? sWith : sWithout) + ":print_suppressions=0"}},
             ""});
        EXPECT_EQ(run.nStatus, c.nStatus) << run.sErr;
        if (c.nStatus == 0)
        {
            EXPECT_EQ(run.sErr, "");
        }
        for (const char *psz : c.vInReport)
            EXPECT_NE(run.sErr.find(psz), std::string::npos) << psz << "\n" << run.sErr;
        for (const char *psz : c.vNotInReport)
            EXPECT_EQ(run.sErr.find(psz), std::string::npos) << psz << "\n" << run.sErr;
    }
#endif
}
