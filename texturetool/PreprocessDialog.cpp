// PreprocessDialog: its layout and enable rules, the six operations, the bleed colour holders and the colour
// picker.
#include "PreprocessDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BleedColour.h"
#include "DisplayLayout.h"
#include "MessageReporter.h"
#include "MipsmithApp.h"
#include "Preferences.h"
#include "TexViewWindow.h"
#include "YOLException.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    // Runs image operations on the document that owns the dialog and lets the user pick a bleed
    // colour from the displayed picture. The constructor loads the settings and creates a colour
    // holder for the image's channel type; the text fields, the colour square and the picker share
    // that holder, and update handlers copy its values back to the widgets. A Go button hands the
    // operation to the document or the holder, after which finish() redraws and closes the dialog.
    // The destructor writes the scale, border type and bleed colour back to the preferences.
    FXDEFMAP(PreprocessDialog)
    PreprocessDialogMap[] = {
        FXMAPFUNC(SEL_PAINT, PreprocessDialog::ID_CANVAS, PreprocessDialog::onPaintCanvas),
        FXMAPFUNC(SEL_LEFTBUTTONPRESS, PreprocessDialog::ID_CANVAS, PreprocessDialog::onClickCanvas),
        FXMAPFUNC(SEL_MOTION, PreprocessDialog::ID_CANVAS, PreprocessDialog::onMotionCanvas),
        FXMAPFUNC(SEL_LEFTBUTTONRELEASE, PreprocessDialog::ID_CANVAS, PreprocessDialog::onReleaseCanvas),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_RED, PreprocessDialog::onCmdColour),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_RED, PreprocessDialog::onUpdRed),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_GREEN, PreprocessDialog::onCmdColour),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_GREEN, PreprocessDialog::onUpdGreen),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_BLUE, PreprocessDialog::onCmdColour),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_BLUE, PreprocessDialog::onUpdBlue),
        FXMAPFUNC(SEL_PAINT, PreprocessDialog::ID_SQUARE, PreprocessDialog::onPaintSquare),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_SQUARE, PreprocessDialog::onPaintSquare),
        FXMAPFUNC(SEL_LEFTBUTTONPRESS, PreprocessDialog::ID_SQUARE, PreprocessDialog::onClickSquare),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_BLEEDING, PreprocessDialog::onCmdBleeding),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_BLEEDING, PreprocessDialog::onUpdButton),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_MIPCOL, PreprocessDialog::onCmdMipCol),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_MIPCOL, PreprocessDialog::onUpdButton),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_NORMAL, PreprocessDialog::onCmdNormal),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_NORMAL, PreprocessDialog::onUpdButton),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_BORDER, PreprocessDialog::onCmdBorder),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_BORDER, PreprocessDialog::onUpdButton),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_EXPAND, PreprocessDialog::onCmdExpand),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_EXPAND, PreprocessDialog::onUpdExpand),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_BORDER_RADIO, PreprocessDialog::onUpdBorderRadio),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_BORDER_RADIO, PreprocessDialog::onCmdBorderRadio),
        FXMAPFUNC(SEL_UPDATE, PreprocessDialog::ID_NORMAL_SCALE, PreprocessDialog::onUpdNormalScale),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_NORMAL_SCALE, PreprocessDialog::onCmdNormalScale),
        FXMAPFUNC(SEL_COMMAND, PreprocessDialog::ID_PREMULTIPLY_ALPHA, PreprocessDialog::onCmdPreMultiplyAlpha),
    };

    FXIMPLEMENT(PreprocessDialog, FXDialogBox, PreprocessDialogMap, ARRAYNUMBER(PreprocessDialogMap))

    namespace
    {
        const int kMargin = 10;
        const int kSpacing = 4;
        const int kScaleColumns = 10;
        const int kListColumns = 14;
        const int kListVisible = 3;
        const int kColourColumns = 6;
        const int kSquareSide = 20;
        const int kPickerSide = 256;
        // Has to match the number of names appended to the mode list in the constructor, since it
        // bounds the index taken from the preferences.
        const int kModeCount = 3;
        const FXuint kGoStyle = BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT;

        FXGroupBox *group(FXComposite *parent, const char *title)
        {
            return new FXGroupBox(parent, title, GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X);
        }

        bool isPowerOfTwo(unsigned int side)
        {
            return yoltexlib::YOLTextureUtilities::isPowerOfTwo(side);
        }
    } // namespace

    // Keeps the colour in the image's own channel type, so a picked pixel is copied without loss
    // and is passed to the bleed as it is. The dialog sees just the base interface, with text and
    // display colours converted at the edge. T must match the precision of the document's data,
    // because pixels are copied as raw bytes.
    template<typename T>
    class PreprocessDialog::BleedStructT : public PreprocessDialog::BleedStruct
    {
    public:
        BleedStructT(TexViewWindow *document, Preferences *preferences)
            : colour(preferences->getBleedColour<T>()), document(document), preferences(preferences)
        {
            // The bleed colour is kept opaque; the channel setters and clearColour() leave alpha
            // untouched, so it has to be set here and after a pick.
            colour.Alpha = bleedChannelMax<T>();
        }

        void setRed(const FXString &text) override { parseBleedChannel(text, colour.Red); }
        void setGreen(const FXString &text) override { parseBleedChannel(text, colour.Green); }
        void setBlue(const FXString &text) override { parseBleedChannel(text, colour.Blue); }
        FXString getRed() const override { return formatBleedChannel(colour.Red); }
        FXString getGreen() const override { return formatBleedChannel(colour.Green); }
        FXString getBlue() const override { return formatBleedChannel(colour.Blue); }
        void storeBleedColour() override { preferences->setBleedColour<T>(colour); }

        void doBleed() override
        {
            // The undo copy must be taken before the data changes. If it cannot be saved, the
            // image stays as it is.
            if (!document->saveUndo())
                return;
            yoltexlib::YOLTextureUtilities::getPointer()->Bleed<T>(document->inputHeader, *document->inputData, colour);
            // Called after the bleed, so that the document is told about data that is already in
            // its new state.
            document->dataModified();
        }

        void getInputPixelColour(unsigned int x, unsigned int y) override
        {
            const yoltexlib::CYOLTextureHeader &header = document->inputHeader;
            if (x >= header.getWidth() || y >= header.getHeight())
                throw yoltexlib::YOLException("Requested coordinate is outside image.");
            // Widening y first makes the product a size_t, so the row offset is not limited to 32
            // bits where size_t is larger.
            const std::size_t texel = std::size_t(y) * header.getWidth() + x;
            // Skips the surfaces before the current one, then counts pixels. In an image 256 wide,
            // (3, 2) is texel 2 * 256 + 3 = 515, which for a 4-byte pixel lies 2060 bytes into its
            // surface.
            const std::size_t offset =
                std::size_t(document->surface) * header.getSurfaceSize() + texel * sizeof(colour);
            // The header's sides alone do not prove that the buffer holds this surface, so the end
            // of the pixel is compared with the real data size before copying.
            if (offset + sizeof(colour) > document->inputData->getDataSize())
                throw yoltexlib::YOLException("Requested coordinate is outside image.");
            // Copies the whole pixel, including the image's alpha, which is why alpha is set to
            // full again afterwards.
            std::memcpy(&colour, document->inputData->getData() + offset, sizeof(colour));
            colour.Alpha = bleedChannelMax<T>();
        }

        void clearColour() override { colour.Red = colour.Green = colour.Blue = T(0); }

        FXColor getBleedColour() const override
        {
            return FXRGBA(bleedDisplayByte(colour.Red), bleedDisplayByte(colour.Green), bleedDisplayByte(colour.Blue),
                          bleedDisplayByte(colour.Alpha));
        }

        yoltexlib::Pixel<T> colour;

    private:
        TexViewWindow *document;
        Preferences *preferences;
    };

    PreprocessDialog::PreprocessDialog(TexViewWindow *owner)
        : FXDialogBox(owner, "Preprocess Texture:", DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER, 0, 0, 0, 0, kMargin,
                      kMargin, kMargin, kMargin, kSpacing, kSpacing),
          document(owner), utilities(yoltexlib::YOLTextureUtilities::getPointer()),
          preferences(&preferencesOf(owner->getApp()))
    {
        // The holder is chosen once from the precision at opening, and float serves every mode not
        // named here. It has to exist before the widgets are shown, because their update handlers
        // read it without a null test.
        switch (document->inputHeader.getPrecMode())
        {
            case yoltexlib::ePREC_INT8: bleed.reset(new BleedStructT<unsigned char>(document, preferences)); break;
            case yoltexlib::ePREC_INT16: bleed.reset(new BleedStructT<unsigned short>(document, preferences)); break;
            case yoltexlib::ePREC_INT32: bleed.reset(new BleedStructT<unsigned int>(document, preferences)); break;
            default: bleed.reset(new BleedStructT<float>(document, preferences)); break;
        }
        normalScale = preferences->getBumpMapValue();
        borderType = preferences->getBorderType();

        FXHorizontalFrame *columns = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        FXVerticalFrame *left = new FXVerticalFrame(columns, LAYOUT_FILL_Y);
        FXVerticalFrame *right = new FXVerticalFrame(columns, LAYOUT_FILL_Y);

        FXGroupBox *normal = group(left, "Generate Normal Map:");
        FXHorizontalFrame *scaleRow = new FXHorizontalFrame(normal);
        new FXLabel(scaleRow, "Scale:");
        scaleField = new FXTextField(scaleRow, kScaleColumns, this, ID_NORMAL_SCALE, TEXTFIELD_NORMAL);
        new FXButton(normal, "Go", nullptr, this, ID_NORMAL, kGoStyle);

        FXGroupBox *expand = group(left, "Expand to Power of 2:");
        new FXLabel(expand, "Rescale Mode:");
        // The list and the check box below have no target: their state is read when the Expand
        // button is pressed.
        modeList = new FXComboBox(expand, kListColumns, nullptr, 0, COMBOBOX_STATIC | FRAME_SUNKEN);
        for (const char *mode : {"Bicubic", "Bilinear", "Nearest Neighbour"})
            modeList->appendItem(mode);
        modeList->setNumVisible(kListVisible);
        // A missing entry gives 0, "Bicubic". getResizeMode() throws for a stored value outside 0
        // to 2, and that exception leaves this constructor.
        const int mode = preferences->getResizeMode();
        modeList->setCurrentItem(mode >= 0 && mode < kModeCount ? mode : 0);
        squareCheck = new FXCheckButton(expand, "Make Square");
        squareCheck->setCheck(preferences->getMakeSquare());
        expandButton = new FXButton(expand, "Go", nullptr, this, ID_EXPAND, kGoStyle);

        FXGroupBox *premultiply = group(left, "Pre-Multiply Alpha:");
        new FXButton(premultiply, "Go", nullptr, this, ID_PREMULTIPLY_ALPHA, kGoStyle);

        FXGroupBox *bleedGroup = group(right, "Bleed Texture");
        FXHorizontalFrame *bleedRow = new FXHorizontalFrame(bleedGroup);
        FXVerticalFrame *bleedLeft = new FXVerticalFrame(bleedRow);
        new FXLabel(bleedLeft, "Colour (RGB):");
        // The fixed-size flags make the canvas 20 x 20; without them it would take its own default
        // size.
        colourSquare = new FXCanvas(bleedLeft, this, ID_SQUARE, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, kSquareSide,
                                    kSquareSide);
        new FXButton(bleedLeft, "Go", nullptr, this, ID_BLEEDING, kGoStyle);
        FXVerticalFrame *bleedRight = new FXVerticalFrame(bleedRow);
        // Numbers the fields by adding to ID_RED, so ID_RED, ID_GREEN and ID_BLUE must stay
        // consecutive and in the order of the array.
        for (int channel = 0; channel < 3; ++channel)
            colourField[channel] =
                new FXTextField(bleedRight, kColourColumns, this, FXSelector(ID_RED + channel), TEXTFIELD_NORMAL);

        FXGroupBox *border = group(right, "Add Border:");
        // Both buttons send the same message number, and the handlers compare the sender with
        // borderRadio[1] to tell them apart.
        borderRadio[0] = new FXRadioButton(border, "4 by 4 (YOLTC, 4bpp)", this, ID_BORDER_RADIO);
        borderRadio[1] = new FXRadioButton(border, "8 by 4 (YOLTC, 2bpp)", this, ID_BORDER_RADIO);
        new FXButton(border, "Go", nullptr, this, ID_BORDER, kGoStyle);

        FXGroupBox *mipColour = group(right, "Colour MIP-maps:");
        mipColourButton = new FXButton(mipColour, "Go", nullptr, this, ID_MIPCOL, kGoStyle);
    }

    PreprocessDialog::~PreprocessDialog()
    {
        // The setters throw on a failed write, and an exception leaving a destructor would end the
        // program. The first failure skips the remaining writes and is reported once.
        try
        {
            preferences->setBumpMapValue(normalScale);
            preferences->setBorderType(borderType);
            bleed->storeBleedColour();
        }
        catch (...)
        {
            ReportMessage(getApp(), EMessageKind::Error, MBOX_OK, "Error", "Could not write to preferences.");
        }
        // Normally null here, because onClickSquare() frees the picture when the picker closes;
        // deleting null does nothing.
        delete picture;
    }

    // Common end of the operations: the document is redrawn first, then the dialog's own cancel
    // command closes it. Cancel here undoes nothing that was done to the image.
    void PreprocessDialog::finish()
    {
        document->ReDraw();
        handle(this, FXSEL(SEL_COMMAND, ID_CANCEL), nullptr);
    }

    // One handler serves the three fields and reads them all, so it does not matter which one sent
    // the command.
    long PreprocessDialog::onCmdColour(FXObject *, FXSelector, void *)
    {
        bleed->setRed(colourField[0]->getText());
        bleed->setGreen(colourField[1]->getText());
        bleed->setBlue(colourField[2]->getText());
        return 1;
    }

    // Writes the held value back into the field, which is how a colour picked with the mouse
    // becomes visible as text. The green and blue handlers do the same for their channels.
    long PreprocessDialog::onUpdRed(FXObject *sender, FXSelector, void *)
    {
        static_cast<FXTextField *>(sender)->setText(bleed->getRed());
        return 1;
    }

    long PreprocessDialog::onUpdGreen(FXObject *sender, FXSelector, void *)
    {
        static_cast<FXTextField *>(sender)->setText(bleed->getGreen());
        return 1;
    }

    long PreprocessDialog::onUpdBlue(FXObject *sender, FXSelector, void *)
    {
        static_cast<FXTextField *>(sender)->setText(bleed->getBlue());
        return 1;
    }

    long PreprocessDialog::onPaintSquare(FXObject *, FXSelector, void *)
    {
        // This also runs as the update handler, possibly before the window exists on the display,
        // and drawing needs a created window. Repainting on updates lets the square follow the
        // colour while the user drags in the picker.
        if (!colourSquare->id())
            return 1;
        FXDCWindow dc(colourSquare);
        dc.setForeground(bleed->getBleedColour());
        dc.fillRectangle(0, 0, colourSquare->getWidth(), colourSquare->getHeight());
        return 1;
    }

    long PreprocessDialog::onClickSquare(FXObject *, FXSelector, void *)
    {
        // The current face's top level in the display copy, laid out from the working header.
        DisplayLevel level;
        // If the display copy has no such level, there is nothing to show and the picker does not
        // open. A negative surface number is treated as the first surface.
        if (!findDisplayLevel(document->inputHeader, unsigned(std::max(document->surface, 0)), 0,
                              document->displayData.getDataSize(), level))
            return 1;
        // The offset is added after the cast, so it counts FXColor pixels and not bytes.
        FXColor *pixels = reinterpret_cast<FXColor *>(document->displayData.getData()) + level.offset;
        // The image uses the document's pixels in place and, without the owned flag, does not free
        // them. The display data must therefore stay in place until the picture is deleted below.
        picture = new FXImage(getApp(), pixels, IMAGE_KEEP, FXint(level.width), FXint(level.height));
        // The image needs its server-side part before onPaintCanvas() can draw it.
        picture->create();
        scrollX = scrollY = 0;

        FXDialogBox picker(this, "Select Colour:", DECOR_TITLE | DECOR_BORDER);
        FXHorizontalFrame *frame = new FXHorizontalFrame(&picker, FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
        // The canvas belongs to the picker window but sends its events to this dialog, where the
        // scroll position and the colour holder live.
        pickerCanvas =
            new FXCanvas(frame, this, ID_CANVAS, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, kPickerSide, kPickerSide);
        pickerCanvas->setDefaultCursor(getApp()->getDefaultCursor(DEF_CROSSHAIR_CURSOR));
        pickerCanvas->setDragCursor(getApp()->getDefaultCursor(DEF_CROSSHAIR_CURSOR));
        new FXButton(&picker, "Close", nullptr, &picker, FXDialogBox::ID_ACCEPT, BUTTON_NORMAL);
        // Blocks until Close is pressed; the canvas handlers run inside this call and use picture,
        // pickerCanvas and the scroll position set up above.
        picker.execute(PLACEMENT_SCREEN);
        // The canvas dies with the local picker at the end of this function, so the pointer is
        // dropped first. Resetting picking also covers a picker closed before the button release
        // arrived.
        pickerCanvas = nullptr;
        picking = false;
        delete picture;
        picture = nullptr;
        return 1;
    }

    long PreprocessDialog::onPaintCanvas(FXObject *, FXSelector, void *)
    {
        FXDCWindow dc(pickerCanvas);
        // The black fill covers the part of the canvas that a picture smaller than 256 x 256
        // leaves free.
        dc.setForeground(FXRGB(0, 0, 0));
        dc.fillRectangle(0, 0, pickerCanvas->getWidth(), pickerCanvas->getHeight());
        if (picture)
            dc.drawImage(picture, -scrollX, -scrollY);
        return 1;
    }

    void PreprocessDialog::pickAt(int x, int y)
    {
        // Canvas coordinates become picture coordinates by adding the scroll: with scrollX 100, a
        // click at x 20 reads column 120. The position is tested against the displayed picture,
        // but the colour comes from the working data and so keeps its full precision. A point
        // outside gives black.
        const int px = x + scrollX, py = y + scrollY;
        if (picture && px >= 0 && py >= 0 && px < picture->getWidth() && py < picture->getHeight())
            bleed->getInputPixelColour(unsigned(px), unsigned(py));
        else
            bleed->clearColour();
    }

    long PreprocessDialog::onClickCanvas(FXObject *, FXSelector, void *ptr)
    {
        const FXEvent *event = static_cast<const FXEvent *>(ptr);
        picking = true;
        pickAt(event->win_x, event->win_y);
        return 1;
    }

    long PreprocessDialog::onMotionCanvas(FXObject *, FXSelector, void *ptr)
    {
        // Plain movement is left unhandled; a drag starts with onClickCanvas() and ends with
        // onReleaseCanvas().
        if (!picking)
            return 0;
        const FXEvent *event = static_cast<const FXEvent *>(ptr);
        pickAt(event->win_x, event->win_y);
        if (picture && pickerCanvas)
        {
            const int canvasWidth = pickerCanvas->getWidth(), canvasHeight = pickerCanvas->getHeight();
            // Scrolls against the mouse movement: from 10, a move from x 100 to 90 gives 20. A
            // picture 1024 wide on the 256 canvas is limited to 0 to 768. A picture that fits is
            // skipped, as its upper limit would be below 0, which std::clamp does not allow.
            if (picture->getWidth() > canvasWidth)
                scrollX = std::clamp(scrollX + event->last_x - event->win_x, 0, picture->getWidth() - canvasWidth);
            if (picture->getHeight() > canvasHeight)
                scrollY = std::clamp(scrollY + event->last_y - event->win_y, 0, picture->getHeight() - canvasHeight);
            if (pickerCanvas->id())
            {
                // Marks the canvas as dirty and then paints it at once, so the picture follows the
                // mouse during the drag.
                pickerCanvas->update();
                pickerCanvas->repaint();
            }
        }
        return 1;
    }

    long PreprocessDialog::onReleaseCanvas(FXObject *, FXSelector, void *)
    {
        picking = false;
        return 1;
    }

    long PreprocessDialog::onCmdBleeding(FXObject *, FXSelector, void *)
    {
        // doBleed() returns quietly when the undo copy fails, so the dialog closes in that case
        // too.
        bleed->doBleed();
        finish();
        return 1;
    }

    long PreprocessDialog::onCmdMipCol(FXObject *, FXSelector, void *)
    {
        document->doColourMipMaps();
        finish();
        return 1;
    }

    long PreprocessDialog::onCmdNormal(FXObject *, FXSelector, void *)
    {
        // Uses the last scale accepted by onCmdNormalScale(), not the text standing in the field.
        document->doNormalMap(normalScale);
        finish();
        return 1;
    }

    long PreprocessDialog::onCmdBorder(FXObject *, FXSelector, void *)
    {
        document->doBorder(borderType);
        finish();
        return 1;
    }

    long PreprocessDialog::onCmdExpand(FXObject *, FXSelector, void *)
    {
        // The list runs opposite to the number passed on: "Bicubic" at index 0 gives 2, "Bilinear"
        // gives 1 and "Nearest Neighbour" at index 2 gives 0. Reordering the list would change
        // which number is sent.
        document->doStretch(2 - modeList->getCurrentItem(), squareCheck->getCheck() == TRUE);
        finish();
        return 1;
    }

    long PreprocessDialog::onCmdPreMultiplyAlpha(FXObject *, FXSelector, void *)
    {
        document->preMultiplyAlpha();
        finish();
        return 1;
    }

    long PreprocessDialog::onUpdButton(FXObject *sender, FXSelector, void *)
    {
        bool enabled = true;
        // Shared by several Go buttons; only the MIP colour button has a condition, which needs an
        // image that can have MIP-maps and a MIP-map count other than 0.
        if (sender == mipColourButton)
            enabled = yoltexlib::YOLTextureUtilities::canMIPMap(document->inputHeader) &&
                      document->inputHeader.getMipMapCount() != 0;
        sender->handle(this, FXSEL(SEL_COMMAND, enabled ? ID_ENABLE : ID_DISABLE), nullptr);
        return 1;
    }

    long PreprocessDialog::onUpdExpand(FXObject *sender, FXSelector, void *)
    {
        const yoltexlib::CYOLTextureHeader &header = document->inputHeader;
        // One side that is not a power of two is enough: 256 x 100 enables the button, 256 x 128
        // does not. Cube maps are excluded whatever their size.
        const bool enabled =
            !header.isCubeMap() && (!isPowerOfTwo(header.getWidth()) || !isPowerOfTwo(header.getHeight()));
        sender->handle(this, FXSEL(SEL_COMMAND, enabled ? ID_ENABLE : ID_DISABLE), nullptr);
        return 1;
    }

    long PreprocessDialog::onUpdBorderRadio(FXObject *sender, FXSelector, void *)
    {
        const yoltexlib::CYOLTextureHeader &header = document->inputHeader;
        // Unlike the expand rule, this needs both sides to be powers of two, so for an image that
        // is not a cube map exactly one of the two rules holds.
        const bool enabled = !header.isCubeMap() && isPowerOfTwo(header.getWidth()) && isPowerOfTwo(header.getHeight());
        sender->handle(this, FXSEL(SEL_COMMAND, enabled ? ID_ENABLE : ID_DISABLE), nullptr);
        // Compares two yes/no answers, so exactly one button is ticked. With borderType 1 it is
        // the second; with 0, or another number from the preferences, it is the first.
        const bool ticked = (sender == borderRadio[1]) == (borderType == 1);
        sender->handle(this, FXSEL(SEL_COMMAND, ticked ? ID_CHECK : ID_UNCHECK), nullptr);
        return 1;
    }

    long PreprocessDialog::onCmdBorderRadio(FXObject *sender, FXSelector, void *)
    {
        // Just records the choice; the next update of the two buttons moves the tick.
        borderType = sender == borderRadio[1] ? 1 : 0;
        return 1;
    }

    long PreprocessDialog::onUpdNormalScale(FXObject *sender, FXSelector, void *)
    {
        // Shows two decimals while normalScale keeps its precision: 1.234 appears as 1.23 and is
        // still used as 1.234 until the field's text is committed.
        static_cast<FXTextField *>(sender)->setText(FXStringFormat("%2.2f", double(normalScale)));
        return 1;
    }

    long PreprocessDialog::onCmdNormalScale(FXObject *, FXSelector, void *)
    {
        float scale = 0.0f;
        // Reads a leading number, so "2.5x" gives 2.5. Text without one leaves the scale
        // unchanged, and the next update puts the old value back in the field.
        if (std::sscanf(scaleField->getText().text(), "%f", &scale) == 1)
            normalScale = scale;
        return 1;
    }

} // namespace texturetool
