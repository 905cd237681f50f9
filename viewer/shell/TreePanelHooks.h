// The actions the scene and container tree panels hand on to other parts of the viewer: the container tree's
// matching item, the scene panel's zoom, the context menu, the data viewer, the editor, the texture tool, the
// material deletion, the light, camera and material dialogs, and an effect's files.
#pragma once

#include <fx.h>

#include <functional>
#include <vector>

class CTreeItem;

// Every hook may be empty: the panel then does nothing for that action. The controller fills them in when it
// connects the panels; tests fill them with recorders.
struct STreePanelHooks
{
    // ---- Scene tree ----
    // Shows the matching item of the container tree (a light, camera or material item).
    std::function<void(CTreeItem *)> showInContainerTree;
    // Fits the main scene panel's view to the selected object.
    std::function<void()> zoomSelected;
    // Opens the object data viewer on the selected object.
    std::function<void()> openObjectDataViewer;
    // Pops up the context menu of the selected mesh over the given window.
    std::function<void(FXObject *)> rightClickMenu;

    // ---- Container tree ----
    // Run the light, camera or material dialog on that index, modally.
    std::function<void(int)> lightDialog;
    std::function<void(int)> cameraDialog;
    std::function<void(int)> materialDialog;
    // Opens a file in the shader editor as that document type (-1: the editor chooses by extension).
    std::function<void(const FXString &, int)> openInEditor;
    // Runs the texture tool on a texture file (an absolute path).
    std::function<void(const FXString &)> openInTextureTool;
    // Deletes the material of the item.
    std::function<void(CTreeItem *)> deleteMaterial;
    // The vertex-shader, fragment-shader and texture files of a material's effect, as the renderer resolved
    // them (a file name alone lies in the model's folder); all empty without an effect-file effect.
    std::function<void(unsigned, std::vector<FXString> &, std::vector<FXString> &, std::vector<FXString> &)>
        effectDetails;
};
