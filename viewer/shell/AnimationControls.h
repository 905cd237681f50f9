// The scene tool bar's animation controls as numbers: the slider position of a frame, the frame of a slider
// position, and the frame text of the frame field.
#pragma once

#include <fx.h>

namespace AnimationControls
{
    // The slider's range.
    constexpr int kSliderLow = 0;
    constexpr int kSliderHigh = 100;
    // Significant digits of the frame field.
    constexpr int kFramePrecision = 6;

    // The slider is usable for a scene with at least one frame (with one frame it always asks for frame 0).
    inline bool SliderEnabled(float fTotalFrames)
    {
        return fTotalFrames > 0.0f;
    }
    // lo + f x (hi - lo) / (F - 1) in single precision, truncated; lo for F <= 1 or a non-finite result, and
    // never outside lo..hi.
    int SliderPosition(float fFrame, float fTotalFrames);
    // (F - 1) x (position - lo) / (hi - lo); 0 for F <= 1.
    float FrameOfSliderPosition(int nPosition, float fTotalFrames);
    // The frame as the field shows it ("%.*G", six digits).
    FXString FrameText(float fFrame);
    // A typed frame: the text read with "%f"; false (fFrame unchanged) when it does not read as a number or the
    // number is negative or not below F.
    bool ParseTypedFrame(const FXString &sText, float fTotalFrames, float &fFrame);
}
