// The 3ds Max stand-in's maths: the conventions its header states, the inverse and the decomposition.
#include <gtest/gtest.h>

#include <cmath>

#include "MaxTestSupport.h"

#include "YOLTMaths.h"
#include "max/Matrix3.h"

namespace
{
    const float kPi = 3.14159265f;

    Matrix3 Rotation(float fAngle, const Point3 &vAxis)
    {
        Matrix3 m;
        m.SetRotate(QFromAngAxis(fAngle, vAxis));
        return m;
    }
} // namespace

TEST(MaxMaths, points_are_rows_and_products_apply_the_left_matrix_first)
{
    const Matrix3 mRotate = Rotation(kPi / 2, Point3(0, 0, 1));
    // A quarter turn about z takes x to -y: clockwise seen from the axis's tip.
    ExpectNear(Point3(1, 0, 0) * mRotate, Point3(0, -1, 0));
    const Matrix3 mMove = TransMatrix(Point3(10, 0, 0));
    // With points as rows, x turns to -y and then moves by 10. In the next line the point moves to
    // x 11 first, and the turn carries that to y -11.
    ExpectNear(Point3(1, 0, 0) * (mRotate * mMove), Point3(10, -1, 0));
    ExpectNear(Point3(1, 0, 0) * (mMove * mRotate), Point3(0, -11, 0));
    ExpectNear(mRotate.VectorTransform(Point3(0, 1, 0)), Point3(1, 0, 0));

    // The rotation matrix of a quaternion is the tools library's.
    const Quat q = QFromAngAxis(0.7f, Point3(1, 2, 3).Normalize());
    YOLTMATRIXf r;
    YOLTMatrixRotationQuaternionF(r, YOLTQUATERNIONf{q.x, q.y, q.z, q.w});
    Matrix3 m;
    m.SetRotate(q);
    // Row i of Matrix3 is compared with the first three of four floats in row i of the library's
    // matrix; a transposed convention would swap the entries off the diagonal and fail.
    for (int i = 0; i < 3; ++i)
        ExpectNear(m.GetRow(i), Point3(r.f[4 * i], r.f[4 * i + 1], r.f[4 * i + 2]));
}

TEST(MaxMaths, inverse_and_axis_angle_round_trip)
{
    // With an uneven scale in the product, a transpose would not do as the inverse. Row 3, checked
    // too, is the translation.
    const Matrix3 m = ScaleMatrix(Point3(2, 3, 4)) * Rotation(1.2f, Point3(0, 1, 0)) * TransMatrix(Point3(5, -6, 7));
    const Matrix3 mIdentity = m * Inverse(m);
    for (int i = 0; i < 4; ++i)
        ExpectNear(mIdentity.GetRow(i), Matrix3().GetRow(i));

    float fAngle = 0.0f;
    Point3 vAxis;
    AngAxisFromQ(QFromAngAxis(2.5f, Point3(0, 0.6f, 0.8f)), &fAngle, vAxis);
    EXPECT_NEAR(fAngle, 2.5f, 1e-5f);
    ExpectNear(vAxis, Point3(0, 0.6f, 0.8f));
    // The identity has no axis; the answer is angle 0 with a zero vector, which cannot be
    // normalised.
    AngAxisFromQ(Quat(), &fAngle, vAxis);
    EXPECT_EQ(fAngle, 0.0f);
    ExpectNear(vAxis, Point3(0, 0, 0));
}

TEST(MaxMaths, decomposition_gives_back_scale_rotation_and_translation)
{
    const Quat q = QFromAngAxis(0.9f, Point3(1, 1, 0).Normalize());
    Matrix3 mRotate;
    mRotate.SetRotate(q);
    AffineParts ap;
    decomp_affine(ScaleMatrix(Point3(2, 3, 4)) * mRotate * TransMatrix(Point3(1, 2, 3)), &ap);
    ExpectNear(ap.t, Point3(1, 2, 3));
    ExpectNear(ap.k, Point3(2, 3, 4), 1e-4f);
    EXPECT_EQ(ap.f, 1.0f);
    // q and -q are the same rotation.
    const float fSign = ap.q.w * q.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(fSign * ap.q.x, q.x, 1e-5f);
    EXPECT_NEAR(fSign * ap.q.y, q.y, 1e-5f);
    EXPECT_NEAR(fSign * ap.q.z, q.z, 1e-5f);
    EXPECT_NEAR(fSign * ap.q.w, q.w, 1e-5f);

    // A mirror has a negative determinant, which no rotation can carry, so the sign goes into f.
    decomp_affine(ScaleMatrix(Point3(-1, 1, 1)), &ap);
    EXPECT_EQ(ap.f, -1.0f);

    const float fNaN = std::nanf("");
    // A matrix with a NaN gives the unit rotation and scale 1, so the NaN does not spread into
    // ap.q and ap.k.
    decomp_affine(Matrix3(Point3(fNaN, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1), Point3()), &ap);
    EXPECT_EQ(ap.q, Quat());
    ExpectNear(ap.k, Point3(1, 1, 1));
}
