// TexViewWindow: the processing operations of the preprocess and transform dialogs: resizing, expanding to powers
// of two, borders, normal maps, pre-multiplied alpha and coloured MIP levels.
#include "TexViewWindow.h"

#include <algorithm>
#include <memory>

#include "FailureReport.h"
#include "MessageReporter.h"
#include "WaitCursor.h"
#include "YOLTextureUtilities.h"

using yoltexlib::CYOLTextureData;
using yoltexlib::YOLTextureUtilities;

namespace texturetool
{

    namespace
    {
        const unsigned int kLargestPowerOfTwo = 1u << 31;

        // The smallest power of two not below `side` (the largest one for sides above it).
        unsigned int powerOfTwoAtLeast(unsigned int side)
        {
            // For 100 the loop runs 1, 2, 4 and so on up to 128; 64 stays 64, and 0 gives 1.
            unsigned int power = 1;
            // The second condition stops at 2^31. Without it, a side above that would double the
            // power to 0 by overflow, and the loop would never end.
            while (power < side && power < kLargestPowerOfTwo)
                power *= 2;
            return power;
        }
    } // namespace

    // Keeps the kind of chain: none stays none, full stays full, and a partial one keeps its
    // length where it fits. With full lengths of 8 before and 6 after, 8 levels become 6, 3 stay
    // 3, and 7 are cut to 6.
    unsigned int resizedMipCount(const yoltexlib::CYOLTextureHeader &before, unsigned int width, unsigned int height)
    {
        const unsigned int oldFull = YOLTextureUtilities::CountMipMaps(before.getWidth(), before.getHeight());
        const unsigned int newFull = YOLTextureUtilities::CountMipMaps(width, height);
        const unsigned int count = before.getMipMapCount();
        // Tested first, because a texture too small to have any further levels would otherwise
        // pass the next test as a full chain.
        if (count == 0)
            return 0;
        if (count >= oldFull)
            return newFull;
        return std::min(count, newFull);
    }

    void TexViewWindow::resize(unsigned int width, unsigned int height, int mode)
    {
        WaitCursor wait(getApp());
        // Refused before the snapshot is taken, so the earlier undo state survives.
        if (inputHeader.isCubeMap())
        {
            wait.end();
            reportError(getApp(), "Resize", "YOLMipsmith cannot resize cube maps.");
            return;
        }
        if (!saveUndo())
            return;
        try
        {
            // The chain is rebuilt at the new size: taken before the library drops it.
            const unsigned int levels = resizedMipCount(inputHeader, width, height);
            utilities->Resize(inputHeader, *inputData, width, height, mode);
            // Starts at level 0, as the lower levels have to be made from the resized top level.
            doMipmaps(levels, 0);
            // The level on display may no longer exist in a shorter chain.
            mipLevel = std::min(mipLevel, int(inputHeader.getMipMapCount()));
            dataModified();
        }
        catch (...)
        {
            wait.end();
            reportError(getApp(), "Resize",
                        failureText("YOLMipsmith encountered an error whilst processing:\n%s",
                                    "YOLMipsmith encountered an error whilst processing."));
        }
        // Also reached after a failure, since the library or doMipmaps may have changed the
        // texture before the error.
        surfaceListCurrent = false;
        ReDraw();
    }

    // Rounds both sides up to powers of two: 300 x 200 becomes 512 x 256, or 512 x 512 when a
    // square is asked for. Cube maps, the undo snapshot and errors are left to resize.
    void TexViewWindow::doStretch(int mode, bool square)
    {
        unsigned int width = powerOfTwoAtLeast(inputHeader.getWidth());
        unsigned int height = powerOfTwoAtLeast(inputHeader.getHeight());
        if (square)
            width = height = std::max(width, height);
        resize(width, height, mode);
    }

    void TexViewWindow::doBorder(int type)
    {
        if (!saveUndo())
            return;
        utilities->Border(inputHeader, *inputData, type == 1 ? 8u : 4u);
        // Keeps the number of levels and remakes them from the level on display.
        doMipmaps(inputHeader.getMipMapCount(), unsigned(std::max(mipLevel, 0)));
        inputHeader.setBorder(true);
        dataModified();
    }

    // Widens the texture to float if needed, then replaces its pixels with the normal map and
    // remakes the chain from level 0. The snapshot is taken before the widening, so an undo also
    // returns to the old precision.
    void TexViewWindow::doNormalMap(float scale)
    {
        WaitCursor wait(getApp());
        if (!saveUndo())
            return;
        try
        {
            // The normal map is made in 32-bit float; an 8-bit texture keeps its display copy as the 8-bit view.
            const yoltexlib::E_PRECMODE precision = inputHeader.getPrecMode();
            if (precision == yoltexlib::ePREC_INT8)
            {
                auto floatCopy = std::make_unique<CYOLTextureData>(displayData);
                // The conversion changes the header it is given. Working on copies leaves the
                // 8-bit texture and its header intact if it throws.
                yoltexlib::CYOLTextureHeader floatHeader = inputHeader;
                floatCopy->convertToPrecMode(yoltexlib::ePREC_FLOAT32, floatHeader);
                workingData = std::move(floatCopy);
                // Buffer, pointer and header change together once the conversion is done, which
                // keeps inputData in step with the header's precision.
                inputData = workingData.get();
                inputHeader = floatHeader;
            }
            else if (precision != yoltexlib::ePREC_FLOAT32)
            {
                // Integer data of 16 or 32 bits already has its own buffer and is converted in
                // place.
                inputData->convertToPrecMode(yoltexlib::ePREC_FLOAT32, inputHeader);
            }
        }
        catch (...)
        {
            wait.end();
            reportError(getApp(), "Error",
                        failureText("YOLMipsmith couldn't create buffers for the normal map\n%s",
                                    "YOLMipsmith couldn't create buffers for the normal map\nUnknown Error"));
            return;
        }
        utilities->NormalMap(inputHeader, *inputData, scale);
        doMipmaps(inputHeader.getMipMapCount(), 0);
        inputHeader.setNormalMap(1.0f);
        dataModified();
    }

    void TexViewWindow::preMultiplyAlpha()
    {
        if (!saveUndo())
            return;
        try
        {
            utilities->preMultiplyAlpha(inputHeader, *inputData);
            // Inside the try block, so the output is dropped only when the multiplication went
            // through. The chain is not regenerated here.
            dataModified();
        }
        catch (...)
        {
            reportError(getApp(), "Pre-Multiply Alpha",
                        failureText("YOLMipsmith encountered an error whilst processing:\n%s",
                                    "YOLMipsmith encountered an error whilst processing."));
        }
    }

    void TexViewWindow::doColourMipMaps()
    {
        WaitCursor wait(getApp());
        if (!saveUndo())
            return;
        utilities->ColourMipmaps(inputHeader, *inputData, 0);
        // Marks the levels as deliberately coloured; doMipmaps takes the mark off when it rebuilds
        // from the top or removes the chain.
        inputHeader.setFalseMips(true);
        dataModified();
    }

} // namespace texturetool
