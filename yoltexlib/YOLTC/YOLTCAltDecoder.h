// Alternative YOLTC decoder (4 bits per texel): group by group, interpolated colours computed once per group.
#pragma once

#include "PixelType.h"
#include "YOLTC/YOLTCBlock.h"

namespace yoltexlib
{

    // The 4x4 texels between the centres of a 2x2 block group (top-left, top-right, bottom-left, bottom-right).
    class YOLTCDecomBlock
    {
    public:
        YOLTCDecomBlock() {}
        void setBlocks(const YOLTCBlock &topLeft, const YOLTCBlock &topRight, const YOLTCBlock &bottomLeft,
                       const YOLTCBlock &bottomRight);
        // Bilinear interpolation of four widened corner colours to 16 texels, texel (x, y) at 4x + y.
        static void interpolate(const Pixel<uint8> corners[4], Pixel<uint8> out[16]);
        // Texel (x, y), 0..3 each, of the central area.
        Pixel<uint8> getPixel(unsigned int x, unsigned int y) const;

    private:
        Pixel<uint8> m_interpA[16];
        Pixel<uint8> m_interpB[16];
        Pixel<uint8> m_colA[4];
        Pixel<uint8> m_colB[4];
        YOLTCBlock m_blocks[4];
    };

    // Decodes a power-of-two level of at least 4 x 4 texels into pDst; returns width x height / 2 (bytes read),
    // 0 for other sizes.
    unsigned int yoltcDecompressQX(unsigned char *pSrc, Pixel<uint8> *pDst, unsigned int uWidth, unsigned int uHeight);

} // namespace yoltexlib
