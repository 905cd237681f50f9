// Collada2MEK's effect files beside the model: written after the model, an existing one that differs from what
// the conversion writes kept with a warning, none written by a run whose model failed, and none beside a model
// target that is not a file in a folder.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "YOLTModelMEK.h"
#include "YOLTestFifo.h"
#include "YOLTestFullDisk.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

using yol_test::FolderNames;
using yol_test::ReadFileBytes;
using yol_test::RunProgram;
using yol_test::SRun;
using yol_test::WriteFileBytes;

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";
    const char *kEffectScene = YOL_TEST_DATA "/GOBOWriter_effect.dae";
    const std::string kKept = "Warning: The effect file \"Brick.gobo\" differs from what this conversion writes; it is "
                              "kept as it is (remove it to have it written).\n";

    SRun Convert(const std::string &sDir, const std::string &sOutput)
    {
        return RunProgram(kProgram, {"-i=" + std::string(kEffectScene), "-o=" + sOutput}, {sDir, {}, {}});
    }

    std::string EffectFileNamedBy(const std::string &sModel)
    {
        CYOLTModelMEK model;
        if (model.ReadFromFile(sModel.c_str()) != 0 || model.nMaterials != 1)
            return "no model with one material";
        const char *psz = model.psMaterials[0].pszEffectFileName;
        return psz ? psz : "";
    }

    struct SIdentity
    {
        bool bExists = false;
        ino_t nInode = 0;
        timespec mtime = {};
        bool operator==(const SIdentity &o) const
        {
            return bExists == o.bExists && nInode == o.nInode && mtime.tv_sec == o.mtime.tv_sec &&
                   mtime.tv_nsec == o.mtime.tv_nsec;
        }
    };
    SIdentity IdentityOf(const std::string &sPath)
    {
        SIdentity id;
        struct stat st;
        if (lstat(sPath.c_str(), &st) == 0)
            id = {true, st.st_ino, st.st_mtim};
        return id;
    }
} // namespace

TEST(EffectFiles, a_hand_edited_effect_file_survives_every_later_conversion)
{
    const yol_test::CScratchDir dir;
    SRun r = Convert(dir.Path(), "fx.mek");
    ASSERT_EQ(r.nStatus, 0) << r.sOut;
    const std::string sWritten = ReadFileBytes(dir / "Brick.gobo");
    ASSERT_EQ(sWritten, ReadFileBytes(YOL_TEST_DATA "/GOBOWriter_effect.gobo"));
    // The model is written first, its effect file after it.
    EXPECT_LT(r.sOut.find("Save\n"), r.sOut.find("fx.mek successfully written.")) << r.sOut;

    // The same bytes again: the file is left as it is, nothing is said about it.
    const SIdentity written = IdentityOf(dir / "Brick.gobo");
    r = Convert(dir.Path(), "fx.mek");
    EXPECT_EQ(r.nStatus, 0) << r.sOut;
    EXPECT_EQ(r.sOut.find("Brick.gobo"), std::string::npos) << r.sOut;
    EXPECT_TRUE(IdentityOf(dir / "Brick.gobo") == written);

    // Edited by hand: kept through a conversion to the same model and to another name, with a warning that names
    // it; the models name it as before.
    std::string sEdited = sWritten;
    const size_t nAt = sEdited.find("vec3(1,0,0)");
    ASSERT_NE(nAt, std::string::npos);
    sEdited.replace(nAt, 11, "vec3(0,0,1)");
    ASSERT_TRUE(WriteFileBytes(dir / "Brick.gobo", sEdited));
    for (const char *pszModel : {"fx.mek", "other.mek"})
    {
        SCOPED_TRACE(pszModel);
        r = Convert(dir.Path(), pszModel);
        EXPECT_EQ(r.nStatus, 0) << r.sOut;
        EXPECT_NE(r.sOut.find(kKept + pszModel + " successfully written.\n"), std::string::npos) << r.sOut;
        EXPECT_EQ(ReadFileBytes(dir / "Brick.gobo"), sEdited);
        EXPECT_EQ(EffectFileNamedBy(dir / pszModel), "Brick.gobo");
    }
    // A longer or shorter file differs as well.
    ASSERT_TRUE(WriteFileBytes(dir / "Brick.gobo", sWritten + "\n"));
    r = Convert(dir.Path(), "fx.mek");
    EXPECT_NE(r.sOut.find(kKept), std::string::npos) << r.sOut;
    ASSERT_TRUE(WriteFileBytes(dir / "Brick.gobo", sWritten.substr(1)));
    r = Convert(dir.Path(), "fx.mek");
    EXPECT_NE(r.sOut.find(kKept), std::string::npos) << r.sOut;
    EXPECT_EQ(ReadFileBytes(dir / "Brick.gobo"), sWritten.substr(1));

    // A run whose model cannot be written (a write-protected model file) writes no effect file: the edited one
    // stays, and a missing one is not made.
    ASSERT_TRUE(WriteFileBytes(dir / "fx.mek", "old model"));
    ASSERT_EQ(chmod((dir / "fx.mek").c_str(), 0444), 0);
    ASSERT_TRUE(WriteFileBytes(dir / "Brick.gobo", sEdited));
    r = Convert(dir.Path(), "fx.mek");
    EXPECT_EQ(r.nStatus, 1) << r.sOut;
    EXPECT_EQ(r.sOut.find("Brick.gobo"), std::string::npos) << r.sOut;
    EXPECT_EQ(ReadFileBytes(dir / "Brick.gobo"), sEdited);
    ASSERT_EQ(unlink((dir / "Brick.gobo").c_str()), 0);
    r = Convert(dir.Path(), "fx.mek");
    EXPECT_EQ(r.nStatus, 1) << r.sOut;
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"fx.mek", "other.mek"}));
    EXPECT_EQ(ReadFileBytes(dir / "fx.mek"), "old model");
}

// A device, a FIFO or standard output as the model target: the model goes there, no effect file goes anywhere
// (not beside the device in /dev, not into the working folder), and a warning names the target.
TEST(EffectFiles, no_effect_file_beside_a_model_target_that_is_not_a_file_in_a_folder)
{
    const yol_test::CScratchDir dir;
    ASSERT_EQ(mkfifo((dir / "model.fifo").c_str(), 0644), 0);
    struct SCase
    {
        std::string sTarget;
        bool bStatusKnown; // standard output is a pipe here: whether the model goes through it is the writer's
    };
    const SCase aCases[] = {{"/dev/null", true}, {dir / "model.fifo", true}, {"/dev/stdout", false}};
    const SIdentity devBefore = IdentityOf("/dev/Brick.gobo");
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.sTarget);
        std::unique_ptr<yol_test::CFifoReader> pReader;
        if (c.sTarget == dir / "model.fifo")
            pReader = std::make_unique<yol_test::CFifoReader>(c.sTarget);
        const SRun r = Convert(dir.Path(), c.sTarget);
        if (pReader)
        {
            CYOLTModelMEK model;
            const std::string sModel = pReader->Finish();
            EXPECT_EQ(model.ReadFromMemory(sModel.data(), sModel.size()), 0);
        }
        if (c.bStatusKnown)
        {
            EXPECT_EQ(r.nStatus, 0) << r.sOut;
            EXPECT_NE(r.sOut.find("Warning: No effect file is written beside \"" + c.sTarget +
                                  "\": it is not a regular file in a folder.\n"),
                      std::string::npos)
                << r.sOut;
        }
        EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"model.fifo"});
        EXPECT_TRUE(IdentityOf("/dev/Brick.gobo") == devBefore);
    }
}
