// Internals of the triangle sorter shared with its tests: the edge list and its two builds.
#pragma once

#include <utility>
#include <vector>

namespace YOLTGeometrySortDetail
{
    // Distinct unordered vertex pairs that are triangle sides, in order of first
    // appearance: pnEdgeOfSide[3 * t + s] names the edge of side s (corner s to
    // s + 1) of triangle t, pnEdgeCount the triangles on each edge. The table
    // build (sides grouped by their lower vertex) must agree with the scan, the
    // newest-first linear search. The sorter itself numbers edges in its own
    // order: there an edge number only names an edge.
    struct SEdgeList
    {
        std::vector<int> pnEdgeOfSide;
        std::vector<int> pnEdgeCount;
        std::vector<std::pair<int, int>> psEdgeVertices;
    };
    SEdgeList BuildEdgesHashed(const unsigned short *pwIndices, int nTriangles);
    SEdgeList BuildEdgesScan(const unsigned short *pwIndices, int nTriangles);
}
