// Two dot-matrix fonts for the build-time pictures: 5 x 7 capitals and digits, 3 x 5 capitals for small icons.
#pragma once

#include "ArtCanvas.h"

#include <string>

enum class EArtFont
{
    Large, // 5 x 7 dots: A-Z, 0-9, blank, '-', '.', '+', '{', '}', '(', ')', '/'
    Small  // 3 x 5 dots: A-Z, blank
};

// Draws sText (capitals; other characters draw as blanks) with its top-left corner at (x, y). Each dot is a
// square of fDot pixels, rounded by fRound (0 square, 0.5 a disc); a character advances by its width plus one
// dot.
void DrawArtText(CArtCanvas &canvas, float x, float y, float fDot, float fRound, const std::string &sText, SArtColour c,
                 EArtFont eFont = EArtFont::Large);

// The width in pixels that DrawArtText covers for sText (no trailing gap).
float ArtTextWidth(const std::string &sText, float fDot, EArtFont eFont = EArtFont::Large);
