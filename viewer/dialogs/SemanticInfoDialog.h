// CSemanticInfoDialog: the non-modal window listing every uniform semantic the effect binder understands,
// with a one-line description each.
#pragma once

#include <fx.h>

// The window's title.
extern const char *const c_pszSemanticsTitle; // "Corvane Effect File - Uniform Semantics"

// The text is built once, in the constructor. Closing (its button, Return, or the window manager) tells the
// target with SEL_CLOSE and the message given, then deletes the window; the target must outlive it. The font
// is owned. GUI thread only.
class CSemanticInfoDialog : public FXTopWindow
{
    FXDECLARE(CSemanticInfoDialog)

protected:
    CSemanticInfoDialog() = default;

public:
    enum
    {
        ID_OK = FXTopWindow::ID_LAST,
        ID_LAST
    };

    CSemanticInfoDialog(FXApp *pApp, FXObject *pTarget, FXuint nMessage);
    ~CSemanticInfoDialog() override;

    void create() override;
    FXbool close(FXbool bNotify = false) override;

    FXText *GetText() const { return m_pText; }

    long onCmdOk(FXObject *, FXSelector, void *);

private:
    CSemanticInfoDialog(const CSemanticInfoDialog &) = delete;
    CSemanticInfoDialog &operator=(const CSemanticInfoDialog &) = delete;

    FXApp *m_pApp = nullptr;
    FXObject *m_pTarget = nullptr;
    FXuint m_nMessage = 0;
    FXFont *m_pFont = nullptr;
    FXText *m_pText = nullptr;
};
