// The display layout: where a level of a surface lies in the texture tool's 8-bit RGBA display buffers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yoltexlib
{
    class CYOLTextureHeader;
}

namespace texturetool
{

    // A display buffer holds 8-bit RGBA texels (bytes R, G, B, A), surface after surface, each surface's levels
    // 0 to the header's MIP count from the top down, level L of a W by H texture being max(1, W >> L) by
    // max(1, H >> L) texels. The layout depends on the header's width, height, MIP count and surface count
    // only, never on its pixel type: the library's block-based sizes do not describe these buffers.
    const unsigned int kDisplayTexelBytes = 4;

    // max(1, side >> level); 1 for levels of 32 and above.
    unsigned int displayLevelSide(unsigned int side, unsigned int level);

    // Surfaces in the layout: the header's count, 0 counting as 1.
    unsigned int displaySurfaces(const yoltexlib::CYOLTextureHeader &header);

    // Texels of one surface with all its levels, and of the whole buffer.
    std::uint64_t displaySurfaceTexels(const yoltexlib::CYOLTextureHeader &header);
    std::uint64_t displayTextureTexels(const yoltexlib::CYOLTextureHeader &header);

    // One level of one surface: its first texel's index in the buffer and its size in texels.
    struct DisplayLevel
    {
        std::size_t offset = 0; // texels from the start of the buffer
        unsigned int width = 0;
        unsigned int height = 0;

        std::size_t texels() const { return std::size_t(width) * height; }
        std::size_t byteOffset() const { return offset * kDisplayTexelBytes; }
    };

    // Locates level `level` of surface `surface` of the texture `header` describes, in a buffer of
    // `bufferBytes` bytes. Returns false, leaving `out` unchanged, when the header has no such surface or level
    // or when the level does not lie wholly inside the buffer; a true result may be read without further checks.
    bool findDisplayLevel(const yoltexlib::CYOLTextureHeader &header, unsigned int surface, unsigned int level,
                          std::size_t bufferBytes, DisplayLevel &out);

} // namespace texturetool
