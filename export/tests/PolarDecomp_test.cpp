// Polar decomposition: the parts of an affine matrix and the node rebuild from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "YOLExportPolarDecomp.h"

namespace
{
    // The left matrix acts first. Chains of Mul therefore read in the order in which the steps
    // apply, and swapping the arguments gives a different transform.
    YOLTMATRIXf Mul(const YOLTMATRIXf &a, const YOLTMATRIXf &b)
    {
        YOLTMATRIXf m;
        YOLTMatrixMultiplyF(m, a, b);
        return m;
    }

    YOLTMATRIXf Scaling(float x, float y, float z)
    {
        YOLTMATRIXf m;
        YOLTMatrixScalingF(m, x, y, z);
        return m;
    }

    YOLTMATRIXf Translation(float x, float y, float z)
    {
        YOLTMATRIXf m;
        YOLTMatrixTranslationF(m, x, y, z);
        return m;
    }

    // Angles are in radians, about x first, then y, then z.
    YOLTMATRIXf Rotation(float ax, float ay, float az)
    {
        YOLTMATRIXf x, y, z;
        YOLTMatrixRotationXF(x, ax);
        YOLTMatrixRotationYF(y, ay);
        YOLTMatrixRotationZF(z, az);
        return Mul(Mul(x, y), z);
    }

    // The node's local matrix as the scene queries rebuild it: scaling, rotation, translation.
    YOLTMATRIXf Rebuild(const SNodeTM &s)
    {
        // Uses only the three scale factors, the rotation and the position. It can give back
        // matrices whose stretch lies along the coordinate axes, but not sheared ones; those need
        // Reconstruct.
        YOLTMATRIXf r;
        YOLTMatrixRotationQuaternionF(r, s.qRot);
        const YOLTMATRIXf sc = Scaling(s.sScale.vScale.x, s.sScale.vScale.y, s.sScale.vScale.z);
        return Mul(Mul(sc, r), Translation(s.vPos.x, s.vPos.y, s.vPos.z));
    }

    // The whole decomposition in the stored convention: mirror, stretch about the axes of u,
    // rotation, translation.
    YOLTMATRIXf Reconstruct(const AffineParts &p)
    {
        YOLTMATRIXf ru, ruT, rq;
        YOLTMatrixRotationQuaternionF(ru, YOLTQUATERNIONf{p.u.x, p.u.y, p.u.z, p.u.w});
        // The transpose of a rotation is its inverse. With ruT before the scaling and ru after it,
        // the stretch k acts along the axes given by u and the turn itself cancels out.
        YOLTMatrixTransposeF(ruT, ru);
        YOLTMatrixRotationQuaternionF(rq, YOLTQUATERNIONf{p.q.x, p.q.y, p.q.z, p.q.w});
        YOLTMATRIXf m = Mul(Mul(Mul(Mul(ruT, Scaling(p.k.x, p.k.y, p.k.z)), ru), rq), Scaling(p.f, p.f, p.f));
        // The translation comes last, so that a sign of -1 in p.f does not flip it.
        return Mul(m, Translation(p.t.x, p.t.y, p.t.z));
    }

    void ExpectNear(const YOLTMATRIXf &a, const YOLTMATRIXf &b, float fTolerance)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a.f[i], b.f[i], fTolerance) << "element " << i;
    }
} // namespace

TEST(PolarDecomp, rotation_with_nonuniform_scale_round_trips_through_the_node_rebuild)
{
    // Scale, angles and translation, applied in that order. The row with two negative factors is
    // no mirror: 1 * -1 * -1 is positive, which amounts to a half turn. The row with -2 has a
    // negative determinant and is one.
    const struct
    {
        float s[3];
        float r[3];
        float t[3];
    } aCases[] = {
        {{2, 1, 1}, {0, 0, 1.5707964f}, {0, 0, 0}}, // the worked example: diag(2,1,1) then Rz(90)
        {{2, 1, 3}, {0.3f, -0.7f, 1.1f}, {1, 2, 3}}, {{0.5f, 4, 1.5f}, {2.0f, 0.4f, -2.5f}, {-7, 0.5f, 9}},
        {{-2, 1, 3}, {0.3f, 0.2f, 0.1f}, {0, 1, 0}}, // a mirror stays a mirror
        {{1, -1, -1}, {1.0f, 0, 0}, {4, 5, 6}},
    };
    for (const auto &c : aCases)
    {
        const YOLTMATRIXf m = Mul(Mul(Scaling(c.s[0], c.s[1], c.s[2]), Rotation(c.r[0], c.r[1], c.r[2])),
                                  Translation(c.t[0], c.t[1], c.t[2]));
        SNodeTM s;
        ASSERT_TRUE(YOLExportNodeTMFromMatrix(s, m));
        ExpectNear(Rebuild(s), m, 1e-4f);
        // The node keeps the matrix it was given bit for bit, not one rebuilt from the rounded
        // parts.
        EXPECT_EQ(memcmp(s.mMatrix.f, m.f, sizeof(m.f)), 0);
        AffineParts p;
        ASSERT_TRUE(decomp_affine(m, &p));
        ExpectNear(Reconstruct(p), m, 1e-4f);
        const float fLength =
            sqrtf(s.qRot.x * s.qRot.x + s.qRot.y * s.qRot.y + s.qRot.z * s.qRot.z + s.qRot.w * s.qRot.w);
        EXPECT_NEAR(fLength, 1.0f, 1e-5f);
    }
}

// Adding to single elements bends the axes out of their right angles, so the stretch no longer
// lies along x, y and z. Only the full set of parts, with u, gives the matrix back.
TEST(PolarDecomp, sheared_matrix_reconstructs_from_all_parts)
{
    YOLTMATRIXf m = Mul(Rotation(0.3f, 0.9f, -0.4f), Translation(1, 2, 3));
    m.f[1] += 0.7f; // shear: the stretch needs a rotation of its own
    m.f[8] -= 0.3f;
    AffineParts p;
    ASSERT_TRUE(decomp_affine(m, &p));
    ExpectNear(Reconstruct(p), m, 1e-4f);
}

TEST(PolarDecomp, pure_translation_gives_identity_rotation_and_unit_scale)
{
    AffineParts p;
    ASSERT_TRUE(decomp_affine(Translation(3, -4, 5), &p));
    EXPECT_FLOAT_EQ(p.t.x, 3);
    EXPECT_FLOAT_EQ(p.t.y, -4);
    EXPECT_FLOAT_EQ(p.t.z, 5);
    // q and -q are the same rotation, so the identity may come with w as 1 or -1.
    EXPECT_NEAR(fabsf(p.q.w), 1.0f, 1e-6f);
    EXPECT_NEAR(p.k.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.k.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.k.z, 1.0f, 1e-6f);
    EXPECT_EQ(p.f, 1.0f);
}

TEST(PolarDecomp, negative_scale_gives_negative_sign_and_proper_rotation)
{
    AffineParts p;
    ASSERT_TRUE(decomp_affine(Mul(Scaling(1, 1, -2), Rotation(0.2f, 0, 0)), &p));
    EXPECT_EQ(p.f, -1.0f);
    YOLTMATRIXf r;
    YOLTMatrixRotationQuaternionF(r, YOLTQUATERNIONf{p.q.x, p.q.y, p.q.z, p.q.w});
    // The determinant of the upper 3x3 part, expanded along its first row. A rotation has +1; -1
    // would mean that the mirror stayed in q although p.f already holds it.
    const float fDet = r.f[0] * (r.f[5] * r.f[10] - r.f[6] * r.f[9]) - r.f[1] * (r.f[4] * r.f[10] - r.f[6] * r.f[8]) +
                       r.f[2] * (r.f[4] * r.f[9] - r.f[5] * r.f[8]);
    EXPECT_NEAR(fDet, 1.0f, 1e-4f);
}

// A matrix that flattens space does not fix one rotation, so no particular q is expected, only
// finite parts and a quaternion of unit length.
TEST(PolarDecomp, singular_matrices_decompose)
{
    YOLTMATRIXf aM[3];
    aM[0] = Mul(Scaling(2, 0, 1), Rotation(0.4f, 0.1f, 0)); // rank 2
    aM[1] = Mul(Scaling(3, 0, 0), Rotation(0, 0.5f, 0.2f)); // rank 1
    aM[2] = Scaling(0, 0, 0);                               // rank 0
    for (const YOLTMATRIXf &m : aM)
    {
        AffineParts p;
        ASSERT_TRUE(decomp_affine(m, &p));
        for (float f : {p.q.x, p.q.y, p.q.z, p.q.w, p.k.x, p.k.y, p.k.z, p.u.w})
            EXPECT_TRUE(std::isfinite(f));
        // m refers to an element of aM, so the pointer difference prints the index of the failing
        // matrix.
        EXPECT_NEAR(p.q.x * p.q.x + p.q.y * p.q.y + p.q.z * p.q.z + p.q.w * p.q.w, 1.0f, 1e-4f) << (&m - aM);
    }
}

TEST(PolarDecomp, non_finite_matrix_is_rejected)
{
    for (float fBad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        YOLTMATRIXf m = Rotation(0.1f, 0.2f, 0.3f);
        m.f[5] = fBad;
        AffineParts p;
        EXPECT_FALSE(decomp_affine(m, &p));
        // On failure the parts are still filled, with w at 1 as in the identity rotation.
        EXPECT_EQ(p.q.w, 1.0f);
        SNodeTM s;
        // The position is set beforehand, so the 0 checked below proves that a refused matrix
        // resets the node and does not leave old values in it.
        s.vPos = {1, 2, 3};
        EXPECT_FALSE(YOLExportNodeTMFromMatrix(s, m));
        EXPECT_EQ(s.vPos.x, 0.0f);
        EXPECT_EQ(s.qRot.w, 1.0f);
    }
}
