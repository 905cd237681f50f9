// Scene building: welding, triangle clean-up, mesh sharing, node records and the console lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "CaptureSinks.h"
#include "ExportTestUtil.h"
#include "YOLExportMEK.h"

namespace
{
    // The four normals are fixed whatever the positions are. Entries 0 and 3 hold the same vector,
    // so a test that needs a corner to differ by its normal must choose index 1 or 2. Parent and
    // material keep their default of -1.
    CNode MeshNode(int32_t nId, const char *pszName, std::vector<YOLTVECTOR3f> vPositions, std::vector<SFace> vFaces)
    {
        CNode n;
        n.nId = nId;
        n.sName = pszName;
        n.eKind = YOLEXPORT_NODE_MESH;
        n.sGeom.vPositions = std::move(vPositions);
        n.sGeom.vNormals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
        n.sGeom.vFaces = std::move(vFaces);
        return n;
    }

    // For nodes without geometry. The tests pass 7 or 9 as the kind where a node should be neither
    // mesh, light, camera nor bone; such nodes are sorted behind the others and get no object.
    CNode KindNode(int32_t nId, const char *pszName, int32_t eKind)
    {
        CNode n;
        n.nId = nId;
        n.sName = pszName;
        n.eKind = eKind;
        return n;
    }

    // Unit square in the plane z = 0. Faces (0, 1, 2) and (0, 2, 3) cover it and share the corners
    // 0 and 2, so a full weld of the two leaves 4 vertices out of 6 corners.
    const std::vector<YOLTVECTOR3f> kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

    // Keeps the exporter alive as long as the scene that is read through it. Scene() and Mesh()
    // dereference GetScene() without a check, so a test asserts bOk first, and after another Build
    // it calls them again instead of using an earlier reference.
    struct SBuilt
    {
        CMEK mek;
        bool bOk = false;
        const SMEKScene &Scene() { return *mek.GetScene(); }
        const SMEKMesh &Mesh(uint32_t i) { return mek.GetScene()->psMeshes[i]; }
    };

    // The console is cleared first, so the captured lines belong to this build alone and can be
    // compared as a whole. The result is stored rather than asserted, because some tests expect
    // the build to fail.
    void Build(SBuilt &b, const SContent &c, const COptions &o = COptions())
    {
        ClearConsole();
        b.bOk = b.mek.Process(c, o);
    }

    SContent OneMesh(const CNode &n)
    {
        SContent c;
        c.vNodes.push_back(n);
        return c;
    }

} // namespace

// Other tests lean on these defaults: they set only the fields they are about. The identifiers
// start at -1, the value that also stands for "none" in the built scene, and the opacity starts at
// 0, so a material left as it is does not count as opaque.
TEST(ExportContent, records_have_their_defaults)
{
    const SNodeTM tm;
    EXPECT_EQ(tm.qRot.w, 1.0f);
    EXPECT_EQ(tm.qRot.x, 0.0f);
    EXPECT_EQ(tm.sScale.vScale.y, 1.0f);
    EXPECT_EQ(tm.sScale.fStretchAngle, 0.0f);
    YOLTMATRIXf id;
    YOLTMatrixIdentityF(id);
    EXPECT_EQ(memcmp(tm.mMatrix.f, id.f, sizeof(id.f)), 0);
    const CNode n;
    EXPECT_EQ(n.nId, -1);
    EXPECT_EQ(n.nParentId, -1);
    EXPECT_EQ(n.nMaterial, -1);
    EXPECT_EQ(n.sLight.nTargetId, -1);
    EXPECT_EQ(n.sLight.fConstantAtt, 1.0f);
    EXPECT_EQ(n.sLight.fFalloffAngle, 3.1415927f);
    EXPECT_EQ(n.sCamera.nTargetId, -1);
    const SMaterial m;
    EXPECT_EQ(m.fOpacity, 0.0f);
    EXPECT_EQ(m.eBlendSrcRGB, 1);
    EXPECT_EQ(m.eBlendDstA, 0);
    EXPECT_EQ(m.eBlendOpRGB, 0x8006);
    // Copies are deep.
    CNode a = MakeCube(1, "a");
    CNode b = a;
    b.sGeom.vPositions[0].x = 42.0f;
    EXPECT_EQ(a.sGeom.vPositions[0].x, 0.0f);
}

// The whole console output is compared, so an added, lost or reordered line fails the test. During
// GenA the percentage is the share of nodes still to do: with four nodes it runs 100, 75, 50, 25
// and ends at 0. The name "cam %s" must come out unchanged, which shows that names are passed as
// data and not as a format.
TEST(ExportBuild, progress_and_warning_lines_are_exact)
{
    SContent c;
    c.vNodes.push_back(MakeCube(0, "box"));
    CNode lamp = KindNode(1, "lamp", YOLEXPORT_NODE_LIGHT);
    lamp.sLight.nTargetId = 99;
    c.vNodes.push_back(lamp);
    c.vNodes.push_back(KindNode(2, "cam %s", YOLEXPORT_NODE_CAMERA));
    c.vNodes.push_back(KindNode(3, "root", 7));
    SBuilt b;
    Build(b, c);
    ASSERT_TRUE(b.bOk);
    // The warning counts lights, not nodes: the lamp is node 1 but light 0. It is a log line,
    // marked by the leading true, and carries no percentage.
    const std::vector<SConsoleLine> vExpected = {
        {false, 0, "GenA"},       {false, 100, "box"},
        {false, 75, "lamp"},      {false, 50, "cam %s"},
        {false, 25, "root"},      {false, 0, "Complete."},
        {false, 25, "GenB"},      {true, 0, "Warning: The target 99 of light 0 matches no node."},
        {false, 25, "Complete."}, {false, 50, "GenC"},
        {false, 50, "Complete."}, {false, 50, "GenD"},
        {false, 50, "Complete."},
    };
    EXPECT_EQ(ConsoleLines(), vExpected);
    // Mesh nodes first, then lights, cameras and the rest.
    const SMEKScene &s = b.Scene();
    ASSERT_EQ(s.nNodes, 4u);
    EXPECT_STREQ(s.psNodes[0].pszNodeName, "box");
    EXPECT_STREQ(s.psNodes[1].pszNodeName, "lamp");
    EXPECT_STREQ(s.psNodes[2].pszNodeName, "cam %s");
    EXPECT_STREQ(s.psNodes[3].pszNodeName, "root");
    EXPECT_EQ(s.nMeshNodes, 1u);
    // The unmatched target 99 does not fail the build; it is replaced by -1.
    EXPECT_EQ(s.psLights[0].nTarget, -1);
    EXPECT_EQ(s.psNodes[3].nObject, -1);
}

// Sharing looks at the geometry only. Node b is moved to x = 5 and still uses mesh 0, while its
// position key keeps the 5.
TEST(ExportBuild, two_instanced_cubes_share_one_mesh)
{
    SContent c;
    c.vNodes.push_back(MakeCube(0, "a"));
    c.vNodes.push_back(MakeCube(1, "b", 0.00001f)); // within the sharing tolerance
    c.vNodes.push_back(MakeCube(2, "c", 2.0f));
    c.vNodes[1].sTM.vPos = {5, 0, 0};
    SBuilt b;
    Build(b, c);
    ASSERT_TRUE(b.bOk);
    const SMEKScene &s = b.Scene();
    ASSERT_EQ(s.nMeshes, 2u);
    EXPECT_EQ(s.psNodes[0].nObject, 0);
    EXPECT_EQ(s.psNodes[1].nObject, 0);
    EXPECT_EQ(s.psNodes[2].nObject, 1);
    // Flat-shaded cube: four corners per side, two triangles per side.
    EXPECT_EQ(b.Mesh(0).nVertices, 24u);
    EXPECT_EQ(b.Mesh(0).nFaces, 12u);
    EXPECT_EQ(s.psNodes[1].pfPositionKeys[0], 5.0f);
}

// Each case is a face list over five positions with the vertex and face counts expected after the
// build. One table keeps the rules side by side, and the case name is printed when a count is
// wrong.
TEST(ExportBuild, welding_and_triangle_cleanup_cases)
{
    struct SCase
    {
        const char *pszName;
        std::vector<SFace> vFaces;
        bool bNormals;
        uint32_t nVertices;
        uint32_t nFaces;
    };
    // Builds a face from three position indices, a tag and three normal indices. The last three
    // indices stay at -1 in every case, so corners can differ only by position, normal or tag.
    auto f = [](int a, int b, int c, int nTag = 0, int na = 0, int nb = 0, int nc = 0) {
        return SFace{{a, b, c}, nTag, {na, nb, nc}, {-1, -1, -1}};
    };
    // Two counts worked out: with different normals, the second face uses normal 1 at position 0,
    // so that corner splits while position 2 still welds, giving 3 + 2 = 5 vertices. With
    // different tags no corner is shared, giving 3 + 3 = 6. Normal indices 99 and -5 both become
    // the zero normal, so those corners weld again and 4 remain.
    const SCase aCases[] = {
        {"rotated duplicate is one triangle", {f(0, 1, 2), f(1, 2, 0), f(2, 0, 1)}, true, 3, 1},
        {"reversed winding is kept", {f(0, 1, 2), f(0, 2, 1)}, true, 3, 2},
        {"repeated position index is dropped", {f(0, 0, 2), f(0, 1, 2)}, true, 3, 1},
        {"equal positions are dropped", {f(0, 1, 4), f(0, 1, 2)}, true, 3, 1},
        {"shared corners weld", {f(0, 1, 2), f(0, 2, 3)}, true, 4, 2},
        {"different normals split", {f(0, 1, 2), f(0, 2, 3, 0, 1, 0, 0)}, true, 5, 2},
        {"normals ignored when not exported", {f(0, 1, 2), f(0, 2, 3, 0, 1, 0, 0)}, false, 4, 2},
        {"face tags split", {f(0, 1, 2), f(0, 2, 3, 7)}, true, 6, 2},
        {"position index out of range drops the face", {f(0, 1, 9), f(0, 1, 2), f(-1, 1, 2)}, true, 3, 1},
        {"normal index out of range is a zero normal",
         {f(0, 1, 2, 0, 99, 99, 99), f(0, 2, 3, 0, -5, -5, -5)},
         true,
         4,
         2},
    };
    for (const SCase &k : aCases)
    {
        std::vector<YOLTVECTOR3f> vPos = kQuad;
        vPos.push_back({0, 0, 0}); // position 4 equals position 0
        COptions o;
        o.exportNormals = k.bNormals;
        SBuilt b;
        Build(b, OneMesh(MeshNode(0, "m", vPos, k.vFaces)), o);
        ASSERT_TRUE(b.bOk) << k.pszName;
        EXPECT_EQ(b.Mesh(0).nVertices, k.nVertices) << k.pszName;
        EXPECT_EQ(b.Mesh(0).nFaces, k.nFaces) << k.pszName;
    }
}

// Index 9 lies past the quad's last position and -3 below its first. Both are counted in a single
// warning for the node, and the build still succeeds with the remaining face.
TEST(ExportBuild, dropped_faces_are_logged)
{
    SBuilt b;
    Build(b, OneMesh(MeshNode(0, "m", kQuad, {Face(0, 1, 9), Face(0, 1, 2), Face(-3, 1, 2)})));
    ASSERT_TRUE(b.bOk);
    const std::vector<std::string> v = ConsoleTexts();
    EXPECT_NE(std::find(v.begin(), v.end(), "Warning: Dropped 2 faces of 'm' whose position index is out of range."),
              v.end());
}

TEST(ExportBuild, hashed_welding_matches_linear_welding)
{
    // A 7 x 7 grid of quads: 98 faces (hashed) against its first 24 faces (linear).
    CNode grid = MeshNode(0, "grid", {}, {});
    // 8 x 8 points bound the 7 x 7 quads. Unwelded, the 98 triangles would have 294 corners;
    // welded, they must come down to these 64 points.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            grid.sGeom.vPositions.push_back({float(x) * 0.37f, float(y) * 1.3f, 0.0f});
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
        {
            // Index of the quad's first corner; a + 1 is its neighbour in x, a + 8 the one in y
            // and a + 9 the opposite corner. For the last quad, x = y = 6, a is 54 and a + 9 is
            // 63, the last point.
            const int a = y * 8 + x;
            grid.sGeom.vFaces.push_back(SFace{{a, a + 1, a + 9}, 0, {0, 0, 0}, {-1, -1, -1}});
            grid.sGeom.vFaces.push_back(SFace{{a, a + 9, a + 8}, 0, {0, 0, 0}, {-1, -1, -1}});
        }
    SBuilt b;
    Build(b, OneMesh(grid));
    ASSERT_TRUE(b.bOk);
    EXPECT_EQ(b.Mesh(0).nVertices, 64u);
    EXPECT_EQ(b.Mesh(0).nFaces, 98u);
    // Vertices in order of first appearance.
    const float *pf = reinterpret_cast<const float *>(b.Mesh(0).sPosition.pData);
    // The first face is (0, 1, 9), so the third vertex to appear is grid point 9, at x = 1 and y =
    // 1. In order of appearance it sits at index 2, whereas the order of the positions would put
    // point 2 there, with y = 0.
    EXPECT_EQ(pf[3 * 2 + 0], 0.37f);
    EXPECT_EQ(pf[3 * 2 + 1], 1.3f);
}

TEST(ExportBuild, bone_weights_take_no_part_in_welding)
{
    // The second face is redirected from position 0 to its copy at index 4, which has the weight
    // 0.5 instead of 1. If weights took part in welding, there would be 5 vertices. With 4, the
    // corner met first supplies the weight, hence the 1.0 expected below.
    CNode n = MeshNode(0, "m", kQuad, {Face(0, 1, 2), Face(0, 2, 3)});
    n.sGeom.vPositions.push_back({0, 0, 0});
    n.sGeom.vFaces[1].nPos[0] = 4; // same place as position 0, other skin
    SModifier skin;
    skin.sName = "Skin";
    skin.bEnabled = true;
    // One entry for each of the five positions, the added one included; a skin of any other length
    // fails the build.
    for (int i = 0; i < 5; ++i)
        skin.vBoned.push_back(SBonedVtx{{CBoneWeight{10, i == 4 ? 0.5f : 1.0f}}});
    n.vModifiers.push_back(skin);
    SContent c = OneMesh(n);
    c.vNodes.push_back(KindNode(10, "bone", YOLEXPORT_NODE_BONE));
    COptions o;
    o.dwBoneLimit = 0;
    // Integer bone indices let the check below read the data as int32_t.
    o.sVcOptBoneInd.eType = EYOLTDataTypeInt;
    SBuilt b;
    Build(b, c, o);
    ASSERT_TRUE(b.bOk);
    const SMEKMesh &m = b.Mesh(0);
    EXPECT_EQ(m.nVertices, 4u);
    ASSERT_EQ(m.sBoneWeight.nComponents, 1u);
    EXPECT_EQ(reinterpret_cast<const float *>(m.sBoneWeight.pData)[0], 1.0f);
    // The bone's identifier became its node index.
    EXPECT_EQ(reinterpret_cast<const int32_t *>(m.sBoneIdx.pData)[0], 1);
}

// 65538 is the first multiple of 3 above the limit of 65535, so each position is used by exactly
// one face. The x values are 0.37 apart to keep the positions from welding, which could bring the
// count below the limit.
TEST(ExportBuild, oversized_mesh_is_emptied_with_a_warning)
{
    CNode n = MeshNode(0, "big", {}, {});
    for (int i = 0; i < 65538; ++i)
        n.sGeom.vPositions.push_back({float(i) * 0.37f, float(i % 97) * 1.13f, float(i % 13) * 0.71f});
    for (int i = 0; i < 65538; i += 3)
        n.sGeom.vFaces.push_back(Face(i, i + 1, i + 2));
    SContent c = OneMesh(n);
    c.vNodes.push_back(MakeCube(1, "small"));
    SBuilt b;
    Build(b, c);
    ASSERT_TRUE(b.bOk);
    const std::vector<std::string> v = ConsoleTexts();
    EXPECT_NE(
        std::find(v.begin(), v.end(), "Warning: Not exporting mesh data for 'big' as it has more than 65535 vertices."),
        v.end());
    EXPECT_EQ(b.Scene().nNodes, 2u);
    // The node keeps a valid mesh index; only the mesh behind it is empty. The cube after it is
    // built as usual.
    EXPECT_EQ(b.Mesh(uint32_t(b.Scene().psNodes[0].nObject)).nVertices, 0u);
    EXPECT_EQ(b.Mesh(uint32_t(b.Scene().psNodes[1].nObject)).nVertices, 24u);
}

// Frames 10 to 13 are inclusive, so there are 4. Keys that never change collapse to one static
// value with no animation flag. The camera "few" has 2 field of view samples for 4 frames: it gets
// no keys, but unlike short transform data this does not fail the build.
TEST(ExportBuild, unchanging_animation_becomes_static_keys)
{
    CNode still = KindNode(0, "still", 9);
    still.sTM.vPos = {1, 2, 3};
    CNode moving = KindNode(1, "moving", 9);
    for (int i = 0; i < 4; ++i)
    {
        still.vAnim.push_back(still.sTM);
        SNodeTM tm;
        tm.vPos = {float(i), 0, 0};
        moving.vAnim.push_back(tm);
    }
    CNode cam = KindNode(2, "cam", YOLEXPORT_NODE_CAMERA);
    cam.sCamera.fFOV = 0.5f;
    cam.sCamera.vFOV = {0.5f, 0.5f, 0.5f, 0.5f};
    CNode zoom = KindNode(3, "zoom", YOLEXPORT_NODE_CAMERA);
    zoom.sCamera.fFOV = 0.5f;
    zoom.sCamera.vFOV = {0.5f, 0.6f, 0.7f, 0.8f};
    CNode few = KindNode(4, "few", YOLEXPORT_NODE_CAMERA);
    few.sCamera.vFOV = {0.1f, 0.2f};
    SContent c;
    c.nFirstFrame = 10;
    c.nLastFrame = 13;
    c.vNodes = {still, moving, cam, zoom, few};
    COptions o;
    o.exportControllers = true;
    SBuilt b;
    Build(b, c, o);
    ASSERT_TRUE(b.bOk);
    const SMEKScene &s = b.Scene();
    EXPECT_EQ(s.nFrames, 4u);
    const SMEKNode *pStill = nullptr, *pMoving = nullptr;
    // The nodes are looked up by name because the cameras are sorted in front of them, so their
    // input positions do not apply.
    for (uint32_t i = 0; i < s.nNodes; ++i)
    {
        if (strcmp(s.psNodes[i].pszNodeName, "still") == 0)
            pStill = &s.psNodes[i];
        if (strcmp(s.psNodes[i].pszNodeName, "moving") == 0)
            pMoving = &s.psNodes[i];
    }
    ASSERT_TRUE(pStill && pMoving);
    EXPECT_EQ(pStill->dwAnimFlags, 0u);
    EXPECT_EQ(pStill->pfPositionKeys[2], 3.0f);
    EXPECT_EQ(pMoving->dwAnimFlags, uint32_t(MEK_ANIM_POSITION));
    // Three floats per frame: element 9 is x of frame 3.
    EXPECT_EQ(pMoving->pfPositionKeys[9], 3.0f);
    EXPECT_EQ(pMoving->pfMatrixKeys, nullptr);
    EXPECT_EQ(s.psCameras[0].pfFovKeys, nullptr);
    ASSERT_NE(s.psCameras[1].pfFovKeys, nullptr);
    EXPECT_EQ(s.psCameras[1].pfFovKeys[3], 0.8f);
    EXPECT_EQ(s.psCameras[2].pfFovKeys, nullptr);

    // Matrices instead of position, rotation and scale.
    o.exportMatrices = true;
    Build(b, c, o);
    ASSERT_TRUE(b.bOk);
    // Node 0 is now the camera "cam", since the scene has no mesh nodes and cameras come before
    // the other kinds.
    EXPECT_EQ(b.Scene().psNodes[0].pfPositionKeys, nullptr);
    ASSERT_NE(b.Scene().psNodes[0].pfMatrixKeys, nullptr);
    EXPECT_EQ(b.Scene().psNodes[1].dwAnimFlags, 0u); // its matrix is the identity in every frame
}

// Frames 0 to 4 make 5, but the node has 2 samples. In the second half the range 5 to 1 would give
// -3 frames; it counts as 0, and the same 2 samples no longer stop the build.
TEST(ExportBuild, bad_frame_data_is_handled)
{
    CNode n = KindNode(0, "short", 9);
    n.vAnim.resize(2);
    SContent c;
    c.nFirstFrame = 0;
    c.nLastFrame = 4;
    c.vNodes = {n};
    COptions o;
    o.exportControllers = true;
    SBuilt b;
    Build(b, c, o);
    EXPECT_FALSE(b.bOk);
    EXPECT_EQ(ConsoleLines().back().sText, "Error: Node 'short' has 2 transform samples for 5 frames.");

    // A negative frame range counts as no frames.
    c.nFirstFrame = 5;
    c.nLastFrame = 1;
    Build(b, c, o);
    ASSERT_TRUE(b.bOk);
    EXPECT_EQ(b.Scene().nFrames, 0u);
}

// The cube has 8 positions, so 7 skin entries cannot be matched to them. The expected lines end
// with the error: GenA does not report "Complete." and GenB never starts.
TEST(ExportBuild, skin_of_wrong_length_fails_after_gen_a)
{
    CNode n = MakeCube(0, "box");
    SModifier skin;
    skin.sName = "Skin";
    skin.bEnabled = true;
    skin.vBoned.resize(7);
    n.vModifiers.push_back(skin);
    SBuilt b;
    Build(b, OneMesh(n));
    EXPECT_FALSE(b.bOk);
    const std::vector<SConsoleLine> vExpected = {
        {false, 0, "GenA"},
        {false, 100, "box"},
        {true, 0, "Error: The skin of 'box' has 7 vertices for 8 positions."},
    };
    EXPECT_EQ(ConsoleLines(), vExpected);
    // A disabled or other modifier is not a skin.
    n.vModifiers[0].bEnabled = false;
    Build(b, OneMesh(n));
    EXPECT_TRUE(b.bOk);
}

TEST(ExportBuild, materials_blend_unless_exactly_opaque)
{
    SContent c;
    c.vNodes.push_back(MakeCube(0, "box"));
    c.vNodes[0].nMaterial = 1;
    // Only exactly 1 counts as opaque. 1.5 lies above it and NaN compares unequal to everything,
    // so both must blend just like 0.5.
    for (float fOpacity : {1.0f, 0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        SMaterial m;
        m.fOpacity = fOpacity;
        m.sTexture[0] = "wood.png";
        // Eight texture slots are filled with only two different names. The table holds each name
        // once in order of first use, so wood.png is 0 and bump.png is 1; an unused slot gives -1.
        m.sTexture[3] = fOpacity == 1.0f ? "bump.png" : "wood.png";
        c.vMaterials.push_back(m);
    }
    SBuilt b;
    Build(b, c);
    ASSERT_TRUE(b.bOk);
    const SMEKScene &s = b.Scene();
    ASSERT_EQ(s.nMaterials, 4u);
    EXPECT_EQ(s.nTextures, 2u);
    EXPECT_STREQ(s.psTextures[1].pszFile, "bump.png");
    EXPECT_EQ(s.psMaterials[0].anTextures[3], 1);
    EXPECT_EQ(s.psMaterials[1].anTextures[3], 0);
    EXPECT_EQ(s.psMaterials[0].anTextures[1], -1);
    EXPECT_EQ(s.psMaterials[0].pszMaterialName, nullptr);
    EXPECT_EQ(s.psMaterials[0].dwMaterialFlags, 0u);
    EXPECT_EQ(s.psMaterials[0].eSrcColourBlend, EMEKBlendFuncOne);
    for (uint32_t i = 1; i < 4; ++i)
    {
        EXPECT_EQ(s.psMaterials[i].dwMaterialFlags, uint32_t(MEK_MATERIAL_BLEND_ENABLED));
        EXPECT_EQ(s.psMaterials[i].eSrcAlphaBlend, EMEKBlendFuncSrcAlpha);
        EXPECT_EQ(s.psMaterials[i].eDstColourBlend, EMEKBlendFuncOneMinusSrcAlpha);
        EXPECT_EQ(s.psMaterials[i].eColourBlendOp, EMEKBlendOpAdd);
    }
    EXPECT_EQ(s.psNodes[0].nMaterial, 1);

    // No materials exported: no index may point into them.
    COptions o;
    o.exportMaterials = false;
    Build(b, c, o);
    ASSERT_TRUE(b.bOk);
    EXPECT_EQ(b.Scene().nMaterials, 0u);
    EXPECT_EQ(b.Scene().psNodes[0].nMaterial, -1);

    // Four materials give the valid indices 0 to 3. Index 9 becomes -1 with a warning instead of
    // failing the build.
    c.vNodes[0].nMaterial = 9;
    Build(b, c);
    ASSERT_TRUE(b.bOk);
    EXPECT_EQ(b.Scene().psNodes[0].nMaterial, -1);
    const std::vector<std::string> v = ConsoleTexts();
    EXPECT_NE(std::find(v.begin(), v.end(), "Warning: The material 9 of node 'box' does not exist."), v.end());
}

// The identifiers 40, 50 and 60 are neither indices nor in output order. After sorting, box is
// node 0, cam is node 1 and root is node 2, so references must be translated after the order is
// settled.
TEST(ExportBuild, identifiers_become_node_indices_or_none)
{
    SContent c;
    CNode cube = MakeCube(50, "box");
    cube.nParentId = 40;
    c.vNodes.push_back(KindNode(40, "root", 9));
    c.vNodes.push_back(cube);
    CNode cam = KindNode(60, "cam", YOLEXPORT_NODE_CAMERA);
    cam.sCamera.nTargetId = 50;
    cam.nParentId = 77;
    c.vNodes.push_back(cam);
    SBuilt b;
    Build(b, c);
    ASSERT_TRUE(b.bOk);
    const SMEKScene &s = b.Scene();
    EXPECT_EQ(s.psNodes[0].nParent, 2); // box under root, which comes last
    EXPECT_EQ(s.psCameras[0].nTarget, 0);
    EXPECT_EQ(s.psNodes[1].nParent, -1);
    const std::vector<std::string> v = ConsoleTexts();
    EXPECT_NE(std::find(v.begin(), v.end(), "Warning: The parent 77 of node 'cam' matches no node."), v.end());

    // Without geometry the mesh node is gone, and so is the parent its children named.
    COptions o;
    o.exportGeom = false;
    // Root now names the box as its parent. With the box left out, cam is node 0 and root is node
    // 1, and both references to identifier 50 must end as -1.
    c.vNodes[0].nParentId = 50;
    Build(b, c, o);
    ASSERT_TRUE(b.bOk);
    EXPECT_EQ(b.Scene().nNodes, 2u);
    EXPECT_EQ(b.Scene().psNodes[1].nParent, -1);
    EXPECT_EQ(b.Scene().psCameras[0].nTarget, -1);
}

// Write tests for a completely built scene before it touches the path, so besides the messages the
// test checks that no file appears, neither before the first build nor after a failed one.
TEST(ExportBuild, write_without_a_built_scene_fails)
{
    const CTempDir tempDir;
    const std::string &sDir = tempDir.Path();
    const std::string sPath = sDir + "/none.mek";
    CMEK mek;
    ClearConsole();
    EXPECT_FALSE(mek.Write(sPath.c_str(), COptions(), "test"));
    const std::vector<SConsoleLine> vExpected = {{false, 75, "Save"},
                                                 {false, 99, "File write failed!"},
                                                 {false, 99, "Error: " + sPath + ": no model was built"}};
    EXPECT_EQ(ConsoleLines(), vExpected);
    EXPECT_EQ(access(sPath.c_str(), F_OK), -1);

    // Nor after a failed build.
    CNode n = MakeCube(0, "box");
    // An enabled skin without entries for a cube of 8 positions makes Process fail.
    n.vModifiers.push_back(SModifier{"Skin", 0, true, {}});
    EXPECT_FALSE(mek.Process(OneMesh(n), COptions()));
    EXPECT_FALSE(mek.Write(sPath.c_str(), COptions(), "test"));
    EXPECT_EQ(access(sPath.c_str(), F_OK), -1);
}

TEST(ExportBuild, invalid_options_are_rejected)
{
    COptions o;
    o.sVcOptPos.eType = 0;
    SBuilt b;
    Build(b, OneMesh(MakeCube(0, "box")), o);
    EXPECT_FALSE(b.bOk);
    // A single line means the options are refused before the first progress line is sent.
    ASSERT_EQ(ConsoleLines().size(), 1u);
    EXPECT_TRUE(ConsoleLines()[0].bLog);
}

TEST(ExportBuild, bone_geometry_is_a_mesh_only_when_asked_for)
{
    CNode bone = MakeCube(7, "bonebox");
    bone.eKind = YOLEXPORT_NODE_BONE;
    SContent c;
    c.vNodes = {KindNode(1, "root", 9), bone};
    // When bone geometry is asked for, the bone counts as a mesh node and so disappears with
    // exportGeom off, leaving 1 node. When it is not, the bone stays a plain node whatever
    // exportGeom says, so both of those rows expect 2 nodes and no mesh.
    const struct
    {
        bool bGeom;
        bool bBoneGeometry;
        uint32_t nNodes;
        uint32_t nMeshNodes;
    } aCases[] = {{true, false, 2, 0}, {true, true, 2, 1}, {false, true, 1, 0}, {false, false, 2, 0}};
    for (const auto &k : aCases)
    {
        COptions o;
        o.exportGeom = k.bGeom;
        o.exportBoneGeometry = k.bBoneGeometry;
        SBuilt b;
        Build(b, c, o);
        ASSERT_TRUE(b.bOk);
        EXPECT_EQ(b.Scene().nNodes, k.nNodes) << k.bGeom << k.bBoneGeometry;
        EXPECT_EQ(b.Scene().nMeshNodes, k.nMeshNodes) << k.bGeom << k.bBoneGeometry;
        EXPECT_EQ(b.Scene().nMeshes, k.nMeshNodes);
    }
}
