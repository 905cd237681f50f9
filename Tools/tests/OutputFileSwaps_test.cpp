// Another user acting between two steps of root's save: he swaps his hard-linked file for his link to a file of
// root's in a folder only root may enter, or a folder of the path for his link to that folder, right after the
// save walked the path or created its temporary. The save goes to what it walked or is refused; root's file and
// folder never change.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTSignals.h"
#include "YOLTestFullDisk.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestScratch.h"

using yol_test::ReadFileBytes;
using yol_test::WriteFileBytes;

namespace
{
    const std::string kRootsBytes = "root's model\n";

    // What the other user does once, at one step of the save.
    struct SSwap
    {
        const char *pszCase;
        EYOLTOutputStep eAt;
        std::string sName;       // his name below the shared folder: renamed away, a link to sTo put in its place
        std::string sTo;         // below the root-only folder
        bool bLinked;            // the target is his file with a second name (written in place)
        std::string sSaveBelow;  // what root saves, below the shared folder
        const char *pszExpected; // the save's result
    };

    const SSwap *g_pSwap = nullptr;
    std::string g_sShared, g_sPrivate;
    bool g_bSwapped = false;

    // As the other user: his name goes aside and his link comes in its place.
    void SwapAsTheOtherUser(EYOLTOutputStep eStep, int)
    {
        if (!g_pSwap || eStep != g_pSwap->eAt || g_bSwapped)
            return;
        g_bSwapped = true;
        const std::string sName = g_sShared + "/" + g_pSwap->sName, sTo = g_sPrivate + "/" + g_pSwap->sTo;
        const std::string sDone = yol_test::RunAsOrdinaryUser(
            [&]() -> std::string
            {
                if (rename(sName.c_str(), (sName + ".aside").c_str()) != 0 || symlink(sTo.c_str(), sName.c_str()) != 0)
                    return std::strerror(errno);
                return "swapped";
            });
        if (sDone != "swapped")
            ADD_FAILURE() << "the other user could not swap: " << sDone;
    }
} // namespace

TEST(OutputFileSwaps, another_users_swap_between_two_steps_never_reaches_roots_files)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"another user swapping names while root saves"};
    const std::string kRefused = std::strerror(EACCES);
    const SSwap aSwaps[] = {
        {"his linked file for his link to root's file, once the path is walked", EYOLTOutputStep::PathWalked, "out.mek",
         "secret.mek", true, "out.mek", kRefused.c_str()},
        {"his file for his link to root's file, once the path is walked", EYOLTOutputStep::PathWalked, "out.mek",
         "secret.mek", false, "out.mek", kRefused.c_str()},
        {"his file for his link to root's file, once the temporary exists", EYOLTOutputStep::TemporaryCreated,
         "out.mek", "secret.mek", false, "out.mek", "saved"},
        {"his folder of the path for his link to root's folder, once the path is walked", EYOLTOutputStep::PathWalked,
         "work", "", false, "work/out.mek", "saved"},
        {"his folder of the path for his link to root's folder, once the temporary exists",
         EYOLTOutputStep::TemporaryCreated, "work", "", false, "work/new.mek", "saved"},
    };
    const auto user = yol_test::OrdinaryUser();
    for (const SSwap &swap : aSwaps)
    {
        SCOPED_TRACE(swap.pszCase);
        // /tmp as it is: sticky, everyone's; beside it a folder only root may enter, with root's model.
        const yol_test::COpenScratchDir dir;
        g_sShared = dir / "shared";
        g_sPrivate = dir / "private";
        ASSERT_EQ(mkdir(g_sShared.c_str(), 0700), 0);
        ASSERT_EQ(chmod(g_sShared.c_str(), 01777), 0);
        ASSERT_EQ(mkdir(g_sPrivate.c_str(), 0700), 0);
        ASSERT_TRUE(WriteFileBytes(g_sPrivate + "/secret.mek", kRootsBytes));
        const std::string sWork = g_sShared + "/work";
        ASSERT_EQ(mkdir(sWork.c_str(), 0755), 0);
        yol_test::SetOwnerAndMode(sWork, user.uid, user.gid, 0755);
        for (const std::string &sFile : {g_sShared + "/out.mek", sWork + "/out.mek"})
        {
            ASSERT_TRUE(WriteFileBytes(sFile, "his model\n"));
            yol_test::SetOwnerAndMode(sFile, user.uid, user.gid, 0666);
        }
        if (swap.bLinked)
        {
            ASSERT_EQ(link((g_sShared + "/out.mek").c_str(), (sWork + "/out-too.mek").c_str()), 0);
        }

        g_pSwap = &swap;
        g_bSwapped = false;
        const std::string sSaved = g_sShared + "/" + swap.sSaveBelow;
        const std::string sResult = yol_test::RunInChild(
            [&]() -> std::string
            {
                YOLTHandleSignals();
                YOLTSetOutputStepHook(SwapAsTheOtherUser);
                const std::string sNew = "root's new model\n";
                const bool bSaved = YOLTWriteFile(sSaved.c_str(), sNew.data(), sNew.size());
                const std::string sSwapped = g_bSwapped ? "" : " (nothing swapped)";
                return (bSaved ? std::string("saved") : std::strerror(errno)) + sSwapped;
            });
        EXPECT_EQ(sResult, swap.pszExpected);
        EXPECT_EQ(ReadFileBytes(g_sPrivate + "/secret.mek"), kRootsBytes) << "root's file is untouched";
        EXPECT_EQ(yol_test::FolderNames(g_sPrivate), std::set<std::string>{"secret.mek"})
            << "nothing is made in root's folder";
        for (const std::string &sFolder : {g_sShared, sWork + (swap.sName == "work" ? ".aside" : "")})
            for (const std::string &sName : yol_test::FolderNames(sFolder))
                EXPECT_EQ(sName.find(".~"), std::string::npos) << sFolder << " keeps no temporary: " << sName;
    }
}
