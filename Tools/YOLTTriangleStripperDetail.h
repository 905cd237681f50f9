// Internals of the triangle stripper shared with its tests: the side adjacency and its two builds.
#pragma once

#include <cstdint>
#include <vector>

namespace YOLTTriStripDetail
{
    // Neighbour of each triangle side (3 per triangle, side s from corner s to
    // s + 1), -1 for none: only sides running in opposite directions pair up, each
    // side with the earliest free one, and two triangles pair across one side at
    // most. The hashed build is the one the stripper uses; the scan compares every
    // triangle with all earlier ones, which it must agree with.
    std::vector<int> BuildAdjacencyHashed(const uint16_t *pwIndices, uint32_t nTriangles);
    std::vector<int> BuildAdjacencyScan(const uint16_t *pwIndices, uint32_t nTriangles);
}
