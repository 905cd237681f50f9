// Test helper: encodes a random texture of every working precision into a format and checks the decoded
// texels channel by channel against a model of the format ("K" kept, "B<n>" top n bits widened back,
// "H" half float, "0" zero, "F" full, "L" luminance).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PixelFormat.h"
#include "YOLTextureUtilities.h"

namespace formattest
{

    using namespace yoltexlib;

    // The type is a plain int that is cast to PixelType for the lookup. The channel tokens are
    // separated by spaces: "B5 B6 B5 F" describes 5, 6 and 5 kept bits and an alpha that decodes
    // as full.
    struct FormatModel
    {
        int type;
        const char *channels; // four tokens, R G B A
    };

    // Widens an n-bit value to w bits by repeating its bit pattern from the top.
    inline std::uint64_t replicate(std::uint64_t q, int n, int w)
    {
        // Needs q below 2^n and n of at least 1, since the loop steps by n. For q = 22, n = 5, w =
        // 8 the shifts are 3 and -2, giving 176 | 5 = 181. The largest q, 31, gives 248 | 7 = 255,
        // so full stays full.
        std::uint64_t r = 0;
        for (int shift = w - n; shift > -n; shift -= n)
            r |= shift >= 0 ? q << shift : q >> -shift;
        // Shifting a 64-bit value by 64 is undefined, so that width gets its mask directly.
        return r & ((w == 64) ? ~0ull : ((1ull << w) - 1));
    }

    // Needs n of at least 2, because the first two pixels are overwritten with fixed values. The
    // generator is shared by reference, so the order of calls decides which values each array
    // gets.
    template<typename T>
    std::vector<Pixel<T>> randomPixels(size_t n, std::mt19937 &rng)
    {
        std::vector<Pixel<T>> pixels(n);
        for (auto &p : pixels)
            for (unsigned int c = 0; c < 4; ++c)
            {
                // Floats are drawn from 0 up to but not including 1. Integers keep the low bits of
                // a 32-bit draw and so cover their whole range.
                if constexpr (std::is_same<T, float32>::value)
                    p[c] = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
                else
                    p[c] = static_cast<T>(rng());
            }
        // A few fixed corner values.
        for (unsigned int c = 0; c < 4; ++c)
        {
            pixels[0][c] = 0;
            pixels[1][c] = ChannelTraits<T>::full();
        }
        return pixels;
    }

    // Compares one decoded channel with what its token predicts from the input. The whole input
    // pixel is passed because "L" mixes three channels. On float32 the "L" and "B" tokens check
    // nothing.
    template<typename T>
    void checkChannel(const std::string &token, T in, T out, const Pixel<T> &inPixel, const std::string &where)
    {
        const T full = ChannelTraits<T>::full();
        if (token == "K")
        {
            // Comparing bytes demands identical bits even for floats, where == would accept 0.0
            // for -0.0. The unary plus makes an 8-bit value print as a number rather than a
            // character.
            EXPECT_EQ(std::memcmp(&in, &out, sizeof(T)), 0) << where << " in " << +in << " out " << +out;
        }
        else if (token == "0")
        {
            EXPECT_EQ(out, T(0)) << where;
        }
        else if (token == "F")
        {
            EXPECT_EQ(out, full) << where;
        }
        else if (token == "H")
        {
            if constexpr (std::is_same<T, float32>::value)
            {
                // Truncating half: never larger, and within one step of ten mantissa bits (or 2^-24).
                EXPECT_LE(out, in) << where;
                // For an input of 0.5 the result may fall short by 0.5 / 1024, about 0.00049. Near
                // zero that relative limit shrinks away, so the fixed lower bound takes over.
                EXPECT_LE(in - out, std::max(in * std::ldexp(1.0f, -10), std::ldexp(1.0f, -24))) << where;
            }
            else
            {
                ADD_FAILURE() << "half model on an integer precision";
            }
        }
        else if (token == "L")
        {
            if constexpr (std::is_integral<T>::value)
            {
                // The weights are float constants widened to double, so they keep their float
                // rounding. The cast then drops the fraction: 10, 200, 30 gives about 123.8 and so
                // 123.
                const double l =
                    double(0.299f) * inPixel.Red + double(0.587f) * inPixel.Green + double(0.114f) * inPixel.Blue;
                EXPECT_EQ(out, static_cast<T>(l)) << where;
            }
        }
        else if (token[0] == 'B')
        {
            if constexpr (std::is_integral<T>::value)
            {
                const int n = std::stoi(token.substr(1));
                const int w = 8 * sizeof(T);
                // Keeps the top n bits and widens them back. An 8-bit 183 under "B5" becomes 183
                // >> 3 = 22, which replicate turns into 181.
                const T expected = static_cast<T>(replicate(std::uint64_t(in) >> (w - n), n, w));
                EXPECT_EQ(out, expected) << where << " in " << +in;
            }
        }
        else
        {
            ADD_FAILURE() << "bad token " << token;
        }
    }

    // Converts 8-bit source pixels to precision T.
    template<typename T>
    std::vector<Pixel<T>> toPrecision(const std::vector<Pixel<uint8>> &src)
    {
        std::vector<Pixel<T>> out(src.size());
        // The count given to convertData is the size of the source in bytes, here four one-byte
        // channels per pixel.
        if constexpr (std::is_same<T, uint8>::value)
            out = src;
        else
            YOLTextureUtilities::convertData(reinterpret_cast<const uint8 *>(src.data()),
                                             reinterpret_cast<T *>(out.data()),
                                             static_cast<unsigned int>(src.size() * 4));
        return out;
    }

    // Round trip of w x h random texels already in the format's precision T.
    template<typename T>
    void roundTripInPrecision(PixelFormat &format, const FormatModel &model, const std::vector<Pixel<T>> &input,
                              unsigned int w, unsigned int h, const std::string &label)
    {
        // A model with fewer than four tokens leaves empty strings behind, which checkChannel
        // reports as bad tokens.
        std::istringstream tokens(model.channels);
        std::string tok[4];
        tokens >> tok[0] >> tok[1] >> tok[2] >> tok[3];

        const size_t n = size_t(w) * h;
        const unsigned int expectedBytes = static_cast<unsigned int>(n * format.getBitsPerPixel() / 8);
        // Encoding works on a copy, so that input stays intact both for spotting a changed source
        // and for judging the decoded texels.
        std::vector<Pixel<T>> src = input;
        // The 16 extra bytes are a guard zone. Any that no longer hold 0xCD after encoding show a
        // write beyond the level.
        std::vector<uint8> encoded(expectedBytes + 16, 0xCD);
        std::vector<Pixel<T>> decoded(n);
        // A failed ASSERT leaves only this function, so roundTripAllPrecisions goes on with its
        // next source.
        ASSERT_EQ(format.encode(src.data(), encoded.data(), w, h), expectedBytes) << label;
        for (size_t i = expectedBytes; i < encoded.size(); ++i)
            ASSERT_EQ(encoded[i], 0xCD) << label << ": encode wrote past its level";
        ASSERT_EQ(std::memcmp(src.data(), input.data(), n * sizeof(Pixel<T>)), 0)
            << label << ": encode changed its source";
        ASSERT_EQ(format.decode(encoded.data(), decoded.data(), w, h), expectedBytes) << label;
        for (size_t i = 0; i < n; ++i)
            for (unsigned int c = 0; c < 4; ++c)
                checkChannel<T>(tok[c], input[i][c], decoded[i][c], input[i],
                                label + " texel " + std::to_string(i) + " channel " + std::to_string(c));
    }

    // Every source precision is first converted to the format's precision, as compress does.
    inline void roundTripAllPrecisions(const FormatModel &model, unsigned int w = 16, unsigned int h = 16)
    {
        // Looks the format up by pointer, so that an unknown type fails the assertion before
        // anything is dereferenced.
        PixelFormat *pFormat = YOLTextureUtilities::getPointer()->findPixelFormat(static_cast<PixelType>(model.type));
        ASSERT_NE(pFormat, nullptr) << model.type;
        // The fixed seed gives each type the same random sequence on every run, so a failure can
        // be repeated.
        std::mt19937 rng(1234u + model.type);
        const size_t n = size_t(w) * h;
        const std::vector<Pixel<uint8>> base = randomPixels<uint8>(n, rng);
        const std::vector<Pixel<uint16>> p16 = randomPixels<uint16>(n, rng);
        const std::vector<Pixel<uint32>> p32 = randomPixels<uint32>(n, rng);
        const std::vector<Pixel<float32>> pf = randomPixels<float32>(n, rng);

        // Source 0 is 8-bit, 1 is 16-bit, 2 is 32-bit and 3 is float; the number appears in the
        // failure label.
        for (int source = 0; source < 4; ++source)
        {
            const std::string label = std::to_string(model.type) + " from precision " + std::to_string(source);
            // Bring the source to 8 bits first, then up to the format's precision: a texture of any precision.
            std::vector<Pixel<uint8>> s8 = base;
            // The counts are bytes of source data: four channels of 2 bytes make 8 per pixel, and
            // four of 4 bytes make 16 in the two cases below.
            if (source == 1)
                YOLTextureUtilities::convertData(reinterpret_cast<const uint16 *>(p16.data()),
                                                 reinterpret_cast<uint8 *>(s8.data()),
                                                 static_cast<unsigned int>(n * 8));
            if (source == 2)
                YOLTextureUtilities::convertData(reinterpret_cast<const uint32 *>(p32.data()),
                                                 reinterpret_cast<uint8 *>(s8.data()),
                                                 static_cast<unsigned int>(n * 16));
            if (source == 3)
                YOLTextureUtilities::convertData(reinterpret_cast<const float32 *>(pf.data()),
                                                 reinterpret_cast<uint8 *>(s8.data()),
                                                 static_cast<unsigned int>(n * 16));
            // A source that already has the format's precision goes in unconverted, so its low
            // bits are tested too. Any other source passes through 8 bits, and its values are then
            // limited to what 8 bits can express.
            switch (pFormat->getPrecMode())
            {
                case ePREC_INT8: roundTripInPrecision(*pFormat, model, toPrecision<uint8>(s8), w, h, label); break;
                case ePREC_INT16:
                    roundTripInPrecision(*pFormat, model, source == 1 ? p16 : toPrecision<uint16>(s8), w, h, label);
                    break;
                case ePREC_INT32:
                    roundTripInPrecision(*pFormat, model, source == 2 ? p32 : toPrecision<uint32>(s8), w, h, label);
                    break;
                case ePREC_FLOAT32:
                    roundTripInPrecision(*pFormat, model, source == 3 ? pf : toPrecision<float32>(s8), w, h, label);
                    break;
            }
        }
    }

    inline PixelFormat &formatOf(PixelType type)
    {
        return YOLTextureUtilities::getPointer()->getPixelFormat(type);
    }

    // Little-endian bytes of a packed word, as encodeOne returns them.
    inline std::vector<uint8> le16(unsigned int v)
    {
        // The casts keep the low 8 bits, so 0x1234 gives 0x34, 0x12.
        return {uint8(v), uint8(v >> 8)};
    }

    // Low byte first, as in le16: 0x11223344 gives 0x44, 0x33, 0x22, 0x11.
    inline std::vector<uint8> le32(uint32 v)
    {
        return {uint8(v), uint8(v >> 8), uint8(v >> 16), uint8(v >> 24)};
    }

    inline void expectPixel(const Pixel<uint8> &p, int r, int g, int b, int a, const std::string &what)
    {
        EXPECT_EQ(p.Red, r) << what;
        EXPECT_EQ(p.Green, g) << what;
        EXPECT_EQ(p.Blue, b) << what;
        EXPECT_EQ(p.Alpha, a) << what;
    }

    // Encodes one working pixel of precision T and returns the packed bytes.
    template<typename T>
    std::vector<uint8> encodeOne(PixelType type, Pixel<T> pixel)
    {
        PixelFormat &format = formatOf(type);
        // Four spare bytes give the encoder room beyond the packed pixel. They are cut off before
        // returning, so the result can be compared directly with le16 or le32. The division by 8
        // assumes a pixel fills whole bytes.
        std::vector<uint8> out(format.getBitsPerPixel() / 8 + 4, 0);
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_EQ(format.encode(&pixel, out.data(), 1, 1), format.getBitsPerPixel() / 8);
        out.resize(format.getBitsPerPixel() / 8);
        return out;
    }

    template<typename T>
    Pixel<T> decodeOne(PixelType type, std::vector<uint8> packed)
    {
        PixelFormat &format = formatOf(type);
        Pixel<T> out{};
        // The bytes come in by value, so padding them leaves the caller's vector alone. Sixteen
        // bytes hold a pixel of four 32-bit channels, and shorter input is followed by zeros.
        packed.resize(16, 0);
        EXPECT_EQ(format.decode(packed.data(), &out, 1, 1), format.getBitsPerPixel() / 8);
        return out;
    }

    // Packs and unpacks one pixel at the same precision T, so the difference from the input is the
    // loss in the format itself. T has to be the format's working precision, since no conversion
    // takes place on the way.
    template<typename T>
    Pixel<T> roundTripOne(PixelType type, Pixel<T> pixel)
    {
        return decodeOne<T>(type, encodeOne<T>(type, pixel));
    }

} // namespace formattest
