// Finding the running executable: through /proc/self/exe, through link chains, and the maps fallback.
#include "PathUtils.h"
#include "PathUtilsDetail.h"

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace
{
    // Gives the canonical path with links resolved, or an empty string when realpath fails, for
    // example because the file does not exist.
    std::string RealPath(const std::string &sPath)
    {
        char acBuf[PATH_MAX];
        return realpath(sPath.c_str(), acBuf) ? std::string(acBuf) : std::string();
    }

    TEST(GetExePath, IsTheRealPathOfTheRunningExecutable)
    {
        EXPECT_EQ(RealPath("/proc/self/exe"), GetExePath().text());
    }

    TEST(GetExePath, FindsTheRealFileWhenStartedThroughLinksOrFromACopy)
    {
        yol_test::CScratchDir dir;
        const std::string sProbe = FOXCOMMON_EXE_PATH_PROBE;
        // The space in the name checks that the path reaches the probe's output whole.
        const std::string sCopy = dir / "probe copy";
        std::filesystem::copy_file(sProbe, sCopy);
        // link1 -> link2 (relative) -> the probe
        std::filesystem::create_symlink(sProbe, dir / "link2");
        // A relative link target is read from the folder that holds the link, so "link2" is found
        // beside link1 whatever the working directory is.
        std::filesystem::create_symlink("link2", dir / "link1");

        const struct
        {
            // Both links lead back to the probe, so they expect the probe's real path. The copy is
            // a regular file of its own and expects its own path, not that of the file it was
            // copied from.
            std::string sRun, sExpected;
        } cases[] = {{sProbe, RealPath(sProbe)}, {dir / "link1", RealPath(sProbe)}, {sCopy, RealPath(sCopy)}};
        for (const auto &c : cases)
        {
            const yol_test::SRun r = yol_test::RunProgram(c.sRun, {});
            EXPECT_EQ(0, r.nStatus) << r.sErr;
            // The expected path is followed by a newline because the probe's output is compared
            // whole, so any extra output fails as well.
            EXPECT_EQ(c.sExpected + "\n", r.sOut) << c.sRun;
        }
    }

    TEST(ResolveExePath, FollowsLinkChainsToTheFile)
    {
        yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "tool", "x"));
        std::filesystem::create_directory(dir / "sub");
        // "../tool" counts from sub, where b lives: a leads to sub/b, and that to sub/../tool,
        // which is tool in the scratch folder. Reading it from a's folder would look one level too
        // high.
        std::filesystem::create_symlink("../tool", dir / "sub/b");
        std::filesystem::create_symlink(dir / "sub/b", dir / "a");
        EXPECT_STREQ((dir / "tool").c_str(),
                     PathUtilsDetail::ResolveExePath((dir / "a").c_str(), "/nonexistent").text());
    }

    TEST(ResolveExePath, FallsBackToTheFirstMappingsFilePathAndElseToEmpty)
    {
        yol_test::CScratchDir dir;
        // The first path holds a space and the second line names another file, so the expected
        // result shows both that the path is not cut at the space and that the first line wins.
        ASSERT_TRUE(yol_test::WriteFileBytes(
            dir / "maps", "55d0c8a00000-55d0c8a02000 r--p 00000000 08:01 1234567    /opt/My Tools/bin/viewer\n"
                          "55d0c8a02000-55d0c8a04000 r-xp 00002000 08:01 1234567    /opt/other\n"));
        EXPECT_STREQ("/opt/My Tools/bin/viewer",
                     PathUtilsDetail::ResolveExePath((dir / "no-link").c_str(), (dir / "maps").c_str()).text());
        // With neither the link nor the maps file present the result is an empty string.
        EXPECT_STREQ("", PathUtilsDetail::ResolveExePath((dir / "no-link").c_str(), (dir / "no-maps").c_str()).text());
    }

    TEST(MapsLinePath, TakesThePathFieldOrNothing)
    {
        const struct
        {
            // The path field runs to the end of the line without its newline and may hold spaces.
            // A bracketed name such as [stack] is not a file, so it gives an empty string, as do a
            // line with no path field and an empty line.
            const char *pszLine, *pszExpected;
        } cases[] = {
            {"00400000-00452000 r-xp 00000000 08:02 173521      /usr/bin/dbus-daemon\n", "/usr/bin/dbus-daemon"},
            {"00400000-00452000 r-xp 00000000 08:02 173521 /a b/c d", "/a b/c d"},
            {"7ffd1000-7ffd2000 rw-p 00000000 00:00 0          [stack]", ""},
            {"7f000000-7f001000 rw-p 00000000 00:00 0", ""},
            {"", ""},
        };
        for (const auto &c : cases)
            EXPECT_STREQ(c.pszExpected, PathUtilsDetail::MapsLinePath(c.pszLine).text()) << c.pszLine;
    }
}
