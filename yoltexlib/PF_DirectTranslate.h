// Translation templates: level walkers that call a per-texel conversion (plain, row-flipped, twiddled)
// and the channel-order templates for formats whose texel is a plain sequence of channels.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "Float16.h"
#include "PixelFormat.h"
#include "PixelType.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    // ---- Level templates ----

    // Common part of the level templates: the per-texel conversion, and the walk over texels stored in the
    // same row-major order as the working pixels.
    template<typename TWork, typename TPacked>
    class PF_TexelTranslate : public PixelFormat
    {
    public:
        typedef Pixel<TWork> WorkPixel;

        // Converts one packed texel to one working pixel. The walkers below call it once per
        // texel, in an order that depends on the level template, so an override must not rely on
        // the texels before or after it.
        virtual void decodePixel(TPacked *pPacked, WorkPixel *pOut) const = 0;
        // Inverse direction, for one texel. pPacked points straight into the destination level, so
        // an override has to fill the entire TPacked: no walker clears the memory first.
        virtual void encodePixel(const WorkPixel *pIn, TPacked *pPacked) const = 0;

    protected:
        // Protected, since the class is only a base for the level templates. Bits per pixel follow
        // from the packed type, uint16 giving 16, so TPacked must have exactly the size of a
        // stored texel.
        PF_TexelTranslate(PixelType ePixelType, CYOLTString strName, CYOLTString strId, CYOLTString strDescription,
                          E_PRECMODE ePrecMode, unsigned int uMinBlockWidth, unsigned int uMinBlockHeight, bool bAlpha,
                          bool bAlwaysTwiddled, bool bNeverTwiddled)
            : PixelFormat(ePixelType, strName, strId, strDescription, 8 * sizeof(TPacked), ePrecMode, uMinBlockWidth,
                          uMinBlockHeight, bAlpha, bAlwaysTwiddled, bNeverTwiddled)
        {
            // The precision mode passed by the format must agree with the working channel type, as
            // the walkers cast the void pointers to Pixel<TWork> with no further check. Tested
            // only in builds with assertions on.
            assert(ePrecMode == ChannelTraits<TWork>::prec);
        }

        unsigned int encodeRowMajor(void *src, void *dst, unsigned int w, unsigned int h) const
        {
            const WorkPixel *pIn = static_cast<const WorkPixel *>(src);
            TPacked *pOut = static_cast<TPacked *>(dst);
            // Widened before the multiplication, so that with a 64-bit size_t 65536 by 65536
            // texels do not wrap to 0 in 32-bit arithmetic.
            const std::size_t n = std::size_t(w) * h;
            for (std::size_t i = 0; i < n; ++i)
                encodePixel(pIn + i, pOut + i);
            return static_cast<unsigned int>(n * sizeof(TPacked));
        }

        // The result counts the packed bytes read, not the working pixels written: 64 by 64 texels
        // of uint16 give 8192.
        unsigned int decodeRowMajor(void *src, void *dst, unsigned int w, unsigned int h) const
        {
            TPacked *pIn = static_cast<TPacked *>(src);
            WorkPixel *pOut = static_cast<WorkPixel *>(dst);
            const std::size_t n = std::size_t(w) * h;
            for (std::size_t i = 0; i < n; ++i)
                decodePixel(pIn + i, pOut + i);
            return static_cast<unsigned int>(n * sizeof(TPacked));
        }
    };

    // Packed texels in the same row-major order as the working pixels.
    template<typename TWork, typename TPacked>
    class PF_DirectTranslate : public PF_TexelTranslate<TWork, TPacked>
    {
    public:
        PF_DirectTranslate(PixelType ePixelType, CYOLTString strName, CYOLTString strId, CYOLTString strDescription,
                           E_PRECMODE ePrecMode, unsigned int uMinBlockWidth, unsigned int uMinBlockHeight, bool bAlpha,
                           bool bAlwaysTwiddled)
            : PF_TexelTranslate<TWork, TPacked>(ePixelType, strName, strId, strDescription, ePrecMode, uMinBlockWidth,
                                                uMinBlockHeight, bAlpha, bAlwaysTwiddled, true)
        {
        }

        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override
        {
            // The this-> is required: the base depends on the template parameters, so an
            // unqualified name would not be looked up in it.
            return this->encodeRowMajor(src, dst, w, h);
        }

        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override
        {
            return this->decodeRowMajor(src, dst, w, h);
        }
    };

    // Packed rows in reverse order (bottom row first), whatever the header's flipped flag says.
    template<typename TWork, typename TPacked>
    class PF_DirectTranslateWithFlip : public PF_TexelTranslate<TWork, TPacked>
    {
    public:
        typedef Pixel<TWork> WorkPixel;

        PF_DirectTranslateWithFlip(PixelType ePixelType, CYOLTString strName, CYOLTString strId,
                                   CYOLTString strDescription, E_PRECMODE ePrecMode, unsigned int uMinBlockWidth,
                                   unsigned int uMinBlockHeight, bool bAlpha, bool bAlwaysTwiddled)
            : PF_TexelTranslate<TWork, TPacked>(ePixelType, strName, strId, strDescription, ePrecMode, uMinBlockWidth,
                                                uMinBlockHeight, bAlpha, bAlwaysTwiddled, true)
        {
        }

        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override
        {
            const WorkPixel *pIn = static_cast<const WorkPixel *>(src);
            TPacked *pOut = static_cast<TPacked *>(dst);
            for (std::size_t r = 0; r < h; ++r)
            {
                // Packed row r comes from working row h-1-r: with h = 4 the first row written is
                // working row 3. As r < h the subtraction cannot wrap, and pOut simply runs on
                // from row to row.
                const WorkPixel *pRow = pIn + (std::size_t(h) - 1 - r) * w;
                for (std::size_t x = 0; x < w; ++x)
                    this->encodePixel(pRow + x, pOut++);
            }
            return static_cast<unsigned int>(std::size_t(w) * h * sizeof(TPacked));
        }

        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override
        {
            TPacked *pIn = static_cast<TPacked *>(src);
            WorkPixel *pOut = static_cast<WorkPixel *>(dst);
            for (std::size_t r = 0; r < h; ++r)
            {
                TPacked *pRow = pIn + (std::size_t(h) - 1 - r) * w;
                for (std::size_t x = 0; x < w; ++x)
                    this->decodePixel(pRow + x, pOut++);
            }
            return static_cast<unsigned int>(std::size_t(w) * h * sizeof(TPacked));
        }
    };

    // The output header of the compress or decompress in progress says twiddled; none means row-major.
    inline bool outputTwiddled()
    {
        // Asked anew for each level, so the operation must have its output header in place before
        // it calls encode or decode. Decoding goes by the output header too.
        const CYOLTextureHeader *pHeader = YOLTextureUtilities::getPointer()->getOutputHeader();
        return pHeader && pHeader->isTwiddled();
    }

    // Twiddled packed order when the output header of the operation in progress is twiddled, else row-major.
    // Outside a compress or decompress (no output header) the data is row-major. A twiddled level whose
    // sides are not powers of two is refused (result 0), since its positions would leave the level.
    template<typename TWork, typename TPacked>
    class PF_DirectTranslateWithTwiddle : public PF_TexelTranslate<TWork, TPacked>
    {
    public:
        typedef Pixel<TWork> WorkPixel;

        // Takes neither block size nor twiddling flags: it fixes 1 by 1 blocks and passes false
        // for both always and never twiddled, as the order is chosen per level. With six
        // parameters instead of nine it does not fit as the Level of PF_ChannelOrder or PF_Alpha8.
        PF_DirectTranslateWithTwiddle(PixelType ePixelType, CYOLTString strName, CYOLTString strId,
                                      CYOLTString strDescription, E_PRECMODE ePrecMode, bool bAlpha)
            : PF_TexelTranslate<TWork, TPacked>(ePixelType, strName, strId, strDescription, ePrecMode, 1, 1, bAlpha,
                                                false, false)
        {
        }

        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override
        {
            // Tested before the size check, so a row-major level may have sides of any length.
            if (!outputTwiddled())
                return this->encodeRowMajor(src, dst, w, h);
            // Refuses before the first write, leaving dst untouched. The caller can tell from the
            // result, as a level with texels normally returns its byte count.
            if (!YOLTextureUtilities::isPowerOfTwo(w) || !YOLTextureUtilities::isPowerOfTwo(h))
                return 0;
            const WorkPixel *pIn = static_cast<const WorkPixel *>(src);
            TPacked *pOut = static_cast<TPacked *>(dst);
            // Reads the working pixels in row-major order and scatters them over the level. The
            // position is an offset in texels, not bytes, because it is added to a TPacked
            // pointer.
            for (unsigned int y = 0; y < h; ++y)
                for (unsigned int x = 0; x < w; ++x)
                    this->encodePixel(pIn + std::size_t(y) * w + x,
                                      pOut + YOLTextureUtilities::krbx_texture_get_twiddle_position(w, h, x, y));
            return static_cast<unsigned int>(std::size_t(w) * h * sizeof(TPacked));
        }

        // Brings back what encode stored only if the output header's twiddled flag is the same for
        // both calls, as the data carries no mark of its order.
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override
        {
            if (!outputTwiddled())
                return this->decodeRowMajor(src, dst, w, h);
            if (!YOLTextureUtilities::isPowerOfTwo(w) || !YOLTextureUtilities::isPowerOfTwo(h))
                return 0;
            TPacked *pIn = static_cast<TPacked *>(src);
            WorkPixel *pOut = static_cast<WorkPixel *>(dst);
            for (unsigned int y = 0; y < h; ++y)
                for (unsigned int x = 0; x < w; ++x)
                    this->decodePixel(pIn + YOLTextureUtilities::krbx_texture_get_twiddle_position(w, h, x, y),
                                      pOut + std::size_t(y) * w + x);
            return static_cast<unsigned int>(std::size_t(w) * h * sizeof(TPacked));
        }
    };

    // ---- Channel values between a working channel and a packed element ----

    // Integers of equal width are bit copies; float32 is copied; float16 is converted.
    template<typename TWork, typename P>
    inline P packChannel(TWork v)
    {
        static_assert(sizeof(TWork) == sizeof(P), "packed element and working channel must be of equal width");
        // Needed on top of the width check: float32 and a 32-bit integer have equal width, yet the
        // cast below would convert the value instead of copying the bits.
        static_assert(std::is_integral<TWork>::value == std::is_integral<P>::value, "no integer/float mixing");
        return static_cast<P>(v);
    }
    // The widths differ, so the general template would reject this pair. A full specialization is
    // not implicitly inline, hence the keyword, which allows the header in several translation
    // units. It must also stand before the first use of this pair.
    template<>
    inline float16 packChannel<float32, float16>(float32 v)
    {
        return float16FromFloat32(v);
    }

    template<typename TWork, typename P>
    inline TWork unpackChannel(P v)
    {
        static_assert(sizeof(TWork) == sizeof(P), "packed element and working channel must be of equal width");
        static_assert(std::is_integral<TWork>::value == std::is_integral<P>::value, "no integer/float mixing");
        return static_cast<TWork>(v);
    }
    template<>
    inline float32 unpackChannel<float32, float16>(float16 v)
    {
        return float32FromFloat16(v);
    }

    // ---- Channel-order templates ----

    // Element slot values: a working channel index, or PF_CHANNEL_X (encode writes 255, decode ignores).
    enum
    {
        PF_CHANNEL_R = 0,
        PF_CHANNEL_G = 1,
        PF_CHANNEL_B = 2,
        PF_CHANNEL_A = 3,
        // One past the last working channel, so it must be tested for before a map entry is used
        // as an index.
        PF_CHANNEL_X = 4
    };

    // Left undefined, so a channel map with no element or more than four fails to compile.
    template<typename P, int N>
    struct PF_PackedOf;
    template<typename P>
    struct PF_PackedOf<P, 1>
    {
        typedef P type;
    };
    template<typename P>
    struct PF_PackedOf<P, 2>
    {
        typedef PixelRG<P> type;
    };
    template<typename P>
    struct PF_PackedOf<P, 3>
    {
        typedef PixelRGB<P> type;
    };
    template<typename P>
    struct PF_PackedOf<P, 4>
    {
        typedef Pixel<P> type;
    };

    // A texel of sizeof...(Map) elements of P; element k holds working channel Map[k].
    // Channels the texel lacks decode as 0, alpha as full.
    template<template<typename, typename> class Level, typename TWork, typename P, int... Map>
    class PF_ChannelOrder : public Level<TWork, typename PF_PackedOf<P, sizeof...(Map)>::type>
    {
    public:
        typedef typename PF_PackedOf<P, sizeof...(Map)>::type Packed;
        typedef Level<TWork, Packed> Base;
        typedef Pixel<TWork> WorkPixel;

        // The alpha flag is derived from the map, so it cannot disagree with the texel: a map with
        // PF_CHANNEL_X in place of PF_CHANNEL_A reports no alpha. The call is made before the base
        // is constructed, which is possible because the function is static.
        PF_ChannelOrder(PixelType ePixelType, CYOLTString strName, CYOLTString strId, CYOLTString strDescription,
                        E_PRECMODE ePrecMode)
            : Base(ePixelType, strName, strId, strDescription, ePrecMode, 1, 1, hasAlphaElement(), false)
        {
            // The element indexing below and the bits per pixel taken from sizeof(Packed) both
            // rely on this; padding would shift every texel after the first.
            static_assert(sizeof(Packed) == sizeof...(Map) * sizeof(P), "packed texel has no gaps");
        }

        void decodePixel(Packed *pPacked, WorkPixel *pOut) const override
        {
            const P *pElements = reinterpret_cast<const P *>(pPacked);
            // Defaults come first and the loop overwrites those the texel holds. A PF_RTemplate
            // byte of 200 decodes to 200, 0, 0 with full alpha.
            pOut->Red = 0;
            pOut->Green = 0;
            pOut->Blue = 0;
            pOut->Alpha = ChannelTraits<TWork>::full();
            // With the map of PF_ARGBTemplate, bytes 10, 20, 30, 40 give Blue 10, Green 20, Red
            // 30, Alpha 40. A PF_CHANNEL_X element is skipped, so alpha keeps its default.
            for (unsigned int k = 0; k < sizeof...(Map); ++k)
                if (kMap[k] != PF_CHANNEL_X)
                    (*pOut)[kMap[k]] = unpackChannel<TWork, P>(pElements[k]);
        }

        void encodePixel(const WorkPixel *pIn, Packed *pPacked) const override
        {
            P *pElements = reinterpret_cast<P *>(pPacked);
            // Walks the elements, not the channels, so a working channel absent from the map is
            // dropped. Red 1, Green 2, Blue 3, Alpha 4 through PF_XRGBWithFlipTemplate with uint8
            // become 3, 2, 1, 255.
            for (unsigned int k = 0; k < sizeof...(Map); ++k)
                pElements[k] = kMap[k] == PF_CHANNEL_X ? packChannel<TWork, P>(ChannelTraits<TWork>::full())
                                                       : packChannel<TWork, P>((*pIn)[kMap[k]]);
        }

    private:
        static constexpr int kMap[sizeof...(Map)] = {Map...};
        static constexpr bool hasAlphaElement()
        {
            for (int m : kMap)
                if (m == PF_CHANNEL_A)
                    return true;
            return false;
        }
    };

    // Before C++17 a static constexpr array that is indexed at run time needs this definition
    // outside the class, or linking can fail.
    template<template<typename, typename> class Level, typename TWork, typename P, int... Map>
    constexpr int PF_ChannelOrder<Level, TWork, P, Map...>::kMap[sizeof...(Map)];

    // One byte of alpha per texel, the "A 8" formats of every API: encodes the working alpha; decodes to
    // white with that alpha. Level is PF_DirectTranslate or PF_DirectTranslateWithFlip.
    template<template<typename, typename> class Level>
    class PF_Alpha8 : public Level<uint8, uint8>
    {
    public:
        PF_Alpha8(PixelType ePixelType, CYOLTString strName, CYOLTString strId, CYOLTString strDescription,
                  E_PRECMODE ePrecMode)
            : Level<uint8, uint8>(ePixelType, strName, strId, strDescription, ePrecMode, 1, 1, true, false)
        {
        }

        void decodePixel(uint8 *pPacked, Pixel<uint8> *pOut) const override { *pOut = {255, 255, 255, *pPacked}; }

        // Red, Green and Blue are discarded, so a round trip through this format keeps alpha only:
        // 10, 20, 30, 40 comes back as 255, 255, 255, 40.
        void encodePixel(const Pixel<uint8> *pIn, uint8 *pPacked) const override { *pPacked = pIn->Alpha; }
    };

    // Elements listed from the lowest address up.
    template<typename T, typename P>
    using PF_RTemplate = PF_ChannelOrder<PF_DirectTranslate, T, P, PF_CHANNEL_R>;
    template<typename T, typename P>
    using PF_RGTemplate = PF_ChannelOrder<PF_DirectTranslate, T, P, PF_CHANNEL_R, PF_CHANNEL_G>;
    template<typename T, typename P>
    using PF_GRTemplate = PF_ChannelOrder<PF_DirectTranslate, T, P, PF_CHANNEL_G, PF_CHANNEL_R>;
    // From here on the names run from the highest address down, opposite to the map: BGR stores
    // Red first, Blue last.
    template<typename T, typename P>
    using PF_BGRTemplate = PF_ChannelOrder<PF_DirectTranslate, T, P, PF_CHANNEL_R, PF_CHANNEL_G, PF_CHANNEL_B>;
    template<typename T, typename P>
    using PF_ABGRTemplate =
        PF_ChannelOrder<PF_DirectTranslate, T, P, PF_CHANNEL_R, PF_CHANNEL_G, PF_CHANNEL_B, PF_CHANNEL_A>;
    template<typename T, typename P>
    using PF_ARGBTemplate =
        PF_ChannelOrder<PF_DirectTranslate, T, P, PF_CHANNEL_B, PF_CHANNEL_G, PF_CHANNEL_R, PF_CHANNEL_A>;
    // WithFlip changes the row order only; within the texel the rule is unchanged, so RGBA stores
    // Alpha first, then Blue, Green, Red.
    template<typename T, typename P>
    using PF_RGBAWithFlipTemplate =
        PF_ChannelOrder<PF_DirectTranslateWithFlip, T, P, PF_CHANNEL_A, PF_CHANNEL_B, PF_CHANNEL_G, PF_CHANNEL_R>;
    template<typename T, typename P>
    using PF_ARGBWithFlipTemplate =
        PF_ChannelOrder<PF_DirectTranslateWithFlip, T, P, PF_CHANNEL_B, PF_CHANNEL_G, PF_CHANNEL_R, PF_CHANNEL_A>;
    template<typename T, typename P>
    using PF_BGRAWithFlipTemplate =
        PF_ChannelOrder<PF_DirectTranslateWithFlip, T, P, PF_CHANNEL_A, PF_CHANNEL_R, PF_CHANNEL_G, PF_CHANNEL_B>;
    template<typename T, typename P>
    using PF_ABGRWithFlipTemplate =
        PF_ChannelOrder<PF_DirectTranslateWithFlip, T, P, PF_CHANNEL_R, PF_CHANNEL_G, PF_CHANNEL_B, PF_CHANNEL_A>;
    // X stands where ARGB has alpha: the texel keeps its four-element size, but the alpha flag is
    // false and decoding gives full alpha.
    template<typename T, typename P>
    using PF_XRGBWithFlipTemplate =
        PF_ChannelOrder<PF_DirectTranslateWithFlip, T, P, PF_CHANNEL_B, PF_CHANNEL_G, PF_CHANNEL_R, PF_CHANNEL_X>;
    template<typename T, typename P>
    using PF_XBGRWithFlipTemplate =
        PF_ChannelOrder<PF_DirectTranslateWithFlip, T, P, PF_CHANNEL_R, PF_CHANNEL_G, PF_CHANNEL_B, PF_CHANNEL_X>;
    template<typename T, typename P>
    using PF_RGBXWithFlipTemplate =
        PF_ChannelOrder<PF_DirectTranslateWithFlip, T, P, PF_CHANNEL_X, PF_CHANNEL_B, PF_CHANNEL_G, PF_CHANNEL_R>;
    template<typename T, typename P>
    using PF_BGRXWithFlipTemplate =
        PF_ChannelOrder<PF_DirectTranslateWithFlip, T, P, PF_CHANNEL_X, PF_CHANNEL_R, PF_CHANNEL_G, PF_CHANNEL_B>;

} // namespace yoltexlib
