// What the viewer's controller and main window need of a scene panel: the window that takes the change codes, its
// cursor, first-person navigation, fitting, screenshots, renderer rebuilds and object visibility, besides the
// camera access of the scene model. The scene panel implements it.
#pragma once

#include "ScenePanelCamera.h"

#include <fx.h>

#include <vector>

class CShellScenePanel : public CScenePanelCamera
{
public:
    // Message ids of the panel: its canvas, and the context menu's "Fit to screen" entry (target: the panel's
    // update receiver).
    enum
    {
        ID_CANVAS = 54,
        ID_ZOOM_SELECTED = 55
    };

    // The object that receives the change codes as SEL_UPDATE messages whose id is the code.
    virtual FXObject *GetUpdateReceiver() = 0;
    // Shows pCursor as the panel's normal and drag cursor (not owned).
    virtual void SetCursor(FXCursor *pCursor) = 0;
    // Starts and ends first-person navigation.
    virtual void SetQuakeMode() = 0;
    virtual void ExitQuakeMode() = 0;

    // The operations below do nothing by default, so that stand-ins override only what they record.

    // Fit the whole scene; fit the selected object (the whole scene when nothing is selected); turn the view
    // towards the selected object at the same distance (nothing when nothing is selected). Each repaints.
    virtual void ZoomAll() {}
    virtual void ZoomSelected() {}
    virtual void CentreSelected() {}

    // Draws a frame now when the renderer is ready (a pending repaint included).
    virtual void PaintNow() {}
    // Saves the current frame to the file named sFile, as PNG or BMP by its extension (ScreenshotFile::FormatOf;
    // relative names are taken from the working folder). False, with the reason in the status line and no file
    // written, when there is no frame, no such format or no file.
    virtual bool SaveScreenshot(const FXString & /*sFile*/) { return false; }
    // Saves to the first free name screenshot0000.bmp ... in the model file's folder; false as above.
    virtual bool SaveScreenshot() { return false; }
    // Creates the renderer again and paints once (after shader edits); a failure shows one "Error" box.
    virtual void ReloadRenderer() {}
    // The files of material nMaterial's effect, as the renderer's GetShaderEffectDetails lists them (vertex
    // shaders, fragment shaders, textures); the lists are left alone without a renderer.
    virtual void GetShaderEffectDetails(unsigned /*nMaterial*/, std::vector<FXString> * /*pVertexShaderFiles*/,
                                        std::vector<FXString> * /*pFragmentShaderFiles*/,
                                        std::vector<FXString> * /*pTextureFiles*/)
    {
    }

    // Object visibility (the renderer skips hidden objects; picking does not): hide or show object n, or show
    // only object n and turn the single-object view on. A number that is no object is ignored. None repaints.
    virtual void SetMeshNodeHidden(unsigned /*n*/) {}
    virtual void RemoveMeshNodeHidden(unsigned /*n*/) {}
    virtual void SetOneMeshNodeVisible(unsigned /*n*/) {}
};
