// Runs every image operation of the texture library on copies of a texture a reader accepted: each one
// either succeeds with data that matches its header or refuses with a message, leaving the copy exactly
// as it was. Anything else stops the fuzzer.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "YOLException.h"
#include "YOLTexture.h"
#include "YOLTextureUtilities.h"

namespace fuzz
{

    // Larger textures are left to the readers: the operations are linear in the texels, not in the input.
    constexpr unsigned int kMaxOperatedBytes = 1u << 18;

    // Equal floats by their bits, so a NaN scale equals itself.
    inline bool sameBits(float a, float b)
    {
        return std::memcmp(&a, &b, sizeof(float)) == 0;
    }

    inline bool sameTexture(const yoltexlib::CYOLTexture &a, const yoltexlib::CYOLTexture &b)
    {
        const yoltexlib::CYOLTextureHeader &x = a.getHeader(), &y = b.getHeader();
        const bool bSameHeader = x.getWidth() == y.getWidth() && x.getHeight() == y.getHeight() &&
                                 x.getMipMapCount() == y.getMipMapCount() && x.getNumSurfaces() == y.getNumSurfaces() &&
                                 x.getPixelType() == y.getPixelType() && x.isTwiddled() == y.isTwiddled() &&
                                 x.isCubeMap() == y.isCubeMap() && x.isBordered() == y.isBordered() &&
                                 x.hasAlpha() == y.hasAlpha() && x.isFlipped() == y.isFlipped() &&
                                 x.hasFalseMips() == y.hasFalseMips() && sameBits(x.getNormalMap(), y.getNormalMap());
        const unsigned int uSize = a.getData().getDataSize();
        return bSameHeader && uSize == b.getData().getDataSize() &&
               (uSize == 0 || std::memcmp(a.getData().getData(), b.getData().getData(), uSize) == 0);
    }

    // Runs op on a copy of the texture and checks what it leaves.
    inline void checkOperation(const yoltexlib::CYOLTexture &texture,
                               const std::function<void(yoltexlib::CYOLTexture &)> &op)
    {
        using namespace yoltexlib;
        CYOLTexture copy = texture;
        try
        {
            op(copy);
        }
        catch (const YOLException &e)
        {
            // The one refusal that changes the texture: it drops the levels of a non-power-of-two texture.
            const bool bDropsLevels =
                std::strcmp(e.what(), "Cannot generate MIP-maps for non-power of two textures.") == 0;
            if (bDropsLevels ? copy.getData().getDataSize() != copy.getHeader().getTotalTextureSize()
                             : !sameTexture(copy, texture))
                __builtin_trap();
            return;
        }
        if (copy.getData().getDataSize() < copy.getHeader().getTotalTextureSize())
            __builtin_trap();
    }

    // Bleeds with the colour of the first texel, in the channel type of the texture's precision.
    inline void bleedWithFirstTexel(yoltexlib::CYOLTexture &t)
    {
        using namespace yoltexlib;
        YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
        CYOLTextureHeader &h = t.getHeader();
        CYOLTextureData &d = t.getData();
        auto first = [&d](auto colour)
        {
            if (d.getDataSize() >= sizeof(colour))
                std::memcpy(&colour, d.getData(), sizeof(colour));
            return colour;
        };
        switch (h.getPrecMode())
        {
            case ePREC_INT8: lib.Bleed<uint8>(h, d, first(Pixel<uint8>())); break;
            case ePREC_INT16: lib.Bleed<uint16>(h, d, first(Pixel<uint16>())); break;
            case ePREC_INT32: lib.Bleed<uint32>(h, d, first(Pixel<uint32>())); break;
            case ePREC_FLOAT32: lib.Bleed<float32>(h, d, first(Pixel<float32>())); break;
        }
    }

    // Every image operation on its own copy of the texture; uSeed picks the filters and sizes.
    inline void fuzzImageOperations(const yoltexlib::CYOLTexture &texture, std::uint8_t uSeed)
    {
        using namespace yoltexlib;
        if (texture.getData().getDataSize() > kMaxOperatedBytes)
            return;
        YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
        const CYOLTextureHeader &header = texture.getHeader();
        const int iSurface = (uSeed & 1) ? -1 : 0;
        const bool bAllLevels = (uSeed & 2) != 0;
        const unsigned int uNewWidth = header.getWidth() / 2 + 1 + (uSeed >> 4);
        const unsigned int uNewHeight = header.getHeight() + 1;
        const unsigned int uFullChain = YOLTextureUtilities::CountMipMaps(header.getWidth(), header.getHeight());
        const std::function<void(CYOLTexture &)> normalMap = [&](CYOLTexture &t)
        { lib.NormalMap(t.getHeader(), t.getData(), 2.0f); };
        const std::function<void(CYOLTexture &)> ops[] = {
            [&](CYOLTexture &t) { lib.FlipVertical(t.getHeader(), t.getData(), iSurface, bAllLevels); },
            [&](CYOLTexture &t) { lib.FlipHorizontal(t.getHeader(), t.getData(), iSurface, bAllLevels); },
            [&](CYOLTexture &t) { lib.RotateClockwise(t.getHeader(), t.getData(), iSurface, bAllLevels); },
            [&](CYOLTexture &t) { lib.RotateAntiClockwise(t.getHeader(), t.getData(), iSurface, bAllLevels); },
            [&](CYOLTexture &t) { lib.ColourMipmaps(t.getHeader(), t.getData(), 1); },
            [&](CYOLTexture &t) { lib.RegenerateMIPMaps(t.getHeader(), t.getData(), uFullChain, uSeed % 3); },
            [&](CYOLTexture &t)
            { lib.RegenerateMIPMaps(t.getHeader(), t.getData(), t.getHeader().getMipMapCount() + 1, 0); },
            [&](CYOLTexture &t) { lib.Resize(t.getHeader(), t.getData(), uNewWidth, uNewHeight, uSeed % 3); },
            [&](CYOLTexture &t) { lib.Border(t.getHeader(), t.getData(), (uSeed & 4) ? 8 : 4); },
            [&](CYOLTexture &t) { bleedWithFirstTexel(t); },
            normalMap,
            [&](CYOLTexture &t) { lib.preMultiplyAlpha(t.getHeader(), t.getData()); },
            [&](CYOLTexture &t) { lib.scanForAlpha(t.getHeader(), t.getData()); },
            [&](CYOLTexture &t) { t.getData().ClearChannel(t.getHeader(), uSeed % 4); },
            [&](CYOLTexture &t)
            {
                const CYOLTextureData source = t.getData();
                t.getData().maxRGBToAlpha(0, t.getHeader(), source);
            },
            [&](CYOLTexture &t)
            {
                CYOLTextureHeader outHeader = t.getHeader();
                outHeader.setPixelType(ePT_A8R8G8B8);
                CYOLTextureData outData;
                lib.CompressYOL(t.getHeader(), t.getData(), outHeader, outData, 0);
            },
        };
        for (const auto &op : ops)
            checkOperation(texture, op);

        // Normal maps are made from float heights: a working texture of another precision is converted first.
        if (header.isStandardPixelType() && header.getPrecMode() != ePREC_FLOAT32)
        {
            CYOLTexture heights = texture;
            try
            {
                heights.getData().convertToPrecMode(ePREC_FLOAT32, heights.getHeader());
            }
            catch (const YOLException &)
            {
                return;
            }
            checkOperation(heights, normalMap);
        }
    }

} // namespace fuzz
