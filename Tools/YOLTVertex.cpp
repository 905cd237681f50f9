// Vertex elements: encode/decode for every EYOLTDataType, and tangent frames
// per triangle corner grouped per vertex (vertices split where frames disagree).
#include "YOLTVertex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

    // The bytes are copied, so a value may lie at any address, aligned or not, within a packed
    // vertex. The index i counts values of T, not bytes: i = 2 for a 16-bit type reads bytes 4 and
    // 5.
    template<typename T>
    T Load(const void *p, uint32_t i)
    {
        T v;
        memcpy(&v, static_cast<const unsigned char *>(p) + i * sizeof(T), sizeof(T));
        return v;
    }

    template<typename T>
    void Store(void *p, uint32_t i, T v)
    {
        memcpy(static_cast<unsigned char *>(p) + i * sizeof(T), &v, sizeof(T));
    }

    // Truncation toward zero, saturated to [nMin, nMax]; NaN gives 0.
    int32_t TruncSat(float f, int32_t nMin, int32_t nMax)
    {
        // NaN is tested first because both comparisons below are false for it, and it would then
        // reach the cast, which is undefined for NaN.
        if (!(f == f))
            return 0;
        // float(INT32_MAX) rounds up to 2147483648. With >=, that value saturates, and the next
        // float below it, 2147483520, still fits the cast.
        if (f >= float(nMax))
            return nMax;
        if (f <= float(nMin))
            return nMin;
        const int32_t n = static_cast<int32_t>(f);
        return n > nMax ? nMax : (n < nMin ? nMin : n);
    }

    // The nearest integer (halves away from zero) when bNearest, else the truncation; saturated to [nMin, nMax],
    // NaN giving 0.
    int32_t ToInteger(float f, int32_t nMin, int32_t nMax, bool bNearest)
    {
        // NaN goes to the truncating path in nearest mode too, so both modes store 0 for it.
        if (!bNearest || !(f == f))
            return TruncSat(f, nMin, nMax);
        // A double holds each float and each int32_t limit exactly, so the bounds are compared
        // without rounding before the cast. For example, 2.5 gives 3 and -2.5 gives -3.
        const double r = std::round(double(f));
        return r >= double(nMax) ? nMax : (r <= double(nMin) ? nMin : int32_t(r));
    }

    // What an integer type keeps of a value: the truncation of value x fScale within [fMin, fMax].
    struct SIntegerRange
    {
        float fScale;
        // Limits on the scaled value, not on the input: a colour of 1.0 is tested as 255.
        double fMin, fMax;
    };

    // The range of each type, by EYOLTDataType; a scale of 0 for the types that hold every value.
    const SIntegerRange g_asRanges[] = {
        {0.0f, 0.0, 0.0},                 // none
        {0.0f, 0.0, 0.0},                 // float
        {1.0f, INT32_MIN, INT32_MAX},     // int
        {1.0f, 0.0, 65535.0},             // unsigned short
        {255.0f, 0.0, 255.0},             // RGBA
        {255.0f, 0.0, 255.0},             // ARGB
        {255.0f, 0.0, 255.0},             // D3DCOLOR
        {1.0f, 0.0, 255.0},               // UBYTE4
        {511.0f, -511.0, 511.0},          // DEC3N
        {65536.0f, INT32_MIN, INT32_MAX}, // fixed 16.16
        {1.0f, 0.0, 255.0},               // unsigned byte
        {1.0f, INT16_MIN, INT16_MAX},     // short
        {32767.0f, -32767.0, 32767.0},    // short, normalised
        {1.0f, INT8_MIN, INT8_MAX},       // byte
        {127.0f, -127.0, 127.0},          // byte, normalised
    };
    // The table is indexed directly by the enum value. This catches a missing or extra row, but
    // not two rows in the wrong order.
    static_assert(sizeof(g_asRanges) / sizeof(g_asRanges[0]) == EYOLTDataTypeCount, "one range per data type");

    const float g_f1Over255 = 1.0f / 255.0f;
    const float g_f1Over511 = 1.0f / 511.0f;
    const float g_f1Over65536 = 1.0f / 65536.0f;

    // Extracts the 10-bit two's complement field that starts at bit nShift. 0x3FF is 1023 and
    // becomes -1; 0x201 is 513 and becomes -511.
    int32_t Dec3NField(uint32_t w, int nShift)
    {
        const int32_t n = int32_t((w >> nShift) & 0x3FF);
        return n >= 512 ? n - 1024 : n;
    }

} // namespace

// Decodes into a local array preset to the defaults, then copies it out whole. An unrecognised
// type therefore gives (0, 0, 0, 1), and vOut is always fully written.
void YOLTVertexRead(YOLTVECTOR4f &vOut, const void *pElement, EYOLTDataType eType, uint32_t nValues)
{
    float af[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Keeps the per-value loops inside af.
    if (nValues > 4)
        nValues = 4;
    switch (eType)
    {
        case EYOLTDataTypeFloat:
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = Load<float>(pElement, i);
            break;
        case EYOLTDataTypeInt:
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = float(Load<int32_t>(pElement, i));
            break;
        case EYOLTDataTypeUnsignedShort:
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = float(Load<uint16_t>(pElement, i));
            break;
        case EYOLTDataTypeRGBA:
        {
            const uint32_t w = Load<uint32_t>(pElement, 0);
            // The first component is in the top byte of the word: 0xFF000033 reads as (1, 0, 0,
            // 0.2).
            af[0] = float((w >> 24) & 255) * g_f1Over255;
            af[1] = float((w >> 16) & 255) * g_f1Over255;
            af[2] = float((w >> 8) & 255) * g_f1Over255;
            af[3] = float(w & 255) * g_f1Over255;
            break;
        }
        case EYOLTDataTypeARGB:
        case EYOLTDataTypeD3DCOLOR:
        {
            const uint32_t w = Load<uint32_t>(pElement, 0);
            // Alpha is in the top byte and the other three follow: 0xFF000033 reads as (0, 0, 0.2,
            // 1).
            af[0] = float((w >> 16) & 255) * g_f1Over255;
            af[1] = float((w >> 8) & 255) * g_f1Over255;
            af[2] = float(w & 255) * g_f1Over255;
            af[3] = float((w >> 24) & 255) * g_f1Over255;
            break;
        }
        case EYOLTDataTypeUBYTE4:
        {
            const uint32_t w = Load<uint32_t>(pElement, 0);
            // The first component is in the lowest byte and nothing is scaled: 0x04030201 reads as
            // (1, 2, 3, 4).
            for (int i = 0; i < 4; ++i)
                af[i] = float((w >> (8 * i)) & 255);
            break;
        }
        case EYOLTDataTypeDEC3N:
        {
            const uint32_t w = Load<uint32_t>(pElement, 0);
            // Three fields start at bits 0, 10 and 20. The top two bits are ignored and w keeps
            // its default of 1.
            for (int i = 0; i < 3; ++i)
                af[i] = float(Dec3NField(w, 10 * i)) * g_f1Over511;
            break;
        }
        case EYOLTDataTypeFixed16_16:
            // The low 16 bits are the fraction: 98304 reads as 1.5.
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = float(Load<int32_t>(pElement, i)) * g_f1Over65536;
            break;
        case EYOLTDataTypeUnsignedByte:
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = float(Load<uint8_t>(pElement, i));
            break;
        case EYOLTDataTypeShort:
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = float(Load<int16_t>(pElement, i));
            break;
        case EYOLTDataTypeShortNorm:
            // The divisor maps 32767 to 1 and -32767 to -1. A stored -32768 reads slightly below
            // -1; the writer never produces it.
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = float(Load<int16_t>(pElement, i)) / 32767.0f;
            break;
        case EYOLTDataTypeByte:
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = float(Load<int8_t>(pElement, i));
            break;
        case EYOLTDataTypeByteNorm:
            for (uint32_t i = 0; i < nValues; ++i)
                af[i] = float(Load<int8_t>(pElement, i)) / 127.0f;
            break;
        default: break;
    }
    vOut = {af[0], af[1], af[2], af[3]};
}

// The inverse of the float reader. Unpacked types touch just the nValues elements they store,
// while packed types write their whole 32-bit word whatever nValues is. An unrecognised type
// leaves the element as it was.
void YOLTVertexWrite(void *pElement, EYOLTDataType eType, uint32_t nValues, const YOLTVECTOR4f &vIn,
                     EYOLTRounding eRounding)
{
    const float af[4] = {vIn.x, vIn.y, vIn.z, vIn.w};
    const bool bNearest = eRounding == EYOLTRoundingNearest;
    const auto integer = [bNearest](float f, int32_t nMin, int32_t nMax) { return ToInteger(f, nMin, nMax, bNearest); };
    if (nValues > 4)
        nValues = 4;
    switch (eType)
    {
        case EYOLTDataTypeFloat:
            for (uint32_t i = 0; i < nValues; ++i)
                Store<float>(pElement, i, af[i]);
            break;
        case EYOLTDataTypeInt:
            for (uint32_t i = 0; i < nValues; ++i)
                Store<int32_t>(pElement, i, integer(af[i], INT32_MIN, INT32_MAX));
            break;
        case EYOLTDataTypeUnsignedShort:
            for (uint32_t i = 0; i < nValues; ++i)
                Store<uint16_t>(pElement, i, uint16_t(integer(af[i], 0, UINT16_MAX)));
            break;
        case EYOLTDataTypeRGBA:
        case EYOLTDataTypeARGB:
        case EYOLTDataTypeD3DCOLOR:
        case EYOLTDataTypeUBYTE4:
        {
            // Bytes of the colours scaled by 255, UBYTE4's unscaled.
            const float fScale = eType == EYOLTDataTypeUBYTE4 ? 1.0f : 255.0f;
            // Components past nValues stay 0 in the word. A colour written with three values thus
            // reads back with alpha 0, not the reader's default of 1.
            uint32_t c[4] = {0, 0, 0, 0};
            // A colour of 0.5 scales to 127.5, stored as 127 when truncating and 128 when rounding
            // to nearest. Saturation to 0..255 keeps one component from spilling into its
            // neighbour's byte.
            for (uint32_t i = 0; i < nValues; ++i)
                c[i] = uint32_t(integer(af[i] * fScale, 0, 255));
            uint32_t w;
            // The shifts must mirror those in the reader, or components would change places on a
            // round trip.
            if (eType == EYOLTDataTypeRGBA)
                w = c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3];
            else if (eType == EYOLTDataTypeUBYTE4)
                w = c[3] << 24 | c[2] << 16 | c[1] << 8 | c[0];
            else
                w = c[3] << 24 | c[0] << 16 | c[1] << 8 | c[2];
            Store<uint32_t>(pElement, 0, w);
            break;
        }
        case EYOLTDataTypeDEC3N:
        {
            uint32_t w = 0;
            // The mask cuts the two's complement integer to its 10 bits, since the sign bits of a
            // negative value would overwrite the higher fields. -1.0 becomes -511, stored as
            // 0x201. The top two bits stay 0.
            for (uint32_t i = 0; i < nValues && i < 3; ++i)
                w |= (uint32_t(integer(af[i] * 511.0f, -511, 511)) & 0x3FF) << (10 * i);
            Store<uint32_t>(pElement, 0, w);
            break;
        }
        case EYOLTDataTypeFixed16_16:
            // Values from 32768.0 up saturate, because the scaled product passes INT32_MAX.
            for (uint32_t i = 0; i < nValues; ++i)
                Store<int32_t>(pElement, i, integer(af[i] * 65536.0f, INT32_MIN, INT32_MAX));
            break;
        case EYOLTDataTypeUnsignedByte:
            for (uint32_t i = 0; i < nValues; ++i)
                Store<uint8_t>(pElement, i, uint8_t(integer(af[i], 0, UINT8_MAX)));
            break;
        case EYOLTDataTypeShort:
            for (uint32_t i = 0; i < nValues; ++i)
                Store<int16_t>(pElement, i, int16_t(integer(af[i], INT16_MIN, INT16_MAX)));
            break;
        case EYOLTDataTypeShortNorm:
            // The lower limit is -32767 rather than -32768, so -1 and 1 are stored symmetrically
            // and read back exactly.
            for (uint32_t i = 0; i < nValues; ++i)
                Store<int16_t>(pElement, i, int16_t(integer(af[i] * 32767.0f, -32767, 32767)));
            break;
        case EYOLTDataTypeByte:
            for (uint32_t i = 0; i < nValues; ++i)
                Store<int8_t>(pElement, i, int8_t(integer(af[i], INT8_MIN, INT8_MAX)));
            break;
        case EYOLTDataTypeByteNorm:
            for (uint32_t i = 0; i < nValues; ++i)
                Store<int8_t>(pElement, i, int8_t(integer(af[i] * 127.0f, -127, 127)));
            break;
        default: break;
    }
}

bool YOLTVertexHolds(EYOLTDataType eType, float f)
{
    // The bounds test must come before the table lookup. A type past the end of the enum counts as
    // holding the value, as the writer stores nothing for it.
    if (eType >= EYOLTDataTypeCount || g_asRanges[eType].fScale == 0.0f)
        return true;
    const SIntegerRange &r = g_asRanges[eType];
    // The product as the writer forms it, in single precision.
    const double t = std::trunc(double(f * r.fScale));
    // Truncation comes before the test, so for an unsigned byte 255.9 and -0.5 are held, while 256
    // and -1 are not.
    return t >= r.fMin && t <= r.fMax; // false for NaN
}

// Half a step is 0.5 / scale, about 0.00196 for the colours. Scales of 0 and 1 both fail the test
// and give 0.
float YOLTVertexPrecision(EYOLTDataType eType)
{
    if (eType >= EYOLTDataTypeCount || !(g_asRanges[eType].fScale > 1.0f))
        return 0.0f;
    return 0.5f / g_asRanges[eType].fScale;
}

// For other types nOut keeps its previous value, so the caller must set it beforehand if the type
// may vary.
void YOLTVertexRead(uint32_t &nOut, const void *pElement, EYOLTDataType eType)
{
    if (eType == EYOLTDataTypeUnsignedShort)
        nOut = Load<uint16_t>(pElement, 0);
}

// Keeps the low 16 bits instead of saturating as the float form does: 65537 is stored as 1. Other
// types leave the element untouched.
void YOLTVertexWrite(void *pElement, EYOLTDataType eType, uint32_t nValue)
{
    if (eType == EYOLTDataTypeUnsignedShort)
        Store<uint16_t>(pElement, 0, uint16_t(nValue & 0xFFFF));
}

// ---- Tangent space ----

namespace
{

    YOLTVECTOR3f Sub(const float *a, const float *b)
    {
        return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    }

    float Dot(const YOLTVECTOR3f &a, const YOLTVECTOR3f &b)
    {
        return YOLTMatrixVec3DotProductF(a, b);
    }

    // The exact comparison suffices because a corner without a frame is given literal zeros, not
    // small values.
    bool IsZero(const YOLTVECTOR3f &v)
    {
        return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
    }

    // Normalises v; false (v unchanged) when its length is 0 or not finite.
    bool SafeNormalize(YOLTVECTOR3f &v)
    {
        const float fLength = YOLTMatrixVec3LengthF(v);
        // The negated comparison also rejects a NaN length.
        if (!(fLength > 0.0f) || !std::isfinite(fLength))
            return false;
        YOLTMatrixVec3NormalizeF(v, v);
        return true;
    }

    // Some unit frame perpendicular to the normal, for a vertex whose corners gave none.
    void FallbackFrame(const YOLTVECTOR3f &vNormal, YOLTVECTOR3f &vTangent, YOLTVECTOR3f &vBinormal)
    {
        YOLTVECTOR3f n = vNormal;
        // A normal of no usable length is replaced by +z, so a frame can still be built.
        if (!SafeNormalize(n))
            n = {0.0f, 0.0f, 1.0f};
        // The axis must not be nearly parallel to n, or the cross product would shrink towards
        // zero. Below 0.9 in x, the product with the x axis is at least about 0.43 long; otherwise
        // y is at most about 0.44, and the y axis serves.
        const YOLTVECTOR3f vAxis =
            std::fabs(n.x) < 0.9f ? YOLTVECTOR3f{1.0f, 0.0f, 0.0f} : YOLTVECTOR3f{0.0f, 1.0f, 0.0f};
        YOLTMatrixVec3CrossProductF(vBinormal, n, vAxis);
        SafeNormalize(vBinormal);
        // For n = (0, 0, 1) the axis is x, so the binormal lies along y and the tangent along x.
        YOLTMatrixVec3CrossProductF(vTangent, vBinormal, n);
        SafeNormalize(vTangent);
    }

    // The frame of one triangle corner. nTriangle leads back from a group of corners to the index
    // entries that must be rewritten.
    struct SContribution
    {
        YOLTVECTOR3f vTangent;
        YOLTVECTOR3f vBinormal;
        uint32_t nTriangle;
        bool bZero; // a degenerate corner: joins any group, adds nothing
    };

} // namespace

// Finds the direction of growing v in the triangle, flattens it into the plane perpendicular to
// the normal, and takes the tangent at right angles to both. The outputs are either two unit
// vectors or both zero.
void YOLTVertexTangentBitangent(YOLTVECTOR3f &vTangent, YOLTVECTOR3f &vBinormal, const YOLTVECTOR3f &vNormal,
                                const float *pfPosA, const float *pfPosB, const float *pfPosC, const float *pfUVA,
                                const float *pfUVB, const float *pfUVC)
{
    const YOLTVECTOR3f vZero = {0.0f, 0.0f, 0.0f};
    // Cleared first, so each early return below leaves zeros, which the generator recognises as a
    // degenerate corner.
    vTangent = vBinormal = vZero;
    if (Dot(vNormal, vNormal) == 0.0f)
        return;
    const YOLTVECTOR3f eB = Sub(pfPosB, pfPosA), eC = Sub(pfPosC, pfPosA);
    const float duB = pfUVB[0] - pfUVA[0], dvB = pfUVB[1] - pfUVA[1];
    const float duC = pfUVC[0] - pfUVA[0], dvC = pfUVC[1] - pfUVA[1];

    // The direction in the triangle along which u stays constant and v grows.
    YOLTVECTOR3f v;
    // With u equal at all three corners, each direction keeps it constant and none can be singled
    // out.
    if (duB == 0.0f && duC == 0.0f)
        return;
    // Edge AB alone already keeps u constant; it is only turned round if v falls along it. The
    // next branch does the same for AC.
    if (duB == 0.0f)
    {
        v = dvB < 0.0f ? YOLTVECTOR3f{-eB.x, -eB.y, -eB.z} : eB;
    }
    else if (duC == 0.0f)
    {
        v = dvC < 0.0f ? YOLTVECTOR3f{-eC.x, -eC.y, -eC.z} : eC;
    }
    else
    {
        // k solves duB + k * duC = 0, so u cancels along eB + k * eC. With UVs A (0,0), B (1,0), C
        // (1,1), k is -1 and v changes by 0 - 1 = -1. The direction is then reversed to eC - eB,
        // which runs from B to C.
        const float k = -duB / duC;
        v = {eB.x + k * eC.x, eB.y + k * eC.y, eB.z + k * eC.z};
        if (dvB + k * dvC < 0.0f)
            v = {-v.x, -v.y, -v.z};
    }
    // Fails when the combined edge has no length, as when the triangle's positions coincide.
    if (!SafeNormalize(v))
        return;

    YOLTVECTOR3f t, b;
    YOLTMatrixVec3CrossProductF(t, vNormal, v);
    // The binormal is derived from t before t may be negated below; computed afterwards, it would
    // change sign as well. It is perpendicular to the normal even where the normal leans away from
    // the triangle's plane.
    YOLTMatrixVec3CrossProductF(b, t, vNormal);
    // Compares the two halves of the UV triangle's signed area. A (0,0), B (1,0), C (0,1) gives 1
    // > 0, so t is turned round.
    if (duB * dvC > dvB * duC)
        t = {-t.x, -t.y, -t.z}; // mirrored mapping; the binormal keeps its sign
    // Works on locals, so a failure of either vector leaves both outputs zero rather than one of
    // them set.
    if (!SafeNormalize(t) || !SafeNormalize(b))
        return;
    vTangent = t;
    vBinormal = b;
}

int YOLTVertexGenerateTangentSpace(int *pnVertexCountOut, unsigned char **ppVertexOut, uint16_t *pwIndices,
                                   int nVertexCountIn, const unsigned char *pVertexIn, int nStride, int nPositionOffset,
                                   EYOLTDataType ePositionType, int nNormalOffset, EYOLTDataType eNormalType,
                                   int nUVOffset, EYOLTDataType eUVType, int nTangentOffset, EYOLTDataType eTangentType,
                                   int nBinormalOffset, EYOLTDataType eBinormalType, int nTriangles,
                                   float fSplitThreshold)
{
    *pnVertexCountOut = 0;
    *ppVertexOut = nullptr;
    // Null indices or vertices are accepted only when there are no triangles.
    if (nVertexCountIn < 0 || nTriangles < 0 || nStride <= 0 || (nTriangles > 0 && (!pwIndices || !pVertexIn)))
        return 1;
    // Widened before any multiplication, so byte offsets and index counts are not computed in int.
    const size_t nVertices = size_t(nVertexCountIn), nTris = size_t(nTriangles), nVertexSize = size_t(nStride);

    // Writes three floats whatever nValues is, so pf needs room for three even for a UV pair.
    // nValues limits only what is read from the vertex.
    auto read = [&](uint32_t nVertex, int nOffset, EYOLTDataType eType, float *pf, uint32_t nValues)
    {
        YOLTVECTOR4f v;
        YOLTVertexRead(v, pVertexIn + nVertex * nVertexSize + nOffset, eType, nValues);
        pf[0] = v.x;
        pf[1] = v.y;
        pf[2] = v.z;
    };

    // Contributions grouped by vertex, each vertex's in triangle order.
    std::vector<uint32_t> vFirst(nVertices + 1, 0);
    // Counts go one slot up so that the running sum turns them into start offsets: corner counts
    // 2, 0, 3 become 0, 2, 2, 5. Vertex j then owns entries vFirst[j] up to, but not including,
    // vFirst[j + 1].
    for (size_t i = 0; i < nTris * 3; ++i)
    {
        if (pwIndices[i] >= nVertices)
            return 1;
        ++vFirst[pwIndices[i] + 1];
    }
    for (size_t j = 0; j < nVertices; ++j)
        vFirst[j + 1] += vFirst[j];
    std::vector<SContribution> vContributions(nTris * 3);
    // Separate write cursors, advanced as corners are filed, while vFirst keeps the boundaries for
    // the grouping pass.
    std::vector<uint32_t> vFill(vFirst.begin(), vFirst.end() - 1);

    for (uint32_t t = 0; t < nTris; ++t)
    {
        const uint32_t an[3] = {pwIndices[3 * t], pwIndices[3 * t + 1], pwIndices[3 * t + 2]};
        // A triangle that repeats a vertex fails the whole call. The index rewrite below relies on
        // this: each vertex matches exactly one corner of a triangle.
        if (an[0] == an[1] || an[1] == an[2] || an[0] == an[2])
            return 1;
        float afPos[3][3], afNormal[3][3], afUV[3][3];
        for (int c = 0; c < 3; ++c)
        {
            read(an[c], nPositionOffset, ePositionType, afPos[c], 3);
            read(an[c], nNormalOffset, eNormalType, afNormal[c], 3);
            read(an[c], nUVOffset, eUVType, afUV[c], 2); // only u and v: the set may end the vertex
        }
        for (int c = 0; c < 3; ++c)
        {
            // The other two corners are taken cyclically, corner 1 followed by 2 and 0, so all
            // three frames see the same winding.
            const int b = (c + 1) % 3, d = (c + 2) % 3;
            SContribution &s = vContributions[vFill[an[c]]++];
            const YOLTVECTOR3f vNormal = {afNormal[c][0], afNormal[c][1], afNormal[c][2]};
            YOLTVertexTangentBitangent(s.vTangent, s.vBinormal, vNormal, afPos[c], afPos[b], afPos[d], afUV[c], afUV[b],
                                       afUV[d]);
            s.nTriangle = t;
            s.bZero = IsZero(s.vTangent) || IsZero(s.vBinormal);
        }
    }

    std::vector<unsigned char> vOut;
    // Rewritten in a copy, because the original indices are still needed to find corners and must
    // survive a failure.
    std::vector<uint16_t> vNewIndices(pwIndices, pwIndices + nTris * 3);
    std::vector<std::vector<uint32_t>> vGroups;
    uint32_t nOut = 0;
    for (uint32_t j = 0; j < nVertices; ++j)
    {
        // Group the vertex's corners: a corner joins the first group all of whose
        // members it agrees with, in tangent and in binormal.
        vGroups.clear();
        // The grouping is greedy, so its result depends on triangle order. A vertex no triangle
        // uses has an empty range, forms no group and is left out of the output.
        for (uint32_t k = vFirst[j]; k < vFirst[j + 1]; ++k)
        {
            const SContribution &sk = vContributions[k];
            bool bPlaced = false;
            for (std::vector<uint32_t> &vGroup : vGroups)
            {
                bool bAccept = true;
                for (uint32_t m : vGroup)
                {
                    const SContribution &sm = vContributions[m];
                    // A zero frame has a dot product of 0 with anything, which a positive
                    // threshold would take for disagreement.
                    if (sk.bZero || sm.bZero)
                        continue;
                    // Frames are unit length, so the dot product is the cosine of the angle: a
                    // threshold of 0.5 accepts up to 60 degrees. Both vectors must pass, which
                    // keeps mirrored mappings apart even when their binormals agree.
                    if (Dot(sk.vTangent, sm.vTangent) < fSplitThreshold ||
                        Dot(sk.vBinormal, sm.vBinormal) < fSplitThreshold)
                    {
                        bAccept = false;
                        break;
                    }
                }
                if (bAccept)
                {
                    vGroup.push_back(k);
                    bPlaced = true;
                    break;
                }
            }
            if (!bPlaced)
                vGroups.push_back({k});
        }

        for (const std::vector<uint32_t> &vGroup : vGroups)
        {
            YOLTVECTOR3f vTangent = {0.0f, 0.0f, 0.0f}, vBinormal = {0.0f, 0.0f, 0.0f};
            for (uint32_t m : vGroup)
            {
                const SContribution &s = vContributions[m];
                // The sum is not divided by the member count, since normalising it below gives the
                // same direction.
                vTangent = {vTangent.x + s.vTangent.x, vTangent.y + s.vTangent.y, vTangent.z + s.vTangent.z};
                vBinormal = {vBinormal.x + s.vBinormal.x, vBinormal.y + s.vBinormal.y, vBinormal.z + s.vBinormal.z};
                uint16_t *pw = &vNewIndices[3 * size_t(s.nTriangle)];
                // The search uses the original indices. Those in vNewIndices may already be output
                // numbers, and one could equal j by chance.
                for (int c = 0; c < 3; ++c)
                    if (pwIndices[3 * size_t(s.nTriangle) + c] == j)
                    {
                        pw[c] = static_cast<uint16_t>(nOut);
                        break;
                    }
            }
            // Fails when the group holds only degenerate corners or its vectors cancel out. Both
            // vectors are then replaced, so the frame stays consistent.
            if (!SafeNormalize(vTangent) || !SafeNormalize(vBinormal))
            {
                float afNormal[3];
                read(j, nNormalOffset, eNormalType, afNormal, 3);
                FallbackFrame({afNormal[0], afNormal[1], afNormal[2]}, vTangent, vBinormal);
            }
            // nOut is the index of the vertex about to be added, so 65535 still fits 16 bits.
            // Indices already narrowed in vNewIndices are discarded by this return.
            if (nOut > 65535)
                return 2;
            // Each group gets a full copy of the source vertex, so a split vertex keeps its other
            // attributes in all copies.
            vOut.insert(vOut.end(), pVertexIn + j * nVertexSize, pVertexIn + (j + 1) * nVertexSize);
            // Taken after the insertion, which may move the buffer.
            unsigned char *pVertex = vOut.data() + size_t(nOut) * nVertexSize;
            YOLTVertexWrite(pVertex + nTangentOffset, eTangentType, 3, {vTangent.x, vTangent.y, vTangent.z, 0.0f});
            YOLTVertexWrite(pVertex + nBinormalOffset, eBinormalType, 3, {vBinormal.x, vBinormal.y, vBinormal.z, 0.0f});
            ++nOut;
        }
    }

    unsigned char *pOut = nullptr;
    // A null block is accepted when there is nothing to store, so an empty mesh succeeds.
    if (!SafeAlloc(pOut, vOut.size()) && !vOut.empty())
        return 1;
    if (!vOut.empty())
        memcpy(pOut, vOut.data(), vOut.size());
    // The caller's index list is changed only here, after the last possible failure. Every error
    // return leaves it as it was, with a count of 0 and a null block.
    std::copy(vNewIndices.begin(), vNewIndices.end(), pwIndices);
    *pnVertexCountOut = int(nOut);
    *ppVertexOut = pOut;
    return 0;
}
