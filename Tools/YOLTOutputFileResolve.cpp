// YOLTResolveSavePath: a save's path walked once, folder by folder, by descriptor: each name opened without
// following it, each symbolic link judged by the rule for shared sticky folders on what was opened, then read
// through that same descriptor.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "YOLTOutputFileDetail.h"

namespace
{
    // Links followed at most before the path counts as a loop, as the system's own resolution does.
    const int kMaxLinkHops = 40;
    const int kWalkFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    // Random letters of a name nobody is to guess: 36^12, about 62 bits.
    const size_t kRandomNameLength = 12;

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

    // The target of the link opened as fdLink (st its fstat) in the folder fdFolder, where the rule for shared
    // sticky folders lets this user follow it; false with errno set otherwise (EACCES for the rule).
    bool ReadFollowableLink(int fdFolder, int fdLink, const struct stat &st, std::string &sTarget)
    {
        struct stat folder;
        if (fstat(fdFolder, &folder) != 0)
            return false;
        if (!YOLTLinkMayBeFollowed(folder, st.st_uid, geteuid()))
        {
            errno = EACCES;
            return false;
        }
        sTarget.assign(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = readlinkat(fdLink, "", sTarget.data(), sTarget.size());
        if (n < 0)
            return false;
        sTarget.resize(size_t(n));
        return true;
    }

    bool EndsInFolder(const std::string &sPath)
    {
        return sPath.empty() || sPath.back() == '/';
    }
} // namespace

void YOLTPushPathNames(const std::string &sPath, std::vector<std::string> &vToGo)
{
    for (size_t nEnd = sPath.size(); nEnd > 0;)
    {
        const size_t nSlash = sPath.find_last_of('/', nEnd - 1);
        const size_t nStart = nSlash == std::string::npos ? 0 : nSlash + 1;
        if (nEnd > nStart)
            vToGo.push_back(sPath.substr(nStart, nEnd - nStart));
        nEnd = nSlash == std::string::npos ? 0 : nSlash;
    }
}

SYOLTResolvedPath::~SYOLTResolvedPath()
{
    if (fdFolder >= 0)
        close(fdFolder);
}

bool YOLTResolveSavePath(const std::string &sPath, SYOLTResolvedPath &out)
{
    out.sText = sPath;
    out.fdNamed = DescriptorOfName(sPath);
    if (out.fdNamed >= 0)
        return true;
    if (sPath.empty())
    {
        errno = ENOENT;
        return false;
    }
    CYOLTDescriptor at;
    at.Reset(open(sPath[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (at.Get() < 0)
        return false;
    std::vector<std::string> vToGo;
    YOLTPushPathNames(sPath, vToGo);
    bool bFolderAtEnd = EndsInFolder(sPath); // "dir/", ".", "..": the path names a folder
    int nHops = 0;
    while (!vToGo.empty())
    {
        const std::string sName = vToGo.back();
        vToGo.pop_back();
        const bool bLast = vToGo.empty() && !bFolderAtEnd;
        if (sName == "." || sName == "..")
        {
            if (sName == "..")
            {
                at.Reset(openat(at.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (at.Get() < 0)
                    return false;
            }
            bFolderAtEnd = bFolderAtEnd || vToGo.empty();
            continue;
        }
        // The name opened as it is: a link is opened itself, never followed by the system.
        const int fd = openat(at.Get(), sName.c_str(), kWalkFlags);
        if (fd < 0)
        {
            if (errno != ENOENT || !bLast)
                return false;
            out.fdFolder = at.Release();
            out.sName = sName;
            out.bExists = false;
            return true;
        }
        struct stat st;
        if (fstat(fd, &st) != 0)
        {
            const int nError = errno;
            close(fd);
            errno = nError;
            return false;
        }
        if (S_ISLNK(st.st_mode))
        {
            std::string sLink;
            const bool bRead = ++nHops <= kMaxLinkHops && ReadFollowableLink(at.Get(), fd, st, sLink);
            const int nError = nHops > kMaxLinkHops ? ELOOP : errno;
            close(fd);
            if (!bRead)
            {
                errno = nError;
                return false;
            }
            if (bLast)
            {
                // The file's own link: the path as text follows it, and may now name a descriptor.
                const size_t nSlash = out.sText.find_last_of('/');
                out.sText = (sLink.empty() || sLink[0] == '/' || nSlash == std::string::npos)
                                ? sLink
                                : out.sText.substr(0, nSlash + 1) + sLink;
                out.fdNamed = DescriptorOfName(out.sText);
                if (out.fdNamed >= 0)
                    return true;
                bFolderAtEnd = EndsInFolder(sLink);
            }
            if (sLink.empty())
            {
                errno = ENOENT;
                return false;
            }
            if (sLink[0] == '/')
            {
                at.Reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (at.Get() < 0)
                    return false;
            }
            YOLTPushPathNames(sLink, vToGo);
            if (vToGo.empty()) // a link to "/"
                bFolderAtEnd = true;
            continue;
        }
        if (bLast)
        {
            close(fd);
            out.fdFolder = at.Release();
            out.sName = sName;
            out.bExists = true;
            out.st = st;
            return true;
        }
        if (!S_ISDIR(st.st_mode))
        {
            close(fd);
            errno = ENOTDIR;
            return false;
        }
        at.Reset(fd);
    }
    // The path names a folder.
    struct stat st;
    if (fstat(at.Get(), &st) != 0)
        return false;
    out.fdFolder = at.Release();
    out.sName.clear();
    out.bExists = true;
    out.st = st;
    return true;
}

bool YOLTRandomName(std::string &sOut)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char ac[kRandomNameLength];
    for (size_t nGot = 0; nGot < sizeof(ac);)
    {
        const ssize_t n = getrandom(ac + nGot, sizeof(ac) - nGot, 0);
        if (n < 0 && errno != EINTR)
            return false;
        nGot += n > 0 ? size_t(n) : 0;
    }
    sOut.clear();
    for (const unsigned char c : ac)
        sOut += kLetters[c % (sizeof(kLetters) - 1)];
    return true;
}

bool YOLTSameIdentity(int fd, const struct stat &st)
{
    struct stat now;
    return fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

bool YOLTNameBeside(int fdFolder, const std::string &sName, const std::string &sTag, std::string &sOut)
{
    std::string sRandom;
    if (!YOLTRandomName(sRandom))
        return false;
    const long nLimit = fpathconf(fdFolder, _PC_NAME_MAX);
    const size_t nNameMax = nLimit > 0 ? size_t(nLimit) : size_t(NAME_MAX);
    const std::string sSuffix = ".~" + sTag + sRandom;
    std::string sStem = sName;
    if (sStem.size() + sSuffix.size() > nNameMax)
    {
        size_t nKeep = nNameMax > sSuffix.size() ? nNameMax - sSuffix.size() : 0;
        while (nKeep > 0 && (static_cast<unsigned char>(sStem[nKeep]) & 0xC0) == 0x80)
            --nKeep;
        sStem.resize(nKeep);
    }
    sOut = sStem + sSuffix;
    return true;
}
