// The drawings of the texture tool's view-panel cursors, made by the build-time generator.
#pragma once

#include "ArtCanvas.h"

#include <vector>

// The cursors' square size in pixels and their hot spot, the same for both.
constexpr int kCursorSize = 30;
constexpr int kCursorHotSpot = 7;

struct SCursorArt
{
    const char *pszName; // the array name in MipsmithRes
    void (*fnDraw)(CArtCanvas &canvas);
};

// DefaultCursor (a reticle over the texel under the hot spot) and DragCursor (four arrows: the view moves).
const std::vector<SCursorArt> &MipsmithCursorArt();
