// Platform services that the plug-in builds of the back end use: an error box and the
// face and vertex optimisers. The back end calls them only when a front end sets them.
#pragma once

#include <cstdint>
#include <vector>

class CExportPlatform
{
public:
    virtual ~CExportPlatform() = default;

    // Shows a failure before it is reported as progress.
    virtual void ShowError(const char *pszCaption, const char *pszText) = 0;
    // New order of a triangle range: vRemap[i] is the old triangle placed at i. False
    // leaves the range alone.
    virtual bool OptimizeFaces(const uint16_t *pwIndices, uint32_t nFaces, uint32_t nVertices,
                               std::vector<uint32_t> &vRemap) = 0;
    // New vertex order: vRemap[i] is the old vertex placed at i. False changes nothing.
    virtual bool OptimizeVertices(const uint16_t *pwIndices, uint32_t nFaces, uint32_t nVertices,
                                  std::vector<uint32_t> &vRemap) = 0;
};

// Portable stand-in: the error goes to Log, faces are ordered by the vertex-cache
// sorter, vertices by first use in the index list.
class CExportPlatformStandIn : public CExportPlatform
{
public:
    void ShowError(const char *pszCaption, const char *pszText) override;
    bool OptimizeFaces(const uint16_t *pwIndices, uint32_t nFaces, uint32_t nVertices,
                       std::vector<uint32_t> &vRemap) override;
    bool OptimizeVertices(const uint16_t *pwIndices, uint32_t nFaces, uint32_t nVertices,
                          std::vector<uint32_t> &vRemap) override;
};
