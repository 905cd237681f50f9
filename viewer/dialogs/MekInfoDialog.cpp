// The "Mek Info" window: its layout over the summary of MekInfoSummary.
#include "MekInfoDialog.h"

#include "MekInfoSummary.h"

#include <cassert>

// The constructor asks MekInfoSummary::Build for a finished set of texts and lays them out as four
// label groups, a table and a Close button, so the widgets hold plain text with no link back to
// the scene. create then makes the window and shows it. The Close button goes through onCmdOk to
// close, which reports to the target before the base class takes the window down.
FXDEFMAP(CMekInfoDialog)
CMekInfoDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CMekInfoDialog::ID_CLOSE_BUTTON, CMekInfoDialog::onCmdOk),
    FXMAPFUNC(SEL_DOUBLECLICKED, CMekInfoDialog::ID_SUMMARY_TABLE, CMekInfoDialog::onCmdTableDoubleClick),
};

FXIMPLEMENT(CMekInfoDialog, FXTopWindow, CMekInfoDialogMap, ARRAYNUMBER(CMekInfoDialogMap))

namespace
{
    constexpr int kX = 50, kY = 50, kWidth = 850, kHeight = 400;
    constexpr int kColumnWidth = 80, kVisibleRows = 6;

    // A group of labels in the top row.
    void AddGroup(FXComposite *pParent, const char *pszTitle, const std::vector<FXString> &vLabels)
    {
        FXGroupBox *pGroup =
            new FXGroupBox(pParent, pszTitle, FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 10);
        pGroup->setHSpacing(4);
        pGroup->setVSpacing(4);
        FXVerticalFrame *pFrame = new FXVerticalFrame(pGroup, LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        // The group box, frame and labels belong to their parent window, as FOX parents delete
        // their children; nothing here is freed by hand.
        for (const FXString &s : vLabels)
            new FXLabel(pFrame, s, nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    }
}

CMekInfoDialog::CMekInfoDialog(FXApp *pApp, FXObject *pTarget, FXuint nMessage, CScene *pScene, FXIcon *pIcon)
    : FXTopWindow(pApp, "Mek Info", pIcon, nullptr, DECOR_ALL, kX, kY, kWidth, kHeight, 0, 0, 0, 0, 0, 0), m_pApp(pApp),
      m_pTarget(pTarget), m_nMessage(nMessage), m_pScene(pScene)
{
    // Both pointers must be non-null: the scene is read on the next line and the target is called
    // in close.
    assert(pTarget && pScene);
    const MekInfoSummary::SSummary summary = MekInfoSummary::Build(*pScene);

    FXPacker *pPacker = new FXPacker(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXVerticalFrame *pRows = new FXVerticalFrame(pPacker, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXHorizontalFrame *pGroups = new FXHorizontalFrame(pRows, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    AddGroup(pGroups, "Nodes", summary.vNodes);
    AddGroup(pGroups, "Materials", summary.vMaterials);
    AddGroup(pGroups, "Animation", summary.vAnimation);
    AddGroup(pGroups, "Geometry", summary.vGeometry);

    // The summary table: row 0 serves as its header.
    FXGroupBox *pSummary =
        new FXGroupBox(pRows, "Summary", FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 10);
    FXVerticalFrame *pTableFrame = new FXVerticalFrame(
        pSummary, FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    m_pTable = new FXTable(pTableFrame, this, ID_SUMMARY_TABLE, TABLE_COL_SIZABLE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                           0, 0, 2, 2, 2, 2);
    m_pTable->setDefColumnWidth(kColumnWidth);
    // The heading row is included, so a scene with 3 meshes gives a table of 4 rows. The size must
    // be set before the loop below places items by index.
    const FXint nRows = FXint(summary.vTable.size());
    m_pTable->setTableSize(nRows, MekInfoSummary::kColumns);
    m_pTable->setVisibleColumns(MekInfoSummary::kColumns);
    m_pTable->setVisibleRows(kVisibleRows);
    // Zero sizes hide the table's built-in headers, since row 0 already carries the headings.
    m_pTable->setColumnHeaderHeight(0);
    m_pTable->setRowHeaderWidth(0);
    // The inner loop indexes kColumns cells in each row, so Build must supply that many. The table
    // takes ownership of the items.
    for (FXint r = 0; r < nRows; ++r)
        for (FXint c = 0; c < MekInfoSummary::kColumns; ++c)
            if (!summary.vTable[size_t(r)][size_t(c)].empty())
                m_pTable->setItem(r, c, new FXTableItem(summary.vTable[size_t(r)][size_t(c)]));

    FXHorizontalFrame *pButtons =
        new FXHorizontalFrame(pRows, PACK_UNIFORM_WIDTH | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXButton *pClose = new FXButton(pButtons, "&Close", nullptr, this, ID_CLOSE_BUTTON,
                                    BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0, 0,
                                    0, 0, 20, 20, 2, 2);
    pClose->setFocus();
}

void CMekInfoDialog::create()
{
    FXTopWindow::create();
    show(PLACEMENT_SCREEN);
}

FXbool CMekInfoDialog::close(FXbool bNotify)
{
    // The target is told first, while this object still exists, because the base close deletes it.
    // The result is ignored, so the target cannot refuse.
    m_pTarget->tryHandle(this, FXSEL(SEL_CLOSE, m_nMessage), nullptr);
    return FXTopWindow::close(bNotify);
}

long CMekInfoDialog::onCmdOk(FXObject *, FXSelector, void *)
{
    // The window may be gone after this call, so no member may be used below it.
    close(false);
    return 1;
}

long CMekInfoDialog::onCmdTableDoubleClick(FXObject *, FXSelector, void *)
{
    // The double click is reported as handled and changes nothing in this window.
    return 1;
}
