// Single-precision geometry beside the tools library's maths: eight-corner bounding boxes and their
// visibility, transforms of vectors and arrays, the line-plane intersection, the visible part of an
// infinite plane and the geometry of a sky box. Matrices are row-vector matrices (v' = v x M).
#pragma once

#include "YOLTMaths.h"

// An axis-aligned box as its 8 corners: corner i has the maximum x when bit 2 of i is set, the maximum y
// for bit 1 and the maximum z for bit 0. Corner 0 is the minimum, corner 7 the maximum. A transformed box
// keeps the corner order (it may then no longer be axis-aligned).
struct YOLTBOUNDINGBOX_TAG
{
    YOLTVECTOR3f Point[8];
};

// The box of the minimum and maximum of each coordinate over nCount points; nCount is at least 1.
void YOLTBoundingBoxCompute(YOLTBOUNDINGBOX_TAG *pBox, const YOLTVECTOR3f *pPoints, int nCount);
// The same over points of 3 floats at pData + nOffset + k x nStride.
void YOLTBoundingBoxComputeInterleaved(YOLTBOUNDINGBOX_TAG *pBox, const unsigned char *pData, int nCount, int nOffset,
                                       int nStride);
// Whether any part of the box may be seen after transformation by m (the clip-space matrix): false when
// all 8 corners lie beyond one clip plane (x < -w, x > w, y < -w, y > w or z < 0). *pbNeedsZClip is true
// when the box is visible and some, not all, corners have z < 0.
bool YOLTBoundingBoxIsVisible(const YOLTBOUNDINGBOX_TAG *pBox, const YOLTMATRIXf *pMatrix, bool *pbNeedsZClip);

// out = in x m, all four components; out may be in.
void YOLTTransform(YOLTVECTOR4f *pOut, const YOLTVECTOR4f *pIn, const YOLTMATRIXf *pMatrix);
// The v with v x m = in, solved as four linear equations; m must be invertible.
void YOLTTransformBack(YOLTVECTOR4f *pOut, const YOLTVECTOR4f *pIn, const YOLTMATRIXf *pMatrix);
// For each of nCount vectors: out = (x, y, z, 1) x m; strides in bytes. Output and input may not overlap.
void YOLTTransformVec3Array(YOLTVECTOR4f *pOut, int nOutStride, const YOLTVECTOR3f *pIn, int nInStride,
                            const YOLTMATRIXf *pMatrix, int nCount);
// For each of nCount packed vectors: the first three components of (x, y, z, w) x m. w 1 moves points, w 0
// turns directions. out may be in.
void YOLTTransformArray(YOLTVECTOR3f *pOut, const YOLTVECTOR3f *pIn, int nCount, const YOLTMATRIXf *pMatrix, float fW);
// YOLTTransformArray by the inverse of m with w 1; a singular m copies the points.
void YOLTTransformArrayBack(YOLTVECTOR3f *pOut, const YOLTVECTOR3f *pIn, int nCount, const YOLTMATRIXf *pMatrix);

// The point where the line through p0 and p1 (not clipped to the segment) meets the plane a x + b y + c z
// + d = 0. False, with *pOut unchanged, for a line parallel to the plane.
bool YOLTMiscCalculateIntersectionLinePlane(YOLTVECTOR3f *pOut, const float *pfPlane, const YOLTVECTOR3f *pP0,
                                            const YOLTVECTOR3f *pP1);
// The visible part of the plane (a, b, c, d), unit normal (a, b, c), seen from the eye out to the far
// quadrilateral of the inverse view-projection m scaled by fDistance: 0 to 5 points of 3 floats written at
// pVertices + k x nStride bytes; returns their number (0 when the eye is below the plane).
int YOLTMiscCalculateInfinitePlane(void *pVertices, int nStride, const YOLTVECTOR4f *pPlane, const YOLTMATRIXf *pMatrix,
                                   const YOLTVECTOR3f *pEye, float fDistance);

// Sky box: 6 faces of 4 vertices (a two-triangle strip each: top-left, top-right, bottom-left, bottom-right
// seen from inside) on the cube of corners +-fScale; 72 vertex floats and 48 texture-coordinate floats.
// With bAdjustUV the coordinates keep 4 texels off the edges of an nTextureSize texture. Both arrays are
// made with new[] and belong to the caller (YOLTDestroySkybox); returns *ppfVertices.
float *YOLTCreateSkybox(float fScale, bool bAdjustUV, int nTextureSize, float **ppfVertices, float **ppfUVs);
// Frees both arrays; null pointers are allowed.
void YOLTDestroySkybox(float *pfVertices, float *pfUVs);

// Free functions of the scene's bounding geometry on the same boxes.

// Each output corner is the input corner transformed as a point (w 1); out may be in.
void BoundingBoxTransform(YOLTBOUNDINGBOX_TAG &out, const YOLTBOUNDINGBOX_TAG &in, const YOLTMat4 &m);
// The mean of the 8 corners.
YOLTVec3 BoundingBoxCentre(const YOLTBOUNDINGBOX_TAG &box);
// The distance from BoundingBoxCentre to corner 0.
float BoundingBoxRadius(const YOLTBOUNDINGBOX_TAG &box);
