// ETC1 encoder primitives: half-block averages, table fits and table searches,
// base-colour quantisers and block error measures, in plain and perceptual variants.
#include "etc_conversion.h"

#include "etc_block.h"
#include "etc_block_search.h"

namespace yoltexlib
{
    namespace
    {

        using etc::kBlockErrorLimit;

        struct PlainError
        {
            using Error = int;
            static constexpr Error limit() { return kBlockErrorLimit; }
            static Error texel(int dr, int dg, int db) { return dr * dr + dg * dg + db * db; }
        };

        struct PerceptualError
        {
            using Error = float;
            static constexpr Error limit() { return static_cast<float>(kBlockErrorLimit); }
            static Error texel(int dr, int dg, int db)
            {
                return static_cast<float>(wR2) * static_cast<float>(dr * dr) +
                       static_cast<float>(wG2) * static_cast<float>(dg * dg) +
                       static_cast<float>(wB2) * static_cast<float>(db * db);
            }
        };

        // Half-block shapes: W columns by H rows.
        template<int W, int H>
        void averageHalf(unsigned char *image, int width, int startx, int starty, float *avg)
        {
            int sum[3] = {0, 0, 0};
            for (int x = startx; x < startx + W; ++x)
                for (int y = starty; y < starty + H; ++y)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += etc::texel(image, width, x, y)[c];
            for (int c = 0; c < 3; ++c)
                avg[c] = static_cast<float>(sum[c]) * 0.125f;
        }

        // Fits one half to table row `row`. Stops once the running sum reaches `stop` and then returns
        // that partial sum: the sums only grow, so the caller's strict comparison against `stop` is
        // decided the same way as with the full sum.
        template<int W, int H, class Measure>
        typename Measure::Error fitTable(unsigned char *image, int width, int startx, int starty,
                                         const unsigned char *base, int row, unsigned int *msb, unsigned int *lsb,
                                         typename Measure::Error stop = Measure::limit())
        {
            typename Measure::Error total = 0;
            unsigned int msbPlane = 0, lsbPlane = 0;
            for (int x = startx; x < startx + W; ++x)
            {
                for (int y = starty; y < starty + H; ++y)
                {
                    const unsigned char *t = etc::texel(image, width, x, y);
                    typename Measure::Error best = Measure::limit();
                    int bestColumn = 0;
                    for (int k = 0; k < 4; ++k)
                    {
                        const int m = compressParams[row][k];
                        const typename Measure::Error err =
                            Measure::texel(etc::clamp255(base[0] + m) - t[0], etc::clamp255(base[1] + m) - t[1],
                                           etc::clamp255(base[2] + m) - t[2]);
                        if (err < best)
                        {
                            best = err;
                            bestColumn = k;
                        }
                    }
                    const unsigned int p = static_cast<unsigned int>(scramble[bestColumn]);
                    const int n = 4 * (x - startx) + (y - starty);
                    msbPlane |= (p >> 1) << n;
                    lsbPlane |= (p & 1u) << n;
                    total += best;
                    if (total >= stop)
                        return total;
                }
            }
            *msb = msbPlane;
            *lsb = lsbPlane;
            return total;
        }

        // Best of the eight tables, the first on ties. With a cap, tables are abandoned once they
        // cannot come below it: the result is exact when it is below the cap, and at least the cap otherwise.
        template<int W, int H, class Measure>
        int searchTables(unsigned char *image, int width, int startx, int starty, unsigned char *base,
                         unsigned int &table, unsigned int &msb, unsigned int &lsb, int cap = kBlockErrorLimit)
        {
            typename Measure::Error best = Measure::limit();
            const typename Measure::Error capValue = static_cast<typename Measure::Error>(cap);
            for (unsigned int t = 0; t < 8; ++t)
            {
                unsigned int m = 0, l = 0;
                const typename Measure::Error stop = std::min(best, capValue);
                const typename Measure::Error err =
                    fitTable<W, H, Measure>(image, width, startx, starty, base, static_cast<int>(2 * t), &m, &l, stop);
                if (err < best && err < stop)
                {
                    best = err;
                    table = t;
                    msb = m;
                    lsb = l;
                }
            }
            return static_cast<int>(best); // truncation toward zero for the perceptual measure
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
                const float scaled = Bits == 4 ? avg[c] / 17.0f : avg[c] / 8.225806f;
                low[c] = std::min(top, static_cast<int>(scaled));
                high[c] = std::min(low[c] + 1, top);
                const int l = Bits == 4 ? etc::expand4(low[c]) : etc::expand5(low[c]);
                const int h = Bits == 4 ? etc::expand4(high[c]) : etc::expand5(high[c]);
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
                const float rg = (e[0] - e[1]) * (e[0] - e[1]), rb = (e[0] - e[2]) * (e[0] - e[2]),
                            gb = (e[1] - e[2]) * (e[1] - e[2]);
                const float err = Perceptual ? 0.175513f * rg + 0.034086f * rb + 0.066918f * gb : rg + rb + gb;
                if (s == 0 || err < bestError)
                {
                    bestError = err;
                    bestChoice = s;
                }
            }
            unsigned int mask = choices[bestChoice];
            if (greyRule && (bestChoice == 0 || bestChoice == 7))
                mask = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 192.0f ? 7u : 0u;
            for (int c = 0; c < 3; ++c)
                levels[c] = (mask >> c) & 1u ? high[c] : low[c];
        }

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

    void computeAverageColor2x4noQuantFloat(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                            float *avg)
    {
        averageHalf<2, 4>(image, width, startx, starty, avg);
    }

    void computeAverageColor4x2noQuantFloat(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                            float *avg)
    {
        averageHalf<4, 2>(image, width, startx, starty, avg);
    }

    int compressBlockWithTable2x4(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                  unsigned char *base, int row, unsigned int *msb, unsigned int *lsb)
    {
        return fitTable<2, 4, PlainError>(image, width, startx, starty, base, row, msb, lsb);
    }

    int compressBlockWithTable4x2(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                  unsigned char *base, int row, unsigned int *msb, unsigned int *lsb)
    {
        return fitTable<4, 2, PlainError>(image, width, startx, starty, base, row, msb, lsb);
    }

    float compressBlockWithTable2x4percep(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                          unsigned char *base, int row, unsigned int *msb, unsigned int *lsb)
    {
        return fitTable<2, 4, PerceptualError>(image, width, startx, starty, base, row, msb, lsb);
    }

    float compressBlockWithTable4x2percep(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                          unsigned char *base, int row, unsigned int *msb, unsigned int *lsb)
    {
        return fitTable<4, 2, PerceptualError>(image, width, startx, starty, base, row, msb, lsb);
    }

    int tryalltables_3bittable2x4(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                  unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        return searchTables<2, 4, PlainError>(image, width, startx, starty, base, table, msb, lsb);
    }

    int tryalltables_3bittable4x2(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                  unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        return searchTables<4, 2, PlainError>(image, width, startx, starty, base, table, msb, lsb);
    }

    int tryalltables_3bittable2x4percep(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                        unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        return searchTables<2, 4, PerceptualError>(image, width, startx, starty, base, table, msb, lsb);
    }

    int tryalltables_3bittable4x2percep(unsigned char *image, int width, int /*height*/, int startx, int starty,
                                        unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        return searchTables<4, 2, PerceptualError>(image, width, startx, starty, base, table, msb, lsb);
    }

    int etc::searchTablesBelow(unsigned char *image, int width, int startx, int starty, bool flip, bool perceptual,
                               unsigned char *base, int cap, unsigned int &table, unsigned int &msb, unsigned int &lsb)
    {
        if (flip)
            return perceptual
                       ? searchTables<4, 2, PerceptualError>(image, width, startx, starty, base, table, msb, lsb, cap)
                       : searchTables<4, 2, PlainError>(image, width, startx, starty, base, table, msb, lsb, cap);
        return perceptual
                   ? searchTables<2, 4, PerceptualError>(image, width, startx, starty, base, table, msb, lsb, cap)
                   : searchTables<2, 4, PlainError>(image, width, startx, starty, base, table, msb, lsb, cap);
    }

    void quantize444ColorCombined(const float *avg, int *levels)
    {
        quantizeCombined<4, false>(avg, levels, true);
    }

    void quantize444ColorCombinedPerceptual(const float *avg, int *levels)
    {
        quantizeCombined<4, true>(avg, levels, false);
    }

    void quantize555ColorCombined(const float *avg, int *levels)
    {
        quantizeCombined<5, false>(avg, levels, false);
    }

    void quantize555ColorCombinedPerceptual(const float *avg, int *levels)
    {
        quantizeCombined<5, true>(avg, levels, false);
    }

    double calcBlockErrorRGB(unsigned char *image, unsigned char *decoded, int width, int /*height*/, int startx,
                             int starty)
    {
        return blockError(image, decoded, width, startx, starty,
                          [](int dr, int dg, int db) { return static_cast<double>(dr * dr + dg * dg + db * db); });
    }

    double calcBlockPerceptualErrorRGB(unsigned char *image, unsigned char *decoded, int width, int /*height*/,
                                       int startx, int starty)
    {
        return blockError(image, decoded, width, startx, starty,
                          [](int dr, int dg, int db) { return wR2 * (dr * dr) + wG2 * (dg * dg) + wB2 * (db * db); });
    }

} // namespace yoltexlib
