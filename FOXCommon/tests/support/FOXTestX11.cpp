// X11 helpers for GUI tests: a private Xvfb server, X client tools run on a given display, and a real program
// run on a server of its own with screenshots kept in the build tree's artefacts/ folder.
#include "FOXTestX11.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace
{
    // How long a server may take to say it is ready: a bound for a server that never does, not a measure of speed
    // (a busy machine may take seconds).
    constexpr int kServerStartMs = 60000;
    // Polling step while waiting for windows and programs.
    constexpr int kPollMs = 50;
    // The display number's descriptor in the server process.
    constexpr int kDisplayFd = 3;

    // Waits for pid to end within nTimeoutMs; true when it did (status in nRaw).
    bool WaitPid(pid_t pid, int nTimeoutMs, int &nRaw)
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
        for (;;)
        {
            const pid_t r = waitpid(pid, &nRaw, WNOHANG);
            if (r == pid || (r < 0 && errno != EINTR))
                return r == pid;
            if (std::chrono::steady_clock::now() >= tEnd)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Ends pid: SIGTERM, then SIGKILL when it does not go within a second.
    void Stop(pid_t pid)
    {
        int nRaw = 0;
        kill(pid, SIGTERM);
        if (!WaitPid(pid, 1000, nRaw))
        {
            kill(pid, SIGKILL);
            WaitPid(pid, 5000, nRaw);
        }
    }
}

std::string fox_test::FindProgram(const std::string &sName)
{
    const char *pszPath = std::getenv("PATH");
    std::istringstream in(pszPath ? pszPath : "/usr/bin:/bin");
    std::string sDir;
    while (std::getline(in, sDir, ':'))
    {
        const std::string sCandidate = (sDir.empty() ? "." : sDir) + "/" + sName;
        if (access(sCandidate.c_str(), X_OK) == 0)
            return sCandidate;
    }
    return std::string();
}

fox_test::CXvfbServer::CXvfbServer(int nWidth, int nHeight)
{
    const std::string sXvfb = FindProgram("Xvfb");
    if (sXvfb.empty())
        return;
    int aPipe[2];
    if (pipe2(aPipe, O_CLOEXEC) != 0)
        return;
    const std::string sScreen = std::to_string(nWidth) + "x" + std::to_string(nHeight) + "x24";
    const std::string sFd = std::to_string(kDisplayFd);
    std::vector<const char *> vArgv = {sXvfb.c_str(), "-displayfd", sFd.c_str(), "-nolisten",     "tcp",
                                       "-noreset",    "-screen",    "0",         sScreen.c_str(), nullptr};
    m_pid = fork();
    if (m_pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int nNull = open("/dev/null", O_RDWR);
        dup2(nNull, 0);
        dup2(nNull, 1);
        dup2(nNull, 2);
        // dup2 clears close-on-exec; a descriptor that already is kDisplayFd needs it cleared by hand.
        if (aPipe[1] == kDisplayFd)
            fcntl(kDisplayFd, F_SETFD, 0);
        else
            dup2(aPipe[1], kDisplayFd);
        execv(vArgv[0], const_cast<char *const *>(vArgv.data()));
        _exit(127);
    }
    close(aPipe[1]);
    if (m_pid < 0)
    {
        close(aPipe[0]);
        return;
    }
    // The server writes its display number and a line end once it accepts clients.
    std::string sNumber;
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
    for (;;)
    {
        const int nLeft =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - std::chrono::steady_clock::now()).count());
        pollfd p = {aPipe[0], POLLIN, 0};
        if (nLeft <= 0 || poll(&p, 1, nLeft) <= 0)
            break;
        char c;
        const ssize_t n = read(aPipe[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        sNumber += c;
    }
    close(aPipe[0]);
    if (sNumber.empty())
    {
        Stop(m_pid);
        m_pid = -1;
        return;
    }
    m_sDisplay = ":" + sNumber;
}

fox_test::CXvfbServer::~CXvfbServer()
{
    if (m_pid > 0)
        Stop(m_pid);
}

yol_test::SRun fox_test::RunOnDisplay(const std::string &sDisplay, const std::string &sTool,
                                      const std::vector<std::string> &vArgs)
{
    const std::string sPath = FindProgram(sTool);
    if (sPath.empty())
    {
        yol_test::SRun r;
        r.sErr = sTool + " is not on PATH";
        return r;
    }
    yol_test::SRunOptions opt;
    opt.vEnv = {{"DISPLAY", sDisplay}};
    return yol_test::RunProgram(sPath, vArgs, opt);
}

std::string fox_test::WaitForWindow(const std::string &sDisplay, const std::string &sClass, int nTimeoutMs,
                                    const char *pszTitle)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    do
    {
        for (const char *pszBy : {"--classname", "--class"})
        {
            const yol_test::SRun r = RunOnDisplay(sDisplay, "xdotool", {"search", "--onlyvisible", pszBy, sClass});
            std::istringstream ids(r.nStatus == 0 ? r.sOut : std::string());
            std::string sId;
            while (std::getline(ids, sId))
            {
                if (!pszTitle)
                    return sId;
                const yol_test::SRun name = RunOnDisplay(sDisplay, "xdotool", {"getwindowname", sId});
                if (name.nStatus == 0 && name.sOut == std::string(pszTitle) + "\n")
                    return sId;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    } while (std::chrono::steady_clock::now() < tEnd);
    return std::string();
}

bool fox_test::SendKeys(const std::string &sDisplay, const std::string &sWindow, const std::vector<std::string> &vKeys)
{
    if (RunOnDisplay(sDisplay, "xdotool", {"windowfocus", "--sync", sWindow}).nStatus != 0)
        return false;
    std::vector<std::string> vArgs = {"key", "--delay", "50"};
    vArgs.insert(vArgs.end(), vKeys.begin(), vKeys.end());
    return RunOnDisplay(sDisplay, "xdotool", vArgs).nStatus == 0;
}

yol_test::SRunOptions fox_test::RealGLProgramOptions(const std::string &sDir, const std::string &sHome)
{
    return {sDir, {{"HOME", sHome}, {"FOXDIR", sHome}}, ""};
}

std::string fox_test::ArtefactsDir()
{
    const std::string sDir = std::string(YOL_BINARY_DIR) + "/artefacts";
    mkdir(sDir.c_str(), 0777);
    return sDir;
}

std::string fox_test::SaveScreenshot(const std::string &sDisplay, const std::string &sName)
{
    // Each picture is taken into a file of its own in a folder of this process, which is handed back: no other run
    // and no later call writes it. Its copy in the artefacts folder is written under a name of this process's own
    // and renamed, so that runs side by side never see a half-written picture there.
    static const yol_test::CScratchDir s_shots;
    static int s_nShots = 0;
    const std::string sShot = s_shots / (std::to_string(++s_nShots) + "-" + sName + ".png");
    const std::string sPath = ArtefactsDir() + "/" + sName + ".png";
    const std::string sTemp = ArtefactsDir() + "/." + sName + "." + std::to_string(getpid()) + ".png";
    const yol_test::SRun r = RunOnDisplay(sDisplay, "import", {"-window", "root", sShot});
    struct stat st;
    std::error_code ec;
    if (r.nStatus != 0 || stat(sShot.c_str(), &st) != 0 || st.st_size == 0 ||
        !std::filesystem::copy_file(sShot, sTemp, std::filesystem::copy_options::overwrite_existing, ec) ||
        rename(sTemp.c_str(), sPath.c_str()) != 0)
    {
        unlink(sTemp.c_str());
        return std::string();
    }
    return sShot;
}

fox_test::CProgramOnOwnDisplay::CProgramOnOwnDisplay(const std::string &sProgram, const std::vector<std::string> &vArgs,
                                                     const yol_test::SRunOptions &opt, int nWidth, int nHeight)
    : m_server(nWidth, nHeight)
{
    if (!m_server.Running())
        return;
    m_pOutput = std::make_unique<yol_test::CScratchDir>();
    const std::string sOut = *m_pOutput / "stdout", sErr = *m_pOutput / "stderr";
    std::vector<char *> vArgv = {const_cast<char *>(sProgram.c_str())};
    for (const std::string &a : vArgs)
        vArgv.push_back(const_cast<char *>(a.c_str()));
    vArgv.push_back(nullptr);
    m_pHome = std::make_unique<yol_test::CChildHome>(opt.vEnv);
    std::vector<std::pair<std::string, std::string>> vEnv = {{"DISPLAY", m_server.Display()}};
    vEnv.insert(vEnv.end(), m_pHome->Env().begin(), m_pHome->Env().end());
    const yol_test::CChildEnvironment env(vEnv);

    m_pid = fork();
    if (m_pid == 0)
    {
        const int nIn = open("/dev/null", O_RDONLY);
        const int nOut = open(sOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nErr = open(sErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (nIn < 0 || nOut < 0 || nErr < 0)
            _exit(127);
        dup2(nIn, 0);
        dup2(nOut, 1);
        dup2(nErr, 2);
        if (!opt.sDir.empty() && chdir(opt.sDir.c_str()) != 0)
            _exit(127);
        execve(vArgv[0], vArgv.data(), env.Envp());
        _exit(127);
    }
}

fox_test::CProgramOnOwnDisplay::~CProgramOnOwnDisplay()
{
    if (m_pid > 0 && m_nStatus == -1)
        Stop(m_pid);
}

int fox_test::CProgramOnOwnDisplay::WaitExit(int nTimeoutMs)
{
    if (m_pid <= 0)
        return -1;
    int nRaw = 0;
    if (m_nStatus == -1 && WaitPid(m_pid, nTimeoutMs, nRaw))
        m_nStatus = WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : 128 + (WIFSIGNALED(nRaw) ? WTERMSIG(nRaw) : 0);
    return m_nStatus >= 0 && m_nStatus < 128 ? m_nStatus : -1;
}

std::string fox_test::CProgramOnOwnDisplay::Stdout() const
{
    return m_pOutput ? yol_test::ReadFileBytes(*m_pOutput / "stdout") : std::string();
}

std::string fox_test::CProgramOnOwnDisplay::Stderr() const
{
    return m_pOutput ? yol_test::ReadFileBytes(*m_pOutput / "stderr") : std::string();
}
