// The viewer's colour dialog: the toolkit's modal colour dialog reporting every colour change while it is open.
#include "ColorDialog.h"

#include "CommonIcons.h"

namespace
{
    // The programs' own icon in the shared icon set.
    constexpr int kProgramIcon = 2;
    // Every message id a SEL_UPDATE can carry.
    constexpr FXuint kLastMessageId = 65535;
}

FXDEFMAP(CColorDialog)
CColorDialogMap[] = {
    FXMAPFUNCS(SEL_UPDATE, 0, kLastMessageId, CColorDialog::onUpdColourChanged),
};

FXIMPLEMENT(CColorDialog, FXColorDialog, CColorDialogMap, ARRAYNUMBER(CColorDialogMap))

CColorDialog::CColorDialog(FXWindow *pOwner, const FXString &sTitle, FXObject *pTarget, FXuint nMessage,
                           FXuint nOptions, FXint x, FXint y, FXint w, FXint h)
    : FXColorDialog(pOwner, sTitle, nOptions, x, y, w, h), m_pTarget(pTarget), m_nMessage(nMessage & 0xFFFF)
{
    if (CommonIcons::ppIcon16 && CommonIcons::ppIcon16[kProgramIcon])
        setIcon(CommonIcons::ppIcon16[kProgramIcon]);
}

long CColorDialog::onUpdColourChanged(FXObject *, FXSelector, void *)
{
    const FXColor current = getRGBA();
    if (current == m_lastReported)
        return 1;
    m_lastReported = current;
    if (!m_pTarget)
        return 0;
    return m_pTarget->tryHandle(this, FXSEL(SEL_CHANGED, m_nMessage), &m_lastReported) ? 1 : 0;
}
