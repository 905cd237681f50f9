// The 3ds Max stand-in's host and IGame: keyed transforms, the node tree of the whole scene or the
// selection, the coordinate systems, meshes in world space, properties, errors and host faults.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "MaxTestSupport.h"

#include "YOLMaxHost.h"
#include "YOLWin32Host.h"
#include "max/IGameMaterial.h"
#include "max/IGameModifier.h"
#include "max/IGameObject.h"

namespace
{
    const float kPi = 3.14159265f;

    // Gives the node one key at vPos, so a test can reach the transform through vKeys[0]; the
    // node's kind stays at its default.
    SMaxNode Node(int nId, const char *pszName, int nParent, const Point3 &vPos = Point3())
    {
        SMaxNode n;
        n.nId = nId;
        n.sName = pszName;
        n.nParentId = nParent;
        SMaxTransformKey k;
        k.vPos = vPos;
        n.sTransform.vKeys.push_back(k);
        return n;
    }

    class MaxIGame : public testing::Test
    {
    protected:
        void SetUp() override { CMaxHost::Get().Reset(); }
        void TearDown() override { CMaxHost::Get().Reset(); }
        CMaxScene &Scene() { return CMaxHost::Get().Scene(); }
    };

    // Keeps one line for each error reported. The callback gets just the number and asks
    // GetLastIGameErrorText for the text, so the host must store the error before it calls
    // ErrorProc.
    class CRecordErrors : public IGameErrorCallBack
    {
    public:
        void ErrorProc(IGameError n) override { vErrors.push_back(std::to_string(n) + " " + GetLastIGameErrorText()); }
        std::vector<std::string> vErrors;
    };
} // namespace

TEST_F(MaxIGame, transforms_interpolate_between_keys_and_hold_beyond_them)
{
    SMaxTransform s;
    SMaxTransformKey a, b;
    a.t = 0;
    b.t = 160;
    b.vPos = Point3(16, 0, 0);
    b.qRot = QFromAngAxis(kPi / 2, Point3(0, 0, 1));
    b.vScale = Point3(3, 1, 1);
    // Key a stays at the origin, unturned, with scale 1. At tick 10 of 160 the position is 16 * 10
    // / 160 = 1.
    s.vKeys = {a, b};
    ExpectNear(s.At(10).GetTrans(), Point3(1, 0, 0));
    ExpectNear(s.At(-50).GetTrans(), Point3(0, 0, 0));
    ExpectNear(s.At(500).GetTrans(), Point3(16, 0, 0));
    // Halfway: scale 2 along x, an eighth of a turn.
    const float c = std::cos(kPi / 4) * 2.0f;
    // Scale is applied first, then rotation, then the move. (1, 0, 0) becomes (2, 0, 0), turns by
    // 45 degrees towards -y to (1.414, -1.414, 0) and moves by half of 16.
    ExpectNear(Point3(1, 0, 0) * s.At(80), Point3(c, -c, 0) + Point3(8, 0, 0));
    EXPECT_EQ(SMaxTransform().At(7), Matrix3());

    SMaxFloatTrack f;
    f.fValue = 5.0f;
    EXPECT_EQ(f.At(100), 5.0f);
    // Once there are keys they replace fValue: at 25 the track gives 1 + 0.25 * 2 = 1.5.
    f.vKeys = {{0, 1.0f}, {100, 3.0f}};
    // Unreadable ticks are matched exactly: 50 fails and 51 can be read.
    f.vUnreadable = {50};
    EXPECT_FLOAT_EQ(f.At(25), 1.5f);
    EXPECT_FALSE(f.Readable(50));
    EXPECT_TRUE(f.Readable(51));

    // Keys at the extreme ticks, 2^32 - 1 apart: halfway between them is halfway, not past the end.
    a.t = INT32_MIN;
    // The distance between the keys does not fit a signed 32-bit integer, so the interpolation has
    // to work in a wider type. At tick 0 the fraction is 2^31 / (2^32 - 1), about 0.5, and x is 8.
    b.t = INT32_MAX;
    b.qRot = Quat();
    b.vScale = Point3(1, 1, 1);
    s.vKeys = {a, b};
    ExpectNear(s.At(0).GetTrans(), Point3(8, 0, 0));
    ExpectNear(s.At(INT32_MAX - 1).GetTrans(), Point3(16, 0, 0));
    f.vKeys = {{INT32_MIN, 0.0f}, {INT32_MAX, 4.0f}};
    EXPECT_NEAR(f.At(0), 2.0f, 1e-5f);
}

TEST_F(MaxIGame, scenes_refuse_repeated_ids_missing_parents_and_foreign_materials)
{
    std::string sError;
    EXPECT_TRUE(Scene().AddNode(Node(5, "a", -1), &sError));
    EXPECT_FALSE(Scene().AddNode(Node(5, "b", -1), &sError));
    EXPECT_EQ(sError, "the node ID 5 is taken");
    // Parents have to be added before their children, so node 7 is refused as a parent at this
    // point.
    EXPECT_FALSE(Scene().AddNode(Node(6, "b", 7), &sError));
    EXPECT_EQ(sError, "the parent 7 is not an earlier node");
    SMaxNode n = Node(6, "b", 5);
    // The parent is valid now, so the refusal comes from the material: index 0 in a scene that has
    // none.
    n.nMaterial = 0;
    EXPECT_FALSE(Scene().AddNode(n, &sError));
    EXPECT_EQ(sError, "the material 0 is not one of the scene's");
    EXPECT_FALSE(Scene().AddNode(Node(-1, "c", -1), &sError));
    // A refused node leaves nothing behind: of five attempts, one node is in the scene.
    EXPECT_EQ(Scene().Nodes().size(), 1u);
}

TEST_F(MaxIGame, the_node_tree_follows_the_scene_or_the_selection)
{
    // group 1 { box 2 { child 3 }, box 4 }, lone 5
    SMaxNode n1 = Node(1, "group", -1, Point3(10, 0, 0)), n2 = Node(2, "box", 1, Point3(0, 5, 0)),
             n3 = Node(3, "child", 2, Point3(0, 0, 1)), n4 = Node(4, "box2", 1), n5 = Node(5, "lone", -1);
    // Box 2 stays unselected, which breaks the chain between the selected child 3 and the selected
    // group.
    n3.bSelected = n4.bSelected = n1.bSelected = true;
    for (const SMaxNode &n : {n1, n2, n3, n4, n5})
        ASSERT_TRUE(Scene().AddNode(n));

    IGameScene *p = GetIGameInterface();
    ASSERT_TRUE(p->InitialiseIGame(false));
    EXPECT_EQ(p->GetTotalNodeCount(), 5);
    ASSERT_EQ(p->GetTopLevelNodeCount(), 2);
    IGameNode *pGroup = p->GetTopLevelNode(0);
    ASSERT_EQ(pGroup->GetChildCount(), 2);
    IGameNode *pChild = pGroup->GetNodeChild(0)->GetNodeChild(0);
    EXPECT_EQ(pChild->GetNodeID(), 3);
    EXPECT_EQ(pChild->GetNodeParent()->GetNodeID(), 2);
    // The sum of the three positions along the chain: (10, 0, 0) + (0, 5, 0) + (0, 0, 1).
    ExpectNear(pChild->GetWorldTM(0).ExtractMatrix3().GetTrans(), Point3(10, 5, 1));
    EXPECT_EQ(p->GetTopLevelNode(2), nullptr);
    EXPECT_EQ(pGroup->GetNodeChild(-1), nullptr);

    // The selection: child 3 hangs from its nearest selected ancestor, the group.
    ASSERT_TRUE(p->InitialiseIGame(true));
    EXPECT_EQ(p->GetTotalNodeCount(), 3);
    ASSERT_EQ(p->GetTopLevelNodeCount(), 1);
    // The second InitialiseIGame has released the first tree, so pGroup must be fetched anew.
    pGroup = p->GetTopLevelNode(0);
    ASSERT_EQ(pGroup->GetChildCount(), 2);
    EXPECT_EQ(pGroup->GetNodeChild(0)->GetNodeID(), 3);
    EXPECT_EQ(pGroup->GetNodeChild(1)->GetNodeID(), 4);
    p->ReleaseIGame();
    // The first ReleaseIGame in this list was not called by the test: a second InitialiseIGame
    // releases the open scene by itself.
    const std::vector<std::string> vCalls = {"InitialiseIGame all", "ReleaseIGame", "InitialiseIGame selected",
                                             "ReleaseIGame"};
    EXPECT_EQ(CMaxHost::Get().Calls(), vCalls);
}

TEST_F(MaxIGame, coordinate_systems_change_the_basis_of_matrices_vertices_and_normals)
{
    SMaxNode n = Node(1, "box", -1, Point3(1, 2, 3));
    n.sTransform.vKeys[0].qRot = QFromAngAxis(kPi / 2, Point3(0, 0, 1));
    n.sObject.eKind = EMaxObject::Mesh;
    n.sObject.sMesh.vVerts = {Point3(1, 0, 0)};
    n.sObject.sMesh.vNormals = {Point3(0, 0, 2)};
    ASSERT_TRUE(Scene().AddNode(n));
    IGameScene *p = GetIGameInterface();
    p->InitialiseIGame(false);
    IGameNode *pNode = p->GetTopLevelNode(0);
    IGameMesh *pMesh = static_cast<IGameMesh *>(pNode->GetIGameObject());
    ASSERT_EQ(pMesh->GetIGameType(), IGameObject::IGAME_MESH);
    EXPECT_EQ(pMesh->GetNumberOfVerts(), 0); // no data before InitializeData
    ASSERT_TRUE(pMesh->InitializeData());

    // The MAX row comes from the quarter turn about z, which takes the vertex (1, 0, 0) to (0, -1,
    // 0), plus the position (1, 2, 3): (1, 1, 3). OpenGL turns (x, y, z) into (x, z, -y) and
    // Direct3D into (x, z, y), so the vertex becomes (1, 3, -1) and (1, 3, 1). Normals take no
    // translation and come out with length 1, though 2 went in.
    const struct
    {
        IGameConversionManager::CoordSystem e;
        Point3 vTrans, vVertex, vNormal, vXAxisImage;
    } aCases[] = {
        {IGameConversionManager::IGAME_MAX, Point3(1, 2, 3), Point3(1, 1, 3), Point3(0, 0, 1), Point3(0, -1, 0)},
        {IGameConversionManager::IGAME_OGL, Point3(1, 3, -2), Point3(1, 3, -1), Point3(0, 1, 0), Point3(0, 0, 1)},
        {IGameConversionManager::IGAME_D3D, Point3(1, 3, 2), Point3(1, 3, 1), Point3(0, 1, 0), Point3(0, 0, -1)},
    };
    for (const auto &c : aCases)
    {
        // The system is switched after InitializeData, and the next queries already answer in it;
        // nothing has to be initialised again.
        GetConversionManager()->SetCoordSystem(c.e);
        EXPECT_EQ(GetConversionManager()->GetCoordSystem(), c.e);
        const Matrix3 m = pNode->GetWorldTM(0).ExtractMatrix3();
        ExpectNear(m.GetTrans(), c.vTrans);
        ExpectNear(m.VectorTransform(Point3(1, 0, 0)), c.vXAxisImage);
        ExpectNear(pMesh->GetVertex(0), c.vVertex);
        ExpectNear(pMesh->GetNormal(0), c.vNormal);
        // The object matrix takes the object's vertex, whose x is the same in every system, to the delivered one.
        ExpectNear(pMesh->GetVertex(0) * Inverse(pMesh->GetIGameObjectTM().ExtractMatrix3()), Point3(1, 0, 0));
    }
    pNode->ReleaseIGameObject();
    p->ReleaseIGame();
}

TEST_F(MaxIGame, objects_report_their_errors_and_crashing_nodes_throw)
{
    SMaxNode n = Node(1, "bad", -1);
    n.sObject.eKind = EMaxObject::Mesh;
    // An unsupported object is still handed out by GetIGameObject; the failure comes from
    // InitializeData, which reports the number and text set here.
    n.sObject.bSupported = false;
    n.sObject.nErrorCode = 12;
    n.sObject.sErrorText = "no mesh";
    SMaxNode c = Node(2, "crash", -1);
    c.bCrash = true;
    ASSERT_TRUE(Scene().AddNode(n));
    ASSERT_TRUE(Scene().AddNode(c));
    CRecordErrors sErrors;
    SetErrorCallBack(&sErrors);
    IGameScene *p = GetIGameInterface();
    p->InitialiseIGame(false);
    EXPECT_FALSE(p->GetTopLevelNode(0)->GetIGameObject()->InitializeData());
    EXPECT_EQ(sErrors.vErrors, std::vector<std::string>{"12 no mesh"});
    EXPECT_EQ(GetLastIGameError(), 12);
    // The crash comes when the object is asked for, so InitialiseIGame gets through a scene with
    // such a node.
    EXPECT_THROW(p->GetTopLevelNode(1)->GetIGameObject(), CMaxHostFault);
    // sErrors is a local: the host must let go of its pointer before the test returns.
    SetErrorCallBack(nullptr);
    p->ReleaseIGame();
}

TEST_F(MaxIGame, cameras_lights_skins_and_materials_answer_from_the_scene)
{
    SMaxMaterial m;
    m.sName = "Wood";
    m.vDiffuse = Point3(0.5f, 0.25f, 0);
    m.fGlossiness = 0.3f;
    m.vMaps = {SMaxMap{1, "C:\\maps\\wood.tga", true}};
    Scene().vMaterials.push_back(m);
    SMaxNode cam = Node(1, "cam", -1), target = Node(2, "target", -1), light = Node(3, "spot", -1),
             skinned = Node(4, "skinned", -1);
    cam.nMaterial = 0;
    cam.sObject.eKind = EMaxObject::Camera;
    cam.sObject.sCamera.sFov.vKeys = {{0, 1.0f}, {160, 2.0f}};
    cam.sObject.sCamera.nTargetId = 2;
    light.sObject.eKind = EMaxObject::Light;
    light.sObject.sLight.nType = 1;
    light.sObject.sLight.nTargetId = 2;
    light.sObject.sLight.nDecay = 2;
    skinned.sObject.eKind = EMaxObject::Mesh;
    SMaxModifier sSkin;
    sSkin.sName = "My Skin";
    sSkin.bSkin = true;
    sSkin.vVerts = {SMaxSkinVertex{true, {{2, 1.0f}}}, SMaxSkinVertex{false, {{1, 0.25f}, {2, 0.75f}}}};
    skinned.sObject.vModifiers = {SMaxModifier{"Bend", false, true, {}}, sSkin};
    for (const SMaxNode &n : {cam, target, light, skinned})
        ASSERT_TRUE(Scene().AddNode(n));

    IGameScene *p = GetIGameInterface();
    p->InitialiseIGame(false);
    IGameCamera *pCamera = static_cast<IGameCamera *>(p->GetTopLevelNode(0)->GetIGameObject());
    float f = 0.0f;
    EXPECT_TRUE(pCamera->GetCameraFOV()->IsPropAnimated());
    EXPECT_TRUE(pCamera->GetCameraFOV()->GetPropertyValue(f, 80));
    EXPECT_FLOAT_EQ(f, 1.5f);
    Point3 v;
    // A float property refuses to be read into a Point3 and returns false instead of converting.
    EXPECT_FALSE(pCamera->GetCameraFOV()->GetPropertyValue(v, 0));
    EXPECT_EQ(pCamera->GetCameraTarget()->GetNodeID(), 2);
    EXPECT_TRUE(p->GetTopLevelNode(1)->IsTarget());
    EXPECT_FALSE(p->GetTopLevelNode(0)->IsTarget());
    IGameMaterial *pMaterial = p->GetTopLevelNode(0)->GetNodeMaterial();
    ASSERT_NE(pMaterial, nullptr);
    EXPECT_EQ(pMaterial, p->GetRootMaterial(0));
    EXPECT_TRUE(pMaterial->GetDiffuseData()->GetPropertyValue(v, 0));
    ExpectNear(v, Point3(0.5f, 0.25f, 0));
    // The scene sets no ambient colour, and the property is then null and not a default value; the
    // light colour below does the same.
    EXPECT_EQ(pMaterial->GetAmbientData(), nullptr);
    EXPECT_TRUE(pMaterial->GetGlossinessData()->GetPropertyValue(f, 0));
    EXPECT_FLOAT_EQ(f, 0.3f);
    EXPECT_STREQ(pMaterial->GetIGameTextureMap(0)->GetBitmapFileName(), "C:\\maps\\wood.tga");

    IGameLight *pLight = static_cast<IGameLight *>(p->GetTopLevelNode(2)->GetIGameObject());
    EXPECT_EQ(pLight->GetLightType(), 1);
    EXPECT_EQ(pLight->GetLightDecayType(), 2);
    EXPECT_EQ(pLight->GetLightColor(), nullptr);
    EXPECT_EQ(pLight->GetLightTarget()->GetNodeID(), 2);

    IGameObject *pObject = p->GetTopLevelNode(3)->GetIGameObject();
    ASSERT_EQ(pObject->GetNumModifiers(), 2);
    EXPECT_FALSE(pObject->GetIGameModifier(0)->IsSkin());
    ASSERT_TRUE(pObject->GetIGameModifier(1)->IsSkin());
    IGameSkin *pSkin = static_cast<IGameSkin *>(pObject->GetIGameModifier(1));
    EXPECT_STREQ(pSkin->GetName(), "My Skin");
    EXPECT_EQ(pSkin->GetSkinType(), IGameSkin::IGAME_SKIN);
    EXPECT_EQ(pSkin->GetVertexType(0), IGameSkin::IGAME_RIGID);
    EXPECT_EQ(pSkin->GetVertexType(1), IGameSkin::IGAME_RIGID_BLENDED);
    // Here a bone is given by its node ID, not by an index into a bone list as in ISkin. Past the
    // last bone the answer is -1.
    EXPECT_EQ(pSkin->GetBoneID(1, 1), 2);
    EXPECT_FLOAT_EQ(pSkin->GetWeight(1, 0), 0.25f);
    EXPECT_EQ(pSkin->GetBoneID(1, 2), -1);
    p->ReleaseIGame();
}

TEST_F(MaxIGame, the_core_interface_records_progress_and_debug_output)
{
    Interface *p = GetCOREInterface();
    EXPECT_STREQ(p->GetDir(APP_PLUGCFG_DIR), "cfg");
    CMaxHost::Get().SetPlugCfgDir("C:\\3dsmax\\plugcfg");
    EXPECT_STREQ(p->GetDir(APP_PLUGCFG_DIR), "C:\\3dsmax\\plugcfg");
    EXPECT_STREQ(p->GetDir(0), "");
    EXPECT_NE(p->GetMAXHWnd(), nullptr);
    // The callback returns nonzero, which the record of the start shows as bCancelled.
    p->ProgressStart(
        "Exporting...", TRUE, [](LPVOID) -> DWORD { return 1; }, nullptr);
    p->ProgressUpdate(40, FALSE, "Box01");
    p->ProgressEnd();
    ASSERT_EQ(CMaxHost::Get().Progress().size(), 3u);
    EXPECT_TRUE(CMaxHost::Get().Progress()[0].bCancelled);
    EXPECT_EQ(CMaxHost::Get().Progress()[1].sTitle, "Box01");
    EXPECT_EQ(CMaxHost::Get().Progress()[1].nPercent, 40);
    DebugPrint("ErrorCode = %d ErrorText = %s\n", 3, std::string(2000, 'x').c_str());
    ASSERT_EQ(CMaxHost::Get().DebugLines().size(), 1u);
    // The 27 are the fixed text with the digit 3 and the newline: 26 + 1. A long text is kept
    // whole, not cut at a buffer's end.
    EXPECT_EQ(CMaxHost::Get().DebugLines()[0].size(), 2000u + 27u);
    EXPECT_EQ(GetTicksPerFrame(), 160);
    EXPECT_EQ(GetFrameRate(), 30);
}

// World matrices are kept per node and time: a chain 10,000 deep gives each node its parents' product, and a
// node added later is placed by its own parents, not by a kept matrix of another scene.
TEST_F(MaxIGame, world_matrices_are_kept_per_node_and_time_and_follow_new_nodes)
{
    const int kDepth = 10000;
    for (int i = 0; i < kDepth; ++i)
    {
        // IDs begin at 1 and the parent of node i + 1 is node i, but WorldTM takes the position in
        // the scene, i.
        SMaxNode n = Node(i + 1, "Link", i == 0 ? -1 : i, Point3(1, 0, 0));
        SMaxTransformKey k;
        k.t = 160;
        // At tick 160 a link adds (1, 2, 0) to its parent, so the node at position i stands at x =
        // i + 1, y = 2 * (i + 1).
        k.vPos = Point3(1, 2, 0);
        n.sTransform.vKeys.push_back(k);
        ASSERT_TRUE(Scene().AddNode(n));
    }
    // The deepest link is asked for first at each time, when none of its parents' matrices for
    // that time has been computed by an earlier query.
    for (TimeValue t : {TimeValue(0), TimeValue(160)})
        for (int i : {kDepth - 1, 0, kDepth / 2})
            ExpectNear(Scene().WorldTM(i, t).GetTrans(), Point3(float(i + 1), t == 0 ? 0.0f : 2.0f * float(i + 1), 0));
    ASSERT_TRUE(Scene().AddNode(Node(kDepth + 1, "Tip", kDepth, Point3(0, 0, 5))));
    // Tip is asked for after matrices have been kept: x comes from its 10,000 parents, z from its
    // own position.
    ExpectNear(Scene().WorldTM(kDepth, 0).GetTrans(), Point3(float(kDepth), 0, 5));
    EXPECT_EQ(Scene().WorldTM(-1, 0), Matrix3());
}

// As the host does, a mesh with vertex colours lists them as active map channel 0, before its map channels.
TEST_F(MaxIGame, vertex_colours_are_active_map_channel_0)
{
    SMaxNode n = Node(1, "Tile", -1);
    n.sObject.eKind = EMaxObject::Mesh;
    n.sObject.sMesh.vVerts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0)};
    SMaxFace f;
    f.anVert = {{0, 1, 2}};
    f.anColour = {{1, 0, 0}};
    n.sObject.sMesh.vFaces = {f};
    SMaxMapChannel c;
    c.nChannel = 1;
    c.vVerts = {Point3(0.5f, 0, 0)};
    c.vFaces = {{{0, 0, 0}}};
    n.sObject.sMesh.vChannels = {c};
    // The copy keeps the colour indices in its face but has no colour list; the list alone decides
    // whether channel 0 is active.
    SMaxNode plain = n;
    plain.nId = 2;
    plain.sObject.sMesh.vColours.clear();
    n.sObject.sMesh.vColours = {Point3(1, 0, 0), Point3(0, 1, 0)};
    ASSERT_TRUE(Scene().AddNode(n));
    ASSERT_TRUE(Scene().AddNode(plain));
    IGameScene *pScene = GetIGameInterface();
    pScene->InitialiseIGame(false);
    // The lambda returns a value, so it has to use EXPECT: an ASSERT needs a function that returns
    // void.
    const auto channels = [&](int nNode)
    {
        IGameMesh &m = static_cast<IGameMesh &>(*pScene->GetTopLevelNode(nNode)->GetIGameObject());
        EXPECT_TRUE(m.InitializeData());
        std::vector<int> v = m.GetActiveMapChannelNum();
        if (nNode == 0)
        {
            int an[3] = {};
            EXPECT_EQ(m.GetNumberOfMapVerts(0), 2);
            EXPECT_TRUE(m.GetMapFaceIndex(0, 0, an));
            EXPECT_EQ(std::vector<int>(an, an + 3), (std::vector<int>{1, 0, 0}));
            ExpectNear(m.GetMapVertex(0, 1), Point3(0, 1, 0));
        }
        return v;
    };
    EXPECT_EQ(channels(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(channels(1), (std::vector<int>{1}));
    pScene->ReleaseIGame();
}

// The host's records are work of the plug-in: the same message box after progress is a new box, not a loop.
TEST_F(MaxIGame, progress_between_two_equal_boxes_makes_the_second_a_new_one)
{
    std::vector<bool> vRepeated;
    yolwin32::ClearMessageBoxes();
    // With no answers scripted, the boxes below reach the OnUnansweredBox handler, whose second
    // argument tells whether the box repeats the one before.
    yolwin32::ScriptAnswers({});
    yolwin32::OnUnansweredBox([&](const yolwin32::SMessageBox &, bool b) { vRepeated.push_back(b); });
    MessageBoxA(nullptr, "WARNING", "Corvane Exporter", MB_OK);
    GetCOREInterface()->ProgressUpdate(10, TRUE, "[Mesh 1] Computing Vertices...");
    MessageBoxA(nullptr, "WARNING", "Corvane Exporter", MB_OK);
    MessageBoxA(nullptr, "WARNING", "Corvane Exporter", MB_OK);
    // The handler writes to the local vRepeated and must be removed before the test returns.
    yolwin32::OnUnansweredBox(nullptr);
    yolwin32::ClearMessageBoxes();
    EXPECT_EQ(vRepeated, (std::vector<bool>{false, false, true}));
}
