// KRB pixel formats (PixelType 0 to 11): per-texel 16/24/32-bit layouts that may be twiddled, the
// intensity and one-bit formats, and the YUV 4:2:2 pair formats.
#pragma once

#include "PF_DirectTranslate.h"
#include "PF_PackedFields.h"
#include "PixelFormat.h"

namespace yoltexlib
{

    // ---- Per-texel formats, row-major or twiddled by the output header ----

    class PF_B4G4R4A4 : public PF_PackedFields<PF_DirectTranslateWithTwiddle, uint16, PF_CHANNEL_A, 4, 12, PF_CHANNEL_R,
                                               4, 8, PF_CHANNEL_G, 4, 4, PF_CHANNEL_B, 4, 0>
    {
    public:
        PF_B4G4R4A4();
    };

    class PF_A1R5G5B5 : public PF_PackedFields<PF_DirectTranslateWithTwiddle, uint16, PF_CHANNEL_A, 1, 15, PF_CHANNEL_R,
                                               5, 10, PF_CHANNEL_G, 5, 5, PF_CHANNEL_B, 5, 0>
    {
    public:
        PF_A1R5G5B5();
    };

    class PF_R5G6B5 : public PF_PackedFields<PF_DirectTranslateWithTwiddle, uint16, PF_CHANNEL_R, 5, 11, PF_CHANNEL_G,
                                             6, 5, PF_CHANNEL_B, 5, 0>
    {
    public:
        PF_R5G6B5();
    };

    // Bit 15 is written 0 and ignored when read.
    class PF_R5G5B5 : public PF_PackedFields<PF_DirectTranslateWithTwiddle, uint16, PF_CHANNEL_R, 5, 10, PF_CHANNEL_G,
                                             5, 5, PF_CHANNEL_B, 5, 0>
    {
    public:
        PF_R5G5B5();
    };

    // Bytes R, G, B.
    class PF_R8G8B8 : public PF_DirectTranslateWithTwiddle<uint8, PixelRGB<uint8>>
    {
    public:
        PF_R8G8B8();
        void decodePixel(PixelRGB<uint8> *pPacked, Pixel<uint8> *pOut) const override;
        void encodePixel(const Pixel<uint8> *pIn, PixelRGB<uint8> *pPacked) const override;
    };

    // Bytes B, G, R, A.
    class PF_A8R8G8B8 : public PF_DirectTranslateWithTwiddle<uint8, Pixel<uint8>>
    {
    public:
        PF_A8R8G8B8();
        void decodePixel(Pixel<uint8> *pPacked, Pixel<uint8> *pOut) const override;
        void encodePixel(const Pixel<uint8> *pIn, Pixel<uint8> *pPacked) const override;
    };

    class PF_A8R3G3B2 : public PF_PackedFields<PF_DirectTranslateWithTwiddle, uint16, PF_CHANNEL_A, 8, 8, PF_CHANNEL_R,
                                               3, 5, PF_CHANNEL_G, 3, 2, PF_CHANNEL_B, 2, 0>
    {
    public:
        PF_A8R3G3B2();
    };

    // Low byte luminance, high byte alpha.
    class PF_A8I8 : public PF_DirectTranslateWithTwiddle<uint8, uint16>
    {
    public:
        PF_A8I8();
        void decodePixel(uint16 *pPacked, Pixel<uint8> *pOut) const override;
        void encodePixel(const Pixel<uint8> *pIn, uint16 *pPacked) const override;
    };

    // ---- Whole-level formats, always row-major (never twiddled) ----

    // One luminance byte per texel.
    class PF_I8 : public PixelFormat
    {
    public:
        PF_I8();
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
    };

    // Eight texels per byte, first texel in the most significant bit, set when its luminance is 128 or more.
    // The w*h mod 8 last texels are not stored and decode opaque black.
    class PF_1BPP : public PixelFormat
    {
    public:
        PF_1BPP();
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
    };

    // ---- YUV 4:2:2 pair formats: one 32-bit word per two horizontally adjacent texels ----

    // Bit positions of Y0, U, Y1 and V in the pair word. U comes from the first texel, V from the second.
    // Twiddled levels (power-of-two sides) place the words of the pair grid in twiddled order.
    template<unsigned int ShiftY0, unsigned int ShiftU, unsigned int ShiftY1, unsigned int ShiftV>
    class PF_YUVPair : public PixelFormat
    {
    public:
        PF_YUVPair(PixelType eType, const char *pszName);
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
    };

    class PF_VY1UY0 : public PF_YUVPair<0, 8, 16, 24>
    {
    public:
        PF_VY1UY0();
    };

    class PF_Y1VY0U : public PF_YUVPair<8, 0, 24, 16>
    {
    public:
        PF_Y1VY0U();
    };

} // namespace yoltexlib
