// An exported model file read back for comparison with the scene it came from: floats, one array a vertex
// channel and triangle lists whatever the export's options, its nodes and meshes found by name, places compared
// whatever their order; and the model's C header form compiled. Where the viewer puts a node is the viewer's to
// say (the plug-ins' tests read models back through it, with its coordinate-system rules).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "YOLTModelMEK.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace yol_test
{
    // Reads the model file into model and turns fixed point into floats, interleaved vertices into separate
    // channels and strips into triangle lists. False where the reader refuses the file.
    inline bool ReadExportedModel(const std::string &sPath, CYOLTModelMEK &model)
    {
        if (model.ReadFromFile(sPath.c_str()) != 0)
            return false;
        if (model.dwSceneFlags & MEK_SCENE_FIXED_POINT)
            YOLTModelMEKToggleFixedPoint(model);
        for (uint32_t i = 0; i < model.nMeshes; ++i)
        {
            if (model.psMeshes[i].pInterleavedData)
                YOLTModelMEKToggleInterleaved(model.psMeshes[i]);
            if (model.psMeshes[i].nStrips)
                YOLTModelMEKToggleStrips(model.psMeshes[i]);
        }
        return true;
    }

    // The first node of that name, or null.
    inline const SMEKNode *NodeNamed(const CYOLTModelMEK &m, const char *pszName)
    {
        for (uint32_t i = 0; i < m.nNodes; ++i)
            if (m.psNodes[i].pszNodeName && strcmp(m.psNodes[i].pszNodeName, pszName) == 0)
                return &m.psNodes[i];
        return nullptr;
    }

    // The mesh of a mesh node, or null (also for a null node).
    inline const SMEKMesh *MeshOf(const CYOLTModelMEK &m, const SMEKNode *p)
    {
        if (!p)
            return nullptr;
        const uint32_t n = uint32_t(p - m.psNodes);
        return n < m.nMeshNodes && p->nObject >= 0 && uint32_t(p->nObject) < m.nMeshes ? &m.psMeshes[p->nObject]
                                                                                       : nullptr;
    }

    // Whether every point of a has one of b within fTolerance times its size (at least 1) and every point of
    // b one of a: the same places, whatever their order and repeats.
    inline bool SamePlaces(const std::vector<YOLTVECTOR3f> &a, const std::vector<YOLTVECTOR3f> &b,
                           float fTolerance = 1e-4f)
    {
        const auto near = [fTolerance](const YOLTVECTOR3f &p, const YOLTVECTOR3f &q)
        {
            const float fSize = std::max({1.0f, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
            return std::fabs(p.x - q.x) <= fTolerance * fSize && std::fabs(p.y - q.y) <= fTolerance * fSize &&
                   std::fabs(p.z - q.z) <= fTolerance * fSize;
        };
        const auto covered = [&](const std::vector<YOLTVECTOR3f> &from, const std::vector<YOLTVECTOR3f> &in)
        {
            return std::all_of(
                from.begin(), from.end(),
                [&](const YOLTVECTOR3f &p)
                { return std::any_of(in.begin(), in.end(), [&](const YOLTVECTOR3f &q) { return near(p, q); }); });
        };
        return !a.empty() && covered(a, b) && covered(b, a);
    }

    // Checks with sCompiler (syntax only) a C++ file in sDir that includes sDir/scene.h, the model's C header
    // form, and uses its bytes; the compiler's run, for its status and messages.
    inline SRun CompileSceneHeader(const std::string &sCompiler, const std::string &sDir)
    {
        EXPECT_TRUE(WriteFileBytes(sDir + "/main.cpp", "#include \"scene.h\"\n"
                                                       "int main() { return int(_scene_mek[0]); }\n"));
        return RunProgram(sCompiler, {"-fsyntax-only", sDir + "/main.cpp"});
    }
} // namespace yol_test
