// Small fixtures for the image-operation tests: textures of the standard working types built from
// a texel function, and typed access to their texels.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "PixelType.h"
#include "ThrownMessage.h"
#include "YOLException.h"
#include "YOLTexture.h"
#include "YOLTextureUtilities.h"

namespace texproc_test
{

    using namespace yoltexlib;
    using testutil::thrownMessage;

    // Type list for googletest's typed tests; a test suite instantiated with it runs once for each
    // channel type.
    typedef ::testing::Types<uint8, uint16, uint32, float32> ChannelTypes;

    inline YOLTextureUtilities &lib()
    {
        return *YOLTextureUtilities::getPointer();
    }

    // Asks the library for the type that belongs to the precision of T, so the fixtures follow its
    // choice and do not repeat a table of types.
    template<typename T>
    PixelType standardType()
    {
        return lib().getStandardPixelType(ChannelTraits<T>::prec);
    }

    // Sets the channels by index: 0 red, 1 green, 2 blue, 3 alpha.
    template<typename T>
    Pixel<T> px(T r, T g, T b, T a)
    {
        Pixel<T> p;
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
        return p;
    }

    // Texel that names its own place: (x, y, level, surface), exact in every channel type.
    template<typename T>
    Pixel<T> placeTexel(unsigned int surface, unsigned int level, unsigned int x, unsigned int y)
    {
        // For example, surface 1, level 2, x 3, y 0 gives (3, 0, 2, 1). With uint8 the values wrap
        // at 256, so places stay distinct only for coordinates up to 255.
        return px<T>(T(x), T(y), T(level), T(surface));
    }

    // Texture of a standard type; fill(surface, level, x, y) gives each texel.
    template<typename T>
    CYOLTexture makeTexture(unsigned int w, unsigned int h, unsigned int mips, unsigned int surfaces,
                            const std::function<Pixel<T>(unsigned int, unsigned int, unsigned int, unsigned int)> &fill,
                            bool cube = false)
    {
        CYOLTextureHeader header(w, h, mips, surfaces, false, false, cube, false, false, false, false,
                                 standardType<T>(), 0.0f);
        // The loops below write each texel of the header's surfaces and levels without a bounds
        // check, so the buffer size has to come from this same header.
        CYOLTextureData data(header.getTotalTextureSize());
        Pixel<T> *p = reinterpret_cast<Pixel<T> *>(data.getData());
        for (unsigned int s = 0; s < surfaces; ++s)
        {
            // Each surface holds its whole chain of levels before the next one begins, so the
            // sides start again from the top level.
            unsigned int lw = w, lh = h;
            // The bound is inclusive because mips counts the levels below the top one: mips 1
            // means two levels.
            for (unsigned int l = 0; l <= mips; ++l)
            {
                for (unsigned int y = 0; y < lh; ++y)
                    for (unsigned int x = 0; x < lw; ++x)
                        *p++ = fill(s, l, x, y);
                // A side stops at 1 while the other goes on halving: 8 x 4, 4 x 2, 2 x 1, 1 x 1.
                lw = lw > 1 ? lw / 2 : 1;
                lh = lh > 1 ? lh / 2 : 1;
            }
        }
        return CYOLTexture(header, data);
    }

    // Texel (x, y) of level `level` of surface `surface`.
    template<typename T>
    Pixel<T> &texel(CYOLTexture &t, unsigned int surface, unsigned int level, unsigned int x, unsigned int y)
    {
        const CYOLTextureHeader &h = t.getHeader();
        unsigned int w = h.getWidth(), hh = h.getHeight();
        // Distance between surfaces in texels. For uint8, 8 x 4 with one level has 160 bytes a
        // surface, which is 40 texels.
        std::size_t offset = std::size_t(surface) * (h.getSurfaceSize() / sizeof(Pixel<T>));
        for (unsigned int l = 0; l < level; ++l)
        {
            offset += std::size_t(w) * hh;
            w = w > 1 ? w / 2 : 1;
            hh = hh > 1 ? hh / 2 : 1;
        }
        // ASSERT cannot be used here, as it returns without a value. In the example above, texel
        // (1, 1) of level 1 of surface 1 lies at 40 + 32 + 1 * 4 + 1 = 77.
        EXPECT_LT(x, w);
        EXPECT_LT(y, hh);
        return reinterpret_cast<Pixel<T> *>(t.getData().getData())[offset + std::size_t(y) * w + x];
    }

    // Exact comparison without tolerance, for floats too: a NaN channel never matches, while 0 and
    // -0 do.
    template<typename T>
    bool samePixel(const Pixel<T> &a, const Pixel<T> &b)
    {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
    }

    // Integer channels print as numbers, since uint8 is promoted to int. Floats show six decimals,
    // so two unequal pixels can print alike.
    template<typename T>
    std::string show(const Pixel<T> &p)
    {
        return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
               std::to_string(p[3]) + ")";
    }

// On failure the arguments are evaluated a second time for the message, so they should have no
// side effects.
#define EXPECT_PIXEL_EQ(expected, actual)                                                                              \
    EXPECT_TRUE(::texproc_test::samePixel((expected), (actual)))                                                       \
        << "expected " << ::texproc_test::show(expected) << " got " << ::texproc_test::show(actual)

} // namespace texproc_test
