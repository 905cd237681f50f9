// TexViewWindow: what the document shows: painting the views, zoom, panning, tabs and the texel read-out.
#include "TexViewWindow.h"

#include <algorithm>
#include <cstdint>

#include "DisplayLayout.h"
#include "DocumentGeometry.h"
#include "FailureReport.h"

namespace texturetool
{

    namespace
    {
        // The paint and display failures' texts.
        const char *const kPaintFailed = "YOLMipsmith encountered an error:\n %s";
        const char *const kPaintFailedUnknown = "YOLMipsmith encountered an unknown error.";
    } // namespace

    void TexViewWindow::ReDraw()
    {
        // handle() runs synchronously, so the panels are painted before the dialogs below are
        // refreshed. No event is passed, which works because onPaintCanvas ignores its arguments.
        handle(this, FXSEL(SEL_PAINT, ID_CANVAS), nullptr);
        if (propertiesDialog)
            propertiesDialog->handle(this, FXSEL(SEL_COMMAND, FXWindow::ID_UPDATE), nullptr);
        if (statisticsDialog)
        {
            // The statistics window lives only while there is an output to compare.
            if (outputPreview.getDataSize())
            {
                statisticsDialog->handle(this, FXSEL(SEL_COMMAND, FXWindow::ID_UPDATE), nullptr);
            }
            else
            {
                // Deleting the window and clearing the pointer together keeps the next ReDraw from
                // calling a dead window, and lets onCmdErrors and later code test the pointer for
                // null.
                delete statisticsDialog;
                statisticsDialog = nullptr;
            }
        }
    }

    long TexViewWindow::onRepaintCanvas(FXObject *, FXSelector, void *)
    {
        ReDraw();
        return 1;
    }

    int TexViewWindow::getDisplayMode() const
    {
        // The mode hangs on the exact item text, so a renamed item in the selector would fall
        // through to the single view.
        const FXString text = displayCombo->getText();
        if (text == "Tiled")
            return eViewTiled;
        if (text == "3D Preview")
            return eViewCube;
        return eViewSingle;
    }

    // Takes its whole state from the widgets at each paint: zoom label, difference multiplier,
    // channel buttons, display mode and tab. A handler therefore only has to change a widget and
    // call ReDraw.
    long TexViewWindow::onPaintCanvas(FXObject *, FXSelector, void *)
    {
        try
        {
            zoomLabel->setText(FXStringFormat("Zoom: %1.2f : 1", double(zoomOfSlider(zoomSlider->getValue()))));
            FXint low = 0, high = 0;
            diffSlider->getRange(low, high);
            const float multiplier = differenceMultiplier(diffSlider->getValue(), low, high);
            bool shown[kChannels];
            // A FOX check button can also be in the MAYBE state; comparing with TRUE counts that
            // as off.
            for (int channel = 0; channel < kChannels; ++channel)
                shown[channel] = channelCheck[channel]->getCheck() == TRUE;
            const unsigned int mode = unsigned(getDisplayMode());
            const int tab = tabBook->getCurrent();
            for (ViewPanel *panel : {inputPanel, outputPanel})
            {
                // The input panel is skipped only on the output tab and the output panel only on
                // the input tab, so with kBothTab both conditions are true and both panels are
                // painted.
                const bool current = panel == inputPanel ? tab != kOutputTab : tab != kInputTab;
                if (current)
                    panel->Paint(mode, unsigned(mipLevel), unsigned(surface), shown[0], shown[1], shown[2], shown[3],
                                 multiplier);
            }
        }
        catch (...)
        {
            reportError(getApp(), "Texture Save", failureText(kPaintFailed, kPaintFailedUnknown));
        }
        return 1;
    }

    void TexViewWindow::setPanelZoom(float zoom)
    {
        // Both panels get the same zoom, even one that is not on the current tab, so a tab change
        // needs no zoom update. Repainting is left to the caller.
        inputPanel->zoom = zoom;
        outputPanel->zoom = zoom;
    }

    long TexViewWindow::onCmdZoom(FXObject *, FXSelector, void *)
    {
        const int value = zoomSlider->getValue();
        // Repeated slider messages for the position already applied end here, without a repaint.
        if (value == lastZoom)
            return 1;
        const int snapped = snappedZoomSlider(value);
        // The snapped value is remembered, not the raw one, because it is what the slider is set
        // to next and so what an unchanged slider reports.
        lastZoom = snapped;
        zoomSlider->setValue(snapped);
        setPanelZoom(zoomOfSlider(snapped));
        ReDraw();
        return 1;
    }

    long TexViewWindow::onMwheelCanvas(FXObject *, FXSelector, void *ptr)
    {
        const FXEvent *event = static_cast<const FXEvent *>(ptr);
        try
        {
            FXint low = 0, high = 0;
            zoomSlider->getRange(low, high);
            const int value = zoomSlider->getValue();
            // The sign of the event code gives the wheel direction. A last step that would pass
            // the end of the range is cut to the end; at the end itself the slider stays put.
            if (event->code > 0 && value < high)
                zoomSlider->setValue(std::min(value + kZoomSliderStep, high));
            else if (event->code < 0 && value > low)
                zoomSlider->setValue(std::max(value - kZoomSliderStep, low));
            setPanelZoom(wheelZoomOfSlider(zoomSlider->getValue()));
            ReDraw();
        }
        catch (...)
        {
            reportError(getApp(), "Zoom", failureText(kPaintFailed, kPaintFailedUnknown));
        }
        return 1;
    }

    // There is one panel per side, shared by the tabs, so a tab change moves the panels to the
    // frames of the new tab. From "Both" to "Output", for example, outputPanel goes from
    // bothRightFrame to outputFrame while inputPanel stays where it is. The window is fitted after
    // the move and painted last.
    long TexViewWindow::onCmdTabChange(FXObject *, FXSelector, void *)
    {
        handle(this, FXSEL(SEL_FOCUS_SELF, 0), nullptr);
        switch (tabBook->getCurrent())
        {
            case kOutputTab:
                if (outputPanel->getParent() != outputFrame)
                    outputPanel->reparent(outputFrame);
                FitWidth1Up();
                break;
            case kBothTab:
                if (inputPanel->getParent() != bothLeftFrame)
                    inputPanel->reparent(bothLeftFrame);
                if (outputPanel->getParent() != bothRightFrame)
                    outputPanel->reparent(bothRightFrame);
                FitWidth2Up();
                break;
            default:
                // Any index other than the three known tabs is turned into the input tab, so the
                // selected tab agrees with the panel placed below.
                if (tabBook->getCurrent() != kInputTab)
                    tabBook->setCurrent(kInputTab);
                if (inputPanel->getParent() != inputFrame)
                    inputPanel->reparent(inputFrame);
                FitWidth1Up();
                break;
        }
        ReDraw();
        return 1;
    }

    long TexViewWindow::onGrabCanvas(FXObject *sender, FXSelector, void *)
    {
        grabbed = true;
        // The class is checked before the cast because the sender arrives as a plain FXObject and
        // may be null. Each grab is matched by the ungrab in onReleaseCanvas.
        if (sender && sender->isMemberOf(FXMETACLASS(FXWindow)))
            static_cast<FXWindow *>(sender)->grab(); // the drag cursor while the button is down
        return 1;
    }

    long TexViewWindow::onReleaseCanvas(FXObject *sender, FXSelector, void *)
    {
        grabbed = false;
        if (sender && sender->isMemberOf(FXMETACLASS(FXWindow)))
            static_cast<FXWindow *>(sender)->ungrab();
        return 1;
    }

    // With the button down, motion pans and returns early, leaving the read-out as it was;
    // otherwise it looks up the texel under the pointer.
    long TexViewWindow::onMotionCanvas(FXObject *sender, FXSelector, void *ptr)
    {
        const FXEvent *event = static_cast<const FXEvent *>(ptr);
        if (grabbed)
        {
            // Both views pan together, so they stay aligned.
            for (ViewPanel *panel : {inputPanel, outputPanel})
            {
                // The offset moves against the pointer: going from x 100 to 110 adds 100 - 110 =
                // -10 to offsetX.
                panel->offsetX += event->last_x - event->win_x;
                panel->offsetY += event->last_y - event->win_y;
            }
            ReDraw();
            return 1;
        }
        try
        {
            // Any sender but the output panel is treated as the input panel. The choice affects
            // only which offsets are used; the level size comes from the input header for both.
            const ViewPanel *panel = sender == outputPanel ? outputPanel : inputPanel;
            const unsigned int level = unsigned(std::max(mipLevel, 0));
            const unsigned int width = displayLevelSide(inputHeader.getWidth(), level);
            const unsigned int height = displayLevelSide(inputHeader.getHeight(), level);
            unsigned int x = 0, y = 0;
            // x and y are used only when this returns true; off the texture the read-out is
            // emptied.
            if (texelUnderPointer(unsigned(getDisplayMode()), event->win_x, event->win_y,
                                  zoomOfSlider(zoomSlider->getValue()), panel->offsetX, panel->offsetY, width, height,
                                  x, y))
                fillChannelValueBoxes(int(x), int(y), int(width), int(height));
            else
                clearChannelValueBoxes();
        }
        catch (...)
        {
            reportError(getApp(), "Texture Display", failureText(kPaintFailed, kPaintFailedUnknown));
        }
        return 1;
    }

    // Shows one texel position in both buffers. The input texel decides: without it everything is
    // cleared, while a missing output texel only leaves the output boxes empty.
    void TexViewWindow::fillChannelValueBoxes(int x, int y, int width, int /*height*/)
    {
        // Each buffer's texel is located through its own header; a texel a buffer lacks shows nothing.
        const auto texelOf = [&](const yoltexlib::CYOLTextureHeader &header,
                                 const yoltexlib::CYOLTextureData &data) -> const std::uint8_t *
        {
            DisplayLevel level;
            // The order of the tests matters: negative values are rejected before the casts to
            // unsigned, and findDisplayLevel must succeed before the level's width and height are
            // read.
            if (x < 0 || y < 0 || mipLevel < 0 || surface < 0 || !data.getData() ||
                !findDisplayLevel(header, unsigned(surface), unsigned(mipLevel), data.getDataSize(), level) ||
                unsigned(x) >= level.width || unsigned(y) >= level.height)
                return nullptr;
            // The level offset counts texels, not bytes, so the multiplication comes last. With
            // offset 1000 and width 64, texel (3, 2) is number 1000 + 2 * 64 + 3 = 1131. Widening
            // y first keeps the product from being computed in 32 bits on 64-bit builds.
            return data.getData() + (level.offset + std::size_t(y) * level.width + unsigned(x)) * kDisplayTexelBytes;
        };
        const std::uint8_t *input = width > 0 ? texelOf(inputHeader, displayData) : nullptr;
        if (!input)
            return clearChannelValueBoxes();
        // This reads outputPreview and not plainPreview, so while the difference is shown the
        // output boxes give the unscaled difference.
        const std::uint8_t *output = outputPreview.getDataSize() ? texelOf(outputHeader, outputPreview) : nullptr;

        const int tab = tabBook->getCurrent();
        const bool showInput = tab == kInputTab || tab == kBothTab;
        const bool showOutput = (tab == kOutputTab || tab == kBothTab) && output;
        for (int channel = 0; channel < kChannels; ++channel)
        {
            // The boxes of a side that the current tab does not show are emptied, so no value from
            // an earlier tab remains.
            valueBox[channel][kInputValue]->setText(showInput ? FXStringFormat("%u", unsigned(input[channel]))
                                                              : FXString::null);
            valueBox[channel][kOutputValue]->setText(showOutput ? FXStringFormat("%u", unsigned(output[channel]))
                                                                : FXString::null);
        }
        posLabel->setText(FXStringFormat("Pos: (%i,%i)", x, y));
        // clearChannelValueBoxes hides the label, so it has to be shown again once there is a
        // position.
        posLabel->show();
    }

    void TexViewWindow::clearChannelValueBoxes()
    {
        posLabel->hide();
        for (int channel = 0; channel < kChannels; ++channel)
            for (int side : {kInputValue, kOutputValue})
                valueBox[channel][side]->setText(FXString::null);
    }

} // namespace texturetool
