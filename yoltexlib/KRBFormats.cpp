// KRB pixel formats (PixelType 0 to 11) and their registration.
#include "KRBFormats.h"

#include <cstddef>
#include <cstring>

#include "Luminance.h"
#include "PixelFormatFamilies.h"
#include "YOLFileBytes.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    namespace
    {

        // Fills the last texel when decoding a YUV level with an odd texel count, since that texel
        // has no stored data to rebuild it from.
        const Pixel<uint8> kOpaqueBlack = {0, 0, 0, 255};

        // Appends to the list without clearing it, so each constructor that uses it must call it
        // just once or the entries are duplicated.
        void addKRBAPIs(std::vector<E_API> &apis)
        {
            apis.push_back(eAPI_D3DM);
            apis.push_back(eAPI_DX9);
            apis.push_back(eAPI_KRB);
        }

        // Word of texel pair k in a YUV level. Twiddled words follow the pair grid (w/2 x h), which keeps every
        // index inside the level; a twiddled level needs power-of-two sides and a whole pair (yuvTwiddleUsable).
        std::size_t yuvWord(bool bTwiddled, unsigned int w, unsigned int h, std::size_t k)
        {
            // Linear words simply follow texel order. With an odd width a pair can therefore
            // straddle two rows: at width 3, word 1 holds the last texel of row 0 and the first of
            // row 1.
            if (!bTwiddled)
                return k;
            const unsigned int uPairColumns = w / 2;
            // Splits k into a column and row of the pair grid before twiddling. For an 8 x 4 level
            // the grid is 4 x 4, so k = 6 becomes column 2, row 1.
            return YOLTextureUtilities::krbx_texture_get_twiddle_position(uPairColumns, h, unsigned(k % uPairColumns),
                                                                          unsigned(k / uPairColumns));
        }

        bool yuvTwiddleUsable(unsigned int w, unsigned int h)
        {
            // The w >= 2 test matters because 1 is also a power of two: a width of 1 would give
            // yuvWord zero pair columns and a modulo by zero.
            return w >= 2 && YOLTextureUtilities::isPowerOfTwo(w) && YOLTextureUtilities::isPowerOfTwo(h);
        }

        // Limits the range before the cast, because converting an out-of-range double to uint8 is
        // undefined. The cast truncates, so callers add any rounding term themselves.
        uint8 clampToByte(double d)
        {
            return static_cast<uint8>(d < 0.0 ? 0.0 : d > 255.0 ? 255.0 : d);
        }

        // Turns a sum with 8 fractional bits into a byte. Negative sums become 0 before the shift,
        // so a negative value is never shifted right; the upper limit is applied afterwards.
        uint8 clampShifted(int iSum)
        {
            const int iValue = (iSum < 0 ? 0 : iSum) >> 8;
            return static_cast<uint8>(iValue > 255 ? 255 : iValue);
        }

        // BT.601 studio-range luma and chroma; the added 0.5 makes the truncation round to nearest.
        struct YUVPair
        {
            uint8 y0, u, y1, v;
        };

        // Each texel keeps its own luma, but chroma is sampled rather than averaged: u comes from
        // p0 and v from p1. Swapping the arguments therefore changes the chroma as well as the
        // luma order. White gives y = 235 and black gives y = 16.
        YUVPair toYUV(const Pixel<uint8> &p0, const Pixel<uint8> &p1)
        {
            YUVPair pair;
            pair.y0 =
                clampToByte(double(0.257f) * p0.Red + double(0.504f) * p0.Green + double(0.098f) * p0.Blue + 16.5);
            pair.u =
                clampToByte(double(-0.148f) * p0.Red - double(0.291f) * p0.Green + double(0.439f) * p0.Blue + 128.5);
            pair.y1 =
                clampToByte(double(0.257f) * p1.Red + double(0.504f) * p1.Green + double(0.098f) * p1.Blue + 16.5);
            pair.v =
                clampToByte(double(0.439f) * p1.Red - double(0.368f) * p1.Green - double(0.071f) * p1.Blue + 128.5);
            return pair;
        }

        // Decoder coefficients: luma scale, V to red, U and V to green, U to blue.
        const int kYUVDecode[5] = {298, 409, -100, -208, 517};

        // Integer inverse of toYUV, with coefficients scaled by 256 and 128 added to round before
        // the shift. Two pure red texels encode to y 82, u 90, v 240; here c = 298 * 66 = 19668, d
        // = -38 and e = 112, so red reaches 256 and is clamped to 255, green is 1 and blue is 0.
        // The round trip is thus close but not exact.
        Pixel<uint8> fromYUV(uint8 y, uint8 u, uint8 v)
        {
            const int d = int(u) - 128;
            const int e = int(v) - 128;
            const int c = kYUVDecode[0] * (int(y) - 16);
            return {clampShifted(c + kYUVDecode[1] * e + 128),
                    clampShifted(c + kYUVDecode[2] * d + kYUVDecode[3] * e + 128),
                    clampShifted(c + kYUVDecode[4] * d + 128), 255};
        }

    } // namespace

    // ---- Per-texel formats ----

    PF_B4G4R4A4::PF_B4G4R4A4()
        : PF_PackedFields(ePT_B4G4R4A4, "ARGB 4444", "ARGB 4444", "16 bit per pixel format with alpha.", ePREC_INT8,
                          true)
    {
        addKRBAPIs(m_vecAPIs);
    }

    PF_A1R5G5B5::PF_A1R5G5B5()
        : PF_PackedFields(ePT_A1R5G5B5, "ARGB 1555", "ARGB 1555", "16 bit per pixel format with punchthrough alpha",
                          ePREC_INT8, true)
    {
        addKRBAPIs(m_vecAPIs);
    }

    PF_R5G6B5::PF_R5G6B5()
        : PF_PackedFields(ePT_R5G6B5, "RGB 565", "RGB 565", "16 bit per pixel format with no alpha support.",
                          ePREC_INT8, false)
    {
        addKRBAPIs(m_vecAPIs);
    }

    PF_R5G5B5::PF_R5G5B5()
        : PF_PackedFields(ePT_R5G5B5, "RGB 555", "RGB 555", "16 bit per pixel format with no alpha support.",
                          ePREC_INT8, false)
    {
        addKRBAPIs(m_vecAPIs);
    }

    PF_R8G8B8::PF_R8G8B8()
        : PF_DirectTranslateWithTwiddle(ePT_R8G8B8, "RGB 888", "RGB 888",
                                        "24bit uncompressed format. No alpha support.", ePREC_INT8, false)
    {
        addKRBAPIs(m_vecAPIs);
    }

    // The packed texel has no alpha, so decoding supplies 255. Together with encodePixel, which
    // drops alpha, a translucent texel comes back opaque.
    void PF_R8G8B8::decodePixel(PixelRGB<uint8> *pPacked, Pixel<uint8> *pOut) const
    {
        *pOut = {pPacked->Red, pPacked->Green, pPacked->Blue, 255};
    }

    void PF_R8G8B8::encodePixel(const Pixel<uint8> *pIn, PixelRGB<uint8> *pPacked) const
    {
        *pPacked = {pIn->Red, pIn->Green, pIn->Blue};
    }

    PF_A8R8G8B8::PF_A8R8G8B8()
        : PF_DirectTranslateWithTwiddle(ePT_A8R8G8B8, "ARGB 8888", "ARGB 8888",
                                        "Uncompressed 32 bit pixel format full alpha channel.", ePREC_INT8, true)
    {
        addKRBAPIs(m_vecAPIs);
    }

    // The packed side reuses Pixel as a plain four-byte container, so its Red member actually
    // holds blue and its Blue member holds red. Texel (10, 20, 30, 40) is stored as 30, 20, 10,
    // 40.
    void PF_A8R8G8B8::decodePixel(Pixel<uint8> *pPacked, Pixel<uint8> *pOut) const
    {
        // Packed memory order B, G, R, A.
        *pOut = {pPacked->Blue, pPacked->Green, pPacked->Red, pPacked->Alpha};
    }

    // Exchanging red and blue is its own inverse, so this is the same swap as decodePixel; a
    // change to one must be mirrored in the other.
    void PF_A8R8G8B8::encodePixel(const Pixel<uint8> *pIn, Pixel<uint8> *pPacked) const
    {
        *pPacked = {pIn->Blue, pIn->Green, pIn->Red, pIn->Alpha};
    }

    PF_A8R3G3B2::PF_A8R3G3B2()
        : PF_PackedFields(ePT_A8R3G3B2, "ARGB 8332", "ARGB 8332",
                          "16 bit per pixel format with full 8 bit alpha channel", ePREC_INT8, true)
    {
        addKRBAPIs(m_vecAPIs);
    }

    PF_A8I8::PF_A8I8()
        : PF_DirectTranslateWithTwiddle(ePT_A8I8, "AI 88", "AI 88", "16 bit alpha and luminance format.", ePREC_INT8,
                                        true)
    {
        addKRBAPIs(m_vecAPIs);
    }

    void PF_A8I8::decodePixel(uint16 *pPacked, Pixel<uint8> *pOut) const
    {
        *pOut = unpackLuminanceAlpha88(*pPacked);
    }

    void PF_A8I8::encodePixel(const Pixel<uint8> *pIn, uint16 *pPacked) const
    {
        *pPacked = packLuminanceAlpha88(*pIn);
    }

    // ---- Whole-level formats ----

    PF_I8::PF_I8()
        : PixelFormat(ePT_I8, "I 8", "I 8", "8bit intensity only format", 8, ePREC_INT8, 1, 1, false, false, true)
    {
        addKRBAPIs(m_vecAPIs);
    }

    unsigned int PF_I8::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return encodeLuminance8Level(src, dst, w, h);
    }

    unsigned int PF_I8::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return decodeLuminance8Level(src, dst, w, h);
    }

    // The 8 and 1 after the precision match the packing: eight 1-bit texels in a row fill one
    // byte.
    PF_1BPP::PF_1BPP()
        : PixelFormat(ePT_1BPP, "1 BPP", "KRB 1 BPP", "Black and white, single bit per pixel format", 1, ePREC_INT8, 8,
                      1, false, false, true)
    {
        // Lists a single API instead of calling addKRBAPIs, unlike the other formats here.
        m_vecAPIs.push_back(eAPI_KRB);
    }

    unsigned int PF_1BPP::encode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return encodeMonochromeLevel(src, dst, w, h);
    }

    unsigned int PF_1BPP::decode(void *src, void *dst, unsigned int w, unsigned int h)
    {
        return decodeMonochromeLevel(src, dst, w, h);
    }

    // ---- YUV pair formats ----

    template<unsigned int ShiftY0, unsigned int ShiftU, unsigned int ShiftY1, unsigned int ShiftV>
    PF_YUVPair<ShiftY0, ShiftU, ShiftY1, ShiftV>::PF_YUVPair(PixelType eType, const char *pszName)
        : PixelFormat(eType, pszName, pszName, "16 bit per pixel YUV format", 16, ePREC_INT8, 2, 1, false, false, false)
    {
        addKRBAPIs(m_vecAPIs);
    }

    // Packs texels two at a time into 32-bit little-endian words; the template shifts decide where
    // each component sits, so the layouts share this body. The source is read in plain row order,
    // and twiddling affects just the packed side. Returns the packed size in bytes.
    template<unsigned int ShiftY0, unsigned int ShiftU, unsigned int ShiftY1, unsigned int ShiftV>
    unsigned int PF_YUVPair<ShiftY0, ShiftU, ShiftY1, ShiftV>::encode(void *src, void *dst, unsigned int w,
                                                                      unsigned int h)
    {
        const Pixel<uint8> *pIn = static_cast<const Pixel<uint8> *>(src);
        uint8 *pOut = static_cast<uint8 *>(dst);
        const bool bTwiddled = outputTwiddled();
        // Refuses before writing anything, so a return of 0 for a non-empty level means dst is
        // untouched.
        if (bTwiddled && !yuvTwiddleUsable(w, h))
            return 0;
        // Widened before multiplying so the texel count is not limited to 32 bits where size_t is
        // larger.
        const std::size_t n = std::size_t(w) * h;
        for (std::size_t k = 0; k < n / 2; ++k)
        {
            const std::size_t uWord = yuvWord(bTwiddled, w, h, k);
            const YUVPair pair = toYUV(pIn[2 * k], pIn[2 * k + 1]);
            putLE32(pOut + 4 * uWord, (std::uint32_t(pair.y0) << ShiftY0) | (std::uint32_t(pair.u) << ShiftU) |
                                          (std::uint32_t(pair.y1) << ShiftY1) | (std::uint32_t(pair.v) << ShiftV));
        }
        // Arises for linear levels alone, as twiddled ones have an even width. A 3 x 3 level has
        // four words in bytes 0 to 15, then zeros in bytes 16 and 17; clearing a full word would
        // overrun the 18 bytes reported.
        if (n % 2 != 0) // the unpaired last texel is not stored; its two bytes are written zero
            std::memset(pOut + 4 * (n / 2), 0, 2);
        return 2 * w * h;
    }

    // Mirrors encode: the twiddle setting now describes the layout of src, while dst is filled in
    // plain row order. The result counts packed bytes consumed, not bytes written, so a 4 x 2
    // level returns 16 for eight texels.
    template<unsigned int ShiftY0, unsigned int ShiftU, unsigned int ShiftY1, unsigned int ShiftV>
    unsigned int PF_YUVPair<ShiftY0, ShiftU, ShiftY1, ShiftV>::decode(void *src, void *dst, unsigned int w,
                                                                      unsigned int h)
    {
        const uint8 *pIn = static_cast<const uint8 *>(src);
        Pixel<uint8> *pOut = static_cast<Pixel<uint8> *>(dst);
        const bool bTwiddled = outputTwiddled();
        if (bTwiddled && !yuvTwiddleUsable(w, h))
            return 0;
        const std::size_t n = std::size_t(w) * h;
        for (std::size_t k = 0; k < n / 2; ++k)
        {
            const std::size_t uWord = yuvWord(bTwiddled, w, h, k);
            const std::uint32_t uPair = getLE32(pIn + 4 * uWord);
            // The narrowing to uint8 masks off the neighbouring components left above the shifted
            // byte. Both texels of the pair then share this u and v.
            const uint8 u = uint8(uPair >> ShiftU), v = uint8(uPair >> ShiftV);
            pOut[2 * k] = fromYUV(uint8(uPair >> ShiftY0), u, v);
            pOut[2 * k + 1] = fromYUV(uint8(uPair >> ShiftY1), u, v);
        }
        if (n % 2 != 0)
            pOut[n - 1] = kOpaqueBlack;
        return 2 * w * h;
    }

    // Constructing the base here instantiates the template. Its member bodies are defined in this
    // source file, so another pair layout also needs to be instantiated here.
    PF_VY1UY0::PF_VY1UY0() : PF_YUVPair(ePT_VY1UY0, "VY1UY0")
    {
    }

    PF_Y1VY0U::PF_Y1VY0U() : PF_YUVPair(ePT_Y1VY0U, "Y1VY0U")
    {
    }

    // Allocates one object per format and passes the raw pointer to registerFormat, keeping no
    // copy and deleting nothing here. A new format class needs its own line to be included.
    void registerKRBFormats(PixelFormatMap &registry)
    {
        registerFormat(registry, new PF_B4G4R4A4);
        registerFormat(registry, new PF_A1R5G5B5);
        registerFormat(registry, new PF_R5G6B5);
        registerFormat(registry, new PF_R5G5B5);
        registerFormat(registry, new PF_R8G8B8);
        registerFormat(registry, new PF_A8R8G8B8);
        registerFormat(registry, new PF_A8R3G3B2);
        registerFormat(registry, new PF_I8);
        registerFormat(registry, new PF_A8I8);
        registerFormat(registry, new PF_1BPP);
        registerFormat(registry, new PF_Y1VY0U);
        registerFormat(registry, new PF_VY1UY0);
    }

} // namespace yoltexlib
