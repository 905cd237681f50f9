// The real YOLKompilEditor ended by a terminating signal while a compile runs, on its own X server with a fresh
// HOME: a background compile of a GLSL ES shader and a compile of an effect file through the compile dialog. The
// compiler writes its files, says so through a FIFO and waits to be killed, so the signal always comes mid-compile.
// No scratch file of the compile is left, and the compiler ends with the program.
#include "FOXTestX11.h"
#include "YOLTestFullDisk.h"
#include "YOLTestProcessEnded.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstring>
#include <set>
#include <string>

namespace
{
    // A compiler that writes its output and the profile beside it, as the offline compilers do, then writes its
    // process id into the FIFO named by YOL_TEST_FIFO and sleeps until it is killed.
    const char *const kWaitingCompiler = "#!/bin/sh\n"
                                         "echo output > \"$2\"\n"
                                         "echo profile > \"${2%.*}.prof\"\n"
                                         "echo $$ > \"$YOL_TEST_FIFO\"\n"
                                         "exec sleep 600\n";

    const char *const kShader = "void main()\n{\n    gl_FragColor = vec4(1.0);\n}\n";
    const char *const kEffect = "[VERTEXSHADER]\n\tNAME\tv\n\t[GLSL_CODE]\n\t\tvoid main() { gl_Position = vec4(0.0); "
                                "}\n\t[/GLSL_CODE]\n[/VERTEXSHADER]\n"
                                "[FRAGMENTSHADER]\n\tNAME\tf\n\t[GLSL_CODE]\n\t\tvoid main() { gl_FragColor = "
                                "vec4(1.0); }\n\t[/GLSL_CODE]\n[/FRAGMENTSHADER]\n"
                                "[EFFECT]\n\tNAME\te\n\tVERTEXSHADER\tv\n\tFRAGMENTSHADER\tf\n[/EFFECT]\n";

    void WriteStore(const std::string &sHome, const std::string &sName, const std::string &sText)
    {
        const std::string sFolder = sHome + "/.foxrc/Tessaline Technologies";
        std::filesystem::create_directories(sFolder);
        ASSERT_TRUE(yol_test::WriteFileBytes(sFolder + "/" + sName, sText));
    }

    // The process id the compiler writes into the FIFO, once it runs; -1 when none came within nTimeoutMs.
    pid_t WaitForCompiler(const std::string &sFifo, int nTimeoutMs)
    {
        const int fd = open(sFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return -1;
        std::string sText;
        pollfd p = {fd, POLLIN, 0};
        // Before a writer came, the FIFO reports nothing; the compiler's line arrives in one write.
        while (sText.find('\n') == std::string::npos && poll(&p, 1, nTimeoutMs) > 0)
        {
            char ac[64];
            const ssize_t n = read(fd, ac, sizeof(ac));
            if (n <= 0)
                break;
            sText.append(ac, std::size_t(n));
        }
        close(fd);
        return sText.find('\n') == std::string::npos ? -1 : pid_t(std::atoi(sText.c_str()));
    }

    // The names in the folder that start with sPrefix.
    std::set<std::string> NamesStartingWith(const std::string &sFolder, const std::string &sPrefix)
    {
        std::set<std::string> names;
        for (const std::string &sName : yol_test::FolderNames(sFolder))
            if (sName.rfind(sPrefix, 0) == 0)
                names.insert(sName);
        return names;
    }
}

TEST(KompilEditorSignals, AProgramEndedMidCompileLeavesNoScratchFile)
{
    if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
        GTEST_SKIP() << "xdotool or Xvfb missing";
    const struct
    {
        const char *pszFile; // the document, opened on the command line
        bool bBackground;    // compiled in the background, else through the compile dialog
        int nSignal;
        const char *pszScratch; // the scratch files' prefix in the working folder
        std::size_t nScratch;   // how many there are while the compiler runs
    } aCases[] = {
        {"a.frag", true, SIGTERM, "yolkompil-", 3}, // source, output and profile
        {"e.gobo", false, SIGHUP, "gobotemp-", 2},  // source (also the output) and profile
        {"a.frag", true, SIGINT, "yolkompil-", 3},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(std::string(c.pszFile) + ", " + strsignal(c.nSignal));
        yol_test::CScratchDir dir, home, tools;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / c.pszFile, c.bBackground ? kShader : kEffect));
        const std::string sCompiler = tools / "compiler", sFifo = tools / "fifo";
        ASSERT_TRUE(yol_test::WriteFileBytes(sCompiler, kWaitingCompiler));
        ASSERT_EQ(0, chmod(sCompiler.c_str(), 0755));
        ASSERT_EQ(0, mkfifo(sFifo.c_str(), 0600));
        WriteStore(home.Path(), "YOLShaderEditor", "[Compile Options]\nGLSL ES Compiler=\"" + sCompiler + "\"\n");
        const std::set<std::string> before = yol_test::FolderNames(dir.Path());

        yol_test::SRunOptions opt;
        opt.sDir = dir.Path();
        opt.vEnv = {{"HOME", home.Path()}, {"FOXDIR", home.Path()}, {"YOL_TEST_FIFO", sFifo}};
        fox_test::CProgramOnOwnDisplay program(YOLKOMPIL_EDITOR, {c.pszFile}, opt);
        ASSERT_TRUE(program.Started());
        const std::string sMain =
            program.WaitForWindow("YOLKompilEditor", 30000, ("YOLKompilEditor v1.3  - " + (dir / c.pszFile)).c_str());
        ASSERT_FALSE(sMain.empty()) << program.Stderr();
        const std::string sAbout = program.WaitForWindow("YOLKompilEditor", 20000, "");
        ASSERT_FALSE(sAbout.empty());
        ASSERT_TRUE(program.SendKeys(sAbout, {"Return"}));
        if (c.bBackground)
        {
            // Compile > Generate cycle counts in background.
            ASSERT_TRUE(program.SendKeys(sMain, {"alt+c"}));
            ASSERT_TRUE(
                fox_test::RunOnDisplay(program.Display(), "xdotool", {"key", "Down", "Down", "Return"}).nStatus == 0);
        }
        else
        {
            ASSERT_TRUE(program.SendKeys(sMain, {"ctrl+o"}));
            const std::string sDialog =
                program.WaitForWindow("YOLKompilEditor", 20000, ("Compile " + (dir / c.pszFile)).c_str());
            ASSERT_FALSE(sDialog.empty()) << program.Stderr();
            ASSERT_TRUE(program.SendKeys(sDialog, {"Return"}));
        }
        const pid_t compiler = WaitForCompiler(sFifo, 60000);
        ASSERT_GT(compiler, 0) << program.Stdout() << program.Stderr();
        EXPECT_EQ(c.nScratch, NamesStartingWith(dir.Path(), c.pszScratch).size()) << "the compile's files are there";

        ASSERT_EQ(0, kill(program.Pid(), c.nSignal));
        EXPECT_EQ(-1, program.WaitExit(30000));
        EXPECT_EQ(c.nSignal, program.EndSignal()) << program.Stderr();
        EXPECT_EQ(before, yol_test::FolderNames(dir.Path())) << "no scratch file is left";
        EXPECT_TRUE(yol_test::ProcessEnded(compiler)) << "the compiler ended with the program";
        if (!yol_test::ProcessEnded(compiler, 1))
            kill(compiler, SIGKILL);
    }
}
