// The interfaces between the preferences dialog and the components that have settings: a provider offers
// pages, a page shows settings and writes them back when the user confirms.
#pragma once

#include "FOXNumbers.h"

#include <fx.h>

// Base of every preference page: a packer with a raised frame that fills its tab (paddings and spacings 4).
// A page reads its settings while it is built; nothing may be written until CommitChanges. Pages are children
// of the dialog's tab book and die with it.
class CPreferencesPage : public FXPacker
{
    FXDECLARE_ABSTRACT(CPreferencesPage)

protected:
    CPreferencesPage() = default;

public:
    explicit CPreferencesPage(FXComposite *pParent);

    // Writes the page's edited values to their settings; reports its own errors.
    virtual void CommitChanges() = 0;
};

// A component that offers preference pages; no data. A window class that is also a provider derives from its
// toolkit base first and from this interface second. The virtual operations are declared in their slot order.
class CPreferencesPageProvider
{
public:
    // The number of pages this provider offers.
    virtual int GetNumPreferencesPages() = 0;
    virtual ~CPreferencesPageProvider() = default;
    // Builds page nIndex (0 to the count - 1) as a child of pParent, the dialog's tab book.
    virtual CPreferencesPage *CreatePreferencesPage(int nIndex, FXComposite *pParent) = 0;
    // The tab label of page nIndex.
    virtual FXString GetPreferencesPageLabel(int nIndex) = 0;
};
