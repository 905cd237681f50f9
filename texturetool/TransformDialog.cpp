// TransformDialog: its layout, the resize with checked sizes, the flips and rotations and the refresh after them.
#include "TransformDialog.h"

#include <cerrno>
#include <cstdlib>

#include "FailureReport.h"
#include "MessageReporter.h"
#include "MipsmithApp.h"
#include "MipsmithWindow.h"
#include "Preferences.h"
#include "TexViewWindow.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    // Builds a dialog whose buttons change the document's texture, and routes each button's
    // command to its handler. A resize parses the two size fields and passes the numbers to the
    // document. A flip or rotation runs a library utility on the shared header and data, then
    // calls updateTWin so that the levels and the views follow the new pixels. The saved
    // preferences set the starting choices in the constructor, and the destructor writes one of
    // them back.
    FXDEFMAP(TransformDialog)
    TransformDialogMap[] = {
        FXMAPFUNC(SEL_COMMAND, TransformDialog::ID_RESIZE, TransformDialog::onCmdResize),
        FXMAPFUNC(SEL_COMMAND, TransformDialog::ID_FLIP_HORIZONTAL, TransformDialog::onCmdFlipHorizontal),
        FXMAPFUNC(SEL_COMMAND, TransformDialog::ID_FLIP_VERTICAL, TransformDialog::onCmdFlipVertical),
        FXMAPFUNC(SEL_COMMAND, TransformDialog::ID_ROTATE_CLOCKWISE, TransformDialog::onCmdRotateClockwise),
        FXMAPFUNC(SEL_COMMAND, TransformDialog::ID_ROTATE_ANTICLOCKWISE, TransformDialog::onCmdRotateAntiClockwise),
    };

    // Messages without an entry go on to FXDialogBox, which handles ID_CANCEL from the Close
    // button. The two size fields have no entry either, so typing in them changes nothing until Go
    // is pressed.
    FXIMPLEMENT(TransformDialog, FXDialogBox, TransformDialogMap, ARRAYNUMBER(TransformDialogMap))

    namespace
    {
        const int kMargin = 10;
        const int kSpacing = 4;
        const int kFieldColumns = 10;
        const int kListColumns = 14;
        const int kListVisible = 3;
        const FXuint kButtonStyle = BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT;
        // The order matters twice: the stored preference is the row index, and onCmdResize sends 2
        // minus that index, so Bicubic is 2, Bilinear 1 and Nearest Neighbour 0.
        const char *const kModes[] = {"Bicubic", "Bilinear", "Nearest Neighbour"};
        // Must equal the number of names above, since it bounds the stored index before it selects
        // a row.
        const int kModeCount = 3;
    } // namespace

    long long parseSide(const FXString &text, long long largest)
    {
        const char *start = text.text();
        while (*start == ' ' || *start == '\t')
            ++start;
        // strtoll would itself accept a sign or skip further white space such as a line break, so
        // the first character must be a digit. An empty or blank text fails here too, at its
        // terminating null.
        if (*start < '0' || *start > '9')
            return -1;
        char *end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an older error would otherwise
        // make a good number fail.
        errno = 0;
        const long long value = std::strtoll(start, &end, 10);
        while (*end == ' ' || *end == '\t')
            ++end;
        // With a largest value of 16384, " 512 " gives 512, "512px" stops at the p and gives -1,
        // and "20000" gives -1 for its size.
        if (errno != 0 || *end != '\0' || value > largest)
            return -1;
        return value;
    }

    TransformDialog::TransformDialog()
    {
    }

    TransformDialog::TransformDialog(TexViewWindow *owner, yoltexlib::CYOLTextureHeader &header,
                                     yoltexlib::CYOLTextureData &data)
        : FXDialogBox(owner, "Transform...", DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER, 0, 0, 0, 0, kMargin, kMargin,
                      kMargin, kMargin, kSpacing, kSpacing),
          header(&header), data(&data), document(owner), utilities(yoltexlib::YOLTextureUtilities::getPointer()),
          preferences(&preferencesOf(owner->getApp()))
    {
        // Widgets made with new here are freed by their parent window, so the dialog keeps plain
        // pointers and deletes none of them. In this body header is the reference parameter, which
        // hides the pointer member of the same name.
        FXVerticalFrame *column =
            new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, kSpacing, kSpacing);
        // For a cube map the size fields and the mode list stay null; the Go button is left out
        // with them, so onCmdResize has no button to start it.
        if (!header.isCubeMap())
        {
            FXGroupBox *resizeGroup = new FXGroupBox(column, "Resize", GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X);
            FXHorizontalFrame *row = new FXHorizontalFrame(resizeGroup, LAYOUT_FILL_X);
            FXVerticalFrame *sizes = new FXVerticalFrame(row);
            FXHorizontalFrame *widthRow = new FXHorizontalFrame(sizes);
            widthField = new FXTextField(widthRow, kFieldColumns, this, ID_WIDTH, TEXTFIELD_NORMAL);
            new FXLabel(widthRow, "Width");
            FXHorizontalFrame *heightRow = new FXHorizontalFrame(sizes);
            heightField = new FXTextField(heightRow, kFieldColumns, this, ID_HEIGHT, TEXTFIELD_NORMAL);
            new FXLabel(heightRow, "Height");
            widthField->setText(FXStringFormat("%i", int(header.getWidth())));
            heightField->setText(FXStringFormat("%i", int(header.getHeight())));

            FXVerticalFrame *modeColumn = new FXVerticalFrame(row);
            modeList = new FXComboBox(modeColumn, kListColumns, nullptr, 0, COMBOBOX_STATIC | FRAME_SUNKEN);
            for (const char *mode : kModes)
                modeList->appendItem(mode);
            modeList->setNumVisible(kListVisible);
            const int stored = preferences->getResizeMode();
            // An index outside the three rows selects the first one, Bicubic.
            modeList->setCurrentItem(stored >= 0 && stored < kModeCount ? stored : 0);
            new FXButton(modeColumn, "Go", nullptr, this, ID_RESIZE, kButtonStyle | LAYOUT_FILL_X);
        }

        FXGroupBox *mirror = new FXGroupBox(column, "Mirror", GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X);
        FXHorizontalFrame *mirrorRow = new FXHorizontalFrame(mirror, LAYOUT_FILL_X);
        new FXButton(mirrorRow, "Flip Horizontal", nullptr, this, ID_FLIP_HORIZONTAL, kButtonStyle);
        new FXButton(mirrorRow, "Flip Vertical", nullptr, this, ID_FLIP_VERTICAL, kButtonStyle);

        FXGroupBox *rotate = new FXGroupBox(column, "Rotate", GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X);
        FXHorizontalFrame *rotateRow = new FXHorizontalFrame(rotate, LAYOUT_FILL_X);
        new FXButton(rotateRow, "Rotate Clockwise", nullptr, this, ID_ROTATE_CLOCKWISE, kButtonStyle);
        new FXButton(rotateRow, "Rotate Anti-Clockwise", nullptr, this, ID_ROTATE_ANTICLOCKWISE, kButtonStyle);

        allSurfaces = new FXCheckButton(column, "Transform All Surfaces");
        allSurfaces->setCheck(preferences->getSurfaceCheck());
        // A hidden box keeps its stored tick, so targetSurface can still return -1; with a single
        // surface that means the same surface.
        if (header.getNumSurfaces() <= 1)
            allSurfaces->hide();

        // Without a window manager's close control the dialog still has a way out.
        FXHorizontalFrame *closeRow = new FXHorizontalFrame(column, LAYOUT_FILL_X);
        closeButton = new FXButton(closeRow, "&Close", nullptr, this, ID_CANCEL, BUTTON_NORMAL | LAYOUT_RIGHT);
    }

    TransformDialog::~TransformDialog()
    {
        // An exception leaving a destructor would end the program, so a failed write is caught and
        // shown here. The widgets can still be read, because the base class destroys them only
        // after this body.
        try
        {
            if (header->isCubeMap())
                preferences->setSurfaceCheck(allSurfaces->getCheck() == TRUE);
            else if (modeList)
                preferences->setResizeMode(modeList->getCurrentItem());
        }
        catch (...)
        {
            ReportMessage(getApp(), EMessageKind::Warning, MBOX_OK, "Warning",
                          failureText("Couldn't store transformation preferences:\n%s",
                                      "Couldn't store transformation preferences:\nUnknown reason."));
        }
    }

    int TransformDialog::targetSurface() const
    {
        // Read at each click, so a changed tick or current surface counts from the next flip or
        // rotation.
        return allSurfaces->getCheck() == TRUE ? -1 : document->surface;
    }

    void TransformDialog::updateTWin()
    {
        // The levels are rebuilt before the display copy is made from them.
        document->doMipmaps(header->getMipMapCount(), 0);
        document->dataModified();
        // Cleared before the main window is told to update, so that the handler finds the list
        // marked as out of date.
        document->surfaceListCurrent = false;
        document->ReDraw();
        // Calling handle delivers the update at once instead of waiting for the toolkit's
        // idle-time updates. A null shell skips it.
        if (FXWindow *mainWindow = document->getShell())
            mainWindow->handle(this, FXSEL(SEL_UPDATE, MipsmithWindow::ID_SURFACES), nullptr);
    }

    long TransformDialog::onCmdResize(FXObject *, FXSelector, void *)
    {
        const long long width = parseSide(widthField->getText(), kMaxSide);
        const long long height = parseSide(heightField->getText(), kMaxSide);
        // Both fields are parsed first, so one message covers a bad width, a bad height or both.
        if (width < 0 || height < 0)
        {
            reportError(getApp(), "Resize", "Width and height must be whole numbers from 1 to 16384.");
            return 1;
        }
        // parseSide returns a typed 0 as a value, not as an error; the click then ends with no
        // message and no change.
        if (width == 0 || height == 0)
            return 1;
        // Both sides are now from 1 to 16384, so the casts lose nothing. updateTWin is not called
        // on this path, which leaves the work to the document.
        document->resize(unsigned(width), unsigned(height), 2 - modeList->getCurrentItem());
        return 1;
    }

    long TransformDialog::onCmdFlipHorizontal(FXObject *, FXSelector, void *)
    {
        // If the library throws, updateTWin is skipped and the exception leaves the handler.
        utilities->FlipHorizontal(*header, *data, targetSurface(), true);
        updateTWin();
        return 1;
    }

    long TransformDialog::onCmdFlipVertical(FXObject *, FXSelector, void *)
    {
        utilities->FlipVertical(*header, *data, targetSurface(), true);
        updateTWin();
        return 1;
    }

    long TransformDialog::onCmdRotateClockwise(FXObject *, FXSelector, void *)
    {
        // The utility gets the header as well as the data, and updateTWin reads the level count
        // from that header only afterwards.
        utilities->RotateClockwise(*header, *data, targetSurface(), true);
        updateTWin();
        return 1;
    }

    long TransformDialog::onCmdRotateAntiClockwise(FXObject *, FXSelector, void *)
    {
        utilities->RotateAntiClockwise(*header, *data, targetSurface(), true);
        updateTWin();
        // Returning 1 tells the toolkit that the message was handled, as in the other handlers.
        return 1;
    }

} // namespace texturetool
