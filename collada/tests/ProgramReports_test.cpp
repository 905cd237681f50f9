// Collada2MEK run on documents that lose geometry or hold errors: the exit status, the one warning or error
// line that names the mesh or node and the reason, the closing line, and the model left on disk.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaSamples.h"
#include "ColladaTestUtil.h"
#include "YOLTModelMEK.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";

    // One triangle mesh "Tri" of three points; each field replaces its part of the document.
    struct SMesh
    {
        std::string sValues = "0 0 0 1 0 0 0 1 0";
        std::string sStride = "3";
        std::string sPositionSource = "#pos";
        std::string sPrimitive = "triangles";
        std::string sCount = "1";
        std::string sIndices = "0 1 2";
        std::string sMoreInputs;
        std::string sInstance = "<instance_geometry url=\"#g\"/>";
    };

    std::string Document(const SMesh &m)
    {
        return "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><library_geometries><geometry id=\"g\"><mesh>"
               "<source id=\"pos\"><float_array id=\"pos-a\" count=\"9\">" +
               m.sValues + "</float_array><technique_common><accessor source=\"#pos-a\" count=\"3\" stride=\"" +
               m.sStride +
               "\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
               "type=\"float\"/></accessor></technique_common></source><vertices id=\"v\"><input "
               "semantic=\"POSITION\" source=\"" +
               m.sPositionSource + "\"/></vertices><" + m.sPrimitive + " count=\"" + m.sCount +
               "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>" + m.sMoreInputs + "<p>" + m.sIndices +
               "</p></" + m.sPrimitive +
               "></mesh></geometry></library_geometries><library_visual_scenes><visual_scene id=\"vs\"><node "
               "id=\"n\" name=\"Tri\">" +
               m.sInstance +
               "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/>"
               "</scene></COLLADA>\n";
    }

    template<typename F>
    SMesh With(F f)
    {
        SMesh m;
        f(m);
        return m;
    }

    size_t Occurrences(const std::string &sText, const std::string &sPart)
    {
        size_t n = 0;
        for (size_t at = sText.find(sPart); at != std::string::npos; at = sText.find(sPart, at + 1))
            ++n;
        return n;
    }

    // The triangles of every mesh of a model file, or -1 when there is no model file to read.
    long ModelTriangles(const std::string &sPath)
    {
        CYOLTModelMEK model;
        if (model.ReadFromFile(sPath.c_str()) != 0)
            return -1;
        long n = 0;
        for (uint32_t i = 0; i < model.nMeshes; ++i)
            n += long(model.psMeshes[i].nFaces);
        return n;
    }
} // namespace

TEST(ProgramReports, lost_geometry_and_errors_give_their_line_status_and_model)
{
    struct Case
    {
        const char *pszName;
        std::string sDocument;
        std::vector<std::string> vMoreArgs;
        int nStatus;
        std::string sLine;         // printed exactly once
        const char *pszClosing;    // the closing line
        long nTriangles;           // in the model written
        const char *pszNotPrinted; // a line that must not appear, or null
    };
    const std::string sWritten = "t.mek successfully written.\n";
    const std::string sWithErrors = "t.mek written with errors.\n";
    const std::vector<Case> vCases = {
        {"whole mesh", Document(SMesh()), {}, 0, "Parsing doc.dae\n", sWritten.c_str(), 1, "Warning"},
        {"index equal to the vertex count",
         Document(With(
             [](SMesh &m)
             {
                 m.sCount = "2";
                 m.sIndices = "0 1 2 0 1 3";
             })),
         {},
         0,
         "Warning: Mesh \"Tri\", triangles element: 1 of 2 triangles kept, corner 5 has no position: index 3 is out "
         "of range (source \"#pos\" has 3 elements).\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"index 4294967295",
         Document(With([](SMesh &m) { m.sIndices = "0 1 4294967295"; })),
         {},
         0,
         "Warning: Mesh \"Tri\", triangles element: no geometry: index 4294967295 is out of range (source \"#pos\" has "
         "3 elements).\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"index -1",
         Document(With([](SMesh &m) { m.sIndices = "-1 0 1"; })),
         {},
         0,
         "Warning: Mesh \"Tri\", triangles element: no geometry: index 4294967295 is out of range (source \"#pos\" has "
         "3 elements).\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"stride 0",
         Document(With([](SMesh &m) { m.sStride = "0"; })),
         {},
         0,
         "Warning: Mesh \"Tri\", triangles element: the accessor of source \"#pos\" has stride 0: every index reads "
         "the same values.\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"index list shorter than its count",
         Document(With([](SMesh &m) { m.sCount = "2"; })),
         {},
         0,
         "Warning: Mesh \"Tri\", triangles element: 1 of 2 triangles kept, corner 3 has no position: its index list "
         "ends before corner 3.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"position source not found",
         Document(With([](SMesh &m) { m.sPositionSource = "#nope"; })),
         {},
         0,
         "Warning: Mesh \"Tri\", triangles element: no geometry: the POSITION input names no source (\"#nope\").\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"normal source not found",
         Document(With([](SMesh &m) { m.sMoreInputs = "<input semantic=\"NORMAL\" source=\"#nope\" offset=\"0\"/>"; })),
         {},
         0,
         "Warning: Mesh \"Tri\", triangles element: the NORMAL input names no source (\"#nope\").\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"geometry not found",
         Document(With([](SMesh &m) { m.sInstance = "<instance_geometry url=\"#nope\"/>"; })),
         {},
         0,
         "Warning: Node \"Tri\": its instance_geometry names no geometry (\"#nope\"); it has no mesh.\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"controller not found",
         Document(With([](SMesh &m) { m.sInstance = "<instance_controller url=\"#nope\"/>"; })),
         {},
         0,
         "Warning: Node \"Tri\": its instance_controller names no controller (\"#nope\"); it has no mesh.\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"node not found",
         Document(With([](SMesh &m) { m.sInstance = "<instance_node url=\"#nope\"/>"; })),
         {},
         0,
         "Warning: Node \"Tri\": its instance_node names no node (\"#nope\"); nothing is copied.\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"decimal commas",
         Document(With([](SMesh &m) { m.sValues = "0,0 0,0 0,0 1,0 0,0 0,0 0,0 1,0 0,0"; })),
         {},
         0,
         "Warning: float_array \"pos-a\" uses commas as decimal separators (\"0,0\"); its values cannot be read.\n",
         sWritten.c_str(),
         0,
         "holds 18 values"},
        {"tristrips only",
         Document(With([](SMesh &m) { m.sPrimitive = "tristrips"; })),
         {},
         1,
         "Error: No supported geometry data found for mesh \"Tri\".\n",
         sWithErrors.c_str(),
         0,
         "successfully written"},
        {"options file naming the input",
         Document(SMesh()),
         {"-SaveOptions=doc.dae"},
         1,
         "Error: The output file is the input file doc.dae\n",
         sWithErrors.c_str(),
         1,
         "successfully written"},
    };
    for (const Case &c : vCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "doc.dae", c.sDocument));
        std::vector<std::string> vArgs = {"-i=doc.dae", "-o=t.mek"};
        vArgs.insert(vArgs.end(), c.vMoreArgs.begin(), c.vMoreArgs.end());
        const yol_test::SRun r = yol_test::RunProgram(kProgram, vArgs, {dir.Path(), {}, {}});
        EXPECT_EQ(r.nStatus, c.nStatus) << r.sOut;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        EXPECT_EQ(Occurrences(r.sOut, c.sLine), 1u) << r.sOut;
        EXPECT_EQ(r.sOut.substr(r.sOut.size() - std::min(r.sOut.size(), strlen(c.pszClosing))), c.pszClosing) << r.sOut;
        if (c.pszNotPrinted)
        {
            EXPECT_EQ(r.sOut.find(c.pszNotPrinted), std::string::npos) << r.sOut;
        }
        EXPECT_EQ(ModelTriangles(dir / "t.mek"), c.nTriangles);
        EXPECT_EQ(yol_test::ReadFileBytes(dir / "doc.dae"), c.sDocument);
    }
}

// The faults as real documents of the sample package hold them: a mesh of triangle strips only, and numbers
// written with decimal commas.
TEST(ProgramReports, sample_documents_with_strips_and_decimal_commas)
{
    const struct
    {
        const char *pszFile;
        int nStatus;
        const char *pszLine;
        const char *pszNotPrinted;
    } aCases[] = {
        {"cube_tristrips.dae", 1, "Error: No supported geometry data found for mesh \"", "successfully written"},
        {"earthCylindrical.DAE", 0, "uses commas as decimal separators (\"", "values but its count is"},
        {"teapots.DAE", 0, "uses commas as decimal separators (\"", "values but its count is"},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszFile);
        const std::string sDocument = std::string(kSamples) + "/" + c.pszFile;
        if (access(sDocument.c_str(), R_OK) != 0)
            GTEST_SKIP() << "no " << sDocument << " (package assimp-testmodels)";
        const yol_test::CScratchDir dir;
        const yol_test::SRun r = yol_test::RunProgram(kProgram, {"-i=" + sDocument, "-o=t.mek"}, {dir.Path(), {}, {}});
        EXPECT_EQ(r.nStatus, c.nStatus) << r.sOut;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        EXPECT_NE(r.sOut.find(c.pszLine), std::string::npos) << r.sOut;
        EXPECT_EQ(r.sOut.find(c.pszNotPrinted), std::string::npos) << r.sOut;
        EXPECT_NE(r.sOut.find(c.nStatus ? "t.mek written with errors.\n" : "t.mek successfully written.\n"),
                  std::string::npos)
            << r.sOut;
        EXPECT_GE(ModelTriangles(dir / "t.mek"), 0) << "no model file";
    }
}
