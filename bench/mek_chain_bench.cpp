// Deep node hierarchies: a model whose nodes form one chain (each node below the one before, every node moving
// along x each frame), 5,000 to 40,000 levels deep. Times the model reader on the file's bytes (with its check that
// the parents form a forest), the frame-0 world matrices (FlushCache) and every node's world matrix at a new frame
// through the cache; the time per node stays flat as the chain grows when each step is linear.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchModel.h"
#include "BenchOptions.h"
#include "YOLTModelMEK.h"

namespace
{

    constexpr uint32_t kFrames = 4;
    constexpr float kStep = 0.5f; // x of every node below its parent at frame 0; one more per frame

    using Clock = std::chrono::steady_clock;

    struct Settings
    {
        int runs = 5;
        int levels = 40000; // the deepest chain; the others halve it
    };

    // One chain of nLevels nodes, node i below node i - 1.
    void BuildChain(CYOLTModelMEK &model, uint32_t nLevels)
    {
        model.Destroy();
        model.nFrames = kFrames;
        model.nNodes = nLevels;
        model.psNodes = yolbench::Alloc<SMEKNode>(nLevels);
        for (uint32_t i = 0; i < nLevels; ++i)
        {
            SMEKNode &n = model.psNodes[i];
            n.nObject = n.nMaterial = -1;
            n.nParent = int32_t(i) - 1;
            n.dwAnimFlags = MEK_ANIM_POSITION;
            n.pfPositionKeys = yolbench::Alloc<float>(3 * kFrames);
            for (uint32_t k = 0; k < kFrames; ++k)
                n.pfPositionKeys[3 * k] = kStep + float(k);
        }
        if (model.InitImpl() != 0) // from here the model frees its arrays
        {
            fprintf(stderr, "out of memory\n");
            exit(1);
        }
    }

    template<class Prepare, class Timed>
    double MedianMs(int runs, Prepare &&prepare, Timed &&timed)
    {
        std::vector<double> vTimes;
        for (int i = 0; i < runs; ++i)
        {
            prepare(i);
            const Clock::time_point t0 = Clock::now();
            timed(i);
            vTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::sort(vTimes.begin(), vTimes.end());
        return vTimes[vTimes.size() / 2];
    }

    void PrintRow(uint32_t nLevels, const char *pszWhat, double fMs, bool bOk)
    {
        printf("%8u  %-26s %10.2f %10.1f%s\n", nLevels, pszWhat, fMs, 1e6 * fMs / double(nLevels),
               bOk ? "" : "   FAILED");
    }

    // The tip's x at frame f: every level adds its key, kStep + f.
    bool TipInPlace(const YOLTMATRIXf &m, uint32_t nLevels, float fFrame)
    {
        const double fExpected = double(nLevels) * (kStep + fFrame);
        return std::fabs(double(m[12]) - fExpected) <= 1e-2 * fExpected;
    }

    bool BenchChain(const Settings &settings, uint32_t nLevels)
    {
        CYOLTModelMEK source;
        BuildChain(source, nLevels);
        std::vector<unsigned char> vBytes;
        if (source.SaveMEKToMemory(vBytes, nullptr, nullptr) != 0)
        {
            PrintRow(nLevels, "write", 0.0, false);
            return false;
        }

        CYOLTModelMEK model;
        bool bRead = true;
        const double fRead = MedianMs(
            settings.runs, [&](int) { model.Destroy(); },
            [&](int) { bRead = model.ReadFromMemory(vBytes.data(), vBytes.size()) == 0 && bRead; });
        bRead = bRead && model.nNodes == nLevels;
        PrintRow(nLevels, "read", fRead, bRead);
        if (!bRead)
            return false;

        const SMEKNode &sTip = model.psNodes[nLevels - 1];
        const double fFlush = MedianMs(
            settings.runs, [](int) {}, [&](int) { model.FlushCache(); });
        const bool bFlush = TipInPlace(model.GetWorldMatrix(sTip), nLevels, 0.0f);
        PrintRow(nLevels, "frame 0 (FlushCache)", fFlush, bFlush);

        // Every node asked for at a frame not yet computed (the cache flushed before each run), root first, then tip
        // first: the tip computes the whole chain and the others come from the cache.
        const auto atFrame = [&](float fFrame, bool bTipFirst)
        {
            const double fMs = MedianMs(
                settings.runs,
                [&](int)
                {
                    model.FlushCache();
                    model.SetFrame(fFrame);
                },
                [&](int)
                {
                    YOLTMATRIXf m;
                    for (uint32_t k = 0; k < nLevels; ++k)
                        model.GetWorldMatrix(m, model.psNodes[bTipFirst ? nLevels - 1 - k : k]);
                });
            const bool bOk = TipInPlace(model.GetWorldMatrix(sTip), nLevels, fFrame);
            PrintRow(nLevels, bTipFirst ? "every node, tip first" : "every node at a new frame", fMs, bOk);
            return bOk;
        };
        const bool bFrame = atFrame(1.25f, false) && atFrame(1.75f, true);
        fflush(stdout);
        return bFlush && bFrame;
    }

} // namespace

int main(int argc, char **argv)
{
    Settings settings;
    const int status = yolbench::parseCommandLine(argc, argv, "usage: mek_chain_bench [--runs N] [--levels N]\n",
                                                  {yolbench::intOption("--runs", settings.runs, 1, INT_MAX),
                                                   yolbench::intOption("--levels", settings.levels, 8, 10000000)});
    if (status >= 0)
        return status;

    printf("MEK model of one chain of nodes, animated positions over %u frames. Median of %d runs.\n\n", kFrames,
           settings.runs);
    printf("%8s  %-26s %10s %10s\n", "levels", "operation", "ms", "ns/node");
    std::vector<uint32_t> vLevels;
    for (uint32_t n = uint32_t(settings.levels); n >= 8 && vLevels.size() < 4; n /= 2)
        vLevels.insert(vLevels.begin(), n);
    bool bOk = true;
    for (uint32_t nLevels : vLevels)
        bOk = BenchChain(settings, nLevels) && bOk;
    return bOk ? 0 : 1;
}
