// Vertex element encode/decode per data type, and tangent-space generation.
#include "YOLTVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

    // Copies through memcpy because p need not be aligned for a uint32_t. The bytes are taken in
    // host order, so the expected words in the tables assume a little-endian machine.
    uint32_t Word(const unsigned char *p)
    {
        uint32_t n;
        memcpy(&n, p, 4);
        return n;
    }

    // Each row is written with YOLTVertexWrite and read back as raw integers, without
    // YOLTVertexRead, so an error shared by both directions cannot hide. The table fixes the
    // packed layouts: RGBA puts x in the top byte, UBYTE4 puts x in the lowest, and DEC3N puts x
    // in the lowest ten bits. A DEC3N value of -1 is stored as -511, which in ten bits is 1024 -
    // 511 = 0x201.
    TEST(Vertex, write_encodes_each_type_truncated_or_to_the_nearest_and_saturated)
    {
        struct
        {
            EYOLTDataType eType;
            uint32_t nValues;
            YOLTVECTOR4f v;
            std::vector<int64_t> vExpected; // stored values, in the type's own width
            // Rows that leave this out truncate: DEC3N 0.5 x 511 = 255.5 is stored as 255, while
            // the EYOLTRoundingNearest row expects 256.
            EYOLTRounding eRounding = EYOLTRoundingTruncate;
        } aCases[] = {
            {EYOLTDataTypeRGBA, 4, {1.5f, -0.2f, 0.5f, 1.0f}, {0xFF007FFF}},
            {EYOLTDataTypeARGB, 4, {1.5f, -0.2f, 0.5f, 1.0f}, {0xFFFF007F}},
            {EYOLTDataTypeD3DCOLOR, 4, {1.5f, -0.2f, 0.5f, 1.0f}, {0xFFFF007F}},
            {EYOLTDataTypeRGBA, 3, {1.0f, 1.0f, 1.0f, 1.0f}, {0xFFFFFF00}}, // fourth byte 0, not 255
            {EYOLTDataTypeUBYTE4, 4, {1.0f, 300.0f, -5.0f, 7.9f}, {0x0700FF01}},
            {EYOLTDataTypeDEC3N, 3, {1.0f, -1.0f, 0.5f, 0.0f}, {511 | 0x201 << 10 | 255 << 20}},
            {EYOLTDataTypeDEC3N, 3, {2.0f, -2.0f, 0.0f, 0.0f}, {511 | 0x201 << 10}},
            {EYOLTDataTypeInt, 2, {3.9f, -3.9f, 0, 0}, {3, -3}},
            {EYOLTDataTypeFixed16_16, 3, {1.5f, -0.5f, 40000.0f, 0}, {98304, -32768, INT32_MAX}},
            {EYOLTDataTypeUnsignedShort, 3, {65537.0f, 7.9f, -3.0f, 0}, {65535, 7, 0}},
            {EYOLTDataTypeShort, 2, {-7.9f, 40000.0f, 0, 0}, {-7, 32767}},
            {EYOLTDataTypeShortNorm, 3, {-1.0f, 0.5f, 2.0f, 0}, {-32767, 16383, 32767}},
            {EYOLTDataTypeByteNorm, 3, {-1.5f, 0.5f, 1.0f, 0}, {-127, 63, 127}},
            {EYOLTDataTypeUnsignedByte, 4, {200.7f, 3.0f, -1.75f, 256.0f}, {200, 3, 0, 255}},
            {EYOLTDataTypeByte, 4, {-100.5f, 3.0f, 200.0f, -129.0f}, {-100, 3, 127, -128}},
            // To the nearest, halves away from zero: 0.25 x 255 = 63.75 is 64, 0.5 x 255 = 127.5 is 128.
            {EYOLTDataTypeRGBA, 4, {1.5f, -0.2f, 0.25f, 0.5f}, {0xFF004080}, EYOLTRoundingNearest},
            {EYOLTDataTypeInt, 3, {0.75f, -0.5f, 0.25f, 0}, {1, -1, 0}, EYOLTRoundingNearest},
            {EYOLTDataTypeUBYTE4, 4, {0.75f, 0.25f, 1.0f, 254.6f}, {0xFF010001}, EYOLTRoundingNearest},
            {EYOLTDataTypeDEC3N, 3, {0.5f, -0.5f, 1.0f, 0.0f}, {256 | 0x300 << 10 | 511 << 20}, EYOLTRoundingNearest},
            {EYOLTDataTypeShortNorm, 2, {0.5f, -2.0f, 0, 0}, {16384, -32767}, EYOLTRoundingNearest},
        };
        for (const auto &c : aCases)
        {
            unsigned char ab[16];
            // The fill value makes bytes the write left alone recognisable in the check after the
            // values.
            memset(ab, 0xCD, sizeof(ab));
            YOLTVertexWrite(ab, c.eType, c.nValues, c.v, c.eRounding);
            const uint32_t nSize = YOLTModelMEKDataTypeSize(c.eType);
            for (size_t i = 0; i < c.vExpected.size(); ++i)
            {
                int64_t nStored = 0;
                // The packed types take this branch as one whole word, so their rows have a single
                // expected value however many components were written.
                if (nSize == 4)
                {
                    // Only the two signed 32-bit types are sign-extended. A packed word must stay
                    // unsigned, since 0xFF007FFF in the table is a positive int64_t and would not
                    // equal its sign-extended form.
                    nStored = c.eType == EYOLTDataTypeInt || c.eType == EYOLTDataTypeFixed16_16
                                  ? int64_t(int32_t(Word(ab + 4 * i)))
                                  : int64_t(Word(ab + 4 * i));
                }
                else if (nSize == 2)
                {
                    uint16_t w;
                    memcpy(&w, ab + 2 * i, 2);
                    nStored = c.eType == EYOLTDataTypeUnsignedShort ? int64_t(w) : int64_t(int16_t(w));
                }
                else
                {
                    // ByteNorm and Byte are both signed here: -1.5 saturates to -127 in ByteNorm,
                    // stored as 0x81, and only the signed reading gives -127 back.
                    nStored = c.eType == EYOLTDataTypeUnsignedByte ? int64_t(ab[i]) : int64_t(int8_t(ab[i]));
                }
                EXPECT_EQ(nStored, c.vExpected[i]) << YOLTModelMEKDataTypeName(c.eType) << " value " << i;
            }
            // Nothing beyond the element is touched.
            const size_t nElement =
                c.eType >= EYOLTDataTypeRGBA && c.eType <= EYOLTDataTypeDEC3N ? 4 : nSize * c.nValues;
            // Three UnsignedShort values take 6 bytes, so bytes 6 to 15 must still be 0xCD. A
            // packed element is 4 bytes whatever nValues says, and the range test that selects it
            // depends on the order of the enumerators.
            for (size_t i = nElement; i < sizeof(ab); ++i)
                EXPECT_EQ(ab[i], 0xCD) << YOLTModelMEKDataTypeName(c.eType);
        }
    }

    // The limits apply after scaling and truncation, not to the float itself. UnsignedShort holds
    // 65535.9 because it truncates to 65535, and -0.9 because it truncates to 0. RGBA holds 1.003,
    // as 1.003 x 255 = 255.8, but not 1.004, which gives 256.02. For Int, 2147483520 is the
    // largest float below 2^31 and -2147483904 the next float below -2^31.
    TEST(Vertex, holds_tells_the_values_a_type_saturates)
    {
        const float fNaN = std::nanf("");
        struct
        {
            EYOLTDataType eType;
            std::vector<float> vHeld, vNotHeld;
        } aCases[] = {
            {EYOLTDataTypeFloat, {1e30f, -1e30f, fNaN}, {}},
            {EYOLTDataTypeInt, {2147483520.0f, -2147483648.0f, 0.5f}, {2147483648.0f, -2147483904.0f, fNaN}},
            {EYOLTDataTypeUnsignedShort, {65535.9f, -0.9f}, {65536.0f, -1.0f}},
            {EYOLTDataTypeRGBA, {1.0f, 1.003f, -0.003f}, {1.004f, -0.004f, fNaN}},
            {EYOLTDataTypeUBYTE4, {255.5f, 0.0f}, {256.0f, -1.0f}},
            {EYOLTDataTypeDEC3N, {1.0f, -1.0f}, {1.002f, -1.002f}},
            {EYOLTDataTypeFixed16_16, {32767.99f, -32768.0f}, {32768.0f, -32769.0f}},
            {EYOLTDataTypeUnsignedByte, {255.0f, -0.5f}, {256.0f, -1.75f}},
            {EYOLTDataTypeShort, {32767.0f, -32768.0f}, {32768.0f, -32769.0f, 1e9f}},
            {EYOLTDataTypeShortNorm, {1.0f, -1.0f}, {1.0001f, -1.0001f}},
            {EYOLTDataTypeByte, {127.9f, -128.9f}, {128.0f, -129.0f}},
            {EYOLTDataTypeByteNorm, {1.0f, -1.0f}, {1.01f, -1.01f}},
        };
        for (const auto &c : aCases)
        {
            for (float f : c.vHeld)
                EXPECT_TRUE(YOLTVertexHolds(c.eType, f)) << YOLTModelMEKDataTypeName(c.eType) << " " << f;
            for (float f : c.vNotHeld)
                EXPECT_FALSE(YOLTVertexHolds(c.eType, f)) << YOLTModelMEKDataTypeName(c.eType) << " " << f;
            // A value the type holds reads back as its truncation; one it does not, as the nearest end of the
            // type's range.
            for (float f : c.vHeld)
            {
                // Float has to be skipped for its NaN as well, which EXPECT_FLOAT_EQ never finds
                // equal to anything.
                if (c.eType == EYOLTDataTypeFloat || c.eType == EYOLTDataTypeRGBA || c.eType == EYOLTDataTypeDEC3N)
                    continue; // scaled by other than their own reading's constant, or untruncated
                unsigned char ab[16] = {};
                // One value is enough, as only v.x is compared; for UBYTE4 the remaining
                // components are written from zeros.
                YOLTVertexWrite(ab, c.eType, 1, {f, 0, 0, 0});
                YOLTVECTOR4f v;
                YOLTVertexRead(v, ab, c.eType, 1);
                // Undoes the division made on reading, so that the comparison is between stored
                // integers: Byte 127.9 must come back as 127, and ShortNorm -1.0 as -32767.
                const float fScale = c.eType == EYOLTDataTypeFixed16_16  ? 65536.0f
                                     : c.eType == EYOLTDataTypeShortNorm ? 32767.0f
                                     : c.eType == EYOLTDataTypeByteNorm  ? 127.0f
                                                                         : 1.0f;
                // The product is formed in double, which holds the product of two floats exactly,
                // so no rounding can push it over an integer before std::trunc.
                EXPECT_FLOAT_EQ(v.x * fScale, std::trunc(double(f) * fScale)) << YOLTModelMEKDataTypeName(c.eType);
            }
        }
    }

    // Components beyond nValues read as 0, 0, 0, 1: one ByteNorm byte 0x81 gives {-1, 0, 0, 1}.
    // RGBA, ARGB and UBYTE4 decode all four components even with nValues 1. The type value 15
    // decodes nothing and leaves just those defaults, despite its four bytes of data.
    TEST(Vertex, read_decodes_each_type)
    {
        const float f255 = 1.0f / 255.0f;
        struct
        {
            EYOLTDataType eType;
            uint32_t nValues;
            // Bytes are in memory order, lowest first: 00 80 01 00 is 0x00018000 = 98304, and
            // 98304 / 65536 = 1.5 in Fixed16_16.
            std::vector<unsigned char> vBytes;
            YOLTVECTOR4f vExpected;
        } aCases[] = {
            {EYOLTDataTypeDEC3N, 3, {0xFF, 0xFF, 0xFF, 0x3F}, {-1.0f / 511, -1.0f / 511, -1.0f / 511, 1.0f}},
            {EYOLTDataTypeRGBA, 1, {0x00, 0x00, 0x80, 0xFF}, {1.0f, 128 * f255, 0.0f, 0.0f}},
            {EYOLTDataTypeARGB, 1, {0x00, 0x00, 0x80, 0xFF}, {128 * f255, 0.0f, 0.0f, 1.0f}},
            {EYOLTDataTypeUBYTE4, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
            {EYOLTDataTypeShortNorm, 2, {0x01, 0x80, 0xFF, 0x7F}, {-1.0f, 1.0f, 0.0f, 1.0f}},
            {EYOLTDataTypeByteNorm, 1, {0x81}, {-1.0f, 0.0f, 0.0f, 1.0f}},
            {EYOLTDataTypeFixed16_16, 1, {0x00, 0x80, 0x01, 0x00}, {1.5f, 0.0f, 0.0f, 1.0f}},
            {EYOLTDataTypeShort, 1, {0xFE, 0xFF}, {-2.0f, 0.0f, 0.0f, 1.0f}},
            {EYOLTDataTypeUnsignedShort, 1, {0xFE, 0xFF}, {65534.0f, 0.0f, 0.0f, 1.0f}},
            {EYOLTDataTypeByte, 2, {0xFF, 0x05}, {-1.0f, 5.0f, 0.0f, 1.0f}},
            {EYOLTDataType(15), 4, {1, 2, 3, 4}, {0.0f, 0.0f, 0.0f, 1.0f}},
        };
        for (const auto &c : aCases)
        {
            std::vector<unsigned char> v = c.vBytes;
            // Sixteen bytes cover four values of the widest type, so no row can make the read run
            // past its buffer.
            v.resize(16, 0);
            YOLTVECTOR4f r;
            YOLTVertexRead(r, v.data(), c.eType, c.nValues);
            EXPECT_FLOAT_EQ(r.x, c.vExpected.x) << int(c.eType);
            EXPECT_FLOAT_EQ(r.y, c.vExpected.y) << int(c.eType);
            EXPECT_FLOAT_EQ(r.z, c.vExpected.z) << int(c.eType);
            EXPECT_FLOAT_EQ(r.w, c.vExpected.w) << int(c.eType);
        }
    }

    TEST(Vertex, index_forms_touch_only_unsigned_short)
    {
        unsigned char ab[4] = {0x34, 0x12, 0, 0};
        uint32_t n = 7;
        YOLTVertexRead(n, ab, EYOLTDataTypeUnsignedShort);
        EXPECT_EQ(n, 0x1234u);
        // Resetting to 7 lets the next check tell an untouched n from one that was read again as
        // 0x1234.
        n = 7;
        YOLTVertexRead(n, ab, EYOLTDataTypeInt);
        EXPECT_EQ(n, 7u);
        // The index form keeps the low 16 bits instead of saturating: 0x15678 is stored as 0x5678,
        // lowest byte first, where the vector form turns 65537 into 65535.
        YOLTVertexWrite(ab, EYOLTDataTypeUnsignedShort, 0x15678u);
        EXPECT_EQ(ab[0], 0x78);
        EXPECT_EQ(ab[1], 0x56);
        YOLTVertexWrite(ab, EYOLTDataTypeFloat, 1u);
        EXPECT_EQ(ab[0], 0x78);
    }

    // With u growing along x and v along y, the tangent must be the x axis and the bitangent the y
    // axis.
    TEST(Vertex, corner_frame_follows_u_and_v)
    {
        const float afA[3] = {0, 0, 0}, afB[3] = {1, 0, 0}, afC[3] = {0, 1, 0};
        const float afUVA[2] = {0, 0}, afUVB[2] = {1, 0}, afUVC[2] = {0, 1};
        YOLTVECTOR3f t, b;
        YOLTVertexTangentBitangent(t, b, {0, 0, 1}, afA, afB, afC, afUVA, afUVB, afUVC);
        EXPECT_FLOAT_EQ(t.x, 1.0f);
        EXPECT_FLOAT_EQ(t.y, 0.0f);
        EXPECT_FLOAT_EQ(b.y, 1.0f);
        // Same u at every corner: no frame.
        const float afUVFlat[2] = {0.5f, 0};
        // t and b still hold the unit vectors of the first call, so the zeros below show that the
        // function writes its outputs even when it finds no frame.
        YOLTVertexTangentBitangent(t, b, {0, 0, 1}, afA, afB, afC, afUVFlat, afUVFlat, afUVFlat);
        EXPECT_EQ(t.x, 0.0f);
        EXPECT_EQ(b.y, 0.0f);
    }

    // Vertex layout of the tangent tests (floats); the texture coordinate ends the vertex.
    struct SVertex
    {
        // All members are floats, so there is no padding: the stride is 14 x 4 = 56 bytes, and the
        // texture coordinate starts at byte 48.
        float afPos[3];
        float afNormal[3];
        float afTangent[3];
        float afBinormal[3];
        float afUV[2];
    };

    // Runs the generator over SVertex data and returns its result code: 0 for success, 1 for a bad
    // triangle, 2 for too many output vertices. On success vIndices is rewritten in place to refer
    // to vOut; on failure vOut ends up empty.
    int Generate(std::vector<SVertex> &vVertices, std::vector<uint16_t> &vIndices, float fThreshold,
                 std::vector<SVertex> &vOut)
    {
        int nOut = 0;
        unsigned char *pOut = nullptr;
        // The vertex count comes before the stride, and the count near the end is of triangles,
        // hence the division by 3.
        const int nResult = YOLTVertexGenerateTangentSpace(
            &nOut, &pOut, vIndices.data(), int(vVertices.size()), reinterpret_cast<unsigned char *>(vVertices.data()),
            int(sizeof(SVertex)), offsetof(SVertex, afPos), EYOLTDataTypeFloat, offsetof(SVertex, afNormal),
            EYOLTDataTypeFloat, offsetof(SVertex, afUV), EYOLTDataTypeFloat, offsetof(SVertex, afTangent),
            EYOLTDataTypeFloat, offsetof(SVertex, afBinormal), EYOLTDataTypeFloat, int(vIndices.size() / 3),
            fThreshold);
        // nOut counts only when the call succeeded. The copy must come before the free, because
        // the output buffer is allocated by the generator and released here.
        vOut.assign(reinterpret_cast<SVertex *>(pOut), reinterpret_cast<SVertex *>(pOut) + (nResult == 0 ? nOut : 0));
        free(pOut);
        return nResult;
    }

    // A vertex in the plane z = 0 facing +z. Its tangent and binormal start at zero, so a unit
    // frame in the output must have come from the generator.
    SVertex Flat(float x, float y, float u, float v)
    {
        return {{x, y, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {u, v}};
    }

    // Tangent and binormal must have length 1, and the tangent must be at right angles to the
    // normal. The dot product is divided by the normal's length so that the tolerance is on the
    // cosine and normals need not be unit vectors.
    void ExpectUnitFramesPerpendicularToNormal(const std::vector<SVertex> &v)
    {
        for (const SVertex &s : v)
        {
            const YOLTVECTOR3f t = {s.afTangent[0], s.afTangent[1], s.afTangent[2]};
            const YOLTVECTOR3f b = {s.afBinormal[0], s.afBinormal[1], s.afBinormal[2]};
            const YOLTVECTOR3f n = {s.afNormal[0], s.afNormal[1], s.afNormal[2]};
            EXPECT_NEAR(YOLTMatrixVec3LengthF(t), 1.0f, 1e-4f);
            EXPECT_NEAR(YOLTMatrixVec3LengthF(b), 1.0f, 1e-4f);
            EXPECT_NEAR(YOLTMatrixVec3DotProductF(t, n) / YOLTMatrixVec3LengthF(n), 0.0f, 1e-4f);
        }
    }

    // Both triangles have u = x and v = y, so the frames at the shared vertices 1 and 2 agree and
    // nothing is split.
    TEST(VertexTangentSpace, quad_with_continuous_mapping_keeps_its_four_vertices)
    {
        std::vector<SVertex> v = {Flat(0, 0, 0, 0), Flat(1, 0, 1, 0), Flat(0, 1, 0, 1), Flat(1, 1, 1, 1)};
        std::vector<uint16_t> vIdx = {0, 1, 2, 2, 1, 3};
        std::vector<SVertex> vOut;
        ASSERT_EQ(Generate(v, vIdx, 0.0f, vOut), 0);
        ASSERT_EQ(vOut.size(), 4u);
        EXPECT_EQ(vIdx, (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
        for (const SVertex &s : vOut)
        {
            EXPECT_NEAR(s.afTangent[0], 1.0f, 1e-6f);
            EXPECT_NEAR(s.afTangent[1], 0.0f, 1e-6f);
            EXPECT_NEAR(s.afBinormal[1], 1.0f, 1e-6f);
            EXPECT_NEAR(s.afBinormal[0], 0.0f, 1e-6f);
        }
        EXPECT_EQ(memcmp(vOut[3].afPos, v[3].afPos, sizeof(v[3].afPos)), 0);
    }

    TEST(VertexTangentSpace, mirrored_mapping_splits_the_shared_vertices)
    {
        // The second triangle maps u the other way round: vertices 0 and 2 are split.
        std::vector<SVertex> v = {Flat(0, 0, 0, 0), Flat(1, 0, 1, 0), Flat(0, 1, 0, 1), Flat(-1, 0, 1, 0)};
        std::vector<uint16_t> vIdx = {0, 1, 2, 0, 2, 3};
        std::vector<SVertex> vOut;
        ASSERT_EQ(Generate(v, vIdx, 0.0f, vOut), 0);
        EXPECT_EQ(vOut.size(), 6u);
        // Output vertices are numbered by source vertex, with the copies of one source side by
        // side: source 0 becomes 0 and 1, source 1 becomes 2, source 2 becomes 3 and 4, and source
        // 3 becomes 5.
        EXPECT_EQ(vIdx, (std::vector<uint16_t>{0, 2, 3, 1, 4, 5}));
        EXPECT_NEAR(vOut[0].afTangent[0], 1.0f, 1e-6f);
        EXPECT_NEAR(vOut[1].afTangent[0], -1.0f, 1e-6f);
        ExpectUnitFramesPerpendicularToNormal(vOut);
    }

    // The first triangle is valid, yet the second, which names vertex 1 twice, fails the whole
    // call, and no index may have been rewritten by then.
    TEST(VertexTangentSpace, repeated_corner_fails_and_keeps_the_indices)
    {
        std::vector<SVertex> v = {Flat(0, 0, 0, 0), Flat(1, 0, 1, 0), Flat(0, 1, 0, 1)};
        std::vector<uint16_t> vIdx = {0, 1, 2, 1, 1, 2};
        std::vector<SVertex> vOut;
        EXPECT_EQ(Generate(v, vIdx, 0.0f, vOut), 1);
        EXPECT_EQ(vIdx, (std::vector<uint16_t>{0, 1, 2, 1, 1, 2}));
        vIdx = {0, 1, 3};
        EXPECT_EQ(Generate(v, vIdx, 0.0f, vOut), 1); // no such vertex
    }

    TEST(VertexTangentSpace, fan_centre_shared_by_many_triangles_stays_one_vertex)
    {
        const int nSides = 40;
        std::vector<SVertex> v = {Flat(0, 0, 0.5f, 0.5f)};
        for (int i = 0; i < nSides; ++i)
        {
            const float a = 6.2831853f * float(i) / nSides;
            // The mapping is the same linear function of position everywhere, u = 0.5 + 0.5x and v
            // = 0.5 + 0.5y, so all 40 triangles agree on the frame at the centre.
            v.push_back(Flat(std::cos(a), std::sin(a), 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
        }
        std::vector<uint16_t> vIdx;
        // The modulo closes the fan: for i = 39 the last corner is 1 + 40 % 40 = 1, the first rim
        // vertex.
        for (int i = 0; i < nSides; ++i)
            vIdx.insert(vIdx.end(), {0, uint16_t(1 + i), uint16_t(1 + (i + 1) % nSides)});
        std::vector<SVertex> vOut;
        ASSERT_EQ(Generate(v, vIdx, 0.5f, vOut), 0);
        EXPECT_EQ(vOut.size(), v.size());
        EXPECT_NEAR(vOut[0].afTangent[0], 1.0f, 1e-4f);
        ExpectUnitFramesPerpendicularToNormal(vOut);
    }

    TEST(VertexTangentSpace, degenerate_corners_never_give_nan)
    {
        // Normals lying in the direction of constant u, and a triangle with u constant.
        std::vector<SVertex> v = {
            {{0, 0, 0}, {0, 1, 0}, {}, {}, {0, 0}},    {{1, 0, 0}, {0, 1, 0}, {}, {}, {1, 0}},
            {{0, 1, 0}, {0, 1, 0}, {}, {}, {0, 1}},    {{5, 5, 0}, {0, 0, 1}, {}, {}, {0.5f, 0}},
            {{6, 5, 0}, {0, 0, 1}, {}, {}, {0.5f, 1}}, {{5, 6, 0}, {0, 0, 1}, {}, {}, {0.5f, 2}},
        };
        // The two triangles share no vertex, so six vertices go in and six must come out.
        std::vector<uint16_t> vIdx = {0, 1, 2, 3, 4, 5};
        std::vector<SVertex> vOut;
        ASSERT_EQ(Generate(v, vIdx, 0.9f, vOut), 0);
        ASSERT_EQ(vOut.size(), 6u);
        for (const SVertex &s : vOut)
            for (float f : {s.afTangent[0], s.afTangent[1], s.afTangent[2], s.afBinormal[0], s.afBinormal[1]})
                EXPECT_TRUE(std::isfinite(f));
        // Being finite is not enough: the frames must have length 1 even where u is constant, a
        // case in which YOLTVertexTangentBitangent alone gives zero vectors.
        ExpectUnitFramesPerpendicularToNormal(vOut);
    }

    TEST(VertexTangentSpace, more_than_65536_output_vertices_return_2)
    {
        // Each group of three vertices carries two triangles of opposite winding, so
        // every vertex splits in two.
        const int nGroups = 10923;
        std::vector<SVertex> v;
        std::vector<uint16_t> vIdx;
        for (int g = 0; g < nGroups; ++g)
        {
            const uint16_t n = uint16_t(v.size());
            v.push_back(Flat(0, 0, 0, 0));
            v.push_back(Flat(1, 0, 1, 0));
            v.push_back(Flat(0, 1, 0, 1));
            vIdx.insert(vIdx.end(), {n, uint16_t(n + 1), uint16_t(n + 2), n, uint16_t(n + 2), uint16_t(n + 1)});
        }
        // Generate takes the indices by reference, so a copy is needed to show that the failed
        // call left them unchanged.
        const std::vector<uint16_t> vBefore = vIdx;
        std::vector<SVertex> vOut;
        EXPECT_EQ(Generate(v, vIdx, 0.0f, vOut), 2);
        EXPECT_EQ(vIdx, vBefore);
    }

} // namespace
