// Value records that travel between the scene, the scene panels, the renderer and the dialogs:
// cameras, lights, blend presets, material extensions and per-object bounding data.
#pragma once

#include <fx.h>

#include "YOLTModelMEK.h"

// A camera as the scene and the scene panels pass it on.
struct SCamera
{
    int nIndex;             // the scene camera shown; any negative value is the free view (-2: fit the selection)
    float fFOV;             // field of view, radians
    float fNear;            // near distance
    float fFar;             // far distance
    float fEffectiveFOV;    // set by the scene panel at each paint; the scene does not fill it
    YOLTVec3 vFrom;         // eye position
    YOLTVec3 vTo;           // target point
    YOLTVec3 vUp;           // up vector
    bool bAnimatedFOV;      // the camera has a per-frame field of view
    bool bAnimatedPosition; // its node has per-frame position or matrix keys
};

// A light as the scene passes it to the effects and the dialogs.
struct SLight
{
    YOLTVec3 vColour;
    EMEKLight eType;
    YOLTVec4 vPosition;  // w 1; (0, 0, 0, 0) for a directional light
    YOLTVec4 vDirection; // w 0; (0, 0, 0, 0) for a point light
    bool bAnimated;      // the light's node has any animation flag set
    float fConstantAttenuation;
    float fLinearAttenuation;
    float fQuadraticAttenuation;
    float fFalloffAngle;
    float fFalloffExponent;
};

// A material's blend preset. It is not stored in the model file: a loaded material with blending on
// gets eBlendModeCustom, one without eBlendModeDisable.
enum EBlendMode
{
    eBlendModeDisable = 0,
    eBlendModeTranslucent = 1,
    eBlendModeAdditive = 2,
    eBlendModeModulate = 3,
    eBlendModeCustom = 4
};

// Full paths the viewer opens for one material; the model file keeps only file names.
struct CMaterialExtensions
{
    FX::FXString sEffectFile;  // the effect file; empty when the material has none
    FX::FXString sTextureFile; // the texture when the material has no effect file; empty otherwise
};

// Per-object bounding data in world space, for the effects' bounding semantics and the light queries.
struct SBoundingBoxData
{
    float vBoxSize[3];   // extent of the transformed box along x, y, z
    float fSphereRadius; // distance from the centre of the transformed corners to the first one
};

// Shown by the material dialogs when an effect file or texture lies in another directory than the model.
extern const char *const c_differentDirectoryWarning;
