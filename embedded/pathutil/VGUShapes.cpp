// VGU shapes with fixed segment lists (line, rectangle, rounded rectangle, ellipse) and polygons.
#include "VGUDetail.h"

#include <climits>
#include <new>

namespace
{
    // 2 x count coordinates must stay countable in a VGint.
    constexpr VGint kMaxPolygonPoints = INT_MAX / 2;

    // Two moves of the pen, each taking an x and a y, so the shape needs exactly four coordinates.
    constexpr VGubyte kLine[] = {VG_MOVE_TO_ABS, VG_LINE_TO_ABS};
    // The move takes two coordinates and each relative line one, five in all. The closing segment
    // draws the left edge, so no coordinates are given for it.
    constexpr VGubyte kRect[] = {VG_MOVE_TO_ABS, VG_HLINE_TO_REL, VG_VLINE_TO_REL, VG_HLINE_TO_REL, VG_CLOSE_PATH};
    // Two half-ellipse arcs. Each arc takes five coordinates (both radii, a rotation and the
    // relative end point), which with the move makes twelve.
    constexpr VGubyte kEllipse[] = {VG_MOVE_TO_ABS, VG_SCCWARC_TO_REL, VG_SCCWARC_TO_REL, VG_CLOSE_PATH};
    // Starts on the bottom edge after the lower-left corner and runs counter-clockwise.
    constexpr VGubyte kRoundRect[] = {VG_MOVE_TO_ABS,    VG_HLINE_TO_REL, VG_SCCWARC_TO_REL, VG_VLINE_TO_REL,
                                      VG_SCCWARC_TO_REL, VG_HLINE_TO_REL, VG_SCCWARC_TO_REL, VG_VLINE_TO_REL,
                                      VG_SCCWARC_TO_REL, VG_CLOSE_PATH};

    // Both counts are deduced from the array types, so they cannot drift from the arrays. Whether
    // the segments consume exactly C coordinates is not checked here and must be kept right by
    // each caller.
    template<size_t S, size_t C>
    VGUErrorCode Append(VGPath path, const VGubyte (&aSegments)[S], const VGfloat (&aCoords)[C])
    {
        return vguAppendShape(path, VGint(S), aSegments, C, aCoords);
    }

    // A NaN fails both comparisons and is therefore rejected along with zero and negative sizes.
    bool PositiveSize(VGfloat fWidth, VGfloat fHeight)
    {
        return fWidth > 0.0f && fHeight > 0.0f;
    }

    // A NaN fails both tests and comes back unchanged; the coordinate conversion then refuses it
    // as non-finite.
    VGfloat Clamp(VGfloat f, VGfloat fMax)
    {
        return f < 0.0f ? 0.0f : f > fMax ? fMax : f;
    }
} // namespace

extern "C"
{
    VGUErrorCode vguLine(VGPath path, VGfloat x0, VGfloat y0, VGfloat x1, VGfloat y1)
    {
        const VGfloat aCoords[] = {x0, y0, x1, y1};
        return Append(path, kLine, aCoords);
    }

    VGUErrorCode vguPolygon(VGPath path, const VGfloat *points, VGint count, VGboolean closed)
    {
        if (!points || vguIsAligned(points, 4) || count < 1 || count > kMaxPolygonPoints)
            return VGU_ILLEGAL_ARGUMENT_ERROR;
        // The extra element leaves room for the closing segment. The nothrow form turns a failed
        // allocation into an error code instead of an exception leaving a C function.
        std::unique_ptr<VGubyte[]> pSegments(new (std::nothrow) VGubyte[size_t(count) + 1]);
        if (!pSegments)
            return VGU_OUT_OF_MEMORY_ERROR;
        pSegments[0] = VG_MOVE_TO_ABS;
        for (VGint i = 1; i < count; ++i)
            pSegments[i] = VG_LINE_TO_ABS;
        // Written for open polygons too, but counted only for closed ones. Three points give four
        // segments when closed and three when open, with six coordinates either way.
        pSegments[count] = VG_CLOSE_PATH;
        return vguAppendShape(path, closed ? count + 1 : count, pSegments.get(), 2 * size_t(count), points);
    }

    VGUErrorCode vguRect(VGPath path, VGfloat x, VGfloat y, VGfloat width, VGfloat height)
    {
        if (!PositiveSize(width, height))
            return VGU_ILLEGAL_ARGUMENT_ERROR;
        const VGfloat aCoords[] = {x, y, width, height, -width};
        return Append(path, kRect, aCoords);
    }

    VGUErrorCode vguRoundRect(VGPath path, VGfloat x, VGfloat y, VGfloat width, VGfloat height, VGfloat arcWidth,
                              VGfloat arcHeight)
    {
        if (!PositiveSize(width, height))
            return VGU_ILLEGAL_ARGUMENT_ERROR;
        // Limiting the arcs to the full size keeps the straight edges from going negative: width
        // 10 with arcWidth 14 gives aw 10, rx 5 and a bottom edge of length 0.
        const VGfloat aw = Clamp(arcWidth, width), ah = Clamp(arcHeight, height);
        const VGfloat rx = aw / 2, ry = ah / 2;
        // The order must follow kRoundRect: 2 for the move, 4 for the straight edges and 4 x 5 for
        // the arcs, 26 in all. The relative steps add up to zero, so the outline ends where it
        // began.
        const VGfloat aCoords[] = {
            x + rx,
            y,          // start on the bottom edge
            width - aw, // bottom edge
            rx,
            ry,
            0,
            rx,
            ry,          // lower-right corner
            height - ah, // right edge
            rx,
            ry,
            0,
            -rx,
            ry,            // upper-right corner
            -(width - aw), // top edge
            rx,
            ry,
            0,
            -rx,
            -ry,            // upper-left corner
            -(height - ah), // left edge
            rx,
            ry,
            0,
            rx,
            -ry, // lower-left corner
        };
        return Append(path, kRoundRect, aCoords);
    }

    VGUErrorCode vguEllipse(VGPath path, VGfloat cx, VGfloat cy, VGfloat width, VGfloat height)
    {
        if (!PositiveSize(width, height))
            return VGU_ILLEGAL_ARGUMENT_ERROR;
        const VGfloat rx = width / 2, ry = height / 2;
        // Starts at the rightmost point and goes to the leftmost and back. Centre (0, 0) with size
        // 4 x 2 runs from (2, 0) to (-2, 0) and returns.
        const VGfloat aCoords[] = {cx + rx, cy, rx, ry, 0, -width, 0, rx, ry, 0, width, 0};
        return Append(path, kEllipse, aCoords);
    }
}
