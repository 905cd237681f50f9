// CYOLTOldBytesCopy: the copy of a file's old bytes beside it while the file is rewritten in place, with a header
// that says what it is for, checked before it is ever put back.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "YOLTHash.h"
#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTPrintable.h"
#include "YOLTSignals.h"

namespace
{
    // The header: the mark, then little-endian 64-bit fields, the hashes of the new bytes' blocks, and the hash
    // of all that; the old bytes follow it.
    const char kMark[8] = {'Y', 'O', 'L', 'T', 'O', 'L', 'D', '1'};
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

    // The inode a copy's name is for: "<anything>.~old<hex>-<twelve letters>"; false for any other name.
    bool InodeOfName(const char *pszName, ino_t &nInode)
    {
        const char *pszMark = nullptr;
        for (const char *p = std::strstr(pszName, ".~old"); p; p = std::strstr(p + 1, ".~old"))
            pszMark = p;
        if (!pszMark)
            return false;
        char *pszEnd = nullptr;
        const char *pszHex = pszMark + 5;
        if (!std::isxdigit(static_cast<unsigned char>(*pszHex)))
            return false;
        const unsigned long long n = std::strtoull(pszHex, &pszEnd, 16);
        if (*pszEnd != '-' || std::strlen(pszEnd + 1) != 12)
            return false;
        nInode = ino_t(n);
        return true;
    }

    // The whole file open as fd, read from its start; 0 or the errno value.
    int ReadWhole(int fd, std::string &s)
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
            return errno;
        s.assign(size_t(st.st_size), '\0');
        return YOLTReadAt(fd, s.data(), s.size(), 0);
    }
} // namespace

std::string YOLTOldBytesCopyTag(ino_t nInode)
{
    char ac[32];
    std::snprintf(ac, sizeof(ac), "old%llx-", static_cast<unsigned long long>(nInode));
    return ac;
}

int CYOLTOldBytesCopy::Make(int fdFolder, const std::string &sName, const SYOLTFileIdentity &file, const char *pOld,
                            size_t nOld, const char *pNew, size_t nNew)
{
    std::string sHeader(kMark, sizeof(kMark));
    const std::vector<unsigned long long> vHashes = BlockHashes(pNew, nNew);
    Put(sHeader, file.nDevice);
    Put(sHeader, file.nInode);
    Put(sHeader, file.bBirth);
    Put(sHeader, (unsigned long long)file.nBirthSeconds);
    Put(sHeader, file.nBirthNanoseconds);
    Put(sHeader, file.bGeneration);
    Put(sHeader, file.nGeneration);
    Put(sHeader, nOld);
    Put(sHeader, nNew);
    Put(sHeader, YOLTFnv1a64(pOld, nOld));
    Put(sHeader, vHashes.size());
    for (const unsigned long long nHash : vHashes)
        Put(sHeader, nHash);
    Put(sHeader, YOLTFnv1a64(sHeader.data(), sHeader.size()));

    // An unnamed file in the folder, named only once whole and synced; a file system without unnamed files gets a
    // temporary name first.
    int fd = openat(fdFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    const bool bUnnamed = fd >= 0;
    std::string sTemp;
    if (!bUnnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    {
        if (!YOLTNameBeside(fdFolder, sName, "", sTemp))
            return errno;
        fd = openat(fdFolder, sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    }
    if (fd < 0)
        return errno;
    const int nSlot = bUnnamed ? -1 : YOLTRememberTemporaryIn(fdFolder, sTemp.c_str());
    int nError = 0;
    // Only its owner may read it, whatever the umask or the folder's default access list gave.
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        nError = errno;
    if (nError == 0)
        nError = YOLTWriteAt(fd, sHeader.data(), sHeader.size(), 0);
    if (nError == 0)
        nError = YOLTWriteAt(fd, pOld, nOld, off_t(sHeader.size()));
    if (nError == 0 && fsync(fd) != 0)
        nError = errno;
    std::string sCopy;
    for (int nTry = 0; nError == 0 && sCopy.empty(); ++nTry)
    {
        std::string sTry;
        if (!YOLTNameBeside(fdFolder, sName, YOLTOldBytesCopyTag(file.nInode), sTry))
        {
            nError = errno;
            break;
        }
        int r;
        if (bUnnamed)
        {
            r = linkat(fd, "", fdFolder, sTry.c_str(), AT_EMPTY_PATH);
            if (r != 0 && errno != EEXIST)
                r = linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd)).c_str(), fdFolder, sTry.c_str(),
                           AT_SYMLINK_FOLLOW);
        }
        else
            r = renameat2(fdFolder, sTemp.c_str(), fdFolder, sTry.c_str(), RENAME_NOREPLACE);
        if (r == 0)
            sCopy = sTry;
        else if (errno != EEXIST || nTry == 100)
            nError = errno;
    }
    close(fd);
    if (!bUnnamed)
    {
        if (sCopy.empty())
            unlinkat(fdFolder, sTemp.c_str(), 0);
        YOLTForgetTemporary(nSlot);
    }
    if (nError != 0)
        return nError;
    YOLTSyncFolder(fdFolder); // the copy's name is on the disk before the file changes
    m_fdFolder = fdFolder;
    m_sName = sCopy;
    m_nNew = nNew;
    m_vNewHashes = vHashes;
    return 0;
}

std::vector<CYOLTOldBytesCopy> CYOLTOldBytesCopy::Find(int fdFolder, const SYOLTFileIdentity &file,
                                                       const std::string &sShownFolder)
{
    std::vector<CYOLTOldBytesCopy> vFound;
    const int fdList = openat(fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdList < 0)
        return vFound; // a folder that cannot be listed holds no copy of ours
    DIR *pDir = fdopendir(fdList);
    if (!pDir)
    {
        close(fdList);
        return vFound;
    }
    std::vector<std::string> vNames;
    while (const dirent *pEntry = readdir(pDir))
    {
        ino_t nInode = 0;
        if (InodeOfName(pEntry->d_name, nInode) && nInode == file.nInode)
            vNames.emplace_back(pEntry->d_name);
    }
    closedir(pDir);
    std::sort(vNames.begin(), vNames.end());
    for (const std::string &sName : vNames)
    {
        const int fd = openat(fdFolder, sName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only what this user's save made: another user may have renamed any file of his under such a name.
        struct stat st;
        std::string sBytes;
        const bool bOwn = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 &&
                          (st.st_mode & 07777) == 0600 && st.st_dev == file.nDevice && ReadWhole(fd, sBytes) == 0;
        close(fd);
        if (!bOwn || sBytes.size() < kFixedHeader || std::memcmp(sBytes.data(), kMark, sizeof(kMark)) != 0)
            continue;
        const auto field = [&](EField e) { return Get(sBytes, sizeof(kMark) + 8 * size_t(e)); };
        const unsigned long long nBlocks = field(kBlockCount), nOld = field(kOldLength), nNew = field(kNewLength);
        if (nBlocks > sBytes.size() / 8 || nBlocks != (nNew + kBlock - 1) / kBlock)
            continue;
        const size_t nHeader = kFixedHeader + 8 * size_t(nBlocks);
        if (sBytes.size() < nHeader + 8 || nOld != sBytes.size() - nHeader - 8 ||
            Get(sBytes, nHeader) != YOLTFnv1a64(sBytes.data(), nHeader) ||
            field(kOldHash) != YOLTFnv1a64(sBytes.data() + nHeader + 8, size_t(nOld)))
            continue;
        SYOLTFileIdentity made;
        made.nInode = ino_t(field(kInode));
        made.bBirth = field(kBirthKnown) != 0;
        made.nBirthSeconds = (long long)field(kBirthSeconds);
        made.nBirthNanoseconds = unsigned(field(kBirthNanoseconds));
        made.bGeneration = field(kGenerationKnown) != 0;
        made.nGeneration = unsigned(field(kGeneration));
        if (made.nInode != file.nInode)
            continue; // made for another file, and renamed here
        CYOLTOldBytesCopy copy;
        copy.m_fdFolder = fdFolder;
        copy.m_sName = sName;
        copy.m_sShownFolder = sShownFolder;
        copy.m_sOld = sBytes.substr(nHeader + 8);
        copy.m_nNew = nNew;
        for (unsigned long long i = 0; i < nBlocks; ++i)
            copy.m_vNewHashes.push_back(Get(sBytes, kFixedHeader + 8 * size_t(i)));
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
    if (m_sName.empty())
        return;
    unlinkat(m_fdFolder, m_sName.c_str(), 0);
    YOLTSyncFolder(m_fdFolder);
    m_sName.clear();
}

namespace
{
    const char kPlacesAttribute[] = "user.yolt.oldbytes";

    // The paths an attribute value names, each ended by a NUL.
    std::vector<std::string> PlacesIn(const std::string &sValue)
    {
        std::vector<std::string> v;
        for (size_t nAt = 0; nAt < sValue.size();)
        {
            const size_t nEnd = sValue.find('\0', nAt);
            if (nEnd == std::string::npos)
                break; // not ended: not written by a save
            if (nEnd > nAt)
                v.push_back(sValue.substr(nAt, nEnd - nAt));
            nAt = nEnd + 1;
        }
        return v;
    }
} // namespace

bool YOLTIsCopyPlacesAttribute(const std::string &sName)
{
    return sName == kPlacesAttribute;
}

CYOLTCopyPlaces::~CYOLTCopyPlaces()
{
    for (const int fd : m_vFolders)
        close(fd);
}

std::string CYOLTCopyPlaces::Read(int fd)
{
    // No larger than a file system keeps an attribute; a longer one is read as none.
    std::string sValue(65536, '\0');
    const ssize_t n = fgetxattr(fd, kPlacesAttribute, sValue.data(), sValue.size());
    sValue.resize(n > 0 ? size_t(n) : 0);
    return sValue;
}

int CYOLTCopyPlaces::Write(int fd, const std::string &sValue)
{
    const int r = sValue.empty() ? fremovexattr(fd, kPlacesAttribute)
                                 : fsetxattr(fd, kPlacesAttribute, sValue.data(), sValue.size(), 0);
    if (r != 0 && !(sValue.empty() && errno == ENODATA))
        return errno;
    return fsync(fd) == 0 ? 0 : errno;
}

std::string CYOLTCopyPlaces::With(const std::string &sValue, int fdFolder)
{
    char acPath[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fdFolder)).c_str(), acPath, sizeof(acPath));
    if (n <= 0 || size_t(n) >= sizeof(acPath) || acPath[0] != '/')
        return sValue;
    const std::string sPath(acPath, size_t(n));
    const std::vector<std::string> vPlaces = PlacesIn(sValue);
    if (std::find(vPlaces.begin(), vPlaces.end(), sPath) != vPlaces.end())
        return sValue;
    std::string sNew;
    for (const std::string &sPlace : vPlaces)
        sNew += sPlace + '\0';
    return sNew + sPath + '\0';
}

std::vector<CYOLTOldBytesCopy> CYOLTCopyPlaces::Find(const std::string &sValue, int fdOwn,
                                                     const SYOLTFileIdentity &file)
{
    std::vector<CYOLTOldBytesCopy> vFound;
    struct stat own;
    if (fstat(fdOwn, &own) != 0)
        return vFound;
    for (const std::string &sPlace : PlacesIn(sValue))
    {
        SYOLTResolvedPath path;
        if (!YOLTResolveSavePath(sPlace + "/", path) || path.fdNamed >= 0 || path.fdFolder < 0 ||
            !S_ISDIR(path.st.st_mode))
            continue;
        bool bSeen = path.st.st_dev == own.st_dev && path.st.st_ino == own.st_ino;
        for (const int fd : m_vFolders)
            bSeen = bSeen || YOLTSameIdentity(fd, path.st);
        if (bSeen)
            continue;
        m_vFolders.push_back(path.fdFolder);
        path.fdFolder = -1;
        for (CYOLTOldBytesCopy &copy : CYOLTOldBytesCopy::Find(m_vFolders.back(), file, sPlace + "/"))
            vFound.push_back(std::move(copy));
    }
    return vFound;
}
