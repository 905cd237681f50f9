// The plug-in loaded by mayahost as Maya loads it, each build exporting an empty scene and starting a
// post-export command, as a user would run the harness; and exporting while another save holds the model.
#include <sys/stat.h>

#include "MayaOptionsFixture.h"
#include "MayaPluginFixture.h"
#include "OptionsWindowMirror.h"
#include "YOLTModelMEK.h"
#include "YOLTestHeldLock.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    struct SExported
    {
        yol_test::SRun run;
        std::string sFile; // the model file's bytes
    };

    // In a fresh folder with out/ and tools/record.sh (which writes its arguments to record.txt):
    // mayahost --build <build> --execute <sOutput> <default options> 1 tools/record.sh "-x y" .
    SExported Export(const yol_test::CScratchDir &dir, const std::string &sBuild,
                     const std::string &sOutput = "out/scene.MEK")
    {
        mkdir((dir / "out").c_str(), 0755);
        mkdir((dir / "tools").c_str(), 0755);
        yol_test::WriteFileBytes(dir / "tools/record.sh",
                                 "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > record.txt\n");
        chmod((dir / "tools/record.sh").c_str(), 0755);
        SExported e;
        e.run =
            yol_test::RunProgram(YOL_MAYA_HARNESS,
                                 {"--build", sBuild, "--execute", sOutput,
                                  OptionsWindowOkString(OptionsWindowDefaults()), "1", "tools/record.sh", "-x y", "."},
                                 {dir.Path(), {}, ""});
        e.sFile = yol_test::ReadFileBytes(dir / sOutput);
        return e;
    }

    class MayaHostDemo : public testing::TestWithParam<SPluginBuild>
    {
    };
} // namespace

// An export that writes no model starts no post-export command and names it; one that writes the model starts it.
TEST_P(MayaHostDemo, a_failed_export_starts_no_post_export_command_and_names_it)
{
    const struct
    {
        const char *pszOutput;
        bool bWritten;
    } aCases[] = {
        {"out/scene.MEK", true}, {"missing/scene.MEK", false}, // no such folder
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszOutput);
        yol_test::CScratchDir dir;
        const SExported e = Export(dir, GetParam().pszBuild, c.pszOutput);
        EXPECT_EQ(e.run.nStatus, c.bWritten ? 0 : 1) << e.run.sOut << e.run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(e.run)) << e.run.sErr;
        EXPECT_EQ(e.run.sOut.find("mayahost: program start") != std::string::npos, c.bWritten) << e.run.sOut;
        EXPECT_EQ(
            e.run.sOut.find("\nThe post-export command \"tools/record.sh\" is not started: the export failed.\n") !=
                std::string::npos,
            !c.bWritten)
            << e.run.sOut;
        EXPECT_EQ(yol_test::ReadFileBytes(dir / "record.txt"), c.bWritten ? "-x\ny\n" : "");
    }
}

TEST_P(MayaHostDemo, exports_an_empty_scene_with_options_and_history_and_runs_the_command)
{
    const SPluginBuild &b = GetParam();
    yol_test::CScratchDir dir;
    const SExported e = Export(dir, b.pszBuild);
    ASSERT_EQ(e.run.nStatus, 0) << e.run.sOut << e.run.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(e.run)) << e.run.sErr;
    const std::string &sOut = e.run.sOut;
    EXPECT_NE(sOut.find(std::string("MApiVersion ") + b.pszApi + "\n"), std::string::npos) << sOut;
    EXPECT_NE(sOut.find("\nLoaded YOLGeoMEK\n"), std::string::npos) << sOut;
    EXPECT_NE(sOut.find("\nGenA\nComplete.\nGenB\nComplete.\nGenC\nComplete.\nGenD\nComplete.\nSave\nComplete.\n"),
              std::string::npos)
        << sOut;
    EXPECT_NE(sOut.find("mayahost: program start [./tools/record.sh] [-x] [y], exit status 0\n"), std::string::npos)
        << sOut;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "record.txt"), "-x\ny\n");

    CYOLTModelMEK model;
    char szOptions[8192] = {}, szHistory[512] = {};
    ASSERT_EQ(
        model.ReadFromFile((dir / "out/scene.MEK").c_str(), szOptions, sizeof(szOptions), szHistory, sizeof(szHistory)),
        0);
    EXPECT_EQ(model.nNodes, 0u);
    EXPECT_EQ(szOptions, OptionsText(DefaultWindowOptions()));
    EXPECT_EQ(std::string(szHistory), std::string("YOLGeoMEK v1.12 | Maya API v") + b.pszApi + " | 2.05.25.0755");
}

INSTANTIATE_TEST_SUITE_P(Builds, MayaHostDemo, testing::ValuesIn(kPluginBuilds), BuildTestName);

TEST(MayaHostDemoFiles, builds_differ_only_in_the_history)
{
    yol_test::CScratchDir dir7, dir2009;
    const std::string s7 = Export(dir7, "7").sFile, s2009 = Export(dir2009, "2009").sFile;
    const std::string sHistory7 = "YOLGeoMEK v1.12 | Maya API v700 | 2.05.25.0755";
    const std::string sHistory2009 = "YOLGeoMEK v1.12 | Maya API v200900 | 2.05.25.0755";
    const size_t n7 = s7.find(sHistory7), n2009 = s2009.find(sHistory2009);
    ASSERT_NE(n7, std::string::npos);
    ASSERT_EQ(n2009, n7);
    // The history block holds its length (text and NUL) before the text.
    const size_t nLengthField = n7 - 4;
    EXPECT_EQ(s7.substr(0, nLengthField), s2009.substr(0, nLengthField));
    EXPECT_EQ(uint8_t(s7[nLengthField]), sHistory7.size() + 1);
    EXPECT_EQ(uint8_t(s2009[nLengthField]), sHistory2009.size() + 1);
    EXPECT_EQ(s7.substr(n7 + sHistory7.size()), s2009.substr(n2009 + sHistory2009.size()));
}

// Another save holds the model (a hard-linked model is rewritten in place under the suite's lock): the plug-in says
// once, among its progress texts on standard output, that it waits, and says it before it waits; the lock is given
// back once it has said so (or waits without a word, which fails), and the model is written.
TEST(MayaHostSave, a_save_that_waits_for_another_says_so_once_on_standard_output)
{
    yol_test::CScratchDir dir;
    mkdir((dir / "out").c_str(), 0755);
    const std::string sNotice = "Waiting for another save of out/scene.mek to end ...\n";
    yol_test::CLinkedFileHeld model(dir / "out/scene.mek", sNotice);
    ASSERT_TRUE(model.Ready());
    const yol_test::SRun r = yol_test::RunProgram(
        YOL_MAYA_HARNESS,
        {"--build", "2009", "--execute", "out/scene.mek", OptionsWindowOkString(OptionsWindowDefaults()), "1"},
        {dir.Path(), {}, ""}, model.Watcher());
    EXPECT_TRUE(model.Waited()) << "the export did not wait";
    EXPECT_TRUE(model.ToldWhileHeld()) << r.sOut;
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
    EXPECT_NE(r.sOut.find("\nSave\n" + sNotice + "Complete.\n"), std::string::npos) << r.sOut;
    EXPECT_EQ(r.sOut.find(sNotice, r.sOut.find(sNotice) + 1), std::string::npos) << r.sOut;
    EXPECT_TRUE(model.Rewritten());
}
