// Small scenes exported by mayahost as an artist would, each model read back and compared with the scene:
// a mesh over the vertex limit, frame ranges at film and show rates, a mesh transform with a light child
// without geometry, skins the back end cannot use as they are or whose weights do not sum to 1, a texture name
// with a quote and a position beyond single precision (the C header form compiled), mirrored and non-uniform
// transforms, and the layouts of shapes, joints and look-at groups an artist makes.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "MayaPluginFixture.h"
#include "MayaSceneFixture.h"
#include "YOLTestViewedModel.h"
#include "YOLTestViewedPicture.h"
#include "YOLTFormat.h"
#include "YOLTModelMEK.h"
#include "YOLTestExportedModel.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    using yol_test::MeshOf;
    using yol_test::NodeNamed;
    using yol_test::ReadExportedModel;

    // The options window's defaults (fixed point, interleaved) and more.
    // The default option string with the keys of sMore set as it sets them (each key once, as the window writes it).
    std::string Options(const std::string &sMore)
    {
        const auto keyOf = [](const std::string &sToken) { return sToken.substr(0, sToken.find('=')); };
        std::set<std::string> sKeys;
        std::istringstream more(sMore);
        for (std::string sToken; more >> sToken;)
            sKeys.insert(keyOf(sToken));
        std::string sOptions;
        std::istringstream defaults(yol_test::ReadFileBytes(std::string(YOL_TEST_DATA) + "/default_options.txt"));
        for (std::string sToken; defaults >> sToken;)
            if (!sKeys.count(keyOf(sToken)))
                sOptions += sToken + " ";
        return sOptions + sMore;
    }

    // In dir: mayahost --build 2009 --scene scene.json --execute out/<sOutput> <options> 5
    yol_test::SRun Export(const yol_test::CScratchDir &dir, const std::string &sScene, const std::string &sOptions,
                          const std::string &sOutput = "scene.mek")
    {
        mkdir((dir / "out").c_str(), 0755);
        EXPECT_TRUE(yol_test::WriteFileBytes(dir / "scene.json", sScene));
        return yol_test::RunProgram(
            YOL_MAYA_HARNESS,
            {"--build", "2009", "--scene", dir / "scene.json", "--execute", "out/" + sOutput, sOptions, "5"},
            {dir.Path(), {}, ""});
    }

    std::string Transform(const std::string &sName, const std::string &sMore = "")
    {
        return R"({"name": ")" + sName + R"(", "type": "transform")" + sMore + "}";
    }

    const char kQuad[] = R"("points": [[0, 0, 0], [1, 0, 0], [1, 0, 1], [0, 0, 1]], "polygons": [[0, 3, 2, 1]])";

    // A quad mesh shape under its transform.
    std::string Mesh(const std::string &sName, const std::string &sData = kQuad, const std::string &sMore = "")
    {
        return Transform(sName, sMore) + R"(, {"name": ")" + sName + R"(Shape", "type": "mesh", "parent": "|)" + sName +
               "\", " + sData + "}";
    }

    // A grid of n x n points (n - 1 squared quads) with one normal per face vertex.
    std::string Grid(int n)
    {
        std::string s = "\"points\": [";
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                s += (x || z ? ", [" : "[") + std::to_string(x) + ", 0, " + std::to_string(z) + "]";
        s += "], \"polygons\": [";
        std::string sNormals = "], \"normals\": [";
        for (int z = 0; z + 1 < n; ++z)
            for (int x = 0; x + 1 < n; ++x)
            {
                const int a = z * n + x;
                s += (x || z ? ", [" : "[") + std::to_string(a) + ", " + std::to_string(a + n) + ", " +
                     std::to_string(a + n + 1) + ", " + std::to_string(a + 1) + "]";
                sNormals += x || z ? ", [0, 1, 0], [0, 1, 0], [0, 1, 0], [0, 1, 0]"
                                   : "[0, 1, 0], [0, 1, 0], [0, 1, 0], [0, 1, 0]";
            }
        return s + sNormals + "]";
    }
} // namespace

// 257 x 257 points are 66,049 vertices: the mesh is left empty with a warning in Maya's script output that
// names it, the node and the rest of the scene stay, and the export succeeds as the other plug-ins' does.
TEST(MayaHostScenes, a_mesh_over_the_vertex_limit_is_named_and_the_rest_exported)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r =
        Export(dir, Scene(Mesh("grid", Grid(257)) + "," + Mesh("tile")), Options("bTangentSpace=0"));
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_NE(r.sOut.find("mayahost: call displayWarning(\"Not exporting mesh data for 'grid' as it has more than "
                          "65535 vertices.\")"),
              std::string::npos)
        << r.sOut;
    CYOLTModelMEK m;
    ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
    const SMEKMesh *pGrid = MeshOf(m, NodeNamed(m, "grid")), *pTile = MeshOf(m, NodeNamed(m, "tile"));
    ASSERT_TRUE(pGrid && pTile);
    EXPECT_EQ(pGrid->nFaces, 0u);
    EXPECT_EQ(pTile->nFaces, 2u);
    EXPECT_EQ(pTile->nVertices, 4u);
}

// Whole frames stay whole in the scene's unit: the range's frame count, and its first frame's key first.
TEST(MayaHostScenes, playback_ranges_keep_every_frame_at_film_and_show_rates)
{
    const struct
    {
        const char *pszUnit;
        int nMin, nMax;
    } cases[] = {{"film", 1, 25}, {"film", 7, 24}, {"film", 25, 31},
                 {"show", 1, 25}, {"show", 7, 24}, {"show", 25, 31}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.pszUnit) + " " + std::to_string(c.nMin) + ".." + std::to_string(c.nMax));
        // x moves with the frame number: x = frame.
        const std::string sScene =
            Scene(Mesh("box", kQuad, R"(, "keys": {"translate": [[0, 0, 0, 0], [1000, 1000, 0, 0]]})"),
                  R"(, "time": {"unit": ")" + std::string(c.pszUnit) + R"(", "min": )" + std::to_string(c.nMin) +
                      ", \"max\": " + std::to_string(c.nMax) + "}");
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, sScene, Options("exportControllers=1 bFixedPoint=0"));
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        CYOLTModelMEK m;
        ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
        EXPECT_EQ(m.nFrames, uint32_t(c.nMax - c.nMin + 1));
        const SMEKNode *p = NodeNamed(m, "box");
        ASSERT_TRUE(p && p->pfPositionKeys);
        EXPECT_EQ(p->pfPositionKeys[0], float(c.nMin));
        EXPECT_EQ(p->pfPositionKeys[3 * (m.nFrames - 1)], float(c.nMax));
    }
}

// A playback range beyond the stand-in's cap is refused with the range named, before anything is exported.
TEST(MayaHostScenes, a_playback_range_beyond_the_cap_is_refused_naming_it)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r =
        Export(dir, Scene(Mesh("box"), R"(, "time": {"min": 1, "max": 1000025})"), Options("exportControllers=1"));
    EXPECT_EQ(r.nStatus, 2);
    EXPECT_NE(r.sErr.find("time: the playback range 1 to 1000025 is longer than 100000 frames"), std::string::npos)
        << r.sErr;
    EXPECT_NE(access((dir / "out/scene.mek").c_str(), F_OK), 0);
}

// Without geometry the car's transform stays as a plain node: its headlight keeps parent and placement.
TEST(MayaHostScenes, a_mesh_transform_without_geometry_keeps_its_children_in_place)
{
    yol_test::CScratchDir dir;
    const std::string sScene =
        Scene(Mesh("car", kQuad, R"(, "translate": [10, 0, 0])") + "," +
              Transform("headlight", R"(, "parent": "|car", "translate": [0, 1, 0])") +
              R"(, {"name": "headlightShape", "type": "pointLight", "parent": "|car|headlight"})");
    const yol_test::SRun r = Export(dir, sScene, Options("exportGeom=0 bFixedPoint=0"));
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    CYOLTModelMEK m;
    ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
    EXPECT_EQ(m.nMeshes, 0u);
    const SMEKNode *pCar = NodeNamed(m, "car"), *pLight = NodeNamed(m, "headlight");
    ASSERT_TRUE(pCar && pLight);
    ASSERT_EQ(pLight->nParent, int32_t(pCar - m.psNodes));
    // The world position: the car's placement, then the light's within it.
    EXPECT_EQ(pCar->pfPositionKeys[0] + pLight->pfPositionKeys[0], 10.0f);
    EXPECT_EQ(pCar->pfPositionKeys[1] + pLight->pfPositionKeys[1], 1.0f);
    EXPECT_EQ(m.nLights, 1u);
}

// A skin the back end cannot take as it is costs at most that skin: one warning naming the mesh and the
// reason, every mesh exported.
TEST(MayaHostScenes, skins_cost_only_themselves_with_one_warning_naming_the_mesh)
{
    const std::string kJoints = R"({"name": "j1", "type": "joint"}, {"name": "j2", "type": "joint"},
        {"name": "j3", "type": "joint"}, {"name": "j4", "type": "joint"}, {"name": "j5", "type": "joint"})";
    const std::string kFive = R"(, {"name": "skin", "type": "skinCluster", "geometry": "|body|bodyShape",
        "influences": ["|j1", "|j2", "|j3", "|j4", "|j5"], "weights": [[0.3, 0.25, 0.2, 0.15, 0.1],
        [0.3, 0.25, 0.2, 0.15, 0.1], [1, 0, 0, 0, 0], [0, 1, 0, 0, 0]]})";
    const struct
    {
        const char *pszCase;
        std::string sScene;
        std::string sWarning;
        uint32_t nBones; // bone components of the exported mesh
    } cases[] = {
        {"five influences", Scene(Mesh("body") + "," + Mesh("other") + "," + kJoints + kFive),
         "Warning (body): Ignoring some bone influences. \nThe maximum number of bone influences a vertex may have is "
         "4.",
         4},
        {"a joint that is not exported",
         Scene(Mesh("body") + "," + Mesh("other") + R"(, {"name": "j1", "type": "joint", "intermediate": true},
            {"name": "skin", "type": "skinCluster", "geometry": "|body|bodyShape", "influences": ["|j1"],
             "weights": [[1], [1], [1], [1]]})"),
         "Warning (body): Discarding skin info as its joint |j1 is not exported.", 0},
        {"a vertex count that differs (the skin deforms the hidden input)",
         Scene(Transform("body") + R"(, {"name": "bodyShape", "type": "mesh", "parent": "|body", )" + kQuad +
               R"(}, {"name": "bodyOrig", "type": "mesh", "parent": "|body", "intermediate": true, "points": [[0, 0, 0],
               [1, 0, 0], [1, 0, 1]], "polygons": [[0, 2, 1]]}, {"name": "j1", "type": "joint"}, )" +
               Mesh("other") +
               R"(, {"name": "skin", "type": "skinCluster", "geometry": "|body|bodyOrig", "influences": ["|j1"],
             "weights": [[1], [1], [1]]})"),
         "Warning (body): Discarding skin info due to mismatch in the number of vertices in the skin and the mesh.", 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, c.sScene, Options("exportSkin=1 bFixedPoint=0"));
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        if (!c.sWarning.empty())
        {
            EXPECT_EQ(Occurrences(r.sOut, c.sWarning), 1u) << r.sOut;
        }
        EXPECT_EQ(Occurrences(r.sOut, "Warning"), c.sWarning.empty() ? 0u : 1u) << r.sOut;
        EXPECT_EQ(r.sOut.find("Error"), std::string::npos) << r.sOut;
        CYOLTModelMEK m;
        ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
        const SMEKMesh *pBody = MeshOf(m, NodeNamed(m, "body")), *pOther = MeshOf(m, NodeNamed(m, "other"));
        ASSERT_TRUE(pBody && pOther);
        EXPECT_EQ(pBody->nFaces, 2u);
        EXPECT_EQ(pOther->nFaces, 2u);
        EXPECT_EQ(pBody->sBoneIdx.nComponents, c.nBones);
    }
}

// A texture file name with a double quote and a point beyond single precision (3e38 x 3e38): the mesh with
// the point is named and left without geometry, the rest exported, and the C header form compiles.
TEST(MayaHostScenes, a_quoted_texture_name_and_an_overflowing_point_give_a_header_that_compiles)
{
    const std::string sScene = Scene(
        Mesh("huge", R"("points": [[0, 0, 0], [9e76, 0, 0], [9e76, 0, 1], [0, 0, 1]], "polygons": [[0, 3, 2, 1]])") +
            "," + Mesh("tile", std::string(kQuad) + R"(, "shadingGroup": "lambert2SG")") + R"(,
            {"name": "lambert2", "type": "lambert"}, {"name": "file1", "type": "file",
             "fileTextureName": "C:/maps/bump \"q\".tga"}, {"name": "lambert2SG", "type": "shadingEngine"})",
        R"(, "connections": [["file1.outColor", "lambert2.color"], ["lambert2.outColor", "lambert2SG.surfaceShader"]])");
    for (const char *pszOutput : {"scene.mek", "scene.h"})
    {
        SCOPED_TRACE(pszOutput);
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, sScene, Options(""), pszOutput);
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_EQ(Occurrences(r.sOut, "Warning: Not exporting mesh data for 'huge' as its positions, normals, colours "
                                      "or texture coordinates hold values that are not finite numbers.\n"),
                  1u)
            << r.sOut;
        if (std::string(pszOutput) == "scene.h")
        {
            const yol_test::SRun c = yol_test::CompileSceneHeader(YOL_CXX_COMPILER, dir / "out");
            EXPECT_EQ(c.nStatus, 0) << c.sErr;
            continue;
        }
        CYOLTModelMEK m;
        ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
        ASSERT_TRUE(NodeNamed(m, "huge") && NodeNamed(m, "tile"));
        EXPECT_EQ(MeshOf(m, NodeNamed(m, "huge")), nullptr);
        ASSERT_EQ(m.nTextures, 1u);
        EXPECT_STREQ(m.psTextures[0].pszFile, "bump \"q\".tga");
    }
}

namespace
{
    // A tetrahedron whose edges from the first point differ in length, so that no mirror or turn maps it
    // onto itself.
    const char kTetra[] = R"("points": [[0, 0, 0], [1, 0, 0], [0, 2, 0], [0, 0, 3]],
        "polygons": [[0, 2, 1], [0, 1, 3], [0, 3, 2], [1, 2, 3]])";

    // A DAG node: name, type, the parent's full path name ("" at the top) and further members.
    std::string DagNode(const std::string &sName, const std::string &sType, const std::string &sParent,
                        const std::string &sMore = "")
    {
        return R"({"name": ")" + sName + R"(", "type": ")" + sType + "\"" +
               (sParent.empty() ? "" : R"(, "parent": ")" + sParent + "\"") + sMore + "}";
    }

    std::string Vec(const float af[3])
    {
        return "[" + std::to_string(af[0]) + ", " + std::to_string(af[1]) + ", " + std::to_string(af[2]) + "]";
    }

    // The scene's places of the path (SceneWorldPoints), mirrored in z for DirectX.
    std::vector<YOLTVECTOR3f> ScenePoints(const std::string &sScene, const std::string &sPath, bool bDirectX)
    {
        std::vector<YOLTVECTOR3f> v = SceneWorldPoints(sScene, sPath);
        for (YOLTVECTOR3f &p : v)
            p.z = bDirectX ? -p.z : p.z;
        return v;
    }

    // The places the model, as the viewer reads it, and the scene give the mesh of the node.
    void ExpectMeshInPlace(yol_test::CViewedModel &m, const std::string &sScene, const char *pszNode,
                           const std::string &sShapePath, bool bDirectX)
    {
        EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions(pszNode), ScenePoints(sScene, sShapePath, bDirectX)))
            << pszNode;
    }

    // Exports the scene with floating-point nodes in DirectX or OpenGL coordinates and reads the model back as the
    // viewer does; false when that fails or the export warns of anything.
    bool ExportWithoutWarning(const std::string &sScene, bool bDirectX, yol_test::CViewedModel &m,
                              const std::string &sMore = "")
    {
        yol_test::CScratchDir dir;
        const yol_test::SRun r =
            Export(dir, sScene, Options((bDirectX ? "bFixedPoint=0 cS=1 " : "bFixedPoint=0 ") + sMore));
        EXPECT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_EQ(r.sOut.find("Warning"), std::string::npos) << r.sOut;
        std::string sError;
        EXPECT_TRUE(r.nStatus != 0 || m.Read(dir / "out/scene.mek", sError)) << sError;
        return r.nStatus == 0 && r.sOut.find("Warning") == std::string::npos && m.CoordSystem() == (bDirectX ? 1 : 2);
    }

    // The name of the node's parent in the model, "-" at the top, "?" for a missing node.
    std::string ParentName(const CYOLTModelMEK &m, const char *pszNode)
    {
        const SMEKNode *p = yol_test::NodeNamed(m, pszNode);
        if (!p)
            return "?";
        return p->nParent < 0 ? "-" : m.psNodes[p->nParent].pszNodeName;
    }

    size_t NodesNamed(const CYOLTModelMEK &m, const char *pszName)
    {
        size_t n = 0;
        for (uint32_t i = 0; i < m.nNodes; ++i)
            n += m.psNodes[i].pszNodeName && strcmp(m.psNodes[i].pszNodeName, pszName) == 0;
        return n;
    }
} // namespace

// Every scale an artist gives, mirrored and volume-keeping included, with turns about several axes, at the top
// and under a mirrored, turned group: every vertex lands where the scene has it, in OpenGL and DirectX
// coordinates (the latter mirrored in z).
TEST(MayaHostScenes, mirrored_and_non_uniform_transforms_put_every_vertex_where_the_scene_has_it)
{
    const float aafScales[][3] = {{-1, 1, 1}, {1, -1, 1},   {1, 1, -1},      {-1, -1, -1},
                                  {-2, 1, 1}, {2, 1, 0.5f}, {4, 0.5f, 0.5f}, {1, 1, 1}};
    const float aafTurns[][3] = {{0, 30, 0}, {30, 0, 0}, {0, 0, 60}, {30, 40, 50}, {-90, 0, 180}};
    std::string sNodes = DagNode("mirror", "transform", "", R"(, "scale": [-1, 1, 1], "rotate": [0, 45, 0],
        "translate": [0, 0, 5])");
    std::vector<std::pair<std::string, std::string>> vMeshes; // node name and shape path
    int n = 0;
    for (const auto &afScale : aafScales)
        for (const auto &afTurn : aafTurns)
            for (const std::string sParent : {"", "|mirror"})
            {
                const std::string sName = (sParent.empty() ? "t" : "m") + std::to_string(n++);
                const std::string sMembers = ", \"scale\": " + Vec(afScale) + ", \"rotate\": " + Vec(afTurn) +
                                             ", \"translate\": [" + std::to_string(n) + ", 1, -2]";
                sNodes += "," + DagNode(sName, "transform", sParent, sMembers) + "," +
                          DagNode(sName + "Shape", "mesh", sParent + "|" + sName, std::string(", ") + kTetra);
                vMeshes.emplace_back(sName, sParent + "|" + sName + "|" + sName + "Shape");
            }
    const std::string sScene = Scene(sNodes);
    for (const bool bDirectX : {false, true})
    {
        SCOPED_TRACE(bDirectX ? "DirectX" : "OpenGL");
        yol_test::CViewedModel m;
        ASSERT_TRUE(ExportWithoutWarning(sScene, bDirectX, m));
        for (const auto &mesh : vMeshes)
            ExpectMeshInPlace(m, sScene, mesh.first.c_str(), mesh.second, bDirectX);
    }
}

// Layouts an artist makes: a transform holding a mesh and a camera (either first), a joint with its mesh before
// and after its child joint, a mesh shape created after a child transform, a look-at camera two groups deep, a
// group below a camera. No crash; every shape once, at its world place, under its parents.
TEST(MayaHostScenes, every_shape_of_every_layout_is_exported_once_at_its_place)
{
    const std::string sTetra = std::string(", ") + kTetra;
    const std::string sScene = Scene(
        // A mesh and a camera in one transform, in both orders; a camera of the same place on its own.
        DagNode("both", "transform", "", R"(, "translate": [1, 2, 3], "rotate": [0, 90, 0])") + "," +
        DagNode("bothMesh", "mesh", "|both", sTetra) + "," + DagNode("bothCam", "camera", "|both") + "," +
        DagNode("camFirst", "transform", "",
                R"(, "translate": [-4, 0, 1], "rotate": [20, 0, 30], "scale": [2, 2, 2])") +
        "," + DagNode("camFirstCam", "camera", "|camFirst") + "," +
        DagNode("camFirstMesh", "mesh", "|camFirst", sTetra) + "," +
        DagNode("lone", "transform", "", R"(, "translate": [1, 2, 3], "rotate": [0, 90, 0])") + "," +
        DagNode("loneCam", "camera", "|lone") + "," +
        // A group below a camera.
        DagNode("prop", "transform", "|camFirst", R"(, "translate": [0, 0, -3], "rotate": [0, 0, 45])") + "," +
        DagNode("propShape", "mesh", "|camFirst|prop", sTetra) + "," +
        // Joints with their meshes before and after their child joints.
        DagNode("j1", "joint", "", R"(, "translate": [0, 1, 0])") + "," + DagNode("j1Mesh", "mesh", "|j1", sTetra) +
        "," + DagNode("j2", "joint", "|j1", R"(, "translate": [0, 1, 0])") + "," +
        DagNode("k1", "joint", "", R"(, "translate": [5, 1, 0], "rotate": [0, 0, 90])") + "," +
        DagNode("k2", "joint", "|k1", R"(, "translate": [0, 1, 0])") + "," + DagNode("k1Mesh", "mesh", "|k1", sTetra) +
        "," +
        // A mesh shape created after a child transform.
        DagNode("late", "transform", "", R"(, "translate": [0, -3, 0], "scale": [1, -1, 1])") + "," +
        DagNode("lateChild", "transform", "|late", R"(, "translate": [2, 0, 0])") + "," +
        DagNode("lateChildShape", "mesh", "|late|lateChild", sTetra) + "," +
        DagNode("lateShape", "mesh", "|late", sTetra) + "," +
        // A look-at camera two groups deep.
        DagNode("outer", "transform", "", R"(, "translate": [70, 0, 0])") + "," +
        DagNode("inner", "transform", "|outer", R"(, "translate": [0, 2, -10])") + "," +
        DagNode("rig", "lookAt", "|outer|inner") + "," +
        DagNode("eye", "transform", "|outer|inner|rig", R"(, "translate": [0, 2, 10])") + "," +
        DagNode("eyeShape", "camera", "|outer|inner|rig|eye") + "," +
        DagNode("aim", "transform", "|outer|inner|rig", R"(, "translate": [0, 1, 0])") + "," +
        DagNode("aimShape", "locator", "|outer|inner|rig|aim"));
    for (const bool bDirectX : {false, true})
    {
        SCOPED_TRACE(bDirectX ? "DirectX" : "OpenGL");
        yol_test::CViewedModel m;
        ASSERT_TRUE(ExportWithoutWarning(sScene, bDirectX, m));

        // Every shape once, under its parents.
        const struct
        {
            const char *pszNode, *pszParent;
        } aNodes[] = {{"both", "-"},         {"bothCam", "both"}, {"camFirst", "-"},  {"camFirstMesh", "camFirst"},
                      {"prop", "camFirst"},  {"j1", "-"},         {"j1Mesh", "j1"},   {"j2", "j1"},
                      {"k1", "-"},           {"k2", "k1"},        {"k1Mesh", "k1"},   {"late", "-"},
                      {"lateChild", "late"}, {"outer", "-"},      {"inner", "outer"}, {"eye", "inner"},
                      {"aim", "inner"}};
        for (const auto &n : aNodes)
        {
            EXPECT_EQ(NodesNamed(m.Model(), n.pszNode), 1u) << n.pszNode;
            EXPECT_EQ(ParentName(m.Model(), n.pszNode), n.pszParent) << n.pszNode;
        }
        EXPECT_EQ(m.Model().nNodes, sizeof(aNodes) / sizeof(aNodes[0]) + 1); // and lone
        EXPECT_EQ(m.Model().nCameras, 4u);

        // Every mesh at its place.
        ExpectMeshInPlace(m, sScene, "both", "|both|bothMesh", bDirectX);
        ExpectMeshInPlace(m, sScene, "camFirstMesh", "|camFirst|camFirstMesh", bDirectX);
        ExpectMeshInPlace(m, sScene, "prop", "|camFirst|prop|propShape", bDirectX);
        ExpectMeshInPlace(m, sScene, "j1Mesh", "|j1|j1Mesh", bDirectX);
        ExpectMeshInPlace(m, sScene, "k1Mesh", "|k1|k1Mesh", bDirectX);
        ExpectMeshInPlace(m, sScene, "late", "|late|lateShape", bDirectX);
        ExpectMeshInPlace(m, sScene, "lateChild", "|late|lateChild|lateChildShape", bDirectX);

        // Cameras and bones at their places; a camera that shares its transform looks as one on its own does.
        const struct
        {
            const char *pszNode, *pszPath;
        } aPlaces[] = {{"bothCam", "|both"}, {"camFirst", "|camFirst"},       {"j2", "|j1|j2"},
                       {"k2", "|k1|k2"},     {"eye", "|outer|inner|rig|eye"}, {"aim", "|outer|inner|rig|aim"}};
        for (const auto &p : aPlaces)
            EXPECT_TRUE(yol_test::SamePlaces({m.Place(p.pszNode)}, ScenePoints(sScene, p.pszPath, bDirectX)))
                << p.pszNode;
        const YOLTVECTOR3f vEye = m.Place("eye");
        EXPECT_NEAR(vEye.x, 70.0f, 1e-4f);
        EXPECT_NEAR(vEye.y, 4.0f, 1e-4f);
        EXPECT_NEAR(vEye.z, 0.0f, 1e-4f);
        const YOLTMATRIXf mShared = m.World(m.NodeNamed("bothCam")), mLone = m.World(m.NodeNamed("lone"));
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(mShared.f[i], mLone.f[i], 1e-5f) << i;
        // The look-at camera aims at its aim.
        const SMEKNode *pEye = NodeNamed(m.Model(), "eye");
        ASSERT_TRUE(pEye && pEye->nObject >= 0 && uint32_t(pEye->nObject) < m.Model().nCameras);
        EXPECT_EQ(m.Model().psCameras[pEye->nObject].nTarget, m.NodeNamed("aim"));
    }
}

// Skin weights that sum to 0.6, 2 and 0: the first two are scaled to sum 1, the third counted as not affected by
// any bone, each in one line naming the mesh and counting its vertices, not the triangle corners.
TEST(MayaHostScenes, skin_weights_sum_to_one_and_vertices_without_weight_are_counted)
{
    const std::string sScene =
        Scene(Transform("body") + "," + DagNode("bodyShape", "mesh", "|body", std::string(", ") + kTetra) + "," +
              DagNode("j1", "joint", "") + "," + DagNode("j2", "joint", "") + "," + DagNode("j3", "joint", "") +
              R"(, {"name": "skin", "type": "skinCluster", "geometry": "|body|bodyShape",
              "influences": ["|j1", "|j2", "|j3"], "weights": [[0.2, 0.2, 0.2], [2, 0, 0], [0, 0, 0], [0, 1, 0]]})");
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, Options("exportSkin=1 bFixedPoint=0"));
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(Occurrences(r.sOut, "Warning: The skin of 'body' has 2 vertices whose bone weights do not sum to 1; "
                                  "they are scaled to sum 1.\n"),
              1u)
        << r.sOut;
    EXPECT_EQ(Occurrences(r.sOut, "Warning: the skinned mesh 'body' had 1 (out of 4) vertices that are not affected "
                                  "by any bones.\n"),
              1u)
        << r.sOut;
    EXPECT_EQ(Occurrences(r.sOut, "Warning"), 2u) << r.sOut;
    CYOLTModelMEK m;
    ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
    const SMEKMesh *p = MeshOf(m, NodeNamed(m, "body"));
    ASSERT_TRUE(p && p->sBoneWeight.nComponents > 0);
    for (uint32_t v = 0; v < p->nVertices; ++v)
    {
        const float *w =
            reinterpret_cast<const float *>(p->sBoneWeight.pData + size_t(v) * YOLTModelMEKDataStride(p->sBoneWeight));
        float fSum = 0.0f;
        for (uint32_t i = 0; i < p->sBoneWeight.nComponents; ++i)
            fSum += w[i];
        EXPECT_TRUE(std::fabs(fSum - 1.0f) < 1e-5f || fSum == 0.0f) << v << " " << fSum;
    }
}

namespace
{
    // Where the scene puts the point p of the node at the path, at the frame.
    YOLTVECTOR3f SceneAt(const std::string &sScene, const std::string &sPath, double fFrame, const TMayaVec3 &p)
    {
        CMayaScene scene;
        std::map<std::string, std::string> vars;
        std::string sError;
        std::vector<int> vPath;
        if (!ReadMayaSceneText(sScene, "scene", scene, vars, sError) || !scene.FindPath(sPath, vPath))
            return YOLTVECTOR3f{NAN, NAN, NAN};
        scene.Time().fCurrent = fFrame;
        return ScenePlace(scene, vPath, p);
    }

    YOLTVECTOR3f MirroredIf(bool bDirectX, const YOLTVECTOR3f &v)
    {
        return YOLTVECTOR3f{v.x, v.y, bDirectX ? -v.z : v.z};
    }

    // Maya's cameras look down -z with y up, its directional and spot lights shine down -z: the viewer's camera
    // at the node looks and stands, and its light shines, as the scene's, at the scene's frame (mirrored in z for
    // DirectX).
    void ExpectCameraAsScene(yol_test::CViewedModel &m, const std::string &sScene, const char *pszNode,
                             const std::string &sPath, float fModelFrame, double fSceneFrame, bool bDirectX)
    {
        const yol_test::SViewedCamera c = m.Camera(pszNode, fModelFrame);
        ASSERT_TRUE(c.bFound) << pszNode;
        const YOLTVECTOR3f vFrom = SceneAt(sScene, sPath, fSceneFrame, {0, 0, 0});
        const YOLTVECTOR3f vLook = yol_test::Minus(SceneAt(sScene, sPath, fSceneFrame, {0, 0, -1}), vFrom);
        const YOLTVECTOR3f vUp = yol_test::Minus(SceneAt(sScene, sPath, fSceneFrame, {0, 1, 0}), vFrom);
        const std::string sWhat = std::string(pszNode) + " at " + std::to_string(fModelFrame);
        EXPECT_TRUE(yol_test::SamePlaces({c.vFrom}, {MirroredIf(bDirectX, vFrom)})) << sWhat;
        EXPECT_TRUE(yol_test::SameDirection(yol_test::Minus(c.vTo, c.vFrom), MirroredIf(bDirectX, vLook)))
            << sWhat + " looking";
        EXPECT_TRUE(yol_test::SameDirection(c.vUp, MirroredIf(bDirectX, vUp))) << sWhat + " up";
    }

    void ExpectLightAsScene(yol_test::CViewedModel &m, const std::string &sScene, const char *pszNode,
                            const std::string &sPath, bool bDirectX)
    {
        const yol_test::SViewedLight l = m.Light(pszNode);
        ASSERT_TRUE(l.bFound) << pszNode;
        const YOLTVECTOR3f vFrom = SceneAt(sScene, sPath, 1.0, {0, 0, 0});
        EXPECT_TRUE(yol_test::SameDirection(
            l.vDirection, MirroredIf(bDirectX, yol_test::Minus(SceneAt(sScene, sPath, 1.0, {0, 0, -1}), vFrom))))
            << std::string(pszNode) + " shining";
    }
} // namespace

// A triangle turned 90 degrees, still and keyed: read as the viewer reads the model (DirectX rotations
// conjugated), it lies where the scene has it, in both coordinate systems, with keys or matrices, at every frame.
TEST(MayaHostScenes, a_turned_triangle_reads_back_where_the_scene_has_it_in_both_coordinate_systems)
{
    const std::string kTriangle = R"(, "points": [[0, 0, 0], [2, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]])";
    const std::string sScene = Scene(
        DagNode("still", "transform", "", R"(, "rotate": [90, 0, 0], "translate": [1, 0, 0])") + "," +
            DagNode("stillShape", "mesh", "|still", kTriangle) + "," +
            DagNode(
                "turning", "transform", "",
                R"(, "keys": {"rotate": [[1, 0, 0, 0], [3, 0, 90, 0]], "translate": [[1, 0, 0, 0], [3, 0, 0, 4]]})") +
            "," + DagNode("turningShape", "mesh", "|turning", kTriangle),
        R"(, "time": {"min": 1, "max": 3})");
    for (const bool bDirectX : {false, true})
        for (const char *pszMore : {"exportControllers=1", "exportControllers=1 exportMatrices=1"})
        {
            SCOPED_TRACE(std::string(bDirectX ? "DirectX " : "OpenGL ") + pszMore);
            yol_test::CViewedModel m;
            ASSERT_TRUE(ExportWithoutWarning(sScene, bDirectX, m, pszMore));
            ExpectMeshInPlace(m, sScene, "still", "|still|stillShape", bDirectX);
            // Frames 1 and 2 of the scene are the model's 0 and 1 (the viewer shows no frame past the last but
            // one as its own).
            for (int nFrame = 0; nFrame < 2; ++nFrame)
            {
                std::vector<YOLTVECTOR3f> vScene;
                for (const TMayaVec3 &p : {TMayaVec3{0, 0, 0}, TMayaVec3{2, 0, 0}, TMayaVec3{0, 1, 0}})
                    vScene.push_back(MirroredIf(bDirectX, SceneAt(sScene, "|turning", 1.0 + nFrame, p)));
                EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions("turning", float(nFrame)), vScene)) << nFrame;
            }
        }
}

// A camera at z = 5, one tilted and keyed, one below a turned, scaled group, a sun and a spot shining down: the
// viewer looks through each camera as the scene does and each light shines as in the scene, in both coordinate
// systems, with keys or matrices.
TEST(MayaHostScenes, cameras_look_and_lights_shine_where_the_scene_has_them_in_both_coordinate_systems)
{
    const std::string sScene = Scene(
        DagNode("eye", "transform", "", R"(, "translate": [0, 0, 5])") + "," + DagNode("eyeShape", "camera", "|eye") +
            "," +
            DagNode(
                "tilted", "transform", "",
                R"(, "keys": {"rotate": [[1, -45, 0, 0], [3, -45, 60, 0]], "translate": [[1, 0, 5, 5], [3, 2, 5, 5]]})") +
            "," + DagNode("tiltedShape", "camera", "|tilted") + "," +
            DagNode("rig", "transform", "", R"(, "rotate": [0, 30, 0], "scale": [2, 2, 2], "translate": [4, 0, 0])") +
            "," + DagNode("held", "transform", "|rig", R"(, "rotate": [10, 20, 0], "translate": [0, 1, 3])") + "," +
            DagNode("heldShape", "camera", "|rig|held") + "," +
            DagNode("sun", "transform", "", R"(, "rotate": [-90, 0, 0], "translate": [0, 10, 0])") + "," +
            DagNode("sunShape", "directionalLight", "|sun") + "," +
            DagNode("spot", "transform", "", R"(, "rotate": [-90, 0, 0], "translate": [3, 4, 0])") + "," +
            DagNode("spotShape", "spotLight", "|spot"),
        R"(, "time": {"min": 1, "max": 3})");
    for (const bool bDirectX : {false, true})
        for (const char *pszMore : {"exportControllers=1", "exportControllers=1 exportMatrices=1"})
        {
            SCOPED_TRACE(std::string(bDirectX ? "DirectX " : "OpenGL ") + pszMore);
            yol_test::CViewedModel m;
            ASSERT_TRUE(ExportWithoutWarning(sScene, bDirectX, m, pszMore));
            ExpectCameraAsScene(m, sScene, "eye", "|eye", 0.0f, 1.0, bDirectX);
            ExpectCameraAsScene(m, sScene, "held", "|rig|held", 0.0f, 1.0, bDirectX);
            ExpectCameraAsScene(m, sScene, "tilted", "|tilted", 0.0f, 1.0, bDirectX);
            ExpectCameraAsScene(m, sScene, "tilted", "|tilted", 1.0f, 2.0, bDirectX);
            ExpectLightAsScene(m, sScene, "sun", "|sun", bDirectX);
            ExpectLightAsScene(m, sScene, "spot", "|spot", bDirectX);

            // The camera at z = 5 looks at the origin; the sun shines down.
            const yol_test::SViewedCamera c = m.Camera("eye");
            EXPECT_TRUE(yol_test::SameDirection(yol_test::Minus(c.vTo, c.vFrom),
                                                YOLTVECTOR3f{-c.vFrom.x, -c.vFrom.y, -c.vFrom.z}))
                << "eye";
            EXPECT_NEAR(std::fabs(c.vFrom.z), 5.0f, 1e-5f);
            EXPECT_TRUE(yol_test::SameDirection(m.Light("sun").vDirection, YOLTVECTOR3f{0, -1, 0})) << "sun";
        }
}

// A node scaled 0.01 and turned (30, 40, 50), with a child: every vertex of both within 1e-4 of the scene, no
// warning, in both coordinate systems.
TEST(MayaHostScenes, a_node_scaled_a_hundredth_puts_its_vertices_and_its_childs_in_place)
{
    const std::string sTetra = std::string(", ") + kTetra;
    const std::string sScene =
        Scene(DagNode("tiny", "transform", "",
                      R"(, "scale": [0.01, 0.01, 0.01], "rotate": [30, 40, 50], "translate": [1, 2, 3])") +
              "," + DagNode("tinyShape", "mesh", "|tiny", sTetra) + "," +
              DagNode("child", "transform", "|tiny", R"(, "rotate": [0, 0, 20], "translate": [40, 0, 0])") + "," +
              DagNode("childShape", "mesh", "|tiny|child", sTetra));
    for (const bool bDirectX : {false, true})
    {
        SCOPED_TRACE(bDirectX ? "DirectX" : "OpenGL");
        yol_test::CViewedModel m;
        ASSERT_TRUE(ExportWithoutWarning(sScene, bDirectX, m));
        for (const auto &mesh :
             {std::make_pair("tiny", "|tiny|tinyShape"), std::make_pair("child", "|tiny|child|childShape")})
        {
            const std::vector<YOLTVECTOR3f> vModel = m.WorldPositions(mesh.first),
                                            vScene = ScenePoints(sScene, mesh.second, bDirectX);
            ASSERT_FALSE(vModel.empty()) << mesh.first;
            // Every vertex of either has one of the other within 1e-4, in absolute terms.
            const auto nearest = [](const YOLTVECTOR3f &p, const std::vector<YOLTVECTOR3f> &v)
            {
                float f = INFINITY;
                for (const YOLTVECTOR3f &q : v)
                    f = std::min(f, std::max({std::fabs(p.x - q.x), std::fabs(p.y - q.y), std::fabs(p.z - q.z)}));
                return f;
            };
            for (const YOLTVECTOR3f &p : vScene)
                EXPECT_LE(nearest(p, vModel), 1e-4f) << mesh.first;
            for (const YOLTVECTOR3f &p : vModel)
                EXPECT_LE(nearest(p, vScene), 1e-4f) << mesh.first;
        }
    }
}

// Every triangle turns about its normals as in the scene: by the right hand in each coordinate system's own
// numbers (DirectX's mirror trades two corners), as the 3ds Max exporter's do.
TEST(MayaHostScenes, triangles_turn_about_their_normals_in_both_coordinate_systems)
{
    const std::string sScene =
        Scene(Transform("tetra") + "," + DagNode("tetraShape", "mesh", "|tetra", std::string(", ") + kTetra));
    for (const bool bDirectX : {false, true})
    {
        SCOPED_TRACE(bDirectX ? "DirectX" : "OpenGL");
        yol_test::CViewedModel m;
        ASSERT_TRUE(ExportWithoutWarning(sScene, bDirectX, m));
        const std::vector<yol_test::SViewedFace> vFaces = m.Faces("tetra");
        ASSERT_EQ(vFaces.size(), 4u);
        for (const yol_test::SViewedFace &f : vFaces)
            EXPECT_TRUE(f.TurnsAboutItsNormals());
    }
}

// Fixed point, the options window's default, cannot hold a node at 40,000: the node is named in a warning, the
// export goes on, and the node within the range stays where the scene has it.
TEST(MayaHostScenes, a_node_beyond_the_fixed_point_range_is_named)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir,
                                    Scene(Mesh("far", kQuad, R"(, "translate": [40000, 0, 0])") + "," +
                                          Mesh("near", kQuad, R"(, "translate": [30000, 0, 0])")),
                                    Options(""));
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(Occurrences(r.sOut, "Warning: 'far' is not in place: 40000, a value of its transform, camera or light, "
                                  "is outside the fixed-point range of -32768 to 32768 and is written as the nearest "
                                  "value that range holds. Export in floating point to keep it.\n"),
              1u)
        << r.sOut;
    EXPECT_EQ(Occurrences(r.sOut, "Warning"), 1u) << r.sOut;
    yol_test::CViewedModel m;
    std::string sError;
    ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
    EXPECT_NEAR(m.Place("near").x, 30000.0f, 1e-3f);
}

// 300 animated nodes over 100,000 frames need about 7 GB: with 4 GB left to it the export ends at once with a
// message that says so, Maya goes on (the plug-in unloads as ever), and the model file there stays as it was.
TEST(MayaHostScenes, an_export_without_the_memory_for_its_animation_says_so_and_maya_goes_on)
{
    std::string sNodes;
    for (int i = 0; i < 300; ++i)
        sNodes += std::string(i ? "," : "") +
                  Transform("n" + std::to_string(i), R"(, "keys": {"translate": [[1, 0, 0, 0], [100000, 1, 0, 0]]})") +
                  "," + DagNode("n" + std::to_string(i) + "Shape", "locator", "|n" + std::to_string(i));
    yol_test::CScratchDir dir;
    mkdir((dir / "out").c_str(), 0755);
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "out/scene.mek", "an earlier model"));
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "scene.json", Scene(sNodes, R"(, "time": {"min": 1, "max": 100000})")));
    // A sanitizer's allocator answers a failed allocation as the system's does.
    const char *pszAsan = getenv("ASAN_OPTIONS");
    const yol_test::SRun r = yol_test::RunProgram(
        YOL_MAYA_HARNESS,
        {"--build", "2009", "--scene", dir / "scene.json", "--memory", "4096", "--execute", "out/scene.mek",
         Options("exportControllers=1"), "5"},
        {dir.Path(), {{"ASAN_OPTIONS", std::string(pszAsan ? pszAsan : "") + ":allocator_may_return_null=1"}}, ""});
    EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
    EXPECT_EQ(Occurrences(r.sOut, "Error: Not enough memory for 100000 frames of 300 nodes; nothing is written.\n"), 1u)
        << r.sOut;
    EXPECT_NE(r.sOut.find("mayahost: command \"YOLGeoMEK_Execute\" failed\n"), std::string::npos) << r.sOut;
    EXPECT_NE(r.sOut.find("mayahost: uninitializePlugin kSuccess\n"), std::string::npos) << r.sOut;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/scene.mek"), "an earlier model");
}

// A negative skin weight is left out and the mesh named, as the 3ds Max exporter does: the other weights of the
// vertex stay and sum to 1.
TEST(MayaHostScenes, negative_skin_weights_are_left_out_and_named)
{
    const std::string sScene = Scene(Mesh("body") + "," + DagNode("j1", "joint", "") + "," +
                                     DagNode("j2", "joint", "") + "," + DagNode("j3", "joint", "") +
                                     R"(, {"name": "skin", "type": "skinCluster", "geometry": "|body|bodyShape",
              "influences": ["|j1", "|j2", "|j3"], "weights": [[1, 0, 0], [0.8, -0.2, 0.2], [0, 1, 0], [0, 0, 1]]})");
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, Options("exportSkin=1 bFixedPoint=0"));
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(Occurrences(r.sOut, "Warning: The skin of 'body' has 1 vertices with negative bone weights; those "
                                  "weights are left out.\n"),
              1u)
        << r.sOut;
    EXPECT_EQ(Occurrences(r.sOut, "Warning"), 1u) << r.sOut;
}

// A skin whose joint is keyed from its own shape into a mirror (its scale along x from 1 to -1, passing 0 between
// the first and last frames): at the last frame the viewer's front rule, by the joint, draws every triangle from
// outside, and render_scene draws the single-sided quad from the side it faces, in both coordinate systems.
TEST(MayaHostScenes, a_skin_keyed_into_a_mirror_is_drawn_from_outside_at_its_last_frame)
{
    const std::string sScene = Scene(
        Mesh("quad") + "," + DagNode("j1", "joint", "", R"(, "keys": {"scale": [[1, 1, 1, 1], [24, -1, 1, 1]]})") +
            R"(, {"name": "skin", "type": "skinCluster", "geometry": "|quad|quadShape", "influences": ["|j1"],
                  "weights": [[1], [1], [1], [1]]})",
        R"(, "time": {"unit": "film", "min": 1, "max": 24})");
    for (const char *pszSystem : {"cS=2", "cS=1"})
    {
        SCOPED_TRACE(pszSystem);
        yol_test::CScratchDir dir;
        const yol_test::SRun r =
            Export(dir, sScene, Options(std::string("exportSkin=1 exportControllers=1 bFixedPoint=0 ") + pszSystem));
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        yol_test::CViewedModel m;
        std::string sError;
        ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
        for (const float fFrame : {0.0f, 23.0f})
        {
            const std::vector<yol_test::SViewedFace> vFaces = m.Faces("quad", fFrame);
            ASSERT_EQ(vFaces.size(), 2u);
            EXPECT_TRUE(vFaces[0].DrawnFromOutside(m.CoordSystem()) && vFaces[1].DrawnFromOutside(m.CoordSystem()))
                << "frame " << fFrame;
        }
        EXPECT_TRUE(yol_test::DrawnFromTheSideTheyFaceOnly(dir / "out/scene.mek", m.Faces("quad", 23.0f),
                                                           {"--size=64x48", "--frame=23"}, dir.Path(), sError))
            << sError;
    }
}

// A bone limit of 0 would write skins without the bone batches the viewer draws them by: it is named with the
// limit kept, and render_scene draws the skin.
TEST(MayaHostScenes, a_bone_limit_of_0_is_named_and_the_skin_drawn)
{
    const std::string sScene =
        Scene(Mesh("quad") + "," + DagNode("j1", "joint", "", "") +
              R"(, {"name": "skin", "type": "skinCluster", "geometry": "|quad|quadShape", "influences": ["|j1"],
              "weights": [[1], [1], [1], [1]]})");
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, Options("exportSkin=1 bFixedPoint=0 dwBoneLimit=0"));
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(Occurrences(r.sOut, "Warning: The option dwBoneLimit=0 is outside 1 to 1024; 8 is kept instead.\n"), 1u)
        << r.sOut;
    yol_test::CViewedModel m;
    std::string sError;
    ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
    const SMEKMesh *p = MeshOf(m.Model(), NodeNamed(m.Model(), "quad"));
    ASSERT_TRUE(p && p->sBoneIdx.nComponents > 0);
    EXPECT_EQ(p->sBatches.nBatchCnt, 1);
    EXPECT_EQ(p->sBatches.nBatchBoneMax, 8);
    EXPECT_TRUE(yol_test::DrawnFromTheSideTheyFaceOnly(dir / "out/scene.mek", m.Faces("quad"), {"--size=64x48"},
                                                       dir.Path(), sError))
        << sError;
}

// A camera whose field of view the model cannot hold (0, negative, 180 degrees or more) is written with a new
// camera's 54.43 degrees and named with its value, as is one whose aspect ratio is not a positive number or leaves no
// vertical field of view the model holds; the viewer looks through it as through a new camera.
TEST(MayaHostScenes, a_field_of_view_the_model_cannot_hold_is_a_new_cameras_and_named)
{
    const std::string kHeld = ", which a model cannot hold (it holds more than 0 and less than 180 degrees); it is "
                              "written as the ";
    const struct
    {
        const char *pszCamera; // the camera shape's members
        std::string sNamed;    // empty: taken
    } aCases[] = {
        {R"("horizontalFieldOfView": 0)", "Its field of view is 0 degrees" + kHeld + "54.43 degrees of a new camera."},
        {R"("horizontalFieldOfView": -30)",
         "Its field of view is -30 degrees" + kHeld + "54.43 degrees of a new camera."},
        {R"("horizontalFieldOfView": 180)",
         "Its field of view is 180 degrees" + kHeld + "54.43 degrees of a new camera."},
        {R"("horizontalFieldOfView": 200)",
         "Its field of view is 200 degrees" + kHeld + "54.43 degrees of a new camera."},
        {R"("horizontalFieldOfView": 1e30)",
         "Its field of view is 1e+30 degrees" + kHeld + "54.43 degrees of a new camera."},
        {R"("horizontalFieldOfView": 54.43, "aspectRatio": 1e300)",
         "Its aspect ratio of 1e+300 leaves a vertical field of view of 5.893e-299 degrees" + kHeld +
             "37.8476 degrees of a new camera."},
        {R"("horizontalFieldOfView": 54.43, "aspectRatio": 0)",
         "Its aspect ratio of 0 is not a positive number and gives no vertical field of view; it is written as the "
         "37.8476 degrees of a new camera."},
        {R"("horizontalFieldOfView": 60, "aspectRatio": -1)",
         "Its aspect ratio of -1 is not a positive number and gives no vertical field of view; it is written as the "
         "37.8476 degrees of a new camera."},
        {R"("horizontalFieldOfView": 179)", ""},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCamera);
        const std::string sScene =
            Scene(Transform("eye", R"(, "translate": [0, 0, 5])") + "," +
                  DagNode("eyeShape", "camera", "|eye", std::string(", ") + c.pszCamera) + "," +
                  Transform("given", R"(, "translate": [0, 0, 6])") + "," +
                  DagNode("givenShape", "camera", "|given", R"(, "horizontalFieldOfView": 54.43, "aspectRatio": 1.5)"));
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, sScene, Options(""));
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_EQ(Occurrences(r.sOut, "Warning (eye): "), c.sNamed.empty() ? 0u : 1u) << r.sOut;
        if (!c.sNamed.empty())
        {
            EXPECT_EQ(Occurrences(r.sOut, "Warning (eye): " + c.sNamed + "\n"), 1u) << r.sOut;
        }
        std::string sWhy;
        EXPECT_TRUE(yol_test::CameraSeesAsNew(dir / "out/scene.mek", "eye", "given", !c.sNamed.empty(), sWhy)) << sWhy;
    }
}

// Vertex colours in every type the options window offers: each corner reads back through the vertex reader within
// one step of the scene's colour (a float exactly), or Maya's output names the colours of the mesh.
TEST(MayaHostScenes, vertex_colours_read_back_within_a_step_or_are_named_in_every_type)
{
    const YOLTVECTOR4f vScene = {0.25f, 1.5f, 0.75f, 0.5f};
    const std::string sScene = Scene(Mesh("tile", std::string(kQuad) + R"(, "colors": [[0.25, 1.5, 0.75, 0.5],
        [0.25, 1.5, 0.75, 0.5], [0.25, 1.5, 0.75, 0.5], [0.25, 1.5, 0.75, 0.5]])"));
    for (int nType = EYOLTDataTypeFloat; nType < int(EYOLTDataTypeCount); ++nType)
    {
        const EYOLTDataType eType = static_cast<EYOLTDataType>(nType);
        SCOPED_TRACE(YOLTModelMEKDataTypeName(eType));
        yol_test::CScratchDir dir;
        const yol_test::SRun r =
            Export(dir, sScene, Options("bFixedPoint=0 exportVertexColor=1 sVcOptCol.eType=" + std::to_string(nType)));
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        const bool bNamed = r.sOut.find("of the colours of 'tile'") != std::string::npos;
        CYOLTModelMEK m;
        ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
        const SMEKMesh *p = MeshOf(m, NodeNamed(m, "tile"));
        ASSERT_TRUE(p && p->sColour.pData);
        EXPECT_TRUE(yol_test::ColoursReadBack(*p, vScene, bNamed)) << r.sOut;
    }
}

// A set colour below 0 or above 1 follows its type's rule in every type the options window offers, as in the 3ds Max
// plug-in and the converter, and is never said to have no colour; only Maya's unset mark, (-1, -1, -1, -1), is a
// face vertex without a colour, written white and named as such.
TEST(MayaHostScenes, only_the_unset_mark_is_a_corner_without_a_colour)
{
    const struct
    {
        const char *pszCase;
        YOLTVECTOR4f vScene;
        bool bUnset;
    } aCases[] = {
        {"blue below 0", {1.0f, 0.5f, -0.01f, 1.0f}, false},
        {"alpha below 0", {0.2f, 0.4f, 0.6f, -0.1f}, false},
        {"above 1", {1.5f, 0.25f, 2.0f, 1.0f}, false},
        {"the unset mark", {-1.0f, -1.0f, -1.0f, -1.0f}, true},
    };
    const std::string sNoColour = "have no colour in its colour set";
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        const std::string sColour = CYOLTFormat("[%g, %g, %g, %g]", double(c.vScene.x), double(c.vScene.y),
                                                double(c.vScene.z), double(c.vScene.w))
                                        .c_str();
        const std::string sScene = Scene(Mesh("tile", std::string(kQuad) + R"(, "colors": [)" + sColour + ", " +
                                                          sColour + ", " + sColour + ", " + sColour + "]"));
        const YOLTVECTOR4f vWritten = c.bUnset ? YOLTVECTOR4f{1.0f, 1.0f, 1.0f, 1.0f} : c.vScene;
        for (int nType = EYOLTDataTypeFloat; nType < int(EYOLTDataTypeCount); ++nType)
        {
            SCOPED_TRACE(YOLTModelMEKDataTypeName(static_cast<EYOLTDataType>(nType)));
            yol_test::CScratchDir dir;
            const yol_test::SRun r = Export(
                dir, sScene, Options("bFixedPoint=0 exportVertexColor=1 sVcOptCol.eType=" + std::to_string(nType)));
            ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
            EXPECT_EQ(r.sOut.find(sNoColour) != std::string::npos, c.bUnset) << r.sOut;
            CYOLTModelMEK m;
            ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
            const SMEKMesh *p = MeshOf(m, NodeNamed(m, "tile"));
            ASSERT_TRUE(p && p->sColour.pData);
            std::string sWhy;
            EXPECT_TRUE(yol_test::ColoursFollowTheirType(
                *p, vWritten, r.sOut.find("of the colours of 'tile'") != std::string::npos, sWhy))
                << sWhy << "\n"
                << r.sOut;
        }
    }
}

// A face vertex its colour set leaves without a colour, which Maya cannot give, is written white, as a new colour
// is, and the mesh named; the coloured corners keep their colour.
TEST(MayaHostScenes, a_corner_without_a_colour_is_white_and_named)
{
    const std::string sScene =
        Scene(Mesh("tile", std::string(kQuad) + R"(, "colors": [[1, 0, 0], null, [1, 0, 0], [1, 0, 0]])"));
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, Options("bFixedPoint=0 exportVertexColor=1 sVcOptCol.eType=1"));
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(Occurrences(r.sOut, "Warning (tile): 1 triangle corners have no colour in its colour set; each is "
                                  "written white.\n"),
              1u)
        << r.sOut;
    CYOLTModelMEK m;
    ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
    const SMEKMesh *p = MeshOf(m, NodeNamed(m, "tile"));
    ASSERT_TRUE(p && p->sColour.pData && p->sColour.eDataType == EYOLTDataTypeFloat);
    size_t nWhite = 0, nRed = 0;
    for (uint32_t i = 0; i < p->nVertices; ++i)
    {
        const float *pf = reinterpret_cast<const float *>(p->sColour.pData) + 4 * i;
        nWhite += pf[0] == 1.0f && pf[1] == 1.0f && pf[2] == 1.0f && pf[3] == 1.0f;
        nRed += pf[0] == 1.0f && pf[1] == 0.0f && pf[2] == 0.0f && pf[3] == 1.0f;
    }
    EXPECT_EQ(nWhite, 1u);
    EXPECT_EQ(nRed, p->nVertices - 1);
}
