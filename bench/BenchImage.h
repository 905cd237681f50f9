// Benchmark helpers: photographs loaded as RGBA8, crops, PSNR and median timing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace yolbench
{

    // An RGBA8 image, rows top to bottom, 4 bytes per texel.
    struct BenchImage
    {
        int width = 0;
        int height = 0;
        bool hasAlpha = false; // the file carried an alpha channel
        std::vector<std::uint8_t> rgba;
    };

    // Loads a PNG or JPEG file (chosen by its first bytes). Returns false with a
    // message in `error` when the file cannot be read or decoded.
    bool loadImage(const std::string &path, BenchImage &image, std::string &error);
    // Loads each photograph and hands it to bench (path, image), which returns false for one it cannot
    // measure. Returns the exit status of the run: 0 when every photograph was measured, else 1; messages
    // about images that do not load, or are smaller than one 4x4 block, go to standard error.
    int benchEachImage(const std::vector<std::string> &paths,
                       const std::function<bool(const std::string &, const BenchImage &)> &bench);

    // The part of `image` at (x, y) of at most width x height texels.
    BenchImage crop(const BenchImage &image, int x, int y, int width, int height);

    // The centred crop of at most width x height texels, sides rounded down to multiples of 4.
    BenchImage centreCrop(const BenchImage &image, int width, int height);

    // Separable triangle-filter resample of RGBA8 (support widened by the scale when shrinking), clamped at the
    // edges.
    BenchImage resample(const BenchImage &image, int width, int height);

    // Square power-of-two top level: the centred square of the shorter side, resampled when that side is not
    // `size`; `how` tells which.
    BenchImage squareTopLevel(const BenchImage &image, int size, std::string &how);

    // 2x2 box average with rounding, as the YOLTC compressor builds its own chains.
    BenchImage halve(const BenchImage &image);

    // PSNR in dB of the RGB channels (pooled) or of the alpha channel of two images of
    // the same size; infinity when they are identical.
    double psnrRGB(const BenchImage &a, const BenchImage &b);
    double psnrAlpha(const BenchImage &a, const BenchImage &b);

    // Seconds on the clock the benchmarks read: wall time, or with YOLBENCH_CLOCK=cpu in the environment the
    // processor time of the whole process (steadier on a loaded machine; for single-threaded work only).
    double clockSeconds();

    // Median time in seconds (see clockSeconds) of `runs` calls of f.
    template<class F>
    double medianSeconds(int runs, F &&f)
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
        {
            const double start = clockSeconds();
            f();
            times.push_back(clockSeconds() - start);
        }
        std::sort(times.begin(), times.end());
        return times.empty() ? 0.0 : times[times.size() / 2];
    }

} // namespace yolbench
