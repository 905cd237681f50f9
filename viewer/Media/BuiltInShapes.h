// Triangle meshes of the built-in models: grid surfaces wound by an outward direction, flat polygons,
// and the shapes made of them (cylinder, cone, sphere, box, pyramid, rounded box, plane, quad, torus,
// torus knot, lathed and swept bodies, the teapot). Used by the generator at build time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "YOLTMaths.h"

struct SShapeVertex
{
    YOLTVec3 vPosition;
    YOLTVec3 vNormal; // unit length
    float afUV[2];
};

// An indexed triangle list, each triangle counter-clockwise seen from outside.
class CShape
{
public:
    using FPoint = std::function<YOLTVec3(float u, float v)>;

    // The grid of (nU + 1) x (nV + 1) points fPosition(u, v) over [0, 1] x [0, 1], texture coordinates (u, v),
    // normals fOutward(u, v) normalised. Each triangle faces the side its corners' outward directions name;
    // triangles with two coinciding corners are left out.
    void AddSurface(const FPoint &fPosition, const FPoint &fOutward, int nU, int nV);
    // A flat convex polygon facing vOutward, as a fan from its first corner; planar texture coordinates.
    void AddPolygon(const std::vector<YOLTVec3> &vCorners, const YOLTVec3 &vOutward);
    void Append(const CShape &other);

    const std::vector<SShapeVertex> &Vertices() const { return m_vVertices; }
    const std::vector<uint16_t> &Indices() const { return m_vIndices; }
    // Extent of the positions.
    void Extent(YOLTVec3 &vMin, YOLTVec3 &vMax) const;

private:
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c, const YOLTVec3 &vOutward);

    std::vector<SShapeVertex> m_vVertices;
    std::vector<uint16_t> m_vIndices;
};

// A point of a curve with the tube radius there.
struct SCurvePoint
{
    YOLTVec3 vPoint;
    float fRadius;
};

// Closed cylinder about the y axis from y0 to y1.
CShape Cylinder(float fRadius, float fY0, float fY1, int nSides);
// Cone about the y axis: a closed base at yBase, the tip at yTip.
CShape Cone(float fBaseRadius, float fYBase, float fYTip, int nSides);
CShape Sphere(const YOLTVec3 &vCentre, float fRadius, int nSlices, int nStacks);
// Flat-faced box.
CShape Box(const YOLTVec3 &vMin, const YOLTVec3 &vMax);
// Pyramid with a square base of half side fHalf at y fYBase and its apex on the y axis at fYApex.
CShape Pyramid(float fHalf, float fYBase, float fYApex);
// Box of half sides vHalf whose edges and corners are rounded with radius fRadius, nRound steps per round.
CShape RoundedBox(const YOLTVec3 &vHalf, float fRadius, int nRound);
// Flat grid in the x-z plane facing +y, nCells x nCells quads.
CShape Grid(float fWidth, float fDepth, int nCells);
// Square in the x-y plane facing +z.
CShape Quad(float fSide);
// Torus about the y axis.
CShape Torus(float fRadius, float fTubeRadius, int nRing, int nTube);
// (p, q) torus knot swept by a tube.
CShape TorusKnot(int p, int q, float fRadius, float fTubeRadius, int nAlong, int nAround);
// Surface of revolution about the y axis of a profile of (r, y) points, smoothed through them.
CShape Lathe(const std::vector<YOLTVec3> &vProfile, int nSamples, int nSides);
// Open tube along a curve through the points, its radius varying with them.
CShape Tube(const std::vector<SCurvePoint> &vCurve, int nSamples, int nSides);
// Body and lid lathed, spout and handle swept.
CShape Teapot();
