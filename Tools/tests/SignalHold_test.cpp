// Terminating signals and a commit: every signal that another process or the terminal sends waits until the files
// are whole and the temporaries gone, then ends the program; none is lost, whichever thread or copy of the
// library holds it, and a second one never cuts the handling of the first short.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTSignals.h"
#include "YOLTestFullDisk.h"
#include "YOLTestScratch.h"

using yol_test::ReadFileBytes;
using yol_test::WriteFileBytes;

namespace
{
    // "TERM", "XCPU", "RTMIN+1".
    std::string SignalName(int nSignal)
    {
        if (nSignal >= SIGRTMIN && nSignal <= SIGRTMAX)
            return "RTMIN+" + std::to_string(nSignal - SIGRTMIN);
        const char *pszName = sigabbrev_np(nSignal);
        return pszName ? pszName : std::to_string(nSignal);
    }

    // How a child ended and what it reported before.
    struct SEnd
    {
        std::string sHow; // "<signal name>", or "exit <status>"
        std::string sReport;
    };

    // Runs fnChild in a forked child, which reports through the descriptor it is given and ends however it ends
    // (returning from fnChild: exit 0). A core dump is not written.
    SEnd RunChild(const std::function<void(int fdReport)> &fnChild)
    {
        int aPipe[2];
        if (pipe(aPipe) != 0)
            return {"no pipe", ""};
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(aPipe[0]);
            const rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            fnChild(aPipe[1]);
            _exit(0);
        }
        close(aPipe[1]);
        SEnd end;
        char ac[256];
        for (ssize_t n; (n = read(aPipe[0], ac, sizeof(ac))) != 0;)
            if (n > 0)
                end.sReport.append(ac, size_t(n));
            else if (errno != EINTR)
                break;
        close(aPipe[0]);
        int nStatus = 0;
        while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR)
        {
        }
        end.sHow =
            WIFSIGNALED(nStatus) ? SignalName(WTERMSIG(nStatus)) : "exit " + std::to_string(WEXITSTATUS(nStatus));
        return end;
    }

    void Report(int fd, const char *pszText)
    {
        (void)!write(fd, pszText, std::strlen(pszText));
    }

    // Signals whose default action ends a program and that a user, another process or a limit sends: those of a
    // terminal and a session, a CPU-time limit, a power failure, a descriptor's I/O, a real-time one.
    std::vector<int> Terminating()
    {
        return {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,      SIGVTALRM,
                SIGPROF, SIGPIPE, SIGXCPU, SIGPWR,  SIGIO,   SIGSTKFLT, SIGRTMIN + 1, SIGRTMAX};
    }

    // As a program started from a terminal, whatever the test program was started with; then the suite's handling.
    void AsAProgram()
    {
        for (const int nSignal : Terminating())
            signal(nSignal, SIG_DFL);
        YOLTHandleSignals();
    }

    int g_nSignal = 0;
    std::atomic<bool> g_bSent{false};

    // Sends g_nSignal to the process once, from the saving thread, while a file is half written in place.
    void SendHalfway(EYOLTOutputStep eStep, int)
    {
        if (eStep == EYOLTOutputStep::WritingInPlace && !g_bSent.exchange(true))
            kill(getpid(), g_nSignal);
    }
} // namespace

// A program saving a header (replaced by a rename) and a hard-linked model (written in place) together gets a
// signal while the model is half written: the commit ends whole, the old header kept meanwhile under the
// temporary's name is gone, and then the program ends by that signal.
TEST(SignalHold, every_terminating_signal_waits_until_the_commit_is_whole)
{
    const std::string sOldModel(3 << 20, 'o'), sNewModel(5 << 19, 'n');
    for (const int nSignal : Terminating())
    {
        SCOPED_TRACE(SignalName(nSignal));
        const yol_test::CScratchDir dir;
        ASSERT_TRUE(WriteFileBytes(dir / "scene.h", "old header\n"));
        ASSERT_TRUE(WriteFileBytes(dir / "scene.mek", sOldModel));
        ASSERT_EQ(link((dir / "scene.mek").c_str(), (dir / "scene.mek.link").c_str()), 0);
        const SEnd end = RunChild(
            [&](int fdReport)
            {
                AsAProgram();
                g_nSignal = nSignal;
                YOLTSetOutputStepHook(SendHalfway);
                CYOLTOutputFile header, model;
                if (!header.Open((dir / "scene.h").c_str()) || !header.Write("new header\n", 11) ||
                    !model.Open((dir / "scene.mek").c_str()) || !model.Write(sNewModel.data(), sNewModel.size()))
                    return Report(fdReport, "not opened");
                CYOLTOutputFile *apFiles[] = {&header, &model};
                Report(fdReport, CYOLTOutputFile::CommitTogether(apFiles, 2) ? "committed, " : "failed, ");
                Report(fdReport, g_bSent ? "not ended by the signal" : "no signal sent");
            });
        EXPECT_EQ(end.sHow, SignalName(nSignal)) << end.sReport;
        EXPECT_EQ(ReadFileBytes(dir / "scene.h"), "new header\n");
        EXPECT_TRUE(ReadFileBytes(dir / "scene.mek") == sNewModel) << "the model is whole";
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"scene.h", "scene.mek", "scene.mek.link"}))
            << "no temporary left";
    }
}

// A plug-in's copy of the library holds the signals while its host's copy holds them too, in either order: a
// signal that comes after the first hold ended waits for the second, and ends the program when it ends.
TEST(SignalHold, a_plug_in_and_its_host_holding_at_once_end_the_program_after_both)
{
    for (const bool bHostFirst : {true, false})
    {
        SCOPED_TRACE(bHostFirst ? "the host's hold first" : "the plug-in's hold first");
        const SEnd end = RunChild(
            [&](int fdReport)
            {
                AsAProgram();
                void *pModule = dlopen(YOL_SAVING_MODULE, RTLD_NOW | RTLD_LOCAL);
                auto pfnHold =
                    pModule ? reinterpret_cast<void (*)(int)>(dlsym(pModule, "YOLTestHoldThroughModule")) : nullptr;
                if (!pfnHold)
                    return Report(fdReport, "no module");
                auto *pHost = bHostFirst ? new CYOLTSignalHold : nullptr;
                pfnHold(1);
                if (!bHostFirst)
                    pHost = new CYOLTSignalHold;
                // The first hold ends; the second still holds.
                if (bHostFirst)
                    delete pHost;
                else
                    pfnHold(0);
                kill(getpid(), SIGTERM);
                Report(fdReport, "held, ");
                if (bHostFirst)
                    pfnHold(0);
                else
                    delete pHost;
                Report(fdReport, "not ended by the signal");
            });
        EXPECT_EQ(end.sHow, "TERM");
        EXPECT_EQ(end.sReport, "held, ");
    }
}

namespace
{
    pthread_t g_other;
    std::atomic<bool> g_bSecondSent{false};

    // In the handler of the first SIGTERM, before it has dealt with any file: the same signal reaches another
    // thread, and this handler goes no further.
    void SecondSignalToTheOtherThread(EYOLTOutputStep eStep, int nSignal)
    {
        if (eStep != EYOLTOutputStep::HandlingSignal || g_bSecondSent.exchange(true))
            return;
        pthread_kill(g_other, nSignal);
        for (;;)
            pause();
    }
} // namespace

// The user presses Ctrl-C twice, or a session ends with SIGTERM twice, while a temporary exists: the second signal
// reaches another thread while the first one's handler runs. The program ends by the signal with the temporary
// removed, whichever handler removes it.
TEST(SignalHold, a_second_signal_while_the_first_is_handled_leaves_no_temporary)
{
    for (const int nSignal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(sigabbrev_np(nSignal));
        const yol_test::CScratchDir dir;
        ASSERT_TRUE(WriteFileBytes(dir / "model.mek", "old model\n"));
        const SEnd end = RunChild(
            [&](int fdReport)
            {
                AsAProgram();
                CYOLTOutputFile file;
                if (!file.Open((dir / "model.mek").c_str()) || !file.Write("new model\n", 10) || !file.Finish())
                    return Report(fdReport, "not written");
                int aReady[2];
                if (pipe(aReady) != 0 || pthread_create(
                                             &g_other, nullptr,
                                             [](void *pReady) -> void *
                                             {
                                                 (void)!write(*static_cast<int *>(pReady), "r", 1);
                                                 for (;;)
                                                     pause();
                                             },
                                             &aReady[1]) != 0)
                    return Report(fdReport, "no thread");
                char c;
                (void)!read(aReady[0], &c, 1);
                Report(fdReport, "temporary written, ");
                YOLTSetOutputStepHook(SecondSignalToTheOtherThread);
                raise(nSignal);
                Report(fdReport, "not ended by the signal");
            });
        EXPECT_EQ(end.sHow, sigabbrev_np(nSignal)) << end.sReport;
        EXPECT_EQ(end.sReport, "temporary written, ");
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), std::set<std::string>{"model.mek"}) << "no temporary left";
        EXPECT_EQ(ReadFileBytes(dir / "model.mek"), "old model\n");
    }
}

namespace
{
    // The hold test's two pipes: the recorder on the other thread says it runs, and waits until the hold ended.
    int g_aRecording[2], g_aHoldEnded[2];

    void RecordOnlyOnceTheHoldEnded(EYOLTOutputStep eStep, int)
    {
        if (eStep != EYOLTOutputStep::HoldingSignal)
            return;
        char c = 0;
        (void)!write(g_aRecording[1], "r", 1);
        (void)!read(g_aHoldEnded[0], &c, 1);
    }
} // namespace

// A signal that reaches another thread just as the last hold ends: its recorder runs on while the hold's end puts
// the handlers back and raises what it found. The signal is not lost: with no hold begun meanwhile, the program ends
// by it as soon as that thread goes on.
TEST(SignalHold, a_signal_that_comes_as_the_hold_ends_is_not_lost)
{
    const SEnd end = RunChild(
        [](int fdReport)
        {
            AsAProgram();
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            if (pipe(g_aRecording) != 0 || pipe(g_aHoldEnded) != 0)
                return Report(fdReport, "no pipes");
            // The other thread takes SIGTERM only while it waits for it, so that the signal comes when it waits.
            pthread_sigmask(SIG_BLOCK, &term, nullptr);
            pthread_t other;
            static int s_fdReport;
            s_fdReport = fdReport;
            if (pthread_create(
                    &other, nullptr,
                    [](void *) -> void *
                    {
                        sigset_t none;
                        sigemptyset(&none);
                        sigsuspend(&none);
                        // Back from the recorder: a signal it passed on comes now, as this thread takes it again.
                        sigset_t term;
                        sigemptyset(&term);
                        sigaddset(&term, SIGTERM);
                        pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
                        Report(s_fdReport, "not ended by the signal");
                        return nullptr;
                    },
                    nullptr) != 0)
                return Report(fdReport, "no thread");
            YOLTSetOutputStepHook(RecordOnlyOnceTheHoldEnded);
            {
                CYOLTSignalHold hold;
                pthread_kill(other, SIGTERM);
                char c = 0;
                (void)!read(g_aRecording[0], &c, 1); // the recorder runs on the other thread
            }
            Report(fdReport, "hold ended, ");
            (void)!write(g_aHoldEnded[1], "e", 1);
            pthread_join(other, nullptr);
        });
    EXPECT_EQ(end.sHow, "TERM") << end.sReport;
    EXPECT_EQ(end.sReport, "hold ended, ");
}
