// The older 3ds Max exporter: vertex sharing and strip building on a grid of 50,000 triangles with
// smooth normals and UVs, as its mesh writer hands them over (three unshared vertices per triangle);
// and the export of a scene with one 256 x 256 texture into the include file (time and size).
// Usage: yolexp_bench [runs]
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "BenchImage.h"
#include "HeaderExporter.h"
#include "MeshStripper.h"
#include "VertexSharing.h"
#include "YOLMaxHost.h"
#include "YOLWin32Resources.h"
#include "YOLexpResources.h"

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

    const int kTextureSide = 256;

    // One triangle with a material whose diffuse map is a 256 x 256 bitmap, exported with textures into
    // sDir; false when the export failed. The median time and the include file's size are returned.
    bool ExportTexture(const std::string &sDir, int nRuns, double &fSeconds, long &nBytes)
    {
        static int s_nModule;
        const HINSTANCE hModule = reinterpret_cast<HINSTANCE>(&s_nModule);
        yolwin32::RegisterResources(hModule, &yolexp::Resources());
        yolexp::SetModuleHandle(hModule);
        CMaxHost &host = CMaxHost::Get();
        host.Reset();
        host.SetPlugCfgDir(sDir);
        SMaxMaterial m;
        m.sName = "Wood";
        SMaxMap map(1, "C:\\maps\\wood.tga", true);
        map.sImage = SMaxImage();
        map.sImage->nWidth = map.sImage->nHeight = kTextureSide;
        for (int y = 0; y < kTextureSide; ++y)
            for (int x = 0; x < kTextureSide; ++x)
                map.sImage->vPixels.push_back({{uint16_t(x << 8), uint16_t(y << 8), uint16_t((x ^ y) << 8)}});
        m.vMaps = {map};
        host.Scene().vMaterials = {m};
        SMaxNode n;
        n.nId = 1;
        n.sName = "Box";
        n.nMaterial = 0;
        n.sObject.eKind = EMaxObject::Mesh;
        n.sObject.sMesh.vVerts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0)};
        n.sObject.sMesh.vFaces.resize(1);
        n.sObject.sMesh.vFaces[0].anVert = {{0, 1, 2}};
        if (!host.Scene().AddNode(n))
            return false;
        // The options dialog shows what the options file holds, and Enter takes it.
        yolexp::HeaderExportOptions o;
        o.bExportTextures = true;
        std::string sFailure;
        if (!yolexp::WriteOptionsFile(sDir + "/" + yolexp::kOptionsFileName, o, sFailure))
            return false;
        const std::string sOut = sDir + "/scene.h";
        bool bOk = true;
        fSeconds =
            medianSeconds(nRuns,
                          [&]
                          {
                              yolexp::HeaderExporter e;
                              ExpInterface sExp;
                              bOk = e.DoExport(sOut.c_str(), &sExp, GetCOREInterface(), FALSE) == IMPEXP_SUCCESS && bOk;
                          });
        struct stat st;
        nBytes = stat((sOut + "tx").c_str(), &st) == 0 ? long(st.st_size) : -1;
        for (const std::string &s : {sOut, sOut + "tx", sDir + "/" + yolexp::kOptionsFileName})
            unlink(s.c_str());
        host.Reset();
        return bOk && nBytes > 0;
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

    char acDir[] = "/tmp/yolexp_bench_XXXXXX";
    if (!mkdtemp(acDir))
    {
        perror("mkdtemp");
        return 1;
    }
    double fTexture = 0.0;
    long nBytes = 0;
    const bool bTexture = ExportTexture(acDir, nRuns, fTexture, nBytes);
    rmdir(acDir);
    if (!bTexture)
    {
        fprintf(stderr, "The texture export failed.\n");
        return 1;
    }
    printf("%d x %d texture: include file of %ld bytes, export %.3f s (median of %d)\n", kTextureSide, kTextureSide,
           nBytes, fTexture, nRuns);
    return bOk ? 0 : 1;
}
