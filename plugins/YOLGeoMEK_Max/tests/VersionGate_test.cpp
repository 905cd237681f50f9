// The version gate, one process per igame.dll version as the host loads the plug-in once per session:
// each table version binds its build (exports, history, the light reader's attenuation); other versions
// and a missing version resource leave the plug-in disabled with its message.
#include "YOLTModelMEK.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

namespace
{
    // One table row: the version given to the harness and what the run and the exported model must
    // then show for it.
    struct SRow
    {
        const char *pszVersion;
        const char *pszBuild;
        const char *pszLibVersion;
        const char *pszSdk;
        bool bAttenuation; // the light reader sets the decay's term
    };

    // DisabledBox spells out the same ten versions in the same order, so a change to one list
    // calls for the same change to the other.
    const SRow kRows[] = {
        {"6.0.0.56", "A (IGame 6.0.0.56)", "0x17700D00", "6.0", false},
        {"6.0.1.62", "A (IGame 6.0.0.56)", "0x17700D00", "6.0", false},
        {"7.0.0.65", "B (IGame 7.0.0.65)", "0x1B580D00", "7.0", false},
        {"7.0.1.76", "B (IGame 7.0.0.65)", "0x1B580D00", "7.0", false},
        {"7.0.1.78", "C (IGame 7.0.1.78)", "0x1B580D00", "7.0", false},
        {"8.0.0.40", "D (IGame 8.0.0.40)", "0x1F401100", "8.0", true},
        {"8.0.0.92", "E (IGame 8.0.1.11)", "0x1F401100", "8.0", true},
        {"8.0.1.11", "E (IGame 8.0.1.11)", "0x1F401100", "8.0", true},
        {"8.0.1.18", "E (IGame 8.0.1.11)", "0x1F401100", "8.0", true},
        {"8.0.1.24", "E (IGame 8.0.1.11)", "0x1F401100", "8.0", true},
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // SRow; without it a failing parameter is shown as raw bytes.
    void PrintTo(const SRow &r, std::ostream *pStream)
    {
        *pStream << "igame.dll " << r.pszVersion;
    }

    // The tests pass relative export names and then look for the files in dir, so the run has to
    // be tied to that directory.
    yol_test::SRun Harness(const yol_test::CScratchDir &dir, const std::vector<std::string> &vArgs)
    {
        return yol_test::RunProgram(YOL_MAX_HARNESS, vArgs, {dir.Path(), {}, ""});
    }

    bool Has(const std::string &s, const std::string &sPart)
    {
        return s.find(sPart) != std::string::npos;
    }

    // The disabled message as maxhost prints it.
    std::string DisabledBox(const std::string &sVersion)
    {
        // The doubled escapes match a backslash followed by a quote or an n in the printed text;
        // only the last \n is a real line end.
        return "maxhost: message box \"YOLGeoMEK: disabled\": \"Your version of \\\"igame.dll\\\" is " + sVersion +
               ". This build of YOLGeoMEK\\nsupports only these versions:\\n\\n6.0.0.56\\n6.0.1.62\\n7.0.0.65\\n"
               "7.0.1.76\\n7.0.1.78\\n8.0.0.40\\n8.0.0.92\\n8.0.1.11\\n8.0.1.18\\n8.0.1.24\\n\\nPlease get an updated "
               "version of YOLGeoMEK, or use a different version of 3DXI (previously known as IGame).\" -> 1\n";
    }

    class VersionGate : public testing::TestWithParam<SRow>
    {
    };
} // namespace

TEST_P(VersionGate, each_table_version_binds_its_build)
{
    const SRow &r = GetParam();
    yol_test::CScratchDir dir;
    const yol_test::SRun run =
        Harness(dir, {"--igame-version", r.pszVersion, "--plugin", "YOLGeoMEK", "--scene",
                      std::string(YOL_TEST_DATA) + "/light.json", "--export", "light.mek", "--suppress-prompts"});
    // Stops the test here on failure, since the later checks need the output and the exported file
    // of a completed run.
    ASSERT_EQ(run.nStatus, 0) << run.sOut << run.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
    const std::string &s = run.sOut;
    EXPECT_TRUE(Has(s, std::string("maxhost: build \"") + r.pszBuild + "\"\n")) << s;
    EXPECT_TRUE(Has(s, "maxhost: call InitCustomControls\n")) << s;
    EXPECT_TRUE(Has(s, "maxhost: LibNumberClasses 1\n")) << s;
    EXPECT_TRUE(Has(s, "maxhost: LibClassDesc(0): IsPublic 1, ClassName null, Category null, SuperClassID 0xA20, "
                       "ClassID (0x732C13FA, 0x609F3FB4), InternalName \"IGameExporter\"\n"))
        << s;
    // LibNumberClasses is 1, so index 1 is the first one past the end and has to give null.
    EXPECT_TRUE(Has(s, "maxhost: LibClassDesc(1): null\n")) << s;
    EXPECT_TRUE(Has(s, std::string("maxhost: LibVersion ") + r.pszLibVersion + "\n")) << s;
    EXPECT_TRUE(Has(s, "maxhost: CanAutoDefer 0\n")) << s;
    EXPECT_TRUE(Has(s, "maxhost: ExtCount 3: \"mek\" \"h\" \"cpp\" \"\"\n")) << s;
    // Searches the whole output, so a message box at any point of the run fails the test; its
    // title holds this word.
    EXPECT_FALSE(Has(s, "disabled")) << s;

    char acHistory[256] = {};
    CYOLTModelMEK model;
    ASSERT_EQ(model.ReadFromFile((dir / "light.mek").c_str(), nullptr, 0, acHistory, sizeof(acHistory)), 0);
    EXPECT_EQ(std::string(acHistory), std::string("YOLGeoMEK v1.12 | 3D Studio Max SDK v") + r.pszSdk + " | IGame v" +
                                          r.pszVersion + " | 2.05.25.0755");
    CYOLTModelMEK scene;
    ASSERT_EQ(scene.ReadFromFile((dir / "light.mek").c_str()), 0);
    // An assertion rather than an expectation, because psLights[0] is read next.
    ASSERT_EQ(scene.nLights, 1u);
    EXPECT_EQ(scene.psLights[0].fQuadraticAttenuation, r.bAttenuation ? 1.0f : 0.0f);
    EXPECT_EQ(scene.psLights[0].fConstantAttenuation, r.bAttenuation ? 0.0f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, VersionGate, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<SRow> &info)
                         {
                             std::string s = std::string("v") + info.param.pszVersion;
                             for (char &c : s)
                                 if (c == '.')
                                     c = '_';
                             return s;
                         });

TEST(VersionGateDisabled, other_versions_and_no_version_bind_nothing_and_say_so)
{
    const struct
    {
        const char *pszArgument;
        const char *pszShown;
    } aCases[] = {{"7.0.1.77", "7.0.1.77"}, {"none", "unknown"}, {"8.0.1.24.", nullptr}};
    for (const auto &c : aCases)
    {
        yol_test::CScratchDir dir;
        const yol_test::SRun run =
            Harness(dir, {"--igame-version", c.pszArgument, "--plugin", "YOLGeoMEK", "--export", "x.mek"});
        if (!c.pszShown)
        {
            EXPECT_EQ(run.nStatus, 2) << c.pszArgument;
            continue;
        }
        EXPECT_EQ(run.nStatus, 1) << run.sOut << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        const std::string &s = run.sOut;
        // LibClassDesc(0) and LibVersion each show the message; LibClassDesc(1) does not ask.
        const std::string sExpected = "maxhost: build null\n"
                                      "maxhost: LibDescription \"YOLGeoMEK,https://developer.tessaline.example,CORVANE "
                                      "exporter for 3D Studio MAX\"\n"
                                      "maxhost: LibNumberClasses 1\n" +
                                      DisabledBox(c.pszShown) +
                                      "maxhost: LibClassDesc(0): null\n"
                                      "maxhost: LibClassDesc(1): null\n" +
                                      DisabledBox(c.pszShown) +
                                      "maxhost: LibVersion 0x00000000\n"
                                      "maxhost: CanAutoDefer 0\n"
                                      "maxhost: the module has no scene exporter to run\n";
        // The expected text is one unbroken string, so this also checks the order of the lines and
        // that nothing else is printed between them.
        EXPECT_TRUE(Has(s, sExpected)) << s;
        EXPECT_FALSE(Has(s, "InitCustomControls")) << s;
        EXPECT_EQ(yol_test::ReadFileBytes(dir / "x.mek"), "");
    }
}
