// Ear clipping of one mesh polygon in the plane of its Newell normal, after the fan from its first corner where
// that fan covers it (every convex polygon) or where the polygon is warped out of any plane: the polygon's
// triangles, each wound as the polygon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "YOLTMathClasses.h"

namespace X2MEarClipping
{
    // Most corners of a polygon that is not convex: its self-intersection test and its clipping take time
    // quadratic in its corners, which this bound keeps at about a thousand steps per corner.
    constexpr size_t kMaxCorners = 1024;

    enum EOutcome
    {
        OUTCOME_FAN,               // the fan (0, j + 1, j + 2): every convex polygon, and warped ones
        OUTCOME_CLIPPED,           // the triangles cut off as ears
        OUTCOME_DEGENERATE,        // it encloses no area: its corners lie on one line, or its parts cancel
        OUTCOME_SELF_INTERSECTING, // two of its edges cross
        OUTCOME_TOO_MANY_CORNERS,  // not convex, and more than kMaxCorners corners
        OUTCOME_NO_EAR,            // its outline overlaps itself so that no triangle can be cut off
    };

    // Triangulates the polygon of the corners in order (three or more). For the fan and the clipped outcomes
    // vTriangles holds corner numbers, three per triangle, each triangle wound as the polygon: the fan is
    // (0, 1, 2), (0, 2, 3), ...; a corner on a straight part of the outline may be in no triangle. For the
    // others, which leave the polygon out, vTriangles is empty. Corners that are not finite numbers give the fan, as
    // do corners that stand off the polygon's plane by more than a hundredth of its extent (a folded quad).
    EOutcome Triangulate(const std::vector<YOLTVec3> &vCorners, std::vector<uint32_t> &vTriangles);

    // Why an outcome leaves its polygon out, for messages ("it is self-intersecting"); null for the fan and
    // the clipped outcomes.
    const char *Reason(EOutcome eOutcome);
} // namespace X2MEarClipping
