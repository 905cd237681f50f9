// The object data viewer's text, built one reserved string per pane.
#include "ObjectDataText.h"

#include "MEKUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace
{
    using ObjectDataText::kColumnWidth;

    // Characters a value keeps before the overflow mark.
    constexpr size_t kKeptCharacters = kColumnWidth - 1;
    // Significant digits of a float value.
    constexpr int kSignificantDigits = 6;
    // Bytes of one value of a type, as the viewer reads it; 0 for types shown as empty text.
    uint32_t ValueSize(EYOLTDataType eType)
    {
        // The size is also the byte step from one component to the next, and 0 makes AppendValue
        // append nothing.
        switch (eType)
        {
            case EYOLTDataTypeFloat:
            case EYOLTDataTypeInt:
            case EYOLTDataTypeRGBA:
            case EYOLTDataTypeARGB:
            case EYOLTDataTypeD3DCOLOR:
            case EYOLTDataTypeUBYTE4: return 4;
            case EYOLTDataTypeUnsignedShort:
            case EYOLTDataTypeShort:
            case EYOLTDataTypeShortNorm: return 2;
            case EYOLTDataTypeUnsignedByte:
            case EYOLTDataTypeByte:
            case EYOLTDataTypeByteNorm: return 1;
            default: return 0;
        }
    }

    // Appends exactly kColumnWidth characters whatever the length, which keeps the columns aligned
    // and lets LineLength predict a line's size.
    void AppendPadded(std::string &s, const char *psz, size_t nLength)
    {
        // 13 characters still fit with one blank after them; 14 are cut, so "12345678901234"
        // becomes "1234567890123-". The early return keeps the unsigned subtraction below from
        // wrapping.
        if (nLength > kKeptCharacters)
        {
            s.append(psz, kKeptCharacters);
            s += '-';
            return;
        }
        s.append(psz, nLength);
        s.append(size_t(kColumnWidth) - nLength, ' ');
    }

    void AppendPaddedInt(std::string &s, long long n)
    {
        char ac[32];
        const std::to_chars_result r = std::to_chars(ac, ac + sizeof ac, n);
        AppendPadded(s, ac, size_t(r.ptr - ac));
    }

    // printf "%.*G" with precision 6: the shortest general form, its exponent in capitals.
    void AppendPaddedFloat(std::string &s, float f)
    {
        char ac[48];
        // Six digits keep a finite float within the column: the longest form, such as
        // "-1.23457E-05", has 12 characters, so AppendPadded never cuts it.
        const std::to_chars_result r =
            std::to_chars(ac, ac + sizeof ac, double(f), std::chars_format::general, kSignificantDigits);
        for (char *p = ac; p < r.ptr; ++p)
            *p = char(std::toupper(static_cast<unsigned char>(*p)));
        AppendPadded(s, ac, size_t(r.ptr - ac));
    }

    template<typename T>
    T Read(const unsigned char *p)
    {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    // Finds one value by element and component and appends the columns its type needs. It does not
    // check either index against the buffer, so the callers must.
    void AppendValue(std::string &s, const unsigned char *pData, EYOLTDataType eType, uint32_t nStride,
                     uint32_t nElement, uint32_t nComponent)
    {
        const uint32_t nSize = ValueSize(eType);
        if (nSize == 0)
            return;
        // The products are formed in size_t so that 64-bit builds do not wrap at 32 bits. With a
        // stride of 12, component 1 of float element 2 lies at 2 * 12 + 1 * 4 = 28 bytes.
        const unsigned char *p = pData + size_t(nElement) * nStride + size_t(nComponent) * nSize;
        // The type decides the sign: the bytes FF FF print as 65535 for an unsigned short and as
        // -1 for a short. The Norm types show their stored integers, unscaled.
        switch (eType)
        {
            case EYOLTDataTypeFloat: AppendPaddedFloat(s, Read<float>(p)); break;
            case EYOLTDataTypeInt: AppendPaddedInt(s, Read<int32_t>(p)); break;
            case EYOLTDataTypeUnsignedShort: AppendPaddedInt(s, Read<uint16_t>(p)); break;
            case EYOLTDataTypeUnsignedByte: AppendPaddedInt(s, Read<uint8_t>(p)); break;
            case EYOLTDataTypeShort:
            case EYOLTDataTypeShortNorm: AppendPaddedInt(s, Read<int16_t>(p)); break;
            case EYOLTDataTypeByte:
            case EYOLTDataTypeByteNorm: AppendPaddedInt(s, Read<int8_t>(p)); break;
            default:
            {
                // The 32-bit colour types: the word's bytes from the highest down.
                const uint32_t w = Read<uint32_t>(p);
                // Only the colour types get here, since types of size 0 have returned above. The
                // word 0x11223344 gives the columns 17, 34, 51 and 68.
                for (int nShift = 24; nShift >= 0; nShift -= 8)
                    AppendPaddedInt(s, (w >> nShift) & 0xFFu);
                break;
            }
        }
    }

    // Characters of one element's line, to reserve a pane's text.
    size_t LineLength(const CMEKData &sChannel)
    {
        // The range test needs the colour types to lie together in the enum. A wrong answer would
        // only spoil the size reserved, not the text.
        const bool bColour = sChannel.eDataType >= EYOLTDataTypeRGBA && sChannel.eDataType <= EYOLTDataTypeUBYTE4;
        // Three float components take 3 * 14 + 1 = 43 characters with the line break, and one
        // colour component takes 4 * 14 + 1 = 57.
        return size_t(sChannel.nComponents) * kColumnWidth * (bColour ? 4 : 1) + 1;
    }

    // Adds to what s already holds, so UVPane can put several sets in one text. With nElements 0
    // pData is never read and may be null, which ChannelPane uses.
    void AppendValues(std::string &s, const unsigned char *pData, uint32_t nElements, const CMEKData &sChannel)
    {
        s.reserve(s.size() + size_t(nElements) * LineLength(sChannel));
        for (uint32_t e = 0; e < nElements; ++e)
        {
            for (uint32_t c = 0; c < sChannel.nComponents; ++c)
                AppendValue(s, pData, sChannel.eDataType, sChannel.nByteStride, e, c);
            s += '\n';
        }
    }

    FX::FXString ToFX(const std::string &s)
    {
        return FX::FXString(s.data(), FX::FXint(s.size()));
    }

    // Where a vertex channel's values start, or null when the record holds none that can be read: no
    // components, no data, or an element that does not fit its stride (separate data is exactly one element
    // per stride; interleaved data lies inside one vertex).
    const unsigned char *VertexChannelData(const SMEKMesh &sMesh, const CMEKData &sChannel)
    {
        const uint32_t nElement = YOLTModelMEKDataStride(sChannel);
        if (sChannel.nComponents == 0 || nElement == 0)
            return nullptr;
        if (sMesh.pInterleavedData)
        {
            // Interleaved channels are found by their offset in the shared block. In a 32-byte
            // vertex, an 8-byte element at offset 24 ends at 32 and is accepted; at offset 28 it
            // would run into the next vertex and is refused.
            const size_t nOffset = YOLTModelMEKDataOffset(sChannel);
            return nOffset + nElement <= sChannel.nByteStride ? sMesh.pInterleavedData + nOffset : nullptr;
        }
        return sChannel.pData && sChannel.nByteStride == nElement ? sChannel.pData : nullptr;
    }

    ObjectDataText::SPane ChannelPane(const char *pszTitle, const unsigned char *pData, uint32_t nCount,
                                      const CMEKData &sChannel)
    {
        // Zeroing the count before the title and the text are built keeps them in step: an
        // unreadable channel is titled "none" and has no lines.
        if (!pData)
            nCount = 0;
        std::string s;
        AppendValues(s, pData, nCount, sChannel);
        return {ObjectDataText::GetDataTitle(pszTitle, nCount, sChannel.nComponents, sChannel.eDataType), ToFX(s)};
    }

    ObjectDataText::SPane VertexPane(const char *pszTitle, const SMEKMesh &sMesh, const CMEKData &sChannel)
    {
        return ChannelPane(pszTitle, VertexChannelData(sMesh, sChannel), sMesh.nVertices, sChannel);
    }

    ObjectDataText::SPane UVPane(const SMEKMesh &sMesh)
    {
        std::string s;
        for (uint32_t i = 0; sMesh.psTexCoords && i < sMesh.nUVWSets; ++i)
        {
            const CMEKData &sSet = sMesh.psTexCoords[i];
            s += std::to_string(sMesh.nVertices) + " x " + std::to_string(sSet.nComponents) + " " +
                 MEKUtils::GetStringFromEnumDataType(sSet.eDataType).text() + "\n";
            // An unreadable set keeps its heading and the blank line after it, so the sets below
            // it keep their place.
            if (const unsigned char *pData = VertexChannelData(sMesh, sSet))
                AppendValues(s, pData, sMesh.nVertices, sSet);
            s += '\n';
        }
        FX::FXString sTitle;
        // The set count comes first, and 0 is written as a number: no sets and 24 vertices give
        // "UVs: 0 x 24", not "none".
        sTitle.format("UVs: %u x %u", sMesh.nUVWSets, sMesh.nVertices);
        return {sTitle, ToFX(s)};
    }

    // The indices the faces channel holds: three per triangle, or each strip's length plus two.
    uint64_t StoredIndices(const SMEKMesh &sMesh)
    {
        if (sMesh.nStrips == 0)
            return 3 * uint64_t(sMesh.nFaces);
        uint64_t n = 0;
        // A strip of n triangles needs n + 2 indices, so lengths 6 and 4 give 8 + 6 = 14. Without
        // a length array the sum stays 0 and the pane shows no indices.
        for (uint32_t i = 0; sMesh.pnStripLengths && i < sMesh.nStrips; ++i)
            n += uint64_t(sMesh.pnStripLengths[i]) + 2;
        return n;
    }

    ObjectDataText::SPane IndexPane(const SMEKMesh &sMesh)
    {
        const CMEKData &sIdx = sMesh.sFaceIndices;
        const uint32_t nElement = YOLTModelMEKDataStride(sIdx);
        const bool bReadable = sIdx.pData && sIdx.nComponents > 0 && nElement > 0 && sIdx.nByteStride == nElement;
        // Both limits must hold. For a plain list they are equal; for 10 triangles in strips of 6
        // and 4 the faces allow 30 indices but only 14 are stored, so 14 are shown.
        const uint64_t nCount = std::min<uint64_t>(3 * uint64_t(sMesh.nFaces), StoredIndices(sMesh));
        // The count is capped before the cast, which would otherwise drop its upper bits.
        return ChannelPane("Indices", bReadable ? sIdx.pData : nullptr,
                           uint32_t(std::min<uint64_t>(nCount, UINT32_MAX)), sIdx);
    }

    ObjectDataText::SPane SinglePane(const char *pszTitle, const int32_t *pnValues, int32_t nCount)
    {
        // Must come before the casts below, as a negative count would turn into a huge size_t in
        // the reserve.
        if (!pnValues || nCount < 0)
            nCount = 0;
        std::string s;
        s.reserve(size_t(nCount) * (kColumnWidth + 1));
        for (int32_t i = 0; i < nCount; ++i)
        {
            AppendPaddedInt(s, pnValues[i]);
            s += '\n';
        }
        return {ObjectDataText::GetDataTitle(pszTitle, uint32_t(nCount), 0, EYOLTDataTypeNone), ToFX(s)};
    }

    ObjectDataText::SPane StripPane(const SMEKMesh &sMesh)
    {
        const uint32_t nStrips = sMesh.pnStripLengths ? sMesh.nStrips : 0;
        std::string s;
        s.reserve(size_t(nStrips) * (kColumnWidth + 1));
        for (uint32_t i = 0; i < nStrips; ++i)
        {
            AppendPaddedInt(s, sMesh.pnStripLengths[i]);
            s += '\n';
        }
        return {ObjectDataText::GetDataTitle("Strip Lengths", nStrips, 0, EYOLTDataTypeNone), ToFX(s)};
    }
}

FX::FXString ObjectDataText::PadString(const FX::FXString &sText)
{
    std::string s;
    AppendPadded(s, sText.text(), size_t(sText.length()));
    return ToFX(s);
}

FX::FXString ObjectDataText::GetValueAsString(const unsigned char *pData, EYOLTDataType eType, uint32_t nStride,
                                              uint32_t nElement, uint32_t nComponent)
{
    std::string s;
    AppendValue(s, pData, eType, nStride, nElement, nComponent);
    return ToFX(s);
}

FX::FXString ObjectDataText::GetDataValuesAsString(const unsigned char *pData, uint32_t nElements,
                                                   const CMEKData &sChannel)
{
    std::string s;
    // The channel's layout is taken as given: the caller must make sure that nElements strides lie
    // inside the buffer.
    AppendValues(s, pData, nElements, sChannel);
    return ToFX(s);
}

FX::FXString ObjectDataText::GetDataTitle(const FX::FXString &sTitle, uint32_t nCount, uint32_t nComponents,
                                          EYOLTDataType eType)
{
    FX::FXString s = sTitle + ": ";
    if (nCount == 0)
        return s + "none";
    s += FX::FXStringVal(FX::FXuint(nCount));
    if (nComponents != 0)
        s += " x " + FX::FXStringVal(FX::FXuint(nComponents));
    if (eType != EYOLTDataTypeNone)
        s += " " + MEKUtils::GetStringFromEnumDataType(eType);
    return s;
}

ObjectDataText::SObjectData ObjectDataText::BuildObjectData(const SMEKMesh &sMesh)
{
    const CYOLTBoneBatches &b = sMesh.sBatches;
    // The batch bone list holds batch count x limit entries: the first limit of them exist only with a batch.
    const int32_t nBoneList = b.nBatchCnt > 0 ? b.nBatchBoneMax : 0;
    // The panes hold their own strings, so the record and its arrays are needed only during this
    // call.
    SObjectData d;
    d.vertices = VertexPane("Vertices", sMesh, sMesh.sPosition);
    d.normals = VertexPane("Normals", sMesh, sMesh.sNormal);
    d.uvs = UVPane(sMesh);
    d.tangents = VertexPane("Tangents", sMesh, sMesh.sTangent);
    d.binormals = VertexPane("Binormals", sMesh, sMesh.sBinormal);
    d.boneIdx = VertexPane("sBoneIdx", sMesh, sMesh.sBoneIdx);
    d.boneWeight = VertexPane("sBoneWeight", sMesh, sMesh.sBoneWeight);
    d.colours = VertexPane("Vertex Colours", sMesh, sMesh.sColour);
    d.indices = IndexPane(sMesh);
    d.strips = StripPane(sMesh);
    // With 3 batches and a limit of 8 this shows the first 8 entries of the bone list, not all 24,
    // while the two panes below show one value per batch.
    d.boneIndices = SinglePane("Bone indices", b.pnBatches, nBoneList);
    d.numBoneIndices = SinglePane("Num bone indices", b.pnBatchBoneCnt, b.nBatchCnt);
    d.triangleOffset = SinglePane("Triangle offset", b.pnBatchOffset, b.nBatchCnt);
    return d;
}

std::string ObjectDataText::DumpObjectData(const SObjectData &d)
{
    std::string s;
    // The order here is the order of the dumped text and has to match that in which the viewer
    // adds its panes. A pane without values leaves only its "== " line.
    for (const SPane *p : {&d.vertices, &d.normals, &d.uvs, &d.tangents, &d.binormals, &d.boneIdx, &d.boneWeight,
                           &d.colours, &d.indices, &d.strips, &d.boneIndices, &d.numBoneIndices, &d.triangleOffset})
    {
        s += "== ";
        s += p->sTitle.text();
        s += '\n';
        s += p->sText.text();
    }
    return s;
}
