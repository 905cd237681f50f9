// CYOLTInPlaceWrite: a file rewritten in place whole or not at all (a copy a save that ended early left put back
// where the file is torn, the limit checked, memory taken, the old bytes kept in memory and on disk and space
// reserved before any byte changes, the old bytes put back on a failure).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTPrintable.h"

namespace
{
    // Bytes written at once; between two pieces a test can act (YOLTOutputStep).
    const size_t kWriteChunk = size_t(1) << 20;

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

int YOLTWriteAt(int fd, const char *p, size_t n, off_t nAt, const EYOLTOutputStep *peStep, size_t *pDone)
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
        if (peStep && nDone < n)
            YOLTOutputStep(*peStep, fd);
    }
    if (pDone)
        *pDone = nDone;
    return nError;
}

CYOLTInPlaceWrite::CYOLTInPlaceWrite(int fd, bool bAtOffset, const char *pData, size_t nBytes, const char *pszTarget,
                                     bool bFound)
    : m_fd(fd), m_bAtOffset(bAtOffset), m_pData(pData), m_nBytes(nBytes), m_pszTarget(pszTarget),
      m_bFound(bFound && !bAtOffset)
{
    (void)m_file.Read(fd);
}

CYOLTInPlaceWrite::~CYOLTInPlaceWrite()
{
    // This save's copy goes once the file is whole again, new or old; where putting the old bytes back failed it
    // stays.
    if (m_bCopied && !m_bTorn)
        m_copy.Remove();
    if (m_fdOwn >= 0)
        close(m_fdOwn);
    free(m_pOld);
}

void CYOLTInPlaceWrite::OpenOwn()
{
    // A regular file: nothing is cut or created by opening it.
    if (!m_bAtOffset || m_fdOwn >= 0)
        return;
    m_fdOwn = open(("/proc/self/fd/" + std::to_string(m_fd)).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

int CYOLTInPlaceWrite::Recover(int fdPrivate, const std::string &sPrivate, bool bLocked)
{
    if (!m_bFound)
        return 0;
    m_sPrivate = sPrivate + "/";
    std::vector<CYOLTOldBytesCopy> vCopies = CYOLTOldBytesCopy::Find(fdPrivate, m_file, bLocked);
    if (vCopies.empty())
        return 0;
    std::string sNow;
    {
        struct stat st;
        if (fstat(m_fd, &st) != 0)
            return errno;
        sNow.assign(size_t(st.st_size), '\0');
        if (const int nError = YOLTReadAt(m_fd, sNow.data(), sNow.size(), 0))
            return nError;
    }
    m_sFound = sNow;
    const off_t nLimit = FileSizeLimit();
    // A copy goes back over the torn file it was made for; the others are judged by what the file then holds.
    for (size_t i = 0; i < vCopies.size();)
    {
        if (vCopies[i].Judge(sNow) != CYOLTOldBytesCopy::EFile::Torn)
        {
            ++i;
            continue;
        }
        if (nLimit >= 0 && off_t(vCopies[i].OldBytes().size()) > nLimit)
        {
            UndoRecovery();
            return EFBIG; // it could not be written back whole
        }
        if (const int nError = vCopies[i].Apply(m_fd))
        {
            UndoRecovery();
            return nError;
        }
        sNow = vCopies[i].OldBytes();
        m_vApplied.push_back(std::move(vCopies[i]));
        vCopies.erase(vCopies.begin() + std::ptrdiff_t(i));
        i = 0;
    }
    if (m_vApplied.empty())
        m_sFound.clear();
    // The others stay until this save has succeeded; one for a file that is gone can serve nothing.
    for (CYOLTOldBytesCopy &copy : vCopies)
    {
        const CYOLTOldBytesCopy::EFile eFile = copy.Judge(sNow);
        if (copy.ForAnotherFile())
        {
            YOLTSaveWarn("Removed " + YOLTPrintableText(m_sPrivate + copy.Name()) + ": a save of " +
                         YOLTPrintableText(m_pszTarget) +
                         " that ended early kept its old bytes there, and the file is another one now.");
            copy.Remove();
        }
        else
            m_vOthers.emplace_back(std::move(copy), eFile);
    }
    return 0;
}

void CYOLTInPlaceWrite::UndoRecovery()
{
    if (m_sFound.empty() && m_vApplied.empty())
        return;
    // What the file held when found: torn as its copies see it. Where those bytes cannot be written back whole (a
    // size limit below their length, a disk filled since), the file keeps the old bytes last put back, whole, with
    // their copy beside it: a half-written undo would match no copy.
    const off_t nLimit = FileSizeLimit();
    const bool bBack = (nLimit < 0 || off_t(m_sFound.size()) <= nLimit) &&
                       YOLTWriteAt(m_fd, m_sFound.data(), m_sFound.size(), 0) == 0 &&
                       ftruncate(m_fd, off_t(m_sFound.size())) == 0 && fsync(m_fd) == 0;
    if (!bBack && !m_vApplied.empty())
        (void)m_vApplied.back().Apply(m_fd);
    m_vApplied.clear();
    m_sFound.clear();
}

void CYOLTInPlaceWrite::Settle()
{
    for (CYOLTOldBytesCopy &copy : m_vApplied)
        copy.Remove();
    m_vApplied.clear();
    m_sFound.clear();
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

    // The old bytes the write changes (up to the end of the new ones, or to the old end where the file is cut):
    // their memory, then the bytes themselves.
    const off_t nKeepEnd = m_bAtOffset ? std::min(m_nOldSize, nEnd) : m_nOldSize;
    const size_t nKeep = m_nStart < nKeepEnd ? size_t(nKeepEnd - m_nStart) : 0;
    OpenOwn();
    const int fdRead = (nFlags & O_ACCMODE) == O_RDWR ? m_fd : m_fdOwn;
    if (nKeep > 0)
    {
        if (fdRead < 0)
            return EACCES; // they could not be put back after a failure
        m_pOld = static_cast<char *>(s_pfnAllocateKept ? s_pfnAllocateKept(nKeep) : malloc(nKeep));
        if (!m_pOld)
            return ENOMEM;
        if (const int nError = YOLTReadAt(fdRead, m_pOld, nKeep, m_nStart))
            return nError;
    }
    m_nOld = nKeep;
    m_bKept = true;

    // The copy in the private folder, named and synced before the file changes.
    if (m_bFound && m_nOld > 0)
    {
        // Old bytes past the process's file size limit cannot be copied (and a write past it raises SIGXFSZ).
        const int nError = fdPrivate < 0 ? EACCES
                           : nLimit >= 0 && off_t(m_nOld) > nLimit
                               ? EFBIG
                               : m_copy.Make(fdPrivate, m_file, m_pOld, m_nOld, m_pData, m_nBytes);
        if (nError != 0)
        {
            if (fdPrivate >= 0)
            {
                const std::string sFolder = YOLTPrintableText(m_sPrivate.substr(0, m_sPrivate.size() - 1));
                YOLTSaveWarn("No copy of the old bytes of " + YOLTPrintableText(m_pszTarget) + " could be kept in " +
                             sFolder + ": " + std::strerror(nError) +
                             (nError == ENOSPC || nError == EDQUOT ? "; make room on the disk of " + sFolder : "") +
                             ". The file is not rewritten.");
            }
            return nError;
        }
        m_bCopied = true;
        YOLTOutputStep(EYOLTOutputStep::CopyKept, m_fd);
    }

    // The space, holes of the old file included, reserved without changing the file's size; a file system that
    // cannot reserve it leaves the kept bytes to protect the file. Bytes appended overwrite nothing: cutting them
    // off again puts the file back.
    if (m_nBytes > 0 && !bAppending)
    {
        if (fallocate(m_fd, FALLOC_FL_KEEP_SIZE, m_nStart, off_t(m_nBytes)) == 0)
            m_bReserved = true;
        else if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EBADF && errno != EINVAL && errno != EPERM)
        {
            const int nError = errno;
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
    if (m_bKept)
        bWhole = YOLTWriteAt(m_fd, m_pOld, std::min(nChanged, m_nOld), m_nStart) == 0;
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
    int nError = YOLTWriteAt(m_fd, m_pData, m_nBytes, m_nStart, &eStep, &nDone);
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
    m_bReserved = false;
    if (m_bAtOffset)
        (void)lseek(m_fd, m_nStart + off_t(m_nBytes), SEEK_SET);
    return 0;
}

void CYOLTInPlaceWrite::Undo()
{
    Restore(m_nOld);
}
