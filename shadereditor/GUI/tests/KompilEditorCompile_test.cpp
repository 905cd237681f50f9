// The compile dialog and the window's compile command under Xvfb: initial choices, histories and options in
// the settings store, Browse, the preview, and a compile run from the dialog to the log and the counts.
#include "KompilEditorTestSupport.h"

#include "CompileDialog.h"
#include "CompileProgressDialog.h"
#include "CompileRun.h"
#include "EnhancedText.h"

#include "FOXTestModal.h"
#include "FOXTestSuitePrograms.h"
#include "YOLTestProcessEnded.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

using namespace kompil_test;

namespace
{
    class KompilEditorCompileTest : public CWindowTest
    {
    protected:
        // The dialog for a new tab of the type with the given path.
        CCompileDialog *Dialog(int nType, const std::string &sPath)
        {
            // Open comes first because the dialog is built on the editor's current tab. Each call
            // goes through Open again, and the caller deletes the dialog it gets.
            Editor()->Open(File(sPath.c_str()).c_str(), nType);
            CCompileDialog *pDialog =
                new CCompileDialog(m_pWindow, m_pWindow->GetSettings(), Editor()->GetCurrentTab(), Editor());
            // create() makes the window's server-side resources without showing it or entering a
            // modal loop, so a test can go on setting widgets and sending messages.
            pDialog->create();
            return pDialog;
        }
    };
}

TEST_F(KompilEditorCompileTest, DialogStartsOnTheTabsType)
{
    MakeWindow();
    // Several types can share a list position: plain text and the HLSL pixel shader both give item
    // 7 on panel 2, while a vertex program gives item 6 on panel 1.
    const struct
    {
        int nType;
        const char *pszName;
        int nPosition, nPanel;
    } aCases[] = {{CShaderTabPage::eText, "t.txt", 7, 2},
                  {CShaderTabPage::eHLSLPixel, "p.ps", 7, 2},
                  {CShaderTabPage::eGLSLESFragment, "f.fsh", 1, 0},
                  {CShaderTabPage::eGOBOGL, "e.gobo", 5, 0},
                  {CShaderTabPage::eVertexProgram, "v.vp", 6, 1}};
    for (const auto &test : aCases)
    {
        CCompileDialog *pDialog = Dialog(test.nType, test.pszName);
        EXPECT_EQ(test.nPosition, pDialog->GetTypeList()->getCurrentItem()) << test.pszName;
        EXPECT_EQ(test.nPanel, pDialog->GetPanels()->getCurrent()) << test.pszName;
        EXPECT_EQ(m_dir.Path(), pDialog->GetOutDir().text());
        EXPECT_EQ("Compile " + (m_dir / test.pszName), pDialog->getTitle().text());
        delete pDialog;
    }

    // Changing the type shows its panel and its command.
    CCompileDialog *pDialog = Dialog(CShaderTabPage::eText, "x.vsh");
    pDialog->GetTypeList()->setCurrentItem(6);
    // setCurrentItem called from code does not notify by default, so the message a user's choice
    // would send is sent by hand. Item 6 is the vertex program's position in the table above,
    // hence panel 1.
    pDialog->handle(pDialog->GetTypeList(), FXSEL(SEL_COMMAND, CCompileDialog::ID_TYPE), nullptr);
    EXPECT_EQ(1, pDialog->GetPanels()->getCurrent());
    EXPECT_EQ(CShaderTabPage::eVertexProgram, pDialog->GetCompileType());
    // FXString's find returns -1 when the text is absent, so this asks only that the quoted source
    // path follows -i somewhere in the preview.
    EXPECT_NE(-1, pDialog->GetPreview().find(("-i\"" + (m_dir / "x.vsh") + "\"").c_str()));
    delete pDialog;
}

TEST_F(KompilEditorCompileTest, HistoriesAndOptionsAreKeptOnAcceptOnly)
{
    // Stored before MakeWindow so that the window meets these values as those of an earlier
    // session. There is no profile entry among them, which the check after Cancel relies on.
    Store({{"Output Directory 0", "/a"},
           {"Output Directory 1", "/b"},
           {"Output Directory 2", "/c"},
           {"Custom command line 0", "cc %f%"},
           {"XVU target", "7"},
           {"YOLKompil disable warnings", "1"}},
          "Compile Options");
    MakeWindow();
    Editor()->SetEsCompilerPath("/opt/kompil");

    CCompileDialog *pDialog = Dialog(CShaderTabPage::eGOBOGLES, "e.gobo");
    EXPECT_EQ(3, pDialog->GetOutDirField()->getNumItems());
    EXPECT_STREQ("cc %f%", pDialog->GetCustomField()->getText().text());
    // The stored target 7 comes up as item 0, and accepting the dialog further down writes that 0
    // back.
    EXPECT_EQ(0, pDialog->GetTargetList()->getCurrentItem());
    EXPECT_TRUE(pDialog->GetNoWarnCheck()->getCheck());
    EXPECT_STREQ("\"/opt/kompil\" <GOBOshaders> -nowarn", pDialog->GetPreview().text());

    // Cancel stores nothing.
    pDialog->GetOutDirField()->setText("/new");
    pDialog->GetProfileCheck()->setCheck(TRUE);
    pDialog->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    delete pDialog;
    // Asks whether the key exists at all, not for its value: the seeded store lacks it, so its
    // mere presence would show that Cancel had written something.
    EXPECT_FALSE(m_pWindow->GetSettings()->existingEntry("Compile Options", "YOLKompil generate profile information"));

    // Browse, then accept: the directory moves to the front, the options and the store are written.
    CScriptedChooser chooser;
    // The folder the scripted chooser answers with. It is already second in the history, so
    // accepting it tests a move and not an insertion.
    chooser.qFolder.push_back("/b");
    pDialog = Dialog(CShaderTabPage::eGOBOGLES, "e.gobo");
    pDialog->handle(nullptr, FXSEL(SEL_COMMAND, CCompileDialog::ID_BROWSE), nullptr);
    EXPECT_EQ(std::vector<std::string>{"Compile output path"}, chooser.vTitles);
    EXPECT_STREQ("/b", pDialog->GetOutDir().text());
    pDialog->GetProfileCheck()->setCheck(TRUE);
    // setCheck alone sends no message, so the refresh a click would cause is sent here before the
    // preview is read.
    pDialog->handle(pDialog->GetProfileCheck(), FXSEL(SEL_COMMAND, CCompileDialog::ID_REFRESH), nullptr);
    EXPECT_STREQ("\"/opt/kompil\" <GOBOshaders> -nowarn -profile", pDialog->GetPreview().text());
    pDialog->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    delete pDialog;
    // The history /a, /b, /c becomes /b, /a, /c: the chosen folder leaves its old place, so there
    // are still three entries and number 3 stays absent. The cancelled /new appears nowhere.
    EXPECT_EQ("/b", Stored("Compile Options", "Output Directory 0"));
    EXPECT_EQ("/a", Stored("Compile Options", "Output Directory 1"));
    EXPECT_EQ("/c", Stored("Compile Options", "Output Directory 2"));
    EXPECT_EQ("<absent>", Stored("Compile Options", "Output Directory 3"));
    EXPECT_EQ("cc %f%", Stored("Compile Options", "Custom command line 0"));
    EXPECT_EQ("0", Stored("Compile Options", "XVU target"));
    EXPECT_EQ("true", Stored("Compile Options", "YOLKompil generate profile information"));
}

TEST_F(KompilEditorCompileTest, CompileCommandFromDialogToLogAndCounts)
{
    MakeWindow();
    Editor()->SetEsCompilerPath(KOMPIL_STANDIN);
    const std::string sScript = m_dir / "script";
    yol_test::WriteFileBytes(sScript, "[log]\nSuccess.\n");
    setenv("KOMPIL_SCRIPT", sScript.c_str(), 1);
    const std::string sSource = File("x.glsl", "void main()\n{\n}\n");
    // Opened as plain text on purpose: the type chosen in the dialog must afterwards be found on
    // the tab.
    Editor()->Open(sSource.c_str(), CShaderTabPage::eText);
    CShaderTabPage *pTab = Editor()->GetCurrentTab();
    // The last argument asks for notification, so the edit is announced to the text's target as
    // typing would be.
    pTab->GetTextBox()->appendText("\n", 1, TRUE);

    // Cancelled: the tab was saved first, nothing ran.
    {
        fox_test::CModalScript script(m_pApp);
        script.Cancel();
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_COMPILE), nullptr);
        // Exactly one modal window ended, the compile dialog itself: no progress or error box
        // followed the Cancel.
        EXPECT_EQ(1, script.Ended());
    }
    EXPECT_EQ("void main()\n{\n}\n\n", yol_test::ReadFileBytes(sSource)); // with the file's own line ends
    EXPECT_STREQ("", m_pWindow->GetLog()->getText().text());

    {
        fox_test::CModalScript script(m_pApp);
        script.Accept(
            [&](FXWindow *pModal)
            {
                CCompileDialog *pDialog = dynamic_cast<CCompileDialog *>(pModal);
                // A failed ASSERT returns from this lambda only; the test body around it runs on.
                ASSERT_TRUE(pDialog);
                // Item 0 is the GLSL ES vertex type, as the tab's type shows after the run. The
                // checks below put -profile on the command line and keep -nowarn off it.
                pDialog->GetTypeList()->setCurrentItem(0);
                pDialog->GetProfileCheck()->setCheck(TRUE);
                pDialog->GetNoWarnCheck()->setCheck(FALSE);
            });
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_COMPILE), nullptr);
    }
    // The environment belongs to the whole test process, so the variable is removed before it can
    // reach compilers started later.
    unsetenv("KOMPIL_SCRIPT");
    EXPECT_EQ("-- Compiling " + sSource + "\n-- Command Line: \"" KOMPIL_STANDIN "\" \"" + sSource + "\" \"" +
                  (m_dir / "x.vsc") + "\" -v -profile\nSuccess.\n",
              m_pWindow->GetLog()->getText().text());
    EXPECT_EQ(CShaderTabPage::eGLSLESVertex, pTab->GetType());
    EXPECT_TRUE(pTab->AreCountsShown());
    EXPECT_STREQ("Ready.", m_pWindow->GetStatusBar()->getStatusLine()->getText().text());

    // A profile page compiles nothing.
    std::vector<int> vCounts = {1};
    Editor()->AddProfileTab(pTab, vCounts, 1, 0, 0);
    // A marker: had the command started a compile, the log would no longer read exactly this.
    m_pWindow->GetLog()->setText("kept");
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_COMPILE), nullptr);
    EXPECT_STREQ("kept", m_pWindow->GetLog()->getText().text());
}

// A vertex program compiles with no setting changed: the vertex-program compiler is the one of this build tree.
// Found nowhere, the log names it and where one comes from.
TEST_F(KompilEditorCompileTest, AVertexProgramCompilesWithNoSettingChangedAndACompilerFoundNowhereIsNamed)
{
    MakeWindow();
    const std::string sSource = File("x.vp", "!!TSLvp1.0\nMOV result.position, vertex.position;\nEND\n");
    Editor()->Open(sSource.c_str(), CShaderTabPage::eVertexProgram);
    // Runs the whole command once, accepting the dialog as it stands, and returns a copy of the
    // log. It is called twice on the same tab, before and after the compiler is made impossible to
    // find.
    const auto fnCompile = [&]
    {
        fox_test::CModalScript script(m_pApp);
        script.Accept(
            [&](FXWindow *pModal)
            {
                CCompileDialog *pDialog = dynamic_cast<CCompileDialog *>(pModal);
                ASSERT_TRUE(pDialog);
                EXPECT_EQ(CShaderTabPage::eVertexProgram, pDialog->GetCompileType());
            });
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_COMPILE), nullptr);
        return std::string(m_pWindow->GetLog()->getText().text());
    };

    const std::string sBuilt = XVU_COMPILER;
    const std::string sLog = fnCompile();
    // A find result of 0 means the log begins with this text; the options after the source path
    // are left open.
    EXPECT_EQ(0u, sLog.find("-- Compiling " + sSource + "\n-- Command Line: \"" + sBuilt + "\" -i\"" + sSource + "\""))
        << sLog;
    EXPECT_EQ(std::string::npos, sLog.find("Error")) << sLog;
    EXPECT_EQ(std::string::npos, sLog.find("ERROR")) << sLog;

    // Lives to the end of the test. Together with the path set below, which does not exist, it
    // leaves none of the places listed in the message with a compiler.
    fox_test::CSuiteProgramPlaces nowhere;
    Editor()->SetXvuCompilerPath("/no/such/XVUCompiler");
    const std::string sMissing = fnCompile();
    EXPECT_NE(std::string::npos,
              sMissing.find("Error: Compiler execution failed. Please check compiler paths in preferences\nNo "
                            "vertex-program compiler XVUCompiler at /no/such/XVUCompiler, beside this program, in the "
                            "build folder that made it or on PATH: build it (bash scripts/build.sh builds every "
                            "program) or set \"TSL Vertex Program Compiler\" in Preferences, Compiler Settings.\n"))
        << sMissing;
}

// A compiler that never ends: the progress box stands while the window keeps handling events, and its Cancel
// ends the compiler with everything it started, logs the cancel and leaves the tabs as they were.
TEST_F(KompilEditorCompileTest, CancelEndsACompilerThatNeverEnds)
{
    MakeWindow();
    const std::string sPids = m_dir / "pids";
    // The script starts a sleep in the background, writes that helper's pid to the file and waits
    // for it. Ending the shell alone would leave the sleep running, which is what the check on the
    // helper at the end detects.
    const std::string sCompiler =
        File("hang.sh", ("#!/bin/sh\nsleep 1000 &\necho $! >'" + sPids + "'\nwait\n").c_str());
    chmod(sCompiler.c_str(), 0755);
    Editor()->SetEsCompilerPath(sCompiler.c_str());
    const std::string sSource = File("x.vsh", "void main()\n{\n}\n");
    Editor()->Open(sSource.c_str(), CShaderTabPage::eGLSLESVertex);
    Editor()->Open(File("other.vsh", "// other\n").c_str(), CShaderTabPage::eGLSLESVertex);
    Editor()->GetCurrentTab()->GetTextBox()->appendText("// unsaved\n", 11, TRUE);
    // The tab opened last is current, so the first is brought back: the compile concerns x.vsh,
    // while the second keeps an unsaved edit that must survive.
    Editor()->SetCurrent(Editor()->GetTab(0), true);
    const FXString sFirst = Editor()->GetTab(0)->GetText(), sSecond = Editor()->GetTab(1)->GetText();

    pid_t helper = 0;
    // Starts false so that the test fails if the callback never gets as far as looking.
    bool bDialogGone = false;
    FXString sBox;
    {
        fox_test::CModalScript script(m_pApp);
        // The answers are used in order: Accept for the compile dialog, then Cancel for the
        // progress box, whose callback looks around first.
        script.Accept().Cancel(
            [&](FXWindow *pModal)
            {
                CCompileProgressDialog *pBox = dynamic_cast<CCompileProgressDialog *>(pModal);
                ASSERT_NE(nullptr, pBox);
                // This runs on the GUI thread while the compiler runs: the window is not blocked.
                for (int i = 0; i < 1000 && yol_test::ReadFileBytes(sPids).empty(); ++i)
                    usleep(10000);
                helper = pid_t(std::atol(yol_test::ReadFileBytes(sPids).c_str()));
                // Must hold before the kill below: pid 0 would address the test's own process
                // group, and the check would succeed without any helper.
                ASSERT_GT(helper, 0);
                // Signal 0 delivers nothing and only reports whether the process exists.
                EXPECT_EQ(0, kill(helper, 0)) << "the compiler is still running";
                sBox = pBox->GetLabel()->getText();
                bDialogGone = true;
                // Top-level windows are children of the root window, so this walk finds a compile
                // dialog that is still shown, whoever owns it.
                for (FXWindow *pTop = m_pApp->getRootWindow()->getFirst(); pTop; pTop = pTop->getNext())
                    if (dynamic_cast<CCompileDialog *>(pTop) && pTop->shown())
                        bDialogGone = false;
            });
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_COMPILE), nullptr);
        EXPECT_EQ(2, script.Ended());
    }
    EXPECT_STREQ("Compiling x.vsh...\nThe compiler is still running.", sBox.text());
    EXPECT_TRUE(bDialogGone) << "the compile dialog is not left standing over the editor";
    const std::string sLog = m_pWindow->GetLog()->getText().text();
    EXPECT_EQ(0u, sLog.find("-- Compiling " + sSource + "\n-- Command Line: \"" + sCompiler + "\"")) << sLog;
    // Compares the end of the log, so the cancel message must be the last thing written, with
    // nothing after it.
    EXPECT_EQ(std::string(kCompileCancelled), sLog.substr(sLog.size() - std::string(kCompileCancelled).size()));
    EXPECT_TRUE(yol_test::ProcessEnded(helper)) << "the helper the compiler started has ended";
    EXPECT_EQ(sFirst, Editor()->GetTab(0)->GetText());
    EXPECT_EQ(sSecond, Editor()->GetTab(1)->GetText());
    // Still modified: the compile neither saved nor reset the tab it was not run on.
    EXPECT_TRUE(Editor()->GetTab(1)->IsModified());
    EXPECT_FALSE(Editor()->GetTab(0)->AreCountsShown());
    EXPECT_STREQ("Ready.", m_pWindow->GetStatusBar()->getStatusLine()->getText().text());
}
