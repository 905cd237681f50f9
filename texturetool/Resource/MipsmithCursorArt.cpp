// The texture tool's view-panel cursors: black strokes on a white outline, so that they read on any texture
// and come out the same as colour or as two-colour cursors.
#include "MipsmithCursorArt.h"

namespace
{
    // Centre of the hot-spot pixel.
    constexpr float kC = kCursorHotSpot + 0.5f;
    constexpr float kOutline = 3.0f;
    constexpr float kStroke = 1.0f;

    const SArtColour kBlack = ArtRGB(0, 0, 0);
    const SArtColour kWhite = ArtRGB(255, 255, 255);

    // Every stroke drawn twice: wide in white, then narrow in black.
    void Strokes(CArtCanvas &canvas, void (*fnDraw)(CArtCanvas &, float, SArtColour))
    {
        fnDraw(canvas, kOutline, kWhite);
        fnDraw(canvas, kStroke, kBlack);
    }

    // A ring round the hot spot with four ticks pointing at it, and a short handle to the lower right.
    void Reticle(CArtCanvas &canvas, float fWidth, SArtColour c)
    {
        const float fRadius = 5.0f;
        canvas.FillRing(kC, kC, fRadius - fWidth / 2, fRadius + fWidth / 2, c);
        canvas.Line(kC, kC - 7.0f, kC, kC - 2.5f, fWidth, c);
        canvas.Line(kC, kC + 2.5f, kC, kC + 7.0f, fWidth, c);
        canvas.Line(kC - 7.0f, kC, kC - 2.5f, kC, fWidth, c);
        canvas.Line(kC + 2.5f, kC, kC + 7.0f, kC, fWidth, c);
        canvas.Line(kC + 4.0f, kC + 4.0f, kC + 14.0f, kC + 14.0f, fWidth + 1.0f, c);
    }

    // Four arrows from the hot spot, one per direction.
    void MoveArrows(CArtCanvas &canvas, float fWidth, SArtColour c)
    {
        const float fReach = 7.0f, fHead = 2.5f;
        canvas.Line(kC - fReach, kC, kC + fReach, kC, fWidth, c);
        canvas.Line(kC, kC - fReach, kC, kC + fReach, fWidth, c);
        for (int nSign : {-1, 1})
        {
            const float fEnd = kC + float(nSign) * fReach;
            const float fBack = fEnd - float(nSign) * fHead;
            canvas.Line(fEnd, kC, fBack, kC - fHead, fWidth, c);
            canvas.Line(fEnd, kC, fBack, kC + fHead, fWidth, c);
            canvas.Line(kC, fEnd, kC - fHead, fBack, fWidth, c);
            canvas.Line(kC, fEnd, kC + fHead, fBack, fWidth, c);
        }
    }
} // namespace

const std::vector<SCursorArt> &MipsmithCursorArt()
{
    static const std::vector<SCursorArt> vArt = {
        {"DefaultCursor", [](CArtCanvas &canvas) { Strokes(canvas, Reticle); }},
        {"DragCursor", [](CArtCanvas &canvas) { Strokes(canvas, MoveArrows); }},
    };
    return vArt;
}
