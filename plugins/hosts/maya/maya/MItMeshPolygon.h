// MItMeshPolygon of the Maya stand-in: a mesh's polygons in order. A polygon is triangulated as a fan
// from its first vertex; its triangulation is valid when no triangle of the fan has zero area, and
// getTriangle fails for such a triangle. Positions and normals are in object space (kWorld fails).
// Local vertex numbers count a polygon's own vertices from 0.
#pragma once

#include <maya/MColor.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MVector.h>

class MItMeshPolygon
{
public:
    // Fails for anything but a mesh (and is then done).
    explicit MItMeshPolygon(const MDagPath &sPath, MStatus *pStatus = nullptr);
    explicit MItMeshPolygon(const MObject &sMesh, MStatus *pStatus = nullptr);

    bool isDone(MStatus *pStatus = nullptr) const;
    MStatus next();
    unsigned int index(MStatus *pStatus = nullptr) const;
    unsigned int polygonVertexCount(MStatus *pStatus = nullptr) const;
    // The mesh vertex of a local vertex; -1 with a failure past the polygon's vertices.
    int vertexIndex(int nLocal, MStatus *pStatus = nullptr) const;
    bool hasValidTriangulation(MStatus *pStatus = nullptr) const;
    MStatus numTriangles(int &nTriangles) const;
    // The triangle's three positions and mesh vertices.
    MStatus getTriangle(int nTriangle, MPointArray &aPoints, MIntArray &aVertices,
                        MSpace::Space eSpace = MSpace::kObject) const;
    MStatus getPoints(MPointArray &aPoints, MSpace::Space eSpace = MSpace::kObject) const;
    // The local vertex's UV in the set (the first set without one); fails when it has none.
    MStatus getUV(int nLocal, float2 &afUV, const MString *pSet = nullptr) const;
#if defined(YOL_MAYA_API_VERSION) && YOL_MAYA_API_VERSION >= 200800
    MStatus getNormal(unsigned int nLocal, MVector &vNormal, MSpace::Space eSpace = MSpace::kObject) const
    {
        return Normal(nLocal, vNormal, eSpace);
    }
#elif defined(YOL_MAYA_API_VERSION)
    MStatus getNormal(unsigned int nLocal, MVector &vNormal, MSpace::Space eSpace = MSpace::kObject)
    {
        return Normal(nLocal, vNormal, eSpace);
    }
#endif
    // The local vertex's colour; fails for a mesh without colours.
    MStatus getColor(MColor &sColour, int nLocal);

private:
    MStatus Normal(unsigned int nLocal, MVector &vNormal, MSpace::Space eSpace) const;
    // The mesh's face vertex of a local vertex, or -1.
    long FaceVertex(int nLocal) const;

    const SMayaNode *m_pMesh = nullptr;
    size_t m_nPolygon = 0;
};
