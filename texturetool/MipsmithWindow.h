// MipsmithWindow: the texture tool's main window: menus, main toolbar, surfaces bar and the document area with
// one TexViewWindow per opened texture.
#pragma once

#include <fx.h>

#include <functional>
#include <vector>

#include "FOXNumbers.h"

namespace yoltexlib
{
    class YOLTextureUtilities;
}

namespace texturetool
{

    class Preferences;
    class TexViewWindow;
    class WaitCursor;

    // A button of the main window's toolbars: its tip, its icon triple (-1: a groove separator instead) and the
    // message it sends the main window.
    struct ToolbarEntry
    {
        const char *tip;
        int iconTriple;
        FXSelector message;
    };

    // Commands that act on a document act on the active one (the document area's active child) and do nothing
    // without one; update handlers enable and disable the menu entries and buttons by the same rule. Menu panes
    // are owned by the window (they are not its children); documents are children of the document area.
    class MipsmithWindow : public FXMainWindow
    {
        FXDECLARE(MipsmithWindow)

    protected:
        MipsmithWindow();

    public:
        // Message identifiers, after the toolkit main window's; 82 is not used.
        enum
        {
            ID_OPEN = FXMainWindow::ID_LAST,
            ID_OPEN_ALPHA,
            ID_OPEN_RECENT,
            ID_OPEN_CUBEMAP,
            ID_RELOAD,
            ID_SAVE,
            ID_SAVE_AS,
            ID_SAVE_ALL,
            ID_CLOSE,
            ID_CLOSE_ALL,
            ID_SURFACES,
            ID_PREPROCESS,
            ID_TRANSFORM,
            ID_ENCODE,
            ID_MIP_LOAD,
            ID_MIP_LOAD_ALPHA,
            ID_MIP_SAVE,
            ID_CUBE_SAVE,
            ID_MIP_GENERATE,
            ID_PROPERTIES,
            ID_STATISTICS,
            ID_ABOUT,
            ID_HELP = ID_ABOUT + 2,
            ID_UNDO,
            ID_REDO,
            ID_QUIT,
            ID_LAST
        };

        // Writes the first-run defaults when the registry has no "Program"/"ShowSplash", builds the shared icon
        // set, the menus, the toolbars and the document area.
        MipsmithWindow(FXApp *app, const FXString &title);
        ~MipsmithWindow() override;

        // Realises the window, shows it centred on the screen and opens the files left on the command line.
        void create() override;
        // Closes every document, first child first, then the window (which ends the application). A document
        // that refuses keeps the window open: false.
        FXbool close(FXbool notify = false) override;

        // ---- Opening documents ----
        // Opens a document from a colour file and an optional alpha file (relative paths are taken from the
        // working folder). A document already open with the same two paths becomes active instead. Failures
        // are reported ("File Open"). Returns the document, or null. The next document goes 10 pixels further.
        TexViewWindow *openDocument(const FXString &colour, const FXString &alpha);
        // Opens a cube map from six faces (a face without an image takes its alpha file as image) and their
        // alpha files; both vectors hold six names. Returns the document, or null after a reported failure.
        TexViewWindow *openCubeMap(const std::vector<FXString> &faces, const std::vector<FXString> &alphas);

        // The active document, or null.
        TexViewWindow *activeDocument() const;
        // Rebuilds the surfaces tree from the active document.
        void updateSurfList();

        FXMDIClient *getDocumentArea() const { return mdiClient; }
        FXTreeList *getSurfacesTree() const { return surfacesTree; }
        FXVerticalFrame *getSurfacesFrame() const { return surfacesFrame; }
        FXRecentFiles &getRecentFiles() { return recentFiles; }
        // Where the next document is placed: x and y in the document area.
        int getDocumentOffset() const { return newDocumentOffset; }

        // ---- Message handlers ----
        long onCmdFOpen(FXObject *, FXSelector, void *);
        long onCmdReload(FXObject *, FXSelector, void *);
        long onCmdCloseCurrent(FXObject *, FXSelector, void *);
        long onCmdCloseAll(FXObject *, FXSelector, void *);
        long onCmdSurfs(FXObject *, FXSelector, void *);
        long onUpdSurfs(FXObject *, FXSelector, void *);
        long onRClickSurfs(FXObject *, FXSelector, void *);
        long onCmdPreprocess(FXObject *, FXSelector, void *);
        long onCmdTransform(FXObject *, FXSelector, void *);
        long onCmdEncoding(FXObject *, FXSelector, void *);
        long onCmdMipLoad(FXObject *, FXSelector, void *);
        long onCmdMipLoadAlpha(FXObject *, FXSelector, void *);
        // Opens a document from the colour and alpha images named in the open-with-alpha dialog.
        long onCmdOpenAlpha(FXObject *, FXSelector, void *);
        // Opens a cube map from the faces named in the compose dialog.
        long onCmdFOpenCubeMap(FXObject *, FXSelector, void *);
        long onCmdMipGen(FXObject *, FXSelector, void *);
        long onCmdProperties(FXObject *, FXSelector, void *);
        long onCmdErrors(FXObject *, FXSelector, void *);
        // Shows the about box; `sel` is its mode: the start-up selector 0xB0B0 shows it only as the splash.
        long onCmdAbout(FXObject *, FXSelector sel, void *);
        long onCmdHelpBox(FXObject *, FXSelector, void *);
        long onCmdUndo(FXObject *, FXSelector, void *);
        long onCmdQuit(FXObject *, FXSelector, void *);
        // Saving (MipsmithWindowSaving.cpp).
        long onCmdFsave(FXObject *, FXSelector, void *);
        long onCmdFsaveAs(FXObject *, FXSelector, void *);
        long onCmdFsaveAll(FXObject *, FXSelector, void *);
        long onCmdMipSave(FXObject *, FXSelector, void *);
        long onCmdCubeSave(FXObject *, FXSelector, void *);

        long onUpdNeedTWin(FXObject *, FXSelector, void *);
        long onUpdFsave(FXObject *, FXSelector, void *);
        long onUpdFsaveAs(FXObject *, FXSelector, void *);
        long onUpdFsaveAll(FXObject *, FXSelector, void *);
        long onUpdCloseCurrent(FXObject *, FXSelector, void *);
        long onUpdCloseAll(FXObject *, FXSelector, void *);
        long onUpdTexMenu(FXObject *, FXSelector, void *);
        long onUpdMipLoad(FXObject *, FXSelector, void *);
        long onUpdMipSave(FXObject *, FXSelector, void *);
        long onUpdCubeSave(FXObject *, FXSelector, void *);
        long onUpdMipGen(FXObject *, FXSelector, void *);
        long onUpdNeedOutput(FXObject *, FXSelector, void *);
        long onUpdUndo(FXObject *, FXSelector, void *);
        long onUpdRedo(FXObject *, FXSelector, void *);

    private:
        MipsmithWindow(const MipsmithWindow &) = delete;
        MipsmithWindow &operator=(const MipsmithWindow &) = delete;

        void buildSurfacesBar(FXDockSite *dock);
        void buildMenus();
        void buildToolbar(FXDockSite *dock);
        // A toolbar in `dock` that floats in a shell of its own, with a one-line grip.
        FXToolBar *dockedToolbar(FXDockSite *dock, FXuint shellOptions, FXuint options);
        // Raised buttons of padding 2 sending their messages to this window.
        void addButtons(FXComposite *bar, const ToolbarEntry *entries, std::size_t count, FXIcon **icons);
        // Sends `sender` the toolkit's enable or disable command.
        void enableIf(FXObject *sender, bool enabled);
        // Builds a document at the new-document offset (`build` gets the offset), creates it and makes it active;
        // a failure is reported as "File Open" (`unknownFailure` for an exception of unknown type), ending the
        // wait cursor first, and leaves no document. The next document goes 10 pixels further either way.
        TexViewWindow *placeDocument(WaitCursor &wait, const std::function<TexViewWindow *(int)> &build,
                                     const char *unknownFailure);
        // Forwards a command to the active document.
        void forwardToDocument(FXSelector documentCommand);
        // Runs `operation` on the active document, then rebuilds the surfaces tree; nothing without a document.
        void changeDocument(const std::function<void(TexViewWindow &)> &operation);

        yoltexlib::YOLTextureUtilities *utilities = nullptr;
        Preferences *preferences = nullptr;
        FXMenuPane *fileMenu = nullptr;   // owned
        FXMenuPane *recentMenu = nullptr; // owned
        FXMenuPane *editMenu = nullptr;   // owned
        FXMenuPane *helpMenu = nullptr;   // owned
        FXMenuPane *windowMenu = nullptr; // owned
        FXMDIClient *mdiClient = nullptr;
        FXTreeList *surfacesTree = nullptr;
        FXToolBar *mainToolbar = nullptr;
        FXVerticalFrame *surfacesFrame = nullptr;
        FXMenuBar *menuBar = nullptr;
        FXRecentFiles recentFiles;
        FXString mainTitle;
        int newDocumentOffset = 0;
        // The active document at the surfaces bar's previous update (only compared, never used).
        const TexViewWindow *lastSurfacesDocument = nullptr;
    };

    FOX_NUMBER(FXWindow::ID_DISABLE, 7);
    FOX_NUMBER(FXWindow::ID_ENABLE, 8);
    static_assert(MipsmithWindow::ID_OPEN == 60 && MipsmithWindow::ID_RELOAD == 64 &&
                      MipsmithWindow::ID_SURFACES == 70 && MipsmithWindow::ID_MIP_LOAD == 74 &&
                      MipsmithWindow::ID_STATISTICS == 80 && MipsmithWindow::ID_ABOUT == 81 &&
                      MipsmithWindow::ID_HELP == 83 && MipsmithWindow::ID_QUIT == 86,
                  "the main window's message numbers");

} // namespace texturetool
