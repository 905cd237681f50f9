// Every test program runs with a HOME of its own: a fresh empty folder, also named by FOXDIR, made as the program
// starts and removed when it ends, so that no test reads or writes the user's settings. The saves' private folder
// follows the account, not HOME: run as root, the program gets a mount namespace of its own, in which that folder
// stands over root's home and a fresh sticky folder over /var/tmp (where the private folders of accounts without a
// home lie, `nobody`'s among them), so that the copies and locks of its saves and of what it starts (compilers,
// converters, the texture tool) are shared among them, kept from the system's and other runs', and go with it. Run
// as an ordinary user, the saves use his own private folder, as he would.
#include <pwd.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "YOLTestTempFolder.h"

namespace
{
    class CPrivateHome
    {
    public:
        CPrivateHome() : m_folder(yol_test::TempRoot() + "/yoltesthome_")
        {
            // Without a folder nothing may fall back on the user's: HOME and FOXDIR go.
            for (const char *pszName : {"HOME", "FOXDIR"})
            {
                if (m_folder.Path().empty())
                    unsetenv(pszName);
                else
                    setenv(pszName, m_folder.Path().c_str(), 1);
            }
            if (geteuid() == 0 && !m_folder.Path().empty())
                if (const std::string sWhy = StandOverTheAccountsFolders(); !sWhy.empty())
                    fprintf(stderr, "The saves of this test program use the system's private folders: %s\n",
                            sWhy.c_str());
        }

    private:
        // This process's own mount namespace, HOME over root's home and a fresh sticky folder over /var/tmp; "" or
        // what failed.
        std::string StandOverTheAccountsFolders()
        {
            const std::string sVarTmp = m_varTmp.emplace(yol_test::TempRoot() + "/yoltestvartmp_").Path();
            const passwd *pRoot = getpwuid(0);
            const std::string sRootHome = pRoot && pRoot->pw_dir ? pRoot->pw_dir : "";
            if (sVarTmp.empty() || chmod(sVarTmp.c_str(), 01777) != 0)
                return "no folder for /var/tmp";
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount(sVarTmp.c_str(), "/var/tmp", nullptr, MS_BIND, nullptr) != 0)
                return strerror(errno);
            // A root without a home keeps his private folder in /var/tmp.
            struct stat st;
            if (!sRootHome.empty() && stat(sRootHome.c_str(), &st) == 0 &&
                mount(m_folder.Path().c_str(), sRootHome.c_str(), nullptr, MS_BIND, nullptr) != 0)
                return strerror(errno);
            return "";
        }

        yol_test::CTempFolder m_folder;
        std::optional<yol_test::CTempFolder> m_varTmp;
    };

    const CPrivateHome g_home;
}
