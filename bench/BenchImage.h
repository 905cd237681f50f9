// Benchmark helpers: photographs loaded as RGBA8, crops, PSNR and median timing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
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
    // The same with the message on standard error.
    bool loadImageOrReport(const std::string &path, BenchImage &image);

    // The part of `image` at (x, y) of at most width x height texels.
    BenchImage crop(const BenchImage &image, int x, int y, int width, int height);

    // The centred crop of at most width x height texels, sides rounded down to multiples of 4.
    BenchImage centreCrop(const BenchImage &image, int width, int height);

    // PSNR in dB of the RGB channels (pooled) or of the alpha channel of two images of
    // the same size; infinity when they are identical.
    double psnrRGB(const BenchImage &a, const BenchImage &b);
    double psnrAlpha(const BenchImage &a, const BenchImage &b);

    // Median wall time in seconds of `runs` calls of f.
    template<class F>
    double medianSeconds(int runs, F &&f)
    {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            f();
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        return times.empty() ? 0.0 : times[times.size() / 2];
    }

} // namespace yolbench
