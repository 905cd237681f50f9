// Texture files for the texture loading tests: made by the texture library, rewritten to header versions 1 and 3,
// and read back from GL.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gl_test
{
    // The bytes of a version-2 texture file of the pixel type, made by the texture library from a patterned
    // 8-bit RGBA source: width x height, nMips levels below the top, a cube map of 6 surfaces when bCube.
    std::string MakeYOL(uint32_t nPixelType, unsigned nWidth, unsigned nHeight, unsigned nMips, bool bCube);

    // The same texture under a version-1 (44-byte) or version-3 (32-byte) header.
    std::string RewriteAsVersion1(const std::string &sVersion2);
    std::string RewriteAsVersion3(const std::string &sVersion2);

    uint32_t Word(const std::string &sBytes, size_t nWord);
    void SetWord(std::string &sBytes, size_t nWord, uint32_t nValue);

    // Level nLevel of the texture bound to eTarget (a 2D target or a cube face) as format and type, rows packed.
    std::vector<unsigned char> ReadLevel(GLenum eTarget, int nLevel, GLenum eFormat, GLenum eType);

    // A program on PATH, or empty.
    std::string FindOnPath(const std::string &sProgram);

    // Writes the nWidth x nHeight pixels (FOX colours, rows from the top) as a JPEG of the quality whose end marker
    // (FF D9) is cut off: every scan whole, the file read with a warning. False where it cannot be made.
    bool WriteJPEGWithoutEndMarker(const std::string &sPath, const std::vector<uint32_t> &vPixels, int nWidth,
                                   int nHeight, int nQuality);
}
