// Scratch files made exclusively under random names with mode 0600, and removed with their owner or by a
// terminating signal.
#include "ScratchFiles.h"

#include "ScratchFilesDetail.h"
#include "YOLTHash.h"
#include "YOLTSignals.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>

namespace
{
    // Random parts tried before a folder whose names are all taken counts as unusable (as mkstemp does).
    constexpr int kMaxTries = 100;
    // Readable and writable by the owner alone.
    constexpr mode_t kOwnerOnly = 0600;

    // Parts given by UseRandomParts, taken from the back.
    std::mutex s_PartsMutex;
    std::vector<std::uint64_t> s_vParts;

    bool SystemRandom(std::uint64_t &nValue)
    {
        unsigned char *p = reinterpret_cast<unsigned char *>(&nValue);
        std::size_t nHave = 0;
        while (nHave < sizeof nValue)
        {
            const ssize_t n = getrandom(p + nHave, sizeof nValue - nHave, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            nHave += std::size_t(n);
        }
        return true;
    }

    bool RandomValue(std::uint64_t &nValue)
    {
        {
            const std::lock_guard<std::mutex> lock(s_PartsMutex);
            if (!s_vParts.empty())
            {
                nValue = s_vParts.back();
                s_vParts.pop_back();
                return true;
            }
        }
        return SystemRandom(nValue);
    }

    std::string AbsoluteFolder(const std::string &sFolder)
    {
        if (!sFolder.empty() && sFolder[0] == '/')
            return sFolder;
        char acHere[PATH_MAX];
        if (!getcwd(acHere, sizeof acHere))
            return std::string();
        return sFolder.empty() || sFolder == "." ? std::string(acHere) : std::string(acHere) + "/" + sFolder;
    }
}

void yol_process::scratch_detail::UseRandomParts(std::vector<std::uint64_t> vParts)
{
    const std::lock_guard<std::mutex> lock(s_PartsMutex);
    s_vParts.assign(vParts.rbegin(), vParts.rend());
}

yol_process::CScratchFiles::~CScratchFiles()
{
    RemoveFrom(0);
}

void yol_process::CScratchFiles::RemoveFrom(std::size_t nFirst)
{
    // Each file goes before the signal list lets go of it, so that no moment leaves a file nobody removes.
    for (std::size_t i = nFirst; i < m_vEntries.size(); ++i)
    {
        unlink(m_vEntries[i].sPath.c_str());
        if (m_vEntries[i].nSlot >= 0)
            YOLTForgetTemporary(m_vEntries[i].nSlot);
    }
    m_vEntries.resize(nFirst);
}

std::string yol_process::CScratchFiles::Make(const std::string &sFolder, const std::string &sStem,
                                             const std::vector<std::string> &vSuffixes)
{
    const std::string sAbsolute = AbsoluteFolder(sFolder);
    if (sAbsolute.empty())
        return std::string();
    const std::string sPrefix = (sAbsolute == "/" ? std::string() : sAbsolute) + "/" + sStem + "-";
    // Room first: once the signal list holds a path, keeping it here cannot fail.
    m_vEntries.reserve(m_vEntries.size() + vSuffixes.size());
    for (int nTry = 0; nTry < kMaxTries; ++nTry)
    {
        std::uint64_t nRandom = 0;
        if (!RandomValue(nRandom))
            return std::string();
        const std::string sBase = sPrefix + YOLTHashText(nRandom);
        const std::size_t nFirst = m_vEntries.size();
        int nError = 0;
        for (const std::string &sSuffix : vSuffixes)
        {
            const std::string sPath = sBase + sSuffix;
            const int fd = open(sPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
            if (fd < 0)
            {
                nError = errno;
                break;
            }
            // Exactly the owner's access, whatever the umask left of it.
            const int nChanged = fchmod(fd, kOwnerOnly);
            const int nChangeError = errno;
            m_vEntries.push_back({sPath, YOLTRememberTemporary(sPath.c_str())});
            close(fd);
            if (nChanged != 0)
            {
                nError = nChangeError;
                break;
            }
        }
        if (nError == 0)
            return sBase;
        RemoveFrom(nFirst);
        if (nError != EEXIST)
        {
            errno = nError;
            return std::string();
        }
    }
    errno = EEXIST;
    return std::string();
}
