// Mesh finishing: bone batches, tangent space, triangle order, primitive type, indexing,
// data types, component masks and interleaving of every mesh of a built scene.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "YOLExportConsole.h"
#include "YOLExportMEK.h"
#include "YOLExportPlatform.h"
#include "YOLTBoneBatches.h"
#include "YOLTFormat.h"
#include "YOLTPrintable.h"
#include "YOLTTriangleSorter.h"
#include "YOLTTriangleStripper.h"
#include "YOLTVertex.h"

namespace
{
    // Vertex-cache sort of a range: blocks of 32 vertices and 64 triangles, vertices kept.
    const int kSortVertexLimit = 32;
    const int kSortTriangleLimit = 64;
    const uint32_t kSortTrianglesOnly = 3u;

    // Byte offset of a channel within one vertex, as the int the geometry routines take.
    // FinishMesh uses it only while the mesh is interleaved.
    int Offset(const CMEKData &s)
    {
        return int(YOLTModelMEKDataOffset(s));
    }

    // Zeroing the record sets nBatchCnt to 0, which makes FinishMesh treat the mesh as one range
    // of triangles. It also nulls the pointers, so a second call frees nothing twice.
    void ClearBatches(CYOLTBoneBatches &s)
    {
        free(s.pnBatches);
        free(s.pnBatchBoneCnt);
        free(s.pnBatchOffset);
        memset(&s, 0, sizeof(s));
    }

    // Warns of the values of a channel that its type cannot hold, before the conversion writes the nearest. A
    // colour (bColour) is written to the nearest step of its type, and its fractions in a type of whole numbers
    // and the alpha a type has no room for are named too; other channels, the values the conversion saturates.
    void WarnUnheld(const CMEKData &s, uint32_t nVertices, const SVcOpt &sOpt, const char *pszChannel,
                    const std::string &sMesh, bool bColour = false)
    {
        const EYOLTDataType eType = static_cast<EYOLTDataType>(sOpt.eType);
        // The mask is the one the later shredding uses, so a component that is about to be dropped
        // does not cause a warning.
        const SYOLTUnheldValues r = YOLTModelMEKDataUnheld(s, nVertices, eType, uint32_t(sOpt.nEnable) & 15u,
                                                           bColour ? EYOLTRoundingNearest : EYOLTRoundingTruncate);
        if (r.nCount == 0)
            return;
        const char *pszType = YOLTModelMEKDataTypeName(eType);
        const bool bOne = r.nCount == 1;
        std::string sText =
            CYOLTFormat(bColour ? "Warning: %u %s of the %s of %s %s not among the values type %s holds"
                                : "Warning: %u %s of the %s of %s %s outside the range of type %s",
                        r.nCount, bOne ? "value" : "values", pszChannel, sMesh.c_str(),
                        bColour ? (bOne ? "is" : "are") : (bOne ? "lies" : "lie"), pszType ? pszType : "?")
                .c_str();
        // The range is left out when all the counted values are NaN, for instance nCount 3 and
        // nNaN 3, because then there is no number to give a minimum or maximum.
        if (r.nNaN < r.nCount)
            sText += CYOLTFormat(" (from %g to %g)", double(r.fMin), double(r.fMax)).c_str();
        if (r.nNaN)
            sText += CYOLTFormat(", %u of them not a number, written as 0", r.nNaN).c_str();
        Log((sText + "; each is written as the nearest value the type holds.").c_str());
    }

    // Checks a remap from a platform optimiser before it is applied; a repeated entry would
    // duplicate one element and lose another. With the right size, no entry out of range and none
    // repeated, each index must occur once: {2, 0, 1} passes for a count of 3, {0, 0, 2} fails at
    // its second 0.
    bool IsPermutation(const std::vector<uint32_t> &vRemap, uint32_t nCount)
    {
        if (vRemap.size() != nCount)
            return false;
        std::vector<bool> vSeen(nCount, false);
        for (uint32_t n : vRemap)
        {
            if (n >= nCount || vSeen[n])
                return false;
            vSeen[n] = true;
        }
        return true;
    }
} // namespace

void CMEKSceneEx::Report(const char *pszText)
{
    if (m_pPlatform)
        m_pPlatform->ShowError("Error", pszText);
    // The text goes through "%s" because it can contain node names, in which a percent sign would
    // otherwise be read as a format.
    ProgressUpdate(0, "%s", pszText);
}

std::string CMEKSceneEx::MeshNodeNames(uint32_t nMesh) const
{
    std::string sNames;
    // Mesh nodes come first in psNodes. The search stops after them, as a later node's nObject is
    // not a mesh index.
    for (uint32_t n = 0; n < nMeshNodes; ++n)
        if (psNodes[n].nObject == int32_t(nMesh))
            sNames += (sNames.empty() ? "'" : ", '") + YOLTPrintableText(psNodes[n].pszNodeName) + "'";
    return sNames;
}

// Works on whole interleaved vertices while vertices are split and reordered, then on separate
// arrays while each channel is converted, and interleaves again only if asked. A failed bone batch
// ends the mesh with false and leaves it partly finished; a failed tangent generation is reported
// and the export goes on.
bool CMEKSceneEx::FinishMesh(SMEKMesh &m, const COptions &o, const std::string &sNames)
{
    // GenA exported no mesh that 16-bit face indices cannot address.
    assert(m.nVertices <= s_nMaxMeshVertices);
    // Generation reads the first texture-coordinate set, so a mesh without one gets no tangents.
    const bool bTangents = o.bTangentSpace && m.nUVWSets != 0;
    if (bTangents)
    {
        // Both channels must exist before interleaving, so that each vertex already has room for
        // them: three floats each, 24 bytes together. The generator later fills them in through
        // their offsets.
        for (CMEKData *ps : {&m.sTangent, &m.sBinormal})
        {
            ps->eDataType = EYOLTDataTypeFloat;
            ps->nComponents = 3;
            ps->nByteStride = YOLTModelMEKDataStride(*ps);
            // Zero-filled, so a failed generation leaves defined values.
            ps->pData = m.nVertices ? static_cast<unsigned char *>(calloc(m.nVertices, 12)) : nullptr;
            if (m.nVertices && !ps->pData)
                return false;
        }
    }

    YOLTModelMEKToggleInterleaved(m);
    // Once interleaved, the channels share one stride, so that of the positions is the size of a
    // whole vertex.
    const int nStride = int(m.sPosition.nByteStride);
    uint16_t *pwIndices = reinterpret_cast<uint16_t *>(m.sFaceIndices.pData);

    if (m.sBoneIdx.nComponents > 4)
    {
        Log("A maximum of four bones may be used per vertex.\n");
        return false;
    }

    if (o.dwBoneLimit != 0 && m.sBoneIdx.nComponents >= 1 && m.pInterleavedData)
    {
        int nNewVertices = 0;
        unsigned char *pNewData = nullptr;
        // Batching can return more vertices than it was given, hence the new buffer and count. The
        // old buffer stays with the mesh until the call has succeeded.
        const int nResult =
            m.sBatches.Create(&nNewVertices, &pNewData, pwIndices, int(m.nVertices), m.pInterleavedData, nStride,
                              Offset(m.sBoneWeight), EYOLTDataTypeFloat, Offset(m.sBoneIdx), EYOLTDataTypeInt,
                              int(m.nFaces), int(o.dwBoneLimit), int(m.sBoneIdx.nComponents));
        if (nResult != 0)
        {
            free(pNewData);
            if (nResult == 2)
                Report("Bone batch generation failed due to the creation of too many vertices!");
            else
            {
                // A bone limit below what a triangle needs is named with both.
                const int nMost = YOLTBoneBatchesMostTriangleBones(
                    pwIndices, int(m.nVertices), m.pInterleavedData, nStride, Offset(m.sBoneWeight), EYOLTDataTypeFloat,
                    Offset(m.sBoneIdx), EYOLTDataTypeInt, int(m.nFaces), int(m.sBoneIdx.nComponents));
                std::string sText = "Bone batch generation failed!";
                // With four bones per vertex a triangle can need up to 3 x 4 = 12 different bones,
                // so a limit of 8 may be impossible to meet however the batches are cut. Other
                // failures keep the short message.
                if (nMost > int(o.dwBoneLimit))
                    sText += CYOLTFormat(" A triangle of the mesh%s%s needs %d bones, more than the bone limit of %u "
                                         "(%s).",
                                         sNames.empty() ? "" : " of ", sNames.c_str(), nMost, unsigned(o.dwBoneLimit),
                                         sBoneLimitName.c_str())
                                 .c_str();
                Report(sText.c_str());
            }
            return false;
        }
        free(m.pInterleavedData);
        m.pInterleavedData = pNewData;
        m.nVertices = uint32_t(nNewVertices);
    }
    else
    {
        ClearBatches(m.sBatches);
    }

    // This step may add vertices too. The batch offsets count triangles, not vertices, so they
    // remain usable as ranges below.
    if (bTangents && m.pInterleavedData)
    {
        int nNewVertices = 0;
        unsigned char *pNewData = nullptr;
        const int nResult = YOLTVertexGenerateTangentSpace(
            &nNewVertices, &pNewData, pwIndices, int(m.nVertices), m.pInterleavedData, nStride, Offset(m.sPosition),
            EYOLTDataTypeFloat, Offset(m.sNormal), EYOLTDataTypeFloat, Offset(m.psTexCoords[0]), EYOLTDataTypeFloat,
            Offset(m.sTangent), EYOLTDataTypeFloat, Offset(m.sBinormal), EYOLTDataTypeFloat, int(m.nFaces),
            o.fTangentSpaceVtxSplit);
        if (nResult == 0)
        {
            free(m.pInterleavedData);
            m.pInterleavedData = pNewData;
            m.nVertices = uint32_t(nNewVertices);
        }
        else
        {
            // The mesh keeps its former buffer and count, with the tangents and binormals still
            // zero.
            free(pNewData);
            Report(nResult == 2 ? "Tangent-space generation failed due to too many split vertices!"
                                : "Tangent-space generation failed!");
        }
    }

    // Triangle order, range by range: the whole list, or each bone batch.
    std::vector<std::pair<uint32_t, uint32_t>> vRanges;
    // Triangles may be reordered only within their batch, since each batch has its own set of
    // bones. Offsets {0, 40, 100} in a mesh of 130 faces give the ranges (0, 40), (40, 60) and
    // (100, 30).
    if (m.sBatches.nBatchCnt > 0)
    {
        for (int32_t b = 0; b < m.sBatches.nBatchCnt; ++b)
        {
            const uint32_t nFirst = uint32_t(m.sBatches.pnBatchOffset[b]);
            const uint32_t nEnd = b + 1 < m.sBatches.nBatchCnt ? uint32_t(m.sBatches.pnBatchOffset[b + 1]) : m.nFaces;
            // An end that is not past the start gives an empty range; the plain subtraction would
            // wrap to a huge unsigned count.
            vRanges.emplace_back(nFirst, nEnd > nFirst ? nEnd - nFirst : 0);
        }
    }
    else
    {
        vRanges.emplace_back(0, m.nFaces);
    }
    if (pwIndices && m.pInterleavedData)
    {
        for (const auto &r : vRanges)
        {
            uint16_t *pw = pwIndices + 3 * size_t(r.first);
            if (o.eTriSort == 1)
            {
                YOLTGeometrySort(m.pInterleavedData, pw, nStride, int(m.nVertices), int(r.second), kSortVertexLimit,
                                 kSortTriangleLimit, kSortTrianglesOnly);
            }
            else if (o.eTriSort == 3)
            {
                YOLTTriStripList(pw, r.second);
            }
            else if (o.eTriSort == 2 && m_pPlatform)
            {
                // The reordering writes over the range it reads from, so the source has to be a
                // copy.
                const std::vector<uint16_t> vCopy(pw, pw + 3 * size_t(r.second));
                std::vector<uint32_t> vRemap;
                // vRemap[i] is the old triangle that moves to place i. If the optimiser declines
                // or returns no permutation, the order stays as it was.
                if (m_pPlatform->OptimizeFaces(vCopy.data(), r.second, m.nVertices, vRemap) &&
                    IsPermutation(vRemap, r.second))
                    for (uint32_t i = 0; i < r.second; ++i)
                        memcpy(pw + 3 * size_t(i), vCopy.data() + 3 * size_t(vRemap[i]), 3 * sizeof(uint16_t));
            }
        }

        std::vector<uint32_t> vRemap;
        // Runs after the triangle sort, so the optimiser sees the final triangle order. It covers
        // the whole mesh at once, not batch by batch.
        if (o.bSortVtx && m_pPlatform && m.nVertices > 0 &&
            m_pPlatform->OptimizeVertices(pwIndices, m.nFaces, m.nVertices, vRemap) &&
            IsPermutation(vRemap, m.nVertices))
        {
            const size_t nVertexSize = size_t(nStride);
            std::vector<unsigned char> vOld(m.pInterleavedData, m.pInterleavedData + nVertexSize * m.nVertices);
            // The inverse of vRemap, needed because faces refer to vertices by their old index.
            // For vRemap {2, 0, 1} old vertex 2 moves to place 0, vNewOf becomes {1, 2, 0}, and a
            // face (0, 1, 2) is rewritten to (1, 2, 0).
            std::vector<uint32_t> vNewOf(m.nVertices);
            for (uint32_t i = 0; i < m.nVertices; ++i)
            {
                memcpy(m.pInterleavedData + i * nVertexSize, vOld.data() + vRemap[i] * nVertexSize, nVertexSize);
                vNewOf[vRemap[i]] = i;
            }
            for (size_t i = 0; i < 3 * size_t(m.nFaces); ++i)
                pwIndices[i] = static_cast<uint16_t>(vNewOf[pwIndices[i]]);
        }
    }

    // Existing strip lengths describe an earlier triangle order, so they are dropped before strips
    // are built anew. Zero strips marks a plain triangle list.
    free(m.pnStripLengths);
    m.pnStripLengths = nullptr;
    m.nStrips = 0;
    if (o.ePrimType == 1)
        YOLTModelMEKToggleStrips(m);
    // Has to follow every step that works through the face indices, including the stripping.
    // pwIndices must not be used from here on.
    if (!o.bIndexed)
        YOLTModelMEKDeIndex(m);
    // Back to separate arrays, because conversion and shredding change the size of each channel on
    // its own.
    if (m.pInterleavedData)
        YOLTModelMEKToggleInterleaved(m);

    // Pairs each channel with its option and its name for warnings. Only colours round to the
    // nearest step: in a byte channel 0.999 x 255 = 254.745 becomes 255, where truncation would
    // give 254.
    const struct
    {
        CMEKData *ps;
        const SVcOpt *pOpt;
        const char *pszName;
        bool bColour;
    } asChannels[] = {
        {&m.sPosition, &o.sVcOptPos, "positions", false},
        {&m.sNormal, &o.sVcOptNor, "normals", false},
        {&m.sTangent, &o.sVcOptTan, "tangents", false},
        {&m.sBinormal, &o.sVcOptBin, "binormals", false},
        {&m.sColour, &o.sVcOptCol, "colours", true},
        {&m.sBoneIdx, &o.sVcOptBoneInd, "bone indices", false},
        {&m.sBoneWeight, &o.sVcOptBoneWt, "bone weights", false},
    };
    const std::string sMesh = sNames.empty() ? std::string("a mesh") : sNames;
    for (const auto &c : asChannels)
    {
        // The warning has to come before the conversion, which overwrites the values it inspects.
        WarnUnheld(*c.ps, m.nVertices, *c.pOpt, c.pszName, sMesh, c.bColour);
        YOLTModelMEKDataConvert(*c.ps, m.nVertices, static_cast<EYOLTDataType>(c.pOpt->eType),
                                c.bColour ? EYOLTRoundingNearest : EYOLTRoundingTruncate);
    }
    for (const auto &c : asChannels)
        YOLTModelMEKDataShred(*c.ps, m.nVertices, uint32_t(c.pOpt->nEnable) & 15u);

    // At most eight texture-coordinate sets; a set that keeps nothing is removed.
    uint32_t nSets = m.psTexCoords ? m.nUVWSets : 0;
    for (uint32_t k = YOLEXPORT_MAX_UVW_SETS; k < nSets; ++k)
        m.psTexCoords[k].Reset();
    nSets = std::min<uint32_t>(nSets, YOLEXPORT_MAX_UVW_SETS);
    // Runs from the last set to the first, so a removal shifts only sets already handled and k
    // still matches its option. If set 1 of three is dropped, set 2 moves to place 1, the count
    // becomes 2 and the loop goes on with set 0.
    for (uint32_t k = nSets; k-- > 0;)
    {
        CMEKData &s = m.psTexCoords[k];
        WarnUnheld(s, m.nVertices, o.psVcOptUVW[k], CYOLTFormat("texture coordinates (set %u)", k).c_str(), sMesh);
        YOLTModelMEKDataConvert(s, m.nVertices, static_cast<EYOLTDataType>(o.psVcOptUVW[k].eType));
        YOLTModelMEKDataShred(s, m.nVertices, uint32_t(o.psVcOptUVW[k].nEnable) & 15u);
        // No data is left when the mask keeps no component, or when the set had none to begin
        // with.
        if (!s.pData)
        {
            s.Reset();
            for (uint32_t j = k; j + 1 < nSets; ++j)
                m.psTexCoords[j] = m.psTexCoords[j + 1];
            // Zeroed, not Reset: after the shift the record before it holds the same data pointer,
            // and freeing it here would leave that one dangling.
            memset(&m.psTexCoords[nSets - 1], 0, sizeof(CMEKData));
            --nSets;
        }
    }
    m.nUVWSets = nSets;

    // Interleaving comes last so that the vertex layout uses the converted types and the remaining
    // components.
    if (o.bInterleaved)
        YOLTModelMEKToggleInterleaved(m);
    return true;
}

// Works on psMeshes and psNodes, so GenC must have moved the builder lists into the scene first.
// On failure the meshes before the failing one are already finished and the later ones are
// untouched.
bool CMEKSceneEx::GenD(const COptions &sOptions)
{
    for (uint32_t i = 0; i < nMeshes; ++i)
    {
        // Messages name the mesh by the nodes that use it, as the artist knows them.
        const std::string sNames = MeshNodeNames(i);
        if (!FinishMesh(psMeshes[i], sOptions, sNames))
        {
            // The reason is shown.
            if (!sNames.empty())
                Log(("Error: The mesh of " + sNames + " could not be exported.").c_str());
            return false;
        }
    }
    // Applies to the whole scene, so it waits until every mesh has been finished.
    if (sOptions.bFixedPoint)
        YOLTModelMEKToggleFixedPoint(*this);
    return true;
}
