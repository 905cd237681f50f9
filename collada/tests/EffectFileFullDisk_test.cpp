// The converter's effect files on a file system that fills up partway: a model that does not fit writes no effect
// file; an effect file that does not fit after the model is named with the reason and leaves nothing behind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "YOLTestFullDisk.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

using yol_test::FolderNames;
using yol_test::ReadFileBytes;
using yol_test::RunProgram;
using yol_test::SRun;
using yol_test::WriteFileBytes;

TEST(EffectFileFullDisk, a_full_file_system_leaves_no_effect_file)
{
    const yol_test::CScratchDir dir;
    // Shader code long enough that the effect file is larger than the model file.
    std::string sDoc = ReadFileBytes(YOL_TEST_DATA "/GOBOWriter_effect.dae");
    std::string sComment;
    for (int i = 0; i < 80; ++i)
        sComment += "\t\t// " + std::string(70, 'c') + "\n";
    const size_t nAt = sDoc.find("void main");
    ASSERT_NE(nAt, std::string::npos);
    sDoc.insert(nAt, sComment);
    ASSERT_TRUE(WriteFileBytes(dir / "doc.dae", sDoc));
    const auto convert = [&]
    {
        const SRun r =
            RunProgram(YOL_BINARY_DIR "/collada/Collada2MEK", {"-i=doc.dae", "-o=fx.mek"}, {dir.Path(), {}, {}});
        return std::to_string(r.nStatus) + "\n" + r.sOut;
    };

    std::string sOut = yol_test::WriteWithFileSizeLimit(2048, convert);
    EXPECT_EQ(sOut.substr(0, 2), "1\n") << sOut;
    EXPECT_EQ(sOut.find("Brick.gobo"), std::string::npos) << sOut;
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"doc.dae"});

    sOut = yol_test::WriteWithFileSizeLimit(4096, convert);
    EXPECT_EQ(sOut.substr(0, 2), "1\n") << sOut;
    EXPECT_NE(sOut.find("Failed to Open \"Brick.gobo\" for writing.\nError: The effect file \"Brick.gobo\" cannot be "
                        "written: " +
                        yol_test::FileTooLarge() + "\nfx.mek written with errors.\n"),
              std::string::npos)
        << sOut;
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"doc.dae", "fx.mek"}));
}
