// Runs a program as a child process from an argument vector, reads its standard output through a pipe and waits
// for it, honouring a cancel flag.
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "ForkedChild.h"
#include "YOLTSignals.h"

namespace
{
    using namespace yol_process;

    constexpr int kPollMs = 100;         // the longest wait between two looks at the cancel flag
    constexpr std::size_t kChunk = 4096; // bytes read from the pipe at once
    // Where the kernel cannot mark a range of descriptors close-on-exec (before Linux 5.11), a forked start closes
    // them one by one up to the descriptor limit, or up to this one where that limit is higher or unknown.
    constexpr int kMaxClosedByHand = 65536;

    // A descriptor closed on scope exit.
    class CFd
    {
    public:
        explicit CFd(int fd = -1) : m_fd(fd) {}
        ~CFd() { Close(); }
        CFd(const CFd &) = delete;
        CFd &operator=(const CFd &) = delete;
        int Get() const { return m_fd; }
        void Reset(int fd)
        {
            Close();
            m_fd = fd;
        }
        void Close()
        {
            if (m_fd >= 0)
                close(m_fd);
            m_fd = -1;
        }

    private:
        int m_fd;
    };

    bool Cancelled(const SChildRequest &request)
    {
        return request.pCancel && *request.pCancel;
    }

    int WaitRetrying(pid_t pid, int *pStatus, int nOptions)
    {
        pid_t r;
        do
            r = waitpid(pid, pStatus, nOptions);
        while (r < 0 && errno == EINTR);
        return int(r);
    }

    // 1 when the child has ended (it is left unreaped), 0 while it runs, -1 on an error (errno).
    int EndedNotReaped(pid_t pid)
    {
        siginfo_t info = {};
        int r;
        do
            r = waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        while (r < 0 && errno == EINTR);
        if (r < 0)
            return -1;
        return info.si_pid == pid ? 1 : 0;
    }

    // A child's own process group, listed while it runs so that a terminating signal of this program kills it
    // too. Taken off the list before the child is reaped: after that its id may name another group.
    class CListedGroup
    {
    public:
        CListedGroup(pid_t group, bool bOwnGroup) : m_nSlot(bOwnGroup ? YOLTRememberChildGroup(group) : -1) {}
        ~CListedGroup() { Forget(); }
        CListedGroup(const CListedGroup &) = delete;
        CListedGroup &operator=(const CListedGroup &) = delete;
        void Forget()
        {
            YOLTForgetChildGroup(m_nSlot);
            m_nSlot = -1;
        }

    private:
        int m_nSlot;
    };

    // The child, or its whole process group, killed; the child reaped. Only while the child is known to be
    // there unreaped (running or a zombie) does its id name it and its group: after a failed look it is not
    // killed.
    void KillAndReap(pid_t pid, bool bGroup, CListedGroup &listed)
    {
        if (EndedNotReaped(pid) >= 0)
            kill(bGroup ? -pid : pid, SIGKILL);
        listed.Forget();
        int nStatus = 0;
        WaitRetrying(pid, &nStatus, 0);
    }

    SChildResult Ended(int nStatus)
    {
        SChildResult result;
        if (WIFSIGNALED(nStatus))
        {
            result.eEnd = EChildEnd::Signalled;
            result.nSignal = WTERMSIG(nStatus);
        }
        else
        {
            result.eEnd = EChildEnd::Exited;
            result.nExitStatus = WEXITSTATUS(nStatus);
        }
        return result;
    }

    SChildResult Failure(EChildEnd eEnd, int nError)
    {
        SChildResult result;
        result.eEnd = eEnd;
        result.nError = nError;
        return result;
    }

    // Reads what the pipe holds now: false on end of file or a read error (nError set for the latter).
    bool ReadSome(int fd, const OutputSink &fnOutput, int &nError)
    {
        char aBuffer[kChunk];
        ssize_t n;
        do
            n = read(fd, aBuffer, sizeof(aBuffer));
        while (n < 0 && errno == EINTR);
        if (n > 0)
        {
            if (fnOutput)
                fnOutput(aBuffer, std::size_t(n));
            return true;
        }
        if (n < 0 && errno != EAGAIN)
            nError = errno;
        return n < 0 && errno == EAGAIN;
    }

    // After the child has ended: the rest of its output, until end of file, 100 ms without data or a cancel.
    void Drain(int fd, const SChildRequest &request, const OutputSink &fnOutput)
    {
        int nError = 0;
        while (!Cancelled(request))
        {
            pollfd p = {fd, POLLIN, 0};
            const int r = poll(&p, 1, kPollMs);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0 || !(p.revents & (POLLIN | POLLHUP)))
                return;
            if (!ReadSome(fd, fnOutput, nError))
                return;
        }
    }

    // What the child is given, all made before it starts.
    struct SStart
    {
        std::vector<char *> vArgv; // ends with a null pointer
        const char *pszDir = nullptr;
        int nOutputFd = -1; // becomes the program's standard output; -1: the caller's stays
        bool bOwnGroup = false;
    };

    // posix_spawn copies no memory, and the child only opens, duplicates and closes descriptors, changes its
    // folder and process group and execs: nothing that is unsafe in a threaded parent. Returns 0, or the errno of
    // the failed start (the C library has reaped such a child).
    int SpawnChild(const SStart &start, pid_t &pid)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (start.nOutputFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, start.nOutputFd, STDOUT_FILENO);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        if (start.pszDir)
            posix_spawn_file_actions_addchdir_np(&actions, start.pszDir);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (start.bOwnGroup)
        {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            posix_spawnattr_setpgroup(&attributes, 0);
        }
        const int nSpawn = posix_spawnp(&pid, start.vArgv[0], &actions, &attributes, start.vArgv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        return nSpawn;
    }

    // Every path at which a PATH search looks for the program, in its order: the name itself when it holds a
    // slash, else the name in each folder of PATH (an empty entry is the current folder; without PATH, the
    // system's default path).
    std::vector<std::string> ProgramPaths(const std::string &sProgram)
    {
        if (sProgram.empty() || sProgram.find('/') != std::string::npos)
            return {sProgram};
        std::string sSearch;
        if (const char *pszPath = getenv("PATH"))
        {
            sSearch = pszPath;
        }
        else
        {
            char acDefault[256] = {};
            const std::size_t n = confstr(_CS_PATH, acDefault, sizeof(acDefault));
            sSearch = n > 0 && n <= sizeof(acDefault) ? acDefault : "/bin:/usr/bin";
        }
        std::vector<std::string> vPaths;
        for (std::size_t nStart = 0;;)
        {
            const std::size_t nEnd = sSearch.find(':', nStart);
            const std::string sFolder = sSearch.substr(nStart, nEnd == std::string::npos ? nEnd : nEnd - nStart);
            vPaths.push_back((sFolder.empty() ? "." : sFolder) + "/" + sProgram);
            if (nEnd == std::string::npos)
                return vPaths;
            nStart = nEnd + 1;
        }
    }

    // A start that failed in the forked child: its errno to the caller, and the child's end.
    [[noreturn]] void ReportAndEnd(int nReportFd, int nError)
    {
        const ssize_t nWritten = write(nReportFd, &nError, sizeof(nError));
        (void)nWritten;
        _exit(127);
    }

    // In the forked child of a threaded caller, up to the exec: only calls that are safe there (no allocation,
    // no lock). A step that fails sends its errno through nReportFd and ends the child; a successful exec closes
    // that descriptor (close-on-exec), which tells the caller that the program runs.
    [[noreturn]] void StartInChild(const SStart &start, char *const *ppszPaths, pid_t parent, const sigset_t &mask,
                                   int nReportFd)
    {
        PutHandlersAside();
        // Ended with the caller. A caller gone before the signal was set never sends it: its child is another's by
        // then, so it ends here.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
            ReportAndEnd(nReportFd, errno);
        if (getppid() != parent)
            _exit(127);
        sigprocmask(SIG_SETMASK, &mask, nullptr);

        if (start.bOwnGroup && setpgid(0, 0) != 0)
            ReportAndEnd(nReportFd, errno);
        if (start.nOutputFd == STDOUT_FILENO)
            fcntl(STDOUT_FILENO, F_SETFD, 0);
        else if (start.nOutputFd >= 0 && dup2(start.nOutputFd, STDOUT_FILENO) < 0)
            ReportAndEnd(nReportFd, errno);
        // Every other descriptor closes with the exec (the report pipe only then).
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        {
            rlimit limit = {};
            const bool bLimit = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < rlim_t(kMaxClosedByHand);
            const int nEnd = bLimit ? int(limit.rlim_cur) : kMaxClosedByHand;
            for (int fd = 3; fd < nEnd; ++fd)
                if (fd != nReportFd)
                    close(fd);
        }
        if (start.pszDir && chdir(start.pszDir) != 0)
            ReportAndEnd(nReportFd, errno);
        if (start.bOwnGroup)
        {
            const int fd = open("/dev/null", O_RDONLY);
            if (fd < 0 || (fd != STDIN_FILENO && dup2(fd, STDIN_FILENO) < 0))
                ReportAndEnd(nReportFd, errno);
            if (fd != STDIN_FILENO)
                close(fd);
        }

        // As a PATH search does: a path that cannot be run for want of access is reported if no later one runs.
        int nError = ENOENT;
        bool bDenied = false;
        for (char *const *ppsz = ppszPaths; *ppsz; ++ppsz)
        {
            execve(*ppsz, start.vArgv.data(), environ);
            nError = errno;
            bDenied = bDenied || nError == EACCES;
            if (nError != ENOENT && nError != ENOTDIR && nError != EACCES)
                break;
        }
        ReportAndEnd(nReportFd, bDenied && (nError == ENOENT || nError == ENOTDIR) ? EACCES : nError);
    }

    // fork and exec, with the parent-death signal set in between. Returns 0 once the program runs, or the errno
    // of the failed start (such a child is reaped).
    int ForkChild(const SStart &start, pid_t &pid)
    {
        const std::vector<std::string> vPaths = ProgramPaths(start.vArgv[0]);
        std::vector<char *> vPathTexts;
        for (const std::string &s : vPaths)
            vPathTexts.push_back(const_cast<char *>(s.c_str()));
        vPathTexts.push_back(nullptr);

        // The report pipe stays clear of standard input, output and error, which the child rearranges.
        int aReport[2] = {-1, -1};
        if (pipe2(aReport, O_CLOEXEC) != 0)
            return errno;
        CFd reportRead(aReport[0]), reportWrite(aReport[1]);
        for (CFd *pFd : {&reportRead, &reportWrite})
            if (pFd->Get() < 3)
            {
                const int fd = fcntl(pFd->Get(), F_DUPFD_CLOEXEC, 3);
                if (fd < 0)
                    return errno;
                pFd->Reset(fd);
            }

        // No signal reaches the child before it has put the caller's handlers aside.
        const pid_t parent = getpid();
        sigset_t all, mask;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &mask);
        pid = fork();
        if (pid == 0)
            StartInChild(start, vPathTexts.data(), parent, mask, reportWrite.Get());
        const int nForkError = errno;
        pthread_sigmask(SIG_SETMASK, &mask, nullptr);
        reportWrite.Close();
        if (pid < 0)
            return nForkError;

        // End of file: the program runs. An errno: it never started.
        int nError = 0;
        ssize_t n;
        do
            n = read(reportRead.Get(), &nError, sizeof(nError));
        while (n < 0 && errno == EINTR);
        if (n == 0)
            return 0;
        int nStatus = 0;
        WaitRetrying(pid, &nStatus, 0);
        return n == ssize_t(sizeof(nError)) ? nError : EIO;
    }
}

yol_process::SChildResult yol_process::RunChild(const SChildRequest &request, const OutputSink &fnOutput)
{
    if (request.vArgs.empty())
        return Failure(EChildEnd::NotStarted, EINVAL);
    // Everything the child needs is made first.
    SStart start;
    for (const std::string &s : request.vArgs)
        start.vArgv.push_back(const_cast<char *>(s.c_str()));
    start.vArgv.push_back(nullptr);
    start.pszDir = request.sWorkingDir.empty() ? nullptr : request.sWorkingDir.c_str();
    start.bOwnGroup = request.bOwnProcessGroup;

    int aOutput[2] = {-1, -1};
    if (request.bCaptureOutput && pipe2(aOutput, O_CLOEXEC) != 0)
        return Failure(EChildEnd::Failed, errno);
    CFd output(aOutput[0]), outputWrite(aOutput[1]);
    start.nOutputFd = aOutput[1];

    // The child gets the pipe as its standard output and no other descriptor of ours. A terminating signal that
    // comes while a child in a group of its own starts waits until that group is listed, so that it ends with us.
    pid_t pid = -1;
    std::optional<CYOLTSignalHold> hold;
    if (request.bOwnProcessGroup)
        hold.emplace();
    const int nSpawn = request.bEndWithCaller ? ForkChild(start, pid) : SpawnChild(start, pid);
    outputWrite.Close();
    if (nSpawn != 0)
        return Failure((nSpawn == EAGAIN || nSpawn == ENOMEM) ? EChildEnd::Failed : EChildEnd::NotStarted, nSpawn);
    CListedGroup listed(pid, request.bOwnProcessGroup);
    hold.reset();
    if (output.Get() >= 0)
        fcntl(output.Get(), F_SETFL, fcntl(output.Get(), F_GETFL) | O_NONBLOCK);

    // Wait for output, the child's end (its pidfd, where the kernel has one) or a cancel, 100 ms at the most.
    CFd pidFd(int(syscall(SYS_pidfd_open, pid, 0)));
    bool bOutputOpen = output.Get() >= 0;
    int nCancelFd = request.nCancelFd;
    for (;;)
    {
        const int nEnded = EndedNotReaped(pid);
        if (nEnded != 0)
        {
            const int nError = nEnded < 0 ? errno : 0;
            // Still unreaped, the program's id names its group: what it left there cannot be another's. After a
            // failed look nothing is known of the id, and nothing is killed.
            if (request.bOwnProcessGroup && nEnded > 0)
                kill(-pid, SIGKILL);
            listed.Forget();
            if (bOutputOpen)
                Drain(output.Get(), request, fnOutput);
            int nStatus = 0;
            if (WaitRetrying(pid, &nStatus, 0) != pid)
                return Failure(EChildEnd::Failed, nError ? nError : errno);
            return Ended(nStatus);
        }
        if (Cancelled(request))
        {
            KillAndReap(pid, request.bOwnProcessGroup, listed);
            return Failure(EChildEnd::Cancelled, 0);
        }
        pollfd aPoll[3] = {
            {bOutputOpen ? output.Get() : -1, POLLIN, 0}, {nCancelFd, POLLIN, 0}, {pidFd.Get(), POLLIN, 0}};
        const int r = poll(aPoll, 3, kPollMs);
        if (r < 0 && errno == EINTR)
            continue;
        int nError = r < 0 ? errno : 0;
        if (r > 0 && (aPoll[0].revents & (POLLERR | POLLNVAL)))
            nError = EIO;
        if (r > 0 && !nError && (aPoll[0].revents & (POLLIN | POLLHUP)))
            bOutputOpen = ReadSome(output.Get(), fnOutput, nError);
        if (nError)
        {
            KillAndReap(pid, request.bOwnProcessGroup, listed);
            return Failure(Cancelled(request) ? EChildEnd::Cancelled : EChildEnd::Failed, nError);
        }
        // A wake-up without the flag (a stale byte) is not waited on again; the flag is still looked at.
        if (r > 0 && (aPoll[1].revents & POLLIN) && !Cancelled(request))
            nCancelFd = -1;
    }
}
