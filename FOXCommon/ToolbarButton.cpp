// Flat toolbar buttons: a frame only under the mouse or while pressed, a hot icon under the mouse, a disabled
// icon when greyed out, and never the keyboard focus.
#include "ToolbarButton.h"

#include <initializer_list>

// Only painting is taken over; the other messages go on to FXButton, which keeps the state that
// onPaint reads.
FXDEFMAP(CToolbarButton)
CToolbarButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CToolbarButton::onPaint),
};
FXIMPLEMENT(CToolbarButton, FXButton, CToolbarButtonMap, ARRAYNUMBER(CToolbarButtonMap))

FXDEFMAP(CToolbarToggleButton)
CToolbarToggleButtonMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CToolbarToggleButton::onPaint),
};
FXIMPLEMENT(CToolbarToggleButton, FXToggleButton, CToolbarToggleButtonMap, ARRAYNUMBER(CToolbarToggleButtonMap))

namespace
{
    // The icon to show: hot under the mouse, disabled when greyed out, else normal.
    FXIcon *ChooseIcon(const FXWindow &button, FXIcon *pNormal, FXIcon *pHot, FXIcon *pDisabled)
    {
        // A missing hot or disabled icon falls through to the normal one, which may itself be null
        // for a button with text alone.
        if (button.isEnabled() && button.underCursor() && pHot)
            return pHot;
        if (!button.isEnabled() && pDisabled)
            return pDisabled;
        return pNormal;
    }

    // Leaves a ring as wide as the border unpainted for the frame that the caller draws next: a 24
    // by 22 button with border 2 is filled from (2, 2) over 20 by 18 pixels.
    void FillInside(FXDCWindow &dc, FXint border, FXint w, FXint h, FXColor colour)
    {
        dc.setForeground(colour);
        dc.fillRectangle(border, border, w - 2 * border, h - 2 * border);
    }

    // Covers the border ring too, which wipes out a frame left from an earlier hover or press.
    void FillAll(FXDCWindow &dc, FXint w, FXint h, FXColor colour)
    {
        dc.setForeground(colour);
        dc.fillRectangle(0, 0, w, h);
    }

    // A button with neither flag never gets a frame, and its content does not shift when pressed.
    constexpr FXuint kFrameOptions = FRAME_RAISED | FRAME_SUNKEN;

    // The label creates the normal icon; the other two are the button's to create.
    void CreateIcons(FXIcon *pHot, FXIcon *pDisabled)
    {
        // An icon needs its server-side image before it can be drawn; either of the two may be
        // missing.
        for (FXIcon *p : {pHot, pDisabled})
            if (p)
                p->create();
    }
}

// Icon and text of both buttons, placed by the label's justification; bShift moves them one pixel right and
// down (pressed look). A disabled button draws a greyed copy of its icon unless pIcon is its disabled icon.
template<class TButton>
void PaintToolbarContent(TButton &b, FXDCWindow &dc, FXIcon *pIcon, bool bShift)
{
    // Sizes stay 0 for a missing text or icon, so the justification below places the other one
    // with no size counted for it.
    FXint tw = 0, th = 0, iw = 0, ih = 0, tx, ty, ix, iy;
    if (!b.label.empty())
    {
        tw = b.labelWidth(b.label);
        th = b.labelHeight(b.label);
    }
    if (pIcon)
    {
        iw = pIcon->getWidth();
        ih = pIcon->getHeight();
    }
    // Both calls return their results through the first two arguments: the text's and the icon's
    // position.
    b.just_x(tx, ix, tw, iw);
    b.just_y(ty, iy, th, ih);
    // Text and icon move by the same pixel, so the gap between them stays as it was.
    if (bShift)
    {
        ++tx;
        ++ty;
        ++ix;
        ++iy;
    }

    if (b.isEnabled())
    {
        if (pIcon)
            dc.drawIcon(pIcon, ix, iy);
        if (!b.label.empty())
        {
            dc.setFont(b.font);
            dc.setForeground(b.textColor);
            b.drawLabel(dc, b.label, b.hotoff, tx, ty, tw, th);
        }
        // The rectangle lies one pixel inside the border: with width 24 and border 2 it starts at
        // 3 and is 18 wide.
        if (b.hasFocus())
            dc.drawFocusRectangle(b.border + 1, b.border + 1, b.width - 2 * b.border - 2, b.height - 2 * b.border - 2);
        return;
    }
    // A disabled icon already has its greyed look and is drawn as it is. ChooseIcon gives a
    // disabled button its normal icon only when it has no disabled one, and that icon gets the
    // sunken drawing instead.
    if (pIcon && pIcon == b.getDisabledIcon())
        dc.drawIcon(pIcon, ix, iy);
    else if (pIcon)
        dc.drawIconSunken(pIcon, ix, iy);
    if (!b.label.empty())
    {
        dc.setFont(b.font);
        // The light copy goes first, one pixel right and down, and the dark copy over it, which
        // gives the etched look; in the other order the light text would cover the dark.
        dc.setForeground(b.hiliteColor);
        b.drawLabel(dc, b.label, b.hotoff, tx + 1, ty + 1, tw, th);
        dc.setForeground(b.shadowColor);
        b.drawLabel(dc, b.label, b.hotoff, tx, ty, tw, th);
    }
}

// CToolbarButton

CToolbarButton::CToolbarButton(FXComposite *pParent, const FXString &sText, FXIcon *pIcon, FXObject *pTarget,
                               FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                               FXint pt, FXint pb)
    : FXButton(pParent, sText, pIcon, pTarget, sel, opts | BUTTON_TOOLBAR, x, y, w, h, pl, pr, pt, pb)
{
}

// ppIcons must hold at least three entries: normal, hot, disabled. The last two may be null, as
// ChooseIcon then falls back to the normal icon. Only the pointers are copied, so the array itself
// need not outlive the call.
CToolbarButton::CToolbarButton(FXComposite *pParent, const FXString &sText, FXIcon **ppIcons, FXObject *pTarget,
                               FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                               FXint pt, FXint pb)
    : FXButton(pParent, sText, ppIcons[0], pTarget, sel, opts | BUTTON_TOOLBAR, x, y, w, h, pl, pr, pt, pb),
      m_pHotIcon(ppIcons[1]), m_pDisabledIcon(ppIcons[2])
{
}

// A plain nullptr converts equally well to FXIcon * and FXIcon **, so a call with it would be
// ambiguous without this overload; the cast picks the constructor for a single icon.
CToolbarButton::CToolbarButton(FXComposite *pParent, const FXString &sText, std::nullptr_t, FXObject *pTarget,
                               FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                               FXint pt, FXint pb)
    : CToolbarButton(pParent, sText, static_cast<FXIcon *>(nullptr), pTarget, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
}

// Takes three entries in the constructor's order. The icons are not created here, so those given
// after create() has run must already be created.
void CToolbarButton::setIcon(FXIcon **ppIcons)
{
    m_pHotIcon = ppIcons[1];
    m_pDisabledIcon = ppIcons[2];
    FXButton::setIcon(ppIcons[0]);
}

void CToolbarButton::create()
{
    // The base creates the window and the normal icon; the hot and disabled ones are unknown to it
    // and follow.
    FXButton::create();
    CreateIcons(m_pHotIcon, m_pDisabledIcon);
}

// With this a click on the toolbar leaves the focus in the window the user is working in, and the
// Tab key passes the button by.
bool CToolbarButton::canFocus() const
{
    return false;
}

long CToolbarButton::onPaint(FXObject *, FXSelector, void *ptr)
{
    FXDCWindow dc(this, static_cast<FXEvent *>(ptr));
    const bool bEnabled = isEnabled(), bHover = underCursor();

    // Background and frame: the first matching rule applies.
    if (options & kFrameOptions)
    {
        // An enabled button under the mouse is raised while up and sunken while down. A disabled
        // one, or one that is up with the mouse elsewhere, reaches the last branch and is painted
        // flat.
        if (bEnabled && bHover && state == STATE_UP)
        {
            FillInside(dc, border, width, height, backColor);
            (options & FRAME_THICK) ? drawDoubleRaisedRectangle(dc, 0, 0, width, height)
                                    : drawRaisedRectangle(dc, 0, 0, width, height);
        }
        else if (bEnabled && bHover && state == STATE_DOWN)
        {
            FillInside(dc, border, width, height, backColor);
            (options & FRAME_THICK) ? drawDoubleSunkenRectangle(dc, 0, 0, width, height)
                                    : drawSunkenRectangle(dc, 0, 0, width, height);
        }
        else if (bEnabled && state == STATE_ENGAGED)
        {
            // The engaged state does not ask for the mouse: the button stays sunken on the
            // highlight colour wherever the pointer is, so that it can be told from its
            // neighbours.
            FillInside(dc, border, width, height, hiliteColor);
            (options & FRAME_THICK) ? drawDoubleSunkenRectangle(dc, 0, 0, width, height)
                                    : drawSunkenRectangle(dc, 0, 0, width, height);
        }
        else
            FillAll(dc, width, height, backColor);
    }
    else
        FillAll(dc, width, height, bEnabled && state == STATE_ENGAGED ? hiliteColor : backColor);

    // Drawn last, since the fills above would cover it. Every state but up shifts the content,
    // provided the button has a frame style.
    PaintToolbarContent(*this, dc, ChooseIcon(*this, icon, m_pHotIcon, m_pDisabledIcon),
                        state != STATE_UP && (options & kFrameOptions));
    return 1;
}

// CToolbarToggleButton

CToolbarToggleButton::CToolbarToggleButton(FXComposite *pParent, const FXString &sText, FXIcon *pIcon,
                                           FXObject *pTarget, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                                           FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXToggleButton(pParent, sText, FXString(), pIcon, nullptr, pTarget, sel,
                     opts | TOGGLEBUTTON_TOOLBAR | TOGGLEBUTTON_KEEPSTATE, x, y, w, h, pl, pr, pt, pb)
{
}

// A delegating constructor cannot initialise members in its list, so the hot and disabled icons
// are assigned in the body, after the base has received the normal one. ppIcons needs three
// entries here too.
CToolbarToggleButton::CToolbarToggleButton(FXComposite *pParent, const FXString &sText, FXIcon **ppIcons,
                                           FXObject *pTarget, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                                           FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : CToolbarToggleButton(pParent, sText, ppIcons[0], pTarget, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
    m_pHotIcon = ppIcons[1];
    m_pDisabledIcon = ppIcons[2];
}

// Settles the same nullptr ambiguity as in CToolbarButton.
CToolbarToggleButton::CToolbarToggleButton(FXComposite *pParent, const FXString &sText, std::nullptr_t,
                                           FXObject *pTarget, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                                           FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : CToolbarToggleButton(pParent, sText, static_cast<FXIcon *>(nullptr), pTarget, sel, opts, x, y, w, h, pl, pr, pt,
                           pb)
{
}

void CToolbarToggleButton::setIcon(FXIcon **ppIcons)
{
    m_pHotIcon = ppIcons[1];
    m_pDisabledIcon = ppIcons[2];
    FXToggleButton::setIcon(ppIcons[0]);
}

void CToolbarToggleButton::create()
{
    FXToggleButton::create();
    // Must follow the base's create(), as in CToolbarButton.
    CreateIcons(m_pHotIcon, m_pDisabledIcon);
}

bool CToolbarToggleButton::canFocus() const
{
    return false;
}

// The base class can show a second text and icon for the switched-on state; here both states draw
// the same label and icon, and only background, frame and shift tell them apart.
long CToolbarToggleButton::onPaint(FXObject *, FXSelector, void *ptr)
{
    FXDCWindow dc(this, static_cast<FXEvent *>(ptr));
    // Pressed means held down with the mouse or, with TOGGLEBUTTON_KEEPSTATE, switched on. A
    // toggle that is on thus stays sunken after the mouse button is released.
    const bool bPressed = down || ((options & TOGGLEBUTTON_KEEPSTATE) && state);

    // Background and frame: the first matching rule applies.
    if (options & kFrameOptions)
    {
        // Tested before enabled and hover, so a switched-on toggle keeps its sunken frame when
        // greyed out or when the mouse is elsewhere.
        if (bPressed)
        {
            FillInside(dc, border, width, height, hiliteColor);
            (options & FRAME_THICK) ? drawDoubleSunkenRectangle(dc, 0, 0, width, height)
                                    : drawSunkenRectangle(dc, 0, 0, width, height);
        }
        else if (isEnabled() && underCursor())
        {
            FillInside(dc, border, width, height, backColor);
            (options & FRAME_THICK) ? drawDoubleRaisedRectangle(dc, 0, 0, width, height)
                                    : drawRaisedRectangle(dc, 0, 0, width, height);
        }
        else
            FillAll(dc, width, height, backColor);
    }
    else
        FillAll(dc, width, height, backColor);

    // The shift follows the same bPressed as the frame, so a switched-on toggle keeps its content
    // one pixel right and down until it is switched off.
    PaintToolbarContent(*this, dc, ChooseIcon(*this, icon, m_pHotIcon, m_pDisabledIcon),
                        bPressed && (options & kFrameOptions));
    return 1;
}
