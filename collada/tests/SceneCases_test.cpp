// Small documents of instances, instanced nodes, static rotations and lookat, converted for OpenGL and for DirectX
// and written as the program does, and read back as the viewer reads the model file: every triangle, camera and light
// where python3-collada puts them (mirrored in z for DirectX), and where the case's own figures put them.
#include <algorithm>
#include <cmath>
#include <cstring>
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
        // std::to_string writes six decimals, so 0.5 becomes "0.500000"; it follows the C locale,
        // so the documents need one with a decimal point, as XML floats have.
        const std::string l = std::to_string(fLeg);
        // The corners are (0, 0, 0), (l, 0, 0) and (0, l, 0), counter-clockwise seen from +Z. The
        // index list holds pairs of a corner and a normal: "0 0 1 0 2 0" is corners 0, 1 and 2,
        // each with the one normal 0. Source, array and vertices ids are built from sId, so
        // several triangles can stand in one document without a clash of ids.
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

    // The concave quad (0, 0) (2, 1) (4, 0) (2, 4) of area 6 in the XY plane, facing +Z, as a polylist.
    const std::string kConcaveQuad =
        "<geometry id=\"quad\"><mesh><source id=\"quad-p\"><float_array id=\"quad-pa\" count=\"12\">0 0 0 2 1 0 4 0 0 "
        "2 4 0</float_array><technique_common><accessor source=\"#quad-pa\" count=\"4\" stride=\"3\"><param "
        "name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
        "</technique_common></source><vertices id=\"quad-v\"><input semantic=\"POSITION\" source=\"#quad-p\"/>"
        "</vertices><polylist count=\"1\"><input semantic=\"VERTEX\" source=\"#quad-v\" offset=\"0\"/><vcount>4"
        "</vcount><p>0 1 2 3</p></polylist></mesh></geometry>";

    // Built while the program's globals are initialized, in the order of this source: kConcaveQuad
    // has to stay above it, as a string defined further down would not be constructed yet. Each
    // document made by Doc carries these geometries, the camera and both lights; only what a node
    // instances is counted in a row's triangles, cameras and lights.
    const std::string kLibraries =
        "<library_geometries>" + Triangle("tri", 0.5f) + Triangle("small", 0.25f) + kConcaveQuad +
        "</library_geometries>"
        "<library_cameras><camera id=\"cam\"><optics><technique_common><perspective><yfov>40</yfov>"
        "<znear>0.5</znear><zfar>200</zfar></perspective></technique_common></optics></camera></library_cameras>"
        "<library_lights><light id=\"lamp\"><technique_common><point><color>1 0.5 0.25</color>"
        "</point></technique_common></light><light id=\"spot\"><technique_common><spot><color>0.5 1 1</color>"
        "<falloff_angle>40</falloff_angle></spot></technique_common></light></library_lights>";

    // A document of the libraries above, the library nodes, further libraries and the visual scene's nodes; without
    // an asset (Y up, the schema's default) when sUp is empty.
    std::string Doc(const std::string &sUp, const std::string &sLibraryNodes, const std::string &sScene,
                    const std::string &sMoreLibraries = "")
    {
        // The node library is left out altogether when there are no library nodes, not written as
        // an empty element. An empty sUp still passes "Y_UP" to Document, since the asset it goes
        // into is cut out again below.
        std::string s = collada_test::Document(
            kLibraries + (sLibraryNodes.empty() ? "" : "<library_nodes>" + sLibraryNodes + "</library_nodes>") +
                sMoreLibraries + "<library_visual_scenes><visual_scene id=\"vs\">" + sScene +
                "</visual_scene></library_visual_scenes>"
                "<scene><instance_visual_scene url=\"#vs\"/></scene>",
            sUp.empty() ? "Y_UP" : sUp);
        // The test on sUp and not on the text keeps the two Y up forms apart: "Y_UP" states the
        // axis in an asset, "" leaves the reader to the default.
        if (sUp.empty())
        {
            // The end is moved past the closing tag, so that the whole element goes. This relies
            // on Document writing a plain "<asset>" tag: find would otherwise give npos, and erase
            // throws for a start beyond the string.
            const size_t nAsset = s.find("<asset>"), nEnd = s.find("</asset>") + strlen("</asset>");
            s.erase(nAsset, nEnd - nAsset);
        }
        return s;
    }

    // Channels, each a target ("node/sid.member") with its values at 0, 1, 2... s: the library_animations.
    using Channels = std::vector<std::pair<std::string, std::vector<float>>>;
    // Each channel becomes an animation of its own with three sources (times, values,
    // interpolations), a sampler that joins them and a channel that points the sampler at the
    // target. The ids count up from "anim0" in each call, so a document can hold the result of one
    // call only; several targets go into one list.
    std::string Animations(const Channels &vChannels)
    {
        std::string sOut = "<library_animations>";
        for (size_t i = 0; i < vChannels.size(); ++i)
        {
            const std::string s = "anim" + std::to_string(i);
            std::string sTimes, sValues, sInterpolations;
            // Key k lies at k seconds: the values {10, 40, 70} get the times "0 1 2" and three
            // times LINEAR. The three lists are filled in one loop so that they have equal
            // lengths, which the shared count n below relies on.
            for (size_t k = 0; k < vChannels[i].second.size(); ++k)
            {
                sTimes += std::to_string(k) + " ";
                sValues += std::to_string(vChannels[i].second[k]) + " ";
                sInterpolations += "LINEAR ";
            }
            const std::string n = std::to_string(vChannels[i].second.size());
            sOut +=
                "<animation id=\"" + s + "\"><source id=\"" + s + "-in\"><float_array id=\"" + s + "-ina\" count=\"" +
                n + "\">" + sTimes + "</float_array><technique_common><accessor source=\"#" + s + "-ina\" count=\"" +
                n + "\"><param name=\"TIME\" type=\"float\"/></accessor></technique_common></source><source id=\"" + s +
                "-out\"><float_array id=\"" + s + "-outa\" count=\"" + n + "\">" + sValues +
                "</float_array><technique_common><accessor source=\"#" + s + "-outa\" count=\"" + n +
                "\"><param name=\"VALUE\" type=\"float\"/></accessor></technique_common></source><source id=\"" + s +
                "-ip\"><Name_array id=\"" + s + "-ipa\" count=\"" + n + "\">" + sInterpolations +
                "</Name_array><technique_common><accessor source=\"#" + s + "-ipa\" count=\"" + n +
                "\"><param name=\"INTERPOLATION\" type=\"Name\"/></accessor></technique_common></source>"
                "<sampler id=\"" +
                s + "-s\"><input semantic=\"INPUT\" source=\"#" + s + "-in\"/><input semantic=\"OUTPUT\" source=\"#" +
                s + "-out\"/><input semantic=\"INTERPOLATION\" source=\"#" + s +
                "-ip\"/></sampler><channel source=\"#" + s + "-s\" target=\"" + vChannels[i].first + "\"/></animation>";
        }
        return sOut + "</library_animations>";
    }

    // A channel of matrices (16 values each, row by row) at 0, 1, 2... s.
    std::string MatrixAnimation(const std::string &sTarget, const std::vector<std::vector<float>> &vMatrices)
    {
        // Works as Animations does, but a key here is 16 floats. The ids are fixed ("m", "m-in"
        // ...), so a document can hold one such library.
        std::string sTimes, sValues, sInterpolations;
        for (size_t k = 0; k < vMatrices.size(); ++k)
        {
            sTimes += std::to_string(k) + " ";
            for (float f : vMatrices[k])
                sValues += std::to_string(f) + " ";
            sInterpolations += "LINEAR ";
        }
        // The array counts floats and the accessor counts matrices: three keys are 48 floats, read
        // as 3 elements with a stride of 16. The times and interpolations have one entry a key, so
        // they use n.
        const std::string n = std::to_string(vMatrices.size()), n16 = std::to_string(16 * vMatrices.size());
        return "<library_animations><animation id=\"m\"><source id=\"m-in\"><float_array id=\"m-ina\" count=\"" + n +
               "\">" + sTimes + "</float_array><technique_common><accessor source=\"#m-ina\" count=\"" + n +
               "\"><param name=\"TIME\" type=\"float\"/></accessor></technique_common></source><source "
               "id=\"m-out\"><float_array id=\"m-outa\" count=\"" +
               n16 + "\">" + sValues + "</float_array><technique_common><accessor source=\"#m-outa\" count=\"" + n +
               "\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>"
               "<source id=\"m-ip\"><Name_array id=\"m-ipa\" count=\"" +
               n + "\">" + sInterpolations + "</Name_array><technique_common><accessor source=\"#m-ipa\" count=\"" + n +
               "\"><param name=\"INTERPOLATION\" type=\"Name\"/></accessor></technique_common></source><sampler "
               "id=\"m-s\"><input semantic=\"INPUT\" source=\"#m-in\"/><input semantic=\"OUTPUT\" source=\"#m-out\"/>"
               "<input semantic=\"INTERPOLATION\" source=\"#m-ip\"/></sampler><channel source=\"#m-s\" target=\"" +
               sTarget + "\"/></animation></library_animations>";
    }

    // An animation of the node's rotate about X (by the target's name; the rotate has no sid): the angle at 0 s
    // and 1 s.
    std::string RotateAnimation(const std::string &sNode, float f0, float f1)
    {
        // With "j", 30 and 60 the target is "j/rotateX.ANGLE" with 30 at 0 s and 60 at 1 s. The
        // first angle has to be the one in the node's own rotate: the rows that use this are
        // compared at frame 0 with python-collada's reading of the same document, which takes the
        // angle from the rotate.
        return Animations({{sNode + "/rotateX.ANGLE", {f0, f1}}});
    }

    // The x of each triangle's centroid, in order.
    std::vector<double> CentroidsX(const SScene &s)
    {
        // For the triangle of legs 0.5 the corners' x are 0, 0.5 and 0, so its centroid lies 0.5 /
        // 3 = 0.1667 right of its origin; a check adds that to the translation it expects.
        std::vector<double> v;
        for (const oracle_test::STriangle &t : s.vTriangles)
            v.push_back((t.aP[0][0] + t.aP[1][0] + t.aP[2][0]) / 3.0);
        // Sorted ascending, so that a check does not depend on the order in which the model holds
        // its nodes.
        std::sort(v.begin(), v.end());
        return v;
    }

    // Compares component by component within 1e-4, absolute; the number after pszWhat in a failure
    // is the component, 0 for x. A NaN on either side fails, as no comparison with it holds.
    void ExpectNear(const Vec3 &a, const Vec3 &b, const char *pszWhat)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[k], b[k], 1e-4) << pszWhat << " " << k;
    }

    Vec3 Unit(const Vec3 &v)
    {
        // A vector of length zero would give NaN, so callers pass directions that have a length.
        const double f = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return {v[0] / f, v[1] / f, v[2] / f};
    }

    // One document with what is expected of its model. The counts and the check hold for each
    // frame compared and in each conversion, so a row cannot expect something of one coordinate
    // system alone.
    struct SCase
    {
        // Also the stem of the row's files, so it has to be unique over all the tables: the
        // documents are written before the first conversion, and a second row of the same name
        // would overwrite the first one's document.
        const char *pszName;
        std::string sDocument;
        size_t nTriangles, nCameras, nLights; // what the model holds
        SCompare sCompare;                    // what python-collada's reading is compared for
        // Called without a test for emptiness, and an empty std::function throws when called: a
        // row without figures of its own gives a function that does nothing.
        std::function<void(const SScene &)> check;
    };

    // A row of an animated scene: the frames compared, each with the document python-collada reads for it.
    struct SAnimatedCase
    {
        SCase sCase;
        // Pairs of a key's time in seconds and the document posed at it, in ascending order: the
        // test takes the last pair's time as the length of the animation when it works out which
        // frame a key is.
        std::vector<std::pair<float, std::string>> vPoses;
    };

    // The urls name ids of kLibraries, so these snippets work in any document that Doc makes. They
    // stand above kJoint and the case tables, which are put together from them.
    const std::string kGeometry = "<instance_geometry url=\"#tri\"/>";
    const std::string kSmall = "<instance_geometry url=\"#small\"/>";
    const std::string kCamera = "<instance_camera url=\"#cam\"/>";
    const std::string kLamp = "<instance_light url=\"#lamp\"/>";
    const std::string kSpot = "<instance_light url=\"#spot\"/>";
    // Applied to a point from right to left: turned 20 degrees about X, then 30 about Y, then
    // moved by (1, 2, 3). The two turns do not commute and the three offsets differ, so a swapped
    // order or a swapped axis moves the result.
    const std::string kPlace = "<translate>1 2 3</translate><rotate>0 1 0 30</rotate><rotate>1 0 0 20</rotate>";
    // A joint turned 30 degrees about X holding a triangle 2 below it.
    const std::string kJoint = "<node id=\"j\" name=\"j\" type=\"JOINT\"><rotate>1 0 0 30</rotate>"
                               "<node id=\"below\"><translate>0 0 -2</translate>" +
                               kGeometry + "</node></node>";

    std::vector<SCase> Cases()
    {
        // For rows where the comparison with python-collada's reading is enough; it also fills the
        // check, which must not be empty.
        const auto none = [](const SScene &) {};
        // python-collada puts a lookat's eye in the matrix's bottom row: only the case's own figures count there.
        const SCompare kNoCameraOrLight = {true, false, false};
        // The counts are of instances, not of library entries. In
        // instance_node_of_a_later_scene_node the original node has a triangle and a child with
        // another, and the copy repeats both, which makes 4; there the instance_node stands before
        // the node it names, so the reference has to be resolved forwards.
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
                 // The translations add up along the chain: the triangle of L1 lies at x = 1, that
                 // of L2 at 2 and that of L3 at 3, each plus the centroid's 0.5 / 3. CentroidsX
                 // sorts them, so v[i] is the triangle of the (i + 1)th node.
                 const std::vector<double> v = CentroidsX(s);
                 // Guards the indexing below. An ASSERT leaves only this lambda, so the test goes
                 // on with its next frame or conversion after the failure.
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
                 // The checked corner is the triangle's origin, (0, 0, -2) below the joint. Turned
                 // 30 degrees about X it has y = 2 sin 30 = 1 and z = -2 cos 30 = -1.732; Z up
                 // then turns (x, y, z) into (x, z, -y).
                 ASSERT_EQ(s.vTriangles.size(), 1u);
                 // Z up: the document's (0, 1, -1.732) is the model's (0, -1.732, -1).
                 ExpectNear(s.vTriangles[0].aP[0], {0.0, -std::sqrt(3.0), -1.0}, "corner");
             }},
            {"joint_rotation_y_up", Doc("Y_UP", "", kJoint), 1, 0, 0, {}, none},
            {"joint_rotation_x_up", Doc("X_UP", "", kJoint), 1, 0, 0, {}, none},
            {"translate_x_up",
             Doc("X_UP", "", "<node id=\"n\"><translate>1 2 3</translate>" + kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             [](const SScene &s)
             {
                 // The first corner is the triangle's origin, so the translate alone places it, at
                 // (1, 2, 3) in the document. The map is (x, y, z) to (-y, x, z), and z stays 3.
                 ASSERT_EQ(s.vTriangles.size(), 1u);
                 // X up: the document's up (x) is the model's y, its right (-y) the model's x.
                 ExpectNear(s.vTriangles[0].aP[0], {-2.0, 1.0, 3.0}, "corner");
             }},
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
                 // python-collada's camera and light are left out of this row's comparison, so
                 // these figures are all that checks where the two are placed and how they are
                 // turned.
                 ASSERT_EQ(s.vCameras.size(), 1u);
                 // The spot light hangs on a child node without a transform of its own, so it has
                 // to take over the eye's position and direction from the parent's lookat.
                 ASSERT_EQ(s.vLights.size(), 1u);
                 // The point looked at less the eye: (0, 0, 0) - (2, 3, 10), of length sqrt(113) =
                 // 10.63, which gives (-0.188, -0.282, -0.941).
                 const Vec3 vLook = Unit({-2, -3, -10});
                 // The up vector made perpendicular to the view: up - (up . look) look.
                 const Vec3 vUp = Unit({0 - vLook[1] * vLook[0], 1 - vLook[1] * vLook[1], 0 - vLook[1] * vLook[2]});
                 ExpectNear(s.vCameras[0].vPos, {2, 3, 10}, "camera position");
                 ExpectNear(s.vCameras[0].vDir, vLook, "camera direction");
                 // The document's up is (0, 1, 0), so up . look is just vLook[1] = -0.282. Taking
                 // that part off gives (-0.053, 0.920, -0.265), and made a unit vector (-0.055,
                 // 0.959, -0.277): the camera's up leans forward as it looks down.
                 ExpectNear(s.vCameras[0].vUp, vUp, "camera up");
                 ExpectNear(s.vLights[0].vPos, {2, 3, 10}, "light position");
                 ExpectNear(s.vLights[0].vDir, vLook, "light direction");
             }},
            // Lights and cameras shine and look along the document's -Z in every up axis, also where the model keeps
            // the document's Z axis (X up, turned about it) or the document has no asset (Y up).
            {"camera_and_light_x_up",
             Doc("X_UP", "", "<node id=\"n\">" + kPlace + kCamera + kSpot + "</node>"),
             0,
             1,
             1,
             {},
             none},
            {"camera_light_and_geometry_without_asset",
             Doc("", "",
                 "<node id=\"n\">" + kPlace + kCamera + kSpot + "</node><node id=\"m\">" + kPlace + kGeometry +
                     "</node>"),
             1,
             1,
             1,
             {},
             none},
            // Its triangles cover the quad, wound as the quad, where python-collada puts the quad.
            {"concave_quad_turned",
             Doc("Z_UP", "", "<node id=\"n\">" + kPlace + "<instance_geometry url=\"#quad\"/></node>"),
             2,
             0,
             0,
             {},
             none},
            {"lookat_z_up",
             Doc("Z_UP", "", "<node id=\"eye\"><lookat>2 3 10 0 0 0 0 0 1</lookat>" + kCamera + "</node>"), 0, 1, 0,
             kNoCameraOrLight,
             [](const SScene &s)
             {
                 ASSERT_EQ(s.vCameras.size(), 1u);
                 // The document's (2, 3, 10) is the model's (2, 10, -3).
                 ExpectNear(s.vCameras[0].vPos, {2, 10, -3}, "camera position");
                 // The document's direction (-2, -3, -10) goes through the same map as the
                 // position, (x, y, z) to (x, z, -y), which gives (-2, -10, 3).
                 ExpectNear(s.vCameras[0].vDir, Unit({-2, -10, 3}), "camera direction");
             }},
        };
    }
    // The scene for the animated values of one frame; bOracle asks for the form python-collada reads.
    using PosedScene = std::function<std::string(const std::vector<float> &vValues, bool bOracle)>;

    // A row of an animated scene: the document converted holds the scene at the channels' first values, with the
    // channels; each frame f is compared with python-collada's reading of the scene at the channels' values f.
    SAnimatedCase Animated(const char *pszName, const std::string &sUp, const Channels &vChannels,
                           const PosedScene &scene, size_t nTriangles, size_t nCameras, size_t nLights,
                           const std::string &sMoreLibraries = "")
    {
        // One value for each channel in the channels' order, so v[i] in a scene function is the
        // value of vChannels[i]. The values are read without a bounds check: the other channels
        // need at least as many values as the first, whose size sets the number of frames.
        const auto valuesAt = [&vChannels](size_t f)
        {
            std::vector<float> v;
            for (const auto &c : vChannels)
                v.push_back(c.second[f]);
            return v;
        };
        // The static values in the converted document are those of key 0, so the document says the
        // same with and without its animation at the start. The scene is asked for with bOracle
        // false here and true for the poses, which lets a row give python-collada another document
        // of the same picture.
        SAnimatedCase a{{pszName,
                         Doc(sUp, "", scene(valuesAt(0), false), sMoreLibraries + Animations(vChannels)),
                         nTriangles,
                         nCameras,
                         nLights,
                         {},
                         [](const SScene &) {}},
                        {}};
        // The channels must not be empty, as the first gives the count. With the angles {0, 50,
        // 120} there are three poses, at 0, 1 and 2 s, each a static document without the
        // animation library, so python-collada has no animation to evaluate.
        for (size_t f = 0; f < vChannels.front().second.size(); ++f)
            a.vPoses.push_back({float(f), Doc(sUp, "", scene(valuesAt(f), true), sMoreLibraries)});
        return a;
    }

    std::string Number(float f)
    {
        // Writes a value with the same six decimals as Animations and MatrixAnimation do, so a
        // posed document and the key it stands for hold the same rounded number.
        return std::to_string(f);
    }

    // A skin of the triangle bound wholly to joint "j", with identity bind-shape and inverse bind matrices.
    const std::string kSkinLibrary =
        "<library_controllers><controller id=\"skin\"><skin source=\"#tri\"><bind_shape_matrix>1 0 0 0 0 1 0 0 "
        "0 0 1 0 0 0 0 1</bind_shape_matrix><source id=\"skin-j\"><Name_array id=\"skin-ja\" count=\"1\">j"
        "</Name_array><technique_common><accessor source=\"#skin-ja\" count=\"1\"><param name=\"JOINT\" "
        "type=\"name\"/></accessor></technique_common></source><source id=\"skin-ib\"><float_array "
        "id=\"skin-iba\" count=\"16\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</float_array><technique_common><accessor "
        "source=\"#skin-iba\" count=\"1\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/>"
        "</accessor></technique_common></source><source id=\"skin-w\"><float_array id=\"skin-wa\" count=\"1\">1"
        "</float_array><technique_common><accessor source=\"#skin-wa\" count=\"1\"><param name=\"WEIGHT\" "
        "type=\"float\"/></accessor></technique_common></source><joints><input semantic=\"JOINT\" "
        "source=\"#skin-j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#skin-ib\"/></joints>"
        "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#skin-j\" offset=\"0\"/><input "
        "semantic=\"WEIGHT\" source=\"#skin-w\" offset=\"1\"/><vcount>1 1 1</vcount><v>0 0 0 0 0 0</v>"
        "</vertex_weights></skin></controller></library_controllers>";

    // Transforms composed in document order (the first applied last to a point): rotates in every order, about
    // any axis, between translates and scales, of nodes, cameras, lights and joints.
    std::vector<SCase> OrderCases()
    {
        const auto none = [](const SScene &) {};
        // The names follow the document's order. On a point the last rotate acts first: here the
        // turn about X, then the one about Y. Quarter turns map axes onto axes, so the expected
        // corners can be worked out by hand.
        const std::string kYThenX = "<rotate>0 1 0 90</rotate><rotate>1 0 0 90</rotate>";
        const std::string kXThenY = "<rotate>1 0 0 90</rotate><rotate>0 1 0 90</rotate>";
        // Holds no shear, although turns and scales are mixed: the scale between the rotates is
        // uniform and so commutes with them, and the uneven one, 1 2 3, stands last and acts on
        // the triangle before anything turns it. An uneven scale above one of the rotates would be
        // a transform that the model cannot hold.
        const std::string kMixed = "<translate>1 2 3</translate><rotate>1 0 0 30</rotate><scale>2 2 2</scale>"
                                   "<rotate>0 1 0 60</rotate><translate>0 1 0</translate><rotate>1 0 0 20</rotate>"
                                   "<rotate>0 0 1 45</rotate><scale>1 2 3</scale>";
        // The rows differ in what could be merged or swapped by mistake. Turns of 30 and 60
        // degrees about X with one of 45 about Y between them are not a turn of 90 about X and one
        // of 45 about Y, so rotates about the same axis must not be added up across another.
        return {
            {"rotate_y_then_x",
             Doc("Y_UP", "", "<node id=\"n\">" + kYThenX + kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             [](const SScene &s)
             {
                 // (0.5, 0, 0) turned about X stays, then about Y goes to (0, 0, -0.5); (0, 0.5, 0) goes to
                 // (0, 0, 0.5), then to (0.5, 0, 0).
                 ASSERT_EQ(s.vTriangles.size(), 1u);
                 // The corners are compared by index, so the triangle has to keep the order of its
                 // corners as well as its place. The origin stays where it is, as the node has no
                 // translate.
                 ExpectNear(s.vTriangles[0].aP[0], {0, 0, 0}, "corner 0");
                 ExpectNear(s.vTriangles[0].aP[1], {0, 0, -0.5}, "corner 1");
                 ExpectNear(s.vTriangles[0].aP[2], {0.5, 0, 0}, "corner 2");
             }},
            {"rotate_x_then_y",
             Doc("Y_UP", "", "<node id=\"n\">" + kXThenY + kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             [](const SScene &s)
             {
                 // (0.5, 0, 0) turned about Y goes to (0, 0, -0.5), then about X to (0, 0.5, 0); (0, 0.5, 0) stays,
                 // then goes to (0, 0, 0.5).
                 ASSERT_EQ(s.vTriangles.size(), 1u);
                 // Corner 1 lands at (0, 0.5, 0) here and at (0, 0, -0.5) in the row above, so a
                 // converter that sorts the rotates into a fixed order fails one of the two rows.
                 ExpectNear(s.vTriangles[0].aP[1], {0, 0.5, 0}, "corner 1");
                 ExpectNear(s.vTriangles[0].aP[2], {0, 0, 0.5}, "corner 2");
             }},
            {"rotate_x_then_y_then_z",
             Doc("Y_UP", "",
                 "<node id=\"n\"><rotate>1 0 0 30</rotate><rotate>0 1 0 40</rotate><rotate>0 0 1 50</rotate>" +
                     kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             none},
            {"rotate_z_then_y_then_x",
             Doc("Y_UP", "",
                 "<node id=\"n\"><rotate>0 0 1 50</rotate><rotate>0 1 0 40</rotate><rotate>1 0 0 30</rotate>" +
                     kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             none},
            {"rotates_about_other_axes",
             Doc("Y_UP", "",
                 "<node id=\"n\"><rotate>0.6 0.8 0 40</rotate><rotate>0 0.6 0.8 70</rotate><rotate>0.8 0 0.6 "
                 "-25</rotate>" +
                     kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             none},
            {"rotates_about_one_axis_around_another",
             Doc("Y_UP", "",
                 "<node id=\"n\"><rotate>1 0 0 30</rotate><rotate>0 1 0 45</rotate><rotate>1 0 0 60</rotate>" +
                     kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             none},
            {"rotates_between_translates_and_scales",
             Doc("Y_UP", "", "<node id=\"n\">" + kMixed + kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             none},
            {"rotates_between_translates_and_scales_z_up",
             Doc("Z_UP", "", "<node id=\"n\">" + kMixed + kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             none},
            {"rotate_x_then_y_z_up",
             Doc("Z_UP", "", "<node id=\"n\">" + kXThenY + kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             none},
            {"rotate_x_then_y_x_up",
             Doc("X_UP", "", "<node id=\"n\">" + kXThenY + kGeometry + "</node>"),
             1,
             0,
             0,
             {},
             none},
            {"camera_and_light_rotated_x_then_y",
             Doc("Y_UP", "",
                 "<node id=\"n\"><translate>1 2 3</translate><rotate>1 0 0 -30</rotate><rotate>0 1 0 40</rotate>" +
                     kCamera + kSpot + "</node>"),
             0,
             1,
             1,
             {},
             none},
            // A node turned below a parent scaled unevenly: the model composes the two as the document does.
            {"turned_below_a_non_uniform_scale",
             Doc("Y_UP", "",
                 "<node id=\"p\"><scale>1 2 3</scale><node id=\"n\"><rotate>0 0 1 45</rotate><rotate>1 0 0 "
                 "30</rotate>" +
                     kGeometry + "</node></node>"),
             1,
             0,
             0,
             {},
             none},
            {"joint_rotated_x_then_y_z_up",
             Doc("Z_UP", "",
                 "<node id=\"j\" name=\"j\" type=\"JOINT\">" + kXThenY +
                     "<node id=\"below\"><translate>0 0 -2</translate>" + kGeometry + "</node></node>"),
             1,
             0,
             0,
             {},
             none},
        };
    }

    // Animated transforms composed in document order: each frame where python-collada puts the scene posed so.
    std::vector<SAnimatedCase> AnimatedOrderCases()
    {
        // A node turned by an animated rotate about X, then by a static rotate about Y (Y acts first on a point).
        const auto animatedXThenY = [](const std::string &sObject)
        {
            // sObject is captured by value: the returned function is called later, when the
            // parameter that the outer lambda took by reference may be gone. The bool is ignored,
            // as python-collada can read the same form that is converted.
            return [sObject](const std::vector<float> &v, bool)
            {
                // The animated angle replaces only the middle step: a point is turned 90 degrees
                // about Y, then v[0] about X, then moved by (1, 2, 3). The static turn must
                // survive in each frame and stay on the inner side of the animated one.
                return "<node id=\"n\" name=\"n\"><translate sid=\"t\">1 2 3</translate><rotate sid=\"rx\">1 0 0 " +
                       Number(v[0]) + "</rotate><rotate sid=\"ry\">0 1 0 90</rotate>" + sObject + "</node>";
            };
        };
        // The steps are uneven, 50 and then 70 degrees, so a middle frame taken as half the whole
        // turn (60) would not match the pose at key 1.
        const Channels kAnimatedX = {{"n/rx.ANGLE", {0.0f, 50.0f, 120.0f}}};
        // A camera and a light placed by an animated matrix: a translate and a turn about X, row by row.
        const auto matrixAt = [](float fDegrees)
        {
            const double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
            const float c = float(std::cos(fDegrees * kRadiansPerDegree)),
                        s = float(std::sin(fDegrees * kRadiansPerDegree));
            // Row by row, with the translation (1, 2, 3) in the fourth number of the first three
            // rows. At 10 degrees c is 0.985 and s is 0.174, so the second row is 0 0.985 -0.174
            // 2. COLLADA writes its matrices in this order.
            return std::vector<float>{1, 0, 0, 1, 0, c, -s, 2, 0, s, c, 3, 0, 0, 0, 1};
        };
        const auto matrixNode = [](const std::vector<float> &v)
        {
            std::string sValues;
            for (float f : v)
                sValues += Number(f) + " ";
            return "<node id=\"n\" name=\"n\"><matrix sid=\"transform\">" + sValues + "</matrix>" + kCamera + kSpot +
                   "</node>";
        };
        // Put together by hand, as Animated takes channels of single floats and a matrix key is 16
        // of them. The matrix in the node is that of the first key, as in the other animated rows.
        SAnimatedCase matrixCase{
            {"animated_matrix_of_a_camera_and_light",
             Doc("Y_UP", "", matrixNode(matrixAt(10.0f)),
                 MatrixAnimation("n/transform", {matrixAt(10.0f), matrixAt(50.0f), matrixAt(120.0f)})),
             0,
             1,
             1,
             {},
             [](const SScene &) {}},
            {}};
        // These have to stay the angles given to MatrixAnimation above, in the same order: pose f
        // is compared with the frame at key f.
        const float afAngles[] = {10.0f, 50.0f, 120.0f};
        for (size_t f = 0; f < 3; ++f)
            matrixCase.vPoses.push_back({float(f), Doc("Y_UP", "", matrixNode(matrixAt(afAngles[f])))});
        return {
            matrixCase,
            Animated("animated_x_then_y", "Y_UP", kAnimatedX, animatedXThenY(kGeometry), 1, 0, 0),
            Animated("animated_x_then_y_z_up", "Z_UP", kAnimatedX, animatedXThenY(kGeometry), 1, 0, 0),
            Animated("animated_x_then_y_x_up", "X_UP", kAnimatedX, animatedXThenY(kGeometry), 1, 0, 0),
            Animated("animated_camera_x_then_y_x_up", "X_UP", kAnimatedX, animatedXThenY(kCamera), 0, 1, 0),
            Animated("animated_spot_light_x_then_y", "Y_UP", kAnimatedX, animatedXThenY(kSpot), 0, 0, 1),
            Animated("animated_camera_x_then_y_z_up", "Z_UP", kAnimatedX, animatedXThenY(kCamera), 0, 1, 0),
            Animated(
                "animated_z_y_x", "Y_UP",
                {{"n/rotateZ.ANGLE", {10.0f, 40.0f, 70.0f}},
                 {"n/rotateY.ANGLE", {20.0f, 50.0f, -30.0f}},
                 {"n/rotateX.ANGLE", {30.0f, 60.0f, 100.0f}}},
                [](const std::vector<float> &v, bool)
                {
                    // v follows the order of the channels above: v[0] turns about Z, v[1] about Y
                    // and v[2] about X. Key 1 poses the node with 40, 50 and 60 degrees; at key 2
                    // the Y angle has gone back to -30 while the others have grown.
                    return "<node id=\"n\" name=\"n\"><translate>1 2 3</translate><rotate sid=\"rotateZ\">0 0 1 " +
                           Number(v[0]) + "</rotate><rotate sid=\"rotateY\">0 1 0 " + Number(v[1]) +
                           "</rotate><rotate sid=\"rotateX\">1 0 0 " + Number(v[2]) + "</rotate>" + kGeometry +
                           "</node>";
                },
                1, 0, 0),
            Animated(
                "animated_translate_after_a_rotate", "Y_UP", {{"n/t.X", {1.0f, 2.0f, 3.0f}}},
                [](const std::vector<float> &v, bool)
                {
                    // The translate is written after the rotate, so the node moves along its
                    // turned x axis. The keys 1, 2 and 3 put the triangle's origin at (0, 1, 0),
                    // (0, 2, 0) and (0, 3, 0); applied in the wrong order they would move it along
                    // X.
                    return "<node id=\"n\" name=\"n\"><rotate sid=\"r\">0 0 1 90</rotate><translate sid=\"t\">" +
                           Number(v[0]) + " 0 0</translate>" + kGeometry + "</node>";
                },
                1, 0, 0),
            Animated(
                "animated_node_below_a_camera", "Y_UP", {{"c/rx.ANGLE", {0.0f, 50.0f, 120.0f}}},
                [](const std::vector<float> &v, bool)
                {
                    // Only the child "c" is animated. The camera's node above it has to stay as
                    // placed in each frame, while the triangle turns about a point 2 in front of
                    // the camera.
                    return "<node id=\"n\"><translate>1 2 3</translate><rotate>0 1 0 40</rotate>" + kCamera +
                           "<node id=\"c\" name=\"c\"><translate>0 0 -2</translate><rotate sid=\"rx\">1 0 0 " +
                           Number(v[0]) + "</rotate><rotate sid=\"ry\">0 1 0 90</rotate>" + kGeometry +
                           "</node></node>";
                },
                1, 1, 0),
            // Frames sampled by the targets' names: rotates about Z, Y and X by sid, and a rotate without sid (the
            // frame's rotation the named angle alone).
            Animated(
                "animated_camera_and_light_z_y_x", "Y_UP",
                {{"n/rotateZ.ANGLE", {10.0f, 40.0f, 70.0f}},
                 {"n/rotateY.ANGLE", {20.0f, 50.0f, -30.0f}},
                 {"n/rotateX.ANGLE", {30.0f, 60.0f, 100.0f}}},
                [](const std::vector<float> &v, bool)
                {
                    // The camera and the spot light share the node, so both have to take the same
                    // three angles in a frame, and the translate has to stay outside all of them.
                    return "<node id=\"n\" name=\"n\"><translate>1 2 3</translate><rotate sid=\"rotateZ\">0 0 1 " +
                           Number(v[0]) + "</rotate><rotate sid=\"rotateY\">0 1 0 " + Number(v[1]) +
                           "</rotate><rotate sid=\"rotateX\">1 0 0 " + Number(v[2]) + "</rotate>" + kCamera + kSpot +
                           "</node>";
                },
                0, 1, 1),
            Animated(
                "animated_camera_and_light_by_name", "Y_UP", {{"n/rotateX.ANGLE", {10.0f, 50.0f, 120.0f}}},
                [](const std::vector<float> &v, bool)
                {
                    // The target "n/rotateX.ANGLE" finds no sid to match here, so the frame
                    // depends on the target's name. Key 0 is the written angle, 10 degrees.
                    return "<node id=\"n\" name=\"n\"><translate>1 2 3</translate><rotate>1 0 0 " + Number(v[0]) +
                           "</rotate>" + kCamera + kSpot + "</node>";
                },
                0, 1, 1),
            // The skin's triangle follows its joint as a triangle below the joint would; the joint's animated angle
            // turns after its static one.
            Animated(
                "animated_joint_of_a_skin_z_up", "Z_UP", {{"j/rx.ANGLE", {0.0f, 50.0f, 120.0f}}},
                [](const std::vector<float> &v, bool bOracle)
                {
                    // The skin binds its three corners with weight 1 to the joint, with identity
                    // bind matrices, so a skinned corner is the joint's transform applied to the
                    // corner. That is also where a plain triangle below the joint lands, which is
                    // what python-collada is given to read.
                    const std::string sJoint =
                        "<node id=\"j\" sid=\"j\" name=\"j\" type=\"JOINT\"><translate>1 2 3</translate>"
                        "<rotate sid=\"ry\">0 1 0 90</rotate><rotate sid=\"rx\">1 0 0 " +
                        Number(v[0]) + "</rotate>" + (bOracle ? "<node id=\"skinned\">" + kGeometry + "</node>" : "") +
                        "</node>";
                    // The converted form instances the skin on a node beside the joint, the other
                    // form has the triangle inside the joint: either way there is one triangle.
                    // The + binds before the ?:, so sJoint is appended to the second form only.
                    return bOracle ? sJoint
                                   : "<node id=\"skinned\"><instance_controller url=\"#skin\"><skeleton>#j"
                                     "</skeleton></instance_controller></node>" +
                                         sJoint;
                },
                1, 0, 0, kSkinLibrary),
        };
    }
} // namespace

// Runs in two passes. The first writes all documents and has python-collada's side read in one
// call; the second converts each row in three ways and compares frame by frame. Both passes walk
// vCases and the poses in the same order, which is all that ties a reading to its row.
TEST(SceneCases, instances_and_transforms_are_where_python_collada_puts_them)
{
    // Each row in each conversion with its frames: frame 0 compared with python-collada's reading of the row's own
    // document, or every frame of an animated row with the document posed at it.
    std::vector<SAnimatedCase> vCases;
    // The elements of a braced list are const, so v is a copy of each table. A static row becomes
    // a row with a single pose, its own document at key 0, and then runs through the same loops as
    // the animated ones.
    for (std::vector<SCase> v : {Cases(), OrderCases()})
        for (SCase &c : v)
            vCases.push_back({c, {{0.0f, c.sDocument}}});
    for (SAnimatedCase &a : AnimatedOrderCases())
        vCases.push_back(std::move(a));
    const yol_test::CScratchDir dir;
    std::vector<std::string> vRead;
    for (const SAnimatedCase &a : vCases)
    {
        // The document to convert is "name.dae" and the poses are "name-frame0.dae" and so on, so
        // that an animated document is not overwritten by its own poses.
        const std::string sStem = dir / a.sCase.pszName;
        ASSERT_TRUE(yol_test::WriteFileBytes(sStem + ".dae", a.sCase.sDocument));
        for (size_t f = 0; f < a.vPoses.size(); ++f)
        {
            vRead.push_back(sStem + "-frame" + std::to_string(f) + ".dae");
            ASSERT_TRUE(yol_test::WriteFileBytes(vRead.back(), a.vPoses[f].second));
        }
    }
    const std::vector<SScene> vOracle = oracle_test::ReadDocuments(vRead);
    // Nodes placed by keys in both systems, and by matrices in DirectX, where the model keeps its rotations
    // conjugated and its matrices as they place the node.
    const std::pair<oracle_test::ECoordSystem, bool> kConversions[] = {
        {oracle_test::OPENGL, false}, {oracle_test::DIRECTX, false}, {oracle_test::DIRECTX, true}};
    size_t nRead = 0;
    for (const SAnimatedCase &a : vCases)
    {
        const SCase &c = a.sCase;
        // Kept before nRead moves past the row, so that its three conversions use the same
        // readings. If a row with three poses starts at reading 40, its frames use 40, 41 and 42
        // and the next row starts at 43.
        const size_t nFirstRead = nRead;
        nRead += a.vPoses.size();
        for (const auto &conversion : kConversions)
        {
            const oracle_test::ECoordSystem eSystem = conversion.first;
            const bool bMatrices = conversion.second;
            // The suffix goes into the model's file name as well as the trace, so the two DirectX
            // conversions of a row do not write the same file.
            const std::string sSystem =
                std::string(oracle_test::SystemName(eSystem)) + (bMatrices ? " with matrices" : "");
            SCOPED_TRACE(std::string(c.pszName) + " " + sSystem);
            const std::string sStem = dir / c.pszName;
            const std::string sModel = sStem + "-" + sSystem + ".mek";
            std::string sOutput;
            EXPECT_TRUE(oracle_test::ConvertToModel(sStem + ".dae", sModel, sOutput, eSystem, bMatrices)) << sOutput;
            // The output is searched besides the returned value, so a conversion that returns true
            // but printed an error line still fails the row.
            EXPECT_EQ(sOutput.find("Error:"), std::string::npos) << sOutput;
            std::vector<oracle_test::SNodePlace> vNodes;
            std::vector<double> vFov;
            uint32_t nFrames = 0;
            std::string sFailed;
            // Read here for nFrames, which the step from a key's time to a frame needs below.
            // Without a readable model there is nothing to compare, so this ends the test instead
            // of only marking it failed.
            ASSERT_TRUE(oracle_test::ReadModelNodes(sModel, 0.0f, vNodes, nFrames, vFov, sFailed)) << sFailed;
            for (size_t f = 0; f < a.vPoses.size(); ++f)
            {
                // The keys lie at whole seconds; the model may hold frames between them (a turn about several axes).
                const float fKey = a.vPoses[f].first, fLastKey = a.vPoses.back().first;
                // Spreads the keys over the model's frames, the first on frame 0 and the last on
                // nFrames - 1. With keys at 0, 1 and 2 s, key 1 is frame 1 of 3 frames (1 * 2 / 2)
                // and frame 10 of 21 (1 * 20 / 2). A static row has its only key at 0; it takes
                // frame 0 and avoids the division by zero.
                const float fFrame = fLastKey > 0.0f ? fKey * float(nFrames - 1) / fLastKey : 0.0f;
                SCOPED_TRACE("frame " + std::to_string(fFrame) + " of " + std::to_string(nFrames));
                SScene sModelScene;
                ASSERT_TRUE(oracle_test::ReadModel(sModel, sModelScene, fFrame)) << sModelScene.sFailed;
                // The counts are checked apart from the comparison, as a row may leave cameras and
                // lights out of it; a lost or doubled one would then go unnoticed.
                EXPECT_EQ(sModelScene.vTriangles.size(), c.nTriangles);
                EXPECT_EQ(sModelScene.vCameras.size(), c.nCameras);
                EXPECT_EQ(sModelScene.vLights.size(), c.nLights);
                std::string sLines;
                // python-collada's scene is brought into the converted system before it is
                // compared, so the model is taken as it was written. The differences are gathered
                // into one text, so a failure shows them together.
                for (const std::string &s : oracle_test::Differences(
                         oracle_test::InSystem(vOracle[nFirstRead + f], eSystem), sModelScene, c.sCompare))
                    sLines += "  " + s + "\n";
                EXPECT_TRUE(sLines.empty()) << sLines;
                // The case's own figures are OpenGL's: a DirectX model mirrored back.
                c.check(oracle_test::InSystem(sModelScene, eSystem));
            }
        }
    }
}

// A copy made for an instance_node keeps the frames of the node it copies, below its holder.
TEST(SceneCases, an_instanced_copy_keeps_the_animation_of_its_node)
{
    const yol_test::CScratchDir dir;
    const std::string sDocument = dir / "animated.dae";
    // The scene holds the animated node itself and, through the holder's instance_node, a second
    // one made from it. The rotate's 30 degrees are the animation's first key.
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
    // With a single frame there would be no animation left to compare, and equal keys would prove
    // nothing.
    ASSERT_GT(model.nFrames, 1u);
    std::vector<const SMEKNode *> vOrig;
    // The copy is looked for under the name of its original. The pointers lead into the model's
    // own node array, so they are good only while model lives and is not loaded again.
    for (uint32_t i = 0; i < model.nNodes; ++i)
        if (std::string(model.psNodes[i].pszNodeName) == "orig")
            vOrig.push_back(&model.psNodes[i]);
    ASSERT_EQ(vOrig.size(), 2u);
    for (const SMEKNode *p : vOrig)
    {
        // Both have to hold before the loop below reads four floats for each frame: a node without
        // the flag cannot be expected to have keys for all frames.
        ASSERT_NE(p->dwAnimFlags & MEK_ANIM_ROTATION, 0u);
        ASSERT_NE(p->pfRotationKeys, nullptr);
    }
    // Compared exactly, without a tolerance: the holder's translation belongs to the holder, so
    // the copy's own rotation keys are the original's, number for number.
    for (uint32_t k = 0; k < 4 * model.nFrames; ++k)
        EXPECT_EQ(vOrig[0]->pfRotationKeys[k], vOrig[1]->pfRotationKeys[k]) << k;
    // The copy hangs below the holder, which is placed 5 along X.
    const SMEKNode *pCopy = vOrig[0]->nParent >= 0 ? vOrig[0] : vOrig[1];
    // The original stands at the top of the scene and has no parent, which is a negative index. If
    // the first of the two has a parent it is the copy, otherwise the second must be; the check
    // also guards the index used on the next line.
    ASSERT_GE(pCopy->nParent, 0);
    EXPECT_STREQ(model.psNodes[pCopy->nParent].pszNodeName, "holder");
}

// A node's transform that shears it (a scale along axes it turns, a matrix whose axes are not at right angles) is
// one the model cannot hold: the warning names the node, static or animated from a frame on. Transforms that only
// look alike, and a shear made by a parent's scale (the model composes parent and child as the document does), say
// nothing.
TEST(SceneCases, a_shear_the_model_cannot_hold_is_named_in_a_warning)
{
    const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Its x axis is the first column, (1, 0, 0), and its y axis the second, (0.5, 1, 0). Their
    // product is 0.5 and not 0, so they are not at right angles, and no rotation with a scale
    // gives this matrix.
    const std::vector<float> kSheared = {1, 0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::string kStatic = "Warning: Node \"n\": its transform holds a shear (a scale along axes it turns), which "
                                "the model cannot keep; the node is placed by scale, rotation and translation without "
                                "it.\n";
    // In both animated rows key 0 holds no shear and keys 1 and 2 do. The frame named is the first
    // with a shear, so a warning that named frame 0 or the last one would not match.
    const std::string kFromFrame1 = "Warning: Node \"n\": its animated transform holds a shear from frame 1, which the "
                                    "model cannot keep; those frames are placed by scale, rotation and translation "
                                    "without it.\n";
    // An uneven scale written before a turn of 45 degrees about Z gives the axes (c, 2s) and (-s,
    // 2c), whose product is 3cs = 1.5: a shear. At 90 degrees c is 0 and so is the product; with a
    // uniform scale it is 0 at any angle. A scale written after the rotate only stretches axes
    // that are already at right angles. Those three say nothing.
    struct SShearCase
    {
        const char *pszName;
        std::string sScene, sAnimations;
        std::string sSaid; // the warning, empty for none
    } const vCases[] = {
        {"scale_after_a_rotate", "<node id=\"n\"><scale>1 2 3</scale><rotate>0 0 1 45</rotate>" + kGeometry + "</node>",
         "", kStatic},
        {"sheared_matrix", "<node id=\"n\"><matrix>1 0.5 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>" + kGeometry + "</node>",
         "", kStatic},
        {"sheared_light",
         "<node id=\"n\"><translate>1 2 3</translate><scale>1 1 2</scale><rotate>1 0 0 30</rotate>" + kSpot + "</node>",
         "", kStatic},
        {"scale_before_a_rotate",
         "<node id=\"n\"><rotate>0 0 1 45</rotate><scale>1 2 3</scale>" + kGeometry + "</node>", "", ""},
        {"uniform_scale_after_a_rotate",
         "<node id=\"n\"><scale>2 2 2</scale><rotate>0 0 1 45</rotate>" + kGeometry + "</node>", "", ""},
        {"scale_after_a_quarter_turn",
         "<node id=\"n\"><scale>1 2 3</scale><rotate>0 0 1 90</rotate>" + kGeometry + "</node>", "", ""},
        {"scale_of_a_parent",
         "<node id=\"p\"><scale>1 2 3</scale><node id=\"n\"><rotate>0 0 1 45</rotate>" + kGeometry + "</node></node>",
         "", ""},
        {"animated_scale_after_a_rotate",
         "<node id=\"n\" name=\"n\"><scale sid=\"s\">1 1 1</scale><rotate>0 0 1 45</rotate>" + kGeometry + "</node>",
         Animations({{"n/s.X", {1.0f, 2.0f, 2.0f}}}), kFromFrame1},
        {"animated_matrix",
         "<node id=\"n\" name=\"n\"><matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>" + kGeometry +
             "</node>",
         MatrixAnimation("n/transform", {kIdentity, kSheared, kSheared}), kFromFrame1},
    };
    const yol_test::CScratchDir dir;
    for (const SShearCase &c : vCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string sDocument = dir / (std::string(c.pszName) + ".dae");
        ASSERT_TRUE(yol_test::WriteFileBytes(sDocument, Doc("Y_UP", "", c.sScene, c.sAnimations)));
        std::string sOutput;
        // A shear is a warning and not a failure: the conversion has to succeed in each row,
        // including those that expect the warning.
        ASSERT_TRUE(oracle_test::ConvertToModel(sDocument, dir / (std::string(c.pszName) + ".mek"), sOutput))
            << sOutput;
        // The document's name may hold the word: the warning's own words are counted.
        const char *const kShearWords = "holds a shear";
        // Both warnings contain these words, so their absence rules out the static and the
        // animated one, for whichever node.
        if (c.sSaid.empty())
        {
            EXPECT_EQ(sOutput.find(kShearWords), std::string::npos) << sOutput;
        }
        else
        {
            // The whole line is looked for, with the node's name, the frame and the line's end, so
            // a warning about another node or from another frame does not pass.
            EXPECT_NE(sOutput.find(c.sSaid), std::string::npos) << sOutput;
            // Once for the node.
            EXPECT_EQ(sOutput.find(kShearWords), sOutput.rfind(kShearWords)) << sOutput;
        }
    }
}
