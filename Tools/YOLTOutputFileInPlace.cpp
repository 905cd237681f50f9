// CYOLTInPlaceWrite: a file rewritten in place whole or not at all (locked, limit checked, memory taken and space
// reserved before any byte changes, the overwritten bytes kept and put back on a failure).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTSignals.h"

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

    // What a copy of the old bytes adds to the file's name: then the file's inode (hexadecimal), a dash and
    // random letters.
    const char kCopyMark[] = ".~old";

    // The name of the copy of the old bytes of the file named sName (inode nInode) in a folder whose names are at
    // most nNameMax bytes: sRandom empty gives the part every such copy's name begins with.
    std::string CopyName(const std::string &sName, ino_t nInode, const std::string &sRandom, size_t nNameMax)
    {
        char acInode[32];
        snprintf(acInode, sizeof(acInode), "%llx-", static_cast<unsigned long long>(nInode));
        const std::string sSuffix = kCopyMark + std::string(acInode);
        const size_t nRandom = 12; // YOLTRandomName's length: every copy's stem is cut alike
        std::string sStem = sName;
        if (sStem.size() + sSuffix.size() + nRandom > nNameMax)
        {
            size_t nKeep = nNameMax > sSuffix.size() + nRandom ? nNameMax - sSuffix.size() - nRandom : 0;
            while (nKeep > 0 && (static_cast<unsigned char>(sStem[nKeep]) & 0xC0) == 0x80)
                --nKeep;
            sStem.resize(nKeep);
        }
        return sStem + sSuffix + sRandom;
    }

    // Copies nBytes from fdFrom to fdTo, both from their start; 0 or the errno value.
    int CopyBytes(int fdFrom, int fdTo, off_t nBytes)
    {
        std::string sChunk(kWriteChunk, '\0');
        for (off_t nAt = 0; nAt < nBytes;)
        {
            const size_t n = size_t(std::min<off_t>(nBytes - nAt, off_t(sChunk.size())));
            if (const int nError = ReadAt(fdFrom, sChunk.data(), n, nAt))
                return nError;
            if (const int nError = WriteAt(fdTo, sChunk.data(), n, nAt))
                return nError;
            nAt += off_t(n);
        }
        return 0;
    }

    // Whether the copy open as fd is one this user left (a regular file of this user's with one name).
    bool IsOwnCopy(int fd, struct stat &st)
    {
        return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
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

CYOLTInPlaceWrite::CYOLTInPlaceWrite(int fd, bool bAtOffset, const char *pData, size_t nBytes, const char *pszName,
                                     int fdFolder, const char *pszFileName)
    : m_fd(fd), m_bAtOffset(bAtOffset), m_pData(pData), m_nBytes(nBytes), m_pszName(pszName), m_fdFolder(fdFolder),
      m_pszFileName(pszFileName)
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
    // The copy goes once the file is whole again, new or old; where putting the old bytes back failed it stays.
    if (!m_sCopy.empty() && !m_bTorn)
        unlinkat(m_fdFolder, m_sCopy.c_str(), 0);
    if (m_bLocked)
    {
        struct flock unlock = {};
        unlock.l_type = F_UNLCK;
        unlock.l_whence = SEEK_SET;
        (void)fcntl(m_fdLock, F_OFD_SETLK, &unlock);
    }
    if (m_fdOwn >= 0)
        close(m_fdOwn);
    free(m_pOld);
}

CYOLTInPlaceWrite::ELock CYOLTInPlaceWrite::TryLock(bool bWait)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET; // the whole file, however long
    if (fcntl(m_fdLock, F_OFD_SETLK, &lock) == 0)
    {
        m_bLocked = true;
        return ELock::Locked;
    }
    if (errno != EAGAIN && errno != EACCES)
        return ELock::Free; // no locks on this file system
    // Only a save's write lock is waited for: a read lock anyone who may read the file can take.
    struct flock held = {};
    held.l_type = F_WRLCK;
    held.l_whence = SEEK_SET;
    if (fcntl(m_fdLock, F_OFD_GETLK, &held) != 0 || held.l_type == F_RDLCK)
        return ELock::Free;
    if (held.l_type == F_UNLCK) // given back meanwhile
        return TryLock(bWait);
    if (!bWait)
        return ELock::Held;
    int r;
    do
        r = fcntl(m_fdLock, F_OFD_SETLKW, &lock);
    while (r != 0 && errno == EINTR);
    m_bLocked = r == 0;
    return ELock::Locked;
}

int CYOLTInPlaceWrite::Lock()
{
    // A descriptor the program was given may be shared with other processes (a shell's redirection): its lock
    // goes on a description of its own, so that it keeps out the other holders of that description too. The lock
    // needs one open for writing (that is what keeps a reader from holding a save); the old bytes are read through
    // one open for reading. A regular file: nothing is cut or created by opening it.
    m_fdLock = m_fd;
    if (m_bAtOffset)
    {
        const std::string sOwn = "/proc/self/fd/" + std::to_string(m_fd);
        const int nFlags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
        m_fdOwn = open(sOwn.c_str(), O_RDWR | nFlags);
        m_bOwnReads = m_fdOwn >= 0;
        if (m_fdOwn >= 0)
            m_fdLock = m_fdOwn;
        else if ((m_fdOwn = open(sOwn.c_str(), O_RDONLY | nFlags)) >= 0)
            m_bOwnReads = true; // locked through the program's descriptor, which is open for writing
        else if ((m_fdOwn = open(sOwn.c_str(), O_WRONLY | nFlags)) >= 0)
            m_fdLock = m_fdOwn;
    }
    if (TryLock(false) != ELock::Held)
        return 0;
    YOLTOutputStep(EYOLTOutputStep::WaitingForLock, m_fd);
    if (s_pfnWaitNotice)
        s_pfnWaitNotice(m_pszName);
    if (!s_pfnWaitPoll)
    {
        TryLock(true);
        return 0;
    }
    // Attempts that do not block, the poll asked before each pause.
    for (;;)
    {
        if (!s_pfnWaitPoll(m_pszName))
            return ECANCELED;
        const timespec pause = {0, kPollNanoseconds};
        nanosleep(&pause, nullptr);
        if (TryLock(false) != ELock::Held)
            return 0;
    }
}

int CYOLTInPlaceWrite::Recover()
{
    if (m_fdFolder < 0 || m_bAtOffset)
        return 0;
    const int fdList = openat(m_fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdList < 0)
        return 0; // a folder that cannot be listed holds no copy of ours
    DIR *pDir = fdopendir(fdList);
    if (!pDir)
    {
        close(fdList);
        return 0;
    }
    const long nNameMax = fpathconf(m_fdFolder, _PC_NAME_MAX);
    const std::string sPrefix =
        CopyName(m_pszFileName, m_nInode, "", nNameMax > 0 ? size_t(nNameMax) : size_t(NAME_MAX));
    std::vector<std::string> vCopies;
    while (const dirent *pEntry = readdir(pDir))
        if (std::strncmp(pEntry->d_name, sPrefix.c_str(), sPrefix.size()) == 0)
            vCopies.emplace_back(pEntry->d_name);
    closedir(pDir);
    // A copy left by a save that ended before the file was whole: its bytes go back, then it goes.
    for (const std::string &sCopy : vCopies)
    {
        const int fdCopy = openat(m_fdFolder, sCopy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fdCopy < 0)
            continue;
        if (!IsOwnCopy(fdCopy, st))
        {
            close(fdCopy);
            continue;
        }
        int nError = CopyBytes(fdCopy, m_fd, st.st_size);
        close(fdCopy);
        if (nError == 0 && (ftruncate(m_fd, st.st_size) != 0 || fsync(m_fd) != 0))
            nError = errno;
        if (nError != 0)
            return nError;
        unlinkat(m_fdFolder, sCopy.c_str(), 0);
    }
    return 0;
}

int CYOLTInPlaceWrite::KeepOnDisk()
{
    if (m_fdFolder < 0 || m_bAtOffset || m_nOld == 0)
        return 0;
    // An unnamed file in the folder, named only once whole and synced: a copy found under its name is whole.
    int fd = openat(m_fdFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    const bool bUnnamed = fd >= 0;
    std::string sTemp;
    if (!bUnnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    {
        // A file system without unnamed files: a temporary name first.
        if (!YOLTRandomName(sTemp))
            return errno;
        sTemp = ".~" + sTemp;
        fd = openat(m_fdFolder, sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    }
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? 0 : errno; // a folder that takes no file: memory alone
    const int nSlot = bUnnamed ? -1 : YOLTRememberTemporaryIn(m_fdFolder, sTemp.c_str());
    int nError = 0;
    // Only its owner may read it, whatever the umask or the folder's default access list gave.
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        nError = errno;
    if (nError == 0)
        nError = WriteAt(fd, m_pOld, m_nOld, 0);
    if (nError == 0 && fsync(fd) != 0)
        nError = errno;
    const long nNameMax = fpathconf(m_fdFolder, _PC_NAME_MAX);
    for (int nTry = 0; nError == 0 && m_sCopy.empty(); ++nTry)
    {
        std::string sRandom;
        if (!YOLTRandomName(sRandom))
        {
            nError = errno;
            break;
        }
        const std::string sName =
            CopyName(m_pszFileName, m_nInode, sRandom, nNameMax > 0 ? size_t(nNameMax) : size_t(NAME_MAX));
        int r;
        if (bUnnamed)
        {
            const std::string sSelf = "/proc/self/fd/" + std::to_string(fd);
            r = linkat(fd, "", m_fdFolder, sName.c_str(), AT_EMPTY_PATH);
            if (r != 0 && errno != EEXIST)
                r = linkat(AT_FDCWD, sSelf.c_str(), m_fdFolder, sName.c_str(), AT_SYMLINK_FOLLOW);
        }
        else
            r = renameat2(m_fdFolder, sTemp.c_str(), m_fdFolder, sName.c_str(), RENAME_NOREPLACE);
        if (r == 0)
            m_sCopy = sName;
        else if (errno != EEXIST || nTry == 100)
            nError = errno;
    }
    close(fd);
    if (!bUnnamed)
    {
        if (m_sCopy.empty())
            unlinkat(m_fdFolder, sTemp.c_str(), 0);
        YOLTForgetTemporary(nSlot);
    }
    // Old bytes past the process's file size limit cannot be copied: they are kept in memory alone, as where the
    // folder takes no file.
    if (nError == EFBIG && m_sCopy.empty())
        return 0;
    if (nError != 0)
        return nError;
    YOLTSyncFolder(m_fdFolder); // the copy's name is on the disk before the file changes
    return 0;
}

int CYOLTInPlaceWrite::Prepare()
{
    if (const int nError = Recover())
        return nError;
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
    if (const int nError = KeepOnDisk())
    {
        Cancel();
        return nError;
    }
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
    bool bWhole = true;
    if (m_bKept)
        bWhole = WriteAt(m_fd, m_pOld, std::min(nChanged, m_nOld), m_nStart) == 0;
    Cancel();
    struct stat st;
    bWhole = bWhole && fstat(m_fd, &st) == 0 && st.st_size == m_nOldSize && fsync(m_fd) == 0;
    m_bTorn = !bWhole;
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
