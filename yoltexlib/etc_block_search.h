// Helpers shared by the ETC1 block searches: half-block geometry of an orientation.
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

        // The table search of one half (2x4 columns, or 4x2 rows when flip) that gives up on tables
        // which cannot come below `cap`: equal to the plain table search whenever that is below the
        // cap, and at least the cap otherwise (outputs then unspecified).
        int searchTablesBelow(unsigned char *image, int width, int startx, int starty, bool flip, bool perceptual,
                              unsigned char *base, int cap, unsigned int &table, unsigned int &msb, unsigned int &lsb);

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

            // Best table for one half around an 8-bit base colour (perceptual errors truncated); with a
            // cap, as searchTablesBelow.
            int searchTables(unsigned char *image, int width, int half, bool perceptual, unsigned char *base,
                             unsigned int &table, unsigned int &msb, unsigned int &lsb,
                             int cap = kBlockErrorLimit) const
            {
                return searchTablesBelow(image, width, halfX(half), halfY(half), flip, perceptual, base, cap, table,
                                         msb, lsb);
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
