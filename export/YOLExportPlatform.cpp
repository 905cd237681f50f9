// Portable stand-ins for the platform services of the plug-in builds.
#include "YOLExportPlatform.h"

#include <cstddef>
#include <map>

#include "YOLExportConsole.h"
#include "YOLTTriangleSorter.h"

namespace
{
    // Sort the triangles, leave the vertices alone.
    const uint32_t kSortTrianglesOnly = 3u;

    // The triangle as a key that does not depend on which corner comes first.
    uint64_t RotationKey(const uint16_t *pw)
    {
        int nFirst = 0;
        for (int i = 1; i < 3; ++i)
            if (pw[i] < pw[nFirst])
                nFirst = i;
        const uint64_t a = pw[nFirst], b = pw[(nFirst + 1) % 3], c = pw[(nFirst + 2) % 3];
        return a << 32 | b << 16 | c;
    }
} // namespace

void CExportPlatformStandIn::ShowError(const char *, const char *pszText)
{
    Log(pszText);
}

bool CExportPlatformStandIn::OptimizeFaces(const uint16_t *pwIndices, uint32_t nFaces, uint32_t nVertices,
                                           std::vector<uint32_t> &vRemap)
{
    std::vector<uint16_t> vSorted(pwIndices, pwIndices + size_t(nFaces) * 3);
    if (!YOLTGeometrySort(nullptr, vSorted.data(), 0, int(nVertices), int(nFaces), 32, 64, kSortTrianglesOnly))
        return false;
    // Each sorted triangle takes the earliest unused input triangle it equals.
    std::multimap<uint64_t, uint32_t> positions;
    for (uint32_t i = 0; i < nFaces; ++i)
        positions.emplace(RotationKey(pwIndices + 3 * size_t(i)), i);
    vRemap.resize(nFaces);
    for (uint32_t i = 0; i < nFaces; ++i)
    {
        auto it = positions.find(RotationKey(vSorted.data() + 3 * size_t(i)));
        if (it == positions.end())
            return false;
        vRemap[i] = it->second;
        positions.erase(it);
    }
    return true;
}

bool CExportPlatformStandIn::OptimizeVertices(const uint16_t *pwIndices, uint32_t nFaces, uint32_t nVertices,
                                              std::vector<uint32_t> &vRemap)
{
    const uint32_t kUnused = 0xFFFFFFFFu;
    std::vector<uint32_t> vNewOf(nVertices, kUnused);
    vRemap.clear();
    vRemap.reserve(nVertices);
    for (size_t i = 0; i < size_t(nFaces) * 3; ++i)
    {
        const uint16_t w = pwIndices[i];
        if (w >= nVertices)
            return false;
        if (vNewOf[w] == kUnused)
        {
            vNewOf[w] = uint32_t(vRemap.size());
            vRemap.push_back(w);
        }
    }
    // Vertices no index names keep their order after the used ones.
    for (uint32_t v = 0; v < nVertices; ++v)
        if (vNewOf[v] == kUnused)
            vRemap.push_back(v);
    return true;
}
