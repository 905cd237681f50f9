// The 64-bit FNV-1a hash of byte blocks (Fowler, Noll and Vo): a fingerprint that tells whether bytes are the
// ones recorded, not a protection against someone who makes bytes to match it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The offset basis: the hash of no bytes, and the start of a new hash.
constexpr std::uint64_t kYOLTFnvOffset = 14695981039346656037ull;

// The hash of n bytes at p, continuing from `hash`.
inline std::uint64_t YOLTFnv1a64(const void *p, std::size_t n, std::uint64_t hash = kYOLTFnvOffset)
{
    const unsigned char *c = static_cast<const unsigned char *>(p);
    for (std::size_t i = 0; i < n; ++i)
    {
        hash ^= c[i];
        hash *= 1099511628211ull; // the 64-bit FNV prime
    }
    return hash;
}

// Sixteen lower-case hexadecimal digits.
inline std::string YOLTHashText(std::uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
