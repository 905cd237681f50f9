// Encode speed and quality of the DXT (BC1-BC3) and ETC1 codecs on photographs:
// median encode time, Mpixel/s and PSNR of the decoded result against the source.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "BenchImage.h"
#include "BenchOptions.h"
#include "dxt_conversion.h"
#include "etc_conversion.h"

using namespace yolbench;
using namespace yoltexlib;

namespace
{

    struct Options
    {
        int runs = 3;
        int cropWidth = 0, cropHeight = 0;     // 0: whole image (sides rounded down to multiples of 4)
        int slowWidth = 128, slowHeight = 128; // crop of the slow ETC modes; 0: as the others
        // hardware_concurrency() may return 0 when the count is not known, so one thread is the
        // least.
        unsigned int threads = std::max(1u, std::thread::hardware_concurrency());
        bool dxt = true;
        bool oneThread = true;           // also time the threaded ETC modes on one thread
        std::string etcModes = "012345"; // ETC1 modes measured, by digit
        std::vector<std::string> images;
    };

    // "full" is stored as 0x0, which the callers read as no crop. Otherwise both sides must be at
    // least 4, the side of one block: "128x64" is accepted, "3x64" is refused. After a refusal
    // width and height may already hold the refused numbers.
    bool parseSize(const char *text, int &width, int &height)
    {
        if (std::strcmp(text, "full") == 0)
        {
            width = height = 0;
            return true;
        }
        return std::sscanf(text, "%dx%d", &width, &height) == 2 && width >= 4 && height >= 4;
    }

    const char *const kUsage =
        "usage: texcodec_bench [--runs N] [--crop WxH|full] [--slow-crop WxH|full] [--threads N]\n"
        "                      [--etc-modes 012345|none] [--dxt yes|no] [--one-thread yes|no] IMAGE...\n"
        "  IMAGE: PNG or JPEG photographs, e.g. /usr/share/doc/opencv-doc/examples/data/baboon.jpg\n"
        "  --slow-crop: centred crop used for the slow ETC modes 2 and 5 (default 128x128)\n"
        "  --etc-modes: the ETC1 modes measured, as digits; --dxt no leaves out the DXT codecs\n"
        "  --one-thread no: the threaded ETC1 modes are timed on --threads threads only\n";

    // Decoded DXT words A<<24|R<<16|G<<8|B to RGBA bytes.
    BenchImage fromDXTWords(const std::vector<std::uint32_t> &words, int width, int height)
    {
        // The cast keeps the low 8 bits of each shifted word: 0x80FF4020 becomes the bytes FF, 40,
        // 20, 80 in the order R, G, B, A.
        BenchImage out;
        out.width = width;
        out.height = height;
        out.rgba.resize(words.size() * 4);
        for (size_t i = 0; i < words.size(); ++i)
        {
            out.rgba[4 * i + 0] = static_cast<std::uint8_t>(words[i] >> 16);
            out.rgba[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
            out.rgba[4 * i + 2] = static_cast<std::uint8_t>(words[i]);
            out.rgba[4 * i + 3] = static_cast<std::uint8_t>(words[i] >> 24);
        }
        return out;
    }

    void printHeader()
    {
        std::printf("%-18s %-22s %9s %10s %8s %10s %8s %8s %8s\n", "image", "codec", "size", "1T ms", "1T MP/s",
                    "MT ms", "MT MP/s", "PSNR RGB", "PSNR A");
    }

    // single and multi are times in seconds, where 0 means not measured; a NaN alpha means there
    // is no alpha figure. Each of these prints as '-', which keeps the columns in line.
    void printRow(const std::string &image, const std::string &codec, const BenchImage &source, double single,
                  double multi, double rgb, double alpha)
    {
        // The first factor is converted to double, so the product cannot overflow int on a very
        // large image.
        const double mp = double(source.width) * source.height / 1e6;
        char size[32], singleMs[32], singleRate[32], multiMs[32], multiRate[32], alphaText[32];
        std::snprintf(size, sizeof size, "%dx%d", source.width, source.height);
        // Milliseconds and Mpixel/s of a time, '-' for none.
        const auto timeText = [mp](double seconds, char(&ms)[32], char(&rate)[32])
        {
            // For a 512x512 image (0.262 Mpixel) encoded in 0.05 s this writes "50.0" and "5.24".
            // The buffers are passed as references to arrays, so sizeof gives 32 and not the size
            // of a pointer.
            if (seconds > 0.0)
            {
                std::snprintf(ms, sizeof ms, "%.1f", seconds * 1e3);
                std::snprintf(rate, sizeof rate, "%.3g", mp / seconds);
            }
            else
            {
                std::strcpy(ms, "-");
                std::strcpy(rate, "-");
            }
        };
        timeText(single, singleMs, singleRate);
        timeText(multi, multiMs, multiRate);
        // NaN is the only value that is not equal to itself, so this is false just when no alpha
        // figure was given.
        if (alpha == alpha)
            std::snprintf(alphaText, sizeof alphaText, "%.2f", alpha);
        else
            std::strcpy(alphaText, "-");
        std::printf("%-18s %-22s %9s %10s %8s %10s %8s %8.2f %8s\n", image.c_str(), codec.c_str(), size, singleMs,
                    singleRate, multiMs, multiRate, rgb, alphaText);
        // Each row is flushed as soon as it is done, so that progress shows through a pipe or in a
        // log during long encodes.
        std::fflush(stdout);
    }

    void benchDXT(const std::string &name, const BenchImage &source, const Options &options)
    {
        // The table is indexed by the codec type, which starts at 1; entry 0 only fills the gap.
        static const char *const kNames[6] = {"", "DXT1 (BC1)", "DXT2", "DXT3 (BC2)", "DXT4", "DXT5 (BC3)"};
        for (int type = 1; type <= 5; ++type)
        {
            std::vector<std::uint8_t> input = source.rgba;
            // As large as the RGBA input, which is ample: the DXT formats need at most 16 bytes
            // for a 4x4 block that takes 64 bytes as RGBA.
            std::vector<std::uint8_t> blocks(source.rgba.size());
            // Every run writes the same buffer, and the last result is decoded below, outside the
            // timing.
            const double seconds = medianSeconds(
                options.runs,
                [&] { D3DTTextureCompressDXT(input.data(), blocks.data(), source.width, source.height, type); });
            std::vector<std::uint32_t> words(static_cast<size_t>(source.width) * source.height);
            D3DTTextureDecompressDXT(blocks.data(), source.width, source.height, words.data(), type);
            const BenchImage decoded = fromDXTWords(words, source.width, source.height);
            // DXT is timed on one thread only, so the multi-thread time is 0. Type 1 gets no alpha
            // figure.
            printRow(name, kNames[type], source, seconds, 0.0, psnrRGB(source, decoded),
                     type >= 2 ? psnrAlpha(source, decoded) : std::numeric_limits<double>::quiet_NaN());
        }
    }

    void benchETC(const std::string &name, const BenchImage &full, const BenchImage &slow, const Options &options)
    {
        // The loop relies on the mode constants being consecutive, and the digit test below on
        // their being single digits.
        for (int mode = eETC_FAST; mode <= eETC_SLOW_PERCEPTUAL; ++mode)
        {
            // A mode runs if its digit occurs anywhere in the option: "25" measures modes 2 and 5,
            // while "none" holds no digit and so measures nothing.
            if (options.etcModes.find(char('0' + mode)) == std::string::npos)
                continue;
            const bool isSlow = mode == eETC_SLOW || mode == eETC_SLOW_PERCEPTUAL;
            const bool threaded = mode != eETC_FAST && mode != eETC_FAST_PERCEPTUAL;
            const BenchImage &source = isSlow ? slow : full;
            std::vector<std::uint8_t> input = source.rgba;
            // Half the RGBA size is more than enough: ETC1 packs a 4x4 block of 64 RGBA bytes into
            // 8 bytes.
            std::vector<std::uint8_t> blocks(source.rgba.size() / 2);
            // The slow modes are timed once, whatever --runs says.
            const int runs = isSlow ? 1 : options.runs;
            // The one-thread run can be left out only if a threaded run follows. With a mode that
            // is not threaded, or with one thread, it is the only run that fills blocks, so
            // --one-thread no is overruled.
            const bool timeSingle = !threaded || options.oneThread || options.threads <= 1;
            double single = 0.0;
            if (timeSingle)
                single = medianSeconds(
                    runs,
                    [&] { ETCTextureCompress(input.data(), blocks.data(), source.width, source.height, mode, 0, 1u); });
            double multi = 0.0;
            if (threaded && options.threads > 1)
            {
                // The threaded result has its own buffer, so that it can be compared with the
                // one-thread blocks.
                std::vector<std::uint8_t> threadedBlocks(blocks.size());
                multi = medianSeconds(runs,
                                      [&] {
                                          ETCTextureCompress(input.data(), threadedBlocks.data(), source.width,
                                                             source.height, mode, 0, options.threads);
                                      });
                // With no one-thread result the threaded blocks are the ones to decode. Otherwise
                // the two must be equal; a difference prints a warning, and the PSNR is then that
                // of the one-thread blocks.
                if (!timeSingle)
                    blocks = threadedBlocks;
                else if (threadedBlocks != blocks)
                    std::printf("  warning: ETC mode %d gave different blocks on %u threads\n", mode, options.threads);
            }
            BenchImage decoded;
            decoded.width = source.width;
            decoded.height = source.height;
            // The decoder writes into this buffer through a bare pointer, so it must have its full
            // size before the call.
            decoded.rgba.resize(source.rgba.size());
            ETCTextureDecompress(blocks.data(), source.width, source.height, decoded.rgba.data(), 0);
            std::string codec = std::string("ETC1 ") + std::to_string(mode) + " " + kstrETCEncodingMode[mode];
            printRow(name, codec, source, single, multi, psnrRGB(source, decoded),
                     std::numeric_limits<double>::quiet_NaN());
        }
    }

} // namespace

int main(int argc, char **argv)
{
    Options options;
    // A negative status means carry on with the bench; zero or more is the exit code of the
    // program.
    const int status = parseCommandLine(
        argc, argv, kUsage,
        {intOption("--runs", options.runs, 1, INT_MAX),
         intOption("--threads", options.threads, 1, INT_MAX),
         {"--etc-modes",
          [&](const char *value)
          {
              // Any text is accepted here; benchETC only looks for the digits of its modes in it.
              options.etcModes = value;
              return true;
          }},
         {"--one-thread",
          [&](const char *value)
          {
              // "yes" gives true and "no" gives false, and both are accepted; any other word
              // returns false to refuse the value. --dxt works the same way.
              options.oneThread = std::strcmp(value, "yes") == 0;
              return options.oneThread || std::strcmp(value, "no") == 0;
          }},
         {"--dxt",
          [&](const char *value)
          {
              options.dxt = std::strcmp(value, "yes") == 0;
              return options.dxt || std::strcmp(value, "no") == 0;
          }},
         {"--crop", [&](const char *value) { return parseSize(value, options.cropWidth, options.cropHeight); }},
         {"--slow-crop", [&](const char *value) { return parseSize(value, options.slowWidth, options.slowHeight); }}},
        &options.images);
    if (status >= 0)
        return status;

    std::printf("Encode time: median of %d runs (1 run for the slow ETC modes); 1T: one thread, MT: %u threads.\n",
                options.runs, options.threads);
    std::printf("PSNR of the decoded image against the source; alpha PSNR for the alpha types (DXT2-5).\n");
    if (options.slowWidth > 0)
        std::printf("Slow ETC modes (2, 5) run on a centred %dx%d crop (--slow-crop full for the whole image).\n",
                    options.slowWidth, options.slowHeight);
    printHeader();
    return benchEachImage(options.images,
                          [&](const std::string &path, const BenchImage &image)
                          {
                              // A crop side of 0 stands for the image's own side.
                              const int width = options.cropWidth > 0 ? options.cropWidth : image.width;
                              const int height = options.cropHeight > 0 ? options.cropHeight : image.height;
                              const BenchImage full = centreCrop(image, width, height);
                              // The slow crop is cut from the crop above and not from the whole
                              // image, so both are centred on the same part of the picture.
                              const BenchImage slow = options.slowWidth > 0
                                                          ? centreCrop(full, options.slowWidth, options.slowHeight)
                                                          : full;
                              // The sizes are tested after cropping, as a small image can give
                              // less than one block even when the options are valid. Returning
                              // false marks this image as failed.
                              if (full.width < 4 || full.height < 4 || slow.width < 4 || slow.height < 4)
                              {
                                  std::fprintf(stderr, "%s: crop smaller than one block\n", path.c_str());
                                  return false;
                              }
                              // For a path without a slash find_last_of gives npos, and adding 1
                              // wraps to 0, so the whole path is kept; "data/baboon.jpg" gives
                              // "baboon.jpg".
                              std::string name = path.substr(path.find_last_of('/') + 1);
                              if (image.hasAlpha)
                                  name += " (A)";
                              if (options.dxt)
                                  benchDXT(name, full, options);
                              benchETC(name, full, slow, options);
                              return true;
                          });
}
