// Scene conversion: node order, indices and parents, names, instanced library subtrees,
// lights, camera targets and the back end's build.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Collada2MEK.h"
#include "ColladaTestUtil.h"

using namespace collada_test;

namespace
{
    // One row of an expected node list. The row's position is the node's own id, so the table
    // gives just the name, the parent's position (-1 for a node at the top) and the kind (-1 for a
    // node that is no joint, camera or light).
    struct Expected
    {
        const char *pszName;
        int nParent;
        int eKind;
    };

    // Compares a converted node list with its table row by row. The sizes are compared first
    // because the loop reads both lists with one index; on a mismatch ASSERT_EQ leaves this
    // helper, which is why it returns void, while the calling test runs on. The streamed row
    // number tells which row failed.
    void ExpectNodes(const std::vector<CNode> &vNodes, const std::vector<Expected> &vExpected)
    {
        ASSERT_EQ(vNodes.size(), vExpected.size());
        for (size_t i = 0; i < vNodes.size(); ++i)
        {
            EXPECT_EQ(vNodes[i].nId, int(i));
            EXPECT_STREQ(vNodes[i].sName.c_str(), vExpected[i].pszName) << i;
            EXPECT_EQ(vNodes[i].nParentId, vExpected[i].nParent) << i;
            EXPECT_EQ(vNodes[i].eKind, vExpected[i].eKind) << i;
        }
    }

    // Converts the document; the output of the conversion is dropped.
    CYOLTModelMEK *Convert(CCollada2MEK &converter, const std::string &sXml)
    {
        // The converter takes no document as an argument: GetMEKScene works on what was parsed
        // before it, so this call has to come first.
        ParseText(sXml);
        // Cleared after the parse and taken again after the conversion, so no text from here leaks
        // into a test that compares console output.
        ClearConsoleOutput();
        CYOLTModelMEK *pScene = converter.GetMEKScene();
        TakeConsoleOutput();
        return pScene;
    }

    // Each part sets up one rule. The camera stands before the light it names as its target, so
    // the target has no number yet when the camera is reached. The ambient light's node has a
    // child that must keep its parent. Nodes and materials come with an id, a name, neither, or an
    // empty name, and "lost" instances a light that does not exist.
    const char *kScene = R"(
<library_lights>
  <light id="amb"><technique_common><ambient><color>0.1 0.2 0.3</color></ambient></technique_common></light>
  <light id="pt"><technique_common><point><color>1 1 1</color></point></technique_common></light>
</library_lights>
<library_cameras><camera id="cam"><optics><technique_common><perspective><yfov>45</yfov></perspective>
  </technique_common></optics><extra><technique profile="X"><target>lamp</target></technique></extra></camera>
</library_cameras>
<library_materials><material id="m1"/><material name="Named" id="m2"/><material/><material name=""/></library_materials>
<library_visual_scenes><visual_scene id="vs">
  <node id="cam_node"><instance_camera url="#cam"/></node>
  <node id="root">
    <node id="j1" type="JOINT"><node id="j2" type="JOINT"/></node>
    <node id="lamp"><instance_light url="#pt"/></node>
    <node id="ambnode"><instance_light url="#amb"/><node id="under_amb"/></node>
  </node>
  <node name="Target"/>
  <node/>
  <node name=""/>
  <node id="lost"><instance_light url="#nothing"/></node>
</visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#vs"/></scene>)";
} // namespace

class SceneConversion : public HubTest
{
};

// Numbers are handed out in two rounds. Joints and plain nodes go first in document order, root 0
// to the empty-named node 6; nodes that instance a camera or light follow, cam_node 7, lamp 8,
// ambnode 9. So under_amb is number 3 while its parent is number 9, which is known only later.
TEST_F(SceneConversion, joints_and_plain_nodes_come_first_and_parents_are_filled_in_later)
{
    CCollada2MEK converter;
    CYOLTModelMEK *pScene = Convert(converter, Document(kScene));
    ASSERT_NE(pScene, nullptr);
    const SContent *pContent = converter.GetContent();
    ASSERT_NE(pContent, nullptr);
    // The node with neither name nor id is called after its own number, MEKNode-5, while an
    // explicitly empty name is kept as it is. "lost" has no row: its light is not found and
    // nothing hangs below it.
    ExpectNodes(pContent->vNodes, {
                                      {"root", -1, -1},
                                      {"j1", 0, YOLEXPORT_NODE_BONE},
                                      {"j2", 1, YOLEXPORT_NODE_BONE},
                                      {"under_amb", 9, -1},
                                      {"Target", -1, -1},
                                      {"MEKNode-5", -1, -1},
                                      {"", -1, -1},
                                      {"cam_node", -1, YOLEXPORT_NODE_CAMERA},
                                      {"lamp", 0, YOLEXPORT_NODE_LIGHT},
                                      // The ambient light needs no node; what hangs below it keeps its place.
                                      {"ambnode", 0, -1},
                                  });
    // The camera was converted before its target and gets it in the last pass.
    EXPECT_EQ(pContent->vNodes[7].sCamera.nTargetId, 8);
    EXPECT_EQ(pContent->vNodes[7].sCamera.bHasTarget, 1);
    // The light "pt" is a point light, which is type 0 here.
    EXPECT_EQ(pContent->vNodes[8].sLight.eType, 0);
    // The ambient colour 0.1 0.2 0.3 ends up in the scene's content as a whole, not in a node's
    // light data; first and last component are compared.
    EXPECT_FLOAT_EQ(pContent->fAmbient[0], 0.1f);
    EXPECT_FLOAT_EQ(pContent->fAmbient[2], 0.3f);
    // Materials with a name or an id; an empty name stays.
    ASSERT_EQ(pContent->vMaterials.size(), 3u);
    // Of the four materials the third has neither id nor name and gets no entry, so the one with
    // the empty name moves up to index 2. The second has both, and its name wins over the id "m2".
    EXPECT_STREQ(pContent->vMaterials[0].sName.c_str(), "m1");
    EXPECT_STREQ(pContent->vMaterials[1].sName.c_str(), "Named");
    EXPECT_STREQ(pContent->vMaterials[2].sName.c_str(), "");
    // The back end built one model node per content node.
    EXPECT_EQ(pScene->nNodes, 10u);
    EXPECT_EQ(pScene->nCameras, 1u);
    // Just "lamp" counts as a light: ambnode became a plain node and "lost" was dropped.
    EXPECT_EQ(pScene->nLights, 1u);
}

// Nodes holding an instance_node are numbered in the second round, after the plain ones, and
// copies are appended behind the scene's own nodes. So badchild is 0, the four holders are 1 to 4,
// and the copies start at 5.
TEST_F(SceneConversion, instance_node_copies_the_library_subtree_and_survives_cycles)
{
    // Covers a plain subtree (lib), a node that instances itself (cyc), a library node that
    // instances another one (inlib), and a url that matches nothing (missing). The last copies
    // nothing, yet its holder and the holder's child stay.
    const char *kLibrary = R"(
<library_nodes>
  <node id="lib"><translate>1 0 0</translate><node id="libchild"><node id="libgrand"/></node></node>
  <node id="cyc"><instance_node url="#cyc"/><node id="cycchild"/></node>
  <node id="inlib"><instance_node url="#lib"/></node>
</library_nodes>
<library_visual_scenes><visual_scene id="vs">
  <node id="inst"><instance_node url="#lib"/></node>
  <node id="inst2"><instance_node url="#cyc"/></node>
  <node id="inst3"><instance_node url="#inlib"/></node>
  <node id="bad"><instance_node url="#missing"/><node id="badchild"/></node>
</visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#vs"/></scene>)";
    CCollada2MEK converter;
    ASSERT_NE(Convert(converter, Document(kLibrary)), nullptr);
    // Library list: pass 1 numbers lib, libchild, libgrand, cycchild; pass 2 adds cyc and inlib.
    ExpectNodes(converter.GetLibraryNodes(), {
                                                 {"lib", -1, -1},
                                                 {"libchild", 0, -1},
                                                 {"libgrand", 1, -1},
                                                 {"cycchild", 4, -1},
                                                 {"cyc", -1, -1},
                                                 {"inlib", -1, -1},
                                             });
    // The holders keep their own transforms and children; each named node is copied below its holder with its
    // own transform and subtree, at every level of the chain (inst3 names inlib, which names lib); a node that
    // holds the instance_node naming it is copied once.
    ExpectNodes(converter.GetContent()->vNodes, {
                                                    {"badchild", 4, -1},
                                                    {"inst", -1, -1},
                                                    {"inst2", -1, -1},
                                                    {"inst3", -1, -1},
                                                    {"bad", -1, -1},
                                                    {"lib", 1, -1},
                                                    {"libchild", 5, -1},
                                                    {"libgrand", 6, -1},
                                                    {"cyc", 2, -1},
                                                    {"cycchild", 8, -1},
                                                    {"inlib", 3, -1},
                                                    {"lib", 10, -1},
                                                    {"libchild", 11, -1},
                                                    {"libgrand", 12, -1},
                                                });
    // Rows 1 to 4 are the holders. Their x stays 0, so the translation of the node they name has
    // not been folded into them.
    for (int i : {1, 2, 3, 4})
        EXPECT_FLOAT_EQ(converter.GetContent()->vNodes[size_t(i)].sTM.vPos.x, 0.0f) << i;
    // Rows 5 and 11 are the two copies of lib, one directly below inst and one reached through
    // inlib; each carries lib's own translation of 1.
    for (int i : {5, 11})
        EXPECT_FLOAT_EQ(converter.GetContent()->vNodes[size_t(i)].sTM.vPos.x, 1.0f) << i;
    EXPECT_FLOAT_EQ(converter.GetLibraryNodes()[0].sTM.vPos.x, 1.0f);
}

// One node with position 1 2 3 and scale 4 5 6 goes through each pairing of up axis and target
// system. Z_UP exchanges y and z, and cS 1 has the opposite z sign to cS 2: for Z_UP, cS 2,
// position 1 2 3 becomes 1 3 -2. The scale takes part in the exchange but not in the sign change,
// so it becomes 4 6 5.
TEST_F(SceneConversion, transforms_are_converted_to_the_target_system)
{
    const std::string sScene = "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\">"
                               "<translate>1 2 3</translate><scale>4 5 6</scale></node></visual_scene>"
                               "</library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>";
    struct Case
    {
        const char *pszUp;
        int cS;
        float pos[3];
        float scale[3];
    } const cases[] = {
        {"Z_UP", 2, {1, 3, -2}, {4, 6, 5}},
        {"Z_UP", 1, {1, 3, 2}, {4, 6, 5}},
        {"Y_UP", 1, {1, 2, -3}, {4, 5, 6}},
        {"Y_UP", 2, {1, 2, 3}, {4, 5, 6}},
    };
    for (const Case &c : cases)
    {
        ResetHub();
        // Set after the reset, so nothing the reset does can replace it, and before the conversion
        // that depends on it.
        g_ExportOptions.cS = c.cS;
        CCollada2MEK converter;
        ASSERT_NE(Convert(converter, Document(sScene, c.pszUp)), nullptr);
        const SNodeTM &tm = converter.GetContent()->vNodes[0].sTM;
        EXPECT_NEAR(tm.vPos.x, c.pos[0], 1e-5f) << c.pszUp << c.cS;
        EXPECT_NEAR(tm.vPos.y, c.pos[1], 1e-5f) << c.pszUp << c.cS;
        EXPECT_NEAR(tm.vPos.z, c.pos[2], 1e-5f) << c.pszUp << c.cS;
        EXPECT_NEAR(tm.sScale.vScale.y, c.scale[1], 1e-5f) << c.pszUp << c.cS;
        EXPECT_NEAR(tm.sScale.vScale.z, c.scale[2], 1e-5f) << c.pszUp << c.cS;
        // The matrix is rebuilt from the converted parts.
        EXPECT_NEAR(tm.mMatrix.f[12], c.pos[0], 1e-5f);
        // The translation sits in elements 12 to 14 of the flat matrix, so for Z_UP with cS 2 they
        // read 1, 3, -2.
        EXPECT_NEAR(tm.mMatrix.f[13], c.pos[1], 1e-5f);
        EXPECT_NEAR(tm.mMatrix.f[14], c.pos[2], 1e-5f);
    }
}

TEST_F(SceneConversion, document_without_instanced_visual_scene_converts_to_nothing)
{
    // Three ways to have no scene: no scene element at all, a url that matches no id, and a url
    // whose id belongs to a library node instead of a visual scene.
    const char *const docs[] = {
        "<library_visual_scenes><visual_scene id=\"vs\"><node/></visual_scene></library_visual_scenes>",
        "<library_visual_scenes><visual_scene id=\"vs\"/></library_visual_scenes>"
        "<scene><instance_visual_scene url=\"#other\"/></scene>",
        "<library_nodes><node id=\"vs\"/></library_nodes><scene><instance_visual_scene url=\"#vs\"/></scene>",
    };
    for (const char *pszBody : docs)
    {
        ResetHub();
        CCollada2MEK converter;
        EXPECT_EQ(Convert(converter, Document(pszBody)), nullptr) << pszBody;
        // The failed conversion leaves no model behind in the converter either.
        EXPECT_EQ(converter.GetCMEK(), nullptr);
    }
    // Here nothing is parsed after the reset, so the conversion is asked for without a document
    // and has to return null.
    CCollada2MEK converter;
    ResetHub();
    EXPECT_EQ(converter.GetMEKScene(), nullptr);
}

// Nine calls before the reset print two lines, one for each of the two named messages; 7 prints
// none. The reset makes the hub forget what it has shown, so the repeated UV set message appears a
// third line down.
TEST_F(SceneConversion, warnings_are_shown_once_per_conversion)
{
    X2MHub &hub = X2MHub::inst();
    ClearConsoleOutput();
    for (int i = 0; i < 3; ++i)
    {
        hub.DisplayMessage(MSG_TOO_MANY_UV_SETS);
        hub.DisplayMessage(MSG_RESCALING_BONE_WEIGHTS);
        hub.DisplayMessage(7);
    }
    hub.Reset();
    hub.DisplayMessage(MSG_TOO_MANY_UV_SETS);
    EXPECT_EQ(TakeConsoleOutput(),
              std::string(g_apszMessages[2]) + "\n" + g_apszMessages[0] + "\n" + g_apszMessages[2] + "\n");
}

TEST_F(SceneConversion, an_instance_left_out_is_named_in_a_warning)
{
    // The first light "twice" has no type and the second is a point light, so the warning about a
    // missing type proves that the first one was taken. "loop" contains a node that instances
    // "loop" again.
    const std::string sLibraries =
        "<library_cameras><camera id=\"ortho\"><optics><technique_common><orthographic><xmag>1</xmag><ymag>1</ymag>"
        "</orthographic></technique_common></optics></camera></library_cameras>"
        "<library_lights><light id=\"twice\"/><light id=\"twice\"><technique_common><point/></technique_common>"
        "</light><light id=\"bare\"/></library_lights>"
        "<library_nodes><node id=\"loop\"><node id=\"inner\"><instance_node url=\"#loop\"/></node></node>"
        "</library_nodes>";
    // A camera or light node whose object is left out disappears when it has no children, hence 0
    // nodes, but stays as a parent when it has one, hence 2. A node with an unresolved
    // instance_node stays in either case, hence 1.
    struct Case
    {
        const char *pszNode; // the visual scene's node
        const char *pszSaid; // the warning
        size_t nNodes;       // content nodes of the scene
    } const cases[] = {
        {"<node id=\"o\"><instance_camera url=\"#ortho\"/></node>",
         "Warning: Node \"o\": camera \"ortho\" has no perspective (orthographic cameras are not converted); it is "
         "left out.\n",
         0},
        {"<node id=\"c\"><instance_camera url=\"#none\"/></node>",
         "Warning: Node \"c\": its instance_camera names no camera (\"#none\"); it is left out.\n", 0},
        {"<node id=\"l\"><instance_light url=\"#none\"/></node>",
         "Warning: Node \"l\": its instance_light names no light (\"#none\"); it is left out.\n", 0},
        {"<node id=\"l\"><instance_light url=\"#bare\"/></node>",
         "Warning: Node \"l\": light \"bare\" has no ambient, directional, point or spot light type; it is left "
         "out.\n",
         0},
        {"<node id=\"l\"><instance_light url=\"#twice\"/></node>",
         "Warning: Node \"l\": its instance_light names \"#twice\", the id of 2 lights; the first is used.\n"
         "Warning: Node \"l\": light \"twice\" has no ambient, directional, point or spot light type; it is left "
         "out.\n",
         0},
        // A node whose object is left out keeps its place while something hangs below it.
        {"<node id=\"l\"><instance_light url=\"#none\"/><node id=\"below\"/></node>",
         "Warning: Node \"l\": its instance_light names no light (\"#none\"); it is left out.\n", 2},
        {"<node id=\"n\"><instance_node url=\"#none\"/></node>",
         "Warning: Node \"n\": its instance_node names no node (\"#none\"); nothing is copied.\n", 1},
        // holder, loop, inner: the copy stops where inner names loop again.
        {"<node id=\"n\"><instance_node url=\"#loop\"/></node>",
         "Warning: Node \"inner\": its instance_node names \"#loop\", which holds that instance_node itself; the copy "
         "stops there.\n",
         3},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.pszNode);
        ResetHub();
        // Convert is not used here because it throws away the console output, which is what this
        // test reads.
        ParseText(
            Document(sLibraries + "<library_visual_scenes><visual_scene id=\"vs\">" + c.pszNode +
                     "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>"));
        CCollada2MEK converter;
        // Cleared between parsing and converting, so the text examined below comes from the
        // conversion.
        ClearConsoleOutput();
        converter.GetMEKScene();
        const std::string sOutput = TakeConsoleOutput();
        // A substring search, so other output may surround the warning. For "twice" the text holds
        // two warnings, which must follow each other directly in that order.
        EXPECT_NE(sOutput.find(c.pszSaid), std::string::npos) << sOutput;
        // Content must exist even in the cases that expect 0 nodes; the check also guards the
        // access on the next line.
        ASSERT_NE(converter.GetContent(), nullptr);
        EXPECT_EQ(converter.GetContent()->vNodes.size(), c.nNodes);
    }
}
