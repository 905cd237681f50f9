// TexViewWindow: the difference display, the error measures of the shown level and the statistics window.
#include "TexViewWindow.h"

#include "DocumentGeometry.h"
#include "ErrorsDialog.h"
#include "FailureReport.h"
#include "WaitCursor.h"

namespace texturetool
{

    // Failures are reported here and not rethrown, so onCmdDiff goes on to its repaint either way.
    void TexViewWindow::DoDiff()
    {
        try
        {
            WaitCursor wait(getApp());
            // The decoded output is kept for the measures and the document save while the difference shows.
            if (!plainPreview.getDataSize())
                plainPreview = outputPreview;
            // The preview is overwritten in place, so plainPreview must be filled before this
            // line. The size test above fills it only when empty; without it a second call would
            // replace the kept output with a difference.
            computeDifference(inputHeader, displayData, outputHeader, outputPreview);
        }
        catch (...)
        {
            reportError(
                getApp(), "Texture Save",
                failureText("YOLMipsmith encountered an error:\n %s", "YOLMipsmith encountered an unknown error"));
        }
    }

    long TexViewWindow::onCmdDiff(FXObject *, FXSelector, void *)
    {
        try
        {
            if (diffCheck->getCheck())
            {
                // The flag goes up before DoDiff and the repaint; comparison() tests it when
                // choosing the buffer to measure.
                outputPanel->diffMode = true;
                DoDiff();
            }
            else
            {
                outputPanel->diffMode = false;
                WaitCursor wait(getApp());
                // The difference was written over the preview, so switching back decodes the
                // output again.
                RenewOutputDisplay();
            }
            ReDraw();
        }
        catch (...)
        {
            reportError(
                getApp(), "Diff",
                failureText("YOLMipsmith encountered an error:\n%s", "YOLMipsmith encountered an unknown error."));
        }
        return 1;
    }

    long TexViewWindow::onChgDiffMult(FXObject *, FXSelector, void *)
    {
        FXint low = 0, high = 0;
        diffSlider->getRange(low, high);
        // Only the label changes here. onPaintCanvas reads the slider again and hands the
        // multiplier to the panels, so the stored difference is not computed anew.
        diffCheck->setText(
            FXStringFormat("Difference x %1.1f", double(differenceMultiplier(diffSlider->getValue(), low, high))));
        ReDraw();
        return 1;
    }

    long TexViewWindow::onUpdDiffMult(FXObject *sender, FXSelector, void *)
    {
        // The slider that sent the update message is told to enable or disable itself, so it
        // follows the check button without a call wherever that button changes.
        sender->handle(this, FXSEL(SEL_COMMAND, diffCheck->getCheck() ? ID_ENABLE : ID_DISABLE), nullptr);
        return 1;
    }

    long TexViewWindow::onCmdErrors(FXObject *, FXSelector, void *)
    {
        if (!outputPreview.getDataSize())
            return 1;
        // The pointer is cleared before the new window is built, so a constructor that throws
        // leaves null for ReDraw to test, not a deleted window.
        delete statisticsDialog;
        statisticsDialog = nullptr;
        statisticsDialog = new ErrorsDialog(this);
        statisticsDialog->create();
        statisticsDialog->show(PLACEMENT_OWNER);
        return 1;
    }

    ComparedTextures TexViewWindow::comparison() const
    {
        // Both conditions must hold: in difference mode without a kept copy, the preview itself is
        // compared. Binding a reference copies no texture here.
        const yoltexlib::CYOLTextureData &output =
            outputPanel->diffMode && plainPreview.getDataSize() ? plainPreview : outputPreview;
        // A negative surface or level counts as 0; cast directly, -1 would become the largest
        // unsigned value.
        return ComparedTextures{inputHeader,
                                displayData,
                                outputHeader,
                                output,
                                unsigned(surface < 0 ? 0 : surface),
                                unsigned(mipLevel < 0 ? 0 : mipLevel)};
    }

    void TexViewWindow::getMeanError(float &red, float &green, float &blue, float &alpha, float &all) const
    {
        // The qualifier is needed, here and in the measures below: inside the class the member of
        // the same name hides the free function.
        texturetool::getMeanError(comparison(), red, green, blue, alpha, all);
    }

    void TexViewWindow::getDeviationError(float &red, float &green, float &blue, float &alpha, float &all) const
    {
        texturetool::getDeviationError(comparison(), red, green, blue, alpha, all);
    }

    void TexViewWindow::getSquareError(float &red, float &green, float &blue, float &alpha, float &all) const
    {
        texturetool::getSquareError(comparison(), red, green, blue, alpha, all);
    }

    void TexViewWindow::getDBError(float &red, float &green, float &blue, float &alpha, float &all) const
    {
        texturetool::getDBError(red, green, blue, alpha, all);
    }

    void TexViewWindow::getMaxDiffError(float &red, float &green, float &blue, float &alpha, float &all) const
    {
        texturetool::getMaxDiffError(comparison(), red, green, blue, alpha, all);
    }

    void TexViewWindow::getWeightedSquareError(float &red, float &green, float &blue, float &alpha, float &all) const
    {
        texturetool::getWeightedSquareError(comparison(), red, green, blue, alpha, all);
    }

} // namespace texturetool
