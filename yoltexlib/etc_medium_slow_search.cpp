// ETC1 medium and slow block searches (modes 1, 2, 4, 5): differential base-colour pairs
// searched in a neighbourhood of the half-block averages, and exhaustive individual colours.
#include "etc_conversion.h"

#include "etc_block.h"
#include "etc_block_search.h"

#include <array>
#include <cassert>

namespace yoltexlib
{
    namespace
    {

        using etc::BlockCandidate;
        using etc::kBlockErrorLimit;
        using etc::kHalfErrorLimit;
        using etc::Orientation;

        // Radius: neighbourhood of offsets -Radius..Radius per channel. Slow: the individual
        // search runs in every orientation and competes with the differential one.
        template<int Radius, bool Slow>
        class NeighbourhoodSearch
        {
        public:
            NeighbourhoodSearch(unsigned char *image, int width, int height, bool perceptual)
                : m_image(image), m_width(width), m_height(height), m_perceptual(perceptual)
            {
            }

            void encode(int x0, int y0, unsigned int &word1, unsigned int &word2) const
            {
                const BlockCandidate normal = encodeOrientation(Orientation{false, x0, y0});
                const BlockCandidate flipped = encodeOrientation(Orientation{true, x0, y0});
                const BlockCandidate &best = flipped.error < normal.error ? flipped : normal;
                word1 = best.word1;
                word2 = best.word2;
            }

        private:
            static constexpr int kSide = 2 * Radius + 1;
            static constexpr int kOffsets = kSide * kSide * kSide;

            static void expand(const int *colour, bool fiveBit, unsigned char *base)
            {
                for (int c = 0; c < 3; ++c)
                    base[c] = static_cast<unsigned char>(fiveBit ? etc::expand5(colour[c]) : etc::expand4(colour[c]));
            }

            // Table search of one half around a 5-bit or 4-bit colour; see searchTablesBelow for the cap.
            int halfError(const Orientation &o, int half, const int *colour, bool fiveBit, unsigned int &table,
                          unsigned int &msb, unsigned int &lsb, int cap = kBlockErrorLimit) const
            {
                unsigned char base[3];
                expand(colour, fiveBit, base);
                return o.searchTables(m_image, m_width, half, m_perceptual, base, table, msb, lsb, cap);
            }

            // Clamped 5-bit colour q + offset number s (dR outermost, dB innermost).
            static void offsetColour(const int *q, int s, int *colour)
            {
                const int d[3] = {s / (kSide * kSide) - Radius, (s / kSide) % kSide - Radius, s % kSide - Radius};
                for (int c = 0; c < 3; ++c)
                    colour[c] = std::min(31, std::max(0, q[c] + d[c]));
            }

            BlockCandidate finish(const Orientation &o, const int *c1, const int *c2, bool differential,
                                  int error) const
            {
                unsigned int table[2], msb[2], lsb[2];
                const int *colours[2] = {c1, c2};
                for (int half = 0; half < 2; ++half)
                    halfError(o, half, colours[half], differential, table[half], msb[half], lsb[half]);
                BlockCandidate result;
                result.word1 = differential ? etc::packDifferential(c1, c2, table[0], table[1], o.flip)
                                            : etc::packIndividual(c1, c2, table[0], table[1], o.flip);
                result.word2 = etc::packIndices(o.flip, msb[0], lsb[0], msb[1], lsb[1]);
                result.error = error;
                return result;
            }

            BlockCandidate searchDifferential(const Orientation &o, const int *q1, const int *q2) const
            {
                std::array<int, kOffsets> errors[2];
                std::array<std::array<int, 3>, kOffsets> colours[2];
                const int *q[2] = {q1, q2};
                for (int half = 0; half < 2; ++half)
                {
                    for (int s = 0; s < kOffsets; ++s)
                    {
                        offsetColour(q[half], s, colours[half][s].data());
                        unsigned int table, msb, lsb;
                        errors[half][s] = halfError(o, half, colours[half][s].data(), true, table, msb, lsb);
                    }
                }

                // Pairs in loop order dR1, dG1, dB1, dR2, dG2, dB2; the first smallest admissible sum wins.
                // Branches that cannot be admissible or cannot beat the best are skipped.
                auto admissible = [](int c1, int c2) { return c2 - c1 >= -4 && c2 - c1 <= 3; };
                int best = kBlockErrorLimit, best1 = -1, best2 = -1;
                for (int s1 = 0; s1 < kOffsets && best > 0; ++s1)
                {
                    if (errors[0][s1] >= best)
                        continue;
                    const std::array<int, 3> &c1 = colours[0][s1];
                    for (int r = 0; r < kSide; ++r)
                    {
                        const int sr = r * kSide * kSide;
                        if (!admissible(c1[0], colours[1][sr][0]))
                            continue;
                        for (int g = 0; g < kSide; ++g)
                        {
                            const int sg = sr + g * kSide;
                            if (!admissible(c1[1], colours[1][sg][1]))
                                continue;
                            for (int b = 0; b < kSide; ++b)
                            {
                                const int s2 = sg + b;
                                if (!admissible(c1[2], colours[1][s2][2]))
                                    continue;
                                const int sum = errors[0][s1] + errors[1][s2];
                                if (sum < best)
                                {
                                    best = sum;
                                    best1 = s1;
                                    best2 = s2;
                                }
                            }
                        }
                    }
                }
                assert(best1 >= 0 && "the mode decision guarantees an admissible pair");
                if (best1 < 0)
                    return BlockCandidate{};
                return finish(o, colours[0][best1].data(), colours[1][best2].data(), true, best);
            }

            BlockCandidate searchIndividual(const Orientation &o) const
            {
                int chosen[2][3] = {};
                int total = 0;
                for (int half = 0; half < 2; ++half)
                {
                    int best = kHalfErrorLimit;
                    for (int r = 0; r < 16 && best > 0; ++r)
                        for (int g = 0; g < 16 && best > 0; ++g)
                            for (int b = 0; b < 16 && best > 0; ++b)
                            {
                                const int colour[3] = {r, g, b};
                                unsigned int table, msb, lsb;
                                // Only a colour strictly below the best matters, so hopeless tables are cut short.
                                const int err = halfError(o, half, colour, false, table, msb, lsb, best);
                                if (err < best)
                                {
                                    best = err;
                                    std::copy(colour, colour + 3, chosen[half]);
                                }
                            }
                    total += best;
                }
                return finish(o, chosen[0], chosen[1], false, total);
            }

            BlockCandidate encodeOrientation(const Orientation &o) const
            {
                int q[2][3];
                for (int half = 0; half < 2; ++half)
                {
                    float avg[3];
                    o.average(m_image, m_width, m_height, half, avg);
                    for (int c = 0; c < 3; ++c)
                        q[half][c] = etc::nearest5(avg[c]);
                }
                bool differential = true;
                for (int c = 0; c < 3; ++c)
                    differential = differential && q[1][c] - q[0][c] >= -4 - Radius && q[1][c] - q[0][c] <= 3 + Radius;

                if (!Slow)
                    return differential ? searchDifferential(o, q[0], q[1]) : searchIndividual(o);
                const BlockCandidate individual = searchIndividual(o);
                if (!differential)
                    return individual;
                const BlockCandidate diff = searchDifferential(o, q[0], q[1]);
                return diff.error <= individual.error ? diff : individual;
            }

            unsigned char *m_image;
            int m_width, m_height;
            bool m_perceptual;
        };

    } // namespace

    void compressBlockDiffFlipMedium(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                     unsigned int &word2)
    {
        NeighbourhoodSearch<3, false>(image, width, height, false).encode(x0, y0, word1, word2);
    }

    void compressBlockDiffFlipMediumPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                               unsigned int &word1, unsigned int &word2)
    {
        NeighbourhoodSearch<3, false>(image, width, height, true).encode(x0, y0, word1, word2);
    }

    void compressBlockDiffFlipSlow(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                   unsigned int &word2)
    {
        NeighbourhoodSearch<5, true>(image, width, height, false).encode(x0, y0, word1, word2);
    }

    void compressBlockDiffFlipSlowPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                             unsigned int &word1, unsigned int &word2)
    {
        NeighbourhoodSearch<5, true>(image, width, height, true).encode(x0, y0, word1, word2);
    }

} // namespace yoltexlib
