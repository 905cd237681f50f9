// The encoding statistics as texts: the five error measures of one level and face, per channel, formatted
// as the statistics window shows them.
#pragma once

#include <string>

#include "TextureComparison.h"

namespace texturetool
{

    // Rows "Mean Error", "Standard Deviation", "Mean Square Error", "PSNR db", "Maximum Difference"; columns
    // red, green, blue, alpha, all.
    struct StatisticsTable
    {
        static const int kRows = 5;
        static const int kColumns = 5;
        static const char *const rowTitles[kRows];
        std::string cells[kRows][kColumns];
    };

    // Runs the measures in their fixed order on one set of five values: the mean, the deviation around it,
    // the root-mean-square error, its decibels ("n/a" for positive infinity) and the maximum difference
    // (truncated toward zero, "%d"); the other rows use "%f".
    StatisticsTable statisticsTable(const ComparedTextures &compared);

} // namespace texturetool
