// DocumentGeometry: document offsets, window fits, zoom steps and the texel under the pointer.
#include "DocumentGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ViewPanelCore.h"

namespace texturetool
{

    namespace
    {
        // Plain arithmetic for the document windows and the view, with no state and no widgets.
        // The functions are independent of each other: one steps the placement offset, one fits a
        // window along one axis, three turn slider values into zoom, and the last two give the
        // texel under the pointer and the difference multiplier.
        const int kDocumentOffsetStep = 10;
        const int kLastDocumentOffset = 100;
        const int kZoomSliderOneToOne = 3; // steps below 1:1 at value 0

        // a modulo b, made non-negative.
        std::int64_t wrap(std::int64_t a, std::int64_t b)
        {
            // The % operator takes the sign of a, so wrap(-1, 8) first gets -1 and becomes 7.
            const std::int64_t r = a % b;
            return r < 0 ? r + b : r;
        }
    } // namespace

    int nextDocumentOffset(int offset)
    {
        const int next = offset + kDocumentOffsetStep;
        // 90 gives 100, which is still allowed; 100 gives 110, which goes back to 10.
        return next > kLastDocumentOffset ? kDocumentOffsetStep : next;
    }

    WindowSpan fitWindowSpan(int position, long long wanted, int area, int minimum)
    {
        if (position + wanted > area)
            return {0, area};
        return {position, int(std::max<long long>(wanted, minimum))};
    }

    int snappedZoomSlider(int value)
    {
        return value - value % kZoomSliderStep;
    }

    float zoomOfSlider(int value)
    {
        // Integer division drops the part step: 37 / 10 - 3 is 0, so the zoom is 1.
        return std::ldexp(1.0f, value / kZoomSliderStep - kZoomSliderOneToOne);
    }

    float wheelZoomOfSlider(int value)
    {
        return std::pow(2.0f, float(value) / float(kZoomSliderStep) - float(kZoomSliderOneToOne));
    }

    bool texelUnderPointer(unsigned int mode, int eventX, int eventY, float zoom, int offsetX, int offsetY,
                           unsigned int width, unsigned int height, unsigned int &x, unsigned int &y)
    {
        // Written as !(zoom > 0) so that a NaN zoom is refused too; x and y stay untouched on
        // false.
        if ((mode != eViewSingle && mode != eViewTiled) || width == 0 || height == 0 || !(zoom > 0.0f))
            return false;
        // In double, so that no pointer position or offset overflows the truncation.
        const std::int64_t tx = std::int64_t(std::trunc(double(eventX) / double(zoom) + double(offsetX)));
        const std::int64_t ty = std::int64_t(std::trunc(double(eventY) / double(zoom) + double(offsetY)));
        if (mode == eViewTiled)
        {
            x = unsigned(wrap(tx, width));
            y = unsigned(wrap(ty, height));
            return true;
        }
        if (tx < 0 || ty < 0 || tx >= std::int64_t(width) || ty >= std::int64_t(height))
            return false;
        x = unsigned(tx);
        y = unsigned(ty);
        return true;
    }

    float differenceMultiplier(int value, int low, int high)
    {
        const float span = 8.0f; // the multiplier runs from 1 to 1 + span
        // Value 50 in 0 to 100 gives 0.5 x 8 + 1 = 5.
        return high > low ? float(value) / float(high - low) * span + 1.0f : 1.0f;
    }

} // namespace texturetool
