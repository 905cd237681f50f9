// Mesh building: corner welding, triangle clean-up, mesh comparison and the channel builders.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "YOLExportMEK.h"
#include "YOLTBytes.h"

namespace
{
    // Turns the faces of a scene mesh into welded vertex and triangle lists, then copies those
    // into the channel arrays of an exported mesh. Control runs through CMEKMeshEx::Gen: it builds
    // three corners per usable face, CVertex merges equal corners into one index, CTris leaves out
    // collapsed and repeated triangles, and the Get methods fill arrays allocated by MakeChannel.
    // The lists stay in the object beside the arrays, and comparison works on the lists. nVertices
    // has to be set before the per-vertex builders run, because it sizes their arrays.
    bool SameVec3(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    bool SameUVW(const std::vector<YOLTVECTOR3f> &a, const std::vector<YOLTVECTOR3f> &b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameVec3(a[i], b[i]))
                return false;
        return true;
    }

    float Distance(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return sqrtf(dx * dx + dy * dy + dz * dz);
    }

    bool SameColours(const std::vector<YOLTVECTOR4f> &a, const std::vector<YOLTVECTOR4f> &b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z && a[i].w == b[i].w))
                return false;
        return true;
    }

    template<typename T>
    bool InRange(int32_t n, const std::vector<T> &v)
    {
        return n >= 0 && size_t(n) < v.size();
    }

    // Gives the channel its type and component count, and an array for nVertices elements.
    template<typename T>
    T *MakeChannel(CMEKData &sData, EYOLTDataType eType, uint32_t nComponents, uint32_t nVertices)
    {
        sData.eDataType = eType;
        sData.nComponents = nComponents;
        // The stride is worked out from the type and component count, so both must be stored
        // first.
        sData.nByteStride = YOLTModelMEKDataStride(sData);
        sData.pData = nullptr;
        if (sData.nByteStride == 0 || nVertices == 0)
            return nullptr;
        sData.pData = static_cast<unsigned char *>(calloc(nVertices, sData.nByteStride));
        return reinterpret_cast<T *>(sData.pData);
    }

    // Tells a failed allocation from a channel that is empty on purpose: null data counts as
    // missing only when there were bytes to allocate.
    bool ChannelMissing(const CMEKData &sData, uint32_t nVertices)
    {
        return sData.nByteStride != 0 && nVertices != 0 && !sData.pData;
    }

} // namespace

// Exact comparison, without tolerance: corners differing in face tag, normal, colour or any UVW
// set stay separate vertices, which keeps hard edges and texture seams. A NaN coordinate equals
// nothing, so such a corner never welds.
bool SOneVertex::Welds(const SOneVertex &s) const
{
    return SameVec3(vPos, s.vPos) && nFaceTag == s.nFaceTag && SameVec3(vNormal, s.vNormal) &&
           SameColours(vColour, s.vColour) && SameUVW(vUVW, s.vUVW);
}

// Sums the twelve position bytes modulo 256. For (1, 2, 3) the floats add 191, 64 and 128, so 383
// gives bucket 127. Only the position counts, so corners differing in normal or UVW share a bucket
// and Welds has to separate them.
uint32_t CVertex::GetHashValue(const SOneVertex &sVertex)
{
    unsigned char ab[12];
    const float af[3] = {sVertex.vPos.x, sVertex.vPos.y, sVertex.vPos.z};
    // Little-endian bytes, the order of the model file.
    for (int i = 0; i < 3; ++i)
    {
        uint32_t n;
        memcpy(&n, &af[i], 4);
        YOLTStoreLE32(ab + 4 * i, n);
    }
    uint32_t nSum = 0;
    for (unsigned char c : ab)
        nSum += c;
    return nSum % 256;
}

// Returns the index of a vertex that welds with the given one, or appends it. A mesh must use one
// bHashing value throughout, since the buckets are filled only when it is true and would miss
// vertices added without it.
uint32_t CVertex::FindOrCreate(const SOneVertex &sVertex, bool bHashing)
{
    if (bHashing)
    {
        std::vector<uint32_t> &vBucket = vBuckets[GetHashValue(sVertex)];
        for (size_t i = vBucket.size(); i-- > 0;)
            if (vVertices[vBucket[i]].Welds(sVertex))
                return vBucket[i];
        // Recorded before the vertex is appended, so the current size is the index it is about to
        // get.
        vBucket.push_back(uint32_t(vVertices.size()));
    }
    else
    {
        for (size_t i = vVertices.size(); i-- > 0;)
            if (vVertices[i].Welds(sVertex))
                return uint32_t(i);
    }
    vVertices.push_back(sVertex);
    return uint32_t(vVertices.size() - 1);
}

void CTris::Init(size_t nCapacity)
{
    vTris.clear();
    vTris.reserve(nCapacity);
    m_Keys.clear();
    m_Keys.reserve(nCapacity);
}

void CTris::FindOrCreate(uint32_t a, uint32_t b, uint32_t c)
{
    if (a == b || b == c || c == a)
        return;
    // Rotations of one triangle share a key; the reversed winding does not. 21 bits per
    // index cover every mesh that can be exported (at most 65535 vertices).
    const uint32_t n[3] = {a, b, c};
    // Position of the smallest index, where the key starts. (7, 2, 5) starts at 1 and (5, 7, 2) at
    // 2, and both read 2, 5, 7; the reversed (7, 5, 2) reads 2, 7, 5.
    const int nFirst = a < b ? (a < c ? 0 : 2) : (b < c ? 1 : 2);
    // The mask is 64 bits wide so that the masked indices are too; shifting a 32-bit value by 42
    // would be undefined.
    const uint64_t kMask = (1u << 21) - 1;
    const uint64_t nKey =
        (n[nFirst] & kMask) << 42 | (n[(nFirst + 1) % 3] & kMask) << 21 | (n[(nFirst + 2) % 3] & kMask);
    // The first of several equal triangles is kept, with its corners in the order given, not in
    // the key's rotation.
    if (m_Keys.insert(nKey).second)
        vTris.push_back(STri{{a, b, c}});
}

CMEKMeshEx::CMEKMeshEx()
{
    // Clears only the plain base part; the vertex and triangle lists have constructors of their
    // own. The destructor frees the mesh, so its pointers must not start out undefined.
    memset(static_cast<SMEKMesh *>(this), 0, sizeof(SMEKMesh));
}

CMEKMeshEx::~CMEKMeshEx()
{
    YOLTModelMEKFreeMesh(*this);
}

CMEKMeshEx::CMEKMeshEx(CMEKMeshEx &&s) noexcept : SMEKMesh(s), sVertex(std::move(s.sVertex)), sTris(std::move(s.sTris))
{
    // The base was copied pointer by pointer, so the source is emptied to keep its destructor from
    // freeing the same arrays.
    memset(static_cast<SMEKMesh *>(&s), 0, sizeof(SMEKMesh));
}

// Hands the arrays to the caller, who must free them from then on. The welded lists stay, so
// Compare still works afterwards.
SMEKMesh CMEKMeshEx::Release()
{
    const SMEKMesh s = *this;
    memset(static_cast<SMEKMesh *>(this), 0, sizeof(SMEKMesh));
    return s;
}

void CMEKMeshEx::Reset()
{
    YOLTModelMEKFreeMesh(*this);
    sVertex = CVertex();
    sTris = CTris();
}

// Rebuilds the mesh from scratch and returns false if a channel could not be allocated.
// nDroppedFaces counts only faces with a position index out of range; degenerate and repeated
// faces vanish uncounted.
bool CMEKMeshEx::Gen(const SGeomData &sGeom, const SModifier *pSkin, const COptions &sOptions, uint32_t &nDroppedFaces)
{
    Reset();
    nDroppedFaces = 0;
    const size_t nPositions = sGeom.vPositions.size();
    // The largest number of weights on one position becomes the component count of both bone
    // channels; without a skin it stays 0.
    uint32_t nBones = 0;
    if (pSkin)
        for (size_t i = 0; i < nPositions && i < pSkin->vBoned.size(); ++i)
            nBones = std::max<uint32_t>(nBones, uint32_t(pSkin->vBoned[i].vWeights.size()));

    const size_t nInFaces = sGeom.vFaces.size();
    sTris.Init(nInFaces);
    const bool bHashing = nInFaces > 50;
    bool bColours = false;
    for (size_t f = 0; f < nInFaces; ++f)
    {
        const SFace &sFace = sGeom.vFaces[f];
        if (!InRange(sFace.nPos[0], sGeom.vPositions) || !InRange(sFace.nPos[1], sGeom.vPositions) ||
            !InRange(sFace.nPos[2], sGeom.vPositions))
        {
            ++nDroppedFaces;
            continue;
        }
        if (YOLExportFaceIsDegenerate(sGeom, sFace))
            continue;
        SOneVertex asCorner[3];
        for (int k = 0; k < 3; ++k)
        {
            SOneVertex &s = asCorner[k];
            s.vPos = sGeom.vPositions[size_t(sFace.nPos[k])];
            s.nFaceTag = sFace.nFaceTag;
            if (sOptions.exportNormals && InRange(sFace.nNormal[k], sGeom.vNormals))
                s.vNormal = sGeom.vNormals[size_t(sFace.nNormal[k])];
            if (sOptions.exportMappingChannel)
            {
                // Each channel adds an entry, zero if the face has no coordinate there, so all
                // vertices hold the same number of sets and set i means the same channel
                // everywhere.
                for (const SMappingChannel &sChannel : sGeom.vChannels)
                {
                    YOLTVECTOR3f v = {0.0f, 0.0f, 0.0f};
                    if (f < sChannel.vFaceIdx.size() && InRange(sChannel.vFaceIdx[f].nIdx[k], sChannel.vCoords))
                        v = sChannel.vCoords[size_t(sChannel.vFaceIdx[f].nIdx[k])];
                    s.vUVW.push_back(v);
                }
            }
            if (sOptions.exportVertexColor && InRange(sFace.nColour[k], sGeom.vColours))
            {
                s.vColour.push_back(sGeom.vColours[size_t(sFace.nColour[k])]);
                // One coloured corner is enough to give the whole mesh a colour channel.
                bColours = true;
            }
            if (pSkin)
            {
                for (const CBoneWeight &w : pSkin->vBoned[size_t(sFace.nPos[k])].vWeights)
                {
                    s.vBones.push_back(w.nBone);
                    s.vWeights.push_back(w.fWeight);
                }
            }
        }
        uint32_t an[3];
        for (int k = 0; k < 3; ++k)
            an[k] = sVertex.FindOrCreate(asCorner[k], bHashing);
        sTris.FindOrCreate(an[0], an[1], an[2]);
    }

    nVertices = uint32_t(sVertex.vVertices.size());
    nFaces = uint32_t(sTris.vTris.size());
    // The first vertex can speak for the rest, as each corner received one entry per mapping
    // channel.
    const uint32_t nSets = nVertices > 0 ? uint32_t(sVertex.vVertices[0].vUVW.size()) : 0;
    nUVWSets = sOptions.exportMappingChannel ? nSets : 0;
    GetVertex(sPosition);
    GetFaces(sFaceIndices);
    GetNormals(sNormal, sOptions.exportNormals ? 3 : 0);
    // Tangents and binormals are left empty here: with zero vertices MakeChannel returns before
    // allocating.
    MakeChannel<float>(sTangent, EYOLTDataTypeFloat, 0, 0);
    MakeChannel<float>(sBinormal, EYOLTDataTypeFloat, 0, 0);
    bool bOk = !ChannelMissing(sPosition, nVertices) && !ChannelMissing(sNormal, nVertices) &&
               !(nFaces > 0 && !sFaceIndices.pData);
    if (nSets > 0)
    {
        psTexCoords = static_cast<CMEKData *>(calloc(nSets, sizeof(CMEKData)));
        bOk = bOk && psTexCoords;
        for (uint32_t i = 0; psTexCoords && i < nSets; ++i)
        {
            GetUVW(psTexCoords[i], i, sOptions.bFlipTextureV);
            bOk = bOk && !ChannelMissing(psTexCoords[i], nVertices);
        }
    }
    if (bColours)
        GetVtxColours(sColour);
    else
        MakeChannel<float>(sColour, EYOLTDataTypeFloat, 0, 0);
    GetBoneIdxs(sBoneIdx, nBones);
    GetBoneWeights(sBoneWeight, nBones);
    return bOk && !ChannelMissing(sColour, nVertices) && !ChannelMissing(sBoneIdx, nVertices) &&
           !ChannelMissing(sBoneWeight, nVertices);
}

void CMEKMeshEx::GetVertex(CMEKData &sData) const
{
    if (float *pf = MakeChannel<float>(sData, EYOLTDataTypeFloat, 3, nVertices))
        for (const SOneVertex &s : sVertex.vVertices)
        {
            *pf++ = s.vPos.x;
            *pf++ = s.vPos.y;
            *pf++ = s.vPos.z;
        }
}

// Writes three floats per vertex whatever nComponents says, so it must be 3, or 0 for no normals.
void CMEKMeshEx::GetNormals(CMEKData &sData, uint32_t nComponents) const
{
    if (float *pf = MakeChannel<float>(sData, EYOLTDataTypeFloat, nComponents, nVertices))
        for (const SOneVertex &s : sVertex.vVertices)
        {
            *pf++ = s.vNormal.x;
            *pf++ = s.vNormal.y;
            *pf++ = s.vNormal.z;
        }
}

void CMEKMeshEx::GetUVW(CMEKData &sData, uint32_t nSet, bool bFlip) const
{
    if (float *pf = MakeChannel<float>(sData, EYOLTDataTypeFloat, nVertices > 0 ? 3 : 0, nVertices))
        for (const SOneVertex &s : sVertex.vVertices)
        {
            // nSet must be below the number of sets stored in each vertex.
            const YOLTVECTOR3f &v = s.vUVW[nSet];
            *pf++ = v.x;
            *pf++ = bFlip ? 1.0f - v.y : v.y;
            *pf++ = v.z;
        }
}

void CMEKMeshEx::GetVtxColours(CMEKData &sData) const
{
    // The scene's floats, converted to the type the options ask for when the mesh is finished; 0 for a vertex whose
    // corners had no colour.
    if (float *pf = MakeChannel<float>(sData, EYOLTDataTypeFloat, 4, nVertices))
        for (const SOneVertex &s : sVertex.vVertices)
        {
            const YOLTVECTOR4f c = s.vColour.empty() ? YOLTVECTOR4f{0.0f, 0.0f, 0.0f, 0.0f} : s.vColour[0];
            *pf++ = c.x;
            *pf++ = c.y;
            *pf++ = c.z;
            *pf++ = c.w;
        }
}

void CMEKMeshEx::GetBoneIdxs(CMEKData &sData, uint32_t nCount) const
{
    // Vertices with fewer bones are padded with -1: bones 3 and 7 with nCount 4 give 3, 7, -1, -1.
    // GetBoneWeights pads the same slots with 0.
    if (int32_t *pn = MakeChannel<int32_t>(sData, EYOLTDataTypeInt, nCount, nVertices))
        for (const SOneVertex &s : sVertex.vVertices)
            for (uint32_t j = 0; j < nCount; ++j)
                *pn++ = j < s.vBones.size() ? s.vBones[j] : -1;
}

void CMEKMeshEx::GetBoneWeights(CMEKData &sData, uint32_t nCount) const
{
    if (float *pf = MakeChannel<float>(sData, EYOLTDataTypeFloat, nCount, nVertices))
        for (const SOneVertex &s : sVertex.vVertices)
            for (uint32_t j = 0; j < nCount; ++j)
                *pf++ = j < s.vWeights.size() ? s.vWeights[j] : 0.0f;
}

void CMEKMeshEx::GetFaces(CMEKData &sData) const
{
    // One element per corner, so two triangles make six. Indices are stored in 16 bits and must
    // not exceed 65535.
    if (uint16_t *pw = MakeChannel<uint16_t>(sData, EYOLTDataTypeUnsignedShort, 1, 3 * uint32_t(sTris.vTris.size())))
        for (const CTris::STri &t : sTris.vTris)
            for (uint32_t n : t.n)
                *pw++ = static_cast<uint16_t>(n);
}

// Order matters: the same triangles listed differently, or starting at another corner, compare as
// different.
bool CMEKMeshEx::Compare(const CMEKMeshEx &s) const
{
    const std::vector<SOneVertex> &a = sVertex.vVertices, &b = s.sVertex.vVertices;
    if (a.size() != b.size() || sTris.vTris.size() != s.sTris.vTris.size())
        return false;
    if (!sTris.vTris.empty() &&
        memcmp(sTris.vTris.data(), s.sTris.vTris.data(), sTris.vTris.size() * sizeof(CTris::STri)) != 0)
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Positions and normals may differ by less than 0.0001, while the other values must match
        // exactly. The negated test makes a NaN distance count as a difference.
        if (!(Distance(a[i].vPos, b[i].vPos) < 0.0001f) || !(Distance(a[i].vNormal, b[i].vNormal) < 0.0001f) ||
            a[i].nFaceTag != b[i].nFaceTag || a[i].vBones != b[i].vBones || a[i].vWeights != b[i].vWeights ||
            !SameColours(a[i].vColour, b[i].vColour) || !SameUVW(a[i].vUVW, b[i].vUVW))
            return false;
    }
    return true;
}
