// CYOLTOutputFile: temporary-and-rename output, written in place where a rename would change what the user has,
// through the descriptor a path names, and for devices and FIFOs; symbolic links followed as the kernel's rule for
// shared folders allows; several files committed together as one, each change taken back on a failure.
#include "YOLTOutputFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "YOLTOutputFileDetail.h"
#include "YOLTPrintable.h"
#include "YOLTSignals.h"

namespace
{
    // Names tried for the temporary file before giving up.
    const int kMaxTemporaryTries = 100;
    // Opens tried where the target's name held another file when opened again than when walked.
    const int kMaxOpenTries = 10;
    // Any write permission bit: a file with none is read-only, also for the superuser.
    const mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
    // The most a temporary of an existing file may allow before it has the old file's access: its owner's
    // reading and writing.
    const mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

    // The name in fdFolder opened again (never following a link, never waiting), where it still holds the file
    // st describes; -1 with errno set, EAGAIN where it holds another one now.
    int OpenAgain(int fdFolder, const std::string &sName, int nFlags, const struct stat &st)
    {
        const int fd = openat(fdFolder, sName.c_str(), nFlags | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            if (errno == ELOOP || errno == ENXIO || errno == ENOENT)
                errno = EAGAIN; // a link, a FIFO, or nothing now: swapped since the walk
            return -1;
        }
        if (YOLTSameIdentity(fd, st))
            return fd;
        close(fd);
        errno = EAGAIN;
        return -1;
    }

    // A failure to give a new file what the old one has that means "not by this user, not here": the file is
    // then written in place. Any other failure (ENOSPC, EIO, ...) is the save's failure.
    bool CannotGive(int nError)
    {
        return nError == EPERM || nError == EACCES || nError == ENOTSUP;
    }

    // The names of the extended attributes fnList lists (listxattr's interface); 0 or the errno value.
    template<typename List>
    int AttributeNames(List fnList, std::vector<std::string> &vNames)
    {
        vNames.clear();
        const ssize_t nList = fnList(nullptr, 0);
        if (nList <= 0)
            return nList == 0 || errno == ENOTSUP ? 0 : errno;
        std::string sNames(size_t(nList), '\0');
        const ssize_t nGot = fnList(sNames.data(), sNames.size());
        if (nGot < 0)
            return errno;
        sNames.resize(size_t(nGot));
        for (size_t nAt = 0; nAt < sNames.size(); nAt += strlen(sNames.c_str() + nAt) + 1)
            vNames.emplace_back(sNames.c_str() + nAt);
        return 0;
    }

    // Gives the file behind fd the extended attributes of the file behind fdFrom (access lists among them) and
    // takes off those it lacks (what the folder gave the new file: a default access list); 0 or the errno value.
    int CopyExtendedAttributes(int fdFrom, int fd)
    {
        std::vector<std::string> vOld, vNew;
        if (const int nError = AttributeNames([&](char *p, size_t n) { return flistxattr(fdFrom, p, n); }, vOld))
            return nError;
        for (const std::string &sName : vOld)
        {
            const ssize_t nValue = fgetxattr(fdFrom, sName.c_str(), nullptr, 0);
            if (nValue < 0)
                return errno;
            std::string sValue(size_t(nValue), '\0');
            const ssize_t nRead = fgetxattr(fdFrom, sName.c_str(), sValue.data(), sValue.size());
            if (nRead < 0 || fsetxattr(fd, sName.c_str(), sValue.data(), size_t(nRead), 0) != 0)
                return errno;
        }
        if (const int nError = AttributeNames([&](char *p, size_t n) { return flistxattr(fd, p, n); }, vNew))
            return nError;
        for (const std::string &sName : vNew)
            if (std::find(vOld.begin(), vOld.end(), sName) == vOld.end() && fremovexattr(fd, sName.c_str()) != 0 &&
                errno != ENODATA)
                return errno;
        return 0;
    }

    // The file flags a user gives a file of his (FS_IOC_SETFLAGS): no dump, no access-time updates, synchronous
    // writes, compression or none, no copy-on-write. The others are the file system's own or need a privilege.
    const int kUsersFileFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_COMPR_FL | FS_NOCOMP_FL | FS_NOCOW_FL;

    // A file system without file flags answers their ioctl so.
    bool NoFileFlags(int nError)
    {
        return nError == ENOTTY || nError == EOPNOTSUPP || nError == ENOTSUP || nError == EINVAL;
    }

    // Gives the new, still empty file behind fd the old file's user flags (and takes off those the folder gave it
    // that the old file lacks); 0 or the errno value of the failure (ENOTSUP where they cannot be set).
    int CopyFileFlags(int fdOld, int fd)
    {
        int nOld = 0;
        if (ioctl(fdOld, FS_IOC_GETFLAGS, &nOld) != 0)
            return NoFileFlags(errno) ? 0 : errno;
        int nNew = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &nNew) != 0)
            return NoFileFlags(errno) ? ENOTSUP : errno;
        const int nWanted = (nNew & ~kUsersFileFlags) | (nOld & kUsersFileFlags);
        if (nWanted != nNew && ioctl(fd, FS_IOC_SETFLAGS, &nWanted) != 0)
            return NoFileFlags(errno) ? ENOTSUP : errno;
        return 0;
    }

    // Gives the new file behind fd the old file's (behind fdOld, st its fstat) file flags (first, while the file is
    // empty and this user's), owner, group, extended attributes and mode (last, as fchown clears the set-id
    // bits); 0 or the errno value of the failure. A file system that cannot change modes (ENOSYS, or EPERM where
    // the file has the mode already) stops nothing: a mode it cannot give is named to the warning (pszTarget).
    int GiveOldFilesAccess(int fdOld, const struct stat &old, int fd, const char *pszTarget)
    {
        if (const int nError = CopyFileFlags(fdOld, fd))
            return nError;
        struct stat stNew;
        if (fstat(fd, &stNew) != 0)
            return errno;
        if ((stNew.st_uid != old.st_uid || stNew.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
            return errno;
        if (const int nError = CopyExtendedAttributes(fdOld, fd))
            return nError;
        if (fchmod(fd, old.st_mode & 07777) == 0)
            return 0;
        const int nError = errno;
        if (fstat(fd, &stNew) != 0)
            return nError;
        if ((stNew.st_mode & 07777) == (old.st_mode & 07777) && (nError == EPERM || nError == ENOSYS))
            return 0;
        if (nError != ENOSYS)
            return nError;
        char acModes[32];
        std::snprintf(acModes, sizeof(acModes), "%04o, not %04o", unsigned(stNew.st_mode & 07777),
                      unsigned(old.st_mode & 07777));
        YOLTSaveWarn("The file system of " + YOLTPrintableText(pszTarget) +
                     " cannot change modes: the file has the mode it gives, " + acModes + ".");
        return 0;
    }
} // namespace

CYOLTOutputFile::~CYOLTOutputFile()
{
    Reset();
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
        unlinkat(m_fdFolder, m_sTemp.c_str(), 0);
    YOLTForgetTemporary(m_nTempSlot);
    m_nTempSlot = -1;
    m_sTemp.clear();
}

void CYOLTOutputFile::Reset()
{
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = nullptr;
    DropTemporary();
    // A file written in place was synced by its write: closing it loses nothing.
    if (m_fdInPlace >= 0)
        close(m_fdInPlace);
    m_fdInPlace = -1;
    if (m_fdFolder >= 0)
        close(m_fdFolder);
    m_fdFolder = -1;
    m_bAtOffset = false;
    m_bReplaces = false;
    m_sReplacedPath.clear();
    if (m_fdReplaced >= 0)
        close(m_fdReplaced);
    m_fdReplaced = -1;
    if (m_fdGathered >= 0)
        close(m_fdGathered);
    m_fdGathered = -1;
    m_pLent = nullptr;
    m_nBuffer = 0;
}

bool CYOLTOutputFile::Open(const char *pszPath)
{
    YOLTSaveFailsFor(0, "");
    if (m_pFile || !m_sTemp.empty() || m_fdInPlace >= 0)
        return Fail(EBUSY);
    if (!pszPath || !*pszPath)
        return Fail(ENOENT);
    // A name that holds another file when opened again than when walked was swapped meanwhile: walked again.
    for (int nTry = 1;; ++nTry)
    {
        if (OpenOnce(pszPath))
            return true;
        if (m_nError != EAGAIN || nTry == kMaxOpenTries)
            return false;
        Reset();
        m_nError = 0;
    }
}

bool CYOLTOutputFile::OpenOnce(const char *pszPath)
{
    if (m_fdFolder >= 0)
        close(m_fdFolder);
    m_fdFolder = -1;
    SYOLTResolvedPath path;
    if (!YOLTResolveSavePath(pszPath, path))
        return Fail(errno);
    m_sTarget = path.sText;
    if (path.fdNamed >= 0)
        return OpenDescriptor(path.fdNamed);
    m_fdFolder = path.fdFolder;
    path.fdFolder = -1;
    m_sName = path.sName;
    YOLTOutputStep(EYOLTOutputStep::PathWalked, m_fdFolder);
    const struct stat &st = path.st;
    if (path.bExists && (m_sName.empty() || S_ISDIR(st.st_mode)))
        return Fail(EISDIR);
    if (path.bExists && !S_ISREG(st.st_mode))
    {
        // A FIFO without a reader fails at once (ENXIO); once open, writes wait as usual.
        const int fd = openat(m_fdFolder, m_sName.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0 && !YOLTSameIdentity(fd, st))
        {
            close(fd);
            return Fail(EAGAIN);
        }
        if (fd >= 0)
            (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return Attach(fd);
    }
    if (!path.bExists)
        return OpenTemporary(nullptr, -1) || Fail(errno);

    // The old file opened for writing: whether this user may write it, and where its flags and attributes are
    // read from; a file with no write bit is read-only, also for the superuser.
    const int fdOld = OpenAgain(m_fdFolder, m_sName, O_WRONLY, st);
    if (fdOld < 0)
        return Fail(errno);
    if ((st.st_mode & kAnyWriteBit) == 0 || st.st_nlink > 1)
    {
        close(fdOld);
        return (st.st_mode & kAnyWriteBit) == 0 ? Fail(EACCES) : OpenInPlace(st);
    }
    if (!ReadIdentity(fdOld))
    {
        const int nError = errno;
        close(fdOld);
        return Fail(nError);
    }
    m_sReplacedPath = YOLTPathOf(fdOld, m_sTarget);
    const bool bTemporary = OpenTemporary(&st, fdOld);
    const int nError = errno;
    if (bTemporary)
    {
        m_bReplaces = true;
        m_fdReplaced = fdOld;
        return true;
    }
    close(fdOld);
    if (m_nError == 0 && (nError == EACCES || nError == EPERM))
        return OpenInPlace(st);
    return Fail(nError);
}

bool CYOLTOutputFile::OpenTemporary(const struct stat *pExisting, int fdOld)
{
    // A new file gets what the umask (or the folder's default access list) gives; a replacement nothing beyond
    // its owner until it has the old file's access.
    const mode_t nMode = pExisting ? (pExisting->st_mode & kOwnerOnly) : 0666;
    for (int nTry = 0; nTry < kMaxTemporaryTries; ++nTry)
    {
        std::string sTemp;
        if (!YOLTNameBeside(m_fdFolder, m_sName, "", sTemp))
            return false;
        const int fd = openat(m_fdFolder, sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nMode);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        m_sTemp = sTemp;
        m_nTempSlot = YOLTRememberTemporaryIn(m_fdFolder, sTemp.c_str());
        YOLTOutputStep(EYOLTOutputStep::TemporaryCreated, fd);
        if (pExisting)
        {
            // The replacement keeps the old file's owner, group, extended attributes and mode, or the file is
            // written in place.
            const int nError = GiveOldFilesAccess(fdOld, *pExisting, fd, m_sTarget.c_str());
            if (nError != 0)
            {
                close(fd);
                DropTemporary();
                if (!CannotGive(nError))
                    return Fail(nError);
                errno = EPERM;
                return false;
            }
        }
        return Attach(fd);
    }
    errno = EEXIST;
    return false;
}

bool CYOLTOutputFile::OpenInPlace(const struct stat &st)
{
    // Read and write: the old bytes are kept for a failure (a file this user may write but not read is refused
    // with EACCES, as they could not be), and the C library's fallback for posix_fallocate reads the file.
    const int fd = OpenAgain(m_fdFolder, m_sName, O_RDWR, st);
    if (fd < 0)
        return Fail(errno);
    return Gather(fd, false);
}

bool CYOLTOutputFile::OpenDescriptor(int fdNamed)
{
    // A copy of the descriptor: it shares the offset and the append mode, and closing it leaves the program's.
    const int fd = fcntl(fdNamed, F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        return Fail(errno);
    const int nFlags = fcntl(fd, F_GETFL);
    struct stat st;
    int nError = 0;
    if (nFlags < 0 || fstat(fd, &st) != 0)
        nError = errno;
    else if ((nFlags & O_ACCMODE) == O_RDONLY)
        nError = EBADF;
    else if (S_ISDIR(st.st_mode))
        nError = EISDIR;
    if (nError != 0)
    {
        close(fd);
        return Fail(nError);
    }
    if (!S_ISREG(st.st_mode))
        return Attach(fd); // a pipe, a terminal, a device: written as it goes
    return Gather(fd, true);
}

bool CYOLTOutputFile::ReadIdentity(int fd)
{
    m_existing = SYOLTFileIdentity();
    if (m_existing.Read(fd))
        return true;
    const int nError = errno;
    YOLTSaveWarn("The identity of " + YOLTPrintableText(m_sTarget) +
                 " (its device, inode and birth time) cannot be read: " + std::strerror(nError) +
                 ". The file is not saved.");
    errno = nError;
    return false;
}

bool CYOLTOutputFile::Gather(int fd, bool bAtOffset)
{
    m_pFile = ReadIdentity(fd) ? YOLTOpenGathering(&m_fdGathered, &m_nBuffer) : nullptr;
    if (!m_pFile)
    {
        const int nError = errno;
        close(fd);
        return Fail(nError);
    }
    m_fdInPlace = fd;
    m_bAtOffset = bAtOffset;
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

bool CYOLTOutputFile::WriteWhole(const void *pData, size_t nBytes)
{
    if (!m_pFile || m_fdInPlace < 0 || m_nBuffer > 0 || m_pLent || nBytes == 0)
        return Write(pData, nBytes);
    m_pLent = static_cast<const char *>(pData);
    m_nBuffer = nBytes;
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

bool CYOLTOutputFile::Commit()
{
    CYOLTOutputFile *const pThis = this;
    return CommitTogether(&pThis, 1);
}

// One commit of finished files: their targets and locks, and the steps that change them, in order, each noting how
// it is taken back; a failure takes the noted steps back, the last first.
class CYOLTOutputFile::CCommit
{
public:
    // Collects the targets, one write in place per file however many names reach it, and makes every list the
    // steps need, so that no step allocates once a file has changed.
    CCommit(CYOLTOutputFile *const *apFiles, size_t nFiles);
    // Takes the save lock, holds the signals (hold) where more than one name changes, and puts the files in place:
    // 0, or the errno value with pFailed the file that failed and every target as it was.
    int Run(std::optional<CYOLTSignalHold> &hold, CYOLTOutputFile *&pFailed);

private:
    enum class EStep
    {
        Recovered, // an in-place target put back from the copy a save that ended early left
        Reserved,  // an in-place target made ready: its copy made, its space reserved
        Written,   // an in-place target written
        Exchanged, // a temporary swapped with its target: the old file is under the temporary's name
        Created    // a temporary renamed where no file was
    };

    struct SDone
    {
        EStep eStep;
        size_t nIndex; // into m_vWrites or m_vRenamed
    };

    int Steps(CYOLTOutputFile *&pFailed);
    int Rename(size_t k, bool bLast);
    void TakeBack(const SDone &done);
    // Takes every noted step back, the last first; returns nError with pFailed set to pFile.
    int Failed(CYOLTOutputFile *pFile, int nError, CYOLTOutputFile *&pFailed);

    CYOLTOutputFile *const *m_apFiles;
    // Given back last, once every copy and temporary is gone.
    CYOLTSaveLock m_lock;
    std::vector<CYOLTOutputFile *> m_vRenamed;
    std::vector<std::string> m_vTemporaries; // their temporaries' names, for a rename taken back
    std::vector<int> m_vFolders;             // their folders, synced at the end
    // Copies of old bytes that saves which ended early left of the files the renames replace: they go with them.
    std::vector<CYOLTOldBytesCopy> m_vReplacedCopies;
    std::vector<std::pair<CYOLTOldBytesCopy, const char *>> m_vKept; // named once saved, with their target
    std::vector<std::unique_ptr<CYOLTInPlaceWrite>> m_vWrites;
    std::vector<CYOLTOutputFile *> m_vWritten; // the file of each write
    std::vector<SDone> m_vDone;
    CYOLTOutputFile *m_pRefused = nullptr; // a descriptor that reaches a file another name of the commit reaches
    CYOLTOutputFile *m_pStep = nullptr;    // the file of the step under way, named should it throw
};

CYOLTOutputFile::CCommit::CCommit(CYOLTOutputFile *const *apFiles, size_t nFiles) : m_apFiles(apFiles)
{
    for (size_t i = 0; i < nFiles; ++i)
    {
        CYOLTOutputFile &file = *apFiles[i];
        if (!file.m_sTemp.empty())
        {
            m_vRenamed.push_back(&file);
            m_vTemporaries.push_back(file.m_sTemp);
            m_vFolders.push_back(file.m_fdFolder);
        }
        else if (file.m_fdInPlace >= 0) // a target written as it went (a pipe, a device) is there already
        {
            m_vWrites.push_back(std::make_unique<CYOLTInPlaceWrite>(
                file.m_fdInPlace, file.m_existing, file.m_bAtOffset, file.m_pLent,
                file.m_pLent ? -1 : file.m_fdGathered, file.m_nBuffer, file.m_sTarget.c_str(), file.m_fdFolder >= 0));
            m_vWritten.push_back(&file);
        }
    }
    // Several names of one file (hard links): the last one's bytes, as commits one after the other would leave
    // it. A descriptor the program was given is written at its offset, which another write of the file moves.
    std::vector<bool> vDropped(m_vWrites.size(), false);
    for (size_t i = 0; i < m_vWrites.size(); ++i)
        for (size_t j = i + 1; j < m_vWrites.size(); ++j)
            if (m_vWrites[i]->Device() == m_vWrites[j]->Device() && m_vWrites[i]->Inode() == m_vWrites[j]->Inode())
            {
                if (m_vWritten[i]->m_bAtOffset || m_vWritten[j]->m_bAtOffset)
                    m_pRefused = m_vWritten[m_vWritten[i]->m_bAtOffset ? i : j];
                vDropped[i] = true;
            }
    // A descriptor that reaches the file a renamed name replaces: its bytes would go to the file the rename
    // takes away.
    for (size_t i = 0; i < m_vWrites.size(); ++i)
        for (const CYOLTOutputFile *pRenamed : m_vRenamed)
            if (m_vWritten[i]->m_bAtOffset && pRenamed->m_bReplaces &&
                m_vWrites[i]->Device() == pRenamed->m_existing.nDevice &&
                m_vWrites[i]->Inode() == pRenamed->m_existing.nInode)
                m_pRefused = m_vWritten[i];
    for (size_t i = m_vWrites.size(); i-- > 0;)
        if (vDropped[i])
        {
            m_vWrites.erase(m_vWrites.begin() + std::ptrdiff_t(i));
            m_vWritten.erase(m_vWritten.begin() + std::ptrdiff_t(i));
        }
    m_vDone.reserve(2 * m_vWrites.size() + m_vRenamed.size());
}

int CYOLTOutputFile::CCommit::Run(std::optional<CYOLTSignalHold> &hold, CYOLTOutputFile *&pFailed)
{
    if (m_pRefused)
    {
        pFailed = m_pRefused;
        return EINVAL;
    }
    try
    {
        // Other saves wait (CYOLTSaveLock); a wait given up fails the commit before anything changes. Then the
        // signals are held.
        for (CYOLTOutputFile *pFile : m_vRenamed)
            m_lock.Add(pFile->m_fdFolder, pFile->m_sTarget.c_str());
        for (size_t i = 0; i < m_vWrites.size(); ++i)
        {
            m_lock.Add(m_vWritten[i]->m_fdFolder, m_vWritten[i]->m_sTarget.c_str());
            m_lock.Add(m_vWritten[i]->m_fdInPlace, m_vWritten[i]->m_sTarget.c_str());
        }
        if (const int nError = m_lock.Take())
            return Failed(m_apFiles[0], nError, pFailed);
        // A file rewritten in place needs the private folder for the copy of its old bytes, and several files
        // committed together its locks where it is found, without which two such commits could mix. Where none is
        // known (the user database gives the user no account, or cannot be read, which glibc answers alike), no save
        // of the user's can be kept apart, and they go on as a single file does: without exclusion, and say so.
        for (size_t i = 0; i < m_vWrites.size(); ++i)
            if (m_vWrites[i]->Found() && m_lock.PrivateFolder() < 0)
            {
                const std::string sWhy = "no copy of its old bytes can be kept, as " + m_lock.Why();
                YOLTSaveWarn(YOLTPrintableText(m_vWritten[i]->m_sTarget) + " is not rewritten: " + sWhy + ".");
                YOLTSaveFailsFor(m_lock.FolderError(), sWhy);
                return Failed(m_vWritten[i], m_lock.FolderError(), pFailed);
            }
        const bool bJoint = m_vRenamed.size() + m_vWrites.size() > 1;
        const std::string sSaved =
            YOLTPrintableText(m_apFiles[0]->m_sTarget) + (bJoint ? " and the files saved with it" : "");
        if (bJoint && m_lock.PrivateFolder() < 0 && !m_lock.Folder().empty()) // found, but it cannot be used
        {
            YOLTSaveWarn(sSaved + " are not saved: other saves of them cannot be kept apart, as " + m_lock.Why() + ".");
            YOLTSaveFailsFor(m_lock.FolderError(),
                             "other saves of it and the files saved with it cannot be kept apart, as " + m_lock.Why());
            return Failed(m_apFiles[0], m_lock.FolderError(), pFailed);
        }
        if (!m_lock.Locked())
            YOLTSaveWarn(sSaved + (bJoint ? " are" : " is") +
                         " saved without exclusion from other saves: " + m_lock.Why() + ".");
        if (!m_vWrites.empty() || m_vRenamed.size() > 1)
            hold.emplace();
        return Steps(pFailed);
    }
    catch (const std::bad_alloc &)
    {
        return Failed(m_pStep ? m_pStep : m_apFiles[0], ENOMEM, pFailed);
    }
    catch (const std::system_error &e)
    {
        return Failed(m_pStep ? m_pStep : m_apFiles[0], e.code().value() ? e.code().value() : EIO, pFailed);
    }
}

int CYOLTOutputFile::CCommit::Steps(CYOLTOutputFile *&pFailed)
{
    // Every step that can fail for want of memory or space, or for a limit, comes before any name or byte
    // changes; a step that fails leaves its own file as it was. First what saves that ended early left: a torn
    // file is put back from its copy.
    const int fdPrivate = m_lock.PrivateFolder();
    for (size_t i = 0; i < m_vWrites.size(); ++i)
    {
        m_pStep = m_vWritten[i];
        if (const int nError = m_vWrites[i]->Recover(fdPrivate, m_lock.Folder(), m_lock.Locked()))
            return Failed(m_vWritten[i], nError, pFailed);
        m_vDone.push_back({EStep::Recovered, i});
    }
    // Only the copies surely a replaced file's, made through the path it is replaced at or one that names it, go
    // with it: where they cannot be looked for, they stay; those of its numbers made through a path that names
    // another file or none, or on another device, are named.
    for (const CYOLTOutputFile *pFile : m_vRenamed)
    {
        std::vector<CYOLTOldBytesCopy> vFound, vKept;
        if (pFile->m_bReplaces && fdPrivate >= 0)
            (void)CYOLTOldBytesCopy::Find(fdPrivate, pFile->m_existing, pFile->m_sReplacedPath, pFile->m_fdReplaced,
                                          m_lock.Locked(), vFound, &vKept);
        for (CYOLTOldBytesCopy &copy : vFound)
            if (copy.Sure())
                m_vReplacedCopies.push_back(std::move(copy));
        for (CYOLTOldBytesCopy &copy : vKept)
            m_vKept.emplace_back(std::move(copy), pFile->m_sTarget.c_str());
    }
    for (size_t i = 0; i < m_vWrites.size(); ++i)
    {
        m_pStep = m_vWritten[i];
        if (const int nError = m_vWrites[i]->Prepare(fdPrivate))
            return Failed(m_vWritten[i], nError, pFailed);
        m_vDone.push_back({EStep::Reserved, i});
    }

    // The renames. While a later step may still fail, each replaced file stays under its temporary's name.
    for (size_t k = 0; k < m_vRenamed.size(); ++k)
        if (const int nError = Rename(k, m_vWrites.empty() && k + 1 == m_vRenamed.size()))
            return Failed(m_vRenamed[k], nError, pFailed);

    // The writes in place.
    for (size_t i = 0; i < m_vWrites.size(); ++i)
    {
        if (const int nError = m_vWrites[i]->Write())
            return Failed(m_vWritten[i], nError, pFailed);
        m_vDone.push_back({EStep::Written, i});
    }

    // All in place: the folders are synced (a folder that cannot be synced fails the save), then the copies the
    // files no longer need go; the replaced files kept so far go with the temporaries' names (Reset).
    for (size_t k = 0; k < m_vFolders.size(); ++k)
        if (const int nError = YOLTSyncFolder(m_vFolders[k]))
            return Failed(m_vRenamed[k], nError, pFailed);
    for (const std::unique_ptr<CYOLTInPlaceWrite> &pWrite : m_vWrites)
        pWrite->Settle();
    for (CYOLTOldBytesCopy &copy : m_vReplacedCopies)
        copy.Remove();
    for (const auto &kept : m_vKept)
        YOLTSaveWarn(kept.first.KeptText(m_lock.Folder() + "/", kept.second));
    return 0;
}

namespace
{
    // The failures of an exchange of two names that mean the file system cannot exchange them.
    bool CannotExchange(int nError)
    {
        return nError == EINVAL || nError == ENOSYS || nError == EOPNOTSUPP || nError == ENOTSUP;
    }
} // namespace

int CYOLTOutputFile::CCommit::Rename(size_t k, bool bLast)
{
    CYOLTOutputFile &file = *m_vRenamed[k];
    // Only a regular file is exchanged with (an exchange would take a folder that came meanwhile too). The last
    // step of the commit need not keep the old file.
    struct stat st;
    const int fd = file.m_fdFolder;
    bool bTarget = fstatat(fd, file.m_sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!bLast && bTarget && S_ISREG(st.st_mode))
    {
        if (renameat2(fd, file.m_sTemp.c_str(), fd, file.m_sName.c_str(), RENAME_EXCHANGE) == 0)
        {
            m_vDone.push_back({EStep::Exchanged, k});
            return 0;
        }
        // Only a file system that cannot exchange gets a plain rename, which stays; a target gone meanwhile is
        // created; any other failure (EIO, ENOMEM) fails the commit, nothing renamed.
        if (errno == ENOENT)
            bTarget = false;
        else if (!CannotExchange(errno))
            return errno;
    }
    if (renameat(fd, file.m_sTemp.c_str(), fd, file.m_sName.c_str()) != 0)
        return errno;
    // No target: taken back by another rename.
    if (!bLast && !bTarget)
        m_vDone.push_back({EStep::Created, k});
    file.m_sTemp.clear(); // renamed: nothing of it is left to remove
    return 0;
}

void CYOLTOutputFile::CCommit::TakeBack(const SDone &done)
{
    switch (done.eStep)
    {
        case EStep::Recovered: m_vWrites[done.nIndex]->UndoRecovery(); break;
        case EStep::Reserved: m_vWrites[done.nIndex]->Cancel(); break;
        case EStep::Written: m_vWrites[done.nIndex]->Undo(); break;
        case EStep::Exchanged:
        {
            // The old file is under the temporary's name: where it cannot go back, it stays there.
            CYOLTOutputFile &file = *m_vRenamed[done.nIndex];
            if (renameat2(file.m_fdFolder, file.m_sTemp.c_str(), file.m_fdFolder, file.m_sName.c_str(),
                          RENAME_EXCHANGE) != 0)
            {
                YOLTForgetTemporary(file.m_nTempSlot);
                file.m_nTempSlot = -1;
                file.m_sTemp.clear();
            }
            break;
        }
        case EStep::Created:
        {
            // Back under the temporary's name, removed with it. The name keeps its memory: no allocation here.
            CYOLTOutputFile &file = *m_vRenamed[done.nIndex];
            if (renameat(file.m_fdFolder, file.m_sName.c_str(), file.m_fdFolder, m_vTemporaries[done.nIndex].c_str()) ==
                0)
                file.m_sTemp.assign(m_vTemporaries[done.nIndex]);
            break;
        }
    }
}

int CYOLTOutputFile::CCommit::Failed(CYOLTOutputFile *pFile, int nError, CYOLTOutputFile *&pFailed)
{
    for (size_t k = m_vDone.size(); k-- > 0;)
        TakeBack(m_vDone[k]);
    m_vDone.clear();
    pFailed = pFile;
    return nError;
}

bool CYOLTOutputFile::CommitTogether(CYOLTOutputFile *const *apFiles, size_t nFiles)
{
    YOLTSaveFailsFor(0, "");
    CYOLTOutputFile *pFailed = nullptr;
    for (size_t i = 0; i < nFiles; ++i)
    {
        const bool bFinished = apFiles[i]->Finish();
        apFiles[i]->m_bFinished = false;
        if (!bFinished && !pFailed)
            pFailed = apFiles[i];
    }
    // Held from the first change until every file is closed and every temporary gone: a signal that comes
    // meanwhile ends the program only then.
    std::optional<CYOLTSignalHold> hold;
    if (!pFailed && nFiles > 0)
    {
        int nError = 0;
        try
        {
            CCommit commit(apFiles, nFiles);
            nError = commit.Run(hold, pFailed);
        }
        catch (const std::bad_alloc &)
        {
            nError = ENOMEM; // collecting the targets: nothing has changed
            pFailed = apFiles[0];
        }
        if (nError != 0)
            pFailed->Fail(nError);
    }
    for (size_t i = 0; i < nFiles; ++i)
        apFiles[i]->Reset();
    hold.reset();
    if (!pFailed)
        return true;
    errno = pFailed->m_nError;
    return false;
}

bool YOLTWriteFile(const char *pszPath, const void *pData, size_t nBytes)
{
    int nError = 0;
    {
        CYOLTOutputFile file;
        if (file.Open(pszPath) && file.WriteWhole(pData, nBytes) && file.Commit())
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

int YOLTDescriptorNamed(const char *pszPath)
{
    SYOLTResolvedPath path;
    return pszPath && YOLTResolveSavePath(pszPath, path) ? path.fdNamed : -1;
}

int YOLTOpenFollowingLinks(const char *pszPath, bool *pbReached)
{
    if (pbReached)
        *pbReached = false;
    if (!pszPath || !*pszPath)
    {
        errno = ENOENT;
        return -1;
    }
    // A name that holds another file when opened than when walked was swapped meanwhile: walked again.
    for (int nTry = 1;; ++nTry)
    {
        SYOLTResolvedPath path;
        if (!YOLTResolveSavePath(pszPath, path))
            return -1;
        if (pbReached)
            *pbReached = true;
        int nError = 0;
        if (path.fdNamed >= 0)
            nError = EINVAL;
        else if (!path.bExists)
            nError = ENOENT;
        else if (path.sName.empty() || S_ISDIR(path.st.st_mode))
            nError = EISDIR;
        else if (!S_ISREG(path.st.st_mode))
            nError = EINVAL;
        if (nError != 0)
        {
            errno = nError;
            return -1;
        }
        const int fd = OpenAgain(path.fdFolder, path.sName, O_RDONLY, path.st);
        if (fd >= 0)
        {
            (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != EAGAIN || nTry == kMaxOpenTries)
            return -1;
    }
}

bool YOLTLinkMayBeFollowed(const struct stat &folder, uid_t linkOwner, uid_t user)
{
    const mode_t kShared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & kShared) != kShared || linkOwner == user || linkOwner == folder.st_uid;
}
