// The drawings of the shared icon set and of the three programs' about-box pictures, made by the build-time
// generator (GenerateCommonArt.cpp).
#pragma once

#include "ArtCanvas.h"

#include <string>
#include <vector>

// One icon picture: its resource base name and how to draw it normally on an empty canvas of any size.
struct SIconArt
{
    const char *pszName;
    void (*fnDraw)(CArtCanvas &canvas);
};

// The pictures drawn in 16 and 24 pixels, each with a hot and a disabled variant, in icon-number order.
const std::vector<SIconArt> &CommonTripleArt();
// The pictures drawn only in 16 pixels (their names carry no size), in icon-number order.
const std::vector<SIconArt> &CommonSingleArt();
// The six program and maker icons (GIF, one size), in icon-number order.
const std::vector<SIconArt> &CommonProgramArt();
// The viewer's own toolbar pictures (16 and 24 pixels with hot and disabled variants) and its 16-pixel tree
// pictures; the pictures it shares with the common set (play, mask, videocam, ...) are not repeated here.
const std::vector<SIconArt> &TovanTripleArt();
const std::vector<SIconArt> &TovanSingleArt();
// The square size of the program and maker icons.
constexpr int kProgramIconSize = 16;

// The hot variant (shown under the mouse): livelier colours on a warm glow.
CArtCanvas HotVariant(const CArtCanvas &normal);
// The disabled variant: grey and faded.
CArtCanvas DisabledVariant(const CArtCanvas &normal);

enum class ESplash
{
    YOLMipsmith,
    YOLTovan,
    YOLKompilEditor
};

// The about-box pictures' size; the box needs at least 490 by 170.
constexpr int kSplashWidth = 500;
constexpr int kSplashHeight = 320;

// Draws a program's about-box picture. The rows the box lays its labels over (from 150 down to 250) are one
// flat colour, so label backgrounds sampled from the picture blend in.
void DrawSplash(CArtCanvas &canvas, ESplash eProgram);
