// The real YOLKompilEditor on its own X server with a fresh HOME, driven by keys and clicks as a user would:
// three files compiled one after the other (offline compiler, effect file, vertex program), a screenshot with
// cycle counts kept in artefacts/, and the session written when it quits.
#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace
{
    const std::string kDemoData = std::string(YOL_TEST_DATA) + "/demo";

    std::string Replace(std::string s, const std::string &sFrom, const std::string &sTo)
    {
        for (std::size_t n = s.find(sFrom); n != std::string::npos; n = s.find(sFrom, n + sTo.size()))
            s.replace(n, sFrom.size(), sTo);
        return s;
    }

    // The compile logs the program wrote to standard output, in order.
    std::vector<std::string> Logs(const std::string &sStdout)
    {
        std::vector<std::string> v;
        const std::string sBegin = "[compile log]\n", sEnd = "\n[end of compile log]\n";
        for (std::size_t n = sStdout.find(sBegin); n != std::string::npos; n = sStdout.find(sBegin, n))
        {
            const std::size_t nEnd = sStdout.find(sEnd, n);
            if (nEnd == std::string::npos)
                break;
            v.push_back(sStdout.substr(n + sBegin.size(), nEnd - n - sBegin.size()));
            n = nEnd + sEnd.size();
        }
        return v;
    }

    // The state letters of the children of pid.
    std::string ChildStates(pid_t pid)
    {
        std::string sStates;
        DIR *pDir = opendir("/proc");
        for (dirent *p; pDir && (p = readdir(pDir));)
        {
            std::ifstream stat(std::string("/proc/") + p->d_name + "/stat");
            std::string sLine;
            if (!std::getline(stat, sLine) || sLine.rfind(')') == std::string::npos)
                continue;
            std::istringstream rest(sLine.substr(sLine.rfind(')') + 2));
            char cState = 0;
            pid_t parent = 0;
            rest >> cState >> parent;
            if (parent == pid)
                sStates += cState;
        }
        if (pDir)
            closedir(pDir);
        return sStates;
    }

    // The pid of this process's child running the named program.
    pid_t ChildNamed(const std::string &sComm)
    {
        DIR *pDir = opendir("/proc");
        pid_t found = -1;
        for (dirent *p; pDir && (p = readdir(pDir));)
        {
            std::ifstream stat(std::string("/proc/") + p->d_name + "/stat");
            std::string sLine;
            if (!std::getline(stat, sLine) || sLine.find("(" + sComm + ")") == std::string::npos)
                continue;
            std::istringstream rest(sLine.substr(sLine.rfind(')') + 2));
            char cState = 0;
            pid_t parent = 0;
            rest >> cState >> parent;
            if (parent == getpid())
                found = pid_t(std::atoi(p->d_name));
        }
        if (pDir)
            closedir(pDir);
        return found;
    }

    void WriteStore(const std::string &sHome, const std::string &sName, const std::string &sText)
    {
        const std::string sFolder = sHome + "/.foxrc/Tessaline Technologies";
        std::system(nullptr);
        mkdir((sHome + "/.foxrc").c_str(), 0700);
        mkdir(sFolder.c_str(), 0700);
        yol_test::WriteFileBytes(sFolder + "/" + sName, sText);
    }
}

TEST(KompilEditorDemo, ThreeFilesCompiledAndTheSessionKept)
{
    if (fox_test::FindProgram("xdotool").empty() || fox_test::FindProgram("Xvfb").empty())
        GTEST_SKIP() << "xdotool or Xvfb missing";
    yol_test::CScratchDir dir, home;
    for (const char *pszName : {"a.vsh", "b.gobo", "p.vp"})
        yol_test::WriteFileBytes(dir / pszName, yol_test::ReadFileBytes(kDemoData + "/" + pszName));
    WriteStore(home.Path(), "YOLShaderEditor",
               "[Compile Options]\nGLSL ES Compiler=\"" KOMPIL_STANDIN "\"\nTSL Vertex Program Compiler=\"" XVU_COMPILER
               "\"\n");
    WriteStore(home.Path(), "YOLKompilEditor",
               "[Compile Options]\nYOLKompil generate profile information=true\n\n[General]\nOpen last session=true\n");

    yol_test::SRunOptions opt;
    opt.sDir = dir.Path();
    opt.vEnv = {{"HOME", home.Path()}, {"FOXDIR", home.Path()}, {"KOMPIL_SCRIPT", ""}};
    fox_test::CProgramOnOwnDisplay program(YOLKOMPIL_EDITOR, {"a.vsh", "b.gobo", "p.vp"}, opt);
    ASSERT_TRUE(program.Started());
    const std::string sMain =
        program.WaitForWindow("YOLKompilEditor", 30000, ("YOLKompilEditor v1.3  - " + (dir / "p.vp")).c_str());
    ASSERT_FALSE(sMain.empty()) << program.Stderr();
    // The about box shown at start: an untitled window of the program.
    const std::string sAbout = program.WaitForWindow("YOLKompilEditor", 20000, "");
    ASSERT_FALSE(sAbout.empty());
    ASSERT_TRUE(program.SendKeys(sAbout, {"Return"}));

    // Each tab: select it by its tab, Ctrl-O, Return in the compile dialog, then wait for its log.
    const struct
    {
        const char *pszName;
        int nTabX; // the tab's position in the strip
    } aTabs[] = {{"p.vp", 168}, {"b.gobo", 105}, {"a.vsh", 40}};
    constexpr int kTabY = 78;
    std::size_t nLogs = 0;
    for (const auto &tab : aTabs)
    {
        fox_test::RunOnDisplay(
            program.Display(), "xdotool",
            {"mousemove", "--window", sMain, std::to_string(tab.nTabX), std::to_string(kTabY), "click", "1"});
        ASSERT_TRUE(program.SendKeys(sMain, {"ctrl+o"}));
        const std::string sDialog =
            program.WaitForWindow("YOLKompilEditor", 20000, ("Compile " + (dir / tab.pszName)).c_str());
        ASSERT_FALSE(sDialog.empty()) << tab.pszName << "\n" << program.Stderr();
        if (std::string(tab.pszName) == "b.gobo")
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_FALSE(program.Screenshot("yolkompileditor_compile_dialog").empty());
        }
        ASSERT_TRUE(program.SendKeys(sDialog, {"Return"}));
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Logs(program.Stdout()).size() == nLogs && std::chrono::steady_clock::now() < tEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(++nLogs, Logs(program.Stdout()).size()) << tab.pszName << "\n" << program.Stderr();
    }
    // The pointer off the tabs, so that no tool tip covers the totals line.
    fox_test::RunOnDisplay(program.Display(), "xdotool", {"mousemove", "--window", sMain, "600", "500"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::string sShot = program.Screenshot("yolkompileditor_cycle_counts");
    EXPECT_FALSE(sShot.empty());
    std::cout << "screenshot: " << sShot << "\n";

    // Every compiler the program started has been reaped.
    const pid_t pid = ChildNamed("YOLKompilEditor");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(std::string::npos, ChildStates(pid).find('Z'));

    ASSERT_TRUE(program.SendKeys(sMain, {"ctrl+q"}));
    EXPECT_EQ(0, program.WaitExit(30000)) << program.Stderr();

    // The logs: the offline compiler's and the effect file's against their goldens, the vertex program's as
    // the compiler itself prints it.
    const std::vector<std::string> vLogs = Logs(program.Stdout());
    ASSERT_EQ(3u, vLogs.size());
    auto golden = [&](const char *pszName)
    {
        return Replace(Replace(yol_test::ReadFileBytes(kDemoData + "/" + pszName), "@DIR@", dir.Path()), "@KOMPIL@",
                       KOMPIL_STANDIN);
    };
    EXPECT_EQ(golden("b.gobo.log"), vLogs[1]);
    EXPECT_EQ(golden("a.vsh.log"), vLogs[2]);
    const std::string sVpHead = "-- Compiling " + (dir / "p.vp") + "\n-- Command Line: \"" XVU_COMPILER "\" -i\"" +
                                (dir / "p.vp") + "\" -o\"" + (dir / "p.h") + "\"\n";
    EXPECT_EQ(0u, vLogs[0].find(sVpHead)) << vLogs[0];
    EXPECT_EQ(std::string::npos, vLogs[0].find("Error:")) << vLogs[0];
    // The same compiler run directly (into another name) decides what the log must show.
    yol_test::SRunOptions direct;
    direct.sDir = dir.Path();
    const yol_test::SRun xvu =
        yol_test::RunProgram(XVU_COMPILER, {"-i" + (dir / "p.vp"), "-o" + (dir / "direct.h")}, direct);
    EXPECT_EQ(Replace(xvu.sOut, dir / "direct.h", dir / "p.h"), vLogs[0].substr(sVpHead.size()));
    EXPECT_NE(std::string::npos, vLogs[0].find("Compiled OK.")) << vLogs[0];
    EXPECT_EQ(0, access((dir / "p.bin").c_str(), F_OK));
    EXPECT_EQ(0, access((dir / "p.h").c_str(), F_OK));

    // The effect file's scratch files (named after the program's process) are gone.
    for (const auto &entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(0u, entry.path().filename().string().rfind("gobotemp", 0)) << entry.path();
    const std::string sStore = yol_test::ReadFileBytes(home / ".foxrc/Tessaline Technologies/YOLKompilEditor");
    EXPECT_NE(std::string::npos, sStore.find("Last session=\"" + (dir / "a.vsh") + "\\n" + (dir / "b.gobo") + "\\n" +
                                             (dir / "p.vp") + "\\n\"\n"))
        << sStore;
}
