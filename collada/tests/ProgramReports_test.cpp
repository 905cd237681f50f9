// Collada2MEK run on documents that lose geometry or hold errors: the exit status, the one warning or error
// line that names the mesh or node and the reason, the closing line, and the model left on disk.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaSamples.h"
#include "ColladaTestUtil.h"
#include "ConversionTestUtil.h"
#include "YOLTModelMEK.h"
#include "YOLTVertex.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

using conversion_test::FloatSource;

namespace
{
    // Each case here builds a small COLLADA document as text, runs the converter on it in a
    // scratch directory, and compares exit status, printed lines and written model with what that
    // fault should give. A mesh description starts out valid, a lambda damages one part of it, and
    // the result is joined into XML, saved as doc.dae and passed to the program. The model is then
    // read back through the model reader, so triangle counts and coordinate sizes come from the
    // file on disk and not from the program's own report. The last test repeats the run on real
    // sample documents and skips itself when they are not installed.
    const char *kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";

    // One triangle mesh "TriMesh" of three points under the node "TriNode"; each field replaces its part of the
    // document.
    struct SMesh
    {
        // Three points of three values each, so the counts below are 9 and 3. The counts are
        // separate text and are not derived from this list: a case that changes the number of
        // points must set sArrayCount and sAccessorCount as well, or it tests a second fault by
        // accident.
        std::string sValues = "0 0 0 1 0 0 0 1 0";
        std::string sArrayCount = "9";
        std::string sAccessorCount = "3";
        // Numbers are held as strings so that a case can write what no integer type would hold,
        // such as "twelve", "-1" or "4294967296".
        std::string sStride = "3";
        std::string sPositionSource = "#pos";
        std::string sPrimitive = "triangles";
        std::string sCount = "1";
        std::string sMaterial; // the primitive's material symbol
        // Column of the position index within each corner's group in the p list, counted from 0.
        std::string sVertexOffset = "0";
        // Corners per polygon for a polylist. Left empty, the vcount element is not written at
        // all, which is what triangles and polygons need.
        std::string sVCount;
        // With one input this is one index per corner. Every further offset used in sMoreInputs
        // adds a column, so the list must then be interleaved: "0 0 1 0 2 0" is three corners of a
        // position and a normal index. Empty text drops the p element.
        std::string sIndices = "0 1 2";
        std::string sMoreIndexLists; // after the p element
        std::string sMoreInputs;
        std::string sMoreSources; // beside the positions' source
        // Goes in after the first primitive's closing tag but inside the same mesh, so both
        // primitives share the source and vertices elements.
        std::string sMorePrimitives;
        std::string sNodeName = "TriNode";
        std::string sTransforms;
        // Replaced as a whole to point at a missing geometry, controller or node, or to add a
        // bind_material.
        std::string sInstance = "<instance_geometry url=\"#g\"/>";
        // False leaves the visual scene in place but empty; the geometry stays in its library with
        // nothing using it.
        bool bNode = true;
        // Empty text removes the scene element, so the visual scene exists but nothing names it.
        std::string sScene = "<scene><instance_visual_scene url=\"#vs\"/></scene>";
    };

    // Joins the fields into one document without escaping or checking them. That is needed for the
    // faults to reach the parser unchanged, and it also means that a field holding markup must be
    // well formed itself: a node name can carry the reference "&#10;" but not a bare quote or
    // angle bracket.
    std::string Document(const SMesh &m)
    {
        const std::string sNode =
            "<node id=\"n\" name=\"" + m.sNodeName + "\">" + m.sTransforms + m.sInstance + "</node>";
        // Optional parts are left out entirely when their field is empty, as an empty p or vcount
        // element would be a different fault from a missing one. The order follows the nesting:
        // extra sources before the vertices element, extra inputs before vcount and p, extra index
        // lists after p.
        return "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><library_geometries><geometry id=\"g\" "
               "name=\"TriMesh\"><mesh><source id=\"pos\"><float_array id=\"pos-a\" count=\"" +
               m.sArrayCount + "\">" + m.sValues +
               "</float_array><technique_common><accessor source=\"#pos-a\" count=\"" + m.sAccessorCount +
               "\" stride=\"" + m.sStride +
               "\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
               "type=\"float\"/></accessor></technique_common></source>" +
               m.sMoreSources + "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"" + m.sPositionSource +
               "\"/></vertices><" + m.sPrimitive + " count=\"" + m.sCount + "\"" +
               (m.sMaterial.empty() ? "" : " material=\"" + m.sMaterial + "\"") +
               "><input semantic=\"VERTEX\" source=\"#v\" offset=\"" + m.sVertexOffset + "\"/>" + m.sMoreInputs +
               (m.sVCount.empty() ? "" : "<vcount>" + m.sVCount + "</vcount>") +
               (m.sIndices.empty() ? "" : "<p>" + m.sIndices + "</p>") + m.sMoreIndexLists + "</" + m.sPrimitive + ">" +
               m.sMorePrimitives +
               "</mesh></geometry></library_geometries><library_visual_scenes><visual_scene id=\"vs\">" +
               (m.bNode ? sNode : "") + "</visual_scene></library_visual_scenes>" + m.sScene + "</COLLADA>\n";
    }

    // Builds a valid mesh, lets the callable change it and returns it by value. Each case
    // therefore starts from the same defaults and differs only by what its lambda sets, and the
    // call can stand inside the initializer list of the case table.
    template<typename F>
    SMesh With(F f)
    {
        SMesh m;
        f(m);
        return m;
    }

    // Counts the places where sPart begins. The search resumes one character after the last hit,
    // so overlapping hits count too: "aa" occurs twice in "aaa". Callers pass text that is not
    // empty.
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
        // A nonzero result means that no model could be read. Returning -1 keeps this apart from
        // 0, which stands for a readable model that holds no triangle; the cases expect both.
        if (model.ReadFromFile(sPath.c_str()) != 0)
            return -1;
        long n = 0;
        // Adds up meshes, not nodes, so a node without a mesh adds nothing and transforms play no
        // part.
        for (uint32_t i = 0; i < model.nMeshes; ++i)
            n += long(model.psMeshes[i].nFaces);
        return n;
    }

    // The largest absolute coordinate of the positions of every mesh of a model file; -1 without a model file.
    float ModelExtent(const std::string &sPath)
    {
        CYOLTModelMEK model;
        // No absolute value can be negative, so -1 cannot be mistaken for a measured extent.
        if (model.ReadFromFile(sPath.c_str()) != 0)
            return -1.0f;
        float fMax = 0.0f;
        for (uint32_t i = 0; i < model.nMeshes; ++i)
        {
            const SMEKMesh &sMesh = model.psMeshes[i];
            // Positions lie either inside the mesh's shared interleaved block, where sPosition
            // gives only an offset into it, or in an array of their own, where pData is the
            // address itself. Using one form for the other would read unrelated memory.
            const unsigned char *p = sMesh.pInterleavedData
                                         ? sMesh.pInterleavedData + YOLTModelMEKDataOffset(sMesh.sPosition)
                                         : sMesh.sPosition.pData;
            // The test of p is part of the loop condition, so a mesh without position data is
            // passed over and leaves fMax as it was.
            for (uint32_t v = 0; p && v < sMesh.nVertices; ++v)
            {
                YOLTVECTOR4f vPos;
                // The reader converts three components from the stored data type to float, so the
                // extent is comparable whichever type was exported. The stride is in bytes, and
                // widening v first keeps the product from being computed in 32 bits.
                YOLTVertexRead(vPos, p + size_t(v) * sMesh.sPosition.nByteStride, sMesh.sPosition.eDataType, 3);
                fMax = std::max({fMax, std::fabs(vPos.x), std::fabs(vPos.y), std::fabs(vPos.z)});
            }
        }
        return fMax;
    }

    // Lines of the output that start with the text.
    size_t LinesStartingWith(const std::string &sText, const std::string &sStart)
    {
        // A newline is put before both texts, so the first line of the output is matched like the
        // others and a match in the middle of a line is not. For "Error: a\nWarning: Error: b\n"
        // and "Error:" the result is 1.
        return Occurrences("\n" + sText, "\n" + sStart);
    }
} // namespace

// Small documents, each with one fault: the exit status comes from the errors reported (not from printed text),
// the one warning or error line names the mesh (by its geometry's name) or what is missing, and the model on
// disk holds what was usable, never geometry read shifted or wrapped.
TEST(ProgramReports, lost_geometry_and_errors_give_their_line_status_and_model)
{
    // One run of the program: the document, any arguments beyond input and output, and what must
    // come out. The char pointers for the closing line point into the strings declared below,
    // which must outlive the table.
    struct Case
    {
        const char *pszName;
        std::string sDocument;
        std::vector<std::string> vMoreArgs;
        int nStatus;
        std::string sLine;         // printed exactly once
        const char *pszClosing;    // the closing line
        long nTriangles;           // in the model written, -1 for none
        const char *pszNotPrinted; // a line that must not appear, or null
    };
    // The closing lines name the output exactly as the command line gives it, so these texts and
    // the -o argument further down must change together.
    const std::string sWritten = "t.mek successfully written.\n";
    const std::string sWithErrors = "t.mek written with errors.\n";
    // Serves twice for a document without a usable scene: as the start of the error line and as
    // the closing line, because the run stops there and no "written" line follows.
    const std::string sNoScene = "Error: No visual scene to convert: ";
    // Start of a warning about a primitive that still gives triangles or is otherwise read. The
    // next prefix but one is for a mesh that keeps nothing.
    const std::string sMesh = "Warning: Mesh \"TriMesh\", triangles element: ";
    const std::string sNoGeometry = "Error: No supported geometry data found for mesh \"TriMesh\": its ";
    // The first entry is the control: the unchanged document must give one triangle, status 0 and
    // no warning at all. Without it, a warning printed for every document could go unnoticed in
    // the entries after it.
    const std::vector<Case> vCases = {
        {"whole mesh", Document(SMesh()), {}, 0, "Parsing doc.dae\n", sWritten.c_str(), 1, "Warning"},
        {"index equal to the vertex count",
         Document(With(
             [](SMesh &m)
             {
                 // Index 3 is the first one past the three points. Corners are counted from 0
                 // through the whole list, so the bad index, sixth in the list, is corner 5. Only
                 // the triangle that uses it is lost, hence one triangle and status 0.
                 m.sCount = "2";
                 m.sIndices = "0 1 2 0 1 3";
             })),
         {},
         0,
         sMesh + "1 of 2 triangles kept, corner 5 has no position: index 3 is out of range (source \"#pos\" has 3 "
                 "elements).\n",
         sWritten.c_str(),
         1,
         nullptr},
        // A mesh left out over the vertex limit is an error too: 21,846 triangles of distinct corners.
        {"more vertices than a mesh holds",
         Document(With(
             [](SMesh &m)
             {
                 // This makes 65538 corners, the smallest whole number of triangles past the
                 // limit: 21845 triangles would have exactly 65535.
                 const int nCorners = 3 * 21846;
                 m.sValues.clear();
                 m.sIndices.clear();
                 for (int i = 0; i < nCorners; ++i)
                 {
                     // Gives each corner a position of its own on a grid 256 wide, so that corners
                     // cannot be merged into fewer vertices and bring the mesh back under the
                     // limit. Corner 257, for example, lies at (1, 1, 0).
                     m.sValues += std::to_string(i % 256) + " " + std::to_string(i / 256) + " 0 ";
                     m.sIndices += std::to_string(i) + " ";
                 }
                 // All three counts follow from nCorners (196614 values, 65538 points, 21846
                 // triangles), which leaves the vertex limit as the only thing wrong.
                 m.sArrayCount = std::to_string(3 * nCorners);
                 m.sAccessorCount = std::to_string(nCorners);
                 m.sCount = std::to_string(nCorners / 3);
             })),
         {},
         1,
         "Error: Not exporting mesh data for 'TriNode' as it has more than 65535 vertices.\n",
         sWithErrors.c_str(),
         0,
         "Warning: Not exporting"},
        // A mesh that keeps no triangle is an error naming what was left out.
        {"index 4294967295",
         Document(With([](SMesh &m) { m.sIndices = "0 1 4294967295"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: index 4294967295 is out of range (source \"#pos\" has 3 "
                       "elements).\n",
         sWithErrors.c_str(),
         0,
         "Warning"},
        {"index -1",
         Document(With([](SMesh &m) { m.sIndices = "-1 0 1"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: its index list (p): -1 is out of range.\n",
         sWithErrors.c_str(),
         0,
         "4294967295"},
        {"index 4294967296",
         Document(With([](SMesh &m) { m.sIndices = "4294967296 1 2"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: its index list (p): 4294967296 is out of range.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"word in the index list",
         Document(With(
             [](SMesh &m)
             {
                 // There are six entries for two triangles, so the word is the only fault. If it
                 // were skipped, the later indices would move up one place and form triangles the
                 // document does not contain; the expected result is that the whole element goes.
                 m.sCount = "2";
                 m.sIndices = "0 1 x 0 2 1";
             })),
         {},
         1,
         sNoGeometry + "triangles element is left out: its index list (p): \"x\" is not a number.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"word in the count list",
         Document(With(
             [](SMesh &m)
             {
                 // The first polygon could be read, but the expected model still has no triangle:
                 // one unreadable entry in vcount makes the start of every later polygon unknown.
                 m.sPrimitive = "polylist";
                 m.sVCount = "3 three";
                 m.sIndices = "0 1 2 0 2 1";
             })),
         {},
         1,
         sNoGeometry + "polylist element is left out: its vcount: \"three\" is not a number.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"word as count",
         Document(With([](SMesh &m) { m.sCount = "twelve"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: its count \"twelve\" is not a number.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"word as accessor count",
         Document(With([](SMesh &m) { m.sAccessorCount = "three"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: the accessor of source \"#pos\": its count \"three\" is not "
                       "a number.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"negative count",
         Document(With([](SMesh &m) { m.sCount = "-1"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: its count \"-1\" is negative.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"accessor count past 32 bits",
         Document(With([](SMesh &m) { m.sAccessorCount = "4294967296"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: the accessor of source \"#pos\": its count \"4294967296\" is "
                       "past 4294967295.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        // The count says how many triangles are read; a list of another length is reported either way.
        {"count lower than the index list",
         Document(With([](SMesh &m) { m.sIndices = "0 1 2 2 1 0"; })),
         {},
         0,
         sMesh + "its count 1 is lower than the 2 triangles of its index list (p); the first 1 are converted.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"index list shorter than its count",
         Document(With([](SMesh &m) { m.sCount = "2"; })),
         {},
         0,
         sMesh + "1 of 2 triangles kept, corner 3 has no position: its index list ends before corner 3.\n",
         sWritten.c_str(),
         1,
         nullptr},
        // An input offset outside the inputs would read every index at the wrong place: no triangle is made up.
        {"offset 4294967296",
         Document(With([](SMesh &m)
                       { m.sMoreInputs = "<input semantic=\"NORMAL\" source=\"#pos\" offset=\"4294967296\"/>"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: the NORMAL input's offset \"4294967296\" lies outside its 2 "
                       "inputs.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"offset 2 of two inputs",
         Document(With(
             [](SMesh &m)
             {
                 // With two inputs the valid offsets are 0 and 1, so 2 is the first one outside.
                 // The entry before this one uses 4294967296, which would become the valid offset
                 // 0 if it were cut to 32 bits.
                 m.sMoreInputs = "<input semantic=\"NORMAL\" source=\"#pos\" offset=\"2\"/>";
                 // Two indices for each of three corners, the right length for two inputs, so that
                 // no complaint about the length comes first.
                 m.sIndices = "0 0 1 1 2 2";
             })),
         {},
         1,
         sNoGeometry + "triangles element is left out: the NORMAL input's offset \"2\" lies outside its 2 inputs.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"offset -1",
         Document(With([](SMesh &m) { m.sVertexOffset = "-1"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: the VERTEX input's offset \"-1\" lies outside its 1 input.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"positions nan, inf and 1e999",
         Document(With(
             [](SMesh &m)
             {
                 // Each of the three points has one bad coordinate: nan in x, inf in y, and in z
                 // 1e999, which is beyond the range of float and double. Both triangles use all
                 // three points, so nothing is kept and the loss becomes an error.
                 m.sValues = "nan 0 0 1 inf 0 0 1 1e999";
                 m.sCount = "2";
                 m.sIndices = "0 1 2 2 1 0";
             })),
         {},
         1,
         sNoGeometry + "triangles element is left out: every triangle has a position that is not a finite number.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        // The non-finite spellings of the Microsoft C runtime are non-finite values; a word leaves its array out.
        {"positions 1.#QNAN and -1.#IND",
         Document(With(
             [](SMesh &m)
             {
                 // Only the fourth point is not finite. Triangle 0 1 2 does not use it and stays;
                 // triangle 3 1 2 does and is left out. As something is kept, this is a warning
                 // with status 0.
                 m.sValues = "0 0 0 1 0 0 0 1 0 1.#QNAN -1.#IND 0";
                 m.sArrayCount = "12";
                 m.sAccessorCount = "4";
                 m.sCount = "2";
                 m.sIndices = "0 1 2 3 1 2";
             })),
         {},
         0,
         sMesh + "1 of 2 triangles are left out: a position is not a finite number.\n",
         sWritten.c_str(),
         1,
         nullptr},
        // So are the normals, colours and texture coordinates a triangle carries into the model.
        {"a normal 1.#QNAN",
         Document(With(
             [](SMesh &m)
             {
                 // Normal 0 is usable and normal 1 is not, because its x is 1.#QNAN.
                 m.sMoreSources = FloatSource("nrm", "0 0 1 1.#QNAN 0 1", {"X", "Y", "Z"}, 2);
                 m.sMoreInputs = "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>";
                 m.sCount = "2";
                 // Pairs of position and normal index. The first triangle takes normal 0 at each
                 // corner; the second takes normal 1 at its first corner only, and this one corner
                 // is enough to lose it.
                 m.sIndices = "0 0 1 0 2 0 2 1 1 0 0 0";
             })),
         {},
         0,
         sMesh + "1 of 2 triangles are left out: a normal is not a finite number.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"a texture coordinate -1.#IND and a colour inf",
         Document(With(
             [](SMesh &m)
             {
                 // In both sources element 0 is finite and element 1 is not, so an index of 1 in
                 // the second or third column marks a bad corner.
                 m.sMoreSources = FloatSource("uv", "0 0 -1.#IND 1", {"S", "T"}, 2) +
                                  FloatSource("col", "1 0 0 inf 1 0", {"R", "G", "B"}, 2);
                 m.sMoreInputs = "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"1\" set=\"0\"/>"
                                 "<input semantic=\"COLOR\" source=\"#col\" offset=\"2\"/>";
                 m.sCount = "3";
                 // Triples of position, texture coordinate and colour index, one triangle per
                 // group. The first has only zeros in the last two columns and stays. The second
                 // uses texture coordinate 1 and the third colour 1, which gives the 2 of 3 in the
                 // expected line.
                 m.sIndices = "0 0 0 1 0 0 2 0 0  0 1 0 1 0 0 2 0 0  0 0 0 1 0 1 2 0 0";
             })),
         {"-ExportVertexColour=1"},
         0,
         sMesh + "2 of 3 triangles are left out: a colour or a texture coordinate is not a finite number.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"every normal nan",
         Document(With(
             [](SMesh &m)
             {
                 // A single normal shared by the three corners. The positions are sound, yet no
                 // triangle is left, so the message has to give the normal as the reason and not
                 // the position.
                 m.sMoreSources = FloatSource("nrm", "nan nan nan", {"X", "Y", "Z"}, 1);
                 m.sMoreInputs = "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>";
                 m.sIndices = "0 0 1 0 2 0";
             })),
         {},
         1,
         sNoGeometry + "triangles element is left out: every triangle has a normal that is not a finite number.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"a word among the positions",
         Document(With([](SMesh &m) { m.sValues = "0 0 0 1 abc 0 0 1 0"; })),
         {},
         1,
         "Warning: float_array \"pos-a\" of mesh \"TriMesh\" is left out: \"abc\" is not a number.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"stride 0",
         Document(With([](SMesh &m) { m.sStride = "0"; })),
         {},
         1,
         sMesh + "the accessor of source \"#pos\" has stride 0: every index reads the same values.\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"position source not found",
         Document(With([](SMesh &m) { m.sPositionSource = "#nope"; })),
         {},
         1,
         sNoGeometry + "triangles element is left out: the POSITION input names no source (\"#nope\").\n",
         sWithErrors.c_str(),
         0,
         nullptr},
        {"normal source not found",
         Document(With([](SMesh &m) { m.sMoreInputs = "<input semantic=\"NORMAL\" source=\"#nope\" offset=\"0\"/>"; })),
         {},
         0,
         sMesh + "the NORMAL input names no source (\"#nope\").\n",
         sWritten.c_str(),
         1,
         nullptr},
        // A primitive that keeps nothing beside one that keeps triangles is a warning.
        {"one primitive of two left out",
         Document(With(
             [](SMesh &m)
             { m.sMorePrimitives = "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\"/></triangles>"; })),
         {},
         0,
         "Warning: Mesh \"TriMesh\", triangles element is left out: it has no index list (p).\n",
         sWritten.c_str(),
         1,
         nullptr},
        // Polygons with holes are left out with their own name; what no triangle reads is counted per mesh.
        {"polygons of holes only",
         Document(With(
             [](SMesh &m)
             {
                 m.sPrimitive = "polygons";
                 // Dropping the plain p leaves the polygon with a hole as the element's whole
                 // content. The message must name the hole as the reason, and must not claim that
                 // there is no polygon.
                 m.sIndices = "";
                 m.sMoreIndexLists = "<ph><p>0 1 2</p><h>0 1 2</h></ph>";
             })),
         {},
         1,
         sNoGeometry + "polygons element is left out: its 1 polygon with holes (ph) is not converted.\n",
         sWithErrors.c_str(),
         0,
         "no polygon (p)"},
        {"polygons with holes beside polygons",
         Document(With(
             [](SMesh &m)
             {
                 m.sPrimitive = "polygons";
                 // One plain polygon and two with holes make 3, so the count agrees and only the
                 // holes are reported. The plain polygon is the one triangle in the model.
                 m.sCount = "3";
                 m.sMoreIndexLists = "<ph><p>0 1 2</p><h>0 1 2</h></ph><ph><p>2 1 0</p><h>2 1 0</h></ph>";
             })),
         {},
         0,
         "Warning: Mesh \"TriMesh\", polygons element: 2 polygons with holes (ph) left out: polygons with holes are "
         "not converted.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"polygon count differing from its polygons",
         Document(With(
             [](SMesh &m)
             {
                 m.sPrimitive = "polygons";
                 // The count says 3, while the p of sIndices and the one added here make 2. The
                 // added one has two corners and can give no triangle, so the model holds 1.
                 m.sCount = "3";
                 m.sMoreIndexLists = "<p>0 1</p>";
             })),
         {},
         0,
         "Warning: Mesh \"TriMesh\", polygons element: its count 3 differs from the 2 polygons it holds, which are "
         "read.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"polylist of 1 and 2 corners and unused indices",
         Document(With(
             [](SMesh &m)
             {
                 m.sPrimitive = "polylist";
                 m.sCount = "3";
                 // Uses 3 + 2 + 1 = 6 of the eight indices. The polygons of two and one corners
                 // are the 2 that are too small, and the last two indices belong to no polygon;
                 // both losses share one line.
                 m.sVCount = "3 2 1";
                 m.sIndices = "0 1 2 0 1 2 0 1";
             })),
         {},
         0,
         "Warning: Mesh \"TriMesh\": 2 polygons of fewer than 3 vertices and 2 indices that no triangle reads left "
         "out.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"polylist count differing from its vcount",
         Document(With(
             [](SMesh &m)
             {
                 m.sPrimitive = "polylist";
                 // The vcount has a single entry. It decides how many polygons are read, so the
                 // wrong count costs no geometry and gives only a warning.
                 m.sCount = "2";
                 m.sVCount = "3";
             })),
         {},
         0,
         "Warning: Mesh \"TriMesh\", polylist element: its count 2 differs from the 1 polygons of its vcount, which "
         "are read.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"degenerate triangle",
         Document(With(
             [](SMesh &m)
             {
                 m.sCount = "2";
                 // The second triangle uses point 0 twice and so has no area. It is counted and
                 // dropped, and the first one stays.
                 m.sIndices = "0 1 2 0 0 1";
             })),
         {},
         0,
         "Warning: Mesh \"TriMesh\": 1 degenerate triangle (two corners at one position) left out.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"geometry not found",
         Document(With([](SMesh &m) { m.sInstance = "<instance_geometry url=\"#nope\"/>"; })),
         {},
         0,
         "Warning: Node \"TriNode\": its instance_geometry names no geometry (\"#nope\"); it has no mesh.\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"material of another document",
         Document(With(
             [](SMesh &m)
             {
                 // Here the symbol is bound, but its target lies in another document. The entry
                 // after this one leaves the symbol unbound; the two must give different reasons,
                 // and both keep the triangle.
                 m.sMaterial = "blue";
                 m.sInstance = "<instance_geometry url=\"#g\"><bind_material><technique_common><instance_material "
                               "symbol=\"blue\" target=\"materials.dae#Blue\"/></technique_common></bind_material>"
                               "</instance_geometry>";
             })),
         {},
         0,
         sMesh + "its instance_material names no material (\"materials.dae#Blue\"); it has no material.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"material symbol bound by no instance_material",
         Document(With([](SMesh &m) { m.sMaterial = "red"; })),
         {},
         0,
         sMesh + "no instance_material binds its material \"red\"; it has no material.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"controller not found",
         Document(With([](SMesh &m) { m.sInstance = "<instance_controller url=\"#nope\"/>"; })),
         {},
         0,
         "Warning: Node \"TriNode\": its instance_controller names no controller (\"#nope\"); it has no mesh.\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"node not found",
         Document(With([](SMesh &m) { m.sInstance = "<instance_node url=\"#nope\"/>"; })),
         {},
         0,
         "Warning: Node \"TriNode\": its instance_node names no node (\"#nope\"); nothing is copied.\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"decimal commas",
         Document(With([](SMesh &m) { m.sValues = "0,0 0,0 0,0 1,5 0,0 0,0 0,0 1,0 0,0"; })),
         {},
         0,
         "Warning: float_array \"pos-a\" of mesh \"TriMesh\" uses commas as decimal separators; read as decimals.\n",
         sWritten.c_str(),
         1,
         "holds 18 values"},
        {"transforms that cannot be read",
         Document(With(
             [](SMesh &m)
             {
                 // Four transforms, four outcomes: a word drops the translate, a fifth value is
                 // ignored by the rotate, skew is not supported, and the commas in the scale act
                 // as separators, so "1,5 1,5" counts as four values. The expected text joins all
                 // four warnings, so their order and the absence of other lines between them are
                 // checked too.
                 m.sTransforms = "<translate>1 abc 0</translate><rotate>0 0 1 90 5</rotate><skew>45 1 0 0 0 1 "
                                 "0</skew><scale>1,5 1,5</scale>";
             })),
         {},
         0,
         "Warning: translate of node \"TriNode\" is left out: \"abc\" is not a number.\nWarning: rotate of node "
         "\"TriNode\" holds 5 values; the first 4 are used.\nWarning: skew of node \"TriNode\" is left out: skew "
         "is not converted.\nWarning: scale of node \"TriNode\" is left out: it holds 4 values, not 3.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"tristrips beside triangles",
         Document(With(
             [](SMesh &m)
             {
                 // The strips repeat the triangle that the mesh already has. If they were
                 // converted after all, the model would hold more than the one triangle expected.
                 m.sMorePrimitives = "<tristrips count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
                                     "offset=\"0\"/><p>0 1 2</p></tristrips><lines count=\"1\"/>";
             })),
         {},
         0,
         "Warning: Mesh \"TriMesh\": tristrips are not converted (1 element left out).\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"tristrips only",
         Document(With([](SMesh &m) { m.sPrimitive = "tristrips"; })),
         {},
         1,
         "Error: No supported geometry data found for mesh \"TriMesh\": it has 1 tristrips, which are not "
         "converted.\n",
         sWithErrors.c_str(),
         0,
         "successfully written"},
        {"visual scene without node",
         Document(With([](SMesh &m) { m.bNode = false; })),
         {},
         0,
         "Warning: The visual scene \"vs\" holds no node.\n",
         sWritten.c_str(),
         0,
         nullptr},
        {"no scene",
         Document(With([](SMesh &m) { m.sScene = ""; })),
         {},
         1,
         sNoScene + "the document has no <scene>.\n",
         sNoScene.c_str(),
         -1,
         "written"},
        {"a scene naming nothing",
         Document(With([](SMesh &m) { m.sScene = "<scene><instance_visual_scene url=\"#nope\"/></scene>"; })),
         {},
         1,
         sNoScene + "the scene names the visual scene \"#nope\", which does not exist.\n",
         sNoScene.c_str(),
         -1,
         "written"},
        {"node name with a line break and an error",
         Document(With([](SMesh &m) { m.sNodeName = "n&#10;Error: injected"; })),
         {},
         0,
         "n\\nError: injected\n",
         sWritten.c_str(),
         1,
         "\nError:"},
        // A position that the chosen data type cannot hold: named, written as the nearest value, not wrapped.
        {"position below what unsigned bytes hold",
         Document(With([](SMesh &m) { m.sValues = "0 0 0 1 0 0 -1 1 0"; })),
         {"-PosType=ubyte"},
         0,
         "Warning: 1 value of the positions of 'TriNode' lies outside the range of type UnsignedByte (from -1 to -1); "
         "each is written as the nearest value the type holds.\n",
         sWritten.c_str(),
         1,
         nullptr},
        {"options file naming the input",
         Document(SMesh()),
         {"-SaveOptions=doc.dae"},
         1,
         "Error: The output file is the input file doc.dae\n",
         sWithErrors.c_str(),
         1,
         "successfully written"},
        {"options file that cannot be written",
         Document(SMesh()),
         {"-SaveOptions=none/o.cfg"},
         1,
         "Error: Could not write options file none/o.cfg: No such file or directory\n",
         sWithErrors.c_str(),
         1,
         "successfully written"},
    };
    // HOME is pointed at a scratch directory, so that files in the real home directory of whoever
    // runs the tests cannot influence the result.
    const yol_test::CScratchDir home;
    for (const Case &c : vCases)
    {
        SCOPED_TRACE(c.pszName);
        // A new directory for each case. Otherwise the t.mek of an earlier case could be read
        // where a case expects no model at all.
        const yol_test::CScratchDir dir;
        // Without its input a run means nothing, so a failure here ends the test; the checks below
        // use EXPECT and let the remaining cases go on.
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "doc.dae", c.sDocument));
        // Names without a directory, since the expected messages repeat them as given. They
        // resolve inside the scratch directory handed to the run.
        std::vector<std::string> vArgs = {"-i=doc.dae", "-o=t.mek"};
        vArgs.insert(vArgs.end(), c.vMoreArgs.begin(), c.vMoreArgs.end());
        const yol_test::SRun r = yol_test::RunProgram(kProgram, vArgs, {dir.Path(), {{"HOME", home.Path()}}, {}});
        EXPECT_EQ(r.nStatus, c.nStatus) << r.sOut;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        EXPECT_EQ(Occurrences(r.sOut, c.sLine), 1u) << r.sOut;
        // A failing run must print one error line and no more, a successful run none. Where the
        // expected line is only a warning but the status is 1, as for stride 0, this is the check
        // that asks for the error line. It also catches a node name whose line break would start a
        // false "Error:" line.
        EXPECT_EQ(LinesStartingWith(r.sOut, "Error:"), c.nStatus == 0 ? 0u : 1u) << r.sOut;
        // Cuts out the last line. The search starts at size - 2 to step over the final newline: in
        // "a\nb\n" it finds position 1, and the text from 2 on is "b\n". With a single line
        // nothing is found, and npos + 1 wraps to 0, which takes the whole output.
        const std::string sLast = r.sOut.substr(r.sOut.rfind('\n', r.sOut.size() - 2) + 1);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The scene errors need that, because their closing text is only the beginning of the
        // line.
        EXPECT_EQ(sLast.rfind(c.pszClosing, 0), 0u) << r.sOut;
        if (c.pszNotPrinted)
        {
            EXPECT_EQ(r.sOut.find(c.pszNotPrinted), std::string::npos) << r.sOut;
        }
        // No blank line may appear, which would show an empty message or a doubled line end.
        EXPECT_EQ(r.sOut.find("\n\n"), std::string::npos) << r.sOut;
        EXPECT_EQ(ModelTriangles(dir / "t.mek"), c.nTriangles);
        // With no triangle, or no model, there is no coordinate to judge.
        if (c.nTriangles > 0)
        {
            // The largest coordinate in the cases that keep a triangle is 1.5, from the decimal
            // commas. If "1,5" were read as 1 and 5, the extent could reach 5 and fail here.
            EXPECT_LE(ModelExtent(dir / "t.mek"), 1.5f);
        }
        // The input must be unchanged byte for byte. This matters most for the case that names
        // doc.dae as the options file to save: the run reports an error, still writes the model,
        // and must not overwrite its source.
        EXPECT_EQ(yol_test::ReadFileBytes(dir / "doc.dae"), c.sDocument);
    }
}

// The faults as real documents of the sample package hold them: a mesh of triangle strips only, and numbers
// written with decimal commas, read as the decimals they are (earthCylindrical's largest coordinate is 34.69).
TEST(ProgramReports, sample_documents_with_strips_and_decimal_commas)
{
    // What each sample must print and must not print. The text in pszLine may start in the middle
    // of a line, as for the teapots, where the array and mesh are not named.
    const struct
    {
        const char *pszFile;
        int nStatus;
        const char *pszLine;
        const char *pszNotPrinted;
        float fExtent; // the largest coordinate of the document's positions, 0 when not checked
    } aCases[] = {
        {"cube_tristrips.dae", 1,
         "Error: No supported geometry data found for mesh \"BlueSG\": it has 1 tristrips, which are not converted.\n",
         "successfully written", 0.0f},
        {"earthCylindrical.DAE", 0,
         "Warning: float_array \"Sphere01-lib-Position-array\" of mesh \"Sphere01Mesh\" uses commas as decimal "
         "separators; read as decimals.\n",
         "values but its count is", 34.694f},
        {"teapots.DAE", 0, "uses commas as decimal separators; read as decimals.\n", "values but its count is", 0.0f},
    };
    const yol_test::CScratchDir home;
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszFile);
        const std::string sDocument = std::string(kSamples) + "/" + c.pszFile;
        // The samples come from a separate package. The skip leaves the whole test at the first
        // missing file, so the entries after it are not run either.
        if (access(sDocument.c_str(), R_OK) != 0)
            GTEST_SKIP() << "no " << sDocument << " (package assimp-testmodels)";
        const yol_test::CScratchDir dir;
        const yol_test::SRun r =
            yol_test::RunProgram(kProgram, {"-i=" + sDocument, "-o=t.mek"}, {dir.Path(), {{"HOME", home.Path()}}, {}});
        EXPECT_EQ(r.nStatus, c.nStatus) << r.sOut;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        // Where an extent is given, the line must appear exactly once. For the others the count is
        // compared with itself and cannot fail, since their text may occur several times; the next
        // check then asks for at least one.
        EXPECT_EQ(Occurrences(r.sOut, c.pszLine), c.fExtent > 0.0f ? 1u : Occurrences(r.sOut, c.pszLine)) << r.sOut;
        EXPECT_NE(r.sOut.find(c.pszLine), std::string::npos) << r.sOut;
        EXPECT_EQ(r.sOut.find(c.pszNotPrinted), std::string::npos) << r.sOut;
        EXPECT_NE(r.sOut.find(c.nStatus ? "t.mek written with errors.\n" : "t.mek successfully written.\n"),
                  std::string::npos)
            << r.sOut;
        // Zero is accepted, as the document of strips only has no triangle to keep, but its model
        // file must still exist despite status 1.
        EXPECT_GE(ModelTriangles(dir / "t.mek"), 0) << "no model file";
        if (c.fExtent > 0.0f)
        {
            // The two bounds allow 31.2 to 34.694 for earthCylindrical. Digits after a comma taken
            // as values of their own could pass the upper bound, and coordinates lost or scaled
            // down would fall below the lower one.
            EXPECT_GT(ModelExtent(dir / "t.mek"), 0.9f * c.fExtent);
            EXPECT_LE(ModelExtent(dir / "t.mek"), c.fExtent);
        }
    }
}
