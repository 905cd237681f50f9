// The entry points with which the viewer's shell opens the scene dialogs: each builds its dialog on the stack,
// runs it modally and reports whether the user accepted.
#pragma once

#include <fx.h>

#include "OutputController.h"
#include "Scene.h"

namespace SceneDialogs
{
    // The light dialog for light nLight (a double click in the container tree); false for an index outside the
    // lights.
    bool EditLight(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nLight);
    // The camera dialog for camera nCamera (a double click in the container tree); false for an index past the
    // cameras.
    bool EditCamera(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nCamera);
    // "Current View Properties": the main scene panel leaves any model camera for its free view, then the camera
    // dialog edits that view.
    bool EditCurrentView(FXWindow *pOwner, CScene *pScene, COutputController *pOutput);
    // The material dialog for material nMaterial (a double click in the container tree, or a missing file of the
    // material after opening a model file); false for an index outside the materials.
    bool EditMaterial(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nMaterial);
    // "Assign Material" for mesh nMesh (the scene tree's selected mesh, or 0).
    bool AssignMaterial(FXWindow *pOwner, CScene *pScene, int nMesh);
    // "Add Material": true when a material was added (it is the last one).
    bool AddMaterial(FXComposite *pOwner, CScene *pScene, COutputController *pOutput);
}
