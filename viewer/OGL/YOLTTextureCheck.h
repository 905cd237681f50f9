// The texture loader's checks of a texture file image before any GL call: the header parsed by the texture
// library (versions 1 to 3), the pixel type, the sides, the MIP count, the surfaces and the bytes present, with the
// library's surface and level sizes. A pure function: the fuzz target runs it without a context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace YOLTViewerTex
{
    // Largest side accepted when no GL limit is given.
    constexpr uint32_t kMaxSideWithoutContext = 16384;

    // The levels of a surface that are uploaded, with their place in it.
    struct SLevel
    {
        uint32_t nWidth, nHeight;
        uint64_t nOffset; // from the start of the surface
        uint64_t nBytes;
    };

    // What the loader uploads, as the checks found it.
    struct STextureLayout
    {
        unsigned nVersion = 0;    // header version 1, 2 or 3
        uint32_t nHeaderSize = 0; // 44, 52 or 32 bytes
        uint32_t nPixelType = 0;
        uint32_t nWidth = 0, nHeight = 0;
        uint32_t nMipMaps = 0; // levels below the top
        uint32_t nSurfaces = 0;
        bool bCubeMap = false, bTwiddled = false, bAlpha = false;
        uint32_t nFlags = 0;       // the pixel-format flags word: type, 0x100 MIP-mapped, 0x200 twiddled, 0x1000 cube
        uint64_t nSurfaceSize = 0; // bytes of one surface with its levels
        std::vector<SLevel> vLevels;
        unsigned char acHeader52[52] = {}; // the header as a current (52-byte) header, magic and surface count set
    };

    enum class ECheck
    {
        OK,
        NotAYOL,          // header size or magic not of a texture file, or a header the library refuses
        Twiddled,         // twiddled and not YOLTC
        PixelType555,     // type 20
        PixelTypeUnknown, // any other type the loader does not take
        Corrupt           // sides, MIP count, surfaces, sizes or bytes present do not fit
    };

    // Checks nBytes of a texture file image (header, then the texel data unless bSeparateTexels, when nBytes counts
    // the header plus the bytes of the separate texel data). With 64-bit arithmetic: sides 1 to nMaxSide, MIP count
    // at most log2 of the larger side, the cube flag exactly with 6 surfaces (else 1), header + surfaces x surface
    // size within nBytes, YOLTC sides powers of two, ETC sides of every level multiples of 4 or below 4. Fills
    // *pLayout when it returns OK; else *pReason (when given) ends a sentence about the file: "declares 0 x 0
    // texels", "is cut short: it ends at byte 40 where 52 were needed", ...
    ECheck CheckTexture(const void *pImage, uint64_t nBytes, uint32_t nMaxSide, STextureLayout *pLayout,
                        std::string *pReason = nullptr);

    // The debug line of a refusal ("YOLTTextureLoadPartialFromPointer failed: ...\n"); empty for OK.
    const char *CheckMessage(ECheck eCheck);

    // Pixel types: YOLTC (12, 13, 24, 25), 2 bpp YOLTC (12, 24), ETC1 (54).
    bool IsYOLTC(uint32_t nPixelType);
    bool IsYOLTC2(uint32_t nPixelType);
    bool IsETC(uint32_t nPixelType);
}
