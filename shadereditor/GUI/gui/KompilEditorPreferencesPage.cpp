// The "General" preference page of the shader editor program.
#include "KompilEditorPreferencesPage.h"

#include "KompilEditorSettings.h"

// Copies two settings into check boxes when the page is built and back again when the page is
// committed. The boxes have no message target, so toggling one changes nothing in the store until
// CommitChanges runs.
FXIMPLEMENT(CKompilEditorPreferencesPage, CPreferencesPage, nullptr, 0)

using namespace KompilEditorSettings;

CKompilEditorPreferencesPage::CKompilEditorPreferencesPage(FXComposite *pParent, FXRegistry *pSettings)
    : CPreferencesPage(pParent), m_pSettings(pSettings)
{
    constexpr FXint kMargin = 2;
    m_pSession =
        new FXCheckButton(this, "Save session on exit and load on start", nullptr, 0,
                          CHECKBUTTON_NORMAL | LAYOUT_SIDE_TOP, 0, 0, 0, 0, kMargin, kMargin, kMargin, kMargin);
    m_pMiddleClose =
        new FXCheckButton(this, "Close tabs with middle mouse button", nullptr, 0, CHECKBUTTON_NORMAL | LAYOUT_SIDE_TOP,
                          0, 0, 0, 0, kMargin, kMargin, kMargin, kMargin);
    // A store without the entry gives false, so both options start switched off.
    m_pSession->setCheck(m_pSettings->readBoolEntry(kGeneral, kOpenLastSession, false));
    m_pMiddleClose->setCheck(m_pSettings->readBoolEntry(kGeneral, kMiddleClose, false));
}

void CKompilEditorPreferencesPage::CommitChanges()
{
    // A check state in FOX can also be MAYBE; comparing with TRUE stores that as false.
    // CommitChanges itself does not write the store to disk.
    m_pSettings->writeBoolEntry(kGeneral, kOpenLastSession, m_pSession->getCheck() == TRUE);
    m_pSettings->writeBoolEntry(kGeneral, kMiddleClose, m_pMiddleClose->getCheck() == TRUE);
}
