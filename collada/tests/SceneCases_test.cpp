// Small documents of instances, instanced nodes, static rotations and lookat, converted and written as the program
// does and read back as the viewer reads the model file: every triangle, camera and light where python3-collada puts them, and
// where the case's own figures put them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaTestUtil.h"
#include "OracleScene.h"
#include "YOLTestExportedModel.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

using oracle_test::SCompare;
using oracle_test::SScene;
using oracle_test::Vec3;

namespace
{
    // A right triangle of legs 0.5 at the origin in the XY plane, facing +Z; and one of legs 0.25.
    std::string Triangle(const std::string &sId, float fLeg)
    {
        const std::string l = std::to_string(fLeg);
        return "<geometry id=\"" + sId + "\"><mesh><source id=\"" + sId + "-p\"><float_array id=\"" + sId +
               "-pa\" count=\"9\">0 0 0 " + l + " 0 0 0 " + l +
               " 0</float_array><technique_common><accessor source=\"#" + sId +
               "-pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
               "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source><source id=\"" +
               sId + "-n\"><float_array id=\"" + sId +
               "-na\" count=\"3\">0 0 1</float_array><technique_common><accessor source=\"#" + sId +
               "-na\" count=\"1\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
               "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source><vertices id=\"" +
               sId + "-v\"><input semantic=\"POSITION\" source=\"#" + sId +
               "-p\"/></vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#" + sId +
               "-v\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#" + sId +
               "-n\" offset=\"1\"/><p>0 0 1 0 2 0</p></triangles></mesh></geometry>";
    }

    const std::string kLibraries =
        "<library_geometries>" + Triangle("tri", 0.5f) + Triangle("small", 0.25f) +
        "</library_geometries>"
        "<library_cameras><camera id=\"cam\"><optics><technique_common><perspective><yfov>40</yfov>"
        "<znear>0.5</znear><zfar>200</zfar></perspective></technique_common></optics></camera></library_cameras>"
        "<library_lights><light id=\"lamp\"><technique_common><point><color>1 0.5 0.25</color>"
        "</point></technique_common></light><light id=\"spot\"><technique_common><spot><color>0.5 1 1</color>"
        "<falloff_angle>40</falloff_angle></spot></technique_common></light></library_lights>";

    // A document of the libraries above, the library nodes and the visual scene's nodes.
    std::string Doc(const std::string &sUp, const std::string &sLibraryNodes, const std::string &sScene,
                    const std::string &sAnimations = "")
    {
        return collada_test::Document(
            kLibraries + (sLibraryNodes.empty() ? "" : "<library_nodes>" + sLibraryNodes + "</library_nodes>") +
                sAnimations + "<library_visual_scenes><visual_scene id=\"vs\">" + sScene +
                "</visual_scene></library_visual_scenes>"
                "<scene><instance_visual_scene url=\"#vs\"/></scene>",
            sUp);
    }

    // An animation of the node's "rotate" about X: the angle at 0 s and 1 s.
    std::string RotateAnimation(const std::string &sNode, float f0, float f1)
    {
        const std::string s = sNode + "-rot";
        return "<library_animations><animation id=\"" + s + "\"><source id=\"" + s + "-in\"><float_array id=\"" + s +
               "-ina\" count=\"2\">0 1</float_array><technique_common><accessor source=\"#" + s +
               "-ina\" count=\"2\"><param name=\"TIME\" type=\"float\"/></accessor></technique_common></source>"
               "<source id=\"" +
               s + "-out\"><float_array id=\"" + s + "-outa\" count=\"2\">" + std::to_string(f0) + " " +
               std::to_string(f1) + "</float_array><technique_common><accessor source=\"#" + s +
               "-outa\" count=\"2\"><param name=\"ANGLE\" type=\"float\"/></accessor></technique_common></source>"
               "<source id=\"" +
               s + "-ip\"><Name_array id=\"" + s +
               "-ipa\" count=\"2\">LINEAR LINEAR</Name_array><technique_common><accessor source=\"#" + s +
               "-ipa\" count=\"2\"><param name=\"INTERPOLATION\" type=\"Name\"/></accessor></technique_common>"
               "</source><sampler id=\"" +
               s + "-s\"><input semantic=\"INPUT\" source=\"#" + s + "-in\"/><input semantic=\"OUTPUT\" source=\"#" +
               s + "-out\"/><input semantic=\"INTERPOLATION\" source=\"#" + s + "-ip\"/></sampler><channel source=\"#" +
               s + "-s\" target=\"" + sNode + "/rotateX.ANGLE\"/></animation></library_animations>";
    }

    // The x of each triangle's centroid, in order.
    std::vector<double> CentroidsX(const SScene &s)
    {
        std::vector<double> v;
        for (const oracle_test::STriangle &t : s.vTriangles)
            v.push_back((t.aP[0][0] + t.aP[1][0] + t.aP[2][0]) / 3.0);
        std::sort(v.begin(), v.end());
        return v;
    }

    void ExpectNear(const Vec3 &a, const Vec3 &b, const char *pszWhat)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[k], b[k], 1e-4) << pszWhat << " " << k;
    }

    Vec3 Unit(const Vec3 &v)
    {
        const double f = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return {v[0] / f, v[1] / f, v[2] / f};
    }

    struct SCase
    {
        const char *pszName;
        std::string sDocument;
        size_t nTriangles, nCameras, nLights; // what the model holds
        SCompare sCompare;                    // what python-collada's reading is compared for
        std::function<void(const SScene &)> check;
    };

    const std::string kGeometry = "<instance_geometry url=\"#tri\"/>";
    const std::string kSmall = "<instance_geometry url=\"#small\"/>";
    const std::string kCamera = "<instance_camera url=\"#cam\"/>";
    const std::string kLamp = "<instance_light url=\"#lamp\"/>";
    const std::string kSpot = "<instance_light url=\"#spot\"/>";
    const std::string kPlace = "<translate>1 2 3</translate><rotate>0 1 0 30</rotate><rotate>1 0 0 20</rotate>";
    // A joint turned 30 degrees about X holding a triangle 2 below it.
    const std::string kJoint = "<node id=\"j\" name=\"j\" type=\"JOINT\"><rotate>1 0 0 30</rotate>"
                               "<node id=\"below\"><translate>0 0 -2</translate>" +
                               kGeometry + "</node></node>";

    std::vector<SCase> Cases()
    {
        const auto none = [](const SScene &) {};
        // python-collada puts a lookat's eye in the matrix's bottom row: only the case's own figures count there.
        const SCompare kNoCameraOrLight = {true, false, false};
        return {
            {"library_node_translate",
             Doc("Y_UP", "<node id=\"L\"><translate>10 0 0</translate>" + kGeometry + "</node>",
                 "<node id=\"holder\"><instance_node url=\"#L\"/></node>"),
             1,
             0,
             0,
             {},
             [](const SScene &s) { EXPECT_EQ(CentroidsX(s), std::vector<double>({10.0 + 0.5 / 3})); }},
            {"library_node_scale",
             Doc("Z_UP", "<node id=\"L\"><scale>2 3 4</scale>" + kGeometry + "</node>",
                 "<node id=\"holder\"><translate>0 5 0</translate><instance_node url=\"#L\"/></node>"),
             1,
             0,
             0,
             {},
             none},
            {"chain_of_three_library_nodes",
             Doc("Y_UP",
                 "<node id=\"L1\"><translate>1 0 0</translate>" + kGeometry +
                     "<instance_node url=\"#L2\"/></node><node id=\"L2\"><translate>1 0 0</translate>" + kGeometry +
                     "<instance_node url=\"#L3\"/></node><node id=\"L3\"><translate>1 0 0</translate>" + kGeometry +
                     "</node>",
                 "<node id=\"holder\"><instance_node url=\"#L1\"/></node>"),
             3,
             0,
             0,
             {},
             [](const SScene &s)
             {
                 const std::vector<double> v = CentroidsX(s);
                 ASSERT_EQ(v.size(), 3u);
                 for (size_t i = 0; i < 3; ++i)
                     EXPECT_NEAR(v[i], double(i + 1) + 0.5 / 3, 1e-5) << i;
             }},
            {"two_instance_nodes",
             Doc("Y_UP",
                 "<node id=\"A\"><translate>5 0 0</translate>" + kGeometry +
                     "</node><node id=\"B\"><translate>0 5 0</translate>" + kSmall + "</node>",
                 "<node id=\"holder\"><translate>0 0 1</translate><instance_node url=\"#A\"/>"
                 "<instance_node url=\"#B\"/></node>"),
             2,
             0,
             0,
             {},
             none},
            {"instance_node_of_a_later_scene_node",
             Doc("Z_UP", "",
                 "<node id=\"copy\"><translate>-120 2.5 0</translate><instance_node url=\"#original\"/></node>"
                 "<node id=\"original\"><translate>-3.8 2.5 0</translate><rotate>0 0 1 45</rotate>" +
                     kGeometry + "<node id=\"child\"><translate>0 0 1</translate>" + kSmall + "</node></node>"),
             4,
             0,
             0,
             {},
             none},
            {"two_geometries",
             Doc("Y_UP", "", "<node id=\"n\">" + kPlace + kGeometry + kSmall + "</node>"),
             2,
             0,
             0,
             {},
             none},
            {"geometry_then_light",
             Doc("Y_UP", "", "<node id=\"n\">" + kPlace + kGeometry + kSpot + "</node>"),
             1,
             0,
             1,
             {},
             none},
            {"light_then_geometry",
             Doc("Y_UP", "", "<node id=\"n\">" + kPlace + kSpot + kGeometry + "</node>"),
             1,
             0,
             1,
             {},
             none},
            {"geometry_then_camera",
             Doc("Z_UP", "", "<node id=\"n\">" + kPlace + kGeometry + kCamera + "</node>"),
             1,
             1,
             0,
             {},
             none},
            {"camera_then_geometry",
             Doc("Y_UP", "", "<node id=\"n\">" + kPlace + kCamera + kGeometry + "</node>"),
             1,
             1,
             0,
             {},
             none},
            {"camera_light_and_instance_node",
             Doc("Y_UP", "<node id=\"L\"><translate>0 0 -3</translate>" + kGeometry + "</node>",
                 "<node id=\"n\">" + kPlace + kCamera + kLamp + "<instance_node url=\"#L\"/></node>"),
             1,
             1,
             1,
             {},
             none},
            {"camera_rotated_then_moved",
             Doc("Y_UP", "",
                 "<node id=\"n\"><rotate>0 1 0 90</rotate><translate>0 0 5</translate>" + kCamera + "</node>"),
             0,
             1,
             0,
             {},
             none},
            {"geometry_under_a_camera",
             Doc("Y_UP", "",
                 "<node id=\"n\">" + kPlace + kCamera + "<node id=\"c\"><translate>1 0 0</translate>" + kGeometry +
                     "</node></node>"),
             1,
             1,
             0,
             {},
             none},
            {"joint_rotation_z_up",
             Doc("Z_UP", "", kJoint),
             1,
             0,
             0,
             {},
             [](const SScene &s)
             {
                 ASSERT_EQ(s.vTriangles.size(), 1u);
                 // Z up: the document's (0, 1, -1.732) is the model's (0, -1.732, -1).
                 ExpectNear(s.vTriangles[0].aP[0], {0.0, -std::sqrt(3.0), -1.0}, "corner");
             }},
            {"joint_rotation_y_up", Doc("Y_UP", "", kJoint), 1, 0, 0, {}, none},
            {"joint_rotation_x_up", Doc("X_UP", "", kJoint), 1, 0, 0, {}, none},
            {"joint_rotation_z_up_animated",
             Doc("Z_UP", "", kJoint, RotateAnimation("j", 30.0f, 60.0f)),
             1,
             0,
             0,
             {},
             none},
            {"joint_rotation_y_up_animated",
             Doc("Y_UP", "", kJoint, RotateAnimation("j", 30.0f, 60.0f)),
             1,
             0,
             0,
             {},
             none},
            {"lookat",
             Doc("Y_UP", "",
                 "<node id=\"eye\"><lookat>2 3 10 0 0 0 0 1 0</lookat>" + kCamera + "<node id=\"spot_under_eye\">" +
                     kSpot + "</node></node>"),
             0, 1, 1, kNoCameraOrLight,
             [](const SScene &s)
             {
                 ASSERT_EQ(s.vCameras.size(), 1u);
                 ASSERT_EQ(s.vLights.size(), 1u);
                 const Vec3 vLook = Unit({-2, -3, -10});
                 // The up vector made perpendicular to the view: up - (up . look) look.
                 const Vec3 vUp = Unit({0 - vLook[1] * vLook[0], 1 - vLook[1] * vLook[1], 0 - vLook[1] * vLook[2]});
                 ExpectNear(s.vCameras[0].vPos, {2, 3, 10}, "camera position");
                 ExpectNear(s.vCameras[0].vDir, vLook, "camera direction");
                 ExpectNear(s.vCameras[0].vUp, vUp, "camera up");
                 ExpectNear(s.vLights[0].vPos, {2, 3, 10}, "light position");
                 ExpectNear(s.vLights[0].vDir, vLook, "light direction");
             }},
            {"lookat_z_up",
             Doc("Z_UP", "", "<node id=\"eye\"><lookat>2 3 10 0 0 0 0 0 1</lookat>" + kCamera + "</node>"), 0, 1, 0,
             kNoCameraOrLight,
             [](const SScene &s)
             {
                 ASSERT_EQ(s.vCameras.size(), 1u);
                 // The document's (2, 3, 10) is the model's (2, 10, -3).
                 ExpectNear(s.vCameras[0].vPos, {2, 10, -3}, "camera position");
                 ExpectNear(s.vCameras[0].vDir, Unit({-2, -10, 3}), "camera direction");
             }},
        };
    }
} // namespace

TEST(SceneCases, instances_and_transforms_are_where_python_collada_puts_them)
{
    const std::vector<SCase> vCases = Cases();
    const yol_test::CScratchDir dir;
    std::vector<std::string> vDocuments;
    for (const SCase &c : vCases)
    {
        vDocuments.push_back(dir / (std::string(c.pszName) + ".dae"));
        ASSERT_TRUE(yol_test::WriteFileBytes(vDocuments.back(), c.sDocument));
    }
    const std::vector<SScene> vRead = oracle_test::ReadDocuments(vDocuments);
    for (size_t i = 0; i < vCases.size(); ++i)
    {
        const SCase &c = vCases[i];
        SCOPED_TRACE(c.pszName);
        const std::string sModel = dir / (std::string(c.pszName) + ".mek");
        std::string sOutput;
        EXPECT_TRUE(oracle_test::ConvertToModel(vDocuments[i], sModel, sOutput)) << sOutput;
        EXPECT_EQ(sOutput.find("Error:"), std::string::npos) << sOutput;
        SScene sModelScene;
        ASSERT_TRUE(oracle_test::ReadModel(sModel, sModelScene)) << sModelScene.sFailed;
        EXPECT_EQ(sModelScene.vTriangles.size(), c.nTriangles);
        EXPECT_EQ(sModelScene.vCameras.size(), c.nCameras);
        EXPECT_EQ(sModelScene.vLights.size(), c.nLights);
        std::string sLines;
        for (const std::string &s : oracle_test::Differences(vRead[i], sModelScene, c.sCompare))
            sLines += "  " + s + "\n";
        EXPECT_TRUE(sLines.empty()) << sLines;
        c.check(sModelScene);
    }
}

// A copy made for an instance_node keeps the frames of the node it copies, below its holder.
TEST(SceneCases, an_instanced_copy_keeps_the_animation_of_its_node)
{
    const yol_test::CScratchDir dir;
    const std::string sDocument = dir / "animated.dae";
    ASSERT_TRUE(yol_test::WriteFileBytes(
        sDocument,
        Doc("Y_UP", "",
            "<node id=\"orig\" name=\"orig\"><rotate>1 0 0 30</rotate>" + kGeometry +
                "</node><node id=\"holder\"><translate>5 0 0</translate><instance_node url=\"#orig\"/></node>",
            RotateAnimation("orig", 30.0f, 90.0f))));
    const std::string sModel = dir / "animated.mek";
    std::string sOutput;
    ASSERT_TRUE(oracle_test::ConvertToModel(sDocument, sModel, sOutput)) << sOutput;
    EXPECT_EQ(sOutput.find("Error:"), std::string::npos) << sOutput;
    CYOLTModelMEK model;
    ASSERT_TRUE(yol_test::ReadExportedModel(sModel, model));
    ASSERT_GT(model.nFrames, 1u);
    std::vector<const SMEKNode *> vOrig;
    for (uint32_t i = 0; i < model.nNodes; ++i)
        if (std::string(model.psNodes[i].pszNodeName) == "orig")
            vOrig.push_back(&model.psNodes[i]);
    ASSERT_EQ(vOrig.size(), 2u);
    for (const SMEKNode *p : vOrig)
    {
        ASSERT_NE(p->dwAnimFlags & MEK_ANIM_ROTATION, 0u);
        ASSERT_NE(p->pfRotationKeys, nullptr);
    }
    for (uint32_t k = 0; k < 4 * model.nFrames; ++k)
        EXPECT_EQ(vOrig[0]->pfRotationKeys[k], vOrig[1]->pfRotationKeys[k]) << k;
    // The copy hangs below the holder, which is placed 5 along X.
    const SMEKNode *pCopy = vOrig[0]->nParent >= 0 ? vOrig[0] : vOrig[1];
    ASSERT_GE(pCopy->nParent, 0);
    EXPECT_STREQ(model.psNodes[pCopy->nParent].pszNodeName, "holder");
}
