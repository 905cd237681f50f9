// Helpers shared by the ETC1 block searches: the table fit of a half block and the half-block geometry of an
// orientation.
#pragma once

#include "etc_conversion.h"

namespace yoltexlib
{
    namespace etc
    {

        // Largest errors of a block and of a half block (16 and 8 texels of 3 * 255^2); every running
        // minimum starts at the block's.
        constexpr int kBlockErrorLimit = 3121200;
        constexpr int kHalfErrorLimit = 1560600;

        // The eight texels of one half block (2x4 columns, or 4x2 rows when flipped) fitted to base colours and
        // modifier tables. Plain errors use exact integer identities: without clamping, the error of a texel
        // against base + m is its error against the base plus m * (2 * sum of (base - texel) + 3m), so a table's
        // error follows from per-texel channel sums and a precomputed table; clamped tables are fitted texel by
        // texel. Perceptual errors are summed in the primitives' order from precomputed weighted squares.
        class HalfBlockFit
        {
        public:
            HalfBlockFit(const unsigned char *image, int width, int startx, int starty, bool flip, bool perceptual);

            // Error of table row `row` (2t) around the 8-bit base colour with the bit planes, as the table fit.
            int fitRow(const unsigned char *base, int row, unsigned int &msb, unsigned int &lsb) const;
            float fitRowPerceptual(const unsigned char *base, int row, unsigned int &msb, unsigned int &lsb) const;

            // Best of the eight tables (the first on ties; perceptual errors truncated), exact when below `cap`
            // and at least `cap` otherwise (outputs then unspecified). Planes only through the first form.
            int search(const unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb,
                       int cap = kBlockErrorLimit) const;
            int searchError(const unsigned char *base, int cap = kBlockErrorLimit) const;

            // Texel i in the fits' order (columns outer, rows inner): its R, G and B.
            const unsigned char *texel(int i) const { return m_texel[i]; }
            bool perceptual() const { return m_perceptual; }

        private:
            template<bool Planes>
            int searchPlain(const unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb,
                            int cap) const;
            template<bool Planes>
            int searchPerceptual(const unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb,
                                 int cap) const;
            // Plain error of one row, stopping once it reaches `stop`; planes filled only when it stays below.
            template<bool Planes>
            int plainRow(const unsigned char *base, int row, int baseError, int sum, unsigned int &msb,
                         unsigned int &lsb, int stop) const;
            template<bool Planes>
            float perceptualRow(const unsigned char *base, int row, unsigned int &msb, unsigned int &lsb,
                                float stop) const;
            // Fit to four candidate colours, the eight texels at once; see the .cpp.
            template<bool Perceptual, bool Planes>
            float fitColours(const int (&colours)[4][3], unsigned int &msb, unsigned int &lsb, float stop) const;

            unsigned char m_texel[8][3];
            float m_channel[3][8]; // the texels' channels as floats, channel by channel
            int m_bit[8];          // bit number of each texel in the planes
            int m_channelSum[8];   // R + G + B of each texel
            int m_sum[3];          // each channel over the half
            int m_squares;         // every channel value squared, over the half
            bool m_perceptual;
        };

        // Perceptual error term of channel c (0 R, 1 G, 2 B) for a difference d: the channel's weight times d^2,
        // in single precision, as the perceptual fits add them up (R + G first, then B).
        float weightedSquare(int c, int d);

        // Nearest 5-bit level of an average, halves upward.
        inline int nearest5(float avg)
        {
            return static_cast<int>(avg * 31.0f / 255.0f + 0.5f);
        }

        // The two halves of a block in one orientation: columns (flip 0) or rows (flip 1).
        struct Orientation
        {
            bool flip;
            int x0, y0;

            int halfX(int half) const { return flip ? x0 : x0 + 2 * half; }
            int halfY(int half) const { return flip ? y0 + 2 * half : y0; }

            void average(unsigned char *image, int width, int height, int half, float *avg) const
            {
                if (flip)
                    computeAverageColor4x2noQuantFloat(image, width, height, halfX(half), halfY(half), avg);
                else
                    computeAverageColor2x4noQuantFloat(image, width, height, halfX(half), halfY(half), avg);
            }

            HalfBlockFit fit(unsigned char *image, int width, int half, bool perceptual) const
            {
                return HalfBlockFit(image, width, halfX(half), halfY(half), flip, perceptual);
            }
        };

        // An encoded block with its error.
        struct BlockCandidate
        {
            unsigned int word1 = 0, word2 = 0;
            int error = kBlockErrorLimit;
        };

    } // namespace etc
} // namespace yoltexlib
