// Program signals: SIGXFSZ ignored, temporaries of open output files removed on SIGINT, SIGTERM and SIGHUP.
#include "YOLTSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace
{
    // Output files open at once in one process: a handful (a compiler writes three).
    const int kMaxTemporaries = 32;
    const size_t kMaxPathBytes = 4096;

    enum ESlotState
    {
        kSlotFree,
        kSlotFilling, // claimed, the path being copied in
        kSlotReady
    };

    struct STemporarySlot
    {
        std::atomic<int> nState{kSlotFree};
        pid_t pid = 0; // a forked child that has not yet run its program leaves its parent's files alone
        char acPath[kMaxPathBytes];
    };

    STemporarySlot s_aSlots[kMaxTemporaries];

    const int s_aTerminating[] = {SIGINT, SIGTERM, SIGHUP};

    // Runs in the signal handler: only async-signal-safe calls.
    void OnTerminatingSignal(int nSignal)
    {
        const int nSavedErrno = errno;
        const pid_t pid = getpid();
        for (STemporarySlot &slot : s_aSlots)
            if (slot.nState.load() == kSlotReady && slot.pid == pid)
                unlink(slot.acPath);
        // SA_RESETHAND has put the default action back; the signal is blocked until the handler returns.
        raise(nSignal);
        errno = nSavedErrno;
    }
} // namespace

void YOLTHandleSignals()
{
    signal(SIGXFSZ, SIG_IGN);
    for (const int nSignal : s_aTerminating)
    {
        struct sigaction old;
        if (sigaction(nSignal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue; // started ignoring it (nohup, a background job): it stays ignored
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = OnTerminatingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(nSignal, &action, nullptr);
    }
}

int YOLTRememberTemporary(const char *pszPath)
{
    if (!pszPath || std::strlen(pszPath) >= kMaxPathBytes)
        return -1;
    for (int i = 0; i < kMaxTemporaries; ++i)
    {
        int nFree = kSlotFree;
        if (!s_aSlots[i].nState.compare_exchange_strong(nFree, kSlotFilling))
            continue;
        s_aSlots[i].pid = getpid();
        std::strcpy(s_aSlots[i].acPath, pszPath);
        s_aSlots[i].nState.store(kSlotReady);
        return i;
    }
    return -1;
}

void YOLTForgetTemporary(int nSlot)
{
    if (nSlot >= 0 && nSlot < kMaxTemporaries)
        s_aSlots[nSlot].nState.store(kSlotFree);
}
