// Patch data and the animation sections on scenes made in code: the patch layouts, forced rectangles,
// UV thirds, empty patch meshes, the entry with and without the mesh data; frame counts and rows,
// motion relative to the first sample in both layouts, repeated bone names, free camera targets and a
// cancel in the camera section.
#include <functional>

#include "ExporterFixture.h"

using exptest::Between;
using exptest::ExporterTest;
using exptest::Node;
using exptest::Placed;
using exptest::Triangle;

namespace
{
    // Adds nothing to the fixture. The animation tests further down use this suite as well.
    class PatchTest : public ExporterTest
    {
    };

    // A patch mesh whose points are numbered by their x: corner i at (i, 0, 0), vector i at (10 + i, 0, 0).
    SMaxNode PatchNode(int nId, const std::string &sName, const std::vector<int> &vTypes)
    {
        SMaxNode n = Node(nId, sName, EMaxObject::Patch);
        SMaxPatchMesh &m = n.sObject.sPatch;
        // Corners have the x values 0 to 3 and vectors 10 to 21, so each control point in the
        // output can be traced back to its source by its x alone.
        for (int i = 0; i < 4; ++i)
            m.vVerts.push_back(Point3(float(i), 0, 0));
        for (int i = 0; i < 12; ++i)
            m.vVecs.push_back(Point3(float(10 + i), 0, 0));
        m.vMapVerts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)};
        for (int nType : vTypes)
        {
            // Each patch uses the same points. Vectors 0 to 7 are the edge handles, two for each
            // side in turn, and 8 to 11 the interior ones. A triangle gets the full arrays too,
            // though it has fewer corners.
            SMaxPatch p;
            p.nType = nType;
            p.anVert = {{0, 1, 2, 3}};
            p.anVec = {{0, 1, 2, 3, 4, 5, 6, 7}};
            p.anInterior = {{8, 9, 10, 11}};
            p.anTexVert = {{0, 1, 2, 3}};
            m.vPatches.push_back(p);
        }
        return n;
    }

    // Patch data alone, without the mesh data and without patch UVs, which have options of their
    // own.
    void Patches(yolexp::HeaderExportOptions &o)
    {
        o.bPatches = true;
    }

    // Lines of the text from the first sFrom up to the next sTo.
    std::vector<std::string> LinesOf(const std::string &s, const std::string &sFrom, const std::string &sTo)
    {
        const std::string sPart = Between(s, sFrom, sTo);
        std::vector<std::string> v;
        size_t a = 0;
        // Keeps complete lines only; text after the last line break is dropped. The step moves a
        // past the break before it looks for the next one, so empty lines are kept as empty
        // strings.
        for (size_t b = sPart.find('\n'); b != std::string::npos; a = b + 1, b = sPart.find('\n', a))
            v.push_back(sPart.substr(a, b - a));
        return v;
    }

    std::string X(int n)
    {
        // The point (n, 0, 0) looks the same in both layouts, since swapping or negating zeros is
        // the only difference. The four trailing spaces separate the points and must match.
        return yolexp::Format("%d.000000f, 0.000000f, 0.000000f,    ", n);
    }
} // namespace

TEST_F(PatchTest, quadrilaterals_write_four_rows_of_four_control_points)
{
    Add(PatchNode(1, "Quad", {4, 4}));
    const std::string s = ExportFresh(Patches);
    EXPECT_NE(s.find("/* PATCHES DATA */\n#define quad_PatchType  1\n#define quad_NumPatches  2\n"
                     "#define quad_NumPatchVertices   32\n#define quad_NumPatchSubdivisions  5\n\n"
                     "#define quad_Material   -1\n\n"),
              std::string::npos);
    const std::vector<std::string> v =
        LinesOf(s, "quad_PatchControlPoints[] = {\n", "_NULL_ }; /* End of quad_PatchControlPoints */");
    // One line comes before the patches, then each patch has its label and four rows: 1 + 2 * 5 =
    // 11.
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[1], "/* Patch 0 */  ");
    // The outer points run round the patch: corner 0, handles 10 and 11, corner 1, then 12 and 13
    // down the right side. The bottom row is read backwards, 3, 15, 14, 2, and the left side
    // upwards, 17 above 16. The interior points 18 to 21 fill the middle.
    EXPECT_EQ(v[2], X(0) + X(10) + X(11) + X(1));
    EXPECT_EQ(v[3], X(17) + X(18) + X(19) + X(12));
    EXPECT_EQ(v[4], X(16) + X(21) + X(20) + X(13));
    EXPECT_EQ(v[5], X(3) + X(15) + X(14) + X(2));
    // Without the mesh data, the entry has no mesh arrays and names the patch macros; no UVs asked.
    EXPECT_NE(s.find("\t/* NumVertex      */ 0,\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* Material       */ quad_Material,\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* Patch Type     */ quad_PatchType,\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* ControlPoints  */ quad_PatchControlPoints,\n\t/* PatchUVs       */ _NULL_"),
              std::string::npos);
    EXPECT_EQ(s.find("quad_Vertices[]"), std::string::npos);
}

TEST_F(PatchTest, triangles_write_ten_points_or_sixteen_when_forced_and_mixed_meshes_sixteen)
{
    Add(PatchNode(1, "Tri", {3}));
    // A mesh has one patch type for all its patches. One quadrilateral is enough to make the
    // triangle beside it sixteen points as well, so the count is 2 * 16 = 32.
    Add(PatchNode(2, "Mixed", {3, 4}));
    std::string s = ExportFresh(Patches);
    EXPECT_NE(s.find("#define tri_PatchType  2\n#define tri_NumPatches  1\n#define tri_NumPatchVertices   10\n"),
              std::string::npos);
    std::vector<std::string> v = LinesOf(s, "tri_PatchControlPoints[] = {\n", "_NULL_ }");
    // The ten points are wrapped into two lines of five, after the leading line and the label.
    ASSERT_EQ(v.size(), 4u);
    // The apex corner2 first, the corner0 to corner1 edge last.
    EXPECT_EQ(v[2], X(2) + X(14) + X(13) + X(15) + X(20));
    EXPECT_EQ(v[3], X(12) + X(0) + X(10) + X(11) + X(1));
    EXPECT_NE(s.find("#define mixed_PatchType  1\n#define mixed_NumPatches  2\n#define mixed_NumPatchVertices   32\n"),
              std::string::npos);

    s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bPatches = true;
            o.bForceTriToRect = true;
        });
    // The sixteen points still describe a triangle: one side of the rectangle shrinks to corner 2,
    // and the last column, 0, 10, 11, 1, is the edge opposite to it.
    v = LinesOf(s, "tri_PatchControlPoints[] = {\n", "_NULL_ }");
    ASSERT_EQ(v.size(), 6u);
    // The first column is corner2 throughout.
    EXPECT_EQ(v[2], X(2) + X(14) + X(15) + X(0));
    EXPECT_EQ(v[3], X(2) + X(13) + X(18) + X(10));
    EXPECT_EQ(v[4], X(2) + X(14) + X(18) + X(11));
    EXPECT_EQ(v[5], X(2) + X(13) + X(12) + X(1));
}

TEST_F(PatchTest, patch_uvs_run_in_thirds_with_v_flipped)
{
    Add(PatchNode(1, "Quad", {4}));
    for (bool bFixed : {false, true})
    {
        const std::string s = ExportFresh(
            [bFixed](yolexp::HeaderExportOptions &o)
            {
                o.bPatches = true;
                o.bPatchUVs = true;
                o.bFixedPoint = bFixed;
                // Patch UVs have V flipped in the OpenGL layout too, unlike the UVs of a mesh.
                o.bOpenGL = true;
            });
        const std::vector<std::string> v = LinesOf(s, "quad_PatchUVs[] = {\n", "_NULL_ }");
        ASSERT_EQ(v.size(), 6u);
        // Thirds are cut and not rounded in fixed point: 2 / 3 * 65536 is 43690.67 and is written
        // as 43690.
        if (bFixed)
            EXPECT_EQ(v[5], "0,0,  21845,0,  43690,0,  65536,0,  ");
        else
        {
            // The first row runs from corner 0 to corner 1, where V is 0 and becomes 1. V then
            // falls by a third from row to row and reaches 0 in the last.
            EXPECT_EQ(v[2], "0.0000f,1.0000f,  0.3333f,1.0000f,  0.6667f,1.0000f,  1.0000f,1.0000f,  ");
            EXPECT_EQ(v[3], "0.0000f,0.6667f,  0.3333f,0.6667f,  0.6667f,0.6667f,  1.0000f,0.6667f,  ");
            EXPECT_EQ(v[5], "0.0000f,0.0000f,  0.3333f,0.0000f,  0.6667f,0.0000f,  1.0000f,0.0000f,  ");
        }
        EXPECT_NE(s.find("\t/* PatchUVs       */ quad_PatchUVs"), std::string::npos);
    }
}

TEST_F(PatchTest, an_empty_patch_mesh_and_the_mesh_data_beside_the_patches)
{
    // With no patches there is no count to multiply, but the macros and both arrays are still
    // written, so an entry can name them.
    Add(PatchNode(1, "Empty", {}));
    Add(PatchNode(2, "Quad", {4}));
    Add(Triangle(3, "Tri"));
    std::string s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bPatches = true;
            o.bPatchUVs = true;
        });
    EXPECT_NE(s.find("#define empty_NumPatches  0\n#define empty_NumPatchVertices   0\n"), std::string::npos);
    EXPECT_NE(s.find("const float empty_PatchControlPoints[] = {\n_NULL_ }; /* End of empty_PatchControlPoints */"),
              std::string::npos);
    EXPECT_NE(s.find("const float empty_PatchUVs[] = {\n_NULL_ }; /* End of empty_PatchUVs */"), std::string::npos);
    // A triangle mesh is no patch object: its mesh data instead, flagged so.
    EXPECT_NE(s.find("#define tri_Flags      0x00010024\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* Patch type     */ 0,\n"), std::string::npos);

    // Mesh data and patch data: the mesh's Material macro, none of the patch writer's.
    s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bPatches = true;
            o.bPatchMeshData = true;
        });
    EXPECT_NE(s.find("#define quad_Flags      0x00040024\n#define quad_Material   -1\n"), std::string::npos);
    // The array follows the subdivision count at once. On its own the patch writer puts the
    // Material macro between them; here the mesh part has defined it already.
    EXPECT_NE(s.find("#define quad_NumPatchSubdivisions  5\n\nconst float quad_PatchControlPoints"), std::string::npos);
    EXPECT_NE(s.find("\t/* NumVertex      */ quad_NumVertex,\n"), std::string::npos);
    // The cast has no const in this entry, while the entry of a mesh without patches has it.
    EXPECT_NE(s.find("\t/* Strips         */ (unsigned short *)quad_Strips,\n"), std::string::npos);
}

namespace
{
    // A scene of frames 0 to nFrames at 160 ticks a frame.
    void Range(CMaxScene &s, int nFrames)
    {
        // 100 frames end at tick 16000. Frame 0 and the last frame both belong to the range.
        s.tStart = 0;
        s.tEnd = 160 * nFrames;
        s.nTicksPerFrame = 160;
    }

    // A node at p0 at the range's start and at p1 at tick t1.
    SMaxNode Moving(SMaxNode n, const Point3 &p0, const Point3 &p1, TimeValue t1)
    {
        // The first key keeps its default time, so this works only for ranges that start there.
        // Any keys the node had are replaced.
        SMaxTransformKey a, b;
        a.vPos = p0;
        b.t = t1;
        b.vPos = p1;
        n.sTransform.vKeys = {a, b};
        return n;
    }

    size_t Count(const std::string &s, const std::string &sWhat)
    {
        size_t n = 0;
        // Goes on one character after each match, so overlapping matches would count separately.
        for (size_t i = s.find(sWhat); i != std::string::npos; i = s.find(sWhat, i + 1))
            ++n;
        return n;
    }

    // The rotation part of a row for a node that only moves, with the spacing of the animation
    // arrays.
    const char kIdentityRow[] = "1.0000f,0.0000f,0.0000f,  0.0000f,1.0000f,0.0000f,  0.0000f,0.0000f,1.0000f,  ";
} // namespace

TEST_F(PatchTest, animation_frames_rows_and_camera_samples)
{
    Range(Scene(), 100);
    // The start is away from the origin, so rows that held absolute positions instead of the
    // motion since the first sample would not begin with zeros.
    Add(Moving(Triangle(1, "Mover"), Point3(5, 5, 5), Point3(5, 15, 5), 160 * 100));
    SMaxNode camera = Node(2, "Camera", EMaxObject::Camera);
    Add(camera);
    const std::string s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bMeshAnim = true;
            o.bCameraAnim = true;
            o.bCameras = true;
        });
    EXPECT_NE(s.find("#define NUM_FRAMES     100\n"), std::string::npos);
    EXPECT_NE(s.find("#define mover_NumFrames  100\n"), std::string::npos);
    const std::string sRows = Between(s, "mover_pData[] = {", "End of mover_pData");
    // The rows are two more than NumFrames: M000 to M101, one sample beyond the last frame of the
    // range.
    EXPECT_EQ(Count(sRows, "/* M"), 102u);
    // Each row relative to the first: the last frame has moved by (0, 10, 0), written 0, 0, 10.
    EXPECT_NE(sRows.find(std::string("/* M000 */   ") + kIdentityRow + "0.0000f,0.0000f,0.0000f,  \n"),
              std::string::npos);
    EXPECT_NE(sRows.find(std::string("/* M100 */   ") + kIdentityRow + "0.0000f,0.0000f,10.0000f,  \n"),
              std::string::npos);
    EXPECT_NE(s.find("\t/* Pivot          */ 0.0000f,0.0000f,0.0000f,\n\t/* Data           */ mover_pData"),
              std::string::npos);
    // The free camera looks down its own axis: the target (0, -100, 0) in every sample.
    const std::string sTargets = Between(s, "camera_pTarget[] = {", "End of camera_pTarget");
    EXPECT_EQ(Count(sTargets, "0.000000f, -100.000000f, 0.000000f,   "), 102u);
    EXPECT_EQ(Count(Between(s, "camera_pFOV[] = {", "End of camera_pFOV"), "f,   "), 102u);
    // The camera has as many samples as the mesh has rows, but its macro says 101 where the mesh
    // has 100.
    EXPECT_NE(s.find("_NULL_ }; /* End of camera_pFOV */\n\n#define camera_NumFrames  101\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* NumFrames      */ camera_NumFrames,\n\t/* Position       */  camera_pPosition,\n"),
              std::string::npos);
}

TEST_F(PatchTest, one_frame_fixed_point_and_opengl_rows)
{
    Range(Scene(), 1);
    Add(Moving(Triangle(1, "Mover"), Point3(0, 0, 0), Point3(0, 10, 0), 160));
    // Shortens the range to a single frame after the keys are set, so the key at tick 160 lies one
    // frame beyond the end.
    Scene().tEnd = 0;
    std::string s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bMeshAnim = true;
            o.bFixedPoint = true;
            o.bOpenGL = true;
        });
    // NumFrames is 0, yet two rows are written. The second samples tick 160 and shows the whole
    // move: y of 10 becomes z of -10 in the OpenGL layout, times 65536 is -655360.
    EXPECT_NE(s.find("#define mover_NumFrames  0\n"), std::string::npos);
    EXPECT_NE(s.find("const fixed_16 mover_pData[] = {\n/* M000 */   65536,0,0,  0,65536,0,  0,0,65536,  0,0,0,  \n"
                     "/* M001 */   65536,0,0,  0,65536,0,  0,0,65536,  0,0,-655360,  \n\n_NULL_ }"),
              std::string::npos);
}

TEST_F(PatchTest, repeated_bone_names_and_a_cancel_in_the_camera_section)
{
    Range(Scene(), 2);
    Add(Node(1, "Bone01", EMaxObject::Bone));
    // Both nodes would give the same C identifier, and two arrays of one name would not compile;
    // the second gets the suffix _01.
    Add(Node(2, "Bone01", EMaxObject::Bone));
    Add(Node(3, "Camera", EMaxObject::Camera));
    std::string s = ExportFresh([](yolexp::HeaderExportOptions &o) { o.bBones = true; });
    EXPECT_NE(s.find("\n/* Bones 0 */\n\nconst float bone01_pBonesData[] = {\n/* M000 */"), std::string::npos);
    EXPECT_NE(s.find("\n/* Bones 1 */\n\nconst float bone01_01_pBonesData[] = {\n/* M000 */"), std::string::npos);
    // The table must use the changed name too, or both bones would point to the first one's data.
    EXPECT_NE(s.find("\n\n/* BONES 1 */\n\t/* BonesdData     */ bone01_01_pBonesData\n\n\t}; /* End of Bones */"),
              std::string::npos);

    // The first cancel poll is the camera section's for its one camera: the bones are left out too.
    CMaxHost::Get().SetCancelAtPoll(1);
    s = ExportFresh(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bBones = true;
            o.bCameraAnim = true;
        });
    EXPECT_TRUE(m_Exporter.Failed());
    // The section heading is written before the poll and stays in the file.
    EXPECT_NE(s.find(" * CAMERA ANIMATION DATA \n"), std::string::npos);
    EXPECT_EQ(s.find("CameraAnimation[NUM_CAMERAS]"), std::string::npos);
    EXPECT_EQ(s.find("BONES DATA"), std::string::npos);
    // The error line is the last one of the header, so no later section is written after a cancel.
    EXPECT_TRUE(exptest::EndsWith(s, "\n/* ERROR: export cancelled */\n"));
}
