// ETC1 encoder primitives: half-block averages, table fits and table searches,
// base-colour quantisers and block error measures, in plain and perceptual variants.
#include "etc_conversion.h"

#include "etc_block.h"
#include "etc_block_search.h"

#include <cstring>

namespace yoltexlib
{
    namespace
    {

        using etc::kBlockErrorLimit;

        using etc::HalfBlockFit;

        // Range of a sum of three channel differences.
        constexpr int kSumRange = 3 * 255;

        // Per table t and channel-difference sum x: the least m * (2x + 3m) over the table's modifiers in
        // column order (the first on ties), and its column. Without clamping a texel's error against
        // base + m is its error against the base plus this term, x being the sum of base - texel.
        struct ModifierGains
        {
            // Indexed by x + kSumRange, so x = -765 is entry 0 and x = 765 is entry 1530. Entries
            // may be negative, since a good modifier lowers the error.
            int gain[8][2 * kSumRange + 1];
            unsigned char column[8][2 * kSumRange + 1];

            ModifierGains()
            {
                for (int t = 0; t < 8; ++t)
                    for (int x = -kSumRange; x <= kSumRange; ++x)
                    {
                        int best = 0, bestColumn = 0;
                        for (int k = 0; k < 4; ++k)
                        {
                            // The gain comes from expanding the sum of (d + m)^2 over three
                            // channels into the sum of d^2, plus 2mx, plus 3m^2. With x = -10, a
                            // modifier of 2 gives 2 * (-20 + 6) = -28, while 8 gives 8 * (-20 +
                            // 24) = 32.
                            const int m = compressParams[2 * t][k];
                            const int g = m * (2 * x + 3 * m);
                            // The strict comparison keeps the earliest column on a tie, the same
                            // choice fitColours makes, so both routes of plainRow agree on the
                            // indices.
                            if (k == 0 || g < best)
                            {
                                best = g;
                                bestColumn = k;
                            }
                        }
                        gain[t][x + kSumRange] = best;
                        column[t][x + kSumRange] = static_cast<unsigned char>(bestColumn);
                    }
            }
        };

        // The table is built on the first call and shared by all later ones; the language
        // guarantees that a local static is initialised only once.
        const ModifierGains &modifierGains()
        {
            static const ModifierGains gains;
            return gains;
        }

        // Weighted squared channel differences of the perceptual error, as single-precision products.
        struct WeightedSquares
        {
            // Indexed by channel, then by difference + 255, so differences -255..255 cover entries
            // 0..510.
            float value[3][511];

            WeightedSquares()
            {
                const float weight[3] = {static_cast<float>(wR2), static_cast<float>(wG2), static_cast<float>(wB2)};
                // The square is formed as an integer and is exact; only the multiplication by the
                // weight rounds. fitColours weights its squares in the same way.
                for (int c = 0; c < 3; ++c)
                    for (int d = -255; d <= 255; ++d)
                        value[c][d + 255] = weight[c] * static_cast<float>(d * d);
            }
        };

        const WeightedSquares &weightedSquares()
        {
            static const WeightedSquares squares;
            return squares;
        }

        // The four candidate colours of a table row around a base colour, each channel clamped to 0..255.
        struct RowColours
        {
            // Row k holds the colour for modifier column k, so the position of the best colour can
            // be passed straight to scramble.
            int c[4][3];
            bool clamped = false;

            RowColours(const unsigned char *base, int row)
            {
                for (int k = 0; k < 4; ++k)
                    for (int ch = 0; ch < 3; ++ch)
                    {
                        // One modifier is added to all three channels, but each is cut to the
                        // range by itself: a channel at 250 with modifier 17 ends at 255, not 267.
                        // The error change then no longer depends on the channel sum alone.
                        const int v = base[ch] + compressParams[row][k];
                        clamped = clamped || v < 0 || v > 255;
                        c[k][ch] = etc::clamp255(v);
                    }
            }
        };

        // Half-block shapes: W columns by H rows.
        template<int W, int H>
        void averageHalf(unsigned char *image, int width, int startx, int starty, float *avg)
        {
            // Both shapes in use hold eight texels, which the factor 0.125 depends on. The sums
            // are at most 2040 and dividing by 8 is exact in a float, so the average carries no
            // rounding error.
            int sum[3] = {0, 0, 0};
            for (int x = startx; x < startx + W; ++x)
                for (int y = starty; y < starty + H; ++y)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += etc::texel(image, width, x, y)[c];
            for (int c = 0; c < 3; ++c)
                avg[c] = static_cast<float>(sum[c]) * 0.125f;
        }

        // Chooses per channel the low or the high level around avg so that the three channel errors
        // are as equal as possible (a common error is left to the table modifiers).
        template<int Bits, bool Perceptual>
        void quantizeCombined(const float *avg, int *levels, bool greyRule)
        {
            const int top = (1 << Bits) - 1;
            int low[3], high[3];
            float d[3], k[3];
            for (int c = 0; c < 3; ++c)
            {
                // The divisors are the spacing of the levels on the 0..255 scale, 255 / 15 and 255
                // / 31. Cutting off the fraction gives the level at or just below the average. For
                // 4 bits, an average of 100 gives 5.88, so low is 5 (85) and high is 6 (102).
                const float scaled = Bits == 4 ? avg[c] / 17.0f : avg[c] / 8.225806f;
                low[c] = std::min(top, static_cast<int>(scaled));
                // At the top level low and high coincide, so k is 0 and choosing either makes no
                // difference to the error.
                high[c] = std::min(low[c] + 1, top);
                const int l = Bits == 4 ? etc::expand4(low[c]) : etc::expand5(low[c]);
                const int h = Bits == 4 ? etc::expand4(high[c]) : etc::expand5(high[c]);
                // d is the signed error of the low level and k the step up to the high one, so d +
                // k is the high level's error. For the average of 100 above these are -15, 17 and
                // 2.
                d[c] = static_cast<float>(l) - avg[c];
                k[c] = static_cast<float>(h - l);
            }
            // Channels at the high level, bit 0 red, bit 1 green, bit 2 blue: none, R, G, B, RG, RB, GB, RGB.
            static const unsigned int choices[8] = {0, 1, 2, 4, 3, 5, 6, 7};
            int bestChoice = 0;
            float bestError = 0;
            for (int s = 0; s < 8; ++s)
            {
                float e[3];
                for (int c = 0; c < 3; ++c)
                    e[c] = (choices[s] >> c) & 1u ? d[c] + k[c] : d[c];
                // Only differences between channel errors are scored, not their size: errors of
                // -15 in all three channels cost nothing here, just like errors of 2.
                const float rg = (e[0] - e[1]) * (e[0] - e[1]), rb = (e[0] - e[2]) * (e[0] - e[2]),
                            gb = (e[1] - e[2]) * (e[1] - e[2]);
                // The perceptual form weighs the red-green mismatch most and the red-blue one
                // least.
                const float err = Perceptual ? 0.175513f * rg + 0.034086f * rb + 0.066918f * gb : rg + rb + gb;
                // On equal errors the earlier entry of choices stays, so reordering that table
                // would change results.
                if (s == 0 || err < bestError)
                {
                    bestError = err;
                    bestChoice = s;
                }
            }
            unsigned int mask = choices[bestChoice];
            // Four-bit levels are 17 apart in each channel, so raising all three leaves the score
            // the same and the loop cannot really tell none from RGB. This settles it by size: 192
            // is 3 * 8 * 8, so the high levels win once the low ones are off by more than about 8
            // per channel. Low errors of -15 each give 675 and pick high.
            if (greyRule && (bestChoice == 0 || bestChoice == 7))
                mask = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 192.0f ? 7u : 0u;
            for (int c = 0; c < 3; ++c)
                levels[c] = (mask >> c) & 1u ? high[c] : low[c];
        }

        // Sums texelError over the 4 x 4 block at (startx, starty). Both images are addressed with
        // the same width and position, so decoded must be a full-size image, not a single block.
        template<class Accumulate>
        double blockError(unsigned char *image, unsigned char *decoded, int width, int startx, int starty,
                          Accumulate texelError)
        {
            double total = 0;
            for (int y = starty; y < starty + 4; ++y)
            {
                for (int x = startx; x < startx + 4; ++x)
                {
                    const unsigned char *a = etc::texel(image, width, x, y);
                    const unsigned char *b = etc::texel(decoded, width, x, y);
                    total += texelError(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
                }
            }
            return total;
        }

    } // namespace

    // Average of an upright half, two columns by four rows. avg receives three unrounded channel
    // values, the input the quantisers expect.
    void computeAverageColor2x4noQuantFloat(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                            float *avg)
    {
        averageHalf<2, 4>(image, width, startx, starty, avg);
    }

    // The same for a lying half, four columns by two rows.
    void computeAverageColor4x2noQuantFloat(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                            float *avg)
    {
        averageHalf<4, 2>(image, width, startx, starty, avg);
    }

    // Fits one given row of the modifier table to an upright half. Each call copies the eight
    // texels into a new HalfBlockFit, so code that tries many base colours on one half does less
    // work by keeping a single object.
    int compressBlockWithTable2x4(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                  unsigned char *base, int row, unsigned int *msb, unsigned int *lsb)
    {
        return HalfBlockFit(image, width, startx, starty, false, false).fitRow(base, row, *msb, *lsb);
    }

    int compressBlockWithTable4x2(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                  unsigned char *base, int row, unsigned int *msb, unsigned int *lsb)
    {
        return HalfBlockFit(image, width, startx, starty, true, false).fitRow(base, row, *msb, *lsb);
    }

    // Returns the weighted error as a float with its fraction, unlike the perceptual table
    // searches, which return a truncated int.
    float compressBlockWithTable2x4percep(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                          unsigned char *base, int row, unsigned int *msb, unsigned int *lsb)
    {
        return HalfBlockFit(image, width, startx, starty, false, true).fitRowPerceptual(base, row, *msb, *lsb);
    }

    float compressBlockWithTable4x2percep(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                          unsigned char *base, int row, unsigned int *msb, unsigned int *lsb)
    {
        return HalfBlockFit(image, width, startx, starty, true, true).fitRowPerceptual(base, row, *msb, *lsb);
    }

    // Tries all eight tables around a fixed base colour and returns the least error. table, msb
    // and lsb are written only when a table is accepted, so callers should not count on them
    // otherwise.
    int tryalltables_3bittable2x4(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                  unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        return HalfBlockFit(image, width, startx, starty, false, false).search(base, table, msb, lsb);
    }

    int tryalltables_3bittable4x2(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                  unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        return HalfBlockFit(image, width, startx, starty, true, false).search(base, table, msb, lsb);
    }

    // The table is chosen on the float errors; only the returned value is cut to an int.
    int tryalltables_3bittable2x4percep(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                        unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        return HalfBlockFit(image, width, startx, starty, false, true).search(base, table, msb, lsb);
    }

    int tryalltables_3bittable4x2percep(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                        unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        return HalfBlockFit(image, width, startx, starty, true, true).search(base, table, msb, lsb);
    }

    // c is a channel 0..2 and d a difference in -255..255. Neither is checked, and other values
    // would read outside the table.
    float etc::weightedSquare(int c, int d)
    {
        return weightedSquares().value[c][d + 255];
    }

    etc::HalfBlockFit::HalfBlockFit(const unsigned char *image, int width, int startx, int starty, bool flip,
                                    bool perceptual)
        : m_sum{0, 0, 0}, m_squares(0), m_perceptual(perceptual)
    {
        // Columns outer, rows inner: the order in which the fits add up the texels' errors.
        const int columns = flip ? 4 : 2, rows = flip ? 2 : 4;
        // The texels are copied along with their sums, so the image is not needed once the
        // constructor is done. The channel sums and the sum of squares let the plain fit work out
        // a base colour's error without visiting the texels again.
        int i = 0;
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y, ++i)
            {
                // etc::texel takes a non-const pointer; the cast serves only that, as the image is
                // just read here.
                const unsigned char *t = etc::texel(const_cast<unsigned char *>(image), width, startx + x, starty + y);
                // Index bits run down the columns, four per column, whatever the half's shape. An
                // upright half uses bits 0..7; a lying one uses 0, 1, 4, 5, 8, 9, 12 and 13,
                // leaving gaps that packIndices fills by shifting the second half by 2.
                m_bit[i] = 4 * x + y;
                m_channelSum[i] = 0;
                for (int c = 0; c < 3; ++c)
                {
                    m_texel[i][c] = t[c];
                    // A second copy ordered by channel, so that fitColours can load one channel of
                    // all eight texels at once.
                    m_channel[c][i] = static_cast<float>(t[c]);
                    m_channelSum[i] += t[c];
                    m_sum[c] += t[c];
                    m_squares += t[c] * t[c];
                }
            }
    }

    template<bool Planes>
    int etc::HalfBlockFit::plainRow(const unsigned char *base, int row, int baseError, int sum, unsigned int &msb,
                                    unsigned int &lsb, int stop) const
    {
        // modifierGains has one entry per table, while compressParams is addressed by row; row / 2
        // undoes the 2 * t used by the searches.
        const int t = row / 2;
        // The range test below takes column 3 as the row's widest modifier in either direction.
        // Reordering the columns of compressParams would break it.
        const int reach = compressParams[row][3];
        const int low = std::min(base[0], std::min(base[1], base[2]));
        const int high = std::max(base[0], std::max(base[1], base[2]));
        unsigned int msbPlane = 0, lsbPlane = 0;
        if (low >= reach && high + reach <= 255)
        {
            // No candidate clamps: every texel's error is its error against the base plus the table's gain.
            const ModifierGains &gains = modifierGains();
            // baseError already covers all eight texels, so each one adds just its table entry.
            // sum - m_channelSum[i] is the base's channel sum minus the texel's, always within
            // -765..765.
            int total = baseError;
            for (int i = 0; i < 8; ++i)
                total += gains.gain[t][sum - m_channelSum[i] + kSumRange];
            // The planes cost a second pass, so they are built only for a total the caller will
            // accept; otherwise msb and lsb keep their old values.
            if (Planes && total < stop)
            {
                for (int i = 0; i < 8; ++i)
                {
                    // scramble turns the column into the 2-bit code stored in the block; its high
                    // bit goes to the msb plane and its low bit to the lsb plane.
                    const unsigned int p =
                        static_cast<unsigned int>(scramble[gains.column[t][sum - m_channelSum[i] + kSumRange]]);
                    msbPlane |= (p >> 1) << m_bit[i];
                    lsbPlane |= (p & 1u) << m_bit[i];
                }
                msb = msbPlane;
                lsb = lsbPlane;
            }
            return total;
        }
        // A clamped channel breaks the shortcut through the channel sum, so here the four real
        // colours are compared with each texel.
        const RowColours colours(base, row);
        // Integer errors below 2^24: exact in single precision.
        return static_cast<int>(fitColours<false, Planes>(colours.c, msb, lsb, static_cast<float>(stop)));
    }

    template<bool Planes>
    float etc::HalfBlockFit::perceptualRow(const unsigned char *base, int row, unsigned int &msb, unsigned int &lsb,
                                           float stop) const
    {
        // There is no table shortcut here: the channels carry different weights, so the error
        // change is not a function of the plain channel sum, and the candidates are compared in
        // full each time.
        const RowColours colours(base, row);
        return fitColours<true, Planes>(colours.c, msb, lsb, stop);
    }

    // Each texel takes the first candidate with the least error; the texels' least errors are added in the fits'
    // order. The eight texels are worked out side by side with the very operations of one texel (squares of
    // integer differences, weighted in single precision as the perceptual error does), so every value is the
    // fit's. Stops at nothing: a sum at or above `stop` is returned as it is, the caller only taking sums below.
    template<bool Perceptual, bool Planes>
    float etc::HalfBlockFit::fitColours(const int (&colours)[4][3], unsigned int &msb, unsigned int &lsb,
                                        float stop) const
    {
        // Compiler vector types of 32 bytes, eight floats wide: one lane for each texel of the
        // half block.
        typedef float Lanes __attribute__((vector_size(32)));
        typedef int LaneMask __attribute__((vector_size(32)));
        Lanes p[3];
        // Copying avoids any demand on the alignment of m_channel, which must hold eight floats
        // per channel.
        for (int c = 0; c < 3; ++c)
            std::memcpy(&p[c], m_channel[c], sizeof(Lanes));
        const float wr = static_cast<float>(wR2), wg = static_cast<float>(wG2), wb = static_cast<float>(wB2);
        // column starts at 0 in each lane, which is already right for the first candidate; that is
        // why the k == 0 pass sets only best.
        Lanes best = {}, column = {};
        for (int k = 0; k < 4; ++k)
        {
            // The scalar is spread over all lanes, giving the candidate's difference from each of
            // the eight texels.
            const Lanes dr = static_cast<float>(colours[k][0]) - p[0];
            const Lanes dg = static_cast<float>(colours[k][1]) - p[1];
            const Lanes db = static_cast<float>(colours[k][2]) - p[2];
            Lanes e;
            if (Perceptual)
                e = wr * (dr * dr) + wg * (dg * dg) + wb * (db * db);
            else
                e = dr * dr + dg * dg + db * db;
            if (k == 0)
            {
                best = e;
                continue;
            }
            // The comparison gives a mask per lane and the selections below act lane by lane.
            // Being strict, it leaves a tie with the earlier candidate.
            const LaneMask smaller = e < best;
            best = smaller ? e : best;
            column = smaller ? static_cast<float>(k) : column;
        }
        // Added one lane after another on purpose: float addition depends on order, so a pairwise
        // sum could change the last digits of a perceptual error and with them the chosen table.
        float total = best[0];
        for (int i = 1; i < 8; ++i)
            total += best[i];
        // A total at or above stop leaves msb and lsb unwritten, matching the other route in
        // plainRow.
        if (Planes && total < stop)
        {
            unsigned int msbPlane = 0, lsbPlane = 0;
            for (int i = 0; i < 8; ++i)
            {
                const unsigned int code = static_cast<unsigned int>(scramble[static_cast<int>(column[i])]);
                msbPlane |= (code >> 1) << m_bit[i];
                lsbPlane |= (code & 1u) << m_bit[i];
            }
            msb = msbPlane;
            lsb = lsbPlane;
        }
        return total;
    }

    // Plain error of one row for one base colour. msb and lsb are set only if the error is below
    // kBlockErrorLimit.
    int etc::HalfBlockFit::fitRow(const unsigned char *base, int row, unsigned int &msb, unsigned int &lsb) const
    {
        const int sum = base[0] + base[1] + base[2];
        int baseError = m_squares;
        // Expands the squared error over eight texels: 8b^2 - 2b * (sum of t) + (sum of t^2). For
        // one channel with base 100 and all texels 90 that is 80000 - 144000 + 64800 = 800, which
        // is 8 * 10^2.
        for (int c = 0; c < 3; ++c)
            baseError += 8 * base[c] * base[c] - 2 * base[c] * m_sum[c];
        return plainRow<true>(base, row, baseError, sum, msb, lsb, kBlockErrorLimit);
    }

    // Weighted counterpart of fitRow. It needs no base error, since perceptualRow measures each
    // candidate from the texels.
    float etc::HalfBlockFit::fitRowPerceptual(const unsigned char *base, int row, unsigned int &msb,
                                              unsigned int &lsb) const
    {
        return perceptualRow<true>(base, row, msb, lsb, static_cast<float>(kBlockErrorLimit));
    }

    // The base colour's own error is the same for all eight tables, so it is worked out once and
    // passed to each plainRow call.
    template<bool Planes>
    int etc::HalfBlockFit::searchPlain(const unsigned char *base, unsigned int &table, unsigned int &msb,
                                       unsigned int &lsb, int cap) const
    {
        const int sum = base[0] + base[1] + base[2];
        int baseError = m_squares;
        for (int c = 0; c < 3; ++c)
            baseError += 8 * base[c] * base[c] - 2 * base[c] * m_sum[c];
        // If no table gets below both this limit and cap, the limit itself is returned, not cap,
        // and table, msb and lsb stay as they were.
        int best = kBlockErrorLimit;
        for (unsigned int t = 0; t < 8; ++t)
        {
            unsigned int m = 0, l = 0;
            // The bound tightens as better tables turn up, which spares plainRow the planes of
            // tables that cannot win.
            const int stop = std::min(best, cap);
            const int err = plainRow<Planes>(base, static_cast<int>(2 * t), baseError, sum, m, l, stop);
            // Strict, so the lower table number wins a tie. The planes go through m and l so that
            // a losing table cannot overwrite the best one's.
            if (err < best && err < stop)
            {
                best = err;
                table = t;
                msb = m;
                lsb = l;
            }
        }
        return best;
    }

    // Follows the same scheme as searchPlain, but compares in single precision so that fractions
    // still decide between tables.
    template<bool Planes>
    int etc::HalfBlockFit::searchPerceptual(const unsigned char *base, unsigned int &table, unsigned int &msb,
                                            unsigned int &lsb, int cap) const
    {
        float best = static_cast<float>(kBlockErrorLimit);
        const float capValue = static_cast<float>(cap);
        for (unsigned int t = 0; t < 8; ++t)
        {
            unsigned int m = 0, l = 0;
            const float stop = std::min(best, capValue);
            const float err = perceptualRow<Planes>(base, static_cast<int>(2 * t), m, l, stop);
            if (err < best && err < stop)
            {
                best = err;
                table = t;
                msb = m;
                lsb = l;
            }
        }
        // Two bases whose errors differ only in the fraction look equal to the caller: 812.2 and
        // 812.9 both return 812.
        return static_cast<int>(best); // truncation toward zero
    }

    // The error measure was fixed when the object was built. cap lets a caller that already holds
    // a better result turn down errors at or above it.
    int etc::HalfBlockFit::search(const unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb,
                                  int cap) const
    {
        return m_perceptual ? searchPerceptual<true>(base, table, msb, lsb, cap)
                            : searchPlain<true>(base, table, msb, lsb, cap);
    }

    // Returns the same number as search, since Planes affects only the index bits and not the
    // total. It suits comparing many base colours, with search then run on the winner to get its
    // table and planes.
    int etc::HalfBlockFit::searchError(const unsigned char *base, int cap) const
    {
        unsigned int table = 0, msb = 0, lsb = 0;
        return m_perceptual ? searchPerceptual<false>(base, table, msb, lsb, cap)
                            : searchPlain<false>(base, table, msb, lsb, cap);
    }

    // The only quantiser with the grey rule, because its equal level steps and equal weights leave
    // none and RGB tied. levels receives 4-bit values 0..15.
    void quantize444ColorCombined(const float *avg, int *levels)
    {
        quantizeCombined<4, false>(avg, levels, true);
    }

    // Without the grey rule an exact tie between none and RGB goes to none, the first entry tried.
    void quantize444ColorCombinedPerceptual(const float *avg, int *levels)
    {
        quantizeCombined<4, true>(avg, levels, false);
    }

    // Expanded 5-bit levels are 8 or 9 apart (24 is followed by 33), so raising all channels can
    // change the score by itself. levels receives values 0..31.
    void quantize555ColorCombined(const float *avg, int *levels)
    {
        quantizeCombined<5, false>(avg, levels, false);
    }

    void quantize555ColorCombinedPerceptual(const float *avg, int *levels)
    {
        quantizeCombined<5, true>(avg, levels, false);
    }

    // Each texel's squares are summed as ints, at most 195075, and then added in double, so the
    // total is exact.
    double calcBlockErrorRGB(unsigned char *image, unsigned char *decoded, int width, int /*height*/, int startx,
                             int starty)
    {
        return blockError(image, decoded, width, startx, starty,
                          [](int dr, int dg, int db) { return static_cast<double>(dr * dr + dg * dg + db * db); });
    }

    // Uses the same weights as the perceptual fits but adds the texels in double, whereas the fits
    // add in single precision, so the two can differ in the last digits.
    double calcBlockPerceptualErrorRGB(unsigned char *image, unsigned char *decoded, int width, int /*height*/,
                                       int startx, int starty)
    {
        return blockError(image, decoded, width, startx, starty,
                          [](int dr, int dg, int db) { return wR2 * (dr * dr) + wG2 * (dg * dg) + wB2 * (db * db); });
    }

} // namespace yoltexlib
