// CYOLTextureHeader: construction and the queries that go through the library singleton.
#include "YOLTextureHeader.h"

#include <cstdint>

#include "YOLException.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    // Sets up texture headers and answers questions about size and pixel type by passing the
    // stored fields to the YOLTextureUtilities singleton, whose pointer is fetched at
    // construction. Constructors store what they are given without checking it, so an unusable
    // pixel type or size comes to light in a later query. The length of a file header depends on
    // the version alone and is decided here.
    CYOLTextureHeader::CYOLTextureHeader()
        : m_pUtilities(YOLTextureUtilities::getPointer()), m_uHeight(0), m_uWidth(0), m_uMipMapCount(0),
          m_uNumSurfaces(0), m_uFileVersion(getCurrentVersionNumber()), m_bTwiddled(false), m_bCubeMap(false),
          m_bVolume(false), m_bFalseMips(false), m_bBordered(false), m_bAlpha(false), m_bFlipped(false),
          m_ePixelType(ePT_NONE), m_fNormalMap(0.0f)
    {
    }

    // Seven bools stand side by side in an order unlike that of the members, so a swapped pair
    // still compiles. The MIP count leaves out the top level, and the version is set to 2 whatever
    // the source of the values.
    CYOLTextureHeader::CYOLTextureHeader(unsigned int uWidth, unsigned int uHeight, unsigned int uMipMapCount,
                                         unsigned int uNumSurfaces, bool bBordered, bool bTwiddled, bool bCubeMap,
                                         bool bVolume, bool bFalseMips, bool bAlpha, bool bFlipped,
                                         PixelType ePixelType, float fNormalMap)
        : m_pUtilities(YOLTextureUtilities::getPointer()), m_uHeight(uHeight), m_uWidth(uWidth),
          m_uMipMapCount(uMipMapCount), m_uNumSurfaces(uNumSurfaces), m_uFileVersion(getCurrentVersionNumber()),
          m_bTwiddled(bTwiddled), m_bCubeMap(bCubeMap), m_bVolume(bVolume), m_bFalseMips(bFalseMips),
          m_bBordered(bBordered), m_bAlpha(bAlpha), m_bFlipped(bFlipped), m_ePixelType(ePixelType),
          m_fNormalMap(fNormalMap)
    {
    }

    void CYOLTextureHeader::setPixelType(E_PRECMODE ePrecMode)
    {
        m_ePixelType = m_pUtilities->getStandardPixelType(ePrecMode);
    }

    unsigned int CYOLTextureHeader::getSurfaceSize() const
    {
        return m_pUtilities->SurfaceSize(static_cast<int>(m_uWidth), static_cast<int>(m_uHeight),
                                         static_cast<int>(m_uMipMapCount), m_ePixelType);
    }

    unsigned int CYOLTextureHeader::getTotalTextureSize() const
    {
        // Multiplied in 64 bits so that the limit can be tested: six surfaces of 0x40000000 bytes
        // make 0x180000000, which 32 bits would cut to 0x80000000.
        const std::uint64_t uTotal = std::uint64_t(getSurfaceSize()) * m_uNumSurfaces;
        if (uTotal > 0xFFFFFFFFu)
            throw YOLException("Texture size exceeds 4 GB.");
        return static_cast<unsigned int>(uTotal);
    }

    unsigned int CYOLTextureHeader::getSurfaceSizeInPixels() const
    {
        return m_pUtilities->SurfaceSizeInPixels(static_cast<int>(m_uWidth), static_cast<int>(m_uHeight),
                                                 static_cast<int>(m_uMipMapCount));
    }

    E_PRECMODE CYOLTextureHeader::getPrecMode() const
    {
        return m_pUtilities->GetPrecMode(m_ePixelType);
    }

    unsigned int CYOLTextureHeader::getBitsPerPixel() const
    {
        return m_pUtilities->BitsPerPixel(m_ePixelType);
    }

    bool CYOLTextureHeader::isStandardPixelType() const
    {
        return YOLTextureUtilities::isStandardPixelType(m_ePixelType);
    }

    // The result is also the offset of the texels, and LoadYOL uses it so. Versions other than 1
    // to 3 throw.
    unsigned int CYOLTextureHeader::getFileHeaderSize(int iVersion)
    {
        switch (iVersion)
        {
            case 1: return 44;
            case 2: return 52;
            case 3: return 32;
            default: throw YOLException("Unrecognised header version");
        }
    }

    // Goes by the version the header was read from: one loaded from version 3 gives 32, although
    // writeToPointer would write 52 bytes.
    unsigned int CYOLTextureHeader::getFileHeaderSize() const
    {
        return getFileHeaderSize(static_cast<int>(m_uFileVersion));
    }

    // Surface count and the remaining flags are left out, so a cube map can match a texture with a
    // single surface.
    bool CYOLTextureHeader::hasSurfaceCompatibleWith(const CYOLTextureHeader &other) const
    {
        return m_uWidth == other.m_uWidth && m_uHeight == other.m_uHeight && m_uMipMapCount == other.m_uMipMapCount &&
               m_bTwiddled == other.m_bTwiddled && m_ePixelType == other.m_ePixelType;
    }

} // namespace yoltexlib
