// The shared preferences window: one tab per page of every provider, OK commits every page in order.
#include "PreferencesDialog.h"

// Routes the OK button's ID_ACCEPT to this class before FXDialogBox sees it; without this entry OK
// would close the dialog and commit nothing. ID_CANCEL is not listed, so the base class handles
// it.
FXDEFMAP(CPreferencesDialog)
CPreferencesDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, CPreferencesDialog::onCmdAccept),
};

FXIMPLEMENT(CPreferencesDialog, FXDialogBox, CPreferencesDialogMap, ARRAYNUMBER(CPreferencesDialogMap))

namespace
{
    constexpr FXint kWidth = 550;
    constexpr FXint kHeight = 400;
}

// The widgets made with new here are children of the dialog, which deletes them with itself. The
// providers are used only during construction and are not kept.
CPreferencesDialog::CPreferencesDialog(FXWindow *pOwner, std::vector<CPreferencesPageProvider *> vProviders)
    : FXDialogBox(pOwner, "Preferences", DECOR_TITLE | DECOR_CLOSE | DECOR_SHRINKABLE | DECOR_STRETCHABLE, 0, 0, 0, 0,
                  10, 10, 10, 10, 4, 4)
{
    // Buttons along the bottom; both stick to the right, so "Cancel" ends up rightmost.
    FXHorizontalFrame *pButtons = new FXHorizontalFrame(this, PACK_UNIFORM_WIDTH | LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM,
                                                        0, 0, 0, 0, 0, 0, 0, 0, 14, 0);
    new FXButton(pButtons, "Cancel", nullptr, this, FXDialogBox::ID_CANCEL,
                 BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 10, 10, 4, 4);
    new FXButton(pButtons, "OK", nullptr, this, FXDialogBox::ID_ACCEPT,
                 BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0, 0, 0, 10, 10, 4, 4);

    // One tab per page, provider by provider.
    FXTabBook *pTabs = new FXTabBook(this, nullptr, 0, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    for (CPreferencesPageProvider *pProvider : vProviders)
    {
        for (int j = 0; j < pProvider->GetNumPreferencesPages(); ++j)
        {
            // FXTabBook pairs its children by turns, a tab and then its panel. The tab item must
            // therefore be created right before its page, and the page directly in pTabs.
            new FXTabItem(pTabs, pProvider->GetPreferencesPageLabel(j), nullptr, TAB_TOP_NORMAL, 0, 0, 0, 0, 2, 2, 2,
                          2);
            if (CPreferencesPage *pPage = pProvider->CreatePreferencesPage(j, pTabs))
                m_vPages.push_back(pPage);
        }
    }
    // The base constructor was given a zero width and height, so the opening size is set here.
    resize(kWidth, kHeight);
}

long CPreferencesDialog::onCmdAccept(FXObject *pSender, FXSelector sel, void *ptr)
{
    // Committing comes before the base handler, because that one ends the modal run and hands
    // control back to the caller, who may then read the settings or delete the dialog.
    for (CPreferencesPage *pPage : m_vPages)
        pPage->CommitChanges();
    return FXDialogBox::onCmdAccept(pSender, sel, ptr);
}
