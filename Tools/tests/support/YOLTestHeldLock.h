// A lock on a file held by the test as another save of the suite would hold it (a write lock of an open file
// description on the whole file), for tests of the notice a save gives when it has to wait: the lock is given back
// once the program has said so or waits, never after a time.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "YOLTOutputFileDetail.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace yol_test
{
    // The lock a save of the suite takes on sPath, taken as another save would take it: a write lock on the whole
    // file, on a description of its own open for writing; bRead: a read lock on one open for reading instead, as
    // anyone who may read the file can take; waits while another holds it. The descriptor that holds it (closing it
    // gives the lock back), or -1.
    inline int TakeSaveLock(const std::string &sPath, bool bRead = false)
    {
        const int fd = open(sPath.c_str(), (bRead ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = bRead ? F_RDLCK : F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fd >= 0 && fcntl(fd, F_OFD_SETLKW, &lock) != 0)
        {
            close(fd);
            return -1;
        }
        return fd;
    }

    // Gives back the lock TakeSaveLock took, also where a forked copy of the descriptor lives on, and closes it.
    inline void GiveBackSaveLock(int fd)
    {
        struct flock unlock = {};
        unlock.l_type = F_UNLCK;
        unlock.l_whence = SEEK_SET;
        fcntl(fd, F_OFD_SETLK, &unlock);
        close(fd);
    }

    // True while some process waits for a lock on the file (device and inode): /proc/locks lists a blocked request
    // on it ("N: -> KIND ... <major>:<minor>:<inode> ..."), whatever the kind of lock.
    inline bool SomeoneWaitsForLock(dev_t device, ino_t inode)
    {
        std::ifstream locks("/proc/locks");
        for (std::string sLine; std::getline(locks, sLine);)
        {
            std::istringstream fields(sLine);
            std::string sNumber, sArrow, sKind, sMode, sAccess, sPid, sFile;
            if (!(fields >> sNumber >> sArrow >> sKind >> sMode >> sAccess >> sPid >> sFile) || sArrow != "->")
                continue;
            unsigned nMajor = 0, nMinor = 0;
            unsigned long long nInode = 0;
            if (std::sscanf(sFile.c_str(), "%x:%x:%llu", &nMajor, &nMinor, &nInode) == 3 && nMajor == major(device) &&
                nMinor == minor(device) && nInode == inode)
                return true;
        }
        return false;
    }

    // The suite's save lock on a file, held from construction until Release() (TakeSaveLock).
    class CHeldLock
    {
    public:
        explicit CHeldLock(const std::string &sPath, bool bRead = false) : m_fd(TakeSaveLock(sPath, bRead))
        {
            struct stat st;
            if (m_fd >= 0 && fstat(m_fd, &st) == 0)
            {
                m_device = st.st_dev;
                m_inode = st.st_ino;
            }
        }
        ~CHeldLock() { Release(); }
        CHeldLock(const CHeldLock &) = delete;
        CHeldLock &operator=(const CHeldLock &) = delete;

        bool Held() const { return m_fd >= 0; }
        // True while another process waits for this lock.
        bool WaitedFor() const { return Held() && SomeoneWaitsForLock(m_device, m_inode); }
        void Release()
        {
            if (m_fd >= 0)
                GiveBackSaveLock(m_fd);
            m_fd = -1;
        }

    private:
        int m_fd;
        dev_t m_device = 0;
        ino_t m_inode = 0;
    };

    // For a program a test runs (RunProgram with Watcher()): the lock is given back once the program's output holds the
    // notice, or once the program waits for the lock without it, so that a program that says nothing fails instead of
    // waiting for ever. Nothing is decided by time or by when the test looked: once the program is seen waiting, all
    // that it wrote before it waited is read before its output is judged. A program that shows its messages only
    // after a step (a host harness printing what its plug-in did) is given the lock back as it waits.
    class CLockHeldUntilAProgramWaits
    {
    public:
        CLockHeldUntilAProgramWaits(const std::string &sPath, std::string sNotice)
            : m_lock(sPath), m_sNotice(std::move(sNotice))
        {
        }

        bool Held() const { return m_lock.Held(); }
        // Whether the lock was given back while the program ran: it waited for it.
        bool Waited() const { return m_bWaited; }
        // Whether the program's output held the notice while it waited.
        bool ToldWhileHeld() const { return m_bToldWhileHeld; }
        FnWatchRun Watcher()
        {
            return [this](CRunSoFar &run)
            {
                if (!m_lock.Held())
                    return;
                bool bTold = Told(run);
                if (!bTold)
                {
                    if (!m_lock.WaitedFor())
                        return;
                    run.Drain();
                    bTold = Told(run);
                }
                m_bToldWhileHeld = bTold;
                m_bWaited = true;
                m_lock.Release();
            };
        }

    private:
        bool Told(const CRunSoFar &run) const
        {
            return run.Out().find(m_sNotice) != std::string::npos || run.Err().find(m_sNotice) != std::string::npos;
        }

        CHeldLock m_lock;
        std::string m_sNotice;
        bool m_bWaited = false, m_bToldWhileHeld = false;
    };

    namespace detail
    {
        // An old file with a second name beside it (its path and ".link"), so that a save rewrites it in place.
        struct SLinkedOldFile
        {
            explicit SLinkedOldFile(const std::string &sPathIn)
                : sPath(sPathIn),
                  bMade(WriteFileBytes(sPath, kOldBytes) && link(sPath.c_str(), (sPath + ".link").c_str()) == 0)
            {
            }
            static constexpr const char *kOldBytes = "old file";
            std::string sPath;
            bool bMade;
        };
    } // namespace detail

    // A file that a program's save rewrites in place under the suite's lock (an old file with a hard link beside it,
    // its path and ".link"), held by the test until the program says that it waits, or waits
    // (CLockHeldUntilAProgramWaits).
    class CLinkedFileHeld : private detail::SLinkedOldFile, public CLockHeldUntilAProgramWaits
    {
    public:
        CLinkedFileHeld(const std::string &sPath, std::string sNotice)
            : SLinkedOldFile(sPath), CLockHeldUntilAProgramWaits(sPath, std::move(sNotice))
        {
        }

        // Made, linked and locked.
        bool Ready() const { return bMade && Held(); }
        // Whether a save went through in place: both names hold the same new bytes.
        bool Rewritten() const
        {
            const std::string sLinked = ReadFileBytes(sPath + ".link");
            return sLinked != kOldBytes && sLinked == ReadFileBytes(sPath);
        }
    };

    // For a save of this process (a GUI program's, on the test's thread): the lock is given back at the point where
    // the save has found it held and is about to wait (the output file's step hook), so the save goes on at once and
    // its notice is told on the way. One at a time; the step hook is the test's while it lives.
    class CLockHeldUntilASaveWaits
    {
    public:
        explicit CLockHeldUntilASaveWaits(const std::string &sPath) : m_lock(sPath)
        {
            s_pHolder = this;
            YOLTSetOutputStepHook(&Step);
        }
        ~CLockHeldUntilASaveWaits()
        {
            YOLTSetOutputStepHook(nullptr);
            s_pHolder = nullptr;
        }
        CLockHeldUntilASaveWaits(const CLockHeldUntilASaveWaits &) = delete;
        CLockHeldUntilASaveWaits &operator=(const CLockHeldUntilASaveWaits &) = delete;

        bool Held() const { return m_lock.Held(); }
        // How many saves found the lock held.
        int Waits() const { return m_nWaits; }

    private:
        static void Step(EYOLTOutputStep eStep, int)
        {
            if (eStep != EYOLTOutputStep::WaitingForLock || !s_pHolder)
                return;
            ++s_pHolder->m_nWaits;
            s_pHolder->m_lock.Release();
        }

        CHeldLock m_lock;
        int m_nWaits = 0;
        static inline CLockHeldUntilASaveWaits *s_pHolder = nullptr;
    };
}
