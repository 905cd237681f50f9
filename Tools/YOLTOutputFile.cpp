// CYOLTOutputFile: temporary-and-rename output, written in place where a rename would change what the user has,
// through the descriptor a path names, and for devices and FIFOs; symbolic links followed.
#include "YOLTOutputFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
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

    // The path with symbolic links followed to a path that is no link (which need not exist), or to the first
    // one that names a descriptor of the process (fdNamed); false with errno set for a loop or an unreadable link.
    bool FollowLinks(const std::string &sPath, std::string &sOut, int &fdNamed)
    {
        sOut = sPath;
        for (int nHops = 0;; ++nHops)
        {
            fdNamed = DescriptorOfName(sOut);
            struct stat st;
            if (fdNamed >= 0 || lstat(sOut.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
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

    // Gives the new file behind fd the old file's owner, group, extended attributes and mode (last, as fchown
    // clears the set-id bits); 0 or the errno value of the failure.
    int GiveOldFilesAccess(const std::string &sOld, const struct stat &old, int fd)
    {
        struct stat stNew;
        if (fstat(fd, &stNew) != 0)
            return errno;
        if ((stNew.st_uid != old.st_uid || stNew.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
            return errno;
        if (const int nError = CopyExtendedAttributes(sOld, fd))
            return nError;
        return fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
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

    // How a temporary went over its target.
    enum class ERenamed
    {
        No,
        Replaced,  // renamed: the old file is gone (or the step cannot be taken back)
        Exchanged, // swapped with the target: the old file is under the temporary's name
        Created    // renamed where no file was
    };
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
    // Read and write where the user may read it: the old bytes are kept for a failure, and the C library's
    // fallback for posix_fallocate reads the file. No waiting, should the file have become a FIFO meanwhile.
    const int nFlags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    int fd = open(m_sTarget.c_str(), O_RDWR | nFlags);
    if (fd < 0 && errno == EACCES)
        fd = open(m_sTarget.c_str(), O_WRONLY | nFlags);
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
    if (!pFailed)
    {
        const int nError = PutInPlace(apFiles, nFiles, pFailed);
        if (nError != 0)
            pFailed->Fail(nError);
    }
    for (size_t i = 0; i < nFiles; ++i)
        apFiles[i]->Reset();
    if (!pFailed)
        return true;
    errno = pFailed->m_nError;
    return false;
}

int CYOLTOutputFile::PutInPlace(CYOLTOutputFile *const *apFiles, size_t nFiles, CYOLTOutputFile *&pFailed)
{
    // The files renamed, and those written in place (a target the program holds as a descriptor too); a target
    // written as it went (a pipe, a device) is there already.
    std::vector<CYOLTOutputFile *> vRenamed, vWritten;
    std::vector<std::unique_ptr<CYOLTInPlaceWrite>> vWrites;
    for (size_t i = 0; i < nFiles; ++i)
    {
        CYOLTOutputFile &file = *apFiles[i];
        if (!file.m_sTemp.empty())
            vRenamed.push_back(&file);
        else if (file.m_fdInPlace >= 0)
        {
            vWritten.push_back(&file);
            vWrites.emplace_back(std::make_unique<CYOLTInPlaceWrite>(file.m_fdInPlace, file.m_bAtOffset, file.m_pBuffer,
                                                                     file.m_nBuffer));
        }
    }

    // Other saves of the same targets wait (the locks taken in the order of the files, so that two commits of
    // the same files never wait for each other; a file named twice is locked once); then the signals are held.
    std::vector<CYOLTInPlaceWrite *> vByFile;
    for (const auto &pWrite : vWrites)
        vByFile.push_back(pWrite.get());
    std::sort(vByFile.begin(), vByFile.end(),
              [](const CYOLTInPlaceWrite *a, const CYOLTInPlaceWrite *b)
              { return a->Device() != b->Device() ? a->Device() < b->Device() : a->Inode() < b->Inode(); });
    for (size_t i = 0; i < vByFile.size(); ++i)
        if (i == 0 || vByFile[i]->Device() != vByFile[i - 1]->Device() ||
            vByFile[i]->Inode() != vByFile[i - 1]->Inode())
            vByFile[i]->Lock();
    std::optional<CYOLTSignalHold> hold;
    if (!vWrites.empty() || vRenamed.size() > 1)
        hold.emplace();

    // Every step that can fail for want of space, or for a limit, comes before any file changes.
    for (size_t i = 0; i < vWrites.size(); ++i)
        if (const int nError = vWrites[i]->Prepare())
        {
            for (size_t j = 0; j < i; ++j)
                vWrites[j]->Cancel();
            pFailed = vWritten[i];
            return nError;
        }

    // The renames. While a later step may still fail, each replaced file stays under its temporary's name.
    std::vector<ERenamed> vHow(vRenamed.size(), ERenamed::No);
    std::vector<std::string> vTemporaries;
    for (const CYOLTOutputFile *pFile : vRenamed)
        vTemporaries.push_back(pFile->m_sTemp);
    auto undoRenames = [&]
    {
        for (size_t k = vRenamed.size(); k-- > 0;)
        {
            CYOLTOutputFile &file = *vRenamed[k];
            if (vHow[k] == ERenamed::Exchanged)
            {
                // The old file is under the temporary's name: where it cannot go back, it stays there.
                if (renameat2(AT_FDCWD, file.m_sTemp.c_str(), AT_FDCWD, file.m_sTarget.c_str(), RENAME_EXCHANGE) != 0)
                {
                    YOLTForgetTemporary(file.m_nTempSlot);
                    file.m_nTempSlot = -1;
                    file.m_sTemp.clear();
                }
            }
            else if (vHow[k] == ERenamed::Created && rename(file.m_sTarget.c_str(), vTemporaries[k].c_str()) == 0)
                file.m_sTemp = vTemporaries[k]; // removed with the temporary
        }
    };
    for (size_t k = 0; k < vRenamed.size(); ++k)
    {
        CYOLTOutputFile &file = *vRenamed[k];
        const bool bLast = vWrites.empty() && k + 1 == vRenamed.size();
        // Only a regular file is exchanged with (an exchange would take a folder that came meanwhile too).
        struct stat st;
        const bool bTarget = lstat(file.m_sTarget.c_str(), &st) == 0;
        int nError = 0;
        if (!bLast && bTarget && S_ISREG(st.st_mode) &&
            renameat2(AT_FDCWD, file.m_sTemp.c_str(), AT_FDCWD, file.m_sTarget.c_str(), RENAME_EXCHANGE) == 0)
            vHow[k] = ERenamed::Exchanged;
        else if (rename(file.m_sTemp.c_str(), file.m_sTarget.c_str()) == 0)
        {
            // No target: taken back by another rename. A file system that cannot exchange: a rename that stays.
            vHow[k] = !bLast && !bTarget ? ERenamed::Created : ERenamed::Replaced;
            file.m_sTemp.clear(); // renamed: nothing of it is left to remove
        }
        else
            nError = errno;
        if (nError != 0)
        {
            undoRenames();
            for (const auto &pWrite : vWrites)
                pWrite->Cancel();
            pFailed = &file;
            return nError;
        }
    }

    // The writes in place.
    for (size_t i = 0; i < vWrites.size(); ++i)
        if (const int nError = vWrites[i]->Write())
        {
            for (size_t j = 0; j < i; ++j)
                vWrites[j]->Undo();
            for (size_t j = i + 1; j < vWrites.size(); ++j)
                vWrites[j]->Cancel();
            undoRenames();
            pFailed = vWritten[i];
            return nError;
        }

    // All in place: the replaced files kept so far go with the temporaries' names (Reset), the folders are synced.
    for (const CYOLTOutputFile *pFile : vRenamed)
        SyncFolder(FolderOf(pFile->m_sTarget));
    return 0;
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
