// A lock on a file held by the test as another save of the suite would hold it (flock), for tests of the notice a
// save gives when it has to wait: the lock is given back once the program has said so, never after a time.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "YOLTOutputFileDetail.h"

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
