// Runs a program of the suite as a user would (argument vector, working folder, extra environment, a HOME of its
// own) and captures its exit status, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "YOLTestTempFolder.h"

namespace yol_test
{
    struct SRun
    {
        int nStatus = -1; // exit status; -1 when the program did not exit normally or could not start
        std::string sOut;
        std::string sErr;
    };

    struct SRunOptions
    {
        std::string sDir;                                      // working folder; empty keeps the caller's
        std::vector<std::pair<std::string, std::string>> vEnv; // set (or, with an empty value, unset)
        std::string sStdin;                                    // fed to standard input, then closed
    };

    // What a watcher sees of a program while it runs: its process id and its output so far. A watcher that judges
    // the output by the program's state (it waits for something, say) looks at the state first and then drains: what
    // the program wrote before it came to that state is then in Out() and Err(), whenever the test looked.
    class CRunSoFar
    {
    public:
        CRunSoFar(pid_t pid, int fdOut, int fdErr, SRun &r) : m_pid(pid), m_afd{fdOut, fdErr}, m_r(r) {}

        pid_t Pid() const { return m_pid; }
        const std::string &Out() const { return m_r.sOut; }
        const std::string &Err() const { return m_r.sErr; }
        // Reads, without waiting, everything the program has written to its outputs so far.
        void Drain()
        {
            for (;;)
            {
                pollfd aPoll[3] = {{m_afd[0], POLLIN, 0}, {m_afd[1], POLLIN, 0}, {-1, 0, 0}};
                const int nReady = poll(aPoll, 3, 0);
                if (nReady < 0 && errno == EINTR)
                    continue;
                if (nReady <= 0)
                    return;
                ReadReady(aPoll);
            }
        }

        // The outputs not yet at their end (-1 for one that is), for poll.
        int Fd(int i) const { return m_afd[i]; }
        bool Open() const { return m_afd[0] >= 0 || m_afd[1] >= 0; }
        // Reads once from each output that aPoll found ready, marking one at its end. True when output grew.
        bool ReadReady(const pollfd *aPoll)
        {
            bool bGrew = false;
            char acBuf[65536];
            for (int i = 0; i < 2; ++i)
            {
                if (m_afd[i] < 0 || !aPoll[i].revents)
                    continue;
                const ssize_t n = read(m_afd[i], acBuf, sizeof(acBuf));
                if (n > 0)
                {
                    (i == 0 ? m_r.sOut : m_r.sErr).append(acBuf, size_t(n));
                    bGrew = true;
                }
                else if (n == 0 || errno != EINTR)
                    m_afd[i] = -1;
            }
            return bGrew;
        }

    private:
        pid_t m_pid;
        int m_afd[2];
        SRun &m_r;
    };

    // Called while a program runs, each time its output grows and every kWatchMs besides: a test acts at a point of
    // the run (gives back a lock it holds ...).
    using FnWatchRun = std::function<void(CRunSoFar &run)>;
    constexpr int kWatchMs = 10;

    // The environment a child gets: this process's, with each of vEnv set (or, with an empty value, unset).
    // Made before a fork, as a child of a process with threads may not allocate.
    class CChildEnvironment
    {
    public:
        explicit CChildEnvironment(const std::vector<std::pair<std::string, std::string>> &vEnv)
        {
            for (char **pp = environ; *pp; ++pp)
            {
                const std::string sEntry = *pp;
                const std::string sName = sEntry.substr(0, sEntry.find('='));
                bool bOverridden = false;
                for (const auto &e : vEnv)
                    bOverridden = bOverridden || e.first == sName;
                if (!bOverridden)
                    m_vEntries.push_back(sEntry);
            }
            // A later setting of a name wins.
            for (size_t i = 0; i < vEnv.size(); ++i)
            {
                bool bLater = false;
                for (size_t j = i + 1; j < vEnv.size(); ++j)
                    bLater = bLater || vEnv[j].first == vEnv[i].first;
                if (!bLater && !vEnv[i].second.empty())
                    m_vEntries.push_back(vEnv[i].first + "=" + vEnv[i].second);
            }
            for (std::string &s : m_vEntries)
                m_vPointers.push_back(&s[0]);
            m_vPointers.push_back(nullptr);
        }
        char *const *Envp() const { return m_vPointers.data(); }

    private:
        std::vector<std::string> m_vEntries;
        std::vector<char *> m_vPointers;
    };

    // The settings folder of a program a test starts: unless the test names a HOME of its own in vEnv, a fresh empty
    // folder, given as HOME and FOXDIR and removed with this object, so that no run reads or writes the user's
    // settings or another run's.
    class CChildHome
    {
    public:
        explicit CChildHome(const std::vector<std::pair<std::string, std::string>> &vEnv) : m_vEnv(vEnv)
        {
            for (const auto &e : vEnv)
                if (e.first == "HOME")
                    return;
            const std::string &sPath = m_folder.emplace(TempRoot() + "/yolhome_").Path();
            // Without a folder the child gets none it could share: HOME and FOXDIR are unset.
            m_vEnv.insert(m_vEnv.begin(), {{"HOME", sPath}, {"FOXDIR", sPath}});
        }
        CChildHome(const CChildHome &) = delete;
        CChildHome &operator=(const CChildHome &) = delete;

        // The caller's environment settings with HOME and FOXDIR added (the caller's own settings win).
        const std::vector<std::pair<std::string, std::string>> &Env() const { return m_vEnv; }

    private:
        std::optional<CTempFolder> m_folder;
        std::vector<std::pair<std::string, std::string>> m_vEnv;
    };

    // Starts sProgram with vArgs (argv[0] is the program path) and waits for it, telling fnWatch (when given)
    // while it runs. No shell is involved: every argument arrives as given. The program gets a HOME of its own
    // unless opt.vEnv names one.
    inline SRun RunProgram(const std::string &sProgram, const std::vector<std::string> &vArgs,
                           const SRunOptions &opt = {}, const FnWatchRun &fnWatch = {})
    {
        SRun r;
        int aOut[2], aErr[2], aIn[2];
        if (pipe2(aOut, O_CLOEXEC) != 0)
            return r;
        if (pipe2(aErr, O_CLOEXEC) != 0)
        {
            close(aOut[0]);
            close(aOut[1]);
            return r;
        }
        if (pipe2(aIn, O_CLOEXEC) != 0)
        {
            close(aOut[0]);
            close(aOut[1]);
            close(aErr[0]);
            close(aErr[1]);
            return r;
        }
        std::vector<char *> vArgv;
        vArgv.push_back(const_cast<char *>(sProgram.c_str()));
        for (const std::string &a : vArgs)
            vArgv.push_back(const_cast<char *>(a.c_str()));
        vArgv.push_back(nullptr);
        const CChildHome home(opt.vEnv);
        const CChildEnvironment env(home.Env());

        const pid_t pid = fork();
        if (pid == 0)
        {
            dup2(aIn[0], 0);
            dup2(aOut[1], 1);
            dup2(aErr[1], 2);
            if (!opt.sDir.empty() && chdir(opt.sDir.c_str()) != 0)
                _exit(127);
            execve(sProgram.c_str(), vArgv.data(), env.Envp());
            _exit(127);
        }
        close(aIn[0]);
        close(aOut[1]);
        close(aErr[1]);
        if (pid < 0)
        {
            close(aIn[1]);
            close(aOut[0]);
            close(aErr[0]);
            return r;
        }

        // Feed standard input and drain both outputs together, so no pipe fills up and blocks the child.
        size_t nFed = 0;
        int fdIn = aIn[1];
        if (opt.sStdin.empty())
        {
            close(fdIn);
            fdIn = -1;
        }
        else
            fcntl(fdIn, F_SETFL, O_NONBLOCK);
        CRunSoFar run(pid, aOut[0], aErr[0], r);
        while (run.Open() || fdIn >= 0)
        {
            pollfd aPoll[3] = {{run.Fd(0), POLLIN, 0}, {run.Fd(1), POLLIN, 0}, {fdIn, POLLOUT, 0}};
            const int nReady = poll(aPoll, 3, fnWatch ? kWatchMs : -1);
            if (nReady < 0)
            {
                if (errno == EINTR)
                    continue;
                break;
            }
            const bool bGrew = run.ReadReady(aPoll);
            if (fnWatch && (bGrew || nReady == 0))
                fnWatch(run);
            if (fdIn >= 0 && aPoll[2].revents)
            {
                const ssize_t n = write(fdIn, opt.sStdin.data() + nFed, opt.sStdin.size() - nFed);
                if (n > 0)
                    nFed += size_t(n);
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || nFed == opt.sStdin.size())
                {
                    close(fdIn);
                    fdIn = -1;
                }
            }
        }
        close(aOut[0]);
        close(aErr[0]);
        int nRaw = 0;
        while (waitpid(pid, &nRaw, 0) < 0 && errno == EINTR)
        {
        }
        r.nStatus = WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
        return r;
    }

    // True when standard error holds no report of AddressSanitizer, LeakSanitizer or UBSan.
    inline bool SanitizerClean(const SRun &r)
    {
        return r.sErr.find("Sanitizer") == std::string::npos && r.sErr.find("runtime error") == std::string::npos;
    }
} // namespace yol_test
