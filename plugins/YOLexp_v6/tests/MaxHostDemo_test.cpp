// The exporter loaded by maxhost as 3ds Max loads it, on the header demonstration scene with a fixed
// clock: the header and the options file byte for byte, and C files that include the header, silent
// in floating point and through the options dialog in fixed point with the ID tag t2, compiled.
// And exporting while another save holds a file it writes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "MaxHostHeldSave.h"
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

namespace
{
    std::string Data(const std::string &sName)
    {
        return std::string(YOL_TEST_DATA) + "/" + sName;
    }

    // The full scene exported through the dialog scripts into dir/out.
    yol_test::SRun ExportFull(const yol_test::CScratchDir &dir, const std::vector<std::string> &vScripts)
    {
        mkdir((dir / "cfg").c_str(), 0755);
        mkdir((dir / "out").c_str(), 0755);
        std::vector<std::string> v = {"--plugin", "YOLexp_v6",   "--scene",      Data("full.json"),
                                      "--export", "out/scene.h", "--local-time", kTime};
        for (const std::string &s : vScripts)
        {
            v.push_back("--dialog");
            v.push_back(Data(s));
        }
        return yol_test::RunProgram(YOL_MAX_HARNESS, v, {dir.Path(), {}, ""});
    }

    // The BMP's pixels as ImageMagick reads them (red, green, blue bytes from the top row), with its
    // size and depth; empty when ImageMagick is not installed.
    std::string ImageMagick(const std::string &sFile, std::string &sIdentity)
    {
        const char kIdentify[] = "/usr/bin/identify", kConvert[] = "/usr/bin/convert";
        if (access(kIdentify, X_OK) != 0 || access(kConvert, X_OK) != 0)
            return "";
        sIdentity = yol_test::RunProgram(kIdentify, {"-format", "%w %h %z %[channels]", sFile}).sOut;
        return yol_test::RunProgram(kConvert, {sFile, "rgb:-"}).sOut;
    }
} // namespace

// Two meshes named Box (one mirrored, one skinned to two bones named Bone01), a quad patch mesh, a moving
// mesh, a target and a free camera, a material with a diffuse and an inverted opacity map.
TEST(MaxHostDemo, the_full_scene_writes_the_header_and_the_textures_and_a_program_reads_them)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r = ExportFull(dir, {"all.dlg"});
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/scene.h"), yol_test::ReadFileBytes(Data("full.h.golden")));
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/scene.htx"), yol_test::ReadFileBytes(Data("full.htx.golden")));

    EXPECT_TRUE(yol_test::WriteFileBytes(
        dir / "out/main.c",
        "#include <stdio.h>\n#include \"scene.h\"\n#include \"scene.htx\"\n"
        "int main(void)\n{\n"
        "    printf(\"%d %u %u %02x%02x%02x\\n\", NUM_MESHES, Mesh[0].nNumVertex, Animation[0].nNumFrames,\n"
        "           Texture[0].pBitmapData[0], Texture[0].pBitmapData[1], Texture[0].pBitmapData[2]);\n"
        "    return 0;\n}\n"));
    const yol_test::SRun c =
        yol_test::RunProgram(YOL_C_COMPILER, {"-std=c99", "-o", dir / "out/main", dir / "out/main.c"});
    ASSERT_EQ(c.nStatus, 0) << c.sErr;
    // The first texel is the bottom row's first: blue 0x80, green 0xff, red 0.
    EXPECT_EQ(yol_test::RunProgram(dir / "out/main", {}).sOut, "4 4 3 80ff00\n");

    // BMP files instead: the same header, one file per map, the HTX file not written.
    yol_test::CScratchDir bmp;
    const yol_test::SRun b = ExportFull(bmp, {"all_bmp.dlg", "bmp.dlg"});
    ASSERT_EQ(b.nStatus, 0) << b.sOut << b.sErr;
    EXPECT_NE(b.sOut.find("maxhost: dialog #112 \"Textures Exporter Setup\" -> 1\n"), std::string::npos);
    EXPECT_EQ(yol_test::ReadFileBytes(bmp / "out/scene.h"), yol_test::ReadFileBytes(Data("full.h.golden")));
    EXPECT_NE(access((bmp / "out/scene.htx").c_str(), F_OK), 0);
    std::string sIdentity;
    const std::string sWood = ImageMagick(bmp / "out/wood.bmp", sIdentity);
    if (sWood.empty())
        GTEST_SKIP() << "ImageMagick is not installed";
    EXPECT_EQ(sIdentity, "16 16 8 srgb");
    // The gradient: red across (x * 65535 / 15), green down, blue half; its high bytes.
    std::string sExpected;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            sExpected += {char((x * 65535 / 15) >> 8), char((y * 65535 / 15) >> 8), char(0x80)};
    EXPECT_EQ(sWood, sExpected);
    const std::string sMask = ImageMagick(bmp / "out/mask.bmp", sIdentity);
    EXPECT_EQ(sIdentity, "8 8 8 srgb");
    EXPECT_EQ(sMask.size(), 8u * 8u * 3u);
}

// Every option at once, in fixed point with the ID tag: the header and the include file still compile.
TEST(MaxHostDemo, the_full_scene_with_every_option_compiles)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r = ExportFull(dir, {"every.dlg"});
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    const std::string s = yol_test::ReadFileBytes(dir / "out/scene.h");
    for (const char *psz :
         {"typedef int fixed_16;", "const fixed_16 boxt2_PackedVertex[] = {",
          "const unsigned int boxt2_VertexMaterial[] = {", "const unsigned int boxt2_StripLength[] = {",
          "const fixed_16 patch01t2_PatchUVs[] = {", "const fixed_16 bone01t2_01_pBonesData[] = {"})
        EXPECT_NE(s.find(psz), std::string::npos) << psz;
    EXPECT_TRUE(yol_test::WriteFileBytes(dir / "out/main.c", "#include \"scene.h\"\n#include \"scene.htx\"\n"
                                                             "int main(void) { return (int)Mesht2[0].nNumVertex + "
                                                             "Texturet2[0].nWidth; }\n"));
    const yol_test::SRun c = yol_test::RunProgram(YOL_C_COMPILER, {"-std=c99", "-fsyntax-only", dir / "out/main.c"});
    EXPECT_EQ(c.nStatus, 0) << c.sErr;
}

// Another save holds a file of the export (a hard-linked file is rewritten in place under the suite's lock): the
// header, or the options file written after it. The lock is given back as the plug-in waits (maxhost prints what the
// plug-in did once DoExport returns); the plug-in has said once, in a box at the end of the export, that it waited,
// and the file is written.
TEST(MaxHostSave, a_save_that_waits_for_another_says_so_once_in_a_box_at_the_end)
{
    for (const std::string sFile : {"out/scene.h", "cfg/YOLEXP.CFG"})
    {
        SCOPED_TRACE(sFile);
        const std::string sNotice = "Waiting for another save of " + sFile + " to end ...";
        const maxsave::SHeldExport e =
            maxsave::ExportWhileHeld({"--plugin", "YOLexp_v6", "--export", "out/scene.h"}, sFile, sNotice);
        EXPECT_TRUE(e.bWaited) << "the export did not wait";
        ASSERT_EQ(e.run.nStatus, 0) << e.run.sOut << e.run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(e.run)) << e.run.sErr;
        EXPECT_NE(e.run.sOut.find("maxhost: message box \"Corvane Exporter\": \"" + sNotice + "\" -> 1\n"),
                  std::string::npos)
            << e.run.sOut;
        EXPECT_EQ(e.nNotices, 1) << e.run.sOut;
        EXPECT_TRUE(e.bRewritten);
    }
}
