// The 64-bit FNV-1a hash of byte blocks (Fowler, Noll and Vo), and XXH64 (Collet) for large ones: fingerprints that
// tell whether bytes are the ones recorded, not a protection against someone who makes bytes to match them.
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

namespace yolt_xxh64
{
    constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full,
                            kPrime3 = 0x165667B19E3779F9ull, kPrime4 = 0x85EBCA77C2B2AE63ull,
                            kPrime5 = 0x27D4EB2F165667C5ull;

    inline std::uint64_t Rotate(std::uint64_t x, int n)
    {
        return (x << n) | (x >> (64 - n));
    }

    // Little-endian words, at any alignment.
    inline std::uint64_t Read64(const unsigned char *p)
    {
        std::uint64_t x = 0;
        for (int i = 7; i >= 0; --i)
            x = (x << 8) | p[i];
        return x;
    }

    inline std::uint64_t Read32(const unsigned char *p)
    {
        return std::uint64_t(p[0]) | std::uint64_t(p[1]) << 8 | std::uint64_t(p[2]) << 16 | std::uint64_t(p[3]) << 24;
    }

    inline std::uint64_t Round(std::uint64_t acc, std::uint64_t input)
    {
        return Rotate(acc + input * kPrime2, 31) * kPrime1;
    }

    inline std::uint64_t Merge(std::uint64_t acc, std::uint64_t lane)
    {
        return (acc ^ Round(0, lane)) * kPrime1 + kPrime4;
    }
} // namespace yolt_xxh64

// The XXH64 hash of n bytes at p with a seed: four lanes of 8-byte words, so that it runs at memory speed.
inline std::uint64_t YOLTXxh64(const void *p, std::size_t n, std::uint64_t seed = 0)
{
    using namespace yolt_xxh64;
    const unsigned char *c = static_cast<const unsigned char *>(p);
    const unsigned char *const end = c + n;
    std::uint64_t hash;
    if (n >= 32)
    {
        std::uint64_t v1 = seed + kPrime1 + kPrime2, v2 = seed + kPrime2, v3 = seed, v4 = seed - kPrime1;
        for (; end - c >= 32; c += 32)
        {
            v1 = Round(v1, Read64(c));
            v2 = Round(v2, Read64(c + 8));
            v3 = Round(v3, Read64(c + 16));
            v4 = Round(v4, Read64(c + 24));
        }
        hash = Rotate(v1, 1) + Rotate(v2, 7) + Rotate(v3, 12) + Rotate(v4, 18);
        hash = Merge(Merge(Merge(Merge(hash, v1), v2), v3), v4);
    }
    else
        hash = seed + kPrime5;
    hash += n;
    for (; end - c >= 8; c += 8)
        hash = Rotate(hash ^ Round(0, Read64(c)), 27) * kPrime1 + kPrime4;
    if (end - c >= 4)
    {
        hash = Rotate(hash ^ Read32(c) * kPrime1, 23) * kPrime2 + kPrime3;
        c += 4;
    }
    for (; c < end; ++c)
        hash = Rotate(hash ^ *c * kPrime5, 11) * kPrime1;
    hash = (hash ^ (hash >> 33)) * kPrime2;
    hash = (hash ^ (hash >> 29)) * kPrime3;
    return hash ^ (hash >> 32);
}
