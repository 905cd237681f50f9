// Records the renderer hands to the graphics back end and to every effect call: the per-frame and per-object
// matrices and values, and a scene panel's mouse state.
#pragma once
#include <cstdint>

#include "SceneRecords.h"
#include "YOLTMathClasses.h"

// A scene panel's mouse state, filled by the panel and only read by the renderer and the effects.
struct SMouseData
{
    bool bLeftDown;
    bool bRightDown;
    int nX; // last pointer position in canvas pixels
    int nY;
    int nLeftDownTime; // milliseconds since the animation start when the button went down; 0 while it is up
    int nRightDownTime;
};

// Kept on the renderer's stack for one frame. Matrices are column-major (translation in elements 12 to 14);
// in YOLTMat4's product B * A applies A first.
struct SMatrixData
{
    YOLTMat4 mWorld; // the object being drawn
    YOLTMat4 mView;
    YOLTMat4 mProjection;
    YOLTMat4 mWorldView;      // world, then view
    YOLTMat4 mViewProjection; // mProjection * mView
    unsigned nObject;         // the object being drawn
    const SCamera *pCamera;   // this frame's camera
    int nWidth;               // viewport in pixels
    int nHeight;
    uint32_t nTime;     // milliseconds since the settings' animation start, wrapping at 2^32
    uint32_t nLastTime; // nTime of this renderer's previous frame; 0 for the first
    const SMouseData *pMouse;
    float fRandom; // the scene's random number of the object being drawn
};
