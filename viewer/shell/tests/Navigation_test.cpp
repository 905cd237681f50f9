// The camera maths of scene navigation: steps at two sensitivities, fitting, centring, the pointer wrap and
// degenerate cameras.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneNavigation.h"

namespace
{
    // The eye sits 100 units up the z axis and looks down it with y up, so a move along the view
    // shows in z alone, a pan in x or y, and the expected values can be read off single
    // coordinates.
    SCamera FreeView()
    {
        SCamera camera{};
        camera.nIndex = -1;
        camera.fFOV = camera.fEffectiveFOV = 0.7855f;
        camera.fNear = 4.0f;
        camera.fFar = 5000.0f;
        camera.vFrom = YOLTVec3(0.0f, 0.0f, 100.0f);
        camera.vTo = YOLTVec3(0.0f, 0.0f, 0.0f);
        camera.vUp = YOLTVec3(0.0f, 1.0f, 0.0f);
        return camera;
    }

    // Bits 4, 2 and 1 of i pick the sign of x, y and z, so corner 5 is (+, -, +). The corners lie
    // fHalf * sqrt(3) from the centre, which is why callers wanting a given radius divide it by
    // sqrt(3).
    YOLTBOUNDINGBOX_TAG Box(const YOLTVec3 &vCentre, float fHalf)
    {
        YOLTBOUNDINGBOX_TAG box;
        for (int i = 0; i < 8; ++i)
            box.Point[i] = vCentre + YOLTVec3(i & 4 ? fHalf : -fHalf, i & 2 ? fHalf : -fHalf, i & 1 ? fHalf : -fHalf);
        return box;
    }

    bool Finite(const SCamera &c)
    {
        for (const YOLTVec3 &v : {c.vFrom, c.vTo, c.vUp})
            for (int i = 0; i < 3; ++i)
                if (!std::isfinite(v[i]))
                    return false;
        return std::isfinite(c.fNear) && std::isfinite(c.fFar);
    }

    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp. The result has no sign, so the direction of a turn needs a separate check.
    float Angle(const YOLTVec3 &a, const YOLTVec3 &b)
    {
        return std::acos(std::fmax(-1.0f, std::fmin(1.0f, a.normalized().dot(b.normalized()))));
    }
}

TEST(Navigation, StepsFollowTheSensitivity)
{
    struct Case
    {
        float fSensitivity;
        int nWheel;       // in-out step of one forward notch
        float fWheelMove; // units moved by it
        float fKeyWMove;  // units moved by the w key (in-out 20)
        float fKeyAMove;  // units moved by the a key (pan -20, 0)
    };
    // The moves are not proportional to the sensitivity: halving it takes the w key from 10 units
    // to 2 and the a key from 4 to 1, and one wheel notch no longer moves the camera at all.
    const Case cases[] = {{1.0f, 5, 2.0f, 10.0f, 4.0f}, {0.5f, 2, 0.0f, 2.0f, 1.0f}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.fSensitivity);
        EXPECT_EQ(c.nWheel, SceneNavigation::WheelStep(c.fSensitivity, false));
        EXPECT_EQ(-c.nWheel, SceneNavigation::WheelStep(c.fSensitivity, true));

        SCamera camera = FreeView();
        // The sensitivity counts twice here, once in the wheel step and once in the move, so at
        // 0.5 the step of 2 ends as 0 units.
        SceneNavigation::InOutScene(camera, SceneNavigation::WheelStep(c.fSensitivity, false), c.fSensitivity);
        EXPECT_FLOAT_EQ(100.0f - c.fWheelMove, camera.vFrom.z);
        // The target travels with the eye: at 1.0 they end at z = -2 and z = 98, still 100 apart.
        EXPECT_FLOAT_EQ(-c.fWheelMove, camera.vTo.z);

        camera = FreeView();
        SceneNavigation::InOutScene(camera, 20, c.fSensitivity);
        EXPECT_FLOAT_EQ(100.0f - c.fKeyWMove, camera.vFrom.z);

        camera = FreeView();
        SceneNavigation::PanScene(camera, -20, 0, c.fSensitivity);
        // Only the lengths of the two shifts are compared, so this holds whichever side the camera
        // moves to.
        EXPECT_NEAR(c.fKeyAMove, (camera.vFrom - FreeView().vFrom).length(), 1e-5f);
        EXPECT_NEAR(c.fKeyAMove, (camera.vTo - FreeView().vTo).length(), 1e-5f);
    }
}

TEST(Navigation, ArrowKeysTurnByEightHundredthsOfARadianAboutTheEye)
{
    for (int i = 0; i < 2; ++i)
    {
        SCamera camera = FreeView();
        if (i == 0)
            SceneNavigation::RotateAboutCamera(camera, 40, 0, false);
        else
            SceneNavigation::RotateAboutCamera(camera, 0, 40, true);
        // The eye is the pivot and must not drift at all, so the comparison is exact. The 40 units
        // turn the view by 0.08, which is 0.002 radians each.
        EXPECT_EQ(FreeView().vFrom, camera.vFrom);
        EXPECT_NEAR(0.08f, Angle(camera.vTo - camera.vFrom, FreeView().vTo - FreeView().vFrom), 1e-4f);
    }
    // The invert setting turns the pitch the other way, not the yaw.
    SCamera normal = FreeView(), inverted = FreeView();
    SceneNavigation::RotateAboutCamera(normal, 0, 40, false);
    SceneNavigation::RotateAboutCamera(inverted, 0, 40, true);
    // Both targets start at y = 0, so the product is negative only if the two pitches went
    // opposite ways. It would be 0 if either had not turned.
    EXPECT_LT(normal.vTo.y * inverted.vTo.y, 0.0f);
    normal = inverted = FreeView();
    SceneNavigation::RotateAboutCamera(normal, 40, 0, false);
    SceneNavigation::RotateAboutCamera(inverted, 40, 0, true);
    EXPECT_EQ(normal.vTo, inverted.vTo);
}

TEST(Navigation, OrbitKeepsTheDistanceToTheCentre)
{
    const YOLTVec3 vCentre(5.0f, 0.0f, 0.0f);
    SCamera camera = FreeView();
    const float fBefore = (camera.vFrom - vCentre).length();
    // A drag turns by 0.01 radians a unit, so 157 gives the 1.57 checked below. The centre lies
    // off the view axis, so the orbit cannot pass by turning about the camera's own target.
    SceneNavigation::RotateScene(camera, vCentre, 157, 0);
    EXPECT_NEAR(fBefore, (camera.vFrom - vCentre).length(), 1e-3f);
    // A horizontal drag turns about the vertical axis, so the eye stays in the plane y = 0.
    EXPECT_NEAR(0.0f, camera.vFrom.y, 1e-4f);
    EXPECT_NEAR(1.57f, Angle(camera.vFrom - vCentre, FreeView().vFrom - vCentre), 1e-3f);
    // A vertical drag tilts the eye about the camera's horizontal axis.
    camera = FreeView();
    SceneNavigation::RotateScene(camera, YOLTVec3(0.0f, 0.0f, 0.0f), 0, 10);
    EXPECT_NEAR(100.0f, camera.vFrom.length(), 1e-3f);
    EXPECT_NE(0.0f, camera.vFrom.y);
    EXPECT_NEAR(0.0f, camera.vFrom.x, 1e-4f);
}

TEST(Navigation, FittingGrowsFarAndShrinksNearOnly)
{
    SCamera camera = FreeView();
    camera.nIndex = 2;
    // This box has a radius of 0.05. It pulls the near plane from 4 down to 0.1 and leaves the far
    // plane alone, since 5000 is already enough.
    SceneNavigation::ZoomBoundingBox(camera, Box(YOLTVec3(1.0f, 2.0f, 3.0f), 0.05f / std::sqrt(3.0f)));
    EXPECT_EQ(-1, camera.nIndex);
    EXPECT_FLOAT_EQ(0.1f, camera.fNear);
    EXPECT_FLOAT_EQ(5000.0f, camera.fFar);
    EXPECT_EQ(YOLTVec3(1.0f, 2.0f, 3.0f), camera.vTo);

    const float fRadius = 1000.0f;
    SceneNavigation::ZoomBoundingBox(camera, Box(YOLTVec3(0.0f, 0.0f, 0.0f), fRadius / std::sqrt(3.0f)));
    // The far plane goes to eight times the radius, 8 * 1000, because that exceeds the 5000 it
    // had.
    EXPECT_NEAR(8000.0f, camera.fFar, 0.01f);
    EXPECT_FLOAT_EQ(0.1f, camera.fNear);
    // The eye lies on the old viewing direction at r / sin(efov / 1.8).
    EXPECT_NEAR(fRadius / std::sin(camera.fEffectiveFOV / 1.8f), camera.vFrom.z, 0.05f);
    EXPECT_NEAR(0.0f, camera.vFrom.x, 1e-3f);

    // A small box after the large one must not pull the far plane back in, nor push the near plane
    // out.
    SceneNavigation::ZoomBoundingBox(camera, Box(YOLTVec3(0.0f, 0.0f, 0.0f), 1.0f));
    EXPECT_NEAR(8000.0f, camera.fFar, 0.01f);
    EXPECT_FLOAT_EQ(0.1f, camera.fNear);

    // Fit-the-selection keeps its number.
    camera.nIndex = -2;
    SceneNavigation::ZoomBoundingBox(camera, Box(YOLTVec3(0.0f, 0.0f, 0.0f), 1.0f));
    EXPECT_EQ(-2, camera.nIndex);
}

TEST(Navigation, CentringKeepsTheDistanceAlongTheView)
{
    SCamera camera = FreeView();
    SceneNavigation::CentreOn(camera, YOLTVec3(10.0f, 0.0f, 20.0f));
    EXPECT_EQ(YOLTVec3(10.0f, 0.0f, 20.0f), camera.vTo);
    // The eye slides only across the view, by 10 in x, and keeps its z of 100. Its distance to the
    // new target is therefore 80, not the former 100.
    EXPECT_EQ(YOLTVec3(10.0f, 0.0f, 100.0f), camera.vFrom);
    EXPECT_EQ(-1, camera.nIndex);
    EXPECT_FLOAT_EQ(4.0f, camera.fNear);
}

TEST(Navigation, FieldOfViewAndSplitViewWidth)
{
    // A canvas twice as wide as tall narrows the angle to 0.532. The square one keeps it, and so
    // does the empty one, where a ratio of the sides would divide by zero.
    EXPECT_FLOAT_EQ(0.665f * 0.8f, SceneNavigation::EffectiveFOV(0.8f, 200, 100));
    EXPECT_FLOAT_EQ(0.8f, SceneNavigation::EffectiveFOV(0.8f, 100, 100));
    EXPECT_FLOAT_EQ(0.8f, SceneNavigation::EffectiveFOV(0.8f, 0, 0));
    EXPECT_EQ(600, SceneNavigation::SplitViewWidth(1000, 400));
    // Taking 400 from 500 would leave only 100, so the view keeps the full width instead.
    EXPECT_EQ(500, SceneNavigation::SplitViewWidth(500, 400));
    EXPECT_EQ(0, SceneNavigation::SplitViewWidth(0, 0));
}

TEST(Navigation, FirstPersonPointerWrapsWithoutTurningByTheJump)
{
    // Canvas 100 x 80 at (10, 10) on a 1280 x 1024 root: bounds x 2..97, y 2..77.
    SceneNavigation::SPointerWrapIn in = {100, 80, 10, 10, 1280, 1024, 99, 40, 95, 40};
    SceneNavigation::SPointerWrapOut out = SceneNavigation::WrapPointer(in);
    EXPECT_TRUE(out.bWarp);
    // The 95 is the span of the bounds, 97 - 2, and only happens to equal the previous x.
    EXPECT_EQ(99 - 95, out.nX);
    EXPECT_EQ(40, out.nY);
    EXPECT_EQ(-4, out.nTurnX); // the motion from 95 to 99, not the jump
    EXPECT_EQ(0, out.nTurnY);
    // The anchor has to be the wrapped position. Measured from the old 99, the next motion would
    // include the jump.
    EXPECT_EQ(out.nX, out.nAnchorX);

    in = {100, 80, 10, 10, 1280, 1024, 50, 1, 50, 3};
    out = SceneNavigation::WrapPointer(in);
    EXPECT_TRUE(out.bWarp);
    EXPECT_EQ(1 + 75, out.nY);
    EXPECT_EQ(2, out.nTurnY);

    in = {100, 80, 10, 10, 1280, 1024, 60, 40, 50, 40};
    out = SceneNavigation::WrapPointer(in);
    EXPECT_FALSE(out.bWarp);
    EXPECT_EQ(-10, out.nTurnX);

    // A canvas on the second screen's edge keeps its bounds on the screen that holds its start.
    in = {100, 80, 1250, 10, 1280, 1024, 40, 40, 35, 40};
    out = SceneNavigation::WrapPointer(in);
    EXPECT_TRUE(out.bWarp);
    // The right bound is the screen's edge seen from the canvas, 1280 - 2 - 1250 = 28, and the
    // span down to 2 is 26. The pointer at 40 therefore lands on 14.
    EXPECT_EQ(40 - (1280 - 2 - 1250 - 2), out.nX);

    // A canvas under 6 pixels is not wrapped.
    in = {5, 5, 10, 10, 1280, 1024, 9, 9, 2, 2};
    out = SceneNavigation::WrapPointer(in);
    EXPECT_FALSE(out.bWarp);
    EXPECT_EQ(9, out.nX);
    EXPECT_EQ(-7, out.nTurnX);
}

// One camera has its eye on its target and so no viewing direction, the other an up vector
// parallel to the view and so no horizontal axis. Normalising either zero vector would give NaN.
TEST(Navigation, DegenerateCamerasStayFinite)
{
    SCamera onTarget = FreeView();
    onTarget.vFrom = onTarget.vTo;
    SCamera upAlongView = FreeView();
    upAlongView.vUp = YOLTVec3(0.0f, 0.0f, 1.0f);
    for (const SCamera &start : {onTarget, upAlongView})
    {
        SCamera camera = start;
        // The steps run on one camera in a row, so a NaN born early tends to spread into the later
        // results and show in the check after them.
        SceneNavigation::RotateScene(camera, YOLTVec3(0.0f, 0.0f, 0.0f), 10, 10);
        SceneNavigation::RotateAboutCamera(camera, 10, 10, false);
        SceneNavigation::PanScene(camera, 10, 10, 1.0f);
        SceneNavigation::InOutScene(camera, 20, 1.0f);
        SceneNavigation::CentreOn(camera, YOLTVec3(1.0f, 1.0f, 1.0f));
        EXPECT_TRUE(Finite(camera));
        // A radius of 0 would put the eye on the target by the fitting formula, so the distance is
        // checked as well as the finite values.
        SceneNavigation::ZoomBoundingBox(camera, Box(YOLTVec3(0.0f, 0.0f, 0.0f), 0.0f));
        EXPECT_TRUE(Finite(camera));
        EXPECT_GT((camera.vFrom - camera.vTo).length(), 0.0f);
        EXPECT_FLOAT_EQ(0.1f, camera.fNear);
    }
}
