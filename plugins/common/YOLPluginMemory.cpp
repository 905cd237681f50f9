// Whether an export can get the memory its animation needs.
#include "YOLPluginMemory.h"

#include <cstdint>
#include <cstdlib>

#include "YOLExportContent.h"
#include "YOLTFormat.h"

namespace
{
    // The model's keys of one node and frame: a matrix, or position, rotation and scale with its stretch.
    const size_t kMatrixKeyBytes = 16 * sizeof(float);
    const size_t kTransformKeyBytes = (3 + 4 + 7) * sizeof(float);
    // No export of a scene gets more than this; a larger need is not tried.
    const uint64_t kMostBytes = uint64_t(1) << 40;
} // namespace

bool YOLPluginAnimationFits(size_t nNodes, size_t nFrames, const COptions &sOptions)
{
    // Each sample of the content, and its keys twice: in the model and in the file written from it.
    const uint64_t nPerSample = sizeof(SNodeTM) + 2 * (sOptions.exportMatrices ? kMatrixKeyBytes : kTransformKeyBytes);
    const uint64_t nSamples = uint64_t(nNodes) * uint64_t(nFrames);
    if (nNodes != 0 && nSamples / nNodes != nFrames)
        return false;
    if (nSamples > kMostBytes / nPerSample)
        return false;
    const uint64_t nBytes = nSamples * nPerSample;
    if (nBytes > SIZE_MAX)
        return false;
    void *p = malloc(size_t(nBytes));
    if (!p && nBytes != 0)
        return false;
    free(p);
    return true;
}

std::string YOLPluginMemoryMessage(size_t nFrames, size_t nNodes)
{
    return CYOLTFormat("Error: Not enough memory for %llu %s of %llu %s; nothing is written.",
                       static_cast<unsigned long long>(nFrames), nFrames == 1 ? "frame" : "frames",
                       static_cast<unsigned long long>(nNodes), nNodes == 1 ? "node" : "nodes")
        .c_str();
}

std::string YOLPluginOutOfMemoryMessage(const SContent *pContent, const COptions &sOptions, size_t nNodes)
{
    const int64_t nFrames =
        pContent && sOptions.exportControllers ? int64_t(pContent->nLastFrame) - pContent->nFirstFrame + 1 : 0;
    if (nFrames > 0)
        return YOLPluginMemoryMessage(size_t(nFrames), nNodes);
    if (nNodes == 0)
        return "Error: Not enough memory for the export; nothing is written.";
    return CYOLTFormat("Error: Not enough memory for the export of %llu %s; nothing is written.",
                       static_cast<unsigned long long>(nNodes), nNodes == 1 ? "node" : "nodes")
        .c_str();
}
