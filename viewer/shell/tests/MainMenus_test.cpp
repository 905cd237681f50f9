// The main window's menu bar walked against its tables (labels, kinds, accelerators, targets, order, the
// built-in objects' file names), the accelerator table, and what the entries show with no model or OpenGL ES 1.
#include "CommandTestSupport.h"
#include "FOXTestMessages.h"
#include "ShaderEditBox.h"
#include "ShaderEditor.h"
#include "ViewerTestSupport.h"
#include "YOLTestScratch.h"

#include <fxkeys.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

namespace
{
    using W = YOLTovanWindow;

    // Who an entry sends to.
    enum ETarget
    {
        // Marks entries whose target and selector the walk leaves unchecked: the separators and
        // the built-in objects' cascade, whose pane is checked by itself further down.
        eNone,
        eWindow,
        eController,
        eUndo,
        // The undo, text and tab-page targets are objects the shader editor hands out, so TargetOf
        // asks the editor for them when the check runs and the table can stay constant.
        eText,
        eEditor,
        eTabPage,
        // The cascade's target is the recent-file list itself, not the window; the list in turn
        // reports a chosen file to the window.
        eRecent
    };
    // 'c' command, 'r' radio, 'k' check, '>' cascade, '-' separator.
    struct SEntry
    {
        // Compared with what KindOf reads from the widget at the same position in the pane.
        char cKind;
        // Written as the toolkit takes it: '&' before the hot-key letter, then a tab and the
        // accelerator. A space before the tab belongs to the caption, as in "Open Mek...
        // \tCtrl-O".
        const char *pszLabel;
        ETarget eTarget;
        // The message ID the widget must carry as its selector. IDs are numbered per class, so a
        // value says something only together with eTarget.
        FXSelector nId;
    };
    struct SMenu
    {
        const char *pszTitle;
        // In pane order, separators included, since the walk pairs widgets and entries by index.
        std::vector<SEntry> vEntries;
    };

    // Only the kind counts here: the walk goes on to the next widget before it looks at a
    // separator's label, target or ID.
    const SEntry kSeparator = {'-', "", eNone, 0};

    // The expected menu bar, from left to right. The order matters beyond the walk, because Entry
    // takes a menu's index: 0 is File, 1 Edit Scene, 2 Edit Shader, 3 Build and 7 Help. A menu
    // inserted in the middle shifts the indices the tests pass.
    const std::vector<SMenu> &Menus()
    {
        // Built on the first call and kept until the program ends, so the references the walk
        // takes to menus and entries stay valid.
        static const std::vector<SMenu> s_vMenus = {
            {"&File",
             {{'c', "Open Mek... \tCtrl-O", eWindow, W::ID_FILE_OPEN},
              {'>', "&Open Recent Mek", eRecent, FXRecentFiles::ID_ANYFILES},
              {'>', "Open Built-in Object", eNone, 0},
              {'c', "Import File...", eWindow, W::ID_FILE_IMPORT},
              {'c', "&Save Mek\tCtrl-S", eWindow, W::ID_FILE_SAVE},
              {'c', "Save Mek &As...", eWindow, W::ID_FILE_SAVE_AS},
              {'c', "&Close Mek", eWindow, W::ID_FILE_CLOSE},
              kSeparator,
              {'c', "Reload Mek File\tCtrl-R", eWindow, W::ID_FILE_RELOAD},
              {'c', "Mek Info...", eWindow, W::ID_SHOW_MEK_INFO},
              kSeparator,
              {'c', "New Shader", eWindow, W::ID_EDITOR_NEW},
              {'c', "Open Shader...", eWindow, W::ID_EDITOR_OPEN},
              {'c', "Save Shader", eWindow, W::ID_EDITOR_SAVE},
              {'c', "Save Shader As...", eWindow, W::ID_EDITOR_SAVE_AS},
              {'c', "Save All Shaders", eWindow, W::ID_EDITOR_SAVE_ALL},
              {'c', "Close Shader\tCtrl-W", eWindow, W::ID_EDITOR_CLOSE},
              {'c', "Close All Shaders", eWindow, W::ID_EDITOR_CLOSE_ALL},
              kSeparator,
              {'c', "&Quit\tCtrl-Q", eWindow, FXTopWindow::ID_CLOSE}}},
            {"Edit &Scene",
             {{'c', "Fit Selected", eWindow, W::ID_FIT_SELECTED},
              {'c', "Fit All", eWindow, W::ID_FIT_ALL},
              {'c', "Centre Selected", eWindow, W::ID_CENTRE_SELECTED},
              {'c', "Current View Properties", eWindow, W::ID_CAMERA_PROPERTIES},
              kSeparator,
              {'c', "Add &Material... \tCtrl-M", eWindow, W::ID_ADD_MATERIAL},
              {'c', "&Delete Material", eWindow, W::ID_DELETE_MATERIAL},
              {'c', "Assign Material...", eWindow, W::ID_ASSIGN_MATERIAL},
              {'c', "Background Colour...", eWindow, W::ID_BACKGROUND_COLOUR},
              kSeparator,
              {'c', "Save Screenshot\tF11", eWindow, W::ID_SCREENSHOT},
              kSeparator,
              {'r', "Select\tQ", eWindow, W::ID_MOUSE_SELECT},
              {'r', "Pan\tW", eWindow, W::ID_MOUSE_PAN},
              {'r', "Rotate\tE", eWindow, W::ID_MOUSE_ROTATE},
              {'r', "Zoom\tR", eWindow, W::ID_MOUSE_ZOOM},
              {'r', "FPS Navigation\tT", eWindow, W::ID_MOUSE_FPS},
              kSeparator,
              {'c', "Play/Pause\tP", eWindow, W::ID_PLAY_PAUSE}}},
            {"Edit S&hader",
             {{'c', "Undo\tCtrl-Z", eUndo, FXUndoList::ID_UNDO},
              {'c', "Redo\tCtrl-Y", eUndo, FXUndoList::ID_REDO},
              kSeparator,
              {'c', "Cut\tCtrl-X", eText, FXText::ID_CUT_SEL},
              {'c', "Copy\tCtrl-C", eText, FXText::ID_COPY_SEL},
              {'c', "Paste\tCtrl-V", eText, FXText::ID_PASTE_SEL},
              {'c', "Delete\tDel", eText, FXText::ID_DELETE_SEL},
              kSeparator,
              {'c', "Select All\tCtrl-A", eText, FXText::ID_SELECT_ALL},
              kSeparator,
              {'c', "Comment Selection\tCtrl-K", eText, CShaderEditBox::ID_COMMENT_SELECTION},
              {'c', "Uncomment Selection\tCtrl-U", eText, CShaderEditBox::ID_UNCOMMENT_SELECTION},
              {'c', "Indent Selection\tTab", eText, CEnhancedText::ID_INDENT_TAB},
              {'c', "Outdent Selection\tShift-Tab", eText, CEnhancedText::ID_OUTDENT},
              kSeparator,
              {'c', "Find/Replace\tCtrl-F", eEditor, CShaderEditor::ID_SEARCH_BAR}}},
            {"&Build",
             {{'c', "Apply Shaders\tF5", eWindow, W::ID_APPLY_SHADERS},
              {'c', "Rebuild Shaders", eWindow, W::ID_REBUILD_SHADERS},
              {'k', "Generate cycle counts in background", eTabPage, CShaderTabPage::ID_TOGGLE_BG_COMPILE}}},
            {"&Render",
             {{'r', "Effects", eWindow, W::ID_RENDER_EFFECTS},
              {'r', "Wireframe", eWindow, W::ID_RENDER_WIREFRAME},
              {'r', "Wireframe Disable Effects", eWindow, W::ID_RENDER_WIREFRAME_NO_EFFECTS},
              {'r', "Disable Effects", eWindow, W::ID_RENDER_NO_EFFECTS},
              {'r', "Depth Complexity", eWindow, W::ID_RENDER_DEPTH_COMPLEXITY},
              kSeparator,
              {'k', "Depth Test", eWindow, W::ID_DEPTH_TEST},
              {'k', "Backface Culling", eWindow, W::ID_CULL_BACK},
              {'k', "Frontface Culling", eWindow, W::ID_CULL_FRONT}}},
            {"&View",
             {{'r', "Dock Windows (Scene)\tShift-F1", eWindow, W::ID_VIEW_SCENE},
              {'r', "Dock Windows (Editor)\tShift-F2", eWindow, W::ID_VIEW_EDITOR},
              {'r', "Floating Scene\tShift-F3", eWindow, W::ID_VIEW_FLOATING_SCENE},
              {'r', "Floating Windows\tShift-F4", eWindow, W::ID_VIEW_FLOATING_WINDOWS},
              {'r', "Split Window\tShift-F5", eWindow, W::ID_VIEW_SPLIT}}},
            {"&Tools",
             {{'c', "Preferences...\tCtrl-P", eWindow, W::ID_PREFERENCES},
              {'c', "Open In Object Viewer", eWindow, W::ID_OPEN_OBJECT_VIEWER}}},
            {"&Help",
             {{'c', "&Help...", eWindow, W::ID_HELP},
              {'c', "&Show Semantics\tF12", eWindow, W::ID_SHOW_SEMANTICS},
              {'c', "&About", eWindow, W::ID_ABOUT}}},
        };
        return s_vMenus;
    }

    // What the toolkit shows of a label: the text before the tab without its hot-key mark, and the accelerator.
    std::string Caption(const char *pszLabel)
    {
        // Without a tab find gives npos and substr keeps the whole label. "&Save Mek\tCtrl-S"
        // first becomes "&Save Mek", then "Save Mek" once the mark is erased.
        std::string s = std::string(pszLabel).substr(0, std::string(pszLabel).find('\t'));
        const auto nAmp = s.find('&');
        // Only the first '&' goes, which is enough because no label in the tables has more than
        // one.
        if (nAmp != std::string::npos)
            s.erase(nAmp, 1);
        return s;
    }
    // "Undo\tCtrl-Z" gives "Ctrl-Z"; a label without a tab gives an empty string, which is also
    // what the walk then expects the widget to show.
    std::string Accelerator(const char *pszLabel)
    {
        const std::string s(pszLabel);
        const auto nTab = s.find('\t');
        return nTab == std::string::npos ? std::string() : s.substr(nTab + 1);
    }

    // isMemberOf also accepts derived classes, and the toolkit's radio and check entries derive
    // from FXMenuCommand. The plain command must therefore be asked for last; asked first,
    // "Wireframe" would come out as 'c' instead of 'r'.
    char KindOf(FXWindow *p)
    {
        if (p->isMemberOf(FXMETACLASS(FXMenuRadio)))
            return 'r';
        if (p->isMemberOf(FXMETACLASS(FXMenuCheck)))
            return 'k';
        if (p->isMemberOf(FXMETACLASS(FXMenuCascade)))
            return '>';
        if (p->isMemberOf(FXMETACLASS(FXMenuSeparator)))
            return '-';
        if (p->isMemberOf(FXMETACLASS(FXMenuCommand)))
            return 'c';
        // No table entry uses this letter, so a widget of another class fails the comparison of
        // kinds.
        return '?';
    }

    // Finds the widgets of the real menu bar and the objects they send to. The helpers read the
    // window and the controller afresh at each call, and each test calls Make before it uses them.
    class MainMenus : public command_test::CCommandTest
    {
    protected:
        FXObject *TargetOf(ETarget e)
        {
            CShaderEditor *pEditor = m_pController->GetShaderEditor();
            switch (e)
            {
                case eWindow: return m_pWindow;
                case eController: return m_pController;
                case eUndo: return pEditor->GetUndoListTarget();
                case eText: return pEditor->GetTextTarget();
                case eEditor: return pEditor;
                case eTabPage: return pEditor->GetTabPageTarget();
                case eRecent: return m_pController->GetRecentFiles();
                // Falls through to the null return; the walk does not ask for the target of such
                // an entry.
                case eNone: break;
            }
            return nullptr;
        }

        // The menu titles of the bar in order.
        std::vector<FXMenuTitle *> Titles()
        {
            std::vector<FXMenuTitle *> v;
            // Siblings come in the order they stand in the bar, which lets the result be compared
            // with the table by index. Children of other classes are passed over.
            for (FXWindow *p = m_pWindow->GetMenuBar()->getFirst(); p; p = p->getNext())
                if (p->isMemberOf(FXMETACLASS(FXMenuTitle)))
                    v.push_back(static_cast<FXMenuTitle *>(p));
            return v;
        }

        // Finds an entry by its label as the table writes it, with mark and accelerator: Entry(0,
        // "&Close Mek") looks for "Close Mek" in the File menu. The first match wins, and nullptr
        // means that the pane has no such caption.
        FXWindow *Entry(int nMenu, const char *pszCaption)
        {
            FXPopup *pPane = Titles()[std::size_t(nMenu)]->getMenu();
            // Separators are not captions in the toolkit's class tree, so the class test has to
            // come before the cast and the reading of the text.
            for (FXWindow *p = pPane->getFirst(); p; p = p->getNext())
                if (p->isMemberOf(FXMETACLASS(FXMenuCaption)) &&
                    static_cast<FXMenuCaption *>(p)->getText() == Caption(pszCaption).c_str())
                    return p;
            return nullptr;
        }
    };
}

TEST_F(MainMenus, EveryEntryMatchesItsTable)
{
    Make();
    const std::vector<FXMenuTitle *> vTitles = Titles();
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(Menus().size(), vTitles.size());
    FXAccelTable *pAccels = m_pWindow->getAccelTable();
    for (std::size_t m = 0; m < Menus().size(); ++m)
    {
        const SMenu &menu = Menus()[m];
        EXPECT_STREQ(Caption(menu.pszTitle).c_str(), vTitles[m]->getText().text());
        FXPopup *pPane = vTitles[m]->getMenu();
        ASSERT_NE(nullptr, pPane);
        // Counts the pane's widgets, separators too, and outlives the loop so that the total can
        // be checked after it.
        std::size_t i = 0;
        for (FXWindow *p = pPane->getFirst(); p; p = p->getNext(), ++i)
        {
            // Must stop the test before the table is indexed past its end. The opposite case, a
            // pane with too few entries, ends the loop early and is caught by the count after it.
            ASSERT_LT(i, menu.vEntries.size()) << menu.pszTitle << ": more entries than the table";
            const SEntry &e = menu.vEntries[i];
            // Names the menu and the entry in any failure below, as the checks themselves show
            // only the differing values.
            SCOPED_TRACE(std::string(menu.pszTitle) + " / " + e.pszLabel);
            EXPECT_EQ(e.cKind, KindOf(p));
            if (e.cKind == '-')
                continue;
            EXPECT_STREQ(Caption(e.pszLabel).c_str(), static_cast<FXMenuCaption *>(p)->getText().text());
            // A cascade opens a pane and is no FXMenuCommand, so it has no accelerator text to
            // read.
            if (e.cKind != '>')
            {
                const std::string sAccel = Accelerator(e.pszLabel);
                EXPECT_STREQ(sAccel.c_str(), static_cast<FXMenuCommand *>(p)->getAccelText().text());
                if (!sAccel.empty())
                {
                    // The text beside an entry is only a display. This check parses it, "Ctrl-S"
                    // for example, into a key code with its modifiers and asks whether the
                    // window's table really holds that key.
                    EXPECT_TRUE(pAccels->hasAccel(parseAccel(sAccel.c_str()))) << sAccel;
                }
            }
            // Compares the addressee as well as the number, because equal IDs in different classes
            // mean different messages.
            if (e.eTarget != eNone)
            {
                EXPECT_EQ(TargetOf(e.eTarget), p->getTarget());
                EXPECT_EQ(e.nId, p->getSelector());
            }
        }
        EXPECT_EQ(menu.vEntries.size(), i) << menu.pszTitle;
    }

    // The two cascades of the File menu.
    auto *pRecentPane = static_cast<FXMenuCascade *>(Entry(0, "&Open Recent Mek"))->getMenu();
    // Doubles as the offset of the file slot: the third entry, at nRecent 2, must send ID_FILE_1 +
    // 2.
    int nRecent = 0;
    for (FXWindow *p = pRecentPane->getFirst(); p; p = p->getNext(), ++nRecent)
    {
        EXPECT_EQ(m_pController->GetRecentFiles(), p->getTarget());
        EXPECT_EQ(FXSelector(FXRecentFiles::ID_FILE_1 + nRecent), p->getSelector());
    }
    // The walk does not ask whether an entry is shown, so all ten slots count even while the list
    // is empty.
    EXPECT_EQ(10, nRecent);
    // Second half of the chain: a slot sends to the recent-file list, and the list passes the
    // choice on to the window as ID_FILE_RECENT.
    EXPECT_EQ(m_pWindow, m_pController->GetRecentFiles()->getTarget());
    EXPECT_EQ(FXSelector(W::ID_FILE_RECENT), m_pController->GetRecentFiles()->getSelector());

    // Caption and file name in pane order. The captions are plain, without a mark or an
    // accelerator, so they are compared without Caption.
    const std::vector<std::pair<std::string, std::string>> vBuiltIns = {
        {"Chamfer box", "__chamferboxt.mek"}, {"Plane", "__plane.mek"},   {"Quad", "__quad.mek"},
        {"Sphere", "__sphere.mek"},           {"Teapot", "__teapot.mek"}, {"Torus", "__torus.mek"},
        {"Torus knot", "__torusknot.mek"}};
    auto *pBuiltInPane = static_cast<FXMenuCascade *>(Entry(0, "Open Built-in Object"))->getMenu();
    std::size_t n = 0;
    for (FXWindow *p = pBuiltInPane->getFirst(); p; p = p->getNext(), ++n)
    {
        ASSERT_LT(n, vBuiltIns.size());
        auto *pCommand = static_cast<FXMenuCommand *>(p);
        EXPECT_STREQ(vBuiltIns[n].first.c_str(), pCommand->getText().text());
        EXPECT_EQ(m_pController, pCommand->getTarget());
        // The seven entries share this one message, so only the user data tells the objects apart.
        EXPECT_EQ(FXSelector(CTovanAppController::ID_OPEN_BUILT_IN_OBJECT), pCommand->getSelector());
        // Fatal, since the next line reads a string through this pointer.
        ASSERT_NE(nullptr, pCommand->getUserData());
        EXPECT_STREQ(vBuiltIns[n].second.c_str(), static_cast<FXString *>(pCommand->getUserData())->text());
    }
    EXPECT_EQ(vBuiltIns.size(), n);
}

// Complements the table walk, which shows that a key is registered but not that pressing it does
// anything.
TEST_F(MainMenus, AcceleratorsSendTheEntrysMessage)
{
    Make();
    FXAccelTable *pAccels = m_pWindow->getAccelTable();
    // Hands a made-up key press straight to the window's accelerator table, so neither keyboard
    // focus nor an X event is involved. The result is nonzero when the table handled the key.
    auto Press = [&](FXuint uKey, FXuint uState)
    {
        FXEvent event;
        event.type = SEL_KEYPRESS;
        event.code = uKey;
        event.state = uState;
        return pAccels->handle(m_pWindow, FXSEL(SEL_KEYPRESS, 0), &event);
    };
    // Two keys with two different expected modes: a view mode that never changed could not satisfy
    // both checks.
    EXPECT_TRUE(Press(KEY_F5, SHIFTMASK));
    EXPECT_EQ(eViewModeSceneAndEditor, m_pController->GetViewMode());
    EXPECT_TRUE(Press(KEY_F1, SHIFTMASK));
    EXPECT_EQ(eViewModeScene, m_pController->GetViewMode());
}

TEST_F(MainMenus, WithoutAModelSceneEntriesAndRecentFilesAreDisabled)
{
    Make();
    // The entries set their state when the toolkit asks them to update, which normally happens as
    // the event loop runs. This makes the whole round happen now, so isEnabled does not report an
    // outdated state.
    m_pApp->forceRefresh();
    for (const char *psz :
         {"Fit Selected", "Fit All", "Centre Selected", "Current View Properties", "Add &Material... \tCtrl-M",
          "&Delete Material", "Assign Material...", "Background Colour...", "Save Screenshot\tF11", "Select\tQ",
          "Pan\tW", "Rotate\tE", "Zoom\tR", "FPS Navigation\tT", "Play/Pause\tP"})
        EXPECT_FALSE(Entry(1, psz)->isEnabled()) << psz;
    for (const char *psz :
         {"&Save Mek\tCtrl-S", "Save Mek &As...", "&Close Mek", "Reload Mek File\tCtrl-R", "Mek Info..."})
        EXPECT_FALSE(Entry(0, psz)->isEnabled()) << psz;
    // The toolkit's recent-file list hides the cascade while it holds no file.
    EXPECT_FALSE(Entry(0, "&Open Recent Mek")->shown());
    // Opening a file has to work without a model; it also shows that the File menu is not disabled
    // as a whole.
    EXPECT_TRUE(Entry(0, "Open Mek... \tCtrl-O")->isEnabled());
    // Without a tab the editor's targets do not answer: the Edit Shader entries gray themselves.
    for (const char *psz : {"Undo\tCtrl-Z", "Cut\tCtrl-X", "Comment Selection\tCtrl-K", "Find/Replace\tCtrl-F"})
        EXPECT_FALSE(Entry(2, psz)->isEnabled()) << psz;
    // On without a model here, which makes the OpenGL ES 1 test's opposite result a matter of the
    // API.
    EXPECT_TRUE(Entry(7, "&Show Semantics\tF12")->isEnabled());

    // A model from disk: the scene entries that need no selection come on, and the recent list holds it.
    ASSERT_NE(nullptr, OpenFixture());
    // Needed again: the states read so far belong to the time before the model was opened.
    m_pApp->forceRefresh();
    for (const char *psz : {"Fit All", "Current View Properties", "Add &Material... \tCtrl-M", "Assign Material...",
                            "Background Colour...", "Save Screenshot\tF11", "Play/Pause\tP"})
        EXPECT_TRUE(Entry(1, psz)->isEnabled()) << psz;
    EXPECT_FALSE(Entry(1, "Fit Selected")->isEnabled()) << "no mesh is current in the scene tree";
    EXPECT_TRUE(Entry(0, "&Open Recent Mek")->shown());
    EXPECT_TRUE(Entry(3, "Apply Shaders\tF5")->isEnabled());
}

TEST_F(MainMenus, OpenGLES1DisablesSemanticsAndShaderBuilds)
{
    // The API has to be chosen when the window is made, before the model is opened.
    Make("OGLES1");
    ASSERT_NE(nullptr, OpenFixture());
    m_pApp->forceRefresh();
    m_pApp->forceRefresh();
    EXPECT_FALSE(Entry(7, "&Show Semantics\tF12")->isEnabled());
    EXPECT_FALSE(Entry(3, "Apply Shaders\tF5")->isEnabled());
    EXPECT_FALSE(Entry(3, "Rebuild Shaders")->isEnabled());
    // The counter-check: a model is open and the scene entries work, so the three disabled entries
    // above are not off for want of a model.
    EXPECT_TRUE(Entry(1, "Fit All")->isEnabled());
}
