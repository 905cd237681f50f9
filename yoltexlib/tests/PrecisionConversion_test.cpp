// Precision conversion: the twelve channel directions, saturation of out-of-range floats,
// and the whole-buffer conversion of texture data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "ThrownMessage.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

using namespace yoltexlib;
using testutil::thrownMessage;
using U = YOLTextureUtilities;

namespace
{

    template<typename TSrc, typename TDst>
    TDst convertOne(TSrc v)
    {
        TDst out{};
        // The length argument counts source bytes, not elements or destination bytes, so one
        // element is sizeof(TSrc).
        U::convertData(&v, &out, sizeof(TSrc));
        return out;
    }

    // Four pixels, so the matching data is 16 bytes at 8 bits a channel and 64 bytes at 32 bits.
    CYOLTextureHeader header2x2(PixelType t)
    {
        return CYOLTextureHeader(2, 2, 0, 1, false, false, false, false, false, false, false, t, 0.0f);
    }

} // namespace

TEST(PrecisionConversion, edge_values_of_each_direction)
{
    // Widening repeats the bit pattern, which maps full scale to full scale. The extra parentheses
    // keep the comma in the template arguments from splitting the macro's arguments.
    EXPECT_EQ((convertOne<uint8, uint16>(0xAB)), 0xABABu);
    EXPECT_EQ((convertOne<uint8, uint32>(0xAB)), 0xABABABABu);
    EXPECT_EQ((convertOne<uint16, uint8>(0xABAB)), 0xABu);
    EXPECT_EQ((convertOne<uint32, uint8>(0xABABABABu)), 0xABu);
    // Narrowing keeps the high bits and does not round: 0x80FF gives 0x80 although 0x81 would be
    // nearer.
    EXPECT_EQ((convertOne<uint16, uint8>(0x80FF)), 0x80u);
    EXPECT_EQ((convertOne<uint16, uint32>(0x1234)), 0x12341234u);
    EXPECT_EQ((convertOne<uint32, uint16>(0x1234FFFFu)), 0x1234u);
    EXPECT_EQ((convertOne<float32, uint8>(1.0f)), 255u);
    EXPECT_EQ((convertOne<float32, uint16>(1.0f)), 65535u);
    // A float cannot hold 4294967295. The nearest value is 4294967296, which overflows uint32, so
    // full scale at this width cannot be a plain multiply and cast.
    EXPECT_EQ((convertOne<float32, uint32>(1.0f)), 4294967295u);
    // Float to integer truncates: 0.999 * 255 = 254.745 gives 254, and 0.5 * 255 = 127.5 gives
    // 127.
    EXPECT_EQ((convertOne<float32, uint8>(0.999f)), 254u);
    EXPECT_EQ((convertOne<float32, uint8>(0.5f)), 127u);
    EXPECT_EQ((convertOne<float32, uint16>(0.5f)), 32767u);
    EXPECT_EQ((convertOne<float32, uint8>(0.0f)), 0u);
    EXPECT_EQ((convertOne<uint32, float32>(4294967295u)), 1.0f);
    // The exact quotient by 4294967295 lies slightly above one half, and the nearest float is 0.5.
    EXPECT_EQ((convertOne<uint32, float32>(0x80000000u)), 0.5f);
    EXPECT_EQ((convertOne<uint8, float32>(255)), 1.0f);
    EXPECT_EQ((convertOne<uint16, float32>(65535)), 1.0f);
    EXPECT_EQ((convertOne<uint8, float32>(0)), 0.0f);
}

TEST(PrecisionConversion, out_of_range_floats_saturate)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Casting a negative, infinite or NaN float to an unsigned integer is undefined in C++ once
    // the truncated value does not fit, so these inputs need handling before the cast. NaN
    // compares false with everything, so it has to end up on the zero side explicitly.
    for (float v : {-0.5f, -inf, nan, -0.0f})
    {
        EXPECT_EQ((convertOne<float32, uint8>(v)), 0u) << v;
        EXPECT_EQ((convertOne<float32, uint16>(v)), 0u) << v;
        EXPECT_EQ((convertOne<float32, uint32>(v)), 0u) << v;
    }
    for (float v : {1.5f, inf, 1e30f})
    {
        EXPECT_EQ((convertOne<float32, uint8>(v)), 255u) << v;
        EXPECT_EQ((convertOne<float32, uint16>(v)), 65535u) << v;
        EXPECT_EQ((convertOne<float32, uint32>(v)), 4294967295u) << v;
    }
}

TEST(PrecisionConversion, every_8_bit_value_survives_all_widenings)
{
    std::vector<uint8> src(256), back(256);
    for (int i = 0; i < 256; ++i)
        src[i] = static_cast<uint8>(i);
    std::vector<uint16> v16(256);
    std::vector<uint32> v32(256);
    std::vector<float32> vf(256);

    U::convertData(src.data(), v16.data(), 256);
    // Lengths follow the source type: 256 values are 512 bytes as uint16 and 1024 as uint32 or
    // float32.
    U::convertData(v16.data(), back.data(), 512);
    EXPECT_EQ(back, src);
    U::convertData(src.data(), v32.data(), 256);
    U::convertData(v32.data(), back.data(), 1024);
    EXPECT_EQ(back, src);
    U::convertData(src.data(), vf.data(), 256);
    // Since the way back truncates, this holds only if i / 255 scaled by 255 never lands just
    // below i in float arithmetic.
    U::convertData(vf.data(), back.data(), 1024);
    EXPECT_EQ(back, src);
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(v16[i], i * 257);
        // 16843009 is 0x01010101, so the product repeats the byte four times, and 255 gives
        // exactly 4294967295.
        EXPECT_EQ(v32[i], i * 16843009u);
    }
}

TEST(PrecisionConversion, every_16_bit_value_survives_32_bit_and_float_within_truncation)
{
    std::vector<uint16> src(65536), back(65536);
    for (int i = 0; i < 65536; ++i)
        src[i] = static_cast<uint16>(i);
    std::vector<uint32> v32(65536);
    std::vector<float32> vf(65536);
    std::vector<uint8> v8(65536);

    U::convertData(src.data(), v32.data(), 2 * 65536);
    U::convertData(v32.data(), back.data(), 4 * 65536);
    // The comparison must come before the float conversion below, which reuses the same buffer.
    EXPECT_EQ(back, src);
    U::convertData(src.data(), v8.data(), 2 * 65536);
    U::convertData(src.data(), vf.data(), 2 * 65536);
    U::convertData(vf.data(), back.data(), 4 * 65536);
    for (int i = 0; i < 65536; ++i)
    {
        // 65537 is 0x10001, which repeats the 16-bit value in both halves. ASSERT stops at the
        // first mismatch instead of printing up to 65536 of them.
        ASSERT_EQ(v32[i], i * 65537u);
        ASSERT_EQ(v8[i], i >> 8);
        // Float results are rounded to nearest, so truncating back may lose one step.
        ASSERT_TRUE(back[i] == i || back[i] == i - 1) << i << " -> " << back[i];
    }
    // The one-step loss is not tolerated at the ends: black and full scale must return exactly.
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[65535], 65535);
}

TEST(PrecisionConversion, allocating_conversion_scales_the_length)
{
    const float32 src[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    uint8 *out = nullptr;
    // The buffer comes back through the reference argument and its size in bytes as the result: 16
    // source bytes hold four floats, which become four uint16 or 8 bytes.
    const unsigned int len =
        U::convertDataWithAllocate<float32, uint16>(reinterpret_cast<const uint8 *>(src), out, sizeof(src));
    // The caller owns the new array. It is wrapped before the first ASSERT because a failing
    // ASSERT returns from the test at once.
    std::unique_ptr<uint8[]> owned(out);
    ASSERT_EQ(len, 8u);
    uint16 values[4];
    std::memcpy(values, out, sizeof(values));
    EXPECT_EQ(values[0], 0);
    // 0.25 * 65535 = 16383.75 is truncated, not rounded up.
    EXPECT_EQ(values[1], 16383);
    EXPECT_EQ(values[2], 32767);
    EXPECT_EQ(values[3], 65535);
}

TEST(PrecisionConversion, texture_data_moves_to_the_standard_type_of_the_target)
{
    const uint8 bytes[16] = {0, 51, 102, 255, 255, 0, 0, 255, 1, 2, 3, 4, 200, 100, 50, 0};
    CYOLTextureData data(bytes, 16);
    CYOLTextureHeader header = header2x2(ePT_DX10_R8G8B8A8_UNORM);
    // Data and header change together: the buffer grows from 16 to 64 bytes, and the header takes
    // the standard type of the new precision so that it still describes the buffer.
    data.convertToPrecMode(ePREC_FLOAT32, header);
    EXPECT_EQ(data.getDataSize(), 64u);
    EXPECT_EQ(header.getPixelType(), ePT_A32B32G32R32F);
    EXPECT_EQ(header.getWidth(), 2u);
    float32 f[16];
    std::memcpy(f, data.getData(), 64);
    // Byte 51 is one fifth of 255.
    EXPECT_EQ(f[1], 0.2f);
    EXPECT_EQ(f[3], 1.0f);

    // Each step starts from the result of the one before, so the final comparison covers the whole
    // chain from 8 bits through float, 16 and 32 bits back to 8.
    data.convertToPrecMode(ePREC_INT16, header);
    EXPECT_EQ(data.getDataSize(), 32u);
    EXPECT_EQ(header.getPixelType(), ePT_A16B16G16R16);
    data.convertToPrecMode(ePREC_INT32, header);
    EXPECT_EQ(header.getPixelType(), ePT_DX10_R32G32B32A32_UINT);
    data.convertToPrecMode(ePREC_INT8, header);
    EXPECT_EQ(header.getPixelType(), ePT_DX10_R8G8B8A8_UNORM);
    ASSERT_EQ(data.getDataSize(), 16u);
    EXPECT_EQ(std::memcmp(data.getData(), bytes, 16), 0);
}

TEST(PrecisionConversion, same_precision_changes_nothing_even_for_other_types)
{
    const uint8 bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    CYOLTextureData data(bytes, 16);
    CYOLTextureHeader header = header2x2(ePT_DX10_R8G8B8A8_UNORM_SRGB);
    const uint8 *before = data.getData();
    data.convertToPrecMode(ePREC_INT8, header);
    EXPECT_EQ(header.getPixelType(), ePT_DX10_R8G8B8A8_UNORM_SRGB);
    // An equal pointer shows that the buffer was not reallocated. The sRGB type also stays,
    // although it is not the standard type for 8 bits.
    EXPECT_EQ(data.getData(), before);
}

TEST(PrecisionConversion, refusals_leave_data_and_header_unchanged)
{
    // The first two cases end in a zero result size, through an unknown mode and through empty
    // data. The last two fail at the format lookup: ePT_OGL_555 has a number but no registered
    // format, and ePT_NONE fails even though only 8 bits are asked for.
    struct Case
    {
        PixelType type;
        E_PRECMODE target;
        unsigned int size;
        const char *message;
    } cases[] = {
        {ePT_DX10_R8G8B8A8_UNORM, static_cast<E_PRECMODE>(7), 16, "Data size from precision conversion is 0."},
        {ePT_DX10_R8G8B8A8_UNORM, ePREC_FLOAT32, 0, "Data size from precision conversion is 0."},
        {ePT_OGL_555, ePREC_FLOAT32, 16, "Could not retrieve PixelFormat object."},
        {ePT_NONE, ePREC_INT8, 16, "Could not retrieve PixelFormat object."},
    };
    for (const Case &c : cases)
    {
        CYOLTextureData data(c.size);
        CYOLTextureHeader header = header2x2(c.type);
        // Taken before the call so that a buffer replaced before the exception would be noticed.
        const uint8 *before = data.getData();
        EXPECT_EQ(thrownMessage([&] { data.convertToPrecMode(c.target, header); }), c.message);
        EXPECT_EQ(header.getPixelType(), c.type);
        EXPECT_EQ(data.getData(), before);
        EXPECT_EQ(data.getDataSize(), c.size);
    }
}
