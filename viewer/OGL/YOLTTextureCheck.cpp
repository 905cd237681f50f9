// Checks of a texture file image before the loader makes any GL call.
#include "YOLTTextureCheck.h"

#include <algorithm>
#include <cstring>

#include "TextureCheck.h"
#include "YOLException.h"
#include "YOLTBytes.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace
{
    using yoltexlib::CYOLTextureHeader;
    using yoltexlib::YOLTextureUtilities;

    const uint32_t c_nMagicV3 = 0x034C4F59u; // "YOL" then 3
    const uint32_t c_nMagicV2 = 0x214C4F59u; // "YOL!"
    const uint32_t c_nCubeSurfaces = 6;

    // Word offsets of the current (52-byte) header.
    const size_t c_nWordFlags = 4, c_nWordAlphaMask = 10, c_nWordMagic = 11, c_nWordSurfaces = 12;

    // Pixel types the loader takes.
    bool IsAccepted(uint32_t n)
    {
        switch (n)
        {
            case 12:
            case 13:
            case 16:
            case 17:
            case 18:
            case 19:
            case 21:
            case 22:
            case 23:
            case 24:
            case 25:
            case 54: return true;
            default: return false;
        }
    }

    // Header size told by the first word; 0 when it is none of the three versions.
    uint32_t HeaderSize(uint32_t nWord0)
    {
        switch (nWord0)
        {
            case 44: return 44;
            case 52: return 52;
            case c_nMagicV3: return 32;
            default: return 0;
        }
    }

    bool ETCSide(uint32_t n)
    {
        return n < 4 || n % 4 == 0;
    }
}

namespace YOLTViewerTex
{
    bool IsYOLTC(uint32_t n)
    {
        return n == 12 || n == 13 || n == 24 || n == 25;
    }

    bool IsYOLTC2(uint32_t n)
    {
        return n == 12 || n == 24;
    }

    bool IsETC(uint32_t n)
    {
        return n == 54;
    }

    const char *CheckMessage(ECheck eCheck)
    {
        switch (eCheck)
        {
            case ECheck::OK: return "";
            case ECheck::Twiddled: return "YOLTTextureLoadPartialFromPointer failed: texture should be untwiddled.\n";
            case ECheck::PixelType555:
                return "YOLTTextureLoadPartialFromPointer failed: pixel type OGL_RGB_555 not supported.\n";
            case ECheck::PixelTypeUnknown:
                return "YOLTTextureLoadPartialFromPointer failed: pixel type not supported.\n";
            case ECheck::NotAYOL:
            case ECheck::Corrupt: break;
        }
        return "YOLTTextureLoadPartialFromPointer failed: not a valid yol.\n";
    }

    ECheck CheckTexture(const void *pImage, uint64_t nBytes, uint32_t nMaxSide, STextureLayout *pLayout)
    {
        const unsigned char *p = static_cast<const unsigned char *>(pImage);
        if (!p || nBytes < 4)
            return ECheck::NotAYOL;
        const uint32_t nHeaderSize = HeaderSize(YOLTLoadLE32(p));
        if (nHeaderSize == 0 || nBytes < nHeaderSize)
            return ECheck::NotAYOL;

        STextureLayout layout;
        CYOLTextureHeader header;
        try
        {
            header.InitFromPointer(p);
        }
        catch (const yoltexlib::YOLException &)
        {
            return ECheck::NotAYOL;
        }
        layout.nVersion = header.getOriginalVersionNumber();
        layout.nHeaderSize = nHeaderSize;
        layout.nPixelType = uint32_t(header.getPixelType());
        layout.nWidth = header.getWidth();
        layout.nHeight = header.getHeight();
        layout.nMipMaps = header.getMipMapCount();
        layout.nSurfaces = header.getNumSurfaces();
        layout.bCubeMap = header.isCubeMap();
        layout.bTwiddled = header.isTwiddled();
        layout.bAlpha = layout.nVersion == 3 ? header.hasAlpha() : YOLTLoadLE32(p + 4 * c_nWordAlphaMask) != 0;

        if (layout.bTwiddled && !IsYOLTC(layout.nPixelType))
            return ECheck::Twiddled;
        if (layout.nPixelType == 20)
            return ECheck::PixelType555;
        if (!IsAccepted(layout.nPixelType))
            return ECheck::PixelTypeUnknown;

        // Sides, levels, surfaces.
        const uint32_t w = layout.nWidth, h = layout.nHeight;
        if (w < 1 || h < 1 || w > nMaxSide || h > nMaxSide)
            return ECheck::Corrupt;
        if (layout.nMipMaps > yoltexlib::maxMipCount(w, h))
            return ECheck::Corrupt;
        if (layout.bCubeMap != (layout.nSurfaces == c_nCubeSurfaces) || (!layout.bCubeMap && layout.nSurfaces != 1))
            return ECheck::Corrupt;
        if (IsYOLTC(layout.nPixelType) &&
            (!YOLTextureUtilities::isPowerOfTwo(w) || !YOLTextureUtilities::isPowerOfTwo(h)))
            return ECheck::Corrupt;

        // The library's sizes: each level's offset is the size of the levels above it.
        const YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
        const yoltexlib::PixelType eType = header.getPixelType();
        try
        {
            uint64_t nOffset = 0;
            for (uint32_t i = 0; i <= layout.nMipMaps; ++i)
            {
                const uint32_t lw = std::max(w >> i, 1u), lh = std::max(h >> i, 1u);
                if (IsETC(layout.nPixelType) && (!ETCSide(lw) || !ETCSide(lh)))
                    return ECheck::Corrupt;
                const uint64_t nEnd = lib.SurfaceSize(int(w), int(h), int(i), eType);
                if (nEnd < nOffset)
                    return ECheck::Corrupt;
                layout.vLevels.push_back(SLevel{lw, lh, nOffset, nEnd - nOffset});
                nOffset = nEnd;
            }
            layout.nSurfaceSize = nOffset;
        }
        catch (const yoltexlib::YOLException &)
        {
            return ECheck::Corrupt;
        }
        if (nHeaderSize + layout.nSurfaces * layout.nSurfaceSize > nBytes)
            return ECheck::Corrupt;

        // The header handed back: a current header with the magic and the surface count used.
        header.writeToPointer(layout.acHeader52);
        YOLTStoreLE32(layout.acHeader52 + 4 * c_nWordMagic, c_nMagicV2);
        YOLTStoreLE32(layout.acHeader52 + 4 * c_nWordSurfaces, layout.nSurfaces);
        layout.nFlags = YOLTLoadLE32(layout.acHeader52 + 4 * c_nWordFlags);
        if (pLayout)
            *pLayout = std::move(layout);
        return ECheck::OK;
    }
}
