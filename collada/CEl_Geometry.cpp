// CEl_Geometry: primitives into content nodes. Every triangle corner appends its own
// position, normal, colour and texture coordinates; the back end welds them later.
#include "CEl_Geometry.h"

#include <string>

#include "CEl_Material.h"
#include "CEl_Node.h"
#include "CEl_Skin.h"
#include "CEl_Triangles.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "X2MUtils.h"
#include "YOLExportConsole.h"

namespace
{
    bool IsPrimitive(const CDAEObject *p)
    {
        return p && (p->GetType() == DAE_TRIANGLES || p->GetType() == DAE_POLYLIST || p->GetType() == DAE_POLYGONS);
    }

    // One warning per fault of the primitive's inputs, and one for polygons it leaves out.
    void ReportInputFaults(const CEl_Triangles &primitive, const char *pszMesh)
    {
        for (const std::string &sFault : primitive.GetInputFaults())
            ProgressUpdate(0, "Warning: Mesh \"%s\", %s element: %s.", pszMesh, primitive.ElementName(),
                           sFault.c_str());
        if (primitive.GetDroppedPolygons() > 0)
            ProgressUpdate(0,
                           "Warning: Mesh \"%s\", %s element: the last %u polygons are dropped: its index list "
                           "does not hold their vertices.",
                           pszMesh, primitive.ElementName(), primitive.GetDroppedPolygons());
    }

    // The warning for a primitive that ended before its last triangle, with the reason its corner nEnd has no
    // position; nKept triangles were converted.
    void ReportLostTriangles(CEl_Triangles &primitive, const char *pszMesh, unsigned int nKept, unsigned int nEnd)
    {
        const std::string sFault = primitive.CornerFault(nEnd);
        if (nKept == 0)
            ProgressUpdate(0, "Warning: Mesh \"%s\", %s element: no geometry: %s.", pszMesh, primitive.ElementName(),
                           sFault.c_str());
        else
            ProgressUpdate(0,
                           "Warning: Mesh \"%s\", %s element: %u of %u triangles kept, corner %u has no position: %s.",
                           pszMesh, primitive.ElementName(), nKept, primitive.GetTriangleCount(), nEnd, sFault.c_str());
    }
} // namespace

bool CEl_Geometry::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (IsPrimitive(pChild))
        ++m_nPrimitives;
    else if (pChild->GetType() != DAE_SOURCE && pChild->GetType() != DAE_VERTICES)
        return false;
    return CDAEObject::AddChild(pChild);
}

int CEl_Geometry::GetMaterialID(CEl_Instance_material *pFirst, const char *pszSymbol)
{
    if (!pszSymbol)
        return -1;
    for (CDAEObject *p = pFirst; p; p = p->GetNext())
    {
        CEl_Instance_material *pInstance = DAECast<CEl_Instance_material>(p, DAE_INSTANCE_MATERIAL);
        if (pInstance && X2MStr::cmp(pInstance->GetSymbol(), pszSymbol) == 0)
            return pInstance->GetMaterial() ? pInstance->GetMaterial()->GetMEKID() : -1;
    }
    return -1;
}

bool CEl_Geometry::AddToNode(CEl_Triangles *pPrimitive, CNode *pNode, CEl_Instance_material *pFirstMaterial,
                             CEl_Vertex_weights *pWeights)
{
    if (!pPrimitive || !pNode)
        return true;
    X2MOptions &options = X2MHub::inst().GetExportOptionsCopy();
    const bool bSkin = pWeights && options.exportSkin;
    SModifier sSkin;
    sSkin.sName = "Skin";
    sSkin.nReserved = 0;
    sSkin.bEnabled = true;

    SGeomData &sGeom = pNode->sGeom;
    SMappingChannel asChannels[MAX_TEXCOORD_SETS];
    unsigned int nSets = 0;
    pPrimitive->GetReady();
    ReportInputFaults(*pPrimitive, pNode->sName.c_str());
    const unsigned int nTriangles = pPrimitive->GetTriangleCount();
    bool bEnded = false;
    unsigned int nKept = 0, nEndCorner = 0;
    for (unsigned int t = 0; t < nTriangles && !bEnded; ++t)
    {
        // Every face starts without indices: nothing is carried over from the previous one.
        SFace sFace = {{-1, -1, -1}, 0, {-1, -1, -1}, {-1, -1, -1}};
        CTriIdx asTri[MAX_TEXCOORD_SETS];
        for (CTriIdx &s : asTri)
            s = {{-1, -1, -1}};
        for (unsigned int c = 0; c < 3; ++c)
        {
            const unsigned int i = 3 * t + c;
            SVertex sVertex;
            if (!pPrimitive->GetVertex(i, sVertex))
            {
                bEnded = true;
                nEndCorner = i;
                break;
            }
            if (bSkin)
                pWeights->ApplyVertexWeights(pPrimitive->GetVertexIndex(i), sVertex, sSkin);
            if (t == 0)
                nSets = sVertex.nTexCoordCount;
            if (options.exportNormals)
            {
                if (sVertex.bHasNormal)
                {
                    sFace.nNormal[c] = int32_t(sGeom.vNormals.size());
                    YOLTVECTOR3f n = sVertex.vNormal;
                    X2MUtils::ConvertSpace(n);
                    YOLTMatrixVec3NormalizeF(n, n);
                    sGeom.vNormals.push_back(n);
                }
                else
                {
                    ProgressUpdate(0, "Disabling the export of normals as mesh '%s' has none.\n", pNode->sName.c_str());
                    options.exportNormals = false;
                }
            }
            if (options.exportVertexColor && sVertex.bHasColour)
            {
                sFace.nColour[c] = int32_t(sGeom.vColours.size());
                sGeom.vColours.push_back(sVertex.vColour);
            }
            if (options.exportMappingChannel)
            {
                for (unsigned int s = 0; s < nSets; ++s)
                {
                    asTri[s].nIdx[c] = int32_t(asChannels[s].vCoords.size());
                    asChannels[s].vCoords.push_back(sVertex.avTexCoord[s]);
                }
            }
            sFace.nPos[c] = int32_t(sGeom.vPositions.size());
            YOLTVECTOR3f p = sVertex.vPos;
            X2MUtils::ConvertSpace(p);
            sGeom.vPositions.push_back(p);
        }
        if (bEnded)
            break;
        ++nKept;
        sGeom.vFaces.push_back(sFace);
        if (options.exportMappingChannel)
            for (unsigned int s = 0; s < nSets; ++s)
                asChannels[s].vFaceIdx.push_back(asTri[s]);
    }

    if (nKept < nTriangles || (nTriangles == 0 && pPrimitive->GetDroppedPolygons() == 0))
        ReportLostTriangles(*pPrimitive, pNode->sName.c_str(), nKept, nEndCorner);

    if (options.exportMappingChannel)
        for (unsigned int s = 0; s < nSets; ++s)
            sGeom.vChannels.push_back(asChannels[s]);
    pNode->nMaterial = GetMaterialID(pFirstMaterial, pPrimitive->GetMaterialSymbol());
    if (bSkin)
    {
        const size_t nPositions = sGeom.vPositions.size();
        if (sSkin.vBoned.size() == nPositions)
            pNode->vModifiers.push_back(sSkin);
        else
            ProgressUpdate(0, "Warning: %s had %i (out of %i) vertices that are not affected by any bones.\n",
                           pNode->sName.c_str(), int(nPositions - sSkin.vBoned.size()), int(nPositions));
    }
    return true;
}

bool CEl_Geometry::AddToNode(CNode *pNode, CEl_Node *pElement, std::vector<CNode> *pNodes, CDAEObject *pFirstMaterial,
                             CEl_Vertex_weights *pWeights)
{
    if (!pNode || !pElement || !pNodes)
        return false;
    if (m_nPrimitives == 0)
    {
        ProgressUpdate(0, "Error: No supported geometry data found for mesh \"%s\".\n", pNode->sName.c_str());
        return false;
    }
    CEl_Instance_material *pMaterials = DAECast<CEl_Instance_material>(pFirstMaterial, DAE_INSTANCE_MATERIAL);

    // Submesh nodes are appended behind the node; it is addressed by position so that a
    // growing list cannot leave a stale reference.
    std::vector<CNode> &vNodes = *pNodes;
    const bool bInList = !vNodes.empty() && pNode >= vNodes.data() && pNode < vNodes.data() + vNodes.size();
    const size_t nNodeIndex = bInList ? size_t(pNode - vNodes.data()) : 0;
    std::vector<size_t> vTargets;
    if (m_nPrimitives > 1)
    {
        const CYOLTString sName = pNode->sName;
        const int32_t nParent = pNode->nId;
        ProgressUpdate(0, "Note: Splitting \"%s\" up into individual nodes as it is made up of %i meshes.\n",
                       sName.c_str(), m_nPrimitives);
        for (int j = 0; j < m_nPrimitives; ++j)
        {
            CNode sSubmesh;
            sSubmesh.sName = (std::string(sName.c_str()) + "-submesh" + std::to_string(j)).c_str();
            sSubmesh.nId = int32_t(vNodes.size());
            sSubmesh.nParentId = nParent;
            sSubmesh.nMaterial = -1;
            sSubmesh.eKind = YOLEXPORT_NODE_MESH;
            X2MUtils::SNodeTMToDefault(sSubmesh.sTM);
            pElement->GetSubmeshMEKIDs().push_back(sSubmesh.nId);
            vTargets.push_back(vNodes.size());
            vNodes.push_back(sSubmesh);
        }
        if (bInList)
            pNode = &vNodes[nNodeIndex];
    }

    size_t nTarget = 0;
    for (CDAEObject *pChild = GetFirstChild(); pChild; pChild = pChild->GetNext())
    {
        if (!IsPrimitive(pChild))
            continue;
        CNode *pTarget = m_nPrimitives > 1 ? &vNodes[vTargets[nTarget]] : pNode;
        AddToNode(static_cast<CEl_Triangles *>(pChild), pTarget, pMaterials, pWeights);
        ++nTarget;
    }
    if (m_nPrimitives == 1)
        pNode->eKind = YOLEXPORT_NODE_MESH;
    return true;
}
