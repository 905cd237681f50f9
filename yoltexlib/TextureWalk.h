// Shared walks of the image operations over a texture's surfaces and MIP levels, with the checks
// that keep them inside the texture's buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "ImageOps.h"
#include "TextureCheck.h"
#include "YOLException.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    const char *const kNoSuchSurface = "The requested surface does not exist.";

    // Writes the message to the library log, then throws it.
    [[noreturn]] inline void logAndThrow(const char *pszMessage)
    {
        YOLTextureUtilities::getPointer()->log("%s", pszMessage);
        throw YOLException(pszMessage);
    }

    // Next MIP level side of a working-pixel texture: halved, stopping at 1 (0 stays 0).
    inline unsigned int halveSide(unsigned int u)
    {
        return u > 1 ? u / 2 : u;
    }

    // Bytes of the largest scratch image the MIP builders make while building levels 1 to uCount: a one-wide
    // or one-high level doubled to two columns or rows.
    inline std::uint64_t doubledLineBytes(unsigned int w, unsigned int h, unsigned int uCount, std::size_t texelSize)
    {
        std::uint64_t texels = 0;
        for (unsigned int j = 0; j < uCount; ++j)
        {
            if (w == 1 || h == 1)
                texels = std::max<std::uint64_t>(texels, std::uint64_t(2) * std::max(w, h));
            w = halveSide(w);
            h = halveSide(h);
        }
        return texels * texelSize;
    }

    // Calls f(Pixel<T>* level, width, height, levelIndex) for the selected surfaces (iSurface < 0:
    // all) and levels (level 0 only, or all) of a texture of a standard working type. The message is
    // logged and thrown for any other pixel type.
    template<typename F>
    void walkLevels(const CYOLTextureHeader &header, CYOLTextureData &data, int iSurface, bool bAllLevels,
                    const char *pszNonStandard, F &&f)
    {
        if (!YOLTextureUtilities::isStandardPixelType(header.getPixelType()))
            logAndThrow(pszNonStandard);
        checkTexture(header, data);
        const unsigned int surfaces = header.getNumSurfaces();
        if (iSurface >= 0 && static_cast<unsigned int>(iSurface) >= surfaces)
            throw YOLException(kNoSuchSurface);
        const std::size_t surfaceSize = header.getSurfaceSize();
        const unsigned int first = iSurface < 0 ? 0 : static_cast<unsigned int>(iSurface);
        const unsigned int end = iSurface < 0 ? surfaces : first + 1;
        const unsigned int levels = bAllLevels ? header.getMipMapCount() + 1 : 1;
        withChannelType(header.getPrecMode(),
                        [&](auto *tag)
                        {
                            using P = std::remove_pointer_t<decltype(tag)>;
                            for (unsigned int s = first; s < end; ++s)
                            {
                                std::uint8_t *p = data.getData() + s * surfaceSize;
                                unsigned int w = header.getWidth(), h = header.getHeight();
                                for (unsigned int l = 0; l < levels; ++l)
                                {
                                    f(reinterpret_cast<P *>(p), w, h, l);
                                    p += static_cast<std::size_t>(w) * h * sizeof(P);
                                    w = halveSide(w);
                                    h = halveSide(h);
                                }
                            }
                        });
    }

    // Changes the distance between surfaces from oldSize to newSize bytes; each surface keeps its
    // leading bytes (the rest of a grown surface is unset). Grows before and shrinks after moving.
    inline void restrideSurfaces(CYOLTextureData &data, unsigned int surfaces, std::size_t oldSize, std::size_t newSize)
    {
        if (oldSize == newSize)
            return;
        const std::size_t total = newSize * surfaces;
        if (total > 0xFFFFFFFFu)
            throw YOLException("Couldn't allocate memory for resizing of texture");
        if (newSize > oldSize)
        {
            data.resizeBuffer(static_cast<unsigned int>(total));
            for (unsigned int s = surfaces; s-- > 1;)
                std::memmove(data.getData() + s * newSize, data.getData() + s * oldSize, oldSize);
        }
        else
        {
            for (unsigned int s = 1; s < surfaces; ++s)
                std::memmove(data.getData() + s * newSize, data.getData() + s * oldSize, newSize);
            data.resizeBuffer(static_cast<unsigned int>(total));
        }
    }

} // namespace yoltexlib
