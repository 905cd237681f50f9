// The command-line programs of every folder side by side, run as a user would: -h and --help print the
// program's help on standard output and exit 0; the programs that draw in an X window, started without a
// display, say so and exit 1; output that cannot be written fails the run.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    struct SProgram
    {
        const char *pszPath; // in the build folder
        const char *pszHelp; // the help's first line
        const char *pszNoX;  // what it prints (on either stream) without a display; null: it needs none
    };

    const SProgram kPrograms[] = {
        {"collada/Collada2MEK", "Usage\n-----\nCollada2MEK -i=", nullptr},
        {"viewer/gobo_dump", "Usage: gobo_dump FILE...\n", nullptr},
        {"Tools/mek_summary", "Usage: mek_summary FILE...\n", nullptr},
        {"viewer/render_scene", "usage: render_scene [--size=WxH]", "open display"},
        {"max/maxhost", "Usage: maxhost [--igame-version A.B.C.D|none] --plugin NAME|FILE", nullptr},
        {"maya/mayahost", "Usage: mayahost (--build 7|8|8.5|2008|2009 | --plugin FILE)", nullptr},
        {"shadereditor/kompil_standin", "usage: kompil_standin SOURCE OUTPUT -v|-f", nullptr},
        {"embedded/GlesInit", "Usage: GlesInit\n", "Error: Unable to open X display\n"},
        {"embedded/GlesTriangle", "Usage: GlesTriangle\n", "Error: Unable to open X display\n"},
        {"embedded/VgInit", "Usage: VgInit\n", "Error: Unable to open X display\nVgInit finished."},
        {"embedded/VgTriangle", "Usage: VgTriangle\n", "Error: Unable to open X display\nVgTriangle finished."},
    };

    std::string Program(const SProgram &p)
    {
        return std::string(YOL_BINARY_DIR) + "/" + p.pszPath;
    }
} // namespace

TEST(ProgramHelp, h_and_help_print_the_help_and_exit_0)
{
    for (const SProgram &p : kPrograms)
    {
        for (const char *pszWord : {"-h", "--help"})
        {
            SCOPED_TRACE(std::string(p.pszPath) + " " + pszWord);
            // Without a display: asking for help needs none.
            const yol_test::SRun r = yol_test::RunProgram(Program(p), {pszWord}, {"", {{"DISPLAY", ""}}, ""});
            EXPECT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
            EXPECT_EQ(r.sOut.rfind(p.pszHelp, 0), 0u) << r.sOut;
            EXPECT_EQ(r.sErr, "");
        }
    }
}

TEST(ProgramHelp, window_programs_without_a_display_say_so_and_exit_1)
{
    for (const SProgram &p : kPrograms)
    {
        if (!p.pszNoX)
            continue;
        // No DISPLAY at all, and one that names no X server.
        for (const char *pszDisplay : {"", ":65000"})
        {
            SCOPED_TRACE(std::string(p.pszPath) + " DISPLAY=" + pszDisplay);
            const yol_test::SRun r =
                yol_test::RunProgram(Program(p), {"in.mek", "out.png"}, {"", {{"DISPLAY", pszDisplay}}, ""});
            EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
            EXPECT_NE((r.sOut + r.sErr).find(p.pszNoX), std::string::npos) << r.sOut << r.sErr;
            EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        }
    }
}

// An argument a program does not take: the usage goes to standard error, not into the output a caller reads as
// the program's result, and the run fails.
TEST(ProgramHelp, a_wrong_argument_prints_the_usage_on_standard_error)
{
    const struct
    {
        const char *pszPath;
        std::vector<std::string> vArgs;
        const char *pszUsage;
    } kRuns[] = {
        {"shadereditor/kompil_standin", {"in.glsl", "out.o", "-v", "--bogus"}, "usage: kompil_standin SOURCE OUTPUT"},
        {"shadereditor/kompil_standin", {"in.glsl", "out.o"}, "usage: kompil_standin SOURCE OUTPUT"},
        {"viewer/gobo_dump", {}, "Usage: gobo_dump FILE...\n"},
    };
    const yol_test::CScratchDir home;
    for (const auto &run : kRuns)
    {
        SCOPED_TRACE(run.pszPath);
        const yol_test::SRun r = yol_test::RunProgram(std::string(YOL_BINARY_DIR) + "/" + run.pszPath, run.vArgs,
                                                      {home.Path(), {{"HOME", home.Path()}, {"DISPLAY", ""}}, ""});
        EXPECT_NE(r.nStatus, 0);
        EXPECT_EQ(r.sOut, "");
        EXPECT_EQ(r.sErr.rfind(run.pszUsage, 0), 0u) << r.sErr;
    }
}

// Output that cannot be written is a failure: every command-line program, its standard output on a full disk,
// ends with a non-zero status and says so on standard error.
TEST(ProgramHelp, lost_standard_output_fails_the_run_with_a_message)
{
    std::vector<std::pair<std::string, std::string>> vRuns; // program, the words that make it print
    for (const SProgram &p : kPrograms)
        if (!p.pszNoX || std::string(p.pszPath) == "viewer/render_scene")
            vRuns.push_back({p.pszPath, "--help"});
    vRuns.push_back({"xvucompiler/XVUCompiler", "-version"});
    const yol_test::CScratchDir home;
    for (const auto &run : vRuns)
    {
        SCOPED_TRACE(run.first);
        const std::string sName = run.first.substr(run.first.rfind('/') + 1);
        const yol_test::SRun r = yol_test::RunProgram(
            "/bin/sh",
            {"-c", "exec \"$0\" " + run.second + " >/dev/full", std::string(YOL_BINARY_DIR) + "/" + run.first},
            {"", {{"DISPLAY", ""}, {"HOME", home.Path()}}, ""});
        EXPECT_NE(r.nStatus, 0);
        EXPECT_NE(r.sErr.find(sName + ": cannot write standard output: No space left on device\n"), std::string::npos)
            << r.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
    }
}
