// The saving user's private folder follows his account, whatever HOME or XDG_STATE_HOME say: found from the home
// the user database gives, every folder on the way judged as his or root's that nobody else may change, nothing
// made in a folder that is not his; where it cannot be used, what is wrong is named.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTestAccountFolders.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestScratch.h"

namespace
{
    // Another account than root and the ordinary user, for folders of a third user's.
    const uid_t kOtherUid = 1;

    std::string NameOf(uid_t uid)
    {
        const passwd *pw = getpwuid(uid);
        return pw ? pw->pw_name : std::to_string(uid);
    }

    // Makes a folder (or, with sLink, a link to it) owned by uid with that mode.
    void Make(const std::string &sPath, uid_t uid, mode_t mode, const std::string &sLink = "")
    {
        const bool bMade = sLink.empty() ? mkdir(sPath.c_str(), 0700) == 0 : symlink(sLink.c_str(), sPath.c_str()) == 0;
        EXPECT_TRUE(bMade) << sPath << ": " << std::strerror(errno);
        EXPECT_EQ(lchown(sPath.c_str(), uid, uid), 0) << sPath;
        if (sLink.empty())
        {
            EXPECT_EQ(chmod(sPath.c_str(), mode), 0) << sPath;
        }
    }

    // Every name under sDir (no link followed), each path relative to it, in order, with the owner of each one that
    // is not root: "home(nobody) home/.local(nobody) ..."; the files that fill a disk ("fill-N") left out.
    std::string Tree(const std::string &sDir)
    {
        std::set<std::string> vNames;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(sDir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        {
            struct stat st;
            const std::string sPath = it->path().string();
            lstat(sPath.c_str(), &st);
            if (it->path().filename().string().compare(0, 5, "fill-") != 0)
                vNames.insert(sPath.substr(sDir.size() + 1) + (st.st_uid ? "(" + NameOf(st.st_uid) + ")" : ""));
        }
        std::string sTree;
        for (const std::string &sName : vNames)
            sTree += (sTree.empty() ? "" : " ") + sName;
        return sTree;
    }

    // A folder (or, with sLink, a link to sLink) a case holds: its path, in the case's folder {h} where relative.
    struct SMade
    {
        std::string sPath;
        uid_t uid;
        mode_t mode;
        std::string sLink = "";
    };

    struct SFolderCase
    {
        const char *pszName;
        const char *pszHome; // the account's home, in {h} where relative
        std::vector<SMade> vMade;
        const char *pszResult; // "opened <folder>" or "<errno's text>: <why>"
        const char *pszTree;   // what {h} and /var/tmp hold afterwards
        bool bMake = true;
        unsigned nVarTmpInodes = 0; // /var/tmp a tmpfs with that many inodes, filled
        bool bNoAnswer = false;     // the user database does not answer: the lookup fails with nLookup (0: finds none)
        int nLookup = 0;
    };

    std::string Filled(std::string s, const std::string &sH)
    {
        const std::pair<std::string, std::string> aFills[] = {{"{h}", sH},
                                                              {"{user}", NameOf(yol_test::OrdinaryUser().uid)},
                                                              {"{other}", NameOf(kOtherUid)},
                                                              {"{uid}", std::to_string(yol_test::OrdinaryUser().uid)}};
        for (const auto &fill : aFills)
            for (size_t n; (n = s.find(fill.first)) != std::string::npos;)
                s.replace(n, fill.first.size(), fill.second);
        return s;
    }
} // namespace

// The table of states an account's folders can be in: the private folder opened (and made where missing) or
// refused naming what is wrong, for the ordinary user whose environment names other folders (HOME and
// XDG_STATE_HOME in {h}/elsewhere, which stays empty). A home that is not his own (none, "/", root's, another
// user's) gives him the one in /var/tmp, without a word; his own home that others may change is refused. A user
// database that cannot answer (its lookup fails, or gives no account for his user id) gives him none, and nothing
// is made.
TEST(PrivateFolder, follows_the_account_and_names_what_is_wrong_on_the_way)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"giving an account another home in a mount namespace"};
    const uid_t user = yol_test::OrdinaryUser().uid;
    const std::string sNoHome = "/var/tmp/corvane-tools-" + std::to_string(user);
    const std::vector<SMade> vStateFolders = {
        {"home", user, 0755}, {"home/.local", user, 0700}, {"home/.local/state", user, 0700}};
    const auto with = [&vStateFolders](const SMade &last)
    {
        std::vector<SMade> v = vStateFolders;
        v.push_back(last);
        return v;
    };
    const SFolderCase aCases[] = {
        {"his home",
         "home",
         {{"home", user, 0755}},
         "opened {h}/home/.local/state/corvane-tools",
         "elsewhere(nobody) home(nobody) home/.local(nobody) home/.local/state(nobody) "
         "home/.local/state/corvane-tools(nobody) | /var/tmp:"},
        {"no home",
         "missing",
         {},
         "opened /var/tmp/corvane-tools-{uid}",
         "elsewhere(nobody) | /var/tmp: corvane-tools-{uid}(nobody)"},
        {"no home, another user's folder in /var/tmp first",
         "missing",
         {{sNoHome, kOtherUid, 0700}},
         "Permission denied: /var/tmp/corvane-tools-{uid} is {other}'s, not {user}'s",
         "elsewhere(nobody) | /var/tmp: corvane-tools-{uid}({other})"},
        {"the home in a folder others may change",
         "shared/home",
         {{"shared", 0, 0777}, {"shared/home", user, 0755}},
         "Permission denied: {h}/shared/home/.local/state/corvane-tools cannot be used: {h}/shared may be changed by "
         "others (mode 0777)",
         "elsewhere(nobody) shared shared/home(nobody) | /var/tmp:"},
        {"the home in a sticky folder everyone may write",
         "sticky/home",
         {{"sticky", 0, 01777}, {"sticky/home", user, 0755}},
         "opened {h}/sticky/home/.local/state/corvane-tools",
         "elsewhere(nobody) sticky sticky/home(nobody) sticky/home/.local(nobody) sticky/home/.local/state(nobody) "
         "sticky/home/.local/state/corvane-tools(nobody) | /var/tmp:"},
        {"the home in another user's folder",
         "his/home",
         {{"his", kOtherUid, 0755}, {"his/home", user, 0755}},
         "Permission denied: {h}/his/home/.local/state/corvane-tools cannot be used: {h}/his is {other}'s, not "
         "{user}'s or root's",
         "elsewhere(nobody) his({other}) his/home(nobody) | /var/tmp:"},
        {"a home of root's (daemon's /usr/sbin)",
         "home",
         {{"home", 0, 0755}},
         "opened /var/tmp/corvane-tools-{uid}",
         "elsewhere(nobody) home | /var/tmp: corvane-tools-{uid}(nobody)"},
        {"a home of another user's",
         "home",
         {{"home", kOtherUid, 0755}},
         "opened /var/tmp/corvane-tools-{uid}",
         "elsewhere(nobody) home({other}) | /var/tmp: corvane-tools-{uid}(nobody)"},
        {"the home \"/\"",
         "/",
         {},
         "opened /var/tmp/corvane-tools-{uid}",
         "elsewhere(nobody) | /var/tmp: corvane-tools-{uid}(nobody)"},
        {"his home, which his group may change",
         "home",
         {{"home", user, 0775}},
         "Permission denied: {h}/home/.local/state/corvane-tools cannot be used: {h}/home may be changed by others "
         "(mode 0775)",
         "elsewhere(nobody) home(nobody) | /var/tmp:"},
        {"his state folder made first by another user",
         "home",
         {{"home", user, 0755}, {"home/.local", user, 0755}, {"home/.local/state", kOtherUid, 0755}},
         "Permission denied: {h}/home/.local/state/corvane-tools cannot be used: {h}/home/.local/state is {other}'s, "
         "not {user}'s or root's",
         "elsewhere(nobody) home(nobody) home/.local(nobody) home/.local/state({other}) | /var/tmp:"},
        {"his .local a link to a folder of his",
         "home",
         {{"home", user, 0755}, {"home/dotfiles", user, 0755}, {"home/.local", user, 0, "dotfiles"}},
         "opened {h}/home/.local/state/corvane-tools",
         "elsewhere(nobody) home(nobody) home/.local(nobody) home/dotfiles(nobody) home/dotfiles/state(nobody) "
         "home/dotfiles/state/corvane-tools(nobody) | /var/tmp:"},
        {"the private folder a link to a folder of his", "home",
         with({"home/.local/state/corvane-tools", user, 0, "../../../elsewhere"}),
         "Permission denied: {h}/home/.local/state/corvane-tools is a link",
         "elsewhere(nobody) home(nobody) home/.local(nobody) home/.local/state(nobody) "
         "home/.local/state/corvane-tools(nobody) | /var/tmp:"},
        {"the private folder open to others", "home", with({"home/.local/state/corvane-tools", user, 0755}),
         "Permission denied: {h}/home/.local/state/corvane-tools is open to others (mode 0755): saves keep their "
         "copies and locks only in a folder of the saving user's alone, mode 0700",
         "elsewhere(nobody) home(nobody) home/.local(nobody) home/.local/state(nobody) "
         "home/.local/state/corvane-tools(nobody) | /var/tmp:"},
        {"asked to make nothing",
         "home",
         {{"home", user, 0755}},
         "No such file or directory: {h}/home/.local/state/corvane-tools cannot be used: {h}/home/.local: No such "
         "file or directory",
         "elsewhere(nobody) home(nobody) | /var/tmp:",
         false},
        {"no home, no free inodes in /var/tmp",
         "missing",
         {},
         "No space left on device: /var/tmp/corvane-tools-{uid} cannot be made: its disk has no free inodes",
         "elsewhere(nobody) | /var/tmp:",
         true,
         8},
        {"his home, the user database not read (an LDAP lookup that fails)",
         "home",
         {{"home", user, 0755}},
         "Input/output error: the private folder of user id {uid} cannot be found: the user database cannot be read "
         "(Input/output error)",
         "elsewhere(nobody) home(nobody) | /var/tmp:",
         true,
         0,
         true,
         EIO},
        {"his home, no account for his user id in the user database",
         "home",
         {{"home", user, 0755}},
         "No such file or directory: the private folder of user id {uid} cannot be found: the user database gives no "
         "account for that id (it has none, or it cannot be read)",
         "elsewhere(nobody) home(nobody) | /var/tmp:",
         true,
         0,
         true,
         0},
    };
    for (const SFolderCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::COpenScratchDir dir;
        const std::string sH = dir / "h";
        ASSERT_EQ(mkdir(sH.c_str(), 0755), 0);
        const std::string sResult = yol_test::RunWithAccountFolders(
            {dir.Path(), user, c.pszHome[0] == '/' ? c.pszHome : sH + "/" + c.pszHome, c.nVarTmpInodes},
            [&]() -> std::string
            {
                for (const SMade &made : c.vMade)
                    Make(made.sPath[0] == '/' ? made.sPath : sH + "/" + made.sPath, made.uid, made.mode, made.sLink);
                for (int i = 0; c.nVarTmpInodes && yol_test::WriteFileBytes("/var/tmp/fill-" + std::to_string(i), "");
                     ++i)
                {
                }
                Make(sH + "/elsewhere", user, 0700);
                setenv("HOME", (sH + "/elsewhere").c_str(), 1);
                setenv("XDG_STATE_HOME", (sH + "/elsewhere/state").c_str(), 1);
                if (!yol_test::BecomeOrdinaryUser())
                    return "could not become the ordinary user";
                if (c.bNoAnswer)
                    yol_test::SilenceUserDatabase(c.nLookup);
                std::string sFolder, sWhy;
                const int fd = YOLTOpenPrivateFolder(sFolder, sWhy, c.bMake);
                const std::string sOpened =
                    fd >= 0 ? "opened " + sFolder : std::string(std::strerror(errno)) + ": " + sWhy;
                if (fd >= 0)
                    close(fd);
                return sOpened + "\n" + Tree(sH) + " | /var/tmp:" + (Tree("/var/tmp").empty() ? "" : " ") +
                       Tree("/var/tmp");
            });
        EXPECT_EQ(sResult, Filled(c.pszResult, sH) + "\n" + Filled(c.pszTree, sH));
    }
}

// Every process of a user finds the one private folder, whatever HOME or XDG_STATE_HOME it carries (a cron job, a
// build with a home of its own, another login): the one of the home his account has.
TEST(PrivateFolder, is_the_same_whatever_the_environment_says)
{
    const struct
    {
        const char *pszName;
        const char *pszHome, *pszState; // null: unset
    } aCases[] = {
        {"the test program's environment", "", ""},
        {"HOME elsewhere", "/tmp/elsewhere", ""},
        {"XDG_STATE_HOME elsewhere", "", "/tmp/elsewhere/state"},
        {"both elsewhere", "/tmp/elsewhere", "/tmp/elsewhere/state"},
        {"neither set", nullptr, nullptr},
    };
    const passwd *pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    struct stat st;
    const std::string sExpected = stat(pw->pw_dir, &st) == 0 && std::string(pw->pw_dir) != "/" && st.st_uid == geteuid()
                                      ? std::string(pw->pw_dir) + "/.local/state/corvane-tools"
                                      : "/var/tmp/corvane-tools-" + std::to_string(geteuid());
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string sFolder = yol_test::RunInChild(
            [&]
            {
                for (const auto &[pszName, pszValue] : {std::pair{"HOME", c.pszHome}, {"XDG_STATE_HOME", c.pszState}})
                    if (!pszValue)
                        unsetenv(pszName);
                    else if (*pszValue)
                        setenv(pszName, pszValue, 1);
                std::string sFolder, sWhy;
                const int fd = YOLTOpenPrivateFolder(sFolder, sWhy, false);
                if (fd >= 0)
                    close(fd);
                return sFolder;
            });
        EXPECT_EQ(sFolder, sExpected);
    }
}

// Root saving with another user's HOME and XDG_STATE_HOME (sudo -E, su -m) makes nothing in that home: the copy and
// the locks of his rewrite in place stay in root's own private folder. That user's rewrite in place then succeeds,
// his private folder made by him.
TEST(PrivateFolder, root_with_another_users_home_makes_nothing_there)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"saving as root with another user's home"};
    const uid_t user = yol_test::OrdinaryUser().uid;
    const yol_test::COpenScratchDir dir;
    const std::string sHome = dir / "home", sModel = dir / "work/model.mek";
    Make(sHome, user, 0755);
    Make(dir / "work", user, 0755);
    ASSERT_TRUE(yol_test::WriteFileBytes(sModel, "old model"));
    ASSERT_EQ(link(sModel.c_str(), (sModel + ".link").c_str()), 0);
    ASSERT_EQ(chown(sModel.c_str(), user, user), 0);
    const std::string sResult = yol_test::RunWithAccountFolders(
        {dir.Path(), user, sHome},
        [&]() -> std::string
        {
            setenv("HOME", sHome.c_str(), 1);
            setenv("XDG_STATE_HOME", (sHome + "/.local/state").c_str(), 1);
            const auto save = [&](const char *pszBytes)
            { return YOLTWriteFile(sModel.c_str(), pszBytes, strlen(pszBytes)) ? "saved" : std::strerror(errno); };
            const std::string sByRoot = std::string("root: ") + save("root's model") + " [" + Tree(sHome) + "]";
            const std::string sByUser = yol_test::RunAsOrdinaryUser([&] { return std::string(save("his model")); });
            return sByRoot + ", his: " + sByUser + " [" + Tree(sHome) + "]";
        });
    EXPECT_EQ(sResult, "root: saved [], his: saved [.local(nobody) .local/state(nobody) "
                       ".local/state/corvane-tools(nobody)]");
    EXPECT_EQ(yol_test::ReadFileBytes(sModel + ".link"), "his model");
}
