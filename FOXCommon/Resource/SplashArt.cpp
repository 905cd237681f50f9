// The about-box pictures of the three programs: title, a motif per program, and a flat band for the labels.
#include "CommonArt.h"

#include "ArtFont.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Rows the about box covers with its labels: one flat colour there.
    constexpr float kBandTop = 140;
    constexpr float kBandBottom = 252;

    // kBand ends the upper gradient and starts the lower one, so the flat band joins both without
    // a visible edge at rows 140 and 252.
    const SArtColour kTop = ArtRGB(10, 14, 32);
    const SArtColour kBand = ArtRGB(22, 30, 62);
    const SArtColour kBottom = ArtRGB(34, 46, 92);

    void DrawMipPyramid(CArtCanvas &c, SArtColour accent)
    {
        const SArtColour light = ArtRGB(250, 238, 220);
        float x = 280, s = 96;
        for (int level = 0; level < 5; ++level)
        {
            // The squares have sides 96, 48, 24, 12 and 6 and share the bottom line y 118, so only
            // their tops step down.
            const float y = 118 - s;
            // Halving the cell count along with the side keeps the cells 12 wide on the first four
            // levels (96/8, 48/4, 24/2, 12/1). The shift stops at 3, because 8 >> 4 would be 0 and
            // the next line divides by n; the fifth level is one cell of 6.
            const int n = 8 >> std::min(level, 3);
            const float cell = s / n;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    c.FillRect(x + i * cell, y + j * cell, x + (i + 1) * cell, y + (j + 1) * cell,
                               (i + j) % 2 ? accent : light);
            c.FrameRect(x - 1, y - 1, x + s + 1, y + s + 1, 1, ArtShade(accent, 0.5f));
            // Advance by the present width before halving it: the squares start at x 280, 384,
            // 440, 472 and 492.
            x += s + 8;
            s /= 2;
        }
    }

    void DrawLitSphere(CArtCanvas &c, float cx, float cy, float r, SArtColour col)
    {
        // The shadow goes down first so that the ball covers its upper part.
        c.FillEllipse(cx + 6, cy + r + 4, r * 0.9f, r * 0.18f, ArtRGB(0, 0, 0, 110));
        c.FillShaded(
            cx - r, cy - r, cx + r, cy + r,
            [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
            [=](float x, float y)
            {
                const float nx = (x - cx) / r, ny = (y - cy) / r;
                // Depth of the unit sphere's surface at this point, which makes (nx, ny, nz) the
                // surface normal. The clamp keeps rounding at the rim from giving the root of a
                // negative number.
                const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                // Dot product with a light direction of about unit length, from the upper left and
                // front; y grows downwards, hence the minus signs. At the centre this gives 0.7
                // and a shade factor of 0.25 + 0.85 * 0.7 = 0.845; parts turned away keep 0.25.
                const float fDiffuse = std::max(0.0f, -0.45f * nx - 0.55f * ny + 0.7f * nz);
                const float fSpecular = std::pow(std::max(0.0f, -0.35f * nx - 0.45f * ny + 0.82f * nz), 40.0f);
                return ArtMix(ArtShade(col, 0.25f + 0.85f * fDiffuse), ArtRGB(255, 255, 255),
                              std::min(1.0f, fSpecular));
            });
    }

    void DrawWireCube(CArtCanvas &c, float x, float y, float s, SArtColour col)
    {
        const float d = s * 0.4f;
        // Front and back list their corners in the same order, so index i joins matching corners,
        // and (i + 1) % 4 closes each square. With s 62, d is 24.8: the front is moved down by
        // that much, the back to the right.
        const SArtPoint f[4] = {{x, y + d}, {x + s, y + d}, {x + s, y + d + s}, {x, y + d + s}};
        const SArtPoint b[4] = {{x + d, y}, {x + d + s, y}, {x + d + s, y + s}, {x + d, y + s}};
        for (int i = 0; i < 4; ++i)
        {
            c.Line(f[i].x, f[i].y, f[(i + 1) % 4].x, f[(i + 1) % 4].y, 2, col);
            c.Line(b[i].x, b[i].y, b[(i + 1) % 4].x, b[(i + 1) % 4].y, 2, col);
            c.Line(f[i].x, f[i].y, b[i].x, b[i].y, 2, col);
            c.FillCircle(f[i].x, f[i].y, 3, col);
            c.FillCircle(b[i].x, b[i].y, 3, col);
        }
    }

    void DrawCodePanel(CArtCanvas &c, SArtColour accent)
    {
        c.FillRoundRect(286, 18, 484, 126, 8, ArtRGB(6, 8, 18));
        c.FrameRect(286, 18, 484, 126, 1, ArtShade(accent, 0.7f));
        const SArtColour colours[] = {accent, ArtRGB(110, 200, 120), ArtRGB(230, 200, 90), ArtRGB(150, 170, 210)};
        const int indent[] = {0, 1, 2, 2, 1, 2, 0};
        const int length[] = {90, 120, 70, 100, 60, 110, 20};
        // Seven rows, one per entry of indent and length. They span y 30 to 114, and the longest
        // ends at 332 + 30 + 110 = 472, inside the panel's right edge at 484.
        for (int i = 0; i < 7; ++i)
        {
            const float y = 30 + i * 13.0f, x = 300 + indent[i] * 16.0f;
            c.FillRoundRect(x, y, x + 24, y + 6, 3, colours[i % 4]);
            c.FillRoundRect(x + 30, y, x + 30 + length[i], y + 6, 3, ArtShade(colours[(i + 1) % 4], 0.85f));
        }
    }
}

void DrawSplash(CArtCanvas &c, ESplash eProgram)
{
    const float w = float(c.Width()), h = float(c.Height());
    SArtColour accent;
    const char *pszTitle = "";
    const char *pszSubtitle = "";
    switch (eProgram)
    {
        case ESplash::YOLMipsmith:
            accent = ArtRGB(240, 140, 40);
            pszTitle = "YOLMIPSMITH";
            pszSubtitle = "TEXTURE TOOL";
            break;
        case ESplash::YOLTovan:
            accent = ArtRGB(60, 170, 232);
            pszTitle = "YOLTOVAN";
            pszSubtitle = "SCENE VIEWER";
            break;
        case ESplash::YOLKompilEditor:
            accent = ArtRGB(176, 116, 236);
            pszTitle = "YOLKOMPIL";
            pszSubtitle = "SHADER EDITOR";
            break;
    }

    // Background: gradients above and below a flat band for the labels.
    c.VerticalGradient(0, kBandTop, kTop, kBand);
    c.FillRect(0, kBandTop, w, kBandBottom, kBand);
    c.VerticalGradient(kBandBottom, h, kBand, kBottom);
    // The accent line covers rows 136 to 138, above the band, so the label area stays one colour.
    c.FillRect(0, kBandTop - 4, w, kBandTop - 2, accent);
    c.FillRect(0, h - 6, w, h, accent);

    // Title and subtitle.
    // The title fits left of the motif (which starts at x 280).
    const float fDot = std::min(4.0f, 240 / ArtTextWidth(pszTitle, 1));
    DrawArtText(c, 32, 34, fDot, 0.35f, pszTitle, ArtRGB(0, 0, 0, 160));
    DrawArtText(c, 30, 32, fDot, 0.35f, pszTitle, ArtRGB(250, 250, 255));
    DrawArtText(c, 30, 78, 2, 0.2f, pszSubtitle, accent);
    DrawArtText(c, 30, 100, 2, 0.2f, "CORVANE GPU TOOLS", ArtRGB(150, 160, 190));

    // The program's motif, top right.
    switch (eProgram)
    {
        case ESplash::YOLMipsmith: DrawMipPyramid(c, accent); break;
        case ESplash::YOLTovan:
            // The cube's back edge lies at x 386.8 and the ball begins at 384, so the ball is
            // drawn second and covers the overlap.
            DrawWireCube(c, 300, 28, 62, ArtShade(accent, 0.8f));
            DrawLitSphere(c, 428, 70, 44, accent);
            break;
        case ESplash::YOLKompilEditor: DrawCodePanel(c, accent); break;
    }
}
