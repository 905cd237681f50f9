// Direct3D 9 pixel formats (types 39 to 53 and 64 to 66).
#pragma once

#include "PF_DirectTranslate.h"

namespace yoltexlib
{

    // L6 V5 U5 in one 16-bit word (L high).
    class PF_D3D_LVU_655 : public PF_DirectTranslate<uint8, uint16>
    {
    public:
        PF_D3D_LVU_655();
        void decodePixel(uint16 *pPacked, Pixel<uint8> *pOut) const override;
        void encodePixel(const Pixel<uint8> *pIn, uint16 *pPacked) const override;
    };

    class PF_D3D_XLVU_8888 : public PF_ARGBTemplate<uint8, uint8>
    {
    public:
        PF_D3D_XLVU_8888();
    };

    class PF_D3D_QWVU_8888 : public PF_ARGBTemplate<uint8, uint8>
    {
    public:
        PF_D3D_QWVU_8888();
    };

    // 10:10:10:2 with R in the low field.
    class PF_A2B10G10R10 : public PF_DirectTranslate<uint16, uint32>
    {
    public:
        PF_A2B10G10R10();
        void decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const override;
        void encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const override;
    };

    // 10:10:10:2 with B in the low field.
    class PF_A2R10G10B10 : public PF_DirectTranslate<uint16, uint32>
    {
    public:
        PF_A2R10G10B10();
        void decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const override;
        void encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const override;
    };

    // Bump layout: U, V, W in the fields of A2R10G10B10, converted identically.
    class PF_A2W10V10U10 : public PF_DirectTranslate<uint16, uint32>
    {
    public:
        PF_A2W10V10U10();
        void decodePixel(uint32 *pPacked, Pixel<uint16> *pOut) const override;
        void encodePixel(const Pixel<uint16> *pIn, uint32 *pPacked) const override;
    };

    class PF_G16R16 : public PF_RGTemplate<uint16, uint16>
    {
    public:
        PF_G16R16();
    };

    class PF_V16U16 : public PF_RGTemplate<uint16, uint16>
    {
    public:
        PF_V16U16();
    };

    // Standard type of the 16-bit precision.
    class PF_A16B16G16R16 : public PF_ABGRTemplate<uint16, uint16>
    {
    public:
        PF_A16B16G16R16();
    };

    class PF_R16F : public PF_RTemplate<float32, float16>
    {
    public:
        PF_R16F();
    };

    class PF_G16R16F : public PF_GRTemplate<float32, float16>
    {
    public:
        PF_G16R16F();
    };

    class PF_A16B16G16R16F : public PF_ABGRTemplate<float32, float16>
    {
    public:
        PF_A16B16G16R16F();
    };

    class PF_R32F : public PF_RTemplate<float32, float32>
    {
    public:
        PF_R32F();
    };

    class PF_G32R32F : public PF_GRTemplate<float32, float32>
    {
    public:
        PF_G32R32F();
    };

    // Standard type of the float precision.
    class PF_A32B32G32R32F : public PF_ABGRTemplate<float32, float32>
    {
    public:
        PF_A32B32G32R32F();
    };

    // One byte of alpha; decodes white colour.
    class PF_A8 : public PF_Alpha8<PF_DirectTranslate>
    {
    public:
        PF_A8();
    };

    // V in the high byte (from G), U in the low byte (from B).
    class PF_V8U8 : public PF_DirectTranslate<uint8, uint16>
    {
    public:
        PF_V8U8();
        void decodePixel(uint16 *pPacked, Pixel<uint8> *pOut) const override;
        void encodePixel(const Pixel<uint8> *pIn, uint16 *pPacked) const override;
    };

    // 16-bit intensity.
    class PF_I16 : public PF_DirectTranslate<uint16, uint16>
    {
    public:
        PF_I16();
        void decodePixel(uint16 *pPacked, Pixel<uint16> *pOut) const override;
        void encodePixel(const Pixel<uint16> *pIn, uint16 *pPacked) const override;
    };

} // namespace yoltexlib
