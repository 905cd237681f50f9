// CYOLTOutputFile: temporary-and-rename output, written in place where a rename would change what the user has
// and for devices and FIFOs, symbolic links followed.
#include "YOLTOutputFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "YOLTSignals.h"

namespace
{
    // Links followed at most before the path counts as a loop, as the system's own resolution does.
    const int kMaxLinkHops = 40;
    // Names tried for the temporary file before giving up.
    const int kMaxTemporaryTries = 100;
    // Any write permission bit: a file with none is read-only, also for the superuser.
    const mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

    std::atomic<unsigned> s_nTemporaryCounter{0};

    // The path with symbolic links followed to a path that is no link (which need not exist); false with errno
    // set for a loop or an unreadable link.
    bool FollowLinks(const std::string &sPath, std::string &sOut)
    {
        sOut = sPath;
        for (int nHops = 0;; ++nHops)
        {
            struct stat st;
            if (lstat(sOut.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                return true;
            if (nHops == kMaxLinkHops)
            {
                errno = ELOOP;
                return false;
            }
            std::string sLink(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            const ssize_t n = readlink(sOut.c_str(), sLink.data(), sLink.size());
            if (n < 0)
                return false;
            sLink.resize(size_t(n));
            const size_t nSlash = sOut.find_last_of('/');
            sOut = (sLink.empty() || sLink[0] == '/' || nSlash == std::string::npos)
                       ? sLink
                       : sOut.substr(0, nSlash + 1) + sLink;
        }
    }

    // Gives the file behind fd the extended attributes of sFrom (access lists among them); false when one of
    // them cannot be read or given.
    bool CopyExtendedAttributes(const std::string &sFrom, int fd)
    {
        const ssize_t nList = listxattr(sFrom.c_str(), nullptr, 0);
        if (nList <= 0)
            return nList == 0 || errno == ENOTSUP;
        std::string sNames(size_t(nList), '\0');
        const ssize_t nGot = listxattr(sFrom.c_str(), sNames.data(), sNames.size());
        if (nGot < 0)
            return false;
        sNames.resize(size_t(nGot));
        for (size_t nAt = 0; nAt < sNames.size(); nAt += strlen(sNames.c_str() + nAt) + 1)
        {
            const char *pszName = sNames.c_str() + nAt;
            const ssize_t nValue = getxattr(sFrom.c_str(), pszName, nullptr, 0);
            if (nValue < 0)
                return false;
            std::string sValue(size_t(nValue), '\0');
            const ssize_t nRead = getxattr(sFrom.c_str(), pszName, sValue.data(), sValue.size());
            if (nRead < 0 || fsetxattr(fd, pszName, sValue.data(), size_t(nRead), 0) != 0)
                return false;
        }
        return true;
    }

    // The folder part of a path ("" for a bare name) and the folder to ask the system about.
    std::string FolderPrefix(const std::string &sPath)
    {
        const size_t nSlash = sPath.find_last_of('/');
        return nSlash == std::string::npos ? std::string() : sPath.substr(0, nSlash + 1);
    }

    std::string FolderOf(const std::string &sPath)
    {
        const std::string sPrefix = FolderPrefix(sPath);
        return sPrefix.empty() ? "." : sPrefix;
    }

    // The temporary's name for a target name: the name, then ".~<pid>.<n>"; the name is cut (never inside a
    // UTF-8 character) so that the whole fits the folder's name limit.
    std::string TemporaryName(const std::string &sName, size_t nNameMax)
    {
        const std::string sSuffix = ".~" + std::to_string(getpid()) + "." + std::to_string(s_nTemporaryCounter++);
        std::string sStem = sName;
        if (sStem.size() + sSuffix.size() > nNameMax)
        {
            size_t nKeep = nNameMax > sSuffix.size() ? nNameMax - sSuffix.size() : 0;
            while (nKeep > 0 && (static_cast<unsigned char>(sStem[nKeep]) & 0xC0) == 0x80)
                --nKeep;
            sStem.resize(nKeep);
        }
        return sStem + sSuffix;
    }

    // The renamed entry reaches the disk with the folder; a folder that cannot be synced changes nothing.
    void SyncFolder(const std::string &sFolder)
    {
        const int fd = open(sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
        {
            (void)fsync(fd);
            close(fd);
        }
    }

    // Holds off the signals that end a program while a file is rewritten in place.
    class CHoldTerminatingSignals
    {
    public:
        CHoldTerminatingSignals()
        {
            sigset_t hold;
            YOLTTerminatingSignals(&hold);
            pthread_sigmask(SIG_BLOCK, &hold, &m_previous);
        }
        ~CHoldTerminatingSignals() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
        CHoldTerminatingSignals(const CHoldTerminatingSignals &) = delete;
        CHoldTerminatingSignals &operator=(const CHoldTerminatingSignals &) = delete;

    private:
        sigset_t m_previous;
    };
} // namespace

CYOLTOutputFile::~CYOLTOutputFile()
{
    if (m_pFile)
        fclose(m_pFile);
    DropTemporary();
    if (m_fdInPlace >= 0)
        close(m_fdInPlace);
    free(m_pBuffer);
}

bool CYOLTOutputFile::Fail(int nError)
{
    if (m_nError == 0)
        m_nError = nError ? nError : EIO;
    errno = m_nError;
    return false;
}

bool CYOLTOutputFile::Attach(int fd)
{
    if (fd < 0)
        return Fail(errno);
    m_pFile = fdopen(fd, "wb");
    if (m_pFile)
        return true;
    const int nError = errno;
    close(fd);
    return Fail(nError);
}

void CYOLTOutputFile::DropTemporary()
{
    if (!m_sTemp.empty())
        unlink(m_sTemp.c_str());
    YOLTForgetTemporary(m_nTempSlot);
    m_nTempSlot = -1;
    m_sTemp.clear();
}

bool CYOLTOutputFile::Open(const char *pszPath)
{
    if (m_pFile || !m_sTemp.empty() || m_fdInPlace >= 0)
        return Fail(EBUSY);
    if (!pszPath || !*pszPath)
        return Fail(ENOENT);
    if (!FollowLinks(pszPath, m_sTarget))
        return Fail(errno);

    struct stat st;
    const bool bExists = stat(m_sTarget.c_str(), &st) == 0;
    if (bExists && S_ISDIR(st.st_mode))
        return Fail(EISDIR);
    if (bExists && !S_ISREG(st.st_mode))
    {
        // A FIFO without a reader fails at once (ENXIO); once open, writes wait as usual.
        const int fd = open(m_sTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0)
            (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return Attach(fd);
    }
    if (bExists)
    {
        if (access(m_sTarget.c_str(), W_OK) != 0)
            return Fail(errno);
        if ((st.st_mode & kAnyWriteBit) == 0)
            return Fail(EACCES);
        if (st.st_nlink > 1)
            return OpenInPlace();
    }
    if (OpenTemporary(bExists ? &st : nullptr))
        return true;
    if (m_nError == 0 && bExists && (errno == EACCES || errno == EPERM))
        return OpenInPlace();
    return Fail(errno);
}

bool CYOLTOutputFile::OpenTemporary(const struct stat *pExisting)
{
    const std::string sFolder = FolderOf(m_sTarget);
    const long nNameMax = pathconf(sFolder.c_str(), _PC_NAME_MAX);
    const std::string sName = m_sTarget.substr(FolderPrefix(m_sTarget).size());
    for (int nTry = 0; nTry < kMaxTemporaryTries; ++nTry)
    {
        const std::string sTemp =
            FolderPrefix(m_sTarget) + TemporaryName(sName, nNameMax > 0 ? size_t(nNameMax) : size_t(NAME_MAX));
        const int fd = open(sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        m_sTemp = sTemp;
        m_nTempSlot = YOLTRememberTemporary(sTemp.c_str());
        if (pExisting)
        {
            // The replacement keeps the old file's owner, group, mode and extended attributes (after fchown,
            // which clears the set-id bits), or the file is written in place.
            struct stat stTemp;
            if (fstat(fd, &stTemp) != 0 ||
                ((stTemp.st_uid != pExisting->st_uid || stTemp.st_gid != pExisting->st_gid) &&
                 fchown(fd, pExisting->st_uid, pExisting->st_gid) != 0) ||
                fchmod(fd, pExisting->st_mode & 07777) != 0 || !CopyExtendedAttributes(m_sTarget, fd))
            {
                close(fd);
                DropTemporary();
                errno = EPERM;
                return false;
            }
        }
        return Attach(fd);
    }
    errno = EEXIST;
    return false;
}

bool CYOLTOutputFile::OpenInPlace()
{
    const int fd = open(m_sTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    m_pFile = open_memstream(&m_pBuffer, &m_nBuffer);
    if (!m_pFile)
    {
        const int nError = errno;
        close(fd);
        return Fail(nError);
    }
    m_fdInPlace = fd;
    return true;
}

bool CYOLTOutputFile::Write(const void *pData, size_t nBytes)
{
    if (!m_pFile)
        return Fail(EBADF);
    if (nBytes > 0 && fwrite(pData, 1, nBytes, m_pFile) != nBytes)
        return Fail(errno);
    return true;
}

bool CYOLTOutputFile::Finish()
{
    if (!m_pFile)
        return m_bFinished && m_nError == 0 ? true : Fail(m_nError ? m_nError : EBADF);
    if (fflush(m_pFile) != 0 || ferror(m_pFile))
        Fail(errno);
    // A temporary file's bytes reach the disk before it can replace the target, so that a crash after the
    // rename cannot leave an empty file in the old one's place.
    else if (!m_sTemp.empty() && fsync(fileno(m_pFile)) != 0)
        Fail(errno);
    const int nClosed = fclose(m_pFile);
    m_pFile = nullptr;
    m_bFinished = true;
    if (nClosed != 0)
        Fail(errno);
    if (m_nError != 0)
    {
        errno = m_nError;
        return false;
    }
    return true;
}

bool CYOLTOutputFile::CommitTemporary()
{
    if (rename(m_sTemp.c_str(), m_sTarget.c_str()) != 0)
        return Fail(errno);
    m_sTemp.clear(); // renamed: Commit's DropTemporary only forgets its slot
    SyncFolder(FolderOf(m_sTarget));
    return true;
}

bool CYOLTOutputFile::CommitInPlace()
{
    const CHoldTerminatingSignals hold;
    struct stat st;
    if (fstat(m_fdInPlace, &st) != 0)
        return Fail(errno);
    // The space first: a full disk or a size limit fails here, and the file gets its old size back.
    if (off_t(m_nBuffer) > st.st_size)
    {
        const int nError = posix_fallocate(m_fdInPlace, 0, off_t(m_nBuffer));
        if (nError != 0)
        {
            struct stat stNow;
            if (fstat(m_fdInPlace, &stNow) == 0 && stNow.st_size != st.st_size)
                (void)ftruncate(m_fdInPlace, st.st_size);
            return Fail(nError);
        }
    }
    for (size_t nDone = 0; nDone < m_nBuffer;)
    {
        const ssize_t n = pwrite(m_fdInPlace, m_pBuffer + nDone, m_nBuffer - nDone, off_t(nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : EIO);
        nDone += size_t(n);
    }
    if (ftruncate(m_fdInPlace, off_t(m_nBuffer)) != 0 || fsync(m_fdInPlace) != 0)
        return Fail(errno);
    return true;
}

bool CYOLTOutputFile::Commit()
{
    const bool bFinished = Finish();
    m_bFinished = false;
    if (!m_sTemp.empty())
    {
        if (bFinished)
            CommitTemporary();
        DropTemporary();
    }
    else if (m_fdInPlace >= 0)
    {
        if (bFinished)
            CommitInPlace();
        if (close(m_fdInPlace) != 0)
            Fail(errno);
        m_fdInPlace = -1;
        free(m_pBuffer);
        m_pBuffer = nullptr;
        m_nBuffer = 0;
    }
    if (m_nError != 0)
    {
        errno = m_nError;
        return false;
    }
    return true;
}

bool YOLTWriteFile(const char *pszPath, const void *pData, size_t nBytes)
{
    int nError = 0;
    {
        CYOLTOutputFile file;
        if (file.Open(pszPath) && file.Write(pData, nBytes) && file.Commit())
            return true;
        nError = file.Error();
    }
    errno = nError;
    return false;
}

bool YOLTSameFile(const char *pszA, const char *pszB)
{
    if (!pszA || !pszB)
        return false;
    struct stat a, b;
    if (stat(pszA, &a) == 0 && stat(pszB, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    char *pszRealA = realpath(pszA, nullptr);
    char *pszRealB = realpath(pszB, nullptr);
    const bool bSame = pszRealA && pszRealB && std::string(pszRealA) == pszRealB;
    free(pszRealA);
    free(pszRealB);
    return bSame;
}
