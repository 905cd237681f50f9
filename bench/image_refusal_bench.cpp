// Refusal times of image files that declare 16384 x 16384 pixels and hold a few bytes of them (cut after the
// header, one pixel then the end code, a scan header then nothing), beside the decoding of a sound image for scale.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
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
                               "  to its refusal, then the time to decode a sound 1024 x 1024 PNG.\n";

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
        const double fSeconds = medianSeconds(nRuns,
                                              [&]
                                              {
                                                  CImagePixels pixels;
                                                  bDecoded = DecodeImage(file.vFile.data(), file.vFile.size(),
                                                                         file.eFormat, pixels, sReason);
                                              });
        std::printf("%-48s %7zu %12.1f  %s\n", file.pszName, file.vFile.size(), fSeconds * 1e6,
                    bDecoded ? "DECODED" : sReason.c_str());
        nFailures += bDecoded ? 1 : 0;
    }

    const std::vector<unsigned char> vSound = SoundPNG(1024);
    const double fSound =
        medianSeconds(std::max(1, nRuns / 5),
                      [&]
                      {
                          CImagePixels pixels;
                          std::string sReason;
                          DecodeImage(vSound.data(), vSound.size(), EImageFormat::PNG, pixels, sReason);
                      });
    std::printf("%-48s %7zu %12.1f  %s\n", "for scale: a sound 1024 x 1024 PNG decoded", vSound.size(), fSound * 1e6,
                "ok");
    return nFailures ? 1 : 0;
}
