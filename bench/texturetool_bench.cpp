// Median milliseconds of the texture tool's view panel and comparison: a 4096 x 4096 level painted into a
// 1280 x 1024 canvas (the renderer alone, then the whole paint with the upload to the X server), and the
// five metrics and the difference image on an 8192 x 8192 level. Run on an X server: xvfb-run -a -s
// "-screen 0 1280x1024x24" texturetool_bench
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fx.h>

#include "BenchImage.h"
#include "DisplayLayout.h"
#include "TextureComparison.h"
#include "ViewPanel.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

using namespace texturetool;
using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;

namespace
{

    const unsigned int kPaintSide = 4096;
    const unsigned int kSmallCubeSide = 1024; // about what a 1280 x 1024 cube view resolves
    const int kCanvasWidth = 1280;
    const int kCanvasHeight = 1024;
    const unsigned int kMetricSide = 8192;
    const int kPaintRuns = 15;
    const int kMetricRuns = 5;

    // A display buffer of `surfaces` surfaces without MIP levels, filled with noise whose alpha runs over
    // every value, so the blend works on most pixels.
    struct Texture
    {
        // The size is computed in 64 bits or less and then cut to unsigned, so it has to stay
        // below 4 GB; six 4096 x 4096 faces at four bytes a texel take about 403 MB.
        Texture(unsigned int side, unsigned int surfaces)
            : header(side, side, 0, surfaces, false, false, surfaces == 6, false, false, true, false,
                     yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f),
              data(unsigned(displayTextureTexels(header) * kDisplayTexelBytes))
        {
            // The fixed seed makes two textures of the same size identical byte for byte, which
            // the metrics in main build on.
            std::uint32_t state = 12345u;
            std::uint8_t *p = data.getData();
            for (unsigned int i = 0; i < data.getDataSize(); ++i)
            {
                state = state * 1664525u + 1013904223u;
                // The top byte is taken because the low bits of a generator modulo 2^32 repeat
                // after short periods.
                p[i] = std::uint8_t(state >> 24);
            }
        }
        // Has to stay declared before data: members are initialized in this order, and data's size
        // is computed from the header.
        CYOLTextureHeader header;
        CYOLTextureData data;
    };

    struct PaintCase
    {
        const char *name;
        EViewMode mode;
        float zoom;
        int offsetX, offsetY; // texels, or yaw and pitch in 256ths of a quarter turn
        unsigned int side = kPaintSide;
    };

    // For the cube view, offsets of 100 and 30 are 100/256 and 30/256 of 90 degrees, about 35 and
    // 10.5. At 1:8 the 4096 level spans only 512 pixels, so the single view leaves canvas
    // uncovered where the tiled view repeats the level.
    const PaintCase kPaintCases[] = {
        {"single 1:1", eViewSingle, 1.0f, 1000, 1000},
        {"single 1:8", eViewSingle, 0.125f, 1000, 1000},
        {"single 8:1", eViewSingle, 8.0f, 1000, 1000},
        {"tiled 1:1", eViewTiled, 1.0f, 1000, 1000},
        {"tiled 1:8", eViewTiled, 0.125f, 1000, 1000},
        {"tiled 8:1", eViewTiled, 8.0f, 1000, 1000},
        {"cube view straight ahead", eViewCube, 1.0f, 0, 0},
        {"cube view turned (yaw 35 deg, pitch 10 deg)", eViewCube, 1.0f, 100, 30},
        {"cube view turned, 1024^2 faces", eViewCube, 1.0f, 100, 30, kSmallCubeSide},
    };

    void printRow(const char *what, double seconds)
    {
        std::printf("| %-44s | %9.2f |\n", what, seconds * 1000.0);
    }

    // Takes the core, so the bare renderer and the panel get the same settings and their rows can
    // be compared case by case.
    void setUp(ViewPanelCore &core, const PaintCase &c)
    {
        core.zoom = c.zoom;
        core.offsetX = c.offsetX;
        core.offsetY = c.offsetY;
    }

} // namespace

int main(int argc, char **argv)
{
    const Texture flat(kPaintSide, 1), cube(kPaintSide, 6), smallCube(kSmallCubeSide, 6);
    // The side matters only for cube cases; single and tiled ones get the flat texture. The
    // explicit reference return type keeps the lambda from copying a texture.
    auto textureOf = [&](const PaintCase &c) -> const Texture & {
        return c.mode != eViewCube ? flat : c.side == kPaintSide ? cube : smallCube;
    };

    std::printf("| %-44s | %9s |\n|---|---|\n", "4096^2 level into 1280x1024, renderer alone", "median ms");
    for (const PaintCase &c : kPaintCases)
    {
        const Texture &t = textureOf(c);
        // The textures are const and shared by both passes, so nothing may be written through
        // these pointers. A new core for each case carries no state over from the previous one.
        ViewPanelCore core(const_cast<CYOLTextureData *>(&t.data), const_cast<CYOLTextureHeader *>(&t.header));
        core.setImageSize(kCanvasWidth, kCanvasHeight);
        setUp(core, c);
        printRow(c.name,
                 yolbench::medianSeconds(kPaintRuns, [&] { core.Render(c.mode, 0, 0, true, true, true, true, 1.0f); }));
    }

    FXApp app("texturetool_bench", "YOLTools");
    app.init(argc, argv);
    FXMainWindow *window = new FXMainWindow(&app, "bench", nullptr, nullptr, DECOR_NONE, 0, 0, kCanvasWidth,
                                            kCanvasHeight, 0, 0, 0, 0, 0, 0);
    // The fixed-size layout hints make the window's layout keep the width and height set below.
    // FOX parents delete their child windows, so there is no delete here.
    ViewPanel *panel =
        new ViewPanel(const_cast<CYOLTextureData *>(&flat.data), const_cast<CYOLTextureHeader *>(&flat.header), window,
                      nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
    panel->setWidth(kCanvasWidth);
    panel->setHeight(kCanvasHeight);
    // The server-side windows have to exist before anything is shown or painted.
    app.create();
    window->show(PLACEMENT_DEFAULT);
    // Handles the events already waiting from showing the window, so that they don't fall into the
    // first timed paint.
    app.runWhileEvents();
    std::printf("| %-44s | %9s |\n", "whole paint with upload (canvas 1280x1024)", "");
    for (const PaintCase &c : kPaintCases)
    {
        const Texture &t = textureOf(c);
        // One panel serves all cases; data and header are switched together because the header
        // describes the layout of the data.
        panel->data = const_cast<CYOLTextureData *>(&t.data);
        panel->header = const_cast<CYOLTextureHeader *>(&t.header);
        setUp(*panel, c);
        printRow(c.name, yolbench::medianSeconds(kPaintRuns,
                                                 [&]
                                                 {
                                                     // X requests are buffered and carried out later, so
                                                     // without the flush after it the time would cover
                                                     // little more than queuing the upload.
                                                     panel->Paint(c.mode, 0, 0, true, true, true, true, 1.0f);
                                                     app.flush(true); // until the server has drawn it
                                                 }));
    }
    // Prints the size the panel really has, which shows whether the rows above were measured on
    // the intended canvas.
    std::printf("(canvas %d x %d)\n\n", panel->getWidth(), panel->getHeight());

    // Metrics: the output is the input with a small error.
    Texture input(kMetricSide, 1);
    // Generated from the same seed as the input, so both are equal until the loop below adds i % 7
    // - 3, from -3 to 3, modulo 256. As 7 and 4 share no factor, each of the four channels gets
    // all seven offsets.
    Texture output(kMetricSide, 1);
    std::uint8_t *o = output.data.getData();
    const std::uint8_t *in = input.data.getData();
    for (unsigned int i = 0; i < output.data.getDataSize(); ++i)
        o[i] = std::uint8_t(in[i] + (i % 7) - 3);
    const ComparedTextures compared{input.header, input.data, output.header, output.data, 0, 0};
    float r = 0, g = 0, b = 0, a = 0, all = 0;
    std::printf("| %-44s | %9s |\n|---|---|\n", "8192^2 level", "median ms");
    printRow("getMeanError", yolbench::medianSeconds(kMetricRuns, [&] { getMeanError(compared, r, g, b, a, all); }));
    printRow("getDeviationError",
             yolbench::medianSeconds(kMetricRuns, [&] { getDeviationError(compared, r, g, b, a, all); }));
    printRow("getSquareError",
             yolbench::medianSeconds(kMetricRuns, [&] { getSquareError(compared, r, g, b, a, all); }));
    // Gets no textures, only the values the calls before left in r to all, so this row has to stay
    // directly after getSquareError.
    printRow("getDBError", yolbench::medianSeconds(kMetricRuns, [&] { getDBError(r, g, b, a, all); }));
    printRow("getMaxDiffError",
             yolbench::medianSeconds(kMetricRuns, [&] { getMaxDiffError(compared, r, g, b, a, all); }));
    // Copied outside the timing. The call gets the output's header but its texels only through
    // this buffer, and the copy isn't renewed, so each later run starts from what the run before
    // left in it.
    CYOLTextureData difference = output.data;
    printRow("difference image (DoDiff's computation)",
             yolbench::medianSeconds(kMetricRuns,
                                     [&] { computeDifference(input.header, input.data, output.header, difference); }));
    return 0;
}
