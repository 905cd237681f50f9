// The camera maths of scene navigation: orbit, look around, pan, move in and out, fit a box, centre on a
// point, the wheel step, the effective field of view and the first-person pointer wrap. Widget-free: the scene
// panel hands in its camera, the settings and the pointer, and applies what comes back.
#pragma once

#include "SceneRecords.h"
#include "YOLTGeometry.h"

namespace SceneNavigation
{
    // An axis or viewing direction shorter than this is undefined: the step that needs it is skipped.
    constexpr float kMinAxisLength = 1.0e-6f;
    // Fitting uses at least this radius, so that an empty or flat box never puts the eye on the target.
    constexpr float kMinFitRadius = 0.1f;
    // Radians per pixel of an orbit, and of looking around.
    constexpr float kOrbitPerPixel = 0.01f;
    constexpr float kLookPerPixel = 0.002f;
    // The wrap bounds keep 2 pixels at each side: a smaller canvas is not wrapped.
    constexpr int kMinWrapCanvas = 6;

    // The deltas are previous minus current pointer position, already adjusted by the scene for its coordinate
    // system. Each operation leaves the camera number alone; the caller makes it the free view.

    // Orbits eye, target and up about vCentre: -0.01 rad per pixel about the camera's horizontal axis (dy) and
    // about Y (dx). Nothing changes when up and the viewing direction are (nearly) parallel.
    void RotateScene(SCamera &camera, const YOLTVec3 &vCentre, int nDX, int nDY);
    // Turns target and up about the eye: 0.002 rad per pixel; the pitch turns the other way when bInvert is set.
    void RotateAboutCamera(SCamera &camera, int nDX, int nDY, bool bInvert);
    // Moves eye and target sideways (dx) and down the screen (dy) by s x s x 0.2 per pixel.
    void PanScene(SCamera &camera, int nDX, int nDY, float fSensitivity);
    // Moves eye and target towards the target by trunc(s x s x 0.5 x d) units.
    void InOutScene(SCamera &camera, int nD, float fSensitivity);
    // Places the camera so that the box fills the view at the camera's effective field of view, keeping the
    // viewing direction (+Z from the target when eye and target coincide). A scene camera number becomes -1;
    // near only shrinks and far only grows to suit the box.
    void ZoomBoundingBox(SCamera &camera, const YOLTBOUNDINGBOX_TAG &box);
    // Turns the view towards vCentre at the same distance along the viewing direction; camera number -1.
    // Nothing changes when eye and target coincide.
    void CentreOn(SCamera &camera, const YOLTVec3 &vCentre);

    // The in-out step of one wheel notch: 5 x s, negated for a backward notch, truncated toward zero.
    int WheelStep(float fSensitivity, bool bBackward);
    // min(fov, 1.33 x fov x h / w): the field of view narrows on wide canvases. A canvas without area keeps fov.
    float EffectiveFOV(float fFOV, int nWidth, int nHeight);
    // The canvas width the split view allows: at most 1.5 x height (truncated).
    int SplitViewWidth(int nWidth, int nHeight);

    // First-person pointer wrap over one motion event.
    struct SPointerWrapIn
    {
        int nWidth, nHeight;         // the canvas
        int nRootX, nRootY;          // the canvas's position on the root window
        int nRootWidth, nRootHeight; // the root window
        int nX, nY;                  // the pointer in the canvas
        int nAnchorX, nAnchorY;      // the first-person anchor
    };
    struct SPointerWrapOut
    {
        int nX, nY;             // where the pointer is (moved there when bWarp)
        bool bWarp;             // the pointer must be moved to (nX, nY)
        int nTurnX, nTurnY;     // the deltas for RotateAboutCamera
        int nAnchorX, nAnchorY; // the new anchor
    };
    // Crossing a bound 2 pixels inside the canvas (kept on the screen that holds it) moves the pointer to the
    // opposite side and the anchor by the same span, so the jump does not turn the camera.
    SPointerWrapOut WrapPointer(const SPointerWrapIn &in);
}
