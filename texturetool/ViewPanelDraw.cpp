// The six pixel functors of the view panel.
#include "ViewPanelDraw.h"

namespace texturetool
{

    namespace
    {
        const std::uint8_t kOpaque = 255;
        const float kFullChannel = 255.0f;
    }

    // Works after the pixel is written, because it only clears bits. With a mask of 0xFF0000FF,
    // red and alpha keep their values while green and blue become 0.
    void Draw::applyMask(DisplayPixel &p) const
    {
        p.Red &= std::uint8_t(mask);
        p.Green &= std::uint8_t(mask >> 8);
        p.Blue &= std::uint8_t(mask >> 16);
        p.Alpha &= std::uint8_t(mask >> 24);
    }

    std::uint8_t scaleChannel(float multiplier, std::uint8_t channel)
    {
        const float v = multiplier * float(channel);
        // This comparison is false for a product that is not a number, so such a product becomes
        // 255 instead of passing through. In the ordinary case 2.5 x 101 = 252.5 is cut to 252,
        // and 2.5 x 120 = 300 stops at 255.
        const float clamped = v < kFullChannel ? v : kFullChannel;
        return clamped > 0.0f ? std::uint8_t(clamped) : 0;
    }

    void DrawRGBA::DrawPixel(DisplayPixel &destination, const DisplayPixel &source)
    {
        destination = source;
        applyMask(destination);
    }

    void DrawRGB::DrawPixel(DisplayPixel &destination, const DisplayPixel &source)
    {
        destination = {source.Red, source.Green, source.Blue, kOpaque};
        applyMask(destination);
    }

    void DrawA::DrawPixel(DisplayPixel &destination, const DisplayPixel &source)
    {
        // No mask here: the channel toggles do not touch the grey.
        destination = {source.Alpha, source.Alpha, source.Alpha, kOpaque};
    }

    void DrawDiffRGBA::DrawPixel(DisplayPixel &destination, const DisplayPixel &source)
    {
        // Alpha is inverted so that equal alphas, a difference of 0, show opaque. A difference of
        // 10 at multiplier 4 gives 255 - 40 = 215.
        destination = {scaled(source.Red), scaled(source.Green), scaled(source.Blue),
                       std::uint8_t(kOpaque - scaled(source.Alpha))};
        applyMask(destination);
    }

    void DrawDiffRGB::DrawPixel(DisplayPixel &destination, const DisplayPixel &source)
    {
        destination = {scaled(source.Red), scaled(source.Green), scaled(source.Blue), kOpaque};
        applyMask(destination);
    }

    void DrawDiffA::DrawPixel(DisplayPixel &destination, const DisplayPixel &source)
    {
        const std::uint8_t a = scaled(source.Alpha);
        destination = {a, a, a, kOpaque};
    }

} // namespace texturetool
