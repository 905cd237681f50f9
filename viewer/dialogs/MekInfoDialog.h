// CMekInfoDialog: the non-modal "Mek Info" window summarising the open model file: counts of nodes,
// materials, animation and geometry, and one table row per mesh node.
#pragma once

#include <fx.h>

class CScene;

// Built once from the scene in the constructor; it is not refreshed. It deletes itself when closed (by its
// button or the window manager) after telling its target with SEL_CLOSE and the message given; the target
// must outlive it. GUI thread only.
class CMekInfoDialog : public FXTopWindow
{
    FXDECLARE(CMekInfoDialog)

protected:
    CMekInfoDialog() = default;

public:
    enum
    {
        ID_CLOSE_BUTTON = FXTopWindow::ID_LAST,
        ID_SUMMARY_TABLE,
        ID_LAST
    };

    // pIcon is the title-bar icon (not owned; may be null).
    CMekInfoDialog(FXApp *pApp, FXObject *pTarget, FXuint nMessage, CScene *pScene, FXIcon *pIcon = nullptr);

    // Creates the window and shows it centred on the screen.
    void create() override;
    // Tells the target (SEL_CLOSE, the message), then closes; the window is deleted.
    FXbool close(FXbool bNotify = false) override;

    FXTable *GetTable() const { return m_pTable; }

    long onCmdOk(FXObject *, FXSelector, void *);
    long onCmdTableDoubleClick(FXObject *, FXSelector, void *);

private:
    CMekInfoDialog(const CMekInfoDialog &) = delete;
    CMekInfoDialog &operator=(const CMekInfoDialog &) = delete;

    FXApp *m_pApp = nullptr;
    FXObject *m_pTarget = nullptr;
    FXuint m_nMessage = 0;
    CScene *m_pScene = nullptr;
    FXTable *m_pTable = nullptr;
};
