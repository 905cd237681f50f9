// The viewer's software texture decoders beside the texture library's reference decoders: Mtexel/s for the
// full MIP chain of a square texture (2048 x 2048 by default) of random YOLTC 2 bpp, YOLTC 4 bpp and ETC1 blocks.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchImage.h"
#include "BenchOptions.h"
#include "YOLTCCompressor.h"
#include "YOLTTextureDecode.h"
#include "etc_conversion.h"

using namespace yolbench;

namespace
{
    const char *const kUsage = "usage: viewertex_bench [--runs N] [--side N]\n"
                               "  Decodes the full MIP chain of a random texture of side N (a power of two,\n"
                               "  default 2048) with the viewer's decoders and the library's; median of N runs.\n";

    // nOffset is the byte offset of the level's first block in the shared block buffer. w and h
    // are the true size, without the padding to the minimum.
    struct SLevel
    {
        size_t nOffset;
        int w, h;
    };

    // The levels of a chain and its blocks: each level at least nMinW x nMinH texels of nBPP bits.
    std::vector<SLevel> Chain(int nSide, int nMinW, int nMinH, int nBPP, size_t &nBytes, uint64_t &nTexels)
    {
        std::vector<SLevel> v;
        nBytes = 0;
        nTexels = 0;
        // Halves down to and including 1x1, so side 2048 gives 12 levels and 5,592,405 texels. The
        // side must be a power of two for each halving to be exact.
        for (int s = nSide;; s /= 2)
        {
            v.push_back(SLevel{nBytes, s, s});
            // Small levels still take the minimum size: 1x1 at 2 bpp with a minimum of 16x8 takes
            // 16 * 8 * 2 / 8 = 32 bytes. The texel count below uses the true size, so padding does
            // not raise the rates.
            nBytes += size_t(std::max(s, nMinW)) * size_t(std::max(s, nMinH)) * size_t(nBPP) / 8;
            nTexels += uint64_t(s) * uint64_t(s);
            if (s == 1)
                break;
        }
        return v;
    }

    // Random ETC1 blocks whose differential colours stay in range.
    void FixETC(std::vector<unsigned char> &v, std::mt19937 &rng)
    {
        // Blocks are 8 bytes. Bit 1 of byte 3 marks the differential mode; in the other mode any
        // colour bytes are valid, so those blocks stay as they are.
        for (size_t b = 0; b < v.size(); b += 8)
            if (v[b + 3] & 2)
                for (int c = 0; c < 3; ++c)
                    while (true)
                    {
                        // The upper five bits are the base colour and the lower three a signed
                        // step from -4 to 3. Byte 0x04 means 0 - 4 = -4 and is drawn again; 0xFF
                        // means 31 - 1 = 30 and stays. Only 16 of the 256 byte values fail, so the
                        // loop ends quickly.
                        const int n5 = v[b + size_t(c)] >> 3, n = v[b + size_t(c)] & 7, d = n > 3 ? n - 8 : n;
                        if (n5 + d >= 0 && n5 + d <= 31)
                            break;
                        v[b + size_t(c)] = static_cast<unsigned char>(rng());
                    }
    }

    // Takes times in seconds. The ratio is reference time over viewer time, so above 1 the
    // viewer's decoder is faster: 0.05 s against 0.1 s gives 2.00.
    void Row(const char *pszFormat, uint64_t nTexels, double fMine, double fReference)
    {
        std::printf("%-14s %10.1f %12.1f %8.2f\n", pszFormat, double(nTexels) / fMine / 1e6,
                    double(nTexels) / fReference / 1e6, fReference / fMine);
    }
}

int main(int argc, char **argv)
{
    int nRuns = 5, nSide = 2048;
    const int status =
        parseCommandLine(argc, argv, kUsage,
                         {intOption("--runs", nRuns, 1, INT_MAX), intOption("--side", nSide, 8, 2048)}, nullptr, false);
    // A status of zero or more is the exit code to end with; a negative one means carry on.
    if (status >= 0)
        return status;
    // A power of two shares no bit with the number below it: 2048 & 2047 is 0, but 1000 & 999 is
    // 992.
    if ((nSide & (nSide - 1)) != 0)
    {
        std::fprintf(stderr, "--side must be a power of two\n");
        return 2;
    }

    // The fixed seed gives the same blocks on every run, so results can be compared between runs.
    std::mt19937 rng(2048);
    // Room for the largest level at four bytes a texel. Every level and both decoders write over
    // it from the start.
    std::vector<unsigned char> vOut(size_t(nSide) * size_t(nSide) * 4);
    std::printf("Full MIP chain of %dx%d, median of %d runs (Mtexel/s)\n", nSide, nSide, nRuns);
    std::printf("%-14s %10s %12s %8s\n", "format", "viewer", "reference", "ratio");

    // Runs 2 bpp first, then 4 bpp; the value also goes to both decoders as their mode flag.
    for (int nTwoBit = 1; nTwoBit >= 0; --nTwoBit)
    {
        size_t nBytes = 0;
        uint64_t nTexels = 0;
        const std::vector<SLevel> vLevels = Chain(nSide, nTwoBit ? 16 : 8, 8, nTwoBit ? 2 : 4, nBytes, nTexels);
        std::vector<unsigned char> vBlocks(nBytes);
        for (unsigned char &c : vBlocks)
            c = static_cast<unsigned char>(rng());
        const double fMine =
            medianSeconds(nRuns,
                          [&]
                          {
                              for (const SLevel &l : vLevels)
                                  YOLTDecompressYOLTC(&vBlocks[l.nOffset], nTwoBit, l.w, l.h, vOut.data());
                          });
        const double fReference =
            medianSeconds(nRuns,
                          [&]
                          {
                              for (const SLevel &l : vLevels)
                                  YOLTexLibYOLTCDecompress(vOut.data(), &vBlocks[l.nOffset], l.w, l.h, 0, 0, nTwoBit);
                          });
        Row(nTwoBit ? "YOLTC 2 bpp" : "YOLTC 4 bpp", nTexels, fMine, fReference);
    }

    size_t nBytes = 0;
    uint64_t nTexels = 0;
    const std::vector<SLevel> vLevels = Chain(nSide, 4, 4, 4, nBytes, nTexels);
    std::vector<unsigned char> vBlocks(nBytes);
    for (unsigned char &c : vBlocks)
        c = static_cast<unsigned char>(rng());
    // Done before either timing, so both decoders read the same corrected blocks.
    FixETC(vBlocks, rng);
    const double fMine =
        medianSeconds(nRuns,
                      [&]
                      {
                          for (const SLevel &l : vLevels)
                              YOLTDecompressETC(&vBlocks[l.nOffset], unsigned(l.w), unsigned(l.h), vOut.data(), 0);
                      });
    const double fReference =
        medianSeconds(nRuns,
                      [&]
                      {
                          // The reference is given at least one whole 4x4 block, so the 2x2 and
                          // 1x1 levels are decoded as 4x4. The output has room, as the side is at
                          // least 8.
                          for (const SLevel &l : vLevels)
                              yoltexlib::ETCTextureDecompress(&vBlocks[l.nOffset], std::max(l.w, 4), std::max(l.h, 4),
                                                              vOut.data(), 0);
                      });
    Row("ETC1", nTexels, fMine, fReference);
    return 0;
}
