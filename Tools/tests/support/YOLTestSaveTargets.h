// The targets a save meets on a real system, as an ordinary user finds them: write-protected files, a
// colleague's file, a folder the user cannot add to, hard links, a file shared through its mode, a FIFO with no
// reader. Each writer of the suite is run over the same table (the shared writer, the converter program).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestFullDisk.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestScratch.h"

namespace yol_test
{
    // What the target holds before the save.
    inline const std::string &SaveTargetOldBytes()
    {
        static const std::string s = "old bytes that the save must respect\n";
        return s;
    }

    // Without root no file can be given to another owner: the cases of a colleague's file and of one shared through
    // its mode are left out, and a test that ran the others ends with GTEST_SKIP() and this reason.
    constexpr SNeedsRoot kSaveTargetsNeedingRoot = {
        "a colleague's file and one shared through its mode (files of another owner)"};

    struct SSaveTargetCase
    {
        std::string sName;    // below the scratch folder
        int nError;           // the errno value the save fails with, 0 when it succeeds
        bool bInPlace;        // a success writes into the existing file (its inode stays)
        std::string sAlsoNew; // another name of the same file (a hard link) that shows the new bytes
        bool bOwnerIsRoot;    // the file belongs to root (only when the test runs as root)
    };

    // Builds the folders and files of the cases under sRoot and returns the cases:
    // open/   the user's folder; closed/ a folder the user may read but not add to (root's, or mode 0555).
    inline std::vector<SSaveTargetCase> MakeSaveTargets(const std::string &sRoot)
    {
        const SOrdinaryUser user = OrdinaryUser();
        const bool bRoot = geteuid() == 0;
        const std::string &sOld = SaveTargetOldBytes();
        const std::string sOpen = sRoot + "/open", sClosed = sRoot + "/closed";
        EXPECT_EQ(mkdir(sOpen.c_str(), 0755), 0);
        EXPECT_EQ(mkdir(sClosed.c_str(), 0755), 0);
        SetOwnerAndMode(sOpen, user.uid, user.gid, 0755);
        auto file = [&](const std::string &sPath, uid_t uid, gid_t gid, mode_t mode)
        {
            EXPECT_TRUE(WriteFileBytes(sPath, sOld)) << sPath;
            SetOwnerAndMode(sPath, uid, gid, mode);
        };
        file(sOpen + "/plain.mek", user.uid, user.gid, 0644);
        file(sOpen + "/protected.mek", user.uid, user.gid, 0444);
        file(sOpen + "/linked.mek", user.uid, user.gid, 0644);
        EXPECT_EQ(link((sOpen + "/linked.mek").c_str(), (sOpen + "/linked-too.mek").c_str()), 0);
        EXPECT_EQ(mkfifo((sOpen + "/fifo.mek").c_str(), 0644), 0);
        SetOwnerAndMode(sOpen + "/fifo.mek", user.uid, user.gid, 0644);
        file(sClosed + "/mine.mek", user.uid, user.gid, 0644);
        file(sClosed + "/protected.mek", user.uid, user.gid, 0444);
        std::vector<SSaveTargetCase> cases = {
            {"open/new.mek", 0, false, "", false},
            {"open/plain.mek", 0, false, "", false},
            {"open/protected.mek", EACCES, false, "", false},
            {"open/linked.mek", 0, true, "open/linked-too.mek", false},
            {"open/fifo.mek", ENXIO, false, "", false},
            {"closed/mine.mek", 0, true, "", false},
            {"closed/protected.mek", EACCES, false, "", false},
            {"closed/new.mek", EACCES, false, "", false},
        };
        if (bRoot)
        {
            // A colleague's file the user may not write, and one shared through its mode: the owner stays.
            file(sOpen + "/colleague.mek", 0, 0, 0644);
            file(sOpen + "/shared.mek", 0, 0, 0666);
            cases.push_back({"open/colleague.mek", EACCES, false, "", true});
            cases.push_back({"open/shared.mek", 0, true, "", true});
        }
        if (!bRoot)
        {
            EXPECT_EQ(chmod(sClosed.c_str(), 0555), 0);
        }
        return cases;
    }

    struct SSaveTargetBefore
    {
        ino_t inode = 0;
        std::set<std::string> open, closed; // the names in the two folders
    };

    inline SSaveTargetBefore SaveTargetState(const std::string &sRoot, const SSaveTargetCase &c)
    {
        SSaveTargetBefore state;
        struct stat st;
        if (stat((sRoot + "/" + c.sName).c_str(), &st) == 0)
            state.inode = st.st_ino;
        state.open = FolderNames(sRoot + "/open");
        state.closed = FolderNames(sRoot + "/closed");
        return state;
    }

    // The checks after one save of sNewBytes (empty: any bytes but the old ones) that reported nError: the
    // target holds the new bytes or, after a failure, the old ones; in-place saves keep the inode, links and
    // owner; no temporary is left in either folder.
    inline void ExpectSaveTargetOutcome(const std::string &sRoot, const SSaveTargetCase &c,
                                        const SSaveTargetBefore &before, const std::string &sNewBytes)
    {
        SCOPED_TRACE(c.sName);
        const std::string sPath = sRoot + "/" + c.sName;
        struct stat st;
        const bool bExists = stat(sPath.c_str(), &st) == 0;
        if (c.nError == 0)
        {
            ASSERT_TRUE(bExists);
            const std::string sNow = ReadFileBytes(sPath);
            EXPECT_NE(sNow, SaveTargetOldBytes());
            if (!sNewBytes.empty())
            {
                EXPECT_EQ(sNow, sNewBytes);
            }
            if (!c.sAlsoNew.empty())
            {
                EXPECT_EQ(ReadFileBytes(sRoot + "/" + c.sAlsoNew), sNow);
            }
            if (c.bInPlace)
            {
                EXPECT_EQ(st.st_ino, before.inode) << "written into the existing file";
            }
            EXPECT_EQ(st.st_uid, c.bOwnerIsRoot ? 0u : OrdinaryUser().uid) << "the owner stays";
        }
        else if (bExists && S_ISREG(st.st_mode))
        {
            EXPECT_EQ(ReadFileBytes(sPath), SaveTargetOldBytes()) << "the old file stays byte for byte";
            EXPECT_EQ(st.st_ino, before.inode);
        }
        std::set<std::string> open = before.open, closed = before.closed;
        if (c.nError == 0 && c.sName == "open/new.mek")
            open.insert("new.mek");
        EXPECT_EQ(FolderNames(sRoot + "/open"), open) << "no temporary is left";
        EXPECT_EQ(FolderNames(sRoot + "/closed"), closed) << "no temporary is left";
    }
} // namespace yol_test
