// The drawings of the encoding dialog's alert icons, made by the build-time generator.
#pragma once

#include "ArtCanvas.h"

#include <vector>

// The icons' square size in pixels.
constexpr int kAlertIconSize = 16;

struct SAlertIconArt
{
    const char *pszName; // the array name in MipsmithIcons
    void (*fnDraw)(CArtCanvas &canvas);
};

// WarningIcon (a yellow warning sign on grey) and ErrorIcon (a red disc with a white cross).
const std::vector<SAlertIconArt> &MipsmithAlertArt();
