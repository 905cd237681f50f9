// An RGBA drawing surface for the build-time picture generators: anti-aliased shapes by sub-pixel coverage.
#include "ArtCanvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{
    // Sample points per pixel along each axis.
    constexpr int kSamples = 4;
    constexpr float kPi = 3.14159265358979f;

    float Clamp01(float f)
    {
        return std::min(1.0f, std::max(0.0f, f));
    }

    // Distance from p to the segment a-b.
    float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
    {
        const float dx = bx - ax, dy = by - ay;
        const float fLen2 = dx * dx + dy * dy;
        // A segment of zero length keeps t at 0, so the distance is taken to a alone and a Line
        // with equal ends comes out as a disc.
        float t = fLen2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / fLen2 : 0;
        t = Clamp01(t);
        const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
        return std::sqrt(ex * ex + ey * ey);
    }
}

SArtColour ArtRGB(int r, int g, int b, int a)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

SArtColour ArtShade(SArtColour c, float f)
{
    // With f at 0.6 each channel is multiplied by 0.6; with f at 1.5 it moves halfway to white,
    // and from 2 on it stays white.
    if (f <= 1)
        return {c.r * f, c.g * f, c.b * f, c.a};
    const float t = std::min(1.0f, f - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

SArtColour ArtMix(SArtColour x, SArtColour y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

CArtCanvas::CArtCanvas(int nWidth, int nHeight)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_vPixels(size_t(nWidth) * size_t(nHeight), SArtColour{0, 0, 0, 0})
{
    assert(nWidth > 0 && nHeight > 0);
}

void CArtCanvas::Blend(int x, int y, SArtColour c, float fCoverage)
{
    // The position is not checked here: FillShaded clips its box and DrawOver skips outside pixels
    // before they call this.
    SArtColour &d = m_vPixels[size_t(y) * size_t(m_nWidth) + size_t(x)];
    const float fSrc = c.a * fCoverage;
    // Half coverage of an opaque colour gives alpha 0.5 with the colour unchanged on an empty
    // pixel, and an even mix with alpha 1 on an opaque one.
    const float fOut = fSrc + d.a * (1 - fSrc);
    // Both source and destination are fully transparent here, and the divisions below would be by
    // zero.
    if (fOut <= 0)
        return;
    const float fDst = d.a * (1 - fSrc);
    d.r = (c.r * fSrc + d.r * fDst) / fOut;
    d.g = (c.g * fSrc + d.g * fDst) / fOut;
    d.b = (c.b * fSrc + d.b * fDst) / fOut;
    d.a = fOut;
}

void CArtCanvas::FillShaded(float x0, float y0, float x1, float y1, const std::function<bool(float, float)> &fnInside,
                            const std::function<SArtColour(float, float)> &fnColour)
{
    // The box is rounded outwards and clipped to the canvas. It only limits the work, since pixels
    // without a covered sample are skipped; a box wholly outside gives empty loops.
    const int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    const int ix1 = std::min(m_nWidth - 1, int(std::ceil(x1))), iy1 = std::min(m_nHeight - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
    {
        for (int x = ix0; x <= ix1; ++x)
        {
            // Average the colour of the covered samples; the coverage is the covered fraction.
            int nIn = 0;
            SArtColour sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
            {
                for (int sx = 0; sx < kSamples; ++sx)
                {
                    // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel, so a shape edge on a
                    // whole pixel never runs through one.
                    const float fx = x + (sx + 0.5f) / kSamples, fy = y + (sy + 0.5f) / kSamples;
                    if (!fnInside(fx, fy))
                        continue;
                    const SArtColour c = fnColour(fx, fy);
                    // Weighting by alpha keeps nearly transparent samples from tinting the
                    // average.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                    ++nIn;
                }
            }
            if (nIn == 0 || sum.a <= 0)
                continue;
            // With 8 of 16 samples covered at alpha 0.5, avg.a is 0.5 and the coverage is 0.5, so
            // Blend composites with a source alpha of 0.25.
            const SArtColour avg{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / nIn};
            Blend(x, y, avg, float(nIn) / (kSamples * kSamples));
        }
    }
}

void CArtCanvas::FillShape(float x0, float y0, float x1, float y1, const std::function<bool(float, float)> &fnInside,
                           SArtColour c)
{
    FillShaded(x0, y0, x1, y1, fnInside, [c](float, float) { return c; });
}

void CArtCanvas::FillRect(float x0, float y0, float x1, float y1, SArtColour c)
{
    // The right and bottom edges are excluded, so rectangles that share an edge never both claim a
    // sample there.
    FillShape(
        x0, y0, x1, y1, [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c);
}

void CArtCanvas::FillRoundRect(float x0, float y0, float x1, float y1, float fRadius, SArtColour c)
{
    // A radius above half the shorter side would make the two clamps in the test cross over.
    const float r = std::min(fRadius, std::min(x1 - x0, y1 - y0) / 2);
    FillShape(
        x0, y0, x1, y1,
        [=](float x, float y)
        {
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                return false;
            // (cx, cy) is the nearest point of the rectangle inset by r, so only the corners are
            // rounded. In a 10 by 10 square at the origin with r = 3, (1, 1) has squared distance
            // 8 and is inside, (0.5, 0.5) has 12.5 and is not.
            const float cx = std::min(std::max(x, x0 + r), x1 - r), cy = std::min(std::max(y, y0 + r), y1 - r);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        },
        c);
}

void CArtCanvas::FillEllipse(float cx, float cy, float rx, float ry, SArtColour c)
{
    FillShape(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float x, float y)
        {
            const float u = (x - cx) / rx, v = (y - cy) / ry;
            return u * u + v * v <= 1;
        },
        c);
}

void CArtCanvas::FillCircle(float cx, float cy, float fRadius, SArtColour c)
{
    FillEllipse(cx, cy, fRadius, fRadius, c);
}

void CArtCanvas::FillArc(float cx, float cy, float fInner, float fOuter, float fFrom, float fTo, SArtColour c)
{
    auto norm = [](float a)
    {
        a = std::fmod(a, 2 * kPi);
        return a < 0 ? a + 2 * kPi : a;
    };
    const float a0 = norm(fFrom), a1 = norm(fTo);
    // A full turn must be noticed before the angles are reduced: 0 and 2 pi both become about 0,
    // which would leave almost nothing of a ring.
    const bool bFull = std::fabs(fTo - fFrom) >= 2 * kPi - 1e-4f;
    FillShape(
        cx - fOuter, cy - fOuter, cx + fOuter, cy + fOuter,
        [=](float x, float y)
        {
            const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 > fOuter * fOuter || d2 < fInner * fInner)
                return false;
            if (bFull)
                return true;
            const float a = norm(std::atan2(y - cy, x - cx));
            // From -40 to 235 degrees a0 is 320 and a1 is 235, so the range wraps: angles from 320
            // up or up to 235 are in, and the gap between is out.
            return a0 <= a1 ? (a >= a0 && a <= a1) : (a >= a0 || a <= a1);
        },
        c);
}

void CArtCanvas::FillRing(float cx, float cy, float fInner, float fOuter, SArtColour c)
{
    FillArc(cx, cy, fInner, fOuter, 0, 2 * kPi, c);
}

void CArtCanvas::FillPolygon(const std::vector<SArtPoint> &vPoints, SArtColour c)
{
    if (vPoints.size() < 3)
        return;
    float x0 = vPoints[0].x, x1 = x0, y0 = vPoints[0].y, y1 = y0;
    for (const SArtPoint &p : vPoints)
    {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    FillShape(
        x0, y0, x1, y1,
        [&vPoints](float x, float y)
        {
            bool bIn = false;
            // j trails i and starts at the last point, so the closing edge is tested without
            // repeating the first point.
            for (size_t i = 0, j = vPoints.size() - 1; i < vPoints.size(); j = i++)
            {
                const SArtPoint &a = vPoints[i], &b = vPoints[j];
                // Counting one end of the edge as above and the other as not makes a shared corner
                // count once, and leaves out horizontal edges, whose division would be by zero.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                    bIn = !bIn;
            }
            return bIn;
        },
        c);
}

void CArtCanvas::Line(float x0, float y0, float x1, float y1, float fWidth, SArtColour c)
{
    const float h = fWidth / 2;
    FillShape(
        std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
        [=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) <= h; }, c);
}

void CArtCanvas::FrameRect(float x0, float y0, float x1, float y1, float fWidth, SArtColour c)
{
    FillShape(
        x0, y0, x1, y1,
        [=](float x, float y)
        {
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                return false;
            return x < x0 + fWidth || x >= x1 - fWidth || y < y0 + fWidth || y >= y1 - fWidth;
        },
        c);
}

void CArtCanvas::VerticalGradient(float y0, float y1, SArtColour cTop, SArtColour cBottom)
{
    // Spans under one pixel are divided by 1, which also avoids a division by zero when y0 equals
    // y1.
    FillShaded(
        0, y0, float(m_nWidth), y1, [=](float, float y) { return y >= y0 && y < y1; },
        [=](float, float y) { return ArtMix(cTop, cBottom, Clamp01((y - y0) / std::max(1.0f, y1 - y0))); });
}

void CArtCanvas::MapPixels(const std::function<SArtColour(SArtColour)> &fn)
{
    for (SArtColour &c : m_vPixels)
        c = fn(c);
}

void CArtCanvas::DrawOver(const CArtCanvas &other, int x, int y)
{
    for (int j = 0; j < other.m_nHeight; ++j)
    {
        for (int i = 0; i < other.m_nWidth; ++i)
        {
            if (x + i < 0 || y + j < 0 || x + i >= m_nWidth || y + j >= m_nHeight)
                continue;
            // The other canvas is the source and this one is changed; its own alpha alone sets the
            // weight, as coverage is 1.
            Blend(x + i, y + j, other.Pixel(i, j), 1);
        }
    }
}

std::vector<uint32_t> CArtCanvas::ToFOXPixels() const
{
    std::vector<uint32_t> v(m_vPixels.size());
    auto byte = [](float f) { return uint32_t(std::lround(Clamp01(f) * 255)); };
    for (size_t i = 0; i < v.size(); ++i)
    {
        const SArtColour &c = m_vPixels[i];
        // Opaque red, for example, becomes 0xFF0000FF.
        v[i] = byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
    }
    return v;
}
