// A file torn by a save killed in the middle of a rewrite in place is told from every other state a save leaves,
// through the path that save went through or another name of the file while that path names it (as a save through
// either would put its old bytes back), and asking about it changes nothing.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "YOLTTornFile.h"
#include "YOLTestAccountFolders.h"
#include "YOLTestHeldLock.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestTornFile.h"

namespace
{
    // Shader text of CR LF lines, about nBytes long, different for each word.
    std::string Lines(const std::string &sWord, size_t nBytes)
    {
        std::string s;
        for (int i = 1; s.size() < nBytes; ++i)
            s += sWord + " line " + std::to_string(i) + "\r\n";
        return s;
    }

    // What became of the file after its save was killed.
    enum class EAfter
    {
        Nothing,
        NewBytesWhole, // the killed save's new bytes whole in the file (a power loss once it had ended)
        BackupCopied,  // a backup copied over the file (the same inode)
        SaveAtWork,    // another save of the file holds its lock
    };

    // The name the file is asked through.
    enum class EAsked
    {
        ItsPath,       // the path its save went through
        OtherName,     // its other name
        OtherNameOnly, // its other name, the path its save went through removed
        FolderRenamed, // its path in its folder, renamed since
    };

    // The answer by path and by a descriptor read from offset 5, which stays: "torn <copy>" or "not torn".
    std::string Asked(const std::string &sPath)
    {
        std::string sByPath, sByDescriptor;
        const bool bByPath = YOLTFindTornFile(sPath.c_str(), sByPath);
        const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || lseek(fd, 5, SEEK_SET) != 5)
            return "not opened";
        const bool bByDescriptor = YOLTFindTornFile(fd, sByDescriptor);
        const off_t nOffset = lseek(fd, 0, SEEK_CUR);
        close(fd);
        if (bByPath != bByDescriptor || sByPath != sByDescriptor || nOffset != 5)
            return "asked by path and by descriptor, answered differently";
        return bByPath ? "torn " + sByPath : "not torn";
    }
} // namespace

TEST(TornFile, only_a_file_left_torn_by_a_killed_save_is_torn)
{
    const std::string sOld = Lines("old", 1024 * 1024 + 8192), sNew = Lines("new", 1024 * 1024 + 4096);
    const struct
    {
        const char *pszName;
        std::optional<EYOLTOutputStep> eKillAt; // none: never rewritten in place
        EAfter eAfter;
        bool bTorn;
        EAsked eAsked = EAsked::ItsPath;
    } aCases[] = {
        {"never rewritten in place: no copy", std::nullopt, EAfter::Nothing, false},
        {"the copy kept, the file not yet changed", EYOLTOutputStep::CopyKept, EAfter::Nothing, false},
        {"killed halfway through the new bytes", EYOLTOutputStep::WritingInPlace, EAfter::Nothing, true},
        {"killed before the old tail was cut", EYOLTOutputStep::TruncatingInPlace, EAfter::Nothing, true},
        {"the killed save's new bytes whole since", EYOLTOutputStep::WritingInPlace, EAfter::NewBytesWhole, false},
        {"a backup copied over the torn file", EYOLTOutputStep::WritingInPlace, EAfter::BackupCopied, false},
        {"torn while another save of it is at work", EYOLTOutputStep::WritingInPlace, EAfter::SaveAtWork, false},
        {"torn, opened through its other name", EYOLTOutputStep::WritingInPlace, EAfter::Nothing, true,
         EAsked::OtherName},
        {"torn, opened through its other name once its first is removed", EYOLTOutputStep::WritingInPlace,
         EAfter::Nothing, false, EAsked::OtherNameOnly},
        {"torn, its folder renamed", EYOLTOutputStep::WritingInPlace, EAfter::Nothing, false, EAsked::FolderRenamed},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        const std::string sFolder = dir / "work";
        ASSERT_EQ(mkdir(sFolder.c_str(), 0755), 0);
        std::string sPath = sFolder + "/a.vert";
        std::string sCopy;
        if (c.eKillAt)
            sCopy = yol_test::TearBySave(sPath, sOld, sNew, *c.eKillAt);
        ASSERT_TRUE(c.eKillAt ? !sCopy.empty() : yol_test::WriteFileBytes(sPath, sOld));
        std::optional<yol_test::CHeldLock> lock;
        switch (c.eAfter)
        {
            case EAfter::Nothing: break;
            case EAfter::NewBytesWhole: ASSERT_TRUE(yol_test::WriteFileBytes(sPath, sNew)); break;
            case EAfter::BackupCopied: ASSERT_TRUE(yol_test::WriteFileBytes(sPath, Lines("backup", 4096))); break;
            case EAfter::SaveAtWork: ASSERT_TRUE(lock.emplace(sPath).Held()); break;
        }

        std::string sOpened = sPath;
        switch (c.eAsked)
        {
            case EAsked::ItsPath: break;
            case EAsked::OtherName: sOpened = sPath + ".link"; break;
            case EAsked::OtherNameOnly:
                ASSERT_EQ(link(sPath.c_str(), (dir / "a.vert").c_str()), 0);
                ASSERT_EQ(unlink(sPath.c_str()), 0);
                sPath = sOpened = dir / "a.vert";
                break;
            case EAsked::FolderRenamed:
                ASSERT_EQ(rename(sFolder.c_str(), (dir / "renamed").c_str()), 0);
                sPath = sOpened = dir / "renamed/a.vert";
                break;
        }
        const std::string sFile = yol_test::ReadFileBytes(sPath);
        const auto copies = yol_test::OldBytesCopies(sPath);
        EXPECT_EQ(Asked(sOpened), c.bTorn ? "torn " + sCopy : "not torn");
        EXPECT_EQ(YOLTTornFileNotice(sOpened.c_str()).empty(), !c.bTorn);
        EXPECT_TRUE(yol_test::ReadFileBytes(sPath) == sFile) << "the file as it was";
        EXPECT_EQ(yol_test::OldBytesCopies(sPath), copies) << "the file's copies as they were";
        if (lock)
        {
            lock->Release();
            EXPECT_EQ(Asked(sPath), "torn " + sCopy) << "once that save has ended";
        }
    }
}

// The notice names the file and its copy, quoted for the shell where a name holds a quote.
TEST(TornFile, the_notice_says_where_the_old_bytes_are_and_how_to_put_them_back)
{
    const yol_test::CScratchDir dir;
    const std::string sPath = dir / "it's.vert";
    const std::string sCopy = yol_test::TearBySave(sPath, Lines("old", 9000), Lines("new", 5000));
    ASSERT_NE(sCopy, "");
    const std::string sQuotedPath = "'" + dir.Path() + "/it'\\''s.vert'";
    EXPECT_EQ(YOLTTornFileNotice(sPath.c_str()),
              sPath + " is torn: a save of it was cut off (its program killed, or the system down) and left it " +
                  "part new, part old.\nIts old bytes are kept whole in " + sCopy + ". To put them back:\n\tcp '" +
                  sCopy + "' " + sQuotedPath + "\nA save of the file that succeeds removes that copy, and the old " +
                  "bytes with it.");
    // The command does so.
    ASSERT_EQ(std::system(("cp '" + sCopy + "' " + sQuotedPath).c_str()), 0);
    EXPECT_TRUE(yol_test::ReadFileBytes(sPath) == Lines("old", 9000));
    EXPECT_EQ(YOLTTornFileNotice(sPath.c_str()), "");
}

// Where this user has no private folder of saves (his account's home holds none), no file is torn and none is made.
TEST(TornFile, without_a_private_folder_nothing_is_torn_and_nothing_made)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"giving the account another home in a mount namespace"};
    const yol_test::CScratchDir dir;
    const std::string sPath = dir / "a.vert", sHome = dir / "home";
    ASSERT_NE(yol_test::TearBySave(sPath, Lines("old", 9000), Lines("new", 5000)), "");
    ASSERT_EQ(mkdir(sHome.c_str(), 0700), 0);
    EXPECT_EQ(yol_test::RunWithAccountFolders(
                  {dir.Path(), geteuid(), sHome, 0},
                  [&] { return Asked(sPath) + ", notice \"" + YOLTTornFileNotice(sPath.c_str()) + "\""; }),
              "not torn, notice \"\"");
    EXPECT_EQ(yol_test::FolderNames(sHome), std::set<std::string>{});
}

// Where /proc cannot name an open file (a container or chroot without it), a save records the path it was given,
// resolved against the working folder, and the programs' check goes by the path they opened: a file torn through a
// relative path is torn through it and through its other name, and a save through that name puts the old bytes
// back and removes their copy.
TEST(TornFile, without_proc_the_path_given_names_the_file)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"hiding /proc in a mount namespace"};
    const yol_test::CScratchDir dir;
    char *pszReal = realpath(dir.Path().c_str(), nullptr);
    const std::string sFolder = pszReal ? pszReal : "";
    free(pszReal);
    const std::string sOld = Lines("old", 9000), sNew = Lines("new", 5000), sLast = Lines("last", 7000);
    const std::string sLog = yol_test::RunInChild(
        [&]() -> std::string
        {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                umount2("/proc", MNT_DETACH) != 0)
                return std::string("no mount namespace without /proc: ") + std::strerror(errno);
            if (access("/proc/self/fd", F_OK) == 0 || chdir(sFolder.c_str()) != 0)
                return "/proc still there, or no working folder";
            const std::string sCopy = yol_test::TearBySave("a.vert", sOld, sNew);
            if (sCopy.empty())
                return "not torn by the save";
            std::string sLog = "recorded " + yol_test::ReadFileBytes(sCopy.substr(0, sCopy.size() - 4) + ".path");
            for (const char *pszName : {"a.vert", "a.vert.link"})
            {
                const std::string sAsked = Asked(pszName);
                sLog += std::string("\n") + pszName + ": " + (sAsked == "torn " + sCopy ? "torn, its copy" : sAsked);
            }
            sLog += YOLTWriteFile("a.vert.link", sLast.data(), sLast.size()) ? "\nsaved" : "\nnot saved";
            sLog += yol_test::ReadFileBytes("a.vert") == sLast ? ", new" : ", not new";
            return sLog + (access(sCopy.c_str(), F_OK) == 0 ? ", copy kept" : ", copy gone");
        });
    EXPECT_EQ(sLog, "recorded " + sFolder + "/a.vert" + std::string(1, '\0') +
                        "\na.vert: torn, its copy\na.vert.link: torn, its copy\nsaved, new, copy gone");
}
