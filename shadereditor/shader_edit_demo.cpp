// Demo of the shader editor widgets (not a deliverable): opens the files named on the command line in a tabbed
// shader editor with the find and replace bar, a task list for compile logs and a Preferences button, for
// screenshots and trying the widgets by hand.
//     shader_edit_demo [--new] [--colors GROUP] [--bg] [--es-compiler PATH] [--temp DIR] [--goto-first-error]
//                      [--replace-all FIND REPLACEMENT] FILE...
// --new adds an untitled GLSL ES fragment shader tab; --colors opens the preferences at "Editor Colors" with the
// style group GROUP selected; --bg turns the background compile on in every GLSL and GLSL ES tab, with the GLSL ES
// compiler PATH (default: kompil_standin beside this program) and temporary files in DIR; --goto-first-error
// double-clicks the first error row with a line once the compiles have reported; --replace-all replaces FIND by
// REPLACEMENT in all tabs through the bar. Progress lines go to standard output ("log <tab>", "totals <tab>:
// <text>", "row <description>" and "line <n> of <tab>" for a double-clicked row, "status <text>").
#include "CommonIcons.h"
#include "PathUtils.h"
#include "PreferencesDialog.h"
#include "ReplaceToolbar.h"
#include "ShaderEditor.h"
#include "ShaderEditorPreferencesPage.h"
#include "TaskList.h"
#include "TaskListText.h"

#include <cstdio>
#include <cstring>

namespace
{
    // The command line as ParseOptions() reads it. An empty string stands for an option that was
    // not given, so main() and CDemoWindow test empty() before they act on the colour group, the
    // compiler, the temporary folder or the text to find.
    struct SDemoOptions
    {
        bool bNew = false, bBgCompile = false, bGotoError = false;
        FXString sColorGroup, sCompiler, sTempDir, sFind, sReplacement;
        std::vector<FXString> vFiles;
    };

    // Flushes after the line because standard output into a pipe is buffered in blocks: a program
    // that waits for a progress line would otherwise not see it until the buffer fills or the demo
    // ends.
    void Say(const FXString &s)
    {
        std::printf("%s\n", s.text());
        std::fflush(stdout);
    }

    // The main window, and also the message target that ties the widgets together: the editor
    // sends it compile logs, the task list sends it double clicks, and the timeouts set by main()
    // and onCompileLog() drive the scripted steps through it.
    class CDemoWindow : public FXMainWindow
    {
        FXDECLARE(CDemoWindow)

    protected:
        // FXIMPLEMENT generates a factory function that needs a constructor without arguments; the
        // member initialisers leave the pointers null in such an object.
        CDemoWindow() = default;

    public:
        enum
        {
            // Starts after the base class's last identifier, so that these messages cannot collide
            // with the ones FXMainWindow handles itself.
            ID_PREFERENCES = FXMainWindow::ID_LAST,
            ID_SHOW_COLORS,
            ID_TASK_LIST,
            ID_GOTO_ERROR,
            ID_REPLACE_ALL
        };

        CDemoWindow(FXApp *pApp, const SDemoOptions &options)
            : FXMainWindow(pApp, "Shader editor demo", nullptr, nullptr, DECOR_ALL, 0, 0, 1000, 720), m_options(options)
        {
            FXHorizontalFrame *pBar = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_SIDE_TOP);
            new FXButton(pBar, "&Preferences...", nullptr, this, ID_PREFERENCES);
            // Created before the find bar, which takes this status line in its constructor.
            // onReplaceAll() later reads the outcome back from it.
            m_pStatus = (new FXStatusBar(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X))->getStatusLine();
            FXDockSite *pDock = new FXDockSite(this, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
            // The filling child comes after the bars, since the packer hands out space in child
            // order. Reversed, the splitter stretches its first pane, the editor, and the task
            // list keeps the height set below.
            FXSplitter *pSplitter = new FXSplitter(this, SPLITTER_VERTICAL | SPLITTER_REVERSED | LAYOUT_FILL);
            m_pEditor = new CShaderEditor(pSplitter, nullptr, 0, LAYOUT_FILL);
            m_pTasks = new CTaskList(pSplitter, this, ID_TASK_LIST, &getApp()->reg(), LAYOUT_FILL);
            m_pTasks->setHeight(170);
            m_pFindBar = new CReplaceToolbar(m_pEditor, pDock, m_pStatus);
            // From here on logs arrive as SEL_COMMAND with ID_SETSTRINGVALUE, which the message
            // map sends to onCompileLog().
            m_pEditor->SetOutputLogReceiver(this);
        }
        CShaderEditor *Editor() const { return m_pEditor; }
        CReplaceToolbar *FindBar() const { return m_pFindBar; }

        // Serves both the button and the ID_SHOW_COLORS timeout. The dialog lives on the stack,
        // which works because execute() does not return until it is closed.
        long onCmdPreferences(FXObject *, FXSelector, void *)
        {
            CPreferencesDialog dialog(this, {m_pEditor});
            dialog.resize(700, 450);
            if (!m_options.sColorGroup.empty())
                SelectColorGroup(dialog);
            dialog.execute(PLACEMENT_OWNER);
            return 1;
        }

        // A finished background compile: a failed one's log as task-list rows about the tab's file.
        long onCompileLog(FXObject *pSender, FXSelector, void *ptr)
        {
            // ID_SETSTRINGVALUE is a general FOX message, so the sender's type is checked before
            // ptr is read as a log string.
            CShaderTabPage *pTab = dynamic_cast<CShaderTabPage *>(pSender);
            if (!pTab || !ptr)
                return 1;
            const FXString &sLog = *static_cast<FXString *>(ptr);
            m_pTasks->AddItem("--- " + pTab->GetLabel(false) + " ---", TaskListType::eInformation);
            if (sLog.find("Success.\n") >= 0)
                m_pTasks->AddItem("Compiled.", TaskListType::eMessage);
            else
                m_pTasks->AddItemParseGOBOString(sLog, pTab->GetPath(), pTab->GetType());
            Say("log " + pTab->GetLabel(false));
            // Starts the jump once the last expected log is in. With two compiling tabs the logs
            // make m_nLogs 1, then 2, and 2 == 2 sets the timeout; a later recompile makes it 3,
            // and the equality keeps the jump from running again.
            if (m_options.bGotoError && ++m_nLogs == m_nCompiling)
                getApp()->addTimeout(this, ID_GOTO_ERROR, 1500);
            return 1;
        }

        // A double click on a row: its file opened at its line.
        long onTaskListDoubleClicked(FXObject *, FXSelector, void *ptr)
        {
            const TaskListItem *pItem = static_cast<const TaskListItem *>(ptr);
            // Rows without a file, such as plain messages, have nothing to open.
            if (!pItem || pItem->sFile.empty())
                return 1;
            Say("row " + DescriptionColumnText(*pItem));
            try
            {
                // Open() reports failure by throwing an FXString. It is caught here so that it
                // becomes a progress line instead of leaving the message handler and ending the
                // event loop.
                m_pEditor->Open(pItem->sFile, pItem->eTabType);
            }
            catch (const FXString &sError)
            {
                Say("error " + sError);
                return 1;
            }
            CShaderEditBox *pBox = m_pEditor->GetCurrentTab()->GetTextBox();
            if (pItem->nLine > 0)
            {
                pBox->setCursorRow(pItem->nLine - 1, TRUE);
                const FXint nStart = pBox->lineStart(pBox->getCursorPos());
                // The second argument is a length, not an end position: a line from 40 to 52 is
                // selected with 40 and 12.
                pBox->setSelection(nStart, pBox->lineEnd(nStart) - nStart, TRUE);
                pBox->makePositionVisible(pBox->getCursorPos());
            }
            m_pEditor->SetFocus();
            // The row is read back from the text box, so the output tells where the cursor really
            // went, not what was asked for.
            Say("line " + FXStringVal(pBox->getCursorRow() + 1) + " of " + m_pEditor->GetCurrentTab()->GetLabel(false));
            return 1;
        }

        // Runs on the timeout set by onCompileLog(). It prints the totals of the tabs that show
        // counts, then acts out a double click on the first error row that has a line number.
        long onGotoError(FXObject *, FXSelector, void *)
        {
            for (int i = 0; i < m_pEditor->NumTabs(); ++i)
                if (CShaderTabPage *pTab = m_pEditor->GetTab(i); pTab->AreCountsShown())
                    Say("totals " + pTab->GetLabel(false) + ": " + pTab->GetTotalLine()->getText());
            const std::vector<TaskListItem> &vItems = m_pTasks->GetItems();
            for (std::size_t i = 0; i < vItems.size(); ++i)
                if (vItems[i].eKind == TaskListType::eError && vItems[i].nLine > 0)
                {
                    FXTablePos pos;
                    // The item's index doubles as its table row, so this relies on the table
                    // showing the items in the order of GetItems().
                    pos.row = FXint(i);
                    pos.col = 1;
                    // Sent to the task list as if its table had reported the click, so the usual
                    // path to onTaskListDoubleClicked() runs. handle() returns after the message
                    // is processed, which lets pos be a local variable.
                    m_pTasks->handle(m_pTasks->GetTable(), FXSEL(SEL_DOUBLECLICKED, CTaskList::ID_TABLE), &pos);
                    break;
                }
            return 1;
        }

        // Fills the bar's fields as typing would, searches all tabs and replaces.
        long onReplaceAll(FXObject *, FXSelector, void *)
        {
            const struct
            {
                CComboBox *pField;
                const FXString &sText;
            } aFields[] = {{m_pFindBar->GetFindField(), m_options.sFind},
                           {m_pFindBar->GetReplaceField(), m_options.sReplacement}};
            for (const auto &field : aFields)
            {
                field.pField->GetTextField()->setText(field.sText);
                // setText() does not notify by default, so the change message that typing would
                // cause is sent by hand in the text field's name.
                field.pField->handle(field.pField->GetTextField(), FXSEL(SEL_CHANGED, FXComboBox::ID_TEXT), nullptr);
            }
            // The scope has to be set before the replace command below, which acts on the bar's
            // current state.
            m_pFindBar->GetSearchInList()->setCurrentItem(CReplaceToolbar::eAllTabs, TRUE);
            m_pFindBar->handle(this, FXSEL(SEL_COMMAND, CReplaceToolbar::ID_REPLACE_ALL), nullptr);
            Say("status " + m_pStatus->getNormalText());
            return 1;
        }

        // Public because main() raises it for each tab it sets compiling, before app.run() starts;
        // onCompileLog() compares its log count with it.
        int m_nCompiling = 0;

    private:
        // Shows the "Editor Colors" tab with the group selected (its elements follow).
        void SelectColorGroup(FXWindow &dialog)
        {
            for (FXWindow *p = dialog.getFirst(); p; p = p->getNext())
                SelectIn(p);
        }
        // Visits the window first and then its children, depth first, so the preferences page is
        // found however deeply the dialog nests it.
        void SelectIn(FXWindow *pWindow)
        {
            // Tabs count from 0, so this is the second one.
            if (FXTabBook *pBook = dynamic_cast<FXTabBook *>(pWindow))
                pBook->setCurrent(1);
            if (CShaderEditorPreferencesPage *pPage = dynamic_cast<CShaderEditorPreferencesPage *>(pWindow))
            {
                FXTreeList *pTree = pPage->GetStyleTree();
                // Walks the top-level items alone, which are the groups. If no text matches, the
                // selection stays as it was.
                for (FXTreeItem *pItem = pTree->getFirstItem(); pItem; pItem = pItem->getNext())
                    if (pItem->getText() == m_options.sColorGroup)
                        pTree->selectItem(pItem, TRUE);
            }
            for (FXWindow *p = pWindow->getFirst(); p; p = p->getNext())
                SelectIn(p);
        }

        // A copy, so the handlers do not depend on the object in main().
        SDemoOptions m_options;
        CShaderEditor *m_pEditor = nullptr;
        CTaskList *m_pTasks = nullptr;
        CReplaceToolbar *m_pFindBar = nullptr;
        FXStatusLine *m_pStatus = nullptr;
        // Logs received so far, counted only with --goto-first-error.
        int m_nLogs = 0;
    };

    FXDEFMAP(CDemoWindow)
    CDemoWindowMap[] = {
        FXMAPFUNC(SEL_COMMAND, CDemoWindow::ID_PREFERENCES, CDemoWindow::onCmdPreferences),
        FXMAPFUNC(SEL_TIMEOUT, CDemoWindow::ID_SHOW_COLORS, CDemoWindow::onCmdPreferences),
        FXMAPFUNC(SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE, CDemoWindow::onCompileLog),
        FXMAPFUNC(SEL_DOUBLECLICKED, CDemoWindow::ID_TASK_LIST, CDemoWindow::onTaskListDoubleClicked),
        FXMAPFUNC(SEL_TIMEOUT, CDemoWindow::ID_GOTO_ERROR, CDemoWindow::onGotoError),
        FXMAPFUNC(SEL_TIMEOUT, CDemoWindow::ID_REPLACE_ALL, CDemoWindow::onReplaceAll),
    };

    // Returns false for an unknown option and for one whose value is missing; main() then prints
    // the usage. Arguments without a leading dash are files, kept in the order given.
    bool ParseOptions(int argc, char *argv[], SDemoOptions &options)
    {
        for (int i = 1; i < argc; ++i)
        {
            // Part of the conditions below, so a final "--temp" without a folder matches no
            // option, falls through to the test for a leading dash and is refused. A value that is
            // present is taken as it stands, even if it starts with a dash.
            const bool bValue = i + 1 < argc;
            if (std::strcmp(argv[i], "--new") == 0)
                options.bNew = true;
            else if (std::strcmp(argv[i], "--bg") == 0)
                options.bBgCompile = true;
            else if (std::strcmp(argv[i], "--goto-first-error") == 0)
                options.bGotoError = true;
            else if (std::strcmp(argv[i], "--colors") == 0 && bValue)
                options.sColorGroup = argv[++i];
            else if (std::strcmp(argv[i], "--es-compiler") == 0 && bValue)
                options.sCompiler = argv[++i];
            else if (std::strcmp(argv[i], "--temp") == 0 && bValue)
                options.sTempDir = argv[++i];
            else if (std::strcmp(argv[i], "--replace-all") == 0 && i + 2 < argc)
            {
                // Both values are known to exist: with "--replace-all x y" as the whole command
                // line, i is 1 and argc is 4, so i + 2 < argc holds.
                options.sFind = argv[++i];
                options.sReplacement = argv[++i];
            }
            else if (argv[i][0] == '-')
                return false;
            else
                options.vFiles.push_back(argv[i]);
        }
        return true;
    }
}

FXIMPLEMENT(CDemoWindow, FXMainWindow, CDemoWindowMap, ARRAYNUMBER(CDemoWindowMap))

int main(int argc, char *argv[])
{
    SDemoOptions options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: shader_edit_demo [--new] [--colors GROUP] [--bg] [--es-compiler PATH] [--temp "
                             "DIR] [--goto-first-error] [--replace-all FIND REPLACEMENT] FILE...\n");
        return 2;
    }
    FXApp app("ShaderEditDemo", "Tessaline Technologies");
    app.init(argc, argv);
    CommonIcons::Init(&app);
    CDemoWindow *pWindow = new CDemoWindow(&app, options);
    app.create();

    CShaderEditor *pEditor = pWindow->Editor();
    const FXString sStandIn = FXPath::absolute(FXPath::directory(GetExePath()), "kompil_standin");
    if (!options.sCompiler.empty() || FXStat::exists(sStandIn))
        pEditor->SetEsCompilerPath(options.sCompiler.empty() ? sStandIn : options.sCompiler);
    if (!options.sTempDir.empty())
        pEditor->SetTempDir(options.sTempDir);
    // Runs after the compiler and temporary folder are set, so that the compiles switched on here
    // use them.
    for (const FXString &sFile : options.vFiles)
    {
        try
        {
            pEditor->Open(sFile, -1);
        }
        catch (const FXString &sError)
        {
            std::fprintf(stderr, "%s\n", sError.text());
            return 1;
        }
        CShaderTabPage *pTab = pEditor->GetCurrentTab();
        if (options.bBgCompile && (pTab->IsGLSL() || pTab->IsGLSLES()))
        {
            pTab->EnableBgCompile(true);
            ++pWindow->m_nCompiling;
        }
    }
    if (options.bNew)
        pEditor->AddNew(CShaderTabPage::eGLSLESFragment);
    pWindow->show(PLACEMENT_SCREEN);
    pWindow->FindBar()->show();
    // A timeout and not a direct call: the preferences dialog is modal and would hold main() here,
    // before app.run(), until it was closed.
    if (!options.sColorGroup.empty())
        app.addTimeout(pWindow, CDemoWindow::ID_SHOW_COLORS, 300);
    if (!options.sFind.empty())
        app.addTimeout(pWindow, CDemoWindow::ID_REPLACE_ALL, 500);
    const int nResult = app.run();
    delete pWindow;
    CommonIcons::Destroy();
    return nResult;
}
