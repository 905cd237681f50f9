// The leak check of a sanitizer build judges a program's own memory whatever the libraries it loads keep: a library
// not the suite's stays mapped to the end after its dlclose, wherever it lies, so the blocks its globals reach are
// still reached and its frames keep their module name, which a suppression by library name matches. The suite's own
// modules unload as in a real host: a block only their globals reached is reported, and loaded again they start
// afresh.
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

TEST(LeakCheck, a_library_not_the_suites_stays_mapped_the_suites_module_unloads_and_the_programs_leak_fails_it)
{
#ifndef YOL_KEPT_BLOCK_HOST
    GTEST_SKIP() << "the leak check runs in sanitizer builds";
#else
    const yol_test::CScratchDir dir;
    // The tests' suppressions (those scripts/test-env.sh names), alone and with the test libraries' names.
    const std::string sSystem = yol_test::ReadFileBytes(YOL_LSAN_SUPPRESSIONS);
    ASSERT_NE(sSystem.find("leak:libxcb.so"), std::string::npos);
    const std::string sWith = dir / "with.txt", sWithout = dir / "without.txt";
    ASSERT_TRUE(
        yol_test::WriteFileBytes(sWith, sSystem + "leak:libYOLTestForeignKeptBlock.so\nleak:libYOLTestKeptBlock.so\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sWithout, sSystem));
    // The stand-in for a GL driver in a folder of its own, outside the system's library folders, as
    // LIBGL_DRIVERS_PATH names one; the stand-in for libGL loads it.
    const std::string sDriver = dir / "dri/libYOLTestForeignKeptBlock.so";
    ASSERT_TRUE(std::filesystem::create_directory(dir / "dri"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sDriver, yol_test::ReadFileBytes(YOL_FOREIGN_KEPT_BLOCK_LIBRARY)));

    const char *const kLeaks = "ERROR: LeakSanitizer: detected memory leaks";
    const struct
    {
        const char *pszCase;
        std::vector<std::string> vArgs;
        bool bNamed; // the libraries' names among the suppressions
        int nStatus;
        const char *pszCalls;                              // the library's count of calls at each of its loads
        std::vector<const char *> vInReport, vNotInReport; // a passing run has nothing on standard error
    } aCases[] = {
        {"the driver, its lost blocks suppressed by name",
         {sDriver, "--through", YOL_FOREIGN_LOADER},
         true,
         0,
         "1 2 3\n",
         {},
         {}},
        {"the program's own leak",
         {sDriver, "--through", YOL_FOREIGN_LOADER, "--leak"},
         true,
         1,
         "1 2 3\n",
         {kLeaks, "Direct leak of 32 byte(s)", "LoseABlock"},
         {"64 byte", "192 byte"}},
        {"the driver's lost blocks unsuppressed, named",
         {sDriver, "--through", YOL_FOREIGN_LOADER},
         false,
         1,
         "1 2 3\n",
         {kLeaks, "Direct leak of 192 byte(s) in 3 object(s)", "in YOLTestKeepBlocks"},
         {"128 byte", "<unknown module>"}},
        // Unloaded, the module takes its global along: the block it kept is lost at each unload, and its frames are
        // of no module, so not even its name hides them.
        {"the suite's module, unloaded each time",
         {YOL_KEPT_BLOCK_LIBRARY},
         true,
         1,
         "1 1 1\n",
         {kLeaks, "<unknown module>", "SUMMARY: AddressSanitizer: 576 byte(s) leaked in 6 allocation(s)."},
         {}},
        // Loaded by a static object's destructor, after the static objects constructed later are gone: the
        // program's first dlopen (the loader's) came before.
        {"the driver loaded as the program ends",
         {sDriver, "--through", YOL_FOREIGN_LOADER, "--at-exit"},
         true,
         0,
         "1 2 3\n",
         {},
         {}},
        {"the suite's module loaded as the program ends",
         {YOL_KEPT_BLOCK_LIBRARY, "--at-exit"},
         true,
         1,
         "1 1 1\n",
         {kLeaks, "SUMMARY: AddressSanitizer: 576 byte(s) leaked in 6 allocation(s)."},
         {"ERROR: AddressSanitizer"}},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        const yol_test::SRun run =
            yol_test::RunProgram(YOL_KEPT_BLOCK_HOST, c.vArgs, LeakChecked(dir.Path(), c.bNamed ? sWith : sWithout));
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

TEST(LeakCheck, a_library_is_known_as_the_suites_by_its_own_mark_wherever_it_lies_and_however_it_is_named)
{
#ifndef YOL_UNLOAD_PROBE
    GTEST_SKIP() << "the leak check runs in sanitizer builds";
#else
    namespace fs = std::filesystem;
    const yol_test::CScratchDir dir;
    // The system's libXext (which needs libX11): a link to it from elsewhere, and a copy of it elsewhere, as GL
    // libraries put in a folder named by LD_LIBRARY_PATH. The suite's module: a link to it, a copy of it.
    const std::string sSystem = fs::canonical(YOL_SYSTEM_XEXT);
    const std::string sLink = dir / "libXextLink.so", sCopy = dir / "libXext.so.6";
    ASSERT_EQ(symlink(sSystem.c_str(), sLink.c_str()), 0);
    ASSERT_TRUE(yol_test::WriteFileBytes(sCopy, yol_test::ReadFileBytes(sSystem)));
    const std::string sModule = YOL_KEPT_BLOCK_LIBRARY, sModuleFolder = fs::path(sModule).parent_path();
    const std::string sModuleName = fs::path(sModule).filename();
    const std::string sModuleLink = dir / "libModuleLink.so", sModuleCopy = dir / "module/libYOLTestKeptBlock.so";
    ASSERT_EQ(symlink(sModule.c_str(), sModuleLink.c_str()), 0);
    ASSERT_TRUE(fs::create_directory(dir / "module"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sModuleCopy, yol_test::ReadFileBytes(sModule)));
    const std::string sModuleRelative = fs::relative(sModule, dir.Path());
    ASSERT_NE(sModuleRelative.find('/'), std::string::npos);
    const struct
    {
        const char *pszCase;
        std::string sLoad, sCheck;
        std::string sLibraryPath; // LD_LIBRARY_PATH, when set
        const char *pszState;
    } aCases[] = {
        {"the system's library", sSystem, sSystem, "", "mapped\n"},
        {"the system's library through a link elsewhere", sLink, sLink, "", "mapped\n"},
        {"a copy of it elsewhere", sCopy, sCopy, "", "mapped\n"},
        {"the system's library that copy took along", sCopy, "libX11.so.6", "", "mapped\n"},
        {"a copy of it by its name through LD_LIBRARY_PATH", "libXext.so.6", sCopy, dir.Path(), "mapped\n"},
        {"the suite's module by its full path", sModule, sModule, "", "unloaded\n"},
        {"the suite's module by a relative path", sModuleRelative, sModuleRelative, "", "unloaded\n"},
        {"the suite's module through a link", sModuleLink, sModuleLink, "", "unloaded\n"},
        {"a copy of the suite's module elsewhere", sModuleCopy, sModuleCopy, "", "unloaded\n"},
        {"the suite's module by its name through LD_LIBRARY_PATH", sModuleName, sModule, sModuleFolder, "unloaded\n"},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        yol_test::SRunOptions opt = LeakChecked(dir.Path(), YOL_LSAN_SUPPRESSIONS);
        if (!c.sLibraryPath.empty())
            opt.vEnv.push_back({"LD_LIBRARY_PATH", c.sLibraryPath});
        const yol_test::SRun run = yol_test::RunProgram(YOL_UNLOAD_PROBE, {c.sLoad, c.sCheck}, opt);
        EXPECT_EQ(run.nStatus, 0) << run.sErr;
        EXPECT_EQ(run.sOut, c.pszState) << run.sErr;
        EXPECT_EQ(run.sErr, "");
    }
#endif
}
