// The scene tool bar's animation controls as numbers.
#include "AnimationControls.h"

#include <cmath>
#include <cstdio>

namespace AnimationControls
{
    int SliderPosition(float fFrame, float fTotalFrames)
    {
        // The negated test also catches NaN, and it keeps the divisor below from being zero at
        // exactly one frame.
        if (!(fTotalFrames > 1.0f))
            return kSliderLow;
        // With 11 frames, frame 5 gives 0 + 5 x 100 / 10 = 50.
        const float fPosition = float(kSliderLow) + fFrame * float(kSliderHigh - kSliderLow) / (fTotalFrames - 1.0f);
        // Converting a NaN or an out-of-range float to int is undefined, so the range is checked
        // before the cast.
        if (!std::isfinite(fPosition) || fPosition <= float(kSliderLow))
            return kSliderLow;
        if (fPosition >= float(kSliderHigh))
            return kSliderHigh;
        return int(fPosition);
    }

    float FrameOfSliderPosition(int nPosition, float fTotalFrames)
    {
        if (!(fTotalFrames > 1.0f))
            return 0.0f;
        return (fTotalFrames - 1.0f) * float(nPosition - kSliderLow) / float(kSliderHigh - kSliderLow);
    }

    FXString FrameText(float fFrame)
    {
        return FXStringVal(fFrame, kFramePrecision, MAYBE);
    }

    bool ParseTypedFrame(const FXString &sText, float fTotalFrames, float &fFrame)
    {
        float fTyped = 0.0f;
        if (std::sscanf(sText.text(), "%f", &fTyped) != 1)
            return false;
        // Written as negations so that a NaN, which "%f" can read, is rejected too.
        if (!(fTyped >= 0.0f) || !(fTyped < fTotalFrames))
            return false;
        fFrame = fTyped;
        return true;
    }
}
