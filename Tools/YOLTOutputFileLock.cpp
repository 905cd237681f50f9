// CYOLTSaveLock: the one exclusion of the suite's saves, which no reader of the files can take or take away; the
// lock-wait notice and poll, and the warnings a save gives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTSignals.h"

namespace
{
    YOLTSaveWaitNotice s_pfnWaitNotice = nullptr;
    YOLTSaveWaitPoll s_pfnWaitPoll = nullptr;
    YOLTSaveWarning s_pfnWarn = nullptr;
    std::string s_sOwnLocksBase = "/tmp";
    // How long a save sleeps between two attempts at a lock it does not block in.
    const long kPollNanoseconds = 50 * 1000 * 1000;

    // The name of the saving user's lock file in a folder.
    std::string LockFileName()
    {
        return ".~lock" + std::to_string(geteuid());
    }

    // The folder of the saving user's locks on files by identity, "<base>/.yolt-saves-<user id>", made where
    // missing and opened once: -1 where the name holds no folder of this user's (another user made it first).
    int OpenOwnLocks()
    {
        const std::string sPath = s_sOwnLocksBase + "/.yolt-saves-" + std::to_string(geteuid());
        (void)mkdir(sPath.c_str(), S_IRWXU);
        const int fd = open(sPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_uid != geteuid() ||
                        ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && fchmod(fd, S_IRWXU) != 0)))
        {
            close(fd);
            return -1;
        }
        return fd;
    }

    // The name of a file's lock in that folder: its device and inode.
    std::string IdentityLockName(dev_t nDevice, ino_t nInode)
    {
        return std::to_string(static_cast<unsigned long long>(nDevice)) + "-" +
               std::to_string(static_cast<unsigned long long>(nInode));
    }

    struct flock WholeFile(short nType)
    {
        struct flock lock = {};
        lock.l_type = nType;
        lock.l_whence = SEEK_SET; // from the start, however long
        return lock;
    }

    bool LockedElsewhere(int nError)
    {
        return nError == EAGAIN || nError == EACCES;
    }

    template<typename Locked>
    bool ByIdentity(const Locked &a, const Locked &b)
    {
        return a.nDevice != b.nDevice ? a.nDevice < b.nDevice : a.nInode < b.nInode;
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

void YOLTSetOwnSaveLocksBase(const char *pszFolder)
{
    s_sOwnLocksBase = pszFolder ? pszFolder : "/tmp";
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

CYOLTSaveLock::~CYOLTSaveLock()
{
    // The lock files go while still held: a save waiting for one finds its name gone and makes it again.
    for (std::vector<SLocked> *pvLocked : {&m_vFolders, &m_vIdentities})
        for (SLocked &locked : *pvLocked)
        {
            if (locked.bHeld)
            {
                YOLTForgetTemporary(locked.nSlot);
                unlinkat(locked.fdIn, locked.sLockName.c_str(), 0);
                const struct flock unlock = WholeFile(F_UNLCK);
                (void)fcntl(locked.fdLock, F_OFD_SETLK, &unlock);
            }
            if (locked.fdLock >= 0)
                close(locked.fdLock);
        }
    if (m_fdOwnLocks >= 0)
        close(m_fdOwnLocks);
    for (SLocked &file : m_vFiles)
        if (file.bHeld)
        {
            const struct flock unlock = WholeFile(F_UNLCK);
            (void)fcntl(file.fd, F_OFD_SETLK, &unlock);
        }
}

bool CYOLTSaveLock::Add(std::vector<SLocked> &vLocked, int fd, const char *pszTarget)
{
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return false;
    for (const SLocked &locked : vLocked)
        if (locked.nDevice == st.st_dev && locked.nInode == st.st_ino)
            return false;
    SLocked locked;
    locked.fd = fd;
    locked.pszTarget = pszTarget;
    locked.nDevice = st.st_dev;
    locked.nInode = st.st_ino;
    vLocked.push_back(locked);
    return true;
}

void CYOLTSaveLock::AddFolder(int fdFolder, const char *pszTarget)
{
    if (Add(m_vFolders, fdFolder, pszTarget))
    {
        m_vFolders.back().fdIn = fdFolder;
        m_vFolders.back().sLockName = LockFileName();
    }
}

void CYOLTSaveLock::AddFile(int fd, const char *pszTarget)
{
    if (!Add(m_vFiles, fd, pszTarget))
        return;
    // Its lock among the saving user's, whichever folder each save reaches it through.
    if (m_fdOwnLocks < 0)
        m_fdOwnLocks = OpenOwnLocks();
    if (m_fdOwnLocks < 0)
        return;
    SLocked identity = m_vFiles.back();
    identity.fdIn = m_fdOwnLocks;
    identity.sLockName = IdentityLockName(identity.nDevice, identity.nInode);
    m_vIdentities.push_back(identity);
}

CYOLTSaveLock::ETry CYOLTSaveLock::TryLockFile(SLocked &folder, bool bWait)
{
    const std::string &sName = folder.sLockName;
    if (folder.fdLock < 0)
    {
        // Write-only, so that nobody can hold a read lock on it; O_NONBLOCK: whatever holds the name, opening it
        // never waits.
        folder.fdLock =
            openat(folder.fdIn, sName.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IWUSR);
        struct stat st;
        if (folder.fdLock >= 0 &&
            (fstat(folder.fdLock, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1 ||
             st.st_size != 0 || ((st.st_mode & 07777) != S_IWUSR && fchmod(folder.fdLock, S_IWUSR) != 0)))
        {
            // Not a lock file of this user's (a name another user made in a shared folder): left as it is.
            close(folder.fdLock);
            folder.fdLock = -1;
        }
        if (folder.fdLock < 0)
            return ETry::NotLocked; // a folder that takes no file, or a name held by something else
        folder.nLockDevice = st.st_dev;
        folder.nLockInode = st.st_ino;
    }
    const struct flock lock = WholeFile(F_WRLCK);
    int r;
    do
        r = fcntl(folder.fdLock, bWait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    while (r != 0 && bWait && errno == EINTR);
    if (r != 0 && LockedElsewhere(errno))
        return ETry::Held;
    if (r != 0)
    {
        // A file system without locks: nothing keeps saves apart here, and the file goes again.
        unlinkat(folder.fdIn, sName.c_str(), 0);
        close(folder.fdLock);
        folder.fdLock = -1;
        return ETry::NotLocked;
    }
    // Removed (and perhaps made again) by the save that held it meanwhile: this one locks nothing.
    struct stat now;
    if (fstatat(folder.fdIn, sName.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != folder.nLockInode ||
        now.st_dev != folder.nLockDevice)
    {
        close(folder.fdLock);
        folder.fdLock = -1;
        return TryLockFile(folder, bWait);
    }
    folder.bHeld = true;
    // A terminating signal before the commit holds the signals removes it too.
    folder.nSlot = YOLTRememberTemporaryIn(folder.fdIn, sName.c_str());
    return ETry::Taken;
}

CYOLTSaveLock::ETry CYOLTSaveLock::TryFile(SLocked &file)
{
    const struct flock lock = WholeFile(F_WRLCK);
    if (fcntl(file.fd, F_OFD_SETLK, &lock) == 0)
    {
        file.bHeld = true;
        return ETry::Taken;
    }
    if (!LockedElsewhere(errno))
        return ETry::NotLocked; // no locks on this file system
    // Another save's write lock is waited for; a read lock anyone who may read the file can take.
    struct flock held = WholeFile(F_WRLCK);
    if (fcntl(file.fd, F_OFD_GETLK, &held) != 0)
        return ETry::NotLocked;
    if (held.l_type == F_UNLCK) // given back meanwhile
        return TryFile(file);
    return held.l_type == F_WRLCK ? ETry::Held : ETry::NotLocked;
}

template<typename Try>
int CYOLTSaveLock::WaitFor(SLocked &locked, bool bCanBlock, Try fnTry)
{
    ETry eTry = fnTry(false);
    if (eTry != ETry::Held)
        return 0;
    YOLTOutputStep(EYOLTOutputStep::WaitingForLock, locked.fd);
    if (!m_bTold && s_pfnWaitNotice)
        s_pfnWaitNotice(locked.pszTarget);
    m_bTold = true;
    // Without a poll, a lock file is waited for in the system (nobody but another save can hold it); a file's lock
    // is tried again and again, as a reader may come between.
    for (;;)
    {
        if (s_pfnWaitPoll && !s_pfnWaitPoll(locked.pszTarget))
            return ECANCELED;
        if (!s_pfnWaitPoll && bCanBlock)
            return fnTry(true) == ETry::Held ? EAGAIN : 0;
        const timespec pause = {0, kPollNanoseconds};
        nanosleep(&pause, nullptr);
        if (fnTry(false) != ETry::Held)
            return 0;
    }
}

int CYOLTSaveLock::Take()
{
    std::sort(m_vFolders.begin(), m_vFolders.end(), ByIdentity<SLocked>);
    std::sort(m_vIdentities.begin(), m_vIdentities.end(), ByIdentity<SLocked>);
    std::sort(m_vFiles.begin(), m_vFiles.end(), ByIdentity<SLocked>);
    int nError = 0;
    for (std::vector<SLocked> *pvLocked : {&m_vFolders, &m_vIdentities})
        for (SLocked &locked : *pvLocked)
            if (nError == 0)
                nError = WaitFor(locked, true, [&](bool bWait) { return TryLockFile(locked, bWait); });
    for (SLocked &file : m_vFiles)
        if (nError == 0)
            nError = WaitFor(file, false, [&](bool) { return TryFile(file); });
    return nError;
}

bool CYOLTSaveLock::HoldsFolder(int fdFolder) const
{
    struct stat st;
    if (fdFolder < 0 || fstat(fdFolder, &st) != 0)
        return false;
    for (const SLocked &folder : m_vFolders)
        if (folder.bHeld && folder.nDevice == st.st_dev && folder.nInode == st.st_ino)
            return true;
    return false;
}

std::vector<std::pair<dev_t, ino_t>> CYOLTSaveLock::Held() const
{
    std::vector<std::pair<dev_t, ino_t>> v;
    for (const std::vector<SLocked> *pvLocked : {&m_vFolders, &m_vIdentities})
        for (const SLocked &locked : *pvLocked)
            if (locked.bHeld)
                v.emplace_back(locked.nLockDevice, locked.nLockInode);
    for (const SLocked &file : m_vFiles)
        if (file.bHeld)
            v.emplace_back(file.nDevice, file.nInode);
    return v;
}
