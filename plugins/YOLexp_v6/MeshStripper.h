// The strip builder of the older 3ds Max exporter: greedy triangle strips from a face list, a forward
// pass that sets strips of two triangles aside and a backward pass that builds them again.
#pragma once

#include "MeshWork.h"

namespace yolexp
{
    // The longest strip, in triangles.
    const int kMaxStripTriangles = 1000;

    // Fills w.vStrips and w.vStripLengths from w.vFaces. Triangle j of a strip s is (s[j], s[j+1],
    // s[j+2]), read in reverse order for odd j; a face joins a strip only in the winding that reading
    // gives it, so every strip triangle keeps its face's winding. Degenerate faces (two equal vertex
    // numbers) join no strip. Asks for a cancel once per start face and reports progress every 64.
    // Cancelled or OutOfMemory leave no strips.
    EWorkResult BuildStrips(SMeshWork &w, IWorkProgress &progress);
} // namespace yolexp
