// The object data viewer's text: one mesh record's channels, indices, strips and bone batches formatted as
// fixed-width columns, built without widgets.
#pragma once

#include <fx.h>

#include <cstdint>
#include <string>

#include "YOLTModelMEK.h"

namespace ObjectDataText
{
    // Width of one column: 13 characters of a value and at least one blank.
    constexpr int kColumnWidth = 14;

    // A text longer than 13 characters becomes its first 13 and "-"; a shorter one is padded with blanks to 14.
    FX::FXString PadString(const FX::FXString &sText);

    // One value of element nElement, component nComponent of a channel whose first value is at pData, as text
    // (padded, or four padded bytes for the 32-bit colour types, or empty for types without a text). Reads with
    // memcpy, so any alignment is fine; the caller keeps the value inside its buffer.
    FX::FXString GetValueAsString(const unsigned char *pData, EYOLTDataType eType, uint32_t nStride, uint32_t nElement,
                                  uint32_t nComponent);

    // nElements lines of the channel's components starting at pData, each ended by "\n".
    FX::FXString GetDataValuesAsString(const unsigned char *pData, uint32_t nElements, const CMEKData &sChannel);

    // "Title: none", or "Title: N", " x C" when C is not 0, " Type" when the type is not 0.
    FX::FXString GetDataTitle(const FX::FXString &sTitle, uint32_t nCount, uint32_t nComponents, EYOLTDataType eType);

    // One pane: its title line and its text.
    struct SPane
    {
        FX::FXString sTitle;
        FX::FXString sText;
    };

    // Every pane of the viewer for one mesh record, in window order. Each count is bounded by what the record
    // holds: vertex channels by the vertex count and only when present, the indices by the stored indices (for
    // strips, the strip lengths plus two each), strips and batch tables only when their arrays exist.
    struct SObjectData
    {
        SPane vertices, normals, uvs, tangents, binormals, boneIdx, boneWeight, colours, indices, strips;
        SPane boneIndices, numBoneIndices, triangleOffset;
    };
    SObjectData BuildObjectData(const SMEKMesh &sMesh);

    // The panes' texts in window order under their titles, for tests and for the golden file.
    std::string DumpObjectData(const SObjectData &data);
}
