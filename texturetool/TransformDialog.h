// TransformDialog: the modal window that resizes, mirrors and rotates a document's working texture; every button
// acts at once and the dialog stays open until its "Close" button or its close control.
#pragma once

#include <fx.h>

#include "FOXNumbers.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace yoltexlib
{
    class YOLTextureUtilities;
}

namespace texturetool
{

    class Preferences;
    class TexViewWindow;

    // Works on the document's working header and data (held by reference; the document outlives the dialog).
    // The constructor throws the settings store's YOLException for a stored resize mode out of range. Flips and
    // rotations throw the library's YOLException (the document reports it); a resize reports its own failures.
    // The destructor stores "Transform All Surfaces" for a cube map, the resize list's index for any other
    // texture, and shows a failed write in a "Warning" box.
    class TransformDialog : public FXDialogBox
    {
        FXDECLARE(TransformDialog)

    protected:
        TransformDialog();

    public:
        enum
        {
            ID_WIDTH = FXDialogBox::ID_LAST,
            ID_HEIGHT,
            ID_RESIZE,
            ID_FLIP_HORIZONTAL,
            ID_FLIP_VERTICAL,
            ID_ROTATE_CLOCKWISE,
            ID_ROTATE_ANTICLOCKWISE,
            ID_LAST
        };

        // Sides a resize accepts.
        static const long long kMaxSide = 16384;

        TransformDialog(TexViewWindow *owner, yoltexlib::CYOLTextureHeader &header, yoltexlib::CYOLTextureData &data);
        ~TransformDialog() override;

        // After a flip or rotation: rebuilds the MIP levels, refreshes the document and the main window's
        // surface list.
        void updateTWin();

        long onCmdResize(FXObject *, FXSelector, void *);
        long onCmdFlipHorizontal(FXObject *, FXSelector, void *);
        long onCmdFlipVertical(FXObject *, FXSelector, void *);
        long onCmdRotateClockwise(FXObject *, FXSelector, void *);
        long onCmdRotateAntiClockwise(FXObject *, FXSelector, void *);

        // ---- Widgets (the size widgets are null for a cube map) ----
        FXTextField *widthField = nullptr;
        FXTextField *heightField = nullptr;
        FXComboBox *modeList = nullptr;
        FXCheckButton *allSurfaces = nullptr;
        FXButton *closeButton = nullptr; // ends the dialog as its close control does

    private:
        TransformDialog(const TransformDialog &) = delete;
        TransformDialog &operator=(const TransformDialog &) = delete;

        // The surface the flips and rotations change: -1 for all when ticked, else the document's current one.
        int targetSurface() const;

        yoltexlib::CYOLTextureHeader *header = nullptr;
        yoltexlib::CYOLTextureData *data = nullptr;
        TexViewWindow *document = nullptr;
        yoltexlib::YOLTextureUtilities *utilities = nullptr;
        Preferences *preferences = nullptr;
    };

    // A side typed into a size field: 0 for "0", the number for a whole number from 1 to `largest`, -1 for
    // anything else (no number, a sign, trailing text, a number out of range). Blanks around it are allowed.
    long long parseSide(const FXString &text, long long largest);

    static_assert(int(TransformDialog::ID_WIDTH) == int(FXDialogBox::ID_LAST) && TransformDialog::ID_WIDTH == 62 &&
                      TransformDialog::ID_ROTATE_ANTICLOCKWISE == 68,
                  "the transform dialog's message numbers");

} // namespace texturetool
