// The layout pieces the viewer's scene dialogs share: titled groups of labelled fields, the Accept and Cancel
// row, and the number format of their fields.
#pragma once

#include <fx.h>

namespace DialogLayout
{
    // Columns of the dialogs' text fields and combo boxes.
    constexpr int kFieldColumns = 20;

    // The dialog box's own frame: margins 10, spacing 4.
    constexpr int kBoxMargin = 10;
    constexpr int kBoxSpacing = 4;

    // A dialog box owned by pOwner with the title and title-bar icon (may be null): decorations title, border,
    // close and stretchable, margins kBoxMargin, spacing kBoxSpacing.
    FXDialogBox *NewDialogBox(FXWindow *pOwner, const FXString &sTitle, FXIcon *pIcon);
    // A ridge-framed group box filling its space (margins and spacing 4) holding a centred two-column matrix
    // (margins and spacing 4), which is returned; an empty title draws no caption.
    FXMatrix *AddFieldGroup(FXComposite *pParent, const FXString &sTitle);
    // A label and a sunken text field of kFieldColumns columns with the target and message id.
    FXTextField *AddField(FXMatrix *pMatrix, const FXString &sLabel, FXObject *pTarget, FXSelector nId);
    // The button row: "&Accept" (pTarget, nOkId, the initial default button, returned) and "&Cancel" (the
    // dialog box's FXDialogBox::ID_CANCEL), both packed right, "&Accept" outermost; uniform width, margins 4,
    // spacing 4; nLayout adds LAYOUT_FILL_X or LAYOUT_CENTER_X.
    FXButton *AddAcceptCancel(FXComposite *pParent, FXDialogBox *pBox, FXObject *pTarget, FXSelector nOkId,
                              FXuint nLayout);

    // A number as the dialogs show it: "%.*G" with precision 6 (45 as "45", 0.0000001 as "1E-07").
    FXString Number(float f);
    // The field's number as FXFloatVal reads it: a leading numeric part, else 0.
    float FieldNumber(const FXTextField *pField);
}
