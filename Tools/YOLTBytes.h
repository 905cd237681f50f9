// Little-endian byte access: values stored lowest byte first, read and written the same way on every host.
// The one place where the libraries spell it out; their own helpers forward here.
#pragma once

#include <cstdint>

// The nBytes (0 to 8) bytes at p as one value, lowest byte first.
inline uint64_t YOLTLoadLE(const unsigned char *p, int nBytes)
{
    uint64_t n = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        n = (n << 8) | p[i];
    return n;
}

// The low nBytes (0 to 8) bytes of n at p, lowest byte first.
inline void YOLTStoreLE(unsigned char *p, uint64_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        p[i] = static_cast<unsigned char>(n >> (8 * i));
}

inline uint16_t YOLTLoadLE16(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t YOLTLoadLE32(const unsigned char *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void YOLTStoreLE16(unsigned char *p, uint16_t n)
{
    YOLTStoreLE(p, n, 2);
}

inline void YOLTStoreLE32(unsigned char *p, uint32_t n)
{
    YOLTStoreLE(p, n, 4);
}
