// Test oracle support: the value of one component of a binding for one random input, which the
// native and the source evaluator both take by binding type, index and sub-index.
#pragma once

#include <cstdint>

namespace xvu_test
{
    // Binding types the evaluators name (the compiler's numbering).
    enum EEvalBinding
    {
        eEvalVertexAttrib = 2,
        eEvalVertexPosition = 3,
        eEvalSpecialFog = 31,
        eEvalClipplane = 32,
        eEvalClipFront = 33,
        eEvalClipBack = 34,
        eEvalModelviewRow0 = 37,
        eEvalMVPRow0 = 45,
        eEvalConstant = 63,
        eEvalOutputPosition = 66,
        eEvalOutputColor = 67,
        eEvalOutputFogcoord = 68,
        eEvalOutputTexcoord = 69,
    };

    inline uint64_t SplitMix64(uint64_t x)
    {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    // A value in [-2, 2) on a grid of 2^-20, so that it is exact as a float and as a double.
    inline float BindingValue(uint64_t uSeed, int nInput, int nType, int nIndex, int nSubIndex, int nComponent)
    {
        uint64_t h = SplitMix64(uSeed ^ uint64_t(nInput));
        h = SplitMix64(h ^ (uint64_t(uint32_t(nType)) << 32 | uint32_t(nIndex)));
        h = SplitMix64(h ^ (uint64_t(uint32_t(nSubIndex)) << 32 | uint32_t(nComponent)));
        constexpr int64_t kGrid = 1 << 20;
        return float(int64_t(h % uint64_t(4 * kGrid)) - 2 * kGrid) / float(kGrid);
    }
} // namespace xvu_test
