// The compress and decompress pipeline: round trips through registered formats, cube-face order,
// flipping, twiddling, small levels, flags, errors, and the caller's texture after a failed encode.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "PFParams.h"
#include "PixelFormat.h"
#include "ImageOpsTestUtil.h"

using namespace yoltexlib;
using namespace texproc_test;

namespace
{

    // Describes the wanted result for CompressYOL, which reads the target type, flipping and
    // twiddling from the output header and fills the output data. Size, level count, surface count
    // and the cube flag are copied from the input because the two headers have to match. Most
    // tests below pass such a header through one encode, decode the result, and compare it with a
    // copy of the input made at the start.
    CYOLTextureHeader outputHeader(const CYOLTextureHeader &in, PixelType type, bool flipped = false,
                                   bool twiddled = false)
    {
        return CYOLTextureHeader(in.getWidth(), in.getHeight(), in.getMipMapCount(), in.getNumSurfaces(), false,
                                 twiddled, in.isCubeMap(), false, false, false, flipped, type, 0.0f);
    }

    bool sameBytes(const CYOLTextureData &a, const CYOLTextureData &b)
    {
        // The sizes are compared first, so memcmp cannot run past the shorter buffer.
        return a.getDataSize() == b.getDataSize() && std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0;
    }

    // Opaque texel naming its place: (x, y, level * 8 + surface, full).
    template<typename T>
    Pixel<T> opaquePlace(unsigned int s, unsigned int l, unsigned int x, unsigned int y)
    {
        // Blue stays distinct while there are fewer than eight surfaces: level 1 of surface 5
        // gives 13. In the wider types the small numbers are kept as they are, not scaled to the
        // channel's range.
        return px<T>(T(x), T(y), T(l * 8 + s), ChannelTraits<T>::full());
    }

    template<typename T>
    CYOLTexture placeTexture(unsigned int w, unsigned int h, unsigned int mips, unsigned int surfaces,
                             bool cube = false)
    {
        // Passes opaquePlace as the texel source, so a swapped surface, level, row or column
        // changes the bytes.
        return makeTexture<T>(w, h, mips, surfaces, opaquePlace<T>, cube);
    }

    // Encodes `in` to `type` and decodes the result again.
    CYOLTexture roundTrip(CYOLTexture &in, PixelType type, CYOLTexture *encoded = nullptr, bool flipped = false,
                          bool twiddled = false)
    {
        CYOLTexture enc;
        // The header has to be complete before the call, since it chooses the encoder. The output
        // header of the decode below is left blank because DecompressYOL fills it in.
        enc.getHeader() = outputHeader(in.getHeader(), type, flipped, twiddled);
        lib().CompressYOL(in.getHeader(), in.getData(), enc.getHeader(), enc.getData(), 0);
        CYOLTexture out;
        lib().DecompressYOL(enc, out, 0);
        // Callers that check the stored bytes pass a texture here, and the others leave it null.
        if (encoded)
            *encoded = enc;
        return out;
    }

} // namespace

TEST(Pipeline, uncompressed_types_round_trip_every_surface_and_level_in_each_precision)
{
    // The working type is the uncompressed layout that decoding is expected to return, and encoded
    // is the type in between. Both have the same channel width in each row, so the bytes must come
    // back exactly.
    struct Case
    {
        PixelType working, encoded;
    } cases[] = {
        {ePT_DX10_R8G8B8A8_UNORM, ePT_OGL_RGBA_8888},     {ePT_DX10_R8G8B8A8_UNORM, ePT_A8R8G8B8},
        {ePT_A16B16G16R16, ePT_DX10_R16G16B16A16_UNORM},  {ePT_DX10_R32G32B32A32_UINT, ePT_DX10_R32G32B32A32_UINT},
        {ePT_A32B32G32R32F, ePT_DX10_R32G32B32A32_FLOAT}, {ePT_A32B32G32R32F, ePT_A32B32G32R32F},
    };
    for (const Case &c : cases)
    {
        CYOLTexture in;
        // The channel type is a template argument, so the precision known at run time has to be
        // turned into one of four instantiations.
        switch (lib().GetPrecMode(c.working))
        {
            case ePREC_INT8: in = placeTexture<uint8>(8, 4, 3, 2); break;
            case ePREC_INT16: in = placeTexture<uint16>(8, 4, 3, 2); break;
            case ePREC_INT32: in = placeTexture<uint32>(8, 4, 3, 2); break;
            case ePREC_FLOAT32: in = placeTexture<float32>(8, 4, 3, 2); break;
        }
        const CYOLTexture original = in;
        CYOLTexture out = roundTrip(in, c.encoded);
        EXPECT_EQ(out.getHeader().getPixelType(), c.working) << c.encoded;
        EXPECT_EQ(out.getHeader().getMipMapCount(), 3u);
        EXPECT_EQ(out.getHeader().getNumSurfaces(), 2u);
        EXPECT_TRUE(sameBytes(original.getData(), out.getData())) << "type " << c.encoded;
        // Encoding may rearrange the input while it works, but must hand it back unchanged.
        EXPECT_TRUE(sameBytes(original.getData(), in.getData())) << "input changed, type " << c.encoded;
    }
}

TEST(Pipeline, every_8_bit_value_survives_encoding_through_the_other_working_precisions)
{
    // Each chain begins with 8-bit texels and ends in the 8-bit type. Widening and narrowing again
    // must therefore give back the same byte, even by way of two wider types.
    const std::vector<std::vector<PixelType>> chains = {
        {ePT_A16B16G16R16, ePT_DX10_R32G32B32A32_UINT, ePT_DX10_R8G8B8A8_UNORM},
        {ePT_A32B32G32R32F, ePT_DX10_R8G8B8A8_UNORM},
        {ePT_DX10_R32G32B32A32_UINT, ePT_A16B16G16R16, ePT_DX10_R8G8B8A8_UNORM},
    };
    for (const std::vector<PixelType> &chain : chains)
    {
        // Level 0 of each surface holds every value 0 to 255 in each channel.
        CYOLTexture t =
            makeTexture<uint8>(16, 16, 2, 2,
                               [](unsigned int s, unsigned int l, unsigned int x, unsigned int y)
                               {
                                   // On the 16 x 16 level y * 16 + x takes each value from 0 to
                                   // 255 once, and the surface and level terms rotate that
                                   // sequence. Alpha is v / 2 + 128, which runs from 128 to 255,
                                   // so the texture has translucent texels and the alpha flag has
                                   // to be set at the end.
                                   const unsigned int v = (y * 16 + x + s * 37 + l * 11) % 256;
                                   return px<uint8>(uint8(v), uint8(255 - v), uint8(v ^ 0x5A), uint8(v / 2 + 128));
                               });
        const CYOLTexture original = t;
        for (PixelType type : chain)
        {
            CYOLTexture next;
            next.getHeader() = outputHeader(t.getHeader(), type);
            lib().CompressYOL(t.getHeader(), t.getData(), next.getHeader(), next.getData(), 0);
            EXPECT_EQ(next.getData().getDataSize(), next.getHeader().getTotalTextureSize());
            // The result of one link is the input of the next, so an error in any conversion is
            // carried to the final comparison.
            t = next;
        }
        EXPECT_EQ(t.getHeader().getPixelType(), ePT_DX10_R8G8B8A8_UNORM);
        EXPECT_TRUE(t.getHeader().hasAlpha());
        EXPECT_TRUE(sameBytes(original.getData(), t.getData())) << "chain starting " << chain[0];
    }
}

TEST(Pipeline, another_precision_is_encoded_from_a_copy_of_the_input)
{
    CYOLTexture in = placeTexture<uint8>(4, 4, 2, 1);
    const CYOLTexture original = in;
    CYOLTexture enc;
    enc.getHeader() = outputHeader(in.getHeader(), ePT_A32B32G32R32F);
    lib().CompressYOL(in.getHeader(), in.getData(), enc.getHeader(), enc.getData(), 0);
    // The conversion to float happens on a copy, so neither the caller's type nor the caller's
    // bytes may change.
    EXPECT_EQ(in.getHeader().getPixelType(), ePT_DX10_R8G8B8A8_UNORM);
    EXPECT_TRUE(sameBytes(original.getData(), in.getData()));
    // 8-bit 3 becomes 3 / 255 in float.
    ASSERT_EQ(enc.getData().getDataSize(), 21u * 16);
    // The three levels hold 16 + 4 + 1 = 21 texels. Index 3 * 4 + 3 is texel (3, 3) of level 0,
    // and index 16 + 2 skips level 0 to reach row 1 of level 1.
    const Pixel<float32> *f = reinterpret_cast<const Pixel<float32> *>(enc.getData().getData());
    EXPECT_FLOAT_EQ(f[3 * 4 + 3][0], 3.0f / 255.0f);
    EXPECT_FLOAT_EQ(f[16 + 2][2], 8.0f / 255.0f); // level 1 texel (0, 1): blue = level * 8
}

TEST(Pipeline, flipped_output_stores_every_level_upside_down_and_decodes_upright)
{
    CYOLTexture in = placeTexture<uint8>(4, 4, 2, 2);
    const CYOLTexture original = in;
    CYOLTexture enc;
    CYOLTexture out = roundTrip(in, ePT_OGL_RGBA_8888, &enc, true);
    EXPECT_TRUE(enc.getHeader().isFlipped());
    // Decoding undoes the flip and clears the flag with it, so a caller need not turn the image
    // over again.
    EXPECT_FALSE(out.getHeader().isFlipped());
    EXPECT_TRUE(sameBytes(original.getData(), out.getData()));
    EXPECT_TRUE(sameBytes(original.getData(), in.getData()));
    // Surface 1, level 1 (2 x 2): stored row 0 is the level's row 1.
    CYOLTexture flippedView(in.getHeader(), enc.getData());
    // The view joins the upright input header to the encoded bytes, so texel() reads the rows in
    // the order in which they are stored. Asking for row 0 must give the texel made for row 1.
    EXPECT_PIXEL_EQ(opaquePlace<uint8>(1, 1, 1, 1), (texel<uint8>(flippedView, 1, 1, 1, 0)));
}

TEST(Pipeline, twiddled_output_round_trips_through_the_context_headers)
{
    CYOLTexture in = placeTexture<uint8>(8, 4, 3, 1);
    const CYOLTexture original = in;
    CYOLTexture enc;
    CYOLTexture out = roundTrip(in, ePT_A8R8G8B8, &enc, false, true);
    EXPECT_TRUE(enc.getHeader().isTwiddled());
    EXPECT_FALSE(out.getHeader().isTwiddled());
    EXPECT_TRUE(sameBytes(original.getData(), out.getData()));
    // The codecs can look up the current headers in the library while a call runs. Both pointers
    // must be null afterwards, since they would otherwise outlast the textures they refer to.
    EXPECT_EQ(lib().getInputHeader(), nullptr);
    EXPECT_EQ(lib().getOutputHeader(), nullptr);
}

TEST(Pipeline, opengl_cube_maps_store_faces_in_opengl_order_and_decode_back)
{
    CYOLTexture in = placeTexture<uint8>(4, 4, 2, 6, true);
    const CYOLTexture original = in;
    CYOLTexture enc;
    CYOLTexture out = roundTrip(in, ePT_OGL_RGBA_8888, &enc, true);
    // Position i of the stored texture holds library face stored[i], so the encoded data starts
    // with face 2.
    const unsigned int stored[6] = {2, 3, 5, 4, 0, 1};
    CYOLTexture encodedView(in.getHeader(), enc.getData());
    // Level 2 is a single texel whose blue is 16 plus the face number. It shows that a face moves
    // with all its levels, and flipping cannot disturb it.
    for (unsigned int i = 0; i < 6; ++i)
        EXPECT_PIXEL_EQ(opaquePlace<uint8>(stored[i], 2, 0, 0), (texel<uint8>(encodedView, i, 2, 0, 0)));
    EXPECT_TRUE(sameBytes(original.getData(), in.getData()));
    EXPECT_TRUE(sameBytes(original.getData(), out.getData()));

    // Not an OpenGL type: faces stay in library order.
    CYOLTexture dx;
    // The call is made for the encoded copy in dx, and the decoded result is dropped.
    roundTrip(in, ePT_DX10_R8G8B8A8_UNORM, &dx);
    EXPECT_TRUE(sameBytes(original.getData(), dx.getData()));
}

TEST(Pipeline, cube_surface_mapping_and_its_inverse)
{
    // Six surfaces of four bytes, each filled with its own number.
    CYOLTextureData data(6 * 4);
    for (unsigned int i = 0; i < 24; ++i)
        data.getData()[i] = static_cast<std::uint8_t>(i / 4);
    // The second argument is the size of a surface in bytes, and the rest give the new position of
    // surfaces 0 to 5. Surface 0 goes to position 4 and surface 2 to position 0, which yields the
    // order 2, 3, 5, 4, 0, 1.
    lib().mapCubeMapSurfaces(data, 4, 4, 5, 0, 1, 3, 2);
    const std::uint8_t order[6] = {2, 3, 5, 4, 0, 1};
    for (unsigned int i = 0; i < 6; ++i)
        EXPECT_EQ(data.getData()[i * 4 + 3], order[i]);
    // The inverse takes that resulting order as its arguments: position 0 holds surface 2, so it
    // is sent to position 2, and position 4 holds surface 0 and is sent to 0.
    lib().mapCubeMapSurfaces(data, 4, 2, 3, 5, 4, 0, 1);
    for (unsigned int i = 0; i < 24; ++i)
        EXPECT_EQ(data.getData()[i], i / 4);
}

TEST(Pipeline, levels_below_the_minimum_block_are_encoded_as_repeated_blocks)
{
    // Solid colours that DXT1 stores exactly, one per level.
    const Pixel<uint8> colours[3] = {px<uint8>(255, 0, 0, 255), px<uint8>(0, 255, 0, 255), px<uint8>(0, 0, 255, 255)};
    CYOLTexture in = makeTexture<uint8>(
        4, 4, 2, 1, [&](unsigned int, unsigned int l, unsigned int, unsigned int) { return colours[l]; });
    CYOLTexture enc;
    CYOLTexture out = roundTrip(in, ePT_DXT1, &enc, false, true);
    EXPECT_FALSE(enc.getHeader().isTwiddled()); // DXT is never twiddled
    // The 4 x 4, 2 x 2 and 1 x 1 levels each take one 8-byte block.
    EXPECT_EQ(enc.getData().getDataSize(), 3u * 8);
    // The decoded levels have their real sizes again, 16 + 4 + 1 texels, and not the size of the
    // blocks they were stored in.
    ASSERT_EQ(out.getData().getDataSize(), 21u * 4);
    EXPECT_TRUE(sameBytes(in.getData(), out.getData()));
}

TEST(Pipeline, levels_that_are_not_whole_blocks_are_coded_as_whole_blocks)
{
    // 12 x 12 DXT1 with a 6 x 6 level: the level is coded as 8 x 8 (its texels repeated).
    const Pixel<uint8> colours[2] = {px<uint8>(255, 0, 0, 255), px<uint8>(0, 0, 255, 255)};
    CYOLTexture in = makeTexture<uint8>(
        12, 12, 1, 1, [&](unsigned int, unsigned int l, unsigned int, unsigned int) { return colours[l]; });
    CYOLTexture enc;
    CYOLTexture out = roundTrip(in, ePT_DXT1, &enc);
    // Level 0 is 3 x 3 blocks and level 1 is 2 x 2 blocks, so the total is 104 bytes.
    EXPECT_EQ(enc.getData().getDataSize(), (9u + 4u) * 8);
    // The header's own size calculation has to round levels up to blocks in the same way, or a
    // decoder would find the data too short or too long.
    EXPECT_EQ(enc.getData().getDataSize(), enc.getHeader().getTotalTextureSize());
    EXPECT_TRUE(sameBytes(in.getData(), out.getData()));
}

TEST(Pipeline, yuv_levels_with_an_odd_texel_count_decode_what_they_encode)
{
    // 3 x 3 then 1 x 1: four texel pairs and an unpaired last texel, then a level below the 2 x 1 pair.
    // Greys keep U and V at their neutral value, so each texel comes back within rounding.
    auto grey = [](unsigned int, unsigned int l, unsigned int x, unsigned int y)
    {
        // Level 0 runs from 20 to 220 in steps of 25, so a texel taken from the wrong place is far
        // outside the tolerance of 2.
        const uint8 v = uint8(20 + 25 * (y * 3 + x) + 7 * l);
        return px<uint8>(v, v, v, 255);
    };
    for (PixelType type : {ePT_VY1UY0, ePT_Y1VY0U})
    {
        CYOLTexture in = makeTexture<uint8>(3, 3, 1, 2, grey);
        const CYOLTexture original = in;
        CYOLTexture enc;
        CYOLTexture out;
        // A failed round trip ends the test here, before the sizes and texels of out are read.
        ASSERT_EQ("", thrownMessage([&] { out = roundTrip(in, type, &enc); })) << type;
        // Four pairs take 16 bytes and the unpaired texel 2, which makes 18. The 1 x 1 level is
        // stored as one whole pair of 4 bytes, and there are two surfaces.
        EXPECT_EQ(enc.getData().getDataSize(), 2u * (18 + 4));
        ASSERT_EQ(out.getData().getDataSize(), original.getData().getDataSize());
        for (unsigned int s = 0; s < 2; ++s)
        {
            // Texels are paired along the run of the level, across row ends: texel 2, the last of
            // row 0, shares a pair with texel 3, the first of row 1. That leaves texel 8 alone, so
            // the loop stops before it.
            for (unsigned int i = 0; i < 8; ++i)
                for (unsigned int c = 0; c < 3; ++c)
                    EXPECT_NEAR(texel<uint8>(out, s, 0, i % 3, i / 3)[c], grey(s, 0, i % 3, i / 3)[c], 2)
                        << type << " texel " << i;
            // The decoder gives the ninth texel a defined value, opaque black.
            EXPECT_PIXEL_EQ(px<uint8>(0, 0, 0, 255), (texel<uint8>(out, s, 0, 2, 2))); // not stored
            for (unsigned int c = 0; c < 3; ++c)
                EXPECT_NEAR(texel<uint8>(out, s, 1, 0, 0)[c], grey(s, 1, 0, 0)[c], 2) << type;
        }
        EXPECT_TRUE(sameBytes(original.getData(), in.getData()));
    }
}

TEST(Pipeline, one_bit_levels_narrower_than_or_not_a_multiple_of_8_decode_what_they_encode)
{
    // 12 x 2, 6 x 1 (coded 8 x 1), 3 x 1, 1 x 1. The KRB and DirectX 10 types store the level's
    // bits in one run; OpenVG stores whole bytes per row, so texels 8 to 11 of a 12-wide row are lost.
    auto bits = [](unsigned int, unsigned int l, unsigned int x, unsigned int y)
    {
        // On level 0 the first row reads on, off, off, on and the second on, on, off, off,
        // repeating every four texels, so the rows cannot be swapped unnoticed.
        const bool on = ((x * 7 + y * 5 + l * 3) % 4) < 2;
        return on ? px<uint8>(255, 255, 255, 255) : px<uint8>(0, 0, 0, 255);
    };
    const struct
    {
        PixelType type;
        // The number of columns of the 12-wide level that come back. The narrower levels return
        // whole for all three types.
        unsigned int storedWidth;
    } cases[] = {{ePT_1BPP, 12}, {ePT_DX10_R1_UNORM, 12}, {ePT_VG_BW_1, 8}};
    for (const auto &c : cases)
    {
        CYOLTexture in = makeTexture<uint8>(12, 2, 3, 1, bits);
        CYOLTexture enc;
        CYOLTexture out;
        ASSERT_EQ("", thrownMessage([&] { out = roundTrip(in, c.type, &enc); })) << c.type;
        // The 24 texels of level 0 fit in 3 bytes, and each of the three small levels is padded to
        // one byte.
        EXPECT_EQ(enc.getData().getDataSize(), 3u + 1 + 1 + 1);
        ASSERT_EQ(out.getData().getDataSize(), in.getData().getDataSize());
        const unsigned int widths[4] = {12, 6, 3, 1};
        for (unsigned int l = 0; l < 4; ++l)
            for (unsigned int y = 0; y < (l == 0 ? 2u : 1u); ++y)
                for (unsigned int x = 0; x < widths[l]; ++x)
                {
                    // Columns that were not stored are expected as opaque black, so the decoder
                    // must write them instead of leaving what was in the buffer.
                    const bool stored = l > 0 || x < c.storedWidth;
                    EXPECT_PIXEL_EQ(stored ? bits(0, l, x, y) : px<uint8>(0, 0, 0, 255),
                                    (texel<uint8>(out, 0, l, x, y)))
                        << c.type << " level " << l << " (" << x << ", " << y << ")";
                }
    }
}

TEST(Pipeline, a_small_yoltc_level_is_the_block_of_its_repeated_image)
{
    auto image = [](unsigned int, unsigned int, unsigned int x, unsigned int y)
    { return px<uint8>(uint8(x * 60), uint8(y * 60), uint8(255 - x * 30), 255); };
    CYOLTexture small = makeTexture<uint8>(4, 4, 0, 1, image);
    // Repeats the 4 x 4 image twice in each direction, which is what the encoder should build by
    // itself for the small texture.
    CYOLTexture tiled = makeTexture<uint8>(8, 8, 0, 1,
                                           [&](unsigned int s, unsigned int l, unsigned int x, unsigned int y)
                                           { return image(s, l, x % 4, y % 4); });
    CYOLTexture smallEnc, tiledEnc;
    CYOLTexture smallOut = roundTrip(small, ePT_YOLTC4, &smallEnc);
    CYOLTexture tiledOut = roundTrip(tiled, ePT_YOLTC4, &tiledEnc);
    EXPECT_TRUE(smallEnc.getHeader().isTwiddled()); // set although the caller cleared it
    // The 4 x 4 image is stored as 8 x 8 texels at 4 bits each, 256 bits or 32 bytes.
    ASSERT_EQ(smallEnc.getData().getDataSize(), 32u);
    EXPECT_TRUE(sameBytes(smallEnc.getData(), tiledEnc.getData()));
    ASSERT_EQ(smallOut.getData().getDataSize(), 16u * 4);
    // The format is lossy, so the small result is compared with the corner of the decoded repeated
    // image and not with the source.
    for (unsigned int y = 0; y < 4; ++y)
        for (unsigned int x = 0; x < 4; ++x)
            EXPECT_PIXEL_EQ((texel<uint8>(tiledOut, 0, 0, x, y)), (texel<uint8>(smallOut, 0, 0, x, y)));
}

TEST(Pipeline, alpha_flag_follows_the_texels_and_the_format)
{
    struct Case
    {
        uint8 alpha;
        PixelType type;
        bool expected;
    } cases[] = {
        {255, ePT_OGL_RGBA_8888, false},
        {254, ePT_OGL_RGBA_8888, true},
        {254, ePT_OGL_RGB_565, false},
    };
    for (const Case &c : cases)
    {
        // The alpha under test sits in level 1 alone while level 0 is opaque, so a scan that
        // stopped at the base level would miss it.
        CYOLTexture in = makeTexture<uint8>(2, 2, 1, 1,
                                            [&](unsigned int, unsigned int l, unsigned int, unsigned int)
                                            { return px<uint8>(1, 2, 3, l == 1 ? c.alpha : 255); });
        CYOLTexture enc;
        CYOLTexture out = roundTrip(in, c.type, &enc);
        // Alpha 254 is enough to set the flag, but RGB 565 cannot store it, and the flag stays
        // clear.
        EXPECT_EQ(c.expected, enc.getHeader().hasAlpha()) << c.type << " alpha " << int(c.alpha);
        EXPECT_EQ(c.expected, out.getHeader().hasAlpha());
    }
    // A float alpha of 1.5 counts as well, so the scan cannot look just for values below 1.
    CYOLTexture f = makeTexture<float32>(1, 1, 0, 1,
                                         [](unsigned int, unsigned int, unsigned int, unsigned int)
                                         { return px<float32>(0.0f, 0.0f, 0.0f, 1.5f); });
    EXPECT_TRUE(lib().scanForAlpha(f.getHeader(), f.getData()));
    EXPECT_TRUE(f.getHeader().hasAlpha());
}

TEST(PipelineErrors, compress_refuses_in_the_order_of_its_checks)
{
    struct Case
    {
        unsigned int w, h;
        PixelType inType, outType;
        // Level count put into the output header, while the input has none beyond the base. The
        // last case uses 2 to make the headers disagree.
        unsigned int outMips;
        const char *message;
    } cases[] = {
        {4, 4, ePT_DX10_R8G8B8A8_UNORM, ePT_OGL_555, 0, "Could not retrieve PixelFormat object."},
        {48, 32, ePT_DX10_R8G8B8A8_UNORM, ePT_YOLTC4, 0,
         "Power of two dimensions are required when TWIDDLE is enabled."},
        {4, 4, ePT_OGL_RGBA_8888, ePT_A8R8G8B8, 0,
         "Can't compress data that isn't in one of YOLTexLib's standard formats."},
        {6, 6, ePT_DX10_R8G8B8A8_UNORM, ePT_DXT1, 0,
         "The dimensions of this image are illegal for the chosen pixel format."},
        {4, 4, ePT_DX10_R8G8B8A8_UNORM, ePT_A8R8G8B8, 2, "The output header does not match the input texture."},
    };
    for (const Case &c : cases)
    {
        CYOLTexture in = placeTexture<uint8>(c.w, c.h, 0, 1);
        // Changes the input's label but not its bytes. In the third case the texels are the same
        // as ever, and the type alone causes the refusal.
        in.getHeader().setPixelType(c.inType);
        CYOLTextureHeader outH = outputHeader(in.getHeader(), c.outType);
        outH.setMipMapCount(c.outMips);
        CYOLTextureData outD;
        YOLTCPFParams params(ePT_YOLTC4, eYOLTC_NORMAL, 2);
        // The library keeps a pointer to params, which ends with this loop pass. A refused call
        // has to drop the pointer too, or the next call would use a dead object.
        lib().setPFParams(&params);
        EXPECT_EQ(c.message, thrownMessage([&] { lib().CompressYOL(in.getHeader(), in.getData(), outH, outD, 0); }))
            << c.w << "x" << c.h << " to " << c.outType;
        EXPECT_EQ(lib().getPFParams(), nullptr); // parameters serve one call, failed or not
    }

    CYOLTexture shortInput = placeTexture<uint8>(4, 4, 0, 1);
    // 4 x 4 texels of 4 bytes need 64 bytes, so the buffer is one texel short while the header
    // still describes the full size.
    shortInput.getData().resizeBuffer(60);
    CYOLTextureHeader outH = outputHeader(shortInput.getHeader(), ePT_A8R8G8B8);
    CYOLTextureData outD;
    EXPECT_EQ("Texture data is smaller than its header describes.",
              thrownMessage([&] { lib().CompressYOL(shortInput.getHeader(), shortInput.getData(), outH, outD, 0); }));
}

TEST(PipelineErrors, decompress_refuses_unknown_types_short_data_and_odd_twiddled_sides)
{
    // A blank texture has no type that the library recognises. The width of 7 is a marker to show
    // how far the call got.
    CYOLTexture blank;
    blank.getHeader().setWidth(7);
    CYOLTexture out;
    EXPECT_EQ("Unrecognised texture type.", thrownMessage([&] { lib().DecompressYOL(blank, out, 0); }));
    EXPECT_EQ(out.getHeader().getWidth(), 7u); // the header was copied first

    CYOLTexture in = placeTexture<uint8>(8, 8, 0, 1);
    CYOLTexture enc;
    roundTrip(in, ePT_DXT1, &enc);
    CYOLTexture truncated = enc;
    // One missing byte is enough for a refusal, which keeps the decoder from reading past the end.
    truncated.getData().resizeBuffer(enc.getData().getDataSize() - 1);
    EXPECT_EQ("Cannot decode data.", thrownMessage([&] { lib().DecompressYOL(truncated, out, 0); }));

    CYOLTexture oddYOLTC;
    oddYOLTC.getHeader() =
        CYOLTextureHeader(24, 24, 0, 1, false, true, false, false, false, false, false, ePT_YOLTC4, 0);
    // 24 x 24 texels at 4 bits need 288 bytes, so 4096 rules out short data as the cause. The
    // sides are refused because a twiddled layout needs powers of two.
    oddYOLTC.getData() = CYOLTextureData(4096);
    EXPECT_EQ("Cannot decode data.", thrownMessage([&] { lib().DecompressYOL(oddYOLTC, out, 0); }));
}

TEST(PipelineErrors, yoltc_wider_than_its_decoder_goes_is_refused_naming_the_limit_and_the_size)
{
    // Whole data of 4096 x 8 and 8 x 4096 texels: past the main decoder's 2048 a side at both rates; the alternative
    // decoder (mode 1) reads 4 bits per texel at that size.
    const struct
    {
        PixelType eType;
        unsigned int w, h;
        int iMode;
        const char *pszMessage; // null: decoded
    } cases[] = {
        {ePT_YOLTC2, 4096, 8, 0,
         "Cannot decode data: YOLTC 2BPP is decoded up to 2048 texels a side, and this texture is 4096 x 8."},
        {ePT_OGL_YOLTC2, 4096, 8, 1,
         "Cannot decode data: YOLTC 2BPP is decoded up to 2048 texels a side, and this texture is 4096 x 8."},
        {ePT_YOLTC4, 8, 4096, 0,
         "Cannot decode data: YOLTC 4BPP is decoded up to 2048 texels a side, and this texture is 8 x 4096."},
        {ePT_YOLTC4, 8, 4096, 1, nullptr},
    };
    for (const auto &c : cases)
    {
        CYOLTexture wide;
        wide.getHeader() =
            CYOLTextureHeader(c.w, c.h, 0, 1, false, true, false, false, false, false, false, c.eType, 0);
        // Sized from the header, so the check for short data passes and the limit on the sides is
        // what decides.
        wide.getData() = CYOLTextureData(wide.getHeader().getTotalTextureSize());
        // Any content will do, since the test looks at the message and at the width of the result,
        // not at the decoded texels.
        std::memset(wide.getData().getData(), 0x5A, wide.getData().getDataSize());
        CYOLTexture out;
        const std::string message = thrownMessage([&] { lib().DecompressYOL(wide, out, c.iMode); });
        // thrownMessage gives an empty string when nothing was thrown, so a null entry stands for
        // success.
        EXPECT_EQ(message, c.pszMessage ? c.pszMessage : "") << c.eType << " mode " << c.iMode;
        if (!c.pszMessage)
        {
            EXPECT_EQ(out.getHeader().getWidth(), c.w);
        }
    }
}

namespace
{

    // A format that behaves like another until a chosen level, then fails in a chosen way.
    class FailingFormat : public PixelFormat
    {
    public:
        enum Failure
        {
            Returns0,
            ThrowsOther,
            ThrowsYOL
        };
        // Copies the real format's properties, so the library picks the same sizes, precision and
        // twiddling as it would for that format. The real one is held by reference and must live
        // longer than this object.
        FailingFormat(PixelFormat &real, unsigned int failAt, Failure failure)
            : PixelFormat(real.getPixelType(), real.getName(), real.getId(), real.getDescription(),
                          real.getBitsPerPixel(), real.getPrecMode(), real.getMinBlockWidth(), real.getMinBlockHeight(),
                          real.hasAlpha(), real.isAlwaysTwiddled(), real.isNeverTwiddled()),
              m_real(real), m_failAt(failAt), m_failure(failure)
        {
        }
        unsigned int encode(void *src, void *dst, unsigned int w, unsigned int h) override
        {
            // Counts calls from 0 and compares before adding, so failAt 0 fails on the first image
            // and 7 on the eighth. Other calls go to the real encoder.
            if (m_calls++ == m_failAt)
            {
                if (m_failure == ThrowsOther)
                    throw std::runtime_error("boom");
                if (m_failure == ThrowsYOL)
                    throw YOLException("Encoder said no.");
                // A result of 0 is how an encoder reports failure without throwing.
                return 0;
            }
            return m_real.encode(src, dst, w, h);
        }
        unsigned int decode(void *src, void *dst, unsigned int w, unsigned int h) override
        {
            return m_real.decode(src, dst, w, h);
        }

    private:
        PixelFormat &m_real;
        unsigned int m_failAt;
        Failure m_failure;
        unsigned int m_calls = 0;
    };

    // Puts a format in the registry for the life of the object.
    class RegistryOverride
    {
    public:
        // Takes the constness off the library's map to replace an entry in place. m_saved is read
        // through m_registry, so m_registry has to be declared first: members are initialised in
        // the order of their declaration, whatever the order in this list.
        RegistryOverride(PixelType type, PixelFormat *format)
            : m_registry(const_cast<PixelFormatMap &>(lib().getPixelFormats())), m_type(type), m_saved(m_registry[type])
        {
            m_registry[type] = format;
        }
        // Restoring in the destructor also covers a test that stops early on a failed assertion,
        // so later tests find the real format again.
        ~RegistryOverride() { m_registry[m_type] = m_saved; }

    private:
        PixelFormatMap &m_registry;
        PixelType m_type;
        // The entry found at the start. Neither this pointer nor the replacement is owned here.
        PixelFormat *m_saved;
    };

} // namespace

TEST(PipelineErrors, a_failing_encoder_leaves_the_callers_texture_exactly_as_it_was)
{
    // The cube map has 6 faces of 3 levels, 18 images, so indices 7 and 10 fail after others have
    // been encoded, and 0 fails at once. A foreign exception is replaced by a general message,
    // while the library's own type keeps its text.
    struct Case
    {
        FailingFormat::Failure failure;
        unsigned int failAt;
        const char *message;
    } cases[] = {
        {FailingFormat::Returns0, 7, "Failed to encode MIP-level"},
        {FailingFormat::ThrowsOther, 0, "An error occurred in the pixel format encoder."},
        {FailingFormat::ThrowsYOL, 10, "Encoder said no."},
    };
    for (const Case &c : cases)
    {
        // The real format is fetched before the override, as the wrapper would otherwise forward
        // to itself. Because failing is declared first, it is destroyed after override has taken
        // it out of the registry.
        FailingFormat failing(lib().getPixelFormat(ePT_OGL_RGBA_8888), c.failAt, c.failure);
        RegistryOverride override(ePT_OGL_RGBA_8888, &failing);
        CYOLTexture in = placeTexture<uint8>(4, 4, 2, 6, true);
        const CYOLTexture original = in;
        YOLTCPFParams params(ePT_YOLTC4, eYOLTC_NORMAL, 2);
        lib().setPFParams(&params);
        CYOLTextureHeader outH = outputHeader(in.getHeader(), ePT_OGL_RGBA_8888, true);
        CYOLTextureData outD;
        EXPECT_EQ(c.message, thrownMessage([&] { lib().CompressYOL(in.getHeader(), in.getData(), outH, outD, 0); }));
        // A flipped cube map in an OpenGL type is stored with its faces reordered and its rows
        // reversed. Whatever was done to the input for that has to be undone on the way out of a
        // failure.
        EXPECT_TRUE(sameBytes(original.getData(), in.getData())) << c.message;
        EXPECT_EQ(in.getHeader().getPixelType(), ePT_DX10_R8G8B8A8_UNORM);
        // The headers and the parameters are cleared on the failing path as on the normal one.
        EXPECT_EQ(lib().getInputHeader(), nullptr);
        EXPECT_EQ(lib().getOutputHeader(), nullptr);
        EXPECT_EQ(lib().getPFParams(), nullptr);
    }
}

TEST(PipelineErrors, only_a_successful_encode_sets_the_input_alpha_flag)
{
    // Translucent texels: a successful scan would set the flag the caller left clear.
    CYOLTexture in = makeTexture<uint8>(4, 4, 0, 1,
                                        [](unsigned int, unsigned int, unsigned int x, unsigned int y)
                                        { return px<uint8>(uint8(x), uint8(y), 0, 100); });
    // makeTexture leaves the flag clear although alpha is 100, which is what makes a later change
    // visible.
    ASSERT_FALSE(in.getHeader().hasAlpha());
    FailingFormat failing(lib().getPixelFormat(ePT_OGL_RGBA_8888), 0, FailingFormat::Returns0);
    {
        // The inner block limits the override, so the second encode below runs with the real
        // format.
        RegistryOverride override(ePT_OGL_RGBA_8888, &failing);
        CYOLTextureHeader outH = outputHeader(in.getHeader(), ePT_OGL_RGBA_8888);
        CYOLTextureData outD;
        EXPECT_EQ("Failed to encode MIP-level",
                  thrownMessage([&] { lib().CompressYOL(in.getHeader(), in.getData(), outH, outD, 0); }));
        EXPECT_FALSE(in.getHeader().hasAlpha());
    }
    CYOLTextureHeader outH = outputHeader(in.getHeader(), ePT_OGL_RGBA_8888);
    CYOLTextureData outD;
    lib().CompressYOL(in.getHeader(), in.getData(), outH, outD, 0);
    // The same input and the same kind of header now succeed, and the scan's result reaches the
    // caller's header.
    EXPECT_TRUE(in.getHeader().hasAlpha());
}

TEST(PreMultiplyAlpha, scales_colour_by_alpha_in_each_precision)
{
    CYOLTexture t8 = makeTexture<uint8>(1, 1, 0, 1,
                                        [](unsigned int, unsigned int, unsigned int, unsigned int)
                                        { return px<uint8>(200, 100, 50, 128); });
    // 200 * 128 / 255 is 100.4 and is cut to 100. Alpha itself is not scaled.
    lib().preMultiplyAlpha(t8.getHeader(), t8.getData());
    EXPECT_PIXEL_EQ(px<uint8>(100, 50, 25, 128), (texel<uint8>(t8, 0, 0, 0, 0)));

    CYOLTexture tf = makeTexture<float32>(1, 1, 0, 1,
                                          [](unsigned int, unsigned int, unsigned int, unsigned int)
                                          { return px<float32>(0.8f, 0.4f, 0.2f, 0.5f); });
    lib().preMultiplyAlpha(tf.getHeader(), tf.getData());
    EXPECT_PIXEL_EQ(px<float32>(0.4f, 0.2f, 0.1f, 0.5f), (texel<float32>(tf, 0, 0, 0, 0)));

    // With full alpha the colours must not change. 65535 * 65535 is 4294836225, too large for a
    // signed 32-bit int, so the product has to be formed in a wider or unsigned type.
    CYOLTexture t16 = makeTexture<uint16>(1, 1, 0, 1,
                                          [](unsigned int, unsigned int, unsigned int, unsigned int)
                                          { return px<uint16>(1234, 65535, 7, 65535); });
    lib().preMultiplyAlpha(t16.getHeader(), t16.getData());
    EXPECT_PIXEL_EQ(px<uint16>(1234, 65535, 7, 65535), (texel<uint16>(t16, 0, 0, 0, 0)));

    // Every 8-bit pair gives channel * alpha / 255 in integer division.
    CYOLTexture all = makeTexture<uint8>(256, 256, 0, 1,
                                         [](unsigned int, unsigned int, unsigned int x, unsigned int y)
                                         { return px<uint8>(uint8(x), uint8(x), uint8(x), uint8(y)); });
    // The column is the channel value and the row is the alpha, so one image covers all 65536
    // pairs.
    lib().preMultiplyAlpha(all.getHeader(), all.getData());
    for (unsigned int a = 0; a < 256; ++a)
        for (unsigned int v = 0; v < 256; ++v)
            ASSERT_EQ(texel<uint8>(all, 0, 0, v, a)[0], v * a / 255) << v << " * " << a;

    // The bytes still have the same size, but the type is an encoded one, and the check goes by
    // the header.
    t8.getHeader().setPixelType(ePT_OGL_RGBA_8888);
    EXPECT_EQ("Pre-Multiply Alpha requires standard pixel format: ARGB8888, ABGR16161616, ABGR32323232F",
              thrownMessage([&] { lib().preMultiplyAlpha(t8.getHeader(), t8.getData()); }));
}

TEST(Pipeline, every_texture_compress_accepts_decodes_to_its_own_size)
{
    // Odd and even sides, levels below and beside the minimum block, for every registered type.
    for (const auto &entry : lib().getPixelFormats())
    {
        const PixelType type = entry.first;
        if (entry.second->isAlwaysTwiddled())
            continue; // powers of two only: the YOLTC tests cover their levels
        for (unsigned int w : {1u, 3u, 6u, 12u, 16u})
            for (unsigned int h : {1u, 2u, 3u, 12u})
            {
                // Asks for four levels below the base. For 16 x 12 they are 8 x 6, 4 x 3, 2 x 1
                // and 1 x 1, so odd sides and levels under the block size turn up together.
                CYOLTexture in = placeTexture<uint8>(w, h, 4, 2);
                CYOLTexture enc;
                enc.getHeader() = outputHeader(in.getHeader(), type);
                // A size may be refused with any message and is then skipped. Once a size has been
                // accepted, decoding it must not throw.
                if (!thrownMessage(
                         [&] { lib().CompressYOL(in.getHeader(), in.getData(), enc.getHeader(), enc.getData(), 0); })
                         .empty())
                    continue; // sizes the format refuses
                CYOLTexture out;
                EXPECT_EQ("", thrownMessage([&] { lib().DecompressYOL(enc, out, 0); })) << type << " " << w << "x" << h;
                // The decoded data must fill what its header describes, with the real level sizes
                // and not those rounded up to blocks.
                EXPECT_EQ(out.getData().getDataSize(), out.getHeader().getTotalTextureSize());
            }
    }
}

TEST(PipelineErrors, mip_counts_beyond_the_size_arithmetic_are_refused_not_walked)
{
    // A count above the largest int sizes to 0 bytes: walking its levels would never end or read past the data.
    for (unsigned int mips : {0x80000000u, 0xFFFFFFFFu})
    {
        CYOLTexture in = placeTexture<uint8>(1, 1, 0, 1);
        // Set after the texture was made, so the data still holds one texel while the header
        // claims more than two thousand million levels.
        in.getHeader().setMipMapCount(mips);
        // Copies the same count, so a mismatch between the two headers cannot be the reason for
        // the refusal.
        CYOLTextureHeader outH = outputHeader(in.getHeader(), ePT_A8R8G8B8);
        CYOLTextureData outD;
        EXPECT_NE("", thrownMessage([&] { lib().CompressYOL(in.getHeader(), in.getData(), outH, outD, 0); })) << mips;
        EXPECT_NE("", thrownMessage([&] { lib().FlipVertical(in.getHeader(), in.getData(), -1, true); })) << mips;

        CYOLTexture enc;
        enc.getHeader() =
            CYOLTextureHeader(1, 1, mips, 1, false, false, false, false, false, false, false, ePT_A8R8G8B8, 0.0f);
        // 16 bytes is more than the computed size of 0, so comparing sizes alone would let this
        // texture through.
        enc.getData() = CYOLTextureData(16);
        CYOLTexture out;
        EXPECT_EQ("Cannot decode data.", thrownMessage([&] { lib().DecompressYOL(enc, out, 0); })) << mips;
    }
}
