// Test fixtures of the model file tests: a scene that uses every block of the
// format, a deep comparison of scenes, and a flat view of a file's blocks.
#pragma once

#include "YOLTModelMEK.h"

#include <cstdint>
#include <string>
#include <vector>

// Fills an empty model with the full fixture scene and builds its cache.
void BuildFixtureScene(CYOLTModelMEK &sModel);

// Expects every record, array and text of the two scenes to be equal.
void ExpectScenesEqual(const SMEKScene &a, const SMEKScene &b);

// One marker of a file in file order: containers have length 0, so walking
// marker by marker and skipping each length visits every block.
struct SFlatBlock
{
    uint32_t nTag;
    uint32_t nLength;
    size_t nPayload; // offset of the data
};
std::vector<SFlatBlock> FlattenBlocks(const std::vector<unsigned char> &vBytes);

std::vector<unsigned char> ReadBytes(const std::string &sPath);
// A fresh file name in a per-process temporary folder.
std::string TempPath(const std::string &sName);
