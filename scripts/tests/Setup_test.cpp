// The set-up (scripts/setup.sh) on a PATH of its own: a faked package query that reports some packages missing,
// a faked id for root or an ordinary user, apt-get and, where a case has one, sudo as recorders. A user who cannot
// install gets the missing packages named with the one command that installs them, and a failing status; root and
// a user with sudo install exactly what is missing.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    enum ESudo
    {
        SUDO_NONE,    // no sudo on PATH (Debian 12 installs it only on some paths)
        SUDO_WORKS,   // sudo runs the command
        SUDO_REFUSES, // sudo refuses this user
    };

    struct SCase
    {
        const char *pszName;
        const char *pszMissing; // the packages the faked query reports missing, blank-separated
        const char *pszUid;
        ESudo eSudo;
        int nAptStatus;                // what the faked apt-get install exits with (update: 0)
        int nStatus;                   // the set-up's exit status
        const char *pszRan;            // the recorded commands, each on a line
        std::vector<std::string> vErr; // texts its standard error holds, in order
    };

    const char *const kInstallOne = "  apt-get update && apt-get install -y --no-install-recommends jq\n";

    const SCase kCases[] = {
        {"nothing missing, ordinary user", "", "1001", SUDO_NONE, 0, 0, "", {}},
        {"one missing, ordinary user without sudo",
         "jq",
         "1001",
         SUDO_NONE,
         0,
         1,
         "",
         {"Set-up: the package jq is not installed, and installing it needs root, which this user (tester) is not, "
          "and there is no sudo.\n",
          "Install it once as root (with su or sudo), then run this command again:\n", kInstallOne,
          "Set-up stopped: 1 package missing; nothing was built or run.\n"}},
        {"two missing, ordinary user without sudo",
         "python3-collada jq",
         "1001",
         SUDO_NONE,
         0,
         1,
         "",
         {"Set-up: the packages python3-collada jq are not installed, and installing them needs root",
          "Install them once as root",
          "  apt-get update && apt-get install -y --no-install-recommends python3-collada jq\n",
          "Set-up stopped: 2 packages missing; nothing was built or run.\n"}},
        {"two missing, root",
         "python3-collada jq",
         "0",
         SUDO_NONE,
         0,
         0,
         "apt-get update -qq\napt-get install -y -qq --no-install-recommends python3-collada jq\n",
         {}},
        {"one missing, ordinary user with sudo",
         "jq",
         "1001",
         SUDO_WORKS,
         0,
         0,
         "sudo apt-get update -qq\napt-get update -qq\nsudo apt-get install -y -qq --no-install-recommends jq\n"
         "apt-get install -y -qq --no-install-recommends jq\n",
         {}},
        {"one missing, sudo refuses the user",
         "jq",
         "1001",
         SUDO_REFUSES,
         0,
         1,
         "sudo apt-get update -qq\n",
         {"Set-up: the package jq is not installed, and installing it through sudo failed.\n", kInstallOne,
          "Set-up stopped: 1 package missing"}},
        {"one missing, root, apt-get fails",
         "jq",
         "0",
         SUDO_NONE,
         100,
         1,
         "apt-get update -qq\napt-get install -y -qq --no-install-recommends jq\n",
         {"Set-up stopped: installing jq failed (apt-get's message is above).\n"}},
    };

    void WriteTool(const std::string &sPath, const std::string &sBody)
    {
        ASSERT_TRUE(yol_test::WriteFileBytes(sPath, "#!/bin/sh\n" + sBody));
        ASSERT_EQ(chmod(sPath.c_str(), 0755), 0) << sPath;
    }

    // The real program of that name, found on the test's own PATH.
    std::string RealTool(const std::string &sName)
    {
        const char *pszPath = std::getenv("PATH");
        std::string sPath = pszPath ? pszPath : "/usr/bin:/bin";
        for (size_t nStart = 0; nStart <= sPath.size();)
        {
            const size_t nEnd = std::min(sPath.find(':', nStart), sPath.size());
            const std::string sCandidate = sPath.substr(nStart, nEnd - nStart) + "/" + sName;
            if (access(sCandidate.c_str(), X_OK) == 0)
                return sCandidate;
            nStart = nEnd + 1;
        }
        return "";
    }
} // namespace

TEST(Setup, names_what_is_missing_and_installs_only_where_it_can)
{
    const std::string sBash = RealTool("bash"), sGrep = RealTool("grep");
    ASSERT_FALSE(sBash.empty());
    ASSERT_FALSE(sGrep.empty());
    for (const SCase &c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        const std::string sBin = dir / "bin", sLog = dir / "ran";
        ASSERT_EQ(mkdir(sBin.c_str(), 0755), 0);
        ASSERT_EQ(symlink(sGrep.c_str(), (sBin + "/grep").c_str()), 0);
        // dpkg-query -W -f='${Status}' PACKAGE
        WriteTool(sBin + "/dpkg-query",
                  "case \" $FAKE_MISSING \" in *\" $3 \"*) exit 1 ;; esac\nprintf 'install ok installed'\n");
        WriteTool(sBin + "/id", "case \"$1\" in -u) echo \"$FAKE_UID\" ;; -un) echo tester ;; esac\n");
        WriteTool(sBin + "/apt-get",
                  "echo \"apt-get $*\" >>\"$FAKE_LOG\"\n[ \"$1\" = install ] && exit $FAKE_APT_STATUS\nexit 0\n");
        if (c.eSudo == SUDO_WORKS)
            WriteTool(sBin + "/sudo", "echo \"sudo $*\" >>\"$FAKE_LOG\"\nexec \"$@\"\n");
        else if (c.eSudo == SUDO_REFUSES)
            WriteTool(sBin + "/sudo", "echo \"sudo $*\" >>\"$FAKE_LOG\"\necho \"tester is not in the sudoers file.\" "
                                      ">&2\nexit 1\n");
        const yol_test::SRun r = yol_test::RunProgram(sBash, {YOL_SETUP_SCRIPT},
                                                      {dir.Path(),
                                                       {{"PATH", sBin},
                                                        {"FAKE_MISSING", c.pszMissing[0] ? c.pszMissing : " "},
                                                        {"FAKE_UID", c.pszUid},
                                                        {"FAKE_LOG", sLog},
                                                        {"FAKE_APT_STATUS", std::to_string(c.nAptStatus)}},
                                                       ""});
        EXPECT_EQ(r.nStatus, c.nStatus) << r.sOut << r.sErr;
        EXPECT_EQ(yol_test::ReadFileBytes(sLog), c.pszRan);
        size_t nFrom = 0;
        for (const std::string &sText : c.vErr)
        {
            const size_t nAt = r.sErr.find(sText, nFrom);
            EXPECT_NE(nAt, std::string::npos) << "missing: " << sText << "\nin:\n" << r.sErr;
            nFrom = nAt == std::string::npos ? nFrom : nAt + sText.size();
        }
        EXPECT_EQ(r.sErr.find("command not found"), std::string::npos) << r.sErr;
        if (c.nStatus == 0 && c.pszMissing[0] == '\0')
        {
            EXPECT_EQ(r.sOut + r.sErr, "");
        }
    }
}
