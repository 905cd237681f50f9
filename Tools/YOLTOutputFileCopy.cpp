// CYOLTOldBytesCopy: the copy of a file's old bytes in the saving user's private folder while the file is rewritten
// in place: the plain old bytes, and beside them what they are for, checked before they are ever put back.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "YOLTHash.h"
#include "YOLTOutputFileDetail.h"

namespace
{
    // The ".judge" file: the mark, then little-endian 64-bit fields, the hashes of the new bytes' blocks, and the
    // hash of all that.
    const char kMark[8] = {'Y', 'O', 'L', 'T', 'O', 'L', 'D', '2'};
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

    // The hash of each block of n bytes, the last one cut at their end.
    std::vector<unsigned long long> BlockHashes(const char *p, size_t n)
    {
        std::vector<unsigned long long> v;
        for (size_t nAt = 0; nAt < n; nAt += kBlock)
            v.push_back(YOLTFnv1a64(p + nAt, std::min(kBlock, n - nAt)));
        return v;
    }

    // "<device>-<inode>-": what the names of a file's copies start with.
    std::string KeyOf(const SYOLTFileIdentity &file)
    {
        return std::to_string(static_cast<unsigned long long>(file.nDevice)) + "-" +
               std::to_string(static_cast<unsigned long long>(file.nInode)) + "-";
    }

    bool EndsWith(const std::string &s, const char *pszEnd)
    {
        const size_t n = std::strlen(pszEnd);
        return s.size() >= n && s.compare(s.size() - n, n, pszEnd) == 0;
    }

    // The regular file of this user's sName in fdFolder read whole (no larger than nMax); 0 or the errno value.
    int ReadOwn(int fdFolder, const std::string &sName, off_t nMax, std::string &s)
    {
        const int fd = openat(fdFolder, sName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        struct stat st;
        int nError = fstat(fd, &st) != 0 ? errno : 0;
        if (nError == 0 && (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_size > nMax))
            nError = EINVAL;
        if (nError == 0)
        {
            s.assign(size_t(st.st_size), '\0');
            nError = YOLTReadAt(fd, s.data(), s.size(), 0);
        }
        close(fd);
        return nError;
    }

    // Writes n bytes at p to the new file sName in fdFolder (mode 0600) and syncs it; 0 or the errno value, nothing
    // left.
    int WriteNew(int fdFolder, const std::string &sName, const char *p, size_t n)
    {
        const int fd =
            openat(fdFolder, sName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0)
            return errno;
        int nError = YOLTWriteAt(fd, p, n, 0);
        if (nError == 0 && fsync(fd) != 0)
            nError = errno;
        if (close(fd) != 0 && nError == 0)
            nError = errno;
        if (nError != 0)
            unlinkat(fdFolder, sName.c_str(), 0);
        return nError;
    }
} // namespace

int CYOLTOldBytesCopy::Make(int fdPrivate, const SYOLTFileIdentity &file, const char *pOld, size_t nOld,
                            const char *pNew, size_t nNew)
{
    std::string sJudge(kMark, sizeof(kMark));
    const std::vector<unsigned long long> vHashes = BlockHashes(pNew, nNew);
    Put(sJudge, file.nDevice);
    Put(sJudge, file.nInode);
    Put(sJudge, file.bBirth);
    Put(sJudge, (unsigned long long)file.nBirthSeconds);
    Put(sJudge, file.nBirthNanoseconds);
    Put(sJudge, file.bGeneration);
    Put(sJudge, file.nGeneration);
    Put(sJudge, nOld);
    Put(sJudge, nNew);
    Put(sJudge, YOLTFnv1a64(pOld, nOld));
    Put(sJudge, vHashes.size());
    for (const unsigned long long nHash : vHashes)
        Put(sJudge, nHash);
    Put(sJudge, YOLTFnv1a64(sJudge.data(), sJudge.size()));

    // The old bytes first, then what they are for under a name of its own, renamed into place once synced: a
    // ".judge" names a whole copy.
    std::string sRandom;
    if (!YOLTRandomName(sRandom))
        return errno;
    const std::string sBase = KeyOf(file) + sRandom;
    if (const int nError = WriteNew(fdPrivate, sBase + ".old", pOld, nOld))
        return nError;
    int nError = WriteNew(fdPrivate, sBase + ".part", sJudge.data(), sJudge.size());
    if (nError == 0 && renameat(fdPrivate, (sBase + ".part").c_str(), fdPrivate, (sBase + ".judge").c_str()) != 0)
    {
        nError = errno;
        unlinkat(fdPrivate, (sBase + ".part").c_str(), 0);
    }
    // Both names on the disk before the file changes.
    if (nError == 0 && (nError = YOLTSyncFolder(fdPrivate)) != 0)
        unlinkat(fdPrivate, (sBase + ".judge").c_str(), 0);
    if (nError != 0)
    {
        unlinkat(fdPrivate, (sBase + ".old").c_str(), 0);
        return nError;
    }
    m_fdPrivate = fdPrivate;
    m_sBase = sBase;
    m_nNew = nNew;
    m_vNewHashes = vHashes;
    return 0;
}

std::vector<CYOLTOldBytesCopy> CYOLTOldBytesCopy::Find(int fdPrivate, const SYOLTFileIdentity &file, bool bLocked)
{
    std::vector<CYOLTOldBytesCopy> vFound;
    const int fdList = openat(fdPrivate, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *pDir = fdList >= 0 ? fdopendir(fdList) : nullptr;
    if (!pDir)
    {
        if (fdList >= 0)
            close(fdList);
        return vFound;
    }
    const std::string sKey = KeyOf(file);
    std::vector<std::string> vNames;
    while (const dirent *pEntry = readdir(pDir))
        if (std::strncmp(pEntry->d_name, sKey.c_str(), sKey.size()) == 0)
            vNames.emplace_back(pEntry->d_name);
    closedir(pDir);
    std::sort(vNames.begin(), vNames.end());
    const auto has = [&](const std::string &sName) { return std::binary_search(vNames.begin(), vNames.end(), sName); };
    for (const std::string &sName : vNames)
    {
        // What a save killed while making a copy left: the old bytes without their ".judge", or a ".part".
        if (EndsWith(sName, ".part") || (EndsWith(sName, ".old") && !has(sName.substr(0, sName.size() - 4) + ".judge")))
        {
            if (bLocked)
                unlinkat(fdPrivate, sName.c_str(), 0);
            continue;
        }
        if (!EndsWith(sName, ".judge"))
            continue;
        const std::string sBase = sName.substr(0, sName.size() - 6);
        std::string sJudge, sOld;
        if (ReadOwn(fdPrivate, sName, kMaxJudge, sJudge) != 0 || sJudge.size() < kFixedHeader + 8 ||
            std::memcmp(sJudge.data(), kMark, sizeof(kMark)) != 0)
            continue;
        const auto field = [&](EField e) { return Get(sJudge, sizeof(kMark) + 8 * size_t(e)); };
        const unsigned long long nBlocks = field(kBlockCount), nOld = field(kOldLength), nNew = field(kNewLength);
        const size_t nHeader = kFixedHeader + 8 * size_t(nBlocks);
        if (nBlocks != (nNew + kBlock - 1) / kBlock || nBlocks > sJudge.size() / 8 || sJudge.size() != nHeader + 8 ||
            Get(sJudge, nHeader) != YOLTFnv1a64(sJudge.data(), nHeader) || field(kDevice) != file.nDevice ||
            field(kInode) != file.nInode)
            continue;
        if (ReadOwn(fdPrivate, sBase + ".old", off_t(nOld), sOld) != 0 || sOld.size() != nOld ||
            field(kOldHash) != YOLTFnv1a64(sOld.data(), sOld.size()))
            continue;
        SYOLTFileIdentity made = file;
        made.bBirth = field(kBirthKnown) != 0;
        made.nBirthSeconds = (long long)field(kBirthSeconds);
        made.nBirthNanoseconds = unsigned(field(kBirthNanoseconds));
        made.bGeneration = field(kGenerationKnown) != 0;
        made.nGeneration = unsigned(field(kGeneration));
        CYOLTOldBytesCopy copy;
        copy.m_fdPrivate = fdPrivate;
        copy.m_sBase = sBase;
        copy.m_sOld = std::move(sOld);
        copy.m_nNew = nNew;
        for (unsigned long long i = 0; i < nBlocks; ++i)
            copy.m_vNewHashes.push_back(Get(sJudge, kFixedHeader + 8 * size_t(i)));
        copy.m_bForAnotherFile = !made.SameBirth(file);
        vFound.push_back(std::move(copy));
    }
    return vFound;
}

CYOLTOldBytesCopy::EFile CYOLTOldBytesCopy::Judge(const std::string &sFile) const
{
    if (m_bForAnotherFile)
        return EFile::Other;
    const size_t nSize = sFile.size(), nOld = m_sOld.size(), nNew = size_t(m_nNew);
    if (sFile == m_sOld)
        return EFile::Old;
    const auto newBlock = [&](size_t nAt, size_t nEnd)
    { return YOLTFnv1a64(sFile.data() + nAt, nEnd - nAt) == m_vNewHashes[nAt / kBlock]; };
    const auto oldBytes = [&](size_t nAt, size_t nEnd)
    { return nEnd == nAt || (nEnd <= nOld && std::memcmp(sFile.data() + nAt, m_sOld.data() + nAt, nEnd - nAt) == 0); };
    bool bAllNew = nSize == nNew;
    for (size_t nAt = 0; bAllNew && nAt < nSize; nAt += kBlock)
        bAllNew = newBlock(nAt, std::min(nAt + kBlock, nSize));
    if (bAllNew)
        return EFile::New;
    // Torn: as long as one of the two or in between, each block old or new; a block the new bytes end in may go
    // on with the old ones (the tail not yet cut).
    if (nSize < std::min(nOld, nNew) || nSize > std::max(nOld, nNew))
        return EFile::Other;
    for (size_t nAt = 0; nAt < nSize; nAt += kBlock)
    {
        const size_t nEnd = std::min(nAt + kBlock, nSize);
        const size_t nNewEnd = std::min(nAt + kBlock, nNew);
        const bool bNew = nAt < nNew && nNewEnd <= nEnd && newBlock(nAt, nNewEnd) && oldBytes(nNewEnd, nEnd);
        if (!bNew && !oldBytes(nAt, nEnd))
            return EFile::Other;
    }
    return EFile::Torn;
}

int CYOLTOldBytesCopy::Apply(int fd) const
{
    const EYOLTOutputStep eStep = EYOLTOutputStep::PuttingBack;
    if (const int nError = YOLTWriteAt(fd, m_sOld.data(), m_sOld.size(), 0, &eStep))
        return nError;
    if (ftruncate(fd, off_t(m_sOld.size())) != 0 || fsync(fd) != 0)
        return errno;
    return 0;
}

void CYOLTOldBytesCopy::Remove()
{
    if (m_sBase.empty())
        return;
    // What they are for first: old bytes without it are never taken for a copy.
    unlinkat(m_fdPrivate, (m_sBase + ".judge").c_str(), 0);
    unlinkat(m_fdPrivate, (m_sBase + ".old").c_str(), 0);
    (void)YOLTSyncFolder(m_fdPrivate);
    m_sBase.clear();
}
