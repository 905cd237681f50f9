// The exporter loaded by maxhost as 3ds Max loads it, on the header demonstration scene with a fixed
// clock: the header and the options file byte for byte, and C files that include the header, silent
// in floating point and through the options dialog in fixed point with the ID tag t2, compiled.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    const char kTime[] = "2009-03-14T09:05";

    // In dir: maxhost --plugin YOLexp_v6 --scene header.json --export out/scene.h ARGS --local-time ...
    yol_test::SRun Export(const yol_test::CScratchDir &dir, const std::vector<std::string> &vArgs)
    {
        std::vector<std::string> v = {
            "--plugin", "YOLexp_v6",   "--scene",      std::string(YOL_TEST_DATA) + "/header.json",
            "--export", "out/scene.h", "--local-time", kTime};
        v.insert(v.end(), vArgs.begin(), vArgs.end());
        return yol_test::RunProgram(YOL_MAX_HARNESS, v, {dir.Path(), {}, ""});
    }

    // Compiles a C99 file that includes out/scene.h and uses the count of meshes.
    yol_test::SRun Compile(const yol_test::CScratchDir &dir, const std::string &sTag)
    {
        EXPECT_TRUE(yol_test::WriteFileBytes(dir / "out/main.c", "#include \"scene.h\"\n"
                                                                 "int main(void) { return NUM_MESHES" +
                                                                     sTag + " + NUM_MATERIALS" + sTag + "; }\n"));
        return yol_test::RunProgram(YOL_C_COMPILER, {"-std=c99", "-fsyntax-only", dir / "out/main.c"});
    }
} // namespace

TEST(MaxHostDemo, the_header_scene_exports_byte_for_byte_and_compiles)
{
    yol_test::CScratchDir dir;
    mkdir((dir / "cfg").c_str(), 0755);
    mkdir((dir / "out").c_str(), 0755);
    const yol_test::SRun r = Export(dir, {"--silent"});
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_NE(r.sOut.find("maxhost: LibDescription \"*.h file exporter (YOL SDK)\"\n"), std::string::npos);
    EXPECT_NE(r.sOut.find("ClassName \"YolExp\", Category \"Standard\", SuperClassID 0xA20, "
                          "ClassID (0x3FD96D61, 0x02450CD1)"),
              std::string::npos);
    EXPECT_NE(r.sOut.find("maxhost: LibVersion 0x17700D00\n"), std::string::npos);
    EXPECT_NE(r.sOut.find("LongDesc \"Corvane SDK  exporter.\", ShortDesc \"Corvane  SDK\", AuthorName \"Tessaline "
                          "Technologies\", CopyrightMessage \"Copyright (C) Tessaline Technologies. All rights "
                          "reserved.\", OtherMessage1 \"\", OtherMessage2 \"\", Version 340\n"),
              std::string::npos);
    EXPECT_NE(r.sOut.find("maxhost: progress start \"Exporting file...\"\n"
                          "maxhost: progress 0% \"[Mesh 0] Computing Vertices...\"\n"),
              std::string::npos);
    EXPECT_NE(r.sOut.find("maxhost: progress end\nmaxhost: DoExport 1\n"), std::string::npos);
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/scene.h"),
              yol_test::ReadFileBytes(std::string(YOL_TEST_DATA) + "/header.h.golden"));
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "cfg/YOLEXP.CFG"),
              yol_test::ReadFileBytes(std::string(YOL_TEST_DATA) + "/YOLEXP.CFG.golden"));
    const yol_test::SRun c = Compile(dir, "");
    EXPECT_EQ(c.nStatus, 0) << c.sErr;

    // Through the options dialog: fixed point, every header section, the ID tag t2.
    ASSERT_EQ(remove((dir / "cfg/YOLEXP.CFG").c_str()), 0);
    const yol_test::SRun f = Export(dir, {"--dialog", std::string(YOL_TEST_DATA) + "/fixed_t2.dlg"});
    ASSERT_EQ(f.nStatus, 0) << f.sOut << f.sErr;
    EXPECT_NE(f.sOut.find("maxhost: dialog #103 \"Corvane SDK Exporter\" -> 1\n"), std::string::npos);
    const std::string sFixed = yol_test::ReadFileBytes(dir / "out/scene.h");
    for (const char *psz : {"typedef int fixed_16;", "Struct_Patht2 \r\n   Patht2[NUM_PATHSt2] = {",
                            "#define line01t2_NumVertex  7", "Camerat2[NUM_CAMERASt2]"})
        EXPECT_NE(sFixed.find(psz), std::string::npos) << psz;
    const yol_test::SRun g = Compile(dir, "t2");
    EXPECT_EQ(g.nStatus, 0) << g.sErr;
}
