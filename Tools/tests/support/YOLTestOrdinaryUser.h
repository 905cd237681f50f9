// Running a piece of a test as an ordinary user, as the users of the suite run it: permissions are then
// checked for real. As root the piece runs in a forked child that has become `nobody`; otherwise it runs in a
// forked child as the current user. Files and folders the piece uses are made by the test beforehand, with
// the owners and modes the case needs (the test folder of a root run must be open to that user).
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "YOLTestChildRun.h"
#include "YOLTestTempFolder.h"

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
        COpenScratchDir() : m_folder("/tmp/yoltest_user_")
        {
            if (m_folder.Path().empty() || chmod(m_folder.Path().c_str(), 0755) != 0)
                ADD_FAILURE() << "cannot create a scratch folder under /tmp";
        }

        const std::string &Path() const { return m_folder.Path(); }
        std::string operator/(const std::string &sName) const { return Path() + "/" + sName; }

    private:
        CTempFolder m_folder;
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

    // Makes this process the ordinary user (as root; otherwise it is him already); false where it cannot.
    inline bool BecomeOrdinaryUser()
    {
        const SOrdinaryUser user = OrdinaryUser();
        return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0);
    }

    // Runs fnPiece as the ordinary user in a child and returns the text it returns; a child that cannot become that
    // user or does not end normally returns a text that says so. His saves keep their copies and locks in his
    // private folder, which follows his account (`nobody`'s lies in /var/tmp, the test program's own as root).
    inline std::string RunAsOrdinaryUser(const std::function<std::string()> &fnPiece)
    {
        return RunInChild([&]() -> std::string
                          { return BecomeOrdinaryUser() ? fnPiece() : "could not become the ordinary user"; });
    }
} // namespace yol_test
