// vguArc: an elliptical arc as small-arc pieces of at most a half turn each, optionally closed as a chord
// or a pie.
#include "VGUDetail.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{
    constexpr VGfloat kPi = 3.1415927f;
    // The coordinate count 2 + 5 x pieces + 2 must stay countable in a VGint; more pieces cannot be held.
    constexpr double kMaxArcPieces = (INT_MAX - 4) / 5;

    // One piece per half turn or part of one, from the extent in degrees: 180 is one piece, 0 one
    // zero-length piece.
    double PieceCount(VGfloat fExtentDegrees)
    {
        return std::max(1.0, std::ceil(std::fabs(double(fExtentDegrees)) / 180.0));
    }
} // namespace

extern "C" VGUErrorCode vguArc(VGPath path, VGfloat x, VGfloat y, VGfloat width, VGfloat height, VGfloat startAngle,
                               VGfloat angleExtent, VGUArcType arcType)
{
    const VGfloat rh = width / 2, rv = height / 2;
    const VGint nType = VGint(arcType);
    if (!(rh > 0.0f && rv > 0.0f) || !std::isfinite(rh) || !std::isfinite(rv) || nType < VGU_ARC_OPEN ||
        nType > VGU_ARC_PIE || !std::isfinite(startAngle) || !std::isfinite(angleExtent))
        return VGU_ILLEGAL_ARGUMENT_ERROR;

    // Radians in single precision; angles beyond about 1e38 degrees overflow here.
    const VGfloat a0 = startAngle * kPi / 180.0f;
    const VGfloat a1 = a0 + angleExtent * kPi / 180.0f;
    if (!std::isfinite(a0) || !std::isfinite(a1))
        return VGU_ILLEGAL_ARGUMENT_ERROR;
    const double dPieces = PieceCount(angleExtent);
    if (dPieces > kMaxArcPieces)
        return VGU_OUT_OF_MEMORY_ERROR;

    const size_t nPieces = size_t(dPieces);
    const bool bPie = nType == VGU_ARC_PIE, bClosed = nType != VGU_ARC_OPEN;
    const size_t nSegments = 1 + nPieces + (bPie ? 1 : 0) + (bClosed ? 1 : 0);
    const size_t nCoords = 2 + 5 * nPieces + (bPie ? 2 : 0);
    std::unique_ptr<VGubyte[]> pSegments(new (std::nothrow) VGubyte[nSegments]);
    std::unique_ptr<VGfloat[]> pCoords(new (std::nothrow) VGfloat[nCoords]);
    if (!pSegments || !pCoords)
        return VGU_OUT_OF_MEMORY_ERROR;

    const bool bCounterClockwise = angleExtent > 0.0f;
    const VGubyte uPiece = bCounterClockwise ? VG_SCCWARC_TO_ABS : VG_SCWARC_TO_ABS;
    const double dHalfTurn = bCounterClockwise ? kPi : -kPi;
    VGubyte *pSeg = pSegments.get();
    VGfloat *pCoord = pCoords.get();
    *pSeg++ = VG_MOVE_TO_ABS;
    *pCoord++ = x + std::cos(a0) * rh;
    *pCoord++ = y + std::sin(a0) * rv;
    for (size_t k = 1; k <= nPieces; ++k)
    {
        // Each intermediate end is a0 + k half turns, formed afresh so long arcs do not drift.
        const VGfloat a = k < nPieces ? VGfloat(double(a0) + double(k) * dHalfTurn) : a1;
        *pSeg++ = uPiece;
        *pCoord++ = rh;
        *pCoord++ = rv;
        *pCoord++ = 0.0f;
        *pCoord++ = x + std::cos(a) * rh;
        *pCoord++ = y + std::sin(a) * rv;
    }
    if (bPie)
    {
        *pSeg++ = VG_LINE_TO_ABS;
        *pCoord++ = x;
        *pCoord++ = y;
    }
    if (bClosed)
        *pSeg++ = VG_CLOSE_PATH;
    return vguAppendShape(path, VGint(nSegments), pSegments.get(), nCoords, pCoords.get());
}
