// The drawings of the shared icon set and of the three programs' about-box pictures, made by the build-time
// generator (GenerateCommonArt.cpp).
#pragma once

#include "ArtCanvas.h"

#include <string>
#include <vector>

// The design grid of the icon drawings (shapes in units of canvas size / kArtGrid) and their palette.
constexpr float kArtPi = 3.14159265358979f;
constexpr float kArtGrid = 24;
namespace ArtPalette
{
    inline const SArtColour kInk = ArtRGB(38, 40, 48);
    inline const SArtColour kPaper = ArtRGB(252, 252, 250);
    inline const SArtColour kBlue = ArtRGB(44, 108, 208);
    inline const SArtColour kGreen = ArtRGB(46, 164, 70);
    inline const SArtColour kRed = ArtRGB(212, 44, 40);
    inline const SArtColour kYellow = ArtRGB(250, 204, 40);
    inline const SArtColour kOrange = ArtRGB(240, 140, 30);
    inline const SArtColour kSteel = ArtRGB(150, 158, 172);
    inline const SArtColour kBrown = ArtRGB(160, 108, 56);
    inline const SArtColour kPurple = ArtRGB(156, 64, 196);
}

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
