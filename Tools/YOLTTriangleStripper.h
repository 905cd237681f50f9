// Triangle stripper: greedy strip growth with undoable trials and randomised improvement passes.
#pragma once

#include <cstdint>

// Finds triangle strips for an indexed triangle list of nTriangles triangles.
// Hands over two blocks of the C allocator: *ppwStrips, all strips one after the
// other (a strip of n triangles takes n + 2 indices), and *ppnStripLengths, the
// triangles of each strip; *pnStripCount is the number of strips. A triangle that
// repeats a vertex is a strip of its own. The result is the same on every run.
// Returns false (outputs null and 0) when the input cannot be read or memory runs out.
bool YOLTTriStrip(uint16_t **ppwStrips, uint32_t **ppnStripLengths, uint32_t *pnStripCount, const uint16_t *pwIndices,
                  uint32_t nTriangles);

// The same for 32-bit indices (meshes of more than 65536 vertices).
bool YOLTTriStrip(uint32_t **ppnStrips, uint32_t **ppnStripLengths, uint32_t *pnStripCount, const uint32_t *pnIndices,
                  uint32_t nTriangles);

// Threads of the stripper (its independent improvement runs); 0, the default: as many as the machine runs at
// once. The strips do not depend on it.
void YOLTTriStripSetThreads(unsigned nThreads);

// Rewrites a triangle list in place in strip order, keeping every triangle's winding.
// Returns false, leaving the list unchanged, when stripping fails.
bool YOLTTriStripList(uint16_t *pwIndices, uint32_t nTriangles);
