// Program signals: SIGXFSZ ignored; on SIGINT, SIGTERM and SIGHUP the temporaries of open output files removed
// and the process groups of running children killed; terminating signals held for the whole process while a
// file is rewritten in place.
#include "YOLTSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <sched.h>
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
        kSlotReady,   // whole: the handler may read it
        kSlotReading  // the handler reads it: nobody frees or refills it meanwhile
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

    // The terminating signals as a set: held off while a handler of the suite runs.
    void TerminatingSignals(sigset_t *pSet)
    {
        sigemptyset(pSet);
        for (const int nSignal : s_aTerminating)
            sigaddset(pSet, nSignal);
    }

    // A plug-in module holds a copy of this library with a list of its own: its handler goes in front of the
    // program's, hands the signal on to it, and is taken out again when the module is unloaded.
    struct sigaction s_aNext[kTerminatingCount];
    std::atomic<bool> s_abChained[kTerminatingCount] = {};

    // Runs in the handler: reads a whole slot, which no thread may free or refill until EndRead. A slot that the
    // handler reads on another thread (two signals at once) is waited for, so that neither handler ends the
    // program before that slot is dealt with; a handler holds no slot while it waits, so none waits for ever.
    template<typename Slot>
    bool BeginRead(Slot &slot)
    {
        for (;;)
        {
            int nState = kSlotReady;
            if (slot.nState.compare_exchange_strong(nState, kSlotReading))
                return true;
            if (nState != kSlotReading)
                return false;
        }
    }

    template<typename Slot>
    void EndRead(Slot &slot)
    {
        slot.nState.store(kSlotReady);
    }

    // Runs in the signal handler: only async-signal-safe calls.
    void OnTerminatingSignal(int nSignal)
    {
        const int nSavedErrno = errno;
        const pid_t pid = getpid();
        // The children first, so that none creates a scratch file after the files are removed.
        for (SChildGroupSlot &slot : s_aGroups)
            if (BeginRead(slot))
            {
                if (slot.owner == pid)
                    kill(-slot.group, SIGKILL);
                EndRead(slot);
            }
        for (STemporarySlot &slot : s_aSlots)
            if (BeginRead(slot))
            {
                if (slot.pid == pid)
                    unlink(slot.acPath);
                EndRead(slot);
            }
        for (int i = 0; i < kTerminatingCount; ++i)
            if (s_aTerminating[i] == nSignal && s_abChained[i].load())
            {
                s_aNext[i].sa_handler(nSignal);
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
        TerminatingSignals(&action.sa_mask);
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

    // Gives a ready slot back; while a handler on another thread reads it, waits for that read to end.
    template<typename Slot, int N>
    void FreeSlot(Slot (&aSlots)[N], int nSlot)
    {
        if (nSlot < 0 || nSlot >= N)
            return;
        for (;;)
        {
            int nReady = kSlotReady;
            if (aSlots[nSlot].nState.compare_exchange_strong(nReady, kSlotFree) || nReady != kSlotReading)
                return;
            sched_yield();
        }
    }

    std::mutex s_chainMutex;

    // In a copy whose program installed the handler through another copy, put this copy's in front of it.
    void ChainToProgramHandler()
    {
        const std::lock_guard<std::mutex> lock(s_chainMutex);
        for (int i = 0; i < kTerminatingCount; ++i)
        {
            struct sigaction current;
            if (sigaction(s_aTerminating[i], nullptr, &current) != 0 || !IsSuiteHandler(current) ||
                current.sa_handler == OnTerminatingSignal)
                continue;
            s_aNext[i] = current;
            s_abChained[i].store(true);
            const struct sigaction action = HandlerAction();
            sigaction(s_aTerminating[i], &action, nullptr);
        }
    }

    // When the module that holds this copy is unloaded, the program's handlers go back where this copy's stand
    // in front of them, so that no signal reaches unloaded code. In the program's own copy nothing was chained.
    struct SUnchainOnUnload
    {
        SUnchainOnUnload() = default;
        SUnchainOnUnload(const SUnchainOnUnload &) = delete;
        SUnchainOnUnload &operator=(const SUnchainOnUnload &) = delete;
        ~SUnchainOnUnload()
        {
            const std::lock_guard<std::mutex> lock(s_chainMutex);
            for (int i = 0; i < kTerminatingCount; ++i)
            {
                struct sigaction current;
                if (s_abChained[i].load() && sigaction(s_aTerminating[i], nullptr, &current) == 0 &&
                    current.sa_handler == OnTerminatingSignal)
                    sigaction(s_aTerminating[i], &s_aNext[i], nullptr);
                s_abChained[i].store(false);
            }
        }
    };

    const SUnchainOnUnload s_unchainOnUnload;

    // The process-wide hold: while any hold lives, the terminating signals are recorded by OnHeldSignal instead
    // of acted on; the last hold puts back what was installed and raises what came.
    std::mutex s_holdMutex;
    int s_nHolds = 0;
    struct sigaction s_aHeldActions[kTerminatingCount];
    bool s_abHeld[kTerminatingCount] = {};
    std::atomic<unsigned> s_nHeldSignals{0};
    static_assert(std::atomic<unsigned>::is_always_lock_free, "the held-signal record is set in a handler");

    void OnHeldSignal(int nSignal)
    {
        for (int i = 0; i < kTerminatingCount; ++i)
            if (s_aTerminating[i] == nSignal)
                s_nHeldSignals.fetch_or(1u << i);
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

CYOLTSignalHold::CYOLTSignalHold()
{
    const std::lock_guard<std::mutex> lock(s_holdMutex);
    if (s_nHolds++ > 0)
        return;
    struct sigaction record;
    std::memset(&record, 0, sizeof(record));
    record.sa_handler = OnHeldSignal;
    TerminatingSignals(&record.sa_mask);
    record.sa_flags = SA_RESTART;
    for (int i = 0; i < kTerminatingCount; ++i)
    {
        struct sigaction &held = s_aHeldActions[i];
        s_abHeld[i] = sigaction(s_aTerminating[i], nullptr, &held) == 0 &&
                      ((held.sa_flags & SA_SIGINFO) || held.sa_handler != SIG_IGN) &&
                      sigaction(s_aTerminating[i], &record, nullptr) == 0;
    }
}

CYOLTSignalHold::~CYOLTSignalHold()
{
    unsigned nRaise = 0;
    {
        const std::lock_guard<std::mutex> lock(s_holdMutex);
        if (--s_nHolds > 0)
            return;
        for (int i = 0; i < kTerminatingCount; ++i)
            if (s_abHeld[i])
                sigaction(s_aTerminating[i], &s_aHeldActions[i], nullptr);
        nRaise = s_nHeldSignals.exchange(0);
    }
    for (int i = 0; i < kTerminatingCount; ++i)
        if (nRaise & (1u << i))
            raise(s_aTerminating[i]);
}
