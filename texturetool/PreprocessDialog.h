// PreprocessDialog: the modal window of one-shot operations on a document's working texture: normal map, expand
// to powers of two, pre-multiplied alpha, bleeding a key colour, YOLTC borders and coloured MIP levels.
#pragma once

#include <fx.h>

#include <memory>

#include "YOLTextureHeader.h"

namespace yoltexlib
{
    class YOLTextureUtilities;
}

namespace texturetool
{

    class Preferences;
    class TexViewWindow;

    // Each "Go" runs its operation on the document, redraws it and closes the dialog. The constructor throws the
    // settings store's YOLException for a stored resize mode out of range; operations that do not report their own
    // failures throw the library's YOLException (the document reports it). The destructor writes the normal-map
    // scale, the border type and the bleed colour of the document's precision ("Error" box on failure).
    class PreprocessDialog : public FXDialogBox
    {
        FXDECLARE(PreprocessDialog)

    protected:
        PreprocessDialog() {}

    public:
        enum
        {
            ID_CANVAS = FXDialogBox::ID_LAST,
            ID_RED,
            ID_GREEN,
            ID_BLUE,
            ID_SQUARE,
            ID_BLEEDING,
            ID_MIPCOL,
            ID_NORMAL,
            ID_BORDER,
            ID_EXPAND,
            ID_BORDER_RADIO,
            ID_NORMAL_SCALE,
            ID_PREMULTIPLY_ALPHA,
            ID_LAST
        };

        // The bleed colour in the document's channel type.
        class BleedStruct
        {
        public:
            virtual ~BleedStruct() = default;
            // Parse one channel; a text without a number keeps the channel.
            virtual void setRed(const FXString &text) = 0;
            virtual void setGreen(const FXString &text) = 0;
            virtual void setBlue(const FXString &text) = 0;
            virtual FXString getRed() const = 0;
            virtual FXString getGreen() const = 0;
            virtual FXString getBlue() const = 0;
            // Writes red, green and blue to the settings store; throws its YOLException.
            virtual void storeBleedColour() = 0;
            // Undo snapshot, the library's bleed, dataModified; nothing when the snapshot is declined.
            virtual void doBleed() = 0;
            // Takes red, green and blue of texel (x, y) of the current surface's top level; throws YOLException
            // "Requested coordinate is outside image." outside it.
            virtual void getInputPixelColour(unsigned int x, unsigned int y) = 0;
            // Red, green and blue 0; alpha kept.
            virtual void clearColour() = 0;
            // The colour for display, 8 bits per channel.
            virtual FXColor getBleedColour() const = 0;
        };
        template<typename T>
        class BleedStructT;

        explicit PreprocessDialog(TexViewWindow *owner);
        ~PreprocessDialog() override;

        long onCmdColour(FXObject *, FXSelector, void *);
        long onUpdRed(FXObject *, FXSelector, void *);
        long onUpdGreen(FXObject *, FXSelector, void *);
        long onUpdBlue(FXObject *, FXSelector, void *);
        long onPaintSquare(FXObject *, FXSelector, void *);
        long onClickSquare(FXObject *, FXSelector, void *);
        long onPaintCanvas(FXObject *, FXSelector, void *);
        long onClickCanvas(FXObject *, FXSelector, void *);
        long onMotionCanvas(FXObject *, FXSelector, void *);
        long onReleaseCanvas(FXObject *, FXSelector, void *);
        long onCmdBleeding(FXObject *, FXSelector, void *);
        long onCmdMipCol(FXObject *, FXSelector, void *);
        long onCmdNormal(FXObject *, FXSelector, void *);
        long onCmdBorder(FXObject *, FXSelector, void *);
        long onCmdExpand(FXObject *, FXSelector, void *);
        long onCmdPreMultiplyAlpha(FXObject *, FXSelector, void *);
        long onUpdButton(FXObject *, FXSelector, void *);
        long onUpdExpand(FXObject *, FXSelector, void *);
        long onUpdBorderRadio(FXObject *, FXSelector, void *);
        long onCmdBorderRadio(FXObject *, FXSelector, void *);
        long onUpdNormalScale(FXObject *, FXSelector, void *);
        long onCmdNormalScale(FXObject *, FXSelector, void *);

        // ---- Widgets ----
        FXButton *mipColourButton = nullptr;
        FXButton *expandButton = nullptr;
        FXRadioButton *borderRadio[2] = {};
        FXComboBox *modeList = nullptr;
        FXTextField *colourField[3] = {};
        FXTextField *scaleField = nullptr;
        FXCheckButton *squareCheck = nullptr;
        FXCanvas *colourSquare = nullptr;
        FXCanvas *pickerCanvas = nullptr; // while the picker runs

        std::unique_ptr<BleedStruct> bleed;
        int borderType = 0;
        float normalScale = 0.0f;

    private:
        PreprocessDialog(const PreprocessDialog &) = delete;
        PreprocessDialog &operator=(const PreprocessDialog &) = delete;

        // Picks or clears at canvas position (x, y).
        void pickAt(int x, int y);
        // Redraws the document and ends the dialog.
        void finish();

        TexViewWindow *document = nullptr;
        yoltexlib::YOLTextureUtilities *utilities = nullptr;
        Preferences *preferences = nullptr;
        bool picking = false;
        FXImage *picture = nullptr; // while the picker runs
        int scrollX = 0;
        int scrollY = 0;
    };

    static_assert(int(PreprocessDialog::ID_CANVAS) == int(FXDialogBox::ID_LAST) &&
                      PreprocessDialog::ID_PREMULTIPLY_ALPHA == 74,
                  "the preprocess dialog's message numbers");

} // namespace texturetool
