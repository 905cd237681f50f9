// The drawings of the viewer's own pictures: its toolbar icons (mouse modes, fitting, materials), its tree
// icons and the sources of its cursors, on the same 24-unit grid as the shared set.
#include "CommonArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr float kPi = kArtPi;
    constexpr float kGrid = kArtGrid;
    using namespace ArtPalette;

    // Grid units to pixels of this canvas.
    float K(const CArtCanvas &cv)
    {
        // Gives 1 on a 24-pixel canvas and about 0.67 on a 16-pixel one. Only the width is read,
        // so the drawings expect a square canvas.
        return cv.Width() / kGrid;
    }

    void GridLine(CArtCanvas &cv, float x0, float y0, float x1, float y1, float w, SArtColour c)
    {
        const float k = K(cv);
        // Widths stop at one pixel so thin lines survive the small size: 1.2 units on 16 pixels
        // would be 0.8 and is raised to 1.
        cv.Line(x0 * k, y0 * k, x1 * k, y1 * k, std::max(1.0f, w * k), c);
    }

    void GridPoly(CArtCanvas &cv, std::vector<SArtPoint> v, SArtColour c)
    {
        // The points were passed by value, so scaling them in place leaves the caller's list
        // alone.
        for (SArtPoint &p : v)
            p = {p.x * K(cv), p.y * K(cv)};
        cv.FillPolygon(v, c);
    }

    // An arrowhead with its tip at (x, y) pointing along the angle a (radians).
    void Head(CArtCanvas &cv, float x, float y, float a, float len, SArtColour c)
    {
        // The two rear corners lie len behind the tip and 0.6 * len to either side. Tip (23, 19),
        // angle 0 and len 4 give (19, 21.4) and (19, 16.6). As y grows downwards, an angle of kPi
        // / 2 points down and -kPi / 2 up.
        const float dx = std::cos(a), dy = std::sin(a);
        GridPoly(cv,
                 {{x, y},
                  {x - dx * len - dy * len * 0.6f, y - dy * len + dx * len * 0.6f},
                  {x - dx * len + dy * len * 0.6f, y - dy * len - dx * len * 0.6f}},
                 c);
    }

    // The shared picture of that name drawn on the canvas (the viewer reuses a few of them).
    void DrawShared(CArtCanvas &cv, const char *pszName)
    {
        // A name that matches no entry draws nothing and reports nothing, so renaming a shared
        // triple means changing the names passed here too.
        for (const SIconArt &art : CommonTripleArt())
            if (std::strcmp(art.pszName, pszName) == 0)
                art.fnDraw(cv);
    }

    // A material ball with a small badge in the lower right corner.
    void MaskWithBadge(CArtCanvas &cv, SArtColour badge, void (*fnMark)(CArtCanvas &))
    {
        const float k = K(cv);
        cv.FillCircle(10 * k, 10 * k, 8.5f * k, kPurple);
        cv.FillCircle(7.5f * k, 7 * k, 3 * k, ArtMix(kPurple, ArtRGB(255, 255, 255), 0.6f));
        cv.FillCircle(17.5f * k, 17.5f * k, 6 * k, badge);
        // The mark comes last, on top of the badge. It is a plain function pointer, so the lambdas
        // passed in capture nothing and place their strokes in grid units around the badge centre
        // (17.5, 17.5).
        fnMark(cv);
    }

    void DrawSelect(CArtCanvas &cv)
    {
        GridPoly(cv, {{5, 2}, {5, 20}, {9.5f, 15.5f}, {13, 22}, {16, 20.5f}, {12.5f, 14}, {19, 14}}, kInk);
        // A smaller paper-coloured pointer over the ink one leaves the ink showing as an outline.
        GridPoly(
            cv,
            {{6.5f, 5.5f}, {6.5f, 16.5f}, {9.8f, 13.3f}, {13.6f, 20}, {14.4f, 19.6f}, {10.8f, 12.8f}, {15.5f, 12.8f}},
            kPaper);
    }
    void DrawFit(CArtCanvas &cv)
    {
        const float k = K(cv);
        cv.FillRoundRect(7 * k, 7 * k, 17 * k, 17 * k, 2 * k, kBlue);
        for (float s : {-1.0f, 1.0f})
            for (float t : {-1.0f, 1.0f})
            {
                // The signs s and t pick a corner, and subtracting them turns both strokes
                // inwards: -1, -1 starts at (2, 2) and runs to (7, 2) and (2, 7).
                const float x = 12 + s * 10, y = 12 + t * 10;
                GridLine(cv, x, y, x - s * 5, y, 1.6f, kInk);
                GridLine(cv, x, y, x, y - t * 5, 1.6f, kInk);
            }
    }
    void DrawFitAll(CArtCanvas &cv)
    {
        const float k = K(cv);
        cv.FillRect(4 * k, 4 * k, 11 * k, 11 * k, kBlue);
        cv.FillRect(13 * k, 5 * k, 20 * k, 12 * k, kGreen);
        cv.FillRect(7 * k, 13 * k, 15 * k, 20 * k, kRed);
        cv.FrameRect(1 * k, 1 * k, 23 * k, 23 * k, std::max(1.0f, 1.5f * k), kInk);
    }
    void DrawPan(CArtCanvas &cv)
    {
        for (int i = 0; i < 4; ++i)
        {
            // One arm per quarter turn. The shaft ends 8 units from the centre while the head
            // reaches from 7 to 11, so the two overlap and leave no gap.
            const float a = i * kPi / 2, dx = std::cos(a), dy = std::sin(a);
            GridLine(cv, 12, 12, 12 + dx * 8, 12 + dy * 8, 2, kInk);
            Head(cv, 12 + dx * 11, 12 + dy * 11, a, 4, kInk);
        }
    }
    void DrawRotate(CArtCanvas &cv)
    {
        const float k = K(cv);
        cv.FillArc(12 * k, 12 * k, 6.5f * k, 9 * k, 0.2f, 5.4f, kGreen);
        // The head starts from the arc's angle 0.2 at radius 7.8, about midway between 6.5 and 9,
        // and is then shifted by (1, 4) to lie beyond the arc's end. Its tip lands near (20.6,
        // 17.5), pointing down and slightly left.
        Head(cv, 12 + std::cos(0.2f) * 7.8f + 1, 12 + std::sin(0.2f) * 7.8f + 4, kPi / 2 + 0.3f, 5, kGreen);
    }
    void DrawDocUp(CArtCanvas &cv)
    {
        const float k = K(cv);
        cv.FillRect(4 * k, 2 * k, 18 * k, 22 * k, kInk);
        // The inset of 1.3 units on all four sides leaves the ink rectangle visible as the page
        // border.
        cv.FillRect(5.3f * k, 3.3f * k, 16.7f * k, 20.7f * k, kPaper);
        GridLine(cv, 15, 20, 15, 9, 2, kBlue);
        // The head's base is at y 10, one unit below the shaft's top at 9, so they join.
        Head(cv, 15, 5, -kPi / 2, 5, kBlue);
    }
    void DrawZoom(CArtCanvas &cv)
    {
        const float k = K(cv);
        cv.FillRing(10 * k, 10 * k, 5.5f * k, 8 * k, kInk);
        cv.FillCircle(10 * k, 10 * k, 5.5f * k, ArtRGB(200, 228, 250));
        GridLine(cv, 16, 16, 22, 22, 3.2f, kInk);
    }
    void DrawMaskAdd(CArtCanvas &cv)
    {
        MaskWithBadge(cv, kGreen,
                      [](CArtCanvas &c)
                      {
                          GridLine(c, 14.5f, 17.5f, 20.5f, 17.5f, 1.8f, kPaper);
                          GridLine(c, 17.5f, 14.5f, 17.5f, 20.5f, 1.8f, kPaper);
                      });
    }
    void DrawMaskClose(CArtCanvas &cv)
    {
        MaskWithBadge(cv, kRed,
                      [](CArtCanvas &c)
                      {
                          GridLine(c, 15, 15, 20, 20, 1.8f, kPaper);
                          GridLine(c, 20, 15, 15, 20, 1.8f, kPaper);
                      });
    }
    void DrawMaskOk(CArtCanvas &cv)
    {
        MaskWithBadge(cv, kBlue,
                      [](CArtCanvas &c)
                      {
                          GridLine(c, 14.5f, 17.5f, 16.8f, 20, 1.8f, kPaper);
                          GridLine(c, 16.8f, 20, 20.8f, 15, 1.8f, kPaper);
                      });
    }
    void DrawLocation(CArtCanvas &cv)
    {
        const float k = K(cv);
        // The triangle's upper side runs from x 5 to 19, the width of the disc above it (12 plus
        // and minus 7), so both merge into one pin.
        GridPoly(cv, {{12, 23}, {5, 11}, {19, 11}}, kRed);
        cv.FillCircle(12 * k, 9 * k, 7 * k, kRed);
        cv.FillCircle(12 * k, 9 * k, 3 * k, kPaper);
    }

    // Tree pictures.
    void DrawBlur(CArtCanvas &cv)
    {
        const float k = K(cv);
        // Left to right the discs shrink and grow more opaque: radii 6, 5 and 4 with alpha 110,
        // 160 and 210.
        for (int i = 0; i < 3; ++i)
            cv.FillCircle((7 + i * 5) * k, 12 * k, (6 - i) * k, ArtRGB(120, 150, 200, 110 + 50 * i));
    }
    void DrawColorMixer(CArtCanvas &cv)
    {
        const float k = K(cv);
        // An alpha of 200 lets the lower discs show through where they overlap, so the colours mix
        // there; the drawing order decides which one dominates.
        cv.FillCircle(9 * k, 9 * k, 6 * k, ArtRGB(230, 40, 40, 200));
        cv.FillCircle(15 * k, 9 * k, 6 * k, ArtRGB(40, 200, 60, 200));
        cv.FillCircle(12 * k, 15 * k, 6 * k, ArtRGB(40, 80, 230, 200));
    }
    void DrawInternet(CArtCanvas &cv)
    {
        const float k = K(cv);
        cv.FillCircle(12 * k, 12 * k, 10.5f * k, kBlue);
        cv.FillEllipse(12 * k, 12 * k, 4 * k, 10.5f * k, ArtMix(kBlue, kPaper, 0.35f));
        GridLine(cv, 1.5f, 12, 22.5f, 12, 1.2f, kPaper);
        // Five units from the centre the globe is about 9.2 units wide to each side, so lines
        // reaching 8.5 stay inside it. The middle line above spans the full 10.5.
        GridLine(cv, 3.5f, 7, 20.5f, 7, 1, kPaper);
        GridLine(cv, 3.5f, 17, 20.5f, 17, 1, kPaper);
    }
    void DrawNode(CArtCanvas &cv)
    {
        const float k = K(cv);
        // The links go first so that the discs cover their ends.
        GridLine(cv, 6, 6, 18, 18, 1.6f, kSteel);
        GridLine(cv, 6, 6, 18, 6, 1.6f, kSteel);
        cv.FillCircle(6 * k, 6 * k, 4 * k, kBlue);
        cv.FillCircle(18 * k, 18 * k, 4 * k, kGreen);
        cv.FillCircle(18 * k, 6 * k, 3 * k, kYellow);
    }
    void DrawTrojan(CArtCanvas &cv)
    {
        // A solid box seen from a corner: the mesh picture.
        GridPoly(cv, {{12, 2}, {22, 7}, {12, 12}, {2, 7}}, ArtRGB(120, 180, 240));
        // The three faces meet at (12, 12); the light top, the blue left and the darker right side
        // give the box its depth.
        GridPoly(cv, {{2, 7}, {12, 12}, {12, 22}, {2, 17}}, kBlue);
        GridPoly(cv, {{22, 7}, {12, 12}, {12, 22}, {22, 17}}, ArtRGB(28, 72, 150));
    }
    // The "_next" variant: the picture small in the upper left with an arrow to the right.
    void WithNext(CArtCanvas &cv, void (*fnDraw)(CArtCanvas &))
    {
        // Multiplying before dividing matters in integers: 16 * 2 / 3 is 10 and 24 * 2 / 3 is 16,
        // while 2 / 3 alone is 0. The drawing scales itself by the small canvas's width, so it
        // needs no change. The arrow's highest point, y 16.6, stays just below the small picture
        // at both sizes.
        CArtCanvas small(cv.Width() * 2 / 3, cv.Height() * 2 / 3);
        fnDraw(small);
        cv.DrawOver(small, 0, 0);
        GridLine(cv, 12, 19, 20, 19, 2, kInk);
        Head(cv, 23, 19, 0, 4, kInk);
    }
    void DrawBright(CArtCanvas &cv)
    {
        // WithNext takes a plain function of one canvas, while DrawShared also needs a name; this
        // wrapper and the two after it fix the name.
        DrawShared(cv, "bright");
    }
    void DrawMask(CArtCanvas &cv)
    {
        DrawShared(cv, "mask");
    }
    void DrawVideocam(CArtCanvas &cv)
    {
        DrawShared(cv, "videocam");
    }
    void DrawBrightNext(CArtCanvas &cv)
    {
        WithNext(cv, DrawBright);
    }
    void DrawMaskNext(CArtCanvas &cv)
    {
        WithNext(cv, DrawMask);
    }
    void DrawTrojanNext(CArtCanvas &cv)
    {
        WithNext(cv, DrawTrojan);
    }
    void DrawVideocamNext(CArtCanvas &cv)
    {
        WithNext(cv, DrawVideocam);
    }
}

const std::vector<SIconArt> &TovanTripleArt()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The generator draws each entry at 16 and 24 pixels in three variants, making 66
    // pictures, and builds the symbol from the name: "select" yields select_16_png,
    // select_16_hot_png and so on. Renaming an entry therefore renames its symbols.
    static const std::vector<SIconArt> s_vArt = {
        {"select", DrawSelect},        {"fit", DrawFit},        {"fitall", DrawFitAll},     {"pan", DrawPan},
        {"rotate", DrawRotate},        {"doc_up", DrawDocUp},   {"zoom", DrawZoom},         {"mask_add", DrawMaskAdd},
        {"mask_close", DrawMaskClose}, {"mask_ok", DrawMaskOk}, {"location", DrawLocation},
    };
    return s_vArt;
}

const std::vector<SIconArt> &TovanSingleArt()
{
    // These are drawn at 16 pixels only and without hot or disabled variants, so "blur" yields
    // just blur_16_png, and the small canvas in WithNext is 10 by 10 here.
    static const std::vector<SIconArt> s_vArt = {
        {"blur", DrawBlur},          {"color_mixer", DrawColorMixer}, {"internet", DrawInternet},
        {"node", DrawNode},          {"trojan", DrawTrojan},          {"bright_next", DrawBrightNext},
        {"mask_next", DrawMaskNext}, {"trojan_next", DrawTrojanNext}, {"videocam_next", DrawVideocamNext},
    };
    return s_vArt;
}
