// ETC1 fast block search (modes 0 and 3): two cheap base-colour choices, one table
// search per half, the better orientation, and the better of the two candidates.
#include "etc_conversion.h"

#include "etc_block.h"
#include "etc_block_search.h"

#include <algorithm>
#include <cstddef>

namespace yoltexlib
{
    namespace
    {

        using etc::BlockCandidate;
        using etc::Orientation;

        // Selects at compile time how a half's average becomes a base colour. Rounded treats each
        // channel separately, while Combined hands the whole colour to a quantiser. Both feed the
        // same table search and packing in encodeOrientation, so they differ only in the base
        // colours they propose.
        enum class LevelChoice
        {
            Rounded,  // nearest level of the average
            Combined, // the combined quantisers
        };

        // One orientation of a block: the averages and the table fits of its two halves, shared by the
        // candidates of the fast search; a half's last table search is kept, as both candidates often
        // choose the same base colour.
        struct OrientationFits
        {
            // Must stay declared before half: members are initialised in declaration order, and
            // the initialisers of half call o.fit.
            etc::Orientation o;
            etc::HalfBlockFit half[2];
            // Kept unrounded so that encodeOrientation can quantise the same average to five bits
            // and, if needed, again to four.
            float avg[2][3];
            struct Search
            {
                // Needed because base starts as black, which is also a valid colour to search;
                // without the flag a first search for black would return the zeroed results.
                bool done = false;
                unsigned char base[3] = {0, 0, 0};
                unsigned int table = 0, msb = 0, lsb = 0;
                int error = 0;
            } last[2];

            // perceptual must equal the Perceptual argument of the encodeOrientation that later
            // uses this object, or colours would be quantised by one error measure and fitted by
            // another.
            OrientationFits(unsigned char *image, int width, int height, bool flip, int x0, int y0, bool perceptual)
                : o{flip, x0, y0}, half{o.fit(image, width, 0, perceptual), o.fit(image, width, 1, perceptual)}
            {
                for (int h = 0; h < 2; ++h)
                    o.average(image, width, height, h, avg[h]);
            }

            // Returns half h's error for an 8-bit base colour and fills in its table and index
            // bits. Only the latest base per half is remembered, so a different one overwrites the
            // entry. The key is the expanded colour, so a 5-bit and a 4-bit choice that expand to
            // the same bytes share a result.
            int search(int h, const unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb)
            {
                Search &s = last[h];
                if (!s.done || s.base[0] != base[0] || s.base[1] != base[1] || s.base[2] != base[2])
                {
                    s.done = true;
                    std::copy(base, base + 3, s.base);
                    s.error = half[h].search(base, s.table, s.msb, s.lsb);
                }
                table = s.table;
                msb = s.msb;
                lsb = s.lsb;
                return s.error;
            }
        };

        // Tries 5-bit levels for both halves first and falls back to 4-bit levels when their
        // difference cannot be stored. The returned error is the sum of the two halves' fit
        // errors, which encodeCandidate uses to compare orientations.
        template<LevelChoice Choice, bool Perceptual>
        BlockCandidate encodeOrientation(OrientationFits &f)
        {
            const float(&avg)[2][3] = f.avg;
            int q[2][3];
            for (int half = 0; half < 2; ++half)
            {
                if (Choice == LevelChoice::Rounded)
                    for (int c = 0; c < 3; ++c)
                        q[half][c] = etc::nearest5(avg[half][c]);
                else if (Perceptual)
                    quantize555ColorCombinedPerceptual(avg[half], q[half]);
                else
                    quantize555ColorCombined(avg[half], q[half]);
            }
            // The second colour is stored as a signed 3-bit difference from the first, so every
            // channel must lie in -4..3: levels 10 and 13 fit, 10 and 14 do not. One failing
            // channel moves the whole block to individual mode.
            bool differential = true;
            for (int c = 0; c < 3; ++c)
                differential = differential && q[1][c] - q[0][c] >= -4 && q[1][c] - q[0][c] <= 3;

            if (!differential)
            {
                // Starts again from the averages rather than the 5-bit levels, which avoids
                // rounding twice.
                for (int half = 0; half < 2; ++half)
                {
                    if (Choice == LevelChoice::Rounded)
                        for (int c = 0; c < 3; ++c)
                            q[half][c] = static_cast<int>(avg[half][c] / 17.0f + 0.5f + 0.0001f);
                    else if (Perceptual)
                        quantize444ColorCombinedPerceptual(avg[half], q[half]);
                    else
                        quantize444ColorCombined(avg[half], q[half]);
                }
            }

            unsigned int table[2], msb[2], lsb[2];
            int error = 0;
            for (int half = 0; half < 2; ++half)
            {
                unsigned char base[3];
                // The search needs the 8-bit colour the decoder will rebuild, so the expansion
                // must match the mode packed below; packing takes the unexpanded levels in q.
                for (int c = 0; c < 3; ++c)
                    base[c] =
                        static_cast<unsigned char>(differential ? etc::expand5(q[half][c]) : etc::expand4(q[half][c]));
                error += f.search(half, base, table[half], msb[half], lsb[half]);
            }
            BlockCandidate result;
            result.word1 = differential ? etc::packDifferential(q[0], q[1], table[0], table[1], f.o.flip)
                                        : etc::packIndividual(q[0], q[1], table[0], table[1], f.o.flip);
            result.word2 = etc::packIndices(f.o.flip, msb[0], lsb[0], msb[1], lsb[1]);
            result.error = error;
            return result;
        }

        // The block in both orientations, ready for the candidates.
        struct BlockFits
        {
            // Built once per block, so the averages and remembered searches of each orientation
            // serve both candidates.
            OrientationFits normal, flipped;

            BlockFits(unsigned char *image, int width, int height, int x0, int y0, bool perceptual)
                : normal(image, width, height, false, x0, y0, perceptual),
                  flipped(image, width, height, true, x0, y0, perceptual)
            {
            }
        };

        // Takes fits by non-const reference because searching updates the remembered results. On
        // equal errors the unflipped orientation wins.
        template<LevelChoice Choice, bool Perceptual>
        void encodeCandidate(BlockFits &fits, unsigned int &word1, unsigned int &word2)
        {
            const BlockCandidate normal = encodeOrientation<Choice, Perceptual>(fits.normal);
            const BlockCandidate flipped = encodeOrientation<Choice, Perceptual>(fits.flipped);
            const BlockCandidate &best = flipped.error < normal.error ? flipped : normal;
            word1 = best.word1;
            word2 = best.word2;
        }

        // For callers that want a single candidate: the fits live only for this call, and passing
        // Perceptual on keeps them in step with the template.
        template<LevelChoice Choice, bool Perceptual>
        void encodeCandidate(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                             unsigned int &word2)
        {
            BlockFits fits(image, width, height, x0, y0, Perceptual);
            encodeCandidate<Choice, Perceptual>(fits, word1, word2);
        }

        // Error of the decoded block against the image's texels, rows outer, in double precision.
        template<bool Perceptual>
        double decodedError(const unsigned char *image, int width, int x0, int y0, unsigned int w1, unsigned int w2)
        {
            unsigned char rgb[4][4][3];
            // Uses the real decoder, so the error includes clamping and is summed the same way
            // whichever mode and orientation was packed. The total stays in double, whereas the
            // fits report whole numbers.
            etc::decodeColourBlock(w1, w2, rgb);
            double total = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const unsigned char *a = image + 3 * (static_cast<std::size_t>(y0 + y) * width + x0 + x);
                    const int dr = a[0] - rgb[y][x][0], dg = a[1] - rgb[y][x][1], db = a[2] - rgb[y][x][2];
                    total += Perceptual ? wR2 * (dr * dr) + wG2 * (dg * dg) + wB2 * (db * db)
                                        : static_cast<double>(dr * dr + dg * dg + db * db);
                }
            return total;
        }

        // Compares the rounded and combined candidates by decoded error. All 16 texels from x0, y0
        // are read without bounds checks, so the block must lie wholly inside the image.
        template<bool Perceptual>
        void encodeFast(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                        unsigned int &word2)
        {
            BlockFits fits(image, width, height, x0, y0, Perceptual);
            unsigned int a1, a2, c1, c2;
            encodeCandidate<LevelChoice::Rounded, Perceptual>(fits, a1, a2);
            encodeCandidate<LevelChoice::Combined, Perceptual>(fits, c1, c2);
            word1 = a1;
            word2 = a2;
            // Equal words would decode to equal errors and keep the rounded block anyway, so
            // returning here just saves two decodes.
            if (c1 == a1 && c2 == a2)
                return; // the same block: the rounded one stands
            const double errA = decodedError<Perceptual>(image, width, x0, y0, a1, a2);
            const double errC = decodedError<Perceptual>(image, width, x0, y0, c1, c2);
            // The strict comparison keeps the rounded candidate on a tie.
            if (errC < errA)
            {
                word1 = c1;
                word2 = c2;
            }
        }

    } // namespace

    void compressBlockDiffFlipAverage(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                      unsigned int &word2)
    {
        encodeCandidate<LevelChoice::Rounded, false>(image, width, height, x0, y0, word1, word2);
    }

    void compressBlockDiffFlipCombined(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                       unsigned int &word2)
    {
        encodeCandidate<LevelChoice::Combined, false>(image, width, height, x0, y0, word1, word2);
    }

    // With Rounded, the weighting affects only the table search and the choice of orientation; the
    // base levels come from the same plain rounding as in the unweighted version.
    void compressBlockDiffFlipAveragePerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                                unsigned int &word1, unsigned int &word2)
    {
        encodeCandidate<LevelChoice::Rounded, true>(image, width, height, x0, y0, word1, word2);
    }

    // Here the weighting reaches both the quantiser and the table search.
    void compressBlockDiffFlipCombinedPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                                 unsigned int &word1, unsigned int &word2)
    {
        encodeCandidate<LevelChoice::Combined, true>(image, width, height, x0, y0, word1, word2);
    }

    // Starts from the same block compressBlockDiffFlipAverage produces and replaces it only for a
    // smaller decoded error, so its squared error is never above that function's.
    void compressBlockDiffFlipFast(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                   unsigned int &word2)
    {
        encodeFast<false>(image, width, height, x0, y0, word1, word2);
    }

    // Judges the two candidates by weighted error, so it can pick a block whose plain squared
    // error is larger.
    void compressBlockDiffFlipFastPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                             unsigned int &word1, unsigned int &word2)
    {
        encodeFast<true>(image, width, height, x0, y0, word1, word2);
    }

} // namespace yoltexlib
