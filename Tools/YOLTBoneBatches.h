// Bone batches: splits a skinned mesh into batches of a bounded bone palette (greedy set merging).
#pragma once

// The result record CYOLTBoneBatches and its operation Create are declared with
// the mesh records; the bone batcher defines Create.
//
// Create(&nNewVertices, &pNewVertices, pwIndices, nVertices, pVertices, nStride,
//        nWeightOffset, eWeightType, nIndexOffset, eIndexType,
//        nTriangles, nBatchBoneMax, nBonesPerVertex)
//   0: the index list is rewritten batch by batch, the tables are filled and the
//      new vertex block (C allocator) belongs to the caller;
//   1: bad arguments, bones per vertex outside 1 to 4, an index past the vertex
//      count, a triangle needing more bones than the limit, or a negative bone;
//   2: the result would need more than 65535 vertices.
// On 1 and 2 the caller's index list is unchanged, the tables are cleared (null
// arrays, zero counts) and the new vertex count and block are 0 and null.
#include "YOLTModelMEK.h"

// The most bones one triangle needs (the bones of non-zero weight of its corners, each counted once), with the
// layout and triangles Create takes: a bone limit below it makes Create fail. -1 where Create would fail for another
// reason (arguments it refuses, a negative bone).
int YOLTBoneBatchesMostTriangleBones(const uint16_t *pwIndices, int nVertices, const unsigned char *pVertexData,
                                     int nStride, int nWeightOffset, EYOLTDataType eWeightType, int nIndexOffset,
                                     EYOLTDataType eIndexType, int nTriangles, int nBonesPerVertex);
