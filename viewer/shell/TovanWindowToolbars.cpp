// The main window's three tool bars: model file, materials, preferences and shaders; scene navigation, camera
// and animation; editor tabs, clipboard, find, undo and background compile.
#include "TovanWindow.h"

#include "SceneToolbarControls.h"
#include "ShaderEditor.h"
#include "ToolbarButton.h"
#include "TovanAppController.h"
#include "TovanIcons.h"

namespace
{
    // Entries of the shared icon arrays (triples: normal, hot, disabled).
    enum ECommonIcon
    {
        // Each value is the index of the normal picture in its triple, so all are multiples of
        // three: eCopy = 6 means 6 is normal, 7 hot and 8 disabled. Callers pass the address of
        // that first entry, as in &pp[eCopy], and an index off by one would mix the pictures of
        // two icons.
        eCopy = 6,
        eCut = 9,
        eDel = 12,
        eFile = 18,
        ePaste = 21,
        eGo = 24,
        eRefresh = 27,
        eDiskette = 30,
        eBinoculars = 33,
        eBack = 36,
        eSaveAll = 39,
        eConfig = 45,
        eBackComp = 60
    };

    constexpr FXint kButtonPad = 2;

    using SceneToolbarControls::Button;
    using SceneToolbarControls::Icons;
    using SceneToolbarControls::Separator;

    // FOX takes the text after a tab in a label as the tooltip, so the leading tab leaves the
    // button without a caption. The tab is made an FXString first because two plain C strings
    // cannot be joined with +. The bar owns the new button as its child, so no pointer is kept.
    void Toggle(FXToolBar *pBar, const char *pszTip, FXIcon **ppIcons, FXObject *pTarget, FXSelector id)
    {
        new CToolbarToggleButton(pBar, FXString("\t") + pszTip, ppIcons, pTarget, id, FRAME_RAISED, 0, 0, 0, 0,
                                 kButtonPad, kButtonPad, kButtonPad, kButtonPad);
    }
}

// Builds an empty bar that can be dragged off its dock site. The shell is the floating window that
// takes the bar while it is undocked, and the grip sends its drag messages to the bar itself.
// LAYOUT_DOCK_NEXT starts a new row for the bar instead of joining the previous one.
FXToolBar *YOLTovanWindow::CreateToolbar(FXComposite *pDockSite)
{
    auto *pShell = new FXToolBarShell(this, FRAME_RAISED, 0, 0, 0, 0, 4, 4);
    auto *pBar = new FXToolBar(pDockSite, pShell, LAYOUT_DOCK_NEXT | LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
    new FXToolBarGrip(pBar, pBar, FXToolBar::ID_TOOLBARGRIP, TOOLBARGRIP_SINGLE);
    return pBar;
}

// Controls are laid out in the order they are created, so moving a line moves its button. The flag
// picks one of two icon arrays, and the same indexes serve both.
void YOLTovanWindow::CreateMainToolbar(FXComposite *pDockSite, bool bLargeIcons)
{
    FXIcon **pp = Icons(bLargeIcons);
    FXToolBar *pBar = m_pMainToolbar = CreateToolbar(pDockSite);
    Button(pBar, "Open Mek File", &pp[TovanIcons::eFile], this, ID_FILE_OPEN);
    Button(pBar, "Close Mek File", &pp[TovanIcons::eDel], this, ID_FILE_CLOSE);
    Button(pBar, "Save Mek File", &pp[TovanIcons::eDiskette], this, ID_FILE_SAVE);
    // Plain names such as eRefresh come from the enum above, the others from TovanIcons; both
    // index the same array.
    Button(pBar, "Reload Mek File", &pp[eRefresh], this, ID_FILE_RELOAD);
    Separator(pBar);
    Button(pBar, "Add Material", &pp[TovanIcons::eMaskAdd], this, ID_ADD_MATERIAL);
    Button(pBar, "Delete Material", &pp[TovanIcons::eMaskClose], this, ID_DELETE_MATERIAL);
    Button(pBar, "Assign Material", &pp[TovanIcons::eMaskOk], this, ID_ASSIGN_MATERIAL);
    Separator(pBar);
    Button(pBar, "Preferences", &pp[eConfig], this, ID_PREFERENCES);
    Separator(pBar);
    Button(pBar, "Apply Shaders", &pp[TovanIcons::eCompile], this, ID_APPLY_SHADERS);
}

void YOLTovanWindow::CreateSceneToolbar(FXComposite *pDockSite, bool bLargeIcons)
{
    FXIcon **pp = Icons(bLargeIcons);
    FXToolBar *pBar = m_pSceneToolbar = CreateToolbar(pDockSite);
    Button(pBar, "Fit Selected", &pp[TovanIcons::eFit], this, ID_FIT_SELECTED);
    Button(pBar, "Fit All", &pp[TovanIcons::eFitAll], this, ID_FIT_ALL);
    Separator(pBar);
    Button(pBar, "Select", &pp[TovanIcons::eSelect], this, ID_MOUSE_SELECT);
    Button(pBar, "Pan", &pp[TovanIcons::ePan], this, ID_MOUSE_PAN);
    Button(pBar, "Rotate", &pp[TovanIcons::eRotate], this, ID_MOUSE_ROTATE);
    Button(pBar, "Zoom", &pp[TovanIcons::eZoom], this, ID_MOUSE_ZOOM);
    Button(pBar, "FPS Navigation", &pp[TovanIcons::eLocation], this, ID_MOUSE_FPS);
    Separator(pBar);
    // The list starts without entries, as none are added here.
    new FXListBox(pBar, this, ID_CAMERA_BOX, FRAME_SUNKEN | LAYOUT_CENTER_Y, 0, 0, 0, 0, kButtonPad, kButtonPad,
                  kButtonPad, kButtonPad);
    Separator(pBar);
    Button(pBar, "Play", &pp[TovanIcons::ePlay], this, ID_PLAY_PAUSE);
    // LAYOUT_FIX_WIDTH makes the 100 count as the width in pixels; without that flag FOX would use
    // the slider's default width.
    new FXSlider(pBar, this, ID_ANIMATION_SLIDER, SLIDER_HORIZONTAL | LAYOUT_FIX_WIDTH | LAYOUT_CENTER_Y, 0, 0, 100, 0,
                 0, 0, 0, 0);
    // The 7 is a width in text columns, not pixels, so the real width follows the font.
    new FXTextField(pBar, 7, this, ID_ANIMATION_TIME_BOX, FRAME_SUNKEN | LAYOUT_CENTER_Y, 0, 0, 0, 0, kButtonPad,
                    kButtonPad, kButtonPad, kButtonPad);
}

// Most of these controls send to objects of the shader editor instead of this window. Their target
// pointers are fetched once, here, so the controller and its editor must exist before this runs.
void YOLTovanWindow::CreateEditorToolbar(FXComposite *pDockSite, bool bLargeIcons)
{
    FXIcon **pp = Icons(bLargeIcons);
    CShaderEditor *pEditor = m_pController->GetShaderEditor();
    FXToolBar *pBar = m_pEditorToolbar = CreateToolbar(pDockSite);
    Button(pBar, "Open shader", &pp[eFile], this, ID_EDITOR_OPEN);
    Button(pBar, "Close current tab", &pp[eDel], this, ID_EDITOR_CLOSE);
    Button(pBar, "Save current tab", &pp[eDiskette], this, ID_EDITOR_SAVE);
    Button(pBar, "Save all open tabs", &pp[eSaveAll], this, ID_EDITOR_SAVE_ALL);
    new FXSeparator(pBar, SEPARATOR_GROOVE);
    // BUTTON_AUTOGRAY grays a button whenever its target does not handle the update message, so
    // these three need no enabling code here.
    Button(pBar, "Cut", &pp[eCut], pEditor->GetTextTarget(), FXText::ID_CUT_SEL, BUTTON_AUTOGRAY);
    Button(pBar, "Copy", &pp[eCopy], pEditor->GetTextTarget(), FXText::ID_COPY_SEL, BUTTON_AUTOGRAY);
    Button(pBar, "Paste", &pp[ePaste], pEditor->GetTextTarget(), FXText::ID_PASTE_SEL, BUTTON_AUTOGRAY);
    new FXSeparator(pBar, SEPARATOR_GROOVE);
    Toggle(pBar, "Find", &pp[eBinoculars], pEditor, CShaderEditor::ID_TOGGLE_SEARCH_BAR);
    new FXSeparator(pBar, SEPARATOR_GROOVE);
    // The ids are FXUndoList's own, so the target has to be an undo list or pass these messages on
    // to one.
    Button(pBar, "Undo", &pp[eBack], pEditor->GetUndoListTarget(), FXUndoList::ID_UNDO, BUTTON_AUTOGRAY);
    Button(pBar, "Redo", &pp[eGo], pEditor->GetUndoListTarget(), FXUndoList::ID_REDO, BUTTON_AUTOGRAY);
    new FXSeparator(pBar, SEPARATOR_GROOVE);
    Toggle(pBar, "Generate cycle counts in background", &pp[eBackComp], pEditor->GetTabPageTarget(),
           CShaderTabPage::ID_TOGGLE_BG_COMPILE);
}
