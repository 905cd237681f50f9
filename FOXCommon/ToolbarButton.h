// Flat toolbar buttons: a frame only under the mouse or while pressed, a hot icon under the mouse, a disabled
// icon when greyed out, and never the keyboard focus.
#pragma once

#include "FOXNumbers.h"

#include <fx.h>

#include <cstddef>

// Icons come as a triple {normal, hot, disabled}, usually the address of a triple's first element in the
// shared icon set (CommonIcons). The hot and disabled icons may be null: the normal icon is then kept under
// the mouse and drawn greyed when disabled. No icon is owned by the button.
//
// The text follows the toolkit's convention "label\ttool tip\thelp"; "\tSave this texture" gives a button with
// a tool tip and no caption. Pass nullptr (not 0 or NULL) for a button without icon.

// A push button; the options always get BUTTON_TOOLBAR. Sends SEL_COMMAND with its selector to its target.
class CToolbarButton : public FXButton
{
    FXDECLARE(CToolbarButton)

    template<class TButton>
    friend void PaintToolbarContent(TButton &button, FXDCWindow &dc, FXIcon *pIcon, bool bShift);

protected:
    CToolbarButton() = default;

public:
    CToolbarButton(FXComposite *pParent, const FXString &sText, FXIcon *pIcon, FXObject *pTarget = nullptr,
                   FXSelector sel = 0, FXuint opts = FRAME_RAISED, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                   FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);
    CToolbarButton(FXComposite *pParent, const FXString &sText, FXIcon **ppIcons, FXObject *pTarget = nullptr,
                   FXSelector sel = 0, FXuint opts = FRAME_RAISED, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                   FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);
    CToolbarButton(FXComposite *pParent, const FXString &sText, std::nullptr_t, FXObject *pTarget = nullptr,
                   FXSelector sel = 0, FXuint opts = FRAME_RAISED, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                   FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);

    // Takes ppIcons[1] and ppIcons[2] as the hot and disabled icons and ppIcons[0] as the normal one.
    void setIcon(FXIcon **ppIcons);
    using FXButton::setIcon;

    FXIcon *getHotIcon() const { return m_pHotIcon; }
    FXIcon *getDisabledIcon() const { return m_pDisabledIcon; }

    // Creates the button with its three icons.
    void create() override;
    bool canFocus() const override;

    long onPaint(FXObject *, FXSelector, void *);

private:
    CToolbarButton(const CToolbarButton &) = delete;
    CToolbarButton &operator=(const CToolbarButton &) = delete;

    FXIcon *m_pHotIcon = nullptr;
    FXIcon *m_pDisabledIcon = nullptr;
};

// A two-state button; the options always get TOGGLEBUTTON_TOOLBAR and TOGGLEBUTTON_KEEPSTATE, so it looks
// pressed while checked. It shows its first label and icon in both states and sends its state to its target.
class CToolbarToggleButton : public FXToggleButton
{
    FXDECLARE(CToolbarToggleButton)

    template<class TButton>
    friend void PaintToolbarContent(TButton &button, FXDCWindow &dc, FXIcon *pIcon, bool bShift);

protected:
    CToolbarToggleButton() = default;

public:
    CToolbarToggleButton(FXComposite *pParent, const FXString &sText, FXIcon *pIcon, FXObject *pTarget = nullptr,
                         FXSelector sel = 0, FXuint opts = FRAME_RAISED, FXint x = 0, FXint y = 0, FXint w = 0,
                         FXint h = 0, FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD,
                         FXint pb = DEFAULT_PAD);
    CToolbarToggleButton(FXComposite *pParent, const FXString &sText, FXIcon **ppIcons, FXObject *pTarget = nullptr,
                         FXSelector sel = 0, FXuint opts = FRAME_RAISED, FXint x = 0, FXint y = 0, FXint w = 0,
                         FXint h = 0, FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD,
                         FXint pb = DEFAULT_PAD);
    CToolbarToggleButton(FXComposite *pParent, const FXString &sText, std::nullptr_t, FXObject *pTarget = nullptr,
                         FXSelector sel = 0, FXuint opts = FRAME_RAISED, FXint x = 0, FXint y = 0, FXint w = 0,
                         FXint h = 0, FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD,
                         FXint pb = DEFAULT_PAD);

    void setIcon(FXIcon **ppIcons);
    using FXToggleButton::setIcon;

    FXIcon *getHotIcon() const { return m_pHotIcon; }
    FXIcon *getDisabledIcon() const { return m_pDisabledIcon; }

    // Creates the button with its three icons.
    void create() override;
    bool canFocus() const override;

    long onPaint(FXObject *, FXSelector, void *);

private:
    CToolbarToggleButton(const CToolbarToggleButton &) = delete;
    CToolbarToggleButton &operator=(const CToolbarToggleButton &) = delete;

    FXIcon *m_pHotIcon = nullptr;
    FXIcon *m_pDisabledIcon = nullptr;
};
