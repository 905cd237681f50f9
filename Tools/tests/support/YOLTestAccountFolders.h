// A piece of a test run where the folders the saves' private folder is found by stand as the test makes them: in a
// forked child with a mount namespace of its own (gone with it), over /var/tmp (where the private folders of
// accounts without a home lie) a fresh sticky folder or a tmpfs with few inodes, and, where asked, a user database
// that gives an account another home (a copy of /etc/passwd, that entry changed, mounted over it); and a user database
// that does not answer for the ordinary user, in this process or in a program the test starts. Needs root: callers
// skip without it (SNeedsRoot).
#pragma once

#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "YOLTOutputFileDetail.h"
#include "YOLTestChildRun.h"
#include "YOLTestOrdinaryUser.h"

namespace yol_test
{
    struct SAccountFolders
    {
        std::string sScratch; // a folder of the test's that takes /var/tmp's stand-in and the user database's copy
        uid_t uid = 0;        // the account given the home sHome, where sHome is not empty
        std::string sHome;
        unsigned nVarTmpInodes = 0; // a tmpfs over /var/tmp with that many inodes (0: a fresh folder)
    };

    // A copy of /etc/passwd at sPath in which the account uid has the home sHome; false where it has no entry.
    inline bool WriteUserDatabase(const std::string &sPath, uid_t uid, const std::string &sHome)
    {
        std::ifstream in("/etc/passwd");
        std::ofstream out(sPath);
        bool bFound = false;
        for (std::string sLine; std::getline(in, sLine);)
        {
            // name:password:uid:gid:comment:home:shell
            std::string asFields[7];
            std::istringstream fields(sLine);
            for (std::string &sField : asFields)
                std::getline(fields, sField, ':');
            if (asFields[2] == std::to_string(uid))
            {
                asFields[5] = sHome;
                bFound = true;
                sLine = asFields[0];
                for (int i = 1; i < 7; ++i)
                    sLine += ":" + asFields[i];
            }
            out << sLine << "\n";
        }
        return bFound && out.flush();
    }

    // A home of an account's that the private folder of his saves cannot be used in, and what is wrong with it as
    // a save names it ({home}: its path).
    struct SUnusableHome
    {
        const char *pszName;
        mode_t mode;
        bool bReadOnly; // on a read-only disk
        const char *pszWhy;
    };

    inline std::vector<SUnusableHome> UnusableHomes()
    {
        return {{"his home open to his group", 0775, false, "{home} may be changed by others (mode 0775)"},
                {"his home on a read-only disk", 0755, true, "{home}/.local cannot be made: Read-only file system"}};
    }

    // Makes that home at sHome, the account uid's, in the mount namespace of RunWithAccountFolders; "" or what
    // failed.
    inline std::string MakeUnusableHome(const SUnusableHome &home, const std::string &sHome, uid_t uid, gid_t gid)
    {
        if (mkdir(sHome.c_str(), home.mode) != 0 || chown(sHome.c_str(), uid, gid) != 0 ||
            chmod(sHome.c_str(), home.mode) != 0 ||
            (home.bReadOnly &&
             (mount(sHome.c_str(), sHome.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
              mount(nullptr, sHome.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)))
            return std::string("no such home: ") + std::strerror(errno);
        return "";
    }

    // What is wrong with that home at sHome, as a save names it.
    inline std::string UnusableHomeWhy(const SUnusableHome &home, const std::string &sHome)
    {
        std::string s = home.pszWhy;
        s.replace(s.find("{home}"), 6, sHome);
        return sHome + "/.local/state/corvane-tools cannot be used: " + s;
    }

    // Makes the user database of this process answer no lookup (YOLTSetAccountLookup), as a failing LDAP or SSSD
    // lookup or an unreadable /etc/passwd does: each fails with nError, or where it is 0 finds no account (as for a
    // user id without an account). SilentUserDatabaseCommand does so for a program the test starts.
    inline void SilenceUserDatabase(int nError)
    {
        static int s_nError = 0;
        s_nError = nError;
        YOLTSetAccountLookup(
            [](uid_t, passwd *, char *, size_t, passwd **ppFound)
            {
                *ppFound = nullptr;
                return s_nError;
            });
    }

    // The states of a user database that does not answer for the ordinary user (SilentUserDatabaseCommand), and why
    // his saves then know no private folder, as they say it.
    struct SSilentUserDatabase
    {
        const char *pszName;
        bool bFails; // the lookup fails; else it gives no account for his user id
        std::string sWhy;
    };

    inline std::vector<SSilentUserDatabase> SilentUserDatabases()
    {
        const std::string sNotFound =
            "the private folder of user id " + std::to_string(OrdinaryUser().uid) + " cannot be found: ";
        return {{"no account for his user id", false,
                 sNotFound + "the user database gives no account for that id (it has none, or it cannot be read)"},
                {"a lookup that fails", true, sNotFound + "the user database cannot be read (Permission denied)"}};
    }

    // The command that runs a program as the ordinary user (setpriv; as root), put before the program and its
    // arguments.
    inline std::vector<std::string> AsOrdinaryUserCommand()
    {
        const SOrdinaryUser user = OrdinaryUser();
        return {"/usr/bin/setpriv", "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
                "--clear-groups"};
    }

    // The same with a user database that does not answer for him, as a program reads it: in a mount namespace of its
    // own (unshare), a name service switch that asks /etc/passwd alone, and over /etc/passwd a copy made in sScratch
    // (a folder of root's that he may enter) without his entry (bFails false: no account for his user id, as a user
    // id a container or a cluster gives out has none) or one he may not read (bFails: the lookup fails, EACCES).
    // Empty where the copies cannot be made.
    inline std::vector<std::string> SilentUserDatabaseCommand(const std::string &sScratch, bool bFails)
    {
        const std::string sPasswd = sScratch + (bFails ? "/passwd-unread" : "/passwd-without-him");
        const std::string sSwitch = sScratch + "/nsswitch.conf";
        const std::string sUid = std::to_string(OrdinaryUser().uid);
        std::ifstream passwd("/etc/passwd"), nsswitch("/etc/nsswitch.conf");
        std::ofstream passwdCopy(sPasswd), switchCopy(sSwitch);
        for (std::string sLine; std::getline(passwd, sLine);)
        {
            // name:password:uid:...
            const size_t nUid = sLine.find(':', sLine.find(':') + 1) + 1;
            if (bFails || nUid == 0 || sLine.compare(nUid, sUid.size() + 1, sUid + ":") != 0)
                passwdCopy << sLine << "\n";
        }
        for (std::string sLine; std::getline(nsswitch, sLine);)
            switchCopy << (sLine.compare(0, 7, "passwd:") == 0 ? "passwd: files" : sLine) << "\n";
        if (!passwdCopy.flush() || !switchCopy.flush() || chmod(sPasswd.c_str(), bFails ? 0600 : 0644) != 0)
            return {};
        std::vector<std::string> v = {"/usr/bin/unshare",
                                      "--mount",
                                      "--propagation",
                                      "private",
                                      "/bin/sh",
                                      "-c",
                                      "mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/nsswitch.conf && "
                                      "shift 2 && exec \"$@\"",
                                      "sh",
                                      sPasswd,
                                      sSwitch};
        for (const std::string &s : AsOrdinaryUserCommand())
            v.push_back(s);
        return v;
    }

    // Runs fnPiece (as root) in a child with those folders, and returns the text it returns, or one that says what
    // could not be set up.
    inline std::string RunWithAccountFolders(const SAccountFolders &folders,
                                             const std::function<std::string()> &fnPiece)
    {
        return RunInChild(
            [&]() -> std::string
            {
                if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                    return std::string("no mount namespace: ") + std::strerror(errno);
                std::string sVarTmp = folders.sScratch + "/vartmp_XXXXXX";
                const std::string sOptions = "size=1m,mode=1777,nr_inodes=" + std::to_string(folders.nVarTmpInodes);
                const bool bVarTmp = folders.nVarTmpInodes
                                         ? mount("tmpfs", "/var/tmp", "tmpfs", 0, sOptions.c_str()) == 0
                                         : mkdtemp(sVarTmp.data()) && chmod(sVarTmp.c_str(), 01777) == 0 &&
                                               mount(sVarTmp.c_str(), "/var/tmp", nullptr, MS_BIND, nullptr) == 0;
                if (!bVarTmp)
                    return std::string("no /var/tmp of its own: ") + std::strerror(errno);
                const std::string sDatabase = folders.sScratch + "/passwd";
                if (!folders.sHome.empty() && (!WriteUserDatabase(sDatabase, folders.uid, folders.sHome) ||
                                               mount(sDatabase.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0))
                    return std::string("no user database of its own: ") + std::strerror(errno);
                return fnPiece();
            });
    }
    // Runs fnPiece as the ordinary user whose home sHome is that home (in sScratch, as RunWithAccountFolders), and
    // returns the text it returns, or one that says what could not be set up.
    inline std::string RunWithUnusableHome(const SUnusableHome &home, const std::string &sScratch,
                                           const std::string &sHome, const std::function<std::string()> &fnPiece)
    {
        const SOrdinaryUser user = OrdinaryUser();
        return RunWithAccountFolders({sScratch, user.uid, sHome},
                                     [&]() -> std::string
                                     {
                                         const std::string sFailed = MakeUnusableHome(home, sHome, user.uid, user.gid);
                                         if (!sFailed.empty() || !BecomeOrdinaryUser())
                                             return "not ready: " + sFailed;
                                         return fnPiece();
                                     });
    }
} // namespace yol_test
