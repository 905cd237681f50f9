// Inspection side of the recording OpenVG stand-in: the calls of VG/openvg.h keep paths (data type, scale,
// bias, capabilities, segments, coordinate bytes), paints and context state here and log every other call.
// The stand-in draws nothing. Errors follow OpenVG: the first error raised is kept until vgGetError reads it.
// One context, always current; single-threaded.
#pragma once

#include <VG/openvg.h>

#include <array>
#include <string>
#include <vector>

namespace vg_recorder
{
    struct SPath
    {
        VGint nFormat = VG_PATH_FORMAT_STANDARD;
        VGint nDatatype = VG_PATH_DATATYPE_F; // may lie outside the four types (CreatePathUnchecked)
        VGfloat fScale = 1.0f;
        VGfloat fBias = 0.0f;
        VGint nSegmentHint = 0;
        VGint nCoordHint = 0;
        VGbitfield uCapabilities = 0;
        std::vector<VGubyte> vSegments;   // every appended segment command, in order
        std::vector<VGubyte> vCoordBytes; // the appended coordinates as stored, in the path's data type
    };

    struct SPaint
    {
        VGuint uColor = 0x000000FF; // packed red, green, blue, alpha
    };

    // A logged call: its name and its arguments (handles, integers and floats all held exactly).
    struct SCall
    {
        std::string sName;
        std::vector<double> vArgs;
        bool operator==(const SCall &o) const { return sName == o.sName && vArgs == o.vArgs; }
    };

    using Matrix = std::array<VGfloat, 9>; // {sx, shy, w0, shx, sy, w1, tx, ty, w2}

    // Drops every object, the log, the pending error and the context state.
    void Reset();

    // The object behind a handle, or null when the handle is not a live path (paint).
    const SPath *FindPath(VGPath path);
    const SPaint *FindPaint(VGPaint paint);
    std::vector<VGPath> LivePaths();
    std::vector<VGPaint> LivePaints();

    const std::vector<SCall> &Calls();
    void ClearCalls();

    VGint MatrixMode();
    Matrix CurrentMatrix(VGint matrixMode); // identity for an unknown mode
    std::array<VGfloat, 4> ClearColor();
    VGPaint FillPaint();
    VGPaint StrokePaint();

    // Raises an error as a failing call would (kept only when none is pending).
    void RaiseError(VGErrorCode error);

    // A path with values vgCreatePath refuses (a data type outside the four, a scale of 0), as a faulty
    // driver might report them.
    VGPath CreatePathUnchecked(VGint datatype, VGfloat scale, VGfloat bias, VGbitfield capabilities);

    // Bytes per coordinate of a data type: 1, 2, 4, 4, or 0 outside the four types.
    size_t CoordinateSize(VGint datatype);

    // The stored coordinates of a path as numbers, in path units (neither scaled nor biased).
    std::vector<double> DecodeCoordinates(const SPath &path);
} // namespace vg_recorder
