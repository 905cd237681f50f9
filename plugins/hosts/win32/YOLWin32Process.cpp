// Program starts of the Win32 stand-in: fork and exec of an argument vector, with exec failures passed
// back through a close-on-exec pipe; detached programs are started by a child that exits at once.
#include "YOLWin32Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "YOLWin32Crt.h"

namespace
{
    std::vector<yolwin32::SProgramStart> &Record()
    {
        static std::vector<yolwin32::SProgramStart> s_vStarts;
        return s_vStarts;
    }

    // What a child reports through the pipe when it cannot go on: the step and errno.
    struct SChildFailure
    {
        int nStep; // kStepDirectory, kStepExec or kStepFork
        int nErrno;
    };

    const int kStepDirectory = 1;
    const int kStepExec = 2;
    const int kStepFork = 3;

    // Exit status of a child that failed before running the program.
    const int kChildFailed = 127;

    [[noreturn]] void ReportAndExit(int nPipe, int nStep)
    {
        const SChildFailure s = {nStep, errno};
        ssize_t n;
        do
            n = write(nPipe, &s, sizeof(s));
        while (n < 0 && errno == EINTR);
        _exit(kChildFailed);
    }

    // In the child: enters the folder and runs the program; returns only by _exit.
    [[noreturn]] void RunProgram(int nPipe, const char *pszDirectory, char *const *ppArgv)
    {
        if (*pszDirectory && chdir(pszDirectory) != 0)
            ReportAndExit(nPipe, kStepDirectory);
        execvp(ppArgv[0], ppArgv);
        ReportAndExit(nPipe, kStepExec);
    }

    pid_t WaitFor(pid_t pid, int &nStatus)
    {
        pid_t r;
        do
            r = waitpid(pid, &nStatus, 0);
        while (r < 0 && errno == EINTR);
        return r;
    }

    // Reads the child's failure report; false when the pipe closed without one (the program runs).
    bool ReadFailure(int nPipe, SChildFailure &s)
    {
        ssize_t n;
        do
            n = read(nPipe, &s, sizeof(s));
        while (n < 0 && errno == EINTR);
        return n == ssize_t(sizeof(s));
    }

    std::string Describe(const SChildFailure &s, const yolwin32::SProgramStart &sStart)
    {
        const std::string sReason = strerror(s.nErrno);
        switch (s.nStep)
        {
            case kStepDirectory: return "cannot enter the folder " + sStart.sDirectory + ": " + sReason;
            case kStepFork: return "cannot start a process: " + sReason;
            default: return "cannot run " + sStart.vArgv[0] + ": " + sReason;
        }
    }
} // namespace

namespace yolwin32
{
    std::vector<std::string> SplitCommandLine(const std::string &sLine)
    {
        std::vector<std::string> vArgs;
        std::string sArg;
        bool bInArg = false, bQuoting = false;
        for (char c : sLine)
        {
            if (c == '"')
            {
                bQuoting = !bQuoting;
                bInArg = true;
            }
            else if (!bQuoting && (c == ' ' || c == '\t'))
            {
                if (bInArg)
                    vArgs.push_back(sArg);
                sArg.clear();
                bInArg = false;
            }
            else
            {
                sArg += c;
                bInArg = true;
            }
        }
        if (bInArg)
            vArgs.push_back(sArg);
        return vArgs;
    }

    SProgramStart StartProgram(const std::vector<std::string> &vArgv, const std::string &sDirectory, bool bWait)
    {
        SProgramStart sStart;
        sStart.vArgv = vArgv;
        sStart.sDirectory = sDirectory;
        sStart.bWait = bWait;
        if (vArgv.empty() || vArgv[0].empty())
        {
            sStart.sError = "no program named";
            Record().push_back(sStart);
            return sStart;
        }

        // Everything the child needs is prepared before fork.
        std::vector<std::string> vHostArgs = vArgv;
        vHostArgs[0] = CrtPath(vArgv[0]);
        std::vector<char *> vArgPointers;
        for (std::string &s : vHostArgs)
            vArgPointers.push_back(&s[0]);
        vArgPointers.push_back(nullptr);
        const std::string sHostDirectory = CrtPath(sDirectory);

        int aPipe[2];
        if (pipe2(aPipe, O_CLOEXEC) != 0)
        {
            sStart.sError = std::string("cannot start a process: ") + strerror(errno);
            Record().push_back(sStart);
            return sStart;
        }
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(aPipe[0]);
            if (bWait)
                RunProgram(aPipe[1], sHostDirectory.c_str(), vArgPointers.data());
            // Detached: the grandchild runs the program; this child exits at once, so the program is
            // adopted by the system and reaped there.
            const pid_t grandchild = fork();
            if (grandchild == 0)
                RunProgram(aPipe[1], sHostDirectory.c_str(), vArgPointers.data());
            if (grandchild < 0)
                ReportAndExit(aPipe[1], kStepFork);
            _exit(0);
        }
        close(aPipe[1]);
        if (pid < 0)
        {
            close(aPipe[0]);
            sStart.sError = std::string("cannot start a process: ") + strerror(errno);
            Record().push_back(sStart);
            return sStart;
        }

        int nStatus = 0;
        if (!bWait)
            WaitFor(pid, nStatus);
        SChildFailure sFailure = {};
        const bool bFailed = ReadFailure(aPipe[0], sFailure);
        close(aPipe[0]);
        if (bWait && WaitFor(pid, nStatus) == pid && !bFailed)
            sStart.nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        sStart.bStarted = !bFailed;
        if (bFailed)
            sStart.sError = Describe(sFailure, sStart);
        Record().push_back(sStart);
        return sStart;
    }

    const std::vector<SProgramStart> &ProgramStarts()
    {
        return Record();
    }

    void ClearProgramStarts()
    {
        Record().clear();
    }
} // namespace yolwin32
