// Whether a process (not necessarily a child of the test) has ended, for tests that kill process groups.
#pragma once

#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace yol_test
{
    // True once the process has ended: gone, or a zombie that nobody has reaped yet (an orphan waits for the
    // init process, which in some containers never reaps). Looks nTries times, 10 ms apart, until it has ended: the
    // bound (30 s) only ends a run in which it does not, however busy the machine; nTries = 1 looks once.
    inline bool ProcessEnded(pid_t pid, int nTries = 3000)
    {
        for (int i = 0; i < nTries; ++i)
        {
            if (i > 0)
                usleep(10000);
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string sPid, sName, sState;
            if (!(stat >> sPid >> sName >> sState) || sState == "Z")
                return true;
        }
        return false;
    }

    // A process watched through a pidfd, opened while the process is known to run (not necessarily a child of the
    // test): the kernel tells its end, so no sleep decides whether it ended.
    class CProcessWatch
    {
    public:
        explicit CProcessWatch(pid_t pid) : m_fd(int(syscall(SYS_pidfd_open, pid, 0))) {}
        ~CProcessWatch()
        {
            if (m_fd >= 0)
                close(m_fd);
        }
        CProcessWatch(const CProcessWatch &) = delete;
        CProcessWatch &operator=(const CProcessWatch &) = delete;

        // False where no pidfd could be had (errno tells why).
        bool Watching() const { return m_fd >= 0; }
        // Waits for the process's end; nMs only bounds a run in which it does not end.
        bool Ends(int nMs = 30000) const
        {
            pollfd p = {m_fd, POLLIN, 0};
            int r;
            do
                r = poll(&p, 1, nMs);
            while (r < 0 && errno == EINTR);
            return r == 1;
        }

    private:
        int m_fd;
    };
}
