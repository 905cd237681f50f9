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
    // These are substring searches, so neither the order of the records nor the rest of the output
    // is tested. FLAGS3 comes out as semantic FLAGS with index 3, while FOGCOLOR has no digits and
    // gets index 0; 1.0 prints as 1; the code line has lost its tabs, its comment and its carriage
    // return.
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
    // Position 0 shows that the good file was printed first and that the fault in the second one
    // did not hold its output back.
    EXPECT_EQ(bad.sOut.find(sGood + "\n"), 0u);

    EXPECT_EQ(yol_test::RunProgram(GOBO_DUMP, {}).nStatus, 2);
}

// The reader's messages as gobo_dump prints them: the bytes of a line escaped, a NUL in a name named with its
// line, and a file name with a control character escaped where it is printed.
TEST(GoboDump, messages_show_unprintable_bytes_escaped)
{
    yol_test::CScratchDir dir;
    const std::string sBytes = dir / "bytes.gobo", sNul = dir / "nul.gobo", sOdd = dir / "odd\x1b[2Jname.gobo";
    ASSERT_TRUE(yol_test::WriteFileBytes(sBytes, "\xff\xfe\n" + LibraryStyleFile()));
    // The length is passed because a string built from the literal alone would end at the NUL. The
    // 24 bytes are 14 for the tag, a line feed, 6 for 'NAME v', the NUL, 's' and a line feed.
    ASSERT_TRUE(yol_test::WriteFileBytes(sNul, std::string("[VERTEXSHADER]\nNAME v\0s\n", 24) + WithEffectLines("")));
    ASSERT_TRUE(yol_test::WriteFileBytes(sOdd, "[EFFECT]\n"));
    const struct
    {
        std::string sFile;
        std::string sErr;
    } cases[] = {
        {sBytes, sBytes + ": '\\xff\\xfe' unexpected on line 1\n"},
        {sNul, sNul + ": 'NAME v\\x00s' holds a NUL byte on line 2\n"},
        {sOdd, dir / "odd\\x1b[2Jname.gobo: Missing [/EFFECT] tag after [EFFECT] on line 1\n"},
    };
    for (const auto &c : cases)
    {
        const yol_test::SRun run = yol_test::RunProgram(GOBO_DUMP, {c.sFile});
        EXPECT_EQ(run.nStatus, 1);
        EXPECT_EQ(run.sErr, c.sErr);
        // Standard output holds just the file name, escaped as in the message. Cutting at the
        // first ': ' works as long as the scratch path contains none.
        EXPECT_EQ(run.sOut, c.sErr.substr(0, c.sErr.find(": ")) + "\n");
    }
}
