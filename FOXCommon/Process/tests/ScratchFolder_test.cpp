// Scratch folders: made new in $TMPDIR, and gone with what they hold (never what a link names) with their owner,
// and once the owning program has ended by a signal, SIGKILL and a terminal's interrupt to its group included.
#include "ScratchFolder.h"

#include "YOLTestFullDisk.h"
#include "YOLTestProcessEnded.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <string>

using yol_process::CScratchFolder;
using yol_test::FolderNames;

namespace
{
    // TMPDIR for the scope.
    class CTempDir
    {
    public:
        explicit CTempDir(const std::string &sPath)
        {
            const char *psz = std::getenv("TMPDIR");
            m_bHad = psz != nullptr;
            m_sOld = psz ? psz : "";
            setenv("TMPDIR", sPath.c_str(), 1);
        }
        ~CTempDir()
        {
            if (m_bHad)
                setenv("TMPDIR", m_sOld.c_str(), 1);
            else
                unsetenv("TMPDIR");
        }

    private:
        bool m_bHad = false;
        std::string m_sOld;
    };

    // Fills a scratch folder as the viewer's conversion does: a link to a file outside it, a file of its own.
    void Fill(const std::string &sFolder, const std::string &sOutside)
    {
        ASSERT_EQ(0, symlink(sOutside.c_str(), (sFolder + "/texture.tga").c_str()));
        ASSERT_TRUE(yol_test::WriteFileBytes(sFolder + "/model.mek", "model"));
    }
}

TEST(ScratchFolder, ItIsNewPrivateAndGoesWithItsOwner)
{
    const yol_test::CScratchDir temp, outside;
    const CTempDir tmpdir(temp.Path());
    ASSERT_TRUE(yol_test::WriteFileBytes(outside / "texture.tga", "texels"));
    pid_t watcher = -1;
    {
        const CScratchFolder folder("YOLTovan");
        ASSERT_FALSE(folder.Path().empty()) << strerror(folder.Error());
        EXPECT_EQ(0u, folder.Path().find(temp / "YOLTovan-")) << folder.Path();
        struct stat st;
        ASSERT_EQ(0, lstat(folder.Path().c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(0700u, st.st_mode & 07777);
        Fill(folder.Path(), outside / "texture.tga");
        watcher = folder.Watcher();
        ASSERT_GT(watcher, 0);
        // A second one is another folder.
        const CScratchFolder other("YOLTovan");
        EXPECT_NE(other.Path(), folder.Path());
        EXPECT_EQ(2u, FolderNames(temp.Path()).size());
    }
    EXPECT_TRUE(FolderNames(temp.Path()).empty());
    EXPECT_EQ("texels", yol_test::ReadFileBytes(outside / "texture.tga"));
    // The watcher was ended and reaped with it.
    EXPECT_TRUE(yol_test::ProcessEnded(watcher, 1));
}

TEST(ScratchFolder, ItGoesWhenItsOwnerIsEndedByASignal)
{
    const struct
    {
        const char *pszWhat;
        int nSignal;
        bool bToGroup; // as a terminal's interrupt reaches the foreground process group
    } aCases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGKILL", SIGKILL, false},
        {"SIGINT to the owner's process group", SIGINT, true},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszWhat);
        const yol_test::CScratchDir temp, outside;
        const CTempDir tmpdir(temp.Path());
        ASSERT_TRUE(yol_test::WriteFileBytes(outside / "texture.tga", "texels"));
        int aPipe[2];
        ASSERT_EQ(0, pipe(aPipe));
        const pid_t owner = fork();
        ASSERT_GE(owner, 0);
        if (owner == 0)
        {
            // The owner: a group of its own, its folder filled, the watcher's id told, then it waits to be ended.
            setpgid(0, 0);
            close(aPipe[0]);
            const CScratchFolder folder("YOLTovan");
            if (!folder.Path().empty())
                symlink((outside / "texture.tga").c_str(), (folder.Path() + "/texture.tga").c_str());
            const pid_t watcher = folder.Watcher();
            if (write(aPipe[1], &watcher, sizeof watcher) != ssize_t(sizeof watcher))
                _exit(1);
            for (;;)
                pause();
        }
        close(aPipe[1]);
        pid_t watcher = -1;
        const bool bTold = read(aPipe[0], &watcher, sizeof watcher) == ssize_t(sizeof watcher);
        close(aPipe[0]);
        const yol_test::CProcessWatch watch(watcher);
        EXPECT_TRUE(bTold && watcher > 0 && watch.Watching());
        EXPECT_EQ(1u, FolderNames(temp.Path()).size());

        EXPECT_EQ(0, c.bToGroup ? kill(-owner, c.nSignal) : kill(owner, c.nSignal));
        int nStatus = 0;
        ASSERT_EQ(owner, waitpid(owner, &nStatus, 0));
        EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == c.nSignal);
        if (watch.Watching())
        {
            EXPECT_TRUE(watch.Ends());
        }
        EXPECT_TRUE(FolderNames(temp.Path()).empty());
        EXPECT_EQ("texels", yol_test::ReadFileBytes(outside / "texture.tga"));
    }
}
