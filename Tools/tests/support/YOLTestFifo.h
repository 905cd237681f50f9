// A reader on its own thread that keeps everything written into a FIFO, for tests of programs that write into one.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace yol_test
{
    class CFifoReader
    {
    public:
        // Starts reading: the FIFO is open for reading when the constructor returns (so a writer that does not
        // wait for a reader finds one), and the thread reads until the writer closes it.
        explicit CFifoReader(const std::string &sPath) : m_sPath(sPath)
        {
            m_fd = open(m_sPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            m_Thread = std::thread(
                [this]
                {
                    char ac[4096];
                    // No writer yet reads as an end as well: poll first, which waits for a writer's bytes or
                    // for the end after a writer came.
                    for (pollfd p = {m_fd, POLLIN, 0}; m_fd >= 0;)
                    {
                        if (poll(&p, 1, -1) < 0)
                        {
                            if (errno == EINTR)
                                continue;
                            break;
                        }
                        const ssize_t n = read(m_fd, ac, sizeof(ac));
                        if (n > 0)
                            m_sBytes.append(ac, size_t(n));
                        else if (n == 0 || errno != EAGAIN)
                            break;
                    }
                    if (m_fd >= 0)
                        close(m_fd);
                });
        }
        ~CFifoReader()
        {
            if (m_Thread.joinable())
                Finish();
        }
        CFifoReader(const CFifoReader &) = delete;
        CFifoReader &operator=(const CFifoReader &) = delete;

        // Waits for the reader and returns what it read; a reader still waiting for a writer is released by
        // an empty one.
        std::string Finish()
        {
            const int fd = open(m_sPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                close(fd);
            m_Thread.join();
            return m_sBytes;
        }

    private:
        std::string m_sPath;
        std::string m_sBytes;
        int m_fd = -1;
        std::thread m_Thread;
    };
} // namespace yol_test
