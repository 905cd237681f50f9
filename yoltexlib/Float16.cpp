// Half-float conversion; for magnitudes in [2^-14, 65504] the half keeps the top ten mantissa bits.
#include "Float16.h"

#include <cstdint>
#include <cstring>

namespace yoltexlib
{

    float16 float16FromFloat32(float32 f)
    {
        std::uint32_t bits;
        // memcpy reads the bit pattern without breaking the aliasing rules.
        std::memcpy(&bits, &f, sizeof(bits));
        const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
        const std::uint32_t exponent = (bits >> 23) & 0xFFu;
        const std::uint32_t mantissa = bits & 0x7FFFFFu;

        // Cases by biased exponent: 143 stands for 2^16, 113 for 2^-14 and 103 for 2^-24.
        // Subtracting 112 changes the bias from 127 to 15, so 1.0 (exponent 127) gives 15 << 10 =
        // 0x3C00. Below 113 the hidden bit is made explicit and shifted right: exponent 103 shifts
        // by 23 and leaves 1.
        std::uint16_t half;
        if (exponent == 0xFF)
            half = mantissa ? 0x7E00 : 0x7C00; // NaN, infinity
        else if (exponent >= 143)
            half = 0x7BFF; // beyond the largest finite half
        else if (exponent >= 113)
            half = static_cast<std::uint16_t>(((exponent - 112) << 10) | (mantissa >> 13));
        else if (exponent >= 103)
            half = static_cast<std::uint16_t>((0x800000u | mantissa) >> (126 - exponent)); // subnormal half
        else
            half = 0;
        float16 result;
        result.bits = static_cast<std::uint16_t>(sign | half);
        return result;
    }

    float32 float32FromFloat16(float16 h)
    {
        const std::uint32_t sign = std::uint32_t(h.bits & 0x8000u) << 16;
        const std::uint32_t exponent = (h.bits >> 10) & 0x1Fu;
        const std::uint32_t mantissa = h.bits & 0x3FFu;

        std::uint32_t bits;
        if (exponent == 0)
        {
            if (mantissa == 0)
            {
                bits = sign;
            }
            else
            {
                // Normalise the subnormal: value = mantissa * 2^-24.
                std::uint32_t m = mantissa;
                // 113 fits a mantissa with bit 10 set, worth 2^-14. Each shift lowers it by one:
                // mantissa 1 takes ten shifts and ends at 103, which is 2^-24. The loop ends
                // because zero was handled before.
                int e = 113;
                while (!(m & 0x400u))
                {
                    m <<= 1;
                    --e;
                }
                bits = sign | (std::uint32_t(e) << 23) | ((m & 0x3FFu) << 13);
            }
        }
        else if (exponent == 0x1F)
        {
            // Mantissa 0 stays infinity; a NaN keeps its payload bits.
            bits = sign | 0x7F800000u | (mantissa << 13);
        }
        else
        {
            bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
        }
        float32 f;
        std::memcpy(&f, &bits, sizeof(f));
        return f;
    }

} // namespace yoltexlib
