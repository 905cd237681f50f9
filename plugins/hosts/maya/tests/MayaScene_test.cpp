// The Maya stand-in's scene: DAG paths and instances, scene files, and the API classes that read it
// (transforms over time, polygons, shading connections, skin weights, the selection).
#include <cmath>

#include <gtest/gtest.h>

#include <maya/MAnimControl.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnLambertShader.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPhongShader.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MFnSpotLight.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>

#include "YOLMayaHost.h"
#include "YOLMayaSceneFile.h"
#include "YOLTestScratch.h"

namespace
{
    // Scene files give angles in degrees while the API answers in radians, so expected angles are
    // written as parts of pi.
    const double kPi = 3.14159265358979323846;

    // Every test starts from an empty host and loads its scene into it.
    class MayaScene : public testing::Test
    {
    protected:
        void SetUp() override { CMayaHost::Get().Reset(); }
        void TearDown() override { CMayaHost::Get().Reset(); }

        // ASSERT_TRUE needs a function that returns void and leaves only this one. After a failed
        // load the calling test goes on, and its own checks then fail as well.
        static void Load(const std::string &sText)
        {
            std::string sError;
            CMayaHost &host = CMayaHost::Get();
            ASSERT_TRUE(ReadMayaSceneText(sText, "scene", host.Scene(), host.OptionVars(), sError)) << sError;
        }
        // Text that starts with '|' is looked up as a full path, other text as a plain name, which
        // is how shaders and other nodes outside the DAG are found. An unknown name records a
        // failure and gives a null object, so that -1 is never used as an index.
        static MObject Node(const char *pszPath)
        {
            const CMayaScene &s = CMayaHost::Get().Scene();
            const int n = pszPath[0] == '|' ? s.Find(pszPath) : s.FindNamed(pszPath);
            EXPECT_GE(n, 0) << pszPath;
            return n < 0 ? MObject() : MObject(&CMayaHost::Get().Scene().Node(n));
        }
        // Keeps the whole chain of nodes from the top down and not just the last one. For an
        // instanced node the chain tells which parent it was reached through, which the object
        // from Node cannot.
        static MDagPath Path(const char *pszPath)
        {
            std::vector<int> v;
            EXPECT_TRUE(CMayaHost::Get().Scene().FindPath(pszPath, v)) << pszPath;
            std::vector<const SMayaNode *> vNodes;
            for (int n : v)
                vNodes.push_back(&CMayaHost::Get().Scene().Node(n));
            return MDagPath(vNodes);
        }
    };
} // namespace

TEST_F(MayaScene, dag_paths_instances_and_name_rules)
{
    CMayaScene &s = CMayaHost::Get().Scene();
    // AddNode returns the index of the new node, counted from 0 in creation order. Those indices
    // serve as parents in the later calls.
    EXPECT_EQ(s.AddNode("group1", "transform"), 0);
    EXPECT_EQ(s.AddNode("pCube1", "transform", 0), 1);
    // The same name is allowed here because the other pCube1 hangs below group1; names have to
    // differ only among nodes with the same parent.
    EXPECT_EQ(s.AddNode("pCube1", "transform"), 2);
    EXPECT_EQ(s.AddNode("pCubeShape1", "mesh", 1), 3);
    EXPECT_EQ(s.AddNode("lambert1", "lambert"), 4);
    EXPECT_EQ(s.FullPathName(3), "|group1|pCube1|pCubeShape1");
    EXPECT_EQ(s.Find("|pCube1"), 2);
    EXPECT_EQ(s.Find("|nothing"), -1);
    // Find takes full path names only, so the leading '|' is required.
    EXPECT_EQ(s.Find("pCube1"), -1);
    EXPECT_EQ(s.FindNamed("lambert1"), 4);
    // An instance: the shape under both cubes.
    std::string sError;
    ASSERT_EQ(s.AddNode("shared", yolmaya::ENodeType::Mesh, {1, 2}, &sError), 5) << sError;
    EXPECT_EQ(s.Find("|pCube1|shared"), 5);
    // A node with several parents is named by the path through the first of them, here node 1,
    // although the lookup through node 2 finds it too.
    EXPECT_EQ(s.FullPathName(5), "|group1|pCube1|shared");

    // Parent 6 is the index the new node itself would get, so it is not an earlier node; parent 3
    // is a mesh, which cannot have children. The two joints collide with different nodes, pCube1
    // below group1 and pCube1 at the top. Names outside the DAG have no path to tell them apart,
    // so a second lambert1 is refused even with another type.
    const struct
    {
        const char *pszName;
        const char *pszType;
        int nParent;
        const char *pszError;
    } aFaults[] = {
        {"", "transform", -1, "a node name must be non-empty and hold no '|'"},
        {"a|b", "transform", -1, "a node name must be non-empty and hold no '|'"},
        {"x", "cube", -1, "unknown node type \"cube\""},
        {"x", "transform", 6, "the parent of a node must be an earlier transform, joint or look-at node"},
        {"x", "transform", 3, "the parent of a node must be an earlier transform, joint or look-at node"},
        {"x", "lambert", 0, "only DAG nodes have parents"},
        {"lambert1", "phong", -1, "a node lambert1 exists already"},
        {"pCube1", "joint", 0, "a node |group1|pCube1 exists already"},
        {"pCube1", "joint", -1, "a node |pCube1 exists already"},
    };
    for (const auto &c : aFaults)
    {
        EXPECT_EQ(s.AddNode(c.pszName, c.pszType, c.nParent, &sError), -1) << c.pszName;
        EXPECT_EQ(sError, c.pszError);
    }
    // Six nodes were added before the table, so the refused calls left nothing behind.
    EXPECT_EQ(s.NodeCount(), 6u);

    // Function sets see the instance from either parent; the top nodes hang below the world.
    const MFnDagNode sShared(Node("|pCube1|shared"));
    EXPECT_EQ(sShared.parentCount(), 2u);
    EXPECT_EQ(sShared.parent(1), Node("|pCube1"));
    EXPECT_EQ(sShared.fullPathName(), "|group1|pCube1|shared");
    const MDagPath sSecond = Path("|pCube1|shared");
    // Instances count from 0 in the order of the parents, so the path through the second parent is
    // number 1.
    EXPECT_EQ(sSecond.instanceNumber(), 1u);
    // Built from a path, the function set keeps that path. Built from the bare object above, it
    // answered with the path through the first parent.
    EXPECT_EQ(MFnDagNode(sSecond).fullPathName(), "|pCube1|shared");
    EXPECT_EQ(MFnDagNode(Node("|pCube1")).parent(0).apiType(), MFn::kWorld);
    EXPECT_EQ(MFnDagNode(Node("|group1")).child(0), Node("|group1|pCube1"));
    // group1 has one child, and an index past it gives a null object.
    EXPECT_TRUE(MFnDagNode(Node("|group1")).child(1).isNull());

    // The copy of a scene is a scene of its own.
    const CMayaScene sCopy = s;
    // Clearing the source shows that the copy holds its own nodes. Each node points back to its
    // scene, so copying must aim pScene at the new scene; a pointer copied as it stands would lead
    // to the cleared one.
    s.Clear();
    EXPECT_EQ(sCopy.Node(5).pScene, &sCopy);
    EXPECT_EQ(sCopy.Find("|pCube1|shared"), 5);
}

TEST_F(MayaScene, function_sets_work_on_their_own_types_only)
{
    Load(R"({"nodes": [{"name": "t", "type": "transform"}, {"name": "j", "type": "joint"},
        {"name": "s", "type": "spotLight", "parent": "|t", "coneAngle": 90},
        {"name": "b", "type": "blinn"}, {"name": "p", "type": "phong", "cosPower": 7}]})");
    MStatus s;
    // A transform is no mesh, so the function set reports failure and stays without a node. Calls
    // on it then answer 0 and fail as well.
    MFnMesh sMesh(Node("|t"), &s);
    EXPECT_FALSE(s);
    EXPECT_EQ(sMesh.numPolygons(&s), 0);
    EXPECT_FALSE(s);
    // A joint is a kind of transform, so the wider function set accepts it.
    MFnTransform(Node("|j"), &s);
    EXPECT_TRUE(s);
    EXPECT_NEAR(MFnSpotLight(Node("|t|s")).coneAngle(), kPi / 2.0, 1e-12);
    // Blinn and phong are separate types, and neither function set takes the other's node. The
    // lambert function set below does accept a phong node.
    MFnPhongShader(Node("b"), &s);
    EXPECT_FALSE(s);
    EXPECT_EQ(MFnPhongShader(Node("p")).cosPower(), 7.0f);
    EXPECT_EQ(MFnLambertShader(Node("p")).diffuseCoeff(), 0.8f);
    EXPECT_STREQ(Node("b").apiTypeStr(), "kBlinn");
    EXPECT_EQ(Node("b").apiType(), MFn::kBlinn);
    EXPECT_EQ(MObject().apiType(), MFn::kInvalid);
}

TEST_F(MayaScene, keyed_transforms_follow_the_current_time)
{
    // Translation and scale have keys, and rotation has only its fixed value. Keys replace the
    // fixed value of the same channel, so neither the 7 in translate nor the scale of 2 may show
    // up below.
    Load(R"({"time": {"unit": "pal", "min": 1, "max": 11, "current": 1},
        "nodes": [{"name": "t", "type": "transform", "translate": [0, 0, 7], "rotate": [0, 0, 90], "scale": [2, 2, 2],
                   "keys": {"translate": [[1, 0, 0, 0], [11, 10, 20, 30]], "scale": [[6, 1, 1, 1]]}}]})");
    EXPECT_EQ(MTime::uiUnit(), MTime::kPALFrame);
    EXPECT_EQ(MAnimControl::maxTime().value(), 11.0);
    EXPECT_DOUBLE_EQ(MTime(1.0, MTime::kSeconds).as(MTime::uiUnit()), 25.0);
    // 48 film frames at 24 per second last two seconds, which is 50 frames at 25 per second.
    EXPECT_DOUBLE_EQ(MTime(48.0, MTime::kFilm).as(MTime::kPALFrame), 50.0);

    const MFnTransform sFn(Node("|t"));
    // Frame 6 lies halfway between the keys at 1 and 11, so the translation is (5, 10, 15). It is
    // also the frame of the only scale key.
    MAnimControl::setCurrentTime(MTime(6.0, MTime::kPALFrame));
    MMatrix m = sFn.transformationMatrix();
    // Scale 1 (held), rotation 90 degrees about z: x goes to y; translation halfway.
    EXPECT_NEAR(m[0][1], 1.0, 1e-12);
    EXPECT_NEAR(m[1][0], -1.0, 1e-12);
    // Points multiply as row vectors, so the translation stands in the last row, and each of the
    // rows above it is the image of one axis.
    EXPECT_DOUBLE_EQ(m[3][0], 5.0);
    EXPECT_DOUBLE_EQ(m[3][2], 15.0);
    // A rotation alone has determinant 1; a scale of 2 on each axis would have made it 8.
    EXPECT_NEAR(m.det3x3(), 1.0, 1e-12);
    MEulerRotation e;
    sFn.getRotation(e);
    EXPECT_NEAR(e.z, kPi / 2.0, 1e-12);
    // Before the first key the first key holds; seconds convert to the scene's frames.
    MAnimControl::setCurrentTime(MTime(0.0, MTime::kSeconds));
    m = sFn.transformationMatrix();
    EXPECT_EQ(m[3][1], 0.0);
    double afScale[3];
    sFn.getScale(afScale);
    // The only scale key is at frame 6, so it holds for earlier times too.
    EXPECT_EQ(afScale[0], 1.0);
    EXPECT_EQ(MAnimControl::currentTime().value(), 0.0);
}

TEST_F(MayaScene, polygons_triangulate_as_fans)
{
    Load(R"({"nodes": [{"name": "m", "type": "transform"},
        {"name": "mShape", "type": "mesh", "parent": "|m", "shadingGroup": "sg",
         "points": [[0, 0, 0], [2, 0, 0], [2, 2, 0], [1, 3, 0], [0, 2, 0], [0, 0, 0]],
         "polygons": [[0, 1, 2, 3, 4], [5, 0, 1]],
         "uvSets": [{"name": "map1", "uvs": [[0, 0], [1, 0], [1, 1], [0.5, 1], [0, 1], [0, 0], [0, 0], [1, 0]]},
                    {"name": "empty"}],
         "colors": [[1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 0], [0, 1, 1], [1, 0, 1], [0.5, 0.5, 0.5], [1, 1, 1]]},
        {"name": "sg", "type": "shadingEngine"}]})");
    MItMeshPolygon it(Path("|m|mShape"));
    ASSERT_FALSE(it.isDone());
    EXPECT_TRUE(it.hasValidTriangulation());
    int nTriangles = 0;
    it.numTriangles(nTriangles);
    // A fan over five corners has 5 - 2 = 3 triangles, all starting at the first corner: 0 1 2, 0
    // 2 3 and 0 3 4.
    EXPECT_EQ(nTriangles, 3);
    MPointArray aPoints;
    MIntArray aVertices;
    ASSERT_TRUE(it.getTriangle(2, aPoints, aVertices));
    EXPECT_EQ(aVertices[1], 3);
    EXPECT_EQ(aVertices[2], 4);
    EXPECT_EQ(aPoints[1], MPoint(1, 3, 0));
    EXPECT_FALSE(it.getTriangle(3, aPoints, aVertices));
    EXPECT_FALSE(it.getTriangle(0, aPoints, aVertices, MSpace::kWorld));
    float2 afUV;
    MString sSet("map1"), sEmpty("empty");
    ASSERT_TRUE(it.getUV(3, afUV, &sSet));
    // UVs are stored per corner in polygon order, so corner 3 of the first polygon takes the
    // fourth entry, (0.5, 1).
    EXPECT_EQ(afUV[0], 0.5f);
    // The set exists but holds no coordinates, which is a failure here, while numUVs answers 0 for
    // the same set.
    EXPECT_FALSE(it.getUV(3, afUV, &sEmpty));
    MVector n;
    ASSERT_TRUE(it.getNormal(2, n));
    EXPECT_NEAR(n.z, 1.0, 1e-12); // the polygon's own normal
    MColor c;
    ASSERT_TRUE(it.getColor(c, 3));
    EXPECT_EQ(c.g, 1.0f);
    // The scene gives three numbers per colour, and alpha then becomes 1.
    EXPECT_EQ(c.a, 1.0f);

    // The second polygon's first triangle has no area: a bad triangulation.
    it.next();
    // Points 5 and 0 lie at the same place, so the triangle 5 0 1 collapses to a line. getTriangle
    // refuses it as well.
    EXPECT_FALSE(it.hasValidTriangulation());
    EXPECT_FALSE(it.getTriangle(0, aPoints, aVertices));
    it.next();
    EXPECT_TRUE(it.isDone());

    const MFnMesh sMesh(Node("|m|mShape"));
    // One UV for each corner of both polygons, 5 + 3, and not one for each of the 6 points.
    EXPECT_EQ(sMesh.numUVs("map1"), 8);
    EXPECT_EQ(sMesh.numUVs("empty"), 0);
    MStatus s;
    // An unknown set is told from an empty one by the status, not by the count.
    sMesh.numUVs("none", &s);
    EXPECT_FALSE(s);
    MColorArray aColours;
    ASSERT_TRUE(sMesh.getVertexColors(aColours));
    // Vertex colours come one per point, although the scene gives them per corner. Vertex 0 is
    // used by both polygons, red in the first and grey in the second, and the first one is kept.
    ASSERT_EQ(aColours.length(), 6u);
    EXPECT_EQ(aColours[0].r, 1.0f); // the first colour given for vertex 0
    MFloatVectorArray aNormals;
    ASSERT_TRUE(sMesh.getNormals(aNormals));
    // Normals are counted per corner like the UVs, also when the scene gives none and they come
    // from the polygons.
    EXPECT_EQ(aNormals.length(), 8u);
    MObjectArray aGroups;
    MIntArray aIndices;
    ASSERT_TRUE(sMesh.getConnectedShaders(0, aGroups, aIndices));
    ASSERT_EQ(aGroups.length(), 1u);
    EXPECT_EQ(aGroups[0], Node("sg"));
    // One entry per polygon, each an index into the list of groups.
    EXPECT_EQ(aIndices.length(), 2u);
    // The mesh has a single parent, so instance 1 does not exist.
    EXPECT_FALSE(sMesh.getConnectedShaders(1, aGroups, aIndices));
}

TEST_F(MayaScene, connections_are_walked_upstream_through_any_node)
{
    Load(R"({"nodes": [{"name": "shader", "type": "lambert"}, {"name": "bump", "type": "bump2d"},
        {"name": "near", "type": "file", "fileTextureName": "a/near.png"}, {"name": "far", "type": "file"},
        {"name": "sg", "type": "shadingEngine"}],
        "connections": [["far.outAlpha", "bump.bumpValue"], ["bump.outNormal", "shader.bumpMapping"],
                        ["near.outColor", "shader.color"], ["shader.outColor", "sg.surfaceShader"]]})");
    MStatus s;
    const MPlug sBump = MFnDependencyNode(Node("shader")).findPlug("bumpMapping", &s);
    ASSERT_TRUE(s);
    // An unknown attribute gives a plug without a node, and the status reports the failure.
    EXPECT_FALSE(MFnDependencyNode(Node("shader")).findPlug("nothing", &s).node().record());
    EXPECT_FALSE(s);

    // From the bump plug only: the far file, through the bump node, not the near one.
    MItDependencyGraph it(sBump, MFn::kFileTexture, MItDependencyGraph::kUpstream, MItDependencyGraph::kBreadthFirst,
                          MItDependencyGraph::kNodeLevel, &s);
    ASSERT_TRUE(s);
    ASSERT_FALSE(it.isDone());
    EXPECT_EQ(it.currentItem(), Node("far"));
    it.next();
    EXPECT_TRUE(it.isDone());
    // Changing the pruning after the end must not start the walk again.
    it.enablePruningOnFilter();
    EXPECT_TRUE(it.isDone());

    MString sName;
    ASSERT_TRUE(MFnDependencyNode(Node("near")).findPlug("fileTextureName").getValue(sName));
    EXPECT_EQ(sName, "a/near.png");
    // outColor exists, but it holds no text, so reading it into a string fails.
    EXPECT_FALSE(MFnDependencyNode(Node("near")).findPlug("outColor").getValue(sName));

    MPlugArray aSources;
    // The two flags choose the direction: first the plugs that feed this one, then the plugs that
    // it feeds. Nothing is connected in the second direction, so the later call returns false.
    EXPECT_TRUE(MFnDependencyNode(Node("sg")).findPlug("surfaceShader").connectedTo(aSources, true, false));
    ASSERT_EQ(aSources.length(), 1u);
    EXPECT_EQ(aSources[0].name(), "shader.outColor");
    EXPECT_FALSE(MFnDependencyNode(Node("sg")).findPlug("surfaceShader").connectedTo(aSources, false, true));

    // Every node, in creation order, or those of one type.
    std::vector<std::string> vNames;
    // Nodes are listed whether or not they are connected, in contrast to the walk above.
    for (MItDependencyNodes itNodes(MFn::kFileTexture); !itNodes.isDone(); itNodes.next())
        vNames.push_back(MFnDependencyNode(itNodes.item()).name().asChar());
    EXPECT_EQ(vNames, (std::vector<std::string>{"near", "far"}));
}

TEST_F(MayaScene, skin_clusters_give_weights_of_vertex_components)
{
    // The skin cluster comes first and names a mesh and joints that follow it, so these names can
    // only be resolved once every node has been read. A parent, by contrast, must come earlier.
    // Weights have one row per vertex and one column per influence.
    Load(R"({"nodes": [{"name": "skin", "type": "skinCluster", "geometry": "|m|mShape", "influences": ["|j", "|j|k"],
                        "weights": [[1, 0], [0.25, 0.75], [0, 1]]},
        {"name": "m", "type": "transform"},
        {"name": "mShape", "type": "mesh", "parent": "|m", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
         "polygons": [[0, 1, 2]]},
        {"name": "j", "type": "joint"}, {"name": "k", "type": "joint", "parent": "|j"}]})");
    const MFnSkinCluster sSkin(Node("skin"));
    ASSERT_EQ(sSkin.numOutputConnections(), 1u);
    MDagPath sOutput;
    // An output connection is turned into an index first, and the index then gives the path of the
    // skinned mesh.
    ASSERT_TRUE(sSkin.getPathAtIndex(sSkin.indexForOutputConnection(0), sOutput));
    EXPECT_EQ(sOutput.fullPathName(), "|m|mShape");
    MDagPathArray aInfluences;
    EXPECT_EQ(sSkin.influenceObjects(aInfluences), 2u);
    EXPECT_EQ(aInfluences[1].fullPathName(), "|j|k");

    MFnSingleIndexedComponent sComponent;
    // The object is taken before the elements are added and is still the one passed to getWeights.
    // It refers to the component rather than holding a copy of it, so elements added later count.
    const MObject sVertices = sComponent.create(MFn::kMeshVertComponent);
    sComponent.addElement(1);
    sComponent.addElement(2);
    MDoubleArray aWeights;
    unsigned nInfluences = 0;
    ASSERT_TRUE(sSkin.getWeights(sOutput, sVertices, aWeights, nInfluences));
    EXPECT_EQ(nInfluences, 2u);
    // Two vertices times two influences, all the weights of one vertex together: 0.25, 0.75 for
    // vertex 1 and then 0, 1 for vertex 2.
    ASSERT_EQ(aWeights.length(), 4u);
    EXPECT_EQ(aWeights[1], 0.75);
    EXPECT_EQ(aWeights[3], 1.0);
    // The mesh has vertices 0 to 2. One vertex outside that range fails the whole call, even
    // though the other two are valid.
    sComponent.addElement(3);
    EXPECT_FALSE(sSkin.getWeights(sOutput, sVertices, aWeights, nInfluences));
    EXPECT_FALSE(sSkin.getWeights(Path("|j"), sVertices, aWeights, nInfluences));
}

TEST_F(MayaScene, the_active_selection_and_the_script_output)
{
    Load(R"({"nodes": [{"name": "a", "type": "transform"}, {"name": "b", "type": "transform", "parent": "|a"}],
        "selection": ["|a|b"]})");
    MSelectionList sList;
    ASSERT_TRUE(MGlobal::getActiveSelectionList(sList));
    ASSERT_EQ(sList.length(), 1u);
    MObject sNode;
    ASSERT_TRUE(sList.getDependNode(0, sNode));
    EXPECT_EQ(sNode, Node("|a|b"));
    EXPECT_TRUE(sList.hasItem(Path("|a|b")));
    EXPECT_TRUE(sList.hasItem(Node("|a|b")));
    // Selecting a child does not select its parent.
    EXPECT_FALSE(sList.hasItem(Node("|a")));
    MDagPath sPath;
    ASSERT_TRUE(sList.getDagPath(0, sPath));
    // Takes the last node off the path, which leaves |a. A path of one node is then too short to
    // lose two more.
    ASSERT_TRUE(sPath.pop());
    EXPECT_EQ(sPath.node(), Node("|a"));
    EXPECT_FALSE(sPath.pop(2));

    MGlobal::displayInfo("b");
    EXPECT_EQ(CMayaHost::Get().Calls().back(), "displayInfo(\"b\")");
}

TEST(MayaSceneFile, reads_a_scene_of_every_member_and_names_each_fault)
{
    yol_test::CScratchDir dir;
    const std::string sPath = dir / "scene.json";
    yol_test::WriteFileBytes(sPath, R"({
        "optionVars": {"MEKOptions": "bFixedPoint=1 dwBoneLimit=16"},
        "time": {"unit": "ntsc", "min": 2, "max": 40, "start": 0, "end": 50},
        "nodes": [
            {"name": "group1", "type": "transform", "rotate": [90, 0, 0]},
            {"name": "cam", "type": "camera", "parent": "|group1", "horizontalFieldOfView": 90, "aspectRatio": 2,
             "nearClip": 1, "farClip": 9, "orthographic": false, "intermediate": true}
        ],
        "selection": ["|group1|cam"]})");
    CMayaScene sScene;
    // One variable is set beforehand to show that loading adds to the map and does not replace it.
    std::map<std::string, std::string> vars = {{"MEKDir", "C:/tools"}};
    std::string sError;
    ASSERT_TRUE(LoadMayaSceneFile(sPath, sScene, vars, sError)) << sError;
    EXPECT_EQ(sScene.NodeCount(), 2u);
    EXPECT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars["MEKOptions"], "bFixedPoint=1 dwBoneLimit=16");
    EXPECT_EQ(sScene.Time().fFramesPerSecond, 30.0);
    EXPECT_EQ(sScene.Time().fAnimationEnd, 50.0);
    // The file gives no current time, so it starts at the minimum, 2.
    EXPECT_EQ(sScene.Time().fCurrent, 2.0);
    EXPECT_NEAR(sScene.Node(0).sTransform.sRotate.vValue[0], kPi / 2.0, 1e-12);
    const SMayaNode &cam = sScene.Node(1);
    EXPECT_TRUE(cam.bIntermediate);
    EXPECT_NEAR(cam.sCamera.fHorizontalFieldOfView, kPi / 2.0, 1e-12);
    EXPECT_EQ(cam.sCamera.fFarClip, 9.0);
    EXPECT_EQ(sScene.Selection().size(), 1u);

    // The start of a scene with a mesh of three points, left open. Each fault that uses it adds
    // the polygons and the closing brackets.
    const std::string sMesh =
        R"({"nodes": [{"name": "m", "type": "mesh", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], )";
    // Each text holds one fault, and the message must name it together with the node or
    // connection, counted from 0. With three points the valid point numbers are 0 to 2, which
    // makes 3 the first bad one. The skin cluster has two rows of weights for three vertices.
    const struct
    {
        std::string sText;
        const char *pszFault;
    } aFaults[] = {
        {"[]", "the document must be an object"},
        {R"({"node": []})", "unknown key \"node\""},
        {R"({"nodes": {}})", "\"nodes\" must be an array"},
        {R"({"nodes": [7]})", "node 0: must be an object"},
        {R"({"nodes": [{"name": "a"}]})", "node 0: \"name\" and \"type\" must be strings"},
        {R"({"nodes": [{"name": "a", "type": "cube"}]})", "node 0: unknown node type \"cube\""},
        {R"({"nodes": [{"name": "a", "type": "mesh", "parent": "|b"}]})", "node 0: no earlier node is named \"|b\""},
        {R"({"nodes": [{"name": "a", "type": "mesh", "parent": 0}]})",
         "node 0: \"parent\" must be the full path name of an earlier node, or a list of them"},
        {R"({"nodes": [{"name": "a", "type": "mesh", "colour": 1}]})",
         "node 0: unknown key \"colour\" for a node of type mesh"},
        {R"({"nodes": [{"name": "a", "type": "lambert", "intermediate": true}]})",
         "node 0: unknown key \"intermediate\" for a node of type lambert"},
        {R"({"nodes": [{"name": "a", "type": "transform", "scale": [1, 1]}]})",
         "node 0: \"scale\" must be an array of 3 numbers"},
        {R"({"nodes": [{"name": "a", "type": "transform", "keys": {"rotate": [[2, 0, 0, 0], [1, 0, 0, 0]]}}]})",
         "node 0: keys of \"rotate\" must be a list of [frame, x, y, z] in increasing frame order"},
        {R"({"nodes": [{"name": "a", "type": "pointLight", "decayRate": 4}]})",
         "node 0: \"decayRate\" must be 0, 1, 2 or 3"},
        {R"({"nodes": [{"name": "a", "type": "lambert", "transparency": [1, 1, 1, 1, 1]}]})",
         "node 0: \"transparency\" must be an array of 3 or 4 numbers"},
        {sMesh + R"("polygons": [[0, 1]]}]})", "node 0: \"polygons\" must be a list of polygons of at least 3 points"},
        {sMesh + R"("polygons": [[0, 1, 3]]}]})", "node 0: \"polygons\": point 3 is not in \"points\", which holds 3"},
        {sMesh + R"("polygons": [[0, -1, 2]]}]})",
         "node 0: \"polygons\": a point number must be an integer of 0 or more"},
        {sMesh + R"("polygons": [[0, 1, 2]], "normals": [[0, 0, 1]]}]})",
         "node 0: \"normals\" must be empty or hold one array of 3 numbers per face vertex"},
        {sMesh + R"("polygons": [[0, 1, 2]], "uvSets": [{"name": "a"}, {"name": "a"}]}]})",
         "node 0: \"uvSets\" must be a list of {\"name\", \"uvs\"} with different names"},
        {sMesh + R"("polygons": [[0, 1, 2]], "shadingGroup": "sg"}]})",
         "node 0: no shadingEngine node is named \"sg\""},
        {R"({"nodes": [{"name": "s", "type": "skinCluster", "geometry": "|t"}, {"name": "t", "type": "transform"}]})",
         "node 0: \"geometry\" must be the full path name of a mesh"},
        {sMesh + R"("polygons": [[0, 1, 2]]}, {"name": "s", "type": "skinCluster", "geometry": "|m",
            "influences": ["|m"], "weights": [[1], [1]]}]})",
         "node 1: \"weights\" must hold, for each mesh vertex, one number per influence"},
        {R"({"nodes": [{"name": "a", "type": "file"}], "connections": [["a.outColor", "a.nothing"]]})",
         "connection 0: must be [\"node.attribute\", \"node.attribute\"] of existing attributes"},
        {R"({"nodes": [{"name": "a", "type": "file"}, {"name": "b", "type": "lambert"}],
            "connections": [["a.outColor", "b.color"], ["a.outAlpha", "b.color"]]})",
         "connection 1: b.color has an input already"},
        {R"({"selection": ["|nothing"]})", "\"selection\" must be a list of full path names of nodes"},
        {R"({"time": {"unit": "fast"}})", "\"unit\" of \"time\" must be game, film, pal, ntsc, show, palf or ntscf"},
        {R"({"time": {"min": "1"}})", "time: \"min\" must be a number"},
        {R"({"optionVars": {"MEKMode": 6}})", "option variable \"MEKMode\" must have a string value"},
        {R"({"optionVars": []})", "\"optionVars\" must be an object"},
    };
    for (const auto &c : aFaults)
    {
        // Every round writes to the same path, so the prefix of the expected message stays the
        // same.
        yol_test::WriteFileBytes(sPath, c.sText);
        EXPECT_FALSE(LoadMayaSceneFile(sPath, sScene, vars, sError)) << c.sText;
        EXPECT_EQ(sError, sPath + ": " + c.pszFault);
    }
    // A later fault leaves what came before it unread.
    yol_test::WriteFileBytes(sPath, R"({"optionVars": {"MEKMode": "6"}, "nodes": [{"name": "x", "type": "no"}]})");
    EXPECT_FALSE(LoadMayaSceneFile(sPath, sScene, vars, sError));
    // The option variables in this text are valid and stand before the bad node, yet they are not
    // taken over. The scene also still holds the two nodes of the first load: a failed load
    // changes neither.
    EXPECT_EQ(vars.count("MEKMode"), 0u);
    EXPECT_EQ(sScene.NodeCount(), 2u);

    yol_test::WriteFileBytes(sPath, "{\"nodes\": [");
    EXPECT_FALSE(LoadMayaSceneFile(sPath, sScene, vars, sError));
    // Searching backwards from position 0 can match only at the start, so this compares the prefix
    // and leaves the wording of the JSON parser open.
    EXPECT_EQ(sError.rfind(sPath + ": not a JSON document: ", 0), 0u) << sError;
    EXPECT_FALSE(LoadMayaSceneFile(dir / "missing.json", sScene, vars, sError));
    EXPECT_EQ(sError, dir / "missing.json: cannot open the file: No such file or directory");
}

// Units convert by the ratio of their lengths, exactly: whole frames stay whole.
TEST(MayaTime, whole_frames_convert_exactly)
{
    // Worked cases: 1500 milliseconds are 1.5 seconds, or 37.5 frames at 25 per second; 2 minutes
    // are 120 seconds, or 1800 frames at 15 per second. A conversion to kInvalid gives 0.
    const struct
    {
        double fValue;
        MTime::Unit eFrom, eTo;
        double fExpected;
    } cases[] = {
        {7, MTime::kFilm, MTime::kFilm, 7},           {25, MTime::kFilm, MTime::kFilm, 25},
        {7, MTime::kFilm, MTime::kShowScan, 14},      {31, MTime::kShowScan, MTime::kShowScan, 31},
        {1, MTime::kSeconds, MTime::kFilm, 24},       {1, MTime::kSeconds, MTime::kNTSCField, 60},
        {3, MTime::kNTSCFrame, MTime::kNTSCField, 6}, {1500, MTime::kMilliseconds, MTime::kPALFrame, 37.5},
        {2, MTime::kMinutes, MTime::kGames, 1800},    {1000025, MTime::kFilm, MTime::kFilm, 1000025},
        {5, MTime::kFilm, MTime::kInvalid, 0},
    };
    // Compared with EXPECT_EQ and no tolerance, since the results have to be exact and not just
    // near.
    for (const auto &c : cases)
        EXPECT_EQ(MTime(c.fValue, c.eFrom).as(c.eTo), c.fExpected) << c.fValue << " " << c.eFrom << " " << c.eTo;
    // Every whole frame of 1 to 199 at 24 and 48 frames per second comes back whole.
    for (MTime::Unit e : {MTime::kFilm, MTime::kShowScan})
        for (int n = 1; n < 200; ++n)
            EXPECT_EQ(MTime(n, e).as(e), double(n));
}
