// Program signals: SIGXFSZ ignored; on SIGINT, SIGTERM and SIGHUP the temporaries of open output files removed
// and the process groups of running children killed.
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

    // Children running in groups of their own at once: one per compile a program runs side by side.
    const int kMaxChildGroups = 32;

    struct SChildGroupSlot
    {
        std::atomic<int> nState{kSlotFree};
        pid_t owner = 0; // as for temporaries: a forked child leaves its parent's groups alone
        pid_t group = 0;
    };

    SChildGroupSlot s_aGroups[kMaxChildGroups];

    const int s_aTerminating[] = {SIGINT, SIGTERM, SIGHUP};
    const int kTerminatingCount = 3;

    // A plug-in module holds a copy of this library with a list of its own: its handler goes in front of the
    // program's and hands the signal on to it.
    void (*s_apfnNext[kTerminatingCount])(int) = {};

    // Runs in the signal handler: only async-signal-safe calls.
    void OnTerminatingSignal(int nSignal)
    {
        const int nSavedErrno = errno;
        const pid_t pid = getpid();
        for (STemporarySlot &slot : s_aSlots)
            if (slot.nState.load() == kSlotReady && slot.pid == pid)
                unlink(slot.acPath);
        for (SChildGroupSlot &slot : s_aGroups)
            if (slot.nState.load() == kSlotReady && slot.owner == pid)
                kill(-slot.group, SIGKILL);
        for (int i = 0; i < kTerminatingCount; ++i)
            if (s_aTerminating[i] == nSignal && s_apfnNext[i])
            {
                s_apfnNext[i](nSignal);
                errno = nSavedErrno;
                return;
            }
        // SA_RESETHAND has put the default action back; the signal is blocked until the handler returns.
        raise(nSignal);
        errno = nSavedErrno;
    }

    // How the handler is installed: reset on entry, the other terminating signals held off while it runs. A
    // copy of the library recognises a handler installed so as the program's.
    struct sigaction HandlerAction()
    {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = OnTerminatingSignal;
        YOLTTerminatingSignals(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        return action;
    }

    bool IsSuiteHandler(const struct sigaction &action)
    {
        if ((action.sa_flags & SA_SIGINFO) || !(action.sa_flags & SA_RESETHAND) || action.sa_handler == SIG_DFL ||
            action.sa_handler == SIG_IGN)
            return false;
        for (const int nSignal : s_aTerminating)
            if (!sigismember(&action.sa_mask, nSignal))
                return false;
        return true;
    }

    // Claims a free slot of the table (its state then kSlotFilling); -1 when all are taken.
    template<typename Slot, int N>
    int ClaimSlot(Slot (&aSlots)[N])
    {
        for (int i = 0; i < N; ++i)
        {
            int nFree = kSlotFree;
            if (aSlots[i].nState.compare_exchange_strong(nFree, kSlotFilling))
                return i;
        }
        return -1;
    }

    template<typename Slot, int N>
    void FreeSlot(Slot (&aSlots)[N], int nSlot)
    {
        if (nSlot >= 0 && nSlot < N)
            aSlots[nSlot].nState.store(kSlotFree);
    }

    // In a copy whose program installed the handler through another copy, put this copy's in front of it.
    void ChainToProgramHandler()
    {
        for (int i = 0; i < kTerminatingCount; ++i)
        {
            struct sigaction current;
            if (sigaction(s_aTerminating[i], nullptr, &current) != 0 || !IsSuiteHandler(current) ||
                current.sa_handler == OnTerminatingSignal)
                continue;
            s_apfnNext[i] = current.sa_handler;
            const struct sigaction action = HandlerAction();
            sigaction(s_aTerminating[i], &action, nullptr);
        }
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
        const struct sigaction action = HandlerAction();
        sigaction(nSignal, &action, nullptr);
    }
}

void YOLTTerminatingSignals(sigset_t *pSet)
{
    sigemptyset(pSet);
    for (const int nSignal : s_aTerminating)
        sigaddset(pSet, nSignal);
}

int YOLTRememberTemporary(const char *pszPath)
{
    if (!pszPath || std::strlen(pszPath) >= kMaxPathBytes)
        return -1;
    ChainToProgramHandler();
    const int i = ClaimSlot(s_aSlots);
    if (i < 0)
        return -1;
    // A relative path is kept from the working folder of now: the program may change folders later.
    STemporarySlot &slot = s_aSlots[i];
    slot.acPath[0] = '\0';
    if (pszPath[0] != '/')
    {
        if (getcwd(slot.acPath, kMaxPathBytes))
            std::strncat(slot.acPath, "/", kMaxPathBytes - std::strlen(slot.acPath) - 1);
        else
            slot.acPath[0] = '\0';
    }
    if (std::strlen(slot.acPath) + std::strlen(pszPath) >= kMaxPathBytes)
    {
        slot.nState.store(kSlotFree);
        return -1;
    }
    std::strcat(slot.acPath, pszPath);
    slot.pid = getpid();
    slot.nState.store(kSlotReady);
    return i;
}

void YOLTForgetTemporary(int nSlot)
{
    FreeSlot(s_aSlots, nSlot);
}

int YOLTRememberChildGroup(pid_t group)
{
    if (group <= 1)
        return -1;
    ChainToProgramHandler();
    const int i = ClaimSlot(s_aGroups);
    if (i < 0)
        return -1;
    s_aGroups[i].owner = getpid();
    s_aGroups[i].group = group;
    s_aGroups[i].nState.store(kSlotReady);
    return i;
}

void YOLTForgetChildGroup(int nSlot)
{
    FreeSlot(s_aGroups, nSlot);
}
