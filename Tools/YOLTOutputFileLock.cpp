// CYOLTSaveLock: the one exclusion of the suite's saves, by lock files in the saving user's private folder; that
// folder itself, the lock-wait notice and poll, and the warnings a save gives.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTPrintable.h"
#include "YOLTSignals.h"

namespace
{
    YOLTSaveWaitNotice s_pfnWaitNotice = nullptr;
    YOLTSaveWaitPoll s_pfnWaitPoll = nullptr;
    YOLTSaveWarning s_pfnWarn = nullptr;
    // How long a save sleeps between two asks of the poll.
    const long kPollNanoseconds = 50 * 1000 * 1000;
    // The private folder's name, after the suite.
    const char kSuiteFolder[] = "corvane-tools";
    // Where the private folder of an account without a home lies, "<suite>-<user id>".
    const char kNoHomeFolder[] = "/var/tmp";
    // Links followed at most on the way to the private folder, as the system's own resolution does.
    const int kMaxLinkHops = 40;
    // The most memory a look-up in the user database may take (its entries are a few hundred bytes).
    const size_t kMaxAccountBuffer = 1024 * 1024;
    // A folder whose group or others may write in it can have its names changed by them.
    const mode_t kOthersWrite = S_IWGRP | S_IWOTH;

    struct flock WholeFile(short nType)
    {
        struct flock lock = {};
        lock.l_type = nType;
        lock.l_whence = SEEK_SET; // from the start, however long
        return lock;
    }

    YOLTAccountLookup s_pfnLookUp = nullptr;

    // The entry of the account uid in the user database (getpwuid_r): its name and home; 0, ENOENT where it gives
    // none, or the errno value of the lookup's failure.
    int LookUpAccount(uid_t uid, std::string &sName, std::string &sHome)
    {
        const long nSuggested = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> vBuffer(nSuggested > 0 ? size_t(nSuggested) : 1024);
        for (;;)
        {
            passwd entry;
            passwd *pFound = nullptr;
            const int nError =
                (s_pfnLookUp ? s_pfnLookUp : getpwuid_r)(uid, &entry, vBuffer.data(), vBuffer.size(), &pFound);
            if (nError == ERANGE && vBuffer.size() < kMaxAccountBuffer)
            {
                vBuffer.resize(vBuffer.size() * 2);
                continue;
            }
            if (nError != 0 || !pFound)
                return nError != 0 ? nError : ENOENT;
            sName = entry.pw_name ? entry.pw_name : "";
            sHome = entry.pw_dir ? entry.pw_dir : "";
            return 0;
        }
    }

    // The name of the account uid, else its number.
    std::string AccountName(uid_t uid)
    {
        std::string sName, sHome;
        return LookUpAccount(uid, sName, sHome) == 0 && !sName.empty() ? sName : std::to_string(uid);
    }

    // Why a file could not be made in the folder open as fd: no free inodes where the disk has none left, else
    // the system's reason.
    std::string WhyNotMade(int fd, int nError)
    {
        struct statvfs disk;
        if (nError == ENOSPC && fstatvfs(fd, &disk) == 0 && disk.f_ffree == 0)
            return "its disk has no free inodes";
        return std::strerror(nError);
    }

    std::string ModeText(mode_t nMode)
    {
        char acMode[8];
        std::snprintf(acMode, sizeof(acMode), "%04o", unsigned(nMode & 07777));
        return acMode;
    }

    // The walk to the private folder, from "/", one name at a time, each opened by descriptor without following it
    // and judged: every folder on the way the user's or root's, and none that others may change (write permission
    // for its group or others) unless it is sticky, the names passed through in it then the user's or root's too.
    // A link in such a folder is followed, its target walked the same way. The private folder itself (the last
    // name, no link) is the user's alone: his, mode 0700 or less.
    class CPrivateWalk
    {
    public:
        CPrivateWalk(const std::string &sFolder, std::string &sWhy) : m_uid(geteuid()), m_sFolder(sFolder), m_sWhy(sWhy)
        {
        }

        // Walks sBase (absolute) and then vMade in it, each of which is made where missing and bMake (mode 0700, only
        // in a folder of the user's or a sticky one); the private folder open for reading, or -1 with errno set and
        // the reason told. NoHome() then tells whether sBase is missing, or not the user's where it is his home
        // (bHome).
        int Walk(const std::string &sBase, const std::vector<std::string> &vMade, bool bMake, bool bHome)
        {
            m_bHome = bHome;
            std::vector<std::string> vToGo;
            YOLTPushPathNames(sBase, vToGo);
            if (!Root() || !Go(vToGo, false))
                return -1;
            m_bInBase = false;
            m_bMake = bMake;
            // At the bottom of the names to go, under those of the links on the way.
            vToGo.assign(vMade.rbegin(), vMade.rend());
            m_nMadeLeft = vMade.size();
            if (!Go(vToGo, true))
                return -1;
            // Opened again for reading through the descriptor walked to.
            CYOLTDescriptor folder;
            folder.Reset(openat(m_at.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (folder.Get() < 0 || !YOLTSameIdentity(folder.Get(), m_stAt))
            {
                Fail(folder.Get() < 0 ? errno : EAGAIN, m_sAt, "", true);
                return -1;
            }
            return folder.Release();
        }

        bool NoHome() const { return m_bNoHome; }

    private:
        bool Root()
        {
            m_sAt.clear();
            m_at.Reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (m_at.Get() < 0 || fstat(m_at.Get(), &m_stAt) != 0)
                return Fail(errno, "/", "");
            return Trusted("/", m_stAt, false);
        }

        // Walks the names of vToGo (the last of them the private folder where bEnds).
        bool Go(std::vector<std::string> &vToGo, bool bEnds)
        {
            while (!vToGo.empty())
            {
                // One of vMade, which are the last to go, or a name of a link on the way.
                const bool bMayMake = m_bMake && vToGo.size() <= m_nMadeLeft;
                m_nMadeLeft = std::min(m_nMadeLeft, vToGo.size() - 1);
                const std::string sName = vToGo.back();
                vToGo.pop_back();
                const bool bLast = bEnds && vToGo.empty();
                if (sName == ".")
                    continue;
                if (sName == "..")
                {
                    m_sAt.resize(m_sAt.empty() ? 0 : m_sAt.rfind('/'));
                    const std::string sAt = m_sAt.empty() ? "/" : m_sAt;
                    m_at.Reset(openat(m_at.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                    if (m_at.Get() < 0 || fstat(m_at.Get(), &m_stAt) != 0)
                        return Fail(errno, sAt, "");
                    if (!Trusted(sAt, m_stAt, false))
                        return false;
                    continue;
                }
                const std::string sPath = m_sAt + "/" + sName;
                CYOLTDescriptor next;
                next.Reset(openat(m_at.Get(), sName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
                if (next.Get() < 0 && errno == ENOENT && bMayMake)
                {
                    // Nothing is made in another user's folder, nor in root's unless it is sticky (/var/tmp).
                    const bool bShared = (m_stAt.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
                    if (m_stAt.st_uid != m_uid && !bShared)
                        return Fail(EACCES, m_sAt, Owner(m_stAt, true));
                    if (mkdirat(m_at.Get(), sName.c_str(), S_IRWXU) != 0 && errno != EEXIST)
                        return Fail(errno, sPath, "cannot be made: " + WhyNotMade(m_at.Get(), errno), bLast);
                    next.Reset(openat(m_at.Get(), sName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
                }
                struct stat st;
                if (next.Get() < 0 || fstat(next.Get(), &st) != 0)
                {
                    m_bNoHome = m_bInBase && errno == ENOENT;
                    return Fail(errno, sPath, "", bLast);
                }
                // The home itself: one that is not the user's (root's, another user's) is no home of his.
                if (m_bHome && m_bInBase && vToGo.empty() && !S_ISLNK(st.st_mode) && st.st_uid != m_uid)
                {
                    m_bNoHome = true;
                    return Fail(EACCES, sPath, Owner(st, true));
                }
                // A sticky folder that others may write in: a name of theirs there could be swapped.
                if ((m_stAt.st_mode & kOthersWrite) != 0 && st.st_uid != m_uid && st.st_uid != 0)
                    return Fail(EACCES, sPath, Owner(st, bLast), bLast);
                if (S_ISLNK(st.st_mode))
                {
                    if (bLast)
                        return Fail(EACCES, sPath, "is a link", true);
                    std::string sLink(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
                    const ssize_t n = readlinkat(next.Get(), "", sLink.data(), sLink.size());
                    if (++m_nHops > kMaxLinkHops || n <= 0)
                        return Fail(m_nHops > kMaxLinkHops ? ELOOP : n < 0 ? errno : ENOENT, sPath, "");
                    sLink.resize(size_t(n));
                    if (sLink[0] == '/' && !Root())
                        return false;
                    YOLTPushPathNames(sLink, vToGo);
                    continue;
                }
                if (!S_ISDIR(st.st_mode))
                    return Fail(ENOTDIR, sPath, "is not a folder", bLast);
                if (!Trusted(sPath, st, bLast))
                    return false;
                m_at.Reset(next.Release());
                m_sAt = sPath;
                m_stAt = st;
            }
            return true;
        }

        // "is <owner>'s, not <user>'s" (or root's, where root's may be on the way).
        std::string Owner(const struct stat &st, bool bUsersAlone) const
        {
            return "is " + AccountName(st.st_uid) + "'s, not " + AccountName(m_uid) + "'s" +
                   (bUsersAlone ? "" : " or root's");
        }

        // Whether the folder at sPath (st) may be on the way (the private folder itself where bLast); told where not.
        bool Trusted(const std::string &sPath, const struct stat &st, bool bLast)
        {
            if (st.st_uid != m_uid && (bLast || st.st_uid != 0))
                return Fail(EACCES, sPath, Owner(st, bLast), bLast);
            if (bLast && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
                return Fail(EACCES, sPath,
                            "is open to others (mode " + ModeText(st.st_mode) +
                                "): saves keep their copies and locks only in a folder of the saving user's alone, "
                                "mode 0700",
                            true);
            if ((st.st_mode & kOthersWrite) != 0 && (st.st_mode & S_ISVTX) == 0)
                return Fail(EACCES, sPath, "may be changed by others (mode " + ModeText(st.st_mode) + ")");
            return true;
        }

        // Tells what is wrong with the path (sWhat; "" for the system's reason nError), the private folder itself
        // where bLast; false with errno set to nError.
        bool Fail(int nError, const std::string &sPath, const std::string &sWhat, bool bLast = false)
        {
            const std::string sReason = sWhat.empty() ? std::strerror(nError) : sWhat;
            if (bLast)
                m_sWhy = YOLTPrintableText(m_sFolder) + (sWhat.empty() ? " cannot be used: " : " ") + sReason;
            else
                m_sWhy = YOLTPrintableText(m_sFolder) + " cannot be used: " + YOLTPrintableText(sPath) +
                         (sWhat.empty() ? ": " : " ") + sReason;
            errno = nError;
            return false;
        }

        const uid_t m_uid;
        const std::string &m_sFolder;
        std::string &m_sWhy;
        CYOLTDescriptor m_at; // the folder walked to so far (O_PATH), its path and what it is
        std::string m_sAt;
        struct stat m_stAt = {};
        int m_nHops = 0;
        bool m_bHome = false, m_bInBase = true, m_bNoHome = false;
        bool m_bMake = false;
        size_t m_nMadeLeft = 0; // the names of vMade still to go
    };

    // The name of the lock file in the private folder of the file or folder st describes, "lock-<device>-<inode>".
    std::string LockName(const struct stat &st)
    {
        return "lock-" + std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
               std::to_string(static_cast<unsigned long long>(st.st_ino));
    }
} // namespace

void YOLTSetSaveWaitNotice(YOLTSaveWaitNotice pfnNotice)
{
    s_pfnWaitNotice = pfnNotice;
}

void YOLTSetSaveWaitPoll(YOLTSaveWaitPoll pfnPoll)
{
    s_pfnWaitPoll = pfnPoll;
}

void YOLTSetSaveWarning(YOLTSaveWarning pfnWarn)
{
    s_pfnWarn = pfnWarn;
}

void YOLTSaveWarn(const std::string &sText)
{
    if (s_pfnWarn)
        s_pfnWarn(sText.c_str());
}

namespace
{
    // Why the last save failed with nError on the thread that made it, where errno's text would not tell. Not
    // thread_local: a plug-in whose thread_local objects have destructors can no longer be unloaded.
    struct SFailure
    {
        std::mutex mutex;
        std::thread::id thread;
        int nError = 0;
        std::string sWhy;
    };
    SFailure s_failure;
} // namespace

void YOLTSaveFailsFor(int nError, const std::string &sWhy)
{
    const std::lock_guard<std::mutex> lock(s_failure.mutex);
    s_failure.thread = std::this_thread::get_id();
    s_failure.nError = nError;
    s_failure.sWhy = sWhy;
}

std::string YOLTSaveFailureText(int nError)
{
    const std::lock_guard<std::mutex> lock(s_failure.mutex);
    return nError != 0 && nError == s_failure.nError && s_failure.thread == std::this_thread::get_id()
               ? s_failure.sWhy
               : std::strerror(nError);
}

std::string YOLTSaveWaitText(const char *pszPath)
{
    return std::string("Waiting for another save of ") + (pszPath ? pszPath : "") + " to end ...";
}

void YOLTSetAccountLookup(YOLTAccountLookup pfnLookUp)
{
    s_pfnLookUp = pfnLookUp;
}

int YOLTOpenPrivateFolder(std::string &sFolder, std::string &sWhy, bool bMake)
{
    // The account's home from the user database, whatever HOME or XDG_STATE_HOME say: every process of the user
    // finds the same folder, and none makes anything in a home that is not its effective user's. Without an answer
    // there is none: a folder taken then would be a second one of the user's.
    std::string sName, sHome;
    sFolder.clear();
    if (const int nError = LookUpAccount(geteuid(), sName, sHome))
    {
        sWhy = "the private folder of user id " + std::to_string(geteuid()) + " cannot be found: the user database " +
               (nError == ENOENT ? std::string("gives no account for that id (it has none, or it cannot be read)")
                                 : "cannot be read (" + std::string(std::strerror(nError)) + ")");
        errno = nError;
        return -1;
    }
    if (!sHome.empty() && sHome[0] == '/')
    {
        while (sHome.size() > 1 && sHome.back() == '/')
            sHome.pop_back();
        if (sHome != "/")
        {
            sFolder = sHome + "/.local/state/" + kSuiteFolder;
            CPrivateWalk walk(sFolder, sWhy);
            const int fd = walk.Walk(sHome, {".local", "state", kSuiteFolder}, bMake, true);
            if (fd >= 0 || !walk.NoHome())
                return fd;
        }
    }
    // An account without a home of its own (none, "/", missing, root's or another user's): every process of the
    // user that asks the database gets that answer, and so this one folder.
    const std::string sOwn = std::string(kSuiteFolder) + "-" + std::to_string(geteuid());
    sFolder = std::string(kNoHomeFolder) + "/" + sOwn;
    CPrivateWalk walk(sFolder, sWhy);
    return walk.Walk(kNoHomeFolder, {sOwn}, bMake, false);
}

CYOLTSaveLock::~CYOLTSaveLock()
{
    // The lock files go while still held: a save waiting for one finds its name gone and makes it again.
    for (SLocked &locked : m_vLocked)
    {
        if (locked.bHeld)
        {
            YOLTForgetTemporary(locked.nSlot);
            unlinkat(m_fdPrivate, locked.sLockName.c_str(), 0);
            const struct flock unlock = WholeFile(F_UNLCK);
            (void)fcntl(locked.fdLock, F_OFD_SETLK, &unlock);
        }
        if (locked.fdLock >= 0)
            close(locked.fdLock);
    }
    if (m_fdPrivate >= 0)
        close(m_fdPrivate);
}

void CYOLTSaveLock::Add(int fd, const char *pszTarget)
{
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return;
    for (const SLocked &locked : m_vLocked)
        if (locked.nDevice == st.st_dev && locked.nInode == st.st_ino)
            return;
    SLocked locked;
    locked.pszTarget = pszTarget;
    locked.nDevice = st.st_dev;
    locked.nInode = st.st_ino;
    locked.sLockName = LockName(st);
    m_vLocked.push_back(locked);
}

bool YOLTSaveHoldsLock(int fdPrivate, int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    // Opened without being made; a lock is only tested, never taken.
    const int fdLock =
        openat(fdPrivate, LockName(st).c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fdLock < 0)
        return false;
    struct flock lock = WholeFile(F_WRLCK);
    const bool bHeld = fcntl(fdLock, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fdLock);
    return bHeld;
}

int CYOLTSaveLock::TryLock(SLocked &locked, bool bWait)
{
    const std::string &sName = locked.sLockName;
    struct stat st;
    if (locked.fdLock < 0)
    {
        // Write-only, so that no read lock can be had on it; nobody else can make a name here.
        locked.fdLock =
            openat(m_fdPrivate, sName.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IWUSR);
        if (locked.fdLock < 0 || fstat(locked.fdLock, &st) != 0)
        {
            // No lock file, no lock: the private folder cannot be used (no free inodes, say).
            m_nFolderError = errno;
            m_sWhy = YOLTPrintableText(m_sFolder) + " cannot be used: " + WhyNotMade(m_fdPrivate, m_nFolderError);
            return m_nFolderError;
        }
        locked.nLockDevice = st.st_dev;
        locked.nLockInode = st.st_ino;
    }
    const struct flock lock = WholeFile(F_WRLCK);
    int r;
    do
        r = fcntl(locked.fdLock, bWait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    while (r != 0 && bWait && errno == EINTR);
    if (r != 0)
    {
        const int nError = errno == EACCES ? EAGAIN : errno;
        if (nError != EAGAIN)
        {
            // No locks on this file system: the file goes again.
            unlinkat(m_fdPrivate, sName.c_str(), 0);
            close(locked.fdLock);
            locked.fdLock = -1;
        }
        return nError;
    }
    // Removed (and perhaps made again) by the save that held it meanwhile: this one locks nothing.
    if (fstatat(m_fdPrivate, sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_ino != locked.nLockInode ||
        st.st_dev != locked.nLockDevice)
    {
        close(locked.fdLock);
        locked.fdLock = -1;
        return TryLock(locked, bWait);
    }
    locked.bHeld = true;
    // A terminating signal before the commit holds the signals removes it too.
    locked.nSlot = YOLTRememberTemporaryIn(m_fdPrivate, sName.c_str());
    return 0;
}

int CYOLTSaveLock::WaitFor(SLocked &locked)
{
    int nError = TryLock(locked, false);
    if (nError != EAGAIN)
        return nError;
    YOLTOutputStep(EYOLTOutputStep::WaitingForLock, locked.fdLock);
    if (!m_bTold && s_pfnWaitNotice)
        s_pfnWaitNotice(locked.pszTarget);
    m_bTold = true;
    // Without a poll, the lock is waited for in the system (nobody but another save can hold it).
    if (!s_pfnWaitPoll)
        return TryLock(locked, true);
    for (;;)
    {
        if (!s_pfnWaitPoll(locked.pszTarget))
            return ECANCELED;
        const timespec pause = {0, kPollNanoseconds};
        nanosleep(&pause, nullptr);
        if ((nError = TryLock(locked, false)) != EAGAIN)
            return nError;
    }
}

int CYOLTSaveLock::Take()
{
    m_fdPrivate = YOLTOpenPrivateFolder(m_sFolder, m_sWhy);
    if (m_fdPrivate < 0)
    {
        m_nFolderError = errno;
        return 0;
    }
    std::sort(m_vLocked.begin(), m_vLocked.end(),
              [](const SLocked &a, const SLocked &b)
              { return a.nDevice != b.nDevice ? a.nDevice < b.nDevice : a.nInode < b.nInode; });
    for (SLocked &locked : m_vLocked)
    {
        const int nError = WaitFor(locked);
        if (nError == ECANCELED)
            return nError;
        if (nError != 0)
        {
            if (m_nFolderError == 0)
                m_sWhy = YOLTPrintableText(m_sFolder) + " gives no locks: " + std::strerror(nError);
            return 0;
        }
    }
    m_bLocked = true;
    return 0;
}

std::vector<std::pair<dev_t, ino_t>> CYOLTSaveLock::Held() const
{
    std::vector<std::pair<dev_t, ino_t>> v;
    for (const SLocked &locked : m_vLocked)
        if (locked.bHeld)
            v.emplace_back(locked.nLockDevice, locked.nLockInode);
    return v;
}
