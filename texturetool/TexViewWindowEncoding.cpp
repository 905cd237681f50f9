// TexViewWindow: the display copy of a wider working texture, the encode road and the output preview.
#include "TexViewWindow.h"

#include <cassert>

#include <memory>

#include "EncodingDialog.h"
#include "FailureReport.h"
#include "MipsmithWindow.h"
#include "Preferences.h"
#include "SaveRules.h"
#include "TextureEncoding.h"
#include "WaitCursor.h"
#include "YOLTextureUtilities.h"

using yoltexlib::CYOLTextureData;
using yoltexlib::YOLTextureUtilities;

namespace texturetool
{

    namespace
    {
        const char *const kPreviewFailed = "Could not decode image for preview:\n %s";
    } // namespace

    // Has to run after a change to wide working data, since the views draw from displayData. For
    // an 8-bit texture it does nothing, because the edit was made in displayData itself.
    void TexViewWindow::updateInputDisplay()
    {
        const yoltexlib::E_PRECMODE precision = inputHeader.getPrecMode();
        if (precision == yoltexlib::ePREC_INT8)
        {
            assert(inputData == &displayData);
            return;
        }
        assert(inputData && inputData != &displayData);

        // One byte per channel value: the high byte of an integer channel, a float clamped to 0 to 1 and scaled.
        const std::uint8_t *source = inputData->getData();
        const unsigned int bytes = inputData->getDataSize();
        const unsigned int channelBytes = precision == yoltexlib::ePREC_INT16 ? 2 : 4;
        // Channel values map one to one onto bytes: 128 bytes of 16-bit data hold 64 values and
        // give a 64-byte display copy.
        CYOLTextureData display(bytes / channelBytes);
        switch (precision)
        {
            case yoltexlib::ePREC_INT16:
                // The last argument is the size of the source in bytes, not its number of values;
                // the same holds for the other precisions.
                YOLTextureUtilities::convertData(reinterpret_cast<const yoltexlib::uint16 *>(source), display.getData(),
                                                 bytes);
                break;
            case yoltexlib::ePREC_INT32:
                YOLTextureUtilities::convertData(reinterpret_cast<const yoltexlib::uint32 *>(source), display.getData(),
                                                 bytes);
                break;
            case yoltexlib::ePREC_FLOAT32:
                YOLTextureUtilities::convertData(reinterpret_cast<const yoltexlib::float32 *>(source),
                                                 display.getData(), bytes);
                break;
            default: assert(false && "a working texture has one of the four precisions"); break;
        }
        // Swapped in only after the conversion, so an exception before this point leaves the
        // previous display copy in place.
        displayData.swap(display);
        // The display copy shares the working texture's size, surfaces and MIP count; only the
        // pixel type differs.
        displayHeader = inputHeader;
        displayHeader.setPixelType(yoltexlib::ePREC_INT8);
    }

    long TexViewWindow::onCmdEncoding(FXObject *, FXSelector, void *)
    {
        return encode() ? 1 : 0;
    }

    // Collects the settings and hands them to encodeWith. A cancelled dialog and a failed encode
    // both return false, so a caller who must know whether output exists has to look at
    // outputData, as SaveTexViewTexture does.
    bool TexViewWindow::encode()
    {
        // A previous encode's type, else the opened texture file's; an image's working type is no choice of
        // the user's, so the dialog offers its stored type (-1).
        const ESaveKind opened = saveKindOf(FXPath::extension(fileName));
        const yoltexlib::PixelType preselect = outputPreview.getDataSize() ? outputHeader.getPixelType()
                                               : opened == ESaveKind::Container || opened == ESaveKind::CHeader
                                                   ? fileHeader.getPixelType()
                                                   : yoltexlib::ePT_NONE;
        EncodeChoice choice;
        try
        {
            const std::unique_ptr<EncodingDialog> dialog(new EncodingDialog(this, inputHeader, preselect));
            if (!dialog->execute(PLACEMENT_OWNER))
                return false;
            // The settings are copied out because the dialog is destroyed at the end of this
            // block, before the encoding starts.
            choice.pixelType = dialog->getPixelType();
            choice.mipMapCount = unsigned(dialog->getMipMapCount());
            choice.flipped = dialog->getFlipped();
            choice.etcMode = dialog->getETCMode();
            choice.yoltcMode = dialog->getYOLTCMode();
            choice.yoltcIterations = dialog->getYOLTCIterations();
        }
        catch (...)
        {
            reportError(getApp(), "Encoding Dialog Failed", failureText("%s", "Reason unknown."));
            return false;
        }
        return encodeWith(choice);
    }

    // Brings the working MIP chain to the chosen length, encodes, decodes the result for the
    // preview, and only then replaces the output. Failures are reported here, so the caller needs
    // just the result.
    bool TexViewWindow::encodeWith(const EncodeChoice &choice)
    {
        // Set before the outcome is known: even a failed encode may already have changed the
        // working MIP chain.
        modified = true;
        WaitCursor wait(getApp());
        try
        {
            // The settings of the next dialog.
            const unsigned int fullChain =
                YOLTextureUtilities::CountMipMaps(inputHeader.getWidth(), inputHeader.getHeight());
            // A full chain is stored as -1 rather than as its length, because that length depends
            // on the size of this texture.
            preferences->setNumMIPMaps(choice.mipMapCount == fullChain ? -1 : int(choice.mipMapCount));
            if (choice.pixelType == yoltexlib::ePT_ETC_RGB_4BPP)
            {
                preferences->setETCMode(choice.etcMode);
            }
            else if (YOLTextureUtilities::isYOLTC(choice.pixelType))
            {
                preferences->setYOLTCMode(choice.yoltcMode);
                preferences->setYOLTCIterations(choice.yoltcIterations);
            }

            // The working texture's MIP chain follows the output's.
            const unsigned int workingLevels = inputHeader.getMipMapCount();
            // With 3 working levels and 8 chosen, the chain is extended by doMipmaps(8, 3); with 8
            // and 3 it is cut by doMipmaps(3, 3). Equal counts skip both calls, which keeps levels
            // that were loaded or coloured by hand.
            if (workingLevels < choice.mipMapCount)
                doMipmaps(choice.mipMapCount, workingLevels);
            else if (workingLevels > choice.mipMapCount)
                doMipmaps(choice.mipMapCount, choice.mipMapCount);
            // The calls above may have changed wide working data without touching its display
            // copy.
            updateInputDisplay();

            // Encoded and decoded aside: the previous output stays whole until both worked.
            yoltexlib::CYOLTextureHeader header = outputHeaderFor(inputHeader, choice);
            CYOLTextureData data, preview;
            encodeTexture(*utilities, inputHeader, *inputData, header, data, choice);
            // Caught separately so that the message says the decoding failed, not the encoding.
            // The freshly encoded data is given up as well, since output and preview are replaced
            // together.
            try
            {
                decodePreview(*utilities, header, data, preview);
            }
            catch (...)
            {
                // Ends the wait cursor before the message box, which waits for the user.
                wait.end();
                reportError(getApp(), "Texture Processing",
                            failureText(kPreviewFailed, "Could not decode image for preview:\n Unknown error"));
                return false;
            }
            outputHeader = header;
            outputData.swap(data);
            outputPreview.swap(preview);
            plainPreview.clear();
        }
        catch (...)
        {
            wait.end();
            surfaceListCurrent = false; // the working MIP chain may have changed
            reportError(getApp(), "Texture Processing",
                        failureText("Could not encode image:\n %s", "Could not encode image:\n Unknown Error"));
            return false;
        }

        // Kept outside the try block, so that only encoding and decoding are reported as a failed
        // encode.
        showOutput();
        wait.end();
        return true;
    }

    // Reveals the output tabs and brings the view in line with the new output. A user already on
    // the output or the combined tab stays there; only the input tab is left for the combined one.
    void TexViewWindow::showOutput()
    {
        outputTab->show();
        bothTab->show();
        // A fresh preview holds the plain decoded image, so the difference has to be made again
        // while that mode is on.
        if (outputPanel->diffMode)
            DoDiff();
        if (tabBook->getCurrent() == kInputTab)
        {
            FitWidth2Up();
            tabBook->setCurrent(kBothTab);
            // setCurrent sends no message by default, so the tab handler is called directly.
            handle(this, FXSEL(SEL_COMMAND, ID_TAB), nullptr);
        }
        comparisonSwitcher->setCurrent(1);
        // The new output may have a shorter chain: with level 5 on display and 3 levels in the
        // output, the view moves to level 3.
        if (mipLevel > int(outputHeader.getMipMapCount()))
            mipLevel = int(outputHeader.getMipMapCount());
        ReDraw();
        // Cleared before the main window is told to update its surface list.
        surfaceListCurrent = false;
        if (FXWindow *mainWindow = getShell())
            mainWindow->handle(this, FXSEL(SEL_UPDATE, MipsmithWindow::ID_SURFACES), nullptr);
    }

    // Rebuilds the preview from the encoded data without encoding again, which also removes a
    // difference written into it. Decoding goes into a local buffer, so a failure leaves the old
    // preview on display.
    void TexViewWindow::RenewOutputDisplay()
    {
        try
        {
            CYOLTextureData preview;
            decodePreview(*utilities, outputHeader, outputData, preview);
            outputPreview.swap(preview);
            plainPreview.clear();
        }
        catch (...)
        {
            reportError(getApp(), "Texture Processing",
                        failureText(kPreviewFailed, "Could not decode image for preview:\n Unknown error"));
        }
    }

} // namespace texturetool
