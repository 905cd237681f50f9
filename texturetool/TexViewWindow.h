// TexViewWindow: the texture tool's document, one window of the main window's document area per opened
// texture, with its working texture, 8-bit display copy, encoded output, undo snapshot and views.
#pragma once

#include <fx.h>

#include <memory>
#include <vector>

#include "FOXNumbers.h"
#include "TextureComparison.h"
#include "TextureLoading.h"
#include "ViewPanel.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace yoltexlib
{
    class YOLTextureUtilities;
}

namespace texturetool
{

    class Preferences;
    struct EncodeChoice;

    // The working texture is `inputHeader` with the data behind `inputData`, in one of the four working pixel
    // types (97, 47, 81, 53). `displayData` is it at 8 bits per channel in the display layout (DisplayLayout.h)
    // of `inputHeader`: for an 8-bit texture `inputData` points at `displayData` itself, otherwise at a buffer
    // of its own and `displayData` is refreshed from it after every change (updateInputDisplay). The encoded
    // output is `outputHeader` with `outputData` and its 8-bit preview `outputPreview` in the display layout
    // of `outputHeader`; both are empty until an encode and after every change of the working texture.
    //
    // The window is a child of the main window's document area (its MDI client), which deletes it when it
    // closes. Construction throws yoltexlib::YOLException for a file that cannot be loaded (the caller reports
    // it); no window is left then. Operations report their own failures in error boxes (through
    // ReportMessage); what an operation had already changed stays.
    class TexViewWindow : public FXMDIChild
    {
        FXDECLARE(TexViewWindow)

    protected:
        TexViewWindow();

    public:
        // Message identifiers, after the toolkit's MDI child's.
        enum
        {
            ID_REPAINT = FXMDIChild::ID_LAST, // channel check buttons and the display selector
            ID_CANVAS,                        // the two view panels
            ID_DIFF,                          // the difference check button
            ID_DIFF_MULT,                     // the difference-multiplier slider
            ID_TAB,                           // the tab book
            ID_PROPERTIES = ID_TAB + 2,       // the properties window
            ID_STATISTICS,                    // the encoding statistics window
            ID_ZOOM = ID_STATISTICS + 2,      // the zoom slider
            ID_PREPROCESS,                    // the preprocess dialog
            ID_ENCODE,                        // the encoding dialog
            ID_TRANSFORM,                     // the transform dialog
            ID_LAST
        };

        // Tabs of `tabBook`.
        enum
        {
            kInputTab = 0,
            kOutputTab = 1,
            kBothTab = 2
        };

        // The four working channels and the two texels of the read-out.
        static const int kChannels = 4;
        enum
        {
            kInputValue = 0,
            kOutputValue = 1
        };

        // A document from `rgbFile` with an optional `alphaFile` whose brightness becomes the alpha channel, or
        // with `rgbFile` empty from `alphaFile` alone; placed at (pos, pos) in `client`.
        TexViewWindow(FXMDIClient *client, int pos, const FXString &rgbFile, const FXString &alphaFile);
        // A cube map from six face files in face order, each with an optional alpha file (empty name for none).
        TexViewWindow(FXMDIClient *client, int pos, const std::vector<FXString> &faceFiles,
                      const std::vector<FXString> &alphaFiles);
        ~TexViewWindow() override;

        // Closes the window; with `notify` and unsaved changes, asks first ("File Save": Yes saves and closes
        // only when the save worked, No closes, Cancel keeps it). True when the window was closed (and deleted).
        FXbool close(FXbool notify = false) override;
        // Before a reload: asks whether to drop unsaved changes; closes the window and returns true, or keeps it
        // and returns false.
        bool reloadClose();

        // ---- Loading (forwarding to TextureLoading.h) ----
        void Load(yoltexlib::CYOLTextureHeader &fileHdr, yoltexlib::CYOLTextureHeader &workHdr,
                  yoltexlib::CYOLTextureData &data, const FXString &path, int mode);
        // A non-empty name2 does nothing.
        void LoadAnImage(yoltexlib::CYOLTextureHeader &hdr, yoltexlib::CYOLTextureData &data, const FXString &path,
                         const FXString &name2);

        // ---- Operations of the main window, the dialogs and the encoder ----
        // Repaints the panels of the current tab and refreshes the open properties and statistics windows.
        void ReDraw();
        // The working texture changed: refreshes the display copy, drops the output, returns to the "Input"
        // tab and marks the document modified. Throws YOLException when the display copy cannot be made.
        void dataModified();
        // Takes the undo snapshot; false when the caller must abandon its change (the user chose Cancel after
        // the snapshot failed).
        bool saveUndo();
        // Swaps the working texture with the snapshot: undo and redo are the same operation. Throws
        // YOLException when the display copy cannot be made.
        void doUndo();
        // Gives the working texture `count` MIP levels below the top, keeping levels 1 to `from` and rebuilding
        // every level below `from` from its parent; nothing for a texture whose sides are not powers of two.
        void doMipmaps(unsigned int count, unsigned int from);
        // The full MIP chain rebuilt below the current level, with an undo snapshot when `withUndo`.
        void GenerateMipMaps(bool withUndo);
        // Loads an image of the current level's size into the current level of the current surface: all four
        // channels, or with `asAlpha` 1 its max(R, G, B) into alpha only. A wider working texture becomes 8-bit.
        void MipLoad(int asAlpha);
        // ---- Processing (each takes the undo snapshot first and does nothing when saveUndo returns false) ----
        // Stretches the top level to width x height with the library's filter `mode` (0 nearest, 1 bilinear,
        // 2 bicubic) and rebuilds the MIP chain at the new size (resizedMipCount). Refuses cube maps ("Resize");
        // failures are reported.
        void resize(unsigned int width, unsigned int height, int mode);
        // Resizes each side to the next power of two, both to the larger one with `square`.
        void doStretch(int mode, bool square);
        // A YOLTC border of 8 texels for type 1, 4 for any other type; MIP levels below the current one rebuilt.
        // Throws the library's YOLException.
        void doBorder(int type);
        // Turns the top level of every surface into a normal map scaled by `scale`, in 32-bit float (an 8-bit
        // texture gets a float buffer of its own), and rebuilds the levels. A failure to make the float buffer
        // is reported; a failure of the library throws YOLException.
        void doNormalMap(float scale);
        // Multiplies red, green and blue by alpha; failures are reported ("Pre-Multiply Alpha").
        void preMultiplyAlpha();
        // Tints each MIP level with a colour of its own. Throws the library's YOLException.
        void doColourMipMaps();

        // Refreshes `displayData` from the working data (nothing for an 8-bit texture).
        void updateInputDisplay();
        // Saves the document; true when saved under a name chosen in the file dialog. Whether it was saved shows
        // in `modified`.
        bool SaveTexViewTexture(bool saveAs);

        // ---- Encoding, saving and comparison (TexViewWindowEncoding.cpp, TexViewWindowSaving.cpp,
        // TexViewWindowComparison.cpp) ----
        // Runs the encoding dialog and encodes; true when an output was made. A failed encode reports and
        // leaves the previous output, its preview and the tabs as they were.
        bool encode();
        // Decodes the output into `outputPreview`; reports a failure ("Texture Processing"), leaving it as it was.
        void RenewOutputDisplay();
        // Saves level `level` of surface `surface` as an image: of the output preview when `which` is 1, else of
        // the display copy; `name` null asks for a name. False when cancelled, refused or failed.
        bool MipSave(int level, int surface, int which, FXString *name);
        // The shown level of the shown surface of the current tab's side ("Output" and "Both": the output).
        bool MipSave();
        // Saves the six faces of the cube map at the shown level, asking a name for each, until one fails.
        void CubeFacesSave();
        // Replaces the output preview by |output - input| (the output panel draws it scaled).
        void DoDiff();
        // The compared texels: the shown level and surface of the display copy and the decoded output.
        ComparedTextures comparison() const;
        // The error measures of the shown level and surface (TextureComparison.h).
        void getMeanError(float &red, float &green, float &blue, float &alpha, float &all) const;
        void getDeviationError(float &red, float &green, float &blue, float &alpha, float &all) const;
        void getSquareError(float &red, float &green, float &blue, float &alpha, float &all) const;
        void getDBError(float &red, float &green, float &blue, float &alpha, float &all) const;
        void getMaxDiffError(float &red, float &green, float &blue, float &alpha, float &all) const;
        void getWeightedSquareError(float &red, float &green, float &blue, float &alpha, float &all) const;

        // 0 "Single", 1 "Tiled", 2 "3D Preview" (the display selector).
        int getDisplayMode() const;
        // Window fits around the texture: one view, two views side by side, the height.
        void FitHeight();
        void FitWidth1Up();
        void FitWidth2Up();
        // The read-out of texel (x, y) of the current level, `width` texels wide; `height` is not read.
        void fillChannelValueBoxes(int x, int y, int width, int height);

        // ---- Construction steps ----
        void InitBasics();
        // Moves an 8-bit working texture into the display copy, or makes the display copy of a wider one.
        // Throws YOLException on failure.
        void InitDisplayData();
        void InitGUI();
        void doIcons();
        void makeClickable(FXWindow *) {}

        // ---- Message handlers ----
        long onRepaintCanvas(FXObject *, FXSelector, void *);
        long onPaintCanvas(FXObject *, FXSelector, void *);
        long onGrabCanvas(FXObject *, FXSelector, void *);
        long onReleaseCanvas(FXObject *, FXSelector, void *);
        long onMotionCanvas(FXObject *, FXSelector, void *);
        long onMwheelCanvas(FXObject *, FXSelector, void *);
        long onRightButtonRelease(FXObject *, FXSelector, void *);
        long onCmdZoom(FXObject *, FXSelector, void *);
        long onCmdTabChange(FXObject *, FXSelector, void *);
        // Opens a new properties window over the document, replacing an earlier one.
        long onCmdProperties(FXObject *, FXSelector, void *);
        // Runs the preprocess dialog modally; reports what it throws.
        long onCmdPreprocess(FXObject *, FXSelector, void *);
        // Runs the transform dialog modally after taking the undo snapshot; reports what it throws.
        long onCmdTransform(FXObject *, FXSelector, void *);
        long onCmdEncoding(FXObject *, FXSelector, void *);
        long onCmdDiff(FXObject *, FXSelector, void *);
        long onChgDiffMult(FXObject *, FXSelector, void *);
        long onUpdDiffMult(FXObject *, FXSelector, void *);
        long onCmdErrors(FXObject *, FXSelector, void *);

        // ---- Widgets (children of the window) ----
        FXSlider *zoomSlider = nullptr;
        FXSlider *diffSlider = nullptr;
        FXCheckButton *channelCheck[kChannels] = {};
        FXCheckButton *diffCheck = nullptr;
        FXComboBox *displayCombo = nullptr;
        FXSwitcher *comparisonSwitcher = nullptr;
        FXTabBook *tabBook = nullptr;
        FXTabItem *inputTab = nullptr;
        FXTabItem *outputTab = nullptr;
        FXTabItem *bothTab = nullptr;
        // Per channel (red, green, blue, alpha) the input and the output texel: valueBox[channel][kInputValue].
        FXButton *valueBox[kChannels][2] = {};
        FXLabel *posLabel = nullptr;
        FXLabel *zoomLabel = nullptr;
        FXVerticalFrame *inputFrame = nullptr;
        FXVerticalFrame *outputFrame = nullptr;
        FXVerticalFrame *bothLeftFrame = nullptr;
        FXVerticalFrame *bothRightFrame = nullptr;
        FXCursor *defaultCursor = nullptr; // owned
        FXCursor *dragCursor = nullptr;    // owned
        ViewPanel *inputPanel = nullptr;
        ViewPanel *outputPanel = nullptr;
        FXDialogBox *propertiesDialog = nullptr; // owned, or null
        FXDialogBox *statisticsDialog = nullptr; // owned, or null

        // ---- Texture state ----
        yoltexlib::CYOLTextureHeader displayHeader; // the display copy's header while the texture is not 8-bit
        yoltexlib::CYOLTextureHeader fileHeader;    // what was opened (blank for an alpha file alone)
        yoltexlib::CYOLTextureHeader inputHeader;   // the working texture
        yoltexlib::CYOLTextureHeader outputHeader;  // the encoded output
        yoltexlib::CYOLTextureHeader undoHeader;    // the undo snapshot
        yoltexlib::CYOLTextureData displayData;
        std::unique_ptr<yoltexlib::CYOLTextureData> undoData; // null without a snapshot
        yoltexlib::CYOLTextureData outputPreview;
        yoltexlib::CYOLTextureData *inputData = nullptr; // &displayData, or workingData
        yoltexlib::CYOLTextureData outputData;
        // While the difference is shown: the decoded output that `outputPreview` held before, else empty.
        yoltexlib::CYOLTextureData plainPreview;
        unsigned int undoState = 0; // 0 no snapshot, 1 undo available, 2 redo available
        int mipLevel = 0;
        int surface = 0;
        bool grabbed = false;
        bool modified = false;
        bool surfaceListCurrent = false;
        int lastZoom = 0;
        FXString fileName;
        FXString alphaFileName;
        // What the document was built from; a reload opens these again. A save under a new name replaces them.
        TextureSources sources;
        yoltexlib::YOLTextureUtilities *utilities = nullptr;
        Preferences *preferences = nullptr;

    private:
        TexViewWindow(const TexViewWindow &) = delete;
        TexViewWindow &operator=(const TexViewWindow &) = delete;

        // The working data while it is not 8-bit (inputData points at it), else null.
        std::unique_ptr<yoltexlib::CYOLTextureData> workingData;

        // Builds the window from a loaded texture (construction steps after loading).
        void takeTexture(LoadedTexture &loaded);
        // Sizes the window: one axis each.
        void fitWidth(long long wanted);
        // Sets the zoom of both panels.
        void setPanelZoom(float zoom);
        // Empties the read-out.
        void clearChannelValueBoxes();
        // The encode road after an accepted dialog.
        bool encodeWith(const EncodeChoice &choice);
        // Shows the output tabs and the comparison group after an encode.
        void showOutput();
        // Writes the document's file by its extension; false after a reported failure, and when the user cancels
        // the save of a flipped texture into a container that cannot say so (flippedSaveWarning).
        bool writeDocument();
        // Saves one level of a display-layout buffer as the image `path` (an image extension).
        bool saveLevelImage(const yoltexlib::CYOLTextureHeader &header, const yoltexlib::CYOLTextureData &source,
                            int level, int surface, const FXString &path);
    };

    // The MIP count of `before` after a resize to width x height: a full chain stays full, k levels become at most
    // the new size's full chain, none stay none (doMipmaps gives non-power-of-two sides none).
    unsigned int resizedMipCount(const yoltexlib::CYOLTextureHeader &before, unsigned int width, unsigned int height);

    FOX_NUMBER(FXMDIChild::ID_LAST, 54);
    static_assert(TexViewWindow::ID_REPAINT == 54 && TexViewWindow::ID_CANVAS == 55 && TexViewWindow::ID_DIFF == 56 &&
                      TexViewWindow::ID_DIFF_MULT == 57 && TexViewWindow::ID_TAB == 58 &&
                      TexViewWindow::ID_PROPERTIES == 60 && TexViewWindow::ID_STATISTICS == 61 &&
                      TexViewWindow::ID_ZOOM == 63 && TexViewWindow::ID_PREPROCESS == 64 &&
                      TexViewWindow::ID_ENCODE == 65 && TexViewWindow::ID_TRANSFORM == 66,
                  "the document window's message numbers");

} // namespace texturetool
