// Reference decoder: hand-built blocks for each layout, the block order, and agreement with a plain per-texel
// decoder written from the layout description on random data.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "DravelBlock.h"
#include "YOLTCCompressor.h"

namespace
{

    typedef std::vector<unsigned char> Bytes;

    // Block index of (bx, by) from the layout description: y bits even, x bits odd, longer side's rest above.
    unsigned BlockIndex(unsigned XB, unsigned YB, unsigned bx, unsigned by)
    {
        // Interleaves as many bits as the shorter side has, then puts the rest of the longer side
        // above them. For XB = 4, YB = 2 and block (3, 1) the loop runs once and gives 1 + 2 = 3;
        // the remaining bit of bx adds 1 << 2, so the index is 7.
        unsigned Index = 0, k = 0;
        while ((1u << k) < std::min(XB, YB))
        {
            Index |= ((by >> k) & 1u) << (2 * k);
            Index |= ((bx >> k) & 1u) << (2 * k + 1);
            ++k;
        }
        Index |= (XB > YB ? (bx >> k) : (by >> k)) << (2 * k);
        return Index;
    }

    struct Level
    {
        // XB and YB must be declared before Data, because members are initialised in declaration
        // order and Data's size is computed from them.
        int W, H, Is2bpp, XB, YB;
        Bytes Data;
        Level(int w, int h, int is2bpp)
            : W(w), H(h), Is2bpp(is2bpp), XB(std::max(1, w / (is2bpp ? 8 : 4))), YB(std::max(1, h / 4)),
              Data(8u * XB * YB, 0)
        {
        }
        unsigned char *Block(int bx, int by) { return &Data[8u * BlockIndex(XB, YB, bx, by)]; }
        uint32_t Word(int bx, int by, int w) const
        {
            const unsigned char *p = &Data[8u * BlockIndex(XB, YB, bx, by) + 4u * w];
            return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
        }
        void Set(int bx, int by, uint32_t Mod, uint32_t Colour)
        {
            unsigned char *p = Block(bx, by);
            for (int i = 0; i < 4; ++i)
            {
                p[i] = (Mod >> (8 * i)) & 0xFF;
                p[4 + i] = (Colour >> (8 * i)) & 0xFF;
            }
        }
        void Fill(uint32_t Mod, uint32_t Colour)
        {
            for (int by = 0; by < YB; ++by)
                for (int bx = 0; bx < XB; ++bx)
                    Set(bx, by, Mod, Colour);
        }
        Bytes Decode() const
        {
            Bytes Out(4u * W * H, 0x5A);
            EXPECT_EQ(1, YOLTexLibYOLTCDecompress(Out.data(), Data.data(), W, H, 0, 1, Is2bpp));
            return Out;
        }
    };

    // Colour words from fields (opaque: a < 0).
    uint32_t ColourA(int a, int r, int g, int b)
    {
        // Bit 14 marks the colour as opaque, followed by 5:5:4 fields. The final shift leaves bit
        // 0 free for the mode flag: (31, 0, 15) is 0x7E0F before it and 0xFC1E after.
        if (a < 0)
            return ((0x4000u | (r << 9) | (g << 4) | b) << 1);
        // Translucent layout 3:4:4:3, alpha first. With a at most 7, bit 14 stays clear, which is
        // what tells it apart from the opaque one.
        return (((a << 11) | (r << 7) | (g << 3) | b) << 1);
    }
    uint32_t ColourB(int a, int r, int g, int b)
    {
        if (a < 0)
            return (0x8000u | (r << 10) | (g << 5) | b) << 16;
        return ((a << 12) | (r << 8) | (g << 4) | b) << 16;
    }

    // Straightforward per-texel decoder from the layout description.
    class PlainDecoder
    {
    public:
        // Keeps a reference, so the Level must outlive the decoder, and later changes to its
        // blocks are seen by the next Texel call.
        explicit PlainDecoder(const Level &L) : m_L(L), m_bw(L.Is2bpp ? 8 : 4) {}

        void Texel(int x, int y, int Out[4]) const
        {
            const int bw = m_bw;
            // Block colours sit at block centres, so coordinates move back by half a block and
            // wrap. In an 8 texel wide image with 4 texel blocks, x = 0 gives xs = 6: block 1 with
            // u = 2, halfway towards block 0.
            const int xs = Mod(x - bw / 2, m_L.W), ys = Mod(y - 2, m_L.H);
            const int bx = xs / bw, by = ys / 4;
            // The order is top left, top right, bottom left, bottom right, as Lerp expects. With a
            // single block in a direction the wrap makes both neighbours the same block.
            const int Bx[4] = {bx, (bx + 1) % m_L.XB, bx, (bx + 1) % m_L.XB};
            const int By[4] = {by, by, (by + 1) % m_L.YB, (by + 1) % m_L.YB};
            const int u = xs % bw, v = ys % 4;
            int Ca[4], Cb[4];
            for (int c = 0; c < 4; ++c)
            {
                int PA[4], PB[4];
                for (int i = 0; i < 4; ++i)
                {
                    int wa[4], wb[4];
                    Widen(m_L.Word(Bx[i], By[i], 1), wa, wb);
                    PA[i] = wa[c];
                    PB[i] = wb[c];
                }
                Ca[c] = Lerp(PA, u, v, c);
                Cb[c] = Lerp(PB, u, v, c);
            }
            bool PunchThrough = false;
            const int Weight = ModWeight(x, y, &PunchThrough);
            // The weight counts eighths of B. For A = 0 and B = 255, weight 3 gives 255 x 3 / 8 =
            // 95, rounded down.
            for (int c = 0; c < 4; ++c)
                Out[c] = (Ca[c] * (8 - Weight) + Cb[c] * Weight) / 8;
            if (PunchThrough)
                Out[3] = 0;
        }

    private:
        // The C++ remainder keeps the sign of v, so m is added: v = -2 with m = 8 gives 6.
        static int Mod(int v, int m) { return ((v % m) + m) % m; }

        // Widens 4 bits to 5 by repeating the top bit at the bottom: 15 becomes 31, 8 becomes 17,
        // 0 stays 0.
        static int Field4(uint32_t f) { return int((f << 1) | (f >> 3)); }

        // Splits a colour word into A and B with 5-bit colour and 4-bit alpha. Each half has its
        // own opaque flag, so one endpoint can be opaque and the other translucent.
        static void Widen(uint32_t w, int A[4], int B[4])
        {
            const uint32_t a = (w >> 1) & 0x7FFF, b = w >> 16;
            if (a & 0x4000)
            {
                A[0] = (a >> 9) & 31;
                A[1] = (a >> 4) & 31;
                A[2] = Field4(a & 15);
                A[3] = 15;
            }
            else
            {
                A[0] = Field4((a >> 7) & 15);
                A[1] = Field4((a >> 3) & 15);
                // 3-bit blue repeats its two upper bits at the bottom: 7 becomes 31, 4 becomes 18.
                A[2] = int(((a & 7) << 2) | ((a & 7) >> 1));
                // Doubling gives at most 14, so a translucent colour never reaches the opaque
                // alpha of 15.
                A[3] = int(((a >> 11) & 7) * 2);
            }
            if (b & 0x8000)
            {
                B[0] = (b >> 10) & 31;
                B[1] = (b >> 5) & 31;
                B[2] = b & 31;
                B[3] = 15;
            }
            else
            {
                B[0] = Field4((b >> 8) & 15);
                B[1] = Field4((b >> 4) & 15);
                B[2] = Field4(b & 15);
                B[3] = int(((b >> 12) & 7) * 2);
            }
        }

        // Bilinear blend of the four block colours in the decoder's fixed point, widened to 8 bits.
        int Lerp(const int P[4], int u, int v, int c) const
        {
            const int s = m_bw;
            const int Top = P[0] * (s - u) + P[1] * u;    // x s
            const int Bottom = P[2] * (s - u) + P[3] * u; // x s
            const int r = Top * (4 - v) + Bottom * v;     // x 4 s
            if (c < 3)
            {
                // r carries a factor of 4 s, which the division removes while keeping three
                // fraction bits. Adding the top bits back stretches the range to 255: 31 gives 248
                // + 7.
                const int f = r * 8 / (4 * s); // 5.3
                return f + (f >> 5);
            }
            const int f = r * 16 / (4 * s); // 4.4
            return f + (f >> 4);
        }

        int Value2bpp(int x, int y) const
        {
            x = Mod(x, m_L.W);
            y = Mod(y, m_L.H);
            const uint32_t Mw = m_L.Word(x / 8, y / 4, 0), Cw = m_L.Word(x / 8, y / 4, 1);
            const int lx = x % 8, ly = y % 4;
            // Direct mode stores one bit per texel; it is mapped to 0 or 3 so that Rep0 turns it
            // into weight 0 or 8.
            if (!(Cw & 1))
                return ((Mw >> (8 * ly + lx)) & 1) ? 3 : 0;
            // In the interpolated modes one 2-bit field serves two texels of a row, as only every
            // other texel is stored. Texel (4, 2) uses field 10, bits 20 and 21.
            const int Field = ly * 4 + lx / 2;
            int v = int((Mw >> (2 * Field)) & 3);
            const bool Flag10 = (Mw & 1) != 0;
            // The low bit of field 0 is a mode flag, so its high bit is copied down and the value
            // is 0 or 3. Field 10 gives up its low bit only when bit 0 of the word is set.
            if (Field == 0 || (Field == 10 && Flag10))
                v = (v & 2) | (v >> 1);
            return v;
        }

        int ModWeight(int x, int y, bool *pPunch) const
        {
            static const int Rep0[4] = {0, 3, 5, 8}, Rep1[4] = {0, 4, 4, 8};
            const uint32_t Mw = m_L.Word(x / m_bw, y / 4, 0), Cw = m_L.Word(x / m_bw, y / 4, 1);
            const int lx = x % m_bw, ly = y % 4;
            if (!m_L.Is2bpp)
            {
                const int v = int((Mw >> (2 * (4 * ly + lx))) & 3);
                if (!(Cw & 1))
                    return Rep0[v];
                *pPunch = (v == 2);
                // In this table 1 and 2 both mean weight 4; value 2 also asks for alpha 0.
                return Rep1[v];
            }
            // Texels with an even lx + ly are stored. For the others the four direct neighbours
            // are stored ones; block sides are even, so the pattern carries on across block
            // borders.
            if (!(Cw & 1) || ((lx + ly) & 1) == 0)
                return Rep0[Value2bpp(x, y)];
            const int Up = Rep0[Value2bpp(x, y - 1)], Down = Rep0[Value2bpp(x, y + 1)];
            const int Left = Rep0[Value2bpp(x - 1, y)], Right = Rep0[Value2bpp(x + 1, y)];
            // Bit 0 clear averages all four neighbours; with it set, bit 20 picks left and right
            // (clear) or up and down (set). Halves round up: 3 and 8 give 12 / 2 = 6.
            if (!(Mw & 1))
                return (Up + Down + Left + Right + 2) / 4;
            if (!((Mw >> 20) & 1))
                return (Left + Right + 1) / 2;
            return (Up + Down + 1) / 2;
        }

        const Level &m_L;
        int m_bw;
    };

    void ExpectTexel(const Bytes &Out, int W, int x, int y, int r, int g, int b, int a)
    {
        const unsigned char *p = &Out[4u * (y * W + x)];
        EXPECT_EQ(r, p[0]) << "texel " << x << "," << y;
        EXPECT_EQ(g, p[1]) << "texel " << x << "," << y;
        EXPECT_EQ(b, p[2]) << "texel " << x << "," << y;
        EXPECT_EQ(a, p[3]) << "texel " << x << "," << y;
    }

    void ExpectUniform(const Bytes &Out, int W, int H, int r, int g, int b, int a)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ExpectTexel(Out, W, x, y, r, g, b, a);
    }

} // namespace

TEST(YOLTCDecode, twiddle_order_is_morton_with_longer_side_above)
{
    struct Case
    {
        // Sizes and positions are listed with Y first, the argument order of TwiddleUV. For {4, 4,
        // 2, 1}, y = 2 sets bit 2 and x = 1 sets bit 1, which gives 6.
        unsigned YSize, XSize, YPos, XPos, Index;
    } Cases[] = {
        {4, 4, 0, 1, 2}, {4, 4, 1, 0, 1}, {4, 4, 3, 3, 15}, {4, 4, 2, 1, 6}, {2, 4, 0, 2, 4}, {2, 4, 1, 3, 7},
        {4, 2, 2, 0, 4}, {4, 2, 3, 1, 7}, {1, 8, 0, 5, 5},  {8, 1, 6, 0, 6}, {1, 1, 0, 0, 0},
    };
    for (const Case &c : Cases)
        EXPECT_EQ(c.Index, TwiddleUV(c.YSize, c.XSize, c.YPos, c.XPos))
            << c.XSize << "x" << c.YSize << " at " << c.XPos << "," << c.YPos;
}

TEST(YOLTCDecode, zero_blocks_decode_to_transparent_black)
{
    for (int Is2bpp = 0; Is2bpp <= 1; ++Is2bpp)
    {
        Level L(16, 8, Is2bpp);
        ExpectUniform(L.Decode(), 16, 8, 0, 0, 0, 0);
    }
}

TEST(YOLTCDecode, equal_opaque_colours_ignore_modulation)
{
    // A: opaque 5:5:4 (31, 0, 15) and B: opaque 5:5:5 (31, 0, 31) both widen to (31, 0, 31).
    const uint32_t Colour = ColourA(-1, 31, 0, 15) | ColourB(-1, 31, 0, 31);
    for (int Is2bpp = 0; Is2bpp <= 1; ++Is2bpp)
    {
        Level L(16, 8, Is2bpp);
        L.Fill(0x9C3E71A5u, Colour);
        ExpectUniform(L.Decode(), 16, 8, 255, 0, 255, 255);
    }
    Level Small(2, 2, 0); // smaller than one block: the one block is all four of every group
    Small.Fill(0x12345678u, Colour);
    ExpectUniform(Small.Decode(), 2, 2, 255, 0, 255, 255);
}

TEST(YOLTCDecode, translucent_fields_widen_to_full_range)
{
    // Translucent A with 4-bit red 15, green 0, 3-bit blue 7 and alpha 7; B the same (4-bit blue 15).
    // Red and blue widen to 31 -> 255, alpha 14 -> 238.
    Level L(8, 8, 0);
    L.Fill(0, ColourA(7, 15, 0, 7) | ColourB(7, 15, 0, 15));
    ExpectUniform(L.Decode(), 8, 8, 255, 0, 255, 238);
}

TEST(YOLTCDecode, four_bpp_modulation_weights_and_punch_through)
{
    // A black opaque, B white opaque: the blend shows the weight directly.
    const uint32_t Colour = ColourA(-1, 0, 0, 0) | ColourB(-1, 31, 31, 31);
    struct Case
    {
        uint32_t ModeFlag;
        uint32_t Value;
        int Rgb;
        int Alpha;
    } Cases[] = {
        {0, 0, 0, 255}, {0, 1, 95, 255},  {0, 2, 159, 255}, {0, 3, 255, 255},
        {1, 0, 0, 255}, {1, 1, 127, 255}, {1, 2, 127, 0},   {1, 3, 255, 255},
    };
    for (const Case &c : Cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.ModeFlag << " value " << c.Value);
        Level L(8, 8, 0);
        uint32_t Mod = 0;
        // Puts the same value into all 16 fields, so the whole image has one expected colour;
        // weight 5 gives 255 x 5 / 8 = 159.
        for (int i = 0; i < 16; ++i)
            Mod |= c.Value << (2 * i);
        L.Fill(Mod, Colour | c.ModeFlag);
        ExpectUniform(L.Decode(), 8, 8, c.Rgb, c.Rgb, c.Rgb, c.Alpha);
    }
}

TEST(YOLTCDecode, punch_through_value_one_blends_alpha_at_half_weight)
{
    // A transparent black (alpha 0), B opaque white: value 1 in punch-through mode gives weight 4 on all
    // channels including alpha; value 2 gives the same colour with alpha 0.
    Level L(8, 8, 0);
    L.Fill(0x55555555u, ColourA(0, 0, 0, 0) | ColourB(-1, 31, 31, 31) | 1);
    ExpectUniform(L.Decode(), 8, 8, 127, 127, 127, 127);
    L.Fill(0xAAAAAAAAu, ColourA(0, 0, 0, 0) | ColourB(-1, 31, 31, 31) | 1);
    ExpectUniform(L.Decode(), 8, 8, 127, 127, 127, 0);
}

TEST(YOLTCDecode, two_bpp_direct_uses_one_bit_per_texel)
{
    Level L(16, 8, 1);
    // Row 0 of each block is 0x0F, lighting texels 0 to 3; row 1 is 0xFF, fully lit; rows 2 and 3
    // are dark.
    L.Fill(0x0000FF0Fu, ColourA(-1, 0, 0, 0) | ColourB(-1, 31, 31, 31));
    const Bytes Out = L.Decode();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const int Bit = (0x0000FF0Fu >> (8 * (y % 4) + (x % 8))) & 1;
            ExpectTexel(Out, 16, x, y, Bit ? 255 : 0, Bit ? 255 : 0, Bit ? 255 : 0, 255);
        }
}

TEST(YOLTCDecode, two_bpp_interpolated_modes_reconstruct_odd_texels)
{
    // Stored fields all value 3 except the flag fields; A black, B white.
    const uint32_t Colour = ColourA(-1, 0, 0, 0) | ColourB(-1, 31, 31, 31) | 1;
    struct Case
    {
        const char *Name;
        uint32_t Mod;
        // Expected weights of the two flag fields. In mode 2, field 0 holds 1 and reads as 0;
        // field 10 holds 2 and reads as 3, so its weight is 8.
        int Field0, Field10;
    } Cases[] = {
        // Mode 1: field 0 low bit 0 reads as 0 / 3 only; field 10 value 1 keeps weight 3.
        {"mode 1", 0xFFDFFFFEu & ~(2u << 20), 8, 3},
        // Mode 3 (vertical): both flag fields low bit 1 decode as weight 0 or 8.
        // Mode 2 (horizontal): field 0 low bit 1, field 10 low bit 0; both flag fields read as 0 or 8.
        {"mode 2", 0xFFFFFFFFu & ~(1u << 20) & ~2u, 0, 8},
        {"mode 3", 0xFFFFFFFFu & ~(2u << 20) & ~2u, 0, 0},
    };
    for (const Case &c : Cases)
    {
        SCOPED_TRACE(c.Name);
        Level L(16, 8, 1);
        L.Fill(c.Mod, Colour);
        const Bytes Out = L.Decode();
        // Turns a grey level back into its weight, rounding to nearest: 95 gives 887 / 255 = 3.
        // The second texel is (4, 2), the one stored in field 10.
        const int w0 = (Out[0] * 8 + 127) / 255, w10 = (Out[4 * (2 * 16 + 4)] * 8 + 127) / 255;
        EXPECT_EQ(c.Field0, w0);
        EXPECT_EQ(c.Field10, w10);
        // Every texel agrees with the plain decoder.
        PlainDecoder Plain(L);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                int Expected[4];
                Plain.Texel(x, y, Expected);
                ExpectTexel(Out, 16, x, y, Expected[0], Expected[1], Expected[2], Expected[3]);
            }
    }
}

TEST(YOLTCDecode, texel_zero_wraps_to_last_block_row_and_column)
{
    Level L(8, 8, 0);
    L.Set(1, 1, 0, ColourA(-1, 31, 31, 15) | ColourB(-1, 31, 31, 31));
    const Bytes Out = L.Decode();
    ExpectTexel(Out, 8, 2, 2, 0, 0, 0, 0);         // centre of block (0, 0)
    ExpectTexel(Out, 8, 6, 6, 255, 255, 255, 255); // centre of block (1, 1)
    // Texel (0, 0) sits halfway between the centres of blocks (1, 1), (0, 1), (1, 0) and (0, 0).
    EXPECT_GT(Out[0], 0);
    // Texel (4, 4) also takes a quarter of block (1, 1), from the opposite side, so both come to
    // 62 + 1 = 63.
    EXPECT_EQ(Out[0], Out[4 * (4 * 8 + 4)]);
}

TEST(YOLTCDecode, grouped_decoder_matches_plain_decoder_on_random_blocks)
{
    std::mt19937 Rng(1234);
    struct Size
    {
        int W, H, Is2bpp;
    } Sizes[] = {
        {4, 4, 0}, {8, 8, 0},  {16, 16, 0}, {32, 16, 0}, {16, 32, 0}, {64, 32, 0},
        {8, 4, 1}, {16, 8, 1}, {32, 32, 1}, {32, 16, 1}, {16, 32, 1}, {64, 32, 1},
    };
    for (const Size &s : Sizes)
    {
        SCOPED_TRACE(testing::Message() << s.W << "x" << s.H << (s.Is2bpp ? " 2bpp" : " 4bpp"));
        for (int Trial = 0; Trial < 4; ++Trial)
        {
            Level L(s.W, s.H, s.Is2bpp);
            for (unsigned char &b : L.Data)
                b = static_cast<unsigned char>(Rng());
            const Bytes Out = L.Decode();
            PlainDecoder Plain(L);
            int Mismatches = 0;
            for (int y = 0; y < s.H; ++y)
                for (int x = 0; x < s.W; ++x)
                {
                    int e[4];
                    Plain.Texel(x, y, e);
                    const unsigned char *p = &Out[4u * (y * s.W + x)];
                    Mismatches += (p[0] != e[0] || p[1] != e[1] || p[2] != e[2] || p[3] != e[3]);
                }
            EXPECT_EQ(0, Mismatches);
        }
    }
}
