// Conversion time of COLLADA documents with the Collada2MEK program (default options),
// and what each model file holds: nodes, meshes, triangles, materials and frames.
// The program is taken from ../collada/Collada2MEK beside this one and run without a shell.
// Exit status 0 when every document converted and read back, 1 otherwise, 2 for a bad command line.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../collada/tests/ColladaSamples.h"
#include "BenchImage.h"
#include "BenchMeshes.h"
#include "BenchOptions.h"
#include "YOLTModelMEK.h"
#include "YOLTestProgram.h"

using yolbench::medianSeconds;

namespace
{
    const char *const kUsage = "usage: collada_bench [DOCUMENT...]\n"
                               "  DOCUMENT: COLLADA documents; without any, every document of the system's COLLADA\n"
                               "  sample folder (package assimp-testmodels)\n";

    long FileSize(const std::string &s)
    {
        struct stat st;
        return stat(s.c_str(), &st) == 0 ? long(st.st_size) : -1;
    }
} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> vDocs;
    const int nStatus = yolbench::parseCommandLine(argc, argv, kUsage, {}, &vDocs, false);
    if (nStatus >= 0)
        return nStatus;
    if (vDocs.empty())
        vDocs = SampleDocuments();
    if (vDocs.empty())
    {
        printf("No documents (give them as arguments or install assimp-testmodels).\n");
        return 0;
    }
    const std::string sProgram = yolbench::buildTreeProgram("collada/Collada2MEK");
    std::error_code ec;
    std::string sTemplate = (std::filesystem::temp_directory_path(ec) / "collada_bench_XXXXXX").string();
    if (ec || !mkdtemp(sTemplate.data()))
    {
        printf("Cannot create a working folder.\n");
        return 1;
    }
    const std::string sDir = sTemplate, sModel = sDir + "/out.mek";
    yol_test::SRunOptions sRun;
    sRun.sDir = sDir;
    auto convert = [&](const std::string &sDoc) {
        return yol_test::RunProgram(sProgram, {"-i=" + sDoc, "-o=out.mek"}, sRun).nStatus == 0;
    };

    printf("%-44s %8s %6s %6s %9s %9s %6s %9s\n", "document", "bytes", "nodes", "meshes", "triangles", "materials",
           "frames", "ms");
    std::string sLargest;
    bool bAllOk = true;
    for (const std::string &sDoc : vDocs)
    {
        remove(sModel.c_str());
        bool bOk = true;
        const double fSeconds = medianSeconds(3, [&] { bOk = convert(sDoc) && bOk; });
        CYOLTModelMEK model;
        if (!bOk || model.ReadFromFile(sModel.c_str()) != 0)
        {
            printf("%-44s conversion or read-back failed\n", sDoc.substr(sDoc.find_last_of('/') + 1).c_str());
            bAllOk = false;
            continue;
        }
        unsigned long nTriangles = 0;
        for (uint32_t m = 0; m < model.nMeshes; ++m)
            nTriangles += model.psMeshes[m].nFaces;
        printf("%-44s %8ld %6u %6u %9lu %9u %6u %9.1f\n", sDoc.substr(sDoc.find_last_of('/') + 1).c_str(),
               FileSize(sDoc), model.nNodes, model.nMeshes, nTriangles, model.nMaterials, model.nFrames,
               fSeconds * 1000.0);
        if (sLargest.empty() || FileSize(sDoc) > FileSize(sLargest))
            sLargest = sDoc;
    }
    if (!sLargest.empty())
    {
        const double fSeconds = medianSeconds(9, [&] { convert(sLargest); });
        printf("\nLargest document %s: median conversion time %.1f ms over 9 runs (whole program run).\n",
               sLargest.c_str(), fSeconds * 1000.0);
    }
    std::filesystem::remove_all(sDir, ec);
    return bAllOk ? 0 : 1;
}
