// The viewer's view-state enumerations (rendering mode, layout, graphics API) and the names of its
// graphics back-end libraries.
#pragma once

#include <fx.h>

// Rendering mode of the scene panels.
enum ERenderMode
{
    eRenderModeDefault = 0,            // every object drawn with its effect
    eRenderModeWireframe = 1,          // effects drawn as wireframe
    eRenderModeWireframeNoEffects = 2, // wireframe without effects
    eRenderModeNoEffects = 3,          // solid without effects
    eRenderModeDepthComplexity = 4     // depth-complexity view
};

// Layout of the main window.
enum EViewMode
{
    eViewModeScene = 0,          // scene tab of the tab book
    eViewModeEditor = 1,         // editor tab of the tab book
    eViewModeSceneAndEditor = 2, // scene and editor in a split window
    eViewModeFloatingScene = 3,  // scene in a floating window
    eViewModeFloatingWindows = 4 // scene and editor in floating windows
};

// Graphics API chosen at start-up; the setting "API" holds its name.
enum EAPIType
{
    eAPIOGLES2 = 0, // "OGLES2": OpenGL ES 2.0 (shaders)
    eAPIOGLES1 = 1, // "OGLES1": OpenGL ES 1.x (fixed function, no effect files)
    eAPIOGL = 2,    // "OGL": OpenGL
    eAPIDX9 = 3,    // "DX9": Direct3D 9
    eAPIDX10 = 4    // "DX10": Direct3D 10
};

// The API of a name, compared whole and case-sensitively; a name outside the table gives eAPIOGLES2.
EAPIType GetAPITypeFromName(const FX::FXString &sName);

// Back-end libraries of the OpenGL family, of Direct3D 9 and of Direct3D 10.
extern const char *const c_aDllNames[3];
