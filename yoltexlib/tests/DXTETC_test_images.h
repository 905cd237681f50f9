// Test images for the block codecs: synthetic RGBA8 gradients with noise, a real
// photograph converted at test time when one is installed, cropping, and PSNR.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace dxtetc_test
{

    struct RgbaImage
    {
        int width = 0, height = 0;
        std::vector<unsigned char> texels; // R, G, B, A rows

        unsigned char *data() { return texels.data(); }
        unsigned char &at(int x, int y, int c) { return texels[4 * (static_cast<std::size_t>(y) * width + x) + c]; }
    };

    // Smooth colour gradients, a sharp edge and mild noise; alpha ramps across the image.
    inline RgbaImage syntheticImage(int width, int height, unsigned int seed = 1)
    {
        RgbaImage img{width, height, std::vector<unsigned char>(4u * width * height)};
        unsigned int state = seed;
        auto noise = [&]()
        {
            state = state * 1664525u + 1013904223u;
            return static_cast<int>((state >> 24) % 9) - 4;
        };
        auto clamp = [](int v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v); };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const bool edge = x > width / 2 && y > height / 3;
                img.at(x, y, 0) = clamp(255 * x / width + noise());
                img.at(x, y, 1) = clamp(edge ? 40 + noise() : 255 * y / height + noise());
                img.at(x, y, 2) = clamp(128 + static_cast<int>(100 * std::sin((x + y) * 0.15)) + noise());
                img.at(x, y, 3) = clamp(255 * (x + y) / (width + height) + noise());
            }
        return img;
    }

    // A photograph from the opencv-doc package, resized to width x height with ImageMagick;
    // empty when the package or the converter is missing.
    inline RgbaImage photo(const char *name, int width, int height)
    {
        RgbaImage img;
        const std::string path = std::string("/usr/share/doc/opencv-doc/examples/data/") + name;
        if (access(path.c_str(), R_OK) != 0 || access("/usr/bin/convert", X_OK) != 0)
            return img;
        char out[] = "/tmp/dxtetc_photo_XXXXXX";
        const int fd = mkstemp(out);
        if (fd < 0)
            return img;
        close(fd);
        const std::string cmd = "/usr/bin/convert '" + path + "' -resize " + std::to_string(width) + "x" +
                                std::to_string(height) + "! -depth 8 rgba:" + out + " 2>/dev/null";
        if (std::system(cmd.c_str()) == 0)
        {
            std::ifstream in(out, std::ios::binary);
            std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.size() == 4u * width * height)
                img = RgbaImage{width, height, std::move(bytes)};
        }
        std::remove(out);
        return img;
    }

    // PSNR over the given channels (first..last) of two RGBA8 images.
    inline double psnr(const unsigned char *a, const unsigned char *b, std::size_t texels, int first, int last)
    {
        double sum = 0;
        for (std::size_t i = 0; i < texels; ++i)
            for (int c = first; c <= last; ++c)
            {
                const double d = static_cast<double>(a[4 * i + c]) - b[4 * i + c];
                sum += d * d;
            }
        const double mse = sum / (static_cast<double>(texels) * (last - first + 1));
        return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
    }

} // namespace dxtetc_test
