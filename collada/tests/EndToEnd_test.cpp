// The Collada2MEK program end to end: help, exit status, output forms, real documents
// from the system's COLLADA sample package and hostile documents.
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "ColladaTestUtil.h"
#include "YOLTestProgram.h"
#include "YOLTModelMEK.h"

using namespace collada_test;
using yol_test::SanitizerClean;
using yol_test::SRun;

namespace
{
    // Runs the built converter as a separate process in a scratch folder and judges it by what a
    // user sees: exit status, printed text and the files left behind. A test writes or finds a
    // COLLADA document, calls RunProgram, then reads the output back, through CYOLTModelMEK where
    // a model file is expected. The camera tests go one step further: FindCamera takes a camera
    // out of the model by its node's name, and ExpectNear compares it with the document's values
    // after ToModel has turned them into the model's axes. Tests use folders of different names,
    // so their files do not meet.
    const char *kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";

    // Runs the program in the folder with the arguments.
    yol_test::SRun RunProgram(const std::string &sDir, const std::vector<std::string> &vArgs)
    {
        // The folder is the program's working folder, which is why tests can pass bare names such
        // as "-i=a.dae" and look for the output under sDir. The other two fields of the run's
        // options stay empty.
        return yol_test::RunProgram(kProgram, vArgs, {sDir, {}, {}});
    }

    std::string MakeDir(const std::string &sName)
    {
        const std::string sDir = TempPath(sName);
        // The result is not looked at: a folder that already exists is used as it is.
        mkdir(sDir.c_str(), 0755);
        return sDir;
    }

    void Gzip(const std::string &sFrom, const std::string &sTo)
    {
        const std::string sData = ReadFile(sFrom);
        gzFile gz = gzopen(sTo.c_str(), "wb");
        // A fatal assertion returns from the function it stands in, so this helper has to return
        // void. The calling test goes on after such a failure.
        ASSERT_NE(gz, nullptr);
        gzwrite(gz, sData.data(), unsigned(sData.size()));
        gzclose(gz);
    }

    // Three nodes without geometry: a root, a camera node and a light node, the counts that the
    // output test expects. The text starts right behind the opening bracket because an XML
    // declaration must be the first thing in a document. The truncated document is its first 300
    // characters, which end inside the light's directional tag.
    const char *kSmallScene = R"(<?xml version="1.0"?>
<COLLADA version="1.4.1"><asset><up_axis>Z_UP</up_axis></asset>
<library_cameras><camera id="cam"><optics><technique_common><perspective><yfov>50</yfov></perspective>
</technique_common></optics></camera></library_cameras>
<library_lights><light id="sun"><technique_common><directional><color>1 1 1</color></directional></technique_common></light></library_lights>
<library_visual_scenes><visual_scene id="vs">
<node id="root"><translate>1 2 3</translate>
  <node id="c"><rotate>0 0 1 90</rotate><instance_camera url="#cam"/></node>
  <node id="l"><instance_light url="#sun"/></node>
</node></visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#vs"/></scene></COLLADA>
)";

    using Vec = std::array<double, 3>;

    // The model file's camera of the named node: where it stands, its unit view direction and its unit up.
    struct SModelCamera
    {
        Vec vFrom, vLook, vUp;
    };

    // Goes through the model's cameras and takes the first whose node has the name. Without a
    // match it returns false and leaves sOut as it was, so callers assert on the result before
    // they use the camera.
    bool FindCamera(CYOLTModelMEK &model, const std::string &sName, SModelCamera &sOut)
    {
        for (uint32_t i = 0; i < model.nCameras; ++i)
        {
            // Nodes are ordered as mesh nodes, then lights, then cameras. With 2 mesh nodes and 1
            // light, camera 0 is node 3. The sum is made in 64 bits so that large counts from a
            // damaged file cannot wrap round and pass the range check below.
            const uint64_t nNode = uint64_t(model.nMeshNodes) + model.nLights + i;
            if (nNode >= model.nNodes || sName != model.psNodes[nNode].pszNodeName)
                continue;
            YOLTVECTOR3f vFrom, vTo, vUp;
            model.GetCamera(vFrom, vTo, vUp, i);
            // The model gives two points, not a direction, so the view direction is the target
            // less the position.
            const Vec vLook = {vTo.x - vFrom.x, vTo.y - vFrom.y, vTo.z - vFrom.z};
            const double fLook = std::sqrt(vLook[0] * vLook[0] + vLook[1] * vLook[1] + vLook[2] * vLook[2]);
            const double fUp = std::sqrt(vUp.x * vUp.x + vUp.y * vUp.y + vUp.z * vUp.z);
            // A camera of zero length in either vector gives values that are not finite here.
            // ExpectNear fails on those, so such a camera cannot pass as a match.
            sOut = {{vFrom.x, vFrom.y, vFrom.z},
                    {vLook[0] / fLook, vLook[1] / fLook, vLook[2] / fLook},
                    {vUp.x / fUp, vUp.y / fUp, vUp.z / fUp}};
            return true;
        }
        return false;
    }

    // A document direction or point in the model file's axes: Y up as it stands, Z up turned so that Z is up.
    Vec ToModel(const Vec &v, bool bZUp)
    {
        // A quarter turn about X, which keeps lengths and handedness: the document's up (0, 0, 1)
        // becomes (0, 1, 0), and the point (3, 4, 5) becomes (3, 5, -4).
        return bZUp ? Vec{v[0], v[2], -v[1]} : v;
    }

    void ExpectNear(const Vec &a, const Vec &b, double fTol, const char *pszWhat)
    {
        // Expectations that do not stop the test, so a wrong vector is reported with all its wrong
        // components, each by its index.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(a[i], b[i], fTol) << pszWhat << " " << i;
    }
} // namespace

TEST(Program, help_texts_and_exit_status)
{
    const std::string sDir = MakeDir("help");
    // Without arguments the short help, and nothing done: a failure.
    SRun r = RunProgram(sDir, {});
    EXPECT_EQ(r.nStatus, 1);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the output begins with the text. The same form is used for the other checks of a beginning.
    EXPECT_EQ(r.sOut.rfind("Please supply a parameter\n", 0), 0u);
    EXPECT_NE(r.sOut.find("For a full list of supported command-line options type Collada2MEK /?\n\n"),
              std::string::npos);

    r = RunProgram(sDir, {"/?"});
    EXPECT_EQ(r.nStatus, 0);
    EXPECT_EQ(r.sOut, ReadFile(YOL_TEST_DATA "/help_full.txt"));

    // This test writes a.dae only further down, so the help has to win over the conversion without
    // needing the input file.
    r = RunProgram(sDir, {"-i=a.dae", "/?"});
    EXPECT_EQ(r.nStatus, 0);
    EXPECT_TRUE(SanitizerClean(r)) << r.sErr;

    // Asked for by name, the help or the version alone: nothing is converted, whatever the names.
    const std::string sVersion = "Collada2MEK Version: \t2.03\nSDK Build: \t\t2.05.25.0755\n";
    // The stream is a temporary that closes at the end of the statement, so the document is
    // complete on disk before the program starts.
    std::ofstream(sDir + "/a.dae") << kSmallScene;
    for (const char *pszWord : {"-h", "--help", "--version"})
    {
        SCOPED_TRACE(pszWord);
        r = RunProgram(sDir, {"-i=a.dae", "-o=b.mek", pszWord});
        EXPECT_EQ(r.nStatus, 0);
        // The help asked for does not ask for a parameter.
        const std::string sHelp = ReadFile(YOL_TEST_DATA "/help_full.txt");
        const std::string sAsk = "Please supply a parameter\n\n";
        ASSERT_EQ(sHelp.rfind(sAsk, 0), 0u);
        // The stored help text begins with the request for a parameter and a blank line. Asked for
        // by word, the help must be the same text without that beginning, whereas "/?" prints it
        // whole.
        EXPECT_EQ(r.sOut, std::string(pszWord) == "--version" ? sVersion : sHelp.substr(sAsk.size()));
        EXPECT_NE(access((sDir + "/b.mek").c_str(), F_OK), 0);
    }

    // An argument it does not take ends the run before anything is read: exit 1 and a line naming it.
    for (const std::vector<std::string> &vArgs :
         {std::vector<std::string>{"a.dae"}, {"-i", "a.dae"}, {"--bogus", "-i=a.dae"}, {"-i=a.dae", "-ExportNormal=0"}})
    {
        // The cases are a bare file name, an option parted from its value, an unknown option
        // before a good one, and a refused option after a good one. The last shows that a valid
        // input given first does not start the conversion.
        SCOPED_TRACE(vArgs[0]);
        r = RunProgram(sDir, vArgs);
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_EQ(r.sOut.rfind("Error: ", 0), 0u) << r.sOut;
        // A conversion announces its document with a "Parsing" line, so its absence shows that the
        // run ended before that step.
        EXPECT_EQ(r.sOut.find("Parsing"), std::string::npos) << r.sOut;
        // The input exists by now and a.mek is the name it would be given without -o, so a missing
        // file means that nothing was converted.
        EXPECT_NE(access((sDir + "/a.mek").c_str(), F_OK), 0);
    }
}

TEST(Program, writes_model_file_header_and_source_by_output_name)
{
    const std::string sDir = MakeDir("forms");
    std::ofstream(sDir + "/a.dae") << kSmallScene;

    // Without -o the output takes the input's name with the ending changed to .mek.
    SRun r = RunProgram(sDir, {"-i=a.dae", "-ignore-tovan"});
    EXPECT_EQ(r.nStatus, 0);
    EXPECT_NE(r.sOut.find("a.mek successfully written.\n"), std::string::npos) << r.sOut;
    CYOLTModelMEK model;
    char acHistory[128] = {};
    // This read is for the history text and its status; the contents are checked on a second
    // model, read without a history buffer.
    ASSERT_EQ(model.ReadFromFile((sDir + "/a.mek").c_str(), nullptr, 0, acHistory, sizeof(acHistory)), 0);
    EXPECT_STREQ(acHistory, "Collada2MEK CL v2.03 | 2.05.25.0755");
    CYOLTModelMEK full;
    ASSERT_EQ(full.ReadFromFile((sDir + "/a.mek").c_str()), 0);
    EXPECT_EQ(full.nNodes, 3u);
    EXPECT_EQ(full.nCameras, 1u);
    EXPECT_EQ(full.nLights, 1u);

    // The ending .hpp is not one of the source forms: the output is still a model file and loads
    // as one.
    r = RunProgram(sDir, {"-i=a.dae", "-o=b.hpp"});
    CYOLTModelMEK hpp;
    EXPECT_EQ(hpp.ReadFromFile((sDir + "/b.hpp").c_str()), 0);
    // The upper-case ending shows that .cpp is recognised whatever its case.
    for (const char *pszName : {"b.CPP", "b.h"})
    {
        r = RunProgram(sDir, {"-i=a.dae", std::string("-o=") + pszName});
        EXPECT_EQ(r.nStatus, 0);
        const std::string sText = ReadFile(sDir + "/" + pszName);
        EXPECT_NE(sText.find("0x"), std::string::npos) << pszName;
        CYOLTModelMEK notModel;
        // The text form must not load as a model, which would mean that the name had been ignored.
        EXPECT_NE(notModel.ReadFromFile((sDir + "/" + pszName).c_str()), 0) << pszName;
    }
}

TEST(Program, converts_every_sample_document_plain_and_gzip_compressed)
{
    const std::vector<std::string> vDocs = SampleDocuments();
    if (vDocs.empty())
        GTEST_SKIP() << "no COLLADA sample documents in " << kSamples;
    const std::string sDir = MakeDir("samples");
    for (const std::string &sDoc : vDocs)
    {
        SCOPED_TRACE(sDoc);
        // The same name is opened here by the program in its own folder and below by the test in
        // another, so the sample paths have to be absolute.
        SRun r = RunProgram(sDir, {"-i=" + sDoc, "-o=out.mek"});
        // A document with an error line (a mesh of strips only) is written all the same, and says so.
        const bool bErrors = r.sOut.find("\nError: ") != std::string::npos;
        // The exit status must agree with the printed text: any line that starts with "Error: "
        // makes it 1, even though the model is written.
        EXPECT_EQ(r.nStatus, bErrors ? 1 : 0);
        EXPECT_TRUE(SanitizerClean(r)) << r.sErr;
        EXPECT_NE(r.sOut.find(bErrors ? "out.mek written with errors." : "out.mek successfully written."),
                  std::string::npos)
            << r.sOut;
        CYOLTModelMEK model;
        EXPECT_EQ(model.ReadFromFile((sDir + "/out.mek").c_str()), 0);
        // Kept in memory because the run on the compressed copy writes to the same name.
        const std::string sPlain = ReadFile(sDir + "/out.mek");

        Gzip(sDoc, sDir + "/doc.dae.gz");
        r = RunProgram(sDir, {"-i=doc.dae.gz", "-o=out.mek"});
        EXPECT_EQ(r.nStatus, bErrors ? 1 : 0);
        // Compared byte for byte: compression and the other document name must leave no trace in
        // the model file.
        EXPECT_EQ(ReadFile(sDir + "/out.mek"), sPlain);
        // Removed so that a later document whose run writes nothing cannot pass with this one's
        // file.
        remove((sDir + "/out.mek").c_str());
    }
}

TEST(Program, hostile_documents_give_messages_not_crashes)
{
    const std::string sDir = MakeDir("hostile");
    // The 5000 nodes are never closed. The expected message speaks of depth, so the limit of 1024
    // must act before the reader gets to the missing end tags.
    std::string sDeep = "<COLLADA><library_visual_scenes><visual_scene id=\"vs\">";
    for (int i = 0; i < 5000; ++i)
        sDeep += "<node>";
    // The counterpart within the limit: 200 nested nodes, three elements around them and one
    // rotate inside make 204 levels, and the conversion must succeed.
    std::string sDeepOk = "<COLLADA><library_visual_scenes><visual_scene id=\"vs\">";
    for (int i = 0; i < 200; ++i)
        sDeepOk += "<node id=\"n" + std::to_string(i) + "\"><rotate>1 0 0 " + std::to_string(i) + "</rotate>";
    for (int i = 0; i < 200; ++i)
        sDeepOk += "</node>";
    sDeepOk += "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>";
    // Each library node instances the next one twice, so copies double at each level: a short
    // document that would unfold to 2^40 instances of the last link. Only a limit on copied nodes,
    // not on nesting, stops it in time.
    std::string sFanOut = "<COLLADA><library_nodes>";
    for (int i = 0; i < 40; ++i)
        sFanOut += "<node id=\"L" + std::to_string(i) + "\"><node><instance_node url=\"#L" + std::to_string(i + 1) +
                   "\"/></node><node><instance_node url=\"#L" + std::to_string(i + 1) + "\"/></node></node>";
    sFanOut += "</library_nodes><library_visual_scenes><visual_scene id=\"vs\"><node><instance_node url=\"#L0\"/>"
               "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>"
               "</COLLADA>";

    // Nested entities that would expand to 10^9 copies if the reader substituted them.
    std::string sLaughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE COLLADA [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i < 10; ++i)
    {
        // Each entity is ten references to the one before: l1 stands for 10 copies of l0, l2 for
        // 100, and so on up to l9.
        sLaughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            sLaughs += "&l" + std::to_string(i - 1) + ";";
        sLaughs += "\">\n";
    }
    // The last entity is used both in an attribute and in element text, the two places where a
    // reader could expand it.
    sLaughs += "]>\n<COLLADA><library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\" name=\"&l9;\">"
               "<translate>&l9;</translate></node></visual_scene></library_visual_scenes>"
               "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>";

    struct Doc
    {
        // The expected text may stand anywhere in the output. The model flag is checked both ways,
        // so a file written where none should be fails too.
        std::string sName, sText, sExpected;
        int nStatus;
        bool bModel; // a model file is written
    };
    // Two kinds of outcome are covered. A document that cannot be read, or whose scene names
    // nothing, ends without a model; one with bad parts, such as a count of 99999999 over two
    // values, is still converted and the status tells whether errors were met. Numbers that are
    // not finite and an all-zero lookat count as success. The binary text is given with its length
    // because it holds a zero byte, which would otherwise end it.
    const std::vector<Doc> vDocs = {
        {"truncated", std::string(kSmallScene).substr(0, 300), "Failed to parse truncated.dae\n", 1, false},
        {"wrong_counts",
         "<COLLADA><library_geometries><geometry id=\"g\"><mesh><source id=\"s\">"
         "<float_array id=\"f\" count=\"99999999\">1 2</float_array></source></mesh></geometry>"
         "</library_geometries><library_visual_scenes><visual_scene id=\"vs\"><node>"
         "<matrix>1 2 3</matrix><instance_geometry url=\"#g\"/></node></visual_scene>"
         "</library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>",
         "written with errors", 1, true},
        {"dangling",
         "<COLLADA><library_visual_scenes><visual_scene id=\"vs\"><node><instance_camera url=\"#x\"/>"
         "</node><node><instance_light url=\"#vs\"/></node><node><instance_node url=\"#vs\"/></node>"
         "<node><instance_controller url=\"#x\"><skeleton>#nope</skeleton></instance_controller></node>"
         "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#nope\"/></scene>"
         "</COLLADA>",
         "Complete.\nError: No visual scene to convert: the scene names the visual scene \"#nope\", which does not "
         "exist.\n",
         1, false},
        {"deep", sDeep,
         "Failed to parse deep.dae\nError: The elements of deep.dae are nested deeper than the limit of 1024 levels.\n",
         1, false},
        {"deep_ok", sDeepOk, "successfully written", 0, true},
        {"fan_out", sFanOut, "Error: Too many instanced nodes; stopped copying at 65536 nodes.\n", 1, true},
        {"not_finite",
         "<COLLADA><library_visual_scenes><visual_scene id=\"vs\"><node><scale>1e39 nan 0</scale>"
         "<matrix>nan 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix><lookat>0 0 0 0 0 0 0 0 0</lookat></node>"
         "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>"
         "</COLLADA>",
         "successfully written", 0, true},
        {"laughs", sLaughs,
         "Failed to parse laughs.dae\nError: laughs.dae declares entities, which Collada2MEK does not read.\n", 1,
         false},
        {"empty", "", "Failed to parse empty.dae\nError: empty.dae:", 1, false},
        {"binary", std::string("\x1f\x8b\x08\x00garbage\xff\xfe", 14),
         "Failed to parse binary.dae\nError: binary.dae:", 1, false},
    };
    for (const Doc &doc : vDocs)
    {
        SCOPED_TRACE(doc.sName);
        std::ofstream(sDir + "/" + doc.sName + ".dae", std::ios::binary) << doc.sText;
        SRun r = RunProgram(sDir, {"-i=" + doc.sName + ".dae"});
        EXPECT_EQ(r.nStatus, doc.nStatus);
        EXPECT_EQ(access((sDir + "/" + doc.sName + ".mek").c_str(), F_OK) == 0, doc.bModel);
        EXPECT_TRUE(SanitizerClean(r)) << r.sErr;
        // Output in failure messages is cut to 2000 characters, since these documents can make it
        // long.
        EXPECT_EQ(r.sOut.rfind("Parsing " + doc.sName + ".dae\n", 0), 0u) << r.sOut.substr(0, 2000);
        EXPECT_NE(r.sOut.find(doc.sExpected), std::string::npos) << r.sOut.substr(0, 2000);
    }
}

TEST(Program, cameras_given_by_matrices_look_where_their_matrices_say)
{
    // A camera looks along its -Z with +Y up; this one is turned about all three axes at once.
    const Vec vLook = {1.0 / 3, -2.0 / 3, -2.0 / 3}, vUp = {2.0 / 3, -1.0 / 3, 2.0 / 3}, vPos = {3, 4, 5};
    // Right is look cross up, here (-2/3, -2/3, 1/3). Look and up are at right angles and of unit
    // length, so the three axes form a pure rotation.
    const Vec vRight = {vLook[1] * vUp[2] - vLook[2] * vUp[1], vLook[2] * vUp[0] - vLook[0] * vUp[2],
                        vLook[0] * vUp[1] - vLook[1] * vUp[0]};
    // COLLADA's matrix text is row by row, with the local axes as columns.
    std::string sMatrix;
    // Each row holds one component of right, up, backward and position. Backward is the negated
    // look because the camera's own Z points behind it. The first row is about -0.667, 0.667,
    // -0.333, 3.
    for (int r = 0; r < 3; ++r)
        sMatrix += std::to_string(vRight[r]) + " " + std::to_string(vUp[r]) + " " + std::to_string(-vLook[r]) + " " +
                   std::to_string(vPos[r]) + " ";
    sMatrix += "0 0 0 1";

    const std::string sDir = MakeDir("camera_matrix");
    // The matrix is the same in both turns; only the declared up axis differs, so any difference
    // in the model comes from the axis conversion.
    for (bool bZUp : {false, true})
    {
        SCOPED_TRACE(bZUp ? "Z_UP" : "Y_UP");
        std::ofstream(sDir + "/cam.dae")
            << "<?xml version=\"1.0\"?><COLLADA version=\"1.4.1\"><asset><up_axis>" << (bZUp ? "Z_UP" : "Y_UP")
            << "</up_axis></asset><library_cameras><camera id=\"lens\"><optics><technique_common><perspective>"
               "<yfov>40</yfov></perspective></technique_common></optics></camera></library_cameras>"
               "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"eye\" name=\"eye\"><matrix>"
            << sMatrix
            << "</matrix><instance_camera url=\"#lens\"/></node></visual_scene></library_visual_scenes>"
               "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>";
        const SRun r = RunProgram(sDir, {"-i=cam.dae", "-o=cam.mek"});
        // Has to stop the test: both turns use the same output name, and a failed second run would
        // otherwise be judged by the first turn's file.
        ASSERT_EQ(r.nStatus, 0) << r.sOut;
        CYOLTModelMEK model;
        ASSERT_EQ(model.ReadFromFile((sDir + "/cam.mek").c_str()), 0);
        SModelCamera sCamera;
        ASSERT_TRUE(FindCamera(model, "eye", sCamera));
        // The tolerance leaves room for the six decimals that std::to_string writes and for
        // rounding in the model. For Z up, the expected position is (3, 5, -4).
        ExpectNear(sCamera.vFrom, ToModel(vPos, bZUp), 1e-4, "position");
        ExpectNear(sCamera.vLook, ToModel(vLook, bZUp), 1e-4, "view direction");
        ExpectNear(sCamera.vUp, ToModel(vUp, bZUp), 1e-4, "up");
    }
}

TEST(Program, sample_cameras_look_at_the_origin_the_right_way_up)
{
    const std::string sDoc = std::string(kSamples) + "/cameras.dae";
    if (access(sDoc.c_str(), R_OK) != 0)
        GTEST_SKIP() << sDoc << " is not installed (package assimp-testmodels)";
    // The Z-up sample's perspective cameras stand on the axes and look at the origin; their matrices turn the
    // first a quarter about Y (up stays +Y) and the other about two axes (up becomes -X). The orthographic
    // Camera_002 has no model-file camera.
    struct Case
    {
        const char *pszName;
        Vec vPos, vUp;
    } const cases[] = {
        {"Camera", {10, 0, 0}, {0, 1, 0}},
        {"Camera_003", {0, 5, 0}, {-1, 0, 0}},
    };
    const std::string sDir = MakeDir("sample_cameras");
    // The program gets the full path of the sample and writes into the test's folder.
    const SRun r = RunProgram(sDir, {"-i=" + sDoc, "-o=cameras.mek"});
    ASSERT_EQ(r.nStatus, 0) << r.sOut;
    CYOLTModelMEK model;
    ASSERT_EQ(model.ReadFromFile((sDir + "/cameras.mek").c_str()), 0);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.pszName);
        SModelCamera sCamera;
        ASSERT_TRUE(FindCamera(model, c.pszName, sCamera));
        // The sample is Z up, so Camera_003 at (0, 5, 0) is expected at (0, 0, -5), while Camera
        // on the X axis keeps its place.
        const Vec vPos = ToModel(c.vPos, true);
        const double fDistance = std::sqrt(vPos[0] * vPos[0] + vPos[1] * vPos[1] + vPos[2] * vPos[2]);
        ExpectNear(sCamera.vFrom, vPos, 1e-4, "position");
        // Looking at the origin means looking along the negated position, scaled to unit length:
        // for Camera_003 that is (0, 0, 1).
        ExpectNear(sCamera.vLook, {-vPos[0] / fDistance, -vPos[1] / fDistance, -vPos[2] / fDistance}, 1e-4,
                   "view direction");
        // The ups are turned as well: +Y of the first camera becomes -Z in the model, while -X of
        // the other stays.
        ExpectNear(sCamera.vUp, ToModel(c.vUp, true), 1e-4, "up");
    }
}
