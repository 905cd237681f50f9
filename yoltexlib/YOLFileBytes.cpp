// Checks shared by the texture-file readers: the texture a file header declares, with the reason of a refusal.
#include "YOLFileBytes.h"

#include <cstdio>

#include "TextureCheck.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    namespace
    {

        // The size arithmetic takes sides and MIP counts as int.
        const std::uint32_t kMaxSigned = 0x7FFFFFFFu;
        // Closes a reason sentence, so it begins with a comma and has no full stop.
        const char *const kMoreThan4GB = ", more than the 4 GB a texture can hold";
        const char *const kSideTooLarge = "Texture side exceeds 2147483647 texels.";

        // Only a noun phrase, such as "64 x 32 texels", so that callers can put their own verb
        // before it.
        std::string sides(const CYOLTextureHeader &header)
        {
            return std::to_string(header.getWidth()) + " x " + std::to_string(header.getHeight()) + " texels";
        }

        // Calls maxMipCount with the same sides as the check in checkFileTexture, so the limit
        // named in the text is the one applied.
        std::string mipReason(const CYOLTextureHeader &header)
        {
            return "declares " + std::to_string(header.getMipMapCount()) + " MIP levels; " + sides(header) +
                   " have at most " + std::to_string(maxMipCount(header.getWidth(), header.getHeight()));
        }

    } // namespace

    // Upper-case digits without leading zeros: 255 gives "0xFF". The longest result, eight digits
    // with prefix and terminator, takes 11 of the 16 characters.
    std::string hexText(std::uint32_t uValue)
    {
        char acText[16];
        std::snprintf(acText, sizeof(acText), "0x%X", uValue);
        return acText;
    }

    // Returns the byte size of all surfaces together, or throws YOLFileException. pszSurfaces is
    // the plural noun the messages use for surfaces. The order matters: type and sides are checked
    // before the level count and size are worked out from them.
    unsigned int checkFileTexture(const CYOLTextureHeader &header, const char *pszSurfaces)
    {
        if (!YOLTextureUtilities::getPointer()->findPixelFormat(header.getPixelType()))
            throw YOLFileException("Could not retrieve PixelFormat object.",
                                   "names pixel type " + std::to_string(static_cast<int>(header.getPixelType())) +
                                       ", which is not known");
        if (header.getWidth() == 0 || header.getHeight() == 0)
            throw YOLFileException(kTextureEmpty, "declares " + sides(header));
        if (header.getNumSurfaces() == 0)
            throw YOLFileException(kTextureEmpty, std::string("declares 0 ") + pszSurfaces);
        // Must come before the calls below that do arithmetic on the sides.
        if (header.getWidth() > kMaxSigned || header.getHeight() > kMaxSigned)
            throw YOLFileException(kSideTooLarge, "declares " + sides(header) + ", more than the " +
                                                      std::to_string(kMaxSigned) + " a side can have");
        if (header.getMipMapCount() > maxMipCount(header.getWidth(), header.getHeight()))
            throw YOLFileException(kTextureTooManyLevels, mipReason(header));

        unsigned int uSurface;
        // getSurfaceSize reports failure with a plain YOLException, which has no reason text; it
        // is replaced by one that names the sides.
        try
        {
            uSurface = header.getSurfaceSize();
        }
        catch (const YOLException &)
        {
            throw YOLFileException(kTextureTooLarge, "declares " + sides(header) + kMoreThan4GB);
        }
        // Multiplied in 64 bits: 6 surfaces of 1000000000 bytes make 6000000000, which would wrap
        // to 1705032704 in 32 bits and pass the limit.
        const std::uint64_t uTotal = std::uint64_t(uSurface) * header.getNumSurfaces();
        if (uTotal > 0xFFFFFFFFu)
            throw YOLFileException(kTextureTooLarge, "declares " + std::to_string(header.getNumSurfaces()) + " " +
                                                         pszSurfaces + " of " + std::to_string(uSurface) + " bytes" +
                                                         kMoreThan4GB);
        // Sides and surface count are known to be non-zero here, so a zero total means the surface
        // size itself came out as 0.
        if (uTotal == 0)
            throw YOLFileException(kTextureEmpty, "declares " + sides(header) + " that take no bytes");
        // Doubles as the flag: it stays null unless undecodableReason sets a message.
        const char *pszUndecodable = nullptr;
        const std::string undecodable = undecodableReason(header, &pszUndecodable);
        if (pszUndecodable)
            throw YOLFileException(pszUndecodable, undecodable);
        // Loses nothing, as the total was checked against 0xFFFFFFFF.
        return static_cast<unsigned int>(uTotal);
    }

} // namespace yoltexlib
