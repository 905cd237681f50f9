// MipsmithWindow: the message map, construction with menus and main toolbar, start, closing, about, help and
// the enable rules of the texture tool's main window.
#include "MipsmithWindow.h"

#include "AboutBoxKarst.h"
#include "CommonIcons.h"
#include "CommonRes.h"
#include "DocumentGeometry.h"
#include "MipsmithApp.h"
#include "OpenDocs.h"
#include "TexViewWindow.h"
#include "ToolbarButton.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    // Rows in the order of the message table; each id's command and update rows together. The commands of
    // 61 and 63 come with the open-with-alpha and compose dialogs.
    FXDEFMAP(MipsmithWindow)
    MipsmithWindowMap[] = {
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_OPEN, MipsmithWindow::onCmdFOpen),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_OPEN_RECENT, MipsmithWindow::onCmdFOpen),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_OPEN_ALPHA, MipsmithWindow::onCmdOpenAlpha),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_OPEN_CUBEMAP, MipsmithWindow::onCmdFOpenCubeMap),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_RELOAD, MipsmithWindow::onCmdReload),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_RELOAD, MipsmithWindow::onUpdNeedTWin),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_SAVE, MipsmithWindow::onCmdFsave),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_SAVE, MipsmithWindow::onUpdFsave),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_SAVE_AS, MipsmithWindow::onCmdFsaveAs),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_SAVE_AS, MipsmithWindow::onUpdFsaveAs),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_SAVE_ALL, MipsmithWindow::onCmdFsaveAll),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_SAVE_ALL, MipsmithWindow::onUpdFsaveAll),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_CLOSE, MipsmithWindow::onCmdCloseCurrent),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_CLOSE, MipsmithWindow::onUpdCloseCurrent),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_CLOSE_ALL, MipsmithWindow::onCmdCloseAll),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_CLOSE_ALL, MipsmithWindow::onUpdCloseAll),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_SURFACES, MipsmithWindow::onCmdSurfs),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_SURFACES, MipsmithWindow::onUpdSurfs),
        FXMAPFUNC(SEL_RIGHTBUTTONPRESS, MipsmithWindow::ID_SURFACES, MipsmithWindow::onRClickSurfs),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_PREPROCESS, MipsmithWindow::onCmdPreprocess),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_PREPROCESS, MipsmithWindow::onUpdNeedTWin),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_TRANSFORM, MipsmithWindow::onCmdTransform),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_TRANSFORM, MipsmithWindow::onUpdNeedTWin),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_ENCODE, MipsmithWindow::onCmdEncoding),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_ENCODE, MipsmithWindow::onUpdTexMenu),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_MIP_LOAD, MipsmithWindow::onCmdMipLoad),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_MIP_LOAD, MipsmithWindow::onUpdMipLoad),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_MIP_LOAD_ALPHA, MipsmithWindow::onCmdMipLoadAlpha),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_MIP_LOAD_ALPHA, MipsmithWindow::onUpdMipLoad),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_MIP_SAVE, MipsmithWindow::onCmdMipSave),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_MIP_SAVE, MipsmithWindow::onUpdMipSave),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_CUBE_SAVE, MipsmithWindow::onCmdCubeSave),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_CUBE_SAVE, MipsmithWindow::onUpdCubeSave),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_MIP_GENERATE, MipsmithWindow::onCmdMipGen),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_MIP_GENERATE, MipsmithWindow::onUpdMipGen),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_PROPERTIES, MipsmithWindow::onCmdProperties),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_PROPERTIES, MipsmithWindow::onUpdNeedTWin),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_STATISTICS, MipsmithWindow::onCmdErrors),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_STATISTICS, MipsmithWindow::onUpdNeedOutput),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_ABOUT, MipsmithWindow::onCmdAbout),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_HELP, MipsmithWindow::onCmdHelpBox),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_UNDO, MipsmithWindow::onCmdUndo),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_UNDO, MipsmithWindow::onUpdUndo),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_REDO, MipsmithWindow::onCmdUndo),
        FXMAPFUNC(SEL_UPDATE, MipsmithWindow::ID_REDO, MipsmithWindow::onUpdRedo),
        FXMAPFUNC(SEL_COMMAND, MipsmithWindow::ID_QUIT, MipsmithWindow::onCmdQuit),
    };

    // Connects the table with the class; a message that has no row in it goes on to the handlers
    // of FXMainWindow.
    FXIMPLEMENT(MipsmithWindow, FXMainWindow, MipsmithWindowMap, ARRAYNUMBER(MipsmithWindowMap))

    // The option values the window's layout is given by.
    FOX_NUMBER(DECOR_ALL, 0x1FE0000);
    // The side sits in the lowest bits: top adds 0, bottom 1, left 2 and right 3. LAYOUT_FILL_X
    // contributes 0x400 and LAYOUT_FILL_Y 0x800, which gives the values of the four dock sites.
    FOX_NUMBER(LAYOUT_SIDE_TOP | LAYOUT_FILL_X, 0x400);
    FOX_NUMBER(LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0x401);
    FOX_NUMBER(LAYOUT_SIDE_LEFT | LAYOUT_FILL_Y, 0x802);
    FOX_NUMBER(LAYOUT_SIDE_RIGHT | LAYOUT_FILL_Y, 0x803);
    FOX_NUMBER(LAYOUT_DOCK_NEXT | LAYOUT_FILL_X, 0x440);
    FOX_NUMBER(FRAME_RAISED | LAYOUT_CENTER_Y | LAYOUT_RIGHT, 0x2024);
    FOX_NUMBER(SEPARATOR_GROOVE, 0x8000);
    FOX_NUMBER(PLACEMENT_SCREEN, 4);
    FOX_NUMBER(MBOX_OK, 0x10000000);

    namespace
    {
        const int kWidth = 800;
        const int kHeight = 600;
        const FXColor kDocumentAreaColour = FXRGBA(136, 136, 136, 255);
        // buildMenus adds 0 to 9 to FXRecentFiles::ID_FILE_1, so this count must stay within the
        // toolkit's run of consecutive file ids.
        const int kRecentFiles = 10;
        // The same holds for the window menu, which counts up from FXMDIClient::ID_MDI_1.
        const int kDocumentWindows = 10;

        // Toolbar buttons: raised, padding 2.
        const int kButtonPadding = 2;

        // The text before the tab is the button's caption, empty here, and the text after it is
        // the tooltip. The number is an index into the icon array handed to addButtons, and a
        // negative one makes a separator.
        const ToolbarEntry kMainToolbar[] = {
            {"\tOpen a texture or image file", 92, MipsmithWindow::ID_OPEN},
            {"\tClose the current texture", 12, MipsmithWindow::ID_CLOSE},
            {"\tSave this texture", 30, MipsmithWindow::ID_SAVE},
            {"\tSave all open textures", 39, MipsmithWindow::ID_SAVE_ALL},
            {nullptr, -1, 0},
            {"\tUndo", 36, MipsmithWindow::ID_UNDO},
            {"\tRedo", 24, MipsmithWindow::ID_REDO},
            {"\tEncode current texture", 89, MipsmithWindow::ID_ENCODE},
            {"\tPreprocess", 74, MipsmithWindow::ID_PREPROCESS},
            {"\tTransform", 77, MipsmithWindow::ID_TRANSFORM},
            {"\tGet Properties for the current texture", 42, MipsmithWindow::ID_PROPERTIES},
            {"\tGet Encoding Statistics for the currently encoded texture", 95, MipsmithWindow::ID_STATISTICS},
        };

        // For a separator the message is not used.
        struct MenuEntry
        {
            const char *label; // null: a separator
            FXSelector message;
        };

        // The part after the tab is the accelerator, which the toolkit both displays and installs,
        // so a key must not be given to two entries.
        const MenuEntry kEditMenu[] = {
            {"Undo\tCtl-Z", MipsmithWindow::ID_UNDO},
            {"Redo\tCtl-Y", MipsmithWindow::ID_REDO},
            {nullptr, 0},
            {"&Preprocess...\tCtl-P", MipsmithWindow::ID_PREPROCESS},
            {"&Transform...\tCtl-T", MipsmithWindow::ID_TRANSFORM},
            {"Load Alpha...", MipsmithWindow::ID_MIP_LOAD_ALPHA},
            {"Regenerate MIP-maps...", MipsmithWindow::ID_MIP_GENERATE},
            {"Get Properties...", MipsmithWindow::ID_PROPERTIES},
            {"Get Encoding Statistics...", MipsmithWindow::ID_STATISTICS},
            {nullptr, 0},
            {"Load MIP-level...", MipsmithWindow::ID_MIP_LOAD},
            {"Save MIP-level..", MipsmithWindow::ID_MIP_SAVE},
            {"Save Cube Map Faces..", MipsmithWindow::ID_CUBE_SAVE},
            {nullptr, 0},
            {"&Encode...\tCtl-E", MipsmithWindow::ID_ENCODE},
        };

        // Nothing is kept of the widgets made here: the pane is their parent and deletes them with
        // itself.
        void addMenuEntries(FXMenuPane *pane, FXObject *target, const MenuEntry *entries, std::size_t count)
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                if (entries[i].label)
                    new FXMenuCommand(pane, entries[i].label, nullptr, target, entries[i].message);
                else
                    new FXMenuSeparator(pane);
            }
        }
    } // namespace

    // FXIMPLEMENT needs a constructor without arguments to make an object by its class. It builds
    // no widgets.
    MipsmithWindow::MipsmithWindow()
    {
    }

    // The steps follow their dependencies. The icons come first because the buttons refer to them,
    // then the menu bar and the document area because buildMenus uses both as parent or target,
    // and last the contents of the bars.
    MipsmithWindow::MipsmithWindow(FXApp *app, const FXString &title)
        : FXMainWindow(app, title, nullptr, nullptr, DECOR_ALL, 0, 0, kWidth, kHeight, 0, 0, 0, 0, 0, 0),
          recentFiles(app, "Recent Files", this, ID_OPEN_RECENT), mainTitle(title)
    {
        // First start of this program version: the about box creates "ShowSplash" at the end of start-up.
        if (!app->reg().existingEntry("Program", "ShowSplash"))
            storeFirstRunDefaults(app, preferencesOf(app));

        // Must precede setIcon and the toolbars, which take their icons from the arrays of
        // CommonIcons.
        CommonIcons::Init(app);
        setIcon(CommonIcons::ppIcon24[0]);
        utilities = yoltexlib::YOLTextureUtilities::getPointer();
        // The store is a member of the application object, so the window borrows it and must not
        // delete it.
        preferences = &preferencesOf(app);
        newDocumentOffset = kFirstDocumentOffset;
        // A single tooltip window serves the whole application; without it the tips in the button
        // labels would never show.
        new FXToolTip(app);

        menuBar = new FXMenuBar(this, LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
        // Children are packed in the order they are made: the menu bar takes its strip first, then
        // each dock site takes its side.
        FXDockSite *top = new FXDockSite(this, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
        new FXDockSite(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);
        new FXDockSite(this, LAYOUT_SIDE_LEFT | LAYOUT_FILL_Y);
        FXDockSite *right = new FXDockSite(this, LAYOUT_SIDE_RIGHT | LAYOUT_FILL_Y);
        // Made after the dock sites, so that LAYOUT_FILL gives it the space they leave over.
        mdiClient = new FXMDIClient(this, LAYOUT_FILL);
        mdiClient->setBackColor(kDocumentAreaColour);

        buildSurfacesBar(right);
        buildMenus();
        buildToolbar(top);
        enable();
    }

    MipsmithWindow::~MipsmithWindow()
    {
        CommonIcons::Destroy();
        // A menu pane is a popup and not a child in this window's layout, so the base class does
        // not delete it. A pane added to buildMenus needs its own delete here.
        delete fileMenu;
        delete recentMenu;
        delete editMenu;
        delete helpMenu;
        delete windowMenu;
    }

    // Fills each pane and then hangs it into the menu bar with a title. Entries aimed at this
    // window are run and greyed through the message table, while those aimed at mdiClient or
    // recentFiles are handled there. menuBar and mdiClient must exist before the call.
    void MipsmithWindow::buildMenus()
    {
        // File.
        fileMenu = new FXMenuPane(this);
        new FXMenuCommand(fileMenu, "&Open...\tCtl-O", nullptr, this, ID_OPEN);
        new FXMenuCommand(fileMenu, "Open with &Alpha...\tCtl-A", nullptr, this, ID_OPEN_ALPHA);
        recentMenu = new FXMenuPane(this);
        // The labels start out empty because recentFiles supplies the names when the entries are
        // updated. Entry i = 3 sends ID_FILE_1 + 3 and stands for the fourth file.
        for (int i = 0; i < kRecentFiles; ++i)
            new FXMenuCommand(recentMenu, FXString::null, nullptr, &recentFiles, FXRecentFiles::ID_FILE_1 + i);
        new FXMenuCommand(recentMenu, "Clear Recent Files", nullptr, &recentFiles, FXRecentFiles::ID_CLEAR);
        FXMenuCascade *recent = new FXMenuCascade(fileMenu, "Open Recent", nullptr, recentMenu);
        // The cascade's constructor takes no target, so it is set afterwards. Through ID_ANYFILES
        // the list shows the submenu when it has files and hides it when it has none.
        recent->setTarget(&recentFiles);
        recent->setSelector(FXRecentFiles::ID_ANYFILES);
        new FXMenuCommand(fileMenu, "&Compose Cube Map...\tCtl-C", nullptr, this, ID_OPEN_CUBEMAP);
        new FXMenuCommand(fileMenu, "&Reload From File\tCtl-R", nullptr, this, ID_RELOAD);
        new FXMenuCommand(fileMenu, "&Save\tCtl-S", nullptr, this, ID_SAVE);
        new FXMenuCommand(fileMenu, "Save As...", nullptr, this, ID_SAVE_AS);
        new FXMenuCommand(fileMenu, "Save All", nullptr, this, ID_SAVE_ALL);
        // Goes straight to the document area, whereas the toolbar's close button sends ID_CLOSE to
        // this window.
        new FXMenuCommand(fileMenu, "Close\tCtl-W", nullptr, mdiClient, FXMDIClient::ID_MDI_CLOSE);
        new FXMenuCommand(fileMenu, "Close All", nullptr, this, ID_CLOSE_ALL);
        new FXMenuSeparator(fileMenu);
        new FXMenuCommand(fileMenu, "&Quit\tCtl-Q", nullptr, this, ID_QUIT);
        new FXMenuTitle(menuBar, "&File", nullptr, fileMenu);

        // Edit.
        editMenu = new FXMenuPane(this);
        addMenuEntries(editMenu, this, kEditMenu, ARRAYNUMBER(kEditMenu));
        new FXMenuTitle(menuBar, "&Edit", nullptr, editMenu);

        // Window: the document area names and checks the entries after the open documents.
        windowMenu = new FXMenuPane(this);
        new FXMenuCommand(windowMenu, "Tile &Horizontally", nullptr, mdiClient, FXMDIClient::ID_MDI_TILEHORIZONTAL);
        new FXMenuCommand(windowMenu, "Tile &Vertically", nullptr, mdiClient, FXMDIClient::ID_MDI_TILEVERTICAL);
        new FXMenuCommand(windowMenu, "&Cascade", nullptr, mdiClient, FXMDIClient::ID_MDI_CASCADE);
        new FXMenuSeparator(windowMenu);
        // Entry i = 2 sends ID_MDI_1 + 2 and stands for the third document window.
        for (int i = 0; i < kDocumentWindows; ++i)
            new FXMenuRadio(windowMenu, FXString::null, mdiClient, FXMDIClient::ID_MDI_1 + i);
        new FXMenuTitle(menuBar, "&Window", nullptr, windowMenu);

        // Help.
        helpMenu = new FXMenuPane(this);
        new FXMenuCommand(helpMenu, "&Help...", nullptr, this, ID_HELP);
        new FXMenuCommand(helpMenu, "&About...", nullptr, this, ID_ABOUT);
        new FXMenuTitle(menuBar, "&Help", nullptr, helpMenu);

        // The active document's close, restore and minimize buttons at the right end.
        const FXuint options = FRAME_RAISED | LAYOUT_CENTER_Y | LAYOUT_RIGHT;
        // With LAYOUT_RIGHT the first button made sits outermost, so close ends up at the far
        // right, with restore and minimize to its left. The document area shows them while the
        // active document is maximised.
        new FXMDIDeleteButton(menuBar, mdiClient, FXMDIClient::ID_MDI_MENUCLOSE, options);
        new FXMDIRestoreButton(menuBar, mdiClient, FXMDIClient::ID_MDI_MENURESTORE, options);
        new FXMDIMinimizeButton(menuBar, mdiClient, FXMDIClient::ID_MDI_MENUMINIMIZE, options);
    }

    // Makes a toolbar that can be dragged off its dock. The two option sets serve different
    // widgets: shellOptions goes to the shell that holds the bar while it floats, options to the
    // bar itself.
    FXToolBar *MipsmithWindow::dockedToolbar(FXDockSite *dock, FXuint shellOptions, FXuint options)
    {
        FXToolBarShell *shell = new FXToolBarShell(this, shellOptions, 0, 0, 0, 0, 4, 4);
        FXToolBar *toolbar = new FXToolBar(dock, shell, options, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
        // The bar is both the parent and the target of the grip, so dragging the grip moves the
        // bar.
        new FXToolBarGrip(toolbar, toolbar, FXToolBar::ID_TOOLBARGRIP, TOOLBARGRIP_SINGLE);
        return toolbar;
    }

    // Shared by the main toolbar and the surfaces bar, which pass icon arrays of different sizes.
    // A button receives the address of an array element, so the entry numbered 92 gets &icons[92].
    // The buttons send their messages to this window, where the update rows grey them by the same
    // rules as the menu entries.
    void MipsmithWindow::addButtons(FXComposite *bar, const ToolbarEntry *entries, std::size_t count, FXIcon **icons)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            // The sign of the number decides, not the tip, so a separator needs a negative number
            // even when its tip is null.
            if (entries[i].iconTriple < 0)
                new FXVerticalSeparator(bar, SEPARATOR_GROOVE | LAYOUT_FILL_Y);
            else
                new CToolbarButton(bar, entries[i].tip, &icons[entries[i].iconTriple], this, entries[i].message,
                                   FRAME_RAISED, 0, 0, 0, 0, kButtonPadding, kButtonPadding, kButtonPadding,
                                   kButtonPadding);
        }
    }

    void MipsmithWindow::buildToolbar(FXDockSite *dock)
    {
        mainToolbar = dockedToolbar(dock, FRAME_RAISED, LAYOUT_DOCK_NEXT | LAYOUT_FILL_X);
        addButtons(mainToolbar, kMainToolbar, ARRAYNUMBER(kMainToolbar), CommonIcons::ppIcon24);
    }

    void MipsmithWindow::create()
    {
        // The base call creates the window and its children on the display, which has to happen
        // before it is shown or documents are opened in it.
        FXMainWindow::create();
        // PLACEMENT_SCREEN centres the window on the screen.
        show(PLACEMENT_SCREEN);
        // The arguments the toolkit left are files to open.
        for (int i = 1; i < getApp()->getArgc(); ++i)
        {
            // The loop starts at 1 because argument 0 is the program's own name.
            FXString path(getApp()->getArgv()[i]);
            // Takes the message table's route to onCmdFOpen, with the path as the message data.
            // handle returns after the handler has finished, so a pointer to the local string is
            // enough.
            handle(this, FXSEL(SEL_COMMAND, ID_OPEN), &path);
        }
    }

    // Closes the documents one after another and the main window only when none of them refuses. A
    // refusal ends the loop at once: if the third of four documents refuses, the first two are
    // already closed, and the third and fourth stay open along with the main window.
    FXbool MipsmithWindow::close(FXbool notify)
    {
        for (FXWindow *child = mdiClient->getFirst(); child;)
        {
            // Fetched before the close, since a child that closes may be destroyed and could not
            // be asked for its neighbour.
            FXWindow *next = child->getNext();
            // The class test comes first, so the cast is applied only to a TexViewWindow; other
            // children are passed over.
            if (child->isMemberOf(FXMETACLASS(TexViewWindow)) && !static_cast<TexViewWindow *>(child)->close(true))
            {
                setFocus();
                return false;
            }
            child = next;
        }
        setFocus();
        // The toolkit's close may delete this window, so nothing may touch its members after this
        // call.
        return FXMainWindow::close(notify);
    }

    long MipsmithWindow::onCmdAbout(FXObject *, FXSelector sel, void *)
    {
        // The box is made, run and deleted within this handler, so it must not delete itself when
        // it ends.
        AboutBoxKarst *box =
            new AboutBoxKarst(this, aboutTitle(), FXRGBA(255, 255, 255, 255), CommonRes::SplashYOLMipsmith, FXint(sel),
                              &getApp()->reg(), kAboutYOLMipsmith);
        box->create();
        box->ExecuteDialog(PLACEMENT_OWNER);
        delete box;
        return 1;
    }

    long MipsmithWindow::onCmdHelpBox(FXObject *, FXSelector, void *)
    {
        OpenDocs(getApp(), "YOLMipsmith.Reference Manual.*.External.pdf", "../../Documentation/", "");
        return 1;
    }

    long MipsmithWindow::onCmdQuit(FXObject *, FXSelector, void *)
    {
        // The result is not needed: after a refusal the window just stays. After a success this
        // object may be gone, so only the constant is returned.
        close(true);
        return 1;
    }

    // ---- Enable rules: every rule disables without an active document ----

    void MipsmithWindow::enableIf(FXObject *sender, bool enabled)
    {
        // Answers the widget that asked for the update. Sending a message instead of calling a
        // method lets one rule serve menu entries and toolbar buttons alike. Without a sender it
        // does nothing.
        if (sender)
            sender->handle(this, FXSEL(SEL_COMMAND, enabled ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
    }

    // The basic rule, which the table uses directly for reload, preprocess, transform and
    // properties, and to which several rules below pass on their arguments. The toolkit sends
    // update messages again and again while idle, so these rules must stay cheap and free of side
    // effects.
    long MipsmithWindow::onUpdNeedTWin(FXObject *sender, FXSelector, void *)
    {
        enableIf(sender, activeDocument() != nullptr);
        return 1;
    }

    long MipsmithWindow::onUpdFsave(FXObject *sender, FXSelector, void *)
    {
        const TexViewWindow *document = activeDocument();
        enableIf(sender, document && document->modified);
        return 1;
    }

    // Needs an open document but no change in it, unlike onUpdFsave, so an unmodified texture can
    // be saved under another name.
    long MipsmithWindow::onUpdFsaveAs(FXObject *sender, FXSelector sel, void *ptr)
    {
        return onUpdNeedTWin(sender, sel, ptr);
    }

    long MipsmithWindow::onUpdFsaveAll(FXObject *sender, FXSelector, void *)
    {
        bool anyModified = false;
        // Stops at the first modified document. The class test guards the cast, as in close.
        for (FXWindow *child = mdiClient->getFirst(); child && !anyModified; child = child->getNext())
            anyModified =
                child->isMemberOf(FXMETACLASS(TexViewWindow)) && static_cast<TexViewWindow *>(child)->modified;
        // With two documents open and just the inactive one modified, Save All is enabled while
        // Save is not.
        enableIf(sender, activeDocument() && anyModified);
        return 1;
    }

    long MipsmithWindow::onUpdCloseCurrent(FXObject *sender, FXSelector sel, void *ptr)
    {
        return onUpdNeedTWin(sender, sel, ptr);
    }

    // One active document is enough; the others are not counted.
    long MipsmithWindow::onUpdCloseAll(FXObject *sender, FXSelector sel, void *ptr)
    {
        return onUpdNeedTWin(sender, sel, ptr);
    }

    long MipsmithWindow::onUpdTexMenu(FXObject *sender, FXSelector sel, void *ptr)
    {
        return onUpdNeedTWin(sender, sel, ptr);
    }

    // Serves the update rows of both ID_MIP_LOAD and ID_MIP_LOAD_ALPHA, so a change here affects
    // loading a level and loading its alpha together.
    long MipsmithWindow::onUpdMipLoad(FXObject *sender, FXSelector sel, void *ptr)
    {
        return onUpdNeedTWin(sender, sel, ptr);
    }

    long MipsmithWindow::onUpdMipSave(FXObject *sender, FXSelector sel, void *ptr)
    {
        return onUpdNeedTWin(sender, sel, ptr);
    }

    long MipsmithWindow::onUpdCubeSave(FXObject *sender, FXSelector, void *)
    {
        const TexViewWindow *document = activeDocument();
        // The left side of && protects the right: the header is read only when there is a
        // document.
        enableIf(sender, document && document->inputHeader.isCubeMap());
        return 1;
    }

    long MipsmithWindow::onUpdMipGen(FXObject *sender, FXSelector, void *)
    {
        const TexViewWindow *document = activeDocument();
        // Both sides must be powers of two: 256 x 128 enables the command, 300 x 256 disables it.
        // The test looks at the size of the whole texture, not at the level now selected.
        enableIf(sender, document && yoltexlib::YOLTextureUtilities::isPowerOfTwo(document->inputHeader.getWidth()) &&
                             yoltexlib::YOLTextureUtilities::isPowerOfTwo(document->inputHeader.getHeight()));
        return 1;
    }

    long MipsmithWindow::onUpdNeedOutput(FXObject *sender, FXSelector, void *)
    {
        const TexViewWindow *document = activeDocument();
        // A document whose output preview is still empty has nothing to report on, so the
        // statistics stay disabled.
        enableIf(sender, document && document->outputPreview.getDataSize() != 0);
        return 1;
    }

    // The table sends both ID_UNDO and ID_REDO to onCmdUndo, so this rule and onUpdRedo decide
    // which of the two the user can choose. State 1 enables Undo and disables Redo, state 2 does
    // the reverse, and state 0 disables both.
    long MipsmithWindow::onUpdUndo(FXObject *sender, FXSelector, void *)
    {
        const TexViewWindow *document = activeDocument();
        // No document counts as state 0, which disables the command.
        const unsigned int state = document ? document->undoState : 0;
        if (state <= 2) // any other state leaves the widget as it is
            enableIf(sender, state == 1);
        return 1;
    }

    // The counterpart of onUpdUndo, which reads the same undoState; the two must change together,
    // or both commands could be enabled at once.
    long MipsmithWindow::onUpdRedo(FXObject *sender, FXSelector, void *)
    {
        const TexViewWindow *document = activeDocument();
        const unsigned int state = document ? document->undoState : 0;
        // As in onUpdUndo, a state above 2 sends the widget no message.
        if (state <= 2)
            enableIf(sender, state == 2);
        return 1;
    }

} // namespace texturetool
