// Whether an export can get the memory its animation needs, asked once before the host is asked for thousands
// of samples, so that an export that cannot have it ends early with a message and the host alive.
#pragma once

#include <cstddef>
#include <string>

#include "YOLExportOptions.h"

// Whether this process can get the memory an export of nFrames transform samples of each of nNodes nodes needs:
// the samples, the model's keys and the file's copy of them, tried by allocating it once and giving it back.
bool YOLPluginAnimationFits(size_t nNodes, size_t nFrames, const COptions &sOptions);

// The message of an export that cannot get that memory: "Error: Not enough memory for N frames of M nodes; ...".
std::string YOLPluginMemoryMessage(size_t nFrames, size_t nNodes);

struct SContent;
// The message of an export that ran out of memory holding nNodes nodes: with the frames of content pContent
// when it exports animation (YOLPluginMemoryMessage), else "Error: Not enough memory for the export of N nodes;
// nothing is written." (without a count when it holds none). pContent may be null.
std::string YOLPluginOutOfMemoryMessage(const SContent *pContent, const COptions &sOptions, size_t nNodes);
