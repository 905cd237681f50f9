// The scene dialogs' shared groups, button row and number format.
#include "DialogLayout.h"

namespace
{
    // Used as both margin and spacing by the groups, their matrices and the button row, so
    // changing it moves them all together.
    const int kInnerSpacing = 4;
    // Digits of the dialogs' numbers, in FXStringVal's general form.
    const int kPrecision = 6;
}

FXDialogBox *DialogLayout::NewDialogBox(FXWindow *pOwner, const FXString &sTitle, FXIcon *pIcon)
{
    FXDialogBox *pBox =
        new FXDialogBox(pOwner, sTitle, DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE | DECOR_STRETCHABLE, 0, 0, 0, 0,
                        kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin, kBoxSpacing, kBoxSpacing);
    pBox->setIcon(pIcon);
    return pBox;
}

// The group box is reached only as the matrix's parent. Like other FOX children, both are deleted
// with the window that holds them, so callers free nothing.
FXMatrix *DialogLayout::AddFieldGroup(FXComposite *pParent, const FXString &sTitle)
{
    FXGroupBox *pGroup =
        new FXGroupBox(pParent, sTitle, GROUPBOX_NORMAL | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                       kInnerSpacing, kInnerSpacing, kInnerSpacing, kInnerSpacing, kInnerSpacing, kInnerSpacing);
    return new FXMatrix(pGroup, 2, MATRIX_BY_COLUMNS | LAYOUT_CENTER_X, 0, 0, 0, 0, kInnerSpacing, kInnerSpacing,
                        kInnerSpacing, kInnerSpacing, kInnerSpacing, kInnerSpacing);
}

// The label must be created before the field: a two-column matrix fills each row from left to
// right, so every call adds exactly one row.
FXTextField *DialogLayout::AddField(FXMatrix *pMatrix, const FXString &sLabel, FXObject *pTarget, FXSelector nId)
{
    new FXLabel(pMatrix, sLabel);
    return new FXTextField(pMatrix, kFieldColumns, pTarget, nId, TEXTFIELD_NORMAL | FRAME_SUNKEN);
}

FXButton *DialogLayout::AddAcceptCancel(FXComposite *pParent, FXDialogBox *pBox, FXObject *pTarget, FXSelector nOkId,
                                        FXuint nLayout)
{
    FXHorizontalFrame *pRow =
        new FXHorizontalFrame(pParent, PACK_UNIFORM_WIDTH | nLayout, 0, 0, 0, 0, kInnerSpacing, kInnerSpacing,
                              kInnerSpacing, kInnerSpacing, kInnerSpacing, kInnerSpacing);
    FXButton *pAccept = new FXButton(pRow, "&Accept", nullptr, pTarget, nOkId,
                                     BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT);
    // Cancel goes straight to the dialog box, so pTarget gets no message from this button; Accept
    // alone reports to it.
    new FXButton(pRow, "&Cancel", nullptr, pBox, FXDialogBox::ID_CANCEL,
                 BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT);
    return pAccept;
}

// Six significant digits can round: 0.12345678 is shown as 0.123457. Keep the original float
// wherever the exact value matters.
FXString DialogLayout::Number(float f)
{
    return FXStringVal(f, kPrecision, MAYBE);
}

// Check the text first, because "1.5abc" reads as 1.5 and "abc" as 0, neither reported as an
// error.
float DialogLayout::FieldNumber(const FXTextField *pField)
{
    return float(FXFloatVal(pField->getText()));
}
