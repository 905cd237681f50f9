// The 3ds Max stand-in's classic interface: the node tree and its objects by kind, names in the host's
// code page, transforms, meshes with their render normals, patches, shapes, cameras and lights,
// materials and maps, the Skin modifier, bitmaps and their resize, and the host's cancel and range.
#include <gtest/gtest.h>

#include <cmath>

#include "MaxTestSupport.h"

#include "YOLMaxHost.h"
#include "max/Bitmap.h"
#include "max/CameraObject.h"
#include "max/INode.h"
#include "max/ISkin.h"
#include "max/Mesh.h"
#include "max/Mtl.h"
#include "max/PatchMesh.h"
#include "max/PolyShape.h"

namespace
{
    // A parent of -1 puts the node directly under the root; another value must be the ID of a node
    // added before.
    SMaxNode Node(int nId, const char *pszName, EMaxObject eKind = EMaxObject::None, int nParent = -1)
    {
        SMaxNode n;
        n.nId = nId;
        n.sName = pszName;
        n.nParentId = nParent;
        n.sObject.eKind = eKind;
        return n;
    }

    // The host is a single object reached through CMaxHost::Get(), so its scene outlives a test;
    // resetting it on both sides keeps one test's nodes out of the next.
    class MaxClassic : public testing::Test
    {
    protected:
        void SetUp() override { CMaxHost::Get().Reset(); }
        void TearDown() override { CMaxHost::Get().Reset(); }
        CMaxScene &Scene() { return CMaxHost::Get().Scene(); }
        // ASSERT_TRUE returns from Add alone: after a refused node the test has failed but still
        // runs on.
        void Add(const SMaxNode &n) { ASSERT_TRUE(Scene().AddNode(n)); }
        INode *Root() { return GetCOREInterface()->GetRootNode(); }
    };

    // The cast is unchecked, so the node's evaluated object must be a TriObject.
    Mesh &MeshOf(INode *p)
    {
        return static_cast<TriObject *>(p->EvalWorldState(0).obj)->GetMesh();
    }
} // namespace

TEST_F(MaxClassic, nodes_give_their_objects_by_kind_and_their_names_in_the_host_code_page)
{
    // UTF-8 goes in: u umlaut, the euro sign and a snowman. In Windows-1252 the first two are the
    // bytes FC and 80; the snowman has none and becomes a question mark.
    Add(Node(1, "W\xc3\xbcrfel \xe2\x82\xac\xe2\x98\x83", EMaxObject::Mesh));
    Add(Node(2, "Group"));
    SMaxNode camera = Node(3, "Camera", EMaxObject::Camera, 2);
    // Node 4 is added later: a target ID, unlike a parent ID, may name a node that does not exist
    // yet.
    camera.sObject.sCamera.nTargetId = 4;
    Add(camera);
    Add(Node(4, "Camera.Target", EMaxObject::None, 2));
    Add(Node(5, "Light", EMaxObject::Light));
    Add(Node(6, "Line", EMaxObject::Spline));
    Add(Node(7, "Helper", EMaxObject::Helper));
    Add(Node(8, "Patch", EMaxObject::Patch));
    Add(Node(9, "Bone", EMaxObject::Bone));

    INode *pRoot = Root();
    EXPECT_EQ(pRoot->EvalWorldState(0).obj, nullptr);
    // Nodes 3 and 4 hang under the group, so the index is not the ID: the light with ID 5 is child
    // 2.
    ASSERT_EQ(pRoot->NumberOfChildren(), 7);
    EXPECT_STREQ(pRoot->GetChildNode(0)->GetName(), "W\xfcrfel \x80?");
    INode *pGroup = pRoot->GetChildNode(1);
    ASSERT_EQ(pGroup->NumberOfChildren(), 2);
    INode *pCamera = pGroup->GetChildNode(0), *pTarget = pGroup->GetChildNode(1);
    EXPECT_EQ(pCamera->GetParentNode(), pGroup);
    EXPECT_EQ(pCamera->GetTarget(), pTarget);
    EXPECT_TRUE(pTarget->IsTarget());
    EXPECT_FALSE(pCamera->IsTarget());

    // Two nodes of kind None answer differently: the plain group is a helper, the camera's target
    // counts as geometry.
    const struct
    {
        INode *pNode;
        SClass_ID nSuper;
    } aKinds[] = {{pRoot->GetChildNode(0), GEOMOBJECT_CLASS_ID},
                  {pGroup, HELPER_CLASS_ID},
                  {pCamera, CAMERA_CLASS_ID},
                  {pTarget, GEOMOBJECT_CLASS_ID},
                  {pRoot->GetChildNode(2), LIGHT_CLASS_ID},
                  {pRoot->GetChildNode(3), SHAPE_CLASS_ID},
                  {pRoot->GetChildNode(4), HELPER_CLASS_ID},
                  {pRoot->GetChildNode(5), GEOMOBJECT_CLASS_ID},
                  {pRoot->GetChildNode(6), GEOMOBJECT_CLASS_ID}};
    for (const auto &k : aKinds)
        EXPECT_EQ(k.pNode->EvalWorldState(0).obj->SuperClassID(), k.nSuper) << k.pNode->GetName();
    EXPECT_TRUE(pRoot->GetChildNode(0)->EvalWorldState(0).obj->CanConvertToType(triObjectClassID));
    EXPECT_FALSE(pRoot->GetChildNode(0)->EvalWorldState(0).obj->CanConvertToType(patchObjectClassID));
    EXPECT_FALSE(pTarget->EvalWorldState(0).obj->CanConvertToType(triObjectClassID));
    Object *pPatch = pRoot->GetChildNode(5)->EvalWorldState(0).obj;
    EXPECT_TRUE(pPatch->CanConvertToType(triObjectClassID) && pPatch->CanConvertToType(patchObjectClassID));
    // Converting to the type an object already has gives back the object itself, so there is
    // nothing new to delete.
    EXPECT_EQ(pPatch->ConvertToType(0, patchObjectClassID), pPatch);
}

TEST_F(MaxClassic, transforms_the_object_offset_and_the_world_space_query)
{
    SMaxNode parent = Node(1, "Parent");
    parent.sTransform.vKeys.resize(2);
    parent.sTransform.vKeys[1].t = 160;
    parent.sTransform.vKeys[1].vPos = Point3(0, 10, 0);
    Add(parent);
    SMaxNode child = Node(2, "Child", EMaxObject::Mesh, 1);
    child.sTransform.vKeys.resize(1);
    child.sTransform.vKeys[0].vPos = Point3(1, 0, 0);
    // The offset moves the object and not the node: GetNodeTM keeps z at 0, GetObjectTM adds the
    // 2.
    child.sObject.mOffset.SetTrans(Point3(0, 0, 2));
    child.bWorldSpace = true;
    Add(child);
    INode *p = Root()->GetChildNode(0)->GetChildNode(0);
    ExpectNear(p->GetNodeTM(80).GetTrans(), Point3(1, 5, 0));
    ExpectNear(p->GetObjectTM(160).GetTrans(), Point3(1, 10, 2));
    ExpectNear(p->GetObjTMAfterWSM(160).GetTrans(), Point3(1, 10, 2));
    EXPECT_TRUE(p->TestAFlag(0x60));
    EXPECT_FALSE(p->TestAFlag(0x20));
    EXPECT_FALSE(Root()->GetChildNode(0)->TestAFlag(0x60));
}

TEST_F(MaxClassic, render_normals_follow_smoothing_groups_and_specified_normals)
{
    // Three faces around vertex 0: two in group 1 (one in the xy plane, one in xz), one flat.
    SMaxNode n = Node(1, "Mesh", EMaxObject::Mesh);
    SMaxMesh &m = n.sObject.sMesh;
    m.vVerts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1), Point3(5, 5, 5)};
    m.vFaces.resize(4);
    m.vFaces[0].anVert = {{0, 1, 2}};
    m.vFaces[1].anVert = {{0, 3, 1}};
    m.vFaces[2].anVert = {{0, 2, 3}};
    // The number is a bit mask. With 0 the face is in no group; the 4 of face 3 shares no bit with
    // the default 1, so its normal is not blended with those of faces 0 and 1.
    m.vFaces[2].nSmoothing = 0;
    m.vFaces[3].anVert = {{4, 1, 2}};
    m.vFaces[3].nSmoothing = 4;
    // Indices into vNormals, where -1 leaves a corner to the computed normals: just vertex 4 takes
    // the specified one.
    m.vFaces[3].anNormal = {{0, -1, -1}};
    m.vFaces[1].nMatId = 3;
    m.vNormals = {Point3(0, 0, -1)};
    m.vColours = {Point3(1, 0, 0)};
    // The -1 corner has no colour, so the mesh adds a white entry behind the red one and gives the
    // corner its index, 1.
    m.vFaces[0].anColour = {{0, 0, -1}};
    SMaxMapChannel c;
    c.nChannel = 2;
    c.vVerts = {Point3(0.5f, 0.25f, 0)};
    c.vFaces = {{{0, 0, 0}}};
    m.vChannels = {c};
    Add(n);

    Mesh &mesh = MeshOf(Root()->GetChildNode(0));
    mesh.buildNormals();
    // Winding 0, 1, 2 gives x cross y, +z. Face 1 runs 0, 3, 1, so z cross x gives +y.
    ExpectNear(mesh.getFaceNormal(0), Point3(0, 0, 1));
    EXPECT_EQ(mesh.getFace(1).getMatID(), 3);
    // Vertex 0: the group 1 normal, the sum of the xy and xz faces' normals; the flat face adds none.
    const RVertex &r0 = mesh.getRVert(0);
    EXPECT_EQ(r0.rFlags & NORCT_MASK, 1u);
    ExpectNear(r0.rn.getNormal(), Point3(0, 1, 1).Normalize());
    // Vertex 1: groups 1 and 4.
    const RVertex &r1 = mesh.getRVert(1);
    // These bits count the normals. One normal is in rn, several are in ern, so the count must be
    // asserted before ern[1] is read.
    ASSERT_EQ(r1.rFlags & NORCT_MASK, 2u);
    EXPECT_EQ(r1.ern[1].getSmGroup(), 4u);
    // Vertex 3 has only the flat face and face 1: one normal; vertex 4 is specified.
    EXPECT_EQ(mesh.getRVert(3).rFlags & NORCT_MASK, 1u);
    EXPECT_TRUE(mesh.getRVert(4).rFlags & SPECIFIED_NORMAL);
    ExpectNear(mesh.getRVert(4).rn.getNormal(), Point3(0, 0, -1));
    // Channel 1 is empty, channel 2 has one vertex; faces beyond its list take vertex 0.
    EXPECT_EQ(mesh.getNumTVerts(), 0);
    ASSERT_EQ(mesh.getNumMapVerts(2), 1);
    EXPECT_EQ(mesh.mapFaces(2)[3].t[2], 0u);
    // A corner without a colour is white.
    ASSERT_EQ(mesh.getNumVertCol(), 2);
    EXPECT_EQ(mesh.getVCFace(0).t[2], 1u);
    ExpectNear(mesh.getVertCol(1), Point3(1, 1, 1));
}

TEST_F(MaxClassic, patches_convert_to_the_triangles_of_their_corners)
{
    SMaxNode n = Node(1, "Patch", EMaxObject::Patch);
    SMaxPatchMesh &p = n.sObject.sPatch;
    p.vVerts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0), Point3(2, 0, 0)};
    p.vVecs.resize(8);
    p.vMapVerts = {Point3(0, 0, 0), Point3(1, 1, 0)};
    p.vPatches.resize(2);
    p.vPatches[0].anVert = {{0, 1, 2, 3}};
    p.vPatches[0].anTexVert = {{0, 1, 1, -1}};
    // A patch of type 3 uses the first three entries of anVert; the last 0 is filler.
    p.vPatches[1].nType = 3;
    p.vPatches[1].anVert = {{1, 4, 2, 0}};
    p.nSteps = 3;
    Add(n);
    Object *pObject = Root()->GetChildNode(0)->EvalWorldState(0).obj;
    PatchMesh &pm = static_cast<PatchObject *>(pObject)->patch;
    EXPECT_EQ(pm.getNumPatches(), 2);
    EXPECT_EQ(pm.GetMeshSteps(), 3);
    EXPECT_EQ(pm.patches[1].type, PATCH_TRI);
    EXPECT_EQ(pm.getNumMapVerts(1), 2);
    EXPECT_EQ(pm.mapPatches(1)[0].tv[2], 1u);
    EXPECT_EQ(pm.getNumMapVerts(2), 0);
    Object *pTri = pObject->ConvertToType(0, triObjectClassID);
    ASSERT_NE(pTri, pObject);
    const Mesh &m = static_cast<TriObject *>(pTri)->GetMesh();
    // Two triangles from the quad and one from the triangular patch. The 3 mesh steps add none, as
    // the conversion joins the corners alone.
    ASSERT_EQ(m.getNumFaces(), 3);
    EXPECT_EQ(m.getFace(1).v[2], 3u);
    EXPECT_EQ(m.getFace(2).v[1], 4u);
    // This conversion made a new object, which the caller has to delete. The ASSERT_NE above
    // matters here: DeleteThis on the patch object itself would destroy the node's own object.
    pTri->DeleteThis();
}

TEST_F(MaxClassic, shapes_cameras_and_lights_evaluate_their_states)
{
    SMaxNode s = Node(1, "Line", EMaxObject::Spline);
    s.sObject.vLines = {{Point3(0, 0, 0), Point3(1, 0, 0)}, {Point3(2, 2, 2)}};
    Add(s);
    SMaxNode c = Node(2, "Camera", EMaxObject::Camera);
    // Halfway between the two keys, at tick 80, the field of view is 0.5 + 0.5 * 0.5 = 0.75.
    c.sObject.sCamera.sFov.vKeys = {{0, 0.5f}, {160, 1.0f}};
    c.sObject.sCamera.fNear = 2;
    Add(c);
    SMaxNode l = Node(3, "Light", EMaxObject::Light);
    l.sObject.sLight.nType = 4;
    l.sObject.sLight.fIntensity = 2;
    l.sObject.sLight.fFalloff = 50.0f;
    Add(l);

    PolyShape shape;
    static_cast<ShapeObject *>(Root()->GetChildNode(0)->EvalWorldState(0).obj)->MakePolyShape(0, shape);
    ASSERT_EQ(shape.numLines, 2);
    EXPECT_EQ(shape.lines[0].numPts, 2);
    ExpectNear(shape.lines[1].pts[0].p, Point3(2, 2, 2));
    CameraState cs;
    Interval valid;
    static_cast<CameraObject *>(Root()->GetChildNode(1)->EvalWorldState(0).obj)->EvalCameraState(80, valid, &cs);
    EXPECT_FLOAT_EQ(cs.fov, 0.75f);
    EXPECT_FLOAT_EQ(cs.hither, 2.0f);
    LightState ls;
    static_cast<LightObject *>(Root()->GetChildNode(2)->EvalWorldState(0).obj)->EvalLightState(0, valid, &ls);
    EXPECT_EQ(ls.type, 4);
    EXPECT_FLOAT_EQ(ls.intens, 2.0f);
    // No hotspot or colour is set above, so 43 and the green of 1 are what the light gives without
    // them.
    EXPECT_FLOAT_EQ(ls.hotsize, 43.0f);
    EXPECT_FLOAT_EQ(ls.fallsize, 50.0f);
    EXPECT_FLOAT_EQ(ls.color.g, 1.0f);
}

TEST_F(MaxClassic, materials_by_class_their_sub_materials_and_maps)
{
    SMaxMaterial wood;
    wood.sName = "Wood";
    wood.vDiffuse = Point3(1, 0.5f, 0);
    wood.fOpacity = 0.25f;
    wood.nShading = 3;
    SMaxMap bitmap;
    bitmap.nSlot = 1;
    bitmap.sFile = "C:\\maps\\wood.tga";
    bitmap.bInvert = true;
    bitmap.sUVGen.fUTiling = 2;
    bitmap.sImage = SMaxImage{1, 1, {{{100, 200, 300}}}};
    SMaxMap other;
    // A map that is there but switched off, and no bitmap: GetSubTexmap(6) finds it while
    // MapEnabled(6) is false. Slot 2 has no map, so it gives null and false.
    other.nSlot = 6;
    other.bBitmap = false;
    other.bEnabled = false;
    wood.vMaps = {bitmap, other};
    SMaxMaterial multi;
    multi.bMulti = true;
    multi.vSubMaterials = {wood, SMaxMaterial(), SMaxMaterial()};
    // nRoot ties this copy to the scene's material 0, so the sub-material and node A's material
    // come back as the same Mtl.
    multi.vSubMaterials[0].nRoot = 0;
    // An empty slot still counts in NumSubMtls but gives null, which a walk over the sub-materials
    // has to expect.
    multi.vSubMaterials[1].bEmptySlot = true;
    multi.vSubMaterials[2].bStandard = false;
    // The materials come before the nodes, because AddNode refuses a node whose material index is
    // not in the scene.
    Scene().vMaterials = {wood, multi};
    SMaxNode a = Node(1, "A", EMaxObject::Mesh), b = Node(2, "B", EMaxObject::Mesh);
    a.nMaterial = 0;
    b.nMaterial = 1;
    Add(a);
    Add(b);

    INode *pRoot = Root();
    Mtl *pWood = pRoot->GetChildNode(0)->GetMtl(), *pMulti = pRoot->GetChildNode(1)->GetMtl();
    EXPECT_EQ(pWood->ClassID(), Class_ID(DMTL_CLASS_ID, 0));
    EXPECT_EQ(pMulti->ClassID(), Class_ID(MULTI_CLASS_ID, 0));
    ASSERT_EQ(pMulti->NumSubMtls(), 3);
    EXPECT_EQ(pMulti->GetSubMtl(0), pWood);
    EXPECT_EQ(pMulti->GetSubMtl(1), nullptr);
    EXPECT_NE(pMulti->GetSubMtl(2)->ClassID(), Class_ID(DMTL_CLASS_ID, 0));
    StdMat *pStd = static_cast<StdMat *>(pWood);
    EXPECT_FLOAT_EQ(pStd->GetDiffuse(0).g, 0.5f);
    // Transparency is one minus opacity: 1 - 0.25.
    EXPECT_FLOAT_EQ(pStd->GetXParency(0), 0.75f);
    EXPECT_EQ(pStd->GetShading(), 3);
    EXPECT_TRUE(pStd->MapEnabled(1));
    EXPECT_FALSE(pStd->MapEnabled(6));
    EXPECT_FALSE(pStd->MapEnabled(2));
    EXPECT_EQ(pStd->GetSubTexmap(2), nullptr);
    EXPECT_NE(pStd->GetSubTexmap(6)->ClassID(), Class_ID(BMTEX_CLASS_ID, 0));
    BitmapTex *pMap = static_cast<BitmapTex *>(pStd->GetSubTexmap(1));
    ASSERT_EQ(pMap->ClassID(), Class_ID(BMTEX_CLASS_ID, 0));
    EXPECT_STREQ(pMap->GetMapName(), "C:\\maps\\wood.tga");
    EXPECT_TRUE(pMap->GetTexout()->GetInvert());
    EXPECT_FLOAT_EQ(pMap->GetUVGen()->GetUScl(0), 2.0f);
    BMM_Color_64 px;
    ASSERT_EQ(pMap->GetBitmap(0)->GetPixels(0, 0, 1, &px), 1);
    EXPECT_EQ(px.b, 300);
}

TEST_F(MaxClassic, the_skin_modifier_gives_its_bones_and_each_point_s_weights)
{
    Add(Node(1, "Bone01", EMaxObject::Bone));
    Add(Node(2, "Bone02", EMaxObject::Bone));
    SMaxNode m = Node(3, "Skinned", EMaxObject::Mesh);
    SMaxModifier bend, skin;
    bend.sName = "Bend";
    skin.sName = "Skin";
    skin.bSkin = true;
    SMaxSkinVertex v0, v1;
    v0.vBones = {{2, 1.0f}};
    v1.bRigid = false;
    v1.vBones = {{1, 0.25f}, {2, 0.75f}};
    SMaxSkinVertex v2;
    v2.vBones = {{-1, 1.0f}};
    // v2 names the bone -1, which is no bone: the point still counts among the three but has no
    // assigned bones.
    skin.vVerts = {v0, v1, v2};
    m.sObject.vModifiers = {bend, skin};
    Add(m);

    INode *pNode = Root()->GetChildNode(2);
    Object *pRef = pNode->GetObjectRef();
    ASSERT_EQ(pRef->SuperClassID(), GEN_DERIVOB_CLASS_ID);
    IDerivedObject *pDerived = static_cast<IDerivedObject *>(pRef);
    EXPECT_EQ(pDerived->GetObjRef(), pNode->EvalWorldState(0).obj);
    ASSERT_EQ(pDerived->NumModifiers(), 2);
    EXPECT_EQ(pDerived->GetModifier(0)->GetInterface(I_SKIN), nullptr);
    Modifier *pSkin = pDerived->GetModifier(1);
    EXPECT_EQ(pSkin->ClassID(), SKIN_CLASSID);
    ISkin *pISkin = static_cast<ISkin *>(pSkin->GetInterface(I_SKIN));
    ASSERT_NE(pISkin, nullptr);
    ASSERT_EQ(pISkin->GetNumBones(), 2);
    // Bones are numbered by first use, not by node ID. Point 0 uses node 2, which becomes bone 0;
    // point 1 brings in node 1 as bone 1, so its first assigned bone is 1.
    EXPECT_STREQ(pISkin->GetBone(0)->GetName(), "Bone02");
    // The context belongs to the skinned node; asked for another node, the modifier gives null.
    EXPECT_EQ(pISkin->GetContextInterface(Root()->GetChildNode(0)), nullptr);
    ISkinContextData *pContext = pISkin->GetContextInterface(pNode);
    ASSERT_NE(pContext, nullptr);
    EXPECT_EQ(pContext->GetNumPoints(), 3);
    EXPECT_EQ(pContext->GetNumAssignedBones(1), 2);
    EXPECT_EQ(pContext->GetAssignedBone(1, 0), 1);
    EXPECT_FLOAT_EQ(pContext->GetBoneWeight(1, 1), 0.75f);
    EXPECT_EQ(pContext->GetNumAssignedBones(2), 0);
    // Without modifiers the reference is the plain object, so GetObjectRef must be checked before
    // the cast to IDerivedObject.
    EXPECT_EQ(Root()->GetChildNode(0)->GetObjectRef()->SuperClassID(), GEOMOBJECT_CLASS_ID);
}

TEST_F(MaxClassic, bitmaps_resize_by_area_average)
{
    Bitmap from(3, 1);
    const BMM_Color_64 a[3] = {{0, 0, 0, 0}, {300, 0, 0, 0}, {600, 0, 0, 0}};
    from.PutPixels(0, 0, 3, a);
    BitmapInfo bi;
    bi.SetWidth(2);
    bi.SetHeight(1);
    Bitmap *pTo = TheManager->Create(&bi);
    ASSERT_EQ(pTo->Width(), 2);
    ASSERT_TRUE(pTo->CopyImage(&from, COPY_IMAGE_RESIZE_HI_QUALITY, BMM_Color_64()));
    BMM_Color_64 b[2];
    // Five pixels are asked of a row of two; the count comes back clipped to the two that b can
    // hold.
    ASSERT_EQ(pTo->GetPixels(0, 0, 5, b), 2);
    // Target pixel 0 covers 1.5 source pixels: (0 + 0.5 * 300) / 1.5.
    EXPECT_EQ(b[0].r, 100);
    // Pixel 1 covers the other half of 300 and the whole 600: (0.5 * 300 + 600) / 1.5.
    EXPECT_EQ(b[1].r, 500);
    pTo->DeleteThis();
    // Enlarged, each source pixel covers two; cropped, the rest takes the fill colour.
    Bitmap big(6, 2), crop(4, 1);
    ASSERT_TRUE(big.CopyImage(&from, COPY_IMAGE_RESIZE_HI_QUALITY, BMM_Color_64()));
    big.GetPixels(2, 1, 2, b);
    EXPECT_EQ(b[0].r, 300);
    EXPECT_EQ(b[1].r, 300);
    ASSERT_TRUE(crop.CopyImage(&from, COPY_IMAGE_CROP, BMM_Color_64{1, 2, 3, 4}));
    // Pixel 3 lies past the three source pixels, so it shows the fill colour.
    crop.GetPixels(3, 0, 1, b);
    EXPECT_EQ(b[0].g, 2);
    EXPECT_FALSE(crop.CopyImage(&from, 7, BMM_Color_64()));
    EXPECT_EQ(from.GetPixels(3, 0, 1, b), 0);
}

TEST_F(MaxClassic, the_cancel_answers_from_its_poll_on_and_the_scene_file_and_range)
{
    CMaxHost &host = CMaxHost::Get();
    host.SetCancelAtPoll(3);
    EXPECT_FALSE(host.GetCancel());
    EXPECT_FALSE(host.GetCancel());
    EXPECT_TRUE(host.GetCancel());
    EXPECT_TRUE(host.GetCancel());
    // Once reached, the third poll keeps answering TRUE until SetCancel(FALSE) ends it, though the
    // count has gone past 3. The polls before and after add up to five.
    host.SetCancel(FALSE);
    EXPECT_FALSE(host.GetCancel());
    EXPECT_EQ(host.CancelPolls(), 5);
    Scene().sFileName = "C:\\scenes\\K\xc3\xa4se.max";
    Scene().tStart = 160;
    Scene().tEnd = 800;
    EXPECT_STREQ(host.GetCurFilePath(), "C:\\scenes\\K\xe4se.max");
    EXPECT_STREQ(host.GetCurFileName(), "K\xe4se.max");
    EXPECT_EQ(host.GetAnimRange().Start(), 160);
    EXPECT_EQ(host.GetAnimRange().End(), 800);
}
