// OpenDialog: its layout, browsing, checking a named file's size, clearing and the accept rule.
#include "OpenDialog.h"

#include <memory>
#include <string>

#include "FailureReport.h"
#include "FileChoosers.h"
#include "ImageReader.h"

namespace texturetool
{

    // Builds two identical field groups, one for the colour image and one for the alpha image, and
    // keeps one remembered size that both must match. A path typed into a field or chosen through
    // Browse ends in onCmdFbox(), which loads the image, compares its size and either accepts it
    // or empties the field. Both groups share the same message numbers, so the handlers tell them
    // apart by the sender.
    FXDEFMAP(OpenDialog)
    OpenDialogMap[] = {
        FXMAPFUNC(SEL_COMMAND, OpenDialog::ID_BROWSE, OpenDialog::onCmdBrowse),
        FXMAPFUNC(SEL_COMMAND, OpenDialog::ID_FBOX, OpenDialog::onCmdFbox),
        FXMAPFUNC(SEL_COMMAND, OpenDialog::ID_CLEAR, OpenDialog::onCmdClear),
        FXMAPFUNC(SEL_UPDATE, OpenDialog::ID_ACCEPT, OpenDialog::onUpdOK),
    };

    FXIMPLEMENT(OpenDialog, FXDialogBox, OpenDialogMap, ARRAYNUMBER(OpenDialogMap))

    namespace
    {
        const int kMargin = 10;
        const int kSpacing = 4;
        const int kFieldColumns = 20;
    } // namespace

    OpenDialog::OpenDialog(FXWindow *owner)
        : FXDialogBox(owner, "Open Texture with Alpha", DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, kMargin, kMargin,
                      kMargin, kMargin, kSpacing, kSpacing)
    {
        FXVerticalFrame *parts = new FXVerticalFrame(this, FRAME_RIDGE | LAYOUT_FILL_X);
        // The table holds the addresses of the member pointers, so the loop below can fill them in
        // for either group.
        const struct
        {
            const char *title;
            FXTextField **field;
            FXButton **browse;
            FXButton **clear;
        } layout[] = {
            {"RGB Image", &rgbField, &rgbBrowse, &rgbClear},
            {"Alpha Image", &alphaField, &alphaBrowse, &alphaClear},
        };
        for (const auto &part : layout)
        {
            FXVerticalFrame *frame = new FXVerticalFrame(parts, LAYOUT_FILL_X);
            new FXLabel(frame, part.title, nullptr, LABEL_NORMAL | LAYOUT_CENTER_X);
            *part.field =
                new FXTextField(frame, kFieldColumns, this, ID_FBOX, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X);
            FXHorizontalFrame *row = new FXHorizontalFrame(frame, LAYOUT_CENTER_X);
            *part.browse = new FXButton(row, "Browse...", nullptr, this, ID_BROWSE, BUTTON_NORMAL | LAYOUT_CENTER_X);
            *part.clear = new FXButton(row, "Clear", nullptr, this, ID_CLEAR, BUTTON_NORMAL | LAYOUT_CENTER_X);
        }

        FXHorizontalFrame *bottom = new FXHorizontalFrame(this, FRAME_RIDGE | LAYOUT_FILL_X);
        sizeLabel = new FXLabel(bottom, " ");
        // Right-aligned children are placed from the right edge in creation order, so Cancel ends
        // up rightmost with OK to its left.
        const FXuint buttonStyle = BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT | LAYOUT_RIGHT;
        new FXButton(bottom, "&Cancel", nullptr, this, ID_CANCEL, buttonStyle);
        okButton = new FXButton(bottom, "&OK", nullptr, this, ID_ACCEPT, buttonStyle);
    }

    void OpenDialog::UpdateDimensions(unsigned int newWidth, unsigned int newHeight)
    {
        if (newWidth != 0 && newHeight != 0)
        {
            width = newWidth;
            height = newHeight;
            sizeLabel->setText(FXStringFormat("Size = %u x %u", newWidth, newHeight));
        }
        else
        {
            sizeLabel->setText(FXString::null);
        }
    }

    void OpenDialog::emptyField(FXTextField *field)
    {
        // The text is cleared before the other field is tested. With 256 x 256 named in both,
        // clearing one keeps that size as the limit for the next file, and clearing the second
        // resets it to 0 x 0.
        field->setText(FXString::null);
        if (otherField(field)->getText().empty())
            width = height = 0;
    }

    long OpenDialog::onCmdBrowse(FXObject *sender, FXSelector, void *)
    {
        FXString path;
        if (!OpenImage(path, getApp()))
            return 1;
        FXTextField *field = sender == alphaBrowse ? alphaField : rgbField;
        field->setText(path);
        // Setting the text from code sends no command, so the check is called directly, with the
        // field as sender because onCmdFbox() chooses its field by it.
        handle(field, FXSEL(SEL_COMMAND, ID_FBOX), nullptr);
        return 1;
    }

    long OpenDialog::onCmdFbox(FXObject *sender, FXSelector, void *)
    {
        FXTextField *field = sender == alphaField ? alphaField : rgbField;
        if (field->getText().empty())
            return 1;
        std::string reason;
        // The image is needed just for its size; the unique_ptr frees it on every return below.
        const std::unique_ptr<FXImage> image(getImg(field->getText(), getApp(), &reason));
        if (!image)
        {
            // The message quotes the field's text, so it has to be built before the field is
            // emptied.
            reportError(getApp(), "Load Image", imageNotLoaded(field->getText(), reason).c_str());
            emptyField(field);
            return 1;
        }
        const unsigned int imageWidth = unsigned(image->getWidth());
        const unsigned int imageHeight = unsigned(image->getHeight());
        // With no remembered size the first image sets it. With 512 x 512 remembered from the RGB
        // field, a 512 x 256 alpha image is refused, and 512 x 512 stays because the RGB field
        // still has text.
        if (width != 0 && height != 0 && (imageWidth != width || imageHeight != height))
        {
            reportError(getApp(), "Load Image",
                        field == rgbField ? "RGB image and Alpha image must have the same dimensions."
                                          : "RGB mage and Alpha must have the same dimensions.");
            emptyField(field);
            return 1;
        }
        UpdateDimensions(imageWidth, imageHeight);
        return 1;
    }

    long OpenDialog::onCmdClear(FXObject *sender, FXSelector, void *)
    {
        emptyField(sender == alphaClear ? alphaField : rgbField);
        return 1;
    }

    long OpenDialog::onUpdOK(FXObject *sender, FXSelector, void *)
    {
        const bool named = !rgbField->getText().empty() || !alphaField->getText().empty();
        // The state is sent back to the button that asked, as its own enable or disable command.
        sender->handle(this, FXSEL(SEL_COMMAND, named ? ID_ENABLE : ID_DISABLE), nullptr);
        return 1;
    }

} // namespace texturetool
