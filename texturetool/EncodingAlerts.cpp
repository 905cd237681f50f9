// The encoding dialog's rules without widgets: alert bits, alert texts and the MIP-map list.
#include "EncodingAlerts.h"

#include "YOLTextureUtilities.h"
#include "etc_conversion.h"

using yoltexlib::PixelType;
using yoltexlib::YOLTextureUtilities;

namespace texturetool
{

    const char *const kstrNoMIPMaps = "Image only - no MIP-map levels";

    namespace
    {
        const char *const kNoTypeText = "Please choose a pixel type.";
        const char *const kIllegalSizeText = "The current texture has incompatible dimensions for\n the chosen pixel "
                                             "type and cannot be encoded.";
        const char *const kYOLTCTooLargeText = "YOLTC textures can have sides of at most 2048 texels: the current\n "
                                               "texture is larger and cannot be encoded in a YOLTC format.";
        const char *const kYOLTCSquareText = "Tarnel enabled devices do not support YOLTC textures\n that are not "
                                             "square.";
        const char *const kSlowETCText = "This quality setting for compression can take a very long time\n to "
                                         "complete on large textures or slower systems.";
        const char *const kAlphaLostText = "The current texture contains alpha information but the chosen\npixel type "
                                           "for encoding does not. Transparency will be lost.";
        const char *const kHintText = "Choose your target API, a pixel type for your texture and the\n number of "
                                      "MIP-map levels you wish to be encoded and hit Encode.";
    } // namespace

    EncodingAlert alertFor(unsigned int bits, PixelType chosen)
    {
        if (bits & kAlertNoType)
            return {kNoTypeText, EAlertIcon::Error, false};
        if (bits & kAlertIllegalSize)
            return {kIllegalSizeText, EAlertIcon::Error, false};
        if (bits & kAlertYOLTCTooLarge)
            return {kYOLTCTooLargeText, EAlertIcon::Error, false};
        if (bits & kAlertYOLTCSquare)
            return {kYOLTCSquareText, EAlertIcon::Warning, true};
        if ((bits & kAlertSlowETC) && chosen == yoltexlib::ePT_ETC_RGB_4BPP)
            return {kSlowETCText, EAlertIcon::Warning, true};
        if (bits & kAlertAlphaLost)
            return {kAlphaLostText, EAlertIcon::Warning, true};
        return {kHintText, EAlertIcon::Hint, true};
    }

    unsigned int sizeAlert(PixelType type, unsigned int width, unsigned int height)
    {
        unsigned int blockWidth = 1, blockHeight = 1;
        YOLTextureUtilities::getFormatMinDims(type, blockWidth, blockHeight);
        const bool yoltc = YOLTextureUtilities::isYOLTC(type);
        const bool yoltcSides =
            !yoltc || (YOLTextureUtilities::isPowerOfTwo(width) && YOLTextureUtilities::isPowerOfTwo(height));
        if (width % blockWidth != 0 || height % blockHeight != 0 || !yoltcSides)
            return kAlertIllegalSize;
        return yoltc && (width > kYOLTCMaxSide || height > kYOLTCMaxSide) ? unsigned(kAlertYOLTCTooLarge) : 0u;
    }

    bool isSlowETCMethod(int method)
    {
        return method != yoltexlib::eETC_FAST && method != yoltexlib::eETC_FAST_PERCEPTUAL;
    }

    MipMapList mipMapListFor(unsigned int width, unsigned int height, int setting)
    {
        MipMapList list;
        if (!YOLTextureUtilities::isPowerOfTwo(width) || !YOLTextureUtilities::isPowerOfTwo(height))
        {
            list.items.push_back("Can't MIP-map");
            return list;
        }
        list.enabled = true;
        list.items.push_back(kstrNoMIPMaps);
        const int levels = int(YOLTextureUtilities::CountMipMaps(width, height));
        if (levels == 0)
            return list; // a 1 x 1 texture: nothing below the top
        for (int level = 1; level < levels; ++level)
            list.items.push_back(std::to_string(level));
        list.items.push_back("All MIP-maps");
        list.current = setting >= 0 && setting < levels ? setting : levels;
        return list;
    }

} // namespace texturetool
