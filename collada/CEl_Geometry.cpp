// CEl_Geometry: primitives into content nodes. Every triangle corner appends its own
// position, normal, colour and texture coordinates; the back end welds them later.
#include "CEl_Geometry.h"

#include <algorithm>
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
#include "YOLTFormat.h"
#include "YOLTModelConventions.h"
#include "YOLTPrintable.h"

namespace
{
    // The kinds that AddToNode casts to CEl_Triangles, so a kind added here must have a class
    // derived from it. AddChild counts primitives with this test and AddToNode picks them out with
    // it again; the two must agree, or the submesh nodes no longer match the primitives.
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
        // The index k means the same kind here, in kUnsupported and in m_anUnsupported: counts of
        // {0, 1, 0, 2} give "1 linestrips, 2 tristrips".
        for (size_t k = 0; k < 4; ++k)
            if (anUnsupported[k] > 0)
                s += (s.empty() ? "" : ", ") + std::to_string(anUnsupported[k]) + " " + kUnsupported[k].pszName;
        return s;
    }

    bool IsFinite(const YOLTVec3 &v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    bool IsFinite(const YOLTVec4 &v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
    }

    // The values of a corner that a triangle carries into the model, by kind, for the triangles left out whole.
    constexpr unsigned kPosition = 1, kNormal = 2, kColour = 4, kTexCoord = 8;

    // The kinds of the corner's exported values that are not finite numbers.
    unsigned NotFiniteKinds(const SVertex &v, const X2MOptions &options)
    {
        // Only values that would be exported count: a NaN normal costs no triangle while
        // exportNormals is off. The kinds are bits, so a bad position and a bad texture coordinate
        // together give 1 | 8 = 9.
        unsigned nKinds = IsFinite(v.vPos) ? 0 : kPosition;
        if (options.exportNormals && v.bHasNormal && !IsFinite(v.vNormal))
            nKinds |= kNormal;
        if (options.exportVertexColor && v.bHasColour && !IsFinite(v.vColour))
            nKinds |= kColour;
        if (options.exportMappingChannel)
            for (unsigned int s = 0; s < v.nTexCoordCount && s < MAX_TEXCOORD_SETS; ++s)
                if (!IsFinite(v.avTexCoord[s]))
                    nKinds |= kTexCoord;
        return nKinds;
    }

    // "a position", "a normal or a texture coordinate", ...
    std::string KindList(unsigned nKinds)
    {
        static const struct
        {
            unsigned nKind;
            const char *pszName;
        } kNames[] = {{kPosition, "a position"},
                      {kNormal, "a normal"},
                      {kColour, "a colour"},
                      {kTexCoord, "a texture coordinate"}};
        std::string s;
        // Tests the bits in table order, so 9 gives "a position or a texture coordinate" and 0
        // gives an empty text.
        for (const auto &k : kNames)
            if (nKinds & k.nKind)
                s += (s.empty() ? "" : " or ") + std::string(k.pszName);
        return s;
    }

    // What the primitives of one mesh leave out besides whole triangles, for its one warning.
    struct SLeftOutTally
    {
        uint64_t nShortPolygons = 0;
        uint64_t nUntriangulated = 0;
        std::string sFirstUntriangulated; // the first named with its reason
        uint64_t nUnusedIndices = 0;
        // Filled by the caller from each primitive's result; Add does not touch it.
        uint64_t nDegenerate = 0;

        void Add(const CEl_Triangles &primitive)
        {
            nShortPolygons += primitive.GetShortPolygons();
            nUnusedIndices += primitive.GetUnusedIndices();
            // Must stand before the sum below: while the total is still 0 the text is taken from
            // the current primitive, and the first one with a count above 0 fixes it. After the
            // sum, that primitive's reason would be lost.
            if (nUntriangulated == 0)
                sFirstUntriangulated = primitive.FirstUntriangulated();
            nUntriangulated += primitive.GetUntriangulated();
        }

        void Report(const char *pszMesh) const
        {
            std::vector<std::string> vParts;
            const auto part = [&](uint64_t n, const char *pszOne, const char *pszMany)
            {
                if (n > 0)
                    vParts.push_back(std::to_string(n) + " " + (n == 1 ? pszOne : pszMany));
            };
            part(nShortPolygons, "polygon of fewer than 3 vertices", "polygons of fewer than 3 vertices");
            const std::string sUntriangulated = YOLTPrintableText(sFirstUntriangulated);
            part(nUntriangulated, ("polygon that cannot be triangulated (" + sUntriangulated + ")").c_str(),
                 ("polygons that cannot be triangulated (the first, " + sUntriangulated + ")").c_str());
            part(nUnusedIndices, "index that no triangle reads", "indices that no triangle reads");
            part(nDegenerate, "degenerate triangle (two corners at one position)",
                 "degenerate triangles (two corners at one position)");
            if (vParts.empty())
                return;
            std::string sList = vParts[0];
            // The last part is joined with "and", those before it with commas: three parts read
            // "a, b and c", two read "a and b".
            for (size_t i = 1; i < vParts.size(); ++i)
                sList += (i + 1 == vParts.size() ? " and " : ", ") + vParts[i];
            ProgressUpdate(0, "Warning: Mesh \"%s\": %s left out.", pszMesh, sList.c_str());
        }
    };
} // namespace

// Unsupported primitives are refused but counted first, so that AddToNode can still name them in
// its messages. Sources and vertices are linked as children without being counted; other kinds are
// refused without a trace.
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

// Falls back from the name to the id and then to an empty text, so the result is never null and
// can go straight into a string.
const char *CEl_Geometry::MeshName() const
{
    if (GetName())
        return GetName();
    return GetID() ? GetID() : "";
}

// Walks the sibling chain from pFirst and returns the first instance whose symbol matches, so with
// duplicate symbols the earlier one wins. Siblings of another type are stepped over, and a null
// symbol finds nothing.
CEl_Instance_material *CEl_Geometry::FindMaterialInstance(CEl_Instance_material *pFirst, const char *pszSymbol)
{
    if (!pszSymbol)
        return nullptr;
    for (CDAEObject *p = pFirst; p; p = p->GetNext())
    {
        CEl_Instance_material *pInstance = DAECast<CEl_Instance_material>(p, DAE_INSTANCE_MATERIAL);
        if (pInstance && X2MStr::cmp(pInstance->GetSymbol(), pszSymbol) == 0)
            return pInstance;
    }
    return nullptr;
}

// Gives -1 both when no instance binds the symbol and when the instance has no material. AddToNode
// looks the instance up again to tell the two apart in its warnings.
int CEl_Geometry::GetMaterialID(CEl_Instance_material *pFirst, const char *pszSymbol)
{
    const CEl_Instance_material *pInstance = FindMaterialInstance(pFirst, pszSymbol);
    return pInstance && pInstance->GetMaterial() ? pInstance->GetMaterial()->GetMEKID() : -1;
}

// Appends the triangles of one primitive to the node's geometry. Each triangle is read whole,
// checked for finite values, then written corner by corner with new indices and finally put into
// the corner order of the model file. After the loop the reasons for lost triangles are gathered,
// and the channels, the material id and the skin are attached. The result carries the count of
// kept triangles, how many of those are degenerate, and a reason when none was kept.
CEl_Geometry::SPrimitiveResult CEl_Geometry::AddToNode(CEl_Triangles *pPrimitive, CNode *pNode,
                                                       CEl_Instance_material *pFirstMaterial,
                                                       CEl_Vertex_weights *pWeights)
{
    SPrimitiveResult result;
    if (!pPrimitive || !pNode)
        return result;
    // Taken by reference: the loop below may switch exportNormals off, and that has to reach the
    // hub's object, not a local copy.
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
    // The sets by their set attribute, the one the material's texture is bound to (bind_vertex_input) first:
    // the model maps a material's texture with its first set.
    const CEl_Instance_material *pInstance = FindMaterialInstance(pFirstMaterial, pPrimitive->GetMaterialSymbol());
    const CEl_Material *pMaterial = pInstance ? pInstance->GetMaterial() : nullptr;
    const CEl_Effect *pEffect = pMaterial ? pMaterial->GetEffect() : nullptr;
    // pEffect can only be reached through pInstance, so whenever pEffect is set pInstance is not
    // null and may be used unchecked.
    pPrimitive->OrderTexCoordSets(pEffect ? pInstance->BoundTexcoordSet(pEffect->GetTextureTexcoord()) : -1);
    const std::string sMesh = YOLTPrintableText(MeshName());
    ReportInputFaults(*pPrimitive, sMesh.c_str());
    const unsigned int nTriangles = pPrimitive->GetTriangleCount();
    bool bEnded = false;
    unsigned int nKept = 0, nEndCorner = 0, nNotFinite = 0;
    unsigned nNotFiniteKinds = 0;
    for (unsigned int t = 0; t < nTriangles && !bEnded; ++t)
    {
        // The three corners are read first: a triangle is kept or left out whole.
        SVertex asCorners[3];
        for (unsigned int c = 0; c < 3 && !bEnded; ++c)
        {
            // Corners are numbered through the whole primitive: corner 1 of triangle 4 is 3 * 4 +
            // 1 = 13. A corner that cannot be read ends the primitive, not just its triangle, and
            // its number is kept to ask for the reason later.
            if (!pPrimitive->GetVertex(3 * t + c, asCorners[c]))
            {
                bEnded = true;
                nEndCorner = 3 * t + c;
            }
        }
        if (bEnded)
            break;
        // Checked before anything is appended, so a triangle left out here leaves no unused
        // positions or normals in the node. The kinds of its three corners are merged, and
        // nNotFiniteKinds merges them again over the skipped triangles for a single message.
        const unsigned nKinds = NotFiniteKinds(asCorners[0], options) | NotFiniteKinds(asCorners[1], options) |
                                NotFiniteKinds(asCorners[2], options);
        if (nKinds != 0)
        {
            ++nNotFinite;
            nNotFiniteKinds |= nKinds;
            continue;
        }
        // Every face starts without indices: nothing is carried over from the previous one.
        SFace sFace = {{-1, -1, -1}, 0, {-1, -1, -1}, {-1, -1, -1}};
        CTriIdx asTri[MAX_TEXCOORD_SETS];
        for (CTriIdx &s : asTri)
            s = {{-1, -1, -1}};
        // The matrix each corner's skin puts into its position and normal; none without a skin.
        YOLTMATRIXf amPlaced[3];
        for (unsigned int c = 0; c < 3; ++c)
        {
            SVertex &sVertex = asCorners[c];
            YOLTMat4 mPlaced;
            // Has to run before the normal and position are copied below, because the skin changes
            // them in sVertex. The weights belong to the document's vertices while the node gets a
            // new vertex per corner, hence the step through GetVertexIndex.
            if (bSkin)
                pWeights->ApplyVertexWeights(pPrimitive->GetVertexIndex(3 * t + c), sVertex, sSkin, mPlaced);
            amPlaced[c] = mPlaced;
            // The number of sets is taken from the first kept triangle and then stays fixed, so
            // that every channel gets an entry for each later corner. nKept is tested instead of t
            // because the triangles before it may have been skipped.
            if (nKept == 0)
                nSets = sVertex.nTexCoordCount;
            if (options.exportNormals)
            {
                if (sVertex.bHasNormal)
                {
                    // The index is the size before the append: with 6 normals stored, this corner
                    // gets 6 and the list grows to 7. Colours, texture coordinates and positions
                    // below are numbered the same way.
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
                    // Writes into the hub's options, so the remaining corners add no normals, and
                    // NotFiniteKinds stops checking them. Normals appended earlier stay, and this
                    // corner keeps -1.
                    options.exportNormals = false;
                }
            }
            if (options.exportVertexColor && sVertex.bHasColour)
            {
                // A corner without a colour keeps the -1 set above.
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
            // Each corner adds exactly one position, without sharing. In a node that starts empty,
            // the fourth kept triangle therefore has positions 9, 10 and 11, and the position
            // count is three times the kept triangles. The skin check at the end compares with
            // that count.
            sFace.nPos[c] = int32_t(sGeom.vPositions.size());
            YOLTVECTOR3f p = sVertex.vPos;
            X2MUtils::ConvertSpace(p);
            sGeom.vPositions.push_back(p);
        }
        // The corners in the model file's order: they turn about their normals in the file's own numbers, so a
        // mirror that a skin put into them (its bind shape, a joint's inverse bind or its world at the first
        // frame) turns them once more, as a mirrored space does.
        const int32_t *const anCorner = YOLTModelTriangleCornerOrder(options.cS, amPlaced);
        // The reordering reads from copies, since writing in place would overwrite an index still
        // needed. With an order of {0, 2, 1}, positions {3, 4, 5} become {3, 5, 4}. Normals,
        // colours and texture coordinates take the same order, or a corner would end up with
        // another corner's values.
        const SFace sRead = sFace;
        CTriIdx asRead[MAX_TEXCOORD_SETS];
        std::copy(std::begin(asTri), std::end(asTri), asRead);
        for (unsigned int k = 0; k < 3; ++k)
        {
            sFace.nPos[k] = sRead.nPos[anCorner[k]];
            sFace.nNormal[k] = sRead.nNormal[anCorner[k]];
            sFace.nColour[k] = sRead.nColour[anCorner[k]];
            for (unsigned int s = 0; s < nSets; ++s)
                asTri[s].nIdx[k] = asRead[s].nIdx[anCorner[k]];
        }
        ++nKept;
        // A degenerate triangle is counted but still appended, and it is part of nKept; the
        // calling AddToNode subtracts it again.
        result.nDegenerate += YOLExportFaceIsDegenerate(sGeom, sFace) ? 1 : 0;
        sGeom.vFaces.push_back(sFace);
        // One entry per face, in step with vFaces, so that a face finds its texture indices by its
        // own position in the list.
        if (options.exportMappingChannel)
            for (unsigned int s = 0; s < nSets; ++s)
                asChannels[s].vFaceIdx.push_back(asTri[s]);
    }

    // Lost triangles: a warning beside those kept, else the reason the primitive keeps none.
    const std::string sNotFinite = nNotFinite > 0
                                       ? CYOLTFormat("%u of %u triangles are left out: %s is not a finite number",
                                                     nNotFinite, nTriangles, KindList(nNotFiniteKinds).c_str())
                                             .c_str()
                                       : std::string();
    // Also true for a primitive without triangles, where nEndCorner is still 0 and the reason is
    // asked for corner 0. If polygons were dropped, ReportInputFaults has already said so, and the
    // plain "it holds no triangle" is used.
    const bool bLost = bEnded || (nTriangles == 0 && pPrimitive->GetDroppedPolygons() == 0);
    // The reason quotes names from the document.
    const std::string sLost = bLost ? YOLTPrintableText(pPrimitive->CornerFault(nEndCorner)) : std::string();
    result.nKept = nKept;
    // The reason for an unreadable corner goes before the one for values that are not finite,
    // since it is what ended the reading.
    if (nKept == 0)
        result.sLeftOut = !sLost.empty() ? sLost
                          : !sNotFinite.empty()
                              ? "every triangle has " + KindList(nNotFiniteKinds) + " that is not a finite number"
                              : "it holds no triangle";
    else
    {
        if (!sNotFinite.empty())
            ProgressUpdate(0, "Warning: Mesh \"%s\", %s element: %s.", sMesh.c_str(), pPrimitive->ElementName(),
                           sNotFinite.c_str());
        // With triangles left, bLost can only mean that a corner ended the loop. If corner 13 of
        // 10 triangles fails and none was skipped, the text says 4 of 10 triangles kept.
        if (bLost)
            ProgressUpdate(0,
                           "Warning: Mesh \"%s\", %s element: %u of %u triangles kept, corner %u has no position: %s.",
                           sMesh.c_str(), pPrimitive->ElementName(), nKept, nTriangles, nEndCorner, sLost.c_str());
    }

    // Pushed in set order, so the set that OrderTexCoordSets put first becomes the node's first
    // channel. Without texture coordinates nSets is 0 and no channel is added.
    if (options.exportMappingChannel)
        for (unsigned int s = 0; s < nSets; ++s)
            sGeom.vChannels.push_back(asChannels[s]);
    pNode->nMaterial = GetMaterialID(pFirstMaterial, pPrimitive->GetMaterialSymbol());
    const char *pszSymbol = pPrimitive->GetMaterialSymbol();
    // Splits the two causes of a -1 material: a binding that leads to no material, and a symbol
    // that nothing binds. A primitive without a symbol has asked for no material, so it gets no
    // warning.
    if (const CEl_Instance_material *pBound = FindMaterialInstance(pFirstMaterial, pszSymbol))
    {
        if (!pBound->GetMaterial())
            ProgressUpdate(0,
                           "Warning: Mesh \"%s\", %s element: its instance_material names no material (\"%s\"); it "
                           "has no material.",
                           sMesh.c_str(), pPrimitive->ElementName(), YOLTPrintableText(pBound->GetTarget()).c_str());
    }
    else if (pszSymbol && *pszSymbol)
        ProgressUpdate(0,
                       "Warning: Mesh \"%s\", %s element: no instance_material binds its material \"%s\"; it has no "
                       "material.",
                       sMesh.c_str(), pPrimitive->ElementName(), YOLTPrintableText(pszSymbol).c_str());
    if (bSkin)
    {
        const size_t nPositions = sGeom.vPositions.size();
        // The skin is attached only if it has an entry for each position, since entries and
        // positions are matched by count alone. With 300 positions and 297 entries the whole
        // modifier is left off and the warning says 3 out of 300.
        if (sSkin.vBoned.size() == nPositions)
            pNode->vModifiers.push_back(sSkin);
        else
            ProgressUpdate(0, "Warning: %s had %i (out of %i) vertices that are not affected by any bones.\n",
                           YOLTPrintableText(pNode->sName.c_str()).c_str(), int(nPositions - sSkin.vBoned.size()),
                           int(nPositions));
    }
    return result;
}

// Converts the whole mesh. A single primitive goes into pNode itself; several get a new node each,
// appended to pNodes and noted in pElement. The primitives are then converted in child order, and
// what they left out is gathered into shared messages. Returns false for null arguments, for a
// mesh without supported primitives, and when no triangle remains that is not degenerate.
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
    // Tells whether pNode lies inside the list's own storage. Only then can growing the list move
    // it, and only then is nNodeIndex used.
    const bool bInList = !vNodes.empty() && pNode >= vNodes.data() && pNode < vNodes.data() + vNodes.size();
    const size_t nNodeIndex = bInList ? size_t(pNode - vNodes.data()) : 0;
    std::vector<size_t> vTargets;
    if (m_nPrimitives > 1)
    {
        // The name and id of the node's parentage are copied before the loop, because the first
        // push_back may move the list and leave pNode dangling.
        const CYOLTString sName = pNode->sName;
        const int32_t nParent = pNode->nId;
        ProgressUpdate(0, "Note: Splitting \"%s\" up into individual nodes as it is made up of %i meshes.\n",
                       YOLTPrintableText(sName.c_str()).c_str(), m_nPrimitives);
        for (int j = 0; j < m_nPrimitives; ++j)
        {
            CNode sSubmesh;
            // A node "Door" with three primitives gives "Door-submesh0" to "Door-submesh2".
            sSubmesh.sName = (std::string(sName.c_str()) + "-submesh" + std::to_string(j)).c_str();
            // The id is the node's future position in the list, so it must be taken before the
            // push_back.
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
    SLeftOutTally tally;
    unsigned int nKept = 0;
    std::vector<std::pair<const CEl_Triangles *, SPrimitiveResult>> vResults;
    for (CDAEObject *pChild = GetFirstChild(); pChild; pChild = pChild->GetNext())
    {
        if (!IsPrimitive(pChild))
            continue;
        // The n-th primitive takes the n-th submesh node. The address is taken from the list at
        // each pass, after all submesh nodes have been added, and nothing in this loop makes the
        // list grow.
        CNode *pTarget = m_nPrimitives > 1 ? &vNodes[vTargets[nTarget]] : pNode;
        CEl_Triangles *pPrimitive = static_cast<CEl_Triangles *>(pChild);
        const SPrimitiveResult result = AddToNode(pPrimitive, pTarget, pMaterials, pWeights);
        tally.Add(*pPrimitive);
        tally.nDegenerate += result.nDegenerate;
        // Unlike the primitive's own count, this one leaves degenerate triangles out: 10 kept with
        // 2 degenerate add 8. It decides between success and the error below.
        nKept += result.nKept - result.nDegenerate;
        vResults.emplace_back(pPrimitive, result);
        ++nTarget;
    }
    // Submesh nodes were marked as meshes when they were made; a split node is not marked, as its
    // geometry went to them.
    if (m_nPrimitives == 1)
        pNode->eKind = YOLEXPORT_NODE_MESH;
    tally.Report(sMesh.c_str());

    // A mesh that keeps no triangle is an error that names what was left out; otherwise each primitive that
    // kept none is a warning.
    std::string sLeftOut;
    for (const auto &r : vResults)
    {
        if (!r.second.sLeftOut.empty())
        {
            const std::string sWhat =
                std::string(r.first->ElementName()) + " element is left out: " + r.second.sLeftOut;
            // Warned about only when another primitive kept something. Otherwise the same text
            // goes into the error below, and a warning would say it twice.
            if (nKept > 0)
                ProgressUpdate(0, "Warning: Mesh \"%s\", %s.", sMesh.c_str(), sWhat.c_str());
            sLeftOut += (sLeftOut.empty() ? "its " : "; its ") + sWhat;
        }
        else if (r.second.nKept == r.second.nDegenerate)
            sLeftOut += (sLeftOut.empty() ? "its " : "; its ") + std::string(r.first->ElementName()) +
                        " element holds degenerate triangles only";
    }
    // The error joins the reasons of the primitives, for example "its triangles element is left
    // out: it holds no triangle; its polylist element holds degenerate triangles only".
    if (nKept == 0)
    {
        X2MHub::inst().ReportError("No supported geometry data found for mesh \"%s\": %s.", sMesh.c_str(),
                                   sLeftOut.c_str());
        return false;
    }
    return true;
}
