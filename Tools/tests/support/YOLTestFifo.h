// A reader on its own thread that keeps everything written into a FIFO, for tests of programs that write into one.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace yol_test
{
    class CFifoReader
    {
    public:
        // Starts reading: the thread waits until a writer opens the FIFO and reads until it closes.
        explicit CFifoReader(const std::string &sPath) : m_sPath(sPath)
        {
            m_Thread = std::thread(
                [this]
                {
                    const int fd = open(m_sPath.c_str(), O_RDONLY | O_CLOEXEC);
                    char ac[4096];
                    for (ssize_t n; fd >= 0 && (n = read(fd, ac, sizeof(ac))) > 0;)
                        m_sBytes.append(ac, size_t(n));
                    if (fd >= 0)
                        close(fd);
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
        std::thread m_Thread;
    };
} // namespace yol_test
