// Geometry helpers of the viewer: bounding boxes, vector transforms, line-plane intersection, the visible
// part of an infinite plane and the sky box.
#include "YOLTGeometry.h"

#include <cassert>
#include <cstring>

namespace
{
    // Corners of a box given its minimum and maximum.
    void BoxFromExtents(YOLTBOUNDINGBOX_TAG *pBox, const YOLTVECTOR3f &vMin, const YOLTVECTOR3f &vMax)
    {
        // Corner 5, binary 101, gets the maximum x, the minimum y and the maximum z.
        for (int i = 0; i < 8; ++i)
            pBox->Point[i] = {(i & 4) ? vMax.x : vMin.x, (i & 2) ? vMax.y : vMin.y, (i & 1) ? vMax.z : vMin.z};
    }

    // Grows the extents just enough to hold v. A NaN coordinate fails both comparisons and leaves
    // the extents as they were.
    void TakeIn(YOLTVECTOR3f &vMin, YOLTVECTOR3f &vMax, const YOLTVECTOR3f &v)
    {
        vMin = {v.x < vMin.x ? v.x : vMin.x, v.y < vMin.y ? v.y : vMin.y, v.z < vMin.z ? v.z : vMin.z};
        vMax = {v.x > vMax.x ? v.x : vMax.x, v.y > vMax.y ? v.y : vMax.y, v.z > vMax.z ? v.z : vMax.z};
    }

    YOLTVECTOR3f Point3(const unsigned char *p)
    {
        YOLTVECTOR3f v;
        // Copied bytewise because p may point into interleaved data that is not aligned for
        // floats.
        memcpy(&v, p, sizeof(v));
        return v;
    }

    // Signed distance of p from the plane (a, b, c, d) with unit normal, written as the plane test does.
    float PlaneSide(const YOLTVECTOR4f &pl, const YOLTVECTOR3f &p)
    {
        // Multiplies out to n.p + d x |n|^2, which equals the distance n.p + d only for a normal
        // of length 1. For the plane (0, 1, 0, -2) and a point at y = 3 it gives 1 x (-2 + 3) = 1,
        // so the point is above.
        return pl.x * (pl.x * pl.w + p.x) + pl.y * (pl.y * pl.w + p.y) + pl.z * (pl.z * pl.w + p.z);
    }
}

void YOLTBoundingBoxCompute(YOLTBOUNDINGBOX_TAG *pBox, const YOLTVECTOR3f *pPoints, int nCount)
{
    assert(nCount >= 1);
    // The first point seeds both extents, which is why nCount must be at least 1. Starting from
    // zero instead would pull the origin into boxes that do not contain it.
    YOLTVECTOR3f vMin = pPoints[0], vMax = pPoints[0];
    for (int i = 1; i < nCount; ++i)
        TakeIn(vMin, vMax, pPoints[i]);
    BoxFromExtents(pBox, vMin, vMax);
}

void YOLTBoundingBoxComputeInterleaved(YOLTBOUNDINGBOX_TAG *pBox, const unsigned char *pData, int nCount, int nOffset,
                                       int nStride)
{
    assert(nCount >= 1);
    YOLTVECTOR3f vMin = Point3(pData + nOffset), vMax = vMin;
    // The offset is worked out in size_t, so a large count times the stride does not overflow int.
    // With offset 12 and stride 32, point 2 is read at byte 76.
    for (int i = 1; i < nCount; ++i)
        TakeIn(vMin, vMax, Point3(pData + nOffset + size_t(i) * size_t(nStride)));
    BoxFromExtents(pBox, vMin, vMax);
}

// A cautious test: a box outside the view that is not wholly beyond any single plane still counts
// as visible. There is no test of z > w, so a box past the far plane is not rejected either.
bool YOLTBoundingBoxIsVisible(const YOLTBOUNDINGBOX_TAG *pBox, const YOLTMATRIXf *pMatrix, bool *pbNeedsZClip)
{
    YOLTVECTOR4f avClip[8];
    // The corners stay in clip space and are compared with w instead of being divided by it, so a
    // w of zero causes no division.
    YOLTTransformVec3Array(avClip, sizeof(YOLTVECTOR4f), pBox->Point, sizeof(YOLTVECTOR3f), pMatrix, 8);
    // Counts of corners beyond each plane: x < -w, x > w, y < -w, y > w, z < 0.
    int anBeyond[5] = {};
    for (const YOLTVECTOR4f &v : avClip)
    {
        // Each comparison adds 0 or 1, and one corner may count against several planes.
        anBeyond[0] += v.x < -v.w;
        anBeyond[1] += v.x > v.w;
        anBeyond[2] += v.y < -v.w;
        anBeyond[3] += v.y > v.w;
        anBeyond[4] += v.z < 0.0f;
    }
    // Only a full count of 8 rejects the box. With 3 corners at z < 0 and no full count, the box
    // is visible and needs clipping in z.
    for (int n : anBeyond)
        if (n == 8)
        {
            *pbNeedsZClip = false;
            return false;
        }
    *pbNeedsZClip = anBeyond[4] > 0;
    return true;
}

void YOLTTransform(YOLTVECTOR4f *pOut, const YOLTVECTOR4f *pIn, const YOLTMATRIXf *pMatrix)
{
    const float *m = pMatrix->f;
    // The input is copied first because pOut may be pIn: pOut->x is written before the other
    // components are worked out from the old x.
    const YOLTVECTOR4f v = *pIn;
    pOut->x = v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12];
    pOut->y = v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13];
    pOut->z = v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14];
    pOut->w = v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15];
}

void YOLTTransformBack(YOLTVECTOR4f *pOut, const YOLTVECTOR4f *pIn, const YOLTMATRIXf *pMatrix)
{
    // Row j: {in_j, m[j], m[4 + j], m[8 + j], m[12 + j]}, the equation sum over i of v_i m[4i + j] = in_j.
    const float *m = pMatrix->f;
    // The input is copied here and pOut is written after the solve, so both may be the same
    // vector.
    const float afIn[4] = {pIn->x, pIn->y, pIn->z, pIn->w};
    float aafRows[4][5];
    float *apRows[4];
    for (int j = 0; j < 4; ++j)
    {
        aafRows[j][0] = afIn[j];
        for (int i = 0; i < 4; ++i)
            aafRows[j][1 + i] = m[4 * i + j];
        apRows[j] = aafRows[j];
    }
    float afOut[4];
    // The solver takes an array of row pointers, which is why apRows stands beside the matrix
    // itself.
    YOLTMatrixLinearEqSolveF(afOut, apRows, 4);
    *pOut = {afOut[0], afOut[1], afOut[2], afOut[3]};
}

void YOLTTransformVec3Array(YOLTVECTOR4f *pOut, int nOutStride, const YOLTVECTOR3f *pIn, int nInStride,
                            const YOLTMATRIXf *pMatrix, int nCount)
{
    // Strides count bytes, so the walk uses byte pointers; the vectors may then sit inside larger
    // vertex records.
    unsigned char *pOutBytes = reinterpret_cast<unsigned char *>(pOut);
    const unsigned char *pInBytes = reinterpret_cast<const unsigned char *>(pIn);
    for (int i = 0; i < nCount; ++i)
    {
        const YOLTVECTOR3f v = Point3(pInBytes + size_t(i) * size_t(nInStride));
        const YOLTVECTOR4f v4 = {v.x, v.y, v.z, 1.0f};
        YOLTVECTOR4f r;
        YOLTTransform(&r, &v4, pMatrix);
        memcpy(pOutBytes + size_t(i) * size_t(nOutStride), &r, sizeof(r));
    }
}

void YOLTTransformArray(YOLTVECTOR3f *pOut, const YOLTVECTOR3f *pIn, int nCount, const YOLTMATRIXf *pMatrix, float fW)
{
    for (int i = 0; i < nCount; ++i)
    {
        // Element i is read in full before pOut[i] is written, which is what allows out to be in.
        // The resulting w is dropped without a division, so the function suits affine matrices,
        // not perspective ones.
        const YOLTVECTOR4f v4 = {pIn[i].x, pIn[i].y, pIn[i].z, fW};
        YOLTVECTOR4f r;
        YOLTTransform(&r, &v4, pMatrix);
        pOut[i] = {r.x, r.y, r.z};
    }
}

void YOLTTransformArrayBack(YOLTVECTOR3f *pOut, const YOLTVECTOR3f *pIn, int nCount, const YOLTMATRIXf *pMatrix)
{
    YOLTMATRIXf mInverse;
    // The identity is the fallback for a singular matrix: the points then pass through unchanged.
    YOLTMatrixIdentityF(mInverse);
    YOLTMatrixInverseF(mInverse, *pMatrix);
    YOLTTransformArray(pOut, pIn, nCount, &mInverse, 1.0f);
}

bool YOLTMiscCalculateIntersectionLinePlane(YOLTVECTOR3f *pOut, const float *pfPlane, const YOLTVECTOR3f *pP0,
                                            const YOLTVECTOR3f *pP1)
{
    const YOLTVECTOR3f d = {pP1->x - pP0->x, pP1->y - pP0->y, pP1->z - pP0->z};
    const float fDenominator = pfPlane[0] * d.x + pfPlane[1] * d.y + pfPlane[2] * d.z;
    // Only an exact zero counts as parallel, which includes p0 equal to p1. A nearly parallel line
    // still gives a point, possibly very far away.
    if (fDenominator == 0.0f)
        return false;
    // t is 0 at p0 and 1 at p1, and may lie outside that range. For the plane (0, 1, 0, -2) and a
    // line from y = 0 to y = 8, t = 2 / 8 = 0.25, which puts the point at y = 2.
    const float t = -(pfPlane[0] * pP0->x + pfPlane[1] * pP0->y + pfPlane[2] * pP0->z + pfPlane[3]) / fDenominator;
    *pOut = {pP0->x + t * d.x, pP0->y + t * d.y, pP0->z + t * d.z};
    return true;
}

// Finds which far corners lie below the plane and carries that part of the far quadrilateral back
// onto the plane along the eye rays. One corner below gives 3 points, two neighbours 4, three 5
// and all four 4, so pVertices needs room for 5 points at the given stride.
int YOLTMiscCalculateInfinitePlane(void *pVertices, int nStride, const YOLTVECTOR4f *pPlane, const YOLTMATRIXf *pMatrix,
                                   const YOLTVECTOR3f *pEye, float fDistance)
{
    const YOLTVECTOR4f &pl = *pPlane;
    if (PlaneSide(pl, *pEye) < 0.0f)
        return 0;

    // The far corners of the view, unprojected without division by w.
    const YOLTVECTOR4f avFar[4] = {{-1, -1, 1, 1}, {1, -1, 1, 1}, {1, 1, 1, 1}, {-1, 1, 1, 1}};
    YOLTVECTOR3f avCorner[4];
    bool abBelow[4];
    for (int i = 0; i < 4; ++i)
    {
        YOLTVECTOR4f r;
        YOLTTransform(&r, &avFar[i], pMatrix);
        avCorner[i] = {fDistance * r.x, fDistance * r.y, fDistance * r.z};
        abBelow[i] = PlaneSide(pl, avCorner[i]) < 0.0f;
    }

    // Around the loop: the eye ray's hit for a corner below, and the edge's hit where the loop crosses.
    const float afPlane[4] = {pl.x, pl.y, pl.z, pl.w};
    unsigned char *pOut = static_cast<unsigned char *>(pVertices);
    int nOut = 0;
    // Writes 12 bytes per point and leaves the rest of each stride alone. nOut moves on only after
    // a hit, so a parallel line leaves no gap in the output.
    auto emit = [&](const YOLTVECTOR3f &p0, const YOLTVECTOR3f &p1)
    {
        YOLTVECTOR3f v;
        if (YOLTMiscCalculateIntersectionLinePlane(&v, afPlane, &p0, &p1))
            memcpy(pOut + size_t(nOut++) * size_t(nStride), &v, sizeof(v));
    };
    for (int i = 0; i < 4; ++i)
    {
        // The remainder joins corner 3 to corner 0 and closes the loop.
        const int j = (i + 1) % 4;
        // The corner's own hit comes before the crossing on the edge that leaves it, which keeps
        // the points in order around the outline. With corners 0 and 1 below, the output is hit 0,
        // hit 1, the crossing of edge 1-2 and the crossing of edge 3-0.
        if (abBelow[i])
            emit(*pEye, avCorner[i]);
        if (abBelow[i] != abBelow[j])
            emit(avCorner[i], avCorner[j]);
    }
    return nOut;
}

float *YOLTCreateSkybox(float fScale, bool bAdjustUV, int nTextureSize, float **ppfVertices, float **ppfUVs)
{
    static const float kFaces[6][4][3] = {
        {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}, // z = -1
        {{1, 1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}},     // x = +1
        {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     // z = +1
        {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}}, // x = -1
        {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},     // y = +1
        {{-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}, // y = -1
    };
    // Texels kept off each edge against seams.
    const float kInsetTexels = 4.0f;
    // The texture size is used only when bAdjustUV is set and must then not be zero. A size of 256
    // gives a0 = 4 / 256 = 0.015625 and a1 = 0.984375.
    const float a0 = bAdjustUV ? kInsetTexels / float(nTextureSize) : 0.0f;
    const float a1 = bAdjustUV ? 1.0f - kInsetTexels / float(nTextureSize) : 1.0f;
    // Follows the vertex order of kFaces: the two top vertices take a1 as their second coordinate,
    // the two bottom ones a0.
    const float afUV[4][2] = {{a0, a1}, {a1, a1}, {a0, a0}, {a1, a0}};

    // 6 faces x 4 vertices x 3 floats make 72, and 6 x 4 x 2 make 48.
    float *pfVertices = new float[72];
    float *pfUVs = new float[48];
    for (int f = 0; f < 6; ++f)
        for (int v = 0; v < 4; ++v)
        {
            // Vertices lie face after face: face 2, vertex 1 is vertex 9, with its position from
            // float 27 and its texture coordinates from float 18.
            for (int c = 0; c < 3; ++c)
                pfVertices[(f * 4 + v) * 3 + c] = kFaces[f][v][c] * fScale;
            pfUVs[(f * 4 + v) * 2 + 0] = afUV[v][0];
            pfUVs[(f * 4 + v) * 2 + 1] = afUV[v][1];
        }
    *ppfVertices = pfVertices;
    *ppfUVs = pfUVs;
    // The same array as *ppfVertices, not a second one, so it must be freed once only.
    return pfVertices;
}

void YOLTDestroySkybox(float *pfVertices, float *pfUVs)
{
    delete[] pfVertices;
    delete[] pfUVs;
}

void BoundingBoxTransform(YOLTBOUNDINGBOX_TAG &out, const YOLTBOUNDINGBOX_TAG &in, const YOLTMat4 &m)
{
    // The local array keeps output and input apart, as YOLTTransformVec3Array requires, and so
    // lets out be in.
    YOLTVECTOR4f avCorners[8];
    YOLTTransformVec3Array(avCorners, sizeof(YOLTVECTOR4f), in.Point, sizeof(YOLTVECTOR3f), &m, 8);
    for (int i = 0; i < 8; ++i)
        out.Point[i] = {avCorners[i].x, avCorners[i].y, avCorners[i].z};
}

YOLTVec3 BoundingBoxCentre(const YOLTBOUNDINGBOX_TAG &box)
{
    YOLTVec3 v;
    // Each of the 8 corners weighs 1/8: a box from (0, 0, 0) to (2, 4, 6) gives (1, 2, 3).
    for (const YOLTVECTOR3f &p : box.Point)
        v += YOLTVec3(p) * 0.125f;
    return v;
}

float BoundingBoxRadius(const YOLTBOUNDINGBOX_TAG &box)
{
    // One corner can stand for all while the box is rectangular, as its corners are then equally
    // far from the centre. After a transform that shears the box, other corners may lie farther
    // out than corner 0.
    return (YOLTVec3(box.Point[0]) - BoundingBoxCentre(box)).length();
}
