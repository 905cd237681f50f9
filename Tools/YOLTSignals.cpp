// Program signals: SIGXFSZ ignored; on a terminating signal the temporaries of open output files removed and the
// process groups of running children killed; terminating signals held for the whole process while files are put
// in place, through one hold per process however many copies of the library it holds.
#include "YOLTSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include "YOLTOutputFileDetail.h"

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
        pid_t pid = 0;     // a forked child that has not yet run its program leaves its parent's files alone
        int fdFolder = -1; // the folder acPath is a name in, or -1 for a whole path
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

    // The standard signals, 1 to 31: a copy of the library tells the actions of another copy by their mask.
    const int kStandardSignals = 31;
    // Signal numbers go up to 64 on Linux: one bit each in a record of held signals.
    const int kMaxSignal = 64;
    static_assert(std::atomic<unsigned long long>::is_always_lock_free, "the held-signal record is set in a handler");

    // Whether the default action of the signal ends the program and it comes from outside: every signal up to
    // SIGRTMAX but those that cannot be caught, those whose default is to ignore, stop or continue, the ones the C
    // library keeps for itself (between 31 and SIGRTMIN), and those the kernel raises for the program's own fault
    // (left to the program and its sanitizers: such a fault ends a save as SIGKILL would).
    bool IsTerminating(int nSignal)
    {
        switch (nSignal)
        {
            case SIGKILL:
            case SIGSTOP:
            case SIGCHLD:
            case SIGCONT:
            case SIGTSTP:
            case SIGTTIN:
            case SIGTTOU:
            case SIGURG:
            case SIGWINCH:
            case SIGSEGV:
            case SIGBUS:
            case SIGFPE:
            case SIGILL:
            case SIGTRAP:
            case SIGSYS:
            case SIGABRT: return false;
            default:
                return nSignal >= 1 && nSignal <= kMaxSignal && nSignal <= SIGRTMAX &&
                       (nSignal <= kStandardSignals || nSignal >= SIGRTMIN);
        }
    }

    unsigned long long SignalBit(int nSignal)
    {
        return 1ull << (nSignal - 1);
    }

    // The terminating signals as a set: held off while a handler of the suite runs.
    void TerminatingSignals(sigset_t *pSet)
    {
        sigemptyset(pSet);
        for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
            if (IsTerminating(nSignal))
                sigaddset(pSet, nSignal);
    }

    // The actions of the suite, as every copy of the library installs them: the handler that ends the program
    // (SA_SIGINFO) and the recorder of a hold, which returns to what it interrupted (SA_SIGINFO | SA_RESTART);
    // both hold the terminating signals off while they run, and no other standard signal.
    const int kHandlerFlags = SA_SIGINFO;
    const int kRecorderFlags = SA_SIGINFO | SA_RESTART;

    struct sigaction SuiteAction(void (*pfnAction)(int, siginfo_t *, void *), int nFlags)
    {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_sigaction = pfnAction;
        TerminatingSignals(&action.sa_mask);
        action.sa_flags = nFlags;
        return action;
    }

    bool IsSuiteAction(const struct sigaction &action, int nFlags)
    {
        const int kTold = SA_SIGINFO | SA_RESTART | SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
        if ((action.sa_flags & kTold) != nFlags || action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN)
            return false;
        for (int nSignal = 1; nSignal <= kStandardSignals; ++nSignal)
            if ((sigismember(&action.sa_mask, nSignal) == 1) != IsTerminating(nSignal))
                return false;
        return true;
    }

    // How a copy of the library asks another for the process's hold: it calls that copy's handler or recorder
    // with the signal number 0, which no signal has, and the answer in place of the context.
    const int kHoldQuestion = 0;

    struct SHoldEntry
    {
        void (*pfnBegin)();
        void (*pfnEnd)();
    };

    void HoldBegin();
    void HoldEnd();

    SHoldEntry OwnHold()
    {
        return {HoldBegin, HoldEnd};
    }

    SHoldEntry Ask(const struct sigaction &action)
    {
        SHoldEntry answer = {nullptr, nullptr};
        action.sa_sigaction(kHoldQuestion, nullptr, &answer);
        return answer.pfnBegin && answer.pfnEnd ? answer : OwnHold();
    }

    // A plug-in module holds a copy of this library with a list of its own: its handler goes in front of the
    // program's, hands the signal on to it, and is taken out again when the module is unloaded.
    struct sigaction s_aNext[kMaxSignal + 1];
    std::atomic<bool> s_abChained[kMaxSignal + 1] = {};

    // This copy's answer: the hold of the copy whose handler it stands in front of, else its own.
    SHoldEntry AnswerForHold()
    {
        for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
            if (s_abChained[nSignal].load())
                return Ask(s_aNext[nSignal]);
        return OwnHold();
    }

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
    void OnTerminatingSignal(int nSignal, siginfo_t *pInfo, void *pContext)
    {
        if (nSignal == kHoldQuestion)
        {
            *static_cast<SHoldEntry *>(pContext) = AnswerForHold();
            return;
        }
        const int nSavedErrno = errno;
        YOLTOutputStep(EYOLTOutputStep::HandlingSignal, nSignal);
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
                    unlinkat(slot.fdFolder >= 0 ? slot.fdFolder : AT_FDCWD, slot.acPath, 0);
                EndRead(slot);
            }
        if (IsTerminating(nSignal) && s_abChained[nSignal].load())
        {
            s_aNext[nSignal].sa_sigaction(nSignal, pInfo, pContext);
            errno = nSavedErrno;
            return;
        }
        // The default action ends the program as this handler returns: the signal is blocked until then.
        struct sigaction byDefault;
        std::memset(&byDefault, 0, sizeof(byDefault));
        byDefault.sa_handler = SIG_DFL;
        sigaction(nSignal, &byDefault, nullptr);
        raise(nSignal);
        errno = nSavedErrno;
    }

    bool IsOwnHandler(const struct sigaction &action)
    {
        return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == OnTerminatingSignal;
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
        for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
        {
            struct sigaction current;
            if (!IsTerminating(nSignal) || sigaction(nSignal, nullptr, &current) != 0 ||
                !IsSuiteAction(current, kHandlerFlags) || IsOwnHandler(current))
                continue;
            s_aNext[nSignal] = current;
            s_abChained[nSignal].store(true);
            const struct sigaction action = SuiteAction(OnTerminatingSignal, kHandlerFlags);
            sigaction(nSignal, &action, nullptr);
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
            for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
            {
                struct sigaction current;
                if (s_abChained[nSignal].load() && sigaction(nSignal, nullptr, &current) == 0 && IsOwnHandler(current))
                    sigaction(nSignal, &s_aNext[nSignal], nullptr);
                s_abChained[nSignal].store(false);
            }
        }
    };

    const SUnchainOnUnload s_unchainOnUnload;

    // The process-wide hold, where this copy holds for the process: while any hold lives, the terminating signals
    // are recorded by OnHeldSignal instead of acted on; the last hold puts back what was installed and raises
    // what came. s_bHolding is set before the recorder is installed and cleared after what it stood in front of
    // is back, so that a recorder that finds it clear knows the actions are back.
    std::mutex s_holdMutex;
    int s_nHolds = 0;
    std::atomic<bool> s_bHolding{false};
    struct sigaction s_aHeldActions[kMaxSignal + 1];
    std::atomic<unsigned long long> s_nHeldSignals{0};
    static_assert(std::atomic<bool>::is_always_lock_free, "the hold's state is read in a handler");

    void OnHeldSignal(int nSignal, siginfo_t *, void *pContext)
    {
        if (nSignal == kHoldQuestion)
        {
            *static_cast<SHoldEntry *>(pContext) = OwnHold();
            return;
        }
        const int nSavedErrno = errno;
        bool bRecorded = false;
        if (IsTerminating(nSignal) && s_bHolding.load())
        {
            YOLTOutputStep(EYOLTOutputStep::HoldingSignal, nSignal);
            const unsigned long long nBit = SignalBit(nSignal);
            s_nHeldSignals.fetch_or(nBit);
            // The hold may have ended meanwhile: a record its end did not take goes on from here.
            bRecorded = s_bHolding.load() || !(s_nHeldSignals.fetch_and(~nBit) & nBit);
        }
        // Not held (any more): blocked until this returns, the signal then reaches what the hold's end put back.
        if (!bRecorded)
            raise(nSignal);
        errno = nSavedErrno;
    }

    bool IsOwnRecorder(const struct sigaction &action)
    {
        return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == OnHeldSignal;
    }

    void HoldBegin()
    {
        const std::lock_guard<std::mutex> lock(s_holdMutex);
        if (s_nHolds++ > 0)
            return;
        s_bHolding.store(true);
        const struct sigaction record = SuiteAction(OnHeldSignal, kRecorderFlags);
        for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
        {
            struct sigaction &held = s_aHeldActions[nSignal];
            if (IsTerminating(nSignal) && sigaction(nSignal, nullptr, &held) == 0 &&
                ((held.sa_flags & SA_SIGINFO) || held.sa_handler != SIG_IGN))
                sigaction(nSignal, &record, nullptr);
        }
    }

    void HoldEnd()
    {
        unsigned long long nRaise = 0;
        {
            const std::lock_guard<std::mutex> lock(s_holdMutex);
            if (--s_nHolds > 0)
                return;
            for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
            {
                struct sigaction current;
                if (IsTerminating(nSignal) && sigaction(nSignal, nullptr, &current) == 0 && IsOwnRecorder(current))
                    sigaction(nSignal, &s_aHeldActions[nSignal], nullptr);
            }
            s_bHolding.store(false);
            nRaise = s_nHeldSignals.exchange(0);
        }
        for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
            if (nRaise & SignalBit(nSignal))
                raise(nSignal);
    }

    // The hold this copy holds through: its own, or that of the copy whose actions stand first (the program's
    // copy, which a plug-in's stands in front of, or the one that holds now).
    SHoldEntry ProcessHold()
    {
        for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
        {
            struct sigaction current;
            if (!IsTerminating(nSignal) || sigaction(nSignal, nullptr, &current) != 0)
                continue;
            if (IsOwnRecorder(current))
                return OwnHold();
            if (IsOwnHandler(current))
                return AnswerForHold();
            if (IsSuiteAction(current, kHandlerFlags) || IsSuiteAction(current, kRecorderFlags))
                return Ask(current);
        }
        return OwnHold();
    }
} // namespace

void YOLTHandleSignals()
{
    signal(SIGXFSZ, SIG_IGN);
    for (int nSignal = 1; nSignal <= kMaxSignal; ++nSignal)
    {
        struct sigaction old;
        if (!IsTerminating(nSignal) || sigaction(nSignal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue; // started ignoring it (nohup, a background job): it stays ignored
        const struct sigaction action = SuiteAction(OnTerminatingSignal, kHandlerFlags);
        sigaction(nSignal, &action, nullptr);
    }
}

namespace
{
    // Fills a slot with the temporary's name in fdFolder, or (fdFolder -1) its path; a relative path is kept from
    // the working folder of now, as the program may change folders later.
    int RememberTemporary(int fdFolder, const char *pszPath)
    {
        if (!pszPath || std::strlen(pszPath) >= kMaxPathBytes)
            return -1;
        ChainToProgramHandler();
        const int i = ClaimSlot(s_aSlots);
        if (i < 0)
            return -1;
        STemporarySlot &slot = s_aSlots[i];
        slot.fdFolder = fdFolder;
        slot.acPath[0] = '\0';
        if (fdFolder < 0 && pszPath[0] != '/')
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
} // namespace

int YOLTRememberTemporaryIn(int fdFolder, const char *pszName)
{
    return fdFolder >= 0 ? RememberTemporary(fdFolder, pszName) : -1;
}

int YOLTRememberTemporary(const char *pszPath)
{
    return RememberTemporary(-1, pszPath);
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
    const SHoldEntry hold = ProcessHold();
    m_pfnEnd = hold.pfnEnd;
    hold.pfnBegin();
}

CYOLTSignalHold::~CYOLTSignalHold()
{
    m_pfnEnd();
}
