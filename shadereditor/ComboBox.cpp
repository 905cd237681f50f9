// The combo box of the find bar: key presses passed on, text selected on focus, an arrow that keeps the focus.
#include "ComboBox.h"

#include "TabBook.h"

// clang-format off
FXDEFMAP(CComboBox) CComboBoxMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, FXComboBox::ID_TEXT, CComboBox::onTextKeyPress),
    FXMAPFUNC(SEL_FOCUSIN, FXComboBox::ID_TEXT, CComboBox::onTextFocusIn),
};
// clang-format on

FXIMPLEMENT(CComboBox, FXComboBox, CComboBoxMap, ARRAYNUMBER(CComboBoxMap))

CComboBox::CComboBox(FXComposite *pParent, FXint nColumns, FXObject *pTarget, FXSelector sel, FXuint opts, FXint x,
                     FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXComboBox(pParent, nColumns, pTarget, sel, opts, x, y, w, h, pl, pr, pt, pb)
{
    // The toolkit's arrow would take the focus when clicked: a menu button that never does takes its place.
    delete button;
    button =
        new CMenuButton(this, "", nullptr, pane, FRAME_RAISED | FRAME_THICK | MENUBUTTON_DOWN | MENUBUTTON_ATTACH_RIGHT,
                        0, 0, 0, 0, 0, 0, 0, 0);
    button->setXOffset(border);
    button->setYOffset(border);
}

long CComboBox::onTextKeyPress(FXObject *, FXSelector, void *ptr)
{
    return target ? target->tryHandle(this, FXSEL(SEL_KEYPRESS, message), ptr) : 0;
}

long CComboBox::onTextFocusIn(FXObject *, FXSelector, void *)
{
    field->selectAll();
    return 0;
}
