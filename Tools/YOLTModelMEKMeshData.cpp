// MEK mesh data utilities: channel type conversion and component selection,
// interleaving, index expansion, strips, fixed point and interleaved byte order.
#include "YOLTModelMEK.h"
#include "YOLTVertex.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

    // Channel is present: it contributes bytes to a vertex.
    bool HasElements(const CMEKData &s)
    {
        return s.nComponents != 0 && YOLTModelMEKDataStride(s) != 0;
    }

    // Each turn of the loop clears the lowest set bit, so it runs once per set bit: 1011 becomes
    // 1010, 1000, then 0, giving 3. Zero gives 0.
    uint32_t PopCount(uint32_t n)
    {
        uint32_t c = 0;
        for (; n; n &= n - 1)
            ++c;
        return c;
    }

    // Mirrors the bytes around the middle: with four bytes, 0 trades with 3 and 1 with 2. A size
    // of 0 or 1 changes nothing.
    void SwapBytes(unsigned char *p, uint32_t nSize)
    {
        for (uint32_t i = 0; i < nSize / 2; ++i)
        {
            const unsigned char c = p[i];
            p[i] = p[nSize - 1 - i];
            p[nSize - 1 - i] = c;
        }
    }

    // Converts n floats in place between float and 16.16 (the arrays alias).
    void ToggleFloats(float *pf, size_t n, bool bToFloat)
    {
        // One block serves as input and output, which works because both converters move each
        // value through memcpy and an element is the same four bytes wide in either form.
        if (bToFloat)
            FixedToFloat(pf, reinterpret_cast<const int32_t *>(pf), n);
        else
            FloatToFixed(reinterpret_cast<int32_t *>(pf), pf, n);
    }

} // namespace

// The size of one tightly packed vertex: the sum of the element sizes, not of the current strides.
// Elements of 12, 12 and 8 bytes give 32. YOLTModelMEKToggleInterleaved lays vertices out by this
// sum and YOLTModelMEKDeIndex steps by it, so the two must keep agreeing.
uint32_t YOLTModelMEKInterleavedVertexSize(const SMEKMesh &sMesh)
{
    uint32_t nSize = 0;
    YOLTModelMEKForEachVertexChannel(sMesh, [&](const CMEKData &s) { nSize += YOLTModelMEKDataStride(s); });
    return nSize;
}

// A key array holds one key per frame only when its bit is set in dwAnimFlags and the scene has
// frames; otherwise it holds a single constant key. Code that walks a node's keys must use this
// count to stay inside the array.
uint32_t YOLTModelMEKKeyCount(const SMEKScene &sScene, const SMEKNode &sNode, uint32_t dwAnimBit)
{
    return (sNode.dwAnimFlags & dwAnimBit) && sScene.nFrames > 0 ? sScene.nFrames : 1;
}

namespace
{

    // The component count of a channel converted to eNewType.
    uint32_t ConvertedComponents(const CMEKData &sOld, EYOLTDataType eNewType)
    {
        // Three cases: a type in the range RGBA to DEC3N packs everything into one component, so
        // this test depends on the order of the enum; another real type gets one component per
        // value the old channel held; None or an out-of-range type keeps the old count.
        uint32_t nComponents = sOld.nComponents;
        if (eNewType >= EYOLTDataTypeRGBA && eNewType <= EYOLTDataTypeDEC3N)
            nComponents = 1;
        else if (eNewType != EYOLTDataTypeNone && eNewType < EYOLTDataTypeCount)
            nComponents = sOld.nComponents * YOLTModelMEKDataTypeComponentCount(sOld.eDataType);
        return nComponents > 4 ? 4 : nComponents; // elements carry at most four components
    }

    // The values a conversion writes into each element.
    uint32_t ConvertedValues(const CMEKData &sOld, EYOLTDataType eNewType)
    {
        // Values, not components: a packed type has one component but may take several values.
        // YOLTVertexWrite is given this number, and the cap matches the four floats of a
        // YOLTVECTOR4f.
        const uint32_t n = YOLTModelMEKDataTypeComponentCount(eNewType) * ConvertedComponents(sOld, eNewType);
        return n > 4 ? 4 : n;
    }

} // namespace

// A dry run of YOLTModelMEKDataConvert: it sizes the result with the same helpers but changes
// nothing, and reports how many values eNewType cannot hold, how many of those are NaN and the
// range of the rest. With nearest rounding each value is written, read back and compared;
// otherwise YOLTVertexHolds judges it directly. A channel without data, with a zero stride or
// already of the new type reports nothing.
SYOLTUnheldValues YOLTModelMEKDataUnheld(const CMEKData &sData, uint32_t nElements, EYOLTDataType eNewType,
                                         uint32_t dwMask, EYOLTRounding eRounding)
{
    SYOLTUnheldValues r;
    if (!sData.pData || sData.eDataType == eNewType || sData.nByteStride == 0)
        return r;
    const bool bNearest = eRounding == EYOLTRoundingNearest;
    // Without nearest rounding only the values that would be written are judged, so values the new
    // type has no room for are not counted in that mode.
    const uint32_t nWritten = ConvertedValues(sData, eNewType);
    // Rounding to the nearest, every value the channel holds is judged by what the type gives back.
    const uint32_t nHeld = YOLTModelMEKDataTypeComponentCount(sData.eDataType) * sData.nComponents;
    const uint32_t nValues = bNearest ? (nHeld < 4 ? nHeld : 4) : nWritten;
    const float fPrecision = YOLTVertexPrecision(eNewType);
    for (uint32_t i = 0; i < nElements; ++i)
    {
        YOLTVECTOR4f v;
        YOLTVertexRead(v, sData.pData + size_t(i) * sData.nByteStride, sData.eDataType, sData.nComponents);
        const float af[4] = {v.x, v.y, v.z, v.w};
        float afBack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (bNearest)
        {
            // Scratch for one converted element: room for four values of four bytes, the most that
            // nWritten allows at that width.
            unsigned char ab[16];
            YOLTVertexWrite(ab, eNewType, nWritten, v, EYOLTRoundingNearest);
            YOLTVECTOR4f w;
            YOLTVertexRead(w, ab, eNewType, ConvertedComponents(sData, eNewType));
            afBack[0] = w.x;
            afBack[1] = w.y;
            afBack[2] = w.z;
            afBack[3] = w.w;
        }
        for (uint32_t k = 0; k < nValues; ++k)
        {
            // Bit k of the mask selects value k, so a mask of 5 checks x and z and ignores y and
            // w.
            if (!(dwMask & (1u << k)))
                continue;
            // The single-precision reading of a scaled integer adds its own rounding.
            if (bNearest ? std::fabs(afBack[k] - af[k]) <= fPrecision + std::fabs(af[k]) * 1e-6f
                         : YOLTVertexHolds(eNewType, af[k]))
                continue;
            // A NaN reaches this point in nearest mode too, because a comparison with NaN is
            // false. It counts in both nCount and nNaN but stays out of the range. The difference
            // of the two counts is 1 at the first ordinary value, which seeds both ends: NaN, 5,
            // -2 gives a count of 3, one NaN and a range of -2 to 5.
            ++r.nCount;
            if (!(af[k] == af[k]))
                ++r.nNaN;
            else if (r.nCount - r.nNaN == 1)
                r.fMin = r.fMax = af[k];
            else
            {
                r.fMin = af[k] < r.fMin ? af[k] : r.fMin;
                r.fMax = af[k] > r.fMax ? af[k] : r.fMax;
            }
        }
    }
    return r;
}

// Rewrites a separate channel in another type by reading each element into four floats and writing
// it back. pData must be a heap block of its own, since it may be freed here. If the new block
// cannot be had, sData is left exactly as it was, so a caller can tell by looking at eDataType.
void YOLTModelMEKDataConvert(CMEKData &sData, uint32_t nElements, EYOLTDataType eNewType, EYOLTRounding eRounding)
{
    if (!sData.pData || sData.eDataType == eNewType)
        return;
    const CMEKData sOld = sData;
    const uint32_t nComponents = ConvertedComponents(sOld, eNewType);

    CMEKData sNew = sOld;
    sNew.eDataType = eNewType;
    sNew.nComponents = nComponents;
    sNew.nByteStride = YOLTModelMEKDataStride(sNew);
    // With an unchanged element size the old block is rewritten in place. That works because an
    // element is read whole into v before its bytes are overwritten, and equal strides keep later
    // elements untouched.
    const bool bNewBlock = sNew.nByteStride != sOld.nByteStride;
    if (bNewBlock)
    {
        // sNew began as a copy of sOld, so its pointer still names the old block; it is cleared so
        // that the allocation starts from null and the old block stays owned by sData alone.
        sNew.pData = nullptr;
        if (!SafeAlloc(sNew.pData, size_t(sNew.nByteStride) * nElements))
            return;
    }
    const uint32_t nWriteValues = ConvertedValues(sOld, eNewType);
    if (sNew.nByteStride != 0)
    {
        for (uint32_t i = 0; i < nElements; ++i)
        {
            YOLTVECTOR4f v;
            YOLTVertexRead(v, sOld.pData + size_t(i) * sOld.nByteStride, sOld.eDataType, sOld.nComponents);
            YOLTVertexWrite(sNew.pData + size_t(i) * sNew.nByteStride, eNewType, nWriteValues, v, eRounding);
        }
    }
    if (bNewBlock)
        free(sOld.pData);
    sData = sNew;
}

// Keeps the components whose bits are set in dwMask, closes the gaps between them and leaves the
// data type alone. Like the conversion, it needs a channel that owns its heap block.
void YOLTModelMEKDataShred(CMEKData &sData, uint32_t nElements, uint32_t dwMask)
{
    if (!sData.pData)
        return;
    const CMEKData sOld = sData;
    const uint32_t nBits = PopCount(dwMask);
    // The mask cannot add components: a channel of two with a mask of 7 stays at two. A mask of 0
    // gives none, and the channel is then freed below.
    sData.nComponents = sOld.nComponents < nBits ? sOld.nComponents : nBits;
    sData.nByteStride = YOLTModelMEKDataStride(sData);
    if (sData.nByteStride == 0)
    {
        free(sOld.pData);
        sData.pData = nullptr;
        return;
    }
    unsigned char *pNew = nullptr;
    if (!SafeAlloc(pNew, size_t(sData.nByteStride) * nElements))
    {
        // The count and stride were already changed above, so the whole description is put back to
        // match the old block.
        sData = sOld;
        return;
    }
    const uint32_t nWriteValues = YOLTModelMEKDataTypeComponentCount(sData.eDataType) * sData.nComponents;
    for (uint32_t i = 0; i < nElements; ++i)
    {
        YOLTVECTOR4f v;
        YOLTVertexRead(v, sOld.pData + size_t(i) * sOld.nByteStride, sOld.eDataType, sOld.nComponents);
        const float afIn[4] = {v.x, v.y, v.z, v.w};
        float afOut[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // nNext advances only on a selected component, so the kept ones move down: a mask of 10
        // turns (1, 2, 3, 4) into (2, 4, 0, 0).
        uint32_t nNext = 0;
        for (uint32_t k = 0; k < 4; ++k)
            if (dwMask & (1u << k))
                afOut[nNext++] = afIn[k];
        YOLTVertexWrite(pNew + size_t(i) * sData.nByteStride, sData.eDataType, nWriteValues,
                        YOLTVECTOR4f{afOut[0], afOut[1], afOut[2], afOut[3]});
    }
    free(sOld.pData);
    sData.pData = pNew;
}

// Switches between one block per channel and a single block of whole vertices, choosing the
// direction by whether pInterleavedData is set. While interleaved, the mesh owns the one block and
// each channel's pData carries a byte offset, not a pointer that can be read or freed. Separating
// restores a heap block to each channel that is present.
void YOLTModelMEKToggleInterleaved(SMEKMesh &sMesh)
{
    if (sMesh.nVertices == 0)
        return;
    const size_t nVertices = sMesh.nVertices;

    if (!sMesh.pInterleavedData)
    {
        const uint32_t nVertexSize = YOLTModelMEKInterleavedVertexSize(sMesh);
        unsigned char *pBlock = nullptr;
        // No channel has been touched yet, so returning here, for want of memory or of anything to
        // interleave, leaves the mesh separate and whole.
        if (nVertexSize == 0 || !SafeAlloc(pBlock, nVertices * nVertexSize))
            return;
        // Grows by each element in visiting order, the order the vertex size was summed in.
        // Elements of 12, 12 and 8 bytes land at 0, 12 and 24, each with a stride of 32.
        uint32_t nOffset = 0;
        YOLTModelMEKForEachVertexChannel(sMesh,
                                         [&](CMEKData &s)
                                         {
                                             if (!HasElements(s))
                                             {
                                                 s.nByteStride = 0;
                                                 free(s.pData);
                                                 s.pData = nullptr;
                                                 return;
                                             }
                                             // Copy the element size, whatever the stride, so a wide stride cannot
                                             // overflow.
                                             const uint32_t nElement = YOLTModelMEKDataStride(s);
                                             // A channel that is described but has no data still
                                             // takes its room in the vertex; only the copy is left
                                             // out.
                                             if (s.pData)
                                                 for (size_t i = 0; i < nVertices; ++i)
                                                     memcpy(pBlock + nOffset + i * nVertexSize,
                                                            s.pData + i * s.nByteStride, nElement);
                                             // The block must go before YOLTModelMEKSetDataOffset
                                             // puts the offset in its place, and after the copy,
                                             // which still needs the old pointer and stride.
                                             free(s.pData);
                                             s.nByteStride = nVertexSize;
                                             YOLTModelMEKSetDataOffset(s, nOffset);
                                             nOffset += nElement;
                                         });
        sMesh.pInterleavedData = pBlock;
        return;
    }

    // Separate: allocate every channel first so a failure changes nothing.
    std::vector<CMEKData *> vChannels;
    YOLTModelMEKForEachVertexChannel(sMesh, [&](CMEKData &s) { vChannels.push_back(&s); });
    // Runs parallel to vChannels. An entry still null after the allocation loop marks an absent
    // channel, not a failed allocation, since a failure returns.
    std::vector<unsigned char *> vBlocks(vChannels.size(), nullptr);
    for (size_t c = 0; c < vChannels.size(); ++c)
    {
        const CMEKData &s = *vChannels[c];
        if (s.nByteStride == 0 || !HasElements(s))
            continue;
        if (!SafeAlloc(vBlocks[c], nVertices * YOLTModelMEKDataStride(s)))
        {
            // Entries not reached yet are null, which free ignores.
            for (unsigned char *p : vBlocks)
                free(p);
            return;
        }
    }
    for (size_t c = 0; c < vChannels.size(); ++c)
    {
        CMEKData &s = *vChannels[c];
        if (!vBlocks[c])
        {
            // pData is overwritten without a free because it held no block of its own.
            s.nByteStride = 0;
            s.pData = nullptr;
            continue;
        }
        const uint32_t nElement = YOLTModelMEKDataStride(s);
        // The offset has to be read before pData receives the new block, and the copy below needs
        // the interleaved stride, so both fields are replaced only after the loop.
        const size_t nOffset = YOLTModelMEKDataOffset(s);
        for (size_t i = 0; i < nVertices; ++i)
            memcpy(vBlocks[c] + i * nElement, sMesh.pInterleavedData + nOffset + i * s.nByteStride, nElement);
        s.nByteStride = nElement;
        s.pData = vBlocks[c];
    }
    free(sMesh.pInterleavedData);
    sMesh.pInterleavedData = nullptr;
}

// Replaces the shared vertices with one copy per index, in index order, and drops the index list:
// 4 vertices with 6 indices become 6 vertices. It works only on an interleaved mesh with 16-bit
// indices and otherwise does nothing. The strip lengths are kept, so a stripped mesh stays
// stripped, with its vertices in strip order.
void YOLTModelMEKDeIndex(SMEKMesh &sMesh)
{
    CMEKData &sIdx = sMesh.sFaceIndices;
    if (!sMesh.pInterleavedData || sMesh.nVertices == 0 || !sIdx.pData || sIdx.eDataType != EYOLTDataTypeUnsignedShort)
        return;
    const uint32_t nIndices = YOLTModelMEKCountIndices(sMesh);
    const size_t nVertexSize = YOLTModelMEKInterleavedVertexSize(sMesh);
    unsigned char *pBlock = nullptr;
    if (!SafeAlloc(pBlock, nVertexSize * nIndices))
        return;
    for (uint32_t i = 0; i < nIndices; ++i)
    {
        uint32_t nIndex = 0;
        YOLTVertexRead(nIndex, sIdx.pData + size_t(i) * 2, sIdx.eDataType);
        if (nIndex < sMesh.nVertices) // a bad index leaves its vertex zero-filled
            memcpy(pBlock + i * nVertexSize, sMesh.pInterleavedData + nIndex * nVertexSize, nVertexSize);
    }
    free(sMesh.pInterleavedData);
    sMesh.pInterleavedData = pBlock;
    // Changed only after the loop, whose range check needs the old count. The channels need no
    // update because the layout within a vertex is the same.
    sMesh.nVertices = nIndices;
    free(sIdx.pData);
    sIdx.pData = nullptr;
    sIdx.nComponents = 0;
    sIdx.nByteStride = 0;
}

// Turns strips into a triangle list when nStrips is above zero, and a list into strips otherwise.
// A strip of L triangles uses L + 2 indices. Both directions build the new indices beside the old
// ones and replace them at the end, so a failed allocation leaves the mesh as it was.
void YOLTModelMEKToggleStrips(SMEKMesh &sMesh)
{
    CMEKData &sIdx = sMesh.sFaceIndices;
    if (sMesh.nFaces == 0 || !sIdx.pData)
        return;
    const uint32_t S = YOLTModelMEKDataTypeSize(sIdx.eDataType);
    if (S == 0)
        return;
    // Building strips reads and writes two-byte indices, so other types are refused; the way back
    // copies raw bytes and takes any index size.
    if (sMesh.nStrips == 0 && sIdx.eDataType != EYOLTDataTypeUnsignedShort)
        return;
    const size_t nFaces = sMesh.nFaces;
    unsigned char *pNew = nullptr;
    // Three indices per face is enough both ways, as L + 2 never exceeds 3L for a strip of one or
    // more triangles.
    if (!SafeAlloc(pNew, nFaces * 3 * S))
        return;
    const unsigned char *pOld = sIdx.pData;

    if (sMesh.nStrips > 0)
    {
        // Strips to list; stops at nFaces triangles or the end of the old indices.
        const size_t nOldIndices = YOLTModelMEKCountIndices(sMesh);
        size_t p = 0, nOut = 0;
        auto copy = [&](size_t nSrc) { memcpy(pNew + nOut++ * S, pOld + nSrc * S, S); };
        for (uint32_t s = 0; s < sMesh.nStrips; ++s)
        {
            // A strip of length zero takes up no indices, so p must not move for it.
            const uint32_t L = sMesh.pnStripLengths[s];
            if (L == 0)
                continue;
            // Every odd triangle swaps its first two corners to keep the winding: a strip of 3
            // over 0 1 2 3 4 gives (0, 1, 2), (2, 1, 3), (2, 3, 4).
            for (uint32_t j = 0; j < L && nOut + 3 <= nFaces * 3 && p + j + 2 < nOldIndices; ++j)
            {
                if (j & 1)
                {
                    copy(p + j + 1);
                    copy(p + j);
                }
                else
                {
                    copy(p + j);
                    copy(p + j + 1);
                }
                copy(p + j + 2);
            }
            // Moves past all L + 2 indices even if the loop stopped early, so the next strip
            // begins at its own first index.
            p += size_t(L) + 2;
        }
        free(sMesh.pnStripLengths);
        sMesh.pnStripLengths = nullptr;
        sMesh.nStrips = 0;
        free(sIdx.pData);
        sIdx.pData = pNew;
        return;
    }

    // List to strips, greedily, never across a bone-batch range.
    uint32_t *pnLengths = nullptr;
    // One length per face covers the worst case, in which no triangle joins another.
    if (!SafeAlloc(pnLengths, nFaces))
    {
        free(pNew);
        return;
    }
    std::vector<uint32_t> vRangeStarts;
    const CYOLTBoneBatches &sB = sMesh.sBatches;
    if (sB.nBatchCnt > 0 && sB.pnBatchOffset)
    {
        for (int32_t b = 0; b < sB.nBatchCnt; ++b)
        {
            const int32_t n = sB.pnBatchOffset[b];
            // Batch offsets count faces and are clamped to 0 .. nFaces, so a range cannot reach
            // outside the index list.
            vRangeStarts.push_back(n < 0 ? 0 : (uint32_t(n) > nFaces ? uint32_t(nFaces) : uint32_t(n)));
        }
    }
    else
    {
        vRangeStarts.push_back(0);
    }
    uint32_t nStrip = 0;
    size_t w = 0;
    auto put = [&](uint32_t n) { YOLTVertexWrite(pNew + w++ * 2, EYOLTDataTypeUnsignedShort, n); };
    for (size_t r = 0; r < vRangeStarts.size(); ++r)
    {
        const uint32_t nBegin = vRangeStarts[r];
        // A range ends where the next begins, the last at nFaces. If the offsets run backwards,
        // the range is made empty.
        uint32_t nEnd = r + 1 < vRangeStarts.size() ? vRangeStarts[r + 1] : uint32_t(nFaces);
        if (nEnd < nBegin)
            nEnd = nBegin;
        uint32_t pa = 0, pb = 0, pc = 0;
        for (uint32_t t = nBegin; t < nEnd; ++t)
        {
            uint32_t a = 0, b = 0, c = 0;
            YOLTVertexRead(a, pOld + (size_t(t) * 3 + 0) * 2, EYOLTDataTypeUnsignedShort);
            YOLTVertexRead(b, pOld + (size_t(t) * 3 + 1) * 2, EYOLTDataTypeUnsignedShort);
            YOLTVertexRead(c, pOld + (size_t(t) * 3 + 2) * 2, EYOLTDataTypeUnsignedShort);
            // The parity of the current length says which corner order the next triangle must
            // have. After (0, 1, 2), length 1, (2, 1, 3) fits and adds only 3; at length 2, (2, 3,
            // 4) fits and adds only 4. The same triangle listed from another corner does not match
            // and starts a new strip, so unrolling gives back the exact corner order.
            const uint32_t L = pnLengths[nStrip];
            if (((L & 1) && a == pc && b == pb) || (!(L & 1) && L != 0 && a == pa && b == pc))
            {
                put(c);
                ++pnLengths[nStrip];
            }
            else
            {
                // The length is zero only before the very first triangle, which uses slot 0; later
                // strips move on to the next slot.
                if (L > 0)
                    ++nStrip;
                put(a);
                put(b);
                put(c);
                pnLengths[nStrip] = 1;
            }
            pa = a;
            pb = b;
            pc = c;
        }
    }
    // nStrip is an index, so the count is one more, unless the ranges held no triangle and slot 0
    // is still zero.
    sMesh.nStrips = pnLengths[nStrip] != 0 ? nStrip + 1 : nStrip;
    // Trims the worst-case block to the w indices written; two triangles joined in a strip need 4
    // rather than 6. S is 2 on this path.
    SafeRealloc(pNew, w * S);
    unsigned char *pLengths = reinterpret_cast<unsigned char *>(pnLengths);
    SafeRealloc(pLengths, size_t(sMesh.nStrips) * sizeof(uint32_t));
    sMesh.pnStripLengths = reinterpret_cast<uint32_t *>(pLengths);
    free(sIdx.pData);
    sIdx.pData = pNew;
}

// Multiplies by 65536 and drops the remaining fraction towards zero, so 1.5 becomes 98304. Null
// arrays are ignored.
void FloatToFixed(int32_t *pnOut, const float *pfIn, size_t nCount)
{
    if (!pnOut || !pfIn)
        return;
    // Backwards and through memcpy: out and in may be the same array.
    for (size_t i = nCount; i-- > 0;)
    {
        float f;
        memcpy(&f, reinterpret_cast<const unsigned char *>(pfIn) + i * 4, 4);
        const float fScaled = f * 65536.0f;
        // Converting a float outside the range of int32_t is undefined, so NaN becomes 0 and the
        // rest saturates. As a float, 2147483647 is rounded up to 2147483648, so the >= test
        // catches the first value that no longer fits.
        int32_t n;
        if (!(fScaled == fScaled))
            n = 0;
        else if (fScaled >= 2147483647.0f)
            n = INT32_MAX;
        else if (fScaled <= -2147483648.0f)
            n = INT32_MIN;
        else
            n = static_cast<int32_t>(fScaled);
        memcpy(reinterpret_cast<unsigned char *>(pnOut) + i * 4, &n, 4);
    }
}

// The inverse scaling: 98304 becomes 1.5. A float keeps 24 significant bits, so larger integers
// are rounded: 16777217 comes back as 256.0, the same as 16777216.
void FixedToFloat(float *pfOut, const int32_t *pnIn, size_t nCount)
{
    if (!pfOut || !pnIn)
        return;
    for (size_t i = nCount; i-- > 0;)
    {
        int32_t n;
        memcpy(&n, reinterpret_cast<const unsigned char *>(pnIn) + i * 4, 4);
        const float f = float(n) * (1.0f / 65536.0f);
        memcpy(reinterpret_cast<unsigned char *>(pfOut) + i * 4, &f, 4);
    }
}

void YOLTModelMEKToggleFixedPoint(SMEKScene &sScene)
{
    const bool bToFloat = (sScene.dwSceneFlags & MEK_SCENE_FIXED_POINT) != 0;
    for (uint32_t i = 0; i < sScene.nCameras; ++i)
    {
        SMEKCamera &s = sScene.psCameras[i];
        ToggleFloats(&s.fFov, 1, bToFloat);
        ToggleFloats(&s.fFarPlane, 1, bToFloat);
        ToggleFloats(&s.fNearPlane, 1, bToFloat);
        if (s.pfFovKeys)
            ToggleFloats(s.pfFovKeys, sScene.nFrames, bToFloat);
    }
    for (uint32_t i = 0; i < sScene.nLights; ++i)
    {
        SMEKLight &s = sScene.psLights[i];
        ToggleFloats(s.afColour, 3, bToFloat);
        ToggleFloats(&s.fConstantAttenuation, 1, bToFloat);
        ToggleFloats(&s.fLinearAttenuation, 1, bToFloat);
        ToggleFloats(&s.fQuadraticAttenuation, 1, bToFloat);
        ToggleFloats(&s.fFalloffAngle, 1, bToFloat);
        ToggleFloats(&s.fFalloffExponent, 1, bToFloat);
    }
    for (uint32_t i = 0; i < sScene.nNodes; ++i)
    {
        SMEKNode &s = sScene.psNodes[i];
        // The floats in one key and the flag that says whether the array has a key per frame. With
        // 10 frames, animated positions are 30 floats and constant ones 3.
        const struct
        {
            float *pf;
            uint32_t nFloats;
            uint32_t dwBit;
        } asKeys[] = {
            {s.pfPositionKeys, 3, MEK_ANIM_POSITION},
            {s.pfRotationKeys, 4, MEK_ANIM_ROTATION},
            {s.pfScaleKeys, 7, MEK_ANIM_SCALE},
            {s.pfMatrixKeys, 16, MEK_ANIM_MATRIX},
        };
        for (const auto &k : asKeys)
            if (k.pf)
                ToggleFloats(k.pf, size_t(k.nFloats) * YOLTModelMEKKeyCount(sScene, s, k.dwBit), bToFloat);
    }
    for (uint32_t i = 0; i < sScene.nMaterials; ++i)
    {
        SMEKMaterial &s = sScene.psMaterials[i];
        ToggleFloats(&s.fOpacity, 1, bToFloat);
        ToggleFloats(s.afMatAmbient, 3, bToFloat);
        ToggleFloats(s.afMatDiffuse, 3, bToFloat);
        ToggleFloats(s.afMatSpecular, 3, bToFloat);
        ToggleFloats(&s.fShininess, 1, bToFloat);
    }
    ToggleFloats(sScene.afBackgroundColour, 3, bToFloat);
    ToggleFloats(sScene.afAmbientColour, 3, bToFloat);
    // Flipped once everything is converted, since bToFloat was taken from its old state.
    sScene.dwSceneFlags ^= MEK_SCENE_FIXED_POINT;
}

// Looks at the first byte in memory of the integer 1, which is 1 only when the low byte comes
// first. The answer is worked out on the first call and kept.
bool YOLTIsLittleEndian()
{
    static const bool s_bLittle = []
    {
        const uint32_t n = 1;
        unsigned char c;
        memcpy(&c, &n, 1);
        return c == 1;
    }();
    return s_bLittle;
}

// Reverses the bytes of each component of one channel inside the interleaved block, whatever the
// host's byte order; a second call undoes the first. Only sizes of 2 and 4 bytes are handled, and
// a packed 4-byte type is turned as one word. sData must describe an interleaved channel, with its
// offset in place of a pointer.
void YOLTFixInterleavedEndiannessUsingCMEKData(unsigned char *pInterleaved, const CMEKData &sData, uint32_t nVertices)
{
    const uint32_t nSize = YOLTModelMEKDataTypeSize(sData.eDataType);
    if (!pInterleaved || sData.nComponents == 0 || (nSize != 2 && nSize != 4))
        return;
    const size_t nOffset = YOLTModelMEKDataOffset(sData);
    for (uint32_t v = 0; v < nVertices; ++v)
    {
        // With an offset of 12 and a stride of 32, vertex 2 starts at byte 76.
        unsigned char *p = pInterleaved + nOffset + size_t(v) * sData.nByteStride;
        for (uint32_t c = 0; c < sData.nComponents; ++c)
            SwapBytes(p + c * nSize, nSize);
    }
}

// Converts between the host's order and little-endian, so a little-endian host has nothing to do.
// On a big-endian host each call flips the data, so it must be called once per change of order.
void YOLTFixInterleavedEndianness(SMEKMesh &sMesh)
{
    if (!sMesh.pInterleavedData || YOLTIsLittleEndian())
        return;
    YOLTModelMEKForEachVertexChannel(
        sMesh, [&](const CMEKData &s)
        { YOLTFixInterleavedEndiannessUsingCMEKData(sMesh.pInterleavedData, s, sMesh.nVertices); });
}
