// ETC1 fast block search (modes 0 and 3): two cheap base-colour choices, one table
// search per half, the better orientation, and the better of the two candidates.
#include "etc_conversion.h"

#include "etc_block.h"
#include "etc_block_search.h"

namespace yoltexlib
{
    namespace
    {

        using etc::BlockCandidate;
        using etc::Orientation;

        enum class LevelChoice
        {
            Rounded,  // nearest level of the average
            Combined, // the combined quantisers
        };

        template<LevelChoice Choice, bool Perceptual>
        BlockCandidate encodeOrientation(unsigned char *image, int width, int height, const Orientation &o)
        {
            float avg[2][3];
            int q[2][3];
            for (int half = 0; half < 2; ++half)
            {
                o.average(image, width, height, half, avg[half]);
                if (Choice == LevelChoice::Rounded)
                    for (int c = 0; c < 3; ++c)
                        q[half][c] = etc::nearest5(avg[half][c]);
                else if (Perceptual)
                    quantize555ColorCombinedPerceptual(avg[half], q[half]);
                else
                    quantize555ColorCombined(avg[half], q[half]);
            }
            bool differential = true;
            for (int c = 0; c < 3; ++c)
                differential = differential && q[1][c] - q[0][c] >= -4 && q[1][c] - q[0][c] <= 3;

            if (!differential)
            {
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
                for (int c = 0; c < 3; ++c)
                    base[c] =
                        static_cast<unsigned char>(differential ? etc::expand5(q[half][c]) : etc::expand4(q[half][c]));
                error += o.fit(image, width, half, Perceptual).search(base, table[half], msb[half], lsb[half]);
            }
            BlockCandidate result;
            result.word1 = differential ? etc::packDifferential(q[0], q[1], table[0], table[1], o.flip)
                                        : etc::packIndividual(q[0], q[1], table[0], table[1], o.flip);
            result.word2 = etc::packIndices(o.flip, msb[0], lsb[0], msb[1], lsb[1]);
            result.error = error;
            return result;
        }

        template<LevelChoice Choice, bool Perceptual>
        void encodeCandidate(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                             unsigned int &word2)
        {
            const BlockCandidate normal =
                encodeOrientation<Choice, Perceptual>(image, width, height, Orientation{false, x0, y0});
            const BlockCandidate flipped =
                encodeOrientation<Choice, Perceptual>(image, width, height, Orientation{true, x0, y0});
            const BlockCandidate &best = flipped.error < normal.error ? flipped : normal;
            word1 = best.word1;
            word2 = best.word2;
        }

        template<bool Perceptual>
        void encodeFast(unsigned char *image, unsigned char *scratch, int width, int height, int x0, int y0,
                        unsigned int &word1, unsigned int &word2)
        {
            auto blockError = [&](unsigned int w1, unsigned int w2)
            {
                decompressBlockDiffFlip(w1, w2, scratch, width, height, x0, y0);
                return Perceptual ? calcBlockPerceptualErrorRGB(image, scratch, width, height, x0, y0)
                                  : calcBlockErrorRGB(image, scratch, width, height, x0, y0);
            };
            unsigned int a1, a2, c1, c2;
            encodeCandidate<LevelChoice::Rounded, Perceptual>(image, width, height, x0, y0, a1, a2);
            const double errA = blockError(a1, a2);
            encodeCandidate<LevelChoice::Combined, Perceptual>(image, width, height, x0, y0, c1, c2);
            const double errC = blockError(c1, c2);
            word1 = errC < errA ? c1 : a1;
            word2 = errC < errA ? c2 : a2;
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

    void compressBlockDiffFlipAveragePerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                                unsigned int &word1, unsigned int &word2)
    {
        encodeCandidate<LevelChoice::Rounded, true>(image, width, height, x0, y0, word1, word2);
    }

    void compressBlockDiffFlipCombinedPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                                 unsigned int &word1, unsigned int &word2)
    {
        encodeCandidate<LevelChoice::Combined, true>(image, width, height, x0, y0, word1, word2);
    }

    void compressBlockDiffFlipFast(unsigned char *image, unsigned char *scratch, int width, int height, int x0, int y0,
                                   unsigned int &word1, unsigned int &word2)
    {
        encodeFast<false>(image, scratch, width, height, x0, y0, word1, word2);
    }

    void compressBlockDiffFlipFastPerceptual(unsigned char *image, unsigned char *scratch, int width, int height,
                                             int x0, int y0, unsigned int &word1, unsigned int &word2)
    {
        encodeFast<true>(image, scratch, width, height, x0, y0, word1, word2);
    }

} // namespace yoltexlib
