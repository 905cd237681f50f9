// GPU-native compressed pixel formats: YOLTC at 4 and 2 bits per texel, KRB-group and OpenGL-group variants.
#pragma once

#include "PixelFormat.h"

namespace yoltexlib
{

    // Encodes one level with the compressor chosen by the active encoder parameters; returns the bytes written.
    unsigned int YOLTCEncode(void *src, void *dst, unsigned int w, unsigned int h, PixelFormat *format, bool is2bpp);

    // Declares four PixelFormat subclasses for one texture compression at two bit rates and for
    // two groups of APIs. None adds data of its own. For compression a caller asks
    // dimensionsAreLegal first; encode and decode then take one level at a time and return its
    // compressed size in bytes, where callers treat 0 as a failure.
    class PF_YOLTC2 : public PixelFormat
    {
    public:
        PF_YOLTC2();
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
        bool dimensionsAreLegal(unsigned int w, unsigned int h) override;
    };

    // Needs twice the space of the 2-bit format: 16 x 8 texels take 64 bytes instead of 32.
    class PF_YOLTC4 : public PixelFormat
    {
    public:
        PF_YOLTC4();
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
        bool dimensionsAreLegal(unsigned int w, unsigned int h) override;
    };

    // Separate from PF_YOLTC2 so that it has its own pixel type and API list; the same functions
    // code its levels.
    class PF_OGL_YOLTC2 : public PixelFormat
    {
    public:
        PF_OGL_YOLTC2();
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
        bool dimensionsAreLegal(unsigned int w, unsigned int h) override;
    };

    class PF_OGL_YOLTC4 : public PixelFormat
    {
    public:
        PF_OGL_YOLTC4();
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
        bool dimensionsAreLegal(unsigned int w, unsigned int h) override;
    };

} // namespace yoltexlib
