// The encoding dialog's rules without widgets: alert bits, alert texts and the MIP-map list.
#include "EncodingAlerts.h"

#include "PixelFormat.h"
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

    namespace
    {
        unsigned int nextPowerOfTwo(unsigned int side)
        {
            unsigned int power = 1;
            while (power < side && power <= (~0u >> 1))
                power <<= 1;
            return power;
        }

        // "sides that are multiples of 4", "sides that are powers of two of at least 8", ...
        std::string sidesNeeded(const SideRule &rule)
        {
            const std::string width = std::to_string(rule.blockWidth), height = std::to_string(rule.blockHeight);
            std::vector<std::string> parts;
            if (rule.powerOfTwo)
            {
                if (rule.blockWidth == rule.blockHeight)
                    return "sides that are powers of two" + (rule.blockWidth > 1 ? " of at least " + width : "");
                parts.push_back("sides that are powers of two");
                if (rule.blockWidth > 1)
                    parts.push_back("a width of at least " + width);
                if (rule.blockHeight > 1)
                    parts.push_back("a height of at least " + height);
            }
            else
            {
                if (rule.blockWidth == rule.blockHeight)
                    return "sides that are multiples of " + width;
                if (rule.blockWidth > 1)
                    parts.push_back("a width that is a multiple of " + width);
                if (rule.blockHeight > 1)
                    parts.push_back("a height that is a multiple of " + height);
            }
            std::string text;
            for (size_t i = 0; i < parts.size(); ++i)
                text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
            return text;
        }

        // The illegal-size error: the system's line, then what the type needs and the way to it.
        std::string illegalSizeText(PixelType chosen, unsigned int width, unsigned int height)
        {
            const SideRule rule = sideRuleFor(chosen);
            const yoltexlib::PixelFormat *format = YOLTextureUtilities::getPointer()->findPixelFormat(chosen);
            const std::string type = format ? format->getName().c_str() : "The chosen pixel type";
            const unsigned int expandedWidth = nextPowerOfTwo(width), expandedHeight = nextPowerOfTwo(height);
            const std::string wayOut = sizeAlert(chosen, expandedWidth, expandedHeight) == 0
                                           ? "Preprocess, Expand to Power of 2 makes it " +
                                                 std::to_string(expandedWidth) + " x " +
                                                 std::to_string(expandedHeight) + "."
                                           : "Transform, Resize gives it other sides.";
            return std::string(kIllegalSizeText) + "\n " + type + " needs " + sidesNeeded(rule) +
                   ";\n this texture is " + std::to_string(width) + " x " + std::to_string(height) + ". " + wayOut;
        }
    } // namespace

    EncodingAlert alertFor(unsigned int bits, PixelType chosen, unsigned int width, unsigned int height)
    {
        if (bits & kAlertNoType)
            return {kNoTypeText, EAlertIcon::Error, false};
        if (bits & kAlertIllegalSize)
            return {illegalSizeText(chosen, width, height), EAlertIcon::Error, false};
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

    bool SideRule::takes(unsigned int width, unsigned int height) const
    {
        return width % blockWidth == 0 && height % blockHeight == 0 &&
               (!powerOfTwo || (YOLTextureUtilities::isPowerOfTwo(width) && YOLTextureUtilities::isPowerOfTwo(height)));
    }

    SideRule sideRuleFor(PixelType type)
    {
        SideRule rule;
        YOLTextureUtilities::getFormatMinDims(type, rule.blockWidth, rule.blockHeight);
        rule.powerOfTwo = YOLTextureUtilities::isYOLTC(type);
        return rule;
    }

    unsigned int sizeAlert(PixelType type, unsigned int width, unsigned int height)
    {
        if (!sideRuleFor(type).takes(width, height))
            return kAlertIllegalSize;
        const bool yoltc = YOLTextureUtilities::isYOLTC(type);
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
