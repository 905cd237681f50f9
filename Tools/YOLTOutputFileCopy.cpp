// CYOLTOldBytesCopy: the copy of a file's old bytes in the saving user's private folder while the file is rewritten
// in place: the plain old bytes, the file's path, and what they are for, checked before they are ever put back.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <utility>

#include "YOLTHash.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTPrintable.h"

namespace
{
    // The ".judge" file: the mark, then little-endian 64-bit fields, the hashes of the new bytes' blocks, and the
    // hash of all that. Every hash is XXH64; the old bytes' goes on from one piece of kYOLTStreamBytes to the next
    // (YOLTCopyAt), each seeded with the hash of those before.
    const char kMark[8] = {'Y', 'O', 'L', 'T', 'O', 'L', 'D', '3'};
    enum EField
    {
        kDevice,
        kInode,
        kBirthKnown,
        kBirthSeconds,
        kBirthNanoseconds,
        kGenerationKnown,
        kGeneration,
        kOldLength,
        kNewLength,
        kOldHash,
        kBlockCount,
        kFieldCount
    };
    // The new bytes are judged 4 KiB at a time, a page: the most a write killed halfway or a power loss leaves
    // torn.
    const size_t kBlock = 4096;
    const size_t kFixedHeader = sizeof(kMark) + 8 * kFieldCount;
    // A ".judge" file never holds more than this: 8 bytes for each 4 KiB of a new file of 64 GiB.
    const off_t kMaxJudge = off_t(kFixedHeader) + 8 * (off_t(1) << 24) + 8;
    // The time a copy was made, at the start of its names: "20261217T001356.123456789Z".
    const size_t kTimeLength = 26;

    using Buffer = std::unique_ptr<char, decltype(&free)>;

    void Put(std::string &s, unsigned long long n)
    {
        for (int i = 0; i < 8; ++i)
            s += char((n >> (8 * i)) & 0xff);
    }

    unsigned long long Get(const std::string &s, size_t nAt)
    {
        unsigned long long n = 0;
        for (int i = 7; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(s[nAt + size_t(i)]);
        return n;
    }

    // The hash of each block of n bytes at p, the last one cut at their end, into v.
    void BlockHashes(const char *p, size_t n, std::vector<unsigned long long> &v)
    {
        for (size_t nAt = 0; nAt < n; nAt += kBlock)
            v.push_back(YOLTXxh64(p + nAt, std::min(kBlock, n - nAt)));
    }

    // The same of the first n bytes of the file fd, read a buffer at a time: 0, or the errno value.
    int BlockHashes(int fd, size_t n, std::vector<unsigned long long> &v)
    {
        const std::unique_ptr<char, decltype(&free)> buffer(static_cast<char *>(YOLTAllocateKept(kYOLTStreamBytes)),
                                                            &free);
        if (!buffer)
            return ENOMEM;
        for (size_t nAt = 0; nAt < n; nAt += kYOLTStreamBytes)
        {
            const size_t nPiece = std::min(kYOLTStreamBytes, n - nAt);
            if (const int nError = YOLTReadAt(fd, buffer.get(), nPiece, off_t(nAt)))
                return nError;
            BlockHashes(buffer.get(), nPiece, v);
        }
        return 0;
    }

    // "-<device>-<inode>-": what the names of a file's copies hold after the time.
    std::string KeyOf(dev_t nDevice, ino_t nInode)
    {
        return "-" + std::to_string(static_cast<unsigned long long>(nDevice)) + "-" +
               std::to_string(static_cast<unsigned long long>(nInode)) + "-";
    }

    // Now, as the names start: UTC to the nanosecond, so that they sort as the copies were made.
    std::string TimeNow()
    {
        timespec now = {};
        clock_gettime(CLOCK_REALTIME, &now);
        tm utc = {};
        gmtime_r(&now.tv_sec, &utc);
        char acTime[64];
        const size_t n = strftime(acTime, sizeof(acTime), "%Y%m%dT%H%M%S", &utc);
        std::snprintf(acTime + n, sizeof(acTime) - n, ".%09ldZ", long(now.tv_nsec));
        return acTime;
    }

    // A name of the private folder read as a copy's: its base, its kind (after the dot), and the inode and key it
    // names; false for any other name.
    struct SName
    {
        std::string sBase, sKind, sKey;
        unsigned long long nInode = 0;
    };

    bool ReadName(const std::string &s, SName &name)
    {
        const size_t nDot = s.rfind('.');
        if (s.size() <= kTimeLength || s[kTimeLength] != '-' || nDot == std::string::npos || nDot < kTimeLength)
            return false;
        const char *pszKey = s.c_str() + kTimeLength + 1;
        char *pszEnd = nullptr;
        (void)std::strtoull(pszKey, &pszEnd, 10);
        if (pszEnd == pszKey || *pszEnd != '-')
            return false;
        const char *pszInode = pszEnd + 1;
        name.nInode = std::strtoull(pszInode, &pszEnd, 10);
        if (pszEnd == pszInode || *pszEnd != '-')
            return false;
        name.sKey = s.substr(kTimeLength, size_t(pszEnd + 1 - s.c_str()) - kTimeLength);
        name.sBase = s.substr(0, nDot);
        name.sKind = s.substr(nDot + 1);
        return true;
    }

    // Whether the absolute path sPath names the file open as fd now: the same device and inode while fd holds it
    // open, so no other file can have them. Nothing is opened but the name (O_PATH).
    bool NamesTheFile(const std::string &sPath, int fd)
    {
        if (fd < 0 || sPath.empty() || sPath[0] != '/')
            return false;
        const int fdNamed = open(sPath.c_str(), O_PATH | O_CLOEXEC);
        if (fdNamed < 0)
            return false;
        struct stat named, file;
        const bool bSame = fstat(fdNamed, &named) == 0 && fstat(fd, &file) == 0 && named.st_dev == file.st_dev &&
                           named.st_ino == file.st_ino;
        close(fdNamed);
        return bSame;
    }

    // The regular file of this user's sName in fdFolder opened for reading, no larger than nMax; -1 with errno set.
    int OpenOwn(int fdFolder, const std::string &sName, off_t nMax, off_t &nSize)
    {
        const int fd = openat(fdFolder, sName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat st;
        int nError = fstat(fd, &st) != 0 ? errno : 0;
        if (nError == 0 && (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_size > nMax))
            nError = EINVAL;
        if (nError == 0)
        {
            nSize = st.st_size;
            return fd;
        }
        close(fd);
        errno = nError;
        return -1;
    }

    // The small regular file of this user's sName in fdFolder read whole (no larger than nMax); 0 or the errno
    // value.
    int ReadOwn(int fdFolder, const std::string &sName, off_t nMax, std::string &s)
    {
        off_t nSize = 0;
        const int fd = OpenOwn(fdFolder, sName, nMax, nSize);
        if (fd < 0)
            return errno;
        s.assign(size_t(nSize), '\0');
        const int nError = YOLTReadAt(fd, s.data(), s.size(), 0);
        close(fd);
        return nError;
    }

    // Makes the new file sName in fdFolder (mode 0600), fills it (fnFill(fd): 0 or the errno value) and syncs it,
    // the disk writing it meanwhile while fnMeanwhile works (0 or the errno value); 0 or the errno value, nothing
    // left.
    template<typename Fill, typename Meanwhile>
    int WriteNew(int fdFolder, const std::string &sName, Fill fnFill, Meanwhile fnMeanwhile)
    {
        CYOLTDescriptor file;
        file.Reset(
            openat(fdFolder, sName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (file.Get() < 0)
            return errno;
        int nError = fnFill(file.Get()); // may throw (std::bad_alloc): the caller's names go then
        if (nError == 0)
        {
            (void)sync_file_range(file.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
            nError = fnMeanwhile();
        }
        if (nError == 0 && fsync(file.Get()) != 0)
            nError = errno;
        if (close(file.Release()) != 0 && nError == 0)
            nError = errno;
        if (nError != 0)
            unlinkat(fdFolder, sName.c_str(), 0);
        return nError;
    }

    template<typename Fill>
    int WriteNew(int fdFolder, const std::string &sName, Fill fnFill)
    {
        return WriteNew(fdFolder, sName, fnFill, [] { return 0; });
    }

    // The names of a copy being made in the private folder: all of them go when it ends early, by a failure or a
    // throw, what says it is whole first, unless Keep() was called.
    class CNamesBegun
    {
    public:
        CNamesBegun(int fdFolder, const std::string &sBase)
            : m_fdFolder(fdFolder), m_asNames{sBase + ".judge", sBase + ".part", sBase + ".path", sBase + ".old"}
        {
        }
        ~CNamesBegun()
        {
            for (const std::string &sName : m_asNames)
                if (!m_bKept)
                    unlinkat(m_fdFolder, sName.c_str(), 0);
        }
        CNamesBegun(const CNamesBegun &) = delete;
        CNamesBegun &operator=(const CNamesBegun &) = delete;
        void Keep() { m_bKept = true; }

    private:
        const int m_fdFolder;
        const std::string m_asNames[4];
        bool m_bKept = false;
    };
} // namespace

int CYOLTOldBytesCopy::Make(int fdPrivate, const SYOLTFileIdentity &file, const std::string &sPath, int fdFrom,
                            size_t nOld, const char *pNew, int fdNew, size_t nNew)
{
    std::string sRandom;
    if (!YOLTRandomName(sRandom))
        return errno;
    const std::string sBase = TimeNow() + KeyOf(file.nDevice, file.nInode) + sRandom;
    // The old bytes first (hashed as they stream; the new bytes hashed while the disk writes them), then the path,
    // then what they are for under a name of its own, renamed into place once synced: a ".judge" names a whole copy.
    // A copy not made whole leaves nothing.
    CNamesBegun begun(fdPrivate, sBase);
    unsigned long long nOldHash = 0;
    std::vector<unsigned long long> vHashes;
    const auto hashNew = [&]
    {
        try
        {
            vHashes.reserve((nNew + kBlock - 1) / kBlock);
            if (!pNew)
                return BlockHashes(fdNew, nNew, vHashes);
            BlockHashes(pNew, nNew, vHashes);
            return 0;
        }
        catch (const std::bad_alloc &)
        {
            return ENOMEM;
        }
    };
    if (const int nError = WriteNew(
            fdPrivate, sBase + ".old", [&](int fd) { return YOLTCopyAt(fdFrom, 0, fd, 0, nOld, nullptr, &nOldHash); },
            hashNew))
        return nError;
    std::string sJudge(kMark, sizeof(kMark));
    Put(sJudge, file.nDevice);
    Put(sJudge, file.nInode);
    Put(sJudge, file.bBirth);
    Put(sJudge, (unsigned long long)file.nBirthSeconds);
    Put(sJudge, file.nBirthNanoseconds);
    Put(sJudge, file.bGeneration);
    Put(sJudge, file.nGeneration);
    Put(sJudge, nOld);
    Put(sJudge, nNew);
    Put(sJudge, nOldHash);
    Put(sJudge, vHashes.size());
    for (const unsigned long long nHash : vHashes)
        Put(sJudge, nHash);
    Put(sJudge, YOLTXxh64(sJudge.data(), sJudge.size()));
    // The path ends in a NUL: a path that holds a line break is one record all the same.
    const std::string sRecord = sPath + '\0';
    int nError = WriteNew(fdPrivate, sBase + ".path",
                          [&](int fd) { return YOLTWriteAt(fd, sRecord.data(), sRecord.size(), 0); });
    if (nError == 0 &&
        (nError = WriteNew(fdPrivate, sBase + ".part",
                           [&](int fd) { return YOLTWriteAt(fd, sJudge.data(), sJudge.size(), 0); })) == 0 &&
        renameat(fdPrivate, (sBase + ".part").c_str(), fdPrivate, (sBase + ".judge").c_str()) != 0)
        nError = errno;
    // All names on the disk before the file changes.
    if (nError == 0)
        nError = YOLTSyncFolder(fdPrivate);
    if (nError != 0)
        return nError;
    begun.Keep();
    m_fdPrivate = fdPrivate;
    m_sBase = sBase;
    m_nOld = nOld;
    m_nNew = nNew;
    m_vNewHashes = std::move(vHashes);
    m_bSure = true;
    return 0;
}

int CYOLTOldBytesCopy::Find(int fdPrivate, const SYOLTFileIdentity &file, const std::string &sPath, int fdFile,
                            bool bLocked, std::vector<CYOLTOldBytesCopy> &vFound,
                            std::vector<CYOLTOldBytesCopy> *pvKept)
{
    vFound.clear();
    if (pvKept)
        pvKept->clear();
    const int fdList = openat(fdPrivate, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *pDir = fdList >= 0 ? fdopendir(fdList) : nullptr;
    if (!pDir)
    {
        const int nError = errno;
        if (fdList >= 0)
            close(fdList);
        return nError;
    }
    // The names that may be the file's copies: those of its inode (its device may be another one now).
    std::vector<std::string> vNames;
    while (const dirent *pEntry = readdir(pDir))
    {
        SName name;
        if (ReadName(pEntry->d_name, name) && name.nInode == static_cast<unsigned long long>(file.nInode))
            vNames.emplace_back(pEntry->d_name);
    }
    closedir(pDir);
    std::sort(vNames.begin(), vNames.end());
    const auto has = [&](const std::string &sName) { return std::binary_search(vNames.begin(), vNames.end(), sName); };
    const std::string sKey = KeyOf(file.nDevice, file.nInode);
    for (const std::string &sName : vNames)
    {
        SName name;
        (void)ReadName(sName, name);
        // What a save of this file killed while making a copy left: a ".part", or a copy's other files without its
        // ".judge". Only a save that holds the file's lock may know that no other save is making it.
        if (name.sKind == "part" || ((name.sKind == "old" || name.sKind == "path") && !has(name.sBase + ".judge")))
        {
            if (bLocked && name.sKey == sKey)
                unlinkat(fdPrivate, sName.c_str(), 0);
            continue;
        }
        if (name.sKind != "judge")
            continue;
        std::string sJudge;
        if (ReadOwn(fdPrivate, sName, kMaxJudge, sJudge) != 0 || sJudge.size() < kFixedHeader + 8 ||
            std::memcmp(sJudge.data(), kMark, sizeof(kMark)) != 0)
            continue;
        const auto field = [&](EField e) { return Get(sJudge, sizeof(kMark) + 8 * size_t(e)); };
        const unsigned long long nBlocks = field(kBlockCount), nOld = field(kOldLength), nNew = field(kNewLength);
        const size_t nHeader = kFixedHeader + 8 * size_t(nBlocks);
        if (nBlocks != (nNew + kBlock - 1) / kBlock || nBlocks > sJudge.size() / 8 || sJudge.size() != nHeader + 8 ||
            Get(sJudge, nHeader) != YOLTXxh64(sJudge.data(), nHeader))
            continue;

        SYOLTFileIdentity made;
        made.nDevice = dev_t(field(kDevice));
        made.nInode = ino_t(field(kInode));
        made.bBirth = field(kBirthKnown) != 0;
        made.nBirthSeconds = (long long)field(kBirthSeconds);
        made.nBirthNanoseconds = unsigned(field(kBirthNanoseconds));
        made.bGeneration = field(kGenerationKnown) != 0;
        made.nGeneration = unsigned(field(kGeneration));
        // Whose it is: the file's where its device, inode and birth time or generation are the file's and it was
        // made through the path of this save, or through a path that names this very file now (another name of it);
        // where the file system keeps neither, by device, inode and path alike. Of the file's numbers through a path
        // that names no file or another one (the file moved, its other name gone, a copy of its disk on the disk's
        // device number) or on another device (a copy of its disk, or the disk mounted again), nothing tells whose:
        // kept.
        const EYOLTSameFile eSame = made.Compare(file);
        if (eSame == EYOLTSameFile::Other)
            continue;
        std::string sMadeFor;
        const bool bPath = ReadOwn(fdPrivate, name.sBase + ".path", PATH_MAX + 1, sMadeFor) == 0 && !sMadeFor.empty() &&
                           (sMadeFor.back() == '\0' || sMadeFor.back() == '\n');
        if (bPath)
            sMadeFor.pop_back(); // ended in a NUL, or in a line break by an earlier build
        else
            sMadeFor.clear();
        const bool bThisPath = bPath && ((!sPath.empty() && sMadeFor == sPath) ||
                                         (eSame != EYOLTSameFile::Elsewhere && NamesTheFile(sMadeFor, fdFile)));
        const bool bKept = eSame == EYOLTSameFile::Elsewhere || (eSame == EYOLTSameFile::Same && !bThisPath);
        if ((eSame == EYOLTSameFile::Unknown && !bThisPath) || (bKept && !pvKept))
            continue;

        // The old bytes whole: as long as it says, and of its hash.
        off_t nSize = 0;
        const int fdOld = OpenOwn(fdPrivate, name.sBase + ".old", off_t(nOld), nSize);
        if (fdOld < 0)
            continue;
        unsigned long long nHash = 0;
        const int nError = off_t(nOld) == nSize ? YOLTCopyAt(fdOld, 0, -1, 0, size_t(nOld), nullptr, &nHash) : EINVAL;
        close(fdOld);
        if (nError == ENOMEM)
            return nError;
        if (nError != 0 || nHash != field(kOldHash))
            continue;
        CYOLTOldBytesCopy copy;
        copy.m_fdPrivate = fdPrivate;
        copy.m_sBase = name.sBase;
        copy.m_nOld = nOld;
        copy.m_nNew = nNew;
        for (unsigned long long i = 0; i < nBlocks; ++i)
            copy.m_vNewHashes.push_back(Get(sJudge, kFixedHeader + 8 * size_t(i)));
        copy.m_bSure = eSame == EYOLTSameFile::Same;
        copy.m_sMadeFor = sMadeFor;
        copy.m_bOtherDevice = eSame == EYOLTSameFile::Elsewhere;
        (bKept ? *pvKept : vFound).push_back(std::move(copy));
    }
    return 0;
}

int CYOLTOldBytesCopy::Judge(int fd, EFile &eFile) const
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return errno;
    const size_t nSize = size_t(st.st_size), nOld = size_t(m_nOld), nNew = size_t(m_nNew);
    // Old: the old bytes; New: that save's new bytes whole; torn: as long as one of the two or in between, each
    // block old or new, where a block the new bytes end in may go on with the old ones (the tail not yet cut).
    bool bOld = nSize == nOld, bNew = nSize == nNew;
    bool bTorn = nSize >= std::min(nOld, nNew) && nSize <= std::max(nOld, nNew);
    const int fdOld = nSize > 0 && nOld > 0 ? OpenOld() : -1;
    if (fdOld < 0 && nSize > 0 && nOld > 0)
        return errno;
    // The file's bytes in the first half of the buffer, the old ones beside them in the second.
    const size_t nHalf = kYOLTStreamBytes / 2;
    const Buffer buffer(static_cast<char *>(nSize > 0 ? YOLTAllocateKept(2 * nHalf) : nullptr), &free);
    int nError = nSize > 0 && !buffer ? ENOMEM : 0;
    for (size_t nChunk = 0; nError == 0 && nChunk < nSize && (bOld || bNew || bTorn); nChunk += nHalf)
    {
        char *pFile = buffer.get(), *pOld = buffer.get() + nHalf;
        const size_t nRead = std::min(nHalf, nSize - nChunk);
        const size_t nReadOld = nChunk < nOld ? std::min(nRead, nOld - nChunk) : 0;
        if ((nError = YOLTReadAt(fd, pFile, nRead, off_t(nChunk))) != 0 ||
            (nError = YOLTReadAt(fdOld, pOld, nReadOld, off_t(nChunk))) != 0)
            break;
        // [nAt, nEnd) of the file the old bytes, as far as they go.
        const auto oldBytes = [&](size_t nAt, size_t nEnd)
        {
            return nEnd == nAt ||
                   (nEnd <= nOld && std::memcmp(pFile + (nAt - nChunk), pOld + (nAt - nChunk), nEnd - nAt) == 0);
        };
        for (size_t nAt = nChunk; nAt < nChunk + nRead; nAt += kBlock)
        {
            const size_t nEnd = std::min(nAt + kBlock, nSize), nNewEnd = std::min(nAt + kBlock, nNew);
            const bool bNewBlock = nAt < nNew && nNewEnd <= nEnd &&
                                   YOLTXxh64(pFile + (nAt - nChunk), nNewEnd - nAt) == m_vNewHashes[nAt / kBlock];
            const bool bOldBlock = oldBytes(nAt, nEnd);
            bOld = bOld && bOldBlock;
            bNew = bNew && bNewBlock;
            bTorn = bTorn && (bOldBlock || (bNewBlock && oldBytes(nNewEnd, nEnd)));
        }
    }
    if (fdOld >= 0)
        close(fdOld);
    eFile = bOld ? EFile::Old : bNew ? EFile::New : bTorn ? EFile::Torn : EFile::Other;
    return nError;
}

int CYOLTOldBytesCopy::Apply(int fd) const
{
    const int fdOld = OpenOld();
    if (fdOld < 0)
        return errno;
    const EYOLTOutputStep eStep = EYOLTOutputStep::PuttingBack;
    int nError = YOLTCopyAt(fdOld, 0, fd, 0, size_t(m_nOld), &eStep);
    close(fdOld);
    if (nError == 0 && (ftruncate(fd, off_t(m_nOld)) != 0 || fsync(fd) != 0))
        nError = errno;
    return nError;
}

int CYOLTOldBytesCopy::OpenOld() const
{
    return openat(m_fdPrivate, Name().c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
}

std::string CYOLTOldBytesCopy::KeptText(const std::string &sPrivate, const char *pszTarget) const
{
    const std::string sOf = m_sMadeFor.empty() ? "a file" : YOLTPrintableText(m_sMadeFor);
    const std::string sKept =
        "Kept " + YOLTPrintableText(sPrivate + Name()) + ": a save that ended early kept there the old bytes of " + sOf;
    if (m_bOtherDevice)
        return sKept + " on another device, with the inode and birth time of " + YOLTPrintableText(pszTarget) +
               " (a copy of its disk, or that disk mounted again); no save puts them back or removes them.";
    const std::string sOfTarget = ", with the device, inode and birth time of " + YOLTPrintableText(pszTarget);
    if (m_sMadeFor.empty())
        return sKept + sOfTarget + " (its path not recorded); no save puts them back or removes them.";
    const std::string sWhy = " does not name now (the file moved or that name removed, or a copy of its disk)";
    return sKept + sOfTarget + ", which " + sOf + sWhy + "; only a save of the file while " + sOf +
           " names it puts them back or removes them.";
}

void CYOLTOldBytesCopy::Remove()
{
    if (m_sBase.empty())
        return;
    // What they are for first: old bytes without it are never taken for a copy.
    for (const char *pszKind : {".judge", ".old", ".path"})
        unlinkat(m_fdPrivate, (m_sBase + pszKind).c_str(), 0);
    (void)YOLTSyncFolder(m_fdPrivate);
    m_sBase.clear();
}
