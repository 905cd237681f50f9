// A scratch folder in the temporary folder, removed by its owner or, once the program has ended however it ended,
// by a watcher process that sees a pipe close.
#include "ScratchFolder.h"

#include "ForkedChild.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace
{
    // Rounds over the folder before it counts as one that cannot be removed: a program killed just then may
    // have put a last file in it while the first round read it.
    constexpr int kMaxRounds = 8;

    // Removes the folder's entries, then the folder, if the name still names it. Only system calls: the watcher
    // runs it in a child of a program with threads.
    void RemoveFolder(int fdParent, int fdFolder, const char *pszName)
    {
        struct stat own, named;
        if (fstat(fdFolder, &own) != 0)
            return;
        for (int nRound = 0; nRound < kMaxRounds; ++nRound)
        {
            alignas(8) char acEntries[4096];
            if (lseek(fdFolder, 0, SEEK_SET) != 0)
                return;
            for (ssize_t n; (n = getdents64(fdFolder, acEntries, sizeof acEntries)) > 0;)
                for (ssize_t nAt = 0; nAt < n;)
                {
                    const auto *pEntry = reinterpret_cast<const dirent64 *>(acEntries + nAt);
                    nAt += pEntry->d_reclen;
                    const char *pszEntry = pEntry->d_name;
                    if (std::strcmp(pszEntry, ".") == 0 || std::strcmp(pszEntry, "..") == 0)
                        continue;
                    if (unlinkat(fdFolder, pszEntry, 0) != 0 && errno == EISDIR)
                        unlinkat(fdFolder, pszEntry, AT_REMOVEDIR);
                }
            // Another folder that took the name meanwhile is not this one's to remove.
            if (fstatat(fdParent, pszName, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != own.st_dev ||
                named.st_ino != own.st_ino)
                return;
            if (unlinkat(fdParent, pszName, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
                return;
        }
    }

    // Closes every descriptor but the three kept (close_range where the kernel has it).
    void CloseAllBut(int a, int b, int c)
    {
        int aKeep[] = {a, b, c};
        std::sort(aKeep, aKeep + 3);
        unsigned nFrom = 0;
        for (const int fd : aKeep)
        {
            if (unsigned(fd) > nFrom && close_range(nFrom, unsigned(fd) - 1, 0) != 0)
                for (unsigned n = nFrom; n < unsigned(fd); ++n)
                    close(int(n));
            nFrom = unsigned(fd) + 1;
        }
        if (close_range(nFrom, ~0U, 0) != 0)
            for (unsigned n = nFrom; n < 65536; ++n)
                close(int(n));
    }

    // The watcher, in the child: waits for the pipe to close, removes the folder and ends. Only system calls.
    // It starts with every signal blocked: none of the program's handlers runs here, and a terminal's interrupt
    // sent to the program's group just then does not end it.
    [[noreturn]] void Watch(int fdRead, int fdParent, int fdFolder, const char *pszName)
    {
        setpgid(0, 0);
        yol_process::PutHandlersAside();
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = SIG_IGN;
        for (const int nSignal : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE})
            sigaction(nSignal, &action, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Nothing of the program's stays open here (its display, its pipes, its standard streams), so that
        // nobody waits for this process to let go of one.
        CloseAllBut(fdRead, fdParent, fdFolder);
        for (char c;;)
        {
            const ssize_t n = read(fdRead, &c, 1);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
        }
        RemoveFolder(fdParent, fdFolder, pszName);
        _exit(0);
    }
}

yol_process::CScratchFolder::CScratchFolder(const std::string &sStem)
{
    const char *pszTemp = std::getenv("TMPDIR");
    const std::string sTemp = pszTemp && *pszTemp ? pszTemp : "/tmp";
    std::string sTemplate = sTemp + "/" + sStem + "-XXXXXX";
    if (!mkdtemp(&sTemplate[0]))
    {
        m_nError = errno;
        return;
    }
    m_sPath = sTemplate;
    m_sName = sTemplate.substr(sTemplate.rfind('/') + 1);
    m_fdParent = open(sTemp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fdParent >= 0)
        m_fdFolder = openat(m_fdParent, m_sName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fdFolder < 0)
    {
        m_nError = errno;
        rmdir(m_sPath.c_str());
        m_sPath.clear();
        return;
    }
    StartWatcher();
}

void yol_process::CScratchFolder::StartWatcher()
{
    int aPipe[2];
    if (pipe2(aPipe, O_CLOEXEC) != 0)
        return;
    sigset_t all, mask;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &mask);
    const pid_t pid = fork();
    if (pid == 0)
        Watch(aPipe[0], m_fdParent, m_fdFolder, m_sName.c_str());
    // Its own group already when the program learns its id, whichever process runs first.
    if (pid > 0)
        setpgid(pid, pid);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    close(aPipe[0]);
    if (pid < 0)
    {
        close(aPipe[1]);
        return;
    }
    m_Watcher = pid;
    m_fdWatch = aPipe[1];
}

yol_process::CScratchFolder::~CScratchFolder()
{
    if (m_fdFolder >= 0)
        RemoveFolder(m_fdParent, m_fdFolder, m_sName.c_str());
    if (m_fdWatch >= 0)
        close(m_fdWatch);
    if (m_Watcher > 0)
        while (waitpid(m_Watcher, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    for (const int fd : {m_fdFolder, m_fdParent})
        if (fd >= 0)
            close(fd);
}
