// TexViewWindow: the display copy of a wider working texture, and the document save.
#include "TexViewWindow.h"

#include <cassert>

#include "FailureReport.h"
#include "YOLTextureUtilities.h"

using yoltexlib::CYOLTextureData;
using yoltexlib::YOLTextureUtilities;

namespace texturetool
{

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
        CYOLTextureData display(bytes / channelBytes);
        switch (precision)
        {
            case yoltexlib::ePREC_INT16:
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
        displayData.swap(display);
        displayHeader = inputHeader;
        displayHeader.setPixelType(yoltexlib::ePREC_INT8);
    }

    bool TexViewWindow::SaveTexViewTexture(bool /*saveAs*/)
    {
        // The encoder and the file writers are not part of the tool yet: nothing is written and the document
        // stays modified.
        reportError(getApp(), "File Save", FXStringFormat("Could not save %s", fileName.text()));
        return false;
    }

} // namespace texturetool
