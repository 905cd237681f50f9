// The task list: the two log parsers' tables and path shortening without a display, then the widget's rows,
// transcript, double clicks, column widths in the settings and file-name fitting.
#include "TaskList.h"
#include "TaskListText.h"

#include "FOXTestApp.h"

#include <gtest/gtest.h>

namespace
{
    // One expected row of a parsed log. pszLine is the log line as the item stores it, while
    // pszColumn is the text built from it for display, so the two differ in case, prefix and line
    // ending. nLine is -1 when no line number is expected.
    struct SRow
    {
        const char *pszLine;
        TaskListType::EType eKind;
        int nLine;
        const char *pszColumn; // the Description column
    };

    // The size is asserted first, so a wrong row count ends the helper before either vector is
    // indexed out of range. It ends the helper alone, not the calling test. The tab type is fixed
    // here, so callers have to parse with eGOBOGLES. Each message carries the log line, which
    // tells the failing row.
    void ExpectRows(const std::vector<TaskListItem> &vItems, const std::vector<SRow> &vRows, const char *pszFile)
    {
        ASSERT_EQ(vRows.size(), vItems.size());
        for (std::size_t i = 0; i < vRows.size(); ++i)
        {
            EXPECT_STREQ(vRows[i].pszLine, vItems[i].sText.text());
            EXPECT_EQ(vRows[i].eKind, vItems[i].eKind) << vRows[i].pszLine;
            EXPECT_EQ(vRows[i].nLine, vItems[i].nLine) << vRows[i].pszLine;
            EXPECT_STREQ(vRows[i].pszColumn, DescriptionColumnText(vItems[i]).text()) << vRows[i].pszLine;
            EXPECT_STREQ(pszFile, vItems[i].sFile.text());
            EXPECT_EQ(CShaderTabPage::eGOBOGLES, vItems[i].eTabType);
        }
    }

    using E = TaskListType::EType;
}

TEST(TaskListText, GlslStyleLogTable)
{
    const std::vector<SRow> vRows = {
        {"ERROR: 0:12: 'x' : undeclared identifier", E::eError, 12, "error: 0:12: 'x' : undeclared identifier"},
        {"WARNING: 0:7: some warning", E::eWarning, 7, "warning: 0:7: some warning"},
        {"(25) : error C1008: undefined variable", E::eError, 25, "error: C1008: undefined variable"},
        {"error at line 42", E::eError, 42, "error: at line 42"},
        {"ERROR: 0:5: text mentioning line 3", E::eError, 5, "error: 0:5: text mentioning line 3"},
        {"warning unused x", E::eWarning, -1, "warning: unused x"},
        {"Success.\r", E::eError, -1, "error: Success."},
    };
    // The second line starts with blanks and a tab, which the row's text no longer has. The last
    // line ends in "\r\n": its "\r" stays in the stored text and is dropped in the Description
    // column.
    const char *const pszLog = "ERROR: 0:12: 'x' : undeclared identifier\n"
                               "  \tWARNING: 0:7: some warning\n"
                               "\n"
                               "Vertex Shader compile error in file x.vert\n"
                               "(25) : error C1008: undefined variable\n"
                               "Fragment Shader compile error in file x.frag\n"
                               "error at line 42\n"
                               " \r\n"
                               "ERROR: 0:5: text mentioning line 3\n"
                               "Compile failed.\n"
                               "warning unused x\n"
                               "Success.\r\n";
    ExpectRows(ParseGOBOLog(pszLog, "/fx/a.gobo", CShaderTabPage::eGOBOGLES), vRows, "/fx/a.gobo");
    // Lines that are empty or hold just blanks make no rows, so the result is an empty list and
    // not a list of empty items.
    EXPECT_TRUE(ParseGOBOLog("\n\n  \n", "f", CShaderTabPage::eText).empty());
}

TEST(TaskListText, FileNameLogTable)
{
    // Unlike the table above, "Compile failed." is kept here as an error row. For "(3,10)" the
    // number before the comma is the line, so nLine is 3. The Description column drops the file
    // name and location of such an error, since the File and Line columns show them.
    const std::vector<SRow> vRows = {
        {"shader.fx(12): error X3000: syntax error", E::eError, 12, "error: X3000: syntax error"},
        {"shader.fx(3,10): error X3004: undeclared", E::eError, 3, "error: X3004: undeclared"},
        {"shader.fx(3,10): warning X3206: truncation", E::eError, -1, "error: (3,10): warning X3206: truncation"},
        {"warning X4000: use of a variable", E::eWarning, -1, "warning: X4000: use of a variable"},
        {"Compile failed.", E::eError, -1, "error: Compile failed."},
        {"error X1: plain", E::eError, -1, "error: X1: plain"},
    };
    const char *const pszLog = "shader.fx(12): error X3000: syntax error\n"
                               "shader.fx(3,10): error X3004: undeclared\n"
                               "\n"
                               "shader.fx(3,10): warning X3206: truncation\n"
                               "  warning X4000: use of a variable\n"
                               "Compile failed.\n"
                               "error X1: plain\n";
    ExpectRows(ParseMSFXLog(pszLog, "shader.fx", CShaderTabPage::eGOBOGLES), vRows, "shader.fx");
}

TEST(TaskListText, AMessageOfSeveralLinesKeepsItsLines)
{
    // The kind is left as constructed, and the expected "error: " prefix shows that a new item
    // counts as an error.
    TaskListItem item;
    item.sDescription = "Could not load texture 'a.bmp'. File may be corrupt.\nIt is cut short.";
    EXPECT_STREQ("error: Could not load texture 'a.bmp'. File may be corrupt.\nIt is cut short.",
                 DescriptionColumnText(item).text());
    item.eKind = TaskListType::eWarning;
    // The three line endings "\r\n", "\r" and "\n" all come out as "\n", and the ones at the end
    // go, so no empty lines would be shown below the message.
    item.sDescription = "one\r\ntwo\rthree\n\n";
    EXPECT_STREQ("warning: one\ntwo\nthree", DescriptionColumnText(item).text());
}

// Each step follows the algorithm: the directory from its third "/", then the file name alone.
TEST(TaskListText, ReduceLengthSteps)
{
    // A chain in which each entry is the expected result of shortening the one before it. In the
    // first, the third "/" stands before "project", so "/home/user" becomes "/...". Changing one
    // entry therefore changes two expectations.
    const char *const aSteps[] = {"/home/user/project/shaders/basic.vert",
                                  "/.../project/shaders/basic.vert",
                                  "/.../shaders/basic.vert",
                                  "/.../basic.vert",
                                  ".../basic.vert",
                                  "...vert"};
    // The bound is i + 1 because each pass reads the next entry too: six entries make five
    // comparisons.
    for (std::size_t i = 0; i + 1 < std::size(aSteps); ++i)
        EXPECT_STREQ(aSteps[i + 1], ReduceLength(aSteps[i]).text()) << aSteps[i];
    EXPECT_STREQ("...vert", ReduceLength("...vert").text()) << "nothing shorter: unchanged";
    // The third "/" of the directory "/aa/bb/cc/dd" stands before "cc", which leaves "/cc/dd".
    EXPECT_STREQ("/.../cc/dd/name.", ReduceLength("/aa/bb/cc/dd/name").text()) << "no extension: a trailing dot";

    // Fitting stops when the text fits, is narrow enough, or a step gains nothing.
    auto chars = [](const FXString &s) { return s.length() * 10; };
    // At 10 units a character the full path measures 370 and the first step 310, both over 250.
    // The second step has 23 characters, measures 230 and is returned.
    EXPECT_STREQ("/.../shaders/basic.vert", FitPath("/home/user/project/shaders/basic.vert", 250, chars).text());
    EXPECT_STREQ("/home/user/project/shaders/basic.vert",
                 FitPath("/home/user/project/shaders/basic.vert", 1000, chars).text());
    // The shortest form has 7 characters and measures 70, still over 60. It is returned all the
    // same, because another step would give the same text.
    EXPECT_STREQ("...vert", FitPath("/home/user/project/shaders/basic.vert", 60, chars).text());
    EXPECT_STREQ("x.averyveryverylongextension", FitPath("x.averyveryverylongextension", 10, chars).text())
        << "a text that neither fits nor shrinks ends the loop";
}

// ---- The widget ----------------------------------------------------------------------------------------------

namespace
{
    // Stands in for the window that receives the task list's messages. It has no message map of
    // its own, so FOX hands what it is sent to onDefault, where the double clicks are picked out
    // and recorded.
    class CDoubleClicks : public FXObject
    {
    public:
        long onDefault(FXObject *, FXSelector sel, void *ptr) override
        {
            // 7 is the message id that SetUp gives the list, so messages with another id or type
            // are not recorded. The record is copied, which lets a test look at it after the
            // sender has changed or cleared its own.
            if (FXSELTYPE(sel) == SEL_DOUBLECLICKED && FXSELID(sel) == 7)
                vItems.push_back(*static_cast<const TaskListItem *>(ptr));
            return 1;
        }
        std::vector<TaskListItem> vItems;
    };

    // Shows a main window with one task list for each test. The registry and the click recorder
    // are members of the fixture, so they outlive the window: the list holds pointers to both and
    // stores its column widths in the registry when it is destroyed.
    class TaskList : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            // A skip in the base SetUp returns from that function alone, so it has to be checked
            // here before widgets are made. m_pWindow then stays null, which TearDown can delete
            // without effect.
            if (IsSkipped())
                return;
            m_pWindow = new FXMainWindow(m_pApp, "Tasks", nullptr, nullptr, DECOR_ALL, 0, 0, 900, 300);
            // The list is made before create(), which creates the window's children along with it.
            m_pList = new CTaskList(m_pWindow, &m_clicks, 7, &m_registry, LAYOUT_FILL);
            m_pWindow->create();
            m_pWindow->show();
            fox_test::Settle(m_pApp);
        }
        // A FOX window deletes its children, so the list goes with it and must not be deleted
        // separately.
        void TearDown() override { delete m_pWindow; }
        FXString Cell(int nRow, int nColumn) { return m_pList->GetTable()->getItemText(nRow, nColumn); }

        FXRegistry m_registry{"TaskListTest", "Tessaline Technologies"}; // in memory only
        CDoubleClicks m_clicks;
        FXMainWindow *m_pWindow = nullptr;
        CTaskList *m_pList = nullptr;
    };
}

TEST_F(TaskList, RowsTranscriptAndDoubleClicks)
{
    m_pList->AddItem("--- Loading Effects ---", TaskListType::eInformation);
    // The second log line, "Compile failed.", makes no row, so the table has two rows in all.
    m_pList->AddItemParseGOBOString("ERROR: 0:4: 'Colr' : undeclared identifier\nCompile failed.\n", "/fx/a.frag",
                                    CShaderTabPage::eGLSLESFragment);
    FXTable *pTable = m_pList->GetTable();
    ASSERT_EQ(2, pTable->getNumRows());
    EXPECT_STREQ("--- Loading Effects ---", Cell(0, 1).text());
    EXPECT_STREQ("", Cell(0, 2).text()) << "a plain message has no file";
    EXPECT_STREQ("", Cell(0, 3).text()) << "and no line";
    EXPECT_STREQ("error: 0:4: 'Colr' : undeclared identifier", Cell(1, 1).text());
    EXPECT_STREQ("/fx/a.frag", Cell(1, 2).text());
    EXPECT_STREQ("4", Cell(1, 3).text());
    // Both justify bits are kept by the mask, so the test fails if LEFT is set as well as RIGHT.
    EXPECT_EQ(FXTableItem::RIGHT, pTable->getItemJustify(1, 3) & (FXTableItem::LEFT | FXTableItem::RIGHT));
    // The transcript takes the log line as it was written, with "ERROR:" in capitals, while the
    // table cell shows the rewritten "error:".
    EXPECT_STREQ("--- Loading Effects ---\nERROR: 0:4: 'Colr' : undeclared identifier\n",
                 m_pList->GetTranscript()->getText().text());

    FXTablePos pos;
    pos.row = 1;
    pos.col = 1;
    // Sends what the table itself would send: its double-click message with a pointer to the
    // cell's position. The list looks up the record of that row and passes it on to m_clicks under
    // id 7.
    m_pList->handle(pTable, FXSEL(SEL_DOUBLECLICKED, CTaskList::ID_TABLE), &pos);
    ASSERT_EQ(1u, m_clicks.vItems.size());
    EXPECT_EQ(4, m_clicks.vItems[0].nLine);
    EXPECT_EQ(CShaderTabPage::eGLSLESFragment, m_clicks.vItems[0].eTabType);
    EXPECT_TRUE(pTable->isRowSelected(1));

    // A row without a record is ignored.
    pTable->insertRows(2, 1);
    // The table now has three rows but the list still has two records, so row 2 lies just past the
    // last record. The count of clicks must stay at 1.
    pos.row = 2;
    m_pList->handle(pTable, FXSEL(SEL_DOUBLECLICKED, CTaskList::ID_TABLE), &pos);
    EXPECT_EQ(1u, m_clicks.vItems.size());

    m_pList->ClearAllItems();
    EXPECT_EQ(0, pTable->getNumRows());
    EXPECT_TRUE(m_pList->GetItems().empty());
    EXPECT_NE(0, m_pList->GetTranscript()->getLength()) << "the transcript stays";
}

// A texture that failed to load: the row names the file in the File column, and the reason, on a line of its
// own below the loader's first line, shows whole at the default width however long the path is.
TEST_F(TaskList, ATextureFailureShowsItsReasonWholeOnALineOfItsOwn)
{
    const FXString sFile = "/home/artist/projects/a-rather-long-project-name/models/textures/several/levels/cut.yol";
    // The longest reasons the texture loader gives.
    const char *const apszReasons[] = {
        "It declares 4294967295 MIP levels; 16384 x 16384 texels have at most 14.",
        "It declares 2147483648 x 2147483648 texels; OpenGL takes at most 16384 a side.",
        "It is cut short: it ends at byte 4294967295 where 4294967296 were needed.",
        "It has a level of 16382 x 16382 texels of ETC: its sides are multiples of 4.",
        "It declares 16383 x 16384 texels of YOLTC: its sides are powers of two.",
        "It has the pixel type 2147483647, which is not uploaded.",
    };
    FXTable *pTable = m_pList->GetTable();
    for (const char *pszReason : apszReasons)
    {
        m_pList->AddItem("Could not load YOL texture '" + sFile +
                             "'. File may be corrupt or is not a valid OpenGL format.\n" + pszReason,
                         sFile, CShaderTabPage::eText, -1, TaskListType::eError);
        // Rows are appended, so the one just added is the last.
        const int nRow = pTable->getNumRows() - 1;
        // The message has one line break, so its row must be two default rows high for the reason
        // to be visible.
        EXPECT_EQ(2 * pTable->getDefRowHeight(), pTable->getRowHeight(nRow));
        const FXString sCell = Cell(nRow, 1);
        EXPECT_STREQ(pszReason, sCell.after('\n').text());
        // The cell's margins take their share of the column, so they are added to the measured
        // text. The comparison is strict, which leaves at least one pixel spare.
        EXPECT_LT(pTable->getFont()->getTextWidth(pszReason) + pTable->getMarginLeft() + pTable->getMarginRight(),
                  pTable->getColumnWidth(1))
            << pszReason;
        // The path may be shortened to fit its column, so the cell is searched for the file name
        // alone, while the record is compared with the full path.
        EXPECT_NE(-1, Cell(nRow, 2).find("cut.yol")) << "the File column names the texture";
        EXPECT_STREQ(sFile.text(), m_pList->GetItems()[std::size_t(nRow)].sFile.text());
    }
    EXPECT_EQ(600, pTable->getColumnWidth(1)) << "the default width";
    // A message of one line keeps one line's height.
    m_pList->AddItem("one line", TaskListType::eMessage);
    EXPECT_EQ(pTable->getDefRowHeight(), pTable->getRowHeight(pTable->getNumRows() - 1));
}

TEST_F(TaskList, FileNamesFitTheirColumn)
{
    const FXString sPath = "/home/user/project/shaders/a_rather_long_shader_name.vert";
    // The width is set before the item is added, so the name is fitted to 150 pixels and not to
    // whatever width the column had.
    m_pList->GetTable()->setColumnWidth(2, 150);
    m_pList->AddItem("x", sPath, CShaderTabPage::eGLSLESVertex, 3, TaskListType::eWarning);
    const FXString sShown = Cell(0, 2);
    EXPECT_LT(sShown.length(), sPath.length());
    EXPECT_NE(-1, sShown.find("...")) << sShown.text();
    // Measures a table item holding the shown text, so the table's font counts and not the number
    // of characters.
    EXPECT_LE(FXTableItem(sShown).getWidth(m_pList->GetTable()), 150);
    EXPECT_STREQ(sPath.text(), m_pList->GetItems()[0].sFile.text()) << "the record keeps the full path";

    // Widening the column shows the full path again at the next update pass.
    m_pList->GetTable()->setColumnWidth(2, 900);
    // The update message is sent by hand because the test does not run the event loop that would
    // send it when idle.
    m_pList->handle(m_pList->GetTable(), FXSEL(SEL_UPDATE, CTaskList::ID_TABLE), nullptr);
    EXPECT_STREQ(sPath.text(), Cell(0, 2).text());
}

TEST_F(TaskList, ColumnWidthsInTheSettings)
{
    FXTable *pTable = m_pList->GetTable();
    // The registry is still empty here, so these are the defaults.
    EXPECT_EQ(600, pTable->getColumnWidth(1));
    EXPECT_EQ(150, pTable->getColumnWidth(2));
    EXPECT_EQ(30, pTable->getColumnWidth(3));
    // 10 and 20 lie below the smallest stored width and come back as 30 further down, while 500 is
    // stored as it is.
    pTable->setColumnWidth(1, 10);
    pTable->setColumnWidth(2, 500);
    pTable->setColumnWidth(3, 20);
    // Destroying the window destroys the list, and that is when the widths are written. The
    // pointer is cleared so that TearDown cannot delete the same window twice.
    delete m_pWindow;
    m_pWindow = nullptr;
    EXPECT_EQ(30, m_registry.readIntEntry("Program", "TaskListDescription", 0));
    EXPECT_EQ(500, m_registry.readIntEntry("Program", "TaskListFilename", 0));
    EXPECT_EQ(30, m_registry.readIntEntry("Program", "TaskListLineNumber", 0));

    // A new task list takes the stored widths.
    m_pWindow = new FXMainWindow(m_pApp, "Tasks", nullptr, nullptr, DECOR_ALL, 0, 0, 900, 300);
    // This window is never created or shown, so the widths checked below must already be set by
    // the constructor. TearDown deletes it through m_pWindow.
    m_pList = new CTaskList(m_pWindow, nullptr, 0, &m_registry, LAYOUT_FILL);
    EXPECT_EQ(30, m_pList->GetTable()->getColumnWidth(1));
    EXPECT_EQ(500, m_pList->GetTable()->getColumnWidth(2));
}
