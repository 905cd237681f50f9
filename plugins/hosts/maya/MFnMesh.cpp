// Meshes and the polygon iterator of the Maya stand-in.
#include <maya/MFnMesh.h>
#include <maya/MItMeshPolygon.h>

#include "YOLMayaApi.h"

using namespace yolmaya;

namespace
{
    // Answers mesh queries for a whole node through MFnMesh and polygon by polygon through
    // MItMeshPolygon. Both read the same flat arrays: vPolygonStarts marks where each polygon's
    // corners begin, and the resulting face-vertex number indexes vertex numbers, normals, colours
    // and UVs. The iterator turns a local corner into that number with FaceVertex(), on which its
    // per-corner getters rest. Polygons are cut into triangles as a fan around their first corner.
    // Normals and points in world space are refused, since no transform is applied here.
    const TypeMask kMeshType = TypeBit(ENodeType::Mesh);

    const SMayaUVSet *FindSet(const SMayaMesh &sMesh, const MString *pSet)
    {
        // Without a name the first UV set is meant; a name that matches no set gives null instead
        // of falling back to it.
        if (!pSet)
            return sMesh.vUVSets.empty() ? nullptr : &sMesh.vUVSets[0];
        for (const SMayaUVSet &s : sMesh.vUVSets)
            if (s.sName == pSet->asChar())
                return &s;
        return nullptr;
    }

    // Whether the triangle of three points has zero area.
    bool Degenerate(const TMayaVec3 &a, const TMayaVec3 &b, const TMayaVec3 &c)
    {
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The area is zero when the cross product of two edges is zero in each component, as for
        // (0,0,0), (1,0,0), (2,0,0) or for two equal points. The comparison is exact, so a very
        // thin triangle still counts as valid.
        return u[1] * v[2] - u[2] * v[1] == 0.0 && u[2] * v[0] - u[0] * v[2] == 0.0 && u[0] * v[1] - u[1] * v[0] == 0.0;
    }

    MPoint PointOf(const TMayaVec3 &v)
    {
        return MPoint(v[0], v[1], v[2]);
    }

    const SMayaNode *MeshOf(const MObject &sObject)
    {
        const SMayaNode *p = NodeOf(sObject);
        return p && p->eType == ENodeType::Mesh ? p : nullptr;
    }
} // namespace

MFnMesh::MFnMesh(const MObject &sObject, MStatus *pStatus) : MFnDagNode(sObject, kMeshType, pStatus)
{
}

MFnMesh::MFnMesh(const MDagPath &sPath, MStatus *pStatus) : MFnDagNode(sPath, kMeshType, pStatus)
{
}

int MFnMesh::numVertices(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? int(p->sMesh.vPoints.size()) : 0;
}

int MFnMesh::numPolygons(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? int(p->sMesh.PolygonCount()) : 0;
}

MStatus MFnMesh::getUVSetNames(MStringArray &aNames) const
{
    aNames.clear();
    const SMayaNode *p = node();
    if (!p)
        return MS::kFailure;
    for (const SMayaUVSet &s : p->sMesh.vUVSets)
        aNames.append(s.sName);
    return MS::kSuccess;
}

int MFnMesh::numUVs(const MString &sSet, MStatus *pStatus) const
{
    const SMayaNode *p = node();
    const SMayaUVSet *pSet = p ? FindSet(p->sMesh, &sSet) : nullptr;
    // Counts the stored entries, which getUV() reads by face vertex, so corners that share a
    // coordinate are counted separately.
    return Result(pSet != nullptr, pStatus, pSet ? int(pSet->vUVs.size()) : 0);
}

MStatus MFnMesh::getNormals(MFloatVectorArray &aNormals, MSpace::Space eSpace) const
{
    aNormals.clear();
    const SMayaNode *p = node();
    if (!p || eSpace == MSpace::kWorld)
        return MS::kFailure;
    std::array<float, 3> v;
    // Stops at the first face vertex without a normal and still succeeds, so callers must check
    // the length of the array. Entry n belongs to face vertex n.
    for (size_t n = 0; n < p->sMesh.vFaceVertices.size() && p->sMesh.Normal(n, v); ++n)
        aNormals.append(MFloatVector(v[0], v[1], v[2]));
    return MS::kSuccess;
}

MStatus MFnMesh::VertexColours(MColorArray &aColours, const MString *pColourSet, const MColor *pUnset) const
{
    aColours.clear();
    const SMayaNode *p = node();
    // Only the unnamed colour set exists here: a null or empty name is accepted, any other fails.
    if (!p || (pColourSet && pColourSet->length() > 0))
        return MS::kFailure;
    const SMayaMesh &m = p->sMesh;
    // A mesh without colours succeeds with an empty array and is not filled with the unset colour.
    if (m.vColours.empty())
        return MS::kSuccess;
    aColours.setLength(unsigned(m.vPoints.size()));
    std::vector<bool> vSet(m.vPoints.size(), false);
    for (size_t n = 0; n < m.vFaceVertices.size(); ++n)
    {
        const size_t nVertex = size_t(m.vFaceVertices[n]);
        // The first coloured corner of a vertex decides its colour. With faces 0 1 2 and 0 2 3,
        // vertex 0 is at corners 0 and 3; corner 3 counts only if corner 0 is marked uncoloured.
        // The marks may be fewer than the corners, and a corner beyond them counts as coloured.
        if (vSet[nVertex] || (n < m.vUncoloured.size() && m.vUncoloured[n]))
            continue;
        vSet[nVertex] = true;
        const std::array<float, 4> &c = m.vColours[n];
        aColours[unsigned(nVertex)] = MColor(c[0], c[1], c[2], c[3]);
    }
    const MColor sUnset = pUnset ? *pUnset : MColor(-1.0f, -1.0f, -1.0f, -1.0f);
    for (size_t n = 0; n < vSet.size(); ++n)
        if (!vSet[n])
            aColours[unsigned(n)] = sUnset;
    return MS::kSuccess;
}

MStatus MFnMesh::getConnectedShaders(unsigned int nInstance, MObjectArray &aShaders, MIntArray &aIndices) const
{
    aShaders.clear();
    aIndices.clear();
    const SMayaNode *p = node();
    // The instance is checked against the number of parents but does not change the result,
    // because the mesh holds one shading group for its instances.
    if (!p || nInstance >= parentCount())
        return MS::kFailure;
    const int nGroup = p->sMesh.nShadingGroup;
    if (nGroup >= 0)
        aShaders.append(ObjectOf(p->pScene->Node(nGroup)));
    aIndices.setLength(unsigned(p->sMesh.PolygonCount()));
    // The values index aShaders, which has at most one entry: 0 for the group, -1 for a polygon
    // without a shader.
    for (unsigned n = 0; n < aIndices.length(); ++n)
        aIndices[n] = nGroup >= 0 ? 0 : -1;
    return MS::kSuccess;
}

MItMeshPolygon::MItMeshPolygon(const MDagPath &sPath, MStatus *pStatus) : m_pMesh(MeshOf(sPath.node()))
{
    // Called for the status alone; the value it returns is dropped.
    Result(m_pMesh != nullptr, pStatus, 0);
}

MItMeshPolygon::MItMeshPolygon(const MObject &sMesh, MStatus *pStatus) : m_pMesh(MeshOf(sMesh))
{
    Result(m_pMesh != nullptr, pStatus, 0);
}

bool MItMeshPolygon::isDone(MStatus *pStatus) const
{
    // An iterator without a mesh counts as done, so the methods that test isDone() first never
    // reach the null pointer.
    return Result(true, pStatus, !m_pMesh || m_nPolygon >= m_pMesh->sMesh.PolygonCount());
}

MStatus MItMeshPolygon::next()
{
    if (isDone())
        return MS::kFailure;
    ++m_nPolygon;
    return MS::kSuccess;
}

unsigned int MItMeshPolygon::index(MStatus *pStatus) const
{
    return Result(!isDone(), pStatus, unsigned(m_nPolygon));
}

unsigned int MItMeshPolygon::polygonVertexCount(MStatus *pStatus) const
{
    if (isDone())
        return Result(false, pStatus, 0u);
    const std::vector<size_t> &v = m_pMesh->sMesh.vPolygonStarts;
    // The starts have one entry more than there are polygons, so the last polygon has an end too:
    // with starts 0, 3, 7, polygon 1 has 7 - 3 = 4 corners.
    return Result(true, pStatus, unsigned(v[m_nPolygon + 1] - v[m_nPolygon]));
}

// Gives the face-vertex number of a local corner, or -1 when the iterator is done or the corner
// does not exist. With starts 0, 3, 7, corner 2 of polygon 1 is number 5.
long MItMeshPolygon::FaceVertex(int nLocal) const
{
    if (isDone() || nLocal < 0 || unsigned(nLocal) >= polygonVertexCount())
        return -1;
    return long(m_pMesh->sMesh.vPolygonStarts[m_nPolygon]) + nLocal;
}

int MItMeshPolygon::vertexIndex(int nLocal, MStatus *pStatus) const
{
    const long n = FaceVertex(nLocal);
    return Result(n >= 0, pStatus, n >= 0 ? m_pMesh->sMesh.vFaceVertices[size_t(n)] : -1);
}

bool MItMeshPolygon::hasValidTriangulation(MStatus *pStatus) const
{
    const unsigned nCount = polygonVertexCount();
    // A finished iterator has a count of 0 and fails here; a polygon of one or two corners
    // succeeds with the answer false.
    if (nCount < 3)
        return Result(!isDone(), pStatus, false);
    const SMayaMesh &m = m_pMesh->sMesh;
    const auto point = [&](int nLocal) { return m.vPoints[size_t(vertexIndex(nLocal))]; };
    // Tests the same fan that getTriangle() hands out: five corners give 0 1 2, 0 2 3 and 0 3 4.
    // One triangle without area makes the whole triangulation invalid.
    for (unsigned n = 1; n + 1 < nCount; ++n)
        if (Degenerate(point(0), point(int(n)), point(int(n + 1))))
            return Result(true, pStatus, false);
    return Result(true, pStatus, true);
}

MStatus MItMeshPolygon::numTriangles(int &nTriangles) const
{
    const unsigned nCount = polygonVertexCount();
    nTriangles = nCount >= 3 ? int(nCount) - 2 : 0;
    return Status(!isDone());
}

MStatus MItMeshPolygon::getTriangle(int nTriangle, MPointArray &aPoints, MIntArray &aVertices,
                                    MSpace::Space eSpace) const
{
    aPoints.clear();
    aVertices.clear();
    int nTriangles = 0;
    // A finished iterator gives 0 triangles, so the range check below refuses it before the mesh
    // is touched.
    numTriangles(nTriangles);
    if (nTriangle < 0 || nTriangle >= nTriangles || eSpace == MSpace::kWorld)
        return MS::kFailure;
    const SMayaMesh &m = m_pMesh->sMesh;
    // Triangle 1 of a quad is made of corners 0, 2 and 3.
    const int anLocal[3] = {0, nTriangle + 1, nTriangle + 2};
    for (int nLocal : anLocal)
    {
        aVertices.append(vertexIndex(nLocal));
        aPoints.append(PointOf(m.vPoints[size_t(aVertices[aVertices.length() - 1])]));
    }
    const auto back = [&](unsigned n) { return m.vPoints[size_t(aVertices[n])]; };
    // A triangle without area fails, but its points and vertices have been filled in by then.
    return Status(!Degenerate(back(0), back(1), back(2)));
}

MStatus MItMeshPolygon::getPoints(MPointArray &aPoints, MSpace::Space eSpace) const
{
    aPoints.clear();
    if (isDone() || eSpace == MSpace::kWorld)
        return MS::kFailure;
    for (unsigned n = 0; n < polygonVertexCount(); ++n)
        aPoints.append(PointOf(m_pMesh->sMesh.vPoints[size_t(vertexIndex(int(n)))]));
    return MS::kSuccess;
}

MStatus MItMeshPolygon::getUV(int nLocal, float2 &afUV, const MString *pSet) const
{
    const long n = FaceVertex(nLocal);
    const SMayaUVSet *p = n >= 0 ? FindSet(m_pMesh->sMesh, pSet) : nullptr;
    // A UV set may hold fewer entries than the mesh has corners; a corner beyond them fails and
    // afUV is left alone.
    if (!p || size_t(n) >= p->vUVs.size())
        return MS::kFailure;
    afUV[0] = p->vUVs[size_t(n)][0];
    afUV[1] = p->vUVs[size_t(n)][1];
    return MS::kSuccess;
}

MStatus MItMeshPolygon::Normal(unsigned int nLocal, MVector &vNormal, MSpace::Space eSpace) const
{
    const long n = FaceVertex(int(nLocal));
    std::array<float, 3> v;
    // The tests run in this order because a negative n, which also covers a missing mesh, must be
    // caught before the mesh is read.
    if (n < 0 || eSpace == MSpace::kWorld || !m_pMesh->sMesh.Normal(size_t(n), v))
        return MS::kFailure;
    vNormal = MVector(v[0], v[1], v[2]);
    return MS::kSuccess;
}

MStatus MItMeshPolygon::getColor(MColor &sColour, int nLocal)
{
    const long n = FaceVertex(nLocal);
    const SMayaMesh &m = m_pMesh->sMesh;
    if (n < 0 || size_t(n) >= m.vColours.size() || (size_t(n) < m.vUncoloured.size() && m.vUncoloured[size_t(n)]))
        return MS::kFailure;
    const std::array<float, 4> &c = m_pMesh->sMesh.vColours[size_t(n)];
    sColour = MColor(c[0], c[1], c[2], c[3]);
    return MS::kSuccess;
}
