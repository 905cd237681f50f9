// 64-bit FNV-1a hash of byte blocks, for checks that a result is byte for byte the recorded one.
#pragma once

#include "YOLTHash.h"

namespace yol_test
{
    constexpr std::uint64_t kFnvOffset = kYOLTFnvOffset;

    // Hash of n bytes at p, continuing from `hash` (the offset basis for a new hash).
    inline std::uint64_t Fnv1a64(const void *p, std::size_t n, std::uint64_t hash = kFnvOffset)
    {
        return YOLTFnv1a64(p, n, hash);
    }

    // Sixteen lower-case hexadecimal digits.
    inline std::string HashText(std::uint64_t hash)
    {
        return YOLTHashText(hash);
    }
} // namespace yol_test
