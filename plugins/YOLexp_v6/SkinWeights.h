// Skin weights of the older 3ds Max exporter packed into one 32-bit vertex value: the two heaviest
// bones of a vertex with their weights scaled to a byte each ("M1W1M2W2").
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace yolexp
{
    // The largest bone index a packed value holds.
    const int kMaxPackedBone = 255;

    // A vertex's bone assignments: (index in the exporter's bone list, -1 for a bone not in it; weight).
    typedef std::vector<std::pair<int, float>> BoneWeights;

    // None: 0. One: bone << 24 | 0xFF << 16. More: the heaviest A and the heaviest of the others B (the
    // first on a tie), s = (wA + wB) / 255, boneA << 24 | trunc(wA / s + 0.5) << 16 | boneB << 8 |
    // trunc(wB / s + 0.5), both weights 0 when s is 0; the rest is dropped. False, packing 0, when a
    // kept bone is -1 or above kMaxPackedBone.
    bool PackWeights(const BoneWeights &v, uint32_t &nPacked);
} // namespace yolexp
