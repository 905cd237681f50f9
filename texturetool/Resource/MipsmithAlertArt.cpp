// The encoding dialog's alert icons: a yellow triangle with an exclamation mark on a grey tile, and a red disc
// with a white cross.
#include "MipsmithAlertArt.h"

namespace
{
    // Draws each icon as layered shapes in a 16 by 16 space, later shapes covering earlier ones,
    // and hands out the drawing functions in a table with their names.
    const SArtColour kGrey = ArtRGB(192, 192, 192);
    const SArtColour kDarkGrey = ArtRGB(128, 128, 128);
    const SArtColour kYellow = ArtRGB(255, 214, 0);
    const SArtColour kOutline = ArtRGB(96, 72, 0);
    const SArtColour kBlack = ArtRGB(0, 0, 0);
    const SArtColour kRed = ArtRGB(210, 20, 20);
    const SArtColour kDarkRed = ArtRGB(120, 0, 0);
    const SArtColour kWhite = ArtRGB(255, 255, 255);

    void Warning(CArtCanvas &canvas)
    {
        canvas.FillRoundRect(0.0f, 0.0f, 16.0f, 16.0f, 2.0f, kGrey);
        canvas.FrameRect(0.0f, 0.0f, 16.0f, 16.0f, 1.0f, kDarkGrey);
        canvas.FillPolygon({{8.0f, 1.5f}, {15.0f, 14.5f}, {1.0f, 14.5f}}, kOutline);
        // Lies inside the dark triangle, which stays visible as an outline: 2 units at the tip
        // (1.5 to 3.5) and 1 at the base (14.5 to 13.5).
        canvas.FillPolygon({{8.0f, 3.5f}, {13.3f, 13.5f}, {2.7f, 13.5f}}, kYellow);
        canvas.Line(8.0f, 6.5f, 8.0f, 10.0f, 1.6f, kBlack);
        canvas.FillCircle(8.0f, 12.0f, 0.9f, kBlack);
    }

    void Error(CArtCanvas &canvas)
    {
        canvas.FillCircle(8.0f, 8.0f, 7.8f, kDarkRed);
        // The radius is 1 unit smaller, leaving a dark red ring.
        canvas.FillCircle(8.0f, 8.0f, 6.8f, kRed);
        canvas.Line(5.2f, 5.2f, 10.8f, 10.8f, 2.0f, kWhite);
        canvas.Line(10.8f, 5.2f, 5.2f, 10.8f, 2.0f, kWhite);
    }
} // namespace

const std::vector<SAlertIconArt> &MipsmithAlertArt()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<SAlertIconArt> vArt = {
        {"WarningIcon", Warning},
        {"ErrorIcon", Error},
    };
    return vArt;
}
