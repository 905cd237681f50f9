// Twiddled (Morton) addressing: bits of y on the even positions, bits of x on the odd ones.
#include <cstdint>

#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    unsigned int YOLTextureUtilities::getTwiddleOffset(unsigned int a, unsigned int b)
    {
        unsigned int uResult = 0;
        for (unsigned int i = 0; i < 16; ++i)
        {
            uResult |= ((b >> i) & 1u) << (2 * i);
            uResult |= ((a >> i) & 1u) << (2 * i + 1);
        }
        return uResult;
    }

    unsigned int YOLTextureUtilities::krbx_texture_get_twiddle_position(unsigned int uWidth, unsigned int uHeight,
                                                                        unsigned int x, unsigned int y)
    {
        if (x >= uWidth || y >= uHeight)
            return 0;
        const std::uint64_t uMin = uWidth < uHeight ? uWidth : uHeight;
        std::uint64_t uResult = 0;
        unsigned int k = 0;
        for (std::uint64_t g = 1; g < uMin; g <<= 1, ++k)
        {
            if (y & g)
                uResult |= std::uint64_t(1) << (2 * k);
            if (x & g)
                uResult |= std::uint64_t(1) << (2 * k + 1);
        }
        // The rest of the longer side's coordinate lies above the interleaved bits.
        const std::uint64_t uLonger = uHeight < uWidth ? x : y;
        if (k < 32)
            uResult |= (uLonger >> k) << (2 * k);
        return static_cast<unsigned int>(uResult);
    }

} // namespace yoltexlib
