// A combo box whose text field's key presses reach its target, whose text is selected when it gets the focus,
// and whose drop-down arrow never takes the focus from the text.
#pragma once

#include <fx.h>

// Key presses of the text field go to the target as SEL_KEYPRESS under the combo box's selector with the event;
// a key the target does not handle still reaches the field.
class CComboBox : public FXComboBox
{
    FXDECLARE(CComboBox)

protected:
    CComboBox() = default;

public:
    CComboBox(FXComposite *pParent, FXint nColumns, FXObject *pTarget = nullptr, FXSelector sel = 0,
              FXuint opts = COMBOBOX_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_PAD,
              FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD, FXint pb = DEFAULT_PAD);

    // Gives the keyboard focus to the text field.
    void SetFocus() { field->setFocus(); }
    // The text field's background.
    void setBackColor(FXColor color) override { field->setBackColor(color); }
    FXTextField *GetTextField() const { return field; }
    FXList *GetList() const { return list; }

    long onTextKeyPress(FXObject *, FXSelector, void *);
    long onTextFocusIn(FXObject *, FXSelector, void *);
};
