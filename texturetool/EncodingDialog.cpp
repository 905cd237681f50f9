// EncodingDialog: construction, the options group and the alert line, the choice rules and the handlers.
// The tab pages are built in EncodingDialogTabs.cpp.
#include "EncodingDialog.h"

#include <algorithm>

#include "CommonIcons.h"
#include "EncodingAlerts.h"
#include "FormatButton.h"
#include "MipsmithApp.h"
#include "MipsmithIcons.h"
#include "PFParams.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"
#include "etc_conversion.h"

using yoltexlib::E_API;
using yoltexlib::PixelType;
using yoltexlib::YOLTextureUtilities;

namespace texturetool
{

    // Lets the user choose an API, a pixel type and the encoding options for one texture, and
    // holds the result for the caller to read through the getters. The constructor builds a tab
    // for each API, the options row and the alert line, in that order, because sizing the alert
    // line needs the buttons of all tabs. Most handlers set currentAPI and chosenType and call
    // updateButtons, which marks the matching button and stores the choice. From there
    // evaluateChoice updates the alert bits and the visible options, and updateAlert shows the
    // most important alert and enables or disables Encode. A pick in the DX10 type list goes
    // straight to evaluateChoice and is not stored.
    FXDEFMAP(EncodingDialog)
    EncodingDialogMap[] = {
        FXMAPFUNC(SEL_COMMAND, EncodingDialog::ID_FORMAT, EncodingDialog::onCmdFormat),
        FXMAPFUNC(SEL_UPDATE, EncodingDialog::ID_FORMAT, EncodingDialog::onUpdOK),
        FXMAPFUNC(SEL_COMMAND, EncodingDialog::ID_QUALITY, EncodingDialog::onCmdQuality),
        FXMAPFUNC(SEL_COMMAND, EncodingDialog::ID_TAB, EncodingDialog::onCmdTab),
        FXMAPFUNC(SEL_COMMAND, EncodingDialog::ID_DX10TYPE, EncodingDialog::onCmdDX10Type),
        FXMAPFUNC(SEL_COMMAND, EncodingDialog::ID_FLIPCHECK, EncodingDialog::onCmdFlipCheck),
    };

    FXIMPLEMENT(EncodingDialog, FXDialogBox, EncodingDialogMap, ARRAYNUMBER(EncodingDialogMap))

    namespace
    {
        const int kMargin = 30;
        const int kMarginTopBottom = 20;
        const int kSpacing = 4;
        const int kPadding = 4;

        const char *const kYOLTCMethods[] = {"YOLTC", "YOLTC Alt", "YOLTC Alt 2"};
        // Must match the length of kYOLTCMethods, as it bounds the loop that reads the array.
        const int kYOLTCMethodCount = 3;
        // The highest count offered; the list starts at 0 and so has nine items.
        const int kMaxYOLTCIterations = 8;
        const int kETCMethodCount = 6;

        // Sets a list's current item without notification; a stored value the list does not hold gives item 0.
        void setCurrentOrFirst(FXListBox *list, int item)
        {
            // The bounds are tested because the item comes from stored preferences. FALSE keeps
            // the list from sending ID_QUALITY while the dialog is still being built.
            list->setCurrentItem(item >= 0 && item < list->getNumItems() ? item : 0, FALSE);
        }
    } // namespace

    EncodingDialog::EncodingDialog(FXWindow *owner, const yoltexlib::CYOLTextureHeader &header, PixelType preselect)
        : FXDialogBox(owner, "Encode Texture:", DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, kMargin, kMargin,
                      kMarginTopBottom, kMarginTopBottom, kSpacing, kSpacing)
    {
        // Set first, since the stored API and getStoredPixelType below both read it.
        preferences = &preferencesOf(getApp());
        const E_API stored = preferences->getCurrentAPI(); // throws for a stored API outside 1 to 8
        currentAPI = isSupportedAPI(stored) ? stored : yoltexlib::eAPI_OGLES1;
        // A preselect of -1 means the caller has no wish, and the type last stored for this API is
        // used.
        chosenType = preselect == -1 ? getStoredPixelType(currentAPI) : preselect;
        alert = 0;
        doIcons();

        utilities = YOLTextureUtilities::getPointer();
        // The texture's facts are copied before any widget is built, as doOptions and doAlertSize
        // depend on them.
        width = header.getWidth();
        height = header.getHeight();
        hasAlpha = header.hasAlpha();
        cubeMap = header.isCubeMap();
        powerOfTwo = YOLTextureUtilities::isPowerOfTwo(width) && YOLTextureUtilities::isPowerOfTwo(height);

        tabBook = new FXTabBook(this, this, ID_TAB, TABBOOK_NORMAL | LAYOUT_FILL_X);
        // The tabs array is indexed by API number, while the tab book counts from 0, so API n is
        // tab n - 1.
        for (int api = 1; api <= 7; ++api)
        {
            // FXTabBook pairs each tab item with the widget created after it, so the page has to
            // follow its tab at once.
            tabs[api] = new FXTabItem(tabBook, YOLTextureUtilities::GetAPIName(E_API(api)));
            doAPITab(E_API(api));
        }
        doOptions();

        FXHorizontalFrame *bottom = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        FXHorizontalFrame *alertRow = new FXHorizontalFrame(bottom, LAYOUT_LEFT, 0, 0, 0, 0, 0, 0, 0, 0);
        alertLabel = new FXLabel(alertRow, FXString::null, nullptr,
                                 LABEL_NORMAL | ICON_BEFORE_TEXT | JUSTIFY_LEFT | JUSTIFY_TOP);
        FXHorizontalFrame *buttonRow = new FXHorizontalFrame(bottom, LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0);
        cancelButton =
            new FXButton(buttonRow, "&Cancel", nullptr, this, ID_CANCEL, BUTTON_NORMAL | BUTTON_DEFAULT | LAYOUT_RIGHT);
        encodeButton = new FXButton(buttonRow, "&Encode", nullptr, this, ID_ACCEPT,
                                    BUTTON_NORMAL | BUTTON_DEFAULT | BUTTON_INITIAL | LAYOUT_RIGHT);
        // Both buttons can be the default one; the dialog starts with Encode, and onUpdOK gives it
        // back later.
        encodeButton->setDefault(TRUE);
        // Has to come after the tabs and the label: it gathers the types from the buttons and
        // measures with the label itself.
        doAlertSize();

        // Without notification, so onCmdTab does not run. updateButtons does the first evaluation
        // instead, now that every widget it touches exists.
        tabBook->setCurrent(currentAPI - 1, FALSE);
        updateButtons();
    }

    EncodingDialog::~EncodingDialog()
    {
        try
        {
            // An exception must not leave a destructor, as that would end the program.
            preferences->setCurrentAPI(currentAPI);
        }
        catch (...)
        {
            // The next dialog opens on the previously stored API.
        }
        // These globals outlive the dialog and would otherwise point to widgets that are destroyed
        // with it.
        DX10FormatButton::globals.current = nullptr;
        DX10FormatButton::globals.channelList = nullptr; // dies with this dialog
        // FOX labels only borrow their icon, so the dialog deletes the two it made. The hint icon
        // is shared and is left alone.
        delete warningIcon;
        delete errorIcon;
    }

    void EncodingDialog::doIcons()
    {
        warningIcon = new FXGIFIcon(getApp(), MipsmithIcons::WarningIcon);
        errorIcon = new FXGIFIcon(getApp(), MipsmithIcons::ErrorIcon);
        // A label creates only the icon it holds at that moment. These two are swapped in later by
        // updateAlert, so they are created here.
        warningIcon->create();
        errorIcon->create();
    }

    void EncodingDialog::doAlertSize()
    {
        // Gathers every type the dialog can offer, from the plain buttons and from the records
        // behind the DX10 grid, so that no later choice brings a size text that was not measured.
        std::vector<PixelType> types;
        for (const std::vector<FormatButton *> &tab : buttons)
            for (const FormatButton *button : tab)
                types.push_back(button->pixelType);
        for (const DX10FormatButton *button : gridButtons)
            for (const DX10ButtonInfo &record : button->records())
                if (record.pixelType >= 0)
                    types.push_back(record.pixelType);
        // Every icon of the line is 16 pixels square: the texts decide.
        alertLabel->setIcon(errorIcon);
        FXint largestWidth = 0, largestHeight = 0;
        for (const std::string &text : alertTextsFor(types, width, height, cubeMap))
        {
            // The real label does the measuring, so its font, icon and padding are counted in.
            // Width and height are tracked apart, as the widest text need not be the tallest.
            alertLabel->setText(text.c_str());
            largestWidth = std::max(largestWidth, alertLabel->getDefaultWidth());
            largestHeight = std::max(largestHeight, alertLabel->getDefaultHeight());
        }
        alertLabel->setWidth(largestWidth);
        alertLabel->setHeight(largestHeight);
        // The fixed size takes effect only with these hints. It keeps the layout from changing
        // each time another alert is shown.
        alertLabel->setLayoutHints(alertLabel->getLayoutHints() | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
    }

    void EncodingDialog::doOptions()
    {
        FXGroupBox *group = new FXGroupBox(this, "Options:", GROUPBOX_TITLE_LEFT | FRAME_RIDGE | LAYOUT_FILL_X, 0, 0, 0,
                                           0, kPadding, kPadding, kPadding, kPadding);
        optionsRow = new FXHorizontalFrame(group, LAYOUT_CENTER_X);

        // In the three quality lists the item index is the value itself, so the getters can return
        // it directly. Changing one of them sends ID_QUALITY and has the choice evaluated again.
        yoltcMethodList = new FXListBox(optionsRow, this, ID_QUALITY, FRAME_SUNKEN | FRAME_THICK);
        for (int method = 0; method < kYOLTCMethodCount; ++method)
            yoltcMethodList->appendItem(kYOLTCMethods[method]);
        yoltcMethodList->setNumVisible(kYOLTCMethodCount);
        setCurrentOrFirst(yoltcMethodList, preferences->getYOLTCMode());
        yoltcMethodList->hide(); // the method comes from the setting

        iterationsLabel = new FXLabel(optionsRow, "YOLTC Iterations:");
        yoltcIterationsList = new FXListBox(optionsRow, this, ID_QUALITY, FRAME_SUNKEN | FRAME_THICK);
        for (int iterations = 0; iterations <= kMaxYOLTCIterations; ++iterations)
            yoltcIterationsList->appendItem(FXStringFormat("%d", iterations));
        yoltcIterationsList->setNumVisible(kMaxYOLTCIterations);
        setCurrentOrFirst(yoltcIterationsList, preferences->getYOLTCIterations());
        // The option widgets start hidden; evaluateChoice shows those that fit the chosen type.
        iterationsLabel->hide();
        yoltcIterationsList->hide();

        etcLabel = new FXLabel(optionsRow, "ETC Encoding Method:");
        etcList = new FXListBox(optionsRow, this, ID_QUALITY, FRAME_SUNKEN | FRAME_THICK);
        // kstrETCEncodingMode must hold at least kETCMethodCount names.
        for (int method = 0; method < kETCMethodCount; ++method)
            etcList->appendItem(yoltexlib::kstrETCEncodingMode[method]);
        etcList->setNumVisible(kETCMethodCount);
        setCurrentOrFirst(etcList, preferences->getETCMode());
        etcLabel->hide();
        etcList->hide();

        new FXLabel(optionsRow, "MIP-maps:");
        // Has no target because the number of levels affects no alert; it is read through
        // getMipMapCount.
        mipMapList = new FXListBox(optionsRow, nullptr, 0, FRAME_SUNKEN | FRAME_THICK);
        const MipMapList list = mipMapListFor(width, height, preferences->getNumMIPMaps());
        for (const std::string &item : list.items)
            mipMapList->appendItem(item.c_str());
        mipMapList->setCurrentItem(list.current, FALSE);
        // The lower bound of 1 is for a list with a single item, which would otherwise get no
        // visible row.
        mipMapList->setNumVisible(std::max(1, int(list.items.size()) - 1));
        mipLevels = powerOfTwo ? int(YOLTextureUtilities::CountMipMaps(width, height)) : 0;
        if (!list.enabled)
            mipMapList->disable();
    }

    int EncodingDialog::getMipMapCount() const
    {
        // The item index is the number of levels below the top, with 0 for the image only. FOX
        // gives -1 for no current item, which counts as 0 too.
        return std::max(0, mipMapList->getCurrentItem());
    }

    bool EncodingDialog::getFlipped() const
    {
        // Gives false for OpenVG and for an API whose page has no check box.
        return currentAPI != yoltexlib::eAPI_OVG && flipChecks[currentAPI] && flipChecks[currentAPI]->getCheck();
    }

    int EncodingDialog::getETCMode() const
    {
        return etcList->getCurrentItem();
    }

    int EncodingDialog::getYOLTCMode() const
    {
        return yoltcMethodList->getCurrentItem();
    }

    int EncodingDialog::getYOLTCIterations() const
    {
        return yoltcIterationsList->getCurrentItem();
    }

    PixelType EncodingDialog::getStoredPixelType(E_API api)
    {
        // An unsupported API and a failed read both count as no stored type, so callers need no
        // handling of their own.
        if (!isSupportedAPI(api))
            return yoltexlib::ePT_NONE;
        try
        {
            return preferences->getAPIPixelType(api);
        }
        catch (...)
        {
            return yoltexlib::ePT_NONE;
        }
    }

    E_API EncodingDialog::tabAPI() const
    {
        // The reverse of the currentAPI - 1 used to select a tab; it relies on the tabs being made
        // in API order from 1.
        return E_API(tabBook->getCurrent() + 1);
    }

    void EncodingDialog::showYOLTCOptions()
    {
        // The iteration count is shown only for the normal YOLTC method. The method list stays
        // hidden but still holds the stored method, which decides here.
        const bool shown = yoltcMethodList->getCurrentItem() == yoltexlib::eYOLTC_NORMAL;
        for (FXWindow *window :
             {static_cast<FXWindow *>(iterationsLabel), static_cast<FXWindow *>(yoltcIterationsList)})
        {
            if (shown)
                window->show();
            else
                window->hide();
        }
    }

    bool EncodingDialog::checkButton(PixelType type)
    {
        // Assumes no match and lets a match clear the bit. The loops do not stop at a match, since
        // the remaining buttons still have to be unchecked.
        setAlert(kAlertNoType);
        bool found = false;
        if (currentAPI == yoltexlib::eAPI_DX10)
        {
            for (DX10FormatButton *button : gridButtons)
            {
                // A DX10 button stands for several formats, so it is asked whether it has the type
                // and is then told which one was meant.
                if (type != -1 && button->hasFormat(type))
                {
                    button->clicked(type);
                    clearAlert(kAlertNoType);
                    found = true;
                }
                else
                {
                    button->setCheck(FALSE, FALSE);
                }
            }
            return found;
        }
        for (FormatButton *button : buttons[currentAPI])
        {
            // The test for -1 keeps a search for no type from matching a button; it then just
            // unchecks them all.
            const bool match = type != -1 && button->pixelType == type;
            button->setCheck(match ? TRUE : FALSE, FALSE);
            if (match)
            {
                clearAlert(kAlertNoType);
                found = true;
            }
        }
        return found;
    }

    void EncodingDialog::updateButtons()
    {
        // A type is stored only when the current tab has a button for it. A preselected type that
        // this API does not offer therefore goes to the other branch and does not overwrite the
        // stored one.
        if (chosenType != -1 && checkButton(chosenType))
        {
            try
            {
                preferences->setAPIPixelType(chosenType, currentAPI);
            }
            catch (...)
            {
                // The choice still holds for this run.
            }
        }
        else
        {
            const PixelType stored = getStoredPixelType(currentAPI);
            // checkButton is called for its effect as well as its result: it marks the stored
            // type's button, or unchecks all of them when there is none.
            chosenType = checkButton(stored) ? stored : yoltexlib::ePT_NONE;
        }
        evaluateChoice();
    }

    void EncodingDialog::evaluateChoice()
    {
        // Returns before the library is asked about a type that does not exist. Bits left from an
        // earlier type do not show, because alertFor tests kAlertNoType first.
        if (chosenType == -1)
        {
            setAlert(kAlertNoType);
            updateAlert();
            return;
        }
        clearAlert(kAlertNoType);

        // The library knows every type a button offers; one it does not know counts as having no alpha.
        const bool typeHasAlpha = utilities->findPixelFormat(chosenType) && utilities->hasFormatAlpha(chosenType);
        // The bits last from one call to the next, so each test here either sets or clears its
        // own. A missing clear would carry a warning over to the next type.
        if (hasAlpha && !typeHasAlpha)
            setAlert(kAlertAlphaLost);
        else
            clearAlert(kAlertAlphaLost);

        // The ETC options need both the type and an API that supports it.
        const bool etc = chosenType == yoltexlib::ePT_ETC_RGB_4BPP &&
                         utilities->isFormatSupportedByAPI(yoltexlib::ePT_ETC_RGB_4BPP, currentAPI);
        if (etc)
        {
            etcLabel->show();
            etcList->show();
            if (isSlowETCMethod(etcList->getCurrentItem()))
                setAlert(kAlertSlowETC);
            else
                clearAlert(kAlertSlowETC);
        }
        else
        {
            etcLabel->hide();
            etcList->hide();
            clearAlert(kAlertSlowETC);
        }

        if (YOLTextureUtilities::isYOLTC(chosenType))
        {
            showYOLTCOptions();
            // Only a warning: Encode stays enabled for a YOLTC texture that is not square.
            if (width != height)
                setAlert(kAlertYOLTCSquare);
            else
                clearAlert(kAlertYOLTCSquare);
        }
        else
        {
            yoltcMethodList->hide();
            iterationsLabel->hide();
            yoltcIterationsList->hide();
            clearAlert(kAlertYOLTCSquare);
        }
        // Showing and hiding changed the children of this row, so it has to be laid out again.
        optionsRow->recalc();

        // sizeAlert gives at most one of these two bits, so both are cleared first. Otherwise the
        // one from the previous type could remain and hide the new one.
        clearAlert(kAlertIllegalSize | kAlertYOLTCTooLarge);
        setAlert(sizeAlert(chosenType, width, height));
        updateAlert();
    }

    void EncodingDialog::updateAlert()
    {
        const EncodingAlert shown = alertFor(alert, chosenType, width, height, cubeMap);
        alertLabel->setText(shown.text.c_str());
        switch (shown.icon)
        {
            case EAlertIcon::Error: alertLabel->setIcon(errorIcon); break;
            case EAlertIcon::Warning: alertLabel->setIcon(warningIcon); break;
            case EAlertIcon::Hint:
                // Without the shared icon table the hint is shown with no icon.
                alertLabel->setIcon(CommonIcons::ppIcon16 ? CommonIcons::ppIcon16[kHintIcon] : nullptr);
                break;
        }
        alertLabel->show();
        // Encode follows the alert shown, so this is the one place in these handlers where it is
        // enabled or disabled.
        if (shown.encodeEnabled)
            encodeButton->enable();
        else
            encodeButton->disable();
    }

    long EncodingDialog::onCmdFormat(FXObject *sender, FXSelector, void *)
    {
        currentAPI = tabAPI();
        // Cleared first, so a command that comes from no format button makes updateButtons fall
        // back to the type stored for this API. onCmdQuality relies on this.
        chosenType = yoltexlib::ePT_NONE;
        if (currentAPI == yoltexlib::eAPI_DX10)
        {
            if (sender && sender->isMemberOf(FXMETACLASS(DX10FormatButton)))
            {
                const std::vector<DX10ButtonInfo> &records = static_cast<DX10FormatButton *>(sender)->records();
                // On the DX10 tab the button gives only a group of records, and the list's current
                // item is the index into it. With no list the value fails the range test below,
                // and the type stays none.
                const int item = dx10TypeList ? dx10TypeList->getCurrentItem() : yoltexlib::ePT_NONE;
                if (item >= 0 && std::size_t(item) < records.size())
                    chosenType = records[std::size_t(item)].pixelType;
            }
        }
        else if (sender && sender->isMemberOf(FXMETACLASS(FormatButton)))
        {
            chosenType = static_cast<FormatButton *>(sender)->pixelType;
        }
        updateButtons();
        return 1;
    }

    long EncodingDialog::onUpdOK(FXObject *, FXSelector, void *)
    {
        // Runs on FOX's update messages for ID_FORMAT. If Cancel has become the default button,
        // Encode takes that role back as soon as it is enabled.
        if (cancelButton->isDefault() && encodeButton->isEnabled())
        {
            cancelButton->setDefault(FALSE);
            encodeButton->setDefault(TRUE);
        }
        return 1;
    }

    long EncodingDialog::onCmdQuality(FXObject *, FXSelector, void *)
    {
        // As a format command without a button: the API's stored type is chosen again with the new options.
        handle(this, FXSEL(SEL_COMMAND, ID_FORMAT), nullptr);
        return 1;
    }

    long EncodingDialog::onCmdTab(FXObject *, FXSelector, void *)
    {
        const E_API api = tabAPI();
        // Choosing the open tab again must not reset the type, which may be an unstored pick from
        // the DX10 list.
        if (api == currentAPI)
            return 1;
        currentAPI = api;
        // Replaces the previous tab's type before updateButtons runs. If the new tab offered that
        // type as well, updateButtons would mark it and store it for the new API.
        chosenType = getStoredPixelType(api);
        updateButtons();
        return 1;
    }

    long EncodingDialog::onCmdDX10Type(FXObject *, FXSelector, void *)
    {
        const DX10FormatButton *current = DX10FormatButton::globals.current;
        const int item = dx10TypeList ? dx10TypeList->getCurrentItem() : yoltexlib::ePT_NONE;
        // The item is checked against the records of the DX10 button in use; with no such button,
        // no list or an index out of range there is no type, and evaluateChoice disables Encode.
        chosenType = current && item >= 0 && std::size_t(item) < current->records().size()
                         ? current->records()[std::size_t(item)].pixelType
                         : yoltexlib::ePT_NONE;
        // Not stored; the alert follows, so that "&Encode" is never enabled without a type.
        evaluateChoice();
        return 1;
    }

    long EncodingDialog::onCmdFlipCheck(FXObject *, FXSelector, void *)
    {
        if (!flipChecks[currentAPI])
            return 1;
        try
        {
            // The flip is stored separately for each API. Comparing with TRUE counts FOX's third,
            // undecided check state as not flipped.
            preferences->setAPIVerticalFlip(flipChecks[currentAPI]->getCheck() == TRUE, currentAPI);
        }
        catch (...)
        {
            // The check box still gives this run's choice.
        }
        return 1;
    }

} // namespace texturetool
