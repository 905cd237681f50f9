// Meshes of the Maya scene walk: a mesh shape into a triangle soup of the node's geometry, every
// corner with its own position, normal, colour and texture coordinates, in the command's corner order.
#include <cmath>
#include <vector>

#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnMesh.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

#include "MayaExportCommand.h"
#include "MayaSceneDetail.h"
#include "YOLPluginCoordinates.h"

namespace
{
    // Every face gets the same value in its tag word, so that the back end may weld any of them.
    const int32_t kFaceTag = 0;

    // Scales to unit length; a zero vector stays zero.
    YOLTVECTOR3f Normalised(const YOLTVECTOR3f &v)
    {
        const float fLength = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
        return fLength > 0.0f ? YOLTVECTOR3f{v.x / fLength, v.y / fLength, v.z / fLength} : v;
    }

    // Maya's mark of a face vertex without a colour: the unset colour the caller passes, here none, so its default.
    // A set colour equal to it cannot be told from it.
    bool IsUnsetColour(const MColor &c)
    {
        const MColor kUnset(-1.0f, -1.0f, -1.0f, -1.0f);
        return c.r == kUnset.r && c.g == kUnset.g && c.b == kUnset.b && c.a == kUnset.a;
    }

    // The polygon's local vertex of a mesh vertex, found by its index (corners that share a position keep their
    // own UVs, normals and colours); 0 when the polygon has none.
    int LocalVertex(const MItMeshPolygon &it, int nMeshVertex)
    {
        const int nCount = int(it.polygonVertexCount());
        for (int n = 0; n < nCount; ++n)
            if (it.vertexIndex(n) == nMeshVertex)
                return n;
        return 0;
    }
} // namespace

MString mayascene::MeshPathName(const MObject &sTransform, const MObject &sMesh)
{
    return MFnDagNode(sTransform).fullPathName() + MString("|") + MFnDependencyNode(sMesh).name();
}

int MayaExportCommand::MayaMeshReader(const MObject &sMesh, const MObject &sTransform, int nParent, bool bOnTransform,
                                      int nPath)
{
    const MFnMesh sFn(sMesh);
    MDagPath sPath;
    sFn.getPath(sPath);

    // What this mesh has of what the options ask for.
    std::vector<MString> vSets;
    if (m_sOptions.exportMappingChannel)
    {
        MStringArray aNames;
        sFn.getUVSetNames(aNames);
        for (unsigned i = 0; i < aNames.length() && i < YOLEXPORT_MAX_UVW_SETS; ++i)
            if (sFn.numUVs(aNames[i]) != 0)
                vSets.push_back(aNames[i]);
    }
    MFloatVectorArray aNormals;
    const bool bNormals =
        m_sOptions.exportNormals && sFn.getNormals(aNormals, MSpace::kObject) && aNormals.length() > 0;
    MColorArray aColours;
    const bool bColours = m_sOptions.exportVertexColor && sFn.getVertexColors(aColours) && aColours.length() > 0;

    CNode sNode;
    sNode.nParentId = nParent;
    sNode.eKind = YOLEXPORT_NODE_MESH;
    PlaceShapeNode(sNode, sMesh, sTransform, bOnTransform);

    // The triangles, corner by corner.
    SGeomData &sGeom = sNode.sGeom;
    std::vector<SMappingChannel> vChannels(vSets.size());
    const bool bMirror = YOLTModelSpaceMirrors(m_sOptions.cS);
    int nUncoloured = 0;
    const int nBadPolygons = mayascene::WalkTriangles(
        sPath,
        [&](MItMeshPolygon &it, const MPointArray &aPoints, const MIntArray &aVertices)
        {
            SFace sFace;
            std::fill(std::begin(sFace.nPos), std::end(sFace.nPos), -1);
            std::fill(std::begin(sFace.nNormal), std::end(sFace.nNormal), -1);
            std::fill(std::begin(sFace.nColour), std::end(sFace.nColour), -1);
            sFace.nFaceTag = kFaceTag;
            std::vector<CTriIdx> vCoordinates(vSets.size());
            for (unsigned nCorner = 0; nCorner < 3; ++nCorner)
            {
                const int32_t nSlot = m_anCornerOrder[nCorner];
                const MPoint &p = aPoints[nCorner];
                const YOLTVECTOR3f vPosition = {float(p.x), float(p.y), float(bMirror ? -p.z : p.z)};
                const int32_t nPosition = int32_t(sGeom.vPositions.size());
                sFace.nPos[nSlot] = nPosition;
                const int nLocal = LocalVertex(it, aVertices[nCorner]);
                for (size_t nSet = 0; nSet < vSets.size(); ++nSet)
                {
                    float2 afUV = {0.0f, 0.0f};
                    it.getUV(nLocal, afUV, &vSets[nSet]);
                    vChannels[nSet].vCoords.push_back(YOLTVECTOR3f{afUV[0], afUV[1], 0.0f});
                    vCoordinates[nSet].nIdx[nSlot] = nPosition;
                }
                if (bNormals)
                {
                    MVector n;
                    it.getNormal(unsigned(nLocal), n, MSpace::kObject);
                    YOLTVECTOR3f v = Normalised(YOLTVECTOR3f{float(n.x), float(n.y), float(n.z)});
                    sFace.nNormal[nSlot] = int32_t(sGeom.vNormals.size());
                    if (bMirror)
                        v.z = -v.z;
                    sGeom.vNormals.push_back(Normalised(v));
                }
                if (bColours)
                {
                    // A face vertex the colour set leaves without a colour (Maya gives none, or its unset mark) is
                    // white, as a new colour is; every other value is the corner's colour, below 0 or above 1 too.
                    MColor c;
                    if (!it.getColor(c, nLocal) || IsUnsetColour(c))
                    {
                        c = MColor(1.0f, 1.0f, 1.0f, 1.0f);
                        ++nUncoloured;
                    }
                    sFace.nColour[nSlot] = int32_t(sGeom.vColours.size());
                    sGeom.vColours.push_back(YOLTVECTOR4f{c.r, c.g, c.b, c.a});
                }
                sGeom.vPositions.push_back(vPosition);
            }
            sGeom.vFaces.push_back(sFace);
            for (size_t nSet = 0; nSet < vSets.size(); ++nSet)
                vChannels[nSet].vFaceIdx.push_back(vCoordinates[nSet]);
        });
    sGeom.vChannels = std::move(vChannels);
    if (nBadPolygons > 0)
        ProgressUpdate(0, "Warning (%s): %d polygons have bad triangulation.", sNode.sName.c_str(), nBadPolygons);
    if (nUncoloured > 0)
        ProgressUpdate(0, "Warning (%s): %d triangle corners have no colour in its colour set; each is written white.",
                       sNode.sName.c_str(), nUncoloured);

    // The material of the instance under the transform being exported.
    if (m_sOptions.exportMaterials)
    {
        const MFnDagNode sMeshDag(sMesh);
        for (unsigned i = 0; i < sMeshDag.parentCount(); ++i)
            if (sMeshDag.parent(i) == sTransform)
            {
                sNode.nMaterial = MayaMaterialReader(i, sMesh);
                break;
            }
    }

    const int nIndex = AppendNode(sNode, bOnTransform ? sTransform : MObject());
    AddPathRecord(nPath, MFnDependencyNode(sMesh).name(), nIndex);
    return nIndex;
}
