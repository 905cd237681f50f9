// CYOLTextureData: the owned byte buffer holding every surface and MIP level of a texture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "PixelType.h"

namespace yoltexlib
{

    class CYOLTextureHeader;

    class CYOLTextureData
    {
    public:
        CYOLTextureData();
        explicit CYOLTextureData(unsigned int uSize);
        CYOLTextureData(const void *pSource, unsigned int uSize);
        CYOLTextureData(const CYOLTextureData &other);
        CYOLTextureData &operator=(const CYOLTextureData &other);
        ~CYOLTextureData();

        std::uint8_t *getData() { return m_pData.get(); }
        const std::uint8_t *getData() const { return m_pData.get(); }
        unsigned int getDataSize() const { return m_uSize; }

        void clear();
        // Exchanges the two buffers without copying a byte.
        void swap(CYOLTextureData &other) noexcept
        {
            m_pData.swap(other.m_pData);
            std::swap(m_uSize, other.m_uSize);
        }
        // Keeps the first min(size, n) bytes; nothing happens when n equals the size.
        void resizeBuffer(unsigned int uNewSize);
        void append(const CYOLTextureData &other);
        // Writes all bytes; returns the count written.
        unsigned int writeToFile(FILE *pFile) const;
        // The data words of the C-header texture file (YOLTextureFileCHeader.cpp); returns the word count.
        unsigned int writeToIncludeFile(FILE *pFile) const;

        // Converts every channel value to the precision and sets the header's standard pixel type.
        void convertToPrecMode(E_PRECMODE eTarget, CYOLTextureHeader &header);

        // Sets one channel (0 red .. 3 alpha) of every texel to full. Refuses, changing nothing, a pixel type
        // other than the four working types, a channel above 3, and a header this buffer does not hold
        // (the checks of TextureCheck.h).
        void ClearChannel(const CYOLTextureHeader &header, unsigned int uChannel);
        // Alpha of each texel of surface uSurface := max(R, G, B) of the source's first surface. Refuses,
        // changing nothing, any pixel type but the 8-bit working type, a header this buffer does not hold,
        // a surface the header does not have, and a source shorter than one surface.
        void maxRGBToAlpha(unsigned int uSurface, const CYOLTextureHeader &header, const CYOLTextureData &source);

    private:
        std::unique_ptr<std::uint8_t[]> m_pData;
        unsigned int m_uSize;
    };

} // namespace yoltexlib
