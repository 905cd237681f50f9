// Benchmark helpers: photographs loaded as RGBA8 through libpng and libjpeg, crops and PSNR.
#include "BenchImage.h"

#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include <jpeglib.h>
#include <png.h>
#include <time.h>

namespace yolbench
{
    namespace
    {

        // Uses libpng's simplified API, which reports failure by return value and message, so no
        // jump handling is needed here as it is for JPEG.
        bool loadPNG(const std::string &path, BenchImage &image, std::string &error)
        {
            png_image png;
            std::memset(&png, 0, sizeof png);
            png.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&png, path.c_str()))
            {
                error = png.message;
                return false;
            }
            // The file's own format must be read before the next line replaces it with RGBA, which
            // would make every image seem to have alpha.
            image.hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
            png.format = PNG_FORMAT_RGBA;
            image.width = static_cast<int>(png.width);
            image.height = static_cast<int>(png.height);
            // PNG_IMAGE_SIZE works from the format as well as the sides, so it is right only after
            // the format has been set to RGBA.
            image.rgba.resize(PNG_IMAGE_SIZE(png));
            if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
            {
                error = png.message;
                png_image_free(&png);
                return false;
            }
            return true;
        }

        // base has to stay the first member: libjpeg hands back a pointer to it, and jpegErrorExit
        // casts that to the whole struct.
        struct JPEGErrorManager
        {
            jpeg_error_mgr base;
            std::jmp_buf jump;
            char message[JMSG_LENGTH_MAX];
        };

        // Replaces libjpeg's default handler, which ends the process. libjpeg does not expect
        // error_exit to return, so this one keeps the formatted message and jumps back to the
        // setjmp in decodeJPEG.
        void jpegErrorExit(j_common_ptr info)
        {
            JPEGErrorManager *manager = reinterpret_cast<JPEGErrorManager *>(info->err);
            (*info->err->format_message)(info, manager->message);
            std::longjmp(manager->jump, 1);
        }

        // Kept free of C++ objects with destructors between setjmp and longjmp.
        bool decodeJPEG(std::FILE *file, BenchImage &image, std::string &error)
        {
            jpeg_decompress_struct info;
            JPEGErrorManager manager;
            info.err = jpeg_std_error(&manager.base);
            manager.base.error_exit = jpegErrorExit;
            // setjmp returns 0 when first called and 1 when jpegErrorExit jumps here, so this
            // branch is the error path for the libjpeg calls below. It has to be set before the
            // first of them.
            if (setjmp(manager.jump))
            {
                jpeg_destroy_decompress(&info);
                error = manager.message;
                return false;
            }
            jpeg_create_decompress(&info);
            jpeg_stdio_src(&info, file);
            jpeg_read_header(&info, TRUE);
            // Set after the header is read, which fills in the defaults, and before decompression
            // starts. It fixes the output at three bytes a pixel, which the row buffer and the
            // copy below count on.
            info.out_color_space = JCS_RGB;
            jpeg_start_decompress(&info);
            image.width = static_cast<int>(info.output_width);
            image.height = static_cast<int>(info.output_height);
            image.hasAlpha = false;
            // Filling with 255 makes each pixel opaque, since the copy below writes just the three
            // colour bytes of each four.
            image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
            std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * 3);
            while (info.output_scanline < info.output_height)
            {
                // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
                const size_t y = info.output_scanline;
                JSAMPROW rows[1] = {row.data()};
                jpeg_read_scanlines(&info, rows, 1);
                std::uint8_t *out = image.rgba.data() + y * image.width * 4;
                for (int x = 0; x < image.width; ++x)
                    std::memcpy(out + 4 * x, row.data() + 3 * x, 3);
            }
            jpeg_finish_decompress(&info);
            jpeg_destroy_decompress(&info);
            return true;
        }

        // Averages the squared differences over the chosen channels of all pixels, then returns 10
        // * log10(255² / mse) in decibels. If every sample differs by 1, mse is 1 and the result
        // is about 48.13. Images of different size give NaN; equal or empty ones give infinity.
        double psnrOf(const BenchImage &a, const BenchImage &b, int firstChannel, int channels)
        {
            if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size())
                return std::numeric_limits<double>::quiet_NaN();
            double sum = 0.0;
            size_t count = 0;
            for (size_t i = 0; i < a.rgba.size(); i += 4)
            {
                for (int c = firstChannel; c < firstChannel + channels; ++c)
                {
                    const double d = double(a.rgba[i + c]) - double(b.rgba[i + c]);
                    sum += d * d;
                    ++count;
                }
            }
            if (count == 0 || sum == 0.0)
                return std::numeric_limits<double>::infinity();
            const double mse = sum / double(count);
            return 10.0 * std::log10(255.0 * 255.0 / mse);
        }

    } // namespace

    // Chooses the decoder by the first bytes of the file, not by its name. The image is reset
    // first, but a decoder that fails midway may leave sides or pixels in it, so use it only when
    // the result is true.
    bool loadImage(const std::string &path, BenchImage &image, std::string &error)
    {
        image = BenchImage();
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file)
        {
            error = "cannot open " + path;
            return false;
        }
        unsigned char magic[8] = {};
        const size_t got = std::fread(magic, 1, sizeof magic, file.get());
        if (got == 8 && png_sig_cmp(magic, 0, 8) == 0)
        {
            // loadPNG opens the path itself, so this handle is closed first.
            file.reset();
            return loadPNG(path, image, error);
        }
        if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF)
        {
            // The JPEG decoder reads from this same handle and must see the signature bytes
            // already consumed above.
            std::rewind(file.get());
            return decodeJPEG(file.get(), image, error);
        }
        error = path + ": neither PNG nor JPEG";
        return false;
    }

    // Goes on after a failure, so one bad file does not stop the others. An unreadable image, one
    // with a side under 4 pixels and a false from bench each count as a failure; the result is 0
    // without failures, also for an empty list, and 1 otherwise.
    int benchEachImage(const std::vector<std::string> &paths,
                       const std::function<bool(const std::string &, const BenchImage &)> &bench)
    {
        int failures = 0;
        for (const std::string &path : paths)
        {
            BenchImage image;
            std::string error;
            if (!loadImage(path, image, error))
                std::fprintf(stderr, "%s\n", error.c_str());
            else if (std::min(image.width, image.height) < 4)
                std::fprintf(stderr, "%s: smaller than one block\n", path.c_str());
            else if (bench(path, image))
                continue;
            ++failures;
        }
        return failures == 0 ? 0 : 1;
    }

    // Clamps the rectangle to the image instead of failing, so the result may be smaller than
    // asked or empty. The corner is clamped before the size, which depends on it: in an image 10
    // wide, x = 8 and width = 5 give 2 columns. A negative x becomes 0 without shortening the
    // width.
    BenchImage crop(const BenchImage &image, int x, int y, int width, int height)
    {
        BenchImage out;
        x = std::max(0, std::min(x, image.width));
        y = std::max(0, std::min(y, image.height));
        out.width = std::max(0, std::min(width, image.width - x));
        out.height = std::max(0, std::min(height, image.height - y));
        out.hasAlpha = image.hasAlpha;
        out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
        for (int row = 0; row < out.height; ++row)
            std::memcpy(out.rgba.data() + static_cast<size_t>(row) * out.width * 4,
                        image.rgba.data() + (static_cast<size_t>(y + row) * image.width + x) * 4,
                        static_cast<size_t>(out.width) * 4);
        return out;
    }

    BenchImage centreCrop(const BenchImage &image, int width, int height)
    {
        // Clearing the two low bits rounds down to whole blocks of 4: a width of 638 becomes 636,
        // taken from column 1. A side under 4 becomes 0.
        width = std::min(width, image.width) & ~3;
        height = std::min(height, image.height) & ~3;
        return crop(image, (image.width - width) / 2, (image.height - height) / 2, width, height);
    }

    double psnrRGB(const BenchImage &a, const BenchImage &b)
    {
        return psnrOf(a, b, 0, 3);
    }

    double psnrAlpha(const BenchImage &a, const BenchImage &b)
    {
        return psnrOf(a, b, 3, 1);
    }

    // Resizes with a triangle filter in two passes, first across and then down. Values stay float
    // between the passes, so rounding happens once, at the end. Both target sides must be
    // positive, as the scale divides by them.
    BenchImage resample(const BenchImage &image, int width, int height)
    {
        // Resizes along one axis; outW is the new length of that axis, so it is a height in the
        // vertical pass. The other axis keeps its length, which is why the vertical pass goes on
        // using inW as its row stride.
        auto pass = [](const std::vector<float> &in, int inW, int inH, int outW, bool horizontal)
        {
            const int inLen = horizontal ? inW : inH;
            const int outLen = outW;
            const int lines = horizontal ? inH : inW;
            const double scale = double(inLen) / outLen;
            // When shrinking, the filter widens with the scale so that every source pixel
            // contributes; when enlarging, it stays at 1, which is linear interpolation.
            const double radius = std::max(1.0, scale);
            std::vector<float> out(static_cast<size_t>(outLen) * lines * 4, 0.0f);
            for (int o = 0; o < outLen; ++o)
            {
                // Pixel centres lie at half positions. Going from 8 to 4, scale and radius are 2;
                // output 0 has its centre at 0.5 and takes pixels -1 to 2 with weights 0.25, 0.75,
                // 0.75 and 0.25.
                const double centre = (o + 0.5) * scale - 0.5;
                const int first = int(std::floor(centre - radius)) + 1;
                const int last = int(std::ceil(centre + radius)) - 1;
                std::vector<std::pair<int, double>> taps;
                double total = 0.0;
                for (int i = first; i <= last; ++i)
                {
                    const double w = 1.0 - std::fabs(i - centre) / radius;
                    if (w <= 0.0)
                        continue;
                    // Positions beyond an edge repeat the edge pixel and keep their weight, so in
                    // that example pixel 0 gets 0.25 + 0.75.
                    taps.emplace_back(std::min(std::max(i, 0), inLen - 1), w);
                    total += w;
                }
                for (int line = 0; line < lines; ++line)
                    for (int c = 0; c < 4; ++c)
                    {
                        double sum = 0.0;
                        for (const auto &tap : taps)
                        {
                            const size_t at =
                                horizontal ? (size_t(line) * inW + tap.first) : (size_t(tap.first) * inW + line);
                            sum += tap.second * in[at * 4 + c];
                        }
                        const size_t to = horizontal ? (size_t(line) * outLen + o) : (size_t(o) * inW + line);
                        // Dividing by the sum of the weights keeps a flat area at its value; the
                        // sum is 2 in the example above.
                        out[to * 4 + c] = float(sum / total);
                    }
            }
            return out;
        };
        std::vector<float> source(image.rgba.begin(), image.rgba.end());
        const std::vector<float> across = pass(source, image.width, image.height, width, true);
        const std::vector<float> down = pass(across, width, image.height, height, false);
        BenchImage out;
        out.width = width;
        out.height = height;
        out.hasAlpha = image.hasAlpha;
        out.rgba.resize(down.size());
        // Clamped before the cast, since converting a float outside the range of a byte is
        // undefined.
        for (size_t i = 0; i < down.size(); ++i)
            out.rgba[i] = static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, std::round(down[i]))));
        return out;
    }

    // Cuts the largest centred square and resizes it only when its side differs from size, so
    // matching pixels pass through untouched; how receives a text telling what was done. A 640x480
    // image with size 256 is cropped to 480x480 from column 80, then shrunk.
    BenchImage squareTopLevel(const BenchImage &image, int size, std::string &how)
    {
        const int side = std::min(image.width, image.height);
        const BenchImage square = crop(image, (image.width - side) / 2, (image.height - side) / 2, side, side);
        char text[160];
        if (side == size)
        {
            if (image.width == size && image.height == size)
                std::snprintf(text, sizeof text, "used whole (%dx%d)", size, size);
            else
                std::snprintf(text, sizeof text, "centred %dx%d crop", size, size);
            how = text;
            return square;
        }
        std::snprintf(text, sizeof text, "centred %dx%d crop %s to %dx%d (triangle filter)", side, side,
                      side > size ? "shrunk" : "enlarged", size, size);
        how = text;
        return resample(square, size, size);
    }

    // Averages each 2x2 group, alpha like the colours and without weighting by it. Adding 2 before
    // dividing by 4 rounds halves up: 10, 10, 11 and 11 sum to 42, and 44 / 4 = 11. An odd last
    // row or column is dropped, and a side of 1 becomes 0.
    BenchImage halve(const BenchImage &image)
    {
        BenchImage out;
        out.width = image.width / 2;
        out.height = image.height / 2;
        out.hasAlpha = image.hasAlpha;
        out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
        const auto at = [&](int x, int y, int c) { return int(image.rgba[(size_t(y) * image.width + x) * 4 + c]); };
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                for (int c = 0; c < 4; ++c)
                    out.rgba[(size_t(y) * out.width + x) * 4 + c] =
                        static_cast<std::uint8_t>((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                                   at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) /
                                                  4);
        return out;
    }

    // Only the difference between two calls means anything, as the starting point depends on the
    // clock.
    double clockSeconds()
    {
        // The environment is read once, at the first call, so both ends of a measurement use the
        // same clock.
        static const bool cpu = []
        {
            const char *clock = std::getenv("YOLBENCH_CLOCK");
            return clock && std::strcmp(clock, "cpu") == 0;
        }();
        if (cpu)
        {
            // Process CPU time adds up all threads, so work spread over several can show more
            // seconds than have passed.
            timespec now{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
            return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

} // namespace yolbench
