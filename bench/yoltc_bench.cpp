// Quality and speed of the YOLTC coders on photographs: per MIP level, RGB and alpha PSNR and median encode time
// at 2 and 4 bits per texel for the main compressor (0, 2, 4 and 8 iterations) and the alternative coders, with
// DXT1 and ETC1 (fast mode) of the same levels beside them.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "BenchImage.h"
#include "BenchOptions.h"
#include "PFParams.h"
#include "YOLException.h"
#include "YOLTC/YOLTCAltCoder.h"
#include "YOLTC/YOLTCAltDecoder.h"
#include "YOLTCCompressor.h"
#include "dxt_conversion.h"
#include "etc_conversion.h"

using namespace yolbench;
using namespace yoltexlib;

namespace
{

    // Defaults that hold when the command line leaves an option out. main checks size and smallest
    // after parsing, so the bench functions can count on powers of two.
    struct Options
    {
        int runs = 3;
        int size = 512;   // side of the square top level, a power of two
        int smallest = 4; // side of the smallest level
        int threads = 0;  // compressor threads; 0: the machine's
        std::vector<std::string> images;
    };

    // One measured coder on one level; absent when the coder has no path for that size or rate.
    struct Cell
    {
        // Stays false in a default-built Cell, so a coder function that gives up returns Cell()
        // and printGrid shows "-" instead of zeros that would look like measurements.
        bool present = false;
        double rgb = 0.0;
        double visibleRGB = 0.0; // RGB error weighted by the source's alpha
        // PSNR in dB; infinity stands for an exact match, which everyAlphaExact looks for.
        double alpha = 0.0;
        // Median time of one encode call in seconds; formatMs turns it into milliseconds for the
        // table.
        double seconds = 0.0;
    };

    // Iteration counts of the first four columns. benchRate adds the index into this array to
    // kMainIt0, so the order here has to match kMainIt0 to kMainIt8 and the first four column
    // names.
    const int kIterations[] = {0, 2, 4, 8};

    // Columns of every table, in print order.
    enum Column
    {
        kMainIt0,
        kMainIt2,
        kMainIt4,
        kMainIt8,
        kAlt,
        kAlt2,
        kDXT1,
        kETC1,
        // Not a column but their number: it sizes kColumnNames and each table row, so a new column
        // belongs above it.
        kColumns
    };
    // "m<N>": the encoding method N of the YOLTC encoder parameters.
    static_assert(eYOLTC_NORMAL == 0 && eYOLTC_ALT == 1 && eYOLTC_ALT2 == 2, "column names follow the method numbers");
    const char *const kColumnNames[kColumns] = {"m0 it0", "m0 it2",  "m0 it4", "m0 it8",
                                                "m1 alt", "m2 alt2", "DXT1",   "ETC1 f"};

    // A power of two has a single bit set, which n - 1 clears while setting the ones below: 512 &
    // 511 is 0, but 12 & 11 is 8. Testing n > 0 first rules out zero and negative numbers and
    // keeps n - 1 from overflowing at INT_MIN.
    bool isPowerOfTwo(int n)
    {
        return n > 0 && (n & (n - 1)) == 0;
    }

    // Gives a decoder a zeroed buffer of the source's exact size to write into, so the PSNR
    // functions can walk both images with the same index.
    BenchImage blankLike(const BenchImage &image)
    {
        BenchImage out;
        out.width = image.width;
        out.height = image.height;
        out.hasAlpha = image.hasAlpha;
        out.rgba.assign(image.rgba.size(), 0);
        return out;
    }

    // PSNR of the RGB channels with each texel's squared error weighted by its source alpha: the colour error
    // that shows once blended, without the colours of transparent texels.
    double psnrVisibleRGB(const BenchImage &source, const BenchImage &decoded)
    {
        double sum = 0.0, weights = 0.0;
        for (size_t i = 0; i < source.rgba.size(); i += 4)
        {
            // Alpha 255 counts a texel in full, alpha 51 as a fifth, and alpha 0 drops it from
            // both sums.
            const double w = source.rgba[i + 3] / 255.0;
            for (int c = 0; c < 3; ++c)
            {
                const double d = double(source.rgba[i + c]) - double(decoded.rgba[i + c]);
                sum += w * d * d;
            }
            // Three channels were added to the sum for this texel, so its weight counts three
            // times; sum / weights is then a mean squared error per channel.
            weights += 3.0 * w;
        }
        // An image that is transparent throughout has no visible colour to judge and would divide
        // zero by zero. formatDb prints this NaN as "?".
        if (weights == 0.0)
            return std::numeric_limits<double>::quiet_NaN();
        // No weighted error at all: infinity is returned before the division by sum. Colours may
        // still differ where the source alpha is 0.
        if (sum == 0.0)
            return std::numeric_limits<double>::infinity();
        // This is 10 log10(255² / MSE). With opaque texels that are off by 5 in every channel, the
        // MSE is 25 and the result 10 log10(2601), about 34.15 dB.
        return 10.0 * std::log10(255.0 * 255.0 * weights / sum);
    }

    // Share of texels below full alpha and fully transparent.
    void alphaCoverage(const BenchImage &image, double &translucent, double &transparent)
    {
        // The comparisons below add 0 or 1 per texel. A texel with alpha 0 is counted in both, so
        // the transparent share is part of the translucent one.
        size_t below = 0, zero = 0;
        for (size_t i = 3; i < image.rgba.size(); i += 4)
        {
            below += image.rgba[i] < 255;
            zero += image.rgba[i] == 0;
        }
        const double texels = double(image.rgba.size() / 4);
        translucent = below / texels;
        transparent = zero / texels;
    }

    // Scores a decoded level against the very pixels the coder was given, not against the
    // full-size photograph, so errors from scaling stay out of the figures.
    Cell measured(const BenchImage &source, const BenchImage &decoded, double seconds)
    {
        Cell cell;
        cell.present = true;
        cell.rgb = psnrRGB(source, decoded);
        cell.visibleRGB = psnrVisibleRGB(source, decoded);
        cell.alpha = psnrAlpha(source, decoded);
        cell.seconds = seconds;
        return cell;
    }

    // Reference decoding of one YOLTC level.
    bool decodeYOLTC(const std::vector<std::uint8_t> &blocks, bool is2bpp, BenchImage &decoded)
    {
        // The decoder writes straight into decoded, which must already have the level's size;
        // blankLike provides that. A return value of 1 counts as success.
        return YOLTexLibYOLTCDecompress(decoded.rgba.data(), blocks.data(), decoded.width, decoded.height, 0, 1,
                                        is2bpp ? 1 : 0) == 1;
    }

    // The main coder on one level; its blocks stay in `blocks` (empty when the coder refuses the level).
    Cell benchMain(const BenchImage &level, bool is2bpp, int iterations, const Options &options,
                   std::vector<std::uint8_t> &blocks)
    {
        const int w = level.width, h = level.height;
        // The rate flag is 1 for 2 bpp and 0 for 4 bpp, here as well as in the compress and
        // decompress calls. All three must agree, or the buffer would not fit the data.
        blocks.assign(static_cast<size_t>(YOLTCLevelSize(w, h, is2bpp ? 1 : 0)), 0);
        const int hasAlpha = level.hasAlpha ? 1 : 0;
        bool ok = true;
        const double seconds =
            medianSeconds(options.runs,
                          [&]
                          {
                              // The call stands left of && so that it runs, and is timed, in each
                              // run even after a failure; ok on the right keeps an earlier failure
                              // from being overwritten by a later success.
                              ok = YOLTexLibYOLTCCompress(level.rgba.data(), blocks.data(), w, h, 0, hasAlpha, 0,
                                                          is2bpp ? 1 : 0, iterations, iterations) == 1 &&
                                   ok;
                          });
        BenchImage decoded = blankLike(level);
        if (!ok || !decodeYOLTC(blocks, is2bpp, decoded))
        {
            // Empty blocks mark the level as refused, and benchChain leaves such levels out of its
            // comparison.
            blocks.clear();
            return Cell();
        }
        return measured(level, decoded, seconds);
    }

    // The whole box-filtered chain in one call (MIP flag 1): its time, and how many of the levels encoded on their own
    // (`perLevel`, empty where refused) are byte-identical to the chain's level at its offset.
    void benchChain(const BenchImage &top, bool is2bpp, int iterations, const Options &options,
                    const std::vector<std::vector<std::uint8_t>> &perLevel, double &seconds, int &same, int &compared)
    {
        const int rate = is2bpp ? 1 : 0;
        // Running byte offsets of the chain's levels: level l occupies offsets[l] up to offsets[l
        // + 1], and the last entry is the total size. A 512 top has ten levels, 512 down to 1, and
        // so eleven entries. Only the width is used, which relies on a square top level.
        std::vector<size_t> offsets{0};
        for (int side = top.width; side >= 1; side /= 2)
            offsets.push_back(offsets.back() + static_cast<size_t>(YOLTCLevelSize(side, side, rate)));
        std::vector<std::uint8_t> chain(offsets.back());
        bool ok = true;
        seconds =
            medianSeconds(options.runs,
                          [&]
                          {
                              ok = YOLTexLibYOLTCCompress(top.rgba.data(), chain.data(), top.width, top.height, 1,
                                                          top.hasAlpha ? 1 : 0, 0, rate, iterations, iterations) == 1 &&
                                   ok;
                          });
        same = compared = 0;
        if (!ok)
        {
            // A negative time tells benchRate to print "refused"; same and compared are both 0 by
            // then.
            seconds = -1.0;
            return;
        }
        // perLevel is usually the shorter list, as it ends at the smallest measured side: 512 down
        // to 4 gives eight levels against the chain's ten. The second condition keeps offsets[l +
        // 1] in range.
        for (size_t l = 0; l < perLevel.size() && l + 1 < offsets.size(); ++l)
        {
            if (perLevel[l].empty())
                continue;
            ++compared;
            // The size is compared first, so std::equal cannot run past the level's own part of
            // the chain.
            if (perLevel[l].size() == offsets[l + 1] - offsets[l] &&
                std::equal(perLevel[l].begin(), perLevel[l].end(), chain.begin() + std::ptrdiff_t(offsets[l])))
                ++same;
        }
    }

    // The alternative coders (methods 1 and 2), decoded by the reference decoder. `mismatches` counts texels where
    // the alternative decoder disagrees with it; `refusal` takes the coder's message when it has no path at this rate.
    Cell benchAlt(const BenchImage &level, bool is2bpp, bool window, const Options &options, long &mismatches,
                  std::string &refusal)
    {
        const unsigned int w = unsigned(level.width), h = unsigned(level.height);
        // The coders get a copy, so the level that the PSNR is measured against stays untouched
        // whatever they do with their input.
        std::vector<std::uint8_t> input = level.rgba;
        // Half a byte per texel is the 4 bpp size, 131072 bytes for 512x512, and 2 bpp needs only
        // half of that. The floor of 32 bytes takes over for tiny levels: 4x4 would otherwise get
        // 8.
        std::vector<std::uint8_t> blocks(std::max<size_t>(size_t(w) * h / 2, 32));
        unsigned int written = 0;
        double seconds = 0.0;
        try
        {
            seconds =
                medianSeconds(options.runs,
                              [&]
                              {
                                  written =
                                      window ? yoltcCompressQX2(input.data(), blocks.data(), w, h, true, true, is2bpp)
                                             : yoltcCompressQX(input.data(), blocks.data(), w, h, true, true, is2bpp);
                              });
        }
        catch (const YOLException &e)
        {
            // A refusal is a result here, not an error: the message goes to the caller for the
            // note under the tables, and the absent cell prints as "-".
            refusal = e.what();
            return Cell();
        }
        BenchImage decoded = blankLike(level);
        if (written == 0 || !decodeYOLTC(blocks, is2bpp, decoded))
            return Cell();
        // The alternative decoder is called without a rate, so the cross-check is made at 4 bpp
        // only. mismatches is added to, not reset, because benchRate sums it over the levels and
        // both alternative coders.
        if (!is2bpp)
        {
            BenchImage alt = blankLike(level);
            yoltcDecompressQX(blocks.data(), reinterpret_cast<Pixel<uint8> *>(alt.rgba.data()), w, h);
            for (size_t i = 0; i < alt.rgba.size(); i += 4)
                if (std::memcmp(&alt.rgba[i], &decoded.rgba[i], 4) != 0)
                    ++mismatches;
        }
        return measured(level, decoded, seconds);
    }

    Cell benchDXT1(const BenchImage &level, const Options &options)
    {
        std::vector<std::uint8_t> input = level.rgba;
        // The source has 4 bytes per texel, so an eighth of it is half a byte per texel: a 4x4
        // block of 64 bytes becomes 8. Levels have sides of at least 4 and a power of two, so they
        // divide into whole blocks.
        std::vector<std::uint8_t> blocks(level.rgba.size() / 8);
        const double seconds = medianSeconds(
            options.runs, [&] { D3DTTextureCompressDXT(input.data(), blocks.data(), level.width, level.height, 1); });
        // The DXT decoder delivers one 32-bit word per texel instead of bytes in RGBA order, hence
        // the detour through words.
        std::vector<std::uint32_t> words(static_cast<size_t>(level.width) * level.height);
        if (D3DTTextureDecompressDXT(blocks.data(), level.width, level.height, words.data(), 1) == 0)
            return Cell();
        BenchImage decoded = blankLike(level);
        for (size_t i = 0; i < words.size(); ++i)
        {
            // Alpha is in the top byte, then red, green and blue: 0xFF102030 becomes the bytes 10,
            // 20, 30, FF in hexadecimal. Shifting makes this independent of the machine's byte
            // order.
            decoded.rgba[4 * i + 0] = static_cast<std::uint8_t>(words[i] >> 16);
            decoded.rgba[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
            decoded.rgba[4 * i + 2] = static_cast<std::uint8_t>(words[i]);
            decoded.rgba[4 * i + 3] = static_cast<std::uint8_t>(words[i] >> 24);
        }
        return measured(level, decoded, seconds);
    }

    Cell benchETC1(const BenchImage &level, const Options &options)
    {
        std::vector<std::uint8_t> input = level.rgba;
        std::vector<std::uint8_t> blocks(level.rgba.size() / 8);
        int written = 0;
        const double seconds = medianSeconds(options.runs,
                                             [&] {
                                                 // Keeps the result of the last run; 0 is taken as
                                                 // failure below, before anything is decoded.
                                                 written = ETCTextureCompress(input.data(), blocks.data(), level.width,
                                                                              level.height, eETC_FAST, 0, 1u);
                                             });
        BenchImage decoded = blankLike(level);
        if (written == 0 || ETCTextureDecompress(blocks.data(), level.width, level.height, decoded.rgba.data(), 0) == 0)
            return Cell();
        return measured(level, decoded, seconds);
    }

    std::string formatDb(double db)
    {
        // Infinity and NaN are caught before snprintf, so the tables show fixed texts for an exact
        // match and for a level without visible texels.
        if (std::isinf(db))
            return "inf";
        if (std::isnan(db))
            return "?";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", db);
        return text;
    }

    std::string formatMs(double seconds)
    {
        char text[32];
        // The decimals shrink as the time grows, to keep the columns narrow: 0.005 s prints as
        // 5.000, 0.0123 s as 12.30 and 1.5 s as 1500.
        std::snprintf(text, sizeof text, seconds < 0.01 ? "%.3f" : (seconds < 1.0 ? "%.2f" : "%.0f"), seconds * 1e3);
        return text;
    }

    using Table = std::vector<std::vector<Cell>>; // [level][column]

    // One row per level and one column per coder; cellText picks the figure to show. It is a plain
    // function pointer, so the lambdas passed in must not capture anything.
    void printGrid(const char *title, const std::vector<BenchImage> &levels, const Table &table,
                   std::string (*cellText)(const Cell &))
    {
        std::printf("  %s\n  %-9s", title, "level");
        for (const char *name : kColumnNames)
            std::printf(" %8s", name);
        std::printf("\n");
        for (size_t l = 0; l < levels.size(); ++l)
        {
            char size[32];
            std::snprintf(size, sizeof size, "%dx%d", levels[l].width, levels[l].height);
            std::printf("  %-9s", size);
            // The string that cellText returns lives until the printf statement ends, so its
            // c_str() is valid for the call.
            for (const Cell &cell : table[l])
                std::printf(" %8s", cell.present ? cellText(cell).c_str() : "-");
            std::printf("\n");
        }
    }

    // Absent cells are skipped, while the DXT1 and ETC1 columns count too. One inexact cell is
    // enough for benchRate to print the full alpha table instead of a single line.
    bool everyAlphaExact(const Table &table)
    {
        for (const auto &row : table)
            for (const Cell &cell : row)
                if (cell.present && !std::isinf(cell.alpha))
                    return false;
        return true;
    }

    // Fills the table for one rate, prints it, then times the whole chain and compares it with the
    // blocks kept from the single levels. references holds DXT1 at index 0 and ETC1 at index 1 for
    // each level; they are measured once by the caller, so both rates show the same numbers.
    void benchRate(const std::vector<BenchImage> &levels, bool is2bpp, bool translucent,
                   const std::vector<std::vector<Cell>> &references, const Options &options)
    {
        Table table(levels.size(), std::vector<Cell>(kColumns));
        long mismatches = 0;
        std::string refusal;
        // [iteration count][level]: the main coder's blocks, compared with its own chain afterwards.
        using Blocks = std::vector<std::uint8_t>;
        // The blocks have to outlive the measuring loop, since benchChain needs those of all
        // levels for one iteration count at once.
        std::vector<std::vector<Blocks>> mainBlocks(4, std::vector<Blocks>(levels.size()));
        for (size_t l = 0; l < levels.size(); ++l)
        {
            const BenchImage &level = levels[l];
            for (int i = 0; i < 4; ++i)
                table[l][kMainIt0 + i] = benchMain(level, is2bpp, kIterations[i], options, mainBlocks[i][l]);
            table[l][kAlt] = benchAlt(level, is2bpp, false, options, mismatches, refusal);
            table[l][kAlt2] = benchAlt(level, is2bpp, true, options, mismatches, refusal);
            table[l][kDXT1] = references[l][0];
            table[l][kETC1] = references[l][1];
        }

        std::printf("\n  --- %d bpp (DXT1 and ETC1 are 4-bpp formats, shown beside it for reference)\n",
                    is2bpp ? 2 : 4);
        printGrid("RGB PSNR (dB)", levels, table, [](const Cell &c) { return formatDb(c.rgb); });
        if (translucent)
            printGrid("RGB PSNR weighted by source alpha (dB)", levels, table,
                      [](const Cell &c) { return formatDb(c.visibleRGB); });
        if (everyAlphaExact(table))
            std::printf("  alpha PSNR: inf (exact) for every coder and level\n");
        else
            printGrid("alpha PSNR (dB)", levels, table, [](const Cell &c) { return formatDb(c.alpha); });
        printGrid("encode time (ms, median)", levels, table, [](const Cell &c) { return formatMs(c.seconds); });
        std::printf("  m0, whole chain %dx%d..1x1 in one call (MIP flag 1), ms:", levels[0].width, levels[0].height);
        std::string agreement;
        for (int i = 0; i < 4; ++i)
        {
            double seconds = 0.0;
            int same = 0, compared = 0;
            benchChain(levels[0], is2bpp, kIterations[i], options, mainBlocks[i], seconds, same, compared);
            std::printf(" it%d %s", kIterations[i], seconds < 0.0 ? "refused" : formatMs(seconds).c_str());
            char text[64];
            std::snprintf(text, sizeof text, "%s%d/%d", i ? ", " : "", same, compared);
            agreement += text;
        }
        std::printf("\n  m0, chain levels byte-identical to the levels encoded alone (it0, it2, it4, it8): %s\n",
                    agreement.c_str());
        if (translucent && !is2bpp)
            std::printf("  (with alpha at 4 bpp the chain builds its lower levels from the top level after the\n"
                        "   punch-through pre-pass, so they need not match)\n");
        // refusal is set if either alternative coder threw on some level. Without one, the decoder
        // comparison is reported, and only at 4 bpp, where benchAlt makes it.
        if (!refusal.empty())
            std::printf("  m1/m2 at %d bpp: the alternative coder refuses (\"%s\")\n", is2bpp ? 2 : 4, refusal.c_str());
        else if (!is2bpp)
            std::printf("  m1/m2: alternative decoder %s the reference decoder (%ld texels differ)\n",
                        mismatches == 0 ? "agrees with" : "DISAGREES with", mismatches);
        // Shows this rate's tables before the next long measurement starts, even when the output
        // goes to a pipe or file.
        std::fflush(stdout);
    }

    const char *const kUsage =
        "usage: yoltc_bench [--runs N] [--size N] [--smallest N] [--threads N] IMAGE...\n"
        "  IMAGE: PNG or JPEG photographs, e.g. /usr/share/doc/opencv-doc/examples/data/baboon.jpg\n"
        "  --size: side of the square top level, a power of two from 16 to 2048 (default 512)\n"
        "  --smallest: side of the smallest MIP level measured (default 4)\n"
        "  --threads: threads of the main coder (default 0: as many as the machine runs at once)\n";

} // namespace

// Parses and checks the options, then for each image builds a chain of levels, measures the two
// reference formats once and runs the YOLTC coders at both rates.
int main(int argc, char **argv)
{
    Options options;
    const int status = parseCommandLine(
        argc, argv, kUsage,
        {intOption("--runs", options.runs, 1, INT_MAX), intOption("--size", options.size, INT_MIN, INT_MAX),
         intOption("--smallest", options.smallest, INT_MIN, INT_MAX), intOption("--threads", options.threads, 0, 1024)},
        &options.images);
    // A status of 0 or more ends the program with that exit code; a negative one means the options
    // were read and work goes on.
    if (status >= 0)
        return status;
    // The parser accepts any int for both sides, so the real limits are enforced here. Powers of
    // two let each halving come out even. A smallest side above the size is accepted and leaves
    // just the top level.
    if (!isPowerOfTwo(options.size) || options.size < 16 || options.size > 2048 || !isPowerOfTwo(options.smallest) ||
        options.smallest < 4)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // Has to come before the first encode, so that all main coder times are taken with the same
    // thread setting.
    YOLTexLibYOLTCSetThreads(options.threads);
    int major = 0, minor = 0, third = 0, fourth = 0;
    yoltc_get_version(&major, &minor, &third, &fourth);
    std::printf("YOLTC compressor %d.%d. Columns: m0 = main coder (method 0, eYOLTC_NORMAL) at 0, 2, 4, 8 iterations;\n"
                "m1 = alternative coder (eYOLTC_ALT), m2 = alternative coder with a 9x9 colour window (eYOLTC_ALT2);\n"
                "DXT1; ETC1 f = ETC1 fast (mode 0, one thread).\n"
                "Levels: a box-filtered chain of the top level, each level encoded on its own and compared with\n"
                "its own source; YOLTC decoded by the reference decoder. Times: median of %d runs.\n"
                "'-': no path for that size or rate (main coder: at least 2x2 blocks, 8x8 at 4 bpp, 16x16 at 2 bpp).\n",
                major, minor, options.runs);

    return benchEachImage(
        options.images,
        [&](const std::string &path, const BenchImage &image)
        {
            std::string how;
            std::vector<BenchImage> levels{squareTopLevel(image, options.size, how)};
            // Tests the next side before adding it: with a smallest side of 4, a level of 8 still
            // adds 4, and 4 adds nothing because 2 is too small.
            while (levels.back().width / 2 >= options.smallest)
                levels.push_back(halve(levels.back()));

            // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole
            // path is kept as the name.
            const std::string name = path.substr(path.find_last_of('/') + 1);
            double translucent = 0.0, transparent = 0.0;
            // Measured on the scaled top level, the pixels that get encoded, while the text below
            // asks the original image whether it has an alpha channel. Any translucent texel
            // switches on the alpha-weighted table.
            alphaCoverage(levels[0], translucent, transparent);
            char alphaText[96];
            if (!image.hasAlpha)
                std::snprintf(alphaText, sizeof alphaText, "no alpha channel");
            else
                std::snprintf(alphaText, sizeof alphaText, "alpha channel: %.1f%% of texels below 255, %.1f%% at 0",
                              100.0 * translucent, 100.0 * transparent);
            std::printf("\n=== %s: %dx%d, %s; %s\n", name.c_str(), image.width, image.height, alphaText, how.c_str());

            // Built before the two benchRate calls and shared by them, as DXT1 and ETC1 do not
            // depend on the YOLTC rate. The order within the braces is the index order benchRate
            // reads.
            std::vector<std::vector<Cell>> references;
            for (const BenchImage &level : levels)
                references.push_back({benchDXT1(level, options), benchETC1(level, options)});
            benchRate(levels, false, translucent > 0.0, references, options);
            benchRate(levels, true, translucent > 0.0, references, options);
            return true;
        });
}
