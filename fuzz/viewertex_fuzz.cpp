// Fuzz target of the viewer's texture loader without a GL context: the checks of a texture file image, then the
// software decode of every level of every surface of an accepted YOLTC or ETC1 texture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "YOLTTextureCheck.h"
#include "YOLTTextureDecode.h"

namespace
{
    // Sides beyond this are refused, as a small GL limit would, to keep each run short.
    const uint32_t c_nMaxSide = 512;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    YOLTViewerTex::STextureLayout layout;
    if (YOLTViewerTex::CheckTexture(pData, nSize, c_nMaxSide, &layout) != YOLTViewerTex::ECheck::OK)
        return 0;
    const bool bETC = YOLTViewerTex::IsETC(layout.nPixelType);
    if (!bETC && !YOLTViewerTex::IsYOLTC(layout.nPixelType))
        return 0;
    std::vector<unsigned char> vOut;
    for (uint32_t s = 0; s < layout.nSurfaces; ++s)
        for (const YOLTViewerTex::SLevel &level : layout.vLevels)
        {
            const uint8_t *pLevel = pData + layout.nHeaderSize + s * layout.nSurfaceSize + level.nOffset;
            vOut.assign(size_t(level.nWidth) * level.nHeight * 4, 0);
            if (bETC)
                YOLTDecompressETC(pLevel, level.nWidth, level.nHeight, vOut.data(), 0);
            else
                YOLTDecompressYOLTC(pLevel, YOLTViewerTex::IsYOLTC2(layout.nPixelType), int(level.nWidth),
                                    int(level.nHeight), vOut.data());
        }
    return 0;
}
