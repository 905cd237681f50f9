// ETC1 medium and slow block searches (modes 1, 2, 4, 5): differential base-colour pairs
// searched in a neighbourhood of the half-block averages, and exhaustive individual colours.
#include "etc_conversion.h"

#include "etc_block.h"
#include "etc_block_search.h"

#include <algorithm>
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

        // Errors of one half against every base colour of a grid of channel levels, with the table searches'
        // results. Per channel, level, candidate column and table the squared (or weighted squared) differences
        // of the eight texels to the clamped candidates are tabulated once; a colour's error for a table then
        // sums the three channels' terms per candidate, keeps each texel's least and adds the texels in the fits'
        // order, so every value equals the fit's. Plain errors are sums of integers below 2^24, exact in single
        // precision. The searches only need a colour's error (its best table's): exact errors stand for the fits'
        // early exits, which only decide comparisons the same way.
        template<int Levels>
        class LevelGrid
        {
        public:
            // levels[c][j]: the 8-bit value of level j of channel c.
            LevelGrid(const etc::HalfBlockFit &fit, const int (&levels)[3][Levels])
            {
                const bool perceptual = fit.perceptual();
                for (int c = 0; c < 3; ++c)
                    for (int j = 0; j < Levels; ++j)
                        for (int k = 0; k < 4; ++k)
                            for (int t = 0; t < 8; ++t)
                            {
                                const int candidate = etc::clamp255(levels[c][j] + compressParams[2 * t][k]);
                                for (int i = 0; i < 8; ++i)
                                {
                                    const int d = candidate - fit.texel(i)[c];
                                    m_terms[c][j][k][8 * t + i] =
                                        perceptual ? etc::weightedSquare(c, d) : static_cast<float>(d * d);
                                }
                            }
            }

            // Errors of the colours (r, g, b) for every b, into out[b]: the least over the tables, truncated
            // toward zero.
            void row(int r, int g, int *out) const
            {
                float pair[4][64];
                for (int k = 0; k < 4; ++k)
                    for (int n = 0; n < 64; ++n)
                        pair[k][n] = m_terms[0][r][k][n] + m_terms[1][g][k][n];
                for (int b = 0; b < Levels; ++b)
                {
                    const float(&blue)[4][64] = m_terms[2][b];
                    float least[64];
                    for (int n = 0; n < 64; ++n)
                    {
                        const float e0 = pair[0][n] + blue[0][n], e1 = pair[1][n] + blue[1][n];
                        const float e2 = pair[2][n] + blue[2][n], e3 = pair[3][n] + blue[3][n];
                        const float m01 = e1 < e0 ? e1 : e0, m23 = e3 < e2 ? e3 : e2;
                        least[n] = m23 < m01 ? m23 : m01;
                    }
                    float best = 0.0f;
                    for (int t = 0; t < 8; ++t)
                    {
                        float total = least[8 * t];
                        for (int i = 1; i < 8; ++i)
                            total += least[8 * t + i];
                        best = t == 0 || total < best ? total : best;
                    }
                    out[b] = static_cast<int>(best);
                }
            }

        private:
            float m_terms[3][Levels][4][64]; // [channel][level][column][8 * table + texel]
        };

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

            // Errors of the colours of a level grid, red outermost, blue innermost, into errors.
            template<int Levels>
            static void gridErrors(const etc::HalfBlockFit &fit, const int (&levels)[3][Levels], int *errors)
            {
                const LevelGrid<Levels> grid(fit, levels);
                for (int r = 0; r < Levels; ++r)
                    for (int g = 0; g < Levels; ++g)
                        grid.row(r, g, errors + (r * Levels + g) * Levels);
            }

            // Clamped 5-bit colour q + offset number s (dR outermost, dB innermost).
            static void offsetColour(const int *q, int s, int *colour)
            {
                const int d[3] = {s / (kSide * kSide) - Radius, (s / kSide) % kSide - Radius, s % kSide - Radius};
                for (int c = 0; c < 3; ++c)
                    colour[c] = std::min(31, std::max(0, q[c] + d[c]));
            }

            BlockCandidate finish(const Orientation &o, const etc::HalfBlockFit *fits, const int *c1, const int *c2,
                                  bool differential, int error) const
            {
                unsigned int table[2], msb[2], lsb[2];
                const int *colours[2] = {c1, c2};
                for (int half = 0; half < 2; ++half)
                {
                    unsigned char base[3];
                    expand(colours[half], differential, base);
                    fits[half].search(base, table[half], msb[half], lsb[half]);
                }
                BlockCandidate result;
                result.word1 = differential ? etc::packDifferential(c1, c2, table[0], table[1], o.flip)
                                            : etc::packIndividual(c1, c2, table[0], table[1], o.flip);
                result.word2 = etc::packIndices(o.flip, msb[0], lsb[0], msb[1], lsb[1]);
                result.error = error;
                return result;
            }

            BlockCandidate searchDifferential(const Orientation &o, const etc::HalfBlockFit *fits, const int *q1,
                                              const int *q2) const
            {
                std::array<int, kOffsets> errors[2];
                std::array<std::array<int, 3>, kOffsets> colours[2];
                const int *q[2] = {q1, q2};
                for (int half = 0; half < 2; ++half)
                {
                    for (int s = 0; s < kOffsets; ++s)
                        offsetColour(q[half], s, colours[half][s].data());
                    int levels[3][kSide];
                    for (int c = 0; c < 3; ++c)
                        for (int d = 0; d < kSide; ++d)
                            levels[c][d] = etc::expand5(std::min(31, std::max(0, q[half][c] + d - Radius)));
                    gridErrors<kSide>(fits[half], levels, errors[half].data());
                }
                const int least2 = *std::min_element(errors[1].begin(), errors[1].end());

                // Pairs in loop order dR1, dG1, dB1, dR2, dG2, dB2; the first smallest admissible sum wins.
                // Per channel the admissible offsets of the second colour are one run (its clamped level grows
                // with the offset), so only that run is visited; a first colour that cannot beat the best even
                // with the second half's least error is passed over.
                int best = kBlockErrorLimit, best1 = -1, best2 = -1;
                for (int s1 = 0; s1 < kOffsets && best > 0; ++s1)
                {
                    if (errors[0][s1] + least2 >= best)
                        continue;
                    const std::array<int, 3> &c1 = colours[0][s1];
                    int first[3], last[3];
                    bool empty = false;
                    for (int c = 0; c < 3; ++c)
                    {
                        first[c] = kSide;
                        last[c] = -1;
                        for (int d = 0; d < kSide; ++d)
                        {
                            const int level = std::min(31, std::max(0, q2[c] + d - Radius));
                            if (level - c1[c] >= -4 && level - c1[c] <= 3)
                            {
                                first[c] = std::min(first[c], d);
                                last[c] = d;
                            }
                        }
                        empty = empty || last[c] < 0;
                    }
                    if (empty)
                        continue;
                    const int e1 = errors[0][s1];
                    for (int r = first[0]; r <= last[0]; ++r)
                        for (int g = first[1]; g <= last[1]; ++g)
                        {
                            const int *row = &errors[1][(r * kSide + g) * kSide];
                            for (int b = first[2]; b <= last[2]; ++b)
                                if (e1 + row[b] < best)
                                {
                                    best = e1 + row[b];
                                    best1 = s1;
                                    best2 = (r * kSide + g) * kSide + b;
                                }
                        }
                }
                assert(best1 >= 0 && "the mode decision guarantees an admissible pair");
                if (best1 < 0)
                    return BlockCandidate{};
                return finish(o, fits, colours[0][best1].data(), colours[1][best2].data(), true, best);
            }

            BlockCandidate searchIndividual(const Orientation &o, const etc::HalfBlockFit *fits) const
            {
                int chosen[2][3] = {};
                int total = 0;
                int levels[3][16];
                for (int c = 0; c < 3; ++c)
                    for (int v = 0; v < 16; ++v)
                        levels[c][v] = etc::expand4(v);
                for (int half = 0; half < 2; ++half)
                {
                    std::array<int, 16 * 16 * 16> errors;
                    gridErrors<16>(fits[half], levels, errors.data());
                    int best = kHalfErrorLimit;
                    for (int n = 0; n < 16 * 16 * 16 && best > 0; ++n)
                        if (errors[n] < best)
                        {
                            best = errors[n];
                            chosen[half][0] = n / 256;
                            chosen[half][1] = (n / 16) % 16;
                            chosen[half][2] = n % 16;
                        }
                    total += best;
                }
                return finish(o, fits, chosen[0], chosen[1], false, total);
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

                const etc::HalfBlockFit fits[2] = {o.fit(m_image, m_width, 0, m_perceptual),
                                                   o.fit(m_image, m_width, 1, m_perceptual)};
                if (!Slow)
                    return differential ? searchDifferential(o, fits, q[0], q[1]) : searchIndividual(o, fits);
                const BlockCandidate individual = searchIndividual(o, fits);
                if (!differential)
                    return individual;
                const BlockCandidate diff = searchDifferential(o, fits, q[0], q[1]);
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
