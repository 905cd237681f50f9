// YOLTC block layout: weight tables, colour widening to 5:5:5:4 and the twiddled block order.
#include "DravelBlock.h"

#include <cassert>

#include "YOLTextureUtilities.h"
#include "simutil_util.h"

// Holds the weights and bit layouts of a stored block. The tables give B's share in eighths for
// each modulation code, this one for the standard mode. The two widening functions unpack one
// colour each from the shared colour word, and TwiddleUV tells where a block lies in the level.
const int RepVals0[4] = {0, 3, 5, 8};
// In punch-through mode both middle codes mean an even mix.
const int RepVals1[4] = {0, 4, 4, 8};

static int Widen4(uint32_t f)
{
    // Repeats the top bit at the bottom so that the range's ends are kept: 15 becomes 31, and 8
    // becomes 17.
    return static_cast<int>((f << 1) | (f >> 3));
}

static int Widen3(uint32_t f)
{
    // Same idea for 3 bits: 7 becomes 31 and 4 becomes 18.
    return static_cast<int>((f << 2) | (f >> 1));
}

void DravelWidenColourA(uint32_t ColourWord, int Out[4])
{
    // Bit 15 marks an opaque colour. Blue starts at bit 1 in both layouts because bit 0 is the
    // mode flag.
    if (ColourWord & 0x8000u)
    {
        Out[0] = static_cast<int>((ColourWord >> 10) & 0x1F);
        Out[1] = static_cast<int>((ColourWord >> 5) & 0x1F);
        Out[2] = Widen4((ColourWord >> 1) & 0xF);
        Out[3] = 15;
    }
    else
    {
        Out[0] = Widen4((ColourWord >> 8) & 0xF);
        Out[1] = Widen4((ColourWord >> 4) & 0xF);
        Out[2] = Widen3((ColourWord >> 1) & 0x7);
        // Three alpha bits doubled reach at most 14, so a translucent colour never equals the
        // opaque 15.
        Out[3] = static_cast<int>(((ColourWord >> 12) & 0x7) << 1);
    }
}

void DravelWidenColourB(uint32_t ColourWord, int Out[4])
{
    // B fills the upper half and has no mode flag, so its blue has one bit more than A's.
    const uint32_t c = ColourWord >> 16;
    if (c & 0x8000u)
    {
        Out[0] = static_cast<int>((c >> 10) & 0x1F);
        Out[1] = static_cast<int>((c >> 5) & 0x1F);
        Out[2] = static_cast<int>(c & 0x1F);
        Out[3] = 15;
    }
    else
    {
        Out[0] = Widen4((c >> 8) & 0xF);
        Out[1] = Widen4((c >> 4) & 0xF);
        Out[2] = Widen4(c & 0xF);
        Out[3] = static_cast<int>(((c >> 12) & 0x7) << 1);
    }
}

unsigned TwiddleUV(unsigned YSize, unsigned XSize, unsigned YPos, unsigned XPos)
{
    assert(YPos < YSize);
    assert(XPos < XSize);
    assert(util_number_is_power_2(static_cast<int>(YSize)));
    assert(util_number_is_power_2(static_cast<int>(XSize)));
    // This function takes Y before X, while the library call takes X first.
    return yoltexlib::YOLTextureUtilities::krbx_texture_get_twiddle_position(XSize, YSize, XPos, YPos);
}
