// Export time of the Maya exporter on the Maya stand-in: 100 animated nodes sampled over 240 frames,
// and a mesh of 100,352 triangles with a UV set, each exported by the export command (scene walk,
// model build and write). Also the mesh with geometry export off, where the walk is most of the work.
// Usage: maya_bench [runs]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <maya/MArgList.h>

#include "BenchImage.h"
#include "MayaExportCommand.h"
#include "YOLMayaHost.h"

using yolbench::medianSeconds;

namespace
{
    const int kAnimatedNodes = 100;
    const int kFrames = 240;
    const int kGridQuads = 224; // per side: 224 x 224 quads, 100,352 triangles

    // 100 top-level transforms with a locator each, translated and rotated by keys over the range.
    void AnimatedScene(CMayaScene &s)
    {
        s.Clear();
        s.Time().fPlaybackMin = s.Time().fAnimationStart = 1.0;
        s.Time().fPlaybackMax = s.Time().fAnimationEnd = kFrames;
        for (int i = 0; i < kAnimatedNodes; ++i)
        {
            const std::string sName = "node" + std::to_string(i);
            const int n = s.AddNode(sName, "transform");
            s.AddNode(sName + "Locator", "locator", n);
            SMayaTransform &t = s.Node(n).sTransform;
            t.sTranslate.vKeys = {{1.0, {0.0, 0.0, 0.0}}, {double(kFrames), {double(i), 10.0, 0.0}}};
            t.sRotate.vKeys = {{1.0, {0.0, 0.0, 0.0}}, {double(kFrames), {0.5, 1.0, 1.5}}};
        }
    }

    // One grid mesh of quads in the xz plane with one UV per face vertex.
    void MeshScene(CMayaScene &s)
    {
        s.Clear();
        const int nTransform = s.AddNode("grid", "transform");
        SMayaMesh &m = s.Node(s.AddNode("gridShape", "mesh", nTransform)).sMesh;
        const int nSide = kGridQuads + 1;
        for (int z = 0; z < nSide; ++z)
            for (int x = 0; x < nSide; ++x)
                m.vPoints.push_back({double(x), 0.0, double(z)});
        SMayaUVSet sSet;
        sSet.sName = "map1";
        for (int z = 0; z < kGridQuads; ++z)
            for (int x = 0; x < kGridQuads; ++x)
            {
                const int n = z * nSide + x;
                m.AddPolygon({n, n + nSide, n + nSide + 1, n + 1});
                for (int k : {0, nSide, nSide + 1, 1})
                    sSet.vUVs.push_back({float((n + k) % nSide) / kGridQuads, float((n + k) / nSide) / kGridQuads});
            }
        m.vUVSets.push_back(sSet);
    }

    // One export of the host's scene; false when it failed.
    bool Export(const std::string &sPath, const char *pszOptions)
    {
        MArgList sArgs;
        sArgs.addArg(MString(sPath));
        sArgs.addArg(MString(pszOptions));
        sArgs.addArg(MString("5"));
        MayaExportCommand sCommand;
        return bool(sCommand.doIt(sArgs));
    }
} // namespace

int main(int argc, char **argv)
{
    const int nRuns = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    char acDir[] = "/tmp/maya_bench_XXXXXX";
    if (!mkdtemp(acDir))
    {
        perror("mkdtemp");
        return 1;
    }
    const std::string sOut = std::string(acDir) + "/out.mek";
    CMayaScene &sScene = CMayaHost::Get().Scene();
    bool bOk = true;

    // Export messages go to standard output: keep them away while measuring.
    fflush(stdout);
    const int nSaved = dup(STDOUT_FILENO), nNull = open("/dev/null", O_WRONLY);
    if (nSaved >= 0 && nNull >= 0)
        dup2(nNull, STDOUT_FILENO);
    AnimatedScene(sScene);
    const double fAnimated = medianSeconds(nRuns, [&] { bOk = Export(sOut, "exportControllers=1") && bOk; });
    MeshScene(sScene);
    const double fMesh = medianSeconds(nRuns, [&] { bOk = Export(sOut, "") && bOk; });
    const double fWalk = medianSeconds(nRuns, [&] { bOk = Export(sOut, "exportGeom=0") && bOk; });
    fflush(stdout);
    if (nSaved >= 0 && nNull >= 0)
        dup2(nSaved, STDOUT_FILENO);
    if (nNull >= 0)
        close(nNull);
    if (nSaved >= 0)
        close(nSaved);

    printf("%d nodes x %d frames: %.3f s (median of %d)\n", kAnimatedNodes, kFrames, fAnimated, nRuns);
    printf("%d-triangle mesh: %.3f s; without building it: %.3f s\n", 2 * kGridQuads * kGridQuads, fMesh, fWalk);
    unlink(sOut.c_str());
    rmdir(acDir);
    if (!bOk)
        fprintf(stderr, "An export failed.\n");
    return bOk ? 0 : 1;
}
