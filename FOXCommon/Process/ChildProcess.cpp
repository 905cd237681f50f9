// Runs a program as a child process from an argument vector, reads its standard output through a pipe and waits
// for it, honouring a cancel flag.
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "YOLTSignals.h"

namespace
{
    using namespace yol_process;

    constexpr int kPollMs = 100;         // the longest wait between two looks at the cancel flag
    constexpr std::size_t kChunk = 4096; // bytes read from the pipe at once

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
}

yol_process::SChildResult yol_process::RunChild(const SChildRequest &request, const OutputSink &fnOutput)
{
    if (request.vArgs.empty())
        return Failure(EChildEnd::NotStarted, EINVAL);
    // Everything the child needs is made first. posix_spawn copies no memory, and the child only opens,
    // duplicates and closes descriptors, changes its folder and process group and execs: nothing that is unsafe
    // in a threaded parent.
    std::vector<char *> vArgv;
    for (const std::string &s : request.vArgs)
        vArgv.push_back(const_cast<char *>(s.c_str()));
    vArgv.push_back(nullptr);
    const char *pszDir = request.sWorkingDir.empty() ? nullptr : request.sWorkingDir.c_str();

    int aOutput[2] = {-1, -1};
    if (request.bCaptureOutput && pipe2(aOutput, O_CLOEXEC) != 0)
        return Failure(EChildEnd::Failed, errno);
    CFd output(aOutput[0]), outputWrite(aOutput[1]);

    // The child gets the pipe as its standard output and no other descriptor of ours; no memory is copied.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (aOutput[1] >= 0)
        posix_spawn_file_actions_adddup2(&actions, aOutput[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (pszDir)
        posix_spawn_file_actions_addchdir_np(&actions, pszDir);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (request.bOwnProcessGroup)
    {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = -1;
    const int nSpawn = posix_spawnp(&pid, vArgv[0], &actions, &attributes, vArgv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    outputWrite.Close();
    // The C library has reaped a child whose exec failed.
    if (nSpawn != 0)
        return Failure((nSpawn == EAGAIN || nSpawn == ENOMEM) ? EChildEnd::Failed : EChildEnd::NotStarted, nSpawn);
    CListedGroup listed(pid, request.bOwnProcessGroup);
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
