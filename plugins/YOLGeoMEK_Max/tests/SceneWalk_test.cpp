// The scene walk: node order and identity, names, transforms and animation, the coordinate systems,
// meshes, skins, materials, cameras and lights.
#include <cmath>

#include "IGameSceneWalker.h"
#include "MaxPluginFixture.h"

namespace
{
    using namespace maxtest;

    // Builds small scenes in the simulated host, walks them with CSceneWalker under chosen options
    // and checks the content record the walk fills. Nodes go in through Add, with keys in ticks
    // and transforms relative to the parent, and come out of Walk as an SContent that no longer
    // needs the scene. Beside the result, the tests read what the walk leaves with the host and
    // the log: calls, progress, debug lines and warnings. These records pile up over several walks
    // in one test unless they are cleared. A frame is 160 ticks throughout.
    const float kPi = 3.14159265f;

    // Adds nothing to the base fixture; it only gives these tests a suite name of their own.
    class SceneWalk : public MaxPluginTest
    {
    };

    // The mesh is the flat quad with four vertices and two triangles, which is why the tests
    // expect four positions from each of these nodes.
    SMaxNode Box(int nId, const char *pszName, int nParent)
    {
        SMaxNode n = Node(nId, pszName, nParent, EMaxObject::Mesh);
        n.sObject.sMesh = Quad();
        return n;
    }

    // The decomposition's rotation of a stored matrix, with w made positive.
    YOLTQUATERNIONf RotationOf(const YOLTMATRIXf &m)
    {
        // The stored matrix has four rows of four floats. The first three of each row are used,
        // and the last row, from index 12, is the translation.
        const Matrix3 m3(Point3(m.f[0], m.f[1], m.f[2]), Point3(m.f[4], m.f[5], m.f[6]),
                         Point3(m.f[8], m.f[9], m.f[10]), Point3(m.f[12], m.f[13], m.f[14]));
        AffineParts ap;
        decomp_affine(m3, &ap);
        // A quaternion and its negative describe the same rotation, so both sides of a comparison
        // need the same sign before their components can be compared.
        const float s = ap.q.w < 0 ? -1.0f : 1.0f;
        return YOLTQUATERNIONf{s * ap.q.x, s * ap.q.y, s * ap.q.z, s * ap.q.w};
    }

    YOLTQUATERNIONf Positive(const YOLTQUATERNIONf &q)
    {
        // The same sign rule as in RotationOf, applied to a rotation taken from the export.
        const float s = q.w < 0 ? -1.0f : 1.0f;
        return YOLTQUATERNIONf{s * q.x, s * q.y, s * q.z, s * q.w};
    }

    void ExpectNear(const YOLTQUATERNIONf &a, const YOLTQUATERNIONf &b)
    {
        // Expects both arguments with a positive w; two equal rotations of opposite sign would
        // fail here.
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
        EXPECT_NEAR(a.w, b.w, 1e-5f);
    }
} // namespace

TEST_F(SceneWalk, a_group_of_two_boxes_gives_the_group_then_its_boxes_with_host_ids)
{
    // The ids are deliberately not in rising order. Box02 has the lowest id but comes last, so the
    // walk neither sorts by id nor numbers the nodes anew.
    Add(Node(7, "Group01"));
    Add(Box(12, "Box01", 7));
    Add(Box(3, "Box02", 7));
    const SContent c = Walk(COptions());
    ASSERT_EQ(c.vNodes.size(), 3u);
    EXPECT_EQ(c.vNodes[0].nId, 7);
    EXPECT_EQ(c.vNodes[0].nParentId, -1);
    // A kind of -1 marks a plain node, one that has a transform but no mesh, bone, camera or
    // light.
    EXPECT_EQ(c.vNodes[0].eKind, -1);
    EXPECT_EQ(c.vNodes[1].nId, 12);
    EXPECT_EQ(c.vNodes[2].nId, 3);
    EXPECT_EQ(c.vNodes[1].nParentId, 7);
    EXPECT_EQ(c.vNodes[2].nParentId, 7);
    EXPECT_EQ(c.vNodes[1].eKind, YOLEXPORT_NODE_MESH);
    EXPECT_STREQ(c.vNodes[1].sName.c_str(), "Box01");

    // Progress: a third per node, with the node's name as written.
    std::vector<std::string> vTitles;
    // Percent and title are joined into one text, so a single comparison covers order, values and
    // names.
    for (const SMaxProgress &p : CMaxHost::Get().Progress())
        vTitles.push_back(std::to_string(p.nPercent) + " " + p.sTitle);
    // The percentage is rounded down: one of three nodes gives 33, two give 66, and the last
    // reaches 100. The first entry is reported before any node.
    const std::vector<std::string> vExpected = {"0 Exporting...", "33 Group01", "66 Box01", "100 Box02"};
    EXPECT_EQ(vTitles, vExpected);
}

TEST_F(SceneWalk, names_keep_neither_blanks_nor_punctuation_and_are_cut_to_255_characters)
{
    const struct
    {
        // The case of 254 letters followed by "!cd" fixes the order of the steps. The name is cut
        // to its first 255 characters, the last of which is the exclamation mark, and only then
        // filtered, so 254 letters remain and "cd" never gets in.
        std::string sHost;
        std::string sExported;
    } aCases[] = {
        {"Box 01!", "Box01"},
        {"My-Box (1)", "MyBox1"},
        {"100%_done\tnow", "100donenow"},
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(254, 'b') + "!cd", std::string(254, 'b')},
        {"", ""},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(yolgeomek_e::ExportNodeName(c.sHost.c_str()), c.sExported) << c.sHost;
    // The percent signs check that a node name is never used as a format string, where %s and %n
    // would reach for arguments that do not exist.
    Add(Node(1, "%s %n Box 01!"));
    const SContent c = Walk(COptions());
    EXPECT_STREQ(c.vNodes[0].sName.c_str(), "snBox01");
    // The user sees the name as it is in the scene; only the exported name is filtered.
    EXPECT_EQ(CMaxHost::Get().Progress().back().sTitle, "%s %n Box 01!");
}

TEST_F(SceneWalk, the_static_frame_is_one_time_for_everything_and_frames_are_sampled_at_their_own_times)
{
    // x = time / 10 over the whole range; a camera whose field of view changes with time as well.
    Scene().tStart = 0;
    // 480 ticks are three frames after frame 0, so four frames are sampled.
    Scene().tEnd = 480;
    SMaxNode n = Node(1, "mover");
    n.sTransform.vKeys = {Key(0, Point3(0, 0, 0)), Key(480, Point3(48, 0, 0))};
    SMaxNode camera = Node(2, "Camera01", -1, EMaxObject::Camera);
    // Falls evenly from 90 to 45 degrees over the range, measured across the width of the picture.
    camera.sObject.sCamera.sFov.vKeys = {{0, kPi / 2}, {480, kPi / 4}};
    Add(n);
    Add(camera);
    COptions o;
    // Counted in frames: frame 2 is tick 320, where x is 32.
    o.staticFrame = 2;
    // Without this option only the static frame would matter; the samples in vAnim need it.
    o.exportControllers = true;
    const SContent c = Walk(o);
    const CNode &node = c.vNodes[0];
    EXPECT_FLOAT_EQ(node.sTM.vPos.x, 32.0f); // frame 2 (tick 320), not tick 2
    // At tick 320 two thirds of the way is done: 90 - 30 = 60 degrees across, which is then
    // converted for a 640 by 480 picture.
    EXPECT_NEAR(Find(c, 2)->sCamera.fFOV,
                yolgeomek_e::VerticalFieldOfView(kPi / 2 - 320.0f / 480.0f * kPi / 4, 640, 480), 1e-5f);
    EXPECT_EQ(c.nFirstFrame, 0);
    EXPECT_EQ(c.nLastFrame, 3);
    ASSERT_EQ(node.vAnim.size(), 4u);
    for (size_t f = 0; f < 4; ++f)
        EXPECT_FLOAT_EQ(node.vAnim[f].vPos.x, 16.0f * float(f)) << "frame " << f;
    // The third call of the walk, after the coordinate system and the initialisation. The host is
    // given the frame number, not the tick.
    EXPECT_EQ(CMaxHost::Get().Calls()[2], "SetStaticFrame 2");

    // A range that starts and ends between frames samples the content's frames at their own times, each once.
    Scene().tStart = 80;
    // Ticks 80 and 400 lie at frames 0.5 and 2.5, and both ends round down, to 0 and 2. The
    // samples are taken at ticks 0, 160 and 320, not at 80, 240 and 400, so x is again 0, 16 and
    // 32.
    Scene().tEnd = 400;
    const SContent d = Walk(o);
    EXPECT_EQ(d.nFirstFrame, 0);
    EXPECT_EQ(d.nLastFrame, 2);
    ASSERT_EQ(d.vNodes[0].vAnim.size(), 3u);
    for (size_t f = 0; f < 3; ++f)
        EXPECT_FLOAT_EQ(d.vNodes[0].vAnim[f].vPos.x, 16.0f * float(f)) << "frame " << f;
}

TEST_F(SceneWalk, transforms_are_relative_to_the_parent_and_mirrors_keep_their_sign)
{
    SMaxNode parent = Node(1, "parent"), child = Node(2, "child", 1), mirror = Node(3, "mirror");
    // The parent is moved and turned by 90 degrees, so a child exported in world coordinates would
    // end up at (15, 0, 0) and fail the checks on y.
    parent.sTransform.vKeys = {Key(0, Point3(10, 0, 0), QFromAngAxis(kPi / 2, Point3(0, 0, 1)))};
    child.sTransform.vKeys = {Key(0, Point3(0, 5, 0), Quat(), Point3(2, 2, 2))};
    mirror.sTransform.vKeys = {Key(0, Point3(), Quat(), Point3(-1, 1, 1))};
    Add(parent);
    Add(child);
    Add(mirror);
    const SContent c = Walk(COptions());
    const CNode &ch = *Find(c, 2);
    EXPECT_NEAR(ch.sTM.vPos.y, 5.0f, 1e-4f);
    EXPECT_NEAR(ch.sTM.sScale.vScale.x, 2.0f, 1e-4f);
    // Index 13 is y in the translation row, so the matrix has to agree with the separate position.
    EXPECT_NEAR(ch.sTM.mMatrix.f[13], 5.0f, 1e-4f);
    EXPECT_EQ(ch.sTM.mMatrix.f[15], 1.0f);
    const CNode &m = *Find(c, 3);
    // A decomposition may put the minus sign on any axis and make up for it in the rotation. Only
    // the sign of the product is certain, so the product is checked instead of x alone.
    const float fDeterminantSign = m.sTM.sScale.vScale.x * m.sTM.sScale.vScale.y * m.sTM.sScale.vScale.z;
    EXPECT_NEAR(fDeterminantSign, -1.0f, 1e-4f);
}

TEST_F(SceneWalk, directx_inverts_every_rotation_and_opengl_keeps_the_hosts)
{
    SMaxNode n = Node(1, "turned");
    // The three coordinates differ, so a swapped or negated axis shows at once.
    n.sTransform.vKeys = {Key(0, Point3(1, 2, 3), QFromAngAxis(0.5f, Point3(0, 1, 0)))};
    Add(n);
    // From (1, 2, 3), DirectX swaps y and z to give (1, 3, 2), OpenGL also negates the new z to
    // give (1, 3, -2), and the host's own system leaves the point as it is.
    const struct
    {
        int cS;
        const char *pszName;
        const char *pszCall;
        YOLTVECTOR3f vPos;
    } aCases[] = {
        {1, "directx", "SetCoordSystem D3D", {1, 3, 2}},
        {2, "opengl", "SetCoordSystem OpenGL", {1, 3, -2}},
        {0, "3dsmax", "SetCoordSystem max", {1, 2, 3}},
    };
    for (const auto &s : aCases)
    {
        // The call list is read from its start below, so the calls of the previous case have to go
        // first.
        CMaxHost::Get().ClearRecords();
        COptions o;
        o.cS = s.cS;
        const SContent c = Walk(o);
        EXPECT_STREQ(c.sCoordSystem.c_str(), s.pszName);
        // The system must be set before anything else is asked of the host, as positions and
        // matrices are delivered in it.
        EXPECT_EQ(CMaxHost::Get().Calls()[0], s.pszCall);
        const SNodeTM &tm = c.vNodes[0].sTM;
        EXPECT_NEAR(tm.vPos.x, s.vPos.x, 1e-5f);
        EXPECT_NEAR(tm.vPos.y, s.vPos.y, 1e-5f);
        EXPECT_NEAR(tm.vPos.z, s.vPos.z, 1e-5f);
        // The matrix stays as the host delivers it, in the export's system; the rotation is its own, inverted
        // for DirectX, whose model keeps its rotations so.
        YOLTQUATERNIONf q = RotationOf(tm.mMatrix);
        // For a unit quaternion, negating x, y and z gives the inverse. w keeps its sign, so the
        // value can still be compared with the output of Positive.
        if (s.cS == 1)
            q = YOLTQUATERNIONf{-q.x, -q.y, -q.z, q.w};
        ExpectNear(Positive(tm.qRot), q);
    }
}

TEST_F(SceneWalk, meshes_come_in_object_space_with_colours_tags_and_map_channels)
{
    SMaxNode n = Box(1, "box", -1);
    // Moved and turned, so that object space and world space give different positions for the same
    // vertex.
    n.sTransform.vKeys = {Key(0, Point3(5, 0, 0), QFromAngAxis(kPi / 2, Point3(0, 0, 1)))};
    SMaxMesh &m = n.sObject.sMesh;
    // Two colours but three alphas: the lists need not be equally long, and the export must cover
    // the longer one.
    m.vColours = {Point3(1, 0, 0), Point3(0, 1, 0)};
    m.vAlphas = {0.5f, 0.25f, 0.75f};
    m.vFaces[1].nMatId = 4;
    m.vFaces[0].anColour = {{0, 1, 2}};
    // A copy of the map channel under number 0, put in front of the real one. After the insertion
    // the real channel is at index 1, which the next change relies on.
    SMaxMapChannel colourChannel = m.vChannels[0];
    colourChannel.nChannel = 0;
    m.vChannels.insert(m.vChannels.begin(), colourChannel);
    m.vChannels[1].vFaces.pop_back(); // the second face has no map indices
    Add(n);
    COptions o;
    o.exportVertexColor = true;
    const SContent c = Walk(o);
    const SGeomData &g = c.vNodes[0].sGeom;
    ASSERT_EQ(g.vPositions.size(), 4u);
    // Vertex 1 is still at (1, 0, 0), without the node's move of 5 units or its turn.
    EXPECT_NEAR(g.vPositions[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(g.vPositions[1].y, 0.0f, 1e-5f);
    ASSERT_EQ(g.vNormals.size(), 1u);
    EXPECT_NEAR(g.vNormals[0].z, 1.0f, 1e-5f);
    // Three entries, as many as there are alphas; the third has no colour of its own.
    ASSERT_EQ(g.vColours.size(), 3u);
    EXPECT_EQ(g.vColours[1].y, 1.0f);
    EXPECT_EQ(g.vColours[1].w, 0.25f);
    EXPECT_EQ(g.vColours[2].x, 1.0f); // alpha only: white
    EXPECT_EQ(g.vColours[2].w, 0.75f);
    EXPECT_EQ(g.vFaces[0].nColour[2], 2);
    // The host's material id of a face is exported as its tag.
    EXPECT_EQ(g.vFaces[1].nFaceTag, 4);
    EXPECT_EQ(g.vFaces[1].nNormal[0], 0);
    // Channel 0 holds the colours and is skipped.
    ASSERT_EQ(g.vChannels.size(), 1u);
    EXPECT_EQ(g.vChannels[0].vFaceIdx[0].nIdx[2], 2);
    // The face stays in the list with -1 as its index, so map faces and mesh faces keep the same
    // numbering.
    EXPECT_EQ(g.vChannels[0].vFaceIdx[1].nIdx[0], -1);

    // World space, no normals, no colours: the faces refer to none.
    o.exportObjectSpace = false;
    o.exportNormals = false;
    o.exportVertexColor = false;
    const SContent cWorld = Walk(o);
    const SGeomData &w = cWorld.vNodes[0].sGeom;
    // The turn takes (1, 0, 0) to (0, -1, 0) and the move adds 5 to x, which gives (5, -1, 0).
    EXPECT_NEAR(w.vPositions[1].x, 5.0f, 1e-5f);
    EXPECT_NEAR(w.vPositions[1].y, -1.0f, 1e-5f);
    EXPECT_TRUE(w.vNormals.empty());
    // The index must be -1 and not the host's 0, which would point into an empty list.
    EXPECT_EQ(w.vFaces[0].nNormal[0], -1);
    EXPECT_EQ(w.vFaces[0].nColour[0], -1);
}

TEST_F(SceneWalk, unhandled_objects_and_meshes_without_exportGeom_are_plain_nodes_while_bones_keep_their_mesh)
{
    SMaxNode unsupported = Box(2, "unsupported", -1);
    // The object still says it is a mesh and holds one; the flag alone must be enough to make it a
    // plain node.
    unsupported.sObject.bSupported = false;
    SMaxNode bone = Box(3, "bone", -1);
    // A bone that has the same quad as the mesh nodes, to compare how the two are treated once
    // geometry is off.
    bone.sObject.eKind = EMaxObject::Bone;
    SMaxNode helper = Node(4, "helper", -1, EMaxObject::Helper);
    Add(Box(1, "box", -1));
    Add(unsupported);
    Add(bone);
    Add(helper);
    Add(Node(5, "spline", -1, EMaxObject::Spline));
    COptions o;
    SContent c = Walk(o);
    EXPECT_EQ(Find(c, 1)->eKind, YOLEXPORT_NODE_MESH);
    EXPECT_EQ(Find(c, 2)->eKind, -1);
    EXPECT_EQ(Find(c, 3)->eKind, YOLEXPORT_NODE_BONE);
    EXPECT_EQ(Find(c, 3)->sGeom.vPositions.size(), 4u);
    // A helper is exported as a bone as well, only without any faces.
    EXPECT_EQ(Find(c, 4)->eKind, YOLEXPORT_NODE_BONE);
    EXPECT_TRUE(Find(c, 4)->sGeom.vFaces.empty());
    EXPECT_EQ(Find(c, 5)->eKind, -1);

    // Geometry off takes the mesh away from ordinary objects, which also lose their kind. The bone
    // keeps both its kind and its four vertices.
    o.exportGeom = false;
    c = Walk(o);
    EXPECT_EQ(Find(c, 1)->eKind, -1);
    EXPECT_TRUE(Find(c, 1)->sGeom.vPositions.empty());
    EXPECT_EQ(Find(c, 3)->eKind, YOLEXPORT_NODE_BONE);
    EXPECT_EQ(Find(c, 3)->sGeom.vPositions.size(), 4u);
}

TEST_F(SceneWalk, skins_name_their_record_Skin_and_leave_vertices_without_bones_empty)
{
    SMaxNode n = Node(1, "skinned", -1, EMaxObject::Mesh);
    SMaxModifier sSkin;
    // The host's name for the modifier must not reach the export, which always calls a skin record
    // "Skin".
    sSkin.sName = "Haut";
    sSkin.bSkin = true;
    // Three sorts of vertices: 0 to 2 name only the bone -1, meaning none; odd ones from 3 hang on
    // bone 10 alone; even ones from 4 are blended and have a -1 entry in the middle.
    for (int i = 0; i < 120; ++i)
    {
        n.sObject.sMesh.vVerts.push_back(Point3(float(i), 0, 0));
        SMaxSkinVertex v;
        if (i < 3)
            v.vBones = {{-1, 1.0f}};
        else if (i % 2)
            v.vBones = {{10, 1.0f}};
        else
        {
            v.bRigid = false;
            // The weights add up to 1.5 on purpose. Dropping the -1 entry must not make the walk
            // scale the others.
            v.vBones = {{10, 0.25f}, {-1, 0.5f}, {11, 0.75f}};
        }
        sSkin.vVerts.push_back(v);
    }
    // The same skin with bSkinModifier off. It is exported the same way, except that nReserved
    // becomes 1.
    SMaxModifier sOther = sSkin;
    sOther.bSkinModifier = false;
    n.sObject.vModifiers = {SMaxModifier{"Bend", false, true, {}}, sSkin, sOther};
    Add(n);
    COptions o;
    o.exportSkin = true;
    const SContent c = Walk(o);
    const std::vector<SModifier> &v = c.vNodes[0].vModifiers;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_STREQ(v[0].sName.c_str(), "Bend");
    // Bend is not a skin, so it is listed but not enabled. Its place is kept, and the positions
    // match the host's modifier list.
    EXPECT_FALSE(v[0].bEnabled);
    EXPECT_STREQ(v[1].sName.c_str(), "Skin");
    EXPECT_TRUE(v[1].bEnabled);
    EXPECT_EQ(v[1].nReserved, 0);
    EXPECT_EQ(v[2].nReserved, 1);
    // One entry for each mesh vertex, including those without a bone, so the index into vBoned is
    // the vertex index.
    ASSERT_EQ(v[1].vBoned.size(), 120u);
    EXPECT_TRUE(v[1].vBoned[0].vWeights.empty());
    ASSERT_EQ(v[1].vBoned[3].vWeights.size(), 1u);
    EXPECT_EQ(v[1].vBoned[3].vWeights[0].nBone, 10);
    EXPECT_EQ(v[1].vBoned[3].vWeights[0].fWeight, 1.0f);
    ASSERT_EQ(v[1].vBoned[4].vWeights.size(), 2u);
    // Bone 11 was third in the host's list and moves up to second, with its weight of 0.75
    // unchanged.
    EXPECT_EQ(v[1].vBoned[4].vWeights[1].nBone, 11);
    EXPECT_EQ(v[1].vBoned[4].vWeights[1].fWeight, 0.75f);
    // Vertices without a bone are counted by the content check, not here.
    EXPECT_TRUE(yolgeomek::LogText().empty());

    // Without exportSkin the list is sized, nothing more.
    yolgeomek::ClearLog();
    const SContent d = Walk(COptions());
    ASSERT_EQ(d.vNodes[0].vModifiers.size(), 3u);
    EXPECT_FALSE(d.vNodes[0].vModifiers[1].bEnabled);
    EXPECT_TRUE(d.vNodes[0].vModifiers[1].vBoned.empty());
    EXPECT_TRUE(yolgeomek::LogText().empty());
}

TEST_F(SceneWalk, materials_take_their_properties_and_textures_by_map_slot)
{
    SMaxMaterial m;
    m.sName = "Wood";
    m.vDiffuse = Point3(0.5f, 0.25f, 0.125f);
    m.fOpacity = 0.5f;
    m.fGlossiness = 0.3f;
    m.fSpecularLevel = 0.7f;
    // Twelve slots, 0 to 11, with both kinds of path separator in each path. Only the file name
    // after the last separator may remain.
    for (int nSlot = 0; nSlot <= 11; ++nSlot)
        m.vMaps.push_back(SMaxMap{nSlot, "C:\\maps\\sub/slot" + std::to_string(nSlot) + ".tga", true});
    // A second map for slot 1 with its last flag off. It must neither replace slot1.tga nor be
    // counted among the maps that were not recognised.
    m.vMaps.push_back(SMaxMap{1, "ignored.tga", false});
    SMaxMaterial multi;
    multi.sName = "Multi";
    multi.bMulti = true;
    // Set to white so that the test can tell whether a multi-material's own value is used, which
    // it must not be.
    multi.vDiffuse = Point3(1, 1, 1);
    Scene().vMaterials = {m, multi};
    SMaxNode n = Node(1, "box");
    // The node refers to its material by position in the list, so both materials have to be
    // exported in the host's order.
    n.nMaterial = 1;
    Add(n);
    const SContent c = Walk(COptions());
    ASSERT_EQ(c.vMaterials.size(), 2u);
    EXPECT_EQ(c.vNodes[0].nMaterial, 1);
    const SMaterial &r = c.vMaterials[0];
    EXPECT_EQ(r.fDiffuse[1], 0.25f);
    EXPECT_EQ(r.fAmbient[0], 150.0f / 255.0f); // missing: a new material's
    EXPECT_EQ(r.fOpacity, 0.5f);
    EXPECT_EQ(r.fShininess, 0.3f);
    EXPECT_EQ(r.fShininessStrength, 0.7f);
    // Texture record i holds the map of this slot.
    const int aSlotOfTexture[] = {1, 0, 2, 4, 8, 5, 3, 6, 9, 10};
    // Slots 7 and 11 are missing from the table: the model has no record for them, and they are
    // the two in the debug line below.
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(r.sTexture[i].c_str(), ("slot" + std::to_string(aSlotOfTexture[i]) + ".tga").c_str()) << i;
    // A multi-material gives no value of its own: it is a new material, visible.
    EXPECT_STREQ(c.vMaterials[1].sName.c_str(), "Multi");
    // The default grey of 150/255, about 0.588, and not the white that was set above.
    EXPECT_EQ(c.vMaterials[1].fDiffuse[0], 150.0f / 255.0f);
    EXPECT_EQ(c.vMaterials[1].fOpacity, 1.0f);
    // One warning for each material, naming only the values that were missing. Wood lacks two,
    // while the multi-material lacks all six.
    EXPECT_EQ(yolgeomek::LogText(),
              "Warning: The host cannot give the ambient colour and specular colour of material 'Wood'; each is "
              "written as a new material's: (0.588235, 0.588235, 0.588235) and (0.898039, 0.898039, 0.898039).\n"
              "Warning: The host cannot give the diffuse colour, ambient colour, specular colour, opacity, glossiness "
              "and specular level of material 'Multi'; each is written as a new material's: (0.588235, 0.588235, "
              "0.588235), (0.588235, 0.588235, 0.588235), (0.898039, 0.898039, 0.898039), 1, 0.1 and 0.\n");
    // Unrecognised textures go to the debug output, not to the log the user reads, and are counted
    // once per material.
    EXPECT_EQ(CMaxHost::Get().DebugLines(),
              std::vector<std::string>{"WARN: while exporting textures of 'Wood', 2 were not recognised.\n"});

    COptions o;
    o.exportMaterials = false;
    EXPECT_TRUE(Walk(o).vMaterials.empty());
}

TEST_F(SceneWalk, cameras_have_a_vertical_field_of_view_per_frame_and_lights_their_type_and_target)
{
    Scene().tStart = 0;
    // Three frames: 0, 1 and 2.
    Scene().tEnd = 320;
    Scene().nRenderWidth = 640;
    Scene().nRenderHeight = 480;
    SMaxNode camera = Node(1, "Camera01", -1, EMaxObject::Camera), target = Node(2, "Camera01.Target");
    camera.sObject.sCamera.sFov.vKeys = {{0, kPi / 2}, {320, kPi / 3}};
    // Tick 160 is frame 1, exactly between the two frames that can be read.
    camera.sObject.sCamera.sFov.vUnreadable = {160};
    camera.sObject.sCamera.nTargetId = 2;
    camera.sObject.sCamera.fNear = 2.0f;
    camera.sObject.sCamera.fFar = 300.0f;
    SMaxNode spot = Node(3, "Spot01", -1, EMaxObject::Light), sun = Node(4, "Sun", -1, EMaxObject::Light),
             omni = Node(5, "Omni", -1, EMaxObject::Light);
    // The members are the host's type, colour, target, decay and falloff angle in degrees. Spot
    // and sun are both given target 2, but only the spot is allowed to export it.
    spot.sObject.sLight = SMaxLight{1, Point3(1, 0.5f, 0), 2, 1, 30.0f};
    sun.sObject.sLight = SMaxLight{2, Point3(1, 1, 1), 2, 2, std::nullopt};
    // No colour is set, which leads to the default white and the warning checked at the end.
    omni.sObject.sLight.nDecay = 0;
    for (const SMaxNode &n : {camera, target, spot, sun, omni})
        Add(n);
    COptions o;
    o.exportControllers = true;
    const SContent c = Walk(o);

    const SCameraData &cam = Find(c, 1)->sCamera;
    EXPECT_EQ(Find(c, 1)->eKind, YOLEXPORT_NODE_CAMERA);
    // The host measures across the width. Half of 90 degrees has a tangent of 1, times 480/640 is
    // 0.75, so the vertical angle is about 73.7 degrees.
    const float fStatic = 2.0f * std::atan(0.75f); // 90 degrees across a 4:3 output
    EXPECT_NEAR(cam.fFOV, fStatic, 1e-5f);
    ASSERT_EQ(cam.vFOV.size(), 3u);
    EXPECT_NEAR(cam.vFOV[0], fStatic, 1e-5f);
    EXPECT_NEAR(cam.vFOV[1], fStatic, 1e-5f); // unreadable: the nearer frame's, the earlier of two as near
    // Half of 60 degrees across, converted in the same way: about 46.8 degrees.
    EXPECT_NEAR(cam.vFOV[2], 2.0f * std::atan(std::tan(kPi / 6) * 0.75f), 1e-5f);
    EXPECT_EQ(cam.bHasTarget, 1);
    EXPECT_EQ(cam.nTargetId, 2);
    EXPECT_EQ(cam.fNear, 2.0f);
    EXPECT_EQ(cam.fFar, 300.0f);
    // Without a width there is no aspect ratio to convert by, so the angle comes back exactly as
    // it went in.
    EXPECT_NEAR(yolgeomek_e::VerticalFieldOfView(1.0f, 0, 480), 1.0f, 0.0f);

    const SLightData &l = Find(c, 3)->sLight;
    EXPECT_EQ(Find(c, 3)->eKind, YOLEXPORT_NODE_LIGHT);
    // The type numbers differ between host and model: the host's 1 becomes 2, its 2 becomes 1, and
    // 0 stays 0.
    EXPECT_EQ(l.eType, 2);
    EXPECT_EQ(l.nTargetId, 2);
    EXPECT_EQ(l.fColour[1], 0.5f);
    // Degrees in the host, radians in the model: 30 becomes about 0.524.
    EXPECT_NEAR(l.fFalloffAngle, 30.0f * 0.017453292f, 1e-6f);
    // The host's decay number picks the one attenuation factor that is 1: 0 the constant, 1 the
    // linear and 2 the quadratic one.
    EXPECT_EQ(l.fLinearAtt, 1.0f);
    EXPECT_EQ(l.fConstantAtt, 0.0f);
    const SLightData &s = Find(c, 4)->sLight;
    EXPECT_EQ(s.eType, 1);
    EXPECT_EQ(s.nTargetId, -1); // a free light's target is not read
    EXPECT_EQ(s.fQuadraticAtt, 1.0f);
    // The host gave no falloff angle for this light, so it gets pi.
    EXPECT_FLOAT_EQ(s.fFalloffAngle, 3.1415927f);
    EXPECT_EQ(Find(c, 5)->sLight.eType, 0);
    EXPECT_EQ(Find(c, 5)->sLight.fConstantAtt, 1.0f);
    // A light without a colour is a new light's white, named.
    EXPECT_EQ(Find(c, 5)->sLight.fColour[0], 1.0f);
    EXPECT_EQ(Find(c, 5)->sLight.fColour[2], 1.0f);
    EXPECT_NE(
        yolgeomek::LogText().find(
            "Warning: The host cannot give the colour of light 'Omni'; it is written as a new light's, (1, 1, 1).\n"),
        std::string::npos)
        << yolgeomek::LogText();
}

TEST_F(SceneWalk, a_field_of_view_the_host_cannot_give_or_the_model_hold_is_named_and_never_zero)
{
    // Frames 0 to 3; the field of view is 80 degrees at tick 0 and 20 at tick 480 (60, 40 between). A time without
    // one takes the nearest frame's that has one, the earlier of two as near.
    const float kDegree = kPi / 180.0f;
    // The warning for a camera with no usable value at any frame, which ends up with the default
    // of 45 degrees. Only the number in the text varies.
    const auto kUnheld = [](const char *pszDegrees)
    {
        return std::string("Warning: The field of view of camera 'Cam' is ") + pszDegrees +
               " degrees, which a model cannot hold (it holds more than 0 and less than 180 degrees), at every frame "
               "that gives one; it is written as the 45 degrees of a new camera.\n";
    };
    Scene().tStart = 0;
    Scene().tEnd = 480;
    Scene().nRenderWidth = 100;
    Scene().nRenderHeight = 100; // square: the vertical field of view is the horizontal one
    // Two cases traced: with tick 160 unreadable, frame 1 lies between frames 0 and 2 and takes
    // the earlier, 80. With ticks 0 and 160 unreadable, both frames take the 40 of frame 2.
    const struct
    {
        const char *pszCase;
        bool bAnimated;
        std::vector<TimeValue> vUnreadable;
        float fStatic;              // degrees, at static frame 1
        // Left empty for cameras without keys: they have no samples per frame, even though
        // controllers are exported.
        std::vector<float> vFrames; // degrees
        // In the order they are logged: the warning about the static frame comes before the one
        // about the sampled frames.
        std::vector<std::string> vWarnings;
        float fHost = 50.0f; // degrees, the host's value where it has no keys
        // A straight line over four frames. From 80 to 200 it gives 80, 120, 160, 200, and from
        // 300 to 0 it gives 300, 200, 100, 0.
        float fFirstKey = 80.0f, fLastKey = 20.0f;
    } aCases[] = {
        {"static frame unreadable",
         true,
         {160},
         80.0f,
         {80, 80, 40, 20},
         {"Warning: The field of view of camera 'Cam' cannot be read at frame 1; it is taken from the nearest frame "
          "that has one.\n",
          "Warning: The field of view of camera 'Cam' cannot be read at 1 of its frames; each takes the nearest "
          "frame's that has one.\n"}},
        {"first frames unreadable",
         true,
         {0, 160},
         40.0f,
         {40, 40, 40, 20},
         {"Warning: The field of view of camera 'Cam' cannot be read at frame 1; it is taken from the nearest frame "
          "that has one.\n",
          "Warning: The field of view of camera 'Cam' cannot be read at 2 of its frames; each takes the nearest "
          "frame's that has one.\n"}},
        {"never readable",
         false,
         {0, 160, 320, 480},
         45.0f,
         {},
         {"Warning: The field of view of camera 'Cam' cannot be read at any frame; it is written as the 45 degrees "
          "of a new camera.\n"}},
        {"readable", true, {}, 60.0f, {80, 60, 40, 20}, {}},
        // A scene that gives none reads 0, which no camera has; nor does a model hold one of 180 degrees or more,
        // or one that is not a number.
        {"given as 0", false, {}, 45.0f, {}, {kUnheld("0")}, 0.0f},
        {"given as -30", false, {}, 45.0f, {}, {kUnheld("-30")}, -30.0f},
        {"given as 180", false, {}, 45.0f, {}, {kUnheld("180")}, 180.0f},
        {"given as 200", false, {}, 45.0f, {}, {kUnheld("200")}, 200.0f},
        {"given as infinity", false, {}, 45.0f, {}, {kUnheld("inf")}, HUGE_VALF},
        {"given as nan", false, {}, 45.0f, {}, {kUnheld("nan")}, std::nanf("")},
        // Keyed from 80 to 200: frame 3 takes frame 2's.
        {"the last frame beyond 180",
         true,
         {},
         120.0f,
         {80, 120, 160, 160},
         {"Warning: The field of view of camera 'Cam' at frame 3 is 200 degrees, which a model cannot hold (it holds "
          "more than 0 and less than 180 degrees), as at 1 of its frames in all; each takes the nearest frame's that "
          "has one.\n"},
         50.0f,
         80.0f,
         200.0f},
        // Keyed from 300 to 0: only frame 2 holds one (100 degrees), which every frame takes.
        {"the static frame beyond 180",
         true,
         {},
         100.0f,
         {100, 100, 100, 100},
         {"Warning: The field of view of camera 'Cam' at frame 1 is 200 degrees, which a model cannot hold (it holds "
          "more than 0 and less than 180 degrees); it is taken from the nearest frame that has one.\n",
          "Warning: The field of view of camera 'Cam' at frame 0 is 300 degrees, which a model cannot hold (it holds "
          "more than 0 and less than 180 degrees), as at 3 of its frames in all; each takes the nearest frame's that "
          "has one.\n"},
         50.0f,
         300.0f,
         0.0f},
    };
    // One camera of each case, named by its number.
    int nId = 0;
    std::string sWarnings;
    for (const auto &t : aCases)
    {
        // Each name is different, so a warning that mentions the wrong camera cannot match by
        // chance.
        const std::string sName = "Cam" + std::to_string(++nId);
        SMaxNode camera = Node(nId, sName.c_str(), -1, EMaxObject::Camera);
        camera.sObject.sCamera.sFov.fValue = t.fHost * kDegree;
        if (t.bAnimated)
            camera.sObject.sCamera.sFov.vKeys = {{0, t.fFirstKey * kDegree}, {480, t.fLastKey * kDegree}};
        camera.sObject.sCamera.sFov.vUnreadable = t.vUnreadable;
        Add(camera);
        // Taken by value because replace changes the text. The 5 is the length of 'Cam' with its
        // two quotes.
        for (std::string sWarning : t.vWarnings)
            sWarnings += sWarning.replace(sWarning.find("'Cam'"), 5, "'" + sName + "'");
    }
    COptions o;
    o.staticFrame = 1;
    o.exportControllers = true;
    // All cameras go through one walk, which also shows that a bad value on one camera does not
    // spill over to the next.
    const SContent c = Walk(o);
    // Counted up again from the start, so that each case finds the node that was added for it.
    nId = 0;
    for (const auto &t : aCases)
    {
        SCOPED_TRACE(t.pszCase);
        const SCameraData &cam = Find(c, ++nId)->sCamera;
        EXPECT_NEAR(cam.fFOV, t.fStatic * kDegree, 1e-5f);
        // Stops here on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(cam.vFOV.size(), t.vFrames.size());
        for (size_t f = 0; f < t.vFrames.size(); ++f)
            EXPECT_NEAR(cam.vFOV[f], t.vFrames[f] * kDegree, 1e-5f) << "frame " << f;
    }
    // The whole log is compared, so the readable camera must not have logged anything and no
    // warning may appear twice.
    EXPECT_EQ(yolgeomek::LogText(), sWarnings);
}

TEST_F(SceneWalk, the_header_and_a_selection_come_from_the_host)
{
    Scene().sFileName = "C:\\scenes\\demo.max";
    // Before zero, to show that the first frame can be negative: -160 ticks is frame -1, and 800
    // ticks is frame 5.
    Scene().tStart = -160;
    Scene().tEnd = 800;
    // Not the usual rate, so a number built into the walk would show.
    Scene().nFrameRate = 25;
    Scene().vAmbient = Point3(0.1f, 0.2f, 0.3f);
    SMaxNode a = Node(1, "a"), b = Node(2, "b", 1);
    // Only the child is selected; its parent a is not.
    b.bSelected = true;
    Add(a);
    Add(b);
    const SContent c = Walk(COptions(), true);
    EXPECT_STREQ(c.sSceneFileName.c_str(), "C:\\scenes\\demo.max");
    EXPECT_EQ(c.nFirstFrame, -1);
    EXPECT_EQ(c.nLastFrame, 5);
    EXPECT_EQ(c.nFrameRate, 25);
    EXPECT_EQ(c.nTicksPerFrame, 160);
    EXPECT_EQ(c.fAmbient[2], 0.3f);
    ASSERT_EQ(c.vNodes.size(), 1u);
    EXPECT_EQ(c.vNodes[0].nId, 2);
    // The host says the parent is node 1, but that node is not exported. The id must become -1 and
    // not refer to a node the file lacks.
    EXPECT_EQ(c.vNodes[0].nParentId, -1);
    EXPECT_EQ(CMaxHost::Get().Calls()[1], "InitialiseIGame selected");
    // The walk has to let go of the host's interface as its last step, after everything has been
    // read.
    EXPECT_EQ(CMaxHost::Get().Calls().back(), "ReleaseIGame");
}

// A world-space mesh under a stretched, turned parent needs a shear to stay at the identity: the model cannot keep
// it, and the log names the node once. In object space the same node holds no shear.
// A node whose transform relative to its exported parent holds a shear (a stretched, turned node 10,000 units away
// between them is left out of an export of the selection) is named, however far it is moved; a world-space mesh below a
// stretched, turned parent stands at the identity and needs no shear.
TEST_F(SceneWalk, a_transform_with_a_shear_is_named_wherever_it_stands)
{
    SMaxNode top = Node(1, "Top"), stretched = Node(2, "Stretched", 1);
    top.bSelected = true;
    // A turn of 30 degrees together with a stretch along one axis. The large distance makes sure
    // that a shear of ordinary size is not lost beside a translation of 10,000.
    stretched.sTransform.vKeys = {Key(0, Point3(10000, 0, 0), QFromAngAxis(kPi / 6, Point3(0, 0, 1)))};
    stretched.sTransform.vKeys[0].vScale = Point3(2, 1, 1);
    Add(top);
    Add(stretched);
    SMaxNode box = Box(3, "Box 1", 2);
    // Turned against the direction of the stretch. Relative to Stretched this is a plain move and
    // turn, but relative to Top the stretch runs at an angle to the box's axes, which is a shear.
    box.sTransform.vKeys = {Key(0, Point3(0, 1, 0), QFromAngAxis(kPi / 4, Point3(0, 0, 1)))};
    box.bSelected = true;
    Add(box);
    COptions o;
    o.exportControllers = true;
    // With every node exported, each transform is relative to its direct parent and none of them
    // holds a shear.
    Walk(o);
    EXPECT_TRUE(yolgeomek::LogText().empty()) << yolgeomek::LogText();
    o.exportObjectSpace = false;
    Walk(o);
    EXPECT_TRUE(yolgeomek::LogText().empty()) << yolgeomek::LogText();
    o.exportObjectSpace = true;
    // Stretched is not selected, so the box is now placed relative to Top and has to absorb the
    // stretch. Controllers are still on, yet the node is to be named only once and not for each
    // sampled frame.
    Walk(o, true);
    EXPECT_EQ(yolgeomek::LogText(), "Warning: The transform of 'Box 1' holds a shear, which the model cannot keep; "
                                    "the node is placed without it.\n");
}
