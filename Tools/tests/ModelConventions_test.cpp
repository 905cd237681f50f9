// The model file's coordinate conventions hold together: the quarter turn's two forms, its mirror image, the
// DirectX rotation round trip, and the one rule of a face's front and corner order for every mirror.
#include "YOLTModelConventions.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
    YOLTVECTOR3f Through(const YOLTVECTOR3f &p, const YOLTMATRIXf &m)
    {
        return {p.x * m.f[0] + p.y * m.f[4] + p.z * m.f[8], p.x * m.f[1] + p.y * m.f[5] + p.z * m.f[9],
                p.x * m.f[2] + p.y * m.f[6] + p.z * m.f[10]};
    }

    void ExpectPoint(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-6f);
        EXPECT_NEAR(a.y, b.y, 1e-6f);
        EXPECT_NEAR(a.z, b.z, 1e-6f);
    }

    YOLTVECTOR3f MirrorZ(const YOLTVECTOR3f &p)
    {
        return {p.x, p.y, -p.z};
    }
} // namespace

// The model's camera looks down -y with -z up: through the turn, those are a host camera's -z and y. The
// quaternion, the matrix and (seen in a mirror of z) the mirrored quaternion turn every axis alike.
TEST(ModelConventions, quarter_turn_takes_the_model_camera_axes_to_the_host_camera_axes_in_each_form)
{
    YOLTMATRIXf mFromQuaternion, mMirrored;
    YOLTMatrixRotationQuaternionF(mFromQuaternion, YOLTModelCameraLightTurn(false));
    YOLTMatrixRotationQuaternionF(mMirrored, YOLTModelCameraLightTurn(true));
    const YOLTMATRIXf m = YOLTModelCameraLightTurnMatrix();
    ExpectPoint(Through({0, -1, 0}, m), {0, 0, -1});
    ExpectPoint(Through({0, 0, -1}, m), {0, 1, 0});
    const YOLTVECTOR3f aAxes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.5f, 0.8f}};
    for (const YOLTVECTOR3f &p : aAxes)
    {
        ExpectPoint(Through(p, mFromQuaternion), Through(p, m));
        ExpectPoint(Through(MirrorZ(p), mMirrored), MirrorZ(Through(p, m)));
    }
}

TEST(ModelConventions, only_directx_mirrors_and_conjugates_and_each_step_undoes_itself)
{
    const YOLTQUATERNIONf q = {0.1f, -0.2f, 0.3f, 0.927362f};
    const YOLTVECTOR3f vUp = {0.0f, 1.0f, -0.5f};
    for (int32_t nSystem : {kYOLTCoordSystemMax, kYOLTCoordSystemDirectX, kYOLTCoordSystemOpenGL})
    {
        SCOPED_TRACE(nSystem);
        const bool bMirrors = nSystem == kYOLTCoordSystemDirectX;
        EXPECT_EQ(YOLTModelSpaceMirrors(nSystem), bMirrors);
        const YOLTQUATERNIONf r = YOLTModelFileRotation(q, nSystem);
        EXPECT_EQ(r.x, bMirrors ? -q.x : q.x);
        EXPECT_EQ(r.w, q.w);
        const YOLTQUATERNIONf s = YOLTModelFileRotation(r, nSystem);
        EXPECT_TRUE(s.x == q.x && s.y == q.y && s.z == q.z && s.w == q.w);
        const YOLTVECTOR3f u = YOLTModelCameraUp(YOLTModelCameraUp(vUp, nSystem), nSystem);
        EXPECT_TRUE(u.x == vUp.x && u.y == vUp.y && u.z == vUp.z);
        EXPECT_EQ(YOLTModelCameraUp(vUp, nSystem).y, bMirrors ? -vUp.y : vUp.y);

        // A mirrored space keeps a triangle's corners in the other turn: one swap of the three.
        const int32_t *an = YOLTModelCornerOrder(nSystem);
        const int nSwaps = (an[0] > an[1]) + (an[0] > an[2]) + (an[1] > an[2]);
        EXPECT_EQ(nSwaps % 2 == 1, bMirrors);
        EXPECT_EQ(an[0] + an[1] + an[2], 3);
    }
}

// One rule for every mirror a face meets: in the space (DirectX), in the matrix a writer leaves in the vertices
// (a pivot's, a node's in world space) and in the matrices that place them (a node's, a skinned corner's bones).
// Each mirror turns the face once; two cancel.
TEST(ModelConventions, every_mirror_a_face_meets_turns_it_once)
{
    const auto scaled = [](float x, float y, float z)
    {
        YOLTMATRIXf m;
        YOLTMatrixIdentityF(m);
        m.f[0] = x;
        m.f[5] = y;
        m.f[10] = z;
        m.f[12] = 5.0f; // a translation plays no part
        return m;
    };
    const struct
    {
        const char *pszCase;
        YOLTMATRIXf m;
        bool bMirrors;
    } aMatrices[] = {
        {"identity", scaled(1, 1, 1), false},
        {"mirror in x", scaled(-1, 2, 3), true},
        {"two mirrors, a half turn", scaled(-1, -1, 1), false},
        {"three mirrors", scaled(-2, -1, -1), true},
        {"flattened to a plane", scaled(0, 1, 1), false},
    };
    for (int32_t nSystem : {kYOLTCoordSystemMax, kYOLTCoordSystemDirectX, kYOLTCoordSystemOpenGL})
        for (const auto &c : aMatrices)
        {
            SCOPED_TRACE(std::string(c.pszCase) + ", system " + std::to_string(nSystem));
            const bool bTurned = c.bMirrors != YOLTModelSpaceMirrors(nSystem);
            EXPECT_EQ(YOLTModelFrontIsClockwise(c.m, nSystem), bTurned);
            EXPECT_EQ(YOLTModelCornerOrder(nSystem, c.m)[0] == 1, bTurned);
            const YOLTMATRIXf amSame[3] = {c.m, c.m, c.m};
            EXPECT_EQ(YOLTModelTriangleFrontIsClockwise(amSame, nSystem), bTurned);
            EXPECT_EQ(YOLTModelTriangleCornerOrder(nSystem, amSame)[0] == 1, bTurned);
        }

    // A skinned triangle whose corners follow a mirrored bone and a plain one takes the turn of their sum: two
    // corners mirrored in x weigh more than one plain.
    const YOLTMATRIXf amMixed[3] = {scaled(-1, 1, 1), scaled(-1, 1, 1), scaled(1, 1, 1)};
    EXPECT_TRUE(YOLTModelTriangleFrontIsClockwise(amMixed, kYOLTCoordSystemOpenGL));
    const YOLTMATRIXf amMostlyPlain[3] = {scaled(-1, 1, 1), scaled(1, 1, 1), scaled(1, 1, 1)};
    EXPECT_FALSE(YOLTModelTriangleFrontIsClockwise(amMostlyPlain, kYOLTCoordSystemOpenGL));
    // A writer that put those matrices into the corners keeps them in the turn the rule reads.
    EXPECT_EQ(YOLTModelTriangleCornerOrder(kYOLTCoordSystemOpenGL, amMixed)[0], 1);
    EXPECT_EQ(YOLTModelTriangleCornerOrder(kYOLTCoordSystemOpenGL, amMostlyPlain)[0], 0);
    EXPECT_EQ(YOLTModelTriangleCornerOrder(kYOLTCoordSystemDirectX, amMostlyPlain)[0], 1);
}
