// Vertex sharing and strip building of the older 3ds Max exporter on a grid of 50,000 triangles with
// smooth normals and UVs, as its mesh writer hands them over: three unshared vertices per triangle.
// Usage: yolexp_bench [runs]
#include <cstdio>
#include <cstdlib>

#include "BenchImage.h"
#include "MeshStripper.h"
#include "VertexSharing.h"

using yolbench::medianSeconds;

namespace
{
    const int kColumns = 250; // quads per row
    const int kRows = 100;    // 250 x 100 quads, 50,000 triangles

    class CNoProgress : public yolexp::IWorkProgress
    {
    public:
        bool Cancelled() override { return false; }
        void Update(int) override {}
    };

    // The grid's triangles, each corner its own vertex.
    yolexp::SMeshWork Grid()
    {
        yolexp::SMeshWork w;
        const int nFaces = 2 * kColumns * kRows;
        w.nVerts = 3 * nFaces;
        w.AllocateVertices(size_t(w.nVerts));
        w.vFaces.resize(size_t(w.nVerts));
        int v = 0;
        const auto Corner = [&w, &v](int x, int y)
        {
            w.vPositions[3 * size_t(v)] = float(x);
            w.vPositions[3 * size_t(v) + 2] = float(y);
            w.vNormals[3 * size_t(v) + 1] = 1.0f;
            w.vUV1[2 * size_t(v)] = float(x) / kColumns;
            w.vUV1[2 * size_t(v) + 1] = float(y) / kRows;
            w.vFaces[size_t(v)] = uint32_t(v);
            ++v;
        };
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
            {
                Corner(x, y), Corner(x + 1, y), Corner(x + 1, y + 1);
                Corner(x, y), Corner(x + 1, y + 1), Corner(x, y + 1);
            }
        return w;
    }
} // namespace

int main(int argc, char **argv)
{
    const int nRuns = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    CNoProgress progress;
    const yolexp::SMeshWork sGrid = Grid();
    yolexp::SMeshWork w;
    bool bOk = true;
    const double fShare = medianSeconds(
        nRuns,
        [&]
        {
            w = sGrid;
            bOk = yolexp::ShareVertices(w, {true, false, false}, progress) == yolexp::EWorkResult::Done && bOk;
        });
    const yolexp::SMeshWork sShared = w;
    const double fStrip = medianSeconds(nRuns,
                                        [&]
                                        {
                                            w = sShared;
                                            bOk = yolexp::BuildStrips(w, progress) == yolexp::EWorkResult::Done && bOk;
                                        });
    printf("%d triangles: sharing %.3f s (%d vertices), strips %.3f s (%zu strips), median of %d\n", sGrid.FaceCount(),
           fShare, sShared.nVerts, fStrip, w.vStripLengths.size(), nRuns);
    if (!bOk)
        fprintf(stderr, "Sharing or stripping did not finish.\n");
    return bOk ? 0 : 1;
}
