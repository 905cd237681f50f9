// The child-process runner with real programs: argument vectors, working folders, output, exit states, start
// failures, cancellation and what the child inherits.
#include "ChildProcess.h"

#include "YOLTestChildRun.h"
#include "YOLTestProcessEnded.h"
#include "YOLTSignals.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace yol_process;

namespace
{
    struct SRun
    {
        SChildResult result;
        std::string sOutput;
    };

    SRun Start(SChildRequest request)
    {
        SRun run;
        run.result = RunChild(request, [&](const char *p, std::size_t n) { run.sOutput.append(p, n); });
        return run;
    }

    SRun Start(const std::vector<std::string> &vArgs)
    {
        SChildRequest request;
        request.vArgs = vArgs;
        return Start(request);
    }

    double Seconds(std::chrono::steady_clock::time_point t0)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    // Runs the program from a forked caller that has the suite's signal handlers and ends when the program ends
    // (status 3; 2 when its report cannot be written). Returns the program's output once a whole line has come
    // (empty when none came), and the caller's id (-1 when it could not be started).
    std::string StartInACaller(const SChildRequest &request, pid_t &caller)
    {
        caller = -1;
        int aReport[2];
        if (pipe2(aReport, O_CLOEXEC) != 0)
            return "";
        caller = fork();
        if (caller == 0)
        {
            YOLTHandleSignals();
            std::string sOutput;
            RunChild(request,
                     [&](const char *p, std::size_t n)
                     {
                         sOutput.append(p, n);
                         if (sOutput.find('\n') != std::string::npos &&
                             write(aReport[1], sOutput.data(), sOutput.size()) < 0)
                             _exit(2);
                     });
            _exit(3);
        }
        close(aReport[1]);
        char ac[64] = {};
        const ssize_t nRead = caller > 0 ? read(aReport[0], ac, sizeof(ac) - 1) : -1;
        close(aReport[0]);
        return nRead > 0 ? std::string(ac, std::size_t(nRead)) : std::string();
    }

    double CpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }

    // No child of this process is left, zombie or running.
    bool NoChildLeft()
    {
        int nStatus = 0;
        return waitpid(-1, &nStatus, WNOHANG) < 0 && errno == ECHILD;
    }
}

TEST(ChildProcess, ArgumentsArriveIntactWithoutAShell)
{
    const std::vector<std::string> vArgs = {"printf", "[%s]\n", "a b", "\"quoted\"", "$(touch x)", "`id`", "", "*"};
    const SRun run = Start(vArgs);
    EXPECT_EQ(EChildEnd::Exited, run.result.eEnd);
    EXPECT_EQ(0, run.result.nExitStatus);
    EXPECT_EQ("[a b]\n[\"quoted\"]\n[$(touch x)]\n[`id`]\n[]\n[*]\n", run.sOutput);
    EXPECT_TRUE(NoChildLeft());
}

TEST(ChildProcess, WorkingFolderAndLargeOutput)
{
    yol_test::CScratchDir dir;
    SChildRequest request;
    request.vArgs = {"pwd"};
    request.sWorkingDir = dir.Path();
    const std::string sHere = std::filesystem::current_path().string();
    EXPECT_EQ(std::filesystem::canonical(dir.Path()).string() + "\n", Start(request).sOutput);
    EXPECT_EQ(sHere, std::filesystem::current_path().string()) << "the caller stays where it was";

    // More than a pipe holds: the child is never blocked on a full pipe.
    const SRun big = Start({"head", "-c", "300000", "/dev/zero"});
    EXPECT_EQ(EChildEnd::Exited, big.result.eEnd);
    EXPECT_EQ(300000u, big.sOutput.size());
}

TEST(ChildProcess, ExitStatesAndStartFailures)
{
    const SRun exited = Start({"sh", "-c", "echo out; exit 3"});
    EXPECT_EQ(EChildEnd::Exited, exited.result.eEnd);
    EXPECT_EQ(3, exited.result.nExitStatus);
    EXPECT_EQ("out\n", exited.sOutput);

    const SRun signalled = Start({"sh", "-c", "kill -TERM $$"});
    EXPECT_EQ(EChildEnd::Signalled, signalled.result.eEnd);
    EXPECT_EQ(SIGTERM, signalled.result.nSignal);

    const SRun missing = Start({"/no/such/program"});
    EXPECT_EQ(EChildEnd::NotStarted, missing.result.eEnd);
    EXPECT_EQ(ENOENT, missing.result.nError);
    EXPECT_EQ("", missing.sOutput);

    SChildRequest noFolder;
    noFolder.vArgs = {"pwd"};
    noFolder.sWorkingDir = "/no/such/folder";
    EXPECT_EQ(EChildEnd::NotStarted, Start(noFolder).result.eEnd);
    EXPECT_EQ(EChildEnd::NotStarted, Start(std::vector<std::string>{}).result.eEnd);
    EXPECT_TRUE(NoChildLeft());
}

TEST(ChildProcess, OutputLeftToTheCaller)
{
    SChildRequest request;
    request.vArgs = {"true"};
    request.bCaptureOutput = false;
    bool bCalled = false;
    const SChildResult result = RunChild(request, [&](const char *, std::size_t) { bCalled = true; });
    EXPECT_EQ(EChildEnd::Exited, result.eEnd);
    EXPECT_FALSE(bCalled);
}

// Only standard input, output and error reach the program: no pipe of this process (another compile's, say).
TEST(ChildProcess, NoDescriptorIsInherited)
{
    const int fd = open("/dev/null", O_RDONLY); // not close-on-exec
    ASSERT_GE(fd, 3);
    const SRun run = Start({"sh", "-c", "for f in 3 4 5 6 7 8 9; do [ -e /proc/$$/fd/$f ] && echo $f; done; exit 0"});
    close(fd);
    EXPECT_EQ("", run.sOutput);
}

TEST(ChildProcess, CancelStopsAtOnceThroughTheWakeUpPipe)
{
    int aWake[2];
    ASSERT_EQ(0, pipe2(aWake, O_CLOEXEC));
    std::atomic<bool> bCancel{false};
    SChildRequest request;
    request.vArgs = {"sleep", "10"};
    request.pCancel = &bCancel;
    request.nCancelFd = aWake[0];
    std::thread canceller(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            bCancel = true;
            const char c = 1;
            EXPECT_EQ(1, write(aWake[1], &c, 1));
        });
    const auto t0 = std::chrono::steady_clock::now();
    const SRun run = Start(request);
    const double dSeconds = Seconds(t0);
    canceller.join();
    close(aWake[0]);
    close(aWake[1]);
    EXPECT_EQ(EChildEnd::Cancelled, run.result.eEnd);
    EXPECT_LT(dSeconds, 5.0) << "the cancel ends the ten-second child long before its end";
    EXPECT_TRUE(NoChildLeft()) << "the killed child is reaped";
}

TEST(ChildProcess, CancelFlagAloneIsSeenWithinAPollStep)
{
    std::atomic<bool> bCancel{true};
    SChildRequest request;
    request.vArgs = {"sleep", "10"};
    request.pCancel = &bCancel;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(EChildEnd::Cancelled, Start(request).result.eEnd);
    EXPECT_LT(Seconds(t0), 5.0) << "the cancel ends the ten-second child long before its end";
    EXPECT_TRUE(NoChildLeft());
}

// A child that closes its output and keeps running is waited for without spinning.
TEST(ChildProcess, ClosedOutputDoesNotSpin)
{
    const double dCpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const SRun run = Start({"sh", "-c", "echo early; exec >&-; sleep 0.5; exit 4"});
    EXPECT_GE(Seconds(t0), 0.45);
    EXPECT_EQ(EChildEnd::Exited, run.result.eEnd);
    EXPECT_EQ(4, run.result.nExitStatus);
    EXPECT_EQ("early\n", run.sOutput);
    EXPECT_LT(CpuSeconds() - dCpu0, 0.1) << "the wait did not busy-loop";
}

// A program that starts a helper and waits for it: cancelling ends both when the program has a group of its
// own; without one only the program is killed (which is why the foreground compile asks for a group).
TEST(ChildProcess, CancelEndsTheProgramsOwnProcessGroup)
{
    for (const bool bGroup : {true, false})
    {
        int aWake[2];
        ASSERT_EQ(0, pipe2(aWake, O_CLOEXEC));
        std::atomic<bool> bCancel{false};
        SChildRequest request;
        request.vArgs = {"sh", "-c", "sleep 1000 & echo $!; wait"};
        request.pCancel = &bCancel;
        request.nCancelFd = aWake[0];
        request.bOwnProcessGroup = bGroup;
        std::string sOutput;
        pid_t helper = 0;
        const SChildResult result = RunChild(request,
                                             [&](const char *p, std::size_t n)
                                             {
                                                 sOutput.append(p, n);
                                                 if (sOutput.find('\n') == std::string::npos || bCancel)
                                                     return;
                                                 helper = pid_t(std::stol(sOutput));
                                                 bCancel = true; // the helper runs: cancel now
                                                 const char c = 1;
                                                 EXPECT_EQ(1, write(aWake[1], &c, 1));
                                             });
        close(aWake[0]);
        close(aWake[1]);
        EXPECT_EQ(EChildEnd::Cancelled, result.eEnd) << bGroup;
        ASSERT_GT(helper, 0) << bGroup;
        if (bGroup)
            EXPECT_TRUE(yol_test::ProcessEnded(helper)) << "the program's helper ended with it";
        else
            EXPECT_FALSE(yol_test::ProcessEnded(helper, 1)) << "the program's helper outlives it";
        if (!bGroup)
            kill(helper, SIGKILL);
        EXPECT_TRUE(NoChildLeft());
    }
}

// A program that leaves a helper behind and ends: with a group of its own the helper ends with it, and its
// output up to its end is all there.
TEST(ChildProcess, TheProgramsEndEndsItsOwnProcessGroup)
{
    SChildRequest request;
    request.vArgs = {"sh", "-c", "sleep 1000 & echo $!; echo done"};
    request.bOwnProcessGroup = true;
    const SRun run = Start(request);
    EXPECT_EQ(EChildEnd::Exited, run.result.eEnd);
    std::istringstream lines(run.sOutput);
    std::string sHelper, sDone;
    lines >> sHelper >> sDone;
    EXPECT_EQ("done", sDone) << run.sOutput;
    ASSERT_FALSE(sHelper.empty());
    const pid_t helper = pid_t(std::stol(sHelper));
    EXPECT_TRUE(yol_test::ProcessEnded(helper)) << "the helper outlives the program";
    if (!yol_test::ProcessEnded(helper, 1))
        kill(helper, SIGKILL);
    EXPECT_TRUE(NoChildLeft());
}

// A caller ended by SIGTERM, SIGINT or SIGHUP while its program runs in a group of its own: the program and what
// it started end with it.
TEST(ChildProcess, ACallerEndedByASignalTakesTheProgramsGroupWithIt)
{
    for (const int nSignal : {SIGTERM, SIGINT, SIGHUP})
    {
        SChildRequest request;
        request.vArgs = {"sh", "-c", "sleep 1000 & echo $$ $!; wait"};
        request.bOwnProcessGroup = true;
        pid_t caller = -1;
        const std::string sLine = StartInACaller(request, caller);
        ASSERT_GT(caller, 0);
        ASSERT_FALSE(sLine.empty());
        pid_t program = 0, helper = 0;
        std::istringstream(sLine) >> program >> helper;
        ASSERT_GT(program, 0);
        ASSERT_GT(helper, 0);
        kill(caller, nSignal);
        int nStatus = 0;
        ASSERT_EQ(caller, waitpid(caller, &nStatus, 0));
        EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == nSignal) << nSignal << " " << nStatus;
        EXPECT_TRUE(yol_test::ProcessEnded(program)) << "the program outlives its caller, signal " << nSignal;
        EXPECT_TRUE(yol_test::ProcessEnded(helper)) << "the program's helper outlives its caller, signal " << nSignal;
        for (const pid_t pid : {program, helper})
            if (!yol_test::ProcessEnded(pid, 1))
                kill(pid, SIGKILL);
    }
}

// A caller ended by a signal the moment its program starts, before it may have listed the program's group: the
// program, which sends the signal as its first act, still ends with it. Rounds, as the moment is the machine's.
TEST(ChildProcess, ACallerSignalledAsItsProgramStartsTakesTheProgramsGroupWithIt)
{
    yol_test::CScratchDir dir;
    const std::string sPidFile = dir / "program";
    for (int nRound = 0; nRound < 20; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        std::filesystem::remove(sPidFile);
        SChildRequest request;
        request.vArgs = {"sh", "-c", "echo $$ >\"$0.new\" && mv \"$0.new\" \"$0\"; kill -TERM $PPID; exec sleep 1000",
                         sPidFile};
        request.bOwnProcessGroup = true;
        pid_t caller = -1;
        StartInACaller(request, caller);
        ASSERT_GT(caller, 0);
        int nStatus = 0;
        ASSERT_EQ(caller, waitpid(caller, &nStatus, 0));
        EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGTERM) << nStatus;
        const pid_t program = pid_t(std::atol(yol_test::ReadFileBytes(sPidFile).c_str()));
        ASSERT_GT(program, 0);
        EXPECT_TRUE(yol_test::ProcessEnded(program)) << "the program outlives its caller";
        if (!yol_test::ProcessEnded(program, 1))
            kill(program, SIGKILL);
    }
}

// A program reaped by someone else (here the system, as the caller ignores SIGCHLD): its id, and so its group id,
// may name another's by then, so nothing is killed by it. The helper the program left in its group shows it.
TEST(ChildProcess, AGroupIsKilledOnlyWhileItsProgramIsKnownUnreaped)
{
    const std::string sResult = yol_test::RunInChild(
        []
        {
            signal(SIGCHLD, SIG_IGN);
            SChildRequest request;
            request.vArgs = {"sh", "-c", "sleep 1000 & echo $!"};
            request.bOwnProcessGroup = true;
            const SRun run = Start(request);
            return std::to_string(int(run.result.eEnd)) + " " + std::to_string(run.result.nError) + " " + run.sOutput;
        });
    int nEnd = -1, nError = 0;
    pid_t helper = 0;
    std::istringstream(sResult) >> nEnd >> nError >> helper;
    EXPECT_EQ(int(EChildEnd::Failed), nEnd) << sResult;
    EXPECT_EQ(ECHILD, nError) << sResult;
    ASSERT_GT(helper, 0) << sResult;
    EXPECT_FALSE(yol_test::ProcessEnded(helper, 1)) << "a group was killed after its program was reaped";
    kill(helper, SIGKILL);
}

TEST(ChildProcess, OwnProcessGroupReadsNoTerminal)
{
    SChildRequest request;
    request.vArgs = {"sh", "-c", "cat; read -r pid name state ppid group rest </proc/$$/stat; echo end $group $$"};
    request.bOwnProcessGroup = true;
    const SRun run = Start(request);
    EXPECT_EQ(EChildEnd::Exited, run.result.eEnd);
    // cat met the end of /dev/null at once; the shell leads its own group.
    std::istringstream words(run.sOutput);
    std::string sEnd, sGroup, sPid;
    words >> sEnd >> sGroup >> sPid;
    EXPECT_EQ("end", sEnd) << run.sOutput;
    EXPECT_EQ(sPid, sGroup);
}

// Started by fork and exec so that it ends with its caller, a program gets what a spawned one gets: the same
// results, output and start failures, on any thread of the caller.
TEST(ChildProcess, AProgramThatEndsWithItsCallerStartsAsAnyOther)
{
    yol_test::CScratchDir dir;
    const std::string sNotRunnable = dir / "not-runnable";
    ASSERT_TRUE(yol_test::WriteFileBytes(sNotRunnable, "#!/bin/sh\necho never\n"));
    const int fd = open("/dev/null", O_RDONLY); // not close-on-exec
    ASSERT_GE(fd, 3);
    const auto request = [](std::vector<std::string> vArgs, std::string sDir = "", bool bGroup = false)
    {
        SChildRequest r;
        r.vArgs = std::move(vArgs);
        r.sWorkingDir = std::move(sDir);
        r.bOwnProcessGroup = bGroup;
        return r;
    };
    const SChildRequest aRequests[] = {
        request({"printf", "[%s]\n", "a b", "\"quoted\"", "$(touch x)", "", "*"}),
        request({"pwd"}, dir.Path()),
        request({"sh", "-c", "echo out; exit 3"}),
        request({"sh", "-c", "kill -TERM $$"}),
        request({"sh", "-c", "for f in 3 4 5 6 7 8 9; do [ -e /proc/$$/fd/$f ] && echo $f; done; exit 0"}),
        request({"sh", "-c", "cat; read -r pid name state ppid group rest </proc/$$/stat; [ $group = $$ ] && echo own"},
                "", true),
        request({"/no/such/program"}),
        request({"no-such-program-on-the-path"}),
        request({sNotRunnable}),
        request({"pwd"}, "/no/such/folder"),
        request({}),
    };
    for (const SChildRequest &spawned : aRequests)
    {
        SChildRequest forked = spawned;
        forked.bEndWithCaller = true;
        const SRun a = Start(spawned);
        SRun b;
        std::thread([&] { b = Start(forked); }).join();
        const std::string sWhat = spawned.vArgs.empty() ? "no arguments" : spawned.vArgs.back();
        EXPECT_EQ(int(a.result.eEnd), int(b.result.eEnd)) << sWhat;
        EXPECT_EQ(a.result.nExitStatus, b.result.nExitStatus) << sWhat;
        EXPECT_EQ(a.result.nSignal, b.result.nSignal) << sWhat;
        EXPECT_EQ(a.result.nError, b.result.nError) << sWhat;
        EXPECT_EQ(a.sOutput, b.sOutput) << sWhat;
    }
    close(fd);
    EXPECT_TRUE(NoChildLeft());
}

// A caller killed outright (SIGKILL: none of its handlers runs) while a program that ends with it runs: the program
// gets SIGTERM, so that a program of the suite can remove its scratch files, and ends.
TEST(ChildProcess, ACallerKilledOutrightEndsItsProgram)
{
    yol_test::CScratchDir dir;
    const std::string sSeen = dir / "seen";
    SChildRequest request;
    request.vArgs = {"sh", "-c", "trap 'echo $1 >\"$0\"; kill $!; exit 0' TERM; sleep 1000 & echo $$; wait", sSeen,
                     "TERM"};
    request.bOwnProcessGroup = true;
    request.bEndWithCaller = true;
    pid_t caller = -1;
    const std::string sLine = StartInACaller(request, caller);
    ASSERT_GT(caller, 0);
    ASSERT_FALSE(sLine.empty());
    const pid_t program = pid_t(std::atol(sLine.c_str()));
    ASSERT_GT(program, 0);
    const yol_test::CProcessWatch watch(program);
    ASSERT_TRUE(watch.Watching()) << "no pidfd: " << strerror(errno);

    ASSERT_EQ(0, kill(caller, SIGKILL));
    int nStatus = 0;
    ASSERT_EQ(caller, waitpid(caller, &nStatus, 0));
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL) << nStatus;
    const bool bEnded = watch.Ends();
    EXPECT_TRUE(bEnded) << "the program outlived its caller";
    EXPECT_EQ("TERM\n", yol_test::ReadFileBytes(sSeen));
    // The program's sleep too: the shell's kill can reach it before it has put the shell's trap aside, and a sleep
    // left behind would hold the test's output open.
    kill(-program, SIGKILL);
}
