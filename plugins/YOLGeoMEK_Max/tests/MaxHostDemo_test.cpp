// The exporter loaded by maxhost as 3ds Max loads it, exporting the demonstration scene as a user would
// run the harness: the model file read back, the options kept, the final message, the post-export
// command; then again without the configuration file; and exporting while another save holds a file it writes.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "YOLExportOptions.h"
#include "YOLTModelMEK.h"
#include "MaxHostHeldSave.h"
#include "YOLTestFileWritten.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    const float kPi = 3.14159265f;

    // In a fresh folder with cfg/ (holding the options), out/ and tools/record.sh (which writes its
    // arguments to record.txt):
    // maxhost --igame-version 8.0.1.24 --plugin YOLGeoMEK --scene max.json --export out/scene.mek
    //         --suppress-prompts --ticks 1000,1250
    yol_test::SRun Export(const yol_test::CScratchDir &dir)
    {
        return yol_test::RunProgram(YOL_MAX_HARNESS,
                                    {"--igame-version", "8.0.1.24", "--plugin", "YOLGeoMEK", "--scene",
                                     std::string(YOL_TEST_DATA) + "/max.json", "--export", "out/scene.mek",
                                     "--suppress-prompts", "--ticks", "1000,1250"},
                                    {dir.Path(), {}, ""});
    }

    COptions DemoOptions()
    {
        COptions o;
        o.exportControllers = true;
        o.exportSkin = true;
        o.sClPostTarget = "tools/record.sh";
        o.sClPostArgs = "-x \"y z\"";
        return o;
    }

    std::string OptionsText(const COptions &o)
    {
        CYOLTString s;
        o.WriteTo(s);
        return s.c_str();
    }

    int NodeNamed(const CYOLTModelMEK &m, const char *pszName)
    {
        for (uint32_t i = 0; i < m.nNodes; ++i)
            if (strcmp(m.psNodes[i].pszNodeName, pszName) == 0)
                return int(i);
        return -1;
    }

    std::string TextureOf(const CYOLTModelMEK &m, const SMEKMaterial &s, int nSlot)
    {
        const int n = s.anTextures[nSlot];
        return n < 0 ? "" : m.psTextures[n].pszFile;
    }
} // namespace

TEST(MaxHostDemo, exports_the_demonstration_scene_and_keeps_its_options)
{
    yol_test::CScratchDir dir;
    mkdir((dir / "cfg").c_str(), 0755);
    mkdir((dir / "out").c_str(), 0755);
    mkdir((dir / "tools").c_str(), 0755);
    yol_test::WriteFileBytes(dir / "tools/record.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done " +
                                                          yol_test::WriteWholeThenRename("record.txt") + "\n");
    chmod((dir / "tools/record.sh").c_str(), 0755);
    COptions o = DemoOptions();
    ASSERT_TRUE(o.WriteConfig((dir / "cfg/YOLGeoMEK.cfg").c_str()));

    const yol_test::SRun run = Export(dir);
    ASSERT_EQ(run.nStatus, 0) << run.sOut << run.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
    const std::string &s = run.sOut;
    const std::string sFinal = "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.250000s\\n\\nConsole "
                               "log:\\nWarning: the skinned mesh 'My-Box (2)' had 1 (out of 8) vertices that are not "
                               "affected by any bones.\\n\" -> 1\n"
                               "maxhost: program start [tools/record.sh] [-x] [y z], detached\n"
                               "maxhost: DoExport 1\n";
    EXPECT_NE(s.find(sFinal), std::string::npos) << s;
    EXPECT_NE(s.find("maxhost: debug \"WARN: while exporting textures of 'Wood', 1 were not recognised.\\n\"\n"),
              std::string::npos)
        << s;
    // The walk's progress names each node as the host does, a tenth of the way per node.
    EXPECT_NE(s.find("maxhost: progress 20% \"Box 01!\"\n"), std::string::npos) << s;
    EXPECT_NE(s.find("maxhost: progress 30% \"My-Box (2)\"\n"), std::string::npos) << s;
    EXPECT_EQ(yol_test::WhenWritten(dir / "record.txt"), "-x\ny z\n");

    // The configuration file holds the options; the model file too, with the history.
    const std::string sOptions = OptionsText(o);
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg"), sOptions);
    char acOptions[10240] = {}, acHistory[256] = {};
    {
        CYOLTModelMEK texts;
        ASSERT_EQ(texts.ReadFromFile((dir / "out/scene.mek").c_str(), acOptions, sizeof(acOptions), acHistory,
                                     sizeof(acHistory)),
                  0);
    }
    EXPECT_EQ(std::string(acOptions), sOptions);
    EXPECT_STREQ(acHistory, "YOLGeoMEK v1.12 | 3D Studio Max SDK v8.0 | IGame v8.0.1.24 | 2.05.25.0755");

    // The scene read back.
    CYOLTModelMEK m;
    ASSERT_EQ(m.ReadFromFile((dir / "out/scene.mek").c_str()), 0);
    EXPECT_EQ(m.nNodes, 10u);
    EXPECT_EQ(m.nFrames, 4u);
    const int nGroup = NodeNamed(m, "Group01"), nBox1 = NodeNamed(m, "Box01"), nBox2 = NodeNamed(m, "MyBox2");
    ASSERT_GE(nGroup, 0);
    ASSERT_GE(nBox1, 0);
    ASSERT_GE(nBox2, 0);
    EXPECT_EQ(m.psNodes[nBox1].nParent, nGroup);
    EXPECT_EQ(m.psNodes[nBox2].nParent, nGroup);
    EXPECT_LT(m.psNodes[nGroup].nParent, 0);
    EXPECT_EQ(m.psNodes[NodeNamed(m, "Bone02")].nParent, NodeNamed(m, "Bone01"));

    ASSERT_EQ(m.nMaterials, 1u);
    const SMEKMaterial &mat = m.psMaterials[0];
    EXPECT_STREQ(mat.pszMaterialName, "Wood");
    EXPECT_EQ(TextureOf(m, mat, 0), "wood.tga");    // diffuse, host slot 1
    EXPECT_EQ(TextureOf(m, mat, 1), "ambient.tga"); // ambient, host slot 0
    EXPECT_EQ(TextureOf(m, mat, 4), "bump.tga");    // bump, host slot 8
    EXPECT_EQ(TextureOf(m, mat, 2), "");
    EXPECT_NEAR(mat.fShininess, 0.3f, 1e-6f);
    EXPECT_EQ(m.psNodes[nBox1].nMaterial, 0);

    // The skinned box: bone batches over the two bones.
    const SMEKMesh &skinned = m.psMeshes[m.psNodes[nBox2].nObject];
    ASSERT_GE(skinned.sBatches.nBatchCnt, 1);
    std::vector<int> vBones(skinned.sBatches.pnBatches,
                            skinned.sBatches.pnBatches + skinned.sBatches.pnBatchBoneCnt[0]);
    std::sort(vBones.begin(), vBones.end());
    std::vector<int> vExpected = {NodeNamed(m, "Bone01"), NodeNamed(m, "Bone02")};
    std::sort(vExpected.begin(), vExpected.end());
    EXPECT_EQ(vBones, vExpected);
    EXPECT_EQ(m.psMeshes[m.psNodes[nBox1].nObject].nUVWSets, 1u);

    // The camera: vertical field of view for 640 x 480, per frame as it narrows, and its target under the
    // host's name.
    ASSERT_EQ(m.nCameras, 1u);
    const SMEKCamera &cam = m.psCameras[0];
    const auto vertical = [](float fDegrees) { return 2.0f * std::atan(std::tan(fDegrees * kPi / 360.0f) * 0.75f); };
    EXPECT_NEAR(cam.fFov, vertical(60.0f), 1e-5f);
    ASSERT_NE(cam.pfFovKeys, nullptr);
    EXPECT_NEAR(cam.pfFovKeys[0], vertical(60.0f), 1e-5f);
    EXPECT_NEAR(cam.pfFovKeys[3], vertical(40.0f), 1e-5f);
    EXPECT_EQ(cam.nTarget, NodeNamed(m, "Camera01.Target"));

    // The target spot and the free directional light.
    ASSERT_EQ(m.nLights, 2u);
    const SMEKLight &spot = m.psLights[m.psNodes[NodeNamed(m, "Spot01")].nObject];
    EXPECT_EQ(spot.eLightType, EMEKLightSpot);
    EXPECT_EQ(spot.nTarget, NodeNamed(m, "Spot01.Target"));
    EXPECT_EQ(spot.fQuadraticAttenuation, 1.0f);
    EXPECT_NEAR(spot.fFalloffAngle, kPi / 4, 1e-5f);
    const SMEKLight &sun = m.psLights[m.psNodes[NodeNamed(m, "Sun")].nObject];
    EXPECT_EQ(sun.eLightType, EMEKLightDirectional);
    EXPECT_LT(sun.nTarget, 0);

    // Again without the configuration file: the model file's own options.
    const std::string sFirst = yol_test::ReadFileBytes(dir / "out/scene.mek");
    ASSERT_EQ(remove((dir / "cfg/YOLGeoMEK.cfg").c_str()), 0);
    remove((dir / "record.txt").c_str());
    const yol_test::SRun again = Export(dir);
    ASSERT_EQ(again.nStatus, 0) << again.sOut << again.sErr;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg"), sOptions);
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/scene.mek"), sFirst);
    EXPECT_EQ(yol_test::WhenWritten(dir / "record.txt"), "-x\ny z\n");
}

TEST(MaxHostDemo, the_options_dialog_runs_from_a_script)
{
    yol_test::CScratchDir dir;
    mkdir((dir / "cfg").c_str(), 0755);
    const yol_test::SRun run = yol_test::RunProgram(YOL_MAX_HARNESS,
                                                    {"--igame-version", "8.0.1.24", "--plugin", "YOLGeoMEK", "--scene",
                                                     std::string(YOL_TEST_DATA) + "/light.json", "--export", "d.mek",
                                                     "--dialog", std::string(YOL_TEST_DATA) + "/options.dlg"},
                                                    {dir.Path(), {}, ""});
    ASSERT_EQ(run.nStatus, 0) << run.sOut << run.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
    const std::string &s = run.sOut;
    EXPECT_NE(s.find("maxhost: dialog #101 \"d.mek - YOLGeoMEK\" -> 1\nmaxhost:   dialog \"d.mek - YOLGeoMEK\"\n"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("maxhost:       row 0: \"Position\"/image 0 \"float\" \"\"/image 2"), std::string::npos) << s;
    EXPECT_NE(s.find("maxhost:   Enter pressed\n"), std::string::npos) << s;
    EXPECT_NE(s.find("\"Float\"(checked)"), std::string::npos) << s;
    EXPECT_NE(s.find("\"DEC3N\" -> 40010\n"), std::string::npos) << s;

    COptions o;
    ASSERT_TRUE(o.ReadConfig((dir / "d.mek").c_str()));
    EXPECT_TRUE(o.exportControllers);
    EXPECT_EQ(o.staticFrame, 5);
    EXPECT_EQ(o.sVcOptPos.eType, int32_t(EYOLTDataTypeFixed16_16));
    EXPECT_TRUE(o.exportObjectSpace);
}

// A bone limit typed as 8x: OK names the field, its text and its range and keeps the dialog open. Corrected, the
// export takes the corrected value; pressed again unchanged, the box comes again and the harness ends the run with
// nothing written and nothing leaked.
TEST(MaxHostDemo, a_number_field_the_dialog_does_not_take_is_named_on_ok)
{
    const std::string sNamed =
        "maxhost: message box \"YOLGeoMEK\": \"\\\"Max simultaneous matrices\\\": \\\"8x\\\" is not "
        "a whole number from 1 to 1024.\\n\\nCorrect the field and press OK again.\" -> 1\n";
    const struct
    {
        const char *pszScript;
        int nStatus;
        size_t nBoxes;
        bool bWritten;
    } aCases[] = {
        {"click 1012\ntype 1165 8x\nclick 1\ntype 1165 12\n", 0, 1, true},
        {"click 1012\ntype 1165 8x\nclick 1\n", 1, 2, false},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszScript);
        yol_test::CScratchDir dir;
        mkdir((dir / "cfg").c_str(), 0755);
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "limit.dlg", c.pszScript));
        const yol_test::SRun run = yol_test::RunProgram(YOL_MAX_HARNESS,
                                                        {"--igame-version", "8.0.1.24", "--plugin", "YOLGeoMEK",
                                                         "--scene", std::string(YOL_TEST_DATA) + "/max.json",
                                                         "--export", "d.mek", "--dialog", dir / "limit.dlg"},
                                                        {dir.Path(), {}, ""});
        EXPECT_EQ(run.nStatus, c.nStatus) << run.sOut << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        size_t nBoxes = 0;
        for (size_t n = run.sOut.find(sNamed); n != std::string::npos; n = run.sOut.find(sNamed, n + 1))
            ++nBoxes;
        EXPECT_EQ(nBoxes, c.nBoxes) << run.sOut;
        COptions o;
        EXPECT_EQ(o.ReadConfig((dir / "d.mek").c_str()), c.bWritten);
        EXPECT_EQ(o.dwBoneLimit, c.bWritten ? 12u : 8u);
        struct stat st;
        EXPECT_EQ(stat((dir / "cfg/YOLGeoMEK.cfg").c_str(), &st) == 0, c.bWritten);
    }
}

// The vertex-splitting field shows the value the options hold as text that reads back as it: OK with nothing touched
// leaves the configuration file as it was, byte for byte. A value typed outside -1..1 (a cosine) is named on OK and
// the run ends with nothing written.
TEST(MaxHostDemo, the_vertex_splitting_field_keeps_its_value_and_takes_none_outside_minus_1_to_1)
{
    const std::string kSplit = "maxhost: message box \"YOLGeoMEK\": \"\\\"Vertex-splitting (-1..1)\\\": ";
    const struct
    {
        const char *pszValue;  // in the configuration file
        const char *pszScript; // the dialog's
        std::string sNamed;    // empty: written, the configuration file unchanged
    } aCases[] = {
        {"0.123456789", "click 1\n", ""},
        {"1e-7", "click 1\n", ""},
        {"-1", "click 1\n", ""},
        {"0.1", "click 1\n", ""},
        {"3.5e-39", "click 1\n", ""}, // below a float's normal numbers
        {"0.5", "type 1055 2\nclick 1\n", kSplit + "\\\"2\\\" is outside -1 to 1."},
        {"0.5", "type 1055 -2\nclick 1\n", kSplit + "\\\"-2\\\" is outside -1 to 1."},
        {"0.5", "type 1055 1.0000001\nclick 1\n", kSplit + "\\\"1.0000001\\\" is outside -1 to 1."},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(std::string(c.pszValue) + " " + c.pszScript);
        yol_test::CScratchDir dir;
        mkdir((dir / "cfg").c_str(), 0755);
        COptions o;
        o.bTangentSpace = true;
        std::string sConfig = OptionsText(o);
        const std::string kLine = "fTangentSpaceVtxSplit=0.000000e+00\n";
        sConfig.replace(sConfig.find(kLine), kLine.size(), "fTangentSpaceVtxSplit=" + std::string(c.pszValue) + "\n");
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "cfg/YOLGeoMEK.cfg", sConfig));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "split.dlg", c.pszScript));
        const yol_test::SRun run = yol_test::RunProgram(YOL_MAX_HARNESS,
                                                        {"--igame-version", "8.0.1.24", "--plugin", "YOLGeoMEK",
                                                         "--scene", std::string(YOL_TEST_DATA) + "/light.json",
                                                         "--export", "d.mek", "--dialog", dir / "split.dlg"},
                                                        {dir.Path(), {}, ""});
        EXPECT_EQ(run.nStatus, c.sNamed.empty() ? 0 : 1) << run.sOut << run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
        EXPECT_EQ(run.sOut.find("Warning"), std::string::npos) << run.sOut;
        EXPECT_EQ(yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg"), sConfig);
        COptions written;
        EXPECT_EQ(written.ReadConfig((dir / "d.mek").c_str()), c.sNamed.empty());
        if (c.sNamed.empty())
        {
            // The model's options text holds the value in the exponent form, six digits after the point.
            char ac[32];
            snprintf(ac, sizeof(ac), "%e", double(float(strtod(c.pszValue, nullptr))));
            EXPECT_EQ(written.fTangentSpaceVtxSplit, float(strtod(ac, nullptr)));
        }
        else
        {
            EXPECT_NE(run.sOut.find(c.sNamed + "\\n\\nCorrect the field and press OK again.\" -> 1\n"),
                      std::string::npos)
                << run.sOut;
        }
    }
}

// A configuration file a user edited: a byte-order mark, a note, a key of the user's own, a line with a zero byte,
// and the last of its 1,053 lines an option. Every option applies; after the export the file holds every line it
// held, the options' lines with their values, the options it did not name added after them.
TEST(MaxHostDemo, the_configuration_file_keeps_every_line_a_user_wrote)
{
    yol_test::CScratchDir dir;
    mkdir((dir / "cfg").c_str(), 0755);
    std::string sUser = "\xEF\xBB\xBF; the studio's settings\r\ndwBoneLimit=6\r\n" + std::string("bSortVtx=\0\n", 11) +
                        "studioTool=on\n";
    for (int nLine = 5; nLine < 1053; ++nLine)
        sUser += "bFixedPoint=0\n";
    sUser += "exportVertexColor=1";
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "cfg/YOLGeoMEK.cfg", sUser));

    const yol_test::SRun run =
        yol_test::RunProgram(YOL_MAX_HARNESS,
                             {"--igame-version", "8.0.1.24", "--plugin", "YOLGeoMEK", "--scene",
                              std::string(YOL_TEST_DATA) + "/light.json", "--export", "d.mek", "--suppress-prompts"},
                             {dir.Path(), {}, ""});
    ASSERT_EQ(run.nStatus, 0) << run.sOut << run.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
    EXPECT_NE(run.sOut.find(
                  "YOLGeoMEK.cfg, line 3: The line holds a zero byte, which no option text has; it is not applied.\\n"),
              std::string::npos)
        << run.sOut;

    COptions o;
    ASSERT_TRUE(o.ReadConfig((dir / "d.mek").c_str()));
    EXPECT_TRUE(o.exportVertexColor);
    EXPECT_EQ(o.dwBoneLimit, 6u);

    // The user's lines, in their order and endings; then the options the file did not name, in the line end of its
    // first line.
    const std::string sAfter = yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg");
    ASSERT_EQ(sAfter.substr(0, sUser.size()), sUser);
    ASSERT_GT(sAfter.size(), sUser.size());
    const std::string sRest = sAfter.substr(sUser.size());
    EXPECT_EQ(sRest.rfind("\r\nbFlipTextureV=0\r\n", 0), 0u) << sRest;
    EXPECT_NE(sRest.find("\r\nbSortVtx=0\r\n"), std::string::npos) << sRest;
    EXPECT_EQ(sRest.find("exportVertexColor"), std::string::npos) << sRest;
    COptions back;
    ASSERT_TRUE(back.ReadConfig((dir / "cfg/YOLGeoMEK.cfg").c_str()));
    EXPECT_EQ(OptionsText(back), OptionsText(o));
}

// Another save holds a file of the export (a hard-linked file is rewritten in place under the suite's lock): the
// options file, written before the scene is walked, or the model. The lock is given back as the plug-in waits
// (maxhost prints what the plug-in did once DoExport returns); the plug-in has said once, in the log of the message
// that ends the export, that it waited, and the file is written.
TEST(MaxHostSave, a_save_that_waits_for_another_says_so_once_in_the_final_message)
{
    for (const std::string sFile : {"cfg/YOLGeoMEK.cfg", "out/scene.mek"})
    {
        SCOPED_TRACE(sFile);
        const std::string sNotice = "Waiting for another save of " + sFile + " to end ...";
        const maxsave::SHeldExport e = maxsave::ExportWhileHeld(
            {"--igame-version", "8.0.1.24", "--plugin", "YOLGeoMEK", "--export", "out/scene.mek", "--suppress-prompts"},
            sFile, sNotice);
        EXPECT_TRUE(e.bWaited) << "the export did not wait";
        ASSERT_EQ(e.run.nStatus, 0) << e.run.sOut << e.run.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(e.run)) << e.run.sErr;
        // The model there before is a placeholder, no model: the log may name it first.
        EXPECT_NE(e.run.sOut.find("\\n\\nConsole log:\\n"), std::string::npos) << e.run.sOut;
        EXPECT_NE(e.run.sOut.find("\\n" + sNotice + "\\n\" -> 1\n"), std::string::npos) << e.run.sOut;
        EXPECT_EQ(e.nNotices, 1) << e.run.sOut;
        EXPECT_TRUE(e.bRewritten);
    }
}
