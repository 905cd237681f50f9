// TexViewWindow: saving the document by its extension, one level as an image and the faces of a cube map.
#include "TexViewWindow.h"

#include <new>
#include <vector>

#include "FailureReport.h"
#include "FileChoosers.h"
#include "MessageReporter.h"
#include "SaveTarget.h"
#include "SaveWaitDialog.h"
#include "SaveRules.h"
#include "TextureEncoding.h"
#include "TextureWriting.h"
#include "WaitCursor.h"
#include "YOLException.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;

namespace texturetool
{

    namespace
    {
        const char *const kEncounteredError = "YOLMipsmith encountered an error:\n%s";
        const char *const kEncounteredUnknown = "YOLMipsmith encountered an unknown error";

        // A file that could not be written: its path and the reason.
        FXString couldNotSave(const FXString &path, const FXString &reason)
        {
            return FXStringFormat("Could not save %s: %s", path.text(), reason.text());
        }
    } // namespace

    // Returns true only when the document was saved under a name chosen in the dialog. A
    // successful save under the existing name also returns false, so the result is no test for
    // success. The steps are choosing a name, encoding if there is no output yet, writing, and
    // then updating the document's state.
    bool TexViewWindow::SaveTexViewTexture(bool saveAs)
    {
        bool chosen = false;
        // A save that fails or is abandoned leaves the document's name as it was.
        struct NameUntilSaved
        {
            FXString &name;
            const FXString kept;
            // Becomes true only after writeDocument has succeeded. Until then the destructor puts
            // the old name back, on early returns and exceptions alike.
            bool saved;
            ~NameUntilSaved()
            {
                if (!saved)
                    name = kept;
            }
        } keepName{fileName, fileName, false};
        try
        {
            if (saveAs || needsSaveDialog(fileName))
            {
                FXString path;
                if (!SaveTexture(path, getApp()))
                    return false;
                chosen = true;
                // Done before the checks below, so that the type test and the question about
                // replacing a file see the final name: "wall" is checked as "wall.yol".
                if (FXPath::extension(path).empty())
                {
                    ReportMessage(getApp(), EMessageKind::Warning, MBOX_OK, "File Save",
                                  "No file extension was specified. The extension .yol will be added to the "
                                  "filename.");
                    path += ".yol";
                }
                const FXString extension = FXPath::extension(path);
                if (saveKindOf(extension) == ESaveKind::Other)
                {
                    reportError(getApp(), "file save",
                                FXStringFormat("Cannot save files of type .%s", extension.text()));
                    return false;
                }
                if (!IsRegularSaveTarget(getApp(), path, "File Save"))
                    return false;
                if (!ConfirmReplaceOnSaveAs(getApp(), path, FXString::null))
                    return false;
                // Set once the path has passed every check; writeDocument takes both the path and
                // the format from it.
                fileName = path;
            }

            // An existing output is written as it is. The result of encode is not used: the test
            // below sees an empty output after a cancelled dialog or a failure, and either one
            // abandons the save.
            if (!outputData.getDataSize())
                encode();
            if (!outputData.getDataSize())
                return false;
        }
        catch (...)
        {
            reportError(
                getApp(), "Texture Save",
                failureText("YOLMipsmith encountered an error:\n %s", "YOLMipsmith encountered and unknown error."));
            return false;
        }

        // The reason has already been shown by writeDocument, or the user declined there.
        if (!writeDocument())
            return false;
        keepName.saved = true;

        modified = false;
        setTitle(FXPath::name(fileName));
        surfaceListCurrent = false; // the main window's title follows
        ReDraw();                   // and the statistics and properties windows
        // Makes doUndo return at once, so undo does not reach back past a save.
        undoState = 0;
        // Under a new name the document no longer stems from the files it was opened from; a plain
        // save keeps them.
        if (chosen)
            sources = TextureSources{fileName, FXString::null, {}, {}};
        // The working MIP count follows the output's only when the working data holds those levels.
        CYOLTextureHeader followed = inputHeader;
        // A trial copy of the header with the output's MIP count, used below to calculate how
        // large the working data would have to be.
        followed.setMipMapCount(outputHeader.getMipMapCount());
        try
        {
            // Taken over only if the size fits exactly. A single 4 x 4 surface of four 8-bit
            // channels needs 64 bytes for the top level and 16 for the next, so a count of 1 is
            // accepted only for 80 bytes of data.
            if (followed.getTotalTextureSize() == inputData->getDataSize() &&
                followed.getMipMapCount() != inputHeader.getMipMapCount())
            {
                inputHeader = followed;
                surfaceListCurrent = false;
            }
        }
        catch (const yoltexlib::YOLException &)
        {
            // A size beyond 32 bits cannot be the working data's: the count stays.
        }
        return chosen;
    }

    // Picks the writer by the extension of fileName. It returns false when the user declines or
    // when writing fails, and it reports the failures itself.
    bool TexViewWindow::writeDocument()
    {
        const FXString extension = FXPath::extension(fileName);
        try
        {
            switch (saveKindOf(extension))
            {
                case ESaveKind::Container:
                {
                    // Asked only of a texture the container takes: a refusal comes first.
                    yoltexlib::CheckTextureFileSave(outputHeader, fileName.text());
                    const FXString flipped = flippedSaveWarning(outputHeader.isFlipped(), extension);
                    // An empty text means there is nothing to warn about, and the question is
                    // skipped.
                    if (!flipped.empty() && ReportMessage(getApp(), EMessageKind::Warning, MBOX_YES_NO, "File Save",
                                                          flipped) != MBOX_CLICKED_YES)
                        return false;
                    writeTextureFile(outputHeader, outputData, fileName);
                    return true;
                }
                case ESaveKind::CHeader: writeHeaderFile(outputHeader, outputData, fileName); return true;
                case ESaveKind::Image:
                {
                    // Only a notice: the save goes on with the top level whatever the chain holds.
                    if (outputHeader.getMipMapCount())
                        ReportMessage(
                            getApp(), EMessageKind::Warning, MBOX_OK, "File Save",
                            FXStringFormat("Saving as .%s will not retain MIP-map levels.", extension.text()));
                    // The encoded output, also while the preview holds the difference.
                    CYOLTextureData decoded;
                    // A pointer, so the usual case writes the preview without copying it.
                    const CYOLTextureData *source = &outputPreview;
                    if (outputPanel->diffMode)
                    {
                        // The preview was overwritten with the difference, so the plain image is
                        // decoded again from the encoded data into a temporary that lives until
                        // the image is written.
                        decodePreview(*utilities, outputHeader, outputData, decoded);
                        source = &decoded;
                    }
                    // Level 0 of the surface on display, whatever level the view shows.
                    return saveLevelImage(outputHeader, *source, 0, surface, fileName);
                }
                case ESaveKind::Other: break;
            }
            // Only unsupported extensions get here; the exception is caught just below and
            // reported like other failures.
            throw yoltexlib::YOLException(FXStringFormat("Can't save files of type .%s", extension.text()).text());
        }
        catch (const yoltexlib::YOLWriteException &e)
        {
            reportError(getApp(), "File Save", couldNotSave(fileName, SaveFailureReason(e.error())));
        }
        catch (const yoltexlib::YOLException &e)
        {
            reportError(getApp(), "File Save", FXStringFormat("Could not save %s:\n %s", fileName.text(), e.what()));
        }
        catch (...)
        {
            reportError(getApp(), "File Save", FXStringFormat("Could not save %s:\n Unknown Error", fileName.text()));
        }
        return false;
    }

    // Saves what the current tab shows: the output for the output and combined tabs, the input
    // otherwise.
    bool TexViewWindow::MipSave()
    {
        const int tab = tabBook->getCurrent();
        return MipSave(mipLevel, surface, tab == kOutputTab || tab == kBothTab ? 1 : 0, nullptr);
    }

    // With a null name the user picks the path and confirms replacing a file. With a given name
    // both steps are skipped, so the caller answers for what is overwritten. A value of 1 for
    // which selects the output preview, and others select the input.
    bool TexViewWindow::MipSave(int level, int surfaceIndex, int which, FXString *name)
    {
        try
        {
            FXString path;
            if (name)
            {
                path = *name;
            }
            else
            {
                if (!SaveImage(path, getApp()))
                    return false;
            }
            const FXString extension = FXPath::extension(path);
            if (imageKindOf(extension) == EImageKind::Other)
            {
                reportError(getApp(), "file save", FXStringFormat("Cannot save files of type %s", extension.text()));
                return false;
            }
            if (!name && !IsRegularSaveTarget(getApp(), path, "File Save"))
                return false;
            if (!name && !ConfirmReplaceOnSaveAs(getApp(), path, FXString::null))
                return false;
            // Takes the preview as it stands, the difference included while that mode is on,
            // unlike writeDocument. The input comes from the display copy, so a wider texture is
            // saved with 8 bits per channel.
            return which == 1 ? saveLevelImage(outputHeader, outputPreview, level, surfaceIndex, path)
                              : saveLevelImage(inputHeader, displayData, level, surfaceIndex, path);
        }
        catch (...)
        {
            reportError(getApp(), "Diff", failureText(kEncounteredError, kEncounteredUnknown));
            return false;
        }
    }

    // Turns one level into pixels and writes them in the format given by the path's extension. The
    // channel check boxes apply, so the image follows the view and not the raw data. A missing
    // level is thrown as an exception to the caller, while memory and write failures are reported
    // here.
    bool TexViewWindow::saveLevelImage(const CYOLTextureHeader &header, const CYOLTextureData &source, int level,
                                       int surfaceIndex, const FXString &path)
    {
        ChannelToggles toggles;
        // A check box can also be in an undetermined state, so only TRUE counts as on.
        toggles.red = channelCheck[0]->getCheck() == TRUE;
        toggles.green = channelCheck[1]->getCheck() == TRUE;
        toggles.blue = channelCheck[2]->getCheck() == TRUE;
        toggles.alpha = channelCheck[3]->getCheck() == TRUE;
        std::vector<FXColor> pixels;
        unsigned int width = 0, height = 0;
        try
        {
            // Negative values are refused before the casts, which would turn -1 into 4294967295.
            if (level < 0 || surfaceIndex < 0 ||
                !levelPixels(header, source, unsigned(surfaceIndex), unsigned(level), toggles, pixels, width, height))
                throw yoltexlib::YOLException("The texture has no such MIP-map level.");
        }
        catch (const std::bad_alloc &)
        {
            reportError(getApp(), "Save MIP-map:", "Could not allocate memory required for image preparation.");
            return false;
        }
        WaitCursor wait(getApp());
        FXString reason;
        if (!writeImageFile(getApp(), path, imageKindOf(FXPath::extension(path)), pixels.data(), width, height, reason))
        {
            // Ended early so that the error message does not appear under a wait cursor.
            wait.end();
            reportError(getApp(), "Save MIP-map:", couldNotSave(path, reason));
            return false;
        }
        return true;
    }

    // Saves the level on display for the six faces in turn, with a file dialog for each. The first
    // cancelled or failed face ends the run, and the faces written before it stay on disk.
    void TexViewWindow::CubeFacesSave()
    {
        // The document's name is shown per face and comes back on every way out.
        struct RestoredName
        {
            FXString &name;
            const FXString kept;
            ~RestoredName() { name = kept; }
        } restored{fileName, fileName};
        try
        {
            // Decided once, so that all faces come from the same side.
            const int which = tabBook->getCurrent() != kInputTab ? 1 : 0;
            for (int face = 0; face < 6; ++face)
            {
                // Built from the kept name, not from fileName, which already carries the previous
                // face's name.
                fileName = cubeFaceFileName(restored.kept, face);
                ReDraw();
                if (!MipSave(mipLevel, face, which, nullptr))
                    break;
            }
        }
        catch (...)
        {
            reportError(getApp(), "Diff", failureText(kEncounteredError, kEncounteredUnknown));
        }
    }

} // namespace texturetool
