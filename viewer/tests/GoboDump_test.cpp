// gobo_dump run as a user would: every record of a file, the reader's message for a bad one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GoboFixtures.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

using namespace gobo_test;

TEST(GoboDump, prints_every_record_or_the_message)
{
    yol_test::CScratchDir dir;
    const std::string sGood = dir / "fog.gobo", sBad = dir / "bad.gobo";
    ASSERT_TRUE(yol_test::WriteFileBytes(sGood, LibraryStyleFile()));
    ASSERT_TRUE(yol_test::WriteFileBytes(sBad, WithEffectLines("UNIFORM u COUNT int(3.5)")));

    const yol_test::SRun good = yol_test::RunProgram(GOBO_DUMP, {sGood});
    EXPECT_EQ(good.nStatus, 0) << good.sErr;
    for (const std::string &sLine : std::vector<std::string>{
             sGood + "\n", "  base directory \"" + dir.Path() + "\"\n",
             "  texture 0: name \"base\", file \"tex_base.yol\", filters min 1 mag 1 mip 2, wrap S 0 T 1 R 1\n",
             "  vertex shader 0: name \"FogVertex\"\n",
             "    from file 0, file \"\", binary file \"\" (0 bytes), first code line 15\n",
             "      |attribute highp vec4 inVertex;\n",
             "    uniform FogColor: semantic FOGCOLOR, index 0, default vec3(0.6, 0.8, 1)\n",
             "    uniform Flags: semantic FLAGS, index 3, default bvec2(true, false)\n",
             "    attribute inVertex: semantic POSITION, index 0, default none\n", "    texture unit 1: \"normal\"\n"})
        EXPECT_NE(good.sOut.find(sLine), std::string::npos) << sLine << good.sOut;

    const yol_test::SRun bad = yol_test::RunProgram(GOBO_DUMP, {sGood, sBad});
    EXPECT_EQ(bad.nStatus, 1);
    EXPECT_EQ(bad.sErr, sBad + ": '.5' found when expecting ')' for int on line 15.\n");
    EXPECT_EQ(bad.sOut.find(sGood + "\n"), 0u);

    EXPECT_EQ(yol_test::RunProgram(GOBO_DUMP, {}).nStatus, 2);
}
