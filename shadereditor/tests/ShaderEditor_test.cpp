// The tab strip, the shader editor, its document tabs and its two preference pages, driven by messages; and the
// demo program with several tabs and the colours page under its own X server.
#include "CompilerPreferencesPage.h"
#include "ShaderEditor.h"
#include "ShaderEditorPreferencesPage.h"
#include "ShaderFileIO.h"

#include "FOXTestApp.h"
#include "FOXTestMessages.h"
#include "FOXTestX11.h"
#include "ShaderCorpus.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <utility>
#include <fxkeys.h>

#include "YOLTTornFile.h"
#include "YOLTestFullDisk.h"
#include "YOLTestTornFile.h"

namespace
{
    // Counts SEL_CHANGED notices and keeps the last data; records compile logs.
    class CListener : public FXObject
    {
    public:
        // The class has no message map of its own, so FXObject::handle finds no entry and every
        // message sent to the listener ends up here. Messages that match none of the conditions
        // are still answered with 1, which in FOX means handled.
        long onDefault(FXObject *pSender, FXSelector sel, void *ptr) override
        {
            if (FXSELTYPE(sel) == SEL_CHANGED)
            {
                ++nChanged;
                // The data pointer carries the tab index itself, not an address. It goes through
                // FXival because that type is as wide as a pointer; a direct cast to int would not
                // compile on 64-bit systems.
                nLastIndex = int((FXival)ptr);
            }
            // A log arrives as an FXString under the standard set-string id. Its text is copied
            // here, so the tests can read it after the sender has reused or freed its string.
            if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == FXWindow::ID_SETSTRINGVALUE)
                vLogs.push_back(static_cast<FXString *>(ptr)->text());
            if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == CShaderEditor::kFindBarFindId)
                ++nFinds;
            if (FXSELTYPE(sel) == SEL_RIGHTBUTTONRELEASE || FXSELTYPE(sel) == SEL_MIDDLEBUTTONRELEASE)
            {
                // The whole selector is stored, not just its type, so a test can also check which
                // message id the editor put into it.
                vReleases.push_back(sel);
                pReleasedFrom = pSender;
            }
            return 1;
        }
        // -1 is no valid tab index, so a test can tell "no notice yet" from "tab 0".
        int nChanged = 0, nLastIndex = -1, nFinds = 0;
        std::vector<FXSelector> vReleases;
        FXObject *pReleasedFrom = nullptr;
        std::vector<std::string> vLogs;
    };

    // A find bar stand-in: counts the find-next commands it gets.
    class CFakeFindBar : public FXToolBar
    {
    public:
        CFakeFindBar(FXComposite *p) : FXToolBar(p, LAYOUT_FILL_X) {}
        // Overriding handle itself spares the class a message map. The other messages must go on
        // to FXToolBar, or layout, creation and hiding of the bar would stop working.
        long handle(FXObject *pSender, FXSelector sel, void *ptr) override
        {
            if (sel == FXSEL(SEL_COMMAND, CShaderEditor::kFindBarFindId))
            {
                ++nFinds;
                return 1;
            }
            return FXToolBar::handle(pSender, sel, ptr);
        }
        int nFinds = 0;
    };

    // A worker that records its calls; the test hands results over as the real one would.
    struct SFakeWorkerLog
    {
        int nCompiles = 0, nCancels = 0;
    };
    // The workers are made by the factory and handed over as unique_ptr, so a test has no pointer
    // to them. Their calls are therefore counted in one global, which SetUp resets before each
    // test.
    SFakeWorkerLog g_worker;
    class CFakeWorker : public CBackgroundCompiler
    {
    public:
        // Reports that a compile was started but produces no result. A test that wants one fills
        // GetResult() of the tab and sends ID_BG_COMPILE_READY itself, which keeps the order of
        // events fixed and needs no thread.
        bool Compile(CShaderTabPage *) override
        {
            ++g_worker.nCompiles;
            return true;
        }
        void Cancel() override { ++g_worker.nCancels; }
    };

    // Gives each test a shown window of 800 by 500 pixels with an empty editor in it, whose tabs
    // compile through CFakeWorker. The listener is the editor's target, and m_dir is a scratch
    // folder for the files a test writes.
    class ShaderEditorTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            // A skip in the base SetUp only returns from that function, so it has to be asked for
            // here before the application is used. m_pWindow then stays null, which the delete in
            // TearDown accepts.
            if (IsSkipped())
                return;
            g_worker = {};
            // The factory is set before the editor exists, so that tabs added later get the fake
            // worker and no compiler program is run.
            CShaderTabPage::SetCompilerFactory([] { return std::make_unique<CFakeWorker>(); });
            MakeEditor();
        }
        void TearDown() override
        {
            // The window goes first and takes the editor and its tabs with it, while the fake
            // factory is still in place; only then is the factory reset for other tests.
            delete m_pWindow;
            CShaderTabPage::SetCompilerFactory(nullptr);
        }
        // Also called in the middle of a test to get a second editor that reads the settings
        // afresh. Pointers to tabs of the old editor dangle after that, since deleting the window
        // deletes its children.
        void MakeEditor()
        {
            delete m_pWindow;
            m_pWindow = new FXMainWindow(m_pApp, "Editor", nullptr, nullptr, DECOR_ALL, 0, 0, 800, 500);
            // The 5 is the message id under which the editor reports to the listener;
            // ContextMenuPopup expects it again in the selectors of the forwarded clicks.
            m_pEditor = new CShaderEditor(m_pWindow, &m_listener, 5, LAYOUT_FILL);
            m_pWindow->create();
            m_pWindow->show();
        }
        std::string Label(int i) { return m_pEditor->GetTab(i)->GetLabel(true).text(); }

        CListener m_listener;
        FXMainWindow *m_pWindow = nullptr;
        CShaderEditor *m_pEditor = nullptr;
        yol_test::CScratchDir m_dir;
    };

    std::string ReadBytes(const std::string &sPath)
    {
        return yol_test::ReadFileBytes(sPath);
    }
}

TEST_F(ShaderEditorTest, TabStripMostRecentlyUsedAndColours)
{
    CShaderTabPage *pA = m_pEditor->AddNew(CShaderTabPage::eText);
    CShaderTabPage *pB = m_pEditor->AddNew(CShaderTabPage::eText);
    CShaderTabPage *pC = m_pEditor->AddNew(CShaderTabPage::eText);
    EXPECT_EQ(0, m_pEditor->GetTabIndex(pA));
    EXPECT_EQ(2, m_pEditor->GetTabIndex(pC));
    // Selecting C, then A, then B leaves the order of use B, A, C. Closing B must therefore go to
    // A.
    m_pEditor->SetCurrent(pC, true);
    m_pEditor->SetCurrent(pA, true);
    m_pEditor->SetCurrent(pB, true);
    // Reset here because adding and selecting tabs may have sent notices too. What is counted
    // below comes from the closing alone.
    m_listener.nChanged = 0;
    m_pEditor->CloseCurrent(); // B
    EXPECT_EQ(pA, m_pEditor->GetCurrentTab());
    EXPECT_EQ(1, m_listener.nChanged);
    EXPECT_EQ(0, m_listener.nLastIndex);

    for (FXColor base : {FXRGB(200, 200, 200), FXRGB(255, 255, 255)})
    {
        m_pApp->setBaseColor(base);
        m_pEditor->SetCurrent(pA, false);
        // The colour of an unselected tab does not differ from the base by a fixed amount: 200
        // becomes 180, which is 20 less, while 255 becomes 225, which is 30 less. Two bases are
        // needed to see that.
        const FXColor expected = base == FXRGB(200, 200, 200) ? FXRGB(180, 180, 180) : FXRGB(225, 225, 225);
        EXPECT_EQ(base, pA->GetTabItem()->getBackColor());
        EXPECT_EQ(expected, pC->GetTabItem()->getBackColor());
    }

    // A page with no predecessor goes first, in tab, list and content order alike.
    CTabPage *pFirst = new CTabPage(m_pEditor, nullptr, "first", "", nullptr);
    EXPECT_EQ(0, m_pEditor->GetTabIndex(pFirst));
    EXPECT_EQ(pFirst->GetTabItem(), m_pEditor->GetTabBar()->getFirst());
    EXPECT_EQ(pFirst->GetContentArea(), m_pEditor->GetContentArea()->getFirst());
    // The command that shows the list comes before its items are read, so the list is checked as
    // the user would see it after the new page went in at the front.
    m_pEditor->handle(nullptr, FXSEL(SEL_COMMAND, CTabBook::ID_SHOW_LIST), nullptr);
    EXPECT_STREQ("first", m_pEditor->GetList()->getItemText(0).text());
    delete pFirst;
}

TEST_F(ShaderEditorTest, TabListAndScrolling)
{
    for (int i = 0; i < 25; ++i)
        m_pEditor->AddNew(CShaderTabPage::eGLSLESVertex);
    // FOX lays windows out lazily, after the messages that changed them. Sizes and positions are
    // read only once the pending work has been done.
    fox_test::Settle(m_pApp);
    m_pEditor->handle(nullptr, FXSEL(SEL_COMMAND, CTabBook::ID_SHOW_LIST), nullptr);
    FXList *pList = m_pEditor->GetList();
    EXPECT_EQ(25, pList->getNumItems());
    // The popup stops growing at 20 rows: with 25 tabs it is 20 item heights plus 2 pixels high,
    // and the remaining five rows have to be scrolled to.
    EXPECT_EQ(pList->getItemHeight(0) * 20 + 2, m_pEditor->GetPopup()->getHeight());
    // The tab added last is the current one, so of 25 tabs the list marks index 24.
    EXPECT_EQ(24, pList->getCurrentItem());
    EXPECT_TRUE(pList->isItemSelected(24));

    EXPECT_FALSE(m_pEditor->GetListButton()->canFocus()) << "the list button keeps the focus where it is";
}

TEST_F(ShaderEditorTest, TabStripScrolling)
{
    for (int i = 0; i < 25; ++i)
        m_pEditor->AddNew(CShaderTabPage::eGLSLESVertex);
    fox_test::Settle(m_pApp);
    const FXWindow *pContainer = m_pEditor->GetTabBar()->getParent();
    // The width of the visible window onto the row. The tab bar lies inside this container and is
    // wider than it; scrolling moves the whole bar, while the tabs keep their x within the bar.
    const int c = pContainer->getWidth();
    auto left = [&](int i) { return m_pEditor->GetTab(i)->GetTabItem()->getX(); };
    auto right = [&](int i) { return left(i) + m_pEditor->GetTab(i)->GetTabItem()->getWidth(); };
    // Tab positions count from the start of the bar, and the visible part runs from the scroll
    // offset to the offset plus c. A tab is fully shown when both of its edges lie in that range.
    auto fullyShown = [&](int i)
    { return left(i) >= m_pEditor->GetScrollOffset() && right(i) <= m_pEditor->GetScrollOffset() + c; };
    auto click = [&](FXSelector id, int n)
    {
        for (int k = 0; k < n; ++k)
            m_pEditor->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
    };

    // 25 labelled tabs do not fit in 800 pixels: the arrows show and the new last tab was scrolled into view.
    ASSERT_EQ(m_pEditor->GetTabBar()->getDefaultWidth() - c, m_pEditor->GetMaxOffset());
    // A lower bound that does not depend on the font: if the 25 tabs take more than 100 pixels
    // each, the row is wider than 2500, and at most 800 of that can be visible, which leaves more
    // than 1700 to scroll.
    EXPECT_GT(m_pEditor->GetMaxOffset(), 25 * 100 - 800);
    EXPECT_TRUE(m_pEditor->GetRightArrow()->shown());
    EXPECT_TRUE(fullyShown(24));
    // Scrolling to the right moves the bar to the left, so its x is the offset with the sign
    // turned round.
    EXPECT_EQ(-m_pEditor->GetScrollOffset(), m_pEditor->GetTabBar()->getX());

    // Each arrow click shifts the row by 40 pixels and stops at 0 and at the maximum.
    click(CTabBook::ID_SCROLL_LEFT, 200);
    EXPECT_EQ(0, m_pEditor->GetScrollOffset());
    click(CTabBook::ID_SCROLL_RIGHT, 2);
    EXPECT_EQ(80, m_pEditor->GetScrollOffset());
    EXPECT_EQ(-80, m_pEditor->GetTabBar()->getX());
    // Two hundred clicks ask for 8000 pixels, more than the row has left, so the expected value
    // shows the clamping and not just the end of the clicking.
    click(CTabBook::ID_SCROLL_RIGHT, 200);
    EXPECT_EQ(m_pEditor->GetMaxOffset(), m_pEditor->GetScrollOffset());
    // One click back from the end gives exactly 40 less. This would fail if the surplus clicks had
    // been remembered beyond the maximum, or if the offset were rounded to a multiple of 40.
    click(CTabBook::ID_SCROLL_LEFT, 1);
    EXPECT_EQ(m_pEditor->GetMaxOffset() - 40, m_pEditor->GetScrollOffset());

    // Selecting a tab hidden on the left shows its left edge; one partly hidden on the right, just its right edge.
    m_pEditor->SetCurrent(1, false);
    EXPECT_EQ(left(1), m_pEditor->GetScrollOffset());
    // Looks for the first tab whose right edge lies beyond the visible part. The search ends
    // before it runs out of tabs, because the row is scrolled to tab 1 and its far end is still
    // hidden.
    int nPartly = 1;
    while (right(nPartly) <= m_pEditor->GetScrollOffset() + c)
        ++nPartly;
    // The case needs a tab that is really cut. One that began at or behind the edge would be
    // wholly hidden, and the next step would test something else.
    ASSERT_LT(left(nPartly), m_pEditor->GetScrollOffset() + c) << "a tab cut by the right edge";
    m_pEditor->SetCurrent(nPartly, false);
    // The row moves no further than needed to bring the right edge in. With a container of 700
    // pixels and a right edge at 900, for example, the offset becomes 200.
    EXPECT_EQ(right(nPartly) - c, m_pEditor->GetScrollOffset());
    m_pEditor->MakeVisible(nPartly - 1);
    EXPECT_EQ(right(nPartly) - c, m_pEditor->GetScrollOffset()) << "a visible tab does not scroll";

    // Widening the window until every tab fits hides the arrows and clamps the offset to 0.
    click(CTabBook::ID_SCROLL_RIGHT, 200);
    // The row was scrolled to its right end just before, so an offset of 0 below can only come
    // from the clamping. The extra 200 pixels leave room for whatever shares the width with the
    // row.
    m_pWindow->resize(m_pEditor->GetTabBar()->getDefaultWidth() + 200, 500);
    fox_test::Settle(m_pApp);
    EXPECT_EQ(0, m_pEditor->GetMaxOffset());
    EXPECT_EQ(0, m_pEditor->GetScrollOffset());
    EXPECT_FALSE(m_pEditor->GetRightArrow()->shown());
    EXPECT_EQ(0, m_pEditor->GetTabBar()->getX());
}

TEST_F(ShaderEditorTest, SettingsDefaultsAndStylesSurviveANewEditor)
{
    EXPECT_STREQ("../../YOLKompil/OGL/Linux/YOLKompil", m_pEditor->GetGlCompilerPath().text());
    EXPECT_STREQ("../../YOLKompil/OGLES/Linux/YOLKompil", m_pEditor->GetEsCompilerPath().text());
    EXPECT_STREQ("../../XVUCompiler/Linux/XVUCompiler", m_pEditor->GetXvuCompilerPath().text());
    EXPECT_STREQ(".", m_pEditor->GetTempDir().text());

    // The style array belongs to the editor and is changed in place. The change reaches the
    // settings only through CommitStyleChanges, from which the second editor then has to read it.
    m_pEditor->GetHiliteStyles()[26].normalForeColor = FXRGB(1, 2, 3); // HLSL.Number
    m_pEditor->CommitStyleChanges();
    MakeEditor();
    EXPECT_EQ(FXRGB(1, 2, 3), m_pEditor->GetHiliteStyles()[26].normalForeColor);
    // FOX keeps a program's settings in a text file under .foxrc in the home directory, which is
    // the tests' own here. Reading it directly shows that the colour was written out and not just
    // kept in memory.
    const std::string sFile = ReadBytes(fox_test::TestHome() + "/.foxrc/Tessaline Technologies/YOLShaderEditor");
    EXPECT_NE(std::string::npos, sFile.find("HLSL.Number.fg")) << sFile;
    // Back to the defaults for the other tests.
    m_pEditor->GetHiliteStyles()[26].normalForeColor = FXRGB(0, 80, 160);
    m_pEditor->CommitStyleChanges();
}

TEST_F(ShaderEditorTest, OpeningFiles)
{
    // The extension is compared without regard to case, and .frag and .vert stand for the GLSL ES
    // types here, not for the desktop ones.
    EXPECT_EQ(CShaderTabPage::eGLSLESFragment, CShaderEditor::TypeFromExtension("shader.FRAG"));
    EXPECT_EQ(CShaderTabPage::eText, CShaderEditor::TypeFromExtension("x.txt"));
    EXPECT_EQ(CShaderTabPage::eGOBOGLES, CShaderEditor::TypeFromExtension("Fog.gobo"));

    const std::string sPath = m_dir / "a.vert";
    yol_test::WriteFileBytes(sPath, "void main() {}\r\n");
    // A type of -1 leaves the choice to the extension; for a.vert that gives the GLSL ES vertex
    // type checked further down.
    m_pEditor->Open(sPath.c_str(), -1);
    m_pEditor->AddNew(CShaderTabPage::eText);
    // The file changes on disk while its tab is open, and the next Open asks for another type.
    // Neither must reach the tab: it keeps its first text and its first type.
    yol_test::WriteFileBytes(sPath, "changed\n");
    m_pEditor->Open(sPath.c_str(), CShaderTabPage::eHLSLPixel);
    EXPECT_EQ(2, m_pEditor->NumTabs());
    EXPECT_EQ(0, m_pEditor->GetCurrentIndex()) << "the open tab is selected, not read again";
    // The file was written with CR LF and the tab holds LF alone, since line ends are converted on
    // loading.
    EXPECT_STREQ("void main() {}\n", m_pEditor->GetCurrentTab()->GetText().text());
    EXPECT_EQ(CShaderTabPage::eGLSLESVertex, m_pEditor->GetCurrentTab()->GetType());
    // The same file under another name: a symbolic link, a hard link, another spelling of the path.
    ASSERT_EQ(0, symlink(sPath.c_str(), (m_dir / "soft.vert").c_str()));
    // A hard link is a directory entry of equal rank, so no resolving of paths leads from it to
    // a.vert. Only comparing the identity of the files themselves finds this one.
    ASSERT_EQ(0, link(sPath.c_str(), (m_dir / "hard.vert").c_str()));
    for (const std::string &sOther : {m_dir / "soft.vert", m_dir / "hard.vert", m_dir / "./a.vert"})
    {
        // Moves away from tab 0 first, so that the index 0 expected below can only be the work of
        // Open.
        m_pEditor->SetCurrent(1, true);
        m_pEditor->Open(sOther.c_str(), -1);
        EXPECT_EQ(2, m_pEditor->NumTabs()) << sOther;
        EXPECT_EQ(0, m_pEditor->GetCurrentIndex()) << sOther;
    }

    // A missing file and a FIFO (refused without waiting for a writer): the exact text, no tab left behind.
    const auto openError = [&](const std::string &sPath)
    {
        try
        {
            m_pEditor->Open(sPath.c_str(), -1);
        }
        catch (const FXString &s)
        {
            return std::string(s.text());
        }
        return std::string("no exception");
    };
    ASSERT_EQ(0, ::mkfifo((m_dir / "pipe.frag").c_str(), 0600));
    for (const auto &[sName, sReason] :
         {std::make_pair("missing.frag", "does not exist"), std::make_pair("pipe.frag", "is not a regular file")})
    {
        const std::string sPath = m_dir / sName;
        // The path appears twice, first bare and then quoted on a second line. For D/missing.frag
        // the text is "Could not open file D/missing.frag", a line break, and "'D/missing.frag'
        // does not exist."
        EXPECT_EQ("Could not open file " + sPath + "\n'" + sPath + "' " + sReason + ".", openError(sPath));
        EXPECT_EQ(2, m_pEditor->NumTabs());
    }

    // Untitled numbers go on after closing.
    m_pEditor->CloseAll();
    m_pEditor->AddNew(CShaderTabPage::eText);
    m_pEditor->AddNew(CShaderTabPage::eGLSLESFragment);
    // The one untitled tab made at the start took number 1, so the two made after CloseAll get 2
    // and 3. Opened files, and files that failed to open, use up no number.
    EXPECT_EQ("New GLSL ES Fragment Shader (3)", Label(1));
}

// A shader a killed save left torn (161 new lines written over 236 old ones, the old tail not yet cut) opens with a
// warning that names where its old bytes are; the tab holds what the file holds and takes edits, and the open
// changed neither the file nor the copy of its old bytes. A file that is not torn opens without a word.
TEST_F(ShaderEditorTest, ATornFileOpensWithAWarningAndStaysEditable)
{
    // "old" and "new" have the same length, so line i is equally long in both texts. Written over
    // each other they meet at line ends: 161 new lines followed by the last 75 of the 236 old
    // ones.
    const auto lines = [](const char *pszWord, int nLines)
    {
        std::string s;
        for (int i = 1; i <= nLines; ++i)
            s += "vec4 " + std::string(pszWord) + std::to_string(i) + " = vec4(0.0);\r\n";
        return s;
    };
    const std::string sPath = m_dir / "a.vert", sOld = lines("old", 236);
    const std::string sCopy = yol_test::TearBySave(sPath, sOld, lines("new", 161));
    // An empty path would mean that no copy of the old bytes was left, and the checks below would
    // then compare nothing useful.
    ASSERT_NE("", sCopy);
    const std::string sTorn = ReadBytes(sPath);
    // The set of copies is recorded before the open, so that a copy added or removed by it would
    // show in the comparison at the end.
    const std::set<std::string> copies = yol_test::OldBytesCopies(sPath);

    // Must exist before Open is called: a message box is modal and would otherwise wait for a
    // click that nobody makes. It also records what was shown.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    m_pEditor->Open(sPath.c_str(), -1);
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ(EMessageKind::Warning, messages.Shown()[0].eKind);
    EXPECT_EQ("Torn file", messages.Shown()[0].sCaption);
    EXPECT_EQ(YOLTTornFileNotice(sPath.c_str()), messages.Shown()[0].sText);
    // The warning includes a ready command for getting the old contents back: the copy is the
    // source, the torn file the target, and both paths are quoted.
    EXPECT_NE(std::string::npos, messages.Shown()[0].sText.find("\n\tcp '" + sCopy + "' '" + sPath + "'\n"))
        << messages.Shown()[0].sText;

    CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    ASSERT_TRUE(pTab->IsFile(sPath.c_str()));
    // The tab holds LF line ends, so the bytes on disk go through the same conversion before they
    // are compared.
    EXPECT_STREQ(ToLineEnds(sTorn.c_str(), ELineEnds::Unix).text(), pTab->GetText().text());
    pTab->GetTextBox()->setCursorPos(0);
    // The text goes in through the message FXText handles for inserting a string, not by replacing
    // the contents, so the change takes the route of an ordinary edit and marks the tab as
    // modified.
    pTab->GetTextBox()->handle(nullptr, FXSEL(SEL_COMMAND, FXText::ID_INSERT_STRING), (void *)"// edited\n");
    EXPECT_TRUE(pTab->IsModified());
    // Compared inside EXPECT_TRUE, so that a failure does not print two texts of more than two
    // hundred lines.
    EXPECT_TRUE(ReadBytes(sPath) == sTorn) << "the file as it was";
    EXPECT_EQ(copies, yol_test::OldBytesCopies(sPath));
    EXPECT_TRUE(ReadBytes(sCopy) == sOld) << "the copy as it was";

    const std::string sWhole = m_dir / "b.vert";
    ASSERT_TRUE(yol_test::WriteFileBytes(sWhole, sOld));
    m_pEditor->Open(sWhole.c_str(), -1);
    // Shown() keeps counting over the whole test, so a total that is still 1 means that the intact
    // file brought up no message.
    EXPECT_EQ(1u, messages.Shown().size());
}

TEST_F(ShaderEditorTest, DocumentTabLabelsAndSaving)
{
    m_pEditor->AddNew(CShaderTabPage::eText);
    m_pEditor->AddNew(CShaderTabPage::eText);
    CShaderTabPage *pTab = m_pEditor->AddNew(CShaderTabPage::eGLSLESFragment);
    EXPECT_EQ("New GLSL ES Fragment Shader (3)", Label(2));
    // The inserted text mixes both line ends on purpose. A tab that was never loaded from a file
    // saves with CR LF: the lone LF gains a CR, and the existing pair must not gain a second one.
    pTab->GetTextBox()->handle(nullptr, FXSEL(SEL_COMMAND, FXText::ID_INSERT_STRING), (void *)"a\nb\r\nc");
    EXPECT_EQ("New GLSL ES Fragment Shader (3)*", Label(2));
    const std::string sPath = m_dir / "saved.frag";
    pTab->SaveToFile(sPath.c_str());
    EXPECT_EQ("saved.frag", Label(2));
    EXPECT_EQ("a\r\nb\r\nc", ReadBytes(sPath)) << "pasted CR LF is not saved as CR CR LF";

    // A CR LF file opens as LF and saves byte-identical.
    const std::string sDos = m_dir / "dos.vert";
    const std::string sBytes = "line 1\r\nline 2\r\n\r\nend\r\n";
    yol_test::WriteFileBytes(sDos, sBytes);
    m_pEditor->Open(sDos.c_str(), -1);
    // The bytes on disk are compared after the saving. This check in between makes sure they come
    // out equal because of a conversion in both directions, and not because the CRs stayed in the
    // text.
    EXPECT_EQ(std::string::npos, std::string(m_pEditor->GetCurrentTab()->GetText().text()).find('\r'));
    m_pEditor->GetCurrentTab()->Save();
    EXPECT_EQ(sBytes, ReadBytes(sDos));

    // An LF file of 17 lines, one line edited: saved with LF on every line, also under another name.
    const std::string sUnix = m_dir / "unix.frag";
    std::string sLines;
    for (int i = 1; i <= 17; ++i)
        sLines += "float v" + std::to_string(i) + " = 1.0;\n";
    yol_test::WriteFileBytes(sUnix, sLines);
    m_pEditor->Open(sUnix.c_str(), -1);
    CShaderTabPage *pUnix = m_pEditor->GetCurrentTab();
    pUnix->GetTextBox()->setCursorPos(0);
    pUnix->GetTextBox()->handle(nullptr, FXSEL(SEL_COMMAND, FXText::ID_INSERT_STRING), (void *)"// edited ");
    pUnix->Save();
    EXPECT_EQ("// edited " + sLines, ReadBytes(sUnix));
    // The line ends belong to the tab and not to the path: the copy is a new file, yet it gets the
    // LF of the file the tab was loaded from.
    pUnix->SaveToFile((m_dir / "copy.frag").c_str());
    EXPECT_EQ("// edited " + sLines, ReadBytes(m_dir / "copy.frag"));

    // A failed save keeps the tab modified and its path.
    pTab->GetTextBox()->appendText("x", 1, TRUE);
    const std::string sMissing = m_dir / "no/such/folder/x.frag";
    try
    {
        pTab->SaveToFile(sMissing.c_str());
        ADD_FAILURE() << "saved into a missing folder";
    }
    catch (const FXString &s)
    {
        EXPECT_EQ("Could not save " + sMissing + ": No such file or directory", std::string(s.text()));
    }
    EXPECT_TRUE(pTab->IsModified());
    // The path is taken over only when a save has succeeded. Otherwise the next plain Save would
    // go to the folder that does not exist.
    EXPECT_EQ(sPath, std::string(pTab->GetPath().text()));
}

TEST_F(ShaderEditorTest, SaveIntoAFullFileSystemKeepsTheOldFile)
{
    const std::string sPath = m_dir / "kept.frag";
    const std::string sError = yol_test::ExpectFullDiskKeepsTheOldFile(
        {sPath, 4096,
         [&]
         {
             try
             {
                 // WriteText reports failure by throwing an FXString, while the helper wants the
                 // message as a return value. The 100000 characters to be written are far more
                 // than the 14 bytes of the old file.
                 WriteText(sPath.c_str(), FXString('x', 100000), ELineEnds::Dos);
             }
             catch (const FXString &s)
             {
                 return std::string(s.text());
             }
             return std::string("no failure");
         }},
        "old contents\r\n");
    EXPECT_EQ("Could not save " + sPath + ": " + yol_test::FileTooLarge(), sError);
}

TEST_F(ShaderEditorTest, TypeChangesAndTheBackgroundCompileSwitch)
{
    CShaderTabPage *pTab = m_pEditor->AddNew(CShaderTabPage::eGLSLESFragment);
    // The data pointer carries the new state of the switch, as it does in a command from a FOX
    // check button. Switching on starts a compile at once, hence the count of 1.
    pTab->handle(nullptr, FXSEL(SEL_COMMAND, CShaderTabPage::ID_TOGGLE_BG_COMPILE), (void *)1);
    EXPECT_TRUE(pTab->IsBgCompileOn());
    EXPECT_EQ(1, g_worker.nCompiles);
    // Eight columns give the gutter room for the cycle counts beside the line numbers.
    EXPECT_EQ(8, pTab->GetTextBox()->getBarColumns());

    // A finished compile shows its counts; typing clears them and compiles again.
    m_pEditor->SetOutputLogReceiver(&m_listener);
    // Plays the part of the worker: the result is filled in first and announced afterwards, as the
    // handler reads it when the message comes. -1 stands for a line without a count, so the total
    // of 8 is 3 + 5.
    pTab->GetResult().counts = {3, -1, 5};
    pTab->GetResult().totalCycles = 8;
    pTab->GetResult().generatedCycles = 2;
    pTab->GetResult().log = "Success.\n";
    pTab->handle(m_pApp, FXSEL(SEL_CHORE, CShaderTabPage::ID_BG_COMPILE_READY), nullptr);
    EXPECT_TRUE(pTab->AreCountsShown());
    EXPECT_STREQ("Total Cycles: 8 -- additional cycles from generated code: 2", pTab->GetTotalLine()->getText().text());
    ASSERT_EQ(1u, m_listener.vLogs.size());
    // The counts belong to the text that was compiled, so an edit makes them stale. One insertion
    // takes them away and brings the number of compiles from 1 to 2.
    pTab->GetTextBox()->handle(nullptr, FXSEL(SEL_COMMAND, FXText::ID_INSERT_STRING), (void *)"x");
    EXPECT_FALSE(pTab->AreCountsShown());
    EXPECT_EQ(2, g_worker.nCompiles);

    // Type table: HLSL switches the compile off, back to GLSL ES leaves it off; the same type changes nothing.
    struct SStep
    {
        int nType;
        bool bOn;
    } aSteps[] = {{CShaderTabPage::eHLSLPixel, false}, {CShaderTabPage::eGLSLESFragment, false}};
    for (const SStep &step : aSteps)
    {
        // The type is encoded in the message id as an offset from ID_SET_TYPE, so the ids
        // following it must stay free for the other types.
        pTab->handle(nullptr, FXSEL(SEL_COMMAND, CShaderTabPage::ID_SET_TYPE + step.nType), nullptr);
        EXPECT_EQ(step.bOn, pTab->IsBgCompileOn()) << step.nType;
    }
    pTab->EnableBgCompile(true);
    // Taken after switching on, since the steps before may have cancelled already. Only the
    // difference across the next call counts.
    const int nCancels = g_worker.nCancels;
    pTab->SetType(CShaderTabPage::eGLSLESFragment);
    EXPECT_EQ(nCancels, g_worker.nCancels) << "the same type does not cancel a running compile";
    pTab->SetType(CShaderTabPage::eText);
    EXPECT_FALSE(pTab->IsBgCompileOn());
    pTab->EnableBgCompile(true);
    EXPECT_FALSE(pTab->IsBgCompileOn()) << "no compiler for text";

    // A compiler that could not run switches the compile off after delivering its log.
    pTab->SetType(CShaderTabPage::eGLSLVertex);
    pTab->EnableBgCompile(true);
    // The state and the log must both be set before the ready message. The handler has to pass the
    // log on although it then switches the compile off, so the listener ends up with two logs:
    // this one and the "Success." from above.
    pTab->GetResult().state = SCompile::CRITICAL_ERROR;
    pTab->GetResult().log = "ERROR: Failed to execute command line\nPlease check compiler paths in Preferences\n";
    pTab->handle(m_pApp, FXSEL(SEL_CHORE, CShaderTabPage::ID_BG_COMPILE_READY), nullptr);
    EXPECT_FALSE(pTab->IsBgCompileOn());
    EXPECT_EQ(2u, m_listener.vLogs.size());
}

namespace
{
    // While a context menu runs its modal loop: records the shown menu's entries and its place, picks one entry
    // (a path of labels through cascades) as a click would, and closes whatever is still open.
    class CMenuPicker : public FXObject
    {
    public:
        CMenuPicker(FXApp *pApp, std::vector<std::string> vPath) : m_pApp(pApp), m_vPath(std::move(vPath)) {}
        // Registered as a chore, so the menu's modal loop calls it when it is idle. The parameters
        // do not matter, as the picker is used for nothing else.
        long handle(FXObject *, FXSelector, void *) override
        {
            FXPopup *pMenu = nullptr;
            // FOX makes popups children of the root window, so an open menu is found there and not
            // below the editor. If several are shown, the last one in the child order is taken.
            for (FXWindow *p = m_pApp->getRootWindow()->getFirst(); p; p = p->getNext())
                if (dynamic_cast<FXMenuPane *>(p) && p->shown())
                    pMenu = static_cast<FXPopup *>(p);
            // Without a menu the records stay empty and the place stays at -1, which is how a test
            // sees that nothing popped up.
            if (!pMenu)
                return 1;
            // Place and entries are recorded before an entry is picked, because the command may
            // change or close the menu.
            nX = pMenu->getX();
            nY = pMenu->getY();
            vEntries = Labels(pMenu);
            FXPopup *pPane = pMenu;
            for (const std::string &sLabel : m_vPath)
            {
                // For the path "Attribute", "UV3" the first step finds a cascade, records its
                // labels and moves on into its pane; the second finds UV3 there and runs it. A
                // label that is not found is passed over, so a wrong path shows only in the result
                // the test checks.
                FXWindow *pEntry = Find(pPane, sLabel);
                if (FXMenuCascade *pCascade = dynamic_cast<FXMenuCascade *>(pEntry))
                {
                    vSubEntries = Labels(pCascade->getMenu());
                    pPane = pCascade->getMenu();
                }
                else if (pEntry)
                    pEntry->handle(this, FXSEL(SEL_COMMAND, FXWindow::ID_ACCEL), nullptr);
            }
            // The context menu's modal loop lasts as long as the menu is shown. Running an entry
            // through its accelerator does not close it, so without this the test would hang.
            if (pMenu->shown())
                pMenu->popdown();
            return 1;
        }
        std::vector<std::string> vEntries, vSubEntries;
        int nX = -1, nY = -1;

    private:
        static std::vector<std::string> Labels(FXWindow *pPane)
        {
            std::vector<std::string> v;
            // Commands, cascades and titles all derive from FXMenuCaption and have a text.
            // Separators do not, so they are left out of the list.
            for (FXWindow *p = pPane->getFirst(); p; p = p->getNext())
                if (FXMenuCaption *pEntry = dynamic_cast<FXMenuCaption *>(p))
                    v.push_back(pEntry->getText().text());
            return v;
        }
        static FXWindow *Find(FXWindow *pPane, const std::string &sLabel)
        {
            for (FXWindow *p = pPane->getFirst(); p; p = p->getNext())
                if (FXMenuCaption *pEntry = dynamic_cast<FXMenuCaption *>(p);
                    pEntry && pEntry->getText() == sLabel.c_str())
                    return p;
            return nullptr;
        }
        FXApp *m_pApp;
        std::vector<std::string> m_vPath;
    };
}

// A right click in the text pops the context menu up where it happened; an effect file's menu also offers the
// semantics, and an entry picked there inserts its line. A click that was a drag pops nothing up.
TEST_F(ShaderEditorTest, ContextMenuPopup)
{
    // The chore has to be added before the click is sent, since the call does not return until the
    // menu is closed. The event says where the click was and whether the mouse moved in between,
    // which is what separates a click from a drag.
    auto rightClick = [&](CShaderTabPage *pTab, CMenuPicker &picker, bool bMoved)
    {
        m_pApp->addChore(&picker, 1);
        FXEvent event{};
        event.type = SEL_RIGHTBUTTONRELEASE;
        event.root_x = 120;
        event.root_y = 90;
        event.moved = bMoved;
        pTab->handle(pTab->GetTextBox(), FXSEL(SEL_RIGHTBUTTONRELEASE, CShaderTabPage::ID_EDIT_BOX), &event);
        // Needed for the case without a menu: the chore may not have run then, and it would keep
        // pointing to a picker that is a local variable of the test.
        m_pApp->removeChore(&picker, 1);
    };
    const std::vector<std::string> vEdit = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};

    CShaderTabPage *pText = m_pEditor->AddNew(CShaderTabPage::eText);
    pText->GetTextBox()->setText("abc\n");
    CMenuPicker selectAll(m_pApp, {"Select All"});
    rightClick(pText, selectAll, false);
    EXPECT_EQ(vEdit, selectAll.vEntries);
    EXPECT_EQ(120, selectAll.nX);
    EXPECT_EQ(90, selectAll.nY);
    // "abc" and its line end are four characters, so the selection runs from 0 to 4.
    EXPECT_EQ(0, pText->GetTextBox()->getSelStartPos());
    EXPECT_EQ(4, pText->GetTextBox()->getSelEndPos()) << "the entry reached the current text";

    CShaderTabPage *pEffect = m_pEditor->AddNew(CShaderTabPage::eGOBOGLES);
    CMenuPicker uv3(m_pApp, {"Attribute", "UV3"});
    rightClick(pEffect, uv3, false);
    std::vector<std::string> vExpected = vEdit;
    for (const char *psz : {"Insert semantics:", "Attribute", "Matrix Uniform", "Lighting Uniform", "Other Uniform"})
        vExpected.push_back(psz);
    EXPECT_EQ(vExpected, uv3.vEntries);
    // These labels come from the pane of the Attribute cascade, the last one on the picker's way.
    ASSERT_EQ(12u, uv3.vSubEntries.size());
    EXPECT_EQ("POSITION", uv3.vSubEntries[0]);
    EXPECT_STREQ("ATTRIBUTE _name_ UV3\n", pEffect->GetText().text());

    CMenuPicker none(m_pApp, {});
    rightClick(pEffect, none, true);
    EXPECT_TRUE(none.vEntries.empty()) << "a drag with the right button shows no menu";

    // Right and middle clicks on a tab go to the editor's target, for its own menu of the tab.
    FXEvent event{};
    for (FXSelector type : {SEL_RIGHTBUTTONRELEASE, SEL_MIDDLEBUTTONRELEASE})
    {
        event.type = type;
        pText->GetTabItem()->handle(nullptr, FXSEL(type, 0), &event);
    }
    // The 5 is the id the editor was given when it was built; the tab item's own message arrives
    // under it with its type unchanged. The sender is the page, which tells the target whose tab
    // was clicked.
    EXPECT_EQ((std::vector<FXSelector>{FXSEL(SEL_RIGHTBUTTONRELEASE, 5), FXSEL(SEL_MIDDLEBUTTONRELEASE, 5)}),
              m_listener.vReleases);
    EXPECT_EQ(pText, m_listener.pReleasedFrom);
}

TEST_F(ShaderEditorTest, SemanticsAndProfileTabs)
{
    CShaderTabPage *pTab = m_pEditor->AddNew(CShaderTabPage::eGOBOGLES);
    // Both menu objects live on the stack, so their order matters: the command is destroyed first
    // and leaves its parent. Declared the other way round, the pane would delete a child that was
    // not made with new.
    FXMenuPane pane(m_pWindow);
    FXMenuCommand uv3(&pane, "UV3");
    // The message id chooses the keyword of the line and the label of the sender supplies the
    // semantic, so the sender has to be a menu entry with the text "UV3".
    pTab->handle(&uv3, FXSEL(SEL_COMMAND, CShaderTabPage::ID_ATTRIBUTE_SEMANTIC), nullptr);
    EXPECT_STREQ("ATTRIBUTE _name_ UV3\n", pTab->GetText().text());
    CShaderEditBox *pBox = pTab->GetTextBox();
    FXString sSelected;
    pBox->extractText(sSelected, pBox->getSelStartPos(), pBox->getSelEndPos() - pBox->getSelStartPos());
    // The placeholder name is left selected after the insertion, so the next thing typed replaces
    // it.
    EXPECT_STREQ("_name_", sSelected.text());

    CShaderTabPage *pOther = m_pEditor->AddNew(CShaderTabPage::eText);
    std::vector<int> vCounts = {1, 2};
    // The numbers are the total cycles, the cycles from generated code and the number of shaders,
    // in that order; the total line below shows them as 30, 4 and 2.
    CShaderTabPage *pProfile = m_pEditor->AddProfileTab(pTab, vCounts, 30, 4, 2);
    EXPECT_EQ(1, m_pEditor->GetTabIndex(pProfile)) << "placed right after its source";
    EXPECT_EQ(2, m_pEditor->GetTabIndex(pOther));
    EXPECT_TRUE(pProfile->IsReadOnly());
    EXPECT_FALSE(pBox->isEditable() == pProfile->GetTextBox()->isEditable());
    EXPECT_STREQ("Total Cycles in 2 shaders: 30 -- additional cycles from generated code: 4",
                 pProfile->GetTotalLine()->getText().text());
    EXPECT_THROW(pProfile->SaveToFile((m_dir / "p.gobo").c_str()), FXString);
    try
    {
        pProfile->Save();
    }
    catch (const FXString &s)
    {
        EXPECT_STREQ("Trying to save profile info page", s.text());
    }

    FXString sStatus;
    // A local class cannot reach the variables of the function around it, so it gets a pointer to
    // the string. It answers like a status line: the editor replies to the sender of the update
    // with the text to show.
    struct CStatus : FXObject
    {
        FXString *p;
        long onDefault(FXObject *, FXSelector, void *ptr) override
        {
            *p = *static_cast<FXString *>(ptr);
            return 1;
        }
    } status;
    status.p = &sStatus;
    m_pEditor->handle(&status, FXSEL(SEL_UPDATE, CShaderEditor::ID_OVERSTRIKE), nullptr);
    // The profile tab became current when it was added, and for a read-only text that state is
    // shown instead of the insert mode.
    EXPECT_STREQ("readonly", sStatus.text());
    m_pEditor->SetCurrent(pTab, false);
    m_pEditor->handle(&status, FXSEL(SEL_UPDATE, CShaderEditor::ID_OVERSTRIKE), nullptr);
    EXPECT_STREQ("INS", sStatus.text());
    pBox->setOverstrike(TRUE);
    m_pEditor->handle(&status, FXSEL(SEL_UPDATE, CShaderEditor::ID_OVERSTRIKE), nullptr);
    EXPECT_STREQ("OVR", sStatus.text());
    m_pEditor->CloseAll();
    m_pEditor->handle(&status, FXSEL(SEL_UPDATE, CShaderEditor::ID_OVERSTRIKE), nullptr);
    // The string held "OVR" before, so an empty one shows that the editor does send an answer when
    // it has no tabs, and the status line does not keep an old text.
    EXPECT_STREQ("", sStatus.text());
}

TEST_F(ShaderEditorTest, FindAndReplaceAcrossTabs)
{
    const char *const aszTexts[] = {"alpha", "beta", "gamma target", "delta"};
    for (const char *pszText : aszTexts)
        m_pEditor->AddNew(CShaderTabPage::eText)->GetTextBox()->setText(FXString(pszText), TRUE);
    m_pEditor->SetCurrent(0, false);
    const FXRex target("target", REX_VERBATIM);
    EXPECT_TRUE(m_pEditor->FindNext(target, CShaderEditor::kFindAllTabs));
    EXPECT_EQ(2, m_pEditor->GetCurrentIndex());
    // The cursor ends behind the match: "gamma " and "target" have six characters each, which
    // makes 12.
    EXPECT_EQ(12, m_pEditor->GetCurrentTab()->GetTextBox()->getCursorPos());
    m_pEditor->SetCurrent(1, false);
    EXPECT_FALSE(m_pEditor->FindNext(FXRex("nowhere", REX_VERBATIM), CShaderEditor::kFindAllTabs));
    // A search without a result may pass through the other tabs, but it has to leave the user on
    // the tab where it began.
    EXPECT_EQ(1, m_pEditor->GetCurrentIndex());

    // F3 reaches the bar even while it is hidden.
    CFakeFindBar *pBar = new CFakeFindBar(m_pWindow);
    // The main window was created long before, so a child added now has to be created by hand.
    pBar->create();
    pBar->hide();
    m_pEditor->SetFindBar(pBar);
    FXEvent event{};
    event.code = KEY_F3;
    m_pEditor->handle(m_pEditor, FXSEL(SEL_KEYPRESS, FXWindow::ID_HOTKEY), &event);
    EXPECT_EQ(1, pBar->nFinds);

    // Replace acts only on a match of the whole selection.
    CShaderEditBox *pBox = m_pEditor->GetCurrentTab()->GetTextBox();
    pBox->setText(FXString("foo bar"), TRUE);
    // The selection is all of "foo bar", while the pattern matches just its first three
    // characters, so the replacement is refused and the text stays.
    pBox->setSelection(0, 7);
    EXPECT_FALSE(m_pEditor->ReplaceSelection(FXRex("foo", REX_NORMAL), 0, "x"));
    EXPECT_STREQ("foo bar", pBox->getText().text());
    pBox->setSelection(0, 3);
    EXPECT_TRUE(m_pEditor->ReplaceSelection(FXRex("(f)oo", REX_CAPTURE), 8 | 32 | 64, "\\1x"));
    // The capture holds "f", and "\1x" puts an x behind it, so "foo" becomes "fx".
    EXPECT_STREQ("fx bar", pBox->getText().text());

    // Replace-all over every tab, in one undo step per tab; a backward search from a selection at 0 starts at 0.
    EXPECT_EQ(7, m_pEditor->ReplaceAll(FXRex("a", REX_VERBATIM), CShaderEditor::kFindAllTabs, "aa", -1));
    // The seven matches are two in "alpha", one in "fx bar", three in "gamma target" and one in
    // "delta". The inserted letters are themselves matches but are not searched again, otherwise
    // the replacing would not end.
    EXPECT_STREQ("aalphaa", m_pEditor->GetTab(0)->GetText().text());
    pBox->setSelection(0, 2);
    EXPECT_FALSE(m_pEditor->FindNext(FXRex("zz", REX_VERBATIM), CEnhancedText::eFindBackward));
}

// Replace all of many matches is one change: the text as a plain string replacement gives it, one undo step, one
// restart of the background compile for it, for its undo and for its redo; the cursor keeps its place.
TEST_F(ShaderEditorTest, ReplaceAllOfManyMatchesIsOneChange)
{
    CShaderTabPage *pTab = m_pEditor->AddNew(CShaderTabPage::eGLSLESVertex);
    std::string sText;
    for (int i = 0; i < 2000; ++i)
        sText += "x = y + " + std::to_string(i) + ";\n";
    pTab->GetTextBox()->setText(FXString(sText.c_str()), TRUE);
    pTab->EnableBgCompile(true);
    // The cursor stands behind the first three matches, each of which grows by eight characters,
    // from "y" to "long_name". To stay on its line it has to move by 24.
    pTab->GetTextBox()->setCursorPos(int(sText.find("x = y + 3;")));
    FXUndoList *pUndo = pTab->GetUndoList();
    // Loading the text and switching the compile on may have counted already, so the checks below
    // are made against the numbers from here.
    const int nUndoSteps = pUndo->undoCount();
    const int nCompiles = g_worker.nCompiles;

    EXPECT_EQ(2000, m_pEditor->ReplaceAll(FXRex("y", REX_VERBATIM), 0, "long_name", -1));
    std::string sExpected = sText;
    // Builds the expected text independently of the editor's search. It goes on nine characters
    // further, the length of "long_name", so that it does not look into what it has just put in.
    for (std::size_t n = sExpected.find('y'); n != std::string::npos; n = sExpected.find('y', n + 9))
        sExpected.replace(n, 1, "long_name");
    EXPECT_EQ(sExpected, pTab->GetText().text());
    EXPECT_EQ(nCompiles + 1, g_worker.nCompiles);
    EXPECT_EQ(nUndoSteps + 1, pUndo->undoCount());
    EXPECT_EQ(int(sExpected.find("x = long_name + 3;")), pTab->GetTextBox()->getCursorPos());

    pUndo->undo();
    EXPECT_EQ(sText, pTab->GetText().text());
    EXPECT_EQ(int(sText.find("x = y + 3;")), pTab->GetTextBox()->getCursorPos()) << "undo keeps the cursor's place";
    EXPECT_EQ(nCompiles + 2, g_worker.nCompiles);
    pUndo->redo();
    EXPECT_EQ(sExpected, pTab->GetText().text());
    EXPECT_EQ(int(sExpected.find("x = long_name + 3;")), pTab->GetTextBox()->getCursorPos());
    EXPECT_EQ(nCompiles + 3, g_worker.nCompiles);

    // Captures and whole words as the matcher gives them.
    pTab->GetTextBox()->setText(FXString("a = b; ab = b;\nb = a;\n"), TRUE);
    // "ab = b" has to match from its a on; a match beginning at the b inside the word would turn
    // it into "ab = b" again. With whole words the three assignments are swapped as units.
    EXPECT_EQ(3, m_pEditor->ReplaceAll(FXRex("(\\w+) = (\\w+)", REX_CAPTURE),
                                       CEnhancedText::eFindRegex | CEnhancedText::eFindWholeWord, "\\2 = \\1", -1));
    EXPECT_STREQ("b = a; b = ab;\na = b;\n", pTab->GetText().text());

    // In the selection only, a replacement that holds the match included; the selection keeps its ends.
    pTab->GetTextBox()->setText(FXString("x x x x"), TRUE);
    // Three characters from position 2 cover the middle two of the four x. Each replacement adds
    // one character inside the selection, so its end moves from 5 to 7 while its start stays at 2.
    pTab->GetTextBox()->setSelection(2, 3);
    EXPECT_EQ(2, m_pEditor->ReplaceAll(FXRex("x", REX_VERBATIM), CEnhancedText::eFindInSelection, "xx", -1));
    EXPECT_STREQ("x xx xx x", pTab->GetText().text());
    EXPECT_EQ(2, pTab->GetTextBox()->getSelStartPos());
    EXPECT_EQ(7, pTab->GetTextBox()->getSelEndPos());
}

TEST_F(ShaderEditorTest, EditorColorsPage)
{
    CShaderTabPage *pTab = m_pEditor->AddNew(CShaderTabPage::eGLSLESVertex);
    (void)pTab;
    // Gives one GLSL element a foreground known to differ from the others, so the group cannot
    // have a common colour. It is set before the page is made, since the page starts from the
    // editor's styles.
    m_pEditor->GetHiliteStyles()[7].normalForeColor = FXRGB(0, 0, 255); // GLSL.Keyword
    FXDialogBox dialog(m_pWindow, "Preferences");
    auto *pPage = static_cast<CShaderEditorPreferencesPage *>(m_pEditor->CreatePreferencesPage(1, &dialog));
    dialog.create();
    EXPECT_STREQ("Please select one or more elements", pPage->GetStatusLabel()->getText().text());
    // With nothing selected there is no style the controls could change, so they are disabled.
    EXPECT_FALSE(pPage->GetFontWell()->isEnabled());

    FXTreeList *pTree = pPage->GetStyleTree();
    // The groups are looked up by their labels, which keeps the test independent of their order in
    // the tree.
    FXTreeItem *pGlsl = nullptr, *pHlsl = nullptr, *pGobo = nullptr;
    for (FXTreeItem *p = pTree->getFirstItem(); p; p = p->getNext())
    {
        const FXString s = p->getText();
        if (s == "GLSL")
            pGlsl = p;
        else if (s == "HLSL")
            pHlsl = p;
        else if (s == "GOBO")
            pGobo = p;
    }
    ASSERT_TRUE(pGlsl && pHlsl && pGobo);
    // The notification has to be on, because the page extends the selection from the group to its
    // elements when it hears of it. The group itself is not counted among the 7.
    pTree->selectItem(pGlsl, TRUE);
    EXPECT_EQ(7u, pPage->GetSelectedItems().size());
    EXPECT_STREQ("Multiple elements selected", pPage->GetStatusLabel()->getText().text());
    // White with alpha 0 is the sign for "no common colour". It differs from real white, which
    // FXRGB makes with alpha 255, as the background well on the next line shows.
    EXPECT_EQ(FXRGBA(255, 255, 255, 0), pPage->GetFontWell()->getRGBA()) << "mixed foregrounds";
    EXPECT_EQ(FXRGB(255, 255, 255), pPage->GetBackWell()->getRGBA()) << "the shared white background";

    // Deselecting an element deselects its group.
    pTree->deselectItem(pGlsl->getFirst(), TRUE);
    EXPECT_FALSE(pGlsl->isSelected());
    EXPECT_EQ(6u, pPage->GetSelectedItems().size());
    // Clears the GLSL elements, so that the changes below reach GOBO.Tag alone.
    pTree->killSelection(TRUE);

    // Bold on GOBO.Tag stores 4; bold and underline 5.
    FXTreeItem *pTag = pGobo->getFirst()->getNext()->getNext();
    ASSERT_STREQ("Tag", pTag->getText().text());
    pTree->selectItem(pTag, TRUE);
    pPage->handle(pPage->GetBoldCheck(), FXSEL(SEL_COMMAND, CShaderEditorPreferencesPage::ID_BOLD), (void *)1);
    pPage->CommitChanges();
    // The default of -1 is no possible style, so an entry that was not written cannot pass for a
    // plain one. The styles are bits: bold is 4, underline adds 1.
    EXPECT_EQ(4, m_pEditor->GetSettings()->readIntEntry("Editor Colors", "GOBO.Tag.style", -1));
    pPage->handle(pPage->GetUnderlineCheck(), FXSEL(SEL_COMMAND, CShaderEditorPreferencesPage::ID_UNDERLINE),
                  (void *)1);
    pPage->CommitChanges();
    EXPECT_EQ(5, m_pEditor->GetSettings()->readIntEntry("Editor Colors", "GOBO.Tag.style", -1));
    // Back to plain and committed, because the settings file stays on disk for the tests that run
    // later.
    pPage->handle(pPage->GetBoldCheck(), FXSEL(SEL_COMMAND, CShaderEditorPreferencesPage::ID_BOLD), (void *)0);
    pPage->handle(pPage->GetUnderlineCheck(), FXSEL(SEL_COMMAND, CShaderEditorPreferencesPage::ID_UNDERLINE),
                  (void *)0);
    pPage->CommitChanges();
}

TEST_F(ShaderEditorTest, CompilerPageAndCancel)
{
    EXPECT_STREQ("Compiler Settings", m_pEditor->GetPreferencesPageLabel(0).text());
    EXPECT_STREQ("Editor Colors", m_pEditor->GetPreferencesPageLabel(1).text());
    FXDialogBox dialog(m_pWindow, "Preferences");
    auto *pPage = static_cast<CCompilerPreferencesPage *>(m_pEditor->CreatePreferencesPage(0, &dialog));
    dialog.create();
    EXPECT_STREQ("../../YOLKompil/OGLES/Linux/YOLKompil", pPage->GetField(0)->getText().text());
    // The two spaces in the path show that the text is stored exactly as it was typed.
    pPage->GetField(1)->setText("/no/such/compiler  x");
    // Nothing is written before the commit (a cancelled dialog never commits).
    EXPECT_STREQ("../../YOLKompil/OGL/Linux/YOLKompil", m_pEditor->GetGlCompilerPath().text());
    pPage->CommitChanges();
    EXPECT_STREQ("/no/such/compiler  x", m_pEditor->GetGlCompilerPath().text());
    // Setting the path writes to the shared settings, so the default is put back for the other
    // tests.
    m_pEditor->SetGlCompilerPath("../../YOLKompil/OGL/Linux/YOLKompil");
}

// A first run (no settings yet): each compiler's field shows the program the lookup finds, here the build tree's
// XVUCompiler, or the stored default marked "not found"; nothing is stored before OK, and OK stores what is shown.
TEST_F(ShaderEditorTest, CompilerPageShowsTheCompilersFound)
{
    const std::string sStore = fox_test::TestHome() + "/.foxrc/Tessaline Technologies/YOLShaderEditor";
    // The store goes first and the editor is built again afterwards, because the one from SetUp
    // was made while the old settings could still be there.
    std::remove(sStore.c_str());
    MakeEditor();
    const std::string sBuildTreeXvu = YOL_BINARY_DIR "/xvucompiler/XVUCompiler";
    ASSERT_EQ(0, access(sBuildTreeXvu.c_str(), X_OK)) << "the build makes XVUCompiler before these tests";
    // The second pass runs with the desktop compiler path set at the end of the first one. Each
    // pass makes a new dialog, so the page has to look the compilers up again.
    for (const bool bOwnGlCompiler : {false, true})
    {
        FXDialogBox dialog(m_pWindow, "Preferences");
        auto *pPage = static_cast<CCompilerPreferencesPage *>(m_pEditor->CreatePreferencesPage(0, &dialog));
        dialog.create();
        // The rows follow the order of the fields: the GLSL ES compiler, the desktop one and
        // XVUCompiler. Field 3, checked after the loop, is the folder for temporary files.
        const struct
        {
            std::string sField;
            bool bFound;
        } aRows[CCompilerPreferencesPage::kCompilerRows] = {
            {"../../YOLKompil/OGLES/Linux/YOLKompil", false},
            {bOwnGlCompiler ? KOMPIL_STANDIN : "../../YOLKompil/OGL/Linux/YOLKompil", bOwnGlCompiler},
            {sBuildTreeXvu, true},
        };
        for (int nRow = 0; nRow < CCompilerPreferencesPage::kCompilerRows; ++nRow)
        {
            SCOPED_TRACE(nRow);
            EXPECT_EQ(aRows[nRow].sField, pPage->GetField(nRow)->getText().text());
            EXPECT_STREQ(aRows[nRow].bFound ? "" : "not found", pPage->GetFoundLabel(nRow)->getText().text());
            // shown() gives an FXbool, so it is compared with 0 to get a bool of the same kind as
            // the other side.
            EXPECT_EQ(!aRows[nRow].bFound, pPage->GetFoundLabel(nRow)->shown() != 0);
        }
        EXPECT_STREQ(".", pPage->GetField(3)->getText().text());
        if (!bOwnGlCompiler)
        {
            EXPECT_STREQ("../../XVUCompiler/Linux/XVUCompiler", m_pEditor->GetXvuCompilerPath().text())
                << "nothing is stored before OK";
            pPage->CommitChanges();
            EXPECT_EQ(sBuildTreeXvu, m_pEditor->GetXvuCompilerPath().text());
            // For a compiler that was not found the field still holds the stored default, so OK
            // writes the same path back, without the "not found" beside it.
            EXPECT_STREQ("../../YOLKompil/OGLES/Linux/YOLKompil", m_pEditor->GetEsCompilerPath().text());
            // A desktop compiler of the user's own is taken from its setting alone.
            m_pEditor->SetGlCompilerPath(KOMPIL_STANDIN);
        }
    }
    // Leaves no settings behind, as the paths stored here would be taken for the user's own choice
    // by later tests.
    std::remove(sStore.c_str());
}

// The demo under its own X server: tabs of real shaders, an effect file and an untitled tab, then the colours page.
TEST(ShaderEditDemo, TabsAndColoursPage)
{
    const std::filesystem::path glmark = shader_test::Glmark2ShaderDir();
    std::vector<std::string> vArgs;
    if (!glmark.empty())
        vArgs = {(glmark / "light-phong.frag").string(), (glmark / "bump-height.vert").string()};
    vArgs.push_back(std::string(YOL_SOURCE_DIR) + "/shadereditor/tests/data/Fog.gobo");
    vArgs.push_back("--new");
    for (bool bColours : {false, true})
    {
        // Each run gets a home directory of its own, so neither the user's settings nor those of
        // the run before change what the screenshot shows.
        yol_test::CScratchDir home;
        yol_test::SRunOptions opt;
        opt.vEnv = {{"HOME", home.Path()}, {"FOXDIR", home.Path()}};
        std::vector<std::string> v = vArgs;
        if (bColours)
            v.insert(v.end(), {"--colors", "GLSL"});
        fox_test::CProgramOnOwnDisplay program(SHADER_EDIT_DEMO, v, opt, 1024, 768);
        if (!program.Started())
        {
            GTEST_SKIP() << "no Xvfb";
        }
        ASSERT_FALSE(program.WaitForWindow("ShaderEditDemo", 20000).empty()) << program.Stderr();
        // The preferences dialog is a second window of the same program and comes after the main
        // one, so it is waited for separately.
        if (bColours)
        {
            ASSERT_FALSE(program.WaitForWindow("ShaderEditDemo", 20000, "Preferences").empty()) << program.Stderr();
        }
        // A window can be found before it has painted its contents; half a second gives it time to
        // draw before the screenshot.
        usleep(500000);
        const std::string sShot = program.Screenshot(bColours ? "shader_editor_colors_page" : "shader_editor_tabs");
        ASSERT_FALSE(sShot.empty());
        std::cout << "screenshot: " << sShot << "\n";
    }
}
