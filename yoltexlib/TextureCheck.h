// The checks every image operation makes before it touches a texture's data: the header's sizes against
// the 32-bit sizes of the format, the data against the header, and textures without texels.
#pragma once

#include <cstdint>
#include <string>

#include "PixelType.h"

namespace yoltexlib
{

    class CYOLTextureHeader;
    class CYOLTextureData;

    extern const char *const kTextureTooLarge;      // "Texture size exceeds 4 GB."
    extern const char *const kTextureDataTooSmall;  // "Texture data is smaller than its header describes."
    extern const char *const kTextureEmpty;         // "The texture is empty."
    extern const char *const kTextureTooManyLevels; // MIP count beyond the chain of the sides
    // "Power of two dimensions are required when TWIDDLE is enabled."
    extern const char *const kTwiddledNeedsPowersOfTwo;
    extern const char *const kCubeMapNeedsSixFaces; // "A cube map of this format needs 6 faces."

    // Levels below the top of a full chain from uWidth x uHeight: halvings, each side stopping at 1, until
    // both sides are 1 (floor of log2 of the larger side; 0 when both sides are 0).
    unsigned int maxMipCount(unsigned int uWidth, unsigned int uHeight);

    // The header alone, in this order: an unregistered pixel type fails with the registry's message; a side
    // of 2^31 or more fails with kTextureTooLarge; a MIP count beyond maxMipCount with kTextureTooManyLevels;
    // a surface or total size beyond 32 bits (computed in 64 bits) with kTextureTooLarge.
    // Returns the total size in bytes.
    unsigned int checkTextureSize(const CYOLTextureHeader &header);

    // checkTextureSize, then data shorter than the total fails with kTextureDataTooSmall.
    // Returns the total size in bytes; after it, every level of every surface lies inside the data.
    unsigned int checkTexture(const CYOLTextureHeader &header, const CYOLTextureData &data);

    // A texture with a zero side or no surface fails with kTextureEmpty.
    void checkNotEmpty(const CYOLTextureHeader &header);

    // A scratch buffer an operation will allocate must fit the 32-bit sizes: kTextureTooLarge otherwise.
    void checkScratchSize(std::uint64_t uBytes);

    // True for the pixel types that store cube faces in OpenGL's order (+X, -X, +Y, -Y, +Z, -Z): the OpenGL family
    // and ETC. The library's own order is another; encoding and decoding reorder them.
    bool storesOGLFaceOrder(PixelType eType);

    // Why a texture of this header cannot be decoded, as the end of a sentence about its file, or empty when it can:
    // twiddled texels (the header's flag, or a format that is always twiddled) whose sides are not both powers of
    // two ("declares 15 x 16 texels, but YOLTC 4BPP is twiddled and needs sides that are powers of two",
    // kTwiddledNeedsPowersOfTwo); a cube map of a type in OpenGL's face order without exactly six faces
    // (kCubeMapNeedsSixFaces). *ppszMessage, when given, gets the message naming the problem (null when there is
    // none). Sizes are checked by checkTextureSize.
    std::string undecodableReason(const CYOLTextureHeader &header, const char **ppszMessage = nullptr);

} // namespace yoltexlib
