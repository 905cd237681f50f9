// The save lock of a file held by the test as another save of the suite would hold it (CYOLTSaveLock: the saving
// user's lock files in the private folder, one for the file's folder and one for the file), for tests of the notice a save gives
// when it has to wait: the lock is given back once the program has said so or waits, never after a time.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "YOLTOutputFileDetail.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace yol_test
{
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

    // A read lock on the whole file sPath, taken as a reader may take one (bOfd: of an open file description, else
    // of this process), or on its first byte alone (bOneByte); the descriptor that holds it (closing it gives the
    // lock back), or -1.
    inline int TakeReadLock(const std::string &sPath, bool bOfd = true, bool bOneByte = false)
    {
        const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = bOneByte ? 1 : 0;
        if (fd >= 0 && fcntl(fd, bOfd ? F_OFD_SETLKW : F_SETLKW, &lock) != 0)
        {
            close(fd);
            return -1;
        }
        return fd;
    }

    // The save lock of sPath held from construction until Release(), taken as a save of the suite takes it (and
    // waiting while another holds it); bRead: only a reader's read lock on the file instead (TakeReadLock).
    class CHeldLock
    {
    public:
        explicit CHeldLock(const std::string &sPath, bool bRead = false)
        {
            if (bRead)
            {
                m_fdFile = TakeReadLock(sPath);
                m_bHeld = m_fdFile >= 0;
                return;
            }
            m_sTarget = sPath;
            if (!YOLTResolveSavePath(sPath, m_path) || m_path.fdFolder < 0)
                return;
            m_pLock = std::make_unique<CYOLTSaveLock>();
            m_pLock->Add(m_path.fdFolder, m_sTarget.c_str());
            if (m_path.bExists && S_ISREG(m_path.st.st_mode))
            {
                m_fdFile = openat(m_path.fdFolder, m_path.sName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                m_pLock->Add(m_fdFile, m_sTarget.c_str());
            }
            m_bHeld = m_pLock->Take() == 0 && m_pLock->Locked();
        }
        ~CHeldLock() { Release(); }
        CHeldLock(const CHeldLock &) = delete;
        CHeldLock &operator=(const CHeldLock &) = delete;

        bool Held() const { return m_bHeld; }
        // True while another process waits for this lock.
        bool WaitedFor() const
        {
            if (!m_bHeld || !m_pLock)
                return false;
            for (const auto &held : m_pLock->Held())
                if (SomeoneWaitsForLock(held.first, held.second))
                    return true;
            return false;
        }
        void Release()
        {
            m_pLock.reset();
            if (m_fdFile >= 0)
                close(m_fdFile);
            m_fdFile = -1;
            m_bHeld = false;
        }

    private:
        std::string m_sTarget;
        SYOLTResolvedPath m_path;
        std::unique_ptr<CYOLTSaveLock> m_pLock;
        int m_fdFile = -1;
        bool m_bHeld = false;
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
