// The mesh sections on scenes made in code: macros and flags of a plane, corner orders of plain and
// mirrored nodes in both layouts, UVs, colours and packed skin weights, strip order, the packed format,
// UV transforms, numbers beyond 16 bits, and a cancel in the middle of a mesh.
#include "ExporterFixture.h"
#include "SkinWeights.h"

using exptest::Between;
using exptest::ExporterTest;
using exptest::Node;
using exptest::Standard;
using exptest::Triangle;

namespace
{
    // A square of two triangles in the xy plane with texture coordinates equal to its positions.
    SMaxNode Plane(int nId, const std::string &sName)
    {
        // The node's object holds the mesh itself, so the reference below fills the scene data in
        // place and a test can still change single vertices, faces or channels of the returned
        // node.
        SMaxNode n = Node(nId, sName, EMaxObject::Mesh);
        SMaxMesh &m = n.sObject.sMesh;
        // The two faces share the diagonal from vertex 0 to vertex 2. That gives vertex sharing
        // something to merge: six corners become four vertices, or stay six when sharing is off.
        m.vVerts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)};
        m.vFaces.resize(2);
        m.vFaces[0].anVert = {{0, 1, 2}};
        m.vFaces[1].anVert = {{0, 2, 3}};
        // The texture faces repeat the mesh faces, so a corner's UV is the x and y of its position
        // and the expected UV lists can be checked against the vertex lists.
        SMaxMapChannel c;
        c.vVerts = m.vVerts;
        c.vFaces = {{{0, 1, 2}}, {{0, 2, 3}}};
        m.vChannels = {c};
        return n;
    }

    // Separate triangles, each corner its own position.
    SMaxNode Triangles(int nId, const std::string &sName, int nTriangles)
    {
        SMaxNode n = Node(nId, sName, EMaxObject::Mesh);
        SMaxMesh &m = n.sObject.sMesh;
        for (int t = 0; t < nTriangles; ++t)
        {
            const float x = float(t);
            m.vVerts.insert(m.vVerts.end(), {Point3(x, 0, 0), Point3(x, 1, 0), Point3(x, 0, 1)});
            SMaxFace f;
            // Triangle t owns the vertices 3t to 3t + 2, so triangle 1 is 3, 4, 5. Its x is t, so
            // no two triangles have a position in common that sharing could merge: n triangles
            // stay 3n vertices.
            f.anVert = {{3 * t, 3 * t + 1, 3 * t + 2}};
            m.vFaces.push_back(f);
        }
        return n;
    }

    // Adds nothing to the fixture; it only groups these tests under a suite name of their own.
    class MeshTest : public ExporterTest
    {
    };

    // Each face then writes its three corners as separate vertices in face order, so a test can
    // read the corner order straight from the vertex arrays. Callers may set further options after
    // it.
    void NoSharing(yolexp::HeaderExportOptions &o)
    {
        o.bNoFaceList = true;
        o.bStrips = false;
    }
} // namespace

// The packed word is bone, weight, bone, weight from the high byte down, the heavier bone first.
// The two weights are scaled by their own sum, without the bones left out: 0.6 and 0.3 give 0.6 /
// 0.9 * 255 = 170 (AA) and 85 (55).
TEST(PackWeights, the_two_heaviest_bones_share_255)
{
    struct SCase
    {
        // Input order does not matter unless the weights are equal. Two halves are 127.5 each and
        // become 7f, so the bytes add up to 254. Zero weights keep their bone numbers. Bone 300
        // does not fit a byte and is refused, as is -1 when it is one of the two heaviest; as the
        // lightest of three it is simply dropped.
        yolexp::BoneWeights v;
        bool bPacked;
        uint32_t nValue;
    } aCases[] = {
        {{}, true, 0},
        {{{3, 0.4f}}, true, 0x03FF0000},
        {{{2, 0.6f}, {5, 0.3f}, {7, 0.1f}}, true, 0x02AA0555},
        {{{7, 0.1f}, {5, 0.3f}, {2, 0.6f}}, true, 0x02AA0555},
        {{{1, 0.5f}, {4, 0.5f}}, true, 0x017f047f},
        {{{1, 0.0f}, {4, 0.0f}}, true, 0x01000400},
        {{{300, 1.0f}}, false, 0},
        {{{2, 0.5f}, {-1, 0.4f}}, false, 0},
        {{{2, 0.5f}, {3, 0.4f}, {-1, 0.1f}}, true, 0x028e0371},
    };
    for (const SCase &c : aCases)
    {
        // Starts at 1, which no case expects, so a call that leaves the result unset is noticed.
        // The refused cases must set it to 0.
        uint32_t n = 1;
        EXPECT_EQ(yolexp::PackWeights(c.v, n), c.bPacked) << c.nValue;
        EXPECT_EQ(n, c.nValue) << std::hex << n;
    }
}

TEST_F(MeshTest, a_plane_is_shared_and_stripped_with_default_options)
{
    // Vertices are numbered at their first use. Face 0 is read as the host corners 2, 1, 0 and
    // gives them the numbers 0, 1, 2; face 1 is read as 3, 2, 0, where only host vertex 3 is new.
    Add(Plane(1, "Plane"));
    std::string s = ExportFresh([](yolexp::HeaderExportOptions &) {});
    EXPECT_NE(s.find("#define plane_NumVertex  4\n#define plane_NumFaces   2\n#define plane_NumStrips  1\n"
                     "#define plane_Flags      0x00010026\n#define plane_Material   -1\n\n"),
              std::string::npos);
    // The second face is therefore 3, 0, 2: new vertex 3, then the numbers that host vertices 2
    // and 0 already have.
    EXPECT_NE(
        s.find("const unsigned short plane_Faces[] = {\n\t0, 1, 2, 3, 0, 2, \n_NULL_ }; /* End of plane_Faces */"),
        std::string::npos);
    // The stored strip starts from the second triangle.
    EXPECT_NE(s.find("const unsigned short plane_Strips[] = {\n\t3,0,2,1,\n_NULL_ }; /* End of plane_pStrips */"),
              std::string::npos);
    EXPECT_NE(s.find("\t/* Strips         */ (const unsigned short *)plane_Strips,\n"
                     "\t/* StripLength    */ (const unsigned short *)plane_StripLength, \n"),
              std::string::npos);

    // No face list without strips: nothing shared, no face array.
    s = ExportFresh(NoSharing);
    // Two faces of three corners give six vertices, and the strip count falls to 0. The flags
    // follow the options too, so they differ from the shared export.
    EXPECT_NE(s.find("#define plane_NumVertex  6\n#define plane_NumFaces   2\n#define plane_NumStrips  0\n"
                     "#define plane_Flags      0x00010046\n"),
              std::string::npos);
    EXPECT_EQ(s.find("plane_Faces[]"), std::string::npos);
    // The entry keeps its place for the missing array and holds _NULL_ there, because the fields
    // of the structure are filled by position.
    EXPECT_NE(s.find("\t/* Faces          */ (const unsigned short *)_NULL_,\n"), std::string::npos);
}

TEST_F(MeshTest, corner_orders_of_plain_and_mirrored_nodes_in_both_layouts)
{
    Add(Triangle(1, "Plain"));
    SMaxNode mirrored = Triangle(2, "Mirrored");
    // A single key makes the transform constant. The negative x scale turns the winding of the
    // triangle round, which is what marks the node as mirrored here.
    SMaxTransformKey k;
    k.vScale = Point3(-1, 1, 1);
    mirrored.sTransform.vKeys = {k};
    Add(mirrored);
    std::string s = ExportFresh(NoSharing);
    // A plain node reverses the host's corners, a mirrored one keeps them.
    EXPECT_NE(s.find("plain_Vertices[] = {\n\t1.0000f,0.0000f,1.0000f, 1.0000f,0.0000f,0.0000f, "
                     "0.0000f,0.0000f,0.0000f, \n"),
              std::string::npos);
    // Host corners 0, 1, 2 in their own order with x negated. Reversing them as well would undo
    // the effect of the mirroring and turn the face to its back.
    EXPECT_NE(s.find("mirrored_Vertices[] = {\n\t0.0000f,0.0000f,0.0000f, -1.0000f,0.0000f,0.0000f, "
                     "-1.0000f,0.0000f,1.0000f, \n"),
              std::string::npos);
    // The normal still points up, as for a plain node. The minus signs belong to the zeros of the
    // printed text and must match too.
    EXPECT_NE(s.find("mirrored_Normals[] = {\n\t-0.0000f,1.0000f,-0.0000f, "), std::string::npos);

    // With a face list the order shows in the vertex numbers. Swapping y and z alone mirrors the
    // scene, while the OpenGL layout also negates the new z, which makes it a rotation; so its
    // faces wind the other way, 0, 2, 1 for 0, 1, 2.
    s = ExportFresh([](yolexp::HeaderExportOptions &o) { o.bStrips = false; });
    EXPECT_NE(s.find("plain_Faces[] = {\n\t0, 1, 2, \n"), std::string::npos);
    s = ExportFresh([](yolexp::HeaderExportOptions &o) { o.bOpenGL = true; });
    EXPECT_NE(s.find("plain_Faces[] = {\n\t0, 2, 1, \n"), std::string::npos);
}

TEST_F(MeshTest, opengl_layout_positions_and_flipped_v_in_both_number_formats)
{
    SMaxNode n = Triangle(1, "Tri");
    // Corner 2 is written first, so this vertex is the one right after the opening brace. Its
    // three different values show where each axis goes: y and z change places, and OpenGL negates
    // the last one.
    n.sObject.sMesh.vVerts[2] = Point3(1, 2, 3);
    SMaxMapChannel c;
    // All three corners have the same UV, so the first pair in the array is known whatever the
    // corner order.
    c.vVerts = {Point3(0, 0.75f, 0), Point3(0, 0.75f, 0), Point3(0, 0.75f, 0)};
    c.vFaces = {{{0, 1, 2}}};
    n.sObject.sMesh.vChannels = {c};
    Add(n);
    struct SCase
    {
        // V is written as 1 - 0.75 = 0.25 in the default layout and stays 0.75 for OpenGL. Fixed
        // point multiplies by 65536: -2 becomes -131072 and 0.75 becomes 49152.
        bool bOpenGL, bFixed;
        const char *pszVertex, *pszUV;
    } aCases[] = {
        {false, false, "tri_Vertices[] = {\n\t1.0000f,3.0000f,2.0000f, ", "tri_UV[] = {\n\t0.0000f,0.2500f,"},
        {true, false, "tri_Vertices[] = {\n\t1.0000f,3.0000f,-2.0000f, ", "tri_UV[] = {\n\t0.0000f,0.7500f,"},
        {true, true, "tri_Vertices[] = {\n\t65536,196608,-131072, ", "tri_UV[] = {\n\t0,49152,"},
    };
    for (const SCase &k : aCases)
    {
        const std::string s = ExportFresh(
            [&k](yolexp::HeaderExportOptions &o)
            {
                NoSharing(o);
                o.bOpenGL = k.bOpenGL;
                o.bFixedPoint = k.bFixed;
            });
        EXPECT_NE(s.find(k.pszVertex), std::string::npos) << k.pszVertex;
        EXPECT_NE(s.find(k.pszUV), std::string::npos) << k.pszUV;
    }
}

TEST_F(MeshTest, vertex_colours_and_skin_weights_fill_the_colour_array)
{
    SMaxNode n = Triangle(1, "Tri");
    // The second colour lies outside the range on purpose: 2 is cut to 1 and -1 to 0. The half of
    // the first colour is 127.5 and is written as 7f.
    n.sObject.sMesh.vColours = {Point3(1, 0, 0.5f), Point3(2, -1, 0)};
    // Colours have indices of their own per corner. Corner 2 uses colour 1 and is written first,
    // so the clamped colour leads the array.
    n.sObject.sMesh.vFaces[0].anColour = {{0, 0, 1}};
    Add(n);
    std::string s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            NoSharing(o);
            o.bVertexColors = true;
        });
    // Corners 2, 1, 0; each component clamped to 0..1.
    EXPECT_NE(s.find("tri_VertexColors[] = {\n\t0x00ff0000,0x00ff007f,0x00ff007f,\n_NULL_ }; /* End of tri_Colors */"),
              std::string::npos);
    EXPECT_NE(s.find("#define tri_Flags      0x0001004c\n"), std::string::npos);

    // Skinned: bones 1 and 2 are in the bone list; the helper skin bone is not, so its vertex packs 0.
    SMaxNode skinned = Triangle(2, "Skinned");
    SMaxModifier skin("Skin", true, true, {});
    // Skin vertices go with the mesh vertices 0, 1, 2 and come out as c, b, a. Vertex b packs bone
    // 0 with 0.6 / 0.9 * 255 = 170 (AA) and bone 1 with 85 (55).
    SMaxSkinVertex a, b, c;
    a.vBones = {{10, 1.0f}};
    b.bRigid = false;
    b.vBones = {{10, 0.6f}, {11, 0.3f}};
    c.vBones = {{12, 1.0f}};
    skin.vVerts = {a, b, c};
    // The skin knows all three nodes as bones, the helper included; the packed numbers are places
    // in the exporter's bone list instead, where node 10 is 0 and node 11 is 1.
    skin.vBoneIds = {10, 11, 12};
    skinned.sObject.vModifiers = {skin};
    Add(skinned);
    Add(Node(10, "Bone01", EMaxObject::Bone));
    Add(Node(11, "Bone02", EMaxObject::Bone));
    Add(Node(12, "Helper", EMaxObject::Helper));
    s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            NoSharing(o);
            o.bVertexWeights = true;
        });
    // A packed 0 for the unknown bone looks like a vertex without weights, so the warning above
    // the array is what tells the two apart.
    EXPECT_NE(s.find("/* WARNING: bone index out of range */\nconst unsigned int skinned_VertexColors[] = {\n"
                     "\t0x00000000,0x00aa0155,0x00ff0000,\n"),
              std::string::npos);
    // Without a skin every vertex has 0; no warning.
    EXPECT_NE(s.find("\nconst unsigned int tri_VertexColors[] = {\n\t0x00000000,0x00000000,0x00000000,\n"),
              std::string::npos);
    EXPECT_NE(s.find("#define tri_Flags      0x00010144\n"), std::string::npos);
}

TEST_F(MeshTest, strip_order_packed_format_and_uv_transforms)
{
    Scene().vMaterials = {Standard("Wood")};
    SMaxMap map(1, "wood.tga", true);
    // Only U is changed, so V still serves as a reference. The first two exports leave the
    // transform option off and must write the plain UVs.
    map.sUVGen.fUOffset = 0.5f;
    map.sUVGen.fUTiling = 2.0f;
    Scene().vMaterials[0].vMaps = {map};
    SMaxNode n = Plane(1, "Plane");
    n.nMaterial = 0;
    Add(n);

    // Strip order: the vertices of the strip's entries 3, 0, 2, 1; no face or strip arrays.
    std::string s = ExportFresh([](yolexp::HeaderExportOptions &o) { o.bNoFaceList = true; });
    // The numbers 3, 0, 2, 1 stand for the host vertices 3, 2, 0, 1, so the strip can be drawn
    // from the array in order. The length of 2 below counts triangles, not the four vertices.
    EXPECT_NE(s.find("#define plane_NumVertex  4\n#define plane_NumFaces   2\n#define plane_NumStrips  1\n"),
              std::string::npos);
    EXPECT_NE(s.find("plane_Vertices[] = {\n\t0.0000f,0.0000f,1.0000f, 1.0000f,0.0000f,1.0000f, "
                     "0.0000f,0.0000f,0.0000f, 1.0000f,0.0000f,0.0000f, \n"),
              std::string::npos);
    EXPECT_NE(s.find("plane_UV[] = {\n\t0.0000f,0.0000f, 1.0000f,0.0000f, 0.0000f,1.0000f, 1.0000f,1.0000f, \n"),
              std::string::npos);
    EXPECT_EQ(s.find("plane_Faces[]"), std::string::npos);
    EXPECT_EQ(s.find("plane_Strips[]"), std::string::npos);
    EXPECT_NE(s.find("plane_StripLength[] = {\n\t2,\n"), std::string::npos);

    // Packed: position, normal and UV per vertex, two vertices a line; the entry names only that array.
    s = ExportFresh([](yolexp::HeaderExportOptions &o) { o.bPacked = true; });
    // The vertices are the shared ones in number order, host vertex 2 and then 1. Tabs and double
    // spaces are part of the expected text.
    EXPECT_NE(s.find("const float plane_PackedVertex[] = {\n\t"
                     "1.0000f,0.0000f,1.0000f,  0.0000f,1.0000f,0.0000f, 1.0000f,0.0000f, \t"
                     "1.0000f,0.0000f,0.0000f,  0.0000f,1.0000f,0.0000f, 1.0000f,1.0000f, \t\n\t"),
              std::string::npos);
    EXPECT_NE(s.find("\t/* Vertices       */ (const float *) _NULL_,\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* Packed Vertices*/ plane_PackedVertex,\n"), std::string::npos);

    // Transform UVs: u' = (u + 0.5) * 2 (the vertices of the corners 2, 1, 0 and 2 of the faces).
    s = ExportFresh([](yolexp::HeaderExportOptions &o) { o.bTransformUVs = true; });
    // U of 1 becomes 3 and U of 0 becomes 1. V is only flipped.
    EXPECT_NE(s.find("plane_UV[] = {\n\t3.0000f,0.0000f,3.0000f,1.0000f,1.0000f,1.0000f,1.0000f,0.0000f,\n"),
              std::string::npos);
}

TEST_F(MeshTest, vertex_materials_follow_each_face_s_sub_material)
{
    SMaxMaterial multi = Standard("Multi");
    multi.bMulti = true;
    multi.vSubMaterials = {Standard("A"), Standard("B")};
    Scene().vMaterials = {multi};
    SMaxNode n = Plane(1, "Plane");
    n.nMaterial = 0;
    // The diagonal's two vertices now belong to faces of different sub-materials. Without sharing
    // each face has its own copies, so every vertex can carry one number.
    n.sObject.sMesh.vFaces[1].nMatId = 1;
    Add(n);
    const std::string s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            NoSharing(o);
            o.bVertexMaterial = true;
        });
    EXPECT_NE(
        s.find("plane_VertexMaterial[] = {\n\t  0,  0,  0,  1,  1,  1,\n_NULL_ }; /* End of plane_pVertexMaterial */"),
        std::string::npos);
    // The macro names the node's material in the scene; the array above holds numbers within that
    // material.
    EXPECT_NE(s.find("#define plane_Material   0\n"), std::string::npos);
}

TEST_F(MeshTest, vertex_numbers_beyond_16_bits_warn_and_mark_the_lists)
{
    // 21846 separate triangles: 65538 vertices.
    SMaxNode n = Triangles(1, "Big", 21846);
    Add(n);
    std::string s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bNormals = false;
            o.bStrips = false;
        });
    // Stops the test here if there is no box, since the next checks index the first one.
    ASSERT_EQ(yolwin32::MessageBoxes().size(), 1u);
    EXPECT_EQ(yolwin32::MessageBoxes()[0].sCaption, "Corvane Exporter");
    EXPECT_EQ(yolwin32::MessageBoxes()[0].sText,
              "WARNING: The object 'Big' has more than 64000 vertices and will cause compilation errors.");
    // The highest vertex number is 65537, too large for an unsigned short, so the face list is
    // marked but still written.
    EXPECT_NE(s.find("#define big_NumVertex  65538\n"), std::string::npos);
    EXPECT_NE(s.find("/* ERROR: vertex numbers exceed 65535; use DWORD lists */\nconst unsigned short big_Faces[]"),
              std::string::npos);

    // Removes the first export's box, so the check below sees only what the export with DWORD
    // lists shows.
    yolwin32::ClearMessageBoxes();
    s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bNormals = false;
            o.bStrips = false;
            o.bDwordLists = true;
        });
    EXPECT_TRUE(yolwin32::MessageBoxes().empty());
    EXPECT_EQ(s.find("/* ERROR"), std::string::npos);
}

TEST_F(MeshTest, a_cancel_in_the_middle_of_a_mesh_ends_the_meshes)
{
    // More than 5000 host vertices: the cancel is asked per face.
    Add(Triangles(1, "Big", 2000));
    Add(Triangle(2, "Next"));
    // 2000 triangles have 6000 vertices, so poll 100 falls among the faces of the first mesh, long
    // before the second node.
    CMaxHost::Get().SetCancelAtPoll(100);
    const std::string s = exptest::Lines(Export());
    // A cancel is answered to the host as success; only Failed() tells that the header is
    // incomplete.
    EXPECT_EQ(m_nResult, IMPEXP_SUCCESS);
    EXPECT_TRUE(m_Exporter.Failed());
    // The mesh heading was written before the cancel and stays. The error line follows it, and
    // neither the mesh's macros nor the next mesh nor the table of meshes comes after.
    EXPECT_NE(s.find("\n/* MESH 0 */\n\n\n/* ERROR: export cancelled */\n"), std::string::npos);
    EXPECT_EQ(s.find("big_NumVertex"), std::string::npos);
    EXPECT_EQ(s.find("MESH 1"), std::string::npos);
    EXPECT_EQ(s.find("Mesh[NUM_MESHES]"), std::string::npos);
}
