// The test programs' child runner: a program gets this process's environment with the run's settings applied and a
// HOME of its own; the test program runs with a HOME of its own too.
#include "YOLTestProgram.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(RunProgram, TheChildGetsTheEnvironmentWithTheRunsSettingsApplied)
{
    setenv("YOL_KEPT", "kept", 1);
    setenv("YOL_GONE", "gone", 1);
    setenv("YOL_CHANGED", "old", 1);
    yol_test::SRunOptions opt;
    // Set, unset, replaced, and a name given twice, where the later setting wins.
    opt.vEnv = {
        {"YOL_NEW", "new"}, {"YOL_GONE", ""}, {"YOL_CHANGED", "new"}, {"YOL_TWICE", "first"}, {"YOL_TWICE", "second"}};
    const yol_test::SRun r = yol_test::RunProgram(
        "/bin/sh",
        {"-c", "echo \"$YOL_KEPT ${YOL_GONE-unset} $YOL_CHANGED $YOL_NEW $YOL_TWICE\"; env | grep -c '^YOL_CHANGED='"},
        opt);
    unsetenv("YOL_KEPT");
    unsetenv("YOL_GONE");
    unsetenv("YOL_CHANGED");
    EXPECT_EQ(0, r.nStatus) << r.sErr;
    EXPECT_EQ("kept unset new new second\n1\n", r.sOut);
}

// Every program a test starts gets a settings folder of its own: neither the user's nor this test program's nor
// another run's; it is empty, writable and gone when the run ends. A HOME the test names is kept.
TEST(RunProgram, EachRunGetsAHomeOfItsOwnUnlessTheTestNamesOne)
{
    const char *pszUser = std::getenv("HOME");
    const std::string sTestHome = pszUser ? pszUser : "";
    const char *pszScript = "ls -A \"$HOME\"; touch \"$HOME/x\" && echo \"$HOME $FOXDIR\"";
    const yol_test::SRun first = yol_test::RunProgram("/bin/sh", {"-c", pszScript});
    const yol_test::SRun second = yol_test::RunProgram("/bin/sh", {"-c", pszScript});
    ASSERT_EQ(0, first.nStatus) << first.sErr;
    ASSERT_EQ(0, second.nStatus) << second.sErr;
    const std::string sFirst = first.sOut.substr(0, first.sOut.find(' '));
    const std::string sSecond = second.sOut.substr(0, second.sOut.find(' '));
    EXPECT_EQ(sFirst + " " + sFirst + "\n", first.sOut) << "empty at the start, and FOXDIR names it too";
    EXPECT_EQ(sSecond + " " + sSecond + "\n", second.sOut);
    EXPECT_NE(sFirst, sSecond);
    EXPECT_NE(sTestHome, sFirst);
    EXPECT_FALSE(std::filesystem::exists(sFirst));

    yol_test::SRunOptions opt;
    opt.vEnv = {{"HOME", "/given"}};
    EXPECT_EQ("/given\n", yol_test::RunProgram("/bin/sh", {"-c", "echo \"$HOME\""}, opt).sOut);
}

// The test program itself runs with a HOME of its own, not the user's, which what the code under test starts
// inherits.
TEST(TestProgram, RunsWithAHomeOfItsOwn)
{
    const char *pszHome = std::getenv("HOME");
    ASSERT_NE(nullptr, pszHome);
    const passwd *pUser = getpwuid(getuid());
    ASSERT_NE(nullptr, pUser);
    EXPECT_NE(std::filesystem::path(pUser->pw_dir), std::filesystem::path(pszHome));
    EXPECT_STREQ(pszHome, std::getenv("FOXDIR"));
    EXPECT_TRUE(std::filesystem::is_directory(pszHome));
}
