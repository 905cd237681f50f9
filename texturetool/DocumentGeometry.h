// DocumentGeometry: the document windows' placement and sizing in the main window, the zoom steps of the
// zoom slider, the difference multiplier and the texel under the pointer.
#pragma once

namespace texturetool
{

    // New documents are placed at (offset, offset) in the main window's document area: 20, 30, ..., 100,
    // then 10, 20, ... again.
    const int kFirstDocumentOffset = 20;
    int nextDocumentOffset(int offset);

    // Window sizes around a texture W by H: one view W + 164 wide, two views 2 W + 178, both H + 75 high;
    // never smaller than 348 by 324.
    const int kOneViewExtraWidth = 164;
    const int kTwoViewsExtraWidth = 178;
    const int kExtraHeight = 75;
    const int kMinWindowWidth = 348;
    const int kMinWindowHeight = 324;

    // One axis of a window at `position` that wants `wanted` pixels in an area of `area` pixels: when it
    // would pass the area's end it takes the whole area from 0, else it keeps its position and takes
    // max(wanted, minimum).
    struct WindowSpan
    {
        int position;
        int size;
    };
    WindowSpan fitWindowSpan(int position, long long wanted, int area, int minimum);

    // The zoom slider runs from 0 to 100 in steps of 10; 30 is 1:1.
    const int kZoomSliderStart = 30;
    const int kZoomSliderStep = 10;
    // The value snapped down to its step.
    int snappedZoomSlider(int value);
    // Screen pixels per texel: 2 to the power (value div 10 - 3), 1/8 at 0 and 128 at 100.
    float zoomOfSlider(int value);
    // The wheel's zoom: 2 to the power (value / 10 - 3) with real division.
    float wheelZoomOfSlider(int value);

    // The difference multiplier of the difference slider's value in its range low to high: 1 to 9, that is
    // value / (high - low) x 8 + 1; 1 for an empty range.
    float differenceMultiplier(int value, int low, int high);

    // The texel of a width x height level under the pointer at (eventX, eventY) of a view drawn at `zoom`
    // from the pan offsets: x = trunc(eventX / zoom + offsetX), likewise y. In the single layout (0) a
    // texel outside the level gives false; in the tiled layout (1) the position wraps into the level; the
    // cube view (2) and any other layout give false.
    bool texelUnderPointer(unsigned int mode, int eventX, int eventY, float zoom, int offsetX, int offsetY,
                           unsigned int width, unsigned int height, unsigned int &x, unsigned int &y);

} // namespace texturetool
