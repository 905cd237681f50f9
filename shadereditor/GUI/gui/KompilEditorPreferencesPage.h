// The shader editor program's own preference page "General": session restore and middle-click closing.
#pragma once

#include "PreferencesPage.h"

// Reads both check boxes from the window's settings store (not owned) when built; CommitChanges writes them.
class CKompilEditorPreferencesPage : public CPreferencesPage
{
    FXDECLARE(CKompilEditorPreferencesPage)

protected:
    CKompilEditorPreferencesPage() = default;

public:
    CKompilEditorPreferencesPage(FXComposite *pParent, FXRegistry *pSettings);

    void CommitChanges() override;

    FXCheckButton *GetSessionCheck() const { return m_pSession; }
    FXCheckButton *GetMiddleCloseCheck() const { return m_pMiddleClose; }

private:
    FXRegistry *m_pSettings = nullptr;
    FXCheckButton *m_pSession = nullptr;
    FXCheckButton *m_pMiddleClose = nullptr;
};
