// The texture tool's encode road against the library's CompressYOL alone, per format family on photographs:
// the .yol file size, the PSNR of the decoded top level against the source and the median encode times.
#include <cstdio>
#include <string>
#include <vector>

#include "BenchImage.h"
#include "BenchOptions.h"
#include "PFParams.h"
#include "TextureEncoding.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

using namespace yolbench;
using texturetool::EncodeChoice;
using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;
using yoltexlib::YOLTextureUtilities;

namespace
{

    const char *const kUsage =
        "usage: mipsmith_encode_bench [--runs N] [--side N] IMAGE...\n"
        "  IMAGE: PNG or JPEG photographs, e.g. /usr/share/doc/opencv-doc/examples/data/baboon.jpg\n"
        "  --side: the centred square crop encoded with its whole MIP chain (default 256)\n";

    struct Family
    {
        const char *name;
        // Cast to yoltexlib::PixelType when main fills the EncodeChoice, so the numbers in the
        // table have to stay valid values of that enumeration.
        int type;
        int etcMode;
    };

    const Family kFamilies[] = {
        {"YOLTC 4BPP", 25, 0}, {"YOLTC 2BPP", 24, 0}, {"ETC Fast", 54, 0}, {"DXT 1", 32, 0},
        {"DXT 5", 36, 0},      {"BC 3", 132, 0},      {"RGB 565", 19, 0},  {"RGBA 8888", 18, 0},
    };

    // Both timed roads take this value, the tool through choice.yoltcIterations and the library
    // through YOLTCPFParams, since their times compare only at equal effort.
    const int kYOLTCIterations = 8; // the tool's first-run setting

    // The crop as the tool's working texture: 8-bit RGBA with its whole MIP chain.
    void workingTexture(const BenchImage &image, CYOLTextureHeader &header, CYOLTextureData &data)
    {
        header = CYOLTextureHeader(unsigned(image.width), unsigned(image.height), 0, 1, false, false, false, false,
                                   false, image.hasAlpha, false, yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        // Holds the top level alone at this point, 256 x 256 x 4 = 262,144 bytes for the default
        // side; RegenerateMIPMaps then adds the chain to header and data together.
        data = CYOLTextureData(image.rgba.data(), unsigned(image.rgba.size()));
        YOLTextureUtilities::getPointer()->RegenerateMIPMaps(
            header, data, YOLTextureUtilities::CountMipMaps(header.getWidth(), header.getHeight()), 0);
    }

    // PSNR of the preview's top level against the source.
    double topLevelPSNR(const BenchImage &source, const CYOLTextureData &preview)
    {
        // Copying the source brings its size and alpha flag along, so only the pixels need
        // replacing.
        BenchImage decoded = source;
        // Takes as many bytes as the source has from the front of the preview, which therefore has
        // to begin with the top level in 8-bit RGBA.
        std::copy(preview.getData(), preview.getData() + source.rgba.size(), decoded.rgba.begin());
        return psnrRGB(source, decoded);
    }

} // namespace

int main(int argc, char **argv)
{
    int runs = 3, side = 256;
    std::vector<std::string> images;
    // A status of zero or more is the exit code to return at once; a negative one means go on with
    // runs, side and images filled in.
    const int status = parseCommandLine(
        argc, argv, kUsage, {intOption("--runs", runs, 1, 100), intOption("--side", side, 8, 4096)}, &images);
    if (status >= 0)
        return status;
    // The option itself only checks the range 8 to 4096, so a side of 300 gets through the parser
    // and is turned down here with exit code 2.
    if (!YOLTextureUtilities::isPowerOfTwo(unsigned(side)))
    {
        std::fprintf(stderr, "mipsmith_encode_bench: --side must be a power of two\n");
        return 2;
    }

    YOLTextureUtilities &library = *YOLTextureUtilities::getPointer();
    std::printf("%-16s %-12s %10s %9s %12s %12s %7s\n", "image", "family", "bytes", "PSNR dB", "tool s", "library s",
                "ratio");
    return benchEachImage(
        images,
        [&](const std::string &path, const BenchImage &photograph)
        {
            // Both sides must reach the crop size: a 300 x 200 photograph is refused at --side 256
            // because of its height.
            if (photograph.width < side || photograph.height < side)
                return false;
            const BenchImage source = centreCrop(photograph, side, side);
            CYOLTextureHeader working;
            CYOLTextureData pixels;
            workingTexture(source, working, pixels);
            // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
            // becomes the name.
            const std::string name = path.substr(path.find_last_of('/') + 1);
            for (const Family &family : kFamilies)
            {
                EncodeChoice choice;
                choice.pixelType = yoltexlib::PixelType(family.type);
                choice.mipMapCount = working.getMipMapCount();
                choice.etcMode = family.etcMode;
                choice.yoltcIterations = kYOLTCIterations;

                // The tool: encode, then the 8-bit preview of every level.
                CYOLTextureHeader header;
                // Declared outside the timed lambda so that the last run's data and preview
                // survive for the size and PSNR columns.
                CYOLTextureData data, preview;
                // The preview decode counts towards the tool's time but has no counterpart in the
                // library's, so the ratio includes it.
                const double tool =
                    medianSeconds(runs,
                                  [&]
                                  {
                                      header = texturetool::outputHeaderFor(working, choice);
                                      texturetool::encodeTexture(library, working, pixels, header, data, choice);
                                      texturetool::decodePreview(library, header, data, preview);
                                  });
                // The library alone, with the same parameters.
                const double alone = medianSeconds(
                    runs,
                    [&]
                    {
                        CYOLTextureHeader out = texturetool::outputHeaderFor(working, choice);
                        CYOLTextureData outData;
                        yoltexlib::YOLTCPFParams yoltc(choice.pixelType, yoltexlib::eYOLTC_NORMAL, kYOLTCIterations);
                        library.setPFParams(&yoltc);
                        library.CompressYOL(working, pixels, out, outData, texturetool::encodeModeOf(choice));
                        // yoltc ends with this lambda, so its address is withdrawn from the shared
                        // library object within the same run.
                        library.setPFParams(nullptr);
                    });
                // The ratio is the tool's time over the library's: 0.30 s against 0.20 s prints
                // 1.50. A library time of zero prints 0.00 instead of dividing by it.
                std::printf("%-16s %-12s %10u %9.2f %12.4f %12.4f %7.2f\n", name.c_str(), family.name,
                            52u + data.getDataSize(), topLevelPSNR(source, preview), tool, alone,
                            alone > 0 ? tool / alone : 0.0);
                std::fflush(stdout);
            }
            return true;
        });
}
