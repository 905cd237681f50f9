// The drawings of the shared icon set: every picture on a 24-unit grid scaled to the canvas, plus the hot and
// disabled variants made from the normal picture.
#include "CommonArt.h"

#include "ArtFont.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float kPi = kArtPi;
    constexpr float kGrid = kArtGrid;
    using namespace ArtPalette;

    // Drawing in grid units on one canvas.
    class CPen
    {
    public:
        // One grid unit is 2/3 pixel on a 16-pixel canvas and 1 pixel on a 24-pixel one. The scale
        // comes from the width alone, so the drawings expect a square canvas.
        explicit CPen(CArtCanvas &canvas) : c(canvas), k(canvas.Width() / kGrid) {}

        void Rect(float x0, float y0, float x1, float y1, SArtColour col)
        {
            c.FillRect(x0 * k, y0 * k, x1 * k, y1 * k, col);
        }
        void RoundRect(float x0, float y0, float x1, float y1, float r, SArtColour col)
        {
            c.FillRoundRect(x0 * k, y0 * k, x1 * k, y1 * k, r * k, col);
        }
        void Circle(float cx, float cy, float r, SArtColour col) { c.FillCircle(cx * k, cy * k, r * k, col); }
        void Ellipse(float cx, float cy, float rx, float ry, SArtColour col)
        {
            c.FillEllipse(cx * k, cy * k, rx * k, ry * k, col);
        }
        void Ring(float cx, float cy, float ri, float ro, SArtColour col)
        {
            c.FillRing(cx * k, cy * k, ri * k, ro * k, col);
        }
        void Arc(float cx, float cy, float ri, float ro, float fFromDeg, float fToDeg, SArtColour col)
        {
            // Angles are given in degrees, clockwise on screen from the +x axis, and are the only
            // arguments not scaled by k.
            c.FillArc(cx * k, cy * k, ri * k, ro * k, fFromDeg * kPi / 180, fToDeg * kPi / 180, col);
        }
        void Line(float x0, float y0, float x1, float y1, float w, SArtColour col)
        {
            // Strokes never get thinner than one pixel, or they would fade on small canvases: 1.3
            // units at 16 pixels is 0.87 and is raised to 1.
            c.Line(x0 * k, y0 * k, x1 * k, y1 * k, std::max(1.0f, w * k), col);
        }
        void Frame(float x0, float y0, float x1, float y1, float w, SArtColour col)
        {
            c.FrameRect(x0 * k, y0 * k, x1 * k, y1 * k, std::max(1.0f, w * k), col);
        }
        void Poly(std::vector<SArtPoint> v, SArtColour col)
        {
            // v is this method's own copy, so scaling it in place leaves the caller's points in
            // grid units, which PolyOutlined still needs for its edges.
            for (SArtPoint &p : v)
                p = {p.x * k, p.y * k};
            c.FillPolygon(v, col);
        }
        // A filled polygon with its edges stroked.
        void PolyOutlined(const std::vector<SArtPoint> &v, SArtColour fill, SArtColour edge, float w = 1.2f)
        {
            // The fill comes first so that the strokes, centred on the edges, cover its border;
            // half their width lies outside the polygon. Their round ends close the corners.
            Poly(v, fill);
            for (size_t i = 0; i < v.size(); ++i)
            {
                const SArtPoint &a = v[i], &b = v[(i + 1) % v.size()];
                Line(a.x, a.y, b.x, b.y, w, edge);
            }
        }
        // A sphere lit from the top left.
        void Sphere(float cx, float cy, float r, SArtColour col)
        {
            // FillShaded is called on the canvas directly, so the centre and radius are converted
            // to pixels here rather than by a pen method.
            const float kx = cx * k, ky = cy * k, kr = r * k;
            c.FillShaded(
                kx - kr, ky - kr, kx + kr, ky + kr,
                [=](float x, float y) { return (x - kx) * (x - kx) + (y - ky) * (y - ky) <= kr * kr; },
                [=](float x, float y)
                {
                    const float nx = (x - kx) / kr, ny = (y - ky) / kr;
                    // (nx, ny, nz) is the unit surface normal facing the viewer. Near the rim
                    // rounding can push the root's argument just below zero, which max catches.
                    const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                    // The dot product with a light direction of about unit length; y grows
                    // downwards, so the negative x and y terms put the light at the top left.
                    const float fDiffuse = std::max(0.0f, -0.5f * nx - 0.6f * ny + 0.62f * nz);
                    // The high power keeps the highlight small: a dot product of 0.9 already drops
                    // to about 0.08.
                    const float fSpecular = std::pow(std::max(0.0f, -0.4f * nx - 0.5f * ny + 0.77f * nz), 24.0f);
                    // The unlit side keeps 0.35 of the colour; the point facing the light reaches
                    // about 1.1, slightly towards white.
                    SArtColour s = ArtShade(col, 0.35f + 0.75f * fDiffuse);
                    return ArtMix(s, ArtRGB(255, 255, 255), std::min(1.0f, fSpecular));
                });
        }
        // A sheet of paper with a dark edge.
        void Page(float x0, float y0, float x1, float y1)
        {
            Rect(x0, y0, x1, y1, kInk);
            Rect(x0 + 1.3f, y0 + 1.3f, x1 - 1.3f, y1 - 1.3f, kPaper);
        }
        void TextLines(float x0, float x1, float y0, int n, float step, SArtColour col)
        {
            // Every second line ends 2.5 units earlier, for the ragged edge of written text.
            for (int i = 0; i < n; ++i)
                Line(x0, y0 + i * step, x1 - (i % 2) * 2.5f, y0 + i * step, 1.3f, col);
        }
        void Diskette(float x, float y, float s)
        {
            // The layout below is drawn for a side of 18 units; f shrinks or grows all of it, so a
            // side of 14 gives about 0.78.
            const float f = s / 18;
            RoundRect(x, y, x + s, y + s, 1.6f * f, ArtRGB(52, 84, 176));
            Rect(x + 4 * f, y, x + 14 * f, y + 7 * f, ArtRGB(196, 200, 208));
            Rect(x + 10 * f, y + 1.5f * f, x + 12.5f * f, y + 5.5f * f, ArtRGB(40, 60, 130));
            Rect(x + 3 * f, y + 10 * f, x + 15 * f, y + s, kPaper);
            Line(x + 5 * f, y + 13 * f, x + 13 * f, y + 13 * f, 1.1f * f, ArtRGB(200, 60, 60));
        }
        void Gear(float cx, float cy, float r, SArtColour col, SArtColour hole)
        {
            for (int i = 0; i < 8; ++i)
            {
                // Teeth stand 45 degrees apart. Each is a quadrilateral running outwards from 0.6
                // r to 1.3 r, with w to either side of its axis, so the gear needs about 1.33 r of
                // room around its centre: 9.3 units for r = 7.
                const float a = i * kPi / 4, ca = std::cos(a), sa = std::sin(a);
                const float w = r * 0.28f, l0 = r * 0.6f, l1 = r * 1.3f;
                Poly({{cx + ca * l0 - sa * w, cy + sa * l0 + ca * w},
                      {cx + ca * l1 - sa * w, cy + sa * l1 + ca * w},
                      {cx + ca * l1 + sa * w, cy + sa * l1 - ca * w},
                      {cx + ca * l0 + sa * w, cy + sa * l0 - ca * w}},
                     col);
            }
            // The body is drawn after the teeth to hide their inner ends. The hole is painted
            // rather than cut out, so the caller picks a colour that suits what lies behind.
            Circle(cx, cy, r, col);
            Circle(cx, cy, r * 0.42f, hole);
        }
        void Bolt(float cx, float cy, float s)
        {
            // The outline is written on the full grid around (12, 12), then scaled by s and moved
            // to (cx, cy). With s = 0.62 at (12, 12), the point (14, 1) lands at (13.24, 5.18).
            auto p = [=](float x, float y) { return SArtPoint{cx + (x - 12) * s, cy + (y - 12) * s}; };
            PolyOutlined({p(14, 1), p(5, 13.5f), p(11, 13.5f), p(8.5f, 23), p(19.5f, 9), p(13.5f, 9), p(17, 1)},
                         kYellow, ArtRGB(176, 104, 0), 1.1f * s);
        }
        // An arrowhead with its tip at (x, y) pointing along (dx, dy).
        void Head(float x, float y, float dx, float dy, float len, float half, SArtColour col)
        {
            // The direction may have any length except zero, which could not be normalised.
            const float n = std::sqrt(dx * dx + dy * dy);
            dx /= n;
            dy /= n;
            // (-dy, dx) is perpendicular to the direction and spreads the base by half to each
            // side. A tip at (19, 23.5) pointing down with len 5 and half 3.8 has its base corners
            // at (15.2, 18.5) and (22.8, 18.5).
            Poly({{x, y},
                  {x - dx * len - dy * half, y - dy * len + dx * half},
                  {x - dx * len + dy * half, y - dy * len - dx * half}},
                 col);
        }
        void Checker(float x0, float y0, float x1, float y1, int n, SArtColour a, SArtColour b)
        {
            const float w = (x1 - x0) / n, h = (y1 - y0) / n;
            // The top left cell takes a. Neighbouring cells use the same edge values, and as
            // FillRect leaves out its right and bottom edges they do not overlap.
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    Rect(x0 + i * w, y0 + j * h, x0 + (i + 1) * w, y0 + (j + 1) * h, (i + j) % 2 ? b : a);
        }
        void Lamp(SArtColour col)
        {
            Circle(12, 12, 10.5f, kInk);
            Sphere(12, 12, 9, col);
        }

        // The canvas is only referred to, so a pen must not outlive it. Both members are public
        // because DrawLoadAlpha and ShaderDoc need the canvas or the scale directly.
        CArtCanvas &c;
        float k;
    };

    // Triples, in icon-number order.
    void DrawCopy(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Page(2, 1.5f, 15, 16);
        // The second page overlaps the first and has to follow it; only this front page gets text.
        p.Page(9, 8, 22, 22.5f);
        p.TextLines(11.5f, 19.5f, 12, 3, 3, kBlue);
    }
    void DrawCut(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Line(7, 2.5f, 15.5f, 15, 2.4f, kSteel);
        p.Line(17, 2.5f, 8.5f, 15, 2.4f, ArtShade(kSteel, 0.8f));
        p.Ring(7, 18, 2.2f, 4.4f, kRed);
        p.Ring(17, 18, 2.2f, 4.4f, kRed);
        // The blades cross near (12, 9.9), and the dot drawn last covers that crossing.
        p.Circle(12, 10.3f, 1.3f, kInk);
    }
    void DrawDel(CArtCanvas &cv)
    {
        CPen p(cv);
        // Both dark strokes come before both red ones. Finishing one bar at a time would lay the
        // second bar's dark edge across the first bar's red.
        p.Line(5, 5, 19, 19, 5, ArtShade(kRed, 0.6f));
        p.Line(19, 5, 5, 19, 5, ArtShade(kRed, 0.6f));
        p.Line(5, 5, 19, 19, 3, kRed);
        p.Line(19, 5, 5, 19, 3, kRed);
    }
    void DrawDoc(CArtCanvas &cv)
    {
        CPen p(cv);
        p.PolyOutlined({{5, 1.5f}, {15, 1.5f}, {20, 6.5f}, {20, 22.5f}, {5, 22.5f}}, kPaper, kInk, 1.3f);
        // The body leaves out its top right corner, and this triangle fills the turned-down part
        // along the same slanted edge.
        p.PolyOutlined({{15, 1.5f}, {15, 6.5f}, {20, 6.5f}}, ArtRGB(200, 204, 212), kInk, 1);
        p.TextLines(8, 17, 11, 4, 3, kBlue);
    }
    void DrawFile(CArtCanvas &cv)
    {
        CPen p(cv);
        p.PolyOutlined({{2, 5}, {9, 5}, {11, 7.5f}, {21, 7.5f}, {21, 20}, {2, 20}}, ArtRGB(206, 150, 48),
                       ArtRGB(120, 80, 20), 1.1f);
        p.PolyOutlined({{2, 20}, {5.5f, 11}, {23, 11}, {20, 20}}, ArtRGB(252, 212, 96), ArtRGB(150, 100, 20), 1.1f);
    }
    void DrawPaste(CArtCanvas &cv)
    {
        CPen p(cv);
        p.RoundRect(3.5f, 3, 20.5f, 23, 2, kBrown);
        p.Rect(6.5f, 6.5f, 17.5f, 20.5f, kPaper);
        p.RoundRect(7.5f, 1, 16.5f, 6.5f, 1.5f, kInk);
        p.RoundRect(9, 2.2f, 15, 5.3f, 1, kSteel);
        p.TextLines(8.5f, 15.5f, 10, 3, 3, kBlue);
    }
    void DrawGo(CArtCanvas &cv)
    {
        CPen p(cv);
        // A darker disc under a slightly smaller one leaves a rim of 1.3 units.
        p.Circle(12, 12, 11, ArtShade(kGreen, 0.6f));
        p.Circle(12, 12, 9.7f, kGreen);
        p.Poly({{6, 10}, {12, 10}, {12, 5.5f}, {18.5f, 12}, {12, 18.5f}, {12, 14}, {6, 14}}, kPaper);
    }
    void DrawRefresh(CArtCanvas &cv)
    {
        CPen p(cv);
        const SArtColour col = ArtRGB(28, 140, 204);
        // -40 degrees is the same as 320, so the arc runs clockwise through 0 to 235 and leaves
        // the gap at the top.
        p.Arc(12, 12, 5.5f, 9, -40, 235, col);
        const float a = 235 * kPi / 180, r = 7.25f;
        // The arc's end on its middle radius, 7.25 being halfway between 5.5 and 9; this comes to
        // about (7.84, 6.06).
        const float x = 12 + r * std::cos(a), y = 12 + r * std::sin(a);
        // (-sin a, cos a) is the clockwise tangent. The tip goes 5 units on along it and the head
        // is 6 long, so its base reaches 1 unit back into the arc and no gap shows.
        p.Head(x - 5 * std::sin(a), y + 5 * std::cos(a), -std::sin(a), std::cos(a), 6, 4.6f, col);
    }
    void DrawDiskette(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Diskette(3, 3, 18);
    }
    void DrawBinoculars(CArtCanvas &cv)
    {
        CPen p(cv);
        const SArtColour body = ArtRGB(62, 64, 74);
        p.Rect(4.5f, 3, 9, 8, ArtShade(body, 1.3f));
        p.Rect(15, 3, 19.5f, 8, ArtShade(body, 1.3f));
        p.RoundRect(2, 7, 11, 21, 3, body);
        p.RoundRect(13, 7, 22, 21, 3, body);
        // The barrels end at 11 and begin at 13, so this piece overlaps both and joins them.
        p.Rect(10, 9, 14, 13, body);
        p.Sphere(6.5f, 17, 3, ArtRGB(120, 176, 236));
        p.Sphere(17.5f, 17, 3, ArtRGB(120, 176, 236));
    }
    void DrawBack(CArtCanvas &cv)
    {
        CPen p(cv);
        p.PolyOutlined({{2.5f, 12}, {11, 3.5f}, {11, 8.5f}, {21.5f, 8.5f}, {21.5f, 15.5f}, {11, 15.5f}, {11, 20.5f}},
                       kBlue, ArtShade(kBlue, 0.5f), 1.2f);
    }
    void DrawSaveAll(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Diskette(1, 1, 14);
        p.Diskette(9, 9, 14);
    }
    void DrawInfo(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Circle(12, 12, 11, ArtShade(kBlue, 0.6f));
        p.Circle(12, 12, 9.7f, kBlue);
        p.Circle(12, 6.8f, 1.9f, kPaper);
        p.RoundRect(10.3f, 10, 13.7f, 19, 0.6f, kPaper);
    }
    void DrawConfig(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Gear(12, 12, 7, ArtRGB(120, 126, 138), ArtRGB(230, 232, 236));
    }
    void DrawMask(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Sphere(12, 12, 10.5f, ArtRGB(156, 64, 196));
    }
    void DrawSemYellow(CArtCanvas &cv)
    {
        CPen(cv).Lamp(kYellow);
    }
    void DrawSemRed(CArtCanvas &cv)
    {
        CPen(cv).Lamp(kRed);
    }
    void DrawSemGreen(CArtCanvas &cv)
    {
        CPen(cv).Lamp(kGreen);
    }
    void DrawCompile(CArtCanvas &cv)
    {
        CPen(cv).Bolt(12, 12, 1);
    }
    void DrawBackComp(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Arc(12, 12, 8.5f, 11, -30, 250, ArtRGB(120, 128, 140));
        p.Head(17, 1.5f, 1, 0.6f, 5, 3.5f, ArtRGB(120, 128, 140));
        // At this scale the bolt reaches about 6.8 units above and below the centre and stays
        // inside the arc's inner radius of 8.5.
        p.Bolt(12, 12, 0.62f);
    }
    void DrawBlurConfig(CArtCanvas &cv)
    {
        CPen p(cv);
        // Six translucent discs share one centre, with radii from 9 down to 2.5 and alpha from 60
        // up to 210. Each lies over the ones before, so opacity builds towards the middle and the
        // edge looks soft.
        for (int i = 0; i < 6; ++i)
            p.Circle(10, 10, 9 - i * 1.3f, ArtRGB(60, 130, 220, 60 + i * 30));
        p.Gear(17.5f, 17.5f, 3.6f, ArtRGB(100, 106, 118), kPaper);
    }
    void DrawTransform(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Frame(3, 3, 21, 21, 1.3f, ArtRGB(140, 146, 160));
        p.Rect(6, 9, 15, 18, ArtRGB(120, 170, 236));
        // The stroke stops short of both tips but reaches under both heads, so its round ends
        // neither blunt the points nor leave a gap.
        p.Line(7, 17, 17, 7, 2, kInk);
        p.Head(19.5f, 4.5f, 1, -1, 5.5f, 3.5f, kInk);
        p.Head(4.5f, 19.5f, -1, 1, 5.5f, 3.5f, kInk);
    }
    void DrawMipmaps(CArtCanvas &cv)
    {
        CPen p(cv);
        const SArtColour a = kOrange, b = ArtRGB(255, 236, 200);
        // The levels halve from 12 to 6 units while the cells stay 3 units wide, 4 by 4 and then 2
        // by 2; the last level is a single 2.5-unit square.
        p.Checker(1, 6, 13, 18, 4, a, b);
        p.Checker(14, 9, 20, 15, 2, a, b);
        p.Rect(21, 10.5f, 23.5f, 13, a);
        p.Frame(1, 6, 13, 18, 0.9f, ArtShade(kOrange, 0.55f));
    }
    void DrawLoadHead(CPen &p)
    {
        // The shaft's round end passes the head's base at 18.5, so the two join. Callers draw this
        // last, on top of their picture.
        p.Line(19, 13, 19, 19.5f, 2.4f, kInk);
        p.Head(19, 23.5f, 0, 1, 5, 3.8f, kInk);
    }
    void DrawLoadColour(CArtCanvas &cv)
    {
        CPen p(cv);
        // The discs are translucent, so the overlaps show mixed colours; the order matters, since
        // each later disc covers part of the earlier ones.
        p.Circle(7.5f, 7.5f, 6, ArtRGB(232, 40, 40, 220));
        p.Circle(14.5f, 7.5f, 6, ArtRGB(40, 200, 60, 200));
        p.Circle(11, 13.5f, 6, ArtRGB(40, 90, 232, 190));
        DrawLoadHead(p);
    }
    void DrawLoadAlpha(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Checker(1, 1, 17, 17, 4, ArtRGB(170, 170, 176), kPaper);
        // x / p.k - 1 runs from 0 to 16 across the square, so alpha rises from 0 at the left to
        // 230 at the right, with 115 in the middle at x = 9 units. The checker beneath fades out
        // accordingly.
        p.c.FillShaded(
            1 * p.k, 1 * p.k, 17 * p.k, 17 * p.k,
            [&](float x, float y) { return x >= p.k && x < 17 * p.k && y >= p.k && y < 17 * p.k; },
            [&](float x, float) { return ArtRGB(20, 20, 30, int(230 * (x / p.k - 1) / 16)); });
        DrawLoadHead(p);
    }
    void DrawCompress(CArtCanvas &cv)
    {
        CPen p(cv);
        p.RoundRect(7, 5, 17, 19, 1, kBrown);
        p.Rect(11, 5, 13, 19, ArtShade(kBrown, 1.5f));
        // Each tip touches a side of the box and points inwards.
        p.Head(7, 12, 1, 0, 5.5f, 4.5f, kInk);
        p.Head(17, 12, -1, 0, 5.5f, 4.5f, kInk);
    }
    void DrawOpenImage(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Rect(1.5f, 3.5f, 22.5f, 20.5f, kInk);
        p.Rect(3, 5, 21, 19, ArtRGB(156, 206, 244));
        p.Circle(16.5f, 9, 2.5f, kYellow);
        p.Poly({{3, 19}, {9, 10}, {13, 15}, {16, 12}, {21, 19}}, ArtRGB(60, 150, 70));
    }
    void DrawStats(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Rect(5, 12, 9, 20.5f, kBlue);
        p.Rect(10.5f, 6, 14.5f, 20.5f, kGreen);
        p.Rect(16, 14.5f, 20, 20.5f, kRed);
        p.Line(3, 2, 3, 21.5f, 1.6f, kInk);
        p.Line(3, 21.5f, 22, 21.5f, 1.6f, kInk);
    }
    void DrawBright(CArtCanvas &cv)
    {
        CPen p(cv);
        for (int i = 0; i < 8; ++i)
        {
            const float a = i * kPi / 4;
            // With its round ends a ray spans 6.3 to 11.5 units from the centre, which leaves a
            // gap around the disc of radius 5.5 and stays inside the grid.
            p.Line(12 + 7.3f * std::cos(a), 12 + 7.3f * std::sin(a), 12 + 10.5f * std::cos(a), 12 + 10.5f * std::sin(a),
                   2, kOrange);
        }
        p.Circle(12, 12, 5.5f, kYellow);
    }
    void DrawPlay(CArtCanvas &cv)
    {
        CPen p(cv);
        p.PolyOutlined({{6, 3.5f}, {20.5f, 12}, {6, 20.5f}}, kGreen, ArtShade(kGreen, 0.55f), 1.2f);
    }
    void DrawPause(CArtCanvas &cv)
    {
        CPen p(cv);
        p.RoundRect(5.5f, 4, 10.5f, 20, 1, kBlue);
        p.RoundRect(13.5f, 4, 18.5f, 20, 1, kBlue);
    }
    void DrawStep(CArtCanvas &cv)
    {
        CPen p(cv);
        p.PolyOutlined({{3.5f, 4}, {15, 12}, {3.5f, 20}}, kGreen, ArtShade(kGreen, 0.55f), 1.2f);
        p.RoundRect(16, 4, 20.5f, 20, 1, kBlue);
    }
    void DrawVideocam(CArtCanvas &cv)
    {
        CPen p(cv);
        const SArtColour body = ArtRGB(70, 72, 84);
        p.Circle(6, 5.5f, 3.3f, body);
        p.Circle(13, 5.5f, 3.3f, body);
        p.RoundRect(1.5f, 8.5f, 16.5f, 19.5f, 2, body);
        p.Poly({{16, 11.5f}, {22.5f, 7.5f}, {22.5f, 20.5f}, {16, 16.5f}}, ArtShade(body, 1.4f));
        p.Circle(5, 14, 1.5f, kRed);
    }
    void DrawWindow(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Rect(1.5f, 2.5f, 22.5f, 21.5f, kInk);
        // The dark rectangle beneath shows through as the frame and, between 7.5 and 8, as the
        // line under the title bar.
        p.Rect(3, 8, 21, 20, kPaper);
        p.Rect(3, 4, 21, 7.5f, kBlue);
        p.Rect(17.5f, 4.8f, 20, 6.8f, kPaper);
    }
    void DrawWireframe(CArtCanvas &cv)
    {
        CPen p(cv);
        const SArtColour col = ArtRGB(32, 64, 150);
        // The back square is the front one moved by (5, -5), with corners in the same order, so
        // equal indices are joined.
        const SArtPoint f[4] = {{3, 8}, {16, 8}, {16, 21}, {3, 21}}, b[4] = {{8, 3}, {21, 3}, {21, 16}, {8, 16}};
        for (int i = 0; i < 4; ++i)
        {
            // Each pass draws one front edge, one back edge and one connecting edge, which makes
            // the cube's 12 edges after four passes.
            p.Line(f[i].x, f[i].y, f[(i + 1) % 4].x, f[(i + 1) % 4].y, 1.4f, col);
            p.Line(b[i].x, b[i].y, b[(i + 1) % 4].x, b[(i + 1) % 4].y, 1.4f, col);
            p.Line(f[i].x, f[i].y, b[i].x, b[i].y, 1.4f, col);
        }
    }

    // 16-pixel singles: shader documents with a coloured band naming the stage.
    void ShaderDoc(CArtCanvas &cv, SArtColour band, const char *pszStage)
    {
        CPen p(cv);
        p.PolyOutlined({{3.5f, 1}, {15.5f, 1}, {21, 6.5f}, {21, 23}, {3.5f, 23}}, kPaper, kInk, 1.4f);
        // The band sticks out 1.5 units past the page on both sides, so it reads as a label laid
        // over it.
        p.Rect(2, 11, 22.5f, 21, band);
        // The letters are laid out in pixels of the 16-pixel picture.
        const float fWidth = ArtTextWidth(pszStage, 1, EArtFont::Small);
        // Flooring keeps each one-pixel dot on whole pixels, where it stays sharp. At 16 pixels
        // "VS" is 7 wide and starts at x = 4, and the text covers rows 8 to 12, inside the band
        // that ends at 14. The dots do not grow with the canvas, unlike the page.
        DrawArtText(cv, std::floor((cv.Width() - fWidth) / 2), std::floor(11 * p.k) + 1, 1, 0, pszStage, kPaper,
                    EArtFont::Small);
    }
    const SArtColour kGL = ArtRGB(36, 92, 204), kGLES = ArtRGB(34, 146, 66), kDX = ArtRGB(200, 52, 36);
    void DrawGlVs(CArtCanvas &cv)
    {
        ShaderDoc(cv, kGL, "VS");
    }
    void DrawGlFs(CArtCanvas &cv)
    {
        ShaderDoc(cv, kGL, "FS");
    }
    void DrawGlFx(CArtCanvas &cv)
    {
        ShaderDoc(cv, kGL, "FX");
    }
    void DrawGlesVs(CArtCanvas &cv)
    {
        ShaderDoc(cv, kGLES, "VS");
    }
    void DrawGlesFs(CArtCanvas &cv)
    {
        ShaderDoc(cv, kGLES, "FS");
    }
    void DrawGlesFx(CArtCanvas &cv)
    {
        ShaderDoc(cv, kGLES, "FX");
    }
    void DrawGlesXvu(CArtCanvas &cv)
    {
        ShaderDoc(cv, kGLES, "XVU");
    }
    void DrawDxVs(CArtCanvas &cv)
    {
        ShaderDoc(cv, kDX, "VS");
    }
    void DrawDxPs(CArtCanvas &cv)
    {
        ShaderDoc(cv, kDX, "PS");
    }
    void DrawDxGs(CArtCanvas &cv)
    {
        ShaderDoc(cv, kDX, "GS");
    }
    void DrawDxFx(CArtCanvas &cv)
    {
        ShaderDoc(cv, kDX, "FX");
    }
    void DrawEmbrel(CArtCanvas &cv)
    {
        CPen p(cv);
        p.RoundRect(5.5f, 0.5f, 18.5f, 23.5f, 3, kInk);
        p.Rect(7.5f, 3.5f, 16.5f, 14, ArtRGB(110, 222, 200));
        p.Circle(9.5f, 18.5f, 1.8f, kRed);
        p.Circle(14.5f, 18.5f, 1.8f, kYellow);
    }

    // Program and maker icons: a coloured tile with a white sign.
    void Tile(CPen &p, SArtColour col)
    {
        // The darker, larger shape leaves a rim of 1.5 units around the tile; icons draw their
        // sign on top afterwards.
        p.RoundRect(0.5f, 0.5f, 23.5f, 23.5f, 4.5f, ArtShade(col, 0.6f));
        p.RoundRect(2, 2, 22, 22, 3.5f, col);
    }
    void DrawMipsmithIcon(CArtCanvas &cv)
    {
        CPen p(cv);
        Tile(p, ArtRGB(232, 120, 28));
        // The checker has cells of 5 units, followed by a 5-unit and a 2.5-unit square as the
        // smaller levels.
        p.Checker(4, 8, 14, 18, 2, kPaper, ArtRGB(255, 200, 140));
        p.Rect(15.5f, 11.5f, 20.5f, 16.5f, kPaper);
        p.Rect(15.5f, 5, 18, 7.5f, kPaper);
    }
    void DrawKompilEditorIcon(CArtCanvas &cv)
    {
        CPen p(cv);
        Tile(p, ArtRGB(112, 60, 176));
        // Each bracket is three strokes that share end points; their round ends close the bends.
        p.Line(9, 5, 6, 8, 2.2f, kPaper);
        p.Line(6, 8, 6, 16, 2.2f, kPaper);
        p.Line(6, 16, 9, 19, 2.2f, kPaper);
        p.Line(15, 5, 18, 8, 2.2f, kPaper);
        p.Line(18, 8, 18, 16, 2.2f, kPaper);
        p.Line(18, 16, 15, 19, 2.2f, kPaper);
        p.Circle(12, 12, 1.8f, kYellow);
    }
    void DrawTovanIcon(CArtCanvas &cv)
    {
        CPen p(cv);
        Tile(p, ArtRGB(36, 96, 196));
        // As in DrawWireframe, equal indices are joined, here with the back square moved by (4,
        // -4) to fit inside the tile.
        const SArtPoint f[4] = {{5, 9}, {15, 9}, {15, 19}, {5, 19}}, b[4] = {{9, 5}, {19, 5}, {19, 15}, {9, 15}};
        for (int i = 0; i < 4; ++i)
        {
            p.Line(f[i].x, f[i].y, f[(i + 1) % 4].x, f[(i + 1) % 4].y, 1.8f, kPaper);
            p.Line(b[i].x, b[i].y, b[(i + 1) % 4].x, b[(i + 1) % 4].y, 1.8f, kPaper);
            p.Line(f[i].x, f[i].y, b[i].x, b[i].y, 1.8f, kPaper);
        }
    }
    void DrawToolIcon(CArtCanvas &cv)
    {
        CPen p(cv);
        Tile(p, ArtRGB(96, 106, 120));
        // The hole has the tile's colour, so the gear looks pierced. Change both colours together.
        p.Gear(12, 12, 5.5f, kPaper, ArtRGB(96, 106, 120));
    }
    void DrawCollada2MEKIcon(CArtCanvas &cv)
    {
        CPen p(cv);
        Tile(p, ArtRGB(40, 140, 80));
        p.Circle(6, 12, 3, kPaper);
        p.Rect(15, 8, 20, 16, kPaper);
        // The shaft overlaps the disc on the left and the arrowhead's base at 11.5, so the three
        // parts connect.
        p.Line(9.5f, 12, 12, 12, 2, kPaper);
        p.Head(15, 12, 1, 0, 3.5f, 3, kPaper);
    }
    void DrawMakerIcon(CArtCanvas &cv)
    {
        CPen p(cv);
        p.Poly({{12, 0.5f}, {23.5f, 12}, {12, 23.5f}, {0.5f, 12}}, ArtRGB(0, 128, 140));
        p.Rect(6.5f, 7, 17.5f, 10, kPaper);
        p.Rect(10.5f, 7, 13.5f, 19, kPaper);
    }
}

const std::vector<SIconArt> &CommonTripleArt()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The position in the list is the icon order, so inserting or moving an entry shifts
    // those after it; sem_green stands last, apart from the other two lamps.
    static const std::vector<SIconArt> v = {
        {"copy", DrawCopy},
        {"cut", DrawCut},
        {"del", DrawDel},
        {"doc", DrawDoc},
        {"file", DrawFile},
        {"paste", DrawPaste},
        {"go", DrawGo},
        {"refresh", DrawRefresh},
        {"diskette", DrawDiskette},
        {"binoculars", DrawBinoculars},
        {"back", DrawBack},
        {"saveall", DrawSaveAll},
        {"info", DrawInfo},
        {"config", DrawConfig},
        {"mask", DrawMask},
        {"sem_yellow", DrawSemYellow},
        {"sem_red", DrawSemRed},
        {"compile", DrawCompile},
        {"backcomp", DrawBackComp},
        {"blur_config", DrawBlurConfig},
        {"transform", DrawTransform},
        {"mipmaps", DrawMipmaps},
        {"loadcolour", DrawLoadColour},
        {"loadalpha", DrawLoadAlpha},
        {"compress", DrawCompress},
        {"openimage", DrawOpenImage},
        {"stats", DrawStats},
        {"bright", DrawBright},
        {"play", DrawPlay},
        {"pause", DrawPause},
        {"step", DrawStep},
        {"videocam", DrawVideocam},
        {"window", DrawWindow},
        {"wireframe", DrawWireframe},
        {"sem_green", DrawSemGreen},
    };
    return v;
}

const std::vector<SIconArt> &CommonSingleArt()
{
    // The order counts here as well, and the names serve as they are, without a size.
    static const std::vector<SIconArt> v = {
        {"gl_vs", DrawGlVs},     {"gl_fs", DrawGlFs},     {"gl_fx", DrawGlFx},       {"gles_vs", DrawGlesVs},
        {"gles_fs", DrawGlesFs}, {"gles_fx", DrawGlesFx}, {"gles_xvu", DrawGlesXvu}, {"dx_vs", DrawDxVs},
        {"dx_ps", DrawDxPs},     {"dx_gs", DrawDxGs},     {"dx_fx", DrawDxFx},       {"YOLEmbrel", DrawEmbrel},
    };
    return v;
}

const std::vector<SIconArt> &CommonProgramArt()
{
    static const std::vector<SIconArt> v = {
        {"TSL_YOLMipsmith_gif", DrawMipsmithIcon},    {"TSL_YOLKompilEditor_gif", DrawKompilEditorIcon},
        {"TSL_YOLTovan_gif", DrawTovanIcon},          {"TSL_YOLTool_gif", DrawToolIcon},
        {"TSL_Collada2MEK_gif", DrawCollada2MEKIcon}, {"TSL_gif", DrawMakerIcon},
    };
    return v;
}

CArtCanvas HotVariant(const CArtCanvas &normal)
{
    // A soft warm halo: each pixel takes the strongest alpha around it, faded.
    const int w = normal.Width(), h = normal.Height();
    // The halo goes onto a separate empty canvas and is computed from normal alone; reading back
    // pixels already glowing would let it spread further than one pixel.
    CArtCanvas hot(w, h);
    const SArtColour glow = ArtRGB(255, 214, 80);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            float a = 0;
            // The 3 by 3 neighbourhood includes the pixel itself, and the bounds test trims it at
            // the canvas border.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                        a = std::max(a, normal.Pixel(x + dx, y + dy).a);
            // The rectangle is exactly one pixel, so all its samples are covered and the alpha
            // arrives as given: 0.75 beside an opaque pixel.
            if (a > 0)
                hot.FillRect(float(x), float(y), float(x + 1), float(y + 1), {glow.r, glow.g, glow.b, 0.75f * a});
        }
    }
    // The picture itself, more saturated and a little brighter.
    CArtCanvas vivid = normal;
    vivid.MapPixels(
        [](SArtColour c)
        {
            // The weights add up to 1, so a grey pixel has l equal to its channels and gains no
            // tint.
            const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            // Each channel is moved away from the brightness by 1.4, then scaled and lifted. With
            // l = 0.5, a channel of 0.2 falls to about 0.13, one of 0.8 is capped at 1, and a grey
            // of 0.5 rises to 0.6.
            auto boost = [l](float v) { return std::min(1.0f, std::max(0.0f, (l + (v - l) * 1.4f) * 1.12f + 0.04f)); };
            return SArtColour{boost(c.r), boost(c.g), boost(c.b), c.a};
        });
    // Opaque pixels hide the halo completely; it remains visible around the shape and through its
    // soft edges.
    hot.DrawOver(vivid, 0, 0);
    return hot;
}

CArtCanvas DisabledVariant(const CArtCanvas &normal)
{
    CArtCanvas dis = normal;
    dis.MapPixels(
        [](SArtColour c)
        {
            const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            // Brightness from 0 to 1 is squeezed into 0.5 to 0.9, so even the dark ink becomes a
            // middle grey of about 0.56.
            const float g = 0.5f + 0.4f * l;
            // Alpha is scaled rather than set, so empty pixels stay empty and edges stay smooth.
            return SArtColour{g, g, g, c.a * 0.6f};
        });
    return dis;
}
