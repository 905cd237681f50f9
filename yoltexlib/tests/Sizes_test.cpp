// Surface and MIP-level sizes, level offsets, MIP counts and twiddled addressing.
#include <gtest/gtest.h>

#include <vector>

#include "ThrownMessage.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

using namespace yoltexlib;
using testutil::thrownMessage;

namespace
{

    // The library is a singleton, so the tests that call it through here share one instance.
    YOLTextureUtilities &lib()
    {
        return *YOLTextureUtilities::getPointer();
    }

    // Passes false for the seven flags and 0.0f for the last argument, so the headers differ in
    // sides, level count, surface count and pixel type alone.
    CYOLTextureHeader makeHeader(unsigned int w, unsigned int h, unsigned int mips, unsigned int surfaces, PixelType t)
    {
        return CYOLTextureHeader(w, h, mips, surfaces, false, false, false, false, false, false, false, t, 0.0f);
    }

} // namespace

// Each row is checked three ways that must agree: the size computed from plain sides, the size a
// header reports, and the running sum of level lengths and offsets.
TEST(Sizes, surface_size_table)
{
    struct Case
    {
        // Kept as a plain number so that a row can name a pixel type that has no registered
        // format; such rows are skipped below.
        int type;
        // mips counts the levels below the top one, so levels holds mips + 1 entries, and total is
        // their sum. For the first row, 64 + 16 + 4 = 84.
        int w, h, mips;
        std::vector<unsigned int> levels;
        unsigned int total;
    } cases[] = {
        {97, 4, 4, 2, {64, 16, 4}, 84},
        {97, 256, 16, 8, {16384, 4096, 1024, 256, 64, 32, 16, 8, 4}, 21884},
        {25, 64, 64, 6, {2048, 512, 128, 32, 32, 32, 32}, 2816},
        {24, 32, 32, 5, {256, 64, 32, 32, 32, 32}, 448},
        {25, 4, 4, 0, {32}, 32},
        {13, 4, 4, 0, {32}, 32},
        // Block-compressed levels count whole blocks: 12x12, 6x6 (as 8x8), 3x3 (as 4x4).
        {32, 12, 12, 2, {72, 32, 8}, 112},
        // 1-bit format with an 8 x 1 minimum block: 32 texels then one 8 x 1 block.
        {124, 16, 2, 1, {4, 1}, 5},
        {53, 2, 2, 1, {64, 16}, 80},
        {39, 3, 5, 2, {30, 4, 2}, 36},
    };
    // A level never takes less than the format's smallest block. Type 25 stores 4 bits a texel, so
    // 8 x 8 takes 32 bytes and the 4 x 4, 2 x 2 and 1 x 1 levels still take 32 each. Odd sides
    // halve downwards: type 39 goes from 3 x 5 to 1 x 2 to 1 x 1 at 2 bytes a texel.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        const PixelType t = static_cast<PixelType>(c.type);
        if (!lib().findPixelFormat(t))
            continue; // family not registered in this build yet
        EXPECT_EQ(lib().SurfaceSize(c.w, c.h, c.mips, t), c.total);
        const CYOLTextureHeader header = makeHeader(c.w, c.h, c.mips, 3, t);
        EXPECT_EQ(header.getSurfaceSize(), c.total);
        EXPECT_EQ(header.getTotalTextureSize(), 3 * c.total);
        for (unsigned int s = 0; s < 3; ++s)
        {
            // Surfaces lie one after the other, each with its complete MIP chain, largest level
            // first. In the first row, level 2 of surface 1 starts at 84 + 64 + 16 = 164.
            unsigned int expectedOffset = s * c.total;
            for (unsigned int level = 0; level < c.levels.size(); ++level)
            {
                EXPECT_EQ(lib().findStartMipDataOffset(header, level, s), expectedOffset) << level;
                EXPECT_EQ(lib().GetMipDataLength(header, nullptr, level, s), c.levels[level]) << level;
                expectedOffset += c.levels[level];
            }
            // Adding up the levels has to end exactly where the next surface starts, so there is
            // no padding between surfaces.
            EXPECT_EQ(expectedOffset, (s + 1) * c.total);
        }
    }
}

// A level count of -1 or a side of zero or less describes no texels. The answer is a size of 0,
// not an exception, so callers have to test for 0 themselves.
TEST(Sizes, degenerate_counts_and_sides_give_zero)
{
    EXPECT_EQ(lib().SurfaceSize(4, 4, -1, ePT_DX10_R8G8B8A8_UNORM), 0u);
    EXPECT_EQ(lib().SurfaceSize(0, 4, 3, ePT_DX10_R8G8B8A8_UNORM), 0u);
    EXPECT_EQ(lib().SurfaceSize(4, 0, 0, ePT_DX10_R8G8B8A8_UNORM), 0u);
    EXPECT_EQ(lib().SurfaceSize(-4, 4, 0, ePT_DX10_R8G8B8A8_UNORM), 0u);
}

// 0x7FFFFFFE levels below the top make 0x7FFFFFFF levels of one byte each. Stepping through them
// one at a time would take about two billion rounds, so the 1 x 1 tail has to be added by
// multiplication.
TEST(Sizes, huge_mip_counts_stay_cheap_and_exact)
{
    // Past 1 x 1 every further level is one texel.
    EXPECT_EQ(lib().SurfaceSize(1, 1, 0x7FFFFFFE, ePT_DX10_R8_UNORM), 0x7FFFFFFFu);
}

// The size is returned in 32 bits, so anything larger must throw instead of wrapping to a small
// number that would later be used as a buffer size.
TEST(Sizes, sizes_beyond_32_bits_are_refused)
{
    auto expectTooLarge = [](auto &&query) { EXPECT_EQ(thrownMessage(query), "Texture size exceeds 4 GB."); };
    // 32768 x 32768 x 4 bytes is exactly 2^32, one more than 32 bits can hold. The last check of
    // this test takes one row off, which leaves 131072 bytes of room.
    expectTooLarge([] { lib().SurfaceSize(32768, 32768, 0, ePT_DX10_R8G8B8A8_UNORM); });
    // The top level alone needs about 2^66 bytes, which overflows even 64-bit arithmetic. The
    // limit therefore has to be checked before or during the multiplication, not on the finished
    // product.
    expectTooLarge([] { lib().SurfaceSize(0x7FFFFFFF, 0x7FFFFFFF, 30, ePT_A32B32G32R32F); });
    // One surface takes 2^30 bytes and fits; six of them do not. The total needs a check of its
    // own beside the one for a single surface.
    expectTooLarge([] { makeHeader(16384, 16384, 0, 6, ePT_DX10_R8G8B8A8_UNORM).getTotalTextureSize(); });
    // texels x bits overflows 32 bits although the byte size fits.
    EXPECT_EQ(lib().SurfaceSize(8192, 8192, 13, ePT_A32B32G32R32F), 89478485u * 16u);
    // Just below the limit still works.
    EXPECT_EQ(lib().SurfaceSize(32768, 32767, 0, ePT_DX10_R8G8B8A8_UNORM), 32768u * 32767u * 4u);
}

// Counts texels whatever the storage size: 16 + 4 + 1 = 21, the same for a 16-byte type and for
// ePT_NONE, which has no format. Offsets follow the same layout, so level 2 of surface 1 starts at
// 21 + 16 + 4 = 41.
TEST(Sizes, surface_size_in_pixels_counts_working_texels)
{
    EXPECT_EQ(makeHeader(4, 4, 2, 1, ePT_A32B32G32R32F).getSurfaceSizeInPixels(), 21u);
    EXPECT_EQ(makeHeader(4, 4, 2, 1, ePT_NONE).getSurfaceSizeInPixels(), 21u);
    EXPECT_EQ(lib().SurfaceSizeInPixels(256, 16, 8), 21884u / 4);
    const CYOLTextureHeader header = makeHeader(4, 4, 2, 2, ePT_DX10_R8G8B8A8_UNORM);
    EXPECT_EQ(lib().findStartMipDataPixelOffset(header, 0, 1), 21u);
    EXPECT_EQ(lib().findStartMipDataPixelOffset(header, 2, 1), 41u);
}

// Each side is halved once per level and then held at the format's minimum: for type 24, 64 x 64
// at level 3 would be 8 x 8 but becomes 16 x 8. Level 100 has to stay at 1 x 1, although shifting
// a 32-bit side that far is undefined in C++. A negative level leaves the sides alone.
TEST(Sizes, mip_dimensions_halve_down_to_the_minimum_block)
{
    struct Case
    {
        int type;
        unsigned int w, h;
        int level;
        unsigned int ew, eh;
    } cases[] = {{97, 256, 16, 4, 16, 1}, {97, 256, 16, 5, 8, 1}, {97, 256, 16, 100, 1, 1}, {97, 5, 3, 1, 2, 1},
                 {97, 5, 3, 0, 5, 3},     {97, 5, 3, -2, 5, 3},   {124, 64, 4, 3, 8, 1},    {124, 64, 4, 9, 8, 1},
                 {25, 64, 64, 6, 8, 8},   {24, 64, 64, 3, 16, 8}, {32, 16, 64, 3, 4, 8}};
    for (const Case &c : cases)
    {
        const PixelType t = static_cast<PixelType>(c.type);
        if (!lib().findPixelFormat(t))
            continue;
        // MIPMapDimensions writes its result into the arguments, so it works on copies of the
        // table's sides.
        unsigned int w = c.w, h = c.h;
        lib().MIPMapDimensions(w, h, c.level, t);
        EXPECT_EQ(w, c.ew) << c.type << " level " << c.level;
        EXPECT_EQ(h, c.eh) << c.type << " level " << c.level;
    }
}

// The count is the base-2 logarithm of the larger side, so 256 x 16 gives 8. It is 0 if either
// side is not a power of two or is zero, and also for 1 x 1, which has nothing left to halve; a
// result of 0 alone does not tell these apart.
TEST(Sizes, mip_counts_need_power_of_two_sides)
{
    const unsigned int cases[][3] = {{256, 16, 8}, {256, 128, 8}, {1, 1, 0},     {96, 64, 0},
                                     {0, 8, 0},    {8, 0, 0},     {1, 1024, 10}, {2048, 2048, 11}};
    for (const auto &c : cases)
    {
        EXPECT_EQ(YOLTextureUtilities::CountMipMaps(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
        EXPECT_EQ(YOLTextureUtilities::canMIPMap(makeHeader(c[0], c[1], 0, 1, ePT_DX10_R8G8B8A8_UNORM)),
                  YOLTextureUtilities::isPowerOfTwo(c[0]) && YOLTextureUtilities::isPowerOfTwo(c[1]));
    }
}

TEST(Twiddle, position_examples)
{
    // The columns are width, height, x, y and position. The bits both sides share are interleaved
    // with y lowest, and the longer side's remaining bits go on top. For 16 x 4 at (9, 2), the low
    // two bits give 2 from x and 4 from y, and the rest of x, 9 >> 2 = 2, adds 2 << 4 = 32, which
    // makes 38. A coordinate equal to its side is expected to give 0.
    const unsigned int cases[][5] = {{4, 4, 1, 0, 2},  {4, 4, 0, 1, 1},  {4, 4, 2, 1, 9},  {4, 4, 3, 3, 15},
                                     {8, 2, 5, 1, 11}, {8, 2, 7, 0, 14}, {2, 8, 1, 5, 11}, {16, 4, 9, 2, 38},
                                     {1, 1, 0, 0, 0},  {4, 4, 4, 0, 0},  {4, 4, 0, 4, 0},  {8, 1, 5, 0, 5}};
    for (const auto &c : cases)
        EXPECT_EQ(YOLTextureUtilities::krbx_texture_get_twiddle_position(c[0], c[1], c[2], c[3]), c[4])
            << c[0] << "x" << c[1] << " (" << c[2] << "," << c[3] << ")";
}

// w * h positions that are below w * h and never repeat must fill the surface exactly, so
// twiddling loses no texel. The range check comes first because seen is indexed with the position.
TEST(Twiddle, positions_permute_power_of_two_surfaces)
{
    for (unsigned int w = 1; w <= 64; w *= 2)
        for (unsigned int h = 1; h <= 64; h *= 2)
        {
            std::vector<bool> seen(w * h, false);
            for (unsigned int y = 0; y < h; ++y)
                for (unsigned int x = 0; x < w; ++x)
                {
                    const unsigned int p = YOLTextureUtilities::krbx_texture_get_twiddle_position(w, h, x, y);
                    ASSERT_LT(p, w * h);
                    ASSERT_FALSE(seen[p]) << w << "x" << h;
                    seen[p] = true;
                }
        }
}

// x takes the odd bits and y the even ones: 3 gives 2 + 8 and 5 gives 1 + 16, together 27. Sixteen
// bits of each coordinate fill the 32-bit result, so 0x10000 contributes nothing.
TEST(Twiddle, offset_interleaves_sixteen_bits_of_each_coordinate)
{
    EXPECT_EQ(YOLTextureUtilities::getTwiddleOffset(1, 0), 2u);
    EXPECT_EQ(YOLTextureUtilities::getTwiddleOffset(0, 1), 1u);
    EXPECT_EQ(YOLTextureUtilities::getTwiddleOffset(3, 5), 27u);
    EXPECT_EQ(YOLTextureUtilities::getTwiddleOffset(65535, 0), 2863311530u);
    EXPECT_EQ(YOLTextureUtilities::getTwiddleOffset(0x10000, 0x10000), 0u);
    // Square surfaces: the same order as the position function.
    for (unsigned int y = 0; y < 8; ++y)
        for (unsigned int x = 0; x < 8; ++x)
            EXPECT_EQ(YOLTextureUtilities::getTwiddleOffset(x, y),
                      YOLTextureUtilities::krbx_texture_get_twiddle_position(8, 8, x, y));
}
