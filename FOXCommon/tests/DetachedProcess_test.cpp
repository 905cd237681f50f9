// Starting programs by argument vector: arguments intact, descriptors not inherited, failed starts told.
#include "DetachedProcess.h"

#include "FakeViewer.h"
#include "YOLTestScratch.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
    TEST(StartDetachedProcess, PassesEveryArgumentIntactWithoutAShell)
    {
        yol_test::CScratchDir dir;
        const std::string sProgram = foxcommon_test::MakeRecordingProgram(dir.Path(), "viewer");
        // Holds quotes, blanks, a backslash and other characters a shell would act on, then an
        // empty argument, which must not get lost. Had a shell seen the first one, its touch
        // commands would have created x and y.
        const std::vector<std::string> vArgs = {sProgram, dir / "a \"b\" $(touch x) `touch y` 'c' \\d;e|f&g.pdf", "",
                                                "--option=two words"};
        ASSERT_EQ(EStartResult::Started, StartDetachedProcess(vArgs));
        // The recording leaves out the program's own name, so the comparison starts at the second
        // element.
        EXPECT_EQ(std::vector<std::string>(vArgs.begin() + 1, vArgs.end()),
                  foxcommon_test::RecordedArguments(sProgram));
        // The files are looked for in the scratch directory and in the current one, where a bare
        // touch would put them.
        EXPECT_NE(0, access((dir / "x").c_str(), F_OK));
        EXPECT_NE(0, access("x", F_OK));
        EXPECT_NE(0, access("y", F_OK));
    }

    TEST(StartDetachedProcess, TheProgramInheritsNoDescriptorAboveStandardError)
    {
        yol_test::CScratchDir dir;
        const int fd = open((dir / "held").c_str(), O_WRONLY | O_CREAT, 0644); // inheritable
        // Descriptors 0 to 2 are the standard ones, which this test does not cover.
        ASSERT_GE(fd, 3);
        const std::string sProgram = dir / "probe";
        // The script looks up the number it gets as $1 among its own open descriptors. It creates
        // the .done file last, so once that exists the answer in .args is complete.
        yol_test::WriteFileBytes(sProgram, "#!/bin/sh\n"
                                           "if [ -e /proc/$$/fd/$1 ]; then r=open; else r=closed; fi\n"
                                           "printf '%s' \"$r\" > '" +
                                               sProgram +
                                               ".args'\n"
                                               ": > '" +
                                               sProgram + ".done'\n");
        chmod(sProgram.c_str(), 0755);
        ASSERT_EQ(EStartResult::Started, StartDetachedProcess({sProgram, std::to_string(fd)}));
        EXPECT_EQ(std::vector<std::string>{"closed"}, foxcommon_test::RecordedArguments(sProgram));
        // Closed only after the answer is in: closed before the start, the descriptor could not be
        // inherited and the test would prove nothing.
        close(fd);
    }

    TEST(StartDetachedProcess, AProgramThatCannotRunIsAFailedStart)
    {
        yol_test::CScratchDir dir;
        yol_test::WriteFileBytes(dir / "not-executable", "#!/bin/sh\n");
        // Without an execute bit the file exists but cannot be run, unlike the missing one.
        chmod((dir / "not-executable").c_str(), 0644);
        EXPECT_EQ(EStartResult::ExecFailed, StartDetachedProcess({dir / "missing", "arg"}));
        EXPECT_EQ(EStartResult::ExecFailed, StartDetachedProcess({dir / "not-executable"}));
        // A bare name without a slash, where the cases above give full paths.
        EXPECT_EQ(EStartResult::ExecFailed, StartDetachedProcess({"no-such-program-on-path-4711"}));
        // An empty vector names no program at all and must be reported in the same way.
        EXPECT_EQ(EStartResult::ExecFailed, StartDetachedProcess({}));
    }
}
