// Refusal times of image files that declare 16384 x 8192 pixels and hold a few bytes of them (cut after the
// header, one pixel then the end code, a scan header then nothing; 8 KB of PNG image data short of 8192 x 8192
// pixels), beside the decoding of a sound image for scale; then the time and peak memory of run-length BMPs of a
// few hundred bytes to a few kilobytes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>

#include "BenchImage.h"
#include "BenchOptions.h"
#include "ImageFile.h"
#include "ImageFileHuge.h"

using namespace yolbench;

namespace
{
    const char *const kUsage = "usage: image_refusal_bench [--runs N]\n"
                               "  Decodes each crafted image file N times (default 25) and prints the median time\n"
                               "  to its refusal, then the time to decode a sound 1024 x 1024 PNG, then the median\n"
                               "  time of each run-length BMP, the memory a child process holds after decoding it\n"
                               "  and the growth of its peak resident size.\n";

    // A sound PNG of side x side from the toolkit's writer: a gradient.
    std::vector<unsigned char> SoundPNG(int nSide)
    {
        std::vector<FXColor> vPixels;
        for (int y = 0; y < nSide; ++y)
            for (int x = 0; x < nSide; ++x)
                vPixels.push_back(FXRGB(x & 255, y & 255, (x + y) & 255));
        FXMemoryStream stream;
        stream.open(FXStreamSave, nullptr);
        fxsavePNG(stream, vPixels.data(), nSide, nSide);
        return image_test::StreamBytes(stream);
    }

    // The median time of nRuns decodings of v; bDecoded and sReason say how the last ended.
    double DecodeSeconds(int nRuns, const std::vector<unsigned char> &v, EImageFormat eFormat, bool &bDecoded,
                         std::string &sReason)
    {
        return medianSeconds(nRuns,
                             [&]
                             {
                                 CImagePixels pixels;
                                 bDecoded = DecodeImage(v.data(), v.size(), eFormat, pixels, sReason);
                             });
    }

    // What a child process that decodes v once holds afterwards, the decoded pixels included (glibc's count of
    // allocated bytes), and the growth of its peak resident size, in KiB; -1 each when the child fails.
    std::pair<long, long> CostKiB(const std::vector<unsigned char> &v, EImageFormat eFormat)
    {
        std::pair<long, long> cost(-1, -1);
        int anPipe[2];
        if (::pipe(anPipe) != 0)
            return cost;
        std::fflush(nullptr);
        const pid_t nChild = ::fork();
        if (nChild == 0)
        {
            ::close(anPipe[0]);
            struct rusage usage;
            ::getrusage(RUSAGE_SELF, &usage);
            const long nPeakBefore = usage.ru_maxrss;
            const struct mallinfo2 before = ::mallinfo2();
            CImagePixels pixels;
            std::string sReason;
            DecodeImage(v.data(), v.size(), eFormat, pixels, sReason);
            const struct mallinfo2 after = ::mallinfo2();
            ::getrusage(RUSAGE_SELF, &usage);
            const std::pair<long, long> measured(long(after.uordblks + after.hblkhd - before.uordblks - before.hblkhd) /
                                                     1024,
                                                 usage.ru_maxrss - nPeakBefore);
            const bool bWritten = ::write(anPipe[1], &measured, sizeof(measured)) == ssize_t(sizeof(measured));
            ::_exit(bWritten ? 0 : 1);
        }
        ::close(anPipe[1]);
        if (nChild < 0 || ::read(anPipe[0], &cost, sizeof(cost)) != ssize_t(sizeof(cost)))
            cost = {-1, -1};
        ::close(anPipe[0]);
        int nStatus = 0;
        if (nChild > 0)
            ::waitpid(nChild, &nStatus, 0);
        return cost;
    }
}

int main(int argc, char **argv)
{
    int nRuns = 25;
    const int status = parseCommandLine(argc, argv, kUsage, {intOption("--runs", nRuns, 1, INT_MAX)}, nullptr, false);
    if (status >= 0)
        return status;

    std::printf("%-48s %7s %12s  %s\n", "file", "bytes", "median us", "reason");
    int nFailures = 0;
    for (const image_test::SHugeImageFile &file : image_test::HugeImageFiles())
    {
        std::string sReason;
        bool bDecoded = false;
        const double fSeconds = DecodeSeconds(nRuns, file.vFile, file.eFormat, bDecoded, sReason);
        std::printf("%-48s %7zu %12.1f  %s\n", file.pszName, file.vFile.size(), fSeconds * 1e6,
                    bDecoded ? "DECODED" : sReason.c_str());
        nFailures += bDecoded ? 1 : 0;
    }

    const std::vector<unsigned char> vSound = SoundPNG(1024);
    bool bSound = false;
    std::string sSoundReason;
    const double fSound = DecodeSeconds(std::max(1, nRuns / 5), vSound, EImageFormat::PNG, bSound, sSoundReason);
    std::printf("%-48s %7zu %12.1f  %s\n", "for scale: a sound 1024 x 1024 PNG decoded", vSound.size(), fSound * 1e6,
                bSound ? "ok" : sSoundReason.c_str());

    std::printf("\n%-72s %7s %12s %9s %9s  %s\n", "run-length BMP", "bytes", "median us", "held KiB", "peak KiB",
                "result");
    for (const image_test::SRunLengthBMP &file : image_test::RunLengthBMPs())
    {
        std::string sReason;
        bool bDecoded = false;
        const double fSeconds = DecodeSeconds(nRuns, file.vFile, EImageFormat::BMP, bDecoded, sReason);
        const std::pair<long, long> cost = CostKiB(file.vFile, EImageFormat::BMP);
        std::printf("%-72s %7zu %12.1f %9ld %9ld  %s\n", file.pszName, file.vFile.size(), fSeconds * 1e6, cost.first,
                    cost.second, bDecoded ? "read" : sReason.c_str());
        nFailures += bDecoded != file.bRead ? 1 : 0;
    }
    return nFailures ? 1 : 0;
}
