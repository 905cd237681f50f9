// Test helper for the uncompressed pixel formats: a fixed 4 x 2 image taken through the library's
// compress and decompress pipeline, and hex strings for golden bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelFormat.h"
#include "YOLTexture.h"
#include "YOLTextureUtilities.h"

namespace packedtest
{

    using namespace yoltexlib;

    // Row-major 4 x 2: primaries, grey, black, white and odd values, alpha 0, 1, 127, 128, 255 among them.
    inline std::vector<Pixel<uint8>> fixedImage()
    {
        // The golden strings of the format tests and the decoded constants below derive from these
        // eight pixels, so changing one value invalidates them all. Alpha 1 is there to separate a
        // "non-zero" rule for one-bit alpha from a threshold at 128.
        return {{255, 128, 16, 200}, {10, 20, 30, 40}, {0, 0, 0, 0},     {255, 255, 255, 255},
                {255, 0, 0, 1},      {0, 255, 0, 128}, {0, 0, 255, 255}, {128, 128, 128, 127}};
    }

    // Writes two lowercase digits per byte in memory order, high nibble first. A 16-bit texel
    // 0xF81C stored low byte first therefore reads "1cf8".
    inline std::string hex(const std::uint8_t *p, size_t n)
    {
        static const char *const kDigits = "0123456789abcdef";
        std::string s;
        for (size_t i = 0; i < n; ++i)
        {
            s += kDigits[p[i] >> 4];
            s += kDigits[p[i] & 15];
        }
        return s;
    }

    // Views the pixels as raw bytes, which relies on Pixel<uint8> being four bytes without
    // padding, in the order red, green, blue, alpha.
    inline std::string hex(const std::vector<Pixel<uint8>> &pixels)
    {
        return hex(reinterpret_cast<const std::uint8_t *>(pixels.data()), pixels.size() * 4);
    }

    // The caller must pass w * h pixels, as the count is not checked here. The data length is in
    // bytes: the eight pixels of the fixed image give 32.
    inline CYOLTexture workingTexture(const std::vector<Pixel<uint8>> &pixels, unsigned int w, unsigned int h)
    {
        const CYOLTextureHeader header(w, h, 0, 1, false, false, false, false, false, false, false,
                                       ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        return CYOLTexture(header, CYOLTextureData(pixels.data(), static_cast<unsigned int>(pixels.size() * 4)));
    }

    // Encodes a working image into a pixel type (twiddled if asked and allowed) with CompressYOL.
    inline CYOLTexture encodeImage(const std::vector<Pixel<uint8>> &pixels, unsigned int w, unsigned int h,
                                   PixelType eType, bool bTwiddled)
    {
        CYOLTexture input = workingTexture(pixels, w, h);
        CYOLTexture output;
        // The output header has to be filled in before the call, because it is the only way the
        // target type and the twiddle request reach CompressYOL.
        output.getHeader() =
            CYOLTextureHeader(w, h, 0, 1, false, bTwiddled, false, false, false, false, false, eType, 0.0f);
        YOLTextureUtilities::getPointer()->CompressYOL(input.getHeader(), input.getData(), output.getHeader(),
                                                       output.getData(), 0);
        return output;
    }

    // The decoded header starts out default-constructed and is filled by DecompressYOL, so the
    // caller names no target type.
    inline std::vector<Pixel<uint8>> decodeImage(CYOLTexture &encoded)
    {
        CYOLTexture decoded;
        YOLTextureUtilities::getPointer()->DecompressYOL(encoded.getHeader(), encoded.getData(), decoded.getHeader(),
                                                         decoded.getData(), 0);
        // The cast below is only meaningful for this pixel type. EXPECT is used because the fatal
        // ASSERT macros need a function that returns void.
        EXPECT_EQ(decoded.getHeader().getPixelType(), ePT_DX10_R8G8B8A8_UNORM);
        const Pixel<uint8> *p = reinterpret_cast<const Pixel<uint8> *>(decoded.getData().getData());
        // The pixels are copied out since the local texture goes away on return. Four bytes make
        // one pixel, so 32 bytes give 8.
        return std::vector<Pixel<uint8>>(p, p + decoded.getData().getDataSize() / 4);
    }

    // The fixed image decoded from each kind of packed texel (independently computed from the layout tables).
    const char *const kExact = "ff8010c80a141e2800000000ffffffffff00000100ff00800000ffff8080807f";
    const char *const kOpaque = "ff8010ff0a141eff000000ffffffffffff0000ff00ff00ff0000ffff808080ff";
    // Four bits a channel, widened by repetition: the pixel 10, 20, 30, 40 keeps the nibbles 0, 1,
    // 1, 2 and returns as 00 11 11 22.
    const char *const kQuant4444 = "ff8811cc0011112200000000ffffffffff00000000ff00880000ffff88888877";
    const char *const kQuant1555 = "ff8410ff081018ff00000000ffffffffff0000ff00ff00ff0000ffff848484ff";
    // Differs from the 1555 image in the black pixel alone, whose alpha comes back as ff because
    // no alpha is kept.
    const char *const kQuant555 = "ff8410ff081018ff000000ffffffffffff0000ff00ff00ff0000ffff848484ff";
    const char *const kQuant565 = "ff8210ff081418ff000000ffffffffffff0000ff00ff00ff0000ffff848284ff";
    // Alpha survives in full while blue has two bits: 128 keeps binary 10 and widens to 10101010 =
    // aa, whereas three-bit red and green give 92.
    const char *const kQuant8332 = "ff9200c80000002800000000ffffffffff00000100ff00800000ffff9292aa7f";
    const char *const kLuminance = "999999ff121212ff000000ffffffffff4c4c4cff959595ff1d1d1dff808080ff";
    const char *const kLuminanceAlpha = "999999c81212122800000000ffffffff4c4c4c01959595801d1d1dff8080807f";
    const char *const kAlphaOnWhite = "ffffffc8ffffff28ffffff00ffffffffffffff01ffffff80ffffffffffffff7f";
    // Colour is shared between horizontal neighbours, so the grey pixel beside the blue one
    // returns as 8054ff and not as grey.
    const char *const kYUV = "92b810ff0b3100ff000000ffffffffff00a800ff00f149ff1d00ffff8054ffff";

    // Golden bytes of one pixel type for the fixed image: row-major, twiddled ("" where the type is never
    // twiddled), and the decoded image.
    struct Golden
    {
        // Holds the persistent PixelType number as a plain int, which checkGolden casts back.
        int type;
        const char *rowMajor;
        const char *twiddled;
        const char *decoded;
    };

    // Encodes the fixed image twice, first without and then with a twiddle request, and decodes
    // the results. Where twiddling applies, both byte orders must decode to the same image.
    inline void checkGolden(const Golden &g)
    {
        const PixelType eType = static_cast<PixelType>(g.type);
        CYOLTexture plain = encodeImage(fixedImage(), 4, 2, eType, false);
        EXPECT_EQ(hex(plain.getData().getData(), plain.getData().getDataSize()), g.rowMajor) << "type " << g.type;
        EXPECT_EQ(hex(decodeImage(plain)), g.decoded) << "type " << g.type;

        CYOLTexture twiddled = encodeImage(fixedImage(), 4, 2, eType, true);
        // The first character selects the branch, so this pointer must not be null even for types
        // that are never twiddled.
        if (*g.twiddled)
        {
            EXPECT_TRUE(twiddled.getHeader().isTwiddled()) << "type " << g.type;
            EXPECT_EQ(hex(twiddled.getData().getData(), twiddled.getData().getDataSize()), g.twiddled)
                << "type " << g.type;
            EXPECT_EQ(hex(decodeImage(twiddled)), g.decoded) << "type " << g.type;
        }
        else
        {
            // A twiddle request on such a type is not an error: the flag is expected to be cleared
            // and the bytes to equal the row-major ones.
            EXPECT_FALSE(twiddled.getHeader().isTwiddled()) << "type " << g.type << " must never be twiddled";
            EXPECT_EQ(hex(twiddled.getData().getData(), twiddled.getData().getDataSize()), g.rowMajor)
                << "type " << g.type;
        }
    }

} // namespace packedtest
