// The encoding dialog's rules without widgets: alert bits, alert texts and the MIP-map list.
#include "EncodingAlerts.h"

#include <algorithm>
#include <cmath>

#include "PixelFormat.h"
#include "YOLTextureUtilities.h"
#include "etc_conversion.h"

using yoltexlib::PixelType;
using yoltexlib::YOLTextureUtilities;

namespace texturetool
{

    // Decides without widgets what the encoding dialog says about a pixel type and a texture size.
    // sideRuleFor states which sides a type takes, sizeAlert turns a misfit into an alert bit, and
    // alertFor picks the most important set bit and builds its text. For size errors that text
    // ends with wayOutText, which rests on the sides found by sizeAdviceFor. alertTextsFor runs
    // the same path for every offered type, so the dialog can reserve room beforehand.
    // mipMapListFor stands apart and relies only on the texture's sides and a stored setting.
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
        // The smallest power of two not below `side`: 300 gives 512, 256 stays 256, and 0 gives 1.
        unsigned int nextPowerOfTwo(unsigned int side)
        {
            unsigned int power = 1;
            // The second test stops at the highest bit. One more shift would make power 0, which
            // is below any side, and the loop would never end.
            while (power < side && power <= (~0u >> 1))
                power <<= 1;
            return power;
        }

        // The power of two nearest `side` (a tie to the larger) from `least` on, at most `most`; 0 when no
        // power of two there is a multiple of `block`.
        unsigned int nearestPowerOfTwo(unsigned int side, unsigned int block, unsigned int least, unsigned int most)
        {
            unsigned int best = 0;
            // With `most` at the largest unsigned value the bound alone never ends the loop; the
            // shift past the top bit makes power 0 and does.
            for (unsigned int power = 1; power != 0 && power <= most; power <<= 1)
            {
                // For a block of 6 nothing gets past this test, because no power of two is a
                // multiple of 6, and the result stays 0.
                if (power < least || power % block != 0)
                    continue;
                // The smaller is taken from the larger, since an unsigned difference must not go
                // below 0.
                const unsigned int distance = power > side ? power - side : side - power;
                const unsigned int bestDistance = best > side ? best - side : side - best;
                // Powers come in rising order, so <= hands a tie to the larger: 48 is 16 away from
                // both 32 and 64 and gives 64. The test for 0 accepts the first candidate at any
                // distance.
                if (best == 0 || distance <= bestDistance)
                    best = power;
            }
            return best;
        }

        std::string sides(unsigned int width, unsigned int height)
        {
            return std::to_string(width) + " x " + std::to_string(height);
        }

        // "sides that are multiples of 4", "sides that are powers of two from 8 to 2048", ...
        std::string sidesNeeded(const SideRule &rule)
        {
            const std::string width = std::to_string(rule.blockWidth), height = std::to_string(rule.blockHeight);
            std::vector<std::string> parts;
            if (rule.powerOfTwo && rule.maxSide)
            {
                const std::string most = std::to_string(rule.maxSide);
                // The block side serves as the lower bound in the text: the powers of two that are
                // multiples of 8 are just those from 8 up.
                if (rule.blockWidth == rule.blockHeight)
                    return "sides that are powers of two from " + width + " to " + most;
                return "sides that are powers of two from " + width + " to " + most + " wide and from " + height +
                       " to " + most + " high";
            }
            if (rule.powerOfTwo)
            {
                if (rule.blockWidth == rule.blockHeight)
                    return "sides that are powers of two" + (rule.blockWidth > 1 ? " of at least " + width : "");
                // Width and height differ from here on, so each gets its own part, and a side of 1
                // is left out because it demands nothing.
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
            // The last part is joined with "and", those between with a comma: "A, B and C".
            for (size_t i = 0; i < parts.size(); ++i)
                text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
            return text;
        }

        std::string typeName(PixelType type)
        {
            const yoltexlib::PixelFormat *format = YOLTextureUtilities::getPointer()->findPixelFormat(type);
            // Both branches are C strings so that the conditional has one type; the returned
            // std::string holds its own copy.
            return format ? format->getName().c_str() : "The chosen pixel type";
        }
    } // namespace

    SizeAdvice sizeAdviceFor(PixelType type, unsigned int width, unsigned int height)
    {
        // The default advice of 0 x 0 tells wayOutText that there is nothing to suggest. It also
        // keeps a zero texel count away from the percentage there.
        if (width == 0 || height == 0)
            return {};
        const SideRule rule = sideRuleFor(type);
        // A maxSide of 0 means no limit, but nearestPowerOfTwo needs a real upper bound.
        const unsigned int most = rule.maxSide ? rule.maxSide : ~0u;
        SizeAdvice advice;
        // Each side is rounded on its own, so the advised shape can have other proportions than
        // the texture.
        advice.width = nearestPowerOfTwo(width, rule.blockWidth, rule.blockWidth, most);
        advice.height = nearestPowerOfTwo(height, rule.blockHeight, rule.blockHeight, most);
        if (advice.width == 0 || advice.height == 0)
            return {}; // a block that no power of two is a multiple of: no type of the library has one
        advice.expandable = !YOLTextureUtilities::isPowerOfTwo(width) || !YOLTextureUtilities::isPowerOfTwo(height);
        advice.expandedWidth = nextPowerOfTwo(width);
        advice.expandedHeight = nextPowerOfTwo(height);
        // With a 4 x 4 block and no limit, 500 x 500 has 512 x 512 as both its nearest and its
        // next powers, so Expand is advised. For 300 x 300 the nearest is 256 but the next is 512,
        // so it is not.
        advice.expand =
            advice.expandable && advice.expandedWidth == advice.width && advice.expandedHeight == advice.height;
        return advice;
    }

    std::string wayOutText(PixelType type, unsigned int width, unsigned int height, bool cubeMap)
    {
        const SizeAdvice advice = sizeAdviceFor(type, width, height);
        // Width and height of the advice are either both 0 or both set, so testing one is enough.
        if (advice.width == 0)
            return "Transform, Resize gives it other sides.";
        const std::string target = sides(advice.width, advice.height);
        // Comes before the Expand and Resize texts because neither of those works on a cube map.
        if (cubeMap)
            return "Compose Cube Map again from faces of " + target + ", the nearest powers of two it takes.";
        if (advice.expand)
            return "Preprocess, Expand to Power of 2 makes it " + target + ".";
        const std::string text = "Transform, Resize to " + target + ", the nearest powers of two it takes";
        // Both sides are powers of two already, so Expand would change nothing and is not
        // mentioned.
        if (!advice.expandable)
            return text + ".";
        const std::string expand =
            text + ";\n Expand to Power of 2 gives " + sides(advice.expandedWidth, advice.expandedHeight) + ", ";
        const SideRule rule = sideRuleFor(type);
        // Tested before takes(), which refuses sides over the limit as well and would lead to the
        // less exact text below.
        if (rule.maxSide && (advice.expandedWidth > rule.maxSide || advice.expandedHeight > rule.maxSide))
            return expand + "beyond the limit of " + std::to_string(rule.maxSide) + ".";
        if (!rule.takes(advice.expandedWidth, advice.expandedHeight))
            return expand + "which it does not take either.";
        // Counted in double so that the products cannot overflow. 300 x 300 is 90000 texels and
        // expands to 512 x 512, or 262144, which is reported as 191% more.
        const double texels = double(width) * height,
                     expandedTexels = double(advice.expandedWidth) * advice.expandedHeight;
        return expand + std::to_string(std::lround((expandedTexels - texels) * 100.0 / texels)) + "% more texels.";
    }

    namespace
    {
        // The illegal-size error: the system's line, then what the type needs and the way to it.
        std::string illegalSizeText(PixelType chosen, unsigned int width, unsigned int height, bool cubeMap)
        {
            return std::string(kIllegalSizeText) + "\n " + typeName(chosen) + " needs " +
                   sidesNeeded(sideRuleFor(chosen)) + ";\n this texture is " + sides(width, height) + ". " +
                   wayOutText(chosen, width, height, cubeMap);
        }
    } // namespace

    EncodingAlert alertFor(unsigned int bits, PixelType chosen, unsigned int width, unsigned int height, bool cubeMap)
    {
        // The order of these tests is the precedence, not the value of the bits: 0x200 is tested
        // before 0x100, and 0x400 only after both. A new alert has to be put in at its rank.
        if (bits & kAlertNoType)
            return {kNoTypeText, EAlertIcon::Error, false};
        if (bits & kAlertIllegalSize)
            return {illegalSizeText(chosen, width, height, cubeMap), EAlertIcon::Error, false};
        if (bits & kAlertYOLTCTooLarge)
            return {std::string(kYOLTCTooLargeText) + "\n " + wayOutText(chosen, width, height, cubeMap),
                    EAlertIcon::Error, false};
        if (bits & kAlertYOLTCSquare)
            return {kYOLTCSquareText, EAlertIcon::Warning, true};
        // The type is tested along with the bit, so a slow-ETC bit with another type falls through
        // to the alpha warning or the hint.
        if ((bits & kAlertSlowETC) && chosen == yoltexlib::ePT_ETC_RGB_4BPP)
            return {kSlowETCText, EAlertIcon::Warning, true};
        if (bits & kAlertAlphaLost)
            return {kAlphaLostText, EAlertIcon::Warning, true};
        return {kHintText, EAlertIcon::Hint, true};
    }

    std::vector<std::string> alertTextsFor(const std::vector<PixelType> &types, unsigned int width, unsigned int height,
                                           bool cubeMap)
    {
        std::vector<std::string> texts;
        // One bit at a time, since alertFor shows only the first one set. These texts do not
        // depend on the type, so none is given; 0 stands for the hint.
        for (unsigned int bits : {unsigned(kAlertNoType), unsigned(kAlertYOLTCSquare), unsigned(kAlertAlphaLost), 0u})
            texts.push_back(alertFor(bits, yoltexlib::ePT_NONE, width, height).text);
        // Needs the ETC type, without which alertFor would give the hint again.
        texts.push_back(alertFor(kAlertSlowETC, yoltexlib::ePT_ETC_RGB_4BPP, width, height).text);
        // Size errors name the type and its sides, so each type can have a text of its own. A type
        // that takes this size gives 0 and adds nothing.
        for (PixelType type : types)
            if (const unsigned int bits = sizeAlert(type, width, height))
                texts.push_back(alertFor(bits, type, width, height, cubeMap).text);
        // std::unique drops only equal neighbours, so the texts must be sorted first.
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        return texts;
    }

    bool SideRule::takes(unsigned int width, unsigned int height) const
    {
        // The block sides must not be 0, as they are divisors here; SideRule starts them at 1.
        return width % blockWidth == 0 && height % blockHeight == 0 &&
               (!powerOfTwo ||
                (YOLTextureUtilities::isPowerOfTwo(width) && YOLTextureUtilities::isPowerOfTwo(height))) &&
               (maxSide == 0 || (width <= maxSide && height <= maxSide));
    }

    SideRule sideRuleFor(PixelType type)
    {
        SideRule rule;
        YOLTextureUtilities::getFormatMinDims(type, rule.blockWidth, rule.blockHeight);
        rule.powerOfTwo = YOLTextureUtilities::isYOLTC(type);
        // Only YOLTC types have a limit; 0 switches the test off in takes().
        rule.maxSide = rule.powerOfTwo ? kYOLTCMaxSide : 0;
        return rule;
    }

    unsigned int sizeAlert(PixelType type, unsigned int width, unsigned int height)
    {
        SideRule rule = sideRuleFor(type);
        const unsigned int most = rule.maxSide;
        // The limit is lifted from this copy of the rule so that takes() judges only the blocks
        // and the powers of two. For a YOLTC type 4096 x 4096 is then reported as too large, while
        // 3000 x 3000 is an illegal size although it is over the limit too.
        rule.maxSide = 0;
        if (!rule.takes(width, height))
            return kAlertIllegalSize;
        return most && (width > most || height > most) ? unsigned(kAlertYOLTCTooLarge) : 0u;
    }

    bool isSlowETCMethod(int method)
    {
        return method != yoltexlib::eETC_FAST && method != yoltexlib::eETC_FAST_PERCEPTUAL;
    }

    MipMapList mipMapListFor(unsigned int width, unsigned int height, int setting)
    {
        MipMapList list;
        // Both sides have to be powers of two; the list returned here keeps its defaults, disabled
        // with item 0 current.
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
        // An item's index is its number of levels, and EncodingDialog::getMipMapCount relies on
        // that. An 8 x 8 texture has 3 levels below the top, so the items are the image only, "1",
        // "2" and "All MIP-maps" at index 3.
        for (int level = 1; level < levels; ++level)
            list.items.push_back(std::to_string(level));
        list.items.push_back("All MIP-maps");
        // A setting from a larger texture also ends up on all levels: 5 with 3 levels gives item
        // 3.
        list.current = setting >= 0 && setting < levels ? setting : levels;
        return list;
    }

} // namespace texturetool
