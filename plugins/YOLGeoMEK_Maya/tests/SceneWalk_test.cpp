// The scene walk: which DAG nodes become content nodes, under which parents and of which kinds, every shape
// once whatever its place; cameras, lights, transforms and animation.
#include <cmath>

#include "MayaSceneDetail.h"
#include "MayaSceneFixture.h"
#include "YOLPluginSmallStack.h"
#include "YOLTestViewedModel.h"
#include "YOLTestExportedModel.h"

namespace
{
    // The members of a one-triangle mesh.
    const std::string kTriangle = R"("points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]])";

    // Single precision, to match the model's float fields in the comparisons below.
    const float kPi = 3.14159265f;
} // namespace

// An outline has one line for a content node: its name, its kind and its parent's name, or "-" at
// the top. The kinds are -1 for a plain node, 0 for a mesh, 1 for a camera, 2 for a light and 3
// for a bone. In the first case "a 0 g" is the transform a, which has taken in its mesh aShape,
// below the plain node g; "empty" and the locator give no line.
TEST_F(MayaSceneTest, walkers_choose_nodes_parents_and_kinds)
{
    // Parents are given as full DAG paths, and a node comes after its parent in the list. An
    // instanced node has a list of paths as its parent.
    const struct
    {
        const char *pszCase;
        std::string sNodes;
        const char *pszOutline;
    } aCases[] = {
        {"an empty group is dropped; a group whose first child is a transform follows transforms and joints",
         R"({"name": "empty", "type": "transform"},
            {"name": "g", "type": "transform"},
            {"name": "a", "type": "transform", "parent": "|g"},
            {"name": "aShape", "type": "mesh", "parent": "|g|a", )" +
             kTriangle + R"(},
            {"name": "gLocator", "type": "locator", "parent": "|g"},
            {"name": "j", "type": "joint", "parent": "|g"})",
         "g -1 -\na 0 g\nj 3 g\n"},
        {"a mesh after a locator hangs below the transform's plain node; a mesh's further children hang below it",
         R"({"name": "t", "type": "transform"},
            {"name": "tLocator", "type": "locator", "parent": "|t"},
            {"name": "tMesh", "type": "mesh", "parent": "|t", )" +
             kTriangle + R"(},
            {"name": "m", "type": "transform"},
            {"name": "mShape", "type": "mesh", "parent": "|m", )" +
             kTriangle + R"(},
            {"name": "c", "type": "transform", "parent": "|m"},
            {"name": "cShape", "type": "mesh", "parent": "|m|c", )" +
             kTriangle + R"(})",
         "t -1 -\ntMesh 0 t\nm 0 -\nc 0 m\n"},
        {"a camera transform with a child group",
         R"({"name": "cam", "type": "transform"},
            {"name": "camShape", "type": "camera", "parent": "|cam"},
            {"name": "grp", "type": "transform", "parent": "|cam"},
            {"name": "grpLocator", "type": "locator", "parent": "|cam|grp"})",
         "cam 1 -\ngrp -1 cam\n"},
        {"a nested look-at keeps its parents, its aim first; the aim is found when listed first",
         R"({"name": "holder", "type": "transform"},
            {"name": "rig", "type": "lookAt", "parent": "|holder"},
            {"name": "aim", "type": "transform", "parent": "|holder|rig"},
            {"name": "aimShape", "type": "locator", "parent": "|holder|rig|aim"},
            {"name": "eye", "type": "transform", "parent": "|holder|rig"},
            {"name": "eyeShape", "type": "camera", "parent": "|holder|rig|eye"})",
         "holder -1 -\naim -1 holder\neye 1 holder\n"},
        {"a look-at group with one child is a plain node",
         R"({"name": "lone", "type": "lookAt"},
            {"name": "loneEye", "type": "transform", "parent": "|lone"},
            {"name": "loneEyeShape", "type": "camera", "parent": "|lone|loneEye"})",
         "lone -1 -\nloneEye 1 lone\n"},
        {"a joint's shapes hang below its bone and its child joints come once, whatever their order",
         R"({"name": "j", "type": "joint"},
            {"name": "jMesh", "type": "mesh", "parent": "|j", )" +
             kTriangle + R"(},
            {"name": "j2", "type": "joint", "parent": "|j"},
            {"name": "k", "type": "joint"},
            {"name": "k2", "type": "joint", "parent": "|k"},
            {"name": "kMesh", "type": "mesh", "parent": "|k", )" +
             kTriangle + R"(})",
         "j 3 -\njMesh 0 j\nj2 3 j\nk 3 -\nkMesh 0 k\nk2 3 k\n"},
        {"a transform's first shape is its node, the others hang below it; a camera's group too",
         R"({"name": "mc", "type": "transform"},
            {"name": "mcMesh", "type": "mesh", "parent": "|mc", )" +
             kTriangle + R"(},
            {"name": "mcCam", "type": "camera", "parent": "|mc"},
            {"name": "mcLight", "type": "pointLight", "parent": "|mc"},
            {"name": "cm", "type": "transform"},
            {"name": "cmChild", "type": "transform", "parent": "|cm"},
            {"name": "cmChildLocator", "type": "locator", "parent": "|cm|cmChild"},
            {"name": "cmCam", "type": "camera", "parent": "|cm"},
            {"name": "cmMesh", "type": "mesh", "parent": "|cm", )" +
             kTriangle + R"(})",
         "mc 0 -\nmcCam 1 mc\nmcLight 2 mc\ncm 1 -\ncmMesh 0 cm\ncmChild -1 cm\n"},
        {"an orthographic camera's transform is a plain node when it holds more, else nothing",
         R"({"name": "top", "type": "transform"},
            {"name": "topShape", "type": "camera", "parent": "|top", "orthographic": true},
            {"name": "side", "type": "transform"},
            {"name": "sideShape", "type": "camera", "parent": "|side", "orthographic": true},
            {"name": "sideChild", "type": "transform", "parent": "|side"},
            {"name": "sideChildLocator", "type": "locator", "parent": "|side|sideChild"})",
         "side -1 -\nsideChild -1 side\n"},
        {"a look-at group that moves what it holds is a plain node above them",
         R"({"name": "rig", "type": "lookAt", "translate": [0, 0, 5]},
            {"name": "eye", "type": "transform", "parent": "|rig"},
            {"name": "eyeShape", "type": "camera", "parent": "|rig|eye"},
            {"name": "aim", "type": "transform", "parent": "|rig"},
            {"name": "aimShape", "type": "locator", "parent": "|rig|aim"})",
         "rig -1 -\naim -1 rig\neye 1 rig\n"},
        {"an instanced transform is walked under each parent, not from the top",
         R"({"name": "g1", "type": "transform"},
            {"name": "g2", "type": "transform"},
            {"name": "shared", "type": "transform", "parent": ["|g1", "|g2"]},
            {"name": "sharedShape", "type": "mesh", "parent": "|g1|shared", )" +
             kTriangle + R"(})",
         "g1 -1 -\nshared 0 g1\ng2 -1 -\nshared 0 g2\n"},
        {"intermediate transforms and joints export nothing",
         R"({"name": "hidden", "type": "transform", "intermediate": true},
            {"name": "hiddenShape", "type": "mesh", "parent": "|hidden", )" +
             kTriangle + R"(},
            {"name": "hiddenJoint", "type": "joint", "intermediate": true})",
         ""},
    };
    for (const auto &c : aCases)
    {
        const SSceneExport s = ExportScene(Scene(c.sNodes));
        EXPECT_TRUE(s.bOk) << c.pszCase << "\n" << s.sOut;
        // The whole outline is compared, so a node too many, a changed order or another parent
        // fails the case as much as a wrong kind does.
        EXPECT_EQ(Outline(s.sContent), c.pszOutline) << c.pszCase;
    }
    // The look-at camera aims at its aim.
    const SSceneExport s = ExportScene(Scene(aCases[3].sNodes));
    // Index 3 is the nested look-at case above, so a case put in before it would change which
    // scene is exported here.
    ASSERT_EQ(s.sContent.vNodes.size(), 3u);
    // The nodes are holder 0, aim 1 and eye 2. The target is an index into that list, so the
    // camera's target of 1 is the aim.
    EXPECT_EQ(s.sContent.vNodes[2].sCamera.nTargetId, 1);
}

TEST_F(MayaSceneTest, selection_only_exports_selected_nodes_under_their_ancestors)
{
    // Four meshes hang in different places of the tree, and one of them, at the end of a, b, c and
    // deep, is selected. The second argument of Scene adds members beside the node list, here the
    // selection.
    const std::string sScene = Scene(R"({"name": "a", "type": "transform"},
        {"name": "b", "type": "transform", "parent": "|a"},
        {"name": "c", "type": "transform", "parent": "|a|b"},
        {"name": "deep", "type": "transform", "parent": "|a|b|c"},
        {"name": "deepShape", "type": "mesh", "parent": "|a|b|c|deep", )" +
                                         kTriangle + R"(},
        {"name": "sibling", "type": "transform", "parent": "|a|b"},
        {"name": "siblingShape", "type": "mesh", "parent": "|a|b|sibling", )" +
                                         kTriangle + R"(},
        {"name": "other", "type": "transform", "parent": "|a"},
        {"name": "otherShape", "type": "mesh", "parent": "|a|other", )" +
                                         kTriangle + R"(},
        {"name": "top", "type": "transform"},
        {"name": "topShape", "type": "mesh", "parent": "|top", )" +
                                         kTriangle + "}",
                                     R"(, "selection": ["|a|b|c|deep"])");
    // The last argument is the export mode: 6 exports the selection and 5, used further down,
    // exports everything.
    SSceneExport s = ExportScene(sScene, "", 6);
    // The ancestors a, b and c come as plain nodes to keep deep in its place, while sibling, other
    // and top are left out although they hold meshes.
    EXPECT_EQ(Outline(s.sContent), "a -1 -\nb -1 a\nc -1 b\ndeep 0 c\n");
    const std::vector<std::string> &vCalls = CMayaHost::Get().Calls();
    // The progress display is given the node's short name and not its path.
    EXPECT_NE(std::find(vCalls.begin(), vCalls.end(), "displayInfo(\"deep\")"), vCalls.end());
    // A shape selected itself is exported below its transform's plain node.
    std::string sShapeSelected = sScene;
    // The quoted path occurs twice, first as the parent of deepShape and last in the selection, so
    // rfind is needed to hit the selection. It is 13 characters long with its quotes.
    sShapeSelected.replace(sShapeSelected.rfind("\"|a|b|c|deep\""), 13, "\"|a|b|c|deep|deepShape\"");
    s = ExportScene(sShapeSelected, "", 6);
    // The transform deep is now just an ancestor of what is selected, so it no longer takes in its
    // shape: it turns into a plain node and the mesh gets a node of its own.
    EXPECT_EQ(Outline(s.sContent), "a -1 -\nb -1 a\nc -1 b\ndeep -1 c\ndeepShape 0 deep\n");
    // Exporting everything ignores the selection.
    s = ExportScene(sScene, "", 5);
    // These are a, b, c, deep, sibling, other and top; the four meshes are taken in by their
    // transforms and add no nodes.
    EXPECT_EQ(s.sContent.vNodes.size(), 7u);
}

TEST_F(MayaSceneTest, unknown_shapes_are_named_and_skipped_shapes_are_not)
{
    const SSceneExport s = ExportScene(Scene(R"({"name": "curve", "type": "transform"},
        {"name": "curveShape", "type": "nurbsCurve", "parent": "|curve"},
        {"name": "skip", "type": "transform"},
        {"name": "skipShape", "type": "skippedShape", "parent": "|skip"})"));
    // A shape the exporter does not know is reported but does not fail the export.
    EXPECT_TRUE(s.bOk);
    // Both transforms hold nothing that is exported, so they are dropped like empty groups.
    EXPECT_TRUE(s.sContent.vNodes.empty());
    // A search with rfind from position 0 can match at the very start alone, so this checks that
    // the output begins with the message, before the text of the export itself.
    EXPECT_EQ(s.sOut.rfind("unknown type kNurbsCurve (|curve|curveShape)\n\nGenA\n", 0), 0u) << s.sOut;
    // One message for two shapes that are not exported: the skipped one is passed over in silence.
    EXPECT_EQ(Occurrences(s.sOut, "unknown type"), 1u);
}

TEST_F(MayaSceneTest, a_shape_of_a_look_at_group_itself_is_named_not_exported)
{
    const SSceneExport s = ExportScene(Scene(R"({"name": "rig", "type": "lookAt"},
        {"name": "eye", "type": "transform", "parent": "|rig"},
        {"name": "eyeShape", "type": "camera", "parent": "|rig|eye"},
        {"name": "aim", "type": "transform", "parent": "|rig"},
        {"name": "aimShape", "type": "locator", "parent": "|rig|aim"},
        {"name": "rigMesh", "type": "mesh", "parent": "|rig", )" +
                                             kTriangle + "}"));
    EXPECT_TRUE(s.bOk) << s.sOut;
    // The look-at group itself gives no node, so its aim and its camera stand at the top. The mesh
    // of the group has no node to go to and is named instead.
    EXPECT_EQ(Outline(s.sContent), "aim -1 -\neye 1 -\n");
    EXPECT_EQ(Occurrences(s.sOut, "Warning (rig): Its shape rigMesh is not exported: a look-at group holds only its "
                                  "camera and aim."),
              1u)
        << s.sOut;
}

TEST_F(MayaSceneTest, cameras_and_lights)
{
    // Two of these shapes give no node: the orthographic camera, and the ambient light, whose
    // colour goes to the scene.
    const SSceneExport s = ExportScene(Scene(R"({"name": "cam", "type": "transform"},
        {"name": "camShape", "type": "camera", "parent": "|cam", "horizontalFieldOfView": 60, "aspectRatio": 2,
         "nearClip": 0.5, "farClip": 500},
        {"name": "ortho", "type": "transform"},
        {"name": "orthoShape", "type": "camera", "parent": "|ortho", "orthographic": true},
        {"name": "point", "type": "transform"},
        {"name": "pointShape", "type": "pointLight", "parent": "|point", "color": [1, 0.5, 0.25], "decayRate": 3},
        {"name": "spot", "type": "transform"},
        {"name": "spotShape", "type": "spotLight", "parent": "|spot", "decayRate": 1, "coneAngle": 30},
        {"name": "sun", "type": "transform"},
        {"name": "sunShape", "type": "directionalLight", "parent": "|sun", "decayRate": 2},
        {"name": "amb", "type": "transform"},
        {"name": "ambShape", "type": "ambientLight", "parent": "|amb", "color": [0.1, 0.2, 0.3]})"));
    EXPECT_EQ(Outline(s.sContent), "cam 1 -\npoint 2 -\nspot 2 -\nsun 2 -\n");
    const CNode &cam = *NodeNamed(s.sContent, "cam");
    // The scene gives the angle across and the model keeps the vertical one. Half of 60 degrees
    // has a tangent of 0.577; divided by the aspect ratio of 2 it is 0.289, which makes about 32.2
    // degrees from top to bottom.
    EXPECT_FLOAT_EQ(cam.sCamera.fFOV, 2.0f * atanf(tanf(kPi / 6.0f) / 2.0f)); // vertical
    EXPECT_FLOAT_EQ(cam.sCamera.fNear, 0.5f);
    EXPECT_FLOAT_EQ(cam.sCamera.fFar, 500.0f);
    // A target of -1 means none, as this camera is in no look-at group.
    EXPECT_EQ(cam.sCamera.nTargetId, -1);
    // The per-frame angles stay empty because the export was asked for no animation.
    EXPECT_TRUE(cam.sCamera.vFOV.empty());

    // The decay rate chooses which one of the three attenuation terms is 1: a rate of 1 gives the
    // linear term, and a rate of 3 the quadratic one, the highest there is. The directional light
    // has a constant term although its rate is 2. The spot light's falloff angle is its whole cone
    // angle in radians, 30 degrees being pi / 6; the other two get pi.
    const struct
    {
        const char *pszName;
        // The values seen here are 0 for a point light, 1 for a directional and 2 for a spot
        // light.
        int32_t eType;
        float afAttenuation[3];
        float fFalloff;
    } aLights[] = {
        {"point", 0, {0, 0, 1}, 3.1415927f},
        {"spot", 2, {0, 1, 0}, kPi / 6.0f},
        {"sun", 1, {1, 0, 0}, 3.1415927f},
    };
    for (const auto &l : aLights)
    {
        const SLightData &d = NodeNamed(s.sContent, l.pszName)->sLight;
        EXPECT_EQ(d.eType, l.eType) << l.pszName;
        EXPECT_EQ(d.fConstantAtt, l.afAttenuation[0]) << l.pszName;
        EXPECT_EQ(d.fLinearAtt, l.afAttenuation[1]) << l.pszName;
        EXPECT_EQ(d.fQuadraticAtt, l.afAttenuation[2]) << l.pszName;
        EXPECT_FLOAT_EQ(d.fFalloffAngle, l.fFalloff) << l.pszName;
        EXPECT_EQ(d.nTargetId, -1);
    }
    EXPECT_FLOAT_EQ(NodeNamed(s.sContent, "point")->sLight.fColour[2], 0.25f);
    EXPECT_FLOAT_EQ(s.sContent.fAmbient[2], 0.3f);
    // The ambient light is still reported as unknown, although its colour has been taken over,
    // because it gives no node.
    EXPECT_NE(s.sOut.find("unknown type kAmbientLight ("), std::string::npos) << s.sOut;

    // Cameras and lights turn by the fix quaternion: an unrotated light looks down.
    const SNodeTM &tm = NodeNamed(s.sContent, "sun")->sTM;
    // This is a quarter turn about x: the sine and cosine of its half angle, 45 degrees, are both
    // the root of 0.5.
    EXPECT_NEAR(tm.qRot.x, -sqrtf(0.5f), 1e-6f);
    EXPECT_NEAR(tm.qRot.w, sqrtf(0.5f), 1e-6f);
    // Element 6 is row 1, column 2 (4 * 1 + 2). A matrix left unrotated would have 0 there, so the
    // 1 shows that the matrix was turned along with the quaternion.
    EXPECT_NEAR(tm.mMatrix.f[6], 1.0f, 1e-6f); // rebuilt from the turned rotation

    // Without an ambient light the ambient colour stays white.
    EXPECT_EQ(ExportScene(Scene("")).sContent.fAmbient[1], 1.0f);
}

// A field of view that is not a finite number, as no scene file gives one, takes a new camera's 54.43 degrees across
// at the camera's aspect ratio; an aspect ratio that leaves no vertical one the model holds, a new camera's vertical
// one. Each is named.
TEST_F(MayaSceneTest, fields_of_view_that_are_not_finite_are_a_new_cameras_and_named)
{
    const double kNewAcross = 54.43 * M_PI / 180.0;
    // The vertical angle is twice the arc tangent of tan(across / 2) divided by the aspect ratio.
    // For 54.43 degrees across that makes about 28.8 degrees at an aspect ratio of 2 and about
    // 37.8 at 1.5.
    const float fNewAt2 = float(2.0 * atan(tan(kNewAcross / 2.0) / 2.0)),
                fNewAt15 = float(2.0 * atan(tan(kNewAcross / 2.0) / 1.5));
    // Angles are in radians. A field of view that is not finite keeps the camera's own aspect
    // ratio of 2, while a bad aspect ratio also discards a good angle and takes the result for
    // 1.5. An infinite ratio divides the tangent down to 0, hence the 0 degrees in its message.
    // The last row is a sound camera, and its empty text means that no warning is expected.
    const struct
    {
        double fAcross, fAspect;
        float fVertical;
        const char *pszNamed;
    } aCases[] = {
        {std::nan(""), 2.0, fNewAt2, "Warning (cam): Its field of view is nan degrees"},
        {HUGE_VAL, 2.0, fNewAt2, "Warning (cam): Its field of view is inf degrees"},
        {-HUGE_VAL, 2.0, fNewAt2, "Warning (cam): Its field of view is -inf degrees"},
        {1.0, HUGE_VAL, fNewAt15,
         "Warning (cam): Its aspect ratio of inf leaves a vertical field of view of 0 degrees"},
        {1.0, std::nan(""), fNewAt15, "Warning (cam): Its aspect ratio of nan is not a positive number"},
        {1.0, 2.0, float(2.0 * atan(tan(0.5) / 2.0)), ""},
    };
    for (const auto &c : aCases)
    {
        CMayaScene &scene = CMayaHost::Get().Scene();
        // The scene belongs to the host and outlives a pass of the loop, so the camera of the case
        // before has to go.
        scene.Clear();
        // The inner call runs first and makes the transform; the index it returns is the parent of
        // the camera shape.
        const int nCamera = scene.AddNode("camShape", "camera", scene.AddNode("cam", "transform"));
        ASSERT_GE(nCamera, 0);
        scene.Node(nCamera).sCamera.fHorizontalFieldOfView = c.fAcross;
        scene.Node(nCamera).sCamera.fAspectRatio = c.fAspect;
        yol_test::CScratchDir dir;
        // The arguments go by position: the file, the options and the export mode as text, where 5
        // exports everything.
        MArgList sArgs;
        sArgs.addArg(MString(dir / "out.mek"));
        sArgs.addArg(MString(""));
        sArgs.addArg(MString("5"));
        // The command is a named variable because its content is read after doIt has returned.
        MayaExportCommand command;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(bool(command.doIt(sArgs)));
        const std::string sOut = testing::internal::GetCapturedStdout();
        // The prefix is counted first, so a second warning of any wording about this camera would
        // fail the case too.
        EXPECT_EQ(Occurrences(sOut, "Warning (cam): "), *c.pszNamed ? 1u : 0u) << sOut;
        if (*c.pszNamed)
        {
            EXPECT_EQ(Occurrences(sOut, c.pszNamed), 1u) << sOut;
        }
        ASSERT_TRUE(command.Content() && NodeNamed(*command.Content(), "cam"));
        EXPECT_FLOAT_EQ(NodeNamed(*command.Content(), "cam")->sCamera.fFOV, c.fVertical) << sOut;
    }
}

// A matrix is usually turned into a quaternion by its trace, or by its largest diagonal element
// when the trace is too small. The rotation of 30, 40 and 50 degrees has a trace of about 1.96. A
// half turn about an axis has 1 - 1 - 1 = -1 and w = 0, so the three half turns reach the branches
// for x, y and z.
TEST_F(MayaSceneTest, transform_sampler_reads_rotations_by_every_branch)
{
    std::string sNodes;
    const struct
    {
        const char *pszName;
        const char *pszMembers;
        YOLTQUATERNIONf q; // x, y, z, w; all 0: check against the matrix only
    } aCases[] = {
        {"trace", R"("rotate": [30, 40, 50], "translate": [1, 2, 3])", {0, 0, 0, 0}},
        {"aboutX", R"("rotate": [180, 0, 0])", {1, 0, 0, 0}},
        {"aboutY", R"("rotate": [0, 180, 0])", {0, 1, 0, 0}},
        {"aboutZ", R"("rotate": [0, 0, 180])", {0, 0, 1, 0}},
        {"quarter", R"("rotate": [0, 0, 90])", {0, 0, -sqrtf(0.5f), sqrtf(0.5f)}},
        {"scaled", R"("rotate": [30, 40, 50], "scale": [2, 3, 4])", {0, 0, 0, 0}},
    };
    // The locator gives the transform something to hold, as an empty one would be dropped from the
    // export. A comma goes before an entry unless it is the first.
    for (const auto &c : aCases)
        sNodes += std::string(sNodes.empty() ? "" : ",") + R"({"name": ")" + c.pszName + R"(", "type": "transform", )" +
                  c.pszMembers + R"(}, {"name": ")" + c.pszName + R"(Locator", "type": "locator", "parent": "|)" +
                  c.pszName + R"("})";
    const SSceneExport s = ExportScene(Scene(sNodes));
    // The count also shows that the locators added no nodes of their own.
    ASSERT_EQ(s.sContent.vNodes.size(), sizeof(aCases) / sizeof(aCases[0]));
    for (const auto &c : aCases)
    {
        const SNodeTM &tm = NodeNamed(s.sContent, c.pszName)->sTM;
        // Four zeros are no rotation at all, so they can mark the cases without an expected
        // quaternion.
        if (c.q.x != 0 || c.q.y != 0 || c.q.z != 0 || c.q.w != 0)
        {
            // The model holds the conjugate of the scene's rotation, so the quarter turn of +90
            // degrees about z is expected with a negative z. The signs are compared as they are,
            // although q and -q stand for the same turn.
            EXPECT_NEAR(tm.qRot.x, c.q.x, 1e-6f) << c.pszName;
            EXPECT_NEAR(tm.qRot.y, c.q.y, 1e-6f) << c.pszName;
            EXPECT_NEAR(tm.qRot.z, c.q.z, 1e-6f) << c.pszName;
            EXPECT_NEAR(tm.qRot.w, c.q.w, 1e-6f) << c.pszName;
        }
        // The quaternion's rotation is the matrix's, its rows freed of their scale.
        YOLTMATRIXf r;
        // The way back through the math library checks quaternion and matrix against each other,
        // whatever sign the quaternion has.
        YOLTMatrixRotationQuaternionF(r, tm.qRot);
        for (int row = 0; row < 3; ++row)
        {
            const float *m = tm.mMatrix.f + 4 * row;
            // The length of a row is the scale along that axis, for example 3 for row 1 of the
            // scaled case, and dividing by it leaves the pure rotation.
            const float fLength = sqrtf(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(r.f[4 * row + col], m[col] / fLength, 1e-5f) << c.pszName << " " << row << col;
        }
    }
    const SNodeTM &trace = NodeNamed(s.sContent, "trace")->sTM, &scaled = NodeNamed(s.sContent, "scaled")->sTM;
    EXPECT_EQ(trace.vPos.z, 3.0f);
    // Element 14 is row 3, column 2: the translation stands in the last row.
    EXPECT_EQ(trace.mMatrix.f[14], 3.0f);
    // Both nodes have the same rotate values, so their quaternions agree once the scale of 2, 3
    // and 4 has been divided out.
    EXPECT_NEAR(scaled.qRot.x, trace.qRot.x, 1e-6f);
    EXPECT_NEAR(scaled.qRot.w, trace.qRot.w, 1e-6f);
    EXPECT_EQ(scaled.sScale.vScale.y, 3.0f);
    // The scale lies along the node's own axes, so there is no stretch rotation.
    EXPECT_EQ(scaled.sScale.fStretchAngle, 0.0f);

    // DirectX coordinates, the transform in a mirror of z: z of the translation and the turns about x and y
    // reversed, the matrix mirrored likewise; the model keeps the rotation conjugated, so its z is the one negated.
    const SSceneExport sMirrored = ExportScene(Scene(sNodes), "cS=1");
    const SNodeTM &mirrored = NodeNamed(sMirrored.sContent, "trace")->sTM;
    // The comparisons with the first export are exact, since mirroring changes signs and does no
    // rounding.
    EXPECT_EQ(mirrored.vPos.z, -3.0f);
    EXPECT_EQ(mirrored.qRot.x, trace.qRot.x);
    EXPECT_EQ(mirrored.qRot.y, trace.qRot.y);
    EXPECT_EQ(mirrored.qRot.z, -trace.qRot.z);
    EXPECT_EQ(mirrored.qRot.w, trace.qRot.w);
    EXPECT_EQ(mirrored.mMatrix.f[14], -3.0f);
    // An element changes its sign when just one of its row and column is z: element 2 is row 0,
    // column 2 and element 8 is row 2, column 0. Element 0 has no part in z and stays.
    EXPECT_EQ(mirrored.mMatrix.f[2], -trace.mMatrix.f[2]);
    EXPECT_EQ(mirrored.mMatrix.f[8], -trace.mMatrix.f[8]);
    EXPECT_EQ(mirrored.mMatrix.f[0], trace.mMatrix.f[0]);
}

// The rotation is the local matrix's rows with the scale (signs included) divided out; rows that hold a
// shear, or a scale the matrix does not have, give the nearest rotation and false.
TEST(MayaTransforms, rotations_of_scaled_rows)
{
    // A turn of 90 degrees about z, rows scaled by (-2, 1, 0.5).
    const double aTurn[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    // The negative factor makes the scaled matrix a mirror, so a rotation can be found only if the
    // sign is divided out along with the size.
    const double afScale[3] = {-2, 1, 0.5};
    double m[3][3];
    // This gives the rows (0, -2, 0), (-1, 0, 0) and (0, 0, 0.5); dividing row 0 by -2 brings back
    // (0, 1, 0).
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            m[i][c] = afScale[i] * aTurn[i][c];
    YOLTQUATERNIONf q;
    EXPECT_TRUE(mayascene::RotationOfScaledRows(m, afScale, q));
    YOLTMATRIXf r;
    YOLTMatrixRotationQuaternionF(r, q);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r.f[4 * i + c], aTurn[i][c], 1e-6f) << i << c;

    // A shear: row 1 leans towards x. The nearest rotation is a proper one.
    const double aShear[3][3] = {{1, 0, 0}, {0.5, 1, 0}, {0, 0, 1}};
    // A scale of 1 on each axis leaves the rows as they are, so the fault found is in the matrix
    // alone.
    const double afOne[3] = {1, 1, 1};
    // Row 1 has a length of about 1.118 and a dot product of 0.5 with row 0, so the rows are not
    // those of a rotation.
    EXPECT_FALSE(mayascene::RotationOfScaledRows(aShear, afOne, q));
    // The quaternion is filled in even when the answer is false, and it has unit length, so a
    // caller can go on with it.
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    // A mirror the scale does not show.
    const double aMirror[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The rows are orthogonal and of length 1, but the determinant is -1, which no rotation has.
    EXPECT_FALSE(mayascene::RotationOfScaledRows(aMirror, afOne, q));
    const double afMirror[3] = {-1, 1, 1};
    EXPECT_TRUE(mayascene::RotationOfScaledRows(aMirror, afMirror, q));
    // With the -1 divided out of row 0 the matrix is the identity, whose quaternion has w of 1 or
    // -1; both mean no turn.
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6f);
}

// A camera with a non-uniform scale cannot hold the nodes below it in their places: a warning names it, once.
TEST_F(MayaSceneTest, a_camera_that_cannot_hold_its_children_is_named)
{
    // Two children hang below the camera, a mesh and a plain node, so a warning given per child
    // would come twice.
    const std::string sNodes = R"({"name": "cam", "type": "transform", "scale": [1, 2, 1]},
        {"name": "camShape", "type": "camera", "parent": "|cam"},
        {"name": "a", "type": "transform", "parent": "|cam"},
        {"name": "aShape", "type": "mesh", "parent": "|cam|a", )" +
                               kTriangle + R"(},
        {"name": "b", "type": "transform", "parent": "|cam"},
        {"name": "bLocator", "type": "locator", "parent": "|cam|b"})";
    const char *pszWarning = "Warning (cam): The nodes below it are not at their scene places: a camera or light "
                             "with a non-uniform scale cannot hold them.\n";
    SSceneExport s = ExportScene(Scene(sNodes));
    EXPECT_EQ(Occurrences(s.sOut, pszWarning), 1u) << s.sOut;
    // The warning changes nothing in the tree: both children are still exported below the camera.
    EXPECT_EQ(Outline(s.sContent), "cam 1 -\na 0 cam\nb -1 cam\n");
    // A uniform scale, mirrored or not, holds them without a word.
    for (const char *pszScale : {"[2, 2, 2]", "[-2, 2, -2]"})
    {
        // The text "[1, 2, 1]" is 9 characters long. Its replacement goes into a copy, so the
        // second pass finds the original text again.
        std::string sUniform = sNodes;
        sUniform.replace(sUniform.find("[1, 2, 1]"), 9, pszScale);
        s = ExportScene(Scene(sUniform));
        // Both scales have factors of size 2 and differ in their signs alone. The search is for
        // any warning, not just the one above.
        EXPECT_EQ(s.sOut.find("Warning"), std::string::npos) << pszScale << "\n" << s.sOut;
    }
}

// A transform or joint with a scale of 0 has no rotation left in its matrix: it takes the one its rotate values
// make, in its rotate order, after its rotate axis and before its joint orient, as its twin of scale 1 has it;
// each singular node is named once per export. A scale of 0.01 is no singular matrix.
TEST_F(MayaSceneTest, singular_matrices_take_the_rotation_of_the_rotate_values_and_name_the_node)
{
    // The twins share this text so that they differ in their scale and nothing else.
    const std::string kTurn = R"("rotate": [30, 40, 50], "rotateAxis": [5, 15, 25])";
    // The joints flat and round are twins, as are the transforms thin and thick. Joints are
    // exported without any shape, while the transforms need locators to be kept. The playback
    // range of three frames makes the exporter meet the singular matrices again and again.
    const std::string sScene = Scene(
        R"({"name": "flat", "type": "joint", "scale": [0, 1, 1], "rotateOrder": "zyx", "jointOrient": [10, 20, 30], )" +
            kTurn + R"(},
        {"name": "round", "type": "joint", "rotateOrder": "zyx", "jointOrient": [10, 20, 30], )" +
            kTurn + R"(},
        {"name": "thin", "type": "transform", "scale": [1, 0, 1], "rotateOrder": "yzx", )" +
            kTurn + R"(},
        {"name": "thinLocator", "type": "locator", "parent": "|thin"},
        {"name": "thick", "type": "transform", "rotateOrder": "yzx", )" +
            kTurn + R"(},
        {"name": "thickLocator", "type": "locator", "parent": "|thick"},
        {"name": "tiny", "type": "transform", "scale": [0.01, 0.01, 0.01], "rotate": [30, 40, 50]},
        {"name": "tinyLocator", "type": "locator", "parent": "|tiny"})",
        R"(, "time": {"min": 1, "max": 3})");
    // The second export shows that the record of named nodes starts afresh: the warnings have to
    // come again, not stay away because they were given before.
    for (int nExport = 0; nExport < 2; ++nExport)
    {
        const SSceneExport s = ExportScene(sScene, "exportControllers=1");
        for (const char *pszNode : {"flat", "thin"})
            EXPECT_EQ(Occurrences(s.sOut, std::string("Warning (") + pszNode +
                                              "): Its transformation matrix is singular; its rotation is calculated "
                                              "from its rotate values instead.\n"),
                      1u)
                << s.sOut;
        // Together with the two counts above this leaves no warning for tiny or for the twins of
        // scale 1, and none for the further frames.
        EXPECT_EQ(Occurrences(s.sOut, "Warning"), 2u) << s.sOut;
        for (const auto &twins : {std::make_pair("flat", "round"), std::make_pair("thin", "thick")})
        {
            const YOLTQUATERNIONf a = NodeNamed(s.sContent, twins.first)->sTM.qRot,
                                  b = NodeNamed(s.sContent, twins.second)->sTM.qRot;
            // A quaternion and its negative are the same turn. A negative dot product means the
            // two have come out with opposite signs, so one is flipped before they are compared.
            const float fSign = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f ? -1.0f : 1.0f;
            EXPECT_NEAR(a.x, fSign * b.x, 1e-5f) << twins.first;
            EXPECT_NEAR(a.y, fSign * b.y, 1e-5f) << twins.first;
            EXPECT_NEAR(a.z, fSign * b.z, 1e-5f) << twins.first;
            EXPECT_NEAR(a.w, fSign * b.w, 1e-5f) << twins.first;
        }
        // The rotation is replaced but the scale is not: the model still holds the 0 that flattens
        // the node.
        EXPECT_EQ(NodeNamed(s.sContent, "flat")->sTM.sScale.vScale.x, 0.0f);
    }
}

TEST_F(MayaSceneTest, animation_samples_every_frame_of_the_playback_range)
{
    // The scene differs between the exports in its time settings alone, so these are passed in as
    // text.
    const auto scene = [](const std::string &sTime)
    {
        // A key is a frame followed by x, y and z. The mover goes from 0 at frame 1 to 23 at frame
        // 24, one unit a frame, so x is the frame number less 1.
        return Scene(R"({"name": "mover", "type": "transform", "keys": {"translate": [[1, 0, 0, 0], [24, 23, 0, 0]]}},
            {"name": "moverLocator", "type": "locator", "parent": "|mover"},
            {"name": "light", "type": "transform"},
            {"name": "lightShape", "type": "pointLight", "parent": "|light"})",
                     ", \"time\": " + sTime);
    };
    SSceneExport s = ExportScene(scene(R"({"min": 1, "max": 24, "current": 9})"), "exportControllers=1");
    EXPECT_EQ(s.sContent.nFirstFrame, 1);
    EXPECT_EQ(s.sContent.nLastFrame, 24);
    EXPECT_EQ(s.sContent.nFrameRate, 24);
    // The reference points into s, so it must not be used once s is assigned again below; the
    // later checks look the node up anew.
    const CNode &mover = *NodeNamed(s.sContent, "mover");
    // The range includes both of its ends: 24 - 1 + 1 samples, where sample i belongs to frame 1 +
    // i.
    ASSERT_EQ(mover.vAnim.size(), 24u);
    for (size_t i = 0; i < mover.vAnim.size(); ++i)
        EXPECT_FLOAT_EQ(mover.vAnim[i].vPos.x, float(i));
    EXPECT_EQ(mover.sTM.vPos.x, 0.0f); // sampled at the first frame
    const CNode &light = *NodeNamed(s.sContent, "light");
    // The light has no keys and still gets a sample for each frame of the range.
    ASSERT_EQ(light.vAnim.size(), 24u);
    EXPECT_EQ(light.vAnim[5].qRot.x, light.sTM.qRot.x); // corrected like the static transform
    // The scene's time was 9 before the export and stands at the first frame of the range after
    // it.
    EXPECT_EQ(CMayaHost::Get().Scene().Time().fCurrent, 1.0);

    // The integer parts of the range, frames of the scene's unit; empty ranges give no frames.
    const struct
    {
        const char *pszTime;
        int32_t nFirst, nLast, nRate;
        size_t nFrames;
    } aRanges[] = {
        {R"({"unit": "pal", "min": 1.7, "max": 3.2})", 1, 3, 25, 3},
        {R"({"unit": "ntsc", "min": 0, "max": 0})", 0, 0, 30, 1},
        {R"({"min": 5, "max": 3})", 5, 3, 24, 0},
    };
    // The range of 1.7 to 3.2 is cut to frames 1 to 3, which are three samples, and 0 to 0 is one
    // frame and not an empty range. For 5 to 3 the ends are kept as given but there are no
    // samples. The frame rate follows the unit: 25 for pal, 30 for ntsc and 24 where none is
    // named.
    for (const auto &r : aRanges)
    {
        s = ExportScene(scene(r.pszTime), "exportControllers=1");
        EXPECT_EQ(s.sContent.nFirstFrame, r.nFirst) << r.pszTime;
        EXPECT_EQ(s.sContent.nLastFrame, r.nLast) << r.pszTime;
        EXPECT_EQ(s.sContent.nFrameRate, r.nRate) << r.pszTime;
        for (const CNode &n : s.sContent.vNodes)
            EXPECT_EQ(n.vAnim.size(), r.nFrames) << r.pszTime;
    }

    // Without controllers: no frames, no samples, the current time untouched.
    s = ExportScene(scene(R"({"min": 1, "max": 24, "current": 9})"));
    EXPECT_EQ(s.sContent.nLastFrame, 0);
    EXPECT_TRUE(NodeNamed(s.sContent, "mover")->vAnim.empty());
    // The static transform is now taken at the current time: at frame 9 the mover is at 9 - 1 = 8.
    EXPECT_FLOAT_EQ(NodeNamed(s.sContent, "mover")->sTM.vPos.x, 8.0f);
}

// A chain of 20,000 transforms, a mesh at its end, exports on a stack of 1 MB (ulimit -s 1024): every level a node
// below the one before, the mesh where the scene has it as the viewer reads the model.
TEST_F(MayaSceneTest, a_chain_of_twenty_thousand_levels_exports_on_a_small_stack)
{
    const int kLevels = 20000;
    CMayaScene &scene = CMayaHost::Get().Scene();
    scene.Clear();
    // A parent of -1 puts the first transform at the top; after that the variable holds the node
    // added last, so each one hangs below the one before.
    int nParent = -1;
    for (int i = 0; i < kLevels; ++i)
    {
        nParent = scene.AddNode("n" + std::to_string(i), "transform", nParent);
        ASSERT_GE(nParent, 0);
        // Half a unit a level adds up to 20,000 * 0.5 = 10,000 at the end of the chain, and 0.5
        // and its sums are exact in floating point.
        scene.Node(nParent).sTransform.sTranslate.vValue = {0.5, 0.0, 0.0};
    }
    const int nMesh = scene.AddNode("tip", "mesh", nParent);
    ASSERT_GE(nMesh, 0);
    scene.Node(nMesh).sMesh.vPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    scene.Node(nMesh).sMesh.AddPolygon({0, 1, 2});

    yol_test::CScratchDir dir;
    MArgList sArgs;
    sArgs.addArg(MString(dir / "out.mek"));
    sArgs.addArg(MString("bFixedPoint=0"));
    sArgs.addArg(MString("5"));
    // The lambda sets this by reference, since RunOnStack's own result does not tell whether the
    // export succeeded.
    bool bOk = false;
    testing::internal::CaptureStdout();
    // The stack has 1,048,576 bytes, about 52 for a level of the chain, so a walk that called
    // itself for each level would overflow it. The command is a temporary inside the lambda, so
    // its destruction, with whatever it still holds of the tree, also has to fit on this stack.
    ASSERT_TRUE(plugintest::RunOnStack(size_t(1) << 20, [&]() { bOk = bool(MayaExportCommand().doIt(sArgs)); }));
    const std::string sOut = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bOk) << sOut;

    yol_test::CViewedModel m;
    std::string sError;
    // The file is read back outside the lambda, so the reader runs on the test's normal stack.
    ASSERT_TRUE(m.Read(dir / "out.mek", sError)) << sError;
    // There is one node for each transform and none for the mesh, which the last transform takes
    // in.
    EXPECT_EQ(m.Model().nNodes, uint32_t(kLevels));
    // The mesh is found under its transform's name. Its points (0, 0, 0), (1, 0, 0) and (0, 1, 0)
    // are moved by 10,000 along x, so a level lost or counted twice would shift them by 0.5.
    EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions("n19999"),
                                     {{10000.0f, 0.0f, 0.0f}, {10001.0f, 0.0f, 0.0f}, {10000.0f, 1.0f, 0.0f}}));
}
