// What the viewer's controller needs of a scene panel: the window that takes the change codes, its cursor and
// first-person navigation, besides the camera access of the scene model. The scene panel implements it.
#pragma once

#include "ScenePanelCamera.h"

#include <fx.h>

class CShellScenePanel : public CScenePanelCamera
{
public:
    // The object that receives the change codes as SEL_UPDATE messages whose id is the code.
    virtual FXObject *GetUpdateReceiver() = 0;
    // Shows pCursor as the panel's normal and drag cursor (not owned).
    virtual void SetCursor(FXCursor *pCursor) = 0;
    // Starts and ends first-person navigation.
    virtual void SetQuakeMode() = 0;
    virtual void ExitQuakeMode() = 0;
};
