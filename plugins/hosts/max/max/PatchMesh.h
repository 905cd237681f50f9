// Stand-in of the 3ds Max SDK's patch mesh and its object: triangular and quadrilateral Bezier patches
// naming their corner vertices, edge vectors and interior vectors, the mesh steps, and map channel 1's
// texture corners per patch.
#pragma once

#include <vector>

#include "max/Matrix3.h"
#include "max/Object.h"

namespace yolmax
{
    const int PATCH_TRI = 3;
    const int PATCH_QUAD = 4;

    // A triangle uses v[0..2], vec[0..5] and interior[0..2]; a quadrilateral all four, eight and four.
    class Patch
    {
    public:
        int type = PATCH_QUAD;
        int v[4] = {0, 0, 0, 0};
        int vec[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        int interior[4] = {0, 0, 0, 0};
    };

    class PatchVert
    {
    public:
        Point3 p;
    };

    class PatchVec
    {
    public:
        Point3 p;
    };

    // The texture vertices of a patch's corners, tv[i] for v[i].
    class TVPatch
    {
    public:
        DWORD tv[4] = {0, 0, 0, 0};
    };

    class PatchMesh
    {
    public:
        int getNumPatches() const { return int(patches.size()); }
        int getNumVerts() const { return int(verts.size()); }
        int getNumVecs() const { return int(vecs.size()); }
        int GetMeshSteps() const { return m_nSteps; }
        // Map channel 1 only: its vertex count (0: none), vertices and one TVPatch per patch; other
        // channels are empty.
        int getNumMapVerts(int mp) const { return mp == 1 ? int(m_vMapVerts.size()) : 0; }
        const Point3 *mapVerts(int mp) const { return mp == 1 && !m_vMapVerts.empty() ? m_vMapVerts.data() : nullptr; }
        const TVPatch *mapPatches(int mp) const
        {
            return mp == 1 && !m_vMapPatches.empty() ? m_vMapPatches.data() : nullptr;
        }

        std::vector<Patch> patches;
        std::vector<PatchVert> verts;
        std::vector<PatchVec> vecs;

        // For the host.
        int m_nSteps = 5;
        std::vector<Point3> m_vMapVerts;
        std::vector<TVPatch> m_vMapPatches;
    };

    class PatchObject : public Object
    {
    public:
        SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
        Class_ID ClassID() override { return patchObjectClassID; }
        // A patch object also becomes a triangle mesh: the triangles of its patches' corners (a
        // quadrilateral gives corners 0, 1, 2 and 0, 2, 3), without subdivision.
        int CanConvertToType(Class_ID cid) override { return cid == patchObjectClassID || cid == triObjectClassID; }
        Object *ConvertToType(TimeValue t, Class_ID cid) override;
        PatchMesh patch;
    };
} // namespace yolmax
