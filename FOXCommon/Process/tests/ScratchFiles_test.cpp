// Scratch files: made new under random names with the owner's access alone whatever the umask, never a name
// someone else took first (a file, a symbolic link, one name of a set), and gone with their owner.
#include "ScratchFiles.h"

#include "ScratchFilesDetail.h"
#include "YOLTestFullDisk.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

using yol_process::CScratchFiles;
using yol_test::FolderNames;

namespace
{
    // The mode bits of a file (symbolic links not followed); -1 when it is not there.
    int ModeOf(const std::string &sPath)
    {
        struct stat st;
        return lstat(sPath.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    // umask for the scope.
    class CUmask
    {
    public:
        explicit CUmask(mode_t nMask) : m_nOld(umask(nMask)) {}
        ~CUmask() { umask(m_nOld); }

    private:
        mode_t m_nOld;
    };
}

TEST(ScratchFiles, ASetIsNewPrivateAndGoesWithItsOwner)
{
    const yol_test::CScratchDir dir;
    const CUmask open(0); // the widest umask: still no access for anyone else
    std::string sFirst, sSecond;
    {
        CScratchFiles files;
        sFirst = files.Make(dir.Path(), "yolkompil", {".tmp", ".tmp.out", ".tmp.prof"});
        sSecond = files.Make(dir.Path(), "yolkompil", {".tmp"});
        ASSERT_FALSE(sFirst.empty()) << strerror(errno);
        ASSERT_FALSE(sSecond.empty()) << strerror(errno);
        // "<stem>-" and 16 hexadecimal digits: no name to guess from the process id, another for each set.
        const std::string sPrefix = dir / "yolkompil-";
        for (const std::string &s : {sFirst, sSecond})
        {
            EXPECT_EQ(0u, s.find(sPrefix)) << s;
            EXPECT_EQ(sPrefix.size() + 16, s.size()) << s;
            EXPECT_EQ(std::string::npos, s.find_first_not_of("0123456789abcdef", sPrefix.size())) << s;
            EXPECT_EQ(std::string::npos, s.find(std::to_string(getpid()))) << s;
        }
        EXPECT_NE(sFirst, sSecond);
        for (const std::string &s : {sFirst + ".tmp", sFirst + ".tmp.out", sFirst + ".tmp.prof", sSecond + ".tmp"})
        {
            EXPECT_EQ(0600, ModeOf(s)) << s;
            EXPECT_EQ("", yol_test::ReadFileBytes(s)) << s;
        }
        EXPECT_EQ(4u, FolderNames(dir.Path()).size());
    }
    EXPECT_EQ(std::set<std::string>{}, FolderNames(dir.Path()));

    // A relative folder counts from the working folder at Make, and the set is found there after a change.
    char acHere[4096];
    ASSERT_NE(nullptr, getcwd(acHere, sizeof acHere));
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    {
        CScratchFiles files;
        const std::string sBase = files.Make("", "gobotemp", {".tmp"});
        EXPECT_EQ(0u, sBase.find(dir / "gobotemp-")) << sBase;
        ASSERT_EQ(0, chdir(acHere));
    }
    EXPECT_EQ(std::set<std::string>{}, FolderNames(dir.Path()));
}

// Names someone took first are never used, and what stands there is left as it was: another random part is tried
// for the whole set, whichever of its names was taken.
TEST(ScratchFiles, ATakenNameIsNeverUsed)
{
    const yol_test::CScratchDir dir;
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "precious", "keep"));
    ASSERT_EQ(0, symlink((dir / "precious").c_str(), (dir / "s-0000000000000001.tmp").c_str()));
    ASSERT_EQ(0, symlink((dir / "nowhere").c_str(), (dir / "s-0000000000000002.tmp").c_str()));
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "s-0000000000000003.prof", "someone's"));
    const std::set<std::string> before = FolderNames(dir.Path());
    {
        yol_process::scratch_detail::UseRandomParts({1, 2, 3, 4});
        CScratchFiles files;
        EXPECT_EQ(dir / "s-0000000000000004", files.Make(dir.Path(), "s", {".tmp", ".prof"}));
        std::set<std::string> expected = before;
        expected.insert({"s-0000000000000004.tmp", "s-0000000000000004.prof"});
        EXPECT_EQ(expected, FolderNames(dir.Path()));
    }
    EXPECT_EQ(before, FolderNames(dir.Path()));
    EXPECT_EQ("keep", yol_test::ReadFileBytes(dir / "precious"));
    EXPECT_EQ("someone's", yol_test::ReadFileBytes(dir / "s-0000000000000003.prof"));
    EXPECT_EQ(-1, ModeOf(dir / "nowhere"));

    // A folder whose names are all taken: no set, EEXIST, nothing left behind.
    {
        yol_process::scratch_detail::UseRandomParts(std::vector<std::uint64_t>(100, 3));
        CScratchFiles files;
        errno = 0;
        EXPECT_EQ("", files.Make(dir.Path(), "s", {".tmp", ".prof"}));
        EXPECT_EQ(EEXIST, errno);
        EXPECT_EQ(before, FolderNames(dir.Path()));
    }
}

TEST(ScratchFiles, AFolderThatTakesNoFileIsReported)
{
    const yol_test::CScratchDir dir;
    CScratchFiles files;
    errno = 0;
    EXPECT_EQ("", files.Make(dir / "missing", "s", {".tmp"}));
    EXPECT_EQ(ENOENT, errno);
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "file", ""));
    errno = 0;
    EXPECT_EQ("", files.Make(dir / "file", "s", {".tmp"}));
    EXPECT_EQ(ENOTDIR, errno);
    EXPECT_EQ(std::set<std::string>{"file"}, FolderNames(dir.Path()));
}
