// An RGBA drawing surface for the build-time picture generators: anti-aliased shapes by sub-pixel coverage.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A colour with straight (not premultiplied) alpha, every channel 0 to 1.
struct SArtColour
{
    float r = 0, g = 0, b = 0, a = 1;
};

// An opaque colour from 8-bit channels, or with alpha a (0 to 255).
SArtColour ArtRGB(int r, int g, int b, int a = 255);
// c scaled towards black (f < 1) or towards white (f > 1, 2 is white); alpha kept.
SArtColour ArtShade(SArtColour c, float f);
// The straight mix (1 - t) * x + t * y of every channel.
SArtColour ArtMix(SArtColour x, SArtColour y, float t);

struct SArtPoint
{
    float x, y;
};

// A w by h picture, transparent when made. Shapes take pixel coordinates: pixel (i, j) covers the square
// [i, i + 1) x [j, j + 1). Every shape is composited "over" what is there, weighted by the fraction of
// 4 x 4 sample points of each pixel that it covers, so edges come out anti-aliased.
class CArtCanvas
{
public:
    CArtCanvas(int nWidth, int nHeight);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // Any shape given as an inside test over its bounding box (x0, y0)-(x1, y1).
    void FillShape(float x0, float y0, float x1, float y1, const std::function<bool(float, float)> &fnInside,
                   SArtColour c);
    // The same with the colour chosen per sample point (gradients).
    void FillShaded(float x0, float y0, float x1, float y1, const std::function<bool(float, float)> &fnInside,
                    const std::function<SArtColour(float, float)> &fnColour);

    void FillRect(float x0, float y0, float x1, float y1, SArtColour c);
    void FillRoundRect(float x0, float y0, float x1, float y1, float fRadius, SArtColour c);
    void FillCircle(float cx, float cy, float fRadius, SArtColour c);
    void FillEllipse(float cx, float cy, float rx, float ry, SArtColour c);
    // The band between the radii fInner and fOuter, between the angles fFrom and fTo (radians, counted
    // clockwise on screen from the +x axis; fFrom may exceed fTo to wrap through 0).
    void FillArc(float cx, float cy, float fInner, float fOuter, float fFrom, float fTo, SArtColour c);
    void FillRing(float cx, float cy, float fInner, float fOuter, SArtColour c);
    // A simple polygon, even-odd rule.
    void FillPolygon(const std::vector<SArtPoint> &vPoints, SArtColour c);
    // A straight stroke with round ends.
    void Line(float x0, float y0, float x1, float y1, float fWidth, SArtColour c);
    // An outline of width fWidth just inside the rectangle's edges.
    void FrameRect(float x0, float y0, float x1, float y1, float fWidth, SArtColour c);
    // A vertical gradient from cTop (at y0) to cBottom (at y1), over the full width.
    void VerticalGradient(float y0, float y1, SArtColour cTop, SArtColour cBottom);

    // Every pixel replaced by fn(pixel).
    void MapPixels(const std::function<SArtColour(SArtColour)> &fn);
    // This picture composited over the other at (x, y).
    void DrawOver(const CArtCanvas &other, int x, int y);

    SArtColour Pixel(int x, int y) const { return m_vPixels[size_t(y) * size_t(m_nWidth) + size_t(x)]; }
    // The pixels in FOX's layout: one 32-bit word per pixel, red in the lowest byte, then green, blue, alpha.
    std::vector<uint32_t> ToFOXPixels() const;

private:
    void Blend(int x, int y, SArtColour c, float fCoverage);

    int m_nWidth, m_nHeight;
    std::vector<SArtColour> m_vPixels;
};
