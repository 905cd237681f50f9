// What the viewer's scene model and settings need of the application controller. The application
// shell's controller implements it; it owns the scene and the settings and spreads the change codes.
#pragma once

#include <fx.h>

#include "Scene.h"
#include "ScenePanelCamera.h"
#include "TovanTypes.h"

class CTovanData;

class TovanController
{
public:
    virtual ~TovanController() = default;

    // Passes a change code to every panel that shows the scene (for eUpdateReload after saving the
    // shader editor's tabs). The scene and the settings call it after every change.
    virtual void HandleUpdate(CScene::eUpdateType eUpdate) = 0;
    // The settings; never null while a scene exists.
    virtual CTovanData *GetTovanData() = 0;
    // The current scene, or null.
    virtual CScene *GetScene() = 0;
    virtual FX::FXApp *GetApp() = 0;
    // The layout the user last chose in the main window.
    virtual EViewMode GetViewMode() = 0;
    // The API chosen at start-up.
    virtual EAPIType GetAPIType() = 0;
    // The main window's scene panel, or null while there is none.
    virtual CScenePanelCamera *GetMainScenePanel() = 0;
    // Records the current time as the animation start and arms the animation timer.
    virtual void Play() = 0;
    // The animation stops at the next tick.
    virtual void Pause() = 0;
};
