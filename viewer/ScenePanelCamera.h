// The camera of a scene panel as the scene and the settings reach it: the main panel's camera is the
// "current camera" of the viewer. The scene panel of the application shell implements it.
#pragma once

#include "SceneRecords.h"

class CScenePanelCamera
{
public:
    virtual ~CScenePanelCamera() = default;

    // A copy of the panel's camera, every field included.
    virtual SCamera GetCamera() const = 0;
    // Copies field of view, near, far, effective field of view, eye, target and up into the panel's camera
    // and makes it the free view (camera index -1).
    virtual void SetCamera(const SCamera *pCamera) = 0;
    // The scene camera the panel follows from its next paint; -1 the free view.
    virtual void SetCameraNumber(int nCamera) = 0;
};
