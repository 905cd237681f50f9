// Geometry: primitive kinds as triangle corners, concave polygons clipped into their surface, accessors, submesh
// splitting, texture coordinate sets, normals, colours, bounds of indices taken from the file, and the meshes
// of the real sample documents read back from the model file.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "CEl_Geometry.h"
#include "CEl_Triangles.h"
#include "ConversionTestUtil.h"
#include "YOLTModelMEK.h"
#include "YOLTVertex.h"
#include "YOLTestProgram.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    // Nine points in the plane z = 0, named by index throughout the tests: 0 to 3 are the unit
    // square at the origin, 4 to 7 the same square moved by 2 in x, and 8 is (2, 2, 0). Expected
    // values such as position 4 = (2, 0, 0) depend on this order, so new points belong at the end.
    const std::string kPositions =
        FloatSource("pos", "0 0 0  1 0 0  1 1 0  0 1 0  2 0 0  3 0 0  3 1 0  2 1 0  2 2 0", {"X", "Y", "Z"}, 9);

    // A geometry "g" with the position source, a vertices element and the given primitives.
    std::string GeometryXml(const std::string &sPrimitives, const std::string &sSources = "")
    {
        // The extra sources land in the same mesh as the positions, which lets a primitive's
        // inputs name them by fragment, as "#nor" or "#col". VERTEX inputs name "#v", and that
        // element leads on to "#pos".
        return "<library_geometries><geometry id=\"g\" name=\"g\"><mesh>" + kPositions + sSources +
               "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>" + sPrimitives +
               "</mesh></geometry></library_geometries>";
    }

    // One node that instantiates geometry "g". The node name serves as both id and name, and the
    // tests use it to find the converted node. Instance materials passed in go inside
    // technique_common, where symbols are bound to materials.
    std::string Scene(const std::string &sNodeName, const std::string &sMaterials = "")
    {
        return "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"" + sNodeName + "\" name=\"" + sNodeName +
               "\"><instance_geometry url=\"#g\"><bind_material><technique_common>" + sMaterials +
               "</technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>"
               "<scene><instance_visual_scene url=\"#vs\"/></scene>";
    }

    // The position index of every corner of the document's first primitive.
    std::vector<int> CornerIndices(EElementType eKind)
    {
        // The cast is unchecked, so the kind passed in must be one whose element derives from
        // CEl_Triangles; the callers pass triangles, polylist and polygons. A primitive that is
        // absent or not ready gives an empty list, which a case can expect just like any other
        // result.
        CEl_Triangles *pPrimitive = static_cast<CEl_Triangles *>(FirstOfKind(eKind));
        std::vector<int> v;
        if (!pPrimitive || !pPrimitive->GetReady())
            return v;
        for (unsigned int i = 0; i < 3 * pPrimitive->GetTriangleCount(); ++i)
            v.push_back(pPrimitive->GetVertexIndex(i));
        return v;
    }

    // Adds nothing to HubTest; it gives the suite its name.
    class Geometry : public HubTest
    {
    };
} // namespace

// Compares the complete corner list of each primitive. A polygon a b c d e is expected as the fan
// a b c, a c d, a d e, so n corners give n - 2 triangles, in document order.
TEST_F(Geometry, primitive_kinds_fan_their_polygons_into_triangle_corners)
{
    struct SCase
    {
        const char *pszName;
        std::string sPrimitive;
        EElementType eKind;
        // Position indices, three for each triangle; empty where the primitive should give none.
        std::vector<int> vCorners;
    };
    const std::string sVertex = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
    // In "4 and 5" the second polygon starts at index 4 and fans into 4 5 6, 4 6 7 and 4 7 8; the
    // last has all its corners on x = 2 and is still expected. In "with a line" the two-corner
    // polygon gives no triangle but uses up indices 0 and 1, so the triangle is 2 3 4. In "beyond
    // p" one index is left after the first triangle, far fewer than the second count asks for.
    const std::vector<SCase> vCases = {
        {"triangles",
         "<triangles count=\"2\">" + sVertex + "<p>0 1 2 2 3 0</p></triangles>",
         DAE_TRIANGLES,
         {0, 1, 2, 2, 3, 0}},
        {"triangles without count", "<triangles>" + sVertex + "<p>0 1 2</p></triangles>", DAE_TRIANGLES, {}},
        {"polylist 4 and 5",
         "<polylist count=\"2\">" + sVertex + "<vcount>4 5</vcount><p>0 1 2 3 4 5 6 7 8</p></polylist>",
         DAE_POLYLIST,
         {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 4, 7, 8}},
        {"polylist with a line",
         "<polylist>" + sVertex + "<vcount>2 3</vcount><p>0 1 2 3 4</p></polylist>",
         DAE_POLYLIST,
         {2, 3, 4}},
        // A vcount sum beyond the index list: the polygons that do not fit are dropped.
        {"polylist vcount beyond p",
         "<polylist>" + sVertex + "<vcount>3 4000000000</vcount><p>0 1 2 3</p></polylist>",
         DAE_POLYLIST,
         {0, 1, 2}},
        {"polygons two quads",
         "<polygons count=\"2\">" + sVertex + "<p>0 1 2 3</p><p>4 5 6 7</p></polygons>",
         DAE_POLYGONS,
         {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszName);
        // Several cases share a kind and CornerIndices takes the first primitive of that kind, so
        // each case starts from a reset hub.
        ResetHub();
        ASSERT_NE(ParseText(Document(GeometryXml(c.sPrimitive))), nullptr);
        EXPECT_EQ(CornerIndices(c.eKind), c.vCorners);
    }
}

// Checks how a corner number turns into indices: corner i starts at i times the stride in p, and
// each input adds its own offset. Inputs that share an offset share one index and count once
// towards the stride.
TEST_F(Geometry, stride_counts_distinct_offsets_and_vertices_inputs_take_the_vertex_offset)
{
    const std::string sNormals = FloatSource("nor", "0 0 1  0 1 0", {"X", "Y", "Z"}, 2);
    // VERTEX and NORMAL at offset 0: stride 1; the normal follows the position index.
    ParseText(Document(GeometryXml("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                   "<input semantic=\"NORMAL\" source=\"#nor\" offset=\"0\"/><p>1 0 1</p></triangles>",
                                   sNormals)));
    CEl_Triangles *pTriangles = static_cast<CEl_Triangles *>(FirstOfKind(DAE_TRIANGLES));
    ASSERT_NE(pTriangles, nullptr);
    ASSERT_TRUE(pTriangles->GetReady());
    EXPECT_EQ(pTriangles->GetStride(), 1u);
    SVertex v;
    // With stride 1 and p = 1 0 1, corner 1 reads index 0 for both inputs: position (0, 0, 0) and
    // normal (0, 0, 1). Corner 0 reads index 1 for both, giving (1, 0, 0) and (0, 1, 0).
    ASSERT_TRUE(pTriangles->GetVertex(1, v));
    EXPECT_EQ(v.vPos, YOLTVec3(0, 0, 0));
    EXPECT_EQ(v.vNormal, YOLTVec3(0, 0, 1));
    ASSERT_TRUE(pTriangles->GetVertex(0, v));
    EXPECT_EQ(v.vPos, YOLTVec3(1, 0, 0));
    EXPECT_EQ(v.vNormal, YOLTVec3(0, 1, 0));

    ResetHub();
    ParseText(
        Document(GeometryXml("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"1\"/>"
                             "<input semantic=\"NORMAL\" source=\"#nor\" offset=\"0\"/><p>1 2 0 3 1 4</p></triangles>",
                             sNormals)));
    // Looked up again because the earlier pointer came from the document parsed before the reset.
    pTriangles = static_cast<CEl_Triangles *>(FirstOfKind(DAE_TRIANGLES));
    ASSERT_TRUE(pTriangles->GetReady());
    EXPECT_EQ(pTriangles->GetStride(), 2u);
    // Here p holds (normal, position) pairs: (1, 2), (0, 3), (1, 4). Corner 2 is the last pair, so
    // it takes normal 1 and position 4. Mixing up the offsets would give position 1 and a normal
    // element that does not exist.
    ASSERT_TRUE(pTriangles->GetVertex(2, v));
    EXPECT_EQ(v.vPos, YOLTVec3(2, 0, 0)); // position 4 through the VERTEX offset 1
    EXPECT_EQ(v.vNormal, YOLTVec3(0, 1, 0));
}

TEST_F(Geometry, accessor_params_pad_texture_coordinates_default_alpha_and_skip_unnamed_values)
{
    // The param names decide what an element yields. "uv" has two elements of two values, "col"
    // one element without alpha, and "skip" one element of three values whose middle param has an
    // empty name.
    const std::string sSources = FloatSource("uv", "0.25 0.75  0.5 0.5", {"S", "T"}, 2) +
                                 FloatSource("col", "1 0.5 0", {"R", "G", "B"}, 1) +
                                 FloatSource("skip", "7 8 9", {"A", "", "C"}, 1);
    // Each corner takes three indices: position, first coordinate set, and one shared by the
    // colour and the second set. The corners are 0 0 0, 1 1 1 and 2 0 0, so corner 1 asks "col"
    // and "skip" for an element 1 that neither has.
    ParseText(Document(GeometryXml("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                   "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"1\" set=\"0\"/>"
                                   "<input semantic=\"COLOR\" source=\"#col\" offset=\"2\"/>"
                                   "<input semantic=\"TEXCOORD\" source=\"#skip\" offset=\"2\" set=\"1\"/>"
                                   "<p>0 0 0 1 1 1 2 0 0</p></triangles>",
                                   sSources)));
    CEl_Triangles *pTriangles = static_cast<CEl_Triangles *>(FirstOfKind(DAE_TRIANGLES));
    ASSERT_NE(pTriangles, nullptr);
    SVertex v;
    ASSERT_TRUE(pTriangles->GetVertex(0, v));
    ASSERT_EQ(v.nTexCoordCount, 2u);
    // Two params fill x and y, and the third component is padded with 0.
    EXPECT_EQ(v.avTexCoord[0], YOLTVec3(0.25f, 0.75f, 0.0f));
    EXPECT_EQ(v.avTexCoord[1], YOLTVec3(7.0f, 9.0f, 0.0f)); // the unnamed middle param skips 8
    ASSERT_TRUE(v.bHasColour);
    // The source names just R, G and B, so alpha comes from the default of 1.
    EXPECT_EQ(v.vColour, YOLTVec4(1.0f, 0.5f, 0.0f, 1.0f));
    // Colour element 1 does not exist: the corner has no colour and the default values.
    ASSERT_TRUE(pTriangles->GetVertex(1, v));
    // Before this call v held corner 0's colour and two coordinate sets, so these checks also show
    // that GetVertex clears what it cannot fill.
    EXPECT_FALSE(v.bHasColour);
    EXPECT_EQ(v.vColour, YOLTVec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(v.nTexCoordCount, 1u); // the second set's element 1 does not exist either
    EXPECT_EQ(v.avTexCoord[0], YOLTVec3(0.5f, 0.5f, 0.0f));
}

// Carries the same rule through the whole conversion: a face whose colour indices name no element
// must store -1 for its corners, not the indices of the face before it.
TEST_F(Geometry, corners_never_reuse_the_previous_corner_values)
{
    // Set before Convert, as the conversion is what reads the option.
    g_ExportOptions.exportVertexColor = true;
    const std::string sSources = FloatSource("col", "1 0 0 1", {"R", "G", "B", "A"}, 1);
    SConversion r;
    // The second triangle's colour indices name no colour: it gets "none", not the first triangle's.
    Convert(r, Document(GeometryXml("<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                    "<input semantic=\"COLOR\" source=\"#col\" offset=\"1\"/>"
                                    "<p>0 0 1 0 2 0  0 5 2 5 3 5</p></triangles>",
                                    sSources) +
                        Scene("Quad")));
    const CNode *pNode = r.Node("Quad");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->sGeom.vFaces.size(), 2u);
    // The source has one colour element, yet three entries are expected: the content stores one
    // per corner and does not merge equal values. The second triangle adds none, as its colour
    // index 5 is beyond the source.
    EXPECT_EQ(pNode->sGeom.vColours.size(), 3u);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(pNode->sGeom.vFaces[0].nColour[c], c);
        EXPECT_EQ(pNode->sGeom.vFaces[1].nColour[c], -1);
        EXPECT_EQ(pNode->sGeom.vFaces[1].nNormal[c], -1);
        // Positions are also stored per corner. The second face therefore uses entries 3, 4 and 5,
        // although two of its document indices, 0 and 2, appear in the first triangle as well.
        EXPECT_EQ(pNode->sGeom.vFaces[1].nPos[c], 3 + c);
    }
    EXPECT_EQ(pNode->sGeom.vFaces[1].nFaceTag, 0);
}

// A red corner reads red from the written model through the project's vertex reader, with the colour type the
// options keep by default (ARGB) and in each coordinate system; the green and blue corners likewise.
TEST_F(Geometry, vertex_colours_read_back_as_the_document_gives_them)
{
    const std::string sSources = FloatSource("col", "1 0 0 1  0 1 0 1  0 0 1 1", {"R", "G", "B", "A"}, 3);
    const std::string sDocument =
        Document(GeometryXml("<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                             "<input semantic=\"COLOR\" source=\"#col\" offset=\"1\"/>"
                             "<p>0 0 1 1 3 2</p></triangles>",
                             sSources) +
                 Scene("Tri"));
    // The expected pairs of position and colour. The document's p holds (position, colour) pairs 0
    // 0, 1 1 and 3 2, so (0, 0, 0) is red, (1, 0, 0) green and (0, 1, 0) blue.
    const YOLTVECTOR3f avCorner[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const YOLTVECTOR4f avColour[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // All corners lie at z = 0, so a change of handedness that mirrors z leaves the positions
    // comparable in both systems.
    for (int32_t nSystem : {kOpenGL, kDirectX})
    {
        SCOPED_TRACE(nSystem);
        ResetHub();
        g_ExportOptions.exportVertexColor = true;
        g_ExportOptions.cS = nSystem;
        // The test is about the default colour type; if that default changes, this stops the test
        // rather than letting it check another format.
        ASSERT_EQ(g_ExportOptions.sVcOptCol.eType, int32_t(EYOLTDataTypeARGB));
        SConversion r;
        Convert(r, sDocument);
        CYOLTModelMEK model;
        ASSERT_TRUE(WriteAndRead(r, collada_test::TempPath("colours.mek"), model));
        ASSERT_EQ(model.nMeshes, 1u);
        const SMEKMesh &m = model.psMeshes[0];
        ASSERT_EQ(m.nVertices, 3u);
        ASSERT_NE(m.sColour.pData, nullptr);
        for (uint32_t i = 0; i < m.nVertices; ++i)
        {
            YOLTVECTOR4f p, c;
            // Vertex i starts at i strides from the data pointer. The stored type and component
            // count go to the reader, so the test does not depend on how the channel is packed.
            YOLTVertexRead(p, m.sPosition.pData + size_t(i) * YOLTModelMEKDataStride(m.sPosition),
                           m.sPosition.eDataType, m.sPosition.nComponents);
            YOLTVertexRead(c, m.sColour.pData + size_t(i) * YOLTModelMEKDataStride(m.sColour), m.sColour.eDataType,
                           m.sColour.nComponents);
            int nCorner = -1;
            // The order of vertices in the written file is not assumed: each vertex is matched to
            // its document corner by position, and that corner gives the expected colour.
            for (int k = 0; k < 3; ++k)
                if (p.x == avCorner[k].x && p.y == avCorner[k].y && std::fabs(p.z) == avCorner[k].z)
                    nCorner = k;
            // Has to stop the test, because nCorner indexes avColour next and would be -1 for an
            // unmatched position.
            ASSERT_GE(nCorner, 0) << p.x << " " << p.y << " " << p.z;
            const YOLTVECTOR4f &e = avColour[nCorner];
            // Each expected channel is exactly 0 or 1, so no tolerance is used. Swapped red and
            // blue would show here as red reading 0 0 1 1.
            EXPECT_TRUE(c.x == e.x && c.y == e.y && c.z == e.z && c.w == e.w)
                << "corner " << nCorner << " reads " << c.x << " " << c.y << " " << c.z << " " << c.w;
        }
    }
}

// Of the index triples 0 1 2, 0 2 99 and 0 1 2, the second names a position beyond the nine.
// Reading ends there, so the valid third triangle is not converted either and one face remains.
TEST_F(Geometry, index_beyond_the_list_ends_the_primitive_without_a_face)
{
    SConversion r;
    Convert(r, Document(GeometryXml("<triangles count=\"3\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                    "<p>0 1 2 0 2 99 0 1 2</p></triangles>") +
                        Scene("Cut")));
    const CNode *pNode = r.Node("Cut");
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->sGeom.vFaces.size(), 1u);
    // The broken triangle adds nothing.
    EXPECT_EQ(pNode->sGeom.vPositions.size(), 3u);
    EXPECT_EQ(pNode->eKind, YOLEXPORT_NODE_MESH);
}

// A geometry with two primitives becomes a parent node without geometry and one child for each
// primitive, in document order.
TEST_F(Geometry, several_primitives_become_submesh_nodes_with_their_own_materials)
{
    const std::string sMaterials = "<library_materials><material id=\"red\" name=\"Red\"/><material id=\"blue\" "
                                   "name=\"Blue\"/></library_materials>";
    const std::string sVertex = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
    SConversion r;
    // The instance materials are listed in the opposite order to the primitives, so matching by
    // order would swap them. By symbol, sideA leads to "red", material 0 in the library, and sideB
    // to "blue", material 1.
    Convert(r, Document(sMaterials +
                        GeometryXml("<triangles count=\"1\" material=\"sideA\">" + sVertex +
                                    "<p>0 1 2</p></triangles>"
                                    "<polylist material=\"sideB\">" +
                                    sVertex + "<vcount>4</vcount><p>4 5 6 7</p></polylist>") +
                        Scene("Box", "<instance_material symbol=\"sideB\" target=\"#blue\"/>"
                                     "<instance_material symbol=\"sideA\" target=\"#red\"/>")));
    ASSERT_NE(r.pContent, nullptr);
    // The parent comes first and its two children follow. Their ids equal their places in the
    // list, and the children name parent 0.
    ASSERT_EQ(r.pContent->vNodes.size(), 3u);
    const CNode &sBox = r.pContent->vNodes[0];
    EXPECT_STREQ(sBox.sName.c_str(), "Box");
    EXPECT_TRUE(sBox.sGeom.vPositions.empty());
    EXPECT_NE(sBox.eKind, YOLEXPORT_NODE_MESH);
    const char *apszNames[] = {"Box-submesh0", "Box-submesh1"};
    const int anMaterials[] = {0, 1};
    // The triangle stays one face; the quad fans into two.
    const size_t anFaces[] = {1, 2};
    for (int j = 0; j < 2; ++j)
    {
        const CNode &s = r.pContent->vNodes[size_t(1 + j)];
        EXPECT_STREQ(s.sName.c_str(), apszNames[j]);
        EXPECT_EQ(s.nId, 1 + j);
        EXPECT_EQ(s.nParentId, 0);
        EXPECT_EQ(s.eKind, YOLEXPORT_NODE_MESH);
        EXPECT_EQ(s.nMaterial, anMaterials[j]);
        EXPECT_EQ(s.sGeom.vFaces.size(), anFaces[j]);
    }
    EXPECT_EQ(r.Count("Note: Splitting \"Box\" up into individual nodes as it is made up of 2 meshes.\n"), 1u);
    // A symbol that no instance material names gives no material.
    EXPECT_EQ(CEl_Geometry::GetMaterialID(nullptr, "sideA"), -1);
}

// Nine sets are offered to each of two meshes. Each mesh should keep the first eight, and the
// warning should appear once in all, not once for each mesh.
TEST_F(Geometry, up_to_eight_texture_coordinate_sets_with_one_warning)
{
    std::string sSources, sInputs;
    for (int s = 0; s < 9; ++s)
    {
        const std::string sId = "uv" + std::to_string(s);
        // Set s holds the single coordinate (s, 0.5), so the first component tells which set a
        // channel came from.
        sSources += FloatSource(sId, std::to_string(s) + " 0.5", {"S", "T"}, 1);
        // Every set reads offset 1, so p still needs just two indices for each corner, whatever
        // the number of sets.
        sInputs +=
            "<input semantic=\"TEXCOORD\" source=\"#" + sId + "\" offset=\"1\" set=\"" + std::to_string(s) + "\"/>";
    }
    const std::string sPrimitive = "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>" +
                                   sInputs + "<p>0 0 1 0 2 0</p></triangles>";
    SConversion r;
    // The same primitive is used twice, which splits the node into submeshes. The second one is
    // examined below, to show that the limit also holds after the warning has been given.
    Convert(r, Document(GeometryXml(sPrimitive + sPrimitive, sSources) + Scene("Uv")));
    ASSERT_NE(r.pContent, nullptr);
    const CNode *pNode = r.Node("Uv-submesh1");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->sGeom.vChannels.size(), 8u);
    for (int s = 0; s < 8; ++s)
    {
        const SMappingChannel &ch = pNode->sGeom.vChannels[size_t(s)];
        // One coordinate is stored for each corner although all three corners name element 0. That
        // is why the face's last index is 2.
        ASSERT_EQ(ch.vCoords.size(), 3u);
        ASSERT_EQ(ch.vFaceIdx.size(), 1u);
        EXPECT_EQ(ch.vCoords[0].x, float(s));
        EXPECT_EQ(ch.vFaceIdx[0].nIdx[2], 2);
    }
    EXPECT_EQ(r.Count("WARNING: Ignoring some UV coordinates as MEK only supports up to (8) sets per mesh."), 1u);
}

// Three primitives, of which the middle one has no normals. Conversion goes in order, so the first
// submesh keeps its normals while the third loses them even though its document has them.
TEST_F(Geometry, a_mesh_without_normals_switches_normals_off_for_the_rest)
{
    const std::string sNormals = FloatSource("nor", "0 0 2", {"X", "Y", "Z"}, 1);
    const std::string sVertex = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
    const std::string sNormal = "<input semantic=\"NORMAL\" source=\"#nor\" offset=\"1\"/>";
    SConversion r;
    Convert(r, Document(GeometryXml("<triangles count=\"1\">" + sVertex + sNormal +
                                        "<p>0 0 1 0 2 0</p></triangles>"
                                        "<triangles count=\"1\">" +
                                        sVertex +
                                        "<p>0 1 2</p></triangles>"
                                        "<triangles count=\"1\">" +
                                        sVertex + sNormal + "<p>0 0 1 0 2 0</p></triangles>",
                                    sNormals) +
                        Scene("N")));
    ASSERT_NE(r.pContent, nullptr);
    const CNode *pFirst = r.Node("N-submesh0"), *pLast = r.Node("N-submesh2");
    ASSERT_TRUE(pFirst && pLast);
    ASSERT_EQ(pFirst->sGeom.vNormals.size(), 3u);
    // Normals are converted and normalised.
    EXPECT_EQ(pFirst->sGeom.vNormals[0].z, 1.0f);
    EXPECT_TRUE(pLast->sGeom.vNormals.empty());
    EXPECT_EQ(pLast->sGeom.vFaces[0].nNormal[0], -1);
    EXPECT_EQ(r.Count("Disabling the export of normals as mesh 'N-submesh1' has none.\n"), 1u);
    // The switch lives in the hub's export options and not in a mesh, which is how one mesh
    // affects those converted after it.
    EXPECT_FALSE(X2MHub::inst().GetExportOptionsCopy().exportNormals);
}

// The first half expects an error that names the geometry when a mesh has no primitive at all. The
// second checks the number of positions for a mesh of twelve triangles.
TEST_F(Geometry, geometry_without_primitives_reports_and_cube_adds_a_position_per_corner)
{
    SConversion r;
    Convert(r, Document(GeometryXml("") + Scene("Empty")));
    EXPECT_EQ(r.Count("Error: No supported geometry data found for mesh \"g\": it has no primitives.\n"), 1u);

    ResetHub();
    std::string sP;
    // The "cube" is the triangle 0 1 2 repeated twelve times. Its 36 corners give 36 content
    // positions, while the written mesh comes down to the 3 distinct vertices.
    for (int t = 0; t < 12; ++t)
        sP += "0 1 2 ";
    SConversion rCube;
    Convert(rCube,
            Document(GeometryXml("<triangles count=\"12\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>" +
                                 sP + "</p></triangles>") +
                     Scene("Cube")));
    const CNode *pCube = rCube.Node("Cube");
    ASSERT_NE(pCube, nullptr);
    EXPECT_EQ(pCube->sGeom.vPositions.size(), 36u);
    ASSERT_NE(rCube.pScene, nullptr);
    // The back end welds the corners again.
    ASSERT_EQ(rCube.pScene->nMeshes, 1u);
    EXPECT_EQ(rCube.pScene->psMeshes[0].nVertices, 3u);
}

// Checks relations that must hold for whatever a document contains: indices lie within their
// arrays, and parallel arrays have equal lengths. It also checks that each written model can be
// read back with a non-empty index list in every mesh.
TEST_F(Geometry, real_documents_give_consistent_content_and_model_files)
{
    const std::vector<std::string> vDocs = SampleDocuments();
    if (vDocs.empty())
        GTEST_SKIP() << "no COLLADA sample documents in " << kSamples;
    ScopedWorkDir dir("real_geometry");
    size_t nMeshes = 0;
    for (const std::string &sDoc : vDocs)
    {
        SCOPED_TRACE(sDoc);
        ResetHub();
        // The program's forced options.
        g_ExportOptions.bIndexed = g_ExportOptions.bInterleaved = true;
        g_ExportOptions.exportControllers = g_ExportOptions.exportSkin = true;
        SConversion r;
        ClearConsoleOutput();
        {
            // The parser's scope ends before the scene and content are fetched, so they are read
            // after parsing is complete.
            CDAEParser parser;
            parser.ParseFile(sDoc.c_str());
        }
        r.pScene = r.pConverter->GetMEKScene();
        r.pContent = r.pConverter->GetContent();
        TakeConsoleOutput();
        ASSERT_NE(r.pContent, nullptr);
        for (const CNode &s : r.pContent->vNodes)
        {
            const SGeomData &g = s.sGeom;
            for (const SFace &f : g.vFaces)
                for (int c = 0; c < 3; ++c)
                {
                    // The cast to size_t turns a negative index into a huge one, so each corner
                    // must have a position. Normals and colours are compared as int, which lets -1
                    // through as "none".
                    EXPECT_LT(size_t(f.nPos[c]), g.vPositions.size());
                    EXPECT_LT(f.nNormal[c], int(g.vNormals.size()));
                    EXPECT_LT(f.nColour[c], int(g.vColours.size()));
                }
            for (const SMappingChannel &ch : g.vChannels)
                EXPECT_EQ(ch.vFaceIdx.size(), g.vFaces.size());
            for (const SModifier &m : s.vModifiers)
            {
                // A modifier has one weight list for each position. The bones in it are indices
                // into the node list, so they must be valid there.
                EXPECT_EQ(m.vBoned.size(), g.vPositions.size());
                for (const SBonedVtx &b : m.vBoned)
                    for (const CBoneWeight &w : b.vWeights)
                    {
                        EXPECT_GE(w.nBone, 0);
                        EXPECT_LT(size_t(w.nBone), r.pContent->vNodes.size());
                    }
            }
            // Compared as int, so that -1, a node without a material, passes.
            EXPECT_LT(s.nMaterial, int(r.pContent->vMaterials.size()));
        }
        ASSERT_NE(r.pScene, nullptr);
        // Each document overwrites the same file, which is read back straight away.
        ASSERT_TRUE(r.pConverter->GetCMEK()->Write("real.mek", g_ExportOptions, "test"));
        CYOLTModelMEK model;
        ASSERT_EQ(model.ReadFromFile("real.mek"), 0);
        nMeshes += model.nMeshes;
        for (uint32_t m = 0; m < model.nMeshes; ++m)
            EXPECT_GT(YOLTModelMEKCountIndices(model.psMeshes[m]), 0u);
    }
    // A single document may hold no mesh, but if none did, the loops above would pass without
    // checking anything.
    EXPECT_GT(nMeshes, 0u);
}

namespace
{
    // Corners of the polygons below, in the plane z = 0.
    const std::string kOutlinePositions =
        FloatSource("outline", "0 0 0  2 1 0  4 0 0  2 4 0  4 4 0  0 4 0", {"X", "Y", "Z"}, 6);

    // Wraps a primitive over the six outline points and places it on node "N". Indices 0 2 4 5 are
    // the 4 by 4 square of area 16; 0 1 2 3 is a quad of area 6 with a notch at (2, 1).
    std::string OutlineDocument(const std::string &sPrimitive)
    {
        return Document("<library_geometries><geometry id=\"g\" name=\"g\"><mesh>" + kOutlinePositions +
                        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#outline\"/></vertices>" +
                        sPrimitive + "</mesh></geometry></library_geometries>" + Scene("N"));
    }

    // The first polygon of a document, read with libxml2 alone: the positions of its first float_array (x y z
    // each) named by the indices of its first p.
    std::vector<YOLTVECTOR3f> FirstPolygon(const std::string &sPath)
    {
        std::vector<YOLTVECTOR3f> vPolygon;
        // XML_PARSE_NONET keeps libxml2 from fetching anything over the network. A document that
        // cannot be read gives an empty polygon, which the caller's size check catches.
        xmlDocPtr pDoc = xmlReadFile(sPath.c_str(), nullptr, XML_PARSE_NONET);
        if (!pDoc)
            return vPolygon;
        std::string sValues, sIndices;
        // A std::function so that the lambda can call itself. The loop follows siblings and the
        // recursion goes into children, which visits elements in document order and makes the
        // first match the first in the document.
        const std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr p)
        {
            for (; p; p = p->next)
            {
                if (p->type != XML_ELEMENT_NODE)
                    continue;
                // Any name other than float_array selects sIndices here; the condition that
                // follows lets just float_array and p through, and then only while their text is
                // still empty.
                std::string &sText = xmlStrEqual(p->name, BAD_CAST "float_array") ? sValues : sIndices;
                if ((xmlStrEqual(p->name, BAD_CAST "float_array") || xmlStrEqual(p->name, BAD_CAST "p")) &&
                    sText.empty())
                {
                    // The returned text is an allocation the caller owns; it is copied into the
                    // string before xmlFree.
                    xmlChar *psz = xmlNodeGetContent(p);
                    sText = reinterpret_cast<const char *>(psz);
                    xmlFree(psz);
                }
                walk(p->children);
            }
        };
        walk(xmlDocGetRootElement(pDoc));
        xmlFreeDoc(pDoc);
        std::istringstream values(sValues), indices(sIndices);
        std::vector<float> vValues;
        for (float f; values >> f;)
            vValues.push_back(f);
        // Index i names the values 3i to 3i + 2, so this fits a p that holds one position index
        // for each corner. An index beyond the values makes at() throw instead of reading past the
        // end.
        for (size_t i; indices >> i;)
            vPolygon.push_back({vValues.at(3 * i), vValues.at(3 * i + 1), vValues.at(3 * i + 2)});
        return vPolygon;
    }

} // namespace

// Follows each polygon twice: as corner indices in the parsed primitive, and as triangles in the
// written file. Area and winding together show that the triangles cover the polygon and do not
// reach outside it.
TEST_F(Geometry, concave_polygons_keep_their_surface_and_winding_in_the_model)
{
    struct SCase
    {
        const char *pszName;
        std::string sPrimitive;
        EElementType eKind;
        std::vector<int> vCorners; // position indices of the triangle corners
        double fArea;
        const char *pszWarning; // the mesh's warning, or null
    };
    const std::string sVertex = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
    // The notched quad is cut from corner 3 to the notch at 1, giving 3 0 1 and 3 1 2 of area 3
    // each. With the square beside it the total is 16 + 6 = 22. The bow tie 0 4 2 5 crosses itself
    // at (2, 2), and the polygons 0 2 0 2 and 5 0 0 5 lie on one line; these are left out while
    // the concave quad beside them stays.
    const std::vector<SCase> vCases = {
        // (0,0) (2,1) (4,0) (2,4): the fan from (0,0) would cover 10 with a triangle outside and wound backwards.
        {"concave quad in a polylist",
         "<polylist count=\"1\">" + sVertex + "<vcount>4</vcount><p>0 1 2 3</p></polylist>",
         DAE_POLYLIST,
         {3, 0, 1, 3, 1, 2},
         6,
         nullptr},
        {"concave quad in polygons",
         "<polygons count=\"1\">" + sVertex + "<p>0 1 2 3</p></polygons>",
         DAE_POLYGONS,
         {3, 0, 1, 3, 1, 2},
         6,
         nullptr},
        // The convex quad keeps its fan.
        {"convex and concave quads",
         "<polylist count=\"2\">" + sVertex + "<vcount>4 4</vcount><p>0 2 4 5 0 1 2 3</p></polylist>",
         DAE_POLYLIST,
         {0, 2, 4, 0, 4, 5, 3, 0, 1, 3, 1, 2},
         22,
         nullptr},
        {"a bow tie beside the concave quad",
         "<polylist count=\"2\">" + sVertex + "<vcount>4 4</vcount><p>0 4 2 5 0 1 2 3</p></polylist>",
         DAE_POLYLIST,
         {3, 0, 1, 3, 1, 2},
         6,
         "Warning: Mesh \"g\": 1 polygon that cannot be triangulated (polylist polygon 0: it is self-intersecting) "
         "left out.\n"},
        {"two polygons on one line beside the concave quad",
         "<polygons count=\"3\">" + sVertex + "<p>0 2 0 2</p><p>0 1 2 3</p><p>5 0 0 5</p></polygons>",
         DAE_POLYGONS,
         {3, 0, 1, 3, 1, 2},
         6,
         "Warning: Mesh \"g\": 2 polygons that cannot be triangulated (the first, polygons polygon 0: it encloses "
         "no area) left out.\n"},
    };
    ScopedWorkDir dir("concave");
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszName);
        ResetHub();
        SConversion r;
        Convert(r, OutlineDocument(c.sPrimitive));
        EXPECT_EQ(CornerIndices(c.eKind), c.vCorners);
        // Counts by the common start of the text, so a second mesh warning with other wording
        // would fail too. The full text is compared next.
        EXPECT_EQ(r.Count("Warning: Mesh"), c.pszWarning ? 1u : 0u) << r.sOutput;
        if (c.pszWarning)
        {
            EXPECT_EQ(r.Count(c.pszWarning), 1u) << r.sOutput;
        }
        CYOLTModelMEK model;
        ASSERT_TRUE(WriteAndRead(r, dir.Path("concave.mek"), model)) << r.sOutput;
        double fArea = 0.0;
        for (const STriangle &t : WorldTriangles(dir.Path("concave.mek"), "N"))
        {
            // Wound as the polygons: counter-clockwise seen from +z.
            EXPECT_GT(AreaNormal(t).z, 0.0f);
            // Area has no sign, so a triangle lying outside the polygon would add to the sum
            // instead of cancelling out. The fan of the notched quad would add up to 2 + 8 = 10
            // here, not 6.
            fArea += Area(t);
        }
        EXPECT_NEAR(fArea, c.fArea, 1e-5);
    }
}

// The same bow tie as above, now with no other polygon beside it. Nothing is left to convert, so
// an error with the reason is expected in place of a warning, and the hub's error count must rise.
TEST_F(Geometry, a_polygon_that_cannot_be_triangulated_alone_is_an_error)
{
    SConversion r;
    Convert(r, OutlineDocument("<polygons count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                               "<p>0 4 2 5</p></polygons>"));
    EXPECT_EQ(r.Count("Error: No supported geometry data found for mesh \"g\": its polygons element is left out: "
                      "its polygons give no triangle: 1 cannot be triangulated (polygons polygon 0: it is "
                      "self-intersecting).\n"),
              1u)
        << r.sOutput;
    EXPECT_GT(X2MHub::inst().GetErrorCount(), 0);
}

// Runs the converter program itself on a sample file and compares its model with the outline that
// FirstPolygon reads independently of the project's parser.
TEST_F(Geometry, a_ring_of_66_corners_becomes_its_own_surface)
{
    const std::string sDoc = std::string(kSamples) + "/ConcavePolygon.dae";
    if (access(sDoc.c_str(), R_OK) != 0)
        GTEST_SKIP() << "no " << sDoc;
    // The document: one polygon of 66 corners in the plane x = -1.146, a ring joined by a bridge walked both ways.
    const std::vector<YOLTVECTOR3f> vPolygon = FirstPolygon(sDoc);
    ASSERT_EQ(vPolygon.size(), 66u);
    double fNormalX = 0.0; // Newell's normal: the side the polygon winds about
    for (size_t i = 0; i < vPolygon.size(); ++i)
    {
        const YOLTVECTOR3f &a = vPolygon[i], &b = vPolygon[(i + 1) % vPolygon.size()];
        // Sums over all edges, including the closing one from the last corner to the first, so
        // reflex corners do not upset the sign. Just the x component is needed, as the polygon
        // lies in a plane of constant x.
        fNormalX += (double(a.y) - b.y) * (double(a.z) + b.z);
    }
    // With a zero here the winding product below could not be positive for any triangle.
    ASSERT_NE(fNormalX, 0.0);

    ScopedWorkDir dir("ring");
    const yol_test::SRun run =
        yol_test::RunProgram(YOL_BINARY_DIR "/collada/Collada2MEK", {"-i=" + sDoc, "-o=ring.mek"}, {dir.Dir(), {}, {}});
    ASSERT_EQ(run.nStatus, 0) << run.sOut << run.sErr;
    const std::vector<STriangle> vTriangles = WorldTriangles(dir.Path("ring.mek"), "Mesh_Object");
    ASSERT_FALSE(vTriangles.empty());
    double fArea = 0.0;
    for (size_t t = 0; t < vTriangles.size(); ++t)
    {
        SCOPED_TRACE("triangle " + std::to_string(t));
        const STriangle &tri = vTriangles[t];
        fArea += Area(tri);
        // The product is positive when the triangle's normal and the polygon's point to the same
        // side, whichever side that is.
        EXPECT_GT(AreaNormal(tri).x * fNormalX, 0.0);
        const float afCentre[3] = {(tri[0].x + tri[1].x + tri[2].x) / 3, (tri[0].y + tri[1].y + tri[2].y) / 3,
                                   (tri[0].z + tri[1].z + tri[2].z) / 3};
        // Axes 1 and 2 are y and z, the plane of the ring. A triangle across the hole would have
        // its centre outside the outline, even if the winding were right.
        EXPECT_TRUE(InsideOutline(vPolygon, 1, 2, afCentre));
    }
    // Allows one percent either way, about 0.0025.
    EXPECT_NEAR(fArea, 0.2455, 0.01 * 0.2455);
}

namespace
{
    // The polygons of every primitive of each document as Debian's python3-collada reads them (one reader run for
    // all), each a list of positions; false when the reader fails.
    bool OraclePolygons(const std::vector<std::string> &vPaths, std::vector<std::vector<std::vector<YOLTVECTOR3f>>> &v)
    {
        // Prints the line "document" before each file and then one line of x y z triples for each
        // polygon. Nine significant digits are enough to restore a float exactly.
        const char *pszScript =
            "import sys, collada\n"
            "for path in sys.argv[1:]:\n"
            "    print('document')\n"
            "    for g in collada.Collada(path).geometries:\n"
            "        for p in g.primitives:\n"
            "            for polygon in p:\n"
            "                print(' '.join('%.9g %.9g %.9g' % tuple(c) for c in polygon.vertices))\n";
        // The -I option runs Python isolated from its environment variables and the user's own
        // packages, so the result does not depend on them.
        std::vector<std::string> vArgs = {"-I", "-c", pszScript};
        vArgs.insert(vArgs.end(), vPaths.begin(), vPaths.end());
        const yol_test::SRun run = yol_test::RunProgram("/usr/bin/python3", vArgs);
        if (run.nStatus != 0)
            return false;
        std::istringstream lines(run.sOut);
        for (std::string sLine; std::getline(lines, sLine);)
        {
            if (sLine == "document")
            {
                v.emplace_back();
                continue;
            }
            std::istringstream values(sLine);
            std::vector<YOLTVECTOR3f> vPolygon;
            for (YOLTVECTOR3f p; values >> p.x >> p.y >> p.z;)
                vPolygon.push_back(p);
            // Lines ahead of the first "document" belong to no file and are dropped.
            if (!v.empty())
                v.back().push_back(vPolygon);
        }
        // One list for each path is required, so the caller can use the same index for documents
        // and results. A document without polygons still has its list, though an empty one.
        return v.size() == vPaths.size();
    }

    // Newell's normal of a polygon: as long as twice its area, along the side it winds about.
    YOLTVECTOR3f NewellNormal(const std::vector<YOLTVECTOR3f> &v)
    {
        // Summed in double, since the terms can cancel, and narrowed to float at the end. For the
        // unit square, counter-clockwise in z = 0, the edge from (1, 1) to (0, 1) gives (1 - 0) *
        // (1 + 1) = 2 in z and the others 0: twice the area, towards +z.
        double n[3] = {0, 0, 0};
        for (size_t i = 0; i < v.size(); ++i)
        {
            const YOLTVECTOR3f &a = v[i], &b = v[(i + 1) % v.size()];
            n[0] += (double(a.y) - b.y) * (double(a.z) + b.z);
            n[1] += (double(a.z) - b.z) * (double(a.x) + b.x);
            n[2] += (double(a.x) - b.x) * (double(a.y) + b.y);
        }
        return {float(n[0]), float(n[1]), float(n[2])};
    }

    double Length(const YOLTVECTOR3f &v)
    {
        return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    }
} // namespace

// The model's triangles against python3-collada's reading of the same documents: together they cover the polygons it
// reads, each triangle inside one of them and wound as it.
TEST_F(Geometry, concave_polygons_cover_what_an_independent_reader_reads)
{
    const std::string sVertex = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
    // Pairs of node name and document text. The second document is the notched quad starting at
    // another corner, so the result must not depend on where the outline begins.
    const std::vector<std::pair<std::string, std::string>> vDocuments = {
        {"N",
         OutlineDocument("<polylist count=\"2\">" + sVertex + "<vcount>4 4</vcount><p>0 2 4 5 0 1 2 3</p></polylist>")},
        {"N", OutlineDocument("<polygons count=\"1\">" + sVertex + "<p>3 0 1 2</p></polygons>")},
        {"Mesh_Object", ReadFile(std::string(kSamples) + "/ConcavePolygon.dae")},
    };
    ScopedWorkDir dir("oracle");
    std::vector<std::string> vPaths;
    for (size_t i = 0; i < vDocuments.size(); ++i)
    {
        // The reader takes paths, while Convert below gets the same text from memory.
        vPaths.push_back(dir.Path("doc" + std::to_string(i) + ".dae"));
        ASSERT_TRUE(yol_test::WriteFileBytes(vPaths.back(), vDocuments[i].second));
    }
    // Both requirements are tested first, so that a reader failure after this point counts as a
    // failed test and not as a missing package.
    if (yol_test::RunProgram("/usr/bin/python3", {"-I", "-c", "import collada"}).nStatus != 0 ||
        access((std::string(kSamples) + "/ConcavePolygon.dae").c_str(), R_OK) != 0)
        GTEST_SKIP() << "needs python3-collada and assimp-testmodels (scripts/setup.sh installs them)";
    std::vector<std::vector<std::vector<YOLTVECTOR3f>>> vRead;
    ASSERT_TRUE(OraclePolygons(vPaths, vRead)) << "python3-collada did not read the documents";
    for (size_t i = 0; i < vDocuments.size(); ++i)
    {
        SCOPED_TRACE(vPaths[i]);
        const std::vector<std::vector<YOLTVECTOR3f>> &vPolygons = vRead[i];
        ResetHub();
        SConversion r;
        Convert(r, vDocuments[i].second);
        CYOLTModelMEK model;
        ASSERT_TRUE(WriteAndRead(r, dir.Path("doc.mek"), model)) << r.sOutput;
        double fPolygons = 0.0, fTriangles = 0.0;
        for (const std::vector<YOLTVECTOR3f> &v : vPolygons)
            fPolygons += Length(NewellNormal(v)) / 2;
        for (const STriangle &t : WorldTriangles(dir.Path("doc.mek"), vDocuments[i].first.c_str()))
        {
            fTriangles += Area(t);
            const YOLTVECTOR3f n = AreaNormal(t);
            const float afCentre[3] = {(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3,
                                       (t[0].z + t[1].z + t[2].z) / 3};
            // The polygon it lies in: seen along the polygon's largest normal component, and wound its way.
            bool bFound = false;
            for (const std::vector<YOLTVECTOR3f> &v : vPolygons)
            {
                const YOLTVECTOR3f m = NewellNormal(v);
                const float af[3] = {std::fabs(m.x), std::fabs(m.y), std::fabs(m.z)};
                // Dropping the axis of the largest normal component projects the polygon where it
                // appears widest, so it cannot collapse to a line. A polygon in z = 0 gives 2, and
                // the two axes passed on are then 0 and 1.
                const int nDrop = af[0] >= af[1] && af[0] >= af[2] ? 0 : af[1] >= af[2] ? 1 : 2;
                const double fWinding = double(n.x) * m.x + double(n.y) * m.y + double(n.z) * m.z;
                // One matching polygon is enough. In the first document the notched quad lies
                // within the square, so a triangle of the quad may match either.
                bFound = bFound || (fWinding > 0 && InsideOutline(v, (nDrop + 1) % 3, (nDrop + 2) % 3, afCentre));
            }
            EXPECT_TRUE(bFound) << afCentre[0] << " " << afCentre[1] << " " << afCentre[2];
        }
        // Containment alone would pass if triangles were missing, and equal area alone would pass
        // if they lay elsewhere; the two checks need each other. The tolerance is relative: for
        // the total of 22 it is 0.0022.
        EXPECT_NEAR(fTriangles, fPolygons, 1e-4 * fPolygons);
    }
}
