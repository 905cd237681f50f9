// Collada2MEK's effect files beside the model: written after the model, one that an earlier conversion wrote
// and nobody changed replaced, any other existing one that differs from what the conversion writes kept with a
// warning and named on the last line, none written by a run whose model failed, and none beside a model target
// that is not a file in a folder.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "X2MEffectFiles.h"
#include "YOLTGOBOParser.h"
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
    // The end of the last line of a run that kept Brick.gobo.
    const std::string kKeptNote = " written; effect file kept as it is, not as this conversion writes it: "
                                  "\"Brick.gobo\".\n";

    SRun Convert(const std::string &sDir, const std::string &sOutput, const std::string &sDocument = kEffectScene)
    {
        return RunProgram(kProgram, {"-i=" + sDocument, "-o=" + sOutput}, {sDir, {}, {}});
    }

    std::string Replaced(std::string s, const std::string &sOld, const std::string &sNew)
    {
        const size_t nAt = s.find(sOld);
        EXPECT_NE(nAt, std::string::npos) << sOld;
        return nAt == std::string::npos ? s : s.replace(nAt, sOld.size(), sNew);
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
    // it and a last line that says so; the models name it as before.
    const std::string sEdited = Replaced(sWritten, "vec3(1,0,0)", "vec3(0,0,1)");
    ASSERT_TRUE(WriteFileBytes(dir / "Brick.gobo", sEdited));
    for (const char *pszModel : {"fx.mek", "other.mek"})
    {
        SCOPED_TRACE(pszModel);
        r = Convert(dir.Path(), pszModel);
        EXPECT_EQ(r.nStatus, 0) << r.sOut;
        EXPECT_NE(r.sOut.find(kKept + pszModel + kKeptNote), std::string::npos) << r.sOut;
        EXPECT_EQ(r.sOut.find("successfully written"), std::string::npos) << r.sOut;
        EXPECT_EQ(ReadFileBytes(dir / "Brick.gobo"), sEdited);
        EXPECT_EQ(EffectFileNamedBy(dir / pszModel), "Brick.gobo");
    }
    // Other edits differ as well: a line added, the first byte taken away, the stamp line changed; and a file
    // without a stamp (written by hand, or by an older converter) is no file of this conversion's either.
    const std::string sOwnStamp = sWritten.substr(sWritten.rfind('\n', sWritten.size() - 2) + 1);
    const std::string aOthers[] = {sWritten + "\n", sWritten.substr(1), Replaced(sWritten, "with hash", "with hash  "),
                                   Replaced(sEdited, sOwnStamp, "")};
    for (const std::string &sOther : aOthers)
    {
        ASSERT_TRUE(WriteFileBytes(dir / "Brick.gobo", sOther));
        r = Convert(dir.Path(), "fx.mek");
        EXPECT_NE(r.sOut.find(kKept + "fx.mek" + kKeptNote), std::string::npos) << r.sOut;
        EXPECT_EQ(ReadFileBytes(dir / "Brick.gobo"), sOther);
    }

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

// The document's colour changed after a conversion: the model is the same bytes, the effect file the converter
// wrote and nobody touched is replaced with the new colour (keeping its access), and the run says nothing of it.
// The file stays one the effect-file reader takes, stamp and all.
TEST(EffectFiles, a_conversion_replaces_the_effect_file_an_earlier_one_wrote)
{
    const yol_test::CScratchDir dir;
    const std::string sDocument = ReadFileBytes(kEffectScene);
    ASSERT_TRUE(WriteFileBytes(dir / "brick.dae", sDocument));
    SRun r = Convert(dir.Path(), "fx.mek", dir / "brick.dae");
    ASSERT_EQ(r.nStatus, 0) << r.sOut;
    const std::string sModel = ReadFileBytes(dir / "fx.mek");
    ASSERT_NE(ReadFileBytes(dir / "Brick.gobo").find("vec3(1,0,0)"), std::string::npos);
    ASSERT_EQ(chmod((dir / "Brick.gobo").c_str(), 0640), 0);

    ASSERT_TRUE(
        WriteFileBytes(dir / "brick.dae", Replaced(sDocument, "<float3>1 0 0</float3>", "<float3>0 0.5 1</float3>")));
    r = Convert(dir.Path(), "fx.mek", dir / "brick.dae");
    EXPECT_EQ(r.nStatus, 0) << r.sOut;
    EXPECT_NE(r.sOut.find("fx.mek successfully written.\n"), std::string::npos) << r.sOut;
    EXPECT_EQ(r.sOut.find("Brick.gobo"), std::string::npos) << r.sOut;
    EXPECT_EQ(ReadFileBytes(dir / "fx.mek"), sModel);
    const std::string sUpdated = ReadFileBytes(dir / "Brick.gobo");
    EXPECT_EQ(sUpdated.find("vec3(1,0,0)"), std::string::npos) << sUpdated;
    EXPECT_NE(sUpdated.find("vec3(0,0.5,1)"), std::string::npos) << sUpdated;
    struct stat st;
    ASSERT_EQ(stat((dir / "Brick.gobo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"brick.dae", "fx.mek", "Brick.gobo"}));

    CYOLTGOBOParser reader;
    CYOLTString sError;
    EXPECT_EQ(reader.ParseFromFile((dir / "Brick.gobo").c_str(), &sError), 0) << sError.c_str();
    ASSERT_EQ(reader.vEffects.size(), 1u);
    EXPECT_STREQ(reader.vEffects[0].sName.c_str(), "Lit");
}

// The stamp: the last line, a comment carrying the hash of the text above it, which tells the converter's own
// unchanged file from every other.
TEST(EffectFiles, the_stamp_tells_an_unchanged_file_of_the_converter)
{
    const auto bytes = [](const std::string &s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    const std::string sText = "[HEADER]\n[/HEADER]\n";
    const std::string sStamped = X2MEffectFiles::Stamped(sText);
    ASSERT_EQ(sStamped.compare(0, sText.size(), sText), 0);
    EXPECT_EQ(sStamped.rfind("// ", sText.size()), sText.size()) << sStamped;
    EXPECT_EQ(std::count(sStamped.begin() + long(sText.size()), sStamped.end(), '\n'), 1);
    EXPECT_TRUE(X2MEffectFiles::IsStampedUnchanged(bytes(sStamped)));
    EXPECT_TRUE(X2MEffectFiles::IsStampedUnchanged(bytes(X2MEffectFiles::Stamped(""))));
    const std::string aOthers[] = {"",
                                   sText,
                                   sStamped + "\n",
                                   sStamped.substr(0, sStamped.size() - 1),
                                   "x" + sStamped,
                                   sStamped.substr(1),
                                   Replaced(sStamped, "[/HEADER]", "[/HEADER] ")};
    for (const std::string &sOther : aOthers)
        EXPECT_FALSE(X2MEffectFiles::IsStampedUnchanged(bytes(sOther))) << sOther;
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
