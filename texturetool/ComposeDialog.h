// ComposeDialog: the modal window "Compose Cube Map" that collects an image and an optional transparency image
// for each of the six cube faces, checking each file as it is named.
#pragma once

#include <fx.h>

namespace texturetool
{

    // Face images must be square, with power-of-two sides, all of the size of the first accepted one;
    // transparency images must match that size. A refused file is named in a "Load Image" or "Alpha Image" error
    // box, as is a file that does not load ("The specified file doesn't seem to exist." and a line naming the file
    // and the reason). Either way the field is emptied. "&OK" is enabled
    // while every face has an image or a transparency text. The dialog stores no settings and throws nothing.
    class ComposeDialog : public FXDialogBox
    {
        FXDECLARE(ComposeDialog)

    protected:
        ComposeDialog() {}

    public:
        enum
        {
            ID_BROWSE = FXDialogBox::ID_LAST,
            ID_FBOX,
            ID_LAST
        };

        // Faces in the order "FRONT", "BACK", "RIGHT", "LEFT", "TOP", "BASE".
        static const int kFaces = 6;

        explicit ComposeDialog(FXWindow *owner);

        long onCmdBrowse(FXObject *, FXSelector, void *);
        long onCmdFbox(FXObject *, FXSelector, void *);
        long onUpdOK(FXObject *, FXSelector, void *);

        // ---- Widgets, per face ----
        FXTextField *imageField[kFaces] = {};
        FXTextField *alphaField[kFaces] = {};
        FXButton *imageBrowse[kFaces] = {};
        FXButton *alphaBrowse[kFaces] = {};
        FXLabel *sizeLabel = nullptr;
        FXButton *okButton = nullptr;

        // The side of the first accepted face image; 0 while none is known.
        int faceSize = 0;

    private:
        ComposeDialog(const ComposeDialog &) = delete;
        ComposeDialog &operator=(const ComposeDialog &) = delete;

        // Checks the file named in `field` (an image field when `isImage`), emptying the field when refused.
        void checkField(FXTextField *field, bool isImage);
    };

    static_assert(int(ComposeDialog::ID_BROWSE) == int(FXDialogBox::ID_LAST) && ComposeDialog::ID_FBOX == 63,
                  "the compose dialog's message numbers");

} // namespace texturetool
