// Error metrics from exact per-channel sums of the differences, and the in-place absolute difference.
#include "TextureComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "DisplayLayout.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace texturetool
{

    namespace
    {

        const unsigned int kChannels = 4;

        // Texels summed in 32-bit lanes before they are added to the 64-bit totals: 255^2 x 65536 still fits
        // an unsigned 32-bit square sum.
        const std::size_t kBlockTexels = 65536;

        const float kPeak = 255.0f; // the largest 8-bit level

        // What a pass sums: each metric pays only for what it reads.
        enum ESums : unsigned int
        {
            eSum = 1,
            // Separate bits, so that a metric can ask for several sums at once, as
            // getDeviationError does with eSum | eSquares.
            eSquares = 2,
            eLargest = 4
        };

        // Exact sums of d = input - output over the compared texels; those not asked for stay 0.
        struct ErrorSums
        {
            std::int64_t sum[kChannels] = {};
            std::uint64_t squares[kChannels] = {};
            int largest[kChannels] = {}; // of |d|
            std::uint64_t texels = 0;
        };

        // The level on both sides; false when it cannot be compared.
        bool locatePair(const yoltexlib::CYOLTextureHeader &inputHeader, const yoltexlib::CYOLTextureData &input,
                        const yoltexlib::CYOLTextureHeader &outputHeader, const yoltexlib::CYOLTextureData &output,
                        unsigned int surface, unsigned int level, DisplayLevel &in, DisplayLevel &out)
        {
            // Only the chosen level has to match in size; the two textures may differ in their
            // number of levels or surfaces.
            return findDisplayLevel(inputHeader, surface, level, input.getDataSize(), in) &&
                   findDisplayLevel(outputHeader, surface, level, output.getDataSize(), out) && in.width == out.width &&
                   in.height == out.height;
        }

        // Walks both levels texel by texel for the sums named in What, which is fixed at compile
        // time so that the others cost nothing in the inner loop. If the pair cannot be compared,
        // texels stays 0, and callers that divide by it must test that first.
        template<unsigned int What>
        ErrorSums sumErrors(const ComparedTextures &c)
        {
            ErrorSums sums;
            DisplayLevel in, out;
            if (!locatePair(c.inputHeader, c.input, c.outputHeader, c.output, c.surface, c.level, in, out))
                return sums;
            const std::uint8_t *a = c.input.getData() + in.byteOffset();
            const std::uint8_t *b = c.output.getData() + out.byteOffset();
            const std::size_t texels = in.texels();
            for (std::size_t start = 0; start < texels; start += kBlockTexels)
            {
                // The last block may be shorter: 70000 texels are summed as 65536 and then 4464.
                // The pointers a and b are not reset, so each block goes on where the one before
                // ended.
                const std::uint8_t *const blockEnd = a + std::min(texels - start, kBlockTexels) * kChannels;
                std::int32_t sum[kChannels] = {};
                // Restarted for every block to stay in range: at worst 65025 x 65536 = 4261478400,
                // just under the limit of 4294967295. The signed sum reaches at most 255 x 65536 =
                // 16711680 in size.
                std::uint32_t squares[kChannels] = {};
                int largest[kChannels] = {};
                for (; a != blockEnd; a += kChannels, b += kChannels)
                {
                    for (unsigned int ch = 0; ch < kChannels; ++ch)
                    {
                        // Signed, so differences in opposite directions cancel in sum but not in
                        // squares or largest.
                        const int d = int(a[ch]) - int(b[ch]);
                        if constexpr ((What & eSum) != 0)
                            sum[ch] += d;
                        if constexpr ((What & eSquares) != 0)
                            squares[ch] += std::uint32_t(d * d);
                        if constexpr ((What & eLargest) != 0)
                        {
                            const int magnitude = d < 0 ? -d : d;
                            largest[ch] = magnitude > largest[ch] ? magnitude : largest[ch];
                        }
                    }
                }
                for (unsigned int ch = 0; ch < kChannels; ++ch)
                {
                    sums.sum[ch] += sum[ch];
                    sums.squares[ch] += squares[ch];
                    sums.largest[ch] = std::max(sums.largest[ch], largest[ch]);
                }
            }
            sums.texels = texels;
            return sums;
        }

        void setAll(float value, float *v[kChannels + 1])
        {
            for (unsigned int i = 0; i <= kChannels; ++i)
                *v[i] = value;
        }

    } // namespace

    // The mean of input minus output, with its sign: positive where the input is brighter.
    // Differences of +10 and -10 give 0, so a mean of 0 does not show that the images are equal.
    void getMeanError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha, float &all)
    {
        float *v[] = {&red, &green, &blue, &alpha, &all};
        const ErrorSums sums = sumErrors<eSum>(compared);
        // Avoids dividing by zero. A pair that cannot be compared thus reports the same 0 as an
        // identical one.
        if (sums.texels == 0)
            return setAll(0.0f, v);
        const double n = double(sums.texels);
        std::int64_t total = 0;
        for (unsigned int ch = 0; ch < kChannels; ++ch)
        {
            *v[ch] = float(double(sums.sum[ch]) / n);
            total += sums.sum[ch];
        }
        // Calculated from the exact integer total, not from the rounded channel results. With
        // channel sums of 40, 0, 0 and 0 over 10 texels, red is 4 and the overall mean is 1.
        all = float(double(total) / (kChannels * n));
    }

    // The standard deviation of the differences. The channel arguments are read as well as
    // written: on entry they must hold the means that getMeanError gives for the same pair, and
    // they are then overwritten.
    void getDeviationError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha,
                           float &all)
    {
        float *v[] = {&red, &green, &blue, &alpha, &all};
        const ErrorSums sums = sumErrors<eSum | eSquares>(compared);
        if (sums.texels == 0)
            return setAll(0.0f, v);
        const double n = double(sums.texels);
        for (unsigned int ch = 0; ch < kChannels; ++ch)
        {
            // Sum of (d - m)^2 = sum d^2 - 2 m sum d + n m^2; the integer sums are exact.
            const double m = *v[ch];
            // Differences of 1 and 3 have squares 10, sum 4 and mean 2, so q = 10 - 16 + 8 = 2 and
            // the deviation is sqrt(2 / 2) = 1. The mean arrives rounded to float, which can push
            // q slightly below 0; the clamp keeps the root defined.
            const double q = double(sums.squares[ch]) - 2.0 * m * double(sums.sum[ch]) + n * m * m;
            *v[ch] = float(std::sqrt(std::max(0.0, q) / n));
        }
        all = (red + green + blue + alpha) * 0.25f;
    }

    // The root of the mean square, not the mean square itself: differences of 3 and 4 give sqrt(25
    // / 2), about 3.54.
    void getSquareError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha,
                        float &all)
    {
        float *v[] = {&red, &green, &blue, &alpha, &all};
        const ErrorSums sums = sumErrors<eSquares>(compared);
        if (sums.texels == 0)
            return setAll(0.0f, v);
        for (unsigned int ch = 0; ch < kChannels; ++ch)
            *v[ch] = float(std::sqrt(double(sums.squares[ch]) / double(sums.texels)));
        // The average of the four channel roots, which in general differs from one root taken over
        // all channels together.
        all = (red + green + blue + alpha) * 0.25f;
    }

    // Converts root mean square errors, as getSquareError leaves them, to a peak signal-to-noise
    // ratio in place. An error of 2.55 gives 20 log10(255 / 2.55) = 40 dB. An error of 0 has no
    // finite ratio and becomes infinity, and a smaller error means a higher value.
    void getDBError(float &red, float &green, float &blue, float &alpha, float &all)
    {
        for (float *v : {&red, &green, &blue, &alpha, &all})
            *v = *v > 0.0f ? 20.0f * std::log10(kPeak / *v) : std::numeric_limits<float>::infinity();
    }

    // Needs no test for an empty comparison: nothing is divided, and the sums are 0 in that case.
    // The overall value is the largest of the four channels, not their average.
    void getMaxDiffError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha,
                         float &all)
    {
        float *v[] = {&red, &green, &blue, &alpha, &all};
        const ErrorSums sums = sumErrors<eLargest>(compared);
        int largest = 0;
        for (unsigned int ch = 0; ch < kChannels; ++ch)
        {
            *v[ch] = float(sums.largest[ch]);
            largest = std::max(largest, sums.largest[ch]);
        }
        all = float(largest);
    }

    void getWeightedSquareError(const ComparedTextures &, float &, float &, float &, float &, float &)
    {
    }

    // Overwrites the output with the absolute difference in all four channels, alpha included, so
    // equal alpha values become 0. The original pixels are gone afterwards, and a second call
    // would compare the input with the difference; a fresh decoded image is needed first.
    void computeDifference(const yoltexlib::CYOLTextureHeader &inputHeader, const yoltexlib::CYOLTextureData &input,
                           const yoltexlib::CYOLTextureHeader &outputHeader, yoltexlib::CYOLTextureData &output)
    {
        // Surfaces and levels beyond either side's count are skipped anyway.
        const unsigned int surfaces = std::min(displaySurfaces(inputHeader), displaySurfaces(outputHeader));
        // Held in 64 bits so that the loop below, which includes the last level, ends even for the
        // largest 32-bit count.
        const std::uint64_t lastLevel = std::min(inputHeader.getMipMapCount(), outputHeader.getMipMapCount());
        for (unsigned int surface = 0; surface < surfaces; ++surface)
        {
            for (std::uint64_t level = 0; level <= lastLevel; ++level)
            {
                DisplayLevel in, out;
                // A level missing on one side or differing in size is left as it was and keeps its
                // output pixels.
                if (!locatePair(inputHeader, input, outputHeader, output, surface, unsigned(level), in, out))
                    continue;
                const std::uint8_t *a = input.getData() + in.byteOffset();
                std::uint8_t *b = output.getData() + out.byteOffset();
                const std::size_t bytes = out.texels() * kDisplayTexelBytes;
                // The subtraction is done in int, so 10 - 200 gives -190 and is stored as 190
                // instead of wrapping around in 8 bits.
                for (std::size_t i = 0; i < bytes; ++i)
                    b[i] = std::uint8_t(std::abs(int(b[i]) - int(a[i])));
            }
        }
    }

} // namespace texturetool
