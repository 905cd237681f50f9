// TexViewWindow: the message map, construction and window layout, closing, window fits and the right-button
// menu of the texture document window.
#include "TexViewWindow.h"

#include <algorithm>
#include <memory>

#include "CommonIcons.h"
#include "DocumentGeometry.h"
#include "FailureReport.h"
#include "MessageReporter.h"
#include "MipsmithApp.h"
#include "PreprocessDialog.h"
#include "PropertiesDialog.h"
#include "TransformDialog.h"
#include "MipsmithCursorArt.h"
#include "MipsmithRes.h"
#include "MipsmithWindow.h"
#include "YOLException.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    // Rows in the order of the document's message table; each id's rows together. Identifiers 60, 64 and 66
    // belong to the properties window and the processing dialogs, which bind them themselves.
    FXDEFMAP(TexViewWindow)
    TexViewWindowMap[] = {
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_REPAINT, TexViewWindow::onRepaintCanvas),
        FXMAPFUNC(SEL_CHANGED, TexViewWindow::ID_REPAINT, TexViewWindow::onRepaintCanvas),
        FXMAPFUNC(SEL_PAINT, TexViewWindow::ID_CANVAS, TexViewWindow::onPaintCanvas),
        FXMAPFUNC(SEL_LEFTBUTTONPRESS, TexViewWindow::ID_CANVAS, TexViewWindow::onGrabCanvas),
        FXMAPFUNC(SEL_LEFTBUTTONRELEASE, TexViewWindow::ID_CANVAS, TexViewWindow::onReleaseCanvas),
        FXMAPFUNC(SEL_MOTION, TexViewWindow::ID_CANVAS, TexViewWindow::onMotionCanvas),
        FXMAPFUNC(SEL_MOUSEWHEEL, TexViewWindow::ID_CANVAS, TexViewWindow::onMwheelCanvas),
        FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, TexViewWindow::ID_CANVAS, TexViewWindow::onRightButtonRelease),
        FXMAPFUNC(SEL_UPDATE, TexViewWindow::ID_ZOOM, TexViewWindow::onCmdZoom),
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_ZOOM, TexViewWindow::onCmdZoom),
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_DIFF, TexViewWindow::onCmdDiff),
        FXMAPFUNC(SEL_CHANGED, TexViewWindow::ID_DIFF_MULT, TexViewWindow::onChgDiffMult),
        FXMAPFUNC(SEL_UPDATE, TexViewWindow::ID_DIFF_MULT, TexViewWindow::onUpdDiffMult),
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_TAB, TexViewWindow::onCmdTabChange),
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_PROPERTIES, TexViewWindow::onCmdProperties),
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_TRANSFORM, TexViewWindow::onCmdTransform),
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_PREPROCESS, TexViewWindow::onCmdPreprocess),
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_STATISTICS, TexViewWindow::onCmdErrors),
        FXMAPFUNC(SEL_COMMAND, TexViewWindow::ID_ENCODE, TexViewWindow::onCmdEncoding),
    };

    // Names FXMDIChild as the base class, which gets the messages that have no row in the map
    // above.
    FXIMPLEMENT(TexViewWindow, FXMDIChild, TexViewWindowMap, ARRAYNUMBER(TexViewWindowMap))

    namespace
    {
        // The window as built, before it is fitted to its texture.
        const int kStartWidth = 418;
        const int kStartHeight = 340;

        // The control column and its widgets.
        const int kControlPadding = 4;
        // The zoom slider and the difference slider share this width.
        const int kSliderWidth = 100;
        const int kSliderTicks = 10;
        const int kDisplayColumns = 10;
        const int kDisplayVisibleItems = 2;
        const int kCheckWidth = 30;
        const int kCheckHeight = 12;
        const int kValueBoxWidth = 25;
        const int kValueBoxHeight = 12;

        // In channel order, as InitGUI indexes it. FOX splits each text at the tabs into the
        // label, the tooltip and the status line help.
        const char *const kChannelTexts[TexViewWindow::kChannels] = {
            "R:\tRed channel\tToggle red channel",
            "G:\tGreen channel\tToggle green channel",
            "B:\tBlue channel\tToggle blue channel",
            "A:\tAlpha channel\tToggle transparency channel",
        };

        // A frame of no padding and spacing that fills its parent.
        FXVerticalFrame *fillingFrame(FXComposite *parent, FXuint options = 0)
        {
            return new FXVerticalFrame(parent, options | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        }
    } // namespace

    // FXIMPLEMENT needs a constructor without arguments, through which its metaclass can make an
    // object. It loads nothing and builds no widgets.
    TexViewWindow::TexViewWindow()
    {
    }

    // The order matters: InitBasics resets the state, the files are loaded into a local, and
    // takeTexture builds the widgets last because they depend on the loaded header. `pos` serves
    // as both x and y, so windows with growing positions step down diagonally.
    TexViewWindow::TexViewWindow(FXMDIClient *client, int pos, const FXString &rgbFile, const FXString &alphaFile)
        : FXMDIChild(client, FXString::null, nullptr, nullptr, MDI_TRACKING, pos, pos, kStartWidth, kStartHeight)
    {
        InitBasics();
        fileName = rgbFile;
        alphaFileName = alphaFile;
        sources.colour = rgbFile;
        sources.alpha = alphaFile;
        LoadedTexture loaded;
        loadColourAndAlpha(getApp(), rgbFile, alphaFile, loaded);
        // A document made from an alpha file alone takes its name, and so its title, from that
        // file.
        if (fileName.empty())
            fileName = alphaFileName;
        takeTexture(loaded);
    }

    // Follows the same steps as the constructor above, with one colour file per face instead of a
    // single one.
    TexViewWindow::TexViewWindow(FXMDIClient *client, int pos, const std::vector<FXString> &faceFiles,
                                 const std::vector<FXString> &alphaFiles)
        : FXMDIChild(client, FXString::null, nullptr, nullptr, MDI_TRACKING, pos, pos, kStartWidth, kStartHeight)
    {
        InitBasics();
        // The first face names the whole document; an empty list leaves it unnamed rather than
        // indexing past the end.
        fileName = faceFiles.empty() ? FXString::null : faceFiles[0];
        sources.faces = faceFiles;
        sources.faceAlphas = alphaFiles;
        LoadedTexture loaded;
        loadCubeMap(getApp(), faceFiles, alphaFiles, loaded);
        takeTexture(loaded);
    }

    // Takes over the result of either constructor's load. Headers and pixels must be in place
    // before the last two calls: InitGUI reads the header to word the display list and to fit the
    // window, and its input panel shows the display data.
    void TexViewWindow::takeTexture(LoadedTexture &loaded)
    {
        fileHeader = loaded.fileHeader;
        inputHeader = loaded.inputHeader;
        workingData = std::make_unique<yoltexlib::CYOLTextureData>();
        // Exchanges contents with the new, empty object instead of copying the pixels; `loaded` no
        // longer holds the texture afterwards.
        workingData->swap(loaded.data);
        // Points into workingData without owning it, so it must be set again whenever workingData
        // gets another object.
        inputData = workingData.get();
        InitDisplayData();
        InitGUI();
    }

    long TexViewWindow::onCmdProperties(FXObject *, FXSelector, void *)
    {
        // At most one properties window exists per document: asking again replaces it. The pointer
        // is cleared before the new window is built, so that a throwing constructor can't leave it
        // pointing at the deleted one.
        delete propertiesDialog;
        propertiesDialog = nullptr;
        propertiesDialog = new PropertiesDialog(this);
        propertiesDialog->create();
        // Returns at once, unlike execute, so the window outlives this handler and is kept in the
        // member until it is replaced or the document is destroyed.
        propertiesDialog->show(PLACEMENT_OWNER);
        return 1;
    }

    // Both handlers end in the event loop, so the catches turn every exception into a message.
    // YOLException has to come first, as the catch-all would take it too.
    long TexViewWindow::onCmdPreprocess(FXObject *, FXSelector, void *)
    {
        try
        {
            // The dialog is modal and lives for this block only; the pointer frees it when execute
            // throws as well.
            std::unique_ptr<PreprocessDialog> dialog(new PreprocessDialog(this));
            dialog->create();
            dialog->execute(PLACEMENT_OWNER);
        }
        catch (const yoltexlib::YOLException &)
        {
            reportError(getApp(), "Preprocess", failureText("YOLMipsmith encountered an error:\n%s", ""));
        }
        catch (...)
        {
            reportError(getApp(), "Preprocess", "YOLMipsmith encountered an error with the Preprocess Dialog");
        }
        // Reached after an error too, since processing may have changed the texture before it
        // failed. The flag is cleared before the message goes out, so that its handler already
        // finds the list marked as out of date.
        surfaceListCurrent = false;
        if (FXWindow *mainWindow = getShell())
            mainWindow->handle(this, FXSEL(SEL_UPDATE, MipsmithWindow::ID_SURFACES), nullptr);
        return 1;
    }

    long TexViewWindow::onCmdTransform(FXObject *, FXSelector, void *)
    {
        try
        {
            // Built and created before the snapshot is taken, so a dialog that fails to open
            // leaves no undo state behind.
            std::unique_ptr<TransformDialog> dialog(new TransformDialog(this, inputHeader, *inputData));
            dialog->create();
            // One snapshot covers every flip and rotation; without one the dialog runs only when the user agreed.
            if (!saveUndo())
                return 1;
            dialog->execute(PLACEMENT_SCREEN);
        }
        catch (const yoltexlib::YOLException &)
        {
            reportError(getApp(), "Transform", failureText("YOLMipsmith encountered an error:\n%s", ""));
        }
        catch (...)
        {
            reportError(getApp(), "transform", "YOLMipsmith encountered an error with the Transform Dialog");
        }
        return 1;
    }

    TexViewWindow::~TexViewWindow()
    {
        // The dialogs were made for this document, so they go while its members are still alive.
        // Deleting a null pointer does nothing, which covers windows that were never opened.
        delete propertiesDialog;
        delete statisticsDialog;
        // The panels are deleted with the window's children, after this: they get cursors that outlive them.
        for (ViewPanel *panel : {inputPanel, outputPanel})
        {
            // A panel exists only once InitGUI has made it.
            if (!panel)
                continue;
            panel->setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
            panel->setDragCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
        }
        // Cursors are not child windows, so FOX doesn't delete them with the document. They may go
        // only now that neither panel refers to them.
        delete defaultCursor;
        delete dragCursor;
    }

    // Gives the members their starting state before any file is loaded and touches no widget, as
    // none exists yet.
    void TexViewWindow::InitBasics()
    {
        utilities = yoltexlib::YOLTextureUtilities::getPointer();
        preferences = &preferencesOf(getApp());
        // Without the shared icons the window simply keeps the icon it has.
        if (CommonIcons::ppIcon24)
            setIcon(CommonIcons::ppIcon24[0]);
        outputData.clear();
        outputPreview.clear();
        undoData.reset();
        propertiesDialog = nullptr;
        statisticsDialog = nullptr;
        undoState = 0;
        mipLevel = 0;
        surface = 0;
        grabbed = false;
        modified = false;
        surfaceListCurrent = false;
        // The same constant that InitGUI gives the slider, so the remembered zoom and the slider
        // agree from the start.
        lastZoom = kZoomSliderStart;
    }

    // Makes the cursors this window owns. The hot spot is the same in x and y, the pixel the
    // drawings are centred on, so moving it means changing kCursorHotSpot and not these calls.
    void TexViewWindow::doIcons()
    {
        defaultCursor = new FXGIFCursor(getApp(), MipsmithRes::DefaultCursor, kCursorHotSpot, kCursorHotSpot);
        dragCursor = new FXGIFCursor(getApp(), MipsmithRes::DragCursor, kCursorHotSpot, kCursorHotSpot);
    }

    // Builds the widgets in the order they appear, since FOX lays children out in the order of
    // their creation. It relies on inputHeader and fileName being set, and the cursors come first
    // because the panels receive them below.
    void TexViewWindow::InitGUI()
    {
        doIcons();
        setFocus();
        setTitle(FXPath::name(fileName));

        // The tab book on the left, the control column on the right.
        FXHorizontalFrame *columns = new FXHorizontalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // A tab book pairs its children by turns, a tab and then its page, so each tab item must
        // be followed directly by its frame. The order also fixes the tab numbers: input 0, output
        // 1, both 2.
        tabBook = new FXTabBook(columns, this, ID_TAB, TABBOOK_NORMAL | LAYOUT_FILL);
        inputTab = new FXTabItem(tabBook, "Input");
        inputFrame = fillingFrame(fillingFrame(tabBook, FRAME_RAISED));
        outputTab = new FXTabItem(tabBook, "Output");
        outputFrame = fillingFrame(fillingFrame(tabBook, FRAME_RAISED));
        bothTab = new FXTabItem(tabBook, "Both");
        FXHorizontalFrame *both =
            new FXHorizontalFrame(tabBook, FRAME_RAISED | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // The two halves start empty: the only two panels are made in the frames of the
        // single-view tabs.
        bothLeftFrame = fillingFrame(both);
        bothRightFrame = fillingFrame(both);
        // There is no encoded output yet, so only the input tab can be chosen.
        outputTab->hide();
        bothTab->hide();

        // The panels keep pointers to this window's data and headers, so those members are to be
        // changed in place. Both panels send the same ID_CANVAS, so the message id alone doesn't
        // tell which one was used.
        inputPanel = new ViewPanel(&displayData, &inputHeader, inputFrame, this, ID_CANVAS, LAYOUT_FILL);
        outputPanel = new ViewPanel(&outputPreview, &outputHeader, outputFrame, this, ID_CANVAS, LAYOUT_FILL);
        for (ViewPanel *panel : {inputPanel, outputPanel})
        {
            panel->setDefaultCursor(defaultCursor);
            panel->setDragCursor(dragCursor);
        }

        FXVerticalFrame *controls = new FXVerticalFrame(columns, LAYOUT_FILL_Y, 0, 0, 0, 0, kControlPadding,
                                                        kControlPadding, kControlPadding, kControlPadding);
        zoomLabel = new FXLabel(controls, "Zoom: 1.0 : 1");
        zoomSlider = new FXSlider(controls, this, ID_ZOOM, SLIDER_HORIZONTAL | SLIDER_TICKS_BOTTOM | LAYOUT_FIX_WIDTH,
                                  0, 0, kSliderWidth);
        // The range goes before the value because setValue clamps to the current range.
        zoomSlider->setRange(0, 100);
        zoomSlider->setValue(kZoomSliderStart);
        zoomSlider->setTickDelta(kSliderTicks);

        new FXLabel(controls, "Display:");
        // Only the listed layouts mean anything: the selector takes no typed text.
        displayCombo =
            new FXComboBox(controls, kDisplayColumns, this, ID_REPAINT, COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK);
        // Matches the two items appended below, so the list opens without a scroll bar.
        displayCombo->setNumVisible(kDisplayVisibleItems);
        displayCombo->appendItem("Single");
        // Item 1 means the 3D preview for a cube map and tiling for any other texture; the choice
        // is made once, from the header as loaded.
        displayCombo->appendItem(inputHeader.isCubeMap() ? "3D Preview" : "Tiled");

        FXGroupBox *channels =
            new FXGroupBox(controls, "Channels:", GROUPBOX_TITLE_LEFT | FRAME_GROOVE | LAYOUT_FILL_X);
        for (int channel = 0; channel < kChannels; ++channel)
        {
            FXHorizontalFrame *row = new FXHorizontalFrame(channels, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            // All four checks send ID_REPAINT, as the display list does, so any change of them
            // goes through the one repaint handler.
            channelCheck[channel] = new FXCheckButton(row, kChannelTexts[channel], this, ID_REPAINT,
                                                      CHECKBUTTON_NORMAL | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0,
                                                      kCheckWidth, kCheckHeight);
            channelCheck[channel]->setCheck(true);
            // One box for the input's value and one for the output's. They are buttons without a
            // target or frame, so they look like plain text and a click on them sends nothing.
            for (int side : {kInputValue, kOutputValue})
                valueBox[channel][side] =
                    new FXButton(row, "0", nullptr, nullptr, 0, FRAME_NONE | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0,
                                 kValueBoxWidth, kValueBoxHeight, 0, 0, 0, 0);
        }
        posLabel = new FXLabel(channels, "Pos:");

        // A switcher shows one child at a time, numbered by creation: 0 is the empty frame, 1 the
        // comparison group. Starting at 0 hides the group, and the frame must stay first.
        comparisonSwitcher = new FXSwitcher(controls, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXFrame(comparisonSwitcher, 0);
        FXGroupBox *comparison =
            new FXGroupBox(comparisonSwitcher, "Comparison:", GROUPBOX_TITLE_LEFT | FRAME_GROOVE | LAYOUT_FILL_X);
        // The two tabs in a row leave the tooltip empty; the last part is the status line help.
        diffCheck = new FXCheckButton(
            comparison, "Difference x 1.0\t\tDisplay scaled difference between input and output", this, ID_DIFF);
        diffSlider =
            new FXSlider(comparison, this, ID_DIFF_MULT, SLIDER_HORIZONTAL | LAYOUT_FIX_WIDTH, 0, 0, kSliderWidth);
        diffSlider->setRange(0, 100);
        diffSlider->setValue(0);
        comparisonSwitcher->setCurrent(0);

        // Replaces the starting size with one that suits the texture, the height included.
        FitWidth1Up();
    }

    // Returns false when the document stays open. After a true result the window has been deleted,
    // so the caller must not touch it again.
    FXbool TexViewWindow::close(FXbool notify)
    {
        // Without `notify` nothing is asked and unsaved changes are dropped.
        if (modified && notify)
        {
            const FXuint answer = ReportMessage(
                getApp(), EMessageKind::Question, MBOX_YES_NO_CANCEL, "File Save",
                FXStringFormat("%s has been changed.\nSave modified file?", FXPath::name(fileName).text()));
            if (answer == MBOX_CLICKED_YES)
            {
                // Closes only when the save went through.
                SaveTexViewTexture(false);
                if (modified)
                    return false;
            }
            else if (answer != MBOX_CLICKED_NO)
            {
                // Cancel arrives here, and so does any answer that is neither yes nor no, so a
                // dismissed question never loses changes.
                setFocus();
                return false;
            }
        }
        return FXMDIChild::close(notify);
    }

    // The variant of close for a reload. It offers no save, only whether to give up the changes,
    // and then calls the base class directly, as this class's close would ask a second time.
    bool TexViewWindow::reloadClose()
    {
        if (modified)
        {
            const FXuint answer =
                ReportMessage(getApp(), EMessageKind::Question, MBOX_YES_NO, "File Save",
                              FXStringFormat("%s has been changed.\nAre you sure you want to reload it?",
                                             FXPath::name(fileName).text()));
            // Anything but a clear yes keeps the document and its changes.
            if (answer != MBOX_CLICKED_YES)
            {
                setFocus();
                return false;
            }
        }
        return FXMDIChild::close(true);
    }

    // A maximised or minimised document keeps its state: the fit goes to the size it is restored to.
    void TexViewWindow::fitWidth(long long wanted)
    {
        const bool restored = !isMaximized() && !isMinimized();
        // Works from the position the window has when restored, because getX of a maximised or
        // minimised one describes its present state. The parent's width and the minimum width go
        // in as limits.
        const WindowSpan span =
            fitWindowSpan(restored ? getX() : getNormalX(), wanted, getParent()->getWidth(), kMinWindowWidth);
        if (restored)
            position(span.position, getY(), span.size, getHeight());
        else
        {
            // Changes only the remembered geometry, so the window stays maximised or minimised for
            // now.
            setNormalX(span.position);
            setNormalWidth(span.size);
        }
        // Each width fit settles the height too, so callers need only one call.
        FitHeight();
    }

    // Takes no wanted size, unlike fitWidth: two views stand side by side, so the height needed is
    // the same for one view and for two.
    void TexViewWindow::FitHeight()
    {
        const bool restored = !isMaximized() && !isMinimized();
        // The cast widens the height before the margin is added, so the sum can't wrap around.
        const WindowSpan span =
            fitWindowSpan(restored ? getY() : getNormalY(), (long long)inputHeader.getHeight() + kExtraHeight,
                          getParent()->getHeight(), kMinWindowHeight);
        if (restored)
            position(getX(), span.position, getWidth(), span.size);
        else
        {
            setNormalY(span.position);
            setNormalHeight(span.size);
        }
    }

    // Room for one view at the texture's own width, as on the input and output tabs.
    void TexViewWindow::FitWidth1Up()
    {
        fitWidth((long long)inputHeader.getWidth() + kOneViewExtraWidth);
    }

    void TexViewWindow::FitWidth2Up()
    {
        // The cast comes before the doubling: in 32 unsigned bits a width of 2147483648 would
        // double to 0. A 256 wide texture asks for 512 plus the margin.
        fitWidth(2 * (long long)inputHeader.getWidth() + kTwoViewsExtraWidth);
    }

    long TexViewWindow::onRightButtonRelease(FXObject *, FXSelector, void *ptr)
    {
        const FXEvent *event = static_cast<const FXEvent *>(ptr);
        if (event->moved)
            return 1; // a right-button drag opens no menu
        // Both are fetched while this window surely exists; the entries and the menu's owner then
        // use the local copies.
        FXWindow *mainWindow = getShell();
        FXWindow *client = getParent();
        // Owned by the main window: "Close" and "Reload" delete this window while the menu runs, and nothing of
        // this window is touched once it has.
        std::unique_ptr<FXMenuPane> menu(new FXMenuPane(mainWindow));
        // One menu row. A null label stands for a separator, whose target and message are not
        // used.
        struct Entry
        {
            const char *label;
            FXObject *target;
            FXSelector message;
        };
        // The target decides who acts: this window for the commands in its own message map, the
        // main window for those it handles, and the MDI client for closing.
        const Entry entries[] = {
            {"Encode...", this, ID_ENCODE},
            {"Preprocess...", this, ID_PREPROCESS},
            {"Transform...", this, ID_TRANSFORM},
            {"Load Alpha...", mainWindow, MipsmithWindow::ID_MIP_LOAD_ALPHA},
            {"Regenerate MIP-Maps from here", mainWindow, MipsmithWindow::ID_MIP_GENERATE},
            {"Get Properties...", this, ID_PROPERTIES},
            {"Get Encoding Statistics...", mainWindow, MipsmithWindow::ID_STATISTICS},
            {nullptr, nullptr, 0},
            {"Load MIP-level...", mainWindow, MipsmithWindow::ID_MIP_LOAD},
            {"Save MIP-level...", mainWindow, MipsmithWindow::ID_MIP_SAVE},
            {"Save Cube Map Faces...", mainWindow, MipsmithWindow::ID_CUBE_SAVE},
            {"Save", mainWindow, MipsmithWindow::ID_SAVE},
            {"Save As...", mainWindow, MipsmithWindow::ID_SAVE_AS},
            {"Reload", mainWindow, MipsmithWindow::ID_RELOAD},
            {"Close", client, FXWindow::ID_MDI_CLOSE},
        };
        // The items become children of the menu pane and are deleted with it, so the plain `new`
        // leaks nothing.
        for (const Entry &entry : entries)
        {
            if (entry.label)
                new FXMenuCommand(menu.get(), entry.label, nullptr, entry.target, entry.message);
            else
                new FXMenuSeparator(menu.get());
        }
        // The pane and its items need their window system resources before they can be shown.
        menu->create();
        menu->popup(nullptr, event->root_x, event->root_y);
        // popup returns at once, so this loop is what keeps the menu alive: without it the pointer
        // would delete the pane as the function returns. The chosen command runs inside this call.
        getApp()->runModalWhileShown(menu.get());
        return 1;
    }

    // Everything loaded goes to the caller's headers and data; the document's own members are not
    // changed here.
    void TexViewWindow::Load(yoltexlib::CYOLTextureHeader &fileHdr, yoltexlib::CYOLTextureHeader &workHdr,
                             yoltexlib::CYOLTextureData &data, const FXString &path, int mode)
    {
        loadTextureFile(getApp(), fileHdr, workHdr, data, path, mode);
    }

    void TexViewWindow::LoadAnImage(yoltexlib::CYOLTextureHeader &hdr, yoltexlib::CYOLTextureData &data,
                                    const FXString &path, const FXString &name2)
    {
        if (name2.empty())
            loadImageFile(getApp(), hdr, data, path);
    }

} // namespace texturetool
