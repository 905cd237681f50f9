// Running a piece of a test as an ordinary user, as the users of the suite run it: permissions are then
// checked for real. As root the piece runs in a forked child that has become `nobody`; otherwise it runs in a
// forked child as the current user. Files and folders the piece uses are made by the test beforehand, with
// the owners and modes the case needs (the test folder of a root run must be open to that user).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace yol_test
{
    struct SOrdinaryUser
    {
        uid_t uid;
        gid_t gid;
    };

    // Who the piece runs as: `nobody` for root, else the current user.
    inline SOrdinaryUser OrdinaryUser()
    {
        if (geteuid() != 0)
            return {geteuid(), getegid()};
        const passwd *pw = getpwnam("nobody");
        return pw ? SOrdinaryUser{pw->pw_uid, pw->pw_gid} : SOrdinaryUser{65534, 65534};
    }

    // A folder under /tmp for the cases: mode 0755, owned by root when the test runs as root (the ordinary
    // user may look but not add), removed with everything in it at the end.
    class COpenScratchDir
    {
    public:
        COpenScratchDir()
        {
            std::string sTemplate = "/tmp/yoltest_user_XXXXXX";
            if (mkdtemp(sTemplate.data()) && chmod(sTemplate.c_str(), 0755) == 0)
                m_sPath = sTemplate;
            else
                ADD_FAILURE() << "cannot create a scratch folder under /tmp";
        }
        ~COpenScratchDir()
        {
            if (!m_sPath.empty())
                (void)std::system(("rm -rf '" + m_sPath + "'").c_str());
        }
        COpenScratchDir(const COpenScratchDir &) = delete;
        COpenScratchDir &operator=(const COpenScratchDir &) = delete;

        const std::string &Path() const { return m_sPath; }
        std::string operator/(const std::string &sName) const { return m_sPath + "/" + sName; }

    private:
        std::string m_sPath;
    };

    // Gives a path to an owner and a mode (chown only where the test may).
    inline void SetOwnerAndMode(const std::string &sPath, uid_t uid, gid_t gid, mode_t mode)
    {
        if (geteuid() == 0)
        {
            EXPECT_EQ(lchown(sPath.c_str(), uid, gid), 0) << sPath;
        }
        EXPECT_EQ(chmod(sPath.c_str(), mode), 0) << sPath;
    }

    // Runs fnPiece as the ordinary user in a child and returns the text it returns; a child that cannot become
    // that user or does not end normally returns a text that says so.
    inline std::string RunAsOrdinaryUser(const std::function<std::string()> &fnPiece)
    {
        int aPipe[2];
        if (pipe(aPipe) != 0)
            return "no pipe for the child";
        const SOrdinaryUser user = OrdinaryUser();
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(aPipe[0]);
            std::string sResult = "could not become the ordinary user";
            if (geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0))
                sResult = fnPiece();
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
