// Collada2MEK as an ordinary user runs it over the targets a save meets (protected files, a folder the user
// cannot add to, links, a colleague's file, a FIFO), under a file size limit, with an effect file it cannot
// write, and while another save holds the model: what the user has is respected, every failure is named and ends
// with a failing status, and a wait is said once.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestAccountFolders.h"
#include "YOLTestFullDisk.h"
#include "YOLTestHeldLock.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestProgram.h"
#include "YOLTestSaveTargets.h"
#include "YOLTestScratch.h"

using yol_test::ReadFileBytes;
using yol_test::RunProgram;
using yol_test::SRun;
using yol_test::WriteFileBytes;

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";
    const char *kScene = YOL_TEST_DATA "/camera_light_scene.dae";
    const char *kEffectScene = YOL_TEST_DATA "/GOBOWriter_effect.dae";
} // namespace

TEST(SaveTargets, an_ordinary_user_converts_onto_each_target)
{
    const yol_test::COpenScratchDir dir;
    const auto cases = yol_test::MakeSaveTargets(dir.Path());
    for (const auto &c : cases)
    {
        const auto before = yol_test::SaveTargetState(dir.Path(), c);
        const std::string sPath = dir / c.sName;
        SRun r;
        const std::string sDone = yol_test::RunAsOrdinaryUser(
            [&]
            {
                r = RunProgram(kProgram, {"-i=" + std::string(kScene), "-o=" + sPath}, {dir.Path(), {}, {}});
                return std::to_string(r.nStatus) + "\n" + r.sOut;
            });
        const std::string sStatus = sDone.substr(0, sDone.find('\n'));
        if (c.nError == 0)
        {
            EXPECT_EQ(sStatus, "0") << c.sName << "\n" << sDone;
            EXPECT_NE(sDone.find(sPath + " successfully written."), std::string::npos) << sDone;
        }
        else
        {
            EXPECT_EQ(sStatus, "1") << c.sName << "\n" << sDone;
            EXPECT_NE(sDone.find(sPath + ": " + std::strerror(c.nError)), std::string::npos) << sDone;
        }
        yol_test::ExpectSaveTargetOutcome(dir.Path(), c, before, "");
    }
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::kSaveTargetsNeedingRoot;
}

// A model with two names is rewritten in place, which needs the private folder for the copy of its old bytes:
// where a reason of the home's keeps it from being used (open to the user's group, on a read-only disk), the run
// fails, its error line names the folder and what is wrong with it, not the model, which could be written, and the
// model keeps its bytes.
TEST(SaveTargets, the_error_names_what_is_wrong_with_the_private_folder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"giving the ordinary user a home in a mount namespace"};
    const auto user = yol_test::OrdinaryUser();
    for (const yol_test::SUnusableHome &home : yol_test::UnusableHomes())
    {
        SCOPED_TRACE(home.pszName);
        const yol_test::COpenScratchDir scratch;
        const std::string sDir = scratch / "work", sHome = scratch / "home", sModel = sDir + "/n.mek";
        ASSERT_EQ(mkdir(sDir.c_str(), 0755), 0);
        ASSERT_TRUE(WriteFileBytes(sModel, "old model"));
        ASSERT_EQ(link(sModel.c_str(), (sDir + "/n.link").c_str()), 0);
        for (const std::string &sPath : {sDir, sModel})
            yol_test::SetOwnerAndMode(sPath, user.uid, user.gid, 0755);
        const std::string sResult = yol_test::RunWithUnusableHome(
            home, scratch.Path(), sHome,
            [&]() -> std::string
            {
                const SRun r = RunProgram(kProgram, {"-i=" + std::string(kScene), "-o=" + sModel}, {sDir, {}, {}});
                const size_t nError = std::min(r.sOut.find("Error: "), r.sOut.size());
                return std::to_string(r.nStatus) + " " + r.sOut.substr(nError, r.sOut.find('\n', nError) - nError);
            });
        EXPECT_EQ(sResult, "1 Error: " + sModel + ": no copy of its old bytes can be kept, as " +
                               yol_test::UnusableHomeWhy(home, sHome));
        EXPECT_EQ(ReadFileBytes(sModel), "old model");
    }
}

namespace
{
    // A folder "work" of the ordinary user's in sScratch; with bLinkedModel it holds his model m.mek ("old model")
    // with a second name, n.link, so that a save rewrites it in place.
    std::string UsersWorkFolder(const std::string &sScratch, bool bLinkedModel)
    {
        const auto user = yol_test::OrdinaryUser();
        const std::string sDir = sScratch + "/work", sModel = sDir + "/m.mek";
        EXPECT_EQ(mkdir(sDir.c_str(), 0755), 0);
        yol_test::SetOwnerAndMode(sDir, user.uid, user.gid, 0755);
        if (bLinkedModel)
        {
            EXPECT_TRUE(WriteFileBytes(sModel, "old model"));
            EXPECT_EQ(link(sModel.c_str(), (sDir + "/n.link").c_str()), 0);
            yol_test::SetOwnerAndMode(sModel, user.uid, user.gid, 0755);
        }
        return sDir;
    }

    // The converter run through vCommand (its program and the arguments before the converter's own) in sDir.
    SRun Convert(const std::vector<std::string> &vCommand, const std::string &sDir,
                 const std::vector<std::string> &vConverterArgs)
    {
        std::vector<std::string> vArgs(vCommand.begin() + 1, vCommand.end());
        vArgs.push_back(kProgram);
        vArgs.insert(vArgs.end(), vConverterArgs.begin(), vConverterArgs.end());
        return RunProgram(vCommand[0], vArgs, {sDir, {}, {}});
    }
} // namespace

// A user id without an account in the user database (a container started with `--user`, a cluster that gives out
// user ids), and a process of the user that cannot read the database (no account, or a lookup that fails): no private
// folder is known. The converter writes a new model and over its own, root's bytes, and says that it saves without
// exclusion; a model with two names, which would be rewritten in place with no copy of its old bytes kept, is refused
// naming why and keeps its bytes.
TEST(SaveTargets, without_a_known_private_folder_a_model_is_written_without_exclusion)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"a user database of its own in a mount namespace"};
    const yol_test::CScratchDir rootsDir;
    ASSERT_EQ(RunProgram(kProgram, {"-i=" + std::string(kScene), "-o=m.mek"}, {rootsDir.Path(), {}, {}}).nStatus, 0);
    const std::string sRoots = ReadFileBytes(rootsDir / "m.mek");
    for (const yol_test::SSilentUserDatabase &c : yol_test::SilentUserDatabases())
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::COpenScratchDir scratch;
        const std::string sDir = UsersWorkFolder(scratch.Path(), false), sModel = sDir + "/m.mek";
        const std::vector<std::string> vCommand = yol_test::SilentUserDatabaseCommand(scratch.Path(), c.bFails);
        ASSERT_FALSE(vCommand.empty()) << "no user database of its own";
        // Its status, its warnings and errors, and whether it says the model is written.
        const auto convert = [&]
        {
            const SRun r = Convert(vCommand, sDir, {"-i=" + std::string(kScene), "-o=" + sModel});
            std::string s = std::to_string(r.nStatus);
            for (size_t nAt = 0; nAt < r.sOut.size(); nAt = r.sOut.find('\n', nAt) + 1)
            {
                const std::string sLine = r.sOut.substr(nAt, r.sOut.find('\n', nAt) - nAt);
                if (sLine.compare(0, 9, "Warning: ") == 0 || sLine.compare(0, 7, "Error: ") == 0 ||
                    sLine.find("written") != std::string::npos)
                    s += "\n" + sLine;
                if (r.sOut.find('\n', nAt) == std::string::npos)
                    break;
            }
            return s;
        };
        const std::string sSaved = "0\nWarning: " + sModel + " is saved without exclusion from other saves: " + c.sWhy +
                                   ".\n" + sModel + " successfully written.";
        EXPECT_EQ(convert(), sSaved) << "a new model";
        EXPECT_TRUE(ReadFileBytes(sModel) == sRoots);
        EXPECT_EQ(convert(), sSaved) << "over its model";
        EXPECT_TRUE(ReadFileBytes(sModel) == sRoots);
        ASSERT_TRUE(WriteFileBytes(sModel, "old model"));
        ASSERT_EQ(link(sModel.c_str(), (sDir + "/n.link").c_str()), 0);
        const std::string sNoCopy = "no copy of its old bytes can be kept, as " + c.sWhy;
        EXPECT_EQ(convert(),
                  "1\nWarning: " + sModel + " is not rewritten: " + sNoCopy + ".\nError: " + sModel + ": " + sNoCopy);
        EXPECT_EQ(ReadFileBytes(sModel), "old model");
        EXPECT_EQ(yol_test::FolderNames(sDir), (std::set<std::string>{"m.mek", "n.link"}));
    }
}

// One user's two conversions into one model with two names at once, one of them by a process that cannot read the
// user database (no account for his user id, or a lookup that fails): the other rewrites the model in place with the
// copy of its old bytes in his private folder, and that one, which has no private folder for such a copy, is refused
// naming why. In every round the model ends whole, the other's model.
TEST(SaveTargets, two_saves_of_a_linked_model_one_unable_to_read_the_user_database_never_mix)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"a user database of its own in a mount namespace"};
    const yol_test::CScratchDir rootsDir;
    const std::string sScene = "-i=" + std::string(kScene);
    ASSERT_EQ(RunProgram(kProgram, {sScene, "-o=m.mek"}, {rootsDir.Path(), {}, {}}).nStatus, 0);
    ASSERT_EQ(RunProgram(kProgram, {sScene, "-o=f.mek", "-FixedPoint=1"}, {rootsDir.Path(), {}, {}}).nStatus, 0);
    const std::string sFloat = ReadFileBytes(rootsDir / "m.mek");
    ASSERT_NE(sFloat, ReadFileBytes(rootsDir / "f.mek")) << "the two conversions give different models";
    for (const yol_test::SSilentUserDatabase &c : yol_test::SilentUserDatabases())
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::COpenScratchDir scratch;
        const std::string sDir = UsersWorkFolder(scratch.Path(), true), sModel = sDir + "/m.mek";
        const std::vector<std::string> vSilent = yol_test::SilentUserDatabaseCommand(scratch.Path(), c.bFails);
        ASSERT_FALSE(vSilent.empty()) << "no user database of its own";
        std::string sRounds, sExpected;
        for (int i = 0; i < 5; ++i)
        {
            ASSERT_TRUE(WriteFileBytes(sModel, "old model"));
            SRun runs[2];
            std::thread other([&] { runs[1] = Convert(vSilent, sDir, {sScene, "-o=" + sModel, "-FixedPoint=1"}); });
            runs[0] = Convert(yol_test::AsOrdinaryUserCommand(), sDir, {sScene, "-o=" + sModel});
            other.join();
            const std::string sNow = ReadFileBytes(sModel);
            sRounds += std::to_string(runs[0].nStatus) + " " + std::to_string(runs[1].nStatus) +
                       (sNow == sFloat ? " the other's model" : " another model") +
                       (runs[1].sOut.find("Error: " + sModel + ": no copy of its old bytes can be kept, as " +
                                          c.sWhy) != std::string::npos
                            ? ", named why\n"
                            : ", not named why\n");
            sExpected += "0 1 the other's model, named why\n";
        }
        EXPECT_EQ(sRounds, sExpected);
        EXPECT_EQ(ReadFileBytes(sDir + "/n.link"), sFloat);
        EXPECT_EQ(yol_test::FolderNames(sDir), (std::set<std::string>{"m.mek", "n.link"}));
    }
}

// The limit as a shell sets it (ulimit -f), the signal left as the test got it: the program ignores SIGXFSZ
// itself, names the failure and keeps the old model.
TEST(SaveTargets, a_file_size_limit_is_a_named_failure)
{
    const yol_test::CScratchDir dir;
    const std::string sTarget = dir / "scene.mek";
    const std::string sOld(100, 'o');
    ASSERT_TRUE(WriteFileBytes(sTarget, sOld));
    const SRun r = RunProgram(
        "/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", kProgram, "-i=" + std::string(kScene), "-o=" + sTarget});
    EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
    EXPECT_NE(r.sOut.find(sTarget + ": " + yol_test::FileTooLarge()), std::string::npos) << r.sOut;
    EXPECT_EQ(ReadFileBytes(sTarget), sOld);
    EXPECT_EQ(yol_test::FolderNames(dir.Path()), std::set<std::string>{"scene.mek"});
}

// The model is written, its effect file is not (a link into a missing folder, a folder or a FIFO in its place, a
// material whose name makes a file name too long for the folder): an error line names the file and the reason, the
// run ends "written with errors" and fails, what is at the effect file's name stays as it was, and a file that is
// not there is not said to be kept.
TEST(SaveTargets, an_effect_file_that_cannot_be_written_fails_the_run)
{
    struct SCase
    {
        const char *pszName;
        void (*make)(const std::string &sPath); // what is at the effect file's name; null: nothing
        std::string sReason;
        std::string sMaterial = "Brick";
    };
    const SCase aCases[] = {
        {"a link into a missing folder",
         [](const std::string &s) { ASSERT_EQ(symlink("missing/Brick.gobo", s.c_str()), 0); }, std::strerror(ENOENT)},
        {"a folder", [](const std::string &s) { ASSERT_EQ(mkdir(s.c_str(), 0755), 0); }, "it is a folder, not a file"},
        {"a FIFO", [](const std::string &s) { ASSERT_EQ(mkfifo(s.c_str(), 0644), 0); }, "it is not a regular file"},
        {"a name too long for the folder", nullptr, std::strerror(ENAMETOOLONG), std::string(300, 'B')},
    };
    const std::string sDocument = ReadFileBytes(kEffectScene);
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        std::string sNamed = sDocument;
        for (size_t nAt = 0; (nAt = sNamed.find("Brick", nAt)) != std::string::npos; nAt += c.sMaterial.size())
            sNamed.replace(nAt, 5, c.sMaterial);
        ASSERT_TRUE(WriteFileBytes(dir / "fx.dae", sNamed));
        const std::string sEffect = c.sMaterial + ".gobo";
        std::set<std::string> expected = {"fx.dae", "fx.mek"};
        struct stat before = {}, after = {};
        if (c.make)
        {
            c.make(dir / sEffect);
            ASSERT_EQ(lstat((dir / sEffect).c_str(), &before), 0);
            expected.insert(sEffect);
        }
        const SRun r = RunProgram(kProgram, {"-i=fx.dae", "-o=fx.mek"}, {dir.Path(), {}, {}});
        EXPECT_EQ(r.nStatus, 1) << r.sOut;
        EXPECT_NE(r.sOut.find("Failed to Open \"" + sEffect + "\" for writing.\nError: The effect file \"" + sEffect +
                              "\" cannot be written: " + c.sReason + "\nfx.mek written with errors.\n"),
                  std::string::npos)
            << r.sOut;
        EXPECT_EQ(r.sOut.find("successfully written"), std::string::npos) << r.sOut;
        EXPECT_EQ(r.sOut.find("kept as it is"), std::string::npos) << r.sOut;
        if (c.make)
        {
            ASSERT_EQ(lstat((dir / sEffect).c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), expected);
    }
}

// Another save holds the model (a hard-linked model is rewritten in place under the suite's lock): the converter
// says once that it waits, the test gives the lock back once it has said so (or once it waits without a word, which
// fails), and the model is written.
TEST(SaveTargets, a_save_that_waits_for_another_says_so_once)
{
    const yol_test::CScratchDir dir;
    const std::string sModel = dir / "scene.mek";
    const std::string sNotice = "Waiting for another save of " + sModel + " to end ...\n";
    yol_test::CLinkedFileHeld model(sModel, sNotice);
    ASSERT_TRUE(model.Ready());
    const SRun r =
        RunProgram(kProgram, {"-i=" + std::string(kScene), "-o=" + sModel}, {dir.Path(), {}, {}}, model.Watcher());
    EXPECT_TRUE(model.Waited()) << "the converter did not wait";
    EXPECT_TRUE(model.ToldWhileHeld()) << r.sOut;
    EXPECT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    const size_t nAt = r.sOut.find(sNotice);
    ASSERT_NE(nAt, std::string::npos) << r.sOut;
    EXPECT_EQ(r.sOut.find(sNotice, nAt + 1), std::string::npos) << r.sOut;
    EXPECT_NE(r.sOut.find(sModel + " successfully written."), std::string::npos) << r.sOut;
    EXPECT_TRUE(model.Rewritten());
}
