// The encoding dialog's rules without widgets: the alert bits of a choice, the alert they show, and the
// MIP-map list of a texture.
#pragma once

#include <string>
#include <vector>

#include "PixelType.h"

namespace texturetool
{

    // Alert bits, in order of precedence (the first set one is shown).
    enum EEncodingAlert : unsigned int
    {
        kAlertNoType = 0x200,        // no pixel type is chosen (error)
        kAlertIllegalSize = 0x100,   // the texture's size cannot be encoded in the chosen type (error)
        kAlertYOLTCTooLarge = 0x400, // a YOLTC type for a side beyond kYOLTCMaxSide (error)
        kAlertYOLTCSquare = 0x008,   // a YOLTC type for a texture that is not square (warning)
        kAlertSlowETC = 0x001,       // ETC with a slow method (warning)
        kAlertAlphaLost = 0x010      // the texture has alpha and the chosen type has none (warning)
    };

    // What the alert line shows.
    enum class EAlertIcon
    {
        Error,
        Warning,
        Hint // the shared 16-pixel icon kHintIcon
    };
    struct EncodingAlert
    {
        std::string text;
        EAlertIcon icon;
        bool encodeEnabled; // errors disable the Encode button, warnings and the hint do not
    };

    const int kHintIcon = 43;

    // The longest side the YOLTC compressor and its decoder take.
    const unsigned int kYOLTCMaxSide = 2048;

    // The alert line for the bits and a texture of width x height (a cube map when `cubeMap`); the slow-ETC
    // warning counts only while `chosen` is the ETC type. The illegal-size error goes on to name the sides
    // `chosen` needs, the texture's and the way out (wayOutText); so does the error of YOLTC sides beyond the
    // limit.
    EncodingAlert alertFor(unsigned int bits, yoltexlib::PixelType chosen, unsigned int width, unsigned int height,
                           bool cubeMap = false);

    // Every text the alert line can show for a texture of width x height in a dialog that offers `types`: the
    // alert line is laid out for the largest of them.
    std::vector<std::string> alertTextsFor(const std::vector<yoltexlib::PixelType> &types, unsigned int width,
                                           unsigned int height, bool cubeMap);

    // The sides a pixel type takes: multiples of its minimum block, and for a YOLTC type powers of two of at most
    // kYOLTCMaxSide.
    struct SideRule
    {
        unsigned int blockWidth = 1, blockHeight = 1;
        bool powerOfTwo = false;
        unsigned int maxSide = 0; // 0: no limit

        bool takes(unsigned int width, unsigned int height) const;
    };
    SideRule sideRuleFor(yoltexlib::PixelType type);

    // The sides a texture of width x height is advised to take for `type`: the nearest powers of two the type
    // takes, each side on its own (a tie to the larger; powers of two keep it MIP-mappable). Expand to Power of
    // 2 (each side to the next power of two) is offered for a texture with a side that is no power of two, and
    // advised when it gives these sides.
    struct SizeAdvice
    {
        unsigned int width = 0, height = 0; // 0 x 0 when no power of two is a multiple of the type's block
        unsigned int expandedWidth = 0, expandedHeight = 0;
        bool expandable = false; // Expand to Power of 2 is offered
        bool expand = false;     // and gives width x height
    };
    SizeAdvice sizeAdviceFor(yoltexlib::PixelType type, unsigned int width, unsigned int height);

    // The way out of a size `type` does not take, by the one rule of sizeAdviceFor: "Preprocess, Expand to Power
    // of 2 makes it W x H." when that gives the advised sides; else "Transform, Resize to W x H, the nearest powers
    // of two it takes", and where Expand is offered, on a line of its own what it gives and why that would not do
    // (beyond the type's limit, sides the type does not take either, or how many more texels); for a cube map,
    // which neither changes, "Compose Cube Map again from faces of W x H, ...". "Transform, Resize gives it other
    // sides." for a type without such powers of two.
    std::string wayOutText(yoltexlib::PixelType type, unsigned int width, unsigned int height, bool cubeMap);

    // Bit kAlertIllegalSize for `type` at width x height: sides its SideRule does not take, its limit aside;
    // else kAlertYOLTCTooLarge for a side beyond its limit (kYOLTCMaxSide of a YOLTC type); 0 otherwise.
    unsigned int sizeAlert(yoltexlib::PixelType type, unsigned int width, unsigned int height);

    // True for the ETC methods that take long: every one but "Fast" (0) and "Fast Perceptual" (3).
    bool isSlowETCMethod(int method);

    // The MIP-map list: its items and the current one. A texture whose sides are both powers of two lists
    // "Image only - no MIP-map levels", "1" to "n - 1" and "All MIP-maps" (n = the levels below the top that
    // its chain has, item i meaning i levels); the current item is `setting` when it is 0 to n - 1 and n
    // otherwise (-1 stands for all). A 1 x 1 texture has no levels to offer: only the first item. Any other
    // texture lists only "Can't MIP-map" and is not MIP-mapped (`enabled` false, item 0).
    struct MipMapList
    {
        std::vector<std::string> items;
        int current = 0;
        bool enabled = false;
    };
    MipMapList mipMapListFor(unsigned int width, unsigned int height, int setting);

    extern const char *const kstrNoMIPMaps;

} // namespace texturetool
