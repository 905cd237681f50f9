// Input files: kinds by stat, non-blocking opens of regular files, whole-file reads, and the reasons' texts.
#include "YOLTInputFile.h"
#include "YOLTPrintable.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    EYOLTInputFile KindOfMode(mode_t nMode)
    {
        if (S_ISREG(nMode))
            return EYOLTInputFile::Regular;
        return S_ISDIR(nMode) ? EYOLTInputFile::Folder : EYOLTInputFile::NotRegular;
    }

    // ENOTDIR means that a part of the path before the last is not a directory, so nothing can
    // exist under that name. Other errors, such as refused permission, count as Unreadable.
    EYOLTInputFile KindOfErrno(int nError)
    {
        return nError == ENOENT || nError == ENOTDIR ? EYOLTInputFile::Missing : EYOLTInputFile::Unreadable;
    }
}

EYOLTInputFile YOLTInputFileKind(const char *pszPath)
{
    if (!pszPath || !pszPath[0])
        return EYOLTInputFile::Missing;
    struct stat st;
    if (::stat(pszPath, &st) != 0)
        return KindOfErrno(errno);
    return KindOfMode(st.st_mode);
}

// The stat before the open keeps FIFOs and devices from being opened at all in the usual case; the
// fstat after it decides on the file really held.
int YOLTOpenInputFile(const char *pszPath, EYOLTInputFile *peKind)
{
    EYOLTInputFile eKind = YOLTInputFileKind(pszPath);
    int fd = -1;
    if (eKind == EYOLTInputFile::Regular)
    {
        // The path may have changed since the stat: the kind is checked again on what was opened.
        fd = ::open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        if (fd < 0)
            eKind = KindOfErrno(errno);
        else if (::fstat(fd, &st) != 0)
            eKind = EYOLTInputFile::Unreadable;
        else
            eKind = KindOfMode(st.st_mode);
        // The value -1 sends a failed open and a wrong kind into the same cleanup branch as a
        // failed fcntl.
        const int nFlags = fd >= 0 && eKind == EYOLTInputFile::Regular ? ::fcntl(fd, F_GETFL) : -1;
        if (nFlags < 0 || ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0)
        {
            // Only a failed fcntl gets here with the kind still Regular; a reason found earlier is
            // kept for the caller.
            if (eKind == EYOLTInputFile::Regular)
                eKind = EYOLTInputFile::Unreadable;
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    if (peKind)
        *peKind = eKind;
    return fd;
}

FILE *YOLTOpenInputStream(const char *pszPath, EYOLTInputFile *peKind)
{
    const int fd = YOLTOpenInputFile(pszPath, peKind);
    if (fd < 0)
        return nullptr;
    // On success the stream owns fd and fclose closes it; on failure fd is still ours to close.
    FILE *pFile = ::fdopen(fd, "rb");
    if (!pFile)
    {
        ::close(fd);
        if (peKind)
            *peKind = EYOLTInputFile::Unreadable;
    }
    return pFile;
}

EYOLTInputFile YOLTReadInputFile(const char *pszPath, std::vector<unsigned char> &vBytes, uint64_t nMaxBytes)
{
    vBytes.clear();
    EYOLTInputFile eKind;
    const int fd = YOLTOpenInputFile(pszPath, &eKind);
    if (fd < 0)
        return eKind;
    eKind = YOLTReadOpenInputFile(fd, vBytes, nMaxBytes);
    ::close(fd);
    return eKind;
}

EYOLTInputFile YOLTReadOpenInputFile(int fd, std::vector<unsigned char> &vBytes, uint64_t nMaxBytes)
{
    vBytes.clear();
    EYOLTInputFile eKind = EYOLTInputFile::Regular;
    struct stat st;
    // A negative size is refused here because the cast to uint64_t below would turn it into a huge
    // one.
    if (::fstat(fd, &st) != 0 || st.st_size < 0)
        eKind = EYOLTInputFile::Unreadable;
    else if (!S_ISREG(st.st_mode))
        eKind = KindOfMode(st.st_mode);
    else if (uint64_t(st.st_size) > nMaxBytes)
        eKind = EYOLTInputFile::TooLarge;
    else
    {
        // Read to the end, so that a file that grew or shrank since the stat is taken as it is now.
        vBytes.resize(size_t(st.st_size));
        size_t nRead = 0;
        for (;;)
        {
            // A full buffer does not prove the end of the file, so it grows by up to 4096 bytes
            // within the limit. A 10-byte file under a large limit fills 10 bytes, grows to 4106,
            // reads 0 and is cut back to 10.
            if (nRead == vBytes.size())
            {
                if (vBytes.size() >= nMaxBytes)
                    break;
                vBytes.resize(vBytes.size() + 4096 > nMaxBytes ? size_t(nMaxBytes) : vBytes.size() + 4096);
            }
            // At least one byte is always asked for here, since a full buffer has grown or ended
            // the loop; a result of 0 therefore means the end of the file. Short reads just go
            // round again.
            const ssize_t n = ::read(fd, vBytes.data() + nRead, vBytes.size() - nRead);
            // A signal interrupted the call before any byte was read, so the same read is
            // repeated.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                eKind = EYOLTInputFile::Unreadable;
                break;
            }
            if (n == 0)
                break;
            nRead += size_t(n);
        }
        vBytes.resize(nRead);
    }
    // Drops the bytes gathered before a read error, so a caller never sees part of a file with a
    // failure.
    if (eKind != EYOLTInputFile::Regular)
        vBytes.clear();
    return eKind;
}

const char *YOLTInputFileReason(EYOLTInputFile eKind)
{
    switch (eKind)
    {
        case EYOLTInputFile::Regular: return "";
        case EYOLTInputFile::Missing: return "does not exist";
        case EYOLTInputFile::Folder: return "is a folder, not a file";
        case EYOLTInputFile::NotRegular: return "is not a regular file";
        case EYOLTInputFile::Unreadable: return "cannot be read";
        case EYOLTInputFile::TooLarge: return "is too large to read";
    }
    // Reached only by a value outside the enumeration, as each named kind returns above.
    return "cannot be read";
}

std::string YOLTFileProblem(const char *pszPath, const std::string &sReason)
{
    return "'" + YOLTPrintableText(pszPath) + "' " + sReason + ".";
}

std::string YOLTFileKindReason(const char *pszPath)
{
    const EYOLTInputFile eKind = YOLTInputFileKind(pszPath);
    // Regular has an empty reason, which would leave the sentence unfinished, so Unreadable stands
    // in for it.
    return YOLTInputFileReason(eKind == EYOLTInputFile::Regular ? EYOLTInputFile::Unreadable : eKind);
}

std::string YOLTFileKindProblem(const char *pszPath)
{
    return YOLTFileProblem(pszPath, YOLTFileKindReason(pszPath));
}
