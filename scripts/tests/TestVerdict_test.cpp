// The test command's verdict (scripts/test-verdict.sh) on a small GoogleTest project built with the sanitizers
// (tests/verdict/): each of its cases run by CTest alone, then judged. A clean pass and a clean skip for a privilege
// pass the run; a skip for anything else, a failure and a privilege skip followed by a leak or a failing exit fail
// it, each named under the verdict's heading for it.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    constexpr const char *kResults = "Testing/Temporary/LastTestResults.xml"; // where the verdict reads the run

    constexpr const char *kPrivilege = "=== skipped for a privilege this run lacks (these do not fail the run):";
    constexpr const char *kFailedAfterPrivilege =
        "=== these tests skipped for a privilege this run lacks, then failed (the run fails):";
    constexpr const char *kOtherSkip = "=== these tests were skipped, so the run fails";
    constexpr const char *kFailedAlone = "=== these tests failed, also alone (the run fails):";

    struct SCase
    {
        const char *pszTest;    // the case of the project, run alone
        int nVerdict;           // the verdict's exit status
        const char *pszHeading; // the heading the test is named under (null: none)
        const char *pszEntry;   // the entry under it
    };

    const SCase kCases[] = {
        {"Cases.clean_pass", 0, nullptr, nullptr},
        {"Cases.privilege_skip", 0, kPrivilege, "Cases.privilege_skip: needs root: mounting a small tmpfs\n"},
        {"Cases.missing_package", 1, kOtherSkip,
         "Cases.missing_package: python3-collada is not installed\n    (apt-get install python3-collada)\n"},
        {"Cases.failure_before_skip", 1, kFailedAlone, "Cases.failure_before_skip\n"},
        {"Cases.leak_after_privilege_skip", 1, kFailedAfterPrivilege,
         "Cases.leak_after_privilege_skip: run again alone, it ended with status 1 and a sanitizer report, after its "
         "skip (needs root: mounting a small tmpfs)\n    ==" /* the LeakSanitizer report's first line follows */},
        {"Cases.exit_status_after_privilege_skip", 1, kFailedAfterPrivilege,
         "Cases.exit_status_after_privilege_skip: run again alone, it ended with status 3, after its skip (needs "
         "root: mounting a small tmpfs)\n"},
    };

    // The test command's sanitizer settings, the leak check on whatever the caller set.
    std::vector<std::pair<std::string, std::string>> SanitizerEnv()
    {
        const char *pszAsan = std::getenv("ASAN_OPTIONS");
        return {{"ASAN_OPTIONS", std::string(pszAsan ? pszAsan : "") + ":detect_leaks=1"}};
    }

    yol_test::SRun RunTool(const std::string &sProgram, const std::vector<std::string> &vArgs, const std::string &sDir)
    {
        return yol_test::RunProgram(sProgram, vArgs, {sDir, SanitizerEnv(), ""});
    }
} // namespace

TEST(TestVerdict, judges_each_case_of_a_sanitizer_build_by_its_exit_and_output)
{
    const yol_test::CScratchDir dir;
    const std::string sBuild = dir / "build";
    const yol_test::SRun configure =
        RunTool(YOL_CMAKE,
                {"-S", YOL_VERDICT_PROJECT, "-B", sBuild, "-G", YOL_GENERATOR, "-DCMAKE_MAKE_PROGRAM=" YOL_MAKE_PROGRAM,
                 "-DCMAKE_CXX_COMPILER=" YOL_CXX, "-DCMAKE_BUILD_TYPE=Debug"},
                dir.Path());
    ASSERT_EQ(configure.nStatus, 0) << configure.sOut << configure.sErr;
    const yol_test::SRun build = RunTool(YOL_CMAKE, {"--build", sBuild, "-j", "2"}, dir.Path());
    ASSERT_EQ(build.nStatus, 0) << build.sOut << build.sErr;

    // Without a run there is nothing to judge: the verdict fails.
    const yol_test::SRun none = RunTool(YOL_VERDICT_SCRIPT, {sBuild}, dir.Path());
    EXPECT_EQ(none.nStatus, 1) << none.sOut << none.sErr;
    EXPECT_NE(none.sOut.find("=== no test results in "), std::string::npos) << none.sOut;

    for (const SCase &c : kCases)
    {
        SCOPED_TRACE(c.pszTest);
        RunTool(YOL_CTEST, {"-R", std::string("^") + c.pszTest + "$", "--output-junit", kResults}, sBuild);
        const yol_test::SRun verdict = RunTool(YOL_VERDICT_SCRIPT, {sBuild}, dir.Path());
        EXPECT_EQ(verdict.nStatus, c.nVerdict) << verdict.sOut << verdict.sErr;
        if (!c.pszHeading)
        {
            EXPECT_EQ(verdict.sOut, "");
            continue;
        }
        const size_t nHeading = verdict.sOut.find(std::string(c.pszHeading));
        ASSERT_NE(nHeading, std::string::npos) << verdict.sOut;
        const size_t nLineEnd = verdict.sOut.find('\n', nHeading);
        EXPECT_EQ(verdict.sOut.compare(nLineEnd + 1, std::string(c.pszEntry).size(), c.pszEntry), 0) << verdict.sOut;
        for (const char *pszOther : {kPrivilege, kFailedAfterPrivilege, kOtherSkip, kFailedAlone})
        {
            if (pszOther != c.pszHeading)
            {
                EXPECT_EQ(verdict.sOut.find(pszOther), std::string::npos) << "only its own heading\n" << verdict.sOut;
            }
        }
    }
}
