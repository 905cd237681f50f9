// The leak check of a sanitizer build judges a program's own memory whatever the system's libraries keep: a system
// library it unloads (dlclose) stays mapped to the end, so the blocks its globals reach are still reached and its
// frames keep their module name, which a suppression by library name matches. Any other module unloads as in a real
// host: a block only its globals reached is reported, and loaded again it starts afresh.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#ifdef YOL_KEPT_BLOCK_HOST
namespace
{
    // The environment of a leak-checked run with the suppressions in the file sSuppressions.
    yol_test::SRunOptions LeakChecked(const std::string &sDir, const std::string &sSuppressions)
    {
        const char *pszAsan = std::getenv("ASAN_OPTIONS");
        return {sDir,
                {{"ASAN_OPTIONS", std::string(pszAsan ? pszAsan : "") + ":detect_leaks=1"},
                 {"LSAN_OPTIONS", "suppressions=" + sSuppressions + ":print_suppressions=0"}},
                ""};
    }
}
#endif

TEST(LeakCheck, a_system_library_unloaded_is_judged_by_its_name_a_plug_in_unloads_and_the_programs_leak_fails_it)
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
        bool bPlugIn;  // the host opens it as a plug-in, not kept mapped as a system library
        bool bOwnLeak; // the program loses a block of its own (--leak)
        int nStatus;
        const char *pszCalls;                              // the library's count of calls at each of its three loads
        std::vector<const char *> vInReport, vNotInReport; // a passing run has nothing on standard error
    } aCases[] = {
        {"the library's blocks, its lost ones suppressed by name", true, false, false, 0, "1 2 3\n", {}, {}},
        {"the program's own leak",
         true,
         false,
         true,
         1,
         "1 2 3\n",
         {kLeaks, "Direct leak of 32 byte(s)", "LoseABlock"},
         {"64 byte", "192 byte"}},
        {"the library's lost blocks unsuppressed, named",
         false,
         false,
         false,
         1,
         "1 2 3\n",
         {kLeaks, "Direct leak of 192 byte(s) in 3 object(s)", "in YOLTestKeepBlocks"},
         {"128 byte", "<unknown module>"}},
        // Unloaded, the library takes its global along: the block it kept is lost at each unload, and its frames
        // are of no module, so not even its name hides them.
        {"a plug-in unloaded each time",
         true,
         true,
         false,
         1,
         "1 1 1\n",
         {kLeaks, "<unknown module>", "SUMMARY: AddressSanitizer: 576 byte(s) leaked in 6 allocation(s)."},
         {}},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        std::vector<std::string> vArgs = {YOL_KEPT_BLOCK_LIBRARY};
        if (c.bPlugIn)
            vArgs.push_back("--plug-in");
        if (c.bOwnLeak)
            vArgs.push_back("--leak");
        const yol_test::SRun run =
            yol_test::RunProgram(YOL_KEPT_BLOCK_HOST, vArgs, LeakChecked(dir.Path(), c.bNamed ? sWith : sWithout));
        EXPECT_EQ(run.nStatus, c.nStatus) << run.sErr;
        EXPECT_EQ(run.sOut, c.pszCalls);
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

TEST(LeakCheck, the_system_library_is_known_by_its_files_real_path_in_the_systems_library_folders)
{
#ifndef YOL_UNLOAD_PROBE
    GTEST_SKIP() << "the leak check runs in sanitizer builds";
#else
    const yol_test::CScratchDir dir;
    // The system's libXext (which needs libX11): a link to it from elsewhere, and a copy of it elsewhere.
    const std::string sSystem = std::filesystem::canonical(YOL_SYSTEM_XEXT);
    const std::string sLink = dir / "libXextLink.so", sCopy = dir / "libXext.so.6";
    ASSERT_EQ(symlink(sSystem.c_str(), sLink.c_str()), 0);
    ASSERT_TRUE(yol_test::WriteFileBytes(sCopy, yol_test::ReadFileBytes(sSystem)));
    const struct
    {
        const char *pszCase;
        std::string sLoad, sCheck;
        const char *pszState;
    } aCases[] = {
        {"the system's library", sSystem, sSystem, "mapped\n"},
        {"the system's library through a link elsewhere", sLink, sLink, "mapped\n"},
        {"a copy of it elsewhere", sCopy, sCopy, "unloaded\n"},
        {"the system's library that copy took along", sCopy, "libX11.so.6", "mapped\n"},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        const yol_test::SRun run =
            yol_test::RunProgram(YOL_UNLOAD_PROBE, {c.sLoad, c.sCheck}, LeakChecked(dir.Path(), YOL_LSAN_SUPPRESSIONS));
        EXPECT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_EQ(run.sOut, c.pszState) << run.sErr;
        EXPECT_EQ(run.sErr, "");
    }
#endif
}
