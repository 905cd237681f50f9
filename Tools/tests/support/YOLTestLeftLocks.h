// The lock files that saves this test program killed left in the user's private folder of saves ("lock-<device>-
// <inode>", which a save that ends normally removes), removed when the program ends, so that a run as an ordinary
// user leaves none of them in his own folder. Only names that were not there when the program started, and only
// those nobody holds: each is locked first and removed under its lock, as a save gives its lock back, so that a save
// of another process at work keeps its own and one waiting for it takes the lock file again.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "YOLTOutputFileDetail.h"

namespace yol_test
{
    // The names of the lock files in the private folder open as fdPrivate.
    inline std::set<std::string> LockFileNames(int fdPrivate)
    {
        std::set<std::string> names;
        const int fdList = openat(fdPrivate, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *pDir = fdList >= 0 ? fdopendir(fdList) : nullptr;
        if (!pDir)
        {
            if (fdList >= 0)
                close(fdList);
            return names;
        }
        while (const dirent *pEntry = readdir(pDir))
            if (std::string(pEntry->d_name).rfind("lock-", 0) == 0)
                names.insert(pEntry->d_name);
        closedir(pDir);
        return names;
    }

    // The lock file sName in fdPrivate removed where nobody holds it (it is locked first, and removed only while its
    // name still holds the file locked); true where removed.
    inline bool RemoveUnheldLockFile(int fdPrivate, const std::string &sName)
    {
        const int fd = openat(fdPrivate, sName.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        struct stat stLocked, stNamed;
        const bool bRemoved = fcntl(fd, F_OFD_SETLK, &lock) == 0 && fstat(fd, &stLocked) == 0 &&
                              fstatat(fdPrivate, sName.c_str(), &stNamed, AT_SYMLINK_NOFOLLOW) == 0 &&
                              stLocked.st_dev == stNamed.st_dev && stLocked.st_ino == stNamed.st_ino &&
                              unlinkat(fdPrivate, sName.c_str(), 0) == 0;
        close(fd); // the lock goes with it
        return bRemoved;
    }

    class CLeftLockFiles
    {
    public:
        CLeftLockFiles()
        {
            if (const int fd = Open(); fd >= 0)
            {
                m_before = LockFileNames(fd);
                close(fd);
            }
        }
        ~CLeftLockFiles()
        {
            if (getpid() != m_pid)
                return;
            if (const int fd = Open(); fd >= 0)
            {
                for (const std::string &sName : LockFileNames(fd))
                    if (!m_before.count(sName))
                        RemoveUnheldLockFile(fd, sName);
                close(fd);
            }
        }
        CLeftLockFiles(const CLeftLockFiles &) = delete;
        CLeftLockFiles &operator=(const CLeftLockFiles &) = delete;

    private:
        // The private folder as it is (nothing made), or -1.
        static int Open()
        {
            std::string sFolder, sWhy;
            return YOLTOpenPrivateFolder(sFolder, sWhy, false);
        }

        pid_t m_pid = getpid();
        std::set<std::string> m_before;
    };
    inline CLeftLockFiles g_leftLockFiles;
} // namespace yol_test
