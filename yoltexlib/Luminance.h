// Luminance 0.299 R + 0.587 G + 0.114 B with single-precision weights summed in double and truncated;
// the weights add up to slightly more than 1, so every grey maps to itself.
#pragma once

#include <cstddef>

#include "PixelType.h"

namespace yoltexlib
{

    template<typename T>
    inline T luminanceOf(const Pixel<T> &p)
    {
        const double dL = double(0.299f) * p.Red + double(0.587f) * p.Green + double(0.114f) * p.Blue;
        return static_cast<T>(dL);
    }

    // Codecs shared by the luminance formats of several APIs.

    // 16-bit word: luminance in the low byte, alpha in the high byte.
    inline uint16 packLuminanceAlpha88(const Pixel<uint8> &p)
    {
        return static_cast<uint16>(luminanceOf(p) | (p.Alpha << 8));
    }

    inline Pixel<uint8> unpackLuminanceAlpha88(uint16 uPacked)
    {
        const uint8 uLum = static_cast<uint8>(uPacked & 0xFF);
        return {uLum, uLum, uLum, static_cast<uint8>(uPacked >> 8)};
    }

    // Whole level, one luminance byte per texel, row-major. Both return w*h.
    inline unsigned int encodeLuminance8Level(const void *src, void *dst, unsigned int w, unsigned int h)
    {
        const Pixel<uint8> *pIn = static_cast<const Pixel<uint8> *>(src);
        uint8 *pOut = static_cast<uint8 *>(dst);
        const std::size_t n = std::size_t(w) * h;
        for (std::size_t i = 0; i < n; ++i)
            pOut[i] = luminanceOf(pIn[i]);
        return w * h;
    }

    inline unsigned int decodeLuminance8Level(const void *src, void *dst, unsigned int w, unsigned int h)
    {
        const uint8 *pIn = static_cast<const uint8 *>(src);
        Pixel<uint8> *pOut = static_cast<Pixel<uint8> *>(dst);
        const std::size_t n = std::size_t(w) * h;
        for (std::size_t i = 0; i < n; ++i)
            pOut[i] = {pIn[i], pIn[i], pIn[i], 255};
        return w * h;
    }

    // Whole level, eight texels per byte, row-major, first texel in the most significant bit, set when its
    // luminance is 128 or more. The w*h mod 8 last texels are not stored and decode opaque black.
    // Both return floor(w*h/8).
    inline unsigned int encodeMonochromeLevel(const void *src, void *dst, unsigned int w, unsigned int h)
    {
        const Pixel<uint8> *pIn = static_cast<const Pixel<uint8> *>(src);
        uint8 *pOut = static_cast<uint8 *>(dst);
        const std::size_t uBytes = std::size_t(w) * h / 8;
        for (std::size_t k = 0; k < uBytes; ++k)
        {
            uint8 uByte = 0;
            for (unsigned int j = 0; j < 8; ++j)
                if (luminanceOf(pIn[8 * k + j]) >= 128)
                    uByte |= static_cast<uint8>(0x80u >> j);
            pOut[k] = uByte;
        }
        return static_cast<unsigned int>(uBytes);
    }

    inline unsigned int decodeMonochromeLevel(const void *src, void *dst, unsigned int w, unsigned int h)
    {
        const uint8 *pIn = static_cast<const uint8 *>(src);
        Pixel<uint8> *pOut = static_cast<Pixel<uint8> *>(dst);
        const std::size_t n = std::size_t(w) * h;
        const std::size_t uBytes = n / 8;
        for (std::size_t i = 0; i < n; ++i)
        {
            const bool bSet = i < 8 * uBytes && (pIn[i / 8] & (0x80u >> (i % 8))) != 0;
            const uint8 v = bSet ? 255 : 0;
            pOut[i] = {v, v, v, 255};
        }
        return static_cast<unsigned int>(uBytes);
    }

} // namespace yoltexlib
