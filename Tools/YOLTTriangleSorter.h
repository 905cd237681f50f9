// Vertex-cache triangle sorter: greedy growth of triangle blocks bounded by a vertex and a triangle count.
#pragma once

#include <cstdint>

// Reorders an indexed triangle list (flag bit 0) into blocks of at most
// nVertexLimit distinct vertices and nTriangleLimit triangles, and (flag bit 1
// clear) renumbers the vertices by first use, permuting pVertexData to match;
// vertices that no index names follow the used ones in their old order.
// Triangles that repeat a vertex are appended after the last block, unchanged
// and in input order. Flags 3 sort the triangles and leave the vertices alone.
// Returns false, changing nothing, for an index at or beyond nVertices or for
// arguments that cannot describe a mesh.
bool YOLTGeometrySort(void *pVertexData, unsigned short *pwIndices, int nStride, int nVertices, int nTriangles,
                      int nVertexLimit, int nTriangleLimit, uint32_t dwFlags);

// The same for 32-bit indices (meshes of more than 65536 vertices).
bool YOLTGeometrySort(void *pVertexData, uint32_t *pnIndices, int nStride, int nVertices, int nTriangles,
                      int nVertexLimit, int nTriangleLimit, uint32_t dwFlags);
