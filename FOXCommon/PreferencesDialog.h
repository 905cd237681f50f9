// The shared preferences window: one tab per page of every provider, OK commits every page in order.
#pragma once

#include "PreferencesPage.h"

#include <vector>

// Titled "Preferences", resizable, 550 by 400, with "OK" (the initial default) and "Cancel" at the bottom
// right. For each provider in order and each of its page numbers the dialog adds a tab labelled by the
// provider and lets the provider build the page in it. OK calls CommitChanges on every page in creation order
// and closes with a true result; Cancel and the close control commit nothing. The caller runs it with
// execute() and deletes it; the providers must outlive the dialog's construction.
class CPreferencesDialog : public FXDialogBox
{
    FXDECLARE(CPreferencesDialog)

protected:
    CPreferencesDialog() = default;

public:
    CPreferencesDialog(FXWindow *pOwner, std::vector<CPreferencesPageProvider *> vProviders);

    long onCmdAccept(FXObject *, FXSelector, void *);

private:
    CPreferencesDialog(const CPreferencesDialog &) = delete;
    CPreferencesDialog &operator=(const CPreferencesDialog &) = delete;

    // The pages in creation order; children of the tab book, not owned here.
    std::vector<CPreferencesPage *> m_vPages;
};
