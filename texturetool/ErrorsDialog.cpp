// ErrorsDialog: the statistics window's grid over StatisticsTable.
#include "ErrorsDialog.h"

#include "CommonIcons.h"
#include "StatisticsTable.h"
#include "TexViewWindow.h"

namespace texturetool
{

    FXDEFMAP(ErrorsDialog)
    ErrorsDialogMap[] = {
        FXMAPFUNC(SEL_COMMAND, FXWindow::ID_UPDATE, ErrorsDialog::onCmdUpdate),
    };

    FXIMPLEMENT(ErrorsDialog, FXDialogBox, ErrorsDialogMap, ARRAYNUMBER(ErrorsDialogMap))

    namespace
    {
        const int kMargin = 10;
        const int kSpacing = 4;
        const int kPadding = 4;
        const int kLabelPadding = 2;
        // One column for the row titles and five for the channels. It has to equal 1 +
        // StatisticsTable::kColumns and match kColumnHeads, or the cells drift into the wrong
        // rows.
        const int kGridColumns = 6;
        const int kPrecisionIcon = 13; // of the shared 24-pixel icons

        const char *const kPrecisionText =
            "Encoding statistics are only available for output\n pixel types of 8 bits per pixel or smaller.";

        const struct
        {
            const char *title;
            FXColor background;
        } kColumnHeads[] = {
            {"Red", FXRGB(255, 221, 221)},   {"Green", FXRGB(238, 255, 238)}, {"Blue", FXRGB(221, 221, 255)},
            {"Alpha", FXRGB(238, 238, 238)}, {"All", FXRGB(255, 255, 255)},
        };

        FXLabel *gridLabel(FXComposite *parent, const FXString &text, FXuint options = LABEL_NORMAL)
        {
            return new FXLabel(parent, text, nullptr, options, 0, 0, 0, 0, kLabelPadding, kLabelPadding, kLabelPadding,
                               kLabelPadding);
        }
    } // namespace

    ErrorsDialog::ErrorsDialog(TexViewWindow *owner)
        : FXDialogBox(owner, "Encoding Statistics", DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER, 0, 0, 0, 0, kMargin,
                      kMargin, kMargin, kMargin, kSpacing, kSpacing),
          document(owner)
    {
        // Safe to call here because `document` is already initialised; doUpdate reads everything
        // through it.
        doUpdate();
    }

    // Only adds widgets, so the dialog must have no children on entry; onCmdUpdate empties it
    // first.
    void ErrorsDialog::doUpdate()
    {
        setTitle("Encoding Statistics: " + FXPath::name(document->fileName));

        if (document->outputHeader.getPrecMode() != yoltexlib::ePREC_INT8)
        {
            // The shared icon array can be null, in which case the notice appears as text alone.
            FXIcon *icon = CommonIcons::ppIcon24 ? CommonIcons::ppIcon24[kPrecisionIcon] : nullptr;
            new FXLabel(this, kPrecisionText, icon, LABEL_NORMAL | ICON_BEFORE_TEXT, 0, 0, 0, 0, kLabelPadding,
                        kLabelPadding, kLabelPadding, kLabelPadding);
            return;
        }

        FXHorizontalFrame *place = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, kPadding, kPadding, kPadding,
                                                         kPadding, kSpacing, kSpacing);
        gridLabel(place, FXStringFormat("MIP-map level: %d", document->mipLevel));
        gridLabel(place, FXStringFormat("Face: %d", document->surface));

        // With MATRIX_BY_COLUMNS the children fill the grid row by row in the order of their
        // creation. The heading and five channel titles take cells 1 to 6, so the seventh label
        // starts the first row of figures.
        FXMatrix *grid = new FXMatrix(this, kGridColumns, MATRIX_BY_COLUMNS | FRAME_RAISED, 0, 0, 0, 0, kPadding,
                                      kPadding, kPadding, kPadding);
        gridLabel(grid, "Encoding Error Metrics");
        for (const auto &head : kColumnHeads)
            gridLabel(grid, head.title, LABEL_NORMAL | JUSTIFY_CENTER_X | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN)
                ->setBackColor(head.background);

        // The comparison is turned into text once per rebuild, and the labels keep their own
        // copies, so the table can go when this method returns.
        const StatisticsTable table = statisticsTable(document->comparison());
        for (int row = 0; row < StatisticsTable::kRows; ++row)
        {
            gridLabel(grid, StatisticsTable::rowTitles[row], LABEL_NORMAL | JUSTIFY_RIGHT | LAYOUT_FILL_X)
                ->setBackColor(FXRGB(255, 255, 255));
            for (int column = 0; column < StatisticsTable::kColumns; ++column)
                gridLabel(grid, table.cells[row][column].c_str());
        }
    }

    long ErrorsDialog::onCmdUpdate(FXObject *, FXSelector, void *)
    {
        // Deleting a child window unlinks it from its parent, so getFirst moves on to the next one
        // and finally returns null.
        while (getFirst())
            delete getFirst();
        doUpdate();
        // Widgets added to a dialog that already exists on screen have no window of their own
        // until create() is called. recalc() then marks the layout as outdated so that the new
        // contents are measured and placed.
        create();
        recalc();
        return 1;
    }

} // namespace texturetool
