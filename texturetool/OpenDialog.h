// OpenDialog: the modal window "Open Texture with Alpha" that collects a colour image and an alpha image of the
// same size, checking each file as it is named.
#pragma once

#include <fx.h>

namespace texturetool
{

    // Each named file is loaded only to learn its size: a file that is not an image, or whose size differs from
    // the remembered one, is refused in a "Load Image" error box and its field emptied. "&OK" is enabled while
    // either field holds text. The dialog stores no settings; its owner builds, runs and deletes it.
    class OpenDialog : public FXDialogBox
    {
        FXDECLARE(OpenDialog)

    protected:
        OpenDialog() {}

    public:
        enum
        {
            ID_BROWSE = FXDialogBox::ID_LAST,
            ID_FBOX,
            ID_CLEAR = ID_FBOX + 3,
            ID_LAST
        };

        explicit OpenDialog(FXWindow *owner);

        FXString getRGBFile() const { return rgbField->getText(); }
        FXString getAlphaFile() const { return alphaField->getText(); }
        // With both non-zero: remembers the size and shows it; otherwise empties the size line only.
        void UpdateDimensions(unsigned int width, unsigned int height);

        long onCmdBrowse(FXObject *, FXSelector, void *);
        long onCmdFbox(FXObject *, FXSelector, void *);
        long onCmdClear(FXObject *, FXSelector, void *);
        long onUpdOK(FXObject *, FXSelector, void *);

        // ---- Widgets ----
        FXTextField *rgbField = nullptr;
        FXTextField *alphaField = nullptr;
        FXButton *rgbBrowse = nullptr;
        FXButton *alphaBrowse = nullptr;
        FXButton *rgbClear = nullptr;
        FXButton *alphaClear = nullptr;
        FXLabel *sizeLabel = nullptr;
        FXButton *okButton = nullptr;

        // The remembered size; 0 x 0 when none.
        unsigned int width = 0;
        unsigned int height = 0;

    private:
        OpenDialog(const OpenDialog &) = delete;
        OpenDialog &operator=(const OpenDialog &) = delete;

        // The other part's field.
        FXTextField *otherField(const FXTextField *field) const { return field == rgbField ? alphaField : rgbField; }
        // Empties `field`; forgets the size when the other field is empty too.
        void emptyField(FXTextField *field);
    };

    static_assert(int(OpenDialog::ID_BROWSE) == int(FXDialogBox::ID_LAST) && OpenDialog::ID_BROWSE == 62 &&
                      OpenDialog::ID_FBOX == 63 && OpenDialog::ID_CLEAR == 66,
                  "the open dialog's message numbers");

} // namespace texturetool
