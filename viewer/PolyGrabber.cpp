// Triangle walker over one object: triangle lists and strips, indexed or not, with skinned corners blended
// through the bone palette of their batch.
#include "PolyGrabber.h"

#include <cstring>

#include "Scene.h"
#include "YOLTGeometry.h"
#include "YOLTVertex.h"

namespace
{
    // Values an element holds: packed types hold all theirs in one component.
    uint32_t ValueCount(const CMEKData &s)
    {
        const uint32_t nTypeValues = YOLTModelMEKDataTypeComponentCount(s.eDataType);
        const uint32_t n = nTypeValues > 1 ? nTypeValues : s.nComponents;
        return n < 4 ? n : 4;
    }

    // A bone index read as a float: none for values that are not a whole count.
    uint32_t BoneIndex(float f)
    {
        return f >= 0.0f && f < 4294967296.0f ? uint32_t(f) : UINT32_MAX;
    }
}

PolyGrabber::PolyGrabber(CScene *pScene, unsigned nObject) : m_pScene(pScene), m_sMesh(pScene->GetObjectMesh(nObject))
{
    m_mWorld = pScene->GetObjectWorldMatrix(nObject);
    YOLTMatrixIdentityF(m_mInverseWorld);
    YOLTMatrixInverseF(m_mInverseWorld, m_mWorld);
    const CYOLTBoneBatches &b = m_sMesh.sBatches;
    m_bSkinned =
        m_sMesh.sBoneIdx.nComponents > 0 && b.nBatchCnt > 0 && b.pnBatches && b.pnBatchBoneCnt && b.pnBatchOffset;
}

const unsigned char *PolyGrabber::ChannelData(const CMEKData &sData) const
{
    // In an interleaved mesh the channel's data field is its offset inside the block.
    return m_sMesh.pInterleavedData ? m_sMesh.pInterleavedData + YOLTModelMEKDataOffset(sData) : sData.pData;
}

YOLTVec4 PolyGrabber::ReadPosition(uint32_t nVertex) const
{
    const CMEKData &s = m_sMesh.sPosition;
    YOLTVECTOR4f v;
    YOLTVertexRead(v, ChannelData(s) + size_t(nVertex) * s.nByteStride, s.eDataType, s.nComponents);
    return v;
}

void PolyGrabber::ReadBones(uint32_t nVertex, uint32_t *pnIndices, float *pfWeights) const
{
    const CMEKData &sIdx = m_sMesh.sBoneIdx, &sWeight = m_sMesh.sBoneWeight;
    YOLTVECTOR4f vIdx = {0, 0, 0, 0}, vWeight = {0, 0, 0, 0};
    YOLTVertexRead(vIdx, ChannelData(sIdx) + size_t(nVertex) * sIdx.nByteStride, sIdx.eDataType, sIdx.nComponents);
    if (sWeight.nComponents > 0)
        YOLTVertexRead(vWeight, ChannelData(sWeight) + size_t(nVertex) * sWeight.nByteStride, sWeight.eDataType,
                       sWeight.nComponents);
    const float afIdx[4] = {vIdx.x, vIdx.y, vIdx.z, vIdx.w};
    const float afWeight[4] = {vWeight.x, vWeight.y, vWeight.z, vWeight.w};
    const uint32_t nIndices = ValueCount(sIdx), nWeights = ValueCount(sWeight);
    for (int j = 0; j < kSlots; ++j)
    {
        pnIndices[j] = uint32_t(j) < nIndices ? BoneIndex(afIdx[j]) : UINT32_MAX;
        pfWeights[j] = uint32_t(j) < nWeights ? afWeight[j] : 0.0f;
    }
}

void PolyGrabber::GetVerticesTriangleStripsNonIndexed(uint32_t *pnVertices)
{
    const bool bOdd = m_nTriangleCounter & 1;
    pnVertices[0] = m_nVertexCursor + (bOdd ? 1 : 0);
    pnVertices[1] = m_nVertexCursor + (bOdd ? 0 : 1);
    pnVertices[2] = m_nVertexCursor + 2;
    ++m_nTriangleCounter;
    ++m_nVertexCursor;
    if (m_nTriangleCounter == m_sMesh.pnStripLengths[m_nStrip])
        m_nVertexCursor += 2; // the next strip starts with two vertices of its own
}

void PolyGrabber::GetVerticesTriangleStripsIndexed(uint32_t *pnVertices)
{
    const bool bOdd = m_nTriangleCounter & 1;
    const uint32_t b = m_nStripBase + m_nTriangleCounter;
    uint16_t anFaces[3];
    memcpy(anFaces, m_sMesh.sFaceIndices.pData + size_t(b) * 2, sizeof(anFaces));
    pnVertices[0] = anFaces[bOdd ? 1 : 0];
    pnVertices[1] = anFaces[bOdd ? 0 : 1];
    pnVertices[2] = anFaces[2];
    ++m_nTriangleCounter;
    if (m_nTriangleCounter == m_sMesh.pnStripLengths[m_nStrip])
        m_nStripBase += m_nTriangleCounter + 2;
}

void PolyGrabber::GetVerticesTriangleListsNonIndexed(uint32_t *pnVertices)
{
    for (int c = 0; c < 3; ++c)
        pnVertices[c] = m_nVertexCursor++;
}

void PolyGrabber::GetVerticesTriangleListsIndexed(uint32_t *pnVertices)
{
    uint16_t anFaces[3];
    memcpy(anFaces, m_sMesh.sFaceIndices.pData + size_t(m_nTriangleCounter) * 6, sizeof(anFaces));
    for (int c = 0; c < 3; ++c)
        pnVertices[c] = anFaces[c];
}

bool PolyGrabber::GetAllPalleteMatricies()
{
    // Bone b of the batch: B x (Z^-1 x W) with B the bone's world matrix now, Z at frame 0 and W the
    // object's; then the inverse world matrix, so that the blend of a corner brings it back to object space.
    const CYOLTBoneBatches &s = m_sMesh.sBatches;
    const int32_t nBones = s.pnBatchBoneCnt[m_nBatch];
    const YOLTMat4 mWorld(m_mWorld);
    m_vPalette.assign(size_t(nBones > 0 ? nBones : 0), YOLTMat4());
    for (int32_t b = 0; b < nBones; ++b)
    {
        const unsigned nNode = unsigned(s.pnBatches[size_t(m_nBatch) * size_t(s.nBatchBoneMax) + size_t(b)]);
        const YOLTMat4 mBone(m_pScene->GetNodeWorldMatrix(nNode));
        const YOLTMat4 mBoneAtZero(m_pScene->GetNodeWorldMatrixFrameZero(nNode));
        const YOLTMat4 mPalette = mBone * (mBoneAtZero.inverse() * mWorld);
        YOLTMatrixMultiplyF(m_vPalette[size_t(b)], mPalette, m_mInverseWorld);
    }
    return true;
}

bool PolyGrabber::NextPoly(YOLTVec4 *pvCorners, uint32_t *pnVertices, YOLTMATRIXf *pmCorners)
{
    if (m_sMesh.sPosition.nComponents == 0)
        return false;
    const bool bIndexed = m_sMesh.sFaceIndices.pData != nullptr;
    uint32_t anVertices[3];
    if (m_sMesh.nStrips > 0)
    {
        if (m_nStrip >= m_sMesh.nStrips)
            return false;
        if (bIndexed)
            GetVerticesTriangleStripsIndexed(anVertices);
        else
            GetVerticesTriangleStripsNonIndexed(anVertices);
        if (m_nTriangleCounter == m_sMesh.pnStripLengths[m_nStrip])
        {
            m_nTriangleCounter = 0;
            ++m_nStrip;
        }
    }
    else
    {
        if (m_nTriangleCounter >= m_sMesh.nFaces)
            return false;
        if (bIndexed)
            GetVerticesTriangleListsIndexed(anVertices);
        else
            GetVerticesTriangleListsNonIndexed(anVertices);
        ++m_nTriangleCounter;
    }
    const uint32_t nKey = m_nTriangle++;
    for (int c = 0; c < 3; ++c)
    {
        pvCorners[c] = ReadPosition(anVertices[c]);
        if (pnVertices)
            pnVertices[c] = anVertices[c];
        if (pmCorners)
            YOLTMatrixIdentityF(pmCorners[c]);
    }
    if (!m_bSkinned)
        return true;

    // The batch whose first triangle is the last not above this one's number.
    const CYOLTBoneBatches &s = m_sMesh.sBatches;
    m_nBatch = 0;
    while (m_nBatch + 1 < s.nBatchCnt && uint32_t(s.pnBatchOffset[m_nBatch + 1]) <= nKey)
        ++m_nBatch;
    if (m_nBatch != m_nPaletteBatch)
        m_bPaletteValid = false;
    if (!m_bPaletteValid)
    {
        m_bPaletteValid = GetAllPalleteMatricies();
        m_nPaletteBatch = m_nBatch;
    }

    // Each corner through the weighted sum of its bones' matrices.
    for (int c = 0; c < 3; ++c)
    {
        uint32_t anIndices[kSlots];
        float afWeights[kSlots];
        ReadBones(anVertices[c], anIndices, afWeights);
        YOLTMATRIXf mBlend;
        memset(&mBlend, 0, sizeof(mBlend));
        for (int j = 0; j < kSlots; ++j)
        {
            if (anIndices[j] >= m_vPalette.size())
                continue;
            const YOLTMATRIXf &m = m_vPalette[anIndices[j]];
            for (int e = 0; e < 16; ++e)
                mBlend[e] += m[e] * afWeights[j];
        }
        const YOLTVECTOR4f v = {pvCorners[c].x, pvCorners[c].y, pvCorners[c].z, 1.0f};
        YOLTTransform(&pvCorners[c], &v, &mBlend);
        if (pmCorners)
            pmCorners[c] = mBlend;
    }
    return true;
}
