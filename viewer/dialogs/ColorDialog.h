// The viewer's colour dialog: the toolkit's modal colour dialog reporting every colour change while it is open.
#pragma once

#include <fx.h>

// While shown, the dialog polls its colour on every GUI update it receives and sends its target SEL_CHANGED
// with the stored message id whenever the colour differs from the last one reported, the data pointing to an
// FXColor (red in the lowest byte, alpha in the highest). The last reported colour starts at 0, so the first
// update after showing reports the initial colour once unless it is 0. With a null target nothing is sent and
// the dialog is a plain colour dialog.
//
// The opener owns the dialog (create, setRGBA, execute, getRGBA, delete within one handler); the target must
// outlive it. The window icon is the programs' shared 16-pixel program icon when the icon set is built.
class CColorDialog : public FXColorDialog
{
    FXDECLARE(CColorDialog)

protected:
    CColorDialog() = default;

public:
    CColorDialog(FXWindow *pOwner, const FXString &sTitle, FXObject *pTarget, FXuint nMessage, FXuint nOptions = 0,
                 FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    long onUpdColourChanged(FXObject *, FXSelector, void *);

private:
    FXObject *m_pTarget = nullptr;
    FXuint m_nMessage = 0;
    FXColor m_lastReported = 0;
};
