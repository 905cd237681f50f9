// Geometry helpers: boxes and their visibility, vector transforms and their inverse, the line-plane
// intersection, the visible part of an infinite plane and the sky box.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTGeometry.h"

namespace
{
    // Compares each component by absolute difference. A tolerance of 0 demands equal values, used
    // where the result is a copied or exactly computed number.
    void ExpectNear(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b, float fTolerance = 1e-5f)
    {
        EXPECT_NEAR(a.x, b.x, fTolerance);
        EXPECT_NEAR(a.y, b.y, fTolerance);
        EXPECT_NEAR(a.z, b.z, fTolerance);
    }

    // Two opposite corners are enough, because the box is built from the smallest and largest
    // value on each axis.
    YOLTBOUNDINGBOX_TAG Box(const YOLTVECTOR3f &vMin, const YOLTVECTOR3f &vMax)
    {
        const YOLTVECTOR3f av[2] = {vMin, vMax};
        YOLTBOUNDINGBOX_TAG box;
        YOLTBoundingBoxCompute(&box, av, 2);
        return box;
    }

    // A rotation, a scaling and a translation: invertible, not orthogonal.
    YOLTMATRIXf SomeMatrix()
    {
        YOLTMATRIXf mRotation, mScale, mTranslation, m;
        YOLTMatrixRotationYF(mRotation, 0.7f);
        YOLTMatrixScalingF(mScale, 2.0f, 0.5f, 3.0f);
        YOLTMatrixTranslationF(mTranslation, 4.0f, -5.0f, 6.0f);
        // Vectors are rows multiplied from the left, so the leftmost matrix acts first: scale,
        // then turn, then move. The translation therefore stays unscaled in elements 12 to 14.
        YOLTMatrixMultiplyF(m, mScale, mRotation);
        // The result is also the first operand, so this relies on the multiplication finishing its
        // reads of m before it overwrites them.
        YOLTMatrixMultiplyF(m, m, mTranslation);
        // Makes w depend on x: for x = 1.5 and w = 1 the transformed w is 1.15. An inverse that
        // took w as 1 would then miss the original point.
        m[3] = 0.1f; // and a projective column
        return m;
    }
}

TEST(GeometryHelpers, boxes_from_points_keep_the_corner_order)
{
    const YOLTVECTOR3f vPoint = {1, 2, 3};
    YOLTBOUNDINGBOX_TAG box;
    YOLTBoundingBoxCompute(&box, &vPoint, 1);
    // A single point is a box without size, with all eight corners on it.
    for (const YOLTVECTOR3f &p : box.Point)
        ExpectNear(p, vPoint, 0.0f);

    const YOLTVECTOR3f av[3] = {{1, 5, -2}, {-3, 0, 4}, {2, -1, 0}};
    // The index bits choose the side: 4 the larger x, 2 the larger y, 1 the larger z. Here x spans
    // -3 to 2, y -1 to 5 and z -2 to 4, so corner 5 (4 + 1) is (2, -1, 4).
    YOLTBoundingBoxCompute(&box, av, 3);
    for (int i = 0; i < 8; ++i)
        ExpectNear(box.Point[i], {(i & 4) ? 2.0f : -3.0f, (i & 2) ? 5.0f : -1.0f, (i & 1) ? 4.0f : -2.0f}, 0.0f);

    // The same points inside 20-byte vertices at offset 8.
    unsigned char ab[3 * 20] = {};
    // Each position fills bytes 8 to 19 of its vertex, so the last one ends exactly at the end of
    // the 60-byte buffer and a read past the stride would leave it.
    for (int i = 0; i < 3; ++i)
        memcpy(ab + i * 20 + 8, &av[i], 12);
    YOLTBOUNDINGBOX_TAG boxInterleaved;
    YOLTBoundingBoxComputeInterleaved(&boxInterleaved, ab, 3, 8, 20);
    // A byte comparison, stricter than comparing floats: both routines must arrive at identical
    // numbers in the same corner order.
    EXPECT_EQ(memcmp(&box, &boxInterleaved, sizeof(box)), 0);

    // The radius is half the diagonal: half of (2, 2, 2) is (1, 1, 1), of length sqrt(3).
    EXPECT_NEAR(BoundingBoxRadius(Box({0, 0, 0}, {2, 2, 2})), std::sqrt(3.0f), 1e-6f);
    ExpectNear(BoundingBoxCentre(Box({0, 0, 0}, {2, 2, 2})), {1, 1, 1}, 0.0f);
    // Transformed in place: each corner as a point.
    YOLTBOUNDINGBOX_TAG moved = Box({0, 0, 0}, {2, 2, 2});
    // Source and destination are the same box, so a corner may be overwritten only once nothing
    // more has to be read from it.
    BoundingBoxTransform(moved, moved, YOLTMat4::Translation(1, 2, 3));
    ExpectNear(moved.Point[0], {1, 2, 3}, 0.0f);
    ExpectNear(moved.Point[7], {3, 4, 5}, 0.0f);
}

TEST(GeometryHelpers, visibility_and_z_clipping)
{
    YOLTMATRIXf mIdentity;
    YOLTMatrixIdentityF(mIdentity); // clip space = the box's own coordinates, w 1
    // A box is hidden only when all its corners lie outside one and the same plane. The last case
    // has every corner outside the view, but on different sides, and still counts as visible. The
    // near plane is at z = 0: the box from -0.5 to 0.5 crosses it and needs clipping, the one from
    // -2 to -0.1 is hidden.
    const struct
    {
        const char *pszCase;
        YOLTVECTOR3f vMin, vMax;
        bool bVisible, bNeedsZClip;
    } cases[] = {
        {"inside", {-0.5f, -0.5f, 0.1f}, {0.5f, 0.5f, 0.5f}, true, false},
        {"straddling the near plane", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, true},
        {"behind the near plane", {-0.5f, -0.5f, -2.0f}, {0.5f, 0.5f, -0.1f}, false, false},
        {"beyond x = w, across both y planes", {2.0f, -5.0f, 0.1f}, {3.0f, 5.0f, 0.5f}, false, false},
        {"beyond y = -w, across both x planes", {-5.0f, -3.0f, 0.1f}, {5.0f, -2.0f, 0.5f}, false, false},
        {"larger than the view", {-5.0f, -5.0f, 0.1f}, {5.0f, 5.0f, 0.5f}, true, false},
    };
    for (const auto &c : cases)
    {
        const YOLTBOUNDINGBOX_TAG box = Box(c.vMin, c.vMax);
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails, also for hidden boxes.
        bool bNeedsZClip = !c.bNeedsZClip;
        EXPECT_EQ(YOLTBoundingBoxIsVisible(&box, &mIdentity, &bNeedsZClip), c.bVisible) << c.pszCase;
        EXPECT_EQ(bNeedsZClip, c.bNeedsZClip) << c.pszCase;
    }
}

TEST(GeometryHelpers, transforms_and_their_inverse)
{
    const YOLTMATRIXf m = SomeMatrix();
    const YOLTVECTOR4f vIn = {1.5f, -2.0f, 0.25f, 1.0f};
    YOLTVECTOR4f vOut, vBack;
    YOLTTransform(&vOut, &vIn, &m);
    // Row vector times matrix: each output component takes every fourth element, x from 0, 4, 8
    // and 12, and w from 3, 7, 11 and 15.
    EXPECT_NEAR(vOut.x, vIn.x * m[0] + vIn.y * m[4] + vIn.z * m[8] + vIn.w * m[12], 1e-5f);
    EXPECT_NEAR(vOut.w, vIn.x * m[3] + vIn.y * m[7] + vIn.z * m[11] + vIn.w * m[15], 1e-5f);
    // The way back needs the transformed w as well, so all four components are passed and
    // compared.
    YOLTTransformBack(&vBack, &vOut, &m);
    EXPECT_NEAR(vBack.x, vIn.x, 1e-4f);
    EXPECT_NEAR(vBack.y, vIn.y, 1e-4f);
    EXPECT_NEAR(vBack.z, vIn.z, 1e-4f);
    EXPECT_NEAR(vBack.w, vIn.w, 1e-4f);

    // Arrays: w 1 moves, w 0 only turns; the inverse takes the points back.
    YOLTMATRIXf mAffine = SomeMatrix();
    // The array versions return three components and so have no place for a w other than the given
    // one. With the projective term cleared, the points can be recovered from x, y and z alone.
    mAffine[3] = 0.0f;
    const YOLTVECTOR3f av[2] = {{1, 0, 0}, {0, 2, -1}};
    YOLTVECTOR3f avPoints[2], avDirections[2], avBack[2];
    YOLTTransformArray(avPoints, av, 2, &mAffine, 1.0f);
    YOLTTransformArray(avDirections, av, 2, &mAffine, 0.0f);
    // Translation is the last step of the matrix, so a point and a direction with the same
    // coordinates differ by exactly (4, -5, 6).
    for (int i = 0; i < 2; ++i)
        ExpectNear(avPoints[i], {avDirections[i].x + 4.0f, avDirections[i].y - 5.0f, avDirections[i].z + 6.0f});
    YOLTTransformArrayBack(avBack, avPoints, 2, &mAffine);
    for (int i = 0; i < 2; ++i)
        ExpectNear(avBack[i], av[i], 1e-5f);

    // Byte strides on both sides.
    unsigned char abIn[2 * 16] = {}, abOut[2 * 24] = {};
    memcpy(abIn, &av[0], 12);
    memcpy(abIn + 16, &av[1], 12);
    YOLTTransformVec3Array(reinterpret_cast<YOLTVECTOR4f *>(abOut), 24, reinterpret_cast<YOLTVECTOR3f *>(abIn), 16,
                           &mAffine, 2);
    YOLTVECTOR4f vSecond;
    memcpy(&vSecond, abOut + 24, 16);
    ExpectNear({vSecond.x, vSecond.y, vSecond.z}, avPoints[1]);
    // The input has no w. It is taken as 1, which is why the result equals the transformed point
    // and not the direction.
    EXPECT_EQ(vSecond.w, 1.0f);
}

TEST(GeometryHelpers, line_meets_plane_unless_parallel)
{
    // The four numbers are a, b, c and d of ax + by + cz + d = 0.
    const float afPlane[4] = {0, 1, 0, -2}; // y = 2
    const YOLTVECTOR3f p0 = {0, 0, 0}, p1 = {1, 1, 0}, p2 = {5, 0, 3};
    // A marker value that neither call should produce, to tell a written result from an untouched
    // one.
    YOLTVECTOR3f v = {9, 9, 9};
    // Between p0 and p1 y rises from 0 to 1, so y = 2 is reached at twice that distance, at (2, 2,
    // 0).
    EXPECT_TRUE(YOLTMiscCalculateIntersectionLinePlane(&v, afPlane, &p0, &p1));
    ExpectNear(v, {2, 2, 0}); // beyond the segment: the line is not clipped
    v = {9, 9, 9};
    // Both points have y = 0, so the line runs parallel to the plane. The call must return false
    // and leave the output as it was.
    EXPECT_FALSE(YOLTMiscCalculateIntersectionLinePlane(&v, afPlane, &p0, &p2));
    ExpectNear(v, {9, 9, 9}, 0.0f);
}

TEST(GeometryHelpers, visible_part_of_an_infinite_plane)
{
    YOLTMATRIXf mIdentity;
    YOLTMatrixIdentityF(mIdentity); // far corners (+-10, +-10, 10) at distance 10
    const YOLTVECTOR4f vGround = {0, 1, 0, 0};
    // Five rows are the most needed: cutting one corner off a quadrilateral leaves five. The 16
    // passed below is the byte size of one row.
    float afOut[5][4];
    // An eye on the back of the plane, opposite its normal, gets no points at all.
    const YOLTVECTOR3f vBelow = {0, -1, 0};
    EXPECT_EQ(YOLTMiscCalculateInfinitePlane(afOut, 16, &vGround, &mIdentity, &vBelow, 10.0f), 0);

    // Two far corners below: two eye-ray hits and two edge crossings, in loop order.
    const YOLTVECTOR3f vEye = {0, 10, 0};
    // The ray from (0, 10, 0) to the far corner (-10, -10, 10) reaches y = 0 halfway, at (-5, 0,
    // 5). The vertical far edge at x = 10 crosses it at (10, 0, 10).
    ASSERT_EQ(YOLTMiscCalculateInfinitePlane(afOut, 16, &vGround, &mIdentity, &vEye, 10.0f), 4);
    const float afExpected[4][3] = {{-5, 0, 5}, {5, 0, 5}, {10, 0, 10}, {-10, 0, 10}};
    for (int i = 0; i < 4; ++i)
        ExpectNear({afOut[i][0], afOut[i][1], afOut[i][2]}, {afExpected[i][0], afExpected[i][1], afExpected[i][2]});

    // Three corners below: five points; all four below: the four eye-ray hits.
    const YOLTVECTOR4f vTilted = {0.6f, 0.8f, 0, -10.0f};
    const YOLTVECTOR3f vHighEye = {0, 20, 0};
    EXPECT_EQ(YOLTMiscCalculateInfinitePlane(afOut, 16, &vTilted, &mIdentity, &vHighEye, 10.0f), 5);
    const YOLTVECTOR4f vHigh = {0, 1, 0, -9.0f}; // y = 9: every far corner is below
    EXPECT_EQ(YOLTMiscCalculateInfinitePlane(afOut, 16, &vHigh, &mIdentity, &vEye, 20.0f), 4);
}

TEST(GeometryHelpers, sky_box_faces_and_texture_inset)
{
    float *pfVertices = nullptr, *pfUVs = nullptr;
    // The return value is the vertex array itself, not a separate allocation. Both arrays belong
    // to the caller until they are passed to YOLTDestroySkybox.
    EXPECT_EQ(YOLTCreateSkybox(10.0f, true, 64, &pfVertices, &pfUVs), pfVertices);
    const float afFace0[4][3] = {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(pfVertices[v * 3 + c], 10.0f * afFace0[v][c]);
    // Face 5 starts at float 60: 5 faces of 4 vertices with 3 floats each.
    const float afFace5First[3] = {-10, -10, -10};
    EXPECT_EQ(std::vector<float>(pfVertices + 60, pfVertices + 63), std::vector<float>(afFace5First, afFace5First + 3));
    for (int f = 0; f < 6; ++f)
    {
        // Eight floats a face: four vertices with a u and a v.
        const float *pf = pfUVs + f * 8;
        EXPECT_EQ(std::vector<float>(pf, pf + 8),
                  (std::vector<float>{0.0625f, 0.9375f, 0.9375f, 0.9375f, 0.0625f, 0.0625f, 0.9375f, 0.0625f}));
    }
    // Must come before the next creation, which overwrites both pointers and would leave these
    // arrays unreachable.
    YOLTDestroySkybox(pfVertices, pfUVs);

    // Without the inset the coordinates span the full 0 to 1. With it they start at 0.0625, which
    // is 4 texels of 64, and end at 1 - 0.0625 = 0.9375.
    YOLTCreateSkybox(1.0f, false, 64, &pfVertices, &pfUVs);
    EXPECT_EQ(std::vector<float>(pfUVs, pfUVs + 8), (std::vector<float>{0, 1, 1, 1, 0, 0, 1, 0}));
    YOLTDestroySkybox(pfVertices, pfUVs);
    // Destroying a box that was never created must do no harm.
    YOLTDestroySkybox(nullptr, nullptr);
}
