// CEl_Geometry: primitives into content nodes. Every triangle corner appends its own
// position, normal, colour and texture coordinates; the back end welds them later.
#include "CEl_Geometry.h"

#include <cmath>
#include <string>

#include "CEl_Material.h"
#include "CEl_Node.h"
#include "CEl_Skin.h"
#include "CEl_Triangles.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "X2MUtils.h"
#include "CEl_Array.h"
#include "YOLExportConsole.h"
#include "YOLTPrintable.h"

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
                           YOLTPrintableText(sFault).c_str());
        if (primitive.GetDroppedPolygons() > 0)
            ProgressUpdate(0,
                           "Warning: Mesh \"%s\", %s element: the last %u polygons are dropped: its index list "
                           "does not hold their vertices.",
                           pszMesh, primitive.ElementName(), primitive.GetDroppedPolygons());
    }

    // The primitive kinds that are not converted, in the order of CEl_Geometry's count.
    const struct
    {
        EElementType eType;
        const char *pszName;
    } kUnsupported[] = {
        {DAE_LINES, "lines"}, {DAE_LINESTRIPS, "linestrips"}, {DAE_TRIFANS, "trifans"}, {DAE_TRISTRIPS, "tristrips"}};

    // The primitives of the geometry as a list ("2 tristrips, 1 lines"), empty without any.
    std::string PrimitiveList(const unsigned int anUnsupported[4])
    {
        std::string s;
        for (size_t k = 0; k < 4; ++k)
            if (anUnsupported[k] > 0)
                s += (s.empty() ? "" : ", ") + std::to_string(anUnsupported[k]) + " " + kUnsupported[k].pszName;
        return s;
    }

    bool IsFinite(const YOLTVec3 &v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    // The warning for a primitive that ended before its last triangle, with the reason its corner nEnd has no
    // position; nKept triangles were converted.
    void ReportLostTriangles(CEl_Triangles &primitive, const char *pszMesh, unsigned int nKept, unsigned int nEnd)
    {
        // The reason quotes names from the document.
        const std::string sFault = YOLTPrintableText(primitive.CornerFault(nEnd));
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
    for (size_t k = 0; k < 4; ++k)
        if (pChild->GetType() == kUnsupported[k].eType)
        {
            ++m_anUnsupported[k];
            return false;
        }
    if (IsPrimitive(pChild))
        ++m_nPrimitives;
    else if (pChild->GetType() != DAE_SOURCE && pChild->GetType() != DAE_VERTICES)
        return false;
    return CDAEObject::AddChild(pChild);
}

bool CEl_Geometry::Init(CDAEObjectManager *pManager)
{
    for (CDAEObject *pSource = GetFirstChild(); pSource; pSource = pSource->GetNext())
        if (pSource->GetType() == DAE_SOURCE)
            for (CDAEObject *pArray = pSource->GetFirstChild(); pArray; pArray = pArray->GetNext())
                if (CEl_Float_array *pFloats = DAECast<CEl_Float_array>(pArray, DAE_FLOAT_ARRAY))
                    pFloats->SetOwnerMesh(MeshName());
    return CDAEObject::Init(pManager);
}

const char *CEl_Geometry::MeshName() const
{
    if (GetName())
        return GetName();
    return GetID() ? GetID() : "";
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
    const std::string sMesh = YOLTPrintableText(MeshName());
    ReportInputFaults(*pPrimitive, sMesh.c_str());
    const unsigned int nTriangles = pPrimitive->GetTriangleCount();
    bool bEnded = false;
    unsigned int nKept = 0, nEndCorner = 0, nNotFinite = 0;
    for (unsigned int t = 0; t < nTriangles && !bEnded; ++t)
    {
        // The three corners are read first: a triangle is kept or left out whole.
        SVertex asCorners[3];
        for (unsigned int c = 0; c < 3 && !bEnded; ++c)
        {
            if (!pPrimitive->GetVertex(3 * t + c, asCorners[c]))
            {
                bEnded = true;
                nEndCorner = 3 * t + c;
            }
        }
        if (bEnded)
            break;
        if (!IsFinite(asCorners[0].vPos) || !IsFinite(asCorners[1].vPos) || !IsFinite(asCorners[2].vPos))
        {
            ++nNotFinite;
            continue;
        }
        // Every face starts without indices: nothing is carried over from the previous one.
        SFace sFace = {{-1, -1, -1}, 0, {-1, -1, -1}, {-1, -1, -1}};
        CTriIdx asTri[MAX_TEXCOORD_SETS];
        for (CTriIdx &s : asTri)
            s = {{-1, -1, -1}};
        for (unsigned int c = 0; c < 3; ++c)
        {
            SVertex &sVertex = asCorners[c];
            if (bSkin)
                pWeights->ApplyVertexWeights(pPrimitive->GetVertexIndex(3 * t + c), sVertex, sSkin);
            if (nKept == 0)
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
                    ProgressUpdate(0, "Disabling the export of normals as mesh '%s' has none.\n",
                                   YOLTPrintableText(pNode->sName.c_str()).c_str());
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
        ++nKept;
        sGeom.vFaces.push_back(sFace);
        if (options.exportMappingChannel)
            for (unsigned int s = 0; s < nSets; ++s)
                asChannels[s].vFaceIdx.push_back(asTri[s]);
    }

    if (nNotFinite > 0)
        ProgressUpdate(0,
                       "Warning: Mesh \"%s\", %s element: %u of %u triangles are left out: a position is not a "
                       "finite number.",
                       sMesh.c_str(), pPrimitive->ElementName(), nNotFinite, nTriangles);
    if (bEnded || (nTriangles == 0 && pPrimitive->GetDroppedPolygons() == 0))
        ReportLostTriangles(*pPrimitive, sMesh.c_str(), nKept, nEndCorner);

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
                           YOLTPrintableText(pNode->sName.c_str()).c_str(), int(nPositions - sSkin.vBoned.size()),
                           int(nPositions));
    }
    return true;
}

bool CEl_Geometry::AddToNode(CNode *pNode, CEl_Node *pElement, std::vector<CNode> *pNodes, CDAEObject *pFirstMaterial,
                             CEl_Vertex_weights *pWeights)
{
    if (!pNode || !pElement || !pNodes)
        return false;
    const std::string sMesh = YOLTPrintableText(MeshName());
    const std::string sUnsupported = PrimitiveList(m_anUnsupported);
    if (m_nPrimitives == 0)
    {
        X2MHub::inst().ReportError("No supported geometry data found for mesh \"%s\": %s.", sMesh.c_str(),
                                   sUnsupported.empty()
                                       ? "it has no primitives"
                                       : ("it has " + sUnsupported + ", which are not converted").c_str());
        return false;
    }
    for (size_t k = 0; k < 4; ++k)
        if (m_anUnsupported[k] > 0)
            ProgressUpdate(0, "Warning: Mesh \"%s\": %s are not converted (%u element%s left out).", sMesh.c_str(),
                           kUnsupported[k].pszName, m_anUnsupported[k], m_anUnsupported[k] == 1 ? "" : "s");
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
                       YOLTPrintableText(sName.c_str()).c_str(), m_nPrimitives);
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
