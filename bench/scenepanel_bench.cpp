// The viewer's scene panel on generated grids: paints and handled events per second while rotate drags send 100
// motion events per pass of the event loop, with repaints coalesced into one paint per pass and with a paint per
// event; and a click (press and release in select mode) on a million triangles, whose release takes over the
// press's pick, against one pick alone. Needs an X display (run under xvfb-run) and a release build.
//   scenepanel_bench [--passes N]
#include "BenchMeshes.h"
#include "BenchOptions.h"
#include "ScenePanel.h"
#include "TovanAppController.h"
#include "TovanProgram.h"
#include "ViewerTestSupport.h"
#include "YOLTestScratch.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr int kEventsPerPass = 100;
    constexpr size_t kDragTriangles = 100000;
    // The million triangles of the click come as 16 tiles: each mesh stays within 16-bit indices.
    constexpr int kTilesPerSide = 4;
    constexpr size_t kClickTriangles = 1000000;
    constexpr int kWidth = 640, kHeight = 480;

    double Ms(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    // nTiles x nTiles copies of a grid of about nTriangles / nTiles^2 triangles, side by side in the xy plane,
    // one mesh node each, written as a model file (OpenGL coordinates).
    void WriteGridModel(const std::string &sPath, size_t nTriangles, int nTiles)
    {
        const yolbench::Mesh grid = yolbench::makeGrid(nTriangles / size_t(nTiles * nTiles));
        float fMin = 1e30f, fMax = -1e30f;
        for (size_t i = 0; i < grid.positions.size(); i += 3)
        {
            fMin = std::min(fMin, grid.positions[i]);
            fMax = std::max(fMax, grid.positions[i]);
        }
        const float fSide = fMax - fMin;
        std::vector<uint16_t> vIndices(grid.indices.begin(), grid.indices.end());
        const uint32_t nMeshes = uint32_t(nTiles * nTiles);
        CYOLTModelMEK model;
        viewer_test::AllocateScene(model, nMeshes, nMeshes, 0, 0, nMeshes);
        for (uint32_t i = 0; i < nMeshes; ++i)
        {
            viewer_test::SetMesh(model.psMeshes[i], grid.positions, vIndices);
            const YOLTVec3 vAt(float(i % uint32_t(nTiles)) * fSide, float(i / uint32_t(nTiles)) * fSide, 0.0f);
            viewer_test::SetNode(model.psNodes[i], ("Tile" + std::to_string(i)).c_str(), int32_t(i), -1, -1, vAt);
        }
        if (!viewer_test::WriteModel(model, sPath, 2))
        {
            std::fprintf(stderr, "cannot write %s\n", sPath.c_str());
            std::exit(1);
        }
        YOLTModelMEKFreeScene(model);
    }

    CScenePanel *Open(FXApp &app, CTovanAppController &controller, const std::string &sPath)
    {
        controller.OpenMek(sPath.c_str());
        auto *pPanel = dynamic_cast<CScenePanel *>(controller.GetMainScenePanel());
        if (!pPanel)
        {
            std::fprintf(stderr, "cannot open %s\n", sPath.c_str());
            std::exit(1);
        }
        app.runWhileEvents();
        pPanel->GetCanvas()->resize(kWidth, kHeight);
        pPanel->PaintNow();
        return pPanel;
    }

    // Runs nPasses passes of 100 rotate-drag motion events, each pass followed by the event loop's idle work.
    void Drag(FXApp &app, CScenePanel *pPanel, int nPasses, bool bCoalesce, const char *pszLabel)
    {
        pPanel->SetCoalescePaints(bCoalesce);
        FXEvent press{};
        press.win_x = kWidth / 2;
        press.win_y = kHeight / 2;
        pPanel->handle(nullptr, FXSEL(SEL_LEFTBUTTONPRESS, CScenePanel::ID_CANVAS), &press);
        app.runWhileEvents();
        const unsigned nPaints = pPanel->GetPaintCount();
        const Clock::time_point t0 = Clock::now();
        for (int nPass = 0; nPass < nPasses; ++nPass)
        {
            for (int i = 0; i < kEventsPerPass; ++i)
            {
                FXEvent motion{};
                motion.last_x = kWidth / 2 + (i % 2);
                motion.win_x = kWidth / 2 + ((i + 1) % 2);
                motion.last_y = motion.win_y = kHeight / 2;
                pPanel->handle(nullptr, FXSEL(SEL_MOTION, CScenePanel::ID_CANVAS), &motion);
            }
            app.runWhileEvents();
        }
        const double dMs = Ms(Clock::now() - t0);
        const unsigned nDrawn = pPanel->GetPaintCount() - nPaints;
        pPanel->handle(nullptr, FXSEL(SEL_LEFTBUTTONRELEASE, CScenePanel::ID_CANVAS), &press);
        app.runWhileEvents();
        std::printf("  %-12s %6u paints in %8.1f ms: %7.1f paints/s, %9.0f motion events/s, %.2f ms per pass\n",
                    pszLabel, nDrawn, dMs, nDrawn * 1000.0 / dMs, nPasses * kEventsPerPass * 1000.0 / dMs,
                    dMs / nPasses);
    }
}

int main(int argc, char *argv[])
{
    int nPasses = 30;
    const int nParsed = yolbench::parseCommandLine(argc, argv, "usage: scenepanel_bench [--passes N]\n",
                                                   {yolbench::intOption("--passes", nPasses, 1, 10000)});
    if (nParsed >= 0)
        return nParsed;

    // A home of its own: the viewer's settings are read and written there.
    yol_test::CScratchDir home, models;
    setenv("HOME", home.Path().c_str(), 1);
    setenv("FOXDIR", home.Path().c_str(), 1);
    WriteGridModel(models / "drag.mek", kDragTriangles, 1);
    WriteGridModel(models / "click.mek", kClickTriangles, kTilesPerSide);

    FXApp app(TovanProgram::kProgramName, TovanProgram::kVendorName);
    int nArgc = 1;
    app.init(nArgc, argv);
    {
        CTovanAppController controller(&app, GetAppName().c_str(), FXString());
        app.create();
        controller.SetMouseMode_Rotate();

        CScenePanel *pPanel = Open(app, controller, models / "drag.mek");
        std::printf("Rotate drag on %zu triangles, %dx%d canvas, %d passes of %d motion events:\n", kDragTriangles,
                    kWidth, kHeight, nPasses, kEventsPerPass);
        Drag(app, pPanel, nPasses, true, "coalesced");
        Drag(app, pPanel, std::max(1, nPasses / 10), false, "per event");

        controller.SetMouseMode_Select();
        pPanel = Open(app, controller, models / "click.mek");
        FXEvent click{};
        click.win_x = kWidth / 2;
        click.win_y = kHeight / 2;
        constexpr int kClicks = 5;
        double dClick = 0.0, dPick = 0.0;
        for (int i = 0; i < kClicks; ++i)
        {
            Clock::time_point t0 = Clock::now();
            pPanel->handle(nullptr, FXSEL(SEL_LEFTBUTTONPRESS, CScenePanel::ID_CANVAS), &click);
            pPanel->handle(nullptr, FXSEL(SEL_LEFTBUTTONRELEASE, CScenePanel::ID_CANVAS), &click);
            dClick += Ms(Clock::now() - t0);
            app.runWhileEvents();
            t0 = Clock::now();
            pPanel->GetNodeSelected(click.win_x, click.win_y);
            dPick += Ms(Clock::now() - t0);
        }
        std::printf("Click on %zu triangles (%d tiles): press and release %.1f ms (one pick, the release reuses "
                    "it); one pick alone %.1f ms; selected object %d\n",
                    kClickTriangles, kTilesPerSide * kTilesPerSide, dClick / kClicks, dPick / kClicks,
                    controller.GetTovanData()->GetSelectedNode());
        controller.CloseCurrentMek();
    }
    return 0;
}
