// The view panel's pixel functors: one texel of a display buffer to one canvas pixel, with channel toggles
// and, for difference images, a multiplier.
#pragma once

#include <cstdint>

#include "PixelType.h"

namespace texturetool
{

    using DisplayPixel = yoltexlib::Pixel<std::uint8_t>; // bytes R, G, B, A

    // min(255, trunc(multiplier x channel)), never below 0: a difference scaled for display. The product is
    // clamped in float first, so no multiplier (negative, huge or not a number) converts out of range.
    std::uint8_t scaleChannel(float multiplier, std::uint8_t channel);

    // Base of the six functors. `mask` holds the bytes R, G, B, A (red the lowest byte) ANDed into the result
    // by the colour functors; `multiplier` scales difference images. Both are set before every paint.
    class Draw
    {
    public:
        virtual ~Draw() = default;
        virtual void DrawPixel(DisplayPixel &destination, const DisplayPixel &source) = 0;

        std::uint32_t mask = 0xFFFFFFFFu;
        float multiplier = 1.0f;

    protected:
        void applyMask(DisplayPixel &p) const;
        std::uint8_t scaled(std::uint8_t channel) const { return scaleChannel(multiplier, channel); }
    };

    // Source R, G, B, A, masked.
    class DrawRGBA : public Draw
    {
    public:
        void DrawPixel(DisplayPixel &destination, const DisplayPixel &source) override;
    };

    // Source R, G, B with alpha 255, masked.
    class DrawRGB : public Draw
    {
    public:
        void DrawPixel(DisplayPixel &destination, const DisplayPixel &source) override;
    };

    // Source alpha as grey, alpha 255.
    class DrawA : public Draw
    {
    public:
        void DrawPixel(DisplayPixel &destination, const DisplayPixel &source) override;
    };

    // Scaled R, G, B; alpha 255 - scaled A; masked.
    class DrawDiffRGBA : public Draw
    {
    public:
        void DrawPixel(DisplayPixel &destination, const DisplayPixel &source) override;
    };

    // Scaled R, G, B with alpha 255, masked.
    class DrawDiffRGB : public Draw
    {
    public:
        void DrawPixel(DisplayPixel &destination, const DisplayPixel &source) override;
    };

    // Scaled alpha as grey, alpha 255.
    class DrawDiffA : public Draw
    {
    public:
        void DrawPixel(DisplayPixel &destination, const DisplayPixel &source) override;
    };

} // namespace texturetool
