// Cameras, lights and nodes of the scene: values read at the current frame and written into node keys,
// the positions and directions the effects use per object, coordinate system 1, and a new camera from
// the view that keeps every stored node index pointing at the same node.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PolyGrabber.h"
#include "ViewerTestSupport.h"

using viewer_test::ExpectNear;
using viewer_test::SetMesh;
using viewer_test::SetNode;

namespace
{
    // 1 / sqrt(3), each component of (1, 1, 1) brought to unit length.
    const float kInvSqrt3 = 0.57735026f;
    // Held as int so that they form the std::vector<int> lists compared with the controller's
    // codes.
    const int kRedraw = CScene::eUpdateRedraw, kLight = CScene::eUpdateLight, kCamera = CScene::eUpdateCamera;


    // w is compared on its own because it carries meaning: 1 for a position, 0 for a direction.
    void ExpectNear4(const YOLTVec4 &a, const YOLTVec4 &b, float fTolerance = 1e-4f)
    {
        ExpectNear(YOLTVec3(a), YOLTVec3(b), fTolerance);
        EXPECT_NEAR(a.w, b.w, fTolerance);
    }

    // Two cubes (at the origin and at (20, 0, 0)); a point light at (0, 10, 0), a directional light with a
    // target node (cube 0), a spot light; a camera at (0, 0, 50) turned 30 degrees about x.
    void BuildLightsFixture(CYOLTModelMEK &m)
    {
        // Node order matters to the tests: the two cubes come first, then the three lights, then
        // the camera. Light i is therefore node 2 + i and the camera is node 5.
        viewer_test::AllocateScene(m, 1, 2, 3, 1, 6);
        SetMesh(m.psMeshes[0], viewer_test::kCubePositions, viewer_test::kCubeFaces);
        SetNode(m.psNodes[0], "Cube0", 0, -1, -1);
        SetNode(m.psNodes[1], "Cube1", 0, -1, -1, {20, 0, 0});
        SetNode(m.psNodes[2], "Bulb", 0, -1, -1, {0, 10, 0});
        // The number after the name counts within the node's kind: this is light 0, followed by
        // lights 1 and 2, and the camera starts again at 0.
        SetNode(m.psNodes[3], "Sun", 1, -1, -1, {0, 50, 0}, {0.38268343f, 0, 0, 0.92387953f});
        // The rotation is a quaternion with w last: sin and cos of 22.5 degrees, a turn of 45
        // degrees about x. The camera's values are those of 15 degrees, a turn of 30.
        SetNode(m.psNodes[4], "Spot", 2, -1, -1, {5, 5, 5});
        SetNode(m.psNodes[5], "Cam", 0, -1, -1, {0, 0, 50}, {0.25881905f, 0, 0, 0.96592583f});
        const EMEKLight aeTypes[3] = {EMEKLightPoint, EMEKLightDirectional, EMEKLightSpot};
        for (int i = 0; i < 3; ++i)
        {
            // The target is a node index, and -1 means none. Only the directional light has one,
            // so the count of light target nodes starts at 1.
            m.psLights[i].nTarget = i == 1 ? 0 : -1;
            m.psLights[i].eLightType = aeTypes[i];
            // Index i picks the channel as well: light 0 is red, light 1 green and light 2 blue,
            // so a mixed-up light shows in its colour.
            m.psLights[i].afColour[i] = 1.0f;
            m.psLights[i].fConstantAttenuation = 1.0f;
        }
        m.psCameras[0].nTarget = -1;
        m.psCameras[0].fFov = 0.7f;
        m.psCameras[0].fNearPlane = 1.0f;
        m.psCameras[0].fFarPlane = 900.0f;
    }

    class GeometryLights : public viewer_test::CSceneTest
    {
    protected:
        // Writes the model to a file and opens that, so the tests see values that went through
        // writing and reading. The coordinate system is part of the file name, which keeps the
        // variants apart and lets a test read the same file again.
        std::unique_ptr<CScene> OpenLights(int nCoordSystem = 2)
        {
            CYOLTModelMEK model;
            BuildLightsFixture(model);
            model.InitImpl();
            const std::string sPath = m_Dir / ("lights" + std::to_string(nCoordSystem) + ".mek");
            // Not an ASSERT, which needs a function returning void. If writing fails, the failure
            // is recorded and opening is still tried.
            EXPECT_TRUE(viewer_test::WriteModel(model, sPath, nCoordSystem));
            return Open(sPath);
        }
    };
    using GeometryCameras = GeometryLights;
}

TEST_F(GeometryLights, direction_set_is_the_direction_read_back)
{
    std::unique_ptr<CScene> pScene = OpenLights();
    EXPECT_EQ(pScene->InternalData_GetNumberOfLightTargetNodes(), 1u);
    // An unturned light points along (0, -1, 0), and the node's rotation turns that axis to the
    // wanted direction. Straight down needs no turn, straight up a half turn whose axis the two
    // directions do not determine, and (1e-4, -1, 0) is almost no turn; these are the delicate
    // cases. Lengths other than 1 must come back normalised.
    const struct
    {
        YOLTVec3 vIn, vExpected;
    } cases[] = {
        {{0, 0, 0}, {kInvSqrt3, kInvSqrt3, kInvSqrt3}}, // a zero vector means (1, 1, 1)
        {{0, -1, 0}, {0, -1, 0}},                       // straight down
        {{0, -5, 0}, {0, -1, 0}},
        {{0, 1, 0}, {0, 1, 0}},
        {{2, 0, 0}, {1, 0, 0}},
        {{0.3f, -0.9f, 0.2f}, YOLTVec3(0.3f, -0.9f, 0.2f).normalized()},
        {{-1, 0.5f, 3}, YOLTVec3(-1, 0.5f, 3).normalized()},
        {{1e-4f, -1, 0}, YOLTVec3(1e-4f, -1, 0).normalized()},
    };
    for (const auto &c : cases)
    {
        pScene->SetLightDirection(1, c.vIn.x, c.vIn.y, c.vIn.z);
        // TakeCodes also empties the list, so each pass sees only the codes of its own call, in
        // the order sent.
        EXPECT_EQ(m_Controller.TakeCodes(), (std::vector<int>{kRedraw, kLight}));
        const SLight s = pScene->GetLight(1);
        ExpectNear(YOLTVec3(s.vDirection), c.vExpected);
        EXPECT_EQ(s.vDirection.w, 0.0f);
        // A directional light has no position: all four components are zero, w included.
        EXPECT_EQ(YOLTVec4(s.vPosition), YOLTVec4());
        // The key is a rotation: the light's world matrix keeps unit rows.
        const YOLTMat4 m = pScene->GetLightWorldRotationMatrix(1);
        // A quaternion that is not of unit length would scale the rows of the matrix as well as
        // turn them.
        EXPECT_NEAR(YOLTVec3(m[4], m[5], m[6]).length(), 1.0f, 1e-5f);
        EXPECT_NEAR(YOLTVec3(m[0], m[1], m[2]).length(), 1.0f, 1e-5f);
    }
    // Setting a direction drops the light's target, which would otherwise go on deciding where it
    // points. The count has gone from 1 to 0.
    EXPECT_EQ(pScene->InternalData_GetNumberOfLightTargetNodes(), 0u);
    EXPECT_TRUE(pScene->GetModified());
}

TEST_F(GeometryLights, per_object_direction_and_position)
{
    std::unique_ptr<CScene> pScene = OpenLights();
    // The two defaults agree: from (1000, 1000, 1000) to the origin the direction is (-1, -1, -1),
    // normalised. They stand in when there is no object or no such light.
    const YOLTVec4 vDefaultDir(-kInvSqrt3, -kInvSqrt3, -kInvSqrt3, 0.0f), vDefaultPos(1000, 1000, 1000, 1);
    // Point light 0 at (0, 10, 0).
    EXPECT_EQ(pScene->GetLightDirection(0, -1), vDefaultDir);
    // From the light to the object's centre: (20, 0, 0) - (0, 10, 0) = (20, -10, 0), normalised.
    ExpectNear4(pScene->GetLightDirection(0, 1), YOLTVec4(YOLTVec3(20, -10, 0).normalized(), 0.0f));
    ExpectNear4(pScene->GetLightPosition(0, 1), YOLTVec4(0, 10, 0, 1));
    EXPECT_EQ(pScene->GetLightPosition(0, -1), vDefaultPos);
    // A point light at an object's centre: the default direction, not a division by zero.
    pScene->SetLightPosition(0, 20, 0, 0);
    EXPECT_EQ(pScene->GetLightDirection(0, 1), vDefaultDir);
    // Discards the codes of the move above, so that the empty check at the end of the test covers
    // just the calls with index 3.
    m_Controller.TakeCodes();

    // Directional light 1: four bounding radii from the object's centre, against its direction.
    const YOLTVec3 d(pScene->GetLight(1).vDirection);
    // The cube's half side is 1, so its bounding radius is sqrt(3) and the light is placed about
    // 6.93 units from the centre.
    const float r = pScene->GetBoundingBoxData(1).fSphereRadius;
    EXPECT_NEAR(r, std::sqrt(3.0f), 1e-5f);
    ExpectNear4(pScene->GetLightPosition(1, 1), YOLTVec4(YOLTVec3(20, 0, 0) - d * (4.0f * r), 1.0f));
    EXPECT_EQ(pScene->GetLightPosition(1, -1), vDefaultPos);
    EXPECT_EQ(pScene->GetLightPosition(1, 2), vDefaultPos); // no object 2
    ExpectNear4(pScene->GetLightDirection(1, -1), YOLTVec4(d, 0.0f));

    // A light index equal to the light count.
    EXPECT_EQ(pScene->GetLightDirection(3, 0), vDefaultDir);
    EXPECT_EQ(pScene->GetLightPosition(3, 0), vDefaultPos);
    // Index 3 is the first one past the three lights. Reading gives a black light, and the setters
    // below must change nothing and send no codes.
    const SLight none = pScene->GetLight(3);
    EXPECT_EQ(none.vColour, YOLTVec3());
    pScene->SetLightColour(3, YOLTVec3(1, 1, 1));
    pScene->SetLightDirection(3, 1, 0, 0);
    pScene->SetLightPosition(3, 1, 0, 0);
    pScene->SetLightName(3, "x");
    EXPECT_TRUE(m_Controller.TakeCodes().empty());
}

TEST_F(GeometryLights, light_values_by_type_and_their_change_codes)
{
    std::unique_ptr<CScene> pScene = OpenLights();
    const SLight point = pScene->GetLight(0);
    EXPECT_EQ(point.eType, EMEKLightPoint);
    EXPECT_EQ(point.vColour, YOLTVec3(1, 0, 0));
    ExpectNear4(point.vPosition, YOLTVec4(0, 10, 0, 1));
    EXPECT_EQ(point.vDirection, YOLTVec4());
    const SLight spot = pScene->GetLight(2);
    ExpectNear4(spot.vPosition, YOLTVec4(5, 5, 5, 1));
    ExpectNear4(spot.vDirection, YOLTVec4(0, -1, 0, 0));
    EXPECT_FALSE(spot.bAnimated);

    const std::vector<int> vTwo = {kRedraw, kLight};
    // Every value is filled in whatever the type, so the cases below show which of them each type
    // takes over.
    SLight s = point;
    s.vColour = YOLTVec3(0.5f, 0.25f, 1);
    s.vPosition = YOLTVec4(1, 2, 3, 1);
    s.vDirection = YOLTVec4(0, 0, -1, 0);
    s.fLinearAttenuation = 0.5f;
    s.fFalloffAngle = 0.3f;
    // Each stored group of values sends one redraw and light pair. A point light writes no
    // direction and a directional light no position, which gives three pairs; a spot light writes
    // both and sends four.
    const struct
    {
        EMEKLight eType;
        std::vector<int> vCodes;
    } cases[] = {
        {EMEKLightPoint, {kRedraw, kLight, kRedraw, kLight, kRedraw, kLight}},
        {EMEKLightDirectional, {kRedraw, kLight, kRedraw, kLight, kRedraw, kLight}},
        {EMEKLightSpot, {kRedraw, kLight, kRedraw, kLight, kRedraw, kLight, kRedraw, kLight}},
    };
    // All cases reuse light 2, and their order counts: the spot case comes last and leaves the
    // position (1, 2, 3) that is checked after the loop.
    for (const auto &c : cases)
    {
        s.eType = c.eType;
        pScene->SetLight(2, s);
        EXPECT_EQ(m_Controller.TakeCodes(), c.vCodes) << c.eType;
        const SLight r = pScene->GetLight(2);
        EXPECT_EQ(r.eType, c.eType);
        EXPECT_EQ(r.vColour, s.vColour);
        EXPECT_EQ(r.fLinearAttenuation, 0.5f);
        EXPECT_EQ(r.fFalloffAngle, 0.3f);
        if (c.eType != EMEKLightDirectional)
            ExpectNear4(r.vPosition, YOLTVec4(1, 2, 3, 1));
        if (c.eType != EMEKLightPoint)
            ExpectNear4(r.vDirection, YOLTVec4(0, 0, -1, 0));
    }

    // Values without node keys: type and parameters only.
    s.eType = EMEKLightPoint;
    s.vPosition = YOLTVec4(9, 9, 9, 1);
    // The new position is passed in but must be ignored: the light turns into a point light and
    // stays at (1, 2, 3).
    pScene->SetLightParameters(2, s);
    EXPECT_EQ(m_Controller.TakeCodes(), vTwo);
    EXPECT_EQ(pScene->GetLight(2).eType, EMEKLightPoint);
    ExpectNear4(pScene->GetLight(2).vPosition, YOLTVec4(1, 2, 3, 1));

    pScene->SetLightColour(0, YOLTVec3(0, 1, 0));
    EXPECT_EQ(m_Controller.TakeCodes(), vTwo);
    EXPECT_EQ(pScene->GetLightColour(0), YOLTVec3(0, 1, 0));
    // The object's own transform, and the nodes' names and parents.
    const YOLTMat4 mObject = pScene->GetObjectObjectMatrix(1);
    // The translation is in elements 12 to 14 of the matrix.
    ExpectNear(YOLTVec3(mObject[12], mObject[13], mObject[14]), YOLTVec3(20, 0, 0));
    EXPECT_STREQ(pScene->GetObjectName(1).text(), "Cube1");
    EXPECT_EQ(pScene->GetNodeParentIdx(1), -1);
    // A light's name is its node's name, so node 2 changes with light 0. Nothing visible changes,
    // hence no redraw code.
    pScene->SetLightName(0, "Lamp");
    EXPECT_EQ(m_Controller.TakeCodes(), std::vector<int>{kLight});
    EXPECT_STREQ(pScene->GetLightName(0).text(), "Lamp");
    EXPECT_STREQ(pScene->GetNodeName(2).text(), "Lamp");
}

TEST_F(GeometryCameras, coordinate_system_1_negates_up_and_horizontal_mouse)
{
    for (int nCoordSystem : {0, 1, 2})
    {
        SCOPED_TRACE(nCoordSystem);
        std::unique_ptr<CScene> pScene = OpenLights(nCoordSystem);
        CYOLTModelMEK model;
        // A second, independent read of the same file supplies the expected values. The
        // comparisons below can be exact because both sides start from the same stored numbers.
        ASSERT_EQ(model.ReadFromFile((m_Dir / ("lights" + std::to_string(nCoordSystem) + ".mek")).c_str()), 0);
        if (nCoordSystem == 1)
            MEKInvertQuaternions(&model); // the rotations as the viewer holds them
        YOLTVECTOR3f vFrom, vTo, vUp;
        const float fFOV = model.GetCamera(vFrom, vTo, vUp, 0);
        const SCamera s = pScene->GetCamera(0);
        EXPECT_EQ(s.nIndex, 0);
        EXPECT_EQ(s.fFOV, fFOV);
        EXPECT_EQ(s.vFrom, YOLTVec3(vFrom));
        EXPECT_EQ(s.vTo, YOLTVec3(vTo));
        // Only the up vector changes sign in system 1; position and target stay as the model gives
        // them.
        EXPECT_EQ(s.vUp, nCoordSystem == 1 ? -YOLTVec3(vUp) : YOLTVec3(vUp));
        EXPECT_EQ(s.fNear, 1.0f);
        EXPECT_EQ(s.fFar, 900.0f);

        // The horizontal movement is negated in system 1 only, for rotation and pan alike. dx is
        // set again before the pan, while dy keeps its 4 through both calls.
        int dx = 3, dy = 4;
        pScene->TransformMouseMovementForRotation(dx, dy);
        EXPECT_EQ(dx, nCoordSystem == 1 ? -3 : 3);
        EXPECT_EQ(dy, 4);
        dx = -5;
        pScene->TransformMouseMovementForPan(dx, dy);
        EXPECT_EQ(dx, nCoordSystem == 1 ? 5 : -5);
        EXPECT_EQ(dy, 4);
    }
}

TEST_F(GeometryCameras, camera_values_in_and_out)
{
    std::unique_ptr<CScene> pScene = OpenLights();
    SCamera s = pScene->GetCamera(0);
    // Kept from before the change, because the camera must still look the same way after it has
    // moved.
    const YOLTVec3 vDirection = s.vTo - s.vFrom;
    EXPECT_FALSE(s.bAnimatedFOV);
    EXPECT_FALSE(s.bAnimatedPosition);
    s.fFOV = 1.1f;
    s.fNear = 2.0f;
    s.fFar = 300.0f;
    s.vFrom = YOLTVec3(7, 8, 9);
    s.vTo = YOLTVec3(100, 100, 100); // the target and up are not stored
    pScene->SetCamera(0, s);
    EXPECT_EQ(m_Controller.TakeCodes(), (std::vector<int>{kRedraw, kCamera}));
    const SCamera r = pScene->GetCamera(0);
    EXPECT_EQ(r.fFOV, 1.1f);
    EXPECT_EQ(r.fNear, 2.0f);
    EXPECT_EQ(r.fFar, 300.0f);
    ExpectNear(r.vFrom, YOLTVec3(7, 8, 9));
    // The target read back is derived from the new position and the unchanged rotation; the (100,
    // 100, 100) passed in leaves no trace.
    ExpectNear(r.vTo - r.vFrom, vDirection);
    const YOLTMat4 m = pScene->GetCameraWorldMatrix(0);
    ExpectNear(YOLTVec3(m[12], m[13], m[14]), YOLTVec3(7, 8, 9));

    // Changes the field of view and the clip distances only; the position set above must survive.
    pScene->SetCameraLens(0, 0.5f, 3.0f, 30.0f);
    EXPECT_EQ(m_Controller.TakeCodes(), (std::vector<int>{kRedraw, kCamera}));
    EXPECT_EQ(pScene->GetCamera(0).fFOV, 0.5f);
    ExpectNear(pScene->GetCamera(0).vFrom, YOLTVec3(7, 8, 9));
    // A name change sends the camera code without a redraw, and the background colour below a
    // redraw without a camera code.
    pScene->SetCameraName(0, "Main");
    EXPECT_EQ(m_Controller.TakeCodes(), std::vector<int>{kCamera});
    EXPECT_STREQ(pScene->GetCameraName(0).text(), "Main");
    pScene->SetBackgroundColour(YOLTVec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(m_Controller.TakeCodes(), std::vector<int>{kRedraw});
    EXPECT_EQ(pScene->GetBackgroundColour(), YOLTVec3(0.1f, 0.2f, 0.3f));

    // A camera index past the list: a free view, and nothing changes.
    EXPECT_EQ(pScene->GetCamera(1).nIndex, -1);
    pScene->SetCamera(1, s);
    pScene->SetCameraLens(1, 1, 1, 1);
    EXPECT_TRUE(m_Controller.TakeCodes().empty());

    // The current camera is the main panel's.
    SCamera view{};
    view.vFrom = YOLTVec3(1, 2, 3);
    // Moves the view only: no scene camera is altered, so just the redraw code is sent.
    pScene->SetCurrentCamera(view);
    EXPECT_EQ(m_Controller.TakeCodes(), std::vector<int>{kRedraw});
    EXPECT_EQ(pScene->GetCurrentCamera().vFrom, YOLTVec3(1, 2, 3));
    EXPECT_EQ(pScene->GetCurrentCamera().nIndex, -1);
}
