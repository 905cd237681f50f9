// X11 helpers for GUI tests: a private Xvfb server, X client tools run on a given display, and a real program
// run on a server of its own with screenshots kept in the build tree's artefacts/ folder.
#pragma once

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace fox_test
{
    // The full path of sName on PATH; empty when it is not there.
    std::string FindProgram(const std::string &sName);

    // An Xvfb server of this process, on a display number it chose itself (-displayfd), with one screen of
    // nWidth x nHeight x 24 and no TCP. It dies with the process that made it; the destructor stops it.
    class CXvfbServer
    {
    public:
        explicit CXvfbServer(int nWidth = 1280, int nHeight = 1024);
        ~CXvfbServer();
        CXvfbServer(const CXvfbServer &) = delete;
        CXvfbServer &operator=(const CXvfbServer &) = delete;

        bool Running() const { return !m_sDisplay.empty(); }
        const std::string &Display() const { return m_sDisplay; } // ":N"; empty when the server did not start

    private:
        pid_t m_pid = -1;
        std::string m_sDisplay;
    };

    // Runs an X client tool found on PATH (xdotool, import, xwininfo, ...) with DISPLAY=sDisplay and waits.
    yol_test::SRun RunOnDisplay(const std::string &sDisplay, const std::string &sTool,
                                const std::vector<std::string> &vArgs);

    // Waits up to nTimeoutMs for a visible window whose class or instance name is sClass (FOX gives every window
    // of a program its application name as instance name) and, when pszTitle is given, whose title is pszTitle
    // ("" for an untitled window such as a borderless dialog). Returns the window id, or "" on time-out.
    std::string WaitForWindow(const std::string &sDisplay, const std::string &sClass, int nTimeoutMs,
                              const char *pszTitle = nullptr);

    // Gives sWindow the keyboard focus and types vKeys (xdotool key names such as "Return", "ctrl+o"). There is
    // no window manager to give focus, so it is set and waited for first (xdotool windowfocus --sync).
    bool SendKeys(const std::string &sDisplay, const std::string &sWindow, const std::vector<std::string> &vKeys);

    // The folder screenshots are kept in: <build tree>/artefacts, made when missing.
    std::string ArtefactsDir();

    // Saves the whole screen of sDisplay (import -window root) as ArtefactsDir()/<sName>.png. Returns the path of
    // the picture's own copy, which no other run or call replaces and which goes when the test program ends; "" when
    // it failed.
    std::string SaveScreenshot(const std::string &sDisplay, const std::string &sName);

    // Options for a real program that loads Mesa, run by a test: working folder sDir, HOME and FOXDIR set to sHome
    // (a fresh folder); the test's sanitizer options, the leak check included, are kept.
    yol_test::SRunOptions RealGLProgramOptions(const std::string &sDir, const std::string &sHome);

    // A real program run as a user would, on an X server of its own: starts the server, then the program with
    // DISPLAY set (argument vector, no shell; opt.vEnv adds to the environment, opt.sDir is its working
    // folder; a HOME of its own unless opt.vEnv names one). Its standard output and error go to files read after it ends. The destructor kills the program
    // if it still runs, then stops the server.
    class CProgramOnOwnDisplay
    {
    public:
        CProgramOnOwnDisplay(const std::string &sProgram, const std::vector<std::string> &vArgs,
                             const yol_test::SRunOptions &opt = {}, int nWidth = 1280, int nHeight = 1024);
        ~CProgramOnOwnDisplay();
        CProgramOnOwnDisplay(const CProgramOnOwnDisplay &) = delete;
        CProgramOnOwnDisplay &operator=(const CProgramOnOwnDisplay &) = delete;

        bool Started() const { return m_pid > 0; }
        const std::string &Display() const { return m_server.Display(); }

        std::string WaitForWindow(const std::string &sClass, int nTimeoutMs, const char *pszTitle = nullptr)
        {
            return fox_test::WaitForWindow(Display(), sClass, nTimeoutMs, pszTitle);
        }
        bool SendKeys(const std::string &sWindow, const std::vector<std::string> &vKeys)
        {
            return fox_test::SendKeys(Display(), sWindow, vKeys);
        }
        std::string Screenshot(const std::string &sName) { return SaveScreenshot(Display(), sName); }

        // Waits up to nTimeoutMs for the program to end: its exit status, or -1 (still running or killed by a
        // signal).
        int WaitExit(int nTimeoutMs);
        // The program's process id (for signals), and once WaitExit saw its end, the signal that ended it (0 for
        // an exit).
        pid_t Pid() const { return m_pid; }
        int EndSignal() const { return m_nStatus > 128 ? m_nStatus - 128 : 0; }
        std::string Stdout() const;
        std::string Stderr() const;

    private:
        CXvfbServer m_server;
        std::unique_ptr<yol_test::CScratchDir> m_pOutput;
        std::unique_ptr<yol_test::CChildHome> m_pHome;
        pid_t m_pid = -1;
        int m_nStatus = -1;
    };
}
