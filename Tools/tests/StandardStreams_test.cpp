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

// What a terminal would act on or show hidden: C1 controls, the controls that reorder text, and bytes that are
// not UTF-8. Valid UTF-8 around and between them stays.
TEST(StandardStreams, names_print_with_hidden_controls_and_stray_bytes_escaped)
{
    const struct
    {
        std::string sIn;
        const char *pszOut;
    } aCases[] = {
        {"C1 \xc2\x80 \xc2\x85 \xc2\x9b[2J \xc2\x9f", "C1 \\u0080 \\u0085 \\u009b[2J \\u009f"},
        {"\xc2\xa0 \xc2\xa9", "\xc2\xa0 \xc2\xa9"}, // U+00A0 and U+00A9 are text
        {"abc\xe2\x80\xaetxt.exe", "abc\\u202etxt.exe"},
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "\\u202a\\u202b\\u202c\\u202d"},
        {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\u200e\\u200f\\u061c"},
        {"\xe2\x80\x8d \xe2\x81\xa0 \xe2\x80\xaf", "\xe2\x80\x8d \xe2\x81\xa0 \xe2\x80\xaf"}, // not controls
        {"\xe6\x97\xa5\xf0\x9f\x98\x80", "\xe6\x97\xa5\xf0\x9f\x98\x80"},
        // Bytes outside well-formed sequences, one escape each.
        {"'\xff\xfe' x", "'\\xff\\xfe' x"},
        {"\x85 \x9b \xc3", "\\x85 \\x9b \\xc3"},
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},                   // overlong
        {"\xed\xa0\x80 \xf4\x90\x80\x80", "\\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"}, // surrogate, above U+10FFFF
        {"\xe2\x80", "\\xe2\\x80"},                                                // cut at the end
        {std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(YOLTPrintableText(c.sIn), c.pszOut) << c.pszOut;
}
