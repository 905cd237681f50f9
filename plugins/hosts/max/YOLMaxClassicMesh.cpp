// The 3ds Max stand-in's classic triangle mesh: map channels, and face and render normals built per
// smoothing group; the triangle mesh of a patch object.
#include <algorithm>

#include "max/Mesh.h"
#include "max/PatchMesh.h"

namespace yolmax
{
    // The shared lookup behind the three map accessors. A channel whose vertex list is empty
    // counts as absent, so its vertices, faces and count agree: null, null and 0.
    const Mesh::SChannel *Mesh::Channel(int mp) const
    {
        for (const SChannel &c : m_vChannels)
            if (c.nChannel == mp && !c.vVerts.empty())
                return &c;
        return nullptr;
    }

    int Mesh::getNumMapVerts(int mp) const
    {
        const SChannel *p = Channel(mp);
        return p ? int(p->vVerts.size()) : 0;
    }

    const UVVert *Mesh::mapVerts(int mp) const
    {
        const SChannel *p = Channel(mp);
        return p ? p->vVerts.data() : nullptr;
    }

    // Null also when the channel has vertices but no faces, so a caller has to test this pointer
    // separately from mapVerts.
    const TVFace *Mesh::mapFaces(int mp) const
    {
        const SChannel *p = Channel(mp);
        return p && !p->vFaces.empty() ? p->vFaces.data() : nullptr;
    }

    // Recomputes face normals, then render normals, from scratch, so it can be run again after the
    // mesh has changed. The vertex indices of the faces must lie within m_vVerts; they are not
    // checked here.
    void Mesh::buildNormals()
    {
        m_vFaceNormals.assign(m_vFaces.size(), Point3());
        for (size_t f = 0; f < m_vFaces.size(); ++f)
        {
            const Face &face = m_vFaces[f];
            const Point3 a = m_vVerts[face.v[0]], b = m_vVerts[face.v[1]], c = m_vVerts[face.v[2]];
            // The normal follows the corner order: counter-clockwise corners (0,0,0), (1,0,0),
            // (0,1,0) give (0,0,1). Having unit length, each face weighs the same in the sums
            // below, whatever its area.
            m_vFaceNormals[f] = CrossProd(b - a, c - a).Normalize();
        }
        // Per vertex, the sum of its faces' normals for each smoothing group in order of appearance.
        std::vector<std::vector<RNormal>> vGroups(m_vVerts.size());
        for (size_t f = 0; f < m_vFaces.size(); ++f)
        {
            const Face &face = m_vFaces[f];
            // A face without a smoothing group adds nothing to its vertices; its face normal is
            // the one to use.
            if (face.smGroup == 0)
                continue;
            for (DWORD v : face.v)
            {
                std::vector<RNormal> &vNormals = vGroups[v];
                // Groups are compared as whole masks, not bit by bit: faces with masks 1 and 3
                // keep separate normals at a shared vertex.
                auto it = std::find_if(vNormals.begin(), vNormals.end(),
                                       [&face](const RNormal &r) { return r.getSmGroup() == face.smGroup; });
                if (it == vNormals.end())
                    vNormals.emplace_back(m_vFaceNormals[f], face.smGroup);
                else
                    *it = RNormal(it->getNormal() + m_vFaceNormals[f], face.smGroup);
            }
        }
        m_vRVerts.assign(m_vVerts.size(), RVertex());
        for (size_t v = 0; v < m_vVerts.size(); ++v)
        {
            RVertex &r = m_vRVerts[v];
            std::vector<RNormal> &vNormals = vGroups[v];
            for (RNormal &n : vNormals)
                n = RNormal(n.getNormal().Normalize(), n.getSmGroup());
            // The low bits of rFlags hold the number of normals, which tells a reader where to
            // look: one is in rn, several are in ern, and with 0 neither is filled.
            r.rFlags = DWORD(vNormals.size()) & NORCT_MASK;
            if (vNormals.size() == 1)
                r.rn = vNormals[0];
            else if (vNormals.size() > 1)
                r.ern = vNormals;
        }
        // Runs last because a specified normal replaces whatever the smoothing groups gave: the
        // flag is set, the count becomes 1 and the list is emptied.
        for (const auto &s : m_vSpecified)
        {
            RVertex &r = m_vRVerts[size_t(s.first)];
            r.rFlags = SPECIFIED_NORMAL | 1;
            r.rn = RNormal(s.second, 0);
            r.ern.clear();
        }
    }

    // Makes a new triangle object from the patch corners alone; the curve vectors and steps play
    // no part. The object is not kept here, so it falls to the caller to release it, as usual in
    // 3ds Max when a conversion returns another object.
    Object *PatchObject::ConvertToType(TimeValue t, Class_ID cid)
    {
        if (cid != triObjectClassID)
            return Object::ConvertToType(t, cid);
        TriObject *p = new TriObject;
        Mesh &m = p->mesh;
        for (const PatchVert &v : patch.verts)
            m.m_vVerts.push_back(v.p);
        for (const Patch &s : patch.patches)
        {
            // Corner positions of the triangles: a quad patch with corners 4, 5, 6, 7 gives 4, 5,
            // 6 and 4, 6, 7, in the same winding, and a triangular patch uses the first row only.
            const int aCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (int k = 0; k < (s.type == PATCH_QUAD ? 2 : 1); ++k)
            {
                Face f;
                for (int i = 0; i < 3; ++i)
                    f.v[i] = DWORD(s.v[aCorners[k][i]]);
                // One common group makes buildNormals smooth across the whole surface.
                f.smGroup = 1;
                m.m_vFaces.push_back(f);
            }
        }
        return p;
    }
} // namespace yolmax
