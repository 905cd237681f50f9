// CYOLTInPlaceWrite: a file rewritten in place whole or not at all (locked, limit checked, memory taken and space
// reserved before any byte changes, the overwritten bytes kept and put back on a failure).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"

namespace
{
    // Bytes written at once; between two pieces a test can act (YOLTOutputStep).
    const size_t kWriteChunk = size_t(1) << 20;

    YOLTOutputStepHook s_pfnStepHook = nullptr;
    YOLTKeptBytesAllocator s_pfnAllocateKept = nullptr;
    YOLTSaveWaitNotice s_pfnWaitNotice = nullptr;
    YOLTSaveWaitPoll s_pfnWaitPoll = nullptr;
    // How long a save that may be given up sleeps between two attempts at the lock.
    const long kPollNanoseconds = 50 * 1000 * 1000;

    // Whole reads and writes at an offset, retried after a signal; 0 or the errno value of the failure.
    int ReadAt(int fd, char *p, size_t n, off_t nAt)
    {
        for (size_t nDone = 0; nDone < n;)
        {
            const ssize_t r = pread(fd, p + nDone, n - nDone, nAt + off_t(nDone));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return r < 0 ? errno : EIO; // the file got shorter under us
            nDone += size_t(r);
        }
        return 0;
    }

    int WriteAt(int fd, const char *p, size_t n, off_t nAt, size_t *pDone = nullptr)
    {
        size_t nDone = 0;
        int nError = 0;
        while (nDone < n)
        {
            const ssize_t r = pwrite(fd, p + nDone, std::min(n - nDone, kWriteChunk), nAt + off_t(nDone));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
            {
                nError = r < 0 ? errno : EIO;
                break;
            }
            nDone += size_t(r);
            if (pDone && nDone < n)
                YOLTOutputStep(EYOLTOutputStep::WritingInPlace, fd);
        }
        if (pDone)
            *pDone = nDone;
        return nError;
    }

    // The largest size the process may give a file (RLIMIT_FSIZE), or -1 for no limit.
    off_t FileSizeLimit()
    {
        rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return -1;
        return limit.rlim_cur > rlim_t(std::numeric_limits<off_t>::max()) ? -1 : off_t(limit.rlim_cur);
    }
} // namespace

void YOLTSetOutputStepHook(YOLTOutputStepHook pfnHook)
{
    s_pfnStepHook = pfnHook;
}

void YOLTOutputStep(EYOLTOutputStep eStep, int fd)
{
    if (s_pfnStepHook)
        s_pfnStepHook(eStep, fd);
}

void YOLTSetKeptBytesAllocator(YOLTKeptBytesAllocator pfnAllocate)
{
    s_pfnAllocateKept = pfnAllocate;
}

void YOLTSetSaveWaitNotice(YOLTSaveWaitNotice pfnNotice)
{
    s_pfnWaitNotice = pfnNotice;
}

void YOLTSetSaveWaitPoll(YOLTSaveWaitPoll pfnPoll)
{
    s_pfnWaitPoll = pfnPoll;
}

std::string YOLTSaveWaitText(const char *pszPath)
{
    return std::string("Waiting for another save of ") + (pszPath ? pszPath : "") + " to end ...";
}

CYOLTInPlaceWrite::CYOLTInPlaceWrite(int fd, bool bAtOffset, const char *pData, size_t nBytes, const char *pszName)
    : m_fd(fd), m_bAtOffset(bAtOffset), m_pData(pData), m_nBytes(nBytes), m_pszName(pszName)
{
    struct stat st;
    if (fstat(fd, &st) == 0)
    {
        m_nDevice = st.st_dev;
        m_nInode = st.st_ino;
    }
}

CYOLTInPlaceWrite::~CYOLTInPlaceWrite()
{
    if (m_bLocked)
        (void)flock(m_fdLock, LOCK_UN);
    if (m_fdOwn >= 0)
        close(m_fdOwn);
    free(m_pOld);
}

int CYOLTInPlaceWrite::Lock()
{
    // A descriptor the program was given may be shared with other processes (a shell's redirection): its lock
    // goes on a description of its own, so that it keeps out the other holders of that description too. That
    // one reads the old bytes where the user may read the file; a write-only file is locked through one for
    // writing (a regular file: nothing is cut or created by opening it).
    m_fdLock = m_fd;
    if (m_bAtOffset)
    {
        const std::string sOwn = "/proc/self/fd/" + std::to_string(m_fd);
        const int nFlags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
        m_fdOwn = open(sOwn.c_str(), O_RDONLY | nFlags);
        m_bOwnReads = m_fdOwn >= 0;
        if (m_fdOwn < 0)
            m_fdOwn = open(sOwn.c_str(), O_WRONLY | nFlags);
        if (m_fdOwn >= 0)
            m_fdLock = m_fdOwn;
    }
    if (flock(m_fdLock, LOCK_EX | LOCK_NB) == 0)
    {
        m_bLocked = true;
        return 0;
    }
    if (errno != EWOULDBLOCK)
        return 0; // no locks on this file system
    YOLTOutputStep(EYOLTOutputStep::WaitingForLock, m_fd);
    if (s_pfnWaitNotice)
        s_pfnWaitNotice(m_pszName);
    if (!s_pfnWaitPoll)
    {
        int r;
        do
            r = flock(m_fdLock, LOCK_EX);
        while (r != 0 && errno == EINTR);
        m_bLocked = r == 0;
        return 0;
    }
    // Attempts that do not block, the poll asked before each pause.
    for (;;)
    {
        if (!s_pfnWaitPoll(m_pszName))
            return ECANCELED;
        const timespec pause = {0, kPollNanoseconds};
        nanosleep(&pause, nullptr);
        if (flock(m_fdLock, LOCK_EX | LOCK_NB) == 0)
        {
            m_bLocked = true;
            return 0;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return 0;
    }
}

int CYOLTInPlaceWrite::Prepare()
{
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        return errno;
    const int nFlags = fcntl(m_fd, F_GETFL);
    if (nFlags < 0)
        return errno;
    const bool bAppending = m_bAtOffset && (nFlags & O_APPEND);
    m_nOldSize = st.st_size;
    m_nStart = 0;
    if (m_bAtOffset)
    {
        m_nStart = bAppending ? st.st_size : lseek(m_fd, 0, SEEK_CUR);
        if (m_nStart < 0)
            return errno;
    }
    if (m_nBytes > size_t(std::numeric_limits<off_t>::max() - m_nStart))
        return EFBIG;
    const off_t nEnd = m_nStart + off_t(m_nBytes);

    // The limit: a write past it would fail halfway.
    const off_t nLimit = FileSizeLimit();
    if (nLimit >= 0 && nEnd > nLimit)
        return EFBIG;

    // The old bytes the write changes (up to the end of the new ones, or to the old end where the file is cut):
    // where they are read from, and their memory.
    const off_t nKeepEnd = m_bAtOffset ? std::min(m_nOldSize, nEnd) : m_nOldSize;
    const size_t nKeep = m_nStart < nKeepEnd ? size_t(nKeepEnd - m_nStart) : 0;
    const int fdRead = (nFlags & O_ACCMODE) == O_RDWR ? m_fd : m_bOwnReads ? m_fdOwn : -1;
    if (nKeep > 0)
    {
        if (fdRead < 0)
            return EACCES; // they could not be put back after a failure
        m_pOld = static_cast<char *>(s_pfnAllocateKept ? s_pfnAllocateKept(nKeep) : malloc(nKeep));
        if (!m_pOld)
            return ENOMEM;
    }

    // The space, holes of the old file included; the C library's fallback for file systems without fallocate
    // reads the file, which is why it is open for reading too. Bytes appended overwrite nothing: cutting them off
    // again puts the file back, and a reservation would put them after its own end.
    if (m_nBytes > 0 && !bAppending)
    {
        const int nError = posix_fallocate(m_fd, m_nStart, off_t(m_nBytes));
        if (nError != 0)
            Cancel(); // what the fallback had reserved before it stopped
        // Nothing to reserve with (the file system has no fallocate, or the fallback cannot read the file): the
        // kept bytes protect the file.
        if (nError != 0 && nError != EOPNOTSUPP && nError != ENOSYS && nError != EBADF)
            return nError;
    }

    if (nKeep > 0)
        if (const int nError = ReadAt(fdRead, m_pOld, nKeep, m_nStart))
        {
            Cancel();
            return nError;
        }
    m_nOld = nKeep;
    m_bKept = true;
    return 0;
}

void CYOLTInPlaceWrite::Cancel()
{
    struct stat st;
    if (fstat(m_fd, &st) == 0 && st.st_size != m_nOldSize)
        (void)ftruncate(m_fd, m_nOldSize);
}

void CYOLTInPlaceWrite::Restore(size_t nChanged)
{
    if (m_bKept)
        (void)WriteAt(m_fd, m_pOld, std::min(nChanged, m_nOld), m_nStart);
    Cancel();
    (void)fsync(m_fd);
    if (m_bAtOffset)
        (void)lseek(m_fd, m_nStart, SEEK_SET);
}

int CYOLTInPlaceWrite::Write()
{
    size_t nDone = 0;
    int nError = WriteAt(m_fd, m_pData, m_nBytes, m_nStart, &nDone);
    // The new bytes reach the disk before the old tail goes.
    if (nError == 0 && fsync(m_fd) != 0)
        nError = errno;
    size_t nChanged = nDone;
    if (nError == 0 && !m_bAtOffset)
    {
        YOLTOutputStep(EYOLTOutputStep::TruncatingInPlace, m_fd);
        nChanged = std::max(nDone, m_nOld); // the cut changes the old tail too
        if (ftruncate(m_fd, off_t(m_nBytes)) != 0 || fsync(m_fd) != 0)
            nError = errno;
    }
    if (nError != 0)
    {
        Restore(nChanged);
        return nError;
    }
    if (m_bAtOffset)
        (void)lseek(m_fd, m_nStart + off_t(m_nBytes), SEEK_SET);
    return 0;
}

void CYOLTInPlaceWrite::Undo()
{
    Restore(m_nOld);
}
