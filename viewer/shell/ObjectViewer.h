// CObjectViewer: a top-level window showing one mesh object of the open scene in its own scene panel (every
// other object hidden, its own renderer and camera), with a tool bar of fit, the shared mouse modes, play/pause,
// the animation slider and the frame field.
#pragma once

#include "FOXNumbers.h"

#include <fx.h>

class CScene;
class CScenePanel;
class CTovanAppController;

// Made by the controller while a scene is open and a mesh object is selected; the scene must outlive the window
// (the controller deletes its viewers before it closes a scene). The window belongs to the application: closing
// it tells the target (SEL_CLOSE with the message id) and destroys it. Mouse modes, play flag, selection and the
// current frame are the controller's and the settings', shared with the main window. GUI thread only.
class CObjectViewer : public FXTopWindow
{
    FXDECLARE(CObjectViewer)

protected:
    CObjectViewer() = default;

public:
    // Message ids of the tool bar's controls.
    enum
    {
        ID_SELECT = FXTopWindow::ID_LAST,
        ID_ZOOM_SELECTED,
        ID_PAN,
        ID_ROTATE,
        ID_ZOOM,
        ID_PLAY_PAUSE,
        ID_ANIMATION_TIME,
        ID_ANIMATION_TIME_BOX,
        ID_LAST
    };

    // The window's size and place before create centres it.
    static constexpr int kX = 50, kY = 50, kWidth = 400, kHeight = 300;

    // True when the controller's selection is a mesh object of its open scene: the only case a viewer is for.
    static bool CanShowSelected(CTovanAppController *pController);

    // Builds the window over the controller's scene, showing only the selected object, which must be a mesh
    // object (CanShowSelected). pTarget (not owned) receives SEL_CLOSE with nMessage as the window closes.
    CObjectViewer(FXObject *pTarget, FXuint nMessage, CTovanAppController *pController);
    ~CObjectViewer() override;

    // Creates the window and shows it centred on the screen.
    void create() override;
    // Tells the target, then closes and destroys the window.
    FXbool close(FXbool bNotify = false) override;

    CScenePanel *GetScenePanel() const { return m_pScenePanel; }
    // Builds the tool bar in the dock site, with 24-pixel icons when bLarge, else 16-pixel ones.
    void CreateSceneToolbar(FXDockSite *pDockSite, bool bLarge);

    long onCmdSelect(FXObject *, FXSelector, void *);
    long onUpdMouseMode(FXObject *, FXSelector, void *);
    long onCmdZoomSelected(FXObject *, FXSelector, void *);
    long onUpdZoomSelected(FXObject *, FXSelector, void *);
    long onCmdPan(FXObject *, FXSelector, void *);
    long onCmdRotate(FXObject *, FXSelector, void *);
    long onCmdInout(FXObject *, FXSelector, void *);
    long onCmdPlayPause(FXObject *, FXSelector, void *);
    long onUpdPlayPause(FXObject *, FXSelector, void *);
    long onUpdAnimationTime(FXObject *, FXSelector, void *);
    long onCmdAnimationTime(FXObject *, FXSelector, void *);
    long onUpdAnimationTimeBox(FXObject *, FXSelector, void *);
    long onCmdAnimationTimeBox(FXObject *, FXSelector, void *);

private:
    CObjectViewer(const CObjectViewer &) = delete;
    CObjectViewer &operator=(const CObjectViewer &) = delete;

    CScene *m_pScene = nullptr;
    FXObject *m_pTarget = nullptr;
    FXuint m_nMessage = 0;
    FXToolBar *m_pToolbar = nullptr;
    CTovanAppController *m_pController = nullptr;
    CScenePanel *m_pScenePanel = nullptr;
};

FOX_NUMBER(CObjectViewer::ID_SELECT, 60);
FOX_NUMBER(CObjectViewer::ID_ANIMATION_TIME_BOX, 67);
