// OpenGL and OpenGL ES pixel formats (PixelType 16 to 19, 21 to 23, 26, 27): row-major, never twiddled.
#pragma once

#include "PF_DirectTranslate.h"
#include "PF_PackedFields.h"
#include "PixelFormat.h"

namespace yoltexlib
{

    class PF_OGL_RGBA_4444 : public PF_PackedFields<PF_DirectTranslate, uint16, PF_CHANNEL_R, 4, 12, PF_CHANNEL_G, 4, 8,
                                                    PF_CHANNEL_B, 4, 4, PF_CHANNEL_A, 4, 0>
    {
    public:
        PF_OGL_RGBA_4444();
    };

    // Named "1555"; the alpha bit is the lowest.
    class PF_OGL_RGBA_5551 : public PF_PackedFields<PF_DirectTranslate, uint16, PF_CHANNEL_R, 5, 11, PF_CHANNEL_G, 5, 6,
                                                    PF_CHANNEL_B, 5, 1, PF_CHANNEL_A, 1, 0>
    {
    public:
        PF_OGL_RGBA_5551();
    };

    // Bytes R, G, B, A.
    class PF_OGL_RGBA_8888 : public PF_ABGRTemplate<uint8, uint8>
    {
    public:
        PF_OGL_RGBA_8888();
    };

    class PF_OGL_RGB_565 : public PF_PackedFields<PF_DirectTranslate, uint16, PF_CHANNEL_R, 5, 11, PF_CHANNEL_G, 6, 5,
                                                  PF_CHANNEL_B, 5, 0>
    {
    public:
        PF_OGL_RGB_565();
    };

    // Bytes R, G, B.
    class PF_OGL_RGB_888 : public PF_BGRTemplate<uint8, uint8>
    {
    public:
        PF_OGL_RGB_888();
    };

    // One luminance byte per texel.
    class PF_OGL_I_8 : public PixelFormat
    {
    public:
        PF_OGL_I_8();
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
    };

    // Bytes luminance, alpha.
    class PF_OGL_AI_88 : public PF_DirectTranslate<uint8, uint16>
    {
    public:
        PF_OGL_AI_88();
        void decodePixel(uint16 *pPacked, Pixel<uint8> *pOut) const override;
        void encodePixel(const Pixel<uint8> *pIn, uint16 *pPacked) const override;
    };

    // Bytes B, G, R, A.
    class PF_OGL_BGRA_8888 : public PF_ARGBTemplate<uint8, uint8>
    {
    public:
        PF_OGL_BGRA_8888();
    };

    // The byte holds the working alpha (GL_ALPHA); it decodes to white with that alpha.
    class PF_OGL_A_8 : public PF_Alpha8<PF_DirectTranslate>
    {
    public:
        PF_OGL_A_8();
    };

} // namespace yoltexlib
