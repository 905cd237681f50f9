/*
 * Checks the maths functions and classes, and the debug error output, with GoogleTest. Basic
 * operations are compared with numbers worked by hand; results on random matrices are compared
 * with identities, with the in-place form of the same call, or with the matching class. The matrix
 * checks share one convention, that of transform: a point is a row vector on the left of the
 * matrix, so in a product the left matrix acts first. The random inputs come from generators with
 * fixed seeds, so a failure comes back on the next run. randomAffine is itself built with the
 * functions under test, so an error in multiplication shows up in several tests.
 */
#include "YOLTError.h"
#include "YOLTMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace
{
    // Rounded to float, so the cosine of kPi / 2 is about -4e-8 and not 0; tests that turn by it
    // need a tolerance.
    const float kPi = 3.14159265358979f;

    // Fills the elements in storage order, row by row: a translation goes in places 12, 13 and 14.
    // The callers pass all 16 values.
    YOLTMATRIXf matrix(std::initializer_list<float> values)
    {
        YOLTMATRIXf m;
        int i = 0;
        for (float v : values)
            m.f[i++] = v;
        return m;
    }

    // EXPECT rather than ASSERT lets the loop go on, so one run lists every element that is off.
    void expectNear(const YOLTMATRIXf &actual, const YOLTMATRIXf &expected, float tolerance)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual.f[i], expected.f[i], tolerance) << "element " << i;
    }

    // Exact equality, element by element (so -0 equals 0).
    void expectSame(const YOLTMATRIXf &a, const YOLTMATRIXf &b)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(a.f[i], b.f[i]) << "element " << i;
    }

    // p' = p x M for the row vector (x, y, z, 1).
    YOLTVECTOR3f transform(const YOLTVECTOR3f &p, const YOLTMATRIXf &m)
    {
        // The last column (3, 7, 11, 15) takes no part and nothing is divided by w, so this suits
        // affine matrices only. For the translation (1, 2, 3), x = 10 gives 10 * 1 + 1 = 11.
        return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
    }

    // Random affine matrices: scale, rotations about all axes, translation.
    YOLTMATRIXf randomAffine(std::mt19937 &rng)
    {
        // Scales of 0.2 or more keep the determinant at 0.008 or above, so each matrix can be
        // inverted.
        std::uniform_real_distribution<float> angle(-kPi, kPi), scale(0.2f, 3.0f), offset(-50.0f, 50.0f);
        YOLTMATRIXf m, r;
        // The compiler chooses the order in which the three draws are evaluated, so the matrices
        // may differ between compilers, though not between runs.
        YOLTMatrixScalingF(m, scale(rng), scale(rng), scale(rng));
        YOLTMatrixRotationXF(r, angle(rng));
        // Each step multiplies on the right and so acts after the earlier ones. m is both input
        // and output, which the aliasing test below covers.
        YOLTMatrixMultiplyF(m, m, r);
        YOLTMatrixRotationYF(r, angle(rng));
        YOLTMatrixMultiplyF(m, m, r);
        YOLTMatrixRotationZF(r, angle(rng));
        YOLTMatrixMultiplyF(m, m, r);
        YOLTMatrixTranslationF(r, offset(rng), offset(rng), offset(rng));
        // The translation comes last, so neither the scale nor the rotations change it: the bottom
        // row holds the drawn offsets.
        YOLTMatrixMultiplyF(m, m, r);
        return m;
    }

    // The scalar part w comes last; quat(0, 0, 0, 1) is the identity.
    YOLTQUATERNIONf quat(float x, float y, float z, float w)
    {
        return {x, y, z, w};
    }

    // Compares signed components, so q and -q count as different although they are the same
    // rotation. A tolerance of 0 asks for equal values, and a NaN fails at any tolerance.
    void expectNear(const YOLTQUATERNIONf &a, const YOLTQUATERNIONf &b, float tolerance = 1e-6f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
        EXPECT_NEAR(a.w, b.w, tolerance);
    }
} // namespace

TEST(Matrix, elementary_matrices_follow_the_row_vector_convention)
{
    YOLTMATRIXf m;
    YOLTMatrixTranslationF(m, 1, 2, 3);
    // Small whole numbers are exact in float, so equality can be asked for.
    const YOLTVECTOR3f moved = transform({10, 20, 30}, m);
    EXPECT_EQ(moved.x, 11);
    EXPECT_EQ(moved.y, 22);
    EXPECT_EQ(moved.z, 33);

    // A positive angle turns x towards -y: the point (1, 0, 0) picks out the first row, (cos,
    // -sin, 0), which is (0, -1, 0) at a quarter turn.
    YOLTMatrixRotationZF(m, kPi / 2);
    const YOLTVECTOR3f turned = transform({1, 0, 0}, m);
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, -1, 1e-6);
    EXPECT_NEAR(turned.z, 0, 1e-6);

    // The expected matrices use the same cosf and sinf results, so they can be compared without a
    // tolerance.
    const float c = cosf(0.3f), s = sinf(0.3f);
    YOLTMatrixRotationXF(m, 0.3f);
    expectSame(m, matrix({1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}));
    // The sine has the opposite signs to the X matrix by position, yet the sense is the same: X
    // turns y towards -z, and Y turns z towards -x.
    YOLTMatrixRotationYF(m, 0.3f);
    expectSame(m, matrix({c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}));
    YOLTMatrixScalingF(m, 2, 3, 4);
    expectSame(m, matrix({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));
}

TEST(Matrix, multiply_applies_the_first_matrix_first_and_allows_aliasing)
{
    YOLTMATRIXf t, r, tr;
    YOLTMatrixTranslationF(t, 5, 0, 0);
    YOLTMatrixRotationZF(r, kPi / 2);
    YOLTMatrixMultiplyF(tr, t, r);
    // Translate (0,0,0) to (5,0,0), then rotate to (0,-5,0).
    const YOLTVECTOR3f p = transform({0, 0, 0}, tr);
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -5, 1e-5);

    std::mt19937 rng(7);
    const YOLTMATRIXf a = randomAffine(rng), b = randomAffine(rng);
    // outA and outB start as copies because the calls below overwrite them, while a and b are
    // still needed.
    YOLTMATRIXf expected, outA = a, outB = b;
    YOLTMatrixMultiplyF(expected, a, b);
    YOLTMatrixMultiplyF(outA, outA, b);
    YOLTMatrixMultiplyF(outB, a, outB);
    // The same operations on the same inputs must give the same floats. A multiply that wrote an
    // element before its last read would differ here.
    expectSame(outA, expected);
    expectSame(outB, expected);

    // The hardest overlap: both inputs and the output are one matrix.
    YOLTMATRIXf square = a, squared;
    YOLTMatrixMultiplyF(squared, a, a);
    YOLTMatrixMultiplyF(square, square, square);
    expectSame(square, squared);
}

TEST(Matrix, transpose_in_place)
{
    YOLTMATRIXf m = matrix({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // Elements 1 and 4 change places; writing one before the other is saved would leave the same
    // value in both.
    YOLTMatrixTransposeF(m, m);
    expectSame(m, matrix({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}));
}

TEST(Matrix, inverse_times_matrix_is_identity)
{
    YOLTMATRIXf identity;
    YOLTMatrixIdentityF(identity);
    std::mt19937 rng(1234);
    for (int i = 0; i < 50; ++i)
    {
        const YOLTMATRIXf m = randomAffine(rng);
        YOLTMATRIXf inv, product;
        YOLTMatrixInverseF(inv, m);
        // Both orders are tried, since a wrong translation row could pass unnoticed in neither but
        // a wrong 3x3 part may show more clearly in one.
        YOLTMatrixMultiplyF(product, m, inv);
        // Offsets up to 50 and inverse scales up to 1 / 0.2 = 5 magnify the rounding, hence 1e-4
        // here and not 1e-6.
        expectNear(product, identity, 1e-4f);
        YOLTMatrixMultiplyF(product, inv, m);
        expectNear(product, identity, 1e-4f);

        // In place gives the same; the class computes the same formulas.
        YOLTMATRIXf inPlace = m;
        YOLTMatrixInverseF(inPlace, inPlace);
        expectSame(inPlace, inv);
        expectNear(YOLTMat4(m).inverse(), inv, 1e-5f);
    }
}

TEST(Matrix, inverse_of_special_matrices)
{
    // A pure translation inverts to the opposite translation.
    YOLTMATRIXf t, inv, expected;
    YOLTMatrixTranslationF(t, 1, -2, 3);
    YOLTMatrixInverseF(inv, t);
    YOLTMatrixTranslationF(expected, -1, 2, -3);
    expectSame(inv, expected);

    // A zero scale on one axis is singular: out is left as it was.
    YOLTMATRIXf flat, out = matrix({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    // The nines are a filling that no step here would produce, so a partial write by the failed
    // inverse would show.
    const YOLTMATRIXf before = out;
    YOLTMatrixScalingF(flat, 1, 0, 1);
    YOLTMatrixInverseF(out, flat);
    expectSame(out, before);

    // A tiny uniform scale still inverts: the singularity test is relative.
    YOLTMATRIXf tiny;
    // The determinant is about 1e-18, which a fixed threshold would easily take for zero.
    YOLTMatrixScalingF(tiny, 1e-6f, 1e-6f, 1e-6f);
    YOLTMatrixInverseF(out, tiny);
    // Floats near 1e6 lie 0.0625 apart, so a tolerance of 1 allows several rounding steps.
    EXPECT_NEAR(out[0], 1e6f, 1.0f);
    EXPECT_NEAR(out[5], 1e6f, 1.0f);
    EXPECT_NEAR(out[10], 1e6f, 1.0f);
    EXPECT_EQ(out[15], 1.0f);

    // The last column of the input is ignored and written as (0, 0, 0, 1).
    YOLTMATRIXf projective = t;
    // Elements 3 and 15 belong to the last column. The rest is still the translation (1, -2, 3),
    // so the inverse must be the same as before.
    projective[3] = 5;
    projective[15] = 7;
    YOLTMatrixInverseF(out, projective);
    YOLTMatrixTranslationF(expected, -1, 2, -3);
    expectSame(out, expected);

    // The class's inverse of a singular matrix is the identity.
    EXPECT_EQ(YOLTMat4(flat).inverse(), YOLTMat4());
}

// In the expected matrices, columns 0, 1 and 2 hold the side, up and backward axes, and the bottom
// row holds minus their dot products with the eye. For the eye (2, 3, 4) and side (0, -1, 0),
// element 12 is -(-3) = 3.
TEST(Matrix, look_at_matches_a_hand_worked_matrix)
{
    struct Case
    {
        YOLTVECTOR3f eye, target, up;
        YOLTMATRIXf expected;
    } cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1})},
        // Looking down +x from (2, 3, 4) with z up: side (0, -1, 0), up (0, 0, 1).
        {{2, 3, 4}, {3, 3, 4}, {0, 0, 1}, matrix({0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 3, -4, 2, 1})},
        // The same with an up vector 45 degrees off the view direction: the side vector is
        // normalised, so the view is not distorted.
        {{2, 3, 4}, {3, 3, 4}, {1, 0, 1}, matrix({0, 0, -1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 3, -4, 2, 1})},
        {{1, 2, 3}, {1, 2, 2}, {0, 2, 2}, matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1})},
    };
    for (const Case &c : cases)
    {
        YOLTMATRIXf m;
        YOLTMatrixLookAtRHF(m, c.eye, c.target, c.up);
        expectNear(m, c.expected, 1e-6f);
        // The eye goes to the origin and the target onto -z at its distance.
        const YOLTVECTOR3f eye = transform(c.eye, m), target = transform(c.target, m);
        const YOLTVECTOR3f d = {c.target.x - c.eye.x, c.target.y - c.eye.y, c.target.z - c.eye.z};
        EXPECT_NEAR(eye.x, 0, 1e-6);
        EXPECT_NEAR(eye.y, 0, 1e-6);
        EXPECT_NEAR(eye.z, 0, 1e-6);
        EXPECT_NEAR(target.x, 0, 1e-6);
        EXPECT_NEAR(target.y, 0, 1e-6);
        // In the first case the eye is 5 away from the target, so the target lands on z = -5.
        EXPECT_NEAR(target.z, -YOLTMatrixVec3LengthF(d), 1e-6);

        // The class builds the same right-handed matrix; the left-handed one mirrors z and x.
        expectNear(YOLTMat4::LookAt(c.eye, c.target, c.up, true), c.expected, 1e-6f);
        const YOLTMat4 left = YOLTMat4::LookAt(c.eye, c.target, c.up, false);
        // Columns 0 and 2 change sign together with their translations, 12 and 14; columns 1 and
        // 3, listed below, stay as they are.
        for (int i : {0, 4, 8, 2, 6, 10, 12, 14})
            EXPECT_NEAR(left[i], -c.expected[i], 1e-6) << "element " << i;
        for (int i : {1, 5, 9, 13, 3, 7, 11, 15})
            EXPECT_NEAR(left[i], c.expected[i], 1e-6) << "element " << i;
    }
}

TEST(Matrix, linear_solver_matches_a_double_precision_reference)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> coefficient(-1.0, 1.0);
    for (int n = 1; n <= 5; ++n)
    {
        // Odd trials force the row swap and every third trial takes the other solver, so both
        // solvers meet both kinds of system: trials 3 and 9 swap in one, 1, 5 and 7 in the other.
        for (int trial = 0; trial < 10; ++trial)
        {
            // Diagonally dominant, so well conditioned; known solution x.
            std::vector<double> x(n), a(n * n);
            for (int j = 0; j < n; ++j)
                x[j] = coefficient(rng) * 10;
            // The diagonal is at least n, while the other n - 1 coefficients of a row add up to at
            // most n - 1 in size.
            for (int r = 0; r < n; ++r)
                for (int j = 0; j < n; ++j)
                    a[r * n + j] = coefficient(rng) + (r == j ? n + 1.0 : 0.0);
            // Put a zero in the last coefficient of the last row to force the row swap.
            if (n > 1 && trial % 2)
                a[(n - 1) * n + (n - 1)] = 0.0;

            // Each row has n + 1 floats: the constant in place 0, then the coefficient of variable
            // j in place j + 1.
            std::vector<std::vector<float>> rows(n, std::vector<float>(n + 1));
            // The solvers take an array of row pointers. These point into rows, which must not be
            // resized while they are in use.
            std::vector<float *> pointers(n);
            for (int r = 0; r < n; ++r)
            {
                // Summed in double from the known solution, so the constant is rounded to float
                // just once, when it is stored.
                double constant = 0;
                for (int j = 0; j < n; ++j)
                {
                    constant += a[r * n + j] * x[j];
                    rows[r][j + 1] = static_cast<float>(a[r * n + j]);
                }
                rows[r][0] = static_cast<float>(constant);
                pointers[r] = rows[r].data();
            }

            std::vector<float> result(n, 0.0f);
            if (trial % 3 == 0)
                YOLTLinearEqSolve(result.data(), pointers.data(), n);
            else
                YOLTMatrixLinearEqSolveF(result.data(), pointers.data(), n);
            // The tolerance grows with the solution: 0.001 near zero, 0.011 for a value of 10.
            for (int j = 0; j < n; ++j)
                // No magnitude pivoting: allow some single-precision error growth.
                EXPECT_NEAR(result[j], x[j], 1e-3 * (1.0 + std::fabs(x[j])))
                    << "n " << n << " trial " << trial << " variable " << j;
        }
    }
}

TEST(Vector, three_vector_functions)
{
    YOLTVECTOR3f a = {1, 2, 3}, b = {4, 5, 6}, out;
    YOLTMatrixVec3CrossProductF(out, a, b);
    EXPECT_EQ(out.x, -3);
    EXPECT_EQ(out.y, 6);
    EXPECT_EQ(out.z, -3);
    // Here the output is the first input. If x were stored before y was worked out, y would be 3 *
    // 4 - (-3) * 6 = 30 instead of 6.
    YOLTMatrixVec3CrossProductF(a, a, b);
    EXPECT_EQ(a.x, -3);
    EXPECT_EQ(a.y, 6);
    EXPECT_EQ(a.z, -3);

    EXPECT_EQ(YOLTMatrixVec3DotProductF({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_EQ(YOLTMatrixVec3LengthF({3, 4, 12}), 13);

    YOLTVECTOR3f v = {3, 4, 0};
    YOLTMatrixVec3NormalizeF(v, v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    YOLTVECTOR3f zero = {0, 0, 0};
    // The free function does not guard against a zero length, so the result is not finite.
    // YOLTVec3::normalized gives the zero vector instead, as checked further down.
    YOLTMatrixVec3NormalizeF(out, zero);
    EXPECT_FALSE(std::isfinite(out.x));

    // A quarter of the way: y = 10 + 0.25 * 10 = 12.5. The values are exact in binary.
    YOLTMatrixVec3LerpF(out, {0, 10, -2}, {4, 20, 2}, 0.25f);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, 12.5f);
    EXPECT_EQ(out.z, -1);
}

TEST(Quaternion, normalise_and_axis_angle)
{
    YOLTQUATERNIONf zero = quat(0, 0, 0, 0);
    YOLTMatrixQuaternionNormalizeF(zero);
    expectNear(zero, quat(0, 0, 0, 0), 0);

    YOLTQUATERNIONf q = quat(0, 0, 3, 4);
    YOLTMatrixQuaternionNormalizeF(q);
    expectNear(q, quat(0, 0, 0.6f, 0.8f));

    YOLTVECTOR3f axis;
    // Starts at a value the function would not return, so that a missing write shows.
    float angle = -1;
    // The identity has no axis of its own; the zero vector is returned for it.
    YOLTMatrixQuaternionToAxisAngleF(quat(0, 0, 0, 1), axis, angle);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(axis.x, 0);
    EXPECT_EQ(axis.y, 0);
    EXPECT_EQ(axis.z, 0);

    // w a rounding step past 1 is clamped instead of giving NaN.
    YOLTMatrixQuaternionToAxisAngleF(quat(0, 0, 0, 1.0000001f), axis, angle);
    EXPECT_EQ(angle, 0);
    YOLTMatrixQuaternionToAxisAngleF(quat(0, 0, 0, -1.0000001f), axis, angle);
    // The angle is twice the arc cosine of w, so w = -1 gives a full turn.
    EXPECT_NEAR(angle, 2 * kPi, 1e-5);

    // Of length 1: 0.2304 + 0.36 + 0.4096 = 1. The axis and angle should come back unchanged from
    // the round trip.
    const YOLTVECTOR3f unit = {0.48f, 0.6f, 0.64f};
    YOLTMatrixQuaternionRotationAxisF(q, unit, 1.2f);
    YOLTMatrixQuaternionToAxisAngleF(q, axis, angle);
    EXPECT_NEAR(angle, 1.2f, 1e-5);
    EXPECT_NEAR(axis.x, unit.x, 1e-5);
    EXPECT_NEAR(axis.y, unit.y, 1e-5);
    EXPECT_NEAR(axis.z, unit.z, 1e-5);
}

TEST(Quaternion, rotation_matrix_and_product_agree_with_matrix_maths)
{
    YOLTQUATERNIONf qz;
    YOLTMatrixQuaternionRotationAxisF(qz, {0, 0, 1}, 0.7f);
    YOLTMATRIXf fromQuat, fromAngle;
    YOLTMatrixRotationQuaternionF(fromQuat, qz);
    YOLTMatrixRotationZF(fromAngle, 0.7f);
    expectNear(fromQuat, fromAngle, 1e-6f);

    // The matrix of a (x) b is the matrix of a times the matrix of b.
    YOLTQUATERNIONf a, b, ab;
    YOLTMatrixQuaternionRotationAxisF(a, {0.6f, 0.0f, 0.8f}, 0.9f);
    YOLTMatrixQuaternionRotationAxisF(b, {0.0f, 1.0f, 0.0f}, -1.3f);
    // With row vectors the left factor acts first, so quaternion and matrix products take their
    // operands in the same order.
    YOLTMatrixQuaternionMultiplyF(ab, a, b);
    YOLTMATRIXf ma, mb, mab, product;
    YOLTMatrixRotationQuaternionF(ma, a);
    YOLTMatrixRotationQuaternionF(mb, b);
    YOLTMatrixRotationQuaternionF(mab, ab);
    YOLTMatrixMultiplyF(product, ma, mb);
    expectNear(mab, product, 1e-5f);

    // Out may be either input.
    YOLTQUATERNIONf outB = b, outA = a;
    YOLTMatrixQuaternionMultiplyF(outB, a, outB);
    YOLTMatrixQuaternionMultiplyF(outA, outA, b);
    expectNear(outB, ab, 0);
    expectNear(outA, ab, 0);
}

TEST(Quaternion, slerp_end_points_and_special_cases)
{
    YOLTQUATERNIONf a, b, out;
    YOLTMatrixQuaternionRotationAxisF(a, {1, 0, 0}, 0.4f);
    YOLTMatrixQuaternionRotationAxisF(b, {0, 1, 0}, 1.1f);

    YOLTMatrixQuaternionSlerpF(out, a, b, 0.0f);
    expectNear(out, a);
    YOLTMatrixQuaternionSlerpF(out, a, b, 1.0f);
    expectNear(out, b);

    // Outside [0, 1] the result is the identity.
    YOLTMatrixQuaternionSlerpF(out, a, b, 1.5f);
    expectNear(out, quat(0, 0, 0, 1), 0);
    YOLTMatrixQuaternionSlerpF(out, a, b, -0.1f);
    expectNear(out, quat(0, 0, 0, 1), 0);

    // Equal inputs, and the same rotation with the opposite sign, give a.
    YOLTMatrixQuaternionSlerpF(out, a, a, 0.3f);
    expectNear(out, a);
    YOLTMatrixQuaternionSlerpF(out, a, quat(-a.x, -a.y, -a.z, -a.w), 0.3f);
    expectNear(out, a);

    // Halfway between the identity and 90 degrees about z is 45 degrees about z.
    YOLTQUATERNIONf identity, quarter, eighth;
    YOLTMatrixQuaternionIdentityF(identity);
    YOLTMatrixQuaternionRotationAxisF(quarter, {0, 0, 1}, kPi / 2);
    YOLTMatrixQuaternionRotationAxisF(eighth, {0, 0, 1}, kPi / 4);
    // The result is compared by component, so it must also have the sign of eighth and not just be
    // the same rotation.
    YOLTMatrixQuaternionSlerpF(out, identity, quarter, 0.5f);
    expectNear(out, eighth);
}

TEST(MathClasses, class_products_apply_the_right_operand_first)
{
    std::mt19937 rng(5);
    const YOLTMat4 A = randomAffine(rng), B = randomAffine(rng);
    YOLTMATRIXf expected;
    // The operands are exchanged: the class product A * B is the free function's product of B and
    // A.
    YOLTMatrixMultiplyF(expected, B, A);
    // Elements can reach the hundreds, where neighbouring floats lie about 3e-5 apart.
    expectNear(A * B, expected, 1e-4f);

    // Rotations of the class equal the free functions; Translation moves a point.
    YOLTMATRIXf rx;
    YOLTMatrixRotationXF(rx, 0.5f);
    expectSame(YOLTMat4::RotationX(0.5f), rx);
    // The point's w of 1 is what brings the translation in.
    const YOLTVec4 moved = YOLTMat4::Translation(1, 2, 3) * YOLTVec4(1, 1, 1, 1);
    EXPECT_EQ(moved, YOLTVec4(2, 3, 4, 1));
    // A * B applied to a point: B first, then A.
    const YOLTVec4 p = (YOLTMat4::RotationZ(kPi / 2) * YOLTMat4::Translation(1, 0, 0)) * YOLTVec4(0, 0, 0, 1);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, -1, 1e-6);
}

TEST(MathClasses, conversions_between_classes)
{
    // w is dropped, not divided by: x stays 1 although w is 4.
    const YOLTVec3 v(YOLTVec4(1, 2, 3, 4));
    EXPECT_EQ(v, YOLTVec3(1, 2, 3));

    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = static_cast<float>(i);
    // Each value equals its index, so the expected list shows which elements are kept: the first
    // three of each of the first three rows.
    const YOLTMat3 m3{YOLTMat4(values)};
    const float expected[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m3[i], expected[i]);

    EXPECT_FLOAT_EQ(YOLTVec3(3, 4, 0).normalized().y, 0.8f);
    EXPECT_EQ(YOLTVec3().normalized(), YOLTVec3());
    EXPECT_EQ(YOLTVec3(1, 0, 0).cross(YOLTVec3(0, 1, 0)), YOLTVec3(0, 0, 1));
}

TEST(ErrorOutput, debug_message_is_cut_to_1023_characters)
{
    const std::string longText(2000, 'x');
    testing::internal::CaptureStderr();
    // The cut falls inside the long text, so the "|5" after it is lost as well, and no newline is
    // added.
    YOLTErrorOutputDebug("%s|%d", longText.c_str(), 5);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, std::string(1023, 'x'));

    // GoogleTest allows one capture of a stream at a time; the first was ended by reading it
    // above.
    testing::internal::CaptureStderr();
    YOLTErrorOutputDebug("value %d, 100%%\n", 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "value 42, 100%\n");
}
