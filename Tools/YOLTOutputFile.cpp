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
#include "YOLTSignals.h"

namespace
{
    // Links followed at most before the path counts as a loop, as the system's own resolution does.
    const int kMaxLinkHops = 40;
    // Names tried for the temporary file before giving up.
    const int kMaxTemporaryTries = 100;
    // Any write permission bit: a file with none is read-only, also for the superuser.
    const mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
    // The most a temporary of an existing file may allow before it has the old file's access: its owner's
    // reading and writing.
    const mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

    std::atomic<unsigned> s_nTemporaryCounter{0};

    // The descriptor of this process that the path names as such: /dev/stdin, /dev/stdout, /dev/stderr,
    // /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N or /proc/<this process>/fd/N; -1 for any other path. No
    // link is followed and nothing is looked up.
    int DescriptorOfName(const std::string &sPath)
    {
        static const char *const apszStandard[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
        for (int fd = 0; fd < 3; ++fd)
            if (sPath == apszStandard[fd])
                return fd;
        const std::string asPrefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/",
                                          "/proc/" + std::to_string(getpid()) + "/fd/"};
        for (const std::string &sPrefix : asPrefixes)
        {
            if (sPath.compare(0, sPrefix.size(), sPrefix) != 0)
                continue;
            const std::string sNumber = sPath.substr(sPrefix.size());
            // Up to nine digits: every descriptor number fits an int.
            if (sNumber.empty() || sNumber.size() > 9 || sNumber.find_first_not_of("0123456789") != std::string::npos)
                return -1;
            return std::atoi(sNumber.c_str());
        }
        return -1;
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

    // The target of the symbolic link sPath (st its lstat, sFolder the folder it lies in) where the rule for shared
    // sticky folders lets this user follow it; false with errno set otherwise (EACCES for the rule).
    bool ReadFollowableLink(const std::string &sPath, const struct stat &st, const std::string &sFolder,
                            std::string &sTarget)
    {
        struct stat folder;
        if (stat(sFolder.c_str(), &folder) != 0)
            return false;
        if (!YOLTLinkMayBeFollowed(folder, st.st_uid, geteuid()))
        {
            errno = EACCES;
            return false;
        }
        sTarget.assign(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = readlink(sPath.c_str(), sTarget.data(), sTarget.size());
        if (n < 0)
            return false;
        sTarget.resize(size_t(n));
        return true;
    }

    // Whether the shared-sticky-folder rule lets this user follow every symbolic link the system meets on its way
    // through the folders of sFolders (a folder path; its links resolved here only to be checked); false with
    // errno EACCES, or ELOOP for a loop. Where a folder is missing or unreadable the system's own lookup reports it.
    bool FolderLinksMayBeFollowed(const std::string &sFolders)
    {
        std::vector<std::string> vToGo; // the names still to walk, the next one last
        auto push = [&vToGo](const std::string &sPath)
        {
            for (size_t nEnd = sPath.size(); nEnd > 0;)
            {
                const size_t nSlash = sPath.find_last_of('/', nEnd - 1);
                const size_t nStart = nSlash == std::string::npos ? 0 : nSlash + 1;
                if (nEnd > nStart)
                    vToGo.push_back(sPath.substr(nStart, nEnd - nStart));
                nEnd = nSlash == std::string::npos ? 0 : nSlash;
            }
        };
        push(sFolders);
        // The walked part, free of links so that ".." after it is the folder the system would reach.
        std::string sDone = !sFolders.empty() && sFolders[0] == '/' ? "" : ".";
        for (int nHops = 0; !vToGo.empty();)
        {
            const std::string sName = vToGo.back();
            vToGo.pop_back();
            if (sName == ".")
                continue;
            const std::string sNext = sDone + "/" + sName;
            struct stat st;
            if (lstat(sNext.c_str(), &st) != 0)
                return true;
            if (!S_ISLNK(st.st_mode))
            {
                sDone = sNext;
                continue;
            }
            if (++nHops > kMaxLinkHops)
            {
                errno = ELOOP;
                return false;
            }
            std::string sLink;
            if (!ReadFollowableLink(sNext, st, sDone.empty() ? "/" : sDone, sLink))
                return errno != EACCES;
            push(sLink);
            if (!sLink.empty() && sLink[0] == '/')
                sDone.clear();
        }
        return true;
    }

    // The path with symbolic links followed to a path that is no link (which need not exist), or to the first
    // one that names a descriptor of the process (fdNamed); false with errno set for a loop, an unreadable link
    // or a link, naming the file or among its folders, that the rule for shared sticky folders does not let this
    // user follow (EACCES).
    bool FollowLinks(const std::string &sPath, std::string &sOut, int &fdNamed)
    {
        sOut = sPath;
        for (int nHops = 0;; ++nHops)
        {
            fdNamed = DescriptorOfName(sOut);
            if (fdNamed >= 0)
                return true;
            if (!FolderLinksMayBeFollowed(FolderPrefix(sOut)))
                return false;
            struct stat st;
            if (lstat(sOut.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                return true;
            if (nHops == kMaxLinkHops)
            {
                errno = ELOOP;
                return false;
            }
            std::string sLink;
            if (!ReadFollowableLink(sOut, st, FolderOf(sOut), sLink))
                return false;
            const size_t nSlash = sOut.find_last_of('/');
            sOut = (sLink.empty() || sLink[0] == '/' || nSlash == std::string::npos)
                       ? sLink
                       : sOut.substr(0, nSlash + 1) + sLink;
        }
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

    // Gives the file behind fd the extended attributes of sFrom (access lists among them) and takes off those
    // sFrom lacks (what the folder gave the new file: a default access list); 0 or the errno value.
    int CopyExtendedAttributes(const std::string &sFrom, int fd)
    {
        std::vector<std::string> vOld, vNew;
        if (const int nError = AttributeNames([&](char *p, size_t n) { return listxattr(sFrom.c_str(), p, n); }, vOld))
            return nError;
        for (const std::string &sName : vOld)
        {
            const ssize_t nValue = getxattr(sFrom.c_str(), sName.c_str(), nullptr, 0);
            if (nValue < 0)
                return errno;
            std::string sValue(size_t(nValue), '\0');
            const ssize_t nRead = getxattr(sFrom.c_str(), sName.c_str(), sValue.data(), sValue.size());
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
    int CopyFileFlags(const std::string &sOld, int fd)
    {
        // The old file is opened for its flags alone: for reading, or for writing where it is write-only.
        const int nOpen = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
        int fdOld = open(sOld.c_str(), O_RDONLY | nOpen);
        if (fdOld < 0 && errno == EACCES)
            fdOld = open(sOld.c_str(), O_WRONLY | nOpen);
        if (fdOld < 0)
            return errno;
        int nOld = 0;
        const int nGot = ioctl(fdOld, FS_IOC_GETFLAGS, &nOld);
        const int nError = errno;
        close(fdOld);
        if (nGot != 0)
            return NoFileFlags(nError) ? 0 : nError;
        int nNew = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &nNew) != 0)
            return NoFileFlags(errno) ? ENOTSUP : errno;
        const int nWanted = (nNew & ~kUsersFileFlags) | (nOld & kUsersFileFlags);
        if (nWanted != nNew && ioctl(fd, FS_IOC_SETFLAGS, &nWanted) != 0)
            return NoFileFlags(errno) ? ENOTSUP : errno;
        return 0;
    }

    // Gives the new file behind fd the old file's file flags (first, while the file is empty and this user's),
    // owner, group, extended attributes and mode (last, as fchown clears the set-id bits); 0 or the errno value
    // of the failure.
    int GiveOldFilesAccess(const std::string &sOld, const struct stat &old, int fd)
    {
        if (const int nError = CopyFileFlags(sOld, fd))
            return nError;
        struct stat stNew;
        if (fstat(fd, &stNew) != 0)
            return errno;
        if ((stNew.st_uid != old.st_uid || stNew.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
            return errno;
        if (const int nError = CopyExtendedAttributes(sOld, fd))
            return nError;
        return fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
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
        unlink(m_sTemp.c_str());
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
    m_bAtOffset = false;
    free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nBuffer = 0;
}

bool CYOLTOutputFile::Open(const char *pszPath)
{
    if (m_pFile || !m_sTemp.empty() || m_fdInPlace >= 0)
        return Fail(EBUSY);
    if (!pszPath || !*pszPath)
        return Fail(ENOENT);
    int fdNamed = -1;
    if (!FollowLinks(pszPath, m_sTarget, fdNamed))
        return Fail(errno);
    if (fdNamed >= 0)
        return OpenDescriptor(fdNamed);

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
    // A new file gets what the umask (or the folder's default access list) gives; a replacement nothing beyond
    // its owner until it has the old file's access.
    const mode_t nMode = pExisting ? (pExisting->st_mode & kOwnerOnly) : 0666;
    for (int nTry = 0; nTry < kMaxTemporaryTries; ++nTry)
    {
        const std::string sTemp =
            FolderPrefix(m_sTarget) + TemporaryName(sName, nNameMax > 0 ? size_t(nNameMax) : size_t(NAME_MAX));
        const int fd = open(sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, nMode);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        m_sTemp = sTemp;
        m_nTempSlot = YOLTRememberTemporary(sTemp.c_str());
        YOLTOutputStep(EYOLTOutputStep::TemporaryCreated, fd);
        if (pExisting)
        {
            // The replacement keeps the old file's owner, group, extended attributes and mode, or the file is
            // written in place.
            const int nError = GiveOldFilesAccess(m_sTarget, *pExisting, fd);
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

bool CYOLTOutputFile::OpenInPlace()
{
    // Read and write: the old bytes are kept for a failure (a file this user may write but not read is refused
    // with EACCES, as they could not be), and the C library's fallback for posix_fallocate reads the file. No
    // waiting, should the file have become a FIFO meanwhile.
    const int fd = open(m_sTarget.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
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

bool CYOLTOutputFile::Gather(int fd, bool bAtOffset)
{
    m_pFile = open_memstream(&m_pBuffer, &m_nBuffer);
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
    // Locks, holds the signals (hold) where more than one name changes, and puts the files in place: 0, or the
    // errno value with pFailed the file that failed and every target as it was.
    int Run(std::optional<CYOLTSignalHold> &hold, CYOLTOutputFile *&pFailed);

private:
    enum class EStep
    {
        Reserved,  // an in-place target made ready (its size may have grown)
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
    std::vector<CYOLTOutputFile *> m_vRenamed;
    std::vector<std::string> m_vTemporaries; // their temporaries' names, for a rename taken back
    std::vector<std::string> m_vFolders;     // their folders, synced at the end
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
            m_vFolders.push_back(FolderOf(file.m_sTarget));
        }
        else if (file.m_fdInPlace >= 0) // a target written as it went (a pipe, a device) is there already
        {
            m_vWrites.push_back(std::make_unique<CYOLTInPlaceWrite>(file.m_fdInPlace, file.m_bAtOffset, file.m_pBuffer,
                                                                    file.m_nBuffer, file.m_sTarget.c_str()));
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
        // Other saves of the same targets wait (the locks taken in the order of the files, so that two commits of
        // the same files never wait for each other); then the signals are held.
        std::vector<size_t> vByFile;
        for (size_t i = 0; i < m_vWrites.size(); ++i)
            vByFile.push_back(i);
        std::sort(vByFile.begin(), vByFile.end(),
                  [this](size_t i, size_t j)
                  {
                      const CYOLTInPlaceWrite &a = *m_vWrites[i], &b = *m_vWrites[j];
                      return a.Device() != b.Device() ? a.Device() < b.Device() : a.Inode() < b.Inode();
                  });
        // A wait given up (the poll) fails the commit before anything changes.
        for (const size_t i : vByFile)
            if (const int nError = m_vWrites[i]->Lock())
                return Failed(m_vWritten[i], nError, pFailed);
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
    // changes; a step that fails leaves its own file as it was.
    for (size_t i = 0; i < m_vWrites.size(); ++i)
    {
        m_pStep = m_vWritten[i];
        if (const int nError = m_vWrites[i]->Prepare())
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

    // All in place: the replaced files kept so far go with the temporaries' names (Reset), the folders are synced.
    for (const std::string &sFolder : m_vFolders)
        SyncFolder(sFolder);
    return 0;
}

int CYOLTOutputFile::CCommit::Rename(size_t k, bool bLast)
{
    CYOLTOutputFile &file = *m_vRenamed[k];
    // Only a regular file is exchanged with (an exchange would take a folder that came meanwhile too). The last
    // step of the commit need not keep the old file.
    struct stat st;
    const bool bTarget = lstat(file.m_sTarget.c_str(), &st) == 0;
    if (!bLast && bTarget && S_ISREG(st.st_mode) &&
        renameat2(AT_FDCWD, file.m_sTemp.c_str(), AT_FDCWD, file.m_sTarget.c_str(), RENAME_EXCHANGE) == 0)
    {
        m_vDone.push_back({EStep::Exchanged, k});
        return 0;
    }
    if (rename(file.m_sTemp.c_str(), file.m_sTarget.c_str()) != 0)
        return errno;
    // No target: taken back by another rename. A file system that cannot exchange: a rename that stays.
    if (!bLast && !bTarget)
        m_vDone.push_back({EStep::Created, k});
    file.m_sTemp.clear(); // renamed: nothing of it is left to remove
    return 0;
}

void CYOLTOutputFile::CCommit::TakeBack(const SDone &done)
{
    switch (done.eStep)
    {
        case EStep::Reserved: m_vWrites[done.nIndex]->Cancel(); break;
        case EStep::Written: m_vWrites[done.nIndex]->Undo(); break;
        case EStep::Exchanged:
        {
            // The old file is under the temporary's name: where it cannot go back, it stays there.
            CYOLTOutputFile &file = *m_vRenamed[done.nIndex];
            if (renameat2(AT_FDCWD, file.m_sTemp.c_str(), AT_FDCWD, file.m_sTarget.c_str(), RENAME_EXCHANGE) != 0)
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
            if (rename(file.m_sTarget.c_str(), m_vTemporaries[done.nIndex].c_str()) == 0)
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

int YOLTDescriptorNamed(const char *pszPath)
{
    std::string sResolved;
    int fdNamed = -1;
    return pszPath && FollowLinks(pszPath, sResolved, fdNamed) ? fdNamed : -1;
}

bool YOLTMayFollowLinks(const char *pszPath)
{
    if (!pszPath || !*pszPath)
    {
        errno = ENOENT;
        return false;
    }
    std::string sResolved;
    int fdNamed = -1;
    return FollowLinks(pszPath, sResolved, fdNamed);
}

bool YOLTLinkMayBeFollowed(const struct stat &folder, uid_t linkOwner, uid_t user)
{
    const mode_t kShared = S_ISVTX | S_IWOTH;
    return (folder.st_mode & kShared) != kShared || linkOwner == user || linkOwner == folder.st_uid;
}
