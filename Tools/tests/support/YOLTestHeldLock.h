// A lock on a file held by the test as another save of the suite would hold it (flock), for tests of the notice a
// save gives when it has to wait: the lock is given back once the program has said so or waits, never after a time.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "YOLTOutputFileDetail.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace yol_test
{
    // An exclusive flock on the file, on a description of its own, from construction until Release().
    class CHeldLock
    {
    public:
        explicit CHeldLock(const std::string &sPath) : m_fd(open(sPath.c_str(), O_RDONLY | O_CLOEXEC))
        {
            m_bHeld = m_fd >= 0 && flock(m_fd, LOCK_EX) == 0;
        }
        ~CHeldLock()
        {
            if (m_fd >= 0)
                close(m_fd);
        }
        CHeldLock(const CHeldLock &) = delete;
        CHeldLock &operator=(const CHeldLock &) = delete;

        bool Held() const { return m_bHeld; }
        void Release()
        {
            if (m_bHeld)
                flock(m_fd, LOCK_UN);
            m_bHeld = false;
        }

    private:
        int m_fd;
        bool m_bHeld = false;
    };

    // True while the process waits for a flock: /proc/locks lists a blocked request of it ("-> FLOCK ...").
    inline bool WaitsForLock(pid_t pid)
    {
        std::ifstream locks("/proc/locks");
        for (std::string sLine; std::getline(locks, sLine);)
        {
            std::istringstream fields(sLine);
            std::string sNumber, sArrow, sType, sKind, sAccess;
            long nPid = 0;
            if (fields >> sNumber >> sArrow >> sType >> sKind >> sAccess >> nPid && sArrow == "->" &&
                sType == "FLOCK" && nPid == long(pid))
                return true;
        }
        return false;
    }

    // For a program a test runs (RunProgram with Watcher()): the lock is given back once the program's output holds the
    // notice, or once the program waits for the lock (WaitsForLock) without it, so that a program that says nothing
    // fails instead of waiting for ever; nothing is decided by time. A program that shows its messages only after a
    // step (a host harness printing what its plug-in did) is given the lock back as it waits.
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
            return [this](pid_t pid, const std::string &sOut, const std::string &sErr)
            {
                if (!m_lock.Held())
                    return;
                const bool bTold =
                    sOut.find(m_sNotice) != std::string::npos || sErr.find(m_sNotice) != std::string::npos;
                if (bTold || WaitsForLock(pid))
                {
                    m_bToldWhileHeld = bTold;
                    m_bWaited = true;
                    m_lock.Release();
                }
            };
        }

    private:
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
