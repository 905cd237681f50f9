// A piece of a test run in a forked child process, its text carried back through a pipe: for pieces that
// change what the process may do (its user, its file size limit) without changing the test process.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace yol_test
{
    // Runs fnPiece in a forked child and returns the text it returns. The child ends with _exit(0) once the
    // text is written, running none of this process's clean-up. Without a pipe or a child, or where the child
    // does not end normally, the result is a text that says so.
    inline std::string RunInChild(const std::function<std::string()> &fnPiece)
    {
        int aPipe[2];
        if (pipe(aPipe) != 0)
            return "no pipe for the child";
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(aPipe[0]);
            const std::string sResult = fnPiece();
            for (size_t nDone = 0; nDone < sResult.size();)
            {
                const ssize_t n = write(aPipe[1], sResult.data() + nDone, sResult.size() - nDone);
                if (n <= 0)
                    break;
                nDone += size_t(n);
            }
            _exit(0);
        }
        close(aPipe[1]);
        if (pid < 0)
        {
            close(aPipe[0]);
            return "no child process";
        }
        std::string sResult;
        char ac[4096];
        for (ssize_t n; (n = read(aPipe[0], ac, sizeof(ac))) != 0;)
        {
            if (n > 0)
                sResult.append(ac, size_t(n));
            else if (errno != EINTR)
                break;
        }
        close(aPipe[0]);
        int nStatus = 0;
        while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR)
        {
        }
        return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 ? sResult : "the child did not end normally";
    }
} // namespace yol_test
