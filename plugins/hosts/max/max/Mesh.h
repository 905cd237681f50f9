// Stand-in of the 3ds Max SDK's triangle mesh and its object: vertices, faces with smoothing groups and
// material numbers, map channels (1 and 2 hold texture coordinates), vertex colours with their colour
// faces, and the render normals the mesh builds per vertex and smoothing group.
#pragma once

#include <vector>

#include "max/Matrix3.h"
#include "max/Object.h"

namespace yolmax
{
    typedef unsigned short MtlID;
    typedef Point3 UVVert;
    typedef Point3 VertColor;

    class Face
    {
    public:
        DWORD v[3] = {0, 0, 0};
        DWORD smGroup = 0;
        MtlID getMatID() const { return m_nMatId; }
        void setMatID(MtlID n) { m_nMatId = n; }

    private:
        MtlID m_nMatId = 0;
    };

    // The corners of a face in a map channel or in the vertex colours.
    class TVFace
    {
    public:
        DWORD t[3] = {0, 0, 0};
    };

    // A normal of a vertex and the smoothing group it belongs to.
    class RNormal
    {
    public:
        RNormal() = default;
        RNormal(const Point3 &n, DWORD s) : m_vNormal(n), m_nSmGroup(s) {}
        const Point3 &getNormal() const { return m_vNormal; }
        DWORD getSmGroup() const { return m_nSmGroup; }

    private:
        Point3 m_vNormal;
        DWORD m_nSmGroup = 0;
    };

    // rFlags of a render vertex: the number of its normals, and whether its normal is specified.
    const DWORD NORCT_MASK = 0x000001ff;
    const DWORD SPECIFIED_NORMAL = 0x00004000;

    // The normals of a vertex: with SPECIFIED_NORMAL the specified one in rn; otherwise one normal
    // (rn) or several (ern, one per smoothing group), their count in rFlags & NORCT_MASK.
    class RVertex
    {
    public:
        DWORD rFlags = 0;
        RNormal rn;
        std::vector<RNormal> ern;
    };

    class Mesh
    {
    public:
        int getNumVerts() const { return int(m_vVerts.size()); }
        Point3 getVert(int i) const { return m_vVerts[size_t(i)]; }
        int getNumFaces() const { return int(m_vFaces.size()); }
        const Face &getFace(int i) const { return m_vFaces[size_t(i)]; }

        // Map channels: the number of map vertices (0 when the channel is empty), the vertices and
        // one TVFace per face. getNumTVerts is channel 1's count.
        int getNumMapVerts(int mp) const;
        const UVVert *mapVerts(int mp) const;
        const TVFace *mapFaces(int mp) const;
        int getNumTVerts() const { return getNumMapVerts(1); }

        // Vertex colours (0 when the mesh has none) and one colour face per face.
        int getNumVertCol() const { return int(m_vColours.size()); }
        const VertColor &getVertCol(int i) const { return m_vColours[size_t(i)]; }
        const TVFace &getVCFace(int i) const { return m_vColourFaces[size_t(i)]; }

        // Builds the face normals and each vertex's render normals: a vertex's faces are grouped by
        // their smoothing group (flat faces, group 0, belong to none), each group's normal the unit sum
        // of its faces' normals; a vertex given a normal explicitly has that one, specified.
        void buildNormals();
        Point3 getFaceNormal(int i) const { return m_vFaceNormals[size_t(i)]; }
        const RVertex &getRVert(int i) const { return m_vRVerts[size_t(i)]; }

        // For the host: the mesh's data. Map channel faces, colour faces and specified normals must
        // name existing entries; a channel's face list has one entry per face.
        std::vector<Point3> m_vVerts;
        std::vector<Face> m_vFaces;
        struct SChannel
        {
            int nChannel;
            std::vector<UVVert> vVerts;
            std::vector<TVFace> vFaces;
        };
        std::vector<SChannel> m_vChannels;
        std::vector<VertColor> m_vColours;
        std::vector<TVFace> m_vColourFaces;
        std::vector<std::pair<int, Point3>> m_vSpecified; // (vertex, normal)

    private:
        const SChannel *Channel(int mp) const;
        std::vector<Point3> m_vFaceNormals;
        std::vector<RVertex> m_vRVerts;
    };

    class TriObject : public Object
    {
    public:
        SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
        Class_ID ClassID() override { return triObjectClassID; }
        Mesh &GetMesh() { return mesh; }
        Mesh mesh;
    };
} // namespace yolmax
