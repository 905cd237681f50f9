// PropertiesDialog: builds its labels from the document's headers, again on every update command.
#include "PropertiesDialog.h"

#include "TexViewWindow.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    // Turns a document's headers into a window of static labels. The constructor and the update
    // command both go through doUpdate, which reads the document's file name, display tab and
    // headers and calls doInfoGroup for each header to be shown. Labels hold finished text and
    // keep no link to the headers, so a change in the document shows only after the command has
    // thrown the widgets away and built them again.
    FXDEFMAP(PropertiesDialog)
    PropertiesDialogMap[] = {
        FXMAPFUNC(SEL_COMMAND, FXWindow::ID_UPDATE, PropertiesDialog::onCmdUpdate),
    };

    FXIMPLEMENT(PropertiesDialog, FXDialogBox, PropertiesDialogMap, ARRAYNUMBER(PropertiesDialogMap))

    namespace
    {
        const int kMargin = 10;
        const int kSpacing = 4;
        const int kLabelPadding = 2;
        const FXuint kLabelStyle = LABEL_NORMAL;

        // The zeros leave position and size to the parent's layout. The parent owns the label and
        // deletes it with itself.
        FXLabel *addLabel(FXComposite *parent, const FXString &text)
        {
            return new FXLabel(parent, text, nullptr, kLabelStyle, 0, 0, 0, 0, kLabelPadding, kLabelPadding,
                               kLabelPadding, kLabelPadding);
        }
    } // namespace

    // The title given here is a placeholder that doUpdate replaces. The document pointer must be
    // set before that call, which reads everything through it.
    PropertiesDialog::PropertiesDialog(TexViewWindow *owner)
        : FXDialogBox(owner, "Properties", DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER, 0, 0, 0, 0, kMargin, kMargin,
                      kMargin, kMargin, kSpacing, kSpacing),
          document(owner)
    {
        doUpdate();
    }

    // Only appends widgets, so a second call needs the old children deleted first, as onCmdUpdate
    // does; otherwise the contents would appear twice.
    void PropertiesDialog::doUpdate()
    {
        setTitle("Properties: " + FXPath::name(document->fileName));

        FXHorizontalFrame *fileRow = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, kSpacing, kSpacing,
                                                           kSpacing, kSpacing, kSpacing, kSpacing);
        FXVerticalFrame *fileFrame = new FXVerticalFrame(fileRow, FRAME_RAISED | LAYOUT_FILL_X);
        addLabel(fileFrame, FXStringFormat("File: %s", document->fileName.text()));
        addLabel(fileFrame, FXStringFormat("Number of Surfaces: %d", int(document->fileHeader.getNumSurfaces())));

        FXHorizontalFrame *groups = new FXHorizontalFrame(this, LAYOUT_FILL_X);
        const int tab = document->tabBook->getCurrent();
        // The two tests each exclude one tab: the output tab shows just the output group, the
        // input tab just the original, and any other tab shows both side by side.
        if (tab != TexViewWindow::kOutputTab)
            doInfoGroup(&document->fileHeader, "Original (before preprocessing)", groups);
        if (tab != TexViewWindow::kInputTab)
            doInfoGroup(&document->outputHeader, "Output", groups);
    }

    void PropertiesDialog::doInfoGroup(const yoltexlib::CYOLTextureHeader *header, const FXString &title,
                                       FXComposite *parent)
    {
        yoltexlib::YOLTextureUtilities *utilities = yoltexlib::YOLTextureUtilities::getPointer();
        FXGroupBox *group =
            new FXGroupBox(parent, title, GROUPBOX_NORMAL | FRAME_RAISED | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                           kSpacing, kSpacing, kSpacing, kSpacing);
        addLabel(group, FXStringFormat("Dimensions: %d x %d", int(header->getWidth()), int(header->getHeight())));

        FXString typeName = "Unknown";
        FXString bits = "n/a";
        FXString fileSize = "n/a";
        FXString surfaceSize = "n/a";
        // The fallback texts are set beforehand and overwritten as each lookup succeeds, so an
        // exception leaves the remaining ones in place and the rest of the group is still built.
        try
        {
            typeName = utilities->getPixelTypeId(header->getPixelType()).c_str();
            bits = FXStringVal(int(utilities->BitsPerPixel(header->getPixelType())));
            const unsigned long long surface = header->getSurfaceSize();
            // The size is computed for a file with the current header version, not read from disk.
            // The product is taken in 64 bits: 6 surfaces of 1 GiB give 6442450944 bytes, beyond
            // 32 bits.
            const unsigned long long file = yoltexlib::CYOLTextureHeader::getFileHeaderSize(
                                                int(yoltexlib::CYOLTextureHeader::getCurrentVersionNumber())) +
                                            surface * header->getNumSurfaces();
            surfaceSize = FXStringFormat("%llu", surface);
            fileSize = FXStringFormat("%llu", file);
        }
        catch (...)
        {
            // An unknown pixel type: its facts stay "Unknown" and "n/a".
        }
        addLabel(group, "Pixel Type: " + typeName);
        addLabel(group, "Bits Per Pixel: " + bits);
        addLabel(group, "File Size: " + fileSize + " bytes");
        addLabel(group, "Individual Surface Size: " + surfaceSize + " bytes");
        addLabel(group, FXStringFormat("Current Number of MIP-maps: %d", int(header->getMipMapCount())));
        addLabel(group, FXStringFormat("Maximum Possible Number of MIP-map levels: %d",
                                       int(yoltexlib::YOLTextureUtilities::CountMipMaps(header->getWidth(),
                                                                                        header->getHeight()))));

        FXVerticalFrame *flags = new FXVerticalFrame(group, FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        const struct
        {
            const char *text;
            bool set;
        } flagLabels[] = {
            {"Twiddled", header->isTwiddled()},
            {"Normal Map", header->isNormalMap()},
            {"Coloured MIP-maps", header->hasFalseMips()},
            {"Bordered", header->isBordered()},
            {"Alpha", header->hasAlpha()},
            {"Vertical Flip", header->isFlipped()},
        };
        // Every flag gets a label, and a greyed one means the flag is off, so the list keeps its
        // layout whatever the header holds.
        for (const auto &flag : flagLabels)
        {
            FXLabel *label = addLabel(flags, flag.text);
            if (!flag.set)
                label->disable();
        }
    }

    long PropertiesDialog::onCmdUpdate(FXObject *, FXSelector, void *)
    {
        // A deleted child unlinks itself from its parent, so getFirst moves on to the next one and
        // the loop ends when it returns null.
        while (getFirst())
            delete getFirst();
        doUpdate();
        // Widgets added to a window that already exists have no window-system resources until
        // create is called; recalc then has the layout redone for the new contents.
        create();
        recalc();
        return 1;
    }

} // namespace texturetool
