// Object picking over quads in a small in-memory source: nearest, ties, winding, the near plane, the
// background, an eye inside a box, singular matrices and the mirrored coordinate system.
#include <gtest/gtest.h>

#include <vector>

#include "ScenePicking.h"
#include "SceneVisibility.h"
#include "ViewerTestSupport.h"

namespace
{
    // A unit quad at height z in its own space, two triangles counter-clockwise seen from +z (or clockwise).
    struct SQuad
    {
        float fZ;
        bool bClockwise = false;
        YOLTMATRIXf mWorld = Identity();
        float fBoxGrow = 0.0f; // the box grows by this on every side

        // YOLTMatrixIdentityF fills a matrix through its argument, so this wrapper returns one by
        // value for use as the default of mWorld.
        static YOLTMATRIXf Identity()
        {
            YOLTMATRIXf m;
            YOLTMatrixIdentityF(m);
            return m;
        }
    };

    class CQuadSource : public ScenePicking::CPickSource
    {
    public:
        explicit CQuadSource(std::vector<SQuad> vQuads) : m_vQuads(std::move(vQuads)) {}
        unsigned NumberOfObjects() override { return static_cast<unsigned>(m_vQuads.size()); }
        YOLTMATRIXf WorldMatrix(unsigned n) override { return m_vQuads[n].mWorld; }
        // The bits of i choose the corner: 4 for x, 2 for y, 1 for z. With i = 5 and g = 0 the
        // corner is (1, -1, fZ). Without growth the box has no thickness, so picking has to accept
        // a flat box. The corners are in the object's own space, before mWorld.
        YOLTBOUNDINGBOX_TAG BoundingBox(unsigned n) override
        {
            const SQuad &q = m_vQuads[n];
            const float g = q.fBoxGrow;
            YOLTBOUNDINGBOX_TAG box;
            for (int i = 0; i < 8; ++i)
                box.Point[i] =
                    YOLTVec3(i & 4 ? 1.0f + g : -1.0f - g, i & 2 ? 1.0f + g : -1.0f - g, q.fZ + (i & 1 ? g : -g));
            return box;
        }
        void WalkTriangles(unsigned n, const std::function<void(const YOLTVec3 *)> &fnTriangle) override
        {
            // Both triangles share the diagonal from a to c, which is why the tests aim their rays
            // off the line x = y.
            const float z = m_vQuads[n].fZ;
            const YOLTVec3 a(-1.0f, -1.0f, z), b(1.0f, -1.0f, z), c(1.0f, 1.0f, z), d(-1.0f, 1.0f, z);
            YOLTVec3 t1[3] = {a, b, c}, t2[3] = {a, c, d};
            if (m_vQuads[n].bClockwise)
            {
                // Swapping two corners reverses the winding and leaves the triangle in the same
                // place.
                std::swap(t1[1], t1[2]);
                std::swap(t2[1], t2[2]);
            }
            fnTriangle(t1);
            fnTriangle(t2);
        }

    private:
        std::vector<SQuad> m_vQuads;
    };

    // The eye is at z = 10 and looks towards smaller z, so an unmoved quad at height z lies at
    // depth 10 - z. The expected winners below follow from that.
    SCamera Camera(float fNear = 1.0f)
    {
        SCamera camera{};
        camera.nIndex = -1;
        camera.fFOV = camera.fEffectiveFOV = 0.7855f;
        camera.fNear = fNear;
        camera.fFar = 1000.0f;
        camera.vFrom = YOLTVec3(0.0f, 0.0f, 10.0f);
        camera.vUp = YOLTVec3(0.0f, 1.0f, 0.0f);
        return camera;
    }

    // A pixel right of the centre of a 100 x 100 canvas: off the quads' diagonal.
    int Pick(std::vector<SQuad> vQuads, const SCamera &camera = Camera(), int nX = 55, int nY = 50,
             int nCoordSystem = 2)
    {
        // Pixel (55, 50) gives a ray point of x = 0.1, y = 0. At depth 10 the ray passes x = 0.1 *
        // 10 * tan(0.7855 / 2), about 0.41, which is inside a quad reaching from -1 to 1.
        CQuadSource source(std::move(vQuads));
        return ScenePicking::PickObject(source, camera, nCoordSystem, nX, nY, 100, 100);
    }
}

TEST(Picking, NearestObjectWinsAndTiesKeepTheLowerNumber)
{
    EXPECT_EQ(1, Pick({{0.0f}, {2.0f}}));
    EXPECT_EQ(0, Pick({{2.0f}, {0.0f}}));
    EXPECT_EQ(0, Pick({{1.0f}, {1.0f}}));
    // The depths are 13, 9 and 9: object 1 beats object 0 by distance and object 2 by its lower
    // number.
    EXPECT_EQ(1, Pick({{-3.0f}, {1.0f}, {1.0f}}));
}

TEST(Picking, ClockwiseTrianglesAndTheBackgroundAreNeverHit)
{
    SQuad clockwise{2.0f};
    clockwise.bClockwise = true;
    EXPECT_EQ(-1, Pick({clockwise}));
    // The clockwise quad is nearer, at depth 8, but must not block the one behind it at depth 10.
    EXPECT_EQ(1, Pick({clockwise, {0.0f}}));
    // Pixel (2, 2) is near the canvas corner; at depth 10 the ray is about 4 units off the axis in
    // x and y, well outside the quad.
    EXPECT_EQ(-1, Pick({{0.0f}}, Camera(), 2, 2));
    EXPECT_EQ(-1, Pick({}));
}

TEST(Picking, HitsBeforeTheNearPlaneAreSkipped)
{
    // Depths 9 and 10; near 9.5.
    EXPECT_EQ(0, Pick({{0.0f}, {1.0f}}, Camera(9.5f)));
    EXPECT_EQ(-1, Pick({{1.0f}}, Camera(9.5f)));
}

TEST(Picking, AnEyeInsideTheBoxStillTestsTheTriangles)
{
    SQuad around{0.0f};
    // The box now reaches from -20 to 20 in z and contains the eye at z = 10, while the triangles
    // stay where they were.
    around.fBoxGrow = 20.0f;
    EXPECT_EQ(0, Pick({around}));
}

TEST(Picking, SingularWorldMatricesAreSkipped)
{
    SQuad flat{2.0f};
    // Scaling by zero leaves a matrix with no inverse. The skipped object still keeps its number,
    // so the quad behind it is reported as 1, not 0.
    YOLTMatrixScalingF(flat.mWorld, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(1, Pick({flat, {0.0f}}));
}

TEST(Picking, WorldMatricesMoveTheObjects)
{
    SQuad moved{0.0f};
    // Moved to z = 5 the quad is at depth 5, in front of object 0 at depth 8; moved to x = 50
    // below, it is out of the ray's way.
    YOLTMatrixTranslationF(moved.mWorld, 0.0f, 0.0f, 5.0f);
    EXPECT_EQ(1, Pick({{2.0f}, moved}));
    YOLTMatrixTranslationF(moved.mWorld, 50.0f, 0.0f, 5.0f);
    EXPECT_EQ(0, Pick({{2.0f}, moved}));
}

TEST(Picking, CoordinateSystemOneMirrorsTheRay)
{
    const YOLTVec3 v2 = ScenePicking::ViewRayPoint(75, 25, 100, 100, 0.7855f, false);
    const YOLTVec3 v1 = ScenePicking::ViewRayPoint(75, 25, 100, 100, 0.7855f, true);
    // Pixel 75 of 100 gives x = 2 * 75 / 100 - 1 = 0.5. Rows count downwards, so pixel 25 gives y
    // = 1 - 2 * 25 / 100 = 0.5. Mirroring negates x.
    EXPECT_FLOAT_EQ(0.5f, v2.x);
    EXPECT_FLOAT_EQ(0.5f, v2.y);
    EXPECT_FLOAT_EQ(-0.5f, v1.x);
    EXPECT_NEAR(-1.0f / std::tan(0.7855f / 2.0f), v2.z, 1e-5f);
    // A quad only right of the axis is hit in system 2 and missed in system 1.
    SQuad right{0.0f};
    // The quad now covers x from 0.5 to 2.5. Pixel 60 meets its plane at x of about 0.83, or -0.83
    // when mirrored.
    YOLTMatrixTranslationF(right.mWorld, 1.5f, 0.0f, 0.0f);
    EXPECT_EQ(0, Pick({right}, Camera(), 60, 50, 2));
    EXPECT_EQ(-1, Pick({right}, Camera(), 60, 50, 1));
}

TEST(PickingVisibility, FlagsSingleObjectViewAndInvalidNumbers)
{
    CSceneVisibility visibility(3);
    // A true flag means hidden, so all three objects start visible.
    EXPECT_EQ((std::vector<bool>{false, false, false}), visibility.Flags());
    visibility.SetOneVisible(1);
    EXPECT_EQ((std::vector<bool>{true, false, true}), visibility.Flags());
    EXPECT_TRUE(visibility.SingleObjectView());
    EXPECT_EQ(1, visibility.FirstVisible());
    visibility.RemoveHidden(2);
    EXPECT_EQ((std::vector<bool>{true, false, false}), visibility.Flags());
    // Showing a second object does not end the single-object view: the state stays set although
    // objects 1 and 2 are both visible.
    EXPECT_TRUE(visibility.SingleObjectView());

    // Numbers that are no object change nothing, or hide everything in the single-object call.
    visibility.SetHidden(3);
    visibility.RemoveHidden(0xFFFFFFFFu);
    EXPECT_EQ((std::vector<bool>{true, false, false}), visibility.Flags());
    EXPECT_FALSE(visibility.IsHidden(7));
    // Unlike the two calls above, an invalid number here does take effect: no object matches, so
    // all are hidden and FirstVisible returns -1.
    visibility.SetOneVisible(static_cast<unsigned>(-1));
    EXPECT_EQ((std::vector<bool>{true, true, true}), visibility.Flags());
    EXPECT_EQ(-1, visibility.FirstVisible());
}

namespace
{
    class PickingScene : public viewer_test::CSceneTest
    {
    };
}

TEST_F(PickingScene, ASceneObjectIsHitThroughItsTriangles)
{
    viewer_test::WriteSceneFixture(m_Dir / "scene.mek", 2);
    std::unique_ptr<CScene> pScene = Open(m_Dir / "scene.mek");
    ScenePicking::CScenePickSource source(*pScene);
    ASSERT_EQ(2u, source.NumberOfObjects());

    // Look at object 0's centre from outside its box, off the faces' diagonals.
    YOLTBOUNDINGBOX_TAG box;
    // The source gives the box in object space, so it is transformed to world space before the
    // camera is placed by its centre.
    BoundingBoxTransform(box, source.BoundingBox(0), source.WorldMatrix(0));
    const YOLTVec3 vCentre = BoundingBoxCentre(box);
    SCamera camera = Camera();
    camera.vTo = vCentre;
    camera.vFrom = vCentre + YOLTVec3(0.0f, 0.0f, 20.0f);
    camera.fNear = 0.1f;
    // On a 101 x 101 canvas this pixel is slightly off the centre by different amounts in x and y,
    // which keeps the ray off the diagonals.
    EXPECT_EQ(0, ScenePicking::PickObject(source, camera, 2, 53, 50, 101, 101));
    EXPECT_EQ(-1, ScenePicking::PickObject(source, camera, 2, 0, 0, 101, 101));
}
