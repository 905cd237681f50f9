// The converter's effect files on a file system that fills up partway: the old file stays, the message names the
// file and the reason.
#include <gtest/gtest.h>

#include <string>

#include "YOLTestFullDisk.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    TEST(EffectFileFullDisk, AFullFileSystemKeepsTheOldEffectFile)
    {
        const yol_test::CScratchDir dir;
        const std::string sTarget = dir / "Brick.gobo";
        // Files may grow to 64 bytes: the effect file (and the model) cannot be written.
        const std::string sOut = yol_test::ExpectFullDiskKeepsTheOldFile(
            {sTarget, 64,
             [&]
             {
                 return yol_test::RunProgram(YOL_BINARY_DIR "/collada/Collada2MEK",
                                             {"-i=" YOL_TEST_DATA "/GOBOWriter_effect.dae", "-o=" + dir / "x.mek"},
                                             {dir.Path(), {}, {}})
                     .sOut;
             }});
        EXPECT_NE(sOut.find("Failed to Open \"" + sTarget + "\" for writing.\nError: The effect file \"" + sTarget +
                            "\" cannot be written: " + yol_test::FileTooLarge() + "\n"),
                  std::string::npos)
            << sOut;
    }
} // namespace
