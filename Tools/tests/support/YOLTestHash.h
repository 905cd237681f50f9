// 64-bit FNV-1a hash of byte blocks, for checks that a result is byte for byte the recorded one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace yol_test
{
    constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;

    // Hash of n bytes at p, continuing from `hash` (the offset basis for a new hash).
    inline std::uint64_t Fnv1a64(const void *p, std::size_t n, std::uint64_t hash = kFnvOffset)
    {
        const unsigned char *c = static_cast<const unsigned char *>(p);
        for (std::size_t i = 0; i < n; ++i)
        {
            hash ^= c[i];
            hash *= 1099511628211ull;
        }
        return hash;
    }

    // Sixteen lower-case hexadecimal digits.
    inline std::string HashText(std::uint64_t hash)
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return text;
    }
} // namespace yol_test
