// Vertex sharing of the older 3ds Max exporter: merges the vertices of a mesh whose compared attributes
// are identical, numbering the distinct ones in order of first appearance, and rewrites the faces.
#pragma once

#include "MeshWork.h"

namespace yolexp
{
    // What takes part in the comparison besides position and normal.
    struct SShareKeys
    {
        bool bUVs = false;       // both UV sets
        bool bColours = false;   // the colour (or packed skin value)
        bool bMaterials = false; // the vertex material index
    };

    // Compares every attribute exactly (-0 equals +0; a vertex with a NaN equals no other) through a hash
    // of the values: the numbering is that of comparing each vertex with every earlier one. Where
    // several vertices merge, every array takes the values of the last of them. Asks for a cancel once
    // per vertex and reports progress every 1024 vertices. Cancelled or OutOfMemory leave the mesh
    // unchanged.
    EWorkResult ShareVertices(SMeshWork &w, const SShareKeys &sKeys, IWorkProgress &progress);
} // namespace yolexp
