// The scene's check of a model after reading: required arrays with the messages users see, and the
// repair of out-of-range material, mesh and texture indices.
#include "SceneDetail.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace
{
    // An index below -1 or at or past its list's count.
    bool OutOfRange(int32_t n, uint32_t nCount)
    {
        // The sign is tested before the cast, because a negative number cast to unsigned would
        // look huge. With a count of 3, indices -1 to 2 pass and -2 and 3 fail; with a count of 0
        // only -1 passes.
        return n < -1 || (n >= 0 && uint32_t(n) >= nCount);
    }
}

bool scene_detail::ValidateModel(SMEKScene &s)
{
    // The first failing entry decides the message the user sees, so the order matters. The sum is
    // taken in 64 bits so that large counts cannot wrap round to a small total and pass.
    const struct
    {
        bool bFails;
        const char *pszMessage;
    } asChecks[] = {
        {uint64_t(s.nLights) + s.nMeshNodes + s.nCameras > s.nNodes,
         "Error in MEK file: Number of nodes does not match."},
        {s.nNodes > 0 && !s.psNodes, "Node array does not exist."},
        {s.nMeshes > 0 && !s.psMeshes, "Mesh array does not exist."},
        {s.nLights > 0 && !s.psLights, "Lights array does not exist."},
        {s.nCameras > 0 && !s.psCameras, "Camera array does not exist."},
        {s.nMaterials > 0 && !s.psMaterials, "Materials array does not exist."},
        {s.nTextures > 0 && !s.psTextures, "Textures array does not exist."},
    };
    for (const auto &c : asChecks)
        if (c.bFails)
            throw std::runtime_error(c.pszMessage);

    bool bRepaired = false;
    auto repair = [&bRepaired](int32_t &n, uint32_t nCount)
    {
        if (OutOfRange(n, nCount))
        {
            n = -1;
            bRepaired = true;
        }
    };
    // The checks above make this indexing valid: nMeshNodes cannot exceed nNodes, and psNodes is
    // set whenever nNodes is above zero.
    for (uint32_t i = 0; i < s.nMeshNodes; ++i)
        repair(s.psNodes[i].nMaterial, s.nMaterials);
    for (uint32_t i = 0; i < s.nMeshNodes; ++i)
        repair(s.psNodes[i].nObject, s.nMeshes);
    for (uint32_t i = 0; i < s.nMaterials; ++i)
        repair(s.psMaterials[i].anTextures[0], s.nTextures);
    return bRepaired;
}

char *scene_detail::CopyText(const char *pszText)
{
    // Null becomes an empty string. The memory comes from malloc, so it must be released with
    // free, not delete.
    char *psz = strdup(pszText ? pszText : "");
    if (!psz)
        throw std::bad_alloc();
    return psz;
}

void scene_detail::ReplaceText(char *&pszField, const char *pszText)
{
    // Copying before freeing lets pszText point into the old text, and leaves the field untouched
    // if the copy throws.
    char *pszNew = CopyText(pszText);
    free(pszField);
    pszField = pszNew;
}
