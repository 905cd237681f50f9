// Bone batches: splits a skinned mesh into batches of a bounded bone palette (greedy set merging).
#include "YOLTBoneBatches.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <list>
#include <vector>

#include "YOLTVertex.h"

namespace
{
    // Splits the triangles of a skinned mesh so that each batch uses no more than a given number
    // of bones, and rewrites vertices and indices to match. Create collects a bone set per
    // triangle, folds sets that cover one another, merges the rest greedily, then assigns each
    // triangle to a batch and copies vertices with palette positions in place of bone numbers. The
    // assignment relies on the sets having only grown since collection. Results are built in local
    // buffers and reach the caller's index array only once nothing can fail. The second public
    // function shares the checks and the set building, but only measures the largest set.
    const int kMaxVertices = 0xFFFF;

    // A working bone set: bone numbers in the order they were added.
    struct CBatch
    {
        // Upper bound for bones.size(). FillBatch and MergeBatches test it before adding, and
        // batches copied from the working set inherit it.
        int nCapacity = 0;
        // Holds no duplicates. The order matters: a bone's place here is the index written into
        // the vertices, and the same order is copied to the final palette.
        std::vector<int> bones;

        bool Holds(int nBone) const { return std::find(bones.begin(), bones.end(), nBone) != bones.end(); }
        // An empty set is held by every batch, so a triangle whose weights are all zero fits
        // anywhere.
        bool HoldsAll(const CBatch &other) const
        {
            for (int b : other.bones)
            {
                if (!Holds(b))
                    return false;
            }
            return true;
        }
        // Gives bones.size() for a bone that is not in the set, so the caller must know that the
        // batch holds it.
        int Position(int nBone) const
        {
            return static_cast<int>(std::find(bones.begin(), bones.end(), nBone) - bones.begin());
        }
    };

    // Where and how the bone data of one vertex is stored.
    struct SBoneLayout
    {
        const unsigned char *pVertices;
        size_t nStride;
        int nWeightOffset;
        EYOLTDataType eWeightType;
        int nIndexOffset;
        EYOLTDataType eIndexType;
        int nBonesPerVertex;

        const unsigned char *Vertex(int v) const { return pVertices + static_cast<size_t>(v) * nStride; }
    };

    // Bytes of one element of n values: packed types hold all values in one word.
    size_t ElementBytes(EYOLTDataType eType, int nValues)
    {
        // For three values, a one-component type of 4 bytes gives 12, while a packed type of 4
        // bytes stays at 4.
        const uint32_t nSize = YOLTModelMEKDataTypeSize(eType);
        return YOLTModelMEKDataTypeComponentCount(eType) == 1 ? static_cast<size_t>(nSize) * nValues : nSize;
    }

    // A bone number read from a vertex, truncated toward zero; false when it is
    // not a number an int can hold.
    bool BoneNumber(float f, int &nBone)
    {
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected
        // too. Converting a value outside the range of int would be undefined.
        if (!(f > -2147483648.0f && f < 2147483648.0f))
            return false;
        nBone = static_cast<int>(f);
        return true;
    }

    void ReadBones(const SBoneLayout &l, int v, YOLTVECTOR4f &weights, YOLTVECTOR4f &indices)
    {
        YOLTVertexRead(weights, l.Vertex(v) + l.nWeightOffset, l.eWeightType, l.nBonesPerVertex);
        YOLTVertexRead(indices, l.Vertex(v) + l.nIndexOffset, l.eIndexType, l.nBonesPerVertex);
    }

    float Component(const YOLTVECTOR4f &v, int c)
    {
        return c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w;
    }

    void SetComponent(YOLTVECTOR4f &v, int c, float f)
    {
        (c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : v.w) = f;
    }

    // Fills the batch with the bones of one triangle (components with a non-zero
    // weight); false when a bone is negative or does not fit.
    bool FillBatch(CBatch &batch, const uint16_t *pwTriangle, const SBoneLayout &l)
    {
        // The working set is reused from triangle to triangle, so the bones of the previous one
        // must go first.
        batch.bones.clear();
        bool bPlaced = true;
        for (int corner = 0; corner < 3; ++corner)
        {
            YOLTVECTOR4f weights, indices;
            ReadBones(l, pwTriangle[corner], weights, indices);
            for (int c = 0; c < l.nBonesPerVertex; ++c)
            {
                // The index of a component without weight is not even looked at, so it may hold
                // any value without failing the triangle.
                if (Component(weights, c) == 0.0f)
                    continue;
                int nBone = 0;
                // The sign is tested after truncation: -0.5 becomes bone 0 and is accepted, -1 is
                // refused.
                if (!BoneNumber(Component(indices, c), nBone) || nBone < 0)
                {
                    bPlaced = false;
                    continue;
                }
                // Tested before the capacity, so a full set still accepts a triangle that repeats
                // its bones.
                if (batch.Holds(nBone))
                    continue;
                if (static_cast<int>(batch.bones.size()) == batch.nCapacity)
                {
                    bPlaced = false;
                    continue;
                }
                batch.bones.push_back(nBone);
            }
        }
        return bPlaced;
    }

    // Merges later batches into each batch in turn, fewest missing bones first.
    void MergeBatches(std::list<CBatch> &batches, int nLimit)
    {
        for (auto current = batches.begin(); current != batches.end(); ++current)
        {
            // Each merge changes both the free room and what the other batches miss, so the search
            // starts afresh until no later batch fits.
            for (;;)
            {
                const int nFree = current->nCapacity - static_cast<int>(current->bones.size());
                auto chosen = batches.end();
                int nFewest = nLimit;
                for (auto later = std::next(current); later != batches.end(); ++later)
                {
                    int nMissing = 0;
                    for (int b : later->bones)
                        nMissing += current->Holds(b) ? 0 : 1;
                    // The strict comparison lets the earliest batch win a tie. With a limit of 4
                    // and {1,2} as current, {2,3,4} misses two bones and {2,5} one, so {2,5} is
                    // taken first. The result {1,2,5} has one place left, and {2,3,4} stays a
                    // batch of its own.
                    if (nMissing <= nFree && nMissing < nFewest)
                    {
                        nFewest = nMissing;
                        chosen = later;
                    }
                }
                if (chosen == batches.end())
                    break;
                for (int b : chosen->bones)
                {
                    if (b >= 0 && !current->Holds(b))
                        current->bones.push_back(b);
                }
                // Erasing from a std::list leaves the iterator to the current batch valid; a
                // vector would not allow this while the outer loop runs.
                batches.erase(chosen);
            }
        }
    }

    // Expects nBonesPerVertex to be within 1 to 4 already, which both callers test first. What
    // passes here lets the later loops read indices and vertex elements without further bounds
    // checks.
    bool ValidArguments(const uint16_t *pwIndices, int nVertices, const unsigned char *pVertexData, int nStride,
                        int nWeightOffset, EYOLTDataType eWeightType, int nIndexOffset, EYOLTDataType eIndexType,
                        int nTriangles, int nBatchBoneMax, int nBonesPerVertex)
    {
        // The bound on nTriangles keeps three times its value within an int.
        if (nVertices < 0 || nTriangles < 0 || nTriangles > std::numeric_limits<int>::max() / 3 || nBatchBoneMax < 1 ||
            nStride <= 0)
            return false;
        if (nTriangles > 0 && (!pwIndices || !pVertexData))
            return false;
        const size_t nWeightBytes = ElementBytes(eWeightType, nBonesPerVertex);
        const size_t nIndexBytes = ElementBytes(eIndexType, nBonesPerVertex);
        // The offsets are tested for a negative sign before the casts to size_t, which would turn
        // them into huge values. Each element must end within the stride: 16 bytes at offset 20
        // need a stride of at least 36.
        if (nWeightBytes == 0 || nIndexBytes == 0 || nWeightOffset < 0 || nIndexOffset < 0 ||
            static_cast<size_t>(nWeightOffset) + nWeightBytes > static_cast<size_t>(nStride) ||
            static_cast<size_t>(nIndexOffset) + nIndexBytes > static_cast<size_t>(nStride))
            return false;
        for (size_t i = 0; i < 3 * static_cast<size_t>(nTriangles); ++i)
        {
            if (pwIndices[i] >= nVertices)
                return false;
        }
        return true;
    }
}

// Returns 0 on success, 1 for bad arguments, a triangle that cannot be placed or failed
// allocation, and 2 when the new mesh needs too many vertices.
int CYOLTBoneBatches::Create(int *pnNewVertexCount, unsigned char **ppNewVertexData, uint16_t *pwIndices, int nVertices,
                             const unsigned char *pVertexData, int nStride, int nWeightOffset,
                             EYOLTDataType eWeightType, int nIndexOffset, EYOLTDataType eIndexType, int nTriangles,
                             int nBatchBoneMax, int nBonesPerVertex)
{
    // Emptied before the first check, so that every failing return leaves the object with no
    // batches.
    pnBatches = nullptr;
    pnBatchBoneCnt = nullptr;
    pnBatchOffset = nullptr;
    this->nBatchBoneMax = 0;
    nBatchCnt = 0;
    if (!pnNewVertexCount || !ppNewVertexData)
        return 1;
    *pnNewVertexCount = 0;
    *ppNewVertexData = nullptr;
    if (nBonesPerVertex < 1 || nBonesPerVertex > 4)
        return 1;
    if (!ValidArguments(pwIndices, nVertices, pVertexData, nStride, nWeightOffset, eWeightType, nIndexOffset,
                        eIndexType, nTriangles, nBatchBoneMax, nBonesPerVertex))
        return 1;

    const SBoneLayout layout = {
        pVertexData,    static_cast<size_t>(nStride), nWeightOffset, eWeightType, nIndexOffset, eIndexType,
        nBonesPerVertex};
    CBatch working;
    working.nCapacity = nBatchBoneMax;

    // Bone sets: each triangle's set joins the first batch that covers it or that it covers.
    std::list<CBatch> batches;
    for (int t = 0; t < nTriangles; ++t)
    {
        // One triangle with more distinct bones than nBatchBoneMax, or with an unusable bone
        // number, fails the whole call, since a triangle cannot be split.
        if (!FillBatch(working, pwIndices + 3 * static_cast<size_t>(t), layout))
            return 1;
        auto b = batches.begin();
        for (; b != batches.end(); ++b)
        {
            if (b->HoldsAll(working))
                break;
            if (working.HoldsAll(*b))
            {
                // The larger set replaces the smaller one: {1,2} met by {2,1,3} becomes {2,1,3}.
                // Triangles that relied on the old set are still covered, and the capacity holds
                // because FillBatch enforced it.
                b->bones = working.bones;
                break;
            }
        }
        if (b == batches.end())
            batches.push_back(working);
    }
    MergeBatches(batches, nBatchBoneMax);

    // Each triangle goes to the first batch holding all its bones.
    const std::vector<CBatch> list(batches.begin(), batches.end());
    // Triangle numbers per batch, in ascending order, so triangles keep their relative order
    // within a batch.
    std::vector<std::vector<int>> assigned(list.size());
    for (int t = 0; t < nTriangles; ++t)
    {
        // The result needs no test, as the first pass accepted the same triangle with the same
        // capacity.
        FillBatch(working, pwIndices + 3 * static_cast<size_t>(t), layout);
        size_t b = 0;
        while (b < list.size() && !list[b].HoldsAll(working))
            ++b;
        // Folding and merging only ever add bones to a surviving set, so at least one batch covers
        // each triangle.
        assert(b < list.size());
        assigned[b].push_back(t);
    }

    // Rewrite: per batch, bone indices become palette positions; a vertex is
    // copied once per distinct rewritten index element.
    const size_t nStrideBytes = static_cast<size_t>(nStride);
    const size_t nIndexBytes = ElementBytes(eIndexType, nBonesPerVertex);
    std::vector<uint16_t> newIndices(3 * static_cast<size_t>(nTriangles));
    std::vector<unsigned char> newVertices;
    // For each source vertex, the numbers of the new vertices made from it. Copies are sought only
    // here, so equal vertices with different source numbers stay separate.
    std::vector<std::vector<int>> copies(nVertices);
    std::vector<unsigned char> element(std::max<size_t>(nIndexBytes, 16));
    int nNewVertices = 0;
    size_t nOut = 0;
    for (size_t b = 0; b < list.size(); ++b)
    {
        const CBatch &batch = list[b];
        for (int t : assigned[b])
        {
            for (int corner = 0; corner < 3; ++corner)
            {
                const int v = pwIndices[3 * static_cast<size_t>(t) + corner];
                YOLTVECTOR4f weights, indices;
                ReadBones(layout, v, weights, indices);
                for (int c = 0; c < nBonesPerVertex; ++c)
                {
                    int nBone = 0;
                    // With the palette {7,3,9}, weighted bones 3 and 9 become 1 and 2. Components
                    // without weight get 0, so leftover values there cannot cause extra copies.
                    const bool bBone = Component(weights, c) != 0.0f && BoneNumber(Component(indices, c), nBone);
                    SetComponent(indices, c, bBone ? static_cast<float>(batch.Position(nBone)) : 0.0f);
                }
                // Copies differ only in their index element, so its bytes identify a copy.
                std::memcpy(element.data(), layout.Vertex(v) + nIndexOffset, nIndexBytes);
                // Written over the vertex's own index bytes, so any byte the write leaves alone
                // keeps its source value.
                YOLTVertexWrite(element.data(), eIndexType, nBonesPerVertex, indices);
                int nCopy = -1;
                for (int k : copies[v])
                {
                    // A vertex used by two batches shares one copy when its bones have the same
                    // positions in both palettes.
                    if (std::memcmp(&newVertices[k * nStrideBytes + nIndexOffset], element.data(), nIndexBytes) == 0)
                    {
                        nCopy = k;
                        break;
                    }
                }
                if (nCopy < 0)
                {
                    // At most 65535 copies are made, numbered 0 to 65534, so each number fits the
                    // 16-bit indices.
                    if (nNewVertices == kMaxVertices)
                        return 2; // nothing of the caller's is touched yet
                    nCopy = nNewVertices++;
                    newVertices.insert(newVertices.end(), layout.Vertex(v), layout.Vertex(v) + nStrideBytes);
                    std::memcpy(&newVertices[nCopy * nStrideBytes + nIndexOffset], element.data(), nIndexBytes);
                    copies[v].push_back(nCopy);
                }
                // Indices come out batch by batch with the corner order kept, so each batch is one
                // contiguous run and the winding does not change.
                newIndices[nOut++] = static_cast<uint16_t>(nCopy);
            }
        }
    }
    assert(nOut == newIndices.size());

    // Hand the results over.
    const size_t nBatches = list.size();
    int32_t *pnBones = nullptr, *pnCounts = nullptr, *pnOffsets = nullptr;
    unsigned char *pNew = nullptr;
    const bool bAllocated = SafeAlloc(pnBones, nBatches * static_cast<size_t>(nBatchBoneMax)) &&
                            SafeAlloc(pnCounts, nBatches) && SafeAlloc(pnOffsets, nBatches) &&
                            SafeAlloc(pNew, newVertices.size());
    if (!bAllocated)
    {
        // The pointers start as null and the allocations stop at the first failure, so freeing
        // those not reached does nothing.
        std::free(pnBones);
        std::free(pnCounts);
        std::free(pnOffsets);
        std::free(pNew);
        return 1;
    }
    int nFirst = 0;
    for (size_t b = 0; b < nBatches; ++b)
    {
        // Each batch has a row of nBatchBoneMax entries, so with a limit of 4 batch 2 starts at
        // entry 8. The bone count tells how much of a row is filled.
        std::copy(list[b].bones.begin(), list[b].bones.end(), pnBones + b * static_cast<size_t>(nBatchBoneMax));
        pnCounts[b] = static_cast<int32_t>(list[b].bones.size());
        // Counted in triangles, not indices: batches of 5 and 3 triangles get offsets 0 and 5, and
        // the second starts at index 15.
        pnOffsets[b] = nFirst;
        nFirst += static_cast<int>(assigned[b].size());
    }
    if (!newVertices.empty())
        std::memcpy(pNew, newVertices.data(), newVertices.size());
    // The caller's indices were the source up to here, so they are overwritten last, and a failed
    // call leaves them as they were.
    std::copy(newIndices.begin(), newIndices.end(), pwIndices);

    pnBatches = pnBones;
    pnBatchBoneCnt = pnCounts;
    pnBatchOffset = pnOffsets;
    this->nBatchBoneMax = nBatchBoneMax;
    nBatchCnt = static_cast<int32_t>(nBatches);
    *pnNewVertexCount = nNewVertices;
    *ppNewVertexData = pNew;
    return 0;
}

// Gives the largest number of distinct weighted bones in one triangle, 0 without triangles and -1
// on bad input. Create can place every triangle when nBatchBoneMax is at least this value and at
// least 1.
int YOLTBoneBatchesMostTriangleBones(const uint16_t *pwIndices, int nVertices, const unsigned char *pVertexData,
                                     int nStride, int nWeightOffset, EYOLTDataType eWeightType, int nIndexOffset,
                                     EYOLTDataType eIndexType, int nTriangles, int nBonesPerVertex)
{
    // There is no batch limit here; the 1 merely satisfies the check on it.
    if (nBonesPerVertex < 1 || nBonesPerVertex > 4 ||
        !ValidArguments(pwIndices, nVertices, pVertexData, nStride, nWeightOffset, eWeightType, nIndexOffset,
                        eIndexType, nTriangles, 1, nBonesPerVertex))
        return -1;
    const SBoneLayout layout = {
        pVertexData,    static_cast<size_t>(nStride), nWeightOffset, eWeightType, nIndexOffset, eIndexType,
        nBonesPerVertex};
    // A triangle has at most three corners of nBonesPerVertex bones each.
    CBatch working;
    working.nCapacity = 3 * nBonesPerVertex;
    size_t nMost = 0;
    for (int t = 0; t < nTriangles; ++t)
    {
        // The capacity cannot run out here, so a failure means a bone number that is negative or
        // does not fit an int.
        if (!FillBatch(working, pwIndices + 3 * static_cast<size_t>(t), layout))
            return -1;
        nMost = std::max(nMost, working.bones.size());
    }
    return static_cast<int>(nMost);
}
