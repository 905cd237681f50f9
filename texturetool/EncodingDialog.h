// EncodingDialog: where the user chooses how a document's texture is encoded: target API, pixel type,
// MIP-map levels, vertical flip and the YOLTC and ETC compressor options.
#pragma once

#include <fx.h>

#include <vector>

#include "FOXNumbers.h"
#include "PixelType.h"

namespace yoltexlib
{
    class CYOLTextureHeader;
    class YOLTextureUtilities;
}

namespace texturetool
{

    class DX10FormatButton;
    class FormatButton;
    class Preferences;

    // One tab per target API (1 to 7) with its pixel types as radio buttons; an alert line explains the current
    // choice and an error disables "&Encode". While it runs the dialog stores in the settings every pixel type
    // that becomes the choice (per API) and every flip change; its destructor stores the current tab's API.
    // The document window builds it, runs it modally (`execute`), reads the choices after an accepted run and
    // destroys it. The constructor throws the settings store's YOLException for a stored API outside 1 to 8.
    class EncodingDialog : public FXDialogBox
    {
        FXDECLARE(EncodingDialog)

    protected:
        EncodingDialog() = default;

    public:
        enum
        {
            ID_FORMAT = FXDialogBox::ID_LAST, // every format button and grid button
            ID_QUALITY = ID_FORMAT + 2,       // the YOLTC method, YOLTC iterations and ETC method lists
            ID_TAB = ID_QUALITY + 2,          // the tab book
            ID_DX10TYPE,                      // the DirectX 10 channel-type list
            ID_FLIPCHECK,                     // every flip check box
            ID_LAST
        };

        static const int kAPIs = 9; // slots indexed by E_API

        // For the texture `header` describes (its size, alpha and cube-map flags are copied); `preselect` is shown as
        // chosen, -1 standing for the current API's stored pixel type.
        EncodingDialog(FXWindow *owner, const yoltexlib::CYOLTextureHeader &header, yoltexlib::PixelType preselect);
        ~EncodingDialog() override;

        // The choices, read after an accepted run.
        yoltexlib::PixelType getPixelType() const { return chosenType; }
        // Levels to encode below the top (0 when the texture cannot be MIP-mapped).
        int getMipMapCount() const;
        // The current tab's flip check box; false on OpenVG, which has none.
        bool getFlipped() const;
        int getETCMode() const;
        int getYOLTCMode() const;
        int getYOLTCIterations() const;

        static bool isSupportedAPI(yoltexlib::E_API api) { return api >= 1 && api <= 7; }
        // The settings' pixel type of `api`; -1 for an unsupported API or when the settings fail.
        yoltexlib::PixelType getStoredPixelType(yoltexlib::E_API api);
        void setAlert(unsigned int bits) { alert |= bits; }
        void clearAlert(unsigned int bits) { alert &= ~bits; }
        bool getAlert(unsigned int bits) const { return (alert & bits) != 0; }
        unsigned int getAlertBits() const { return alert; }
        void showYOLTCOptions();

        // Checks the current tab's button of `type` and unchecks the others; true when the tab has one.
        bool checkButton(yoltexlib::PixelType type);
        // Re-applies the chosen type (or the API's stored one): checks, stores, options and alerts.
        void updateButtons();
        void updateAlert();
        // Options and alert bits for the chosen type, then the alert line (no checks, nothing stored).
        void evaluateChoice();

        long onCmdFormat(FXObject *, FXSelector, void *);
        long onUpdOK(FXObject *, FXSelector, void *);
        long onCmdQuality(FXObject *, FXSelector, void *);
        long onCmdTab(FXObject *, FXSelector, void *);
        long onCmdDX10Type(FXObject *, FXSelector, void *);
        long onCmdFlipCheck(FXObject *, FXSelector, void *);

        // ---- Widgets (children of the dialog) ----
        FXListBox *mipMapList = nullptr;
        FXListBox *etcList = nullptr;
        FXListBox *yoltcMethodList = nullptr;
        FXListBox *yoltcIterationsList = nullptr;
        FXListBox *dx10TypeList = nullptr;
        FXButton *encodeButton = nullptr;
        FXButton *cancelButton = nullptr;
        FXLabel *alertLabel = nullptr;
        FXLabel *etcLabel = nullptr;
        FXLabel *iterationsLabel = nullptr;
        FXHorizontalFrame *optionsRow = nullptr;
        FXTabBook *tabBook = nullptr;
        FXTabItem *tabs[kAPIs] = {};
        FXCheckButton *flipChecks[kAPIs] = {};
        std::vector<FormatButton *> buttons[kAPIs];
        std::vector<DX10FormatButton *> gridButtons;

        yoltexlib::PixelType chosenType = yoltexlib::ePT_NONE;
        yoltexlib::E_API currentAPI = yoltexlib::eAPI_OGLES1;

    private:
        EncodingDialog(const EncodingDialog &) = delete;
        EncodingDialog &operator=(const EncodingDialog &) = delete;

        void doIcons();
        void doAPITab(yoltexlib::E_API api);
        void doNormalAPITab(yoltexlib::E_API api, const int *layout, FXComposite *page);
        void doDX10Tab(FXComposite *page);
        void doDX10Button(const int types[6], const char *label, FXComposite *parent);
        void doOptions();
        // Lays the alert line out for the largest text it can show for this texture.
        void doAlertSize();
        // The tab book's current API.
        yoltexlib::E_API tabAPI() const;

        Preferences *preferences = nullptr;
        yoltexlib::YOLTextureUtilities *utilities = nullptr;
        unsigned int width = 0;
        unsigned int height = 0;
        int mipLevels = 0;
        bool powerOfTwo = false;
        bool hasAlpha = false;
        bool cubeMap = false;
        unsigned int alert = 0;
        FXIcon *warningIcon = nullptr; // owned
        FXIcon *errorIcon = nullptr;   // owned
    };

    static_assert(EncodingDialog::ID_FORMAT == 62 && EncodingDialog::ID_QUALITY == 64 && EncodingDialog::ID_TAB == 66 &&
                      EncodingDialog::ID_DX10TYPE == 67 && EncodingDialog::ID_FLIPCHECK == 68,
                  "the encoding dialog's message numbers");

} // namespace texturetool
