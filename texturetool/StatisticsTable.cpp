// The encoding statistics as texts.
#include "StatisticsTable.h"

#include <cmath>
#include <cstdio>

namespace texturetool
{

    // A title and its cells share one row index, so this order must stay that of EStatisticsRow
    // below.
    const char *const StatisticsTable::rowTitles[kRows] = {"Mean Error", "Standard Deviation", "Mean Square Error",
                                                           "PSNR db", "Maximum Difference"};

    namespace
    {
        // Counts from 0 and indexes the rows of the table; a new row needs an entry here, a title
        // and a larger kRows.
        enum EStatisticsRow
        {
            kMeanRow,
            kDeviationRow,
            kSquareRow,
            kDecibelRow,
            kMaximumRow
        };

        std::string formatted(const char *format, double value)
        {
            // Wide enough for "%f" of the largest float: a sign, 39 digits, the point, six
            // decimals and the terminator take 48 characters.
            char text[64];
            std::snprintf(text, sizeof text, format, value);
            return text;
        }

        std::string decibelText(float value)
        {
            // Only positive infinity, the ratio for a channel without error, becomes "n/a";
            // negative infinity and NaN go through "%f".
            return std::isinf(value) && value > 0 ? std::string("n/a") : formatted("%f", double(value));
        }

        std::string integerText(float value)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%d", int(value));
            return text;
        }
    } // namespace

    StatisticsTable statisticsTable(const ComparedTextures &compared)
    {
        StatisticsTable table;
        // One set of values serves all the measures, and each call finds in it what the call
        // before left.
        float v[StatisticsTable::kColumns] = {};
        // Reads v at the moment of the call, so a row must be filled before the next measure
        // overwrites the values.
        const auto fill = [&](int row, std::string (*text)(float))
        {
            for (int column = 0; column < StatisticsTable::kColumns; ++column)
                table.cells[row][column] = text(v[column]);
        };
        const auto plain = [](float value) { return formatted("%f", double(value)); };

        getMeanError(compared, v[0], v[1], v[2], v[3], v[4]);
        fill(kMeanRow, plain);
        getDeviationError(compared, v[0], v[1], v[2], v[3], v[4]);
        fill(kDeviationRow, plain);
        getSquareError(compared, v[0], v[1], v[2], v[3], v[4]);
        fill(kSquareRow, plain);
        // Gets no textures, only the values the square error has just left in v, so it must
        // directly follow that measure.
        getDBError(v[0], v[1], v[2], v[3], v[4]);
        fill(kDecibelRow, decibelText);
        getMaxDiffError(compared, v[0], v[1], v[2], v[3], v[4]);
        fill(kMaximumRow, integerText);
        return table;
    }

} // namespace texturetool
