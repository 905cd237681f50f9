// VGU warps: the matrices between the unit square and quadrilaterals, checked by mapping corners, and the
// cases that leave the caller's matrix unchanged.
#include <VG/vgu.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
    using Matrix = std::array<VGfloat, 9>;
    using Quad = std::array<VGfloat, 8>;

    // Corners are ordered lower left, lower right, upper left, upper right, as the VGU warps take
    // them: row by row, not around the outline. The other quadrilaterals pair with these corners
    // by position.
    constexpr Quad kUnitSquare = {0, 0, 1, 0, 0, 1, 1, 1};
    constexpr Quad kProjective = {1, 1, 4, 0, 0, 3, 5, 6};   // no two sides parallel
    constexpr Quad kOtherQuad = {-2, 1, 3, -1, -1, 4, 2, 2}; // another such quadrilateral
    constexpr Quad kCollinear = {0, 0, 1, 0, 2, 0, 3, 0};
    constexpr Quad kHuge = {0, 0, 1e30f, 0, 0, 1e30f, 1e30f, 1e30f};
    // A value that none of the warps under test yields in all nine places, so any write to the
    // matrix shows.
    constexpr Matrix kSentinel = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    constexpr VGfloat kNaN = std::numeric_limits<VGfloat>::quiet_NaN();
    constexpr VGfloat kInf = std::numeric_limits<VGfloat>::infinity();

    // Where the matrix (column by column) sends the point (x, y), after the projective division.
    std::array<double, 2> Apply(const Matrix &m, double x, double y)
    {
        // The third row, m[2], m[5] and m[8], gives the divisor, which is 1 for an affine matrix.
        // For example {3, 1, 0, 1, 3, 0, 1, 2, 1} sends (1, 1) to (3 + 1 + 1, 1 + 3 + 2) = (5, 6).
        const double w = m[2] * x + m[5] * y + m[8];
        return {(m[0] * x + m[3] * y + m[6]) / w, (m[1] * x + m[4] * y + m[7]) / w};
    }

    // Four corners, no three on a line, fix a projective map up to a common factor, which the
    // division in Apply cancels. Checking the corners is therefore enough, and the matrix elements
    // need no expected values.
    void ExpectMapsCorners(const Matrix &m, const Quad &from, const Quad &to, double dTolerance = 1e-4)
    {
        for (int i = 0; i < 4; ++i)
        {
            const std::array<double, 2> p = Apply(m, from[2 * i], from[2 * i + 1]);
            EXPECT_NEAR(p[0], to[2 * i], dTolerance) << "corner " << i;
            EXPECT_NEAR(p[1], to[2 * i + 1], dTolerance) << "corner " << i;
        }
    }

    VGUErrorCode SquareToQuad(const Quad &q, VGfloat *m)
    {
        return vguComputeWarpSquareToQuad(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], m);
    }

    VGUErrorCode QuadToSquare(const Quad &q, VGfloat *m)
    {
        return vguComputeWarpQuadToSquare(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], m);
    }

    // The target comes first and the source second, the order of the VGU function. Swapping them
    // yields the inverse warp.
    VGUErrorCode QuadToQuad(const Quad &to, const Quad &from, VGfloat *m)
    {
        return vguComputeWarpQuadToQuad(to[0], to[1], to[2], to[3], to[4], to[5], to[6], to[7], from[0], from[1],
                                        from[2], from[3], from[4], from[5], from[6], from[7], m);
    }

    TEST(VGUWarp, SquareToQuadOfParallelogramsIsAffine)
    {
        Matrix m;
        ASSERT_EQ(SquareToQuad(kUnitSquare, m.data()), VGU_NO_ERROR);
        EXPECT_EQ(m, (Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1}));
        ASSERT_EQ(SquareToQuad({0, 0, 2, 0, 0, 2, 2, 2}, m.data()), VGU_NO_ERROR);
        EXPECT_EQ(m, (Matrix{2, 0, 0, 0, 2, 0, 0, 0, 1}));
        ASSERT_EQ(SquareToQuad({1, 2, 4, 3, 2, 5, 5, 6}, m.data()), VGU_NO_ERROR);
        // The columns are the edges from the first corner and that corner itself: (4 - 1, 3 - 2) =
        // (3, 1), (2 - 1, 5 - 2) = (1, 3) and (1, 2). The fourth corner (5, 6) closes the
        // parallelogram, so the third row stays 0, 0, 1.
        EXPECT_EQ(m, (Matrix{3, 1, 0, 1, 3, 0, 1, 2, 1}));
    }

    TEST(VGUWarp, ProjectiveWarpsMapTheCorners)
    {
        Matrix m;
        ASSERT_EQ(SquareToQuad(kProjective, m.data()), VGU_NO_ERROR);
        // A non-zero element in the third row shows that the warp is projective; an affine matrix
        // could not reach these corners.
        EXPECT_NE(m[2], 0.0f);
        ExpectMapsCorners(m, kUnitSquare, kProjective);

        ASSERT_EQ(QuadToSquare(kProjective, m.data()), VGU_NO_ERROR);
        ExpectMapsCorners(m, kProjective, kUnitSquare);
        ASSERT_EQ(QuadToSquare({0, 0, 2, 0, 0, 2, 2, 2}, m.data()), VGU_NO_ERROR);
        // Comparing whole matrices works here because the result is expected with its last element
        // scaled to 1.
        EXPECT_EQ(m, (Matrix{0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 1}));

        // From the second quadrilateral to the first.
        ASSERT_EQ(QuadToQuad(kProjective, kOtherQuad, m.data()), VGU_NO_ERROR);
        ExpectMapsCorners(m, kOtherQuad, kProjective);
        // The opposite direction, so that mixing up source and target fails in at least one of the
        // two calls.
        ASSERT_EQ(QuadToQuad(kOtherQuad, kProjective, m.data()), VGU_NO_ERROR);
        ExpectMapsCorners(m, kProjective, kOtherQuad);
    }

    TEST(VGUWarp, DegenerateAndUnrepresentableWarpsLeaveTheMatrixUnchanged)
    {
        struct SCase
        {
            const char *pszName;
            VGUErrorCode (*pWarp)(VGfloat *);
            VGUErrorCode eExpected;
        };
        // Corners without area give VGU_BAD_WARP_ERROR, whichever side they are on; a corner that
        // is NaN or infinite gives VGU_ILLEGAL_ARGUMENT_ERROR. The remaining cases have finite
        // corners but a result beyond single precision, and count as bad warps.
        const SCase aCases[] = {
            {"square to collinear", [](VGfloat *m) { return SquareToQuad(kCollinear, m); }, VGU_BAD_WARP_ERROR},
            {"collinear to square", [](VGfloat *m) { return QuadToSquare(kCollinear, m); }, VGU_BAD_WARP_ERROR},
            {"collinear to quad", [](VGfloat *m) { return QuadToQuad(kProjective, kCollinear, m); },
             VGU_BAD_WARP_ERROR},
            {"quad to collinear", [](VGfloat *m) { return QuadToQuad(kCollinear, kProjective, m); },
             VGU_BAD_WARP_ERROR},
            {"square to NaN corner",
             [](VGfloat *m) { return vguComputeWarpSquareToQuad(0, 0, 1, 0, 0, 1, kNaN, 1, m); },
             VGU_ILLEGAL_ARGUMENT_ERROR},
            {"infinite corner to square",
             [](VGfloat *m) { return vguComputeWarpQuadToSquare(0, 0, kInf, 0, 0, 1, 1, 1, m); },
             VGU_ILLEGAL_ARGUMENT_ERROR},
            {"NaN quad to quad",
             [](VGfloat *m) { return vguComputeWarpQuadToQuad(0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, kNaN, 1, 1, m); },
             VGU_ILLEGAL_ARGUMENT_ERROR},
            // The inverse of a square of side 1e30 does not fit in single precision.
            {"huge quad to square", [](VGfloat *m) { return QuadToSquare(kHuge, m); }, VGU_BAD_WARP_ERROR},
            {"huge quad to quad", [](VGfloat *m) { return QuadToQuad(kUnitSquare, kHuge, m); }, VGU_BAD_WARP_ERROR},
            // Finite corners whose projective term (1e60) does not fit in a float.
            {"square to a sliver",
             [](VGfloat *m) { return vguComputeWarpSquareToQuad(1e30f, 0, 1e-30f, 0, 0, 1, 0, 0, m); },
             VGU_BAD_WARP_ERROR},
        };
        for (const SCase &c : aCases)
        {
            // Filled anew for each case, so a write made by one case cannot hide in or spoil the
            // next.
            Matrix m = kSentinel;
            EXPECT_EQ(c.pWarp(m.data()), c.eExpected) << c.pszName;
            EXPECT_EQ(m, kSentinel) << c.pszName;
        }

        // A huge square itself is representable.
        Matrix m;
        EXPECT_EQ(SquareToQuad(kHuge, m.data()), VGU_NO_ERROR);
        // The elements are just the side 1e30, well below the float limit of about 3.4e38; no
        // product of two sides has to be stored.
        EXPECT_EQ(m, (Matrix{1e30f, 0, 0, 0, 1e30f, 0, 0, 0, 1}));
    }

    TEST(VGUWarp, MatrixPointerMustBeFourByteAligned)
    {
        alignas(4) unsigned char aBytes[64] = {};
        // Two bytes past a four-byte boundary, so the pointer is certain to be misaligned.
        VGfloat *pMisaligned = reinterpret_cast<VGfloat *>(aBytes + 2);
        // A null pointer must be refused with the same code as a misaligned one. The cast gives
        // both list elements one type.
        for (VGfloat *p : {pMisaligned, static_cast<VGfloat *>(nullptr)})
        {
            EXPECT_EQ(SquareToQuad(kUnitSquare, p), VGU_ILLEGAL_ARGUMENT_ERROR);
            EXPECT_EQ(QuadToSquare(kUnitSquare, p), VGU_ILLEGAL_ARGUMENT_ERROR);
            EXPECT_EQ(QuadToQuad(kUnitSquare, kUnitSquare, p), VGU_ILLEGAL_ARGUMENT_ERROR);
        }
        // The warp between unit squares is the identity, whose 1.0f elements have non-zero bytes,
        // so a matrix written in spite of the error would show here.
        for (unsigned char b : aBytes)
            EXPECT_EQ(b, 0);
    }
} // namespace
