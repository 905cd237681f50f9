// The task list: building the table and the transcript, adding rows, parsed logs, file-name shortening, the
// column widths in the settings, and the table's selection and double-click notices.
#include "TaskList.h"

#include "CommonIcons.h"
#include "TaskListText.h"

// clang-format off
FXDEFMAP(CTaskList) CTaskListMap[] = {
    FXMAPFUNC(SEL_COMMAND, CTaskList::ID_TAB_BOOK, CTaskList::onCmdTabSelected),
    FXMAPFUNC(SEL_SELECTED, CTaskList::ID_TABLE, CTaskList::onCmdTableSelected),
    FXMAPFUNC(SEL_DOUBLECLICKED, CTaskList::ID_TABLE, CTaskList::onCmdTableDoubleClick),
    FXMAPFUNC(SEL_UPDATE, CTaskList::ID_TABLE, CTaskList::onUpdTable),
};
// clang-format on

FXIMPLEMENT(CTaskList, FXPacker, CTaskListMap, ARRAYNUMBER(CTaskListMap))

namespace
{
    // Settings section of the three column widths. The constructor reads and the destructor writes
    // with this section and the same keys, which is how a width lasts.
    const char *const kSection = "Program";
    constexpr int kIconColumnWidth = 25;
    constexpr int kHeaderHeight = 19;
    enum EColumn
    {
        eIconColumn,
        eDescriptionColumn,
        eFileColumn,
        eLineColumn,
        eNumColumns
    };

    // The 16-pixel icon of a kind: red light, yellow light, mask, information; none for other kinds.
    FXIcon *KindIcon(TaskListType::EType eKind)
    {
        // Indexed by the kind itself, so the order has to follow the enum from 0 up to
        // eInformation; the check below keeps other values out of the array.
        const int aIcons[] = {54, 51, 48, 42};
        if (!CommonIcons::ppIcon16 || eKind < 0 || eKind > TaskListType::eInformation)
            return nullptr;
        return CommonIcons::ppIcon16[aIcons[eKind]];
    }

    FXTablePos *Position(void *ptr)
    {
        return static_cast<FXTablePos *>(ptr);
    }
}

CTaskList::CTaskList(FXComposite *pParent, FXObject *pTarget, FXSelector sel, FXRegistry *pRegistry, FXuint opts)
    : FXPacker(pParent, opts, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4), m_pRegistry(pRegistry)
{
    // The handlers below send their notices to this target with this selector's message. The
    // registry is used again in the destructor, so it must outlive the list.
    setTarget(pTarget);
    setSelector(sel);
    m_pTabBook = new FXTabBook(this, this, ID_TAB_BOOK, TABBOOK_BOTTOMTABS | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);

    // A tab book takes its children in pairs, a tab and then its page, so the table must follow
    // this tab and the transcript must follow the Output tab.
    m_pListTab = new FXTabItem(m_pTabBook, "List", nullptr, TAB_TOP_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pTable =
        new FXTable(m_pTabBook, this, ID_TABLE,
                    TABLE_COL_SIZABLE | TABLE_ROW_SIZABLE | TABLE_NO_COLSELECT | LAYOUT_FILL, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pTable->setColumnHeaderHeight(kHeaderHeight);
    m_pTable->setRowHeaderWidth(0);
    m_pTable->insertColumns(0, eNumColumns);
    const char *const aHeaders[eNumColumns] = {"", "Description", "File", "Line"};
    for (int i = 0; i < eNumColumns; ++i)
        m_pTable->setColumnText(i, aHeaders[i]);
    m_pTable->setColumnWidth(eIconColumn, kIconColumnWidth);
    m_pTable->setColumnWidth(eDescriptionColumn,
                             m_pRegistry->readIntEntry(kSection, kDescriptionKey, kDescriptionWidth));
    m_pTable->setColumnWidth(eFileColumn, m_pRegistry->readIntEntry(kSection, kFileKey, kFileWidth));
    m_pTable->setColumnWidth(eLineColumn, m_pRegistry->readIntEntry(kSection, kLineKey, kLineWidth));

    m_pOutputTab = new FXTabItem(m_pTabBook, "Output", nullptr, TAB_TOP_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pTranscript = new CEnhancedText(m_pTabBook, nullptr, 0, TEXT_READONLY | TEXT_AUTOINDENT | LAYOUT_FILL, 0, 0, 0, 0,
                                      3, 3, 2, 2);
}

CTaskList::~CTaskList()
{
    const struct
    {
        const char *pszKey;
        int nColumn;
    } aWidths[] = {{kDescriptionKey, eDescriptionColumn}, {kFileKey, eFileColumn}, {kLineKey, eLineColumn}};
    // The table still exists here, since FOX deletes child windows after this body. The lower
    // bound keeps a column that was dragged shut from being stored that way; the icon column is
    // not stored and starts at 25 each time.
    for (const auto &width : aWidths)
        m_pRegistry->writeIntEntry(kSection, width.pszKey,
                                   FXMAX(m_pTable->getColumnWidth(width.nColumn), kMinStoredWidth));
}

void CTaskList::create()
{
    FXComposite::create();
}

// ---- Rows ----------------------------------------------------------------------------------------------------

void CTaskList::AddItem(const TaskListItem &item)
{
    // The transcript gets the full text, while the row shows what DescriptionColumnText makes of
    // the item. The other overloads and the log parsers all end up here.
    AppendOutput(item.sText);
    AddRow(item);
}

void CTaskList::AppendOutput(const FXString &sLine)
{
    m_pTranscript->appendText(sLine + "\n", FALSE);
    m_pTranscript->setCursorPos(m_pTranscript->getLength());
    m_pTranscript->makePositionVisible(m_pTranscript->getLength());
}

void CTaskList::AddRow(const TaskListItem &item)
{
    // Row i of the table belongs to m_vItems[i], on which shortening and double clicks rely. The
    // record goes in first because ShortenFileName reads it for the new row.
    m_vItems.push_back(item);
    const int nRow = m_pTable->getNumRows();
    m_pTable->insertRows(nRow, 1);
    if (FXIcon *pIcon = KindIcon(item.eKind))
    {
        m_pTable->setItemIcon(nRow, eIconColumn, pIcon);
        m_pTable->setItemJustify(nRow, eIconColumn, FXTableItem::CENTER_X | FXTableItem::CENTER_Y);
    }
    const FXString sDescription = DescriptionColumnText(item);
    m_pTable->setItemText(nRow, eDescriptionColumn, sDescription);
    // A message of several lines gets a row as high as its lines.
    const FXint nLines = sDescription.contains('\n') + 1;
    // contains counts the line breaks, so a text with two of them has three lines and gets three
    // times the default height.
    if (nLines > 1)
        m_pTable->setRowHeight(nRow, nLines * m_pTable->getDefRowHeight());
    m_pTable->setItemJustify(nRow, eDescriptionColumn, FXTableItem::LEFT | FXTableItem::CENTER_Y);
    m_pTable->setItemText(nRow, eFileColumn, item.sFile);
    m_pTable->setItemJustify(nRow, eFileColumn, FXTableItem::LEFT | FXTableItem::CENTER_Y);
    m_pTable->setItemText(nRow, eLineColumn, item.nLine >= 0 ? FXStringVal(item.nLine) : FXString());
    m_pTable->setItemJustify(nRow, eLineColumn, FXTableItem::RIGHT | FXTableItem::CENTER_Y);

    // Only the new row's file name is shortened; the others already fit the column.
    ShortenFileName(nRow);
    // Makes the new row the current one and scrolls to it.
    m_pTable->handle(this, FXSEL(SEL_COMMAND, FXTable::ID_MOVE_BOTTOM), nullptr);
}

void CTaskList::AddItem(const FXString &sText, const FXString &sFile, CShaderTabPage::eTypes eTabType, int nLine,
                        TaskListType::EType eKind)
{
    TaskListItem item;
    item.sText = item.sDescription = sText;
    item.sFile = sFile;
    item.nLine = nLine;
    item.eTabType = eTabType;
    item.eKind = eKind;
    AddItem(item);
}

void CTaskList::AddItem(const FXString &sText, TaskListType::EType eKind)
{
    // A message without a source: the empty name and -1 leave its File and Line cells empty.
    AddItem(sText, "", CShaderTabPage::eText, -1, eKind);
}

void CTaskList::AddItemParseGOBOString(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType)
{
    for (const TaskListItem &item : ParseGOBOLog(sLog, sFile, eTabType))
        AddItem(item);
}

void CTaskList::AddItemParseMSFXString(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType)
{
    for (const TaskListItem &item : ParseMSFXLog(sLog, sFile, eTabType))
        AddItem(item);
}

void CTaskList::ClearAllItems()
{
    // Rows and records are emptied together, as they are matched by index. The transcript keeps
    // its text.
    while (m_pTable->getNumRows() > 0)
        m_pTable->removeRows(0, 1);
    m_vItems.clear();
}

// ---- File names ----------------------------------------------------------------------------------------------

void CTaskList::ShortenFileName(int nRow)
{
    // Taken from the record, not from the cell, which may hold a name already cut; so a wider
    // column can show more of the path again.
    const FXString &sFile = m_vItems[std::size_t(nRow)].sFile;
    if (sFile.empty())
        return;
    // This item is never put into the table; it only measures the texts that FitPath tries, as the
    // table would draw them.
    FXTableItem scratch(sFile);
    auto fnWidth = [&](const FXString &s)
    {
        scratch.setText(s);
        return scratch.getWidth(m_pTable);
    };
    m_pTable->setItemText(nRow, eFileColumn, FitPath(sFile, m_pTable->getColumnWidth(eFileColumn), fnWidth));
}

void CTaskList::UpdateFileNames()
{
    for (int nRow = 0; nRow < int(m_vItems.size()) && nRow < m_pTable->getNumRows(); ++nRow)
        ShortenFileName(nRow);
}

// ---- Handlers ------------------------------------------------------------------------------------------------

long CTaskList::onCmdTabSelected(FXObject *, FXSelector, void *ptr)
{
    // A tab change goes on to the owner as SEL_CHANGED, with the tab book's data untouched.
    if (target)
        target->tryHandle(this, FXSEL(SEL_CHANGED, message), ptr);
    return 1;
}

long CTaskList::onCmdTableSelected(FXObject *, FXSelector, void *ptr)
{
    // A click on one cell selects its whole row. FALSE suppresses the notice, which would
    // otherwise come back to this handler.
    if (const FXTablePos *pPos = Position(ptr); pPos && pPos->row >= 0 && pPos->row < m_pTable->getNumRows())
        m_pTable->selectRow(pPos->row, FALSE);
    return 1;
}

long CTaskList::onCmdTableDoubleClick(FXObject *, FXSelector, void *ptr)
{
    const FXTablePos *pPos = Position(ptr);
    // Without a position the current row counts.
    const int nRow = pPos ? pPos->row : m_pTable->getCurrentRow();
    // A row without a record (none is ever made, but the table's rows could be changed directly) is ignored.
    if (nRow < 0 || nRow >= int(m_vItems.size()) || nRow >= m_pTable->getNumRows())
        return 1;
    m_pTable->selectRow(nRow, FALSE);
    // The pointer leads into m_vItems and is good only during the call, since a later AddItem can
    // move the records.
    if (target)
        target->tryHandle(this, FXSEL(SEL_DOUBLECLICKED, message), &m_vItems[std::size_t(nRow)]);
    return 1;
}

long CTaskList::onUpdTable(FXObject *, FXSelector, void *)
{
    const int nWidth = m_pTable->getColumnWidth(eFileColumn);
    // The update message comes again and again, so the names are fitted anew only when the File
    // column's width has changed.
    if (nWidth != m_nFileWidthSeen)
    {
        m_nFileWidthSeen = nWidth;
        UpdateFileNames();
    }
    return 1;
}
