// The end of a program's run: lost standard output is reported on standard error and fails the run; names
// from files print on one line.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "YOLTPrintable.h"
#include "YOLTStandardStreams.h"

namespace
{
    struct SEnd
    {
        int nStatus = -1;
        std::string sErr;
    };

    // A child that prints a line to standard output opened as sStdout (closed when empty) and ends its run
    // through the helper with status nStatus.
    SEnd RunChild(const char *pszStdout, int nStatus)
    {
        int aErr[2];
        if (pipe(aErr) != 0)
            return {};
        fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0)
        {
            dup2(aErr[1], 2);
            close(aErr[0]);
            close(aErr[1]);
            if (*pszStdout)
            {
                const int fd = open(pszStdout, O_WRONLY);
                dup2(fd, 1);
                close(fd);
            }
            else
                close(1);
            printf("a line of output\n");
            _exit(YOLTFinishStandardStreams("prog", nStatus));
        }
        close(aErr[1]);
        SEnd r;
        char ac[512];
        for (ssize_t n; (n = read(aErr[0], ac, sizeof(ac))) > 0;)
            r.sErr.append(ac, size_t(n));
        close(aErr[0]);
        int nRaw = 0;
        waitpid(pid, &nRaw, 0);
        r.nStatus = WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
        return r;
    }
} // namespace

TEST(StandardStreams, lost_output_fails_the_run_with_a_message)
{
    const struct
    {
        const char *pszStdout;
        int nStatus;
        int nExpected;
        const char *pszErr;
    } aCases[] = {
        {"/dev/null", 0, 0, ""},
        {"/dev/null", 3, 3, ""},
        {"/dev/full", 0, 1, "prog: cannot write standard output: No space left on device\n"},
        {"/dev/full", 2, 2, "prog: cannot write standard output: No space left on device\n"},
        {"", 0, 1, "prog: cannot write standard output: Bad file descriptor\n"},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(std::string("stdout ") + (*c.pszStdout ? c.pszStdout : "closed"));
        const SEnd r = RunChild(c.pszStdout, c.nStatus);
        EXPECT_EQ(r.nStatus, c.nExpected);
        EXPECT_EQ(r.sErr, c.pszErr);
    }
}

TEST(StandardStreams, names_print_with_control_characters_escaped)
{
    EXPECT_EQ(YOLTPrintableText("n\nError: injected"), "n\\nError: injected");
    EXPECT_EQ(YOLTPrintableText("a\tb\rc\x01\x7f"), "a\\tb\\rc\\x01\\x7f");
    EXPECT_EQ(YOLTPrintableText("Kugel \xc3\xa4 \\ \"q\""), "Kugel \xc3\xa4 \\ \"q\"");
    EXPECT_EQ(YOLTPrintableText(static_cast<const char *>(nullptr)), "");
}
