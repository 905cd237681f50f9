// The foreground compile's worker thread: its two wake-up pipes, the run, the cancel and the hand-over.
#include "CompileWorker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace
{
    // Runs one compile on a worker thread and ties it to the calling thread with two pipes: Cancel
    // writes to one to stop the compile, and the worker writes to the other once m_result is
    // filled. Start comes first and Finish last; the join in Finish puts the worker's write of
    // m_result before the read, so no lock is needed.
    void WriteByte(int fd)
    {
        const char c = 1;
        ssize_t n;
        do
            n = ::write(fd, &c, 1);
        while (n < 0 && errno == EINTR);
    }
}

CCompileWorker::~CCompileWorker()
{
    if (m_thread.joinable())
    {
        Cancel();
        m_thread.join();
    }
    ClosePipes();
}

void CCompileWorker::ClosePipes()
{
    for (int *pPipe : {m_aCancel, m_aDone})
        for (int i = 0; i < 2; ++i)
        {
            if (pPipe[i] >= 0)
                ::close(pPipe[i]);
            pPipe[i] = -1;
        }
}

void CCompileWorker::Start(const SCompileRunRequest &request)
{
    m_request = request;
    m_request.pCancel = &m_bCancel;
    m_bCancel = false;
    if (::pipe2(m_aCancel, O_CLOEXEC | O_NONBLOCK) == 0 && ::pipe2(m_aDone, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        m_request.nCancelFd = m_aCancel[0];
        try
        {
            m_thread = std::thread(&CCompileWorker::Run, this);
            return;
        }
        catch (const std::system_error &)
        {
        }
    }
    // No thread: the compile runs here, as it did before there was a cancel.
    ClosePipes();
    // The pipes are closed by now, so the compile must not be given their old descriptor.
    m_request.nCancelFd = -1;
    m_result = RunCompile(m_request);
}

void CCompileWorker::Run()
{
    m_result = RunCompile(m_request);
    WriteByte(m_aDone[1]);
}

void CCompileWorker::Cancel()
{
    if (!m_thread.joinable())
        return;
    // The flag is set before the byte is written, so a compile woken by the pipe finds it set.
    m_bCancel = true;
    WriteByte(m_aCancel[1]);
}

SCompileRunResult CCompileWorker::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
    ClosePipes();
    return m_result;
}
