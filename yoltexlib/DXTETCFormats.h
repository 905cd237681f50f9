// Block-compressed pixel formats: DXT1 to DXT5 (types 32 to 36), ETC1 RGB (54) and
// BC1 to BC3 in their UNORM and sRGB variants (128 to 133).
#pragma once

#include "PixelFormat.h"

namespace yoltexlib
{

    // A format whose levels go whole to the DXT codec with one DXT type number. Levels whose
    // sides are not multiples of 4 are encoded from a copy padded by repetition and decoded
    // through a whole-block temporary that is cropped.
    class PF_DXTBlockFormat : public PixelFormat
    {
    public:
        PF_DXTBlockFormat(PixelType ePixelType, const char *pszName, const char *pszId, const char *pszDescription,
                          unsigned int uBitsPerPixel, int iDXTType);

        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
        // Sides that are multiples of 4.
        bool dimensionsAreLegal(unsigned int w, unsigned int h) override;

        int getDXTType() const { return m_iDXTType; }

    private:
        int m_iDXTType;
    };

#define YOL_DXT_FORMAT_CLASS(cls)                                                                                      \
    class cls : public PF_DXTBlockFormat                                                                               \
    {                                                                                                                  \
    public:                                                                                                            \
        cls();                                                                                                         \
    };
    YOL_DXT_FORMAT_CLASS(PF_DXT1)
    YOL_DXT_FORMAT_CLASS(PF_DXT2)
    YOL_DXT_FORMAT_CLASS(PF_DXT3)
    YOL_DXT_FORMAT_CLASS(PF_DXT4)
    YOL_DXT_FORMAT_CLASS(PF_DXT5)
    YOL_DXT_FORMAT_CLASS(PF_BC1_UNORM)
    YOL_DXT_FORMAT_CLASS(PF_BC1_UNORM_SRGB)
    YOL_DXT_FORMAT_CLASS(PF_BC2_UNORM)
    YOL_DXT_FORMAT_CLASS(PF_BC2_UNORM_SRGB)
    YOL_DXT_FORMAT_CLASS(PF_BC3_UNORM)
    YOL_DXT_FORMAT_CLASS(PF_BC3_UNORM_SRGB)
#undef YOL_DXT_FORMAT_CLASS

    // ETC1 colour blocks; the encoder's quality mode is the library's current mode (0 to 5).
    class PF_ETC_RGB_4BPP : public PixelFormat
    {
    public:
        PF_ETC_RGB_4BPP();

        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override;
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override;
        // Sides that are multiples of 4.
        bool dimensionsAreLegal(unsigned int w, unsigned int h) override;
    };

} // namespace yoltexlib
