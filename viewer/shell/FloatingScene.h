// The top-level window that holds the scene area (view modes 3 and 4) or the editor area (mode 4): it offers the
// main window's shortcuts, keeps its geometry in the viewer's settings and tells the controller when the user
// closes it.
#pragma once

#include <fx.h>

#include <cstdint>
#include <vector>

class CShaderEditor;
class CTovanAppController;
class CTovanData;

// Made and closed by the controller; a closed window destroys itself (it has no toolkit target). A shortcut is
// passed on only when its target's update handler would leave the command enabled, as a menu entry would.
class FloatingScene : public FXMainWindow
{
    FXDECLARE(FloatingScene)

protected:
    FloatingScene() = default;

public:
    static constexpr uint32_t kSceneWindow = 124;
    static constexpr uint32_t kEditorWindow = 125;

    enum
    {
        ID_SHORTCUT = FXMainWindow::ID_LAST, // + the shortcut's row in the table
        ID_SHORTCUT_LAST = ID_SHORTCUT + 64,
        ID_LAST
    };

    FloatingScene(CTovanAppController *pController, const FXString &sTitle, FXIcon *pIcon, uint32_t nKind);

    // Creates the window and shows it.
    void create() override;
    // Stores the geometry (size and position only when neither maximized nor minimized), informs the controller
    // with SEL_CLOSE when bNotify, clears the controller's field and destroys the window.
    FXbool close(FXbool bNotify = false) override;

    uint32_t GetKind() const { return m_nKind; }

    long onCmdHotKey(FXObject *, FXSelector, void *);
    long onCmdShortcut(FXObject *, FXSelector, void *);

private:
    FloatingScene(const FloatingScene &) = delete;
    FloatingScene &operator=(const FloatingScene &) = delete;

    struct SShortcut
    {
        FXObject *pTarget;
        FXSelector nId;
    };

    FXObject *m_pMainWindow = nullptr;
    CShaderEditor *m_pShaderEditor = nullptr;
    uint32_t m_nKind = kSceneWindow;
    CTovanAppController *m_pController = nullptr;
    CTovanData *m_pTovanData = nullptr;
    std::vector<SShortcut> m_vShortcuts;
};

// What a closing floating window stores: the maximized flag always, the geometry only for a window that is
// neither maximized nor minimized.
void StoreFloatingGeometry(CTovanData *pData, uint32_t nKind, bool bMaximized, bool bMinimized, int nWidth, int nHeight,
                           int nX, int nY);

// True when the target's update handler for nId would leave its command enabled: it is sent SEL_UPDATE with a
// probe as sender, and only an ID_DISABLE answer counts as disabled.
bool IsCommandEnabled(FXObject *pTarget, FXSelector nId);
