// Median milliseconds from opening a file to the first paint of its document in the texture tool: a 4096 x 4096
// PNG made from a photograph, and a .yol cube map of six 1024 x 1024 photograph faces with their MIP chain. The
// open (read, decode, MIP chain, display copy, window) and the paint that follows are timed apart. Run on an X
// server: xvfb-run -a -s "-screen 0 1280x1024x24" mipsmith_bench [--runs N] [photograph]
#include <fx.h>
#include <FXPNGImage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "ImageReader.h"
#include "MipsmithApp.h"
#include "MipsmithWindow.h"
#include "TexViewWindow.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;

namespace
{

    const char *const kDefaultPhotograph = "/usr/share/doc/opencv-doc/examples/data/baboon.jpg";
    const int kFlatSide = 4096;
    const int kFaceSide = 1024;
    const int kCubeFaces = 6;
    const int kScaleQuality = 1; // the toolkit's bilinear scaling

    using Clock = std::chrono::steady_clock;

    double millisecondsSince(Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }

    // The inputs, written to a temporary folder that goes with the object.
    struct Inputs
    {
        std::string folder, png, cube;
        ~Inputs()
        {
            std::error_code ignored;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ignored);
        }
    };

    bool makeInputs(FXApp &app, const std::string &photograph, Inputs &inputs)
    {
        std::string folder = (std::filesystem::temp_directory_path() / "mipsmith_bench_XXXXXX").string();
        if (!mkdtemp(folder.data()))
            return false;
        inputs.folder = folder;
        inputs.png = folder + "/photograph4096.png";
        inputs.cube = folder + "/cube1024.yol";

        std::unique_ptr<FXImage> image(getImg(photograph.c_str(), &app));
        if (!image)
            return false;
        image->scale(kFlatSide, kFlatSide, kScaleQuality);
        FXFileStream stream;
        if (!stream.open(inputs.png.c_str(), FXStreamSave) ||
            !fxsavePNG(stream, image->getData(), image->getWidth(), image->getHeight()))
            return false;
        stream.close();

        // Six faces: the 1024 x 1024 tiles along the scaled photograph's diagonal and below it.
        yoltexlib::CYOLTextureHeader header(kFaceSide, kFaceSide, 0, kCubeFaces, false, false, true, false, false,
                                            false, false, yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        yoltexlib::CYOLTextureData data(header.getSurfaceSize() * kCubeFaces);
        FXColor *texels = reinterpret_cast<FXColor *>(data.getData());
        for (int face = 0; face < kCubeFaces; ++face)
        {
            const int left = (face % 4) * kFaceSide, top = (face / 4 + face % 2) * kFaceSide;
            for (int y = 0; y < kFaceSide; ++y)
                for (int x = 0; x < kFaceSide; ++x)
                    *texels++ = image->getPixel(left + x, top + y);
        }
        yoltexlib::YOLTextureUtilities::getPointer()->RegenerateMIPMaps(
            header, data, yoltexlib::YOLTextureUtilities::CountMipMaps(kFaceSide, kFaceSide), 0);
        return yoltexlib::SaveYOL(header, data, CYOLTString(inputs.cube.c_str())) > 0;
    }

    // Handles every pending event, paint included, until the server has drawn it. The toolkit lays windows out
    // in idle chores, which run between such rounds.
    void settle(FXApp &app)
    {
        app.flush(true);
        app.runWhileEvents();
        app.repaint();
        app.flush(true);
    }

    // Rounds of events until the document's first paint at its laid-out size has drawn its top-left texel.
    const int kMaxSettleRounds = 1000;
    bool settleUntilPainted(FXApp &app, TexViewWindow &document)
    {
        for (int round = 0; round < kMaxSettleRounds; ++round)
        {
            settle(app);
            if (document.inputPanel->getImageWidth() > 1 &&
                std::memcmp(document.inputPanel->getPixel(0, 0), document.displayData.getData(), 4) == 0)
                return true;
        }
        return false;
    }

    // Opens `path` `runs` times; prints the medians of the open, the first paint and both.
    bool benchOpen(FXApp &app, MipsmithWindow &window, const char *what, const std::string &path, int runs)
    {
        std::vector<double> opens, paints, totals;
        for (int run = 0; run < runs; ++run)
        {
            const Clock::time_point start = Clock::now();
            TexViewWindow *document = window.openDocument(path.c_str(), FXString::null);
            if (!document)
            {
                std::fprintf(stderr, "mipsmith_bench: cannot open %s\n", path.c_str());
                return false;
            }
            const double opened = millisecondsSince(start);
            const bool painted = settleUntilPainted(app, *document);
            const double total = millisecondsSince(start);
            document->close(false);
            settle(app);
            if (!painted)
            {
                std::fprintf(stderr, "mipsmith_bench: %s was opened but never painted\n", what);
                return false;
            }
            opens.push_back(opened);
            paints.push_back(total - opened);
            totals.push_back(total);
        }
        std::printf("| %-40s | %9.1f | %11.1f | %9.1f |\n", what, median(opens), median(paints), median(totals));
        return true;
    }

} // namespace

int main(int argc, char **argv)
{
    int runs = 5;
    std::vector<std::string> photographs;
    const int status = yolbench::parseCommandLine(argc, argv, "mipsmith_bench [--runs N] [photograph]",
                                                  {yolbench::intOption("--runs", runs, 1, 100)}, &photographs, false);
    if (status >= 0)
        return status;
    const std::string photograph = photographs.empty() ? kDefaultPhotograph : photographs[0];

    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    MipsmithApp app(applicationName(), "YOLTools bench");
    app.init(appArgc, appArgv);
    MipsmithWindow *window = new MipsmithWindow(&app, applicationName());
    app.create();
    settle(app);

    Inputs inputs;
    if (!makeInputs(app, photograph, inputs))
    {
        std::fprintf(stderr, "mipsmith_bench: cannot make the inputs from %s\n", photograph.c_str());
        return 1;
    }
    std::printf("| %-40s | %9s | %11s | %9s |\n|---|---|---|---|\n", "open to first paint (median of runs)", "open ms",
                "1st paint ms", "total ms");
    const bool ok = benchOpen(app, *window, "PNG 4096 x 4096 photograph, full chain", inputs.png, runs) &&
                    benchOpen(app, *window, "YOL cube map 6 x 1024 x 1024 with chain", inputs.cube, runs);
    delete window;
    return ok ? 0 : 1;
}
