// The model-file information window's contents: the per-node table and the four groups of counts, computed
// from a scene without widgets.
#pragma once

#include <fx.h>

#include <vector>

class CScene;

namespace MekInfoSummary
{
    // Columns of the node table; row 0 holds their headings.
    constexpr int kColumns = 10;

    struct SSummary
    {
        // Row 0 the headings, then one row per mesh node; an empty text stands for a cell without an item.
        std::vector<std::vector<FX::FXString>> vTable;
        std::vector<FX::FXString> vNodes, vMaterials, vAnimation, vGeometry;
    };

    // "Coordinate System: " followed by "Max" (0), "D3D" (1), "OpenGL" (2), or nothing for another value.
    FX::FXString CoordinateSystemLabel(int nCoordSystem);

    // Reads the scene (its cameras and lights at the current frame). A scene without mesh nodes shows
    // "Interleaved: no".
    SSummary Build(CScene &scene);
}
