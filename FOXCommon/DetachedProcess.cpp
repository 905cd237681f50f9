// Starts a program as an independent process by argument vector (no shell), and tells whether it started.
#include "DetachedProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace
{
    // Closes every descriptor from 3 up except nKeep. Runs between fork and exec: system calls only.
    void CloseInheritedDescriptors(int nKeep)
    {
        if (close_range(3, unsigned(nKeep) - 1, 0) == 0 && close_range(unsigned(nKeep) + 1, UINT_MAX, 0) == 0)
            return;
        const long nMax = sysconf(_SC_OPEN_MAX);
        for (long fd = (nMax > 0 ? nMax : 1024) - 1; fd >= 3; --fd)
            if (fd != nKeep)
                close(int(fd));
    }

    void ReportErrno(int fd)
    {
        const int nError = errno;
        ssize_t n;
        do
            n = write(fd, &nError, sizeof(nError));
        while (n < 0 && errno == EINTR);
    }
}

EStartResult StartDetachedProcess(const std::vector<std::string> &vArgs)
{
    if (vArgs.empty())
        return EStartResult::ExecFailed;
    // Everything the child needs is made before the fork.
    std::vector<char *> vArgv;
    for (const std::string &s : vArgs)
        vArgv.push_back(const_cast<char *>(s.c_str()));
    vArgv.push_back(nullptr);

    // The report pipe closes on exec: end of file without data means the program runs.
    int aPipe[2];
    if (pipe2(aPipe, O_CLOEXEC) != 0)
        return EStartResult::ForkFailed;

    const pid_t pidMiddle = fork();
    if (pidMiddle < 0)
    {
        close(aPipe[0]);
        close(aPipe[1]);
        return EStartResult::ForkFailed;
    }
    if (pidMiddle == 0)
    {
        // The middle process only forks the real one and exits, so init adopts it.
        const pid_t pidProgram = fork();
        if (pidProgram < 0)
        {
            ReportErrno(aPipe[1]);
            _exit(1);
        }
        if (pidProgram > 0)
            _exit(0);
        close(aPipe[0]);
        CloseInheritedDescriptors(aPipe[1]);
        execvp(vArgv[0], vArgv.data());
        ReportErrno(aPipe[1]);
        _exit(127);
    }

    close(aPipe[1]);
    int nStatus = 0;
    while (waitpid(pidMiddle, &nStatus, 0) < 0 && errno == EINTR)
    {
    }
    int nError = 0;
    ssize_t nRead;
    do
        nRead = read(aPipe[0], &nError, sizeof(nError));
    while (nRead < 0 && errno == EINTR);
    close(aPipe[0]);
    if (nRead == 0)
        return EStartResult::Started;
    // The second fork can fail too; the middle process then exits with 1.
    if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 1)
        return EStartResult::ForkFailed;
    return EStartResult::ExecFailed;
}
