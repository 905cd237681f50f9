// The interfaces between the preferences dialog and the components that have settings: a provider offers
// pages, a page shows settings and writes them back when the user confirms.
#include "PreferencesPage.h"

FXIMPLEMENT_ABSTRACT(CPreferencesPage, FXPacker, nullptr, 0)

CPreferencesPage::CPreferencesPage(FXComposite *pParent)
    : FXPacker(pParent, FRAME_RAISED | LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
}
