// Mesh data utilities: type tables, conversions, interleaving, strips, fixed point.
#include "YOLTModelMEK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

    // Copies the values into memory from SafeAlloc, which the caller then owns. ~CMesh releases
    // such blocks with free, so a vector's own buffer could not be handed out in their place.
    template<typename T>
    unsigned char *Block(const std::vector<T> &v)
    {
        unsigned char *p = nullptr;
        EXPECT_TRUE(SafeAlloc(p, v.size() * sizeof(T)));
        memcpy(p, v.data(), v.size() * sizeof(T));
        return p;
    }

    // The count n is in values, not bytes, and p must have n * sizeof(T) readable bytes behind it.
    // Copying with memcpy lets the tests read floats or integers from a byte block without a cast
    // and without regard to alignment.
    template<typename T>
    std::vector<T> Values(const unsigned char *p, size_t n)
    {
        std::vector<T> v(n);
        memcpy(v.data(), p, n * sizeof(T));
        return v;
    }

    // Builds a tightly packed channel: three components give a stride of 12. The channel does not
    // record how many elements it has, so each call that takes one needs the element count beside
    // it, here v.size() / nComponents.
    CMEKData FloatChannel(uint32_t nComponents, const std::vector<float> &v)
    {
        return {EYOLTDataTypeFloat, nComponents, 4 * nComponents, Block(v)};
    }

    // The types are listed by raw number, so a renumbered enum fails here even if its names still
    // match. The numbers matter because channels in a file store their type as one.
    TEST(ModelMEKMeshData, type_table_gives_size_components_and_name)
    {
        struct
        {
            // The size is in bytes for one stored item, and the component count says how many
            // values that item unpacks to. RGBA has 4 bytes for four values, DEC3N 4 bytes for
            // three, Float 4 bytes for one.
            uint32_t nType, nSize, nComponents;
            const char *pszName;
        } aCases[] = {
            {0, 0, 0, "None"},          {1, 4, 1, "Float"},          {2, 4, 1, "Int"},
            {3, 2, 1, "UnsignedShort"}, {4, 4, 4, "RGBA"},           {5, 4, 4, "ARGB"},
            {6, 4, 4, "D3DCOLOR"},      {7, 4, 4, "UBYTE4"},         {8, 4, 3, "DEC3N"},
            {9, 4, 1, "Fixed16_16"},    {10, 1, 1, "UnsignedByte"},  {11, 2, 1, "Short"},
            {12, 2, 1, "ShortNorm"},    {13, 1, 1, "Byte"},          {14, 1, 1, "ByteNorm"},
            {15, 0, 0, nullptr},        {0xFFFFFFFF, 0, 0, nullptr},
        };
        for (const auto &c : aCases)
        {
            // The last two rows lie past the highest type, 14. They must give size 0, no
            // components and a null name, so a caller can recognise an unknown type by any of the
            // three.
            const EYOLTDataType e = EYOLTDataType(c.nType);
            EXPECT_EQ(YOLTModelMEKDataTypeSize(e), c.nSize) << c.nType;
            EXPECT_EQ(YOLTModelMEKDataTypeComponentCount(e), c.nComponents) << c.nType;
            if (c.pszName)
                EXPECT_STREQ(YOLTModelMEKDataTypeName(e), c.pszName);
            else
                EXPECT_EQ(YOLTModelMEKDataTypeName(e), nullptr);
        }
        EXPECT_STREQ(YOLTModelMEKLightTypeName(EMEKLightSpot), "Spot");
        EXPECT_STREQ(YOLTModelMEKBlendFuncName(EMEKBlendFuncOneMinusConstantAlpha), "ONE_MINUS_CONSTANT_ALPHA");
        EXPECT_STREQ(YOLTModelMEKBlendOpName(EMEKBlendOpReverseSubtract), "REVERSE_SUBTRACT");
        // The number 4 belongs to no named blend function, and the lookup answers with null
        // instead of a neighbour's name.
        EXPECT_EQ(YOLTModelMEKBlendFuncName(EMEKBlendFunc(4)), nullptr);
    }

    // Without strips the count is three indices per face, 5 * 3 = 15. With strips it comes from
    // the strip lengths instead.
    TEST(ModelMEKMeshData, index_count_of_lists_and_strips)
    {
        SMEKMesh m = {};
        m.nFaces = 5;
        EXPECT_EQ(YOLTModelMEKCountIndices(m), 15u);
        // Lengths count triangles, not indices. A strip of n triangles takes n + 2 indices, so
        // these two take 6 + 3 = 9, while their sum, 5, still equals nFaces.
        uint32_t anLengths[] = {4, 1};
        m.pnStripLengths = anLengths;
        m.nStrips = 2;
        EXPECT_EQ(YOLTModelMEKCountIndices(m), 9u);
    }

    TEST(ModelMEKMeshData, convert_changes_type_components_and_stride)
    {
        {
            // Packed colour to floats: four components of byte / 255.
            CMEKData s = {EYOLTDataTypeRGBA, 1, 4, Block(std::vector<uint32_t>{0xFF800000u, 0x000000FFu})};
            // One packed word unpacks to four floats, so the stride grows from 4 to 16. The red
            // value comes from the top byte: 0xFF800000 gives 255 / 255, then 128 / 255, then two
            // zeros. The second word has only its lowest byte set, which lands in v[7].
            YOLTModelMEKDataConvert(s, 2, EYOLTDataTypeFloat);
            EXPECT_EQ(s.nComponents, 4u);
            EXPECT_EQ(s.nByteStride, 16u);
            const std::vector<float> v = Values<float>(s.pData, 8);
            EXPECT_FLOAT_EQ(v[0], 1.0f);
            EXPECT_FLOAT_EQ(v[1], 128.0f / 255.0f);
            EXPECT_FLOAT_EQ(v[7], 1.0f);
            // And back to one packed word.
            YOLTModelMEKDataConvert(s, 2, EYOLTDataTypeRGBA);
            // For a packed type the channel counts words, so the four floats become one component
            // again, not four.
            EXPECT_EQ(s.nComponents, 1u);
            EXPECT_EQ(Values<uint32_t>(s.pData, 2), (std::vector<uint32_t>{0xFF800000u, 0x000000FFu}));
            s.Reset();
            EXPECT_EQ(s.pData, nullptr);
            EXPECT_EQ(s.nByteStride, 0u);
        }
        {
            // Same type: nothing at all.
            CMEKData s = FloatChannel(3, {1, 2, 3});
            // The address is kept to show that the block was left where it was, which comparing
            // the values alone would not reveal.
            unsigned char *pBefore = s.pData;
            YOLTModelMEKDataConvert(s, 1, EYOLTDataTypeFloat);
            EXPECT_EQ(s.pData, pBefore);
            EXPECT_EQ(s.nByteStride, 12u);
            s.Reset();
        }
        {
            // Same stride: converted in place, truncating.
            CMEKData s = FloatChannel(2, {3.9f, -2.5f, 1e10f, 0.0f});
            // Float and Int both take 4 bytes, so the stride stays 8 and the old block can be
            // reused.
            unsigned char *pBefore = s.pData;
            YOLTModelMEKDataConvert(s, 2, EYOLTDataTypeInt);
            EXPECT_EQ(s.pData, pBefore);
            // Truncation goes toward zero, so 3.9 gives 3 and -2.5 gives -2, not -3. The value
            // 1e10 is beyond 32 bits and stops at the largest integer.
            EXPECT_EQ(Values<int32_t>(s.pData, 4), (std::vector<int32_t>{3, -2, INT32_MAX, 0}));
            s.Reset();
        }
        {
            // Fixed point saturates instead of wrapping.
            CMEKData s = FloatChannel(3, {1.5f, 50000.0f, -50000.0f});
            // The scale is 65536, so 1.5 becomes 98304. The product for 50000 is 3276800000, above
            // INT32_MAX (2147483647), and both signs stop at their own end of the range.
            YOLTModelMEKDataConvert(s, 1, EYOLTDataTypeFixed16_16);
            EXPECT_EQ(Values<int32_t>(s.pData, 3), (std::vector<int32_t>{98304, INT32_MAX, INT32_MIN}));
            s.Reset();
        }
        {
            // A smaller type gets a new block.
            CMEKData s = FloatChannel(3, {0.5f, -1.0f, 1.0f});
            // The stride falls from 12 to 3 * 2 = 6. Values are scaled by 32767 and truncated: 0.5
            // gives 16383.5 and then 16383, while -1 gives -32767, so the range is the same on
            // both sides of zero.
            YOLTModelMEKDataConvert(s, 1, EYOLTDataTypeShortNorm);
            EXPECT_EQ(s.nByteStride, 6u);
            EXPECT_EQ(Values<int16_t>(s.pData, 3), (std::vector<int16_t>{16383, -32767, 32767}));
            s.Reset();
        }
    }

    TEST(ModelMEKMeshData, unheld_counts_the_values_a_conversion_would_saturate_or_read_back_as_others)
    {
        const float fNaN = std::nanf("");
        const EYOLTRounding eNearest = EYOLTRoundingNearest;
        struct
        {
            const char *pszCase;
            EYOLTDataType eType;
            uint32_t nComponents;
            std::vector<float> vValues;
            // Bit i selects component i, so 15 takes in all four and 3 only the first two. In the
            // second row 40000 is a third component, which is why nothing is counted there.
            uint32_t dwMask;
            // NaN values are included in nCount and counted again in nNaN. In the row with NaN and
            // 300 for Byte, the counts are therefore 2 and 1.
            uint32_t nCount, nNaN;
            // The range covers only the values that were counted and are numbers. It stays 0 to 0
            // if there are none, so a caller has to look at the counts before trusting it.
            float fMin, fMax;
            // Rows that leave this out use truncation, where a lost fraction is not counted: 0.5
            // as an unsigned byte passes and only -1.75 is reported. With rounding to nearest,
            // 0.25 and 0.75 as Int are both counted.
            EYOLTRounding eRounding = EYOLTRoundingTruncate;
        } aCases[] = {
            {"shorts beyond both ends", EYOLTDataTypeShort, 3, {0, 40000, 1, -50000, 2, 3}, 15, 2, 0, -50000, 40000},
            {"a component the mask drops", EYOLTDataTypeShort, 3, {0, 1, 40000, 2, 3, 4}, 3, 0, 0, 0, 0},
            {"the unit cube", EYOLTDataTypeShortNorm, 3, {0.5f, -1, 1, 2, 0, -3}, 15, 2, 0, -3, 2},
            {"a negative UV as unsigned bytes", EYOLTDataTypeUnsignedByte, 2, {-1.75f, 0.5f}, 15, 1, 0, -1.75f, -1.75f},
            {"not a number", EYOLTDataTypeByte, 2, {fNaN, 300}, 15, 2, 1, 300, 300},
            {"only not a number", EYOLTDataTypeInt, 1, {fNaN}, 15, 1, 1, 0, 0},
            {"float holds all", EYOLTDataTypeFloat, 1, {1e30f}, 15, 0, 0, 0, 0},
            {"a colour written as one word", EYOLTDataTypeD3DCOLOR, 4, {1, 0, 0, 2}, 15, 1, 0, 2, 2},
            // To the nearest: a normalised type holds every value of its range to its step; whole numbers hold no
            // fraction; DEC3N has no room for a fourth value, which reads as 1.
            {"colour steps", EYOLTDataTypeARGB, 4, {0.25f, 0.3f, 1, 0.999f}, 15, 0, 0, 0, 0, eNearest},
            {"a colour beyond 1", EYOLTDataTypeRGBA, 4, {1.5f, 0, 0, 1}, 15, 1, 0, 1.5f, 1.5f, eNearest},
            {"fractions as whole numbers", EYOLTDataTypeInt, 4, {1, 0.75f, 0.25f, 0}, 15, 2, 0, 0.25f, 0.75f, eNearest},
            {"a grey as UBYTE4", EYOLTDataTypeUBYTE4, 4, {0.99f, 0.99f, 0.99f, 1}, 7, 3, 0, 0.99f, 0.99f, eNearest},
            {"an alpha DEC3N has no room for",
             EYOLTDataTypeDEC3N,
             4,
             {1, 0, 0.5f, 0.75f},
             15,
             1,
             0,
             0.75f,
             0.75f,
             eNearest},
            {"DEC3N's alpha of 1", EYOLTDataTypeDEC3N, 4, {1, 0, 0.5f, 1}, 15, 0, 0, 0, 0, eNearest},
            {"float keeps its float", EYOLTDataTypeFloat, 4, {1.5f, 0.25f, -1, 0}, 15, 0, 0, 0, 0, eNearest},
        };
        for (const auto &c : aCases)
        {
            CMEKData s = FloatChannel(c.nComponents, c.vValues);
            // The number of values in a row must be a multiple of its component count, as a
            // remainder would be dropped by this division.
            const uint32_t nElements = uint32_t(c.vValues.size()) / c.nComponents;
            const SYOLTUnheldValues r = YOLTModelMEKDataUnheld(s, nElements, c.eType, c.dwMask, c.eRounding);
            EXPECT_EQ(r.nCount, c.nCount) << c.pszCase;
            EXPECT_EQ(r.nNaN, c.nNaN) << c.pszCase;
            // Exact comparison is right here because the limits are input values handed back
            // unchanged. It would also catch a NaN that slipped into the range, since NaN equals
            // nothing.
            EXPECT_EQ(r.fMin, c.fMin) << c.pszCase;
            EXPECT_EQ(r.fMax, c.fMax) << c.pszCase;
            s.Reset();
        }
    }

    // Bit i of the mask keeps component i, and the kept ones close up in their old order. For the
    // elements (1, 2, 3) and (4, 5, 6), mask 0b0101 leaves 1, 3 and 4, 6.
    TEST(ModelMEKMeshData, shred_keeps_the_selected_components)
    {
        struct
        {
            uint32_t dwMask;
            uint32_t nComponents;
            std::vector<float> vExpected;
        } aCases[] = {
            {0b0101, 2, {1, 3, 4, 6}},
            {0b1000, 1, {1, 1}}, // w of a three-component element reads as 1
            {0b0111, 3, {1, 2, 3, 4, 5, 6}},
            {0b0000, 0, {}},
        };
        for (const auto &c : aCases)
        {
            CMEKData s = FloatChannel(3, {1, 2, 3, 4, 5, 6});
            YOLTModelMEKDataShred(s, 2, c.dwMask);
            EXPECT_EQ(s.nComponents, c.nComponents) << c.dwMask;
            // The stride shrinks with the components, so the result has no gaps where the dropped
            // ones were.
            EXPECT_EQ(s.nByteStride, 4 * c.nComponents) << c.dwMask;
            // An empty mask leaves no block at all, so there is nothing to copy out and the
            // pointer itself is checked.
            if (c.vExpected.empty())
                EXPECT_EQ(s.pData, nullptr);
            else
                EXPECT_EQ(Values<float>(s.pData, c.vExpected.size()), c.vExpected) << c.dwMask;
            s.Reset();
        }
    }

    // Owns the blocks of a mesh put together by hand. The destructor frees them even when a failed
    // ASSERT leaves the test early.
    struct CMesh
    {
        SMEKMesh m = {};
        ~CMesh()
        {
            free(m.sFaceIndices.pData);
            free(m.pnStripLengths);
            // While the mesh is interleaved, the channels hold offsets into the one shared block
            // instead of pointers of their own. Freeing them then would pass offsets to free, so
            // only the shared block is released.
            if (m.pInterleavedData)
                free(m.pInterleavedData);
            else
                YOLTModelMEKForEachVertexChannel(m, [](CMEKData &s) { free(s.pData); });
            // This array holds the texture channels themselves, so it must outlive the visit to
            // the channels above.
            free(m.psTexCoords);
        }
    };

    TEST(ModelMEKMeshData, interleave_and_separate_round_trip)
    {
        CMesh c;
        SMEKMesh &m = c.m;
        m.nVertices = 2;
        m.sPosition = FloatChannel(3, {1, 2, 3, 4, 5, 6});
        m.sNormal = FloatChannel(3, {7, 8, 9, 10, 11, 12});
        m.nUVWSets = 1;
        // SafeAlloc takes a number of elements of the pointer's type, here one channel record. The
        // record's own data comes from FloatChannel.
        SafeAlloc(m.psTexCoords, 1);
        m.psTexCoords[0] = FloatChannel(2, {13, 14, 15, 16});
        m.sColour = {EYOLTDataTypeRGBA, 1, 4, Block(std::vector<uint32_t>{0x11223344u, 0x55667788u})};

        // The vertex size is the sum of the packed channels: 12 for position, 12 for normal, 4 for
        // colour and 8 for the texture pair, 36 bytes in all.
        YOLTModelMEKToggleInterleaved(m);
        // The read at byte 36 below goes through this pointer, so the test must stop here if it is
        // null.
        ASSERT_NE(m.pInterleavedData, nullptr);
        EXPECT_EQ(YOLTModelMEKInterleavedVertexSize(m), 36u);
        // Colour comes before the texture coordinates.
        EXPECT_EQ(YOLTModelMEKDataOffset(m.sPosition), 0u);
        EXPECT_EQ(YOLTModelMEKDataOffset(m.sNormal), 12u);
        EXPECT_EQ(YOLTModelMEKDataOffset(m.sColour), 24u);
        EXPECT_EQ(YOLTModelMEKDataOffset(m.psTexCoords[0]), 28u);
        EXPECT_EQ(m.sPosition.nByteStride, 36u);
        EXPECT_EQ(m.psTexCoords[0].nByteStride, 36u);
        // Byte 36 is the start of the second vertex. Position and normal fill its first 24 bytes,
        // which makes six floats in a row.
        const std::vector<float> vVertex1 = Values<float>(m.pInterleavedData + 36, 6);
        EXPECT_EQ(vVertex1, (std::vector<float>{4, 5, 6, 10, 11, 12}));

        // The same call goes back again. Each channel must regain its own block and its packed
        // stride, with the values intact.
        YOLTModelMEKToggleInterleaved(m);
        EXPECT_EQ(m.pInterleavedData, nullptr);
        EXPECT_EQ(m.sPosition.nByteStride, 12u);
        EXPECT_EQ(m.sNormal.nByteStride, 12u);
        EXPECT_EQ(m.psTexCoords[0].nByteStride, 8u);
        EXPECT_EQ(Values<float>(m.psTexCoords[0].pData, 4), (std::vector<float>{13, 14, 15, 16}));
        EXPECT_EQ(Values<uint32_t>(m.sColour.pData, 2), (std::vector<uint32_t>{0x11223344u, 0x55667788u}));
        // The tangent was never set, and separating must not invent a block for it.
        EXPECT_EQ(m.sTangent.pData, nullptr);
    }

    // Each index is replaced by a copy of the vertex it names, so 2, 1, 0, 0, 0, 1 over the values
    // 10, 11, 12 gives 12, 11, 10, 10, 10, 11. Repeated indices make repeated vertices, and the
    // vertex count rises from 3 to 2 faces * 3.
    TEST(ModelMEKMeshData, deindex_gives_one_vertex_per_index)
    {
        CMesh c;
        SMEKMesh &m = c.m;
        m.nVertices = 3;
        m.nFaces = 2;
        m.sFaceIndices = {EYOLTDataTypeUnsignedShort, 1, 2, Block(std::vector<uint16_t>{2, 1, 0, 0, 0, 1})};
        m.sPosition = FloatChannel(1, {10, 11, 12});
        // With a single one-float channel the interleaved vertex is 4 bytes, so the shared block
        // can be read below as a plain row of floats.
        YOLTModelMEKToggleInterleaved(m);
        YOLTModelMEKDeIndex(m);
        EXPECT_EQ(m.nVertices, 6u);
        EXPECT_EQ(Values<float>(m.pInterleavedData, 6), (std::vector<float>{12, 11, 10, 10, 10, 11}));
        EXPECT_EQ(m.sFaceIndices.pData, nullptr);
        EXPECT_EQ(m.sFaceIndices.nComponents, 0u);
        // The index channel loses its data and components but keeps its type, and the face count
        // stays valid for drawing without indices.
        EXPECT_EQ(m.sFaceIndices.eDataType, EYOLTDataTypeUnsignedShort);
        EXPECT_EQ(m.nFaces, 2u);
    }

    // Turns a triangle list into strips inside c and returns the resulting indices. The mesh must
    // be fresh, since the index block is set without freeing an earlier one. Batch offsets are
    // taken by value because the mesh needs a pointer to changeable data.
    std::vector<uint16_t> Strip(CMesh &c, const std::vector<uint16_t> &vList, std::vector<int32_t> vBatchOffsets = {})
    {
        SMEKMesh &m = c.m;
        m.nFaces = uint32_t(vList.size() / 3);
        m.sFaceIndices = {EYOLTDataTypeUnsignedShort, 1, 2, Block(vList)};
        if (!vBatchOffsets.empty())
        {
            m.sBatches.nBatchCnt = int32_t(vBatchOffsets.size());
            m.sBatches.pnBatchOffset = vBatchOffsets.data();
        }
        YOLTModelMEKToggleStrips(m);
        // The batch pointer leads into this function's parameter, which is gone after the return,
        // so the mesh must not keep it.
        m.sBatches = {};
        // Once strips exist the index count follows their lengths, so this asks for it after the
        // conversion and not from the list's size.
        return Values<uint16_t>(m.sFaceIndices.pData, YOLTModelMEKCountIndices(m));
    }

    TEST(ModelMEKMeshData, list_becomes_strips_and_back)
    {
        {
            CMesh c;
            const std::vector<uint16_t> vList = {0, 1, 2, 2, 1, 3, 2, 3, 4};
            // Each new index forms a triangle with the two before it, and every second triangle
            // has its first two indices swapped to keep the winding. The window 1, 2, 3 thus
            // stands for the list's 2, 1, 3.
            EXPECT_EQ(Strip(c, vList), (std::vector<uint16_t>{0, 1, 2, 3, 4}));
            ASSERT_EQ(c.m.nStrips, 1u);
            // Three triangles in one strip, which accounts for the five indices.
            EXPECT_EQ(c.m.pnStripLengths[0], 3u);
            YOLTModelMEKToggleStrips(c.m);
            EXPECT_EQ(c.m.nStrips, 0u);
            // Going back must restore the list exactly, including the swapped order of the second
            // triangle.
            EXPECT_EQ(Values<uint16_t>(c.m.sFaceIndices.pData, 9), vList);
        }
        {
            // No shared edge: two strips of one triangle.
            CMesh c;
            EXPECT_EQ(Strip(c, {0, 1, 2, 3, 4, 5}), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
            // The indices look the same as the list did, so only the strip count shows that a
            // conversion took place.
            ASSERT_EQ(c.m.nStrips, 2u);
            EXPECT_EQ(c.m.pnStripLengths[1], 1u);
        }
        {
            // The second triangle would continue the strip, but starts the second batch.
            CMesh c;
            // Offsets count triangles, so the second batch begins at triangle 1. Without the
            // boundary the shared edge 1-2 would give the single strip 0, 1, 2, 3.
            EXPECT_EQ(Strip(c, {0, 1, 2, 2, 1, 3}, {0, 1}), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
            EXPECT_EQ(c.m.nStrips, 2u);
        }
    }

    TEST(ModelMEKMeshData, fixed_point_twice_truncates_to_sixteenths_of_sixteen_bits)
    {
        SMEKScene s = {};
        s.afBackgroundColour[0] = 0.1f;
        s.afAmbientColour[1] = -0.3f;
        SMEKCamera sCamera = {0, 0.7f, 50000.0f, 0.25f, nullptr};
        s.nCameras = 1;
        // The scene only borrows this local camera, and the test frees nothing through the scene.
        s.psCameras = &sCamera;
        YOLTModelMEKToggleFixedPoint(s);
        EXPECT_EQ(s.dwSceneFlags, MEK_SCENE_FIXED_POINT);
        int32_t nFov;
        // After the first call the float member holds the bits of an integer. Reading it as a
        // float would give a meaningless number, so the bytes are copied out.
        memcpy(&nFov, &sCamera.fFov, 4);
        EXPECT_EQ(nFov, int32_t(0.7f * 65536.0f));
        YOLTModelMEKToggleFixedPoint(s);
        EXPECT_EQ(s.dwSceneFlags, 0u);
        // The round trip loses what lies below 1 / 65536: 0.1 * 65536 is 6553.6, which is kept as
        // 6553. The negative value below is cut toward zero in the same way, from -19660.8 to
        // -19660.
        EXPECT_EQ(s.afBackgroundColour[0], std::trunc(0.1f * 65536.0f) / 65536.0f);
        EXPECT_EQ(s.afAmbientColour[1], std::trunc(-0.3f * 65536.0f) / 65536.0f);
        // A quarter is 16384 / 65536 exactly, so it comes back without loss.
        EXPECT_EQ(sCamera.fNearPlane, 0.25f);
        EXPECT_NEAR(sCamera.fFarPlane, 32768.0f, 1.0f); // saturated, not wrapped to a negative value
    }

    TEST(ModelMEKMeshData, float_fixed_conversions_work_in_place)
    {
        float af[3] = {1.0f, -2.5f, 3.25f};
        // Source and target are the same memory, so each value must be read before its result is
        // written over it.
        FloatToFixed(reinterpret_cast<int32_t *>(af), af, 3);
        int32_t an[3];
        memcpy(an, af, sizeof(an));
        EXPECT_EQ(an[0], 65536);
        // This is -2.5 * 65536, with no rounding involved.
        EXPECT_EQ(an[1], -163840);
        FixedToFloat(af, reinterpret_cast<int32_t *>(af), 3);
        EXPECT_EQ(af[2], 3.25f);
        FloatToFixed(nullptr, af, 3); // null pointers do nothing
    }

} // namespace
