// A file torn by a save killed in the middle of a rewrite in place is told from every other state a save leaves,
// through the path that save went through (as a save through it would put its old bytes back), and asking about it
// changes nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
        bool bOtherName = false; // asked through the file's other name, not the path its save went through
    } aCases[] = {
        {"never rewritten in place: no copy", std::nullopt, EAfter::Nothing, false},
        {"the copy kept, the file not yet changed", EYOLTOutputStep::CopyKept, EAfter::Nothing, false},
        {"killed halfway through the new bytes", EYOLTOutputStep::WritingInPlace, EAfter::Nothing, true},
        {"killed before the old tail was cut", EYOLTOutputStep::TruncatingInPlace, EAfter::Nothing, true},
        {"the killed save's new bytes whole since", EYOLTOutputStep::WritingInPlace, EAfter::NewBytesWhole, false},
        {"a backup copied over the torn file", EYOLTOutputStep::WritingInPlace, EAfter::BackupCopied, false},
        {"torn while another save of it is at work", EYOLTOutputStep::WritingInPlace, EAfter::SaveAtWork, false},
        {"torn, opened through its other name", EYOLTOutputStep::WritingInPlace, EAfter::Nothing, false, true},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        const std::string sPath = dir / "a.vert";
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

        const std::string sFile = yol_test::ReadFileBytes(sPath);
        const auto copies = yol_test::OldBytesCopies(sPath);
        const std::string sOpened = c.bOtherName ? sPath + ".link" : sPath;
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
