// Coordinate conversion into a path's data type, the append step every shape shares, and error mapping.
#include "VGUDetail.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace
{
    // The 0 marks a data type outside the four, which vguConvertCoordinates turns into an error
    // before it sizes a buffer.
    size_t CoordinateSize(VGint nDatatype)
    {
        switch (nDatatype)
        {
            case VG_PATH_DATATYPE_S_8: return 1;
            case VG_PATH_DATATYPE_S_16: return 2;
            case VG_PATH_DATATYPE_S_32:
            case VG_PATH_DATATYPE_F: return 4;
        }
        return 0;
    }

    // Stores a finite, already rounded value clamped to T's range.
    template<typename T>
    void StoreSaturated(VGfloat f, VGubyte *pOut)
    {
        // float(max) rounds up for 32 bits (2^31), so ">=" clamps exactly the values beyond the range.
        constexpr T nMin = std::numeric_limits<T>::min(), nMax = std::numeric_limits<T>::max();
        // Clamping comes before the cast because converting an out-of-range float to an integer is
        // undefined. For VGbyte, 200 becomes 127 and -300 becomes -128.
        const T n = f <= VGfloat(nMin) ? nMin : f >= VGfloat(nMax) ? nMax : T(f);
        // The destination is a raw byte buffer, so the value is copied in rather than written
        // through a T pointer.
        std::memcpy(pOut, &n, sizeof(n));
    }
} // namespace

int vguIsAligned(const void *p, size_t nAlignment)
{
    return reinterpret_cast<uintptr_t>(p) % nAlignment != 0;
}

VGUErrorCode vguMapError(VGErrorCode eError)
{
    switch (eError)
    {
        case VG_NO_ERROR: return VGU_NO_ERROR;
        case VG_BAD_HANDLE_ERROR: return VGU_BAD_HANDLE_ERROR;
        case VG_ILLEGAL_ARGUMENT_ERROR: return VGU_ILLEGAL_ARGUMENT_ERROR;
        case VG_OUT_OF_MEMORY_ERROR: return VGU_OUT_OF_MEMORY_ERROR;
        case VG_PATH_CAPABILITY_ERROR: return VGU_PATH_CAPABILITY_ERROR;
        default: return VGU_BAD_WARP_ERROR;
    }
}

// Transposes a 3x3 matrix in place, switching between row-by-row and column-by-column storage. The
// diagonal at 0, 4 and 8 stays put, and a second call restores the original.
void vguTransposeMatrix(VGfloat *pMatrix)
{
    std::swap(pMatrix[1], pMatrix[3]);
    std::swap(pMatrix[2], pMatrix[6]);
    std::swap(pMatrix[5], pMatrix[7]);
}

// Converts user values to the path's stored form. The result reaches pOut only on success; pOut is
// emptied first, so after a failure it holds nothing, not even an earlier buffer.
VGErrorCode vguConvertCoordinates(VGPath path, size_t nCount, const VGfloat *pCoords, std::unique_ptr<VGubyte[]> &pOut)
{
    pOut.reset();
    const VGfloat fScale = vgGetParameterf(path, VG_PATH_SCALE);
    const VGfloat fBias = vgGetParameterf(path, VG_PATH_BIAS);
    const VGint nDatatype = vgGetParameteri(path, VG_PATH_DATATYPE);
    const VGErrorCode ePending = vgGetError();
    if (ePending != VG_NO_ERROR)
        return ePending;
    const size_t nSize = CoordinateSize(nDatatype);
    // Both values come from the driver: a size of 0 leaves no way to store a coordinate, and a
    // scale of 0 would make the division below meaningless.
    if (nSize == 0 || fScale == 0.0f)
        return VG_ILLEGAL_ARGUMENT_ERROR;
    // Keeps nCount * nSize from wrapping round to a small allocation that the loop would then
    // overrun.
    if (nCount > std::numeric_limits<size_t>::max() / nSize)
        return VG_OUT_OF_MEMORY_ERROR;

    std::unique_ptr<VGubyte[]> pBuffer(new (std::nothrow) VGubyte[nCount * nSize]);
    if (!pBuffer)
        return VG_OUT_OF_MEMORY_ERROR;
    for (size_t i = 0; i < nCount; ++i)
    {
        // Undoes the path's scale and bias: with scale 0.5 and bias 10, the user value 12 becomes
        // (12 - 10) / 0.5 = 4.
        VGfloat f = (pCoords[i] - fBias) / fScale;
        // Integer types round to the nearest whole number with halves going up: 2.5 becomes 3 and
        // -2.5 becomes -2. Float paths keep the fraction.
        if (nDatatype != VG_PATH_DATATYPE_F)
            f = std::floor(f + 0.5f);
        // Catches NaN, infinite input and overflow in the division. StoreSaturated relies on this,
        // since a NaN would slip through both of its comparisons into the cast.
        if (!std::isfinite(f))
            return VG_ILLEGAL_ARGUMENT_ERROR;
        VGubyte *pDst = pBuffer.get() + i * nSize;
        switch (nDatatype)
        {
            case VG_PATH_DATATYPE_S_8: StoreSaturated<VGbyte>(f, pDst); break;
            case VG_PATH_DATATYPE_S_16: StoreSaturated<VGshort>(f, pDst); break;
            case VG_PATH_DATATYPE_S_32: StoreSaturated<VGint>(f, pDst); break;
            default: std::memcpy(pDst, &f, sizeof(f));
        }
    }
    pOut = std::move(pBuffer);
    return VG_NO_ERROR;
}

// Converts first and appends second, so coordinates that cannot be converted leave the path
// unchanged. nCoords must equal the sum the commands call for, because vgAppendPathData works out
// its own count and would read past a shorter buffer.
VGUErrorCode vguAppendShape(VGPath path, VGint nSegments, const VGubyte *pSegments, size_t nCoords,
                            const VGfloat *pCoords)
{
    std::unique_ptr<VGubyte[]> pConverted;
    const VGErrorCode eConvert = vguConvertCoordinates(path, nCoords, pCoords, pConverted);
    if (eConvert != VG_NO_ERROR)
        return vguMapError(eConvert);
    vgAppendPathData(path, nSegments, pSegments, pConverted.get());
    pConverted.reset();
    return vguMapError(vgGetError());
}
