// Per-texel conversion of 8-bit working pixels to packed words of bit fields, shared by the KRB, OpenGL
// and OpenVG families: encoding keeps the top bits of a channel, decoding repeats them.
#pragma once

#include <utility>

#include "PF_DirectTranslate.h"
#include "PixelType.h"

namespace yoltexlib
{

    // Widens an n-bit field to 8 bits by repeating its top bits: all zeros give 0, all ones 255.
    inline uint8 widenField(unsigned int uField, unsigned int uBits)
    {
        unsigned int uValue = 0;
        for (int iShift = 8 - int(uBits); iShift > -int(uBits); iShift -= int(uBits))
            uValue |= iShift >= 0 ? uField << iShift : uField >> -iShift;
        return static_cast<uint8>(uValue);
    }

    // Narrows an 8-bit channel to n bits by truncation; a 1-bit field is set by any non-zero value.
    inline unsigned int narrowChannel(uint8 uChannel, unsigned int uBits)
    {
        return uBits == 1 ? (uChannel != 0 ? 1u : 0u) : unsigned(uChannel) >> (8 - uBits);
    }

    // A packed texel of bit fields. Fields come as triples (working channel, bits, lowest bit); a texel
    // without an alpha field decodes alpha as 255, and its encoder ignores alpha.
    template<template<typename, typename> class Level, typename TPacked, int... Fields>
    class PF_PackedFields : public Level<uint8, TPacked>
    {
    public:
        typedef Pixel<uint8> WorkPixel;

        template<typename... Args>
        explicit PF_PackedFields(Args &&...args) : Level<uint8, TPacked>(std::forward<Args>(args)...)
        {
            static_assert(sizeof...(Fields) % 3 == 0, "fields are triples");
        }

        void decodePixel(TPacked *pPacked, WorkPixel *pOut) const override
        {
            const unsigned int uWord = *pPacked;
            *pOut = {0, 0, 0, 255};
            for (unsigned int i = 0; i < sizeof...(Fields); i += 3)
            {
                const unsigned int uBits = unsigned(kFields[i + 1]);
                const unsigned int uField = (uWord >> kFields[i + 2]) & ((1u << uBits) - 1);
                (*pOut)[unsigned(kFields[i])] = widenField(uField, uBits);
            }
        }

        void encodePixel(const WorkPixel *pIn, TPacked *pPacked) const override
        {
            unsigned int uWord = 0;
            for (unsigned int i = 0; i < sizeof...(Fields); i += 3)
                uWord |= narrowChannel((*pIn)[unsigned(kFields[i])], unsigned(kFields[i + 1])) << kFields[i + 2];
            *pPacked = static_cast<TPacked>(uWord);
        }

    private:
        static constexpr int kFields[sizeof...(Fields)] = {Fields...};
    };

    template<template<typename, typename> class Level, typename TPacked, int... Fields>
    constexpr int PF_PackedFields<Level, TPacked, Fields...>::kFields[sizeof...(Fields)];

} // namespace yoltexlib
