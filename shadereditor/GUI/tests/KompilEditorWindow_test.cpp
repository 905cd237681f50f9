// The shader editor program's main window driven by messages under Xvfb: title and command states, the output
// pane, directories, the session, closing with unsaved tabs, opening at start, dropped files, the tab strip's
// menus and middle click, and the preference page.
#include "KompilEditorTestSupport.h"

#include "EnhancedText.h"
#include "KompilEditorPreferencesPage.h"

#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "SaveWaitDialog.h"
#include "YOLTTornFile.h"
#include "YOLTestHeldLock.h"
#include "YOLTestTornFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

using namespace kompil_test;

namespace
{
    // The program's application object, as main makes it.
    const bool g_bFactory = (fox_test::SetTestAppFactory([] { return new CYOLApp(KompilEditorTitle()); }), true);

    // Adds nothing to CWindowTest; it gives these tests their own suite name. The inherited
    // TearDown deletes m_pWindow, so a test may end with its window open, but one that deletes the
    // window itself must set the pointer to nullptr.
    class KompilEditorWindowTest : public CWindowTest
    {
    };

    // A button release as the window's tab handlers get it. bMoved says whether the pointer moved
    // while the button was down, which the menu and middle click tests use to tell a drag from a
    // click; the root position is an arbitrary point on the screen.
    FXEvent Release(bool bMoved)
    {
        FXEvent event;
        event.moved = bMoved;
        event.root_x = 300;
        event.root_y = 200;
        return event;
    }

    // The labels of a menu's entries, "-" for separators.
    std::vector<std::string> MenuLabels(FXWindow *pMenu)
    {
        std::vector<std::string> v;
        // The children come in the order the menu shows them. Menu commands derive from
        // FXMenuCaption, while a separator does not, so a failed cast is what marks a separator.
        for (FXWindow *p = pMenu->getFirst(); p; p = p->getNext())
            if (FXMenuCaption *pItem = dynamic_cast<FXMenuCaption *>(p))
                v.push_back(pItem->getText().text());
            else
                v.push_back("-");
        return v;
    }
}

TEST_F(KompilEditorWindowTest, TitleAndCommandStates)
{
    // The initialiser of g_bFactory ends in a comma expression that yields true, so this can't
    // fail by value; it names the dependency on the factory, which has to be set before the
    // fixture makes the application.
    ASSERT_TRUE(g_bFactory);
    MakeWindow();
    EXPECT_STREQ("YOLKompilEditor v1.3 ", m_pApp->getAppName().text());
    // The cast holds because the factory above makes the application a CYOLApp.
    EXPECT_EQ(m_pWindow, static_cast<CYOLApp *>(m_pApp)->GetFileDropTarget());
    // Each expected vector below has one place per id in this order, so {0, 0, 1, 1, 1, 0} means
    // 65, 66 and 78 disabled and 67 to 69 enabled.
    const FXSelector aIds[] = {65, 66, 67, 68, 69, 78};
    CUpdateProbe probe;
    auto states = [&]
    {
        // Each id is asked afresh. The probe resets its state to -1 before every request, so an id
        // that nobody answers shows as -1 and can't pass with the answer of the one before it.
        std::vector<int> v;
        for (FXSelector id : aIds)
            v.push_back(probe.Ask(m_pWindow, id));
        return v;
    };
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0}), states());
    EXPECT_STREQ("YOLKompilEditor v1.3 ", m_pWindow->getTitle().text());
    // This id gets neither enable nor disable, which is a different result from the 0 of a
    // disabled command.
    EXPECT_EQ(-1, probe.Ask(m_pWindow, 63));

    // A new tab has no path yet: it enables the commands but adds nothing to the title.
    CShaderTabPage *pTab = Editor()->AddNew(CShaderTabPage::eText);
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1}), states());
    EXPECT_STREQ("YOLKompilEditor v1.3 ", m_pWindow->getTitle().text());

    const std::string sPath = File("a.vsh");
    Editor()->Open(sPath.c_str(), -1);
    // The answer is dropped: the request is sent for its effect on the window, so that the title
    // is read after an update, as it would be in the running program.
    probe.Ask(m_pWindow, 65);
    EXPECT_EQ("YOLKompilEditor v1.3  - " + sPath, m_pWindow->getTitle().text());

    // The profile tab becomes the current one when added, which is why the states that follow are
    // those of a profile page and not of a.vsh.
    std::vector<int> vCounts = {1, 2};
    Editor()->AddProfileTab(pTab, vCounts, 3, 1, 0);
    ASSERT_TRUE(Editor()->GetCurrentTab()->IsProfilePage());
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 1, 0}), states());
}

TEST_F(KompilEditorWindowTest, OutputPaneKeepsItsHeight)
{
    MakeWindow();
    FXSplitter *pSplitter = m_pWindow->GetSplitter();
    const FXint nLog = m_pWindow->GetLogPaneHeight();
    EXPECT_EQ(260, pSplitter->childAtIndex(0)->getHeight());
    EXPECT_GT(nLog, 100);
    CEnhancedText *pLog = m_pWindow->GetLog();
    // The division is in whole numbers, so a line that is only partly visible doesn't count
    // towards the ten.
    EXPECT_GE(pLog->getViewportHeight() / pLog->getFont()->getFontHeight(), 10) << "ten lines of output show at once";

    // The user moves the bar: the output pane's new height is kept.
    pSplitter->childAtIndex(0)->setHeight(300);
    // The layout must come before the message: it gives the output pane what the editor pane
    // leaves, and the handler can then take the new height. Setting the height in code sends no
    // message, so the one a drag of the bar would send is sent by hand.
    pSplitter->layout();
    m_pWindow->handle(pSplitter, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SPLITTER), nullptr);
    const FXint nNewLog = m_pWindow->GetLogPaneHeight();
    // Editor pane, bar and output pane fill the splitter's height. With the editor at 300, the
    // rest less the bar is the output pane's.
    EXPECT_EQ(pSplitter->getHeight() - pSplitter->getBarSize() - 300, nNewLog);

    // Three sizes in a row. In the tall window the editor takes the extra height and the output
    // pane keeps its own. At 120 both don't fit, and the editor stops at its minimum while the
    // output pane gives way. Back at 700 the output pane has its old height again, so the squeeze
    // must not replace the height the user chose.
    m_pWindow->resize(800, 900);
    m_pWindow->layout();
    EXPECT_EQ(nNewLog, pSplitter->childAtIndex(1)->getHeight());
    m_pWindow->resize(800, 120);
    m_pWindow->layout();
    EXPECT_EQ(CYOLKompilEditorWindow::kMinEditorHeight, pSplitter->childAtIndex(0)->getHeight());
    m_pWindow->resize(800, 700);
    m_pWindow->layout();
    EXPECT_EQ(nNewLog, pSplitter->childAtIndex(1)->getHeight());
}

TEST_F(KompilEditorWindowTest, DirectoriesDefaultToTheWorkingFolderAndAreWritten)
{
    MakeWindow();
    const FXString sCwd = FXSystem::getCurrentDirectory();
    EXPECT_EQ(sCwd, m_pWindow->GetOpenDir());
    EXPECT_EQ(sCwd, m_pWindow->GetSaveDir());
    // The default is used without being written. Stored tells a missing entry from an empty one,
    // so "<absent>" shows that no entry exists at all.
    EXPECT_EQ("<absent>", Stored("Program", "OpenDir"));

    CScriptedChooser chooser;
    const std::string sA = File("a.vsh"), sB = File("b.fsh");
    // One answer with two paths, as when two files are selected in one dialog: one title is
    // recorded and two tabs open.
    chooser.qOpen.push_back({sA.c_str(), sB.c_str()});
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_OPEN), nullptr);
    EXPECT_EQ(std::vector<std::string>{"Open Shader"}, chooser.vTitles);
    ASSERT_EQ(2, Editor()->NumTabs());
    // Tabs count from 0 and recent files from 1, so both this tab and the first recent file are
    // b.fsh, the last one opened.
    EXPECT_EQ(CShaderTabPage::eGLSLESFragment, Editor()->GetTab(1)->GetType());
    // The recent files follow the versioned application; the window store does not.
    EXPECT_EQ(sB, m_pWindow->GetRecentFiles().getFile(1).text());
    EXPECT_EQ(sB, m_pApp->reg().readStringEntry("Recent Files", "FILE1", ""));

    chooser.qSave.push_back((m_dir / "sub.vsh").c_str());
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE_AS), nullptr);
    EXPECT_EQ("Save b.fsh as...", chooser.vTitles.back());
    // The stores are read from disk once the window is gone. The pointer is cleared because
    // TearDown would otherwise delete the window a second time.
    delete m_pWindow;
    m_pWindow = nullptr;
    // The slash at the end comes from the scripted chooser, which returns the chosen path's folder
    // with "/" added.
    EXPECT_EQ(m_dir.Path() + "/", Stored("Program", "OpenDir"));
    EXPECT_EQ(m_dir.Path() + "/", Stored("Program", "SaveDir"));
    EXPECT_EQ("void main() {}\n", yol_test::ReadFileBytes(m_dir / "sub.vsh")); // b.fsh's line ends
}

TEST_F(KompilEditorWindowTest, SessionRoundTrip)
{
    const std::string sA = File("a.vsh"), sB = File("b c.gobo"), sC = File("c.vp");
    // The option has to be on disk before the window is made, because SetUp has removed the store
    // and the window starts from what it finds there.
    Store({{"Open last session", "1"}});
    MakeWindow();
    // Four tabs in all: two files, an untitled text and a profile. Only the two with a file behind
    // them can be opened again, so the session lists just those.
    Editor()->Open(sA.c_str(), -1);
    Editor()->AddNew(CShaderTabPage::eText);
    Editor()->Open(sB.c_str(), -1);
    std::vector<int> vCounts = {1};
    Editor()->AddProfileTab(Editor()->GetTab(0), vCounts, 1, 0, 0);
    ASSERT_TRUE(CloseWindow());
    // A line feed ends each path, including the last. The space in "b c.gobo" shows that a space
    // doesn't separate entries.
    EXPECT_EQ(sA + "\n" + sB + "\n", Stored("General", "Last session"));

    // Restored at the next start; an entry without a final line feed is not opened; a path also given at start
    // opens once.
    Store({{"Last session", sA + "\n" + sB + "\n" + sC}});
    // The stored text has two ended entries and "c.vp" without its line feed, so two tabs come
    // back. Opening b and c at start then adds only c, which makes three.
    MakeWindow();
    ASSERT_EQ(2, Editor()->NumTabs());
    EXPECT_EQ(sA, Editor()->GetTab(0)->GetPath().text());
    EXPECT_EQ(sB, Editor()->GetTab(1)->GetPath().text());
    m_pWindow->OpenFilesAtStart({sB.c_str(), sC.c_str()});
    EXPECT_EQ(3, Editor()->NumTabs());

    // With the option off the session is written empty.
    m_pWindow->GetSettings()->writeBoolEntry("General", "Open last session", false);
    ASSERT_TRUE(CloseWindow());
    // Compared with "" and not "<absent>": the entry stays but holds no paths, so the old list
    // can't come back at the next start.
    EXPECT_EQ("", Stored("General", "Last session"));
    MakeWindow();
    EXPECT_EQ(0, Editor()->NumTabs());
}

TEST_F(KompilEditorWindowTest, QuitWithFourModifiedTabsSaveSaveCancel)
{
    MakeWindow();
    std::vector<std::string> vPaths;
    for (const char *pszName : {"1.vsh", "2.vsh", "3.vsh", "4.vsh"})
    {
        vPaths.push_back(File(pszName, "x"));
        Editor()->Open(vPaths.back().c_str(), -1);
        // The last argument makes the text widget send its change messages, as typing does, so the
        // tab learns of the change.
        Editor()->GetCurrentTab()->GetTextBox()->appendText("y", 1, TRUE);
        ASSERT_TRUE(Editor()->GetCurrentTab()->IsModified());
    }
    fox_test::CScriptedMessages messages;
    // The answers are used up in order, one per question. The Cancel for the third tab ends the
    // closing, so three questions are shown for four modified tabs.
    messages.Answer(MBOX_CLICKED_SAVE).Answer(MBOX_CLICKED_SAVE).Answer(MBOX_CLICKED_CANCEL);
    EXPECT_FALSE(CloseWindow());
    ASSERT_EQ(3u, messages.Shown().size());
    EXPECT_EQ("Save changes", messages.Shown()[0].sCaption);
    EXPECT_EQ("Changes to 1.vsh have not yet been saved. Save now?", messages.Shown()[0].sText);
    EXPECT_EQ(MBOX_SAVE_CANCEL_DONTSAVE, messages.Shown()[0].uButtons);
    // Giving up the close doesn't undo the saves already made: files 1 and 2 have the new text,
    // file 3 the old, and all four tabs are still there.
    EXPECT_EQ("xy", yol_test::ReadFileBytes(vPaths[0]));
    EXPECT_EQ("xy", yol_test::ReadFileBytes(vPaths[1]));
    EXPECT_EQ("x", yol_test::ReadFileBytes(vPaths[2]));
    EXPECT_EQ(4, Editor()->NumTabs());
    // A close that was cancelled must not record a session, since the window goes on running.
    EXPECT_FALSE(m_pWindow->GetSettings()->existingEntry("General", "Last session"));
}

TEST_F(KompilEditorWindowTest, SaveAsKeepsOneTabPerFileAndAsksBeforeReplacing)
{
    MakeWindow();
    const std::string sA = File("a.vsh", "a"), sB = File("b.vsh", "b"), sC = File("c.vsh", "c");
    const std::string sPipe = m_dir / "pipe.vsh";
    // Opening a FIFO for writing with no reader blocks, so a save that did so would hang this test
    // instead of failing it.
    ASSERT_EQ(0, mkfifo(sPipe.c_str(), 0644));
    Editor()->Open(sA.c_str(), -1);
    Editor()->Open(sB.c_str(), -1);
    CShaderTabPage *pB = Editor()->GetCurrentTab();
    CScriptedChooser chooser;
    // No is the answer to any question that has none queued. Shown() adds up over the whole test,
    // so each step below checks the new total and the entry at its end.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
    auto saveAs = [&](const std::string &sPath)
    {
        chooser.qSave.push_back(sPath.c_str());
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE_AS), nullptr);
    };

    // The file of another tab: refused, naming that tab; both tabs stay as they were.
    saveAs(sA);
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Error while saving file", messages.Shown()[0].sCaption);
    EXPECT_EQ("'" + sA + "' is open in the tab a.vsh. Save it there, or close that tab first.",
              messages.Shown()[0].sText);
    EXPECT_EQ("a", yol_test::ReadFileBytes(sA));
    EXPECT_EQ(sB, pB->GetPath().text());

    // An existing file in no tab: asked, and No keeps it.
    saveAs(sC);
    ASSERT_EQ(2u, messages.Shown().size());
    EXPECT_EQ("File Save", messages.Shown()[1].sCaption);
    EXPECT_EQ("File exists. Overwrite?", messages.Shown()[1].sText);
    EXPECT_EQ("c", yol_test::ReadFileBytes(sC));
    EXPECT_EQ(sB, pB->GetPath().text());

    // A FIFO: refused with its message, nothing waits on it.
    saveAs(sPipe);
    ASSERT_EQ(3u, messages.Shown().size());
    EXPECT_EQ("'" + sPipe + "' is not a regular file", messages.Shown()[2].sText);

    // The tab's own file asks nothing; Yes replaces another.
    saveAs(sB);
    // Still three: saving to the tab's own path is a plain save, although the file exists.
    EXPECT_EQ(3u, messages.Shown().size());
    messages.Answer(MBOX_CLICKED_YES);
    saveAs(sC);
    EXPECT_EQ(4u, messages.Shown().size());
    EXPECT_EQ("b", yol_test::ReadFileBytes(sC));
    // After the replacement the tab belongs to the new path, so later saves go to c.vsh.
    EXPECT_EQ(sC, pB->GetPath().text());
}

// Another program's change is asked about also when it kept the size and put the modification time back, as
// cp -p and rsync -t do: in the file itself (its change time moves) or by a new file renamed over it.
TEST_F(KompilEditorWindowTest, SaveAsksBeforeOverwritingAFileChangedOnDisk)
{
    MakeWindow();
    struct SCase
    {
        const char *pszName;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. A failed ASSERT in one of them returns from that lambda only, not from the
        // test.
        void (*change)(const std::string &sPath);
        std::string sTheirs;
    };
    const SCase aCases[] = {
        {"a longer file", [](const std::string &s) { ASSERT_TRUE(yol_test::WriteFileBytes(s, "theirs, longer")); },
         "theirs, longer"},
        {"same size, time restored",
         [](const std::string &s)
         {
             // Written again until the change time has moved on from the tab's (it counts in clock ticks).
             struct stat old = {}, now = {};
             // "them" is as long as "mine", so size can't give the change away, and the old access
             // and modification times are put back. The change time can't be set this way; the
             // system moves it at each write, and a clock tick may pass before it differs, hence
             // the loop.
             ASSERT_EQ(stat(s.c_str(), &old), 0);
             do
             {
                 ASSERT_TRUE(yol_test::WriteFileBytes(s, "them"));
                 const timespec times[2] = {old.st_atim, old.st_mtim};
                 ASSERT_EQ(utimensat(AT_FDCWD, s.c_str(), times, 0), 0);
                 ASSERT_EQ(stat(s.c_str(), &now), 0);
             } while (now.st_ctim.tv_sec == old.st_ctim.tv_sec && now.st_ctim.tv_nsec == old.st_ctim.tv_nsec);
         },
         "them"},
        {"same size renamed over it, time restored",
         [](const std::string &s)
         {
             // Here the path gets another file: the new one has the same size and modification
             // time, and the rename puts it in place of the one the tab was read from.
             struct stat old = {};
             ASSERT_EQ(stat(s.c_str(), &old), 0);
             const std::string sNew = s + ".new";
             ASSERT_TRUE(yol_test::WriteFileBytes(sNew, "them"));
             const timespec times[2] = {old.st_atim, old.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, sNew.c_str(), times, 0), 0);
             ASSERT_EQ(rename(sNew.c_str(), s.c_str()), 0);
         },
         "them"},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // The same name serves each round. The file is written afresh before it is opened, and the
        // round's last line closes its tab so that the next one starts with a new reading.
        const std::string sPath = File("a.vsh", "mine");
        Editor()->Open(sPath.c_str(), -1);
        CShaderTabPage *pTab = Editor()->GetCurrentTab();
        pTab->GetTextBox()->appendText("!", 1, TRUE);
        // The order matters: the file must change after the tab has read it and before the save,
        // with the tab modified so that there is something to save.
        c.change(sPath);
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE), nullptr);
        ASSERT_EQ(1u, messages.Shown().size());
        EXPECT_EQ("File Save", messages.Shown()[0].sCaption);
        EXPECT_EQ(sPath + " has changed on disk since it was opened. Overwrite it?", messages.Shown()[0].sText);
        // No leaves the other program's bytes in place and the tab still modified, so neither
        // side's work is lost.
        EXPECT_EQ(c.sTheirs, yol_test::ReadFileBytes(sPath));
        EXPECT_TRUE(pTab->IsModified());
        messages.Answer(MBOX_CLICKED_YES);
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE), nullptr);
        EXPECT_EQ("mine!", yol_test::ReadFileBytes(sPath));
        EXPECT_FALSE(pTab->IsModified());
        // Saved here: the next save asks nothing.
        pTab->GetTextBox()->appendText("?", 1, TRUE);
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE), nullptr);
        // Two questions in this round, one for each of the first two saves. The save after them is
        // silent, so a save must renew what the tab knows of the file on disk.
        EXPECT_EQ(2u, messages.Shown().size());
        EXPECT_EQ("mine!?", yol_test::ReadFileBytes(sPath));
        Editor()->CloseCurrent();
    }
}

// A save the system refuses names the file and the reason; the file and the tab stay as they were.
TEST_F(KompilEditorWindowTest, AFailedSaveSaysCouldNotSaveWithTheReason)
{
    MakeWindow();
    const std::string sPath = File("p.vsh", "kept");
    // The mode is set before the file is opened: chmod moves the change time, and doing it later
    // would look like a change on disk and bring up a question first. The refusal needs a user
    // bound by permission bits, which root is not.
    ASSERT_EQ(0, chmod(sPath.c_str(), 0444));
    Editor()->Open(sPath.c_str(), -1);
    CShaderTabPage *pTab = Editor()->GetCurrentTab();
    pTab->GetTextBox()->appendText("!", 1, TRUE);
    fox_test::CScriptedMessages messages;
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE), nullptr);
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ(EMessageKind::Error, messages.Shown()[0].eKind);
    EXPECT_EQ("Error while saving file", messages.Shown()[0].sCaption);
    EXPECT_EQ("Could not save " + sPath + ": " + std::strerror(EACCES), messages.Shown()[0].sText);
    EXPECT_EQ("kept", yol_test::ReadFileBytes(sPath));
    EXPECT_TRUE(pTab->IsModified());
}

// A file that a killed save left torn, open in a tab, is saved only after a question that says the save removes the
// copy of its old bytes: No writes nothing and keeps the copy; Yes writes the tab, and the copy goes once the file is
// written; a save that fails after Yes keeps both.
TEST_F(KompilEditorWindowTest, ASaveOfATornFileAsksFirstAndTheCopyGoesOnlyWithASave)
{
    MakeWindow();
    // Numbered lines such as "vec4 old1 = vec4(0.0);", so that the old and new texts differ in
    // every line. With 300 old lines against 120 new ones, the new text is also much the shorter.
    const auto lines = [](const char *pszWord, int nLines)
    {
        std::string s;
        for (int i = 1; i <= nLines; ++i)
            s += "vec4 " + std::string(pszWord) + std::to_string(i) + " = vec4(0.0);\n";
        return s;
    };
    const struct
    {
        const char *pszName;
        FXuint uAnswer;
        // bWritable decides whether the save can succeed after the question; bSaved is the outcome
        // expected. The two differ for No, where the save could have worked but isn't tried.
        bool bWritable, bSaved;
    } aCases[] = {
        {"No", MBOX_CLICKED_NO, true, false},
        {"Yes", MBOX_CLICKED_YES, true, true},
        {"Yes, and the save fails", MBOX_CLICKED_YES, false, false},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // A folder of its own for each case, so that a copy kept by one case can't be found in the
        // next.
        const yol_test::CScratchDir dir;
        const std::string sPath = dir / "t.vert", sOld = lines("old", 300);
        const std::string sCopy = yol_test::TearBySave(sPath, sOld, lines("new", 120));
        ASSERT_NE("", sCopy);
        if (!c.bWritable)
        {
            // Before the open, as a later change of mode would move the file's change time.
            ASSERT_EQ(0, chmod(sPath.c_str(), 0444));
        }
        // Both are taken before the editor touches anything: the torn bytes to compare with after
        // a refused save, and the notice because the question must repeat it word for word.
        const std::string sTorn = yol_test::ReadFileBytes(sPath), sNotice = YOLTTornFileNotice(sPath.c_str());
        ASSERT_NE(std::string::npos, sNotice.find("\n\tcp '" + sCopy + "' '" + sPath + "'\n")) << sNotice;

        // OK answers the message that comes when the torn file is opened. The case's own answer is
        // queued only after the open, or that first message would use it up.
        fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
        Editor()->Open(sPath.c_str(), -1);
        CShaderTabPage *pTab = Editor()->GetCurrentTab();
        pTab->GetTextBox()->appendText("// mended\n", 10, TRUE);
        messages.Answer(c.uAnswer);
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE), nullptr);
        // The message at opening and the question make two; a failed save adds its error as the
        // third.
        ASSERT_EQ(c.bWritable ? 2u : 3u, messages.Shown().size());
        EXPECT_EQ(EMessageKind::Question, messages.Shown()[1].eKind);
        EXPECT_EQ(FXuint(MBOX_YES_NO), messages.Shown()[1].uButtons);
        EXPECT_EQ("Torn file", messages.Shown()[1].sCaption);
        EXPECT_EQ(sNotice +
                      "\nSave now, and remove that copy? No saves nothing: the file and the copy stay as they are.",
                  messages.Shown()[1].sText);
        if (!c.bWritable)
        {
            EXPECT_EQ("Could not save " + sPath + ": " + std::strerror(EACCES), messages.Shown()[2].sText);
        }
        if (c.bSaved)
        {
            // What is written is the tab's text, which is the torn file's with the mended line at
            // its end, and not the old bytes of the copy.
            EXPECT_EQ(std::string(pTab->GetText().text()), yol_test::ReadFileBytes(sPath));
            EXPECT_FALSE(pTab->IsModified());
            EXPECT_NE(0, access(sCopy.c_str(), F_OK)) << "the copy gone";
            // No other copy of the old bytes may be left either, or the next save would have cause
            // to ask again.
            EXPECT_EQ(std::set<std::string>{}, yol_test::OldBytesCopies(sPath));
            // The file whole now: its next save asks nothing.
            pTab->GetTextBox()->appendText("!", 1, TRUE);
            m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE), nullptr);
            EXPECT_EQ(2u, messages.Shown().size());
            EXPECT_FALSE(pTab->IsModified());
        }
        else
        {
            // Compared inside EXPECT_TRUE, so that a failure prints the short message and not
            // hundreds of shader lines.
            EXPECT_TRUE(yol_test::ReadFileBytes(sPath) == sTorn) << "the file as it was";
            EXPECT_TRUE(yol_test::ReadFileBytes(sCopy) == sOld) << "the copy as it was";
            EXPECT_TRUE(pTab->IsModified());
        }
        Editor()->CloseCurrent();
    }
}

// A save that finds another save of its file under way waits in the dialog that main sets up; Cancel there gives
// it up: the error names the file and says so, the file is as it was and the tab stays modified.
TEST_F(KompilEditorWindowTest, ASaveThatWaitsForAnotherCanBeCancelled)
{
    MakeWindow();
    // The dialog object must live as long as a save may wait, so it is made before the save and
    // stays until the test ends.
    const CSaveWaitDialog wait(m_pApp);
    const std::string sPath = File("w.vsh", "old");
    ASSERT_EQ(0, link(sPath.c_str(), (m_dir / "w2.vsh").c_str())); // two names: written in place, under the lock
    Editor()->Open(sPath.c_str(), -1);
    CShaderTabPage *pTab = Editor()->GetCurrentTab();
    pTab->GetTextBox()->appendText("!", 1, TRUE);
    fox_test::CScriptedMessages messages;
    {
        // The lock is held just for this block, so the file is free again when its contents are
        // checked.
        yol_test::CHeldLock lock(sPath);
        ASSERT_TRUE(lock.Held());
        fox_test::CModalScript script(m_pApp);
        // Cancel is queued before the command is sent: the command runs the dialog's own event
        // loop and doesn't return until the dialog has ended. One ended dialog proves that the
        // save did wait.
        script.Cancel();
        m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE), nullptr);
        EXPECT_EQ(1, script.Ended());
    }
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Error while saving file", messages.Shown()[0].sCaption);
    EXPECT_EQ("Could not save " + sPath + ": the save was cancelled", messages.Shown()[0].sText);
    // Both names lead to the same file, so either would show bytes written in place; reading both
    // also shows that neither name was given a new file.
    EXPECT_EQ("old", yol_test::ReadFileBytes(m_dir / "w2.vsh"));
    EXPECT_EQ("old", yol_test::ReadFileBytes(sPath));
    EXPECT_TRUE(pTab->IsModified());
}

TEST_F(KompilEditorWindowTest, CloseTabAsksAboutChangesAndProfileTabs)
{
    MakeWindow();
    const std::string sPath = File("a.vsh", "x");
    Editor()->Open(sPath.c_str(), -1);
    CShaderTabPage *pTab = Editor()->GetCurrentTab();
    std::vector<int> vCounts = {1};
    Editor()->AddProfileTab(pTab, vCounts, 1, 0, 0);
    Editor()->AddProfileTab(pTab, vCounts, 1, 0, 0);
    // The added profile tabs became current in turn. The close command works on the current tab,
    // so the shader has to be brought back first.
    Editor()->SetCurrent(pTab, true);
    pTab->GetTextBox()->appendText("y", 1, TRUE);

    fox_test::CScriptedMessages messages;
    messages.Answer(MBOX_CLICKED_CANCEL);
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_CLOSE_TAB), nullptr);
    // Cancel at the first question keeps all three tabs, and the question about the profile tabs
    // isn't reached.
    EXPECT_EQ(3, Editor()->NumTabs());
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Save changes?", messages.Shown()[0].sCaption);

    // The first No drops the changes, the second drops the profile tabs. One question covers both
    // profile tabs, so the total goes from one to three. This close comes as the editor's own
    // close message and not as the menu command.
    messages.Answer(MBOX_CLICKED_NO).Answer(MBOX_CLICKED_NO);
    m_pWindow->handle(Editor(), FXSEL(SEL_CLOSE, CYOLKompilEditorWindow::ID_EDITOR), nullptr);
    ASSERT_EQ(3u, messages.Shown().size());
    EXPECT_EQ("Keep profile tabs?", messages.Shown()[2].sCaption);
    EXPECT_EQ("There are profile tabs associated with the tab you want to close.Do you want to keep them?",
              messages.Shown()[2].sText);
    EXPECT_EQ(0, Editor()->NumTabs());
    EXPECT_EQ("x", yol_test::ReadFileBytes(sPath));

    // A write failure: the error box, and the tab stays.
    const std::string sFolder = m_dir / "folder.vsh";
    // A folder can't be written as a file, whoever runs the test, so the save is certain to fail.
    ASSERT_EQ(0, mkdir(sFolder.c_str(), 0700));
    CScriptedChooser chooser;
    chooser.qSave.push_back(sFolder.c_str());
    Editor()->AddNew(CShaderTabPage::eText)->GetTextBox()->appendText("z", 1, TRUE);
    messages.Answer(MBOX_CLICKED_SAVE);
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_CLOSE_TAB), nullptr);
    EXPECT_EQ("Save New Text File (1) as...", chooser.vTitles.back());
    // Three from before, the question about changes and the error: five. A failed save must stop
    // the close, or the text would be lost with its tab.
    ASSERT_EQ(5u, messages.Shown().size());
    EXPECT_EQ("Error while saving file", messages.Shown()[4].sCaption);
    EXPECT_EQ(1, Editor()->NumTabs());
}

TEST_F(KompilEditorWindowTest, SaveAllAsksOnceForAnUntitledTabAndStopsWhenDeclined)
{
    MakeWindow();
    const std::string sA = File("a.vsh", "a");
    Editor()->AddNew(CShaderTabPage::eText)->GetTextBox()->appendText("n", 1, TRUE);
    Editor()->Open(sA.c_str(), -1);
    Editor()->GetCurrentTab()->GetTextBox()->appendText("b", 1, TRUE);
    CScriptedChooser chooser;
    // With nothing queued the chooser answers "cancelled". The untitled tab comes first, so giving
    // up there leaves a.vsh unsaved too, although it needs no question.
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE_ALL), nullptr);
    EXPECT_EQ(std::vector<std::string>{"Save New Text File (1) as..."}, chooser.vTitles);
    EXPECT_EQ("a", yol_test::ReadFileBytes(sA));
    chooser.qSave.push_back((m_dir / "n.txt").c_str());
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_SAVE_ALL), nullptr);
    EXPECT_EQ("n", yol_test::ReadFileBytes(m_dir / "n.txt"));
    EXPECT_EQ("ab", yol_test::ReadFileBytes(sA));
}

TEST_F(KompilEditorWindowTest, FilesThatFailToOpen)
{
    MakeWindow();
    fox_test::CScriptedMessages messages;
    const std::string sGood = File("g.vsh"), sMissing = m_dir / "missing.vsh";
    // The good file stands between two bad ones: a failure must not stop the files after it, and
    // the failures are gathered into one message in the order given.
    m_pWindow->OpenFilesAtStart({sMissing.c_str(), sGood.c_str(), "/no/such.gobo"});
    EXPECT_EQ(1, Editor()->NumTabs());
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ(EMessageKind::Error, messages.Shown()[0].eKind);
    EXPECT_EQ("Failed to open", messages.Shown()[0].sCaption);
    EXPECT_EQ("The following files could not be opened:\n\n" + sMissing + "\n/no/such.gobo\n",
              messages.Shown()[0].sText);

    // Dropped files and recent files arrive as paths; a failure shows the editor's text.
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_OPEN_DROPPED), (void *)sMissing.c_str());
    ASSERT_EQ(2u, messages.Shown().size());
    EXPECT_EQ("Error reading file", messages.Shown()[1].sCaption);
    EXPECT_EQ("Could not open file " + sMissing + "\n'" + sMissing + "' does not exist.", messages.Shown()[1].sText);
    const std::string sDropped = File("d.fsh");
    // The message carries the path as a plain character pointer. The cast drops const because
    // handle takes a void pointer.
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_OPEN_DROPPED), (void *)sDropped.c_str());
    EXPECT_EQ(2, Editor()->NumTabs());
    EXPECT_EQ(sDropped, m_pWindow->GetRecentFiles().getFile(1).text());
    // The file is open already, so its tab is brought to the front, and its path moves back to
    // first place among the recent files.
    m_pWindow->handle(nullptr, FXSEL(SEL_COMMAND, CYOLKompilEditorWindow::ID_OPEN_RECENT), (void *)sGood.c_str());
    EXPECT_EQ(sGood, Editor()->GetCurrentTab()->GetPath().text());
    EXPECT_EQ(sGood, m_pWindow->GetRecentFiles().getFile(1).text());
}

TEST_F(KompilEditorWindowTest, TabStripMenusAndMiddleClick)
{
    MakeWindow();
    CShaderTabPage *pA = Editor()->AddNew(CShaderTabPage::eText);
    CShaderTabPage *pB = Editor()->AddNew(CShaderTabPage::eGLSLESVertex);
    std::vector<int> vCounts = {1};
    CShaderTabPage *pProfile = Editor()->AddProfileTab(pB, vCounts, 1, 0, 0);

    std::vector<std::vector<std::string>> vMenus;
    auto rightClick = [&](FXObject *pSender, bool bMoved)
    {
        // The script is set up before the click because the menu runs its own event loop inside
        // the handler. It notes the labels while the menu is up and then hides it, which lets the
        // handler return.
        fox_test::CModalScript script(m_pApp);
        script.Then(FXWindow::ID_HIDE, [&](FXWindow *pMenu) { vMenus.push_back(MenuLabels(pMenu)); });
        FXEvent event = Release(bMoved);
        m_pWindow->handle(pSender, FXSEL(SEL_RIGHTBUTTONRELEASE, CYOLKompilEditorWindow::ID_EDITOR), &event);
    };
    rightClick(pA, true);
    // A release after a move ends a drag, so no menu may open.
    EXPECT_TRUE(vMenus.empty());
    rightClick(pA, false);
    ASSERT_EQ(1u, vMenus.size());
    // The profile tab was current until now: a right click also selects the tab it hits, so the
    // menu's commands apply to the tab under the pointer.
    EXPECT_EQ(pA, Editor()->GetCurrentTab());
    // "Close", a separator and twelve more entries, from "Text File" at index 2 to "TSL Vertex
    // Program" at index 13.
    ASSERT_EQ(14u, vMenus[0].size());
    EXPECT_EQ("Close", vMenus[0][0]);
    EXPECT_EQ("-", vMenus[0][1]);
    EXPECT_EQ("Text File", vMenus[0][2]);
    EXPECT_EQ("TSL Vertex Program", vMenus[0][13]);
    rightClick(pProfile, false);
    // A profile tab has no list of types to choose from, and the empty part of the strip has a
    // menu of its own with the commands for the current tab and for all tabs.
    EXPECT_EQ(std::vector<std::string>{"Close"}, vMenus.back());
    rightClick(Editor()->GetTabBar(), false);
    EXPECT_EQ((std::vector<std::string>{"Close current tab", "Close all tabs"}), vMenus.back());

    // Middle click: only with the option, only over a tab, never after a move.
    FXEvent event = Release(false);
    const FXSelector middle = FXSEL(SEL_MIDDLEBUTTONRELEASE, CYOLKompilEditorWindow::ID_EDITOR);
    // The option is off in a new store, so this click on a tab does nothing. The next three change
    // one condition at a time, and the last alone meets them all.
    m_pWindow->handle(pA, middle, &event);
    EXPECT_EQ(3, Editor()->NumTabs());
    m_pWindow->GetSettings()->writeBoolEntry("General", "Close tabs with middle mouse button", true);
    m_pWindow->handle(Editor()->GetTabBar(), middle, &event);
    EXPECT_EQ(3, Editor()->NumTabs());
    FXEvent moved = Release(true);
    m_pWindow->handle(pA, middle, &moved);
    EXPECT_EQ(3, Editor()->NumTabs());
    m_pWindow->handle(pA, middle, &event);
    EXPECT_EQ(2, Editor()->NumTabs());
    EXPECT_EQ(-1, Editor()->GetTabIndex(pA));
}

TEST_F(KompilEditorWindowTest, GeneralPreferencePage)
{
    MakeWindow();
    EXPECT_EQ(1, m_pWindow->GetNumPreferencesPages());
    EXPECT_STREQ("General", m_pWindow->GetPreferencesPageLabel(0).text());
    // Set before the page is made, as the page takes its check marks from the settings then. The
    // session option isn't in the store and shows as off.
    m_pWindow->GetSettings()->writeBoolEntry("General", "Close tabs with middle mouse button", true);
    FXPacker *pParent = new FXPacker(m_pWindow);
    auto *pPage = static_cast<CKompilEditorPreferencesPage *>(m_pWindow->CreatePreferencesPage(0, pParent));
    EXPECT_FALSE(pPage->GetSessionCheck()->getCheck());
    EXPECT_TRUE(pPage->GetMiddleCloseCheck()->getCheck());
    EXPECT_STREQ("Save session on exit and load on start", pPage->GetSessionCheck()->getText().text());
    pPage->GetSessionCheck()->setCheck(TRUE);
    pPage->GetMiddleCloseCheck()->setCheck(FALSE);
    pPage->CommitChanges();
    // Each default is the opposite of the value expected, so an entry that CommitChanges didn't
    // write would fail the check.
    EXPECT_TRUE(m_pWindow->GetSettings()->readBoolEntry("General", "Open last session", false));
    EXPECT_FALSE(m_pWindow->GetSettings()->readBoolEntry("General", "Close tabs with middle mouse button", true));
    // Deleting the packer deletes the page with it, as a FOX window owns its children.
    delete pParent;
    // The fast style runs the statement in a forked child straight away instead of starting the
    // test program again, so the window made above exists there.
    testing::FLAGS_gtest_death_test_style = "fast";
    // The one page has index 0, so 1 is out of range and must end the process. The pattern is
    // looked for in what the child writes to standard error.
    EXPECT_DEATH(m_pWindow->CreatePreferencesPage(1, m_pWindow), "GUI/gui");
}
