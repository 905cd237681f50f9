// mek_summary FILE...: reads each MEK model file with the model-file reader and prints what it holds: its nodes
// (with the mesh nodes, cameras and lights among them), meshes, triangles, materials and the texture files it
// names, one a line (names escaped as YOLTPrintableText does, so that no byte of a file reaches the terminal as a
// control). Exit status 0 when every file was read (and after -h, --help), 1 when one was not (the file
// and the reason on standard error), 2 without a file.
#include <cstdio>
#include <cstring>

#include "YOLTInputFile.h"
#include "YOLTModelMEK.h"
#include "YOLTPrintable.h"
#include "YOLTSignals.h"
#include "YOLTStandardStreams.h"

namespace
{
    const char kUsage[] = "Usage: mek_summary FILE...\n"
                          "Prints what each MEK model file holds: nodes, meshes, triangles, materials and the\n"
                          "texture files it names (\"  texture: NAME\", one a line).\n"
                          "  -h, --help  prints this text\n"
                          "Exit status: 0 when every file was read, 1 when one was not, 2 without a file.\n";

    // Triangles of the triangle meshes (a mesh of lines has none).
    unsigned long long Triangles(const CYOLTModelMEK &model)
    {
        unsigned long long n = 0;
        for (uint32_t i = 0; i < model.nMeshes; ++i)
            if (model.psMeshes[i].ePrimitive == 0)
                n += model.psMeshes[i].nFaces;
        return n;
    }

    void PrintSummary(const char *pszPath, const CYOLTModelMEK &model)
    {
        std::printf("%s\n", YOLTPrintableText(pszPath).c_str());
        std::printf("  nodes: %u (%u mesh node%s, %u camera%s, %u light%s)\n", model.nNodes, model.nMeshNodes,
                    model.nMeshNodes == 1 ? "" : "s", model.nCameras, model.nCameras == 1 ? "" : "s", model.nLights,
                    model.nLights == 1 ? "" : "s");
        std::printf("  meshes: %u\n", model.nMeshes);
        std::printf("  triangles: %llu\n", Triangles(model));
        std::printf("  materials: %u\n", model.nMaterials);
        if (model.nTextures == 0)
            std::printf("  textures: none\n");
        for (uint32_t i = 0; i < model.nTextures; ++i)
            std::printf("  texture: %s\n", YOLTPrintableText(model.psTextures[i].pszFile).c_str());
    }
} // namespace

// The run itself; main checks its output afterwards.
static int Run(int argc, char **argv)
{
    if (argc < 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    int nStatus = 0;
    for (int i = 1; i < argc; ++i)
    {
        if (YOLTInputFileKind(argv[i]) != EYOLTInputFile::Regular)
        {
            const std::string sName = YOLTPrintableText(argv[i]);
            std::fprintf(stderr, "%s\n", YOLTFileProblem(sName.c_str(), YOLTFileKindReason(argv[i])).c_str());
            nStatus = 1;
            continue;
        }
        CYOLTModelMEK model;
        SMEKReadFailure failure;
        if (model.ReadFromFile(argv[i], nullptr, 0, nullptr, 0, &failure) != 0)
        {
            const std::string sReason = YOLTModelMEKReadFailureText(failure);
            const std::string sName = YOLTPrintableText(argv[i]);
            std::fprintf(stderr, "%s: %s\n", sName.c_str(), sReason.empty() ? "cannot be read." : sReason.c_str());
            nStatus = 1;
            continue;
        }
        PrintSummary(argv[i], model);
    }
    return nStatus;
}

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    return YOLTFinishStandardStreams("mek_summary", Run(argc, argv));
}
