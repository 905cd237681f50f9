// TexViewWindow: the working texture's changes: the display copy at construction, the undo snapshot, MIP-map
// generation and loading an image into one MIP level.
#include "TexViewWindow.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <string>

#include "DisplayLayout.h"
#include "FailureReport.h"
#include "FileChoosers.h"
#include "ImageReader.h"
#include "LevelImage.h"
#include "MessageReporter.h"
#include "WaitCursor.h"
#include "YOLException.h"
#include "YOLTextureUtilities.h"

using yoltexlib::CYOLTextureData;
using yoltexlib::ePREC_INT8;

namespace texturetool
{

    // Establishes the rule the other methods rely on: inputData points at displayData exactly when
    // the working precision is 8 bits, and at workingData otherwise. An 8-bit texture is swapped
    // rather than copied, so its pixels exist once; a wider one keeps its own buffer and gets an
    // 8-bit copy beside it.
    void TexViewWindow::InitDisplayData()
    {
        assert(inputData == workingData.get());
        if (inputHeader.getPrecMode() == ePREC_INT8)
        {
            // The 8-bit working texture is its own display copy.
            displayData.swap(*workingData);
            workingData.reset();
            inputData = &displayData;
            return;
        }
        updateInputDisplay();
    }

    // Closes a change to the working texture. Whoever calls it must already have made inputData,
    // inputHeader and the buffers agree, because the display copy is rebuilt first. The encoded
    // output no longer matches the input, so it is dropped and its tabs are hidden until the next
    // encode.
    void TexViewWindow::dataModified()
    {
        updateInputDisplay();
        outputData.clear();
        outputPreview.clear();
        modified = true;
        if (tabBook->getCurrent() == kBothTab)
            FitWidth1Up();
        // Switched without a notification; the tab handler is called by hand below, once the
        // output tabs are hidden.
        tabBook->setCurrent(kInputTab, false);
        outputTab->hide();
        bothTab->hide();
        handle(this, FXSEL(SEL_COMMAND, ID_TAB), nullptr);
        comparisonSwitcher->setCurrent(0);
    }

    // Returns whether the caller may go on, not whether a snapshot exists: after a failed copy the
    // user can agree to continue with no undo. undoState is 0 for no snapshot, 1 when the snapshot
    // holds the state before the change, and 2 when it holds the state that an undo replaced.
    bool TexViewWindow::saveUndo()
    {
        try
        {
            std::unique_ptr<CYOLTextureData> snapshot = std::make_unique<CYOLTextureData>(*inputData);
            undoData = std::move(snapshot);
            undoHeader = inputHeader;
            undoState = 1;
            return true;
        }
        catch (...)
        {
            const FXString text =
                failureText("YOLMipsmith was unable to store any undo data:\n %s\n Would you still like to continue?",
                            "YOLMipsmith was unable to store any undo data. Would you still like to continue?");
            // Callers such as resize hold a wait cursor at this point, and the question below
            // needs an answer from the user.
            getApp()->endWaitCursor();
            undoData.reset();
            undoState = 0;
            return ReportMessage(getApp(), EMessageKind::Warning, MBOX_OK_CANCEL, "Error", text) == MBOX_CLICKED_OK;
        }
    }

    // Exchanges the working texture with the snapshot, so a second call redoes what the first
    // undid and undoState alternates between 1 and 2.
    void TexViewWindow::doUndo()
    {
        if (undoState == 0 || !undoData)
            return;

        // Swap the buffers without copying: an 8-bit working texture lives in displayData, a wider one in
        // workingData.
        const bool workingIs8Bit = inputData == &displayData;
        const bool snapshotIs8Bit = undoHeader.getPrecMode() == ePREC_INT8;
        if (workingIs8Bit && snapshotIs8Bit)
        {
            displayData.swap(*undoData);
        }
        else if (workingIs8Bit)
        {
            // The snapshot's wide data becomes the working data in a buffer of its own.
            workingData = std::move(undoData);
            // An empty buffer to receive the 8-bit pixels. displayData is left empty by the swap
            // and is filled again from the wide data when dataModified runs.
            undoData = std::make_unique<CYOLTextureData>();
            undoData->swap(displayData);
            inputData = workingData.get();
        }
        else if (snapshotIs8Bit)
        {
            // The old display copy passes into undoData and is freed by the next line, which puts
            // the wide working data there instead. Nothing is lost, as that copy can be derived
            // from the wide data.
            displayData.swap(*undoData);
            undoData = std::move(workingData);
            inputData = &displayData;
        }
        else
        {
            workingData.swap(undoData);
            // The swap exchanged the buffers' owners, so inputData would otherwise still point at
            // what is now the snapshot.
            inputData = workingData.get();
        }
        // Must follow the precision tests above, which read the old headers, and precede
        // dataModified, which picks the conversion by inputHeader.
        std::swap(inputHeader, undoHeader);

        if (mipLevel > int(inputHeader.getMipMapCount()))
            mipLevel = int(inputHeader.getMipMapCount());
        undoState = undoState == 1 ? 2 : 1;
        dataModified();
    }

    // Reports its own failures and does not pass them on, so callers carry on afterwards. A
    // texture that cannot have MIP-maps is left as it is, without a message.
    void TexViewWindow::doMipmaps(unsigned int count, unsigned int from)
    {
        if (!yoltexlib::YOLTextureUtilities::canMIPMap(inputHeader))
            return;
        try
        {
            utilities->RegenerateMIPMaps(inputHeader, *inputData, count, from);
            // The mark for coloured levels goes only when no levels are wanted or the chain is
            // made from level 0. With a start at level 2, for instance, level 1 could still be a
            // coloured one.
            if (count == 0 || from == 0)
                inputHeader.setFalseMips(false);
        }
        catch (...)
        {
            reportError(getApp(), "Error",
                        failureText("MIP-map generation failed: %s", "MIP-map generation failed: Unknown error"));
        }
    }

    void TexViewWindow::GenerateMipMaps(bool withUndo)
    {
        if (withUndo && !saveUndo())
            return;
        try
        {
            // Asks for the full chain but starts from the level on display, so a level edited by
            // hand can serve as the source for those after it.
            doMipmaps(yoltexlib::YOLTextureUtilities::CountMipMaps(inputHeader.getWidth(), inputHeader.getHeight()),
                      unsigned(std::max(mipLevel, 0)));
            dataModified();
        }
        catch (...)
        {
            reportError(
                getApp(), "MIP-map Generation",
                failureText("YOLMipsmith encountered an error:\n%s", "YOLMipsmith encountered an unknown error."));
        }
    }

    // Replaces one level of the current surface with an image of exactly that level's size. The
    // pixels are written into the 8-bit display data, so loading into a wider texture reduces the
    // whole texture to 8 bits, not just this level.
    void TexViewWindow::MipLoad(int asAlpha)
    {
        FXString path;
        if (!OpenImage(path, getApp()))
            return;
        const unsigned int level = unsigned(std::max(mipLevel, 0));
        const unsigned int width = displayLevelSide(inputHeader.getWidth(), level);
        const unsigned int height = displayLevelSide(inputHeader.getHeight(), level);
        try
        {
            std::string reason, warning;
            const std::unique_ptr<FXImage> image(getImg(path, getApp(), &reason, &warning));
            if (!image)
                throw yoltexlib::YOLException(imageLoadFailure(path, reason));
            reportImageWarning(getApp(), path, warning);
            if (unsigned(image->getWidth()) != width || unsigned(image->getHeight()) != height)
            {
                reportError(
                    getApp(), "Load MIP-map",
                    FXStringFormat("Image dimensions must match MIP-map dimensions (%i,%i)", int(width), int(height)));
                return;
            }
            const bool narrowing = inputHeader.getPrecMode() != ePREC_INT8;
            if (narrowing &&
                ReportMessage(getApp(), EMessageKind::Warning, MBOX_OK_CANCEL, "Load MIP-map",
                              "Image precision will be reduced to 8 bits per channel.\n Would you still like to "
                              "continue?") != MBOX_CLICKED_OK)
                return;
            // Comes after the size check and the precision question, so a refused load leaves the
            // earlier snapshot alone. It copies the data at its full precision, which lets an undo
            // bring back the wide texture.
            if (!saveUndo())
                return;

            writeImageToLevel(displayData, inputHeader, unsigned(std::max(surface, 0)), level, image->getData(), width,
                              height, asAlpha != 0);
            if (narrowing)
            {
                // The display copy, with the new level, becomes the 8-bit working texture.
                workingData.reset();
                // The wide buffer was just freed, so the pointer has to move along with it; the
                // header's precision must change too before dataModified, or the display update
                // would try to convert data that is already 8-bit.
                inputData = &displayData;
                inputHeader.setPixelType(ePREC_INT8);
            }
            dataModified();
            ReDraw();
        }
        catch (...)
        {
            reportError(
                getApp(), "Diff",
                failureText("YOLMipsmith encountered an error:\n%s", "YOLMipsmith encountered an unknown error."));
        }
    }

} // namespace texturetool
