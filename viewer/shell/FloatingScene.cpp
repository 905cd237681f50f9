// The floating scene and editor windows.
#include "FloatingScene.h"

#include "ShaderEditor.h"
#include "TovanAppController.h"
#include "TovanWindow.h"

#include <fxkeys.h>

// Turns key presses in a floating window into commands for the main window, the editor's undo list
// or its text. The constructor walks the shortcut table, resolves each row's target once and
// registers an accelerator whose message id encodes the row. onCmdShortcut turns the id back into
// the row, asks the target through IsCommandEnabled and only then sends the command. F3 goes its
// own way as a hot key and reaches the editor together with the key event. On closing, the
// geometry is stored and the controller's pointer cleared before the window is destroyed.
FXDEFMAP(FloatingScene)
FloatingSceneMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, FXWindow::ID_HOTKEY, FloatingScene::onCmdHotKey),
    FXMAPFUNCS(SEL_COMMAND, FloatingScene::ID_SHORTCUT, FloatingScene::ID_SHORTCUT_LAST, FloatingScene::onCmdShortcut),
};

FXIMPLEMENT(FloatingScene, FXMainWindow, FloatingSceneMap, ARRAYNUMBER(FloatingSceneMap))

namespace
{
    // Records whether an update handler disabled its sender.
    class CUpdateProbe : public FXObject
    {
    public:
        // Update handlers answer by sending ID_ENABLE or ID_DISABLE back to the sender, so the
        // last of these decides. Other answers, such as a check mark, are accepted and ignored.
        long handle(FXObject *, FXSelector sel, void *) override
        {
            if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == FXWindow::ID_DISABLE)
                m_bDisabled = true;
            if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == FXWindow::ID_ENABLE)
                m_bDisabled = false;
            return 1;
        }
        // Starts as enabled, so a target without an update handler for the id still gets the
        // command.
        bool m_bDisabled = false;
    };

    enum class ETarget
    {
        MainWindow,
        UndoList,
        Text,
        Editor
    };

    struct SShortcutRow
    {
        const char *pszKeys;
        ETarget eTarget;
        FXSelector nId;
    };

    // The main window's shortcuts; Ctrl-Q quits, as in the main window.
    const SShortcutRow kShortcuts[] = {
        {"Ctrl-O", ETarget::MainWindow, YOLTovanWindow::ID_FILE_OPEN},
        {"Ctrl-S", ETarget::MainWindow, YOLTovanWindow::ID_FILE_SAVE},
        {"Ctrl-R", ETarget::MainWindow, YOLTovanWindow::ID_FILE_RELOAD},
        {"Ctrl-Q", ETarget::MainWindow, FXTopWindow::ID_CLOSE},
        {"Ctrl-Z", ETarget::UndoList, FXUndoList::ID_UNDO},
        {"Ctrl-Y", ETarget::UndoList, FXUndoList::ID_REDO},
        {"Ctrl-X", ETarget::Text, FXText::ID_CUT_SEL},
        {"Ctrl-C", ETarget::Text, FXText::ID_COPY_SEL},
        {"Ctrl-V", ETarget::Text, FXText::ID_PASTE_SEL},
        {"Del", ETarget::Text, FXText::ID_DELETE_SEL},
        {"Ctrl-A", ETarget::Text, FXText::ID_SELECT_ALL},
        {"Ctrl-F", ETarget::Editor, CShaderEditor::ID_SEARCH_BAR},
        {"Q", ETarget::MainWindow, YOLTovanWindow::ID_MOUSE_SELECT},
        {"W", ETarget::MainWindow, YOLTovanWindow::ID_MOUSE_PAN},
        {"E", ETarget::MainWindow, YOLTovanWindow::ID_MOUSE_ROTATE},
        {"R", ETarget::MainWindow, YOLTovanWindow::ID_MOUSE_ZOOM},
        {"T", ETarget::MainWindow, YOLTovanWindow::ID_MOUSE_FPS},
        {"P", ETarget::MainWindow, YOLTovanWindow::ID_PLAY_PAUSE},
        {"Ctrl-M", ETarget::MainWindow, YOLTovanWindow::ID_ADD_MATERIAL},
        {"Ctrl-Delete", ETarget::MainWindow, YOLTovanWindow::ID_DELETE_MATERIAL},
        {"F5", ETarget::MainWindow, YOLTovanWindow::ID_APPLY_SHADERS},
        {"F11", ETarget::MainWindow, YOLTovanWindow::ID_SCREENSHOT},
        {"Shift-F1", ETarget::MainWindow, YOLTovanWindow::ID_VIEW_SCENE},
        {"Shift-F2", ETarget::MainWindow, YOLTovanWindow::ID_VIEW_EDITOR},
        {"Shift-F3", ETarget::MainWindow, YOLTovanWindow::ID_VIEW_FLOATING_SCENE},
        {"Shift-F4", ETarget::MainWindow, YOLTovanWindow::ID_VIEW_FLOATING_WINDOWS},
        {"Shift-F5", ETarget::MainWindow, YOLTovanWindow::ID_VIEW_SPLIT},
        {"F12", ETarget::MainWindow, YOLTovanWindow::ID_SHOW_SEMANTICS},
    };
    // ID_SHORTCUT to ID_SHORTCUT_LAST covers 65 ids. A 66th row would get an id outside the
    // message map's range, and its key would do nothing.
    static_assert(sizeof(kShortcuts) / sizeof(kShortcuts[0]) <=
                      FloatingScene::ID_SHORTCUT_LAST - FloatingScene::ID_SHORTCUT + 1,
                  "one message id per shortcut");
}

bool IsCommandEnabled(FXObject *pTarget, FXSelector nId)
{
    CUpdateProbe probe;
    // The probe lives on the stack, so the answer has to arrive during this call. pTarget must not
    // be null.
    pTarget->handle(&probe, FXSEL(SEL_UPDATE, nId), nullptr);
    return !probe.m_bDisabled;
}

void StoreFloatingGeometry(CTovanData *pData, uint32_t nKind, bool bMaximized, bool bMinimized, int nWidth, int nHeight,
                           int nX, int nY)
{
    // The current size of a maximized or minimized window is not the one to restore. Closing at
    // 1920x1080 while maximized sets the flag and leaves an earlier 800x600 in the settings.
    const bool bNormal = !bMaximized && !bMinimized;
    if (nKind == FloatingScene::kSceneWindow)
    {
        pData->SetSceneWindowMaximized(bMaximized);
        if (bNormal)
            pData->SetSceneWindowSize(nWidth, nHeight, nX, nY);
    }
    else
    {
        pData->SetEditorWindowMaximized(bMaximized);
        if (bNormal)
            pData->SetEditorWindowSize(nWidth, nHeight, nX, nY);
    }
}

FloatingScene::FloatingScene(CTovanAppController *pController, const FXString &sTitle, FXIcon *pIcon, uint32_t nKind)
    : FXMainWindow(pController->GetApp(), sTitle, pIcon, nullptr, DECOR_ALL, 0, 0, 800, 600, 0, 0, 0, 0, 0, 0),
      m_pMainWindow(pController->GetTovanWindow()), m_pShaderEditor(pController->GetShaderEditor()), m_nKind(nKind),
      m_pController(pController), m_pTovanData(pController->GetTovanData())
{
    for (const SShortcutRow &row : kShortcuts)
    {
        FXObject *pTarget = m_pMainWindow;
        // Without an editor, the undo and text rows keep the main window as target, while the
        // search row gets null, which onCmdShortcut skips. Targets are not looked up again, so
        // they must live as long as this window can receive keys.
        if (m_pShaderEditor && row.eTarget == ETarget::UndoList)
            pTarget = m_pShaderEditor->GetUndoListTarget();
        else if (m_pShaderEditor && row.eTarget == ETarget::Text)
            pTarget = m_pShaderEditor->GetTextTarget();
        else if (row.eTarget == ETarget::Editor)
            pTarget = m_pShaderEditor;
        // Taken before push_back so that id and index agree: the third row, Ctrl-R, gets
        // ID_SHORTCUT + 2 and lands at index 2.
        const FXSelector nOwnId = FXSelector(ID_SHORTCUT + m_vShortcuts.size());
        m_vShortcuts.push_back({pTarget, row.nId});
        getAccelTable()->addAccel(parseAccel(row.pszKeys), this, FXSEL(SEL_COMMAND, nOwnId), 0);
    }
    addHotKey(KEY_F3);
}

void FloatingScene::create()
{
    FXMainWindow::create();
    show();
}

FXbool FloatingScene::close(FXbool bNotify)
{
    StoreFloatingGeometry(m_pTovanData, m_nKind, isMaximized(), isMinimized(), getWidth(), getHeight(), getX(), getY());
    const bool bScene = m_nKind == kSceneWindow;
    if (bNotify)
        m_pController->handle(
            this,
            FXSEL(SEL_CLOSE, bScene ? CTovanAppController::ID_FLOATING_SCENE : CTovanAppController::ID_FLOATING_EDITOR),
            nullptr);
    // Cleared with or without bNotify, because the base class's close destroys the window and the
    // controller would keep a dangling pointer. No member may be used after that call.
    if (bScene)
        m_pController->SetFloatingScene(nullptr);
    else
        m_pController->SetFloatingEditor(nullptr);
    return FXMainWindow::close(true);
}

long FloatingScene::onCmdHotKey(FXObject *, FXSelector, void *pData)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(pData);
    if (pEvent && pEvent->code == KEY_F3 && m_pShaderEditor)
        m_pShaderEditor->handle(this, FXSEL(SEL_KEYPRESS, FXWindow::ID_HOTKEY), pData);
    return 1;
}

long FloatingScene::onCmdShortcut(FXObject *, FXSelector sel, void *)
{
    const size_t nRow = FXSELID(sel) - ID_SHORTCUT;
    // The message map accepts the whole id range, including ids beyond the last row of the table.
    if (nRow >= m_vShortcuts.size())
        return 1;
    // A copy, because the command may close this window and destroy the vector with it.
    const SShortcut shortcut = m_vShortcuts[nRow];
    if (shortcut.pTarget && IsCommandEnabled(shortcut.pTarget, shortcut.nId))
        shortcut.pTarget->handle(this, FXSEL(SEL_COMMAND, shortcut.nId), nullptr);
    return 1;
}
