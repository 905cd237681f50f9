// The test programs' child runner: a program gets this process's environment with the run's settings applied.
#include "YOLTestProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
