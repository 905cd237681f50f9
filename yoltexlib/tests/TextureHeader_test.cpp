// Texture header: blank state, the thirteen-argument constructor's order, and the queries.
#include <gtest/gtest.h>

#include "ThrownMessage.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

using namespace yoltexlib;
using testutil::thrownMessage;

// Checks a texture header as a value object: a blank one, one built with every field, and one
// filled by setters are each read back through getters. Size, precision and bit-depth queries also
// depend on a pixel format found from the pixel type, so a blank header can report its dimensions
// but throws when asked for those. The byte size of the file header depends on the format version,
// and a new header reports the current one. Compatibility of two headers looks at the layout of
// one surface and ignores how many surfaces there are.
TEST(TextureHeader, blank_header_defaults)
{
    const CYOLTextureHeader h;
    EXPECT_EQ(h.getWidth(), 0u);
    EXPECT_EQ(h.getHeight(), 0u);
    EXPECT_EQ(h.getMipMapCount(), 0u);
    EXPECT_FALSE(h.hasMips());
    EXPECT_EQ(h.getNumSurfaces(), 0u);
    EXPECT_EQ(h.getPixelType(), ePT_NONE);
    EXPECT_EQ(h.getNormalMap(), 0.0f);
    EXPECT_FALSE(h.isNormalMap());
    EXPECT_EQ(h.getOriginalVersionNumber(), 2u);
    EXPECT_EQ(CYOLTextureHeader::getCurrentVersionNumber(), 2u);
    EXPECT_FALSE(h.isTwiddled() || h.isCubeMap() || h.isVolume() || h.hasFalseMips() || h.isBordered() ||
                 h.hasAlpha() || h.isFlipped());
    EXPECT_EQ(h.getSurfaceSizeInPixels(), 0u);
    EXPECT_EQ(h.getFileHeaderSize(), 52u);
    ASSERT_EQ(thrownMessage([&] { h.getSurfaceSize(); }), "Could not retrieve PixelFormat object.");
    EXPECT_THROW(h.getPrecMode(), YOLException);
    EXPECT_THROW(h.getBitsPerPixel(), YOLException);
}

TEST(TextureHeader, full_constructor_keeps_its_argument_order)
{
    // Each flag set alone, so a swapped pair of arguments shows.
    for (int flag = 0; flag < 7; ++flag)
    {
        const bool f[7] = {flag == 0, flag == 1, flag == 2, flag == 3, flag == 4, flag == 5, flag == 6};
        // The numbers 8, 4, 2 and 6 all differ, so swapping two of the integer arguments would
        // also show up in the getters below.
        const CYOLTextureHeader h(8, 4, 2, 6, f[0], f[1], f[2], f[3], f[4], f[5], f[6], ePT_A16B16G16R16, 2.5f);
        EXPECT_EQ(h.isBordered(), f[0]) << flag;
        EXPECT_EQ(h.isTwiddled(), f[1]) << flag;
        EXPECT_EQ(h.isCubeMap(), f[2]) << flag;
        EXPECT_EQ(h.isVolume(), f[3]) << flag;
        EXPECT_EQ(h.hasFalseMips(), f[4]) << flag;
        EXPECT_EQ(h.hasAlpha(), f[5]) << flag;
        EXPECT_EQ(h.isFlipped(), f[6]) << flag;
        EXPECT_EQ(h.getWidth(), 8u);
        EXPECT_EQ(h.getHeight(), 4u);
        EXPECT_EQ(h.getMipMapCount(), 2u);
        EXPECT_EQ(h.getNumSurfaces(), 6u);
        EXPECT_EQ(h.getPixelType(), ePT_A16B16G16R16);
        EXPECT_EQ(h.getNormalMap(), 2.5f);
        EXPECT_TRUE(h.isNormalMap());
        EXPECT_EQ(h.getOriginalVersionNumber(), 2u);
    }
}

TEST(TextureHeader, queries_through_the_registry)
{
    CYOLTextureHeader h(4, 4, 2, 6, false, false, true, false, false, false, false, ePT_A16B16G16R16, 0.0f);
    // The mip count leaves out the top level: 4x4 with 2 mips holds 16 + 4 + 1 = 21 texels, at 8
    // bytes each. The total multiplies that by the 6 surfaces, giving 1008 bytes.
    EXPECT_EQ(h.getSurfaceSize(), 21u * 8);
    EXPECT_EQ(h.getTotalTextureSize(), 6u * 21 * 8);
    EXPECT_EQ(h.getSurfaceSizeInPixels(), 21u);
    EXPECT_EQ(h.getPrecMode(), ePREC_INT16);
    EXPECT_EQ(h.getBitsPerPixel(), 64u);
    EXPECT_TRUE(h.isStandardPixelType());
    h.setPixelType(ePT_DX10_R16G16_UNORM);
    EXPECT_FALSE(h.isStandardPixelType());
    // Passing a precision instead of a pixel type selects the overload that picks the standard
    // four-channel type of that precision. A value with no such type throws, as 9 does below.
    h.setPixelType(ePREC_INT16);
    EXPECT_EQ(h.getPixelType(), ePT_A16B16G16R16);
    h.setPixelType(ePREC_FLOAT32);
    EXPECT_EQ(h.getPixelType(), ePT_A32B32G32R32F);
    EXPECT_THROW(h.setPixelType(static_cast<E_PRECMODE>(9)), YOLException);
}

TEST(TextureHeader, file_header_sizes_by_version)
{
    EXPECT_EQ(CYOLTextureHeader::getFileHeaderSize(1), 44u);
    EXPECT_EQ(CYOLTextureHeader::getFileHeaderSize(2), 52u);
    EXPECT_EQ(CYOLTextureHeader::getFileHeaderSize(3), 32u);
    // These values sit just outside the accepted versions 1 to 3, plus a negative one.
    for (int v : {0, 4, -1})
    {
        EXPECT_EQ(thrownMessage([&] { CYOLTextureHeader::getFileHeaderSize(v); }), "Unrecognised header version") << v;
    }
}

TEST(TextureHeader, surface_compatibility_ignores_surfaces_and_other_flags)
{
    // The two headers share width, height, mip count, twiddling and pixel type, and differ in
    // everything else the constructor takes.
    const CYOLTextureHeader cube(16, 16, 4, 6, false, true, true, false, false, true, true, ePT_A8, 0.0f);
    const CYOLTextureHeader plain(16, 16, 4, 1, true, true, false, true, true, false, false, ePT_A8, 1.0f);
    EXPECT_TRUE(cube.hasSurfaceCompatibleWith(plain));
    struct Variation
    {
        unsigned int w, h, mips;
        bool twiddled;
        PixelType type;
    } others[] = {{8, 16, 4, true, ePT_A8},
                  {16, 8, 4, true, ePT_A8},
                  {16, 16, 3, true, ePT_A8},
                  {16, 16, 4, false, ePT_A8},
                  {16, 16, 4, true, ePT_V8U8}};
    for (const Variation &v : others)
    {
        // Apart from the varied fields this repeats the arguments of cube, and each row changes
        // just one of them, so a failure points at the field that was not compared.
        const CYOLTextureHeader o(v.w, v.h, v.mips, 6, false, v.twiddled, true, false, false, true, true, v.type, 0.0f);
        EXPECT_FALSE(cube.hasSurfaceCompatibleWith(o));
    }
}

TEST(TextureHeader, setters_store_values_unchanged)
{
    CYOLTextureHeader h;
    // The values need not make a valid texture: 7x9 is no square cube face, and cube map and
    // volume are set together. The setters store them without cross-checking.
    h.setWidth(7);
    h.setHeight(9);
    h.setMipMapCount(3);
    h.setNumSurfaces(6);
    h.setTwiddled(true);
    h.setCubeMap(true);
    h.setVolume(true);
    h.setFalseMips(true);
    h.setBorder(true);
    h.setAlpha(true);
    h.setFlipped(true);
    h.setNormalMap(-1.0f);
    const CYOLTextureHeader copy = h;
    EXPECT_EQ(copy.getWidth(), 7u);
    EXPECT_EQ(copy.getHeight(), 9u);
    EXPECT_TRUE(copy.hasMips());
    EXPECT_EQ(copy.getNumSurfaces(), 6u);
    EXPECT_TRUE(copy.isTwiddled() && copy.isCubeMap() && copy.isVolume() && copy.hasFalseMips() && copy.isBordered() &&
                copy.hasAlpha() && copy.isFlipped());
    // The stored value is -1, so a normal map is recognised by a non-zero value, not by a positive
    // one.
    EXPECT_TRUE(copy.isNormalMap());
}
