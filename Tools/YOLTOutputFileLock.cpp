// CYOLTSaveLock: the one exclusion of the suite's saves, by lock files in the saving user's private folder; that
// folder itself, the lock-wait notice and poll, and the warnings a save gives.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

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

    struct flock WholeFile(short nType)
    {
        struct flock lock = {};
        lock.l_type = nType;
        lock.l_whence = SEEK_SET; // from the start, however long
        return lock;
    }

    // The home of the saving user: HOME, else the user database's; "" where there is none (no such folder, "/").
    std::string Home()
    {
        const char *pszHome = std::getenv("HOME");
        const passwd *pUser = pszHome && *pszHome ? nullptr : getpwuid(geteuid());
        const std::string sHome = pszHome && *pszHome ? pszHome : pUser && pUser->pw_dir ? pUser->pw_dir : "";
        struct stat st;
        if (sHome.empty() || sHome[0] != '/' || sHome.find_first_not_of('/') == std::string::npos ||
            stat(sHome.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return "";
        return sHome;
    }

    // The folder at sPath made (mode 0700) where missing and bMake, its parents too, and opened without following
    // its own name; -1 with errno set.
    int MakeAndOpen(const std::string &sPath, bool bMake)
    {
        for (size_t nSlash = sPath.find('/', 1); bMake; nSlash = sPath.find('/', nSlash + 1))
        {
            const std::string sPart = sPath.substr(0, nSlash);
            if (mkdir(sPart.c_str(), S_IRWXU) != 0 && errno != EEXIST)
                return -1;
            if (nSlash == std::string::npos)
                break;
        }
        return open(sPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

std::string YOLTSaveWaitText(const char *pszPath)
{
    return std::string("Waiting for another save of ") + (pszPath ? pszPath : "") + " to end ...";
}

int YOLTOpenPrivateFolder(std::string &sFolder, std::string &sWhy, bool bMake)
{
    const char *pszState = std::getenv("XDG_STATE_HOME");
    const std::string sHome = Home();
    if (pszState && pszState[0] == '/')
        sFolder = std::string(pszState) + "/" + kSuiteFolder;
    else if (!sHome.empty())
        sFolder = sHome + "/.local/state/" + kSuiteFolder;
    else
        sFolder = std::string("/var/tmp/") + kSuiteFolder + "-" + std::to_string(geteuid());
    const int fd = MakeAndOpen(sFolder, bMake);
    struct stat st;
    int nError = fd < 0 || fstat(fd, &st) != 0 ? errno : 0;
    if (nError != 0)
        sWhy = YOLTPrintableText(sFolder) + " cannot be used: " + std::strerror(nError);
    else if (st.st_uid != geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    {
        nError = EACCES;
        char acMode[8];
        std::snprintf(acMode, sizeof(acMode), "%04o", unsigned(st.st_mode & 07777));
        sWhy = YOLTPrintableText(sFolder) + " is not this user's alone (owner " + std::to_string(st.st_uid) +
               ", mode " + acMode + "): saves keep their copies and locks only in a folder of the saving user's, " +
               "mode 0700";
    }
    if (nError == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    errno = nError;
    return -1;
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
    locked.sLockName = "lock-" + std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
                       std::to_string(static_cast<unsigned long long>(st.st_ino));
    m_vLocked.push_back(locked);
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
            return errno;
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
