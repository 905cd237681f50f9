// CYOLTextureHeader: size, MIP levels, surfaces, pixel type and flags of a texture.
#pragma once

#include <cstdint>
#include <cstdio>

#include "PixelType.h"

namespace yoltexlib
{

    class YOLTextureUtilities;
    struct YOL_Texture_Header;

    class CYOLTextureHeader
    {
    public:
        // Blank header: all numbers 0, flags false, pixel type -1, scale 0.0, file version 2.
        CYOLTextureHeader();
        CYOLTextureHeader(unsigned int uWidth, unsigned int uHeight, unsigned int uMipMapCount,
                          unsigned int uNumSurfaces, bool bBordered, bool bTwiddled, bool bCubeMap, bool bVolume,
                          bool bFalseMips, bool bAlpha, bool bFlipped, PixelType ePixelType, float fNormalMap);
        // Blank header, then InitFromPointer on a YOL file image (YOLTextureFileYOL.cpp).
        explicit CYOLTextureHeader(const unsigned char *pFileImage);

        static unsigned int getCurrentVersionNumber() { return 2; }

        unsigned int getWidth() const { return m_uWidth; }
        void setWidth(unsigned int u) { m_uWidth = u; }
        unsigned int getHeight() const { return m_uHeight; }
        void setHeight(unsigned int u) { m_uHeight = u; }
        unsigned int getMipMapCount() const { return m_uMipMapCount; }
        void setMipMapCount(unsigned int u) { m_uMipMapCount = u; }
        bool hasMips() const { return m_uMipMapCount != 0; }
        unsigned int getNumSurfaces() const { return m_uNumSurfaces; }
        void setNumSurfaces(unsigned int u) { m_uNumSurfaces = u; }

        bool isTwiddled() const { return m_bTwiddled; }
        void setTwiddled(bool b) { m_bTwiddled = b; }
        bool isCubeMap() const { return m_bCubeMap; }
        void setCubeMap(bool b) { m_bCubeMap = b; }
        bool isVolume() const { return m_bVolume; }
        void setVolume(bool b) { m_bVolume = b; }
        bool hasFalseMips() const { return m_bFalseMips; }
        void setFalseMips(bool b) { m_bFalseMips = b; }
        bool isBordered() const { return m_bBordered; }
        void setBorder(bool b) { m_bBordered = b; }
        bool hasAlpha() const { return m_bAlpha; }
        void setAlpha(bool b) { m_bAlpha = b; }
        bool isFlipped() const { return m_bFlipped; }
        void setFlipped(bool b) { m_bFlipped = b; }

        PixelType getPixelType() const { return m_ePixelType; }
        void setPixelType(PixelType e) { m_ePixelType = e; }
        // Sets the standard pixel type of the precision (97, 47, 81 or 53).
        void setPixelType(E_PRECMODE ePrecMode);

        float getNormalMap() const { return m_fNormalMap; }
        void setNormalMap(float f) { m_fNormalMap = f; }
        bool isNormalMap() const { return m_fNormalMap != 0.0f; }

        unsigned int getOriginalVersionNumber() const { return m_uFileVersion; }

        // Sizes through the library singleton; throw for unregistered pixel types or sizes beyond 32 bits.
        unsigned int getSurfaceSize() const;
        unsigned int getTotalTextureSize() const;
        unsigned int getSurfaceSizeInPixels() const;
        E_PRECMODE getPrecMode() const;
        unsigned int getBitsPerPixel() const;
        bool isStandardPixelType() const;

        // 44, 52 or 32 bytes for header versions 1, 2 and 3.
        static unsigned int getFileHeaderSize(int iVersion);
        unsigned int getFileHeaderSize() const;

        // Width, height, MIP count, twiddled flag and pixel type equal.
        bool hasSurfaceCompatibleWith(const CYOLTextureHeader &other) const;

        // YOL texture file header (YOLTextureFileYOL.cpp, YOLTextureFileCHeader.cpp).
        // Parses a header of version 1, 2 or 3; reads at most that version's header size.
        void InitFromPointer(const unsigned char *pFileImage);
        // Fills a 52-byte version-2 header; returns 52.
        unsigned int writeToPointer(unsigned char *pOut) const;
        unsigned int writeToFile(FILE *pFile) const;
        // The header words of the C-header texture file; returns 52.
        unsigned int writeToIncludeFile(FILE *pFile) const;
        void DoBitMasks(YOL_Texture_Header &record, bool bAlpha) const;

    private:
        YOLTextureUtilities *m_pUtilities;
        unsigned int m_uHeight;
        unsigned int m_uWidth;
        unsigned int m_uMipMapCount;
        unsigned int m_uNumSurfaces;
        unsigned int m_uFileVersion;
        bool m_bTwiddled;
        bool m_bCubeMap;
        bool m_bVolume;
        bool m_bFalseMips;
        bool m_bBordered;
        bool m_bAlpha;
        bool m_bFlipped;
        PixelType m_ePixelType;
        float m_fNormalMap;
    };

} // namespace yoltexlib
