// Checks of a texture file image before the loader makes any GL call.
#include "YOLTTextureCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "TextureCheck.h"
#include "YOLException.h"
#include "YOLTBytes.h"
#include "YOLTFormat.h"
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
        // Type 20 is absent because CheckTexture refuses it earlier with a message of its own.
        // Every type that IsYOLTC or IsETC names must also be listed here, or it is refused before
        // its own size rules are reached.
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
        // The two older headers begin with their own size, the third with its magic. The 0 for
        // anything else makes CheckTexture refuse the image before it parses further.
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
        // Sides of 1, 2 and 3 pass because they occur at the small end of a MIP chain. A side of
        // 12 passes, but its next level, 6, does not.
        return n < 4 || n % 4 == 0;
    }

    std::string Sides(uint32_t w, uint32_t h)
    {
        return std::to_string(w) + " x " + std::to_string(h) + " texels";
    }

    std::string CutShort(uint64_t nEnd, uint64_t nNeeded)
    {
        return "is cut short: it ends at byte " + std::to_string(nEnd) + " where " + std::to_string(nNeeded) +
               " were needed";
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
        // These types are a subset of those IsYOLTC accepts.
        return n == 12 || n == 24;
    }

    bool IsETC(uint32_t n)
    {
        return n == 54;
    }

    const char *CheckMessage(ECheck eCheck)
    {
        // NotAYOL and Corrupt leave the switch and share the final text, as would a value without
        // a case. The finer cause is found only in CheckTexture's *pReason.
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

    // Checks run from the first word to the total size, each relying on the ones before, and the
    // first failure decides the result. *pLayout is written only on OK and *pReason only on a
    // refusal; either pointer may be null.
    ECheck CheckTexture(const void *pImage, uint64_t nBytes, uint32_t nMaxSide, STextureLayout *pLayout,
                        std::string *pReason)
    {
        const auto refuse = [pReason](ECheck eCheck, const std::string &sReason)
        {
            if (pReason)
                *pReason = sReason;
            return eCheck;
        };
        const unsigned char *p = static_cast<const unsigned char *>(pImage);
        // The first word can be read only once four bytes are known to exist. A null image is
        // reported as ending at byte 0.
        if (!p || nBytes < 4)
            return refuse(ECheck::NotAYOL, CutShort(p ? nBytes : 0, 4));
        const uint32_t nHeaderSize = HeaderSize(YOLTLoadLE32(p));
        if (nHeaderSize == 0)
            return refuse(ECheck::NotAYOL, "does not begin with a YOL header: its first word is " +
                                               std::string(CYOLTFormat("0x%X", YOLTLoadLE32(p)).c_str()));
        // InitFromPointer gets no length, so the whole header must be present before it runs.
        if (nBytes < nHeaderSize)
            return refuse(ECheck::NotAYOL, CutShort(nBytes, nHeaderSize));

        // Results gather in a local, so a refusal further down leaves the caller's layout
        // untouched.
        STextureLayout layout;
        CYOLTextureHeader header;
        try
        {
            header.InitFromPointer(p);
        }
        catch (const yoltexlib::YOLException &)
        {
            return refuse(ECheck::NotAYOL, "lacks the mark \"YOL!\" at byte 44");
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
        // The mask is word 10, bytes 40 to 43, which is the last word of a 44-byte header and so
        // present in both older forms. A version 3 header has only 32 bytes, so the library is
        // asked instead.
        layout.bAlpha = layout.nVersion == 3 ? header.hasAlpha() : YOLTLoadLE32(p + 4 * c_nWordAlphaMask) != 0;

        // This comes before the pixel type tests, so a twiddled texture of type 20 is reported as
        // twiddled.
        if (layout.bTwiddled && !IsYOLTC(layout.nPixelType))
            return refuse(ECheck::Twiddled, "is twiddled, which only a YOLTC texture may be");
        if (layout.nPixelType == 20)
            return refuse(ECheck::PixelType555, "has the pixel type 20 (OGL RGB 555), which is not uploaded");
        if (!IsAccepted(layout.nPixelType))
            return refuse(ECheck::PixelTypeUnknown, "has the pixel type " + std::to_string(int32_t(layout.nPixelType)) +
                                                        ", which is not uploaded");

        // Sides, levels, surfaces.
        const uint32_t w = layout.nWidth, h = layout.nHeight;
        // Zero sides are refused first, so the level computations below start from at least 1 x 1.
        if (w < 1 || h < 1)
            return refuse(ECheck::Corrupt, "declares " + Sides(w, h));
        if (w > nMaxSide || h > nMaxSide)
            return refuse(ECheck::Corrupt,
                          "declares " + Sides(w, h) + "; OpenGL takes at most " + std::to_string(nMaxSide) + " a side");
        if (layout.nMipMaps > yoltexlib::maxMipCount(w, h))
            return refuse(ECheck::Corrupt, "declares " + std::to_string(layout.nMipMaps) + " MIP levels; " +
                                               Sides(w, h) + " have at most " +
                                               std::to_string(yoltexlib::maxMipCount(w, h)));
        // A cube map needs exactly 6 surfaces and anything else exactly 1. The first test catches
        // a cube map with 5 and a plain texture with 6; the second catches a plain texture with 3.
        if (layout.bCubeMap != (layout.nSurfaces == c_nCubeSurfaces) || (!layout.bCubeMap && layout.nSurfaces != 1))
            return refuse(ECheck::Corrupt,
                          layout.bCubeMap
                              ? "is a cube map whose surface count is " + std::to_string(layout.nSurfaces) + ", not 6"
                              : "declares " + std::to_string(layout.nSurfaces) + " surfaces without being a cube map");
        // Testing the top level is enough, since halving a power of two gives a power of two down
        // to 1.
        if (IsYOLTC(layout.nPixelType) &&
            (!YOLTextureUtilities::isPowerOfTwo(w) || !YOLTextureUtilities::isPowerOfTwo(h)))
            return refuse(ECheck::Corrupt, "declares " + Sides(w, h) + " of YOLTC: its sides are powers of two");

        // The library's sizes: each level's offset is the size of the levels above it.
        const YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
        const yoltexlib::PixelType eType = header.getPixelType();
        try
        {
            uint64_t nOffset = 0;
            // nMipMaps counts the levels below the top one, so the loop runs once more than that;
            // 0 still records the full-size level.
            for (uint32_t i = 0; i <= layout.nMipMaps; ++i)
            {
                // The shorter side reaches 0 first and is held at 1: 8 x 2 gives 4 x 1, 2 x 1 and
                // 1 x 1.
                const uint32_t lw = std::max(w >> i, 1u), lh = std::max(h >> i, 1u);
                if (IsETC(layout.nPixelType) && (!ETCSide(lw) || !ETCSide(lh)))
                    return refuse(ECheck::Corrupt,
                                  "has a level of " + Sides(lw, lh) + " of ETC: its sides are multiples of 4");
                // The size returned for level i includes the levels above it. If the calls gave
                // 32, 40 and 42, the levels would start at 0, 32 and 40 with sizes 32, 8 and 2,
                // and the surface size would be 42.
                const uint64_t nEnd = lib.SurfaceSize(int(w), int(h), int(i), eType);
                // The sizes are unsigned, so a shrinking total would wrap to a huge level size in
                // the subtraction below.
                if (nEnd < nOffset)
                    return refuse(ECheck::Corrupt, "has levels that cannot be laid out");
                layout.vLevels.push_back(SLevel{lw, lh, nOffset, nEnd - nOffset});
                nOffset = nEnd;
            }
            layout.nSurfaceSize = nOffset;
        }
        catch (const yoltexlib::YOLException &)
        {
            return refuse(ECheck::Corrupt, "declares " + Sides(w, h) + ", more than the 4 GB a texture can hold");
        }
        // The surfaces follow the header in the file, each with its full MIP chain. Six surfaces
        // of 42 bytes after a 52-byte header need 52 + 252 = 304 bytes. Extra bytes at the end are
        // accepted.
        const uint64_t nNeeded = nHeaderSize + layout.nSurfaces * layout.nSurfaceSize;
        if (nNeeded > nBytes)
            return refuse(ECheck::Corrupt, CutShort(nBytes, nNeeded));

        // The header handed back: a current header with the magic and the surface count used.
        header.writeToPointer(layout.acHeader52);
        // These are words 11 and 12, at bytes 44 and 48, which a 44-byte source header does not
        // contain. They must be stored after writeToPointer, which would otherwise overwrite them.
        YOLTStoreLE32(layout.acHeader52 + 4 * c_nWordMagic, c_nMagicV2);
        YOLTStoreLE32(layout.acHeader52 + 4 * c_nWordSurfaces, layout.nSurfaces);
        // The flags are taken from the rewritten header, so they have the same form whichever
        // version the file used.
        layout.nFlags = YOLTLoadLE32(layout.acHeader52 + 4 * c_nWordFlags);
        if (pLayout)
            *pLayout = std::move(layout);
        return ECheck::OK;
    }
}
