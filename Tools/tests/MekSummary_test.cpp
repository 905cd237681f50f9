// mek_summary over a model file that uses every block of the format and over files it cannot read.
#include <string>

#include <gtest/gtest.h>

#include "ModelMEKFixture.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

TEST(MekSummary, PrintsTheCountsAndTheTexturesOfEachFileAndNamesThoseItCannotRead)
{
    const yol_test::CScratchDir dir;
    const std::string sModel = dir / "fixture.mek", sCut = dir / "cut.mek";
    {
        CYOLTModelMEK m;
        BuildFixtureScene(m);
        ASSERT_EQ(0, m.SaveMEK(sModel.c_str(), "", ""));
    }
    const std::string sBytes = yol_test::ReadFileBytes(sModel);
    // Half of the bytes leaves a file that starts correctly and then ends too early.
    ASSERT_TRUE(yol_test::WriteFileBytes(sCut, sBytes.substr(0, sBytes.size() / 2)));
    // A texture name with a terminal control in it ("a.yol" made "a<ESC>[2J", which clears a screen).
    const std::string sEscape = dir / "escape.mek";
    std::string sEscapeBytes = sBytes;
    const size_t nName = sEscapeBytes.find("a.yol");
    ASSERT_NE(nName, std::string::npos);
    // The replacement has five characters like the name it replaces, so the block length stored in
    // the file still fits and the later blocks keep their places.
    sEscapeBytes.replace(nName, 5, "a\x1b[2J");
    ASSERT_TRUE(yol_test::WriteFileBytes(sEscape, sEscapeBytes));

    // The readable file stands before and after the two bad ones, so the output shows that the
    // program goes on after a failure.
    const yol_test::SRun r = yol_test::RunProgram(MEK_SUMMARY, {sModel, sCut, dir / "missing.mek", sModel});
    // One unreadable file is enough for status 1, even though the last file succeeds.
    EXPECT_EQ(1, r.nStatus);
    const std::string sSummary = sModel + "\n"
                                          "  nodes: 9 (2 mesh nodes, 2 cameras, 3 lights)\n"
                                          "  meshes: 2\n"
                                          "  triangles: 4\n"
                                          "  materials: 2\n"
                                          "  texture: a.yol\n"
                                          "  texture: textures/b.yol\n";
    EXPECT_EQ(sSummary + sSummary, r.sOut) << "every file it can read, in order";
    // Position 0 means the error text begins with the cut file, which comes before the missing one
    // on the command line.
    EXPECT_EQ(0u, r.sErr.find(sCut + ": The file ends at byte ")) << r.sErr;
    EXPECT_NE(std::string::npos, r.sErr.find("'" + dir / "missing.mek" + "' does not exist.\n")) << r.sErr;

    const yol_test::SRun escaped = yol_test::RunProgram(MEK_SUMMARY, {sEscape});
    EXPECT_EQ(0, escaped.nStatus) << escaped.sErr;
    // The escape character is printed as the four visible characters \x1b.
    EXPECT_NE(std::string::npos, escaped.sOut.find("  texture: a\\x1b[2J\n")) << escaped.sOut;
    EXPECT_EQ(std::string::npos, escaped.sOut.find('\x1b')) << "no control reaches the terminal";
}
