// CYOLTInPlaceWrite: a file rewritten in place whole or not at all (a copy a save that ended early left put back
// where the file is torn, the limit checked, the old bytes kept on disk (or in memory for a descriptor the program
// was given) and space reserved before any byte changes, the old bytes put back on a failure).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "YOLTHash.h"
#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTPrintable.h"

namespace
{
    YOLTOutputStepHook s_pfnStepHook = nullptr;
    YOLTKeptBytesAllocator s_pfnAllocateKept = nullptr;

    // The largest size the process may give a file (RLIMIT_FSIZE), or -1 for no limit.
    off_t FileSizeLimit()
    {
        rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return -1;
        return limit.rlim_cur > rlim_t(std::numeric_limits<off_t>::max()) ? -1 : off_t(limit.rlim_cur);
    }

    YOLTFolderSyncer s_pfnSyncFolder = nullptr;

    // A file of nobody's name in the folder open as fdFolder, for reading and writing, gone once closed (a file
    // system without such files gets one whose name goes at once); -1 with errno set.
    int OpenUnnamed(int fdFolder)
    {
        const int fd = openat(fdFolder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
            return fd;
        std::string sName;
        if (!YOLTRandomName(sName))
            return -1;
        sName = "unnamed-" + sName;
        const int fdNamed =
            openat(fdFolder, sName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fdNamed >= 0)
            unlinkat(fdFolder, sName.c_str(), 0);
        return fdNamed;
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

void YOLTSetFolderSyncer(YOLTFolderSyncer pfnSync)
{
    s_pfnSyncFolder = pfnSync;
}

int YOLTSyncFolder(int fdFolder)
{
    const int fd = openat(fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int nError = (s_pfnSyncFolder ? s_pfnSyncFolder(fd) : fsync(fd)) == 0 ? 0 : errno;
    close(fd);
    return nError;
}

void YOLTSetKeptBytesAllocator(YOLTKeptBytesAllocator pfnAllocate)
{
    s_pfnAllocateKept = pfnAllocate;
}

void *YOLTAllocateKept(size_t nBytes)
{
    return s_pfnAllocateKept ? s_pfnAllocateKept(nBytes) : malloc(nBytes);
}

int YOLTReadAt(int fd, char *p, size_t n, off_t nAt)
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

int YOLTWriteAt(int fd, const char *p, size_t n, off_t nAt, const EYOLTOutputStep *peStep, size_t *pDone,
                char *pThrough)
{
    size_t nDone = 0;
    int nError = 0;
    while (nDone < n && nError == 0)
    {
        const size_t nPiece = std::min(n - nDone, kYOLTStreamBytes);
        const char *pPiece = p + nDone;
        if (pThrough)
            pPiece = static_cast<const char *>(std::memcpy(pThrough, pPiece, nPiece));
        size_t nWritten = 0;
        while (nWritten < nPiece)
        {
            const ssize_t r = pwrite(fd, pPiece + nWritten, nPiece - nWritten, nAt + off_t(nDone + nWritten));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
            {
                nError = r < 0 ? errno : EIO;
                break;
            }
            nWritten += size_t(r);
        }
        // The disk starts on each piece while the next one is written: the sync that follows waits less.
        if (nWritten > 0)
            (void)sync_file_range(fd, nAt + off_t(nDone), off_t(nWritten), SYNC_FILE_RANGE_WRITE);
        nDone += nWritten;
        if (peStep && nError == 0 && nDone < n)
            YOLTOutputStep(*peStep, fd);
    }
    if (pDone)
        *pDone = nDone;
    return nError;
}

namespace
{
    // YOLTOpenGathering's file (made at the first write), the size limit the process had when it was opened, and the
    // stream's position.
    struct SGathering
    {
        int *pfdData;
        size_t *pnSize;
        off_t nLimit; // -1: none
        size_t nAt;
    };

    // A memory file; where the system gives none (a sandbox), a file of nobody's name in the folder for temporary
    // files (TMPDIR, or /tmp). -1 with errno set.
    int OpenGatheringFile()
    {
        const int fd = memfd_create("gathered", MFD_CLOEXEC);
        if (fd >= 0)
            return fd;
        const char *pszTemp = std::getenv("TMPDIR");
        const CYOLTDescriptor folder(open(pszTemp && *pszTemp ? pszTemp : "/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC));
        return folder.Get() < 0 ? -1 : OpenUnnamed(folder.Get());
    }

    // 0 with errno set for a failure, as the C library asks (a negative count breaks its buffer).
    ssize_t GatheringWrite(void *pCookie, const char *p, size_t n)
    {
        SGathering &g = *static_cast<SGathering *>(pCookie);
        // Bytes past the size limit could not go into the file they are for either: refused as a write past it is,
        // without the signal (SIGXFSZ).
        if (n > size_t(std::numeric_limits<off_t>::max()) - g.nAt || (g.nLimit >= 0 && off_t(g.nAt + n) > g.nLimit))
        {
            errno = EFBIG;
            return 0;
        }
        if (*g.pfdData < 0 && (*g.pfdData = OpenGatheringFile()) < 0)
            return 0;
        if (const int nError = YOLTWriteAt(*g.pfdData, p, n, off_t(g.nAt)))
        {
            errno = nError;
            return 0;
        }
        g.nAt += n;
        *g.pnSize = std::max(*g.pnSize, g.nAt);
        return ssize_t(n);
    }

    int GatheringSeek(void *pCookie, off64_t *pnAt, int nWhence)
    {
        SGathering &g = *static_cast<SGathering *>(pCookie);
        const off64_t nFrom = nWhence == SEEK_SET ? 0 : nWhence == SEEK_CUR ? off64_t(g.nAt) : off64_t(*g.pnSize);
        if ((nWhence != SEEK_SET && nWhence != SEEK_CUR && nWhence != SEEK_END) || *pnAt < -nFrom ||
            *pnAt > std::numeric_limits<off64_t>::max() - nFrom)
        {
            errno = EINVAL;
            return -1;
        }
        g.nAt = size_t(nFrom + *pnAt);
        *pnAt = off64_t(g.nAt);
        return 0;
    }

    int GatheringClose(void *pCookie)
    {
        delete static_cast<SGathering *>(pCookie);
        return 0;
    }
} // namespace

FILE *YOLTOpenGathering(int *pfdData, size_t *pnSize)
{
    *pfdData = -1;
    *pnSize = 0;
    SGathering *pGathering = new (std::nothrow) SGathering{pfdData, pnSize, FileSizeLimit(), 0};
    FILE *pFile =
        pGathering ? fopencookie(pGathering, "w", {nullptr, GatheringWrite, GatheringSeek, GatheringClose}) : nullptr;
    if (!pFile)
    {
        delete pGathering;
        errno = ENOMEM;
    }
    return pFile;
}

int YOLTCopyAt(int fdFrom, off_t nFrom, int fdTo, off_t nTo, size_t n, const EYOLTOutputStep *peStep,
               unsigned long long *pHash, char *pBuffer, size_t *pDone)
{
    if (pDone)
        *pDone = 0;
    std::unique_ptr<char, decltype(&free)> own(nullptr, &free);
    if (!pBuffer && n > 0)
    {
        // An allocator that throws fails the copy as one that gives null does: the caller removes what it made.
        try
        {
            own.reset(static_cast<char *>(YOLTAllocateKept(kYOLTStreamBytes)));
        }
        catch (const std::bad_alloc &)
        {
        }
        if (!(pBuffer = own.get()))
            return ENOMEM;
    }
    for (size_t nDone = 0; nDone < n;)
    {
        const size_t nPiece = std::min(kYOLTStreamBytes, n - nDone);
        const off_t nAt = off_t(nDone);
        size_t nWritten = 0;
        int nError = YOLTReadAt(fdFrom, pBuffer, nPiece, nFrom + nAt);
        if (nError == 0 && fdTo >= 0)
            nError = YOLTWriteAt(fdTo, pBuffer, nPiece, nTo + nAt, nullptr, &nWritten);
        if (pDone)
            *pDone += nWritten;
        if (nError != 0)
            return nError;
        if (pHash)
            *pHash = YOLTXxh64(pBuffer, nPiece, *pHash);
        nDone += nPiece;
        if (peStep && nDone < n)
            YOLTOutputStep(*peStep, fdTo);
    }
    return 0;
}

std::string YOLTPathOf(int fd, const std::string &sOtherwise)
{
    char acPath[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), acPath, sizeof(acPath));
    if (n > 0 && size_t(n) < sizeof(acPath))
        return std::string(acPath, size_t(n));
    if (sOtherwise.empty() || sOtherwise[0] == '/')
        return sOtherwise;
    // Absolute, so that a later look-up from another working folder finds the same file.
    return getcwd(acPath, sizeof(acPath)) && acPath[0] == '/' ? std::string(acPath) + "/" + sOtherwise : "";
}

CYOLTInPlaceWrite::CYOLTInPlaceWrite(int fd, const SYOLTFileIdentity &file, bool bAtOffset, const char *pData,
                                     int fdData, size_t nBytes, const char *pszTarget, bool bFound)
    : m_fd(fd), m_bAtOffset(bAtOffset), m_pData(pData), m_fdData(fdData), m_nBytes(nBytes), m_pszTarget(pszTarget),
      m_bFound(bFound && !bAtOffset), m_file(file)
{
    // The path as the system names it, whatever name the program gave: what the copy records for its file.
    if (m_bFound)
        m_sPath = YOLTPathOf(fd, pszTarget);
}

CYOLTInPlaceWrite::~CYOLTInPlaceWrite()
{
    // This save's copy goes once the file is whole again, new or old; where putting the old bytes back failed it
    // stays.
    if (m_bCopied && !m_bTorn)
        m_copy.Remove();
    for (const int fd : {m_fdOwn, m_fdKept, m_fdFound})
        if (fd >= 0)
            close(fd);
    free(m_pOld);
    free(m_pBuffer);
}

void CYOLTInPlaceWrite::OpenOwn()
{
    // A regular file: nothing is cut or created by opening it.
    if (!m_bAtOffset || m_fdOwn >= 0)
        return;
    m_fdOwn = open(("/proc/self/fd/" + std::to_string(m_fd)).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

char *CYOLTInPlaceWrite::Buffer()
{
    if (!m_pBuffer)
        m_pBuffer = static_cast<char *>(YOLTAllocateKept(kYOLTStreamBytes));
    return m_pBuffer;
}

void CYOLTInPlaceWrite::NoCopy(int nError) const
{
    const std::string sFolder = YOLTPrintableText(m_sPrivate.substr(0, m_sPrivate.size() - 1));
    const std::string sWhy =
        std::strerror(nError) + (nError == ENOSPC || nError == EDQUOT ? "; make room on the disk of " + sFolder : "");
    YOLTSaveWarn("No copy of the old bytes of " + YOLTPrintableText(m_pszTarget) + " could be kept in " + sFolder +
                 ": " + sWhy + ". The file is not rewritten.");
    YOLTSaveFailsFor(nError, "no copy of its old bytes could be kept in " + sFolder + ": " + sWhy);
}

int CYOLTInPlaceWrite::Recover(int fdPrivate, const std::string &sPrivate, bool bLocked)
{
    if (!m_bFound)
        return 0;
    m_sPrivate = sPrivate + "/";
    std::vector<CYOLTOldBytesCopy> vCopies;
    if (const int nError = CYOLTOldBytesCopy::Find(fdPrivate, m_file, m_sPath, m_fd, bLocked, vCopies, &m_vKept))
        return nError;
    const off_t nLimit = FileSizeLimit();
    // A copy goes back over the torn file it was made for, what the file held kept first; the others are judged by
    // what the file then holds.
    for (size_t i = 0; i < vCopies.size();)
    {
        CYOLTOldBytesCopy::EFile eFile = CYOLTOldBytesCopy::EFile::Other;
        if (const int nError = vCopies[i].Judge(m_fd, eFile))
        {
            UndoRecovery();
            return nError;
        }
        if (eFile != CYOLTOldBytesCopy::EFile::Torn)
        {
            ++i;
            continue;
        }
        if (nLimit >= 0 && off_t(vCopies[i].OldLength()) > nLimit)
        {
            UndoRecovery();
            return EFBIG; // it could not be written back whole
        }
        // What the file held, kept once, where it could be written back (UndoRecovery).
        struct stat st;
        if (m_vApplied.empty() && fstat(m_fd, &st) == 0 && (nLimit < 0 || st.st_size <= nLimit))
        {
            m_nFound = size_t(st.st_size);
            m_fdFound = OpenUnnamed(fdPrivate);
            const int nError = m_fdFound < 0 ? errno
                               : !Buffer()   ? ENOMEM
                                             : YOLTCopyAt(m_fd, 0, m_fdFound, 0, m_nFound, nullptr, nullptr, m_pBuffer);
            if (nError != 0)
            {
                NoCopy(nError);
                UndoRecovery();
                return nError;
            }
        }
        if (const int nError = vCopies[i].Apply(m_fd))
        {
            UndoRecovery();
            return nError;
        }
        m_vApplied.push_back(std::move(vCopies[i]));
        vCopies.erase(vCopies.begin() + std::ptrdiff_t(i));
        i = 0;
    }
    // The others that are surely the file's stay until this save has succeeded, then go; the rest is never touched.
    for (CYOLTOldBytesCopy &copy : vCopies)
    {
        if (!copy.Sure())
            continue;
        CYOLTOldBytesCopy::EFile eFile = CYOLTOldBytesCopy::EFile::Other;
        if (const int nError = copy.Judge(m_fd, eFile))
        {
            UndoRecovery();
            return nError;
        }
        m_vOthers.emplace_back(std::move(copy), eFile);
    }
    return 0;
}

void CYOLTInPlaceWrite::UndoRecovery()
{
    // What the file held when found: torn as its copies see it. Where those bytes cannot be written back whole (a
    // size limit below their length, a disk filled since), the file keeps the old bytes last put back, whole, with
    // their copy beside it: a half-written undo would match no copy.
    if (!m_vApplied.empty() &&
        !(m_fdFound >= 0 && YOLTCopyAt(m_fdFound, 0, m_fd, 0, m_nFound, nullptr, nullptr, m_pBuffer) == 0 &&
          ftruncate(m_fd, off_t(m_nFound)) == 0 && fsync(m_fd) == 0))
        (void)m_vApplied.back().Apply(m_fd);
    m_vApplied.clear();
    if (m_fdFound >= 0)
        close(m_fdFound);
    m_fdFound = -1;
}

void CYOLTInPlaceWrite::Settle()
{
    for (CYOLTOldBytesCopy &copy : m_vApplied)
        copy.Remove();
    m_vApplied.clear();
    for (auto &other : m_vOthers)
    {
        if (other.second != CYOLTOldBytesCopy::EFile::Old)
            YOLTSaveWarn("Removed " + YOLTPrintableText(m_sPrivate + other.first.Name()) + ": a save of " +
                         YOLTPrintableText(m_pszTarget) +
                         " that ended early kept its old bytes there, and the file held " +
                         (other.second == CYOLTOldBytesCopy::EFile::New ? "that save's new bytes whole"
                                                                        : "bytes written since") +
                         " when this save replaced them.");
        other.first.Remove();
    }
    m_vOthers.clear();
    for (const CYOLTOldBytesCopy &copy : m_vKept)
        YOLTSaveWarn(copy.KeptText(m_sPrivate, m_pszTarget));
}

int CYOLTInPlaceWrite::Prepare(int fdPrivate)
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

    // The old bytes the write changes (up to the end of the new ones, or to the old end where the file is cut).
    const off_t nKeepEnd = m_bAtOffset ? std::min(m_nOldSize, nEnd) : m_nOldSize;
    const size_t nKeep = m_nStart < nKeepEnd ? size_t(nKeepEnd - m_nStart) : 0;
    if ((nKeep > 0 || m_nBytes > 0) && !Buffer())
        return ENOMEM;
    OpenOwn();
    const int fdRead = (nFlags & O_ACCMODE) == O_RDWR ? m_fd : m_fdOwn;
    if (nKeep > 0 && fdRead < 0)
        return EACCES; // they could not be put back after a failure
    if (m_bFound && nKeep > 0)
    {
        // Streamed to the copy in the private folder, named and synced before the file changes, and read back from
        // there after a failure. Old bytes past the process's file size limit cannot be copied (and a write past it
        // raises SIGXFSZ).
        int nError = fdPrivate < 0 ? EACCES
                     : nLimit >= 0 && off_t(nKeep) > nLimit
                         ? EFBIG
                         : m_copy.Make(fdPrivate, m_file, m_sPath, fdRead, nKeep, m_pData, m_fdData, m_nBytes);
        if (nError == 0 && (m_fdKept = m_copy.OpenOld()) < 0)
        {
            nError = errno;
            m_copy.Remove();
        }
        if (nError != 0)
        {
            if (fdPrivate >= 0)
                NoCopy(nError);
            return nError;
        }
        m_bCopied = true;
        YOLTOutputStep(EYOLTOutputStep::CopyKept, m_fd);
    }
    else if (nKeep > 0)
    {
        // A descriptor the program was given: in memory.
        m_pOld = static_cast<char *>(YOLTAllocateKept(nKeep));
        if (!m_pOld)
            return ENOMEM;
        if (const int nError = YOLTReadAt(fdRead, m_pOld, nKeep, m_nStart))
            return nError;
    }
    m_nOld = nKeep;
    m_bKept = true;

    // The space, holes of the old file included, reserved without changing the file's size; a file system that
    // cannot reserve it leaves the kept bytes to protect the file. Bytes appended overwrite nothing: cutting them
    // off again puts the file back.
    if (m_nBytes > 0 && !bAppending)
    {
        if (fallocate(m_fd, FALLOC_FL_KEEP_SIZE, m_nStart, off_t(m_nBytes)) == 0)
            m_bReserved = true;
        else if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EBADF && errno != EINVAL && errno != EPERM)
        {
            // A reservation that fails for want of room may keep what it had taken (ext4 does): given back too.
            const int nError = errno;
            m_bReserved = true;
            Cancel();
            return nError;
        }
    }
    return 0;
}

void CYOLTInPlaceWrite::Cancel()
{
    // A cut to the old size, also where the size is the old one still: space reserved past the end goes with it.
    struct stat st;
    if (m_bReserved || (fstat(m_fd, &st) == 0 && st.st_size != m_nOldSize))
        (void)ftruncate(m_fd, m_nOldSize);
    m_bReserved = false;
}

void CYOLTInPlaceWrite::Restore(size_t nChanged)
{
    bool bWhole = true;
    const size_t nBack = std::min(nChanged, m_nOld);
    if (m_bKept)
        bWhole = (m_fdKept >= 0 ? YOLTCopyAt(m_fdKept, 0, m_fd, m_nStart, nBack, nullptr, nullptr, m_pBuffer)
                                : YOLTWriteAt(m_fd, m_pOld, nBack, m_nStart)) == 0;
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
    const EYOLTOutputStep eStep = EYOLTOutputStep::WritingInPlace;
    int nError = m_pData ? YOLTWriteAt(m_fd, m_pData, m_nBytes, m_nStart, &eStep, &nDone, m_pBuffer)
                         : YOLTCopyAt(m_fdData, 0, m_fd, m_nStart, m_nBytes, &eStep, nullptr, m_pBuffer, &nDone);
    // The new bytes reach the disk before the old tail goes.
    if (nError == 0 && fsync(m_fd) != 0)
        nError = errno;
    size_t nChanged = nDone;
    if (nError == 0 && !m_bAtOffset)
    {
        YOLTOutputStep(EYOLTOutputStep::TruncatingInPlace, m_fd);
        nChanged = std::max(nDone, m_nOld); // the cut changes the old tail too
        // A file no longer than the new bytes has no tail: nothing more to sync.
        struct stat st;
        if (fstat(m_fd, &st) != 0 ||
            (st.st_size != off_t(m_nBytes) && (ftruncate(m_fd, off_t(m_nBytes)) != 0 || fsync(m_fd) != 0)))
            nError = errno;
    }
    if (nError != 0)
    {
        Restore(nChanged);
        return nError;
    }
    m_bReserved = false;
    if (m_bAtOffset)
        (void)lseek(m_fd, m_nStart + off_t(m_nBytes), SEEK_SET);
    return 0;
}

void CYOLTInPlaceWrite::Undo()
{
    Restore(m_nOld);
}
