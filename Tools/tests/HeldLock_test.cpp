// The watcher of the lock-notice tests: once it sees a program wait for the lock it holds, it judges what the
// program said by everything the program wrote before it waited, whenever the watcher happened to look.
#include "YOLTestHeldLock.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace
{
    constexpr const char *kNotice = "Waiting for another save of held to end ...\n";

    // A process that waits for the save lock on sPath, as a save that found it held does, and ends once it has it.
    pid_t StartWaiter(const std::string &sPath)
    {
        const pid_t pid = fork();
        if (pid == 0)
        {
            const yol_test::CHeldLock lock(sPath);
            _exit(lock.Held() ? 0 : 1);
        }
        return pid;
    }
} // namespace

TEST(HeldLock, a_program_seen_waiting_is_judged_by_all_it_wrote_before_it_waited)
{
    const struct
    {
        const char *pszName;
        std::string sWritten; // what the program wrote before it waited
        bool bRead;           // already read by the runner when the watcher first looks
        bool bTold;
    } aCases[] = {
        {"the notice, still in the pipe", kNotice, false, true},
        {"the notice, already read", kNotice, true, true},
        {"the notice among other lines, still in the pipe", std::string("Saving ...\n") + kNotice, false, true},
        {"nothing", "", false, false},
        {"other words", "Saving ...\n", false, false},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "held", "old"));
        yol_test::CLockHeldUntilAProgramWaits lock(dir / "held", kNotice);
        ASSERT_TRUE(lock.Held());
        int aPipe[2];
        ASSERT_EQ(pipe2(aPipe, O_CLOEXEC), 0);
        yol_test::SRun r;
        if (c.bRead)
            r.sOut = c.sWritten;
        else
            ASSERT_EQ(write(aPipe[1], c.sWritten.data(), c.sWritten.size()), ssize_t(c.sWritten.size()));
        const pid_t pid = StartWaiter(dir / "held");
        ASSERT_GT(pid, 0);

        // The watcher is called as the runner calls it while the program runs, without reading the pipe itself.
        yol_test::CRunSoFar run(pid, aPipe[0], -1, r);
        const yol_test::FnWatchRun fnWatch = lock.Watcher();
        while (lock.Held())
        {
            fnWatch(run);
            usleep(1000);
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        close(aPipe[0]);
        close(aPipe[1]);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the program got the lock once given back";
        EXPECT_TRUE(lock.Waited());
        EXPECT_EQ(lock.ToldWhileHeld(), c.bTold);
        EXPECT_EQ(r.sOut, c.sWritten);
    }
}
