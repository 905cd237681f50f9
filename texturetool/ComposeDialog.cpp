// ComposeDialog: its layout, browsing, the checks of face and transparency images and the accept rule.
#include "ComposeDialog.h"

#include <memory>
#include <string>

#include "FailureReport.h"
#include "FileChoosers.h"
#include "ImageReader.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    // Ties the widgets to their handlers. Both kinds of Browse button send ID_BROWSE and both
    // kinds of text field send ID_FBOX, so each handler finds the face by comparing the sender's
    // pointer. ID_ACCEPT is mapped here for SEL_UPDATE only; its SEL_COMMAND, like that of
    // ID_CANCEL, falls through to FXDialogBox, which closes the dialog.
    FXDEFMAP(ComposeDialog)
    ComposeDialogMap[] = {
        FXMAPFUNC(SEL_COMMAND, ComposeDialog::ID_BROWSE, ComposeDialog::onCmdBrowse),
        FXMAPFUNC(SEL_COMMAND, ComposeDialog::ID_FBOX, ComposeDialog::onCmdFbox),
        FXMAPFUNC(SEL_UPDATE, ComposeDialog::ID_ACCEPT, ComposeDialog::onUpdOK),
    };

    FXIMPLEMENT(ComposeDialog, FXDialogBox, ComposeDialogMap, ARRAYNUMBER(ComposeDialogMap))

    namespace
    {
        const int kMargin = 10;
        const int kSpacing = 4;
        const int kFieldColumns = 20;
        const int kFaceLabelWidth = 40;
        const int kImageHeadingX = 30;
        const int kAlphaHeadingX = 220;
        // Indexed by face, like the four widget arrays, so the order here decides which field
        // belongs to which cube face.
        const char *const kFaceNames[ComposeDialog::kFaces] = {"FRONT", "BACK", "RIGHT", "LEFT", "TOP", "BASE"};
        const char *const kNoSize = "Size = ...";
    } // namespace

    // Every widget is created with new and never deleted here, because a FOX parent window
    // destroys its children.
    ComposeDialog::ComposeDialog(FXWindow *owner)
        : FXDialogBox(owner, "Compose Cube Map", DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, kMargin, kMargin, kMargin,
                      kMargin, kSpacing, kSpacing)
    {
        FXVerticalFrame *column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        FXGroupBox *faces =
            new FXGroupBox(column, "Load Cube Map Faces from files:", GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X);
        FXHorizontalFrame *heading = new FXHorizontalFrame(faces, LAYOUT_FILL_X);
        FXLabel *imageHeading = new FXLabel(heading, "Image:", nullptr, LABEL_NORMAL | LAYOUT_FIX_X, kImageHeadingX);
        FXLabel *alphaHeading =
            new FXLabel(heading, "Transparency:", nullptr, LABEL_NORMAL | LAYOUT_FIX_X, kAlphaHeadingX);
        FXLabel *faceLabels[kFaces];
        for (int face = 0; face < kFaces; ++face)
        {
            FXHorizontalFrame *row = new FXHorizontalFrame(faces, LAYOUT_FILL_X);
            faceLabels[face] = new FXLabel(row, kFaceNames[face], nullptr,
                                           LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FIX_WIDTH, 0, 0, kFaceLabelWidth);
            imageField[face] = new FXTextField(row, kFieldColumns, this, ID_FBOX, TEXTFIELD_NORMAL);
            imageBrowse[face] = new FXButton(row, "Browse...", nullptr, this, ID_BROWSE, BUTTON_NORMAL);
            alphaField[face] = new FXTextField(row, kFieldColumns, this, ID_FBOX, TEXTFIELD_NORMAL);
            alphaBrowse[face] = new FXButton(row, "Browse...", nullptr, this, ID_BROWSE, BUTTON_NORMAL);
        }
        // The face names are never cut (the 40 pixels are too few for "FRONT" in the usual fonts); the headings
        // move with the fields.
        int labelWidth = kFaceLabelWidth;
        // FOX can measure the labels only once they exist, so the widest is found after the loop
        // and given to all six, which keeps the fields in one column.
        for (FXLabel *label : faceLabels)
            labelWidth = FXMAX(labelWidth, label->getDefaultWidth());
        for (FXLabel *label : faceLabels)
            label->setWidth(labelWidth);
        // The headings have fixed positions and must be moved by the amount the labels grew: with
        // a widest label of 52 pixels they go from 30 and 220 to 42 and 232.
        imageHeading->setX(kImageHeadingX + labelWidth - kFaceLabelWidth);
        alphaHeading->setX(kAlphaHeadingX + labelWidth - kFaceLabelWidth);

        FXGroupBox *properties =
            new FXGroupBox(column, "Texture Properties:", GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X);
        sizeLabel = new FXLabel(properties, kNoSize);

        FXHorizontalFrame *buttons = new FXHorizontalFrame(column, LAYOUT_CENTER_X);
        const FXuint buttonStyle = BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT;
        okButton = new FXButton(buttons, "&OK", nullptr, this, ID_ACCEPT, buttonStyle);
        new FXButton(buttons, "&Cancel", nullptr, this, ID_CANCEL, buttonStyle);
    }

    // Puts the chosen path into the field beside the pressed button, then has it checked as if it
    // had been typed. Without a chosen file the fields stay as they were.
    long ComposeDialog::onCmdBrowse(FXObject *sender, FXSelector, void *)
    {
        FXString path;
        if (!OpenImage(path, getApp()))
            return 1;
        for (int face = 0; face < kFaces; ++face)
        {
            FXTextField *field = sender == imageBrowse[face]   ? imageField[face]
                                 : sender == alphaBrowse[face] ? alphaField[face]
                                                               : nullptr;
            if (field)
            {
                field->setText(path);
                // Setting the text from code sends no command, so the message is passed on by hand
                // with the field as sender, which onCmdFbox needs to recognise it.
                handle(field, FXSEL(SEL_COMMAND, ID_FBOX), nullptr);
                break;
            }
        }
        return 1;
    }

    void ComposeDialog::checkField(FXTextField *field, bool isImage)
    {
        std::string reason;
        // The image is loaded only to learn whether it can be read and how large it is; it is
        // freed on return, and the field keeps just the path.
        const std::unique_ptr<FXImage> image(getImg(field->getText(), getApp(), &reason));
        if (!image)
        {
            // The message quotes the field's text, so it has to be built before the field is
            // emptied.
            const std::string text = imageNotLoaded(field->getText(), reason);
            field->setText(FXString::null);
            reportError(getApp(), isImage ? "Load Image" : "Alpha Image", text.c_str());
            return;
        }
        const int width = image->getWidth();
        const int height = image->getHeight();
        const char *refusal = nullptr;
        const char *caption = "Load Image";
        if (isImage)
        {
            // Squareness is tested first, so the later tests need only the width: 256 x 128 stops
            // here, 100 x 100 at the power of two, and 512 x 512 at the last test when faceSize is
            // 256.
            if (width != height)
                refusal = "Cube map faces must be square.";
            else if (!yoltexlib::YOLTextureUtilities::isPowerOfTwo(unsigned(width)))
                refusal = "Cube map faces must have power of 2 dimensions.";
            else if (faceSize != 0 && faceSize != width)
                refusal = "Cube map faces must have the same dimensions.";
            else
            {
                faceSize = width;
                sizeLabel->setText(FXStringFormat("Size = %i", width));
            }
        }
        else if (faceSize > 0 && (width != faceSize || height != width))
        {
            // Reached only once a face image has set the size; while faceSize is 0, a transparency
            // image of any dimensions passes.
            caption = "Alpha Image";
            refusal = "Image dimensions do not match";
        }
        if (refusal)
        {
            field->setText(FXString::null);
            reportError(getApp(), caption, refusal);
        }
    }

    long ComposeDialog::onCmdFbox(FXObject *sender, FXSelector, void *)
    {
        for (int face = 0; face < kFaces; ++face)
        {
            for (FXTextField *field : {imageField[face], alphaField[face]})
                if (sender == field && !field->getText().empty())
                    checkField(field, field == imageField[face]);
        }

        // This scan must follow the checks, since a refusal may just have emptied the last image
        // field. Transparency fields do not count: once no face image is left, the size is
        // forgotten and the next image may set another.
        bool anyImage = false;
        for (FXTextField *field : imageField)
            anyImage = anyImage || !field->getText().empty();
        if (!anyImage)
        {
            faceSize = 0;
            sizeLabel->setText(kNoSize);
        }
        return 1;
    }

    // FOX sends SEL_UPDATE repeatedly while idle, so the button follows the fields without the
    // other handlers calling this. Five images plus a transparency text alone for the sixth face
    // enable it; one face with both fields empty disables it.
    long ComposeDialog::onUpdOK(FXObject *sender, FXSelector, void *)
    {
        bool complete = true;
        for (int face = 0; face < kFaces; ++face)
            complete = complete && (!imageField[face]->getText().empty() || !alphaField[face]->getText().empty());
        sender->handle(this, FXSEL(SEL_COMMAND, complete ? ID_ENABLE : ID_DISABLE), nullptr);
        return 1;
    }

} // namespace texturetool
